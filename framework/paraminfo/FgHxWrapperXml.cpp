// The register description of a port's parameter tree, handed out through the caller's buffer.
#include "paraminfo/ParameterInfoBuilderXML.h"
#include "wrapper/FgHxWrapper.h"

std::int32_t FgHxWrapper::getParameterInfoXML(FgHxWrapper** /*slot*/, std::int32_t port, char* buffer,
                                              std::uint64_t* size) {
    // Rebuilt on every call, so changed limits and access modes show in the next document.
    const char* appletName = getAppletName();
    const std::int32_t result = ParameterInfoBuilderXML::writeToBuffer(
        *getParameterInfoStore(), appletName != nullptr ? appletName : "", port, buffer, size);
    setLastErrorNumber(result);
    return result;
}

// The Godwit applet class: construction, the embedded image, the tables and Std_entry.
#include "GodwitApplet.h"

#include "kalt_design_godwit_image.h"

#include <cstring>

namespace godwit {

using kalt::framework::checkedOut;

const void* FgHxWrapperImpl::hapImage() {
    return kalt::design::godwit::kalt_design_image;
}

std::uint64_t FgHxWrapperImpl::hapImageSize() {
    return kalt::design::godwit::kalt_design_image_size;
}

// Everything else starts as the members say: the environment, the library's name and
// inspect.conf are read by the base.
FgHxWrapperImpl::FgHxWrapperImpl(std::int32_t portCount) : AppletInstance(portCount) {}

void FgHxWrapperImpl::get_FG_HAP_FILE(char* out) {
    std::memcpy(checkedOut(out), kHapFileName, std::strlen(kHapFileName) + 1);
}

#define KALT_APPLET_CLASS FgHxWrapperImpl
#define KALT_SDK_PARAMETERS_DEF "SdkParameters.def"
#define KALT_SDK_EVENTS_DEF "SdkEvents.def"
#include "wrapper/SdkTables.inc"

} // namespace godwit

extern "C" {

KALT_EXPORT FgHxWrapper* Std_entry(std::uint64_t deviceHandle, std::int32_t* error, std::uint32_t flags) {
    return kalt::framework::createInstance<godwit::FgHxWrapperImpl>(deviceHandle, error, flags);
}
}

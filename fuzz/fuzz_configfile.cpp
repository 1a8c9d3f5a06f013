// Camera configuration files of arbitrary content, each loaded on the instance of the applet it
// names (Kestrel when it names none).
#include "FuzzApplets.h"
#include "FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = kalt::fuzz::scratchPath("camera.rqc");
    if (!kalt::fuzz::writeScratch(path, data, size)) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto& instance = kalt::fuzz::appletInstance(kalt::fuzz::appletNamedIn(text));
    kalt::fuzz::startInput();
    instance.exports().Fg_loadConfig(instance.slot(), path.c_str());
    return 0;
}

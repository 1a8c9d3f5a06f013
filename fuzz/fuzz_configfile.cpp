// Camera configuration files of arbitrary content loaded on one Kestrel instance.
#include "FuzzFiles.h"
#include "FuzzKestrel.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = kalt::fuzz::scratchPath("camera.rqc");
    if (!kalt::fuzz::writeScratch(path, data, size)) {
        return 0;
    }
    auto& instance = kalt::fuzz::kestrelInstance();
    kalt::fuzz::startInput();
    instance.exports().Fg_loadConfig(instance.slot(), path.c_str());
    return 0;
}

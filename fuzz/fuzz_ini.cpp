// The INI store reading arbitrary files, in every store mode, then answering its readers.
#include "FuzzFiles.h"
#include "ini/ini_config.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = kalt::fuzz::scratchPath("store.ini");
    if (!kalt::fuzz::writeScratch(path, data, size)) {
        return 0;
    }
    // The four modes cover every combination of the two constructor flags: bit 0 sets the first,
    // bit 1 the second.
    for (int mode = 0; mode < 4; ++mode) {
        kalt::tools::IniConfig store((mode & 1) != 0, (mode & 2) != 0);
        // The same file is loaded twice with the two flags swapped, so both settings run on the
        // same store.
        store.load(path, false, true);
        store.load(path, true, false);
        for (const auto& [key, value] : store.entries()) {
            bool found = false;
            store.get(key, &found);
            // Only keys containing "::" are split, and the part before it is queried as a section
            // name.
            const auto separator = key.find("::");
            if (separator != std::string::npos) {
                store.namesInSection(key.substr(0, separator));
            }
            store.set(key, value);
        }
    }
    return 0;
}

// A scratch file per fuzz process for the readers that take a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace kalt::fuzz {

// <temp>/kalt-fuzz-<pid>-<name>; the name keeps the extension a reader insists on.
inline std::string scratchPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("kalt-fuzz-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

// Writes the bytes to the file; false when it cannot be written.
inline bool writeScratch(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

} // namespace kalt::fuzz

// A scratch folder per test and byte-exact file access for the file-format tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace files_test {

// What a text-mode write turns a line feed into on this build.
inline std::string nativeLineEnds(std::string_view text) {
#if defined(_WIN32)
    // On Windows every line feed gains a CR before it, so "a\nb" becomes "a\r\nb"; other builds
    // return the text unchanged.
    std::string converted;
    for (char c : text) {
        if (c == '\n') {
            converted += '\r';
        }
        converted += c;
    }
    return converted;
#else
    return std::string(text);
#endif
}

inline std::string readBytes(const std::filesystem::path& path) {
    // Binary mode keeps CRs and Ctrl-Z bytes exactly as stored; a path that cannot be opened gives
    // an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    // Truncation leaves a reused path holding only the new bytes, which the loops that rewrite one
    // path per case need.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Unlike nativeLineEnds, this converts on every build, so CRLF files can be made wherever the
// tests run.
inline std::string withCrLf(std::string_view text) {
    std::string converted;
    for (char c : text) {
        if (c == '\n') {
            converted += '\r';
        }
        converted += c;
    }
    return converted;
}

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // A random number in the folder name makes clashes between runs unlikely.
        folder = std::filesystem::temp_directory_path() / ("kalt_files_" + std::to_string(random()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload does not throw, so cleanup goes ahead even if the folder is
        // already gone or cannot be removed.
        std::filesystem::remove_all(folder, ignored);
    }
    std::string pathOf(const std::string& name) const { return (folder / name).string(); }

    std::filesystem::path folder;
};

} // namespace files_test

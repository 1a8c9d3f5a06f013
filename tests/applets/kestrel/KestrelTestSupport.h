// Small helpers for tests that drive the Kestrel library through its exports.
#pragma once

#include "AppletClient.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kestrel_test {

// Codes the tests compare against.
inline constexpr std::int32_t kFunctionMissing = -12;
inline constexpr std::int32_t kNotOpened = -100;
inline constexpr std::int32_t kRuntimeFailed = -2031;
inline constexpr std::int32_t kUnknown = -2070;
inline constexpr std::int32_t kNotAvailable = -2130;
inline constexpr std::int32_t kValueNotAllowed = -6000;

inline constexpr std::int32_t kStandardParameterCount = 159;
inline constexpr std::int32_t kRegisterCount = 9; // registers of the simulated Kestrel design

// Sets an environment variable (NULL: removes it) for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name), old_(kalt::os::getEnv(name)) {
        kalt::os::setEnv(name, value);
    }
    ~ScopedEnv() { kalt::os::setEnv(name_.c_str(), old_ ? old_->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// The folder of the running test program, where the libraries and the .hap files are built; as an
// absolute path taken on the first call, so ask before changing the working directory.
inline const std::filesystem::path& programFolder() {
    static const std::filesystem::path folder = std::filesystem::absolute(kalt::host::programDirectory());
    return folder;
}

// A fresh empty folder that becomes the working directory; both are undone at the end.
class ScopedWorkFolder {
public:
    explicit ScopedWorkFolder(const std::string& name)
        : old_(std::filesystem::current_path()),
          folder_(std::filesystem::temp_directory_path() /
                  (name + "-" + std::to_string(kalt::os::currentThreadId()))) {
        programFolder(); // taken while the old working directory still holds
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
    }
    ~ScopedWorkFolder() {
        std::error_code ignored;
        std::filesystem::current_path(old_, ignored);
        std::filesystem::remove_all(folder_, ignored);
    }
    ScopedWorkFolder(const ScopedWorkFolder&) = delete;
    ScopedWorkFolder& operator=(const ScopedWorkFolder&) = delete;
    const std::filesystem::path& path() const { return folder_; }

private:
    std::filesystem::path old_;
    std::filesystem::path folder_;
};

// The Kestrel library of the build, loaded once and kept for the life of the process, as the
// runtime keeps an applet library: its logging singleton lives until the process ends.
inline const kalt::host::AppletLibrary& kestrelLibrary() {
    static const kalt::host::AppletLibrary* library = new kalt::host::AppletLibrary("Kestrel");
    return *library;
}

} // namespace kestrel_test

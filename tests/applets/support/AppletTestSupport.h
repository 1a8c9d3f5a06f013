// Helpers for tests that drive any applet library of the build through its exports: the library
// by name, loaded once per process, the codes the tests compare against, and scoped changes of
// the environment and the working directory.
#pragma once

#include "AppletClient.h"
#include "ScopedEnv.h"
#include "kalt_sim/simctl.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kalt_test {

// Codes the tests compare against.
inline constexpr std::int32_t kFunctionMissing = -12;
inline constexpr std::int32_t kNotOpened = -100;
inline constexpr std::int32_t kRuntimeFailed = -2031;
inline constexpr std::int32_t kUnknown = -2070;
inline constexpr std::int32_t kNotAvailable = -2130;
inline constexpr std::int32_t kValueNotAllowed = -6000;

// Type codes of the parameter calls.
inline constexpr std::int32_t kTypeInt32 = 1;
inline constexpr std::int32_t kTypeUInt32 = 2;
inline constexpr std::int32_t kTypeInt64 = 3;
inline constexpr std::int32_t kTypeUInt64 = 4;
inline constexpr std::int32_t kTypeDouble = 5;
inline constexpr std::int32_t kTypeText = 6;

// Std_entry's flag that skips the defaults.
inline constexpr std::uint32_t kSkipDefaults = 1;

// Access modes of parameter-description nodes.
inline constexpr std::int32_t kReadWrite = 7;
inline constexpr std::int32_t kReadOnly = 1;

// The folder of the running test program, where the libraries and the .hap files are built (or
// copied, for a program in a folder of its own); as an absolute path taken on the first call, so
// ask before changing the working directory.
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

// The applet library of that name beside the test program, loaded on first use and kept for the
// life of the process, as the runtime keeps an applet library.
inline const kalt::host::AppletLibrary& appletLibrary(const std::string& name) {
    static std::mutex mutex;
    static auto* libraries = new std::map<std::string, std::unique_ptr<kalt::host::AppletLibrary>>();
    std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<kalt::host::AppletLibrary>& library = (*libraries)[name];
    if (library == nullptr) {
        library = std::make_unique<kalt::host::AppletLibrary>(name);
    }
    return *library;
}

// One write that reached the simulated design: its name, its type code and, for a 4- or 8-byte
// value, its bytes as a number (else 0).
struct JournalWrite {
    std::string name;
    std::int32_t type;
    std::uint64_t bits;
};

// The design writes since the journal was last cleared.
inline std::vector<JournalWrite> journalWrites() {
    std::vector<JournalWrite> writes;
    for (std::int32_t i = 0; i < ksim_journalCount(); ++i) {
        KsimWrite entry{};
        EXPECT_EQ(ksim_journalEntry(i, &entry), 0);
        std::uint64_t bits = 0;
        if (entry.data != nullptr && (entry.size == 4 || entry.size == 8)) {
            std::memcpy(&bits, entry.data, entry.size);
        }
        writes.push_back({entry.name != nullptr ? entry.name : "", entry.type, bits});
    }
    return writes;
}

// The life of a test over one applet library: the library loaded and the simulated board reset
// before each test, the instance freed and the board reset after it. Base is the gtest fixture
// kind; the derived fixture names the applet.
template <class Base> class AppletFixture : public Base {
protected:
    virtual std::string appletName() const = 0;

    void SetUp() override {
        ksim_reset();
        ASSERT_TRUE(library().loaded()) << library().error();
    }
    void TearDown() override {
        instance.reset();
        ksim_reset();
    }

    const kalt::host::AppletLibrary& library() const { return appletLibrary(appletName()); }
    const kalt::host::AppletExports& exports() const { return library().exports(); }

    // A new instance on the device (the previous one freed first).
    kalt::host::AppletInstance& openOn(std::uint64_t device, std::uint32_t flags) {
        instance.reset();
        instance = std::make_unique<kalt::host::AppletInstance>(library(), device, flags);
        EXPECT_TRUE(instance->created()) << appletName() << ": " << instance->creationError();
        return *instance;
    }

    // SDK parameters of the open instance (DMA 0) in the representation of their type code.
    std::int32_t set(std::int32_t id, const void* value, std::int32_t type = kTypeUInt32) {
        return exports().Fg_setParameterWithType(instance->slot(), id, value, 0, type);
    }
    std::int32_t setInt(std::int32_t id, std::int32_t value) {
        return exports().Fg_setParameterWithType(instance->slot(), id, &value, 0, kTypeInt32);
    }
    std::int32_t setUInt(std::int32_t id, std::uint32_t value) {
        return exports().Fg_setParameterWithType(instance->slot(), id, &value, 0, kTypeUInt32);
    }
    std::int32_t setDouble(std::int32_t id, double value) {
        return exports().Fg_setParameterWithType(instance->slot(), id, &value, 0, kTypeDouble);
    }
    std::int32_t get(std::int32_t id, void* value, std::int32_t type = kTypeUInt32) {
        return exports().Fg_getParameterWithType(instance->slot(), id, value, 0, type);
    }
    // The value read; a failed read fails the test and answers the marker value.
    std::int32_t getInt(std::int32_t id) {
        std::int32_t value = -1;
        EXPECT_EQ(get(id, &value, kTypeInt32), 0) << "get " << id;
        return value;
    }
    std::uint32_t getUInt(std::int32_t id) {
        std::uint32_t value = 0xDEADBEEF;
        EXPECT_EQ(get(id, &value, kTypeUInt32), 0) << "get " << id;
        return value;
    }
    double getDouble(std::int32_t id) {
        double value = -1.0;
        EXPECT_EQ(get(id, &value, kTypeDouble), 0) << "get " << id;
        return value;
    }

    std::unique_ptr<kalt::host::AppletInstance> instance;
};

// A test over one applet library, the parameter being the applet's name.
class AppletTest : public AppletFixture<::testing::TestWithParam<std::string>> {
protected:
    std::string appletName() const override { return GetParam(); }

    // A new instance on the device (the previous one freed first); its slot.
    void** open(std::uint64_t device, std::uint32_t flags) { return openOn(device, flags).slot(); }
};

} // namespace kalt_test

/*
 * Tests how the install directory is found: from a library path, by walking up to the nearest
 * folder whose name marks an installation, and otherwise from KALTDIR5_64 or KALTDIR5, with a
 * process-wide cache that keeps only a found result. InstallEnvironment saves and restores both
 * variables and resets the cache around each test. Further tests load the dispatcher library from
 * the install directory and check how DynamicLibrary reports a failed load.
 */
#include "logging/install_directory.h"
#include "logging/logging_dispatcher.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace kalt::tools;
using Directory = std::optional<std::string>;

// Folder names match whole and in any letter case: bin, lib64, Lib, dll and "Hardware Applets" do,
// "binary" does not, and other folders such as zr5 are passed over. The result is the match's
// parent, so "/bin/x.so" gives "/"; no match, no folder or another separator gives nullopt.
TEST(InstallDirectory, WalkUpFromTheLibraryPath) {
    struct Case {
        const char* path;
        char separator;
        Directory expected;
    };
    const Case cases[] = {
        {R"(C:\A\bin\x.dll)", '\\', "C:\\A"},
        {R"(C:\A\Hardware Applets\zr5\x.dll)", '\\', "C:\\A"},
        {R"(C:\A\BIN\x.dll)", '\\', "C:\\A"},
        {R"(C:\bin\x.dll)", '\\', "C:"},
        {R"(C:\A\dll\lib\x.dll)", '\\', "C:\\A\\dll"}, // the nearest matching folder wins
        {R"(C:\A\\bin\\\x.dll)", '\\', "C:\\A"},       // runs of separators
        {R"(C:\A\B\x.dll)", '\\', std::nullopt},
        {R"(C:\A\binary\x.dll)", '\\', std::nullopt},
        {"x.dll", '\\', std::nullopt},
        {"", '\\', std::nullopt},
        {"/opt/kalt/lib64/x.so", '/', "/opt/kalt"},
        {"/opt/kalt/Lib/x.so", '/', "/opt/kalt"},
        {"/opt/kalt/dll/sub/x.so", '/', "/opt/kalt"},
        {"/bin/x.so", '/', "/"},
        {"/x.so", '/', std::nullopt},
        {"/opt/kalt/bin/x.so", '\\', std::nullopt}, // only the given separator counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(installDirectoryFromLibraryPath(c.path, c.separator), c.expected);
    }
    // 3 + 1011 + 10 characters make 1024 and are refused; with 1010 a's the 1023-character path
    // still resolves.
    EXPECT_EQ(installDirectoryFromLibraryPath("C:\\" + std::string(1011, 'a') + "\\bin\\x.dll", '\\'),
              std::nullopt)
        << "a path of 1024 characters counts as cut";
    EXPECT_EQ(installDirectoryFromLibraryPath("C:\\" + std::string(1010, 'a') + "\\bin\\x.dll", '\\'),
              "C:\\" + std::string(1010, 'a'));
}

// Values are cut to 1023 characters before trailing separators go, and a value of only separators
// keeps one: 1022 r's plus "//" become 1022 r's and a '/', which then goes.
TEST(InstallDirectory, EnvironmentValueLosesTrailingSeparators) {
    struct Case {
        std::string value;
        char separator;
        std::string expected;
    };
    const Case cases[] = {
        {"D:\\Root\\\\", '\\', "D:\\Root"},
        {"D:\\Root", '\\', "D:\\Root"},
        {"\\\\\\", '\\', "\\"},
        {"", '\\', ""},
        {"/opt/kalt//", '/', "/opt/kalt"},
        {"/", '/', "/"},
        {std::string(1030, 'r'), '/', std::string(1023, 'r')},
        {std::string(1022, 'r') + "//", '/', std::string(1022, 'r')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.substr(0, 40));
        EXPECT_EQ(installDirectoryFromEnvironmentValue(c.value, c.separator), c.expected);
    }
}

// Restores both install-directory variables and the cache after each test.
class InstallEnvironment : public ::testing::Test {
protected:
    // An unset variable is saved as nullopt; the reset keeps a result cached by an earlier test
    // from answering this one.
    void SetUp() override {
        saved64_ = kalt::os::getEnv("KALTDIR5_64");
        saved_ = kalt::os::getEnv("KALTDIR5");
        test_hooks::resetInstallDirectoryCache();
    }
    void TearDown() override {
        // nullptr unsets the variable, so one absent before the test is absent after it.
        kalt::os::setEnv("KALTDIR5_64", saved64_ ? saved64_->c_str() : nullptr);
        kalt::os::setEnv("KALTDIR5", saved_ ? saved_->c_str() : nullptr);
        test_hooks::resetInstallDirectoryCache();
    }

    static void set(const char* name, const Directory& value) {
        ASSERT_TRUE(kalt::os::setEnv(name, value ? value->c_str() : nullptr));
    }

    // A library path in which no folder names the installation.
    static std::string unmatchedPath() {
        // Built from the platform's separator and library suffix so it parses on either platform,
        // with no installation folder in it.
        const std::string s(1, kalt::os::pathSeparator());
        return s + "opt" + s + "other" + s + "x" + kalt::os::librarySuffix();
    }

private:
    Directory saved64_;
    Directory saved_;
};

TEST_F(InstallEnvironment, VariablesStandInWhenThePathShowsNothing) {
    const std::string s(1, kalt::os::pathSeparator());
    struct Case {
        Directory kaltdir64;
        Directory kaltdir;
        Directory expected;
    };
    // KALTDIR5_64 is tried before KALTDIR5 and both lose trailing separators; a set but empty
    // KALTDIR5_64 still wins and yields "".
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt},
        {"R64" + s + s, "R32", "R64"},
        {std::nullopt, "R32" + s, "R32"},
        {"", "R32", ""}, // set but empty still counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kaltdir64.value_or("<unset>") + " / " + c.kaltdir.value_or("<unset>"));
        set("KALTDIR5_64", c.kaltdir64);
        set("KALTDIR5", c.kaltdir);
        EXPECT_EQ(findInstallDirectory(unmatchedPath(), kalt::os::pathSeparator()), c.expected);
    }
    // The library path, when it shows the installation, wins over the variables.
    set("KALTDIR5_64", "R64");
    EXPECT_EQ(findInstallDirectory(s + "inst" + s + "bin" + s + "x.so", kalt::os::pathSeparator()),
              s + "inst");
}

TEST_F(InstallEnvironment, OnlyAFoundDirectoryIsCached) {
    set("KALTDIR5_64", std::nullopt);
    set("KALTDIR5", std::nullopt);
    // Nothing found means nothing cached, so the next call searches again.
    EXPECT_EQ(test_hooks::installDirectoryFor(unmatchedPath()), nullptr);

    set("KALTDIR5", "first");
    const char* found = test_hooks::installDirectoryFor(unmatchedPath());
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found, "first");

    set("KALTDIR5_64", "second");
    // The cache still returns "first", the same pointer, though KALTDIR5_64 would win a fresh
    // search; installDirectory() reads that cache too.
    EXPECT_EQ(test_hooks::installDirectoryFor(unmatchedPath()), found);
    EXPECT_STREQ(installDirectory(), "first");
}

// A static's address lies in this executable, so modulePathOf reports its path; two parent_path
// steps drop the file name and bin.
std::string buildDirectory() {
    static const int marker = 0;
    // Test executables live in <build>/bin.
    return std::filesystem::path(kalt::os::modulePathOf(&marker)).parent_path().parent_path().string();
}

TEST_F(InstallEnvironment, OwnExecutableInBinGivesItsParent) {
    set("KALTDIR5_64", "ignored");
    const char* directory = installDirectory();
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(std::string(directory), buildDirectory());
}

TEST_F(InstallEnvironment, LoadInstalledLibrary) {
    std::unique_ptr<DynamicLibrary> relay(
        loadInstalledLibrary(kalt::tools::logging::kDispatcherLibraryName, nullptr));
    ASSERT_NE(relay, nullptr);
    // A null directory means the install directory, here the build directory; a successful load
    // leaves lastError at 0.
    EXPECT_EQ(relay->path(), *installedLibraryPath(buildDirectory(), "murmur-relay"));
    EXPECT_NE(DynamicLibrary::resolveSymbol(relay->module(), "logging_dispatcher_descriptor"), nullptr);
    EXPECT_EQ(relay->lastError(), 0u);

    std::string tooLong(1010, 'd'); // with "/bin/murmur-relay.so" past 1023 characters
    struct Case {
        const char* name;
        const char* directory;
    };
    const Case failures[] = {
        {"kalt-absent-library", nullptr},
        {"murmur-relay", "kalt-no-such-directory"},
        {"murmur-relay", tooLong.c_str()},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(std::string(c.name) + " in " +
                     (c.directory ? std::string(c.directory).substr(0, 30) : "<install>"));
        EXPECT_EQ(loadInstalledLibrary(c.name, c.directory), nullptr);
    }
}

TEST(DynamicLibrary, FailedLoadKeepsTheSystemsCodeAndText) {
    // These arguments do not load at construction; after the failed load() the code is non-zero
    // and errorText() is the system's text for it.
    DynamicLibrary library("kalt-absent-library.dll", true, false);
    EXPECT_EQ(library.module(), nullptr);
    library.load();
    EXPECT_EQ(library.module(), nullptr);
    EXPECT_NE(library.lastError(), 0u);
    EXPECT_FALSE(library.errorText().empty());
    EXPECT_EQ(library.errorText(), library.systemErrorText());
}

} // namespace

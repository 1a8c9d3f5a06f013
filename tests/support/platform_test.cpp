/*
 * Checks the kalt::os layer against the real system: environment variables, module paths,
 * library-load errors, library-name mapping, thread ids, and how readFile either returns a file
 * whole or hands it back still open. The PlatformFiles fixture gives each test a fresh temporary
 * folder, writes files into it with write() and removes the whole folder in TearDown, so the file
 * tests leave nothing behind even when an assertion ends them early.
 */
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#if !defined(_WIN32)
#include <csignal>
#include <sys/stat.h>
#endif

namespace {

TEST(Platform, EnvironmentIsReadThroughTheSystem) {
    ASSERT_TRUE(kalt::os::setEnv("KALT_PLATFORM_TEST_VAR", "value"));
    EXPECT_EQ(kalt::os::getEnv("KALT_PLATFORM_TEST_VAR").value_or("<unset>"), "value");
    // An empty value must leave the variable set and empty, unlike the null removal below;
    // value_or("<unset>") tells the two states apart.
    ASSERT_TRUE(kalt::os::setEnv("KALT_PLATFORM_TEST_VAR", ""));
    EXPECT_EQ(kalt::os::getEnv("KALT_PLATFORM_TEST_VAR").value_or("<unset>"), "");
    ASSERT_TRUE(kalt::os::setEnv("KALT_PLATFORM_TEST_VAR", nullptr));
    EXPECT_FALSE(kalt::os::getEnv("KALT_PLATFORM_TEST_VAR").has_value());
}

TEST(Platform, ModulePathOfOwnCodeIsAbsolute) {
    static int marker = 0;
    std::string path = kalt::os::modulePathOf(&marker);
    ASSERT_FALSE(path.empty());
    // A separator in the result shows a full path and not a bare file name; the marker is static
    // so its address lies in this module.
    EXPECT_NE(path.find(kalt::os::pathSeparator()), std::string::npos);
}

TEST(Platform, MissingLibraryReportsAnErrorCodeAndText) {
    std::uint32_t code = 0;
    // The code comes out through the pointer, and a nonzero code must also map to some system
    // text.
    EXPECT_EQ(kalt::os::loadLibrary("kalt-no-such-library.dll", &code), nullptr);
    EXPECT_NE(code, 0u);
    EXPECT_FALSE(kalt::os::systemErrorText(code).empty());
}

TEST(Platform, LocalLibraryName) {
#if defined(_WIN32)
    EXPECT_EQ(kalt::os::localLibraryName("velcore5.dll"), "velcore5.dll");
#else
    // Elsewhere the last extension is replaced by .so in any case, .so is added when there is
    // none, and an existing .so stays; the dot in "/a.b/" is not taken for an extension.
    EXPECT_EQ(kalt::os::localLibraryName("velcore5.dll"), "velcore5.so");
    EXPECT_EQ(kalt::os::localLibraryName("velcore5.DLL"), "velcore5.so");
    EXPECT_EQ(kalt::os::localLibraryName("velcore5"), "velcore5.so");
    EXPECT_EQ(kalt::os::localLibraryName("/a.b/velcore5"), "/a.b/velcore5.so");
    EXPECT_EQ(kalt::os::localLibraryName("x.so"), "x.so");
#endif
}

TEST(Platform, ThreadIdsDiffer) {
    std::uint32_t mine = kalt::os::currentThreadId();
    std::uint32_t other = 0;
    std::thread([&] { other = kalt::os::currentThreadId(); }).join();
    EXPECT_NE(mine, 0u);
    // join returns only after the lambda wrote other, so reading it here is ordered; equal ids
    // would mean the id is not per thread.
    EXPECT_NE(mine, other);
}

class PlatformFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // A random name keeps repeated or parallel runs from sharing a folder.
        folder = std::filesystem::temp_directory_path() / ("kalt_platform_" + std::to_string(random()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(folder, ignored);
    }
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string path = (folder / name).string();
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before its path is used.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::filesystem::path folder;
};

// Sizes about the first read's sixteen kibibytes and about the limit: a file of at most the limit
// comes back whole and closed, a larger one open at its start, with every byte (CR and NUL too).
TEST_F(PlatformFiles, AFileComesBackWholeUpToTheLimitAndOpenBeyondIt) {
    const struct {
        std::size_t size;
        std::size_t limit;
    } cases[] = {{0, 100},     {1, 100},     {100, 100},    {101, 100},       {16383, 1 << 20},
                 {16384, 1 << 20}, {16385, 1 << 20}, {40000, 1 << 20}, {40000, 40000}, {40001, 40000},
                 {16384, 16383},   {16384, 16384}};
    // A fixed seed gives the same bytes on every run, and truncating to char also yields NUL and
    // CR bytes.
    std::mt19937 random(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, limit " + std::to_string(c.limit));
        std::string bytes(c.size, '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(random());
        }
        const std::string path = write("file.bin", bytes);
        // A non-empty start shows that readFile replaces the string: it must come back empty when
        // the file is handed out open.
        std::string whole = "left over";
        std::FILE* larger = nullptr;
        ASSERT_TRUE(kalt::os::readFile(path.c_str(), c.limit, whole, larger));
        if (c.size <= c.limit) {
            EXPECT_EQ(larger, nullptr);
            EXPECT_EQ(whole.size(), bytes.size());
            EXPECT_TRUE(whole == bytes);
            continue;
        }
        ASSERT_NE(larger, nullptr);
        EXPECT_TRUE(whole.empty());
        // One byte more than expected is asked for, so a file that is longer than written would
        // show up as a size mismatch.
        std::string read(c.size + 1, 'x');
        read.resize(std::fread(read.data(), 1, read.size(), larger));
        // The open file belongs to the caller, who must close it.
        std::fclose(larger);
        EXPECT_EQ(read.size(), bytes.size());
        EXPECT_TRUE(read == bytes);
    }
}

TEST_F(PlatformFiles, AFolderOrAMissingFileCannotBeRead) {
    std::string whole;
    std::FILE* larger = nullptr;
    // A folder, a missing file and a null path all fail, and none hands out a file.
    EXPECT_FALSE(kalt::os::readFile(folder.string().c_str(), 1 << 20, whole, larger));
    EXPECT_EQ(larger, nullptr);
    EXPECT_FALSE(kalt::os::readFile((folder / "missing.rqc").string().c_str(), 1 << 20, whole, larger));
    EXPECT_EQ(larger, nullptr);
    EXPECT_FALSE(kalt::os::readFile(nullptr, 1 << 20, whole, larger));
}

#if !defined(_WIN32)
// A pipe gives what has been written so far: a read that gives less than it asked for is not its
// end there, and the file is read until the writer closes it.
TEST_F(PlatformFiles, APipeIsReadUntilItsWriterClosesIt) {
    const std::string path = (folder / "pipe.rqc").string();
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // A reader that stopped early makes the writer's next write fail, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    // The writes arrive 30 ms apart, so the reader meets short reads before the end of the file.
    const std::string pieces[] = {"[Port A]\n", "FG_WIDTH=1024;\n", "FG_HEIGHT=" + std::string(300, '7') + ";\n"};
    std::thread writer([&] {
        std::FILE* pipe = std::fopen(path.c_str(), "wb");
        ASSERT_NE(pipe, nullptr);
        for (const std::string& piece : pieces) {
            std::fwrite(piece.data(), 1, piece.size(), pipe);
            std::fflush(pipe);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        std::fclose(pipe);
    });
    std::string whole;
    std::FILE* larger = nullptr;
    const bool read = kalt::os::readFile(path.c_str(), 1 << 20, whole, larger);
    // Joining before the assertions keeps a failing ASSERT from destroying a still-joinable
    // thread, which would end the process.
    writer.join();
    ASSERT_TRUE(read);
    EXPECT_EQ(larger, nullptr);
    EXPECT_EQ(whole, pieces[0] + pieces[1] + pieces[2]);
}
#endif

} // namespace

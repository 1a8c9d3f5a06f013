// Configuration files and the register description through a real applet library's exports.
#include "../framework/MiniLibrary.h"

#include "TempFiles.h"

#include "kalt_sim/simctl.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using files_test::nativeLineEnds;
using files_test::readBytes;
using files_test::writeBytes;

constexpr std::uint64_t kDevice = 0x5A17;
using kalt::sdk::FG_WIDTH;

// Each test starts from a reset simulator and an open applet slot. Teardown frees the slot, resets
// the simulator again and only then removes the scratch folder, so no state or files reach the
// next test.
class AppletFiles : public files_test::TempFolder {
protected:
    void SetUp() override {
        files_test::TempFolder::SetUp();
        // The reset comes before Std_entry so that the new slot sees none of an earlier test's
        // simulator state.
        ksim_reset();
        // Starting error at 1 lets the assertion show that Std_entry wrote 0 rather than leaving
        // it untouched.
        std::int32_t error = 1;
        slot = lib.Std_entry(kDevice, &error, 0);
        ASSERT_NE(slot, nullptr);
        ASSERT_EQ(error, 0);
    }
    void TearDown() override {
        // A failed assertion in SetUp can leave slot null; only a slot that was opened is freed.
        if (slot != nullptr) {
            lib.Fg_FreeGrabber(&slot);
        }
        ksim_reset();
        files_test::TempFolder::TearDown();
    }
    std::int32_t setWidth(std::uint32_t value) {
        return lib.Fg_setParameterWithType(&slot, FG_WIDTH, &value, 0, 2);
    }
    std::uint32_t width() {
        std::uint32_t value = 0;
        // EXPECT is used rather than ASSERT because ASSERT cannot be used in a function that
        // returns a value; a failed read still returns 0, so the caller's comparison fails too.
        EXPECT_EQ(lib.Fg_getParameterWithType(&slot, FG_WIDTH, &value, 0, 2), 0);
        return value;
    }
    std::int32_t lastError() { return lib.Fg_getLastErrorNumber(&slot); }

    MiniLibrary lib;
    Slot slot = nullptr;
};

// This is the header a saved configuration begins with, ending without a blank line; callers
// append "\n[Port A]...", so the blank line before the port section comes from them.
const std::string miniHeader = "[Kamerasektion]\n"
                               "\n"
                               "ConfigFileVersion=2.0;\n"
                               "Hersteller='Torvane GmbH';\n"
                               "Typ='Mini';\n"
                               "Version='1.0';\n"
                               "LoadAppletId=0;\n"
                               "AktivePort=0;\n";

TEST_F(AppletFiles, SavedConfigurationLoadsBack) {
    ASSERT_EQ(setWidth(640), 0);
    const std::string path = pathOf("camera.rqc");
    ASSERT_EQ(lib.Fg_saveConfig(&slot, path.c_str()), 0);
    EXPECT_EQ(lastError(), 0);
    // The saved bytes are the header and one port section holding only the width, with the build's
    // text-mode line ends.
    EXPECT_EQ(readBytes(path), nativeLineEnds(miniHeader + "\n[Port A]\nFG_WIDTH=640;\n"));

    // Setting 320 first means a 640 read after the load can only come from the file.
    ASSERT_EQ(setWidth(320), 0);
    EXPECT_EQ(lib.Fg_loadConfig(&slot, path.c_str()), 0);
    EXPECT_EQ(lastError(), 0);
    EXPECT_EQ(width(), 640u);

    // A file saved with CRLF line ends (on Windows) loads on every build.
    const std::string crlf = pathOf("crlf.rqc");
    writeBytes(crlf, files_test::withCrLf(miniHeader + "\n[Port A]\nFG_WIDTH=800;\n"));
    EXPECT_EQ(lib.Fg_loadConfig(&slot, crlf.c_str()), 0);
    EXPECT_EQ(width(), 800u);

    // ".rqc" anywhere in the path will do.
    std::filesystem::create_directories(folder / "set.rqc");
    // The folder set.rqc puts ".rqc" into the path of a file named camera.cfg, and the save is
    // accepted.
    EXPECT_EQ(lib.Fg_saveConfig(&slot, pathOf("set.rqc/camera.cfg").c_str()), 0);
}

// The bytes of a file decide, never the build: Windows' text mode used to end a file at a Ctrl-Z
// byte and to drop every CR of a CR CR LF line end, where Linux read on and dropped one.
TEST_F(AppletFiles, FilesLoadAlikeOnEveryBuild) {
    const std::string port = "\n[Port A]\nFG_WIDTH=800;\n";
    const struct {
        const char* what;
        std::string content;
        std::int32_t result;
        std::uint32_t width; // after the load, from 320
    } loads[] = {
        {"CRLF line ends", files_test::withCrLf(miniHeader + port), 0, 800},
        {"a Ctrl-Z byte before the port section", miniHeader + "\x1a" + port, 0, 800},
        {"a Ctrl-Z line before the port section", files_test::withCrLf(miniHeader + "\x1a\n" + port), 0, 800},
        // A CR is dropped before the line feed, the other stays: the header's section line is
        // "[Kamerasektion]" and a CR, no section line.
        {"CR CR LF line ends", [&] {
             // Every line feed becomes the three bytes CR CR LF, so "a\n" turns into "a\r\r\n".
             std::string text;
             for (const char c : miniHeader + port) {
                 text += c == '\n' ? std::string("\r\r\n") : std::string(1, c);
             }
             return text;
         }(),
         -5000, 320},
        {"CR line ends (one line)", [&] {
             std::string text = miniHeader + port;
             // With every line feed turned into a CR, the file has no line feed at all and is read
             // as a single line.
             std::replace(text.begin(), text.end(), '\n', '\r');
             return text;
         }(),
         -5000, 320},
    };
    for (const auto& c : loads) {
        SCOPED_TRACE(c.what);
        // Each case starts from width 320, so a width still at 320 after a refused load shows that
        // nothing from the file was applied.
        ASSERT_EQ(setWidth(320), 0);
        const std::string path = pathOf("bytes.rqc");
        writeBytes(path, c.content);
        EXPECT_EQ(lib.Fg_loadConfig(&slot, path.c_str()), c.result);
        EXPECT_EQ(width(), c.width);
    }
}

TEST_F(AppletFiles, RefusedConfigurationsAnswerTheirCodes) {
    // Vendor and active port are present but there is no type line, and a port section still
    // follows.
    const std::string noType =
        "[Kamerasektion]\nHersteller='Torvane GmbH';\nAktivePort=0;\n\n[Port A]\nFG_WIDTH=8;\n";
    const struct {
        const char* what;
        std::optional<std::string> content; // none: the file is not created
        const char* name;
        std::int32_t result;
        std::int32_t lastError;
    } loads[] = {
        {"missing file", std::nullopt, "missing.rqc", -2076, -5000},
        {"not a configuration file", miniHeader, "camera.txt", -2076, -5000},
        {"another applet's file",
         "[Kamerasektion]\nHersteller='Torvane GmbH';\nTyp='Kestrel';\nAktivePort=0;\n", "kestrel.rqc", -5000,
         -5000},
        {"type without apostrophes",
         "[Kamerasektion]\nHersteller='Torvane GmbH';\nTyp=Mini;\nAktivePort=0;\n", "bare.rqc", -5000, -5000},
        {"no vendor", "[Kamerasektion]\nTyp='Mini';\nAktivePort=0;\n", "novendor.rqc", -5000, -5000},
        {"no type", noType, "notype.rqc", -5000, -5000},
        {"no active port", "[Kamerasektion]\nHersteller='Torvane GmbH';\nTyp='Mini';\n", "noport.rqc", -5000,
         -5000},
        {"empty file", std::string(), "empty.rqc", -5000, -5000},
    };
    for (const auto& c : loads) {
        SCOPED_TRACE(c.what);
        const std::string path = pathOf(c.name);
        // Without content the file is never written, so the path does not exist when the load
        // runs.
        if (c.content) {
            writeBytes(path, *c.content);
        }
        EXPECT_EQ(lib.Fg_loadConfig(&slot, path.c_str()), c.result);
        // The last error is -5000 in every case, including those where the call itself returns
        // -2076.
        EXPECT_EQ(lastError(), c.lastError);
    }
    // A folder is no file, though some systems open it.
    std::filesystem::create_directories(folder / "folder.rqc");
    EXPECT_EQ(lib.Fg_loadConfig(&slot, pathOf("folder.rqc").c_str()), -2076);
    EXPECT_EQ(lastError(), -5000);

    for (const char* name : {"saved.txt", "no/such/folder/camera.rqc"}) {
        SCOPED_TRACE(name);
        // A name without ".rqc" and a path into a folder that does not exist are both refused with
        // -5001, as is the null path below.
        EXPECT_EQ(lib.Fg_saveConfig(&slot, pathOf(name).c_str()), -5001);
        EXPECT_EQ(lastError(), -5001);
    }
    EXPECT_EQ(lib.Fg_saveConfig(&slot, nullptr), -5001);
    // The refused save of saved.txt leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "saved.txt"));
}

TEST_F(AppletFiles, RegisterDescriptionFollowsTheBufferProtocol) {
    std::uint64_t size = 0;
    // A null buffer asks only for the size, and that size counts the terminating NUL, as the check
    // document.size() + 1 == size below confirms.
    ASSERT_EQ(lib.Fg_getParameterInfoXML(&slot, 0, nullptr, &size), 0);
    EXPECT_EQ(lastError(), 0);
    ASSERT_GT(size, 1u);

    // Filling with '#' means any byte the library does not write stays visibly non-NUL.
    std::vector<char> buffer(size, '#');
    std::uint64_t tooSmall = size - 1;
    // One byte short is refused with -500, and the size is left as passed rather than raised to
    // the size needed.
    EXPECT_EQ(lib.Fg_getParameterInfoXML(&slot, 0, buffer.data(), &tooSmall), -500);
    EXPECT_EQ(tooSmall, size - 1);
    EXPECT_EQ(lastError(), -500);

    std::uint64_t exact = size;
    ASSERT_EQ(lib.Fg_getParameterInfoXML(&slot, 0, buffer.data(), &exact), 0);
    // With the exact size the call succeeds and leaves the size unchanged.
    EXPECT_EQ(exact, size);
    const std::string document(buffer.data());
    EXPECT_EQ(document.size() + 1, size);
    EXPECT_NE(document.find("ModelName=\"Mini\""), std::string::npos);
    EXPECT_NE(document.find("<Integer Name='FG_WIDTH'>"), std::string::npos);

    std::uint64_t any = size;
    // With 1 as the second argument the call is refused, and -2075 is both the result and the last
    // error.
    EXPECT_EQ(lib.Fg_getParameterInfoXML(&slot, 1, buffer.data(), &any), -2075);
    EXPECT_EQ(lastError(), -2075);
}

} // namespace

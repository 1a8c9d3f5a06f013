// Every applet library's camera configuration file read back and its defaults: loading a saved
// file into the instance that saved it, a value its setter refuses inside a loaded file, a file of
// another applet, what the defaults write, and a file saved by the Windows build.
//
// Two data files of each applet lie in tests/applets/<applet>/data/:
// - defaults.journal: the design writes of creating an instance with the defaults, one per line.
//   Regenerate it with KALT_UPDATE_GOLDEN=1 after a deliberate change, and review the diff.
// - windows_saved.rqc: a configuration saved by the Windows build (CRLF line ends), written by
//   running this test under wine with KALT_WRITE_WINDOWS_SAMPLE=1.
#include "AppletCapabilities.h"
#include "AppletTestSupport.h"
#include "ConfigurationFiles.h"
#include "JournalLines.h"

#include "kalt_sim/simctl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kalt_test;
using kalt::sdk::FG_DEBUGSAVECONFIG;
using kalt::sdk::FG_WIDTH;

constexpr std::uint64_t kDevice = 0xC0F7;
constexpr std::int32_t kContentNotAcceptable = -5000;

// The folder of the applet's own test data.
std::filesystem::path dataFolder(std::string applet) {
    std::transform(applet.begin(), applet.end(), applet.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return std::filesystem::path(KALT_APPLET_TESTS_FOLDER) / applet / "data";
}

class AppletConfiguration : public AppletTest {
protected:
    std::int32_t getInt(std::int32_t id) {
        std::int32_t value = 0;
        EXPECT_EQ(exports().Fg_getParameterWithType(instance->slot(), id, &value, 0, kTypeInt32), 0) << id;
        return value;
    }
    std::string save(const std::filesystem::path& path) {
        EXPECT_EQ(exports().Fg_saveConfig(instance->slot(), path.string().c_str()), 0);
        return readFile(path);
    }
    std::int32_t load(const std::filesystem::path& path) {
        return exports().Fg_loadConfig(instance->slot(), path.string().c_str());
    }
    // Every design parameter's value, as the runtime saves them.
    std::string designSnapshot(const std::filesystem::path& path) {
        const std::string name = path.string();
        EXPECT_EQ(exports().Fg_setParameterWithType(instance->slot(), FG_DEBUGSAVECONFIG, name.c_str(), 0,
                                                    kTypeText),
                  0);
        return readFile(path);
    }
    // The changed settings' values as their getters answer them.
    std::vector<std::string> settingValues() {
        std::vector<std::string> values;
        for (const Setting& setting : settingsAwayFromDefaults(*instance)) {
            std::int32_t rc = 0;
            values.push_back(instance->valueText(setting.id, &rc));
            EXPECT_EQ(rc, 0) << setting.id;
        }
        return values;
    }
};
KALT_TEST_OVER_APPLETS(AppletConfiguration, kEveryCompleteApplet);

// Loading a saved file into the instance that saved it changes neither a value nor the design.
TEST_P(AppletConfiguration, SaveLoadRoundTripKeepsValuesAndDesign) {
    ScopedWorkFolder folder(GetParam() + "-config-roundtrip");
    open(kDevice, 0);
    changeSettings(*instance);
    const std::vector<std::string> changed = settingValues();
    ASSERT_FALSE(changed.empty());
    const std::string saved = save(folder.path() / "changed.rqc");
    const std::string designBefore = designSnapshot(folder.path() / "design-before.txt");

    ksim_journalClear();
    ASSERT_EQ(load(folder.path() / "changed.rqc"), 0);
    EXPECT_GT(ksim_journalCount(), 0); // the setters wrote the values again
    EXPECT_EQ(designSnapshot(folder.path() / "design-after.txt"), designBefore);
    EXPECT_EQ(save(folder.path() / "again.rqc"), saved);
    EXPECT_EQ(settingValues(), changed);
}

// Every text parameter of the file at the longest length its setter takes comes back whole from a
// saved file: texts are read back in full, however long their lines.
TEST_P(AppletConfiguration, LongestTextsLoadBackWhole) {
    ScopedWorkFolder folder(GetParam() + "-config-long-texts");
    open(kDevice, 0);
    // The debug file belongs to a debug source.
    ASSERT_EQ(setInt(kalt::sdk::FG_DEBUGSOURCE, 1), 0);
    struct Text {
        std::int32_t id;
        std::size_t longest;
        char fill;
    };
    std::vector<std::pair<std::int32_t, std::string>> texts;
    // The debug file is as long as the design's text holds (128 bytes on the simulated board).
    for (const Text& text :
         {Text{kalt::sdk::FG_DEBUGFILE, 127, 'd'}, Text{kalt::sdk::FG_LUT_CUSTOM_FILE, 1023, 'l'}}) {
        if (!hasParameter(*instance, text.id)) {
            continue;
        }
        const std::string longest = "folder/" + std::string(text.longest - 7, text.fill);
        const std::string tooLong = longest + text.fill;
        EXPECT_NE(set(text.id, tooLong.c_str(), kTypeText), 0) << text.id;
        ASSERT_EQ(set(text.id, longest.c_str(), kTypeText), 0) << text.id;
        texts.emplace_back(text.id, longest);
    }
    ASSERT_FALSE(texts.empty());
    save(folder.path() / "long.rqc");

    open(kDevice, 0);
    ASSERT_EQ(setInt(kalt::sdk::FG_DEBUGSOURCE, 1), 0); // not loaded from the file
    ASSERT_EQ(load(folder.path() / "long.rqc"), 0);
    for (const auto& [id, text] : texts) {
        std::vector<char> answer(1024, '\0');
        EXPECT_EQ(get(id, answer.data(), kTypeText), 0) << id;
        EXPECT_EQ(std::string(answer.data()), text) << id;
    }
}

// A value the setter refuses is loaded anyway: it stays in the stored value, reaches no design
// parameter and is saved again; the load still succeeds.
TEST_P(AppletConfiguration, RefusedValueIsStoredButNotWritten) {
    ScopedWorkFolder folder(GetParam() + "-config-refused");
    open(kDevice, 0);
    const std::string saved = save(folder.path() / "defaults.rqc");
    writeFile(folder.path() / "narrow.rqc", withLine(saved, "FG_WIDTH", "FG_WIDTH=3;"));

    EXPECT_EQ(load(folder.path() / "narrow.rqc"), 0);
    EXPECT_EQ(getInt(FG_WIDTH), 3);
    const std::vector<std::string> again = portLines(save(folder.path() / "again.rqc"));
    EXPECT_NE(std::find(again.begin(), again.end(), "FG_WIDTH=3;"), again.end());
}

// The defaults of every applet with a configuration table, complete or not yet.
class AppletDefaults : public AppletTest {};
KALT_TEST_OVER_APPLETS(AppletDefaults, kAppletsWithConfigurationTable);

// The defaults pass their values through the setters in a fixed order; what reaches the design is
// compared line by line with the reviewed journal.
TEST_P(AppletDefaults, DefaultsWriteTheGoldenJournal) {
    open(kDevice, 0);
    const std::vector<std::string> written = journal();
    const std::filesystem::path golden = dataFolder(GetParam()) / "defaults.journal";
    if (kalt::os::getEnv("KALT_UPDATE_GOLDEN").has_value()) {
        std::string text;
        for (const std::string& line : written) {
            text += line + "\n";
        }
        writeFile(golden, text);
    }
    const std::vector<std::string> expected = linesOf(readFile(golden));
    ASSERT_FALSE(expected.empty()) << golden;
    EXPECT_EQ(written, expected);
}

// A file saved by the Windows build, CRLF line ends included, loads on every build as the same
// settings saved by this build load: the same values, and saved again, the same file.
TEST_P(AppletConfiguration, FileSavedByTheWindowsBuildLoads) {
    ScopedWorkFolder folder(GetParam() + "-config-windows");
    const std::filesystem::path sample = dataFolder(GetParam()) / "windows_saved.rqc";
    const std::filesystem::path here = folder.path() / "here.rqc";
    open(kDevice, 0);
    changeSettings(*instance);
    save(here);
    if (kalt::os::getEnv("KALT_WRITE_WINDOWS_SAMPLE").has_value()) {
        save(sample);
    }
    ASSERT_NE(readFile(sample).find("\r\n"), std::string::npos) << "not a file of the Windows build";

    struct Loaded {
        std::vector<std::string> values;
        std::vector<std::string> savedAgain;
    };
    auto loadFresh = [&](const std::filesystem::path& file) {
        open(kDevice, 0);
        EXPECT_EQ(load(file), 0) << file;
        return Loaded{settingValues(), portLines(save(folder.path() / "again.rqc"))};
    };
    const Loaded fromHere = loadFresh(here);
    const Loaded fromWindows = loadFresh(sample);
    EXPECT_EQ(fromWindows.values, fromHere.values);
    EXPECT_EQ(fromWindows.savedAgain, fromHere.savedAgain);
}

// A file another applet saved is refused as a whole, and changes nothing.
class AppletConfigurationOfOthers : public AppletTest {};
KALT_TEST_OVER_APPLETS(AppletConfigurationOfOthers, kEveryApplet);

TEST_P(AppletConfigurationOfOthers, FileOfAnotherAppletIsRefused) {
    ScopedWorkFolder folder(GetParam() + "-config-other");
    for (const std::string& other : kEveryApplet) {
        if (other == GetParam()) {
            continue;
        }
        SCOPED_TRACE(other);
        const std::filesystem::path file = folder.path() / (other + ".rqc");
        {
            kalt::host::AppletInstance saver(appletLibrary(other), kDevice + 1, 0);
            ASSERT_TRUE(saver.created());
            ASSERT_EQ(saver.exports().Fg_saveConfig(saver.slot(), file.string().c_str()), 0);
        }
        open(kDevice, 0);
        ksim_journalClear();
        EXPECT_EQ(exports().Fg_loadConfig(instance->slot(), file.string().c_str()), kContentNotAcceptable);
        EXPECT_EQ(ksim_journalCount(), 0);
    }
}

} // namespace

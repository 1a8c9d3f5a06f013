// Every applet library's camera configuration file read back: loading a saved file into the
// instance that saved it, and a value its setter refuses inside a loaded file.
#include "AppletCapabilities.h"
#include "AppletTestSupport.h"
#include "ConfigurationFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kalt_test;
using kalt::sdk::FG_DEBUGSAVECONFIG;
using kalt::sdk::FG_WIDTH;

constexpr std::uint64_t kDevice = 0xC0F7;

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

} // namespace

// Merlin's camera configuration files through the exports: what a saved file holds (the output
// selects as last applied, the measured values zeroed where they do not apply), the area
// trigger's mode and state applied against the state before the load, and a file that lacks a
// key. The round trip, the golden journal of the defaults and another applet's file refused are
// the tests every applet shares (tests/applets/common/configuration_test.cpp).
#include "ConfigurationFiles.h"
#include "JournalLines.h"
#include "MerlinFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace merlin_test;

constexpr std::int32_t kContentNotAcceptable = -5000;

class MerlinConfiguration : public MerlinTest {
protected:
    std::string save(const std::filesystem::path& path) {
        EXPECT_EQ(exports().Fg_saveConfig(instance->slot(), path.string().c_str()), 0);
        return readFile(path);
    }
    std::int32_t load(const std::filesystem::path& path) {
        return exports().Fg_loadConfig(instance->slot(), path.string().c_str());
    }
    static bool wrote(const std::string& designParameter) {
        const std::vector<std::string> lines = journal();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.rfind(designParameter + " ", 0) == 0;
        });
    }
    static bool holds(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(MerlinConfiguration, SavedFileHoldsEveryValue) {
    ScopedWorkFolder work("merlin-config-file");
    open(0);
    const std::string file = save(work.path() / "defaults.rqc");
    const std::vector<std::string> lines = linesOf(file);
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 10),
              (std::vector<std::string>{"[Kamerasektion]", "", "ConfigFileVersion=2.0;",
                                        "Hersteller='Torvane GmbH';", "Typ='Merlin';", "Version='1.6';",
                                        "LoadAppletId=0;", "AktivePort=0;", "", "[Port A]"}));
    const std::vector<std::string> values = portLines(file);
    ASSERT_EQ(values.size(), 88u);
    EXPECT_EQ(values.front(), "FG_TIMEOUT=1000000;");
    EXPECT_EQ(values[9], "FG_SENSORHEIGHT=1024;");
    EXPECT_EQ(values[42], "FG_AREATRIGGERMODE=1;");
    EXPECT_EQ(values.back(), "FG_TRIGGER_OUTPUT_EVENT_SELECT=0;");
    for (const char* line :
         {"FG_TAPGEOMETRY=17826064;", "FG_FORMAT=3;", "FG_LUT_ENABLE=0;", "FG_LUT_TYPE=3;",
          "FG_LUT_CUSTOM_FILE='';", "FG_TRIGGERSTATE=2;", "FG_TRIGGER_FRAMESPERSECOND=8;",
          "FG_TRIGGER_PULSEFORMGEN3_WIDTH=4;",
          // In frame-rate mode the simulator has neither line gap nor active and passive parts.
          "FG_CAMERASIMULATOR_LINE_GAP=0;", "FG_CAMERASIMULATOR_ACTIVE=0;", "FG_CAMERASIMULATOR_PASSIVE=0;",
          // The frame rate as the programmed geometry gives it back.
          "FG_CAMERASIMULATOR_FRAMERATE=10.0000256001;", "FG_TRIGGEROUT_SELECT_GPO_0=60;",
          "FG_TRIGGEROUT_SELECT_GPO_1=61;", "FG_TRIGGEROUT_SELECT_GPO_7=5;",
          "FG_TRIGGEROUT_SELECT_FRONT_GPO_1=61;"}) {
        EXPECT_TRUE(holds(values, line)) << line;
    }
    // Default-only and Kestrel's keys are not written.
    for (const char* key :
         {"FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR=", "FG_BAYERINIT=", "FG_SCALINGFACTOR_RED="}) {
        EXPECT_TRUE(std::none_of(values.begin(), values.end(), [&](const std::string& line) {
            return line.rfind(key, 0) == 0;
        })) << key;
    }
}

// An output select saved as the setter applied it (pulse-form generator 0 as the port's generator
// 0) loads back to the same source.
TEST_F(MerlinConfiguration, OutputSelectsAreSavedAsApplied) {
    ScopedWorkFolder work("merlin-config-selects");
    open(0);
    ASSERT_EQ(setInt(FG_TRIGGEROUT_SELECT_GPO_0, 0), 0);
    ASSERT_EQ(setInt(FG_TRIGGEROUT_SELECT_GPO_2, 6), 0);
    const std::vector<std::string> values = portLines(save(work.path() / "selects.rqc"));
    EXPECT_TRUE(holds(values, "FG_TRIGGEROUT_SELECT_GPO_0=50;"));
    EXPECT_TRUE(holds(values, "FG_TRIGGEROUT_SELECT_GPO_2=60;"));

    open(0);
    const std::uint32_t select0 =
        design("Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select0_Select_Select_Value");
    ASSERT_EQ(load(work.path() / "selects.rqc"), 0);
    EXPECT_EQ(getInt(FG_TRIGGEROUT_SELECT_GPO_0), 50);
    EXPECT_EQ(getInt(FG_TRIGGEROUT_SELECT_GPO_2), 60);
    EXPECT_EQ(design("Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select0_Select_Select_Value"),
              select0);
    EXPECT_EQ(design("Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select0_Polarity_Invert"), 0u);
}

// The trigger's mode and state are not stored by the first pass: their setters compare the file's
// values with those in effect before the load. A state that changes runs its sequence (from sync
// stop to active: the missing-frame reset, then the generator); an unchanged state writes nothing.
TEST_F(MerlinConfiguration, TriggerModeAndStateAreAppliedAgainstTheStateBeforeTheLoad) {
    ScopedWorkFolder work("merlin-config-trigger");
    open(0);
    const std::string saved = save(work.path() / "defaults.rqc");
    writeFile(work.path() / "active.rqc", withLine(saved, "FG_TRIGGERSTATE", "FG_TRIGGERSTATE=0;"));
    const std::string kReset =
        "Device1_Process1_Trigger_Monitoring_CheckForMissingFrame_Cam0_ResetMissing_Mode";

    ksim_journalClear();
    ASSERT_EQ(load(work.path() / "defaults.rqc"), 0);
    EXPECT_FALSE(wrote(kReset));
    EXPECT_EQ(getInt(FG_TRIGGERSTATE), 2);

    ksim_journalClear();
    ASSERT_EQ(load(work.path() / "active.rqc"), 0);
    EXPECT_TRUE(wrote(kReset));
    EXPECT_EQ(getInt(FG_TRIGGERSTATE), 0);
}

// A file without the trigger state passes the first pass and ends the second where the key is
// missing: what comes before it in the second pass reaches the design, what comes after does not.
TEST_F(MerlinConfiguration, MissingKeyEndsTheLoadWhereItIsRead) {
    ScopedWorkFolder work("merlin-config-missing");
    open(0);
    std::string file = save(work.path() / "defaults.rqc");
    file = withLine(file, "FG_WIDTH", "FG_WIDTH=512;");
    file = withLine(file, "FG_TRIGGER_FRAMESPERSECOND", "FG_TRIGGER_FRAMESPERSECOND=20;");
    writeFile(work.path() / "nostate.rqc", withLine(file, "FG_TRIGGERSTATE", ""));
    ksim_journalClear();
    EXPECT_EQ(load(work.path() / "nostate.rqc"), kContentNotAcceptable);
    EXPECT_TRUE(wrote("Device1_Process0_Buffer_0_DRAM_A_0_XLength"));
    EXPECT_FALSE(wrote("Device1_Process1_Trigger_TriggerCam0_Generators_Generator_MinimumPeriod_Number"));
    EXPECT_EQ(getInt(FG_WIDTH), 512);
}

} // namespace

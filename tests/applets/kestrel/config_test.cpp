// Kestrel's start-up defaults and camera configuration files through the exports: what the
// defaults write to the design, what its saved file holds, loading a file (record-only values, a
// missing key, a design without debug sources, an unreadable value), and a file saved by the
// Windows build. The round trip every applet shares is in tests/applets/common.
//
// The golden journal of the defaults and the file saved by the Windows build (data/) are checked
// by tests/applets/common/configuration_test.cpp, as for every applet.
#include "ConfigurationFiles.h"
#include "JournalLines.h"
#include "KestrelTestSupport.h"

#include "kalt_sim/simctl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kestrel_test;
using kalt::host::AppletInstance;

using namespace kalt::sdk;

constexpr std::uint64_t kDevice = 0xC0F6;
constexpr std::int32_t kContentNotAcceptable = -5000;

class KestrelConfiguration : public KestrelTest {
protected:
    void open(std::uint32_t flags = 0) {
        instance.reset();
        instance = std::make_unique<AppletInstance>(kestrelLibrary(), kDevice, flags);
        ASSERT_TRUE(instance->created()) << instance->creationError();
    }
    const kalt::host::AppletExports& x() { return kestrelLibrary().exports(); }
    std::int32_t getInt(std::int32_t id) {
        std::int32_t value = 0;
        EXPECT_EQ(x().Fg_getParameterWithType(instance->slot(), id, &value, 0, 1), 0) << id;
        return value;
    }
    double getDouble(std::int32_t id) {
        double value = 0;
        EXPECT_EQ(x().Fg_getParameterWithType(instance->slot(), id, &value, 0, 5), 0) << id;
        return value;
    }
    std::string save(const std::filesystem::path& path) {
        EXPECT_EQ(x().Fg_saveConfig(instance->slot(), path.string().c_str()), 0);
        return readFile(path);
    }
    std::int32_t load(const std::filesystem::path& path) {
        return x().Fg_loadConfig(instance->slot(), path.string().c_str());
    }
};

// Parts of the defaults' journal checked against the values the simulator must have: the select
// mode switches to frame-rate mode and re-applies 10 frames per second over 1024 lines.
TEST_F(KestrelConfiguration, DefaultsConfigureTheSimulatorForTenFramesPerSecond) {
    open(0);
    const std::string prefix = "Device1_Process0_CameraSimulator_";
    std::vector<std::string> simulator;
    for (const std::string& line : journal()) {
        if (line.rfind(prefix, 0) == 0) {
            simulator.push_back(line.substr(prefix.size()));
        }
    }
    const std::vector<std::string> expected = {
        "Enable_SelectSource 2 0 -> 0",
        "EnableX_Enable_Value 2 1 -> 0",
        "Y_Divisor 2 256 -> 0",
        "Offset_Value 2 0 -> 0",
        "Frame_Divisor 2 256 -> 0",
        "ControlPixelClock_Mode 2 1 -> 0",
        "Size_ImageWidth 2 256 -> 0",
        "LineGap_Number 2 256 -> 0",
        "Size_ImageHeight 2 1024 -> 0",
        "FrameGap_Number 2 1024 -> 0",
        "PixelFrequency_SequenceLength_ImageWidth 2 12207 -> 0",
        "PixelFrequency_ActivePixel_Number 2 1 -> 0",
        "Size_ImageWidth 2 256 -> 0",
        "LineGap_Number 2 256 -> 0",
        "Size_ImageHeight 2 1024 -> 0",
        "FrameGap_Number 2 1024 -> 0",
        "TriggerValve_FreeRun_Select 2 1 -> 0",
        "TriggerValve_TriggerValve_Mode 2 2 -> 0",
    };
    EXPECT_EQ(simulator, expected);
}

// Without the defaults only the start-up discovery writes: the clearing pulse of the pulse-form
// generators with the generator held cleared.
TEST_F(KestrelConfiguration, NoDefaultsWriteNothingButDiscovery) {
    open(1);
    const std::vector<std::string> expected = {
        "Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_Clear_Mode 2 1 -> 0",
        "Device1_Process1_Trigger_TriggerCam0_Generators_ClearQueuePulse_Mode 2 1 -> 0",
        "Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_Clear_Mode 2 0 -> 0",
    };
    EXPECT_EQ(journal(), expected);
    EXPECT_EQ(getInt(FG_TIMEOUT), 1000000);
}

// The port section holds 91 values in a fixed order, beginning as every Kestrel file does; values
// that are never loaded are written as well, the pulse-count clear is not.
TEST_F(KestrelConfiguration, SavedFileHoldsEveryValue) {
    ScopedWorkFolder folder("kestrel-config-file");
    open(0);
    const std::vector<std::string> lines = linesOf(save(folder.path() / "defaults.rqc"));
    const std::vector<std::string> header(lines.begin(),
                                          lines.begin() + std::min<std::size_t>(lines.size(), 10));
    EXPECT_EQ(header,
              (std::vector<std::string>{"[Kamerasektion]", "", "ConfigFileVersion=2.0;",
                                        "Hersteller='Torvane GmbH';", "Typ='Kestrel';", "Version='1.7';",
                                        "LoadAppletId=0;", "AktivePort=0;", "", "[Port A]"}));
    const std::vector<std::string> values = portLines(readFile(folder.path() / "defaults.rqc"));
    ASSERT_EQ(values.size(), 91u);
    EXPECT_EQ(values.front(), "FG_TIMEOUT=1000000;");
    EXPECT_EQ(values[1], "FG_CAMERA_LINK_CAMTYPE=108;");
    EXPECT_EQ(values.back(), "FG_TRIGGER_OUTPUT_EVENT_SELECT=0;");
    for (const char* line :
         {"FG_DEBUGSOURCE=0;", "FG_DEBUGFILE='';", "FG_TAPGEOMETRY=17826064;",
          "FG_CAMERASIMULATOR_FRAMERATE=10.0000256001;", "FG_CAMERASIMULATOR_ACTIVE=0;",
          "FG_CAMERASIMULATOR_PASSIVE=0;", "FG_SCALINGFACTOR_RED=1;", "FG_TRIGGER_FRAMESPERSECOND=8;"}) {
        EXPECT_NE(std::find(values.begin(), values.end(), line), values.end()) << line;
    }
    for (const std::string& line : values) {
        EXPECT_EQ(line.rfind("FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR=", 0), std::string::npos);
    }
}

// The debug selection and the simulator's active and passive parts are saved for the record only.
TEST_F(KestrelConfiguration, RecordOnlyValuesAreIgnoredOnLoad) {
    ScopedWorkFolder folder("kestrel-config-record");
    open(0);
    std::string file = save(folder.path() / "defaults.rqc");
    for (const char* line : {"FG_DEBUGSOURCE=1;", "FG_DEBUGINENABLE=1;", "FG_DEBUGOUTENABLE=1;",
                             "FG_CAMERASIMULATOR_ACTIVE=5;", "FG_CAMERASIMULATOR_PASSIVE=5;"}) {
        const std::string text = line;
        file = withLine(file, text.substr(0, text.find('=')), text);
    }
    writeFile(folder.path() / "record.rqc", file);
    ksim_journalClear();
    EXPECT_EQ(load(folder.path() / "record.rqc"), 0);
    EXPECT_EQ(getInt(FG_DEBUGSOURCE), 0);
    for (const std::string& line : journal()) {
        EXPECT_EQ(line.find("DebugInject_OperationMode"), std::string::npos) << line;
        EXPECT_EQ(line.find("DebugMonitor_OperationMode"), std::string::npos) << line;
    }
}

// A missing key fails the load where it is first read: in the first pass before any setter runs
// (the values read before it already stored), or for the two rows only the second pass reads,
// after the setters of the rows before them.
TEST_F(KestrelConfiguration, MissingKeyFailsTheLoadWhereItIsRead) {
    ScopedWorkFolder folder("kestrel-config-missing");
    open(0);
    // Values that differ from the instance's, so that what was stored shows.
    const std::string changed = withLine(save(folder.path() / "defaults.rqc"), "FG_CAMERASIMULATOR_PATTERN",
                                         "FG_CAMERASIMULATOR_PATTERN=1;");
    struct Case {
        const char* missingKey;
        std::int32_t pattern;   // FG_CAMERASIMULATOR_PATTERN afterwards (row 24)
        bool settersRan;        // the second pass began
        bool triggerSettersRan; // rows 46 and later were applied
    };
    const Case cases[] = {
        {"FG_TIMEOUT", 3, false, false},
        {"FG_TRIGGER_OUTPUT_EVENT_SELECT", 1, false, false},
        {"FG_AREATRIGGERMODE", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missingKey);
        open(0);
        const std::filesystem::path file = folder.path() / (std::string(c.missingKey) + ".rqc");
        writeFile(file, withLine(changed, c.missingKey, ""));
        ksim_journalClear();
        EXPECT_EQ(load(file), kContentNotAcceptable);
        EXPECT_EQ(x().Fg_getLastErrorNumber(instance->slot()), kContentNotAcceptable);
        EXPECT_EQ(getInt(FG_CAMERASIMULATOR_PATTERN), c.pattern);
        bool patternWritten = false;
        bool triggerWritten = false;
        for (const std::string& line : journal()) {
            patternWritten |= line.rfind("Device1_Process0_CameraSimulator_Y_Divisor", 0) == 0;
            triggerWritten |= line.rfind("Device1_Process1_Trigger_", 0) == 0;
        }
        EXPECT_EQ(patternWritten, c.settersRan);
        EXPECT_EQ(triggerWritten, c.triggerSettersRan);
    }
}

// A design without debug sources cannot read its debug file; the file still holds the key (as an
// empty text) and loads back.
TEST_F(KestrelConfiguration, FileOfADesignWithoutDebugSourcesLoadsBack) {
    const auto variant = std::filesystem::absolute(programFolder() / "Kestrel_nodebug.hap");
    ScopedEnv force("__KALT_FORCE_EXTERNAL_HAP", "1");
    ScopedWorkFolder folder("kestrel-config-nodebug");
    std::filesystem::copy_file(variant, folder.path() / "Kestrel.hap");
    open(0);
    const std::vector<std::string> values = portLines(save(folder.path() / "nodebug.rqc"));
    EXPECT_NE(std::find(values.begin(), values.end(), "FG_DEBUGFILE='';"), values.end());
    EXPECT_EQ(values.size(), 91u);
    EXPECT_EQ(load(folder.path() / "nodebug.rqc"), 0);
}

// A number whose getter fails is saved as an empty value as well: the file loads back, with 0
// for that value.
TEST_F(KestrelConfiguration, ValueThatCannotBeReadIsSavedEmptyAndLoadsBack) {
    ScopedWorkFolder folder("kestrel-config-unreadable");
    open(0);
    ksim_failRead("Device1_Process1_Trigger_TriggerInput_Debounce8_Prescale_Period", KSIM_ERR_RANGE,
                  KSIM_ALWAYS);
    const std::vector<std::string> values = portLines(save(folder.path() / "unreadable.rqc"));
    ksim_failRead("Device1_Process1_Trigger_TriggerInput_Debounce8_Prescale_Period", 0, KSIM_ALWAYS);
    EXPECT_EQ(values.size(), 91u);
    EXPECT_NE(std::find(values.begin(), values.end(), "FG_TRIGGERIN_DEBOUNCE='';"), values.end());
    EXPECT_EQ(load(folder.path() / "unreadable.rqc"), 0);
}

} // namespace

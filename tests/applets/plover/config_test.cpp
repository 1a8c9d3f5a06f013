// Plover's camera configuration files through the exports: which keys a saved file holds and
// where their values come from, what loading reads and in which order, and the cases where the
// file and the instance part ways (a missing key, a legacy camera-control code that no routing
// fits, the select modes that leave simulator values out).
#include "ConfigurationFiles.h"
#include "JournalLines.h"
#include "PloverTestSupport.h"

#include "kalt_sim/simctl.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace plover_test;
using namespace kalt::sdk;

constexpr std::int32_t kContentNotAcceptable = -5000;

class PloverConfiguration : public PloverTest {
protected:
    void SetUp() override {
        PloverTest::SetUp();
        folder = std::make_unique<ScopedWorkFolder>("plover-config");
    }
    void TearDown() override {
        PloverTest::TearDown();
        folder.reset();
    }
    std::vector<std::string> save() {
        EXPECT_EQ(instance->exports().Fg_saveConfig(instance->slot(), "saved.rqc"), 0);
        return portLines(readFile("saved.rqc"));
    }
    std::int32_t load(const std::string& text) {
        writeFile("loaded.rqc", text);
        return instance->exports().Fg_loadConfig(instance->slot(), "loaded.rqc");
    }
    static std::string valueOf(const std::vector<std::string>& lines, const std::string& key) {
        for (const std::string& line : lines) {
            if (line.rfind(key + "=", 0) == 0) {
                return line.substr(key.size() + 1, line.size() - key.size() - 2);
            }
        }
        return "(missing)";
    }
    std::unique_ptr<ScopedWorkFolder> folder;
};

TEST_F(PloverConfiguration, SavedFileHoldsEveryKeyWithItsSource) {
    const std::vector<std::string> lines = save();
    EXPECT_EQ(lines.size(), 121u);
    EXPECT_EQ(lines.front(), "FG_TIMEOUT=1000000;");
    EXPECT_EQ(lines.back(), "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY=1;");
    EXPECT_EQ(valueOf(lines, "FG_DEBUGFILE"), "''");
    EXPECT_EQ(valueOf(lines, "FG_LINEPERIODE"), "200");
    EXPECT_EQ(valueOf(lines, "FG_LINETRIGGERDEBOUNCING"), "0.112");
    // Measurements come from the design: the 33-bit analyzer difference as a signed 64-bit value,
    // the shaft encoder's compensation count, the digital inputs.
    EXPECT_EQ(valueOf(lines, "FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE"), "-3");
    EXPECT_EQ(valueOf(lines, "FG_SIGNAL_ANALYZER_0_PERIOD_CURRENT"), "200");
    EXPECT_EQ(valueOf(lines, "FG_DIGIO_INPUT"), "2469");
    EXPECT_EQ(valueOf(lines, "FG_CCSEL0"), "0"); // ExSync on CC1, as the defaults route it
}

// The select modes other than 0 save 0 for what they do not use.
TEST_F(PloverConfiguration, SelectModesSaveZeroForUnusedSimulatorValues) {
    struct Case {
        std::int32_t mode;
        const char* lineGap;
        const char* frameGap;
    };
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_SELECT_MODE, 0), 0);
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_LINE_GAP, 9u), 0);
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_FRAME_GAP, 5u), 0);
    for (const Case& c : {Case{0, "9", "5"}, Case{1, "0", "5"}, Case{2, "0", "0"}}) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_SELECT_MODE, c.mode), 0);
        const std::vector<std::string> lines = save();
        EXPECT_EQ(valueOf(lines, "FG_CAMERASIMULATOR_LINE_GAP"), c.lineGap);
        EXPECT_EQ(valueOf(lines, "FG_CAMERASIMULATOR_FRAME_GAP"), c.frameGap);
        if (c.mode != 0) {
            EXPECT_EQ(valueOf(lines, "FG_CAMERASIMULATOR_ACTIVE"), "0");
            EXPECT_EQ(valueOf(lines, "FG_CAMERASIMULATOR_PASSIVE"), "0");
        }
    }
}

// A key that loading reads ends the load where it is missing; the keys saved only as a record
// may be missing without harm.
TEST_F(PloverConfiguration, OnlyKeysThatLoadingReadsMustBeThere) {
    save();
    const std::string saved = readFile("saved.rqc");
    std::string recordOnlyMissing = saved;
    for (const char* key : {"FG_DEBUGSOURCE", "FG_DIGIO_INPUT", "FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE",
                            "FG_CAMERASIMULATOR_ACTIVE", "FG_SIGNAL_ANALYZER_1_PERIOD_MIN"}) {
        recordOnlyMissing = withLine(recordOnlyMissing, key, "");
    }
    EXPECT_EQ(load(recordOnlyMissing), 0);

    // Without the debug file the load ends in pass 1, before any setter: the keys before it hold
    // the file's values, the design is untouched.
    std::string changed = withLine(saved, "FG_TIMEOUT", "FG_TIMEOUT=5000;");
    ksim_journalClear();
    EXPECT_EQ(load(withLine(changed, "FG_DEBUGFILE", "")), kContentNotAcceptable);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_TIMEOUT), 5000);
    EXPECT_EQ(ksim_journalCount(), 0);
}

// Numbers in a file read as the C library's atof reads them: hexadecimal floating text included.
// The line period 0x10 is the period 16, set as the decimal text sets it.
TEST_F(PloverConfiguration, HexadecimalNumbersReadAsAtofReadsThem) {
    const std::string saved = (save(), readFile("saved.rqc"));
    struct Period {
        const char* text;
        double value;
    };
    // What a fresh instance writes to the design loading the file, and then saves.
    auto loadFresh = [&](const std::string& line) {
        open(0);
        EXPECT_EQ(load(withLine(saved, "FG_LINEPERIODE", line)), 0);
        return std::make_pair(journal(), save());
    };
    for (const Period& period : {Period{"0x10", 16.0}, Period{"0x1p7", 128.0}, Period{" +0x1.8p4;", 24.0}}) {
        SCOPED_TRACE(period.text);
        const auto decimal = loadFresh("FG_LINEPERIODE=" + std::to_string(period.value) + ";");
        const auto hexadecimal = loadFresh(std::string("FG_LINEPERIODE=") + period.text + ";");
        EXPECT_EQ(sdk->get<double>(FG_LINEPERIODE), period.value);
        EXPECT_EQ(hexadecimal.first, decimal.first);
        EXPECT_EQ(hexadecimal.second, decimal.second);
    }
}

// A legacy camera-control code that no routing fits is saved as FG_OTHER (-1); loading it leaves
// the CC output as its own keys set it. A legacy code other than -1 has the last word.
TEST_F(PloverConfiguration, LegacyCameraControlCodesFollowTheRouting) {
    constexpr std::int32_t kLval = 2007; // the camera's line valid on CC2: no legacy code has it
    ASSERT_EQ(sdk->set(FG_CC2_SOURCE, kLval), 0);
    ASSERT_EQ(sdk->set(FG_CC2_POLARITY, 0), 0);
    const std::vector<std::string> lines = save();
    EXPECT_EQ(valueOf(lines, "FG_CCSEL1"), "-1");

    EXPECT_EQ(load(readFile("saved.rqc")), 0);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_CC2_SOURCE), kLval);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_CC2_POLARITY), 0);

    // CC_VCC (5) for CC2 in the file overrides the routing keys before it.
    EXPECT_EQ(load(withLine(readFile("saved.rqc"), "FG_CCSEL1", "FG_CCSEL1=5;")), 0);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_CC2_SOURCE), 5);
}

} // namespace

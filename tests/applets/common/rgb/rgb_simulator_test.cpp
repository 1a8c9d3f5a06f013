// The camera simulator of the RGB designs (applets/common/simulator at one pixel per 8 ns clock,
// just under 125 million pixels a second) through the exports of every applet that builds it in,
// on the simulated board: where it starts, what each select mode lets the user write, each value
// at its bounds in each mode, the maxima that follow the geometry and the rates, the pixel
// frequency as the design receives it, and what a saved file holds in each mode. Each test reads
// back what reached the design and what the description nodes show.
#include "AppletCapabilities.h"
#include "AppletTestSupport.h"
#include "ConfigurationFiles.h"
#include "DesignAccess.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kalt::sdk;
using namespace kalt_test;

constexpr std::uint64_t kDevice = 0x5C6;
constexpr std::int32_t kPixelFrequencyMode = 0;
constexpr std::int32_t kLineRateMode = 1;
constexpr std::int32_t kFrameRateMode = 2;

// The simulator's highest pixel rate: the largest double below 125 million pixels a second.
const double kMaxPixelRate = std::nextafter(125e6, 0.0);
const std::string kDesign = "Device1_Process0_CameraSimulator_";

// Where the applets' simulators part ways.
struct SimulatorFacts {
    const char* applet;
    std::int32_t defaultSelectMode;
    // A saved file holds the line gap the design runs, also in line-rate mode, whose getter
    // reports 0; otherwise the file holds what the getter reports.
    bool savesAppliedLineGap;
};
constexpr SimulatorFacts kFacts[] = {
    {"Avocet", kLineRateMode, true},
    {"Godwit", kFrameRateMode, false},
};

bool isRate(std::int32_t id) {
    return id == FG_CAMERASIMULATOR_PIXEL_FREQUENCY || id == FG_CAMERASIMULATOR_LINERATE ||
           id == FG_CAMERASIMULATOR_FRAMERATE;
}

class RgbCameraSimulator : public AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        const auto row = std::find_if(std::begin(kFacts), std::end(kFacts),
                                      [&](const SimulatorFacts& f) { return GetParam() == f.applet; });
        ASSERT_NE(row, std::end(kFacts)) << GetParam() << " has no row of simulator facts";
        facts = *row;
        start(0);
    }
    void start(std::uint32_t flags) {
        open(kDevice, flags);
        ASSERT_TRUE(instance->created());
        sdk = std::make_unique<SdkParameters>(*instance);
    }
    // A fresh instance in the select mode, 1000 x 1000 pixels at a round speed of the mode; in
    // pixel-frequency mode with gaps of 24 pixels and 24 lines.
    void startIn(std::int32_t mode) {
        start(0);
        ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_SELECT_MODE, mode), 0);
        ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_WIDTH, 1000u), 0);
        ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_HEIGHT, 1000u), 0);
        if (mode == kPixelFrequencyMode) {
            ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_LINE_GAP, 24u), 0);
            ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_FRAME_GAP, 24u), 0);
            ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_PIXEL_FREQUENCY, 100.0), 0);
        } else if (mode == kLineRateMode) {
            ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_LINERATE, 100000.0), 0); // 1250 clocks a line
        } else {
            ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_FRAMERATE, 100.0), 0); // 1250 clocks a line
        }
        ksim_journalClear();
    }
    std::int32_t set(std::int32_t id, double value) {
        return isRate(id) ? sdk->set(id, value) : sdk->set(id, static_cast<std::uint32_t>(value));
    }
    double get(std::int32_t id) {
        return isRate(id) ? sdk->get<double>(id) : double(sdk->get<std::uint32_t>(id));
    }
    double nodeMax(std::int32_t id) { return isRate(id) ? sdk->nodeMaxDouble(id) : double(sdk->nodeMax(id)); }
    static std::uint32_t design(const std::string& name) { return designValue(kDesign + name); }
    std::vector<std::string> save() {
        EXPECT_EQ(instance->exports().Fg_saveConfig(instance->slot(), "saved.rqc"), 0);
        return portLines(readFile("saved.rqc"));
    }
    static std::string savedValue(const std::vector<std::string>& lines, const std::string& key) {
        for (const std::string& line : lines) {
            if (line.rfind(key + "=", 0) == 0) {
                return line.substr(key.size() + 1, line.size() - key.size() - 2);
            }
        }
        return "(missing)";
    }

    SimulatorFacts facts{};
    std::unique_ptr<SdkParameters> sdk;
};
KALT_TEST_OVER_APPLETS(RgbCameraSimulator, kAppletsWithRgbSimulator);

// The mode decides which speed and which gaps the user can write; the gaps a mode does not have
// read as 0 with a maximum of 0. An unknown mode is refused without a write.
TEST_P(RgbCameraSimulator, SelectModeDecidesWhatIsWritable) {
    EXPECT_EQ(sdk->get<std::int32_t>(FG_CAMERASIMULATOR_SELECT_MODE), facts.defaultSelectMode);
    struct Mode {
        std::int32_t mode;
        std::int32_t pixelFrequency, lineRate, frameRate, lineGap, frameGap;
        std::uint32_t clockMode;
        bool hasLineGap, hasFrameGap;
        std::uint32_t frameGapMax;
    };
    const Mode modes[] = {
        {kPixelFrequencyMode, kReadWrite, kReadOnly, kReadOnly, kReadWrite, kReadWrite, 0, true, true, 64536},
        // Line-rate mode keeps the frame gap in the design, but takes only 0 for it.
        {kLineRateMode, kReadOnly, kReadWrite, kReadOnly, kReadOnly, kReadWrite, 1, false, true, 0},
        {kFrameRateMode, kReadOnly, kReadOnly, kReadWrite, kReadOnly, kReadOnly, 1, false, false, 0},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.mode);
        startIn(kPixelFrequencyMode);
        ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_SELECT_MODE, m.mode), 0);
        EXPECT_EQ(sdk->nodeAccess(FG_CAMERASIMULATOR_PIXEL_FREQUENCY), m.pixelFrequency);
        EXPECT_EQ(sdk->nodeAccess(FG_CAMERASIMULATOR_LINERATE), m.lineRate);
        EXPECT_EQ(sdk->nodeAccess(FG_CAMERASIMULATOR_FRAMERATE), m.frameRate);
        EXPECT_EQ(sdk->nodeAccess(FG_CAMERASIMULATOR_LINE_GAP), m.lineGap);
        EXPECT_EQ(sdk->nodeAccess(FG_CAMERASIMULATOR_FRAME_GAP), m.frameGap);
        EXPECT_EQ(design("ControlPixelClock_Mode"), m.clockMode);
        EXPECT_EQ(sdk->get<std::uint32_t>(FG_CAMERASIMULATOR_LINE_GAP), m.hasLineGap ? 24u : 0u);
        EXPECT_EQ(sdk->get<std::uint32_t>(FG_CAMERASIMULATOR_FRAME_GAP), m.hasFrameGap ? 24u : 0u);
        EXPECT_EQ(design("Size_ImageWidth"), m.hasLineGap ? 1024u : 1000u);
        EXPECT_EQ(design("Size_ImageHeight"), m.hasFrameGap ? 1024u : 1000u);
        if (m.mode != kLineRateMode) { // there the line rate bounds it
            EXPECT_EQ(sdk->nodeMax(FG_CAMERASIMULATOR_LINE_GAP), m.hasLineGap ? 64536u : 0u);
        }
        EXPECT_EQ(sdk->nodeMax(FG_CAMERASIMULATOR_FRAME_GAP), m.frameGapMax);
        ksim_journalClear();
        for (std::int32_t unknown : {3, -1}) {
            EXPECT_EQ(sdk->set(FG_CAMERASIMULATOR_SELECT_MODE, unknown), kValueNotAllowed);
        }
        EXPECT_TRUE(writtenNames().empty());
        EXPECT_EQ(sdk->get<std::int32_t>(FG_CAMERASIMULATOR_SELECT_MODE), m.mode);
    }
}

// Each value a mode takes at its bounds, from the mode's start state (1000 x 1000; in
// pixel-frequency mode gaps of 24, at 100 MHz; else 1250 clocks a line): the lowest and the
// highest are taken and read back, one past either end is refused with nothing written and the
// value kept, and the description node shows the highest. An unsigned value one below 0 wraps to
// 4294967295. The rates read back what the design's whole clocks give.
TEST_P(RgbCameraSimulator, ValuesAtTheirBoundsInEachSelectMode) {
    constexpr double kRateStep = 1e-9; // relative
    struct Bound {
        std::int32_t mode;
        std::int32_t id;
        double lowest, highest;
        double highestReads; // what the highest reads back
        bool nodeShowsHighest;
    };
    const double fastestLine = kMaxPixelRate / 1001.0;           // 1000 pixels and a clock of blanking
    const double fastestFrame = kMaxPixelRate / (1001.0 * 1000); // 1000 such lines
    const Bound bounds[] = {
        // Pixel frequency: both gaps; up to 65536 pixels a line and lines a frame, gaps included.
        {kPixelFrequencyMode, FG_CAMERASIMULATOR_WIDTH, 1, 65512, 65512, true},
        {kPixelFrequencyMode, FG_CAMERASIMULATOR_LINE_GAP, 0, 64536, 64536, true},
        {kPixelFrequencyMode, FG_CAMERASIMULATOR_HEIGHT, 1, 65512, 65512, true},
        {kPixelFrequencyMode, FG_CAMERASIMULATOR_FRAME_GAP, 0, 64536, 64536, true},
        // Line rate: the width leaves a clock of blanking in the line period, the line gap too
        // (and reads 0, as the mode has none); only a frame gap of 0.
        {kLineRateMode, FG_CAMERASIMULATOR_LINERATE, 0.1, fastestLine, fastestLine, true},
        {kLineRateMode, FG_CAMERASIMULATOR_WIDTH, 1, 1249, 1249, true},
        {kLineRateMode, FG_CAMERASIMULATOR_LINE_GAP, 0, 249, 0, true},
        {kLineRateMode, FG_CAMERASIMULATOR_HEIGHT, 1, 65536, 65536, true},
        {kLineRateMode, FG_CAMERASIMULATOR_FRAME_GAP, 0, 0, 0, true},
        // Frame rate: no gaps; width and height bounded by the frame period at the rate.
        {kFrameRateMode, FG_CAMERASIMULATOR_FRAMERATE, 0.1, fastestFrame, fastestFrame, true},
        {kFrameRateMode, FG_CAMERASIMULATOR_WIDTH, 1, 1248, 1248, true},
        {kFrameRateMode, FG_CAMERASIMULATOR_HEIGHT, 1, 1248, 1248, true},
        {kFrameRateMode, FG_CAMERASIMULATOR_LINE_GAP, 0, 0, 0, true},
        {kFrameRateMode, FG_CAMERASIMULATOR_FRAME_GAP, 0, 0, 0, true},
    };
    for (const Bound& b : bounds) {
        SCOPED_TRACE("mode " + std::to_string(b.mode) + ", id " + std::to_string(b.id));
        const bool rate = isRate(b.id);
        const double below =
            rate ? std::nextafter(b.lowest, 0.0) : double(static_cast<std::uint32_t>(b.lowest - 1));
        const double above = rate ? std::nextafter(b.highest, 2 * b.highest) : b.highest + 1;
        startIn(b.mode);
        if (b.nodeShowsHighest) {
            EXPECT_EQ(nodeMax(b.id), b.highest);
        }
        const double before = get(b.id);
        for (double refused : {below, above}) {
            EXPECT_EQ(set(b.id, refused), kValueNotAllowed) << refused;
        }
        EXPECT_TRUE(writtenNames().empty());
        EXPECT_EQ(get(b.id), before);

        EXPECT_EQ(set(b.id, b.lowest), 0);
        const double lowestReads =
            b.id == FG_CAMERASIMULATOR_LINE_GAP && b.mode != kPixelFrequencyMode ? 0 : b.lowest;
        EXPECT_NEAR(get(b.id), lowestReads, lowestReads * kRateStep);
        startIn(b.mode);
        EXPECT_EQ(set(b.id, b.highest), 0);
        EXPECT_FALSE(writtenNames().empty());
        EXPECT_NEAR(get(b.id), b.highestReads, b.highestReads * kRateStep);
    }
}

// The maxima follow every change of the geometry and of the rate that bounds it.
TEST_P(RgbCameraSimulator, MaximaFollowTheGeometryAndTheRate) {
    struct Limit {
        std::int32_t id;
        double max;
    };
    struct Step {
        std::int32_t mode;
        std::int32_t id;
        double value;
        std::vector<Limit> limits;
    };
    const Step steps[] = {
        {kPixelFrequencyMode,
         FG_CAMERASIMULATOR_WIDTH,
         2000,
         {{FG_CAMERASIMULATOR_LINE_GAP, 63536},
          {FG_CAMERASIMULATOR_LINERATE, kMaxPixelRate / 2001},
          {FG_CAMERASIMULATOR_FRAMERATE, kMaxPixelRate / (2001.0 * 1000)}}},
        {kPixelFrequencyMode, FG_CAMERASIMULATOR_LINE_GAP, 100, {{FG_CAMERASIMULATOR_WIDTH, 65436}}},
        {kPixelFrequencyMode,
         FG_CAMERASIMULATOR_HEIGHT,
         500,
         {{FG_CAMERASIMULATOR_FRAME_GAP, 65036},
          {FG_CAMERASIMULATOR_FRAMERATE, kMaxPixelRate / (1001.0 * 500)}}},
        {kPixelFrequencyMode, FG_CAMERASIMULATOR_FRAME_GAP, 36, {{FG_CAMERASIMULATOR_HEIGHT, 65500}}},
        // 2500 clocks a line.
        {kLineRateMode,
         FG_CAMERASIMULATOR_LINERATE,
         50000,
         {{FG_CAMERASIMULATOR_WIDTH, 2499}, {FG_CAMERASIMULATOR_LINE_GAP, 1499}}},
        {kLineRateMode,
         FG_CAMERASIMULATOR_WIDTH,
         1249,
         {{FG_CAMERASIMULATOR_LINERATE, kMaxPixelRate / 1250}, {FG_CAMERASIMULATOR_LINE_GAP, 0}}},
        // 2500 clocks a line of the 1000 lines.
        {kFrameRateMode,
         FG_CAMERASIMULATOR_FRAMERATE,
         50,
         {{FG_CAMERASIMULATOR_WIDTH, 2498}, {FG_CAMERASIMULATOR_HEIGHT, 2497}}},
        {kFrameRateMode,
         FG_CAMERASIMULATOR_HEIGHT,
         500,
         {{FG_CAMERASIMULATOR_FRAMERATE, kMaxPixelRate / (1001.0 * 500)}, {FG_CAMERASIMULATOR_WIDTH, 2498}}},
        {kFrameRateMode,
         FG_CAMERASIMULATOR_WIDTH,
         500,
         {{FG_CAMERASIMULATOR_FRAMERATE, kMaxPixelRate / (501.0 * 1000)}, {FG_CAMERASIMULATOR_HEIGHT, 2495}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("mode " + std::to_string(s.mode) + ", id " + std::to_string(s.id));
        startIn(s.mode);
        ASSERT_EQ(set(s.id, s.value), 0);
        for (const Limit& l : s.limits) {
            EXPECT_EQ(nodeMax(l.id), l.max) << l.id;
        }
    }
}

// The design runs ActivePixel clocks of every 2000 with a repeat divisor of 2000 / ActivePixel:
// below half an active clock nothing runs, and above 2000 active clocks the divisor would be 0,
// which the design cannot count; both are refused without a write.
TEST_P(RgbCameraSimulator, PixelFrequencyReachesTheDesignAsActiveClocksAndDivisor) {
    startIn(kPixelFrequencyMode);
    struct Case {
        double megahertz;
        std::int32_t result;
        std::uint32_t active, divisor;
    };
    const Case cases[] = {
        {100.0, 0, 1600, 1},
        {1.0, 0, 16, 125},
        {0.03125, 0, 1, 2000},
        {0.0312, kValueNotAllowed, 0, 0},
        {std::nextafter(0.03125, 0.0), kValueNotAllowed, 0, 0},
        {std::nextafter(125.03125, 0.0), 0, 2000, 1},
        {125.03125, kValueNotAllowed, 0, 0},
        {4000.0, kValueNotAllowed, 0, 0},
        {-1.0, kValueNotAllowed, 0, 0},
        {std::numeric_limits<double>::quiet_NaN(), kValueNotAllowed, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.megahertz);
        const double before = sdk->get<double>(FG_CAMERASIMULATOR_PIXEL_FREQUENCY);
        ksim_journalClear();
        EXPECT_EQ(sdk->set(FG_CAMERASIMULATOR_PIXEL_FREQUENCY, c.megahertz), c.result);
        if (c.result != 0) {
            EXPECT_TRUE(writtenNames().empty());
            EXPECT_EQ(sdk->get<double>(FG_CAMERASIMULATOR_PIXEL_FREQUENCY), before);
            continue;
        }
        EXPECT_EQ(design("PixelFrequency_ActivePixel_Number"), c.active);
        EXPECT_EQ(design("PixelFrequency_RepeatPat_Divisor"), c.divisor);
        EXPECT_EQ(design("PixelFrequency_SequenceLength_ImageWidth"), 2000u);
        EXPECT_DOUBLE_EQ(sdk->get<double>(FG_CAMERASIMULATOR_PIXEL_FREQUENCY), c.active * 0.0625);
        EXPECT_EQ(sdk->get<std::uint32_t>(FG_CAMERASIMULATOR_ACTIVE), c.active);
        EXPECT_EQ(sdk->get<std::uint32_t>(FG_CAMERASIMULATOR_PASSIVE), 2000 - c.active);
    }
}

// Outside pixel-frequency mode the active and passive parts leave the caller's value as it was,
// and a saved file holds 0 for them; the gaps are saved as each applet keeps them.
TEST_P(RgbCameraSimulator, SavedFileHoldsWhatEachModeRuns) {
    ScopedWorkFolder folder("rgb-simulator-" + GetParam());
    struct Case {
        std::int32_t mode;
        std::uint32_t lineGap; // set in the mode
        std::string savedLineGap, savedFrameGap, savedActive;
    };
    const Case cases[] = {
        {kPixelFrequencyMode, 24, "24", "24", "1600"},
        {kLineRateMode, 100, facts.savesAppliedLineGap ? "100" : "0", "0", "0"},
        {kFrameRateMode, 0, "0", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        startIn(c.mode);
        ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_LINE_GAP, c.lineGap), 0);
        const std::vector<std::string> lines = save();
        EXPECT_EQ(savedValue(lines, "FG_CAMERASIMULATOR_LINE_GAP"), c.savedLineGap);
        EXPECT_EQ(savedValue(lines, "FG_CAMERASIMULATOR_FRAME_GAP"), c.savedFrameGap);
        EXPECT_EQ(savedValue(lines, "FG_CAMERASIMULATOR_ACTIVE"), c.savedActive);
        EXPECT_EQ(savedValue(lines, "FG_CAMERASIMULATOR_PASSIVE"),
                  c.mode == kPixelFrequencyMode ? "400" : "0");
        if (c.mode != kPixelFrequencyMode) {
            for (std::int32_t id : {FG_CAMERASIMULATOR_ACTIVE, FG_CAMERASIMULATOR_PASSIVE}) {
                std::uint32_t untouched = 77;
                EXPECT_EQ(sdk->getRecord(id, &untouched, kTypeUInt32), 0);
                EXPECT_EQ(untouched, 77u) << id;
            }
        }
    }
}

} // namespace

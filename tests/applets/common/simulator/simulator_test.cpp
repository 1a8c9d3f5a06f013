// The camera simulator (applets/common/simulator) through the exports of every applet whose
// simulator makes 4 pixels per 8 ns clock, just under 500 million pixels a second, and starts in
// frame-rate mode (Kestrel, Merlin), on the simulated board: geometry rounded to whole clocks, the
// three ways of giving its speed at their boundaries, the select mode with the access it gives the
// speed parameters, the frame gap, and the simple pattern and trigger settings with what reaches
// the design. (The applets of 3 and of 1 pixel per clock have their own suites of the same
// capability: camera_simulator_test.cpp and rgb/rgb_simulator_test.cpp.)
#include "CapabilityTest.h"

#include "kalt_sim/simctl.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kalt_test;
using kalt::host::AppletInstance;

constexpr std::uint64_t kDevice = 0x51A0;

using namespace kalt::sdk;

constexpr std::int32_t kPixelFrequencyMode = 0;
constexpr std::int32_t kLineRateMode = 1;
constexpr std::int32_t kFrameRateMode = 2;

// The simulator's largest pixel rate, the largest double below 500 million per second.
const double kMaxPixelRate = std::nextafter(500000000.0, 0.0);

const std::string kPrefix = "Device1_Process0_CameraSimulator_";

// The simulator's design parameters, without the common prefix.
std::uint32_t design(const std::string& name) {
    std::uint32_t value = 0;
    EXPECT_EQ(ksim_getValue(nullptr, (kPrefix + name).c_str(), &value, KSIM_UINT32), 0) << name;
    return value;
}

// The simulator writes of the journal, "name=value", without the common prefix.
std::vector<std::string> simulatorWrites() {
    std::vector<std::string> writes;
    for (std::int32_t i = 0; i < ksim_journalCount(); ++i) {
        KsimWrite entry{};
        if (ksim_journalEntry(i, &entry) != 0) {
            continue;
        }
        std::string name = entry.name;
        if (name.rfind(kPrefix, 0) != 0 || entry.size != 4) {
            continue;
        }
        std::uint32_t value = 0;
        std::memcpy(&value, entry.data, 4);
        writes.push_back(name.substr(kPrefix.size()) + "=" + std::to_string(value));
    }
    return writes;
}

// An instance with the defaults applied: 1024 x 1024 pixels without gaps at 10 frames per second
// in frame-rate mode.
class FourPixelSimulator : public CapabilityTest<kAppletsWithFourPixelSimulator> {
protected:
    void SetUp() override {
        CapabilityTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        reopen();
    }
    void reopen() {
        instance.reset();
        ksim_reset();
        start(kDevice);
    }

    std::int32_t setInt(std::int32_t id, std::uint32_t value) {
        return exports().Fg_setParameterWithType(instance->slot(), id, &value, 0, 2);
    }
    std::int32_t setDouble(std::int32_t id, double value) {
        return exports().Fg_setParameterWithType(instance->slot(), id, &value, 0, 5);
    }
    std::uint32_t getInt(std::int32_t id) {
        std::uint32_t value = 0;
        EXPECT_EQ(exports().Fg_getParameterWithType(instance->slot(), id, &value, 0, 2), 0) << id;
        return value;
    }
    double getDouble(std::int32_t id) {
        double value = 0.0;
        EXPECT_EQ(exports().Fg_getParameterWithType(instance->slot(), id, &value, 0, 5), 0) << id;
        return value;
    }
    const ParameterInfoNode& node(std::int32_t id) {
        const ParameterInfoNode* found = instance->nodeOf(id);
        EXPECT_NE(found, nullptr) << id;
        static const ParameterInfoNode none{};
        return found != nullptr ? *found : none;
    }
    // Switches the speed mode and starts the journal afresh.
    void selectMode(std::int32_t mode) {
        ASSERT_EQ(setInt(FG_CAMERASIMULATOR_SELECT_MODE, static_cast<std::uint32_t>(mode)), 0);
        ksim_journalClear();
    }
};
KALT_TEST_OVER_APPLETS(FourPixelSimulator, kAppletsWithFourPixelSimulator);

TEST_P(FourPixelSimulator, DefaultsRunTheSimulatorAtTenFramesPerSecondInFrameRateMode) {
    // One line period of 12207 clocks per line of 1024: 1 / (10 x 8 ns) / 1024, rounded.
    EXPECT_EQ(design("PixelFrequency_SequenceLength_ImageWidth"), 12207u);
    EXPECT_EQ(design("PixelFrequency_ActivePixel_Number"), 1u);
    EXPECT_EQ(design("Size_ImageWidth"), 256u);
    EXPECT_EQ(design("LineGap_Number"), 256u);
    EXPECT_EQ(design("Size_ImageHeight"), 1024u);
    EXPECT_EQ(design("FrameGap_Number"), 1024u);
    EXPECT_EQ(design("ControlPixelClock_Mode"), 1u);
    EXPECT_EQ(getInt(FG_CAMERASIMULATOR_SELECT_MODE), 2u);
    EXPECT_DOUBLE_EQ(getDouble(FG_CAMERASIMULATOR_LINERATE), 488281.25);
    EXPECT_NEAR(getDouble(FG_CAMERASIMULATOR_FRAMERATE), 10.0, 0.001);
    EXPECT_EQ(getDouble(FG_CAMERASIMULATOR_PIXEL_FREQUENCY), 499.99999999999994);
}

// Widths reach the design in units of 4 pixels: the line period (width and gap) and the start of
// the gap. The line period holds at most 65536 pixels.
TEST_P(FourPixelSimulator, WidthIsRoundedUpToWholeClocksInEveryMode) {
    struct Case {
        std::int32_t mode;
        std::uint32_t lineGap; // set first (pixel-frequency mode only)
        std::uint32_t width;
        std::int32_t rc;
        std::uint32_t period, gapStart, answered;
    };
    const Case cases[] = {
        {kPixelFrequencyMode, 0, 1, 0, 1, 1, 4},
        {kPixelFrequencyMode, 0, 65533, 0, 16384, 16384, 65536},
        {kPixelFrequencyMode, 4, 65533, kValueNotAllowed, 0, 0, 1024},
        {kPixelFrequencyMode, 5, 1023, 0, 258, 256, 1024},
        {kPixelFrequencyMode, 0, 0, kValueNotAllowed, 0, 0, 1024},
        {kLineRateMode, 0, 2, 0, 1, 1, 4},
        {kFrameRateMode, 0, 6, 0, 2, 2, 8},
        // At 10 frames per second of 1024 lines the line period is 12207 clocks, 48828 pixels:
        // less 4 pixels of blanking, 48823 is the widest line.
        {kFrameRateMode, 0, 48823, 0, 12206, 12206, 48824},
        {kFrameRateMode, 0, 48824, kValueNotAllowed, 0, 0, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", width " + std::to_string(c.width));
        reopen();
        selectMode(c.mode);
        if (c.lineGap != 0) {
            ASSERT_EQ(setInt(FG_CAMERASIMULATOR_LINE_GAP, c.lineGap), 0);
            ksim_journalClear();
        }
        EXPECT_EQ(setInt(FG_CAMERASIMULATOR_WIDTH, c.width), c.rc);
        if (c.rc == 0) {
            EXPECT_EQ(simulatorWrites(),
                      (std::vector<std::string>{"Size_ImageWidth=" + std::to_string(c.period),
                                                "LineGap_Number=" + std::to_string(c.gapStart)}));
            // The fastest line rate follows the width the design has.
            EXPECT_DOUBLE_EQ(node(FG_CAMERASIMULATOR_LINERATE).value.doubleLimits.max,
                             kMaxPixelRate / (c.answered + 4));
        } else {
            EXPECT_TRUE(simulatorWrites().empty());
        }
        EXPECT_EQ(getInt(FG_CAMERASIMULATOR_WIDTH), c.answered);
    }
}

// a = 4 x MHz active clocks of every 2000; the repeat divisor 2000 / a must stay above 0.
TEST_P(FourPixelSimulator, PixelFrequencyBoundaries) {
    selectMode(kPixelFrequencyMode);
    struct Case {
        double mhz;
        std::int32_t rc;
        std::uint32_t active, repeat;
    };
    const Case cases[] = {
        {0.1, kValueNotAllowed, 0, 0},
        {0.125, 0, 1, 2000},
        {40.0, 0, 160, 12},
        {250.0, 0, 1000, 2},
        {500.0, 0, 2000, 1},
        {500.125, kValueNotAllowed, 0, 0}, // the divisor would be 0
        {4000.0, kValueNotAllowed, 0, 0},
        {4000.5, kValueNotAllowed, 0, 0},
        {-1.0, kValueNotAllowed, 0, 0},
        {std::numeric_limits<double>::quiet_NaN(), kValueNotAllowed, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mhz);
        ksim_journalClear();
        EXPECT_EQ(setDouble(FG_CAMERASIMULATOR_PIXEL_FREQUENCY, c.mhz), c.rc);
        if (c.rc == 0) {
            EXPECT_EQ(simulatorWrites(), (std::vector<std::string>{
                                             "PixelFrequency_ActivePixel_Number=" + std::to_string(c.active),
                                             "PixelFrequency_RepeatPat_Divisor=" + std::to_string(c.repeat),
                                             "PixelFrequency_SequenceLength_ImageWidth=2000"}));
            EXPECT_DOUBLE_EQ(getDouble(FG_CAMERASIMULATOR_PIXEL_FREQUENCY), c.active / 4.0);
        } else {
            EXPECT_TRUE(simulatorWrites().empty());
        }
    }
}

// The active and passive parts of the 2000-clock sequence exist only in pixel-frequency mode; in
// the other modes the caller's value stays, and the pixel frequency reads as the maximum.
TEST_P(FourPixelSimulator, ActivePassiveAndPixelFrequencyFollowTheMode) {
    selectMode(kPixelFrequencyMode);
    ASSERT_EQ(setDouble(FG_CAMERASIMULATOR_PIXEL_FREQUENCY, 250.0), 0);
    EXPECT_EQ(getInt(FG_CAMERASIMULATOR_ACTIVE), 1000u);
    EXPECT_EQ(getInt(FG_CAMERASIMULATOR_PASSIVE), 1000u);
    EXPECT_DOUBLE_EQ(getDouble(FG_CAMERASIMULATOR_PIXEL_FREQUENCY), 250.0);
    for (std::int32_t mode : {kLineRateMode, kFrameRateMode}) {
        selectMode(mode);
        for (std::int32_t id : {FG_CAMERASIMULATOR_ACTIVE, FG_CAMERASIMULATOR_PASSIVE}) {
            std::uint32_t untouched = 77;
            EXPECT_EQ(exports().Fg_getParameterWithType(instance->slot(), id, &untouched, 0, 2), 0);
            EXPECT_EQ(untouched, 77u) << mode;
        }
        EXPECT_EQ(getDouble(FG_CAMERASIMULATOR_PIXEL_FREQUENCY), 499.99999999999994) << mode;
    }
}

// One line per SequenceLength clocks; the fastest line rate is the full pixel rate over the width
// and 4 pixels of blanking.
TEST_P(FourPixelSimulator, LineRateBoundaries) {
    selectMode(kLineRateMode);
    const double fastest = kMaxPixelRate / 1028.0;
    struct Case {
        double hz;
        std::int32_t rc;
        std::uint32_t clocks;
    };
    const Case cases[] = {
        {0.09, kValueNotAllowed, 0},
        {0.1, 0, 1250000000},
        {1000.0, 0, 125000},
        {fastest, 0, 257},
        {std::nextafter(fastest, 1e9), kValueNotAllowed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        ksim_journalClear();
        EXPECT_EQ(setDouble(FG_CAMERASIMULATOR_LINERATE, c.hz), c.rc);
        if (c.rc == 0) {
            EXPECT_EQ(
                simulatorWrites(),
                (std::vector<std::string>{
                    "PixelFrequency_SequenceLength_ImageWidth=" + std::to_string(c.clocks),
                    "PixelFrequency_ActivePixel_Number=1", "Size_ImageWidth=256", "LineGap_Number=256"}));
            EXPECT_DOUBLE_EQ(getDouble(FG_CAMERASIMULATOR_LINERATE), 1.0 / (c.clocks * 8e-9));
        } else {
            EXPECT_TRUE(simulatorWrites().empty());
        }
    }
}

// Frame-rate mode has no gaps: the line gap accepts only 0, and the height is bounded by the frame
// rate in force; a new height re-applies the frame rate over its lines.
TEST_P(FourPixelSimulator, FrameRateModeBoundsGapAndHeight) {
    EXPECT_EQ(node(FG_CAMERASIMULATOR_LINE_GAP).value.uint32Limits.max, 0u);
    EXPECT_EQ(setInt(FG_CAMERASIMULATOR_LINE_GAP, 4), kValueNotAllowed);
    EXPECT_EQ(setInt(FG_CAMERASIMULATOR_LINE_GAP, 0), 0);
    EXPECT_EQ(setInt(FG_CAMERASIMULATOR_FRAME_GAP, 1), kValueNotAllowed);
    EXPECT_EQ(setDouble(FG_CAMERASIMULATOR_FRAMERATE, 0.09), kValueNotAllowed);

    const std::uint32_t tallest = node(FG_CAMERASIMULATOR_HEIGHT).value.uint32Limits.max;
    EXPECT_EQ(tallest, 48638u); // 10.00003 frames per second with lines of 1028 pixels
    EXPECT_EQ(setInt(FG_CAMERASIMULATOR_HEIGHT, tallest + 1), kValueNotAllowed);

    ksim_journalClear();
    ASSERT_EQ(setInt(FG_CAMERASIMULATOR_HEIGHT, 2048), 0);
    EXPECT_EQ(simulatorWrites(), (std::vector<std::string>{"Size_ImageHeight=2048", "FrameGap_Number=2048",
                                                           "PixelFrequency_SequenceLength_ImageWidth=6104",
                                                           "PixelFrequency_ActivePixel_Number=1",
                                                           "Size_ImageWidth=256", "LineGap_Number=256",
                                                           "Size_ImageHeight=2048", "FrameGap_Number=2048"}));
    EXPECT_NEAR(getDouble(FG_CAMERASIMULATOR_FRAMERATE), 10.0, 0.001);
    EXPECT_DOUBLE_EQ(node(FG_CAMERASIMULATOR_FRAMERATE).value.doubleLimits.max,
                     kMaxPixelRate / (1028.0 * 2048.0));
}

// Each mode opens its own speed parameter and gaps for writing; the others read only.
TEST_P(FourPixelSimulator, SelectModeSetsAccessClockModeAndLimits) {
    constexpr std::int32_t rw = 7, ro = 1;
    struct Case {
        std::int32_t mode;
        std::int32_t pixelFrequency, lineRate, frameRate, lineGap, frameGap;
        std::uint32_t clockMode, lineGapMax, frameGapMax;
    };
    const Case cases[] = {
        {kPixelFrequencyMode, rw, ro, ro, rw, rw, 0, 65536 - 1024, 65536 - 1024},
        {kLineRateMode, ro, rw, ro, ro, rw, 1, 0 /* not checked */, 0},
        {kFrameRateMode, ro, ro, rw, ro, ro, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        selectMode(c.mode);
        EXPECT_EQ(node(FG_CAMERASIMULATOR_PIXEL_FREQUENCY).access, c.pixelFrequency);
        EXPECT_EQ(node(FG_CAMERASIMULATOR_LINERATE).access, c.lineRate);
        EXPECT_EQ(node(FG_CAMERASIMULATOR_FRAMERATE).access, c.frameRate);
        EXPECT_EQ(node(FG_CAMERASIMULATOR_LINE_GAP).access, c.lineGap);
        EXPECT_EQ(node(FG_CAMERASIMULATOR_FRAME_GAP).access, c.frameGap);
        EXPECT_EQ(design("ControlPixelClock_Mode"), c.clockMode);
        EXPECT_EQ(node(FG_CAMERASIMULATOR_FRAME_GAP).value.uint32Limits.max, c.frameGapMax);
        if (c.mode != kLineRateMode) {
            EXPECT_EQ(node(FG_CAMERASIMULATOR_LINE_GAP).value.uint32Limits.max, c.lineGapMax);
        }
    }
    EXPECT_EQ(setInt(FG_CAMERASIMULATOR_SELECT_MODE, 3), kValueNotAllowed);
    EXPECT_EQ(getInt(FG_CAMERASIMULATOR_SELECT_MODE), 2u);
}

// Only pixel-frequency mode has a frame gap; the frame period holds at most 65536 lines.
TEST_P(FourPixelSimulator, FrameGapIsBoundedByTheFramePeriod) {
    selectMode(kLineRateMode);
    EXPECT_EQ(setInt(FG_CAMERASIMULATOR_FRAME_GAP, 1), kValueNotAllowed);
    EXPECT_EQ(setInt(FG_CAMERASIMULATOR_FRAME_GAP, 0), 0);

    selectMode(kPixelFrequencyMode);
    EXPECT_EQ(setInt(FG_CAMERASIMULATOR_FRAME_GAP, 64513), kValueNotAllowed);
    ksim_journalClear();
    EXPECT_EQ(setInt(FG_CAMERASIMULATOR_FRAME_GAP, 64512), 0);
    EXPECT_EQ(simulatorWrites(),
              (std::vector<std::string>{"Size_ImageHeight=65536", "FrameGap_Number=1024"}));
    EXPECT_EQ(getInt(FG_CAMERASIMULATOR_FRAME_GAP), 64512u);
    // The height can no longer grow: the gap takes the rest of the period.
    EXPECT_EQ(node(FG_CAMERASIMULATOR_HEIGHT).value.uint32Limits.max, 1024u);
    EXPECT_EQ(setInt(FG_CAMERASIMULATOR_HEIGHT, 1025), kValueNotAllowed);
}

TEST_P(FourPixelSimulator, PatternRollTriggerAndSourceReachTheDesign) {
    struct Case {
        std::int32_t id;
        std::uint32_t value;
        std::int32_t rc;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {FG_CAMERASIMULATOR_PATTERN, 1, 0, {"EnableX_Enable_Value=1", "Y_Divisor=1"}},
        {FG_CAMERASIMULATOR_PATTERN, 2, 0, {"EnableX_Enable_Value=0", "Y_Divisor=256"}},
        {FG_CAMERASIMULATOR_PATTERN, 3, 0, {"EnableX_Enable_Value=1", "Y_Divisor=256"}},
        {FG_CAMERASIMULATOR_PATTERN, 0, kValueNotAllowed, {}},
        {FG_CAMERASIMULATOR_PATTERN_OFFSET, 255, 0, {"Offset_Value=255"}},
        {FG_CAMERASIMULATOR_PATTERN_OFFSET, 256, kValueNotAllowed, {}},
        {FG_CAMERASIMULATOR_ROLL, 1, 0, {"Frame_Divisor=256"}},
        {FG_CAMERASIMULATOR_ROLL, 0, 0, {"Frame_Divisor=1"}},
        {FG_CAMERASIMULATOR_ROLL, 2, kValueNotAllowed, {}},
        {FG_CAMERASIMULATOR_TRIGGER_MODE,
         0,
         0,
         {"TriggerValve_FreeRun_Select=1", "TriggerValve_TriggerValve_Mode=2"}},
        {FG_CAMERASIMULATOR_TRIGGER_MODE,
         8,
         0,
         {"TriggerValve_FreeRun_Select=0", "TriggerValve_TriggerValve_Mode=1"}},
        {FG_CAMERASIMULATOR_TRIGGER_MODE,
         9,
         0,
         {"TriggerValve_FreeRun_Select=0", "TriggerValve_TriggerValve_Mode=2"}},
        {FG_CAMERASIMULATOR_TRIGGER_MODE, 1, kValueNotAllowed, {}},
        {FG_CAMERASIMULATOR_ENABLE, 1, 0, {"Enable_SelectSource=1"}},
        {FG_CAMERASIMULATOR_ENABLE, 2, kValueNotAllowed, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " = " + std::to_string(c.value));
        const std::uint32_t before = getInt(c.id);
        ksim_journalClear();
        EXPECT_EQ(setInt(c.id, c.value), c.rc);
        EXPECT_EQ(simulatorWrites(), c.writes);
        EXPECT_EQ(getInt(c.id), c.rc == 0 ? c.value : before);
    }
}

// A failed design write leaves the stored value as it was.
TEST_P(FourPixelSimulator, FailedWriteKeepsTheStoredValue) {
    ksim_failWrite((kPrefix + "Y_Divisor").c_str(), -7777, KSIM_ONCE);
    EXPECT_EQ(setInt(FG_CAMERASIMULATOR_PATTERN, 1), -7777);
    EXPECT_EQ(getInt(FG_CAMERASIMULATOR_PATTERN), 3u);
}

// A switch to frame-rate mode keeps the frame rate the previous mode produced, brought into the
// range the frame rate accepts: at the fastest line rate of a 2048-pixel line the frame rate the
// line period gives lies a rounding step above the fastest frame rate, at the slowest line rate far
// below the slowest frame rate, and 500 MHz over a line of 4 pixels twice above the fastest.
TEST_P(FourPixelSimulator, FrameRateCarriedIntoFrameRateModeStaysInItsRange) {
    constexpr double kFastest = -1.0; // the speed node's maximum
    struct Case {
        std::int32_t from;
        std::uint32_t width, height;
        double speed; // line rate in Hz or pixel frequency in MHz
        double carried;
    };
    const Case cases[] = {
        {kLineRateMode, 2048, 1024, kFastest, 237.95382553606237},
        {kLineRateMode, 1024, 1024, 0.1, 0.1 / 1024},
        {kPixelFrequencyMode, 4, 1, 500.0, 125000000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width) + ", speed " + std::to_string(c.speed));
        reopen();
        selectMode(c.from);
        ASSERT_EQ(setInt(FG_CAMERASIMULATOR_WIDTH, c.width), 0);
        ASSERT_EQ(setInt(FG_CAMERASIMULATOR_HEIGHT, c.height), 0);
        const std::int32_t speedId =
            c.from == kLineRateMode ? FG_CAMERASIMULATOR_LINERATE : FG_CAMERASIMULATOR_PIXEL_FREQUENCY;
        const double speed = c.speed == kFastest ? node(speedId).value.doubleLimits.max : c.speed;
        ASSERT_EQ(setDouble(speedId, speed), 0);
        const double carried = getDouble(FG_CAMERASIMULATOR_FRAMERATE);
        EXPECT_DOUBLE_EQ(carried, c.carried);

        ASSERT_EQ(setInt(FG_CAMERASIMULATOR_SELECT_MODE, kFrameRateMode), 0);
        EXPECT_EQ(getInt(FG_CAMERASIMULATOR_SELECT_MODE), 2u);
        const double fastest = node(FG_CAMERASIMULATOR_FRAMERATE).value.doubleLimits.max;
        EXPECT_EQ(fastest, kMaxPixelRate / ((c.width + 4.0) * c.height));
        EXPECT_TRUE(carried < 0.1 || carried > fastest) << "the carried rate starts outside the range";
        const double frameRate = getDouble(FG_CAMERASIMULATOR_FRAMERATE);
        EXPECT_GE(frameRate, 0.1);
        EXPECT_LE(frameRate, fastest);
        EXPECT_NEAR(frameRate, std::clamp(carried, 0.1, fastest), carried * 1e-3);
        // What the frame rate reads is a frame rate the setter takes.
        EXPECT_EQ(setDouble(FG_CAMERASIMULATOR_FRAMERATE, frameRate), 0);
    }
}

} // namespace

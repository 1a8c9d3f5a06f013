// The camera simulator (applets/common/simulator) through the exports of every applet that builds
// it in: geometry in whole clocks of the applet's pixels, the three ways of giving its speed at
// their boundaries, the select mode with the access it gives the speed parameters, and the maxima
// the tree shows in each mode, with the values that follow from each applet's pixels a clock and
// highest pixel rate in one column per applet (CameraSimulatorModes). The cases about 3 pixels a
// clock and the start in line-rate mode run where those hold (ThreePixelSimulator), and the bound
// whose product must not wrap where the product is exact (ExactFrameRateSimulator). (More cases of
// 4 and of 1 pixel per clock: simulator_test.cpp and rgb/rgb_simulator_test.cpp.)
#include "CapabilityTest.h"

#include "kalt_sim/simctl.h"

#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace kalt_test;
using namespace kalt::sdk;

constexpr std::int32_t kPixelFrequencyMode = 0;
constexpr std::int32_t kLineRateMode = 1;
constexpr std::int32_t kFrameRateMode = 2;
constexpr double kPixelRate = 375e6;

const std::string kPrefix = "Device1_Process0_CameraSimulator_";

std::uint32_t simulator(const std::string& name) {
    return designValue(kPrefix + name);
}

// An instance with the defaults applied, on the applets of the list.
template <const std::vector<std::string>& Applets> class SimulatorTest : public CapabilityTest<Applets> {
protected:
    void SetUp() override {
        CapabilityTest<Applets>::SetUp();
        ASSERT_FALSE(this->HasFatalFailure());
        open(0);
    }
    void open(std::uint32_t flags) { this->start(kDevice, flags); }

    static constexpr std::uint64_t kDevice = 0x9107;
    void mode(std::int32_t value) { ASSERT_EQ(this->sdk->set(FG_CAMERASIMULATOR_SELECT_MODE, value), 0); }
    std::uint32_t width() { return this->sdk->template get<std::uint32_t>(FG_CAMERASIMULATOR_WIDTH); }
    std::uint32_t lineGap() { return this->sdk->template get<std::uint32_t>(FG_CAMERASIMULATOR_LINE_GAP); }
};

// The cases whose values follow from 3 pixels a clock and the start in line-rate mode.
using ThreePixelSimulator = SimulatorTest<kAppletsWithThreePixelSimulator>;
KALT_TEST_OVER_APPLETS(ThreePixelSimulator, kAppletsWithThreePixelSimulator);

// The cases that hold on every applet's simulator, with the values that follow from its pixels a
// clock and its highest pixel rate in one column per applet.
using CameraSimulatorModes = SimulatorTest<kAppletsWithCameraSimulator>;
KALT_TEST_OVER_APPLETS(CameraSimulatorModes, kAppletsWithCameraSimulator);

// The cases about the frame-rate bound's product of line and height taken exactly.
using ExactFrameRateSimulator = SimulatorTest<kAppletsWithExactFrameRateProduct>;
KALT_TEST_OVER_APPLETS(ExactFrameRateSimulator, kAppletsWithExactFrameRateProduct);

// The defaults: line-rate mode at 10240 Hz, 1024 pixels programmed as 1026. (The other applets
// start in other modes or round 1024 pixels to themselves; their defaults have their own cases.)
TEST_P(ThreePixelSimulator, TheDefaultsRunALineRate) {
    EXPECT_EQ(sdk->get<std::int32_t>(FG_CAMERASIMULATOR_SELECT_MODE), kLineRateMode);
    EXPECT_EQ(simulator("Size_ImageWidth"), 342u);
    EXPECT_EQ(simulator("LineGap_Number"), 342u);
    EXPECT_EQ(simulator("PixelFrequency_SequenceLength_ImageWidth"), 12207u);
    EXPECT_EQ(simulator("PixelFrequency_ActivePixel_Number"), 1u);
    EXPECT_EQ(simulator("ControlPixelClock_Mode"), 1u);
    EXPECT_EQ(width(), 1026u);
    EXPECT_EQ(lineGap(), 0u);
    EXPECT_DOUBLE_EQ(sdk->get<double>(FG_CAMERASIMULATOR_LINERATE), 1.0 / (12207 * 8e-9));
    EXPECT_NEAR(sdk->get<double>(FG_CAMERASIMULATOR_LINERATE), 10240.026, 1e-3);
    EXPECT_DOUBLE_EQ(sdk->get<double>(FG_CAMERASIMULATOR_FRAMERATE), 1.0 / (12207 * 8e-9) / 1024);
    EXPECT_EQ(sdk->get<double>(FG_CAMERASIMULATOR_PIXEL_FREQUENCY), 375.0);
    EXPECT_EQ(sdk->nodeMaxDouble(FG_CAMERASIMULATOR_PIXEL_FREQUENCY), 375.0);
    // The width's own limits follow once it is set.
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_WIDTH, 1024u), 0);
    EXPECT_DOUBLE_EQ(sdk->nodeMaxDouble(FG_CAMERASIMULATOR_LINERATE), kPixelRate / 1029);
}

// Widths and gaps reach the design in whole clocks of the applet's pixels, and the getters answer
// what the design runs. Columns: Kestrel, Plover, Merlin, Avocet, Godwit (4, 3, 4, 1, 1 pixels a
// clock).
TEST_P(CameraSimulatorModes, WidthsAndGapsAreWholeClocks) {
    using Column = PerApplet<std::uint32_t, 5>;
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_WIDTH, 1u), 0);
    EXPECT_EQ(width(), of(Column{4, 3, 4, 1, 1}));
    EXPECT_EQ(simulator("Size_ImageWidth"), 1u);
    EXPECT_EQ(simulator("LineGap_Number"), 1u);
    EXPECT_EQ(sdk->set(FG_CAMERASIMULATOR_WIDTH, 0u), kValueNotAllowed);

    mode(kPixelFrequencyMode);
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_WIDTH, 1000u), 0);
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_LINE_GAP, 100u), 0);
    EXPECT_EQ(width(), of(Column{1000, 1002, 1000, 1000, 1000}));
    EXPECT_EQ(lineGap(), of(Column{100, 102, 100, 100, 100}));
    EXPECT_EQ(simulator("Size_ImageWidth"), of(Column{275, 368, 275, 1100, 1100}));
    EXPECT_EQ(simulator("LineGap_Number"), of(Column{250, 334, 250, 1000, 1000}));

    // The gap exists only in pixel-frequency mode: the line-rate mode runs without it, and a width
    // set there keeps it at 0; back in pixel-frequency mode the stored gap returns.
    mode(kLineRateMode);
    EXPECT_EQ(lineGap(), 0u);
    EXPECT_EQ(simulator("Size_ImageWidth"), of(Column{250, 334, 250, 1000, 1000}));
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_WIDTH, 2000u), 0);
    EXPECT_EQ(simulator("Size_ImageWidth"), of(Column{500, 667, 500, 2000, 2000}));
    EXPECT_EQ(simulator("LineGap_Number"), of(Column{500, 667, 500, 2000, 2000}));
    mode(kPixelFrequencyMode);
    EXPECT_EQ(lineGap(), of(Column{100, 102, 100, 100, 100}));
    EXPECT_EQ(simulator("Size_ImageWidth"), of(Column{525, 701, 525, 2100, 2100}));
}

// A line holds at most 65536 pixels with its gap, after rounding. (At 4 pixels and at 1 pixel a
// clock 65536 is whole clocks and is taken, so the case is about rounding up by 3.)
TEST_P(ThreePixelSimulator, ALineHoldsAtMost65536Pixels) {
    mode(kPixelFrequencyMode);
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_WIDTH, 65535u), 0);
    EXPECT_EQ(simulator("Size_ImageWidth"), 21845u);
    // Within the bound, but 65538 pixels once rounded.
    ksim_journalClear();
    EXPECT_EQ(sdk->set(FG_CAMERASIMULATOR_WIDTH, 65536u), kValueNotAllowed);
    EXPECT_EQ(width(), 65535u);
    EXPECT_TRUE(writtenNames().empty());
    EXPECT_EQ(sdk->nodeMax(FG_CAMERASIMULATOR_LINE_GAP), 1u);
    EXPECT_EQ(sdk->set(FG_CAMERASIMULATOR_LINE_GAP, 1u), kValueNotAllowed);
    EXPECT_EQ(sdk->set(FG_CAMERASIMULATOR_LINE_GAP, 2u), kValueNotAllowed);
    EXPECT_EQ(lineGap(), 0u);
}

TEST_P(CameraSimulatorModes, FrameRateModeHasNoLineGap) {
    mode(kFrameRateMode);
    EXPECT_EQ(sdk->nodeMax(FG_CAMERASIMULATOR_LINE_GAP), 0u);
    EXPECT_EQ(sdk->set(FG_CAMERASIMULATOR_LINE_GAP, 1u), kValueNotAllowed);
    EXPECT_EQ(sdk->set(FG_CAMERASIMULATOR_LINE_GAP, 0u), 0);
}

// ActivePixel clocks of every 2000 carry the applet's pixels a clock each: the lowest frequency is
// half an active clock, the highest the full sequence, as above it the repeat divisor would be 0.
// Columns: Kestrel, Plover, Merlin, Avocet, Godwit (4, 3, 4, 1, 1 pixels a clock).
TEST_P(CameraSimulatorModes, ThePixelFrequencyCountsActiveClocks) {
    using Column = PerApplet<double, 5>;
    mode(kPixelFrequencyMode);
    struct Case {
        Column megahertz;
        std::int32_t expected;
        PerApplet<std::uint32_t, 5> active, divisor;
        Column readBack;
    };
    const Case cases[] = {
        {{0.0, 0.0, 0.0, 0.0, 0.0}, kValueNotAllowed, {}, {}, {}},
        // Below half an active clock.
        {{0.1, 0.09, 0.1, 0.0312, 0.0312}, kValueNotAllowed, {}, {}, {}},
        {{0.125, 0.09375, 0.125, 0.03125, 0.03125},
         0,
         {1, 1, 1, 1, 1},
         {2000, 2000, 2000, 2000, 2000},
         {0.25, 0.1875, 0.25, 0.0625, 0.0625}},
        {{40.0, 40.0, 40.0, 40.0, 40.0},
         0,
         {160, 213, 160, 640, 640},
         {12, 9, 12, 3, 3},
         {40.0, 39.9375, 40.0, 40.0, 40.0}},
        {{500.0, 375.0, 500.0, 125.0, 125.0},
         0,
         {2000, 2000, 2000, 2000, 2000},
         {1, 1, 1, 1, 1},
         {500.0, 375.0, 500.0, 125.0, 125.0}},
        // More active clocks than the sequence has: the repeat divisor would be 0.
        {{500.125, 375.2, 500.125, 125.03125, 125.03125}, kValueNotAllowed, {}, {}, {}},
        {{4000.0, 4000.0, 4000.0, 4000.0, 4000.0}, kValueNotAllowed, {}, {}, {}},
        {{-1.0, -1.0, -1.0, -1.0, -1.0}, kValueNotAllowed, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(of(c.megahertz));
        ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_PIXEL_FREQUENCY, 40.0), 0);
        ksim_journalClear();
        EXPECT_EQ(sdk->set(FG_CAMERASIMULATOR_PIXEL_FREQUENCY, of(c.megahertz)), c.expected);
        if (c.expected != 0) {
            EXPECT_TRUE(writtenNames().empty());
            continue;
        }
        EXPECT_EQ(simulator("PixelFrequency_ActivePixel_Number"), of(c.active));
        EXPECT_EQ(simulator("PixelFrequency_RepeatPat_Divisor"), of(c.divisor));
        EXPECT_EQ(simulator("PixelFrequency_SequenceLength_ImageWidth"), 2000u);
        EXPECT_DOUBLE_EQ(sdk->get<double>(FG_CAMERASIMULATOR_PIXEL_FREQUENCY), of(c.readBack));
        EXPECT_EQ(sdk->get<std::uint32_t>(FG_CAMERASIMULATOR_ACTIVE), of(c.active));
        EXPECT_EQ(sdk->get<std::uint32_t>(FG_CAMERASIMULATOR_PASSIVE), 2000 - of(c.active));
    }
    // Other modes report the simulator's ceiling, its highest pixel rate.
    mode(kLineRateMode);
    EXPECT_EQ(
        sdk->get<double>(FG_CAMERASIMULATOR_PIXEL_FREQUENCY),
        of(Column{499.99999999999994, 375.0, 499.99999999999994, 124.99999999999999, 124.99999999999999}));
}

// The fastest line rate is the highest pixel rate over the width and one clock of blanking.
// Columns: Kestrel, Plover, Merlin, Avocet, Godwit (4, 3, 4, 1, 1 pixels a clock).
TEST_P(CameraSimulatorModes, TheLineRateIsBoundByTheWidth) {
    const PerApplet<double, 5> pixelRate{499999999.99999994, kPixelRate, 499999999.99999994,
                                         124999999.99999999, 124999999.99999999};
    const PerApplet<double, 5> defaultLine{1028, 1029, 1028, 1025, 1025}; // 1024 pixels and a clock
    mode(kLineRateMode); // where the applet starts in another mode
    EXPECT_EQ(sdk->set(FG_CAMERASIMULATOR_LINERATE, 0.09), kValueNotAllowed);
    EXPECT_EQ(sdk->set(FG_CAMERASIMULATOR_LINERATE, of(pixelRate) / of(defaultLine) * 1.000001),
              kValueNotAllowed);
    // A rate the 1024-pixel line allows: one clock a pixel does not allow 300 kHz.
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_LINERATE,
                       of(PerApplet<double, 5>{300000.0, 300000.0, 300000.0, 100000.0, 100000.0})),
              0);
    EXPECT_EQ(simulator("PixelFrequency_SequenceLength_ImageWidth"),
              of(PerApplet<std::uint32_t, 5>{417, 417, 417, 1250, 1250}));

    // A wider line makes the stored rate too fast: switching back to line-rate mode runs the
    // fastest rate the line allows.
    mode(kPixelFrequencyMode);
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_WIDTH, 3000u), 0);
    mode(kLineRateMode);
    const std::uint32_t clocks = of(PerApplet<std::uint32_t, 5>{751, 1001, 751, 3001, 3001});
    EXPECT_EQ(simulator("PixelFrequency_SequenceLength_ImageWidth"), clocks);
    EXPECT_DOUBLE_EQ(sdk->get<double>(FG_CAMERASIMULATOR_LINERATE), 1.0 / (clocks * 8e-9));
    EXPECT_DOUBLE_EQ(sdk->nodeMaxDouble(FG_CAMERASIMULATOR_LINERATE),
                     of(pixelRate) / of(PerApplet<double, 5>{3004, 3003, 3004, 3001, 3001}));
}

// Until the simulator's line is first written, its width is the unrounded start value. (1024 pixels
// are whole clocks at 4 and at 1 pixel a clock, so only rounding by 3 tells the two apart.)
TEST_P(ThreePixelSimulator, TheStartWidthIsNotRounded) {
    open(1);                                                       // without the defaults
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_LINERATE, 365000.0), 0); // below 375e6 / (1024 + 3)
    EXPECT_EQ(width(), 1026u);
    EXPECT_EQ(sdk->set(FG_CAMERASIMULATOR_LINERATE, 365000.0), kValueNotAllowed); // above 375e6 / 1029
}

// Columns: Kestrel, Plover, Merlin, Avocet, Godwit (4, 3, 4, 1, 1 pixels a clock).
TEST_P(CameraSimulatorModes, TheFrameRateSpreadsTheLinesOverTheFrame) {
    mode(kFrameRateMode);
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_FRAMERATE, 10.0), 0);
    EXPECT_EQ(simulator("PixelFrequency_SequenceLength_ImageWidth"), 12207u);
    EXPECT_EQ(simulator("PixelFrequency_ActivePixel_Number"), 1u);
    EXPECT_DOUBLE_EQ(sdk->get<double>(FG_CAMERASIMULATOR_FRAMERATE), 1.0 / (12207.0 * 1024 * 8e-9));
    // As fast as the 1024 pixels (1026 at 3 a clock) and a clock of blanking per line allow.
    const double fastest = of(PerApplet<double, 5>{499999999.99999994, kPixelRate, 499999999.99999994,
                                                   124999999.99999999, 124999999.99999999}) /
                           (of(PerApplet<double, 5>{1028.0, 1029.0, 1028.0, 1025.0, 1025.0}) * 1024);
    EXPECT_EQ(sdk->set(FG_CAMERASIMULATOR_FRAMERATE, fastest * 1.000001), kValueNotAllowed);
    EXPECT_EQ(sdk->set(FG_CAMERASIMULATOR_FRAMERATE, fastest), 0);
    EXPECT_EQ(sdk->set(FG_CAMERASIMULATOR_FRAMERATE, 0.09), kValueNotAllowed);
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_FRAMERATE, 10.0), 0);

    // A new height spreads the same frame rate over its lines.
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_HEIGHT, 512u), 0);
    EXPECT_EQ(simulator("PixelFrequency_SequenceLength_ImageWidth"), 24414u);
    EXPECT_EQ(simulator("Size_ImageHeight"), 512u);
}

// The frame-rate bound takes the product of line and height exactly: 65538 x 65536 pixels do
// not wrap round to a fast rate. Such a frame is too large for the slowest frame rate, so
// frame-rate mode cannot take it. (The 4-pixel designs take the product as their 32-bit counters
// do, so it wraps there: those applets are not in this suite's list.)
// Columns: Plover, Avocet, Godwit (3, 1, 1 pixels a clock).
TEST_P(ExactFrameRateSimulator, TheFrameRateBoundDoesNotWrap) {
    mode(kLineRateMode); // where the applet starts in frame-rate mode
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_LINERATE, 1000.0), 0);
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_WIDTH, 65535u), 0);
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_HEIGHT, 65536u), 0);
    EXPECT_EQ(simulator("Size_ImageHeight"), 65536u);
    EXPECT_DOUBLE_EQ(sdk->nodeMaxDouble(FG_CAMERASIMULATOR_FRAMERATE),
                     of(PerApplet<double, 3>{kPixelRate, 124999999.99999999, 124999999.99999999}) /
                         (of(PerApplet<double, 3>{65538.0, 65536.0, 65536.0}) * 65536.0));
    EXPECT_EQ(sdk->set(FG_CAMERASIMULATOR_SELECT_MODE, kFrameRateMode), kValueNotAllowed);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_CAMERASIMULATOR_SELECT_MODE), kLineRateMode);
}

// Each mode makes its own speed parameter writable, and the gaps it has.
TEST_P(CameraSimulatorModes, TheSelectModeChoosesWhatCanBeSet) {
    struct Case {
        std::int32_t mode;
        std::int32_t pixelFrequency, lineRate, frameRate, lineGap, frameGap;
        std::uint32_t controlPixelClock;
    };
    for (const Case& c : {Case{0, 7, 1, 1, 7, 7, 0}, Case{1, 1, 7, 1, 1, 7, 1}, Case{2, 1, 1, 7, 1, 1, 1}}) {
        SCOPED_TRACE(c.mode);
        mode(c.mode);
        EXPECT_EQ(sdk->get<std::int32_t>(FG_CAMERASIMULATOR_SELECT_MODE), c.mode);
        EXPECT_EQ(sdk->nodeAccess(FG_CAMERASIMULATOR_PIXEL_FREQUENCY), c.pixelFrequency);
        EXPECT_EQ(sdk->nodeAccess(FG_CAMERASIMULATOR_LINERATE), c.lineRate);
        EXPECT_EQ(sdk->nodeAccess(FG_CAMERASIMULATOR_FRAMERATE), c.frameRate);
        EXPECT_EQ(sdk->nodeAccess(FG_CAMERASIMULATOR_LINE_GAP), c.lineGap);
        EXPECT_EQ(sdk->nodeAccess(FG_CAMERASIMULATOR_FRAME_GAP), c.frameGap);
        EXPECT_EQ(simulator("ControlPixelClock_Mode"), c.controlPixelClock);
    }
    EXPECT_EQ(sdk->set(FG_CAMERASIMULATOR_SELECT_MODE, 3), kValueNotAllowed);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_CAMERASIMULATOR_SELECT_MODE), kFrameRateMode);
}

// The maximum the tree shows is what the setter takes, and one more is refused.
TEST_P(CameraSimulatorModes, TheShownMaximaAreWhatTheSettersTake) {
    struct Case {
        const char* name;
        std::int32_t mode;
        std::int32_t id;
    };
    const Case cases[] = {
        {"width at the line rate", kLineRateMode, FG_CAMERASIMULATOR_WIDTH},
        {"height at the line rate", kLineRateMode, FG_CAMERASIMULATOR_HEIGHT},
        {"width at the frame rate", kFrameRateMode, FG_CAMERASIMULATOR_WIDTH},
        {"height at the frame rate", kFrameRateMode, FG_CAMERASIMULATOR_HEIGHT},
        {"height at the pixel frequency", kPixelFrequencyMode, FG_CAMERASIMULATOR_HEIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(0);
        mode(c.mode);
        const std::uint32_t max = sdk->nodeMax(c.id);
        EXPECT_EQ(sdk->set(c.id, max + 1), kValueNotAllowed);
        EXPECT_EQ(sdk->set(c.id, max), 0);
    }
    // The widest line the defaults' rate allows. At 3 pixels a clock, a line period of 12207 clocks
    // holds 36621 pixels, one clock of blanking included. Columns: Kestrel, Plover, Merlin, Avocet,
    // Godwit.
    open(0);
    EXPECT_EQ(sdk->nodeMax(FG_CAMERASIMULATOR_WIDTH),
              of(PerApplet<std::uint32_t, 5>{48823, 36618, 48823, 12205, 12205}));
}

// Switching to frame-rate mode keeps the frame rate the previous mode produced. Columns: Kestrel,
// Plover, Merlin, Avocet, Godwit; the one-pixel designs take a pixel frequency below their 125 MHz,
// and Plover one whose line of 342 clocks is whole clocks at frame rate (half the sequence active).
TEST_P(CameraSimulatorModes, FrameRateCarriesOverFromPixelFrequency) {
    mode(kPixelFrequencyMode);
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_PIXEL_FREQUENCY,
                       of(PerApplet<double, 5>{250.0, 187.5, 250.0, 100.0, 100.0})),
              0);
    const double produced = of(PerApplet<double, 5>{250e6, 187.5e6, 250e6, 100e6, 100e6}) /
                            (of(PerApplet<double, 5>{1024.0, 1026.0, 1024.0, 1024.0, 1024.0}) * 1024.0);
    EXPECT_DOUBLE_EQ(sdk->get<double>(FG_CAMERASIMULATOR_FRAMERATE), produced);
    mode(kFrameRateMode);
    EXPECT_EQ(simulator("PixelFrequency_SequenceLength_ImageWidth"),
              of(PerApplet<std::uint32_t, 5>{512, 684, 512, 1280, 1280}));
    EXPECT_DOUBLE_EQ(sdk->get<double>(FG_CAMERASIMULATOR_FRAMERATE), produced);
}

// Without the defaults the simulator starts as the design does: 1024 x 1024 without gaps, at its
// highest pixel rate. Columns: Kestrel, Plover, Merlin, Avocet, Godwit (4, 3, 4, 1, 1 pixels a clock).
TEST_P(CameraSimulatorModes, StartsAtTheDesignsGeometryAndHighestRate) {
    const double highest = of(PerApplet<double, 5>{499999999.99999994, kPixelRate, 499999999.99999994,
                                                   124999999.99999999, 124999999.99999999});
    open(kSkipDefaults);
    EXPECT_EQ(width(), 1024u); // unrounded until the line is first written
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_CAMERASIMULATOR_FRAME_GAP), 0u);
    EXPECT_EQ(sdk->nodeMaxDouble(FG_CAMERASIMULATOR_PIXEL_FREQUENCY), highest / 1e6);
    // Outside pixel-frequency mode the frequency reads as that highest rate.
    ASSERT_NE(sdk->get<std::int32_t>(FG_CAMERASIMULATOR_SELECT_MODE), kPixelFrequencyMode);
    EXPECT_EQ(sdk->get<double>(FG_CAMERASIMULATOR_PIXEL_FREQUENCY), highest / 1e6);
    // The line-rate bound of a 1024-pixel line (1026 at 3 a clock) and a clock of blanking.
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_WIDTH, 1024u), 0);
    EXPECT_EQ(sdk->nodeMaxDouble(FG_CAMERASIMULATOR_LINERATE),
              highest / of(PerApplet<double, 5>{1028.0, 1029.0, 1028.0, 1025.0, 1025.0}));
    const std::uint32_t clocks = of(PerApplet<std::uint32_t, 5>{256, 342, 256, 1024, 1024});
    EXPECT_EQ(simulator("Size_ImageWidth"), clocks);
    EXPECT_EQ(simulator("LineGap_Number"), clocks);
}

} // namespace

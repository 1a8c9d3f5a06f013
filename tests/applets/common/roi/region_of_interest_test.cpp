// The region of interest of the area-scan applets (applets/common/roi) through the exports of
// every applet that builds it in, on the simulated board: the window's bounds and steps against
// the line, the sensor and the frame buffer from each vantage point, the maxima the description
// shows after every change, the frame buffer's window, and what a refused design write leaves.
// The applets part ways in the smallest width and whether widths and x offsets go in steps of 4
// (kRegionOfInterest), and in their frame buffer's capacity, which bounds the sensor from the
// bottom; a row of a table gives each applet's value where they differ.
#include "CapabilityTest.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace kalt::sdk;
using namespace kalt_test;

constexpr std::uint64_t kDevice = 0x1A6F;
constexpr std::int32_t kNotMultipleOfFour = -7080;
constexpr std::int32_t kInjected = -77; // a design write refused by the simulated runtime
const std::string kBuffer = "Device1_Process0_Buffer_0_";
const std::string kSorter = kBuffer + "TapGeometrySorter_";

// Kestrel, Merlin, Godwit.
template <class T> using PerAreaApplet = PerApplet<T, 3>;
template <class T> constexpr PerAreaApplet<T> all(T value) {
    return {value, value, value};
}
// Kestrel and Merlin take widths and x offsets from 8 in steps of 4; Godwit from 4 in steps of 1.
constexpr PerAreaApplet<std::int32_t> kOnlyGodwit = {kValueNotAllowed, kValueNotAllowed, 0};
constexpr PerAreaApplet<std::int32_t> kGodwitOrNotFour = {kNotMultipleOfFour, kNotMultipleOfFour, 0};

// With the defaults applied; the journal starts empty.
class RegionOfInterest : public CapabilityTest<kAppletsWithRegionOfInterest> {
protected:
    void SetUp() override {
        CapabilityTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        start(kDevice);
    }

    // One setting after another from the state the ones before left.
    struct Step {
        std::int32_t id;
        std::uint32_t value;
        PerAreaApplet<std::int32_t> expected;
    };
    void run(std::initializer_list<Step> steps) {
        for (const Step& s : steps) {
            EXPECT_EQ(sdk->set(s.id, s.value), of(s.expected)) << s.id << " " << s.value;
        }
    }
};
KALT_TEST_OVER_APPLETS(RegionOfInterest, kAppletsWithRegionOfInterest);

// Each case from a fresh instance with its sensor and vantage point: a refused value changes
// nothing and writes nothing.
TEST_P(RegionOfInterest, WindowSettersRefuseWhatDoesNotFit) {
    struct Case {
        const char* name;
        std::int32_t vantagePoint;
        std::uint32_t sensorWidth, sensorHeight;
        std::int32_t id;
        PerAreaApplet<std::uint32_t> value;
        PerAreaApplet<std::int32_t> expected;
    };
    const Case cases[] = {
        {"width not a multiple of 4", 0, 1024, 1024, FG_WIDTH, all(1022u), kGodwitOrNotFour},
        {"width 4", 0, 1024, 1024, FG_WIDTH, all(4u), kOnlyGodwit},
        {"width 3", 0, 1024, 1024, FG_WIDTH, all(3u), all(kValueNotAllowed)},
        {"width 8", 0, 1024, 1024, FG_WIDTH, all(8u), all(0)},
        {"left edge 16384", 0, 1024, 1024, FG_XOFFSET, all(15360u), all(0)},
        {"left edge 16388", 0, 1024, 1024, FG_XOFFSET, all(15364u), all(kValueNotAllowed)},
        {"x offset not a multiple of 4", 0, 1024, 1024, FG_XOFFSET, all(2u), kGodwitOrNotFour},
        {"top edge 65535", 0, 1024, 1024, FG_YOFFSET, all(64511u), all(0)},
        {"top edge 65536", 0, 1024, 1024, FG_YOFFSET, all(64512u), all(kValueNotAllowed)},
        {"top height 65535", 0, 1024, 1024, FG_HEIGHT, all(65535u), all(0)},
        {"top left ignores the sensor", 0, 512, 512, FG_WIDTH, all(2048u), all(0)},
        {"right fits the sensor", 1, 2048, 1024, FG_XOFFSET, all(1024u), all(0)},
        {"right beyond the sensor", 1, 2048, 1024, FG_XOFFSET, all(1028u), all(kValueNotAllowed)},
        {"right width beyond the sensor", 1, 2048, 1024, FG_WIDTH, all(2052u), all(kValueNotAllowed)},
        {"bottom fits the sensor", 2, 1024, 2048, FG_YOFFSET, all(1024u), all(0)},
        {"bottom beyond the sensor", 2, 1024, 2048, FG_YOFFSET, all(1025u), all(kValueNotAllowed)},
        {"bottom height beyond the sensor", 3, 1024, 2048, FG_HEIGHT, all(2049u), all(kValueNotAllowed)},
        {"sensor width 7", 0, 1024, 1024, FG_SENSORWIDTH, all(7u), kOnlyGodwit},
        {"sensor width 3", 0, 1024, 1024, FG_SENSORWIDTH, all(3u), all(kValueNotAllowed)},
        {"sensor height 0", 0, 1024, 1024, FG_SENSORHEIGHT, all(0u), all(kValueNotAllowed)},
        {"right sensor narrower than the window", 1, 2048, 1024, FG_SENSORWIDTH, all(1020u),
         all(kValueNotAllowed)},
        // From the bottom the frame buffer's capacity bounds the sensor; Merlin's buffer holds more
        // than the longest line and the most lines.
        {"bottom sensor width at capacity", 2, 1024, 1024, FG_SENSORWIDTH, {15432, 16384, 7286}, all(0)},
        {"bottom sensor width above capacity",
         2,
         1024,
         1024,
         FG_SENSORWIDTH,
         {15436, 16388, 7287},
         all(kValueNotAllowed)},
        {"bottom sensor height at capacity", 3, 1024, 1024, FG_SENSORHEIGHT, {15434, 65535, 7286}, all(0)},
        {"bottom sensor height above capacity",
         3,
         1024,
         1024,
         FG_SENSORHEIGHT,
         {15435, 65536, 7287},
         all(kValueNotAllowed)},
        {"top sensor width 16384", 0, 1024, 1024, FG_SENSORWIDTH, all(16384u), all(0)},
        {"top sensor width 16388", 0, 1024, 1024, FG_SENSORWIDTH, all(16388u), all(kValueNotAllowed)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(kDevice);
        ASSERT_EQ(sdk->set(FG_SENSORWIDTH, c.sensorWidth), 0);
        ASSERT_EQ(sdk->set(FG_SENSORHEIGHT, c.sensorHeight), 0);
        ASSERT_EQ(sdk->set(FG_VANTAGEPOINT, c.vantagePoint), 0);
        const std::uint32_t before = sdk->get<std::uint32_t>(c.id);
        ksim_journalClear();
        const std::int32_t expected = of(c.expected);
        EXPECT_EQ(sdk->set(c.id, of(c.value)), expected);
        EXPECT_EQ(sdk->get<std::uint32_t>(c.id), expected == 0 ? of(c.value) : before);
        if (expected != 0) {
            EXPECT_EQ(ksim_journalCount(), 0);
        }
    }
}

// The window's steps one after another; the window reaches the buffer's XLength.
TEST_P(RegionOfInterest, WindowTakesWidthsFromItsSmallestInItsSteps) {
    run({
        {FG_WIDTH, 3, all(kValueNotAllowed)},
        {FG_WIDTH, 4, kOnlyGodwit},
        {FG_WIDTH, 6, kOnlyGodwit},
        {FG_SENSORWIDTH, 3, all(kValueNotAllowed)},
        {FG_SENSORWIDTH, 4, kOnlyGodwit},
        {FG_WIDTH, 1000, all(0)},
        {FG_XOFFSET, 15384, all(0)}, // the right edge reaches 16384 from the left
        {FG_XOFFSET, 15385, all(kValueNotAllowed)},
        {FG_XOFFSET, 0, all(0)},
    });
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_WIDTH), 1000u);
    EXPECT_EQ(designValue(kBuffer + "DRAM_A_0_XLength"), 1000u);
}

TEST_P(RegionOfInterest, WindowStaysOnTheSensorAsTheVantagePointSees) {
    // Top-left: 16384 pixels at x offset 0 whatever the sensor width; the width from its smallest
    // in its steps (tested after the range).
    run({
        {FG_WIDTH, 16384, all(0)},
        {FG_WIDTH, 1024, all(0)},
        {FG_WIDTH, 6, kOnlyGodwit},
        {FG_WIDTH, 4, kOnlyGodwit},
        {FG_WIDTH, 1026, kGodwitOrNotFour},
        {FG_XOFFSET, 2, kGodwitOrNotFour},
    });
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_WIDTH), of(PerAreaApplet<std::uint32_t>{1024, 1024, 1026}));
    // Back to the start window.
    run({{FG_WIDTH, 1024, all(0)}, {FG_XOFFSET, 0, all(0)}});

    // Top-right with a 2048-pixel sensor: x offset + width up to 2048.
    ASSERT_EQ(sdk->set(FG_SENSORWIDTH, 2048u), 0);
    ASSERT_EQ(sdk->set(FG_VANTAGEPOINT, 1), 0);
    run({
        {FG_XOFFSET, 1024, all(0)},
        {FG_XOFFSET, 1028, all(kValueNotAllowed)},
        {FG_WIDTH, 1028, all(kValueNotAllowed)},
    });

    // Top-left to bottom-left while y offset + height passes the sensor height: refused, kept.
    ASSERT_EQ(sdk->set(FG_VANTAGEPOINT, 0), 0);
    ASSERT_EQ(sdk->set(FG_YOFFSET, 100u), 0);
    EXPECT_EQ(sdk->set(FG_VANTAGEPOINT, 2), kValueNotAllowed);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_VANTAGEPOINT), 0);
    EXPECT_EQ(sdk->set(FG_VANTAGEPOINT, 4), kValueNotAllowed);
}

TEST_P(RegionOfInterest, VantagePointMustKeepTheWindowOnTheSensor) {
    ASSERT_EQ(sdk->set(FG_SENSORWIDTH, 1000u), 0);
    EXPECT_EQ(sdk->set(FG_VANTAGEPOINT, 1), kValueNotAllowed); // window 1024 wide
    EXPECT_EQ(sdk->set(FG_VANTAGEPOINT, 4), kValueNotAllowed);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_VANTAGEPOINT), 0);
    EXPECT_EQ(designValue(kSorter + "TranslateVantagePoint_Value"), 0u);
    EXPECT_EQ(sdk->set(FG_VANTAGEPOINT, 2), 0); // the sensor height still fits
}

// The limits in the parameter description follow every change; from the bottom the frame buffer
// bounds the sensor by the bits per pixel of the camera format.
TEST_P(RegionOfInterest, WindowAndSensorMaximaFollowEachChange) {
    constexpr std::int32_t kNone = -1; // the applet has no such value
    struct Step {
        const char* name;
        std::int32_t id;
        PerAreaApplet<std::int32_t> value;
        std::uint32_t width, xOffset, height, yOffset;
        PerAreaApplet<std::uint32_t> sensorWidth, sensorHeight;
    };
    const Step steps[] = {
        {"start", 0, all(0), 16384 - 0, 16384 - 1024, 65535, 65535 - 1024, all(16384u), all(65535u)},
        {"x offset 1024", FG_XOFFSET, all(1024), 15360, 15360, 65535, 64511, all(16384u), all(65535u)},
        {"sensor 2048 wide", FG_SENSORWIDTH, all(2048), 15360, 15360, 65535, 64511, all(16384u), all(65535u)},
        {"x offset 16", FG_XOFFSET, all(16), 16368, 15360, 65535, 64511, all(16384u), all(65535u)},
        {"top right", FG_VANTAGEPOINT, all(1), 2032, 1024, 65535, 64511, all(16384u), all(65535u)},
        {"bottom right: the buffer bounds the sensor",
         FG_VANTAGEPOINT,
         all(3),
         2032,
         1024,
         1024,
         0,
         {15432, 16384, 7286},
         {7947, 65535, 4370}},
        // Godwit's input takes only its one 24-bit format.
        {"12-bit camera",
         FG_CAMERA_LINK_CAMTYPE,
         {12, 12, kNone},
         2032,
         1024,
         1024,
         0,
         {10288, 16384, 7286},
         {5298, 65535, 4370}},
        {"height 1000",
         FG_HEIGHT,
         all(1000),
         2032,
         1024,
         1024,
         24,
         {10288, 16384, 7286},
         {5298, 65535, 4370}},
        {"bottom left",
         FG_VANTAGEPOINT,
         all(2),
         16368,
         15360,
         1024,
         24,
         {10288, 16384, 7286},
         {5298, 65535, 4370}},
        {"top left", FG_VANTAGEPOINT, all(0), 16368, 15360, 65535, 64535, all(16384u), all(65535u)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.id != 0 && of(s.value) != kNone) {
            ASSERT_EQ(sdk->set(s.id, of(s.value)), 0);
        }
        EXPECT_EQ(sdk->nodeMax(FG_WIDTH), s.width);
        EXPECT_EQ(sdk->nodeMax(FG_XOFFSET), s.xOffset);
        EXPECT_EQ(sdk->nodeMax(FG_HEIGHT), s.height);
        EXPECT_EQ(sdk->nodeMax(FG_YOFFSET), s.yOffset);
        EXPECT_EQ(sdk->nodeMax(FG_SENSORWIDTH), of(s.sensorWidth));
        EXPECT_EQ(sdk->nodeMax(FG_SENSORHEIGHT), of(s.sensorHeight));
    }
}

// The sorter keeps the buffer window inside the frame the camera delivers; the setter's own write
// then stores the window as asked, until the next sorter run.
TEST_P(RegionOfInterest, BufferWindowIsClampedToTheDeliveredFrame) {
    ASSERT_EQ(sdk->set(FG_TAPGEOMETRY, 0x1100210u), 0);
    ASSERT_EQ(sdk->set(FG_SENSORHEIGHT, 1000u), 0);
    ksim_journalClear();
    ASSERT_EQ(sdk->set(FG_HEIGHT, 1024u), 0);
    EXPECT_EQ(writtenValues(kBuffer + "DRAM_A_0_YLength"), (std::vector<std::uint32_t>{1000, 1024}));
    ksim_journalClear();
    ASSERT_EQ(sdk->set(FG_WIDTH, 512u), 0);
    EXPECT_EQ(writtenValues(kBuffer + "DRAM_A_0_YLength"), (std::vector<std::uint32_t>{1000}));
    // Buffer held while the window changes.
    EXPECT_EQ(writtenValues(kBuffer + "DRAM_A_0_OperationMode"), (std::vector<std::uint32_t>{1, 0}));
}

// From the bottom the line walk turns round and a window reaching below the frame is cut.
TEST_P(RegionOfInterest, BottomWindowIsCutAtTheFrame) {
    ASSERT_EQ(sdk->set(FG_HEIGHT, 20u), 0);
    ASSERT_EQ(sdk->set(FG_VANTAGEPOINT, 2), 0);
    ksim_journalClear();
    ASSERT_EQ(sdk->set(FG_YOFFSET, 1004u), 0);
    EXPECT_EQ(designValue(kBuffer + "DRAM_A_0_InputFrameHeight"), 1024u);
    EXPECT_EQ(designArray(kBuffer + "LineAddrGen_StartLine", 2), (std::vector<std::uint32_t>{1023, 0}));
    EXPECT_EQ(designArray<std::int32_t>(kBuffer + "LineAddrGen_StepLine", 2),
              (std::vector<std::int32_t>{-1, 1}));
    EXPECT_EQ(designValue(kBuffer + "DRAM_A_0_OperationMode"), 0u);
    EXPECT_EQ(sdk->set(FG_YOFFSET, 1005u), kValueNotAllowed);
}

// A design write refused in the second stage puts the stored value back and moves no limit.
TEST_P(RegionOfInterest, RefusedDesignWriteRestoresTheStoredValue) {
    struct Case {
        std::int32_t id;
        std::uint32_t value;
        PerAreaApplet<const char*> failing; // nullptr: the applet makes no such write
    };
    const Case cases[] = {
        {FG_WIDTH, 512, all("Device1_Process0_Buffer_0_DRAM_A_0_XLength")},
        {FG_XOFFSET, 64, all("Device1_Process0_Buffer_0_TapGeometrySorter_TapWidth")},
        // Kestrel's Bayer phase follows the window after the sorter.
        {FG_SENSORHEIGHT,
         2000,
         {"Device1_Process0_Bayer_Bayer_BayerInit", "Device1_Process0_Buffer_0_DRAM_A_0_InputFrameHeight",
          "Device1_Process0_Buffer_0_DRAM_A_0_InputFrameHeight"}},
        // Godwit's input is told no base mode.
        {FG_CAMERA_LINK_CAMTYPE,
         8,
         {"Device1_Process0_Camera_BaseMode", "Device1_Process0_Camera_BaseMode", nullptr}},
        {FG_IMG_SELECT_PERIOD, 8, all("Device1_Process0_ImageSelector_FG_IMG_SELECT_PERIOD_Divisor")},
    };
    for (const Case& c : cases) {
        const char* failing = of(c.failing);
        if (failing == nullptr) {
            continue;
        }
        SCOPED_TRACE(failing);
        const std::uint32_t before = sdk->get<std::uint32_t>(c.id);
        const std::uint32_t widthMax = sdk->nodeMax(FG_WIDTH);
        ksim_failWrite(failing, kInjected, KSIM_ONCE);
        EXPECT_EQ(sdk->set(c.id, c.value), kInjected);
        EXPECT_EQ(sdk->get<std::uint32_t>(c.id), before);
        EXPECT_EQ(sdk->nodeMax(FG_WIDTH), widthMax);
        ksim_failWrite(failing, 0, KSIM_ONCE);
    }
}

// Kept for the applets whose window takes any width and whose sorter leaves a tap's share of the
// line unrounded (Godwit): a single-zone geometry from the top left needs the window's right edge
// only, unrounded; the frame ends with the window.
class UnroundedRegionOfInterest : public RegionOfInterest {};
KALT_TEST_OVER_APPLETS(UnroundedRegionOfInterest, kAppletsWithUnroundedWindow);

TEST_P(UnroundedRegionOfInterest, SingleZoneTakesTheWindowUnrounded) {
    ASSERT_EQ(sdk->set(FG_WIDTH, 201u), 0);
    ASSERT_EQ(sdk->set(FG_XOFFSET, 101u), 0);
    ASSERT_EQ(sdk->set(FG_HEIGHT, 20u), 0);
    ASSERT_EQ(sdk->set(FG_YOFFSET, 10u), 0);
    EXPECT_EQ(designValue(kSorter + "SensorWidth"), 302u);
    EXPECT_EQ(designValue(kSorter + "TapWidth"), 302u);
    EXPECT_EQ(designValue(kBuffer + "DRAM_A_0_InputFrameHeight"), 30u);
    EXPECT_EQ(designValue(kBuffer + "DRAM_A_0_OperationMode"), 1u);
    EXPECT_EQ(designArray(kBuffer + "LineAddrGen_StartLine", 2), (std::vector<std::uint32_t>{0, 0}));
    EXPECT_EQ(designArray<std::int32_t>(kBuffer + "LineAddrGen_StepLine", 2),
              (std::vector<std::int32_t>{1, 1}));
}

} // namespace

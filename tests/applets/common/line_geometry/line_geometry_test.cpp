// The line geometry of the line-scan applets (applets/common/line_geometry) through the exports of
// every applet that builds it in, on the simulated board: the sensor and the region along the line
// with their refusals and maxima from either end, the image's lines, and the Camera Link format
// with what the design's input is told of it. The applets part ways in their line
// (kLineGeometry: Plover's sensors and regions from 4 pixels in steps of 4 on a line of 49140,
// Avocet's from 8 in steps of 1 on a line of 65536) and their formats (Avocet's input takes one
// RGB format and is told nothing); a row of a table gives each applet's value where they differ.
#include "CapabilityTest.h"
#include "ConfigurationFiles.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace kalt::sdk;
using namespace kalt_test;

constexpr std::uint64_t kDevice = 0xA70D;
constexpr std::int32_t kNotMultipleOfFour = -7080;
constexpr std::int32_t kTopLeft = 0;
constexpr std::int32_t kTopRight = 1;
constexpr std::uint32_t kMaxLines = 16777215;
const std::string kBuffer = "Device1_Process0_Buffer_0_DRAM_A_0_";
const std::string kBaseMode = "Device1_Process0_Camera_BaseMode";

// Plover, Avocet.
template <class T> using PerLineApplet = PerApplet<T, 2>;
template <class T> constexpr PerLineApplet<T> both(T value) {
    return {value, value};
}
// Plover takes region widths and x offsets in steps of 4 only.
constexpr PerLineApplet<std::int32_t> kAvocetOrNotFour = {kNotMultipleOfFour, 0};

// With the defaults applied (sensor 1024, top-left, region 1024 at 0); the journal starts empty.
class LineGeometry : public CapabilityTest<kAppletsWithLineGeometry> {
protected:
    void SetUp() override {
        CapabilityTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        start(kDevice);
    }
    // The longest line and the smallest sensor and region.
    std::uint32_t longestLine() const { return of<std::uint32_t>({49140, 65536}); }
    std::uint32_t smallest() const { return of<std::uint32_t>({4, 8}); }
    // The design's input is told the camera's base mode (Avocet's RGB input is told nothing).
    bool takesBaseMode() const { return is("Plover"); }
};
KALT_TEST_OVER_APPLETS(LineGeometry, kAppletsWithLineGeometry);

// From the defaults: each value on its own.
TEST_P(LineGeometry, RegionValuesAreRefusedOutsideTheLine) {
    struct Case {
        const char* name;
        std::int32_t id;
        PerLineApplet<std::uint32_t> value;
        PerLineApplet<std::int32_t> expected;
    };
    const Case cases[] = {
        {"sensor at its largest", FG_SENSORWIDTH, {49140, 65536}, both(0)},
        {"sensor beyond", FG_SENSORWIDTH, {49141, 65537}, both(kValueNotAllowed)},
        {"sensor below the smallest", FG_SENSORWIDTH, {3, 7}, both(kValueNotAllowed)},
        {"sensor of the smallest", FG_SENSORWIDTH, {4, 8}, both(0)},
        {"width 2", FG_WIDTH, both(2u), both(kValueNotAllowed)},
        {"width below the smallest", FG_WIDTH, {3, 7}, both(kValueNotAllowed)},
        {"width 1022", FG_WIDTH, both(1022u), kAvocetOrNotFour},
        {"width of the smallest", FG_WIDTH, {4, 8}, both(0)},
        {"width to the end of the line, beyond the sensor", FG_WIDTH, {49140, 65536}, both(0)},
        {"width beyond the line", FG_WIDTH, {49142, 65537}, both(kValueNotAllowed)},
        {"x offset 6", FG_XOFFSET, both(6u), kAvocetOrNotFour},
        {"x offset to the end of the line", FG_XOFFSET, {48116, 64512}, both(0)},
        {"x offset beyond", FG_XOFFSET, {48120, 64513}, both(kValueNotAllowed)},
        {"x offset beyond and not a multiple of 4", FG_XOFFSET, {48117, 64515}, both(kValueNotAllowed)},
        {"height 0", FG_HEIGHT, both(0u), both(kValueNotAllowed)},
        {"height at its largest", FG_HEIGHT, both(kMaxLines), both(0)},
        {"height beyond", FG_HEIGHT, both(kMaxLines + 1), both(kValueNotAllowed)},
        {"y offset at its largest", FG_YOFFSET, both(kMaxLines), both(0)},
        {"y offset beyond", FG_YOFFSET, both(kMaxLines + 1), both(kValueNotAllowed)},
        {"negative y offset", FG_YOFFSET, both(0xFFFFFFFFu), both(kValueNotAllowed)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(kDevice);
        const std::uint32_t before = sdk->get<std::uint32_t>(c.id);
        const std::int32_t expected = of(c.expected);
        EXPECT_EQ(sdk->set(c.id, of(c.value)), expected);
        EXPECT_EQ(sdk->get<std::uint32_t>(c.id), expected == 0 ? of(c.value) : before);
        if (expected != 0) {
            EXPECT_TRUE(writtenNames().empty());
        }
    }
}

// Bounds of the line one after another: a value taken reads back, a refused one writes nothing;
// each applet takes its one camera and output format and only the geometries its design sorts.
TEST_P(LineGeometry, LineValuesAtTheirBounds) {
    struct Step {
        std::int32_t id;
        PerLineApplet<std::uint32_t> value;
        PerLineApplet<std::int32_t> expected;
    };
    const Step steps[] = {
        {FG_WIDTH, {3, 7}, both(kValueNotAllowed)},
        {FG_WIDTH, {4, 8}, both(0)},
        {FG_WIDTH, both(10u), kAvocetOrNotFour},
        {FG_XOFFSET, both(3u), kAvocetOrNotFour},
        {FG_SENSORWIDTH, {3, 7}, both(kValueNotAllowed)},
        {FG_SENSORWIDTH, {49141, 65537}, both(kValueNotAllowed)},
        {FG_SENSORWIDTH, {49140, 65536}, both(0)},
        {FG_CAMERA_LINK_CAMTYPE, {500, 108}, both(kValueNotAllowed)},
        {FG_CAMERA_LINK_CAMTYPE, {108, 500}, both(0)},
        {FG_FORMAT, {2, 3}, both(kValueNotAllowed)},
        {FG_TAPGEOMETRY, {0x3200000, 0x3100000}, both(kValueNotAllowed)},
        {FG_VANTAGEPOINT, both(2u), both(kValueNotAllowed)},
        {FG_HEIGHT, both(0x1000000u), both(kValueNotAllowed)},
    };
    for (const Step& s : steps) {
        ksim_journalClear();
        const std::uint32_t value = of(s.value);
        EXPECT_EQ(sdk->set(s.id, value), of(s.expected)) << s.id << " " << value;
        if (of(s.expected) == 0) {
            EXPECT_EQ(sdk->get<std::uint32_t>(s.id), value) << s.id;
        } else {
            EXPECT_TRUE(writtenNames().empty()) << s.id;
        }
    }
    // The camera format reaches no design parameter but the base mode, where the input takes one.
    ksim_journalClear();
    ASSERT_EQ(sdk->set(FG_CAMERA_LINK_CAMTYPE, of<std::int32_t>({108, 500})), 0);
    EXPECT_EQ(writtenNames(),
              takesBaseMode() ? std::vector<std::string>{kBaseMode} : std::vector<std::string>{});
}

// Height and y offset do not bound each other, and neither is written to the buffer as an offset.
TEST_P(LineGeometry, HeightAndYOffsetReachTheirLargestTogether) {
    ASSERT_EQ(sdk->set(FG_HEIGHT, kMaxLines), 0);
    EXPECT_EQ(designValue(kBuffer + "YLength"), kMaxLines);
    ksim_journalClear();
    ASSERT_EQ(sdk->set(FG_YOFFSET, kMaxLines), 0);
    for (const std::string& name : writtenNames()) {
        EXPECT_NE(name, kBuffer + "YLength");
        EXPECT_NE(name, kBuffer + "YOffset");
    }
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_HEIGHT), kMaxLines);
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_YOFFSET), kMaxLines);
    EXPECT_EQ(sdk->nodeMax(FG_HEIGHT), kMaxLines);
    EXPECT_EQ(sdk->nodeMax(FG_YOFFSET), kMaxLines);
}

// Read from the left the region may reach the end of the longest line, read from the right the
// end of the sensor; the maxima of the tree follow, in the XML as well.
TEST_P(LineGeometry, TheVantagePointMovesTheEndOfTheLine) {
    ASSERT_EQ(sdk->set(FG_SENSORWIDTH, 2048u), 0);
    ASSERT_EQ(sdk->set(FG_XOFFSET, 1000u), 0);
    ASSERT_EQ(sdk->set(FG_VANTAGEPOINT, kTopRight), 0);
    EXPECT_EQ(sdk->nodeMax(FG_WIDTH), 1048u);
    EXPECT_EQ(sdk->nodeMax(FG_XOFFSET), 1024u);
    EXPECT_EQ(sdk->xmlLimit("FG_WIDTH", "Max"), "1048");
    EXPECT_EQ(sdk->nodeMax(FG_SENSORWIDTH), longestLine());
    EXPECT_EQ(sdk->nodeMax(FG_HEIGHT), kMaxLines);
    EXPECT_EQ(sdk->set(FG_WIDTH, 1052u), kValueNotAllowed);
    // The sensor cannot end before the region.
    EXPECT_EQ(sdk->set(FG_SENSORWIDTH, 2020u), kValueNotAllowed);
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_SENSORWIDTH), 2048u);

    ASSERT_EQ(sdk->set(FG_VANTAGEPOINT, kTopLeft), 0);
    EXPECT_EQ(sdk->nodeMax(FG_WIDTH), longestLine() - 1000);
    EXPECT_EQ(sdk->nodeMax(FG_XOFFSET), longestLine() - 1024);
    EXPECT_EQ(sdk->xmlLimit("FG_XOFFSET", "Max"), std::to_string(longestLine() - 1024));
    // From the left the sensor does not bound the region.
    ASSERT_EQ(sdk->set(FG_WIDTH, longestLine() - 1000), 0);
    ASSERT_EQ(sdk->set(FG_SENSORWIDTH, smallest()), 0);
    EXPECT_EQ(sdk->nodeMax(FG_XOFFSET), 1000u);
    // Back to the right the region no longer fits: refused, still top-left.
    ksim_journalClear();
    EXPECT_EQ(sdk->set(FG_VANTAGEPOINT, kTopRight), kValueNotAllowed);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_VANTAGEPOINT), kTopLeft);
    EXPECT_TRUE(writtenNames().empty());
    EXPECT_EQ(sdk->set(FG_VANTAGEPOINT, 2), kValueNotAllowed);
}

// Read from the left a region may reach the end of the longest line whatever the sensor; read from
// the right, only the sensor's end, which the maxima then show.
TEST_P(LineGeometry, RegionIsBoundedByTheSensorOnlyFromTheRight) {
    ASSERT_EQ(sdk->set(FG_WIDTH, longestLine()), 0);
    EXPECT_EQ(sdk->nodeMax(FG_WIDTH), longestLine());
    EXPECT_EQ(sdk->nodeMax(FG_XOFFSET), 0u);
    EXPECT_EQ(sdk->set(FG_VANTAGEPOINT, 1), kValueNotAllowed);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_VANTAGEPOINT), 0);
    ASSERT_EQ(sdk->set(FG_WIDTH, 1000u), 0);
    ASSERT_EQ(sdk->set(FG_VANTAGEPOINT, 1), 0);
    EXPECT_EQ(sdk->nodeMax(FG_WIDTH), 1024u);
    EXPECT_EQ(sdk->nodeMax(FG_XOFFSET), 24u);
    EXPECT_EQ(sdk->set(FG_WIDTH, 1025u), kValueNotAllowed);
    EXPECT_EQ(sdk->set(FG_XOFFSET, 25u), kValueNotAllowed);
    ASSERT_EQ(sdk->set(FG_XOFFSET, 24u), 0);
    EXPECT_EQ(designValue(kBuffer + "XOffset"), 24u);
    EXPECT_EQ(sdk->nodeMax(FG_WIDTH), 1000u);
    EXPECT_EQ(sdk->set(FG_SENSORWIDTH, 1023u), kValueNotAllowed);
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_SENSORWIDTH), 1024u);
    // A refused x offset leaves the maxima as they were.
    ksim_failWrite((kBuffer + "XOffset").c_str(), -91, KSIM_ONCE);
    EXPECT_EQ(sdk->set(FG_XOFFSET, 0u), -91);
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_XOFFSET), 24u);
    EXPECT_EQ(sdk->nodeMax(FG_WIDTH), 1000u);
}

// A grey format reaches the input as its base mode and nothing else; Avocet takes its one RGB
// format without a design write. Refused formats write nothing.
TEST_P(LineGeometry, TheCameraFormatSetsOnlyTheBaseMode) {
    struct Case {
        std::int32_t format;
        std::int32_t expected;
        std::uint32_t baseMode;
    };
    const std::vector<Case> baseModeCases = {{8, 0, 0},
                                             {16, 0, 4},
                                             {112, 0, 7},
                                             {120, 0, 8},
                                             {108, 0, 5},
                                             {9, kValueNotAllowed, 5},
                                             {500, kValueNotAllowed, 5}};
    const std::vector<Case> rgbCases = {{108, kValueNotAllowed, 0}, {500, 0, 0}, {9, kValueNotAllowed, 0}};
    for (const Case& c : takesBaseMode() ? baseModeCases : rgbCases) {
        SCOPED_TRACE(c.format);
        ksim_journalClear();
        EXPECT_EQ(sdk->set(FG_CAMERA_LINK_CAMTYPE, c.format), c.expected);
        if (takesBaseMode()) {
            EXPECT_EQ(designValue(kBaseMode), c.baseMode);
            EXPECT_EQ(writtenNames(),
                      c.expected == 0 ? std::vector<std::string>{kBaseMode} : std::vector<std::string>{});
        } else {
            EXPECT_TRUE(writtenNames().empty());
        }
    }
    EXPECT_EQ(sdk->get<std::int32_t>(FG_CAMERA_LINK_CAMTYPE), of<std::int32_t>({108, 500}));
}

// A configuration file may leave a camera format without a bit depth in the stored value (its
// setter refuses it, the load keeps it): the sensor width then cannot be set, while the region
// still can, its maxima follow, and the sensor's maximum stays what it was.
TEST_P(LineGeometry, AnUnknownStoredFormatBlocksOnlyTheSensorWidth) {
    ScopedWorkFolder folder("line-geometry-camera-format");
    ASSERT_EQ(instance->exports().Fg_saveConfig(instance->slot(), "saved.rqc"), 0);
    writeFile("unknown.rqc",
              withLine(readFile("saved.rqc"), "FG_CAMERA_LINK_CAMTYPE", "FG_CAMERA_LINK_CAMTYPE=9;"));
    ASSERT_EQ(instance->exports().Fg_loadConfig(instance->slot(), "unknown.rqc"), 0);
    ASSERT_EQ(sdk->get<std::int32_t>(FG_CAMERA_LINK_CAMTYPE), 9);
    ksim_journalClear();
    EXPECT_EQ(sdk->set(FG_SENSORWIDTH, 2048u), kRuntimeFailed);
    EXPECT_EQ(sdk->set(FG_SENSORWIDTH, smallest() - 1), kValueNotAllowed); // the smallest is checked first
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_SENSORWIDTH), 1024u);
    EXPECT_TRUE(writtenNames().empty());
    ASSERT_EQ(sdk->set(FG_WIDTH, 512u), 0);
    ASSERT_EQ(sdk->set(FG_VANTAGEPOINT, 1), 0);
    EXPECT_EQ(sdk->nodeMax(FG_XOFFSET), 512u);
    EXPECT_EQ(sdk->nodeMax(FG_SENSORWIDTH), longestLine());
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_SENSORWIDTH), 1024u);
}

} // namespace

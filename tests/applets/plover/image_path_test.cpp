// The Plover image path through the exports on the simulated board: the tap-geometry sorter for
// every geometry and both vantage points, the sensor and the region of interest with their
// refusals and maxima, the Camera Link format, and the output format with its dynamic shift.
// Each test looks at what reached the simulated design.
#include "PloverTestSupport.h"

#include "ConfigurationFiles.h"

#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace plover_test;
using namespace kalt::sdk;

constexpr std::int32_t kNotMultipleOfFour = -7080;
constexpr std::int32_t kInjected = -83; // a design write refused by the simulated runtime
constexpr std::int32_t kTopLeft = 0;
constexpr std::int32_t kTopRight = 1;
constexpr std::uint32_t kMaxLines = 16777215;

const std::string kSorter = "Device1_Process0_Buffer_0_TapGeometrySorter_";
const std::string kBuffer = "Device1_Process0_Buffer_0_DRAM_A_0_";
const std::string kOutput = "Device1_Process0_OutputFormat_";

std::string selectName(int k) {
    return kSorter + "ParallelResort_Select" + std::to_string(k) + "_Select_Value";
}

// ---- the sorter ----

using Four = std::array<std::uint32_t, 4>;
using Sixteen = std::array<std::uint32_t, 16>;

// What the sorter holds after a set-up.
struct Sorter {
    std::uint32_t sorterWidth, tapWidth, tapCount, dummyTaps;
    Four order, mirror;
    Sixteen selects;
    bool operator==(const Sorter&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Sorter& s) {
    out << "width " << s.sorterWidth << " tap " << s.tapWidth << " taps " << s.tapCount << " dummy "
        << s.dummyTaps << " order";
    for (auto v : s.order) {
        out << ' ' << v;
    }
    out << " mirror";
    for (auto v : s.mirror) {
        out << ' ' << v;
    }
    out << " selects";
    for (auto v : s.selects) {
        out << ' ' << v;
    }
    return out;
}

Sorter designSorter() {
    Sorter s{designValue(kSorter + "SensorWidth"),
             designValue(kSorter + "TapWidth"),
             designValue(kSorter + "TapCount"),
             designValue(kSorter + "DummyTaps"),
             {},
             {},
             {}};
    const auto order = designArray(kSorter + "TapOrder", 4);
    const auto mirror = designArray(kSorter + "ReferenceTapMirror_Field", 4);
    std::copy(order.begin(), order.end(), s.order.begin());
    std::copy(mirror.begin(), mirror.end(), s.mirror.begin());
    for (int k = 0; k < 16; ++k) {
        s.selects[k] = designValue(selectName(k));
    }
    return s;
}

constexpr Sixteen kSelects1X = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr Sixteen kSelects1XRight = {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12};
constexpr Sixteen kSelects3X = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
constexpr Sixteen kSelects3XRight = {12, 8, 4, 0, 13, 9, 5, 1, 14, 10, 6, 2, 15, 11, 7, 3};
constexpr Four kInOrder = {0, 1, 2, 3};
constexpr Four kNoMirror = {0, 0, 0, 0};

// Sensor 1002 pixels, region 100 pixels from x offset 8: a single region read from the left
// needs the line only up to 108; every tap width rounds up to a multiple of 4 in the sorter.
struct GeometryRow {
    const char* name;
    std::uint32_t code;
    Sorter left, right;
};
const Sorter kOneRegionLeft{108, 108, 1, 0, kInOrder, kNoMirror, kSelects1X};
const Sorter kOneRegionRight{1004, 1002, 1, 0, kInOrder, {1, 0, 0, 0}, kSelects1XRight};
const GeometryRow kGeometries[] = {
    {"1X", 0x1100000, kOneRegionLeft, kOneRegionRight},
    {"1X2", 0x1200000, kOneRegionLeft, kOneRegionRight},
    {"1X3", 0x1300000, kOneRegionLeft, kOneRegionRight},
    {"1X4", 0x1400000, kOneRegionLeft, kOneRegionRight},
    {"2X",
     0x2100000,
     {1008, 501, 2, 0, kInOrder, kNoMirror, {0, 2, 4, 6, 1, 3, 5, 7, 8, 10, 12, 14, 9, 11, 13, 15}},
     {1008, 501, 2, 0, {1, 0, 2, 3}, {1, 1, 0, 0}, {6, 4, 2, 0, 7, 5, 3, 1, 14, 12, 10, 8, 15, 13, 11, 9}}},
    {"2XE",
     0x2110000,
     {1008, 501, 2, 0, kInOrder, {0, 1, 0, 0}, {0, 2, 4, 6, 7, 5, 3, 1, 8, 10, 12, 14, 15, 13, 11, 9}},
     {1008, 501, 2, 0, {1, 0, 2, 3}, {1, 0, 0, 0}, {6, 4, 2, 0, 1, 3, 5, 7, 14, 12, 10, 8, 9, 11, 13, 15}}},
    {"2XM",
     0x2120000,
     {1008, 501, 2, 0, kInOrder, {1, 0, 0, 0}, {6, 4, 2, 0, 1, 3, 5, 7, 14, 12, 10, 8, 9, 11, 13, 15}},
     {1008, 501, 2, 0, {1, 0, 2, 3}, {0, 1, 0, 0}, {0, 2, 4, 6, 7, 5, 3, 1, 8, 10, 12, 14, 15, 13, 11, 9}}},
    {"2X2",
     0x2200000,
     {1008, 501, 2, 0, kInOrder, kNoMirror, {0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15}},
     {1008, 501, 2, 0, {1, 0, 2, 3}, {1, 1, 0, 0}, {5, 4, 1, 0, 7, 6, 3, 2, 13, 12, 9, 8, 15, 14, 11, 10}}},
    {"2X2E",
     0x2210000,
     {1008, 501, 2, 0, kInOrder, {0, 1, 0, 0}, {0, 1, 4, 5, 7, 6, 3, 2, 8, 9, 12, 13, 15, 14, 11, 10}},
     {1008, 501, 2, 0, {1, 0, 2, 3}, {1, 0, 0, 0}, {5, 4, 1, 0, 2, 3, 6, 7, 13, 12, 9, 8, 10, 11, 14, 15}}},
    {"2X2M",
     0x2220000,
     {1008, 501, 2, 0, kInOrder, {1, 0, 0, 0}, {5, 4, 1, 0, 2, 3, 6, 7, 13, 12, 9, 8, 10, 11, 14, 15}},
     {1008, 501, 2, 0, {1, 0, 2, 3}, {0, 1, 0, 0}, {0, 1, 4, 5, 7, 6, 3, 2, 8, 9, 12, 13, 15, 14, 11, 10}}},
    // Three regions on four taps, the fourth a dummy.
    {"3X",
     0x3100000,
     {1344, 334, 4, 1, kInOrder, kNoMirror, kSelects3X},
     {1344, 334, 4, 1, {2, 1, 0, 3}, {1, 1, 1, 0}, kSelects3XRight}},
    {"4X",
     0x4100000,
     {1008, 250, 4, 0, kInOrder, kNoMirror, kSelects3X},
     {1008, 250, 4, 0, {3, 2, 1, 0}, {1, 1, 1, 1}, kSelects3XRight}},
};

TEST_F(PloverTest, TheSorterTakesEveryGeometryFromEitherEnd) {
    ASSERT_EQ(sdk->set(FG_SENSORWIDTH, 1002u), 0);
    ASSERT_EQ(sdk->set(FG_WIDTH, 100u), 0);
    ASSERT_EQ(sdk->set(FG_XOFFSET, 8u), 0);
    for (std::int32_t vantagePoint : {kTopLeft, kTopRight}) {
        ASSERT_EQ(sdk->set(FG_VANTAGEPOINT, vantagePoint), 0);
        for (const GeometryRow& row : kGeometries) {
            SCOPED_TRACE(std::string(row.name) + (vantagePoint == kTopLeft ? " top-left" : " top-right"));
            ASSERT_EQ(sdk->set(FG_TAPGEOMETRY, row.code), 0);
            EXPECT_EQ(sdk->get<std::uint32_t>(FG_TAPGEOMETRY), row.code);
            EXPECT_EQ(designSorter(), vantagePoint == kTopLeft ? row.left : row.right);
            EXPECT_EQ(designValue(kSorter + "TranslateVantagePoint_Value"),
                      static_cast<std::uint32_t>(vantagePoint));
        }
    }
}

// One set-up writes the sorter in the design's order, each select on its own.
TEST_F(PloverTest, TheSorterIsWrittenInTheDesignsOrder) {
    ASSERT_EQ(sdk->set(FG_TAPGEOMETRY, 0x3100000u), 0);
    std::vector<std::string> expected = {kSorter + "SensorWidth",
                                         kSorter + "TranslateVantagePoint_Value",
                                         kSorter + "TapWidth",
                                         kSorter + "TapCount",
                                         kSorter + "DummyTaps",
                                         kSorter + "TapOrder",
                                         kSorter + "ReferenceTapMirror_Field"};
    for (int k = 0; k < 16; ++k) {
        expected.push_back(selectName(k));
    }
    EXPECT_EQ(writtenNames(), expected);
    // The worked example: 1024 pixels on three regions.
    EXPECT_EQ(designValue(kSorter + "TapWidth"), 341u);
    EXPECT_EQ(designValue(kSorter + "SensorWidth"), 1376u);

    // Unknown geometries are refused before anything is written; so is a camera format that
    // would not change the sorter anyway.
    ksim_journalClear();
    EXPECT_EQ(sdk->set(FG_TAPGEOMETRY, 0x1100110u), kValueNotAllowed);
    EXPECT_EQ(sdk->set(FG_TAPGEOMETRY, 0x3200000u), kValueNotAllowed);
    EXPECT_TRUE(writtenNames().empty());
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_TAPGEOMETRY), 0x3100000u);
}

// A refused write ends the set-up there: what was written stays, the stored value returns and
// the limits keep what they showed.
TEST_F(PloverTest, ARefusedSorterWriteKeepsTheOldRegion) {
    ksim_failWrite((kSorter + "TapWidth").c_str(), kInjected, KSIM_ONCE);
    EXPECT_EQ(sdk->set(FG_WIDTH, 512u), kInjected);
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_WIDTH), 1024u);
    EXPECT_EQ(writtenNames(),
              (std::vector<std::string>{kSorter + "SensorWidth", kSorter + "TranslateVantagePoint_Value",
                                        kSorter + "TapWidth"}));
    EXPECT_EQ(designValue(kSorter + "SensorWidth"), 512u);
    EXPECT_EQ(designValue(kBuffer + "XLength"), 1024u);
    EXPECT_EQ(sdk->nodeMax(FG_XOFFSET), 49140u - 1024u);
}

// ---- sensor and region of interest ----

struct RegionCase {
    const char* name;
    std::int32_t id;
    std::uint32_t value;
    std::int32_t expected;
};

// From the defaults (sensor 1024, top-left, region 1024 at 0): each value on its own.
TEST_F(PloverTest, RegionValuesAreRefusedOutsideTheLine) {
    const RegionCase cases[] = {
        {"sensor at its largest", FG_SENSORWIDTH, 49140, 0},
        {"sensor beyond", FG_SENSORWIDTH, 49141, kValueNotAllowed},
        {"sensor of 3 pixels", FG_SENSORWIDTH, 3, kValueNotAllowed},
        {"sensor of 4 pixels", FG_SENSORWIDTH, 4, 0},
        {"width 2", FG_WIDTH, 2, kValueNotAllowed},
        {"width 1022", FG_WIDTH, 1022, kNotMultipleOfFour},
        {"width 4", FG_WIDTH, 4, 0},
        {"width to the end of the line, beyond the sensor", FG_WIDTH, 49140, 0},
        {"width beyond the line and not a multiple of 4", FG_WIDTH, 49142, kValueNotAllowed},
        {"x offset 6", FG_XOFFSET, 6, kNotMultipleOfFour},
        {"x offset to the end of the line", FG_XOFFSET, 48116, 0},
        {"x offset beyond", FG_XOFFSET, 48120, kValueNotAllowed},
        {"x offset beyond and not a multiple of 4", FG_XOFFSET, 48117, kValueNotAllowed},
        {"height 0", FG_HEIGHT, 0, kValueNotAllowed},
        {"height at its largest", FG_HEIGHT, kMaxLines, 0},
        {"height beyond", FG_HEIGHT, kMaxLines + 1, kValueNotAllowed},
        {"y offset at its largest", FG_YOFFSET, kMaxLines, 0},
        {"y offset beyond", FG_YOFFSET, kMaxLines + 1, kValueNotAllowed},
        {"negative y offset", FG_YOFFSET, 0xFFFFFFFF, kValueNotAllowed},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        open(0);
        const std::uint32_t before = sdk->get<std::uint32_t>(c.id);
        EXPECT_EQ(sdk->set(c.id, c.value), c.expected);
        EXPECT_EQ(sdk->get<std::uint32_t>(c.id), c.expected == 0 ? c.value : before);
        if (c.expected != 0) {
            EXPECT_TRUE(writtenNames().empty());
        }
    }
}

// Height and y offset do not bound each other, and neither is written to the buffer as an offset.
TEST_F(PloverTest, HeightAndYOffsetReachTheirLargestTogether) {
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
TEST_F(PloverTest, TheVantagePointMovesTheEndOfTheLine) {
    ASSERT_EQ(sdk->set(FG_SENSORWIDTH, 2048u), 0);
    ASSERT_EQ(sdk->set(FG_XOFFSET, 1000u), 0);
    ASSERT_EQ(sdk->set(FG_VANTAGEPOINT, kTopRight), 0);
    EXPECT_EQ(sdk->nodeMax(FG_WIDTH), 1048u);
    EXPECT_EQ(sdk->nodeMax(FG_XOFFSET), 1024u);
    EXPECT_EQ(sdk->xmlLimit("FG_WIDTH", "Max"), "1048");
    EXPECT_EQ(sdk->nodeMax(FG_SENSORWIDTH), 49140u);
    EXPECT_EQ(sdk->nodeMax(FG_HEIGHT), kMaxLines);
    EXPECT_EQ(sdk->set(FG_WIDTH, 1052u), kValueNotAllowed);
    // The sensor cannot end before the region.
    EXPECT_EQ(sdk->set(FG_SENSORWIDTH, 2020u), kValueNotAllowed);
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_SENSORWIDTH), 2048u);

    ASSERT_EQ(sdk->set(FG_VANTAGEPOINT, kTopLeft), 0);
    EXPECT_EQ(sdk->nodeMax(FG_WIDTH), 48140u);
    EXPECT_EQ(sdk->nodeMax(FG_XOFFSET), 48116u);
    EXPECT_EQ(sdk->xmlLimit("FG_XOFFSET", "Max"), "48116");
    // From the left the sensor does not bound the region.
    ASSERT_EQ(sdk->set(FG_WIDTH, 48140u), 0);
    ASSERT_EQ(sdk->set(FG_SENSORWIDTH, 4u), 0);
    EXPECT_EQ(sdk->nodeMax(FG_XOFFSET), 1000u);
    // Back to the right the region no longer fits: refused, still top-left.
    ksim_journalClear();
    EXPECT_EQ(sdk->set(FG_VANTAGEPOINT, kTopRight), kValueNotAllowed);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_VANTAGEPOINT), kTopLeft);
    EXPECT_TRUE(writtenNames().empty());
    EXPECT_EQ(sdk->set(FG_VANTAGEPOINT, 2), kValueNotAllowed);
}

// ---- Camera Link format ----

TEST_F(PloverTest, TheCameraFormatSetsOnlyTheBaseMode) {
    struct Case {
        std::int32_t format;
        std::int32_t expected;
        std::uint32_t baseMode;
    };
    for (const Case& c : {Case{8, 0, 0}, Case{16, 0, 4}, Case{112, 0, 7}, Case{120, 0, 8}, Case{108, 0, 5},
                          Case{9, kValueNotAllowed, 5}, Case{500, kValueNotAllowed, 5}}) {
        SCOPED_TRACE(c.format);
        ksim_journalClear();
        EXPECT_EQ(sdk->set(FG_CAMERA_LINK_CAMTYPE, c.format), c.expected);
        EXPECT_EQ(designValue("Device1_Process0_Camera_BaseMode"), c.baseMode);
        EXPECT_EQ(writtenNames(), c.expected == 0
                                      ? std::vector<std::string>{"Device1_Process0_Camera_BaseMode"}
                                      : std::vector<std::string>{});
    }
    EXPECT_EQ(sdk->get<std::int32_t>(FG_CAMERA_LINK_CAMTYPE), 108);
}

// A configuration file may leave a format without a bit depth in the stored value (its setter
// refuses it, the load keeps it): the sensor width then cannot be set.
TEST_F(PloverTest, ASensorNeedsACameraFormatWithABitDepth) {
    ScopedWorkFolder folder("plover-camera-format");
    ASSERT_EQ(instance->exports().Fg_saveConfig(instance->slot(), "saved.rqc"), 0);
    const std::string file =
        withLine(readFile("saved.rqc"), "FG_CAMERA_LINK_CAMTYPE", "FG_CAMERA_LINK_CAMTYPE=9;");
    writeFile("unknown.rqc", file);
    ASSERT_EQ(instance->exports().Fg_loadConfig(instance->slot(), "unknown.rqc"), 0);
    ASSERT_EQ(sdk->get<std::int32_t>(FG_CAMERA_LINK_CAMTYPE), 9);
    ksim_journalClear();
    EXPECT_EQ(sdk->set(FG_SENSORWIDTH, 2048u), kRuntimeFailed);
    EXPECT_EQ(sdk->set(FG_SENSORWIDTH, 3u), kValueNotAllowed); // the smallest width is checked first
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_SENSORWIDTH), 1024u);
    EXPECT_TRUE(writtenNames().empty());
}

// ---- output format and dynamic shift ----

// The design's output stage: FG_GRAY on input 0 with a trash switch, FG_GRAY16 on input 1
// without one, 16 bits at most. Processing is 16 bits wide.
TEST_F(PloverTest, TheFormatSelectsItsInputAndShiftsTheProcessedBits) {
    const std::string trash0 = kOutput + "Convert0_VirtualTrash_EnableTrash_Value";
    const std::string trash1 = kOutput + "Convert1_VirtualTrash_EnableTrash_Value";
    const std::string source = kOutput + "FG_FORMAT_SelectSource";
    const std::string shift = kOutput + "DynamicShift_Shift_Value";
    EXPECT_EQ(sdk->get<std::int32_t>(FG_PIXELDEPTH), 16);
    struct Case {
        const char* name;
        std::int32_t format, alignment;
        std::uint32_t customShift;
        std::uint32_t trash, select, shift;
        std::uint32_t shiftMax;
    };
    const Case cases[] = {
        {"gray left aligned", 3, 1, 0, 0, 0, 8, 7},        {"gray right aligned", 3, 0, 0, 0, 0, 8, 7},
        {"gray shifted by 3", 3, 2, 3, 0, 0, 11, 7},       {"gray shifted by 7", 3, 2, 7, 0, 0, 15, 7},
        {"16 bits left aligned", 1, 1, 0, 1, 1, 0, 15},    {"16 bits right aligned", 1, 0, 0, 1, 1, 0, 15},
        {"16 bits shifted by 15", 1, 2, 15, 1, 1, 15, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(0);
        ASSERT_EQ(sdk->set(FG_FORMAT, c.format), 0);
        ASSERT_EQ(sdk->set(FG_CUSTOM_BIT_SHIFT_RIGHT, c.customShift), 0);
        ASSERT_EQ(sdk->set(FG_BITALIGNMENT, c.alignment), 0);
        EXPECT_EQ(designValue(trash0), c.trash);
        EXPECT_EQ(designValue(trash1), 0u);
        EXPECT_EQ(designValue(source), c.select);
        EXPECT_EQ(designValue(shift), c.shift);
        EXPECT_EQ(sdk->nodeMax(FG_CUSTOM_BIT_SHIFT_RIGHT), c.shiftMax);
        EXPECT_EQ(sdk->get<std::int32_t>(FG_FORMAT), c.format);
    }
    // Nothing is switched for a format the design does not deliver, nor for a shift beyond the
    // format's bits.
    open(0);
    EXPECT_EQ(sdk->set(FG_FORMAT, 2), kValueNotAllowed);
    EXPECT_EQ(sdk->set(FG_CUSTOM_BIT_SHIFT_RIGHT, 8u), kValueNotAllowed);
    EXPECT_TRUE(writtenNames().empty());
    EXPECT_EQ(sdk->get<std::int32_t>(FG_FORMAT), 3);
}

} // namespace

// The tap-geometry sorter of the area-scan applets (applets/common/area_geometry, TapGeometry.h)
// through the exports of every applet that builds it in, on the simulated board: from geometry,
// sensor, window and vantage point, the settings of the sorter, the line-address generator and the
// frame buffer that reach the design. The designs differ in their selects (sixteen by Y regions,
// or the X class's own four) and in whether a tap's share of the line is rounded to a multiple of
// 4; the other settings are the same for the same set-up.
#include "CapabilityTest.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace kalt::sdk;
using namespace kalt_test;

constexpr std::uint64_t kDevice = 0x1A6E;
const std::string kBuffer = "Device1_Process0_Buffer_0_";
const std::string kSorter = kBuffer + "TapGeometrySorter_";

// Kestrel, Merlin, Godwit.
template <class T> using PerAreaApplet = PerApplet<T, 3>;

// The selects the design has, select 0 first, as hexadecimal digits.
std::string designSelects(std::size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string selects;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t value =
            designValue(kSorter + "ParallelResort_Select" + std::to_string(k) + "_Select_Value");
        selects += value < 16 ? kDigits[value] : '?';
    }
    return selects;
}

// A set-up of geometry, sensor, window and vantage point, and what the design then holds.
struct SorterRow {
    const char* name;
    std::uint32_t geometry;
    std::int32_t vantagePoint;
    std::uint32_t sensorWidth, sensorHeight, width, height, xOffset, yOffset;
    std::uint32_t sorterWidth, translate, tapWidth, tapCount, regions;
    std::uint32_t yLength, yOffsetWritten, frameHeight, mode, lineLength;
    std::array<std::uint32_t, 4> order, mirror;
    std::array<std::uint32_t, 2> start;
    std::array<std::int32_t, 2> step;
    PerAreaApplet<const char*> selects;
};

// Sixteen selects (Kestrel, Merlin) and the four of Godwit's sorter.
constexpr const char* kPlain = "0123456789ABCDEF";
constexpr const char* kFour = "0123";

void PrintTo(const SorterRow& row, std::ostream* out) {
    *out << row.name;
}

const SorterRow kSorterRows[] = {
    {"StartUp1X1YTopLeft",
     0x1100110,
     0,
     1024,
     1024,
     1024,
     1024,
     0,
     0,
     1024,
     0,
     1024,
     1,
     1,
     1024,
     0,
     1024,
     1,
     1024,
     {0, 1, 2, 3},
     {0, 0, 0, 0},
     {0, 0},
     {1, 1},
     {kPlain, kPlain, kFour}},
    // Sixteen selects turned round within each group of four; the four selects stay.
    {"Plain1X1YTopRight",
     0x1100110,
     1,
     1024,
     1024,
     1024,
     1024,
     0,
     0,
     1024,
     1,
     1024,
     1,
     1,
     1024,
     0,
     1024,
     1,
     1024,
     {0, 1, 2, 3},
     {1, 0, 0, 0},
     {0, 0},
     {1, 1},
     {"32107654BA98FEDC", "32107654BA98FEDC", kFour}},
    {"Dual2X1YBottomRight",
     0x2100110,
     3,
     2048,
     1000,
     1024,
     800,
     0,
     100,
     2048,
     1,
     1024,
     2,
     1,
     800,
     100,
     1000,
     0,
     2048,
     {1, 0, 2, 3},
     {1, 1, 0, 0},
     {999, 0},
     {-1, 1},
     {"64207531ECA8FDB9", "64207531ECA8FDB9", kFour}},
    // Two halves read downwards: from the bottom both walks turn round.
    {"Split1X2YBottomLeft",
     0x1100210,
     2,
     1024,
     1000,
     1024,
     1000,
     0,
     0,
     2048,
     0,
     1024,
     2,
     2,
     1000,
     0,
     1000,
     0,
     1024,
     {1, 0, 2, 3},
     {0, 0, 0, 0},
     {499, 999},
     {-1, -1},
     {"024613578ACE9BDF", "024613578ACE9BDF", kFour}},
    // Two halves read towards each other keep their walks at every vantage point.
    {"SplitEnd2X2YEBottomRight",
     0x2100211,
     3,
     2048,
     1000,
     1024,
     1000,
     0,
     0,
     4096,
     1,
     1024,
     4,
     2,
     1000,
     0,
     1000,
     0,
     2048,
     {3, 2, 1, 0},
     {1, 1, 1, 1},
     {0, 999},
     {1, -1},
     {"C840D951EA62FB73", "C840D951EA62FB73", kFour}},
    // Two taps per zone read towards each other, two zones from both ends.
    {"TwoZones2XE2YETopLeft",
     0x2110211,
     0,
     2048,
     1024,
     1024,
     1024,
     0,
     0,
     4096,
     0,
     1024,
     4,
     2,
     1024,
     0,
     1024,
     0,
     2048,
     {0, 1, 2, 3},
     {0, 1, 0, 1},
     {0, 1023},
     {1, -1},
     {"048CD95126AEFB73", "048CD95126AEFB73", kFour}},
    // A sorter of four selects takes the X class's own, whatever the vantage point: the vantage
    // point turns the tap order, not the selects.
    {"Split2X2YTopRight",
     0x2100210,
     1,
     2048,
     1024,
     1024,
     1024,
     0,
     0,
     4096,
     1,
     1024,
     4,
     2,
     1024,
     0,
     1024,
     0,
     2048,
     {1, 0, 3, 2},
     {1, 1, 1, 1},
     {0, 512},
     {1, 1},
     {"C840D951EA62FB73", "C840D951EA62FB73", kFour}},
    // Taps reading neighbouring pixels interleave in the four selects.
    {"Quad2X21YTopLeft",
     0x2200110,
     0,
     2048,
     1024,
     1024,
     1024,
     0,
     0,
     2048,
     0,
     1024,
     2,
     1,
     1024,
     0,
     1024,
     1,
     2048,
     {0, 1, 2, 3},
     {0, 0, 0, 0},
     {0, 0},
     {1, 1},
     {"0145236789CDABEF", "0145236789CDABEF", "0213"}},
    {"Quad2X21YTopRight",
     0x2200110,
     1,
     2048,
     1024,
     1024,
     1024,
     0,
     0,
     2048,
     1,
     1024,
     2,
     1,
     1024,
     0,
     1024,
     1,
     2048,
     {1, 0, 2, 3},
     {1, 1, 0, 0},
     {0, 0},
     {1, 1},
     {"54107632DC98FEBA", "54107632DC98FEBA", "0213"}},
    {"Quad2X21YBottomRight",
     0x2200110,
     3,
     2048,
     1024,
     1024,
     1024,
     0,
     0,
     2048,
     1,
     1024,
     2,
     1,
     1024,
     0,
     1024,
     0,
     2048,
     {1, 0, 2, 3},
     {1, 1, 0, 0},
     {1023, 0},
     {-1, 1},
     {"54107632DC98FEBA", "54107632DC98FEBA", "0213"}},
};

class AreaTapSorter : public CapabilityTest<kAppletsWithAreaGeometry, SorterRow> {
protected:
    void SetUp() override {
        CapabilityTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        start(kDevice);
    }
    std::size_t selectCount() const { return is("Godwit") ? 4 : 16; }
};
KALT_TEST_OVER_APPLETS_AND_ROWS(AreaTapSorter, kAppletsWithAreaGeometry, kSorterRows);

// Sensor, window and vantage point in an order every step of which is accepted.
TEST_P(AreaTapSorter, WritesTheSettingsOfGeometrySensorWindowAndVantagePoint) {
    const SorterRow& e = std::get<1>(GetParam());
    ASSERT_EQ(sdk->set(FG_SENSORWIDTH, e.sensorWidth), 0);
    ASSERT_EQ(sdk->set(FG_SENSORHEIGHT, e.sensorHeight), 0);
    ASSERT_EQ(sdk->set(FG_TAPGEOMETRY, e.geometry), 0);
    ASSERT_EQ(sdk->set(FG_WIDTH, e.width), 0);
    ASSERT_EQ(sdk->set(FG_HEIGHT, e.height), 0);
    ASSERT_EQ(sdk->set(FG_XOFFSET, e.xOffset), 0);
    ASSERT_EQ(sdk->set(FG_YOFFSET, e.yOffset), 0);
    ASSERT_EQ(sdk->set(FG_VANTAGEPOINT, e.vantagePoint), 0);
    EXPECT_EQ(designValue(kSorter + "SensorWidth"), e.sorterWidth);
    EXPECT_EQ(designValue(kSorter + "TranslateVantagePoint_Value"), e.translate);
    EXPECT_EQ(designValue(kSorter + "TapWidth"), e.tapWidth);
    EXPECT_EQ(designValue(kSorter + "TapCount"), e.tapCount);
    EXPECT_EQ(designValue(kBuffer + "LineAddrGen_Taps"), e.regions);
    EXPECT_EQ(designValue(kBuffer + "DRAM_A_0_YLength"), e.yLength);
    EXPECT_EQ(designValue(kBuffer + "DRAM_A_0_YOffset"), e.yOffsetWritten);
    EXPECT_EQ(designValue(kBuffer + "DRAM_A_0_InputFrameHeight"), e.frameHeight);
    EXPECT_EQ(designValue(kBuffer + "DRAM_A_0_OperationMode"), e.mode);
    EXPECT_EQ(designValue(kBuffer + "InterleaveLines_LineLength"), e.lineLength);
    EXPECT_EQ(designArray(kSorter + "TapOrder", 4),
              std::vector<std::uint32_t>(e.order.begin(), e.order.end()));
    EXPECT_EQ(designArray(kSorter + "ReferenceTapMirror_Field", 4),
              std::vector<std::uint32_t>(e.mirror.begin(), e.mirror.end()));
    EXPECT_EQ(designArray(kBuffer + "LineAddrGen_StartLine", 2),
              std::vector<std::uint32_t>(e.start.begin(), e.start.end()));
    EXPECT_EQ(designArray<std::int32_t>(kBuffer + "LineAddrGen_StepLine", 2),
              std::vector<std::int32_t>(e.step.begin(), e.step.end()));
    EXPECT_EQ(designSelects(selectCount()), of(e.selects));
}

} // namespace

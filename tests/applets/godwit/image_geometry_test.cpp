// The Godwit image geometry through the exports and the simulated design: the frame buffer's line
// capacity of the RGB design (one bank, no rounding) bounding the sensor from the bottom, the
// window's small steps, the four-select sorter with unrounded tap widths, and the one Camera Link
// format, which the design is not told.
#include "AppletTestSupport.h"

#include "kalt_sim/simctl.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace kalt_test;
using namespace kalt::sdk;

const std::string kBuffer = "Device1_Process0_Buffer_0_";
constexpr std::int32_t kFieldAccess = 0x1000;

struct FieldParameterAccessRecord {
    std::uint32_t elementType;
    std::uint32_t startIndex;
    std::uint32_t count;
    std::uint32_t unused;
    void* values;
};

class GodwitGeometry : public AppletFixture<::testing::Test> {
protected:
    std::string appletName() const override { return "Godwit"; }
    void SetUp() override {
        AppletFixture::SetUp();
        ASSERT_TRUE(openOn(0x6D17, 0).created());
        ksim_journalClear();
    }
    std::int32_t set(std::int32_t id, std::uint32_t value) { return setUInt(id, value); }
    std::uint32_t nodeMax(std::int32_t id) {
        const ParameterInfoNode* node = instance->nodeOf(id);
        EXPECT_NE(node, nullptr) << id;
        return node != nullptr ? node->value.uint32Limits.max : 0;
    }
    static std::uint32_t design(const std::string& name) {
        std::uint32_t value = 0;
        EXPECT_EQ(ksim_getValue(nullptr, (kBuffer + name).c_str(), &value, 2), 0) << name;
        return value;
    }
    template <class T = std::uint32_t>
    static std::vector<T> designArray(const std::string& name, std::uint32_t count) {
        std::vector<T> values(count);
        FieldParameterAccessRecord record{std::is_signed_v<T> ? 1u : 2u, 0, count, 0, values.data()};
        EXPECT_EQ(ksim_getValue(nullptr, (kBuffer + name).c_str(), &record, kFieldAccess), 0) << name;
        return values;
    }
    static std::vector<std::uint32_t> selects() {
        std::vector<std::uint32_t> values;
        for (int k = 0; k < 4; ++k) {
            values.push_back(
                design("TapGeometrySorter_ParallelResort_Select" + std::to_string(k) + "_Select_Value"));
        }
        return values;
    }
    // The window and sensor in one go, in an order every intermediate state accepts.
    void place(std::uint32_t geometry, std::uint32_t sensorWidth, std::uint32_t sensorHeight,
               std::uint32_t vantagePoint) {
        ASSERT_EQ(set(FG_TAPGEOMETRY, geometry), 0);
        ASSERT_EQ(set(FG_SENSORWIDTH, sensorWidth), 0);
        ASSERT_EQ(set(FG_SENSORHEIGHT, sensorHeight), 0);
        ASSERT_EQ(set(FG_VANTAGEPOINT, vantagePoint), 0);
    }
};

// 2^19 words of 512 bits hold 7286 pixels of 24 bits per line for 1024 lines: from the bottom the
// buffer bounds the sensor in both directions; from the top only the frame's limits do.
TEST_F(GodwitGeometry, FrameBufferBoundsTheSensorFromTheBottom) {
    EXPECT_EQ(nodeMax(FG_SENSORWIDTH), 16384u);
    EXPECT_EQ(nodeMax(FG_SENSORHEIGHT), 65535u);
    ASSERT_EQ(set(FG_VANTAGEPOINT, 2), 0);
    EXPECT_EQ(nodeMax(FG_SENSORWIDTH), 7286u);
    EXPECT_EQ(nodeMax(FG_SENSORHEIGHT), 7286u);
    EXPECT_EQ(set(FG_SENSORWIDTH, 7287), kValueNotAllowed);
    EXPECT_EQ(set(FG_SENSORWIDTH, 7286), 0);
    // Longer lines leave room for fewer of them: 2^19 x 512 / 24 / (512 + 7286 - 1).
    EXPECT_EQ(nodeMax(FG_SENSORHEIGHT), 1434u);
    EXPECT_EQ(set(FG_SENSORHEIGHT, 1435), kValueNotAllowed);
    ASSERT_EQ(set(FG_VANTAGEPOINT, 0), 0);
    EXPECT_EQ(nodeMax(FG_SENSORWIDTH), 16384u);
    EXPECT_EQ(set(FG_SENSORWIDTH, 16384), 0);
}

// Widths from 4 in steps of 1; the window's right edge reaches 16384 from the left.
TEST_F(GodwitGeometry, WindowTakesAnyWidthFromFour) {
    struct Case {
        std::int32_t id;
        std::uint32_t value;
        std::int32_t expected;
    };
    const Case cases[] = {
        {FG_WIDTH, 3, kValueNotAllowed},
        {FG_WIDTH, 4, 0},
        {FG_WIDTH, 6, 0},
        {FG_SENSORWIDTH, 3, kValueNotAllowed},
        {FG_SENSORWIDTH, 4, 0},
        {FG_WIDTH, 1000, 0},
        {FG_XOFFSET, 15384, 0},
        {FG_XOFFSET, 15385, kValueNotAllowed},
        {FG_XOFFSET, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(set(c.id, c.value), c.expected) << c.id << " " << c.value;
    }
    std::uint32_t width = 0;
    ASSERT_EQ(exports().Fg_getParameterWithType(instance->slot(), FG_WIDTH, &width, 0, kTypeUInt32), 0);
    EXPECT_EQ(width, 1000u);
    EXPECT_EQ(design("DRAM_A_0_XLength"), 1000u);
}

// Two taps per zone read towards each other, two zones from both ends: the example geometry.
TEST_F(GodwitGeometry, SorterOfTwoZonesReadFromBothEnds) {
    place(0x2110211, 2048, 1024, 0);
    EXPECT_EQ(design("TapGeometrySorter_SensorWidth"), 4096u);
    EXPECT_EQ(design("TapGeometrySorter_TapWidth"), 1024u);
    EXPECT_EQ(design("TapGeometrySorter_TapCount"), 4u);
    EXPECT_EQ(design("LineAddrGen_Taps"), 2u);
    EXPECT_EQ(design("DRAM_A_0_OperationMode"), 0u);
    EXPECT_EQ(design("DRAM_A_0_InputFrameHeight"), 1024u);
    EXPECT_EQ(design("InterleaveLines_LineLength"), 2048u);
    EXPECT_EQ(designArray("TapGeometrySorter_TapOrder", 4), (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(designArray("TapGeometrySorter_ReferenceTapMirror_Field", 4),
              (std::vector<std::uint32_t>{0, 1, 0, 1}));
    EXPECT_EQ(designArray("LineAddrGen_StartLine", 2), (std::vector<std::uint32_t>{0, 1023}));
    EXPECT_EQ(designArray<std::int32_t>("LineAddrGen_StepLine", 2), (std::vector<std::int32_t>{1, -1}));
    EXPECT_EQ(selects(), (std::vector<std::uint32_t>{0, 1, 2, 3}));
}

// The four selects belong to the X kind: taps reading neighbouring pixels interleave, and the
// vantage point turns the tap order, not the selects.
TEST_F(GodwitGeometry, SelectsFollowTheXKindOnly) {
    place(0x2100210, 2048, 1024, 1);
    EXPECT_EQ(designArray("TapGeometrySorter_TapOrder", 4), (std::vector<std::uint32_t>{1, 0, 3, 2}));
    EXPECT_EQ(designArray("TapGeometrySorter_ReferenceTapMirror_Field", 4),
              (std::vector<std::uint32_t>{1, 1, 1, 1}));
    EXPECT_EQ(selects(), (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(design("TapGeometrySorter_TranslateVantagePoint_Value"), 1u);
    for (std::uint32_t vantagePoint : {0u, 1u, 3u}) {
        place(0x2200110, 2048, 1024, vantagePoint);
        EXPECT_EQ(selects(), (std::vector<std::uint32_t>{0, 2, 1, 3})) << vantagePoint;
    }
}

// A single-zone geometry from the top left needs the window's right edge only, unrounded; the
// frame ends with the window.
TEST_F(GodwitGeometry, SingleZoneTakesTheWindowUnrounded) {
    ASSERT_EQ(set(FG_WIDTH, 201), 0);
    ASSERT_EQ(set(FG_XOFFSET, 101), 0);
    ASSERT_EQ(set(FG_HEIGHT, 20), 0);
    ASSERT_EQ(set(FG_YOFFSET, 10), 0);
    EXPECT_EQ(design("TapGeometrySorter_SensorWidth"), 302u);
    EXPECT_EQ(design("TapGeometrySorter_TapWidth"), 302u);
    EXPECT_EQ(design("DRAM_A_0_InputFrameHeight"), 30u);
    EXPECT_EQ(design("DRAM_A_0_OperationMode"), 1u);
    EXPECT_EQ(designArray("LineAddrGen_StartLine", 2), (std::vector<std::uint32_t>{0, 0}));
    EXPECT_EQ(designArray<std::int32_t>("LineAddrGen_StepLine", 2), (std::vector<std::int32_t>{1, 1}));
}

// From the bottom the line walk turns round and a window reaching below the frame is cut.
TEST_F(GodwitGeometry, BottomWindowIsCutAtTheFrame) {
    ASSERT_EQ(set(FG_HEIGHT, 20), 0);
    ASSERT_EQ(set(FG_VANTAGEPOINT, 2), 0);
    ksim_journalClear();
    ASSERT_EQ(set(FG_YOFFSET, 1004), 0);
    EXPECT_EQ(design("DRAM_A_0_InputFrameHeight"), 1024u);
    EXPECT_EQ(designArray("LineAddrGen_StartLine", 2), (std::vector<std::uint32_t>{1023, 0}));
    EXPECT_EQ(designArray<std::int32_t>("LineAddrGen_StepLine", 2), (std::vector<std::int32_t>{-1, 1}));
    EXPECT_EQ(design("DRAM_A_0_OperationMode"), 0u);
    EXPECT_EQ(set(FG_YOFFSET, 1005), kValueNotAllowed);
}

// One Camera Link format, which the RGB design's input is not told.
TEST_F(GodwitGeometry, CameraFormatIsTheOneRgbFormat) {
    EXPECT_EQ(set(FG_CAMERA_LINK_CAMTYPE, 108), kValueNotAllowed);
    EXPECT_EQ(set(FG_CAMERA_LINK_CAMTYPE, 500), 0);
    EXPECT_EQ(ksim_journalCount(), 0);
    std::int32_t format = 0;
    ASSERT_EQ(
        exports().Fg_getParameterWithType(instance->slot(), FG_CAMERA_LINK_CAMTYPE, &format, 0, kTypeInt32),
        0);
    EXPECT_EQ(format, 500);
}

} // namespace

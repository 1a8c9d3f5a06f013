// Merlin's sensor, vantage point, window and output format through the exports: the limits the
// frame buffer sets at the bottom vantage points (a design variant with a small buffer), the
// window's bounds and steps, and the grey formats' dynamic shift.
#include "DescriptionSupport.h"
#include "MerlinFixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace merlin_test;
using namespace kalt_test::description;

std::uint32_t maximumOf(kalt::host::AppletInstance& instance, std::int32_t id) {
    return describe(instance).nodes.at(id)->value.uint32Limits.max;
}

// With 2097152 pixels of 8 bits in the buffer, a 1024-line sensor seen from the bottom may be
// 1984 pixels wide (the capacity 1987 rounded down to a multiple of 4), and a 1024-pixel sensor
// 1987 lines high; the description says the same. Seen from the top the buffer does not bound it.
TEST_F(MerlinTest, BottomVantagePointsLimitTheSensorToTheFrameBuffer) {
    auto& merlin = openVariant("smallbuffer");
    EXPECT_EQ(maximumOf(merlin, FG_SENSORWIDTH), 16384u);
    EXPECT_EQ(maximumOf(merlin, FG_SENSORHEIGHT), 65535u);
    EXPECT_EQ(setInt(FG_SENSORWIDTH, 4096), 0); // top-left: the buffer does not count
    EXPECT_EQ(setInt(FG_SENSORWIDTH, 1024), 0);

    ASSERT_EQ(setInt(FG_VANTAGEPOINT, 2), 0);
    EXPECT_EQ(maximumOf(merlin, FG_SENSORWIDTH), 1984u);
    EXPECT_EQ(maximumOf(merlin, FG_SENSORHEIGHT), 1987u);
    struct Case {
        std::int32_t id;
        std::int32_t value;
        std::int32_t result;
    };
    for (const Case& c : {Case{FG_SENSORWIDTH, 1988, kValueNotAllowed}, Case{FG_SENSORWIDTH, 1984, 0},
                          Case{FG_SENSORWIDTH, 1024, 0}, Case{FG_SENSORHEIGHT, 1988, kValueNotAllowed},
                          Case{FG_SENSORHEIGHT, 1987, 0}}) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.value);
        EXPECT_EQ(setInt(c.id, c.value), c.result);
        if (c.result != 0) {
            EXPECT_NE(getInt(c.id), c.value);
        }
    }
    // The taller sensor leaves room for fewer pixels a line: 2097152 / (1987 + 31) = 1039 -> 1036.
    EXPECT_EQ(maximumOf(merlin, FG_SENSORWIDTH), 1036u);
    EXPECT_EQ(setInt(FG_SENSORHEIGHT, 1024), 0);

    // Sixteen bits a pixel halve what fits; the window must still fit the lower sensor.
    ASSERT_EQ(setInt(FG_CAMERA_LINK_CAMTYPE, 16), 0);
    ASSERT_EQ(setInt(FG_HEIGHT, 512), 0);
    EXPECT_EQ(maximumOf(merlin, FG_SENSORWIDTH), 992u);
    EXPECT_EQ(maximumOf(merlin, FG_SENSORHEIGHT), 993u);
    EXPECT_EQ(setInt(FG_SENSORHEIGHT, 994), kValueNotAllowed);
    EXPECT_EQ(setInt(FG_SENSORHEIGHT, 993), 0);
}

// The embedded design's buffer is large: from the bottom the sensor still reaches 16384 x 65535.
TEST_F(MerlinTest, LargeFrameBufferLeavesTheSensorBoundsAtBottomVantagePoints) {
    auto& merlin = open(0);
    ASSERT_EQ(setInt(FG_VANTAGEPOINT, 3), 0);
    EXPECT_EQ(maximumOf(merlin, FG_SENSORWIDTH), 16384u);
    EXPECT_EQ(maximumOf(merlin, FG_SENSORHEIGHT), 65535u);
    EXPECT_EQ(setInt(FG_SENSORWIDTH, 16384), 0);
    EXPECT_EQ(setInt(FG_SENSORWIDTH, 16385), kValueNotAllowed);
}

TEST_F(MerlinTest, WindowStaysOnTheSensorAsTheVantagePointSees) {
    open(0);
    // Top-left: 16384 pixels at x offset 0 whatever the sensor width.
    EXPECT_EQ(setInt(FG_WIDTH, 16384), 0);
    EXPECT_EQ(setInt(FG_WIDTH, 1024), 0);
    // Width: from 8, in steps of 4 (tested after the range).
    EXPECT_EQ(setInt(FG_WIDTH, 6), kValueNotAllowed);
    EXPECT_EQ(setInt(FG_WIDTH, 4), kValueNotAllowed);
    EXPECT_EQ(setInt(FG_WIDTH, 1026), -7080);
    EXPECT_EQ(setInt(FG_XOFFSET, 2), -7080);
    EXPECT_EQ(getInt(FG_WIDTH), 1024);

    // Top-right with a 2048-pixel sensor: x offset + width up to 2048.
    ASSERT_EQ(setInt(FG_SENSORWIDTH, 2048), 0);
    ASSERT_EQ(setInt(FG_VANTAGEPOINT, 1), 0);
    EXPECT_EQ(setInt(FG_XOFFSET, 1024), 0);
    EXPECT_EQ(setInt(FG_XOFFSET, 1028), kValueNotAllowed);
    EXPECT_EQ(setInt(FG_WIDTH, 1028), kValueNotAllowed);

    // Top-left to bottom-left while y offset + height passes the sensor height: refused, kept.
    ASSERT_EQ(setInt(FG_VANTAGEPOINT, 0), 0);
    ASSERT_EQ(setInt(FG_YOFFSET, 100), 0);
    EXPECT_EQ(setInt(FG_VANTAGEPOINT, 2), kValueNotAllowed);
    EXPECT_EQ(getInt(FG_VANTAGEPOINT), 0);
    EXPECT_EQ(setInt(FG_VANTAGEPOINT, 4), kValueNotAllowed);
}

// The grey formats select their input of the output stage, discard the other and shift the 16
// processed bits to the chosen alignment.
TEST_F(MerlinTest, GreyFormatsSelectTheirInputAndShift) {
    open(0);
    const char* kShift = "Device1_Process0_OutputFormat_DynamicShift_Shift_Value";
    const char* kSource = "Device1_Process0_OutputFormat_FG_FORMAT_SelectSource";
    const char* kTrash0 = "Device1_Process0_OutputFormat_Convert0_VirtualTrash_EnableTrash_Value";
    const char* kTrash1 = "Device1_Process0_OutputFormat_Convert1_VirtualTrash_EnableTrash_Value";
    EXPECT_EQ(design(kShift), 8u); // FG_GRAY left aligned: the upper 8 of 16 bits
    EXPECT_EQ(design(kSource), 0u);

    ASSERT_EQ(setInt(FG_FORMAT, 1), 0); // FG_GRAY16
    EXPECT_EQ(design(kSource), 1u);
    EXPECT_EQ(design(kShift), 0u);
    EXPECT_EQ(design(kTrash0), 1u);
    EXPECT_EQ(design(kTrash1), 0u);
    ASSERT_EQ(setInt(FG_BITALIGNMENT, 2), 0);
    EXPECT_EQ(setInt(FG_CUSTOM_BIT_SHIFT_RIGHT, 15), 0);
    EXPECT_EQ(design(kShift), 15u);

    EXPECT_EQ(setInt(FG_FORMAT, 2), kValueNotAllowed); // a colour format
    EXPECT_EQ(getInt(FG_FORMAT), 1);
    EXPECT_EQ(setInt(FG_FORMAT, 3), kValueNotAllowed); // 15 is no shift of an 8-bit format
    ASSERT_EQ(setInt(FG_CUSTOM_BIT_SHIFT_RIGHT, 3), 0);
    ASSERT_EQ(setInt(FG_FORMAT, 3), 0);
    EXPECT_EQ(design(kShift), 11u);
    EXPECT_EQ(design(kTrash0), 0u);
    EXPECT_EQ(design(kTrash1), 1u);
    std::uint32_t depth = 0;
    EXPECT_EQ(get(FG_PIXELDEPTH, &depth, kTypeUInt32), 0);
    EXPECT_EQ(depth, 16u);
}

} // namespace

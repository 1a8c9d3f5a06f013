// The camera side of the area-scan applets (applets/common/area_geometry) through the exports of
// every applet that builds it in, on the simulated board: the Camera Link format and what the
// design's input is told of it, the tap geometries, and the frame buffer's capacity, which bounds
// the sensor from the bottom by the bits per pixel of the format. The applets part ways in their
// formats (Godwit's input takes one RGB format and is told nothing) and their frame buffers; a
// row of a table gives each applet's value where they differ.
#include "CapabilityTest.h"
#include "DescriptionSupport.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace kalt::sdk;
using namespace kalt_test;

constexpr std::uint64_t kDevice = 0x3E71;
const std::string kBaseMode = "Device1_Process0_Camera_BaseMode";

// Kestrel, Merlin, Godwit.
template <class T> using PerAreaApplet = PerApplet<T, 3>;
template <class T> constexpr PerAreaApplet<T> all(T value) {
    return {value, value, value};
}

// With the defaults applied; the journal starts empty.
class AreaGeometry : public CapabilityTest<kAppletsWithAreaGeometry> {
protected:
    void SetUp() override {
        CapabilityTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        start(kDevice);
    }
    // The design's input is told the camera's base mode (Godwit's RGB input is told nothing).
    bool takesBaseMode() const { return !is("Godwit"); }
};
KALT_TEST_OVER_APPLETS(AreaGeometry, kAppletsWithAreaGeometry);

// A grey or Bayer format reaches the input as its base mode and nothing else; Godwit takes its one
// RGB format without a design write. Refused formats write nothing.
TEST_P(AreaGeometry, TheCameraFormatSetsOnlyTheBaseMode) {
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
    const std::vector<Case> rgbCases = {{108, kValueNotAllowed, 0}, {500, 0, 0}, {8, kValueNotAllowed, 0}};
    for (const Case& c : takesBaseMode() ? baseModeCases : rgbCases) {
        SCOPED_TRACE(c.format);
        ksim_journalClear();
        EXPECT_EQ(sdk->set(FG_CAMERA_LINK_CAMTYPE, c.format), c.expected);
        if (takesBaseMode()) {
            EXPECT_EQ(designValue(kBaseMode), c.baseMode);
            EXPECT_EQ(writtenNames(),
                      c.expected == 0 ? std::vector<std::string>{kBaseMode} : std::vector<std::string>{});
        } else {
            EXPECT_EQ(ksim_journalCount(), 0);
        }
    }
    EXPECT_EQ(sdk->get<std::int32_t>(FG_CAMERA_LINK_CAMTYPE), of<std::int32_t>({108, 108, 500}));
}

// From the bottom the frame buffer bounds the sensor by the bits per pixel of the camera format.
TEST_P(AreaGeometry, SensorMaximaFollowTheCameraFormatsBitDepth) {
    ASSERT_EQ(sdk->set(FG_VANTAGEPOINT, 3), 0);
    struct Case {
        std::int32_t format;
        std::uint32_t sensorWidth, sensorHeight;
    };
    // Merlin's buffer holds more than the longest line and the most lines of any format.
    const PerAreaApplet<std::vector<Case>> cases = {
        std::vector<Case>{{8, 15432, 15434},
                          {10, 12344, 12347},
                          {12, 10288, 10289},
                          {14, 8816, 8819},
                          {16, 7716, 7717},
                          {108, 15432, 15434},
                          {110, 12344, 12347},
                          {112, 10288, 10289},
                          {120, 15432, 15434}},
        std::vector<Case>{{8, 16384, 65535},
                          {10, 16384, 65535},
                          {12, 16384, 65535},
                          {14, 16384, 65535},
                          {16, 16384, 65535},
                          {108, 16384, 65535},
                          {110, 16384, 65535},
                          {112, 16384, 65535},
                          {120, 16384, 65535}},
        std::vector<Case>{{500, 7286, 7286}},
    };
    for (const Case& c : of(cases)) {
        ASSERT_EQ(sdk->set(FG_CAMERA_LINK_CAMTYPE, c.format), 0);
        EXPECT_EQ(sdk->nodeMax(FG_SENSORWIDTH), c.sensorWidth) << c.format;
        EXPECT_EQ(sdk->nodeMax(FG_SENSORHEIGHT), c.sensorHeight) << c.format;
        EXPECT_EQ(sdk->set(FG_SENSORWIDTH, c.sensorWidth + 4), kValueNotAllowed) << c.format;
    }
    EXPECT_EQ(sdk->set(FG_CAMERA_LINK_CAMTYPE, 24), kValueNotAllowed);
    if (takesBaseMode()) {
        EXPECT_EQ(designValue(kBaseMode), 8u);
    }
}

// Seen from the top only the frame's limits bound the sensor; from either bottom vantage point the
// buffer does, in both directions, each by the sensor's size along the other: longer lines leave
// room for fewer of them. Merlin's buffer holds more than the frame's limits.
TEST_P(AreaGeometry, FrameBufferBoundsTheSensorFromTheBottom) {
    for (std::int32_t bottom : {2, 3}) {
        SCOPED_TRACE(testing::Message() << "vantage point " << bottom);
        start(kDevice);
        EXPECT_EQ(sdk->nodeMax(FG_SENSORWIDTH), 16384u);
        EXPECT_EQ(sdk->nodeMax(FG_SENSORHEIGHT), 65535u);
        ASSERT_EQ(sdk->set(FG_VANTAGEPOINT, bottom), 0);
        const std::uint32_t widthMax = of<std::uint32_t>({15432, 16384, 7286});
        EXPECT_EQ(sdk->nodeMax(FG_SENSORWIDTH), widthMax);
        EXPECT_EQ(sdk->nodeMax(FG_SENSORHEIGHT), of<std::uint32_t>({15434, 65535, 7286}));
        EXPECT_EQ(sdk->set(FG_SENSORWIDTH, widthMax + 1), kValueNotAllowed);
        EXPECT_EQ(sdk->set(FG_SENSORWIDTH, widthMax), 0);
        // Godwit: 2^19 x 512 / 24 / (512 + 7286 - 1) lines of 7286 pixels.
        const std::uint32_t heightMax = of<std::uint32_t>({1082, 65535, 1434});
        EXPECT_EQ(sdk->nodeMax(FG_SENSORHEIGHT), heightMax);
        EXPECT_EQ(sdk->set(FG_SENSORHEIGHT, heightMax + 1), kValueNotAllowed);
        ASSERT_EQ(sdk->set(FG_VANTAGEPOINT, 0), 0);
        EXPECT_EQ(sdk->nodeMax(FG_SENSORWIDTH), 16384u);
        EXPECT_EQ(sdk->set(FG_SENSORWIDTH, 16384u), 0);
        EXPECT_EQ(sdk->set(FG_SENSORWIDTH, 16385u), kValueNotAllowed);
    }
}

TEST_P(AreaGeometry, UnknownTapGeometryIsRefusedBeforeAnyDesignWrite) {
    EXPECT_EQ(sdk->set(FG_TAPGEOMETRY, 0x1100111u), kValueNotAllowed);
    EXPECT_EQ(ksim_journalCount(), 0);
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_TAPGEOMETRY), 0x1100110u);
}

// Kept for the applets whose design comes in a variant with a small frame buffer (Merlin's: 2^17
// words of 32 bits in four banks), where the buffer bounds the sensor well inside the frame's
// limits.
class AreaGeometrySmallBuffer : public AreaGeometry {
protected:
    void SetUp() override {
        CapabilityTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        folder.emplace("area-geometry-smallbuffer");
        std::filesystem::copy_file(programFolder() / (applet() + "_smallbuffer.hap"),
                                   folder->path() / (applet() + ".hap"));
        ScopedEnv external("__KALT_FORCE_EXTERNAL_HAP", "1");
        start(kDevice);
    }
    void TearDown() override {
        AreaGeometry::TearDown();
        folder.reset();
    }
    std::uint32_t maximumOf(std::int32_t id) {
        return description::describe(*instance).nodes.at(id)->value.uint32Limits.max;
    }
    std::optional<ScopedWorkFolder> folder;
};
KALT_TEST_OVER_APPLETS(AreaGeometrySmallBuffer, kAppletsWithSmallBufferVariant);

// With 2097152 pixels of 8 bits in the buffer, a 1024-line sensor seen from the bottom may be
// 1984 pixels wide (the capacity 1987 rounded down to a multiple of 4), and a 1024-pixel sensor
// 1987 lines high; the description says the same. Seen from the top the buffer does not bound it.
TEST_P(AreaGeometrySmallBuffer, BottomVantagePointsLimitTheSensorToTheFrameBuffer) {
    EXPECT_EQ(maximumOf(FG_SENSORWIDTH), 16384u);
    EXPECT_EQ(maximumOf(FG_SENSORHEIGHT), 65535u);
    EXPECT_EQ(setInt(FG_SENSORWIDTH, 4096), 0); // top-left: the buffer does not count
    EXPECT_EQ(setInt(FG_SENSORWIDTH, 1024), 0);

    ASSERT_EQ(setInt(FG_VANTAGEPOINT, 2), 0);
    EXPECT_EQ(maximumOf(FG_SENSORWIDTH), 1984u);
    EXPECT_EQ(maximumOf(FG_SENSORHEIGHT), 1987u);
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
    EXPECT_EQ(maximumOf(FG_SENSORWIDTH), 1036u);
    EXPECT_EQ(setInt(FG_SENSORHEIGHT, 1024), 0);

    // Sixteen bits a pixel halve what fits; the window must still fit the lower sensor.
    ASSERT_EQ(setInt(FG_CAMERA_LINK_CAMTYPE, 16), 0);
    ASSERT_EQ(setInt(FG_HEIGHT, 512), 0);
    EXPECT_EQ(maximumOf(FG_SENSORWIDTH), 992u);
    EXPECT_EQ(maximumOf(FG_SENSORHEIGHT), 993u);
    EXPECT_EQ(setInt(FG_SENSORHEIGHT, 994), kValueNotAllowed);
    EXPECT_EQ(setInt(FG_SENSORHEIGHT, 993), 0);
}

} // namespace

// Avocet's line geometry and its sorter of four selects, through the exports on the simulated
// board, with the defaults applied. Each test reads back what reached the design.
#include "AppletTestSupport.h"
#include "ConfigurationFiles.h"
#include "DesignAccess.h"

#include "kalt_sim/simctl.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kalt_test;
using namespace kalt::sdk;

constexpr std::uint64_t kDevice = 0xA70D;
const std::string kSorter = "Device1_Process0_Buffer_0_TapGeometrySorter_";

class AvocetImagePath : public AppletFixture<::testing::Test> {
protected:
    std::string appletName() const override { return "Avocet"; }
    void SetUp() override {
        AppletFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(openOn(kDevice, 0).created());
        sdk = std::make_unique<SdkParameters>(*instance);
    }
    std::int32_t set(std::int32_t id, std::uint32_t value) { return sdk->set(id, value); }
    static std::array<std::uint32_t, 4> selects() {
        std::array<std::uint32_t, 4> values{};
        for (std::size_t k = 0; k < values.size(); ++k) {
            values[k] = designValue(kSorter + "ParallelResort_Select" + std::to_string(k) + "_Select_Value");
        }
        return values;
    }
    std::unique_ptr<SdkParameters> sdk;
};

// Bounds of the line: from 8 pixels, any width, up to 65536; one camera format, one output format,
// and only the eleven geometries the design sorts.
TEST_F(AvocetImagePath, LineValuesAtTheirBounds) {
    struct Case {
        std::int32_t id;
        std::uint32_t value;
        std::int32_t expected;
    };
    for (const Case& c :
         {Case{FG_WIDTH, 7, kValueNotAllowed}, Case{FG_WIDTH, 8, 0}, Case{FG_WIDTH, 10, 0},
          Case{FG_XOFFSET, 3, 0}, Case{FG_SENSORWIDTH, 7, kValueNotAllowed},
          Case{FG_SENSORWIDTH, 65537, kValueNotAllowed}, Case{FG_SENSORWIDTH, 65536, 0},
          Case{FG_CAMERA_LINK_CAMTYPE, 108, kValueNotAllowed}, Case{FG_CAMERA_LINK_CAMTYPE, 500, 0},
          Case{FG_FORMAT, 3, kValueNotAllowed}, Case{FG_TAPGEOMETRY, 0x3100000, kValueNotAllowed},
          Case{FG_VANTAGEPOINT, 2, kValueNotAllowed}, Case{FG_HEIGHT, 0x1000000, kValueNotAllowed}}) {
        ksim_journalClear();
        EXPECT_EQ(set(c.id, c.value), c.expected) << c.id << " " << c.value;
        if (c.expected == 0) {
            EXPECT_EQ(sdk->get<std::uint32_t>(c.id), c.value) << c.id;
        } else {
            EXPECT_TRUE(writtenNames().empty()) << c.id;
        }
    }
    // The camera format reaches no design parameter.
    ksim_journalClear();
    ASSERT_EQ(set(FG_CAMERA_LINK_CAMTYPE, 500), 0);
    EXPECT_TRUE(writtenNames().empty());
}

// Read from the left a region may reach the end of the longest line whatever the sensor; read from
// the right, only the sensor's end, which the maxima then show.
TEST_F(AvocetImagePath, RegionIsBoundedByTheSensorOnlyFromTheRight) {
    ASSERT_EQ(set(FG_WIDTH, 65536), 0);
    EXPECT_EQ(sdk->nodeMax(FG_WIDTH), 65536u);
    EXPECT_EQ(sdk->nodeMax(FG_XOFFSET), 0u);
    EXPECT_EQ(set(FG_VANTAGEPOINT, 1), kValueNotAllowed);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_VANTAGEPOINT), 0);
    ASSERT_EQ(set(FG_WIDTH, 1000), 0);
    ASSERT_EQ(set(FG_VANTAGEPOINT, 1), 0);
    EXPECT_EQ(sdk->nodeMax(FG_WIDTH), 1024u);
    EXPECT_EQ(sdk->nodeMax(FG_XOFFSET), 24u);
    EXPECT_EQ(set(FG_WIDTH, 1025), kValueNotAllowed);
    EXPECT_EQ(set(FG_XOFFSET, 25), kValueNotAllowed);
    ASSERT_EQ(set(FG_XOFFSET, 24), 0);
    EXPECT_EQ(designValue("Device1_Process0_Buffer_0_DRAM_A_0_XOffset"), 24u);
    EXPECT_EQ(sdk->nodeMax(FG_WIDTH), 1000u);
    EXPECT_EQ(set(FG_SENSORWIDTH, 1023), kValueNotAllowed);
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_SENSORWIDTH), 1024u);
    // A refused x offset leaves the maxima as they were.
    ksim_failWrite("Device1_Process0_Buffer_0_DRAM_A_0_XOffset", -91, KSIM_ONCE);
    EXPECT_EQ(set(FG_XOFFSET, 0), -91);
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_XOFFSET), 24u);
    EXPECT_EQ(sdk->nodeMax(FG_WIDTH), 1000u);
}

// A configuration file may leave a camera format without a bit depth in the stored value (its
// setter refuses it, the load keeps it): the sensor width then cannot be set, while the region
// still can, its maxima follow, and the sensor's maximum stays what it was.
TEST_F(AvocetImagePath, AnUnknownStoredFormatBlocksOnlyTheSensorWidth) {
    ScopedWorkFolder folder("avocet-camera-format");
    ASSERT_EQ(instance->exports().Fg_saveConfig(instance->slot(), "saved.rqc"), 0);
    writeFile("unknown.rqc",
              withLine(readFile("saved.rqc"), "FG_CAMERA_LINK_CAMTYPE", "FG_CAMERA_LINK_CAMTYPE=9;"));
    ASSERT_EQ(instance->exports().Fg_loadConfig(instance->slot(), "unknown.rqc"), 0);
    ASSERT_EQ(sdk->get<std::int32_t>(FG_CAMERA_LINK_CAMTYPE), 9);
    ksim_journalClear();
    EXPECT_EQ(set(FG_SENSORWIDTH, 2048), kRuntimeFailed);
    EXPECT_EQ(set(FG_SENSORWIDTH, 7), kValueNotAllowed); // the smallest width is checked first
    EXPECT_TRUE(writtenNames().empty());
    ASSERT_EQ(set(FG_WIDTH, 512), 0);
    ASSERT_EQ(set(FG_VANTAGEPOINT, 1), 0);
    EXPECT_EQ(sdk->nodeMax(FG_XOFFSET), 512u);
    EXPECT_EQ(sdk->nodeMax(FG_SENSORWIDTH), 65536u);
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_SENSORWIDTH), 1024u);
}

// The sorter from geometry, sensor, vantage point and region: taps take their share unrounded, a
// single region read from the left only up to the region's end; from the right the regions turn
// round and their mirror flags flip; the selects follow the geometry only.
TEST_F(AvocetImagePath, SorterOfFourSelects) {
    struct Case {
        const char* name;
        std::uint32_t geometry, sensor, vantage, xOffset, width;
        std::uint32_t sorterWidth, tapWidth, tapCount, translate;
        std::vector<std::uint32_t> order, mirror;
        std::array<std::uint32_t, 4> selects;
    };
    const Case cases[] = {
        {"1X from the left",
         0x1100000,
         1024,
         0,
         100,
         200,
         300,
         300,
         1,
         0,
         {0, 1, 2, 3},
         {0, 0, 0, 0},
         {0, 1, 2, 3}},
        {"1X from the right",
         0x1100000,
         1024,
         1,
         100,
         200,
         1024,
         1024,
         1,
         1,
         {0, 1, 2, 3},
         {1, 0, 0, 0},
         {0, 1, 2, 3}},
        {"4X from the right",
         0x4100000,
         1023,
         1,
         0,
         8,
         1020,
         255,
         4,
         1,
         {3, 2, 1, 0},
         {1, 1, 1, 1},
         {0, 1, 2, 3}},
        {"2XE from the right",
         0x2110000,
         4096,
         1,
         0,
         8,
         4096,
         2048,
         2,
         1,
         {1, 0, 2, 3},
         {1, 0, 0, 0},
         {0, 1, 2, 3}},
        {"2X2M from the left",
         0x2220000,
         1001,
         0,
         0,
         8,
         1000,
         500,
         2,
         0,
         {0, 1, 2, 3},
         {1, 0, 0, 0},
         {0, 2, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(set(FG_VANTAGEPOINT, 0), 0);
        ASSERT_EQ(set(FG_XOFFSET, 0), 0);
        ASSERT_EQ(set(FG_WIDTH, c.width), 0);
        ASSERT_EQ(set(FG_XOFFSET, c.xOffset), 0);
        ASSERT_EQ(set(FG_SENSORWIDTH, c.sensor), 0);
        ASSERT_EQ(set(FG_TAPGEOMETRY, c.geometry), 0);
        ksim_journalClear();
        ASSERT_EQ(set(FG_VANTAGEPOINT, c.vantage), 0);
        EXPECT_EQ(designValue(kSorter + "SensorWidth"), c.sorterWidth);
        EXPECT_EQ(designValue(kSorter + "TapWidth"), c.tapWidth);
        EXPECT_EQ(designValue(kSorter + "TapCount"), c.tapCount);
        EXPECT_EQ(designValue(kSorter + "TranslateVantagePoint_Value"), c.translate);
        EXPECT_EQ(designArray(kSorter + "TapOrder", 4), c.order);
        EXPECT_EQ(designArray(kSorter + "ReferenceTapMirror_Field", 4), c.mirror);
        EXPECT_EQ(selects(), c.selects);
        EXPECT_EQ(writtenNames().size(), 10u); // the ten sorter parameters, nothing else
    }
}

} // namespace

// The sensor size of the area-scan applets (applets/common/area_geometry) through the exports of
// every applet that builds it in, on the simulated board: what a sensor width or height asks of
// the stored camera format and of the frame buffer before anything reaches the design, from each
// vantage point.
#include "AppletCapabilities.h"
#include "AppletTestSupport.h"
#include "ConfigurationFiles.h"
#include "DesignAccess.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace kalt::sdk;
using namespace kalt_test;

constexpr std::uint64_t kDevice = 0xA5E7;

// Where the applets' sensor sizes part ways.
struct SensorFacts {
    const char* applet;
    // The capacity is worked out from every vantage point, not only from the bottom, where it
    // bounds the sensor.
    bool asksCapacityEverywhere;
    // The design's RAM data width, one of the two values the capacity reads.
    const char* ramDataWidth;
};
constexpr SensorFacts kFacts[] = {
    {"Kestrel", false, "Device1_Process0_Buffer_0_DRAM_A_0_DRAM_A_0_RamDataWidth"},
    {"Merlin", true, "Device1_Process0_Buffer_0_DRAM_A_0_DRAM_A_0_RamDataWidth"},
    {"Godwit", true, "Device1_Process0_Buffer_0_DRAM_A_0_RamDataWidth"},
};

class AreaSensorSize : public AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        const auto row = std::find_if(std::begin(kFacts), std::end(kFacts),
                                      [&](const SensorFacts& f) { return GetParam() == f.applet; });
        ASSERT_NE(row, std::end(kFacts)) << GetParam() << " has no row of sensor facts";
        facts = *row;
        open(kDevice, 0);
        ASSERT_TRUE(instance->created());
        sdk = std::make_unique<SdkParameters>(*instance);
    }

    SensorFacts facts{};
    std::unique_ptr<SdkParameters> sdk;
};
KALT_TEST_OVER_APPLETS(AreaSensorSize, kAppletsWithAreaGeometry);

constexpr std::int32_t kRamUnreadable = -93;

// When the capacity cannot be worked out (a stored camera format without a bit depth, which a
// configuration file can leave, or a RAM width the design does not answer), a sensor size that
// asks it is refused with that failure's code and nothing reaches the design; one that does not
// ask it (Kestrel from the top) is taken.
TEST_P(AreaSensorSize, ASizeThatAsksAnUnknownCapacityIsRefusedBeforeAnyWrite) {
    struct Cause {
        const char* name;
        std::int32_t code;
    };
    for (const Cause& cause : {Cause{"camera format without a bit depth", kRuntimeFailed},
                               Cause{"RAM width unreadable", kRamUnreadable}}) {
        SCOPED_TRACE(cause.name);
        open(kDevice, 0);
        sdk = std::make_unique<SdkParameters>(*instance);
        ScopedWorkFolder folder("area-sensor-size");
        if (cause.code == kRuntimeFailed) {
            ASSERT_EQ(instance->exports().Fg_saveConfig(instance->slot(), "saved.rqc"), 0);
            writeFile("unknown.rqc",
                      withLine(readFile("saved.rqc"), "FG_CAMERA_LINK_CAMTYPE", "FG_CAMERA_LINK_CAMTYPE=9;"));
            ASSERT_EQ(instance->exports().Fg_loadConfig(instance->slot(), "unknown.rqc"), 0);
            ASSERT_EQ(sdk->get<std::int32_t>(FG_CAMERA_LINK_CAMTYPE), 9);
        } else {
            ksim_failRead(facts.ramDataWidth, kRamUnreadable, KSIM_ALWAYS);
        }
        for (std::int32_t vantagePoint = 0; vantagePoint < 4; ++vantagePoint) {
            SCOPED_TRACE(testing::Message() << "vantage point " << vantagePoint);
            ASSERT_EQ(sdk->set(FG_VANTAGEPOINT, vantagePoint), 0);
            const bool asks = facts.asksCapacityEverywhere || vantagePoint >= 2;
            for (std::int32_t id : {FG_SENSORWIDTH, FG_SENSORHEIGHT}) {
                SCOPED_TRACE(id);
                ksim_journalClear();
                EXPECT_EQ(sdk->set(id, 2048u), asks ? cause.code : 0);
                EXPECT_EQ(sdk->get<std::uint32_t>(id), asks ? 1024u : 2048u);
                EXPECT_EQ(writtenNames().empty(), asks);
                // The smallest size is still checked first.
                EXPECT_EQ(sdk->set(id, 0u), kValueNotAllowed);
                if (!asks) {
                    ASSERT_EQ(sdk->set(id, 1024u), 0);
                }
            }
        }
        ksim_failRead(facts.ramDataWidth, 0, KSIM_ALWAYS);
    }
}

} // namespace

// The handlers every applet has in the same form (framework/wrapper, CommonSdkHandlers) through
// the exports of each applet, on the simulated board: the common setters at the ends of their
// ranges with the design or runtime value each reaches, the image selector's phase below its
// period, and the board-status getters that read the design.
#include "CapabilityTest.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace kalt::sdk;
using namespace kalt_test;

constexpr std::uint64_t kDevice = 0x1A70;

// Kestrel, Plover, Merlin, Avocet, Godwit.
template <class T> using PerEveryApplet = PerApplet<T, 5>;

// With the defaults applied; the journal starts empty.
class CommonHandlers : public CapabilityTest<kEveryApplet> {
protected:
    void SetUp() override {
        CapabilityTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        start(kDevice);
    }
};
KALT_TEST_OVER_APPLETS(CommonHandlers, kEveryApplet);

TEST_P(CommonHandlers, CommonSettersAcceptTheirRangesAndPassThemOn) {
    struct Case {
        std::int32_t id;
        std::uint32_t value;
        std::int32_t expected;
        const char* target; // design or runtime parameter that receives an accepted value
    };
    const Case cases[] = {
        {FG_TIMEOUT, 1, kValueNotAllowed, "FG_TIMEOUT"},
        {FG_TIMEOUT, 2, 0, "FG_TIMEOUT"},
        {FG_TIMEOUT, 2147483646, 0, "FG_TIMEOUT"},
        {FG_TIMEOUT, 2147483647, kValueNotAllowed, "FG_TIMEOUT"},
        {FG_USEDVAL, 2, kValueNotAllowed, "Device1_Process0_Camera_DvalMode"},
        {FG_USEDVAL, 0, 0, "Device1_Process0_Camera_DvalMode"},
        {FG_CAMERA_LINK_CORE_RESET, 2, kValueNotAllowed, "Device1_Process0_Camera_CameraLinkCoreReset"},
        {FG_CAMERA_LINK_CORE_RESET, 1, 0, "Device1_Process0_Camera_CameraLinkCoreReset"},
        {FG_IMG_SELECT_PERIOD, 0, kValueNotAllowed,
         "Device1_Process0_ImageSelector_FG_IMG_SELECT_PERIOD_Divisor"},
        {FG_IMG_SELECT_PERIOD, 257, kValueNotAllowed,
         "Device1_Process0_ImageSelector_FG_IMG_SELECT_PERIOD_Divisor"},
        {FG_IMG_SELECT_PERIOD, 0xFFFFFFFF, kValueNotAllowed,
         "Device1_Process0_ImageSelector_FG_IMG_SELECT_PERIOD_Divisor"},
    };
    for (const Case& c : cases) {
        const std::uint32_t before = sdk->get<std::uint32_t>(c.id);
        const std::uint32_t designBefore = designValue(c.target);
        EXPECT_EQ(sdk->set(c.id, c.value), c.expected) << c.id << " " << c.value;
        const std::uint32_t now = c.expected == 0 ? c.value : before;
        EXPECT_EQ(sdk->get<std::uint32_t>(c.id), now) << c.id << " " << c.value;
        EXPECT_EQ(designValue(c.target), c.expected == 0 ? c.value : designBefore) << c.target;
    }
}

// The phase must stay below the period: growing both needs the period first, shrinking both the
// phase first; a refused value leaves stored value and design as they were.
TEST_P(CommonHandlers, ImageSelectorKeepsThePhaseBelowThePeriod) {
    const std::string period = "Device1_Process0_ImageSelector_FG_IMG_SELECT_PERIOD_Divisor";
    const std::string phase = "Device1_Process0_ImageSelector_FG_IMG_SELECT_PHASE_Number";
    struct Step {
        std::int32_t id;
        std::uint32_t value;
        std::int32_t expected;
        std::uint32_t period;
        std::uint32_t phase;
    };
    const Step steps[] = {
        {FG_IMG_SELECT, 3, kValueNotAllowed, 1, 0},
        {FG_IMG_SELECT_PERIOD, 4, 0, 4, 0},
        {FG_IMG_SELECT, 3, 0, 4, 3},
        {FG_IMG_SELECT_PERIOD, 3, kValueNotAllowed, 4, 3},
        {FG_IMG_SELECT, 255, kValueNotAllowed, 4, 3},
        {FG_IMG_SELECT_PERIOD, 256, 0, 256, 3},
        {FG_IMG_SELECT, 255, 0, 256, 255},
        {FG_IMG_SELECT, 256, kValueNotAllowed, 256, 255},
        {FG_IMG_SELECT_PERIOD, 2, kValueNotAllowed, 256, 255},
        {FG_IMG_SELECT, 1, 0, 256, 1},
        {FG_IMG_SELECT_PERIOD, 2, 0, 2, 1},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(sdk->set(s.id, s.value), s.expected) << s.id << " " << s.value;
        EXPECT_EQ(sdk->get<std::uint32_t>(FG_IMG_SELECT_PERIOD), s.period);
        EXPECT_EQ(sdk->get<std::uint32_t>(FG_IMG_SELECT), s.phase);
        EXPECT_EQ(designValue(period), s.period);
        EXPECT_EQ(designValue(phase), s.phase);
    }
}

// The design's FPGA DNA as it is; the alternative board detection is the design's flag inverted,
// and a flag that is neither 0 nor 1 fails the getter, which then answers 0.
TEST_P(CommonHandlers, BoardStatusGettersReadTheDesign) {
    const std::string detection = "Device1_Process0_BoardStatus_AlternativeBoardDetection";
    EXPECT_EQ(sdk->get<std::uint64_t>(FG_SYSTEMMONITOR_FPGA_DNA),
              of(PerEveryApplet<std::uint64_t>{0x00A1B2C3D4E5F607u, 0x00F1E2D3C4B5A697u, 0x0087654321FEDCBAu,
                                               0x00F1E2D3C4B5A697u, 0x00A1B2C3D4E5F607u}));
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_ALTERNATIVE_BOARD_DETECTION), of<std::uint32_t>({0, 1, 0, 1, 0}));
    setDesignValue(detection, 1);
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_ALTERNATIVE_BOARD_DETECTION), 0u);
    setDesignValue(detection, 0);
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_ALTERNATIVE_BOARD_DETECTION), 1u);
    setDesignValue(detection, 2);
    std::uint32_t value = 7;
    EXPECT_EQ(sdk->getRecord(FG_ALTERNATIVE_BOARD_DETECTION, &value, kTypeUInt32), kRuntimeFailed);
    EXPECT_EQ(value, 0u);
}

} // namespace

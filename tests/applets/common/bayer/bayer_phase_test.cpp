// The Bayer phase (applets/common/bayer, BayerPhase) through the exports of every applet that
// builds it in (Kestrel's colour filter), on the simulated board: the pattern the user sets, turned
// by the window's position and the vantage point into the phase both Bayer stages of the design
// receive.
#include "CapabilityTest.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace kalt::sdk;
using namespace kalt_test;

constexpr std::uint64_t kDevice = 0xBA7E;
constexpr std::int32_t kInjected = -77; // a design write refused by the simulated runtime

class BayerPhase : public CapabilityTest<kAppletsWithBayerPhase> {
protected:
    void SetUp() override {
        CapabilityTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        start(kDevice);
    }
};
KALT_TEST_OVER_APPLETS(BayerPhase, kAppletsWithBayerPhase);

TEST_P(BayerPhase, FollowsPatternWindowAndVantagePoint) {
    struct Step {
        const char* name;
        std::int32_t id;
        std::uint32_t value;
        std::int32_t phase;
    };
    const Step steps[] = {
        {"pattern 0 at 0, 0", FG_BAYERINIT, 0, 0},
        {"y offset 3", FG_YOFFSET, 3, 2},
        {"x offset 4", FG_XOFFSET, 4, 2},
        {"x offset 8: same parity", FG_XOFFSET, 8, 2},
        {"x offset back to 4", FG_XOFFSET, 4, 2},
        {"y offset 4 flips bit 1", FG_YOFFSET, 4, 0},
        {"y offset 3", FG_YOFFSET, 3, 2},
        {"window 1000 wide", FG_WIDTH, 1000, 2},
        {"window 1000 high", FG_HEIGHT, 1000, 2},
        {"bottom right of 1024 x 1024", FG_VANTAGEPOINT, 3, 1},
        {"top right: the right margin 20 counts", FG_VANTAGEPOINT, 1, 3},
        {"sensor 1025 wide flips bit 0", FG_SENSORWIDTH, 1025, 2},
        {"pattern 3", FG_BAYERINIT, 3, 1},
    };
    ASSERT_EQ(sdk->set(FG_BAYERINIT, std::int32_t{1}), 0);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(sdk->set(s.id, s.value), 0);
        EXPECT_EQ(designSignedValue("Device1_Process0_Bayer_White_BayerInit"), s.phase);
        EXPECT_EQ(designSignedValue("Device1_Process0_Bayer_Bayer_BayerInit"), s.phase);
    }
    EXPECT_EQ(sdk->get<std::int32_t>(FG_BAYERINIT), 3); // the pattern, not the phase
    EXPECT_EQ(sdk->set(FG_BAYERINIT, std::int32_t{4}), kValueNotAllowed);
    ksim_failWrite("Device1_Process0_Bayer_Bayer_BayerInit", kInjected, KSIM_ONCE);
    EXPECT_EQ(sdk->set(FG_BAYERINIT, std::int32_t{0}), kInjected);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_BAYERINIT), 3);
    // The pattern counts as applied all the same: the next window change applies it.
    ASSERT_EQ(sdk->set(FG_YOFFSET, std::uint32_t{3}), 0);
    EXPECT_EQ(designSignedValue("Device1_Process0_Bayer_Bayer_BayerInit"), 2);
}

} // namespace

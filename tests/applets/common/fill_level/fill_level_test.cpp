// The frame buffer's fill level and the camera status it feeds (applets/common/fill_level, with
// the common camera-status getters) through the exports of every applet, on the simulated board:
// the fullest of the buffer's banks (four in Kestrel and Merlin, one in the others), 100 while it
// overflows, and the extended camera status that merges the fill class, the overflow, the
// runtime's status and the simulator's clock.
#include "CapabilityTest.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace kalt::sdk;
using namespace kalt_test;

constexpr std::uint64_t kDevice = 0xF111;
const std::string kBank0 = "Device1_Process0_Buffer_0_DRAM_A_0_FillLevel";
const std::string kOverflow = "Device1_Process0_Overflow_OverflowOccurred";

class FillLevel : public CapabilityTest<kEveryApplet> {
protected:
    bool hasFourBanks() const { return is("Kestrel") || is("Merlin"); }
    // The other banks' design parameters.
    static std::string bank(int n) {
        return "Device1_Process0_Buffer_0_DRAM_A_0_DRAM_A_" + std::to_string(n) + "_FillLevel";
    }
};
KALT_TEST_OVER_APPLETS(FillLevel, kEveryApplet);

// As the design starts: the fullest bank, and its class in bits 6 and 7 of the extended status;
// then full while the buffer overflows, the overflow in bit 5.
TEST_P(FillLevel, FillLevelIsTheFullestBankOrFullWhileItOverflows) {
    start(kDevice, kSkipDefaults);
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_FILLLEVEL), of<std::uint32_t>({30, 60, 55, 60, 10}));
    EXPECT_EQ((sdk->get<std::uint32_t>(FG_CAMSTATUS_EXTENDED) >> 6) & 3u, of<std::uint32_t>({1, 2, 2, 2, 0}));
    setDesignValue(kOverflow, 1);
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_FILLLEVEL), 100u);
    EXPECT_EQ((sdk->get<std::uint32_t>(FG_CAMSTATUS_EXTENDED) >> 5) & 7u, 7u);
}

// Fill classes 0 to 3 in bits 6 and 7, the overflow in bit 5, the runtime's status in bits 0 to
// 4, the simulator's clock in bit 0.
TEST_P(FillLevel, CameraStatusMergesFillLevelOverflowAndSimulator) {
    start(kDevice);
    std::string varied = kBank0;
    if (hasFourBanks()) {
        // The largest bank counts, here the second.
        setDesignValue(kBank0, 10);
        setDesignValue(bank(2), 20);
        setDesignValue(bank(3), 5);
        varied = bank(1);
    }
    struct Case {
        std::uint32_t fill;
        std::uint32_t overflow;
        std::uint32_t runtimeStatus;
        std::uint32_t fillLevel;
        std::uint32_t extended;
    };
    const Case cases[] = {
        {24, 0, 0, 24, 0},       {25, 0, 0, 25, 1u << 6},
        {49, 0, 0, 49, 1u << 6}, {50, 0, 0xFF, 50, 0x1F | 2u << 6},
        {75, 0, 0, 75, 3u << 6}, {100, 1, 0, 100, 3u << 6 | 1u << 5},
    };
    for (const Case& c : cases) {
        setDesignValue(varied, c.fill);
        setDesignValue(kOverflow, c.overflow);
        ASSERT_EQ(ksim_setValue(nullptr, "FG_CAMSTATUS_EXTENDED", &c.runtimeStatus, KSIM_UINT32), 0);
        EXPECT_EQ(sdk->get<std::uint32_t>(FG_FILLLEVEL), c.fillLevel) << c.fill;
        EXPECT_EQ(sdk->get<std::uint32_t>(FG_CAMSTATUS_EXTENDED), c.extended) << c.fill;
        EXPECT_EQ(sdk->get<std::uint32_t>(FG_CAMSTATUS), c.extended & 1u) << c.fill;
    }
    ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_ENABLE, std::int32_t{1}), 0);
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_CAMSTATUS), 1u);
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_CAMSTATUS_EXTENDED) & 1u, 1u);
}

} // namespace

// The white balance (applets/common/bayer, WhiteBalance) through the exports of every applet that
// builds it in, on the simulated board: three gains of 0 to 4 - 1/1024, each reaching its colour's
// coefficient in the design unchanged. Kestrel's coefficients sit in its Bayer stage, those of the
// RGB designs (Avocet, Godwit) in a white-balance stage of their own.
#include "CapabilityTest.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

using namespace kalt::sdk;
using namespace kalt_test;

constexpr std::uint64_t kDevice = 0x3B1;

class WhiteBalance : public CapabilityTest<kAppletsWithWhiteBalance> {
protected:
    void SetUp() override {
        CapabilityTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        start(kDevice);
    }
    // The design's coefficient of a colour ("Red", "Green", "Blue").
    std::string coefficient(const char* colour) const {
        return std::string(
                   of<const char*>({"Device1_Process0_Bayer_White_", "Device1_Process0_WhiteBalance_White_",
                                    "Device1_Process0_WhiteBalance_White_"})) +
               colour + "Coefficient";
    }
};
KALT_TEST_OVER_APPLETS(WhiteBalance, kAppletsWithWhiteBalance);

// Gains of 0 to 4 - 1/1024 reach the colour's own coefficient unchanged; others leave it as it was.
TEST_P(WhiteBalance, GainsStayBelowFour) {
    struct Channel {
        std::int32_t id;
        const char* colour;
    };
    struct Gain {
        double value;
        std::int32_t expected;
    };
    for (const Channel& c : {Channel{FG_SCALINGFACTOR_RED, "Red"}, Channel{FG_SCALINGFACTOR_GREEN, "Green"},
                             Channel{FG_SCALINGFACTOR_BLUE, "Blue"}}) {
        const std::string name = coefficient(c.colour);
        EXPECT_EQ(sdk->get<double>(c.id), 1.0);
        EXPECT_EQ(designDouble(name), 1.0) << name;
        for (const Gain& g : {Gain{3.9990234375, 0}, Gain{0.0, 0}, Gain{4.0, kValueNotAllowed},
                              Gain{-0.0009765625, kValueNotAllowed}, Gain{-0.001, kValueNotAllowed},
                              Gain{std::nan(""), kValueNotAllowed}, Gain{1.25, 0}, Gain{2.5, 0}}) {
            const double before = sdk->get<double>(c.id);
            EXPECT_EQ(sdk->set(c.id, g.value), g.expected) << name << " " << g.value;
            const double now = g.expected == 0 ? g.value : before;
            EXPECT_EQ(sdk->get<double>(c.id), now);
            EXPECT_EQ(designDouble(name), now) << name;
        }
    }
}

} // namespace

// The camera simulator's image size (applets/common/simulator) through the exports of every applet
// (each builds it in, at its own pixels per clock and highest rate), on the simulated board: in
// frame-rate mode the height the tree shows is taken, and a width or height refused part-way
// through its design writes leaves the design and the getters as they were.
#include "AppletCapabilities.h"
#include "AppletTestSupport.h"
#include "DesignAccess.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kalt::sdk;
using namespace kalt_test;

constexpr std::uint64_t kDevice = 0x51AE;
constexpr std::int32_t kPixelFrequencyMode = 0;
constexpr std::int32_t kLineRateMode = 1;
constexpr std::int32_t kFrameRateMode = 2;
const std::string kSimulator = "Device1_Process0_CameraSimulator_";

class SimulatorSize : public AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        start();
    }
    void start() {
        open(kDevice, 0);
        ASSERT_TRUE(instance->created());
        sdk = std::make_unique<SdkParameters>(*instance);
    }
    void selectMode(std::int32_t mode) { ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_SELECT_MODE, mode), 0); }
    static std::uint32_t design(const std::string& name) { return designValue(kSimulator + name); }

    // What the design runs and what the getters answer of the simulator's size and speed.
    std::vector<std::string> sizeAndSpeed() {
        std::vector<std::string> lines;
        for (const char* name : {"Size_ImageWidth", "LineGap_Number", "Size_ImageHeight", "FrameGap_Number",
                                 "PixelFrequency_SequenceLength_ImageWidth",
                                 "PixelFrequency_ActivePixel_Number", "PixelFrequency_RepeatPat_Divisor"}) {
            lines.push_back(std::string(name) + " " + std::to_string(design(name)));
        }
        for (std::int32_t id : {FG_CAMERASIMULATOR_WIDTH, FG_CAMERASIMULATOR_LINE_GAP,
                                FG_CAMERASIMULATOR_HEIGHT, FG_CAMERASIMULATOR_FRAME_GAP}) {
            lines.push_back(std::to_string(id) + " " + std::to_string(sdk->get<std::uint32_t>(id)));
        }
        for (std::int32_t id : {FG_CAMERASIMULATOR_LINERATE, FG_CAMERASIMULATOR_FRAMERATE}) {
            lines.push_back(std::to_string(id) + " " + std::to_string(sdk->get<double>(id)));
        }
        return lines;
    }

    std::unique_ptr<SdkParameters> sdk;
};
KALT_TEST_OVER_APPLETS(SimulatorSize, kEveryApplet);

// A frame rate between two whole line periods reads back as the rate those clocks give, and the
// height maximum follows from that rate; the rate as it was set may be a little faster than the
// taller frame can run. Setting the shown height keeps as much of the rate as the frame allows:
// it is taken, the design runs it, and one more is refused with nothing written.
TEST_P(SimulatorSize, FrameRateModeTakesTheHeightItShows) {
    for (int tenths = 1; tenths <= 9; ++tenths) {
        SCOPED_TRACE(testing::Message() << "line period 12207." << tenths << " clocks");
        start();
        selectMode(kFrameRateMode);
        ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_HEIGHT, 1024u), 0);
        ASSERT_EQ(sdk->set(FG_CAMERASIMULATOR_FRAMERATE, 125e6 / (1024 * (12207 + tenths / 10.0))), 0);
        const std::uint32_t shown = sdk->nodeMax(FG_CAMERASIMULATOR_HEIGHT);
        ASSERT_GT(shown, 1024u);

        ksim_journalClear();
        EXPECT_EQ(sdk->set(FG_CAMERASIMULATOR_HEIGHT, shown + 1), kValueNotAllowed);
        EXPECT_TRUE(writtenNames().empty());

        EXPECT_EQ(sdk->set(FG_CAMERASIMULATOR_HEIGHT, shown), 0);
        EXPECT_EQ(sdk->get<std::uint32_t>(FG_CAMERASIMULATOR_HEIGHT), shown);
        EXPECT_EQ(design("Size_ImageHeight"), shown);
        EXPECT_EQ(design("FrameGap_Number"), shown);
        // The rate the new line period gives over the new height, within what the tree shows.
        const double rate = sdk->get<double>(FG_CAMERASIMULATOR_FRAMERATE);
        EXPECT_DOUBLE_EQ(rate,
                         1.0 / (double(design("PixelFrequency_SequenceLength_ImageWidth")) * shown * 8e-9));
        EXPECT_LE(rate, sdk->nodeMaxDouble(FG_CAMERASIMULATOR_FRAMERATE));
        EXPECT_EQ(sdk->set(FG_CAMERASIMULATOR_FRAMERATE, rate), 0);
    }
}

// Whichever design write refuses a width or a height, the set fails with the runtime's code and
// the design and the getters keep the size and speed they had: nothing of the new size is left
// half applied.
TEST_P(SimulatorSize, ARefusedSizeLeavesTheDesignAsItWas) {
    constexpr std::int32_t kRefusedByRuntime = -91;
    struct Case {
        const char* name;
        std::int32_t mode;
        std::int32_t id;
        std::uint32_t value;
        const char* failingWrite; // refused once
    };
    const Case cases[] = {
        {"width, pixel frequency", kPixelFrequencyMode, FG_CAMERASIMULATOR_WIDTH, 2000, "LineGap_Number"},
        {"width, line rate", kLineRateMode, FG_CAMERASIMULATOR_WIDTH, 2000, "LineGap_Number"},
        {"width, frame rate", kFrameRateMode, FG_CAMERASIMULATOR_WIDTH, 2000, "LineGap_Number"},
        {"width's first write", kLineRateMode, FG_CAMERASIMULATOR_WIDTH, 2000, "Size_ImageWidth"},
        {"height, pixel frequency", kPixelFrequencyMode, FG_CAMERASIMULATOR_HEIGHT, 2000, "FrameGap_Number"},
        {"height, line rate", kLineRateMode, FG_CAMERASIMULATOR_HEIGHT, 2000, "FrameGap_Number"},
        {"height, frame rate", kFrameRateMode, FG_CAMERASIMULATOR_HEIGHT, 512, "FrameGap_Number"},
        // The frame rate spread over the new height: its line period, then the line.
        {"height, frame rate's line period", kFrameRateMode, FG_CAMERASIMULATOR_HEIGHT, 512,
         "PixelFrequency_SequenceLength_ImageWidth"},
        {"height, frame rate's active clock", kFrameRateMode, FG_CAMERASIMULATOR_HEIGHT, 512,
         "PixelFrequency_ActivePixel_Number"},
        {"height, frame rate's line", kFrameRateMode, FG_CAMERASIMULATOR_HEIGHT, 512, "LineGap_Number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        selectMode(c.mode);
        const std::vector<std::string> before = sizeAndSpeed();
        ksim_failWrite((kSimulator + c.failingWrite).c_str(), kRefusedByRuntime, KSIM_ONCE);
        EXPECT_EQ(sdk->set(c.id, c.value), kRefusedByRuntime);
        ksim_failWrite((kSimulator + c.failingWrite).c_str(), 0, KSIM_ONCE);
        EXPECT_EQ(sizeAndSpeed(), before);
        // Nothing stands in the way of the same size afterwards.
        EXPECT_EQ(sdk->set(c.id, c.value), 0);
    }
}

} // namespace

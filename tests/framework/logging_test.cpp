// What an instance writes to its logger, read back from the logging dispatcher beside the
// libraries. The dispatcher binds once per process, so this is an executable of its own.
#include "MiniLibrary.h"

#include "kalt_sim/simctl.h"
#include "murmur_relay_control.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One buffered relay line that belongs to handle 77: the level it was written at and its text.
struct Line {
    std::uint32_t level;
    std::string text;
};

class Logging : public ::testing::Test {
protected:
    // Runs once before any test, so the relay handle stays in the static for every later lookup
    // and the logger is registered before any instance exists.
    static void SetUpTestSuite() {
        relay = kalt::os::loadLibrary("murmur-relay");
        ASSERT_NE(relay, nullptr);
        auto setLogger =
            reinterpret_cast<MurmurRelaySetLoggerFn>(kalt::os::resolveSymbol(relay, kMurmurRelaySetLogger));
        ASSERT_NE(setLogger, nullptr);
        // Before the applet fetches its logger: warnings (4) and everything above are enabled.
        setLogger("kalt.wrapper.Mini", 77, 4);
    }
    // Each test starts with a reset simulator and an empty relay buffer, so lines() only sees what
    // this test produced.
    void SetUp() override {
        ksim_reset();
        reinterpret_cast<MurmurRelayClearFn>(kalt::os::resolveSymbol(relay, kMurmurRelayClear))();
    }
    // Frees the instance a test created, so the next test's creation logs from a fresh start.
    void TearDown() override {
        if (slot != nullptr) {
            lib.Fg_FreeGrabber(&slot);
        }
    }
    // Resolves the count and line accessors on each call, then copies every buffered line whose
    // handle is 77, the one registered in SetUpTestSuite; lines from other handles are dropped.
    static std::vector<Line> lines() {
        auto count =
            reinterpret_cast<MurmurRelayLineCountFn>(kalt::os::resolveSymbol(relay, kMurmurRelayLineCount));
        auto line = reinterpret_cast<MurmurRelayLineFn>(kalt::os::resolveSymbol(relay, kMurmurRelayLine));
        std::vector<Line> result;
        for (std::uint32_t i = 0; i < count(); ++i) {
            char text[512] = {};
            std::uint64_t handle = 0;
            std::uint32_t level = 0;
            line(i, &handle, &level, text, sizeof text);
            if (handle == 77) {
                result.push_back({level, text});
            }
        }
        return result;
    }
    // The line of the calling thread with this message, at this level.
    static bool logged(std::uint32_t level, const std::string& message) {
        // For example, thread id 42 and message "x" give "thread-id=42|x"; a match also needs the
        // same level.
        std::string expected = "thread-id=" + std::to_string(kalt::os::currentThreadId()) + "|" + message;
        for (const Line& line : lines()) {
            if (line.level == level && line.text == expected) {
                return true;
            }
        }
        return false;
    }

    static inline void* relay = nullptr;
    MiniLibrary lib;
    Slot slot = nullptr;
};

TEST_F(Logging, CreationWarnsAboutWhatTheDesignLacks) {
    slot = lib.Std_entry(1, nullptr, 1);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(logged(4, "cannot retrieve HX id for HX parameter: 'Device1_Process0_Test_NotInTheDesign'"));
    EXPECT_TRUE(logged(4, "cannot retrieve event id for internal event: 'NoSuchEvent'"));
    // Creation must produce exactly these two warnings and no other line at level 4 or above.
    EXPECT_EQ(lines().size(), 2u);
}

TEST_F(Logging, FailedInitialisationIsLoggedAtLevelFive) {
    // Makes only the next runtime initialisation fail with -777.
    ksim_failInit(-777, KSIM_ONCE);
    EXPECT_EQ(lib.Std_entry(1, nullptr, 0), nullptr);
    EXPECT_TRUE(logged(5, "error calling 'Fg_InitHandleSlaveAware' (hapName = 'Mini.hap')"));
}

TEST_F(Logging, RefusedRequestsAreLoggedAsWarnings) {
    slot = lib.Std_entry(1, nullptr, 1);
    ASSERT_NE(slot, nullptr);
    std::int32_t value = 1;
    struct Case {
        bool set;
        std::int32_t id;
        const char* message;
    };
    const Case cases[] = {
        {true, 12345, "trying to set unknown SDK parameter '12345' on process 0!"},
        {false, 12345, "trying to get unknown SDK parameter '12345' on process 0!"},
        {true, kalt::sdk::FG_NR_OF_DMAS,
         "trying to set read-only SDK parameter 'FG_NR_OF_DMAS' on process 0!"},
    };
    for (const Case& c : cases) {
        if (c.set) {
            lib.Fg_setParameterWithType(&slot, c.id, &value, 0, 1);
        } else {
            lib.Fg_getParameterWithType(&slot, c.id, &value, 0, 1);
        }
        EXPECT_TRUE(logged(4, c.message)) << c.message;
    }
    // Counts the lines so far, so the last request can be shown to add none.
    std::size_t before = lines().size();
    EXPECT_EQ(lib.Fg_setParameterWithType(&slot, kalt::sdk::FG_WIDTH, &value, 1, 1), kUnknown);
    EXPECT_EQ(lines().size(), before) << "an unknown DMA index is refused without a line";
}

} // namespace

// Logging bound to the murmur-relay dispatcher, which the logging system finds in the bin/
// folder beside this executable. Binding happens once per process; the detach test therefore
// comes last.
#include "logging/logging.h"
#include "murmur_relay_access.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

namespace {

using kalt::tools::logging::Logger;
using kalt::tools::logging::Logging;

// Every test uses the one process-wide relay: SetUp checks that its setLogger slot exists and
// calls clear() so records of earlier tests do not count.
class BoundLogging : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(relay.setLogger, nullptr);
        relay.clear();
    }
    MurmurRelay& relay = MurmurRelay::load();
};

TEST_F(BoundLogging, TheDispatchersThresholdDecidesWhatIsEnabled) {
    struct Case {
        const char* name;
        std::optional<std::uint32_t> reported; // nullopt: the dispatcher leaves the level untouched
        std::uint32_t threshold;
    };
    const Case cases[] = {
        {"kalt.wrapper.Kestrel", 5, 5},
        {"kalt.wrapper.FgHxWrapper", 7, 7},
        {"threshold.one", 1, 1},
        {"threshold.untouched", std::nullopt, 0},
    };
    // Each reported name gets its own handle; names reported with one handle share a logger, as
    // the next test shows.
    std::uint64_t handle = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reported) {
            relay.setLogger(c.name, handle++, *c.reported);
        }
        Logger* logger = Logging::getLogger(c.name);
        ASSERT_NE(logger, nullptr);
        EXPECT_EQ(Logging::getLogger(c.name), logger);
        // A level is enabled exactly when it reaches the threshold, e.g. threshold 5 enables 5 to
        // 8; a name the dispatcher never reports keeps threshold 0 and enables all.
        for (std::uint32_t level = 0; level <= 8; ++level) {
            EXPECT_EQ(logger->isEnabled(level), level >= c.threshold) << "level " << level;
        }
    }
    EXPECT_TRUE(Logging::isDispatcherBound());
    // Several getLogger calls still initialised the dispatcher only once.
    EXPECT_EQ(relay.initCount(), 1u);
}

TEST_F(BoundLogging, NamesWithOneHandleShareTheFirstLogger) {
    relay.setLogger("shared.first", 200, 5);
    relay.setLogger("shared.second", 200, 2);
    Logger* first = Logging::getLogger("shared.first");
    EXPECT_EQ(Logging::getLogger("shared.second"), first);
    EXPECT_EQ(first->handle(), 200u);
    // The logger keeps the threshold of the first name reported for handle 200, not the 2 reported
    // later.
    EXPECT_EQ(first->threshold(), 5u);

    relay.setLogger("shared.first", 200, 1);
    EXPECT_EQ(Logging::getLogger("shared.first")->threshold(), 5u) << "a later report is not applied";
}

TEST_F(BoundLogging, EnabledLinesReachTheDispatcherInThreadIdForm) {
    relay.setLogger("lines", 300, 5);
    Logger* logger = Logging::getLogger("lines");
    int formatted = 0;
    // Counts evaluations, so the test can tell whether KALT_LOG formatted a line.
    auto file = [&] {
        ++formatted;
        return "x.dll";
    };
    std::uint32_t writerId = 0;
    std::thread([&] {
        writerId = kalt::os::currentThreadId();
        KALT_LOG(logger, 4, "dropped " << file());
        KALT_LOG(logger, 5, "error opening dll '" << file() << "'");
        KALT_LOG(logger, 6, "third");
    }).join();

    // Only the level 5 line evaluated file(): the level 4 line was skipped before its stream
    // expression ran.
    EXPECT_EQ(formatted, 1) << "a disabled line is not formatted";
    ASSERT_EQ(relay.lineCount(), 2u);
    MurmurRelay::Line line = relay.lineAt(0);
    EXPECT_EQ(line.handle, 300u);
    EXPECT_EQ(line.level, 5u);
    // Each line carries "thread-id=" and the writing thread's id, then '|' and the text.
    EXPECT_EQ(line.text, "thread-id=" + std::to_string(writerId) + "|error opening dll 'x.dll'");
    EXPECT_EQ(relay.lineAt(1).text, "thread-id=" + std::to_string(writerId) + "|third");
}

TEST_F(BoundLogging, LevelChangesReachOnlyLoggersHandedOut) {
    relay.setLogger("change.me", 400, 5);
    relay.setLogger("change.other", 401, 5);
    Logger* logger = Logging::getLogger("change.me");
    Logger* other = Logging::getLogger("change.other");

    // A change for handle 400 reaches the logger handed out for it and no other handle.
    ASSERT_EQ(relay.changeLevel(400, 2), 0);
    EXPECT_EQ(logger->threshold(), 2u);
    EXPECT_TRUE(logger->isEnabled(2));
    EXPECT_EQ(other->threshold(), 5u);

    // For a handle with no logger yet, the change is accepted but not remembered: the later
    // report's 6 applies.
    ASSERT_EQ(relay.changeLevel(499, 0), 0); // never handed out
    relay.setLogger("change.late", 499, 6);
    EXPECT_EQ(Logging::getLogger("change.late")->threshold(), 6u);
}

// Must stay the last test of this file: there is no way back from a detach.
TEST_F(BoundLogging, AfterDetachLinesAreDroppedAndEveryNameGetsTheDefaultLogger) {
    relay.setLogger("before.detach", 500, 0);
    Logger* earlier = Logging::getLogger("before.detach");
    ASSERT_EQ(relay.changeLevel(0, 0), 0); // the default logger's handle: never changed

    ASSERT_EQ(relay.detach(), 0);
    EXPECT_FALSE(Logging::isDispatcherBound());

    // The logger obtained before detach still says level 4 is enabled, yet its line reaches no
    // dispatcher.
    EXPECT_TRUE(earlier->isEnabled(4));
    KALT_LOG(earlier, 4, "dropped");
    EXPECT_EQ(relay.lineCount(), 0u);

    // After detach every name, old or new, maps to the default logger with handle 0 and the
    // default threshold.
    Logger* fallback = Logging::getLogger("before.detach");
    EXPECT_EQ(Logging::getLogger("after.detach"), fallback);
    EXPECT_EQ(fallback->handle(), 0u);
    EXPECT_EQ(fallback->threshold(), Logger::kDefaultThreshold);
}

} // namespace

// Logging without a usable dispatcher, one reason per executable (binding happens once per
// process), chosen by KALT_UNBOUND_REASON:
//   0  no dispatcher file in the install directory's bin/ folder
//   1  the dispatcher's init leaves its getLogger slot empty
//   2  the dispatcher's init leaves its log slot empty
#include "logging/logging.h"
#include "murmur_relay_access.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kalt::tools::logging::Logger;
using kalt::tools::logging::Logging;

// One suite name per reason, so that the test names differ between the executables.
#if KALT_UNBOUND_REASON == 0
#define UNBOUND_SUITE UnboundWithoutDispatcherFile
#elif KALT_UNBOUND_REASON == 1
#define UNBOUND_SUITE UnboundWithEmptyGetLoggerSlot
#else
#define UNBOUND_SUITE UnboundWithEmptyLogSlot
#endif

class UNBOUND_SUITE : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (KALT_UNBOUND_REASON == 0) {
            const char* directory = kalt::tools::installDirectory();
            ASSERT_NE(directory, nullptr);
            ASSERT_FALSE(
                std::filesystem::exists(*kalt::tools::installedLibraryPath(directory, "murmur-relay")));
        } else {
            // Before the first use of logging, which binds.
            relay = &MurmurRelay::load();
            ASSERT_NE(relay->leaveSlotEmpty, nullptr);
            relay->leaveSlotEmpty(KALT_UNBOUND_REASON);
        }
    }
    static inline MurmurRelay* relay = nullptr;
};

TEST_F(UNBOUND_SUITE, EveryNameGetsTheSilentDefaultLogger) {
    Logger* kestrel = Logging::getLogger("kalt.wrapper.Kestrel");
    EXPECT_EQ(Logging::getLogger("kalt.wrapper.FgHxWrapper"), kestrel);
    EXPECT_EQ(kestrel->handle(), 0u);
    EXPECT_FALSE(kestrel->isEnabled(6));
    EXPECT_TRUE(kestrel->isEnabled(7));
    EXPECT_FALSE(Logging::isDispatcherBound());
    if (relay != nullptr) {
        EXPECT_EQ(relay->initCount(), 1u) << "the dispatcher was found and initialised";
    }
}

TEST_F(UNBOUND_SUITE, LinesAreDropped) {
    Logger* open = Logger::create(7, 0);
    KALT_LOG(open, 4, "nowhere to go");
    Logging::log(7, 6, "nowhere either", 0, 0);
    if (relay != nullptr) {
        EXPECT_EQ(relay->lineCount(), 0u);
    }
    kalt::tools::logging::destroyLogger(open);
}

} // namespace

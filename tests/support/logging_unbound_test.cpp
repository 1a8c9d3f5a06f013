// Logging without a usable dispatcher, one reason per executable (binding happens once per
// process), chosen by KALT_UNBOUND_REASON:
//   0  no dispatcher file in the install directory's bin/ folder
//   1  the dispatcher's init leaves its getLogger slot empty
//   2  the dispatcher's init leaves its log slot empty
#include "logging/logging.h"
#include "murmur_relay_access.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
    // The dispatcher whose records tell what logging did: the one it found for reasons 1 and 2;
    // without a dispatcher file, the build's own in <build>/bin, which a lookup that strayed from
    // the install directory would have bound (loaded here only after the logging calls, so that
    // it holds records only when logging loaded it first).
    static MurmurRelay& dispatcher() {
        if (relay == nullptr) {
            const std::filesystem::path installDirectory = kalt::tools::installDirectory();
            static MurmurRelay stray = MurmurRelay::loadFrom(installDirectory.parent_path().string());
            return stray;
        }
        return *relay;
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
        EXPECT_EQ(dispatcher().initCount(), 1u) << "the dispatcher was found and initialised";
    } else {
        EXPECT_EQ(dispatcher().initCount(), 0u) << "a dispatcher outside the install directory was bound";
    }
}

TEST_F(UNBOUND_SUITE, LinesAreDropped) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Logger* open = Logger::create(7, 0);
    KALT_LOG(open, 4, "nowhere to go");
    Logging::log(7, 6, "nowhere either", 0, 0);
    KALT_LOG(Logging::getLogger("kalt.wrapper.Kestrel"), 7, "not even at the highest level");
    kalt::tools::logging::destroyLogger(open);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(dispatcher().lineCount(), 0u);
}

} // namespace

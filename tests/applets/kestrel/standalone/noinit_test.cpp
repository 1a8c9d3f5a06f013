// The Kestrel library on a runtime library without initialisation functions. The variant is
// loaded by full path before the library loads "velcore5" by name, so this is an executable of
// its own.
#include "KestrelTestSupport.h"

#include "kalt_sim/simctl.h"

#include <gtest/gtest.h>

namespace {

using namespace kestrel_test;

TEST(KestrelWithoutInitialisation, CreationFailsWithRuntimeFailureAndReleasesTheHardwareApplet) {
    char path[1024] = {};
    ASSERT_EQ(ksim_variantPath("noinit", path, sizeof path), 0);
    ASSERT_NE(kalt::os::loadLibrary(path), nullptr) << path;
    ksim_reset();
    std::int32_t error = 0;
    EXPECT_EQ(kestrelLibrary().exports().Std_entry(1, &error, 0), nullptr);
    EXPECT_EQ(error, kRuntimeFailed);
    EXPECT_EQ(ksim_openHardwareAppletCount(), 0);
}

} // namespace

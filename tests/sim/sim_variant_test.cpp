// A velcore5 variant loaded by full path stands in for "velcore5" for the rest of the process,
// so an applet that loads the bare name meets the functions the variant lacks as really absent.
// Built once per variant (KSIM_TEST_VARIANT), each in its own executable.
#include "kalt_design_mini_image.h"
#include "runtime_binding.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using kalt::sim::test::Runtime;

struct Expectation {
    const char* variant;
    std::set<std::string> absent;
};

const Expectation kExpectations[] = {
    {"noslaveaware", {"Fg_InitHandleSlaveAware"}},
    {"noinit", {"Fg_InitHandleSlaveAware", "Fg_InitHandle"}},
    {"noforward",
     {"Fg_AcquireEx", "Fg_stopAcquireEx", "Fg_getStatusEx", "Fg_getLastPicNumberEx",
      "Fg_getLastPicNumberBlockingEx", "Fg_getAppletId", "Fg_FreeGrabber", "Fg_getLastErrorNumber",
      "Fg_getParameterInfo"}},
};

const Expectation& expectation() {
    for (const auto& e : kExpectations) {
        if (std::string(e.variant) == KSIM_TEST_VARIANT) {
            return e;
        }
    }
    ADD_FAILURE() << "no expectation for " << KSIM_TEST_VARIANT;
    return kExpectations[0];
}

TEST(Velcore5Variant, PreloadedVariantAnswersForTheBareName) {
    char path[1024];
    ASSERT_EQ(ksim_variantPath(KSIM_TEST_VARIANT, path, sizeof path), 0);
    EXPECT_EQ(ksim_variantPath(KSIM_TEST_VARIANT, path, 8), KSIM_ERR_RANGE);
    void* variant = kalt::os::loadLibrary(path);
    ASSERT_NE(variant, nullptr) << path;

    // What an applet does later: load the bare name and resolve by name.
    const Runtime rt = Runtime::load("velcore5");
    ASSERT_EQ(rt.module, variant) << "the bare name must give the module already loaded";
    const Runtime byWindowsName = Runtime::load("velcore5.dll");
    EXPECT_EQ(byWindowsName.module, variant);

    const auto& absent = expectation().absent;
#define KSIM_CHECK(fn) EXPECT_EQ(rt.fn == nullptr, absent.count(#fn) == 1) << #fn;
    KSIM_RUNTIME_FUNCTIONS(KSIM_CHECK)
#undef KSIM_CHECK

    // Whatever initialisation the variant offers works on the shared simulated board.
    HapHandle hap =
        hapLoadMemory(kalt::design::mini::kalt_design_image, kalt::design::mini::kalt_design_image_size, 1);
    ASSERT_NE(hap, nullptr);
    void* handle = nullptr;
    if (rt.Fg_InitHandleSlaveAware != nullptr) {
        handle = rt.Fg_InitHandleSlaveAware("Mini.hap", 7, hap, 1);
        EXPECT_EQ(ksim_handleInitFunction(handle), 1);
        EXPECT_EQ(ksim_handleFlags(handle), 1u);
    } else if (rt.Fg_InitHandle != nullptr) {
        handle = rt.Fg_InitHandle("Mini.hap", 7, hap);
        EXPECT_EQ(ksim_handleInitFunction(handle), 2) << "the fallback creates the handle without flags";
        EXPECT_EQ(ksim_handleFlags(handle), 0u);
    }
    if (handle != nullptr) {
        EXPECT_EQ(ksim_currentHandle(), handle);
        EXPECT_GE(rt.Fg_getParameterIdByName(handle, "Device1_Process0_Test_Signed"), 1);
        if (rt.Fg_FreeGrabber != nullptr) {
            EXPECT_EQ(rt.Fg_FreeGrabber(handle), 0);
        }
    }
    EXPECT_EQ(hapRelease(hap), 0);
    kalt::os::freeLibrary(byWindowsName.module);
    kalt::os::freeLibrary(rt.module);
    kalt::os::freeLibrary(variant);
}

} // namespace

// Runtime libraries without some functions. Each variant is loaded by full path before the
// applet loads "velcore5" by name and gets it; a process cannot switch back, so this source is
// built once per variant (KALT_VARIANT_* selects the tests), each its own executable.
#include "MiniLibrary.h"

#include "kalt_sim/simctl.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

namespace {

class Variant : public ::testing::Test {
protected:
    // Loads the variant by full path once, before any instance exists, so the applet's later load
    // of "velcore5" by name gets this library; it stays loaded for the whole process.
    static void SetUpTestSuite() {
        char path[1024] = {};
        ASSERT_EQ(ksim_variantPath(KALT_VARIANT_NAME, path, sizeof path), 0);
        runtime = kalt::os::loadLibrary(path);
        ASSERT_NE(runtime, nullptr) << path;
    }
    void SetUp() override { ksim_reset(); }
    void TearDown() override {
        if (slot != nullptr) {
            lib.Fg_FreeGrabber(&slot);
        }
    }
    static inline void* runtime = nullptr;
    MiniLibrary lib;
    Slot slot = nullptr;
};

#if defined(KALT_VARIANT_NOINIT)
// The open count must not change, so a failed creation leaves no hardware applet open.
TEST_F(Variant, WithoutInitialisationFunctionsCreationFailsWithRuntimeFailure) {
    std::int32_t openBefore = ksim_openHardwareAppletCount();
    std::int32_t error = 0;
    EXPECT_EQ(lib.Std_entry(1, &error, 0), nullptr);
    EXPECT_EQ(error, kRuntimeFailed);
    EXPECT_EQ(ksim_openHardwareAppletCount(), openBefore);
}
#endif

#if defined(KALT_VARIANT_NOSLAVEAWARE)
// The error starts at 1, so the assertion below shows that creation cleared it to 0.
TEST_F(Variant, PlainInitialisationIsUsedWithoutTheFlags) {
    std::int32_t error = 1;
    slot = lib.Std_entry(1, &error, 1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ksim_handleInitFunction(ksim_currentHandle()), 2);
    EXPECT_EQ(ksim_handleFlags(ksim_currentHandle()), 0u);
}
#endif

#if defined(KALT_VARIANT_NOFORWARD)
TEST_F(Variant, MissingForwardedFunctionsAnswerAndRecordMinusTwelve) {
    std::int32_t error = 1;
    slot = lib.Std_entry(1, &error, 1);
    ASSERT_NE(slot, nullptr);
    struct Case {
        const char* name;
        // Captureless lambdas convert to this pointer; those returning a narrower type name
        // std::int64_t as their return type explicitly.
        std::int64_t (*call)(MiniLibrary&, Slot*);
    };
    const Case cases[] = {
        {"Fg_AcquireEx",
         [](MiniLibrary& l, Slot* s) -> std::int64_t { return l.Fg_AcquireEx(s, 0, 1, 0, 0); }},
        {"Fg_stopAcquireEx",
         [](MiniLibrary& l, Slot* s) -> std::int64_t { return l.Fg_stopAcquireEx(s, 0, 0, 0); }},
        {"Fg_getStatusEx", [](MiniLibrary& l, Slot* s) { return l.Fg_getStatusEx(s, 0, 0, 0, 0); }},
        {"Fg_getLastPicNumberEx", [](MiniLibrary& l, Slot* s) { return l.Fg_getLastPicNumberEx(s, 0, 0); }},
        {"Fg_getLastPicNumberBlockingEx",
         [](MiniLibrary& l, Slot* s) { return l.Fg_getLastPicNumberBlockingEx(s, 1, 0, 1, 0); }},
        {"Fg_getAppletId", [](MiniLibrary& l, Slot* s) -> std::int64_t { return l.Fg_getAppletId(s, 0); }},
    };
    for (const Case& c : cases) {
        std::int32_t width = 64;
        // A successful set before each call means each case starts from a request that worked.
        ASSERT_EQ(lib.Fg_setParameterWithType(&slot, kalt::sdk::FG_WIDTH, &width, 0, 2), 0);
        EXPECT_EQ(c.call(lib, &slot), -12) << c.name;
        EXPECT_EQ(lib.Fg_getLastErrorNumber(&slot), kFunctionMissing) << c.name;
    }
    EXPECT_EQ(lib.Fg_getParameterInfo(&slot, 0), nullptr) << "no parameter information without the runtime's";
}

TEST_F(Variant, FreeGrabberWithoutTheRuntimeFunctionStillDeletesTheInstance) {
    slot = lib.Std_entry(1, nullptr, 1);
    ASSERT_NE(slot, nullptr);
    // Holds the slot's address, so the second free sees the null that the first free left and is
    // refused with kInvalidHandle.
    Slot* held = &slot;
    EXPECT_EQ(lib.Fg_FreeGrabber(held), 0);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(lib.Fg_FreeGrabber(held), kInvalidHandle);
}

TEST_F(Variant, FailedInitialisationWithoutRuntimeErrorNumberGivesNotOpened) {
    std::int32_t openBefore = ksim_openHardwareAppletCount();
    // Makes only the next initialisation fail, so creation returns nullptr and the open count must
    // stay unchanged.
    ksim_failInit(-777, KSIM_ONCE);
    std::int32_t error = 0;
    EXPECT_EQ(lib.Std_entry(1, &error, 0), nullptr);
    EXPECT_EQ(error, kNotOpened);
    EXPECT_EQ(ksim_openHardwareAppletCount(), openBefore);
}
#endif

} // namespace

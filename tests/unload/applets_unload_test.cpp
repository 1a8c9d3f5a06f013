// Each applet library loaded, used and unloaded again, twice, as a runtime may do between two
// sessions: the library must leave nothing behind. Its use reaches what it creates only once per
// library (the logging bound to the dispatcher by a warning, the defaults' and an application's
// FG_TIMEOUT, texts, Info answers, the XML, a saved and loaded configuration). After the unload
// the library's code is gone, the dispatcher holds no callback into it, and in the sanitizer
// build LeakSanitizer finds no memory it left.
#include "AppletCapabilities.h"
#include "AppletTestSupport.h"
#include "murmur_relay_access.h"

#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define KALT_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define KALT_LEAK_CHECK 1
#endif
#endif
#ifdef KALT_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace kalt_test;

constexpr std::int32_t kTypeHandedOut = 22;
constexpr std::int32_t kInfoName = 4176;
constexpr std::int32_t kInfoSdkConstant = 4352;
constexpr std::int32_t kUnregisteredId = 80;

class AppletUnload : public ::testing::TestWithParam<std::string> {};
KALT_TEST_OVER_APPLETS(AppletUnload, kEveryApplet);

// One session on the library: an instance with its defaults, used through the exports, freed.
void useOnce(const kalt::host::AppletLibrary& library, const std::filesystem::path& folder) {
    const auto& x = library.exports();
    kalt::host::AppletInstance instance(library, 0x5B01, 0);
    ASSERT_TRUE(instance.created()) << instance.creationError();
    const std::int32_t timeout = 5000;
    EXPECT_EQ(x.Fg_setParameterWithType(instance.slot(), kalt::sdk::FG_TIMEOUT, &timeout, 0, kTypeInt32), 0);
    // An id the applet does not know is refused with a warning, which binds the logging.
    EXPECT_EQ(x.Fg_setParameterWithType(instance.slot(), kUnregisteredId, &timeout, 0, kTypeInt32), kUnknown);
    char* text = nullptr;
    EXPECT_EQ(x.Fg_getParameterWithType(instance.slot(), kalt::sdk::FG_HAP_FILE, &text, 0, kTypeHandedOut),
              0);
    EXPECT_EQ(
        x.Fg_freeParameterStringWithType(instance.slot(), kalt::sdk::FG_HAP_FILE, text, 0, kTypeHandedOut),
        0);
    const void* name = nullptr;
    EXPECT_EQ(x.Info(kInfoName, 0, 0, nullptr, &name), 0);
    char constant[] = "FG_YES";
    EXPECT_EQ(x.Info(kInfoSdkConstant, 0, 0, constant, nullptr), 1);
    std::uint64_t size = 0;
    EXPECT_EQ(x.Fg_getParameterInfoXML(instance.slot(), 0, nullptr, &size), 0);
    const std::string file = (folder / "session.rqc").string();
    EXPECT_EQ(x.Fg_saveConfig(instance.slot(), file.c_str()), 0);
    EXPECT_EQ(x.Fg_loadConfig(instance.slot(), file.c_str()), 0);
    EXPECT_EQ(instance.free(), 0);
}

TEST_P(AppletUnload, LeavesNothingBehindWhenUnloaded) {
    MurmurRelay& relay = MurmurRelay::load(); // the dispatcher the library binds, loaded here too
    ASSERT_NE(relay.changeLevel, nullptr);
    ScopedWorkFolder folder("unload-" + GetParam());
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE("session " + std::to_string(session));
        ksim_reset();
        const std::uint32_t bindings = relay.initCount();
        const void* code = nullptr;
        std::string modulePath;
        {
            kalt::host::AppletLibrary library(GetParam(), programFolder().string());
            ASSERT_TRUE(library.loaded()) << library.error();
            code = reinterpret_cast<const void*>(library.exports().Info);
            modulePath = kalt::os::modulePathOf(code);
            ASSERT_FALSE(modulePath.empty());
            useOnce(library, folder.path());
            // Each load binds the logging afresh: nothing of the former load survived.
            EXPECT_EQ(relay.initCount(), bindings + 1);
        }
        EXPECT_EQ(ksim_liveHandleCount(), 0);
        // Really unloaded: the library's code no longer belongs to it, so what its static objects
        // held is only reachable if it leaked.
        ASSERT_NE(kalt::os::modulePathOf(code), modulePath) << "the library stayed loaded";
#ifdef KALT_LEAK_CHECK
        EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the unloaded library left memory behind";
#endif
        // The dispatcher outlives the library and must not call into its unloaded code.
        EXPECT_EQ(relay.changeLevel(1000, 4), -1) << "the dispatcher still holds a callback";
    }
}

} // namespace

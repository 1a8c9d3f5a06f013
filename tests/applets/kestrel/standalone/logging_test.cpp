// What a Kestrel instance writes to its logger, read back from the logging dispatcher beside the
// libraries. The dispatcher binds once per process, so this is an executable of its own.
#include "KestrelTestSupport.h"

#include "kalt_sim/simctl.h"
#include "murmur_relay_control.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kestrel_test;

// Handle the relay uses for the Kestrel logger; lines() keeps only lines carrying it.
constexpr std::uint64_t kLoggerHandle = 77;

class KestrelLogging : public ::testing::Test {
protected:
    // Runs once per suite. It loads the relay and sets the logger before any instance asks for it.
    // The library handle stays in the static relay for all tests.
    static void SetUpTestSuite() {
        relay = kalt::os::loadLibrary("murmur-relay");
        ASSERT_NE(relay, nullptr);
        auto setLogger =
            reinterpret_cast<MurmurRelaySetLoggerFn>(kalt::os::resolveSymbol(relay, kMurmurRelaySetLogger));
        ASSERT_NE(setLogger, nullptr);
        // Before the applet fetches its logger: warnings (4) and everything above are enabled.
        setLogger("kalt.wrapper.Kestrel", kLoggerHandle, 4);
    }
    // Clears both the simulation and the relay's collected lines, so each test sees only its own
    // output.
    void SetUp() override {
        ksim_reset();
        reinterpret_cast<MurmurRelayClearFn>(kalt::os::resolveSymbol(relay, kMurmurRelayClear))();
    }
    // The instance is freed before the simulation reset, while its handle still exists.
    void TearDown() override {
        instance.reset();
        ksim_reset();
    }
    void open() {
        instance = std::make_unique<kalt::host::AppletInstance>(kestrelLibrary(), 1, 1);
        ASSERT_TRUE(instance->created()) << instance->creationError();
    }
    // The texts of the applet logger's lines at level 4.
    static std::vector<std::string> lines() {
        auto count =
            reinterpret_cast<MurmurRelayLineCountFn>(kalt::os::resolveSymbol(relay, kMurmurRelayLineCount));
        auto line = reinterpret_cast<MurmurRelayLineFn>(kalt::os::resolveSymbol(relay, kMurmurRelayLine));
        std::vector<std::string> result;
        // Lines from other handles, or at levels other than 4, are ignored.
        for (std::uint32_t i = 0; i < count(); ++i) {
            char text[512] = {};
            std::uint64_t handle = 0;
            std::uint32_t level = 0;
            line(i, &handle, &level, text, sizeof text);
            if (handle == kLoggerHandle && level == 4) {
                result.push_back(text);
            }
        }
        return result;
    }
    // Each logged line starts with the calling thread's id. The requests run on the test's own
    // thread, so the expected text uses it.
    static std::string ownLine(const std::string& message) {
        return "thread-id=" + std::to_string(kalt::os::currentThreadId()) + "|" + message;
    }

    // Inline static, so every test in the suite shares the one loaded relay.
    static inline void* relay = nullptr;
    std::unique_ptr<kalt::host::AppletInstance> instance;
};

TEST_F(KestrelLogging, RefusedRequestsNameTheIdOrTheParameter) {
    open();
    const auto& x = kestrelLibrary().exports();
    struct Case {
        bool set;
        std::int32_t id;
        std::uint32_t dma;
        std::int32_t code;
        const char* line; // NULL: no line
    };
    const Case cases[] = {
        {true, kalt::sdk::FG_NR_OF_DMAS, 0, kFunctionMissing,
         "trying to set read-only SDK parameter 'FG_NR_OF_DMAS' on process 0!"},
        {true, kalt::sdk::FG_PARAM_DESCR, 0, kFunctionMissing,
         "trying to set read-only SDK parameter 'FG_PARAM_DESCR' on process 0!"},
        {true, 12345, 0, kUnknown, "trying to set unknown SDK parameter '12345' on process 0!"},
        {false, 12345, 0, kUnknown, "trying to get unknown SDK parameter '12345' on process 0!"},
        {true, kalt::sdk::FG_TIMEOUT, 1, kUnknown, nullptr},
        {false, kalt::sdk::FG_TIMEOUT, 1, kUnknown, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Cleared per case, so lines left by earlier cases cannot match.
        reinterpret_cast<MurmurRelayClearFn>(kalt::os::resolveSymbol(relay, kMurmurRelayClear))();
        std::uint32_t value = 1;
        // Each case sends value 1 with type 2 and differs only in direction, id and DMA index.
        std::int32_t rc = c.set ? x.Fg_setParameterWithType(instance->slot(), c.id, &value, c.dma, 2)
                                : x.Fg_getParameterWithType(instance->slot(), c.id, &value, c.dma, 2);
        EXPECT_EQ(rc, c.code);
        // Read-only and unknown ids log one line naming the SDK name or the number. A refused DMA
        // index returns kUnknown and logs nothing.
        if (c.line != nullptr) {
            EXPECT_EQ(lines(), std::vector<std::string>{ownLine(c.line)});
        } else {
            EXPECT_TRUE(lines().empty());
        }
    }
}

TEST_F(KestrelLogging, AnUnresolvedDesignParameterIsNamedOnceAtCreation) {
    ScopedEnv force("__KALT_FORCE_EXTERNAL_HAP", "1");
    ScopedWorkFolder folder("kestrel-logging-missing");
    std::filesystem::copy_file(programFolder() / "Kestrel_missing.hap", folder.path() / "Kestrel.hap");
    open();
    const std::string unresolved =
        ownLine("cannot retrieve HX id for HX parameter: 'Device1_Process0_Camera_DvalMode'");
    // Creation may log other lines, so only lines with the HX phrase are compared. There must be
    // exactly one, naming the unresolved parameter.
    std::vector<std::string> all = lines();
    std::vector<std::string> hxLines;
    for (const std::string& line : all) {
        if (line.find("cannot retrieve HX id") != std::string::npos) {
            hxLines.push_back(line);
        }
    }
    EXPECT_EQ(hxLines, std::vector<std::string>{unresolved});
}

} // namespace

// The Kestrel debug sources through the exports: selecting a source of the design, injecting
// through it and monitoring what passes it, on an Inject and an InjectMonitor source and on a
// design without sources; the debug file and the design's own configuration save.
#include "KestrelTestSupport.h"

#include "kalt_sim/simctl.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kestrel_test;
using kalt::host::AppletInstance;

constexpr std::uint64_t kDevice = 0xDE86;

using namespace kalt::sdk;

constexpr std::int32_t kInject = 0;
constexpr std::int32_t kMonitor = 1;
const std::string kInjectPath = "Device1_Process0_Buffer_0_DebugInject";
const std::string kMonitorPath = "Device1_Process0_OutputFormat_DebugMonitor";

// The design writes of the journal as "name=value" (texts as they were passed).
std::vector<std::string> designWrites() {
    std::vector<std::string> writes;
    for (std::int32_t i = 0; i < ksim_journalCount(); ++i) {
        KsimWrite entry{};
        if (ksim_journalEntry(i, &entry) != 0 || entry.data == nullptr) {
            continue;
        }
        std::string value;
        if (entry.type == KSIM_TEXT) {
            value = "'" + std::string(reinterpret_cast<const char*>(entry.data)) + "'";
        } else if (entry.size == 8) {
            std::uint64_t wide = 0;
            std::memcpy(&wide, entry.data, 8);
            value = std::to_string(wide);
        } else {
            std::uint32_t narrow = 0;
            std::memcpy(&narrow, entry.data, 4);
            value = std::to_string(narrow);
        }
        writes.push_back(std::string(entry.name) + "=" + value);
    }
    return writes;
}

class KestrelDebug : public KestrelTest {
protected:
    void open() {
        instance = std::make_unique<AppletInstance>(kestrelLibrary(), kDevice, 1);
        ASSERT_TRUE(instance->created()) << instance->creationError();
        ksim_journalClear();
    }
    std::int32_t setInt(std::int32_t id, std::int32_t value) {
        return kestrelLibrary().exports().Fg_setParameterWithType(instance->slot(), id, &value, 0, 1);
    }
    std::int32_t setWide(std::int32_t id, std::uint64_t value) {
        return kestrelLibrary().exports().Fg_setParameterWithType(instance->slot(), id, &value, 0, 4);
    }
    std::int32_t setText(std::int32_t id, const std::string& text) {
        return kestrelLibrary().exports().Fg_setParameterWithType(instance->slot(), id, text.c_str(), 0, 6);
    }
    std::int32_t get(std::int32_t id, void* value, std::int32_t type = 2) {
        return kestrelLibrary().exports().Fg_getParameterWithType(instance->slot(), id, value, 0, type);
    }
    std::int32_t getInt(std::int32_t id) {
        std::int32_t value = -1;
        EXPECT_EQ(get(id, &value), 0) << id;
        return value;
    }
    std::string getText(std::int32_t id) {
        std::vector<char> text(1024, '\0');
        EXPECT_EQ(get(id, text.data(), 6), 0) << id;
        return text.data();
    }
    const ParameterInfoNode* node(std::int32_t id) { return instance->nodeOf(id); }
};

// A source is selectable only below the count the design reports; its type decides whether the
// output enable can be written and how far the monitored pixel value reaches.
TEST_F(KestrelDebug, SelectionFollowsTheSourcesOfTheDesign) {
    open();
    ASSERT_NE(node(FG_DEBUGOUTPIXEL), nullptr);
    EXPECT_EQ(node(FG_DEBUGOUTPIXEL)->value.uint32Limits.max, 4294967295u);
    struct Case {
        std::int32_t index;
        std::int32_t rc;
        std::int32_t selected;
        const char* name;
        std::int32_t outEnableAccess;
        std::uint32_t outPixelMax;
    };
    const Case cases[] = {
        {1, 0, 1, "OutputMonitor", 7, 65535},
        {2, kValueNotAllowed, 1, "OutputMonitor", 7, 65535},
        {-1, kValueNotAllowed, 1, "OutputMonitor", 7, 65535},
        {0, 0, 0, "BufferInject", 1, 0},
        {16, kValueNotAllowed, 0, "BufferInject", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(setInt(FG_DEBUGSOURCE, c.index), c.rc);
        EXPECT_EQ(getInt(FG_DEBUGSOURCE), c.selected);
        EXPECT_EQ(getText(FG_DEBUGSOURCENAME), c.name);
        EXPECT_EQ(node(FG_DEBUGOUTENABLE)->access, c.outEnableAccess);
        EXPECT_EQ(node(FG_DEBUGOUTPIXEL)->value.uint32Limits.max, c.outPixelMax);
    }
    char* handedOut = nullptr;
    ASSERT_EQ(get(FG_DEBUGSOURCENAME, &handedOut, 22), 0);
    EXPECT_STREQ(handedOut, "BufferInject");
    EXPECT_EQ(kestrelLibrary().exports().Fg_freeParameterStringWithType(instance->slot(), FG_DEBUGSOURCENAME,
                                                                        handedOut, 0, 22),
              0);
    EXPECT_TRUE(designWrites().empty());
}

// Bit 0 of the operation mode enables insertion, bit 1 monitoring; each enable keeps the other
// bit as the design has it. Only a monitor source has an output.
TEST_F(KestrelDebug, InsertionAndMonitoringOnBothKindsOfSource) {
    open();
    struct Step {
        std::int32_t source;
        std::int32_t id;
        std::int32_t value;
        std::vector<std::string> writes;
        std::int32_t inEnable, outEnable;
    };
    const std::string monitorMode = kMonitorPath + "_OperationMode=";
    const std::string injectMode = kInjectPath + "_OperationMode=";
    const Step steps[] = {
        {kMonitor, FG_DEBUGOUTENABLE, 1, {monitorMode + "2"}, 0, 1},
        {kMonitor, FG_DEBUGINENABLE, 1, {monitorMode + "3"}, 1, 1},
        {kMonitor, FG_DEBUGOUTENABLE, 0, {monitorMode + "1"}, 1, 0},
        {kMonitor, FG_DEBUGINENABLE, 0, {monitorMode + "0"}, 0, 0},
        // An Inject source keeps the output enable but writes nothing and reads no output.
        {kInject, FG_DEBUGOUTENABLE, 1, {}, 0, 0},
        {kInject, FG_DEBUGINENABLE, 1, {injectMode + "1"}, 1, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.source) + ": " + std::to_string(step.id) + " = " +
                     std::to_string(step.value));
        ASSERT_EQ(setInt(FG_DEBUGSOURCE, step.source), 0);
        ksim_journalClear();
        EXPECT_EQ(setInt(step.id, step.value), 0);
        EXPECT_EQ(designWrites(), step.writes);
        EXPECT_EQ(getInt(FG_DEBUGINENABLE), step.inEnable);
        EXPECT_EQ(getInt(FG_DEBUGOUTENABLE), step.outEnable);
    }
    EXPECT_EQ(setInt(FG_DEBUGINENABLE, 2), kValueNotAllowed);
    EXPECT_EQ(setInt(FG_DEBUGOUTENABLE, 2), kValueNotAllowed);

    // Monitoring answers only for a monitor source.
    struct Reading {
        std::int32_t id;
        std::int32_t onMonitor, onInject;
    };
    for (const Reading& r : {Reading{FG_DEBUGOUTXPOS, 17, 0}, Reading{FG_DEBUGOUTYPOS, 5, 0},
                             Reading{FG_DEBUGOUTPIXEL, 677, 0}, Reading{FG_DEBUGREADY, 1, 1}}) {
        ASSERT_EQ(setInt(FG_DEBUGSOURCE, kMonitor), 0);
        EXPECT_EQ(getInt(r.id), r.onMonitor) << r.id;
        ASSERT_EQ(setInt(FG_DEBUGSOURCE, kInject), 0);
        EXPECT_EQ(getInt(r.id), r.onInject) << r.id;
    }
}

// Image data goes into the selected source pixel word by pixel word, with end-of-line and
// end-of-frame flags, and is released by the insert.
TEST_F(KestrelDebug, InjectionWritesPixelsFlagsAndInsert) {
    open();
    ASSERT_EQ(setInt(FG_DEBUGSOURCE, kInject), 0);
    const std::uint64_t largestWord = (std::uint64_t{1} << 57) - 1;
    struct Case {
        std::int32_t id;
        std::uint64_t value;
        std::int32_t rc;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {FG_DEBUGWRITEPIXEL,
         largestWord,
         0,
         {kInjectPath + "_Inject_WritePixel=" + std::to_string(largestWord)}},
        {FG_DEBUGWRITEPIXEL, largestWord + 1, kValueNotAllowed, {}},
        {FG_DEBUGWRITEFLAG, 1, 0, {kInjectPath + "_Inject_WriteFlag=1"}},
        {FG_DEBUGWRITEFLAG, 0, 0, {kInjectPath + "_Inject_WriteFlag=0"}},
        {FG_DEBUGWRITEFLAG, 2, kValueNotAllowed, {}},
        {FG_DEBUGINSERT, 1, 0, {kInjectPath + "_Insert=1"}},
        {FG_DEBUGINSERT, 0, kValueNotAllowed, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " = " + std::to_string(c.value));
        ksim_journalClear();
        std::int32_t rc = c.id == FG_DEBUGWRITEPIXEL ? setWide(c.id, c.value)
                                                     : setInt(c.id, static_cast<std::int32_t>(c.value));
        EXPECT_EQ(rc, c.rc);
        EXPECT_EQ(designWrites(), c.writes);
    }
    std::uint64_t stored = 0;
    ASSERT_EQ(get(FG_DEBUGWRITEPIXEL, &stored, 4), 0);
    EXPECT_EQ(stored, largestWord);
}

// The debug file lives in the design; a text that could not be read back whole is refused, and a
// failed write keeps the old one.
TEST_F(KestrelDebug, DebugFileIsTheDesignsText) {
    open();
    ASSERT_EQ(setInt(FG_DEBUGSOURCE, kMonitor), 0);
    ksim_journalClear();
    EXPECT_EQ(setText(FG_DEBUGFILE, "frames/monitor.raw"), 0);
    EXPECT_EQ(designWrites(), (std::vector<std::string>{kMonitorPath + "_DebugFile='frames/monitor.raw'"}));
    EXPECT_EQ(getText(FG_DEBUGFILE), "frames/monitor.raw");
    // Selecting another source reads that source's file.
    ASSERT_EQ(setInt(FG_DEBUGSOURCE, kInject), 0);
    EXPECT_EQ(getText(FG_DEBUGFILE), "");

    EXPECT_EQ(setText(FG_DEBUGFILE, std::string(256, 'x')), kValueNotAllowed);
    // The design's text parameter holds at most 127 characters: its refusal is a failed access.
    EXPECT_EQ(setText(FG_DEBUGFILE, std::string(200, 'x')), kRuntimeFailed);
    EXPECT_EQ(getText(FG_DEBUGFILE), "");
}

// The design's own parameters saved by the runtime; its failure is the call's failure and the
// path stays as it was.
TEST_F(KestrelDebug, DebugSaveConfigReportsTheRuntimesResult) {
    ScopedWorkFolder folder("kestrel-debug-save");
    open();
    const std::string path = (folder.path() / "design.txt").string();
    EXPECT_EQ(setText(FG_DEBUGSAVECONFIG, path), 0);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(getText(FG_DEBUGSAVECONFIG), path);

    // A path longer than a text answer could not be read back.
    EXPECT_EQ(setText(FG_DEBUGSAVECONFIG, std::string(655361, 'p')), kValueNotAllowed);

    ksim_failCall("Fg_saveConfig", KSIM_ERR_FILE, KSIM_ERR_FILE, KSIM_ONCE);
    EXPECT_EQ(setText(FG_DEBUGSAVECONFIG, (folder.path() / "other.txt").string()), KSIM_ERR_FILE);
    EXPECT_EQ(getText(FG_DEBUGSAVECONFIG), path);
}

// Without sources nothing can be selected; the handlers address an empty entry whose names the
// design does not know, so design accesses fail while the monitor getters answer 0.
TEST_F(KestrelDebug, DesignWithoutDebugSources) {
    const auto variant = std::filesystem::absolute(programFolder() / "Kestrel_nodebug.hap");
    ScopedEnv force("__KALT_FORCE_EXTERNAL_HAP", "1");
    ScopedWorkFolder folder("kestrel-nodebug");
    std::filesystem::copy_file(variant, folder.path() / "Kestrel.hap");
    open();
    for (std::int32_t index : {0, 1, -1}) {
        EXPECT_EQ(setInt(FG_DEBUGSOURCE, index), kValueNotAllowed) << index;
    }
    EXPECT_EQ(getText(FG_DEBUGSOURCENAME), "");
    for (std::int32_t id : {FG_DEBUGOUTENABLE, FG_DEBUGOUTXPOS, FG_DEBUGOUTYPOS, FG_DEBUGOUTPIXEL}) {
        EXPECT_EQ(getInt(id), 0) << id;
    }
    std::int32_t value = 0;
    for (std::int32_t id : {FG_DEBUGINENABLE, FG_DEBUGREADY}) {
        EXPECT_EQ(get(id, &value), kRuntimeFailed) << id;
    }
    char text[256] = {};
    EXPECT_EQ(get(FG_DEBUGFILE, text, 6), kRuntimeFailed);
    EXPECT_EQ(setInt(FG_DEBUGINENABLE, 1), kRuntimeFailed);
    EXPECT_EQ(setText(FG_DEBUGFILE, "a.raw"), kRuntimeFailed);
    // Output enable on a non-monitor source is only kept.
    ksim_journalClear();
    EXPECT_EQ(setInt(FG_DEBUGOUTENABLE, 1), 0);
    EXPECT_TRUE(designWrites().empty());
}

} // namespace

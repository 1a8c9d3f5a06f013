// The debug sources (framework/wrapper/DebugSourceHandlers.h) through the exports of every applet:
// selecting a source of the design, injecting through it and monitoring what passes it, on an
// Inject and an InjectMonitor source and on a design without sources; the debug file and the
// design's own configuration save. What differs between the applets is their design's sources,
// one row per applet below.
#include "CapabilityTest.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace kalt::sdk;
using namespace kalt_test;

constexpr std::uint64_t kDevice = 0xDE86;

// An injection point of a design: its index, name and the prefix of its design parameters.
struct InjectSource {
    std::int32_t index;
    const char* name;
    const char* path;
};
// An injection and monitoring point, and what its monitor reads as the design starts.
struct MonitorSource {
    std::int32_t index;
    const char* name;
    const char* path;
    std::uint32_t pixelMax;
    std::int32_t xPosition, yPosition, pixelValue;
    std::int32_t ready;
};
// The debug sources an applet's design describes: the first Inject and the first InjectMonitor
// source, and how many sources there are.
struct DebugDesign {
    const char* applet;
    std::int32_t count;
    InjectSource inject;
    MonitorSource monitor;
};
const DebugDesign kDesigns[] = {
    {"Kestrel",
     2,
     {0, "BufferInject", "Device1_Process0_Buffer_0_DebugInject"},
     {1, "OutputMonitor", "Device1_Process0_OutputFormat_DebugMonitor", 65535, 17, 5, 677, 1}},
    {"Plover",
     3,
     {0, "CameraInject", "Device1_Process0_Camera_DebugInject"},
     {1, "LutInputMonitor", "Device1_Process0_LookupTable_DebugMonitor", 4095, 33, 7, 2748, 0}},
    {"Merlin",
     3,
     {0, "BufferInject", "Device1_Process0_Buffer_0_DebugInject"},
     {1, "LutMonitor", "Device1_Process0_LookupTable_DebugMonitor", 4095, 96, 3, 3071, 0}},
    {"Avocet",
     3,
     {0, "CameraInject", "Device1_Process0_Camera_DebugInject"},
     {1, "WhiteBalanceMonitor", "Device1_Process0_WhiteBalance_DebugMonitor", 0x3FFFFFFF, 517, 3, 0x2A1B0C3D,
      0}},
    {"Godwit",
     2,
     {0, "BufferInject", "Device1_Process0_Buffer_0_DebugInject"},
     {1, "LutMonitor", "Device1_Process0_LookupTable_DebugMonitor", 65535, 17, 5, 677, 1}},
};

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

template <const std::vector<std::string>& Applets> class DebugSourceTest : public CapabilityTest<Applets> {
protected:
    const DebugDesign& design() const {
        const auto row = std::find_if(std::begin(kDesigns), std::end(kDesigns),
                                      [&](const DebugDesign& d) { return this->applet() == d.applet; });
        EXPECT_NE(row, std::end(kDesigns)) << this->applet() << " has no row of debug sources";
        return row != std::end(kDesigns) ? *row : kDesigns[0];
    }
    std::string injectPath() const { return design().inject.path; }
    std::string monitorPath() const { return design().monitor.path; }

    void open() { this->start(kDevice, kSkipDefaults); }
    std::int32_t setInt(std::int32_t id, std::int32_t value) {
        return this->exports().Fg_setParameterWithType(this->instance->slot(), id, &value, 0, kTypeInt32);
    }
    std::int32_t setWide(std::int32_t id, std::uint64_t value) {
        return this->exports().Fg_setParameterWithType(this->instance->slot(), id, &value, 0, kTypeUInt64);
    }
    std::int32_t setText(std::int32_t id, const std::string& text) {
        return this->exports().Fg_setParameterWithType(this->instance->slot(), id, text.c_str(), 0, kTypeText);
    }
    std::int32_t get(std::int32_t id, void* value, std::int32_t type = kTypeUInt32) {
        return this->exports().Fg_getParameterWithType(this->instance->slot(), id, value, 0, type);
    }
    std::int32_t getInt(std::int32_t id) {
        std::int32_t value = -1;
        EXPECT_EQ(get(id, &value), 0) << id;
        return value;
    }
    std::string getText(std::int32_t id) {
        std::vector<char> text(1024, '\0');
        EXPECT_EQ(get(id, text.data(), kTypeText), 0) << id;
        return text.data();
    }
    const ParameterInfoNode* node(std::int32_t id) { return this->instance->nodeOf(id); }
};

class DebugSource : public DebugSourceTest<kAppletsWithDebugSources> {};
KALT_TEST_OVER_APPLETS(DebugSource, kAppletsWithDebugSources);

// A source is selectable only below the count the design reports; its type decides whether the
// output enable can be written and how far the monitored pixel value reaches.
TEST_P(DebugSource, SelectionFollowsTheSourcesOfTheDesign) {
    open();
    const DebugDesign& d = design();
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
        {d.monitor.index, 0, d.monitor.index, d.monitor.name, 7, d.monitor.pixelMax},
        {d.count, kValueNotAllowed, d.monitor.index, d.monitor.name, 7, d.monitor.pixelMax},
        {-1, kValueNotAllowed, d.monitor.index, d.monitor.name, 7, d.monitor.pixelMax},
        {d.inject.index, 0, d.inject.index, d.inject.name, 1, 0},
        {16, kValueNotAllowed, d.inject.index, d.inject.name, 1, 0},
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
    EXPECT_STREQ(handedOut, d.inject.name);
    EXPECT_EQ(exports().Fg_freeParameterStringWithType(instance->slot(), FG_DEBUGSOURCENAME, handedOut, 0, 22), 0);
    EXPECT_TRUE(designWrites().empty());
}

// Bit 0 of the operation mode enables insertion, bit 1 monitoring; each enable keeps the other
// bit as the design has it. Only a monitor source has an output.
TEST_P(DebugSource, InsertionAndMonitoringOnBothKindsOfSource) {
    open();
    const DebugDesign& d = design();
    const std::int32_t monitor = d.monitor.index;
    const std::int32_t inject = d.inject.index;
    struct Step {
        std::int32_t source;
        std::int32_t id;
        std::int32_t value;
        std::vector<std::string> writes;
        std::int32_t inEnable, outEnable;
    };
    const std::string monitorMode = monitorPath() + "_OperationMode=";
    const std::string injectMode = injectPath() + "_OperationMode=";
    const Step steps[] = {
        {monitor, FG_DEBUGOUTENABLE, 1, {monitorMode + "2"}, 0, 1},
        {monitor, FG_DEBUGINENABLE, 1, {monitorMode + "3"}, 1, 1},
        {monitor, FG_DEBUGOUTENABLE, 0, {monitorMode + "1"}, 1, 0},
        {monitor, FG_DEBUGINENABLE, 0, {monitorMode + "0"}, 0, 0},
        // An Inject source keeps the output enable but writes nothing and reads no output.
        {inject, FG_DEBUGOUTENABLE, 1, {}, 0, 0},
        {inject, FG_DEBUGINENABLE, 1, {injectMode + "1"}, 1, 0},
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

    // Monitoring answers only for a monitor source; readiness is the design's on either kind.
    struct Reading {
        std::int32_t id;
        std::int32_t onMonitor, onInject;
    };
    for (const Reading& r : {Reading{FG_DEBUGOUTXPOS, d.monitor.xPosition, 0},
                             Reading{FG_DEBUGOUTYPOS, d.monitor.yPosition, 0},
                             Reading{FG_DEBUGOUTPIXEL, d.monitor.pixelValue, 0},
                             Reading{FG_DEBUGREADY, d.monitor.ready, 1}}) {
        ASSERT_EQ(setInt(FG_DEBUGSOURCE, monitor), 0);
        EXPECT_EQ(getInt(r.id), r.onMonitor) << r.id;
        ASSERT_EQ(setInt(FG_DEBUGSOURCE, inject), 0);
        EXPECT_EQ(getInt(r.id), r.onInject) << r.id;
    }
}

// Image data goes into the selected source pixel word by pixel word, with end-of-line and
// end-of-frame flags, and is released by the insert.
TEST_P(DebugSource, InjectionWritesPixelsFlagsAndInsert) {
    open();
    ASSERT_EQ(setInt(FG_DEBUGSOURCE, design().inject.index), 0);
    const std::string path = injectPath();
    const std::uint64_t largestWord = (std::uint64_t{1} << 57) - 1;
    struct Case {
        std::int32_t id;
        std::uint64_t value;
        std::int32_t rc;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {FG_DEBUGWRITEPIXEL, largestWord, 0, {path + "_Inject_WritePixel=" + std::to_string(largestWord)}},
        {FG_DEBUGWRITEPIXEL, largestWord + 1, kValueNotAllowed, {}},
        {FG_DEBUGWRITEFLAG, 1, 0, {path + "_Inject_WriteFlag=1"}},
        {FG_DEBUGWRITEFLAG, 0, 0, {path + "_Inject_WriteFlag=0"}},
        {FG_DEBUGWRITEFLAG, 2, kValueNotAllowed, {}},
        {FG_DEBUGINSERT, 1, 0, {path + "_Insert=1"}},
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
    ASSERT_EQ(get(FG_DEBUGWRITEPIXEL, &stored, kTypeUInt64), 0);
    EXPECT_EQ(stored, largestWord);
}

// The debug file lives in the design; a text that could not be read back whole is refused, and a
// failed write keeps the old one.
TEST_P(DebugSource, DebugFileIsTheDesignsText) {
    open();
    ASSERT_EQ(setInt(FG_DEBUGSOURCE, design().monitor.index), 0);
    ksim_journalClear();
    EXPECT_EQ(setText(FG_DEBUGFILE, "frames/monitor.raw"), 0);
    EXPECT_EQ(designWrites(), (std::vector<std::string>{monitorPath() + "_DebugFile='frames/monitor.raw'"}));
    EXPECT_EQ(getText(FG_DEBUGFILE), "frames/monitor.raw");
    // Selecting another source reads that source's file.
    ASSERT_EQ(setInt(FG_DEBUGSOURCE, design().inject.index), 0);
    EXPECT_EQ(getText(FG_DEBUGFILE), "");

    EXPECT_EQ(setText(FG_DEBUGFILE, std::string(256, 'x')), kValueNotAllowed);
    // The design's text parameter holds at most 127 characters: its refusal is a failed access.
    EXPECT_EQ(setText(FG_DEBUGFILE, std::string(200, 'x')), kRuntimeFailed);
    EXPECT_EQ(getText(FG_DEBUGFILE), "");
}

// The design's own parameters saved by the runtime; its failure is the call's failure and the
// path stays as it was.
TEST_P(DebugSource, DebugSaveConfigReportsTheRuntimesResult) {
    ScopedWorkFolder folder(applet() + "-debug-save");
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

// A design variant without debug sources (<Applet>_nodebug.hap) exists only for the applets of
// its list; the others' designs all have sources.
class WithoutDebugSources : public DebugSourceTest<kAppletsWithoutDebugSourcesVariant> {};
KALT_TEST_OVER_APPLETS(WithoutDebugSources, kAppletsWithoutDebugSourcesVariant);

// Without sources nothing can be selected; the handlers address an empty entry whose names the
// design does not know, so design accesses fail while the monitor getters answer 0.
TEST_P(WithoutDebugSources, DesignWithoutDebugSources) {
    const auto variant = std::filesystem::absolute(programFolder() / (applet() + "_nodebug.hap"));
    ScopedEnv force("__KALT_FORCE_EXTERNAL_HAP", "1");
    ScopedWorkFolder folder(applet() + "-nodebug");
    std::filesystem::copy_file(variant, folder.path() / (applet() + ".hap"));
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
    EXPECT_EQ(get(FG_DEBUGFILE, text, kTypeText), kRuntimeFailed);
    EXPECT_EQ(setInt(FG_DEBUGINENABLE, 1), kRuntimeFailed);
    EXPECT_EQ(setText(FG_DEBUGFILE, "a.raw"), kRuntimeFailed);
    // Output enable on a non-monitor source is only kept.
    ksim_journalClear();
    EXPECT_EQ(setInt(FG_DEBUGOUTENABLE, 1), 0);
    EXPECT_TRUE(designWrites().empty());
}

} // namespace

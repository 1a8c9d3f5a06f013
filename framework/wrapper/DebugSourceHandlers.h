// The debug-source parameters every applet has: select a source of the design and insert image data
// through it or read what passes it. The applet's discovery fills the source table at start-up.
//
// A source is a point in the design's processing chain. Every source can take injected image data
// (Inject); an InjectMonitor source also reports the position and value of the data passing it.
// The design parameters of the selected source are named "Device1_Process0_" + its path + a
// suffix, resolved by name on every access (the sources are not in the applet's id table).
//
// Links: none. These handlers call no other capability; discovery (applets/common/discovery/)
// fills debugSourceCount and debugSources.
#pragma once

#include "wrapper/AppletInstance.h"
#include "wrapper/CommonSdkHandlers.h"
#include "wrapper/EnumValueEntry.h"
#include "wrapper/NodeAccess.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kalt::framework {

template <class Applet> class DebugSourceHandlers {
public:
    static constexpr std::int32_t kSourceInject = 0;
    static constexpr std::int32_t kSourceInjectMonitor = 1;
    // Texts of the debug file are read back through a buffer of this size.
    static constexpr std::size_t kDebugFileBufferSize = 256;

    struct DebugSourceEntry {
        std::int32_t type = 0; // kSourceInject or kSourceInjectMonitor
        char name[128] = {};
        char path[128] = {};
    };
    // The table holds Applet::kDebugSourceCapacity entries (the most sources the applet's designs
    // have), of which the first debugSourceCount are valid; the others stay empty.
    std::int32_t debugSourceCount = 0;
    std::vector<DebugSourceEntry> debugSources;

    // The capacity is read here, where the applet class is complete.
    DebugSourceHandlers() : debugSources(Applet::kDebugSourceCapacity) {
        static_assert(Applet::kDebugSourceCapacity > 0, "an empty table has no source to stand for none");
    }

    // ---- selection ----

    // Only a source the design reports and discovery recorded can be selected. The monitored
    // pixel's maximum follows the source.
    static constexpr LimitUpdater<Applet> kDebugSourceRefreshes[] = {
        refresh<&Applet::updateLimits_FG_DEBUGOUTPIXEL>};
    void set_FG_DEBUGSOURCE(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        auto index = static_cast<std::uint32_t>(value);
        bool done = runSetter(
            a.sdkShadow.FG_DEBUGSOURCE, value, throwOnError,
            [&] {
                if (index >= selectableSourceCount()) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] {
                std::int32_t access = 0;
                switch (currentSource().type) {
                case kSourceInject:
                    access = kReadOnly;
                    break;
                case kSourceInjectMonitor:
                    access = kReadWrite;
                    break;
                default:
                    throw codes::kRuntimeFailed;
                }
                setNodeAccess(a, sdk::FG_DEBUGOUTENABLE, access);
            });
        if (done) {
            refreshLimits<kDebugSourceRefreshes>(a);
        }
    }
    void get_FG_DEBUGSOURCE(std::int32_t* out) { *checkedOut(out) = self().sdkShadow.FG_DEBUGSOURCE; }
    void get_FG_DEBUGSOURCENAME(char* out) {
        const DebugSourceEntry& source = currentSource();
        std::size_t length = boundedLength(source.name);
        char* target = checkedOut(out);
        std::memcpy(target, source.name, length);
        target[length] = '\0';
    }

    // The monitored pixel value is bounded by what the design's own description gives it.
    void updateLimits_FG_DEBUGOUTPIXEL() {
        try {
            std::uint32_t max = 0;
            if (currentSource().type == kSourceInjectMonitor) {
                std::int32_t id = self().getHxParameterIdByName(sourceParameter("_PixelValue").c_str());
                ParameterInfoNode* tree = self().runtimeGetParameterInfo();
                ParameterInfoNode* node =
                    tree != nullptr ? FgHxWrapper::findParameterNode(tree, id) : nullptr;
                if (node != nullptr) {
                    max = node->value.uint32Limits.max;
                }
            }
            setNodeMax(self(), sdk::FG_DEBUGOUTPIXEL, max);
        } catch (...) {
            // The limit stays as it was.
        }
    }

    // ---- insertion ----

    void set_FG_DEBUGINENABLE(std::int32_t value, bool throwOnError) {
        runSetter(
            self().sdkShadow.FG_DEBUGINENABLE, value, throwOnError,
            [&] { requireAllowed(allowed::FG_DEBUGINENABLE, value); },
            [&] { writeOperationMode(static_cast<std::uint32_t>(value) | (outputEnabled() << 1)); });
    }
    void get_FG_DEBUGINENABLE(std::int32_t* out) {
        checkedOut(out);
        *out = static_cast<std::int32_t>(inputEnabled());
    }

    void set_FG_DEBUGINSERT(std::int32_t value, bool throwOnError) {
        runSetter(
            self().sdkShadow.FG_DEBUGINSERT, value, throwOnError,
            [&] { requireAllowed(allowed::FG_DEBUGINSERT, value); },
            [&] {
                // The source must answer before the image is released into it.
                inputEnabled();
                writeSource("_Insert", 1u);
            });
    }
    void get_FG_DEBUGINSERT(std::int32_t* out) { *checkedOut(out) = self().sdkShadow.FG_DEBUGINSERT; }

    // One pixel word of the injected image: up to 57 bits.
    void set_FG_DEBUGWRITEPIXEL(std::uint64_t value, bool throwOnError) {
        runSetter(
            self().sdkShadow.FG_DEBUGWRITEPIXEL, value, throwOnError,
            [&] {
                if (value >= kPixelWordLimit) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] { writeSource("_Inject_WritePixel", value); });
    }
    void get_FG_DEBUGWRITEPIXEL(std::uint64_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_DEBUGWRITEPIXEL;
    }

    void set_FG_DEBUGWRITEFLAG(std::int32_t value, bool throwOnError) {
        runSetter(
            self().sdkShadow.FG_DEBUGWRITEFLAG, value, throwOnError,
            [&] { requireAllowed(allowed::FG_DEBUGWRITEFLAG, value); },
            [&] { writeSource("_Inject_WriteFlag", static_cast<std::uint32_t>(value)); });
    }
    void get_FG_DEBUGWRITEFLAG(std::int32_t* out) { *checkedOut(out) = self().sdkShadow.FG_DEBUGWRITEFLAG; }

    void get_FG_DEBUGREADY(std::uint32_t* out) {
        checkedOut(out);
        *out = readSource("_Inject_ReadyForInjection");
    }

    // The file the design injects from. A text that could not be read back whole is refused.
    void set_FG_DEBUGFILE(const char* path, bool throwOnError) {
        runSetter(
            self().sdkShadow.FG_DEBUGFILE, path != nullptr ? std::string(path) : std::string(), throwOnError,
            [&] {
                if (path == nullptr || std::strlen(path) >= kDebugFileBufferSize) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] { accessSource("_DebugFile", const_cast<char*>(path), kTypeText, true); });
    }
    void get_FG_DEBUGFILE(char* out) {
        checkedOut(out);
        char text[kDebugFileBufferSize] = {};
        accessSource("_DebugFile", text, kTypeText, false);
        text[kDebugFileBufferSize - 1] = '\0';
        std::memcpy(out, text, std::strlen(text) + 1);
    }

    // ---- monitoring (InjectMonitor sources only) ----

    // On other sources the value is only kept: they have no output to enable.
    void set_FG_DEBUGOUTENABLE(std::int32_t value, bool throwOnError) {
        runSetter(
            self().sdkShadow.FG_DEBUGOUTENABLE, value, throwOnError,
            [&] { requireAllowed(allowed::FG_DEBUGOUTENABLE, value); },
            [&] {
                if (!isMonitor()) {
                    return;
                }
                writeOperationMode((static_cast<std::uint32_t>(value) << 1) | inputEnabled());
            });
    }
    void get_FG_DEBUGOUTENABLE(std::int32_t* out) {
        checkedOut(out);
        *out = static_cast<std::int32_t>(outputEnabled());
    }
    void get_FG_DEBUGOUTXPOS(std::uint32_t* out) { *checkedOut(out) = monitorValue("_XPosition"); }
    void get_FG_DEBUGOUTYPOS(std::uint32_t* out) { *checkedOut(out) = monitorValue("_YPosition"); }
    void get_FG_DEBUGOUTPIXEL(std::uint32_t* out) { *checkedOut(out) = monitorValue("_PixelValue"); }

    // ---- the design's own configuration ----

    // Saves the design's parameters through the runtime; its failure is the call's failure. The
    // path must fit a text answer, through which it is read back.
    void set_FG_DEBUGSAVECONFIG(const char* path, bool throwOnError) {
        Applet& a = self();
        const bool fits = path != nullptr && std::strlen(path) <= kTextAnswerCapacity;
        runSetter(
            a.sdkShadow.FG_DEBUGSAVECONFIG, fits ? std::string(path) : std::string(), throwOnError,
            [&] {
                if (!fits) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] {
                auto save = a.getRuntimeFunctions()->Fg_saveConfig;
                if (save == nullptr || a.getRuntimeHandle() == nullptr) {
                    throw codes::kFunctionMissing;
                }
                throwIfFailed(save(a.getRuntimeHandle(), path));
            });
    }
    void get_FG_DEBUGSAVECONFIG(char* out) {
        const std::string& path = self().sdkShadow.FG_DEBUGSAVECONFIG;
        std::size_t length = path.size() < kTextAnswerCapacity ? path.size() : kTextAnswerCapacity;
        char* target = checkedOut(out);
        std::memcpy(target, path.data(), length);
        target[length] = '\0';
    }

protected:
    Applet& self() { return static_cast<Applet&>(*this); }

private:
    static constexpr std::int32_t kReadOnly = 1;
    static constexpr std::int32_t kReadWrite = 7;
    static constexpr std::uint64_t kPixelWordLimit = std::uint64_t{1} << 57;
    static constexpr std::int32_t kTypeUInt32 = 2;
    static constexpr std::int32_t kTypeUInt64 = 4;
    static constexpr std::int32_t kTypeText = 6;

    // The length of a NUL-terminated text in a fixed buffer, never beyond the buffer.
    template <std::size_t N> static std::size_t boundedLength(const char (&text)[N]) {
        const void* end = std::memchr(text, '\0', N);
        return end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : N;
    }

    // The number of sources that can be selected: what the design reports now, within what
    // discovery recorded. A report that cannot be read, or is no digit, offers none.
    std::uint32_t selectableSourceCount() {
        char entries[128] = {};
        Applet& a = self();
        std::int32_t id = a.getHxParameterIdByName("Device1_Process0_Debug_Entries");
        a.runtimeGetParameterWithType(id, entries, 0, kTypeText);
        std::int32_t reported = entries[0] >= '0' && entries[0] <= '9' ? entries[0] - '0' : 0;
        const auto capacity = static_cast<std::int32_t>(debugSources.size());
        std::int32_t recorded = debugSourceCount < 0          ? 0
                                : debugSourceCount > capacity ? capacity
                                                              : debugSourceCount;
        return static_cast<std::uint32_t>(reported < recorded ? reported : recorded);
    }

    // The selected source; before any source exists, an empty entry whose names resolve to
    // nothing.
    const DebugSourceEntry& currentSource() {
        auto index = static_cast<std::uint32_t>(self().sdkShadow.FG_DEBUGSOURCE);
        return debugSources[index < debugSources.size() ? index : 0];
    }
    bool isMonitor() { return currentSource().type == kSourceInjectMonitor; }

    std::string sourceParameter(const char* suffix) {
        const DebugSourceEntry& source = currentSource();
        return std::string("Device1_Process0_") + std::string(source.path, boundedLength(source.path)) +
               suffix;
    }

    // One access of a parameter of the selected source; any failure, an unresolved name
    // included, is a failed design access.
    void accessSource(const char* suffix, void* value, std::int32_t type, bool write) {
        Applet& a = self();
        std::int32_t id = a.getHxParameterIdByName(sourceParameter(suffix).c_str());
        std::int32_t rc = write ? a.runtimeSetParameterWithType(id, value, 0, type)
                                : a.runtimeGetParameterWithType(id, value, 0, type);
        if (rc != 0) {
            throw codes::kRuntimeFailed;
        }
    }
    void writeSource(const char* suffix, std::uint32_t value) {
        accessSource(suffix, &value, kTypeUInt32, true);
    }
    void writeSource(const char* suffix, std::uint64_t value) {
        accessSource(suffix, &value, kTypeUInt64, true);
    }
    std::uint32_t readSource(const char* suffix) {
        std::uint32_t value = 0;
        accessSource(suffix, &value, kTypeUInt32, false);
        return value;
    }

    // Bit 0 of the operation mode enables insertion, bit 1 monitoring.
    std::uint32_t inputEnabled() { return readSource("_OperationMode") & 1u; }
    std::uint32_t outputEnabled() { return isMonitor() ? (readSource("_OperationMode") >> 1) & 1u : 0u; }
    void writeOperationMode(std::uint32_t mode) { writeSource("_OperationMode", mode); }
    std::uint32_t monitorValue(const char* suffix) { return isMonitor() ? readSource(suffix) : 0u; }
};

} // namespace kalt::framework

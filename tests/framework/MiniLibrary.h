// The test applet library as the runtime sees it: loaded by name, every export resolved by name.
#pragma once

#include "../applets/support/ScopedEnv.h"
#include "paraminfo/ParameterInfoStore.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

// Only declared: tests pass FgHxWrapper around solely through Slot pointers, so its layout never
// matters to them.
class FgHxWrapper;
using Slot = FgHxWrapper*;

// Holds one function pointer per export, each null until the constructor looks it up, plus the
// module they came from.
struct MiniLibrary {
    // Set once by the constructor and never released, since the destructor leaves the library
    // loaded.
    void* module = nullptr;
    // The only export that returns a Slot; every other Fg_ and Shad_ export takes a Slot* instead.
    Slot (*Std_entry)(std::uint64_t, std::int32_t*, std::uint32_t) = nullptr;
    // Info takes no slot, so a test can call it without first opening one through Std_entry.
    std::int32_t (*Info)(std::int32_t, std::int32_t, std::uint32_t, void*, const void**) = nullptr;
    std::int32_t (*Fg_AcquireEx)(Slot*, std::int32_t, std::int64_t, std::int32_t, std::int64_t) = nullptr;
    void* (*Fg_AllocShading)(Slot*, std::int32_t, std::int32_t) = nullptr;
    std::int32_t (*Fg_FreeGrabber)(Slot*) = nullptr;
    std::int32_t (*Fg_FreeShading)(Slot*, void*) = nullptr;
    std::int32_t (*Fg_freeParameterStringWithType)(Slot*, std::int32_t, char*, std::uint32_t,
                                                   std::int32_t) = nullptr;
    std::int32_t (*Fg_getAppletId)(Slot*, std::int64_t) = nullptr;
    std::uint64_t (*Fg_getEventMask)(Slot*, const char*) = nullptr;
    const char* (*Fg_getEventName)(Slot*, std::uint64_t) = nullptr;
    std::int32_t (*Fg_getLastErrorNumber)(Slot*) = nullptr;
    std::int64_t (*Fg_getLastPicNumberBlockingEx)(Slot*, std::int64_t, std::int32_t, std::int32_t,
                                                  std::int64_t) = nullptr;
    std::int64_t (*Fg_getLastPicNumberEx)(Slot*, std::int32_t, std::int64_t) = nullptr;
    std::int32_t (*Fg_getNrOfParameter)(Slot*) = nullptr;
    std::int32_t (*Fg_getParameterId)(Slot*, std::int32_t) = nullptr;
    std::int32_t (*Fg_getParameterIdByName)(Slot*, const char*) = nullptr;
    ParameterInfoNode* (*Fg_getParameterInfo)(Slot*, std::int32_t) = nullptr;
    std::int32_t (*Fg_getParameterInfoXML)(Slot*, std::int32_t, char*, std::uint64_t*) = nullptr;
    const char* (*Fg_getParameterName)(Slot*, std::int32_t) = nullptr;
    std::int32_t (*Fg_getParameterWithType)(Slot*, std::int32_t, void*, std::uint32_t,
                                            std::int32_t) = nullptr;
    std::int64_t (*Fg_getStatusEx)(Slot*, std::int32_t, std::int64_t, std::int32_t, std::int64_t) = nullptr;
    std::int32_t (*Fg_loadConfig)(Slot*, const char*) = nullptr;
    std::int32_t (*Fg_saveConfig)(Slot*, const char*) = nullptr;
    std::int32_t (*Fg_setParameterWithType)(Slot*, std::int32_t, const void*, std::uint32_t,
                                            std::int32_t) = nullptr;
    std::int32_t (*Fg_stopAcquireEx)(Slot*, std::int32_t, std::int64_t, std::int32_t) = nullptr;
    std::int32_t (*Shad_FreeAccess)(Slot*, void*) = nullptr;
    std::int32_t (*Shad_GetAccess)(Slot*, void*) = nullptr;
    std::int32_t (*Shad_GetMaxLine)(Slot*, void*) = nullptr;
    std::int32_t (*Shad_SetFixedPatternNoiseLine)(Slot*, void*, std::int32_t, std::int32_t,
                                                  std::int32_t) = nullptr;
    std::int32_t (*Shad_SetMultValueLine)(Slot*, void*, std::int32_t, std::int32_t, float) = nullptr;
    std::int32_t (*Shad_SetSubValueLine)(Slot*, void*, std::int32_t, std::int32_t, float) = nullptr;
    std::int32_t (*Shad_WriteActLine)(Slot*, void*, std::int32_t) = nullptr;

    // Loads the library (by name, or by the given path) and resolves all 32 exports; a missing
    // export fails the calling test.
    explicit MiniLibrary(const char* path = "Mini") {
        // Filled in by loadLibrary and used only to word the failure message.
        std::uint32_t error = 0;
        module = kalt::os::loadLibrary(path, &error);
        // EXPECT_NE marks the test failed but does not leave the constructor, so the lookups below
        // still run.
        EXPECT_NE(module, nullptr) << "cannot load " << path << ": " << kalt::os::systemErrorText(error);
// #name makes the looked-up symbol exactly the member's name. The cast to decltype(name) takes the
// member's declared signature on trust, so a field whose parameters differ from the export still
// compiles.
#define KALT_RESOLVE(name)                                                                                   \
    name = reinterpret_cast<decltype(name)>(kalt::os::resolveSymbol(module, #name));                         \
    EXPECT_NE(reinterpret_cast<void*>(name), nullptr) << #name;
        // These 32 lines follow the fields in order. A new field needs its own line here, or it
        // stays null and no check reports it.
        KALT_RESOLVE(Std_entry)
        KALT_RESOLVE(Info)
        KALT_RESOLVE(Fg_AcquireEx)
        KALT_RESOLVE(Fg_AllocShading)
        KALT_RESOLVE(Fg_FreeGrabber)
        KALT_RESOLVE(Fg_FreeShading)
        KALT_RESOLVE(Fg_freeParameterStringWithType)
        KALT_RESOLVE(Fg_getAppletId)
        KALT_RESOLVE(Fg_getEventMask)
        KALT_RESOLVE(Fg_getEventName)
        KALT_RESOLVE(Fg_getLastErrorNumber)
        KALT_RESOLVE(Fg_getLastPicNumberBlockingEx)
        KALT_RESOLVE(Fg_getLastPicNumberEx)
        KALT_RESOLVE(Fg_getNrOfParameter)
        KALT_RESOLVE(Fg_getParameterId)
        KALT_RESOLVE(Fg_getParameterIdByName)
        KALT_RESOLVE(Fg_getParameterInfo)
        KALT_RESOLVE(Fg_getParameterInfoXML)
        KALT_RESOLVE(Fg_getParameterName)
        KALT_RESOLVE(Fg_getParameterWithType)
        KALT_RESOLVE(Fg_getStatusEx)
        KALT_RESOLVE(Fg_loadConfig)
        KALT_RESOLVE(Fg_saveConfig)
        KALT_RESOLVE(Fg_setParameterWithType)
        KALT_RESOLVE(Fg_stopAcquireEx)
        KALT_RESOLVE(Shad_FreeAccess)
        KALT_RESOLVE(Shad_GetAccess)
        KALT_RESOLVE(Shad_GetMaxLine)
        KALT_RESOLVE(Shad_SetFixedPatternNoiseLine)
        KALT_RESOLVE(Shad_SetMultValueLine)
        KALT_RESOLVE(Shad_SetSubValueLine)
        KALT_RESOLVE(Shad_WriteActLine)
#undef KALT_RESOLVE
    }
    // A declared copy constructor, even a deleted one, also suppresses the implicit move, so a
    // MiniLibrary can be neither copied nor moved.
    MiniLibrary(const MiniLibrary&) = delete;
    MiniLibrary& operator=(const MiniLibrary&) = delete;
    // The library stays loaded, as the runtime keeps it.
    ~MiniLibrary() = default;
};

using kalt_test::ScopedEnv;

// Codes the tests compare against.
inline constexpr std::int32_t kFunctionMissing = -12;
inline constexpr std::int32_t kNotOpened = -100;
inline constexpr std::int32_t kInvalidHandle = -2001;
inline constexpr std::int32_t kRuntimeFailed = -2031;
// The expected Info answers of Merlin and Plover give -2070 for an unknown or absent constant name
// and for a null one.
inline constexpr std::int32_t kUnknown = -2070;
inline constexpr std::int32_t kWrongStringType = -2078;
// -2130 is what Plover's answers expect for Info key 9999, which is absent.
inline constexpr std::int32_t kNotAvailable = -2130;
inline constexpr std::int32_t kValueNotAllowed = -6000;

// The frame-grabber runtime (velcore5) as an applet instance calls it: every function resolved by
// name from the loaded library, each entry NULL when the library does not export that name.
#pragma once

#include "runtime/PlatformImports.h"

#include <cstdint>

// An incomplete type is enough here: it is only ever named through a pointer, as the result of the
// GetParameterInfo entry.
struct ParameterInfoNode;

// The inner runtime handle an instance creates on its hardware applet.
using RuntimeHandle = void*;

namespace kalt::framework::runtime_fn {
using InitHandleSlaveAware = RuntimeHandle (*)(const char* hapName, std::uint64_t deviceHandle, HapHandle hap,
                                               std::uint32_t flags);
using InitHandle = RuntimeHandle (*)(const char* hapName, std::uint64_t deviceHandle, HapHandle hap);
using GetLastErrorNumber = std::int32_t (*)(RuntimeHandle handle);
using GetParameterIdByName = std::int32_t (*)(RuntimeHandle handle, const char* name);
using SetParameterWithType = std::int32_t (*)(RuntimeHandle handle, std::int32_t id, const void* value,
                                              std::uint32_t dmaIndex, std::int32_t type);
using GetParameterWithType = std::int32_t (*)(RuntimeHandle handle, std::int32_t id, void* value,
                                              std::uint32_t dmaIndex, std::int32_t type);
using FreeParameterStringWithType = std::int32_t (*)(RuntimeHandle handle, std::int32_t id, void* text,
                                                     std::uint32_t dmaIndex, std::int32_t type);
using GetParameterInfo = ParameterInfoNode* (*)(RuntimeHandle handle, std::int32_t port);
using SaveConfig = std::int32_t (*)(RuntimeHandle handle, const char* fileName);
using AcquireEx = std::int32_t (*)(RuntimeHandle handle, std::int32_t dmaIndex, std::int64_t pictureCount,
                                   std::int32_t flags, std::int64_t memory);
using StopAcquireEx = std::int32_t (*)(RuntimeHandle handle, std::int32_t dmaIndex, std::int64_t memory,
                                       std::int32_t flags);
using GetStatusEx = std::int64_t (*)(RuntimeHandle handle, std::int32_t what, std::int64_t data,
                                     std::int32_t dmaIndex, std::int64_t memory);
using GetLastPicNumberEx = std::int64_t (*)(RuntimeHandle handle, std::int32_t dmaIndex, std::int64_t memory);
using GetLastPicNumberBlockingEx = std::int64_t (*)(RuntimeHandle handle, std::int64_t pictureNumber,
                                                    std::int32_t dmaIndex, std::int32_t timeout,
                                                    std::int64_t memory);
using GetAppletId = std::int32_t (*)(RuntimeHandle handle, std::int64_t ignored);
using FreeGrabber = std::int32_t (*)(RuntimeHandle handle);
} // namespace kalt::framework::runtime_fn

// One X-macro row per entry: (member and runtime name, function type).
#define KALT_RUNTIME_FUNCTIONS(X)                                                                            \
    X(Fg_getAppletId, GetAppletId)                                                                           \
    X(Fg_setParameterWithType, SetParameterWithType)                                                         \
    X(Fg_getParameterWithType, GetParameterWithType)                                                         \
    X(Fg_freeParameterStringWithType, FreeParameterStringWithType)                                           \
    X(Fg_saveConfig, SaveConfig)                                                                             \
    X(Fg_getLastPicNumberEx, GetLastPicNumberEx)                                                             \
    X(Fg_getLastPicNumberBlockingEx, GetLastPicNumberBlockingEx)                                             \
    X(Fg_FreeGrabber, FreeGrabber)                                                                           \
    X(Fg_getLastErrorNumber, GetLastErrorNumber)                                                             \
    X(Fg_getStatusEx, GetStatusEx)                                                                           \
    X(Fg_AcquireEx, AcquireEx)                                                                               \
    X(Fg_stopAcquireEx, StopAcquireEx)                                                                       \
    X(Fg_getParameterInfo, GetParameterInfo)

// One pointer member per row of KALT_RUNTIME_FUNCTIONS, in row order, all starting as nullptr, so
// a table made with new RuntimeFunctionTable{} has every entry empty until it is filled. Any entry
// may still be nullptr when it is used, so each caller tests it before calling, as writeHx, readHx
// and the cleanup in createInstance do. The init functions, the id-by-name lookup and the
// error-number lookup are not rows here; RuntimeLibraryBinding holds them as separate members.
// Adding an entry takes a type alias in runtime_fn and one row naming it.
struct RuntimeFunctionTable {
// Each row X(name, type) becomes a default-initialised member: X(Fg_saveConfig, SaveConfig) yields
// kalt::framework::runtime_fn::SaveConfig Fg_saveConfig = nullptr;. The type argument is prefixed
// with the namespace, so it must be an alias declared in runtime_fn, and the member name is the
// exported runtime name as written.
#define KALT_RUNTIME_FUNCTION_MEMBER(name, type) kalt::framework::runtime_fn::type name = nullptr;
    // Expands every row in the order listed, and the helper macro is undefined right afterwards so
    // its name is not left defined for code that includes this header.
    KALT_RUNTIME_FUNCTIONS(KALT_RUNTIME_FUNCTION_MEMBER)
#undef KALT_RUNTIME_FUNCTION_MEMBER
};

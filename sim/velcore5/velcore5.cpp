// The frame-grabber runtime stand-in: every function is exported by name and handled by the
// simulation core. Variants of this library leave chosen functions out (see simctl.h):
//   KSIM_WITHOUT_SLAVEAWARE  no Fg_InitHandleSlaveAware
//   KSIM_WITHOUT_INIT        neither Fg_InitHandleSlaveAware nor Fg_InitHandle
//   KSIM_WITHOUT_FORWARD     none of the functions an applet forwards to or only tests for
#include "core_api.h"

#if defined(_WIN32)
// On Windows the functions are exported from the DLL by their plain C names, as a consumer
// resolving them by name expects.
#define VELCORE5_API extern "C" __declspec(dllexport)
#else
// Elsewhere the default visibility keeps the names exported even when the build hides symbols by
// default.
#define VELCORE5_API extern "C" __attribute__((visibility("default")))
#endif

#if defined(KSIM_WITHOUT_INIT) && !defined(KSIM_WITHOUT_SLAVEAWARE)
#define KSIM_WITHOUT_SLAVEAWARE
#endif

#ifndef KSIM_WITHOUT_SLAVEAWARE
// Passes the caller's flags and 1 as the last argument to the core; Fg_InitHandle passes 0 flags
// and 2, so the two entry points reach the core with different last arguments.
VELCORE5_API void* Fg_InitHandleSlaveAware(const char* hapName, uint64_t device, void* hap, uint32_t flags) {
    return ksimcore_initHandle(hapName, device, hap, flags, 1);
}
#endif

#ifndef KSIM_WITHOUT_INIT
// Left out under KSIM_WITHOUT_INIT, which also removes Fg_InitHandleSlaveAware through the define
// above.
VELCORE5_API void* Fg_InitHandle(const char* hapName, uint64_t device, void* hap) {
    return ksimcore_initHandle(hapName, device, hap, 0, 2);
}
#endif

// This function and the four after it sit outside every variant switch, so every build of the
// library exports them.
VELCORE5_API int32_t Fg_getParameterIdByName(void* handle, const char* name) {
    return ksimcore_getParameterIdByName(handle, name);
}

VELCORE5_API int32_t Fg_setParameterWithType(void* handle, int32_t id, const void* value, uint32_t dmaIndex,
                                             int32_t type) {
    // Handle, id, value pointer, DMA index and type reach the core unchanged.
    return ksimcore_setParameterWithType(handle, id, value, dmaIndex, type);
}

VELCORE5_API int32_t Fg_getParameterWithType(void* handle, int32_t id, void* value, uint32_t dmaIndex,
                                             int32_t type) {
    return ksimcore_getParameterWithType(handle, id, value, dmaIndex, type);
}

VELCORE5_API int32_t Fg_freeParameterStringWithType(void* handle, int32_t id, void* text, uint32_t dmaIndex,
                                                    int32_t type) {
    // Hands the text pointer back to the core together with the same id, DMA index and type.
    return ksimcore_freeParameterStringWithType(handle, id, text, dmaIndex, type);
}

VELCORE5_API int32_t Fg_saveConfig(void* handle, const char* fileName) {
    return ksimcore_saveConfig(handle, fileName);
}

#ifndef KSIM_WITHOUT_FORWARD
// From here to Fg_FreeGrabber every function is left out when KSIM_WITHOUT_FORWARD is defined.
VELCORE5_API int32_t Fg_getLastErrorNumber(void* handle) {
    return ksimcore_getLastErrorNumber(handle);
}

// Returns the core's tree root, laid out as KsimParameterNode in stand_ins.h.
VELCORE5_API KsimParameterNode* Fg_getParameterInfo(void* handle, int32_t port) {
    return ksimcore_getParameterInfo(handle, port);
}

VELCORE5_API int32_t Fg_AcquireEx(void* handle, int32_t dmaIndex, int64_t pictureCount, int32_t flags,
                                  int64_t memory) {
    // The picture count and memory value are passed to the core as 64-bit values, unchanged.
    return ksimcore_acquireEx(handle, dmaIndex, pictureCount, flags, memory);
}

VELCORE5_API int32_t Fg_stopAcquireEx(void* handle, int32_t dmaIndex, int64_t memory, int32_t flags) {
    return ksimcore_stopAcquireEx(handle, dmaIndex, memory, flags);
}

VELCORE5_API int64_t Fg_getStatusEx(void* handle, int32_t what, int64_t data, int32_t dmaIndex,
                                    int64_t memory) {
    return ksimcore_getStatusEx(handle, what, data, dmaIndex, memory);
}

VELCORE5_API int64_t Fg_getLastPicNumberEx(void* handle, int32_t dmaIndex, int64_t memory) {
    return ksimcore_getLastPicNumberEx(handle, dmaIndex, memory);
}

VELCORE5_API int64_t Fg_getLastPicNumberBlockingEx(void* handle, int64_t pictureNumber, int32_t dmaIndex,
                                                   int32_t timeout, int64_t memory) {
    // The timeout is passed through unchanged; any waiting happens in the core.
    return ksimcore_getLastPicNumberBlockingEx(handle, pictureNumber, dmaIndex, timeout, memory);
}

// The second argument is forwarded to the core as it is.
VELCORE5_API int32_t Fg_getAppletId(void* handle, int64_t unused) {
    return ksimcore_getAppletId(handle, unused);
}

// Hands the handle to the core; what the handle refers to is owned there.
VELCORE5_API int32_t Fg_FreeGrabber(void* handle) {
    return ksimcore_freeGrabber(handle);
}
#endif

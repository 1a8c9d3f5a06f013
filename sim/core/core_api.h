// The simulation core's entry points behind the three stand-in libraries. Each stand-in function
// calls the one of the same role here, so that velcore5, brimrt and kalt_hw see one board.
#pragma once

#include "kalt_sim/simctl.h"
#include "kalt_sim/stand_ins.h"

#ifdef __cplusplus
extern "C" {
#endif

// velcore5; initFunction 1: Fg_InitHandleSlaveAware, 2: Fg_InitHandle.
KSIM_API void* ksimcore_initHandle(const char* hapName, uint64_t device, void* hap, uint32_t flags,
                                   int32_t initFunction);
KSIM_API int32_t ksimcore_getLastErrorNumber(void* handle);
KSIM_API int32_t ksimcore_getParameterIdByName(void* handle, const char* name);
KSIM_API int32_t ksimcore_setParameterWithType(void* handle, int32_t id, const void* value, uint32_t dmaIndex,
                                               int32_t type);
KSIM_API int32_t ksimcore_getParameterWithType(void* handle, int32_t id, void* value, uint32_t dmaIndex,
                                               int32_t type);
KSIM_API int32_t ksimcore_freeParameterStringWithType(void* handle, int32_t id, void* text, uint32_t dmaIndex,
                                                      int32_t type);
KSIM_API KsimParameterNode* ksimcore_getParameterInfo(void* handle, int32_t port);
KSIM_API int32_t ksimcore_saveConfig(void* handle, const char* fileName);
KSIM_API int32_t ksimcore_acquireEx(void* handle, int32_t dmaIndex, int64_t pictureCount, int32_t flags,
                                    int64_t memory);
KSIM_API int32_t ksimcore_stopAcquireEx(void* handle, int32_t dmaIndex, int64_t memory, int32_t flags);
KSIM_API int64_t ksimcore_getStatusEx(void* handle, int32_t what, int64_t data, int32_t dmaIndex,
                                      int64_t memory);
KSIM_API int64_t ksimcore_getLastPicNumberEx(void* handle, int32_t dmaIndex, int64_t memory);
KSIM_API int64_t ksimcore_getLastPicNumberBlockingEx(void* handle, int64_t pictureNumber, int32_t dmaIndex,
                                                     int32_t timeout, int64_t memory);
KSIM_API int32_t ksimcore_getAppletId(void* handle, int64_t unused);
KSIM_API int32_t ksimcore_freeGrabber(void* handle);

// brimrt
KSIM_API void* ksimcore_hapLoadFile(const char* fileName, int32_t boardType);
// Unlike ksimcore_hapLoadFile, no board type is matched here; both give null for a null source, an
// unparsable image or an injected open failure.
KSIM_API void* ksimcore_hapLoadMemory(const void* image, uint64_t size);
// kOk when the applet was open, KSIM_ERR_INVALID_HANDLE otherwise.
KSIM_API int32_t ksimcore_hapRelease(void* hap);
// On an unknown applet this answers KSIM_ERR_INVALID_HANDLE, while the id, width and writability
// queries answer 0 and the name and descriptor queries null.
KSIM_API int32_t ksimcore_hapRegisterCount(void* hap);
// number counts from 1 up to the register count.
KSIM_API const char* ksimcore_hapRegisterName(void* hap, int32_t number);
// 0 when no register has that name.
KSIM_API int32_t ksimcore_hapRegisterId(void* hap, const char* name);
KSIM_API int32_t ksimcore_hapRegisterWidth(void* hap, uint32_t registerId);
KSIM_API int32_t ksimcore_hapRegisterWritable(void* hap, uint32_t registerId);
// index counts from 0; the descriptor's id is the index plus one.
KSIM_API const HapEventDescriptor* ksimcore_hapEventDescriptor(void* hap, int32_t index);

// kalt_hw
KSIM_API int32_t ksimcore_hwWriteRegister(uint64_t device, uint32_t registerId, uint64_t value);
// Keyed by a device handle bound at initialisation; an injected failure for the register id
// answers before any lookup.
KSIM_API int32_t ksimcore_hwReadRegister(uint64_t device, uint32_t registerId, uint64_t* value);

#ifdef __cplusplus
}
#endif

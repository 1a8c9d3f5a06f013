// The hardware-applet runtime stand-in; the simulation core holds the opened hardware applets.
#if defined(_WIN32)
#define KSIM_STANDIN_API extern "C"
#else
#define KSIM_STANDIN_API extern "C" __attribute__((visibility("default")))
#endif
#include "core_api.h"

// mode is ignored; the core also rejects an image whose board type differs from boardType, and
// answers null for an injected open failure.
HapHandle hapLoadFile(const char* fileName, int32_t boardType, int32_t mode) {
    (void)mode;
    return ksimcore_hapLoadFile(fileName, boardType);
}

// No board type is checked for an image in memory; mode is ignored here too.
HapHandle hapLoadMemory(const void* image, uint64_t size, int32_t mode) {
    (void)mode;
    return ksimcore_hapLoadMemory(image, size);
}

// kOk when the core held this applet, KSIM_ERR_INVALID_HANDLE otherwise.
int32_t hapRelease(HapHandle hap) {
    return ksimcore_hapRelease(hap);
}

int32_t hapRegisterCount(HapHandle hap) {
    return ksimcore_hapRegisterCount(hap);
}

// number counts from 1; a number out of range gives null.
const char* hapRegisterName(HapHandle hap, int32_t number) {
    return ksimcore_hapRegisterName(hap, number);
}

int32_t hapRegisterId(HapHandle hap, const char* name) {
    return ksimcore_hapRegisterId(hap, name);
}

int32_t hapRegisterWidth(HapHandle hap, uint32_t registerId) {
    return ksimcore_hapRegisterWidth(hap, registerId);
}

int32_t hapRegisterWritable(HapHandle hap, uint32_t registerId) {
    return ksimcore_hapRegisterWritable(hap, registerId);
}

const HapEventDescriptor* hapEventDescriptor(HapHandle hap, int32_t index) {
    return ksimcore_hapEventDescriptor(hap, index);
}

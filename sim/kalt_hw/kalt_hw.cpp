// The board-access stand-in; the simulation core holds the register file of each device handle.
#if defined(_WIN32)
#define KSIM_STANDIN_API extern "C"
#else
#define KSIM_STANDIN_API extern "C" __attribute__((visibility("default")))
#endif
#include "core_api.h"

int32_t hwWriteRegister(uint64_t device, uint32_t registerId, uint64_t value) {
    return ksimcore_hwWriteRegister(device, registerId, value);
}

int32_t hwReadRegister(uint64_t device, uint32_t registerId, uint64_t* value) {
    return ksimcore_hwReadRegister(device, registerId, value);
}

// C interfaces of the simulated platform libraries, as a consumer calls them:
//   brimrt   hardware-applet runtime (link against it; Windows imports by ordinal)
//   kalt_hw  board access (link against it; Windows imports by ordinal)
//   velcore5 frame-grabber runtime (load it by name and resolve its functions; the typedefs
//            below give each function's signature)
// and the records they hand out. Test-control functions are in simctl.h.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The libraries that define these functions set KSIM_STANDIN_API to export them.
#ifndef KSIM_STANDIN_API
#define KSIM_STANDIN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void* HapHandle;

// What hapEventDescriptor points at: a consumer reads only name (offset 8) and kind (offset 20).
typedef struct HapEventDescriptor {
    uint32_t index; // 0: event index (the event's mask is 1 << index)
    uint32_t reserved;
    const char* name; // 8: NUL-terminated event name
    uint32_t id;      // 16: index + 1
    uint32_t kind;    // 20: 1 = registered under its own name
} HapEventDescriptor;

// ---- brimrt (Windows ordinal in brackets) ----
// [37] Opens an image file: NULL when the file cannot be read, is no valid image, or its board
//      type differs from boardType. mode is not used.
KSIM_STANDIN_API HapHandle hapLoadFile(const char* fileName, int32_t boardType, int32_t mode);
// [143] Opens an image in memory (the bytes are copied): NULL when it is no valid image.
KSIM_STANDIN_API HapHandle hapLoadMemory(const void* image, uint64_t size, int32_t mode);
// [38] Releases a hardware applet: 0, or -2001 for an unknown handle. Inner runtime handles
//      created on it stay usable.
KSIM_STANDIN_API int32_t hapRelease(HapHandle hap);
// [42] Number of registers (numbered 1 to that number); -2001 for an unknown handle.
KSIM_STANDIN_API int32_t hapRegisterCount(HapHandle hap);
// [43] Name of register number 1..count; NULL for another number or an unknown handle.
KSIM_STANDIN_API const char* hapRegisterName(HapHandle hap, int32_t number);
// [45] Id (1..999999) of the register of that name; 0 for an unknown name or handle.
KSIM_STANDIN_API int32_t hapRegisterId(HapHandle hap, const char* name);
// [46] Width in bits (1..64) of the register with that id; 0 for an unknown id or handle.
KSIM_STANDIN_API int32_t hapRegisterWidth(HapHandle hap, uint32_t registerId);
// [49] Non-zero when the register with that id is writable; 0 otherwise (also when unknown).
KSIM_STANDIN_API int32_t hapRegisterWritable(HapHandle hap, uint32_t registerId);
// [150] Descriptor of event index 0..; NULL past the last event or for an unknown handle. It
//      stays valid while the hardware applet is open.
KSIM_STANDIN_API const HapEventDescriptor* hapEventDescriptor(HapHandle hap, int32_t index);

// ---- kalt_hw ----
// [12] Writes a register of the board bound to the device handle (the value is cut to the
//      register's width): 0, -2070 (device not bound, unknown register), -2074 (read-only).
KSIM_STANDIN_API int32_t hwWriteRegister(uint64_t device, uint32_t registerId, uint64_t value);
// [13] Reads it (widths above 32 bits give the whole 64-bit value): 0 and *value written, or
//      -2070 (device not bound, unknown register, NULL value pointer) with *value untouched.
KSIM_STANDIN_API int32_t hwReadRegister(uint64_t device, uint32_t registerId, uint64_t* value);

// ---- velcore5 (resolved by name) ----
typedef void* (*Fg_InitHandleSlaveAware_t)(const char* hapName, uint64_t device, HapHandle hap,
                                           uint32_t flags);
typedef void* (*Fg_InitHandle_t)(const char* hapName, uint64_t device, HapHandle hap);
typedef int32_t (*Fg_getLastErrorNumber_t)(void* handle);
typedef int32_t (*Fg_getParameterIdByName_t)(void* handle, const char* name);
typedef int32_t (*Fg_setParameterWithType_t)(void* handle, int32_t id, const void* value, uint32_t dmaIndex,
                                             int32_t type);
typedef int32_t (*Fg_getParameterWithType_t)(void* handle, int32_t id, void* value, uint32_t dmaIndex,
                                             int32_t type);
typedef int32_t (*Fg_freeParameterStringWithType_t)(void* handle, int32_t id, void* text, uint32_t dmaIndex,
                                                    int32_t type);
typedef struct KsimParameterNode* (*Fg_getParameterInfo_t)(void* handle, int32_t port);
typedef int32_t (*Fg_saveConfig_t)(void* handle, const char* fileName);
typedef int32_t (*Fg_AcquireEx_t)(void* handle, int32_t dmaIndex, int64_t pictureCount, int32_t flags,
                                  int64_t memory);
typedef int32_t (*Fg_stopAcquireEx_t)(void* handle, int32_t dmaIndex, int64_t memory, int32_t flags);
typedef int64_t (*Fg_getStatusEx_t)(void* handle, int32_t what, int64_t data, int32_t dmaIndex,
                                    int64_t memory);
typedef int64_t (*Fg_getLastPicNumberEx_t)(void* handle, int32_t dmaIndex, int64_t memory);
typedef int64_t (*Fg_getLastPicNumberBlockingEx_t)(void* handle, int64_t pictureNumber, int32_t dmaIndex,
                                                   int32_t timeout, int64_t memory);
typedef int32_t (*Fg_getAppletId_t)(void* handle, int64_t unused);
typedef int32_t (*Fg_FreeGrabber_t)(void* handle);

// The records of velcore5's Fg_getParameterInfo tree (128 bytes each, 64-bit little-endian).
// Top-level categories are linked through next/previous (in design order); sub-categories and
// parameters hang off their category's children. A category's name is its path joined with "_"
// (e.g. "Device1_Process0"), its displayName the last level; a parameter's name is the design
// parameter name, its displayName the last path level, its id the design id. Kinds: int32 11,
// uint32 1, int64 12, uint64 9, double 6, string 5, uarray32 7, array32 13. Access: rw 7, ro 1,
// wo 6. Limits: the design's min/max, else the type's range (increment 1; 0 for double).
typedef struct KsimParameterNode {
    int32_t kind;          // 0
    int32_t indexInParent; // 4
    char* displayName;     // 8
    char* name;            // 16
    int32_t access;        // 24
    int32_t variability;   // 28
    int32_t visible;       // 32
    int32_t id;            // 36
    union {                // 40
        struct {
            int32_t childCount; // 40
            int32_t pad0;
            struct KsimParameterNode** children; // 48
            int32_t nextChildIndex;              // 56
        } category;
        struct {
            uint32_t min, max, inc; // 40, 44, 48 (int32 for kind 11)
        } int32Limits;
        struct {
            uint64_t min, max, inc; // 40, 48, 56
        } int64Limits;
        struct {
            double min, max, inc; // 40, 48, 56
        } doubleLimits;
        struct {
            int32_t pad0, pad1;
            char* text; // 48
        } string;
        struct {
            int32_t min, max, count, zero, minAgain; // 40 .. 56
        } arrayLimits;
        unsigned char raw[40];
    } value;
    struct KsimParameterNode* next;     // 80
    struct KsimParameterNode* previous; // 88
    int32_t depth;                      // 96
    int32_t pad1;
    char* parentName; // 104
    char* unit;       // 112
    int32_t port;     // 120
    int32_t pad2;
} KsimParameterNode;

#ifdef __cplusplus
}

static_assert(sizeof(HapEventDescriptor) == 24);
static_assert(offsetof(HapEventDescriptor, name) == 8);
static_assert(offsetof(HapEventDescriptor, kind) == 20);
static_assert(sizeof(KsimParameterNode) == 128);
static_assert(offsetof(KsimParameterNode, displayName) == 8);
static_assert(offsetof(KsimParameterNode, name) == 16);
static_assert(offsetof(KsimParameterNode, access) == 24);
static_assert(offsetof(KsimParameterNode, variability) == 28);
static_assert(offsetof(KsimParameterNode, visible) == 32);
static_assert(offsetof(KsimParameterNode, id) == 36);
static_assert(offsetof(KsimParameterNode, value.category.childCount) == 40);
static_assert(offsetof(KsimParameterNode, value.category.children) == 48);
static_assert(offsetof(KsimParameterNode, value.category.nextChildIndex) == 56);
static_assert(offsetof(KsimParameterNode, value.int32Limits.max) == 44);
static_assert(offsetof(KsimParameterNode, value.int32Limits.inc) == 48);
static_assert(offsetof(KsimParameterNode, value.int64Limits.max) == 48);
static_assert(offsetof(KsimParameterNode, value.int64Limits.inc) == 56);
static_assert(offsetof(KsimParameterNode, value.doubleLimits.inc) == 56);
static_assert(offsetof(KsimParameterNode, value.string.text) == 48);
static_assert(offsetof(KsimParameterNode, value.arrayLimits.count) == 48);
static_assert(offsetof(KsimParameterNode, value.arrayLimits.minAgain) == 56);
static_assert(offsetof(KsimParameterNode, next) == 80);
static_assert(offsetof(KsimParameterNode, previous) == 88);
static_assert(offsetof(KsimParameterNode, depth) == 96);
static_assert(offsetof(KsimParameterNode, parentName) == 104);
static_assert(offsetof(KsimParameterNode, unit) == 112);
static_assert(offsetof(KsimParameterNode, port) == 120);
#endif

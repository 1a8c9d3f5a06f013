// Test control of the simulated board.
//
// The simulated platform consists of four shared libraries that see one simulated board:
//   kalt_sim  the simulation core (this interface; linked by tests, never by an applet library)
//   velcore5  the frame-grabber runtime stand-in (velcore5.dll / velcore5.so, loaded by name)
//   brimrt    the hardware-applet runtime stand-in (linked; ordinals on Windows)
//   kalt_hw   the board-access stand-in (linked; ordinals 12 and 13 on Windows)
//
// Model
// - A hardware applet (HapHandle, opened through brimrt) knows its design: parameters, registers,
//   events, the parameter tree.
// - An inner runtime handle (Fg_InitHandleSlaveAware / Fg_InitHandle on a hardware applet) holds
//   the live design-parameter values, starting at their reset values. Design parameters have ids
//   65537, 65538, ... in design order (never a runtime-owned id; below 2147483647 - 2000000).
// - The device handle given at initialisation binds the design's registers: every device handle
//   has its own register file, created at reset values the first time it is bound to a design
//   (and again when it is bound to another design). It outlives the inner runtime handle.
//
// Values use the runtime's type codes and representations:
//   1 int32, 2 uint32, 3 int64, 4 uint64, 5 double,
//   6 text into a caller's buffer of at least KSIM_TEXT_CAPACITY bytes (texts longer than
//     KSIM_TEXT_CAPACITY - 1 characters are refused with KSIM_ERR_RANGE),
//   22 text handed out: get stores a char* that the caller releases with
//     Fg_freeParameterStringWithType; set reads the text at the value pointer like type 6,
//   0x1000 array access record (uint32 elementType 1 or 2, uint32 startIndex, uint32 count,
//     4 bytes unused, pointer values),
//   0x1002 one array element (uint32 value, uint32 index).
// Integer parameters accept the integer codes 1 to 4: a value that fits the parameter's width in
// either signedness is taken bit for bit (0xFFFFFFFF with code 2 is -1 in an int32 parameter);
// one that does not, or that lies outside the design's min/max, is refused with KSIM_ERR_RANGE.
// Reads with codes 1 and 2 store 4 bytes, with 3 and 4 8 bytes (signed values sign-extended).
// Double parameters take code 5, text parameters codes 6 and 22, array parameters codes 0x1000
// (element types 1 and 2; start + count within the array, else KSIM_ERR_RANGE) and 0x1002; every
// element is checked against min/max. Other combinations: KSIM_ERR_TYPE. Read-only parameters
// refuse writes through the runtime with KSIM_ERR_READ_ONLY; write-only ones read back like
// read-write ones (only their tree access differs). The DMA index of a parameter access is not
// looked at.
//
// Runtime-owned parameters (by id, on every inner handle; integer codes 1 to 4, and texts with
// codes 6 and 22 holding the decimal value):
//   600 FG_TIMEOUT (read and write, initial 1000000),
//   601 FG_APC_STOP_TIMEOUT (read only, 0),
//   2050 FG_CAMSTATUS_EXTENDED (read only, initial 0; tests set it with ksim_setValue),
//   3050 FG_NR_OF_DMAS (read only, 1), 3060 FG_NR_OF_CAMS (read only, 1),
//   3080 FG_DMA_PORT (read only, 0), 3090 FG_CAM_PORT (read only, 0),
//   5210 FG_TRANSFER_LEN (read only, 64-bit, initial 0; ksim_setValue sets it),
//   24092 FG_DMASTATUS (read only: 1 while an acquisition runs, else 0).
//
// Acquisition (DMA index 0 only, any other: KSIM_ERR_UNKNOWN):
//   Fg_AcquireEx(handle, dma, pictureCount, flags, memory): starts; the picture number restarts
//     at 0. Result 0, or KSIM_ERR_RUNNING when already running.
//   Fg_stopAcquireEx(handle, dma, memory, flags): stops; KSIM_ERR_NOT_RUNNING when not running.
//   Fg_getLastPicNumberEx(handle, dma, memory): while running, each call first advances the
//     picture number by one (no further than pictureCount when it is above 0); returns it.
//   Fg_getLastPicNumberBlockingEx(handle, pictureNumber, dma, timeout, memory): while running,
//     advances to pictureNumber at once (KSIM_ERR_TIMEOUT when pictureCount stops it earlier);
//     not running and the number not reached: KSIM_ERR_TIMEOUT.
//   Fg_getStatusEx(handle, what, data, dma, memory): the number of pictures acquired so far.
//   Fg_getAppletId(handle, ignored): the design's applet id (0 unless the design gives one).
//   Fg_saveConfig(handle, file): writes "name=value" lines of every design parameter; 0, or
//     KSIM_ERR_FILE when the file cannot be written.
//   Fg_FreeGrabber(handle): frees the inner handle (0); its texts still handed out are freed.
//   Fg_InitHandleSlaveAware / Fg_InitHandle(hapName, device, hap[, flags]): a new handle on an
//     open hardware applet (the name is not looked at; the flags are kept, see ksim_handleFlags);
//     NULL for an unknown hardware applet, with Fg_getLastErrorNumber(NULL) = -2001.
//   Fg_getParameterIdByName(handle, name): design names (exact, case-sensitive) and the FG_ names
//     above; KSIM_ERR_UNKNOWN (below 1) for any other name.
//   Fg_getParameterInfo(handle, 0): the design's tree (layout in stand_ins.h); NULL for port 1..
// A function that fails sets the handle's last error number to its result; a success sets 0.
// Fg_getLastErrorNumber(NULL) reports the last failed initialisation (0 before any).
//
// Absent runtime functions: the applets resolve velcore5 functions by name, so a function is
// made absent by loading a variant of the stand-in built without it. The variants lie in
// bin/velcore5-variants/<variant>/velcore5.dll (Linux: velcore5.so, whose DT_SONAME is
// "velcore5.so"): "noslaveaware" (no Fg_InitHandleSlaveAware), "noinit" (neither
// Fg_InitHandleSlaveAware nor Fg_InitHandle), "noforward" (none of Fg_AcquireEx,
// Fg_stopAcquireEx, Fg_getStatusEx, Fg_getLastPicNumberEx, Fg_getLastPicNumberBlockingEx,
// Fg_getAppletId, Fg_FreeGrabber, Fg_getLastErrorNumber, Fg_getParameterInfo). A test loads the
// variant by full path (kalt::os::loadLibrary, see ksim_variantPath) BEFORE anything loads
// "velcore5": a later load of the bare name returns the module already loaded (Windows matches
// loaded modules by base name, glibc by SONAME). A process cannot go back to the full stand-in,
// so each such test is its own test executable.
//
// Thread safety: every function here and every stand-in function takes one process-wide lock.
#pragma once

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(KALT_SIM_BUILDING)
#define KSIM_API __declspec(dllexport)
#else
#define KSIM_API __declspec(dllimport)
#endif
#else
#define KSIM_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Result codes of the simulated platform (besides 0).
#define KSIM_ERR_INVALID_HANDLE (-2001) // NULL or unknown inner handle / hardware applet
#define KSIM_ERR_UNKNOWN (-2070)        // unknown name, id, register, device or DMA index
#define KSIM_ERR_TYPE (-2073)           // type code does not fit the parameter
#define KSIM_ERR_READ_ONLY (-2074)      // write to a read-only parameter or register
#define KSIM_ERR_RANGE (-2072)          // value outside the type or the limits; text too long
#define KSIM_ERR_FILE (-2076)           // file not written
#define KSIM_ERR_RUNNING (-2110)        // acquisition already running
#define KSIM_ERR_NOT_RUNNING (-2111)    // no acquisition running
#define KSIM_ERR_TIMEOUT (-2120)        // picture number not reached

#define KSIM_TEXT_CAPACITY 128

// Type codes.
#define KSIM_INT32 1
#define KSIM_UINT32 2
#define KSIM_INT64 3
#define KSIM_UINT64 4
#define KSIM_DOUBLE 5
#define KSIM_TEXT 6
#define KSIM_TEXT_HANDED_OUT 22
#define KSIM_FIELD_ACCESS 0x1000
#define KSIM_FIELD_INT 0x1002

// ---- everything at once ----

// Clears the journal (and switches it on, with its default limit), every failure injection and
// every pending initialisation failure; puts every live inner handle's design values and every
// register file back to reset values and stops their acquisitions; clears
// Fg_getLastErrorNumber(NULL). Live handles stay valid.
KSIM_API void ksim_reset(void);

// ---- inner runtime handles ----

// The most recently created inner handle that is still alive, or NULL.
KSIM_API void* ksim_currentHandle(void);
// Number of inner handles alive (created and not yet freed by Fg_FreeGrabber).
KSIM_API int32_t ksim_liveHandleCount(void);
// What a live handle was created with; 0 / NULL for an unknown handle. initFunction: 1 for
// Fg_InitHandleSlaveAware, 2 for Fg_InitHandle.
KSIM_API uint64_t ksim_handleDevice(void* handle);
KSIM_API void* ksim_handleHardwareApplet(void* handle);
KSIM_API uint32_t ksim_handleFlags(void* handle);
KSIM_API int32_t ksim_handleInitFunction(void* handle);
// Number of hardware applets open through brimrt (opened and not released).
KSIM_API int32_t ksim_openHardwareAppletCount(void);

// ---- design values ----

// Reads / writes a design parameter (or a runtime-owned one, by its FG_ name) of the handle
// (NULL: ksim_currentHandle()), in the representation of the type code. Writes here ignore
// access, are not journalled and never meet an injected failure; limits and types still apply.
// Results: 0, KSIM_ERR_INVALID_HANDLE, KSIM_ERR_UNKNOWN, KSIM_ERR_TYPE, KSIM_ERR_RANGE.
// A type-22 read hands out a text that ksim_freeText releases.
KSIM_API int32_t ksim_getValue(void* handle, const char* name, void* value, int32_t type);
KSIM_API int32_t ksim_setValue(void* handle, const char* name, const void* value, int32_t type);
KSIM_API void ksim_freeText(char* text);
// The design id of a name on the handle's design (NULL: current handle), or KSIM_ERR_UNKNOWN.
KSIM_API int32_t ksim_parameterId(void* handle, const char* name);

// ---- the write journal ----

// One Fg_setParameterWithType call as it reached the runtime (also a refused or failed one).
typedef struct KsimWrite {
    void* handle;              // inner handle
    const char* name;          // parameter name ("" for an unknown id)
    int32_t id;                // id as passed
    int32_t type;              // type code as passed
    uint32_t dmaIndex;         // DMA index as passed
    int32_t result;            // what the call returned
    const unsigned char* data; // copy of the value (see below); NULL when the value pointer was
    uint32_t size;             //   NULL or the type is unknown; size in bytes
} KsimWrite;
// The copy: codes 1 to 5 the 4 or 8 value bytes; 6 and 22 the text with its NUL (at most
// KSIM_TEXT_CAPACITY bytes read); 0x1002 the 8-byte record; 0x1000 the 24-byte record (its
// pointer field as passed), followed by the count 4-byte elements it points to when the record
// fits the array parameter it addresses (element type 1 or 2, start + count within the array).

// The journal keeps the most recent writes only, KSIM_JOURNAL_DEFAULT_LIMIT of them unless
// ksim_journalLimit says otherwise: a process that creates and frees instances for hours holds a
// journal of bounded size. When a write finds the journal full, the oldest entry is dropped.
#define KSIM_JOURNAL_DEFAULT_LIMIT 8192
#define KSIM_JOURNAL_ALL 0 // a limit that keeps every write

// Switches journalling on (non-zero) or off; it is on after loading and after ksim_reset.
KSIM_API void ksim_journalEnable(int32_t on);
// Sets how many of the most recent writes the journal keeps (KSIM_JOURNAL_ALL: every write);
// a limit below the entries held drops the oldest at once. A negative limit changes nothing.
// Returns the limit in force before the call. ksim_reset restores KSIM_JOURNAL_DEFAULT_LIMIT.
KSIM_API int32_t ksim_journalLimit(int32_t entries);
// Number of entries held (at most the limit).
KSIM_API int32_t ksim_journalCount(void);
// Number of entries dropped by the limit since the journal was last cleared: the entry at index 0
// is write number ksim_journalDropped() since then.
KSIM_API int64_t ksim_journalDropped(void);
// The memory the entries held take up, in bytes: each entry's record, name and value copy.
KSIM_API uint64_t ksim_journalBytes(void);
// Fills *entry with entry number index of those held (0 = oldest held); 0, or KSIM_ERR_UNKNOWN
// past the end. The pointers stay valid until the entry is dropped, ksim_journalClear or
// ksim_reset.
KSIM_API int32_t ksim_journalEntry(int32_t index, KsimWrite* entry);
// Empties the journal and sets ksim_journalDropped back to 0; the limit stays.
KSIM_API void ksim_journalClear(void);

// ---- failure injection ----

#define KSIM_ONCE 0
#define KSIM_ALWAYS 1

// The next (KSIM_ONCE) or every (KSIM_ALWAYS) Fg_setParameterWithType / Fg_getParameterWithType
// of the named parameter (design name or FG_ name of a runtime-owned one; any handle) returns
// code and sets the handle's last error number to it; the value is not changed / not stored.
// A failed write is journalled with its code. A later call for the same name replaces the
// earlier one; code 0 removes it.
KSIM_API void ksim_failWrite(const char* name, int32_t code, int32_t mode);
KSIM_API void ksim_failRead(const char* name, int32_t code, int32_t mode);

// The next (KSIM_ONCE) or every (KSIM_ALWAYS) Fg_InitHandleSlaveAware / Fg_InitHandle returns
// NULL, and Fg_getLastErrorNumber(NULL) then reports lastErrorNumber (which may be 0 or
// positive). mode -1 removes it.
KSIM_API void ksim_failInit(int32_t lastErrorNumber, int32_t mode);

// The next (KSIM_ONCE) or every (KSIM_ALWAYS) call of the named velcore5 function
// ("Fg_AcquireEx", "Fg_stopAcquireEx", "Fg_getStatusEx", "Fg_getLastPicNumberEx",
// "Fg_getLastPicNumberBlockingEx", "Fg_getAppletId", "Fg_FreeGrabber", "Fg_saveConfig",
// "Fg_getParameterIdByName", "Fg_getParameterInfo") on any handle returns result (NULL for
// Fg_getParameterInfo) without doing anything else, and sets the handle's last error number to
// lastErrorNumber, so that the two may differ. Fg_FreeGrabber still frees the handle. mode -1
// removes it.
KSIM_API void ksim_failCall(const char* function, int64_t result, int32_t lastErrorNumber, int32_t mode);

// The next (KSIM_ONCE) or every (KSIM_ALWAYS) hapLoadFile / hapLoadMemory returns NULL.
// mode -1 removes it.
KSIM_API void ksim_failHardwareAppletOpen(int32_t mode);

// The next (KSIM_ONCE) or every (KSIM_ALWAYS) hwWriteRegister / hwReadRegister of register id
// (any device) returns code without touching the register or the value. code 0 removes it.
KSIM_API void ksim_failRegisterWrite(uint32_t registerId, int32_t code, int32_t mode);
KSIM_API void ksim_failRegisterRead(uint32_t registerId, int32_t code, int32_t mode);

// ---- registers ----

// Reads / writes a register of the register file bound to the device handle (0: the device of
// the most recent initialisation), ignoring access; the value is cut to the register's width.
// Results: 0, or KSIM_ERR_UNKNOWN for an unbound device or an unknown register id.
KSIM_API int32_t ksim_setRegister(uint64_t device, uint32_t registerId, uint64_t value);
KSIM_API int32_t ksim_getRegister(uint64_t device, uint32_t registerId, uint64_t* value);
// Number of hwWriteRegister calls that changed a register since the last reset (journal of the
// board; 0 after ksim_reset).
KSIM_API int32_t ksim_registerWriteCount(void);

// ---- helpers for tests ----

// The full path of a velcore5 variant beside the core library ("noslaveaware", "noinit",
// "noforward"), written into buffer (size bytes); 0, or KSIM_ERR_RANGE when it does not fit.
KSIM_API int32_t ksim_variantPath(const char* variant, char* buffer, size_t size);

#ifdef __cplusplus
}
#endif

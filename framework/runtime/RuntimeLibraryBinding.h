// An applet instance's binding to the frame-grabber runtime: the loaded library, its resolved
// functions, the inner runtime handle, the device handle and hardware applet of the instance, the
// instance's parameter-information store and its last error number.
#pragma once

#include "paraminfo/ParameterInfoStore.h"
#include "runtime/PlatformImports.h"
#include "runtime/RuntimeFunctionTable.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// The instance's last error number. Exports on any thread write it without further
// synchronisation; with concurrent calls it holds whichever result was written last.
class LastErrorNumber {
public:
    std::int32_t set(std::int32_t value) {
        value_.store(value, std::memory_order_relaxed);
        return value;
    }
    std::int32_t get() const { return value_.load(std::memory_order_relaxed); }

private:
    std::atomic<std::int32_t> value_{0};
};

class RuntimeLibraryBinding {
public:
    explicit RuntimeLibraryBinding(int portCount);
    // Frees the runtime library and releases the hardware applet. The inner runtime handle is
    // not freed here: Fg_FreeGrabber frees it through the runtime before the instance goes.
    ~RuntimeLibraryBinding();
    RuntimeLibraryBinding(const RuntimeLibraryBinding&) = delete;
    RuntimeLibraryBinding& operator=(const RuntimeLibraryBinding&) = delete;

    RuntimeFunctionTable* functions;
    RuntimeHandle runtimeHandle = nullptr;
    std::uint64_t deviceHandle = 0;
    HapHandle hardwareApplet = nullptr;
    void* runtimeModule = nullptr;
    kalt::framework::runtime_fn::InitHandleSlaveAware initHandleSlaveAwareFunction = nullptr;
    kalt::framework::runtime_fn::InitHandle initHandleFunction = nullptr;
    kalt::framework::runtime_fn::GetParameterIdByName parameterIdByNameFunction = nullptr;
    kalt::framework::runtime_fn::GetLastErrorNumber lastErrorNumberFunction = nullptr;
    ParameterInfoStore* parameterInfoStore;
    LastErrorNumber lastErrorNumber;
};

// The device handle and hardware applet of the last successful initialisation in this library,
// whatever instance made it. A non-zero argument replaces the stored value, zero leaves it; both
// answer the stored value.
std::uint64_t storedDeviceHandle(std::uint64_t deviceHandle);
HapHandle storedHardwareApplet(HapHandle hardwareApplet);

// Records an application passes as the value of a lookup-table access (64-bit little-endian).
struct FieldParameterInt { // type code 0x1002
    std::uint32_t value;
    std::uint32_t index;
};
static_assert(sizeof(FieldParameterInt) == 8);

struct FieldParameterAccess {  // type code 0x1000
    std::uint32_t elementType; // 1, 2: 32-bit elements; 3, 4, 5: 64-bit elements
    std::uint32_t startIndex;
    std::uint32_t count;
    std::uint32_t unused;
    void* values;
};
static_assert(sizeof(FieldParameterAccess) == 24);
static_assert(offsetof(FieldParameterAccess, count) == 8);
static_assert(offsetof(FieldParameterAccess, values) == 16);

// The lookup-table copy operations of the lookup-table handlers. Each takes the size of the
// table and copies nothing (answering false) when the record is NULL or reaches past the table;
// the handlers check the record against the table themselves before calling. 64-bit elements
// carry the table's 32-bit entry in their low half (sign-extended when loaded).
namespace kalt::framework {
bool storeFieldValue(std::int32_t table[], std::size_t tableSize, const FieldParameterInt* record);
bool loadFieldValue(const std::int32_t table[], std::size_t tableSize, FieldParameterInt* record);
bool storeFieldValues(std::int32_t table[], std::size_t tableSize, const FieldParameterAccess* record);
bool loadFieldValues(const std::int32_t table[], std::size_t tableSize, FieldParameterAccess* record);
} // namespace kalt::framework

/*
 * Builds and tears down an instance's runtime binding, keeps two process-wide cells with the last
 * non-zero device handle and hardware applet, and copies lookup-table values between a 32-bit
 * table and caller records. Each copy function checks the record against the table size before
 * touching memory. For 64-bit elements it works one element at a time through memcpy.
 */
#include "runtime/RuntimeLibraryBinding.h"

#include "platform/platform.h"

#include <cstring>

// functions is allocated first. If allocating the store throws, no destructor runs for a partly
// built object, so the catch deletes the table itself and rethrows.
RuntimeLibraryBinding::RuntimeLibraryBinding(int portCount)
    : functions(new RuntimeFunctionTable{}), parameterInfoStore(nullptr) {
    try {
        parameterInfoStore = new ParameterInfoStore(portCount);
    } catch (...) {
        delete functions;
        throw;
    }
}

// The null checks let a binding whose library never loaded, or which never got an applet, be
// destroyed without calling into either.
RuntimeLibraryBinding::~RuntimeLibraryBinding() {
    if (runtimeModule != nullptr) {
        kalt::os::freeLibrary(runtimeModule);
    }
    if (hardwareApplet != nullptr) {
        hapRelease(hardwareApplet);
    }
    delete functions;
    delete parameterInfoStore;
}

namespace {
// Shared by every binding in this module. Relaxed ordering makes only each cell's own value
// atomic; it orders nothing else.
std::atomic<std::uint64_t> deviceHandleCell{0};
std::atomic<HapHandle> hardwareAppletCell{nullptr};

bool fitsTable(std::uint64_t start, std::uint64_t count, std::size_t tableSize) {
    // Written as a subtraction so start + count cannot overflow. With tableSize 16, start 10 and
    // count 6 it passes, count 7 fails, and start 17 fails before the subtraction can wrap.
    return start <= tableSize && count <= tableSize - start;
}

// Any element type outside 1 to 5 is neither kind, so the copy functions answer false and copy
// nothing.
bool is32BitElement(std::uint32_t elementType) {
    return elementType == 1 || elementType == 2;
}
bool is64BitElement(std::uint32_t elementType) {
    return elementType >= 3 && elementType <= 5;
}
} // namespace

std::uint64_t storedDeviceHandle(std::uint64_t deviceHandle) {
    if (deviceHandle != 0) {
        deviceHandleCell.store(deviceHandle, std::memory_order_relaxed);
    }
    return deviceHandleCell.load(std::memory_order_relaxed);
}

HapHandle storedHardwareApplet(HapHandle hardwareApplet) {
    if (hardwareApplet != nullptr) {
        hardwareAppletCell.store(hardwareApplet, std::memory_order_relaxed);
    }
    return hardwareAppletCell.load(std::memory_order_relaxed);
}

namespace kalt::framework {

// Only the single index is checked. Converting to int32_t turns values of 0x80000000 and above
// into negative entries.
bool storeFieldValue(std::int32_t table[], std::size_t tableSize, const FieldParameterInt* record) {
    if (record == nullptr || record->index >= tableSize) {
        return false;
    }
    table[record->index] = static_cast<std::int32_t>(record->value);
    return true;
}

// A stored -1 comes back as 0xFFFFFFFF.
bool loadFieldValue(const std::int32_t table[], std::size_t tableSize, FieldParameterInt* record) {
    if (record == nullptr || record->index >= tableSize) {
        return false;
    }
    record->value = static_cast<std::uint32_t>(table[record->index]);
    return true;
}

bool storeFieldValues(std::int32_t table[], std::size_t tableSize, const FieldParameterAccess* record) {
    if (record == nullptr || !fitsTable(record->startIndex, record->count, tableSize) ||
        (record->count > 0 && record->values == nullptr)) {
        return false;
    }
    std::int32_t* target = table + record->startIndex;
    if (is32BitElement(record->elementType)) {
        // An empty record may come without values; memcpy must not see that NULL.
        if (record->count > 0) {
            // The multiplication is done in size_t so that a large count cannot overflow 32 bits.
            std::memcpy(target, record->values, std::size_t{record->count} * 4);
        }
    } else if (is64BitElement(record->elementType)) {
        const auto* source = static_cast<const unsigned char*>(record->values);
        for (std::uint32_t i = 0; i < record->count; ++i) {
            std::int64_t element;
            // The caller's buffer has no promised alignment, so each element is read with memcpy
            // at byte offset i * 8 rather than through a cast pointer.
            std::memcpy(&element, source + std::size_t{i} * 8, 8);
            // Keeps the low 32 bits: 0x100000005 is stored as 5.
            target[i] = static_cast<std::int32_t>(element);
        }
    } else {
        return false;
    }
    return true;
}

bool loadFieldValues(const std::int32_t table[], std::size_t tableSize, FieldParameterAccess* record) {
    if (record == nullptr || !fitsTable(record->startIndex, record->count, tableSize) ||
        (record->count > 0 && record->values == nullptr)) {
        return false;
    }
    const std::int32_t* source = table + record->startIndex;
    if (is32BitElement(record->elementType)) {
        if (record->count > 0) {
            std::memcpy(record->values, source, std::size_t{record->count} * 4);
        }
    } else if (is64BitElement(record->elementType)) {
        auto* target = static_cast<unsigned char*>(record->values);
        for (std::uint32_t i = 0; i < record->count; ++i) {
            // Sign-extends each entry, so an entry of -2 is written as 0xFFFFFFFFFFFFFFFE.
            std::int64_t element = source[i];
            std::memcpy(target + std::size_t{i} * 8, &element, 8);
        }
    } else {
        return false;
    }
    return true;
}

} // namespace kalt::framework

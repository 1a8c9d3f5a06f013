// The applet library's face to the runtime: 30 of the 32 exports (Std_entry and Info belong to
// the applet). Each checks the instance slot, then calls a virtual operation of the instance or
// passes the call straight to the inner runtime handle. No exception leaves an export: integer
// codes are results, anything else is recorded and answered as kInternalFailure.
#include "platform/platform.h"
#include "wrapper/FgHxWrapper.h"

#include <cstdint>
#include <cstring>

using kalt::framework::codes::kFunctionMissing;
using kalt::framework::codes::kInternalFailure;
using kalt::framework::codes::kInvalidHandle;
using kalt::framework::codes::kWrongStringType;

namespace {

// A null slot gives a null instance, and every export checks for that before touching the runtime:
// it answers kInvalidHandle for code and number results, nullptr for pointer results and 0 for the
// event mask. Nothing is recorded in that case, since there is no instance to hold a last error.
FgHxWrapper* instanceOf(FgHxWrapper** slot) {
    return slot != nullptr ? *slot : nullptr;
}

// Runs an operation that answers a code; codes thrown past it and other exceptions are recorded.
template <class Operation> std::int32_t guarded(FgHxWrapper* instance, Operation&& operation) {
    // A normal return is passed on as it is and is not recorded here; recording it, if at all, is
    // left to the operation itself.
    try {
        return operation();
    } catch (std::int32_t code) {
        return instance->getLastErrorCell().set(code);
    } catch (...) {
        return instance->getLastErrorCell().set(kInternalFailure);
    }
}

// Runs an operation that answers a pointer or mask; a failure answers the empty value.
template <class Result, class Operation>
Result guardedValue(FgHxWrapper* instance, Result empty, Operation&& operation) {
    // Unlike guarded, a thrown code is only recorded: the caller gets the empty value and must ask
    // Fg_getLastErrorNumber to learn why.
    try {
        return operation();
    } catch (std::int32_t code) {
        instance->getLastErrorCell().set(code);
    } catch (...) {
        instance->getLastErrorCell().set(kInternalFailure);
    }
    return empty;
}

// The forwarding rule: the runtime function of the same name on the inner handle; a negative
// result records the runtime's own last error number, any other records 0.
template <class Result, class Function, class... Args>
Result forward(FgHxWrapper* instance, Function function, Args... args) {
    RuntimeHandle handle = instance->getRuntimeHandle();
    // A runtime without this entry point, or an instance without a runtime handle, gives
    // kFunctionMissing as both result and last error, converted to Result (int32 or int64 here).
    if (function == nullptr || handle == nullptr) {
        instance->getLastErrorCell().set(kFunctionMissing);
        return kFunctionMissing;
    }
    // The arguments are passed in the order received, with the runtime's own handle in place of
    // the caller's slot.
    Result result = function(handle, args...);
    // The runtime's error number is fetched straight after the call, so it belongs to this call.
    // For example, a result of -3 records whatever the runtime reports, and a result of 7 records
    // 0.
    instance->getLastErrorCell().set(result < 0 ? instance->runtimeGetLastErrorNumber() : 0);
    return result;
}

} // namespace

extern "C" {

KALT_EXPORT std::int32_t Fg_AcquireEx(FgHxWrapper** slot, std::int32_t dmaIndex, std::int64_t pictureCount,
                                      std::int32_t flags, std::int64_t memory) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    // The runtime entry is looked up on every call, so a missing entry shows as kFunctionMissing
    // at call time and not at load time.
    return forward<std::int32_t>(instance, instance->getRuntimeFunctions()->Fg_AcquireEx, dmaIndex,
                                 pictureCount, flags, memory);
}

KALT_EXPORT void* Fg_AllocShading(FgHxWrapper** slot, std::int32_t set, std::int32_t port) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return nullptr;
    }
    void* shading = guardedValue<void*>(instance, nullptr, [&] { return instance->allocShading(set, port); });
    // Only the pointer decides the recorded value: a null result records -1, even when
    // guardedValue has just recorded a thrown code, and a non-null result records 0.
    instance->getLastErrorCell().set(shading == nullptr ? -1 : 0);
    return shading;
}

KALT_EXPORT std::int32_t Fg_FreeGrabber(FgHxWrapper** slot) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    // Stays 0 when the runtime has no release entry or no handle; the instance is deleted in
    // either case.
    std::int32_t result = 0;
    auto freeGrabber = instance->getRuntimeFunctions()->Fg_FreeGrabber;
    if (freeGrabber != nullptr && instance->getRuntimeHandle() != nullptr) {
        result = freeGrabber(instance->getRuntimeHandle());
    }
    // The runtime is released first because its handle is read from the instance. Clearing the
    // slot afterwards makes any later call through the same slot answer kInvalidHandle and not
    // reach the deleted instance.
    delete instance;
    *slot = nullptr;
    return result;
}

KALT_EXPORT std::int32_t Fg_FreeShading(FgHxWrapper** slot, void* shading) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    // The operation's result is recorded as the last error and also returned, so a successful 0
    // clears an earlier error.
    return instance->getLastErrorCell().set(instance->freeShading(shading));
}

KALT_EXPORT std::int32_t Fg_freeParameterStringWithType(FgHxWrapper** slot, std::int32_t id, char* text,
                                                        std::uint32_t dmaIndex, std::int32_t type) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    // Any type but 22 is refused before the instance is asked, and this refusal is not written to
    // the last error cell.
    if (type != 22) {
        return kWrongStringType;
    }
    return guarded(instance, [&] { return instance->freeParameterStringWithType(id, text, dmaIndex, type); });
}

KALT_EXPORT std::int32_t Fg_getAppletId(FgHxWrapper** slot, std::int64_t ignored) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    // The second argument is not read here; it is handed to the runtime exactly as it came.
    return forward<std::int32_t>(instance, instance->getRuntimeFunctions()->Fg_getAppletId, ignored);
}

KALT_EXPORT std::uint64_t Fg_getEventMask(FgHxWrapper** slot, const char* name) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return 0;
    }
    // 0 answers both a missing instance and a failed lookup; only the failed lookup leaves a code
    // in the last error cell.
    return guardedValue<std::uint64_t>(instance, 0, [&] { return instance->getEventMask(name); });
}

KALT_EXPORT const char* Fg_getEventName(FgHxWrapper** slot, std::uint64_t mask) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return nullptr;
    }
    return guardedValue<const char*>(instance, nullptr, [&] { return instance->getEventName(mask); });
}

KALT_EXPORT std::int32_t Fg_getLastErrorNumber(FgHxWrapper** slot) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    // Reads the instance's own cell, which the other exports fill, and not the runtime's error
    // number, which only forward consults.
    return instance->getLastErrorNumber();
}

KALT_EXPORT std::int64_t Fg_getLastPicNumberBlockingEx(FgHxWrapper** slot, std::int64_t pictureNumber,
                                                       std::int32_t dmaIndex, std::int32_t timeout,
                                                       std::int64_t memory) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    // The timeout goes to the runtime unchanged; this layer adds no waiting of its own, and a
    // negative result records the runtime's error number.
    return forward<std::int64_t>(instance, instance->getRuntimeFunctions()->Fg_getLastPicNumberBlockingEx,
                                 pictureNumber, dmaIndex, timeout, memory);
}

KALT_EXPORT std::int64_t Fg_getLastPicNumberEx(FgHxWrapper** slot, std::int32_t dmaIndex,
                                               std::int64_t memory) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    return forward<std::int64_t>(instance, instance->getRuntimeFunctions()->Fg_getLastPicNumberEx, dmaIndex,
                                 memory);
}

KALT_EXPORT std::int32_t Fg_getNrOfParameter(FgHxWrapper** slot) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    // Answered by the instance directly, with no guard and nothing recorded in the last error cell
    // on this path.
    return instance->getNrOfParameter();
}

KALT_EXPORT std::int32_t Fg_getParameterId(FgHxWrapper** slot, std::int32_t index) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    // A thrown code becomes the result, so callers see either a parameter id or that code, never
    // an exception.
    return guarded(instance, [&] { return instance->getParameterId(index); });
}

KALT_EXPORT std::int32_t Fg_getParameterIdByName(FgHxWrapper** slot, const char* name) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    return guarded(instance, [&] { return instance->getParameterIdByName(name); });
}

KALT_EXPORT ParameterInfoNode* Fg_getParameterInfo(FgHxWrapper** slot, std::int32_t port) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return nullptr;
    }
    // The runtime entry is only tested: an applet whose runtime cannot describe parameters does
    // not describe its own either.
    if (instance->getRuntimeFunctions()->Fg_getParameterInfo == nullptr ||
        instance->getRuntimeHandle() == nullptr) {
        return nullptr;
    }
    // The head of the instance's own description list for port, returned with no guard and no
    // change to the last error.
    return instance->getParameterInfoHead(port);
}

KALT_EXPORT std::int32_t Fg_getParameterInfoXML(FgHxWrapper** slot, std::int32_t port, char* buffer,
                                                std::uint64_t* size) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    // getParameterInfoXML ignores the slot and records its own result as last error, so guarded
    // only changes the outcome when that call throws.
    return guarded(instance, [&] { return instance->getParameterInfoXML(slot, port, buffer, size); });
}

KALT_EXPORT const char* Fg_getParameterName(FgHxWrapper** slot, std::int32_t index) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return nullptr;
    }
    return guardedValue<const char*>(instance, nullptr, [&] { return instance->getParameterName(index); });
}

// On the set and get road, which is marked hot (wrapper/AppletInstance.h).
[[gnu::hot]] KALT_EXPORT std::int32_t Fg_getParameterWithType(FgHxWrapper** slot, std::int32_t id,
                                                              void* value, std::uint32_t dmaIndex,
                                                              std::int32_t type) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    // A getter that stores 32 bits leaves a clean 64-bit value.
    if ((type == 3 || type == 4) && value != nullptr) {
        // Cleared before the guarded call, so a getter that stores fewer bytes, or throws, leaves
        // zeros and not the caller's old contents. For types 3 and 4 value must point to at least
        // 8 writable bytes.
        std::memset(value, 0, 8);
    }
    return guarded(instance, [&] { return instance->getParameterWithType(id, value, dmaIndex, type); });
}

KALT_EXPORT std::int64_t Fg_getStatusEx(FgHxWrapper** slot, std::int32_t what, std::int64_t data,
                                        std::int32_t dmaIndex, std::int64_t memory) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    return forward<std::int64_t>(instance, instance->getRuntimeFunctions()->Fg_getStatusEx, what, data,
                                 dmaIndex, memory);
}

KALT_EXPORT std::int32_t Fg_loadConfig(FgHxWrapper** slot, const char* fileName) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    // The runtime handle is passed as it stands, possibly null; unlike forward, nothing here
    // checks it, so that case is left to loadConfig.
    return guarded(instance, [&] { return instance->loadConfig(instance->getRuntimeHandle(), fileName); });
}

KALT_EXPORT std::int32_t Fg_saveConfig(FgHxWrapper** slot, const char* fileName) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    return guarded(instance, [&] { return instance->saveConfig(instance->getRuntimeHandle(), fileName); });
}

// On the set and get road, which is marked hot (wrapper/AppletInstance.h).
[[gnu::hot]] KALT_EXPORT std::int32_t Fg_setParameterWithType(FgHxWrapper** slot, std::int32_t id,
                                                              const void* value, std::uint32_t dmaIndex,
                                                              std::int32_t type) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    // value is passed unchecked; what it must point to for each type is decided by
    // setParameterWithType.
    return guarded(instance, [&] { return instance->setParameterWithType(id, value, dmaIndex, type); });
}

KALT_EXPORT std::int32_t Fg_stopAcquireEx(FgHxWrapper** slot, std::int32_t dmaIndex, std::int64_t memory,
                                          std::int32_t flags) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    return forward<std::int32_t>(instance, instance->getRuntimeFunctions()->Fg_stopAcquireEx, dmaIndex,
                                 memory, flags);
}

KALT_EXPORT std::int32_t Shad_FreeAccess(FgHxWrapper** slot, void* access) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    // Each shading export records the operation's result before returning it, so every answer, a
    // success included, replaces the last error number.
    return instance->getLastErrorCell().set(instance->shadFreeAccess(access));
}

KALT_EXPORT std::int32_t Shad_GetAccess(FgHxWrapper** slot, void* shading) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    return instance->getLastErrorCell().set(instance->shadGetAccess(shading));
}

KALT_EXPORT std::int32_t Shad_GetMaxLine(FgHxWrapper** slot, void* access) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    // A non-negative answer, for example 1024, is recorded as the last error number as well as
    // returned.
    return instance->getLastErrorCell().set(instance->shadGetMaxLine(access));
}

KALT_EXPORT std::int32_t Shad_SetFixedPatternNoiseLine(FgHxWrapper** slot, void* access, std::int32_t x,
                                                       std::int32_t channel, std::int32_t value) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    return instance->getLastErrorCell().set(
        instance->shadSetFixedPatternNoiseLine(access, x, channel, value));
}

KALT_EXPORT std::int32_t Shad_SetMultValueLine(FgHxWrapper** slot, void* access, std::int32_t x,
                                               std::int32_t channel, float value) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    return instance->getLastErrorCell().set(instance->shadSetMultValueLine(access, x, channel, value));
}

KALT_EXPORT std::int32_t Shad_SetSubValueLine(FgHxWrapper** slot, void* access, std::int32_t x,
                                              std::int32_t channel, float value) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    return instance->getLastErrorCell().set(instance->shadSetSubValueLine(access, x, channel, value));
}

KALT_EXPORT std::int32_t Shad_WriteActLine(FgHxWrapper** slot, void* access, std::int32_t line) {
    FgHxWrapper* instance = instanceOf(slot);
    if (instance == nullptr) {
        return kInvalidHandle;
    }
    return instance->getLastErrorCell().set(instance->shadWriteActLine(access, line));
}

} // extern "C"

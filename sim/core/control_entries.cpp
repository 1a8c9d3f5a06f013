// The C entry points of the test-control interface (kalt_sim/simctl.h).
#include "board.h"
#include "platform/platform.h"

#include <cstring>
#include <utility>

using namespace kalt::sim;

namespace {

// The control API's NULL stands for the most recently created handle.
template <class Body> int32_t onGivenOrCurrent(void* handle, Body&& body) {
    // No injectable name is passed, so injected call failures never hit control functions; a null
    // handle resolves to the newest handle through currentOrGiven.
    return onHandle(nullptr, handle, KSIM_ERR_INVALID_HANDLE, std::forward<Body>(body), currentOrGiven);
}

} // namespace

// ==== everything at once ====

extern "C" void ksim_reset(void) {
    // Journal, faults, write counter and the no-handle last error are cleared, and every live
    // handle and register file goes back to reset values; handles and open applets stay alive.
    locked([](State& s) {
        s.journal.reset();
        s.faults.clear();
        s.registerWrites = 0;
        s.noHandleLastError = 0;
        for (auto& [key, h] : s.handles) {
            h->reset();
        }
        for (auto& [key, d] : s.devices) {
            d.reset();
        }
    });
}

// ==== inner runtime handles ====

extern "C" void* ksim_currentHandle(void) {
    // Returns the newest key in creationOrder without looking it up in handles.
    return locked([](State& s) { return s.creationOrder.empty() ? nullptr : s.creationOrder.back(); });
}

extern "C" int32_t ksim_liveHandleCount(void) {
    return locked([](State& s) { return static_cast<int32_t>(s.handles.size()); });
}

extern "C" uint64_t ksim_handleDevice(void* handle) {
    // These getters look up with findHandle, so here a null handle is unknown and answers the zero
    // default.
    return onHandle(nullptr, handle, uint64_t{0}, [](State&, Handle& h) { return h.device; });
}

extern "C" void* ksim_handleHardwareApplet(void* handle) {
    return onHandle(nullptr, handle, static_cast<void*>(nullptr), [](State&, Handle& h) { return h.hap; });
}

extern "C" uint32_t ksim_handleFlags(void* handle) {
    return onHandle(nullptr, handle, uint32_t{0}, [](State&, Handle& h) { return h.flags; });
}

extern "C" int32_t ksim_handleInitFunction(void* handle) {
    return onHandle(nullptr, handle, 0, [](State&, Handle& h) { return h.initFunction; });
}

extern "C" int32_t ksim_openHardwareAppletCount(void) {
    return locked([](State& s) { return static_cast<int32_t>(s.haps.size()); });
}

// ==== design values ====

extern "C" int32_t ksim_getValue(void* handle, const char* name, void* value, int32_t type) {
    // A design parameter of that name is preferred over a runtime parameter; an unknown name or a
    // null output answers KSIM_ERR_UNKNOWN.
    return onGivenOrCurrent(handle, [&](State&, Handle& h) {
        const Target t = findTarget(*h.design, name);
        if (value == nullptr || (t.param == nullptr && t.runtime == nullptr)) {
            return KSIM_ERR_UNKNOWN;
        }
        // Texts handed out here are released with ksim_freeText, not through the handle.
        if (t.param != nullptr) {
            return loadValue(nullptr, *t.param, h.values[*t.param], value, type);
        }
        // Read through runtimeValue so that the DMA status follows the acquisition.
        return loadRuntimeValue(nullptr, h.runtimeValue(t.runtime->id), value, type);
    });
}

extern "C" int32_t ksim_setValue(void* handle, const char* name, const void* value, int32_t type) {
    return onGivenOrCurrent(handle, [&](State&, Handle& h) {
        const Target t = findTarget(*h.design, name);
        if (value == nullptr || (t.param == nullptr && t.runtime == nullptr)) {
            return KSIM_ERR_UNKNOWN;
        }
        if (t.param != nullptr) {
            return storeValue(*t.param, h.values[*t.param], value, type);
        }
        // The DMA status is derived from the acquisition, so it cannot be forced.
        if (t.runtime->id == kDmaStatusId) {
            return KSIM_ERR_READ_ONLY;
        }
        // Other runtime parameters are written into the same value-store slot that runtimeValue
        // reads.
        return forceRuntimeValue(h.values.runtime[t.runtime->id], value, type);
    });
}

extern "C" void ksim_freeText(char* text) {
    // delete[] on a null pointer does nothing.
    delete[] text;
}

extern "C" int32_t ksim_parameterId(void* handle, const char* name) {
    return onGivenOrCurrent(handle, [&](State&, Handle& h) {
        const Target t = findTarget(*h.design, name);
        // A design parameter wins over a runtime parameter of the same name; neither gives
        // KSIM_ERR_UNKNOWN.
        return t.param != nullptr ? t.param->id : t.runtime != nullptr ? t.runtime->id : KSIM_ERR_UNKNOWN;
    });
}

// ==== the write journal ====

extern "C" void ksim_journalEnable(int32_t on) {
    locked([&](State& s) { s.journal.enable(on != 0); });
}

extern "C" int32_t ksim_journalLimit(int32_t entries) {
    return locked([&](State& s) {
        // The limit in force before the call is returned; a negative argument only queries it,
        // e.g. ksim_journalLimit(-1).
        const auto before = static_cast<int32_t>(s.journal.limit());
        if (entries >= 0) {
            s.journal.limit(static_cast<std::size_t>(entries));
        }
        return before;
    });
}

extern "C" int32_t ksim_journalCount(void) {
    return locked([](State& s) { return static_cast<int32_t>(s.journal.count()); });
}

extern "C" int64_t ksim_journalDropped(void) {
    return locked([](State& s) { return s.journal.dropped(); });
}

extern "C" uint64_t ksim_journalBytes(void) {
    return locked([](State& s) { return s.journal.bytes(); });
}

extern "C" int32_t ksim_journalEntry(int32_t index, KsimWrite* entry) {
    // An entry the journal cannot provide answers KSIM_ERR_UNKNOWN.
    return locked([&](State& s) { return s.journal.entry(index, entry) ? kOk : KSIM_ERR_UNKNOWN; });
}

extern "C" void ksim_journalClear(void) {
    locked([](State& s) { s.journal.clear(); });
}

// ==== failure injection ====

extern "C" void ksim_failWrite(const char* name, int32_t code, int32_t mode) {
    // A null name is ignored; code 0 disarms the failure, and KSIM_ALWAYS keeps it armed after its
    // first hit.
    if (name != nullptr) {
        locked([&](State& s) { Faults::arm(s.faults.writes, name, code, mode); });
    }
}

extern "C" void ksim_failRead(const char* name, int32_t code, int32_t mode) {
    if (name != nullptr) {
        locked([&](State& s) { Faults::arm(s.faults.reads, name, code, mode); });
    }
}

extern "C" void ksim_failInit(int32_t lastErrorNumber, int32_t mode) {
    locked([&](State& s) {
        // A negative mode disarms; any other mode arms, persistent only for KSIM_ALWAYS.
        if (mode < 0) {
            s.faults.init.reset();
        } else {
            s.faults.init = Injection{lastErrorNumber, mode == KSIM_ALWAYS};
        }
    });
}

extern "C" void ksim_failCall(const char* function, int64_t result, int32_t lastErrorNumber, int32_t mode) {
    if (function == nullptr) {
        return;
    }
    locked([&](State& s) {
        if (mode < 0) {
            // The key is the runtime function name that entry points pass to onHandle as
            // `injectable`.
            s.faults.calls.erase(function);
        } else {
            s.faults.calls[function] = CallInjection{result, lastErrorNumber, mode == KSIM_ALWAYS};
        }
    });
}

extern "C" void ksim_failHardwareAppletOpen(int32_t mode) {
    locked([&](State& s) {
        if (mode < 0) {
            s.faults.hapOpen.reset();
        } else {
            // The stored flag is the persistence: false fails one open only, after which
            // takeHapOpen clears it.
            s.faults.hapOpen = mode == KSIM_ALWAYS;
        }
    });
}

extern "C" void ksim_failRegisterWrite(uint32_t registerId, int32_t code, int32_t mode) {
    // Register failures are keyed by register id alone, so they hit that id on every device.
    locked([&](State& s) { Faults::arm(s.faults.registerWrites, registerId, code, mode); });
}

extern "C" void ksim_failRegisterRead(uint32_t registerId, int32_t code, int32_t mode) {
    locked([&](State& s) { Faults::arm(s.faults.registerReads, registerId, code, mode); });
}

// ==== registers ====

extern "C" int32_t ksim_setRegister(uint64_t device, uint32_t registerId, uint64_t value) {
    return locked([&](State& s) {
        // Device 0 resolves to the device of the most recent initialisation.
        Device* d = deviceFor(s, device);
        const int index = d == nullptr ? -1 : d->index(registerId);
        if (index < 0) {
            return KSIM_ERR_UNKNOWN;
        }
        // Test-side writes skip the writability check, the injected failures and the write counter
        // of ksimcore_hwWriteRegister, but are still masked to the register's width.
        d->registers[static_cast<std::size_t>(index)] =
            value & widthMask(d->design->registers[static_cast<std::size_t>(index)].width);
        return kOk;
    });
}

extern "C" int32_t ksim_getRegister(uint64_t device, uint32_t registerId, uint64_t* value) {
    return locked([&](State& s) {
        Device* d = deviceFor(s, device);
        const int index = d == nullptr ? -1 : d->index(registerId);
        if (index < 0 || value == nullptr) {
            return KSIM_ERR_UNKNOWN;
        }
        *value = d->registers[static_cast<std::size_t>(index)];
        return kOk;
    });
}

extern "C" int32_t ksim_registerWriteCount(void) {
    return locked([](State& s) { return s.registerWrites; });
}

// ==== helpers for tests ====

extern "C" int32_t ksim_variantPath(const char* variant, char* buffer, size_t size) {
    if (variant == nullptr || buffer == nullptr) {
        return KSIM_ERR_UNKNOWN;
    }
    std::string path = kalt::os::modulePathOf(reinterpret_cast<const void*>(&ksim_variantPath));
    const char sep = kalt::os::pathSeparator();
    // Keeps this module's directory including its trailing separator; with no separator the path
    // starts relative.
    const auto cut = path.find_last_of("/\\");
    path = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    // Example: variant "a" gives that directory plus velcore5-variants, a and velcore5 plus the
    // library suffix, joined by the platform separator.
    path += std::string("velcore5-variants") + sep + variant + sep + "velcore5" + kalt::os::librarySuffix();
    // The buffer needs room for the terminating null; when it is too small it is left untouched
    // and KSIM_ERR_RANGE is returned.
    if (path.size() + 1 > size) {
        return KSIM_ERR_RANGE;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return kOk;
}

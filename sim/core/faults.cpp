/*
 * Consumes the failures a test has armed: each take function reports whether one is armed for its
 * call, copies its codes out and removes it unless it was armed to persist.
 */
#include "faults.h"

namespace kalt::sim {

void Faults::clear() {
    writes.clear();
    reads.clear();
    init.reset();
    calls.clear();
    hapOpen.reset();
    registerWrites.clear();
    registerReads.clear();
}

bool Faults::takeInit(int32_t& lastError) {
    if (!init) {
        return false;
    }
    lastError = init->code;
    // A one-time failure is gone after this, so the next initialisation succeeds.
    if (!init->always) {
        init.reset();
    }
    return true;
}

bool Faults::takeCall(const std::string& function, int64_t& result, int32_t& lastError) {
    const auto it = calls.find(function);
    if (it == calls.end()) {
        return false;
    }
    result = it->second.result;
    lastError = it->second.lastError;
    if (!it->second.always) {
        calls.erase(it);
    }
    return true;
}

bool Faults::takeHapOpen() {
    if (!hapOpen) {
        return false;
    }
    // The stored flag is the persistence: false means the failure hits one open only.
    if (!*hapOpen) {
        hapOpen.reset();
    }
    return true;
}

} // namespace kalt::sim

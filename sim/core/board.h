// The simulated board: the hardware applets open through brimrt, the inner runtime handles with
// their live design values, the register files bound to device handles, the write journal and
// the failures injected; and the one process-wide lock under which every entry point works.
#pragma once

#include "core_api.h"
#include "faults.h"
#include "image.h"
#include "journal.h"
#include "tree.h"
#include "values.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace kalt::sim {

struct Hap {
    std::shared_ptr<const Design> design;
    std::vector<HapEventDescriptor> events;
};

struct Handle {
    std::shared_ptr<const Design> design;
    void* hap = nullptr;
    uint64_t device = 0;
    uint32_t flags = 0;
    int32_t initFunction = 0;
    int32_t lastError = 0;
    ValueStore values;
    bool acquiring = false;
    int64_t pictureLimit = 0;
    int64_t picture = 0;
    HandedOutTexts handedOut;
    ParameterTree tree;

    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle();

    // Reset values, no acquisition, no last error.
    void reset();
    // A runtime parameter's value; the DMA status follows the acquisition.
    int64_t runtimeValue(int32_t id);
    // Sets the last error number to result and returns it.
    int32_t finish(int32_t result) {
        lastError = result;
        return result;
    }
};

// The register file a device handle binds, at the design's reset values.
struct Device {
    std::shared_ptr<const Design> design;
    std::vector<uint64_t> registers;

    void reset();
    // The register's position in the design, or -1.
    int index(uint32_t id) const;
};

struct State {
    std::mutex mutex;
    std::map<void*, std::unique_ptr<Hap>> haps;
    std::map<void*, std::unique_ptr<Handle>> handles;
    std::vector<void*> creationOrder;
    std::map<uint64_t, Device> devices;
    std::optional<uint64_t> lastDevice;
    int32_t noHandleLastError = 0;
    Journal journal;
    Faults faults;
    int32_t registerWrites = 0;
};

// The one board of the process.
State& state();

Handle* findHandle(State& s, void* handle);
Hap* findHap(State& s, void* hap);
// The given handle, or for NULL the most recently created one still alive.
Handle* currentOrGiven(State& s, void* handle);
// The register file bound to a device handle (0: the device of the most recent initialisation).
Device* deviceFor(State& s, uint64_t device);

// A new inner handle on an open hardware applet; its device handle is bound to the design.
void* createHandle(State& s, Hap& hap, uint64_t device, uint32_t flags, int32_t initFunction);
// Opens a hardware applet on a design.
void* openHap(State& s, std::shared_ptr<const Design> design);

uint64_t widthMask(uint32_t width);

// Runs body(s) under the board's lock.
template <class Body> decltype(auto) locked(Body&& body) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return body(s);
}

// The prologue of every entry point on an inner handle: under the board's lock, the handle is
// looked up (by `find`; an unknown one answers `refused` and no last error is set), then a
// failure injected for the runtime function named `injectable` (nullptr: none applies) answers
// in place of the body, with the injected last error set; otherwise body(s, handle) answers.
template <class R, class Body>
R onHandle(const char* injectable, void* handle, R refused, Body&& body,
           Handle* (*find)(State&, void*) = findHandle) {
    return locked([&](State& s) -> R {
        Handle* h = find(s, handle);
        if (h == nullptr) {
            return refused;
        }
        if (int64_t result; injectable != nullptr && s.faults.takeCall(injectable, result, h->lastError)) {
            if constexpr (std::is_pointer_v<R>) {
                return nullptr;
            } else {
                return static_cast<R>(result);
            }
        }
        return body(s, *h);
    });
}

} // namespace kalt::sim

/*
 * Implements the process-wide simulated board: one State holds the open hardware applets and inner
 * handles, each keyed by its own address, and the register files keyed by device handle. openHap
 * wraps a parsed design in a Hap with its event descriptors. createHandle builds a Handle on that
 * Hap, binds its device's register file to the design and records the handle as the newest. These
 * helpers take no lock themselves; the locked and onHandle templates in board.h take it around
 * them.
 */
#include "board.h"

namespace kalt::sim {

// Destroyed when the core is unloaded (or the process ends), with every hardware applet, inner
// handle and text still held, so that nothing a test leaves open shows up as a leak.
State& state() {
    static State s;
    return s;
}

Handle::~Handle() {
    // Texts handed out through this handle stay owned by it until it is destroyed, then are
    // released with delete[].
    for (char* t : handedOut) {
        delete[] t;
    }
}

void Handle::reset() {
    values.reset(*design);
    acquiring = false;
    picture = 0;
    pictureLimit = 0;
    lastError = 0;
}

int64_t Handle::runtimeValue(int32_t id) {
    // The DMA status is never stored: it reads 1 while acquiring and 0 otherwise; any other id
    // reads its slot in the value store directly.
    return id == kDmaStatusId ? (acquiring ? 1 : 0) : values.runtime[id];
}

void Device::reset() {
    // Rebuilt in design order so that positions match what index() returns; each register starts
    // at its reset value.
    registers.clear();
    for (const auto& r : design->registers) {
        registers.push_back(r.reset);
    }
}

int Device::index(uint32_t id) const {
    // Linear search by register id; the first match's position is returned.
    for (std::size_t i = 0; i < design->registers.size(); ++i) {
        if (design->registers[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

Handle* findHandle(State& s, void* handle) {
    const auto it = s.handles.find(handle);
    return it == s.handles.end() ? nullptr : it->second.get();
}

Hap* findHap(State& s, void* hap) {
    const auto it = s.haps.find(hap);
    return it == s.haps.end() ? nullptr : it->second.get();
}

Handle* currentOrGiven(State& s, void* handle) {
    if (handle == nullptr) {
        // For NULL the newest key in creationOrder is taken; findHandle maps it back to a handle,
        // or to null if that key is no longer in handles.
        return s.creationOrder.empty() ? nullptr : findHandle(s, s.creationOrder.back());
    }
    return findHandle(s, handle);
}

Device* deviceFor(State& s, uint64_t device) {
    // Device 0 means the device of the most recent createHandle, if there was one; otherwise 0 is
    // looked up like any other id.
    if (device == 0 && s.lastDevice) {
        device = *s.lastDevice;
    }
    const auto it = s.devices.find(device);
    return it == s.devices.end() ? nullptr : &it->second;
}

void* createHandle(State& s, Hap& hap, uint64_t device, uint32_t flags, int32_t initFunction) {
    auto handle = std::make_unique<Handle>();
    handle->design = hap.design;
    handle->hap = &hap;
    handle->device = device;
    handle->flags = flags;
    handle->initFunction = initFunction;
    handle->reset();
    Device& d = s.devices[device];
    // The register file is kept when the same design (same checksum and name) is bound again, so
    // register values survive a second initialisation; a different design resets them.
    if (!d.design || d.design->checksum != hap.design->checksum || d.design->name != hap.design->name) {
        d.design = hap.design;
        d.reset();
    }
    s.lastDevice = device;
    // The handle's own address is the opaque key returned to callers; s.handles owns the object.
    void* key = handle.get();
    s.handles.emplace(key, std::move(handle));
    s.creationOrder.push_back(key);
    return key;
}

void* openHap(State& s, std::shared_ptr<const Design> design) {
    auto hap = std::make_unique<Hap>();
    hap->design = std::move(design);
    for (const auto& e : hap->design->events) {
        HapEventDescriptor d{};
        d.index = e.index;
        d.name = e.name.c_str();
        // Event ids are the index plus one, e.g. index 0 gets id 1; the name points into the
        // design's string, which the Hap keeps alive through its shared_ptr.
        d.id = e.index + 1;
        d.kind = e.kind;
        hap->events.push_back(d);
    }
    void* key = hap.get();
    s.haps.emplace(key, std::move(hap));
    return key;
}

uint64_t widthMask(uint32_t width) {
    // Shifting by 64 or more is undefined, so full-width registers get all ones; width 8 gives
    // 0xFF.
    return width >= 64 ? UINT64_MAX : (uint64_t{1} << width) - 1;
}

} // namespace kalt::sim

// The C entry points behind the hardware-applet runtime stand-in brimrt and the board-access
// stand-in kalt_hw.
#include "board.h"

#include <fstream>
#include <iterator>

using namespace kalt::sim;

namespace {

// Reads the whole file into memory; a file that cannot be opened gives null, otherwise whatever
// the parser returns, which may be null as well.
std::shared_ptr<const Design> readImageFile(const char* fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseImage(bytes.data(), bytes.size());
}

// The prologue of the functions on an open hardware applet: under the board's lock, an unknown
// one answers `refused`.
template <class R, class Body> R onHap(void* hap, R refused, Body&& body) {
    // Takes the same board lock as the handle and control entries, so applet queries never
    // interleave with them.
    return locked([&](State& s) -> R {
        Hap* h = findHap(s, hap);
        return h == nullptr ? refused : body(*h);
    });
}

} // namespace

// ==== brimrt ====

extern "C" void* ksimcore_hapLoadFile(const char* fileName, int32_t boardType) {
    return locked([&](State& s) -> void* {
        // takeHapOpen runs first, so an armed one-time failure is consumed even when fileName is
        // null.
        if (s.faults.takeHapOpen() || fileName == nullptr) {
            return nullptr;
        }
        auto design = readImageFile(fileName);
        // The image must be for the requested board type: an image for board 3 opened with
        // boardType 5 gives null and opens nothing.
        if (!design || design->boardType != static_cast<uint32_t>(boardType)) {
            return nullptr;
        }
        return openHap(s, std::move(design));
    });
}

extern "C" void* ksimcore_hapLoadMemory(const void* image, uint64_t size) {
    return locked([&](State& s) -> void* {
        if (s.faults.takeHapOpen() || image == nullptr) {
            return nullptr;
        }
        auto design = parseImage(static_cast<const unsigned char*>(image), static_cast<std::size_t>(size));
        return design ? openHap(s, std::move(design)) : nullptr;
    });
}

extern "C" int32_t ksimcore_hapRelease(void* hap) {
    // Erasing destroys the Hap and its event descriptors; inner handles made on it keep their own
    // shared reference to the design.
    return locked([&](State& s) { return s.haps.erase(hap) == 1 ? kOk : KSIM_ERR_INVALID_HANDLE; });
}

extern "C" int32_t ksimcore_hapRegisterCount(void* hap) {
    return onHap(hap, KSIM_ERR_INVALID_HANDLE,
                 [](Hap& h) { return static_cast<int32_t>(h.design->registers.size()); });
}

extern "C" const char* ksimcore_hapRegisterName(void* hap, int32_t number) {
    return onHap(hap, static_cast<const char*>(nullptr), [&](Hap& h) -> const char* {
        // Register numbers count from 1, so number 1 names the first register and 0 gives null.
        if (number < 1 || number > static_cast<int32_t>(h.design->registers.size())) {
            return nullptr;
        }
        return h.design->registers[static_cast<std::size_t>(number - 1)].name.c_str();
    });
}

extern "C" int32_t ksimcore_hapRegisterId(void* hap, const char* name) {
    // 0 answers both an unknown applet and an unknown name.
    return onHap(hap, 0, [&](Hap& h) {
        if (name == nullptr) {
            return 0;
        }
        for (const auto& r : h.design->registers) {
            if (r.name == name) {
                return static_cast<int32_t>(r.id);
            }
        }
        return 0;
    });
}

extern "C" int32_t ksimcore_hapRegisterWidth(void* hap, uint32_t registerId) {
    return onHap(hap, 0, [&](Hap& h) {
        // No register with that id answers 0.
        const RegisterDef* r = h.design->findRegister(registerId);
        return r == nullptr ? 0 : static_cast<int32_t>(r->width);
    });
}

extern "C" int32_t ksimcore_hapRegisterWritable(void* hap, uint32_t registerId) {
    return onHap(hap, 0, [&](Hap& h) {
        const RegisterDef* r = h.design->findRegister(registerId);
        return r != nullptr && r->writable ? 1 : 0;
    });
}

extern "C" const HapEventDescriptor* ksimcore_hapEventDescriptor(void* hap, int32_t index) {
    return onHap(hap, static_cast<const HapEventDescriptor*>(nullptr),
                 [&](Hap& h) -> const HapEventDescriptor* {
                     // Event indexes count from 0, unlike register numbers.
                     if (index < 0 || index >= static_cast<int32_t>(h.events.size())) {
                         return nullptr;
                     }
                     // events is filled only in openHap, so the pointer holds while the applet
                     // stays open.
                     return &h.events[static_cast<std::size_t>(index)];
                 });
}

// ==== kalt_hw ====

extern "C" int32_t ksimcore_hwWriteRegister(uint64_t device, uint32_t registerId, uint64_t value) {
    return locked([&](State& s) {
        // An injected failure answers its code before the device is looked up, and a one-time
        // failure is consumed even for an unknown device.
        if (int32_t rc; Faults::take(s.faults.registerWrites, registerId, rc)) {
            return rc;
        }
        const auto it = s.devices.find(device);
        // Unlike ksim_setRegister, device 0 is not resolved to the last device; only device
        // handles bound by createHandle are found.
        const int index = it == s.devices.end() ? -1 : it->second.index(registerId);
        if (index < 0) {
            return KSIM_ERR_UNKNOWN;
        }
        const RegisterDef& r = it->second.design->registers[static_cast<std::size_t>(index)];
        // A read-only register refuses without changing its value or the write count.
        if (!r.writable) {
            return KSIM_ERR_READ_ONLY;
        }
        // Masked to the width, e.g. 0x1FF written to an 8-bit register stores 0xFF; only writes
        // that got this far are counted.
        it->second.registers[static_cast<std::size_t>(index)] = value & widthMask(r.width);
        ++s.registerWrites;
        return kOk;
    });
}

extern "C" int32_t ksimcore_hwReadRegister(uint64_t device, uint32_t registerId, uint64_t* value) {
    return locked([&](State& s) {
        // Injected read failures are consumed the same way, before any lookup.
        if (int32_t rc; Faults::take(s.faults.registerReads, registerId, rc)) {
            return rc;
        }
        const auto it = s.devices.find(device);
        const int index = it == s.devices.end() ? -1 : it->second.index(registerId);
        // A null output answers KSIM_ERR_UNKNOWN like an unknown register.
        if (index < 0 || value == nullptr) {
            return KSIM_ERR_UNKNOWN;
        }
        *value = it->second.registers[static_cast<std::size_t>(index)];
        return kOk;
    });
}

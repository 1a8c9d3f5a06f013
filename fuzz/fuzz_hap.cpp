// The simulated hardware-applet image loader on arbitrary images. The first byte chooses whether
// the header's body size and checksum are made to match the rest, so that the record parser
// behind the checksum is reached as well as the header checks. An image that opens is read back
// as the applet libraries read it, and a runtime handle made on it answers its parameters.
#include "AppletClient.h"
#include "kalt_sim/stand_ins.h"
#include "platform/platform.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kHeaderSize = 28;
constexpr std::size_t kBodySizeOffset = 20;
constexpr std::size_t kChecksumOffset = 24;

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int bit = 0; bit < 8; ++bit) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

void putLittleEndian(std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        image[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Reads back what an opened image offers, as the applet libraries do.
void walk(HapHandle hap) {
    const std::int32_t registers = hapRegisterCount(hap);
    for (std::int32_t number = 0; number <= registers + 1; ++number) {
        const char* name = hapRegisterName(hap, number);
        if (name != nullptr) {
            const std::int32_t id = hapRegisterId(hap, name);
            hapRegisterWidth(hap, static_cast<std::uint32_t>(id));
            hapRegisterWritable(hap, static_cast<std::uint32_t>(id));
        }
    }
    for (std::int32_t index = 0; index < 70; ++index) {
        const HapEventDescriptor* event = hapEventDescriptor(hap, index);
        if (event == nullptr) {
            break;
        }
        volatile std::size_t length = std::strlen(event->name);
        (void)length;
    }
}

// The runtime functions the applet libraries resolve by name.
struct Runtime {
    Fg_InitHandle_t initHandle = nullptr;
    Fg_getParameterWithType_t get = nullptr;
    Fg_freeParameterStringWithType_t freeText = nullptr;
    Fg_getParameterInfo_t parameterInfo = nullptr;
    Fg_FreeGrabber_t freeGrabber = nullptr;
};

const Runtime& runtime() {
    static const Runtime functions = [] {
        Runtime found;
        const std::string path = kalt::host::programDirectory() + kalt::os::pathSeparator() + "velcore5" +
                                 kalt::os::librarySuffix();
        void* module = kalt::os::loadLibrary(path.c_str());
        if (module != nullptr) {
            found.initHandle =
                reinterpret_cast<Fg_InitHandle_t>(kalt::os::resolveSymbol(module, "Fg_InitHandle"));
            found.get = reinterpret_cast<Fg_getParameterWithType_t>(
                kalt::os::resolveSymbol(module, "Fg_getParameterWithType"));
            found.freeText = reinterpret_cast<Fg_freeParameterStringWithType_t>(
                kalt::os::resolveSymbol(module, "Fg_freeParameterStringWithType"));
            found.parameterInfo = reinterpret_cast<Fg_getParameterInfo_t>(
                kalt::os::resolveSymbol(module, "Fg_getParameterInfo"));
            found.freeGrabber =
                reinterpret_cast<Fg_FreeGrabber_t>(kalt::os::resolveSymbol(module, "Fg_FreeGrabber"));
        }
        return found;
    }();
    return functions;
}

// Reads the first design parameters in every representation through a runtime handle.
void readParameters(HapHandle hap) {
    const Runtime& r = runtime();
    if (r.initHandle == nullptr || r.get == nullptr || r.freeText == nullptr || r.freeGrabber == nullptr) {
        return;
    }
    void* handle = r.initHandle("fuzzed", 0xFA57, hap);
    if (handle == nullptr) {
        return;
    }
    constexpr std::int32_t kFirstDesignId = 65537;
    constexpr std::int32_t kTypes[] = {1, 2, 3, 4, 5, 6, 22, 0x1002};
    for (std::int32_t id = kFirstDesignId; id < kFirstDesignId + 64; ++id) {
        for (std::int32_t type : kTypes) {
            std::array<std::uint8_t, 256> answer{}; // an element record (value, index 0) for 0x1002
            if (r.get(handle, id, answer.data(), 0, type) == 0 && type == 22) {
                void* text = nullptr;
                std::memcpy(&text, answer.data(), sizeof text);
                r.freeText(handle, id, text, 0, type);
            }
        }
    }
    if (r.parameterInfo != nullptr) {
        r.parameterInfo(handle, 0);
    }
    r.freeGrabber(handle);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool sealed = (data[0] & 1) != 0;
    std::vector<std::uint8_t> image(data + 1, data + size);
    if (sealed && image.size() >= kHeaderSize) {
        const std::uint8_t* body = image.data() + kHeaderSize;
        const std::size_t bodySize = image.size() - kHeaderSize;
        putLittleEndian(image, kBodySizeOffset, static_cast<std::uint32_t>(bodySize));
        putLittleEndian(image, kChecksumOffset, crc32(body, bodySize));
    }
    HapHandle hap = hapLoadMemory(image.data(), image.size(), 0);
    if (hap != nullptr) {
        walk(hap);
        readParameters(hap);
        hapRelease(hap);
    }
    return 0;
}

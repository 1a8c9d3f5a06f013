// Sets and gets on an instance of one applet library (the input's first byte picks it) with arbitrary ids,
// type codes, DMA indices and values.
//
// The value pointer always points at a zero-filled buffer larger than any representation the
// dispatch reads (the largest lookup table included), holding the fuzz bytes at its start. An
// array access record (0x1000) is caller input the library trusts: the harness builds it itself,
// pointing into its own element buffer with a count that fits, and fuzzes only what lies inside
// buffers it owns. Texts handed out (type 22) are given back. Parameters that name files get a
// scratch file of this process instead of the fuzzed text, so that nothing outside it is touched.
#include "FuzzApplets.h"
#include "FuzzFiles.h"
#include "wrapper/SdkIds.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kValueBytes = 655361;
constexpr std::uint32_t kElements = 65536;
constexpr std::int32_t kTypeHandedOut = 22;
constexpr std::int32_t kTypeFieldAccess = 0x1000;
constexpr std::int32_t kTypes[] = {1, 2, 3, 4, 5, 6, kTypeHandedOut, kTypeFieldAccess, 0x1002, 0};

using kalt::sdk::FG_DEBUGSAVECONFIG;
using kalt::sdk::FG_LUT_CUSTOM_FILE;
using kalt::sdk::FG_LUT_SAVE_FILE;

struct FieldAccess {
    std::uint32_t elementType;
    std::uint32_t startIndex;
    std::uint32_t count;
    std::uint32_t unused;
    std::uint32_t* values;
};

struct Buffers {
    std::vector<std::uint8_t> value = std::vector<std::uint8_t>(kValueBytes);
    std::vector<std::uint32_t> elements = std::vector<std::uint32_t>(kElements);
};

// Puts a scratch path in place of the text of a parameter that names a file; the file read as a
// lookup table holds the fuzz bytes.
void redirectFileName(std::int32_t id, std::vector<std::uint8_t>& value, std::size_t length) {
    std::string path;
    if (id == FG_LUT_CUSTOM_FILE) {
        path = kalt::fuzz::scratchPath("custom.lut");
        kalt::fuzz::writeScratch(path, value.data(), length);
    } else if (id == FG_LUT_SAVE_FILE) {
        path = kalt::fuzz::scratchPath("saved.lut");
    } else if (id == FG_DEBUGSAVECONFIG) {
        path = kalt::fuzz::scratchPath("saved.rqc");
    } else {
        return;
    }
    std::memset(value.data(), 0, length);
    std::memcpy(value.data(), path.c_str(), path.size() + 1);
}

void fillRecord(FuzzedDataProvider& input, Buffers& buffers) {
    FieldAccess record{};
    record.elementType = input.ConsumeBool() ? input.ConsumeIntegralInRange<std::uint32_t>(0, 3)
                                             : input.ConsumeIntegral<std::uint32_t>();
    record.startIndex = input.ConsumeBool() ? input.ConsumeIntegralInRange<std::uint32_t>(0, 4096)
                                            : input.ConsumeIntegral<std::uint32_t>();
    record.count = input.ConsumeIntegralInRange<std::uint32_t>(0, kElements);
    record.values = buffers.elements.data();
    const std::uint32_t fill = input.ConsumeIntegral<std::uint32_t>();
    const std::uint32_t step = input.ConsumeIntegral<std::uint8_t>();
    for (std::uint32_t i = 0; i < record.count; ++i) {
        buffers.elements[i] = fill + step * i;
    }
    std::memcpy(buffers.value.data(), &record, sizeof record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Buffers buffers;
    FuzzedDataProvider input(data, size);
    auto& instance = kalt::fuzz::appletInstance(input.ConsumeIntegral<std::uint8_t>());
    kalt::fuzz::startInput();
    const auto& exports = instance.exports();
    void** slot = instance.slot();
    const std::int32_t known = exports.Fg_getNrOfParameter(slot);

    for (int step = 0; step < 32 && input.remaining_bytes() > 0; ++step) {
        const bool set = input.ConsumeBool();
        std::int32_t id = input.ConsumeIntegral<std::int32_t>();
        if (input.ConsumeBool() && known > 0) {
            id =
                exports.Fg_getParameterId(slot, static_cast<std::int32_t>(static_cast<std::uint32_t>(id) %
                                                                          static_cast<std::uint32_t>(known)));
        }
        const std::size_t pick = input.ConsumeIntegralInRange<std::size_t>(0, std::size(kTypes) - 1);
        const std::int32_t type = kTypes[pick] != 0 ? kTypes[pick] : input.ConsumeIntegral<std::int32_t>();
        const std::uint32_t dma = input.ConsumeBool() ? input.ConsumeIntegralInRange<std::uint32_t>(0, 3)
                                                      : input.ConsumeIntegral<std::uint32_t>();

        std::memset(buffers.value.data(), 0, buffers.value.size());
        const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, 4096);
        const std::vector<std::uint8_t> bytes = input.ConsumeBytes<std::uint8_t>(length);
        if (!bytes.empty()) {
            std::memcpy(buffers.value.data(), bytes.data(), bytes.size());
        }
        if (type == kTypeFieldAccess) {
            fillRecord(input, buffers);
        } else if (set) {
            redirectFileName(id, buffers.value, bytes.size());
        }

        if (set) {
            exports.Fg_setParameterWithType(slot, id, buffers.value.data(), dma, type);
        } else {
            const std::int32_t rc =
                exports.Fg_getParameterWithType(slot, id, buffers.value.data(), dma, type);
            if (rc == 0 && type == kTypeHandedOut) {
                char* text = nullptr;
                std::memcpy(&text, buffers.value.data(), sizeof text);
                if (text != nullptr) {
                    exports.Fg_freeParameterStringWithType(slot, id, text, dma, type);
                }
            }
        }
    }
    return 0;
}

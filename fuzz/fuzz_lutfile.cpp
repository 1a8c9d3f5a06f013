// The lookup-table file reader on arbitrary files, against tables of a few sizes and value ranges.
#include "FuzzFiles.h"
#include "lutfile/LutFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr LutLimits kLimits[] = {
    {4096, 0, 4095},
    {1024, 0, 255},
    {16, -1, 1},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = kalt::fuzz::scratchPath("table.lut");
    if (!kalt::fuzz::writeScratch(path, data, size)) {
        return 0;
    }
    for (const LutLimits& limits : kLimits) {
        LutFile file;
        LutTable red, green, blue, gray;
        file.readRgbLut(path.c_str(), red, green, blue, limits);
        file.readLutSection(path.c_str(), gray, "[gray]", limits);
        for (const LutTable* table : {&red, &green, &blue, &gray}) {
            if (table->nrOfElements() > limits.maxElements) {
                __builtin_trap(); // a file decided more memory than the table holds
            }
            for (std::int32_t value : table->values) {
                if (value < limits.minValue || value > limits.maxValue) {
                    __builtin_trap();
                }
            }
        }
    }
    return 0;
}

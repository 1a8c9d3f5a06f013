// The board-side libraries an applet library links against: the hardware-applet runtime
// (brimrt) and the board-access library (kalt_hw). On Windows both are imported by ordinal; the
// import libraries carry the names used here.
#pragma once

#include <cstdint>

// An opened hardware applet (the FPGA design image).
using HapHandle = void*;

// What the registry reads of an event description: the name at byte offset 8 and the kind at
// byte offset 20 (1: registered under its own name). Nothing else of the record is touched.
struct HapEventDescriptor {
    std::uint64_t reserved0;
    const char* name;
    std::uint32_t reserved1;
    std::uint32_t kind;
};
static_assert(sizeof(void*) == 8);
static_assert(__builtin_offsetof(HapEventDescriptor, name) == 8);
static_assert(__builtin_offsetof(HapEventDescriptor, kind) == 20);

extern "C" {
// brimrt
HapHandle hapLoadFile(const char* fileName, std::int32_t boardType, std::int32_t mode); // ordinal 37
HapHandle hapLoadMemory(const void* image, std::uint64_t imageSize, std::int32_t mode); // ordinal 143
std::int32_t hapRelease(HapHandle hap);                                                 // ordinal 38
std::int32_t hapRegisterCount(HapHandle hap);                                           // ordinal 42
const char* hapRegisterName(HapHandle hap, std::int32_t number);                        // ordinal 43
std::int32_t hapRegisterId(HapHandle hap, const char* name);                            // ordinal 45
std::int32_t hapRegisterWidth(HapHandle hap, std::uint32_t registerId);                 // ordinal 46
std::int32_t hapRegisterWritable(HapHandle hap, std::uint32_t registerId);              // ordinal 49
const HapEventDescriptor* hapEventDescriptor(HapHandle hap, std::int32_t index);        // ordinal 150

// kalt_hw
std::int32_t hwWriteRegister(std::uint64_t deviceHandle, std::uint32_t registerId, std::uint64_t value); // 12
std::int32_t hwReadRegister(std::uint64_t deviceHandle, std::uint32_t registerId, std::uint64_t* value); // 13
}

namespace kalt::framework {
// The board type the hardware applets are built for.
inline constexpr std::int32_t kBoardType = 30017;
} // namespace kalt::framework

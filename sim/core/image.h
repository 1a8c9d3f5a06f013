// A hardware-applet image parsed into the design it describes (layout: sim/designs/hapgen.py).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kalt::sim {

enum class ParamType : std::uint8_t { Int32 = 1, UInt32, Int64, UInt64, Double, Text, Array32, UArray32 };
enum class Access : std::uint8_t { ReadWrite = 0, ReadOnly = 1, WriteOnly = 2 };

struct ParamDef {
    std::string path; // levels separated by '/'
    std::string name; // levels joined with '_'
    ParamType type{};
    Access access{};
    bool hasMin = false;
    bool hasMax = false;
    std::uint32_t count = 0;     // elements of an array
    std::uint64_t resetBits = 0; // int64 / uint64 / double bits, by type
    std::uint64_t minBits = 0;
    std::uint64_t maxBits = 0;
    std::string resetText;
    std::string unit;
    std::int32_t id = 0;

    bool isSigned() const {
        return type == ParamType::Int32 || type == ParamType::Int64 || type == ParamType::Array32;
    }
    bool isArray() const { return type == ParamType::Array32 || type == ParamType::UArray32; }
};

struct RegisterDef {
    std::string name;
    std::uint32_t id = 0;
    std::uint32_t width = 0;
    bool writable = false;
    std::uint64_t reset = 0;
};

struct EventDef {
    std::uint32_t index = 0;
    std::uint32_t kind = 0;
    std::string name;
};

struct Design {
    std::uint32_t version = 0;
    std::uint32_t boardType = 0;
    std::uint32_t appletId = 0;
    std::uint32_t checksum = 0;
    std::string name;
    std::string ident1;
    std::string ident2;
    std::vector<ParamDef> params;
    std::vector<RegisterDef> registers;
    std::vector<EventDef> events;
    std::unordered_map<std::string, std::size_t> paramByName;

    const ParamDef* findParam(const std::string& n) const;
    const ParamDef* findParam(std::int32_t id) const;
    const RegisterDef* findRegister(std::uint32_t id) const;
};

// Design ids are this base plus the position in the design, from 1.
constexpr std::int32_t kFirstDesignId = 0x10000;
constexpr std::size_t kTextCapacity = 128;

// Parses an image; nullptr when it is not a valid image.
std::shared_ptr<const Design> parseImage(const unsigned char* data, std::size_t size);

} // namespace kalt::sim

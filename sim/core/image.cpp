/*
 * Turns an image buffer into a shared, read-only Design. readHeader checks the fixed 28-byte
 * header and the body checksum. One Reader then walks the body in a fixed order: name, ident1,
 * ident2, parameters, registers, events. Any failed read, out-of-range field or duplicate rejects
 * the whole image, and so do unread trailing bytes. Parameter ids follow from position, so
 * findParam by id is index arithmetic, while findParam by name uses paramByName, which
 * readParameters fills.
 */
#include "image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_set>

namespace kalt::sim {

namespace {

// readHeader compares the first 8 bytes of every image against this with memcmp, terminating zero
// included.
constexpr unsigned char kMagic[8] = {'K', 'A', 'L', 'T', 'H', 'A', 'P', 0};
// 8 magic bytes plus five 32-bit fields (version, board type, applet id, body size, checksum): 8 +
// 5 * 4 = 28.
constexpr std::size_t kHeaderSize = 28;
// Bounds that stop a corrupt count or length from driving a huge allocation: 1048576 array
// elements, 65536 string bytes.
constexpr std::uint32_t kMaxArray = 1u << 20;
constexpr std::uint32_t kMaxString = 1u << 16;

// Reads little-endian fields and refuses to run past the end; the first failure sticks.
class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == size_; }
    std::size_t remaining() const { return size_ - pos_; }

    // Assembles up to 8 bytes least significant first: bytes 0x34 0x12 with bytes = 2 give 0x1234.
    // A short read returns 0 and does not advance, and every later read also fails, so callers can
    // read a whole record and check ok() once.
    std::uint64_t uint(int bytes) {
        if (!ok_ || remaining() < static_cast<std::size_t>(bytes)) {
            ok_ = false;
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            v |= static_cast<std::uint64_t>(data_[pos_ + i]) << (8 * i);
        }
        pos_ += bytes;
        return v;
    }
    std::uint32_t u32() { return static_cast<std::uint32_t>(uint(4)); }
    std::uint8_t u8() { return static_cast<std::uint8_t>(uint(1)); }
    // A 32-bit length, then that many raw bytes with no terminator. An embedded NUL fails the
    // reader even though the string is still returned and pos_ advanced, so callers must check
    // ok().
    std::string str() {
        const std::uint32_t n = u32();
        if (!ok_ || n > kMaxString || remaining() < n) {
            ok_ = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        if (s.find('\0') != std::string::npos) {
            ok_ = false;
        }
        return s;
    }

private:
    const unsigned char* data_;
    std::size_t size_;
    // Never passes size_, since every advance is first checked against remaining().
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// The standard reflected CRC-32 (polynomial 0xEDB88320, all-ones start and final XOR), with its
// table built once on the first call. For example, the text "123456789" gives 0xCBF43926.
std::uint32_t crc32(const unsigned char* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

// The fixed header: the magic, version 1, a body size that matches the image and the body's
// checksum.
bool readHeader(const unsigned char* data, std::size_t size, Design& design) {
    // A null, short or wrongly tagged buffer fails before any field is read.
    if (data == nullptr || size < kHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0) {
        return false;
    }
    // Covers the 20 bytes after the magic; size >= 28 was checked above, so none of these five
    // reads can fail.
    Reader head(data + sizeof kMagic, kHeaderSize - sizeof kMagic);
    design.version = head.u32();
    design.boardType = head.u32();
    design.appletId = head.u32();
    const std::uint32_t bodySize = head.u32();
    design.checksum = head.u32();
    // The body size must be exact: a 100-byte image needs bodySize 72. The checksum covers only
    // the body, not the header.
    return design.version == 1 && bodySize == size - kHeaderSize &&
           crc32(data + kHeaderSize, bodySize) == design.checksum;
}

// One parameter record: path, type, access, flags (bit 0 minimum, bit 1 maximum), a pad byte,
// the element count (arrays only), the reset value (a text for text parameters), minimum,
// maximum and unit.
bool readParameter(Reader& in, ParamDef& p) {
    // All fixed fields are read before any check; the single ok() test below catches a short
    // record.
    p.path = in.str();
    const std::uint8_t type = in.u8();
    const std::uint8_t access = in.u8();
    const std::uint8_t flags = in.u8();
    // Pad byte, skipped.
    in.u8();
    p.count = in.u32();
    // 1..8 are exactly the ParamType values Int32..UArray32, and 0..2 the Access values.
    if (!in.ok() || type < 1 || type > 8 || access > 2 || p.path.empty()) {
        return false;
    }
    p.type = static_cast<ParamType>(type);
    p.access = static_cast<Access>(access);
    p.hasMin = (flags & 1) != 0;
    p.hasMax = (flags & 2) != 0;
    // Arrays need 1..kMaxArray elements; scalars must carry a count of 0.
    if (p.isArray() ? (p.count == 0 || p.count > kMaxArray) : p.count != 0) {
        return false;
    }
    if (p.type == ParamType::Text) {
        p.resetText = in.str();
        // Room must stay for the terminator in a kTextCapacity buffer, so at most 127 characters.
        if (p.resetText.size() >= kTextCapacity) {
            return false;
        }
    } else {
        // The reset value is kept as 8 raw bytes whatever the type. Minimum and maximum are read
        // even when their flag bits are clear.
        p.resetBits = in.uint(8);
    }
    p.minBits = in.uint(8);
    p.maxBits = in.uint(8);
    p.unit = in.str();
    // For example, "Camera/Gain" becomes "Camera_Gain". Paths "a/b_c" and "a_b/c" both map to
    // "a_b_c", and readParameters rejects the second as a duplicate.
    p.name = p.path;
    std::replace(p.name.begin(), p.name.end(), '/', '_');
    return true;
}

// The parameters in design order, which gives their ids; no name twice.
bool readParameters(Reader& in, Design& design) {
    const std::uint32_t count = in.u32();
    // Each record takes many bytes, so a count above the remaining bytes cannot be met; rejecting
    // it early also bounds reserve().
    if (!in.ok() || count > in.remaining()) {
        return false;
    }
    design.params.reserve(count);
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        ParamDef p;
        if (!readParameter(in, p)) {
            return false;
        }
        // The first parameter gets 0x10000 + 0 + 1 = 65537; findParam(int32_t) reverses this.
        p.id = kFirstDesignId + static_cast<std::int32_t>(i) + 1;
        // Maps the name to the index the parameter is about to take; a repeated name fails the
        // image.
        if (!design.paramByName.emplace(p.name, design.params.size()).second) {
            return false;
        }
        design.params.push_back(std::move(p));
    }
    return true;
}

// The registers: name, id, width in bits, writable flag, reset value; names and ids unique.
bool readRegisters(Reader& in, Design& design) {
    const std::uint32_t count = in.u32();
    // Same early bound as for parameters.
    if (!in.ok() || count > in.remaining()) {
        return false;
    }
    std::unordered_set<std::uint32_t> ids;
    std::unordered_set<std::string> names;
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        RegisterDef r;
        r.name = in.str();
        r.id = in.u32();
        r.width = in.u32();
        r.writable = in.u32() != 0;
        r.reset = in.uint(8);
        // Ids 1..999999 and widths 1..64 bits. Ids and names need only be unique among registers.
        if (!in.ok() || r.name.empty() || r.id < 1 || r.id > 999999 || r.width < 1 || r.width > 64 ||
            !ids.insert(r.id).second || !names.insert(r.name).second) {
            return false;
        }
        design.registers.push_back(std::move(r));
    }
    return true;
}

// At most 64 events, numbered from 0 in order, each named.
bool readEvents(Reader& in, Design& design) {
    const std::uint32_t count = in.u32();
    // At most 64 events, and the index must equal the position: 0, 1, 2, …
    if (!in.ok() || count > 64) {
        return false;
    }
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        EventDef e;
        e.index = in.u32();
        e.kind = in.u32();
        e.name = in.str();
        if (!in.ok() || e.index != i || e.name.empty()) {
            return false;
        }
        design.events.push_back(std::move(e));
    }
    return true;
}

} // namespace

const ParamDef* Design::findParam(const std::string& n) const {
    const auto it = paramByName.find(n);
    // The pointer points into params and stays valid as long as the Design, which is immutable
    // once parsed.
    return it == paramByName.end() ? nullptr : &params[it->second];
}

const ParamDef* Design::findParam(std::int32_t id) const {
    // Computed in 64 bits so that an id near INT32_MIN cannot overflow. For example, id 65537
    // gives index 0, and id 65536 gives -1, which returns nullptr.
    const std::int64_t index = static_cast<std::int64_t>(id) - kFirstDesignId - 1;
    return index >= 0 && index < static_cast<std::int64_t>(params.size())
               ? &params[static_cast<std::size_t>(index)]
               : nullptr;
}

// Linear scan; ids are unique, so the first match is the only one.
const RegisterDef* Design::findRegister(std::uint32_t id) const {
    for (const auto& r : registers) {
        if (r.id == id) {
            return &r;
        }
    }
    return nullptr;
}

std::shared_ptr<const Design> parseImage(const unsigned char* data, std::size_t size) {
    // Built mutable and returned as shared_ptr<const Design>.
    auto design = std::make_shared<Design>();
    if (!readHeader(data, size, *design)) {
        return nullptr;
    }
    Reader in(data + kHeaderSize, size - kHeaderSize);
    design->name = in.str();
    design->ident1 = in.str();
    design->ident2 = in.str();
    // The sections lie back to back, so this order is required. atEnd() rejects trailing bytes
    // after the events.
    if (!readParameters(in, *design) || !readRegisters(in, *design) || !readEvents(in, *design) || !in.ok() ||
        !in.atEnd()) {
        return nullptr;
    }
    return design;
}

} // namespace kalt::sim

/*
 * Moves values between the caller's memory, in the representation its type code names, and the
 * Value records of a ValueStore, checking each against the parameter's type, width and design
 * limits. Incoming integers of any of the four integer codes are widened to a 128-bit number so
 * both signednesses compare without overflow, then fitted to the parameter's width; reads narrow
 * the stored number again per code. Text answers go into the caller's buffer, or are copied onto
 * the heap and recorded when a HandedOutTexts set is given. Runtime parameters are found by id or
 * name in kRuntimeParams and kept as 64-bit numbers in the store's map.
 */
#include "values.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace kalt::sim {
namespace {

using Int128 = __int128;

// Reads 4 or 8 bytes per integer code with memcpy, so the value pointer needs no alignment; false
// for any other code, which callers turn into KSIM_ERR_TYPE.
bool readIncomingInteger(const void* value, int32_t type, Int128& out) {
    switch (type) {
    case KSIM_INT32: {
        int32_t v;
        std::memcpy(&v, value, sizeof v);
        out = v;
        return true;
    }
    case KSIM_UINT32: {
        uint32_t v;
        std::memcpy(&v, value, sizeof v);
        out = v;
        return true;
    }
    case KSIM_INT64: {
        int64_t v;
        std::memcpy(&v, value, sizeof v);
        out = v;
        return true;
    }
    case KSIM_UINT64: {
        uint64_t v;
        std::memcpy(&v, value, sizeof v);
        out = v;
        return true;
    }
    default:
        return false;
    }
}

// Codes 1 and 2 get the low 32 bits, any other code the low 64 bits; a negative number keeps its
// two's-complement pattern, so -1 written with code 4 gives 0xFFFFFFFFFFFFFFFF.
void writeOutgoingInteger(void* value, int32_t type, Int128 v) {
    if (type == KSIM_INT32 || type == KSIM_UINT32) {
        const auto low = static_cast<uint32_t>(static_cast<uint64_t>(v));
        std::memcpy(value, &low, sizeof low);
    } else {
        const auto all = static_cast<uint64_t>(v);
        std::memcpy(value, &all, sizeof all);
    }
}

// Relies on the integer codes 1 to 4 being consecutive.
bool isIntegerCode(int32_t type) {
    return type >= KSIM_INT32 && type <= KSIM_UINT64;
}

bool is32(ParamType t) {
    return t == ParamType::Int32 || t == ParamType::UInt32 || t == ParamType::Array32 ||
           t == ParamType::UArray32;
}

// The stored integer as a number (signed types are kept sign-extended in 64 bits).
Int128 storedInteger(const ParamDef& p, uint64_t bits) {
    // Casting to int64_t first makes a sign-extended value negative again: bits 0xFFFFFFFFFFFFFFFF
    // give -1, not 2^64 - 1.
    if (p.isSigned()) {
        return static_cast<int64_t>(bits);
    }
    return static_cast<Int128>(bits);
}

// Fits an incoming integer into the parameter's width (values of either signedness that fit the
// width are taken bit for bit) and checks the design's limits; the stored bits on success.
int32_t fitInteger(const ParamDef& p, Int128 v, uint64_t& bits) {
    Int128 normal;
    // Example: an int32 parameter given 0xFFFFFFFF with code 2 passes the width check, low is
    // 0xFFFFFFFF, and the signed reinterpretation makes normal -1.
    if (is32(p.type)) {
        if (v < INT32_MIN || v > static_cast<Int128>(UINT32_MAX)) {
            return KSIM_ERR_RANGE;
        }
        const auto low = static_cast<uint32_t>(static_cast<uint64_t>(v));
        normal = p.isSigned() ? static_cast<Int128>(static_cast<int32_t>(low)) : static_cast<Int128>(low);
    } else {
        if (v < INT64_MIN || v > static_cast<Int128>(UINT64_MAX)) {
            return KSIM_ERR_RANGE;
        }
        const auto all = static_cast<uint64_t>(v);
        normal = p.isSigned() ? static_cast<Int128>(static_cast<int64_t>(all)) : static_cast<Int128>(all);
    }
    // Limits compare as numbers in the parameter's own signedness after reinterpretation, so
    // 0xFFFFFFFF meets an int32 minimum of 0 as -1 and is refused.
    if ((p.hasMin && normal < storedInteger(p, p.minBits)) ||
        (p.hasMax && normal > storedInteger(p, p.maxBits))) {
        return KSIM_ERR_RANGE;
    }
    // A signed value is stored sign-extended to 64 bits (-1 becomes 0xFFFFFFFFFFFFFFFF), the form
    // storedInteger expects.
    bits = static_cast<uint64_t>(normal);
    return kOk;
}

uint64_t doubleBits(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// Array elements are 32 bits; a signed array compares each one as int32 against the limits.
int32_t checkElement(const ParamDef& p, uint32_t element) {
    const Int128 v =
        p.isSigned() ? static_cast<Int128>(static_cast<int32_t>(element)) : static_cast<Int128>(element);
    if ((p.hasMin && v < storedInteger(p, p.minBits)) || (p.hasMax && v > storedInteger(p, p.maxBits))) {
        return KSIM_ERR_RANGE;
    }
    return kOk;
}

// An array access record the parameter can serve: element type 1 or 2, elements present, and
// the window inside the array.
int32_t checkFieldAccess(const ParamDef& p, const FieldAccess& f) {
    if (f.elementType != 1 && f.elementType != 2) {
        return KSIM_ERR_TYPE;
    }
    if (f.count > 0 && f.values == nullptr) {
        return KSIM_ERR_UNKNOWN;
    }
    // fieldFits repeats the element-type and pointer checks, so only its bounds check can fail
    // here.
    return fieldFits(p, f) ? kOk : KSIM_ERR_RANGE;
}

// The copy leaves its unique_ptr and its address is written into the caller's memory as a char*;
// without a set, only the receiver holds it.
int32_t handOutText(HandedOutTexts* handedOut, const std::string& text, void* value) {
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    char* p = copy.release();
    if (handedOut != nullptr) {
        handedOut->insert(p);
    }
    std::memcpy(value, &p, sizeof p);
    return kOk;
}

// Writes a text answer for codes 6 and 22 (the caller's buffer holds kTextCapacity bytes).
int32_t answerText(HandedOutTexts* handedOut, const std::string& text, void* value, int32_t type) {
    // Both text codes refuse a text whose length equals or exceeds the capacity, as that leaves no
    // byte for the terminator.
    if (text.size() >= kTextCapacity) {
        return KSIM_ERR_RANGE;
    }
    if (type == KSIM_TEXT) {
        std::memcpy(value, text.c_str(), text.size() + 1);
        return kOk;
    }
    return handOutText(handedOut, text, value);
}

} // namespace

const RuntimeParamDef* runtimeParam(int32_t id) {
    for (const auto& r : kRuntimeParams) {
        if (r.id == id) {
            return &r;
        }
    }
    return nullptr;
}

const RuntimeParamDef* runtimeParam(const std::string& name) {
    for (const auto& r : kRuntimeParams) {
        if (name == r.name) {
            return &r;
        }
    }
    return nullptr;
}

// A design parameter shadows a runtime parameter of the same name; a null name gives a Target with
// both pointers null.
Target findTarget(const Design& design, const char* name) {
    Target t;
    if (name == nullptr) {
        return t;
    }
    t.param = design.findParam(std::string(name));
    if (t.param == nullptr) {
        t.runtime = runtimeParam(std::string(name));
    }
    return t;
}

std::string nameOfId(const Design& design, int32_t id, const ParamDef*& p) {
    p = design.findParam(id);
    if (p != nullptr) {
        return p->name;
    }
    const RuntimeParamDef* r = runtimeParam(id);
    return r != nullptr ? r->name : "";
}

// Rebuilds the values in design order so operator[] can index them by id; each array element
// starts at the low 32 bits of the reset bits, and every runtime value returns to its initial
// value.
void ValueStore::reset(const Design& d) {
    design.clear();
    for (const auto& p : d.params) {
        Value& v = design.emplace_back();
        v.bits = p.resetBits;
        v.text = p.resetText;
        if (p.isArray()) {
            v.elements.assign(p.count, static_cast<uint32_t>(p.resetBits));
        }
    }
    runtime.clear();
    for (const auto& r : kRuntimeParams) {
        runtime[r.id] = r.initial;
    }
}

double asDouble(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// A text at the value pointer: its length, or -1 when no terminator lies within the capacity.
long boundedLength(const void* value) {
    const auto* p = static_cast<const char*>(value);
    // Scans at most kTextCapacity bytes, so an unterminated text is never read past the capacity.
    for (std::size_t n = 0; n < kTextCapacity; ++n) {
        if (p[n] == '\0') {
            return static_cast<long>(n);
        }
    }
    return -1;
}

bool fieldFits(const ParamDef& p, const FieldAccess& f) {
    // The start is widened to 64 bits before count is added, so start 0xFFFFFFFF with count 2 sums
    // to 0x100000001 and fails instead of wrapping to 1.
    return (f.elementType == 1 || f.elementType == 2) &&
           static_cast<uint64_t>(f.startIndex) + f.count <= p.count && (f.count == 0 || f.values != nullptr);
}

int32_t storeValue(const ParamDef& p, Value& stored, const void* value, int32_t type) {
    // Each branch checks before it writes, so a refused value leaves stored unchanged.
    switch (p.type) {
    case ParamType::Int32:
    case ParamType::UInt32:
    case ParamType::Int64:
    case ParamType::UInt64: {
        Int128 v;
        if (!readIncomingInteger(value, type, v)) {
            return KSIM_ERR_TYPE;
        }
        uint64_t bits;
        const int32_t rc = fitInteger(p, v, bits);
        if (rc == kOk) {
            stored.bits = bits;
        }
        return rc;
    }
    case ParamType::Double: {
        if (type != KSIM_DOUBLE) {
            return KSIM_ERR_TYPE;
        }
        double d;
        std::memcpy(&d, value, sizeof d);
        // d != d holds only for NaN, which is refused; the limits are kept as double bit patterns.
        if (d != d || (p.hasMin && d < asDouble(p.minBits)) || (p.hasMax && d > asDouble(p.maxBits))) {
            return KSIM_ERR_RANGE;
        }
        stored.bits = doubleBits(d);
        return kOk;
    }
    case ParamType::Text: {
        if (type != KSIM_TEXT && type != KSIM_TEXT_HANDED_OUT) {
            return KSIM_ERR_TYPE;
        }
        const long n = boundedLength(value);
        if (n < 0) {
            return KSIM_ERR_RANGE;
        }
        // Only the bytes before the terminator are kept.
        stored.text.assign(static_cast<const char*>(value), static_cast<std::size_t>(n));
        return kOk;
    }
    case ParamType::Array32:
    case ParamType::UArray32: {
        if (type == KSIM_FIELD_INT) {
            FieldInt f;
            std::memcpy(&f, value, sizeof f);
            if (f.index >= p.count || checkElement(p, f.value) != kOk) {
                return KSIM_ERR_RANGE;
            }
            stored.elements[f.index] = f.value;
            return kOk;
        }
        if (type != KSIM_FIELD_ACCESS) {
            return KSIM_ERR_TYPE;
        }
        FieldAccess f;
        std::memcpy(&f, value, sizeof f);
        if (int32_t rc = checkFieldAccess(p, f); rc != kOk) {
            return rc;
        }
        // Copies and checks every element before writing any, so one element outside the limits
        // leaves the whole array unchanged.
        std::vector<uint32_t> incoming(f.count);
        if (f.count > 0) {
            std::memcpy(incoming.data(), f.values, f.count * sizeof(uint32_t));
        }
        for (uint32_t e : incoming) {
            if (checkElement(p, e) != kOk) {
                return KSIM_ERR_RANGE;
            }
        }
        std::copy(incoming.begin(), incoming.end(), stored.elements.begin() + f.startIndex);
        return kOk;
    }
    }
    return KSIM_ERR_TYPE;
}

int32_t loadValue(HandedOutTexts* handedOut, const ParamDef& p, const Value& stored, void* value,
                  int32_t type) {
    switch (p.type) {
    case ParamType::Int32:
    case ParamType::UInt32:
    case ParamType::Int64:
    case ParamType::UInt64:
        if (!isIntegerCode(type)) {
            return KSIM_ERR_TYPE;
        }
        // storedInteger recovers the number and writeOutgoingInteger narrows it per code: an int32
        // -1 read with code 2 gives 0xFFFFFFFF.
        writeOutgoingInteger(value, type, storedInteger(p, stored.bits));
        return kOk;
    case ParamType::Double:
        if (type != KSIM_DOUBLE) {
            return KSIM_ERR_TYPE;
        }
        // The stored bits already are the double's pattern.
        std::memcpy(value, &stored.bits, sizeof stored.bits);
        return kOk;
    case ParamType::Text:
        if (type != KSIM_TEXT && type != KSIM_TEXT_HANDED_OUT) {
            return KSIM_ERR_TYPE;
        }
        return answerText(handedOut, stored.text, value, type);
    case ParamType::Array32:
    case ParamType::UArray32: {
        // The record is read for its index and written back with its value filled in.
        if (type == KSIM_FIELD_INT) {
            FieldInt f;
            std::memcpy(&f, value, sizeof f);
            if (f.index >= p.count) {
                return KSIM_ERR_RANGE;
            }
            f.value = stored.elements[f.index];
            std::memcpy(value, &f, sizeof f);
            return kOk;
        }
        if (type != KSIM_FIELD_ACCESS) {
            return KSIM_ERR_TYPE;
        }
        FieldAccess f;
        std::memcpy(&f, value, sizeof f);
        if (int32_t rc = checkFieldAccess(p, f); rc != kOk) {
            return rc;
        }
        if (f.count > 0) {
            // The elements go to the pointer inside the caller's record; checkFieldAccess has
            // already kept the window inside the array.
            std::memcpy(f.values, stored.elements.data() + f.startIndex, f.count * sizeof(uint32_t));
        }
        return kOk;
    }
    }
    return KSIM_ERR_TYPE;
}

int32_t loadRuntimeValue(HandedOutTexts* handedOut, int64_t v, void* value, int32_t type) {
    if (isIntegerCode(type)) {
        writeOutgoingInteger(value, type, v);
        return kOk;
    }
    if (type == KSIM_TEXT || type == KSIM_TEXT_HANDED_OUT) {
        // A text answer is the decimal form, e.g. "1000000" for the initial FG_TIMEOUT.
        return answerText(handedOut, std::to_string(v), value, type);
    }
    return KSIM_ERR_TYPE;
}

int32_t storeRuntimeValue(int64_t& stored, const void* value, int32_t type) {
    Int128 v;
    if (!readIncomingInteger(value, type, v)) {
        return KSIM_ERR_TYPE;
    }
    // Any number from INT32_MIN to UINT32_MAX is kept as it is, not narrowed: 0xFFFFFFFF with code
    // 2 is stored as 4294967295, not -1.
    if (v < INT32_MIN || v > static_cast<Int128>(UINT32_MAX)) {
        return KSIM_ERR_RANGE;
    }
    stored = static_cast<int64_t>(v);
    return kOk;
}

int32_t forceRuntimeValue(int64_t& stored, const void* value, int32_t type) {
    Int128 v;
    if (!readIncomingInteger(value, type, v)) {
        return KSIM_ERR_TYPE;
    }
    // A uint64 above INT64_MAX is refused; every int64 value is accepted.
    if (v < INT64_MIN || v > INT64_MAX) {
        return KSIM_ERR_RANGE;
    }
    stored = static_cast<int64_t>(v);
    return kOk;
}

} // namespace kalt::sim

// The design's value store: the live values of an inner handle (design parameters and the
// runtime's own), and how a value crosses the runtime's interface in each type code's
// representation, checked against the parameter's type and limits.
#pragma once

#include "image.h"
#include "kalt_sim/simctl.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kalt::sim {

constexpr int32_t kOk = 0;

// The runtime's own parameters, answered on every inner handle.
struct RuntimeParamDef {
    int32_t id;
    const char* name;
    bool writable;
    int64_t initial;
};
constexpr RuntimeParamDef kRuntimeParams[] = {
    {600, "FG_TIMEOUT", true, 1000000},        {601, "FG_APC_STOP_TIMEOUT", false, 0},
    {2050, "FG_CAMSTATUS_EXTENDED", false, 0}, {3050, "FG_NR_OF_DMAS", false, 1},
    {3060, "FG_NR_OF_CAMS", false, 1},         {3080, "FG_DMA_PORT", false, 0},
    {3090, "FG_CAM_PORT", false, 0},           {5210, "FG_TRANSFER_LEN", false, 0},
    {24092, "FG_DMASTATUS", false, 0},
};
// Answered from the acquisition state, not from a stored value.
constexpr int32_t kDmaStatusId = 24092;

const RuntimeParamDef* runtimeParam(int32_t id);
const RuntimeParamDef* runtimeParam(const std::string& name);

// A design parameter or runtime parameter, found by name (the control API's way in).
struct Target {
    const ParamDef* param = nullptr;
    const RuntimeParamDef* runtime = nullptr;
};
Target findTarget(const Design& design, const char* name);

// The name an id has on the design (p: its design parameter, else nullptr): a design or runtime
// parameter's name, or "" when the id names nothing.
std::string nameOfId(const Design& design, int32_t id, const ParamDef*& p);

struct Value {
    uint64_t bits = 0;
    std::string text;
    std::vector<uint32_t> elements;
};

// Every live value of an inner handle.
struct ValueStore {
    std::vector<Value> design;          // in design order
    std::map<int32_t, int64_t> runtime; // by runtime parameter id

    void reset(const Design& d);
    Value& operator[](const ParamDef& p) {
        return design[static_cast<std::size_t>(p.id - kFirstDesignId - 1)];
    }
};

// Texts handed out (type 22) that their receiver has not released yet.
using HandedOutTexts = std::set<char*>;

// Stores an incoming value of the type code into a design parameter; KSIM_ERR_TYPE,
// KSIM_ERR_RANGE or KSIM_ERR_UNKNOWN (array access without elements) leave it unchanged.
int32_t storeValue(const ParamDef& p, Value& stored, const void* value, int32_t type);
// Answers a design parameter's value in the representation of the type code. A type-22 text is
// handed out and kept in handedOut (nullptr: the receiver releases it with ksim_freeText).
int32_t loadValue(HandedOutTexts* handedOut, const ParamDef& p, const Value& stored, void* value,
                  int32_t type);
// The same for a runtime parameter (integer codes, and texts holding the decimal value).
int32_t loadRuntimeValue(HandedOutTexts* handedOut, int64_t v, void* value, int32_t type);
// A runtime parameter written through the runtime: integer codes, 32-bit range.
int32_t storeRuntimeValue(int64_t& stored, const void* value, int32_t type);
// A runtime parameter written by the control API: integer codes, 64-bit range.
int32_t forceRuntimeValue(int64_t& stored, const void* value, int32_t type);

// ---- the records of the array codes and texts, as the journal copies them too ----

struct FieldAccess {
    uint32_t elementType;
    uint32_t startIndex;
    uint32_t count;
    uint32_t unused;
    void* values;
};
static_assert(sizeof(FieldAccess) == 24 && offsetof(FieldAccess, values) == 16);

struct FieldInt {
    uint32_t value;
    uint32_t index;
};

// The access record addresses elements the array parameter has (element type 1 or 2, start +
// count within the array, elements present).
bool fieldFits(const ParamDef& p, const FieldAccess& f);

// A text at the value pointer: its length, or -1 when no terminator lies within the capacity.
long boundedLength(const void* value);

double asDouble(uint64_t bits);

} // namespace kalt::sim

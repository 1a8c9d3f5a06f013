// The simulated board: hardware applets, inner runtime handles with their live design values,
// register files bound to device handles, the write journal and failure injection. Every entry
// point takes the one process-wide lock.
#include "core_api.h"
#include "image.h"
#include "platform/platform.h"

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kalt::sim {
namespace {

using Int128 = __int128;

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
constexpr int32_t kDmaStatusId = 24092;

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

struct Hap {
    std::shared_ptr<const Design> design;
    std::vector<HapEventDescriptor> events;
};

struct Value {
    uint64_t bits = 0;
    std::string text;
    std::vector<uint32_t> elements;
};

Value resetValue(const ParamDef& p) {
    Value v;
    v.bits = p.resetBits;
    v.text = p.resetText;
    if (p.isArray()) {
        v.elements.assign(p.count, static_cast<uint32_t>(p.resetBits));
    }
    return v;
}

struct Handle {
    std::shared_ptr<const Design> design;
    void* hap = nullptr;
    uint64_t device = 0;
    uint32_t flags = 0;
    int32_t initFunction = 0;
    int32_t lastError = 0;
    std::vector<Value> values;
    std::map<int32_t, int64_t> runtimeValues;
    bool acquiring = false;
    int64_t pictureLimit = 0;
    int64_t picture = 0;
    std::set<char*> handedOut;
    // The parameter tree, built on first request and owned here.
    bool treeBuilt = false;
    KsimParameterNode* treeRoot = nullptr;
    std::vector<std::unique_ptr<KsimParameterNode>> nodes;
    std::vector<std::unique_ptr<char[]>> strings;
    std::vector<std::unique_ptr<KsimParameterNode*[]>> childArrays;

    void resetValues() {
        values.clear();
        for (const auto& p : design->params) {
            values.push_back(resetValue(p));
        }
        runtimeValues.clear();
        for (const auto& r : kRuntimeParams) {
            runtimeValues[r.id] = r.initial;
        }
        acquiring = false;
        picture = 0;
        pictureLimit = 0;
        lastError = 0;
    }
    ~Handle() {
        for (char* t : handedOut) {
            delete[] t;
        }
    }
};

struct Device {
    std::shared_ptr<const Design> design;
    std::vector<uint64_t> registers;

    void reset() {
        registers.clear();
        for (const auto& r : design->registers) {
            registers.push_back(r.reset);
        }
    }
    int index(uint32_t id) const {
        for (std::size_t i = 0; i < design->registers.size(); ++i) {
            if (design->registers[i].id == id) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

struct Injection {
    int32_t code = 0;
    bool always = false;
};

struct CallInjection {
    int64_t result = 0;
    int32_t lastError = 0;
    bool always = false;
};

struct JournalRecord {
    KsimWrite entry{};
    std::string name;
    std::vector<unsigned char> data;
};

struct State {
    std::mutex mutex;
    std::map<void*, std::unique_ptr<Hap>> haps;
    std::map<void*, std::unique_ptr<Handle>> handles;
    std::vector<void*> creationOrder;
    std::map<uint64_t, Device> devices;
    std::optional<uint64_t> lastDevice;
    int32_t noHandleLastError = 0;
    bool journalOn = true;
    std::deque<JournalRecord> journal;
    std::size_t journalLimit = KSIM_JOURNAL_DEFAULT_LIMIT; // KSIM_JOURNAL_ALL: no limit
    uint64_t journalBytes = 0;
    int64_t journalDropped = 0;
    std::map<std::string, Injection> writeFailures;
    std::map<std::string, Injection> readFailures;
    std::optional<Injection> initFailure;
    std::map<std::string, CallInjection> callFailures;
    std::optional<bool> hapOpenFailure;
    std::map<uint32_t, Injection> registerWriteFailures;
    std::map<uint32_t, Injection> registerReadFailures;
    int32_t registerWrites = 0;
};

// Destroyed when the core is unloaded (or the process ends), with every hardware applet, inner
// handle and text still held, so that nothing a test leaves open shows up as a leak.
State& state() {
    static State s;
    return s;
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
        return s.creationOrder.empty() ? nullptr : findHandle(s, s.creationOrder.back());
    }
    return findHandle(s, handle);
}

template <class Map, class Key> bool takeInjection(Map& map, const Key& key, int32_t& code) {
    const auto it = map.find(key);
    if (it == map.end()) {
        return false;
    }
    code = it->second.code;
    if (!it->second.always) {
        map.erase(it);
    }
    return true;
}

// A forwarded runtime function told to fail: its result, and the handle's last error set.
bool takeCallInjection(State& s, const char* function, Handle* h, int64_t& result) {
    const auto it = s.callFailures.find(function);
    if (it == s.callFailures.end()) {
        return false;
    }
    result = it->second.result;
    h->lastError = it->second.lastError;
    if (!it->second.always) {
        s.callFailures.erase(it);
    }
    return true;
}

int32_t finish(Handle* h, int32_t result) {
    h->lastError = result;
    return result;
}

// ---- value conversion ----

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

void writeOutgoingInteger(void* value, int32_t type, Int128 v) {
    if (type == KSIM_INT32 || type == KSIM_UINT32) {
        const auto low = static_cast<uint32_t>(static_cast<uint64_t>(v));
        std::memcpy(value, &low, sizeof low);
    } else {
        const auto all = static_cast<uint64_t>(v);
        std::memcpy(value, &all, sizeof all);
    }
}

bool isIntegerCode(int32_t type) {
    return type >= KSIM_INT32 && type <= KSIM_UINT64;
}

bool is32(ParamType t) {
    return t == ParamType::Int32 || t == ParamType::UInt32 || t == ParamType::Array32 ||
           t == ParamType::UArray32;
}

// The stored integer as a number (signed types are kept sign-extended in 64 bits).
Int128 storedInteger(const ParamDef& p, uint64_t bits) {
    if (p.isSigned()) {
        return static_cast<int64_t>(bits);
    }
    return static_cast<Int128>(bits);
}

// Fits an incoming integer into the parameter's width (values of either signedness that fit the
// width are taken bit for bit) and checks the design's limits; the stored bits on success.
int32_t fitInteger(const ParamDef& p, Int128 v, uint64_t& bits) {
    Int128 normal;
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
    if ((p.hasMin && normal < storedInteger(p, p.minBits)) ||
        (p.hasMax && normal > storedInteger(p, p.maxBits))) {
        return KSIM_ERR_RANGE;
    }
    bits = static_cast<uint64_t>(normal);
    return kOk;
}

double asDouble(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

uint64_t doubleBits(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// A text at the value pointer: its length, or -1 when no terminator lies within the capacity.
long boundedLength(const void* value) {
    const auto* p = static_cast<const char*>(value);
    for (std::size_t n = 0; n < kTextCapacity; ++n) {
        if (p[n] == '\0') {
            return static_cast<long>(n);
        }
    }
    return -1;
}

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

bool fieldFits(const ParamDef& p, const FieldAccess& f) {
    return (f.elementType == 1 || f.elementType == 2) &&
           static_cast<uint64_t>(f.startIndex) + f.count <= p.count && (f.count == 0 || f.values != nullptr);
}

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
    return fieldFits(p, f) ? kOk : KSIM_ERR_RANGE;
}

int32_t storeValue(const ParamDef& p, Value& stored, const void* value, int32_t type) {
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

int32_t handOutText(Handle* h, const std::string& text, void* value) {
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    char* p = copy.release();
    if (h != nullptr) {
        h->handedOut.insert(p);
    }
    std::memcpy(value, &p, sizeof p);
    return kOk;
}

// Writes a text answer for codes 6 and 22 (the caller's buffer holds kTextCapacity bytes).
int32_t answerText(Handle* h, const std::string& text, void* value, int32_t type) {
    if (text.size() >= kTextCapacity) {
        return KSIM_ERR_RANGE;
    }
    if (type == KSIM_TEXT) {
        std::memcpy(value, text.c_str(), text.size() + 1);
        return kOk;
    }
    return handOutText(h, text, value);
}

int32_t loadValue(Handle* h, const ParamDef& p, const Value& stored, void* value, int32_t type) {
    switch (p.type) {
    case ParamType::Int32:
    case ParamType::UInt32:
    case ParamType::Int64:
    case ParamType::UInt64:
        if (!isIntegerCode(type)) {
            return KSIM_ERR_TYPE;
        }
        writeOutgoingInteger(value, type, storedInteger(p, stored.bits));
        return kOk;
    case ParamType::Double:
        if (type != KSIM_DOUBLE) {
            return KSIM_ERR_TYPE;
        }
        std::memcpy(value, &stored.bits, sizeof stored.bits);
        return kOk;
    case ParamType::Text:
        if (type != KSIM_TEXT && type != KSIM_TEXT_HANDED_OUT) {
            return KSIM_ERR_TYPE;
        }
        return answerText(h, stored.text, value, type);
    case ParamType::Array32:
    case ParamType::UArray32: {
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
            std::memcpy(f.values, stored.elements.data() + f.startIndex, f.count * sizeof(uint32_t));
        }
        return kOk;
    }
    }
    return KSIM_ERR_TYPE;
}

int32_t loadRuntimeValue(Handle* h, int64_t v, void* value, int32_t type) {
    if (isIntegerCode(type)) {
        writeOutgoingInteger(value, type, v);
        return kOk;
    }
    if (type == KSIM_TEXT || type == KSIM_TEXT_HANDED_OUT) {
        return answerText(h, std::to_string(v), value, type);
    }
    return KSIM_ERR_TYPE;
}

int32_t storeRuntimeValue(int64_t& stored, const void* value, int32_t type) {
    Int128 v;
    if (!readIncomingInteger(value, type, v)) {
        return KSIM_ERR_TYPE;
    }
    if (v < INT32_MIN || v > static_cast<Int128>(UINT32_MAX)) {
        return KSIM_ERR_RANGE;
    }
    stored = static_cast<int64_t>(v);
    return kOk;
}

// ---- the journal ----

void copyValue(std::vector<unsigned char>& out, const ParamDef* p, const void* value, int32_t type) {
    const auto* bytes = static_cast<const unsigned char*>(value);
    switch (type) {
    case KSIM_INT32:
    case KSIM_UINT32:
        out.assign(bytes, bytes + 4);
        break;
    case KSIM_INT64:
    case KSIM_UINT64:
    case KSIM_DOUBLE:
        out.assign(bytes, bytes + 8);
        break;
    case KSIM_TEXT:
    case KSIM_TEXT_HANDED_OUT: {
        const long n = boundedLength(value);
        const std::size_t size = n < 0 ? kTextCapacity : static_cast<std::size_t>(n) + 1;
        out.assign(bytes, bytes + size);
        break;
    }
    case KSIM_FIELD_INT:
        out.assign(bytes, bytes + sizeof(FieldInt));
        break;
    case KSIM_FIELD_ACCESS: {
        out.assign(bytes, bytes + sizeof(FieldAccess));
        FieldAccess f;
        std::memcpy(&f, value, sizeof f);
        // The elements are read only where the record fits the array it addresses.
        if (p != nullptr && p->isArray() && fieldFits(*p, f) && f.count > 0) {
            const auto* e = static_cast<const unsigned char*>(f.values);
            out.insert(out.end(), e, e + f.count * sizeof(uint32_t));
        }
        break;
    }
    default:
        break;
    }
}

uint64_t recordBytes(const JournalRecord& r) {
    return sizeof r + r.name.size() + r.data.size();
}

// Drops the oldest entries beyond the limit.
void trimJournal(State& s) {
    while (s.journalLimit != KSIM_JOURNAL_ALL && s.journal.size() > s.journalLimit) {
        s.journalBytes -= recordBytes(s.journal.front());
        s.journal.pop_front();
        ++s.journalDropped;
    }
}

void clearJournal(State& s) {
    s.journal.clear();
    s.journalBytes = 0;
    s.journalDropped = 0;
}

void journalWrite(State& s, void* handle, const std::string& name, int32_t id, const ParamDef* p,
                  const void* value, uint32_t dmaIndex, int32_t type, int32_t result) {
    if (!s.journalOn) {
        return;
    }
    JournalRecord& r = s.journal.emplace_back();
    r.name = name;
    if (value != nullptr) {
        copyValue(r.data, p, value, type);
    }
    r.entry.handle = handle;
    r.entry.id = id;
    r.entry.type = type;
    r.entry.dmaIndex = dmaIndex;
    r.entry.result = result;
    r.entry.size = static_cast<uint32_t>(r.data.size());
    s.journalBytes += recordBytes(r);
    trimJournal(s);
}

// ---- the parameter tree ----

char* keep(Handle* h, const std::string& text) {
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    h->strings.push_back(std::move(copy));
    return h->strings.back().get();
}

void fillLimits(KsimParameterNode& n, const ParamDef& p) {
    switch (p.type) {
    case ParamType::Int32:
        n.kind = 11;
        n.value.int32Limits.min =
            static_cast<uint32_t>(p.hasMin ? static_cast<int32_t>(p.minBits) : INT32_MIN);
        n.value.int32Limits.max =
            static_cast<uint32_t>(p.hasMax ? static_cast<int32_t>(p.maxBits) : INT32_MAX);
        n.value.int32Limits.inc = 1;
        break;
    case ParamType::UInt32:
        n.kind = 1;
        n.value.int32Limits.min = p.hasMin ? static_cast<uint32_t>(p.minBits) : 0;
        n.value.int32Limits.max = p.hasMax ? static_cast<uint32_t>(p.maxBits) : UINT32_MAX;
        n.value.int32Limits.inc = 1;
        break;
    case ParamType::Int64:
        n.kind = 12;
        n.value.int64Limits.min = p.hasMin ? p.minBits : static_cast<uint64_t>(INT64_MIN);
        n.value.int64Limits.max = p.hasMax ? p.maxBits : static_cast<uint64_t>(INT64_MAX);
        n.value.int64Limits.inc = 1;
        break;
    case ParamType::UInt64:
        n.kind = 9;
        n.value.int64Limits.min = p.hasMin ? p.minBits : 0;
        n.value.int64Limits.max = p.hasMax ? p.maxBits : UINT64_MAX;
        n.value.int64Limits.inc = 1;
        break;
    case ParamType::Double:
        n.kind = 6;
        n.value.doubleLimits.min = p.hasMin ? asDouble(p.minBits) : -DBL_MAX;
        n.value.doubleLimits.max = p.hasMax ? asDouble(p.maxBits) : DBL_MAX;
        n.value.doubleLimits.inc = 0.0;
        break;
    case ParamType::Text:
        n.kind = 5;
        break;
    case ParamType::Array32:
    case ParamType::UArray32: {
        const bool s = p.type == ParamType::Array32;
        n.kind = s ? 13 : 7;
        n.value.arrayLimits.min = p.hasMin ? static_cast<int32_t>(p.minBits) : (s ? INT32_MIN : 0);
        n.value.arrayLimits.max =
            p.hasMax ? static_cast<int32_t>(static_cast<uint32_t>(p.maxBits)) : (s ? INT32_MAX : -1);
        n.value.arrayLimits.count = static_cast<int32_t>(p.count);
        n.value.arrayLimits.zero = 0;
        n.value.arrayLimits.minAgain = n.value.arrayLimits.min;
        break;
    }
    }
}

KsimParameterNode* newNode(Handle* h) {
    h->nodes.push_back(std::make_unique<KsimParameterNode>());
    KsimParameterNode* n = h->nodes.back().get();
    std::memset(n, 0, sizeof *n);
    return n;
}

void buildTree(Handle* h) {
    h->treeBuilt = true;
    std::map<std::string, KsimParameterNode*> categories;
    std::map<KsimParameterNode*, std::vector<KsimParameterNode*>> children;
    KsimParameterNode* lastTop = nullptr;

    auto category = [&](const std::string& key, const std::string& displayName,
                        KsimParameterNode* parent) -> KsimParameterNode* {
        if (auto it = categories.find(key); it != categories.end()) {
            return it->second;
        }
        KsimParameterNode* c = newNode(h);
        c->kind = 0;
        c->displayName = keep(h, displayName);
        c->name = keep(h, key);
        if (parent == nullptr) {
            c->previous = lastTop;
            if (lastTop != nullptr) {
                lastTop->next = c;
            } else {
                h->treeRoot = c;
            }
            lastTop = c;
        } else {
            auto& siblings = children[parent];
            c->indexInParent = static_cast<int32_t>(siblings.size());
            c->depth = parent->depth + 1;
            c->parentName = keep(h, parent->displayName);
            siblings.push_back(c);
        }
        categories.emplace(key, c);
        return c;
    };

    for (const auto& p : h->design->params) {
        std::vector<std::string> levels;
        std::size_t start = 0;
        for (std::size_t slash; (slash = p.path.find('/', start)) != std::string::npos; start = slash + 1) {
            levels.push_back(p.path.substr(start, slash - start));
        }
        const std::string leaf = p.path.substr(start);
        KsimParameterNode* parent = nullptr;
        if (levels.empty()) {
            parent = category(h->design->name, h->design->name, nullptr);
        }
        std::string key;
        for (const auto& level : levels) {
            key = key.empty() ? level : key + "_" + level;
            parent = category(key, level, parent);
        }
        KsimParameterNode* n = newNode(h);
        n->displayName = keep(h, leaf);
        n->name = keep(h, p.name);
        n->access = p.access == Access::ReadOnly ? 1 : p.access == Access::WriteOnly ? 6 : 7;
        n->variability = 1;
        n->visible = 1;
        n->id = p.id;
        n->unit = p.unit.empty() ? nullptr : keep(h, p.unit);
        fillLimits(*n, p);
        if (p.type == ParamType::Text) {
            n->value.string.text = keep(h, p.resetText);
        }
        auto& siblings = children[parent];
        n->indexInParent = static_cast<int32_t>(siblings.size());
        siblings.push_back(n);
    }
    for (auto& [parent, list] : children) {
        auto array = std::make_unique<KsimParameterNode*[]>(list.size());
        std::copy(list.begin(), list.end(), array.get());
        parent->value.category.childCount = static_cast<int32_t>(list.size());
        parent->value.category.nextChildIndex = static_cast<int32_t>(list.size());
        parent->value.category.children = array.get();
        h->childArrays.push_back(std::move(array));
    }
}

std::shared_ptr<const Design> readImageFile(const char* fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseImage(bytes.data(), bytes.size());
}

void* openHap(State& s, std::shared_ptr<const Design> design) {
    auto hap = std::make_unique<Hap>();
    hap->design = std::move(design);
    for (const auto& e : hap->design->events) {
        HapEventDescriptor d{};
        d.index = e.index;
        d.name = e.name.c_str();
        d.id = e.index + 1;
        d.kind = e.kind;
        hap->events.push_back(d);
    }
    void* key = hap.get();
    s.haps.emplace(key, std::move(hap));
    return key;
}

bool takeHapOpenFailure(State& s) {
    if (!s.hapOpenFailure) {
        return false;
    }
    if (!*s.hapOpenFailure) {
        s.hapOpenFailure.reset();
    }
    return true;
}

// A design parameter or runtime parameter of a handle, found by name (for the control API).
struct Target {
    const ParamDef* param = nullptr;
    const RuntimeParamDef* runtime = nullptr;
};

Target findTarget(Handle* h, const char* name) {
    Target t;
    if (name == nullptr) {
        return t;
    }
    t.param = h->design->findParam(std::string(name));
    if (t.param == nullptr) {
        t.runtime = runtimeParam(std::string(name));
    }
    return t;
}

std::string nameOfId(Handle* h, int32_t id, const ParamDef*& p) {
    p = h->design->findParam(id);
    if (p != nullptr) {
        return p->name;
    }
    const RuntimeParamDef* r = runtimeParam(id);
    return r != nullptr ? r->name : "";
}

// What a set and a get by id share, once the id's name is known: a failure injected for the name
// stands, a missing value or an id that names nothing is refused; otherwise a design parameter p
// (its definition and stored value) goes to `design`, a runtime parameter to `runtime`.
template <class DesignAccess, class RuntimeAccess>
int32_t accessParameter(Handle* h, int32_t id, const std::string& name, const ParamDef* p, const void* value,
                        std::map<std::string, Injection>& failures, DesignAccess&& design,
                        RuntimeAccess&& runtime) {
    if (int32_t injected; !name.empty() && takeInjection(failures, name, injected)) {
        return injected;
    }
    if (value == nullptr || name.empty()) {
        return KSIM_ERR_UNKNOWN;
    }
    if (p != nullptr) {
        return design(*p, h->values[static_cast<std::size_t>(id - kFirstDesignId - 1)]);
    }
    return runtime();
}

} // namespace
} // namespace kalt::sim

using namespace kalt::sim;

// ==== velcore5 ====

extern "C" void* ksimcore_initHandle(const char* hapName, uint64_t device, void* hap, uint32_t flags,
                                     int32_t initFunction) {
    (void)hapName;
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.initFailure) {
        s.noHandleLastError = s.initFailure->code;
        if (!s.initFailure->always) {
            s.initFailure.reset();
        }
        return nullptr;
    }
    Hap* h = findHap(s, hap);
    if (h == nullptr) {
        s.noHandleLastError = KSIM_ERR_INVALID_HANDLE;
        return nullptr;
    }
    auto handle = std::make_unique<Handle>();
    handle->design = h->design;
    handle->hap = hap;
    handle->device = device;
    handle->flags = flags;
    handle->initFunction = initFunction;
    handle->resetValues();
    Device& d = s.devices[device];
    if (!d.design || d.design->checksum != h->design->checksum || d.design->name != h->design->name) {
        d.design = h->design;
        d.reset();
    }
    s.lastDevice = device;
    void* key = handle.get();
    s.handles.emplace(key, std::move(handle));
    s.creationOrder.push_back(key);
    return key;
}

extern "C" int32_t ksimcore_getLastErrorNumber(void* handle) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (handle == nullptr) {
        return s.noHandleLastError;
    }
    Handle* h = findHandle(s, handle);
    return h == nullptr ? KSIM_ERR_INVALID_HANDLE : h->lastError;
}

extern "C" int32_t ksimcore_getParameterIdByName(void* handle, const char* name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = findHandle(s, handle);
    if (h == nullptr) {
        return KSIM_ERR_INVALID_HANDLE;
    }
    if (int64_t r; takeCallInjection(s, "Fg_getParameterIdByName", h, r)) {
        return static_cast<int32_t>(r);
    }
    const Target t = findTarget(h, name);
    if (t.param != nullptr) {
        h->lastError = 0;
        return t.param->id;
    }
    if (t.runtime != nullptr) {
        h->lastError = 0;
        return t.runtime->id;
    }
    return finish(h, KSIM_ERR_UNKNOWN);
}

extern "C" int32_t ksimcore_setParameterWithType(void* handle, int32_t id, const void* value,
                                                 uint32_t dmaIndex, int32_t type) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = findHandle(s, handle);
    if (h == nullptr) {
        return KSIM_ERR_INVALID_HANDLE;
    }
    const ParamDef* p = nullptr;
    const std::string name = nameOfId(h, id, p);
    const int32_t rc = accessParameter(
        h, id, name, p, value, s.writeFailures,
        [&](const ParamDef& def, Value& stored) {
            return def.access == Access::ReadOnly ? KSIM_ERR_READ_ONLY : storeValue(def, stored, value, type);
        },
        [&] {
            const RuntimeParamDef* r = runtimeParam(id);
            return !r->writable ? KSIM_ERR_READ_ONLY : storeRuntimeValue(h->runtimeValues[id], value, type);
        });
    journalWrite(s, handle, name, id, p, value, dmaIndex, type, rc);
    return finish(h, rc);
}

extern "C" int32_t ksimcore_getParameterWithType(void* handle, int32_t id, void* value, uint32_t dmaIndex,
                                                 int32_t type) {
    (void)dmaIndex;
    State& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = findHandle(s, handle);
    if (h == nullptr) {
        return KSIM_ERR_INVALID_HANDLE;
    }
    const ParamDef* p = nullptr;
    const std::string name = nameOfId(h, id, p);
    const int32_t rc = accessParameter(
        h, id, name, p, value, s.readFailures,
        [&](const ParamDef& def, Value& stored) { return loadValue(h, def, stored, value, type); },
        [&] {
            const int64_t v = id == kDmaStatusId ? (h->acquiring ? 1 : 0) : h->runtimeValues[id];
            return loadRuntimeValue(h, v, value, type);
        });
    return finish(h, rc);
}

extern "C" int32_t ksimcore_freeParameterStringWithType(void* handle, int32_t id, void* text,
                                                        uint32_t dmaIndex, int32_t type) {
    (void)id;
    (void)dmaIndex;
    State& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = findHandle(s, handle);
    if (h == nullptr) {
        return KSIM_ERR_INVALID_HANDLE;
    }
    if (type != KSIM_TEXT_HANDED_OUT) {
        return finish(h, KSIM_ERR_TYPE);
    }
    const auto it = h->handedOut.find(static_cast<char*>(text));
    if (it == h->handedOut.end()) {
        return finish(h, KSIM_ERR_UNKNOWN);
    }
    delete[] * it;
    h->handedOut.erase(it);
    return finish(h, kOk);
}

extern "C" KsimParameterNode* ksimcore_getParameterInfo(void* handle, int32_t port) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = findHandle(s, handle);
    if (h == nullptr) {
        return nullptr;
    }
    if (int64_t r; takeCallInjection(s, "Fg_getParameterInfo", h, r)) {
        return nullptr;
    }
    if (port != 0) {
        finish(h, KSIM_ERR_UNKNOWN);
        return nullptr;
    }
    if (!h->treeBuilt) {
        buildTree(h);
    }
    finish(h, kOk);
    return h->treeRoot;
}

extern "C" int32_t ksimcore_saveConfig(void* handle, const char* fileName) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = findHandle(s, handle);
    if (h == nullptr) {
        return KSIM_ERR_INVALID_HANDLE;
    }
    if (int64_t r; takeCallInjection(s, "Fg_saveConfig", h, r)) {
        return static_cast<int32_t>(r);
    }
    if (fileName == nullptr) {
        return finish(h, KSIM_ERR_FILE);
    }
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) {
        return finish(h, KSIM_ERR_FILE);
    }
    out << "[" << h->design->name << "]\n";
    for (std::size_t i = 0; i < h->design->params.size(); ++i) {
        const ParamDef& p = h->design->params[i];
        const Value& v = h->values[i];
        out << p.name << "=";
        switch (p.type) {
        case ParamType::Text:
            out << v.text;
            break;
        case ParamType::Double: {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.17g", asDouble(v.bits));
            out << buffer;
            break;
        }
        case ParamType::Array32:
        case ParamType::UArray32:
            for (std::size_t e = 0; e < v.elements.size(); ++e) {
                out << (e == 0 ? "" : ",");
                if (p.type == ParamType::Array32) {
                    out << static_cast<int32_t>(v.elements[e]);
                } else {
                    out << v.elements[e];
                }
            }
            break;
        default:
            if (p.isSigned()) {
                out << static_cast<int64_t>(v.bits);
            } else {
                out << v.bits;
            }
        }
        out << "\n";
    }
    out.close();
    return finish(h, out ? kOk : KSIM_ERR_FILE);
}

extern "C" int32_t ksimcore_acquireEx(void* handle, int32_t dmaIndex, int64_t pictureCount, int32_t flags,
                                      int64_t memory) {
    (void)flags;
    (void)memory;
    State& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = findHandle(s, handle);
    if (h == nullptr) {
        return KSIM_ERR_INVALID_HANDLE;
    }
    if (int64_t r; takeCallInjection(s, "Fg_AcquireEx", h, r)) {
        return static_cast<int32_t>(r);
    }
    if (dmaIndex != 0) {
        return finish(h, KSIM_ERR_UNKNOWN);
    }
    if (h->acquiring) {
        return finish(h, KSIM_ERR_RUNNING);
    }
    h->acquiring = true;
    h->picture = 0;
    h->pictureLimit = pictureCount > 0 ? pictureCount : 0;
    return finish(h, kOk);
}

extern "C" int32_t ksimcore_stopAcquireEx(void* handle, int32_t dmaIndex, int64_t memory, int32_t flags) {
    (void)memory;
    (void)flags;
    State& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = findHandle(s, handle);
    if (h == nullptr) {
        return KSIM_ERR_INVALID_HANDLE;
    }
    if (int64_t r; takeCallInjection(s, "Fg_stopAcquireEx", h, r)) {
        return static_cast<int32_t>(r);
    }
    if (dmaIndex != 0) {
        return finish(h, KSIM_ERR_UNKNOWN);
    }
    if (!h->acquiring) {
        return finish(h, KSIM_ERR_NOT_RUNNING);
    }
    h->acquiring = false;
    return finish(h, kOk);
}

extern "C" int64_t ksimcore_getStatusEx(void* handle, int32_t what, int64_t data, int32_t dmaIndex,
                                        int64_t memory) {
    (void)what;
    (void)data;
    (void)memory;
    State& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = findHandle(s, handle);
    if (h == nullptr) {
        return KSIM_ERR_INVALID_HANDLE;
    }
    if (int64_t r; takeCallInjection(s, "Fg_getStatusEx", h, r)) {
        return r;
    }
    if (dmaIndex != 0) {
        return finish(h, KSIM_ERR_UNKNOWN);
    }
    finish(h, kOk);
    return h->picture;
}

namespace {
// One more picture while an acquisition runs, no further than its picture count.
void advance(Handle* h) {
    if (h->acquiring && (h->pictureLimit == 0 || h->picture < h->pictureLimit)) {
        ++h->picture;
    }
}
} // namespace

extern "C" int64_t ksimcore_getLastPicNumberEx(void* handle, int32_t dmaIndex, int64_t memory) {
    (void)memory;
    State& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = findHandle(s, handle);
    if (h == nullptr) {
        return KSIM_ERR_INVALID_HANDLE;
    }
    if (int64_t r; takeCallInjection(s, "Fg_getLastPicNumberEx", h, r)) {
        return r;
    }
    if (dmaIndex != 0) {
        return finish(h, KSIM_ERR_UNKNOWN);
    }
    advance(h);
    finish(h, kOk);
    return h->picture;
}

extern "C" int64_t ksimcore_getLastPicNumberBlockingEx(void* handle, int64_t pictureNumber, int32_t dmaIndex,
                                                       int32_t timeout, int64_t memory) {
    (void)timeout;
    (void)memory;
    State& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = findHandle(s, handle);
    if (h == nullptr) {
        return KSIM_ERR_INVALID_HANDLE;
    }
    if (int64_t r; takeCallInjection(s, "Fg_getLastPicNumberBlockingEx", h, r)) {
        return r;
    }
    if (dmaIndex != 0) {
        return finish(h, KSIM_ERR_UNKNOWN);
    }
    if (h->acquiring && pictureNumber > h->picture) {
        h->picture = h->pictureLimit > 0 ? std::min(pictureNumber, h->pictureLimit) : pictureNumber;
    }
    if (h->picture < pictureNumber) {
        return finish(h, KSIM_ERR_TIMEOUT);
    }
    finish(h, kOk);
    return h->picture;
}

extern "C" int32_t ksimcore_getAppletId(void* handle, int64_t unused) {
    (void)unused;
    State& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = findHandle(s, handle);
    if (h == nullptr) {
        return KSIM_ERR_INVALID_HANDLE;
    }
    if (int64_t r; takeCallInjection(s, "Fg_getAppletId", h, r)) {
        return static_cast<int32_t>(r);
    }
    finish(h, kOk);
    return static_cast<int32_t>(h->design->appletId);
}

extern "C" int32_t ksimcore_freeGrabber(void* handle) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = findHandle(s, handle);
    if (h == nullptr) {
        return KSIM_ERR_INVALID_HANDLE;
    }
    int64_t result = kOk;
    takeCallInjection(s, "Fg_FreeGrabber", h, result);
    std::erase(s.creationOrder, handle);
    s.handles.erase(handle);
    return static_cast<int32_t>(result);
}

// ==== brimrt ====

extern "C" void* ksimcore_hapLoadFile(const char* fileName, int32_t boardType) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (takeHapOpenFailure(s) || fileName == nullptr) {
        return nullptr;
    }
    auto design = readImageFile(fileName);
    if (!design || design->boardType != static_cast<uint32_t>(boardType)) {
        return nullptr;
    }
    return openHap(s, std::move(design));
}

extern "C" void* ksimcore_hapLoadMemory(const void* image, uint64_t size) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (takeHapOpenFailure(s) || image == nullptr) {
        return nullptr;
    }
    auto design = parseImage(static_cast<const unsigned char*>(image), static_cast<std::size_t>(size));
    return design ? openHap(s, std::move(design)) : nullptr;
}

extern "C" int32_t ksimcore_hapRelease(void* hap) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.haps.erase(hap) == 1 ? kOk : KSIM_ERR_INVALID_HANDLE;
}

extern "C" int32_t ksimcore_hapRegisterCount(void* hap) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Hap* h = findHap(s, hap);
    return h == nullptr ? KSIM_ERR_INVALID_HANDLE : static_cast<int32_t>(h->design->registers.size());
}

extern "C" const char* ksimcore_hapRegisterName(void* hap, int32_t number) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Hap* h = findHap(s, hap);
    if (h == nullptr || number < 1 || number > static_cast<int32_t>(h->design->registers.size())) {
        return nullptr;
    }
    return h->design->registers[static_cast<std::size_t>(number - 1)].name.c_str();
}

extern "C" int32_t ksimcore_hapRegisterId(void* hap, const char* name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Hap* h = findHap(s, hap);
    if (h == nullptr || name == nullptr) {
        return 0;
    }
    for (const auto& r : h->design->registers) {
        if (r.name == name) {
            return static_cast<int32_t>(r.id);
        }
    }
    return 0;
}

extern "C" int32_t ksimcore_hapRegisterWidth(void* hap, uint32_t registerId) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Hap* h = findHap(s, hap);
    const RegisterDef* r = h == nullptr ? nullptr : h->design->findRegister(registerId);
    return r == nullptr ? 0 : static_cast<int32_t>(r->width);
}

extern "C" int32_t ksimcore_hapRegisterWritable(void* hap, uint32_t registerId) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Hap* h = findHap(s, hap);
    const RegisterDef* r = h == nullptr ? nullptr : h->design->findRegister(registerId);
    return r != nullptr && r->writable ? 1 : 0;
}

extern "C" const HapEventDescriptor* ksimcore_hapEventDescriptor(void* hap, int32_t index) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Hap* h = findHap(s, hap);
    if (h == nullptr || index < 0 || index >= static_cast<int32_t>(h->events.size())) {
        return nullptr;
    }
    return &h->events[static_cast<std::size_t>(index)];
}

// ==== kalt_hw ====

namespace {
uint64_t widthMask(uint32_t width) {
    return width >= 64 ? UINT64_MAX : (uint64_t{1} << width) - 1;
}
} // namespace

extern "C" int32_t ksimcore_hwWriteRegister(uint64_t device, uint32_t registerId, uint64_t value) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (int32_t rc; takeInjection(s.registerWriteFailures, registerId, rc)) {
        return rc;
    }
    const auto it = s.devices.find(device);
    const int index = it == s.devices.end() ? -1 : it->second.index(registerId);
    if (index < 0) {
        return KSIM_ERR_UNKNOWN;
    }
    const RegisterDef& r = it->second.design->registers[static_cast<std::size_t>(index)];
    if (!r.writable) {
        return KSIM_ERR_READ_ONLY;
    }
    it->second.registers[static_cast<std::size_t>(index)] = value & widthMask(r.width);
    ++s.registerWrites;
    return kOk;
}

extern "C" int32_t ksimcore_hwReadRegister(uint64_t device, uint32_t registerId, uint64_t* value) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (int32_t rc; takeInjection(s.registerReadFailures, registerId, rc)) {
        return rc;
    }
    const auto it = s.devices.find(device);
    const int index = it == s.devices.end() ? -1 : it->second.index(registerId);
    if (index < 0 || value == nullptr) {
        return KSIM_ERR_UNKNOWN;
    }
    *value = it->second.registers[static_cast<std::size_t>(index)];
    return kOk;
}

// ==== test control ====

extern "C" void ksim_reset(void) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    clearJournal(s);
    s.journalOn = true;
    s.journalLimit = KSIM_JOURNAL_DEFAULT_LIMIT;
    s.writeFailures.clear();
    s.readFailures.clear();
    s.initFailure.reset();
    s.callFailures.clear();
    s.hapOpenFailure.reset();
    s.registerWriteFailures.clear();
    s.registerReadFailures.clear();
    s.registerWrites = 0;
    s.noHandleLastError = 0;
    for (auto& [key, h] : s.handles) {
        h->resetValues();
    }
    for (auto& [key, d] : s.devices) {
        d.reset();
    }
}

extern "C" void* ksim_currentHandle(void) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.creationOrder.empty() ? nullptr : s.creationOrder.back();
}

extern "C" int32_t ksim_liveHandleCount(void) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return static_cast<int32_t>(s.handles.size());
}

extern "C" uint64_t ksim_handleDevice(void* handle) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = findHandle(s, handle);
    return h == nullptr ? 0 : h->device;
}

extern "C" void* ksim_handleHardwareApplet(void* handle) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = findHandle(s, handle);
    return h == nullptr ? nullptr : h->hap;
}

extern "C" uint32_t ksim_handleFlags(void* handle) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = findHandle(s, handle);
    return h == nullptr ? 0 : h->flags;
}

extern "C" int32_t ksim_handleInitFunction(void* handle) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = findHandle(s, handle);
    return h == nullptr ? 0 : h->initFunction;
}

extern "C" int32_t ksim_openHardwareAppletCount(void) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return static_cast<int32_t>(s.haps.size());
}

extern "C" int32_t ksim_getValue(void* handle, const char* name, void* value, int32_t type) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = currentOrGiven(s, handle);
    if (h == nullptr) {
        return KSIM_ERR_INVALID_HANDLE;
    }
    const Target t = findTarget(h, name);
    if (value == nullptr || (t.param == nullptr && t.runtime == nullptr)) {
        return KSIM_ERR_UNKNOWN;
    }
    if (t.param != nullptr) {
        const auto index = static_cast<std::size_t>(t.param->id - kFirstDesignId - 1);
        // Texts handed out here are released with ksim_freeText, not through the handle.
        return loadValue(nullptr, *t.param, h->values[index], value, type);
    }
    const int64_t v =
        t.runtime->id == kDmaStatusId ? (h->acquiring ? 1 : 0) : h->runtimeValues[t.runtime->id];
    return loadRuntimeValue(nullptr, v, value, type);
}

extern "C" int32_t ksim_setValue(void* handle, const char* name, const void* value, int32_t type) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = currentOrGiven(s, handle);
    if (h == nullptr) {
        return KSIM_ERR_INVALID_HANDLE;
    }
    const Target t = findTarget(h, name);
    if (value == nullptr || (t.param == nullptr && t.runtime == nullptr)) {
        return KSIM_ERR_UNKNOWN;
    }
    if (t.param != nullptr) {
        const auto index = static_cast<std::size_t>(t.param->id - kFirstDesignId - 1);
        return storeValue(*t.param, h->values[index], value, type);
    }
    if (t.runtime->id == kDmaStatusId) {
        return KSIM_ERR_READ_ONLY;
    }
    Int128 v;
    if (!readIncomingInteger(value, type, v)) {
        return KSIM_ERR_TYPE;
    }
    if (v < INT64_MIN || v > INT64_MAX) {
        return KSIM_ERR_RANGE;
    }
    h->runtimeValues[t.runtime->id] = static_cast<int64_t>(v);
    return kOk;
}

extern "C" void ksim_freeText(char* text) {
    delete[] text;
}

extern "C" int32_t ksim_parameterId(void* handle, const char* name) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = currentOrGiven(s, handle);
    if (h == nullptr) {
        return KSIM_ERR_INVALID_HANDLE;
    }
    const Target t = findTarget(h, name);
    return t.param != nullptr ? t.param->id : t.runtime != nullptr ? t.runtime->id : KSIM_ERR_UNKNOWN;
}

extern "C" void ksim_journalEnable(int32_t on) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.journalOn = on != 0;
}

extern "C" int32_t ksim_journalLimit(int32_t entries) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    const auto before = static_cast<int32_t>(s.journalLimit);
    if (entries >= 0) {
        s.journalLimit = static_cast<std::size_t>(entries);
        trimJournal(s);
    }
    return before;
}

extern "C" int32_t ksim_journalCount(void) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return static_cast<int32_t>(s.journal.size());
}

extern "C" int64_t ksim_journalDropped(void) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.journalDropped;
}

extern "C" uint64_t ksim_journalBytes(void) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.journalBytes;
}

extern "C" int32_t ksim_journalEntry(int32_t index, KsimWrite* entry) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (entry == nullptr || index < 0 || index >= static_cast<int32_t>(s.journal.size())) {
        return KSIM_ERR_UNKNOWN;
    }
    JournalRecord& r = s.journal[static_cast<std::size_t>(index)];
    *entry = r.entry;
    entry->name = r.name.c_str();
    entry->data = r.data.empty() ? nullptr : r.data.data();
    return kOk;
}

extern "C" void ksim_journalClear(void) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    clearJournal(s);
}

extern "C" void ksim_failWrite(const char* name, int32_t code, int32_t mode) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (name == nullptr) {
        return;
    }
    if (code == 0) {
        s.writeFailures.erase(name);
    } else {
        s.writeFailures[name] = Injection{code, mode == KSIM_ALWAYS};
    }
}

extern "C" void ksim_failRead(const char* name, int32_t code, int32_t mode) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (name == nullptr) {
        return;
    }
    if (code == 0) {
        s.readFailures.erase(name);
    } else {
        s.readFailures[name] = Injection{code, mode == KSIM_ALWAYS};
    }
}

extern "C" void ksim_failInit(int32_t lastErrorNumber, int32_t mode) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (mode < 0) {
        s.initFailure.reset();
    } else {
        s.initFailure = Injection{lastErrorNumber, mode == KSIM_ALWAYS};
    }
}

extern "C" void ksim_failCall(const char* function, int64_t result, int32_t lastErrorNumber, int32_t mode) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (function == nullptr) {
        return;
    }
    if (mode < 0) {
        s.callFailures.erase(function);
    } else {
        s.callFailures[function] = CallInjection{result, lastErrorNumber, mode == KSIM_ALWAYS};
    }
}

extern "C" void ksim_failHardwareAppletOpen(int32_t mode) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (mode < 0) {
        s.hapOpenFailure.reset();
    } else {
        s.hapOpenFailure = mode == KSIM_ALWAYS;
    }
}

extern "C" void ksim_failRegisterWrite(uint32_t registerId, int32_t code, int32_t mode) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (code == 0) {
        s.registerWriteFailures.erase(registerId);
    } else {
        s.registerWriteFailures[registerId] = Injection{code, mode == KSIM_ALWAYS};
    }
}

extern "C" void ksim_failRegisterRead(uint32_t registerId, int32_t code, int32_t mode) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (code == 0) {
        s.registerReadFailures.erase(registerId);
    } else {
        s.registerReadFailures[registerId] = Injection{code, mode == KSIM_ALWAYS};
    }
}

namespace {
Device* deviceFor(State& s, uint64_t device) {
    if (device == 0 && s.lastDevice) {
        device = *s.lastDevice;
    }
    const auto it = s.devices.find(device);
    return it == s.devices.end() ? nullptr : &it->second;
}
} // namespace

extern "C" int32_t ksim_setRegister(uint64_t device, uint32_t registerId, uint64_t value) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Device* d = deviceFor(s, device);
    const int index = d == nullptr ? -1 : d->index(registerId);
    if (index < 0) {
        return KSIM_ERR_UNKNOWN;
    }
    d->registers[static_cast<std::size_t>(index)] =
        value & widthMask(d->design->registers[static_cast<std::size_t>(index)].width);
    return kOk;
}

extern "C" int32_t ksim_getRegister(uint64_t device, uint32_t registerId, uint64_t* value) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Device* d = deviceFor(s, device);
    const int index = d == nullptr ? -1 : d->index(registerId);
    if (index < 0 || value == nullptr) {
        return KSIM_ERR_UNKNOWN;
    }
    *value = d->registers[static_cast<std::size_t>(index)];
    return kOk;
}

extern "C" int32_t ksim_registerWriteCount(void) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.registerWrites;
}

extern "C" int32_t ksim_variantPath(const char* variant, char* buffer, size_t size) {
    if (variant == nullptr || buffer == nullptr) {
        return KSIM_ERR_UNKNOWN;
    }
    std::string path = kalt::os::modulePathOf(reinterpret_cast<const void*>(&ksim_variantPath));
    const char sep = kalt::os::pathSeparator();
    const auto cut = path.find_last_of("/\\");
    path = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    path += std::string("velcore5-variants") + sep + variant + sep + "velcore5" + kalt::os::librarySuffix();
    if (path.size() + 1 > size) {
        return KSIM_ERR_RANGE;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return kOk;
}

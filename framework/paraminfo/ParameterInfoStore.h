// The parameter-information trees of an applet instance, one per camera port.
//
// The record layout of ParameterInfoNode is shared with the frame-grabber runtime, whose own
// Fg_getParameterInfo answers trees of the same records, and with applications, which walk the
// tree that Fg_getParameterInfo of an applet hands them. It is therefore fixed byte for byte for
// a 64-bit little-endian target; the static_asserts below hold it there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The kind of a node (ParameterInfoNode::kind).
enum ParameterInfoKind : std::int32_t {
    PARAMETER_INFO_CATEGORY = 0,
    PARAMETER_INFO_INT32 = 1, // 32-bit integer, unsigned limits
    PARAMETER_INFO_ENUMERATION = 3,
    PARAMETER_INFO_STRING = 5,
    PARAMETER_INFO_DOUBLE = 6,
    PARAMETER_INFO_INT32_ARRAY = 7,
    PARAMETER_INFO_DOUBLE_ARRAY = 8,
    PARAMETER_INFO_INT64 = 9,         // 64-bit integer, unsigned limits
    PARAMETER_INFO_INT32_SIGNED = 11, // 32-bit integer, signed limits
    PARAMETER_INFO_INT64_SECOND = 12, // 64-bit integer as the runtime describes it
    PARAMETER_INFO_INT32_ARRAY_SECOND = 13,
};

struct ParameterInfoNode;

// The 40-byte value block of a node (node offsets 40 to 79), one view per kind. Every byte a
// kind does not use is zero.
struct ParameterInfoCategoryBlock {
    std::int32_t childCount;      // 40
    std::int32_t unused0;         // 44
    ParameterInfoNode** children; // 48
    std::int32_t nextChildIndex;  // 56
    std::int32_t unused1[5];      // 60
};

struct ParameterInfoUInt32Limits { // kind 1
    std::uint32_t min;             // 40
    std::uint32_t max;             // 44
    std::uint32_t inc;             // 48
    std::uint32_t unused[7];
};

struct ParameterInfoInt32Limits { // kind 11
    std::int32_t min;
    std::int32_t max;
    std::int32_t inc;
    std::int32_t unused[7];
};

struct ParameterInfoUInt64Limits { // kind 9
    std::uint64_t min;             // 40
    std::uint64_t max;             // 48
    std::uint64_t inc;             // 56
    std::uint64_t unused[2];
};

struct ParameterInfoInt64Limits { // kind 12
    std::int64_t min;
    std::int64_t max;
    std::int64_t inc;
    std::int64_t unused[2];
};

struct ParameterInfoEnumerationBlock { // kind 3
    std::int32_t entryCount;           // 40
    std::int32_t unused0;              // 44
    char** entryNames;                 // 48
    std::int32_t* entryValues;         // 56
    void* unused1;                     // 64
    char** entryDescriptions;          // 72
};

struct ParameterInfoStringBlock { // kind 5
    void* unused0;                // 40
    char* text;                   // 48
    void* unused1[3];
};

struct ParameterInfoDoubleLimits { // kind 6
    double min;                    // 40
    double max;                    // 48
    double inc;                    // 56
    double unused[2];
};

struct ParameterInfoInt32ArrayBlock { // kinds 7 and 13
    std::int32_t min;                 // 40
    std::int32_t max;                 // 44
    std::int32_t count;               // 48
    std::int32_t zero;                // 52
    std::int32_t minAgain;            // 56
    std::int32_t unused[5];
};

struct ParameterInfoDoubleArrayBlock { // kind 8
    double min;                        // 40
    double max;                        // 48
    std::int32_t count;                // 56
    std::int32_t unused0;              // 60
    double minAgain;                   // 64
    double unused1;                    // 72
};

union ParameterInfoValueBlock {
    ParameterInfoCategoryBlock category;
    ParameterInfoUInt32Limits uint32Limits;
    ParameterInfoInt32Limits int32Limits;
    ParameterInfoUInt64Limits uint64Limits;
    ParameterInfoInt64Limits int64Limits;
    ParameterInfoEnumerationBlock enumeration;
    ParameterInfoStringBlock string;
    ParameterInfoDoubleLimits doubleLimits;
    ParameterInfoInt32ArrayBlock int32Array;
    ParameterInfoDoubleArrayBlock doubleArray;
    unsigned char raw[40];
};

struct ParameterInfoNode {
    std::int32_t kind;          // ParameterInfoKind
    std::int32_t indexInParent; // position in the parent's children; 0 for a top-level category
    char* displayName;          // label; the name of a category
    char* name;                 // SDK parameter name; NULL for a category made by addCategory
    std::int32_t access;        // bit 0 readable, bit 1 writable, bit 2 third access bit
    std::int32_t variability;   // 2: limits or access depend on other settings, 1 otherwise
    std::int32_t visible;       // 0: left out of the register description
    std::int32_t id;            // SDK parameter id; 0 for a category
    ParameterInfoValueBlock value;
    ParameterInfoNode* next;     // next top-level category of the port
    ParameterInfoNode* previous; // previous top-level category of the port
    std::int32_t depth;          // 0 top level, parent's depth + 1 for sub-categories
    std::int32_t unused0;
    char* parentName; // the parent's displayName for a sub-category
    char* unit;       // unit text or NULL
    std::int32_t port;
    std::int32_t unused1;
};

static_assert(sizeof(void*) == 8, "the node layout is that of a 64-bit target");
static_assert(sizeof(ParameterInfoValueBlock) == 40);
static_assert(sizeof(ParameterInfoNode) == 128);
static_assert(offsetof(ParameterInfoNode, kind) == 0);
static_assert(offsetof(ParameterInfoNode, indexInParent) == 4);
static_assert(offsetof(ParameterInfoNode, displayName) == 8);
static_assert(offsetof(ParameterInfoNode, name) == 16);
static_assert(offsetof(ParameterInfoNode, access) == 24);
static_assert(offsetof(ParameterInfoNode, variability) == 28);
static_assert(offsetof(ParameterInfoNode, visible) == 32);
static_assert(offsetof(ParameterInfoNode, id) == 36);
static_assert(offsetof(ParameterInfoNode, value) == 40);
static_assert(offsetof(ParameterInfoNode, next) == 80);
static_assert(offsetof(ParameterInfoNode, previous) == 88);
static_assert(offsetof(ParameterInfoNode, depth) == 96);
static_assert(offsetof(ParameterInfoNode, parentName) == 104);
static_assert(offsetof(ParameterInfoNode, unit) == 112);
static_assert(offsetof(ParameterInfoNode, port) == 120);
// Value block offsets, relative to the node.
static_assert(40 + offsetof(ParameterInfoCategoryBlock, childCount) == 40);
static_assert(40 + offsetof(ParameterInfoCategoryBlock, children) == 48);
static_assert(40 + offsetof(ParameterInfoCategoryBlock, nextChildIndex) == 56);
static_assert(40 + offsetof(ParameterInfoUInt32Limits, min) == 40);
static_assert(40 + offsetof(ParameterInfoUInt32Limits, max) == 44);
static_assert(40 + offsetof(ParameterInfoUInt32Limits, inc) == 48);
static_assert(40 + offsetof(ParameterInfoInt32Limits, inc) == 48);
static_assert(40 + offsetof(ParameterInfoUInt64Limits, min) == 40);
static_assert(40 + offsetof(ParameterInfoUInt64Limits, max) == 48);
static_assert(40 + offsetof(ParameterInfoUInt64Limits, inc) == 56);
static_assert(40 + offsetof(ParameterInfoInt64Limits, inc) == 56);
static_assert(40 + offsetof(ParameterInfoEnumerationBlock, entryCount) == 40);
static_assert(40 + offsetof(ParameterInfoEnumerationBlock, entryNames) == 48);
static_assert(40 + offsetof(ParameterInfoEnumerationBlock, entryValues) == 56);
static_assert(40 + offsetof(ParameterInfoEnumerationBlock, entryDescriptions) == 72);
static_assert(40 + offsetof(ParameterInfoStringBlock, text) == 48);
static_assert(40 + offsetof(ParameterInfoDoubleLimits, min) == 40);
static_assert(40 + offsetof(ParameterInfoDoubleLimits, max) == 48);
static_assert(40 + offsetof(ParameterInfoDoubleLimits, inc) == 56);
static_assert(40 + offsetof(ParameterInfoInt32ArrayBlock, min) == 40);
static_assert(40 + offsetof(ParameterInfoInt32ArrayBlock, max) == 44);
static_assert(40 + offsetof(ParameterInfoInt32ArrayBlock, count) == 48);
static_assert(40 + offsetof(ParameterInfoInt32ArrayBlock, zero) == 52);
static_assert(40 + offsetof(ParameterInfoInt32ArrayBlock, minAgain) == 56);
static_assert(40 + offsetof(ParameterInfoDoubleArrayBlock, min) == 40);
static_assert(40 + offsetof(ParameterInfoDoubleArrayBlock, max) == 48);
static_assert(40 + offsetof(ParameterInfoDoubleArrayBlock, count) == 56);
static_assert(40 + offsetof(ParameterInfoDoubleArrayBlock, minAgain) == 64);

// Owns the trees of all ports: every node, every string a node points to (private copies of the
// callers' texts), the children arrays and the enumeration arrays. Pointers handed out stay
// valid until the port is reset or the store destroyed.
//
// Creators return the new node, or NULL when they refuse: a port outside the store, a frozen
// port, a parameter node without a parent, or a parent that is not a category. A refusal changes
// nothing.
class ParameterInfoStore {
public:
    explicit ParameterInfoStore(int portCount);
    ~ParameterInfoStore();
    ParameterInfoStore(const ParameterInfoStore&) = delete;
    ParameterInfoStore& operator=(const ParameterInfoStore&) = delete;

    // Frees every node of the port, empties its list and clears its frozen flag.
    void resetPort(int port);
    // From now on every creator refuses the port until it is reset.
    void freezePort(int port);

    ParameterInfoNode* getHead(int port) const;
    // The first node of the port for a NULL node, else the node's next top-level category.
    ParameterInfoNode* getNext(const ParameterInfoNode* node, int port) const;

    // Without a parent the category becomes the new first top-level node of the port.
    ParameterInfoNode* addCategory(int port, ParameterInfoNode* parent, const char* name);
    // Gives a node of the store a private copy of name (NULL: no name), freeing the one it had.
    // Categories are created without one; a mirror of another tree names them as that tree does.
    void setNodeName(ParameterInfoNode* node, const char* name);

    ParameterInfoNode* addInteger(ParameterInfoNode* parent, const char* displayName, const char* name,
                                  std::uint32_t min, std::uint32_t max, std::uint32_t inc,
                                  std::int32_t access, std::int32_t variability, std::int32_t visible,
                                  const char* unit, std::int32_t id, int port);
    ParameterInfoNode* addIntegerKind11(ParameterInfoNode* parent, const char* displayName, const char* name,
                                        std::int32_t min, std::int32_t max, std::int32_t inc,
                                        std::int32_t access, std::int32_t variability, std::int32_t visible,
                                        const char* unit, std::int32_t id, int port);
    ParameterInfoNode* addInteger64(ParameterInfoNode* parent, const char* displayName, const char* name,
                                    std::uint64_t min, std::uint64_t max, std::uint64_t inc,
                                    std::int32_t access, std::int32_t variability, std::int32_t visible,
                                    const char* unit, std::int32_t id, int port);
    ParameterInfoNode* addInteger64Kind12(ParameterInfoNode* parent, const char* displayName,
                                          const char* name, std::int64_t min, std::int64_t max,
                                          std::int64_t inc, std::int32_t access, std::int32_t variability,
                                          std::int32_t visible, const char* unit, std::int32_t id, int port);
    // An enumeration with entryCount empty entries (no name, value 0, no description).
    ParameterInfoNode* addEnumeration(ParameterInfoNode* parent, const char* displayName, const char* name,
                                      int entryCount, std::int32_t access, std::int32_t variability,
                                      std::int32_t visible, const char* unit, std::int32_t id, int port);
    // Fills one entry: 0, -500 when the copy of the name cannot be allocated (the entry then has
    // no name), -2070 for a node that is not an enumeration or an index outside its entries.
    int setEnumerationEntry(ParameterInfoNode* node, int index, const char* name, int value,
                            const char* description);
    ParameterInfoNode* addString(ParameterInfoNode* parent, const char* displayName, const char* name,
                                 const char* text, std::int32_t access, std::int32_t variability,
                                 std::int32_t visible, const char* unit, std::int32_t id, int port);
    ParameterInfoNode* addDouble(ParameterInfoNode* parent, const char* displayName, const char* name,
                                 double min, double max, double inc, std::int32_t access,
                                 std::int32_t variability, std::int32_t visible, const char* unit,
                                 std::int32_t id, int port);
    // Array kinds keep no increment.
    ParameterInfoNode* addIntegerArray(ParameterInfoNode* parent, const char* displayName, const char* name,
                                       int count, int min, int max, int inc, std::int32_t access,
                                       std::int32_t variability, std::int32_t visible, const char* unit,
                                       std::int32_t id, int port);

private:
    bool portAccepts(int port) const;
    ParameterInfoNode* createParameter(std::int32_t kind, ParameterInfoNode* parent, const char* displayName,
                                       const char* name, std::int32_t access, std::int32_t variability,
                                       std::int32_t visible, const char* unit, std::int32_t id, int port);
    template <class Fill>
    ParameterInfoNode* addParameter(std::int32_t kind, ParameterInfoNode* parent, const char* displayName,
                                    const char* name, std::int32_t access, std::int32_t variability,
                                    std::int32_t visible, const char* unit, std::int32_t id, int port,
                                    Fill&& fill);
    void appendChild(ParameterInfoNode* parent, ParameterInfoNode* child);
    static void freeNode(ParameterInfoNode* node);

    int portCount;
    std::vector<ParameterInfoNode*> firstNode;
    std::vector<std::vector<ParameterInfoNode*>> nodes;
    std::vector<bool> frozen;
};

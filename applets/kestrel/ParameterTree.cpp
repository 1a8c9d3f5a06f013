// The parameter description of the Kestrel applet (port 0 of the instance's store): the fixed
// categories and parameters of ParameterTree.def, then, when asked for, the design's registers
// and a mirror of the selected design parameters.
#include "AllowedValues.h"
#include "KestrelApplet.h"

#include "wrapper/NodeAccess.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

namespace kestrel {

namespace {

using kalt::framework::EnumValueTable;

// Vocabulary of ParameterTree.def.
constexpr const char* NO_UNIT = nullptr;
// The micro sign of the Windows-1252 code page, then "s": units are 8-bit text.
constexpr const char MICROSECONDS[] = "\xB5"
                                      "s";
constexpr double DOUBLE_STEP = 2.220446049250313e-16; // 2^-52

// The categories, by their key in the .def; ROOT stands for "no parent".
enum TreeCategory : std::int32_t {
    ROOT,
#define KALT_TREE_CATEGORY(key, parent, display) key,
#define KALT_TREE_INTEGER(...)
#define KALT_TREE_INTEGER64(...)
#define KALT_TREE_DOUBLE(...)
#define KALT_TREE_ENUMERATION(...)
#define KALT_TREE_STRING(...)
#define KALT_TREE_INTEGER_ARRAY(...)
#include "ParameterTree.def"
#undef KALT_TREE_CATEGORY
#undef KALT_TREE_INTEGER
#undef KALT_TREE_INTEGER64
#undef KALT_TREE_DOUBLE
#undef KALT_TREE_ENUMERATION
#undef KALT_TREE_STRING
#undef KALT_TREE_INTEGER_ARRAY
    kCategoryKeyCount
};

enum class RowKind { Category, Integer, Integer64, Double, Enumeration, String, IntegerArray };

struct TreeRow {
    RowKind kind;
    TreeCategory category; // a category row: the category itself; a parameter: where it belongs
    TreeCategory parent;   // a category row: its parent
    const char* displayName;
    const char* name = nullptr;
    std::int32_t id = 0;
    std::uint64_t min = 0; // integers and arrays
    std::uint64_t max = 0;
    std::uint64_t inc = 0;
    double minDouble = 0.0;
    double maxDouble = 0.0;
    double incDouble = 0.0;
    std::int32_t count = 0; // enumeration entries, array elements
    EnumValueTable entries{};
    const char* text = nullptr;
    const char* unit = nullptr;
    std::int32_t access = 0;
    std::int32_t variability = 0;
};

// clang-format off
constexpr TreeRow kTreeRows[] = {
#define KALT_TREE_CATEGORY(key, parentKey, display)                                                          \
    {.kind = RowKind::Category, .category = key, .parent = parentKey, .displayName = display},
#define KALT_TREE_INTEGER(cat, NAME, ID, display, MIN, MAX, INC, UNIT, ACCESS, VARIABILITY)                  \
    {.kind = RowKind::Integer, .category = cat, .parent = ROOT, .displayName = display, .name = #NAME,        \
     .id = ID, .min = MIN, .max = MAX, .inc = INC, .unit = UNIT, .access = ACCESS, .variability = VARIABILITY},
#define KALT_TREE_INTEGER64(cat, NAME, ID, display, MIN, MAX, INC, UNIT, ACCESS, VARIABILITY)                \
    {.kind = RowKind::Integer64, .category = cat, .parent = ROOT, .displayName = display, .name = #NAME,      \
     .id = ID, .min = MIN, .max = MAX, .inc = INC, .unit = UNIT, .access = ACCESS, .variability = VARIABILITY},
#define KALT_TREE_DOUBLE(cat, NAME, ID, display, MIN, MAX, INC, UNIT, ACCESS, VARIABILITY)                   \
    {.kind = RowKind::Double, .category = cat, .parent = ROOT, .displayName = display, .name = #NAME,         \
     .id = ID, .minDouble = MIN, .maxDouble = MAX, .incDouble = INC, .unit = UNIT, .access = ACCESS,        \
     .variability = VARIABILITY},
#define KALT_TREE_ENUMERATION(cat, NAME, ID, display, COUNT, ACCESS, VARIABILITY)                            \
    {.kind = RowKind::Enumeration, .category = cat, .parent = ROOT, .displayName = display, .name = #NAME,    \
     .id = ID, .count = COUNT, .entries = Allowed::NAME, .access = ACCESS, .variability = VARIABILITY},
#define KALT_TREE_STRING(cat, NAME, ID, display, TEXT, ACCESS, VARIABILITY)                                  \
    {.kind = RowKind::String, .category = cat, .parent = ROOT, .displayName = display, .name = #NAME,         \
     .id = ID, .text = TEXT, .access = ACCESS, .variability = VARIABILITY},
#define KALT_TREE_INTEGER_ARRAY(cat, NAME, ID, display, COUNT, MIN, MAX, ACCESS, VARIABILITY)                \
    {.kind = RowKind::IntegerArray, .category = cat, .parent = ROOT, .displayName = display, .name = #NAME,   \
     .id = ID, .min = MIN, .max = MAX, .count = COUNT, .access = ACCESS, .variability = VARIABILITY},
#include "ParameterTree.def"
#undef KALT_TREE_CATEGORY
#undef KALT_TREE_INTEGER
#undef KALT_TREE_INTEGER64
#undef KALT_TREE_DOUBLE
#undef KALT_TREE_ENUMERATION
#undef KALT_TREE_STRING
#undef KALT_TREE_INTEGER_ARRAY
};
// clang-format on

constexpr std::size_t countRows(bool categories) {
    std::size_t n = 0;
    for (const TreeRow& row : kTreeRows) {
        n += (row.kind == RowKind::Category) == categories ? 1 : 0;
    }
    return n;
}

// Every enumeration row states the size of its table; every parent is created before its
// children; 32-bit limits fit.
constexpr bool rowsAreConsistent() {
    std::array<bool, kCategoryKeyCount> created{};
    created[ROOT] = true;
    for (const TreeRow& row : kTreeRows) {
        if (row.kind == RowKind::Category) {
            if (!created[row.parent] || created[row.category]) {
                return false;
            }
            created[row.category] = true;
            continue;
        }
        if (!created[row.category] || row.category == ROOT) {
            return false;
        }
        if (row.kind == RowKind::Enumeration && row.entries.size() != static_cast<std::size_t>(row.count)) {
            return false;
        }
        if ((row.kind == RowKind::Integer || row.kind == RowKind::IntegerArray) &&
            (row.min > 0xFFFFFFFFu || row.max > 0xFFFFFFFFu || row.inc > 0xFFFFFFFFu)) {
            return false;
        }
    }
    return true;
}

static_assert(countRows(true) == 31, "the description has 31 categories");
static_assert(countRows(false) == 152, "the description has 152 parameters");
static_assert(kCategoryKeyCount == 32);
static_assert(rowsAreConsistent());

constexpr std::size_t kEntryNameLength = 255; // characters of an entry name shown

ParameterInfoNode* createParameter(ParameterInfoStore& store, ParameterInfoNode* parent, const TreeRow& row) {
    switch (row.kind) {
    case RowKind::Integer:
        return store.addInteger(parent, row.displayName, row.name, static_cast<std::uint32_t>(row.min),
                                static_cast<std::uint32_t>(row.max), static_cast<std::uint32_t>(row.inc),
                                row.access, row.variability, 1, row.unit, row.id, 0);
    case RowKind::Integer64:
        return store.addInteger64(parent, row.displayName, row.name, row.min, row.max, row.inc, row.access,
                                  row.variability, 1, row.unit, row.id, 0);
    case RowKind::Double:
        return store.addDouble(parent, row.displayName, row.name, row.minDouble, row.maxDouble, row.incDouble,
                               row.access, row.variability, 1, row.unit, row.id, 0);
    case RowKind::String:
        return store.addString(parent, row.displayName, row.name, row.text, row.access, row.variability, 1,
                               row.unit, row.id, 0);
    case RowKind::IntegerArray:
        return store.addIntegerArray(parent, row.displayName, row.name, row.count, static_cast<int>(row.min),
                                     static_cast<int>(row.max), 0, row.access, row.variability, 1, row.unit,
                                     row.id, 0);
    case RowKind::Enumeration: {
        ParameterInfoNode* node = store.addEnumeration(parent, row.displayName, row.name, row.count,
                                                       row.access, row.variability, 1, row.unit, row.id, 0);
        for (std::int32_t i = 0; node != nullptr && i < row.count; ++i) {
            const auto& entry = row.entries[static_cast<std::size_t>(i)];
            std::string shown(entry.displayName, std::min(std::strlen(entry.displayName), kEntryNameLength));
            store.setEnumerationEntry(node, i, shown.c_str(), entry.value, entry.constantName);
        }
        return node;
    }
    case RowKind::Category:
        break;
    }
    return nullptr;
}

char* copyOfText(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    std::size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

const char* orEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// Every bit of a register of the width set.
std::uint64_t registerMaximum(std::int32_t width) {
    if (width <= 0) {
        return 0;
    }
    return width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
}

// One parameter per register of the hardware applet, DRA_<register>, under "Direct Register
// Access". The GenApi document leaves this category out.
void addRegisterParameters(FgHxWrapper& applet) {
    ParameterInfoStore& store = *applet.getParameterInfoStore();
    ParameterInfoNode* category = store.addCategory(0, nullptr, "Direct Register Access");
    if (category == nullptr) {
        return;
    }
    HapHandle hap = applet.getHardwareApplet();
    std::int32_t count = hapRegisterCount(hap);
    for (std::int32_t i = 1; i <= count; ++i) {
        const char* name = hapRegisterName(hap, i);
        if (name == nullptr) {
            continue;
        }
        std::int32_t registerId = hapRegisterId(hap, name);
        auto registerNumber = static_cast<std::uint32_t>(registerId);
        std::int32_t width = hapRegisterWidth(hap, registerNumber);
        std::int32_t access = hapRegisterWritable(hap, registerNumber) != 0 ? 7 : 1;
        std::string sdkName = std::string("DRA_") + name;
        std::string displayName = std::string(name) + " (" + std::to_string(width) + ")";
        std::int32_t id = registerId + kalt::framework::kRegisterIdBase;
        ParameterInfoNode* node =
            width > 32 ? store.addInteger64(category, displayName.c_str(), sdkName.c_str(), 0,
                                            registerMaximum(width), 1, access, 1, 1, nullptr, id, 0)
                       : store.addInteger(category, displayName.c_str(), sdkName.c_str(), 0,
                                          static_cast<std::uint32_t>(registerMaximum(width)), 1, access, 1, 1,
                                          nullptr, id, 0);
        if (node != nullptr) {
            applet.parameterNodes[0][id] = node;
        }
    }
}

// A copy of a design parameter node of the runtime's tree under the category, named
// DHXA_<design name>; NULL for a kind that is not mirrored.
ParameterInfoNode* mirrorDesignParameter(ParameterInfoStore& store, ParameterInfoNode* category,
                                         const ParameterInfoNode& source, const std::string& fallbackName,
                                         std::int32_t id) {
    std::string name = source.name != nullptr ? std::string("DHXA_") + source.name : fallbackName;
    const char* displayName = orEmpty(source.displayName);
    const auto& v = source.value;
    switch (source.kind) {
    case PARAMETER_INFO_INT32:
        return store.addInteger(category, displayName, name.c_str(), v.uint32Limits.min, v.uint32Limits.max,
                                v.uint32Limits.inc, source.access, source.variability, source.visible,
                                source.unit, id, 0);
    case PARAMETER_INFO_INT32_SIGNED:
        return store.addIntegerKind11(category, displayName, name.c_str(), v.int32Limits.min,
                                      v.int32Limits.max, v.int32Limits.inc, source.access, source.variability,
                                      source.visible, source.unit, id, 0);
    case PARAMETER_INFO_INT64:
        return store.addInteger64(category, displayName, name.c_str(), v.uint64Limits.min, v.uint64Limits.max,
                                  v.uint64Limits.inc, source.access, source.variability, source.visible,
                                  source.unit, id, 0);
    case PARAMETER_INFO_INT64_SECOND:
        return store.addInteger64Kind12(category, displayName, name.c_str(), v.int64Limits.min,
                                        v.int64Limits.max, v.int64Limits.inc, source.access,
                                        source.variability, source.visible, source.unit, id, 0);
    case PARAMETER_INFO_DOUBLE:
        return store.addDouble(category, displayName, name.c_str(), v.doubleLimits.min, v.doubleLimits.max,
                               v.doubleLimits.inc, source.access, source.variability, source.visible,
                               source.unit, id, 0);
    case PARAMETER_INFO_STRING:
        return store.addString(category, displayName, name.c_str(), v.string.text, source.access,
                               source.variability, source.visible, source.unit, id, 0);
    case PARAMETER_INFO_ENUMERATION: {
        const auto& e = v.enumeration;
        ParameterInfoNode* node =
            store.addEnumeration(category, displayName, name.c_str(), e.entryCount, source.access,
                                 source.variability, source.visible, source.unit, id, 0);
        for (std::int32_t i = 0; node != nullptr && i < e.entryCount; ++i) {
            store.setEnumerationEntry(node, i, e.entryNames != nullptr ? e.entryNames[i] : nullptr,
                                      e.entryValues != nullptr ? e.entryValues[i] : 0,
                                      e.entryDescriptions != nullptr ? e.entryDescriptions[i] : nullptr);
        }
        return node;
    }
    default:
        return nullptr;
    }
}

// The design parameters selected for direct access (DHXA_ names of the registry, in ascending
// order), under "Direct HX Access" and below it the runtime's own category path of each, every
// runtime category created once.
void addDesignParameters(FgHxWrapper& applet, const std::map<std::string, std::int32_t>& directIdByName) {
    if (directIdByName.empty()) {
        return;
    }
    ParameterInfoStore& store = *applet.getParameterInfoStore();
    ParameterInfoNode* top = store.addCategory(0, nullptr, "Direct HX Access");
    const ParameterInfoNode* root = applet.runtimeGetParameterInfo();
    if (top == nullptr || root == nullptr) {
        return;
    }
    std::map<const ParameterInfoNode*, ParameterInfoNode*> mirrored;
    for (const auto& [sdkName, sdkId] : directIdByName) {
        kalt::framework::FoundParameter found =
            kalt::framework::findParameterInTree(root, sdkId - kalt::framework::kDesignParameterIdBase);
        if (found.node == nullptr) {
            continue;
        }
        switch (found.node->kind) {
        case PARAMETER_INFO_INT32:
        case PARAMETER_INFO_ENUMERATION:
        case PARAMETER_INFO_STRING:
        case PARAMETER_INFO_DOUBLE:
        case PARAMETER_INFO_INT64:
        case PARAMETER_INFO_INT32_SIGNED:
        case PARAMETER_INFO_INT64_SECOND:
            break;
        default:
            continue;
        }
        ParameterInfoNode* current = top;
        for (const ParameterInfoNode* category : found.categories) {
            auto known = mirrored.find(category);
            if (known != mirrored.end()) {
                current = known->second;
                continue;
            }
            current = store.addCategory(0, current, orEmpty(category->displayName));
            if (current == nullptr) {
                break;
            }
            current->name = copyOfText(category->name);
            mirrored.emplace(category, current);
        }
        ParameterInfoNode* node = mirrorDesignParameter(store, current, *found.node, sdkName, sdkId);
        if (node != nullptr) {
            applet.parameterNodes[0][sdkId] = node;
        }
    }
}

} // namespace

void FgHxWrapperImpl::buildParameterInfoTree() {
    ParameterInfoStore& store = *getParameterInfoStore();
    std::array<ParameterInfoNode*, kCategoryKeyCount> categories{};
    auto& nodes = parameterNodes[0];
    for (const TreeRow& row : kTreeRows) {
        if (row.kind == RowKind::Category) {
            // A sub-category whose parent the store refused is left out, never made top-level.
            if (row.parent == ROOT || categories[row.parent] != nullptr) {
                categories[row.category] = store.addCategory(0, categories[row.parent], row.displayName);
            }
            continue;
        }
        ParameterInfoNode* node = createParameter(store, categories[row.category], row);
        if (node != nullptr) {
            nodes[row.id] = node;
        }
    }
    if (isDraEnabled()) {
        addRegisterParameters(*this);
    }
    addDesignParameters(*this, directIdByName);
}

} // namespace kestrel

// The parameter description of an applet (port 0 of the instance's store): the fixed categories
// and parameters of the applet's tree table, then, when asked for, the design's registers ("Direct
// Register Access") and a mirror of the design parameters selected for direct access ("Direct HX
// Access").
//
// An applet writes its fixed tree as a .def of KALT_TREE_* rows in creation order and expands it
// with TreeRows.inc (see there); this header gives the row type, the checks the applet states
// about its table at compile time, and the building.
#pragma once

#include "wrapper/AppletInstance.h"
#include "wrapper/EnumValueEntry.h"
#include "wrapper/FgHxWrapper.h"
#include "wrapper/NodeAccess.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace kalt::applets::tree {

// Vocabulary of the tree tables.
inline constexpr const char* NO_UNIT = nullptr;
// The micro sign of the Windows-1252 code page, then "s": units are 8-bit text.
inline constexpr const char MICROSECONDS[] = "\xB5"
                                             "s";
inline constexpr double DOUBLE_STEP = 2.220446049250313e-16; // 2^-52

// The category key of "no parent": a top-level category.
inline constexpr std::int32_t kRoot = 0;

enum class RowKind {
    Category,
    Integer,         // unsigned 32-bit limits
    SignedInteger,   // signed 32-bit limits
    Integer64,       // unsigned 64-bit limits
    SignedInteger64, // signed 64-bit limits
    Double,
    Enumeration,
    String,
    IntegerArray,
};

struct TreeRow {
    RowKind kind;
    std::int32_t category; // a category row: the category itself; a parameter: where it belongs
    std::int32_t parent;   // a category row: its parent
    const char* displayName;
    const char* name = nullptr;
    std::int32_t id = 0;
    std::uint64_t min = 0; // unsigned integers and arrays
    std::uint64_t max = 0;
    std::uint64_t inc = 0;
    std::int64_t signedMin = 0; // signed integers
    std::int64_t signedMax = 0;
    std::int64_t signedInc = 0;
    double minDouble = 0.0;
    double maxDouble = 0.0;
    double incDouble = 0.0;
    std::int32_t count = 0; // enumeration entries, array elements
    kalt::framework::EnumValueTable entries{};
    const char* text = nullptr;
    const char* unit = nullptr;
    std::int32_t access = 0;
    std::int32_t variability = 0;
};

constexpr std::size_t categoryCount(std::span<const TreeRow> rows) {
    return static_cast<std::size_t>(std::count_if(
        rows.begin(), rows.end(), [](const TreeRow& row) { return row.kind == RowKind::Category; }));
}

constexpr std::size_t parameterCount(std::span<const TreeRow> rows) {
    return rows.size() - categoryCount(rows);
}

namespace detail {

constexpr bool fitsUnsigned32(const TreeRow& row) {
    constexpr std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
    return row.min <= limit && row.max <= limit && row.inc <= limit;
}

constexpr bool fitsSigned32(const TreeRow& row) {
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    for (std::int64_t value : {row.signedMin, row.signedMax, row.signedInc}) {
        if (value < low || value > high) {
            return false;
        }
    }
    return true;
}

} // namespace detail

// Every category key is made once, after its parent and before its children; every enumeration
// row states the size of its table; 32-bit limits fit.
template <std::size_t N> constexpr bool rowsAreConsistent(const TreeRow (&rows)[N]) {
    std::array<bool, N + 1> created{}; // keys run from kRoot up to at most one per row
    created[kRoot] = true;
    auto known = [&](std::int32_t key) {
        return key >= 0 && static_cast<std::size_t>(key) <= N && created[key];
    };
    for (const TreeRow& row : rows) {
        if (row.kind == RowKind::Category) {
            if (!known(row.parent) || row.category <= kRoot || static_cast<std::size_t>(row.category) > N ||
                created[row.category]) {
                return false;
            }
            created[row.category] = true;
            continue;
        }
        if (row.category == kRoot || !known(row.category)) {
            return false;
        }
        if (row.kind == RowKind::Enumeration && row.entries.size() != static_cast<std::size_t>(row.count)) {
            return false;
        }
        if ((row.kind == RowKind::Integer || row.kind == RowKind::IntegerArray) &&
            !detail::fitsUnsigned32(row)) {
            return false;
        }
        if (row.kind == RowKind::SignedInteger && !detail::fitsSigned32(row)) {
            return false;
        }
    }
    return true;
}

namespace detail {

inline constexpr std::size_t kEntryNameLength = 255; // characters of an entry name shown

inline ParameterInfoNode* createParameter(ParameterInfoStore& store, ParameterInfoNode* parent,
                                          const TreeRow& row) {
    switch (row.kind) {
    case RowKind::Integer:
        return store.addInteger(parent, row.displayName, row.name, static_cast<std::uint32_t>(row.min),
                                static_cast<std::uint32_t>(row.max), static_cast<std::uint32_t>(row.inc),
                                row.access, row.variability, 1, row.unit, row.id, 0);
    case RowKind::SignedInteger:
        return store.addIntegerKind11(
            parent, row.displayName, row.name, static_cast<std::int32_t>(row.signedMin),
            static_cast<std::int32_t>(row.signedMax), static_cast<std::int32_t>(row.signedInc), row.access,
            row.variability, 1, row.unit, row.id, 0);
    case RowKind::Integer64:
        return store.addInteger64(parent, row.displayName, row.name, row.min, row.max, row.inc, row.access,
                                  row.variability, 1, row.unit, row.id, 0);
    case RowKind::SignedInteger64:
        return store.addInteger64Kind12(parent, row.displayName, row.name, row.signedMin, row.signedMax,
                                        row.signedInc, row.access, row.variability, 1, row.unit, row.id, 0);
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

inline const char* orEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// Every bit of a register of the width set.
inline std::uint64_t registerMaximum(std::int32_t width) {
    if (width <= 0) {
        return 0;
    }
    return width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
}

// One parameter per register of the hardware applet, DRA_<register>, under "Direct Register
// Access". The GenApi document leaves this category out.
inline void addRegisterParameters(FgHxWrapper& applet) {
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
inline ParameterInfoNode* mirrorDesignParameter(ParameterInfoStore& store, ParameterInfoNode* category,
                                                const ParameterInfoNode& source,
                                                const std::string& fallbackName, std::int32_t id) {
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
inline void addDesignParameters(FgHxWrapper& applet,
                                const std::map<std::string, std::int32_t>& directIdByName) {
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
        if (found.node == nullptr || !kalt::framework::isDirectAccessKind(found.node->kind)) {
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
            store.setNodeName(current, category->name);
            mirrored.emplace(category, current);
        }
        ParameterInfoNode* node = mirrorDesignParameter(store, current, *found.node, sdkName, sdkId);
        if (node != nullptr) {
            applet.parameterNodes[0][sdkId] = node;
        }
    }
}

} // namespace detail

// The fixed rows in table order, each parameter recorded in nodes under its id.
inline void addFixedRows(ParameterInfoStore& store, std::span<const TreeRow> rows,
                         std::map<std::int32_t, ParameterInfoNode*>& nodes) {
    std::vector<ParameterInfoNode*> categories(rows.size() + 1, nullptr);
    for (const TreeRow& row : rows) {
        auto category = static_cast<std::size_t>(row.category);
        if (row.kind == RowKind::Category) {
            // A sub-category whose parent the store refused is left out, never made top-level.
            auto parent = static_cast<std::size_t>(row.parent);
            if (row.parent == kRoot || categories[parent] != nullptr) {
                categories[category] = store.addCategory(0, categories[parent], row.displayName);
            }
            continue;
        }
        ParameterInfoNode* node = detail::createParameter(store, categories[category], row);
        if (node != nullptr) {
            nodes[row.id] = node;
        }
    }
}

// The whole description (port 0 of the instance's store): the fixed rows, recorded in the node
// map of process 0; then the registers when direct register access is enabled; then the mirror of
// the selected design parameters.
inline void buildParameterTree(FgHxWrapper& applet, std::span<const TreeRow> rows,
                               const std::map<std::string, std::int32_t>& directIdByName) {
    addFixedRows(*applet.getParameterInfoStore(), rows, applet.parameterNodes[0]);
    if (applet.isDraEnabled()) {
        detail::addRegisterParameters(applet);
    }
    detail::addDesignParameters(applet, directIdByName);
}

} // namespace kalt::applets::tree

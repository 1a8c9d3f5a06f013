/*
 * Builds a tree of C nodes mirroring the design's parameters, once per ParameterTree and only on
 * the first root call. The levels of each path become category nodes, shared by key, and the last
 * level a leaf. Top-level categories form a list through previous and next, starting at root_.
 * Children are gathered per parent and attached as arrays at the end. Nodes, strings and child
 * arrays are owned by the tree, so handed-out pointers last as long as it does.
 */
#include "tree.h"

#include "values.h"

#include <cfloat>
#include <cstring>
#include <map>

namespace kalt::sim {
namespace {

// Sets kind and limits from the type. A missing minimum or maximum takes the type's full range.
void fillLimits(KsimParameterNode& n, const ParamDef& p) {
    switch (p.type) {
    case ParamType::Int32:
        n.kind = 11;
        // Keeps the low 32 bits as a signed value. A minimum of -5 ends up stored as 0xFFFFFFFB.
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
        // Raw 64-bit patterns; without a minimum, INT64_MIN is stored as 0x8000000000000000.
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
        // The bit patterns are read as doubles; without limits the range is ±DBL_MAX, with
        // increment 0.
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
        // The low 32 bits wrap into the signed field: a maximum of 0xFFFFFFFF becomes -1, the same
        // -1 that an unsigned array without a maximum gets.
        n.value.arrayLimits.max =
            p.hasMax ? static_cast<int32_t>(static_cast<uint32_t>(p.maxBits)) : (s ? INT32_MAX : -1);
        n.value.arrayLimits.count = static_cast<int32_t>(p.count);
        n.value.arrayLimits.zero = 0;
        n.value.arrayLimits.minAgain = n.value.arrayLimits.min;
        break;
    }
    }
}

} // namespace

KsimParameterNode* ParameterTree::root(const Design& design) {
    // build sets built_ first, so later calls never rebuild. root_ stays null for a design without
    // parameters.
    if (!built_) {
        build(design);
    }
    return root_;
}

char* ParameterTree::keep(const std::string& text) {
    // Copies the text with its terminator. The heap buffer does not move when strings_ grows, so
    // the pointer stays valid.
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    strings_.push_back(std::move(copy));
    return strings_.back().get();
}

KsimParameterNode* ParameterTree::newNode() {
    nodes_.push_back(std::make_unique<KsimParameterNode>());
    KsimParameterNode* n = nodes_.back().get();
    // Zeroed, so every link, string and count not set later reads as null or 0.
    std::memset(n, 0, sizeof *n);
    return n;
}

void ParameterTree::build(const Design& design) {
    built_ = true;
    std::map<std::string, KsimParameterNode*> categories;
    std::map<KsimParameterNode*, std::vector<KsimParameterNode*>> children;
    KsimParameterNode* lastTop = nullptr;

    // Keys join the levels with '_', so x under "a" and x under "b" get the keys "a_x" and "b_x"
    // and stay apart. A parentless category is appended to the top-level list; any other goes into
    // its parent's child list with its index and depth.
    auto category = [&](const std::string& key, const std::string& displayName,
                        KsimParameterNode* parent) -> KsimParameterNode* {
        if (auto it = categories.find(key); it != categories.end()) {
            return it->second;
        }
        KsimParameterNode* c = newNode();
        c->kind = 0;
        c->displayName = keep(displayName);
        c->name = keep(key);
        if (parent == nullptr) {
            c->previous = lastTop;
            if (lastTop != nullptr) {
                lastTop->next = c;
            } else {
                root_ = c;
            }
            lastTop = c;
        } else {
            auto& siblings = children[parent];
            c->indexInParent = static_cast<int32_t>(siblings.size());
            c->depth = parent->depth + 1;
            c->parentName = keep(parent->displayName);
            siblings.push_back(c);
        }
        categories.emplace(key, c);
        return c;
    };

    for (const auto& p : design.params) {
        std::vector<std::string> levels;
        std::size_t start = 0;
        // "A/B/gain" yields the levels A and B and the leaf "gain".
        for (std::size_t slash; (slash = p.path.find('/', start)) != std::string::npos; start = slash + 1) {
            levels.push_back(p.path.substr(start, slash - start));
        }
        const std::string leaf = p.path.substr(start);
        KsimParameterNode* parent = nullptr;
        // A path with no slash goes under a top-level category named after the design.
        if (levels.empty()) {
            parent = category(design.name, design.name, nullptr);
        }
        std::string key;
        for (const auto& level : levels) {
            key = key.empty() ? level : key + "_" + level;
            parent = category(key, level, parent);
        }
        KsimParameterNode* n = newNode();
        n->displayName = keep(leaf);
        n->name = keep(p.name);
        n->access = p.access == Access::ReadOnly ? 1 : p.access == Access::WriteOnly ? 6 : 7;
        n->variability = 1;
        n->visible = 1;
        n->id = p.id;
        // An empty unit is given as null rather than as an empty string.
        n->unit = p.unit.empty() ? nullptr : keep(p.unit);
        fillLimits(*n, p);
        if (p.type == ParamType::Text) {
            n->value.string.text = keep(p.resetText);
        }
        // parent is never null here: it is either the design category or the last level.
        auto& siblings = children[parent];
        n->indexInParent = static_cast<int32_t>(siblings.size());
        siblings.push_back(n);
    }
    // Attached only now, because a parent's child count is known only after all parameters are
    // placed. Each list keeps design order, and nextChildIndex starts at the count.
    for (auto& [parent, list] : children) {
        auto array = std::make_unique<KsimParameterNode*[]>(list.size());
        std::copy(list.begin(), list.end(), array.get());
        parent->value.category.childCount = static_cast<int32_t>(list.size());
        parent->value.category.nextChildIndex = static_cast<int32_t>(list.size());
        parent->value.category.children = array.get();
        childArrays_.push_back(std::move(array));
    }
}

} // namespace kalt::sim

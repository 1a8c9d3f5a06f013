// Small helpers around the parameter-information nodes of an applet instance.
//
// The setters and limit updaters of every applet change one field of a node they find by SDK id
// in the instance's node map (process 0). A parameter the tree does not describe, or a node of
// another kind than the field needs, is passed over: a limit that cannot be shown is no reason to
// fail a setter.
//
// The search of the runtime's own parameter tree serves the mirror of design parameters: the
// runtime hands out that tree, so it is walked defensively (every node at most once).
#pragma once

#include "wrapper/FgHxWrapper.h"

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <vector>

namespace kalt::framework {

// The node of an SDK id of process 0, or NULL.
inline ParameterInfoNode* describedNode(FgHxWrapper& applet, std::int32_t id) {
    auto process = applet.parameterNodes.find(0);
    if (process == applet.parameterNodes.end()) {
        return nullptr;
    }
    auto node = process->second.find(id);
    return node != process->second.end() ? node->second : nullptr;
}

namespace detail {
inline bool hasInt32Limits(const ParameterInfoNode* node) {
    return node != nullptr &&
           (node->kind == PARAMETER_INFO_INT32 || node->kind == PARAMETER_INFO_INT32_SIGNED);
}
} // namespace detail

// The 32-bit maximum of an integer node.
inline void setNodeMax(FgHxWrapper& applet, std::int32_t id, std::uint32_t max) {
    ParameterInfoNode* node = describedNode(applet, id);
    if (detail::hasInt32Limits(node)) {
        node->value.uint32Limits.max = max;
    }
}

// The 32-bit minimum of an integer node.
inline void setNodeMin(FgHxWrapper& applet, std::int32_t id, std::uint32_t min) {
    ParameterInfoNode* node = describedNode(applet, id);
    if (detail::hasInt32Limits(node)) {
        node->value.uint32Limits.min = min;
    }
}

// The maximum of a double node.
inline void setNodeMaxDouble(FgHxWrapper& applet, std::int32_t id, double max) {
    ParameterInfoNode* node = describedNode(applet, id);
    if (node != nullptr && node->kind == PARAMETER_INFO_DOUBLE) {
        node->value.doubleLimits.max = max;
    }
}

// The access bits of any parameter node (7 read-write, 3 read-write, 1 read-only).
inline void setNodeAccess(FgHxWrapper& applet, std::int32_t id, std::int32_t access) {
    ParameterInfoNode* node = describedNode(applet, id);
    if (node != nullptr && node->kind != PARAMETER_INFO_CATEGORY) {
        node->access = access;
    }
}

// A parameter found in a parameter tree, with the categories above it from its top-level
// category down to its direct parent.
struct FoundParameter {
    const ParameterInfoNode* node = nullptr;
    std::vector<const ParameterInfoNode*> categories;
};

// Breadth-first search, from the first top-level category of a tree, for the parameter (any node
// that is not a category) of the id. Categories are visited in the order the work list reaches
// them: the children of each category in order, then the next top-level category. A node reached
// a second time (a tree that links back into itself) is not visited again.
inline FoundParameter findParameterInTree(const ParameterInfoNode* first, std::int32_t id) {
    FoundParameter found;
    if (first == nullptr) {
        return found;
    }
    std::deque<const ParameterInfoNode*> work{first};
    std::set<const ParameterInfoNode*> seen{first};
    std::map<const ParameterInfoNode*, const ParameterInfoNode*> parentOf{{first, nullptr}};
    const ParameterInfoNode* parentOfFound = nullptr;
    while (!work.empty() && found.node == nullptr) {
        const ParameterInfoNode* node = work.front();
        work.pop_front();
        if (node->kind != PARAMETER_INFO_CATEGORY) {
            continue;
        }
        const auto& block = node->value.category;
        for (std::int32_t i = 0; block.children != nullptr && i < block.childCount; ++i) {
            const ParameterInfoNode* child = block.children[i];
            if (child == nullptr) {
                continue;
            }
            if (child->kind == PARAMETER_INFO_CATEGORY) {
                if (seen.insert(child).second) {
                    parentOf[child] = node;
                    work.push_back(child);
                }
            } else if (child->id == id) {
                found.node = child;
                parentOfFound = node;
                break;
            }
        }
        const ParameterInfoNode* next = node->next;
        if (found.node == nullptr && next != nullptr && next->kind == PARAMETER_INFO_CATEGORY &&
            seen.insert(next).second) {
            parentOf[next] = parentOf[node];
            work.push_back(next);
        }
    }
    // Each category got its parent when first reached, from a category reached before it, so the
    // chain ends at a top-level category.
    for (const ParameterInfoNode* category = parentOfFound; category != nullptr;
         category = parentOf[category]) {
        found.categories.insert(found.categories.begin(), category);
    }
    return found;
}

} // namespace kalt::framework

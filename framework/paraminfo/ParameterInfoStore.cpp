/*
 * Keeps one tree of parameter-information records per port. Top-level categories form a doubly
 * linked list starting at firstNode, while sub-categories and parameters hang in their parent's
 * children array. Every node of a port, at any depth, is also kept in that port's nodes list, so
 * resetPort and the destructor free them all in one pass. Creators copy each caller string, build
 * the node inside a NodeHolder and reserve list room before linking, so a refusal or a bad_alloc
 * leaves the tree as it was. freezePort makes creators refuse the port until resetPort runs.
 */
#include "paraminfo/ParameterInfoStore.h"

#include <cstring>
#include <new>
#include <utility>

namespace {

// Returns a heap copy including the terminator, freed later with delete[]; NULL stays NULL so
// optional texts such as unit can be absent. A failed allocation throws bad_alloc, which the
// creators rely on to unwind.
char* copyText(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    std::size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// A node under construction: freed with everything hanging off it unless released.
struct NodeHolder {
    // Every use here passes freeNode as release, so a node dropped on an exception also loses the
    // strings and arrays it already owns.
    ParameterInfoNode* node = nullptr;
    void (*release)(ParameterInfoNode*) = nullptr;
    ~NodeHolder() {
        if (node != nullptr) {
            release(node);
        }
    }
    // Hands the node over and disarms the destructor; the creators call it only as their last
    // step, when nothing can throw any more.
    ParameterInfoNode* take() { return std::exchange(node, nullptr); }
};

} // namespace

// A negative count becomes 0 ports. The vectors are sized from the member portCount, which is
// already clamped because it is declared before them; reordering the members would size them from
// an uninitialized value.
ParameterInfoStore::ParameterInfoStore(int portCount_)
    : portCount(portCount_ > 0 ? portCount_ : 0), firstNode(static_cast<std::size_t>(portCount), nullptr),
      nodes(static_cast<std::size_t>(portCount)), frozen(static_cast<std::size_t>(portCount), false) {
    // Puts each port in its empty, unfrozen state; the lists of a new store are empty, so no node
    // is freed here.
    for (int port = 0; port < portCount; ++port) {
        resetPort(port);
    }
}

ParameterInfoStore::~ParameterInfoStore() {
    // Frees every node still held, across all ports.
    for (int port = 0; port < portCount; ++port) {
        resetPort(port);
    }
}

void ParameterInfoStore::resetPort(int port) {
    if (port < 0 || port >= portCount) {
        return;
    }
    // The list holds every node of the port, categories and parameters alike, so children are
    // freed by this loop and not through their parent's array.
    auto& list = nodes[static_cast<std::size_t>(port)];
    for (ParameterInfoNode* node : list) {
        freeNode(node);
    }
    list.clear();
    // Clearing the head keeps getHead from returning a freed node.
    firstNode[static_cast<std::size_t>(port)] = nullptr;
    frozen[static_cast<std::size_t>(port)] = false;
}

void ParameterInfoStore::freezePort(int port) {
    if (port >= 0 && port < portCount) {
        frozen[static_cast<std::size_t>(port)] = true;
    }
}

ParameterInfoNode* ParameterInfoStore::getHead(int port) const {
    if (port < 0 || port >= portCount) {
        return nullptr;
    }
    return firstNode[static_cast<std::size_t>(port)];
}

ParameterInfoNode* ParameterInfoStore::getNext(const ParameterInfoNode* node, int port) const {
    if (port < 0 || port >= portCount) {
        return nullptr;
    }
    // Only top-level categories are linked through next; sub-categories and parameters keep a NULL
    // next, so a walk from the head visits top-level categories only.
    return node == nullptr ? firstNode[static_cast<std::size_t>(port)] : node->next;
}

bool ParameterInfoStore::portAccepts(int port) const {
    return port >= 0 && port < portCount && !frozen[static_cast<std::size_t>(port)];
}

void ParameterInfoStore::freeNode(ParameterInfoNode* node) {
    // delete[] on NULL does nothing, so a node lacking any of these strings needs no check.
    delete[] node->displayName;
    delete[] node->name;
    delete[] node->unit;
    delete[] node->parentName;
    switch (node->kind) {
    case PARAMETER_INFO_CATEGORY:
        // Only the array is freed; the children themselves are in the port list and are freed from
        // there.
        delete[] node->value.category.children;
        break;
    case PARAMETER_INFO_STRING:
        delete[] node->value.string.text;
        break;
    case PARAMETER_INFO_ENUMERATION: {
        auto& e = node->value.enumeration;
        // entryCount is written only after all three arrays exist, so a node from a failed
        // addEnumeration has count 0 and skips this loop; the NULL checks cover arrays that were
        // never allocated.
        for (int i = 0; i < e.entryCount; ++i) {
            if (e.entryNames != nullptr) {
                delete[] e.entryNames[i];
            }
            if (e.entryDescriptions != nullptr) {
                delete[] e.entryDescriptions[i];
            }
        }
        delete[] e.entryNames;
        delete[] e.entryValues;
        delete[] e.entryDescriptions;
        break;
    }
    // Numeric and array kinds own no memory in their value block.
    default:
        break;
    }
    delete node;
}

// Grows the parent's children array by one; the child's indexInParent is already taken.
void ParameterInfoStore::appendChild(ParameterInfoNode* parent, ParameterInfoNode* child) {
    auto& block = parent->value.category;
    int count = block.childCount + 1;
    // The new array is allocated before anything changes, so a bad_alloc leaves the parent's
    // children and count untouched. For example, a parent with 2 children gives count 3: both old
    // pointers are copied and the child lands in slot 2.
    auto** children = new ParameterInfoNode*[static_cast<std::size_t>(count)];
    for (int i = 0; i < count - 1; ++i) {
        children[i] = block.children[i];
    }
    // The creators here raise nextChildIndex together with childCount, so the index normally
    // equals count - 1; an index past the end is clamped to the last slot.
    children[child->indexInParent < count ? child->indexInParent : count - 1] = child;
    // The old array is freed only after its pointers have been copied.
    delete[] block.children;
    block.children = children;
    block.childCount = count;
}

ParameterInfoNode* ParameterInfoStore::addCategory(int port, ParameterInfoNode* parent, const char* name) {
    // Refusals come before any allocation, so they change nothing.
    if (!portAccepts(port)) {
        return nullptr;
    }
    if (parent != nullptr && parent->kind != PARAMETER_INFO_CATEGORY) {
        return nullptr;
    }
    auto& list = nodes[static_cast<std::size_t>(port)];
    // Reserving first means the final push_back cannot throw once the node is linked into the
    // tree, where the holder would otherwise free a node the tree still points to.
    list.reserve(list.size() + 1);
    // Value-initialization zeroes the whole record: no children, indexInParent and depth 0, and
    // NULL name, next and previous.
    NodeHolder holder{new ParameterInfoNode{}, &freeNode};
    ParameterInfoNode* node = holder.node;
    node->kind = PARAMETER_INFO_CATEGORY;
    node->displayName = copyText(name);
    node->port = port;
    if (parent == nullptr) {
        ParameterInfoNode*& head = firstNode[static_cast<std::size_t>(port)];
        // New top-level categories go in front, so getHead returns the one added last; the new
        // head's previous stays NULL.
        node->next = head;
        if (head != nullptr) {
            head->previous = node;
        }
        head = node;
    } else {
        node->depth = parent->depth + 1;
        // If this copy throws, the holder frees the node before the parent is touched.
        node->parentName = copyText(parent->displayName);
        node->indexInParent = parent->value.category.nextChildIndex;
        // appendChild either succeeds in full or throws with the parent unchanged, and
        // nextChildIndex is raised only after it succeeds.
        appendChild(parent, node);
        ++parent->value.category.nextChildIndex;
    }
    list.push_back(holder.take());
    return node;
}

void ParameterInfoStore::setNodeName(ParameterInfoNode* node, const char* name) {
    if (node == nullptr) {
        return;
    }
    // Copying before freeing keeps the old name if the copy throws.
    char* copy = copyText(name);
    delete[] node->name;
    node->name = copy;
}

ParameterInfoNode* ParameterInfoStore::createParameter(std::int32_t kind, ParameterInfoNode* parent,
                                                       const char* displayName, const char* name,
                                                       std::int32_t access, std::int32_t variability,
                                                       std::int32_t visible, const char* unit,
                                                       std::int32_t id, int port) {
    // A parameter always needs a category parent; unlike a category, it cannot sit at top level.
    if (!portAccepts(port) || parent == nullptr || parent->kind != PARAMETER_INFO_CATEGORY) {
        return nullptr;
    }
    // The zeroed record leaves depth 0 and next, previous and parentName NULL for every parameter,
    // and the fill step sets only what its kind uses.
    auto* node = new ParameterInfoNode{};
    node->kind = kind;
    node->port = port;
    node->access = access;
    node->variability = variability;
    node->visible = visible;
    node->id = id;
    // kind is set before the copies so freeNode can run on the half-built node; its all-zero value
    // block holds no arrays to free.
    try {
        node->displayName = copyText(displayName);
        node->name = copyText(name);
        node->unit = copyText(unit);
    } catch (...) {
        freeNode(node);
        // The partial node is freed, and the caller still sees the bad_alloc.
        throw;
    }
    return node;
}

// Creates a parameter node, lets fill() set its value block, then links it into its parent and
// the port's list. Nothing is changed when the store refuses or an allocation fails on the way.
template <class Fill>
ParameterInfoNode* ParameterInfoStore::addParameter(std::int32_t kind, ParameterInfoNode* parent,
                                                    const char* displayName, const char* name,
                                                    std::int32_t access, std::int32_t variability,
                                                    std::int32_t visible, const char* unit, std::int32_t id,
                                                    int port, Fill&& fill) {
    ParameterInfoNode* node =
        createParameter(kind, parent, displayName, name, access, variability, visible, unit, id, port);
    if (node == nullptr) {
        return nullptr;
    }
    // From here on, a throw in fill or appendChild frees the node through the holder.
    NodeHolder holder{node, &freeNode};
    fill(node->value);
    auto& list = nodes[static_cast<std::size_t>(port)];
    // As in addCategory, push_back must not throw after the node is linked into its parent.
    list.reserve(list.size() + 1);
    node->indexInParent = parent->value.category.nextChildIndex;
    appendChild(parent, node);
    ++parent->value.category.nextChildIndex;
    list.push_back(holder.take());
    return node;
}

namespace {

// The block stores min a second time in minAgain, and zero keeps its 0 from the zeroed node.
void fillInt32Array(ParameterInfoValueBlock& block, int count, int min, int max) {
    block.int32Array.min = min;
    block.int32Array.max = max;
    block.int32Array.count = count;
    block.int32Array.minAgain = min;
}

} // namespace

// Expands to the six shared arguments in the order addParameter takes them after name, so each
// creator below must name its parameters exactly so.
#define KALT_PARAMETER_COMMON access, variability, visible, unit, id, port

ParameterInfoNode* ParameterInfoStore::addInteger(ParameterInfoNode* parent, const char* displayName,
                                                  const char* name, std::uint32_t min, std::uint32_t max,
                                                  std::uint32_t inc, std::int32_t access,
                                                  std::int32_t variability, std::int32_t visible,
                                                  const char* unit, std::int32_t id, int port) {
    return addParameter(PARAMETER_INFO_INT32, parent, displayName, name, KALT_PARAMETER_COMMON,
                        [&](ParameterInfoValueBlock& block) {
                            // The trailing {} zeroes the unused words, so the block's unused bytes
                            // stay zero.
                            block.uint32Limits = {min, max, inc, {}};
                        });
}

ParameterInfoNode* ParameterInfoStore::addIntegerKind11(ParameterInfoNode* parent, const char* displayName,
                                                        const char* name, std::int32_t min, std::int32_t max,
                                                        std::int32_t inc, std::int32_t access,
                                                        std::int32_t variability, std::int32_t visible,
                                                        const char* unit, std::int32_t id, int port) {
    return addParameter(PARAMETER_INFO_INT32_SIGNED, parent, displayName, name, KALT_PARAMETER_COMMON,
                        [&](ParameterInfoValueBlock& block) {
                            block.int32Limits = {min, max, inc, {}};
                        });
}

ParameterInfoNode* ParameterInfoStore::addInteger64(ParameterInfoNode* parent, const char* displayName,
                                                    const char* name, std::uint64_t min, std::uint64_t max,
                                                    std::uint64_t inc, std::int32_t access,
                                                    std::int32_t variability, std::int32_t visible,
                                                    const char* unit, std::int32_t id, int port) {
    return addParameter(PARAMETER_INFO_INT64, parent, displayName, name, KALT_PARAMETER_COMMON,
                        [&](ParameterInfoValueBlock& block) {
                            block.uint64Limits = {min, max, inc, {}};
                        });
}

ParameterInfoNode* ParameterInfoStore::addInteger64Kind12(ParameterInfoNode* parent, const char* displayName,
                                                          const char* name, std::int64_t min,
                                                          std::int64_t max, std::int64_t inc,
                                                          std::int32_t access, std::int32_t variability,
                                                          std::int32_t visible, const char* unit,
                                                          std::int32_t id, int port) {
    return addParameter(PARAMETER_INFO_INT64_SECOND, parent, displayName, name, KALT_PARAMETER_COMMON,
                        [&](ParameterInfoValueBlock& block) {
                            block.int64Limits = {min, max, inc, {}};
                        });
}

ParameterInfoNode* ParameterInfoStore::addEnumeration(ParameterInfoNode* parent, const char* displayName,
                                                      const char* name, int entryCount, std::int32_t access,
                                                      std::int32_t variability, std::int32_t visible,
                                                      const char* unit, std::int32_t id, int port) {
    // A negative count is refused before any node exists; 0 is accepted and gives zero-length
    // arrays.
    if (entryCount < 0) {
        return nullptr;
    }
    return addParameter(PARAMETER_INFO_ENUMERATION, parent, displayName, name, KALT_PARAMETER_COMMON,
                        [&](ParameterInfoValueBlock& block) {
                            auto& e = block.enumeration;
                            auto count = static_cast<std::size_t>(entryCount);
                            // The {} value-initializes every entry to a NULL name, a NULL
                            // description and value 0. entryCount is written last, so freeNode
                            // never walks arrays that do not exist yet.
                            e.entryNames = new char* [count] {};
                            e.entryDescriptions = new char* [count] {};
                            e.entryValues = new std::int32_t[count]{};
                            e.entryCount = entryCount;
                        });
}

int ParameterInfoStore::setEnumerationEntry(ParameterInfoNode* node, int index, const char* name, int value,
                                            const char* description) {
    if (node == nullptr || node->kind != PARAMETER_INFO_ENUMERATION || index < 0 ||
        index >= node->value.enumeration.entryCount) {
        return -2070;
    }
    auto& e = node->value.enumeration;
    // The old texts are freed first, so a later failure leaves the entry without texts rather than
    // with stale ones.
    delete[] e.entryNames[index];
    e.entryNames[index] = nullptr;
    delete[] e.entryDescriptions[index];
    e.entryDescriptions[index] = nullptr;
    e.entryValues[index] = value;
    if (name != nullptr) {
        std::size_t length = std::strlen(name);
        // A nothrow allocation turns a failed copy into -500 instead of an exception; the value is
        // already stored by then, and the description is not copied.
        char* copy = new (std::nothrow) char[length + 1];
        if (copy == nullptr) {
            return -500;
        }
        std::memcpy(copy, name, length + 1);
        e.entryNames[index] = copy;
    }
    if (description != nullptr) {
        std::size_t length = std::strlen(description);
        char* copy = new (std::nothrow) char[length + 1];
        // A failed description copy leaves the entry without a description, and the call still
        // returns 0.
        if (copy != nullptr) {
            std::memcpy(copy, description, length + 1);
            e.entryDescriptions[index] = copy;
        }
    }
    return 0;
}

ParameterInfoNode* ParameterInfoStore::addString(ParameterInfoNode* parent, const char* displayName,
                                                 const char* name, const char* text, std::int32_t access,
                                                 std::int32_t variability, std::int32_t visible,
                                                 const char* unit, std::int32_t id, int port) {
    // A NULL text stays NULL; freeNode deletes the text only for the string kind.
    return addParameter(PARAMETER_INFO_STRING, parent, displayName, name, KALT_PARAMETER_COMMON,
                        [&](ParameterInfoValueBlock& block) { block.string.text = copyText(text); });
}

ParameterInfoNode* ParameterInfoStore::addDouble(ParameterInfoNode* parent, const char* displayName,
                                                 const char* name, double min, double max, double inc,
                                                 std::int32_t access, std::int32_t variability,
                                                 std::int32_t visible, const char* unit, std::int32_t id,
                                                 int port) {
    return addParameter(PARAMETER_INFO_DOUBLE, parent, displayName, name, KALT_PARAMETER_COMMON,
                        [&](ParameterInfoValueBlock& block) {
                            block.doubleLimits = {min, max, inc, {}};
                        });
}

ParameterInfoNode* ParameterInfoStore::addIntegerArray(ParameterInfoNode* parent, const char* displayName,
                                                       const char* name, int count, int min, int max,
                                                       int /*inc*/, std::int32_t access,
                                                       std::int32_t variability, std::int32_t visible,
                                                       const char* unit, std::int32_t id, int port) {
    // Stored as kind 7; the inc argument is dropped.
    return addParameter(PARAMETER_INFO_INT32_ARRAY, parent, displayName, name, KALT_PARAMETER_COMMON,
                        [&](ParameterInfoValueBlock& block) { fillInt32Array(block, count, min, max); });
}

#undef KALT_PARAMETER_COMMON

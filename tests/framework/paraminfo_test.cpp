// The parameter-information store, and its record layout read back from the simulated runtime's
// own parameter tree.
#include "paraminfo/ParameterInfoStore.h"
#include "platform/platform.h"
#include "runtime/PlatformImports.h"
#include "wrapper/FgHxWrapper.h"
#include "wrapper/SdkIds.h"

#include "kalt_sim/simctl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Each test gets a one-port store whose only top-level category, "Root", is added during
// construction.
class Store : public ::testing::Test {
protected:
    ParameterInfoStore store{1};
    ParameterInfoNode* root = store.addCategory(0, nullptr, "Root");
};

// Root is added first, then B, then C, and each is placed in front, so the chain runs C, B, Root.
// getNext with null returns the head, and port 1 is outside this one-port store.
TEST_F(Store, TopLevelCategoriesArePrependedAndLinkedBothWays) {
    ParameterInfoNode* b = store.addCategory(0, nullptr, "B");
    ParameterInfoNode* c = store.addCategory(0, nullptr, "C");
    EXPECT_EQ(store.getHead(0), c);
    EXPECT_EQ(c->next, b);
    EXPECT_EQ(b->next, root);
    EXPECT_EQ(root->next, nullptr);
    EXPECT_EQ(root->previous, b);
    EXPECT_EQ(b->previous, c);
    EXPECT_EQ(c->previous, nullptr);
    EXPECT_EQ(store.getNext(nullptr, 0), c);
    EXPECT_EQ(store.getNext(c, 0), b);
    EXPECT_EQ(store.getNext(c, 1), nullptr);
}

// Depth is 0 at the top level and grows by one per level. Sub-categories are linked only into
// their parent's children and never into the next chain.
TEST_F(Store, SubCategoriesCarryDepthAndTheirParentsName) {
    ParameterInfoNode* sub = store.addCategory(0, root, "Sub");
    ParameterInfoNode* subSub = store.addCategory(0, sub, "SubSub");
    EXPECT_EQ(subSub->depth, 2);
    EXPECT_STREQ(subSub->parentName, "Sub");
    EXPECT_EQ(subSub->next, nullptr);
    EXPECT_EQ(store.getHead(0), root) << "sub-categories are not top-level";
    EXPECT_EQ(root->value.category.children[0], sub);
}

// Root starts here with two children, E and I. Each refused creator must return nullptr and leave
// those children and E's first entry untouched.
TEST_F(Store, CreatorsRefuseAndChangeNothing) {
    ParameterInfoNode* enumeration = store.addEnumeration(root, "E", "FG_E", 2, 7, 1, 1, nullptr, 5, 0);
    ASSERT_NE(enumeration, nullptr);
    store.setEnumerationEntry(enumeration, 0, "zero", 0, nullptr);
    ParameterInfoNode* value = store.addInteger(root, "I", "FG_I", 0, 10, 1, 7, 1, 1, nullptr, 6, 0);
    struct Case {
        const char* what;
        std::function<ParameterInfoNode*()> create;
    };
    const Case cases[] = {
        {"port outside the store",
         [&] { return store.addInteger(root, "X", "FG_X", 0, 1, 1, 7, 1, 1, nullptr, 9, 1); }},
        {"negative port", [&] { return store.addCategory(-1, nullptr, "X"); }},
        {"no parent", [&] { return store.addDouble(nullptr, "X", "FG_X", 0, 1, 0, 7, 1, 1, nullptr, 9, 0); }},
        {"enumeration as parent of a category", [&] { return store.addCategory(0, enumeration, "X"); }},
        {"enumeration as parent of a parameter",
         [&] { return store.addString(enumeration, "X", "FG_X", "t", 7, 1, 1, nullptr, 9, 0); }},
        {"integer as parent",
         [&] { return store.addInteger64(value, "X", "FG_X", 0, 1, 1, 7, 1, 1, nullptr, 9, 0); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.create(), nullptr) << c.what;
        EXPECT_EQ(root->value.category.childCount, 2) << c.what;
        EXPECT_EQ(enumeration->value.enumeration.entryCount, 2) << c.what;
        EXPECT_STREQ(enumeration->value.enumeration.entryNames[0], "zero") << c.what;
    }
    // A frozen port refuses both new categories and new parameters; resetPort empties the port and
    // lifts the freeze.
    store.freezePort(0);
    EXPECT_EQ(store.addCategory(0, nullptr, "Frozen"), nullptr);
    EXPECT_EQ(store.addInteger(root, "X", "FG_X", 0, 1, 1, 7, 1, 1, nullptr, 9, 0), nullptr);
    store.resetPort(0);
    EXPECT_EQ(store.getHead(0), nullptr);
    EXPECT_NE(store.addCategory(0, nullptr, "Again"), nullptr) << "reset unfreezes the port";
}

// An enumeration created with 2 entries accepts indexes 0 and 1. A second set on the same index
// replaces the name, the value and the description, and index 2 is refused with -2070.
TEST_F(Store, EnumerationEntriesStartEmptyAndKeepTheLastName) {
    ParameterInfoNode* e = store.addEnumeration(root, "E", "FG_E", 2, 7, 1, 1, nullptr, 5, 0);
    ASSERT_NE(e, nullptr);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(e->value.enumeration.entryNames[i], nullptr);
        EXPECT_EQ(e->value.enumeration.entryValues[i], 0);
        EXPECT_EQ(e->value.enumeration.entryDescriptions[i], nullptr);
    }
    EXPECT_EQ(store.setEnumerationEntry(e, 1, "first", 3, "described"), 0);
    EXPECT_EQ(store.setEnumerationEntry(e, 1, "second", 4, nullptr), 0);
    EXPECT_STREQ(e->value.enumeration.entryNames[1], "second");
    EXPECT_EQ(e->value.enumeration.entryValues[1], 4);
    EXPECT_EQ(e->value.enumeration.entryDescriptions[1], nullptr);
    EXPECT_EQ(store.setEnumerationEntry(e, 2, "outside", 0, nullptr), -2070);
}

// Every creator's node, byte for byte: kind, common fields, value block, zeros elsewhere.
TEST_F(Store, NodesHoldTheirValuesAtTheSharedOffsets) {
    // The readers use memcpy at raw offsets, so the layout is checked without depending on field
    // names, alignment or aliasing.
    auto bytes = [](const ParameterInfoNode* n) { return reinterpret_cast<const unsigned char*>(n); };
    auto i32 = [&](const ParameterInfoNode* n, std::size_t offset) {
        std::int32_t v;
        std::memcpy(&v, bytes(n) + offset, 4);
        return v;
    };
    auto f64 = [&](const ParameterInfoNode* n, std::size_t offset) {
        double v;
        std::memcpy(&v, bytes(n) + offset, 8);
        return v;
    };
    auto u64 = [&](const ParameterInfoNode* n, std::size_t offset) {
        std::uint64_t v;
        std::memcpy(&v, bytes(n) + offset, 8);
        return v;
    };
    const char unit[] = "pixel";
    ParameterInfoNode* integer =
        store.addInteger(root, "Width", "FG_WIDTH", 4, 4096, 4, 7, 2, 1, unit, kalt::sdk::FG_WIDTH, 0);
    ParameterInfoNode* wide = store.addInteger64(root, "W", "FG_W", 1, ~0ull, 2, 1, 1, 1, nullptr, 101, 0);
    ParameterInfoNode* real = store.addDouble(root, "D", "FG_D", -1.5, 2.5, 0.25, 3, 1, 1, nullptr, 102, 0);
    ParameterInfoNode* array =
        store.addIntegerArray(root, "A", "FG_A", 16, -3, 4095, 1, 7, 1, 1, nullptr, 103, 0);
    ParameterInfoNode* text = store.addString(root, "S", "FG_S", "*.lut", 7, 1, 0, nullptr, 104, 0);
    ASSERT_TRUE(integer && wide && real && array && text);

    // For the integer, the three arguments after the limits (7, 2, 1) sit at offsets 24, 28 and
    // 32, the id sits at 36, and min, max and step sit at 40, 44 and 48.
    EXPECT_EQ(i32(integer, 0), 1);
    EXPECT_EQ(i32(integer, 4), 0);
    EXPECT_EQ(i32(integer, 24), 7);
    EXPECT_EQ(i32(integer, 28), 2);
    EXPECT_EQ(i32(integer, 32), 1);
    EXPECT_EQ(i32(integer, 36), kalt::sdk::FG_WIDTH);
    EXPECT_EQ(i32(integer, 40), 4);
    EXPECT_EQ(i32(integer, 44), 4096);
    EXPECT_EQ(i32(integer, 48), 4);
    EXPECT_STREQ(integer->unit, "pixel");
    EXPECT_NE(integer->unit, unit) << "strings are private copies";
    EXPECT_EQ(i32(wide, 4), 1);
    // The 64-bit limits use 8-byte slots, so max sits at 48 and step at 56.
    EXPECT_EQ(u64(wide, 48), ~0ull);
    EXPECT_EQ(u64(wide, 56), 2u);
    EXPECT_EQ(f64(real, 40), -1.5);
    EXPECT_EQ(f64(real, 48), 2.5);
    EXPECT_EQ(f64(real, 56), 0.25);
    // The array block holds min -3 at 40 and again at 56, max 4095 at 44, count 16 at 48 and 0 at
    // 52.
    EXPECT_EQ(i32(array, 0), 7);
    EXPECT_EQ(i32(array, 40), -3);
    EXPECT_EQ(i32(array, 44), 4095);
    EXPECT_EQ(i32(array, 48), 16);
    EXPECT_EQ(i32(array, 52), 0);
    EXPECT_EQ(i32(array, 56), -3);
    EXPECT_STREQ(text->value.string.text, "*.lut");
    // The string's arguments 7, 1 and 0 follow the same common offsets, so the 0 lands at 32.
    EXPECT_EQ(i32(text, 32), 0);
    for (const ParameterInfoNode* n : {integer, wide, real, array, text}) {
        EXPECT_EQ(n->next, nullptr);
        EXPECT_EQ(n->previous, nullptr);
        EXPECT_EQ(n->depth, 0);
        EXPECT_EQ(n->parentName, nullptr);
        // Offset 120 and bytes 64 to 79 must stay zero for every kind, whatever its value block.
        EXPECT_EQ(i32(n, 120), 0);
        for (std::size_t offset = 64; offset < 80; ++offset) {
            EXPECT_EQ(bytes(n)[offset], 0) << n->name << " byte " << offset;
        }
    }
    // nextChildIndex advances once per child, and each child's indexInParent equals its position
    // in children.
    EXPECT_EQ(root->value.category.childCount, 5);
    EXPECT_EQ(root->value.category.nextChildIndex, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(root->value.category.children[i]->indexInParent, i);
    }
}

// B is the head because it was added last, so a depth-first search from the head reaches Deep,
// inside B's Inner, before Twin in A, although both have id 7. Starting at A finds Twin.
TEST(FindParameterNode, FindsTheFirstParameterDepthFirstAndNeverACategory) {
    ParameterInfoStore store(1);
    ParameterInfoNode* a = store.addCategory(0, nullptr, "A");
    ParameterInfoNode* b = store.addCategory(0, nullptr, "B"); // head: B, then A
    ParameterInfoNode* inner = store.addCategory(0, b, "Inner");
    ParameterInfoNode* deep = store.addInteger(inner, "Deep", "FG_DEEP", 0, 1, 1, 7, 1, 1, nullptr, 7, 0);
    ParameterInfoNode* inA = store.addInteger(a, "InA", "FG_IN_A", 0, 1, 1, 7, 1, 1, nullptr, 8, 0);
    ParameterInfoNode* twin = store.addInteger(a, "Twin", "FG_TWIN", 0, 1, 1, 7, 1, 1, nullptr, 7, 0);
    ASSERT_TRUE(deep && inA && twin);
    EXPECT_EQ(FgHxWrapper::findParameterNode(store.getHead(0), 7), deep);
    EXPECT_EQ(FgHxWrapper::findParameterNode(store.getHead(0), 8), inA);
    EXPECT_EQ(FgHxWrapper::findParameterNode(a, 7), twin);
    EXPECT_EQ(FgHxWrapper::findParameterNode(store.getHead(0), 0), nullptr) << "categories have id 0";
    EXPECT_EQ(FgHxWrapper::findParameterNode(nullptr, 7), nullptr);
}

// The runtime describes its design in the same records: walk its tree with this layout.
TEST(RuntimeTree, ReadsWithTheSharedRecordLayout) {
    // The runtime is loaded by name and given the Mini design, so its own parameter tree for port
    // 0 can be read with this build's record layout.
    ksim_reset();
    void* runtime = kalt::os::loadLibrary("velcore5");
    ASSERT_NE(runtime, nullptr);
    using Init = void* (*)(const char*, std::uint64_t, HapHandle, std::uint32_t);
    using Info = ParameterInfoNode* (*)(void*, std::int32_t);
    using Free = std::int32_t (*)(void*);
    auto init = reinterpret_cast<Init>(kalt::os::resolveSymbol(runtime, "Fg_InitHandleSlaveAware"));
    auto info = reinterpret_cast<Info>(kalt::os::resolveSymbol(runtime, "Fg_getParameterInfo"));
    auto freeGrabber = reinterpret_cast<Free>(kalt::os::resolveSymbol(runtime, "Fg_FreeGrabber"));
    ASSERT_TRUE(init && info && freeGrabber);
    HapHandle hap = hapLoadFile("Mini.hap", 30017, 1);
    ASSERT_NE(hap, nullptr);
    void* handle = init("Mini.hap", 7, hap, 0);
    ASSERT_NE(handle, nullptr);
    ParameterInfoNode* tree = info(handle, 0);
    ASSERT_NE(tree, nullptr);

    // Walks the siblings through next and compares non-category nodes by name. For categories it
    // descends into the children in order, checking indexInParent, depth and parentName against
    // the parent along the way.
    std::function<const ParameterInfoNode*(const ParameterInfoNode*, const char*)> byName =
        [&](const ParameterInfoNode* node, const char* name) -> const ParameterInfoNode* {
        for (; node != nullptr; node = node->next) {
            if (node->kind != PARAMETER_INFO_CATEGORY) {
                if (node->name != nullptr && std::strcmp(node->name, name) == 0) {
                    return node;
                }
                continue;
            }
            for (int i = 0; i < node->value.category.childCount; ++i) {
                const ParameterInfoNode* child = node->value.category.children[i];
                EXPECT_EQ(child->indexInParent, i);
                if (child->kind == PARAMETER_INFO_CATEGORY) {
                    EXPECT_EQ(child->depth, node->depth + 1);
                    EXPECT_STREQ(child->parentName, node->displayName);
                }
                if (const ParameterInfoNode* found = byName(child, name)) {
                    return found;
                }
            }
        }
        return nullptr;
    };
    const ParameterInfoNode* gain = byName(tree, "Device1_Process0_Test_Gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->kind, PARAMETER_INFO_DOUBLE);
    EXPECT_EQ(gain->value.doubleLimits.min, 0.0);
    EXPECT_EQ(gain->value.doubleLimits.max, 8.0);
    const ParameterInfoNode* signedValue = byName(tree, "Device1_Process0_Test_Signed");
    ASSERT_NE(signedValue, nullptr);
    EXPECT_EQ(signedValue->kind, PARAMETER_INFO_INT32_SIGNED);
    EXPECT_EQ(signedValue->value.int32Limits.min, -1000);
    EXPECT_EQ(signedValue->value.int32Limits.max, 1000);
    const ParameterInfoNode* table = byName(tree, "Device1_Process0_Test_Table");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->kind, PARAMETER_INFO_INT32_ARRAY);
    EXPECT_EQ(table->value.int32Array.count, 16);
    EXPECT_EQ(table->value.int32Array.max, 4095);
    // The array record repeats its min in a second slot, and both must match.
    EXPECT_EQ(table->value.int32Array.minAgain, table->value.int32Array.min);
    const ParameterInfoNode* leaf = byName(tree, "Device1_Process0_Test_Nested_Deep_Leaf");
    ASSERT_NE(leaf, nullptr);
    // findParameterNode must find the leaf in the runtime's tree by its own id.
    EXPECT_EQ(FgHxWrapper::findParameterNode(tree, leaf->id), leaf);

    // Frees the handle first, then the design, then the library the functions came from.
    freeGrabber(handle);
    hapRelease(hap);
    kalt::os::freeLibrary(runtime);
}

} // namespace

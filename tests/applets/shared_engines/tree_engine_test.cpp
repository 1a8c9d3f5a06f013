// The parameter-tree engine over a small table of its own (TestTree.def): the node kinds, limits
// and nesting it creates from the rows, and the checks an applet states about its table.
#include "tree/ParameterTree.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace {

namespace tree = kalt::applets::tree;
using kalt::framework::EnumValueEntry;

// Gives FG_SIGNAL_ANALYZER_CLEAR the one-entry table whose name "Apply" and description "FG_APPLY"
// the tree test expects on the clear node.
struct Allowed {
    static constexpr EnumValueEntry kApply[] = {{"Apply", 1, "FG_APPLY"}};
    static constexpr kalt::framework::EnumValueTable FG_SIGNAL_ANALYZER_CLEAR = kApply;
};

// Names the table file that TreeRows.inc reads to build kTreeRows. It is undefined again straight
// after.
#define KALT_TREE_DEF "TestTree.def"
#include "tree/TreeRows.inc"
#undef KALT_TREE_DEF

// The table's categories are Outputs, Signal Analyzer and Status; it also has five parameters.
static_assert(tree::categoryCount(kTreeRows) == 3);
static_assert(tree::parameterCount(kTreeRows) == 5);

// A parent made after its child, a parameter outside any category, an enumeration whose count is
// not its table's, 32-bit limits that do not fit: each makes a table inconsistent.
constexpr tree::TreeRow kChildFirst[] = {
    {.kind = tree::RowKind::Category, .category = 2, .parent = 1, .displayName = "child"},
    {.kind = tree::RowKind::Category, .category = 1, .parent = tree::kRoot, .displayName = "parent"},
};
// Integer row placed at kRoot rather than under a category.
constexpr tree::TreeRow kOutside[] = {
    {.kind = tree::RowKind::Integer, .category = tree::kRoot, .parent = tree::kRoot, .displayName = "x"},
};
// Declares a count of 2 while kApply holds one entry.
constexpr tree::TreeRow kWrongCount[] = {
    {.kind = tree::RowKind::Category, .category = 1, .parent = tree::kRoot, .displayName = "c"},
    {.kind = tree::RowKind::Enumeration,
     .category = 1,
     .parent = tree::kRoot,
     .displayName = "e",
     .count = 2,
     .entries = Allowed::kApply},
};
// -4294967296 is -2^32, below the int32 minimum of -2147483648.
constexpr tree::TreeRow kSignedTooWide[] = {
    {.kind = tree::RowKind::Category, .category = 1, .parent = tree::kRoot, .displayName = "c"},
    {.kind = tree::RowKind::SignedInteger,
     .category = 1,
     .parent = tree::kRoot,
     .displayName = "s",
     .signedMin = -4294967296},
};
// Each check runs at compile time, so an inconsistent table fails the build.
static_assert(!tree::rowsAreConsistent(kChildFirst));
static_assert(!tree::rowsAreConsistent(kOutside));
static_assert(!tree::rowsAreConsistent(kWrongCount));
static_assert(!tree::rowsAreConsistent(kSignedTooWide));

TEST(TreeEngine, RowsBecomeNodesOfTheirKindUnderTheirCategory) {
    ParameterInfoStore store(1);
    std::map<std::int32_t, ParameterInfoNode*> nodes;
    // Fills nodes keyed by SDK parameter id, one per parameter row. Categories are not entered,
    // hence 5 and not 8.
    tree::addFixedRows(store, kTreeRows, nodes);
    ASSERT_EQ(nodes.size(), 5u);

    // Top-level categories are prepended: the last one made comes first.
    ParameterInfoNode* status = store.getHead(0);
    ASSERT_NE(status, nullptr);
    EXPECT_STREQ(status->displayName, "Status");
    ParameterInfoNode* outputs = status->next;
    ASSERT_NE(outputs, nullptr);
    EXPECT_STREQ(outputs->displayName, "Outputs");

    // In creation order: the signed parameter, the sub-category, then the parameter back in
    // "Outputs" after it.
    const auto& children = outputs->value.category;
    // Children keep creation order, even though the sub-category sits between two rows of the same
    // parent.
    ASSERT_EQ(children.childCount, 3);
    EXPECT_EQ(children.children[0], nodes.at(kalt::sdk::FG_DIGIO_OUTPUT));
    EXPECT_STREQ(children.children[1]->displayName, "Signal Analyzer");
    EXPECT_EQ(children.children[2], nodes.at(kalt::sdk::FG_SIGNAL_ANALYZER_0_PULSE_COUNT));

    // Signed 32-bit node with limits -1 to 3 and no unit.
    const ParameterInfoNode* digio = nodes.at(kalt::sdk::FG_DIGIO_OUTPUT);
    EXPECT_EQ(digio->kind, PARAMETER_INFO_INT32_SIGNED);
    EXPECT_EQ(digio->value.int32Limits.min, -1);
    EXPECT_EQ(digio->value.int32Limits.max, 3);
    EXPECT_EQ(digio->unit, nullptr);

    // 64-bit node whose limits are -2^32 and 2^32 − 1, beyond any 32-bit range.
    const ParameterInfoNode* difference = nodes.at(kalt::sdk::FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE);
    EXPECT_EQ(difference->kind, PARAMETER_INFO_INT64_SECOND);
    EXPECT_EQ(difference->value.int64Limits.min, -4294967296);
    EXPECT_EQ(difference->value.int64Limits.max, 4294967295);
    EXPECT_EQ(std::string(difference->unit), "\xB5s");
    EXPECT_EQ(difference->variability, 2);
    EXPECT_EQ(difference->access, 1);

    const ParameterInfoNode* clear = nodes.at(kalt::sdk::FG_SIGNAL_ANALYZER_CLEAR);
    EXPECT_EQ(clear->kind, PARAMETER_INFO_ENUMERATION);
    ASSERT_EQ(clear->value.enumeration.entryCount, 1);
    EXPECT_STREQ(clear->value.enumeration.entryNames[0], "Apply");
    EXPECT_STREQ(clear->value.enumeration.entryDescriptions[0], "FG_APPLY");

    // Unsigned 32-bit node whose maximum is the full 2^32 − 1.
    EXPECT_EQ(nodes.at(kalt::sdk::FG_SIGNAL_ANALYZER_0_PULSE_COUNT)->value.uint32Limits.max, 4294967295u);
    EXPECT_EQ(nodes.at(kalt::sdk::FG_SYSTEMMONITOR_FPGA_DNA)->kind, PARAMETER_INFO_INT64);
    // The node kind is INT64, yet its limits are read through uint64Limits. The maximum
    // 144115188075855871 equals 2^57 − 1.
    EXPECT_EQ(nodes.at(kalt::sdk::FG_SYSTEMMONITOR_FPGA_DNA)->value.uint64Limits.max, 144115188075855871u);
}

// A category starts unnamed. setNodeName keeps its own copy of the text, and nullptr clears the
// name.
TEST(TreeEngine, StoreNamesANodeWithItsOwnCopy) {
    ParameterInfoStore store(1);
    ParameterInfoNode* category = store.addCategory(0, nullptr, "Mirror");
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->name, nullptr);
    std::string name = "Device1_Process0_Camera";
    store.setNodeName(category, name.c_str());
    // Overwriting the source buffer in place would show x's through a kept pointer. The expected
    // name proves the store made a copy.
    name.assign(name.size(), 'x');
    EXPECT_STREQ(category->name, "Device1_Process0_Camera");
    store.setNodeName(category, nullptr);
    EXPECT_EQ(category->name, nullptr);
}

} // namespace

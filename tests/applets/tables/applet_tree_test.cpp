// Every applet's parameter description as its tree rows build it, and its Info answers as the Info
// engine gives them from its rows, with the same checks for each applet: a node for every
// parameter the runtime does not answer, the categories and nodes applications see, and the
// answers by key. What each applet's tables hold is its row of facts (kestrel_tables.cpp and the
// others).
#include "TablesTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace kalt_test::tables;
using kalt_test::childNames;
using kalt_test::countCategories;

class AppletTreeTest : public TablesTest {
protected:
    void SetUp() override {
        ASSERT_EQ(tree::categoryCount(tables().tree), facts().categories);
        ASSERT_EQ(tree::parameterCount(tables().tree), facts().parameters);
    }
};
INSTANTIATE_TEST_SUITE_P(, AppletTreeTest, ::testing::ValuesIn(kApplets), AppletParamName());

// One node for every registered parameter but the seven the runtime answers; an enumerated
// parameter's node lists as many entries as its setter accepts; a node is read-only exactly when
// the dispatch refuses to set its parameter.
TEST_P(AppletTreeTest, TreeDescribesEveryParameterTheRuntimeDoesNotAnswer) {
    std::map<std::string, std::int32_t> registered;
    std::set<std::string> refused;
    for (const SdkRow& row : tables().sdk) {
        if (row.listed) {
            registered.emplace(row.name, row.id);
            if (row.set == Set::RO && row.get != Get::RUNTIME && row.get != Get::PROCESSES) {
                refused.insert(row.name);
            }
        }
    }
    for (const char* runtimeOwned : {"FG_APC_STOP_TIMEOUT", "FG_NR_OF_DMAS", "FG_NR_OF_CAMS",
                                     "FG_NR_OF_PROCESSES", "FG_DMA_PORT", "FG_CAM_PORT", "FG_TRANSFER_LEN"}) {
        EXPECT_EQ(registered.erase(runtimeOwned), 1u) << runtimeOwned;
    }
    std::map<std::string, std::int32_t> described;
    std::map<std::string, std::size_t> entryCounts;
    std::set<std::string> readOnly;
    for (const tree::TreeRow& row : tables().tree) {
        if (row.kind == tree::RowKind::Category) {
            continue;
        }
        EXPECT_TRUE(described.emplace(row.name, row.id).second) << row.name << " has two nodes";
        if (row.kind == tree::RowKind::Enumeration) {
            entryCounts.emplace(row.name, static_cast<std::size_t>(row.count));
            EXPECT_EQ(row.entries.size(), static_cast<std::size_t>(row.count)) << row.name;
        }
        if (row.access == 1) {
            readOnly.insert(row.name);
        }
    }
    EXPECT_EQ(described, registered);
    EXPECT_EQ(readOnly, refused);
    // Where the test lists the enumerated parameters by hand: as many entries as the setter takes.
    if (!tables().enumerated.empty()) {
        std::map<std::string, std::size_t> accepted;
        for (const EnumeratedRow& row : tables().enumerated) {
            accepted.emplace(row.name, row.table.size());
        }
        EXPECT_EQ(entryCounts, accepted);
    }
}

// A node's limit, as the kind of value the case gives.
std::variant<std::int64_t, std::uint64_t, double> limitOf(const ParameterInfoNode& node, Limit limit) {
    switch (limit) {
    case Limit::Int32Min:
        return std::int64_t{node.value.int32Limits.min};
    case Limit::Int32Max:
        return std::int64_t{node.value.int32Limits.max};
    case Limit::Int64Min:
        return std::int64_t{node.value.int64Limits.min};
    case Limit::Int64Max:
        return std::int64_t{node.value.int64Limits.max};
    case Limit::UInt32Min:
        return std::uint64_t{node.value.uint32Limits.min};
    case Limit::UInt32Max:
        return std::uint64_t{node.value.uint32Limits.max};
    case Limit::UInt32Inc:
        return std::uint64_t{node.value.uint32Limits.inc};
    case Limit::UInt64Max:
        return std::uint64_t{node.value.uint64Limits.max};
    case Limit::DoubleMin:
        return node.value.doubleLimits.min;
    case Limit::DoubleMax:
        return node.value.doubleLimits.max;
    case Limit::DoubleInc:
        return node.value.doubleLimits.inc;
    case Limit::ArrayCount:
        return std::int64_t{node.value.int32Array.count};
    case Limit::ArrayMax:
        return std::int64_t{node.value.int32Array.max};
    case Limit::EntryCount:
        return std::int64_t{node.value.enumeration.entryCount};
    }
    return std::int64_t{-1};
}

TEST_P(AppletTreeTest, TreeBuildsTheDescriptionApplicationsSee) {
    ParameterInfoStore store(1);
    std::map<std::int32_t, ParameterInfoNode*> nodes;
    tree::addFixedRows(store, tables().tree, nodes);
    EXPECT_EQ(nodes.size(), facts().parameters);

    // Top-level categories come newest first; parameters given back in a category follow its
    // sub-categories.
    std::vector<std::string> topLevel;
    std::size_t categories = 0;
    const ParameterInfoNode* children = nullptr;
    for (const ParameterInfoNode* node = store.getHead(0); node != nullptr; node = node->next) {
        topLevel.push_back(node->displayName);
        categories += countCategories(*node);
        if (topLevel.back() == facts().childrenOf) {
            children = node;
        }
    }
    EXPECT_EQ(topLevel, facts().topLevel);
    EXPECT_EQ(categories, facts().categories);
    ASSERT_NE(children, nullptr) << facts().childrenOf;
    EXPECT_EQ(childNames(*children), facts().children);

    for (const NodeCase& c : facts().nodes) {
        ASSERT_EQ(nodes.count(c.id), 1u) << c.id;
        const ParameterInfoNode* node = nodes.at(c.id);
        EXPECT_EQ(node->kind, c.kind) << c.id;
        EXPECT_STREQ(node->displayName, c.displayName) << c.id;
        ASSERT_NE(node->unit, nullptr) << c.id;
        EXPECT_STREQ(node->unit, c.unit) << c.id;
        EXPECT_EQ(node->access, c.access) << c.id;
        EXPECT_EQ(node->variability, c.variability) << c.id;
    }
    for (const LimitCase& c : facts().limits) {
        ASSERT_EQ(nodes.count(c.id), 1u) << c.id;
        EXPECT_EQ(limitOf(*nodes.at(c.id), c.limit), c.value)
            << c.id << " limit " << static_cast<int>(c.limit);
    }
    for (const EntryCase& c : facts().entries) {
        ASSERT_EQ(nodes.count(c.id), 1u) << c.id;
        const auto& enumeration = nodes.at(c.id)->value.enumeration;
        ASSERT_LT(c.entry, enumeration.entryCount) << c.id;
        EXPECT_STREQ(enumeration.entryNames[c.entry], c.name) << c.id;
        EXPECT_EQ(enumeration.entryValues[c.entry], c.value) << c.id;
        EXPECT_STREQ(enumeration.entryDescriptions[c.entry], c.description) << c.id;
    }
    std::map<std::string, const ParameterInfoNode*> byName;
    for (const auto& [id, node] : nodes) {
        byName.emplace(node->name, node);
    }
    for (const TextCase& c : facts().units) {
        ASSERT_EQ(byName.count(c.name), 1u) << c.name;
        ASSERT_NE(byName.at(c.name)->unit, nullptr) << c.name;
        EXPECT_STREQ(byName.at(c.name)->unit, c.text) << c.name;
    }

    std::set<std::int32_t> accessThree;
    std::size_t outputSelects = 0;
    for (const auto& [id, node] : nodes) {
        if (facts().unitsEverywhere) {
            EXPECT_NE(node->unit, nullptr) << id << " carries no unit text";
        }
        for (ParameterInfoKind kind : facts().absentKinds) {
            EXPECT_NE(node->kind, kind) << id;
        }
        if (node->access == 3) {
            accessThree.insert(id);
        }
        if (node->kind == PARAMETER_INFO_ENUMERATION && node->value.enumeration.entryCount == 42) {
            ++outputSelects;
        }
    }
    if (facts().accessThree) {
        EXPECT_EQ(accessThree, *facts().accessThree);
    }
    if (facts().outputSelects) {
        EXPECT_EQ(outputSelects, *facts().outputSelects);
    }
}

// The Info engine over the applet's rows and constants, with an icon and an image of its own.
TEST_P(AppletTreeTest, InfoEngineAnswersTheAppletsKeys) {
    static const unsigned char icon[] = {0x89, 'P', 'N', 'G'};
    static const unsigned char image[] = {1, 2, 3, 4, 5, 6};
    const info::AppletInfo answers(tables().info, tables().constants, {icon, sizeof icon},
                                   {image, sizeof image});
    for (const AnswerCase& c : facts().answers) {
        EXPECT_EQ(answers.answer(c.key, c.index, c.flag, const_cast<char*>(c.constant), nullptr), c.result)
            << c.key << " " << (c.constant != nullptr ? c.constant : "");
    }

    std::uint64_t size = 0;
    const void* bytes = nullptr;
    EXPECT_EQ(answers.answer(1041, 1, 1, &size, &bytes), 0);
    EXPECT_EQ(size, sizeof icon);
    EXPECT_EQ(bytes, icon);
    EXPECT_EQ(answers.answer(1042, 0, 0, &size, &bytes), 0);
    EXPECT_EQ(size, sizeof image);
    EXPECT_EQ(bytes, image);
    const void* text = nullptr;
    EXPECT_EQ(answers.answer(4176, 0, 0, nullptr, &text), 0);
    EXPECT_EQ(static_cast<const char*>(text), std::string(tables().applet));
    EXPECT_EQ(answers.answer(4096, 0, 0, nullptr, &text), 0);
    EXPECT_STREQ(static_cast<const char*>(text), tables().description);
    EXPECT_EQ(answers.answer(4112, 0, 0, nullptr, &text), 0);
    EXPECT_STREQ(static_cast<const char*>(text), facts().family);
    std::uint64_t zeroed = ~std::uint64_t{0};
    EXPECT_EQ(answers.answer(2304, 0, 0, &zeroed, nullptr), 0);
    EXPECT_EQ(zeroed, 0xFFFFFFFF00000000u); // a 32-bit 0 only
}

} // namespace

// Checks the table test makes over every applet's expanded tables: values that occur twice,
// agreement with its design description, and the categories of a parameter description built
// from its tree rows.
#pragma once

#include "paraminfo/ParameterInfoStore.h"
#include "wrapper/HxParameter.h" // the handles of the accessor probe in AppletTableRows.inc

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kalt_test {

// The values the projection gives that occur more than once.
template <class Range, class Projection> std::set<std::string> duplicates(const Range& rows, Projection key) {
    std::set<std::string> seen;
    std::set<std::string> twice;
    for (const auto& row : rows) {
        std::string value = key(row);
        if (!seen.insert(value).second) {
            twice.insert(value);
        }
    }
    return twice;
}

inline const std::set<std::string> kNone;

// The lines of a design description whose first word is the given one, split into words; none
// when the file cannot be read.
inline std::vector<std::vector<std::string>> designLines(const char* file, const std::string& keyword) {
    std::ifstream in(file);
    std::vector<std::vector<std::string>> lines;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> split{std::istream_iterator<std::string>(words), {}};
        if (!split.empty() && split[0] == keyword) {
            lines.push_back(split);
        }
    }
    return lines;
}

// Every design parameter and design event the tables name is in the design description, and the
// identifiers Info gives are the design's.
template <class HxRows, class EventRows>
void expectTablesAgreeWithDesign(const char* file, const HxRows& hxRows, const EventRows& eventRows,
                                 const std::string& hapId, const std::string& hapMultiDataId) {
    std::set<std::string> parameters;
    for (const auto& words : designLines(file, "param")) {
        std::string name = words.at(1);
        std::replace(name.begin(), name.end(), '/', '_');
        parameters.insert(name);
    }
    ASSERT_FALSE(parameters.empty()) << file;
    for (const auto& row : hxRows) {
        EXPECT_TRUE(parameters.count(row.name)) << row.name << " is not in the design";
    }
    std::set<std::string> events;
    for (const auto& words : designLines(file, "event")) {
        events.insert(words.at(2));
    }
    for (const auto& row : eventRows) {
        EXPECT_TRUE(events.count(row.designName)) << row.designName << " is not in the design";
    }
    auto ident = [&](const char* keyword) {
        auto lines = designLines(file, keyword);
        return lines.empty() ? std::string() : lines[0].at(1);
    };
    EXPECT_EQ(ident("ident1"), '"' + hapId + '"');
    EXPECT_EQ(ident("ident2"), '"' + hapMultiDataId + '"');
}

// The sub-categories (by display name) and parameters (by SDK name) below a category, in creation
// order.
inline std::vector<std::string> childNames(const ParameterInfoNode& category) {
    std::vector<std::string> names;
    const auto& block = category.value.category;
    for (std::int32_t i = 0; i < block.childCount; ++i) {
        const ParameterInfoNode* child = block.children[i];
        names.push_back(child->kind == PARAMETER_INFO_CATEGORY ? child->displayName : child->name);
    }
    return names;
}

// The category and every category below it.
inline std::size_t countCategories(const ParameterInfoNode& category) {
    std::size_t count = 1;
    const auto& block = category.value.category;
    for (std::int32_t i = 0; i < block.childCount; ++i) {
        if (block.children[i]->kind == PARAMETER_INFO_CATEGORY) {
            count += countCategories(*block.children[i]);
        }
    }
    return count;
}

} // namespace kalt_test

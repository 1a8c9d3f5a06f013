// The table test's fixture: one applet's tables (the parameter is the applet's name) and its facts.
#pragma once

#include "AppletTables.h"
#include "TableChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace kalt_test::tables {

inline const std::vector<std::string> kApplets = {"Kestrel", "Plover", "Merlin", "Avocet", "Godwit"};

class TablesTest : public ::testing::TestWithParam<std::string> {
protected:
    // Each call goes back through tablesOf, which walks the five applets' accessors until one's
    // applet field equals the test's name.
    const AppletTables& tables() const { return tablesOf(GetParam()); }
    const TableFacts& facts() const { return tables().facts; }
    // The applet's folder name: kestrel.
    std::string folder() const {
        std::string name = GetParam();
        // Lower-cases through unsigned char so std::tolower never receives a negative value;
        // Kestrel becomes kestrel, the folder holding its design and icon.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return name;
    }
    // The listed parameters, in index order.
    std::vector<SdkRow> listed() const {
        std::vector<SdkRow> rows;
        // Keeps the rows in registration order and drops those not listed, so a position in the
        // result is the index an application sees.
        std::copy_if(tables().sdk.begin(), tables().sdk.end(), std::back_inserter(rows),
                     [](const SdkRow& row) { return row.listed; });
        return rows;
    }
    // The first registered row with that name, listed or not; nullptr when there is none, which
    // the tests assert before dereferencing.
    const SdkRow* sdkRow(const std::string& name) const {
        const auto at = std::find_if(tables().sdk.begin(), tables().sdk.end(),
                                     [&](const SdkRow& row) { return name == row.name; });
        return at == tables().sdk.end() ? nullptr : &*at;
    }
};

// Names each instance after its applet, as in AppletTablesTest.Events/Kestrel.
struct AppletParamName {
    std::string operator()(const ::testing::TestParamInfo<std::string>& info) const { return info.param; }
};

} // namespace kalt_test::tables

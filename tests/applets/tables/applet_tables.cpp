// The five applets' tables by name.
#include "AppletTables.h"

#include <gtest/gtest.h>

namespace kalt_test::tables {

const AppletTables& tablesOf(std::string_view applet) {
    for (const AppletTables& (*tables)() :
         {kestrelTables, ploverTables, merlinTables, avocetTables, godwitTables}) {
        // The match is exact and case-sensitive: Kestrel matches, kestrel does not.
        if (tables().applet == applet) {
            return tables();
        }
    }
    // The failure is nonfatal, so the caller still needs a reference and gets Kestrel's tables.
    ADD_FAILURE() << "no tables of " << applet;
    return kestrelTables();
}

} // namespace kalt_test::tables

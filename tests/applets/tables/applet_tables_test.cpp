// Every applet's tables expanded on their own, with the same checks for each: their sizes, one id
// and one description per parameter and the standard SDK ids, the ids and descriptions beside the
// other applets', the dispatch modes, the events, the SDK constants Info answers, the Info rows,
// and their agreement with the design and the icon the library embeds. What each applet's tables
// hold is its row of facts (kestrel_tables.cpp and the others).
#include "TablesTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace kalt_test::tables;
using kalt_test::duplicates;
using kalt_test::kNone;

class AppletTablesTest : public TablesTest {};
INSTANTIATE_TEST_SUITE_P(, AppletTablesTest, ::testing::ValuesIn(kApplets), AppletParamName());

// The positions (from 1, as the design's documentation counts them) of the rows with a write or a
// read accessor.
std::set<std::size_t> positionsWithout(std::span<const HxRow> rows, Access excluded) {
    std::set<std::size_t> positions;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].access != excluded) {
            positions.insert(i + 1);
        }
    }
    return positions;
}
std::set<std::size_t> positionsOf(const std::vector<Range>& spans) {
    std::set<std::size_t> positions;
    for (const Range& span : spans) {
        for (std::size_t p = span.first; p <= span.last; ++p) {
            positions.insert(p);
        }
    }
    return positions;
}

// Five groups of lower-case hexadecimal digits of lengths 8, 4, 4, 4 and 12, joined by hyphens.
bool isGuidText(const std::string& text) {
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (hyphen ? c != '-' : !(std::isdigit(c) || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

TEST_P(AppletTablesTest, DesignParametersHaveOneRowEachAndTheAccessorsTheirCallersUse) {
    const auto& hx = tables().hx;
    ASSERT_EQ(hx.size(), facts().hxRows);
    EXPECT_EQ(tables().hxAccessorCount, facts().hxRows);
    EXPECT_EQ(duplicates(hx, [](const HxRow& row) { return std::string(row.name); }), kNone);

    std::size_t writers = 0;
    std::size_t readers = 0;
    std::vector<std::size_t> both;
    for (std::size_t i = 0; i < hx.size(); ++i) {
        writers += hx[i].access != Access::GET;
        readers += hx[i].access != Access::SET;
        if (hx[i].access == Access::GETSET) {
            both.push_back(i);
        }
    }
    EXPECT_EQ(writers, facts().writers);
    EXPECT_EQ(readers, facts().readers);
    EXPECT_EQ(both, facts().bothAccessors);
    if (!facts().writerPositions.empty()) {
        EXPECT_EQ(positionsWithout(hx, Access::GET), positionsOf(facts().writerPositions));
        EXPECT_EQ(positionsWithout(hx, Access::SET), positionsOf(facts().readerPositions));
    }

    // Each accessor reaches the id of its own row.
    const ProbeResult probed = tables().probe();
    EXPECT_EQ(probed.written, facts().probed.written);
    EXPECT_EQ(probed.read, facts().probed.read);

    for (const HxCase& c : facts().hxCases) {
        ASSERT_LT(c.row, hx.size());
        EXPECT_STREQ(hx[c.row].name, c.name) << "row " << c.row;
        if (c.access) {
            EXPECT_EQ(hx[c.row].access, *c.access) << "row " << c.row;
        }
    }
}

// Every SDK row has a name and an id of its own, the standard id of its name, below the ids of
// direct access; every name has a standard id, so shared handlers can name any of them.
// Registration order is the index order applications see.
TEST_P(AppletTablesTest, SdkParametersHaveOneIdEachAndTheStandardOne) {
    const auto& sdk = tables().sdk;
    const std::vector<SdkRow> rows = listed();
    ASSERT_EQ(rows.size(), facts().listed);
    EXPECT_EQ(sdk.size(), facts().registered);
    EXPECT_EQ(duplicates(sdk, [](const SdkRow& row) { return std::string(row.name); }), kNone);
    EXPECT_EQ(duplicates(sdk, [](const SdkRow& row) { return std::to_string(row.id); }), kNone);
    for (const SdkRow& row : sdk) {
        EXPECT_TRUE(kalt::sdk::agreesWithStandardId(row.name, row.id)) << row.name << " " << row.id;
        EXPECT_TRUE(row.id > 0 && row.id < 1000000) << row.name << " collides with the direct-access ids";
        EXPECT_TRUE(row.id >= facts().lowestId && row.id <= facts().highestId) << row.name << " " << row.id;
        EXPECT_TRUE(std::any_of(std::begin(kalt::sdk::kStandardIds), std::end(kalt::sdk::kStandardIds),
                                [&](const kalt::sdk::NamedId& id) { return id.name == row.name; }))
            << row.name;
    }
    const auto byId = [](const SdkRow& a, const SdkRow& b) { return a.id < b.id; };
    EXPECT_EQ(std::min_element(rows.begin(), rows.end(), byId)->id, facts().lowestId);
    EXPECT_EQ(std::max_element(sdk.begin(), sdk.end(), byId)->id, facts().highestId);

    for (const IdCase& c : facts().idCases) {
        ASSERT_LT(c.index, rows.size());
        EXPECT_STREQ(rows[c.index].name, c.name) << "index " << c.index;
        EXPECT_EQ(rows[c.index].id, c.id) << c.name;
    }
}

// The runtime-owned names are described by nothing, the debug interface by one fixed text, every
// other name by a text of its own; an empty description is still registered.
TEST_P(AppletTablesTest, DescriptionsOfEveryName) {
    const std::vector<SdkRow> rows = listed();
    std::vector<std::size_t> undescribed;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string text = rows[i].description;
        if (i >= 23 && i <= 29) {
            EXPECT_EQ(text, "") << rows[i].name;
        } else if (i >= 34 && i <= 46) {
            EXPECT_EQ(text, "Debug-Interface, Internal Use ONLY.") << rows[i].name;
        } else {
            EXPECT_FALSE(text.empty()) << rows[i].name;
        }
        if (text.empty()) {
            undescribed.push_back(i);
        }
        longest = std::max(longest, text.size());
    }
    EXPECT_EQ(undescribed, (std::vector<std::size_t>{23, 24, 25, 26, 27, 28, 29}));
    EXPECT_EQ(longest, facts().longestDescription);

    for (const TextCase& c : facts().descriptions) {
        const SdkRow* row = sdkRow(c.name);
        ASSERT_NE(row, nullptr) << c.name << " is not registered";
        EXPECT_STREQ(row->description, c.text) << c.name;
    }
    // The help texts: their first sentence and their length.
    for (const HelpCase& h : facts().help) {
        const SdkRow* row = sdkRow(h.name);
        ASSERT_NE(row, nullptr) << h.name << " is not registered";
        const std::string text = row->description;
        EXPECT_EQ(text.size(), h.length) << h.name;
        EXPECT_EQ(text.rfind(h.firstSentence, 0), 0u) << h.name;
    }
}

// A name two applets share has the same id in both; the other way round, some of Plover's ids
// name other parameters in the area-scan applets, so each dispatch must serve its own table.
TEST_P(AppletTablesTest, IdsAgreeWithTheOtherAppletsByNameButNotAllByNumber) {
    for (const std::string& other : kApplets) {
        std::map<std::string, std::int32_t> ids;
        for (const SdkRow& row : tablesOf(other).sdk) {
            ids.emplace(row.name, row.id);
        }
        for (const SdkRow& row : tables().sdk) {
            if (ids.count(row.name) != 0) {
                EXPECT_EQ(ids.at(row.name), row.id) << other << " " << row.name;
            }
        }
    }

    std::set<std::string> kestrel;
    for (const SdkRow& row : kestrelTables().sdk) {
        kestrel.insert(row.name);
    }
    std::set<std::string> notInKestrel;
    std::map<std::int32_t, std::string> ploverNames;
    for (const SdkRow& row : ploverTables().sdk) {
        ploverNames.emplace(row.id, row.name);
    }
    std::set<std::int32_t> otherNameInPlover;
    for (const SdkRow& row : tables().sdk) {
        if (kestrel.count(row.name) == 0) {
            notInKestrel.insert(row.name);
        }
        const auto named = ploverNames.find(row.id);
        if (named != ploverNames.end() && named->second != row.name) {
            otherNameInPlover.insert(row.id);
        }
    }
    if (facts().notInKestrel) {
        EXPECT_EQ(notInKestrel, *facts().notInKestrel);
    }
    std::set<std::int32_t> expected;
    for (const NamedId& c : facts().ploverNamesOtherwise) {
        expected.insert(c.id);
        ASSERT_EQ(ploverNames.count(c.id), 1u) << c.name;
        EXPECT_EQ(ploverNames.at(c.id), c.name);
    }
    EXPECT_EQ(otherNameInPlover, expected);
}

// Where an applet takes Plover's descriptions, every name it shares with Plover has Plover's text
// but the few it describes its own way.
TEST_P(AppletTablesTest, DescriptionsAreThoseOfPloverForSharedNames) {
    if (!facts().descriptionsAsPlover) {
        return; // the applet describes its parameters its own way
    }
    std::map<std::string, std::string> plover;
    for (const SdkRow& row : ploverTables().sdk) {
        if (row.description != nullptr) {
            plover.emplace(row.name, row.description);
        }
    }
    std::size_t shared = 0;
    for (const SdkRow& row : listed()) {
        if (plover.count(row.name) != 0 && facts().descriptionsNotPlovers.count(row.name) == 0) {
            EXPECT_EQ(row.description, plover.at(row.name)) << row.name;
            ++shared;
        }
    }
    EXPECT_EQ(shared, *facts().descriptionsAsPlover);
}

TEST_P(AppletTablesTest, DispatchModesMatchTheIdsThatNeedThem) {
    std::map<Set, std::size_t> setCount;
    std::map<Get, std::set<std::string>> byGet;
    std::set<std::string> readOnlyTriggers;
    for (const SdkRow& row : tables().sdk) {
        ++setCount[row.set];
        byGet[row.get].insert(row.name);
        if (row.set == Set::RO && std::string(row.name).find("TRIGGER") != std::string::npos) {
            readOnlyTriggers.insert(row.name);
        }
    }
    EXPECT_EQ(setCount[Set::RW], facts().rw);
    EXPECT_EQ(setCount[Set::LUT], facts().lut);
    EXPECT_EQ(setCount[Set::RO], facts().ro);

    using Names = std::set<std::string>;
    EXPECT_EQ(byGet[Get::RUNTIME], (Names{"FG_APC_STOP_TIMEOUT", "FG_NR_OF_DMAS", "FG_NR_OF_CAMS",
                                          "FG_DMA_PORT", "FG_CAM_PORT", "FG_TRANSFER_LEN"}));
    EXPECT_EQ(byGet[Get::TEXT],
              (Names{"FG_APPLET_ID", "FG_APPLET_BUILD_TIME", "FG_HAP_FILE", "FG_LUT_SAVE_FILE",
                     "FG_LUT_CUSTOM_FILE", "FG_DEBUGFILE", "FG_DEBUGSOURCENAME", "FG_DEBUGSAVECONFIG"}));
    EXPECT_EQ(byGet[Get::LUT], facts().lutGetters);
    EXPECT_EQ(byGet[Get::PROCESSES], (Names{"FG_NR_OF_PROCESSES"}));
    EXPECT_EQ(byGet[Get::DESCRIPTION], (Names{"FG_PARAM_DESCR"}));
    EXPECT_EQ(readOnlyTriggers, facts().readOnlyTriggers);

    // FG_PARAM_DESCR is answered by id only, the last row: no name, index or description of its own.
    const SdkRow& last = tables().sdk.back();
    EXPECT_STREQ(last.name, "FG_PARAM_DESCR");
    EXPECT_EQ(last.id, kalt::sdk::FG_PARAM_DESCR);
    EXPECT_FALSE(last.listed);
    EXPECT_EQ(last.set, Set::RO);
}

// Each name once, each design event once, in the order the registry binds them.
TEST_P(AppletTablesTest, Events) {
    const auto& events = tables().events;
    ASSERT_EQ(events.size(), facts().events);
    EXPECT_EQ(duplicates(events, [](const EventRow& row) { return std::string(row.sdkName); }), kNone);
    EXPECT_EQ(duplicates(events, [](const EventRow& row) { return std::string(row.designName); }), kNone);
    for (const EventCase& c : facts().eventCases) {
        ASSERT_LT(c.index, events.size());
        if (c.sdkName != nullptr) {
            EXPECT_STREQ(events[c.index].sdkName, c.sdkName) << c.index;
        }
        if (c.designName != nullptr) {
            EXPECT_STREQ(events[c.index].designName, c.designName) << c.index;
        }
    }
    for (const EventRow& row : events) {
        for (const char* word : facts().foreignEventWords) {
            EXPECT_EQ(std::string(row.sdkName).find(word), std::string::npos) << row.sdkName;
        }
    }
}

// Info answers exactly the constant names of the tables the description lists; the setter finds a
// value by searching its table, so a value listed twice would hide a row.
TEST_P(AppletTablesTest, InfoAnswersExactlyTheConstantsOfTheAllowedTables) {
    const auto& rows = tables().constants;
    ASSERT_EQ(rows.size(), facts().constants);
    EXPECT_EQ(duplicates(rows, [](const ConstantRow& row) { return std::string(row.name); }), kNone);
    std::map<std::string, std::int32_t> constants;
    for (const ConstantRow& row : rows) {
        constants[row.name] = row.value;
    }
    std::map<std::string, std::int32_t> fromTables;
    for (const tree::TreeRow& row : tables().tree) {
        for (const kalt::framework::EnumValueEntry& entry : row.entries) {
            auto [at, inserted] = fromTables.emplace(entry.constantName, entry.value);
            EXPECT_TRUE(inserted || at->second == entry.value) << entry.constantName << " has two values";
        }
        EXPECT_EQ(
            duplicates(row.entries,
                       [](const kalt::framework::EnumValueEntry& e) { return std::to_string(e.value); }),
            kNone)
            << (row.name != nullptr ? row.name : row.displayName);
    }
    EXPECT_EQ(fromTables, constants);

    for (const ConstantCase& c : facts().constantCases) {
        ASSERT_EQ(constants.count(c.name), 1u) << c.name;
        EXPECT_EQ(constants.at(c.name), c.value) << c.name;
    }
    for (const char* name : facts().absentConstants) {
        EXPECT_EQ(constants.count(name), 0u) << name;
    }
    for (const PositionCase& c : facts().constantPositions) {
        ASSERT_LT(c.index, rows.size());
        EXPECT_STREQ(rows[c.index].name, c.name) << c.index;
    }
}

TEST_P(AppletTablesTest, InfoKeys) {
    const auto& rows = tables().info;
    EXPECT_EQ(rows.size(), 35u);
    EXPECT_EQ(duplicates(rows, [](const info::InfoRow& row) { return std::to_string(row.key); }), kNone);
    for (const InfoCase& c : facts().infoCases) {
        const info::InfoRow* row = info::findInfoRow(rows, c.key);
        ASSERT_NE(row, nullptr) << c.key;
        EXPECT_EQ(row->result, c.result) << c.key;
        EXPECT_EQ(row->check, c.check) << c.key;
        EXPECT_EQ(row->answer, c.answer) << c.key;
    }
    for (std::int32_t key : facts().absentInfoKeys) {
        EXPECT_EQ(info::findInfoRow(rows, key), nullptr) << key;
    }
    EXPECT_EQ(info::findInfoRow(rows, 4176)->text, std::string(tables().applet));
    EXPECT_STREQ(info::findInfoRow(rows, 4112)->text, facts().family);
    const std::string version = tables().version;
    if (tables().instanceVersion != nullptr) {
        const std::string shortVersion = tables().instanceVersion;
        EXPECT_EQ(version.substr(version.size() - shortVersion.size() - 1), "." + shortVersion);
    }
    EXPECT_EQ(std::string(tables().buildVersion).rfind(version + ".", 0), 0u);
    EXPECT_TRUE(isGuidText(tables().hapId)) << tables().hapId;
    EXPECT_TRUE(isGuidText(tables().hapMultiDataId)) << tables().hapMultiDataId;
    EXPECT_STRNE(tables().hapId, tables().hapMultiDataId);
}

// Every design parameter and design event the tables name is in the design description the
// library embeds, and the identifiers Info gives are the design's.
TEST_P(AppletTablesTest, AgreeWithTheEmbeddedDesign) {
    const std::string file =
        std::string(KALT_SIM_DESIGNS_FOLDER) + "/" + folder() + "/" + folder() + ".design";
    kalt_test::expectTablesAgreeWithDesign(file.c_str(), tables().hx, tables().events, tables().hapId,
                                           tables().hapMultiDataId);
}

TEST_P(AppletTablesTest, IconIsA32By32Png) {
    const std::string file = std::string(KALT_APPLETS_FOLDER) + "/" + folder() + "/icon.png";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in.is_open()) << file;
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GE(bytes.size(), 24u);
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), bytes.begin()));
    auto bigEndian = [&](std::size_t at) {
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
               std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
    };
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(bigEndian(16), 32u);
    EXPECT_EQ(bigEndian(20), 32u);
}

// The applets whose enumerated parameters the test lists by hand with the number of entries their
// tree nodes list (the line-scan applets, whose lists share the rows of the trigger and routing).
const std::vector<std::string> kAppletsWithEnumeratedLists = {"Plover", "Avocet"};
class AppletEnumeratedTables : public TablesTest {};
INSTANTIATE_TEST_SUITE_P(, AppletEnumeratedTables, ::testing::ValuesIn(kAppletsWithEnumeratedLists),
                         AppletParamName());

// Each enumerated parameter once, registered, with as many entries as its node lists and no value
// twice; the constants Info answers are exactly those of its tables.
TEST_P(AppletEnumeratedTables, EveryEnumeratedParameterHasItsTable) {
    const auto& enumerated = tables().enumerated;
    ASSERT_EQ(enumerated.size(), facts().enumerated);
    EXPECT_EQ(duplicates(enumerated, [](const EnumeratedRow& row) { return std::string(row.name); }), kNone);
    std::map<std::string, std::int32_t> fromTables;
    for (const EnumeratedRow& row : enumerated) {
        EXPECT_EQ(row.table.size(), row.entries) << row.name;
        EXPECT_NE(sdkRow(row.name), nullptr) << row.name << " is not registered";
        EXPECT_EQ(
            duplicates(row.table,
                       [](const kalt::framework::EnumValueEntry& e) { return std::to_string(e.value); }),
            kNone)
            << row.name;
        for (const kalt::framework::EnumValueEntry& entry : row.table) {
            auto [at, inserted] = fromTables.emplace(entry.constantName, entry.value);
            EXPECT_TRUE(inserted || at->second == entry.value) << entry.constantName << " has two values";
        }
    }
    std::map<std::string, std::int32_t> constants;
    for (const ConstantRow& row : tables().constants) {
        constants[row.name] = row.value;
    }
    EXPECT_EQ(fromTables, constants);

    for (const AllowedCase& c : facts().allowedCases) {
        const auto row = std::find_if(enumerated.begin(), enumerated.end(), [&](const EnumeratedRow& r) {
            return std::string(r.name) == c.parameter;
        });
        ASSERT_NE(row, enumerated.end()) << c.parameter;
        const auto& entry = c.entry < 0 ? row->table.back() : row->table[static_cast<std::size_t>(c.entry)];
        EXPECT_EQ(entry.value, c.value) << c.parameter << " " << c.entry;
        if (c.displayName != nullptr) {
            EXPECT_STREQ(entry.displayName, c.displayName) << c.parameter << " " << c.entry;
        }
    }
}

} // namespace

// The Merlin tables expanded on their own: their sizes, one id and one allowed-value table per
// parameter, agreement with the standard SDK ids and with the ids Kestrel and Plover give the same
// names, the design the library embeds, the parameter description built by the tree engine, and
// Info answered by the Info engine.
#include "AllowedValues.h"
#include "AppletInfoData.h"
#include "info/AppletInfo.h"
#include "tree/ParameterTree.h"
#include "wrapper/SdkIds.h"

#include "../support/TableChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kalt_test::childNames;
using kalt_test::countCategories;
using kalt_test::duplicates;
using kalt_test::kNone;

using kalt::framework::EnumValueEntry;
using kalt::framework::EnumValueTable;
using merlin::Allowed;

#include "../support/AppletTableRows.inc"

using ConstantRow = kalt::applets::info::SdkConstant;
// Each KALT_SDK_CONSTANT(NAME, VALUE) entry in SdkConstants.def becomes one row holding the
// stringized name and the value cast to int32. The macro is undefined right after the include so
// the later includes can give it their own meaning. The Info tests below use these rows twice:
// once to compare them with the allowed-value tables, and once as the constants the Info engine
// answers.
constexpr ConstantRow kConstantRows[] = {
#define KALT_SDK_CONSTANT(NAME, VALUE) {#NAME, static_cast<std::int32_t>(VALUE)},
#include "SdkConstants.def"
#undef KALT_SDK_CONSTANT
};

// The names and ids the other applets register, to compare Merlin's with.
struct NamedId {
    // The stringized macro name, compared with Merlin's names as text.
    const char* name;
    std::int32_t id;
};
// Kestrel's listed and unlisted parameters both give a row, so the comparison sees every id
// Kestrel registers; the accessor and description arguments are dropped.
constexpr NamedId kKestrelIds[] = {
#define KALT_SDK_PARAMETER(NAME, ID, SET, GET, DESCRIPTION) {#NAME, ID},
#define KALT_SDK_UNLISTED_PARAMETER(NAME, ID, SET, GET) {#NAME, ID},
#include "kestrel/SdkParameters.def"
#undef KALT_SDK_PARAMETER
#undef KALT_SDK_UNLISTED_PARAMETER
};
// Unlike NamedId, this keeps the description; an unlisted Plover parameter has none and gets
// nullptr, which the descriptions test filters out.
struct PloverRow {
    const char* name;
    std::int32_t id;
    const char* description;
};
// Built from Plover's table by the same two macros as Kestrel's, plus the description text.
constexpr PloverRow kPloverRows[] = {
#define KALT_SDK_PARAMETER(NAME, ID, SET, GET, DESCRIPTION) {#NAME, ID, DESCRIPTION},
#define KALT_SDK_UNLISTED_PARAMETER(NAME, ID, SET, GET) {#NAME, ID, nullptr},
#include "plover/SdkParameters.def"
#undef KALT_SDK_PARAMETER
#undef KALT_SDK_UNLISTED_PARAMETER
};

// Fails the build if the probe's parameter count moves away from 164, the row count the first test
// asserts for kHxRows at run time.
static_assert(AccessorProbe::kHxParameterCount == 164);

// The parameter description as the applet binds it: rows without a unit carry the empty text.
namespace tree = kalt::applets::tree;
// Both macros are read by TreeRows.inc and undefined right after it. The tree test later reads
// FG_USEDVAL's unit back as the empty text supplied here.
#define KALT_TREE_NO_UNIT ""
#define KALT_TREE_DEF "ParameterTree.def"
#include "tree/TreeRows.inc"
#undef KALT_TREE_DEF
#undef KALT_TREE_NO_UNIT

// These compile-time counts are checked again on the built store: 147 nodes and 29 categories
// counted through the top-level chain. They must move together.
static_assert(tree::categoryCount(kTreeRows) == 29, "the description has 29 categories");
static_assert(tree::parameterCount(kTreeRows) == 147, "the description has 147 parameters");

// Keeps only the listed rows, in table order. Later indexes such as 92 or 153 count positions in
// this filtered list, not in kSdkRows. The table has 155 rows and one of them is unlisted.
std::vector<SdkRow> listedRows() {
    std::vector<SdkRow> rows;
    std::copy_if(std::begin(kSdkRows), std::end(kSdkRows), std::back_inserter(rows),
                 [](const SdkRow& row) { return row.listed; });
    return rows;
}

// The positions (from 1, as the design's documentation counts them) of the rows with a write or a
// read accessor.
std::set<std::size_t> positionsWith(Access excluded) {
    // Collects the rows whose access differs from the excluded one. Excluding GET keeps every row
    // with a write accessor, read-write rows included. Excluding SET keeps every row with a read
    // accessor.
    std::set<std::size_t> positions;
    for (std::size_t i = 0; i < std::size(kHxRows); ++i) {
        if (kHxRows[i].access != excluded) {
            // Position i + 1, so kHxRows[0] is position 1 and kHxRows[163] is position 164.
            positions.insert(i + 1);
        }
    }
    return positions;
}

// Expands inclusive spans into single positions: {105, 105} gives just 105, and {3, 48} gives 46
// positions. Overlapping spans merge in the set.
std::set<std::size_t> ranges(std::initializer_list<std::pair<std::size_t, std::size_t>> spans) {
    std::set<std::size_t> positions;
    for (auto [first, last] : spans) {
        for (std::size_t p = first; p <= last; ++p) {
            positions.insert(p);
        }
    }
    return positions;
}

TEST(MerlinTables, DesignParametersHaveOneRowEachAndTheAccessorsTheirCallersUse) {
    // ASSERT rather than EXPECT, because the test later indexes kHxRows[163] directly.
    ASSERT_EQ(std::size(kHxRows), 164u);
    // Design names must be unique: a repeated name would be reported by duplicates instead of
    // kNone.
    EXPECT_EQ(duplicates(kHxRows, [](const HxRow& row) { return std::string(row.name); }), kNone);
    // 130 write and 46 read accessors; 12 rows have both.
    EXPECT_EQ(positionsWith(Access::GET), ranges({{3, 48},
                                                  {65, 67},
                                                  {69, 70},
                                                  {76, 89},
                                                  {91, 92},
                                                  {95, 99},
                                                  {102, 103},
                                                  {105, 105},
                                                  {109, 160},
                                                  {162, 164}}));
    // The write spans sum to 130 positions and the read spans to 46. They overlap at 38–39, 92,
    // 109, 118–119, 122–123, 126–127 and 130–131, which is 12 positions. So 130 + 46 − 12 = 164,
    // and every row has at least one accessor.
    EXPECT_EQ(positionsWith(Access::SET), ranges({{1, 2},
                                                  {38, 39},
                                                  {49, 64},
                                                  {68, 68},
                                                  {71, 75},
                                                  {90, 90},
                                                  {92, 94},
                                                  {100, 101},
                                                  {104, 104},
                                                  {106, 109},
                                                  {118, 119},
                                                  {122, 123},
                                                  {126, 127},
                                                  {130, 131},
                                                  {161, 161}}));

    // Each id is its index plus 1000, so a recorded id gives back the row: 1039 is index 39,
    // position 40.
    AccessorProbe probe;
    for (std::size_t i = 0; i < probe.hxParameterIds.size(); ++i) {
        probe.hxParameterIds[i] = static_cast<std::int32_t>(i) + 1000;
    }
    // One buffer serves every call; only the recorded ids are checked, not the value.
    std::uint32_t value = 0;
    probe.setHx(AccessorProbe::Hx::Device1_Process0_LookupTable_LookupTable_LUTcontent, &value, 0, 0x1000,
                true);
    probe.setHx(AccessorProbe::Hx::Device1_Process0_LookupTable_EnableLUT_Value, &value, 0, 2, true);
    // This read records 1108 in read only. Position 109 lies in both the write and the read spans
    // above, so this one row is both read and written.
    probe.getHx(AccessorProbe::Hx::Device1_Process1_Trigger_TriggerCam0_InputStatistics_ClearMinMax_Value,
                &value, 0, 2, true);
    probe.setHx(AccessorProbe::Hx::Device1_Process1_Trigger_TriggerCam0_InputStatistics_ClearMinMax_Value,
                &value, 0, 2, true);
    probe.setHx(AccessorProbe::Hx::Device1_Process1_Trigger_TriggerCam0_OutputEvent_Select_Select, &value, 0,
                2, true);
    // The four setHx calls give exactly four writes in call order; the getHx call adds nothing to
    // written.
    EXPECT_EQ(probe.written, (std::vector<std::int32_t>{1039, 1087, 1108, 1163}));
    EXPECT_EQ(probe.read, (std::vector<std::int32_t>{1108}));
    EXPECT_STREQ(kHxRows[0].name, "Device1_Process0_Buffer_0_DRAM_A_0_DRAM_A_0_RamAddressWidth");
    EXPECT_STREQ(kHxRows[163].name, "Device1_Process1_Trigger_TriggerCam0_OutputEvent_Select_Select");
}

TEST(MerlinTables, SdkParametersHaveOneIdEachAndTheStandardOne) {
    const std::vector<SdkRow> listed = listedRows();
    // ASSERT, because the cases below index listed up to 153.
    ASSERT_EQ(listed.size(), 154u);
    EXPECT_EQ(std::size(kSdkRows), 155u);
    EXPECT_EQ(duplicates(kSdkRows, [](const SdkRow& row) { return std::string(row.name); }), kNone);
    // Ids are turned into text so the same duplicates helper, keyed by string, can compare them.
    EXPECT_EQ(duplicates(kSdkRows, [](const SdkRow& row) { return std::to_string(row.id); }), kNone);
    for (const SdkRow& row : kSdkRows) {
        // Checked on all 155 rows, the unlisted one included.
        EXPECT_TRUE(kalt::sdk::agreesWithStandardId(row.name, row.id)) << row.name << " " << row.id;
        EXPECT_TRUE(row.id >= 90 && row.id <= 900013) << row.name << " " << row.id;
    }

    struct Case {
        std::size_t index;
        const char* name;
        std::int32_t id;
    };
    // Each case pins a name and its id at a position in the listed order, so both reordering and
    // renumbering show up.
    const Case cases[] = {
        {0, "FG_TIMEOUT", 600},
        {48, "FG_SENSORWIDTH", 200220},
        {49, "FG_SENSORHEIGHT", 200221},
        {78, "FG_LUT_ENABLE", 12030},
        {83, "FG_LUT_VALUE", 300001},
        {90, "FG_AREATRIGGERMODE", 300200},
        {92, "FG_TRIGGER_FRAMESPERSECOND", 90},
        {99, "FG_TRIGGERIN_POLARITY", 8116},
        {102, "FG_SENDSOFTWARETRIGGER", 8800},
        {114, "FG_TRIGGERQUEUE_MODE", 300214},
        {122, "FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE", 300220},
        {138, "FG_TRIGGEROUT_SELECT_GPO_0", 200384},
        {153, "FG_TRIGGER_OUTPUT_EVENT_SELECT", 300242},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(listed[c.index].name, c.name) << "index " << c.index;
        EXPECT_EQ(listed[c.index].id, c.id) << c.name;
    }
    // listed has 154 rows by the ASSERT above, so min_element points at a row. The smallest id,
    // 90, belongs to FG_TRIGGER_FRAMESPERSECOND at index 92.
    EXPECT_EQ(std::min_element(listed.begin(), listed.end(),
                               [](const SdkRow& a, const SdkRow& b) { return a.id < b.id; })
                  ->id,
              90);
}

// A name Merlin shares with Kestrel or Plover has the same id there; the other way round, eleven
// of Plover's ids name other parameters in Merlin, so each dispatch must serve its own table.
TEST(MerlinTables, IdsAgreeWithKestrelAndPloverByNameButNotAllByNumber) {
    // emplace keeps the first id if a name appears twice in Kestrel's table.
    std::map<std::string, std::int32_t> kestrel;
    for (const NamedId& row : kKestrelIds) {
        kestrel.emplace(row.name, row.id);
    }
    std::map<std::string, std::int32_t> plover;
    // The reverse map from id to Plover name; for a repeated id the first name wins.
    std::map<std::int32_t, std::string> ploverNames;
    for (const PloverRow& row : kPloverRows) {
        plover.emplace(row.name, row.id);
        ploverNames.emplace(row.id, row.name);
    }
    std::set<std::string> notInKestrel;
    std::set<std::int32_t> otherNameInPlover;
    for (const SdkRow& row : kSdkRows) {
        // Merlin's names that Kestrel does not have are gathered; the test expects only the two
        // LUT names.
        if (kestrel.count(row.name) != 0) {
            EXPECT_EQ(kestrel.at(row.name), row.id) << row.name;
        } else {
            notInKestrel.insert(row.name);
        }
        if (plover.count(row.name) != 0) {
            EXPECT_EQ(plover.at(row.name), row.id) << row.name;
        }
        // An id that Plover gives to a different name is recorded: the same number with another
        // meaning.
        auto named = ploverNames.find(row.id);
        if (named != ploverNames.end() && named->second != row.name) {
            otherNameInPlover.insert(row.id);
        }
    }
    EXPECT_EQ(notInKestrel, (std::set<std::string>{"FG_LUT_ENABLE", "FG_LUT_VALUE"}));
    // Eleven ids: 8116 and 200384 to 200393. Merlin's 8116 is FG_TRIGGERIN_POLARITY (listed index
    // 99), while Plover's is the name checked below.
    EXPECT_EQ(otherNameInPlover, (std::set<std::int32_t>{8116, 200384, 200385, 200386, 200387, 200388, 200389,
                                                         200390, 200391, 200392, 200393}));
    EXPECT_EQ(ploverNames.at(8116), "FG_IMGTRIGGERINPOLARITY");
    EXPECT_EQ(ploverNames.at(200393), "FG_TRIGGEROUT_FRONT_GPO_1_SOURCE");
}

TEST(MerlinTables, DescriptionsAreThoseOfPloverForSharedNames) {
    // Only Plover rows with a description enter the map; unlisted ones carry nullptr and are
    // skipped.
    std::map<std::string, std::string> plover;
    for (const PloverRow& row : kPloverRows) {
        if (row.description != nullptr) {
            plover.emplace(row.name, row.description);
        }
    }
    const std::vector<SdkRow> listed = listedRows();
    // Counts listed names whose text was compared with Plover's and required to match.
    std::size_t shared = 0;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::string name = listed[i].name;
        const std::string text = listed[i].description;
        // Listed positions 23–29 have empty descriptions and 34–46 the debug text; every other
        // listed row must have some text.
        if (i >= 23 && i <= 29) {
            EXPECT_EQ(text, "") << name;
        } else if (i >= 34 && i <= 46) {
            EXPECT_EQ(text, "Debug-Interface, Internal Use ONLY.") << name;
        } else {
            EXPECT_FALSE(text.empty()) << name;
        }
        // FG_SENDSOFTWARETRIGGER shares its name with Plover but is kept out of the comparison.
        // Its own text is pinned at index 102 below.
        if (plover.count(name) != 0 && name != "FG_SENDSOFTWARETRIGGER") {
            EXPECT_EQ(text, plover.at(name)) << name;
            ++shared;
        }
    }
    // 89 of the 154 listed names match Plover's description text exactly.
    EXPECT_EQ(shared, 89u);
    struct Case {
        std::size_t index;
        const char* text;
    };
    for (const Case& c : {
             Case{49,
                  "Sensor Height in selected tap geometry. Value is ignored if only one Y-zone and vantage "
                  "pont = Top-Left"},
             Case{92, "Base frequency (=frame rate) of the trigger output."},
             Case{96, "Current input signal levels of all GPI inputs (Bitmask)."},
             Case{102, "Add pulses to trigger queue."},
             Case{113,
                  "Upscale i.e. duplicate each external or software generated trigger pulse with a period "
                  "specified by FG_TRIGGER_FRAMESPERSEC."},
             Case{114, "Enable or disable the trigger queue and output frequency limitation specified by "
                       "FG_TRIGGER_FRAMESPERSEC."},
             Case{151, "Frame grabber received no frame for trigger pulse."},
             Case{153, "Select the pulse form generator for event monitoring."},
         }) {
        // Each case checks a listed row's description word for word, spelling included.
        EXPECT_STREQ(listed[c.index].description, c.text) << listed[c.index].name;
    }
}

TEST(MerlinTables, DispatchModesMatchTheIdsThatNeedThem) {
    // dispatchModes gives a count per Set mode and the names per Get mode.
    auto [setCount, byGet] = dispatchModes();
    // 56 + 1 + 98 = 155, so every row of kSdkRows, the unlisted one included, has one of these
    // three set modes.
    EXPECT_EQ(setCount[Set::RO], 56u);
    EXPECT_EQ(setCount[Set::LUT], 1u);
    EXPECT_EQ(setCount[Set::RW], 98u);

    using Names = std::set<std::string>;
    // These six, plus FG_NR_OF_PROCESSES (given its own PROCESSES mode below), are the seven names
    // the tree test removes as answered by the runtime.
    EXPECT_EQ(byGet[Get::RUNTIME], (Names{"FG_APC_STOP_TIMEOUT", "FG_NR_OF_DMAS", "FG_NR_OF_CAMS",
                                          "FG_DMA_PORT", "FG_CAM_PORT", "FG_TRANSFER_LEN"}));
    EXPECT_EQ(byGet[Get::TEXT],
              (Names{"FG_APPLET_ID", "FG_APPLET_BUILD_TIME", "FG_HAP_FILE", "FG_DEBUGSOURCENAME",
                     "FG_DEBUGFILE", "FG_DEBUGSAVECONFIG", "FG_LUT_CUSTOM_FILE", "FG_LUT_SAVE_FILE"}));
    EXPECT_EQ(byGet[Get::LUT], (Names{"FG_LUT_VALUE"}));
    EXPECT_EQ(byGet[Get::PROCESSES], (Names{"FG_NR_OF_PROCESSES"}));
    EXPECT_EQ(byGet[Get::DESCRIPTION], (Names{"FG_PARAM_DESCR"}));
    // The area trigger's results are read-only.
    Names readOnly;
    for (const SdkRow& row : kSdkRows) {
        // The substring test catches any name with TRIGGER in it, so TRIGGERIN, TRIGGEROUT and
        // SOFTWARETRIGGER names count too.
        if (row.set == Set::RO && std::string(row.name).find("TRIGGER") != std::string::npos) {
            readOnly.insert(row.name);
        }
    }
    EXPECT_EQ(readOnly, (Names{"FG_TRIGGER_EXCEEDED_PERIOD_LIMITS", "FG_SOFTWARETRIGGER_IS_BUSY",
                               "FG_SOFTWARETRIGGER_QUEUE_FILLLEVEL", "FG_TRIGGERIN_STATS_PULSECOUNT",
                               "FG_TRIGGERIN_STATS_FREQUENCY", "FG_TRIGGERIN_STATS_MINFREQUENCY",
                               "FG_TRIGGERIN_STATS_MAXFREQUENCY", "FG_TRIGGERQUEUE_FILLLEVEL",
                               "FG_TRIGGEROUT_STATS_PULSECOUNT"}));
}

// Info answers exactly the constant names of the tables the description lists.
TEST(MerlinTables, InfoAnswersExactlyTheConstantsOfTheAllowedTables) {
    // ASSERT, because kConstantRows[132] is read below.
    ASSERT_EQ(std::size(kConstantRows), 133u);
    EXPECT_EQ(duplicates(kConstantRows, [](const ConstantRow& row) { return std::string(row.name); }), kNone);
    // Name to value, for comparison with the values gathered from the tables.
    std::map<std::string, std::int32_t> constants;
    for (const ConstantRow& row : kConstantRows) {
        constants[row.name] = row.value;
    }
    // Gathers every allowed-value entry of every tree row into one map by constant name.
    std::map<std::string, std::int32_t> fromTables;
    for (const tree::TreeRow& row : kTreeRows) {
        for (const EnumValueEntry& entry : row.entries) {
            // emplace leaves an earlier entry in place. A constant listed in several tables passes
            // only if every table gives it the same value.
            auto [at, inserted] = fromTables.emplace(entry.constantName, entry.value);
            EXPECT_TRUE(inserted || at->second == entry.value) << entry.constantName << " has two values";
        }
        // The setter finds a value by searching the table: a value listed twice would hide a row.
        EXPECT_EQ(duplicates(row.entries, [](const EnumValueEntry& e) { return std::to_string(e.value); }),
                  kNone)
            << (row.name != nullptr ? row.name : row.displayName);
    }
    // Equality runs both ways: every answered constant appears in some table, and every table
    // constant is answered.
    EXPECT_EQ(fromTables, constants);
    EXPECT_EQ(constants.at("TS_SYNC_STOP"), 2);
    EXPECT_EQ(constants.at("CAM_A_NOT_PULSEGEN1"), 61);
    EXPECT_EQ(constants.at("FG_GEOMETRY_4X_1Y"), 0x4100110);
    // Absent from the constants; the Info engine test expects −2070 when asked for it.
    EXPECT_EQ(constants.count("FG_GEOMETRY_1X"), 0u);
    EXPECT_EQ(constants.count("GreenFollowedByRed"), 0u);
    EXPECT_STREQ(kConstantRows[0].name, "FG_YES");
    EXPECT_STREQ(kConstantRows[132].name, "NOT_PULSEGEN3");
}

TEST(MerlinTables, Events) {
    // ASSERT, because kEventRows[27] is read below.
    ASSERT_EQ(std::size(kEventRows), 32u);
    EXPECT_EQ(duplicates(kEventRows, [](const EventRow& row) { return std::string(row.sdkName); }), kNone);
    EXPECT_EQ(duplicates(kEventRows, [](const EventRow& row) { return std::string(row.designName); }), kNone);
    EXPECT_STREQ(kEventRows[27].sdkName, "FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CAM0");
    EXPECT_STREQ(kEventRows[27].designName,
                 "Device1_Process1_Trigger_Monitoring_MonitoringEvents_Cam0Override");
    // No event name may contain LINE_CAM_PORT or CUSTOM_SIGNAL.
    for (const EventRow& row : kEventRows) {
        const std::string name = row.sdkName;
        EXPECT_TRUE(name.find("LINE_CAM_PORT") == std::string::npos &&
                    name.find("CUSTOM_SIGNAL") == std::string::npos)
            << name;
    }
}

// MERLIN_DESIGN_FILE comes from outside this file; the shared helper compares the design tables
// and the two ids with that design.
TEST(MerlinTables, AgreeWithTheEmbeddedDesign) {
    kalt_test::expectTablesAgreeWithDesign(MERLIN_DESIGN_FILE, kHxRows, kEventRows, merlin::info::kHapId,
                                           merlin::info::kHapMultiDataId);
}

TEST(MerlinTables, InfoKeys) {
    namespace info = merlin::info;
    EXPECT_EQ(std::size(info::kInfoTable), 35u);
    // findInfoRow returns nullptr for a key missing from the table, which the ASSERT rules out for
    // 2816.
    const kalt::applets::info::InfoRow* areaScan = kalt::applets::info::findInfoRow(info::kInfoTable, 2816);
    ASSERT_NE(areaScan, nullptr);
    EXPECT_EQ(areaScan->result, 1);
    EXPECT_EQ(kalt::applets::info::findInfoRow(info::kInfoTable, 4704)->result, 9);
    EXPECT_STREQ(kalt::applets::info::findInfoRow(info::kInfoTable, 4176)->text, "Merlin");
    EXPECT_STREQ(kalt::applets::info::findInfoRow(info::kInfoTable, 4112)->text, "Snapforge:Area");
    // The full version must end in a dot followed by the instance version. For example, if the
    // short one were 7, the full one must end in .7.
    const std::string version = info::kAppletVersion;
    const std::string shortVersion = info::kAppletInstanceVersion;
    EXPECT_EQ(version.substr(version.size() - shortVersion.size() - 1), "." + shortVersion);
    // rfind(x, 0) == 0 is a prefix test: the build version must begin with the full version and a
    // dot.
    EXPECT_EQ(std::string(info::kAppletBuildVersion).rfind(version + ".", 0), 0u);
    EXPECT_STRNE(info::kHapId, info::kHapMultiDataId);
}

TEST(MerlinTables, TreeDescribesEveryParameterTheRuntimeDoesNotAnswer) {
    // Listed rows only: the tree describes what applications see listed.
    std::map<std::string, std::int32_t> registered;
    for (const SdkRow& row : kSdkRows) {
        if (row.listed) {
            registered.emplace(row.name, row.id);
        }
    }
    for (const char* runtimeOwned : {"FG_APC_STOP_TIMEOUT", "FG_NR_OF_DMAS", "FG_NR_OF_CAMS",
                                     "FG_NR_OF_PROCESSES", "FG_DMA_PORT", "FG_CAM_PORT", "FG_TRANSFER_LEN"}) {
        // erase returns 1 only if the name was registered, so each runtime-owned name must be
        // listed before it is removed.
        EXPECT_EQ(registered.erase(runtimeOwned), 1u) << runtimeOwned;
    }
    std::map<std::string, std::int32_t> described;
    for (const tree::TreeRow& row : kTreeRows) {
        // Category rows carry no parameter. A second node with the same name makes emplace fail
        // and is reported.
        if (row.kind != tree::RowKind::Category) {
            EXPECT_TRUE(described.emplace(row.name, row.id).second) << row.name << " has two nodes";
        }
    }
    // 154 listed minus 7 runtime-owned names leaves 147, the parameter count asserted at compile
    // time.
    EXPECT_EQ(described, registered);
}

TEST(MerlinTables, TreeBuildsTheDescriptionApplicationsSee) {
    ParameterInfoStore store(1);
    std::map<std::int32_t, ParameterInfoNode*> nodes;
    // Fills nodes with one entry per parameter id; 147 entries matches the static count.
    tree::addFixedRows(store, kTreeRows, nodes);
    EXPECT_EQ(nodes.size(), 147u);

    std::vector<std::string> topLevel;
    std::size_t categories = 0;
    const ParameterInfoNode* lookupTable = nullptr;
    // Walks the top-level chain from getHead(0) through next, collecting names and counting
    // categories under each node.
    for (const ParameterInfoNode* node = store.getHead(0); node != nullptr; node = node->next) {
        topLevel.push_back(node->displayName);
        categories += countCategories(*node);
        if (topLevel.back() == "Lookup Table") {
            lookupTable = node;
        }
    }
    EXPECT_EQ(topLevel, (std::vector<std::string>{"Miscellaneous", "Camera Simulator", "Output Format",
                                                  "Processing", "Lookup Table", "Image Selector", "Overflow",
                                                  "Trigger", "ROI", "Tap Geometry", "Camera Link"}));
    // Eleven top-level nodes hold 29 categories between them, counted by countCategories.
    EXPECT_EQ(categories, 29u);
    ASSERT_NE(lookupTable, nullptr);
    EXPECT_EQ(childNames(*lookupTable),
              (std::vector<std::string>{"Applet Properties", "FG_LUT_ENABLE", "FG_LUT_TYPE", "FG_LUT_VALUE",
                                        "FG_LUT_CUSTOM_FILE", "FG_LUT_SAVE_FILE"}));

    // The software trigger is a pulse count here (Plover: a one-entry enumeration).
    const ParameterInfoNode* send = nodes.at(kalt::sdk::FG_SENDSOFTWARETRIGGER);
    // A 32-bit kind whose limits allow only 1, with the unit pulses.
    EXPECT_EQ(send->kind, PARAMETER_INFO_INT32);
    EXPECT_EQ(send->value.uint32Limits.min, 1u);
    EXPECT_EQ(send->value.uint32Limits.max, 1u);
    EXPECT_STREQ(send->unit, "pulses");
    // 4294967294 is 2^32 − 2, one below the largest uint32.
    EXPECT_EQ(nodes.at(kalt::sdk::FG_TRIGGERIN_DOWNSCALE_PHASE)->value.uint32Limits.max, 4294967294u);
    // Doubles are compared exactly, so the stored limit must be this literal bit for bit.
    EXPECT_EQ(nodes.at(kalt::sdk::FG_TRIGGER_FRAMESPERSECOND)->value.doubleLimits.min, 0.0291038304567337);
    EXPECT_EQ(nodes.at(kalt::sdk::FG_TRIGGER_FRAMESPERSECOND)->value.doubleLimits.max, 12500000.0);
    // The LUT is an array of 4096 values, each at most 65535.
    EXPECT_EQ(nodes.at(kalt::sdk::FG_LUT_VALUE)->value.int32Array.count, 4096);
    EXPECT_EQ(nodes.at(kalt::sdk::FG_LUT_VALUE)->value.int32Array.max, 65535);
    EXPECT_EQ(nodes.at(kalt::sdk::FG_TAPGEOMETRY)->value.enumeration.entryCount, 20);
    EXPECT_EQ(nodes.at(kalt::sdk::FG_VANTAGEPOINT)->value.enumeration.entryCount, 4);
    EXPECT_STREQ(nodes.at(kalt::sdk::FG_TIMEOUT)->unit, "seconds");
    EXPECT_STREQ(nodes.at(kalt::sdk::FG_USEDVAL)->unit, "");

    // Access 3 only for the geometry, the window and the output format; no signed kinds.
    std::set<std::int32_t> accessThree;
    // Counts the enumerations with exactly 42 entries; the test expects 14 of them.
    std::size_t outputSelects = 0;
    for (const auto& [id, node] : nodes) {
        EXPECT_NE(node->kind, PARAMETER_INFO_INT32_SIGNED) << id;
        EXPECT_NE(node->kind, PARAMETER_INFO_INT64_SECOND) << id;
        ASSERT_NE(node->unit, nullptr) << id;
        // Only nine ids carry access 3: the tap geometry, sensor size, vantage point, window and
        // format.
        if (node->access == 3) {
            accessThree.insert(id);
        }
        if (node->kind == PARAMETER_INFO_ENUMERATION && node->value.enumeration.entryCount == 42) {
            ++outputSelects;
        }
    }
    using namespace kalt::sdk;
    EXPECT_EQ(accessThree,
              (std::set<std::int32_t>{FG_TAPGEOMETRY, FG_SENSORWIDTH, FG_SENSORHEIGHT, FG_VANTAGEPOINT,
                                      FG_WIDTH, FG_HEIGHT, FG_XOFFSET, FG_YOFFSET, FG_FORMAT}));
    EXPECT_EQ(outputSelects, 14u);
}

TEST(MerlinTables, InfoEngineAnswersMerlinsKeys) {
    // The engine receives these buffers only as pointer and length; this test never reads them
    // back.
    static const unsigned char icon[] = {0x89, 'P', 'N', 'G'};
    static const unsigned char image[] = {1, 2, 3, 4, 5, 6};
    const kalt::applets::info::AppletInfo answers(merlin::info::kInfoTable, kConstantRows,
                                                  {icon, sizeof icon}, {image, sizeof image});
    struct Case {
        std::int32_t key;
        const char* constant;
        std::int32_t result;
    };
    // Key 4352 with a constant name answers that constant's value, or −2070 for a name not in
    // kConstantRows. Keys 2816 and 4608 without a name answer 1.
    for (const Case& c : {Case{4352, "TS_SYNC_STOP", 2}, Case{4352, "CAM_A_NOT_PULSEGEN1", 61},
                          Case{4352, "FG_GEOMETRY_1X", -2070}, Case{4352, "PULSEGEN3", 3},
                          Case{2816, nullptr, 1}, Case{4608, nullptr, 1}}) {
        // const_cast only because answer takes a char*; the names are passed as given.
        EXPECT_EQ(answers.answer(c.key, 0, 0, const_cast<char*>(c.constant), nullptr), c.result)
            << c.key << " " << (c.constant != nullptr ? c.constant : "");
    }
    const void* text = nullptr;
    // Key 4112 returns 0 and points text at the table's string, the same one InfoKeys found for
    // that key.
    EXPECT_EQ(answers.answer(4112, 0, 0, nullptr, &text), 0);
    EXPECT_STREQ(static_cast<const char*>(text), "Snapforge:Area");
}

} // namespace

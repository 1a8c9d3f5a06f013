// The Plover tables expanded on their own: their sizes, one id and one allowed-value table per
// parameter, agreement with the standard SDK ids, the parameter description built by the tree
// engine, and Info answered by the Info engine.
#include "AllowedValues.h"
#include "AppletInfoData.h"
#include "info/AppletInfo.h"
#include "tree/ParameterTree.h"
#include "wrapper/SdkIds.h"

#include "../support/TableChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using kalt_test::childNames;
using kalt_test::countCategories;
using kalt_test::duplicates;
using kalt_test::kNone;

using kalt::framework::EnumValueEntry;
using kalt::framework::EnumValueTable;
using plover::Allowed;

#include "../support/AppletTableRows.inc"
#include "../support/TableChecks.inc"

using ConstantRow = kalt::applets::info::SdkConstant;
// Each KALT_SDK_CONSTANT(NAME, VALUE) line in SdkConstants.def expands to a {"NAME", VALUE} row,
// with the name text made by stringizing. The Info tests below use this table as the full set of
// constants that key 4352 may answer.
constexpr ConstantRow kConstantRows[] = {
#define KALT_SDK_CONSTANT(NAME, VALUE) {#NAME, VALUE},
#include "SdkConstants.def"
#undef KALT_SDK_CONSTANT
};

// Every enumerated parameter with the number of entries its tree node lists: the applet's own, then
// those every applet has and those of the line-scan trigger and routing.
const EnumeratedRow kEnumerated[] = {
    {"FG_CAMERA_LINK_CAMTYPE", Allowed::FG_CAMERA_LINK_CAMTYPE, 9},
    {"FG_TAPGEOMETRY", Allowed::FG_TAPGEOMETRY, 12},
    {"FG_LUT_IMPLEMENTATION_TYPE", Allowed::FG_LUT_IMPLEMENTATION_TYPE, 2},
    {"FG_LUT_ENABLE", Allowed::FG_LUT_ENABLE, 2},
    {"FG_LUT_TYPE", Allowed::FG_LUT_TYPE, 2},
    {"FG_PROCESSING_INVERT", Allowed::FG_PROCESSING_INVERT, 2},
    {"FG_FORMAT", Allowed::FG_FORMAT, 2},
    {"FG_BITALIGNMENT", Allowed::FG_BITALIGNMENT, 3},
#include "../support/EveryAppletEnumeratedRows.inc"
#include "../support/LineScanEnumeratedRows.inc"
};

// Checked at compile time, so a change in the number of design parameters breaks the build before
// any test runs. It must agree with the 156 rows of kHxRows checked at runtime below.
static_assert(AccessorProbe::kHxParameterCount == 156);

// The parameter description as the applet binds it: rows without a unit carry the empty text.
namespace tree = kalt::applets::tree;
// The empty unit text lets a row with no unit still yield a non-null unit;
// TreeBuildsTheDescriptionApplicationsSee checks that every node's unit is non-null. Both macros
// are undefined right after the include so they reach no later include.
#define KALT_TREE_NO_UNIT ""
#define KALT_TREE_DEF "ParameterTree.def"
#include "tree/TreeRows.inc"
#undef KALT_TREE_DEF
#undef KALT_TREE_NO_UNIT

// These counts are taken from kTreeRows at compile time. They must match the 30 categories and 164
// nodes that addFixedRows produces at runtime in TreeBuildsTheDescriptionApplicationsSee.
static_assert(tree::categoryCount(kTreeRows) == 30, "the description has 30 categories");
static_assert(tree::parameterCount(kTreeRows) == 164, "the description has 164 parameters");

TEST(PloverTables, DesignParametersHaveOneRowEachAndTheAccessorsTheirCallersUse) {
    ASSERT_EQ(std::size(kHxRows), 156u);
    EXPECT_EQ(duplicates(kHxRows, [](const HxRow& row) { return std::string(row.name); }), kNone);

    // A GETSET row is counted as both a writer and a reader, so the two totals exceed the row
    // count by the number of GETSET rows: 124 + 35 = 159 = 156 + 3, the three indices expected in
    // both.
    std::size_t writers = 0;
    std::size_t readers = 0;
    std::vector<std::size_t> both;
    for (std::size_t i = 0; i < std::size(kHxRows); ++i) {
        // Writers are rows that are not GET-only, which means SET and GETSET rows.
        writers += kHxRows[i].access != Access::GET;
        // Readers are rows that are not SET-only, which means GET and GETSET rows.
        readers += kHxRows[i].access != Access::SET;
        if (kHxRows[i].access == Access::GETSET) {
            both.push_back(i);
        }
    }
    // 77 own writes and 47 taken over; 12 own reads, 21 taken over and the two memory widths.
    EXPECT_EQ(writers, 124u);
    EXPECT_EQ(readers, 35u);
    EXPECT_EQ(both, (std::vector<std::size_t>{30, 31, 88}));

    // Each design parameter is given the id index + 1000, so the id the probe records shows which
    // row a call used. For example, 1088 is row 88, one of the three GETSET rows, and it is
    // recorded by both the set and the get.
    AccessorProbe probe;
    for (std::size_t i = 0; i < probe.hxParameterIds.size(); ++i) {
        probe.hxParameterIds[i] = static_cast<std::int32_t>(i) + 1000;
    }
    std::uint64_t value = 0;
    probe.setHx(AccessorProbe::Hx::Device1_Process0_Trigger_Trigger_EncoderCompensationCount, &value, 0, 2,
                true);
    probe.getHx(AccessorProbe::Hx::Device1_Process0_Trigger_Trigger_EncoderCompensationCount, &value, 0, 2,
                true);
    probe.setHx(AccessorProbe::Hx::Device1_Process1_Trigger_Events_SelectCustomSignalEvent1_Polarity_Invert,
                &value, 0, 2, true);
    probe.getHx(AccessorProbe::Hx::Device1_Process1_Trigger_Analyzer_Difference_Status, &value, 0, 3, true);
    // A set records into written and a get records into read, each in call order. 1155 and 1150
    // are rows 155 and 150 under the index + 1000 scheme.
    EXPECT_EQ(probe.written, (std::vector<std::int32_t>{1088, 1155}));
    EXPECT_EQ(probe.read, (std::vector<std::int32_t>{1088, 1150}));
    EXPECT_STREQ(kHxRows[0].name, "Device1_Process0_Buffer_0_DRAM_A_0_RamAddressWidth");
    // Row 32 is SET-only, so it adds to writers but not to readers.
    EXPECT_STREQ(kHxRows[32].name, "Device1_Process0_LookupTable_LookupTable_LUTcontent");
    EXPECT_EQ(kHxRows[32].access, Access::SET);
}

TEST(PloverTables, SdkParametersHaveOneIdEachAndTheStandardOne) {
    const std::vector<SdkRow> listed = listedSdkRows();
    // The 172 rows include one unlisted row, FG_PARAM_DESCR at index 171 (checked in
    // DispatchModesMatchTheIdsThatNeedThem). This leaves the 171 that Fg_getNrOfParameter reports.
    ASSERT_EQ(listed.size(), 171u);
    EXPECT_EQ(std::size(kSdkRows), 172u);
    expectStandardSdkRows();

    struct Case {
        std::size_t index;
        const char* name;
        std::int32_t id;
    };
    const Case cases[] = {
        {0, "FG_TIMEOUT", 600},
        {30, "FG_CAMERA_LINK_CAMTYPE", 11011},
        {89, "FG_LINETRIGGERMODE", 8102},
        {102, "FG_LINEPERIODE", 96},
        {117, "FG_SENDSOFTWARETRIGGER", 8800},
        {170, "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY", 200443},
    };
    // Each case ties a listed position to both its name and its numeric id. A reordering of the
    // rows or a changed id fails at that index.
    for (const Case& c : cases) {
        EXPECT_STREQ(listed[c.index].name, c.name) << "index " << c.index;
        EXPECT_EQ(listed[c.index].id, c.id) << c.name;
    }

    // The runtime-owned names are described by nothing, the debug interface by one fixed text,
    // every other name by a text of its own.
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::string text = listed[i].description;
        // Positions 23 to 29 (seven names) must have an empty description.
        if (i >= 23 && i <= 29) {
            EXPECT_EQ(text, "") << listed[i].name;
        } else if (i >= 34 && i <= 46) {
            EXPECT_EQ(text, "Debug-Interface, Internal Use ONLY.") << listed[i].name;
        } else {
            EXPECT_FALSE(text.empty()) << listed[i].name;
        }
    }
    EXPECT_STREQ(
        listed[102].description,
        "Length of the ExSync period. It defines the line frequency when using the grabber controlled "
        "mode to send a trigger signal to the connected camera. Note that the value of the line period "
        "needs to be greater than the line delay.");
}

TEST(PloverTables, DispatchModesMatchTheIdsThatNeedThem) {
    // The Set counts cover every SDK row, unlisted ones included: 55 + 1 + 116 = 172. byGet groups
    // names by Get mode, so each set below is compared as a whole, with no extra or missing name
    // allowed.
    auto [setCount, byGet] = dispatchModes();
    EXPECT_EQ(setCount[Set::RO], 55u);
    EXPECT_EQ(setCount[Set::LUT], 1u);
    EXPECT_EQ(setCount[Set::RW], 116u);

    using Names = std::set<std::string>;
    EXPECT_EQ(byGet[Get::RUNTIME], (Names{"FG_APC_STOP_TIMEOUT", "FG_NR_OF_DMAS", "FG_NR_OF_CAMS",
                                          "FG_DMA_PORT", "FG_CAM_PORT", "FG_TRANSFER_LEN"}));
    EXPECT_EQ(byGet[Get::TEXT],
              (Names{"FG_APPLET_ID", "FG_APPLET_BUILD_TIME", "FG_HAP_FILE", "FG_DEBUGSOURCENAME",
                     "FG_DEBUGFILE", "FG_DEBUGSAVECONFIG", "FG_LUT_CUSTOM_FILE", "FG_LUT_SAVE_FILE"}));
    EXPECT_EQ(byGet[Get::LUT], (Names{"FG_LUT_VALUE"}));
    EXPECT_EQ(byGet[Get::PROCESSES], (Names{"FG_NR_OF_PROCESSES"}));
    EXPECT_EQ(byGet[Get::DESCRIPTION], (Names{"FG_PARAM_DESCR"}));
    EXPECT_FALSE(kSdkRows[171].listed);
    EXPECT_STREQ(kSdkRows[171].name, "FG_PARAM_DESCR");
}

TEST(PloverTables, EveryEnumeratedParameterHasItsTable) {
    // The first eight rows are the applet's own. The other 78 come from the two included row
    // files.
    ASSERT_EQ(std::size(kEnumerated), 86u);
    // It checks each enumerated row against the table it names, including its entry count.
    expectEnumeratedTables(kEnumerated);
    EXPECT_EQ(Allowed::FG_TRIGGEROUT_GPO_0_SOURCE.back().value, 1111);
    EXPECT_EQ(Allowed::FG_CC1_SOURCE[6].value, 2008); // FVAL, the transfer signals are left out
    EXPECT_EQ(Allowed::FG_SIGNAL_ANALYZER_0_SOURCE[7].value, 2100);
    EXPECT_EQ(Allowed::FG_LINETRIGGERINSRC.back().value, 19);
    EXPECT_EQ(Allowed::FG_IMGTRIGGERINSRC.back().value, -1);
}

TEST(PloverTables, InfoAnswersExactlyTheConstantsOfTheAllowedTables) {
    ASSERT_EQ(std::size(kConstantRows), 147u);
    // Duplicates are ruled out first because the std::map built next would silently keep only one
    // value per repeated name.
    EXPECT_EQ(duplicates(kConstantRows, [](const ConstantRow& row) { return std::string(row.name); }), kNone);
    std::map<std::string, std::int32_t> constants;
    for (const ConstantRow& row : kConstantRows) {
        constants[row.name] = row.value;
    }

    const std::map<std::string, std::int32_t> fromTables = constantsOfTables(kEnumerated);
    // Equality of the two maps means Info knows exactly the constants that some allowed-value
    // table uses, with the same values: none missing and none extra.
    EXPECT_EQ(fromTables, constants);

    EXPECT_EQ(constants.at("FG_GRAY"), 3);
    EXPECT_EQ(constants.at("TRGINSRC_FRONT_GPI_2"), 18);
    EXPECT_EQ(constants.at("CC_NOT_FRONT_GPI_3"), 1110);
    // 51380224 is 0x3100000, the same code the image-path tests set for the three-region geometry.
    EXPECT_EQ(constants.at("FG_GEOMETRY_3X"), 51380224);
    EXPECT_EQ(constants.at("FG_OTHER"), -1);
    EXPECT_STREQ(kConstantRows[0].name, "FG_YES");
    EXPECT_STREQ(kConstantRows[146].name, "FG_OTHER");
}

TEST(PloverTables, Events) {
    expectLineScanEventRows();
}

TEST(PloverTables, InfoKeys) {
    namespace info = plover::info;
    // Duplicates are checked by key. findInfoRow can then return a single row per key, and gives
    // nullptr for an unknown key such as 9999.
    EXPECT_EQ(std::size(info::kInfoTable), 35u);
    EXPECT_EQ(duplicates(info::kInfoTable,
                         [](const kalt::applets::info::InfoRow& row) { return std::to_string(row.key); }),
              kNone);

    struct Case {
        std::int32_t key;
        std::int32_t result;
        kalt::applets::info::InfoCheck check;
        kalt::applets::info::InfoAnswer answer;
    };
    const Case cases[] = {
        {1041, 0, kalt::applets::info::InfoCheck::None, kalt::applets::info::InfoAnswer::Icon},
        {2176, 30017, kalt::applets::info::InfoCheck::None, kalt::applets::info::InfoAnswer::Result},
        {2816, 0, kalt::applets::info::InfoCheck::None, kalt::applets::info::InfoAnswer::Result},
        {4352, -2070, kalt::applets::info::InfoCheck::None, kalt::applets::info::InfoAnswer::SdkConstant},
        {4656, 0, kalt::applets::info::InfoCheck::IndexAndFlag, kalt::applets::info::InfoAnswer::Result},
        {4704, 9, kalt::applets::info::InfoCheck::Index, kalt::applets::info::InfoAnswer::Result},
    };
    for (const Case& c : cases) {
        const kalt::applets::info::InfoRow* row = kalt::applets::info::findInfoRow(info::kInfoTable, c.key);
        ASSERT_NE(row, nullptr) << c.key;
        EXPECT_EQ(row->result, c.result) << c.key;
        EXPECT_EQ(row->check, c.check) << c.key;
        EXPECT_EQ(row->answer, c.answer) << c.key;
    }
    EXPECT_EQ(kalt::applets::info::findInfoRow(info::kInfoTable, 9999), nullptr);

    EXPECT_STREQ(kalt::applets::info::findInfoRow(info::kInfoTable, 4176)->text, "Plover");
    EXPECT_STREQ(kalt::applets::info::findInfoRow(info::kInfoTable, 4112)->text, "Snapforge:Line");
    const std::string version = info::kAppletVersion;
    const std::string shortVersion = info::kAppletInstanceVersion;
    // The substring is the last shortVersion.size() + 1 characters. The full version must
    // therefore end in a dot followed by the instance version.
    EXPECT_EQ(version.substr(version.size() - shortVersion.size() - 1), "." + shortVersion);
    // rfind with start position 0 can only match at position 0, so this is a prefix test: the
    // build version must begin with the version and a dot.
    EXPECT_EQ(std::string(info::kAppletBuildVersion).rfind(version + ".", 0), 0u);
    EXPECT_TRUE(isGuidText(info::kHapId)) << info::kHapId;
    EXPECT_TRUE(isGuidText(info::kHapMultiDataId)) << info::kHapMultiDataId;
    EXPECT_STRNE(info::kHapId, info::kHapMultiDataId);
}

TEST(PloverTables, TreeDescribesEveryParameterTheRuntimeDoesNotAnswer) {
    expectTreeDescribesRegistered(kTreeRows, kEnumerated);
}

TEST(PloverTables, TreeBuildsTheDescriptionApplicationsSee) {
    // addFixedRows adds the tree rows to the store and fills nodes with each parameter node keyed
    // by id. The count of 164 matches the compile-time parameterCount.
    ParameterInfoStore store(1);
    std::map<std::int32_t, ParameterInfoNode*> nodes;
    tree::addFixedRows(store, kTreeRows, nodes);
    EXPECT_EQ(nodes.size(), 164u);

    // Top-level categories come newest first.
    std::vector<std::string> topLevel;
    std::size_t categories = 0;
    const ParameterInfoNode* lineTrigger = nullptr;
    // The walk follows next links from the head of list 0, which visits only top-level nodes.
    // countCategories over them must reach all 30, so it counts the sub-categories beneath each
    // one as well.
    for (const ParameterInfoNode* node = store.getHead(0); node != nullptr; node = node->next) {
        topLevel.push_back(node->displayName);
        categories += countCategories(*node);
        if (topLevel.back() == "Line Trigger / ExSync") {
            lineTrigger = node;
        }
    }
    EXPECT_EQ(topLevel, (std::vector<std::string>{
                            "Legacy Parameter", "Miscellaneous", "Camera Simulator", "Output Format",
                            "Processing", "Lookup Table", "Image Selector", "Overflow", "Signal Analyzer",
                            "Image Trigger / Flash", "Line Trigger / ExSync", "CC Signal Mapping",
                            "Digital I/O", "ROI", "Tap Geometry", "Camera Link"}));
    EXPECT_EQ(categories, 30u);
    // Parameters given back in a category follow its sub-categories.
    ASSERT_NE(lineTrigger, nullptr);
    // The ordering rule is seen in this list: the three sub-categories of the line-trigger
    // category come before its two direct parameters.
    EXPECT_EQ(childNames(*lineTrigger),
              (std::vector<std::string>{"Line Trigger Input", "Shaft Encoder A/B Filter", "ExSync Output",
                                        "FG_LINETRIGGERMODE", "FG_EXSYNCON"}));

    struct Case {
        std::int32_t id;
        ParameterInfoKind kind;
        const char* displayName;
        const char* unit;
        std::int32_t access;
        std::int32_t variability;
    };
    // The access and variability values are compared as raw numbers. A unit of "" is expected for
    // rows the tree lists without one.
    const Case cases[] = {
        {14020, PARAMETER_INFO_INT32_SIGNED, "Legacy Digital Output", "", 7, 1},
        {200439, PARAMETER_INFO_INT64_SECOND, "Signal Analyzer Pulse Count Difference", "\xB5s", 1, 1},
        {200425, PARAMETER_INFO_INT32, "Signal Analyzer 0 Pulse Count", "\xB5s", 1, 1},
        {10030, PARAMETER_INFO_DOUBLE, "Exposure Time", "\xB5s", 7, 2},
        {8102, PARAMETER_INFO_ENUMERATION, "Line Trigger Mode", "", 3, 1},
        {300001, PARAMETER_INFO_INT32_ARRAY, "LUT Values", "", 7, 1},
        {900013, PARAMETER_INFO_STRING, "Debug Save Config", "", 7, 1},
        {200349, PARAMETER_INFO_INT64, "FPGA DNA", "", 1, 1},
        {100, PARAMETER_INFO_INT32, "Width", "pixel", 3, 2},
    };
    for (const Case& c : cases) {
        const ParameterInfoNode* node = nodes.at(c.id);
        EXPECT_EQ(node->kind, c.kind) << c.id;
        EXPECT_STREQ(node->displayName, c.displayName) << c.id;
        ASSERT_NE(node->unit, nullptr) << c.id;
        EXPECT_STREQ(node->unit, c.unit) << c.id;
        EXPECT_EQ(node->access, c.access) << c.id;
        EXPECT_EQ(node->variability, c.variability) << c.id;
    }
    for (const auto& [id, node] : nodes) {
        EXPECT_NE(node->unit, nullptr) << id << " carries no unit text";
    }

    EXPECT_EQ(nodes.at(14020)->value.int32Limits.min, -1);
    EXPECT_EQ(nodes.at(14020)->value.int32Limits.max, 3);
    // The range is -2^32 to 2^32 - 1, wider than any 32-bit value. This is why the node is an
    // int64 kind.
    EXPECT_EQ(nodes.at(200439)->value.int64Limits.min, -4294967296);
    EXPECT_EQ(nodes.at(200439)->value.int64Limits.max, 4294967295);
    EXPECT_EQ(nodes.at(200425)->value.uint32Limits.max, 4294967295u);
    EXPECT_EQ(nodes.at(10030)->value.doubleLimits.max, 1048.0);
    EXPECT_EQ(nodes.at(8900)->value.doubleLimits.max, 1048.568);
    EXPECT_EQ(nodes.at(300001)->value.int32Array.count, 4096);
    EXPECT_EQ(nodes.at(300001)->value.int32Array.max, 65535);
    // 144115188075855871 is 2^57 - 1.
    EXPECT_EQ(nodes.at(200349)->value.uint64Limits.max, 144115188075855871u);

    const auto& imageSource = nodes.at(8113)->value.enumeration;
    // Entry 12 is the last of the 13 entries: value -1, with its display name and its constant
    // name as the description. Node 8112 lists one entry fewer.
    ASSERT_EQ(imageSource.entryCount, 13);
    EXPECT_STREQ(imageSource.entryNames[12], "Software Trigger");
    EXPECT_EQ(imageSource.entryValues[12], -1);
    EXPECT_STREQ(imageSource.entryDescriptions[12], "TRGINSOFTWARE");
    EXPECT_EQ(nodes.at(8112)->value.enumeration.entryCount, 12);
}

TEST(PloverTables, InfoEngineAnswersPloversKeys) {
    static const unsigned char icon[] = {0x89, 'P', 'N', 'G'};
    static const unsigned char image[] = {1, 2, 3, 4, 5, 6};
    // The icon and image are given as pointer-and-size spans. Keys 1041 and 1042 later return
    // those same pointers.
    const kalt::applets::info::AppletInfo answers(plover::info::kInfoTable, kConstantRows,
                                                  {icon, sizeof icon}, {image, sizeof image});

    struct Case {
        std::int32_t key;
        std::int32_t index;
        std::uint32_t flag;
        const char* constant; // the name key 4352 looks up
        std::int32_t result;
    };
    // Key 4352 looks a name up among kConstantRows. The lookup is case-sensitive ("fg_gray"
    // fails), and a null name fails with the same -2070. Key 4704 refuses index 1 but not flag 5,
    // while key 4656 refuses flag 1, matching the Index and IndexAndFlag checks in InfoKeys.
    const Case cases[] = {
        {4352, 0, 0, "FG_GRAY", 3},
        {4352, 0, 0, "fg_gray", -2070},
        {4352, 0, 0, nullptr, -2070},
        {4352, 0, 0, "TRGINSRC_FRONT_GPI_2", 18},
        {4352, 0, 0, "CC_NOT_FRONT_GPI_3", 1110},
        {4352, 0, 0, "FG_OTHER", -1},
        {4704, 1, 0, nullptr, -2070},
        {4704, 0, 5, nullptr, 9},
        {4656, 0, 1, nullptr, -2070},
        {4656, 0, 0, nullptr, 0},
        {2816, 0, 0, nullptr, 0},
        {2176, 0, 0, nullptr, 30017},
        {4608, 0, 0, nullptr, 1},
        {4176, 0, 0, nullptr, 0},
        {9999, 0, 0, nullptr, -2130},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answers.answer(c.key, c.index, c.flag, const_cast<char*>(c.constant), nullptr), c.result)
            << c.key << " " << (c.constant != nullptr ? c.constant : "");
    }

    std::uint64_t size = 0;
    const void* bytes = nullptr;
    // The returned pointer equals icon itself, so the answer points at the bytes given to the
    // constructor rather than a copy. The nonzero index and flag do not stop this key.
    EXPECT_EQ(answers.answer(1041, 1, 1, &size, &bytes), 0);
    EXPECT_EQ(size, sizeof icon);
    EXPECT_EQ(bytes, icon);
    EXPECT_EQ(answers.answer(1042, 0, 0, &size, &bytes), 0);
    EXPECT_EQ(size, sizeof image);
    EXPECT_EQ(bytes, image);
    const void* text = nullptr;
    // Text answers come back through the last argument. The fourth argument is not used here and
    // may be null.
    EXPECT_EQ(answers.answer(4176, 0, 0, nullptr, &text), 0);
    EXPECT_STREQ(static_cast<const char*>(text), "Plover");
    EXPECT_EQ(answers.answer(4096, 0, 0, nullptr, &text), 0);
    EXPECT_STREQ(static_cast<const char*>(text), plover::info::kAppletDescription);
    // All 64 bits start set. The expected result shows that key 2304 writes a 32-bit zero into the
    // low half only, and the high 32 bits keep their ones.
    std::uint64_t zeroed = ~std::uint64_t{0};
    EXPECT_EQ(answers.answer(2304, 0, 0, &zeroed, nullptr), 0);
    EXPECT_EQ(zeroed, 0xFFFFFFFF00000000u); // a 32-bit 0 only
}

} // namespace

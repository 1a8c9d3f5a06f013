// The Avocet tables expanded on their own: their sizes, one id and one allowed-value table per
// parameter, agreement with the standard SDK ids, the descriptions, the parameter description
// built by the tree engine, and Info answered by the Info engine.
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
#include <cstring>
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

using avocet::Allowed;
using kalt::framework::EnumValueEntry;
using kalt::framework::EnumValueTable;

#include "../support/AppletTableRows.inc"
#include "../support/TableChecks.inc"

using ConstantRow = kalt::applets::info::SdkConstant;
// Each KALT_SDK_CONSTANT(NAME, VALUE) line in SdkConstants.def becomes a {"NAME", VALUE} row, so
// the stringized name is what Info key 4352 matches later. The macro is undefined right after the
// include so it cannot leak into the other .def expansions below.
constexpr ConstantRow kConstantRows[] = {
#define KALT_SDK_CONSTANT(NAME, VALUE) {#NAME, VALUE},
#include "SdkConstants.def"
#undef KALT_SDK_CONSTANT
};

// Every enumerated parameter with the number of entries its tree node lists: the applet's own, then
// those every applet has and those of the line-scan trigger and routing.
const EnumeratedRow kEnumerated[] = {
    {"FG_CAMERA_LINK_CAMTYPE", Allowed::FG_CAMERA_LINK_CAMTYPE, 1},
    {"FG_TAPGEOMETRY", Allowed::FG_TAPGEOMETRY, 11},
    {"FG_LUT_IMPLEMENTATION_TYPE", Allowed::FG_LUT_IMPLEMENTATION_TYPE, 2},
    {"FG_LUT_TYPE", Allowed::FG_LUT_TYPE, 2},
    {"FG_PROCESSING_INVERT", Allowed::FG_PROCESSING_INVERT, 2},
    {"FG_FORMAT", Allowed::FG_FORMAT, 1},
#include "../support/EveryAppletEnumeratedRows.inc"
#include "../support/LineScanEnumeratedRows.inc"
};

// A compile-time check that the probe's design-parameter count is 144, the same count the first
// test asserts for kHxRows. A row added to one side but not the other stops the build instead of
// shifting every probe index.
static_assert(AccessorProbe::kHxParameterCount == 144);

// The parameter description as the applet binds it: rows without a unit carry the empty text.
namespace tree = kalt::applets::tree;
// TreeRows.inc reads these two macros while it expands ParameterTree.def into kTreeRows. The unit
// has to be a string literal, because the node test below asserts every unit pointer is non-null.
#define KALT_TREE_NO_UNIT ""
#define KALT_TREE_DEF "ParameterTree.def"
#include "tree/TreeRows.inc"
#undef KALT_TREE_DEF
#undef KALT_TREE_NO_UNIT

// Both counts are computed at compile time over kTreeRows. They must agree with the 31 categories
// and 166 nodes the running applet describes and with the nodes.size() check in
// TreeBuildsTheDescriptionApplicationsSee.
static_assert(tree::categoryCount(kTreeRows) == 31, "the description has 31 categories");
static_assert(tree::parameterCount(kTreeRows) == 166, "the description has 166 parameters");

// RUNTIME and PROCESSES cover the seven ids the runtime answers (six plus FG_NR_OF_PROCESSES).
// These have no tree node, so the read-only comparison below leaves them out.
bool isRuntimeOwned(Get get) {
    return get == Get::RUNTIME || get == Get::PROCESSES;
}

// Searches every row of kSdkRows, including the unlisted FG_PARAM_DESCR, and turns a null
// description into "". An unregistered name records a non-fatal failure and still returns "", so
// the caller's comparison fails as well but the loop goes on.
std::string descriptionOf(const char* name) {
    for (const SdkRow& row : kSdkRows) {
        if (std::strcmp(row.name, name) == 0) {
            return row.description != nullptr ? row.description : "";
        }
    }
    ADD_FAILURE() << name << " is not registered";
    return "";
}

TEST(AvocetTables, DesignParametersHaveOneRowEachAndTheAccessorsTheirCallersUse) {
    ASSERT_EQ(std::size(kHxRows), 144u);
    EXPECT_EQ(duplicates(kHxRows, [](const HxRow& row) { return std::string(row.name); }), kNone);

    // A GETSET row counts both as a writer and as a reader, because writers are rows that are not
    // GET-only and readers are rows that are not SET-only.
    std::size_t writers = 0;
    std::size_t readers = 0;
    std::vector<std::size_t> both;
    for (std::size_t i = 0; i < std::size(kHxRows); ++i) {
        writers += kHxRows[i].access != Access::GET;
        readers += kHxRows[i].access != Access::SET;
        if (kHxRows[i].access == Access::GETSET) {
            both.push_back(i);
        }
    }
    // 109 writes, 30 status reads, the two memory widths read by nothing, and three both ways:
    // the simulator's active pixels and sequence length and the encoder's compensation count.
    EXPECT_EQ(writers, 112u);
    // The 30 status reads plus the two memory widths plus the three GETSET rows give 35. The
    // widths count here because their access is not SET-only, even though nothing reads them.
    EXPECT_EQ(readers, 35u);
    // These are the row indices of the three GETSET rows. Index 76 is the encoder compensation
    // count, which the probe reads as id 1076 below.
    EXPECT_EQ(both, (std::vector<std::size_t>{16, 17, 76}));

    // Each id is set to its row index plus 1000, so a recorded id minus 1000 gives the kHxRows row
    // that accessor reached. For example, 1059 is row 59.
    AccessorProbe probe;
    for (std::size_t i = 0; i < probe.hxParameterIds.size(); ++i) {
        probe.hxParameterIds[i] = static_cast<std::int32_t>(i) + 1000;
    }
    double gain = 1.0;
    std::uint64_t value = 0;
    probe.setHx(AccessorProbe::Hx::Device1_Process0_WhiteBalance_White_RedCoefficient, &gain, 0, 5, true);
    probe.setHx(AccessorProbe::Hx::Device1_Process0_WhiteBalance_White_GreenCoefficient, &gain, 0, 5, true);
    probe.setHx(AccessorProbe::Hx::Device1_Process0_LookupTable_B_LUTcontent, &value, 0, 0x1002, true);
    probe.getHx(AccessorProbe::Hx::Device1_Process0_Trigger_Trigger_EncoderCompensationCount, &value, 0, 2,
                true);
    probe.setHx(AccessorProbe::Hx::Device1_Process1_Trigger_Events_SelectCustomSignalEvent1_Polarity_Invert,
                &value, 0, 2, true);
    probe.getHx(AccessorProbe::Hx::Device1_Process1_Trigger_Analyzer_Difference_Status, &value, 0, 3, true);
    // The written ids appear in call order: red coefficient row 59, green coefficient row 61, blue
    // LUT content row 20, and the custom signal event polarity at row 143, the last row. The getHx
    // calls land in read instead, as rows 76 and 138.
    EXPECT_EQ(probe.written, (std::vector<std::int32_t>{1059, 1061, 1020, 1143}));
    EXPECT_EQ(probe.read, (std::vector<std::int32_t>{1076, 1138}));
    // Pinning the first, the twelfth and the last row names makes any reordering of the design
    // rows show up here as well as in the probe ids.
    EXPECT_STREQ(kHxRows[0].name, "Device1_Process0_Buffer_0_DRAM_A_0_RamAddressWidth");
    EXPECT_STREQ(kHxRows[11].name,
                 "Device1_Process0_Buffer_0_TapGeometrySorter_ParallelResort_Select3_Select_Value");
    EXPECT_STREQ(kHxRows[143].name,
                 "Device1_Process1_Trigger_Events_SelectCustomSignalEvent1_Polarity_Invert");
}

TEST(AvocetTables, SdkParametersHaveOneIdEachAndTheStandardOne) {
    // Only 173 of the 174 rows are listed; the unlisted one is FG_PARAM_DESCR at index 173, as the
    // dispatch test checks. 173 is also the count Fg_getNrOfParameter reports for a live instance.
    const std::vector<SdkRow> listed = listedSdkRows();
    ASSERT_EQ(listed.size(), 173u);
    EXPECT_EQ(std::size(kSdkRows), 174u);
    expectStandardSdkRows();

    struct Case {
        std::size_t index;
        const char* name;
        std::int32_t id;
    };
    // Indices are positions in the listed order, not ids. For example, index 29 is
    // FG_APC_STOP_TIMEOUT (id 601), the last of the runtime-owned block.
    const Case cases[] = {
        {0, "FG_TIMEOUT", 600},
        {29, "FG_APC_STOP_TIMEOUT", 601},
        {30, "FG_CAMERA_LINK_CAMTYPE", 11011},
        {57, "FG_PIXELDEPTH", 4000},
        {75, "FG_SCALINGFACTOR_RED", 13000},
        {77, "FG_SCALINGFACTOR_GREEN", 13030},
        {83, "FG_LUT_VALUE_GREEN", 300010},
        {91, "FG_LINETRIGGERMODE", 8102},
        {114, "FG_IMGTRIGGERINPOLARITY", 8116},
        {119, "FG_SENDSOFTWARETRIGGER", 8800},
        {129, "FG_TRIGGEROUT_GPO_0_SOURCE", 200384},
        {148, "FG_TRIGGEROUT_FRONT_GPO_1_POLARITY", 200419},
        {172, "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY", 200443},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(listed[c.index].name, c.name) << "index " << c.index;
        EXPECT_EQ(listed[c.index].id, c.id) << c.name;
    }
}

TEST(AvocetTables, DescriptionsOfEveryName) {
    const std::vector<SdkRow> listed = listedSdkRows();
    // The runtime-owned names are described by nothing, the debug interface by one fixed text,
    // every other name by a text of its own.
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::string text = listed[i].description;
        // Positions 23 to 29 are the seven runtime-owned names. Index 29 matches
        // FG_APC_STOP_TIMEOUT in the id cases above.
        if (i >= 23 && i <= 29) {
            EXPECT_EQ(text, "") << listed[i].name;
        } else if (i >= 34 && i <= 46) {
            EXPECT_EQ(text, "Debug-Interface, Internal Use ONLY.") << listed[i].name;
        } else {
            EXPECT_FALSE(text.empty()) << listed[i].name;
        }
    }

    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"FG_WIDTH", "Image width of the acquisition ROI."},
        {"FG_SCALINGFACTOR_BLUE", "Blue gain of the Rgb white balancing."},
        {"FG_LUT_VALUE_RED", "Field with red LUT Values."},
        {"FG_CC2_SOURCE", "CC 2 signal mapping"},
        {"FG_CC4_POLARITY", "CC 4 signal mapping polarity"},
        {"FG_CCSEL1", "CC 2 signal mapping. Note that this is a legacy parameter. If the value is set to "
                      "FG_OTHER, the value cannot be represented by this parameter."},
        {"FG_CCSEL2",
         "CC 3 signal mapping, in most cameras used as direction related input. Note that this is "
         "a legacy parameter. If the value is set to FG_OTHER, the value cannot be represented by "
         "this parameter."},
        {"FG_TRIGGEROUT_GPO_5_SOURCE", "Select the signal source for GPO 5 output"},
        {"FG_TRIGGEROUT_FRONT_GPO_1_POLARITY",
         "Front GPO 1 signal polarity. Ignored if source is VCC or GND."},
        // Analyzer 1 is described as module 0, as analyzer 0 is.
        {"FG_SIGNAL_ANALYZER_1_SOURCE", "Select the signal source analyzer module 0"},
        {"FG_SIGNAL_ANALYZER_CLEAR", "Clear all measurement results. "},
        {"FG_CUSTOM_SIGNAL_EVENT_1_POLARITY", "Select the signal polarity for the custom signal event 1"},
        {"FG_PROCESSING_GAMMA", "Gamma correction value. Available when LUT functionality is enabled."},
        {"FG_IMGTRIGGERON",
         "Enable or disable the image trigger module. The off state corresponds to FreeRun."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(descriptionOf(c.name), c.text) << c.name;
    }

    // The help texts of the line-scan trigger: their first sentence and their length, the longest
    // of them the longest text a caller's buffer must hold.
    struct Help {
        const char* name;
        std::size_t length;
        const char* firstSentence;
    };
    const Help help[] = {
        {"FG_LINETRIGGERMODE", 667,
         "This parameter selects the operation mode for the Exsync signal generation."},
        {"FG_LINETRIGGERINPOLARITY", 357,
         "The parameter defines the polarity of the external input trigger signal encoder source A and "
         "source B."},
        {"FG_SHAFTENCODERON", 162, "Switch shaft encoder filter enable switch."},
        {"FG_SHAFTENCODERLEADING", 263, "Defines the leading signal / direction for the shadt encoder."},
        {"FG_SHAFTENCODER_COMPENSATION_ENABLE", 880,
         "Enables or disables the shaft encoder rollback compensation."},
        {"FG_LINETRIGGERDELAY", 416, "Delay of the ExSync signal with respect to the trigger input signal."},
        {"FG_IMGTRIGGERMODE", 691, "Trigger mode to the image generation."},
        {"FG_IMGTRIGGERINSRC", 181, "Image trigger input signal source."},
        {"FG_SENDSOFTWARETRIGGER", 243, "Generates a software trigger pulse when applied (=1)."},
    };
    for (const Help& h : help) {
        const std::string text = descriptionOf(h.name);
        EXPECT_EQ(text.size(), h.length) << h.name;
        // rfind with a start position of 0 can only match at the very beginning, so a result of 0
        // means the text starts with the expected sentence.
        EXPECT_EQ(text.rfind(h.firstSentence, 0), 0u) << h.name;
    }
    // Scans every listed description. The maximum, 880, is the compensation-enable help text,
    // which the main road test reads whole into a 1024-byte buffer.
    std::size_t longest = 0;
    for (const SdkRow& row : listed) {
        longest = std::max(longest, std::strlen(row.description));
    }
    EXPECT_EQ(longest, 880u);
}

TEST(AvocetTables, DispatchModesMatchTheIdsThatNeedThem) {
    // setCount counts rows per set mode; byGet collects names per get mode.
    auto [setCount, byGet] = dispatchModes();
    // 55 + 3 + 116 = 174, so every row of kSdkRows, the unlisted one included, has exactly one set
    // mode.
    EXPECT_EQ(setCount[Set::RO], 55u);
    EXPECT_EQ(setCount[Set::LUT], 3u);
    EXPECT_EQ(setCount[Set::RW], 116u);

    using Names = std::set<std::string>;
    // Six RUNTIME names plus the one PROCESSES name make the seven ids that the main road test
    // finds without a tree node.
    EXPECT_EQ(byGet[Get::RUNTIME], (Names{"FG_APC_STOP_TIMEOUT", "FG_NR_OF_DMAS", "FG_NR_OF_CAMS",
                                          "FG_DMA_PORT", "FG_CAM_PORT", "FG_TRANSFER_LEN"}));
    EXPECT_EQ(byGet[Get::TEXT],
              (Names{"FG_APPLET_ID", "FG_APPLET_BUILD_TIME", "FG_HAP_FILE", "FG_DEBUGSOURCENAME",
                     "FG_DEBUGFILE", "FG_DEBUGSAVECONFIG", "FG_LUT_CUSTOM_FILE", "FG_LUT_SAVE_FILE"}));
    EXPECT_EQ(byGet[Get::LUT], (Names{"FG_LUT_VALUE_RED", "FG_LUT_VALUE_GREEN", "FG_LUT_VALUE_BLUE"}));
    EXPECT_EQ(byGet[Get::PROCESSES], (Names{"FG_NR_OF_PROCESSES"}));
    EXPECT_EQ(byGet[Get::DESCRIPTION], (Names{"FG_PARAM_DESCR"}));
    EXPECT_FALSE(kSdkRows[173].listed);
    EXPECT_STREQ(kSdkRows[173].name, "FG_PARAM_DESCR");
}

TEST(AvocetTables, EveryEnumeratedParameterHasItsTable) {
    // Six rows are the applet's own, so the two included row files contribute the other 78.
    ASSERT_EQ(std::size(kEnumerated), 84u);
    expectEnumeratedTables(kEnumerated);
    // One camera format and one output format: 24-bit RGB in and out.
    EXPECT_EQ(Allowed::FG_CAMERA_LINK_CAMTYPE[0].value, 500);
    EXPECT_STREQ(Allowed::FG_CAMERA_LINK_CAMTYPE[0].displayName, "1x24bit RGB (Parallel 8bit)");
    EXPECT_EQ(Allowed::FG_FORMAT[0].value, 2);
    EXPECT_STREQ(Allowed::FG_FORMAT[0].displayName, "Color 24bit");
    // The last tap geometry value has no 3X entry before it, which agrees with FG_GEOMETRY_3X
    // being absent from the constant rows.
    EXPECT_EQ(Allowed::FG_TAPGEOMETRY.back().value, 0x4100000); // no 3X before it
    // 0x2220000 is 35782656, the value the constant check gives FG_GEOMETRY_2X2M.
    EXPECT_EQ(Allowed::FG_TAPGEOMETRY[9].value, 0x2220000);
    EXPECT_EQ(Allowed::FG_TRIGGEROUT_GPO_0_SOURCE.back().value, 1111);
    EXPECT_EQ(Allowed::FG_SIGNAL_ANALYZER_0_SOURCE[7].value, 2100);
    // -1 is the value of TRGINSOFTWARE in the constant rows.
    EXPECT_EQ(Allowed::FG_IMGTRIGGERINSRC.back().value, -1);
}

TEST(AvocetTables, InfoAnswersExactlyTheConstantsOfTheAllowedTables) {
    ASSERT_EQ(std::size(kConstantRows), 134u);
    // Duplicates are checked before the map is filled, because assigning into a std::map would
    // silently keep only the last value of a repeated name.
    EXPECT_EQ(duplicates(kConstantRows, [](const ConstantRow& row) { return std::string(row.name); }), kNone);
    std::map<std::string, std::int32_t> constants;
    for (const ConstantRow& row : kConstantRows) {
        constants[row.name] = row.value;
    }

    // Comparing the two maps checks both directions at once: every constant Info answers appears
    // in some allowed table, and every constant a table names is answerable, each with the same
    // value.
    const std::map<std::string, std::int32_t> fromTables = constantsOfTables(kEnumerated);
    EXPECT_EQ(fromTables, constants);

    EXPECT_EQ(constants.at("FG_CL_RGB"), 500);
    EXPECT_EQ(constants.at("FG_COL24"), 2);
    EXPECT_EQ(constants.at("FG_GEOMETRY_2X2M"), 35782656);
    EXPECT_EQ(constants.at("TRGINSOFTWARE"), -1);
    EXPECT_EQ(constants.count("FG_GEOMETRY_3X"), 0u);
    EXPECT_STREQ(kConstantRows[0].name, "FG_YES");
    EXPECT_STREQ(kConstantRows[13].name, "FG_CL_RGB");
    EXPECT_STREQ(kConstantRows[133].name, "FG_OTHER");
}

TEST(AvocetTables, Events) {
    expectLineScanEventRows();
}

TEST(AvocetTables, InfoKeys) {
    namespace info = avocet::info;
    using kalt::applets::info::findInfoRow;
    EXPECT_EQ(std::size(info::kInfoTable), 35u);
    // Keys are compared as decimal text, so two rows with the same numeric key are reported as a
    // duplicate.
    EXPECT_EQ(duplicates(info::kInfoTable,
                         [](const kalt::applets::info::InfoRow& row) { return std::to_string(row.key); }),
              kNone);
    struct Case {
        std::int32_t key;
        std::int32_t result;
    };
    for (const Case& c : {Case{848, 1}, Case{2176, 30017}, Case{2816, 0}, Case{4608, 1}, Case{4704, 8}}) {
        const kalt::applets::info::InfoRow* row = findInfoRow(info::kInfoTable, c.key);
        ASSERT_NE(row, nullptr) << c.key;
        EXPECT_EQ(row->result, c.result) << c.key;
    }
    EXPECT_STREQ(findInfoRow(info::kInfoTable, 4176)->text, "Avocet");
    EXPECT_STREQ(findInfoRow(info::kInfoTable, 4112)->text, "Snapforge:Line");
    const std::string version = info::kAppletVersion;
    const std::string shortVersion = info::kAppletInstanceVersion;
    // The full version must end with a dot followed by the instance version. The substring starts
    // one character before the short version's length, counted from the end.
    EXPECT_EQ(version.substr(version.size() - shortVersion.size() - 1), "." + shortVersion);
    // The build version must begin with the full version followed by a dot.
    EXPECT_EQ(std::string(info::kAppletBuildVersion).rfind(version + ".", 0), 0u);
    EXPECT_TRUE(isGuidText(info::kHapId)) << info::kHapId;
    EXPECT_TRUE(isGuidText(info::kHapMultiDataId)) << info::kHapMultiDataId;
    EXPECT_STRNE(info::kHapId, info::kHapMultiDataId);
}

TEST(AvocetTables, TreeDescribesEveryParameterTheRuntimeDoesNotAnswer) {
    expectTreeDescribesRegistered(kTreeRows, kEnumerated);

    // A node is read-only exactly when the dispatch refuses to set its parameter.
    std::set<std::string> readOnly;
    for (const tree::TreeRow& row : kTreeRows) {
        // Category rows are skipped. For parameters, access 1 is the read-only value, the same one
        // the main road test sees on the encoder register.
        if (row.kind != tree::RowKind::Category && row.access == 1) {
            readOnly.insert(row.name);
        }
    }
    std::set<std::string> refused;
    for (const SdkRow& row : kSdkRows) {
        // The set equality fails on either side: a read-only node the dispatch would write, or a
        // refused parameter whose node claims to be writable.
        if (row.listed && row.set == Set::RO && !isRuntimeOwned(row.get)) {
            refused.insert(row.name);
        }
    }
    EXPECT_EQ(readOnly, refused);
}

TEST(AvocetTables, TreeBuildsTheDescriptionApplicationsSee) {
    ParameterInfoStore store(1);
    std::map<std::int32_t, ParameterInfoNode*> nodes;
    // addFixedRows creates a node for each parameter row and records it in nodes by id. The size
    // check confirms that no two rows share an id.
    tree::addFixedRows(store, kTreeRows, nodes);
    EXPECT_EQ(nodes.size(), 166u);

    // Top-level categories come newest first.
    std::vector<std::string> topLevel;
    std::size_t categories = 0;
    const ParameterInfoNode* lookupTable = nullptr;
    // getHead(0) starts the list of top-level categories, and next walks along it.
    for (const ParameterInfoNode* node = store.getHead(0); node != nullptr; node = node->next) {
        topLevel.push_back(node->displayName);
        // Summing the category counts of each top-level subtree must give the 31 that the
        // compile-time check computed from the rows.
        categories += countCategories(*node);
        if (topLevel.back() == "Lookup Table") {
            lookupTable = node;
        }
    }
    EXPECT_EQ(topLevel, (std::vector<std::string>{
                            "Legacy Parameter", "Miscellaneous", "Camera Simulator", "Output Format",
                            "Processing", "Lookup Table", "White Balance", "Image Selector", "Overflow",
                            "Signal Analyzer", "Image Trigger / Flash", "Line Trigger / ExSync",
                            "CC Signal Mapping", "Digital I/O", "ROI", "Tap Geometry", "Camera Link"}));
    EXPECT_EQ(categories, 31u);
    ASSERT_NE(lookupTable, nullptr);
    // The Applet Properties sub-category is listed first among the Lookup Table children, ahead of
    // its parameter nodes.
    EXPECT_EQ(childNames(*lookupTable),
              (std::vector<std::string>{"Applet Properties", "FG_LUT_TYPE", "FG_LUT_VALUE_RED",
                                        "FG_LUT_VALUE_GREEN", "FG_LUT_VALUE_BLUE", "FG_LUT_CUSTOM_FILE",
                                        "FG_LUT_SAVE_FILE"}));

    struct Case {
        std::int32_t id;
        ParameterInfoKind kind;
        const char* displayName;
        const char* unit;
        std::int32_t access;
        std::int32_t variability;
    };
    const Case cases[] = {
        {11011, PARAMETER_INFO_ENUMERATION, "Input Format", "", 7, 1},
        {200220, PARAMETER_INFO_INT32, "Sensor Width", "pixel", 3, 2},
        {13010, PARAMETER_INFO_DOUBLE, "Blue Gain", "", 7, 1},
        {300011, PARAMETER_INFO_INT32_ARRAY, "Blue LUT Values", "", 7, 1},
        {300002, PARAMETER_INFO_DOUBLE, "Gain", "", 7, 1},
        {700, PARAMETER_INFO_ENUMERATION, "Output Format", "", 3, 1},
        {4000, PARAMETER_INFO_INT32, "Pixel Depth", "bit", 1, 1},
        {14020, PARAMETER_INFO_INT32_SIGNED, "Legacy Digital Output", "", 7, 1},
        {200439, PARAMETER_INFO_INT64_SECOND, "Signal Analyzer Pulse Count Difference", "\xB5s", 1, 1},
        {30106, PARAMETER_INFO_DOUBLE, "Pixel Frequency", "MHz", 7, 2},
        {900007, PARAMETER_INFO_INT32, "Debug Output XPosition", "pixel", 1, 1},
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

    // Sensor width is limited to the range 8 through 65536.
    EXPECT_EQ(nodes.at(200220)->value.uint32Limits.min, 8u);
    EXPECT_EQ(nodes.at(200220)->value.uint32Limits.max, 65536u);
    EXPECT_EQ(nodes.at(300)->value.uint32Limits.max, 65528u);
    EXPECT_EQ(nodes.at(300)->value.uint32Limits.inc, 1u);
    // Both values are exact binary fractions: the increment is 1/1024 and the maximum is 4 minus
    // 1/1024. That is why exact equality on doubles holds here.
    EXPECT_EQ(nodes.at(13000)->value.doubleLimits.max, 3.9990234375);
    EXPECT_EQ(nodes.at(13000)->value.doubleLimits.inc, 0.0009765625);
    // Each LUT channel is an array of 256 entries, each with a maximum of 255.
    EXPECT_EQ(nodes.at(300009)->value.int32Array.count, 256);
    EXPECT_EQ(nodes.at(300009)->value.int32Array.max, 255);
    EXPECT_EQ(nodes.at(300002)->value.doubleLimits.max, 256.0);
    // This is the same 4000 that the early-stopping discovery in the main road test leaves in
    // place.
    EXPECT_EQ(nodes.at(30106)->value.doubleLimits.max, 4000.0);
    EXPECT_EQ(nodes.at(11011)->value.enumeration.entryCount, 1);
    // The entry description carries the constant's name, FG_CL_RGB, while the value carries 500.
    EXPECT_STREQ(nodes.at(11011)->value.enumeration.entryDescriptions[0], "FG_CL_RGB");
    EXPECT_EQ(nodes.at(700)->value.enumeration.entryCount, 1);
    EXPECT_EQ(nodes.at(300111)->value.enumeration.entryCount, 11);
}

TEST(AvocetTables, InfoEngineAnswersAvocetsKeys) {
    static const unsigned char icon[] = {0x89, 'P', 'N', 'G'};
    static const unsigned char image[] = {1, 2, 3, 4, 5, 6};
    // The Info engine answers from Avocet's key table and constant rows, and is also given the
    // icon and image bytes as spans.
    const kalt::applets::info::AppletInfo answers(avocet::info::kInfoTable, kConstantRows,
                                                  {icon, sizeof icon}, {image, sizeof image});
    struct Case {
        std::int32_t key;
        std::int32_t index;
        std::uint32_t flag;
        const char* constant; // the name key 4352 looks up
        std::int32_t result;
    };
    // Key 4352 matches constant names exactly and case-sensitively, so "fg_cl_rgb" fails with
    // -2070, just like the unknown FG_GRAY and a null name. Key 4704 answers 8 only at index 0 and
    // gives -2070 at index 1. The unknown key 5000 returns a different code, -2130.
    const Case cases[] = {
        {4352, 0, 0, "FG_CL_RGB", 500}, {4352, 0, 0, "fg_cl_rgb", -2070}, {4352, 0, 0, "FG_OTHER", -1},
        {4352, 0, 0, "FG_GRAY", -2070}, {4352, 0, 0, nullptr, -2070},     {848, 3, 1, nullptr, 1},
        {4704, 0, 0, nullptr, 8},       {4704, 1, 0, nullptr, -2070},     {2816, 0, 0, nullptr, 0},
        {4176, 0, 0, nullptr, 0},       {5000, 0, 0, nullptr, -2130},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answers.answer(c.key, c.index, c.flag, const_cast<char*>(c.constant), nullptr), c.result)
            << c.key << " " << (c.constant != nullptr ? c.constant : "");
    }
    const void* text = nullptr;
    // Key 4096 hands back its text through the last out pointer rather than through the result,
    // which is 0.
    EXPECT_EQ(answers.answer(4096, 0, 0, nullptr, &text), 0);
    EXPECT_STREQ(static_cast<const char*>(text), avocet::info::kAppletDescription);
}

} // namespace

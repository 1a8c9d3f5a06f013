// The Kestrel parameter description and the start-up discovery of the design's capabilities,
// through the exports on the simulated board: the tree of Fg_getParameterInfo, the GenApi
// document of Fg_getParameterInfoXML, the optional register and design-parameter categories, and
// how designs with other capabilities start.
#include "AllowedValues.h"
#include "DescriptionSupport.h"
#include "KestrelTestSupport.h"
#include "wrapper/SdkIds.h"

#include "kalt_sim/simctl.h"
#include "wrapper/NodeAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using kalt::host::AppletInstance;
using namespace kalt_test::description;
using kalt_test::kSkipDefaults;
using kestrel_test::kestrelLibrary;
using kestrel_test::ScopedEnv;
using kestrel_test::ScopedWorkFolder;

// Device number passed to every AppletInstance this file opens.
constexpr std::uint64_t kDevice = 0x4B36;
// Type code for a 32-bit integer in Fg_getParameterWithType and Fg_setParameterWithType; the debug
// tests use the same 1 for integers.
constexpr std::int32_t kTypeInt32 = 1;
// Type code for a text in Fg_getParameterWithType; the answer is written into a caller's char
// buffer.
constexpr std::int32_t kTypeText = 6;
// Offset from a register's id to its node id in the tree. For example, register 4097 is looked up
// as node 1004097.
constexpr std::int32_t kRegisterIdBase = 1000000;
// Offset from the simulator's id of a design parameter to the id of its mirrored node. The idOf
// helper in the design-parameter test adds it to ksim_parameterId's answer.
constexpr std::int32_t kDesignIdBase = 2000000;

// One enumeration entry as the tree reports it: display name, value and SDK constant. The
// defaulted equality compares all three members, so whole vectors of entries can be compared in
// one expectation.
struct EntryView {
    std::string name;
    std::int32_t value;
    std::string constant;
    bool operator==(const EntryView&) const = default;
};

// Copies the entries of an enumeration node in the tree's order. Callers pass only enumeration
// nodes, because the other kinds keep different data in the same value block.
std::vector<EntryView> entriesOf(const ParameterInfoNode* node) {
    std::vector<EntryView> entries;
    // Names, values and constants are three parallel arrays of entryCount elements; the constant
    // comes from entryDescriptions.
    const auto& e = node->value.enumeration;
    for (std::int32_t i = 0; i < e.entryCount; ++i) {
        entries.push_back({e.entryNames[i], e.entryValues[i], e.entryDescriptions[i]});
    }
    return entries;
}

// Fixture for the tests that build their own AppletInstance. It needs the Kestrel library loaded,
// and resets the simulator before and after each test so that journal entries and injected
// failures never carry over.
class KestrelDescription : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kestrelLibrary().loaded()) << kestrelLibrary().error();
        // Clears the simulator's state, including its journal and any failure set with
        // ksim_failRead or ksim_failCall.
        ksim_reset();
    }
    void TearDown() override { ksim_reset(); }
};

// ---- the fixed tree ----

TEST_F(KestrelDescription, FixedTreeHasItsCategoriesInCreationOrder) {
    // kSkipDefaults creates the instance without writing the start-up defaults, so the tree shows
    // the bare description.
    AppletInstance instance(kestrelLibrary(), kDevice, kSkipDefaults);
    ASSERT_TRUE(instance.created()) << instance.creationError();
    // Walks the tree once, recording the top-level category names, the counts, and maps of nodes
    // and categories by id and path.
    DescribedTree tree = describe(instance);
    EXPECT_EQ(tree.topLevel,
              (std::vector<std::string>{"Miscellaneous", "Camera Simulator", "Output Format", "Processing",
                                        "Lookup Table", "Bayer Filter", "White Balance", "Image Selector",
                                        "Overflow", "Trigger", "ROI", "Tap Geometry", "Camera Link"}));
    // The 31 categories include the 13 top-level ones listed above.
    EXPECT_EQ(tree.categoryCount, 31);
    EXPECT_EQ(tree.parameterCount, 152);

    // The order of the children of two categories that mix parameters and sub-categories.
    auto childNames = [&](const std::string& path) {
        std::vector<std::string> names;
        // at() throws when the path is not a category, and gtest then reports the test as failed.
        const auto& block = tree.categories.at(path)->value.category;
        for (std::int32_t i = 0; i < block.childCount; ++i) {
            const ParameterInfoNode* child = block.children[i];
            names.emplace_back(child->kind == PARAMETER_INFO_CATEGORY ? child->displayName : child->name);
        }
        return names;
    };
    // Sub-categories come first, followed by the parameters that sit directly under Trigger.
    EXPECT_EQ(childNames("Trigger"),
              (std::vector<std::string>{
                  "Trigger Input", "Sequencer", "Queue", "Pulse Form Generator 0", "Pulse Form Generator 1",
                  "Pulse Form Generator 2", "Pulse Form Generator 3", "CC Signal Mapping", "Digital Output",
                  "Output Event", "FG_AREATRIGGERMODE", "FG_TRIGGERSTATE", "FG_TRIGGER_FRAMESPERSECOND"}));
    EXPECT_EQ(childNames("Miscellaneous/Debug"),
              (std::vector<std::string>{"Input", "Output", "FG_DEBUGSOURCE", "FG_DEBUGSOURCENAME",
                                        "FG_DEBUGSAVECONFIG"}));

    // Every parameter the registry names with a setter or getter of its own is described, and
    // every described parameter is in the registry under the same name and id.
    for (const auto& [id, node] : tree.nodes) {
        EXPECT_EQ(instance.exports().Fg_getParameterIdByName(instance.slot(), node->name), id) << node->name;
        EXPECT_EQ(node->visible, 1) << node->name;
        EXPECT_EQ(node->port, 0) << node->name;
        // Parameter nodes carry no next link; in the looping-tree test further down, next is used
        // to chain top-level categories.
        EXPECT_EQ(node->next, nullptr) << node->name;
    }
}

// One row per sampled node: where it is and what it says. Integer limits and increments are
// given as 64-bit values, doubles as doubles; what a kind does not have stays 0.
struct NodeCase {
    std::int32_t id;
    const char* path;
    std::int32_t kind;
    const char* displayName;
    const char* name;
    std::int32_t access;
    std::int32_t variability;
    const char* unit; // NULL: none
    // Integer limits of both widths are stored as 64-bit values, and each check compares them with
    // the node's 32- or 64-bit limits.
    std::uint64_t min = 0, max = 0, inc = 0;
    double minDouble = 0, maxDouble = 0, incDouble = 0;
    // Holds the entry count for enumerations and the element count for arrays.
    std::int32_t count = 0;     // enumeration entries, array elements
    const char* text = nullptr; // string nodes
};

// Unit text expected for the debounce node, compared byte for byte.
const char* const kMicroseconds = "\xB5"
                                  "s";
// Equals the machine epsilon of double, the increment expected for FG_TRIGGER_FRAMESPERSECOND.
constexpr double kStep = 2.220446049250313e-16;

// Rows cover every node kind the switch below checks: 32- and 64-bit integers, doubles, an integer
// array, strings and enumerations.
const NodeCase kNodeCases[] = {
    {kalt::sdk::FG_CAMERA_LINK_PIXEL_CLOCK, "Camera Link", PARAMETER_INFO_INT32, "Pixel Clock",
     "FG_CAMERA_LINK_PIXEL_CLOCK", 1, 1, "MHz", 0, 85, 1},
    {kalt::sdk::FG_WIDTH, "ROI", PARAMETER_INFO_INT32, "Width", "FG_WIDTH", 3, 2, "pixel", 8, 16384, 4},
    {kalt::sdk::FG_TRIGGERIN_DOWNSCALE_PHASE, "Trigger/Trigger Input/External", PARAMETER_INFO_INT32,
     "Downscale Phase", "FG_TRIGGERIN_DOWNSCALE_PHASE", 7, 2, nullptr, 0, 4294967294u, 1},
    {kalt::sdk::FG_APPLET_VERSION, "Miscellaneous", PARAMETER_INFO_INT32, "Applet version",
     "FG_APPLET_VERSION", 1, 1, nullptr, 0, 0, 0},
    {kalt::sdk::FG_TRIGGERIN_DEBOUNCE, "Trigger/Trigger Input/External", PARAMETER_INFO_DOUBLE,
     "Input Debounce", "FG_TRIGGERIN_DEBOUNCE", 7, 1, kMicroseconds, 0, 0, 0, 0.048, 1.512, 0.024},
    {kalt::sdk::FG_TRIGGER_FRAMESPERSECOND, "Trigger", PARAMETER_INFO_DOUBLE, "Frames/Sec",
     "FG_TRIGGER_FRAMESPERSECOND", 7, 2, "Hz", 0, 0, 0, 0.0291038304567337, 12500000.0, kStep},
    {kalt::sdk::FG_SYSTEMMONITOR_FPGA_VCC_INT, "Miscellaneous", PARAMETER_INFO_DOUBLE, "FGPA Vcc Int",
     "FG_SYSTEMMONITOR_FPGA_VCC_INT", 1, 1, "V", 0, 0, 0, -1000.0, 1000.0, 0.0},
    {kalt::sdk::FG_DEBUGWRITEPIXEL, "Miscellaneous/Debug/Input", PARAMETER_INFO_INT64, "Debug Write Pixel",
     "FG_DEBUGWRITEPIXEL", 7, 2, nullptr, 0, 144115188075855871u, 1},
    {kalt::sdk::FG_SYSTEMMONITOR_FPGA_DNA, "Miscellaneous", PARAMETER_INFO_INT64, "FPGA DNA",
     "FG_SYSTEMMONITOR_FPGA_DNA", 1, 1, nullptr, 0, 144115188075855871u, 0},
    {kalt::sdk::FG_LUT_VALUE_RED, "Lookup Table", PARAMETER_INFO_INT32_ARRAY, "Red LUT Values",
     "FG_LUT_VALUE_RED", 7, 1, nullptr, 0, 4095, 0, 0, 0, 0, 4096},
    {kalt::sdk::FG_LUT_CUSTOM_FILE, "Lookup Table", PARAMETER_INFO_STRING, "Load File", "FG_LUT_CUSTOM_FILE",
     7, 1, nullptr, 0, 0, 0, 0, 0, 0, 0, "*.lut"},
    {kalt::sdk::FG_DEBUGSOURCENAME, "Miscellaneous/Debug", PARAMETER_INFO_STRING, "Debug Source Name",
     "FG_DEBUGSOURCENAME", 1, 1, nullptr, 0, 0, 0, 0, 0, 0, 0, ""},
    {kalt::sdk::FG_BAYERINIT, "Bayer Filter", PARAMETER_INFO_ENUMERATION, "Bayer Init Value", "FG_BAYERINIT",
     3, 1, nullptr, 0, 0, 0, 0, 0, 0, 4},
    {kalt::sdk::FG_SYSTEMMONITOR_POCL_STATE_PORT_A, "Miscellaneous", PARAMETER_INFO_ENUMERATION,
     "PoCL State Port A", "FG_SYSTEMMONITOR_POCL_STATE_PORT_A", 1, 1, nullptr, 0, 0, 0, 0, 0, 0, 9},
    {kalt::sdk::FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR, "Trigger/Digital Output/Statistics",
     PARAMETER_INFO_ENUMERATION, "Clear pulse counter", "FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR", 7, 1, nullptr,
     0, 0, 0, 0, 0, 0, 1},
};

// Checks each sampled row against its node, then checks enumeration entries and the selectors that
// share one list.
TEST_F(KestrelDescription, SampledNodesCarryTheirFields) {
    AppletInstance instance(kestrelLibrary(), kDevice, kSkipDefaults);
    ASSERT_TRUE(instance.created()) << instance.creationError();
    DescribedTree tree = describe(instance);
    for (const NodeCase& c : kNodeCases) {
        SCOPED_TRACE(c.name);
        // count must be 1 before at() is used, so a missing node fails the row instead of
        // throwing.
        ASSERT_EQ(tree.nodes.count(c.id), 1u);
        const ParameterInfoNode* node = tree.nodes.at(c.id);
        EXPECT_EQ(tree.paths.at(c.id), c.path);
        EXPECT_EQ(node->kind, c.kind);
        EXPECT_STREQ(node->displayName, c.displayName);
        EXPECT_STREQ(node->name, c.name);
        EXPECT_EQ(node->access, c.access);
        EXPECT_EQ(node->variability, c.variability);
        // The unit must be absent on both sides or present on both. Only when both are present are
        // the texts compared.
        EXPECT_EQ(node->unit == nullptr, c.unit == nullptr);
        if (node->unit != nullptr && c.unit != nullptr) {
            EXPECT_EQ(std::string(node->unit), std::string(c.unit));
        }
        const auto& v = node->value;
        // Only the fields of the node's kind are compared; the other fields of the value block
        // belong to other kinds.
        switch (c.kind) {
        case PARAMETER_INFO_INT32:
            EXPECT_EQ(v.uint32Limits.min, c.min);
            EXPECT_EQ(v.uint32Limits.max, c.max);
            EXPECT_EQ(v.uint32Limits.inc, c.inc);
            break;
        case PARAMETER_INFO_INT64:
            EXPECT_EQ(v.uint64Limits.min, c.min);
            EXPECT_EQ(v.uint64Limits.max, c.max);
            EXPECT_EQ(v.uint64Limits.inc, c.inc);
            break;
        case PARAMETER_INFO_DOUBLE:
            EXPECT_EQ(v.doubleLimits.min, c.minDouble);
            EXPECT_EQ(v.doubleLimits.max, c.maxDouble);
            EXPECT_EQ(v.doubleLimits.inc, c.incDouble);
            break;
        case PARAMETER_INFO_INT32_ARRAY:
            EXPECT_EQ(v.int32Array.min, static_cast<std::int32_t>(c.min));
            EXPECT_EQ(v.int32Array.max, static_cast<std::int32_t>(c.max));
            EXPECT_EQ(v.int32Array.count, c.count);
            // Beyond the limits and the count, an array node must hold 0 in zero and repeat its
            // minimum in minAgain.
            EXPECT_EQ(v.int32Array.zero, 0);
            EXPECT_EQ(v.int32Array.minAgain, v.int32Array.min);
            break;
        case PARAMETER_INFO_STRING:
            EXPECT_STREQ(v.string.text, c.text);
            break;
        case PARAMETER_INFO_ENUMERATION:
            EXPECT_EQ(v.enumeration.entryCount, c.count);
            break;
        default:
            // A row with a kind the switch does not handle fails the test instead of passing
            // unchecked.
            ADD_FAILURE() << "kind " << c.kind;
        }
    }

    // Enumeration entries: display name, value and constant, in the order of the value table.
    EXPECT_EQ(entriesOf(tree.nodes.at(kalt::sdk::FG_BAYERINIT)),
              (std::vector<EntryView>{{"Green Followed By Red", 3, "GreenFollowedByRed"},
                                      {"Green Followed By Blue", 0, "GreenFollowedByBlue"},
                                      {"Red Followed By Green", 2, "RedFollowedByGreen"},
                                      {"Blue Followed By Green", 1, "BlueFollowedByGreen"}}));
    // Port B is read here while the sampled row used port A; both are expected to offer 9 entries.
    std::vector<EntryView> pocl = entriesOf(tree.nodes.at(kalt::sdk::FG_SYSTEMMONITOR_POCL_STATE_PORT_B));
    ASSERT_EQ(pocl.size(), 9u);
    EXPECT_EQ(pocl[2], (EntryView{"PoCL wait for Connection", 6, "FG_POCL_WAIT_FOR_CONNECTION"}));
    EXPECT_EQ(pocl[8], (EntryView{"PoCL Disabled", 8, "FG_POCL_DISABLED"}));

    // Parameters that offer the same choice carry the same entries.
    EXPECT_EQ(entriesOf(tree.nodes.at(kalt::sdk::FG_TRIGGERIN_STATS_SOURCE)),
              entriesOf(tree.nodes.at(kalt::sdk::FG_TRIGGERIN_SRC))); // statistics source, source
    const std::vector<EntryView> outputs = entriesOf(tree.nodes.at(kalt::sdk::FG_TRIGGERCC_SELECT0));
    // The 42 output choices are checked at both ends, and then 13 more selectors must carry
    // exactly the same list.
    ASSERT_EQ(outputs.size(), 42u);
    EXPECT_EQ(outputs.front(), (EntryView{"Vcc", 5, "VCC"}));
    EXPECT_EQ(outputs.back(), (EntryView{"Not Pulse Generator 3", 9, "NOT_PULSEGEN3"}));
    for (std::int32_t id :
         {kalt::sdk::FG_TRIGGERCC_SELECT1, kalt::sdk::FG_TRIGGERCC_SELECT2, kalt::sdk::FG_TRIGGERCC_SELECT3,
          kalt::sdk::FG_TRIGGEROUT_SELECT_GPO_0, kalt::sdk::FG_TRIGGEROUT_SELECT_GPO_1,
          kalt::sdk::FG_TRIGGEROUT_SELECT_GPO_2, kalt::sdk::FG_TRIGGEROUT_SELECT_GPO_3,
          kalt::sdk::FG_TRIGGEROUT_SELECT_GPO_4, kalt::sdk::FG_TRIGGEROUT_SELECT_GPO_5,
          kalt::sdk::FG_TRIGGEROUT_SELECT_GPO_6, kalt::sdk::FG_TRIGGEROUT_SELECT_GPO_7,
          kalt::sdk::FG_TRIGGEROUT_SELECT_FRONT_GPO_0, kalt::sdk::FG_TRIGGEROUT_SELECT_FRONT_GPO_1}) {
        EXPECT_EQ(entriesOf(tree.nodes.at(id)), outputs) << id;
    }
}

// Info answers the constant of every entry with the entry's value: the 137 constants of the
// applet are exactly those its enumerations offer.
TEST_F(KestrelDescription, EntryConstantsAreTheSdkConstantsOfInfo) {
    AppletInstance instance(kestrelLibrary(), kDevice, kSkipDefaults);
    ASSERT_TRUE(instance.created()) << instance.creationError();
    DescribedTree tree = describe(instance);
    std::map<std::string, std::int32_t> constants;
    for (const auto& [id, node] : tree.nodes) {
        if (node->kind != PARAMETER_INFO_ENUMERATION) {
            continue;
        }
        for (const EntryView& entry : entriesOf(node)) {
            // emplace keeps the first value seen for a constant. A constant that turns up again
            // must therefore carry that same value.
            auto [known, added] = constants.emplace(entry.constant, entry.value);
            EXPECT_EQ(known->second, entry.value) << entry.constant;
            // Info takes a non-const char pointer; the constant's text is only passed to it for
            // lookup.
            auto* name = const_cast<char*>(entry.constant.c_str());
            EXPECT_EQ(kestrelLibrary().exports().Info(4352, 0, 0, name, nullptr), entry.value)
                << entry.constant;
        }
    }
    // Counts distinct constants. An entry repeated across several enumerations, such as the 42
    // shared output choices, is counted once.
    EXPECT_EQ(constants.size(), 137u);
}

// What the tree offers is what the setter takes: every entry is accepted, a value outside the
// table is refused.
TEST_F(KestrelDescription, SettersAcceptExactlyTheEntriesTheTreeOffers) {
    AppletInstance instance(kestrelLibrary(), kDevice, kSkipDefaults);
    ASSERT_TRUE(instance.created()) << instance.creationError();
    DescribedTree tree = describe(instance);
    const auto& exports = instance.exports();
    for (std::int32_t id :
         {kalt::sdk::FG_USEDVAL, kalt::sdk::FG_TRIGGERIN_SRC, kalt::sdk::FG_TRIGGERIN_POLARITY,
          kalt::sdk::FG_VANTAGEPOINT, kalt::sdk::FG_TRIGGEROUT_SELECT_GPO_2, kalt::sdk::FG_TRIGGERCC_SELECT0,
          kalt::sdk::FG_TRIGGEROUT_STATS_SOURCE, kalt::sdk::FG_BITALIGNMENT, kalt::sdk::FG_BAYERINIT,
          kalt::sdk::FG_CAMERASIMULATOR_ENABLE, kalt::sdk::FG_CAMERASIMULATOR_PATTERN,
          kalt::sdk::FG_CAMERASIMULATOR_TRIGGER_MODE, kalt::sdk::FG_DEBUGWRITEFLAG}) {
        const ParameterInfoNode* node = tree.nodes.at(id);
        SCOPED_TRACE(node->name);
        for (const EntryView& entry : entriesOf(node)) {
            EXPECT_EQ(exports.Fg_setParameterWithType(instance.slot(), id, &entry.value, 0, kTypeInt32), 0)
                << entry.name;
        }
        // A value outside every table checked; each setter must refuse it with kValueNotAllowed.
        std::int32_t outside = 12345;
        EXPECT_EQ(exports.Fg_setParameterWithType(instance.slot(), id, &outside, 0, kTypeInt32),
                  kestrel_test::kValueNotAllowed);
    }
}

// ---- the GenApi document ----

TEST_F(KestrelDescription, GenApiDocumentHoldsTheWrittenFeaturesInFlatCategories) {
    // The document is produced through Fg_getParameterInfoXML on an instance without defaults.
    AppletInstance instance(kestrelLibrary(), kDevice, kSkipDefaults);
    ASSERT_TRUE(instance.created()) << instance.creationError();
    const std::string document = parameterInfoXml(instance);
    // Counts features by their opening tags. Integer and Enumeration names are expected in single
    // quotes, StringReg and Float names in double quotes, matching how the document writes them.
    std::size_t features =
        occurrences(document, "<Integer Name='") + occurrences(document, "<Enumeration Name='") +
        occurrences(document, "<StringReg Name=\"") + occurrences(document, "<Float Name=\"");
    EXPECT_EQ(features, 147u);
    // Arrays and 64-bit integers are left out.
    for (const char* absent : {"FG_LUT_VALUE_RED", "FG_DEBUGWRITEPIXEL", "FG_SYSTEMMONITOR_FPGA_DNA"}) {
        // Any trace of these names would show that arrays or 64-bit integers were written.
        EXPECT_EQ(document.find(absent), std::string::npos) << absent;
    }
    // The Root category lists flat categories named without spaces. Nested categories appear under
    // their own last name, and sub-categories come before the category that holds them, so Trigger
    // follows its sub-categories.
    EXPECT_EQ(pFeaturesOf(document, "<Category Name='Root' NameSpace='Standard' >"),
              (std::vector<std::string>{"Input",
                                        "Output",
                                        "Debug",
                                        "Miscellaneous",
                                        "CameraSimulator",
                                        "OutputFormat",
                                        "Processing",
                                        "AppletProperties",
                                        "LookupTable",
                                        "BayerFilter",
                                        "WhiteBalance",
                                        "ImageSelector",
                                        "Overflow",
                                        "External",
                                        "SoftwareTrigger",
                                        "Statistics",
                                        "Sequencer",
                                        "Queue",
                                        "PulseFormGenerator0",
                                        "PulseFormGenerator1",
                                        "PulseFormGenerator2",
                                        "PulseFormGenerator3",
                                        "CCSignalMapping",
                                        "DigitalOutput",
                                        "OutputEvent",
                                        "Trigger",
                                        "ROI",
                                        "TapGeometry",
                                        "CameraLink"}));
    // The two Statistics categories merge: trigger input first, then digital output.
    std::vector<std::string> statistics = pFeaturesOf(document, "<Category Name='Statistics'  >");
    // The merged Statistics category starts with the trigger input's first feature and ends with
    // the digital output's last.
    ASSERT_EQ(statistics.size(), 15u);
    EXPECT_EQ(statistics.front(), "FG_TRIGGERIN_STATS_SOURCE");
    EXPECT_EQ(statistics.back(), "FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR");
    // Checks one float feature's exact text: description, value register, and the limits written
    // as plain decimals.
    EXPECT_NE(
        document.find("<Float Name=\"FG_TRIGGER_FRAMESPERSECOND\">\n<Description>Frames/Sec</Description>\n"
                      "<pValue>FG_TRIGGER_FRAMESPERSECOND_Reg</pValue>\n<Min>0.0291038304567337</Min>\n"
                      "<Max>12500000</Max>\n</Float>"),
        std::string::npos);

    // Fails the test if the document is not well-formed XML; "kestrel" labels the check.
    expectWellFormed(document, "kestrel");
}

// ---- registers and design parameters ----

TEST_F(KestrelDescription, RegisterCategoryOnlyWithDirectRegisterAccess) {
    // The HX access variable stays unset for the whole test, so only the register category can
    // appear.
    ScopedEnv dhxa("KALT_ENABLE_DHXA", nullptr);
    {
        // Inner scope: with register access unset, the instance is created and destroyed before
        // the variable is set below.
        ScopedEnv dra("KALT_ENABLE_DRA", nullptr);
        AppletInstance instance(kestrelLibrary(), kDevice, kSkipDefaults);
        ASSERT_TRUE(instance.created()) << instance.creationError();
        EXPECT_EQ(describe(instance).topLevel.front(), "Miscellaneous");
    }
    // With register access set, the register category comes first and adds one top-level category
    // and kRegisterCount parameters.
    ScopedEnv dra("KALT_ENABLE_DRA", "1");
    AppletInstance instance(kestrelLibrary(), kDevice, kSkipDefaults);
    ASSERT_TRUE(instance.created()) << instance.creationError();
    DescribedTree tree = describe(instance);
    EXPECT_EQ(tree.topLevel.front(), "Direct Register Access");
    EXPECT_EQ(tree.topLevel.size(), 14u);
    EXPECT_EQ(tree.parameterCount, 152 + kestrel_test::kRegisterCount);

    struct RegisterCase {
        const char* name;
        std::int32_t registerId;
        const char* displayName;
        std::int32_t kind;
        std::uint64_t max;
        std::int32_t access;
    };
    // The display name shows the register's width in bits. Widths up to 32 give 32-bit integer
    // nodes and wider ones 64-bit nodes; the max is 2 to the width minus 1, for example 12 bits
    // give 4095 and 40 bits give 1099511627775.
    const RegisterCase cases[] = {
        {"DRA_CameraLinkReset", 4097, "CameraLinkReset (1)", PARAMETER_INFO_INT32, 1, 7},
        {"DRA_PixelClockCount", 4112, "PixelClockCount (12)", PARAMETER_INFO_INT32, 4095, 1},
        {"DRA_Scratch32", 4160, "Scratch32 (32)", PARAMETER_INFO_INT32, 4294967295u, 7},
        {"DRA_FrameCounter", 4176, "FrameCounter (40)", PARAMETER_INFO_INT64, 1099511627775u, 1},
        {"DRA_FpgaDna", 4208, "FpgaDna (64)", PARAMETER_INFO_INT64, 18446744073709551615u, 1},
    };
    for (const RegisterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // For example, 4097 gives node id 1004097.
        std::int32_t id = c.registerId + kRegisterIdBase;
        ASSERT_EQ(tree.nodes.count(id), 1u);
        const ParameterInfoNode* node = tree.nodes.at(id);
        EXPECT_EQ(tree.paths.at(id), "Direct Register Access");
        EXPECT_STREQ(node->name, c.name);
        EXPECT_STREQ(node->displayName, c.displayName);
        EXPECT_EQ(node->kind, c.kind);
        EXPECT_EQ(node->access, c.access);
        // Every register node has variability 1 and no unit, and its limits start at 0 with
        // increment 1.
        EXPECT_EQ(node->variability, 1);
        EXPECT_EQ(node->unit, nullptr);
        if (c.kind == PARAMETER_INFO_INT32) {
            EXPECT_EQ(node->value.uint32Limits.min, 0u);
            EXPECT_EQ(node->value.uint32Limits.max, c.max);
            EXPECT_EQ(node->value.uint32Limits.inc, 1u);
        } else {
            EXPECT_EQ(node->value.uint64Limits.min, 0u);
            EXPECT_EQ(node->value.uint64Limits.max, c.max);
            EXPECT_EQ(node->value.uint64Limits.inc, 1u);
        }
    }
    // The document never shows registers.
    EXPECT_EQ(parameterInfoXml(instance).find("DRA_"), std::string::npos);
}

TEST_F(KestrelDescription, DesignParameterCategoryMirrorsTheRuntimeTree) {
    // Both access kinds are enabled, so the order of the first three top-level categories is
    // checked: HX access, register access, then the fixed tree.
    ScopedEnv dra("KALT_ENABLE_DRA", "1");
    ScopedEnv dhxa("KALT_ENABLE_DHXA", "1");
    AppletInstance instance(kestrelLibrary(), kDevice, kSkipDefaults);
    ASSERT_TRUE(instance.created()) << instance.creationError();
    DescribedTree tree = describe(instance);
    ASSERT_GE(tree.topLevel.size(), 3u);
    EXPECT_EQ(tree.topLevel[0], "Direct HX Access");
    EXPECT_EQ(tree.topLevel[1], "Direct Register Access");
    EXPECT_EQ(tree.topLevel[2], "Miscellaneous");

    // The simulator's id of a design parameter plus the design offset gives the id of its mirrored
    // node.
    auto idOf = [](const char* design) { return ksim_parameterId(nullptr, design) + kDesignIdBase; };
    // Two parameters of one runtime category share one mirrored category, which keeps the
    // runtime category's name.
    const std::string formatPath = "Direct HX Access/Device1/Process0/OutputFormat/FG_FORMAT";
    // Two parameters of one runtime category must land in the same mirrored category and keep
    // their design names behind the DHXA_ prefix.
    for (const char* design : {"Device1_Process0_OutputFormat_FG_FORMAT_NoOfInputs",
                               "Device1_Process0_OutputFormat_FG_FORMAT_MaxBits"}) {
        SCOPED_TRACE(design);
        std::int32_t id = idOf(design);
        ASSERT_EQ(tree.nodes.count(id), 1u);
        EXPECT_EQ(tree.paths.at(id), formatPath);
        EXPECT_EQ(tree.nodes.at(id)->name, "DHXA_" + std::string(design));
    }
    // Four slashes: the mirrored path has five levels, and the design name's parts become nested
    // categories.
    EXPECT_EQ(occurrences(formatPath, "/"), 4u);
    ASSERT_EQ(tree.categories.count(formatPath), 1u);
    // The category's own name is the runtime's underscore-joined name, while its path uses the
    // separate parts.
    EXPECT_STREQ(tree.categories.at(formatPath)->name, "Device1_Process0_OutputFormat_FG_FORMAT");

    // Copies keep the runtime's description: a text with its value, a limited integer.
    const ParameterInfoNode* entries = tree.nodes.at(idOf("Device1_Process0_Debug_Entries"));
    EXPECT_EQ(entries->kind, PARAMETER_INFO_STRING);
    EXPECT_STREQ(entries->value.string.text, "2");
    EXPECT_EQ(entries->access, 1);
    const ParameterInfoNode* pixel =
        tree.nodes.at(idOf("Device1_Process0_OutputFormat_DebugMonitor_PixelValue"));
    // Mirrored integers keep the runtime's limits, and the display name is the last part of the
    // design name.
    EXPECT_EQ(pixel->kind, PARAMETER_INFO_INT32);
    EXPECT_EQ(pixel->value.uint32Limits.max, 65535u);
    EXPECT_STREQ(pixel->displayName, "PixelValue");

    // Mirrored parameters reach the document; registers do not.
    const std::string document = parameterInfoXml(instance);
    // Mirrored parameters are written to the document as string features under their DHXA_ names.
    EXPECT_NE(document.find("<StringReg Name=\"DHXA_Device1_Process0_Debug_Entries\">"), std::string::npos);
    EXPECT_EQ(document.find("DRA_"), std::string::npos);
    // The document here is checked only for balanced tags.
    EXPECT_TRUE(tagsBalance(document));
}

// A runtime tree that links back into itself is searched to its end all the same.
TEST(KestrelRuntimeTreeSearch, VisitsEveryNodeOnceInALoopingTree) {
    std::array<ParameterInfoNode, 5> n{};
    ParameterInfoNode& top = n[0];
    ParameterInfoNode& second = n[1];
    ParameterInfoNode& inner = n[2];
    ParameterInfoNode& wanted = n[3];
    ParameterInfoNode& other = n[4];
    for (ParameterInfoNode* category : {&top, &second, &inner}) {
        category->kind = PARAMETER_INFO_CATEGORY;
    }
    wanted.kind = PARAMETER_INFO_INT32;
    wanted.id = 77;
    other.kind = PARAMETER_INFO_INT32;
    other.id = 5;
    ParameterInfoNode* topChildren[] = {&other, &inner};
    // inner lists top, itself and second as children, so a search that followed every link without
    // stopping would never end.
    ParameterInfoNode* innerChildren[] = {&top, &inner, &second}; // back to its ancestors and itself
    ParameterInfoNode* secondChildren[] = {&wanted};
    top.value.category = {2, 0, topChildren, 2, {}};
    inner.value.category = {3, 0, innerChildren, 3, {}};
    second.value.category = {1, 0, secondChildren, 1, {}};
    // The top-level chain runs top to second and back to top.
    top.next = &second;
    second.next = &top; // the chain of top-level categories closes on itself

    kalt::framework::FoundParameter found = kalt::framework::findParameterInTree(&top, 77);
    EXPECT_EQ(found.node, &wanted);
    // The category chain for 77 holds only second, the top-level category reached through top's
    // next link.
    EXPECT_EQ(found.categories, (std::vector<const ParameterInfoNode*>{&second}));
    found = kalt::framework::findParameterInTree(&top, 5);
    EXPECT_EQ(found.node, &other);
    EXPECT_EQ(found.categories, (std::vector<const ParameterInfoNode*>{&top}));
    // An id that is in no node returns a null node. Returning at all shows the loops are cut.
    EXPECT_EQ(kalt::framework::findParameterInTree(&top, 1234).node, nullptr);
}

// ---- start-up discovery ----

std::vector<unsigned char> readFile(const std::filesystem::path& path) {
    // Reads the whole file as bytes. A file that cannot be opened yields an empty vector, which
    // the discovery test rejects before using the image.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Standard reflected CRC-32 with polynomial 0xEDB88320, starting at all ones and inverted at the
// end.
std::uint32_t crc32(const unsigned char* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            // 0u - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the
            // polynomial is XORed in only after shifting out a 1 bit.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Little-endian 32-bit read; bytes 0A 00 00 00 give 10. Callers make sure that four bytes exist
// from at.
std::uint32_t readUInt32(const std::vector<unsigned char>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// A copy of a hardware-applet image in which the text parameter at the design path holds another
// value of the same length. In the image a parameter starts with its path (32-bit length, bytes),
// then type, access, limit flags, a zero byte and the element count, then the text (32-bit length,
// bytes); the checksum of everything after the 28-byte header stands at byte 24.
std::vector<unsigned char> withTextValue(std::vector<unsigned char> image, const std::string& path,
                                         const std::string& value) {
    // Tries each occurrence of the path in turn; only the first one preceded by its own length is
    // changed.
    for (auto at = image.begin(); at != image.end(); ++at) {
        // at already points at or past the previous match, because the loop's increment steps one
        // byte beyond it.
        at = std::search(at, image.end(), path.begin(), path.end());
        if (at == image.end()) {
            break;
        }
        auto offset = static_cast<std::size_t>(at - image.begin());
        // The four bytes before a real path entry must hold the path's length. Other occurrences,
        // such as the path inside a longer text, are skipped.
        if (offset < 4 || readUInt32(image, offset - 4) != path.size()) {
            continue;
        }
        // Eight bytes of type, access, limit flags, zero byte and element count lie between the
        // path and the text's length field. For example, a 10-byte path at offset 104 puts the
        // text length at 122 and the text at 126.
        std::size_t text = offset + path.size() + 8;
        // The new value must have the stored text's length, so no later offset moves. Otherwise
        // the image is returned unchanged and the failure is recorded.
        if (text + 4 + value.size() > image.size() || readUInt32(image, text) != value.size()) {
            ADD_FAILURE() << path << " holds no text of " << value.size() << " characters";
            return image;
        }
        std::copy(value.begin(), value.end(), image.begin() + static_cast<std::ptrdiff_t>(text + 4));
        // The checksum covers everything after the 28-byte header and is stored little-endian at
        // byte 24, so the changed image still passes the loader's check.
        std::uint32_t crc = crc32(image.data() + 28, image.size() - 28);
        for (std::size_t i = 0; i < 4; ++i) {
            image[24 + i] = static_cast<unsigned char>(crc >> (8 * i));
        }
        return image;
    }
    ADD_FAILURE() << path << " not in the image";
    return image;
}

// Lists the start-up clearing writes in journal order. Each 4-byte Clear_Mode write keeps its
// value, and each ClearQueuePulse write becomes the marker 100.
std::vector<std::uint32_t> clearPulseWrites() {
    std::vector<std::uint32_t> values;
    for (std::int32_t i = 0; i < ksim_journalCount(); ++i) {
        KsimWrite write{};
        ksim_journalEntry(i, &write);
        if (std::string(write.name) ==
                "Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_Clear_Mode" &&
            write.size == 4) {
            std::uint32_t value = 0;
            std::memcpy(&value, write.data, 4);
            values.push_back(value);
        } else if (std::string(write.name) ==
                   "Device1_Process1_Trigger_TriggerCam0_Generators_ClearQueuePulse_Mode") {
            // Any value that cannot be a Clear_Mode value would do; 100 only marks the position of
            // the ClearQueuePulse write in the sequence.
            values.push_back(100); // the generator held cleared
        }
    }
    return values;
}

// One design to start: an image file, an optional text change, and what discovery must then
// report.
struct DesignCase {
    const char* hap;        // built beside the tests
    const char* path;       // a text parameter of the design to change, or NULL
    const char* value;      // its new value, as long as the old one
    const char* sourceName; // what FG_DEBUGSOURCENAME answers for source 0
    bool col24;             // the output stage delivers FG_COL24 / FG_COL48
    bool col48;
    bool completed; // discovery ran to its end
};

// The first three rows start unchanged images. The last three change one text each and expect
// discovery to stop before its end.
const DesignCase kDesignCases[] = {
    {"Kestrel.hap", nullptr, nullptr, "BufferInject", true, true, true},
    {"Kestrel_nodebug.hap", nullptr, nullptr, "", true, true, true},
    {"Kestrel_col24.hap", nullptr, nullptr, "BufferInject", true, false, true},
    // An output format the applet does not know ends discovery at that input.
    {"Kestrel.hap", "Device1/Process0/OutputFormat/FG_FORMAT/Input1", "FG_GREY8", "BufferInject", true, false,
     false},
    // So does a debug source of an unknown type: the output stage stays undiscovered.
    {"Kestrel.hap", "Device1/Process0/Debug/Type1", "InjectMonitoX", "BufferInject", false, false, false},
    // A source count that is no digit counts nothing and ends discovery there.
    {"Kestrel.hap", "Device1/Process0/Debug/Entries", "x", "", false, false, false},
};

// Starts each design from an image file and checks what discovery left behind: the clearing pulse,
// the simulator's limit, the source name and the colour formats accepted.
TEST_F(KestrelDescription, DesignsStartWithTheCapabilitiesTheyDescribe) {
    for (const DesignCase& c : kDesignCases) {
        SCOPED_TRACE(std::string(c.hap) +
                     (c.path != nullptr ? std::string(" with ") + c.path + " " + c.value : ""));
        // Each case resets the simulator, so the journal holds only this instance's start-up
        // writes.
        ksim_reset();
        std::vector<unsigned char> image = readFile(kestrel_test::programFolder() / c.hap);
        ASSERT_FALSE(image.empty());
        if (c.path != nullptr) {
            image = withTextValue(image, c.path, c.value);
        }
        ScopedWorkFolder folder("kestrel-description");
        // The image is written as Kestrel.hap in the current directory and
        // __KALT_FORCE_EXTERNAL_HAP is set before the instance is created.
        std::ofstream("Kestrel.hap", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        ScopedEnv external("__KALT_FORCE_EXTERNAL_HAP", "1");
        AppletInstance instance(kestrelLibrary(), kDevice, kSkipDefaults);
        ASSERT_TRUE(instance.created()) << instance.creationError();
        const auto& exports = instance.exports();

        // The one clearing pulse of the pulse-form generators: set, generator held, released.
        EXPECT_EQ(clearPulseWrites(),
                  c.completed ? (std::vector<std::uint32_t>{1, 100, 0}) : std::vector<std::uint32_t>{});
        const ParameterInfoNode* pixelFrequency =
            instance.nodeOf(kalt::sdk::FG_CAMERASIMULATOR_PIXEL_FREQUENCY);
        ASSERT_NE(pixelFrequency, nullptr);
        // The pixel frequency's maximum differs between a completed and a stopped discovery, so it
        // shows how far discovery ran.
        EXPECT_EQ(pixelFrequency->value.doubleLimits.max, c.completed ? 499.99999999999994 : 4000.0);
        if (c.completed) {
            std::int32_t gpo1 = 0;
            EXPECT_EQ(exports.Fg_getParameterWithType(instance.slot(), kalt::sdk::FG_TRIGGEROUT_SELECT_GPO_1,
                                                      &gpo1, 0, kTypeInt32),
                      0);
            // The output selector for GPO 1 is read only after a completed discovery; it must hold
            // 61.
            EXPECT_EQ(gpo1, 61);
        }

        // The buffer starts with "?" so that an answer that writes nothing does not match an
        // expected empty name.
        char name[KSIM_TEXT_CAPACITY] = "?";
        EXPECT_EQ(exports.Fg_getParameterWithType(instance.slot(), kalt::sdk::FG_DEBUGSOURCENAME, name, 0,
                                                  kTypeText),
                  0);
        EXPECT_STREQ(name, c.sourceName);
        // Format 2 is paired with col24 and format 6 with col48. A format the output stage does
        // not deliver must be refused with kValueNotAllowed.
        for (auto [format, delivered] : {std::pair{2, c.col24}, std::pair{6, c.col48}}) {
            EXPECT_EQ(exports.Fg_setParameterWithType(instance.slot(), kalt::sdk::FG_FORMAT, &format, 0,
                                                      kTypeInt32),
                      delivered ? 0 : kestrel_test::kValueNotAllowed)
                << "format " << format;
        }
        // The instance is freed inside each case, so its result can be checked before the next
        // image is written.
        EXPECT_EQ(instance.free(), 0);
    }
}

} // namespace

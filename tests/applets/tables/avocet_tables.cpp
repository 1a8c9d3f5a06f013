// Avocet's tables expanded on their own, and what the table test expects of them.
#include "AllowedValues.h"
#include "AppletInfoData.h"
#include "AppletTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

using avocet::Allowed;
using namespace kalt_test::tables;

// Tree rows that the included table gives no unit expand to this empty text rather than to no
// text, so every Avocet node carries a unit string. This matches unitsEverywhere being true below
// and node cases such as Input Format expecting "". Undefining the macro right after the include
// keeps it from reaching anything included later.
#define KALT_TREE_NO_UNIT ""
#include "AppletTableRows.inc"
#undef KALT_TREE_NO_UNIT

// Fixes the accessor count at build time. It must stay equal to hxRows in the facts below, and the
// last hxCases entry, index 143, is the final one of these 144 rows.
static_assert(AccessorProbe::kHxParameterCount == 144);
// Computed at compile time from the same rows the tree test walks, so adding or removing a row
// fails the build before AppletTreeTest::SetUp compares the same counts with categories and
// parameters at run time.
static_assert(tree::categoryCount(kTreeRows) == 31, "the description has 31 categories");
// 166 follows from the SDK table: the tree test takes the 173 listed parameters, drops the seven
// the runtime answers, and expects one node for each of the rest, 173 − 7 = 166.
static_assert(tree::parameterCount(kTreeRows) == 166, "the description has 166 parameters");

// Every enumerated parameter with the number of entries its tree node lists: the applet's own, then
// those every applet has and those of the line-scan trigger and routing.
const EnumeratedRow kEnumerated[] = {
    {"FG_CAMERA_LINK_CAMTYPE", Allowed::FG_CAMERA_LINK_CAMTYPE, 1},
    {"FG_TAPGEOMETRY", Allowed::FG_TAPGEOMETRY, 11},
    {"FG_LUT_IMPLEMENTATION_TYPE", Allowed::FG_LUT_IMPLEMENTATION_TYPE, 2},
    {"FG_LUT_TYPE", Allowed::FG_LUT_TYPE, 2},
    {"FG_PROCESSING_INVERT", Allowed::FG_PROCESSING_INVERT, 2},
    {"FG_FORMAT", Allowed::FG_FORMAT, 1},
#include "EveryAppletEnumeratedRows.inc"
#include "LineScanEnumeratedRows.inc"
};

// Drives a fresh accessor probe through four setHx and two getHx calls and hands back what it
// recorded as written and read. The two lists in probed below hold four and two entries to match,
// so adding or removing a call here means updating probed as well.
ProbeResult probe() {
    AccessorProbe p = freshProbe();
    // One double is passed to both gain coefficients, and one 64-bit integer to every other call.
    double gain = 1.0;
    std::uint64_t value = 0;
    p.setHx(AccessorProbe::Hx::Device1_Process0_WhiteBalance_White_RedCoefficient, &gain, 0, 5, true);
    p.setHx(AccessorProbe::Hx::Device1_Process0_WhiteBalance_White_GreenCoefficient, &gain, 0, 5, true);
    p.setHx(AccessorProbe::Hx::Device1_Process0_LookupTable_B_LUTcontent, &value, 0, 0x1002, true);
    // The encoder's compensation count, one of the three accessors counted in bothAccessors, is
    // exercised here through its getter.
    p.getHx(AccessorProbe::Hx::Device1_Process0_Trigger_Trigger_EncoderCompensationCount, &value, 0, 2, true);
    // This setter belongs to the row that hxCases checks at index 143, the last of the 144 hx
    // rows.
    p.setHx(AccessorProbe::Hx::Device1_Process1_Trigger_Events_SelectCustomSignalEvent1_Polarity_Invert,
            &value, 0, 2, true);
    p.getHx(AccessorProbe::Hx::Device1_Process1_Trigger_Analyzer_Difference_Status, &value, 0, 3, true);
    // Written comes first and read second, the same order as the two lists in probed.
    return {p.written, p.read};
}

using info::InfoAnswer;
using info::InfoCheck;
using enum Limit;

// The counts here check one another. rw 116 + lut 3 + ro 55 = 174 registered parameters. The
// groups in the writers note add up to the 144 hx rows (109 + 30 + 2 + 3). Each last case index is
// its count minus one: hxCases 143, idCases 172 of 173 listed, eventCases 30 of 31 events,
// constantPositions 133 of 134 constants. Each limit value must be written in the alternative that
// limitOf returns for its case: uint64_t for UInt32 limits and int64_t for array and entry counts.
// Variants holding different alternatives never compare equal.
const TableFacts kFacts{
    .hxRows = 144,
    // The simulator's active pixels and sequence length and the encoder's compensation count.
    .bothAccessors = {16, 17, 76},
    // 109 writes, 30 status reads, the two memory widths read by nothing, and three both ways.
    .writers = 112,
    .readers = 35,
    .probed = {{1059, 1061, 1020, 1143}, {1076, 1138}},
    .hxCases = {{0, "Device1_Process0_Buffer_0_DRAM_A_0_RamAddressWidth", std::nullopt},
                {11, "Device1_Process0_Buffer_0_TapGeometrySorter_ParallelResort_Select3_Select_Value",
                 std::nullopt},
                {143, "Device1_Process1_Trigger_Events_SelectCustomSignalEvent1_Polarity_Invert",
                 std::nullopt}},

    .listed = 173,
    .registered = 174,
    .lowestId = kalt::sdk::FG_LINEPERIODE,
    .highestId = kalt::sdk::FG_DEBUGSAVECONFIG,
    .idCases = {{0, KALT_TABLES_ID(FG_TIMEOUT)},
                {29, KALT_TABLES_ID(FG_APC_STOP_TIMEOUT)},
                {30, KALT_TABLES_ID(FG_CAMERA_LINK_CAMTYPE)},
                {57, KALT_TABLES_ID(FG_PIXELDEPTH)},
                {75, KALT_TABLES_ID(FG_SCALINGFACTOR_RED)},
                {77, KALT_TABLES_ID(FG_SCALINGFACTOR_GREEN)},
                {83, KALT_TABLES_ID(FG_LUT_VALUE_GREEN)},
                {91, KALT_TABLES_ID(FG_LINETRIGGERMODE)},
                {114, KALT_TABLES_ID(FG_IMGTRIGGERINPOLARITY)},
                {119, KALT_TABLES_ID(FG_SENDSOFTWARETRIGGER)},
                {129, KALT_TABLES_ID(FG_TRIGGEROUT_GPO_0_SOURCE)},
                {148, KALT_TABLES_ID(FG_TRIGGEROUT_FRONT_GPO_1_POLARITY)},
                {172, KALT_TABLES_ID(FG_CUSTOM_SIGNAL_EVENT_1_POLARITY)}},
    .descriptions =
        {{"FG_WIDTH", "Image width of the acquisition ROI."},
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
          "Enable or disable the image trigger module. The off state corresponds to FreeRun."}},
    // The help texts of the line-scan trigger, the longest of them the longest text a caller's
    // buffer must hold.
    .help = {{"FG_LINETRIGGERMODE", 667,
              "This parameter selects the operation mode for the Exsync signal generation."},
             {"FG_LINETRIGGERINPOLARITY", 357,
              "The parameter defines the polarity of the external input trigger signal encoder source A and "
              "source B."},
             {"FG_SHAFTENCODERON", 162, "Switch shaft encoder filter enable switch."},
             {"FG_SHAFTENCODERLEADING", 263, "Defines the leading signal / direction for the shadt encoder."},
             {"FG_SHAFTENCODER_COMPENSATION_ENABLE", 880,
              "Enables or disables the shaft encoder rollback compensation."},
             {"FG_LINETRIGGERDELAY", 416,
              "Delay of the ExSync signal with respect to the trigger input signal."},
             {"FG_IMGTRIGGERMODE", 691, "Trigger mode to the image generation."},
             {"FG_IMGTRIGGERINSRC", 181, "Image trigger input signal source."},
             {"FG_SENDSOFTWARETRIGGER", 243, "Generates a software trigger pulse when applied (=1)."}},
    .longestDescription = 880,

    .rw = 116,
    .lut = 3,
    .ro = 55,
    .lutGetters = {"FG_LUT_VALUE_RED", "FG_LUT_VALUE_GREEN", "FG_LUT_VALUE_BLUE"},

    // The image trigger's busy flag is read-only.
    .readOnlyTriggers = {"FG_IMGTRIGGER_IS_BUSY"},

    .events = 31,
    .eventCases = {{0, "FG_OVERFLOW_CAM0", "Device1_Process0_Overflow_Overflow"},
                   {17, "FG_TRIGGER_FRONT_GPI0_RISING", nullptr},
                   {30, nullptr, "Device1_Process1_Trigger_Events_Events_LVAL_FVAL_CustomSignalEvent1"}},

    .constants = 134,
    .constantCases = {{"FG_CL_RGB", 500},
                      {"FG_COL24", 2},
                      {"FG_GEOMETRY_2X2M", 35782656},
                      {"TRGINSOFTWARE", -1}},
    .absentConstants = {"FG_GEOMETRY_3X"},
    .constantPositions = {{0, "FG_YES"}, {13, "FG_CL_RGB"}, {133, "FG_OTHER"}},

    .enumerated = 84,
    // One camera format and one output format: 24-bit RGB in and out.
    .allowedCases = {{"FG_CAMERA_LINK_CAMTYPE", 0, 500, "1x24bit RGB (Parallel 8bit)"},
                     {"FG_FORMAT", 0, 2, "Color 24bit"},
                     {"FG_TAPGEOMETRY", -1, 0x4100000, nullptr}, // no 3X before it
                     {"FG_TAPGEOMETRY", 9, 0x2220000, nullptr},
                     {"FG_TRIGGEROUT_GPO_0_SOURCE", -1, 1111, nullptr},
                     {"FG_SIGNAL_ANALYZER_0_SOURCE", 7, 2100, nullptr},
                     {"FG_IMGTRIGGERINSRC", -1, -1, nullptr}},

    .infoCases = {{848, 1, InfoCheck::None, InfoAnswer::Result},
                  {2176, 30017, InfoCheck::None, InfoAnswer::Result},
                  {2816, 0, InfoCheck::None, InfoAnswer::Result},
                  {4608, 1, InfoCheck::None, InfoAnswer::Result},
                  {4704, 8, InfoCheck::Index, InfoAnswer::Result}},
    .absentInfoKeys = {9999},
    .family = "Snapforge:Line",
    .answers = {{4352, 0, 0, "FG_CL_RGB", 500},
                {4352, 0, 0, "fg_cl_rgb", -2070},
                {4352, 0, 0, "FG_OTHER", -1},
                {4352, 0, 0, "FG_GRAY", -2070},
                {4352, 0, 0, nullptr, -2070},
                {848, 3, 1, nullptr, 1},
                {4704, 0, 0, nullptr, 8},
                {4704, 1, 0, nullptr, -2070},
                {2816, 0, 0, nullptr, 0},
                {4176, 0, 0, nullptr, 0},
                {5000, 0, 0, nullptr, -2130}},

    .categories = 31,
    .parameters = 166,
    .topLevel = {"Legacy Parameter", "Miscellaneous", "Camera Simulator", "Output Format", "Processing",
                 "Lookup Table", "White Balance", "Image Selector", "Overflow", "Signal Analyzer",
                 "Image Trigger / Flash", "Line Trigger / ExSync", "CC Signal Mapping", "Digital I/O", "ROI",
                 "Tap Geometry", "Camera Link"},
    .childrenOf = "Lookup Table",
    .children = {"Applet Properties", "FG_LUT_TYPE", "FG_LUT_VALUE_RED", "FG_LUT_VALUE_GREEN",
                 "FG_LUT_VALUE_BLUE", "FG_LUT_CUSTOM_FILE", "FG_LUT_SAVE_FILE"},
    .nodes = {{kalt::sdk::FG_CAMERA_LINK_CAMTYPE, PARAMETER_INFO_ENUMERATION, "Input Format", "", 7, 1},
              {kalt::sdk::FG_SENSORWIDTH, PARAMETER_INFO_INT32, "Sensor Width", "pixel", 3, 2},
              {kalt::sdk::FG_SCALINGFACTOR_BLUE, PARAMETER_INFO_DOUBLE, "Blue Gain", "", 7, 1},
              {kalt::sdk::FG_LUT_VALUE_BLUE, PARAMETER_INFO_INT32_ARRAY, "Blue LUT Values", "", 7, 1},
              {kalt::sdk::FG_PROCESSING_GAIN, PARAMETER_INFO_DOUBLE, "Gain", "", 7, 1},
              {kalt::sdk::FG_FORMAT, PARAMETER_INFO_ENUMERATION, "Output Format", "", 3, 1},
              {kalt::sdk::FG_PIXELDEPTH, PARAMETER_INFO_INT32, "Pixel Depth", "bit", 1, 1},
              {kalt::sdk::FG_DIGIO_OUTPUT, PARAMETER_INFO_INT32_SIGNED, "Legacy Digital Output", "", 7, 1},
              {kalt::sdk::FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE, PARAMETER_INFO_INT64_SECOND,
               "Signal Analyzer Pulse Count Difference", "\xB5s", 1, 1},
              {kalt::sdk::FG_CAMERASIMULATOR_PIXEL_FREQUENCY, PARAMETER_INFO_DOUBLE, "Pixel Frequency", "MHz",
               7, 2},
              {kalt::sdk::FG_DEBUGOUTXPOS, PARAMETER_INFO_INT32, "Debug Output XPosition", "pixel", 1, 1}},
    .limits = {{kalt::sdk::FG_SENSORWIDTH, UInt32Min, std::uint64_t{8}},
               {kalt::sdk::FG_SENSORWIDTH, UInt32Max, std::uint64_t{65536}},
               {kalt::sdk::FG_XOFFSET, UInt32Max, std::uint64_t{65528}},
               {kalt::sdk::FG_XOFFSET, UInt32Inc, std::uint64_t{1}},
               {kalt::sdk::FG_SCALINGFACTOR_RED, DoubleMax, 3.9990234375},
               {kalt::sdk::FG_SCALINGFACTOR_RED, DoubleInc, 0.0009765625},
               {kalt::sdk::FG_LUT_VALUE_RED, ArrayCount, std::int64_t{256}},
               {kalt::sdk::FG_LUT_VALUE_RED, ArrayMax, std::int64_t{255}},
               {kalt::sdk::FG_PROCESSING_GAIN, DoubleMax, 256.0},
               {kalt::sdk::FG_CAMERASIMULATOR_PIXEL_FREQUENCY, DoubleMax, 4000.0},
               {kalt::sdk::FG_CAMERA_LINK_CAMTYPE, EntryCount, std::int64_t{1}},
               {kalt::sdk::FG_FORMAT, EntryCount, std::int64_t{1}},
               {kalt::sdk::FG_TAPGEOMETRY, EntryCount, std::int64_t{11}}},
    .entries = {{kalt::sdk::FG_CAMERA_LINK_CAMTYPE, 0, "1x24bit RGB (Parallel 8bit)", 500, "FG_CL_RGB"}},
    .unitsEverywhere = true,
};

} // namespace

// Builds Avocet's tables once, on the first call, as a function-local static and returns that same
// object on every later call. C++ makes that first initialisation thread-safe. The rows and facts
// passed in are namespace-scope constants with static lifetime.
const AppletTables& kalt_test::tables::avocetTables() {
    // Avocet hands over kEnumerated, so the tree test's hand-listed comparison runs for it. Every
    // enumeration node in the tree must appear there with a count equal to its row's table size,
    // and no row there may lack a node. For example, FG_TAPGEOMETRY needs 11, which the EntryCount
    // limit below also expects.
    static const AppletTables tables{"Avocet",
                                     kHxRows,
                                     AccessorProbe::kHxParameterCount,
                                     probe,
                                     kSdkRows,
                                     kEventRows,
                                     kConstantRows,
                                     kEnumerated,
                                     kTreeRows,
                                     avocet::info::kInfoTable,
                                     avocet::info::kAppletDescription,
                                     avocet::info::kAppletVersion,
                                     avocet::info::kAppletInstanceVersion,
                                     avocet::info::kAppletBuildVersion,
                                     avocet::info::kHapId,
                                     avocet::info::kHapMultiDataId,
                                     kFacts};
    // Callers get a reference to the static, valid for the rest of the program.
    return tables;
}

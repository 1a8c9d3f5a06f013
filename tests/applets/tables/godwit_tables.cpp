// Godwit's tables expanded on their own, and what the table test expects of them.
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

using godwit::Allowed;
using namespace kalt_test::tables;

// Godwit's tree rows without a unit carry no unit text.
#include "AppletTableRows.inc"

// Pins the accessor count to 150, the hxRows value below. hxCases reaches the last of these rows
// at index 149.
static_assert(AccessorProbe::kHxParameterCount == 150);

// Both counts are fixed at build time and repeated as categories and parameters below for the
// run-time check in AppletTreeTest::SetUp.
static_assert(tree::categoryCount(kTreeRows) == 30, "the description has 30 categories");
// 149 is the 156 listed SDK parameters less the seven the runtime answers, one tree node for each
// of the rest.
static_assert(tree::parameterCount(kTreeRows) == 149, "the description has 149 parameters");

// Four setHx and two getHx calls, matching the four written and two read entries in probed. The
// trigger input's statistics clear is called both ways, read before it is written, and is among
// the accessors that bothAccessors counts.
ProbeResult probe() {
    AccessorProbe p = freshProbe();
    double gain = 1.0;
    // Unlike Avocet's probe, the integer buffer here is 32 bits wide. Every call except the gain
    // call shares it.
    std::uint32_t value = 0;
    p.setHx(AccessorProbe::Hx::Device1_Process0_WhiteBalance_White_RedCoefficient, &gain, 0, 5, true);
    p.setHx(AccessorProbe::Hx::Device1_Process0_LookupTable_B_LUTcontent, &value, 0, 0x1002, true);
    p.getHx(AccessorProbe::Hx::Device1_Process1_Trigger_TriggerCam0_InputStatistics_ClearMinMax_Value, &value,
            0, 2, true);
    p.setHx(AccessorProbe::Hx::Device1_Process1_Trigger_TriggerCam0_InputStatistics_ClearMinMax_Value, &value,
            0, 2, true);
    // This board status read is the second of the two getHx calls, so it is second in the read
    // list of probed.
    p.getHx(AccessorProbe::Hx::Device1_Process0_BoardStatus_FpgaDNA, &value, 0, 4, true);
    p.setHx(AccessorProbe::Hx::Device1_Process1_Trigger_TriggerCam0_OutputEvent_Select_Select, &value, 0, 2,
            true);
    // Written comes first and read second, the same order as the two lists in probed.
    return {p.written, p.read};
}

using info::InfoAnswer;
using info::InfoCheck;
using enum Limit;
using namespace kalt::sdk;

// As for Avocet, the counts check one another. rw 98 + lut 3 + ro 56 = 157 registered. The last
// index in idCases, eventCases and constantPositions is its count minus one: 155 of 156 listed, 31
// of 32 events, 120 of 121 constants. This facts table names no node, entry or help cases.
// unitsEverywhere is false, so nodes may lack unit text. absentKinds makes the tree test fail on
// any node of the signed 32-bit or the 64-bit second kind, both of which Avocet's nodes use.
const TableFacts kFacts{
    .hxRows = 150,
    // The simulator's active pixels and sequence length, the trigger input's debouncer and
    // statistics clear, and the delay and width of the four pulse-form generators.
    .bothAccessors = {24, 25, 77, 94, 103, 104, 107, 108, 111, 112, 115, 116},
    .writers = 119,
    .readers = 43,
    .probed = {{1071, 1028, 1094, 1149}, {1094, 1052}},
    // The RGB area design names its RAM widths one module level up.
    .hxCases = {{0, "Device1_Process0_Buffer_0_DRAM_A_0_RamAddressWidth", Access::GET},
                {28, "Device1_Process0_LookupTable_B_LUTcontent", Access::SET},
                {71, "Device1_Process0_WhiteBalance_White_RedCoefficient", Access::SET},
                {149, "Device1_Process1_Trigger_TriggerCam0_OutputEvent_Select_Select", Access::SET}},

    .listed = 156,
    .registered = 157,
    .lowestId = FG_TRIGGER_FRAMESPERSECOND,
    .highestId = FG_DEBUGSAVECONFIG,
    .idCases = {{0, KALT_TABLES_ID(FG_TIMEOUT)},
                {23, KALT_TABLES_ID(FG_TRANSFER_LEN)},
                {30, KALT_TABLES_ID(FG_CAMERA_LINK_CAMTYPE)},
                {48, KALT_TABLES_ID(FG_SENSORWIDTH)},
                {49, KALT_TABLES_ID(FG_SENSORHEIGHT)},
                {51, KALT_TABLES_ID(FG_WIDTH)},
                {57, KALT_TABLES_ID(FG_FORMAT)},
                {91, KALT_TABLES_ID(FG_SCALINGFACTOR_GREEN)},
                {155, KALT_TABLES_ID(FG_TRIGGER_OUTPUT_EVENT_SELECT)}},
    .descriptions = {{"FG_WIDTH", "Image width of the acquisition ROI."}},
    .longestDescription = 225,
    .ploverNamesOtherwise = {{KALT_TABLES_ID(FG_IMGTRIGGERINPOLARITY)},
                             {KALT_TABLES_ID(FG_TRIGGEROUT_GPO_0_SOURCE)},
                             {KALT_TABLES_ID(FG_TRIGGEROUT_GPO_1_SOURCE)},
                             {KALT_TABLES_ID(FG_TRIGGEROUT_GPO_2_SOURCE)},
                             {KALT_TABLES_ID(FG_TRIGGEROUT_GPO_3_SOURCE)},
                             {KALT_TABLES_ID(FG_TRIGGEROUT_GPO_4_SOURCE)},
                             {KALT_TABLES_ID(FG_TRIGGEROUT_GPO_5_SOURCE)},
                             {KALT_TABLES_ID(FG_TRIGGEROUT_GPO_6_SOURCE)},
                             {KALT_TABLES_ID(FG_TRIGGEROUT_GPO_7_SOURCE)},
                             {KALT_TABLES_ID(FG_TRIGGEROUT_FRONT_GPO_0_SOURCE)},
                             {KALT_TABLES_ID(FG_TRIGGEROUT_FRONT_GPO_1_SOURCE)}},

    .rw = 98,
    .lut = 3,
    .ro = 56,
    .lutGetters = {"FG_LUT_VALUE_RED", "FG_LUT_VALUE_GREEN", "FG_LUT_VALUE_BLUE"},
    .readOnlyTriggers = {"FG_TRIGGER_EXCEEDED_PERIOD_LIMITS", "FG_SOFTWARETRIGGER_IS_BUSY",
                         "FG_SOFTWARETRIGGER_QUEUE_FILLLEVEL", "FG_TRIGGERIN_STATS_PULSECOUNT",
                         "FG_TRIGGERIN_STATS_FREQUENCY", "FG_TRIGGERIN_STATS_MINFREQUENCY",
                         "FG_TRIGGERIN_STATS_MAXFREQUENCY", "FG_TRIGGERQUEUE_FILLLEVEL",
                         "FG_TRIGGEROUT_STATS_PULSECOUNT"},

    .events = 32,
    .eventCases = {{0, "FG_OVERFLOW_CAM0", "Device1_Process0_Overflow_Overflow"},
                   {27, "FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CAM0", nullptr},
                   {31, "FG_TRIGGER_OUTPUT_CAM0", nullptr}},
    .foreignEventWords = {"LINE_CAM_PORT", "CUSTOM_SIGNAL"},

    .constants = 121,
    .constantCases = {{"FG_CL_RGB", 500},
                      {"FG_COL24", 2},
                      {"FG_GEOMETRY_2XE_2YE", 0x2110211},
                      {"NOT_PULSEGEN3", 9}},
    .absentConstants = {"FG_GRAY", "FG_CL_SINGLETAP_8_BIT", "GreenFollowedByRed"},
    .constantPositions = {{0, "FG_YES"}, {13, "FG_CL_RGB"}, {120, "NOT_PULSEGEN3"}},

    .infoCases = {{848, 1, InfoCheck::None, InfoAnswer::Result},
                  {2816, 1, InfoCheck::None, InfoAnswer::Result},
                  {4704, 8, InfoCheck::Index, InfoAnswer::Result}},
    .absentInfoKeys = {9999},
    .family = "Snapforge:Area",
    .answers = {{4352, 0, 0, "FG_CL_RGB", 500},
                {4352, 0, 0, "FG_GRAY", -2070},
                {848, 0, 0, nullptr, 1},
                {2816, 0, 0, nullptr, 1},
                {4704, 0, 0, nullptr, 8}},

    .categories = 30,
    .parameters = 149,
    .topLevel = {"Miscellaneous", "Camera Simulator", "Output Format", "Processing", "Lookup Table",
                 "White Balance", "Image Selector", "Overflow", "Trigger", "ROI", "Tap Geometry",
                 "Camera Link"},
    .childrenOf = "Lookup Table",
    .children = {"Applet Properties", "FG_LUT_TYPE", "FG_LUT_VALUE_RED", "FG_LUT_VALUE_GREEN",
                 "FG_LUT_VALUE_BLUE", "FG_LUT_CUSTOM_FILE", "FG_LUT_SAVE_FILE"},
    .limits = {{FG_CAMERA_LINK_CAMTYPE, EntryCount, std::int64_t{1}},
               {FG_FORMAT, EntryCount, std::int64_t{1}},
               {FG_TAPGEOMETRY, EntryCount, std::int64_t{20}},
               {FG_LUT_VALUE_RED, ArrayCount, std::int64_t{256}},
               {FG_LUT_VALUE_RED, ArrayMax, std::int64_t{255}},
               {FG_SCALINGFACTOR_RED, DoubleMax, 3.9990234375}},
    .unitsEverywhere = false,
    .absentKinds = {PARAMETER_INFO_INT32_SIGNED, PARAMETER_INFO_INT64_SECOND},
};

} // namespace

// Built once, on the first call, as a function-local static, and the same object is returned on
// every later call.
const AppletTables& kalt_test::tables::godwitTables() {
    // No hand-listed enumerated rows are passed, so the tree test skips the entry-count comparison
    // against them and checks each enumeration node only against its own count. nullptr is passed
    // in the instance-version position, where Avocet passes its constant.
    static const AppletTables tables{"Godwit",
                                     kHxRows,
                                     AccessorProbe::kHxParameterCount,
                                     probe,
                                     kSdkRows,
                                     kEventRows,
                                     kConstantRows,
                                     {},
                                     kTreeRows,
                                     godwit::info::kInfoTable,
                                     godwit::info::kAppletDescription,
                                     godwit::info::kAppletVersion,
                                     nullptr,
                                     godwit::info::kAppletBuildVersion,
                                     godwit::info::kHapId,
                                     godwit::info::kHapMultiDataId,
                                     kFacts};
    // Callers get a reference to the static, valid for the rest of the program.
    return tables;
}

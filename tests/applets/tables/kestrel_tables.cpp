// Kestrel's tables expanded on their own, and what the table test expects of them.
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

using kestrel::Allowed;
using namespace kalt_test::tables;

// Kestrel's tree rows without a unit carry no unit text.
#include "AppletTableRows.inc"

// The build fails unless the accessor probe has 170 parameters. kFacts repeats that figure as
// hxRows, so change both together; the last hxCases row, 169, must stay one below it.
static_assert(AccessorProbe::kHxParameterCount == 170);
// kTreeRows comes from the row file included above, and this count and kFacts.categories must both
// stay at 31.
static_assert(tree::categoryCount(kTreeRows) == 31, "the description has 31 categories");
// In the same way, the 152 tree parameters are repeated in kFacts.parameters.
static_assert(tree::parameterCount(kTreeRows) == 152, "the description has 152 parameters");

// Records which accessors a short fixed sequence reaches: a set and then a get on the
// pixel-frequency accessor, then a get on the FPGA DNA. Taken as written list then read list, the
// result fits kFacts.probed, which has one written id and two read ids. The first read id is the
// written one because the first two calls name the same accessor.
ProbeResult probe() {
    // Only this probe's written and read records leave the function.
    AccessorProbe p = freshProbe();
    // One buffer serves all three calls, and its contents are never returned; only which accessors
    // were reached counts.
    std::uint64_t value = 0;
    // This call and the get after it use the same accessor and the same trailing arguments, so its
    // id lands once in each list.
    p.setHx(AccessorProbe::Hx::Device1_Process0_CameraSimulator_PixelFrequency_ActivePixel_Number, &value, 0,
            2, true);
    // Reading back the accessor just written puts its id first in the read list, ahead of the DNA
    // read.
    p.getHx(AccessorProbe::Hx::Device1_Process0_CameraSimulator_PixelFrequency_ActivePixel_Number, &value, 0,
            2, true);
    // The FPGA DNA is only read, matching Access::GET in hxCases row 67, and it gives the second
    // read-list entry.
    p.getHx(AccessorProbe::Hx::Device1_Process0_BoardStatus_FpgaDNA, &value, 0, 4, true);
    // The written list goes first and the read list second, the order ProbeResult's braces take.
    return {p.written, p.read};
}

using info::InfoAnswer;
using info::InfoCheck;
using enum Limit;
using namespace kalt::sdk;

// Designated initializers must follow TableFacts' member order, and members left out keep their
// defaults, so Kestrel gives no writerPositions, answers or nodes. The figures cross-check: 136
// writers plus 46 readers is 182, which is the 170 rows plus the 12 in bothAccessors. rw 101, lut
// 3 and ro 56 make the 160 registered ids. idCases ends at 158, constantPositions at 136 and
// eventCases at 31, each one below its count. unitsEverywhere is false, which fits
// KALT_TREE_NO_UNIT being left undefined here.
const TableFacts kFacts{
    .hxRows = 170,
    .bothAccessors = {37, 38, 97, 114, 123, 124, 127, 128, 131, 132, 135, 136},
    .writers = 136,
    .readers = 46,
    .probed = {{1037}, {1037, 1067}},
    .hxCases = {{0, "Device1_Process0_Buffer_0_DRAM_A_0_DRAM_A_0_RamAddressWidth", Access::GET},
                {2, "Device1_Process0_Buffer_0_TapGeometrySorter_SensorWidth", Access::SET},
                {39, "Device1_Process0_LookupTable_R_LUTcontent", Access::SET},
                {67, "Device1_Process0_BoardStatus_FpgaDNA", Access::GET},
                {169, "Device1_Process1_Trigger_TriggerCam0_OutputEvent_Select_Select", Access::SET}},

    .listed = 159,
    .registered = 160,
    .lowestId = FG_TRIGGER_FRAMESPERSECOND,
    .highestId = FG_DEBUGSAVECONFIG,
    .idCases = {{0, KALT_TABLES_ID(FG_TIMEOUT)},
                {24, KALT_TABLES_ID(FG_NR_OF_PROCESSES)},
                {48, KALT_TABLES_ID(FG_SENSORWIDTH)},
                {51, KALT_TABLES_ID(FG_WIDTH)},
                {97, KALT_TABLES_ID(FG_TRIGGER_FRAMESPERSECOND)},
                {158, KALT_TABLES_ID(FG_TRIGGER_OUTPUT_EVENT_SELECT)}},
    .descriptions = {{"FG_WIDTH", "Image width of the acquisition ROI."},
                     {"FG_SENSORWIDTH", "Sensor width in selected tap geometry. Value is ignored if only one "
                                        "X-zone and vantage pont = Top-Left"}},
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

    // 101 plain setters and a set_ and setField_ pair for each lookup table: 107 setters.
    .rw = 101,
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
                   {31, "FG_TRIGGER_OUTPUT_CAM0", nullptr}},
    .foreignEventWords = {"LINE_CAM_PORT", "CUSTOM_SIGNAL"},

    .constants = 137,
    .constantCases = {{"FG_YES", 1},
                      {"FG_GEOMETRY_1X_1Y", 17826064},
                      {"FG_GEOMETRY_2XM_2YE", 34734609},
                      {"FG_GEOMETRY_4X_1Y", 68157712},
                      {"FG_CL_DUALTAP_12_BIT", 112},
                      {"GreenFollowedByRed", 3},
                      {"RISING_EDGE_TRIGGERS_FRAME", 9},
                      {"NOT_PULSEGEN3", 9}},
    .constantPositions = {{0, "FG_YES"}, {136, "NOT_PULSEGEN3"}},

    .infoCases = {{848, 0, InfoCheck::None, InfoAnswer::Result},
                  {1041, 0, InfoCheck::None, InfoAnswer::Icon},
                  {2048, 131073, InfoCheck::None, InfoAnswer::Result},
                  {2176, 30017, InfoCheck::None, InfoAnswer::Result},
                  {2304, 0, InfoCheck::None, InfoAnswer::ZeroValue},
                  {4608, 1, InfoCheck::None, InfoAnswer::Result},
                  {4640, 1, InfoCheck::Index, InfoAnswer::Result},
                  {4656, 0, InfoCheck::IndexAndFlag, InfoAnswer::Result},
                  {4704, 10, InfoCheck::Index, InfoAnswer::Result}},
    .absentInfoKeys = {9999, 4353},
    .family = "Snapforge:Area",

    .categories = 31,
    .parameters = 152,
    .topLevel = {"Miscellaneous", "Camera Simulator", "Output Format", "Processing", "Lookup Table",
                 "Bayer Filter", "White Balance", "Image Selector", "Overflow", "Trigger", "ROI",
                 "Tap Geometry", "Camera Link"},
    .childrenOf = "Lookup Table",
    .children = {"Applet Properties", "FG_LUT_TYPE", "FG_LUT_VALUE_RED", "FG_LUT_VALUE_GREEN",
                 "FG_LUT_VALUE_BLUE", "FG_LUT_CUSTOM_FILE", "FG_LUT_SAVE_FILE"},
    .limits = {{FG_BAYERINIT, EntryCount, std::int64_t{4}},
               {FG_TAPGEOMETRY, EntryCount, std::int64_t{20}},
               {FG_LUT_VALUE_RED, ArrayCount, std::int64_t{4096}},
               {FG_LUT_VALUE_RED, ArrayMax, std::int64_t{4095}},
               {FG_PROCESSING_GAIN, DoubleMax, 4096.0}},
    .unitsEverywhere = false,
};

} // namespace

// Builds Kestrel's bundle once, on the first call, as a function-local static whose initialization
// C++ makes thread-safe; every later call returns that same object.
const AppletTables& kalt_test::tables::kestrelTables() {
    // The arguments are positional and must follow the AppletTables constructor. The empty braces
    // fill the enumerated-rows slot where Plover passes kEnumerated, and nullptr fills the
    // instance-version slot that Merlin and Plover take from their info namespaces.
    static const AppletTables tables{"Kestrel",
                                     kHxRows,
                                     AccessorProbe::kHxParameterCount,
                                     probe,
                                     kSdkRows,
                                     kEventRows,
                                     kConstantRows,
                                     {},
                                     kTreeRows,
                                     kestrel::info::kInfoTable,
                                     kestrel::info::kAppletDescription,
                                     kestrel::info::kAppletVersion,
                                     nullptr,
                                     kestrel::info::kAppletBuildVersion,
                                     kestrel::info::kHapId,
                                     kestrel::info::kHapMultiDataId,
                                     kFacts};
    // The static is never rebuilt, so the returned reference stays valid for the rest of the
    // program.
    return tables;
}

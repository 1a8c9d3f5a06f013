// Merlin's tables expanded on their own, and what the table test expects of them.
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

using merlin::Allowed;
using namespace kalt_test::tables;

// Defined as an empty string just for the row file, so Merlin's unitless tree rows get empty unit
// text. kFacts expects this through units {"FG_USEDVAL", ""} and unitsEverywhere = true. The
// #undef keeps the macro out of everything after the include.
#define KALT_TREE_NO_UNIT ""
#include "AppletTableRows.inc"
#undef KALT_TREE_NO_UNIT

// 164 must match kFacts.hxRows, and the last hxCases row, 163, must stay one below it.
static_assert(AccessorProbe::kHxParameterCount == 164);
// kFacts.categories repeats this 29.
static_assert(tree::categoryCount(kTreeRows) == 29, "the description has 29 categories");
// kFacts.parameters repeats this 147.
static_assert(tree::parameterCount(kTreeRows) == 147, "the description has 147 parameters");

// Five calls on four accessors: the LUT content and the LUT enable are only written, ClearMinMax
// is read and then written, and the output-event select is only written. kFacts.probed expects
// four written ids and one read id, so the single read id, 1108, also appears among the writes.
ProbeResult probe() {
    AccessorProbe p = freshProbe();
    // The buffer is 32-bit here, unlike the 64-bit one in Kestrel and Plover; it never leaves the
    // function, since only the probe's lists are returned.
    std::uint32_t value = 0;
    // This is the only call here whose fourth argument is 0x1000; the others pass 2.
    p.setHx(AccessorProbe::Hx::Device1_Process0_LookupTable_LookupTable_LUTcontent, &value, 0, 0x1000, true);
    // The LUT enable is only written; FG_LUT_ENABLE is one of the two names kFacts lists as
    // notInKestrel.
    p.setHx(AccessorProbe::Hx::Device1_Process0_LookupTable_EnableLUT_Value, &value, 0, 2, true);
    // The get comes before the set on the same accessor. Its id is thus the whole read list and
    // also one of the writes.
    p.getHx(AccessorProbe::Hx::Device1_Process1_Trigger_TriggerCam0_InputStatistics_ClearMinMax_Value, &value,
            0, 2, true);
    // Writing the accessor just read adds its id, 1108, to the written list as well.
    p.setHx(AccessorProbe::Hx::Device1_Process1_Trigger_TriggerCam0_InputStatistics_ClearMinMax_Value, &value,
            0, 2, true);
    // The output-event select is written only, and it is the row 163 that hxCases names last.
    p.setHx(AccessorProbe::Hx::Device1_Process1_Trigger_TriggerCam0_OutputEvent_Select_Select, &value, 0, 2,
            true);
    // The written list goes first and the read list second, as ProbeResult is built.
    return {p.written, p.read};
}

using info::InfoAnswer;
using info::InfoCheck;
using enum Limit;
using namespace kalt::sdk;

// Position lists are inclusive ranges counted from one. The writer ranges sum to 130 and the
// reader ranges to 46, matching writers and readers. bothAccessors row 37 is position 38, which
// lies in both lists, and likewise for all twelve. rw 98, lut 1 and ro 56 make the 155 registered
// ids; idCases ends at 153, one below the 154 listed. In answers, the absent constant
// FG_GEOMETRY_1X yields -2070, the code named kUnknown. FG_SENDSOFTWARETRIGGER's UInt32Min and
// UInt32Max are both 1, leaving one allowed value.
const TableFacts kFacts{
    .hxRows = 164,
    .bothAccessors = {37, 38, 91, 108, 117, 118, 121, 122, 125, 126, 129, 130},
    // 130 write and 46 read accessors; 12 rows have both.
    .writers = 130,
    .readers = 46,
    .writerPositions = {{3, 48},
                        {65, 67},
                        {69, 70},
                        {76, 89},
                        {91, 92},
                        {95, 99},
                        {102, 103},
                        {105, 105},
                        {109, 160},
                        {162, 164}},
    .readerPositions = {{1, 2},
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
                        {161, 161}},
    .probed = {{1039, 1087, 1108, 1163}, {1108}},
    .hxCases = {{0, "Device1_Process0_Buffer_0_DRAM_A_0_DRAM_A_0_RamAddressWidth", std::nullopt},
                {163, "Device1_Process1_Trigger_TriggerCam0_OutputEvent_Select_Select", std::nullopt}},

    .listed = 154,
    .registered = 155,
    .lowestId = FG_TRIGGER_FRAMESPERSECOND,
    .highestId = FG_DEBUGSAVECONFIG,
    .idCases = {{0, KALT_TABLES_ID(FG_TIMEOUT)},
                {48, KALT_TABLES_ID(FG_SENSORWIDTH)},
                {49, KALT_TABLES_ID(FG_SENSORHEIGHT)},
                {78, KALT_TABLES_ID(FG_LUT_ENABLE)},
                {83, KALT_TABLES_ID(FG_LUT_VALUE)},
                {90, KALT_TABLES_ID(FG_AREATRIGGERMODE)},
                {92, KALT_TABLES_ID(FG_TRIGGER_FRAMESPERSECOND)},
                {96, KALT_TABLES_ID(FG_GPI)},
                {99, KALT_TABLES_ID(FG_TRIGGERIN_POLARITY)},
                {102, KALT_TABLES_ID(FG_SENDSOFTWARETRIGGER)},
                {113, KALT_TABLES_ID(FG_TRIGGER_MULTIPLY_PULSES)},
                {114, KALT_TABLES_ID(FG_TRIGGERQUEUE_MODE)},
                {122, KALT_TABLES_ID(FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE)},
                {138, KALT_TABLES_ID(FG_TRIGGEROUT_SELECT_GPO_0)},
                {151, KALT_TABLES_ID(FG_MISSING_CAMERA_FRAME_RESPONSE)},
                {153, KALT_TABLES_ID(FG_TRIGGER_OUTPUT_EVENT_SELECT)}},
    .descriptions =
        {{"FG_SENSORHEIGHT", "Sensor Height in selected tap geometry. Value is ignored if only one "
                             "Y-zone and vantage pont = Top-Left"},
         {"FG_TRIGGER_FRAMESPERSECOND", "Base frequency (=frame rate) of the trigger output."},
         {"FG_GPI", "Current input signal levels of all GPI inputs (Bitmask)."},
         {"FG_SENDSOFTWARETRIGGER", "Add pulses to trigger queue."},
         {"FG_TRIGGER_MULTIPLY_PULSES", "Upscale i.e. duplicate each external or software generated "
                                        "trigger pulse with a period specified by "
                                        "FG_TRIGGER_FRAMESPERSEC."},
         {"FG_TRIGGERQUEUE_MODE", "Enable or disable the trigger queue and output frequency limitation "
                                  "specified by FG_TRIGGER_FRAMESPERSEC."},
         {"FG_MISSING_CAMERA_FRAME_RESPONSE", "Frame grabber received no frame for trigger pulse."},
         {"FG_TRIGGER_OUTPUT_EVENT_SELECT", "Select the pulse form generator for event monitoring."}},
    .longestDescription = 225,
    .notInKestrel = std::set<std::string>{"FG_LUT_ENABLE", "FG_LUT_VALUE"},
    // Plover's image-trigger polarity and its routed outputs.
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
    .descriptionsAsPlover = 89,
    .descriptionsNotPlovers = {"FG_SENDSOFTWARETRIGGER"},

    .rw = 98,
    .lut = 1,
    .ro = 56,
    .lutGetters = {"FG_LUT_VALUE"},
    // The area trigger's results are read-only.
    .readOnlyTriggers = {"FG_TRIGGER_EXCEEDED_PERIOD_LIMITS", "FG_SOFTWARETRIGGER_IS_BUSY",
                         "FG_SOFTWARETRIGGER_QUEUE_FILLLEVEL", "FG_TRIGGERIN_STATS_PULSECOUNT",
                         "FG_TRIGGERIN_STATS_FREQUENCY", "FG_TRIGGERIN_STATS_MINFREQUENCY",
                         "FG_TRIGGERIN_STATS_MAXFREQUENCY", "FG_TRIGGERQUEUE_FILLLEVEL",
                         "FG_TRIGGEROUT_STATS_PULSECOUNT"},

    .events = 32,
    .eventCases = {{27, "FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CAM0",
                    "Device1_Process1_Trigger_Monitoring_MonitoringEvents_Cam0Override"}},
    .foreignEventWords = {"LINE_CAM_PORT", "CUSTOM_SIGNAL"},

    .constants = 133,
    .constantCases = {{"TS_SYNC_STOP", 2}, {"CAM_A_NOT_PULSEGEN1", 61}, {"FG_GEOMETRY_4X_1Y", 0x4100110}},
    .absentConstants = {"FG_GEOMETRY_1X", "GreenFollowedByRed"},
    .constantPositions = {{0, "FG_YES"}, {132, "NOT_PULSEGEN3"}},

    .infoCases = {{2816, 1, InfoCheck::None, InfoAnswer::Result},
                  {4704, 9, InfoCheck::Index, InfoAnswer::Result}},
    .absentInfoKeys = {9999},
    .family = "Snapforge:Area",
    .answers = {{4352, 0, 0, "TS_SYNC_STOP", 2},
                {4352, 0, 0, "CAM_A_NOT_PULSEGEN1", 61},
                {4352, 0, 0, "FG_GEOMETRY_1X", -2070},
                {4352, 0, 0, "PULSEGEN3", 3},
                {2816, 0, 0, nullptr, 1},
                {4608, 0, 0, nullptr, 1}},

    .categories = 29,
    .parameters = 147,
    .topLevel = {"Miscellaneous", "Camera Simulator", "Output Format", "Processing", "Lookup Table",
                 "Image Selector", "Overflow", "Trigger", "ROI", "Tap Geometry", "Camera Link"},
    .childrenOf = "Lookup Table",
    .children = {"Applet Properties", "FG_LUT_ENABLE", "FG_LUT_TYPE", "FG_LUT_VALUE", "FG_LUT_CUSTOM_FILE",
                 "FG_LUT_SAVE_FILE"},
    // The software trigger is a pulse count here (Plover: a one-entry enumeration).
    .nodes = {{FG_SENDSOFTWARETRIGGER, PARAMETER_INFO_INT32, "Send Pulses", "pulses", 7, 2}},
    .limits = {{FG_SENDSOFTWARETRIGGER, UInt32Min, std::uint64_t{1}},
               {FG_SENDSOFTWARETRIGGER, UInt32Max, std::uint64_t{1}},
               {FG_TRIGGERIN_DOWNSCALE_PHASE, UInt32Max, std::uint64_t{4294967294u}},
               {FG_TRIGGER_FRAMESPERSECOND, DoubleMin, 0.0291038304567337},
               {FG_TRIGGER_FRAMESPERSECOND, DoubleMax, 12500000.0},
               {FG_LUT_VALUE, ArrayCount, std::int64_t{4096}},
               {FG_LUT_VALUE, ArrayMax, std::int64_t{65535}},
               {FG_TAPGEOMETRY, EntryCount, std::int64_t{20}},
               {FG_VANTAGEPOINT, EntryCount, std::int64_t{4}}},
    .units = {{"FG_TIMEOUT", "seconds"}, {"FG_USEDVAL", ""}},
    .unitsEverywhere = true,
    // No signed kinds.
    .absentKinds = {PARAMETER_INFO_INT32_SIGNED, PARAMETER_INFO_INT64_SECOND},
    // Access 3 only for the geometry, the window and the output format.
    .accessThree = std::set<std::int32_t>{FG_TAPGEOMETRY, FG_SENSORWIDTH, FG_SENSORHEIGHT, FG_VANTAGEPOINT,
                                          FG_WIDTH, FG_HEIGHT, FG_XOFFSET, FG_YOFFSET, FG_FORMAT},
    .outputSelects = 14,
};

} // namespace

// Merlin's bundle, built once on first use as a function-local static; every call gets the same
// object.
const AppletTables& kalt_test::tables::merlinTables() {
    // The order must match the AppletTables constructor. The empty braces mean no enumerated rows,
    // and unlike Kestrel a real instance version is passed.
    static const AppletTables tables{"Merlin",
                                     kHxRows,
                                     AccessorProbe::kHxParameterCount,
                                     probe,
                                     kSdkRows,
                                     kEventRows,
                                     kConstantRows,
                                     {},
                                     kTreeRows,
                                     merlin::info::kInfoTable,
                                     merlin::info::kAppletDescription,
                                     merlin::info::kAppletVersion,
                                     merlin::info::kAppletInstanceVersion,
                                     merlin::info::kAppletBuildVersion,
                                     merlin::info::kHapId,
                                     merlin::info::kHapMultiDataId,
                                     kFacts};
    // The reference stays valid, because the static lives until the program ends.
    return tables;
}

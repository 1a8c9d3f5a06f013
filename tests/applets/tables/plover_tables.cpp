// Plover's tables expanded on their own, and what the table test expects of them.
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

using plover::Allowed;
using namespace kalt_test::tables;

// As in Merlin, unitless tree rows get empty unit text, which unitsEverywhere = true in kFacts
// relies on. The #undef stops the macro from reaching the enumerated row files included below.
#define KALT_TREE_NO_UNIT ""
#include "AppletTableRows.inc"
#undef KALT_TREE_NO_UNIT

// 156 must match kFacts.hxRows.
static_assert(AccessorProbe::kHxParameterCount == 156);
// kFacts.categories repeats this 30.
static_assert(tree::categoryCount(kTreeRows) == 30, "the description has 30 categories");
// kFacts.parameters repeats this 164, which is fewer than the 172 ids kFacts expects registered.
static_assert(tree::parameterCount(kTreeRows) == 164, "the description has 164 parameters");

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
#include "EveryAppletEnumeratedRows.inc"
#include "LineScanEnumeratedRows.inc"
};

ProbeResult probe() {
    // All recording goes into this local probe, and only its written and read lists are returned.
    AccessorProbe p = freshProbe();
    // One 64-bit buffer serves every call; its contents are never inspected.
    std::uint64_t value = 0;
    // This write and the read after it share an accessor, so that accessor's id is first in both
    // lists.
    p.setHx(AccessorProbe::Hx::Device1_Process0_Trigger_Trigger_EncoderCompensationCount, &value, 0, 2, true);
    // Reading back the accessor just written gives the read list its first entry.
    p.getHx(AccessorProbe::Hx::Device1_Process0_Trigger_Trigger_EncoderCompensationCount, &value, 0, 2, true);
    // The polarity is written only, which gives the written list its second id, 1155.
    p.setHx(AccessorProbe::Hx::Device1_Process1_Trigger_Events_SelectCustomSignalEvent1_Polarity_Invert,
            &value, 0, 2, true);
    // This is the only call here whose fourth argument is 3; the analyzer difference adds the
    // second read id, 1150.
    p.getHx(AccessorProbe::Hx::Device1_Process1_Trigger_Analyzer_Difference_Status, &value, 0, 3, true);
    // The written list goes first and the read list second.
    return {p.written, p.read};
}

using info::InfoAnswer;
using info::InfoCheck;
using enum Limit;

// 124 writers plus 35 readers is 159: the 156 rows plus the three in bothAccessors. rw 116, lut 1
// and ro 55 make the 172 registered ids, and idCases, eventCases and constantPositions end one
// below their counts. In answers, "FG_GRAY" yields 3 while "fg_gray" and a null name yield -2070,
// so the name lookup is expected to be case-sensitive. The unknown key 9999, also in
// absentInfoKeys, yields -2130. FG_IMGTRIGGERINSRC's entry 12 is its last, as its EntryCount is
// 13.
const TableFacts kFacts{
    .hxRows = 156,
    .bothAccessors = {30, 31, 88},
    // 77 own writes and 47 taken over; 12 own reads, 21 taken over and the two memory widths.
    .writers = 124,
    .readers = 35,
    .probed = {{1088, 1155}, {1088, 1150}},
    .hxCases = {{0, "Device1_Process0_Buffer_0_DRAM_A_0_RamAddressWidth", std::nullopt},
                {32, "Device1_Process0_LookupTable_LookupTable_LUTcontent", Access::SET}},

    .listed = 171,
    .registered = 172,
    .lowestId = kalt::sdk::FG_LINEPERIODE,
    .highestId = kalt::sdk::FG_DEBUGSAVECONFIG,
    .idCases = {{0, KALT_TABLES_ID(FG_TIMEOUT)},
                {30, KALT_TABLES_ID(FG_CAMERA_LINK_CAMTYPE)},
                {89, KALT_TABLES_ID(FG_LINETRIGGERMODE)},
                {102, KALT_TABLES_ID(FG_LINEPERIODE)},
                {117, KALT_TABLES_ID(FG_SENDSOFTWARETRIGGER)},
                {170, KALT_TABLES_ID(FG_CUSTOM_SIGNAL_EVENT_1_POLARITY)}},
    .descriptions =
        {{"FG_LINEPERIODE",
          "Length of the ExSync period. It defines the line frequency when using the grabber "
          "controlled mode to send a trigger signal to the connected camera. Note that the value of "
          "the line period needs to be greater than the line delay."}},
    .longestDescription = 363,

    .rw = 116,
    .lut = 1,
    .ro = 55,
    .lutGetters = {"FG_LUT_VALUE"},

    // The image trigger's busy flag is read-only.
    .readOnlyTriggers = {"FG_IMGTRIGGER_IS_BUSY"},

    .events = 31,
    .eventCases = {{0, "FG_OVERFLOW_CAM0", "Device1_Process0_Overflow_Overflow"},
                   {17, "FG_TRIGGER_FRONT_GPI0_RISING", nullptr},
                   {30, nullptr, "Device1_Process1_Trigger_Events_Events_LVAL_FVAL_CustomSignalEvent1"}},

    .constants = 147,
    .constantCases = {{"FG_GRAY", 3},
                      {"TRGINSRC_FRONT_GPI_2", 18},
                      {"CC_NOT_FRONT_GPI_3", 1110},
                      {"FG_GEOMETRY_3X", 51380224},
                      {"FG_OTHER", -1}},
    .constantPositions = {{0, "FG_YES"}, {146, "FG_OTHER"}},

    .enumerated = 86,
    .allowedCases = {{"FG_TRIGGEROUT_GPO_0_SOURCE", -1, 1111, nullptr},
                     {"FG_CC1_SOURCE", 6, 2008, nullptr}, // FVAL, the transfer signals are left out
                     {"FG_SIGNAL_ANALYZER_0_SOURCE", 7, 2100, nullptr},
                     {"FG_LINETRIGGERINSRC", -1, 19, nullptr},
                     {"FG_IMGTRIGGERINSRC", -1, -1, nullptr}},

    .infoCases = {{1041, 0, InfoCheck::None, InfoAnswer::Icon},
                  {2176, 30017, InfoCheck::None, InfoAnswer::Result},
                  {2816, 0, InfoCheck::None, InfoAnswer::Result},
                  {4352, -2070, InfoCheck::None, InfoAnswer::SdkConstant},
                  {4656, 0, InfoCheck::IndexAndFlag, InfoAnswer::Result},
                  {4704, 9, InfoCheck::Index, InfoAnswer::Result}},
    .absentInfoKeys = {9999},
    .family = "Snapforge:Line",
    .answers = {{4352, 0, 0, "FG_GRAY", 3},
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
                {9999, 0, 0, nullptr, -2130}},

    .categories = 30,
    .parameters = 164,
    .topLevel = {"Legacy Parameter", "Miscellaneous", "Camera Simulator", "Output Format", "Processing",
                 "Lookup Table", "Image Selector", "Overflow", "Signal Analyzer", "Image Trigger / Flash",
                 "Line Trigger / ExSync", "CC Signal Mapping", "Digital I/O", "ROI", "Tap Geometry",
                 "Camera Link"},
    .childrenOf = "Line Trigger / ExSync",
    .children = {"Line Trigger Input", "Shaft Encoder A/B Filter", "ExSync Output", "FG_LINETRIGGERMODE",
                 "FG_EXSYNCON"},
    .nodes = {{kalt::sdk::FG_DIGIO_OUTPUT, PARAMETER_INFO_INT32_SIGNED, "Legacy Digital Output", "", 7, 1},
              {kalt::sdk::FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE, PARAMETER_INFO_INT64_SECOND,
               "Signal Analyzer Pulse Count Difference", "\xB5s", 1, 1},
              {kalt::sdk::FG_SIGNAL_ANALYZER_0_PULSE_COUNT, PARAMETER_INFO_INT32,
               "Signal Analyzer 0 Pulse Count", "\xB5s", 1, 1},
              {kalt::sdk::FG_LINEEXPOSURE, PARAMETER_INFO_DOUBLE, "Exposure Time", "\xB5s", 7, 2},
              {kalt::sdk::FG_LINETRIGGERMODE, PARAMETER_INFO_ENUMERATION, "Line Trigger Mode", "", 3, 1},
              {kalt::sdk::FG_LUT_VALUE, PARAMETER_INFO_INT32_ARRAY, "LUT Values", "", 7, 1},
              {kalt::sdk::FG_DEBUGSAVECONFIG, PARAMETER_INFO_STRING, "Debug Save Config", "", 7, 1},
              {kalt::sdk::FG_SYSTEMMONITOR_FPGA_DNA, PARAMETER_INFO_INT64, "FPGA DNA", "", 1, 1},
              {kalt::sdk::FG_WIDTH, PARAMETER_INFO_INT32, "Width", "pixel", 3, 2}},
    .limits = {{kalt::sdk::FG_DIGIO_OUTPUT, Int32Min, std::int64_t{-1}},
               {kalt::sdk::FG_DIGIO_OUTPUT, Int32Max, std::int64_t{3}},
               {kalt::sdk::FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE, Int64Min, std::int64_t{-4294967296}},
               {kalt::sdk::FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE, Int64Max, std::int64_t{4294967295}},
               {kalt::sdk::FG_SIGNAL_ANALYZER_0_PULSE_COUNT, UInt32Max, std::uint64_t{4294967295u}},
               {kalt::sdk::FG_LINEEXPOSURE, DoubleMax, 1048.0},
               {kalt::sdk::FG_LINETRIGGERDELAY, DoubleMax, 1048.568},
               {kalt::sdk::FG_LUT_VALUE, ArrayCount, std::int64_t{4096}},
               {kalt::sdk::FG_LUT_VALUE, ArrayMax, std::int64_t{65535}},
               {kalt::sdk::FG_SYSTEMMONITOR_FPGA_DNA, UInt64Max, std::uint64_t{144115188075855871u}},
               {kalt::sdk::FG_IMGTRIGGERINSRC, EntryCount, std::int64_t{13}},
               {kalt::sdk::FG_LINETRIGGERINSRC, EntryCount, std::int64_t{12}}},
    .entries = {{kalt::sdk::FG_IMGTRIGGERINSRC, 12, "Software Trigger", -1, "TRGINSOFTWARE"}},
    .unitsEverywhere = true,
};

} // namespace

// Plover's bundle, built once like the other two. It is the only one of the three to hand over an
// enumerated-row table.
const AppletTables& kalt_test::tables::ploverTables() {
    // kFacts.enumerated expects 86 rows. kEnumerated lists eight of its own and takes the rest
    // from the two included row files.
    static const AppletTables tables{"Plover",
                                     kHxRows,
                                     AccessorProbe::kHxParameterCount,
                                     probe,
                                     kSdkRows,
                                     kEventRows,
                                     kConstantRows,
                                     kEnumerated,
                                     kTreeRows,
                                     plover::info::kInfoTable,
                                     plover::info::kAppletDescription,
                                     plover::info::kAppletVersion,
                                     plover::info::kAppletInstanceVersion,
                                     plover::info::kAppletBuildVersion,
                                     plover::info::kHapId,
                                     plover::info::kHapMultiDataId,
                                     kFacts};
    // The reference stays valid for the rest of the program, as the static is never rebuilt.
    return tables;
}

// The routing of the line-scan trigger signals through the exports against the design's write
// journal: the 18 routed targets with their select indices and invert flags, the applied copy that
// getters report, the legacy camera-control codes in both directions, the legacy digital output
// and input, the signal analyzers and their pulse-count difference.
#include "ConfigurationFiles.h"
#include "LineTriggerFixture.h"

#include <string>

namespace {

using namespace line_trigger_test;

// One routing target: the parameter ids of its source and polarity, the prefix of its two design
// registers, and whether it may select the transfer codes 2100 to 2103.
struct Target {
    std::int32_t source;
    std::int32_t polarity;
    const char* path;      // below Device1_Process1_Trigger_
    bool watchesTransfers; // analyzers and events may select the transfer signals
};
// Eighteen targets: four camera-control lines, eight GPOs, two front GPOs, two analyzers and two
// custom signal events. Only the last four have watchesTransfers set, so the transfer-code branch
// of the per-target test refuses the value on the first fourteen.
const Target kTargets[] = {
    {FG_CC1_SOURCE, FG_CC1_POLARITY, "OutputMapping_CamTrigger0_CC1", false},
    {FG_CC2_SOURCE, FG_CC2_POLARITY, "OutputMapping_CamTrigger0_CC2", false},
    {FG_CC3_SOURCE, FG_CC3_POLARITY, "OutputMapping_CamTrigger0_CC3", false},
    {FG_CC4_SOURCE, FG_CC4_POLARITY, "OutputMapping_CamTrigger0_CC4", false},
    {FG_TRIGGEROUT_GPO_0_SOURCE, FG_TRIGGEROUT_GPO_0_POLARITY, "OutputMapping_SelectGPO_Select0", false},
    {FG_TRIGGEROUT_GPO_1_SOURCE, FG_TRIGGEROUT_GPO_1_POLARITY, "OutputMapping_SelectGPO_Select1", false},
    {FG_TRIGGEROUT_GPO_2_SOURCE, FG_TRIGGEROUT_GPO_2_POLARITY, "OutputMapping_SelectGPO_Select2", false},
    {FG_TRIGGEROUT_GPO_3_SOURCE, FG_TRIGGEROUT_GPO_3_POLARITY, "OutputMapping_SelectGPO_Select3", false},
    {FG_TRIGGEROUT_GPO_4_SOURCE, FG_TRIGGEROUT_GPO_4_POLARITY, "OutputMapping_SelectGPO_Select4", false},
    {FG_TRIGGEROUT_GPO_5_SOURCE, FG_TRIGGEROUT_GPO_5_POLARITY, "OutputMapping_SelectGPO_Select5", false},
    {FG_TRIGGEROUT_GPO_6_SOURCE, FG_TRIGGEROUT_GPO_6_POLARITY, "OutputMapping_SelectGPO_Select6", false},
    {FG_TRIGGEROUT_GPO_7_SOURCE, FG_TRIGGEROUT_GPO_7_POLARITY, "OutputMapping_SelectGPO_Select7", false},
    {FG_TRIGGEROUT_FRONT_GPO_0_SOURCE, FG_TRIGGEROUT_FRONT_GPO_0_POLARITY,
     "OutputMapping_SelectFrontGPO_Select0", false},
    {FG_TRIGGEROUT_FRONT_GPO_1_SOURCE, FG_TRIGGEROUT_FRONT_GPO_1_POLARITY,
     "OutputMapping_SelectFrontGPO_Select1", false},
    {FG_SIGNAL_ANALYZER_0_SOURCE, FG_SIGNAL_ANALYZER_0_POLARITY, "Analyzer_Analyzer0_Select", true},
    {FG_SIGNAL_ANALYZER_1_SOURCE, FG_SIGNAL_ANALYZER_1_POLARITY, "Analyzer_Analyzer1_Select", true},
    {FG_CUSTOM_SIGNAL_EVENT_0_SOURCE, FG_CUSTOM_SIGNAL_EVENT_0_POLARITY, "Events_SelectCustomSignalEvent0",
     true},
    {FG_CUSTOM_SIGNAL_EVENT_1_SOURCE, FG_CUSTOM_SIGNAL_EVENT_1_POLARITY, "Events_SelectCustomSignalEvent1",
     true},
};

// The two design writes of a routing: select index, then invert flag.
std::vector<Write> routing(const std::string& path, std::uint32_t select, std::uint32_t invert) {
    // The journal is compared as a vector, so order matters. Every expected routing lists the
    // select write before the invert write, and a setter that writes them the other way round
    // fails each comparison.
    return {u32(path + "_SelectSignal_Select", select), u32(path + "_Polarity_Invert", invert)};
}

using SignalRouting = LineTriggerTest;
// The suite is instantiated over kalt_test::kAppletsWithLineScanTrigger. GetParam() below names
// the work folder after the applet under test.
KALT_TEST_OVER_APPLETS(SignalRouting, kalt_test::kAppletsWithLineScanTrigger);

TEST_P(SignalRouting, EveryTargetWritesItsOwnSelectAndInvert) {
    for (const Target& target : kTargets) {
        SCOPED_TRACE(target.path);
        ASSERT_EQ(setInt(target.source, 1031), 0); // GPI 3, high active from the start
        // Setting only the source still writes both registers. Select 24 is code 1031, and invert
        // stays 0 because the polarity is still high active.
        EXPECT_EQ(takeJournal(), routing(target.path, 24, 0));
        ASSERT_EQ(setInt(target.polarity, 0), 0);
        // Changing only the polarity writes the unchanged select 24 again, along with invert 1 for
        // polarity 0.
        EXPECT_EQ(takeJournal(), routing(target.path, 24, 1));
        EXPECT_EQ(getInt(target.source), 1031);
        EXPECT_EQ(getInt(target.polarity), 0);
        // A constant level keeps its level whatever the polarity.
        ASSERT_EQ(setInt(target.source, 5), 0);
        // Select 0 picks a constant, and the invert bit then carries the level. Code 5 gives
        // invert 1 even though the stored polarity is 0, while code 4 below gives invert 0.
        EXPECT_EQ(takeJournal(), routing(target.path, 0, 1));
        ASSERT_EQ(setInt(target.source, 4), 0);
        EXPECT_EQ(takeJournal(), routing(target.path, 0, 0));
        ASSERT_EQ(setInt(target.polarity, 1), 0);
        // Polarity 1 on constant 4 still produces a write pair, with values identical to the
        // previous pair.
        EXPECT_EQ(takeJournal(), routing(target.path, 0, 0));
        // Outputs cannot carry the transfer signals; analyzers and events can watch them.
        EXPECT_EQ(setInt(target.source, 2100), target.watchesTransfers ? 0 : kValueNotAllowed);
        EXPECT_EQ(takeJournal(),
                  target.watchesTransfers ? routing(target.path, 33, 0) : std::vector<Write>{});
        // A refused source leaves the applied source at 4 on outputs. On analyzers and events 2100
        // takes effect with select 33 and invert 0, because the polarity is 1.
        EXPECT_EQ(getInt(target.source), target.watchesTransfers ? 2100 : 4);
        EXPECT_EQ(setInt(target.polarity, 2), kValueNotAllowed);
        EXPECT_EQ(setInt(target.source, 2009), kValueNotAllowed);
        EXPECT_TRUE(takeJournal().empty());
        // Polarity 2 and source 2009 are refused without any write, so the polarity set to 1
        // earlier still reads back.
        EXPECT_EQ(getInt(target.polarity), 1);
    }
}

// Code-to-select table: 2000 to 2002 map to 1 to 3, 2007 and 2008 to 4 and 5, and 2100 to 2103 to
// 33 to 36. GPI codes 1001 to 1111 in steps of 10 map to 21 to 32, for example 1031 gives (1031 -
// 1001) / 10 + 21 = 24.
TEST_P(SignalRouting, SelectIndexOfEverySignal) {
    struct Case {
        std::int32_t code;
        std::uint32_t select;
    } cases[] = {
        {2000, 1},  {2001, 2},  {2002, 3},  {2007, 4},  {2008, 5},  {2100, 33}, {2101, 34},
        {2102, 35}, {2103, 36}, {1001, 21}, {1011, 22}, {1021, 23}, {1031, 24}, {1041, 25},
        {1051, 26}, {1061, 27}, {1071, 28}, {1081, 29}, {1091, 30}, {1101, 31}, {1111, 32},
    };
    const std::string cc1 = "OutputMapping_CamTrigger0_CC1";
    const std::string analyzer = "Analyzer_Analyzer0_Select";
    ASSERT_EQ(setInt(FG_CC1_POLARITY, 0), 0);
    // Discards the writes of the polarity change above, so the first takeJournal in the loop holds
    // only that case's writes.
    ksim_journalClear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const bool transfer = c.code >= 2100 && c.code <= 2103;
        EXPECT_EQ(setInt(FG_CC1_SOURCE, c.code), transfer ? kValueNotAllowed : 0);
        // CC1 polarity is 0, so every accepted CC1 write carries invert 1. The analyzer's polarity
        // is untouched and its writes carry invert 0.
        EXPECT_EQ(takeJournal(), transfer ? std::vector<Write>{} : routing(cc1, c.select, 1));
        EXPECT_EQ(setInt(FG_SIGNAL_ANALYZER_0_SOURCE, c.code), 0);
        EXPECT_EQ(takeJournal(), routing(analyzer, c.select, 0));
    }
    // Codes next to valid ones (3, 1000, 1002, 1121, 2003, 2104) and -1 are refused even on an
    // analyzer, which accepts the transfer codes.
    for (std::int32_t code : {0, 3, 6, 1000, 1002, 1121, 2003, 2104, -1}) {
        EXPECT_EQ(setInt(FG_SIGNAL_ANALYZER_0_SOURCE, code), kValueNotAllowed) << code;
    }
}

// A legacy code sets the line's source with its old polarity, then the polarity; reading it back
// describes the line as routed.
TEST_P(SignalRouting, LegacyCodesSetTheLineAndReadItBack) {
    // Legacy codes 0 to 2 and 6 to 8 pick 2000 to 2002 high and low. 4 and 5 are the constants. In
    // the GPI codes ending in 1 or 0, the last digit chooses high or low on the same input.
    struct Case {
        std::int32_t legacy;
        std::int32_t source;
        std::int32_t polarity;
        std::uint32_t select;
    } cases[] = {
        {0, 2000, 1, 1},     {6, 2000, 0, 1},     {1, 2001, 1, 2},     {7, 2001, 0, 2},
        {2, 2002, 1, 3},     {8, 2002, 0, 3},     {4, 4, 1, 0},        {5, 5, 1, 0},
        {1001, 1001, 1, 21}, {1000, 1001, 0, 21}, {1011, 1011, 1, 22}, {1010, 1011, 0, 22},
        {1021, 1021, 1, 23}, {1020, 1021, 0, 23}, {1031, 1031, 1, 24}, {1030, 1031, 0, 24},
        {1041, 1041, 1, 25}, {1040, 1041, 0, 25}, {1051, 1051, 1, 26}, {1050, 1051, 0, 26},
        {1061, 1061, 1, 27}, {1060, 1061, 0, 27}, {1071, 1071, 1, 28}, {1070, 1071, 0, 28},
        {1081, 1081, 1, 29}, {1080, 1081, 0, 29}, {1091, 1091, 1, 30}, {1090, 1091, 0, 30},
        {1101, 1101, 1, 31}, {1100, 1101, 0, 31}, {1111, 1111, 1, 32}, {1110, 1111, 0, 32},
    };
    const std::string cc4 = "OutputMapping_CamTrigger0_CC4";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legacy);
        // Read before the legacy set, because its first write pair uses the polarity the line had
        // until then.
        const std::int32_t oldPolarity = getInt(FG_CC4_POLARITY);
        ASSERT_EQ(setInt(FG_CCSEL3, c.legacy), 0);
        // Invert for the new polarity: a constant overrides the polarity, otherwise polarity 0
        // gives 1.
        const std::uint32_t invert = c.source == 5 ? 1 : c.source == 4 ? 0 : c.polarity == 0 ? 1 : 0;
        // The first pair uses the previous case's polarity. For example, after legacy 0 leaves
        // polarity 1, legacy 6 writes select 1 invert 0, then select 1 invert 1.
        const std::uint32_t invertWithOldPolarity = c.source == 5      ? 1
                                                    : c.source == 4    ? 0
                                                    : oldPolarity == 0 ? 1
                                                                       : 0;
        std::vector<Write> expected = routing(cc4, c.select, invertWithOldPolarity);
        for (const Write& write : routing(cc4, c.select, invert)) {
            expected.push_back(write);
        }
        EXPECT_EQ(takeJournal(), expected);
        EXPECT_EQ(getInt(FG_CC4_SOURCE), c.source);
        EXPECT_EQ(getInt(FG_CC4_POLARITY), c.polarity);
        EXPECT_EQ(getInt(FG_CCSEL3), c.legacy);
    }
}

// The reverse direction: any source and polarity pair reads back as a legacy code. 2007 and 2008
// have none and give -1. A low GPI reads as its code minus one (1021 low gives 1020). Constants
// read as their own code whatever the polarity, and 2000 low gives 6.
TEST_P(SignalRouting, LegacyCodeDescribesAnyRouting) {
    struct Case {
        std::int32_t source;
        std::int32_t polarity;
        std::int32_t legacy;
    } cases[] = {
        {2007, 1, -1}, {2008, 0, -1}, {1021, 0, 1020}, {1021, 1, 1021}, {4, 0, 4},       {5, 0, 5},
        {2000, 0, 6},  {2001, 0, 7},  {2002, 1, 2},    {1111, 0, 1110}, {1081, 1, 1081}, {2000, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.source << "/" << c.polarity);
        ASSERT_EQ(setInt(FG_CC1_SOURCE, c.source), 0);
        ASSERT_EQ(setInt(FG_CC1_POLARITY, c.polarity), 0);
        EXPECT_EQ(getInt(FG_CCSEL0), c.legacy);
    }
}

// FG_OTHER is accepted and routes nothing; a code outside the table is refused.
TEST_P(SignalRouting, LegacyOtherWritesNothing) {
    // -1 is accepted while CC3 carries constant 5 and writes nothing, so the legacy getter still
    // reports 5.
    ASSERT_EQ(setInt(FG_CCSEL2, -1), 0);
    EXPECT_TRUE(takeJournal().empty());
    EXPECT_EQ(getInt(FG_CCSEL2), 5); // CC3 still carries Vcc
    // 2007 has no legacy code, so the getter now reports -1. Setting -1 again then still leaves
    // source 2007 in place.
    ASSERT_EQ(setInt(FG_CC3_SOURCE, 2007), 0);
    EXPECT_EQ(getInt(FG_CCSEL2), -1);
    ksim_journalClear();
    ASSERT_EQ(setInt(FG_CCSEL2, -1), 0);
    EXPECT_TRUE(takeJournal().empty());
    EXPECT_EQ(getInt(FG_CC3_SOURCE), 2007);
    // These codes fall outside the legacy table. 2000 is a source code, not a legacy one.
    for (std::int32_t legacy : {3, 9, 1002, 1120, -2, 2000}) {
        EXPECT_EQ(setInt(FG_CCSEL0, legacy), kValueNotAllowed) << legacy;
    }
    // journal() accumulates without clearing, so this checks that none of the six refusals wrote
    // anything. CC1 keeps its starting routing of 2000 high.
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(getInt(FG_CC1_SOURCE), 2000);
    EXPECT_EQ(getInt(FG_CC1_POLARITY), 1);
}

// A legacy code whose source write fails leaves the line as it was.
TEST_P(SignalRouting, LegacyCodeWhoseWriteFailsChangesNothing) {
    // The select register is the first write of the legacy sequence, so the failure stops it
    // before any polarity change.
    failWrite("OutputMapping_CamTrigger0_CC1_SelectSignal_Select");
    EXPECT_EQ(setInt(FG_CCSEL0, 7), kInjected);
    EXPECT_EQ(getInt(FG_CC1_SOURCE), 2000);
    EXPECT_EQ(getInt(FG_CC1_POLARITY), 1);
    // Legacy code 0 is 2000 high, the routing left in place.
    EXPECT_EQ(getInt(FG_CCSEL0), 0);
}

// The getters and the partner setter use what the design carries, not a value whose write failed.
TEST_P(SignalRouting, AppliedCopyChangesOnlyWithSuccessfulWrites) {
    const std::string gpo0 = "OutputMapping_SelectGPO_Select0";
    failWrite(gpo0 + "_Polarity_Invert");
    EXPECT_EQ(setInt(FG_TRIGGEROUT_GPO_0_SOURCE, 2000), kInjected);
    // The select index was written before the invert flag failed.
    std::vector<Write> tried = routing(gpo0, 1, 0);
    EXPECT_EQ(takeJournal(), tried);
    // The getter reports the previous applied source, 2002, not the requested 2000, even though
    // the select register already received 1.
    EXPECT_EQ(getInt(FG_TRIGGEROUT_GPO_0_SOURCE), 2002);
    ASSERT_EQ(setInt(FG_TRIGGEROUT_GPO_0_POLARITY, 0), 0);
    // The polarity setter pairs with the applied 2002, giving select 3, not 1. This write
    // succeeds, so the injected failure did not carry over to it.
    EXPECT_EQ(takeJournal(), routing(gpo0, 3, 1));
    // A camera-control line keeps one copy, restored the same way.
    failWrite("OutputMapping_CamTrigger0_CC1_Polarity_Invert");
    EXPECT_EQ(setInt(FG_CC1_SOURCE, 2001), kInjected);
    EXPECT_EQ(getInt(FG_CC1_SOURCE), 2000);
}

// A loaded value whose setter fails stays requested; the getters, the partner setter and the next
// save use the routing in effect.
TEST_P(SignalRouting, LoadedValueThatFailsStaysOutOfEffect) {
    // Saves, rewrites only the GPO0 polarity line to 0, and reloads while that invert register
    // keeps failing.
    kalt_test::ScopedWorkFolder folder(GetParam() + "-routing-load");
    const auto path = folder.path() / "routing.rqc";
    ASSERT_EQ(exports().Fg_saveConfig(instance->slot(), path.string().c_str()), 0);
    const std::string saved = kalt_test::readFile(path);
    ASSERT_NE(saved.find("FG_TRIGGEROUT_GPO_0_POLARITY=1;"), std::string::npos);
    kalt_test::writeFile(
        path, kalt_test::withLine(saved, "FG_TRIGGEROUT_GPO_0_POLARITY", "FG_TRIGGEROUT_GPO_0_POLARITY=0;"));
    const std::string invert = "OutputMapping_SelectGPO_Select0_Polarity_Invert";
    failWrite(invert, KSIM_ALWAYS);
    // Loading reports success although the polarity setter inside it fails.
    EXPECT_EQ(exports().Fg_loadConfig(instance->slot(), path.string().c_str()), 0);
    ksim_failWrite(fullName(invert).c_str(), 0, KSIM_ALWAYS);
    // The getter reports the polarity still in effect, 1, not the loaded 0.
    EXPECT_EQ(getInt(FG_TRIGGEROUT_GPO_0_POLARITY), 1);
    ksim_journalClear();
    ASSERT_EQ(setInt(FG_TRIGGEROUT_GPO_0_SOURCE, 2000), 0);
    // The partner setter uses polarity 1, so invert is 0.
    EXPECT_EQ(takeJournal(), routing("OutputMapping_SelectGPO_Select0", 1, 0));
    ASSERT_EQ(exports().Fg_saveConfig(instance->slot(), path.string().c_str()), 0);
    const std::string resaved = kalt_test::readFile(path);
    // The resaved file holds the effective polarity 1, not the loaded 0.
    EXPECT_NE(resaved.find("FG_TRIGGEROUT_GPO_0_POLARITY=1;"), std::string::npos);
    EXPECT_NE(resaved.find("FG_TRIGGEROUT_GPO_0_SOURCE=2000;"), std::string::npos);
}

TEST_P(SignalRouting, DigitalOutputDrivesGpo3AndGpo7) {
    const std::string gpo3 = "OutputMapping_SelectGPO_Select3";
    const std::string gpo7 = "OutputMapping_SelectGPO_Select7";
    // Starts at 3, both GPO3 and GPO7 at Vcc. Bit 0 drives GPO3 and bit 1 drives GPO7, so value 2
    // routes GPO3 to Gnd and GPO7 to Vcc.
    EXPECT_EQ(getInt(FG_DIGIO_OUTPUT), 3);
    struct Case {
        std::int32_t value;
        std::uint32_t gpo3Invert; // Gnd 0, Vcc 1
        std::uint32_t gpo7Invert;
    } cases[] = {{2, 0, 1}, {1, 1, 0}, {0, 0, 0}, {3, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(setInt(FG_DIGIO_OUTPUT, c.value), 0);
        // Each value writes the GPO3 pair, then the GPO7 pair, both with select 0 and the level in
        // the invert bit.
        std::vector<Write> expected = routing(gpo3, 0, c.gpo3Invert);
        for (const Write& write : routing(gpo7, 0, c.gpo7Invert)) {
            expected.push_back(write);
        }
        EXPECT_EQ(takeJournal(), expected);
        EXPECT_EQ(getInt(FG_DIGIO_OUTPUT), c.value);
        // The source reads back as constant 5 for Vcc and 4 for Gnd.
        EXPECT_EQ(getInt(FG_TRIGGEROUT_GPO_3_SOURCE), c.gpo3Invert == 1 ? 5 : 4);
        EXPECT_EQ(getInt(FG_TRIGGEROUT_GPO_7_SOURCE), c.gpo7Invert == 1 ? 5 : 4);
    }
    // Sets a known value of 2, so the -1 check below can read it back from the outputs.
    ASSERT_EQ(setInt(FG_DIGIO_OUTPUT, 2), 0);
    ksim_journalClear();
    // -1 keeps both; the value read back is rebuilt from the outputs.
    ASSERT_EQ(setInt(FG_DIGIO_OUTPUT, -1), 0);
    EXPECT_TRUE(takeJournal().empty());
    EXPECT_EQ(getInt(FG_DIGIO_OUTPUT), 2);
    for (std::int32_t value : {4, -2}) {
        EXPECT_EQ(setInt(FG_DIGIO_OUTPUT, value), kValueNotAllowed) << value;
    }
    EXPECT_TRUE(journal().empty());
    // A polarity does not change a constant level, so it leaves the bits.
    ASSERT_EQ(setInt(FG_TRIGGEROUT_GPO_7_POLARITY, 0), 0);
    EXPECT_EQ(getInt(FG_DIGIO_OUTPUT), 2);
    ASSERT_EQ(setInt(FG_TRIGGEROUT_GPO_3_SOURCE, 2000), 0);
    // A non-constant source on either output leaves no value to rebuild, so the getter gives -1.
    EXPECT_EQ(getInt(FG_DIGIO_OUTPUT), -1);
    ASSERT_EQ(setInt(FG_TRIGGEROUT_GPO_3_SOURCE, 4), 0);
    ASSERT_EQ(setInt(FG_TRIGGEROUT_GPO_7_SOURCE, 1001), 0);
    EXPECT_EQ(getInt(FG_DIGIO_OUTPUT), -1);
}

TEST_P(SignalRouting, DigitalInputIsTheDesignsInputStatus) {
    // The getter returns the fixture's InputStatus register unchanged.
    EXPECT_EQ(getInt(FG_DIGIO_INPUT), 0x9A5);
    failRead("Inputs_InputStatus_Status");
    std::int32_t value = 0;
    EXPECT_EQ(get(FG_DIGIO_INPUT, &value, 1), kInjected);
    // The input has no setter, so writing reports kFunctionMissing, not kValueNotAllowed.
    EXPECT_EQ(setInt(FG_DIGIO_INPUT, 1), kalt_test::kFunctionMissing);
}

TEST_P(SignalRouting, AnalyzerMeasurementsComeFromTheDesign) {
    EXPECT_EQ(getDouble(FG_SIGNAL_ANALYZER_0_PERIOD_CURRENT), 200.0);
    EXPECT_EQ(getDouble(FG_SIGNAL_ANALYZER_0_PERIOD_MAX), 200.016);
    EXPECT_EQ(getDouble(FG_SIGNAL_ANALYZER_0_PERIOD_MIN), 199.992);
    EXPECT_EQ(getInt(FG_SIGNAL_ANALYZER_0_PULSE_COUNT), 1000);
    EXPECT_EQ(getDouble(FG_SIGNAL_ANALYZER_1_PERIOD_CURRENT), 200.008);
    EXPECT_EQ(getDouble(FG_SIGNAL_ANALYZER_1_PERIOD_MAX), 400.0);
    EXPECT_EQ(getDouble(FG_SIGNAL_ANALYZER_1_PERIOD_MIN), 150.25);
    EXPECT_EQ(getInt(FG_SIGNAL_ANALYZER_1_PULSE_COUNT), 1003);
    failRead("Analyzer_Analyzer1_PeriodMax");
    double period = 0.0;
    // A failed design read is returned as the error instead of a value.
    EXPECT_EQ(get(FG_SIGNAL_ANALYZER_1_PERIOD_MAX, &period, 5), kInjected);
}

// The design holds the difference of the two counts in 33-bit two's complement.
TEST_P(SignalRouting, PulseCountDifferenceIsSignExtendedFrom33Bits) {
    // Bit 32 is the sign. For example, 0x1FFFFFFFD is 8589934589, and subtracting 2^33 gives -3.
    // 0x0FFFFFFFF has bit 32 clear and stays 4294967295.
    struct Case {
        std::uint64_t design;
        std::int64_t difference;
    } cases[] = {
        {0x1FFFFFFFDull, -3},
        {0x1FFFFFFFFull, -1},
        {0x0FFFFFFFFull, 4294967295ll},
        {0x100000000ull, -4294967296ll},
        {0, 0},
        {7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.design);
        setDesign<std::uint64_t>("Analyzer_Difference_Status", c.design, 4);
        // Prefilled with a nonzero value, so a getter that leaves the output untouched fails even
        // in the zero case.
        std::int64_t difference = 0x5555;
        EXPECT_EQ(get(FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE, &difference, 3), 0);
        EXPECT_EQ(difference, c.difference);
    }
}

TEST_P(SignalRouting, ClearPulsesTheAnalyzers) {
    for (int i = 0; i < 2; ++i) {
        // Each set of 1 pulses the clear register, writing 1 then 0.
        ASSERT_EQ(setInt(FG_SIGNAL_ANALYZER_CLEAR, 1), 0);
    }
    // Only 1 is accepted, and the refusal adds no writes. The journal is never taken, so it holds
    // both pulses.
    EXPECT_EQ(setInt(FG_SIGNAL_ANALYZER_CLEAR, 0), kValueNotAllowed);
    const std::vector<Write> expected = {u32("Analyzer_Clear_Value", 1), u32("Analyzer_Clear_Value", 0),
                                         u32("Analyzer_Clear_Value", 1), u32("Analyzer_Clear_Value", 0)};
    EXPECT_EQ(journal(), expected);
    // Reads back 1 after the pulses, although the register was last written 0.
    EXPECT_EQ(getInt(FG_SIGNAL_ANALYZER_CLEAR), 1);
}

// After start-up the design carries the routing the stored values describe.
TEST_P(SignalRouting, DefaultsRouteAsStored) {
    // Reopens from defaults and checks the design registers directly, not the getters.
    openWithDefaults();
    EXPECT_EQ(getInt(FG_CCSEL0), 0);
    // Legacy 5 is Vcc, so CC2 carries select 0 invert 1. Legacy 0 on CC1 is 2000 high: select 1,
    // invert 0.
    EXPECT_EQ(getInt(FG_CCSEL1), 5);
    EXPECT_EQ(getInt(FG_DIGIO_OUTPUT), 3);
    struct Case {
        const char* path;
        std::uint32_t select;
        std::uint32_t invert;
    } cases[] = {
        {"OutputMapping_CamTrigger0_CC1", 1, 0},   {"OutputMapping_CamTrigger0_CC2", 0, 1},
        {"OutputMapping_SelectGPO_Select0", 3, 0}, {"OutputMapping_SelectGPO_Select2", 1, 0},
        {"OutputMapping_SelectGPO_Select7", 0, 1}, {"OutputMapping_SelectFrontGPO_Select1", 2, 0},
        {"Analyzer_Analyzer1_Select", 33, 0},      {"Events_SelectCustomSignalEvent1", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Analyzer1 defaults to select 33, the transfer code 2100. DIGIO_OUTPUT 3 puts GPO7 at
        // Vcc: select 0, invert 1.
        EXPECT_EQ(design<std::uint32_t>(std::string(c.path) + "_SelectSignal_Select", 2), c.select);
        EXPECT_EQ(design<std::uint32_t>(std::string(c.path) + "_Polarity_Invert", 2), c.invert);
    }
}

} // namespace

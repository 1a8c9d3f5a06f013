// The trigger's input side (debounce, source, polarity, downscale, statistics, multiplication,
// queue) and its outputs, through the exports against the design's write journal.
#include "AreaTriggerFixture.h"

#include <cmath>
#include <limits>

namespace {

using namespace area_trigger_test;

using TriggerInput = TriggerTest;
// Runs every TriggerInput test once for each applet with the area trigger; each run starts from
// TriggerTest's SetUp, an instance without defaults and an empty journal.
KALT_TEST_OVER_APPLETS(TriggerInput, kalt_test::kAppletsWithAreaTrigger);

// Debounce is kept in whole steps of 0.024 µs, from 2 to 63 steps; a time between steps is rounded
// up, e.g. 0.06 µs is 2.5 steps, written as 3 and read back as 0.072.
TEST_P(TriggerInput, DebounceInStepsOf24Nanoseconds) {
    // 1.008 µs is 42 steps.
    EXPECT_EQ(getDouble(FG_TRIGGERIN_DEBOUNCE), 1.008); // what the design holds at start
    struct Case {
        double microseconds;
        std::int32_t result;
        std::uint64_t steps;
        double readBack;
    } cases[] = {
        {0.048, 0, 2, 0.048},
        {1.512, 0, 63, 1.512},
        {0.06, 0, 3, 0.072},
        {1.0, 0, 42, 1.008},
        {0.047, kValueNotAllowed, 0, 1.008},
        {1.513, kValueNotAllowed, 0, 1.008},
        {std::numeric_limits<double>::quiet_NaN(), kValueNotAllowed, 0, 1.008},
    };
    // A refused case writes nothing and leaves the last accepted value, so every refused row reads
    // back the 1.008 set by the 1.0 row (or held at start).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.microseconds);
        EXPECT_EQ(setDouble(FG_TRIGGERIN_DEBOUNCE, c.microseconds), c.result);
        std::vector<Write> expected;
        if (c.result == 0) {
            expected.push_back({"TriggerInput_Debounce8_Prescale_Period", c.steps});
        }
        EXPECT_EQ(takeJournal(), expected);
        EXPECT_DOUBLE_EQ(getDouble(FG_TRIGGERIN_DEBOUNCE), c.readBack);
    }
}

// Trigger and statistics sources 0 to 7 reach their select unchanged and 16 to 19 arrive as 8 to
// 11; 8 and 20 fall in the gap or past the end and are refused. Polarity takes only 0 or 1.
TEST_P(TriggerInput, SourceAndPolarityOfTriggerAndStatistics) {
    struct Case {
        std::int32_t id;
        std::int32_t value;
        std::int32_t result;
        const char* design;
        std::uint64_t written;
    } cases[] = {
        {FG_TRIGGERIN_SRC, 3, 0, "TriggerCam0_InputSelect_Select_Value", 3},
        {FG_TRIGGERIN_SRC, 7, 0, "TriggerCam0_InputSelect_Select_Value", 7},
        {FG_TRIGGERIN_SRC, 16, 0, "TriggerCam0_InputSelect_Select_Value", 8},
        {FG_TRIGGERIN_SRC, 19, 0, "TriggerCam0_InputSelect_Select_Value", 11},
        {FG_TRIGGERIN_SRC, 8, kValueNotAllowed, "", 0},
        {FG_TRIGGERIN_SRC, 20, kValueNotAllowed, "", 0},
        {FG_TRIGGERIN_STATS_SOURCE, 17, 0, "TriggerCam0_StatisticsSelect_Select_Value", 9},
        {FG_TRIGGERIN_STATS_SOURCE, -1, kValueNotAllowed, "", 0},
        {FG_TRIGGERIN_POLARITY, 1, 0, "TriggerCam0_InputSelect_Polarity_Invert", 1},
        {FG_TRIGGERIN_POLARITY, 0, 0, "TriggerCam0_InputSelect_Polarity_Invert", 0},
        {FG_TRIGGERIN_POLARITY, 2, kValueNotAllowed, "", 0},
        {FG_TRIGGERIN_STATS_POLARITY, 1, 0, "TriggerCam0_StatisticsSelect_Polarity_Invert", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " := " << c.value);
        // Taken before the set, so a refused case can be checked to leave the getter where it was.
        const std::int32_t before = getInt(c.id);
        EXPECT_EQ(setInt(c.id, c.value), c.result);
        std::vector<Write> expected;
        if (c.result == 0) {
            expected.push_back({c.design, c.written});
        }
        EXPECT_EQ(takeJournal(), expected);
        EXPECT_EQ(getInt(c.id), c.result == 0 ? c.value : before);
    }
}

// The phase must stay below the downscale, and each bounds the other. The design's SelectedPulse
// is the phase plus one, so phase 0 is written as 1 and phase 2 as 3.
TEST_P(TriggerInput, DownscaleAndPhaseWithTheirLimits) {
    EXPECT_EQ(setUInt(FG_TRIGGERIN_DOWNSCALE, 2147483648u), kValueNotAllowed);
    EXPECT_EQ(setUInt(FG_TRIGGERIN_DOWNSCALE, 0), kValueNotAllowed);
    // Refused at the start value of the downscale, which leaves no phase above 0.
    EXPECT_EQ(setUInt(FG_TRIGGERIN_DOWNSCALE_PHASE, 1), kValueNotAllowed);
    ASSERT_EQ(setUInt(FG_TRIGGERIN_DOWNSCALE_PHASE, 0), 0);
    ASSERT_EQ(setUInt(FG_TRIGGERIN_DOWNSCALE, 2147483647u), 0);
    EXPECT_EQ(node(FG_TRIGGERIN_DOWNSCALE_PHASE)->value.uint32Limits.max, 2147483646u);
    ASSERT_EQ(setUInt(FG_TRIGGERIN_DOWNSCALE, 4), 0);
    ASSERT_EQ(setUInt(FG_TRIGGERIN_DOWNSCALE_PHASE, 2), 0);
    // With phase 2 the downscale may not go below 3.
    EXPECT_EQ(setUInt(FG_TRIGGERIN_DOWNSCALE, 2), kValueNotAllowed);
    const std::vector<Write> expected = {
        {"TriggerCam0_Downscale_Downscale_SelectedPulse", 1},
        {"TriggerCam0_Downscale_Downscale_Downscale", 2147483647u},
        {"TriggerCam0_Downscale_Downscale_Downscale", 4},
        {"TriggerCam0_Downscale_Downscale_SelectedPulse", 3},
    };
    // Only the four accepted sets appear; journal() reads everything since SetUp without clearing
    // it.
    EXPECT_EQ(journal(), expected);
    ASSERT_NE(node(FG_TRIGGERIN_DOWNSCALE_PHASE), nullptr);
    ASSERT_NE(node(FG_TRIGGERIN_DOWNSCALE), nullptr);
    // The node limits and the GenApi document follow the other parameter's current value: phase
    // max is downscale 4 minus one, downscale min is phase 2 plus one.
    EXPECT_EQ(node(FG_TRIGGERIN_DOWNSCALE_PHASE)->value.uint32Limits.max, 3u);
    EXPECT_EQ(node(FG_TRIGGERIN_DOWNSCALE)->value.uint32Limits.min, 3u);
    EXPECT_EQ(xmlLimit("FG_TRIGGERIN_DOWNSCALE_PHASE", "Max"), "3");
    EXPECT_EQ(xmlLimit("FG_TRIGGERIN_DOWNSCALE", "Min"), "3");
}

// The simulated design's start values. Frequencies come from periods, so the minimum frequency
// belongs to the longest period and the maximum to the shortest.
TEST_P(TriggerInput, LevelsAndStatisticsComeFromTheDesign) {
    EXPECT_EQ(getUInt(FG_GPI), 0x05u);
    EXPECT_EQ(getUInt(FG_FRONT_GPI), 0x02u);
    EXPECT_EQ(getUInt(FG_TRIGGERIN_STATS_PULSECOUNT), 1500u);
    EXPECT_EQ(getUInt(FG_TRIGGEROUT_STATS_PULSECOUNT), 1500u);
    EXPECT_EQ(getDouble(FG_TRIGGERIN_STATS_FREQUENCY), 1000.0);
    EXPECT_EQ(getDouble(FG_TRIGGERIN_STATS_MINFREQUENCY), 500.0);  // longest period
    EXPECT_EQ(getDouble(FG_TRIGGERIN_STATS_MAXFREQUENCY), 1250.0); // shortest period
    // A period of 125 ticks is 1 µs (8 ns a tick, as the 160 ms comment below also counts), so 1
    // MHz, which the division lands one step below.
    setDesign("TriggerCam0_InputStatistics_ReadPeriod_Status", 125);
    EXPECT_EQ(getDouble(FG_TRIGGERIN_STATS_FREQUENCY), 999999.9999999999);
    // A zero period gives infinity, not an error.
    setDesign("TriggerCam0_InputStatistics_ReadPeriod_Status", 0);
    EXPECT_EQ(getDouble(FG_TRIGGERIN_STATS_FREQUENCY), std::numeric_limits<double>::infinity());
}

// Each set of 1 flips the design register (1, 0, 1) rather than writing 1; 0 is refused and writes
// nothing, so the journal holds three writes.
TEST_P(TriggerInput, MinMaxClearTogglesTheDesignRegister) {
    for (std::uint32_t expected : {1u, 0u, 1u}) {
        EXPECT_EQ(setInt(FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR, 1), 0);
        EXPECT_EQ(design("TriggerCam0_InputStatistics_ClearMinMax_Value"), expected);
    }
    EXPECT_EQ(setInt(FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR, 0), kValueNotAllowed);
    EXPECT_EQ(journal().size(), 3u);
}

using TriggerQueue = TriggerTest;
KALT_TEST_OVER_APPLETS(TriggerQueue, kalt_test::kAppletsWithAreaTrigger);

// When the count goes up the downscale is written before the selected pulse, otherwise the
// selected pulse first, so between the two writes the design's selected pulse never exceeds its
// downscale; ClearDownscale_Mode follows with 2 every time.
TEST_P(TriggerQueue, MultiplicationNeverShowsASelectedPulseAboveTheDownscale) {
    const std::string downscale = "TriggerCam0_Generators_Sequence_Downscale";
    const std::string selected = "TriggerCam0_Generators_Sequence_SelectedPulse";
    const std::string clear = "TriggerCam0_Generators_ClearDownscale_Mode";
    ASSERT_EQ(setUInt(FG_TRIGGER_MULTIPLY_PULSES, 5), 0);
    EXPECT_EQ(takeJournal(), (std::vector<Write>{{downscale, 5}, {selected, 5}, {clear, 2}}));
    ASSERT_EQ(setUInt(FG_TRIGGER_MULTIPLY_PULSES, 3), 0);
    EXPECT_EQ(takeJournal(), (std::vector<Write>{{selected, 3}, {downscale, 3}, {clear, 2}}));
    // Setting the same count again still writes all three registers.
    ASSERT_EQ(setUInt(FG_TRIGGER_MULTIPLY_PULSES, 3), 0);
    EXPECT_EQ(takeJournal(), (std::vector<Write>{{selected, 3}, {downscale, 3}, {clear, 2}}));
    // The accepted range is 1 to 65535.
    for (std::uint32_t pulses : {0u, 65536u}) {
        EXPECT_EQ(setUInt(FG_TRIGGER_MULTIPLY_PULSES, pulses), kValueNotAllowed);
    }
    EXPECT_EQ(setUInt(FG_TRIGGER_MULTIPLY_PULSES, 65535), 0);
    EXPECT_EQ(getUInt(FG_TRIGGER_MULTIPLY_PULSES), 65535u);
}

// In Generator mode, the start, queue mode is stored but nothing reaches the design; only 0 and 1
// are taken.
TEST_P(TriggerQueue, QueueModeWritesOnlyOutsideGeneratorMode) {
    const std::string period = "TriggerCam0_Generators_Generator_MinimumPeriod_Number";
    const std::string full = "TriggerCam0_Generators_Queue_QueueFullValue_Number";
    const std::string enabled = "TriggerCam0_Generators_Queue_QueueEnabled_Select";
    ASSERT_EQ(setInt(FG_TRIGGERQUEUE_MODE, 1), 0);
    EXPECT_TRUE(takeJournal().empty());
    EXPECT_EQ(setInt(FG_TRIGGERQUEUE_MODE, 2), kValueNotAllowed);
    for (std::int32_t mode : {kExternal, kSoftware}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(setInt(FG_AREATRIGGERMODE, mode), 0);
        // Cleared after the mode change, so only the queue's own writes are compared.
        ksim_journalClear();
        ASSERT_EQ(setInt(FG_TRIGGERQUEUE_MODE, 0), 0);
        EXPECT_EQ(takeJournal(), (std::vector<Write>{{period, 10}, {full, 1}, {enabled, 0}}));
        ASSERT_EQ(setInt(FG_TRIGGERQUEUE_MODE, 1), 0);
        // Queue on writes a full value of 2040, the level the fill level reports as full below.
        EXPECT_EQ(takeJournal(), (std::vector<Write>{{period, 15624990}, {full, 2040}, {enabled, 1}}));
    }
}

TEST_P(TriggerQueue, QueueOnRefusedWhenTheFrameRateNoLongerFits) {
    ASSERT_EQ(setInt(FG_AREATRIGGERMODE, kExternal), 0);
    // Written straight into the design, not through the library; the next refusal comes from this
    // pulse-form timing.
    setDesign("TriggerCam0_PulseFormGenerators_PulseFormGenerator3_Delay_Delay_Width", 20000000); // 160 ms
    ksim_journalClear();
    // The refusal writes nothing and leaves queue mode at 0 and the software-trigger node's
    // maximum at 1.
    EXPECT_EQ(setInt(FG_TRIGGERQUEUE_MODE, 1), kTimingNotAchievable);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(getInt(FG_TRIGGERQUEUE_MODE), 0);
    EXPECT_EQ(node(FG_SENDSOFTWARETRIGGER)->value.uint32Limits.max, 1u);
}

// Generator mode and Async Stop read 0 whatever the design holds. Otherwise with bit 0x2 of the
// queue status set the level is 2040; without it the queued count is read, except that a count of
// 0 reads as 1 unless MaximumReached is set.
TEST_P(TriggerQueue, FillLevel) {
    struct Case {
        std::int32_t mode;
        std::int32_t state;
        std::uint32_t status;
        std::uint32_t queued;
        std::uint32_t maximumReached;
        std::uint32_t level;
    } cases[] = {
        {kGenerator, kActive, 0x2, 5, 0, 0},   {kExternal, kAsyncStop, 0x2, 5, 0, 0},
        {kExternal, kActive, 0x2, 5, 0, 2040}, {kSoftware, kSyncStop, 0x2, 0, 1, 2040},
        {kExternal, kActive, 0x5, 5, 0, 5},    {kSoftware, kActive, 0x0, 0, 0, 1},
        {kSoftware, kActive, 0x0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << "/" << c.state << " status " << c.status);
        // A fresh instance for each case, since reach() starts from Generator and Sync Stop.
        TearDown();
        SetUp();
        reach(c.mode, c.state);
        setDesign("Monitoring_ReadQueueStatus_Status", c.status);
        setDesign("TriggerCam0_Generators_QueueValue_Status", c.queued);
        setDesign("TriggerCam0_Generators_Generator_MaximumReached_Status", c.maximumReached);
        EXPECT_EQ(getUInt(FG_TRIGGERQUEUE_FILLLEVEL), c.level);
    }
}

// Both thresholds take 2 to 2047, each writes only its own hysteresis register, and refused values
// write nothing.
TEST_P(TriggerQueue, FillLevelThresholdsAreIndependent) {
    EXPECT_EQ(setUInt(FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD, 2), 0);
    EXPECT_EQ(setUInt(FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD, 2047), 0);
    for (std::uint32_t level : {1u, 2048u}) {
        EXPECT_EQ(setUInt(FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD, level), kValueNotAllowed);
        EXPECT_EQ(setUInt(FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD, level), kValueNotAllowed);
    }
    const std::vector<Write> expected = {{"TriggerCam0_Hysteresis_OnLevel_Number", 2},
                                         {"TriggerCam0_Hysteresis_OffLevel_Number", 2047}};
    EXPECT_EQ(journal(), expected);
}

using TriggerOutputs = TriggerTest;
KALT_TEST_OVER_APPLETS(TriggerOutputs, kalt_test::kAppletsWithAreaTrigger);

// Each output source becomes a select and an invert bit; some sources share a select and differ
// only in invert, as 4 and 5 on camera control. The getter answers the source that select and
// invert map back to, so on a GPO 8 reads back as 62 and 0 as 50.
TEST_P(TriggerOutputs, SourcesBecomeSelectAndInvertWithNormalizedReadBack) {
    const std::int32_t gpo3 = FG_TRIGGEROUT_SELECT_GPO_0 + 3;
    const std::int32_t frontGpo1 = FG_TRIGGEROUT_SELECT_FRONT_GPO_0 + 1;
    struct Case {
        std::int32_t id;
        const char* mux; // below TriggerOutput_
        std::int32_t source;
        std::uint64_t select;
        std::uint64_t invert;
        std::int32_t readBack;
    } cases[] = {
        {FG_TRIGGERCC_SELECT0, "CameraControl0_Select0", 6, 0, 1, 6},
        {FG_TRIGGERCC_SELECT0 + 2, "CameraControl0_Select2", 0, 0, 0, 0},
        {FG_TRIGGERCC_SELECT0 + 3, "CameraControl0_Select3", 5, 20, 1, 5},
        {FG_TRIGGERCC_SELECT0 + 1, "CameraControl0_Select1", 4, 20, 0, 4},
        {gpo3, "SelectOutput_Select3", 8, 2, 1, 62},
        {gpo3, "SelectOutput_Select3", 0, 0, 0, 50},
        {gpo3, "SelectOutput_Select3", 53, 3, 0, 53},
        {FG_TRIGGEROUT_SELECT_GPO_0 + 7, "SelectOutput_Select7", 17, 15, 0, 17},
        {FG_TRIGGEROUT_SELECT_GPO_0 + 7, "SelectOutput_Select7", 27, 15, 1, 27},
        {FG_TRIGGEROUT_SELECT_GPO_0, "SelectOutput_Select0", 20, 8, 1, 20},
        {frontGpo1, "SelectFrontOutput_Select1", 43, 19, 1, 43},
        {frontGpo1, "SelectFrontOutput_Select1", 30, 16, 0, 30},
        {FG_TRIGGEROUT_SELECT_FRONT_GPO_0, "SelectFrontOutput_Select0", 5, 20, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mux << " := " << c.source);
        EXPECT_EQ(setInt(c.id, c.source), 0);
        const std::string mux = std::string("TriggerOutput_") + c.mux;
        // Always both writes, select first, then invert.
        EXPECT_EQ(takeJournal(), (std::vector<Write>{{mux + "_Select_Select_Value", c.select},
                                                     {mux + "_Polarity_Invert", c.invert}}));
        EXPECT_EQ(getInt(c.id), c.readBack);
    }
}

// The source tables have gaps, so 44 and 54 are refused although 43 and 53 are taken elsewhere;
// none of the refusals writes anything.
TEST_P(TriggerOutputs, ValuesOutsideTheirTablesAreRefused) {
    for (std::int32_t id :
         {FG_TRIGGERCC_SELECT0, FG_TRIGGEROUT_SELECT_GPO_0 + 5, FG_TRIGGEROUT_SELECT_FRONT_GPO_0}) {
        for (std::int32_t source : {44, 54, 64, 28, -1}) {
            EXPECT_EQ(setInt(id, source), kValueNotAllowed) << id << " " << source;
        }
    }
    for (std::int32_t id : {FG_TRIGGEROUT_STATS_SOURCE, FG_TRIGGER_OUTPUT_EVENT_SELECT}) {
        EXPECT_EQ(setInt(id, 4), kValueNotAllowed);
    }
    EXPECT_TRUE(journal().empty());
}

// Both are written straight through as given.
TEST_P(TriggerOutputs, StatisticsSourceAndEventSelectWriteThePulseGenerator) {
    ASSERT_EQ(setInt(FG_TRIGGEROUT_STATS_SOURCE, 3), 0);
    ASSERT_EQ(setInt(FG_TRIGGER_OUTPUT_EVENT_SELECT, 2), 0);
    const std::vector<Write> expected = {{"TriggerCam0_OutputStatistics_Select_Select", 3},
                                         {"TriggerCam0_OutputEvent_Select_Select", 2}};
    EXPECT_EQ(journal(), expected);
    EXPECT_EQ(getInt(FG_TRIGGEROUT_STATS_SOURCE), 3);
    EXPECT_EQ(getInt(FG_TRIGGER_OUTPUT_EVENT_SELECT), 2);
}

// A failed write leaves the getter answering what the design holds.
TEST_P(TriggerOutputs, FailedWriteKeepsGetterAndDesignInAgreement) {
    // before is a value that reads back as itself, so the getter can be compared with it after the
    // failure.
    struct Case {
        std::int32_t id;
        const char* mux;
        const char* failing;
        std::int32_t before;
    } cases[] = {
        {FG_TRIGGEROUT_SELECT_GPO_0 + 2, "SelectOutput_Select2", "_Polarity_Invert", 50},
        {FG_TRIGGEROUT_SELECT_GPO_0 + 2, "SelectOutput_Select2", "_Select_Select_Value", 50},
        {FG_TRIGGERCC_SELECT0 + 1, "CameraControl0_Select1", "_Polarity_Invert", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mux << c.failing);
        const std::string mux = std::string("TriggerOutput_") + c.mux;
        ASSERT_EQ(setInt(c.id, c.before), 0);
        const std::uint32_t select = design(mux + "_Select_Select_Value");
        const std::uint32_t invert = design(mux + "_Polarity_Invert");
        // KSIM_ONCE makes only the next write to that register fail.
        failWrite(mux + c.failing);
        EXPECT_EQ(setInt(c.id, 63), kInjected);
        EXPECT_EQ(getInt(c.id), c.before);
        // Even when the invert write, which comes after the select, is the one that fails, the
        // select register ends at its earlier value.
        EXPECT_EQ(design(mux + "_Select_Select_Value"), select);
        EXPECT_EQ(design(mux + "_Polarity_Invert"), invert);
    }
}

} // namespace

// The area trigger's modes and states, the software trigger and the monitors, through the
// exports against the design's write journal.
#include "AreaTriggerFixture.h"

#include <array>
#include <sstream>

namespace {

using namespace area_trigger_test;

// Period value of the 8 Hz generator the instance starts with.
constexpr std::uint64_t kPeriod8Hz = 15624990;

// The design writes of one transition step, as the trigger module receives them.
std::vector<Write> stepWrites(const std::string& step) {
    // Each step name maps to the writes the trigger module makes for it, in order. Reset writes
    // the missing-frame reset pulse and then the pulse-form clear pulse. The start lambda brackets
    // the queue enable, the 8 Hz period and the pulse-form enable between setting and releasing
    // the queue-pulse clear. An unknown name adds a test failure and contributes no writes.
    const std::string clear = "TriggerCam0_PulseFormGenerators_Clear_Mode";
    const std::string external = "TriggerCam0_TriggerMode_SelectExternal_Select";
    const std::string generatorClear = "TriggerCam0_Generators_ClearQueuePulse_Mode";
    const std::vector<Write> reset = {{"Monitoring_CheckForMissingFrame_Cam0_ResetMissing_Mode", 2},
                                      {clear, 2}};
    // The queued argument is written as EnableQueue_Select: GenStart passes 0 and QueueStart
    // passes 1.
    auto start = [&](std::uint64_t queued) {
        return std::vector<Write>{{generatorClear, 1},
                                  {"TriggerCam0_Generators_EnableQueue_Select", queued},
                                  {"TriggerCam0_Generators_Generator_MinimumPeriod_Number", kPeriod8Hz},
                                  {"TriggerCam0_PulseFormGenerators_Enable_Select", 1},
                                  {generatorClear, 0}};
    };
    if (step == "Hold") {
        return {{clear, 1}};
    }
    if (step == "Release") {
        return {{clear, 0}};
    }
    if (step == "ExtOn") {
        return {{external, 1}};
    }
    if (step == "ExtOff") {
        return {{external, 0}};
    }
    if (step == "Reset") {
        return reset;
    }
    if (step == "GenStart") {
        return start(0);
    }
    if (step == "GenStop") {
        return {{generatorClear, 1}};
    }
    // QueueStart clears the downscale, runs the generator start with the queue on, clears the
    // generator downscale and ends with the full Reset sequence.
    if (step == "QueueStart") {
        std::vector<Write> writes = {{"TriggerCam0_Downscale_Clear_Mode", 2}};
        for (const Write& write : start(1)) {
            writes.push_back(write);
        }
        writes.push_back({"TriggerCam0_Generators_ClearDownscale_Mode", 2});
        writes.insert(writes.end(), reset.begin(), reset.end());
        return writes;
    }
    ADD_FAILURE() << "unknown step " << step;
    return {};
}

// The writes of a comma-separated list of steps.
std::vector<Write> expand(const std::string& steps) {
    // The steps are concatenated in list order. An empty string yields no tokens from getline, so
    // expand("") is an empty vector. The stopped-mode test relies on this to expect no writes.
    std::vector<Write> writes;
    std::stringstream list(steps);
    std::string step;
    while (std::getline(list, step, ',')) {
        for (const Write& write : stepWrites(step)) {
            writes.push_back(write);
        }
    }
    return writes;
}

using AreaTriggerSequence = TriggerTest;
KALT_TEST_OVER_APPLETS(AreaTriggerSequence, kalt_test::kAppletsWithAreaTrigger);

// Across the six pairs, leaving External first writes ExtOff. Each change holds the pulse forms
// (Hold) before restarting and releases them afterwards. Entering Generator resets and starts the
// generator after the release. Entering External or Software starts the queue before the release,
// and External then switches the input on.
TEST_P(AreaTriggerSequence, ModeChangeWhileActiveWritesItsSequence) {
    struct Case {
        std::int32_t from;
        std::int32_t to;
        const char* steps;
    } cases[] = {
        {kGenerator, kExternal, "Hold,QueueStart,Release,ExtOn"},
        {kGenerator, kSoftware, "Hold,QueueStart,Release"},
        {kExternal, kGenerator, "ExtOff,Hold,Reset,Release,GenStart"},
        {kExternal, kSoftware, "ExtOff,Hold,QueueStart,Release"},
        {kSoftware, kGenerator, "Hold,Reset,Release,GenStart"},
        {kSoftware, kExternal, "Hold,QueueStart,Release,ExtOn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        // Each case rebuilds the fixture, so the journal and the stored mode and state start
        // fresh. The comparison relies on reach leaving an empty journal.
        TearDown();
        SetUp();
        reach(c.from, kActive);
        EXPECT_EQ(setInt(FG_AREATRIGGERMODE, c.to), 0);
        EXPECT_EQ(journal(), expand(c.steps));
        EXPECT_EQ(getInt(FG_AREATRIGGERMODE), c.to);
        // A mode change made while active keeps the instance active.
        EXPECT_EQ(getInt(FG_TRIGGERSTATE), kActive);
    }
}

// This test spells out the Generator to External sequence write by write, so it does not depend on
// stepWrites being right.
TEST_P(AreaTriggerSequence, GeneratorToExternalWhileActiveInFull) {
    reach(kGenerator, kActive);
    ASSERT_EQ(setInt(FG_AREATRIGGERMODE, kExternal), 0);
    const std::vector<Write> expected = {
        {"TriggerCam0_PulseFormGenerators_Clear_Mode", 1},
        {"TriggerCam0_Downscale_Clear_Mode", 2},
        {"TriggerCam0_Generators_ClearQueuePulse_Mode", 1},
        {"TriggerCam0_Generators_EnableQueue_Select", 1},
        {"TriggerCam0_Generators_Generator_MinimumPeriod_Number", 15624990},
        {"TriggerCam0_PulseFormGenerators_Enable_Select", 1},
        {"TriggerCam0_Generators_ClearQueuePulse_Mode", 0},
        {"TriggerCam0_Generators_ClearDownscale_Mode", 2},
        {"Monitoring_CheckForMissingFrame_Cam0_ResetMissing_Mode", 2},
        {"TriggerCam0_PulseFormGenerators_Clear_Mode", 2},
        {"TriggerCam0_PulseFormGenerators_Clear_Mode", 0},
        {"TriggerCam0_TriggerMode_SelectExternal_Select", 1},
    };
    EXPECT_EQ(journal(), expected);
}

// With the trigger stopped, a mode change writes only when the new mode is Generator. Then it
// writes the single queue-pulse clear of GenStop. The loops cover 2 states times 6 ordered mode
// pairs, which is 12 cases.
TEST_P(AreaTriggerSequence, ModeChangeWhileStoppedOnlyHoldsAReturningGenerator) {
    const std::int32_t modes[] = {kGenerator, kExternal, kSoftware};
    for (std::int32_t state : {kAsyncStop, kSyncStop}) {
        for (std::int32_t from : modes) {
            for (std::int32_t to : modes) {
                if (from == to) {
                    continue;
                }
                SCOPED_TRACE(::testing::Message() << "state " << state << ": " << from << " -> " << to);
                TearDown();
                SetUp();
                reach(from, state);
                EXPECT_EQ(setInt(FG_AREATRIGGERMODE, to), 0);
                // The ternary chooses between GenStop and an empty step list, and the empty list
                // expands to no writes.
                EXPECT_EQ(journal(), expand(to == kGenerator ? "GenStop" : ""));
            }
        }
    }
}

// The table has 18 cases: each of the three modes with its six state transitions. Leaving SyncStop
// for Active writes an extra Hold in External and Software, because only AsyncStop already holds
// the pulse forms. SyncStop to AsyncStop always writes Hold, and the reverse writes nothing.
TEST_P(AreaTriggerSequence, StateChangeWritesItsSequence) {
    struct Case {
        std::int32_t mode;
        std::int32_t from;
        std::int32_t to;
        const char* steps;
    } cases[] = {
        {kGenerator, kActive, kAsyncStop, "Hold,GenStop"},
        {kGenerator, kActive, kSyncStop, "GenStop"},
        {kGenerator, kAsyncStop, kActive, "Reset,Release,GenStart"},
        {kGenerator, kSyncStop, kActive, "Reset,GenStart"},
        {kGenerator, kSyncStop, kAsyncStop, "Hold"},
        {kGenerator, kAsyncStop, kSyncStop, ""},
        {kExternal, kActive, kAsyncStop, "Hold,ExtOff"},
        {kExternal, kActive, kSyncStop, "ExtOff"},
        {kExternal, kAsyncStop, kActive, "QueueStart,Release,ExtOn"},
        {kExternal, kSyncStop, kActive, "Hold,QueueStart,Release,ExtOn"},
        {kExternal, kSyncStop, kAsyncStop, "Hold"},
        {kExternal, kAsyncStop, kSyncStop, ""},
        {kSoftware, kActive, kAsyncStop, "Hold"},
        {kSoftware, kActive, kSyncStop, ""},
        {kSoftware, kAsyncStop, kActive, "QueueStart,Release"},
        {kSoftware, kSyncStop, kActive, "Hold,QueueStart,Release"},
        {kSoftware, kSyncStop, kAsyncStop, "Hold"},
        {kSoftware, kAsyncStop, kSyncStop, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ": " << c.from << " -> " << c.to);
        TearDown();
        SetUp();
        reach(c.mode, c.from);
        EXPECT_EQ(setInt(FG_TRIGGERSTATE, c.to), 0);
        EXPECT_EQ(journal(), expand(c.steps));
        EXPECT_EQ(getInt(FG_TRIGGERSTATE), c.to);
    }
}

// The loops cover 9 mode and state pairs. Writing back the values just reached must leave the
// journal empty.
TEST_P(AreaTriggerSequence, SettingTheStoredModeOrStateAgainWritesNothing) {
    for (std::int32_t mode : {kGenerator, kExternal, kSoftware}) {
        for (std::int32_t state : {kActive, kAsyncStop, kSyncStop}) {
            SCOPED_TRACE(::testing::Message() << mode << "/" << state);
            TearDown();
            SetUp();
            reach(mode, state);
            EXPECT_EQ(setInt(FG_AREATRIGGERMODE, mode), 0);
            EXPECT_EQ(setInt(FG_TRIGGERSTATE, state), 0);
            EXPECT_TRUE(journal().empty());
        }
    }
}

// Refused values must leave both the journal and the stored values alone. The instance's starting
// values are Generator and SyncStop.
TEST_P(AreaTriggerSequence, ValuesOutsideTheTablesAreRefusedWithoutWrites) {
    for (std::int32_t mode : {0, 3, 5, -1}) {
        EXPECT_EQ(setInt(FG_AREATRIGGERMODE, mode), kValueNotAllowed) << mode;
    }
    for (std::int32_t state : {3, -1}) {
        EXPECT_EQ(setInt(FG_TRIGGERSTATE, state), kValueNotAllowed) << state;
    }
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(getInt(FG_AREATRIGGERMODE), kGenerator);
    EXPECT_EQ(getInt(FG_TRIGGERSTATE), kSyncStop);
}

// A failing step ends the change: the writes before it stay, the stored value does not change.
TEST_P(AreaTriggerSequence, FailedStepKeepsTheOldModeOrState) {
    // The frame rate no longer fits a pulse that the design holds: the generator start fails.
    setDesign("TriggerCam0_PulseFormGenerators_PulseFormGenerator0_Width_Width", 20000000); // 160 ms
    // The width set above is too long for the 8 Hz period, so the generator start is refused with
    // kTimingNotAchievable. The state stays at SyncStop.
    EXPECT_EQ(setInt(FG_TRIGGERSTATE, kActive), kTimingNotAchievable);
    EXPECT_EQ(getInt(FG_TRIGGERSTATE), kSyncStop);
    // The getter answers the rate that the whole-tick period gives back, which is a little above
    // 8.
    EXPECT_EQ(getDouble(FG_TRIGGER_FRAMESPERSECOND), 8.000000000000002);
    // The refusal comes after the Reset and the first two writes of the generator start. The
    // period write and everything after it never reach the journal.
    const std::vector<Write> partial = {
        {"Monitoring_CheckForMissingFrame_Cam0_ResetMissing_Mode", 2},
        {"TriggerCam0_PulseFormGenerators_Clear_Mode", 2},
        {"TriggerCam0_Generators_ClearQueuePulse_Mode", 1},
        {"TriggerCam0_Generators_EnableQueue_Select", 0},
    };
    EXPECT_EQ(takeJournal(), partial);

    // The width is put back to 0 so that reach can bring the generator to Active for the second
    // half of the test.
    setDesign("TriggerCam0_PulseFormGenerators_PulseFormGenerator0_Width_Width", 0);
    reach(kGenerator, kActive);
    // From here the write of the external input select is made to fail with kInjected.
    failWrite("TriggerCam0_TriggerMode_SelectExternal_Select");
    EXPECT_EQ(setInt(FG_AREATRIGGERMODE, kExternal), kInjected);
    EXPECT_EQ(getInt(FG_AREATRIGGERMODE), kGenerator);
    // Every step up to and including ExtOn is journalled. The mode change still reports the
    // injected code and keeps Generator as the mode.
    std::vector<Write> expected = expand("Hold,QueueStart,Release,ExtOn");
    EXPECT_EQ(journal(), expected); // the failed write is journalled with its code
}

TEST_P(AreaTriggerSequence, AccessOfTheTriggerParametersFollowsTheMode) {
    // These are the 32 parameters whose access value is compared after each mode change.
    const std::array<std::int32_t, 32> controlled = {
        FG_AREATRIGGERMODE,
        FG_TRIGGERSTATE,
        FG_TRIGGER_FRAMESPERSECOND,
        FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR,
        FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD,
        FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD,
        FG_TRIGGER_OUTPUT_EVENT_SELECT,
        FG_TRIGGERIN_DEBOUNCE,
        FG_TRIGGERIN_SRC,
        FG_TRIGGERIN_POLARITY,
        FG_SENDSOFTWARETRIGGER,
        FG_TRIGGERIN_DOWNSCALE,
        FG_TRIGGERIN_DOWNSCALE_PHASE,
        FG_TRIGGER_MULTIPLY_PULSES,
        FG_TRIGGERQUEUE_MODE,
        FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE,
        FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE,
        FG_TRIGGER_PULSEFORMGEN0_DELAY,
        FG_TRIGGER_PULSEFORMGEN0_WIDTH,
        FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE,
        FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE_PHASE,
        FG_TRIGGER_PULSEFORMGEN1_DELAY,
        FG_TRIGGER_PULSEFORMGEN1_WIDTH,
        FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE,
        FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE_PHASE,
        FG_TRIGGER_PULSEFORMGEN2_DELAY,
        FG_TRIGGER_PULSEFORMGEN2_WIDTH,
        FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE,
        FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE_PHASE,
        FG_TRIGGER_PULSEFORMGEN3_DELAY,
        FG_TRIGGER_PULSEFORMGEN3_WIDTH,
        FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR,
    };
    struct Case {
        std::int32_t mode;
        std::int32_t sendSoftwareTriggerAccess;
    } cases[] = {{kExternal, 1}, {kSoftware, 7}, {kExternal, 1}, {kGenerator, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(setInt(FG_AREATRIGGERMODE, c.mode), 0);
        for (std::int32_t id : controlled) {
            const ParameterInfoNode* described = node(id);
            ASSERT_NE(described, nullptr) << id;
            // The access value is read from the parameter tree node after each mode change.
            EXPECT_EQ(described->access, id == FG_SENDSOFTWARETRIGGER ? c.sendSoftwareTriggerAccess : 7)
                << id;
        }
    }
}

using SoftwareTrigger = TriggerTest;
KALT_TEST_OVER_APPLETS(SoftwareTrigger, kalt_test::kAppletsWithAreaTrigger);

// A send outside Software mode is refused with kNotSoftwareMode in every state. In Software mode
// it is refused with kNotStarted unless the trigger is active. Only the accepted send writes the
// single software trigger pulse.
TEST_P(SoftwareTrigger, SendsOnlyInSoftwareModeWhileActive) {
    struct Case {
        std::int32_t mode;
        std::int32_t state;
        std::int32_t result;
    } cases[] = {
        {kGenerator, kActive, kNotSoftwareMode},
        {kGenerator, kSyncStop, kNotSoftwareMode},
        {kExternal, kActive, kNotSoftwareMode},
        {kExternal, kAsyncStop, kNotSoftwareMode},
        {kSoftware, kAsyncStop, kNotStarted},
        {kSoftware, kSyncStop, kNotStarted},
        {kSoftware, kActive, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << "/" << c.state);
        TearDown();
        SetUp();
        reach(c.mode, c.state);
        EXPECT_EQ(setUInt(FG_SENDSOFTWARETRIGGER, 1), c.result);
        std::vector<Write> expected;
        if (c.result == 0) {
            expected.push_back({"TriggerCam0_TriggerMode_SoftwareTrigger_Mode", 2});
        }
        EXPECT_EQ(journal(), expected);
    }
}

// Without the queue the only accepted count is 1. With the queue on, counts from 1 to 2040 are
// accepted. Each accepted count writes that many identical pulses, for example 2040 writes. A
// refused count, including 0 and the largest unsigned value, writes none.
TEST_P(SoftwareTrigger, PulseCountIsLimitedByTheQueue) {
    struct Case {
        std::int32_t queue;
        std::uint32_t count;
        std::int32_t result;
    } cases[] = {
        {0, 1, 0},
        {0, 0, kValueNotAllowed},
        {0, 2, kValueNotAllowed},
        {0, 3, kValueNotAllowed},
        {1, 2040, 0},
        {1, 2041, kValueNotAllowed},
        {1, 0, kValueNotAllowed},
        {1, 0xFFFFFFFFu, kValueNotAllowed},
    };
    reach(kSoftware, kActive);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "queue " << c.queue << ", " << c.count << " pulses");
        ASSERT_EQ(setInt(FG_TRIGGERQUEUE_MODE, c.queue), 0);
        // The journal is cleared after the queue mode is set, so only the writes of the send are
        // counted.
        ksim_journalClear();
        EXPECT_EQ(setUInt(FG_SENDSOFTWARETRIGGER, c.count), c.result);
        std::vector<Write> writes = journal();
        EXPECT_EQ(writes.size(), c.result == 0 ? c.count : 0u);
        for (const Write& write : writes) {
            ASSERT_EQ(write, (Write{"TriggerCam0_TriggerMode_SoftwareTrigger_Mode", 2}));
        }
    }
}

TEST_P(SoftwareTrigger, RefusedWhileThePreviousPulseIsPendingWithoutQueue) {
    reach(kSoftware, kActive);
    // A MaximumReached_Status of 0 marks the previous pulse as still pending.
    setDesign("TriggerCam0_Generators_Generator_MaximumReached_Status", 0);
    // Without the queue the send is refused with kBusy and writes nothing.
    EXPECT_EQ(setUInt(FG_SENDSOFTWARETRIGGER, 1), kBusy);
    EXPECT_TRUE(journal().empty());
    // With the queue on the pulse is queued behind the pending one.
    ASSERT_EQ(setInt(FG_TRIGGERQUEUE_MODE, 1), 0);
    ksim_journalClear();
    EXPECT_EQ(setUInt(FG_SENDSOFTWARETRIGGER, 3), 0);
    // With the queue on, all three pulses are written one after another.
    EXPECT_EQ(journal().size(), 3u);
}

TEST_P(SoftwareTrigger, PulseLimitShowsInTreeAndDocument) {
    // The order 1, 0, 1 moves the limit both down and up. Each time, the tree node's max and the
    // XML document's Max must both follow: 2040 with the queue on, 1 with it off.
    for (std::int32_t queue : {1, 0, 1}) {
        ASSERT_EQ(setInt(FG_TRIGGERQUEUE_MODE, queue), 0);
        const std::uint32_t limit = queue == 1 ? 2040 : 1;
        const ParameterInfoNode* described = node(FG_SENDSOFTWARETRIGGER);
        ASSERT_NE(described, nullptr);
        EXPECT_EQ(described->value.uint32Limits.max, limit);
        EXPECT_EQ(xmlLimit("FG_SENDSOFTWARETRIGGER", "Max"), std::to_string(limit));
    }
}

TEST_P(SoftwareTrigger, BusyAndFillLevelsReadTheDesignOnlyInSoftwareMode) {
    // Any read of these would fail: outside Software mode nothing is read.
    for (const char* name :
         {"TriggerCam0_Generators_Generator_MaximumReached_Status",
          "TriggerCam0_Generators_QueueValue_Status", "Monitoring_ReadQueueStatus_Status"}) {
        // Every read of these three design values is set to fail. Any of the getters below that
        // returns 0 therefore never read the design.
        failRead(name);
    }
    for (std::int32_t mode : {kGenerator, kExternal}) {
        ASSERT_EQ(setInt(FG_AREATRIGGERMODE, mode), 0);
        EXPECT_EQ(getUInt(FG_SOFTWARETRIGGER_IS_BUSY), 0u);
        EXPECT_EQ(getInt(FG_SOFTWARETRIGGER_QUEUE_FILLLEVEL), 0);
    }
    ASSERT_EQ(setInt(FG_AREATRIGGERMODE, kGenerator), 0);
    // In Generator mode the exceeded-period flag and the queue fill level also answer 0 without
    // reading the design.
    EXPECT_EQ(getInt(FG_TRIGGER_EXCEEDED_PERIOD_LIMITS), 0);
    EXPECT_EQ(getUInt(FG_TRIGGERQUEUE_FILLLEVEL), 0u);
    ASSERT_EQ(setInt(FG_AREATRIGGERMODE, kSoftware), 0);
    std::uint32_t busy = 0;
    // In Software mode the busy getter reads the design and reports the injected failure.
    EXPECT_EQ(get(FG_SOFTWARETRIGGER_IS_BUSY, &busy, 2), kInjected);
}

TEST_P(SoftwareTrigger, BusyWhileTheGeneratorWorksOrTriggersWait) {
    reach(kSoftware, kActive);
    struct Case {
        std::uint32_t maximumReached;
        std::uint32_t queued;
        std::uint32_t busy;
    } cases[] = {{1, 0, 0}, {0, 0, 1}, {1, 3, 1}, {0, 3, 1}};
    for (const Case& c : cases) {
        setDesign("TriggerCam0_Generators_Generator_MaximumReached_Status", c.maximumReached);
        setDesign("TriggerCam0_Generators_QueueValue_Status", c.queued);
        EXPECT_EQ(getUInt(FG_SOFTWARETRIGGER_IS_BUSY), c.busy) << c.maximumReached << "/" << c.queued;
    }
}

TEST_P(SoftwareTrigger, QueueFillLevelCountsMultipliedPulses) {
    reach(kSoftware, kActive);
    ASSERT_EQ(setUInt(FG_TRIGGER_MULTIPLY_PULSES, 3), 0);
    setDesign("TriggerCam0_Generators_QueueValue_Status", 7);
    // FG_TRIGGERQUEUE_FILLLEVEL reports the design's queue value unchanged. The software fill
    // level multiplies it by the pulse multiplier: 7 times 3 gives 21.
    EXPECT_EQ(getUInt(FG_TRIGGERQUEUE_FILLLEVEL), 7u);
    EXPECT_EQ(getInt(FG_SOFTWARETRIGGER_QUEUE_FILLLEVEL), 21);
}

using TriggerMonitors = TriggerTest;
KALT_TEST_OVER_APPLETS(TriggerMonitors, kalt_test::kAppletsWithAreaTrigger);

TEST_P(TriggerMonitors, ExceededPeriodLimitsIsBitZeroOutsideGeneratorMode) {
    // The instance starts in Generator mode, where the flag reads 0 even with bit 0 set.
    setDesign("Monitoring_ReadQueueStatus_Status", 0x1);
    EXPECT_EQ(getInt(FG_TRIGGER_EXCEEDED_PERIOD_LIMITS), 0);
    for (std::int32_t mode : {kExternal, kSoftware}) {
        ASSERT_EQ(setInt(FG_AREATRIGGERMODE, mode), 0);
        setDesign("Monitoring_ReadQueueStatus_Status", 0x1);
        EXPECT_EQ(getInt(FG_TRIGGER_EXCEEDED_PERIOD_LIMITS), 1);
        // The value 0x6 has bits 1 and 2 set but bit 0 clear, so the flag reads 0.
        setDesign("Monitoring_ReadQueueStatus_Status", 0x6);
        EXPECT_EQ(getInt(FG_TRIGGER_EXCEEDED_PERIOD_LIMITS), 0);
    }
}

TEST_P(TriggerMonitors, MissingFrameResponseIsBitTwoInEveryMode) {
    for (std::int32_t mode : {kGenerator, kExternal, kSoftware}) {
        ASSERT_EQ(setInt(FG_AREATRIGGERMODE, mode), 0);
        setDesign("Monitoring_ReadQueueStatus_Status", 0x4);
        EXPECT_EQ(getInt(FG_MISSING_CAMERA_FRAME_RESPONSE), 1);
        // The value 0x3 sets bits 0 and 1 but not bit 2, so no missing-frame response is reported.
        setDesign("Monitoring_ReadQueueStatus_Status", 0x3);
        EXPECT_EQ(getInt(FG_MISSING_CAMERA_FRAME_RESPONSE), 0);
    }
}

// Each clear accepts only the value 1, and accepts it again on a repeat. Every accepted set writes
// one pulse of value 2 to its design register, and refused values write nothing. Reading the clear
// back answers 1.
TEST_P(TriggerMonitors, EveryClearSendsOnePulse) {
    struct Case {
        std::int32_t id;
        const char* design;
    } cases[] = {
        {FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR, "Monitoring_ClearOverrideCam0_Mode"},
        {FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR, "Monitoring_ClearMissingFrame_Cam0_Mode"},
        {FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR, "TriggerCam0_InputStatistics_ClearPulses_Mode"},
        {FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR, "TriggerCam0_OutputStatistics_ClearPulses_Mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.design);
        EXPECT_EQ(setInt(c.id, 1), 0);
        EXPECT_EQ(setInt(c.id, 1), 0);
        EXPECT_EQ(setInt(c.id, 0), kValueNotAllowed);
        EXPECT_EQ(setInt(c.id, 2), kValueNotAllowed);
        EXPECT_EQ(takeJournal(), (std::vector<Write>{{c.design, 2}, {c.design, 2}}));
        EXPECT_EQ(getInt(c.id), 1);
    }
}

} // namespace

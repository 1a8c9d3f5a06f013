// The line-scan trigger through the exports against the design's write journal: the line trigger
// and shaft-encoder modes with the access they give other parameters, the ExSync times and the
// limits that follow them, the debouncer prescale, the trigger inputs, the image trigger with its
// height window, flash and software trigger.
#include "LineTriggerFixture.h"

#include <limits>

namespace {

using namespace line_trigger_test;

// Non-finite inputs for the double setters; NaN fails every ordered comparison, so each case that
// uses it or infinity shows a setter refusing a value that a pair of bound checks alone would not
// catch.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

using LineTrigger = LineTriggerTest;
// Runs every test once per applet in the list; the fixture's SetUp opens each instance without the
// defaults and clears the journal, so a test sees only the writes it causes.
KALT_TEST_OVER_APPLETS(LineTrigger, kalt_test::kAppletsWithLineScanTrigger);

// After start-up the grabber controls the lines and the image runs free: none of the inputs is
// writable, and exposure and delay are bounded by the 200 us period.
TEST_P(LineTrigger, StartUpLeavesTheInputsReadOnly) {
    // Replaces the fixture's instance with one that ran through the defaults; this is the only
    // test here that looks at that start-up state.
    openWithDefaults();
    // The counts 6, 5 and 4 are the sizes of the three id lists, so each node in a list must be
    // read-only.
    EXPECT_EQ(accessOf(kLineInputIds), all(kReadOnly, 6));
    EXPECT_EQ(accessOf(kEncoderIds), all(kReadOnly, 5));
    EXPECT_EQ(accessOf(kImageInputIds), all(kReadOnly, 4));
    EXPECT_EQ(access(FG_IMGTRIGGER_ASYNC_HEIGHT), kReadOnly);
    EXPECT_EQ(maximum(FG_LINEEXPOSURE), 200.0);
    EXPECT_EQ(maximum(FG_LINETRIGGERDELAY), 200.0);
}

// Line trigger modes 2 and 5 take external lines: their inputs become writable and the exposure
// gets the fixed ceiling of 1048.568 us. Modes 1 and 6 are grabber-controlled: the inputs turn
// read-only and the exposure is capped by the 200 us period.
TEST_P(LineTrigger, ModesWriteTheDesignCodeAndOpenTheInputsWhenExternal) {
    struct Case {
        std::int32_t mode;
        std::uint32_t design;
        std::int32_t access;
        double exposureMaximum;
    } cases[] = {
        {2, 1, kReadWrite, 1048.568},
        {6, 2, kReadOnly, 200.0},
        {5, 3, kReadWrite, 1048.568},
        {1, 0, kReadOnly, 200.0},
    };
    // The encoder is off: its parameters keep their access.
    const std::vector<std::int32_t> encoderBefore = accessOf(kEncoderIds);
    // The cases end on mode 1, so the loop below restarts from a grabber-controlled mode.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(setInt(FG_LINETRIGGERMODE, c.mode), 0);
        // Each accepted mode makes exactly one design write, carrying the design code rather than
        // the SDK value, e.g. mode 6 writes 2.
        EXPECT_EQ(takeJournal(), (std::vector<Write>{u32("LineTriggerMode", c.design)}));
        EXPECT_EQ(getInt(FG_LINETRIGGERMODE), c.mode);
        EXPECT_EQ(accessOf(kLineInputIds), all(c.access, 6));
        // Captured before any mode change while the encoder is still off; no mode may touch the
        // encoder's access then.
        EXPECT_EQ(accessOf(kEncoderIds), encoderBefore);
        EXPECT_EQ(maximum(FG_LINEEXPOSURE), c.exposureMaximum);
    }
    // With the encoder on, a mode change reaches all five encoder parameters.
    ASSERT_EQ(setInt(FG_SHAFTENCODERON, 1), 0);
    // Same cases with the switch on: each mode now sets all five encoder nodes to the access it
    // gives the line inputs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(setInt(FG_LINETRIGGERMODE, c.mode), 0);
        EXPECT_EQ(accessOf(kEncoderIds), all(c.access, 5));
    }
}

// Mode 2 is set first so a refusal that fell back to a default value would show. Accepted line
// modes are 1, 2, 5 and 6; the image modes accepted elsewhere are 0, 2, 5, 6, 8 and 9.
TEST_P(LineTrigger, RefusedModesChangeNothing) {
    ASSERT_EQ(setInt(FG_LINETRIGGERMODE, 2), 0);
    ksim_journalClear();
    const std::vector<std::int32_t> before = accessOf(kLineInputIds);
    const double exposureMaximum = maximum(FG_LINEEXPOSURE);
    for (std::int32_t mode : {0, 3, 4, 7, -1}) {
        EXPECT_EQ(setInt(FG_LINETRIGGERMODE, mode), kValueNotAllowed) << mode;
    }
    for (std::int32_t mode : {-1, 1, 3, 7, 10}) {
        EXPECT_EQ(setInt(FG_IMGTRIGGERMODE, mode), kValueNotAllowed) << mode;
    }
    EXPECT_EQ(setInt(FG_SHAFTENCODERON, 2), kValueNotAllowed);
    // No refused value writes anything, and the stored modes and the switch keep the values the
    // no-defaults instance started with.
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(getInt(FG_LINETRIGGERMODE), 2);
    EXPECT_EQ(getInt(FG_IMGTRIGGERMODE), 0);
    EXPECT_EQ(getInt(FG_SHAFTENCODERON), 0);
    EXPECT_EQ(accessOf(kLineInputIds), before);
    EXPECT_EQ(maximum(FG_LINEEXPOSURE), exposureMaximum);
}

// A failing design write puts the mode back but leaves the access the new mode gave, and skips the
// limit update.
TEST_P(LineTrigger, FailedModeWriteRestoresTheModeOnly) {
    // failWrite defaults to KSIM_ONCE, so only the next LineTriggerMode write fails, and the
    // setter returns the injected code itself.
    ASSERT_EQ(setInt(FG_LINETRIGGERMODE, 1), 0);
    ksim_journalClear();
    failWrite("LineTriggerMode");
    EXPECT_EQ(setInt(FG_LINETRIGGERMODE, 5), kInjected);
    EXPECT_EQ(getInt(FG_LINETRIGGERMODE), 1);
    // Read-write here is the access of the refused mode 5, while the 200 us maximum is still mode
    // 1's.
    EXPECT_EQ(accessOf(kLineInputIds), all(kReadWrite, 6));
    EXPECT_EQ(maximum(FG_LINEEXPOSURE), 200.0);

    // The image trigger behaves the same way: the mode returns to 0, but the inputs keep the
    // read-write access that mode 2 gives.
    failWrite("ImgTriggerMode");
    EXPECT_EQ(setInt(FG_IMGTRIGGERMODE, 2), kInjected);
    EXPECT_EQ(getInt(FG_IMGTRIGGERMODE), 0);
    EXPECT_EQ(accessOf(kImageInputIds), all(kReadWrite, 4));
}

// While the switch is off, the encoder mode is only stored. Switching on writes the stored mode,
// later mode changes are written at once, and switching off writes 0 to EncoderABMode. That makes
// 0 the off code, which is why the mode setter refuses it, along with 4.
TEST_P(LineTrigger, ShaftEncoderRunsInTheStoredModeOnlyWhileOn) {
    ASSERT_EQ(setInt(FG_SHAFTENCODERMODE, 3), 0);
    EXPECT_TRUE(takeJournal().empty());
    EXPECT_EQ(getInt(FG_SHAFTENCODERMODE), 3);
    ASSERT_EQ(setInt(FG_SHAFTENCODERON, 1), 0);
    EXPECT_EQ(takeJournal(), (std::vector<Write>{u32("EncoderABMode", 3)}));
    ASSERT_EQ(setInt(FG_SHAFTENCODERMODE, 2), 0);
    EXPECT_EQ(takeJournal(), (std::vector<Write>{u32("EncoderABMode", 2)}));
    ASSERT_EQ(setInt(FG_SHAFTENCODERON, 0), 0);
    EXPECT_EQ(takeJournal(), (std::vector<Write>{u32("EncoderABMode", 0)}));
    EXPECT_EQ(setInt(FG_SHAFTENCODERMODE, 0), kValueNotAllowed);
    EXPECT_EQ(setInt(FG_SHAFTENCODERMODE, 4), kValueNotAllowed);
    EXPECT_EQ(getInt(FG_SHAFTENCODERMODE), 2);
}

// Switched on, the encoder's parameters take the access the line trigger mode gave the switch.
TEST_P(LineTrigger, EncoderParametersWritableOnlyWhenOnInAnExternalMode) {
    struct Case {
        std::int32_t lineMode;
        std::int32_t on;
        std::int32_t access;
    } cases[] = {
        {1, 1, kReadOnly},  {1, 0, kReadOnly}, {2, 1, kReadWrite}, {2, 0, kReadOnly},
        {5, 1, kReadWrite}, {6, 1, kReadOnly}, {5, 0, kReadOnly},
    };
    // The switch is turned off before the mode changes, so the access each case checks comes from
    // switching on or off under that mode. Only on in mode 2 or 5 gives read-write.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.lineMode << " on " << c.on);
        ASSERT_EQ(setInt(FG_SHAFTENCODERON, 0), 0);
        ASSERT_EQ(setInt(FG_LINETRIGGERMODE, c.lineMode), 0);
        ASSERT_EQ(setInt(FG_SHAFTENCODERON, c.on), 0);
        EXPECT_EQ(accessOf(kEncoderIds), all(c.access, 5));
    }
}

// Both bounds, 0.512 and 2097.144 us, are accepted, and one step past each is refused. On a
// refusal the journal stays empty and the old period holds.
TEST_P(LineTrigger, PeriodBoundsAndTheMaximaThatFollowIt) {
    struct Case {
        double period;
        std::int32_t result;
    } cases[] = {
        {0.512, 0},
        {2097.144, 0},
        {0.511, kValueNotAllowed},
        {2097.145, kValueNotAllowed},
        {kNaN, kValueNotAllowed},
        {kInfinity, kValueNotAllowed},
        {-kInfinity, kValueNotAllowed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        // Read on each pass because every accepted case changes the stored period.
        const double before = getDouble(FG_LINEPERIODE);
        EXPECT_EQ(setDouble(FG_LINEPERIODE, c.period), c.result);
        std::vector<Write> expected;
        if (c.result == 0) {
            // A type 5 write holds the double's bits, so the journal must carry exactly the period
            // that was set.
            expected.push_back(us("ExsyncPeriod", c.period));
        }
        EXPECT_EQ(takeJournal(), expected);
        EXPECT_EQ(getDouble(FG_LINEPERIODE), c.result == 0 ? c.period : before);
    }
    // A period below the stored exposure is accepted; the exposure stays, its maximum follows in
    // the grabber-controlled modes, the delay's maximum in every mode.
    ASSERT_EQ(setDouble(FG_LINEEXPOSURE, 19.0), 0);
    // Accepted although it is below the stored 19 us exposure. The grabber-controlled maximum
    // becomes min(period, 1048.568) = 10.
    ASSERT_EQ(setDouble(FG_LINEPERIODE, 10.0), 0);
    EXPECT_EQ(getDouble(FG_LINEEXPOSURE), 19.0);
    EXPECT_EQ(maximum(FG_LINEEXPOSURE), 10.0);
    EXPECT_EQ(maximum(FG_LINETRIGGERDELAY), 10.0);
    // In external mode 2, the exposure maximum stays at the fixed 1048.568 whatever the period,
    // while the delay maximum is still 12.
    ASSERT_EQ(setInt(FG_LINETRIGGERMODE, 2), 0);
    ASSERT_EQ(setDouble(FG_LINEPERIODE, 12.0), 0);
    EXPECT_EQ(maximum(FG_LINEEXPOSURE), 1048.568);
    EXPECT_EQ(maximum(FG_LINETRIGGERDELAY), 12.0);
    // Back to a grabber-controlled mode: the stored exposure is not checked, only its maximum.
    ASSERT_EQ(setDouble(FG_LINEEXPOSURE, 500.0), 0);
    // Switching to mode 6 keeps 500 us even though that is above the new 12 us maximum; the mode
    // change re-derives limits and checks no values.
    ASSERT_EQ(setInt(FG_LINETRIGGERMODE, 6), 0);
    EXPECT_EQ(getDouble(FG_LINEEXPOSURE), 500.0);
    EXPECT_EQ(maximum(FG_LINEEXPOSURE), 12.0);
    // With a 2000 us period, min(2000, 1048.568) gives 1048.568, so the fixed ceiling caps the
    // exposure even in a grabber-controlled mode.
    ASSERT_EQ(setDouble(FG_LINEPERIODE, 2000.0), 0);
    EXPECT_EQ(maximum(FG_LINEEXPOSURE), 1048.568);
    EXPECT_EQ(maximum(FG_LINETRIGGERDELAY), 2000.0);
}

// The exposure must lie between 0.512 and 1048.568 us. Grabber-controlled modes 1 and 6 also cap
// it at the period, so 10.0 us with exposure 1048.568 passes only in external mode 2.
TEST_P(LineTrigger, ExposureBoundByThePeriodInGrabberControlledModes) {
    struct Case {
        std::int32_t mode;
        double period;
        double exposure;
        std::int32_t result;
    } cases[] = {
        {1, 200.0, 200.0, 0},
        {1, 200.0, 200.001, kValueNotAllowed},
        {6, 100.0, 100.001, kValueNotAllowed},
        {1, 200.0, 0.512, 0},
        {1, 200.0, 0.511, kValueNotAllowed},
        {2, 10.0, 1048.568, 0},
        {5, 10.0, 500.0, 0},
        {2, 10.0, 1048.569, kValueNotAllowed},
        {1, 2000.0, 1048.568, 0},
        {1, 2000.0, 1048.569, kValueNotAllowed},
        {2, 200.0, kNaN, kValueNotAllowed},
        {1, 200.0, kNaN, kValueNotAllowed},
        {2, 200.0, kInfinity, kValueNotAllowed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << c.mode << " period " << c.period << " exposure " << c.exposure);
        ASSERT_EQ(setInt(FG_LINETRIGGERMODE, c.mode), 0);
        ASSERT_EQ(setDouble(FG_LINEPERIODE, c.period), 0);
        // The 19 us baseline fits every case's mode and period, and it gives the read-back after a
        // refusal a known value.
        ASSERT_EQ(setDouble(FG_LINEEXPOSURE, 19.0), 0);
        // Cleared after the set-up writes so that only the exposure write under test is compared.
        ksim_journalClear();
        EXPECT_EQ(setDouble(FG_LINEEXPOSURE, c.exposure), c.result);
        std::vector<Write> expected;
        if (c.result == 0) {
            expected.push_back(us("ExsyncExposure", c.exposure));
        }
        EXPECT_EQ(takeJournal(), expected);
        EXPECT_EQ(getDouble(FG_LINEEXPOSURE), c.result == 0 ? c.exposure : 19.0);
    }
}

// The delay may run from 0 up to and including the 150 us period. Every mode allows this range.
TEST_P(LineTrigger, DelayUpToThePeriod) {
    ASSERT_EQ(setDouble(FG_LINEPERIODE, 150.0), 0);
    ksim_journalClear();
    struct Case {
        double delay;
        std::int32_t result;
    } cases[] = {
        {150.0, 0},
        {0.0, 0},
        {75.5, 0},
        {-0.001, kValueNotAllowed},
        {150.001, kValueNotAllowed},
        {kNaN, kValueNotAllowed},
        {kInfinity, kValueNotAllowed},
    };
    // The delay goes to the design as Exsync2Delay; an out-of-range value, NaN or infinity writes
    // nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        const double before = getDouble(FG_LINETRIGGERDELAY);
        EXPECT_EQ(setDouble(FG_LINETRIGGERDELAY, c.delay), c.result);
        std::vector<Write> expected;
        if (c.result == 0) {
            expected.push_back(us("Exsync2Delay", c.delay));
        }
        EXPECT_EQ(takeJournal(), expected);
        EXPECT_EQ(getDouble(FG_LINETRIGGERDELAY), c.result == 0 ? c.delay : before);
    }
    // The delay's own maximum does not move with its value.
    EXPECT_EQ(maximum(FG_LINETRIGGERDELAY), 150.0);
}

// The line input's time, then the prescale all inputs share, in steps of 0.024 us rounded half up.
TEST_P(LineTrigger, DebouncePrescaleInStepsOf24Nanoseconds) {
    // Times run from 0.008 to 30 us, and the prescale is time / 0.024, rounded. For example, 1.0
    // us gives 41.67, which becomes 42, and 0.07 us gives 2.92, which becomes 3. The lower bound
    // 0.008 gives 0.33, so its prescale is 0.
    struct Case {
        double microseconds;
        std::int32_t result;
        std::uint32_t prescale;
    } cases[] = {
        {0.008, 0, 0},
        {0.112, 0, 5},
        {1.0, 0, 42},
        {30.0, 0, 1250},
        {0.05, 0, 2},
        {0.07, 0, 3},
        {0.0079, kValueNotAllowed, 0},
        {30.001, kValueNotAllowed, 0},
        {kNaN, kValueNotAllowed, 0},
        {kInfinity, kValueNotAllowed, 0},
        {-0.112, kValueNotAllowed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.microseconds);
        const double before = getDouble(FG_LINETRIGGERDEBOUNCING);
        EXPECT_EQ(setDouble(FG_LINETRIGGERDEBOUNCING, c.microseconds), c.result);
        std::vector<Write> expected;
        if (c.result == 0) {
            // Two writes, always in this order: the line input's own time, then the shared
            // prescale.
            expected = {us("LineTrgDebouncingTime", c.microseconds),
                        u32("Inputs_Debounce8_Prescale_Period", c.prescale)};
        }
        EXPECT_EQ(takeJournal(), expected);
        EXPECT_EQ(getDouble(FG_LINETRIGGERDEBOUNCING), c.result == 0 ? c.microseconds : before);
    }
    // The image input's time leaves the shared prescale alone.
    ASSERT_EQ(setDouble(FG_IMGTRIGGERDEBOUNCING, 30.0), 0);
    EXPECT_EQ(takeJournal(), (std::vector<Write>{us("ImgTrgDebouncingTime", 30.0)}));
    EXPECT_EQ(setDouble(FG_IMGTRIGGERDEBOUNCING, 0.0079), kValueNotAllowed);
    EXPECT_EQ(setDouble(FG_IMGTRIGGERDEBOUNCING, kNaN), kValueNotAllowed);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(getDouble(FG_IMGTRIGGERDEBOUNCING), 30.0);
}

// Values 0 to 7 select the pin of the same number, and 16 to 19 select pins 8 to 11, as 16 to 8
// and 19 to 11 show. Between those, 8 is refused, and 20 and -1 are refused too. The first write
// names the input: A gives 0, B gives 1 and the image input gives 2. For the image input, -1 is
// accepted and writes source 4 with pin 0.
TEST_P(LineTrigger, InputSourcesSelectTheirPin) {
    struct Case {
        std::int32_t id;
        std::int32_t value;
        std::vector<Write> writes; // empty: refused
    } cases[] = {
        {FG_LINETRIGGERINSRC,
         0,
         {u32("LineTrgInSourceA", 0), u32("Trigger_InputSignal_LineTrgInSourceA_Input_Select", 0)}},
        {FG_LINETRIGGERINSRC,
         7,
         {u32("LineTrgInSourceA", 0), u32("Trigger_InputSignal_LineTrgInSourceA_Input_Select", 7)}},
        {FG_LINETRIGGERINSRC,
         16,
         {u32("LineTrgInSourceA", 0), u32("Trigger_InputSignal_LineTrgInSourceA_Input_Select", 8)}},
        {FG_LINETRIGGERINSRC,
         19,
         {u32("LineTrgInSourceA", 0), u32("Trigger_InputSignal_LineTrgInSourceA_Input_Select", 11)}},
        {FG_LINETRIGGERINSRC, 8, {}},
        {FG_LINETRIGGERINSRC, 20, {}},
        {FG_LINETRIGGERINSRC, -1, {}},
        {FG_SHAFTENCODERINSRC,
         3,
         {u32("LineTrgInSourceB", 1), u32("Trigger_InputSignal_LineTrgInSourceB_Input_Select", 3)}},
        {FG_SHAFTENCODERINSRC,
         18,
         {u32("LineTrgInSourceB", 1), u32("Trigger_InputSignal_LineTrgInSourceB_Input_Select", 10)}},
        {FG_SHAFTENCODERINSRC, -1, {}},
        {FG_IMGTRIGGERINSRC,
         5,
         {u32("ImgTrgInSource", 2), u32("Trigger_InputSignal_ImgTrgInSource_Input_Select", 5)}},
        {FG_IMGTRIGGERINSRC,
         17,
         {u32("ImgTrgInSource", 2), u32("Trigger_InputSignal_ImgTrgInSource_Input_Select", 9)}},
        {FG_IMGTRIGGERINSRC,
         -1,
         {u32("ImgTrgInSource", 4), u32("Trigger_InputSignal_ImgTrgInSource_Input_Select", 0)}},
        {FG_IMGTRIGGERINSRC, -2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " := " << c.value);
        // Read per case because an accepted case changes the stored source that the next refusal
        // must keep.
        const std::int32_t before = getInt(c.id);
        EXPECT_EQ(setInt(c.id, c.value), c.writes.empty() ? kValueNotAllowed : 0);
        EXPECT_EQ(takeJournal(), c.writes);
        EXPECT_EQ(getInt(c.id), c.writes.empty() ? before : c.value);
    }
}

// The setters with one design write: the value, or for the output polarities its inverse.
TEST_P(LineTrigger, SingleWriteSetters) {
    // ExSync and flash polarity are written inverted, so 0 writes 1, while the input polarities
    // are written as given. The ranges shown are a downscale of 1 to 255, a phase of 0 refused and
    // 255 accepted, a compensation count of up to 0xFFFFF, and gate and strobe delays of up to
    // 65535.
    struct Case {
        std::int32_t id;
        std::int32_t value;
        const char* design; // nullptr: refused
        std::uint32_t written;
    } cases[] = {
        {FG_EXSYNCON, 0, "ExsyncEnable", 0},
        {FG_EXSYNCON, 1, "ExsyncEnable", 1},
        {FG_EXSYNCON, 2, nullptr, 0},
        {FG_EXSYNCPOLARITY, 0, "ExsyncPolarity", 1},
        {FG_EXSYNCPOLARITY, 1, "ExsyncPolarity", 0},
        {FG_EXSYNCPOLARITY, -1, nullptr, 0},
        {FG_LINETRIGGERINPOLARITY, 1, "LineTrgInPolarity", 1},
        {FG_LINETRIGGERINPOLARITY, 0, "LineTrgInPolarity", 0},
        {FG_LINE_DOWNSCALE, 1, "LineTrgDownscaler", 1},
        {FG_LINE_DOWNSCALE, 255, "LineTrgDownscaler", 255},
        {FG_LINE_DOWNSCALE, 0, nullptr, 0},
        {FG_LINE_DOWNSCALE, 256, nullptr, 0},
        {FG_LINE_DOWNSCALE, -1, nullptr, 0},
        {FG_LINE_DOWNSCALEINIT, 255, "LineTrgPhase", 255},
        {FG_LINE_DOWNSCALEINIT, 0, nullptr, 0},
        {FG_SHAFTENCODERLEADING, 1, "EncoderABLead", 1},
        {FG_SHAFTENCODERLEADING, 2, nullptr, 0},
        {FG_SHAFTENCODER_COMPENSATION_ENABLE, 0, "EncoderCompensation", 0},
        {FG_SHAFTENCODER_COMPENSATION_COUNT, 0xFFFFF, "EncoderCompensationCount", 0xFFFFF},
        {FG_SHAFTENCODER_COMPENSATION_COUNT, 0x100000, nullptr, 0},
        {FG_SHAFTENCODER_COMPENSATION_COUNT, -1, nullptr, 0},
        {FG_IMGTRIGGERON, 0, "ImgTriggerEnable", 0},
        {FG_IMGTRIGGERINPOLARITY, 1, "ImgTrgInPolarity", 1},
        {FG_IMGTRIGGERGATEDELAY, 65535, "ImgTrgDelay", 65535},
        {FG_IMGTRIGGERGATEDELAY, 65536, nullptr, 0},
        {FG_IMGTRIGGERGATEDELAY, -1, nullptr, 0},
        {FG_FLASHON, 0, "FlashEnable", 0},
        {FG_FLASH_POLARITY, 0, "FlashPolarity", 1},
        {FG_FLASH_POLARITY, 1, "FlashPolarity", 0},
        {FG_STROBEPULSEDELAY, 65535, "FlashDelay", 65535},
        {FG_STROBEPULSEDELAY, 65536, nullptr, 0},
        {FG_SETSOFTWARETRIGGER, 1, "SoftwareTrgInput", 1},
        {FG_SETSOFTWARETRIGGER, 0, "SoftwareTrgInput", 0},
        {FG_SETSOFTWARETRIGGER, 2, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " := " << c.value);
        const std::int32_t before = getInt(c.id);
        // A refused value must return kValueNotAllowed and leave the journal empty; an accepted
        // one makes the single write named in its case.
        EXPECT_EQ(setInt(c.id, c.value), c.design != nullptr ? 0 : kValueNotAllowed);
        std::vector<Write> expected;
        if (c.design != nullptr) {
            expected.push_back(u32(c.design, c.written));
        }
        EXPECT_EQ(takeJournal(), expected);
        // The compensation count is answered by the design, which holds what was written.
        EXPECT_EQ(getInt(c.id), c.design != nullptr ? c.value : before);
    }
}

// Every request fires one pulse; nothing writes it back.
TEST_P(LineTrigger, SoftwareTriggerPulsePerRequest) {
    // Each request writes a pulse of 1; a pulse is not stored, so three requests make three
    // identical writes.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(setInt(FG_SENDSOFTWARETRIGGER, 1), 0);
    }
    EXPECT_EQ(setInt(FG_SENDSOFTWARETRIGGER, 0), kValueNotAllowed);
    EXPECT_EQ(setInt(FG_SENDSOFTWARETRIGGER, 2), kValueNotAllowed);
    const Write pulse = u32("SoftwareTrgPulse", 1);
    EXPECT_EQ(journal(), (std::vector<Write>{pulse, pulse, pulse}));
    // Reading the trigger back gives 1 however many pulses were sent.
    EXPECT_EQ(getInt(FG_SENDSOFTWARETRIGGER), 1);
}

// The compensation count and the busy flag come from the design, not from what was set.
TEST_P(LineTrigger, CountAndBusyFlagReadTheDesign) {
    // 0x12345 is the value the simulated design holds at start; nothing in this test has set it.
    EXPECT_EQ(getInt(FG_SHAFTENCODER_COMPENSATION_COUNT), 0x12345);
    setDesign<std::uint32_t>("EncoderCompensationCount", 42, 2);
    EXPECT_EQ(getInt(FG_SHAFTENCODER_COMPENSATION_COUNT), 42);
    EXPECT_EQ(getInt(FG_IMGTRIGGER_IS_BUSY), 1);
    setDesign<std::uint32_t>("ImgTrgIsBusy", 0, 2);
    EXPECT_EQ(getInt(FG_IMGTRIGGER_IS_BUSY), 0);
    // failRead defaults to KSIM_ALWAYS, so both reads below fail and return the injected code
    // through get.
    failRead("ImgTrgIsBusy");
    failRead("EncoderCompensationCount");
    std::int32_t value = 0;
    EXPECT_EQ(get(FG_IMGTRIGGER_IS_BUSY, &value, 1), kInjected);
    EXPECT_EQ(get(FG_SHAFTENCODER_COMPENSATION_COUNT, &value, 1), kInjected);
    // The busy flag can only be read; setting it is answered with kFunctionMissing rather than a
    // range refusal.
    EXPECT_EQ(setInt(FG_IMGTRIGGER_IS_BUSY, 0), kalt_test::kFunctionMissing);
}

// Each image mode writes the same eight values in the same order, with YOffset written both before
// and after YLength. Mode 8, the multi-buffer mode, uses the stored asynchronous height of 777 as
// the length and makes that height writable. Mode 6 opens the window to 0xFFFFFF with a gated
// maximum of 1. Mode 9 switches the frame-valid source and makes the inputs read-only.
TEST_P(LineTrigger, ImageTriggerModesProgramTheHeightWindow) {
    struct Case {
        std::int32_t mode;
        std::int32_t inputAccess;
        std::int32_t asyncAccess;
        std::uint32_t fvalMode;
        std::uint32_t selectSource;
        std::uint32_t design;
        std::uint32_t maxGated;
        std::uint32_t length;
    } cases[] = {
        {2, kReadWrite, kReadOnly, 1, 0, 1, 0, 1024},    {8, kReadWrite, kReadWrite, 1, 0, 1, 0, 777},
        {5, kReadWrite, kReadOnly, 1, 0, 2, 0, 1024},    {6, kReadWrite, kReadOnly, 1, 0, 2, 1, 0xFFFFFF},
        {9, kReadOnly, kReadOnly, 0, 1, 0, 0, 0xFFFFFF}, {0, kReadOnly, kReadOnly, 1, 0, 0, 0, 1024},
    };
    // Outside the multi-buffer mode the asynchronous height is only stored.
    ASSERT_EQ(setInt(FG_IMGTRIGGER_ASYNC_HEIGHT, 777), 0);
    // Mode 0 does not use the asynchronous height, so it is only stored; mode 8 in the loop below
    // picks it up.
    EXPECT_TRUE(takeJournal().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(setInt(FG_IMGTRIGGERMODE, c.mode), 0);
        const std::vector<Write> expected = {
            u32("Camera_FvalMode", c.fvalMode),
            u32("Trigger_CameraFVALMode_SelectSource", c.selectSource),
            u32("ImgTriggerMode", c.design),
            u32("MaxGatedHeight", c.maxGated),
            u32("YOffset", 0),
            u32("YLength", c.length),
            u32("YOffset", 0),
            u32("ImageHeight_ImageHeight", 1024),
        };
        // ImageHeight stays 1024 in every mode, the same as the length of the modes that do not
        // gate the height.
        EXPECT_EQ(takeJournal(), expected);
        EXPECT_EQ(getInt(FG_IMGTRIGGERMODE), c.mode);
        EXPECT_EQ(accessOf(kImageInputIds), all(c.inputAccess, 4));
        EXPECT_EQ(access(FG_IMGTRIGGER_ASYNC_HEIGHT), c.asyncAccess);
    }
}

TEST_P(LineTrigger, AsyncHeightReachesTheDesignInMultiBufferModeOnly) {
    // The asynchronous height runs from 1 to 0x1000000 inclusive; 0, the value above that and -1
    // are refused.
    EXPECT_EQ(setInt(FG_IMGTRIGGER_ASYNC_HEIGHT, 0), kValueNotAllowed);
    EXPECT_EQ(setInt(FG_IMGTRIGGER_ASYNC_HEIGHT, 0x1000001), kValueNotAllowed);
    EXPECT_EQ(setInt(FG_IMGTRIGGER_ASYNC_HEIGHT, -1), kValueNotAllowed);
    ASSERT_EQ(setInt(FG_IMGTRIGGER_ASYNC_HEIGHT, 0x1000000), 0);
    EXPECT_TRUE(takeJournal().empty());
    EXPECT_EQ(getInt(FG_IMGTRIGGER_ASYNC_HEIGHT), 0x1000000);
    ASSERT_EQ(setInt(FG_IMGTRIGGERMODE, 8), 0);
    ksim_journalClear();
    // In mode 8 a new height writes the window again: YOffset, YLength and then YOffset once more.
    ASSERT_EQ(setInt(FG_IMGTRIGGER_ASYNC_HEIGHT, 5000), 0);
    EXPECT_EQ(takeJournal(),
              (std::vector<Write>{u32("YOffset", 0), u32("YLength", 5000), u32("YOffset", 0)}));
    failWrite("YLength");
    // The failed YLength write returns the injected code and leaves the stored height at 5000.
    EXPECT_EQ(setInt(FG_IMGTRIGGER_ASYNC_HEIGHT, 6000), kInjected);
    EXPECT_EQ(getInt(FG_IMGTRIGGER_ASYNC_HEIGHT), 5000);
}

} // namespace

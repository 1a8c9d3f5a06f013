// The trigger's timing: the frame rate in generator ticks and the four pulse-form generators with
// their timing checks and limits, through the exports against the design's write journal.
#include "AreaTriggerFixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {

using namespace area_trigger_test;

const std::string kPeriod = "TriggerCam0_Generators_Generator_MinimumPeriod_Number";

// The name is built from the generator index n, for example pulseForm(2, "Width_Width") gives
// TriggerCam0_PulseFormGenerators_PulseFormGenerator2_Width_Width.
std::string pulseForm(int n, const std::string& name) {
    return "TriggerCam0_PulseFormGenerators_PulseFormGenerator" + std::to_string(n) + "_" + name;
}

// The double is built from a fixed bit pattern with memcpy. The cases below show it is the lowest
// rate accepted: the next double toward zero is refused.
double lowestFrameRate() {
    const std::uint64_t bits = 0x3F9DCD64FFFFFFFFull;
    double rate = 0.0;
    std::memcpy(&rate, &bits, sizeof rate);
    return rate;
}

using TriggerFrameRate = TriggerTest;
KALT_TEST_OVER_APPLETS(TriggerFrameRate, kalt_test::kAppletsWithAreaTrigger);

// An accepted rate writes one period value, and a refused rate writes nothing. The expected
// periods for 8 Hz and 1000 Hz are 10 ticks below 125000000 divided by the rate: 15624990 and
// 124990. The top rate of 12500000 writes 1. NaN and negative rates are refused.
TEST_P(TriggerFrameRate, RangeAndGeneratorPeriod) {
    struct Case {
        double rate;
        std::int32_t result;
        std::uint64_t period; // written when accepted
    } cases[] = {
        {12500000.0, 0, 1},
        {std::nextafter(12500000.0, 13e6), kValueNotAllowed, 0},
        {lowestFrameRate(), 0, 4294967287u},
        {std::nextafter(lowestFrameRate(), 0.0), kValueNotAllowed, 0},
        {0.0291038304567337, 0, 4294967287u},
        {8.0, 0, 15624990},
        {1000.0, 0, 124990},
        {std::numeric_limits<double>::quiet_NaN(), kValueNotAllowed, 0},
        {-8.0, kValueNotAllowed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(setDouble(FG_TRIGGER_FRAMESPERSECOND, c.rate), c.result);
        std::vector<Write> expected;
        if (c.result == 0) {
            expected.push_back({kPeriod, c.period});
        }
        EXPECT_EQ(takeJournal(), expected);
    }
}

TEST_P(TriggerFrameRate, GetterAnswersTheRateTheGeneratorRunsAt) {
    ASSERT_EQ(setDouble(FG_TRIGGER_FRAMESPERSECOND, 8.0), 0);
    // Reading back gives the rate of the whole-tick period rather than the 8.0 that was set.
    EXPECT_EQ(getDouble(FG_TRIGGER_FRAMESPERSECOND), 8.000000000000002);
    EXPECT_EQ(design(kPeriod), 15624990u);
    // A generator start applies that rate again; it re-derives to itself.
    ASSERT_EQ(setInt(FG_TRIGGERSTATE, kActive), 0);
    EXPECT_EQ(getDouble(FG_TRIGGER_FRAMESPERSECOND), 8.000000000000002);
    EXPECT_EQ(design(kPeriod), 15624990u);
}

// The lowest rate does not survive the round trip through whole ticks exactly; the generator
// must start at it all the same.
TEST_P(TriggerFrameRate, GeneratorStartsAtTheLowestRate) {
    // Here the rate read back equals the rate that was set, unlike the 8 Hz case.
    ASSERT_EQ(setDouble(FG_TRIGGER_FRAMESPERSECOND, lowestFrameRate()), 0);
    EXPECT_EQ(getDouble(FG_TRIGGER_FRAMESPERSECOND), lowestFrameRate());
    ksim_journalClear();
    // The start must take the same 4294967287 period that the rate set wrote, and must not be
    // refused.
    EXPECT_EQ(setInt(FG_TRIGGERSTATE, kActive), 0);
    EXPECT_EQ(design(kPeriod), 4294967287u);
    EXPECT_EQ(getInt(FG_TRIGGERSTATE), kActive);
}

// Generator 1's width of 100000 us fits the 125000 us period at 8 Hz. At 10 Hz the period is
// 100000 us, which the width reaches, so the rate is refused with no write and the old rate stays.
// At 9.99 Hz the period is about 100100 us, so the rate is accepted.
TEST_P(TriggerFrameRate, RaisingTheRateFailsOncePulsesReachThePeriod) {
    ASSERT_EQ(setDouble(pulseFormWidth(1), 100000.0), 0); // 8 Hz: 125000 us period
    ksim_journalClear();
    EXPECT_EQ(setDouble(FG_TRIGGER_FRAMESPERSECOND, 10.0), kTimingNotAchievable); // 100000 us
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(getDouble(FG_TRIGGER_FRAMESPERSECOND), 8.000000000000002);
    EXPECT_EQ(setDouble(FG_TRIGGER_FRAMESPERSECOND, 9.99), 0);
    EXPECT_EQ(setDouble(FG_TRIGGER_FRAMESPERSECOND, 1.0), 0);
    // A delay counts the same way; the downscale divides both.
    ASSERT_EQ(setDouble(pulseFormDelay(2), 400000.0), 0);
    EXPECT_EQ(setDouble(FG_TRIGGER_FRAMESPERSECOND, 2.5), kTimingNotAchievable);
    ASSERT_EQ(setUInt(pulseFormDownscale(2), 2), 0);
    EXPECT_EQ(setDouble(FG_TRIGGER_FRAMESPERSECOND, 2.5), 0);
}

using PulseFormGenerators = TriggerTest;
KALT_TEST_OVER_APPLETS(PulseFormGenerators, kalt_test::kAppletsWithAreaTrigger);

// At 8 Hz one trigger period is 125000 us; a delay or width divided by the downscale must stay
// strictly below it.
TEST_P(PulseFormGenerators, DelayAndWidthMustStayStrictlyBelowThePeriod) {
    struct Case {
        bool delay;
        std::uint32_t downscale;
        double microseconds;
        std::int32_t result;
    } cases[] = {
        {false, 1, 125000.0, kTimingNotAchievable},
        {false, 1, 124999.0, 0},
        {false, 2, 125000.0, 0},
        {false, 2, 250000.0, kTimingNotAchievable},
        {true, 1, 125000.0, kTimingNotAchievable},
        {true, 1, 124999.0, 0},
        {true, 3, 374999.0, 0},
        {true, 3, 375000.0, kTimingNotAchievable},
    };
    // Each case runs on all four generators, with a fresh fixture each time.
    for (int n = 0; n < 4; ++n) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "generator " << n << (c.delay ? " delay " : " width ")
                                              << c.microseconds << ", downscale " << c.downscale);
            TearDown();
            SetUp();
            ASSERT_EQ(setUInt(pulseFormDownscale(n), c.downscale), 0);
            ksim_journalClear();
            const std::int32_t id = c.delay ? pulseFormDelay(n) : pulseFormWidth(n);
            EXPECT_EQ(setDouble(id, c.microseconds), c.result);
            std::vector<Write> expected;
            if (c.result == 0) {
                // An accepted time is written in ticks of 125 per microsecond, for example 124999
                // us becomes 15624875 ticks.
                expected.push_back({pulseForm(n, c.delay ? "Delay_Delay_Width" : "Width_Width"),
                                    static_cast<std::uint64_t>(c.microseconds * 125.0)});
            }
            EXPECT_EQ(journal(), expected);
        }
    }
}

TEST_P(PulseFormGenerators, DelayAndWidthInWholeTicks) {
    struct Case {
        std::int32_t id;
        const char* design;
        double microseconds;
        std::uint64_t ticks;
        // The cases show whole ticks at 125 per microsecond. A fraction goes up to the next tick:
        // 0.5 us is 62.5 ticks, written as 63 and read back as 0.504. A zero or tiny delay still
        // becomes one tick and reads back as 0.008.
        double readBack;
    } cases[] = {
        {pulseFormDelay(0), "Delay_Delay_Width", 0.0, 1, 0.008},
        {pulseFormDelay(1), "Delay_Delay_Width", 0.5, 63, 0.504},
        {pulseFormDelay(2), "Delay_Delay_Width", 0.003, 1, 0.008},
        {pulseFormWidth(3), "Width_Width", 4.0, 500, 4.0},
        {pulseFormWidth(0), "Width_Width", 1.0, 125, 1.0},
        {pulseFormWidth(1), "Width_Width", 1.006, 126, 1.008},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The generator index is derived on the assumption that each generator's parameters take
        // four consecutive ids starting at generator 0's downscale.
        const int n = (c.id - FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE) / 4;
        EXPECT_EQ(setDouble(c.id, c.microseconds), 0);
        EXPECT_EQ(takeJournal(), (std::vector<Write>{{pulseForm(n, c.design), c.ticks}}));
        EXPECT_EQ(getDouble(c.id), c.readBack);
    }
}

// The lowest rate and a downscale of 7 keep the period check out of the way, so only the value
// ranges decide. A delay of 34000000 us is accepted, and the half microsecond above it is refused.
// A width must be at least 1 us.
TEST_P(PulseFormGenerators, RangesOfDelayAndWidth) {
    ASSERT_EQ(setDouble(FG_TRIGGER_FRAMESPERSECOND, lowestFrameRate()), 0);
    ASSERT_EQ(setUInt(pulseFormDownscale(0), 7), 0);
    ksim_journalClear();
    struct Case {
        std::int32_t id;
        double microseconds;
        std::int32_t result;
    } cases[] = {
        {pulseFormDelay(0), -0.001, kValueNotAllowed},
        {pulseFormDelay(0), 34000000.0, 0},
        {pulseFormDelay(0), 34000000.5, kValueNotAllowed},
        {pulseFormDelay(0), std::numeric_limits<double>::quiet_NaN(), kValueNotAllowed},
        {pulseFormWidth(0), 0.999, kValueNotAllowed},
        {pulseFormWidth(0), 68000000.5, kValueNotAllowed},
        {pulseFormWidth(0), std::numeric_limits<double>::infinity(), kValueNotAllowed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " " << c.microseconds);
        EXPECT_EQ(setDouble(c.id, c.microseconds), c.result);
    }
    // The only accepted case, the 34000000 us delay, leaves 4250000000 ticks in the design.
    EXPECT_EQ(design(pulseForm(0, "Delay_Delay_Width")), 4250000000u);
}

// The design takes 32 bits of ticks; a longer width would wrap into a short pulse.
TEST_P(PulseFormGenerators, WidthBeyondThirtyTwoBitsOfTicksIsRefused) {
    ASSERT_EQ(setDouble(FG_TRIGGER_FRAMESPERSECOND, lowestFrameRate()), 0); // period 34359738.368 us
    ASSERT_EQ(setUInt(pulseFormDownscale(2), 2), 0);
    ASSERT_EQ(setDouble(pulseFormWidth(2), 4.0), 0);
    ksim_journalClear();
    // 34359738 us is 4294967250 ticks, which fits. 34359738.4 us would be 4294967300 ticks, beyond
    // 4294967295. That width is refused with kValueNotAllowed, even though at downscale 2 it would
    // still fit the period.
    EXPECT_EQ(setDouble(pulseFormWidth(2), 34359738.0), 0);
    EXPECT_EQ(takeJournal(), (std::vector<Write>{{pulseForm(2, "Width_Width"), 4294967250u}}));
    for (double width : {34359738.4, 40000000.0, 68000000.0}) {
        EXPECT_EQ(setDouble(pulseFormWidth(2), width), kValueNotAllowed) << width;
    }
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(getDouble(pulseFormWidth(2)), 34359738.0);
}

// The downscale must stay between 1 and 7, and the phase must stay below the downscale. The phase
// is written to SelectedPulse plus one, so phase 0 writes 1 and phase 2 writes 3. Refused sets
// write nothing and keep the stored values.
TEST_P(PulseFormGenerators, DownscaleAndPhaseStayConsistent) {
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(setUInt(pulseFormDownscale(n), 8), kValueNotAllowed);
        EXPECT_EQ(setUInt(pulseFormDownscale(n), 0), kValueNotAllowed);
        EXPECT_EQ(setUInt(pulseFormPhase(n), 1), kValueNotAllowed); // downscale 1
        ASSERT_EQ(setUInt(pulseFormPhase(n), 0), 0);
        ASSERT_EQ(setUInt(pulseFormDownscale(n), 3), 0);
        ASSERT_EQ(setUInt(pulseFormPhase(n), 2), 0);
        // Downscale 2 would leave the stored phase 2 out of range, so it is refused.
        EXPECT_EQ(setUInt(pulseFormDownscale(n), 2), kValueNotAllowed);
        EXPECT_EQ(setUInt(pulseFormPhase(n), 3), kValueNotAllowed);
        const std::vector<Write> expected = {
            {pulseForm(n, "Downscale_SelectedPulse"), 1},
            {pulseForm(n, "Downscale_Downscale"), 3},
            {pulseForm(n, "Downscale_SelectedPulse"), 3},
        };
        EXPECT_EQ(takeJournal(), expected);
        EXPECT_EQ(getUInt(pulseFormDownscale(n)), 3u);
        EXPECT_EQ(getUInt(pulseFormPhase(n)), 2u);
    }
}

TEST_P(PulseFormGenerators, DownscaleThatWouldStretchAPulseBeyondThePeriodIsRefused) {
    // A 200000 us width at downscale 2 counts as 100000 us per trigger. Downscale 1 would make it
    // 200000 us, beyond the 125000 us period, so it is refused with kDownscaleTiming and no write.
    // Downscale 3 is accepted.
    ASSERT_EQ(setUInt(pulseFormDownscale(1), 2), 0);
    ASSERT_EQ(setDouble(pulseFormWidth(1), 200000.0), 0); // 100000 us per trigger at 8 Hz
    ksim_journalClear();
    EXPECT_EQ(setUInt(pulseFormDownscale(1), 1), kDownscaleTiming);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(getUInt(pulseFormDownscale(1)), 2u);
    EXPECT_EQ(setUInt(pulseFormDownscale(1), 3), 0);
}

TEST_P(PulseFormGenerators, LimitsFollowDownscaleAndPhaseInTreeAndDocument) {
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        const std::string generator = "FG_TRIGGER_PULSEFORMGEN" + std::to_string(n);
        // Downscale 5 caps the phase at 4. Phase 3 then raises the downscale's minimum to 4, in
        // both the tree node and the XML document.
        ASSERT_EQ(setUInt(pulseFormDownscale(n), 5), 0);
        ASSERT_NE(node(pulseFormPhase(n)), nullptr);
        EXPECT_EQ(node(pulseFormPhase(n))->value.uint32Limits.max, 4u);
        EXPECT_EQ(xmlLimit(generator + "_DOWNSCALE_PHASE", "Max"), "4");
        ASSERT_EQ(setUInt(pulseFormPhase(n), 3), 0);
        ASSERT_NE(node(pulseFormDownscale(n)), nullptr);
        EXPECT_EQ(node(pulseFormDownscale(n))->value.uint32Limits.min, 4u);
        EXPECT_EQ(xmlLimit(generator + "_DOWNSCALE", "Min"), "4");
        // A refused value leaves the limits.
        EXPECT_EQ(setUInt(pulseFormDownscale(n), 3), kValueNotAllowed);
        EXPECT_EQ(node(pulseFormPhase(n))->value.uint32Limits.max, 4u);
    }
}

} // namespace

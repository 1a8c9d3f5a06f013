/*
 * Checks the string helpers with a default-constructed locale, and the tick count that
 * preciseSleep derives from a duration. Each table-driven test wraps its case in SCOPED_TRACE, so
 * a failure names its input.
 */
#include "strings/precise_sleep.h"
#include "strings/string_utils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <locale>
#include <string>

namespace {

using namespace kalt::tools;

TEST(Strings, EqualsIgnoreCase) {
    const std::locale locale;
    struct Case {
        std::string text;
        bool yes;
        bool one;
    };
    // Only the whole string matches: a trailing space or newline, or a prefix such as "ye", does
    // not, and "1" equals "1" but not "yes".
    const Case cases[] = {
        {"yes", true, false}, {"YES", true, false}, {"Yes", true, false}, {"yes ", false, false},
        {"ye", false, false}, {"", false, false},   {"1", false, true},   {"yeS\n", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        EXPECT_EQ(equalsIgnoreCase(c.text, "yes", locale), c.yes);
        EXPECT_EQ(equalsIgnoreCase(c.text, "1", locale), c.one);
    }
}

TEST(Strings, TrimAndUpperCase) {
    const std::locale locale;
    struct Case {
        std::string text;
        std::string left;
        std::string right;
        std::string both;
    };
    // trimLeft removes only leading whitespace and trimRight only trailing whitespace; \v and \f
    // count as whitespace alongside space, tab, CR and LF.
    const Case cases[] = {
        {" \t \t", "", "", ""},
        {"a b", "a b", "a b", "a b"},
        {"\t a b \r\n", "a b \r\n", "\t a b", "a b"},
        {"\v\fx\v\f", "x\v\f", "\v\fx", "x"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        std::string left = c.text;
        trimLeft(left, locale);
        EXPECT_EQ(left, c.left);
        std::string right = c.text;
        trimRight(right, locale);
        EXPECT_EQ(right, c.right);
        std::string both = c.text;
        trim(both, locale);
        EXPECT_EQ(both, c.both);
        EXPECT_EQ(trimCopy(c.text, locale), c.both);
    }
    // Only a to z change case in the classic locale; the length never changes.
    EXPECT_EQ(toUpperCopy(std::string("Kestrel::x_1-\xe4\xdf", 15), locale),
              std::string("KESTREL::X_1-\xe4\xdf", 15));
}

TEST(PreciseSleep, TargetCountsWholeMicrosecondsOnly) {
    struct Case {
        SleepDuration duration;
        std::int64_t frequency;
        std::int64_t ticks;
    };
    // Ticks are whole microseconds times the frequency over a million: 1500 ns gives 1 us, so 1000
    // ticks at 1 GHz and 10 at 10 MHz; {1, 999} at 3 MHz gives 1 s, so 3000000; 2.5 s at 1 GHz
    // needs more than 32 bits.
    const Case cases[] = {
        {{0, 80}, 1000000000, 0},      // the software trigger's pause: no wait at all
        {{0, 1500}, 1000000000, 1000}, // 1 us
        {{0, 1500}, 10000000, 10},     // 1 us on a 10 MHz counter
        {{2, 500000000}, 1000000000, 2500000000},
        {{1, 999}, 3000000, 3000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.duration.seconds) + " s " + std::to_string(c.duration.nanoseconds) +
                     " ns");
        EXPECT_EQ(preciseSleepTicks(c.duration, c.frequency), c.ticks);
    }
}

TEST(PreciseSleep, WaitsAtLeastTheDuration) {
    using Clock = std::chrono::steady_clock;
    const SleepDuration duration{0, 3000000};
    auto start = Clock::now();
    // Only a lower bound is checked, because the scheduler may wake the thread late.
    EXPECT_EQ(preciseSleep(&duration), 0);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(3));
}

} // namespace

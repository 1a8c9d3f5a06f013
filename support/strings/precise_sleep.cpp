/*
 * Busy-waits for a duration by converting it to steady-clock ticks and spinning until that many
 * ticks have passed.
 */
#include "strings/precise_sleep.h"

#include <chrono>

namespace kalt::tools {

std::int64_t preciseSleepTicks(const SleepDuration& duration, std::int64_t frequency) {
    std::int64_t microseconds = duration.nanoseconds / 1000;
    // Nanoseconds are cut to whole microseconds first: 2500 ns at 1000000000 ticks per second
    // gives 2 µs, so 2000 ticks.
    return frequency * microseconds / 1000000 + duration.seconds * frequency;
}

std::int32_t preciseSleep(const SleepDuration* duration) {
    using Clock = std::chrono::steady_clock;
    static_assert(Clock::period::num == 1, "the steady clock must tick in whole fractions of a second");
    constexpr std::int64_t frequency = Clock::period::den / Clock::period::num;
    auto start = Clock::now();
    std::int64_t target = preciseSleepTicks(*duration, frequency);
    while ((Clock::now() - start).count() < target) {
    }
    return 0;
}

} // namespace kalt::tools

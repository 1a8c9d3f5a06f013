// A busy-waiting sleep with microsecond resolution, for pauses far below the scheduler's tick.
#pragma once

#include <cstdint>

namespace kalt::tools {

struct SleepDuration {
    std::int64_t seconds;
    std::int32_t nanoseconds;
};

// Burns the calling thread's time until the duration has passed on the steady clock. The
// nanoseconds count in whole microseconds only. Always returns 0.
std::int32_t preciseSleep(const SleepDuration* duration);

// The number of counter ticks preciseSleep waits for, given the counter's ticks per second.
std::int64_t preciseSleepTicks(const SleepDuration& duration, std::int64_t frequency);

} // namespace kalt::tools

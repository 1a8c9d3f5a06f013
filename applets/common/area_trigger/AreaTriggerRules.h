// Fixed rules of the area trigger system that do not depend on an applet: the step sequences of
// the mode and state transitions, the trigger parameters whose access follows the mode, the
// translation of output sources and trigger inputs into design selections, and the conversions
// between SDK units and the design's 8 ns clock ticks.
#pragma once

#include "wrapper/SdkIds.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

namespace kalt::applets::trigger {

inline constexpr std::int32_t kModeGenerator = 1;
inline constexpr std::int32_t kModeExternal = 2;
inline constexpr std::int32_t kModeSoftware = 4;

inline constexpr std::int32_t kStateActive = 0;
inline constexpr std::int32_t kStateAsyncStop = 1;
inline constexpr std::int32_t kStateSyncStop = 2;

// Codes of the trigger handlers besides the framework's own.
inline constexpr std::int32_t kSoftwareTriggerBusy = -60;
inline constexpr std::int32_t kDownscaleTimingNotAchievable = -2078;
inline constexpr std::int32_t kTimingNotAchievable = -2079;
inline constexpr std::int32_t kNotSoftwareMode = -2140;
inline constexpr std::int32_t kTriggerNotStarted = -2141;

// ---- transitions ----

// One step of a transition. Hold/Release keep the pulse-form generators cleared or let them
// run; ExtOn/ExtOff route the trigger input to the generators; Reset sends the missing-frame
// reset and a pulse-form-generator clear pulse; QueueStart restarts the generator driven by the
// trigger queue; GenStart/GenStop run or hold the free-running generator.
enum class Step : std::uint8_t { Hold, Release, ExtOn, ExtOff, Reset, QueueStart, GenStart, GenStop };

// The steps of one transition, at most five (a longer list does not compile into the tables).
class StepSequence {
public:
    constexpr StepSequence() = default;
    constexpr StepSequence(std::initializer_list<Step> steps) {
        for (Step step : steps) {
            steps_[count_++] = step;
        }
    }
    constexpr const Step* begin() const { return steps_.data(); }
    constexpr const Step* end() const { return steps_.data() + count_; }
    constexpr std::size_t size() const { return count_; }

private:
    std::array<Step, 5> steps_{};
    std::size_t count_ = 0;
};

// Row or column of a mode in the tables below: Generator, External, Software. States index by
// their own value: Active, Async Stop, Sync Stop.
constexpr std::size_t modeIndex(std::int32_t mode) {
    return mode == kModeGenerator ? 0 : mode == kModeExternal ? 1 : 2;
}

namespace detail {
using enum Step;

// Mode changes while triggers flow, [old mode][new mode].
inline constexpr StepSequence kModeChangeActive[3][3] = {
    {{}, {Hold, QueueStart, Release, ExtOn}, {Hold, QueueStart, Release}},
    {{ExtOff, Hold, Reset, Release, GenStart}, {}, {ExtOff, Hold, QueueStart, Release}},
    {{Hold, Reset, Release, GenStart}, {Hold, QueueStart, Release, ExtOn}, {}},
};

// State changes, [mode][old state][new state].
inline constexpr StepSequence kStateChange[3][3][3] = {
    // Generator
    {{{}, {Hold, GenStop}, {GenStop}}, {{Reset, Release, GenStart}, {}, {}}, {{Reset, GenStart}, {Hold}, {}}},
    // External
    {{{}, {Hold, ExtOff}, {ExtOff}},
     {{QueueStart, Release, ExtOn}, {}, {}},
     {{Hold, QueueStart, Release, ExtOn}, {Hold}, {}}},
    // Software
    {{{}, {Hold}, {}}, {{QueueStart, Release}, {}, {}}, {{Hold, QueueStart, Release}, {Hold}, {}}},
};
} // namespace detail

constexpr bool isMode(std::int32_t mode) {
    return mode == kModeGenerator || mode == kModeExternal || mode == kModeSoftware;
}
constexpr bool isState(std::int32_t state) {
    return state >= kStateActive && state <= kStateSyncStop;
}

// The steps of a change of mode (the state stays) or of state (the mode stays). While stopped,
// a mode change only holds the generator when it becomes the trigger source again. A loaded
// configuration may leave a stored mode or state that no setter accepted; from or to such a
// value nothing is known about the design, so nothing is written.
constexpr StepSequence transitionSteps(std::int32_t oldMode, std::int32_t oldState, std::int32_t newMode,
                                       std::int32_t newState) {
    if (!isMode(oldMode) || !isMode(newMode) || !isState(oldState) || !isState(newState)) {
        return {};
    }
    if (oldMode != newMode) {
        if (newState == kStateActive) {
            return detail::kModeChangeActive[modeIndex(oldMode)][modeIndex(newMode)];
        }
        return newMode == kModeGenerator ? StepSequence{Step::GenStop} : StepSequence{};
    }
    return detail::kStateChange[modeIndex(newMode)][static_cast<std::size_t>(oldState)]
                               [static_cast<std::size_t>(newState)];
}

// ---- access of the trigger parameters ----

inline constexpr std::int32_t kAccessReadWrite = 7;
inline constexpr std::int32_t kAccessReadOnly = 1;

// The trigger parameters made read-write on every mode change, in the order they are changed.
inline constexpr std::array<std::int32_t, 32> kModeControlledIds = {
    sdk::FG_AREATRIGGERMODE,
    sdk::FG_TRIGGERSTATE,
    sdk::FG_TRIGGER_FRAMESPERSECOND,
    sdk::FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR,
    sdk::FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD,
    sdk::FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD,
    sdk::FG_TRIGGER_OUTPUT_EVENT_SELECT,
    sdk::FG_TRIGGERIN_DEBOUNCE,
    sdk::FG_TRIGGERIN_SRC,
    sdk::FG_TRIGGERIN_POLARITY,
    sdk::FG_SENDSOFTWARETRIGGER,
    sdk::FG_TRIGGERIN_DOWNSCALE,
    sdk::FG_TRIGGERIN_DOWNSCALE_PHASE,
    sdk::FG_TRIGGER_MULTIPLY_PULSES,
    sdk::FG_TRIGGERQUEUE_MODE,
    sdk::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE,
    sdk::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE,
    sdk::FG_TRIGGER_PULSEFORMGEN0_DELAY,
    sdk::FG_TRIGGER_PULSEFORMGEN0_WIDTH,
    sdk::FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE,
    sdk::FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE_PHASE,
    sdk::FG_TRIGGER_PULSEFORMGEN1_DELAY,
    sdk::FG_TRIGGER_PULSEFORMGEN1_WIDTH,
    sdk::FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE,
    sdk::FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE_PHASE,
    sdk::FG_TRIGGER_PULSEFORMGEN2_DELAY,
    sdk::FG_TRIGGER_PULSEFORMGEN2_WIDTH,
    sdk::FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE,
    sdk::FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE_PHASE,
    sdk::FG_TRIGGER_PULSEFORMGEN3_DELAY,
    sdk::FG_TRIGGER_PULSEFORMGEN3_WIDTH,
    sdk::FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR,
};

// ---- output sources ----

// Output sources name a pulse-form generator in two numberings (0..3 / 6..9 and 50..53 /
// 60..63); the outputs report the second.
constexpr std::int32_t normalizeOutputSource(std::int32_t source) {
    if (source >= 0 && source <= 3) {
        return source + 50;
    }
    if (source >= 6 && source <= 9) {
        return source + 54;
    }
    return source;
}

// The multiplexer input of a source: pulse-form generators 0..3, bypassed GPI 8..15, bypassed
// front GPI 16..19, the constant level 20.
constexpr std::int32_t outputSourceSelectValue(std::int32_t source) {
    if (source >= 0 && source <= 3) {
        return source;
    }
    if (source >= 6 && source <= 9) {
        return source - 6;
    }
    if (source >= 50 && source <= 53) {
        return source - 50;
    }
    if (source >= 60 && source <= 63) {
        return source - 60;
    }
    if (source == 4 || source == 5) {
        return 20;
    }
    if (source >= 10 && source <= 17) {
        return source - 2;
    }
    if (source >= 20 && source <= 27) {
        return source - 12;
    }
    if (source >= 30 && source <= 33) {
        return source - 14;
    }
    if (source >= 40 && source <= 43) {
        return source - 24;
    }
    return 0;
}

// Every "Not ..." source is its plain source inverted; Vcc is the constant level inverted.
constexpr std::int32_t outputSourceInverted(std::int32_t source) {
    return (source >= 5 && source <= 9) || (source >= 20 && source <= 27) || (source >= 40 && source <= 43) ||
                   (source >= 60 && source <= 67)
               ? 1
               : 0;
}

// ---- trigger inputs ----

// The design numbers the front inputs 16..19 right after GPI 0..7.
constexpr std::uint32_t triggerInputSelectValue(std::int32_t source) {
    return static_cast<std::uint32_t>(source >= 16 ? source - 8 : source);
}

// ---- time base: 8 ns ticks ----

inline constexpr double kMinFrameRate = 0.0291038304567337; // a period of 2^32 ticks
inline constexpr double kMaxFrameRate = 12500000.0;         // a period of 10 ticks
inline constexpr std::int32_t kQueueCapacity = 2040;

constexpr double periodTicks(double framesPerSecond) {
    return 1.0 / ((framesPerSecond * 8.0) * 1e-9);
}

// The frame rate the generator really runs at, for a requested one. Kept within the range the
// frame-rate setter accepts: at the lowest rate the round trip lands a hair below it, and the
// value is set again whenever a generator starts.
constexpr double rederivedFrameRate(double framesPerSecond) {
    double rate = 1.0 / ((periodTicks(framesPerSecond) * 8.0) * 1e-9);
    return std::clamp(rate, kMinFrameRate, kMaxFrameRate);
}

// The generator counts its period from 9 ticks on.
constexpr std::uint32_t generatorPeriodValue(double framesPerSecond) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(periodTicks(framesPerSecond)) - 9u);
}

constexpr std::uint64_t microsecondsToTicks(double microseconds) {
    return static_cast<std::uint64_t>((microseconds * 1000.0) * 0.125 + 0.5);
}

constexpr double ticksToMicroseconds(std::uint64_t ticks) {
    return static_cast<double>(ticks) * 8.0 / 1000.0;
}

// The debounce counts steps of 24 ns.
constexpr std::uint32_t debounceSteps(double microseconds) {
    return static_cast<std::uint32_t>(microseconds * 1000.0 / 24.0 + 0.5);
}
constexpr double debounceMicroseconds(std::uint32_t steps) {
    return (steps * 8.0 * 3.0) / 1000.0;
}

constexpr double frequencyOfPeriod(std::uint32_t ticks) {
    return 1.0 / ((ticks * 8.0) * 1e-9);
}

// True when x lies in [low, high]; false for NaN.
constexpr bool inRange(double x, double low, double high) {
    return x >= low && x <= high;
}

} // namespace kalt::applets::trigger

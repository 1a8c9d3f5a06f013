// The stored values of the area trigger's SDK parameters with their start values, the same in
// every applet that builds the area trigger in: an applet's SdkShadowValues derives from it, so
// that the parts of the area trigger find them as self().sdkShadow.FG_<name>. Times are in
// microseconds, rates in Hz.
#pragma once

#include <cstdint>

namespace kalt::applets {

struct AreaTriggerStoredValues {
    // Mode 1 is the generator and state 2 a sync stop, so the trigger starts stopped; a later
    // change to Active takes the steps of kStateChange[0][2][0], Reset then GenStart.
    std::int32_t FG_AREATRIGGERMODE = 1;
    std::int32_t FG_TRIGGERSTATE = 2;
    // 8 Hz is a period of 1 / (8 × 8e-9) = 15,625,000 ticks, written to the generator as
    // 15,624,991.
    double FG_TRIGGER_FRAMESPERSECOND = 8.0;
    std::int32_t FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR = 1;
    // 1 µs gives 1000 / 24 + 0.5 = 42 debounce steps of 24 ns, read back as 1.008 µs.
    double FG_TRIGGERIN_DEBOUNCE = 1.0;
    std::int32_t FG_TRIGGERIN_SRC = 0;
    std::int32_t FG_TRIGGERIN_POLARITY = 0;
    std::uint32_t FG_TRIGGERIN_DOWNSCALE = 1;
    // Phase 0 with downscale 1 meets phase ≤ downscale − 1, and the design receives it as selected
    // pulse 1.
    std::uint32_t FG_TRIGGERIN_DOWNSCALE_PHASE = 0;
    std::uint32_t FG_SENDSOFTWARETRIGGER = 1;
    std::int32_t FG_TRIGGERIN_STATS_SOURCE = 0;
    std::int32_t FG_TRIGGERIN_STATS_POLARITY = 0;
    std::int32_t FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR = 1;
    std::int32_t FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR = 1;
    std::uint32_t FG_TRIGGER_MULTIPLY_PULSES = 1;
    std::int32_t FG_TRIGGERQUEUE_MODE = 0;
    std::uint32_t FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD = 2047;
    std::uint32_t FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD = 2;
    std::uint32_t FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE = 1;
    std::uint32_t FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE = 0;
    // A delay set to 0 µs is 0 ticks, which the setter writes as 1, so the design then reports
    // 0.008 µs.
    double FG_TRIGGER_PULSEFORMGEN0_DELAY = 0.0;
    // 4 µs is 4000 × 0.125 + 0.5, truncated to 500 ticks.
    double FG_TRIGGER_PULSEFORMGEN0_WIDTH = 4.0;
    std::uint32_t FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE = 1;
    std::uint32_t FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE_PHASE = 0;
    double FG_TRIGGER_PULSEFORMGEN1_DELAY = 0.0;
    double FG_TRIGGER_PULSEFORMGEN1_WIDTH = 4.0;
    std::uint32_t FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE = 1;
    std::uint32_t FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE_PHASE = 0;
    double FG_TRIGGER_PULSEFORMGEN2_DELAY = 0.0;
    double FG_TRIGGER_PULSEFORMGEN2_WIDTH = 4.0;
    std::uint32_t FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE = 1;
    std::uint32_t FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE_PHASE = 0;
    double FG_TRIGGER_PULSEFORMGEN3_DELAY = 0.0;
    double FG_TRIGGER_PULSEFORMGEN3_WIDTH = 4.0;
    // In the output-source numbering, 6 is pulse-form generator 0 inverted, which
    // normalizeOutputSource reports as 60.
    std::int32_t FG_TRIGGERCC_SELECT0 = 6;
    std::int32_t FG_TRIGGERCC_SELECT1 = 5;
    std::int32_t FG_TRIGGERCC_SELECT2 = 5;
    std::int32_t FG_TRIGGERCC_SELECT3 = 5;
    // Source 60 selects multiplexer input 0, pulse-form generator 0, inverted; source 5 selects
    // the constant level 20, inverted.
    std::int32_t FG_TRIGGEROUT_SELECT_GPO_0 = 60;
    std::int32_t FG_TRIGGEROUT_SELECT_GPO_1 = 61;
    std::int32_t FG_TRIGGEROUT_SELECT_GPO_2 = 5;
    std::int32_t FG_TRIGGEROUT_SELECT_GPO_3 = 5;
    std::int32_t FG_TRIGGEROUT_SELECT_GPO_4 = 5;
    std::int32_t FG_TRIGGEROUT_SELECT_GPO_5 = 5;
    std::int32_t FG_TRIGGEROUT_SELECT_GPO_6 = 5;
    std::int32_t FG_TRIGGEROUT_SELECT_GPO_7 = 5;
    std::int32_t FG_TRIGGEROUT_SELECT_FRONT_GPO_0 = 60;
    std::int32_t FG_TRIGGEROUT_SELECT_FRONT_GPO_1 = 61;
    std::int32_t FG_TRIGGEROUT_STATS_SOURCE = 0;
    std::int32_t FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR = 1;
    std::int32_t FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR = 1;
    std::int32_t FG_TRIGGER_OUTPUT_EVENT_SELECT = 0;
};

} // namespace kalt::applets

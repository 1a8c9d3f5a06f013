// The allowed values of the area trigger's SDK parameters, the same in every applet that builds
// the area trigger in (Kestrel, Merlin, Godwit): one table per parameter, named after it. An
// applet's Allowed derives from AreaTriggerAllowed next to the framework's EveryApplet.
#pragma once

#include "wrapper/EnumValueEntry.h"

namespace kalt::applets::allowed {

using kalt::framework::EnumValueEntry;
using kalt::framework::EnumValueTable;

// Low Active maps to 1 and High Active to 0. The input polarity and the statistics polarity both
// use this table, so they accept the same values.
inline constexpr EnumValueEntry kTriggerInputPolarity[] = {{"Low Active", 1, "LOW_ACTIVE"},
                                                           {"High Active", 0, "HIGH_ACTIVE"}};

// The mode values are 1, 2 and 4 rather than consecutive numbers, so values such as 0 or 3 are not
// in the table and are not allowed.
inline constexpr EnumValueEntry kAreaTriggerMode[] = {
    {"Generator", 1, "ATM_GENERATOR"}, {"External", 2, "ATM_EXTERNAL"}, {"Software", 4, "ATM_SOFTWARE"}};

// Value 0 is the active state, and the two stop states follow as 1 and 2.
inline constexpr EnumValueEntry kTriggerState[] = {
    {"Active", 0, "TS_ACTIVE"}, {"Async Stop", 1, "TS_ASYNC_STOP"}, {"Sync Stop", 2, "TS_SYNC_STOP"}};

// Every source a trigger output (camera control line or general-purpose output) can carry.
inline constexpr EnumValueEntry kTriggerOutputSource[] = {
    {"Vcc", 5, "VCC"},
    {"Gnd", 4, "GND"},
    {"Cam A Pulse Generator 0", 50, "CAM_A_PULSEGEN0"},
    {"Cam A Pulse Generator 1", 51, "CAM_A_PULSEGEN1"},
    {"Cam A Pulse Generator 2", 52, "CAM_A_PULSEGEN2"},
    {"Cam A Pulse Generator 3", 53, "CAM_A_PULSEGEN3"},
    {"Not Cam A Pulse Generator 0", 60, "CAM_A_NOT_PULSEGEN0"},
    {"Not Cam A Pulse Generator 1", 61, "CAM_A_NOT_PULSEGEN1"},
    {"Not Cam A Pulse Generator 2", 62, "CAM_A_NOT_PULSEGEN2"},
    {"Not Cam A Pulse Generator 3", 63, "CAM_A_NOT_PULSEGEN3"},
    {"Bypass GPI 0", 10, "BYPASS_GPI_0"},
    {"Not Bypass GPI 0", 20, "NOT_BYPASS_GPI_0"},
    {"Bypass GPI 1", 11, "BYPASS_GPI_1"},
    {"Not Bypass GPI 1", 21, "NOT_BYPASS_GPI_1"},
    {"Bypass GPI 2", 12, "BYPASS_GPI_2"},
    {"Not Bypass GPI 2", 22, "NOT_BYPASS_GPI_2"},
    {"Bypass GPI 3", 13, "BYPASS_GPI_3"},
    {"Not Bypass GPI 3", 23, "NOT_BYPASS_GPI_3"},
    {"Bypass GPI 4 (not available on Quillon)", 14, "BYPASS_GPI_4"},
    {"Not Bypass GPI 4 (not available on Quillon)", 24, "NOT_BYPASS_GPI_4"},
    {"Bypass GPI 5 (not available on Quillon)", 15, "BYPASS_GPI_5"},
    {"Not Bypass GPI 5 (not available on Quillon)", 25, "NOT_BYPASS_GPI_5"},
    {"Bypass GPI 6 (not available on Quillon)", 16, "BYPASS_GPI_6"},
    {"Not Bypass GPI 6 (not available on Quillon)", 26, "NOT_BYPASS_GPI_6"},
    {"Bypass GPI 7 (not available on Quillon)", 17, "BYPASS_GPI_7"},
    {"Not Bypass GPI 7 (not available on Quillon)", 27, "NOT_BYPASS_GPI_7"},
    {"Bypass Front-GPI 0", 30, "BYPASS_FRONT_GPI_0"},
    {"Not Bypass Front-GPI 0", 40, "NOT_BYPASS_FRONT_GPI_0"},
    {"Bypass Front-GPI 1", 31, "BYPASS_FRONT_GPI_1"},
    {"Not Bypass Front-GPI 1", 41, "NOT_BYPASS_FRONT_GPI_1"},
    {"Bypass Front-GPI 2", 32, "BYPASS_FRONT_GPI_2"},
    {"Not Bypass Front-GPI 2", 42, "NOT_BYPASS_FRONT_GPI_2"},
    {"Bypass Front-GPI 3", 33, "BYPASS_FRONT_GPI_3"},
    {"Not Bypass Front-GPI 3", 43, "NOT_BYPASS_FRONT_GPI_3"},
    {"Pulse Generator 0", 0, "PULSEGEN0"},
    {"Pulse Generator 1", 1, "PULSEGEN1"},
    {"Pulse Generator 2", 2, "PULSEGEN2"},
    {"Pulse Generator 3", 3, "PULSEGEN3"},
    {"Not Pulse Generator 0", 6, "NOT_PULSEGEN0"},
    {"Not Pulse Generator 1", 7, "NOT_PULSEGEN1"},
    {"Not Pulse Generator 2", 8, "NOT_PULSEGEN2"},
    {"Not Pulse Generator 3", 9, "NOT_PULSEGEN3"},
};

// These four entries repeat the plain pulse-generator entries of kTriggerOutputSource with the
// same numbers 0 to 3. The inverted and camera-side variants are left out, so parameters that name
// a generator only accept one of the four.
inline constexpr EnumValueEntry kPulseGenerator[] = {{"Pulse Generator 0", 0, "PULSEGEN0"},
                                                     {"Pulse Generator 1", 1, "PULSEGEN1"},
                                                     {"Pulse Generator 2", 2, "PULSEGEN2"},
                                                     {"Pulse Generator 3", 3, "PULSEGEN3"}};

// One table per parameter of the area trigger.
struct AreaTriggerAllowed {
    // Trigger input, statistics and queue
    static constexpr EnumValueTable FG_TRIGGERIN_SRC = kalt::framework::allowed::kTriggerInput;
    // The polarity shares kTriggerInputPolarity with FG_TRIGGERIN_STATS_POLARITY below, so both
    // parameters take the same two values.
    static constexpr EnumValueTable FG_TRIGGERIN_POLARITY = kTriggerInputPolarity;
    // The busy flag takes its values from the framework's shared kBusy table, not from a table
    // defined here.
    static constexpr EnumValueTable FG_SOFTWARETRIGGER_IS_BUSY = kalt::framework::allowed::kBusy;
    // The statistics source uses the same framework kTriggerInput table as FG_TRIGGERIN_SRC, so
    // the statistics can watch any input that the trigger itself can use.
    static constexpr EnumValueTable FG_TRIGGERIN_STATS_SOURCE = kalt::framework::allowed::kTriggerInput;
    static constexpr EnumValueTable FG_TRIGGERIN_STATS_POLARITY = kTriggerInputPolarity;
    // This clear parameter and the min/max-frequency clear after it take the framework's kApply
    // table, like every other clear parameter in this struct.
    static constexpr EnumValueTable FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR = kalt::framework::allowed::kApply;
    static constexpr EnumValueTable FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR =
        kalt::framework::allowed::kApply;
    // The queue mode is a plain on/off choice from the framework's kOnOff table.
    static constexpr EnumValueTable FG_TRIGGERQUEUE_MODE = kalt::framework::allowed::kOnOff;

    // Mode and state
    static constexpr EnumValueTable FG_AREATRIGGERMODE = kAreaTriggerMode;
    // The trigger state uses kTriggerState above: one active value and two stop values.
    static constexpr EnumValueTable FG_TRIGGERSTATE = kTriggerState;
    // This yes/no flag has its own kApply clear parameter on the next entry.
    static constexpr EnumValueTable FG_TRIGGER_EXCEEDED_PERIOD_LIMITS = kalt::framework::allowed::kYesNo;
    static constexpr EnumValueTable FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR =
        kalt::framework::allowed::kApply;

    // Outputs and monitoring
    static constexpr EnumValueTable FG_TRIGGERCC_SELECT0 = kTriggerOutputSource;
    // Every camera-control select from 0 to 3 takes the full kTriggerOutputSource table, so any
    // source in it can drive any of these lines.
    static constexpr EnumValueTable FG_TRIGGERCC_SELECT1 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGERCC_SELECT2 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGERCC_SELECT3 = kTriggerOutputSource;
    // Each general-purpose output from 0 to 7 takes the same full source table as the
    // camera-control selects.
    static constexpr EnumValueTable FG_TRIGGEROUT_SELECT_GPO_0 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_SELECT_GPO_1 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_SELECT_GPO_2 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_SELECT_GPO_3 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_SELECT_GPO_4 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_SELECT_GPO_5 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_SELECT_GPO_6 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_SELECT_GPO_7 = kTriggerOutputSource;
    // The two front outputs also take the full source table, including the Front-GPI bypass
    // entries.
    static constexpr EnumValueTable FG_TRIGGEROUT_SELECT_FRONT_GPO_0 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_SELECT_FRONT_GPO_1 = kTriggerOutputSource;
    // The output statistics source takes only kPulseGenerator, so it can name pulse generators 0
    // to 3 and no other output source.
    static constexpr EnumValueTable FG_TRIGGEROUT_STATS_SOURCE = kPulseGenerator;
    static constexpr EnumValueTable FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR = kalt::framework::allowed::kApply;
    // This yes/no flag is paired with a kApply clear parameter, in the same way as the
    // exceeded-period-limits flag.
    static constexpr EnumValueTable FG_MISSING_CAMERA_FRAME_RESPONSE = kalt::framework::allowed::kYesNo;
    static constexpr EnumValueTable FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR = kalt::framework::allowed::kApply;
    // The output event select is limited to the four pulse generators of kPulseGenerator, like the
    // output statistics source.
    static constexpr EnumValueTable FG_TRIGGER_OUTPUT_EVENT_SELECT = kPulseGenerator;
};

} // namespace kalt::applets::allowed

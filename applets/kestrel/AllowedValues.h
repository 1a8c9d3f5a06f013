// The allowed values of every enumerated SDK parameter of Kestrel: one table per parameter, named
// after it (kestrel::Allowed::FG_TRIGGERIN_SRC); shared handlers reach them as Applet::Allowed.
// The setter accepts exactly these values, the parameter-information tree lists them in this
// order, and Info answers their constants. Several parameters share one table where they offer
// the same choice.
#pragma once

#include "wrapper/EnumValueEntry.h"

namespace kestrel {

using kalt::framework::EnumValueEntry;
using kalt::framework::EnumValueTable;

// The tables of the parameters every applet handles alike come from EveryApplet.
struct Allowed : kalt::framework::allowed::EveryApplet {
    // Tables other applets offer too, under their own parameter names.
    static constexpr EnumValueTable kBusy = kalt::framework::allowed::kBusy;
    static constexpr EnumValueTable kLutImplementation = kalt::framework::allowed::kLutImplementation;
    static constexpr EnumValueTable kCameraLinkFormat = kalt::framework::allowed::kCameraLinkFormat;
    static constexpr EnumValueTable kTriggerInputSource = kalt::framework::allowed::kTriggerInput;
    static constexpr EnumValueTable kLutType = kalt::framework::allowed::kLutType;
    static constexpr EnumValueTable kBitAlignment = kalt::framework::allowed::kBitAlignment;

    // ---- tables ----

    // The hexadecimal digits of a geometry code spell its name (regions, taps and readout in X, then
    // in Y).
    static constexpr EnumValueEntry kTapGeometry[] = {
        {"1X-1Y", 0x1100110, "FG_GEOMETRY_1X_1Y"},     {"1X-2Y", 0x1100210, "FG_GEOMETRY_1X_2Y"},
        {"1X-2YE", 0x1100211, "FG_GEOMETRY_1X_2YE"},   {"1X2-1Y", 0x1200110, "FG_GEOMETRY_1X2_1Y"},
        {"1X2-2YE", 0x1200211, "FG_GEOMETRY_1X2_2YE"}, {"1X3-1Y", 0x1300110, "FG_GEOMETRY_1X3_1Y"},
        {"1X4-1Y", 0x1400110, "FG_GEOMETRY_1X4_1Y"},   {"2X-1Y", 0x2100110, "FG_GEOMETRY_2X_1Y"},
        {"2XE-1Y", 0x2110110, "FG_GEOMETRY_2XE_1Y"},   {"2XM-1Y", 0x2120110, "FG_GEOMETRY_2XM_1Y"},
        {"2X-2Y", 0x2100210, "FG_GEOMETRY_2X_2Y"},     {"2X-2YE", 0x2100211, "FG_GEOMETRY_2X_2YE"},
        {"2XE-2Y", 0x2110210, "FG_GEOMETRY_2XE_2Y"},   {"2XE-2YE", 0x2110211, "FG_GEOMETRY_2XE_2YE"},
        {"2XM-2Y", 0x2120210, "FG_GEOMETRY_2XM_2Y"},   {"2XM-2YE", 0x2120211, "FG_GEOMETRY_2XM_2YE"},
        {"2X2-1Y", 0x2200110, "FG_GEOMETRY_2X2_1Y"},   {"2X2E-1Y", 0x2210110, "FG_GEOMETRY_2X2E_1Y"},
        {"2X2M-1Y", 0x2220110, "FG_GEOMETRY_2X2M_1Y"}, {"4X-1Y", 0x4100110, "FG_GEOMETRY_4X_1Y"},
    };

    static constexpr EnumValueEntry kVantagePoint[] = {
        {"Top-Left", 0, "FG_VANTAGEPOINT_TOP_LEFT"},
        {"Top-Right", 1, "FG_VANTAGEPOINT_TOP_RIGHT"},
        {"Bottom-Left", 2, "FG_VANTAGEPOINT_BOTTOM_LEFT"},
        {"Bottom-Right", 3, "FG_VANTAGEPOINT_BOTTOM_RIGHT"},
    };

    static constexpr EnumValueEntry kTriggerInputPolarity[] = {{"Low Active", 1, "LOW_ACTIVE"},
                                                               {"High Active", 0, "HIGH_ACTIVE"}};

    static constexpr EnumValueEntry kAreaTriggerMode[] = {
        {"Generator", 1, "ATM_GENERATOR"}, {"External", 2, "ATM_EXTERNAL"}, {"Software", 4, "ATM_SOFTWARE"}};

    static constexpr EnumValueEntry kTriggerState[] = {
        {"Active", 0, "TS_ACTIVE"}, {"Async Stop", 1, "TS_ASYNC_STOP"}, {"Sync Stop", 2, "TS_SYNC_STOP"}};

    // Every source a trigger output (camera control line or general-purpose output) can carry.
    static constexpr EnumValueEntry kTriggerOutputSource[] = {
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

    static constexpr EnumValueEntry kPulseGenerator[] = {{"Pulse Generator 0", 0, "PULSEGEN0"},
                                                         {"Pulse Generator 1", 1, "PULSEGEN1"},
                                                         {"Pulse Generator 2", 2, "PULSEGEN2"},
                                                         {"Pulse Generator 3", 3, "PULSEGEN3"}};

    static constexpr EnumValueEntry kBayerPattern[] = {
        {"Green Followed By Red", 3, "GreenFollowedByRed"},
        {"Green Followed By Blue", 0, "GreenFollowedByBlue"},
        {"Red Followed By Green", 2, "RedFollowedByGreen"},
        {"Blue Followed By Green", 1, "BlueFollowedByGreen"},
    };

    static constexpr EnumValueEntry kOutputFormat[] = {{"Color 24bit", 2, "FG_COL24"},
                                                       {"Color 48bit", 6, "FG_COL48"}};

    // ---- one table per parameter ----

    // Camera Link and tap geometry
    static constexpr EnumValueTable FG_CAMERA_LINK_CAMTYPE = kCameraLinkFormat;
    static constexpr EnumValueTable FG_TAPGEOMETRY = kTapGeometry;
    static constexpr EnumValueTable FG_VANTAGEPOINT = kVantagePoint;

    // Trigger input, statistics and queue
    static constexpr EnumValueTable FG_TRIGGERIN_SRC = kTriggerInputSource;
    static constexpr EnumValueTable FG_TRIGGERIN_POLARITY = kTriggerInputPolarity;
    static constexpr EnumValueTable FG_SOFTWARETRIGGER_IS_BUSY = kBusy;
    static constexpr EnumValueTable FG_TRIGGERIN_STATS_SOURCE = kTriggerInputSource;
    static constexpr EnumValueTable FG_TRIGGERIN_STATS_POLARITY = kTriggerInputPolarity;
    static constexpr EnumValueTable FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR = kApply;
    static constexpr EnumValueTable FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR = kApply;
    static constexpr EnumValueTable FG_TRIGGERQUEUE_MODE = kOnOff;

    // Area trigger
    static constexpr EnumValueTable FG_AREATRIGGERMODE = kAreaTriggerMode;
    static constexpr EnumValueTable FG_TRIGGERSTATE = kTriggerState;
    static constexpr EnumValueTable FG_TRIGGER_EXCEEDED_PERIOD_LIMITS = kYesNo;
    static constexpr EnumValueTable FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR = kApply;

    // Trigger outputs and monitoring
    static constexpr EnumValueTable FG_TRIGGERCC_SELECT0 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGERCC_SELECT1 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGERCC_SELECT2 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGERCC_SELECT3 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_SELECT_GPO_0 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_SELECT_GPO_1 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_SELECT_GPO_2 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_SELECT_GPO_3 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_SELECT_GPO_4 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_SELECT_GPO_5 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_SELECT_GPO_6 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_SELECT_GPO_7 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_SELECT_FRONT_GPO_0 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_SELECT_FRONT_GPO_1 = kTriggerOutputSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_STATS_SOURCE = kPulseGenerator;
    static constexpr EnumValueTable FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR = kApply;
    static constexpr EnumValueTable FG_MISSING_CAMERA_FRAME_RESPONSE = kYesNo;
    static constexpr EnumValueTable FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR = kApply;
    static constexpr EnumValueTable FG_TRIGGER_OUTPUT_EVENT_SELECT = kPulseGenerator;

    // Image path
    static constexpr EnumValueTable FG_BAYERINIT = kBayerPattern;
    static constexpr EnumValueTable FG_LUT_IMPLEMENTATION_TYPE = kLutImplementation;
    static constexpr EnumValueTable FG_LUT_TYPE = kLutType;
    static constexpr EnumValueTable FG_PROCESSING_INVERT = kOnOff;
    static constexpr EnumValueTable FG_FORMAT = kOutputFormat;
    static constexpr EnumValueTable FG_BITALIGNMENT = kBitAlignment;
};

} // namespace kestrel

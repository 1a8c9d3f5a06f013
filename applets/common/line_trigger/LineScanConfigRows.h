// The configuration rows of the line-scan trigger system and the signal routing, which every
// line-scan applet saves, loads and defaults alike, in this order: line trigger, ExSync, shaft
// encoder, image trigger and flash, then the camera-control and output routing, the analyzers,
// the legacy camera-control codes (after the routing they override) and the custom signal events.
// Used inside an applet's config::table as its last rows.
#pragma once

#include "config/ConfigMapping.h"
#include "config/FamilyConfigRow.h"

// clang-format off
#define KALT_LINE_SCAN_CONFIG_ROWS \
    KALT_CONFIG_ROW(FG_LINETRIGGERMODE, Int32, FromStored, StoredAndApplied, 1), \
    KALT_CONFIG_ROW(FG_EXSYNCON, Int32, FromStored, StoredAndApplied, 1), \
    KALT_CONFIG_ROW(FG_LINETRIGGERINSRC, Int32, FromStored, StoredAndApplied, 1), \
    KALT_CONFIG_ROW(FG_LINETRIGGERINPOLARITY, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_LINETRIGGERDEBOUNCING, Double, FromStored, StoredAndApplied, 0.112), \
    KALT_CONFIG_ROW(FG_LINE_DOWNSCALE, Int32, FromStored, StoredAndApplied, 1), \
    KALT_CONFIG_ROW(FG_LINE_DOWNSCALEINIT, Int32, FromStored, StoredAndApplied, 1), \
    KALT_CONFIG_ROW(FG_SHAFTENCODERON, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_SHAFTENCODERMODE, Int32, FromStored, StoredAndApplied, 1), \
    KALT_CONFIG_ROW(FG_SHAFTENCODERINSRC, Int32, FromStored, StoredAndApplied, 2), \
    KALT_CONFIG_ROW(FG_SHAFTENCODERLEADING, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_SHAFTENCODER_COMPENSATION_ENABLE, Int32, FromStored, StoredAndApplied, 1), \
    KALT_CONFIG_ROW(FG_SHAFTENCODER_COMPENSATION_COUNT, Int32, FromGetter, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_LINEPERIODE, Double, FromStored, StoredAndApplied, 200.0), \
    KALT_CONFIG_ROW(FG_LINEEXPOSURE, Double, FromStored, StoredAndApplied, 19.0), \
    KALT_CONFIG_ROW(FG_EXSYNCPOLARITY, Int32, FromStored, StoredAndApplied, 1), \
    KALT_CONFIG_ROW(FG_LINETRIGGERDELAY, Double, FromStored, StoredAndApplied, 0.0), \
    KALT_CONFIG_ROW(FG_IMGTRIGGERMODE, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_IMGTRIGGERON, Int32, FromStored, StoredAndApplied, 1), \
    KALT_CONFIG_ROW(FG_FLASHON, Int32, FromStored, StoredAndApplied, 1), \
    KALT_CONFIG_ROW(FG_IMGTRIGGER_ASYNC_HEIGHT, Int32, FromStored, StoredAndApplied, 1024), \
    KALT_CONFIG_ROW(FG_IMGTRIGGERINSRC, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_IMGTRIGGERINPOLARITY, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_IMGTRIGGERGATEDELAY, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_IMGTRIGGERDEBOUNCING, Double, FromStored, StoredAndApplied, 0.112), \
    KALT_CONFIG_ROW(FG_FLASH_POLARITY, Int32, FromStored, StoredAndApplied, 1), \
    KALT_CONFIG_ROW(FG_STROBEPULSEDELAY, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_SETSOFTWARETRIGGER, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_FAMILY_ROW(FG_CC1_SOURCE, Int32, FromStored, StoredAndApplied, 2000, get_cameraControlSource<1>, set_cameraControlSource<1>), \
    KALT_CONFIG_FAMILY_ROW(FG_CC1_POLARITY, Int32, FromStored, StoredAndApplied, 1, get_cameraControlPolarity<1>, set_cameraControlPolarity<1>), \
    KALT_CONFIG_FAMILY_ROW(FG_CC2_SOURCE, Int32, FromStored, StoredAndApplied, 5, get_cameraControlSource<2>, set_cameraControlSource<2>), \
    KALT_CONFIG_FAMILY_ROW(FG_CC2_POLARITY, Int32, FromStored, StoredAndApplied, 1, get_cameraControlPolarity<2>, set_cameraControlPolarity<2>), \
    KALT_CONFIG_FAMILY_ROW(FG_CC3_SOURCE, Int32, FromStored, StoredAndApplied, 5, get_cameraControlSource<3>, set_cameraControlSource<3>), \
    KALT_CONFIG_FAMILY_ROW(FG_CC3_POLARITY, Int32, FromStored, StoredAndApplied, 1, get_cameraControlPolarity<3>, set_cameraControlPolarity<3>), \
    KALT_CONFIG_FAMILY_ROW(FG_CC4_SOURCE, Int32, FromStored, StoredAndApplied, 5, get_cameraControlSource<4>, set_cameraControlSource<4>), \
    KALT_CONFIG_FAMILY_ROW(FG_CC4_POLARITY, Int32, FromStored, StoredAndApplied, 1, get_cameraControlPolarity<4>, set_cameraControlPolarity<4>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_GPO_0_SOURCE, Int32, FromGetter, StoredAndApplied, 2002, get_gpoSource<0>, set_gpoSource<0>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_GPO_0_POLARITY, Int32, FromGetter, StoredAndApplied, 1, get_gpoPolarity<0>, set_gpoPolarity<0>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_GPO_1_SOURCE, Int32, FromGetter, StoredAndApplied, 2001, get_gpoSource<1>, set_gpoSource<1>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_GPO_1_POLARITY, Int32, FromGetter, StoredAndApplied, 1, get_gpoPolarity<1>, set_gpoPolarity<1>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_GPO_2_SOURCE, Int32, FromGetter, StoredAndApplied, 2000, get_gpoSource<2>, set_gpoSource<2>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_GPO_2_POLARITY, Int32, FromGetter, StoredAndApplied, 1, get_gpoPolarity<2>, set_gpoPolarity<2>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_GPO_3_SOURCE, Int32, FromGetter, StoredAndApplied, 5, get_gpoSource<3>, set_gpoSource<3>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_GPO_3_POLARITY, Int32, FromGetter, StoredAndApplied, 1, get_gpoPolarity<3>, set_gpoPolarity<3>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_GPO_4_SOURCE, Int32, FromGetter, StoredAndApplied, 5, get_gpoSource<4>, set_gpoSource<4>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_GPO_4_POLARITY, Int32, FromGetter, StoredAndApplied, 1, get_gpoPolarity<4>, set_gpoPolarity<4>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_GPO_5_SOURCE, Int32, FromGetter, StoredAndApplied, 5, get_gpoSource<5>, set_gpoSource<5>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_GPO_5_POLARITY, Int32, FromGetter, StoredAndApplied, 1, get_gpoPolarity<5>, set_gpoPolarity<5>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_GPO_6_SOURCE, Int32, FromGetter, StoredAndApplied, 5, get_gpoSource<6>, set_gpoSource<6>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_GPO_6_POLARITY, Int32, FromGetter, StoredAndApplied, 1, get_gpoPolarity<6>, set_gpoPolarity<6>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_GPO_7_SOURCE, Int32, FromGetter, StoredAndApplied, 5, get_gpoSource<7>, set_gpoSource<7>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_GPO_7_POLARITY, Int32, FromGetter, StoredAndApplied, 1, get_gpoPolarity<7>, set_gpoPolarity<7>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_FRONT_GPO_0_SOURCE, Int32, FromGetter, StoredAndApplied, 2002, get_frontGpoSource<0>, set_frontGpoSource<0>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_FRONT_GPO_0_POLARITY, Int32, FromGetter, StoredAndApplied, 1, get_frontGpoPolarity<0>, set_frontGpoPolarity<0>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_FRONT_GPO_1_SOURCE, Int32, FromGetter, StoredAndApplied, 2001, get_frontGpoSource<1>, set_frontGpoSource<1>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_FRONT_GPO_1_POLARITY, Int32, FromGetter, StoredAndApplied, 1, get_frontGpoPolarity<1>, set_frontGpoPolarity<1>), \
    KALT_CONFIG_ROW(FG_DIGIO_OUTPUT, Int32, FromGetter, StoredAndApplied, 3), \
    KALT_CONFIG_ROW(FG_DIGIO_INPUT, Int32, FromGetter, NotLoaded, NoDefault), \
    KALT_CONFIG_FAMILY_ROW(FG_SIGNAL_ANALYZER_0_SOURCE, Int32, FromGetter, StoredAndApplied, 2000, get_analyzerSource<0>, set_analyzerSource<0>), \
    KALT_CONFIG_FAMILY_ROW(FG_SIGNAL_ANALYZER_0_POLARITY, Int32, FromGetter, StoredAndApplied, 1, get_analyzerPolarity<0>, set_analyzerPolarity<0>), \
    KALT_CONFIG_FAMILY_ROW(FG_SIGNAL_ANALYZER_0_PERIOD_CURRENT, Double, FromGetter, NotLoaded, NoDefault, get_analyzerPeriodCurrent<0>), \
    KALT_CONFIG_FAMILY_ROW(FG_SIGNAL_ANALYZER_0_PERIOD_MAX, Double, FromGetter, NotLoaded, NoDefault, get_analyzerPeriodMax<0>), \
    KALT_CONFIG_FAMILY_ROW(FG_SIGNAL_ANALYZER_0_PERIOD_MIN, Double, FromGetter, NotLoaded, NoDefault, get_analyzerPeriodMin<0>), \
    KALT_CONFIG_FAMILY_ROW(FG_SIGNAL_ANALYZER_0_PULSE_COUNT, Int32, FromGetter, NotLoaded, NoDefault, get_analyzerPulseCount<0>), \
    KALT_CONFIG_FAMILY_ROW(FG_SIGNAL_ANALYZER_1_SOURCE, Int32, FromGetter, StoredAndApplied, 2100, get_analyzerSource<1>, set_analyzerSource<1>), \
    KALT_CONFIG_FAMILY_ROW(FG_SIGNAL_ANALYZER_1_POLARITY, Int32, FromGetter, StoredAndApplied, 1, get_analyzerPolarity<1>, set_analyzerPolarity<1>), \
    KALT_CONFIG_FAMILY_ROW(FG_SIGNAL_ANALYZER_1_PERIOD_CURRENT, Double, FromGetter, NotLoaded, NoDefault, get_analyzerPeriodCurrent<1>), \
    KALT_CONFIG_FAMILY_ROW(FG_SIGNAL_ANALYZER_1_PERIOD_MAX, Double, FromGetter, NotLoaded, NoDefault, get_analyzerPeriodMax<1>), \
    KALT_CONFIG_FAMILY_ROW(FG_SIGNAL_ANALYZER_1_PERIOD_MIN, Double, FromGetter, NotLoaded, NoDefault, get_analyzerPeriodMin<1>), \
    KALT_CONFIG_FAMILY_ROW(FG_SIGNAL_ANALYZER_1_PULSE_COUNT, Int32, FromGetter, NotLoaded, NoDefault, get_analyzerPulseCount<1>), \
    KALT_CONFIG_ROW(FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE, Int64, FromGetter, NotLoaded, NoDefault), \
    KALT_CONFIG_ROW(FG_SIGNAL_ANALYZER_CLEAR, Int32, FromStored, StoredAndApplied, 1), \
    KALT_CONFIG_FAMILY_ROW(FG_CCSEL0, Int32, FromGetter, StoredAndApplied, 0, get_legacyCameraControl<0>, set_legacyCameraControl<0>), \
    KALT_CONFIG_FAMILY_ROW(FG_CCSEL1, Int32, FromGetter, StoredAndApplied, 5, get_legacyCameraControl<1>, set_legacyCameraControl<1>), \
    KALT_CONFIG_FAMILY_ROW(FG_CCSEL2, Int32, FromGetter, StoredAndApplied, 5, get_legacyCameraControl<2>, set_legacyCameraControl<2>), \
    KALT_CONFIG_FAMILY_ROW(FG_CCSEL3, Int32, FromGetter, StoredAndApplied, 5, get_legacyCameraControl<3>, set_legacyCameraControl<3>), \
    KALT_CONFIG_FAMILY_ROW(FG_CUSTOM_SIGNAL_EVENT_0_SOURCE, Int32, FromGetter, StoredAndApplied, 2000, get_signalEventSource<0>, set_signalEventSource<0>), \
    KALT_CONFIG_FAMILY_ROW(FG_CUSTOM_SIGNAL_EVENT_0_POLARITY, Int32, FromGetter, StoredAndApplied, 1, get_signalEventPolarity<0>, set_signalEventPolarity<0>), \
    KALT_CONFIG_FAMILY_ROW(FG_CUSTOM_SIGNAL_EVENT_1_SOURCE, Int32, FromGetter, StoredAndApplied, 2002, get_signalEventSource<1>, set_signalEventSource<1>), \
    KALT_CONFIG_FAMILY_ROW(FG_CUSTOM_SIGNAL_EVENT_1_POLARITY, Int32, FromGetter, StoredAndApplied, 1, get_signalEventPolarity<1>, set_signalEventPolarity<1>)
// clang-format on

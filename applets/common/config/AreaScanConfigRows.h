// The configuration rows the grey and the RGB area-scan applets (Merlin, Godwit) save, load and
// default alike, in two runs; each applet's table places its own rows and the runs of the camera
// simulator (simulator/SimulatorConfigRows.h) and the processing (lut/ProcessingConfigRows.h)
// between them and so keeps its order: the camera, debug selections, geometry, window and camera
// format (with the camera type's and format's start values as parameters) first, the area trigger
// system last. Kestrel's table names the same keys but saves every value from its getter.
#pragma once

#include "config/ConfigMapping.h"
#include "config/FamilyConfigRow.h"

// clang-format off
#define KALT_AREA_SCAN_CAMERA_CONFIG_ROWS(camTypeDefault, formatDefault) \
    KALT_CONFIG_ROW(FG_TIMEOUT, Int32, FromStored, StoredAndApplied, 1000000), \
    KALT_CONFIG_ROW(FG_CAMERA_LINK_CAMTYPE, Int32, FromStored, StoredAndApplied, camTypeDefault), \
    KALT_CONFIG_ROW(FG_USEDVAL, Int32, FromStored, StoredAndApplied, 1), \
    KALT_CONFIG_ROW(FG_DEBUGSOURCE, Int32, FromStored, NotLoaded, NoDefault), \
    KALT_CONFIG_ROW(FG_DEBUGINENABLE, Int32, FromGetter, NotLoaded, NoDefault), \
    KALT_CONFIG_ROW(FG_DEBUGFILE, Text, FromGetter, StoredAndApplied, ""), \
    KALT_CONFIG_ROW(FG_DEBUGOUTENABLE, Int32, FromGetter, NotLoaded, NoDefault), \
    KALT_CONFIG_ROW(FG_TAPGEOMETRY, Int32, FromStored, StoredAndApplied, 0x1100110), \
    KALT_CONFIG_ROW(FG_SENSORWIDTH, Int32, FromStored, StoredAndApplied, 1024), \
    KALT_CONFIG_ROW(FG_SENSORHEIGHT, Int32, FromStored, StoredAndApplied, 1024), \
    KALT_CONFIG_ROW(FG_VANTAGEPOINT, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_WIDTH, Int32, FromStored, StoredAndApplied, 1024), \
    KALT_CONFIG_ROW(FG_HEIGHT, Int32, FromStored, StoredAndApplied, 1024), \
    KALT_CONFIG_ROW(FG_XOFFSET, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_YOFFSET, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_FORMAT, Int32, FromStored, StoredAndApplied, formatDefault)

// The area trigger run, last in each table. FG_AREATRIGGERMODE and FG_TRIGGERSTATE are only
// Applied, not stored in pass 1, so they head the run: the later setters of pass 2, such as the
// queue mode's, which writes nothing in Generator mode, see the file's mode only once its setter
// has accepted it. The rate, debounce, delay, width and GPO rows save what their getters answer
// rather than a stored value. FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR is neither saved nor loaded, so
// only applyDefaults calls its setter. The queue threshold defaults, 2047 and 2, are the ends of
// the range setQueueThreshold accepts.
#define KALT_AREA_SCAN_TRIGGER_CONFIG_ROWS \
    KALT_CONFIG_ROW(FG_AREATRIGGERMODE, Int32, FromStored, Applied, 1), \
    KALT_CONFIG_ROW(FG_TRIGGERSTATE, Int32, FromStored, Applied, 2), \
    KALT_CONFIG_ROW(FG_TRIGGER_FRAMESPERSECOND, Double, FromGetter, StoredAndApplied, 8.0), \
    KALT_CONFIG_ROW(FG_TRIGGERIN_DEBOUNCE, Double, FromGetter, StoredAndApplied, 1.0), \
    KALT_CONFIG_ROW(FG_TRIGGERIN_SRC, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_TRIGGERIN_POLARITY, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_TRIGGERIN_DOWNSCALE, Int32, FromStored, StoredAndApplied, 1), \
    KALT_CONFIG_ROW(FG_TRIGGERIN_DOWNSCALE_PHASE, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_TRIGGERIN_STATS_SOURCE, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_TRIGGERIN_STATS_POLARITY, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR, Int32, NotSaved, NotLoaded, 1), \
    KALT_CONFIG_ROW(FG_TRIGGER_MULTIPLY_PULSES, Int32, FromStored, StoredAndApplied, 1), \
    KALT_CONFIG_ROW(FG_TRIGGERQUEUE_MODE, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD, Int32, FromStored, StoredAndApplied, 2047), \
    KALT_CONFIG_ROW(FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD, Int32, FromStored, StoredAndApplied, 2), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE, Int32, FromStored, StoredAndApplied, 1, get_pulseFormDownscale<0>, set_pulseFormDownscale<0>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE, Int32, FromStored, StoredAndApplied, 0, get_pulseFormPhase<0>, set_pulseFormPhase<0>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGER_PULSEFORMGEN0_DELAY, Double, FromGetter, StoredAndApplied, 0.0, get_pulseFormDelay<0>, set_pulseFormDelay<0>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGER_PULSEFORMGEN0_WIDTH, Double, FromGetter, StoredAndApplied, 4.0, get_pulseFormWidth<0>, set_pulseFormWidth<0>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE, Int32, FromStored, StoredAndApplied, 1, get_pulseFormDownscale<1>, set_pulseFormDownscale<1>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE_PHASE, Int32, FromStored, StoredAndApplied, 0, get_pulseFormPhase<1>, set_pulseFormPhase<1>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGER_PULSEFORMGEN1_DELAY, Double, FromGetter, StoredAndApplied, 0.0, get_pulseFormDelay<1>, set_pulseFormDelay<1>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGER_PULSEFORMGEN1_WIDTH, Double, FromGetter, StoredAndApplied, 4.0, get_pulseFormWidth<1>, set_pulseFormWidth<1>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE, Int32, FromStored, StoredAndApplied, 1, get_pulseFormDownscale<2>, set_pulseFormDownscale<2>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE_PHASE, Int32, FromStored, StoredAndApplied, 0, get_pulseFormPhase<2>, set_pulseFormPhase<2>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGER_PULSEFORMGEN2_DELAY, Double, FromGetter, StoredAndApplied, 0.0, get_pulseFormDelay<2>, set_pulseFormDelay<2>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGER_PULSEFORMGEN2_WIDTH, Double, FromGetter, StoredAndApplied, 4.0, get_pulseFormWidth<2>, set_pulseFormWidth<2>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE, Int32, FromStored, StoredAndApplied, 1, get_pulseFormDownscale<3>, set_pulseFormDownscale<3>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE_PHASE, Int32, FromStored, StoredAndApplied, 0, get_pulseFormPhase<3>, set_pulseFormPhase<3>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGER_PULSEFORMGEN3_DELAY, Double, FromGetter, StoredAndApplied, 0.0, get_pulseFormDelay<3>, set_pulseFormDelay<3>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGER_PULSEFORMGEN3_WIDTH, Double, FromGetter, StoredAndApplied, 4.0, get_pulseFormWidth<3>, set_pulseFormWidth<3>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGERCC_SELECT0, Int32, FromStored, StoredAndApplied, 6, get_cameraControlSelect<0>, set_cameraControlSelect<0>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGERCC_SELECT1, Int32, FromStored, StoredAndApplied, 5, get_cameraControlSelect<1>, set_cameraControlSelect<1>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGERCC_SELECT2, Int32, FromStored, StoredAndApplied, 5, get_cameraControlSelect<2>, set_cameraControlSelect<2>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGERCC_SELECT3, Int32, FromStored, StoredAndApplied, 5, get_cameraControlSelect<3>, set_cameraControlSelect<3>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_SELECT_GPO_0, Int32, FromGetter, StoredAndApplied, 60, get_gpoSelect<0>, set_gpoSelect<0>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_SELECT_GPO_1, Int32, FromGetter, StoredAndApplied, 61, get_gpoSelect<1>, set_gpoSelect<1>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_SELECT_GPO_2, Int32, FromGetter, StoredAndApplied, 5, get_gpoSelect<2>, set_gpoSelect<2>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_SELECT_GPO_3, Int32, FromGetter, StoredAndApplied, 5, get_gpoSelect<3>, set_gpoSelect<3>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_SELECT_GPO_4, Int32, FromGetter, StoredAndApplied, 5, get_gpoSelect<4>, set_gpoSelect<4>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_SELECT_GPO_5, Int32, FromGetter, StoredAndApplied, 5, get_gpoSelect<5>, set_gpoSelect<5>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_SELECT_GPO_6, Int32, FromGetter, StoredAndApplied, 5, get_gpoSelect<6>, set_gpoSelect<6>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_SELECT_GPO_7, Int32, FromGetter, StoredAndApplied, 5, get_gpoSelect<7>, set_gpoSelect<7>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_SELECT_FRONT_GPO_0, Int32, FromGetter, StoredAndApplied, 60, get_frontGpoSelect<0>, set_frontGpoSelect<0>), \
    KALT_CONFIG_FAMILY_ROW(FG_TRIGGEROUT_SELECT_FRONT_GPO_1, Int32, FromGetter, StoredAndApplied, 61, get_frontGpoSelect<1>, set_frontGpoSelect<1>), \
    KALT_CONFIG_ROW(FG_TRIGGEROUT_STATS_SOURCE, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_TRIGGER_OUTPUT_EVENT_SELECT, Int32, FromStored, StoredAndApplied, 0)
// clang-format on

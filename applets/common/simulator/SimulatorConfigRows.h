// The configuration rows of the camera simulator and the image selector that the applets which
// save their stored values (all but Kestrel) share, with the select mode they start in as the
// parameter: the geometry and rates are stored and not applied, the select mode applying them; the
// programmed width, gaps and rates are saved from their getters, the active and passive parts only
// saved. An applet whose design keeps other gaps (Avocet) writes its own rows.
#pragma once

#include "config/ConfigMapping.h"
#include "simulator/CameraSimulatorStoredValues.h"

// clang-format off
#define KALT_SIMULATOR_CONFIG_ROWS(selectModeDefault) \
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_ENABLE, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_WIDTH, Int32, FromGetter, Stored, NoDefault), \
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_LINE_GAP, Int32, FromGetter, Stored, NoDefault), \
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_HEIGHT, Int32, FromStored, Stored, NoDefault), \
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_FRAME_GAP, Int32, FromGetter, Stored, NoDefault), \
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_PATTERN, Int32, FromStored, StoredAndApplied, 3), \
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_PATTERN_OFFSET, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_ROLL, Int32, FromStored, StoredAndApplied, 1), \
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_SELECT_MODE, Int32, FromStored, StoredAndApplied, selectModeDefault), \
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_PIXEL_FREQUENCY, Double, FromGetter, Stored, NoDefault), \
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_LINERATE, Double, FromGetter, Stored, NoDefault), \
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_FRAMERATE, Double, FromGetter, Stored, NoDefault), \
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_TRIGGER_MODE, Int32, FromStored, StoredAndApplied, 0), \
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_ACTIVE, Int32, FromGetter, NotLoaded, NoDefault), \
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_PASSIVE, Int32, FromGetter, NotLoaded, NoDefault), \
    KALT_CONFIG_ROW(FG_IMG_SELECT_PERIOD, Int32, FromStored, StoredAndApplied, 1), \
    KALT_CONFIG_ROW(FG_IMG_SELECT, Int32, FromStored, StoredAndApplied, 0)
// clang-format on

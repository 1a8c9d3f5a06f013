// The Avocet applet's values in camera configuration files, and its defaults: one ordered table
// that the configuration engine runs for all three operations. Most values are saved as stored;
// measurements, the debug selections, the simulator's programmed width and rates and the applied
// signal routing come from their getters, and the simulator's gaps from what the design was given,
// also in the select modes whose getters answer 0. The order matters: the camera format comes
// before the tap geometry, sensor and vantage point before the region they bound; the simulator's
// select mode applies the stored geometry and rates, the lookup-table type the stored processing
// values and file; the line-scan trigger and routing rows come last.
#include "AvocetApplet.h"

#include "config/ConfigMapping.h"
#include "line_trigger/LineScanConfigRows.h"
#include "lut/ProcessingConfigRows.h"

namespace avocet {

namespace {

namespace config = kalt::applets::config;
using namespace config::columns;

// KALT_CONFIG_ROW(key, kind, saved from, loaded, default)
// clang-format off
constexpr auto kConfigurationRows = config::table<FgHxWrapperImpl>(
    KALT_CONFIG_ROW(FG_TIMEOUT, Int32, FromStored, StoredAndApplied, 1000000),
    KALT_CONFIG_ROW(FG_CAMERA_LINK_CAMTYPE, Int32, FromStored, StoredAndApplied, 500),
    KALT_CONFIG_ROW(FG_USEDVAL, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_DEBUGSOURCE, Int32, FromStored, NotLoaded, NoDefault),
    KALT_CONFIG_ROW(FG_DEBUGINENABLE, Int32, FromGetter, NotLoaded, NoDefault),
    KALT_CONFIG_ROW(FG_DEBUGFILE, Text, FromGetter, StoredAndApplied, ""),
    KALT_CONFIG_ROW(FG_DEBUGOUTENABLE, Int32, FromGetter, NotLoaded, NoDefault),
    KALT_CONFIG_ROW(FG_TAPGEOMETRY, Int32, FromStored, StoredAndApplied, 0x1100000),
    KALT_CONFIG_ROW(FG_SENSORWIDTH, Int32, FromStored, StoredAndApplied, 1024),
    KALT_CONFIG_ROW(FG_VANTAGEPOINT, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_WIDTH, Int32, FromStored, StoredAndApplied, 1024),
    KALT_CONFIG_ROW(FG_HEIGHT, Int32, FromStored, StoredAndApplied, 1024),
    KALT_CONFIG_ROW(FG_XOFFSET, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_YOFFSET, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_FORMAT, Int32, FromStored, StoredAndApplied, 2),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_ENABLE, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_WIDTH, Int32, FromGetter, Stored, NoDefault),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_LINE_GAP, Int32,
                    savedFrom([](const FgHxWrapperImpl& a) { return a.simulator.lineGap; }), Stored, NoDefault),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_HEIGHT, Int32, FromStored, Stored, NoDefault),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_FRAME_GAP, Int32,
                    savedFrom([](const FgHxWrapperImpl& a) { return a.simulator.frameGap; }), Stored, NoDefault),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_PATTERN, Int32, FromStored, StoredAndApplied, 3),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_PATTERN_OFFSET, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_ROLL, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_SELECT_MODE, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_PIXEL_FREQUENCY, Double, FromGetter, Stored, NoDefault),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_LINERATE, Double, FromGetter, Stored, NoDefault),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_FRAMERATE, Double, FromGetter, Stored, NoDefault),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_TRIGGER_MODE, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_ACTIVE, Int32, FromGetter, NotLoaded, NoDefault),
    KALT_CONFIG_ROW(FG_CAMERASIMULATOR_PASSIVE, Int32, FromGetter, NotLoaded, NoDefault),
    KALT_CONFIG_ROW(FG_IMG_SELECT_PERIOD, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_IMG_SELECT, Int32, FromStored, StoredAndApplied, 0),
    KALT_CONFIG_ROW(FG_SCALINGFACTOR_RED, Double, FromStored, StoredAndApplied, 1.0),
    KALT_CONFIG_ROW(FG_SCALINGFACTOR_BLUE, Double, FromStored, StoredAndApplied, 1.0),
    KALT_CONFIG_ROW(FG_SCALINGFACTOR_GREEN, Double, FromStored, StoredAndApplied, 1.0),
    KALT_PROCESSING_CONFIG_ROWS,
    KALT_LINE_SCAN_CONFIG_ROWS
);
// clang-format on
static_assert(config::countRows(kConfigurationRows) ==
              config::RowCounts{.saved = 121, .stored = 106, .applied = 94, .defaults = 94});

} // namespace

KALT_CONFIGURATION_OPERATIONS(FgHxWrapperImpl, kConfigurationRows)

} // namespace avocet

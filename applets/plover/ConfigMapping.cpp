// The Plover applet's values in camera configuration files, and its defaults: one ordered table
// that the configuration engine runs for all three operations. Most values are saved as stored;
// measurements, the debug selections, the simulator's programmed geometry and rates and the
// applied signal routing come from their getters. The order matters: setters read the stored
// values of rows before and after them (the simulator's select mode applies the stored geometry
// and rates, the lookup-table type the stored processing values and file), and the legacy
// camera-control and digital-output keys come after the routing they override.
#include "PloverApplet.h"

#include "config/ConfigMapping.h"
#include "line_trigger/LineScanConfigRows.h"
#include "lut/ProcessingConfigRows.h"
#include "simulator/SimulatorConfigRows.h"

namespace plover {

namespace {

namespace config = kalt::applets::config;
using namespace config::columns;

// KALT_CONFIG_ROW(key, kind, saved from, loaded, default)
// clang-format off
constexpr auto kConfigurationRows = config::table<FgHxWrapperImpl>(
    KALT_CONFIG_ROW(FG_TIMEOUT, Int32, FromStored, StoredAndApplied, 1000000),
    KALT_CONFIG_ROW(FG_CAMERA_LINK_CAMTYPE, Int32, FromStored, StoredAndApplied, 108),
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
    KALT_CONFIG_ROW(FG_FORMAT, Int32, FromStored, StoredAndApplied, 3),
    KALT_CONFIG_ROW(FG_BITALIGNMENT, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_CUSTOM_BIT_SHIFT_RIGHT, Int32, FromStored, StoredAndApplied, 0),
    KALT_SIMULATOR_CONFIG_ROWS(kalt::applets::simulator::kStartsAtLineRate),
    KALT_CONFIG_ROW(FG_LUT_ENABLE, Int32, FromStored, StoredAndApplied, 0),
    KALT_PROCESSING_CONFIG_ROWS,
    KALT_LINE_SCAN_CONFIG_ROWS
);
// clang-format on
static_assert(config::countRows(kConfigurationRows) ==
              config::RowCounts{.saved = 121, .stored = 106, .applied = 94, .defaults = 94});

} // namespace

KALT_CONFIGURATION_OPERATIONS(FgHxWrapperImpl, kConfigurationRows)

} // namespace plover

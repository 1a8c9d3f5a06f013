// The Godwit applet's values in camera configuration files, and its defaults: one ordered table
// that the configuration engine runs for all three operations. Most values are saved as stored;
// the debug selections, the trigger's times and rate and the simulator's rates come from their
// getters, and so do the simulator's geometry and the trigger outputs, whose getters answer what
// the design runs. The order matters: setters read the stored values of rows before and after
// them (the simulator's select mode applies the stored geometry and rates, the lookup-table type
// the stored processing values and file), camera format, tap geometry and sensor come before the
// window, and the area trigger mode and state before the trigger rate.
#include "GodwitApplet.h"

#include "config/AreaScanConfigRows.h"
#include "config/ConfigMapping.h"
#include "lut/ProcessingConfigRows.h"
#include "simulator/SimulatorConfigRows.h"

namespace godwit {

namespace {

namespace config = kalt::applets::config;
using namespace config::columns;

// KALT_CONFIG_ROW(key, kind, saved from, loaded, default)
// The shared runs take the start values of the camera type and the camera format.
// clang-format off
constexpr auto kConfigurationRows = config::table<FgHxWrapperImpl>(
    KALT_AREA_SCAN_CAMERA_CONFIG_ROWS(500, 2),
    KALT_SIMULATOR_CONFIG_ROWS(kalt::applets::simulator::kStartsAtFrameRate),
    KALT_PROCESSING_CONFIG_ROWS,
    KALT_CONFIG_ROW(FG_SCALINGFACTOR_RED, Double, FromStored, StoredAndApplied, 1.0),
    KALT_CONFIG_ROW(FG_SCALINGFACTOR_BLUE, Double, FromStored, StoredAndApplied, 1.0),
    KALT_CONFIG_ROW(FG_SCALINGFACTOR_GREEN, Double, FromStored, StoredAndApplied, 1.0),
    KALT_AREA_SCAN_TRIGGER_CONFIG_ROWS
);
// clang-format on
static_assert(config::countRows(kConfigurationRows) ==
              config::RowCounts{.saved = 88, .stored = 81, .applied = 71, .defaults = 72});

} // namespace

KALT_CONFIGURATION_OPERATIONS(FgHxWrapperImpl, kConfigurationRows)

} // namespace godwit

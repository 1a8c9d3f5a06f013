// The Merlin applet's values in camera configuration files, and its defaults: one ordered table
// that the configuration engine runs for all three operations. Most values are saved as stored;
// the debug selections, the simulator's programmed geometry and rates, the trigger timings and
// the trigger outputs as last applied come from their getters. The order matters: setters read the
// stored values of rows before and after them (the simulator's select mode applies the stored
// geometry and rates, the lookup-table type the stored processing values and file). The area
// trigger's mode and state are applied without being stored first: their setters pass the mode
// and state in effect before the load to the trigger sequencing as the old ones.
#include "MerlinApplet.h"

#include "config/AreaScanConfigRows.h"
#include "config/ConfigMapping.h"
#include "lut/ProcessingConfigRows.h"
#include "simulator/SimulatorConfigRows.h"

namespace merlin {

namespace {

namespace config = kalt::applets::config;
using namespace config::columns;

// KALT_CONFIG_ROW(key, kind, saved from, loaded, default)
// The shared runs take the start values of the camera type and the camera format.
// clang-format off
constexpr auto kConfigurationRows = config::table<FgHxWrapperImpl>(
    KALT_AREA_SCAN_CAMERA_CONFIG_ROWS(108, 3),
    KALT_CONFIG_ROW(FG_BITALIGNMENT, Int32, FromStored, StoredAndApplied, 1),
    KALT_CONFIG_ROW(FG_CUSTOM_BIT_SHIFT_RIGHT, Int32, FromStored, StoredAndApplied, 0),
    KALT_SIMULATOR_CONFIG_ROWS(kalt::applets::simulator::kStartsAtFrameRate),
    KALT_CONFIG_ROW(FG_LUT_ENABLE, Int32, FromStored, StoredAndApplied, 0),
    KALT_PROCESSING_CONFIG_ROWS,
    KALT_AREA_SCAN_TRIGGER_CONFIG_ROWS
);
// clang-format on
static_assert(config::countRows(kConfigurationRows) ==
              config::RowCounts{.saved = 88, .stored = 81, .applied = 71, .defaults = 72});

} // namespace

KALT_CONFIGURATION_OPERATIONS(FgHxWrapperImpl, kConfigurationRows)

} // namespace merlin

// The Godwit applet's values in camera configuration files, and its defaults: one ordered table
// that the configuration engine runs for all three operations. Most values are saved as stored;
// the debug selections, the trigger's times and rate and the simulator's rates come from their
// getters, and so do the simulator's geometry and the trigger outputs, whose getters answer what
// the design runs. The order matters: setters read the stored values of rows before and after
// them (the simulator's select mode applies the stored geometry and rates, the lookup-table type
// the stored processing values and file), camera format, tap geometry and sensor come before the
// window, and the area trigger mode and state before the trigger rate.
#include "GodwitApplet.h"

#include "config/ConfigMapping.h"

namespace godwit {

namespace {

namespace config = kalt::applets::config;
using namespace config::columns;

// One row per parameter with a configuration column in the capability tables, in table order
// (generated from Parameters.toml).
constexpr auto kConfigurationRows = config::table<FgHxWrapperImpl>(
#include "ConfigRows.def"
);
static_assert(config::countRows(kConfigurationRows) ==
              config::RowCounts{.saved = 88, .stored = 81, .applied = 71, .defaults = 72});

} // namespace

KALT_CONFIGURATION_OPERATIONS(FgHxWrapperImpl, kConfigurationRows)

} // namespace godwit

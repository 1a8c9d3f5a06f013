// The Merlin applet's values in camera configuration files, and its defaults: one ordered table
// that the configuration engine runs for all three operations. Most values are saved as stored;
// the debug selections, the simulator's programmed geometry and rates, the trigger timings and
// the trigger outputs as last applied come from their getters. The order matters: setters read the
// stored values of rows before and after them (the simulator's select mode applies the stored
// geometry and rates, the lookup-table type the stored processing values and file). The area
// trigger's mode and state are applied without being stored first: their setters pass the mode
// and state in effect before the load to the trigger sequencing as the old ones.
#include "MerlinApplet.h"

#include "config/ConfigMapping.h"

namespace merlin {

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

} // namespace merlin

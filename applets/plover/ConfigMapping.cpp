// The Plover applet's values in camera configuration files, and its defaults: one ordered table
// that the configuration engine runs for all three operations. Most values are saved as stored;
// measurements, the debug selections, the simulator's programmed geometry and rates and the
// applied signal routing come from their getters. The order matters: setters read the stored
// values of rows before and after them (the simulator's select mode applies the stored geometry
// and rates, the lookup-table type the stored processing values and file), and the legacy
// camera-control and digital-output keys come after the routing they override.
#include "PloverApplet.h"

#include "config/ConfigMapping.h"

namespace plover {

namespace {

namespace config = kalt::applets::config;
using namespace config::columns;

// One row per parameter with a configuration column in the capability tables, in table order
// (generated from Parameters.toml).
constexpr auto kConfigurationRows = config::table<FgHxWrapperImpl>(
#include "ConfigRows.def"
);
static_assert(config::countRows(kConfigurationRows) ==
              config::RowCounts{.saved = 121, .stored = 106, .applied = 94, .defaults = 94});

} // namespace

KALT_CONFIGURATION_OPERATIONS(FgHxWrapperImpl, kConfigurationRows)

} // namespace plover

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

namespace avocet {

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

} // namespace avocet

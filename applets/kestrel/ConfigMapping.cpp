// The Kestrel applet's values in camera configuration files, and its defaults: one ordered table
// that the configuration engine runs for all three operations. Every saved value comes from its
// getter. The order matters: setters read the stored values of rows before and after them (the
// camera simulator's select mode applies the stored geometry and rates, the lookup-table type the
// stored processing values), and each setter runs the limit updaters of what it changed.
#include "KestrelApplet.h"

#include "config/ConfigMapping.h"

namespace kestrel {

namespace {

namespace config = kalt::applets::config;
using namespace config::columns;

// One row per parameter with a configuration column in the capability tables, in table order
// (generated from Parameters.toml).
constexpr auto kConfigurationRows = config::table<FgHxWrapperImpl>(
#include "ConfigRows.def"
);
static_assert(config::countRows(kConfigurationRows) ==
              config::RowCounts{.saved = 91, .stored = 84, .applied = 74, .defaults = 75});

} // namespace

KALT_CONFIGURATION_OPERATIONS(FgHxWrapperImpl, kConfigurationRows)

} // namespace kestrel

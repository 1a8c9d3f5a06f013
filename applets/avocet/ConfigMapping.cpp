// The Avocet applet's values in camera configuration files, and its defaults: one ordered table
// that the configuration engine runs for all three operations. The table is still empty: a saved
// file holds the port section only, a file cannot be loaded yet (its values would be dropped
// unseen), and creation leaves every stored value at its start value.
#include "AvocetApplet.h"

#include "config/ConfigMapping.h"

#include <array>

namespace avocet {

namespace {

namespace config = kalt::applets::config;

constexpr std::array<config::Row<FgHxWrapperImpl>, 0> kConfigurationRows{};

} // namespace

void FgHxWrapperImpl::saveConfigValues(Fg_ConfigFileParser& parser) {
    config::saveValues<FgHxWrapperImpl>(*this, parser, kConfigurationRows);
}

// Refused until the table has rows: reporting a load that took nothing as done would mislead.
bool FgHxWrapperImpl::loadConfigValues(Fg_ConfigFileParser&) {
    return false;
}

// A creation step: a default the setter refuses is dropped and its stored value kept.
void FgHxWrapperImpl::applyDefaults() {
    config::applyDefaults<FgHxWrapperImpl>(*this, kConfigurationRows);
}

} // namespace avocet

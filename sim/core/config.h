// The configuration file the runtime saves: a section named after the design and a
// "name=value" line for every design parameter, in design order.
#pragma once

#include "image.h"
#include "values.h"

#include <cstdint>

namespace kalt::sim {

// kOk, or KSIM_ERR_FILE when the file cannot be written (or no name is given).
int32_t saveConfiguration(const char* fileName, const Design& design, const ValueStore& values);

} // namespace kalt::sim

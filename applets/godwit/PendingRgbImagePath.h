// Placeholders for the parts of the RGB image path that the RGB line-scan applet brings and that
// are not built in yet: the output-format setter and pixel depth, and the white balance of the
// RGB designs. Each id answers as an id without a handler (-2070).
#pragma once

#include "SharedHandlers.h"

#include <cstdint>

namespace godwit {

#define GODWIT_PENDING_SET(NAME, TYPE)                                                                       \
    void set_##NAME(TYPE, bool throwOnError) {                                                               \
        if (throwOnError) {                                                                                  \
            throw kalt::framework::codes::kUnknown;                                                          \
        }                                                                                                    \
    }
#define GODWIT_PENDING_GET(NAME, TYPE)                                                                       \
    void get_##NAME(TYPE*) {                                                                                 \
        throw kalt::framework::codes::kUnknown;                                                              \
    }
#define GODWIT_PENDING(NAME, TYPE) GODWIT_PENDING_SET(NAME, TYPE) GODWIT_PENDING_GET(NAME, TYPE)

template <class Applet> class PendingRgbImagePath {
public:
    GODWIT_PENDING_SET(FG_FORMAT, std::int32_t)
    GODWIT_PENDING_GET(FG_PIXELDEPTH, std::uint32_t)
    GODWIT_PENDING(FG_SCALINGFACTOR_RED, double)
    GODWIT_PENDING(FG_SCALINGFACTOR_BLUE, double)
    GODWIT_PENDING(FG_SCALINGFACTOR_GREEN, double)
};

#undef GODWIT_PENDING
#undef GODWIT_PENDING_GET
#undef GODWIT_PENDING_SET

} // namespace godwit

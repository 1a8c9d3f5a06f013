// Placeholders for the image-path handlers (geometry and tap-geometry sorter, output format,
// white balance, lookup tables and their processing) until they are built in: each id answers as
// an id without a handler (-2070) when the caller wants to hear of failures; a setter does
// nothing otherwise.
#pragma once

#include "SharedHandlers.h"
#include "runtime/RuntimeLibraryBinding.h"

#include <cstdint>

// Defines set_NAME: the value is taken but never read or stored, so a call with throwOnError false
// returns as if it had worked, and one with true throws kUnknown. The same macro names are defined
// in PendingHandlers.h, which the language accepts only while both bodies stay identical token for
// token, so a change here must be made there too.
#define AVOCET_PENDING_SET(NAME, TYPE)                                                                       \
    void set_##NAME(TYPE, bool throwOnError) {                                                               \
        if (throwOnError) {                                                                                  \
            throw kalt::framework::codes::kUnknown;                                                          \
        }                                                                                                    \
    }
// Defines get_NAME: the out pointer is never written or checked, and every call throws kUnknown,
// so a caller never receives a value.
#define AVOCET_PENDING_GET(NAME, TYPE)                                                                       \
    void get_##NAME(TYPE*) {                                                                                 \
        throw kalt::framework::codes::kUnknown;                                                              \
    }
// Gives an id both handlers at once, for parameters that are read as well as written.
#define AVOCET_PENDING(NAME, TYPE) AVOCET_PENDING_SET(NAME, TYPE) AVOCET_PENDING_GET(NAME, TYPE)
// The single-entry and the block handlers of a lookup table.
#define AVOCET_PENDING_TABLE(NAME)                                                                           \
    AVOCET_PENDING_SET(NAME, const FieldParameterInt*)                                                       \
    AVOCET_PENDING_GET(NAME, FieldParameterInt)                                                              \
    void setField_##NAME(const FieldParameterAccess*, bool throwOnError) {                                   \
        if (throwOnError) {                                                                                  \
            throw kalt::framework::codes::kUnknown;                                                          \
        }                                                                                                    \
    }                                                                                                        \
    void getField_##NAME(FieldParameterAccess*) {                                                            \
        throw kalt::framework::codes::kUnknown;                                                              \
    }

namespace avocet {

// The handlers never use Applet or any member state, so each call's result depends only on its
// throwOnError flag.
template <class Applet> class PendingImagePath {
public:
    // Each id gets only the handlers its kind needs: most only a setter, the pixel depth and table
    // bit widths only a getter, the scaling factors both, and each lookup table also its block
    // handlers. For example, set_FG_WIDTH(1024, false) returns with nothing stored, while
    // set_FG_WIDTH(1024, true) throws kUnknown.
    AVOCET_PENDING_SET(FG_CAMERA_LINK_CAMTYPE, std::int32_t)
    AVOCET_PENDING_SET(FG_TAPGEOMETRY, std::uint32_t)
    AVOCET_PENDING_SET(FG_SENSORWIDTH, std::uint32_t)
    AVOCET_PENDING_SET(FG_VANTAGEPOINT, std::int32_t)
    AVOCET_PENDING_SET(FG_WIDTH, std::uint32_t)
    AVOCET_PENDING_SET(FG_HEIGHT, std::uint32_t)
    AVOCET_PENDING_SET(FG_XOFFSET, std::uint32_t)
    AVOCET_PENDING_SET(FG_YOFFSET, std::uint32_t)
    AVOCET_PENDING_SET(FG_FORMAT, std::int32_t)
    AVOCET_PENDING_GET(FG_PIXELDEPTH, std::uint32_t)
    AVOCET_PENDING(FG_SCALINGFACTOR_RED, double)
    AVOCET_PENDING(FG_SCALINGFACTOR_BLUE, double)
    AVOCET_PENDING(FG_SCALINGFACTOR_GREEN, double)
    AVOCET_PENDING_SET(FG_LUT_TYPE, std::int32_t)
    AVOCET_PENDING_GET(FG_LUT_IN_BITS, std::uint32_t)
    AVOCET_PENDING_GET(FG_LUT_OUT_BITS, std::uint32_t)
    AVOCET_PENDING_SET(FG_LUT_CUSTOM_FILE, const char*)
    AVOCET_PENDING_SET(FG_LUT_SAVE_FILE, const char*)
    AVOCET_PENDING_SET(FG_PROCESSING_OFFSET, double)
    AVOCET_PENDING_SET(FG_PROCESSING_GAIN, double)
    AVOCET_PENDING_SET(FG_PROCESSING_GAMMA, double)
    AVOCET_PENDING_SET(FG_PROCESSING_INVERT, std::int32_t)
    AVOCET_PENDING_TABLE(FG_LUT_VALUE_RED)
    AVOCET_PENDING_TABLE(FG_LUT_VALUE_GREEN)
    AVOCET_PENDING_TABLE(FG_LUT_VALUE_BLUE)
};

} // namespace avocet

// Placeholders for the image-path handlers (geometry, output format, lookup table, camera
// simulator) until they are built in: each id answers as an id without a handler (-2070).
#pragma once

#include "SharedHandlers.h"
#include "runtime/RuntimeLibraryBinding.h"

#include <cstdint>

namespace plover {

// Generates set_NAME, which ignores its value and throws kUnknown only when throwOnError is true;
// with false it returns without effect, so a caller passing false cannot tell it from a working
// setter.
#define PLOVER_PENDING_IMAGE_SET(NAME, TYPE)                                                                 \
    void set_##NAME(TYPE, bool throwOnError) {                                                              \
        if (throwOnError) {                                                                                  \
            throw kalt::framework::codes::kUnknown;                                                          \
        }                                                                                                    \
    }
// Generates get_NAME, which always throws kUnknown and leaves the pointed-to value untouched.
#define PLOVER_PENDING_IMAGE_GET(NAME, TYPE)                                                                 \
    void get_##NAME(TYPE*) { throw kalt::framework::codes::kUnknown; }
// Both the setter and the getter of one parameter, for ids that can be read and written.
#define PLOVER_PENDING_IMAGE(NAME, TYPE) PLOVER_PENDING_IMAGE_SET(NAME, TYPE) PLOVER_PENDING_IMAGE_GET(NAME, TYPE)

// Stateless; its Applet parameter is never used, and no member reads or writes the design.
template <class Applet> class PendingImagePath {
public:
    // Camera Link format, tap geometry, vantage point, width, height, offsets, format and the
    // lookup-table type, files and processing values are set-only here; the pixel depth, the
    // simulator's active and passive values and the table's in and out bits are get-only; the rows
    // using PLOVER_PENDING_IMAGE have both.
    PLOVER_PENDING_IMAGE_SET(FG_CAMERA_LINK_CAMTYPE, std::int32_t)
    PLOVER_PENDING_IMAGE_SET(FG_TAPGEOMETRY, std::uint32_t)
    PLOVER_PENDING_IMAGE(FG_SENSORWIDTH, std::uint32_t)
    PLOVER_PENDING_IMAGE_SET(FG_VANTAGEPOINT, std::int32_t)
    PLOVER_PENDING_IMAGE_SET(FG_WIDTH, std::uint32_t)
    PLOVER_PENDING_IMAGE_SET(FG_HEIGHT, std::uint32_t)
    PLOVER_PENDING_IMAGE_SET(FG_XOFFSET, std::uint32_t)
    PLOVER_PENDING_IMAGE_SET(FG_YOFFSET, std::uint32_t)
    PLOVER_PENDING_IMAGE_SET(FG_FORMAT, std::int32_t)
    PLOVER_PENDING_IMAGE(FG_BITALIGNMENT, std::int32_t)
    PLOVER_PENDING_IMAGE_GET(FG_PIXELDEPTH, std::int32_t)
    PLOVER_PENDING_IMAGE(FG_CUSTOM_BIT_SHIFT_RIGHT, std::uint32_t)
    PLOVER_PENDING_IMAGE(FG_CAMERASIMULATOR_ENABLE, std::int32_t)
    PLOVER_PENDING_IMAGE(FG_CAMERASIMULATOR_WIDTH, std::uint32_t)
    PLOVER_PENDING_IMAGE(FG_CAMERASIMULATOR_LINE_GAP, std::uint32_t)
    PLOVER_PENDING_IMAGE(FG_CAMERASIMULATOR_HEIGHT, std::uint32_t)
    PLOVER_PENDING_IMAGE(FG_CAMERASIMULATOR_FRAME_GAP, std::uint32_t)
    PLOVER_PENDING_IMAGE(FG_CAMERASIMULATOR_PATTERN, std::int32_t)
    PLOVER_PENDING_IMAGE(FG_CAMERASIMULATOR_PATTERN_OFFSET, std::uint32_t)
    PLOVER_PENDING_IMAGE(FG_CAMERASIMULATOR_ROLL, std::int32_t)
    PLOVER_PENDING_IMAGE(FG_CAMERASIMULATOR_SELECT_MODE, std::int32_t)
    PLOVER_PENDING_IMAGE(FG_CAMERASIMULATOR_PIXEL_FREQUENCY, double)
    PLOVER_PENDING_IMAGE(FG_CAMERASIMULATOR_LINERATE, double)
    PLOVER_PENDING_IMAGE(FG_CAMERASIMULATOR_FRAMERATE, double)
    PLOVER_PENDING_IMAGE(FG_CAMERASIMULATOR_TRIGGER_MODE, std::int32_t)
    PLOVER_PENDING_IMAGE_GET(FG_CAMERASIMULATOR_ACTIVE, std::uint32_t)
    PLOVER_PENDING_IMAGE_GET(FG_CAMERASIMULATOR_PASSIVE, std::uint32_t)
    PLOVER_PENDING_IMAGE(FG_LUT_ENABLE, std::int32_t)
    PLOVER_PENDING_IMAGE_SET(FG_LUT_TYPE, std::int32_t)
    PLOVER_PENDING_IMAGE_GET(FG_LUT_IN_BITS, std::uint32_t)
    PLOVER_PENDING_IMAGE_GET(FG_LUT_OUT_BITS, std::uint32_t)
    PLOVER_PENDING_IMAGE_SET(FG_LUT_CUSTOM_FILE, const char*)
    PLOVER_PENDING_IMAGE_SET(FG_LUT_SAVE_FILE, const char*)
    PLOVER_PENDING_IMAGE_SET(FG_PROCESSING_OFFSET, double)
    PLOVER_PENDING_IMAGE_SET(FG_PROCESSING_GAIN, double)
    PLOVER_PENDING_IMAGE_SET(FG_PROCESSING_GAMMA, double)
    PLOVER_PENDING_IMAGE_SET(FG_PROCESSING_INVERT, std::int32_t)
    void set_FG_LUT_VALUE(const FieldParameterInt*, bool) { throw kalt::framework::codes::kUnknown; }
    // Like set_FG_LUT_VALUE above, and unlike the macro setters, this field setter throws whatever
    // its bool says, so even a call with throwOnError false ends in kUnknown.
    void setField_FG_LUT_VALUE(const FieldParameterAccess*, bool) {
        throw kalt::framework::codes::kUnknown;
    }
    // The table-value getter throws on every call, as the macro getters do.
    void get_FG_LUT_VALUE(FieldParameterInt*) { throw kalt::framework::codes::kUnknown; }
    // The field getter takes a FieldParameterAccess instead of a FieldParameterInt but answers the
    // same way.
    void getField_FG_LUT_VALUE(FieldParameterAccess*) { throw kalt::framework::codes::kUnknown; }
};

} // namespace plover

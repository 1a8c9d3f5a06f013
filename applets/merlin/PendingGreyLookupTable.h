// Placeholders for the grey lookup table and its processing values until the shared grey table is
// built in: each id answers as an id without a handler (-2070), and a setter called without
// throwOnError (defaults, configuration loading) changes nothing.
#pragma once

#include "SharedHandlers.h"
#include "runtime/RuntimeLibraryBinding.h"

#include <cstdint>

namespace merlin {

// Generates set_NAME, which ignores its value: with throwOnError it throws kUnknown, and without
// it returns having changed nothing, so a caller passing false sees success.
#define MERLIN_PENDING_LUT_SET(NAME, TYPE)                                                                   \
    void set_##NAME(TYPE, bool throwOnError) {                                                               \
        if (throwOnError) {                                                                                  \
            throw kalt::framework::codes::kUnknown;                                                          \
        }                                                                                                    \
    }
// Generates get_NAME, which throws kUnknown on every call and never writes through its pointer.
#define MERLIN_PENDING_LUT_GET(NAME, TYPE)                                                                   \
    void get_##NAME(TYPE*) {                                                                                 \
        throw kalt::framework::codes::kUnknown;                                                              \
    }

// Holds no state and never uses its Applet parameter; each member either throws or returns without
// effect.
template <class Applet> class PendingGreyLookupTable {
public:
    // Enable and the table values have both a setter and a getter here; the type, the two files
    // and the four processing values have only a setter; the in and out bits have only a getter.
    MERLIN_PENDING_LUT_SET(FG_LUT_ENABLE, std::int32_t)
    MERLIN_PENDING_LUT_GET(FG_LUT_ENABLE, std::int32_t)
    MERLIN_PENDING_LUT_SET(FG_LUT_TYPE, std::int32_t)
    MERLIN_PENDING_LUT_GET(FG_LUT_IN_BITS, std::uint32_t)
    MERLIN_PENDING_LUT_GET(FG_LUT_OUT_BITS, std::uint32_t)
    MERLIN_PENDING_LUT_SET(FG_LUT_CUSTOM_FILE, const char*)
    MERLIN_PENDING_LUT_SET(FG_LUT_SAVE_FILE, const char*)
    MERLIN_PENDING_LUT_SET(FG_PROCESSING_OFFSET, double)
    MERLIN_PENDING_LUT_SET(FG_PROCESSING_GAIN, double)
    MERLIN_PENDING_LUT_SET(FG_PROCESSING_GAMMA, double)
    MERLIN_PENDING_LUT_SET(FG_PROCESSING_INVERT, std::int32_t)
    MERLIN_PENDING_LUT_SET(FG_LUT_VALUE, const FieldParameterInt*)
    MERLIN_PENDING_LUT_GET(FG_LUT_VALUE, FieldParameterInt)
    void setField_FG_LUT_VALUE(const FieldParameterAccess*, bool throwOnError) {
        // The field setter keeps the macro setters' rule and stays silent when throwOnError is
        // false.
        if (throwOnError) {
            throw kalt::framework::codes::kUnknown;
        }
    }
    // Like the macro getters, this throws whatever the access asks for.
    void getField_FG_LUT_VALUE(FieldParameterAccess*) { throw kalt::framework::codes::kUnknown; }
};

#undef MERLIN_PENDING_LUT_SET
#undef MERLIN_PENDING_LUT_GET

} // namespace merlin

// The shape of a handler that is not built in yet: a setter refuses the value as an id without a
// handler would (-2070) when the caller wants to hear of failures, and does nothing otherwise; a
// getter always refuses.
#pragma once

#include "SharedHandlers.h"
#include "runtime/RuntimeLibraryBinding.h"

#define AVOCET_PENDING_SET(NAME, TYPE)                                                                       \
    void set_##NAME(TYPE, bool throwOnError) {                                                               \
        if (throwOnError) {                                                                                  \
            throw kalt::framework::codes::kUnknown;                                                          \
        }                                                                                                    \
    }
#define AVOCET_PENDING_GET(NAME, TYPE)                                                                       \
    void get_##NAME(TYPE*) {                                                                                 \
        throw kalt::framework::codes::kUnknown;                                                              \
    }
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

// The configuration rows of the lookup-table type, its custom file and the processing values that
// the applets which save their stored values (all but Kestrel) share: the values are stored and
// not applied, the table type, which comes first, computing the table from them.
#pragma once

#include "config/ConfigMapping.h"

// clang-format off
#define KALT_PROCESSING_CONFIG_ROWS \
    KALT_CONFIG_ROW(FG_LUT_TYPE, Int32, FromStored, StoredAndApplied, 3), \
    KALT_CONFIG_ROW(FG_LUT_CUSTOM_FILE, Text, FromStored, Stored, NoDefault), \
    KALT_CONFIG_ROW(FG_PROCESSING_OFFSET, Double, FromStored, Stored, NoDefault), \
    KALT_CONFIG_ROW(FG_PROCESSING_GAIN, Double, FromStored, Stored, NoDefault), \
    KALT_CONFIG_ROW(FG_PROCESSING_GAMMA, Double, FromStored, Stored, NoDefault), \
    KALT_CONFIG_ROW(FG_PROCESSING_INVERT, Int32, FromStored, Stored, NoDefault)
// clang-format on

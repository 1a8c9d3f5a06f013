// A configuration row of a parameter whose handlers serve a family (pulse-form generator n, GPO n,
// routed target n, ...): the row of KALT_CONFIG_ROW with its getter and setter named, each with
// the index the row binds, so that the row reaches them as the dispatch does:
//   KALT_CONFIG_FAMILY_ROW(FG_TRIGGER_PULSEFORMGEN2_DELAY, Double, FromGetter, StoredAndApplied, 0.0,
//                          get_pulseFormDelay<2>, set_pulseFormDelay<2>)
// A row that is never applied (a measurement saved from its getter) names its getter only.
#pragma once

#include "config/ConfigMapping.h"

#include <type_traits>

#define KALT_CONFIG_FAMILY_ROW(NAME, KIND, SAVED, LOADED, DEFAULT, GETTER, ...)                              \
    KALT_CONFIG_ROW_REACHING(NAME, KIND, SAVED, LOADED, DEFAULT, &Applet_::template GETTER,                   \
                             __VA_OPT__(return &Applet_::template __VA_ARGS__;))

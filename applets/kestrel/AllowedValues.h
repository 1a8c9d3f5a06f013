// The allowed values of every enumerated SDK parameter of Kestrel: one table per parameter, named
// after it (kestrel::Allowed::FG_TRIGGERIN_SRC); shared handlers reach them as Applet::Allowed.
// The setter accepts exactly these values, the parameter-information tree lists them in this
// order, and Info answers their constants. Several parameters share one table where they offer
// the same choice.
#pragma once

#include "area_geometry/AreaGeometryAllowed.h"
#include "area_trigger/AreaTriggerAllowed.h"
#include "wrapper/EnumValueEntry.h"

namespace kestrel {

using kalt::framework::EnumValueEntry;
using kalt::framework::EnumValueTable;

// The tables of the parameters every applet handles alike come from EveryApplet, those of the
// area geometry and the area trigger from their capabilities.
struct Allowed : kalt::framework::allowed::EveryApplet,
                 kalt::applets::allowed::AreaGeometryAllowed,
                 kalt::applets::allowed::AreaTriggerAllowed {
    // ---- tables ----

    static constexpr EnumValueEntry kBayerPattern[] = {
        {"Green Followed By Red", 3, "GreenFollowedByRed"},
        {"Green Followed By Blue", 0, "GreenFollowedByBlue"},
        {"Red Followed By Green", 2, "RedFollowedByGreen"},
        {"Blue Followed By Green", 1, "BlueFollowedByGreen"},
    };

    static constexpr EnumValueEntry kOutputFormat[] = {{"Color 24bit", 2, "FG_COL24"},
                                                       {"Color 48bit", 6, "FG_COL48"}};

    // ---- one table per parameter of the image path ----

    static constexpr EnumValueTable FG_BAYERINIT = kBayerPattern;
    static constexpr EnumValueTable FG_LUT_IMPLEMENTATION_TYPE = kalt::framework::allowed::kLutImplementation;
    static constexpr EnumValueTable FG_LUT_TYPE = kalt::framework::allowed::kLutType;
    static constexpr EnumValueTable FG_PROCESSING_INVERT = kOnOff;
    static constexpr EnumValueTable FG_FORMAT = kOutputFormat;
    static constexpr EnumValueTable FG_BITALIGNMENT = kalt::framework::allowed::kBitAlignment;
};

} // namespace kestrel

// The allowed values of every enumerated SDK parameter of Merlin: one table per parameter, named
// after it (merlin::Allowed::FG_TRIGGERIN_SRC); shared handlers reach them as Applet::Allowed.
// The setter accepts exactly these values, the parameter-information tree lists them in this
// order, and Info answers their constants. The area geometry and the area trigger offer the
// choices they offer in every area-scan applet; the grey output formats are Plover's.
#pragma once

#include "area_geometry/AreaGeometryAllowed.h"
#include "area_trigger/AreaTriggerAllowed.h"
#include "wrapper/EnumValueEntry.h"

namespace merlin {

using kalt::framework::EnumValueEntry;
using kalt::framework::EnumValueTable;

// The tables of the parameters every applet handles alike come from EveryApplet, those of the
// area geometry and the area trigger from their capabilities.
struct Allowed : kalt::framework::allowed::EveryApplet,
                 kalt::applets::allowed::AreaGeometryAllowed,
                 kalt::applets::allowed::AreaTriggerAllowed {
    static constexpr EnumValueEntry kGreyFormat[] = {{"Gray 8bit", 3, "FG_GRAY"},
                                                     {"Gray 16bit", 1, "FG_GRAY16"}};

    // ---- one table per parameter of the image path ----

    static constexpr EnumValueTable FG_LUT_IMPLEMENTATION_TYPE = kalt::framework::allowed::kLutImplementation;
    static constexpr EnumValueTable FG_LUT_ENABLE = kOnOff;
    static constexpr EnumValueTable FG_LUT_TYPE = kalt::framework::allowed::kLutType;
    static constexpr EnumValueTable FG_PROCESSING_INVERT = kOnOff;
    static constexpr EnumValueTable FG_FORMAT = kGreyFormat;
    static constexpr EnumValueTable FG_BITALIGNMENT = kalt::framework::allowed::kBitAlignment;
};

} // namespace merlin

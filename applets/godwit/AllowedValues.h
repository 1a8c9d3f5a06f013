// The allowed values of every enumerated SDK parameter of Godwit: one table per parameter, named
// after it (godwit::Allowed::FG_TRIGGERIN_SRC); shared handlers reach them as Applet::Allowed.
// The setter accepts exactly these values, the parameter-information tree lists them in this
// order, and Info answers their constants. The area geometry and the area trigger offer the
// choices they offer in every area-scan applet, except that an RGB camera delivers one format.
#pragma once

#include "area_geometry/AreaGeometryAllowed.h"
#include "area_trigger/AreaTriggerAllowed.h"
#include "wrapper/EnumValueEntry.h"

namespace godwit {

using kalt::framework::EnumValueEntry;
using kalt::framework::EnumValueTable;

// The tables of the parameters every applet handles alike come from EveryApplet, those of the
// area geometry and the area trigger from their capabilities.
struct Allowed : kalt::framework::allowed::EveryApplet,
                 kalt::applets::allowed::AreaGeometryAllowed,
                 kalt::applets::allowed::AreaTriggerAllowed {
    // One 24-bit RGB pixel per camera clock, and the same out of the applet.
    static constexpr EnumValueEntry kRgbCameraFormat[] = {{"1x24bit RGB (Parallel 8bit)", 500, "FG_CL_RGB"}};
    static constexpr EnumValueEntry kRgbOutputFormat[] = {{"Color 24bit", 2, "FG_COL24"}};

    // ---- one table per parameter of the image path ----

    static constexpr EnumValueTable FG_CAMERA_LINK_CAMTYPE = kRgbCameraFormat;
    static constexpr EnumValueTable FG_LUT_IMPLEMENTATION_TYPE = kalt::framework::allowed::kLutImplementation;
    static constexpr EnumValueTable FG_LUT_TYPE = kalt::framework::allowed::kLutType;
    static constexpr EnumValueTable FG_PROCESSING_INVERT = kOnOff;
    static constexpr EnumValueTable FG_FORMAT = kRgbOutputFormat;
};

} // namespace godwit

// The allowed values of every enumerated SDK parameter of Avocet: one table per parameter, named
// after it (avocet::Allowed::FG_LINETRIGGERMODE); shared handlers reach them as Applet::Allowed.
// The setter accepts exactly these values, the parameter-information tree lists them in this
// order, and Info answers their constants. Several parameters share one table where they offer
// the same choice.
#pragma once

#include "line_trigger/LineScanAllowed.h"
#include "wrapper/EnumValueEntry.h"

namespace avocet {

using kalt::framework::EnumValueEntry;
using kalt::framework::EnumValueTable;

// The tables of the line-scan trigger and routing come from LineScanAllowed, those of the
// parameters every applet handles alike from EveryApplet.
struct Allowed : kalt::applets::LineScanAllowed {
    static constexpr EnumValueTable kLutType = kalt::framework::allowed::kLutType;
    // The design holds full tables; the tree still lists both kinds.
    static constexpr EnumValueTable kLutImplementation = kalt::framework::allowed::kLutImplementation;

    // ---- tables ----

    // The design takes one camera: 24-bit RGB, one pixel of three 8-bit components per clock.
    static constexpr EnumValueEntry kRgbCameraFormat[] = {{"1x24bit RGB (Parallel 8bit)", 500, "FG_CL_RGB"}};

    // A line has zones in X only: the hexadecimal digits of a code spell regions, taps and readout
    // in X; the Y digits stay 0. Three zones in X are no geometry of this design.
    static constexpr EnumValueEntry kLineTapGeometry[] = {
        {"1X", 0x1100000, "FG_GEOMETRY_1X"},     {"1X2", 0x1200000, "FG_GEOMETRY_1X2"},
        {"1X3", 0x1300000, "FG_GEOMETRY_1X3"},   {"1X4", 0x1400000, "FG_GEOMETRY_1X4"},
        {"2X", 0x2100000, "FG_GEOMETRY_2X"},     {"2XE", 0x2110000, "FG_GEOMETRY_2XE"},
        {"2XM", 0x2120000, "FG_GEOMETRY_2XM"},   {"2X2", 0x2200000, "FG_GEOMETRY_2X2"},
        {"2X2E", 0x2210000, "FG_GEOMETRY_2X2E"}, {"2X2M", 0x2220000, "FG_GEOMETRY_2X2M"},
        {"4X", 0x4100000, "FG_GEOMETRY_4X"},
    };

    // The image leaves the grabber as it came: 8 bits per component.
    static constexpr EnumValueEntry kRgbFormat[] = {{"Color 24bit", 2, "FG_COL24"}};

    // ---- one table per parameter ----

    // Camera Link and tap geometry
    static constexpr EnumValueTable FG_CAMERA_LINK_CAMTYPE = kRgbCameraFormat;
    static constexpr EnumValueTable FG_TAPGEOMETRY = kLineTapGeometry;

    // Image path
    static constexpr EnumValueTable FG_LUT_IMPLEMENTATION_TYPE = kLutImplementation;
    static constexpr EnumValueTable FG_LUT_TYPE = kLutType;
    static constexpr EnumValueTable FG_PROCESSING_INVERT = kOnOff;
    static constexpr EnumValueTable FG_FORMAT = kRgbFormat;
};

} // namespace avocet

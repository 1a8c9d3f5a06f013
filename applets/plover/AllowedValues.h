// The allowed values of every enumerated SDK parameter of Plover: one table per parameter, named
// after it (plover::Allowed::FG_LINETRIGGERMODE); shared handlers reach them as Applet::Allowed.
// The setter accepts exactly these values, the parameter-information tree lists them in this
// order, and Info answers their constants. Several parameters share one table where they offer
// the same choice.
#pragma once

#include "line_trigger/LineScanAllowed.h"
#include "wrapper/EnumValueEntry.h"

namespace plover {

using kalt::framework::EnumValueEntry;
using kalt::framework::EnumValueTable;

// The tables of the line-scan trigger and routing come from LineScanAllowed, those of the
// parameters every applet handles alike from EveryApplet.
struct Allowed : kalt::applets::LineScanAllowed {
    // Tables other applets offer too, under their own parameter names.
    // The position of a format in this table is the base mode the design receives for it.
    static constexpr EnumValueTable kCameraLinkFormat = kalt::framework::allowed::kCameraLinkFormat;
    static constexpr EnumValueTable kBitAlignment = kalt::framework::allowed::kBitAlignment;
    static constexpr EnumValueTable kLutType = kalt::framework::allowed::kLutType;
    // The design holds a full table; the tree still lists both kinds.
    static constexpr EnumValueTable kLutImplementation = kalt::framework::allowed::kLutImplementation;

    // ---- tables ----

    // A line has zones in X only: the hexadecimal digits of a code spell regions, taps and readout
    // in X; the Y digits stay 0.
    static constexpr EnumValueEntry kLineTapGeometry[] = {
        {"1X", 0x1100000, "FG_GEOMETRY_1X"},     {"1X2", 0x1200000, "FG_GEOMETRY_1X2"},
        {"1X3", 0x1300000, "FG_GEOMETRY_1X3"},   {"1X4", 0x1400000, "FG_GEOMETRY_1X4"},
        {"2X", 0x2100000, "FG_GEOMETRY_2X"},     {"2XE", 0x2110000, "FG_GEOMETRY_2XE"},
        {"2XM", 0x2120000, "FG_GEOMETRY_2XM"},   {"2X2", 0x2200000, "FG_GEOMETRY_2X2"},
        {"2X2E", 0x2210000, "FG_GEOMETRY_2X2E"}, {"2X2M", 0x2220000, "FG_GEOMETRY_2X2M"},
        {"3X", 0x3100000, "FG_GEOMETRY_3X"},     {"4X", 0x4100000, "FG_GEOMETRY_4X"},
    };

    static constexpr EnumValueEntry kGreyFormat[] = {{"Gray 8bit", 3, "FG_GRAY"},
                                                     {"Gray 16bit", 1, "FG_GRAY16"}};

    // ---- one table per parameter ----

    // Camera Link and tap geometry
    static constexpr EnumValueTable FG_CAMERA_LINK_CAMTYPE = kCameraLinkFormat;
    static constexpr EnumValueTable FG_TAPGEOMETRY = kLineTapGeometry;

    // Image path
    static constexpr EnumValueTable FG_LUT_IMPLEMENTATION_TYPE = kLutImplementation;
    static constexpr EnumValueTable FG_LUT_ENABLE = kOnOff;
    static constexpr EnumValueTable FG_LUT_TYPE = kLutType;
    static constexpr EnumValueTable FG_PROCESSING_INVERT = kOnOff;
    static constexpr EnumValueTable FG_FORMAT = kGreyFormat;
    static constexpr EnumValueTable FG_BITALIGNMENT = kBitAlignment;
};

} // namespace plover

// The allowed values of the area-scan camera geometry, the same in every applet that builds the
// area geometry in: Camera Link format, the twenty area tap geometries and the four vantage
// points. An applet's Allowed derives from AreaGeometryAllowed next to the framework's EveryApplet.
#pragma once

#include "wrapper/EnumValueEntry.h"

namespace kalt::applets::allowed {

using kalt::framework::EnumValueEntry;
using kalt::framework::EnumValueTable;

// The hexadecimal digits of a geometry code spell its name (regions, taps and readout in X, then
// in Y).
inline constexpr EnumValueEntry kAreaTapGeometry[] = {
    {"1X-1Y", 0x1100110, "FG_GEOMETRY_1X_1Y"},     {"1X-2Y", 0x1100210, "FG_GEOMETRY_1X_2Y"},
    {"1X-2YE", 0x1100211, "FG_GEOMETRY_1X_2YE"},   {"1X2-1Y", 0x1200110, "FG_GEOMETRY_1X2_1Y"},
    {"1X2-2YE", 0x1200211, "FG_GEOMETRY_1X2_2YE"}, {"1X3-1Y", 0x1300110, "FG_GEOMETRY_1X3_1Y"},
    {"1X4-1Y", 0x1400110, "FG_GEOMETRY_1X4_1Y"},   {"2X-1Y", 0x2100110, "FG_GEOMETRY_2X_1Y"},
    {"2XE-1Y", 0x2110110, "FG_GEOMETRY_2XE_1Y"},   {"2XM-1Y", 0x2120110, "FG_GEOMETRY_2XM_1Y"},
    {"2X-2Y", 0x2100210, "FG_GEOMETRY_2X_2Y"},     {"2X-2YE", 0x2100211, "FG_GEOMETRY_2X_2YE"},
    {"2XE-2Y", 0x2110210, "FG_GEOMETRY_2XE_2Y"},   {"2XE-2YE", 0x2110211, "FG_GEOMETRY_2XE_2YE"},
    {"2XM-2Y", 0x2120210, "FG_GEOMETRY_2XM_2Y"},   {"2XM-2YE", 0x2120211, "FG_GEOMETRY_2XM_2YE"},
    {"2X2-1Y", 0x2200110, "FG_GEOMETRY_2X2_1Y"},   {"2X2E-1Y", 0x2210110, "FG_GEOMETRY_2X2E_1Y"},
    {"2X2M-1Y", 0x2220110, "FG_GEOMETRY_2X2M_1Y"}, {"4X-1Y", 0x4100110, "FG_GEOMETRY_4X_1Y"},
};

inline constexpr EnumValueEntry kAreaVantagePoint[] = {
    {"Top-Left", 0, "FG_VANTAGEPOINT_TOP_LEFT"},
    {"Top-Right", 1, "FG_VANTAGEPOINT_TOP_RIGHT"},
    {"Bottom-Left", 2, "FG_VANTAGEPOINT_BOTTOM_LEFT"},
    {"Bottom-Right", 3, "FG_VANTAGEPOINT_BOTTOM_RIGHT"},
};

// One table per parameter of the area geometry.
struct AreaGeometryAllowed {
    // The position of a format in this table is the base mode the design receives for it.
    static constexpr EnumValueTable FG_CAMERA_LINK_CAMTYPE = kalt::framework::allowed::kCameraLinkFormat;
    static constexpr EnumValueTable FG_TAPGEOMETRY = kAreaTapGeometry;
    static constexpr EnumValueTable FG_VANTAGEPOINT = kAreaVantagePoint;
};

} // namespace kalt::applets::allowed

// The tap-geometry sorter of the line-scan designs.
//
// A Camera Link line-scan camera delivers each line in up to four regions at once, in the order
// its FG_GEOMETRY_* code names; the sorter puts the pixels back into line order. It needs the
// number and width of the taps, the order in which the regions are stored, which of them run
// mirrored and a permutation of sixteen pixel lanes. A camera seen from the other end of the line
// (top-right) reverses the regions, flips their mirror flags and turns each group of four lanes
// round. configureTapGeometrySorter computes all of it from geometry, sensor, vantage point and
// region and writes it; the line geometry runs it again on every change of any of these.
// Designs differ as the area-scan ones do (Applet::kTapGeometrySorter, TapSorterRules): a sorter
// of four selects takes each geometry's own four, whatever the vantage point, has no dummy taps
// and takes the taps' share of the line unrounded; the sixteen-select sorter when the applet
// gives none.
// Links: none; the line geometry runs it (LineGeometryNeighbours).
#pragma once

#include "SharedHandlers.h"
#include "area_geometry/TapGeometry.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace kalt::applets {

namespace line_tap_geometry {

// One geometry: R regions, carried by TapCount taps of which DummyTaps carry nothing; the regions'
// starting mirror flags; the sixteen selects, select 0 in the top nibble, and the four of a
// four-select sorter, where the taps of a geometry that reads two neighbouring pixels per tap
// interleave. A single-region geometry read from the left needs the line only up to the region of
// interest's end.
struct Geometry {
    std::uint32_t code;
    std::uint32_t regions;
    std::uint32_t tapCount;
    std::uint32_t dummyTaps;
    bool singleRegion;
    std::array<std::uint32_t, 4> mirror;
    std::uint64_t selects;
    std::array<std::uint32_t, 4> fourSelects;
};

inline constexpr Geometry kGeometries[] = {
    {0x1100000, 1, 1, 0, true, {0, 0, 0, 0}, 0x0123456789ABCDEF, {0, 1, 2, 3}},  // 1X
    {0x1200000, 1, 1, 0, true, {0, 0, 0, 0}, 0x0123456789ABCDEF, {0, 1, 2, 3}},  // 1X2
    {0x1300000, 1, 1, 0, true, {0, 0, 0, 0}, 0x0123456789ABCDEF, {0, 1, 2, 3}},  // 1X3
    {0x1400000, 1, 1, 0, true, {0, 0, 0, 0}, 0x0123456789ABCDEF, {0, 1, 2, 3}},  // 1X4
    {0x2100000, 2, 2, 0, false, {0, 0, 0, 0}, 0x024613578ACE9BDF, {0, 1, 2, 3}}, // 2X
    {0x2110000, 2, 2, 0, false, {0, 1, 0, 0}, 0x024675318ACEFDB9, {0, 1, 2, 3}}, // 2XE
    {0x2120000, 2, 2, 0, false, {1, 0, 0, 0}, 0x64201357ECA89BDF, {0, 1, 2, 3}}, // 2XM
    {0x2200000, 2, 2, 0, false, {0, 0, 0, 0}, 0x0145236789CDABEF, {0, 2, 1, 3}}, // 2X2
    {0x2210000, 2, 2, 0, false, {0, 1, 0, 0}, 0x0145763289CDFEBA, {0, 2, 1, 3}}, // 2X2E
    {0x2220000, 2, 2, 0, false, {1, 0, 0, 0}, 0x54102367DC98ABEF, {0, 2, 1, 3}}, // 2X2M
    {0x3100000, 3, 4, 1, false, {0, 0, 0, 0}, 0x048C159D26AE37BF, {0, 1, 2, 3}}, // 3X
    {0x4100000, 4, 4, 0, false, {0, 0, 0, 0}, 0x048C159D26AE37BF, {0, 1, 2, 3}}, // 4X
};

inline constexpr std::int32_t kTopLeft = 0;
inline constexpr std::int32_t kTopRight = 1;

// Everything the sorter set-up writes.
struct SorterSettings {
    std::uint32_t sorterWidth = 0;
    std::uint32_t translateVantagePoint = 0;
    std::uint32_t tapWidth = 0;
    std::uint32_t tapCount = 0;
    std::uint32_t dummyTaps = 0;
    std::array<std::uint32_t, 4> tapOrder{0, 1, 2, 3};
    std::array<std::uint32_t, 4> mirror{};
    std::array<std::uint32_t, 16> select{};
};

// A width the design's 32-bit parameters can hold: values only a loaded configuration can leave
// in the stored region reach far beyond the line and are refused, not cut.
inline std::uint32_t fitting(std::uint64_t width) {
    if (width > std::numeric_limits<std::uint32_t>::max()) {
        throw codes::kValueNotAllowed;
    }
    return static_cast<std::uint32_t>(width);
}

// The sorter settings of a geometry, sensor, vantage point and region. Throws -6000 for a geometry
// or vantage point it does not know; nothing is written by then.
inline SorterSettings computeSorterSettings(std::uint32_t geometry, std::uint32_t sensorWidth,
                                            std::int32_t vantagePoint, std::uint32_t xOffset,
                                            std::uint32_t width, TapSorterRules rules = {}) {
    const auto* g = std::find_if(std::begin(kGeometries), std::end(kGeometries),
                                 [&](const Geometry& row) { return row.code == geometry; });
    if (g == std::end(kGeometries) || (vantagePoint != kTopLeft && vantagePoint != kTopRight)) {
        throw codes::kValueNotAllowed;
    }
    const bool right = vantagePoint == kTopRight;
    const std::uint64_t line =
        g->singleRegion && !right ? std::uint64_t{xOffset} + width : std::uint64_t{sensorWidth};
    const std::uint64_t tapWidth = line / g->regions;
    SorterSettings s;
    s.tapWidth = fitting(tapWidth);
    s.sorterWidth = fitting((rules.tapWidthInFours ? (tapWidth + 3) / 4 * 4 : tapWidth) * g->tapCount);
    s.translateVantagePoint = right ? 1 : 0;
    s.tapCount = g->tapCount;
    s.dummyTaps = g->dummyTaps;
    s.mirror = g->mirror;
    if (right) {
        for (std::uint32_t i = 0; i < g->regions; ++i) {
            s.tapOrder[i] = g->regions - 1 - i;
            s.mirror[i] = s.mirror[i] == 0 ? 1 : 0;
        }
    }
    if (rules.selects == 4) {
        std::copy(g->fourSelects.begin(), g->fourSelects.end(), s.select.begin());
    } else {
        s.select = tap_geometry::splitSelects(g->selects, right);
    }
    return s;
}

} // namespace line_tap_geometry

template <class Applet> class LineTapGeometrySorter {
public:
    // Writes the sorter settings in the design's order, stopping at the first write it refuses. A
    // geometry the applet does not offer is refused too (a stored value loaded unchecked may be
    // one the sorter knows from another design).
    void configureTapGeometrySorter(std::uint32_t geometry, std::uint32_t sensorWidth,
                                    std::int32_t vantagePoint, std::uint32_t xOffset, std::uint32_t width) {
        Applet& a = static_cast<Applet&>(*this);
        constexpr TapSorterRules rules = tap_geometry::sorterRulesOf<Applet>();
        requireAllowed(Applet::Allowed::FG_TAPGEOMETRY, static_cast<std::int32_t>(geometry));
        const line_tap_geometry::SorterSettings s = line_tap_geometry::computeSorterSettings(
            geometry, sensorWidth, vantagePoint, xOffset, width, rules);
        tap_geometry::writeTapLayout(a, s.sorterWidth, s.translateVantagePoint, s.tapWidth, s.tapCount);
        if constexpr (rules.selects == 4) {
            tap_geometry::writeTapOrderAndMirror(a, s.tapOrder, s.mirror);
            tap_geometry::writeResortSelects(
                a, std::array<std::uint32_t, 4>{s.select[0], s.select[1], s.select[2], s.select[3]});
        } else {
            a.setHx(Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_DummyTaps, &s.dummyTaps, 0, 2,
                    true);
            tap_geometry::writeTapOrderAndMirror(a, s.tapOrder, s.mirror);
            tap_geometry::writeResortSelects(a, s.select);
        }
    }
};

} // namespace kalt::applets

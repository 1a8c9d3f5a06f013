// The tap-geometry sorter of the area-scan designs.
//
// A Camera Link camera delivers each line through one to four taps that may read different parts
// of the sensor in different directions. The design's tap-geometry sorter, line-address generator
// and frame buffer put the pixels back into sensor order; configureTapGeometrySorter computes all
// of their settings from the geometry, sensor, vantage point and window and writes them. The
// geometry setters run it again on every change of any of these (roi::configureStoredSorter).
// Designs differ in how many parallel-resort selects the sorter has and whether a tap's share of
// the line is rounded to a multiple of 4 (Applet::kTapGeometrySorter, TapSorterRules; the
// sixteen-select sorter when the applet gives none).
// Links: none; the region of interest and the area geometry run it (AreaSorterNeighbour).
#pragma once

#include "SharedHandlers.h"
#include "roi/RegionOfInterest.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <tuple>
#include <type_traits>

namespace kalt::applets {

// The layout of a design's sorter.
struct TapSorterRules {
    // 16: select words by Y regions, each group of four turned round from the right; 4: the X
    // class's own four selects, whatever the vantage point.
    std::uint32_t selects = 16;
    // Each tap's share of the sorter's line is rounded up to a multiple of 4.
    bool tapWidthInFours = true;
};

namespace tap_geometry {

using roi::isBottom;
using roi::isRight;

enum class YMode { Single, Split, SplitEnd };
enum class XClass { Plain, Taps2, Taps2E, Taps2M, Taps4, Taps2x2, Taps2x2E, Taps2x2M, Taps1x2x2YE };

struct Geometry {
    std::uint32_t code;
    YMode y;
    XClass x;
};

// The twenty geometries the sorter knows, classified by how they read the sensor.
inline constexpr Geometry kGeometries[] = {
    {0x1100110, YMode::Single, XClass::Plain},         {0x1100210, YMode::Split, XClass::Plain},
    {0x1100211, YMode::SplitEnd, XClass::Plain},       {0x1200110, YMode::Single, XClass::Plain},
    {0x1200211, YMode::SplitEnd, XClass::Taps1x2x2YE}, {0x1300110, YMode::Single, XClass::Plain},
    {0x1400110, YMode::Single, XClass::Plain},         {0x2100110, YMode::Single, XClass::Taps2},
    {0x2110110, YMode::Single, XClass::Taps2E},        {0x2120110, YMode::Single, XClass::Taps2M},
    {0x2100210, YMode::Split, XClass::Taps2},          {0x2100211, YMode::SplitEnd, XClass::Taps2},
    {0x2110210, YMode::Split, XClass::Taps2E},         {0x2110211, YMode::SplitEnd, XClass::Taps2E},
    {0x2120210, YMode::Split, XClass::Taps2M},         {0x2120211, YMode::SplitEnd, XClass::Taps2M},
    {0x2200110, YMode::Single, XClass::Taps2x2},       {0x2210110, YMode::Single, XClass::Taps2x2E},
    {0x2220110, YMode::Single, XClass::Taps2x2M},      {0x4100110, YMode::Single, XClass::Taps4},
};

// Per X class: taps per Y region (or a fixed tap count), the starting reference-tap mirror flags,
// the resort select words of a sixteen-select sorter (sixteen 4-bit selects, select 0 in the top
// nibble) for one and for two Y regions, and the selects of a four-select sorter, where the taps of
// a class that reads two neighbouring pixels per tap interleave. A class without a two-region word
// cannot be combined with two Y regions on a sixteen-select sorter.
struct XSetup {
    XClass x;
    std::uint32_t tapsPerRegion;
    std::uint32_t fixedTaps; // 0: tapsPerRegion x regions
    std::array<std::uint32_t, 4> mirror;
    std::uint64_t selectOneRegion;
    std::optional<std::uint64_t> selectTwoRegions;
    std::array<std::uint32_t, 4> fourSelects;
};

inline constexpr XSetup kXSetups[] = {
    {XClass::Plain, 1, 0, {0, 0, 0, 0}, 0x0123456789ABCDEF, 0x024613578ACE9BDF, {0, 1, 2, 3}},
    {XClass::Taps2, 2, 0, {0, 0, 0, 0}, 0x024613578ACE9BDF, 0x048C159D26AE37BF, {0, 1, 2, 3}},
    {XClass::Taps2E, 2, 0, {0, 1, 0, 1}, 0x024675318ACEFDB9, 0x048CD95126AEFB73, {0, 1, 2, 3}},
    {XClass::Taps2M, 2, 0, {1, 0, 1, 0}, 0x64201357ECA89BDF, 0xC840159DEA6237BF, {0, 1, 2, 3}},
    {XClass::Taps4, 0, 4, {0, 0, 0, 0}, 0x048C159D26AE37BF, 0x048C159D26AE37BF, {0, 1, 2, 3}},
    {XClass::Taps2x2, 2, 0, {0, 0, 0, 0}, 0x0145236789CDABEF, std::nullopt, {0, 2, 1, 3}},
    {XClass::Taps2x2E, 2, 0, {0, 1, 0, 1}, 0x0145763289CDFEBA, std::nullopt, {0, 2, 1, 3}},
    {XClass::Taps2x2M, 2, 0, {1, 0, 1, 0}, 0x54102367DC98ABEF, std::nullopt, {0, 2, 1, 3}},
    {XClass::Taps1x2x2YE, 1, 0, {0, 0, 0, 0}, 0x0145236789CDABEF, 0x0145236789CDABEF, {0, 2, 1, 3}},
};

// Everything the sorter set-up writes.
struct SorterSettings {
    std::uint32_t sorterWidth = 0;
    std::uint32_t translateVantagePoint = 0;
    std::uint32_t tapWidth = 0;
    std::uint32_t tapCount = 0;
    std::uint32_t regions = 0;
    std::uint32_t windowHeight = 0;
    std::uint32_t windowOffset = 0;
    std::uint32_t inputFrameHeight = 0;
    std::uint32_t operationMode = 0;
    std::uint32_t lineLength = 0;
    std::array<std::uint32_t, 4> tapOrder{0, 1, 2, 3};
    std::array<std::uint32_t, 4> mirror{};
    std::array<std::uint32_t, 2> startLine{};
    std::array<std::int32_t, 2> stepLine{};
    std::array<std::uint32_t, 16> select{};
};

// ---- the steps of the set-up, in the order computeSorterSettings takes them ----

// The row of a geometry code; -6000 for a code the sorter does not know.
inline const Geometry& classify(std::uint32_t geometry) {
    const auto* row = std::find_if(std::begin(kGeometries), std::end(kGeometries),
                                   [&](const Geometry& g) { return g.code == geometry; });
    if (row == std::end(kGeometries)) {
        throw codes::kValueNotAllowed;
    }
    return *row;
}

// Every X class has its row.
inline const XSetup& setupOf(XClass x) {
    return *std::find_if(std::begin(kXSetups), std::end(kXSetups),
                         [&](const XSetup& row) { return row.x == x; });
}

// Lines: one region read top down, or two halves read both downwards or towards each other.
// windowEnd is the window's bottom edge (height + y offset). Answers the height of a region.
inline std::uint32_t walkLines(SorterSettings& s, YMode y, std::uint32_t sensorHeight, bool bottom,
                               std::uint32_t windowEnd) {
    switch (y) {
    case YMode::Single:
        s.regions = 1;
        s.startLine = {0, 0};
        s.stepLine = {1, 1};
        s.inputFrameHeight = bottom ? sensorHeight : windowEnd;
        s.operationMode = 1;
        return sensorHeight;
    case YMode::Split:
        s.regions = 2;
        s.startLine = {0, sensorHeight / 2};
        s.stepLine = {1, 1};
        break;
    case YMode::SplitEnd:
        s.regions = 2;
        s.startLine = {0, sensorHeight - 1};
        s.stepLine = {1, -1};
        break;
    }
    s.inputFrameHeight = sensorHeight;
    s.operationMode = 0;
    return sensorHeight / 2;
}

// The select word of a class for the regions; -2031 for a class that cannot take two.
inline std::uint64_t selectWordOf(const XSetup& x, std::uint32_t regions) {
    if (regions != 2) {
        return x.selectOneRegion;
    }
    if (!x.selectTwoRegions) {
        throw codes::kRuntimeFailed;
    }
    return *x.selectTwoRegions;
}

// Tap count, starting mirror flags and the widths of a line of lineLength pixels: each tap's
// share, rounded up to a multiple of 4 in the sorter where the design asks for it.
inline void layTaps(SorterSettings& s, const XSetup& x, std::uint32_t lineLength, bool tapWidthInFours) {
    s.tapCount = x.fixedTaps != 0 ? x.fixedTaps : x.tapsPerRegion * s.regions;
    s.mirror = x.mirror;
    s.tapWidth = (lineLength / s.tapCount) * s.regions;
    s.sorterWidth = s.tapCount * (tapWidthInFours ? (s.tapWidth + 3u) & ~3u : s.tapWidth);
    s.lineLength = (s.tapCount / s.regions) * s.tapWidth;
}

// Tap order and mirror flags by vantage point: from the right the taps of each region turn round
// and their mirror flags flip, from the bottom the regions swap. -6000 for a vantage point the
// sorter does not know.
inline void orderTaps(SorterSettings& s, std::int32_t vantagePoint) {
    const std::uint32_t tapsPerRegion = s.tapCount / s.regions;
    for (std::uint32_t i = 0; i < s.regions; ++i) {
        for (std::uint32_t j = 0; j < tapsPerRegion; ++j) {
            const std::uint32_t k = i * tapsPerRegion + j;
            const std::uint32_t mirrored = (s.regions - 1 - i) * tapsPerRegion + j;
            const std::uint32_t reversed = (i + 1) * tapsPerRegion - 1 - j;
            switch (vantagePoint) {
            case 0:
                s.tapOrder[k] = k;
                break;
            case 1:
                s.tapOrder[k] = reversed;
                s.mirror[k] = s.mirror[k] == 0 ? 1 : 0;
                break;
            case 2:
                s.tapOrder[mirrored] = k;
                break;
            case 3:
                s.tapOrder[mirrored] = reversed;
                s.mirror[mirrored] = s.mirror[mirrored] == 0 ? 1 : 0;
                break;
            default:
                throw codes::kValueNotAllowed;
            }
        }
    }
}

// From the bottom the line walk turns round; regions read towards each other already do.
inline void turnLineWalk(SorterSettings& s, std::uint32_t regionHeight) {
    if (s.stepLine[1] != 1 && s.regions != 1) {
        return;
    }
    s.operationMode = 0;
    for (std::uint32_t r = 0; r < s.regions; ++r) {
        s.startLine[r] += (regionHeight - 1) * static_cast<std::uint32_t>(s.stepLine[r]);
        s.stepLine[r] = -s.stepLine[r];
    }
}

// The buffer window may not reach below the frame the camera delivers.
inline void fitWindow(SorterSettings& s, std::uint32_t yOffset, std::uint32_t height) {
    const std::uint32_t frame = s.inputFrameHeight;
    s.windowHeight = height;
    s.windowOffset = yOffset;
    if (std::uint64_t{yOffset} + height <= frame || s.operationMode == 1) {
        return;
    }
    const auto below = static_cast<std::int32_t>(frame - yOffset);
    if (below < 1) {
        s.windowHeight = 1;
        s.windowOffset = frame - 1;
    } else {
        s.windowHeight = static_cast<std::uint32_t>(below);
    }
}

// The sixteen selects of a word, select 0 in the top nibble; from the right each group of four
// turns round.
inline std::array<std::uint32_t, 16> splitSelects(std::uint64_t word, bool right) {
    std::array<std::uint32_t, 16> select{};
    for (std::size_t k = 0; k < select.size(); ++k) {
        select[k] = static_cast<std::uint32_t>((word >> (60 - 4 * k)) & 0xF);
    }
    if (right) {
        for (auto group = select.begin(); group != select.end(); group += 4) {
            std::reverse(group, group + 4);
        }
    }
    return select;
}

// The sorter settings of a geometry, sensor, vantage point and window. Throws -6000 for a
// geometry or vantage point it does not know and, on a sixteen-select sorter, -2031 for a class
// that cannot take two Y regions; nothing is written by then.
inline SorterSettings computeSorterSettings(std::uint32_t geometry, std::uint32_t sensorWidth,
                                            std::uint32_t sensorHeight, std::int32_t vantagePoint,
                                            std::uint32_t xOffset, std::uint32_t width, std::uint32_t yOffset,
                                            std::uint32_t height, const TapSorterRules& rules = {}) {
    const Geometry& found = classify(geometry);
    const XSetup& x = setupOf(found.x);
    const bool right = isRight(vantagePoint);
    const bool bottom = isBottom(vantagePoint);
    SorterSettings s;
    const std::uint32_t regionHeight = walkLines(s, found.y, sensorHeight, bottom, height + yOffset);
    const std::uint64_t selectWord = rules.selects == 4 ? 0 : selectWordOf(x, s.regions);
    // A plain geometry read from the left needs only the window's right edge.
    layTaps(s, x, found.x == XClass::Plain && !right ? xOffset + width : sensorWidth, rules.tapWidthInFours);
    orderTaps(s, vantagePoint);
    if (bottom) {
        turnLineWalk(s, regionHeight);
    }
    s.translateVantagePoint = right ? 1 : 0;
    fitWindow(s, yOffset, height);
    if (rules.selects == 4) {
        std::copy(x.fourSelects.begin(), x.fourSelects.end(), s.select.begin());
    } else {
        s.select = splitSelects(selectWord, right);
    }
    return s;
}

// The applet's sorter layout, the sixteen-select one unless it gives its own.
template <class Applet> constexpr TapSorterRules sorterRulesOf() {
    if constexpr (requires { Applet::kTapGeometrySorter; }) {
        return Applet::kTapGeometrySorter;
    } else {
        return {};
    }
}

// ---- the writes every tap-geometry sorter of the designs shares ----

inline constexpr std::int32_t kFieldAccess = 0x1000;

// The sorter's line: its width in the sorter, whether it runs mirrored, the width and the count
// of its taps.
template <class Applet>
void writeTapLayout(Applet& a, std::uint32_t sorterWidth, std::uint32_t translateVantagePoint,
                    std::uint32_t tapWidth, std::uint32_t tapCount) {
    a.setHx(Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_SensorWidth, &sorterWidth, 0, 2, true);
    a.setHx(Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_TranslateVantagePoint_Value,
            &translateVantagePoint, 0, 2, true);
    a.setHx(Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_TapWidth, &tapWidth, 0, 2, true);
    a.setHx(Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_TapCount, &tapCount, 0, 2, true);
}

// The order in which the taps are stored and which of them run mirrored, as two arrays of four.
template <class Applet>
void writeTapOrderAndMirror(Applet& a, std::array<std::uint32_t, 4> tapOrder,
                            std::array<std::uint32_t, 4> mirror) {
    FieldParameterAccess order{2, 0, 4, 0, tapOrder.data()};
    a.setHx(Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_TapOrder, &order, 0, kFieldAccess, true);
    FieldParameterAccess flags{2, 0, 4, 0, mirror.data()};
    a.setHx(Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_ReferenceTapMirror_Field, &flags, 0,
            kFieldAccess, true);
}

// The parallel-resort selects of a sorter of four or of sixteen, one write each in index order.
// Only the design's selects are named, so a design of four needs no accessors of the others.
template <class Applet, std::size_t Count>
void writeResortSelects(Applet& a, const std::array<std::uint32_t, Count>& select) {
    static_assert(Count == 4 || Count == 16, "a sorter has four or sixteen selects");
    using SelectWrite = HxWritable;
    static constexpr SelectWrite firstFour[] = {
        Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_ParallelResort_Select0_Select_Value,
        Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_ParallelResort_Select1_Select_Value,
        Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_ParallelResort_Select2_Select_Value,
        Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_ParallelResort_Select3_Select_Value,
    };
    std::size_t k = 0;
    for (SelectWrite write : firstFour) {
        a.setHx(write, &select[k++], 0, 2, true);
    }
    if constexpr (Count == 16) {
        static constexpr SelectWrite others[] = {
            Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_ParallelResort_Select4_Select_Value,
            Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_ParallelResort_Select5_Select_Value,
            Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_ParallelResort_Select6_Select_Value,
            Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_ParallelResort_Select7_Select_Value,
            Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_ParallelResort_Select8_Select_Value,
            Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_ParallelResort_Select9_Select_Value,
            Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_ParallelResort_Select10_Select_Value,
            Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_ParallelResort_Select11_Select_Value,
            Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_ParallelResort_Select12_Select_Value,
            Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_ParallelResort_Select13_Select_Value,
            Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_ParallelResort_Select14_Select_Value,
            Applet::Hx::Device1_Process0_Buffer_0_TapGeometrySorter_ParallelResort_Select15_Select_Value,
        };
        for (SelectWrite write : others) {
            a.setHx(write, &select[k++], 0, 2, true);
        }
    }
}

} // namespace tap_geometry

template <class Applet> class TapGeometrySorter {
public:
    // Writes the sorter, line-address generator and frame-buffer settings of a geometry, sensor,
    // vantage point and window, stopping at the first write the design refuses.
    void configureTapGeometrySorter(std::uint32_t geometry, std::uint32_t sensorWidth,
                                    std::uint32_t sensorHeight, std::int32_t vantagePoint,
                                    std::uint32_t xOffset, std::uint32_t width, std::uint32_t yOffset,
                                    std::uint32_t height) {
        Applet& a = self();
        tap_geometry::SorterSettings s = tap_geometry::computeSorterSettings(
            geometry, sensorWidth, sensorHeight, vantagePoint, xOffset, width, yOffset, height, rules());
        const std::uint32_t bufferMode = 1;
        tap_geometry::writeTapLayout(a, s.sorterWidth, s.translateVantagePoint, s.tapWidth, s.tapCount);
        a.setHx(Applet::Hx::Device1_Process0_Buffer_0_LineAddrGen_Taps, &s.regions, 0, 2, true);
        // The buffer holds still while its window changes.
        a.setHx(Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_OperationMode, &bufferMode, 0, 2, true);
        a.setHx(Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_YLength, &s.windowHeight, 0, 2, true);
        a.setHx(Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_YOffset, &s.windowOffset, 0, 2, true);
        a.setHx(Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_InputFrameHeight, &s.inputFrameHeight, 0, 2,
                true);
        a.setHx(Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_OperationMode, &s.operationMode, 0, 2, true);
        a.setHx(Applet::Hx::Device1_Process0_Buffer_0_InterleaveLines_LineLength, &s.lineLength, 0, 2, true);
        tap_geometry::writeTapOrderAndMirror(a, s.tapOrder, s.mirror);
        FieldParameterAccess start{2, 0, 2, 0, s.startLine.data()};
        a.setHx(Applet::Hx::Device1_Process0_Buffer_0_LineAddrGen_StartLine, &start, 0,
                tap_geometry::kFieldAccess, true);
        FieldParameterAccess step{1, 0, 2, 0, s.stepLine.data()};
        a.setHx(Applet::Hx::Device1_Process0_Buffer_0_LineAddrGen_StepLine, &step, 0,
                tap_geometry::kFieldAccess, true);
        writeSelects(s.select);
    }

private:
    // Asked where the applet class is complete, not while this base is laid out.
    static constexpr TapSorterRules rules() {
        constexpr TapSorterRules rules = tap_geometry::sorterRulesOf<Applet>();
        static_assert(rules.selects == 4 || rules.selects == 16, "a sorter has four or sixteen selects");
        return rules;
    }

    Applet& self() { return static_cast<Applet&>(*this); }

    // The selects the design has, select 0 first. The rule is asked in the body, which is
    // instantiated where the applet class is complete, so that only the design's selects are
    // named.
    void writeSelects(const std::array<std::uint32_t, 16>& select) {
        if constexpr (rules().selects == 4) {
            tap_geometry::writeResortSelects(
                self(), std::array<std::uint32_t, 4>{select[0], select[1], select[2], select[3]});
        } else {
            tap_geometry::writeResortSelects(self(), select);
        }
    }
};

} // namespace kalt::applets

// The region of interest of an area-scan applet: the window's size and position on the sensor
// (FG_WIDTH, FG_HEIGHT, FG_XOFFSET, FG_YOFFSET) and the maxima that follow them.
//
// Seen from the right the window must fit the sensor width, from the bottom the sensor height;
// otherwise only the frame buffer's line length and line count bound it. Every change runs the
// applet's tap-geometry sorter again from the stored values (configureTapGeometrySorter), then
// whatever depends on the window's position (applyWindowPhase, where the applet has one: the
// Bayer phase of a colour applet), then the setter's own buffer write. The applet says what its window
// accepts in Applet::kRegionOfInterest (RoiRules).
#pragma once

#include "SharedHandlers.h"

#include <cstdint>

namespace kalt::applets {

// ---- links: what the region of interest calls on its neighbours, through neighbours() ----

// The applet's tap-geometry sorter (TapGeometrySorter, area_geometry/TapGeometry.h, or the
// applet's own), run again from the stored geometry, sensor, vantage point and window. The area
// geometry runs it through the same helpers below.
template <class A>
concept AreaSorterNeighbour = requires(A& a, std::uint32_t n, std::int32_t vantagePoint) {
    a.configureTapGeometrySorter(n, n, n, vantagePoint, n, n, n, n);
};

// A stage that follows the window's position, where the applet has one (BayerPhase,
// bayer/BayerWhiteBalance.h: the Bayer phase of a colour applet); a grey or RGB applet has none.
template <class A>
concept WindowPhaseNeighbour = requires(A& a) {
    a.applyWindowPhase();
};

// The sorter, and the area geometry's sensor maxima (AreaGeometry, area_geometry/AreaGeometry.h),
// which the window bounds from the right and the bottom.
template <class A>
concept RoiNeighbours = AreaSorterNeighbour<A> && requires(A& a) {
    a.updateLimits_FG_SENSORWIDTH();
    a.updateLimits_FG_SENSORHEIGHT();
};

// What an applet's window accepts beyond the sensor and frame-buffer bounds.
struct RoiRules {
    std::uint32_t minWidth; // smallest FG_WIDTH
    bool widthInFours;      // FG_WIDTH and FG_XOFFSET must be multiples of 4 (else -7080)
};

namespace roi {

inline constexpr std::uint32_t kMaxLineLength = 16384;
inline constexpr std::uint32_t kMaxLineCount = 65535;
inline constexpr std::int32_t kNotMultipleOfFour = -7080;

enum class Axis { X, Y };

constexpr bool isRight(std::int32_t vantagePoint) {
    return vantagePoint == 1 || vantagePoint == 3;
}
constexpr bool isBottom(std::int32_t vantagePoint) {
    return vantagePoint == 2 || vantagePoint == 3;
}

// What the frame buffer takes along an axis whatever the sensor: the longest line, the most lines.
constexpr std::uint32_t longest(Axis axis) {
    return axis == Axis::X ? kMaxLineLength : kMaxLineCount;
}

// The edge the window may reach along an axis from the stored vantage point.
template <class Shadow> std::uint32_t edge(const Shadow& s, Axis axis) {
    if (axis == Axis::X) {
        return isRight(s.FG_VANTAGEPOINT) ? s.FG_SENSORWIDTH : kMaxLineLength;
    }
    return isBottom(s.FG_VANTAGEPOINT) ? s.FG_SENSORHEIGHT : kMaxLineCount;
}

// The stored window against that edge; the sum cannot wrap.
template <class Shadow> void requireWindow(const Shadow& s, Axis axis) {
    const std::uint64_t end = axis == Axis::X ? std::uint64_t{s.FG_XOFFSET} + s.FG_WIDTH
                                              : std::uint64_t{s.FG_YOFFSET} + s.FG_HEIGHT;
    if (end > edge(s, axis)) {
        throw codes::kValueNotAllowed;
    }
}

// The applet's sorter from the stored geometry, sensor, vantage point and window.
template <class Applet> void configureStoredSorter(Applet& a) {
    const auto& s = a.sdkShadow;
    a.configureTapGeometrySorter(s.FG_TAPGEOMETRY, s.FG_SENSORWIDTH, s.FG_SENSORHEIGHT, s.FG_VANTAGEPOINT,
                                 s.FG_XOFFSET, s.FG_WIDTH, s.FG_YOFFSET, s.FG_HEIGHT);
}

// The sorter, then what follows the window's position, where the applet has such a stage (a
// grey applet has none).
template <class Applet> void applyStoredWindow(Applet& a) {
    configureStoredSorter(a);
    if constexpr (WindowPhaseNeighbour<Applet>) {
        a.applyWindowPhase();
    }
}

} // namespace roi

template <class Applet> class RegionOfInterest {
    using Axis = roi::Axis;

public:
    // Each setter refreshes the limits its list names once the value is stored.

    static constexpr LimitUpdater<Applet> kWidthRefreshes[] = {
        refresh<&Applet::updateLimits_FG_SENSORWIDTH>, refresh<&Applet::updateLimits_FG_SENSORHEIGHT>,
        refresh<&Applet::updateLimits_FG_HEIGHT>, refresh<&Applet::updateLimits_FG_XOFFSET>,
        refresh<&Applet::updateLimits_FG_YOFFSET>};
    void set_FG_WIDTH(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        auto& s = a.sdkShadow;
        if (setWindowValue(Axis::X, s.FG_WIDTH, s.FG_XOFFSET, Applet::kRegionOfInterest.minWidth, value,
                           throwOnError, [&] {
                               a.setHx(Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_XLength, &s.FG_WIDTH, 0,
                                       2, true);
                           })) {
            refreshLimits<kWidthRefreshes>(neighbours());
        }
    }

    static constexpr LimitUpdater<Applet> kHeightRefreshes[] = {refresh<&Applet::updateLimits_FG_WIDTH>,
                                                                refresh<&Applet::updateLimits_FG_XOFFSET>,
                                                                refresh<&Applet::updateLimits_FG_YOFFSET>};
    void set_FG_HEIGHT(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        auto& s = a.sdkShadow;
        if (setWindowValue(Axis::Y, s.FG_HEIGHT, s.FG_YOFFSET, 1, value, throwOnError, [&] {
                a.setHx(Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_YLength, &s.FG_HEIGHT, 0, 2, true);
            })) {
            refreshLimits<kHeightRefreshes>(a);
        }
    }

    static constexpr LimitUpdater<Applet> kXOffsetRefreshes[] = {
        refresh<&Applet::updateLimits_FG_SENSORWIDTH>, refresh<&Applet::updateLimits_FG_SENSORHEIGHT>,
        refresh<&Applet::updateLimits_FG_WIDTH>};
    void set_FG_XOFFSET(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        auto& s = a.sdkShadow;
        if (setWindowValue(Axis::X, s.FG_XOFFSET, s.FG_WIDTH, 0, value, throwOnError, [&] {
                a.setHx(Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_XOffset, &s.FG_XOFFSET, 0, 2, true);
            })) {
            refreshLimits<kXOffsetRefreshes>(neighbours());
        }
    }

    static constexpr LimitUpdater<Applet> kYOffsetRefreshes[] = {
        refresh<&Applet::updateLimits_FG_SENSORHEIGHT>, refresh<&Applet::updateLimits_FG_HEIGHT>};
    void set_FG_YOFFSET(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        auto& s = a.sdkShadow;
        if (setWindowValue(Axis::Y, s.FG_YOFFSET, s.FG_HEIGHT, 0, value, throwOnError, [&] {
                a.setHx(Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_YOffset, &s.FG_YOFFSET, 0, 2, true);
            })) {
            refreshLimits<kYOffsetRefreshes>(neighbours());
        }
    }

    // ---- limit updaters: each window value may reach the edge less the other value ----

    void updateLimits_FG_WIDTH() { updateMax(sdk::FG_WIDTH, Axis::X, self().sdkShadow.FG_XOFFSET); }
    void updateLimits_FG_HEIGHT() { updateMax(sdk::FG_HEIGHT, Axis::Y, self().sdkShadow.FG_YOFFSET); }
    void updateLimits_FG_XOFFSET() { updateMax(sdk::FG_XOFFSET, Axis::X, self().sdkShadow.FG_WIDTH); }
    void updateLimits_FG_YOFFSET() { updateMax(sdk::FG_YOFFSET, Axis::Y, self().sdkShadow.FG_HEIGHT); }

private:
    Applet& self() { return static_cast<Applet&>(*this); }

    // The port to what RoiNeighbours names, checked where the applet class is complete: a
    // handler's body is compiled with the applet's tables.
    Applet& neighbours() {
        static_assert(RoiNeighbours<Applet>);
        return self();
    }

    std::uint32_t edge(Axis axis) { return roi::edge(self().sdkShadow, axis); }

    // A size or offset along one axis: from its smallest value up to the edge less the other value
    // of that axis (a 32-bit difference: a window already past the edge lets the value through to
    // the window test), in X a multiple of 4 where the applet asks for it (-7080, tested after the
    // range). Once stored, the window along the axis must still fit, the sorter and the window
    // phase follow the stored values, and the setter makes its own buffer write.
    template <class Write>
    bool setWindowValue(Axis axis, std::uint32_t& stored, std::uint32_t other, std::uint32_t smallest,
                        std::uint32_t value, bool throwOnError, Write&& write) {
        Applet& a = self();
        return runSetter(
            stored, value, throwOnError,
            [&] {
                if (value < smallest || value > edge(axis) - other) {
                    throw codes::kValueNotAllowed;
                }
                if (axis == Axis::X && Applet::kRegionOfInterest.widthInFours && value % 4 != 0) {
                    throw roi::kNotMultipleOfFour;
                }
            },
            [&] {
                roi::requireWindow(a.sdkShadow, axis);
                roi::applyStoredWindow(neighbours());
                write();
            });
    }

    // The 32-bit difference: a window already past the edge leaves a wrapped maximum.
    void updateMax(std::int32_t id, Axis axis, std::uint32_t other) {
        try {
            setNodeMax(self(), id, edge(axis) - other);
        } catch (...) {
        }
    }
};

} // namespace kalt::applets

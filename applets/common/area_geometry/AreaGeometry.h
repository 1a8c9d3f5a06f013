// The camera's pixel stream on an area-scan applet: Camera Link format, tap geometry, sensor size,
// vantage point and the frame buffer's capacity and fill level, with the limits that follow them.
//
// Every change of geometry, sensor or vantage point runs the applet's tap-geometry sorter again
// (configureTapGeometrySorter: TapGeometry.h or the applet's own); sensor and vantage-point
// changes then re-apply whatever depends on the window's position (applyWindowPhase). Seen from
// the bottom the sensor must fit the frame buffer, whose capacity along one axis follows from the
// sensor's size along the other. The applet supplies what differs in Applet::kAreaGeometry
// (AreaGeometryRules): the smallest sensor width, how its frame buffer is counted, whether the
// Camera Link input takes a base mode and whether the sensor size asks the capacity from the top.
#pragma once

#include "SharedHandlers.h"
#include "roi/RegionOfInterest.h"

#include <algorithm>
#include <cstdint>

namespace kalt::applets {

// How many lines of a given length a frame buffer holds, from its RAM address and data widths.
struct FrameBufferRule {
    std::uint32_t bankFactor; // the banks the capacity counts
    std::uint32_t widthStep;  // a sensor-width bound is rounded down to a multiple of this
    bool narrowLineSpan;      // the line span (lineCount + dataWidth - 1) is taken in 32 bits

    // Lines of lineCount pixels of bitsPerPixel: (dataWidth x 2^(addressWidth - 1) x bankFactor
    // bits / bitsPerPixel) / line span, in 64 bits. A geometry that would divide by zero holds
    // nothing.
    constexpr std::uint32_t capacity(std::uint32_t addressWidth, std::uint32_t dataWidth,
                                     std::uint32_t lineCount, std::uint32_t bitsPerPixel) const {
        const std::uint64_t width = dataWidth;
        const std::uint64_t bits = width * ((std::uint64_t{1} << (addressWidth % 64)) >> 1) * bankFactor;
        std::uint64_t lineSpan = std::uint64_t{lineCount} + width - 1;
        if (narrowLineSpan) {
            lineSpan = static_cast<std::uint32_t>(lineSpan);
        }
        if (bitsPerPixel == 0 || lineSpan == 0) {
            return 0;
        }
        return static_cast<std::uint32_t>((bits / bitsPerPixel) / lineSpan);
    }
    constexpr std::uint32_t widthBound(std::uint32_t capacity) const {
        return capacity - capacity % widthStep;
    }
};

struct AreaGeometryRules {
    std::uint32_t minSensorWidth;
    FrameBufferRule frameBuffer;
    // The design's Camera Link input is told the camera's base mode; an input made for one format
    // (the RGB designs) takes nothing.
    bool cameraBaseMode = true;
    // The sensor-size setters work out the frame buffer's capacity from every vantage point, not
    // only from the bottom where it bounds the size: a stored format without a bit depth (which a
    // configuration file can leave) or an unreadable RAM width then refuses the size from the top
    // as well, before anything is written.
    bool sensorSizeAsksCapacityEverywhere = false;
};

namespace area_geometry {

// Camera Link formats and the design's base mode of each.
struct CameraLinkFormat {
    std::int32_t format;
    std::uint32_t baseMode;
};
inline constexpr CameraLinkFormat kCameraLinkFormats[] = {
    {8, 0}, {10, 1}, {12, 2}, {14, 3}, {16, 4}, {108, 5}, {110, 6}, {112, 7}, {120, 8},
};

} // namespace area_geometry

// ---- links: what the area geometry calls on its neighbours, through neighbours() ----
// The applet's tap-geometry sorter (AreaSorterNeighbour, roi/RegionOfInterest.h) and, where the
// applet has one, the stage that follows the window's position (WindowPhaseNeighbour), both
// through the region of interest's helpers; the region of interest's window maxima
// (RegionOfInterest), which the sensor and the vantage point bound; the bit depth of a Camera Link
// format (the common handlers, wrapper/CommonSdkHandlers.h).
template <class A>
concept AreaGeometryNeighbours = AreaSorterNeighbour<A> && requires(A& a, std::uint32_t& bits, bool& rgb) {
    a.updateLimits_FG_WIDTH();
    a.updateLimits_FG_HEIGHT();
    a.updateLimits_FG_XOFFSET();
    a.updateLimits_FG_YOFFSET();
    a.cameraFormatBitDepth(std::int32_t{}, bits, rgb);
};

template <class Applet> class AreaGeometry {
    using Axis = roi::Axis;

public:
    // ---- Camera Link format and tap geometry ----

    // Each setter refreshes the limits its list names once the value is stored.

    // The bits per pixel bound the sensor; the sorter does not depend on them.
    static constexpr LimitUpdater<Applet> kCameraTypeRefreshes[] = {
        refresh<&Applet::updateLimits_FG_SENSORWIDTH>, refresh<&Applet::updateLimits_FG_SENSORHEIGHT>};
    void set_FG_CAMERA_LINK_CAMTYPE(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        std::uint32_t baseMode = 0;
        const bool done = runSetter(
            a.sdkShadow.FG_CAMERA_LINK_CAMTYPE, value, throwOnError,
            [&] {
                requireAllowed(Applet::Allowed::FG_CAMERA_LINK_CAMTYPE, value);
                if constexpr (Applet::kAreaGeometry.cameraBaseMode) {
                    const auto* row =
                        std::find_if(std::begin(area_geometry::kCameraLinkFormats),
                                     std::end(area_geometry::kCameraLinkFormats),
                                     [&](const auto& format) { return format.format == value; });
                    if (row == std::end(area_geometry::kCameraLinkFormats)) {
                        throw kRefused;
                    }
                    baseMode = row->baseMode;
                }
            },
            [&] {
                if constexpr (Applet::kAreaGeometry.cameraBaseMode) {
                    a.setHx(Applet::Hx::Device1_Process0_Camera_BaseMode, &baseMode, 0, 2, true);
                }
            });
        if (done) {
            refreshLimits<kCameraTypeRefreshes>(a);
        }
    }

    void set_FG_TAPGEOMETRY(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        runSetter(
            a.sdkShadow.FG_TAPGEOMETRY, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_TAPGEOMETRY, static_cast<std::int32_t>(value)); },
            [&] { roi::configureStoredSorter(neighbours()); });
    }

    // ---- sensor size and vantage point ----

    // The other side's maximum: the frame buffer's capacity along one axis follows from the size
    // along the other; then the window's maxima.
    static constexpr LimitUpdater<Applet> kSensorWidthRefreshes[] = {
        refresh<&Applet::updateLimits_FG_SENSORHEIGHT>, refresh<&Applet::updateLimits_FG_WIDTH>,
        refresh<&Applet::updateLimits_FG_HEIGHT>, refresh<&Applet::updateLimits_FG_XOFFSET>,
        refresh<&Applet::updateLimits_FG_YOFFSET>};
    void set_FG_SENSORWIDTH(std::uint32_t value, bool throwOnError) {
        if (setSensorSize(Axis::X, value, throwOnError)) {
            refreshLimits<kSensorWidthRefreshes>(neighbours());
        }
    }
    static constexpr LimitUpdater<Applet> kSensorHeightRefreshes[] = {
        refresh<&Applet::updateLimits_FG_SENSORWIDTH>, refresh<&Applet::updateLimits_FG_WIDTH>,
        refresh<&Applet::updateLimits_FG_HEIGHT>, refresh<&Applet::updateLimits_FG_XOFFSET>,
        refresh<&Applet::updateLimits_FG_YOFFSET>};
    void set_FG_SENSORHEIGHT(std::uint32_t value, bool throwOnError) {
        if (setSensorSize(Axis::Y, value, throwOnError)) {
            refreshLimits<kSensorHeightRefreshes>(neighbours());
        }
    }
    void get_FG_SENSORHEIGHT(std::uint32_t* out) { *checkedOut(out) = self().sdkShadow.FG_SENSORHEIGHT; }

    static constexpr LimitUpdater<Applet> kVantagePointRefreshes[] = {
        refresh<&Applet::updateLimits_FG_SENSORWIDTH>, refresh<&Applet::updateLimits_FG_SENSORHEIGHT>,
        refresh<&Applet::updateLimits_FG_WIDTH>,       refresh<&Applet::updateLimits_FG_HEIGHT>,
        refresh<&Applet::updateLimits_FG_XOFFSET>,     refresh<&Applet::updateLimits_FG_YOFFSET>};
    void set_FG_VANTAGEPOINT(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        const bool done = runSetter(
            a.sdkShadow.FG_VANTAGEPOINT, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_VANTAGEPOINT, value); },
            [&] {
                roi::requireWindow(a.sdkShadow, Axis::X);
                roi::requireWindow(a.sdkShadow, Axis::Y);
                roi::applyStoredWindow(neighbours());
            });
        if (done) {
            refreshLimits<kVantagePointRefreshes>(neighbours());
        }
    }

    // ---- frame buffer ----

    // How many lines of lineCount pixels of bitsPerPixel the frame buffer holds, by the applet's
    // rule, from the RAM widths the design reports.
    void computeBufferLineCapacity(std::uint32_t lineCount, std::uint32_t bitsPerPixel,
                                   std::uint32_t* capacity) {
        Applet& a = self();
        std::uint32_t addressWidth = 0;
        std::uint32_t dataWidth = 0;
        // The RGB area design names its RAM widths one module level up.
        if constexpr (requires { Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_RamAddressWidth; }) {
            a.getHx(Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_RamAddressWidth, &addressWidth, 0, 2,
                    true);
            a.getHx(Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_RamDataWidth, &dataWidth, 0, 2, true);
        } else {
            a.getHx(Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_DRAM_A_0_RamAddressWidth, &addressWidth, 0,
                    2, true);
            a.getHx(Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_DRAM_A_0_RamDataWidth, &dataWidth, 0, 2,
                    true);
        }
        *capacity =
            Applet::kAreaGeometry.frameBuffer.capacity(addressWidth, dataWidth, lineCount, bitsPerPixel);
    }

    // ---- limit updaters: a limit that cannot be computed keeps its old value ----

    void updateLimits_FG_SENSORWIDTH() { updateSensorMax(Axis::X); }
    void updateLimits_FG_SENSORHEIGHT() { updateSensorMax(Axis::Y); }

private:
    static constexpr std::int32_t kRefused = codes::kValueNotAllowed;

    Applet& self() { return static_cast<Applet&>(*this); }

    // The port to what AreaGeometryNeighbours names, checked where the applet class is complete:
    // a handler's body is compiled with the applet's tables.
    Applet& neighbours() {
        static_assert(AreaGeometryNeighbours<Applet>);
        return self();
    }

    // Bits per pixel of the stored Camera Link format (-2031 for a code that is none).
    std::uint32_t bitsPerPixel() {
        std::uint32_t bits = 0;
        bool threeComponents = false;
        neighbours().cameraFormatBitDepth(self().sdkShadow.FG_CAMERA_LINK_CAMTYPE, bits, threeComponents);
        return threeComponents ? bits * 3 : bits;
    }

    // The frame buffer's capacity along an axis for the sensor's size along the other.
    std::uint32_t bufferCapacity(Axis axis) {
        const auto& s = self().sdkShadow;
        std::uint32_t capacity = 0;
        computeBufferLineCapacity(axis == Axis::X ? s.FG_SENSORHEIGHT : s.FG_SENSORWIDTH, bitsPerPixel(),
                                  &capacity);
        return axis == Axis::X ? Applet::kAreaGeometry.frameBuffer.widthBound(capacity) : capacity;
    }

    // Width and height alike: at least the smallest size, at most the frame buffer's longest line or
    // most lines, and from the bottom no more than the buffer holds (which the applet's rule may
    // have worked out from the top as well); the window must still fit. True once stored.
    bool setSensorSize(Axis axis, std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        auto& s = a.sdkShadow;
        const bool x = axis == Axis::X;
        return runSetter(
            x ? s.FG_SENSORWIDTH : s.FG_SENSORHEIGHT, value, throwOnError,
            [&] {
                if (value < (x ? Applet::kAreaGeometry.minSensorWidth : 1u)) {
                    throw kRefused;
                }
                std::uint32_t limit = roi::longest(axis);
                const bool bottom = roi::isBottom(s.FG_VANTAGEPOINT);
                if (bottom || Applet::kAreaGeometry.sensorSizeAsksCapacityEverywhere) {
                    const std::uint32_t capacity = bufferCapacity(axis);
                    if (bottom) {
                        limit = std::min(limit, capacity);
                    }
                }
                if (value > limit) {
                    throw kRefused;
                }
            },
            [&] {
                roi::requireWindow(s, axis);
                roi::applyStoredWindow(neighbours());
            });
    }

    // The capacity is computed from the bottom and the top alike, so a format without a bit depth
    // keeps the old maximum either way.
    void updateSensorMax(Axis axis) {
        try {
            const std::uint32_t capacity = bufferCapacity(axis);
            const std::uint32_t longest = roi::longest(axis);
            setNodeMax(self(), axis == Axis::X ? sdk::FG_SENSORWIDTH : sdk::FG_SENSORHEIGHT,
                       roi::isBottom(self().sdkShadow.FG_VANTAGEPOINT) ? std::min(capacity, longest)
                                                                       : longest);
        } catch (...) {
        }
    }
};

} // namespace kalt::applets

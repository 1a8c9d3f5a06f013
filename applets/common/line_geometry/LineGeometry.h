// The camera's line on a line-scan applet: Camera Link format, tap geometry, sensor width, vantage
// point, the region of interest along the line (FG_WIDTH, FG_XOFFSET) and the image in lines
// (FG_HEIGHT, FG_YOFFSET), with the maxima that follow them.
//
// A line has no sensor height. Read from the left, the region may reach the end of the longest
// line the design buffers whatever the sensor; read from the right (top-right), the end of the
// sensor. Every change runs the applet's tap-geometry sorter again from the stored values
// (configureTapGeometrySorter: LineTapGeometry.h or the applet's own); a change of the image's
// lines also moves the image-height window of the applet's image trigger (configureImageHeight).
// The applet says what its line accepts in Applet::kLineGeometry (LineGeometryRules).
#pragma once

#include "SharedHandlers.h"

#include <concepts>
#include <cstdint>

namespace kalt::applets {

// What an applet's line accepts.
struct LineGeometryRules {
    std::uint32_t minSensorWidth; // smallest FG_SENSORWIDTH
    std::uint32_t minWidth;       // smallest FG_WIDTH
    std::uint32_t longestLine;    // largest FG_SENSORWIDTH, and the edge of a region read from the left
    bool widthInFours;            // FG_WIDTH and FG_XOFFSET must be multiples of 4 (else -7080)
    bool cameraBaseMode = true;   // the design's Camera Link input takes the format's base mode
    // The sensor-width maximum is only rewritten while the stored camera format has a bit depth
    // (a configuration file can leave one without).
    bool sensorMaxNeedsKnownFormat = false;
};

namespace line_geometry {

inline constexpr std::uint32_t kMaxLines = 0xFFFFFF; // largest FG_HEIGHT and FG_YOFFSET
inline constexpr std::int32_t kNotMultipleOfFour = -7080;
inline constexpr std::int32_t kTopRight = 1; // FG_VANTAGEPOINT_TOP_RIGHT

} // namespace line_geometry

// ---- links: what the line geometry calls on its neighbours, through neighbours() ----
// The applet's line sorter (LineTapGeometrySorter, LineTapGeometry.h, or the applet's own), run
// again from the stored geometry, sensor, vantage point and region; the image trigger's height
// window (LineScanTrigger, line_trigger/LineScanTrigger.h), moved with the image's lines under the
// image trigger mode it stores; the bit depth of a Camera Link format (the common handlers,
// wrapper/CommonSdkHandlers.h). The line geometry keeps every limit of its own parameters.
template <class A>
concept LineGeometryNeighbours = requires(A& a, std::uint32_t n, std::int32_t code, std::uint32_t& bits,
                                          bool& threeComponents) {
    a.configureTapGeometrySorter(n, n, code, n, n);
    a.configureImageHeight(n, n, a.sdkShadow.FG_IMGTRIGGERMODE);
    a.cameraFormatBitDepth(code, bits, threeComponents);
    { a.hasCameraFormatBitDepth(code) } -> std::convertible_to<bool>;
};

template <class Applet> class LineGeometry {
public:
    // Each setter refreshes the limits its list names once the value is stored.

    // ---- Camera Link format and tap geometry ----

    // A design with a base mode takes a format as its position in the allowed table; one made for
    // a single format takes nothing. The sorter does not depend on it.
    static constexpr LimitUpdater<Applet> kCameraTypeRefreshes[] = {
        refresh<&Applet::updateLimits_FG_SENSORWIDTH>};
    void set_FG_CAMERA_LINK_CAMTYPE(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        std::uint32_t baseMode = 0;
        const bool done = runSetter(
            a.sdkShadow.FG_CAMERA_LINK_CAMTYPE, value, throwOnError, [&] { baseMode = baseModeOf(value); },
            [&] {
                if constexpr (Applet::kLineGeometry.cameraBaseMode) {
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
            [&] { configureStoredSorter(); });
    }

    // ---- sensor and vantage point ----

    // The stored Camera Link format must have a bit depth, although the line does not use it.
    static constexpr LimitUpdater<Applet> kSensorWidthRefreshes[] = {
        refresh<&Applet::updateLimits_FG_WIDTH>, refresh<&Applet::updateLimits_FG_HEIGHT>,
        refresh<&Applet::updateLimits_FG_XOFFSET>, refresh<&Applet::updateLimits_FG_YOFFSET>};
    void set_FG_SENSORWIDTH(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        const bool done = runSetter(
            a.sdkShadow.FG_SENSORWIDTH, value, throwOnError,
            [&] {
                if (value < Applet::kLineGeometry.minSensorWidth) {
                    throw kRefused;
                }
                std::uint32_t bits = 0;
                bool threeComponents = false;
                neighbours().cameraFormatBitDepth(a.sdkShadow.FG_CAMERA_LINK_CAMTYPE, bits, threeComponents);
                if (value > Applet::kLineGeometry.longestLine) {
                    throw kRefused;
                }
            },
            [&] {
                requireRegionOnLine();
                configureStoredSorter();
            });
        if (done) {
            refreshLimits<kSensorWidthRefreshes>(a);
        }
    }

    static constexpr LimitUpdater<Applet> kVantagePointRefreshes[] = {
        refresh<&Applet::updateLimits_FG_SENSORWIDTH>, refresh<&Applet::updateLimits_FG_WIDTH>,
        refresh<&Applet::updateLimits_FG_HEIGHT>, refresh<&Applet::updateLimits_FG_XOFFSET>,
        refresh<&Applet::updateLimits_FG_YOFFSET>};
    void set_FG_VANTAGEPOINT(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        const bool done = runSetter(
            a.sdkShadow.FG_VANTAGEPOINT, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_VANTAGEPOINT, value); },
            [&] {
                requireRegionOnLine();
                requireLines(a.sdkShadow.FG_HEIGHT);
                configureStoredSorter();
            });
        if (done) {
            refreshLimits<kVantagePointRefreshes>(a);
        }
    }

    // ---- region of interest along the line ----

    static constexpr LimitUpdater<Applet> kWidthRefreshes[] = {
        refresh<&Applet::updateLimits_FG_SENSORWIDTH>, refresh<&Applet::updateLimits_FG_HEIGHT>,
        refresh<&Applet::updateLimits_FG_XOFFSET>, refresh<&Applet::updateLimits_FG_YOFFSET>};
    void set_FG_WIDTH(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        auto& s = a.sdkShadow;
        if (setAlongLine(s.FG_WIDTH, s.FG_XOFFSET, Applet::kLineGeometry.minWidth, value, throwOnError, [&] {
                a.setHx(Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_XLength, &s.FG_WIDTH, 0, 2, true);
            })) {
            refreshLimits<kWidthRefreshes>(a);
        }
    }

    static constexpr LimitUpdater<Applet> kXOffsetRefreshes[] = {
        refresh<&Applet::updateLimits_FG_SENSORWIDTH>, refresh<&Applet::updateLimits_FG_WIDTH>};
    void set_FG_XOFFSET(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        auto& s = a.sdkShadow;
        if (setAlongLine(s.FG_XOFFSET, s.FG_WIDTH, 0, value, throwOnError, [&] {
                a.setHx(Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_XOffset, &s.FG_XOFFSET, 0, 2, true);
            })) {
            refreshLimits<kXOffsetRefreshes>(a);
        }
    }

    // ---- the image in lines: neither value bounds the other ----

    static constexpr LimitUpdater<Applet> kHeightRefreshes[] = {refresh<&Applet::updateLimits_FG_YOFFSET>};
    void set_FG_HEIGHT(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        auto& s = a.sdkShadow;
        const bool done = runSetter(
            s.FG_HEIGHT, value, throwOnError,
            [&] {
                if (value < 1) {
                    throw kRefused;
                }
                requireLines(value);
            },
            [&] {
                configureStoredSorter();
                a.setHx(Applet::Hx::Device1_Process0_Buffer_0_DRAM_A_0_YLength, &s.FG_HEIGHT, 0, 2, true);
                moveImageHeightWindow();
            });
        if (done) {
            refreshLimits<kHeightRefreshes>(a);
        }
    }

    // The buffer takes no y offset: the image trigger's window skips the lines.
    static constexpr LimitUpdater<Applet> kYOffsetRefreshes[] = {refresh<&Applet::updateLimits_FG_HEIGHT>};
    void set_FG_YOFFSET(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        auto& s = a.sdkShadow;
        const bool done = runSetter(
            s.FG_YOFFSET, value, throwOnError, [&] { requireLines(value); },
            [&] {
                requireLines(s.FG_HEIGHT);
                configureStoredSorter();
                moveImageHeightWindow();
            });
        if (done) {
            refreshLimits<kYOffsetRefreshes>(a);
        }
    }

    // ---- limit updaters: a limit that cannot be computed keeps its old value ----

    void updateLimits_FG_SENSORWIDTH() {
        if constexpr (Applet::kLineGeometry.sensorMaxNeedsKnownFormat) {
            if (!neighbours().hasCameraFormatBitDepth(self().sdkShadow.FG_CAMERA_LINK_CAMTYPE)) {
                return;
            }
        }
        setNodeMax(self(), sdk::FG_SENSORWIDTH, Applet::kLineGeometry.longestLine);
    }
    void updateLimits_FG_WIDTH() { showRoomOnLine(sdk::FG_WIDTH, self().sdkShadow.FG_XOFFSET); }
    void updateLimits_FG_XOFFSET() { showRoomOnLine(sdk::FG_XOFFSET, self().sdkShadow.FG_WIDTH); }
    void updateLimits_FG_HEIGHT() { setNodeMax(self(), sdk::FG_HEIGHT, line_geometry::kMaxLines); }
    void updateLimits_FG_YOFFSET() { setNodeMax(self(), sdk::FG_YOFFSET, line_geometry::kMaxLines); }

private:
    static constexpr std::int32_t kRefused = codes::kValueNotAllowed;

    Applet& self() { return static_cast<Applet&>(*this); }

    // The port to what LineGeometryNeighbours names, checked where the applet class is complete:
    // a handler's body is compiled with the applet's tables.
    Applet& neighbours() {
        static_assert(LineGeometryNeighbours<Applet>);
        return self();
    }

    // The base mode of a format: its position in the allowed table; -6000 for any other code.
    static std::uint32_t baseModeOf(std::int32_t format) {
        std::uint32_t position = 0;
        for (const EnumValueEntry& entry : Applet::Allowed::FG_CAMERA_LINK_CAMTYPE) {
            if (entry.value == format) {
                return position;
            }
            ++position;
        }
        throw kRefused;
    }

    // Where a region may end: the sensor's end from the right, the longest line from the left.
    std::uint32_t edge() {
        const auto& s = self().sdkShadow;
        return s.FG_VANTAGEPOINT == line_geometry::kTopRight ? s.FG_SENSORWIDTH
                                                             : Applet::kLineGeometry.longestLine;
    }

    // The stored region against the edge; the sum cannot wrap.
    void requireRegionOnLine() {
        const auto& s = self().sdkShadow;
        if (std::uint64_t{s.FG_XOFFSET} + s.FG_WIDTH > edge()) {
            throw kRefused;
        }
    }

    static void requireLines(std::uint32_t lines) {
        if (lines > line_geometry::kMaxLines) {
            throw kRefused;
        }
    }

    void configureStoredSorter() {
        const auto& s = self().sdkShadow;
        neighbours().configureTapGeometrySorter(s.FG_TAPGEOMETRY, s.FG_SENSORWIDTH, s.FG_VANTAGEPOINT,
                                                s.FG_XOFFSET, s.FG_WIDTH);
    }

    // The image trigger's height window, from the stored lines and the mode the image trigger stores.
    void moveImageHeightWindow() {
        const auto& s = self().sdkShadow;
        neighbours().configureImageHeight(s.FG_YOFFSET, s.FG_HEIGHT,
                                          neighbours().sdkShadow.FG_IMGTRIGGERMODE);
    }

    // The width or the x offset: from its smallest value up to the edge less the other value (a
    // stored region already past the edge leaves no room), a multiple of 4 where the applet asks
    // for it (-7080, tested after the range). Once stored, the region must fit, the sorter follows
    // the stored values and the setter makes its own buffer write.
    template <class Write>
    bool setAlongLine(std::uint32_t& stored, std::uint32_t other, std::uint32_t smallest, std::uint32_t value,
                      bool throwOnError, Write&& write) {
        return runSetter(
            stored, value, throwOnError,
            [&] {
                if (value < smallest || std::int64_t{value} > std::int64_t{edge()} - other) {
                    throw kRefused;
                }
                if (Applet::kLineGeometry.widthInFours && value % 4 != 0) {
                    throw line_geometry::kNotMultipleOfFour;
                }
            },
            [&] {
                requireRegionOnLine();
                configureStoredSorter();
                write();
            });
    }

    // The room the other value leaves on the line; none once a stored region is past the edge.
    void showRoomOnLine(std::int32_t id, std::uint32_t other) {
        const std::uint32_t end = edge();
        setNodeMax(self(), id, other < end ? end - other : 0u);
    }
};

} // namespace kalt::applets

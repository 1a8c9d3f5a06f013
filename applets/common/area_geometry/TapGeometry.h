// The camera's pixel stream and the image window: Camera Link format, tap geometry, sensor size,
// vantage point, region of interest and the buffer fill level, with the limits that follow them.
//
// A Camera Link camera delivers each line through one to four taps that may read different parts
// of the sensor in different directions. The design's tap-geometry sorter, line-address generator
// and frame buffer put the pixels back into sensor order; configureTapGeometrySorter computes all
// of their settings from the stored geometry, sensor, vantage point and window, and runs again on
// every change of any of them. The area-scan applets that share the frame buffer build this mixin
// in; the applet supplies applyWindowPhase(), which re-applies whatever depends on the window's
// position (the Bayer phase of a colour applet).
#pragma once

#include "SharedHandlers.h"
#include "wrapper/NodeAccess.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace kalt::applets {

namespace tap_geometry {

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

// Per X class: taps per Y region (or a fixed tap count), the starting reference-tap mirror flags
// and the resort select words (sixteen 4-bit selects, select 0 in the top nibble) for one and for
// two Y regions. A class without a two-region word cannot be combined with two Y regions.
struct XSetup {
    XClass x;
    std::uint32_t tapsPerRegion;
    std::uint32_t fixedTaps; // 0: tapsPerRegion x regions
    std::array<std::uint32_t, 4> mirror;
    std::uint64_t selectOneRegion;
    std::optional<std::uint64_t> selectTwoRegions;
};

inline constexpr XSetup kXSetups[] = {
    {XClass::Plain, 1, 0, {0, 0, 0, 0}, 0x0123456789ABCDEF, 0x024613578ACE9BDF},
    {XClass::Taps2, 2, 0, {0, 0, 0, 0}, 0x024613578ACE9BDF, 0x048C159D26AE37BF},
    {XClass::Taps2E, 2, 0, {0, 1, 0, 1}, 0x024675318ACEFDB9, 0x048CD95126AEFB73},
    {XClass::Taps2M, 2, 0, {1, 0, 1, 0}, 0x64201357ECA89BDF, 0xC840159DEA6237BF},
    {XClass::Taps4, 0, 4, {0, 0, 0, 0}, 0x048C159D26AE37BF, 0x048C159D26AE37BF},
    {XClass::Taps2x2, 2, 0, {0, 0, 0, 0}, 0x0145236789CDABEF, std::nullopt},
    {XClass::Taps2x2E, 2, 0, {0, 1, 0, 1}, 0x0145763289CDFEBA, std::nullopt},
    {XClass::Taps2x2M, 2, 0, {1, 0, 1, 0}, 0x54102367DC98ABEF, std::nullopt},
    {XClass::Taps1x2x2YE, 1, 0, {0, 0, 0, 0}, 0x0145236789CDABEF, 0x0145236789CDABEF},
};

// Camera Link formats and the design's base mode of each.
struct CameraLinkFormat {
    std::int32_t format;
    std::uint32_t baseMode;
};
inline constexpr CameraLinkFormat kCameraLinkFormats[] = {
    {8, 0}, {10, 1}, {12, 2}, {14, 3}, {16, 4}, {108, 5}, {110, 6}, {112, 7}, {120, 8},
};

inline constexpr std::uint32_t kMaxLineLength = 16384;
inline constexpr std::uint32_t kMaxLineCount = 65535;
inline constexpr std::uint32_t kMinSensorWidth = 8;
inline constexpr std::uint32_t kMinWidth = 8;
inline constexpr std::int32_t kNotMultipleOfFour = -7080;

constexpr bool isRight(std::int32_t vantagePoint) {
    return vantagePoint == 1 || vantagePoint == 3;
}
constexpr bool isBottom(std::int32_t vantagePoint) {
    return vantagePoint == 2 || vantagePoint == 3;
}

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

// The sorter settings of a geometry, sensor, vantage point and window. Throws -6000 for a
// geometry or vantage point it does not know and -2031 for a class that cannot take two Y
// regions; nothing is written by then.
inline SorterSettings computeSorterSettings(std::uint32_t geometry, std::uint32_t sensorWidth,
                                            std::uint32_t sensorHeight, std::int32_t vantagePoint,
                                            std::uint32_t xOffset, std::uint32_t width, std::uint32_t yOffset,
                                            std::uint32_t height) {
    namespace codes = kalt::framework::codes;
    const Geometry* found = nullptr;
    for (const Geometry& row : kGeometries) {
        if (row.code == geometry) {
            found = &row;
        }
    }
    if (found == nullptr) {
        throw codes::kValueNotAllowed;
    }
    const bool bottom = isBottom(vantagePoint);
    const bool right = isRight(vantagePoint);
    SorterSettings s;

    // Lines: one region read top down, or two halves read both downwards or towards each other.
    std::uint32_t regionHeight = 0;
    switch (found->y) {
    case YMode::Single:
        s.regions = 1;
        regionHeight = sensorHeight;
        s.startLine = {0, 0};
        s.stepLine = {1, 1};
        s.inputFrameHeight = bottom ? sensorHeight : height + yOffset;
        s.operationMode = 1;
        break;
    case YMode::Split:
        s.regions = 2;
        regionHeight = sensorHeight / 2;
        s.startLine = {0, regionHeight};
        s.stepLine = {1, 1};
        s.inputFrameHeight = sensorHeight;
        s.operationMode = 0;
        break;
    case YMode::SplitEnd:
        s.regions = 2;
        regionHeight = sensorHeight / 2;
        s.startLine = {0, sensorHeight - 1};
        s.stepLine = {1, -1};
        s.inputFrameHeight = sensorHeight;
        s.operationMode = 0;
        break;
    }

    const XSetup* x = nullptr;
    for (const XSetup& row : kXSetups) {
        if (row.x == found->x) {
            x = &row;
        }
    }
    std::uint64_t selectWord = x->selectOneRegion;
    if (s.regions == 2) {
        if (!x->selectTwoRegions) {
            throw codes::kRuntimeFailed;
        }
        selectWord = *x->selectTwoRegions;
    }
    s.tapCount = x->fixedTaps != 0 ? x->fixedTaps : x->tapsPerRegion * s.regions;
    s.mirror = x->mirror;

    // Line width: a plain geometry read from the left needs only the window's right edge.
    const std::uint32_t lineLength = found->x == XClass::Plain && !right ? xOffset + width : sensorWidth;
    s.tapWidth = (lineLength / s.tapCount) * s.regions;
    s.sorterWidth = s.tapCount * ((s.tapWidth + 3u) & ~3u);
    const std::uint32_t tapsPerRegion = s.tapCount / s.regions;
    s.lineLength = tapsPerRegion * s.tapWidth;

    // Tap order and mirror flags by vantage point.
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

    // From the bottom the line walk turns round; regions read towards each other already do.
    if ((s.stepLine[1] == 1 || s.regions == 1) && bottom) {
        s.operationMode = 0;
        for (std::uint32_t r = 0; r < s.regions; ++r) {
            s.startLine[r] += (regionHeight - 1) * static_cast<std::uint32_t>(s.stepLine[r]);
            s.stepLine[r] = -s.stepLine[r];
        }
    }
    s.translateVantagePoint = right ? 1 : 0;

    // The buffer window may not reach below the frame the camera delivers.
    const std::uint32_t frame = s.inputFrameHeight;
    s.windowHeight = height;
    s.windowOffset = yOffset;
    if (std::uint64_t{yOffset} + height > frame && s.operationMode != 1) {
        const auto below = static_cast<std::int32_t>(frame - yOffset);
        if (below < 1) {
            s.windowHeight = 1;
            s.windowOffset = frame - 1;
        } else {
            s.windowHeight = static_cast<std::uint32_t>(below);
        }
    }

    for (std::size_t k = 0; k < s.select.size(); ++k) {
        s.select[k] = static_cast<std::uint32_t>((selectWord >> (60 - 4 * k)) & 0xF);
    }
    if (right) {
        for (std::size_t group = 0; group < s.select.size(); group += 4) {
            std::reverse(s.select.begin() + static_cast<std::ptrdiff_t>(group),
                         s.select.begin() + static_cast<std::ptrdiff_t>(group + 4));
        }
    }
    return s;
}

} // namespace tap_geometry

template <class Applet> class TapGeometry {
public:
    // ---- Camera Link format and tap geometry ----

    void set_FG_CAMERA_LINK_CAMTYPE(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        std::uint32_t baseMode = 0;
        bool done = kalt::framework::runSetter(
            a.sdkShadow.FG_CAMERA_LINK_CAMTYPE, value, throwOnError,
            [&] {
                if (!kalt::framework::isAllowed(Applet::Allowed::FG_CAMERA_LINK_CAMTYPE, value)) {
                    throw kRefused;
                }
                const auto* row = std::find_if(std::begin(tap_geometry::kCameraLinkFormats),
                                               std::end(tap_geometry::kCameraLinkFormats),
                                               [&](const auto& format) { return format.format == value; });
                if (row == std::end(tap_geometry::kCameraLinkFormats)) {
                    throw kRefused;
                }
                baseMode = row->baseMode;
            },
            [&] { a.setHx_Device1_Process0_Camera_BaseMode(&baseMode, 0, 2, true); });
        if (done) {
            a.updateLimits_FG_SENSORWIDTH();
            a.updateLimits_FG_SENSORHEIGHT();
        }
    }

    void set_FG_TAPGEOMETRY(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        kalt::framework::runSetter(
            a.sdkShadow.FG_TAPGEOMETRY, value, throwOnError,
            [&] {
                if (!kalt::framework::isAllowed(Applet::Allowed::FG_TAPGEOMETRY,
                                                static_cast<std::int32_t>(value))) {
                    throw kRefused;
                }
            },
            [&] { configureStoredSorter(); });
    }

    // ---- sensor size and vantage point ----

    void set_FG_SENSORWIDTH(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        bool done = kalt::framework::runSetter(
            a.sdkShadow.FG_SENSORWIDTH, value, throwOnError,
            [&] {
                if (value < tap_geometry::kMinSensorWidth) {
                    throw kRefused;
                }
                std::uint32_t limit = tap_geometry::kMaxLineLength;
                if (tap_geometry::isBottom(a.sdkShadow.FG_VANTAGEPOINT)) {
                    std::uint32_t capacity = 0;
                    computeBufferLineCapacity(a.sdkShadow.FG_SENSORHEIGHT, bitsPerPixel(), &capacity);
                    limit = std::min(limit, capacity & ~3u);
                }
                if (value > limit) {
                    throw kRefused;
                }
            },
            [&] {
                requireXWindow();
                applyStoredWindow();
            });
        if (done) {
            a.updateLimits_FG_SENSORHEIGHT();
            a.updateLimits_FG_WIDTH();
            a.updateLimits_FG_HEIGHT();
            a.updateLimits_FG_XOFFSET();
            a.updateLimits_FG_YOFFSET();
        }
    }
    void get_FG_SENSORWIDTH(std::uint32_t* out) {
        *kalt::framework::checkedOut(out) = self().sdkShadow.FG_SENSORWIDTH;
    }

    void set_FG_SENSORHEIGHT(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        bool done = kalt::framework::runSetter(
            a.sdkShadow.FG_SENSORHEIGHT, value, throwOnError,
            [&] {
                if (value == 0) {
                    throw kRefused;
                }
                std::uint32_t limit = tap_geometry::kMaxLineCount;
                if (tap_geometry::isBottom(a.sdkShadow.FG_VANTAGEPOINT)) {
                    std::uint32_t capacity = 0;
                    computeBufferLineCapacity(a.sdkShadow.FG_SENSORWIDTH, bitsPerPixel(), &capacity);
                    limit = std::min(limit, capacity);
                }
                if (value > limit) {
                    throw kRefused;
                }
            },
            [&] {
                requireYWindow();
                applyStoredWindow();
            });
        if (done) {
            a.updateLimits_FG_SENSORWIDTH();
            a.updateLimits_FG_WIDTH();
            a.updateLimits_FG_HEIGHT();
            a.updateLimits_FG_XOFFSET();
            a.updateLimits_FG_YOFFSET();
        }
    }
    void get_FG_SENSORHEIGHT(std::uint32_t* out) {
        *kalt::framework::checkedOut(out) = self().sdkShadow.FG_SENSORHEIGHT;
    }

    void set_FG_VANTAGEPOINT(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        bool done = kalt::framework::runSetter(
            a.sdkShadow.FG_VANTAGEPOINT, value, throwOnError,
            [&] {
                if (!kalt::framework::isAllowed(Applet::Allowed::FG_VANTAGEPOINT, value)) {
                    throw kRefused;
                }
            },
            [&] {
                requireXWindow();
                requireYWindow();
                applyStoredWindow();
            });
        if (done) {
            a.updateLimits_FG_SENSORWIDTH();
            a.updateLimits_FG_SENSORHEIGHT();
            a.updateLimits_FG_WIDTH();
            a.updateLimits_FG_HEIGHT();
            a.updateLimits_FG_XOFFSET();
            a.updateLimits_FG_YOFFSET();
        }
    }

    // ---- region of interest ----
    //
    // Seen from the right the window must fit the sensor width, from the bottom the sensor height;
    // otherwise only the frame buffer's line length and line count bound it.

    void set_FG_WIDTH(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        bool done = kalt::framework::runSetter(
            a.sdkShadow.FG_WIDTH, value, throwOnError,
            [&] {
                if (value < tap_geometry::kMinWidth || value > xLimit() - a.sdkShadow.FG_XOFFSET) {
                    throw kRefused;
                }
                if (value % 4 != 0) {
                    throw tap_geometry::kNotMultipleOfFour;
                }
            },
            [&] {
                requireXWindow();
                applyStoredWindow();
                a.setHx_Device1_Process0_Buffer_0_DRAM_A_0_XLength(&a.sdkShadow.FG_WIDTH, 0, 2, true);
            });
        if (done) {
            a.updateLimits_FG_SENSORWIDTH();
            a.updateLimits_FG_SENSORHEIGHT();
            a.updateLimits_FG_HEIGHT();
            a.updateLimits_FG_XOFFSET();
            a.updateLimits_FG_YOFFSET();
        }
    }

    void set_FG_HEIGHT(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        bool done = kalt::framework::runSetter(
            a.sdkShadow.FG_HEIGHT, value, throwOnError,
            [&] {
                if (value == 0 || value > yLimit() - a.sdkShadow.FG_YOFFSET) {
                    throw kRefused;
                }
            },
            [&] {
                requireYWindow();
                applyStoredWindow();
                a.setHx_Device1_Process0_Buffer_0_DRAM_A_0_YLength(&a.sdkShadow.FG_HEIGHT, 0, 2, true);
            });
        if (done) {
            a.updateLimits_FG_WIDTH();
            a.updateLimits_FG_XOFFSET();
            a.updateLimits_FG_YOFFSET();
        }
    }

    void set_FG_XOFFSET(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        bool done = kalt::framework::runSetter(
            a.sdkShadow.FG_XOFFSET, value, throwOnError,
            [&] {
                if (value > xLimit() - a.sdkShadow.FG_WIDTH) {
                    throw kRefused;
                }
                if (value % 4 != 0) {
                    throw tap_geometry::kNotMultipleOfFour;
                }
            },
            [&] {
                requireXWindow();
                applyStoredWindow();
                a.setHx_Device1_Process0_Buffer_0_DRAM_A_0_XOffset(&a.sdkShadow.FG_XOFFSET, 0, 2, true);
            });
        if (done) {
            a.updateLimits_FG_SENSORWIDTH();
            a.updateLimits_FG_SENSORHEIGHT();
            a.updateLimits_FG_WIDTH();
        }
    }

    void set_FG_YOFFSET(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        bool done = kalt::framework::runSetter(
            a.sdkShadow.FG_YOFFSET, value, throwOnError,
            [&] {
                if (value > yLimit() - a.sdkShadow.FG_HEIGHT) {
                    throw kRefused;
                }
            },
            [&] {
                requireYWindow();
                applyStoredWindow();
                a.setHx_Device1_Process0_Buffer_0_DRAM_A_0_YOffset(&a.sdkShadow.FG_YOFFSET, 0, 2, true);
            });
        if (done) {
            a.updateLimits_FG_SENSORHEIGHT();
            a.updateLimits_FG_HEIGHT();
        }
    }

    // The fullest of the four buffer banks in percent; 100 while the buffer overflows.
    void get_FG_FILLLEVEL(std::uint32_t* out) {
        Applet& a = self();
        kalt::framework::checkedOut(out);
        std::uint32_t overflow = 0;
        a.getHx_Device1_Process0_Overflow_OverflowOccurred(&overflow, 0, 2, true);
        if (overflow == 1) {
            *out = 100;
            return;
        }
        a.getHx_Device1_Process0_Buffer_0_DRAM_A_0_FillLevel(out, 0, 2, true);
        std::uint32_t level = 0;
        a.getHx_Device1_Process0_Buffer_0_DRAM_A_0_DRAM_A_1_FillLevel(&level, 0, 2, true);
        *out = std::max(*out, level);
        a.getHx_Device1_Process0_Buffer_0_DRAM_A_0_DRAM_A_2_FillLevel(&level, 0, 2, true);
        *out = std::max(*out, level);
        a.getHx_Device1_Process0_Buffer_0_DRAM_A_0_DRAM_A_3_FillLevel(&level, 0, 2, true);
        *out = std::max(*out, level);
    }

    // ---- computations ----

    // Writes the sorter, line-address generator and frame-buffer settings of a geometry, sensor,
    // vantage point and window, stopping at the first write the design refuses.
    void configureTapGeometrySorter(std::uint32_t geometry, std::uint32_t sensorWidth,
                                    std::uint32_t sensorHeight, std::int32_t vantagePoint,
                                    std::uint32_t xOffset, std::uint32_t width, std::uint32_t yOffset,
                                    std::uint32_t height) {
        Applet& a = self();
        tap_geometry::SorterSettings s = tap_geometry::computeSorterSettings(
            geometry, sensorWidth, sensorHeight, vantagePoint, xOffset, width, yOffset, height);
        const std::uint32_t bufferMode = 1;
        a.setHx_Device1_Process0_Buffer_0_TapGeometrySorter_SensorWidth(&s.sorterWidth, 0, 2, true);
        a.setHx_Device1_Process0_Buffer_0_TapGeometrySorter_TranslateVantagePoint_Value(
            &s.translateVantagePoint, 0, 2, true);
        a.setHx_Device1_Process0_Buffer_0_TapGeometrySorter_TapWidth(&s.tapWidth, 0, 2, true);
        a.setHx_Device1_Process0_Buffer_0_TapGeometrySorter_TapCount(&s.tapCount, 0, 2, true);
        a.setHx_Device1_Process0_Buffer_0_LineAddrGen_Taps(&s.regions, 0, 2, true);
        // The buffer holds still while its window changes.
        a.setHx_Device1_Process0_Buffer_0_DRAM_A_0_OperationMode(&bufferMode, 0, 2, true);
        a.setHx_Device1_Process0_Buffer_0_DRAM_A_0_YLength(&s.windowHeight, 0, 2, true);
        a.setHx_Device1_Process0_Buffer_0_DRAM_A_0_YOffset(&s.windowOffset, 0, 2, true);
        a.setHx_Device1_Process0_Buffer_0_DRAM_A_0_InputFrameHeight(&s.inputFrameHeight, 0, 2, true);
        a.setHx_Device1_Process0_Buffer_0_DRAM_A_0_OperationMode(&s.operationMode, 0, 2, true);
        a.setHx_Device1_Process0_Buffer_0_InterleaveLines_LineLength(&s.lineLength, 0, 2, true);
        FieldParameterAccess order{2, 0, 4, 0, s.tapOrder.data()};
        a.setHx_Device1_Process0_Buffer_0_TapGeometrySorter_TapOrder(&order, 0, kFieldAccess, true);
        FieldParameterAccess mirror{2, 0, 4, 0, s.mirror.data()};
        a.setHx_Device1_Process0_Buffer_0_TapGeometrySorter_ReferenceTapMirror_Field(&mirror, 0, kFieldAccess,
                                                                                     true);
        FieldParameterAccess start{2, 0, 2, 0, s.startLine.data()};
        a.setHx_Device1_Process0_Buffer_0_LineAddrGen_StartLine(&start, 0, kFieldAccess, true);
        FieldParameterAccess step{1, 0, 2, 0, s.stepLine.data()};
        a.setHx_Device1_Process0_Buffer_0_LineAddrGen_StepLine(&step, 0, kFieldAccess, true);
#define KESTREL_SELECT_WRITE(K)                                                                              \
    [](Applet& applet, const std::uint32_t* select) {                                                        \
        applet.setHx_Device1_Process0_Buffer_0_TapGeometrySorter_ParallelResort_Select##K##_Select_Value(    \
            select, 0, 2, true);                                                                             \
    }
        using SelectWrite = void (*)(Applet&, const std::uint32_t*);
        const SelectWrite selectWrites[] = {
            KESTREL_SELECT_WRITE(0),  KESTREL_SELECT_WRITE(1),  KESTREL_SELECT_WRITE(2),
            KESTREL_SELECT_WRITE(3),  KESTREL_SELECT_WRITE(4),  KESTREL_SELECT_WRITE(5),
            KESTREL_SELECT_WRITE(6),  KESTREL_SELECT_WRITE(7),  KESTREL_SELECT_WRITE(8),
            KESTREL_SELECT_WRITE(9),  KESTREL_SELECT_WRITE(10), KESTREL_SELECT_WRITE(11),
            KESTREL_SELECT_WRITE(12), KESTREL_SELECT_WRITE(13), KESTREL_SELECT_WRITE(14),
            KESTREL_SELECT_WRITE(15),
        };
#undef KESTREL_SELECT_WRITE
        for (std::size_t k = 0; k < s.select.size(); ++k) {
            selectWrites[k](a, &s.select[k]);
        }
    }

    // How many lines of lineCount pixels of bitsPerPixel the frame buffer holds, from its address
    // and data widths. A geometry that would divide by zero holds nothing.
    void computeBufferLineCapacity(std::uint32_t lineCount, std::uint32_t bitsPerPixel,
                                   std::uint32_t* capacity) {
        Applet& a = self();
        std::uint32_t addressWidth = 0;
        std::uint32_t dataWidth = 0;
        a.getHx_Device1_Process0_Buffer_0_DRAM_A_0_DRAM_A_0_RamAddressWidth(&addressWidth, 0, 2, true);
        a.getHx_Device1_Process0_Buffer_0_DRAM_A_0_DRAM_A_0_RamDataWidth(&dataWidth, 0, 2, true);
        const std::uint64_t width = dataWidth;
        const std::uint64_t bits = width * ((std::uint64_t{1} << (addressWidth % 64)) >> 1) * 4;
        const std::uint64_t lineSpan = std::uint64_t{lineCount} + width - 1;
        if (bitsPerPixel == 0 || lineSpan == 0) {
            *capacity = 0;
            return;
        }
        *capacity = static_cast<std::uint32_t>((bits / bitsPerPixel) / lineSpan);
    }

    // ---- limit updaters: a limit that cannot be computed keeps its old value ----

    void updateLimits_FG_SENSORWIDTH() {
        try {
            Applet& a = self();
            std::uint32_t capacity = 0;
            computeBufferLineCapacity(a.sdkShadow.FG_SENSORHEIGHT, bitsPerPixel(), &capacity);
            capacity &= ~3u;
            const bool bounded = tap_geometry::isBottom(a.sdkShadow.FG_VANTAGEPOINT) &&
                                 capacity < tap_geometry::kMaxLineLength;
            kalt::framework::setNodeMax(a, sdk::FG_SENSORWIDTH,
                                        bounded ? capacity : tap_geometry::kMaxLineLength);
        } catch (...) {
        }
    }
    void updateLimits_FG_SENSORHEIGHT() {
        try {
            Applet& a = self();
            std::uint32_t capacity = 0;
            computeBufferLineCapacity(a.sdkShadow.FG_SENSORWIDTH, bitsPerPixel(), &capacity);
            capacity = std::min(capacity, tap_geometry::kMaxLineCount);
            kalt::framework::setNodeMax(
                a, sdk::FG_SENSORHEIGHT,
                tap_geometry::isBottom(a.sdkShadow.FG_VANTAGEPOINT) ? capacity : tap_geometry::kMaxLineCount);
        } catch (...) {
        }
    }
    void updateLimits_FG_WIDTH() {
        try {
            kalt::framework::setNodeMax(self(), sdk::FG_WIDTH, xLimit() - self().sdkShadow.FG_XOFFSET);
        } catch (...) {
        }
    }
    void updateLimits_FG_HEIGHT() {
        try {
            kalt::framework::setNodeMax(self(), sdk::FG_HEIGHT, yLimit() - self().sdkShadow.FG_YOFFSET);
        } catch (...) {
        }
    }
    void updateLimits_FG_XOFFSET() {
        try {
            kalt::framework::setNodeMax(self(), sdk::FG_XOFFSET, xLimit() - self().sdkShadow.FG_WIDTH);
        } catch (...) {
        }
    }
    void updateLimits_FG_YOFFSET() {
        try {
            kalt::framework::setNodeMax(self(), sdk::FG_YOFFSET, yLimit() - self().sdkShadow.FG_HEIGHT);
        } catch (...) {
        }
    }

private:
    static constexpr std::int32_t kFieldAccess = 0x1000;
    static constexpr std::int32_t kRefused = kalt::framework::codes::kValueNotAllowed;

    Applet& self() {
        return static_cast<Applet&>(*this);
    }

    // Bits per pixel of the stored Camera Link format (-2031 for a code that is none).
    std::uint32_t bitsPerPixel() {
        std::uint32_t bits = 0;
        bool threeComponents = false;
        Applet::cameraFormatBitDepth(self().sdkShadow.FG_CAMERA_LINK_CAMTYPE, bits, threeComponents);
        return threeComponents ? bits * 3 : bits;
    }

    // The right and bottom edges the window may reach from the stored vantage point.
    std::uint32_t xLimit() {
        return tap_geometry::isRight(self().sdkShadow.FG_VANTAGEPOINT) ? self().sdkShadow.FG_SENSORWIDTH
                                                                       : tap_geometry::kMaxLineLength;
    }
    std::uint32_t yLimit() {
        return tap_geometry::isBottom(self().sdkShadow.FG_VANTAGEPOINT) ? self().sdkShadow.FG_SENSORHEIGHT
                                                                        : tap_geometry::kMaxLineCount;
    }
    // The stored window against those edges; the sums cannot wrap.
    void requireXWindow() {
        if (std::uint64_t{self().sdkShadow.FG_XOFFSET} + self().sdkShadow.FG_WIDTH > xLimit()) {
            throw kRefused;
        }
    }
    void requireYWindow() {
        if (std::uint64_t{self().sdkShadow.FG_YOFFSET} + self().sdkShadow.FG_HEIGHT > yLimit()) {
            throw kRefused;
        }
    }

    void configureStoredSorter() {
        const auto& s = self().sdkShadow;
        configureTapGeometrySorter(s.FG_TAPGEOMETRY, s.FG_SENSORWIDTH, s.FG_SENSORHEIGHT, s.FG_VANTAGEPOINT,
                                   s.FG_XOFFSET, s.FG_WIDTH, s.FG_YOFFSET, s.FG_HEIGHT);
    }
    // The sorter from the stored values, then what follows the window's position.
    void applyStoredWindow() {
        configureStoredSorter();
        self().applyWindowPhase();
    }
};

} // namespace kalt::applets

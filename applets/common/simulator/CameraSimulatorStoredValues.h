// The stored values of the camera simulator's parameters with their start values, the same in
// every applet but for the select mode it starts in (frame rate on the area-scan applets, line
// rate on the line-scan ones): an applet's SdkShadowValues derives from it, so that
// CameraSimulator<A> finds them as self().sdkShadow.FG_<name>. Frequencies are in MHz, rates in Hz.
#pragma once

#include <cstdint>

namespace kalt::applets {

namespace simulator {
inline constexpr std::int32_t kStartsAtLineRate = 1;
inline constexpr std::int32_t kStartsAtFrameRate = 2;
} // namespace simulator

template <std::int32_t StartSelectMode> struct CameraSimulatorStoredValues {
    std::int32_t FG_CAMERASIMULATOR_ENABLE = 0;
    std::uint32_t FG_CAMERASIMULATOR_WIDTH = 1024;
    std::uint32_t FG_CAMERASIMULATOR_LINE_GAP = 0;
    std::uint32_t FG_CAMERASIMULATOR_HEIGHT = 1024;
    std::uint32_t FG_CAMERASIMULATOR_FRAME_GAP = 0;
    std::int32_t FG_CAMERASIMULATOR_PATTERN = 3;
    std::uint32_t FG_CAMERASIMULATOR_PATTERN_OFFSET = 0;
    std::int32_t FG_CAMERASIMULATOR_ROLL = 1;
    std::int32_t FG_CAMERASIMULATOR_SELECT_MODE = StartSelectMode;
    double FG_CAMERASIMULATOR_PIXEL_FREQUENCY = 40.0;
    double FG_CAMERASIMULATOR_LINERATE = 10240.0;
    double FG_CAMERASIMULATOR_FRAMERATE = 10.0;
    std::int32_t FG_CAMERASIMULATOR_TRIGGER_MODE = 0;
};

} // namespace kalt::applets

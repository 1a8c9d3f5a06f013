// Camera-simulator handlers that every applet has in the same form: source, pattern, offset, roll,
// trigger mode, frame gap and the geometry and speed getters.
//
// The simulator replaces the Camera Link input with generated test images. Its speed (pixel
// frequency, line rate or frame rate, chosen by the select mode) and its line geometry depend on
// the design's clock and belong to the applet; this mixin reaches them through the applet class
// (computeSimulatorPixelFrequency, computeSimulatorFrameRate) and keeps the simulator state both
// sides share: the geometry last written to the design and the speed limits.
#pragma once

#include "SharedHandlers.h"
#include "wrapper/EnumValueEntry.h"
#include "wrapper/NodeAccess.h"

#include <cstdint>

namespace kalt::applets {

template <class Applet> class CameraSimulatorHandlers {
public:
    // What the design was last given, and the simulator's speed. Discovery sets the starting
    // values; afterwards the geometry changes only through the two
    // configure operations, so it always matches the design.
    struct SimulatorState {
        std::uint32_t width = 0;      // pixels, a multiple of 4
        std::uint32_t lineGap = 0;    // pixels, a multiple of 4
        std::uint32_t height = 0;     // lines
        std::uint32_t frameGap = 0;   // lines
        double maxPixelRate = 0.0;    // pixels per second
        double cachedFrameRate = 0.0; // frames per second, carried into frame-rate mode
    };
    SimulatorState simulator;

    // Select modes of the simulator's speed.
    static constexpr std::int32_t kSpeedByPixelFrequency = 0;
    static constexpr std::int32_t kSpeedByLineRate = 1;
    static constexpr std::int32_t kSpeedByFrameRate = 2;
    // Lines of one frame period (image and gap) the design can count.
    static constexpr std::uint32_t kMaxFrameLines = 65536;

    void set_FG_CAMERASIMULATOR_ENABLE(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        runSetter(
            a.sdkShadow.FG_CAMERASIMULATOR_ENABLE, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_CAMERASIMULATOR_ENABLE, value); },
            [&] {
                write(&Applet::setHx_Device1_Process0_CameraSimulator_Enable_SelectSource,
                      static_cast<std::uint32_t>(value));
            });
    }
    void get_FG_CAMERASIMULATOR_ENABLE(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_CAMERASIMULATOR_ENABLE;
    }

    // Horizontal stripes repeat along x, vertical ones along y, diagonal ones along both.
    void set_FG_CAMERASIMULATOR_PATTERN(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        runSetter(
            a.sdkShadow.FG_CAMERASIMULATOR_PATTERN, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_CAMERASIMULATOR_PATTERN, value); },
            [&] {
                constexpr std::int32_t horizontal = 1;
                constexpr std::int32_t vertical = 2;
                write(&Applet::setHx_Device1_Process0_CameraSimulator_EnableX_Enable_Value,
                      value == vertical ? 0u : 1u);
                write(&Applet::setHx_Device1_Process0_CameraSimulator_Y_Divisor,
                      value == horizontal ? 1u : 256u);
            });
    }
    void get_FG_CAMERASIMULATOR_PATTERN(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_CAMERASIMULATOR_PATTERN;
    }

    void set_FG_CAMERASIMULATOR_PATTERN_OFFSET(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        runSetter(
            a.sdkShadow.FG_CAMERASIMULATOR_PATTERN_OFFSET, value, throwOnError,
            [&] {
                if (value > 255) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] { write(&Applet::setHx_Device1_Process0_CameraSimulator_Offset_Value, value); });
    }
    void get_FG_CAMERASIMULATOR_PATTERN_OFFSET(std::uint32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_CAMERASIMULATOR_PATTERN_OFFSET;
    }

    // A rolling pattern moves by one step per frame.
    void set_FG_CAMERASIMULATOR_ROLL(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        runSetter(
            a.sdkShadow.FG_CAMERASIMULATOR_ROLL, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_CAMERASIMULATOR_ROLL, value); },
            [&] {
                constexpr std::int32_t on = 1;
                write(&Applet::setHx_Device1_Process0_CameraSimulator_Frame_Divisor, value == on ? 256u : 1u);
            });
    }
    void get_FG_CAMERASIMULATOR_ROLL(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_CAMERASIMULATOR_ROLL;
    }

    // The trigger valve: free run, or one line or one frame per rising edge.
    void set_FG_CAMERASIMULATOR_TRIGGER_MODE(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        runSetter(
            a.sdkShadow.FG_CAMERASIMULATOR_TRIGGER_MODE, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_CAMERASIMULATOR_TRIGGER_MODE, value); },
            [&] {
                constexpr std::int32_t freeRun = 0;
                constexpr std::int32_t risingEdgeTriggersLine = 8;
                std::uint32_t freeRunSelect = value == freeRun ? 1u : 0u;
                std::uint32_t valveMode = value == risingEdgeTriggersLine ? 1u : 2u;
                write(&Applet::setHx_Device1_Process0_CameraSimulator_TriggerValve_FreeRun_Select,
                      freeRunSelect);
                write(&Applet::setHx_Device1_Process0_CameraSimulator_TriggerValve_TriggerValve_Mode,
                      valveMode);
            });
    }
    void get_FG_CAMERASIMULATOR_TRIGGER_MODE(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_CAMERASIMULATOR_TRIGGER_MODE;
    }

    // Only pixel-frequency mode has a frame gap: the other modes derive the frame period from
    // their rate.
    void set_FG_CAMERASIMULATOR_FRAME_GAP(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        bool done = runSetter(
            a.sdkShadow.FG_CAMERASIMULATOR_FRAME_GAP, value, throwOnError,
            [&] {
                if (std::int64_t{value} > frameGapLimit()) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] { configureSimulatorFrameGeometry(a.sdkShadow.FG_CAMERASIMULATOR_HEIGHT, value); });
        if (done) {
            a.updateLimits_FG_CAMERASIMULATOR_HEIGHT();
        }
    }
    void get_FG_CAMERASIMULATOR_FRAME_GAP(std::uint32_t* out) {
        *checkedOut(out) = selectMode() == kSpeedByFrameRate ? 0u : simulator.frameGap;
    }

    void get_FG_CAMERASIMULATOR_SELECT_MODE(std::int32_t* out) { *checkedOut(out) = selectMode(); }
    void get_FG_CAMERASIMULATOR_HEIGHT(std::uint32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_CAMERASIMULATOR_HEIGHT;
    }
    // The width as the design has it, rounded up to whole clocks, not as it was set.
    void get_FG_CAMERASIMULATOR_WIDTH(std::uint32_t* out) { *checkedOut(out) = simulator.width; }
    void get_FG_CAMERASIMULATOR_LINE_GAP(std::uint32_t* out) {
        *checkedOut(out) = selectMode() == kSpeedByPixelFrequency ? simulator.lineGap : 0u;
    }
    void get_FG_CAMERASIMULATOR_PIXEL_FREQUENCY(double* out) {
        *checkedOut(out) = self().computeSimulatorPixelFrequency(selectMode() != kSpeedByPixelFrequency);
    }
    void get_FG_CAMERASIMULATOR_FRAMERATE(double* out) {
        *checkedOut(out) = self().computeSimulatorFrameRate(selectMode());
    }

    // The active and passive parts of the 2000-clock pixel sequence exist only in
    // pixel-frequency mode; in the other modes the caller's value stays as it was.
    void get_FG_CAMERASIMULATOR_ACTIVE(std::uint32_t* out) {
        checkedOut(out);
        if (selectMode() == kSpeedByPixelFrequency) {
            self().getHx_Device1_Process0_CameraSimulator_PixelFrequency_ActivePixel_Number(out, 0, 2, true);
        }
    }
    void get_FG_CAMERASIMULATOR_PASSIVE(std::uint32_t* out) {
        checkedOut(out);
        if (selectMode() == kSpeedByPixelFrequency) {
            std::uint32_t active = 0;
            self().getHx_Device1_Process0_CameraSimulator_PixelFrequency_ActivePixel_Number(&active, 0, 2,
                                                                                            true);
            *out = kPixelSequenceClocks - active;
        }
    }

    // The frame period in lines and the line at which the gap starts. Unlike the line geometry
    // nothing is rounded: the design counts whole lines.
    void configureSimulatorFrameGeometry(std::uint32_t height, std::uint32_t frameGap) {
        // Counted in 64 bits: values loaded from a file are unchecked and must not wrap into range.
        std::uint64_t period = std::uint64_t{height} + frameGap;
        if (period > kMaxFrameLines) {
            throw codes::kValueNotAllowed;
        }
        simulator.height = height;
        simulator.frameGap = frameGap;
        write(&Applet::setHx_Device1_Process0_CameraSimulator_Size_ImageHeight,
              static_cast<std::uint32_t>(period));
        write(&Applet::setHx_Device1_Process0_CameraSimulator_FrameGap_Number, height);
    }

    void updateLimits_FG_CAMERASIMULATOR_FRAME_GAP() {
        try {
            std::int64_t limit = frameGapLimit();
            setNodeMax(self(), sdk::FG_CAMERASIMULATOR_FRAME_GAP,
                       static_cast<std::uint32_t>(limit < 0 ? 0 : limit));
        } catch (...) {
            // A limit that cannot be computed stays as it was.
        }
    }

protected:
    Applet& self() { return static_cast<Applet&>(*this); }

    std::int32_t selectMode() { return self().sdkShadow.FG_CAMERASIMULATOR_SELECT_MODE; }

    // One 32-bit design value through its accessor, failures raised.
    template <class Accessor> void write(Accessor accessor, std::uint32_t value) {
        (self().*accessor)(&value, 0, 2, true);
    }

private:
    static constexpr std::uint32_t kPixelSequenceClocks = 2000;

    // The largest frame gap: what is left of the frame period in pixel-frequency mode, none
    // otherwise. Negative when a loaded height already exceeds the period.
    std::int64_t frameGapLimit() {
        if (selectMode() != kSpeedByPixelFrequency) {
            return 0;
        }
        return std::int64_t{kMaxFrameLines} - std::int64_t{self().sdkShadow.FG_CAMERASIMULATOR_HEIGHT};
    }
};

} // namespace kalt::applets

// The camera simulator: the design's generator of test images that can replace the Camera Link
// input. Every applet has it; they differ only in what CameraSimulatorTraits holds.
//
// The generator runs on the design's 8 ns clock and produces a fixed number of pixels per clock,
// so horizontal sizes reach the design in whole clocks and the pixel rate has a ceiling. Its speed
// is given in one of three ways (the select mode):
// - pixel frequency: ActivePixel clocks of every 2000 carry pixels;
// - line rate: one line per SequenceLength clocks;
// - frame rate: the line period chosen so that the frame's lines fill the frame period.
// The applet keeps the geometry last written to the design beside the stored values: the getters
// answer what the design runs, and the limits follow from it.
//
// Links: none; the common handlers' camera status reads FG_CAMERASIMULATOR_ENABLE.
#pragma once

#include "SharedHandlers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kalt::applets {

namespace simulator {
// The select mode the simulator starts in, the start value and default of
// FG_CAMERASIMULATOR_SELECT_MODE: frame rate on the area-scan applets, line rate on the line-scan ones.
inline constexpr std::int32_t kStartsAtLineRate = 1;
inline constexpr std::int32_t kStartsAtFrameRate = 2;
} // namespace simulator

// What one applet's simulator is built with, given by the applet as
// `static constexpr CameraSimulatorTraits kCameraSimulator`.
struct CameraSimulatorTraits {
    // How the frame-rate bound forms its product of line period (in pixels, one clock of
    // blanking included) and height.
    enum class RateProduct {
        // As the design's unsigned 32-bit counters take it: the product may wrap, and a product
        // of 0 leaves the bound infinite.
        wrapsAt32Bits,
        // Exactly, in 64 bits; a product of 0 (a height of 0 loaded unchecked from a file)
        // admits no rate instead of dividing by it.
        exact,
    };

    std::uint32_t pixelsPerClock;
    double maxPixelRate; // pixels per second: just below pixelsPerClock x 125 MHz, or at it
    RateProduct frameRateBound;
};

template <class Applet> class CameraSimulator {
public:
    // What the design was last given, and the simulator's speed. startCameraSimulator() sets the
    // starting values; afterwards the geometry changes only through the two configure operations, so it
    // always matches the design.
    struct SimulatorState {
        std::uint32_t width = 0;      // pixels, whole clocks
        std::uint32_t lineGap = 0;    // pixels, whole clocks
        std::uint32_t height = 0;     // lines
        std::uint32_t frameGap = 0;   // lines
        double maxPixelRate = 0.0;    // pixels per second
        double cachedFrameRate = 0.0; // frames per second, carried into frame-rate mode
    };
    SimulatorState simulator;

    // ---- source and pattern ----

    void set_FG_CAMERASIMULATOR_ENABLE(std::int32_t value, bool throwOnError) {
        runSetter(
            self().sdkShadow.FG_CAMERASIMULATOR_ENABLE, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_CAMERASIMULATOR_ENABLE, value); },
            [&] {
                write(Applet::Hx::Device1_Process0_CameraSimulator_Enable_SelectSource,
                      static_cast<std::uint32_t>(value));
            });
    }
    void get_FG_CAMERASIMULATOR_ENABLE(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_CAMERASIMULATOR_ENABLE;
    }

    // Horizontal stripes repeat along x, vertical ones along y, diagonal ones along both.
    void set_FG_CAMERASIMULATOR_PATTERN(std::int32_t value, bool throwOnError) {
        runSetter(
            self().sdkShadow.FG_CAMERASIMULATOR_PATTERN, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_CAMERASIMULATOR_PATTERN, value); },
            [&] {
                constexpr std::int32_t horizontal = 1;
                constexpr std::int32_t vertical = 2;
                write(Applet::Hx::Device1_Process0_CameraSimulator_EnableX_Enable_Value,
                      value == vertical ? 0u : 1u);
                write(Applet::Hx::Device1_Process0_CameraSimulator_Y_Divisor,
                      value == horizontal ? 1u : 256u);
            });
    }
    void get_FG_CAMERASIMULATOR_PATTERN(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_CAMERASIMULATOR_PATTERN;
    }

    void set_FG_CAMERASIMULATOR_PATTERN_OFFSET(std::uint32_t value, bool throwOnError) {
        runSetter(
            self().sdkShadow.FG_CAMERASIMULATOR_PATTERN_OFFSET, value, throwOnError,
            [&] {
                if (value > 255) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] { write(Applet::Hx::Device1_Process0_CameraSimulator_Offset_Value, value); });
    }
    void get_FG_CAMERASIMULATOR_PATTERN_OFFSET(std::uint32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_CAMERASIMULATOR_PATTERN_OFFSET;
    }

    // A rolling pattern moves by one step per frame.
    void set_FG_CAMERASIMULATOR_ROLL(std::int32_t value, bool throwOnError) {
        runSetter(
            self().sdkShadow.FG_CAMERASIMULATOR_ROLL, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_CAMERASIMULATOR_ROLL, value); },
            [&] {
                constexpr std::int32_t on = 1;
                write(Applet::Hx::Device1_Process0_CameraSimulator_Frame_Divisor, value == on ? 256u : 1u);
            });
    }
    void get_FG_CAMERASIMULATOR_ROLL(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_CAMERASIMULATOR_ROLL;
    }

    // The trigger valve: free run, or one line or one frame per rising edge.
    void set_FG_CAMERASIMULATOR_TRIGGER_MODE(std::int32_t value, bool throwOnError) {
        runSetter(
            self().sdkShadow.FG_CAMERASIMULATOR_TRIGGER_MODE, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_CAMERASIMULATOR_TRIGGER_MODE, value); },
            [&] {
                constexpr std::int32_t freeRun = 0;
                constexpr std::int32_t risingEdgeTriggersLine = 8;
                std::uint32_t freeRunSelect = value == freeRun ? 1u : 0u;
                std::uint32_t valveMode = value == risingEdgeTriggersLine ? 1u : 2u;
                write(Applet::Hx::Device1_Process0_CameraSimulator_TriggerValve_FreeRun_Select,
                      freeRunSelect);
                write(Applet::Hx::Device1_Process0_CameraSimulator_TriggerValve_TriggerValve_Mode, valveMode);
            });
    }
    void get_FG_CAMERASIMULATOR_TRIGGER_MODE(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_CAMERASIMULATOR_TRIGGER_MODE;
    }

    // ---- geometry ----

    // Each setter refreshes the limits its list names once the value is stored: the line, the
    // frame and the rates bound each other through the simulator's line and frame periods.

    static constexpr LimitUpdater<Applet> kWidthRefreshes[] = {
        refresh<&Applet::updateLimits_FG_CAMERASIMULATOR_LINE_GAP>,
        refresh<&Applet::updateLimits_FG_CAMERASIMULATOR_HEIGHT>,
        refresh<&Applet::updateLimits_FG_CAMERASIMULATOR_LINERATE>,
        refresh<&Applet::updateLimits_FG_CAMERASIMULATOR_FRAMERATE>};
    void set_FG_CAMERASIMULATOR_WIDTH(std::uint32_t value, bool throwOnError) {
        bool done = runSetter(
            self().sdkShadow.FG_CAMERASIMULATOR_WIDTH, value, throwOnError,
            [&] {
                if (value == 0 || std::int64_t{value} > widthLimit()) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] {
                keepingGeometryOnRefusal(kLine,
                                         [&] { configureSimulatorLineGeometry(value, modeLineGap()); });
            });
        if (done) {
            refreshLimits<kWidthRefreshes>(self());
        }
    }
    // The width as the design has it, rounded up to whole clocks, not as it was set.
    void get_FG_CAMERASIMULATOR_WIDTH(std::uint32_t* out) { *checkedOut(out) = state().width; }

    static constexpr LimitUpdater<Applet> kLineGapRefreshes[] = {
        refresh<&Applet::updateLimits_FG_CAMERASIMULATOR_WIDTH>};
    void set_FG_CAMERASIMULATOR_LINE_GAP(std::uint32_t value, bool throwOnError) {
        bool done = runSetter(
            self().sdkShadow.FG_CAMERASIMULATOR_LINE_GAP, value, throwOnError,
            [&] {
                if (std::int64_t{value} > lineGapLimit()) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] { configureSimulatorLineGeometry(state().width, value); });
        if (done) {
            refreshLimits<kLineGapRefreshes>(self());
        }
    }
    void get_FG_CAMERASIMULATOR_LINE_GAP(std::uint32_t* out) { *checkedOut(out) = modeLineGap(); }

    static constexpr LimitUpdater<Applet> kHeightRefreshes[] = {
        refresh<&Applet::updateLimits_FG_CAMERASIMULATOR_WIDTH>,
        refresh<&Applet::updateLimits_FG_CAMERASIMULATOR_FRAME_GAP>,
        refresh<&Applet::updateLimits_FG_CAMERASIMULATOR_FRAMERATE>};
    void set_FG_CAMERASIMULATOR_HEIGHT(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        bool done = runSetter(
            a.sdkShadow.FG_CAMERASIMULATOR_HEIGHT, value, throwOnError,
            [&] {
                if (value == 0 || std::int64_t{value} > heightLimit()) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] {
                if (mode() != kFrameRate) {
                    keepingGeometryOnRefusal(kFrame,
                                             [&] { configureSimulatorFrameGeometry(value, modeFrameGap()); });
                    return;
                }
                // The line period that gives the frame rate depends on the height. The height's
                // bound came from the rate the whole clocks give, which may lie a rounding step
                // below the rate as it was set: the rate is kept as far as the taller frame can
                // run it, so that the height the tree shows is taken.
                keepingGeometryOnRefusal(kFrame | kLine | kLinePeriod, [&] {
                    configureSimulatorFrameGeometry(value, modeFrameGap());
                    set_FG_CAMERASIMULATOR_FRAMERATE(
                        frameRateInRange(a.sdkShadow.FG_CAMERASIMULATOR_FRAMERATE), true);
                });
            });
        if (done) {
            refreshLimits<kHeightRefreshes>(a);
        }
    }
    void get_FG_CAMERASIMULATOR_HEIGHT(std::uint32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_CAMERASIMULATOR_HEIGHT;
    }

    // Only pixel-frequency mode has a frame gap: the other modes derive the frame period from
    // their rate.
    static constexpr LimitUpdater<Applet> kFrameGapRefreshes[] = {
        refresh<&Applet::updateLimits_FG_CAMERASIMULATOR_HEIGHT>};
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
            refreshLimits<kFrameGapRefreshes>(a);
        }
    }
    void get_FG_CAMERASIMULATOR_FRAME_GAP(std::uint32_t* out) { *checkedOut(out) = modeFrameGap(); }

    // The line period and the start of the line gap, in clocks.
    void configureSimulatorLineGeometry(std::uint32_t width, std::uint32_t lineGap) {
        // Rounded and summed in 64 bits: values loaded from a file are unchecked and must not
        // wrap into range.
        std::uint64_t roundedWidth = roundUpToClocks(width);
        std::uint64_t roundedGap = roundUpToClocks(lineGap);
        if (roundedWidth + roundedGap > kMaxLinePixels) {
            throw codes::kValueNotAllowed;
        }
        state().width = static_cast<std::uint32_t>(roundedWidth);
        state().lineGap = static_cast<std::uint32_t>(roundedGap);
        write(Applet::Hx::Device1_Process0_CameraSimulator_Size_ImageWidth,
              static_cast<std::uint32_t>((roundedWidth + roundedGap) / kPixelsPerClock));
        write(Applet::Hx::Device1_Process0_CameraSimulator_LineGap_Number,
              static_cast<std::uint32_t>(roundedWidth / kPixelsPerClock));
    }

    // The frame period in lines and the line at which the gap starts. Unlike the line geometry
    // nothing is rounded: the design counts whole lines.
    void configureSimulatorFrameGeometry(std::uint32_t height, std::uint32_t frameGap) {
        // Counted in 64 bits: values loaded from a file are unchecked and must not wrap into range.
        std::uint64_t period = std::uint64_t{height} + frameGap;
        if (period > kMaxFrameLines) {
            throw codes::kValueNotAllowed;
        }
        state().height = height;
        state().frameGap = frameGap;
        write(Applet::Hx::Device1_Process0_CameraSimulator_Size_ImageHeight,
              static_cast<std::uint32_t>(period));
        write(Applet::Hx::Device1_Process0_CameraSimulator_FrameGap_Number, height);
    }

    // ---- speed ----

    static constexpr LimitUpdater<Applet> kSelectModeRefreshes[] = {
        refresh<&Applet::updateLimits_FG_CAMERASIMULATOR_WIDTH>,
        refresh<&Applet::updateLimits_FG_CAMERASIMULATOR_LINE_GAP>,
        refresh<&Applet::updateLimits_FG_CAMERASIMULATOR_HEIGHT>,
        refresh<&Applet::updateLimits_FG_CAMERASIMULATOR_FRAME_GAP>};
    void set_FG_CAMERASIMULATOR_SELECT_MODE(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        bool done = runSetter(
            a.sdkShadow.FG_CAMERASIMULATOR_SELECT_MODE, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_CAMERASIMULATOR_SELECT_MODE, value); },
            [&] {
                showAccessOfMode(value);
                write(Applet::Hx::Device1_Process0_CameraSimulator_ControlPixelClock_Mode,
                      value == kPixelFrequency ? 0u : 1u);
                // The line-rate bound of the width in effect before the line is written again: a
                // width not yet rounded to whole clocks (the start value) counts as it is.
                const double lineRateBound = maxLineRate();
                configureSimulatorLineGeometry(state().width, a.sdkShadow.FG_CAMERASIMULATOR_LINE_GAP);
                configureSimulatorFrameGeometry(a.sdkShadow.FG_CAMERASIMULATOR_HEIGHT,
                                                a.sdkShadow.FG_CAMERASIMULATOR_FRAME_GAP);
                switch (value) {
                case kPixelFrequency:
                    set_FG_CAMERASIMULATOR_PIXEL_FREQUENCY(a.sdkShadow.FG_CAMERASIMULATOR_PIXEL_FREQUENCY,
                                                           true);
                    break;
                case kLineRate:
                    set_FG_CAMERASIMULATOR_LINERATE(
                        std::min(a.sdkShadow.FG_CAMERASIMULATOR_LINERATE, lineRateBound), true);
                    break;
                default:
                    // Frame-rate mode keeps the frame rate the previous mode produced, as far as
                    // frame-rate mode can run it.
                    set_FG_CAMERASIMULATOR_FRAMERATE(frameRateInRange(state().cachedFrameRate), true);
                    break;
                }
            });
        if (done) {
            refreshLimits<kSelectModeRefreshes>(a);
        }
    }
    void get_FG_CAMERASIMULATOR_SELECT_MODE(std::int32_t* out) { *checkedOut(out) = mode(); }

    // Pixel frequency in MHz: the active clocks of every 2000 that carry pixels.
    void set_FG_CAMERASIMULATOR_PIXEL_FREQUENCY(double value, bool throwOnError) {
        std::uint32_t active = 0;
        runSetter(
            self().sdkShadow.FG_CAMERASIMULATOR_PIXEL_FREQUENCY, value, throwOnError,
            [&] {
                if (!(value >= kLowestPixelFrequency && value <= 4000.0)) {
                    throw codes::kValueNotAllowed;
                }
                active =
                    static_cast<std::uint32_t>(value * 1e6 * 2000.0 * kClockPeriod / kPixelsPerClock + 0.5);
                // Below half a clock of pixels per sequence no clock carries pixels; above the
                // simulator's rate the repeat divisor would be 0, which the design cannot count.
                if (active == 0 || kPixelSequenceClocks / active == 0) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] {
                write(Applet::Hx::Device1_Process0_CameraSimulator_PixelFrequency_ActivePixel_Number, active);
                write(Applet::Hx::Device1_Process0_CameraSimulator_PixelFrequency_RepeatPat_Divisor,
                      kPixelSequenceClocks / active);
                write(Applet::Hx::Device1_Process0_CameraSimulator_PixelFrequency_SequenceLength_ImageWidth,
                      kPixelSequenceClocks);
                state().cachedFrameRate = computeSimulatorFrameRate(mode());
            });
    }
    void get_FG_CAMERASIMULATOR_PIXEL_FREQUENCY(double* out) {
        *checkedOut(out) = computeSimulatorPixelFrequency(mode() != kPixelFrequency);
    }

    // The active and passive parts of the pixel sequence exist only in pixel-frequency mode; in
    // the other modes the caller's value stays as it was.
    void get_FG_CAMERASIMULATOR_ACTIVE(std::uint32_t* out) {
        checkedOut(out);
        if (mode() == kPixelFrequency) {
            self().getHx(Applet::Hx::Device1_Process0_CameraSimulator_PixelFrequency_ActivePixel_Number, out,
                         0, 2, true);
        }
    }
    void get_FG_CAMERASIMULATOR_PASSIVE(std::uint32_t* out) {
        checkedOut(out);
        if (mode() == kPixelFrequency) {
            *out = kPixelSequenceClocks - activeClocks();
        }
    }

    // Line rate in Hz: one line per SequenceLength clocks, without a line gap.
    static constexpr LimitUpdater<Applet> kLineRateRefreshes[] = {
        refresh<&Applet::updateLimits_FG_CAMERASIMULATOR_WIDTH>,
        refresh<&Applet::updateLimits_FG_CAMERASIMULATOR_LINE_GAP>};
    void set_FG_CAMERASIMULATOR_LINERATE(double value, bool throwOnError) {
        bool done = runSetter(
            self().sdkShadow.FG_CAMERASIMULATOR_LINERATE, value, throwOnError,
            [&] {
                if (!(value >= kMinRate && value <= maxLineRate())) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] {
                writeLinePeriod(1.0 / (value * kClockPeriod) + 0.5);
                configureSimulatorLineGeometry(state().width, 0);
                state().cachedFrameRate = computeSimulatorFrameRate(mode());
            });
        if (done) {
            refreshLimits<kLineRateRefreshes>(self());
        }
    }
    void get_FG_CAMERASIMULATOR_LINERATE(double* out) { *checkedOut(out) = computeSimulatorLineRate(mode()); }

    // Frame rate in Hz: the line period that spreads the frame's lines over the frame period,
    // without line or frame gap.
    static constexpr LimitUpdater<Applet> kFrameRateRefreshes[] = {
        refresh<&Applet::updateLimits_FG_CAMERASIMULATOR_WIDTH>,
        refresh<&Applet::updateLimits_FG_CAMERASIMULATOR_HEIGHT>};
    void set_FG_CAMERASIMULATOR_FRAMERATE(double value, bool throwOnError) {
        Applet& a = self();
        bool done = runSetter(
            a.sdkShadow.FG_CAMERASIMULATOR_FRAMERATE, value, throwOnError,
            [&] {
                if (!(value >= kMinRate && value <= maxFrameRate())) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] {
                std::uint32_t height = a.sdkShadow.FG_CAMERASIMULATOR_HEIGHT;
                writeLinePeriod((1.0 / (value * kClockPeriod)) / height + 0.5);
                configureSimulatorLineGeometry(state().width, 0);
                configureSimulatorFrameGeometry(height, 0);
                state().cachedFrameRate = computeSimulatorFrameRate(kFrameRate);
            });
        if (done) {
            refreshLimits<kFrameRateRefreshes>(a);
        }
    }
    // In frame-rate mode the rate the whole clocks of the line period give, kept within what the
    // setter takes so that it can be set again.
    void get_FG_CAMERASIMULATOR_FRAMERATE(double* out) {
        double rate = computeSimulatorFrameRate(mode());
        *checkedOut(out) = mode() == kFrameRate ? frameRateInRange(rate) : rate;
    }

    // MHz: the simulator's ceiling when asked for the maximum, else what the design's active part
    // gives.
    double computeSimulatorPixelFrequency(bool maximum) {
        if (maximum) {
            return Applet::kCameraSimulator.maxPixelRate / 1e6;
        }
        return activeClocks() * double{kPixelsPerClock} / 2000.0 / kClockPeriod / 1e6;
    }

    // Lines per second in the given mode.
    double computeSimulatorLineRate(std::int32_t speedMode) {
        switch (speedMode) {
        case kPixelFrequency:
            return computeSimulatorPixelFrequency(false) * 1e6 / double(state().width + modeLineGap());
        case kLineRate:
            return 1.0 / (sequenceLength() * kClockPeriod);
        case kFrameRate:
            return double{kPixelsPerClock} / (state().width * kClockPeriod);
        default:
            throw kUnknownMode;
        }
    }

    // Frames per second in the given mode.
    double computeSimulatorFrameRate(std::int32_t speedMode) {
        std::uint32_t height = self().sdkShadow.FG_CAMERASIMULATOR_HEIGHT;
        const std::uint64_t framePeriod = asRuleCounts(std::uint64_t{height} + modeFrameGap());
        switch (speedMode) {
        case kPixelFrequency:
            return computeSimulatorPixelFrequency(false) * 1e6 /
                   rateProduct(state().width + modeLineGap(), framePeriod);
        case kLineRate:
            return computeSimulatorLineRate(kLineRate) / double(framePeriod);
        case kFrameRate:
            return 1.0 / (rateProduct(sequenceLength(), height) * kClockPeriod);
        default:
            throw kUnknownMode;
        }
    }

    // ---- limits ----

    void updateLimits_FG_CAMERASIMULATOR_WIDTH() {
        updateLimit([&] { showMax(sdk::FG_CAMERASIMULATOR_WIDTH, widthLimit()); });
    }
    void updateLimits_FG_CAMERASIMULATOR_LINE_GAP() {
        updateLimit([&] { showMax(sdk::FG_CAMERASIMULATOR_LINE_GAP, lineGapLimit()); });
    }
    void updateLimits_FG_CAMERASIMULATOR_HEIGHT() {
        updateLimit([&] { showMax(sdk::FG_CAMERASIMULATOR_HEIGHT, heightLimit()); });
    }
    void updateLimits_FG_CAMERASIMULATOR_FRAME_GAP() {
        updateLimit([&] { showMax(sdk::FG_CAMERASIMULATOR_FRAME_GAP, frameGapLimit()); });
    }
    void updateLimits_FG_CAMERASIMULATOR_LINERATE() {
        updateLimit([&] {
            setNodeMaxDouble(self(), sdk::FG_CAMERASIMULATOR_LINERATE,
                             std::max(kSmallestRateLimit, maxLineRate()));
        });
    }
    void updateLimits_FG_CAMERASIMULATOR_FRAMERATE() {
        updateLimit([&] {
            setNodeMaxDouble(self(), sdk::FG_CAMERASIMULATOR_FRAMERATE,
                             std::max(kSmallestRateLimit, maxFrameRate()));
        });
    }

    // The simulator as the design starts: 1024 x 1024 without gaps, at 10 frames per second, at
    // most the applet's highest pixel rate. A start-state step of the applet.
    void startCameraSimulator() {
        state() = SimulatorState{.width = kStartSize,
                                 .lineGap = 0,
                                 .height = kStartSize,
                                 .frameGap = 0,
                                 .maxPixelRate = Applet::kCameraSimulator.maxPixelRate,
                                 .cachedFrameRate = kStartFrameRate};
        setNodeMaxDouble(self(), sdk::FG_CAMERASIMULATOR_PIXEL_FREQUENCY,
                         computeSimulatorPixelFrequency(true));
    }

protected:
    Applet& self() { return static_cast<Applet&>(*this); }

private:
    static constexpr std::uint32_t kStartSize = 1024;
    static constexpr double kStartFrameRate = 10.0;
    static constexpr std::uint32_t kPixelsPerClock = Applet::kCameraSimulator.pixelsPerClock;
    static constexpr double kClockPeriod = 8e-9; // seconds per design clock
    // MHz: half a clock of pixels per 2000-clock sequence, the least that rounds to one active
    // clock; said as a bound so that no rounding a hair below it lets a frequency in.
    static constexpr double kLowestPixelFrequency = kPixelsPerClock * 0.03125;
    static constexpr std::uint32_t kPixelSequenceClocks = 2000; // clocks of one pixel-frequency sequence
    static constexpr std::uint32_t kMaxLinePixels = 65536;      // line period (image and gap) in pixels
    static constexpr std::uint32_t kMaxFrameLines = 65536;      // frame period (image and gap) in lines
    static constexpr double kMinRate = 0.1;                     // slowest line or frame rate, Hz
    // The smallest normal positive double: the lowest maximum a rate can show.
    static constexpr double kSmallestRateLimit = 2.2250738585072014e-308;

    // Select modes of the simulator's speed.
    static constexpr std::int32_t kPixelFrequency = 0;
    static constexpr std::int32_t kLineRate = 1;
    static constexpr std::int32_t kFrameRate = 2;
    static constexpr std::int32_t kUnknownMode = -2075;

    static constexpr std::int32_t kReadWrite = 7;
    static constexpr std::int32_t kReadOnly = 1;
    // Which speed parameters a mode lets the user set, and which gaps it has.
    struct ModeAccess {
        std::int32_t pixelFrequency, lineRate, frameRate, lineGap, frameGap;
    };
    static constexpr ModeAccess kAccessByMode[] = {
        {kReadWrite, kReadOnly, kReadOnly, kReadWrite, kReadWrite},
        {kReadOnly, kReadWrite, kReadOnly, kReadOnly, kReadWrite},
        {kReadOnly, kReadOnly, kReadWrite, kReadOnly, kReadOnly},
    };

    // Design writes that went through, so that a refused change knows whether it left anything
    // in the design to take back.
    std::uint64_t designWrites = 0;

    SimulatorState& state() { return simulator; }
    std::int32_t mode() { return self().sdkShadow.FG_CAMERASIMULATOR_SELECT_MODE; }
    // The line gap exists only in pixel-frequency mode, the frame gap in all but frame-rate mode.
    std::uint32_t modeLineGap() { return mode() == kPixelFrequency ? state().lineGap : 0u; }
    std::uint32_t modeFrameGap() { return mode() == kFrameRate ? 0u : state().frameGap; }

    static std::uint64_t roundUpToClocks(std::uint32_t pixels) {
        return (std::uint64_t{pixels} + kPixelsPerClock - 1) / kPixelsPerClock * kPixelsPerClock;
    }

    std::uint32_t activeClocks() {
        return read(Applet::Hx::Device1_Process0_CameraSimulator_PixelFrequency_ActivePixel_Number);
    }
    std::uint32_t sequenceLength() {
        return read(Applet::Hx::Device1_Process0_CameraSimulator_PixelFrequency_SequenceLength_ImageWidth);
    }

    // The largest line rate: the current width plus one clock of blanking at the full pixel rate.
    double maxLineRate() { return state().maxPixelRate / double(state().width + kPixelsPerClock); }

    // The largest frame rate: as many such lines as the frame has, at the full pixel rate.
    double maxFrameRate() {
        std::uint32_t height = self().sdkShadow.FG_CAMERASIMULATOR_HEIGHT;
        double pixels = rateProduct(std::uint64_t{state().width} + kPixelsPerClock, height);
        if constexpr (Applet::kCameraSimulator.frameRateBound == CameraSimulatorTraits::RateProduct::exact) {
            if (pixels == 0.0) {
                return 0.0;
            }
        }
        return state().maxPixelRate / pixels;
    }

    // Sizes, counts and their products as the applet's rule forms them: cut to 32 bits, or exact
    // (a height loaded unchecked from a file must not wrap them into range).
    static std::uint64_t asRuleCounts(std::uint64_t value) {
        if constexpr (Applet::kCameraSimulator.frameRateBound ==
                      CameraSimulatorTraits::RateProduct::wrapsAt32Bits) {
            return static_cast<std::uint32_t>(value);
        } else {
            return value;
        }
    }
    static double rateProduct(std::uint64_t size, std::uint64_t lines) {
        if constexpr (Applet::kCameraSimulator.frameRateBound ==
                      CameraSimulatorTraits::RateProduct::wrapsAt32Bits) {
            return double(asRuleCounts(asRuleCounts(size) * asRuleCounts(lines)));
        } else {
            return double(size) * double(lines);
        }
    }

    // A frame rate brought into the range the frame-rate setter takes. Rates derived from whole
    // clocks land a rounding step beyond its ends (at the fastest line rate of a 2048-pixel line
    // the frame rate lies one step above the fastest frame rate), and the rates of the other modes
    // reach far beyond them.
    double frameRateInRange(double rate) { return std::min(std::max(rate, kMinRate), maxFrameRate()); }

    // The line period in clocks, then one active clock per period.
    void writeLinePeriod(double clocks) {
        // Only a period the design's counter can hold is written; the rate checks keep it so,
        // unless an unchecked height from a file is 0.
        if (!(clocks >= 0.0 && clocks < 4294967296.0)) {
            throw codes::kValueNotAllowed;
        }
        writeSequence(static_cast<std::uint32_t>(clocks), 1);
    }
    // The clocks of one sequence, then how many of them carry pixels.
    void writeSequence(std::uint32_t clocks, std::uint32_t active) {
        write(Applet::Hx::Device1_Process0_CameraSimulator_PixelFrequency_SequenceLength_ImageWidth,
              clocks);
        write(Applet::Hx::Device1_Process0_CameraSimulator_PixelFrequency_ActivePixel_Number, active);
    }

    void showAccessOfMode(std::int32_t speedMode) {
        const ModeAccess& access = kAccessByMode[speedMode];
        setNodeAccess(self(), sdk::FG_CAMERASIMULATOR_PIXEL_FREQUENCY, access.pixelFrequency);
        setNodeAccess(self(), sdk::FG_CAMERASIMULATOR_LINERATE, access.lineRate);
        setNodeAccess(self(), sdk::FG_CAMERASIMULATOR_FRAMERATE, access.frameRate);
        setNodeAccess(self(), sdk::FG_CAMERASIMULATOR_LINE_GAP, access.lineGap);
        setNodeAccess(self(), sdk::FG_CAMERASIMULATOR_FRAME_GAP, access.frameGap);
    }

    // A size limit tightened by a rate: the candidate counts when it is smaller as an unsigned
    // 32-bit value (so a negative one does not) and could be computed at all.
    static std::int64_t tightened(std::int64_t limit, double candidate) {
        double truncated = std::trunc(candidate);
        if (!(truncated > -9.2e18 && truncated < 9.2e18)) {
            return limit;
        }
        auto asUnsigned = static_cast<std::uint32_t>(static_cast<std::int64_t>(truncated));
        return std::int64_t{asUnsigned} < limit ? std::int64_t{asUnsigned} : limit;
    }

    // The widest line the current rate allows, gap and one clock of blanking included.
    std::int64_t widthLimit() {
        std::uint32_t gap = modeLineGap();
        std::int64_t limit = std::int64_t{kMaxLinePixels} - gap;
        double rate = state().maxPixelRate;
        if (mode() == kLineRate) {
            limit = tightened(limit, rate / computeSimulatorLineRate(kLineRate) - gap - kPixelsPerClock);
        } else if (mode() == kFrameRate) {
            double height = self().sdkShadow.FG_CAMERASIMULATOR_HEIGHT;
            limit = tightened(limit, rate / (height * computeSimulatorFrameRate(kFrameRate)) - gap -
                                         kPixelsPerClock);
        }
        return limit;
    }

    std::int64_t lineGapLimit() {
        std::uint32_t width = state().width;
        if (mode() == kFrameRate) {
            return 0;
        }
        std::int64_t limit = std::int64_t{kMaxLinePixels} - width;
        if (mode() == kLineRate) {
            limit = tightened(limit, state().maxPixelRate / computeSimulatorLineRate(kLineRate) - width -
                                         kPixelsPerClock);
        }
        return limit;
    }

    std::int64_t heightLimit() {
        std::int64_t limit = std::int64_t{kMaxFrameLines} - modeFrameGap();
        if (mode() == kFrameRate) {
            limit = tightened(limit, state().maxPixelRate / ((state().width + kPixelsPerClock) *
                                                             computeSimulatorFrameRate(kFrameRate)));
        }
        return limit;
    }

    // What is left of the frame period in pixel-frequency mode, nothing otherwise. Negative when
    // a loaded height already exceeds the period.
    std::int64_t frameGapLimit() {
        if (mode() != kPixelFrequency) {
            return 0;
        }
        return std::int64_t{kMaxFrameLines} - std::int64_t{self().sdkShadow.FG_CAMERASIMULATOR_HEIGHT};
    }

    // One 32-bit design value, failures raised.
    void write(HxWritable parameter, std::uint32_t value) {
        self().setHx(parameter, &value, 0, 2, true);
        ++designWrites;
    }

    // What a size change may rewrite in the design: the line geometry, the frame geometry, the
    // line period of a rate.
    static constexpr unsigned kLine = 1;
    static constexpr unsigned kFrame = 2;
    static constexpr unsigned kLinePeriod = 4;

    // Runs a change of the simulator's size. Refused after some of its design writes went through
    // (by a write the runtime refuses, or by a rate that no longer fits), it puts back in the
    // design what the change reaches, as it was, and the geometry the getters answer with it, then
    // passes the refusal on: the size is applied whole or not at all. Putting back is as far as
    // the runtime takes it; the refusal's own code is what the caller gets.
    template <class Change> void keepingGeometryOnRefusal(unsigned reach, Change&& change) {
        const SimulatorState before = state();
        std::uint32_t sequence = 0;
        std::uint32_t active = 0;
        if (reach & kLinePeriod) {
            sequence = sequenceLength();
            active = activeClocks();
        }
        const std::uint64_t writesBefore = designWrites;
        try {
            change();
        } catch (std::int32_t) {
            if (designWrites != writesBefore) {
                auto putBack = [](auto&& restore) {
                    try {
                        restore();
                    } catch (std::int32_t) {
                    }
                };
                if (reach & kLinePeriod) {
                    putBack([&] { writeSequence(sequence, active); });
                }
                if (reach & kLine) {
                    putBack([&] { configureSimulatorLineGeometry(before.width, before.lineGap); });
                }
                if (reach & kFrame) {
                    putBack([&] { configureSimulatorFrameGeometry(before.height, before.frameGap); });
                }
            }
            // The geometry is noted before it is written: a refused first write changes it too.
            state() = before;
            throw;
        }
    }
    std::uint32_t read(HxReadable parameter) {
        std::uint32_t value = 0;
        self().getHx(parameter, &value, 0, 2, true);
        return value;
    }

    void showMax(std::int32_t id, std::int64_t limit) {
        setNodeMax(self(), id, static_cast<std::uint32_t>(std::max<std::int64_t>(limit, 0)));
    }

    // Limits follow the settings but never fail them: a limit that cannot be computed stays.
    template <class Update> static void updateLimit(Update&& update) {
        try {
            update();
        } catch (...) {
        }
    }
};

} // namespace kalt::applets

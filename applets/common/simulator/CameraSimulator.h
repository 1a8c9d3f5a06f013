// The Kestrel camera simulator: width, line gap, height, select mode and rates, with their limit
// updaters.
//
// The simulator runs on the design's 8 ns clock and produces 4 pixels per clock, so horizontal
// sizes reach the design in units of 4 pixels and the pixel rate stays below 500 million pixels
// per second. Its speed is given in one of three ways (the select mode):
// - pixel frequency: ActivePixel clocks of every 2000 carry pixels (a / 4 MHz);
// - line rate: one line per SequenceLength clocks;
// - frame rate: the line period chosen so that the frame's lines fill the frame period.
// The simulator state (geometry last written, maximum pixel rate, cached frame rate) and the frame
// geometry are shared with the common camera-simulator handlers.
#pragma once

#include "SharedHandlers.h"
#include "wrapper/NodeAccess.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kalt::applets {

template <class Applet> class CameraSimulator {
public:
    static constexpr double kClockPeriod = 8e-9;                 // seconds per design clock
    static constexpr std::uint32_t kPixelSequenceClocks = 2000;  // clocks of one pixel-frequency sequence
    static constexpr std::uint32_t kMaxLinePixels = 65536;       // line period (image and gap) in pixels
    static constexpr std::uint32_t kMaxFramePeriodLines = 65536; // frame period (image and gap) in lines
    // The smallest normal positive double: the lowest maximum a rate can show.
    static constexpr double kSmallestRateLimit = 2.2250738585072014e-308;

    // ---- geometry ----

    void set_FG_CAMERASIMULATOR_WIDTH(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        bool done = kalt::framework::runSetter(
            a.sdkShadow.FG_CAMERASIMULATOR_WIDTH, value, throwOnError,
            [&] {
                if (value == 0 || std::int64_t{value} > widthLimit()) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] { configureSimulatorLineGeometry(value, modeLineGap()); });
        if (done) {
            updateLimits_FG_CAMERASIMULATOR_LINE_GAP();
            updateLimits_FG_CAMERASIMULATOR_HEIGHT();
            updateLimits_FG_CAMERASIMULATOR_LINERATE();
            updateLimits_FG_CAMERASIMULATOR_FRAMERATE();
        }
    }

    void set_FG_CAMERASIMULATOR_LINE_GAP(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        bool done = kalt::framework::runSetter(
            a.sdkShadow.FG_CAMERASIMULATOR_LINE_GAP, value, throwOnError,
            [&] {
                if (std::int64_t{value} > lineGapLimit()) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] { configureSimulatorLineGeometry(state().width, value); });
        if (done) {
            updateLimits_FG_CAMERASIMULATOR_WIDTH();
        }
    }

    void set_FG_CAMERASIMULATOR_HEIGHT(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        bool done = kalt::framework::runSetter(
            a.sdkShadow.FG_CAMERASIMULATOR_HEIGHT, value, throwOnError,
            [&] {
                if (value == 0 || std::int64_t{value} > heightLimit()) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] {
                a.configureSimulatorFrameGeometry(value, modeFrameGap());
                if (mode() == kFrameRate) {
                    // The line period that gives the frame rate depends on the height.
                    set_FG_CAMERASIMULATOR_FRAMERATE(a.sdkShadow.FG_CAMERASIMULATOR_FRAMERATE, true);
                }
            });
        if (done) {
            updateLimits_FG_CAMERASIMULATOR_WIDTH();
            a.updateLimits_FG_CAMERASIMULATOR_FRAME_GAP();
            updateLimits_FG_CAMERASIMULATOR_FRAMERATE();
        }
    }

    // The line period and the start of the line gap, in units of 4 pixels.
    void configureSimulatorLineGeometry(std::uint32_t width, std::uint32_t lineGap) {
        // Rounded and summed in 64 bits: values loaded from a file are unchecked and must not
        // wrap into range.
        std::uint64_t roundedWidth = roundUpTo4(width);
        std::uint64_t roundedGap = roundUpTo4(lineGap);
        if (roundedWidth + roundedGap > kMaxLinePixels) {
            throw kalt::framework::codes::kValueNotAllowed;
        }
        state().width = static_cast<std::uint32_t>(roundedWidth);
        state().lineGap = static_cast<std::uint32_t>(roundedGap);
        write(&Applet::setHx_Device1_Process0_CameraSimulator_Size_ImageWidth,
              static_cast<std::uint32_t>((roundedWidth + roundedGap) / 4));
        write(&Applet::setHx_Device1_Process0_CameraSimulator_LineGap_Number,
              static_cast<std::uint32_t>(roundedWidth / 4));
    }

    // ---- speed ----

    void set_FG_CAMERASIMULATOR_SELECT_MODE(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        bool done = kalt::framework::runSetter(
            a.sdkShadow.FG_CAMERASIMULATOR_SELECT_MODE, value, throwOnError,
            [&] {
                if (!kalt::framework::isAllowed(Applet::Allowed::FG_CAMERASIMULATOR_SELECT_MODE, value)) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] {
                showAccessOfMode(value);
                write(&Applet::setHx_Device1_Process0_CameraSimulator_ControlPixelClock_Mode,
                      value == kPixelFrequency ? 0u : 1u);
                configureSimulatorLineGeometry(state().width, a.sdkShadow.FG_CAMERASIMULATOR_LINE_GAP);
                a.configureSimulatorFrameGeometry(a.sdkShadow.FG_CAMERASIMULATOR_HEIGHT,
                                                  a.sdkShadow.FG_CAMERASIMULATOR_FRAME_GAP);
                switch (value) {
                case kPixelFrequency:
                    set_FG_CAMERASIMULATOR_PIXEL_FREQUENCY(a.sdkShadow.FG_CAMERASIMULATOR_PIXEL_FREQUENCY,
                                                           true);
                    break;
                case kLineRate:
                    set_FG_CAMERASIMULATOR_LINERATE(
                        std::min(a.sdkShadow.FG_CAMERASIMULATOR_LINERATE, maxLineRate()), true);
                    break;
                default:
                    // Frame-rate mode keeps the frame rate the previous mode produced.
                    set_FG_CAMERASIMULATOR_FRAMERATE(state().cachedFrameRate, true);
                    break;
                }
            });
        if (done) {
            updateLimits_FG_CAMERASIMULATOR_WIDTH();
            updateLimits_FG_CAMERASIMULATOR_LINE_GAP();
            updateLimits_FG_CAMERASIMULATOR_HEIGHT();
            a.updateLimits_FG_CAMERASIMULATOR_FRAME_GAP();
        }
    }

    // Pixel frequency in MHz: a = 4 x value clocks of every 2000 carry pixels.
    void set_FG_CAMERASIMULATOR_PIXEL_FREQUENCY(double value, bool throwOnError) {
        Applet& a = self();
        std::uint32_t active = 0;
        kalt::framework::runSetter(
            a.sdkShadow.FG_CAMERASIMULATOR_PIXEL_FREQUENCY, value, throwOnError,
            [&] {
                if (!(value >= 0.0 && value <= 4000.0)) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
                active = static_cast<std::uint32_t>(value * 1e6 * 2000.0 * kClockPeriod * 0.25 + 0.5);
                // Below 0.125 MHz no clock carries pixels; above the simulator's rate the repeat
                // divisor would be 0, which the design cannot count.
                if (active == 0 || kPixelSequenceClocks / active == 0) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] {
                write(&Applet::setHx_Device1_Process0_CameraSimulator_PixelFrequency_ActivePixel_Number,
                      active);
                write(&Applet::setHx_Device1_Process0_CameraSimulator_PixelFrequency_RepeatPat_Divisor,
                      kPixelSequenceClocks / active);
                write(
                    &Applet::setHx_Device1_Process0_CameraSimulator_PixelFrequency_SequenceLength_ImageWidth,
                    kPixelSequenceClocks);
                state().cachedFrameRate = computeSimulatorFrameRate(mode());
            });
    }

    // Line rate in Hz: one line per SequenceLength clocks, without a line gap.
    void set_FG_CAMERASIMULATOR_LINERATE(double value, bool throwOnError) {
        Applet& a = self();
        bool done = kalt::framework::runSetter(
            a.sdkShadow.FG_CAMERASIMULATOR_LINERATE, value, throwOnError,
            [&] {
                if (!(value >= 0.1 && value <= maxLineRate())) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] {
                writeLinePeriod(1.0 / (value * kClockPeriod) + 0.5);
                configureSimulatorLineGeometry(state().width, 0);
                state().cachedFrameRate = computeSimulatorFrameRate(mode());
            });
        if (done) {
            updateLimits_FG_CAMERASIMULATOR_WIDTH();
            updateLimits_FG_CAMERASIMULATOR_LINE_GAP();
        }
    }
    void get_FG_CAMERASIMULATOR_LINERATE(double* out) {
        *kalt::framework::checkedOut(out) = computeSimulatorLineRate(mode());
    }

    // Frame rate in Hz: the line period that spreads the frame's lines over the frame period,
    // without line or frame gap.
    void set_FG_CAMERASIMULATOR_FRAMERATE(double value, bool throwOnError) {
        Applet& a = self();
        bool done = kalt::framework::runSetter(
            a.sdkShadow.FG_CAMERASIMULATOR_FRAMERATE, value, throwOnError,
            [&] {
                if (!(value >= 0.1 && value <= state().maxPixelRate / double(widthClocksTimesHeight()))) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] {
                std::uint32_t height = a.sdkShadow.FG_CAMERASIMULATOR_HEIGHT;
                writeLinePeriod((1.0 / (value * kClockPeriod)) / height + 0.5);
                configureSimulatorLineGeometry(state().width, 0);
                a.configureSimulatorFrameGeometry(height, 0);
                state().cachedFrameRate = computeSimulatorFrameRate(kFrameRate);
            });
        if (done) {
            updateLimits_FG_CAMERASIMULATOR_WIDTH();
            updateLimits_FG_CAMERASIMULATOR_HEIGHT();
        }
    }

    // MHz: the largest below 500 when asked for the maximum, else what the design's active part
    // gives (a / 4).
    double computeSimulatorPixelFrequency(bool maximum) {
        if (maximum) {
            return 499.99999999999994;
        }
        std::uint32_t active = 0;
        self().getHx_Device1_Process0_CameraSimulator_PixelFrequency_ActivePixel_Number(&active, 0, 2, true);
        return active * 4.0 / 2000.0 / kClockPeriod / 1e6;
    }

    // Lines per second in the given mode.
    double computeSimulatorLineRate(std::int32_t speedMode) {
        switch (speedMode) {
        case kPixelFrequency:
            return computeSimulatorPixelFrequency(false) * 1e6 / double(state().width + modeLineGap());
        case kLineRate:
            return 1.0 / (sequenceLength() * kClockPeriod);
        case kFrameRate:
            return 4.0 / (state().width * kClockPeriod);
        default:
            throw kUnknownMode;
        }
    }

    // Frames per second in the given mode.
    double computeSimulatorFrameRate(std::int32_t speedMode) {
        std::uint32_t height = self().sdkShadow.FG_CAMERASIMULATOR_HEIGHT;
        std::uint32_t framePeriod = height + modeFrameGap();
        switch (speedMode) {
        case kPixelFrequency: {
            std::uint32_t pixels = (state().width + modeLineGap()) * framePeriod;
            return computeSimulatorPixelFrequency(false) * 1e6 / pixels;
        }
        case kLineRate:
            return computeSimulatorLineRate(kLineRate) / framePeriod;
        case kFrameRate: {
            std::uint32_t clocks = sequenceLength() * height;
            return 1.0 / (clocks * kClockPeriod);
        }
        default:
            throw kUnknownMode;
        }
    }

    // ---- limits ----

    void updateLimits_FG_CAMERASIMULATOR_WIDTH() {
        updateLimit([&] { setNodeMax(sdk::FG_CAMERASIMULATOR_WIDTH, widthLimit()); });
    }
    void updateLimits_FG_CAMERASIMULATOR_LINE_GAP() {
        updateLimit([&] { setNodeMax(sdk::FG_CAMERASIMULATOR_LINE_GAP, lineGapLimit()); });
    }
    void updateLimits_FG_CAMERASIMULATOR_HEIGHT() {
        updateLimit([&] { setNodeMax(sdk::FG_CAMERASIMULATOR_HEIGHT, heightLimit()); });
    }
    void updateLimits_FG_CAMERASIMULATOR_LINERATE() {
        updateLimit([&] {
            kalt::framework::setNodeMaxDouble(self(), sdk::FG_CAMERASIMULATOR_LINERATE,
                                              std::max(kSmallestRateLimit, maxLineRate()));
        });
    }
    void updateLimits_FG_CAMERASIMULATOR_FRAMERATE() {
        updateLimit([&] {
            double limit = state().maxPixelRate / double(widthClocksTimesHeight());
            kalt::framework::setNodeMaxDouble(self(), sdk::FG_CAMERASIMULATOR_FRAMERATE,
                                              std::max(kSmallestRateLimit, limit));
        });
    }

protected:
    Applet& self() { return static_cast<Applet&>(*this); }

private:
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

    auto& state() { return self().simulator; }
    std::int32_t mode() { return self().sdkShadow.FG_CAMERASIMULATOR_SELECT_MODE; }
    // The line gap exists only in pixel-frequency mode, the frame gap in all but frame-rate mode.
    std::uint32_t modeLineGap() { return mode() == kPixelFrequency ? state().lineGap : 0u; }
    std::uint32_t modeFrameGap() { return mode() == kFrameRate ? 0u : state().frameGap; }

    static std::uint64_t roundUpTo4(std::uint32_t value) {
        return (std::uint64_t{value} + 3) & ~std::uint64_t{3};
    }

    std::uint32_t sequenceLength() {
        std::uint32_t clocks = 0;
        self().getHx_Device1_Process0_CameraSimulator_PixelFrequency_SequenceLength_ImageWidth(&clocks, 0, 2,
                                                                                               true);
        return clocks;
    }

    // The largest line rate: the current width plus one clock of gap at the full pixel rate.
    double maxLineRate() { return state().maxPixelRate / double(state().width + 4); }
    // (w + 4) x height as the design's 32-bit counters take it.
    std::uint32_t widthClocksTimesHeight() {
        return (state().width + 4) * self().sdkShadow.FG_CAMERASIMULATOR_HEIGHT;
    }

    // The line period in clocks, then one active clock per period.
    void writeLinePeriod(double clocks) {
        // Only a period the design's counter can hold is written; the rate checks keep it so,
        // unless an unchecked height from a file is 0.
        if (!(clocks >= 0.0 && clocks < 4294967296.0)) {
            throw kalt::framework::codes::kValueNotAllowed;
        }
        write(&Applet::setHx_Device1_Process0_CameraSimulator_PixelFrequency_SequenceLength_ImageWidth,
              static_cast<std::uint32_t>(clocks));
        write(&Applet::setHx_Device1_Process0_CameraSimulator_PixelFrequency_ActivePixel_Number, 1u);
    }

    void showAccessOfMode(std::int32_t speedMode) {
        const ModeAccess& access = kAccessByMode[speedMode];
        kalt::framework::setNodeAccess(self(), sdk::FG_CAMERASIMULATOR_PIXEL_FREQUENCY,
                                       access.pixelFrequency);
        kalt::framework::setNodeAccess(self(), sdk::FG_CAMERASIMULATOR_LINERATE, access.lineRate);
        kalt::framework::setNodeAccess(self(), sdk::FG_CAMERASIMULATOR_FRAMERATE, access.frameRate);
        kalt::framework::setNodeAccess(self(), sdk::FG_CAMERASIMULATOR_LINE_GAP, access.lineGap);
        kalt::framework::setNodeAccess(self(), sdk::FG_CAMERASIMULATOR_FRAME_GAP, access.frameGap);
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
            limit = tightened(limit, rate / computeSimulatorLineRate(kLineRate) - gap - 4);
        } else if (mode() == kFrameRate) {
            double height = self().sdkShadow.FG_CAMERASIMULATOR_HEIGHT;
            limit = tightened(limit, rate / (height * computeSimulatorFrameRate(kFrameRate)) - gap - 4);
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
            limit = tightened(limit, state().maxPixelRate / computeSimulatorLineRate(kLineRate) - width - 4);
        }
        return limit;
    }

    std::int64_t heightLimit() {
        std::int64_t limit = std::int64_t{kMaxFramePeriodLines} - modeFrameGap();
        if (mode() == kFrameRate) {
            limit = tightened(limit, state().maxPixelRate /
                                         ((state().width + 4) * computeSimulatorFrameRate(kFrameRate)));
        }
        return limit;
    }

    template <class Accessor> void write(Accessor accessor, std::uint32_t value) {
        (self().*accessor)(&value, 0, 2, true);
    }

    void setNodeMax(std::int32_t id, std::int64_t limit) {
        kalt::framework::setNodeMax(self(), id, static_cast<std::uint32_t>(std::max<std::int64_t>(limit, 0)));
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

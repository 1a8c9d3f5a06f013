// Bayer demosaicing and white balance.
//
// The demosaicing must know the colour arrangement at the first pixel that reaches it. That
// follows from the camera's pattern (FG_BAYERINIT), the vantage point and the parity of the
// window's position on the sensor, so bayerInit runs again whenever any of them changes; the
// window setters re-apply the pattern last applied (applyWindowPhase).
//
// Pattern values: flipping bit 0 swaps the two colours within a line (a mirror in X), flipping
// bit 1 swaps the two kinds of line (a mirror in Y).
//
// The white balance is three gains of 0 to 4 - 1/1024 each; it is a mixin of its own, since a
// design without demosaicing has one too. Where the design takes the gains is the applet's
// Coefficients type (bayer::BayerWhiteCoefficients for a white balance inside the Bayer module).
// Links: none; the window's setters re-apply the phase (WindowPhaseNeighbour, roi/).
#pragma once

#include "SharedHandlers.h"

#include <cstdint>

namespace kalt::applets {

namespace bayer {

// The phase written for a pattern seen from a vantage point, with the window's column and line
// parities counted from the image's first pixel.
constexpr std::int32_t phaseOf(std::int32_t pattern, bool right, bool bottom, std::uint32_t columnParity,
                               std::uint32_t lineParity) {
    if (pattern < 0 || pattern > 3) {
        return pattern;
    }
    std::int32_t p = pattern;
    if (bottom) {
        p ^= 2;
    }
    if (right) {
        p ^= 1;
    }
    return p ^ static_cast<std::int32_t>(columnParity & 1u) ^
           static_cast<std::int32_t>((lineParity & 1u) << 1);
}

inline constexpr double kLargestGain = 3.9990234375; // 4 - 1/1024

// The coefficients of the white balance inside the Bayer module, written as doubles.
struct BayerWhiteCoefficients {
    template <class Applet> static void red(Applet& a, const double* gain) {
        a.setHx(Applet::Hx::Device1_Process0_Bayer_White_RedCoefficient, gain, 0, 5, true);
    }
    template <class Applet> static void green(Applet& a, const double* gain) {
        a.setHx(Applet::Hx::Device1_Process0_Bayer_White_GreenCoefficient, gain, 0, 5, true);
    }
    template <class Applet> static void blue(Applet& a, const double* gain) {
        a.setHx(Applet::Hx::Device1_Process0_Bayer_White_BlueCoefficient, gain, 0, 5, true);
    }
};

} // namespace bayer

template <class Applet> class BayerPhase {
public:
    // The pattern bayerInit last applied; start-up discovery sets it to the design's own.
    std::int32_t appliedBayerPattern = 2;

    void set_FG_BAYERINIT(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        kalt::framework::runSetter(
            a.sdkShadow.FG_BAYERINIT, value, throwOnError,
            [&] {
                if (!kalt::framework::isAllowed(Applet::Allowed::FG_BAYERINIT, value)) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] { bayerInit(a.sdkShadow.FG_BAYERINIT, a.sdkShadow.FG_VANTAGEPOINT); });
    }
    // What the application set, not the phase written.
    void get_FG_BAYERINIT(std::int32_t* out) {
        *kalt::framework::checkedOut(out) = self().sdkShadow.FG_BAYERINIT;
    }

    // Computes the phase of the pattern at the stored window and writes it to the white balance
    // and the demosaicing. The pattern counts as applied even when a write fails, so the next
    // window change applies it again.
    void bayerInit(std::int32_t pattern, std::int32_t vantagePoint) {
        Applet& a = self();
        const auto& s = a.sdkShadow;
        const bool right = vantagePoint == 1 || vantagePoint == 3;
        const bool bottom = vantagePoint == 2 || vantagePoint == 3;
        const std::uint32_t columnParity =
            right ? s.FG_SENSORWIDTH - s.FG_WIDTH - s.FG_XOFFSET : s.FG_XOFFSET;
        const std::uint32_t lineParity =
            bottom ? s.FG_SENSORHEIGHT - s.FG_HEIGHT - s.FG_YOFFSET : s.FG_YOFFSET;
        const std::int32_t phase = bayer::phaseOf(pattern, right, bottom, columnParity, lineParity);
        appliedBayerPattern = pattern;
        a.setHx(Applet::Hx::Device1_Process0_Bayer_White_BayerInit, &phase, 0, 1, true);
        a.setHx(Applet::Hx::Device1_Process0_Bayer_Bayer_BayerInit, &phase, 0, 1, true);
    }

    // After a change of sensor, vantage point or window.
    void applyWindowPhase() { bayerInit(appliedBayerPattern, self().sdkShadow.FG_VANTAGEPOINT); }

private:
    Applet& self() { return static_cast<Applet&>(*this); }
};

template <class Applet, class Coefficients> class WhiteBalance {
public:
    void set_FG_SCALINGFACTOR_RED(double value, bool throwOnError) {
        setGain(self().sdkShadow.FG_SCALINGFACTOR_RED, value, throwOnError,
                &Coefficients::template red<Applet>);
    }
    void set_FG_SCALINGFACTOR_GREEN(double value, bool throwOnError) {
        setGain(self().sdkShadow.FG_SCALINGFACTOR_GREEN, value, throwOnError,
                &Coefficients::template green<Applet>);
    }
    void set_FG_SCALINGFACTOR_BLUE(double value, bool throwOnError) {
        setGain(self().sdkShadow.FG_SCALINGFACTOR_BLUE, value, throwOnError,
                &Coefficients::template blue<Applet>);
    }
    void get_FG_SCALINGFACTOR_RED(double* out) {
        *kalt::framework::checkedOut(out) = self().sdkShadow.FG_SCALINGFACTOR_RED;
    }
    void get_FG_SCALINGFACTOR_GREEN(double* out) {
        *kalt::framework::checkedOut(out) = self().sdkShadow.FG_SCALINGFACTOR_GREEN;
    }
    void get_FG_SCALINGFACTOR_BLUE(double* out) {
        *kalt::framework::checkedOut(out) = self().sdkShadow.FG_SCALINGFACTOR_BLUE;
    }

private:
    Applet& self() { return static_cast<Applet&>(*this); }

    template <class Write> void setGain(double& stored, double value, bool throwOnError, Write&& write) {
        kalt::framework::runSetter(
            stored, value, throwOnError,
            [&] {
                if (!(value >= 0.0 && value <= bayer::kLargestGain)) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] { write(self(), &stored); });
    }
};

} // namespace kalt::applets

// The colour processing of the RGB designs, line- and area-scan alike: three lookup tables of 256
// entries of 8 bits with the processing values that compute them (LookupTables.h), the white
// balance in the design's own stage, and an output that passes the 24-bit pixel on as it came
// (FG_FORMAT, FG_PIXELDEPTH). An RGB applet builds in RgbProcessing and gives kLut = kRgbLutShape.
// Links: none beyond those of its parts (ProcessingNeighbours, LookupTableNeighbours).
#pragma once

#include "SharedHandlers.h"
#include "bayer/BayerWhiteBalance.h"
#include "lut/LookupTables.h"

#include <cstdint>

namespace kalt::applets {

// The tables of the RGB designs; the processing gain reaches 256. A file may bring a longer table,
// whose start fills each one; its values must fit 8 bits.
inline constexpr LutShape kRgbLutShape{.inBits = 8, .outBits = 8, .maxGain = 256.0, .fileMaxEntries = 65536};

namespace rgb {

// The white balance of the RGB designs is a stage of its own and takes the gains as doubles.
struct WhiteCoefficients {
    template <class Applet> static void red(Applet& a, const double* gain) {
        a.setHx(Applet::Hx::Device1_Process0_WhiteBalance_White_RedCoefficient, gain, 0, 5, true);
    }
    template <class Applet> static void green(Applet& a, const double* gain) {
        a.setHx(Applet::Hx::Device1_Process0_WhiteBalance_White_GreenCoefficient, gain, 0, 5, true);
    }
    template <class Applet> static void blue(Applet& a, const double* gain) {
        a.setHx(Applet::Hx::Device1_Process0_WhiteBalance_White_BlueCoefficient, gain, 0, 5, true);
    }
};

} // namespace rgb

// The one output format: the design has no output stage to switch, so the value is only kept.
template <class Applet> class RgbOutputFormat {
public:
    void set_FG_FORMAT(std::int32_t value, bool throwOnError) {
        runSetter(
            static_cast<Applet&>(*this).sdkShadow.FG_FORMAT, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_FORMAT, value); }, [] {});
    }
    void get_FG_PIXELDEPTH(std::uint32_t* out) { *checkedOut(out) = Applet::kLut.outBits; }
};

template <class Applet>
class RgbProcessing : public ProcessingParameters<Applet>,
                      public RgbLookupTables<Applet>,
                      public WhiteBalance<Applet, rgb::WhiteCoefficients>,
                      public RgbOutputFormat<Applet> {};

} // namespace kalt::applets

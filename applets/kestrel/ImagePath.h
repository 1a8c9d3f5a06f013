// The image path of the Kestrel design: Camera Link format, tap geometry and region of interest
// (TapGeometry.h), output format and bit alignment (OutputFormat.h), lookup tables and processing
// (LookupTables.h), Bayer filter and white balance (BayerWhiteBalance.h), with their limit
// updaters. Each part is a mixin of its own over the applet class, so that the applets sharing a
// part build in only that part; this one gathers the parts the Kestrel applet has.
#pragma once

#include "area_geometry/TapGeometry.h"
#include "bayer/BayerWhiteBalance.h"
#include "lut/LookupTables.h"
#include "output_format/OutputFormat.h"

#include <cstdint>

namespace kestrel {

// Kestrel processes 12 bits per component.
inline constexpr std::int32_t kProcessingBitDepth = 12;

template <class Applet>
class ImagePath : public kalt::applets::TapGeometry<Applet>,
                  public kalt::applets::OutputFormat<Applet, kProcessingBitDepth>,
                  public kalt::applets::ProcessingParameters<Applet>,
                  public kalt::applets::RgbLookupTables<Applet>,
                  public kalt::applets::BayerWhiteBalance<Applet> {};

} // namespace kestrel

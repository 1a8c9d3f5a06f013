// The image path of the Kestrel design: Camera Link format, tap geometry and sensor
// (AreaGeometry.h) with the sorter of sixteen selects (TapGeometry.h), region of interest
// (RegionOfInterest.h), output format and bit alignment (OutputFormat.h), the three colour lookup
// tables and processing (LookupTables.h), Bayer phase and white balance (BayerWhiteBalance.h),
// with their limit updaters. Each part is a mixin of its own over the applet class, so that the
// applets sharing a part build in only that part; this one gathers the parts the Kestrel applet
// has. What the parts leave to the applet (smallest widths, frame-buffer rule, table shape) is in
// KestrelApplet.h.
#pragma once

#include "area_geometry/AreaGeometry.h"
#include "area_geometry/TapGeometry.h"
#include "bayer/BayerWhiteBalance.h"
#include "lut/LookupTables.h"
#include "output_format/OutputFormat.h"
#include "roi/RegionOfInterest.h"

#include <cstdint>

namespace kestrel {

// Kestrel processes 12 bits per component.
inline constexpr std::int32_t kProcessingBitDepth = 12;

template <class Applet>
class ImagePath : public kalt::applets::AreaGeometry<Applet>,
                  public kalt::applets::TapGeometrySorter<Applet>,
                  public kalt::applets::RegionOfInterest<Applet>,
                  public kalt::applets::OutputFormat<Applet, kProcessingBitDepth>,
                  public kalt::applets::ProcessingParameters<Applet>,
                  public kalt::applets::RgbLookupTables<Applet>,
                  public kalt::applets::BayerPhase<Applet>,
                  public kalt::applets::WhiteBalance<Applet, kalt::applets::bayer::BayerWhiteCoefficients> {};

} // namespace kestrel

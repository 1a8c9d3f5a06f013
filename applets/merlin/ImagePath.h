// The image path of the Merlin design: Camera Link format, tap geometry and sensor
// (AreaGeometry.h) with the sorter of sixteen selects (TapGeometry.h), region of interest
// (RegionOfInterest.h), output format and bit alignment (OutputFormat.h) and the grey lookup table
// with its processing values, with their limit updaters. The geometry parts are the area-scan
// ones Kestrel builds in, the table Plover's; a grey design has no stage that follows the window's
// position. What the parts leave to the applet (smallest widths, frame-buffer rule, table shape)
// is in MerlinApplet.h.
#pragma once

#include "area_geometry/AreaGeometry.h"
#include "area_geometry/TapGeometry.h"
#include "lut/LookupTables.h"
#include "output_format/OutputFormat.h"
#include "roi/RegionOfInterest.h"

#include <cstdint>

namespace merlin {

// Merlin processes the 16 bits its lookup table delivers.
inline constexpr std::int32_t kProcessingBitDepth = kalt::applets::kGreyLutShape.outBits;

template <class Applet>
class ImagePath : public kalt::applets::AreaGeometry<Applet>,
                  public kalt::applets::TapGeometrySorter<Applet>,
                  public kalt::applets::RegionOfInterest<Applet>,
                  public kalt::applets::OutputFormat<Applet, kProcessingBitDepth>,
                  public kalt::applets::ProcessingParameters<Applet>,
                  public kalt::applets::GreyLookupTable<Applet> {};

} // namespace merlin

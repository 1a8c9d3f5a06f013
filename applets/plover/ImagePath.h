// The image path of the Plover design: Camera Link format, tap geometry, sensor and region along
// the line with the image's lines (LineGeometry.h), the sorter of sixteen selects
// (LineTapGeometry.h), output format and bit alignment (OutputFormat.h), the grey lookup table and
// its processing (LookupTables.h), with their limit updaters. Each part is a mixin of its own over
// the applet class; this one gathers the parts the Plover applet has. What the parts leave to the
// applet (line rules, table shape) is in PloverApplet.h.
#pragma once

#include "line_geometry/LineGeometry.h"
#include "line_geometry/LineTapGeometry.h"
#include "lut/LookupTables.h"
#include "output_format/OutputFormat.h"

#include <cstdint>

namespace plover {

// Plover processes the 16 bits its lookup table delivers.
inline constexpr std::int32_t kProcessingBitDepth = kalt::applets::kGreyLutShape.outBits;

template <class Applet>
class ImagePath : public kalt::applets::LineGeometry<Applet>,
                  public kalt::applets::LineTapGeometrySorter<Applet>,
                  public kalt::applets::OutputFormat<Applet, kProcessingBitDepth>,
                  public kalt::applets::ProcessingParameters<Applet>,
                  public kalt::applets::GreyLookupTable<Applet> {};

} // namespace plover

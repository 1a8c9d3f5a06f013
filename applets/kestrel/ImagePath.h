// The image path of the Kestrel design: Camera Link format, tap geometry and region of interest
// (TapGeometry.h), output format and bit alignment (OutputFormat.h), lookup tables and processing
// (LookupTables.h), Bayer filter and white balance (BayerWhiteBalance.h), with their limit
// updaters. Each part is a mixin of its own over the applet class, so that the applets sharing a
// part build in only that part; this one gathers the parts the Kestrel applet has.
#pragma once

#include "BayerWhiteBalance.h"
#include "LookupTables.h"
#include "OutputFormat.h"
#include "TapGeometry.h"

#include <cstdint>

namespace kestrel {

// Kestrel processes 12 bits per component.
inline constexpr std::int32_t kProcessingBitDepth = 12;

template <class Applet>
class ImagePath : public TapGeometry<Applet>,
                  public OutputFormat<Applet, kProcessingBitDepth>,
                  public ProcessingParameters<Applet>,
                  public RgbLookupTables<Applet>,
                  public BayerWhiteBalance<Applet> {};

} // namespace kestrel

// The image path of the Godwit design: Camera Link format, tap geometry and sensor
// (AreaGeometry.h) with the four-select sorter (TapGeometry.h), region of interest
// (RegionOfInterest.h), and the colour processing of the RGB designs (RgbProcessing.h: three
// lookup tables of 8 bits with their processing values, white balance, output format). The
// geometry parts are the area-scan ones Kestrel and Merlin build in, with Godwit's own
// frame-buffer rule and sorter layout; an RGB design has no stage that follows the window's
// position. What the parts leave to the applet is in GodwitApplet.h.
#pragma once

#include "area_geometry/AreaGeometry.h"
#include "area_geometry/TapGeometry.h"
#include "rgb/RgbProcessing.h"
#include "roi/RegionOfInterest.h"

namespace godwit {

template <class Applet>
class ImagePath : public kalt::applets::AreaGeometry<Applet>,
                  public kalt::applets::TapGeometrySorter<Applet>,
                  public kalt::applets::RegionOfInterest<Applet>,
                  public kalt::applets::RgbProcessing<Applet> {};

} // namespace godwit

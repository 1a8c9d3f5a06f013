// The image path of the Godwit design: Camera Link format, tap geometry and sensor
// (AreaGeometry.h) with the four-select sorter (TapGeometry.h), region of interest
// (RegionOfInterest.h), the three colour lookup tables of 8 bits and their processing values
// (LookupTables.h), and the white balance and output format of the RGB designs. The geometry parts
// are the area-scan ones Kestrel and Merlin build in, with Godwit's own frame-buffer rule and
// sorter layout; an RGB design has no stage that follows the window's position. What the parts
// leave to the applet is in GodwitApplet.h.
#pragma once

#include "PendingRgbImagePath.h"
#include "area_geometry/AreaGeometry.h"
#include "area_geometry/TapGeometry.h"
#include "lut/LookupTables.h"
#include "roi/RegionOfInterest.h"

namespace godwit {

template <class Applet>
class ImagePath : public kalt::applets::AreaGeometry<Applet>,
                  public kalt::applets::TapGeometrySorter<Applet>,
                  public kalt::applets::RegionOfInterest<Applet>,
                  public kalt::applets::ProcessingParameters<Applet>,
                  public kalt::applets::RgbLookupTables<Applet>,
                  public godwit::PendingRgbImagePath<Applet> {};

} // namespace godwit

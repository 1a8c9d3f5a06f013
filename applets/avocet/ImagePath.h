// The image path of the Avocet design: Camera Link format, tap geometry, sensor and region along
// the line with the image's lines (LineGeometry.h) and the sorter of four selects
// (LineTapGeometry.h), and the colour processing of the RGB designs (RgbProcessing.h: three lookup
// tables of 8 bits with their processing values, white balance, output format). What the parts
// leave to the applet (line rules, sorter layout, table shape) is in AvocetApplet.h.
#pragma once

#include "line_geometry/LineGeometry.h"
#include "line_geometry/LineTapGeometry.h"
#include "rgb/RgbProcessing.h"

namespace avocet {

template <class Applet>
class ImagePath : public kalt::applets::LineGeometry<Applet>,
                  public kalt::applets::LineTapGeometrySorter<Applet>,
                  public kalt::applets::RgbProcessing<Applet> {};

} // namespace avocet

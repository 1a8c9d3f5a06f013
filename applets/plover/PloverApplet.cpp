// The Plover applet class: what every applet defines alike (the embedded image, construction, the
// tables of the .def files, Std_entry), from its own tables and design.
#include "PloverApplet.h"

#include "kalt_design_plover_image.h"

#define KALT_APPLET_CLASS plover::FgHxWrapperImpl
#define KALT_APPLET_DESIGN kalt::design::plover
#define KALT_SDK_PARAMETERS_DEF "SdkParameters.def"
#define KALT_SDK_EVENTS_DEF "SdkEvents.def"
#include "wrapper/AppletDefinition.inc"

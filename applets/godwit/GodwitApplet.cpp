// The Godwit applet class: what every applet defines alike (the embedded image, construction, the
// tables of the .def files, Std_entry), from its own tables and design.
#include "GodwitApplet.h"

#include "kalt_design_godwit_image.h"

#define KALT_APPLET_CLASS godwit::FgHxWrapperImpl
#define KALT_APPLET_DESIGN kalt::design::godwit
#define KALT_SDK_PARAMETERS_DEF "SdkParameters.def"
#define KALT_SDK_EVENTS_DEF "SdkEvents.def"
#include "wrapper/AppletDefinition.inc"

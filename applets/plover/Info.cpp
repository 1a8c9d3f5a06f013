// The Info export of the Plover library: the Info engine over Plover's answers.
#include "AppletInfoData.h"
#include "PloverApplet.h"

#include "plover_icon.h"

#define KALT_APPLET_CLASS plover::FgHxWrapperImpl
#define KALT_APPLET_INFO_TABLE plover::info::kInfoTable
#define KALT_APPLET_ICON plover::embedded
#include "info/InfoExport.inc"

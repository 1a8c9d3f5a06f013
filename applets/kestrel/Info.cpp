// The Info export of the Kestrel library: the Info engine over Kestrel's answers.
#include "AppletInfoData.h"
#include "KestrelApplet.h"

#include "kestrel_icon.h"

#define KALT_APPLET_CLASS kestrel::FgHxWrapperImpl
#define KALT_APPLET_INFO_TABLE kestrel::info::kInfoTable
#define KALT_APPLET_ICON kestrel::embedded
#include "info/InfoExport.inc"

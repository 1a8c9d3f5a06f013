// The Info export of the Merlin library: the Info engine over Merlin's answers.
#include "AppletInfoData.h"
#include "MerlinApplet.h"

#include "merlin_icon.h"

#define KALT_APPLET_CLASS merlin::FgHxWrapperImpl
#define KALT_APPLET_INFO_TABLE merlin::info::kInfoTable
#define KALT_APPLET_ICON merlin::embedded
#include "info/InfoExport.inc"

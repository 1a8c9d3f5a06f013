// The Info export of the Avocet library: the Info engine over Avocet's answers.
#include "AppletInfoData.h"
#include "AvocetApplet.h"

#include "avocet_icon.h"

#define KALT_APPLET_CLASS avocet::FgHxWrapperImpl
#define KALT_APPLET_INFO_TABLE avocet::info::kInfoTable
#define KALT_APPLET_ICON avocet::embedded
#include "info/InfoExport.inc"

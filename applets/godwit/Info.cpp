// The Info export of the Godwit library: the Info engine over Godwit's answers.
#include "AppletInfoData.h"
#include "GodwitApplet.h"

#include "godwit_icon.h"

#define KALT_APPLET_CLASS godwit::FgHxWrapperImpl
#define KALT_APPLET_INFO_TABLE godwit::info::kInfoTable
#define KALT_APPLET_ICON godwit::embedded
#include "info/InfoExport.inc"

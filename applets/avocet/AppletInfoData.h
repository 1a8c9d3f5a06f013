// What the Avocet library's Info export answers, as data for the Info engine: the texts and the
// table of keys (the SDK constants are SdkConstants.def). Keys without a row answer -2130.
#pragma once

#include "info/AppletInfo.h"
#include "runtime/PlatformImports.h"

#include <cstdint>

namespace avocet::info {

inline constexpr const char* kAppletDescription =
    "Advanced Snapforge with 8Bit image processing per component and lookup table for two Camera Link BASE "
    "configuration RGB line scan cameras.";
inline constexpr const char* kAppletFamily = "Snapforge:Line";
inline constexpr const char* kAppletProperties =
    "class=standard,family=acquisition,type=single,sensortype=line,color=rgb,interface=cl-base";
inline constexpr const char* kAppletName = "Avocet";
inline constexpr const char* kAppletVersion = "2.1.1.8";
// The version, then the build date and time: year, month, day, hours, minutes, seconds.
inline constexpr const char* kAppletBuildVersion = "2.1.1.8.20180718.091208";
// The short version the applet instance gives (getAppletVersion, the configuration file's Version
// key): the last two parts of kAppletVersion.
inline constexpr const char* kAppletInstanceVersion = kalt::applets::info::instanceVersion(kAppletVersion);
// The identifiers of the hardware applet the library embeds; they belong to that image and
// change with it. The Avocet design description (sim/designs/avocet) must give these texts as its
// ident1 and ident2.
inline constexpr const char* kHapId = "7a4c2e91-3f58-4b6d-9e07-b1c5d8f2a634";
inline constexpr const char* kHapMultiDataId = "e2d4f6a8-1b3c-4d5e-8f70-9a1b2c3d4e5f";

// Keys 848, 2816 and 4704 answer as Avocet's own.
inline constexpr auto kInfoTable =
    kalt::applets::info::standardInfoTable({kAppletDescription, kAppletFamily, kAppletProperties, kAppletName,
                                            kAppletVersion, kAppletBuildVersion, kHapId, kHapMultiDataId},
                                           {.key848 = 1, .key2816 = 0, .key4704 = 8});

} // namespace avocet::info

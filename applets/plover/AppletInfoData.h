// What the Plover library's Info export answers, as data for the Info engine: the texts and the
// table of keys (the SDK constants are SdkConstants.def). Keys without a row answer -2130.
#pragma once

#include "info/AppletInfo.h"
#include "runtime/PlatformImports.h"

#include <cstdint>

namespace plover::info {

inline constexpr const char* kAppletDescription =
    "Advanced Snapforge with 16Bit image processing and lookup table for two Camera Link BASE configuration "
    "monochrome line scan cameras.";
inline constexpr const char* kAppletFamily = "Snapforge:Line";
inline constexpr const char* kAppletProperties =
    "class=standard,family=acquisition,type=single,sensortype=line,color=gray,interface=cl-base";
inline constexpr const char* kAppletName = "Plover";
inline constexpr const char* kAppletVersion = "2.1.2.6";
// The version, then the build date and time: year, month, day, hours, minutes, seconds.
inline constexpr const char* kAppletBuildVersion = "2.1.2.6.20180718.091119";
// The short version the applet instance gives (getAppletVersion, the configuration file's Version
// key): the last two parts of kAppletVersion.
inline constexpr const char* kAppletInstanceVersion = kalt::applets::info::instanceVersion(kAppletVersion);
// The identifiers of the hardware applet the library embeds; they belong to that image and
// change with it. The Plover design description (sim/designs/plover) must give these texts as its
// ident1 and ident2.
inline constexpr const char* kHapId = "c3d9a1f2-6b47-4e05-8d2a-7f1e90b3c5a8";
inline constexpr const char* kHapMultiDataId = "0f8e7d6c-5b4a-4392-a1b0-c9d8e7f6a5b4";

inline constexpr auto kInfoTable =
    kalt::applets::info::standardInfoTable({kAppletDescription, kAppletFamily, kAppletProperties, kAppletName,
                                            kAppletVersion, kAppletBuildVersion, kHapId, kHapMultiDataId},
                                           {.key848 = 0, .key2816 = 0, .key4704 = 9});

} // namespace plover::info

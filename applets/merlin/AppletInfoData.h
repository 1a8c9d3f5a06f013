// What the Merlin library's Info export answers, as data for the Info engine: the texts and the
// table of keys (the SDK constants are SdkConstants.def). Keys without a row answer -2130.
#pragma once

#include "info/AppletInfo.h"
#include "runtime/PlatformImports.h"

#include <cstdint>

namespace merlin::info {

inline constexpr const char* kAppletDescription =
    "Advanced Snapforge with 16Bit image processing and lookup table for two Camera Link BASE configuration "
    "monochrome area scan cameras and high resolution sensor.";
inline constexpr const char* kAppletFamily = "Snapforge:Area";
inline constexpr const char* kAppletProperties =
    "class=standard,family=acquisition,type=single,sensortype=area,color=gray,interface=cl-base";
inline constexpr const char* kAppletName = "Merlin";
inline constexpr const char* kAppletVersion = "2.1.1.6";
// The version, then the build date and time: year, month, day, hours, minutes, seconds.
inline constexpr const char* kAppletBuildVersion = "2.1.1.6.20180718.090938";
// The short version the applet instance gives (getAppletVersion, the configuration file's Version
// key): the last two parts of kAppletVersion.
inline constexpr const char* kAppletInstanceVersion = kalt::applets::info::instanceVersion(kAppletVersion);
// The identifiers of the hardware applet the library embeds; they belong to that image and
// change with it. The Merlin design description (sim/designs/merlin) must give these texts as its
// ident1 and ident2.
inline constexpr const char* kHapId = "7d2e4b91-c3a8-4f06-b5e2-9a1c8d7f3e64";
inline constexpr const char* kHapMultiDataId = "e4a1f7c2-3b9d-4e58-a6c0-5f2d8b1e9a37";

// Merlin serves area-scan cameras (key 2816), as Kestrel does.
inline constexpr auto kInfoTable =
    kalt::applets::info::standardInfoTable({kAppletDescription, kAppletFamily, kAppletProperties, kAppletName,
                                            kAppletVersion, kAppletBuildVersion, kHapId, kHapMultiDataId},
                                           {.key848 = 0, .key2816 = 1, .key4704 = 9});

} // namespace merlin::info

// What the Godwit library's Info export answers, as data for the Info engine: the texts and the
// table of keys (the SDK constants are SdkConstants.def). Keys without a row answer -2130.
#pragma once

#include "info/AppletInfo.h"
#include "runtime/PlatformImports.h"

#include <cstdint>

namespace godwit::info {

inline constexpr const char* kAppletDescription =
    "Advanced Snapforge with 8Bit image processing per component and lookup table for two Camera Link BASE "
    "configuration RGB area scan cameras and high resolution sensor.";
inline constexpr const char* kAppletFamily = "Snapforge:Area";
inline constexpr const char* kAppletProperties =
    "class=standard,family=acquisition,type=single,sensortype=area,color=rgb,interface=cl-base";
inline constexpr const char* kAppletName = "Godwit";
inline constexpr const char* kAppletVersion = "2.1.1.8";
// The version, then the build date and time: year, month, day, hours, minutes, seconds.
inline constexpr const char* kAppletBuildVersion = "2.1.1.8.20180718.091029";
// The short version the applet instance gives (getAppletVersion, the configuration file's Version
// key): the last two parts of kAppletVersion.
inline constexpr const char* kAppletInstanceVersion = kalt::applets::info::instanceVersion(kAppletVersion);
// The identifiers of the hardware applet the library embeds; they belong to that image and
// change with it. The Godwit design description (sim/designs/godwit) gives these texts as its
// ident1 and ident2.
inline constexpr const char* kHapId = "8b3e6d21-4c9f-4a57-b0e8-d1f27c5a9e34";
inline constexpr const char* kHapMultiDataId = "e4d3c2b1-a0f9-4e8d-9c7b-6a5f4e3d2c1b";

inline constexpr auto kInfoTable =
    kalt::applets::info::standardInfoTable({kAppletDescription, kAppletFamily, kAppletProperties, kAppletName,
                                            kAppletVersion, kAppletBuildVersion, kHapId, kHapMultiDataId},
                                           {.key848 = 1, .key2816 = 1, .key4704 = 8});

} // namespace godwit::info

// What the Kestrel library's Info export answers, as data for the Info engine: the texts and the
// table of keys (the SDK constants are SdkConstants.def). Keys without a row answer -2130.
#pragma once

#include "info/AppletInfo.h"
#include "runtime/PlatformImports.h"

#include <cstdint>

namespace kestrel::info {

inline constexpr const char* kAppletDescription =
    "Advanced Snapforge with 12Bit image processing, high quality extended Bayer (Ruvel) demosaicing, white "
    "balancing and lookup table for two Camera Link BASE configuration grayscale area scan cameras with "
    "Bayer "
    "CFA and high resolution sensor.";
inline constexpr const char* kAppletFamily = "Snapforge:Area";
inline constexpr const char* kAppletProperties =
    "class=standard,family=acquisition,type=single,sensortype=area,color=bayer,interface=cl-base";
inline constexpr const char* kAppletName = "Kestrel";
inline constexpr const char* kAppletVersion = "2.1.1.7";
// The version, then the build date and time: year, month, day, hours, minutes, seconds.
inline constexpr const char* kAppletBuildVersion = "2.1.1.7.20180718.090844";
// The short version the applet instance gives (getAppletVersion, the configuration file's Version
// key): the last two parts of kAppletVersion.
inline constexpr const char* kAppletInstanceVersion = kalt::applets::info::instanceVersion(kAppletVersion);
// The identifiers of the hardware applet the library embeds; they belong to that image and
// change with it.
inline constexpr const char* kHapId = "5e1f0c3a-7b24-4d8e-9a61-2c3b4d5e6f70";
inline constexpr const char* kHapMultiDataId = "a9b8c7d6-e5f4-4a3b-8c2d-1e0f9a8b7c6d";

inline constexpr auto kInfoTable =
    kalt::applets::info::standardInfoTable({kAppletDescription, kAppletFamily, kAppletProperties, kAppletName,
                                            kAppletVersion, kAppletBuildVersion, kHapId, kHapMultiDataId},
                                           {.key848 = 0, .key2816 = 1, .key4704 = 10});

} // namespace kestrel::info

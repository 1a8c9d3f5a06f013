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
inline constexpr const char* kAppletInstanceVersion = "2.6";
// The identifiers of the hardware applet the library embeds; they belong to that image and
// change with it. The Plover design description (sim/designs/plover) must give these texts as its
// ident1 and ident2.
inline constexpr const char* kHapId = "c3d9a1f2-6b47-4e05-8d2a-7f1e90b3c5a8";
inline constexpr const char* kHapMultiDataId = "0f8e7d6c-5b4a-4392-a1b0-c9d8e7f6a5b4";

using kalt::applets::info::InfoAnswer;
using kalt::applets::info::InfoCheck;
using kalt::applets::info::InfoRow;

inline constexpr InfoRow kInfoTable[] = {
    {848, 0, InfoCheck::None, InfoAnswer::Result},
    {1040, 0, InfoCheck::None, InfoAnswer::Result},
    {1041, 0, InfoCheck::None, InfoAnswer::Icon},                  // INFO_APPLET_ICON
    {1042, 0, InfoCheck::None, InfoAnswer::HapImage},              // INFO_HAP_IMAGE
    {1043, 0, InfoCheck::None, InfoAnswer::Text, kHapId},          // INFO_HAP_ID
    {1044, 0, InfoCheck::None, InfoAnswer::Text, kHapMultiDataId}, // INFO_HAP_MULTI_DATA_ID
    {1045, 1, InfoCheck::None, InfoAnswer::Result},
    {1792, 1, InfoCheck::None, InfoAnswer::Result},
    {1872, 1, InfoCheck::None, InfoAnswer::Result},
    {1888, 1, InfoCheck::None, InfoAnswer::Result},
    {2048, 0x20001, InfoCheck::None, InfoAnswer::Result},
    {2160, 0, InfoCheck::None, InfoAnswer::Result},
    {2176, kalt::framework::kBoardType, InfoCheck::None, InfoAnswer::Result},
    {2192, 0, InfoCheck::None, InfoAnswer::Result},
    {2304, 0, InfoCheck::None, InfoAnswer::ZeroValue},
    {2560, 0, InfoCheck::None, InfoAnswer::Result},
    {2816, 0, InfoCheck::None, InfoAnswer::Result},
    {3072, 0, InfoCheck::None, InfoAnswer::Result},
    {3328, 0, InfoCheck::None, InfoAnswer::Result},
    {4096, 0, InfoCheck::None, InfoAnswer::Text, kAppletDescription},  // INFO_APPLET_DESCRIPTION
    {4112, 0, InfoCheck::None, InfoAnswer::Text, kAppletFamily},       // INFO_APPLET_FAMILY
    {4128, 0, InfoCheck::None, InfoAnswer::Text, kAppletProperties},   // INFO_APPLET_PROPERTIES
    {4144, 0, InfoCheck::None, InfoAnswer::DeviceHandle},              // INFO_DEVICE_HANDLE
    {4160, 0, InfoCheck::None, InfoAnswer::HapHandle},                 // INFO_HAP_HANDLE
    {4176, 0, InfoCheck::None, InfoAnswer::Text, kAppletName},         // INFO_APPLET_NAME
    {4192, 0, InfoCheck::None, InfoAnswer::Text, kAppletVersion},      // INFO_APPLET_VERSION
    {4208, 0, InfoCheck::None, InfoAnswer::Text, kAppletBuildVersion}, // INFO_APPLET_BUILD_VERSION
    {4352, -2070, InfoCheck::None, InfoAnswer::SdkConstant},           // INFO_SDK_CONSTANT
    {4608, 1, InfoCheck::None, InfoAnswer::Result},                    // the number of processes
    {4624, 1, InfoCheck::Index, InfoAnswer::Result},
    {4640, 1, InfoCheck::Index, InfoAnswer::Result},
    {4656, 0, InfoCheck::IndexAndFlag, InfoAnswer::Result},
    {4672, 0, InfoCheck::IndexAndFlag, InfoAnswer::Result},
    {4688, 1, InfoCheck::Index, InfoAnswer::Result},
    {4704, 9, InfoCheck::Index, InfoAnswer::Result},
};

// The row of a key, or NULL.
constexpr const InfoRow* findInfoRow(std::int32_t key) {
    return kalt::applets::info::findInfoRow(kInfoTable, key);
}

} // namespace plover::info

// The Info export of an applet library: what the library tells about itself by numeric key,
// without an instance. The runtime asks it before any instance exists, so every answer comes from
// data the library carries or from the process-wide cells of the last initialisation.
//
// Each applet gives its answers as data: a table of InfoRow (key, result, the arguments the key
// insists on, what it stores besides its result), the texts the rows point to, its icon, its
// embedded hardware-applet image and its SDK constants (an SdkConstants.def of
// KALT_SDK_CONSTANT(NAME, value) rows). Keys without a row answer -2130.
#pragma once

#include "runtime/PlatformImports.h"
#include "runtime/RuntimeLibraryBinding.h"
#include "wrapper/FgHxWrapper.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

namespace kalt::applets::info {

// The short version an applet instance reports (getAppletVersion, the configuration file's
// Version key): the last two parts of the library's version, "1.7" of "2.1.1.7".
constexpr const char* instanceVersion(const char* version) {
    const char* last = nullptr;
    const char* beforeLast = version;
    for (const char* c = version; *c != '\0'; ++c) {
        if (*c == '.') {
            beforeLast = last != nullptr ? last + 1 : version;
            last = c;
        }
    }
    return beforeLast;
}
static_assert(std::string_view(instanceVersion("2.1.1.7")) == "1.7");
static_assert(std::string_view(instanceVersion("7")) == "7");

// Which arguments a key insists on being 0; a non-zero one is refused with -2070.
enum class InfoCheck : std::uint8_t { None, Index, IndexAndFlag };

// What a key stores besides its result. Outputs that are NULL are not written.
enum class InfoAnswer : std::uint8_t {
    Result,       // nothing
    ZeroValue,    // a 32-bit 0 through value
    Text,         // the row's text through text
    Icon,         // the icon's size (64-bit) through value, its PNG bytes through text
    HapImage,     // the embedded image's size (64-bit) through value, its bytes through text
    DeviceHandle, // the device handle of the last initialisation through value
    HapHandle,    // the hardware-applet handle of the last initialisation through value
    SdkConstant,  // result: the value of the SDK constant whose name value points to
};

struct InfoRow {
    std::int32_t key;
    std::int32_t result; // for SdkConstant, the result of a found name is its value instead
    InfoCheck check;
    InfoAnswer answer;
    const char* text = nullptr;
};

// The row of a key, or NULL.
constexpr const InfoRow* findInfoRow(std::span<const InfoRow> table, std::int32_t key) {
    for (const InfoRow& row : table) {
        if (row.key == key) {
            return &row;
        }
    }
    return nullptr;
}

// The texts an applet's Info answers point to.
struct InfoTexts {
    const char* description;
    const char* family;
    const char* properties;
    const char* name;
    const char* version;
    const char* buildVersion; // the version, then the build date and time
    const char* hapId;        // the identifiers of the embedded hardware applet
    const char* hapMultiDataId;
};

// The results in which the applets' Info answers differ.
struct InfoResults {
    std::int32_t key848;
    std::int32_t key2816;
    std::int32_t key4704;
};

// The table every applet answers by: the same keys in the same order, with the applet's texts and
// the few results that set the applets apart.
constexpr std::array<InfoRow, 35> standardInfoTable(const InfoTexts& t, const InfoResults& r) {
    return {{
        {848, r.key848, InfoCheck::None, InfoAnswer::Result},
        {1040, 0, InfoCheck::None, InfoAnswer::Result},
        {1041, 0, InfoCheck::None, InfoAnswer::Icon},                   // INFO_APPLET_ICON
        {1042, 0, InfoCheck::None, InfoAnswer::HapImage},               // INFO_HAP_IMAGE
        {1043, 0, InfoCheck::None, InfoAnswer::Text, t.hapId},          // INFO_HAP_ID
        {1044, 0, InfoCheck::None, InfoAnswer::Text, t.hapMultiDataId}, // INFO_HAP_MULTI_DATA_ID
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
        {2816, r.key2816, InfoCheck::None, InfoAnswer::Result},
        {3072, 0, InfoCheck::None, InfoAnswer::Result},
        {3328, 0, InfoCheck::None, InfoAnswer::Result},
        {4096, 0, InfoCheck::None, InfoAnswer::Text, t.description},  // INFO_APPLET_DESCRIPTION
        {4112, 0, InfoCheck::None, InfoAnswer::Text, t.family},       // INFO_APPLET_FAMILY
        {4128, 0, InfoCheck::None, InfoAnswer::Text, t.properties},   // INFO_APPLET_PROPERTIES
        {4144, 0, InfoCheck::None, InfoAnswer::DeviceHandle},         // INFO_DEVICE_HANDLE
        {4160, 0, InfoCheck::None, InfoAnswer::HapHandle},            // INFO_HAP_HANDLE
        {4176, 0, InfoCheck::None, InfoAnswer::Text, t.name},         // INFO_APPLET_NAME
        {4192, 0, InfoCheck::None, InfoAnswer::Text, t.version},      // INFO_APPLET_VERSION
        {4208, 0, InfoCheck::None, InfoAnswer::Text, t.buildVersion}, // INFO_APPLET_BUILD_VERSION
        {4352, kalt::framework::codes::kUnknown, InfoCheck::None,
         InfoAnswer::SdkConstant},                      // INFO_SDK_CONSTANT
        {4608, 1, InfoCheck::None, InfoAnswer::Result}, // the number of processes
        {4624, 1, InfoCheck::Index, InfoAnswer::Result},
        {4640, 1, InfoCheck::Index, InfoAnswer::Result},
        {4656, 0, InfoCheck::IndexAndFlag, InfoAnswer::Result},
        {4672, 0, InfoCheck::IndexAndFlag, InfoAnswer::Result},
        {4688, 1, InfoCheck::Index, InfoAnswer::Result},
        {4704, r.key4704, InfoCheck::Index, InfoAnswer::Result},
    }};
}

struct SdkConstant {
    const char* name;
    std::int32_t value;
};

// Bytes the library carries.
struct Blob {
    const void* data;
    std::uint64_t size;
};

// An applet library's answers. Build one per library, as a function-local static of its Info
// export, from constant data.
class AppletInfo {
public:
    AppletInfo(std::span<const InfoRow> rows, std::span<const SdkConstant> sdkConstants, Blob icon,
               Blob hapImage)
        : rows(rows), sdkConstants(sdkConstants), icon(icon), hapImage(hapImage) {}

    std::int32_t answer(std::int32_t key, std::int32_t index, std::uint32_t flag, void* value,
                        const void** text) const {
        const InfoRow* row = findInfoRow(rows, key);
        if (row == nullptr) {
            return kalt::framework::codes::kNotAvailable;
        }
        if ((row->check != InfoCheck::None && index != 0) ||
            (row->check == InfoCheck::IndexAndFlag && flag != 0)) {
            return kalt::framework::codes::kUnknown;
        }
        switch (row->answer) {
        case InfoAnswer::Result:
            break;
        case InfoAnswer::ZeroValue:
            storeValue(value, std::int32_t{0});
            break;
        case InfoAnswer::Text:
            storeText(text, row->text);
            break;
        case InfoAnswer::Icon:
            storeValue(value, icon.size);
            storeText(text, icon.data);
            break;
        case InfoAnswer::HapImage:
            storeValue(value, hapImage.size);
            storeText(text, hapImage.data);
            break;
        case InfoAnswer::DeviceHandle:
            storeValue(value, storedDeviceHandle(0));
            break;
        case InfoAnswer::HapHandle:
            storeValue(value, storedHardwareApplet(nullptr));
            break;
        case InfoAnswer::SdkConstant: {
            // Here value carries the name asked for.
            if (value == nullptr) {
                return kalt::framework::codes::kUnknown;
            }
            const auto& constants = sdkConstantByName();
            auto found = constants.find(static_cast<const char*>(value));
            return found != constants.end() ? found->second : kalt::framework::codes::kUnknown;
        }
        }
        return row->result;
    }

private:
    template <class T> static void storeValue(void* value, T answer) {
        if (value != nullptr) {
            std::memcpy(value, &answer, sizeof answer);
        }
    }

    static void storeText(const void** text, const void* answer) {
        if (text != nullptr) {
            *text = answer;
        }
    }

    // Built on the first request and only read afterwards, so concurrent first requests neither
    // fill it twice nor read it half filled. A name given twice keeps its first value.
    const std::map<std::string, std::int32_t>& sdkConstantByName() const {
        std::call_once(constantsBuilt, [this] {
            for (const SdkConstant& constant : sdkConstants) {
                constantByName.emplace(constant.name, constant.value);
            }
        });
        return constantByName;
    }

    std::span<const InfoRow> rows;
    std::span<const SdkConstant> sdkConstants;
    Blob icon;
    Blob hapImage;
    mutable std::once_flag constantsBuilt;
    mutable std::map<std::string, std::int32_t> constantByName;
};

} // namespace kalt::applets::info

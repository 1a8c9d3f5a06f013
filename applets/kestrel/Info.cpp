// The Info export: what the library tells about itself by numeric key, without an instance. The
// runtime asks it before any instance exists, so everything comes from data the library carries or
// from the process-wide cells of the last initialisation.
#include "AppletInfoData.h"
#include "KestrelApplet.h"

#include "kestrel_icon.h"

#include <cstring>
#include <map>
#include <string>

namespace kestrel::info {
namespace {

// Built on the first request and only read afterwards; the language's guarded initialisation
// keeps concurrent first requests from filling it twice or reading it half filled.
const std::map<std::string, std::int32_t>& sdkConstantByName() {
    static const std::map<std::string, std::int32_t> table = [] {
        std::map<std::string, std::int32_t> constants;
#define KALT_SDK_CONSTANT(NAME, VALUE) constants.emplace(#NAME, static_cast<std::int32_t>(VALUE));
#include "SdkConstants.def"
#undef KALT_SDK_CONSTANT
        return constants;
    }();
    return table;
}

template <class T> void storeValue(void* value, T answer) {
    if (value != nullptr) {
        std::memcpy(value, &answer, sizeof answer);
    }
}

void storeText(const void** text, const void* answer) {
    if (text != nullptr) {
        *text = answer;
    }
}

std::int32_t answer(std::int32_t key, std::int32_t index, std::uint32_t flag, void* value,
                    const void** text) {
    const InfoRow* row = findInfoRow(key);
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
        storeValue(value, static_cast<std::uint64_t>(embedded::icon_size));
        storeText(text, embedded::icon);
        break;
    case InfoAnswer::HapImage:
        storeValue(value, FgHxWrapperImpl::hapImageSize());
        storeText(text, FgHxWrapperImpl::hapImage());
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

} // namespace
} // namespace kestrel::info

extern "C" {

KALT_EXPORT std::int32_t Info(std::int32_t key, std::int32_t index, std::uint32_t flag, void* value,
                              const void** text) {
    return kestrel::info::answer(key, index, flag, value, text);
}
}

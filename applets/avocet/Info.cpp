// The Info export of the Avocet library: the Info engine over Avocet's answers.
#include "AppletInfoData.h"
#include "AvocetApplet.h"

#include "avocet_icon.h"

namespace avocet::info {
namespace {

// Every constant name of Avocet's allowed-value tables, once, in the order the table is filled.
constexpr kalt::applets::info::SdkConstant kSdkConstants[] = {
#define KALT_SDK_CONSTANT(NAME, VALUE) {#NAME, static_cast<std::int32_t>(VALUE)},
#include "SdkConstants.def"
#undef KALT_SDK_CONSTANT
};

} // namespace
} // namespace avocet::info

extern "C" {

KALT_EXPORT std::int32_t Info(std::int32_t key, std::int32_t index, std::uint32_t flag, void* value,
                              const void** text) {
    using namespace avocet;
    static const kalt::applets::info::AppletInfo answers(
        info::kInfoTable, info::kSdkConstants, {embedded::icon, embedded::icon_size},
        {FgHxWrapperImpl::hapImage(), FgHxWrapperImpl::hapImageSize()});
    return answers.answer(key, index, flag, value, text);
}
}

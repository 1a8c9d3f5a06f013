// The Info export of the Godwit library: the Info engine over Godwit's answers.
#include "AppletInfoData.h"
#include "GodwitApplet.h"

#include "godwit_icon.h"

namespace godwit::info {
namespace {

// Every constant name Info answers for Godwit, in the order the table is filled.
constexpr kalt::applets::info::SdkConstant kSdkConstants[] = {
#define KALT_SDK_CONSTANT(NAME, VALUE) {#NAME, static_cast<std::int32_t>(VALUE)},
#include "SdkConstants.def"
#undef KALT_SDK_CONSTANT
};

} // namespace
} // namespace godwit::info

extern "C" {

KALT_EXPORT std::int32_t Info(std::int32_t key, std::int32_t index, std::uint32_t flag, void* value,
                              const void** text) {
    using namespace godwit;
    static const kalt::applets::info::AppletInfo answers(
        info::kInfoTable, info::kSdkConstants, {embedded::icon, embedded::icon_size},
        {FgHxWrapperImpl::hapImage(), FgHxWrapperImpl::hapImageSize()});
    return answers.answer(key, index, flag, value, text);
}
}

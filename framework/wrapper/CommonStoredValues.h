// The stored values of the parameters every applet handles alike (CommonSdkHandlers) with their
// start values: an applet's SdkShadowValues derives from it, so that the common handlers find them
// as self().sdkShadow.FG_<name>. Times are in microseconds.
#pragma once

#include <cstdint>

namespace kalt::framework {

struct CommonStoredValues {
    std::int32_t FG_TIMEOUT = 1000000;
    std::int32_t FG_USEDVAL = 1;
    std::uint32_t FG_CAMERA_LINK_CORE_RESET = 0;
    std::uint32_t FG_IMG_SELECT_PERIOD = 1;
    std::uint32_t FG_IMG_SELECT = 0;
};

} // namespace kalt::framework

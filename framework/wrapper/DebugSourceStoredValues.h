// The stored values of the debug-source parameters with their start values, the same in every
// applet: an applet's SdkShadowValues derives from it, so that DebugSourceHandlers<A> finds them as
// self().sdkShadow.FG_<name>.
#pragma once

#include <cstdint>
#include <string>

namespace kalt::framework {

struct DebugSourceStoredValues {
    std::int32_t FG_DEBUGSOURCE = 0;
    std::int32_t FG_DEBUGINENABLE = 0;
    std::string FG_DEBUGFILE;
    std::int32_t FG_DEBUGINSERT = 1;
    std::uint64_t FG_DEBUGWRITEPIXEL = 0;
    std::int32_t FG_DEBUGWRITEFLAG = 0;
    std::int32_t FG_DEBUGOUTENABLE = 0;
    std::string FG_DEBUGSAVECONFIG;
};

} // namespace kalt::framework

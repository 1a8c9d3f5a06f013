// The standard SDK parameter ids as constants: kalt::sdk::FG_WIDTH is 100 in every applet.
#pragma once

#include <cstdint>
#include <string_view>

namespace kalt::sdk {

#define KALT_SDK_ID(NAME, ID) inline constexpr std::int32_t NAME = ID;
#include "wrapper/SdkIds.def"
#undef KALT_SDK_ID

struct NamedId {
    std::string_view name;
    std::int32_t id;
};

inline constexpr NamedId kStandardIds[] = {
#define KALT_SDK_ID(NAME, ID) {#NAME, ID},
#include "wrapper/SdkIds.def"
#undef KALT_SDK_ID
};

// False when the table gives the name another id: an applet's parameter table must agree with it.
constexpr bool agreesWithStandardId(std::string_view name, std::int32_t id) {
    for (const NamedId& row : kStandardIds) {
        if (row.name == name) {
            return row.id == id;
        }
    }
    return true;
}

} // namespace kalt::sdk

// An allowed value of an enumerated SDK parameter. One table of these per parameter serves the
// setter (which accepts exactly the values listed), the parameter-information tree (which shows
// the entries in table order) and the constant look-up of Info.
#pragma once

#include <cstdint>
#include <span>

namespace kalt::framework {

struct EnumValueEntry {
    const char* displayName;  // shown to the user, e.g. "Yes"
    std::int32_t value;       // the SDK value
    const char* constantName; // the SDK constant that names the value, e.g. "FG_YES"
};

using EnumValueTable = std::span<const EnumValueEntry>;

// The entry of the value, first in table order, or NULL.
constexpr const EnumValueEntry* findEntry(EnumValueTable table, std::int32_t value) {
    for (const EnumValueEntry& entry : table) {
        if (entry.value == value) {
            return &entry;
        }
    }
    return nullptr;
}

constexpr bool isAllowed(EnumValueTable table, std::int32_t value) {
    return findEntry(table, value) != nullptr;
}

} // namespace kalt::framework

// The tables of the parameters that every applet handles in the same form.
namespace kalt::framework::allowed {

inline constexpr EnumValueEntry kYesNo[] = {{"Yes", 1, "FG_YES"}, {"No", 0, "FG_NO"}};
inline constexpr EnumValueEntry kOnOff[] = {{"On", 1, "FG_ON"}, {"Off", 0, "FG_OFF"}};
inline constexpr EnumValueEntry kApply[] = {{"Apply", 1, "FG_APPLY"}};

inline constexpr EnumValueTable FG_USEDVAL = kYesNo;

inline constexpr EnumValueEntry kCameraSimulatorEnable[] = {{"Camera", 0, "FG_CAMPORT"},
                                                            {"Simulator", 1, "FG_CAMERASIMULATOR"}};
inline constexpr EnumValueEntry kCameraSimulatorPattern[] = {
    {"Horizontal", 1, "FG_HORIZONTAL"}, {"Vertical", 2, "FG_VERTICAL"}, {"Diagonal", 3, "FG_DIAGONAL"}};
inline constexpr EnumValueEntry kCameraSimulatorTriggerMode[] = {
    {"Free Run", 0, "SIMULATION_FREE_RUN"},
    {"Rising Edge Triggers Line", 8, "RISING_EDGE_TRIGGERS_LINE"},
    {"Rising Edge Triggers Frame", 9, "RISING_EDGE_TRIGGERS_FRAME"}};

inline constexpr EnumValueTable FG_CAMERASIMULATOR_ENABLE = kCameraSimulatorEnable;
inline constexpr EnumValueTable FG_CAMERASIMULATOR_PATTERN = kCameraSimulatorPattern;
inline constexpr EnumValueTable FG_CAMERASIMULATOR_ROLL = kOnOff;
inline constexpr EnumValueTable FG_CAMERASIMULATOR_TRIGGER_MODE = kCameraSimulatorTriggerMode;

inline constexpr EnumValueEntry kDebugWriteFlag[] = {{"EndOfLine", 0, "FG_ENDOFLINE"},
                                                     {"EndOfFrame", 1, "FG_ENDOFFRAME"}};

inline constexpr EnumValueTable FG_DEBUGINENABLE = kOnOff;
inline constexpr EnumValueTable FG_DEBUGOUTENABLE = kOnOff;
inline constexpr EnumValueTable FG_DEBUGINSERT = kApply;
inline constexpr EnumValueTable FG_DEBUGWRITEFLAG = kDebugWriteFlag;

} // namespace kalt::framework::allowed

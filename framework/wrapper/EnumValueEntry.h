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

// Choices several applets offer under their own parameter names; each applet aliases them.

inline constexpr EnumValueEntry kPoclState[] = {
    {"Initialize", 0, "FG_INITIALIZE"},
    {"PoCL Connection Sense", 1, "FG_POCL_CONNECTION_SENSE"},
    {"PoCL wait for Connection", 6, "FG_POCL_WAIT_FOR_CONNECTION"},
    {"PoCL Camera and Cable Detected", 2, "FG_POCL_CAMERA_DETECTED"},
    {"PoCL Camera Clock Detected", 3, "FG_POCL_CAMERA_CLOCK_DETECTED"},
    {"CL wait for Connection", 7, "FG_CL_WAIT_FOR_CONNECTION"},
    {"CL Camera Detected", 4, "FG_CL_CAMERA_DETECTED"},
    {"CL Camera Clock Detected", 5, "FG_CL_CAMERA_CLOCK_DETECTED"},
    {"PoCL Disabled", 8, "FG_POCL_DISABLED"},
};

inline constexpr EnumValueEntry kCameraLinkFormat[] = {
    {"Single Tap 8bit", 8, "FG_CL_SINGLETAP_8_BIT"},    {"Single Tap 10bit", 10, "FG_CL_SINGLETAP_10_BIT"},
    {"Single Tap 12bit", 12, "FG_CL_SINGLETAP_12_BIT"}, {"Single Tap 14bit", 14, "FG_CL_SINGLETAP_14_BIT"},
    {"Single Tap 16bit", 16, "FG_CL_SINGLETAP_16_BIT"}, {"Dual Tap 8bit", 108, "FG_CL_DUALTAP_8_BIT"},
    {"Dual Tap 10bit", 110, "FG_CL_DUALTAP_10_BIT"},    {"Dual Tap 12bit", 112, "FG_CL_DUALTAP_12_BIT"},
    {"Triple Tap 8bit", 120, "FG_CL_TRIPLETAP_8_BIT"},
};

// The twelve trigger inputs of the board: GPI 0 to 7, then the front GPIs at 16 to 19.
inline constexpr EnumValueEntry kTriggerInput[] = {
    {"GPI Trigger Source 0", 0, "TRGINSRC_GPI_0"},
    {"GPI Trigger Source 1", 1, "TRGINSRC_GPI_1"},
    {"GPI Trigger Source 2", 2, "TRGINSRC_GPI_2"},
    {"GPI Trigger Source 3", 3, "TRGINSRC_GPI_3"},
    {"GPI Trigger Source 4 (not available on Quillon)", 4, "TRGINSRC_GPI_4"},
    {"GPI Trigger Source 5 (not available on Quillon)", 5, "TRGINSRC_GPI_5"},
    {"GPI Trigger Source 6 (not available on Quillon)", 6, "TRGINSRC_GPI_6"},
    {"GPI Trigger Source 7 (not available on Quillon)", 7, "TRGINSRC_GPI_7"},
    {"Front GPI Trigger Source 0", 16, "TRGINSRC_FRONT_GPI_0"},
    {"Front GPI Trigger Source 1", 17, "TRGINSRC_FRONT_GPI_1"},
    {"Front GPI Trigger Source 2", 18, "TRGINSRC_FRONT_GPI_2"},
    {"Front GPI Trigger Source 3", 19, "TRGINSRC_FRONT_GPI_3"},
};

inline constexpr EnumValueEntry kBitAlignment[] = {{"Left Aligned", 1, "FG_LEFT_ALIGNED"},
                                                   {"Right Aligned", 0, "FG_RIGHT_ALIGNED"},
                                                   {"Custom Bit Shift", 2, "FG_CUSTOM_BIT_SHIFT_MODE"}};

inline constexpr EnumValueEntry kCameraSimulatorSelectMode[] = {{"Pixel Frequency", 0, "FG_PIXEL_FREQUENCY"},
                                                                {"Line Rate", 1, "FG_LINERATE"},
                                                                {"Frame Rate", 2, "FG_FRAMERATE"}};

inline constexpr EnumValueEntry kLutType[] = {{"Processor", 3, "LUT_TYPE_PROCESSING"},
                                              {"User file", 0, "LUT_TYPE_CUSTOM"}};

inline constexpr EnumValueEntry kLutImplementation[] = {{"Full LUT", 0, "LUT_IMPLEMENTATION_FULL_LUT"},
                                                        {"KneeLUT", 1, "LUT_IMPLEMENTATION_KNEELUT"}};

inline constexpr EnumValueEntry kBusy[] = {{"Busy Flag is set", 1, "IS_BUSY"},
                                           {"Busy Flag is not set", 0, "IS_NOT_BUSY"}};

// What every applet's table of allowed values starts from: the generic choices and the tables of
// the parameters every applet handles alike. An applet's Allowed derives from it and adds its own.
struct EveryApplet {
    static constexpr EnumValueTable kApply = allowed::kApply;
    static constexpr EnumValueTable kOnOff = allowed::kOnOff;
    static constexpr EnumValueTable kYesNo = allowed::kYesNo;
    static constexpr EnumValueTable FG_CAMERASIMULATOR_ENABLE = allowed::FG_CAMERASIMULATOR_ENABLE;
    static constexpr EnumValueTable FG_CAMERASIMULATOR_PATTERN = allowed::FG_CAMERASIMULATOR_PATTERN;
    static constexpr EnumValueTable FG_CAMERASIMULATOR_ROLL = allowed::FG_CAMERASIMULATOR_ROLL;
    static constexpr EnumValueTable FG_CAMERASIMULATOR_TRIGGER_MODE =
        allowed::FG_CAMERASIMULATOR_TRIGGER_MODE;
    static constexpr EnumValueTable FG_DEBUGINENABLE = allowed::FG_DEBUGINENABLE;
    static constexpr EnumValueTable FG_DEBUGINSERT = allowed::FG_DEBUGINSERT;
    static constexpr EnumValueTable FG_DEBUGOUTENABLE = allowed::FG_DEBUGOUTENABLE;
    static constexpr EnumValueTable FG_DEBUGWRITEFLAG = allowed::FG_DEBUGWRITEFLAG;
    static constexpr EnumValueTable FG_USEDVAL = allowed::FG_USEDVAL;
    static constexpr EnumValueTable FG_CAMERASIMULATOR_SELECT_MODE = allowed::kCameraSimulatorSelectMode;
    static constexpr EnumValueTable FG_DEBUGREADY = allowed::kYesNo;
    static constexpr EnumValueTable FG_SYSTEMMONITOR_PCIE_LINK_GEN2_CAPABLE = allowed::kYesNo;
    static constexpr EnumValueTable FG_SYSTEMMONITOR_PCIE_LINK_PARTNER_GEN2_CAPABLE = allowed::kYesNo;
    static constexpr EnumValueTable FG_SYSTEMMONITOR_EXTENSION_CONNECTOR_PRESENT = allowed::kYesNo;
    static constexpr EnumValueTable FG_ALTERNATIVE_BOARD_DETECTION = allowed::kOnOff;
    static constexpr EnumValueTable FG_SYSTEMMONITOR_POCL_STATE_PORT_A = allowed::kPoclState;
    static constexpr EnumValueTable FG_SYSTEMMONITOR_POCL_STATE_PORT_B = allowed::kPoclState;
};

} // namespace kalt::framework::allowed

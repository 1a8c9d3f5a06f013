// The stored values of the lookup-table type, its files and the processing values that compute a
// table, with their start values, the same in every applet (the table entries themselves, one or
// three tables of the applet's size, stay with the applet): an applet's SdkShadowValues derives
// from it, so that the lookup-table handlers find them as self().sdkShadow.FG_<name>.
#pragma once

#include <cstdint>
#include <string>

namespace kalt::applets {

struct ProcessingStoredValues {
    std::int32_t FG_LUT_TYPE = 3;
    std::string FG_LUT_CUSTOM_FILE;
    std::string FG_LUT_SAVE_FILE;
    double FG_PROCESSING_OFFSET = 0.0;
    double FG_PROCESSING_GAIN = 1.0;
    double FG_PROCESSING_GAMMA = 1.0;
    std::int32_t FG_PROCESSING_INVERT = 0;
};

} // namespace kalt::applets

// Camera configuration files in tests: reading and editing saved files line by line, and one set
// of settings away from the defaults that an applet's file round trip starts from.
#pragma once

#include "AppletClient.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kalt_test {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The lines of a text, without line ends (LF or CRLF).
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// The "KEY=value;" lines after the port section line.
inline std::vector<std::string> portLines(const std::string& file) {
    std::vector<std::string> lines = linesOf(file);
    auto section = std::find(lines.begin(), lines.end(), "[Port A]");
    return section == lines.end() ? std::vector<std::string>{}
                                  : std::vector<std::string>(section + 1, lines.end());
}

// The file with one key's line replaced (or removed when replacement is empty).
inline std::string withLine(const std::string& file, const std::string& key, const std::string& replacement) {
    std::string result;
    for (const std::string& line : linesOf(file)) {
        if (line.rfind(key + "=", 0) == 0) {
            if (!replacement.empty()) {
                result += replacement + "\n";
            }
        } else {
            result += line + "\n";
        }
    }
    return result;
}

// One setting away from the defaults: a number (int32 or double) or a text.
struct Setting {
    std::int32_t id;
    std::int32_t type; // 1, 5 or 6
    double number;
    const char* text;
};

// Settings away from the defaults in every area, in the order they are set.
inline constexpr Setting kSettingsAwayFromDefaults[] = {
    {kalt::sdk::FG_CAMERASIMULATOR_SELECT_MODE, 1, 0, nullptr},
    {kalt::sdk::FG_CAMERASIMULATOR_PIXEL_FREQUENCY, 5, 100.0, nullptr},
    {kalt::sdk::FG_CAMERASIMULATOR_WIDTH, 1, 2000, nullptr},
    {kalt::sdk::FG_CAMERASIMULATOR_LINE_GAP, 1, 8, nullptr},
    {kalt::sdk::FG_CAMERASIMULATOR_PATTERN, 1, 2, nullptr},
    {kalt::sdk::FG_WIDTH, 1, 512, nullptr},
    {kalt::sdk::FG_XOFFSET, 1, 16, nullptr},
    {kalt::sdk::FG_SCALINGFACTOR_RED, 5, 1.5, nullptr},
    {kalt::sdk::FG_TRIGGER_FRAMESPERSECOND, 5, 20.0, nullptr},
    {kalt::sdk::FG_TRIGGERIN_DEBOUNCE, 5, 0.48, nullptr},
    {kalt::sdk::FG_DEBUGSOURCE, 1, 1, nullptr},
    {kalt::sdk::FG_DEBUGFILE, 6, 0, "frames/monitor.raw"},
};

// Whether the instance registers the parameter.
inline bool hasParameter(kalt::host::AppletInstance& instance, std::int32_t id) {
    const auto& x = instance.exports();
    for (std::int32_t i = 0; i < x.Fg_getNrOfParameter(instance.slot()); ++i) {
        if (x.Fg_getParameterId(instance.slot(), i) == id) {
            return true;
        }
    }
    return false;
}

// The settings away from the defaults that the instance's applet has.
inline std::vector<Setting> settingsAwayFromDefaults(kalt::host::AppletInstance& instance) {
    std::vector<Setting> settings;
    for (const Setting& setting : kSettingsAwayFromDefaults) {
        if (hasParameter(instance, setting.id)) {
            settings.push_back(setting);
        }
    }
    return settings;
}

// Makes the settings away from the defaults that the instance's applet has; each must be taken.
inline void changeSettings(kalt::host::AppletInstance& instance) {
    for (const Setting& setting : settingsAwayFromDefaults(instance)) {
        const std::int32_t number = static_cast<std::int32_t>(setting.number);
        const void* value = setting.type == 6   ? static_cast<const void*>(setting.text)
                            : setting.type == 5 ? static_cast<const void*>(&setting.number)
                                                : static_cast<const void*>(&number);
        EXPECT_EQ(
            instance.exports().Fg_setParameterWithType(instance.slot(), setting.id, value, 0, setting.type),
            0)
            << setting.id;
    }
}

} // namespace kalt_test

#include "wrapper/AppletInstance.h"

#include <cctype>

namespace kalt::framework {

bool isAcceptedSwitch(const std::string& value) {
    std::string lower;
    lower.reserve(value.size());
    for (char c : value) {
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return lower == "yes" || lower == "true" || lower == "on" || lower == "1";
}

bool environmentSwitch(const char* name) {
    std::optional<std::string> value = kalt::os::getEnv(name);
    return value.has_value() && isAcceptedSwitch(*value);
}

ModuleLocation thisModuleLocation() {
    // Any address inside this library finds the library itself, also when several applet
    // libraries with their own copy of this code share a process.
    std::string path = kalt::os::modulePathOf(reinterpret_cast<const void*>(&thisModuleLocation));
    std::size_t slash = path.find_last_of("\\/");
    if (path.empty() || slash == std::string::npos) {
        return {};
    }
    ModuleLocation location;
    location.directory = path.substr(0, slash);
    std::string fileName = path.substr(slash + 1);
    std::size_t dot = fileName.find_last_of('.');
    location.baseName = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    return location;
}

} // namespace kalt::framework

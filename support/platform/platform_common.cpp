/*
 * Maps library file names from the Windows form to the local one; on Windows every name passes
 * through unchanged.
 */
#include "platform/platform.h"

#include <cctype>

namespace kalt::os {

std::string localLibraryName(const std::string& name) {
#if defined(_WIN32)
    return name;
#else
    auto separator = name.find_last_of('/');
    auto base = separator == std::string::npos ? 0 : separator + 1;
    auto dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder name, so "a.b/foo" becomes "a.b/foo.so".
    if (dot == std::string::npos || dot < base) {
        return name + ".so";
    }
    std::string suffix = name.substr(dot);
    for (auto& c : suffix) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // ".DLL" matches as well; "foo.so" is kept.
    if (suffix == ".dll") {
        return name.substr(0, dot) + ".so";
    }
    return name;
#endif
}

} // namespace kalt::os

/*
 * Finds the install directory and loads libraries from its bin folder. Pure functions walk a
 * module path upward to the first folder with an install name, falling back to two environment
 * variables. test_hooks::installDirectoryFor adds a process-wide cache behind a spin lock with no
 * owner cell. installDirectory feeds that cache this module's own path, and loadInstalledLibrary
 * builds its path from the result.
 */
#include "logging/install_directory.h"

#include "locks/spin_lock.h"
#include "platform/platform.h"

#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace kalt::tools {

namespace {

// Size of cachedDirectory including its terminator; library paths and environment values are kept
// below it so the cached copy always fits.
constexpr std::size_t kPathLimit = 1024;

// The folders whose parent is the install directory, in the order they are tried.
constexpr const char* kInstallFolders[] = {"bin", "dll", "Hardware Applets", "lib", "lib64"};

std::atomic<std::int32_t> cacheLock{0};
// cached and cachedDirectory are read and written only while cacheLock is held; a failed lookup
// leaves cached false.
bool cached = false;
char cachedDirectory[kPathLimit];

// Compares byte by byte, ignoring case; the cast to unsigned char keeps tolower defined for bytes
// above 127.
bool equalsFolderName(const std::string& component, const char* folder) {
    std::size_t length = std::strlen(folder);
    if (component.size() != length) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(component[i])) !=
            std::tolower(static_cast<unsigned char>(folder[i]))) {
            return false;
        }
    }
    return true;
}

bool isInstallFolder(const std::string& component) {
    for (const char* folder : kInstallFolders) {
        if (equalsFolderName(component, folder)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<std::string> installDirectoryFromLibraryPath(const std::string& libraryPath, char separator) {
    // An empty path has no folder to walk, and a path at the limit could not be cached.
    if (libraryPath.empty() || libraryPath.size() >= kPathLimit) {
        return std::nullopt;
    }
    std::string path = libraryPath;
    std::size_t p = path.rfind(separator);
    // With no separator, or only a leading one such as '/x', there is no parent folder to inspect.
    if (p == std::string::npos || p == 0) {
        return std::nullopt;
    }
    for (;;) {
        // Drop the last component and the separators before it: path is now a folder ending at p.
        while (p > 0 && path[p] == separator) {
            --p;
        }
        // resize(p + 1) keeps the character at p, which is the last character of the folder name.
        path.resize(p + 1);
        // Step to the separator in front of that folder's name (or the first character).
        while (p > 0 && path[p] != separator) {
            --p;
        }
        // Example with '/': '/opt/kalt/lib/libk.so' starts with p 13, is cut to '/opt/kalt/lib', p
        // steps back to 9, and 'lib' matches.
        if (isInstallFolder(path.substr(p + 1))) {
            // Removes every separator in front of the matched folder, so '/opt/kalt/lib' becomes
            // '/opt/kalt' and '/opt//bin/x' becomes '/opt'.
            while (p > 0 && path[p] == separator) {
                --p;
            }
            path.resize(p + 1);
            return path;
        }
        // Once the folder at the front has been checked there is no parent left, so the library
        // path gives no answer.
        if (p == 0) {
            return std::nullopt;
        }
    }
}

std::string installDirectoryFromEnvironmentValue(const std::string& value, char separator) {
    // Cut to kPathLimit - 1 characters so the value plus its terminator fits the cache buffer.
    std::string directory = value.substr(0, kPathLimit - 1);
    // size() > 1 keeps a lone root separator: '/' stays '/', while '/opt/kalt//' becomes
    // '/opt/kalt'.
    while (directory.size() > 1 && directory.back() == separator) {
        directory.pop_back();
    }
    return directory;
}

std::optional<std::string> findInstallDirectory(const std::string& libraryPath, char separator) {
    if (auto directory = installDirectoryFromLibraryPath(libraryPath, separator)) {
        return directory;
    }
    // KALTDIR5 is read only when KALTDIR5_64 gives no value.
    auto value = kalt::os::getEnv("KALTDIR5_64");
    if (!value) {
        value = kalt::os::getEnv("KALTDIR5");
    }
    if (!value) {
        return std::nullopt;
    }
    return installDirectoryFromEnvironmentValue(*value, separator);
}

namespace test_hooks {

const char* installDirectoryFor(const std::string& libraryPath) {
    // Not owner-aware: nothing in here may call back into the lookup.
    kalt::templates::platform::SpinLockVariableGuard guard(&cacheLock, nullptr);
    // Once a directory is cached, later calls return it without looking at libraryPath, so a test
    // must reset the cache before trying another path.
    if (cached) {
        return cachedDirectory;
    }
    auto directory = findInstallDirectory(libraryPath, kalt::os::pathSeparator());
    if (!directory) {
        return nullptr;
    }
    // copy does not write a terminator, so one is placed at the returned length; every caller gets
    // the same buffer.
    std::size_t length = directory->copy(cachedDirectory, kPathLimit - 1);
    cachedDirectory[length] = '\0';
    cached = true;
    return cachedDirectory;
}

void resetInstallDirectoryCache() {
    kalt::templates::platform::SpinLockVariableGuard guard(&cacheLock, nullptr);
    cached = false;
    cachedDirectory[0] = '\0';
}

} // namespace test_hooks

const char* installDirectory() {
    // The address of a static in this module lets the platform find the file this code was loaded
    // from.
    static const int marker = 0;
    return test_hooks::installDirectoryFor(kalt::os::modulePathOf(&marker));
}

std::optional<std::string> installedLibraryPath(const std::string& directory, const std::string& name) {
    const char separator = kalt::os::pathSeparator();
    // Example: directory '/opt/kalt' and name 'grab' with '/' give '/opt/kalt/bin/' followed by
    // whatever localLibraryName makes of 'grab.dll'.
    std::string path = directory + separator + "bin" + separator + kalt::os::localLibraryName(name + ".dll");
    if (path.size() >= kPathLimit) {
        return std::nullopt;
    }
    return path;
}

DynamicLibrary* loadInstalledLibrary(const char* name, const char* directory) {
    if (directory == nullptr) {
        directory = installDirectory();
        if (directory == nullptr) {
            return nullptr;
        }
    }
    auto path = installedLibraryPath(directory, name != nullptr ? name : "");
    if (!path) {
        return nullptr;
    }
    // unloadOnDestroy is false, so deleting the record, here or by the caller, leaves the library
    // loaded; loadNow is true, so module() tells at once whether loading worked.
    auto* library = new DynamicLibrary(path->c_str(), false, true);
    if (library->module() == nullptr) {
        delete library;
        return nullptr;
    }
    return library;
}

} // namespace kalt::tools

// Where the frame-grabber software is installed, and loading companion libraries from its
// "bin" folder.
#pragma once

#include "logging/dynamic_library.h"

#include <optional>
#include <string>

namespace kalt::tools {

// The install directory, worked out once per process: the parent of the nearest folder named
// bin, dll, Hardware Applets, lib or lib64 (any case) on the path of the library holding this
// code, else the environment variable KALTDIR5_64, else KALTDIR5. Null when none gives one; a
// later call then tries again. The text stays valid for the life of the process.
const char* installDirectory();

// Loads "<directory>/bin/<name>" with the platform's library suffix; directory null means the
// install directory. Returns a record owned by the caller that keeps the library loaded for the
// life of the process, or null when there is no directory or the library does not load.
DynamicLibrary* loadInstalledLibrary(const char* name, const char* directory);

// The path loadInstalledLibrary loads, or nullopt when it does not fit the 1024-byte limit.
std::optional<std::string> installedLibraryPath(const std::string& directory, const std::string& name);

// The directory part of the lookup, as pure functions over a path and its separator:
// the folder walk from a library's file path,
std::optional<std::string> installDirectoryFromLibraryPath(const std::string& libraryPath, char separator);
// an environment value cut to the buffer size and stripped of trailing separators (one kept),
std::string installDirectoryFromEnvironmentValue(const std::string& value, char separator);
// and both together: the walk, else the two environment variables.
std::optional<std::string> findInstallDirectory(const std::string& libraryPath, char separator);

namespace test_hooks {
// installDirectory() as if this code lived in the library at libraryPath (same cache).
const char* installDirectoryFor(const std::string& libraryPath);
// Forgets the cached install directory.
void resetInstallDirectoryCache();
} // namespace test_hooks

} // namespace kalt::tools

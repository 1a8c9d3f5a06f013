// The only interface to the operating system. Everything else in the project is portable C++;
// what differs between Windows and POSIX lives behind these functions (platform_win32.cpp,
// platform_posix.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Marks the C entry points a library exports. On Windows a .def file decides what a DLL
// exports; on Linux every symbol is hidden unless marked.
#if defined(_WIN32)
#define KALT_EXPORT
#else
#define KALT_EXPORT __attribute__((visibility("default")))
#endif

namespace kalt::os {

// The folder separator of library and file paths ('\\' on Windows, '/' elsewhere).
char pathSeparator();

// The file suffix of a loadable library, with its dot (".dll" or ".so").
const char* librarySuffix();

// Maps a library file name as Windows writes it to the local one: on POSIX a trailing ".dll"
// (any case) becomes ".so" and a name without a suffix gets ".so"; on Windows the name is kept.
std::string localLibraryName(const std::string& name);

// Loads a library (LoadLibraryA / dlopen). Returns null on failure and stores the system's
// error code through errorCode when it is not null (0 on success).
void* loadLibrary(const char* path, std::uint32_t* errorCode = nullptr);

// Resolves a function or data symbol; null for a null module or an unknown name.
void* resolveSymbol(void* module, const char* name);

// Releases a library; true on success.
bool freeLibrary(void* module);

// The full path of the loaded module that contains the given address, or an empty string.
std::string modulePathOf(const void* address);

// A numeric id of the calling thread (GetCurrentThreadId, gettid).
std::uint32_t currentThreadId();

// Reads an environment variable through the operating system; nullopt when it is not set.
std::optional<std::string> getEnv(const char* name);

// Sets (value not null) or removes (value null) an environment variable through the operating
// system, so that getEnv sees it. Used by hosts and tests.
bool setEnv(const char* name, const char* value);

// The system's message text for an error code, without trailing line breaks; empty when the
// system has none.
std::string systemErrorText(std::uint32_t code);

} // namespace kalt::os

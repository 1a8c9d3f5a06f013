// The only interface to the operating system. Everything else in the project is portable C++;
// what differs between Windows and POSIX lives behind these functions (platform_win32.cpp,
// platform_posix.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// Reads a file byte for byte for a reader that takes small files whole. A file of at most limit
// bytes ends up in whole and is closed again; a larger one is handed back open in largeFile
// (binary, at its start where the file can go back there; the caller closes it), whole left empty.
// false, with nothing handed back, when the file cannot be opened or read (a folder).
//
// With as few calls into the system as the file allows: on POSIX a file that can be read at an
// offset (every regular file) is read with pread, and a read that gives less than it asked for
// is taken as the file's end, instead of reading once more to find it; a regular file that does
// not end within the first read is read on only when its size is within the limit; a pipe is
// read until the system reports its end. Windows reads through the C library as before.
bool readFile(const char* path, std::size_t limit, std::string& whole, std::FILE*& largeFile);

} // namespace kalt::os

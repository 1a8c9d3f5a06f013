/*
 * Implements the system interface on Windows with the Win32 ANSI functions and the C library,
 * passing module handles around as void*. readFile feeds the shared reading loop from an
 * unbuffered C stream whose size is never known, so a file past the limit is read until it holds
 * limit + 1 bytes.
 */
#if defined(_WIN32)
#include "platform/platform.h"
#include "platform/read_up_to.h"

#include <windows.h>

namespace kalt::os {

char pathSeparator() { return '\\'; }

const char* librarySuffix() { return ".dll"; }

void* loadLibrary(const char* path, std::uint32_t* errorCode) {
    HMODULE module = path != nullptr ? LoadLibraryA(path) : nullptr;
    if (errorCode != nullptr) {
        *errorCode = module != nullptr ? 0 : static_cast<std::uint32_t>(GetLastError());
    }
    return reinterpret_cast<void*>(module);
}

void* resolveSymbol(void* module, const char* name) {
    if (module == nullptr || name == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

bool freeLibrary(void* module) { return module != nullptr && FreeLibrary(static_cast<HMODULE>(module)) != 0; }

std::string modulePathOf(const void* address) {
    HMODULE module = nullptr;
    // The address is looked up inside its module and no reference is taken, so the handle needs no
    // FreeLibrary.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(address), &module)) {
        return {};
    }
    char buffer[1024];
    DWORD length = GetModuleFileNameA(module, buffer, sizeof buffer);
    // A truncated path comes back as the buffer's size, so paths of 1024 characters or more yield
    // an empty string.
    if (length == 0 || length >= sizeof buffer) {
        return {};
    }
    return std::string(buffer, length);
}

std::uint32_t currentThreadId() { return static_cast<std::uint32_t>(GetCurrentThreadId()); }

std::optional<std::string> getEnv(const char* name) {
    // Clearing the error first tells an unset variable, answered with nullopt, from one set to an
    // empty value.
    SetLastError(0);
    DWORD needed = GetEnvironmentVariableA(name, nullptr, 0);
    if (needed == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
            return std::nullopt;
        }
        return std::string();
    }
    std::string value(needed, '\0');
    DWORD length = GetEnvironmentVariableA(name, value.data(), needed);
    // The sizing call counts the terminating null and the reading call does not: "abc" gives
    // needed 4 and length 3. A value that grew in between leaves the result empty.
    value.resize(length < needed ? length : 0);
    return value;
}

bool setEnv(const char* name, const char* value) { return SetEnvironmentVariableA(name, value) != 0; }

std::string systemErrorText(std::uint32_t code) {
    char* buffer = nullptr;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                      FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                  nullptr, code, 0x400, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text;
    if (length != 0 && buffer != nullptr) {
        text.assign(buffer, length);
    }
    if (buffer != nullptr) {
        // The system allocated the buffer, so it is released whether or not any text came back.
        LocalFree(buffer);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

bool readFile(const char* path, std::size_t limit, std::string& whole, std::FILE*& largeFile) {
    whole.clear();
    largeFile = nullptr;
    std::FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr) {
        return false;
    }
    // Read whole or in the caller's own pieces: a buffer of the stream would only copy them.
    std::setvbuf(file, nullptr, _IONBF, 0);
    // The offset goes unused because the stream moves on by itself; a short fread ends the loop,
    // and ferror tells a failure from the end.
    const auto readSome = [file](char* buffer, std::size_t wanted, std::size_t, bool& more) {
        const std::size_t count = std::fread(buffer, 1, wanted, file);
        more = count == wanted;
        return std::ferror(file) != 0 ? std::ptrdiff_t{-1} : static_cast<std::ptrdiff_t>(count);
    };
    const auto knownSize = [] { return std::optional<std::size_t>(); };
    switch (detail::readUpTo(limit, whole, readSome, knownSize)) {
    case detail::ReadEnd::Whole:
        std::fclose(file);
        return true;
    case detail::ReadEnd::Larger:
        whole = std::string();
        // readUpTo has read past the limit; the caller takes over the stream from its start.
        std::rewind(file);
        largeFile = file;
        return true;
    case detail::ReadEnd::Failed:
        break;
    }
    whole.clear();
    std::fclose(file);
    return false;
}

} // namespace kalt::os
#endif

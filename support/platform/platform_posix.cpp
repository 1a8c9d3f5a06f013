#if !defined(_WIN32)
#include "platform/platform.h"

#include "platform/read_up_to.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kalt::os {

namespace {
// dlopen reports failures as text, not as a number; keep a code that stands for "not loaded".
constexpr std::uint32_t kLoadFailed = 126; // the Windows code for a module that was not found
thread_local std::string lastDlError;
} // namespace

char pathSeparator() { return '/'; }

const char* librarySuffix() { return ".so"; }

void* loadLibrary(const char* path, std::uint32_t* errorCode) {
    if (path == nullptr) {
        if (errorCode != nullptr) {
            *errorCode = kLoadFailed;
        }
        return nullptr;
    }
    std::string local = localLibraryName(path);
    void* module = nullptr;
    if (local.find('/') == std::string::npos) {
        // A bare name is found as the loading library's RUNPATH $ORIGIN would find it: a library
        // already loaded under that name (or SONAME) first, then the folder of the module that
        // holds this code. The folder is tried explicitly because a sanitizer runtime intercepts
        // dlopen, and the system's search then follows the sanitizer's RUNPATH instead of ours.
        module = dlopen(local.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        if (module == nullptr) {
            std::string self = modulePathOf(reinterpret_cast<const void*>(&loadLibrary));
            std::size_t slash = self.find_last_of('/');
            if (slash != std::string::npos) {
                module = dlopen((self.substr(0, slash + 1) + local).c_str(), RTLD_NOW | RTLD_LOCAL);
            }
        }
    }
    if (module == nullptr) {
        module = dlopen(local.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (module == nullptr) {
        const char* text = dlerror();
        lastDlError = text != nullptr ? text : "";
    }
    if (errorCode != nullptr) {
        *errorCode = module != nullptr ? 0 : kLoadFailed;
    }
    return module;
}

void* resolveSymbol(void* module, const char* name) {
    if (module == nullptr || name == nullptr) {
        return nullptr;
    }
    return dlsym(module, name);
}

bool freeLibrary(void* module) { return module != nullptr && dlclose(module) == 0; }

std::string modulePathOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    char resolved[PATH_MAX];
    if (realpath(info.dli_fname, resolved) == nullptr) {
        return info.dli_fname;
    }
    return resolved;
}

std::uint32_t currentThreadId() { return static_cast<std::uint32_t>(syscall(SYS_gettid)); }

std::optional<std::string> getEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

bool setEnv(const char* name, const char* value) {
    if (value == nullptr) {
        return unsetenv(name) == 0;
    }
    return setenv(name, value, 1) == 0;
}

std::string systemErrorText(std::uint32_t code) {
    if (code == kLoadFailed && !lastDlError.empty()) {
        return lastDlError;
    }
    if (code == 0) {
        return {};
    }
    char buffer[256] = {};
    // GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = strerror_r(static_cast<int>(code), buffer, sizeof buffer);
    return text != nullptr ? text : "";
}

bool readFile(const char* path, std::size_t limit, std::string& whole, std::FILE*& largeFile) {
    whole.clear();
    largeFile = nullptr;
    if (path == nullptr) {
        return false;
    }
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return false;
    }
    // Read at an offset where the file allows it (the file's place stays at its start); a pipe
    // answers ESPIPE and is read from where it stands.
    bool atOffset = true;
    const auto readSome = [file, &atOffset](char* buffer, std::size_t wanted, std::size_t offset, bool& more) {
        ssize_t count = -1;
        do {
            count = atOffset ? ::pread(file, buffer, wanted, static_cast<off_t>(offset)) : ::read(file, buffer, wanted);
            if (count < 0 && errno == ESPIPE && atOffset) {
                atOffset = false;
                count = ::read(file, buffer, wanted);
            }
        } while (count < 0 && errno == EINTR);
        more = atOffset ? count == static_cast<ssize_t>(wanted) : count > 0;
        return static_cast<std::ptrdiff_t>(count);
    };
    const auto knownSize = [file, &atOffset]() -> std::optional<std::size_t> {
        struct stat info {};
        if (!atOffset || ::fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(info.st_size);
    };
    switch (detail::readUpTo(limit, whole, readSome, knownSize)) {
    case detail::ReadEnd::Whole:
        ::close(file);
        return true;
    case detail::ReadEnd::Larger:
        whole = std::string();
        largeFile = ::fdopen(file, "rb");
        if (largeFile == nullptr) {
            ::close(file);
            return false;
        }
        return true;
    case detail::ReadEnd::Failed:
        break;
    }
    whole.clear();
    ::close(file);
    return false;
}

} // namespace kalt::os
#endif

// A loaded library and the outcome of loading it.
#pragma once

#include <cstdint>
#include <string>

namespace kalt::tools {

class DynamicLibrary {
public:
    DynamicLibrary(const char* path, bool unloadOnDestroy, bool loadNow);
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    // Unloads the library only when unloadOnDestroy was set.
    ~DynamicLibrary();

    // Loads the path unless already loaded; on failure records the system's error code and text.
    void load();

    // The system's message text for lastError(); empty when the system has none.
    std::string systemErrorText() const;

    // A function or data symbol of a module; null for a null module or an unknown name.
    static void* resolveSymbol(void* module, const char* name);

    void* module() const { return module_; }
    const std::string& path() const { return path_; }
    std::uint32_t lastError() const { return lastError_; }
    const std::string& errorText() const { return errorText_; }

private:
    void* module_ = nullptr;
    bool unloadOnDestroy_;
    std::string path_;
    std::uint32_t lastError_ = 0;
    std::string errorText_;
};

} // namespace kalt::tools

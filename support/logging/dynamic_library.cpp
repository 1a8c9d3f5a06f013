/*
 * Implements DynamicLibrary over the platform loader. The constructor stores the path, turning
 * null into an empty string, and may load at once. load() records either success or the error code
 * and its text, and the destructor unloads only when asked to.
 */
#include "logging/dynamic_library.h"

#include "platform/platform.h"

namespace kalt::tools {

DynamicLibrary::DynamicLibrary(const char* path, bool unloadOnDestroy, bool loadNow)
    : unloadOnDestroy_(unloadOnDestroy), path_(path != nullptr ? path : "") {
    if (loadNow) {
        load();
    }
}

DynamicLibrary::~DynamicLibrary() {
    // module_ is cleared only when the platform reports that freeing succeeded.
    if (unloadOnDestroy_ && module_ != nullptr && kalt::os::freeLibrary(module_)) {
        module_ = nullptr;
    }
}

void DynamicLibrary::load() {
    if (module_ != nullptr) {
        return;
    }
    std::uint32_t code = 0;
    module_ = kalt::os::loadLibrary(path_.c_str(), &code);
    if (module_ != nullptr) {
        lastError_ = 0;
        errorText_.clear();
    } else {
        lastError_ = code;
        // systemErrorText reads lastError_, so the code has to be stored before the text is
        // fetched.
        errorText_ = systemErrorText();
    }
}

std::string DynamicLibrary::systemErrorText() const {
    return kalt::os::systemErrorText(lastError_);
}

void* DynamicLibrary::resolveSymbol(void* module, const char* name) {
    return kalt::os::resolveSymbol(module, name);
}

} // namespace kalt::tools

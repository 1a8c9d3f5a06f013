// An environment variable set for the life of an object, for tests of any library.
#pragma once

#include "platform/platform.h"

#include <optional>
#include <string>

namespace kalt_test {

// Sets an environment variable (NULL: removes it) for the life of the object and puts the old
// state back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name), old_(kalt::os::getEnv(name)) {
        kalt::os::setEnv(name, value);
    }
    ~ScopedEnv() { kalt::os::setEnv(name_.c_str(), old_ ? old_->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

} // namespace kalt_test

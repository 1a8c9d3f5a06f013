// A busy-waiting lock over a process-wide 32-bit word (0 free, 1 taken), for short regions only.
// With an owner cell the lock lets its holder pass again without waiting (and without taking or
// releasing anything); without one it is a plain spin lock that its holder must not re-enter.
#pragma once

#include <atomic>
#include <cstdint>

namespace kalt::templates::platform {

struct SpinLockVariableGuard {
    SpinLockVariableGuard(std::atomic<std::int32_t>* lockWord, std::atomic<std::uint32_t>* ownerCell);
    SpinLockVariableGuard(const SpinLockVariableGuard&) = delete;
    SpinLockVariableGuard& operator=(const SpinLockVariableGuard&) = delete;
    virtual ~SpinLockVariableGuard();

    std::atomic<std::int32_t>* lockWord;
    std::atomic<std::uint32_t>* ownerCell;
    // True when this guard took the word and must give it back.
    bool locked;
};

} // namespace kalt::templates::platform

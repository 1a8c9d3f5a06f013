// The per-instance parameter lock: a section its holder may re-enter through lock(), which
// GenericLock::enter() turns into a refusal.
#pragma once

#include "locks/generic_lock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace kalt::templates::platform {

class CriticalSection : public patterns::GenericLock {
public:
    CriticalSection() = default;
    ~CriticalSection() noexcept(false) override = default;

    // Waits until the section is free or already held by the calling thread.
    void lock() override;
    // Takes the section when it is free or already held by the calling thread; never waits.
    bool tryLock() override;
    // Gives up one level of holding; the section is free when the holder has left every level.
    void unlock() override;

private:
    // The section's own state lives under a plain mutex that is never held while a caller owns
    // the section, so the section may even be destroyed while logically held.
    std::mutex mutex_;
    std::condition_variable released_;
    std::thread::id owner_;
    std::uint32_t depth_ = 0;
};

// Holds a CriticalSection through enter()/leave() for the lifetime of the guard.
class CriticalSectionGuard : public patterns::GenericLockGuard {
public:
    explicit CriticalSectionGuard(CriticalSection* section) : GenericLockGuard(section, false) {}
    ~CriticalSectionGuard() override = default;
};

} // namespace kalt::templates::platform

// A mutex its holder may lock again; every lock needs its own unlock.
#pragma once

#include "locks/generic_lock.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace kalt::templates::platform {

class RecursiveMutex {
public:
    RecursiveMutex() = default;
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;
    virtual ~RecursiveMutex() = default;

    void lock();
    void unlock();

    // Number of locks not yet matched by an unlock, over all threads (diagnostic).
    std::int32_t lockCount() const { return lockCount_.load(std::memory_order_relaxed); }

private:
    std::recursive_mutex mutex_;
    std::atomic<std::int32_t> lockCount_{0};
};

// Holds a RecursiveMutex for the lifetime of the guard.
class RecursiveMutexGuard : public patterns::Guard<RecursiveMutex*> {
public:
    explicit RecursiveMutexGuard(RecursiveMutex* mutex);
    ~RecursiveMutexGuard() override;
};

} // namespace kalt::templates::platform

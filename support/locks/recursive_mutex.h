// A mutex its holder may lock again; every lock needs its own unlock.
#pragma once

#include "locks/generic_lock.h"
#include "locks/thread_annotations.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace kalt::templates::platform {

class KALT_CAPABILITY("mutex") RecursiveMutex {
public:
    RecursiveMutex() = default;
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;
    virtual ~RecursiveMutex() = default;

    void lock() KALT_ACQUIRE();
    void unlock() KALT_RELEASE();

    // Number of locks not yet matched by an unlock, over all threads (diagnostic).
    std::int32_t lockCount() const { return lockCount_.load(std::memory_order_relaxed); }

private:
    std::recursive_mutex mutex_;
    std::atomic<std::int32_t> lockCount_{0};
};

// Holds a RecursiveMutex for the lifetime of the guard.
class KALT_SCOPED_CAPABILITY RecursiveMutexGuard : public patterns::Guard<RecursiveMutex*> {
public:
    explicit RecursiveMutexGuard(RecursiveMutex* mutex) KALT_ACQUIRE(mutex);
    ~RecursiveMutexGuard() override KALT_RELEASE();
};

} // namespace kalt::templates::platform

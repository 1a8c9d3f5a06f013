/*
 * Wraps std::recursive_mutex with a count of outstanding locks kept beside it. The guard locks
 * once on construction and unlocks on destruction while it owns the mutex.
 */
#include "locks/recursive_mutex.h"

namespace kalt::templates::platform {

void RecursiveMutex::lock() KALT_NO_THREAD_SAFETY_ANALYSIS {
    mutex_.lock();
    // The count is raised after acquiring, so a thread still waiting is never counted.
    lockCount_.fetch_add(1, std::memory_order_relaxed);
}

void RecursiveMutex::unlock() KALT_NO_THREAD_SAFETY_ANALYSIS {
    mutex_.unlock();
    lockCount_.fetch_sub(1, std::memory_order_relaxed);
}

RecursiveMutexGuard::RecursiveMutexGuard(RecursiveMutex* mutex) KALT_NO_THREAD_SAFETY_ANALYSIS
    : Guard<RecursiveMutex*>(mutex) {
    target_->lock();
}

RecursiveMutexGuard::~RecursiveMutexGuard() KALT_NO_THREAD_SAFETY_ANALYSIS {
    if (owns_) {
        target_->unlock();
    }
}

} // namespace kalt::templates::platform

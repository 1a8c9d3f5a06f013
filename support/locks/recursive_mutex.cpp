#include "locks/recursive_mutex.h"

namespace kalt::templates::platform {

void RecursiveMutex::lock() {
    mutex_.lock();
    lockCount_.fetch_add(1, std::memory_order_relaxed);
}

void RecursiveMutex::unlock() {
    mutex_.unlock();
    lockCount_.fetch_sub(1, std::memory_order_relaxed);
}

RecursiveMutexGuard::RecursiveMutexGuard(RecursiveMutex* mutex) : Guard<RecursiveMutex*>(mutex) {
    target_->lock();
}

RecursiveMutexGuard::~RecursiveMutexGuard() {
    if (owns_) {
        target_->unlock();
    }
}

} // namespace kalt::templates::platform

#include "locks/generic_lock.h"

#include <stdexcept>

namespace kalt::templates::patterns {

GenericLock::~GenericLock() noexcept(false) {
    if (locked_.load(std::memory_order_relaxed)) {
        throw std::logic_error("GenericLock object destroyed with lock still held");
    }
}

void GenericLock::enter() KALT_NO_THREAD_SAFETY_ANALYSIS {
    lock();
    if (locked_.load(std::memory_order_relaxed)) {
        // The primitive let its holder in a second time: undo that and refuse.
        unlock();
        throw std::logic_error("GenericLock object got lock but is already marked as locked");
    }
    locked_.store(true, std::memory_order_relaxed);
}

void GenericLock::leave() KALT_NO_THREAD_SAFETY_ANALYSIS {
    if (!locked_.load(std::memory_order_relaxed)) {
        throw std::logic_error("GenericLock::leave() called with lock not held");
    }
    locked_.store(false, std::memory_order_relaxed);
    unlock();
}

GenericLockGuard::GenericLockGuard(GenericLock* lock, bool deleteLock) KALT_NO_THREAD_SAFETY_ANALYSIS
    : Guard<GenericLock*>(lock),
      deleteLock_(deleteLock) {
    target_->enter();
}

GenericLockGuard::~GenericLockGuard() KALT_NO_THREAD_SAFETY_ANALYSIS {
    if (owns_) {
        target_->leave();
    }
    if (deleteLock_ && target_ != nullptr) {
        delete target_;
    }
}

} // namespace kalt::templates::patterns

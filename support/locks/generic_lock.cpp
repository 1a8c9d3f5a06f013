/*
 * Out-of-line failure paths of GenericLock: the destructor's check for a lock still marked as
 * held, and the two throwing helpers that enter() and unmarkHeld() call when the ownership flag
 * disagrees with the call.
 */
#include "locks/generic_lock.h"

#include <stdexcept>

namespace kalt::templates::patterns {

GenericLock::~GenericLock() noexcept(false) {
    if (locked_.load(std::memory_order_relaxed)) {
        throw std::logic_error("GenericLock object destroyed with lock still held");
    }
}

void GenericLock::refuseReentry() {
    throw std::logic_error("GenericLock object got lock but is already marked as locked");
}

void GenericLock::refuseLeave() {
    throw std::logic_error("GenericLock::leave() called with lock not held");
}

} // namespace kalt::templates::patterns

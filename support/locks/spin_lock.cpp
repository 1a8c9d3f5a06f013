/*
 * Implements SpinLockVariableGuard. The constructor spins a compare-exchange of the shared word
 * from 0 to 1, pausing the CPU between tries, and records the caller's thread id in the owner cell
 * when there is one. The destructor clears the cell and frees the word, but only if this guard
 * took it.
 */
#include "locks/spin_lock.h"

#include "platform/platform.h"

#include <thread>

namespace kalt::templates::platform {

namespace {
inline void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}
} // namespace

SpinLockVariableGuard::SpinLockVariableGuard(std::atomic<std::int32_t>* word,
                                             std::atomic<std::uint32_t>* owner)
    : lockWord(word), ownerCell(owner), locked(false) {
    std::uint32_t self = kalt::os::currentThreadId();
    // Only the holder ever stores its own id in the cell, so seeing our id means we hold the word.
    if (ownerCell != nullptr && ownerCell->load(std::memory_order_relaxed) == self) {
        // A holder re-entering leaves locked false, so this guard's destructor leaves the outer
        // guard's word and cell untouched.
        return;
    }
    std::int32_t expected = 0;
    while (
        !lockWord->compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
        // On failure compare_exchange_weak writes the current value into expected, so expected is
        // reset to 0 before the next try.
        expected = 0;
        cpuRelax();
    }
    if (ownerCell != nullptr) {
        ownerCell->store(self, std::memory_order_relaxed);
    }
    locked = true;
}

SpinLockVariableGuard::~SpinLockVariableGuard() {
    if (!locked) {
        return;
    }
    if (ownerCell != nullptr) {
        // The cell is cleared before the word is freed, so this guard cannot overwrite the id of
        // the next holder.
        ownerCell->store(0, std::memory_order_relaxed);
    }
    lockWord->exchange(0, std::memory_order_release);
}

} // namespace kalt::templates::platform

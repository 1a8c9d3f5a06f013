// The per-instance parameter lock: a section its holder may re-enter through lock(), which
// GenericLock::enter() turns into a refusal.
#pragma once

#include "locks/generic_lock.h"
#include "platform/threads.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace kalt::templates::platform {

class KALT_CAPABILITY("mutex") CriticalSection final : public patterns::GenericLock {
public:
    CriticalSection() = default;
    ~CriticalSection() noexcept(false) override = default;

    // Waits until the section is free or already held by the calling thread. The uncontended
    // path is inline: one atomic step, none while the process has only one thread.
    void lock() override KALT_ACQUIRE() KALT_NO_THREAD_SAFETY_ANALYSIS {
        const auto self = std::this_thread::get_id();
        if (owner_.load(std::memory_order_relaxed) == self) {
            ++depth_;
            return;
        }
        if (kalt::os::onlyThreadOfProcess() && state_.load(std::memory_order_relaxed) == 0) {
            // No other thread exists to hold or want the section: no atomic step is needed, as
            // the C library's own mutex skips it. A thread created later sees this store.
            state_.store(1, std::memory_order_relaxed);
        } else {
            std::uint32_t expected = 0;
            if (!state_.compare_exchange_strong(expected, 1, std::memory_order_acquire,
                                                std::memory_order_relaxed)) {
                waitUntilFree();
            }
        }
        owner_.store(self, std::memory_order_relaxed);
        depth_ = 1;
    }
    // Takes the section when it is free or already held by the calling thread; never waits.
    bool tryLock() override KALT_TRY_ACQUIRE(true);
    // Gives up one level of holding; the section is free when the holder has left every level.
    void unlock() override KALT_RELEASE() KALT_NO_THREAD_SAFETY_ANALYSIS {
        if (owner_.load(std::memory_order_relaxed) != std::this_thread::get_id()) {
            return; // not the holder: nothing of ours to give up
        }
        if (--depth_ > 0) {
            return;
        }
        release();
    }

private:
    friend class CriticalSectionGuard;

    // leave() for a guard, which entered the section on the thread that now leaves it: the holder
    // need not be asked who it is again, and the release is inline.
    void leaveFromGuard() KALT_RELEASE() KALT_NO_THREAD_SAFETY_ANALYSIS {
        unmarkHeld();
        if (--depth_ > 0) {
            return;
        }
        release();
    }

    void release() KALT_NO_THREAD_SAFETY_ANALYSIS {
        owner_.store(std::thread::id(), std::memory_order_relaxed);
        if (kalt::os::onlyThreadOfProcess()) {
            state_.store(0, std::memory_order_release); // no other thread can be waiting
        } else if (state_.exchange(0, std::memory_order_release) == 2) {
            wakeWaiter();
        }
    }

    // The contended paths: sleep until the section is free and take it; wake one waiter.
    void waitUntilFree();
    void wakeWaiter();

    // Free (0), held (1), held with a thread waiting (2): one atomic step to take a free section
    // and one to give it up, the system woken only when someone waits. No system object is held
    // while a caller owns the section, so the section may even be destroyed while logically held.
    std::atomic<std::uint32_t> state_{0};
    // Where waiters sleep: taken only on the contended paths, never while a caller merely holds
    // the section.
    std::mutex sleepLock_;
    std::condition_variable wakeUp_;
    // The holder; only the holder ever finds its own id here, so re-entry needs no atomic step.
    std::atomic<std::thread::id> owner_{};
    // Levels of holding, touched only by the holder.
    std::uint32_t depth_ = 0;
};

// Holds a CriticalSection through enter()/leave() for the lifetime of the guard.
class KALT_SCOPED_CAPABILITY CriticalSectionGuard : public patterns::GenericLockGuard {
public:
    explicit CriticalSectionGuard(CriticalSection* section) KALT_ACQUIRE(section)
        : GenericLockGuard(section, false) {}
    // Leaves through the section's own type, so that its release is inline rather than a call
    // through the lock's table; the base then finds nothing left to release.
    ~CriticalSectionGuard() override KALT_RELEASE() KALT_NO_THREAD_SAFETY_ANALYSIS {
        if (owns_) {
            owns_ = false;
            static_cast<CriticalSection*>(target_)->leaveFromGuard();
        }
    }
};

} // namespace kalt::templates::platform

// The abstract lock with an ownership flag, the guard template every scoped lock guard derives
// from, and the guard for any GenericLock.
#pragma once

#include "locks/thread_annotations.h"

#include <atomic>

namespace kalt::templates::patterns {

// A lock that refuses to be entered twice through enter(), even when the underlying primitive
// would let its holder in again. lock/tryLock/unlock reach the primitive directly.
class KALT_CAPABILITY("mutex") GenericLock {
public:
    GenericLock() = default;
    GenericLock(const GenericLock&) = delete;
    GenericLock& operator=(const GenericLock&) = delete;

    // Throws std::logic_error when the lock is destroyed while still marked as held.
    virtual ~GenericLock() noexcept(false);

    virtual void lock() KALT_ACQUIRE() = 0;
    virtual bool tryLock() KALT_TRY_ACQUIRE(true) = 0;
    virtual void unlock() KALT_RELEASE() = 0;

    // Acquires the lock; throws std::logic_error (lock still held once) when the calling thread
    // already holds it through enter(). Inline, with leave() and the guard, so that a lock whose
    // type is known where it is entered is taken without a call.
    void enter() KALT_ACQUIRE() KALT_NO_THREAD_SAFETY_ANALYSIS {
        lock();
        if (locked_.load(std::memory_order_relaxed)) {
            // The primitive let its holder in a second time: undo that and refuse.
            unlock();
            refuseReentry();
        }
        locked_.store(true, std::memory_order_relaxed);
    }

    // Releases the lock; throws std::logic_error when it is not marked as held.
    void leave() KALT_RELEASE() KALT_NO_THREAD_SAFETY_ANALYSIS {
        unmarkHeld();
        unlock();
    }

    bool isLocked() const { return locked_.load(std::memory_order_relaxed); }

protected:
    // The first half of leave(): throws std::logic_error when the lock is not marked as held.
    void unmarkHeld() {
        if (!locked_.load(std::memory_order_relaxed)) {
            refuseLeave();
        }
        locked_.store(false, std::memory_order_relaxed);
    }

private:
    [[noreturn]] static void refuseReentry();
    [[noreturn]] static void refuseLeave();

    // Written only by the holder (set after acquiring, cleared before releasing); atomic so that
    // a misplaced leave() from another thread is a logic error, not a data race.
    std::atomic<bool> locked_{false};
};

template <class T> class Guard;

// Base of every scoped lock guard: the guarded object and whether the guard must release it.
template <class T> class Guard<T*> {
public:
    explicit Guard(T* target) : target_(target), owns_(true) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    virtual ~Guard() = default;

protected:
    T* target_;
    bool owns_;
};

// Holds a GenericLock through enter()/leave() for the lifetime of the guard; with deleteLock the
// guard also deletes the lock when it ends.
class KALT_SCOPED_CAPABILITY GenericLockGuard : public Guard<GenericLock*> {
public:
    GenericLockGuard(GenericLock* lock, bool deleteLock) KALT_ACQUIRE(lock) KALT_NO_THREAD_SAFETY_ANALYSIS
        : Guard<GenericLock*>(lock),
          deleteLock_(deleteLock) {
        target_->enter();
    }
    ~GenericLockGuard() override KALT_RELEASE() KALT_NO_THREAD_SAFETY_ANALYSIS {
        if (owns_) {
            target_->leave();
        }
        if (deleteLock_ && target_ != nullptr) {
            delete target_;
        }
    }

private:
    bool deleteLock_;
};

} // namespace kalt::templates::patterns

/*
 * Implements the writer-preferring read/write lock. A mutex guards the reader count, the
 * waiting-writer count and the writer flag, and one condition variable wakes every waiter after
 * each release. Callers pair lockRead or lockWrite with a single unlock, and the guard picks the
 * mode when it is constructed.
 */
#include "locks/read_write_lock.h"

namespace kalt::templates::platform {

void ReadWriteLock::lockRead() KALT_NO_THREAD_SAFETY_ANALYSIS {
    std::unique_lock<std::mutex> state(mutex_);
    // A waiting writer keeps new readers out, even before it has got the lock itself.
    changed_.wait(state, [this] { return !writerActive_ && waitingWriters_ == 0; });
    ++readers_;
}

void ReadWriteLock::lockWrite() KALT_NO_THREAD_SAFETY_ANALYSIS {
    std::unique_lock<std::mutex> state(mutex_);
    // Counted before waiting, so lockRead's predicate shuts out new readers while this writer
    // waits for the current ones to leave.
    ++waitingWriters_;
    changed_.wait(state, [this] { return readers_ == 0 && !writerActive_; });
    --waitingWriters_;
    writerActive_ = true;
}

void ReadWriteLock::unlock() KALT_NO_THREAD_SAFETY_ANALYSIS {
    {
        std::lock_guard<std::mutex> state(mutex_);
        // While a writer holds the lock no reader is inside, so the flag alone tells which kind of
        // holder is releasing.
        if (writerActive_) {
            writerActive_ = false;
        } else if (readers_ > 0) {
            --readers_;
        }
    }
    // notify_all, because readers and writers wait on the same condition with different
    // predicates, and waking a single thread could wake the wrong kind.
    changed_.notify_all();
}

std::int32_t ReadWriteLock::readers() const {
    std::lock_guard<std::mutex> state(mutex_);
    return readers_;
}

std::int32_t ReadWriteLock::waitingWriters() const {
    std::lock_guard<std::mutex> state(mutex_);
    return waitingWriters_;
}

ReadWriteLockGuard::ReadWriteLockGuard(ReadWriteLock* lock, Mode mode)
    : Guard<ReadWriteLock*>(lock), mode_(mode) {
    if (mode_ == Write) {
        target_->lockWrite();
    } else {
        target_->lockRead();
    }
}

ReadWriteLockGuard::~ReadWriteLockGuard() {
    if (owns_) {
        target_->unlock();
    }
}

} // namespace kalt::templates::platform

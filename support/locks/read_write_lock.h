// Many readers or one writer, writers preferred: once a writer has announced itself, no new
// reader gets in until that writer has had the lock.
#pragma once

#include "locks/generic_lock.h"
#include "locks/thread_annotations.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kalt::templates::platform {

class KALT_CAPABILITY("mutex") ReadWriteLock {
public:
    ReadWriteLock() = default;
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;
    virtual ~ReadWriteLock() = default;

    void lockRead() KALT_ACQUIRE_SHARED();
    void lockWrite() KALT_ACQUIRE();
    // Releases the lock held by the calling reader or writer.
    void unlock() KALT_RELEASE_GENERIC();

    // Diagnostics: readers inside, writers announced but not yet inside.
    std::int32_t readers() const;
    std::int32_t waitingWriters() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::int32_t readers_ = 0;
    std::int32_t waitingWriters_ = 0;
    bool writerActive_ = false;
};

// Holds a ReadWriteLock for reading or writing for the lifetime of the guard. Not a scoped
// capability for the analysis: whether it holds the lock shared or exclusively is decided at run time.
class ReadWriteLockGuard : public patterns::Guard<ReadWriteLock*> {
public:
    enum Mode : std::int32_t { Read = 1, Write = 2 };

    ReadWriteLockGuard(ReadWriteLock* lock, Mode mode);
    ~ReadWriteLockGuard() override;

private:
    Mode mode_;
};

} // namespace kalt::templates::platform

/*
 * Tests lock primitives built on GenericLock, whose enter() and leave() track whether the object
 * is held and throw std::logic_error on misuse around the primitive's lock(), tryLock() and
 * unlock(). Guards take their lock in the constructor and release it in the destructor; exclusion
 * is shown by a second thread that fails tryLock or stays blocked while the first holds. Further
 * tests cover reader and writer order in ReadWriteLock, SpinLockVariableGuard's owner cell, and
 * GuardedSingleton under re-entry, contention and a throwing constructor.
 */
#include "locks/critical_section.h"
#include "locks/generic_lock.h"
#include "locks/guarded_singleton.h"
#include "locks/read_write_lock.h"
#include "locks/recursive_mutex.h"
#include "locks/spin_lock.h"
#include "platform/platform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using kalt::templates::patterns::GenericLock;
using kalt::templates::patterns::GenericLockGuard;
using kalt::templates::platform::CriticalSection;
using kalt::templates::platform::CriticalSectionGuard;
using kalt::templates::platform::ReadWriteLock;
using kalt::templates::platform::ReadWriteLockGuard;
using kalt::templates::platform::RecursiveMutex;
using kalt::templates::platform::RecursiveMutexGuard;
using kalt::templates::platform::SpinLockVariableGuard;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Long enough for a blocked thread to have reached its wait; the assertions never depend on it
// for passing, only for showing a wrong order.
constexpr auto kSettle = std::chrono::milliseconds(50);

// Tries from a fresh thread because exclusion is between threads; a successful try is undone at
// once so the lock is left as found, and join() makes taken safe to read.
bool tryLockFromOtherThread(GenericLock& lock) {
    bool taken = false;
    std::thread([&] {
        taken = lock.tryLock();
        if (taken) {
            lock.unlock();
        }
    }).join();
    return taken;
}

TEST(CriticalSection, HolderReEntryIsRefusedAndTheLockStaysHeldOnce) {
    CriticalSection section;
    section.enter();
    EXPECT_FALSE(tryLockFromOtherThread(section));

    // A second enter() by the holder throws instead of nesting, and the failed call adds no hold:
    // one leave() still frees the lock.
    EXPECT_THAT([&] { section.enter(); },
                ThrowsMessage<std::logic_error>(
                    StrEq("GenericLock object got lock but is already marked as locked")));
    EXPECT_FALSE(tryLockFromOtherThread(section));

    section.leave();
    EXPECT_TRUE(tryLockFromOtherThread(section));
}

TEST(CriticalSection, GuardWaitsForTheHolderOnAnotherThread) {
    CriticalSection section;
    std::atomic<bool> otherInside{false};
    std::thread other;
    {
        CriticalSectionGuard guard(&section);
        other = std::thread([&] {
            CriticalSectionGuard inner(&section);
            otherInside = true;
        });
        std::this_thread::sleep_for(kSettle);
        EXPECT_FALSE(otherInside);
    }
    // Joined only after the guard's scope, since the other thread cannot finish while the guard
    // holds the section.
    other.join();
    EXPECT_TRUE(otherInside);
    EXPECT_FALSE(section.isLocked());
}

TEST(CriticalSection, DestroyedWhileHeldThrows) {
    auto* section = new CriticalSection();
    section->enter();
    EXPECT_THAT([&] { delete section; },
                ThrowsMessage<std::logic_error>(StrEq("GenericLock object destroyed with lock still held")));
}

// Records what the ownership checks do to the primitive underneath.
class RecordingLock : public GenericLock {
public:
    // Each call to the primitive appends L or U, so a test can read the exact sequence enter() and
    // leave() produced; tryLock always succeeds.
    void lock() override { calls += "L"; }
    bool tryLock() override { return true; }
    void unlock() override { calls += "U"; }
    std::string calls;
};

TEST(GenericLock, LeaveWithoutHoldThrowsAndDoesNotTouchThePrimitive) {
    RecordingLock lock;
    // leave() without a hold throws before reaching unlock(), so calls stays empty.
    EXPECT_THAT([&] { lock.leave(); },
                ThrowsMessage<std::logic_error>(StrEq("GenericLock::leave() called with lock not held")));
    EXPECT_EQ(lock.calls, "");

    lock.enter();
    EXPECT_THROW(lock.enter(), std::logic_error);
    lock.leave();
    // Traced: enter() adds "L"; the second enter() takes the primitive ("L"), sees the object
    // already marked, releases it ("U") and throws; leave() adds the last "U".
    EXPECT_EQ(lock.calls, "L"
                          "LU"
                          "U");
}

TEST(GenericLockGuard, DeletesTheLockOnlyWhenAsked) {
    struct Counted : RecordingLock {
        explicit Counted(int& deleted) : deleted_(deleted) {}
        ~Counted() override { ++deleted_; }
        int& deleted_;
    };
    int deleted = 0;
    Counted kept(deleted);
    { GenericLockGuard guard(&kept, false); }
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(kept.calls, "LU");
    { GenericLockGuard guard(new Counted(deleted), true); }
    EXPECT_EQ(deleted, 1);
}

TEST(RecursiveMutex, NestedGuardsOnOneThreadDoNotBlockAndOthersWaitForTheLast) {
    RecursiveMutex mutex;
    std::atomic<bool> otherInside{false};
    std::thread other;
    {
        RecursiveMutexGuard outer(&mutex);
        {
            RecursiveMutexGuard inner(&mutex);
            // Each nested guard adds one to lockCount, and the other thread must wait until the
            // count falls back to 0 when outer is gone.
            EXPECT_EQ(mutex.lockCount(), 2);
        }
        other = std::thread([&] {
            RecursiveMutexGuard guard(&mutex);
            otherInside = true;
        });
        std::this_thread::sleep_for(kSettle);
        EXPECT_FALSE(otherInside);
    }
    other.join();
    EXPECT_TRUE(otherInside);
    EXPECT_EQ(mutex.lockCount(), 0);
}

// Spins with yield and no timeout, so a condition that never becomes true hangs the test.
void waitUntil(const std::function<bool()>& condition) {
    while (!condition()) {
        std::this_thread::yield();
    }
}

TEST(ReadWriteLock, ReadersShareButAWaitingWriterGoesBeforeALaterReader) {
    ReadWriteLock lock;
    std::mutex eventsMutex;
    std::vector<std::string> events;
    auto record = [&](const std::string& event) {
        std::lock_guard<std::mutex> guard(eventsMutex);
        events.push_back(event);
    };

    // Taken directly rather than through a guard, so the test decides when this first read hold
    // ends with the unlock() below.
    lock.lockRead();
    // A second reader gets in beside the first while no writer waits.
    std::thread([&] {
        ReadWriteLockGuard guard(&lock, ReadWriteLockGuard::Read);
        EXPECT_EQ(lock.readers(), 2);
    }).join();

    std::thread writer([&] {
        ReadWriteLockGuard guard(&lock, ReadWriteLockGuard::Write);
        record("writer in");
        std::this_thread::sleep_for(kSettle);
        record("writer out");
    });
    // Waiting until the writer is queued guarantees the late reader arrives while a writer waits.
    waitUntil([&] { return lock.waitingWriters() == 1; });

    std::thread lateReader([&] {
        ReadWriteLockGuard guard(&lock, ReadWriteLockGuard::Read);
        record("late reader in");
    });
    std::this_thread::sleep_for(kSettle);
    record("first reader out");
    lock.unlock();

    writer.join();
    lateReader.join();
    // The late reader arrived while only readers held the lock, yet it got in after the writer: a
    // waiting writer holds back new readers.
    EXPECT_EQ(events,
              (std::vector<std::string>{"first reader out", "writer in", "writer out", "late reader in"}));
    EXPECT_EQ(lock.readers(), 0);
    EXPECT_EQ(lock.waitingWriters(), 0);
}

TEST(SpinLockVariableGuard, OwnerPassesWithoutTakingAndTheOuterGuardReleases) {
    std::atomic<std::int32_t> word{0};
    std::atomic<std::uint32_t> owner{0};
    {
        SpinLockVariableGuard outer(&word, &owner);
        EXPECT_TRUE(outer.locked);
        EXPECT_EQ(word.load(), 1);
        EXPECT_EQ(owner.load(), kalt::os::currentThreadId());
        {
            // owner already names this thread, so the inner guard passes without taking and, with
            // locked false, leaves word and owner alone when it ends.
            SpinLockVariableGuard inner(&word, &owner);
            EXPECT_FALSE(inner.locked);
        }
        EXPECT_EQ(word.load(), 1);
        EXPECT_EQ(owner.load(), kalt::os::currentThreadId());
    }
    EXPECT_EQ(word.load(), 0);
    EXPECT_EQ(owner.load(), 0u);
}

TEST(SpinLockVariableGuard, OtherThreadsWaitForTheWord) {
    // With and without an owner cell the word excludes every other thread.
    for (bool ownerAware : {true, false}) {
        SCOPED_TRACE(ownerAware ? "owner-aware" : "plain");
        std::atomic<std::int32_t> word{0};
        std::atomic<std::uint32_t> owner{0};
        // A null owner cell gives the plain form, which has no owner check but still excludes
        // other threads.
        std::atomic<std::uint32_t>* cell = ownerAware ? &owner : nullptr;
        std::atomic<bool> otherInside{false};
        std::thread other;
        {
            SpinLockVariableGuard guard(&word, cell);
            other = std::thread([&] {
                SpinLockVariableGuard inner(&word, cell);
                otherInside = true;
            });
            std::this_thread::sleep_for(kSettle);
            EXPECT_FALSE(otherInside);
        }
        other.join();
        EXPECT_TRUE(otherInside);
        EXPECT_EQ(word.load(), 0);
    }
}

// Each singleton type below has its own process-wide instance, so the tests do not share state.
struct ReentrantProbe : GuardedSingleton<ReentrantProbe> {
    static inline std::atomic<int> constructed{0};
    static inline ReentrantProbe* seenInsideInit = nullptr;
    ReentrantProbe() { ++constructed; }
    // Calls instance() while the singleton is still being set up; the test expects the object
    // under initialisation back, with no second construction.
    void init() override { seenInsideInit = instance(); }
};

TEST(GuardedSingleton, InstanceFromInsideInitReturnsTheObjectBeingInitialised) {
    ReentrantProbe* probe = ReentrantProbe::instance();
    EXPECT_EQ(ReentrantProbe::seenInsideInit, probe);
    EXPECT_EQ(ReentrantProbe::instance(), probe);
    EXPECT_EQ(ReentrantProbe::constructed, 1);
}

struct ContendedProbe : GuardedSingleton<ContendedProbe> {
    static inline std::atomic<int> constructed{0};
    static inline std::atomic<int> initialised{0};
    ContendedProbe() {
        ++constructed;
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // widen the race
    }
    void init() override { ++initialised; }
};

TEST(GuardedSingleton, ConcurrentFirstCallsCreateExactlyOneInstance) {
    constexpr int kThreads = 8;
    std::vector<ContendedProbe*> seen(kThreads, nullptr);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            waitUntil([&] { return go.load(); });
            seen[i] = ContendedProbe::instance();
        });
    }
    // All eight threads wait on go and are released together, so their first instance() calls
    // overlap inside the slow constructor.
    go = true;
    for (auto& thread : threads) {
        thread.join();
    }
    // One construction and one init() despite eight concurrent first calls, and every thread got
    // the same pointer.
    EXPECT_EQ(ContendedProbe::constructed, 1);
    EXPECT_EQ(ContendedProbe::initialised, 1);
    for (auto* pointer : seen) {
        EXPECT_EQ(pointer, seen[0]);
    }
}

struct FailsOnceProbe : GuardedSingleton<FailsOnceProbe> {
    static inline int attempts = 0;
    FailsOnceProbe() {
        if (++attempts == 1) {
            throw std::runtime_error("first construction fails");
        }
    }
};

TEST(GuardedSingleton, AFailedConstructionPublishesNothingAndReleasesTheGuard) {
    // The constructor's exception leaves instance(); the next call constructs again and succeeds,
    // so the failed attempt published no object and did not leave the guard taken.
    EXPECT_THROW(FailsOnceProbe::instance(), std::runtime_error);
    FailsOnceProbe* probe = FailsOnceProbe::instance();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(FailsOnceProbe::instance(), probe);
    EXPECT_EQ(FailsOnceProbe::attempts, 2);
}

} // namespace

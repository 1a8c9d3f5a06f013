#include "locks/critical_section.h"

namespace kalt::templates::platform {

// Taken: announce a waiter and sleep until the holder gives the section up. The holder's wake-up
// takes the sleep lock, so it cannot fall between a waiter's look at the state and its sleep.
void CriticalSection::waitUntilFree() {
    std::unique_lock<std::mutex> sleeping(sleepLock_);
    while (state_.exchange(2, std::memory_order_acquire) != 0) {
        wakeUp_.wait(sleeping);
    }
}

void CriticalSection::wakeWaiter() {
    { std::lock_guard<std::mutex> hold(sleepLock_); }
    wakeUp_.notify_one();
}

bool CriticalSection::tryLock() KALT_NO_THREAD_SAFETY_ANALYSIS {
    const auto self = std::this_thread::get_id();
    if (owner_.load(std::memory_order_relaxed) == self) {
        ++depth_;
        return true;
    }
    std::uint32_t expected = 0;
    if (!state_.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
        return false;
    }
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
    return true;
}

} // namespace kalt::templates::platform

#include "locks/critical_section.h"

namespace kalt::templates::platform {

// Taken: announce a waiter and sleep until the holder gives the section up.
void CriticalSection::waitUntilFree() {
    while (state_.exchange(2, std::memory_order_acquire) != 0) {
        state_.wait(2, std::memory_order_relaxed);
    }
}

void CriticalSection::wakeWaiter() {
    state_.notify_one();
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

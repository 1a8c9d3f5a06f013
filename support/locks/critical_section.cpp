#include "locks/critical_section.h"

namespace kalt::templates::platform {

void CriticalSection::lock() KALT_NO_THREAD_SAFETY_ANALYSIS {
    const auto self = std::this_thread::get_id();
    if (owner_.load(std::memory_order_relaxed) == self) {
        ++depth_;
        return;
    }
    std::uint32_t expected = 0;
    if (!state_.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
        // Taken: announce a waiter and sleep until the holder gives the section up.
        while (state_.exchange(2, std::memory_order_acquire) != 0) {
            state_.wait(2, std::memory_order_relaxed);
        }
    }
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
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

void CriticalSection::unlock() KALT_NO_THREAD_SAFETY_ANALYSIS {
    if (owner_.load(std::memory_order_relaxed) != std::this_thread::get_id()) {
        return; // not the holder: nothing of ours to give up
    }
    if (--depth_ > 0) {
        return;
    }
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    if (state_.exchange(0, std::memory_order_release) == 2) {
        state_.notify_one();
    }
}

} // namespace kalt::templates::platform

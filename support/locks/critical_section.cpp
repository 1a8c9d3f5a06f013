#include "locks/critical_section.h"

namespace kalt::templates::platform {

void CriticalSection::lock() {
    std::unique_lock<std::mutex> state(mutex_);
    auto self = std::this_thread::get_id();
    if (depth_ > 0 && owner_ == self) {
        ++depth_;
        return;
    }
    released_.wait(state, [this] { return depth_ == 0; });
    owner_ = self;
    depth_ = 1;
}

bool CriticalSection::tryLock() {
    std::lock_guard<std::mutex> state(mutex_);
    auto self = std::this_thread::get_id();
    if (depth_ > 0 && owner_ != self) {
        return false;
    }
    owner_ = self;
    ++depth_;
    return true;
}

void CriticalSection::unlock() {
    std::lock_guard<std::mutex> state(mutex_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) {
        return; // not the holder: nothing of ours to give up
    }
    if (--depth_ == 0) {
        owner_ = std::thread::id();
        released_.notify_one();
    }
}

} // namespace kalt::templates::platform

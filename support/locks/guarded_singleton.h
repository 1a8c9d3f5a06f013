// Lazily created, process-wide singletons. The first call of instance() creates the object,
// publishes it and runs its init() hook; the object lives as long as the module (library or
// program) that holds this code: it is destroyed when the module is unloaded or the process ends,
// never while the module can still be called.
#pragma once

#include "locks/spin_lock.h"

#include <atomic>
#include <cstdint>

struct GuardedSingletonBase {
    GuardedSingletonBase() = default;
    GuardedSingletonBase(const GuardedSingletonBase&) = delete;
    GuardedSingletonBase& operator=(const GuardedSingletonBase&) = delete;
    virtual ~GuardedSingletonBase() = default;
};

template <class T> class GuardedSingleton : public GuardedSingletonBase {
public:
    // The one instance of T, created on first use. The creation guard lets the creating thread
    // pass again, so code running inside init() may call instance() and gets the object being
    // initialised. If T's constructor throws, nothing is published and a later call tries again.
    static T* instance() {
        kalt::templates::platform::SpinLockVariableGuard guard(&lockWord_, &ownerCell_);
        T* current = instance_.load(std::memory_order_relaxed);
        if (current == nullptr) {
            current = new T();
            instance_.store(current, std::memory_order_relaxed);
            // Registered with the module's own static objects on the first creation, so that an
            // unloaded library leaves nothing behind.
            static Ender ender;
            static_cast<GuardedSingleton<T>*>(current)->init();
        }
        return current;
    }

protected:
    // Runs once, right after the instance is created and published.
    virtual void init() {}

private:
    // Destroys the instance with the module's static objects: when the module is unloaded, and at
    // the latest when the process ends.
    struct Ender {
        Ender() = default;
        Ender(const Ender&) = delete;
        Ender& operator=(const Ender&) = delete;
        ~Ender() {
            T* ending = nullptr;
            {
                kalt::templates::platform::SpinLockVariableGuard guard(&lockWord_, &ownerCell_);
                ending = instance_.exchange(nullptr, std::memory_order_relaxed);
            }
            delete static_cast<GuardedSingletonBase*>(ending);
        }
    };

    // Accessed only under the spin lock; atomic so that the pointer itself is never torn.
    static inline std::atomic<T*> instance_{nullptr};
    static inline std::atomic<std::int32_t> lockWord_{0};
    static inline std::atomic<std::uint32_t> ownerCell_{0};
};

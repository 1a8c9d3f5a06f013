// The process-wide logging object: hands out named loggers and passes their lines to the
// optional dispatcher library found in the install directory's "bin" folder. Without a
// dispatcher every name gets the one default logger (threshold 7) and every line is dropped.
#pragma once

#include "locks/guarded_singleton.h"
#include "locks/read_write_lock.h"
#include "logging/dynamic_library.h"
#include "logging/logger.h"
#include "logging/logging_dispatcher.h"

#include <atomic>
#include <cstdint>
#include <map>

namespace kalt::tools::logging {

class Logging : public GuardedSingleton<Logging> {
public:
    ~Logging() override;

    // The logger for a name; valid as long as the library that holds the logging (until it is
    // unloaded, at the latest until the process ends). Names for which the dispatcher reports the
    // same handle share a logger; a logger keeps the threshold it was created with until the
    // dispatcher changes it.
    static Logger* getLogger(const char* name);

    // Passes a line to the dispatcher while one is bound; drops it otherwise.
    static void log(std::uint64_t handle, std::uint32_t level, const char* text, std::uint32_t a,
                    std::uint64_t b);

    // Callbacks handed to the dispatcher.
    static void onDispatcherDetach();
    static void onLevelChange(std::uint64_t handle, std::uint32_t level);

    // Whether a dispatcher is bound (diagnostic).
    static bool isDispatcherBound();

protected:
    // Binds the dispatcher; runs once, right after the singleton is created.
    void init() override;

private:
    friend class GuardedSingleton<Logging>;
    Logging();

    Logger* defaultLogger_;
    // Filled by the dispatcher's init through their addresses, before anyone else can see the
    // object; read-only afterwards.
    LoggingGetLoggerFn dispatcherGetLogger_ = nullptr;
    LoggingLogFn dispatcherLog_ = nullptr;
    // Bound while not null; the dispatcher may clear it at any time from any thread.
    std::atomic<const LoggingDispatcherDescriptor*> descriptor_{nullptr};
    std::map<std::uint64_t, Logger*> loggers_;
    DynamicLibrary* library_ = nullptr;
    kalt::templates::platform::ReadWriteLock loggersLock_;
};

} // namespace kalt::tools::logging

// The binary interface between the logging system and the optional dispatcher library, which
// exports one LoggingDispatcherDescriptor as data under the name logging_dispatcher_descriptor.
// Everything here crosses a library boundary: C types of fixed width only.
#pragma once

#include <cstdint>

extern "C" {

// The dispatcher's entry points, which its init stores through the two slots it is given.
// getLogger reports the dispatcher's handle and threshold for a logger name; log receives every
// enabled line. Their results are not used.
typedef std::int32_t (*LoggingGetLoggerFn)(const char* name, std::uint64_t* handle, std::uint32_t* level);
typedef std::int32_t (*LoggingLogFn)(std::uint64_t handle, std::uint32_t level, const char* text,
                                     std::uint32_t a, std::uint64_t b);

// Callbacks the dispatcher may call at any time, on any thread: stop using me, and a new
// threshold for the logger of a handle.
typedef void (*LoggingDetachFn)(void);
typedef void (*LoggingLevelChangeFn)(std::uint64_t handle, std::uint32_t level);

// init is called once when the dispatcher is bound, with the logging object (opaque to the
// dispatcher), the two callbacks and the two slots to fill; shutdown when the logging object is
// destroyed.
typedef std::int32_t (*LoggingDispatcherInitFn)(void* logging, LoggingDetachFn detach,
                                                LoggingLevelChangeFn levelChange,
                                                LoggingGetLoggerFn* getLoggerSlot, LoggingLogFn* logSlot);
typedef std::int32_t (*LoggingDispatcherShutdownFn)(void* logging);

struct LoggingDispatcherDescriptor {
    LoggingDispatcherInitFn init;
    LoggingDispatcherShutdownFn shutdown;
};

} // extern "C"

namespace kalt::tools::logging {
// The name of the dispatcher library (without suffix) and of its exported descriptor.
inline constexpr const char* kDispatcherLibraryName = "murmur-relay";
inline constexpr const char* kDispatcherDescriptorSymbol = "logging_dispatcher_descriptor";
} // namespace kalt::tools::logging

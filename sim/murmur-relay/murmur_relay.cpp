// A logging dispatcher for tests: records every line it is given, reports the handles and
// thresholds tests ask for, and lets tests fire the level-change and detach callbacks.
#include "logging/logging_dispatcher.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// One recorded log call; a null text is recorded as an empty string.
struct Line {
    std::uint64_t handle;
    std::uint32_t level;
    std::string text;
};

// What getLogger reports for a name. reportsLevel is true only for routes set through
// murmur_relay_set_logger.
struct Route {
    std::uint64_t handle;
    std::uint32_t level;
    bool reportsLevel;
};

// All relay state, guarded by the one mutex. nextHandle starts at 1000 and grows by one for each
// name getLogger first sees.
struct Relay {
    std::mutex mutex;
    std::map<std::string, Route> routes;
    std::uint64_t nextHandle = 1000;
    std::vector<Line> lines;
    std::int32_t emptySlot = 0;
    std::uint32_t initCount = 0;
    LoggingDetachFn detach = nullptr;
    LoggingLevelChangeFn levelChange = nullptr;
};

Relay& relay() {
    static Relay* instance = new Relay(); // outlives every caller, also at process exit
    return *instance;
}

// A null name is looked up as "", so every null call shares one route. First calls for "a" then
// "b" get 1000 and 1001; "a" again gets 1000.
std::int32_t relayGetLogger(const char* name, std::uint64_t* handle, std::uint32_t* level) {
    Relay& r = relay();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::string key = name != nullptr ? name : "";
    auto route = r.routes.find(key);
    if (route == r.routes.end()) {
        route = r.routes.emplace(key, Route{r.nextHandle++, 0, false}).first;
    }
    *handle = route->second.handle;
    // Auto-created routes leave *level as the caller set it.
    if (route->second.reportsLevel) {
        *level = route->second.level;
    }
    return 0;
}

// The last two arguments are ignored; only handle, level and text are kept.
std::int32_t relayLog(std::uint64_t handle, std::uint32_t level, const char* text, std::uint32_t,
                      std::uint64_t) {
    Relay& r = relay();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.lines.push_back(Line{handle, level, text != nullptr ? text : ""});
    return 0;
}

// Each call is counted and replaces both callbacks. emptySlot 1 leaves the getLogger slot null, 2
// the log slot; any other value fills both. emptySlot is not reset here, so it applies to every
// later init until set again.
std::int32_t relayInit(void*, LoggingDetachFn detach, LoggingLevelChangeFn levelChange,
                       LoggingGetLoggerFn* getLoggerSlot, LoggingLogFn* logSlot) {
    Relay& r = relay();
    std::lock_guard<std::mutex> lock(r.mutex);
    ++r.initCount;
    r.detach = detach;
    r.levelChange = levelChange;
    *getLoggerSlot = r.emptySlot == 1 ? nullptr : &relayGetLogger;
    *logSlot = r.emptySlot == 2 ? nullptr : &relayLog;
    return 0;
}

// Only the callbacks are cleared, so change_level and detach then return -1; lines, routes and the
// init count stay.
std::int32_t relayShutdown(void*) {
    Relay& r = relay();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.detach = nullptr;
    r.levelChange = nullptr;
    return 0;
}

} // namespace

extern "C" {

// The init and shutdown entry points, in that order.
KALT_EXPORT LoggingDispatcherDescriptor logging_dispatcher_descriptor = {&relayInit, &relayShutdown};

KALT_EXPORT std::int32_t murmur_relay_set_logger(const char* name, std::uint64_t handle,
                                                 std::uint32_t level) {
    Relay& r = relay();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Replaces any earlier route for the name, handle included.
    r.routes[name != nullptr ? name : ""] = Route{handle, level, true};
    return 0;
}

KALT_EXPORT std::int32_t murmur_relay_leave_slot_empty(std::int32_t slot) {
    Relay& r = relay();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.emptySlot = slot;
    return 0;
}

// Returns -1 when no init has supplied a level-change callback or after shutdown or detach.
KALT_EXPORT std::int32_t murmur_relay_change_level(std::uint64_t handle, std::uint32_t level) {
    LoggingLevelChangeFn callback = nullptr;
    {
        Relay& r = relay();
        std::lock_guard<std::mutex> lock(r.mutex);
        callback = r.levelChange;
    }
    if (callback == nullptr) {
        return -1;
    }
    callback(handle, level); // outside our lock: the logging system may call us back
    return 0;
}

// Both callbacks are cleared before the detach callback runs, so a second detach returns -1 until
// the next init.
KALT_EXPORT std::int32_t murmur_relay_detach(void) {
    LoggingDetachFn callback = nullptr;
    {
        Relay& r = relay();
        std::lock_guard<std::mutex> lock(r.mutex);
        callback = r.detach;
        r.detach = nullptr;
        r.levelChange = nullptr;
    }
    if (callback == nullptr) {
        return -1;
    }
    callback();
    return 0;
}

KALT_EXPORT std::uint32_t murmur_relay_init_count(void) {
    Relay& r = relay();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.initCount;
}

KALT_EXPORT std::uint32_t murmur_relay_line_count(void) {
    Relay& r = relay();
    std::lock_guard<std::mutex> lock(r.mutex);
    return static_cast<std::uint32_t>(r.lines.size());
}

// Text is cut to size - 1 characters plus the terminator: "hello" with size 4 gives "hel" and
// returns 5. Null handle or level pointers are skipped; size 0 writes no text.
KALT_EXPORT std::int32_t murmur_relay_line(std::uint32_t index, std::uint64_t* handle, std::uint32_t* level,
                                           char* text, std::uint32_t size) {
    Relay& r = relay();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (index >= r.lines.size()) {
        return -1;
    }
    const Line& line = r.lines[index];
    if (handle != nullptr) {
        *handle = line.handle;
    }
    if (level != nullptr) {
        *level = line.level;
    }
    if (text != nullptr && size > 0) {
        std::size_t length = std::min<std::size_t>(line.text.size(), size - 1);
        std::memcpy(text, line.text.data(), length);
        text[length] = '\0';
    }
    return static_cast<std::int32_t>(line.text.size());
}

// Only the lines go; routes, callbacks and the init count stay.
KALT_EXPORT void murmur_relay_clear(void) {
    Relay& r = relay();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.lines.clear();
}

} // extern "C"

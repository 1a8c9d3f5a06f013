// Named loggers. A line of some level is built and written only when the logger is enabled for
// that level (level at or above its threshold); check isEnabled before formatting anything.
#pragma once

#include <atomic>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace kalt::tools::logging {

class Logger {
public:
    // The threshold of a logger no dispatcher has spoken for: none of the levels in use pass it.
    static constexpr std::uint32_t kDefaultThreshold = 7;

    // The default logger: handle 0, threshold 7.
    Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;
    virtual ~Logger() = default;

    static Logger* create(std::uint64_t handle, std::uint32_t threshold);

    bool isEnabled(std::uint32_t level) const;

    // Passes the line to the dispatcher under this logger's handle; a and b travel unchanged.
    void log(std::uint32_t level, const char* text, std::uint32_t a = 0, std::uint64_t b = 0) const;

    void setLevel(std::uint32_t threshold);

    std::uint64_t handle() const { return handle_; }
    std::uint32_t threshold() const { return threshold_.load(std::memory_order_relaxed); }

private:
    Logger(std::uint64_t handle, std::uint32_t threshold);

    std::uint64_t handle_;
    std::atomic<std::uint32_t> threshold_;
};

// Deletes a logger; null is ignored.
void destroyLogger(Logger* logger);

// "thread-id=<calling thread's id>|<message>", the form of every line the system writes.
std::string threadLine(std::string_view message);

} // namespace kalt::tools::logging

// Writes one line of a level through a logger, formatting the streamed message only when the
// logger is enabled for that level:  KALT_LOG(logger, 5, "error opening dll '" << file << "'");
#define KALT_LOG(logger, level, message)                                                                     \
    do {                                                                                                     \
        ::kalt::tools::logging::Logger* kaltLogLogger_ = (logger);                                           \
        const std::uint32_t kaltLogLevel_ = (level);                                                         \
        if (kaltLogLogger_ != nullptr && kaltLogLogger_->isEnabled(kaltLogLevel_)) {                         \
            std::ostringstream kaltLogText_;                                                                 \
            kaltLogText_ << message;                                                                         \
            kaltLogLogger_->log(kaltLogLevel_,                                                               \
                                ::kalt::tools::logging::threadLine(kaltLogText_.str()).c_str());             \
        }                                                                                                    \
    } while (false)

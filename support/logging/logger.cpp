/*
 * Implements Logger as a handle plus an atomic threshold. log() hands each line to Logging::log
 * under the logger's handle, and setLevel may change the threshold from any thread without a lock.
 */
#include "logging/logger.h"

#include "logging/logging.h"
#include "platform/platform.h"

namespace kalt::tools::logging {

Logger::Logger() : Logger(0, kDefaultThreshold) {}

Logger::Logger(std::uint64_t handle, std::uint32_t threshold) : handle_(handle), threshold_(threshold) {}

Logger* Logger::create(std::uint64_t handle, std::uint32_t threshold) {
    return new Logger(handle, threshold);
}

bool Logger::isEnabled(std::uint32_t level) const {
    // Example: with threshold 7, level 5 fails; after setLevel(3), level 5 passes.
    return level >= threshold_.load(std::memory_order_relaxed);
}

void Logger::log(std::uint32_t level, const char* text, std::uint32_t a, std::uint64_t b) const {
    Logging::log(handle_, level, text, a, b);
}

void Logger::setLevel(std::uint32_t threshold) {
    threshold_.store(threshold, std::memory_order_relaxed);
}

void destroyLogger(Logger* logger) {
    delete logger;
}

std::string threadLine(std::string_view message) {
    std::ostringstream line;
    // The thread id goes first so that lines from different threads can be told apart.
    line << "thread-id=" << kalt::os::currentThreadId() << '|' << message;
    return line.str();
}

} // namespace kalt::tools::logging

#include "logging/logging.h"

#include "logging/install_directory.h"

namespace kalt::tools::logging {

using kalt::templates::platform::ReadWriteLockGuard;

Logging::Logging() : defaultLogger_(new Logger()) {}

Logging::~Logging() {
    for (auto& [handle, logger] : loggers_) {
        destroyLogger(logger);
    }
    // The dispatcher outlives us (it stays loaded): it must drop our callbacks before our code goes.
    const auto* descriptor = descriptor_.load(std::memory_order_relaxed);
    if (descriptor != nullptr && descriptor->shutdown != nullptr) {
        descriptor->shutdown(this);
    }
    delete library_;
    destroyLogger(defaultLogger_);
}

void Logging::init() {
    library_ = loadInstalledLibrary(kDispatcherLibraryName, nullptr);
    if (library_ == nullptr) {
        return;
    }
    const auto* descriptor = static_cast<const LoggingDispatcherDescriptor*>(
        DynamicLibrary::resolveSymbol(library_->module(), kDispatcherDescriptorSymbol));
    if (descriptor != nullptr && descriptor->init != nullptr) {
        descriptor_.store(descriptor, std::memory_order_relaxed);
        // The dispatcher may call back into us from inside init (a level change, a detach): the
        // singleton is already published and its creation guard lets this thread through.
        descriptor->init(this, &Logging::onDispatcherDetach, &Logging::onLevelChange, &dispatcherGetLogger_,
                         &dispatcherLog_);
        if (dispatcherGetLogger_ != nullptr && dispatcherLog_ != nullptr) {
            return;
        }
        // A dispatcher that leaves an entry point empty cannot be called: stay unbound.
        descriptor_.store(nullptr, std::memory_order_relaxed);
    }
    // The record goes; the library itself stays loaded (it was not loaded to be unloaded).
    delete library_;
    library_ = nullptr;
}

Logger* Logging::getLogger(const char* name) {
    Logging* self = instance();
    if (self->descriptor_.load(std::memory_order_relaxed) == nullptr) {
        return self->defaultLogger_;
    }
    std::uint64_t handle = 0;
    std::uint32_t level = 0;
    // No lock around the dispatcher: it may call back (level change) from in here.
    self->dispatcherGetLogger_(name, &handle, &level);
    ReadWriteLockGuard guard(&self->loggersLock_, ReadWriteLockGuard::Write);
    auto [entry, inserted] = self->loggers_.try_emplace(handle, nullptr);
    if (inserted) {
        entry->second = Logger::create(handle, level);
    }
    return entry->second;
}

void Logging::log(std::uint64_t handle, std::uint32_t level, const char* text, std::uint32_t a,
                  std::uint64_t b) {
    Logging* self = instance();
    if (self->descriptor_.load(std::memory_order_relaxed) != nullptr) {
        self->dispatcherLog_(handle, level, text, a, b);
    }
}

void Logging::onDispatcherDetach() {
    instance()->descriptor_.store(nullptr, std::memory_order_relaxed);
}

void Logging::onLevelChange(std::uint64_t handle, std::uint32_t level) {
    Logging* self = instance();
    ReadWriteLockGuard guard(&self->loggersLock_, ReadWriteLockGuard::Read);
    auto entry = self->loggers_.find(handle);
    if (entry != self->loggers_.end()) {
        entry->second->setLevel(level);
    }
}

bool Logging::isDispatcherBound() {
    return instance()->descriptor_.load(std::memory_order_relaxed) != nullptr;
}

} // namespace kalt::tools::logging

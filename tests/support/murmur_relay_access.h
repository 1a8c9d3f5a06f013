// Test access to the murmur-relay dispatcher that the logging system binds: the test loads the
// same library file from "<install dir>/bin" (the build's bin/ folder) and resolves its
// control functions, so both talk to one loaded copy.
#pragma once

#include "logging/install_directory.h"
#include "logging/logging_dispatcher.h"
#include "murmur_relay_control.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>

struct MurmurRelay {
    MurmurRelaySetLoggerFn setLogger = nullptr;
    MurmurRelayLeaveSlotEmptyFn leaveSlotEmpty = nullptr;
    MurmurRelayChangeLevelFn changeLevel = nullptr;
    MurmurRelayDetachFn detach = nullptr;
    MurmurRelayInitCountFn initCount = nullptr;
    MurmurRelayLineCountFn lineCount = nullptr;
    MurmurRelayLineFn line = nullptr;
    MurmurRelayClearFn clear = nullptr;

    struct Line {
        std::uint64_t handle = 0;
        std::uint32_t level = 0;
        std::string text;
    };

    Line lineAt(std::uint32_t index) const {
        Line result;
        char text[512] = {};
        EXPECT_GE(line(index, &result.handle, &result.level, text, sizeof text), 0);
        result.text = text;
        return result;
    }

    // Loads the relay from the install directory; fails the calling test when it cannot.
    static MurmurRelay& load() {
        static MurmurRelay relay;
        if (relay.setLogger == nullptr) {
            const char* directory = kalt::tools::installDirectory();
            EXPECT_NE(directory, nullptr);
            relay = loadFrom(directory != nullptr ? directory : "");
        }
        return relay;
    }

    // The relay in the bin/ folder of the given install directory; fails the calling test when it
    // cannot be loaded. The library is loaded once per process, whoever loads it.
    static MurmurRelay loadFrom(const std::string& directory) {
        MurmurRelay relay;
        auto path =
            kalt::tools::installedLibraryPath(directory, kalt::tools::logging::kDispatcherLibraryName);
        void* module = path ? kalt::os::loadLibrary(path->c_str()) : nullptr;
        EXPECT_NE(module, nullptr) << path.value_or("<no path>");
        resolve(module, kMurmurRelayLeaveSlotEmpty, relay.leaveSlotEmpty);
        resolve(module, kMurmurRelayChangeLevel, relay.changeLevel);
        resolve(module, kMurmurRelayDetach, relay.detach);
        resolve(module, kMurmurRelayInitCount, relay.initCount);
        resolve(module, kMurmurRelayLineCount, relay.lineCount);
        resolve(module, kMurmurRelayLine, relay.line);
        resolve(module, kMurmurRelayClear, relay.clear);
        resolve(module, kMurmurRelaySetLogger, relay.setLogger);
        return relay;
    }

private:
    template <class Fn> static void resolve(void* module, const char* name, Fn& function) {
        function = reinterpret_cast<Fn>(kalt::os::resolveSymbol(module, name));
        EXPECT_NE(function, nullptr) << name;
    }
};

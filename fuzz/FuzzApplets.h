// One instance of each applet library on the simulated board for the whole fuzz process, created
// on first use and kept to the end, as a long-running host program keeps its grabber; each input
// starts from a bounded state, so that a run of hours holds steady memory.
#pragma once

#include "AppletClient.h"
#include "kalt_sim/simctl.h"
#include "platform/platform.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace kalt::fuzz {

// The applet libraries the targets drive.
inline constexpr std::array<const char*, 5> kApplets = {"Kestrel", "Plover", "Merlin", "Avocet", "Godwit"};

inline kalt::host::AppletInstance& appletInstance(std::size_t which) {
    static std::array<kalt::host::AppletInstance*, kApplets.size()> instances{};
    kalt::host::AppletInstance*& instance = instances[which % kApplets.size()];
    if (instance == nullptr) {
        const char* name = kApplets[which % kApplets.size()];
        auto* library = new kalt::host::AppletLibrary(name);
        if (!library->loaded()) {
            std::fprintf(stderr, "cannot load %s: %s\n", name, library->error().c_str());
            std::abort();
        }
        instance = new kalt::host::AppletInstance(*library, 0xF022, 0);
        if (!instance->created()) {
            std::fprintf(stderr, "cannot create a %s instance: %d\n", name, instance->creationError());
            std::abort();
        }
    }
    return *instance;
}

// The applet a text names (the first of kApplets whose name it contains), else the first.
inline std::size_t appletNamedIn(std::string_view text) {
    for (std::size_t i = 0; i < kApplets.size(); ++i) {
        if (text.find(kApplets[i]) != std::string_view::npos) {
            return i;
        }
    }
    return 0;
}

// Forgets what the process records by design and never needs across inputs: the board's journal
// of design writes (switched off; every write would stay in it until cleared) and the lines the
// test logging dispatcher records when it lies beside the libraries (every refused request logs
// one). Called at the start of every input.
inline void startInput() {
    using Clear = void (*)();
    static const Clear clearLogLines = [] {
        const std::string path = kalt::host::programDirectory() + kalt::os::pathSeparator() + "murmur-relay" +
                                 kalt::os::librarySuffix();
        void* relay = kalt::os::loadLibrary(path.c_str());
        return relay != nullptr
                   ? reinterpret_cast<Clear>(kalt::os::resolveSymbol(relay, "murmur_relay_clear"))
                   : nullptr;
    }();
    ksim_journalEnable(0);
    ksim_journalClear();
    if (clearLogLines != nullptr) {
        clearLogLines();
    }
}

} // namespace kalt::fuzz

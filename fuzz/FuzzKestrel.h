// One Kestrel instance on the simulated board for the whole fuzz process, created on first use
// and kept to the end, as a long-running host program keeps its grabber; each input starts from
// a bounded state, so that a run of hours holds steady memory.
#pragma once

#include "AppletClient.h"
#include "kalt_sim/simctl.h"
#include "platform/platform.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kalt::fuzz {

inline kalt::host::AppletInstance& kestrelInstance() {
    static kalt::host::AppletInstance* instance = [] {
        auto* library = new kalt::host::AppletLibrary("Kestrel");
        if (!library->loaded()) {
            std::fprintf(stderr, "cannot load Kestrel: %s\n", library->error().c_str());
            std::abort();
        }
        auto* created = new kalt::host::AppletInstance(*library, 0xF022, 0);
        if (!created->created()) {
            std::fprintf(stderr, "cannot create a Kestrel instance: %d\n", created->creationError());
            std::abort();
        }
        return created;
    }();
    return *instance;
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

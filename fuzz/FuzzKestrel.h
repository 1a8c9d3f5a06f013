// One Kestrel instance on the simulated board for the whole fuzz process, created on first use
// and kept to the end, as a long-running host program keeps its grabber.
#pragma once

#include "AppletClient.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

} // namespace kalt::fuzz

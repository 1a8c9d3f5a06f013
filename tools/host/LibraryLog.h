// The applet libraries' log lines for --log: the logging system of each library hands its lines
// to the logging dispatcher murmur-relay in the "bin" folder of the install directory (the
// program's own folder, in the build tree as installed), which keeps them; the host program reads
// the new ones after each step and prints them with their level.
#pragma once

#include "murmur_relay_control.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace kalt::host {

class LibraryLog {
public:
    // Loads the dispatcher beside the program (the same library the logging system binds).
    // False, with the reason, when there is none.
    bool open(std::string& problem);
    // Prints the lines recorded since the last call, one a line: "log (level 4): <text>".
    void printNew(std::ostream& out);

private:
    MurmurRelayLineCountFn lineCount_ = nullptr;
    MurmurRelayLineFn line_ = nullptr;
    std::uint32_t next_ = 0;
};

} // namespace kalt::host

// The command line of kalt-host: options, the applet (or all), and the steps to run on it, from
// the arguments (separated by " , ") or from script files (-f FILE, - for standard input).
// Everything that can be wrong with it is found here, before any library is loaded.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace kalt::host {

// The applet libraries, in the order "all" opens them.
inline constexpr const char* kApplets[] = {"Kestrel", "Plover", "Merlin", "Avocet", "Godwit"};

struct Step {
    std::string command;
    std::vector<std::string> arguments;
    bool allEntries = false; // get --all
    std::string origin;      // "steps.txt:3: " for a step read from a script, else empty
};

struct Invocation {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    std::uint32_t flags = 0;
    bool log = false;
    std::vector<std::string> applets; // one, or every applet for "all"
    std::vector<Step> steps;
};

// A command line the program cannot run: exit status 2.
struct UsageError {
    std::string message;
};

// Reads the arguments after the program name. Throws UsageError. A script named "-" is read
// from `input`; `libraryExists` tells whether an applet library of that name is beside the
// program (for applets outside the known five).
Invocation parseCommandLine(const std::vector<std::string>& arguments, std::istream& input,
                            bool (*libraryExists)(const std::string& name));

// The step as a user would write it, e.g. "set FG_WIDTH 1024".
std::string stepText(const Step& step);

// Whether the command names a file as its last argument (with "all", one file per applet).
bool namesFile(const Step& step);

// The usage text, for --help (standard output) and after a usage error.
const char* usageText();

// Up to `most` of the candidates closest to the text, ignoring case: the one equal but for case
// alone, else those a few typing mistakes away or containing it.
std::vector<std::string> closestNames(const std::string& text, const std::vector<std::string>& candidates,
                                      std::size_t most = 3);

// " (did you mean A, B or C?)", or "" without candidates.
std::string didYouMean(const std::vector<std::string>& names);

} // namespace kalt::host

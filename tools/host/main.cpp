// kalt-host: opens the simulated board with an applet library the way the frame-grabber runtime
// does and calls its exports from the command line, several steps on one instance.
#include "AppletClient.h"
#include "CommandLine.h"
#include "HostParameters.h"
#include "LibraryLog.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kalt::host;

// Device number of the first applet's instance. Each later applet opened in the same run gets the
// next number, so three applets get 1, 2 and 3.
constexpr std::uint64_t kSimulatedDevice = 1;

// A step the applet refused or the host could not carry out; ends the applet's run.
struct StepFailed {
    std::string message;
};

// Throwing lets a step end from any depth. run catches StepFailed around each step and stops that
// applet's remaining steps.
[[noreturn]] void refuse(const std::string& message) {
    throw StepFailed{message};
}

std::string codeText(std::int32_t code) {
    return std::to_string(code) + " (" + errorMeaning(code) + ")";
}

// A value as printed; "<code>" in place of one that could not be read.
std::string shownValue(const ReadValue& value) {
    return value.code == 0 ? value.shown : "<" + std::to_string(value.code) + ">";
}

// Writes to standard error after what is already on standard output, so that the two stay in
// order when they go to the same place.
void printError(const std::string& line) {
    std::cout.flush();
    std::cerr << line << "\n";
    std::cerr.flush();
}

// Passed to the command-line parser. It is true only when a regular file of this name plus the
// platform's library suffix sits in the program's directory; the error_code overload turns a
// filesystem error into false.
bool libraryBesideProgram(const std::string& name) {
    std::error_code error;
    return std::filesystem::is_regular_file(
        programDirectory() + kalt::os::pathSeparator() + name + kalt::os::librarySuffix(), error);
}

// With every applet open, each command that names a file gets a file of its own, so that no
// applet's configuration overwrites another's and each loads back its own.
std::string fileOfApplet(const std::string& file, const std::string& applet) {
    const std::filesystem::path path(file);
    std::filesystem::path own = path.stem();
    own += "-" + applet;
    own += path.extension();
    // Example: "out/cfg.rqc" for applet "A" becomes "out/cfg-A.rqc", and a name without an
    // extension just gets "-A" appended.
    return (path.parent_path() / own).string();
}

// The applet a configuration file names (its Typ line), or "" when it names none.
std::string appletOfConfiguration(const std::string& file) {
    // A file that cannot be opened reads no lines and so names no applet. Only the first line
    // starting with Typ= is looked at.
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 4, "Typ=") == 0) {
            const std::size_t open = line.find('\'');
            const std::size_t close = open == std::string::npos ? open : line.find('\'', open + 1);
            // "Typ='Acq'" gives "Acq", taken from between the first two quotes. Without a closing
            // quote, everything after "Typ=" is returned as it stands, including any opening
            // quote.
            return close == std::string::npos ? line.substr(4) : line.substr(open + 1, close - open - 1);
        }
    }
    return "";
}

// Carries out the command line's steps on one open instance and prints their results to standard
// output. A failed step raises StepFailed through refuse. parameters_ resolves names and reads and
// writes values for it.
class AppletRun {
public:
    AppletRun(std::string applet, AppletInstance& instance)
        : applet_(std::move(applet)), instance_(instance), exports_(instance.exports()),
          parameters_(instance) {}

    // Indexes arguments without checking their count, so each step must arrive with the arguments
    // its command takes. An unrecognised command does nothing.
    void run(const Step& step, const std::vector<std::string>& arguments) {
        const std::string& command = step.command;
        if (command == "info") {
            info();
        } else if (command == "list") {
            list();
        } else if (command == "get") {
            get(arguments[0], step.allEntries);
        } else if (command == "set") {
            set(arguments[0], arguments[1]);
        } else if (command == "describe") {
            describe(arguments[0]);
        } else if (command == "xml") {
            xml(arguments.empty() ? nullptr : arguments[0].c_str());
        } else if (command == "save") {
            save(arguments[0]);
        } else if (command == "load") {
            load(arguments[0]);
        } else if (command == "events") {
            events();
        }
    }

private:
    // An exact name wins. Otherwise the refusal suggests the closest names, or points to list when
    // there are none, so this never returns.
    Parameter resolve(const std::string& name) {
        if (std::optional<Parameter> parameter = parameters_.find(name)) {
            return *parameter;
        }
        const std::vector<std::string> closest = parameters_.closest(name);
        refuse("unknown parameter '" + name + "'" +
               (closest.empty() ? " (list shows them all)" : didYouMean(closest)));
    }

    // "; FG_X takes 600 to 1000000", or for a parameter that cannot be set "; FG_X is read-only".
    static std::string takes(const Parameter& parameter) {
        // A clear bit 2 in access is taken as not writable. The hint then names the access instead
        // of the limits, since no value would be accepted.
        if (parameter.node != nullptr && (parameter.node->access & 2) == 0) {
            return "; " + parameter.name + " is " + accessText(parameter.node);
        }
        const std::string allowed = allowedText(parameter.node);
        return allowed.empty() ? "" : "; " + parameter.name + " takes " + allowed;
    }

    void info() {
        struct TextKey {
            std::int32_t key;
            const char* label;
        };
        static constexpr TextKey textKeys[] = {
            {4176, "name"},
            {4192, "version"},
            {4208, "build"},
            {4096, "description"},
            {4112, "family"},
            {4128, "properties"},
            {1043, "hardware applet id"},
            {1044, "multi data id"},
        };
        for (const auto& item : textKeys) {
            const void* text = nullptr;
            // Only keys answered with 0 and a text are printed; the others are left out without a
            // message.
            if (exports_.Info(item.key, 0, 0, nullptr, &text) == 0 && text != nullptr) {
                std::cout << item.label << ": " << static_cast<const char*>(text) << "\n";
            }
        }
        std::uint64_t imageSize = 0;
        const void* image = nullptr;
        // The answer is not checked: on failure the size stays 0 and "0 bytes" is printed.
        exports_.Info(1042, 0, 0, &imageSize, &image);
        std::cout << "hardware applet image: " << imageSize << " bytes\n";
        // Here the return value of Info itself is printed as the board type; no text is asked for.
        std::cout << "board type: " << exports_.Info(2176, 0, 0, nullptr, nullptr) << "\n";
        std::cout << "parameters: " << exports_.Fg_getNrOfParameter(instance_.slot()) << "\n";
    }

    void list() {
        std::cout << "index\tname\tid\taccess\tvalue\tdescription\n";
        for (const Parameter& parameter : parameters_.all()) {
            // An unreadable value appears as <code>, so one failing getter does not stop the
            // listing.
            const ReadValue value = parameters_.read(parameter);
            std::cout << parameter.index << "\t" << parameter.name << "\t" << parameter.id << "\t"
                      << accessCode(parameter.node) << "\t" << shownValue(value) << "\t"
                      << terminalText(parameters_.description(parameter).c_str()) << "\n";
        }
    }

    // Used where the value is the step's result. list and describe show a read failure instead of
    // refusing.
    ReadValue readOrRefuse(const Parameter& parameter) {
        ReadValue value = parameters_.read(parameter);
        if (value.code != 0) {
            refuse("cannot get " + parameter.name + ": " + codeText(value.code));
        }
        return value;
    }

    void get(const std::string& name, bool allEntries) {
        const Parameter parameter = resolve(name);
        const ReadValue value = readOrRefuse(parameter);
        // With allEntries a table is printed in full, one index and entry per line. A parameter
        // without entries still prints its shown text.
        if (allEntries && !value.entries.empty()) {
            for (std::size_t i = 0; i < value.entries.size(); ++i) {
                std::cout << i << "\t" << value.entries[i] << "\n";
            }
            return;
        }
        std::cout << value.shown << "\n";
    }

    void set(const std::string& name, const std::string& text) {
        const Parameter parameter = resolve(name);
        const SetResult result = parameters_.set(parameter, text);
        // A hostError means the text did not parse as the parameter's type and the setter was
        // never called. Both refusals append the access or limits hint from takes.
        if (!result.hostError.empty()) {
            refuse(result.hostError + takes(parameter));
        }
        if (result.code != 0) {
            refuse("cannot set " + parameter.name + " to " + text + ": " + codeText(result.code) +
                   takes(parameter));
        }
        // Reading back shows the value the applet holds after the set, which can differ from the
        // text given. A failed read-back prints <code> instead of refusing.
        const ReadValue value = parameters_.read(parameter);
        std::cout << parameter.name << " = " << shownValue(value) << "\n";
    }

    void describe(const std::string& name) {
        const Parameter parameter = resolve(name);
        const ParameterInfoNode* node = parameter.node;
        auto row = [](const char* label, const std::string& text) {
            // Pads each label to 14 columns, so every label passed here must be no longer than 14
            // characters.
            std::cout << "  " << label << std::string(14 - std::strlen(label), ' ') << text << "\n";
        };
        std::cout << parameter.name << "\n";
        if (node != nullptr && node->displayName != nullptr) {
            row("display name:", terminalText(node->displayName));
        }
        row("id:", std::to_string(parameter.id));
        row("type:", typeText(node));
        row("access:", accessText(node));
        const std::string allowed = allowedText(node);
        const std::string dependent =
            node != nullptr && node->variability == 2 ? " (they change with other settings)" : "";
        // An enumeration lists each entry on its own line. Other kinds show allowedText's one-line
        // limits, or no row when that text is empty.
        if (node != nullptr && node->kind == PARAMETER_INFO_ENUMERATION) {
            std::cout << "  allowed values" << dependent << ":\n";
            const auto& entries = node->value.enumeration;
            for (std::int32_t i = 0; i < entries.entryCount; ++i) {
                std::cout << "    " << enumerationValueText(node, entries.entryValues[i]) << "\n";
            }
        } else if (!allowed.empty()) {
            row("limits:", allowed + dependent);
        }
        if (node != nullptr && node->kind == PARAMETER_INFO_STRING && node->value.string.text != nullptr &&
            node->value.string.text[0] != '\0') {
            row("file filter:", terminalText(node->value.string.text));
        }
        if (node != nullptr && node->unit != nullptr && node->unit[0] != '\0') {
            row("unit:", terminalText(node->unit));
        }
        // Category names are joined outermost first with " / ". There is no category row when the
        // node sits in no category.
        std::string path;
        for (const std::string& category : parameters_.categoryPath(parameter)) {
            path += (path.empty() ? "" : " / ") + terminalText(category.c_str());
        }
        if (!path.empty()) {
            row("category:", path);
        }
        row("description:", terminalText(parameters_.description(parameter).c_str()));
        const ReadValue value = parameters_.read(parameter);
        row("value:", value.code == 0 ? value.shown : "cannot be read: " + codeText(value.code));
    }

    void xml(const char* file) {
        std::uint64_t size = 0;
        // The first call passes no buffer and only asks for the size. The second fills a zeroed
        // buffer one byte larger, so the text stays terminated even if the library writes no
        // terminator.
        std::int32_t rc = exports_.Fg_getParameterInfoXML(instance_.slot(), 0, nullptr, &size);
        std::vector<char> buffer;
        if (rc == 0) {
            buffer.assign(size + 1, '\0');
            rc = exports_.Fg_getParameterInfoXML(instance_.slot(), 0, buffer.data(), &size);
        }
        if (rc != 0) {
            refuse("cannot make the register description: " + codeText(rc));
        }
        // The document ends at the first NUL, so strlen bounds it whatever size was reported.
        const std::string document(buffer.data(), std::strlen(buffer.data()));
        if (file == nullptr) {
            std::cout << document;
            return;
        }
        std::ofstream out(file, std::ios::binary);
        out << document;
        out.close();
        // Checked after close because close flushes the stream, and a failed write can first show
        // there.
        if (!out) {
            refuse(std::string("cannot write ") + file);
        }
        std::cout << "wrote the register description of " << applet_ << " to " << file << " ("
                  << document.size() << " bytes)\n";
    }

    void save(const std::string& file) {
        const std::int32_t rc = exports_.Fg_saveConfig(instance_.slot(), file.c_str());
        if (rc != 0) {
            // The .rqc hint is added only when the name lacks it; otherwise the refusal gives just
            // the code.
            const std::string why = file.find(".rqc") == std::string::npos
                                        ? "; a configuration file's name must contain .rqc"
                                        : "";
            refuse("cannot save " + file + ": " + codeText(rc) + why);
        }
        std::cout << "saved " << file << "\n";
    }

    // names and values are parallel, with one entry per parameter in the index order of all().
    struct Snapshot {
        std::vector<std::string> names;
        std::vector<ReadValue> values;
    };

    Snapshot snapshot() {
        Snapshot taken;
        for (const Parameter& parameter : parameters_.all()) {
            taken.names.push_back(parameter.name);
            taken.values.push_back(parameters_.read(parameter));
        }
        return taken;
    }

    // "  NAME: old -> new" for each value that differs between the two.
    static std::vector<std::string> changes(const Snapshot& before, const Snapshot& after) {
        std::vector<std::string> lines;
        // Pairs by index, so both snapshots are assumed to list the same parameters in the same
        // order. Extra entries in a longer snapshot are ignored.
        for (std::size_t i = 0; i < before.names.size() && i < after.names.size(); ++i) {
            const ReadValue& old = before.values[i];
            const ReadValue& now = after.values[i];
            // Comparing whole rather than shown catches a table change beyond the entries shown. A
            // change of read code alone also counts as a change.
            if (old.code == now.code && old.whole == now.whole) {
                continue;
            }
            std::string line = "  " + before.names[i] + ": " + shownValue(old) + " -> " + shownValue(now);
            // For tables of equal length the line adds how many entries differ, for example "(3 of
            // 1024 entries changed)".
            if (old.entries.size() == now.entries.size() && !old.entries.empty()) {
                std::size_t differing = 0;
                for (std::size_t e = 0; e < old.entries.size(); ++e) {
                    differing += old.entries[e] != now.entries[e] ? 1 : 0;
                }
                line += " (" + std::to_string(differing) + " of " + std::to_string(old.entries.size()) +
                        " entries changed)";
            }
            lines.push_back(std::move(line));
        }
        return lines;
    }

    void load(const std::string& file) {
        // Snapshots are taken on both sides of the load even when it fails, so values changed
        // before the applet refused the file are still reported.
        const Snapshot before = snapshot();
        const std::int32_t rc = exports_.Fg_loadConfig(instance_.slot(), file.c_str());
        const std::vector<std::string> changed = changes(before, snapshot());
        const std::string count =
            changed.empty()
                ? "no value changed"
                : std::to_string(changed.size()) + (changed.size() == 1 ? " value" : " values") + " changed";
        if (rc == 0) {
            std::cout << "loaded " << file << ": " << count << "\n";
        } else if (!changed.empty()) {
            std::cout << "not loaded " << file << ", but " << count << " before it was refused:\n";
        }
        for (const std::string& line : changed) {
            std::cout << line << "\n";
        }
        if (rc == 0) {
            return;
        }
        // The hints are tried in this order: no such file, a name without .rqc, no Typ line, a Typ
        // of another applet. A file carrying this applet's own Typ gets only the code.
        std::string why;
        std::error_code error;
        if (!std::filesystem::exists(file, error)) {
            why = "; there is no such file";
        } else if (file.find(".rqc") == std::string::npos) {
            why = "; a configuration file's name must contain .rqc";
        } else {
            const std::string owner = appletOfConfiguration(file);
            if (owner.empty()) {
                why = "; the file names no applet (no Typ line)";
            } else if (owner != applet_) {
                // Example: loading a file with Typ='B' into applet A adds "; it is a configuration
                // of B (Typ='B'), not of A".
                why = "; it is a configuration of " + owner + " (Typ='" + owner + "'), not of " + applet_;
            }
        }
        refuse("cannot load " + file + ": " + codeText(rc) + why);
    }

    void events() {
        // Each of the 64 single-bit masks is asked for a name. A null name means that bit has no
        // event, and nothing is printed for it.
        for (int bit = 0; bit < 64; ++bit) {
            const std::uint64_t mask = std::uint64_t{1} << bit;
            if (const char* name = exports_.Fg_getEventName(instance_.slot(), mask)) {
                char maskText[32];
                // The mask is printed as 16 hex digits, so bit 3 shows as 0x0000000000000008.
                std::snprintf(maskText, sizeof maskText, "0x%016llx", static_cast<unsigned long long>(mask));
                std::cout << maskText << "\t" << name << "\n";
            }
        }
    }

    std::string applet_;
    AppletInstance& instance_;
    const AppletExports& exports_;
    HostParameters parameters_;
};

// One per applet named on the command line. An empty failure at the end means the applet opened
// and every one of its steps ran.
struct Session {
    std::string applet;
    std::unique_ptr<AppletInstance> instance;
    std::string failure; // why the applet could not be opened, or the step that failed
};

// The exit status is 2 for no arguments or a usage error and 0 for help and version. Otherwise it
// is 1 when any applet failed to open or had a failed step, and 0 when all succeeded.
int run(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        std::cerr << usageText();
        return 2;
    }
    Invocation invocation;
    try {
        invocation = parseCommandLine(arguments, std::cin, &libraryBesideProgram);
    } catch (const UsageError& error) {
        printError("kalt-host: " + error.message + "\nTry 'kalt-host --help' for more information.");
        return 2;
    }
    if (invocation.action == Invocation::Action::Help) {
        std::cout << usageText();
        return 0;
    }
    if (invocation.action == Invocation::Action::Version) {
        std::cout << "kalt-host " << KALT_HOST_VERSION << "\n";
        return 0;
    }

    LibraryLog log;
    if (invocation.log) {
        std::string problem;
        // A dispatcher that cannot be loaded is reported, and the run goes on without library log
        // lines.
        if (!log.open(problem)) {
            printError("kalt-host: --log: " + problem);
        }
    }
    // Standard output is flushed first, as in printError, so log lines land after the output of
    // the step they follow.
    auto printLog = [&] {
        std::cout.flush();
        log.printNew(std::cerr);
    };

    // Kept loaded until the process ends, as the frame-grabber runtime keeps an applet library.
    // With "all", every library is loaded and an instance of each is open before the first
    // command runs.
    static auto* libraries = new std::vector<std::unique_ptr<AppletLibrary>>();
    // With more than one applet, each applet's output gets an "== applet ==" heading, file names
    // are made per applet, and a summary is printed at the end.
    const bool several = invocation.applets.size() > 1;
    std::vector<Session> sessions;
    for (const std::string& applet : invocation.applets) {
        Session session;
        session.applet = applet;
        libraries->push_back(std::make_unique<AppletLibrary>(applet));
        const AppletLibrary& library = *libraries->back();
        if (!library.loaded()) {
            session.failure = library.error();
        } else {
            session.instance = std::make_unique<AppletInstance>(library, kSimulatedDevice + sessions.size(),
                                                                invocation.flags);
            if (!session.instance->created()) {
                session.failure = "cannot open the applet: Std_entry answered " +
                                  codeText(session.instance->creationError());
                // Dropping the instance marks the session as not opened, so the step loop below
                // only prints its failure.
                session.instance.reset();
            }
        }
        printLog();
        sessions.push_back(std::move(session));
    }

    for (std::size_t i = 0; i < sessions.size(); ++i) {
        Session& session = sessions[i];
        if (several) {
            std::cout << (i > 0 ? "\n" : "") << "== " << session.applet << " ==\n";
        }
        if (!session.instance) {
            printError(session.applet + ": " + session.failure);
            continue;
        }
        AppletRun applet(session.applet, *session.instance);
        for (const Step& step : invocation.steps) {
            std::vector<std::string> stepArguments = step.arguments;
            // With several applets the last argument, the file, is renamed per applet, so
            // "cfg.rqc" becomes "cfg-A.rqc" for applet A.
            if (several && namesFile(step)) {
                stepArguments.back() = fileOfApplet(stepArguments.back(), session.applet);
            }
            try {
                applet.run(step, stepArguments);
                printLog();
            } catch (const StepFailed& failed) {
                printLog();
                session.failure = step.origin + failed.message;
                printError(session.applet + ": " + session.failure);
                // A failed step ends only this applet's steps; the remaining applets still run.
                break;
            }
        }
    }

    int status = 0;
    if (several) {
        std::cout << "\n== summary ==\n";
    }
    for (Session& session : sessions) {
        if (several) {
            std::cout << session.applet << ": "
                      << (session.failure.empty() ? "ok" : "failed: " + session.failure) << "\n";
        }
        if (!session.failure.empty()) {
            status = 1;
        }
        // Instances close in the order they were opened, and the final printLog prints any lines
        // logged while they closed.
        session.instance.reset();
    }
    printLog();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    // argv[0] is dropped, so run sees only the arguments.
    return run(std::vector<std::string>(argv + 1, argv + argc));
}

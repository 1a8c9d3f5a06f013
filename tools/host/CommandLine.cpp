/*
 * Turns the program's arguments into an Invocation. A first pass looks only for help. A second
 * pass reads options and one applet name. The words left over go to StepReader, which splits them
 * at "," words into steps, checks each against the kCommands table and replaces each "-f FILE"
 * step with the lines of that script, nesting up to kDeepestScript. Every problem leaves as a
 * thrown UsageError. An unknown name gets suggestions from closestNames and didYouMean, which
 * HostParameters also uses.
 */
#include "CommandLine.h"

#include "NumberText.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace kalt::host {

namespace {

// One row per command: fewest and most bound the count of plain arguments a step may carry, --all
// not counted, and form is appended after "takes" in the message for a wrong count.
struct CommandSpec {
    const char* name;
    std::size_t fewest;
    std::size_t most;
    const char* form; // what follows the name
};

// findCommand and commandNames walk this table in order. A command added here is accepted by
// StepReader at once, but its "--" options are checked separately in addStep and its help text
// lives in usageText.
constexpr CommandSpec kCommands[] = {
    {"info", 0, 0, ""},           {"list", 0, 0, ""},          {"get", 1, 1, " NAME [--all]"},
    {"set", 2, 2, " NAME VALUE"}, {"describe", 1, 1, " NAME"}, {"xml", 0, 1, " [FILE]"},
    {"save", 1, 1, " FILE"},      {"load", 1, 1, " FILE"},     {"events", 0, 0, ""},
};

// Scripts may run scripts; this deep, they run each other in a circle.
constexpr int kDeepestScript = 8;

// Works on a copy. The unsigned char cast keeps bytes above 127 from reaching toupper as negative
// values, which the C function does not accept.
std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Levenshtein distance: the fewest single-character insertions, deletions and substitutions that
// turn a into b, kept in one row of the table instead of the whole matrix. A swap of two
// neighbours counts 2, so "lsit" is 2 from "list".
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // diagonal holds the previous row's value at j-1, saved before that cell is overwritten;
        // it is the cell a substitution starts from.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The three terms are deletion (row above), insertion (cell just written) and
            // substitution (free on equal characters). For example, "lst" against "list" ends at
            // 1, one insertion.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

const CommandSpec* findCommand(const std::string& name) {
    for (const CommandSpec& spec : kCommands) {
        if (name == spec.name) {
            return &spec;
        }
    }
    return nullptr;
}

std::vector<std::string> commandNames() {
    std::vector<std::string> names;
    for (const CommandSpec& spec : kCommands) {
        names.emplace_back(spec.name);
    }
    return names;
}

// Throws rather than returns, so callers such as canonicalApplet may end without a return
// statement.
[[noreturn]] void usageError(const std::string& message) {
    throw UsageError{message};
}

// Any text parseInteger refuses for a uint32_t becomes a usage error quoting that text.
std::uint32_t parseFlags(const std::string& text) {
    std::uint32_t flags = 0;
    if (!parseInteger(text, flags)) {
        usageError("--flags takes a number from 0 to 4294967295 (decimal or 0x hexadecimal), not '" + text +
                   "'; bit 0 (--flags 1) skips the defaults");
    }
    return flags;
}

// Splits a script line into words: blanks separate them, double or single quotes keep blanks
// inside one word.
std::vector<std::string> lineWords(const std::string& line, const std::string& where) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    // quote holds the opening quote character, or 0 outside quotes. Inside quotes the other quote
    // character is ordinary, and there is no escape character.
    char quote = 0;
    for (char c : line) {
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            } else {
                word.push_back(c);
            }
        } else if (c == '"' || c == '\'') {
            // A quote starts a word even if nothing follows, so "" yields an empty word. Quoted
            // text also joins the letters on either side: ab"c d"e is the single word abc de.
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    // where is the script's "name:line: " prefix, so the message points at the line.
    if (quote != 0) {
        usageError(where + "the quote " + std::string(1, quote) + " is not closed");
    }
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

// Holds only the stream that "-" reads. addWords, addStep and addScript call each other to build
// one flat list of steps in order, with a script's steps taking the place of its -f step.
class StepReader {
public:
    StepReader(std::istream& input) : input_(input) {}

    // Appends the steps of words separated by "," (one word of its own), a "-f FILE" step
    // becoming the steps of that file.
    void addWords(const std::vector<std::string>& words, const std::string& origin, int depth,
                  std::vector<Step>& steps) {
        std::vector<std::string> current;
        // finish closes the words gathered since the last ",". An empty group means a leading,
        // trailing or doubled ",", so "set A 1 ," fails at its end. Only a wholly empty word list
        // passes silently.
        auto finish = [&](bool last) {
            if (current.empty()) {
                if (last && words.empty()) {
                    return;
                }
                usageError(origin +
                           "an empty step: separate commands with ' , ' and give each its arguments");
            }
            addStep(current, origin, depth, steps);
            current.clear();
        };
        for (const std::string& word : words) {
            if (word == ",") {
                finish(false);
            } else {
                current.push_back(word);
            }
        }
        finish(true);
    }

private:
    void addStep(const std::vector<std::string>& words, const std::string& origin, int depth,
                 std::vector<Step>& steps) {
        // words is never empty here, because finish calls only with a non-empty group.
        if (words[0] == "-f" || words[0] == "--file") {
            if (words.size() != 2) {
                usageError(origin + words[0] + " takes one file name (- for standard input)");
            }
            // depth counts nesting. The command line is 0, so its -f file is read at 1, and the
            // ninth nested file (depth 9) is refused by addScript.
            addScript(words[1], origin, depth + 1, steps);
            return;
        }
        Step step;
        step.command = words[0];
        step.origin = origin;
        const CommandSpec* spec = findCommand(step.command);
        if (spec == nullptr) {
            // A word such as -x or --log here is an option written after the first command, so it
            // is reported as an option rather than given suggestions. A lone "-" gets the
            // suggestions.
            if (step.command.size() > 1 && step.command[0] == '-') {
                usageError(origin + "unknown option '" + step.command + "' where a command was expected");
            }
            usageError(origin + "unknown command '" + step.command + "'" +
                       didYouMean(closestNames(step.command, commandNames())));
        }
        for (std::size_t i = 1; i < words.size(); ++i) {
            const std::string& word = words[i];
            // Only words longer than two characters that begin with "--" are options. "-5" and
            // "--" pass as arguments, so negative values can be set.
            if (word.size() > 2 && word.compare(0, 2, "--") == 0) {
                if (step.command == "get" && word == "--all") {
                    step.allEntries = true;
                    continue;
                }
                usageError(origin + "unknown option '" + word + "' of " + step.command);
            }
            step.arguments.push_back(word);
        }
        const std::size_t count = step.arguments.size();
        // With an empty origin, "set FG_WIDTH" gives "set takes NAME VALUE (given: set FG_WIDTH)".
        // "info x" gives "info takes no arguments (given: info x)" plus the hint about ' , '.
        if (count < spec->fewest || count > spec->most) {
            std::string message = origin + step.command + " takes" +
                                  (spec->most == 0 ? " no arguments" : "") + spec->form +
                                  " (given: " + stepText(step) + ")";
            if (count > spec->most) {
                message += "; separate several commands with ' , '";
            }
            usageError(message);
        }
        steps.push_back(std::move(step));
    }

    void addScript(const std::string& name, const std::string& origin, int depth, std::vector<Step>& steps) {
        // The check comes before the file is opened, so a script that names itself fails here
        // rather than reading forever.
        if (depth > kDeepestScript) {
            usageError(origin + "scripts run each other more than " + std::to_string(kDeepestScript) +
                       " deep (does one run itself?)");
        }
        std::ifstream file;
        // "-" reads the stream handed to parseCommandLine instead of opening a file. Files open in
        // binary mode and a trailing "\r" is removed below, so both line endings read alike.
        std::istream* in = &input_;
        const std::string shownName = name == "-" ? "standard input" : name;
        if (name != "-") {
            file.open(name, std::ios::binary);
            if (!file) {
                usageError(origin + "cannot read the script " + name);
            }
            in = &file;
        }
        std::string line;
        // number counts every line read, skipped ones too, so the reported line number matches the
        // file.
        for (int number = 1; std::getline(*in, line); ++number) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            // Only a line whose first non-blank character is "#" is skipped; a "#" later in a line
            // is an ordinary character.
            const std::size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line[first] == '#') {
                continue;
            }
            // Each step from this line carries this origin, and any error about the line starts
            // with it.
            const std::string where = shownName + ":" + std::to_string(number) + ": ";
            addWords(lineWords(line, where), where, depth, steps);
        }
    }

    std::istream& input_;
};

// Matches ignoring case and returns the table's spelling, so "plover" becomes "Plover". A name
// outside the five is passed to libraryExists as typed. "all" joins the list only for the message,
// since parseCommandLine handles the exact word before calling here; "ALL" therefore ends here and
// is told "did you mean all?".
std::string canonicalApplet(const std::string& name, bool (*libraryExists)(const std::string&)) {
    for (const char* applet : kApplets) {
        if (upper(name) == upper(applet)) {
            return applet;
        }
    }
    if (libraryExists != nullptr && libraryExists(name)) {
        return name;
    }
    std::vector<std::string> known(std::begin(kApplets), std::end(kApplets));
    known.emplace_back("all");
    std::string message =
        "unknown applet '" + name + "'" + didYouMean(closestNames(name, known)) + "; applets:";
    for (const std::string& applet : known) {
        message += " " + applet;
    }
    usageError(message);
}

} // namespace

// Scores each candidate by edit distance, also trying the text with "FG_" in front unless it
// already starts so. A candidate is kept if it is within the limit, or if it contains a text of
// three or more letters. The lowest scores come first, with ties in name order.
std::vector<std::string> closestNames(const std::string& text, const std::vector<std::string>& candidates,
                                      std::size_t most) {
    const std::string wanted = upper(text);
    if (wanted.empty()) {
        return {};
    }
    // One typing mistake in four letters, at least one: never so many that any short name fits.
    const std::size_t limit = std::max<std::size_t>(1, wanted.size() / 4);
    std::vector<std::pair<std::size_t, std::string>> scored;
    for (const std::string& candidate : candidates) {
        const std::string name = upper(candidate);
        // A candidate equal but for case ends the search and is the only answer, however many
        // others are close.
        if (name == wanted) {
            return {candidate};
        }
        // For "widt" the limit is max(1, 4 / 4) = 1. "FG_WIDTH" is 4 away directly but 1 away from
        // "FG_WIDT", so it scores 1.
        std::size_t distance = editDistance(wanted, name);
        if (wanted.compare(0, 3, "FG_") != 0) {
            distance = std::min(distance, editDistance("FG_" + wanted, name));
        }
        if (distance <= limit) {
            scored.emplace_back(distance, candidate);
        } else if (wanted.size() >= 3 && name.find(wanted) != std::string::npos) {
            // Containment scores above the limit, so it ranks after every near miss, shorter names
            // first: "WID" in "FG_WIDTH" scores 1 + 1 + 8 - 3 = 7. The name contains the text, so
            // the subtraction cannot go below zero.
            scored.emplace_back(limit + 1 + name.size() - wanted.size(), candidate);
        }
    }
    std::sort(scored.begin(), scored.end());
    std::vector<std::string> names;
    for (std::size_t i = 0; i < scored.size() && i < most; ++i) {
        names.push_back(scored[i].second);
    }
    return names;
}

// One name gives " (did you mean A?)", two give " (did you mean A or B?)", and three give " (did
// you mean A, B or C?)".
std::string didYouMean(const std::vector<std::string>& names) {
    if (names.empty()) {
        return "";
    }
    std::string text = " (did you mean ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            text += i + 1 == names.size() ? " or " : ", ";
        }
        text += names[i];
    }
    return text + "?)";
}

// --all is always written last, wherever it stood in the input.
std::string stepText(const Step& step) {
    std::string text = step.command;
    for (const std::string& argument : step.arguments) {
        text += " " + argument;
    }
    if (step.allEntries) {
        text += " --all";
    }
    return text;
}

// xml without a file writes to standard output, so it names no file.
bool namesFile(const Step& step) {
    return (step.command == "save" || step.command == "load" || step.command == "xml") &&
           !step.arguments.empty();
}

Invocation parseCommandLine(const std::vector<std::string>& arguments, std::istream& input,
                            bool (*libraryExists)(const std::string& name)) {
    Invocation invocation;
    // Help wins wherever it stands, as in most command-line tools.
    for (const std::string& argument : arguments) {
        // The scan stops at "--", so a -h after it is not taken as help.
        if (argument == "--") {
            break;
        }
        if (argument == "-h" || argument == "--help") {
            invocation.action = Invocation::Action::Help;
            return invocation;
        }
    }
    std::size_t i = 0;
    bool appletSeen = false;
    bool optionsEnded = false;
    // Options stand before the applet or right after it, before the first command.
    for (; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" is never an option, and after "--" nothing is.
        const bool option = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        // Once the applet is read, -f starts the steps, so "Plover -f s.txt" reads a script.
        // Before the applet, -f falls to "unknown option".
        if (option && appletSeen && (argument == "-f" || argument == "--file")) {
            break; // a step
        }
        if (option) {
            if (argument == "--version") {
                invocation.action = Invocation::Action::Version;
                return invocation;
            } else if (argument == "--log") {
                invocation.log = true;
            } else if (argument == "--flags") {
                if (i + 1 == arguments.size()) {
                    usageError("--flags needs a number (bit 0 set, --flags 1, skips the defaults)");
                }
                // The next argument is taken as the number whatever it looks like, so "--flags
                // --log" fails in parseFlags.
                invocation.flags = parseFlags(arguments[++i]);
            } else if (argument.compare(0, 8, "--flags=") == 0) {
                invocation.flags = parseFlags(argument.substr(8));
            } else if (argument == "--") {
                optionsEnded = true;
            } else {
                usageError("unknown option '" + argument + "'");
            }
            continue;
        }
        // The second non-option word is the first command. Options may still come between the
        // applet and it, as in "Plover --log info".
        if (appletSeen) {
            break;
        }
        appletSeen = true;
        // Only the exact lower-case word selects every applet, in kApplets order.
        if (argument == "all") {
            invocation.applets.assign(std::begin(kApplets), std::end(kApplets));
        } else {
            invocation.applets.push_back(canonicalApplet(argument, libraryExists));
        }
    }
    if (!appletSeen) {
        usageError("no applet given");
    }
    // i is where the loop stopped: the first command, a -f, or the end of the arguments.
    const std::vector<std::string> rest(arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
    if (rest.empty()) {
        // applets is not empty here, because appletSeen is set only right before an assign or a
        // canonicalApplet call that returns a name or throws.
        usageError("no command given for " +
                   std::string(invocation.applets.size() > 1 ? "all" : invocation.applets[0]));
    }
    // The top level starts with an empty origin at depth 0; steps from scripts carry their own
    // "file:line: " origin.
    StepReader(input).addWords(rest, "", 0, invocation.steps);
    // This is reached when every -f script holds only blank or comment lines.
    if (invocation.steps.empty()) {
        usageError("the script holds no command");
    }
    return invocation;
}

// This text is kept apart from kCommands and the option parsing, so a change to either must be
// repeated here.
const char* usageText() {
    return "usage: kalt-host [options] APPLET COMMAND [ARGUMENTS] [ , COMMAND [ARGUMENTS] ]...\n"
           "       kalt-host [options] APPLET -f FILE\n"
           "\n"
           "Opens the simulated board with an applet library, as the frame-grabber runtime does,\n"
           "and runs the commands on that one instance in turn: a value set by one command is there\n"
           "for the next (kalt-host Plover set FG_WIDTH 2048 , save cam.rqc). -f FILE reads the\n"
           "commands from a file, one a line (blank lines and lines starting with # are skipped;\n"
           "- reads standard input). The first command refused ends the run.\n"
           "\n"
           "APPLET: Kestrel, Plover, Merlin, Avocet, Godwit, or all: every library loaded into this\n"
           "process and an instance of each open at once, the commands run on each in turn; an\n"
           "applet that fails does not stop the others, and a line per applet ends the output.\n"
           "With all a FILE names one file per applet: cam.rqc becomes cam-Kestrel.rqc, ...\n"
           "\n"
           "commands:\n"
           "  info               the applet information\n"
           "  list               every parameter: index, name, id, access, value, description\n"
           "  get NAME [--all]   a parameter's value; --all: every entry of a table\n"
           "  set NAME VALUE     sets a parameter: a number, a text, or for an enumeration its\n"
           "                     constant (FG_YES), its display name (Yes) or its number (1)\n"
           "  describe NAME      type, access, limits or allowed values, unit, description, value\n"
           "  xml [FILE]         the GenApi register description, to FILE or standard output\n"
           "  save FILE          saves the camera configuration (the name must contain .rqc)\n"
           "  load FILE          loads a camera configuration and shows the values it changed\n"
           "  events             the applet's events and their masks\n"
           "\n"
           "options (before the first command):\n"
           "  --flags N          the flags of the instance's creation, decimal or 0x hexadecimal;\n"
           "                     bit 0 (--flags 1) skips the defaults, so that the parameters keep\n"
           "                     the design's values; every bit also goes to the runtime\n"
           "  --log              the libraries' log lines, with their level, on standard error\n"
           "  -h, --help         this text\n"
           "  --version          the program's version\n"
           "\n"
           "exit status: 0 done, 1 an operation failed or was refused, 2 a usage error\n";
}

} // namespace kalt::host

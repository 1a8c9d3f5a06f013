// kalt-host: opens the simulated board with an applet library the way the frame-grabber runtime
// does and calls its exports from the command line.
#include "AppletClient.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using kalt::host::AppletInstance;
using kalt::host::AppletLibrary;

constexpr std::uint64_t kSimulatedDevice = 1;

// "<code>", shown in place of a value that could not be read.
std::string codeText(std::int32_t code) {
    std::string text(1, '<');
    text.append(std::to_string(code)).push_back('>');
    return text;
}

int usage() {
    std::cerr << "usage: kalt-host [--flags N] <Applet> <command> [arguments]\n"
                 "Applet: Kestrel, Plover, Merlin, Avocet, Godwit, or all: every library loaded into\n"
                 "this process and an instance of each open at once, the command run on each in turn\n"
                 "(a FILE then names one file per applet: out.rqc becomes out-Kestrel.rqc, ...)\n"
                 "commands:\n"
                 "  info               applet information\n"
                 "  list               every parameter: index, name, id, value, description\n"
                 "  get NAME           a parameter's value\n"
                 "  set NAME VALUE     set a parameter (numbers, enumeration names or text)\n"
                 "  xml [FILE]         the GenApi register description (to FILE or standard output)\n"
                 "  save FILE          save the camera configuration\n"
                 "  load FILE          load a camera configuration\n"
                 "  events             the applet's events\n";
    return 2;
}

int fail(const std::string& what, std::int32_t code) {
    std::cerr << what << " failed: " << code << " (" << kalt::host::errorMeaning(code) << ")\n";
    return 1;
}

int info(const kalt::host::AppletExports& exports, AppletInstance& instance) {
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
        if (exports.Info(item.key, 0, 0, nullptr, &text) == 0 && text != nullptr) {
            std::cout << item.label << ": " << static_cast<const char*>(text) << "\n";
        }
    }
    std::uint64_t imageSize = 0;
    const void* image = nullptr;
    exports.Info(1042, 0, 0, &imageSize, &image);
    std::cout << "hardware applet image: " << imageSize << " bytes\n";
    std::cout << "board type: " << exports.Info(2176, 0, 0, nullptr, nullptr) << "\n";
    std::cout << "parameters: " << exports.Fg_getNrOfParameter(instance.slot()) << "\n";
    return 0;
}

int list(const kalt::host::AppletExports& exports, AppletInstance& instance) {
    std::int32_t count = exports.Fg_getNrOfParameter(instance.slot());
    for (std::int32_t index = 0; index < count; ++index) {
        const char* name = exports.Fg_getParameterName(instance.slot(), index);
        std::int32_t id = exports.Fg_getParameterId(instance.slot(), index);
        std::int32_t rc = 0;
        std::string value = instance.valueText(id, &rc);
        if (rc != 0) {
            value = codeText(rc);
        }
        std::string nameText = name != nullptr ? name : "?";
        std::cout << index << "\t" << nameText << "\t" << id << "\t" << value << "\t"
                  << instance.description(nameText) << "\n";
    }
    return 0;
}

int xml(const kalt::host::AppletExports& exports, AppletInstance& instance, const char* file) {
    std::uint64_t size = 0;
    std::int32_t rc = exports.Fg_getParameterInfoXML(instance.slot(), 0, nullptr, &size);
    if (rc != 0) {
        return fail("Fg_getParameterInfoXML", rc);
    }
    std::vector<char> buffer(size + 1, '\0');
    rc = exports.Fg_getParameterInfoXML(instance.slot(), 0, buffer.data(), &size);
    if (rc != 0) {
        return fail("Fg_getParameterInfoXML", rc);
    }
    std::string document(buffer.data(), std::strlen(buffer.data()));
    if (file == nullptr) {
        std::cout << document;
        return 0;
    }
    std::ofstream out(file, std::ios::binary);
    out << document;
    if (!out) {
        std::cerr << "cannot write " << file << "\n";
        return 1;
    }
    return 0;
}

int events(const kalt::host::AppletExports& exports, AppletInstance& instance) {
    for (int bit = 0; bit < 64; ++bit) {
        std::uint64_t mask = std::uint64_t{1} << bit;
        if (const char* name = exports.Fg_getEventName(instance.slot(), mask)) {
            char maskText[32];
            std::snprintf(maskText, sizeof maskText, "0x%016llx", static_cast<unsigned long long>(mask));
            std::cout << maskText << "\t" << name << "\n";
        }
    }
    return 0;
}

// The applet libraries, in the order "all" opens them.
constexpr const char* kApplets[] = {"Kestrel", "Plover", "Merlin", "Avocet", "Godwit"};

int runCommand(AppletInstance& instance, const std::string& command, const std::vector<const char*>& args);

// With every applet open, each command that names a file gets a file of its own, so that no
// applet's configuration overwrites another's and each loads back its own.
std::string fileOfApplet(const char* file, const std::string& applet) {
    const std::filesystem::path path(file);
    std::filesystem::path own = path.stem();
    own += "-" + applet;
    own += path.extension();
    return (path.parent_path() / own).string();
}

int run(int argc, char** argv) {
    std::uint32_t flags = 0;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--flags") == 0) {
        flags = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 0));
        first = 3;
    }
    if (argc - first < 2) {
        return usage();
    }
    std::string applet = argv[first];
    std::string command = argv[first + 1];
    std::vector<const char*> args(argv + first + 2, argv + argc);

    // Kept loaded until the process ends, as the frame-grabber runtime keeps an applet library.
    // With "all", every library is loaded and an instance of each is open before the first
    // command runs.
    const std::vector<std::string> applets =
        applet == "all" ? std::vector<std::string>(std::begin(kApplets), std::end(kApplets))
                        : std::vector<std::string>{applet};
    std::vector<std::unique_ptr<AppletInstance>> instances;
    for (const std::string& name : applets) {
        AppletLibrary* library = new AppletLibrary(name);
        if (!library->loaded()) {
            std::cerr << library->error() << "\n";
            return 1;
        }
        instances.push_back(
            std::make_unique<AppletInstance>(*library, kSimulatedDevice + instances.size(), flags));
        if (!instances.back()->created()) {
            return fail(name + ": Std_entry", instances.back()->creationError());
        }
    }
    int result = 0;
    for (std::size_t i = 0; i < instances.size() && result == 0; ++i) {
        if (applets.size() > 1) {
            std::cout << (i > 0 ? "\n" : "") << "== " << applets[i] << " ==\n";
        }
        std::string ownFile;
        std::vector<const char*> ownArgs = args;
        const bool namesFile = command == "save" || command == "load" || command == "xml";
        if (applets.size() > 1 && namesFile && !ownArgs.empty()) {
            ownFile = fileOfApplet(ownArgs.back(), applets[i]);
            ownArgs.back() = ownFile.c_str();
        }
        result = runCommand(*instances[i], command, ownArgs);
    }
    return result;
}

int runCommand(AppletInstance& instance, const std::string& command, const std::vector<const char*>& args) {
    const auto& exports = instance.exports();
    auto idOf = [&](const char* name) { return exports.Fg_getParameterIdByName(instance.slot(), name); };

    if (command == "info" && args.empty()) {
        return info(exports, instance);
    }
    if (command == "list" && args.empty()) {
        return list(exports, instance);
    }
    if (command == "get" && args.size() == 1) {
        std::int32_t id = idOf(args[0]);
        if (id < 0) {
            return fail("Fg_getParameterIdByName", id);
        }
        std::int32_t rc = 0;
        std::string value = instance.valueText(id, &rc);
        if (rc != 0) {
            return fail("Fg_getParameterWithType", rc);
        }
        std::cout << value << "\n";
        return 0;
    }
    if (command == "set" && args.size() == 2) {
        std::int32_t id = idOf(args[0]);
        if (id < 0) {
            return fail("Fg_getParameterIdByName", id);
        }
        std::int32_t rc = instance.setFromText(id, args[1]);
        if (rc != 0) {
            return fail("Fg_setParameterWithType", rc);
        }
        std::int32_t readRc = 0;
        std::string value = instance.valueText(id, &readRc);
        std::cout << args[0] << " = " << (readRc == 0 ? value : codeText(readRc)) << "\n";
        return 0;
    }
    if (command == "xml" && args.size() <= 1) {
        return xml(exports, instance, args.empty() ? nullptr : args[0]);
    }
    if ((command == "save" || command == "load") && args.size() == 1) {
        std::int32_t rc = command == "save" ? exports.Fg_saveConfig(instance.slot(), args[0])
                                            : exports.Fg_loadConfig(instance.slot(), args[0]);
        if (rc != 0) {
            return fail(command == "save" ? "Fg_saveConfig" : "Fg_loadConfig", rc);
        }
        std::cout << (command == "save" ? "saved " : "loaded ") << args[0] << "\n";
        return 0;
    }
    if (command == "events" && args.empty()) {
        return events(exports, instance);
    }
    return usage();
}

} // namespace

int main(int argc, char** argv) {
    return run(argc, argv);
}

// Saving and loading a camera configuration file: the file, its header and the applet check. The
// applet's own values are written and read by its saveConfigValues and loadConfigValues.
#include "configfile/Fg_ConfigFileParser.h"
#include "wrapper/FgHxWrapper.h"

#include <atomic>
#include <clocale>
#include <string>

namespace {

constexpr std::int32_t fileMissing = -2076;
constexpr std::int32_t contentNotAcceptable = -5000;
constexpr std::int32_t writeFailed = -5001;

// Configuration files have always been handled under the "English" C locale, which stays set in the
// process afterwards; where no such locale exists nothing changes. Numbers in the files do not
// depend on it: the parser formats and reads them with a decimal point in any locale.
void selectEnglishLocale() {
    // NULL where the locale does not exist (POSIX systems): the process locale then stays as it was,
    // and asking again would only search the system's locales again at every load and save.
    static std::atomic<bool> missing{false};
    if (!missing.load(std::memory_order_relaxed) && std::setlocale(LC_ALL, "English") == nullptr) {
        missing.store(true, std::memory_order_relaxed);
    }
}

} // namespace

std::int32_t FgHxWrapper::saveConfig(RuntimeHandle /*runtimeHandle*/, const char* fileName) {
    selectEnglishLocale();
    Fg_ConfigFileParser parser;
    if (!parser.setSaveFile(fileName)) {
        setLastErrorNumber(writeFailed);
        return writeFailed;
    }
    parser.writeConfigFileHeader();
    parser.writeConfigFile("Hersteller", getVendorName());
    parser.writeConfigFile("Typ", getAppletName());
    parser.writeConfigFile("Version", getAppletVersion());
    parser.writeConfigFileIntKey("LoadAppletId", getLoadAppletId());
    parser.writeConfigFileIntKey("AktivePort", 0);
    try {
        saveConfigValues(parser);
    } catch (int) {
        // A value that cannot be obtained costs only its own line; the rest of the file stands.
    }
    // A file that could not be written completely (a full disk) is no saved configuration.
    if (parser.writeFailed()) {
        setLastErrorNumber(writeFailed);
        return writeFailed;
    }
    setLastErrorNumber(0);
    return 0;
}

std::int32_t FgHxWrapper::loadConfig(RuntimeHandle /*runtimeHandle*/, const char* fileName) {
    selectEnglishLocale();
    // Opened only when the path names a configuration file that can be read.
    Fg_ConfigFileParser parser(fileName, true);
    // A missing file (or a folder) answers -2076 but is recorded as -5000, as callers have always
    // seen it.
    if (!parser.isOpen()) {
        setLastErrorNumber(contentNotAcceptable);
        return fileMissing;
    }
    const auto refuse = [this] {
        setLastErrorNumber(contentNotAcceptable);
        return contentNotAcceptable;
    };
    std::string value;
    if (parser.parseKeyFromLine("Hersteller", value) != 0) {
        return refuse();
    }
    if (parser.parseKeyFromLine("Typ", value) != 0) {
        return refuse();
    }
    const char* appletName = getAppletName();
    if (appletName == nullptr || value != appletName) {
        return refuse();
    }
    std::int32_t activePort = 0;
    if (parser.parseIntKeyFromHeader("AktivePort", &activePort) != 0) {
        return refuse();
    }
    // Values always come from the section of port 0, whatever the header names as active.
    bool loaded = false;
    try {
        loaded = loadConfigValues(parser);
    } catch (int) {
        loaded = false;
    }
    if (!loaded) {
        return refuse();
    }
    setLastErrorNumber(0);
    return 0;
}

#include "configfile/Fg_ConfigFileParser.h"

#include "configfile/TextScan.h"

#include <cstring>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr const char* errorText = "Error";

} // namespace

struct Fg_ConfigFileParser::Index {
    explicit Index(std::FILE* stream) : text(stream) {}

    // The first line containing the text anywhere (npos when none does).
    std::size_t lineContaining(std::string_view part) {
        for (const auto& [searched, line] : containing) {
            if (searched == part) {
                return line;
            }
        }
        const std::size_t line = text.findLineContaining(part);
        containing.emplace_back(std::string(part), line);
        return line;
    }

    // The first line from the line starting at from on that begins with the key followed by "="
    // (npos when none does).
    std::size_t keyLine(std::size_t from, std::string_view key) {
        if (key.find('=') != std::string_view::npos) {
            // No line's name (its text before the first "=") can be such a key; search line by line.
            for (std::size_t line = from; line < text.end(); line = text.nextLine(line)) {
                const std::string_view candidate = text.lineAt(line);
                if (candidate.starts_with(key) && candidate.size() > key.size() && candidate[key.size()] == '=') {
                    return line;
                }
            }
            return kalt::files::LineText::npos;
        }
        Names* names = nullptr;
        for (Names& candidate : sections) {
            if (candidate.from == from) {
                names = &candidate;
                break;
            }
        }
        if (names == nullptr) {
            names = &sections.emplace_back(Names{from, from, {}});
        }
        if (const auto found = names->first.find(key); found != names->first.end()) {
            return found->second;
        }
        // Read on from where earlier lookups stopped, noting the first line of every name met.
        while (names->readTo < text.end()) {
            const std::size_t line = names->readTo;
            const std::string_view content = text.lineAt(line);
            names->readTo = line + content.size() + 1;
            const std::size_t equals = content.find('=');
            if (equals == std::string_view::npos) {
                continue;
            }
            const std::string_view name = content.substr(0, equals);
            names->first.emplace(name, line);
            if (name == key) {
                return line;
            }
        }
        return kalt::files::LineText::npos;
    }

    // The names of the lines from one line on (the one after a section line).
    struct Names {
        std::size_t from;
        std::size_t readTo;                                      // lines before it are noted
        std::unordered_map<std::string_view, std::size_t> first; // name -> its first line
    };

    kalt::files::LineText text;
    std::vector<std::pair<std::string, std::size_t>> containing;
    std::vector<Names> sections;
};

void Fg_ConfigFileParser::FileCloser::operator()(std::FILE* stream) const {
    std::fflush(stream);
    std::fclose(stream);
}

// Binary: the reader takes line ends alike on every build, CRLF included.
Fg_ConfigFileParser::Fg_ConfigFileParser(const char* path, bool readMode) {
    if (path != nullptr && checkFileType(path)) {
        file.reset(kalt::files::openReadable(path, readMode ? "rb" : "r+b"));
    }
}

Fg_ConfigFileParser::~Fg_ConfigFileParser() = default;

bool Fg_ConfigFileParser::checkFileType(const char* path) {
    return path != nullptr && std::strstr(path, ".rqc") != nullptr;
}

bool Fg_ConfigFileParser::checkFileExist(const char* path) {
    return kalt::files::isReadableFile(path);
}

Fg_ConfigFileParser::Index& Fg_ConfigFileParser::index() {
    if (lines == nullptr) {
        lines = std::make_unique<Index>(file.get());
    }
    return *lines;
}

bool Fg_ConfigFileParser::setSaveFile(const char* path) {
    if (!checkFileType(path)) {
        return false;
    }
    // Text mode: the files carry the platform's line ends, CRLF on Windows.
    lines.reset();
    file.reset(std::fopen(path, "w"));
    return file != nullptr;
}

bool Fg_ConfigFileParser::writeFailed() const {
    return file != nullptr && std::ferror(file.get()) != 0;
}

void Fg_ConfigFileParser::write(const std::string& text) {
    if (file == nullptr) {
        return;
    }
    lines.reset();
    std::fwrite(text.data(), 1, text.size(), file.get());
    std::fflush(file.get());
}

void Fg_ConfigFileParser::writeConfigFileHeader() {
    write(headerSection);
    write("\nConfigFileVersion=2.0;\n");
}

void Fg_ConfigFileParser::writeConfigFile(const char* key, const char* text) {
    write(std::string(key != nullptr ? key : "") + "='" + (text != nullptr ? text : "") + "';\n");
}

void Fg_ConfigFileParser::writeConfigFileValue(const char* key, const char* text) {
    write(std::string(key != nullptr ? key : "") + "=" + (text != nullptr ? text : "") + ";\n");
}

void Fg_ConfigFileParser::writePortSection(int port) {
    std::string text(1, '\n');
    text.append(getPortSection(port)).append(1, '\n');
    write(text);
}

void Fg_ConfigFileParser::writeConfigFileIntKey(const char* key, std::int32_t value) {
    writeConfigFileValue(key, kalt::files::formatInt(value).c_str());
}

void Fg_ConfigFileParser::writeConfigFileUInt64Key(const char* key, std::uint64_t value) {
    writeConfigFileValue(key, kalt::files::formatUInt(value).c_str());
}

void Fg_ConfigFileParser::writeConfigFileUInt64Key(const char* key, std::int64_t value) {
    writeConfigFileValue(key, kalt::files::formatInt(value).c_str());
}

void Fg_ConfigFileParser::writeConfigFileDoubleKey(const char* key, double value) {
    writeConfigFileValue(key, kalt::files::formatDouble12(value).c_str());
}

int Fg_ConfigFileParser::parseKeyFromLine(const char* key, std::string& value) {
    if (file != nullptr && key != nullptr) {
        Index& found = index();
        const std::size_t line = found.lineContaining(key);
        if (line != kalt::files::LineText::npos) {
            kalt::files::Tokenizer tokens(found.text.lineAt(line));
            tokens.next("='");
            value = std::string(tokens.next("='").value_or(std::string_view{}));
            return 0;
        }
    }
    value = errorText;
    return keyNotFound;
}

int Fg_ConfigFileParser::parseKey(const char* section, const char* key, std::string& value) {
    value = errorText;
    if (file == nullptr || section == nullptr || key == nullptr) {
        return keyNotFound;
    }
    Index& found = index();
    const std::size_t sectionLine = found.lineContaining(section);
    if (sectionLine == kalt::files::LineText::npos) {
        return keyNotFound;
    }
    const std::size_t line = found.keyLine(found.text.nextLine(sectionLine), key);
    if (line == kalt::files::LineText::npos) {
        return keyNotFound;
    }
    kalt::files::Tokenizer tokens(found.text.lineAt(line));
    tokens.next("=;");
    const auto token = tokens.next("=;'");
    if (!token || token->empty() || token->front() == '\r' || token->front() == '\n') {
        value.clear();
    } else {
        value = std::string(*token);
    }
    return 0;
}

std::string Fg_ConfigFileParser::getPortSection(int port) {
    return std::string("[Port ") + static_cast<char>('A' + port) + "]";
}

template <class T> int Fg_ConfigFileParser::parseNumberKey(const char* section, const char* key, T* out) {
    std::string value;
    const int result = parseKey(section, key, value);
    if (out == nullptr || result != 0 || value.find(errorText) != std::string::npos) {
        return -1;
    }
    if constexpr (std::is_same_v<T, double>) {
        return getDoubleValue(value, out);
    } else {
        return getIntValue(value, out);
    }
}

int Fg_ConfigFileParser::parseIntKey(const char* section, const char* key, std::int32_t* out) {
    return parseNumberKey(section, key, out);
}

int Fg_ConfigFileParser::parseIntKey(const char* section, const char* key, std::uint64_t* out) {
    return parseNumberKey(section, key, out);
}

int Fg_ConfigFileParser::parseIntKey(const char* section, const char* key, std::int64_t* out) {
    return parseNumberKey(section, key, out);
}

int Fg_ConfigFileParser::parseDoubleKey(const char* section, const char* key, double* out) {
    return parseNumberKey(section, key, out);
}

int Fg_ConfigFileParser::parseIntKeyFromHeader(const char* key, std::int32_t* out) {
    return parseNumberKey(headerSection, key, out);
}

int Fg_ConfigFileParser::parsePortIntKey(int port, const char* key, std::int32_t* out) {
    return key == nullptr ? -1 : parseIntKey(getPortSection(port).c_str(), key, out);
}

int Fg_ConfigFileParser::parsePortIntKey(int port, const char* key, std::uint64_t* out) {
    return key == nullptr ? -1 : parseIntKey(getPortSection(port).c_str(), key, out);
}

int Fg_ConfigFileParser::parsePortIntKey(int port, const char* key, std::int64_t* out) {
    return key == nullptr ? -1 : parseIntKey(getPortSection(port).c_str(), key, out);
}

int Fg_ConfigFileParser::parsePortDoubleKey(int port, const char* key, double* out) {
    return key == nullptr ? -1 : parseDoubleKey(getPortSection(port).c_str(), key, out);
}

int Fg_ConfigFileParser::parsePortKey(int port, const char* key, std::string& value) {
    return key == nullptr ? -1 : parseKey(getPortSection(port).c_str(), key, value);
}

int Fg_ConfigFileParser::parsePortKey(int port, const char* key, char* destination,
                                      std::size_t destinationSize) {
    if (key == nullptr || destination == nullptr || destinationSize == 0) {
        return -1;
    }
    std::string value;
    const int result = parsePortKey(port, key, value);
    const std::size_t length = value.size() < destinationSize ? value.size() : destinationSize - 1;
    std::memcpy(destination, value.data(), length);
    destination[length] = '\0';
    return result;
}

int Fg_ConfigFileParser::getIntValue(const std::string& text, std::int32_t* out) {
    *out = kalt::files::toInt32(text);
    return 0;
}

int Fg_ConfigFileParser::getIntValue(const std::string& text, std::uint64_t* out) {
    *out = kalt::files::toUInt64(text);
    return 0;
}

int Fg_ConfigFileParser::getIntValue(const std::string& text, std::int64_t* out) {
    *out = kalt::files::toInt64(text);
    return 0;
}

int Fg_ConfigFileParser::getDoubleValue(const std::string& text, double* out) {
    *out = kalt::files::toDouble(text);
    return 0;
}

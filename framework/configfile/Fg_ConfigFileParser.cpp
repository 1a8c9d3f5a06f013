#include "configfile/Fg_ConfigFileParser.h"

#include "configfile/TextScan.h"

#include <cstring>
#include <string_view>
#include <type_traits>

namespace {

constexpr const char* errorText = "Error";

} // namespace

void Fg_ConfigFileParser::FileCloser::operator()(std::FILE* stream) const {
    std::fflush(stream);
    std::fclose(stream);
}

Fg_ConfigFileParser::Fg_ConfigFileParser(const char* path, bool readMode) {
    if (path != nullptr && checkFileType(path) && checkFileExist(path)) {
        file.reset(std::fopen(path, readMode ? "r" : "r+"));
    }
}

Fg_ConfigFileParser::~Fg_ConfigFileParser() = default;

bool Fg_ConfigFileParser::checkFileType(const char* path) {
    return path != nullptr && std::strstr(path, ".rqc") != nullptr;
}

bool Fg_ConfigFileParser::checkFileExist(const char* path) {
    if (path == nullptr) {
        return false;
    }
    std::FILE* stream = std::fopen(path, "r");
    if (stream == nullptr) {
        return false;
    }
    std::fclose(stream);
    return true;
}

bool Fg_ConfigFileParser::setSaveFile(const char* path) {
    if (!checkFileType(path)) {
        return false;
    }
    // Text mode: the files carry the platform's line ends, CRLF on Windows.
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
        std::rewind(file.get());
        kalt::files::LineReader reader(file.get());
        while (const auto line = reader.next()) {
            if (line->find(key) == std::string_view::npos) {
                continue;
            }
            kalt::files::Tokenizer tokens(*line);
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
    std::rewind(file.get());
    kalt::files::LineReader reader(file.get());
    bool sectionFound = false;
    while (const auto line = reader.next()) {
        if (line->find(section) != std::string_view::npos) {
            sectionFound = true;
            break;
        }
    }
    if (!sectionFound) {
        return keyNotFound;
    }
    const std::string_view keyText(key);
    while (const auto line = reader.next()) {
        if (!line->starts_with(keyText) || line->size() <= keyText.size() || (*line)[keyText.size()] != '=') {
            continue;
        }
        kalt::files::Tokenizer tokens(*line);
        tokens.next("=;");
        const auto token = tokens.next("=;'");
        if (!token || token->empty() || token->front() == '\r' || token->front() == '\n') {
            value.clear();
        } else {
            value = std::string(*token);
        }
        return 0;
    }
    return keyNotFound;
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

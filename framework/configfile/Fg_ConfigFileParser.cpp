#include "configfile/Fg_ConfigFileParser.h"

#include "configfile/TextScan.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view errorText = "Error";

// The key names of the lines after a section, each with its first line, in the order they were
// noted. A load asks for nearly every name, mostly in the order the file has them: so a lookup
// first tries the entry after the one found last, and only then the hash table.
class NameTable {
public:
    // The line noted for the name, or nullopt. The name's hash is computed only where the entry
    // after the last one found does not answer, into hashed (0 where not).
    std::optional<std::string_view> find(std::string_view name, std::uint64_t& hashed) {
        if (cursor < entries.size() && entries[cursor].name == name) {
            hashed = 0;
            return entries[cursor++].line;
        }
        hashed = hash(name);
        return findHashed(name, hashed);
    }

    // Notes the line for its name unless the name has one already; whether it was noted. The line
    // is asked for (and kept) only then. A known hash of the name may be given (0: none).
    template <class KeepLine> bool noteFirst(std::string_view name, std::uint64_t hashed, KeepLine&& keepLine) {
        if (hashed == 0) {
            hashed = hash(name);
        }
        if (2 * (entries.size() + 1) > slots.size()) {
            grow();
        }
        const std::size_t slot = slotOf(name, hashed);
        if (slots[slot] != 0) {
            return false;
        }
        if (entries.empty()) {
            entries.reserve(slots.size() / 2); // an applet's file fits at once
        }
        const std::string_view line = keepLine();
        entries.push_back({line.substr(0, name.size()), line, hashed});
        slots[slot] = static_cast<std::uint32_t>(entries.size());
        return true;
    }

    // The next lookup tries the entry after the last one noted first.
    void lookAfterLastNoted() { cursor = entries.size(); }

private:
    struct Entry {
        std::string_view name;
        std::string_view line;
        std::uint64_t hash;
    };

    // Eight bytes at a time (names are some thirty characters long), the last eight overlapping the
    // ones before; never 0, which stands for "not computed".
    static std::uint64_t hash(std::string_view name) {
        std::uint64_t value = (name.size() + 1) * 0x9E3779B97F4A7C15;
        const auto mix = [&value](std::uint64_t word) {
            value = (value ^ word) * 0xBF58476D1CE4E5B9;
            value ^= value >> 31;
        };
        if (name.size() >= 8) {
            std::uint64_t word = 0;
            for (std::size_t i = 0; i + 8 < name.size(); i += 8) {
                std::memcpy(&word, name.data() + i, 8);
                mix(word);
            }
            std::memcpy(&word, name.data() + name.size() - 8, 8);
            mix(word);
        } else {
            for (const char c : name) {
                mix(static_cast<unsigned char>(c));
            }
        }
        value = value * 0x94D049BB133111EB;
        value ^= value >> 29;
        return value != 0 ? value : 1;
    }

    std::optional<std::string_view> findHashed(std::string_view name, std::uint64_t hashed) {
        if (slots.empty()) {
            return std::nullopt;
        }
        const std::size_t slot = slotOf(name, hashed);
        if (slots[slot] == 0) {
            return std::nullopt;
        }
        cursor = slots[slot];
        return entries[slots[slot] - 1].line;
    }
    // The slot that holds the name, or else the empty one where it would go.
    std::size_t slotOf(std::string_view name, std::uint64_t hashed) const {
        std::size_t slot = hashed & mask();
        while (slots[slot] != 0) {
            const Entry& entry = entries[slots[slot] - 1];
            if (entry.hash == hashed && entry.name == name) {
                break;
            }
            slot = (slot + 1) & mask();
        }
        return slot;
    }
    std::size_t mask() const { return slots.size() - 1; }
    void place(std::size_t entry) {
        std::size_t slot = entries[entry].hash & mask();
        while (slots[slot] != 0) {
            slot = (slot + 1) & mask();
        }
        slots[slot] = static_cast<std::uint32_t>(entry + 1);
    }
    void grow() {
        slots.assign(slots.empty() ? 256 : 2 * slots.size(), 0);
        for (std::size_t entry = 0; entry < entries.size(); ++entry) {
            place(entry);
        }
    }

    std::vector<Entry> entries;
    std::vector<std::uint32_t> slots; // entry number + 1, 0 where empty
    std::size_t cursor = 0;           // the entry after the one found or noted last
};

} // namespace

// What the lookups found. A file of up to kWholeFileLimit bytes (every configuration an applet
// saves) is read whole once and its lines are views of that text; a larger one is read in chunks by
// a reader per text searched for, and the lines noted are copied.
struct Fg_ConfigFileParser::Index {
    using LineReader = kalt::files::LineReader;
    static constexpr std::size_t kWholeFileLimit = 1024 * 1024;

    // A text searched for: the first line containing it and, when it is a section, the lines after
    // it by their names (the text before the first "="), each name's first line, noted as far as
    // the lookups had to read on.
    struct Found {
        Found(std::string_view searched, LineReader reader) : part(searched), rest(std::move(reader)) {}

        std::string part;
        std::optional<std::string_view> line; // none: no line contains the text
        LineReader rest;                      // reads on after that line
        NameTable names;
    };

    // Reads the stream from where it stands: its start.
    explicit Index(std::FILE* stream) : stream(stream), whole(kalt::files::readWholeText(stream, kWholeFileLimit)) {}

    // A stream that fails to read (a folder, which some systems let fopen open) has no lines.
    bool unreadable() const { return !whole && std::ferror(stream) != 0; }

    LineReader reader() const { return whole ? LineReader(*whole) : LineReader(stream); }

    // The line as long as the index lives.
    std::string_view keep(std::string_view line, const LineReader& from) {
        return from.viewsLast() ? line : std::string_view(copies.emplace_back(line));
    }

    Found& search(std::string_view part) {
        // Most lookups ask the section asked last.
        if (!found.empty() && found.back()->part == part) {
            return *found.back();
        }
        for (std::unique_ptr<Found>& candidate : found) {
            if (candidate->part == part) {
                std::swap(candidate, found.back());
                return *found.back();
            }
        }
        Found& search = *found.emplace_back(std::make_unique<Found>(part, reader()));
        while (const auto line = search.rest.next()) {
            if (line->find(part) != std::string_view::npos) {
                search.line = keep(*line, search.rest);
                break;
            }
        }
        return search;
    }

    // The first line after the section's line that begins with the key followed by "=".
    std::optional<std::string_view> keyLine(Found& section, std::string_view key, bool keyHoldsEquals) {
        if (!section.line) {
            return std::nullopt;
        }
        if (keyHoldsEquals) {
            return keyLineBySearch(section, key);
        }
        std::uint64_t keyHash = 0;
        if (const auto known = section.names.find(key, keyHash)) {
            return known;
        }
        // Read on from where earlier lookups stopped, noting the first line of every name met. In a
        // file read whole, the rest of the section is noted at once (up to a line that begins a
        // section): the lookups that follow mostly ask its keys in order, each then found at once.
        std::optional<std::string_view> answer;
        while (const auto line = section.rest.next()) {
            const std::size_t equals = line->find('=');
            if (equals != std::string_view::npos) {
                const std::string_view name = line->substr(0, equals);
                const bool isKey = !answer && name == key;
                std::string_view kept;
                if (section.names.noteFirst(name, isKey ? keyHash : 0, [&] { return kept = keep(*line, section.rest); }) &&
                    isKey) {
                    answer = kept;
                    section.names.lookAfterLastNoted();
                    if (!section.rest.viewsLast()) {
                        break;
                    }
                }
            }
            if (answer && line->starts_with('[')) {
                break;
            }
        }
        return answer;
    }

    // No line's name can be a key containing "=": such a key is searched line by line, from the
    // section's line on.
    std::optional<std::string_view> keyLineBySearch(const Found& section, std::string_view key) {
        LineReader lines = reader();
        bool after = false;
        while (const auto line = lines.next()) {
            if (after && line->starts_with(key) && line->size() > key.size() && (*line)[key.size()] == '=') {
                return keep(*line, lines);
            }
            after = after || line->find(section.part) != std::string_view::npos;
        }
        return std::nullopt;
    }

    std::FILE* stream;
    std::optional<std::string> whole; // the file's text when it is small
    std::deque<std::string> copies;   // lines of a larger file that lookups noted
    std::vector<std::unique_ptr<Found>> found;
};

void Fg_ConfigFileParser::FileCloser::operator()(std::FILE* stream) const {
    std::fflush(stream);
    std::fclose(stream);
}

// Binary: the reader takes line ends alike on every build, CRLF included. The file is read at once,
// which also tells whether it can be read at all.
Fg_ConfigFileParser::Fg_ConfigFileParser(const char* path, bool readMode) {
    if (path == nullptr || !checkFileType(path)) {
        return;
    }
    std::FILE* opened = std::fopen(path, readMode ? "rb" : "r+b");
    if (opened == nullptr) {
        return;
    }
    // Read whole or in chunks of the readers' own: a buffer of the stream would only copy them.
    std::setvbuf(opened, nullptr, _IONBF, 0);
    auto read = std::make_unique<Index>(opened);
    if (read->unreadable()) {
        std::fclose(opened);
        return;
    }
    file.reset(opened);
    lookups = std::move(read);
}

Fg_ConfigFileParser::~Fg_ConfigFileParser() = default;

bool Fg_ConfigFileParser::checkFileType(const char* path) {
    return path != nullptr && std::strstr(path, ".rqc") != nullptr;
}

bool Fg_ConfigFileParser::checkFileExist(const char* path) {
    return kalt::files::isReadableFile(path);
}

// Made again after a write to the file.
Fg_ConfigFileParser::Index& Fg_ConfigFileParser::index() {
    if (lookups == nullptr) {
        std::rewind(file.get());
        lookups = std::make_unique<Index>(file.get());
    }
    return *lookups;
}

bool Fg_ConfigFileParser::setSaveFile(const char* path) {
    if (!checkFileType(path)) {
        return false;
    }
    // Text mode: the files carry the platform's line ends, CRLF on Windows.
    lookups.reset();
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
    lookups.reset();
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
        const Index::Found& found = index().search(key);
        if (found.line) {
            kalt::files::Tokenizer tokens(*found.line);
            tokens.next("='");
            value = std::string(tokens.next("='").value_or(std::string_view{}));
            return 0;
        }
    }
    value = std::string(errorText);
    return keyNotFound;
}

std::optional<std::string_view> Fg_ConfigFileParser::valueOf(std::string_view section, std::string_view key) {
    if (file == nullptr) {
        return std::nullopt;
    }
    bool holdsEquals = false;
    bool holdsSemicolon = false;
    for (const char c : key) {
        holdsEquals = holdsEquals || c == '=';
        holdsSemicolon = holdsSemicolon || c == ';';
    }
    Index& lookup = index();
    const std::optional<std::string_view> line = lookup.keyLine(lookup.search(section), key, holdsEquals);
    if (!line) {
        return std::nullopt;
    }
    // The line begins with the key and "=": the key is the first token unless it holds a
    // delimiter.
    kalt::files::Tokenizer tokens(*line);
    if (!key.empty() && !holdsEquals && !holdsSemicolon) {
        tokens = kalt::files::Tokenizer(line->substr(key.size() + 1));
    } else {
        tokens.next("=;");
    }
    const auto token = tokens.next("=;'");
    if (!token || token->empty() || token->front() == '\r' || token->front() == '\n') {
        return std::string_view{};
    }
    return token;
}

int Fg_ConfigFileParser::parseKey(const char* section, const char* key, std::string& value) {
    const std::optional<std::string_view> found =
        section != nullptr && key != nullptr ? valueOf(section, key) : std::nullopt;
    value = std::string(found.value_or(errorText));
    return found ? 0 : keyNotFound;
}

namespace {

// The section of a port as getPortSection writes it, without making a string of it at every key.
class PortSection {
public:
    explicit PortSection(int port) : text{'[', 'P', 'o', 'r', 't', ' ', static_cast<char>('A' + port), ']'} {}
    std::string_view view() const { return {text, sizeof text}; }

private:
    char text[8];
};

} // namespace

std::string Fg_ConfigFileParser::getPortSection(int port) {
    return std::string(PortSection(port).view());
}

template <class T> int Fg_ConfigFileParser::convert(const std::optional<std::string_view>& value, T* out) {
    if (out == nullptr || !value || value->find(errorText) != std::string_view::npos) {
        return -1;
    }
    if constexpr (std::is_same_v<T, double>) {
        *out = kalt::files::toDouble(*value);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        *out = kalt::files::toInt32(*value);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        *out = kalt::files::toInt64(*value);
    } else {
        *out = kalt::files::toUInt64(*value);
    }
    return 0;
}

template <class T> int Fg_ConfigFileParser::parseNumberKey(const char* section, const char* key, T* out) {
    return section != nullptr && key != nullptr ? convert(valueOf(section, key), out) : -1;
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
    return key == nullptr ? -1 : convert(valueOf(PortSection(port).view(), key), out);
}

int Fg_ConfigFileParser::parsePortIntKey(int port, const char* key, std::uint64_t* out) {
    return key == nullptr ? -1 : convert(valueOf(PortSection(port).view(), key), out);
}

int Fg_ConfigFileParser::parsePortIntKey(int port, const char* key, std::int64_t* out) {
    return key == nullptr ? -1 : convert(valueOf(PortSection(port).view(), key), out);
}

int Fg_ConfigFileParser::parsePortDoubleKey(int port, const char* key, double* out) {
    return key == nullptr ? -1 : convert(valueOf(PortSection(port).view(), key), out);
}

int Fg_ConfigFileParser::parsePortKey(int port, const char* key, std::string& value) {
    if (key == nullptr) {
        return -1;
    }
    const std::optional<std::string_view> found = valueOf(PortSection(port).view(), key);
    value = std::string(found.value_or(errorText));
    return found ? 0 : keyNotFound;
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

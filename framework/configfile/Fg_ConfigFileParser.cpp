#include "configfile/Fg_ConfigFileParser.h"

#include "configfile/TextScan.h"
#include "platform/platform.h"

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

bool holds(std::string_view text, char c) {
    return std::char_traits<char>::find(text.data(), text.size(), c) != nullptr;
}

std::uint64_t wordAt(const char* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Whether a text holds a semicolon, eight bytes at a time (a byte of the word equals ';' exactly
// where the word xor ";;;;;;;;" has a zero byte), in line: a load asks it of every key.
bool holdsSemicolon(std::string_view text) {
    const auto inWord = [](std::uint64_t word) {
        const std::uint64_t zeroWhereSemicolon = word ^ 0x3B3B3B3B3B3B3B3B;
        return ((zeroWhereSemicolon - 0x0101010101010101) & ~zeroWhereSemicolon & 0x8080808080808080) != 0;
    };
    if (text.size() < 8) {
        return holds(text, ';');
    }
    for (std::size_t at = 0; at + 8 < text.size(); at += 8) {
        if (inWord(wordAt(text.data() + at))) {
            return true;
        }
    }
    return inWord(wordAt(text.data() + text.size() - 8));
}

// The first token of a text between the value delimiters, as Tokenizer::next("=;'") takes it (a
// view of no data: none), in line: a load takes one per key.
std::string_view valueToken(std::string_view text) {
    const auto isDelimiter = [](char c) { return c == '=' || c == ';' || c == '\''; };
    std::size_t start = 0;
    while (start < text.size() && isDelimiter(text[start])) {
        ++start;
    }
    if (start == text.size()) {
        return {};
    }
    std::size_t end = start + 1;
    while (end < text.size() && !isDelimiter(text[end])) {
        ++end;
    }
    return text.substr(start, end - start);
}

// Equal texts. A load compares a section and a key name of some thirty characters per key: eight
// bytes at a time in line, the last eight overlapping the ones before, cost less than a call.
bool sameText(std::string_view a, std::string_view b) {
    const std::size_t size = a.size();
    if (size != b.size()) {
        return false;
    }
    if (size < 8) {
        for (std::size_t at = 0; at < size; ++at) {
            if (a[at] != b[at]) {
                return false;
            }
        }
        return true;
    }
    const auto differ = [&a, &b](std::size_t at) { return wordAt(a.data() + at) != wordAt(b.data() + at); };
    for (std::size_t at = 0; at + 8 < size; at += 8) {
        if (differ(at)) {
            return false;
        }
    }
    return !differ(size - 8);
}

// The key names of the lines after a section, each with its first line, in the order they were
// noted. A load asks for nearly every name, mostly in the order the file has them: so a lookup
// first tries the entry after the one found last, and only then the hash table.
class NameTable {
public:
    // Eight bytes at a time (names are some thirty characters long), the last eight overlapping the
    // ones before, in two lanes that take every other eight and do not wait for each other.
    static std::uint64_t hash(std::string_view name) {
        const auto mix = [](std::uint64_t value, std::uint64_t word, std::uint64_t factor) {
            value = (value ^ word) * factor;
            return value ^ (value >> 31);
        };
        const auto word = [&name](std::size_t at) {
            std::uint64_t word = 0;
            std::memcpy(&word, name.data() + at, 8);
            return word;
        };
        std::uint64_t even = (name.size() + 1) * 0x9E3779B97F4A7C15;
        std::uint64_t odd = 0xD6E8FEB86659FD93;
        if (name.size() >= 8) {
            std::size_t at = 0;
            for (; at + 16 < name.size(); at += 16) {
                even = mix(even, word(at), 0xBF58476D1CE4E5B9);
                odd = mix(odd, word(at + 8), 0x94D049BB133111EB);
            }
            if (at + 8 < name.size()) {
                odd = mix(odd, word(at), 0x94D049BB133111EB);
            }
            even = mix(even, word(name.size() - 8), 0xBF58476D1CE4E5B9);
        } else {
            for (const char c : name) {
                even = mix(even, static_cast<unsigned char>(c), 0xBF58476D1CE4E5B9);
            }
        }
        const std::uint64_t value = (even ^ (odd << 32 | odd >> 32)) * 0x94D049BB133111EB;
        return value ^ (value >> 29);
    }

    // The line noted for the name when it is the entry after the one found last, else none (a view
    // of no data).
    std::string_view findNext(std::string_view name) {
        if (cursor < entries.size()) {
            const Entry& entry = entries[cursor];
            if (sameText(entry.name(), name)) {
                ++cursor;
                return entry.view();
            }
        }
        return {};
    }

    // The line noted for the name, of that hash, or nullopt.
    std::optional<std::string_view> find(std::string_view name, std::uint64_t hashed) {
        if (slots.empty()) {
            return std::nullopt;
        }
        const std::size_t slot = slotOf(name, hashed);
        if (slots[slot] == 0) {
            return std::nullopt;
        }
        cursor = slots[slot];
        return entries[slots[slot] - 1].view();
    }

    // Where the name goes: a free slot unless the name has a line already. The hash is the name's.
    std::size_t slotFor(std::string_view name, std::uint64_t hashed) {
        if (2 * (entries.size() + 1) > slots.size()) {
            grow();
        }
        return slotOf(name, hashed);
    }
    bool taken(std::size_t slot) const { return slots[slot] != 0; }
    // Notes a line that begins with its name, of that many characters, in the free slot for it.
    void note(std::size_t slot, std::string_view line, std::size_t nameSize, std::uint64_t hashed) {
        entries.push_back({line.data(), static_cast<std::uint32_t>(nameSize), line.size(), hashed});
        slots[slot] = static_cast<std::uint32_t>(entries.size());
    }

    std::string_view lastNoted() const { return entries.back().view(); }
    // The next lookup tries the entry after the last one noted first.
    void lookAfterLastNoted() { cursor = entries.size(); }

private:
    // A line that begins with its name.
    struct Entry {
        const char* line;
        std::uint32_t nameSize;
        std::size_t lineSize;
        std::uint64_t hash;

        std::string_view name() const { return {line, nameSize}; }
        std::string_view view() const { return {line, lineSize}; }
    };

    // The slot that holds the name, or else the empty one where it would go.
    std::size_t slotOf(std::string_view name, std::uint64_t hashed) const {
        std::size_t slot = hashed & mask();
        while (slots[slot] != 0) {
            const Entry& entry = entries[slots[slot] - 1];
            if (entry.hash == hashed && entry.name() == name) {
                break;
            }
            slot = (slot + 1) & mask();
        }
        return slot;
    }
    std::size_t mask() const { return slots.size() - 1; }
    // Small at first (a header notes a few lines), four times larger at each step.
    void grow() {
        slots.assign(slots.empty() ? 16 : 4 * slots.size(), 0);
        entries.reserve(slots.size() / 2);
        for (std::size_t entry = 0; entry < entries.size(); ++entry) {
            std::size_t slot = entries[entry].hash & mask();
            while (slots[slot] != 0) {
                slot = (slot + 1) & mask();
            }
            slots[slot] = static_cast<std::uint32_t>(entry + 1);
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
    explicit Index(std::FILE* stream)
        : stream(stream), whole(kalt::files::readWholeText(stream, kWholeFileLimit)),
          wholeHoldsNul(whole && whole->find('\0') != std::string::npos) {}
    // The lines of a file read whole.
    explicit Index(std::string&& text)
        : stream(nullptr), whole(std::move(text)), wholeHoldsNul(kalt::files::settleWholeText(*whole)) {}
    // The lines of a file larger than a whole read takes, read from the stream in chunks.
    struct InChunks {};
    Index(std::FILE* stream, InChunks) : stream(stream), wholeHoldsNul(false) {}

    // A stream that fails to read (a folder, which some systems let fopen open) has no lines.
    bool unreadable() const { return !whole && std::ferror(stream) != 0; }

    LineReader reader() const { return whole ? LineReader(*whole, wholeHoldsNul) : LineReader(stream); }

    // The line as long as the index lives.
    std::string_view keep(std::string_view line, const LineReader& from) {
        return from.viewsLast() ? line : std::string_view(copies.emplace_back(line));
    }

    // Most lookups ask the section asked last; this much stays in line.
    Found& search(std::string_view part) {
        if (!found.empty() && sameText(found.back()->part, part)) {
            return *found.back();
        }
        return searchAgain(part);
    }

    Found& searchAgain(std::string_view part) {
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

    // The line of a key, and whether the key holds "=" (known by the way).
    struct KeyLine {
        std::optional<std::string_view> line;
        bool keyHoldsEquals = false;
    };

    // The first line after the section's line that begins with the key followed by "=" (a view of
    // no data: none). Most lookups ask the key after the one found last; this much stays in line,
    // and hands the view on as it is: in an optional it was stored in halves and read back whole,
    // which waits for the stores to complete.
    std::string_view keyLine(Found& section, std::string_view key, bool& keyHoldsEquals) {
        keyHoldsEquals = false;
        if (!section.line) {
            return {};
        }
        // No name holds "=", so a key found among them holds none either.
        const std::string_view next = section.names.findNext(key);
        if (next.data() != nullptr) {
            return next;
        }
        const KeyLine found = keyLineAgain(section, key);
        keyHoldsEquals = found.keyHoldsEquals;
        return found.line.value_or(std::string_view{});
    }

    KeyLine keyLineAgain(Found& section, std::string_view key) {
        const std::uint64_t keyHash = NameTable::hash(key);
        if (const auto known = section.names.find(key, keyHash)) {
            return {known};
        }
        if (holds(key, '=')) {
            return {keyLineBySearch(section, key), true};
        }
        // Read on from where earlier lookups stopped, noting the first line of every name met. In a
        // file read whole, the rest of the section is noted at once (up to a line that begins a
        // section): the lookups that follow mostly ask its keys in order, each then found at once.
        if (const std::string_view text = section.rest.unreadPlainText(); !text.empty()) {
            return {notePlainText(section, key, keyHash, text)};
        }
        std::optional<std::string_view> answer;
        NameTable& names = section.names;
        for (std::string_view line = section.rest.nextOrNone(); line.data() != nullptr;
             line = section.rest.nextOrNone()) {
            const std::size_t equals = line.find('=');
            if (equals != std::string_view::npos) {
                const std::string_view name = line.substr(0, equals);
                const bool isKey = !answer && name == key;
                const std::uint64_t hashed = isKey ? keyHash : NameTable::hash(name);
                const std::size_t slot = names.slotFor(name, hashed);
                if (!names.taken(slot)) {
                    names.note(slot, keep(line, section.rest), name.size(), hashed);
                    if (isKey) {
                        answer = names.lastNoted();
                        names.lookAfterLastNoted();
                        if (!section.rest.viewsLast()) {
                            break;
                        }
                    }
                }
            }
            if (answer && line.starts_with('[')) {
                break;
            }
        }
        return {answer};
    }

    // The noting of keyLineAgain over a whole text without NULs (every file this build saves), in
    // one loop over the text: its lines end after their line feed.
    std::optional<std::string_view> notePlainText(Found& section, std::string_view key, std::uint64_t keyHash,
                                                  std::string_view text) {
        std::optional<std::string_view> answer;
        NameTable& names = section.names;
        const char* const start = text.data();
        const char* const end = start + text.size();
        const char* line = start;
        while (line < end) {
            const auto* feed = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
            const char* next = feed != nullptr ? feed + 1 : end;
            const bool beginsSection = *line == '[';
            if (const auto* equals = static_cast<const char*>(std::memchr(line, '=', static_cast<std::size_t>(next - line)))) {
                const std::string_view name(line, static_cast<std::size_t>(equals - line));
                const bool isKey = !answer && name == key;
                const std::uint64_t hashed = isKey ? keyHash : NameTable::hash(name);
                const std::size_t slot = names.slotFor(name, hashed);
                if (!names.taken(slot)) {
                    names.note(slot, std::string_view(line, static_cast<std::size_t>(next - line)), name.size(), hashed);
                    if (isKey) {
                        answer = names.lastNoted();
                        names.lookAfterLastNoted();
                    }
                }
            }
            line = next;
            if (answer && beginsSection) {
                break;
            }
        }
        section.rest.skip(static_cast<std::size_t>(line - start));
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
    bool wholeHoldsNul;
    std::deque<std::string> copies;   // lines of a larger file that lookups noted
    std::vector<std::unique_ptr<Found>> found;
};

void Fg_ConfigFileParser::FileCloser::operator()(std::FILE* stream) const {
    std::fflush(stream);
    std::fclose(stream);
}

// Binary: the reader takes line ends alike on every build, CRLF included. The file is read at once,
// which also tells whether it can be read at all; for reading alone, a file read whole (every
// configuration an applet saves) is closed at once, with the fewest calls into the system.
Fg_ConfigFileParser::Fg_ConfigFileParser(const char* path, bool readMode) {
    if (path == nullptr || !checkFileType(path)) {
        return;
    }
    if (readMode) {
        std::string text;
        std::FILE* larger = nullptr;
        if (!kalt::os::readFile(path, Index::kWholeFileLimit, text, larger)) {
            return;
        }
        if (larger == nullptr) {
            lookups = std::make_unique<Index>(std::move(text));
            return;
        }
        // Read in chunks of the readers' own: a buffer of the stream would only copy them.
        std::setvbuf(larger, nullptr, _IONBF, 0);
        file.reset(larger);
        lookups = std::make_unique<Index>(larger, Index::InChunks{});
        return;
    }
    std::FILE* opened = std::fopen(path, "r+b");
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
    if (isOpen() && key != nullptr) {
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
    if (!isOpen()) {
        return std::nullopt;
    }
    Index& lookup = lookups != nullptr ? *lookups : index();
    bool keyHoldsEquals = false;
    const std::string_view line = lookup.keyLine(lookup.search(section), key, keyHoldsEquals);
    if (line.data() == nullptr) {
        return std::nullopt;
    }
    // The line begins with the key and "=": the key is the first token unless it holds a
    // delimiter. The value is the next token; none (or one from a line end on) is empty.
    std::string_view token;
    if (!key.empty() && !keyHoldsEquals && !holdsSemicolon(key)) {
        token = valueToken(line.substr(key.size() + 1));
    } else {
        kalt::files::Tokenizer tokens(line);
        tokens.next("=;");
        token = tokens.next("=;'").value_or(std::string_view{});
    }
    if (token.empty() || token.front() == '\r' || token.front() == '\n') {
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
// The eight characters are put in place at once: the section's comparison then reads them back
// at once, without waiting for eight single stores.
class PortSection {
public:
    explicit PortSection(int port) {
        char made[8] = {'[', 'P', 'o', 'r', 't', ' ', static_cast<char>('A' + port), ']'};
        std::uint64_t word = 0;
        std::memcpy(&word, made, sizeof word);
        std::memcpy(text, &word, sizeof text);
    }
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

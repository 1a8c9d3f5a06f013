/*
 * Reads and writes lookup-table text files through one owned FILE stream. A writer truncates or
 * creates the file, writes the magic line, then for each table a section header, four "key=value;"
 * header lines and one "index,value;" line per entry, flushing after each piece so that
 * finishWrite's error check sees every failed write. A reader reopens the file for each section,
 * finds header values by key and entries by scanning for the section and then for each index in
 * turn, and checks the count and every entry against the caller's limits. The stream stays open
 * after a read or a write until close, another open or destruction.
 */
#include "lutfile/LutFile.h"

#include "configfile/TextScan.h"

#include <algorithm>

namespace {

constexpr std::string_view magicLine = "# Lut data file v1.1";
constexpr std::string_view headerDelimiters = "='";
constexpr std::string_view entryDelimiter = ",";

} // namespace

// Used as the unique_ptr deleter, so every reset or destruction of stream flushes and closes the
// file.
void LutFile::StreamCloser::operator()(std::FILE* file) const {
    std::fflush(file);
    std::fclose(file);
}

LutFile::~LutFile() = default;

bool LutFile::checkFileExist(const char* path) {
    return kalt::files::isReadableFile(path);
}

bool LutFile::openForWrite(const char* path) {
    // Any previous stream is closed first, even when path is null, so a failed open leaves the
    // object with no stream.
    close();
    if (path == nullptr) {
        return false;
    }
    // Text mode: the files carry the platform's line ends, CRLF on Windows.
    stream.reset(std::fopen(path, "w"));
    return stream != nullptr;
}

// Binary: the reader takes line ends alike on every build, CRLF included.
bool LutFile::openForRead(const char* path, bool readMode) {
    // readMode true opens read-only and false read-write, both in binary mode.
    std::FILE* opened = kalt::files::openReadable(path, readMode ? "rb" : "r+b");
    if (opened == nullptr) {
        return false;
    }
    // The old stream is closed only after the new file opened, so a failed open keeps whatever
    // stream was open before.
    close();
    stream.reset(opened);
    return true;
}

void LutFile::close() {
    stream.reset();
}

void LutFile::writeString(std::string_view text) {
    if (stream == nullptr) {
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stream.get());
    // Flushing after every piece sets the stream's error flag at once when the write fails, so
    // finishWrite sees it.
    std::fflush(stream.get());
}

void LutFile::writeLine(std::string_view key, std::string_view value, std::string_view separator) {
    std::string line;
    // Two extra bytes for the ";\n" ending: key "id", separator "=" and value "5" give "id=5;\n".
    line.reserve(key.size() + separator.size() + value.size() + 2);
    line.append(key).append(separator).append(value).append(";\n");
    writeString(line);
}

void LutFile::writeIntKey(std::string_view key, std::int32_t value, std::string_view separator) {
    writeLine(key, kalt::files::formatInt(value), separator);
}

void LutFile::writeIntEntry(std::int64_t index, std::int32_t value, std::string_view separator) {
    writeLine(kalt::files::formatInt(index), kalt::files::formatInt(value), separator);
}

void LutFile::writeTable(const LutTable& table) {
    // The header keys are written in this fixed order, and nrOfElements is derived from the size
    // of values.
    writeIntKey("id", table.id, "=");
    writeIntKey("nrOfElements", static_cast<std::int32_t>(table.nrOfElements()), "=");
    writeIntKey("format", table.format, "=");
    writeIntKey("number", table.number, "=");
    // Entries are numbered from 0 in vector order, one line each, which is the form readIntArray
    // searches for.
    for (std::size_t i = 0; i < table.values.size(); ++i) {
        writeIntEntry(static_cast<std::int64_t>(i), table.values[i], entryDelimiter);
    }
}

// A file that was created but could not be written completely (a full disk) is a failed save.
int LutFile::finishWrite() {
    return std::ferror(stream.get()) != 0 ? -1 : 0;
}

int LutFile::writeRgbLut(const char* path, const LutTable& red, const LutTable& green, const LutTable& blue) {
    if (!openForWrite(path)) {
        return -1;
    }
    // The magic line has no line end of its own; the blank lines written before each section
    // header end it.
    writeString(magicLine);
    const std::pair<std::string_view, const LutTable*> sections[] = {
        {"[red]", &red}, {"[green]", &green}, {"[blue]", &blue}};
    for (const auto& [section, table] : sections) {
        writeString("\n\n");
        writeString(section);
        writeString("\n\n");
        writeTable(*table);
    }
    return finishWrite();
}

int LutFile::writeGrayLut(const char* path, const LutTable& table) {
    if (!openForWrite(path)) {
        return -1;
    }
    writeString(magicLine);
    writeString("\n\n");
    writeString("\n\n");
    writeString("[gray]");
    writeString("\n\n");
    writeTable(table);
    return finishWrite();
}

bool LutFile::findKey(std::string_view key, std::string& value, std::string_view delimiters) {
    kalt::files::LineReader reader(stream.get());
    while (const auto line = reader.next()) {
        if (line->find(key) == std::string_view::npos) {
            continue;
        }
        kalt::files::Tokenizer tokens(*line);
        tokens.next(delimiters);
        value = std::string(tokens.next(delimiters).value_or(std::string_view{}));
        return true;
    }
    value = "Error";
    return false;
}

int LutFile::getIntKey(std::string_view key, std::int32_t& out, std::string_view delimiters) {
    std::string value;
    const bool found = findKey(key, value, delimiters);
    // A missing key leaves out at 0 and answers -1; readLutSection ignores that answer.
    out = found ? kalt::files::toInt32(value) : 0;
    return found ? 0 : -1;
}

void LutFile::readIntArray(std::vector<std::int32_t>& values, std::string_view delimiter,
                           std::string_view section) {
    kalt::files::LineReader reader(stream.get());
    // Once the section header has been seen, every later line is searched, including the lines of
    // later sections.
    bool sectionSeen = false;
    std::size_t i = 0;
    std::string pattern;
    // Stops when every entry is filled or the file ends; entries that are never found keep the 0
    // they were given.
    while (i < values.size()) {
        const auto line = reader.next();
        if (!line) {
            break;
        }
        if (line->find(section) != std::string_view::npos) {
            sectionSeen = true;
        }
        if (!sectionSeen) {
            continue;
        }
        // Entry i is searched as its index followed by the delimiter, for example "2,". Lines
        // without it are passed over, and i only advances once a matching line is found.
        pattern = kalt::files::formatUInt(i);
        pattern.append(delimiter);
        if (line->find(pattern) == std::string_view::npos) {
            continue;
        }
        kalt::files::Tokenizer tokens(*line);
        tokens.next(delimiter);
        const auto value = tokens.next(delimiter);
        values[i] = value ? kalt::files::toInt32(*value) : 0;
        ++i;
    }
}

int LutFile::readLutSection(const char* path, LutTable& table, std::string_view section,
                            const LutLimits& limits) {
    // Old entries are released first, so every failure answer leaves values empty; id, format and
    // number are not reset.
    table.values.clear();
    table.values.shrink_to_fit();
    // Reopened for every section, so each read starts at the top of the file.
    if (!openForRead(path, true)) {
        return -1;
    }
    // A missing key reads as 0, as files without some header values have always been accepted.
    std::int32_t count = 0;
    getIntKey("id", table.id, headerDelimiters);
    getIntKey("nrOfElements", count, headerDelimiters);
    getIntKey("format", table.format, headerDelimiters);
    getIntKey("number", table.number, headerDelimiters);
    // Checked before anything is allocated, so the file can neither ask for a negative size nor
    // take more memory than the caller's table holds. With maxElements 256, a count of 256 is read
    // and 257 is unreadable.
    if (count < 0 || static_cast<std::uint32_t>(count) > limits.maxElements) {
        return unreadable;
    }
    // Zeros first, so entries missing from the file read as 0.
    table.values.assign(static_cast<std::size_t>(count), 0);
    readIntArray(table.values, entryDelimiter, section);
    // Every entry must lie within minValue..maxValue, including the zeros left by missing lines,
    // so a range above 0 rejects a file with a missing entry.
    const bool fits = std::all_of(table.values.begin(), table.values.end(), [&](std::int32_t v) {
        return v >= limits.minValue && v <= limits.maxValue;
    });
    if (!fits) {
        table.values.clear();
        return unreadable;
    }
    return 0;
}

int LutFile::readRgbLut(const char* path, LutTable& red, LutTable& green, LutTable& blue,
                        const LutLimits& limits) {
    for (const auto& [section, table] : {std::pair<std::string_view, LutTable*>{"[red]", &red},
                                         std::pair<std::string_view, LutTable*>{"[green]", &green},
                                         std::pair<std::string_view, LutTable*>{"[blue]", &blue}}) {
        // Stops at the first section that fails; tables read before it keep their values.
        if (const int result = readLutSection(path, *table, section, limits); result != 0) {
            return result;
        }
    }
    return 0;
}

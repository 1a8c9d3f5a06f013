// Lookup-table files: one grey table in a "[gray]" section or three colour tables in "[red]",
// "[green]" and "[blue]", each with four header values (id, nrOfElements, format, number) and one
// "index,value;" line per entry.
//
// The format is shared with other tools, so the reader stays lenient where files have always been
// accepted (missing header keys read as 0, a missing section as a table of zeros, a missing entry
// line is taken from the next line further on that carries its index). It is strict where a file
// would otherwise decide how much memory is taken or put values into a table that it cannot hold:
// a count below 0 or above the caller's table size, or an entry outside the caller's value range,
// makes the file unreadable.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One table as it is written to or read from a file. The number of entries (nrOfElements in the
// file) is the size of values.
struct LutTable {
    std::vector<std::int32_t> values;
    std::int32_t id = 0;
    std::int32_t format = 0;
    std::int32_t number = 0;

    std::uint32_t nrOfElements() const { return static_cast<std::uint32_t>(values.size()); }
};

// What the table a file is read into can hold.
struct LutLimits {
    std::uint32_t maxElements; // entries of the table
    std::int32_t minValue;     // smallest entry value
    std::int32_t maxValue;     // largest entry value
};

class LutFile {
public:
    // The reader's answer for a file whose count or entries do not fit the table.
    static constexpr int unreadable = -5001;

    LutFile() = default;
    ~LutFile();
    LutFile(const LutFile&) = delete;
    LutFile& operator=(const LutFile&) = delete;

    // Writes the three-colour form. -1 when the file cannot be created or a write fails, else 0.
    // The file stays open until close() or destruction.
    int writeRgbLut(const char* path, const LutTable& red, const LutTable& green, const LutTable& blue);
    // Writes the grey form; results as writeRgbLut.
    int writeGrayLut(const char* path, const LutTable& table);

    // Reads "[red]", "[green]" and "[blue]" in this order; the first non-zero result, or 0.
    int readRgbLut(const char* path, LutTable& red, LutTable& green, LutTable& blue, const LutLimits& limits);
    // Reads one section into table: -1 when the file cannot be opened, unreadable (-5001) when the
    // count or an entry does not fit limits (table then empty), else 0. The header values always
    // come from the first lines of the file that carry the keys, whatever section is read.
    int readLutSection(const char* path, LutTable& table, std::string_view section, const LutLimits& limits);

    static bool checkFileExist(const char* path);
    bool openForWrite(const char* path);
    bool openForRead(const char* path, bool readMode);
    void close();
    bool isOpen() const { return stream != nullptr; }

    void writeString(std::string_view text);
    void writeLine(std::string_view key, std::string_view value, std::string_view separator);
    void writeIntKey(std::string_view key, std::int32_t value, std::string_view separator);
    void writeIntEntry(std::int64_t index, std::int32_t value, std::string_view separator);

private:
    struct StreamCloser {
        void operator()(std::FILE* file) const;
    };

    // Second token (split at delimiters) of the first line that contains key anywhere; false, and
    // the value "Error", when no line does.
    bool findKey(std::string_view key, std::string& value, std::string_view delimiters);
    int getIntKey(std::string_view key, std::int32_t& out, std::string_view delimiters);
    void readIntArray(std::vector<std::int32_t>& values, std::string_view delimiter,
                      std::string_view section);
    void writeTable(const LutTable& table);
    int finishWrite();

    std::unique_ptr<std::FILE, StreamCloser> stream;
};

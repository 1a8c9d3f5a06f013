// Camera configuration files (".rqc"): a header section "[Kamerasektion]" with the vendor, applet
// type, version, load-applet id and active port, followed by one section per port ("[Port A]")
// holding one "KEY=value;" line per SDK value ("KEY='text';" for texts).
//
// A parser lives for one save or one load. A file it reads whole (up to a mebibyte: every
// configuration an applet saves) is closed once read; any other file it opened stays open until
// the parser is destroyed. Numbers
// are written and read with a decimal point whatever the process locale, and files with CRLF or
// LF line ends are read alike, so a file saved on one build loads on the other.
//
// The key search is deliberately lenient, as files written by older tools must still load: a
// section is found by the first line that contains its text anywhere, a port key by the first
// line after it that begins with "KEY=", up to the end of the file (a key missing from its own
// section is found in a later one). Values cannot contain "=", ";" or apostrophes; lines may be of
// any length.
//
// The lookups answer from what earlier ones found: the line of each text searched for, and per
// section the first line of every key name after it, collected as the lookups read on. A file is
// thus read about once whatever the number of keys read from it (each text searched for is read
// for from the start up to its line, a section's keys from there on), in time proportional to its
// size, and only in pieces: the memory it takes is that of the lines noted, not of the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Fg_ConfigFileParser {
public:
    // Result of the key readers when the key (or its section) is not in the file; the value then
    // reads "Error".
    static constexpr int keyNotFound = -8000;
    // The header section as it is matched, line feed included.
    static constexpr const char* headerSection = "[Kamerasektion]\n";

    // With a path, opens it for reading or for reading and writing when it passes checkFileType
    // and checkFileExist; without one (the writer's case) opens nothing.
    explicit Fg_ConfigFileParser(const char* path = nullptr, bool readMode = true);
    ~Fg_ConfigFileParser();
    Fg_ConfigFileParser(const Fg_ConfigFileParser&) = delete;
    Fg_ConfigFileParser& operator=(const Fg_ConfigFileParser&) = delete;

    // True when ".rqc" occurs anywhere in the path (case-sensitive), false for a null path.
    static bool checkFileType(const char* path);
    // True when the file can be opened and read (a folder cannot).
    static bool checkFileExist(const char* path);
    // Creates or truncates the file for writing; false when checkFileType fails or it cannot be created.
    bool setSaveFile(const char* path);
    // Whether a file is there to read or write: one read whole (already closed again), or one open.
    bool isOpen() const { return file != nullptr || lookups != nullptr; }
    // True once a write to the file has failed (a full disk, for example).
    bool writeFailed() const;

    // Writers; each flushes.
    void writeConfigFileHeader();
    void writeConfigFile(const char* key, const char* text);      // KEY='text';
    void writeConfigFileValue(const char* key, const char* text); // KEY=text;
    void writePortSection(int port);
    void writeConfigFileIntKey(const char* key, std::int32_t value);
    void writeConfigFileUInt64Key(const char* key, std::uint64_t value);
    void writeConfigFileUInt64Key(const char* key, std::int64_t value);
    void writeConfigFileDoubleKey(const char* key, double value); // 12 significant digits

    // The value of the first line that contains key anywhere: the text after the first run of
    // "=" and apostrophes up to the next one. 0, or keyNotFound. Used for the header entries.
    int parseKeyFromLine(const char* key, std::string& value);
    // The value of the first line after the first line containing section that begins with
    // "KEY=" (without apostrophes, empty for an empty value). 0, or keyNotFound.
    int parseKey(const char* section, const char* key, std::string& value);

    // "[Port A]" for port 0, "[Port B]" for port 1, ...
    static std::string getPortSection(int port);

    // Typed readers: -1 when the key is missing (or its value reads "Error"), else 0 with the value
    // converted leniently (text that is no number gives 0; out-of-range numbers saturate).
    int parseIntKey(const char* section, const char* key, std::int32_t* out);
    int parseIntKey(const char* section, const char* key, std::uint64_t* out);
    int parseIntKey(const char* section, const char* key, std::int64_t* out);
    int parseDoubleKey(const char* section, const char* key, double* out);
    int parseIntKeyFromHeader(const char* key, std::int32_t* out);

    // Readers of a port's section: -1 for a null key, else the typed reader's result.
    int parsePortIntKey(int port, const char* key, std::int32_t* out);
    int parsePortIntKey(int port, const char* key, std::uint64_t* out);
    int parsePortIntKey(int port, const char* key, std::int64_t* out);
    int parsePortDoubleKey(int port, const char* key, double* out);
    // Text values: 0 or keyNotFound; the text is copied into destination (destinationSize bytes,
    // cut to fit and always terminated). -1 for a null key or destination.
    int parsePortKey(int port, const char* key, char* destination, std::size_t destinationSize);
    int parsePortKey(int port, const char* key, std::string& value);

    // Lenient conversions of a value text; always 0.
    static int getIntValue(const std::string& text, std::int32_t* out);
    static int getIntValue(const std::string& text, std::uint64_t* out);
    static int getIntValue(const std::string& text, std::int64_t* out);
    static int getDoubleValue(const std::string& text, double* out);

private:
    struct FileCloser {
        void operator()(std::FILE* stream) const;
    };

    struct Index;

    void write(const std::string& text);
    // The value text of parseKey, without copying it; nullopt where parseKey answers keyNotFound.
    std::optional<std::string_view> valueOf(std::string_view section, std::string_view key);
    // A value text converted as the typed readers do; -1 for none (or one that reads "Error").
    template <class T> static int convert(const std::optional<std::string_view>& value, T* out);
    template <class T> int parseNumberKey(const char* section, const char* key, T* out);
    Index& index();

    std::unique_ptr<std::FILE, FileCloser> file;
    // What the lookups found in the file; made at the first lookup, dropped when the file is
    // written.
    std::unique_ptr<Index> lookups;
};

// Reading, line scanning and number conversion shared by the configuration-file and
// lookup-table-file readers.
//
// Both file formats are read the way they have always been read: line by line, keys found by
// plain substring search, values split off at delimiter runs and converted leniently (leading
// blanks skipped, conversion stops at the first character that does not fit). These helpers keep
// that behaviour while being re-entrant (no strtok), independent of the process locale (a decimal
// point, never a comma), the same on every build (files are read byte for byte, never through
// text-mode translation) and free of undefined behaviour on out-of-range numbers (they saturate).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalt::files {

// The file opened with fopen's mode (a reading one, binary: "rb" or "r+b") when it can be read,
// else NULL: also for a folder, which some systems let fopen open and only refuse to read. The
// caller closes it.
std::FILE* openReadable(const char* path, const char* mode);
// Whether openReadable succeeds with "rb".
bool isReadableFile(const char* path);

// The lines of a text file. A line ends after a line feed (kept) or at the end of the file, and may
// be of any length. A carriage return just before the line feed is dropped, so that files saved
// with CRLF line ends read the same as LF files on every build; a line's text ends at a NUL byte
// (the rest of that line, line feed included, is not part of it).
//
// A reader takes them from the stream in chunks, from its start; each reader keeps its own place,
// so several may take turns on one stream (one that found a section reads on from there while
// another searches from the start). A small file is better read whole once (readWholeText) and its
// lines taken from that text, by as many readers as need them, without copying.
class LineReader {
public:
    // The lines of the stream, read in chunks from its start.
    explicit LineReader(std::FILE* stream);
    // The lines of a text made by readWholeText.
    explicit LineReader(std::string_view wholeText);
    // The same, where it is known whether the text holds a NUL (which spares a look through it).
    LineReader(std::string_view wholeText, bool holdsNul)
        : exhausted(true), data(wholeText), wholeHoldsNul(holdsNul) {}
    // Moved, a reader keeps its chunk (and the views into it); a copy would not.
    LineReader(LineReader&&) = default;
    LineReader& operator=(LineReader&&) = default;
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line, or nullopt at the end. The view stays valid until the next call, and for a
    // reader of a whole text as long as that text.
    std::optional<std::string_view> next() {
        const std::string_view line = nextOrNone();
        return line.data() != nullptr ? std::optional<std::string_view>(line) : std::nullopt;
    }
    // The same as a plain view, of no data at the end (no line has none), for loops over many lines.
    std::string_view nextOrNone() { return stream == nullptr ? nextOfWhole() : nextOfStream(); }
    // Whether the views of next() outlive the next call (a reader of a whole text).
    bool viewsLast() const { return stream == nullptr; }

    // For a loop of its own over the lines of a whole text that no NUL cuts (each ends after its
    // line feed, the last one at the end): the part not read yet, empty for any other reader, and
    // how much of it the loop took.
    std::string_view unreadPlainText() const {
        return stream == nullptr && !wholeHoldsNul ? data.substr(begin) : std::string_view{};
    }
    void skip(std::size_t taken) { begin += taken; }

private:
    // A whole text's lines end in a line feed, in a NUL or at its end. Loading takes every line of a
    // file this way, so this much stays in line.
    std::string_view nextOfWhole() {
        if (begin >= data.size()) {
            return {};
        }
        const char* start = data.data() + begin;
        const std::size_t available = data.size() - begin;
        const auto* feed = static_cast<const char*>(std::memchr(start, '\n', available));
        const std::size_t length = feed != nullptr ? static_cast<std::size_t>(feed - start) : available;
        if (const auto* nul = wholeHoldsNul ? static_cast<const char*>(std::memchr(start, '\0', length)) : nullptr) {
            begin += static_cast<std::size_t>(nul - start) + 1;
            return std::string_view(start, static_cast<std::size_t>(nul - start));
        }
        const std::size_t withFeed = feed != nullptr ? length + 1 : length;
        begin += withFeed;
        return std::string_view(start, withFeed);
    }
    std::string_view nextOfStream();
    bool refill();

    std::FILE* stream = nullptr;
    std::fpos_t position{}; // where the next chunk starts
    bool exhausted = false;
    std::vector<char> chunk;
    std::string_view data; // the chunk read, or the whole text
    std::size_t begin = 0; // where its unread part starts
    std::string line;      // a line spread over chunks or changed from the file's bytes
    bool wholeHoldsNul = false; // a whole text with lines that a NUL ends
};

// The rest of the stream, from where it stands (its start for a stream just opened), prepared for
// LineReader, when it has at most limit bytes; nullopt when it has more (or cannot be read:
// std::ferror tells).
std::optional<std::string> readWholeText(std::FILE* stream, std::size_t limit);
// Prepares a file's bytes, read whole, for LineReader as readWholeText does; whether the text then
// holds a NUL (LineReader's second constructor takes it).
bool settleWholeText(std::string& text);

// Splits a text at runs of delimiter characters, as strtok does, but keeps its position in the
// object instead of in hidden global state.
class Tokenizer {
public:
    explicit Tokenizer(std::string_view text) : rest(text) {}

    // Skips leading delimiters and returns the text up to the next delimiter (which is consumed);
    // nullopt when nothing but delimiters is left.
    std::optional<std::string_view> next(std::string_view delimiters);

private:
    std::string_view rest;
};

// Lenient conversions in the manner of atoi, atof and scanf's %u/%i, without their undefined
// behaviour: blanks are skipped, an optional sign is taken, the number ends at the first character
// that does not belong to it, and text without a number gives 0. Values beyond the target type
// saturate at its limits.
std::int32_t toInt32(std::string_view text);
std::int64_t toInt64(std::string_view text);
// Like %u: a leading minus wraps around modulo 2^64.
std::uint64_t toUInt64(std::string_view text);
// Decimal and exponent notation, hexadecimal floating text ("0x10" is 16, "0x1.8p3" 12: hex digits
// with an optional point and a binary exponent), "inf" and "nan"; magnitudes beyond double become
// infinity, below the smallest subnormal 0.
double toDouble(std::string_view text);

// Decimal text of an integer.
std::string formatInt(std::int64_t value);
std::string formatUInt(std::uint64_t value);
// The shortest text of 12 significant digits in the default notation (what %.12g gives in the
// "C" locale): 0.1 gives "0.1", 1.0 gives "1", 125000000.0 gives "125000000".
std::string formatDouble12(double value);
// The same text where 12 significant digits read back as the same double; otherwise the fewest
// digits (at most 17) that do: 0.5 gives "0.5", 125000000.0 "125000000", 499.99999999999994
// "499.99999999999994", the largest double "1.7976931348623157e+308".
std::string formatDoubleRoundTrip(double value);

} // namespace kalt::files

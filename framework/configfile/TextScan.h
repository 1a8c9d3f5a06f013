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
#include <optional>
#include <string>
#include <string_view>

namespace kalt::files {

// The file opened with fopen's mode (a reading one, binary: "rb" or "r+b") when it can be read,
// else NULL: also for a folder, which some systems let fopen open and only refuse to read. The
// caller closes it.
std::FILE* openReadable(const char* path, const char* mode);
// Whether openReadable succeeds with "rb".
bool isReadableFile(const char* path);

// The lines of a text file, read whole at construction. A line ends after a line feed (kept) or at
// the end of the file, and may be of any length. A carriage return just before the line feed is
// dropped, so that files saved with CRLF line ends read the same as LF files on every build; a
// line's text ends at a NUL byte (the rest of that line, line feed included, is not part of it).
//
// The lines are kept one after the other, each followed by a NUL, so that a substring search over
// the whole text finds the first line containing it; a line is named by the offset of its start.
class LineText {
public:
    static constexpr std::size_t npos = std::string_view::npos;

    LineText() = default;
    // Reads the stream from its start to its end.
    explicit LineText(std::FILE* stream);

    bool empty() const { return text.empty(); }
    // The text of the line starting at offset start (line feed included where it has one).
    std::string_view lineAt(std::size_t start) const;
    // The start of the line after the line starting at start; end() after the last line.
    std::size_t nextLine(std::size_t start) const;
    std::size_t end() const { return text.size(); }
    // The start of the first line, from the line starting at from on, that contains the text
    // anywhere; npos when none does.
    std::size_t findLineContaining(std::string_view part, std::size_t from = 0) const;

private:
    std::string text;
};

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

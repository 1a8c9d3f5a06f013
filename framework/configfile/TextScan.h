// Line and number scanning shared by the configuration-file and lookup-table-file readers.
//
// Both file formats are read the way they have always been read: line by line in pieces of at most
// 255 characters, keys found by plain substring search, values split off at delimiter runs and
// converted leniently (leading blanks skipped, conversion stops at the first character that does
// not fit). These helpers keep that behaviour while being re-entrant (no strtok), independent of
// the process locale (a decimal point, never a comma) and free of undefined behaviour on
// out-of-range numbers (they saturate).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace kalt::files {

// Reads a text stream in pieces as fgets with a 256-byte buffer does: a piece ends after a line
// feed or after 255 characters. A carriage return before the line feed is dropped, so files saved
// with CRLF line ends read the same on every build.
class LineReader {
public:
    explicit LineReader(std::FILE* stream);

    // The next piece, or nullopt at the end of the stream. The view stays valid until the next call.
    std::optional<std::string_view> next();

private:
    std::FILE* stream;
    char buffer[256];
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

} // namespace kalt::files

#include "configfile/TextScan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

namespace kalt::files {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips one sign; reports whether it was a minus.
std::string_view skipSign(std::string_view text, bool& negative) {
    negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    return text;
}

// Skips leading blanks and one sign; reports whether the sign was a minus.
std::string_view skipBlanksAndSign(std::string_view text, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    return skipSign(text.substr(i), negative);
}

// The leading decimal digits as an unsigned magnitude; overflow saturates and is reported.
std::uint64_t leadingMagnitude(std::string_view digits, bool& overflow) {
    constexpr std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t magnitude = 0;
    overflow = false;
    // Nineteen digits never overflow: those of nearly every number need no check.
    constexpr std::size_t kSafeDigits = 19;
    std::size_t at = 0;
    for (; at < digits.size() && at < kSafeDigits && isDigit(digits[at]); ++at) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(digits[at] - '0');
    }
    if (at < kSafeDigits) {
        return magnitude;
    }
    for (char c : digits.substr(at)) {
        if (!isDigit(c)) {
            break;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (magnitude > (limit - digit) / 10) {
            overflow = true;
            magnitude = limit;
        } else if (!overflow) {
            magnitude = magnitude * 10 + digit;
        }
    }
    return magnitude;
}

// Rough power of ten of a decimal number text (mantissa with optional point and exponent): only
// used to tell an overflowing text from an underflowing one.
long long decimalMagnitude(std::string_view text) {
    std::size_t i = 0;
    long long leadingPosition = 0;
    bool seenNonZero = false;
    bool afterPoint = false;
    long long integerDigits = 0;
    long long fractionZeros = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (!isDigit(c)) {
            break;
        }
        if (!afterPoint) {
            if (seenNonZero || c != '0') {
                seenNonZero = true;
                ++integerDigits;
            }
        } else if (!seenNonZero) {
            if (c == '0') {
                ++fractionZeros;
            } else {
                seenNonZero = true;
            }
        }
    }
    leadingPosition = integerDigits > 0 ? integerDigits - 1 : -(fractionZeros + 1);
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        bool negative = false;
        bool overflow = false;
        const std::string_view exponent = skipBlanksAndSign(text.substr(i + 1), negative);
        const std::uint64_t value = leadingMagnitude(exponent, overflow);
        const long long bounded = value > 100000 ? 100000 : static_cast<long long>(value);
        leadingPosition += negative ? -bounded : bounded;
    }
    return leadingPosition;
}

int hexDigit(char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The value of hexadecimal floating text ("0x1.8p3", "0X10", "0x.4"), nullopt when the text is no
// such number ("0x" without a hex digit reads as the decimal 0 before the x). The digits are kept in
// a 64-bit mantissa (those beyond it only tell whether anything follows), which is rounded once to
// the precision of a double, to nearest with ties to even, subnormals included; magnitudes beyond
// double become infinity, below half the smallest subnormal 0.
std::optional<double> hexadecimalValue(std::string_view text) {
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
        return std::nullopt;
    }
    std::size_t i = 2;
    std::uint64_t mantissa = 0;
    long long exponent = 0; // of two, for the mantissa's last digit
    bool sticky = false;    // a non-zero digit beyond the mantissa's 64 bits
    bool anyDigit = false;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        if (text[i] == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        const int digit = hexDigit(text[i]);
        if (digit < 0) {
            break;
        }
        anyDigit = true;
        if ((mantissa >> 60) == 0) {
            mantissa = mantissa * 16 + static_cast<std::uint64_t>(digit);
            exponent -= afterPoint ? 4 : 0;
        } else {
            sticky = sticky || digit != 0;
            exponent += afterPoint ? 0 : 4;
        }
    }
    if (!anyDigit) {
        return std::nullopt;
    }
    // A binary exponent counts only with at least one digit; otherwise the number ends before the p.
    if (i < text.size() && (text[i] == 'p' || text[i] == 'P')) {
        bool negative = false;
        const std::string_view digits = skipSign(text.substr(i + 1), negative);
        if (!digits.empty() && isDigit(digits.front())) {
            bool overflow = false;
            const std::uint64_t value = leadingMagnitude(digits, overflow);
            // Far beyond any double, yet far from overflowing with the digits' own exponent.
            constexpr long long limit = 1LL << 50;
            const long long bounded = value > limit ? limit : static_cast<long long>(value);
            exponent += negative ? -bounded : bounded;
        }
    }
    if (mantissa == 0) {
        return 0.0;
    }
    const int leadingZeros = std::countl_zero(mantissa);
    mantissa <<= leadingZeros;
    exponent -= leadingZeros;
    // The value is mantissa * 2^exponent with the mantissa's top bit set: 2^top <= value < 2^(top+1).
    const long long top = exponent + 63;
    if (top > 1023) {
        return std::numeric_limits<double>::infinity();
    }
    // Bits of precision the result has there: 53 for normal numbers, fewer for subnormals.
    const long long kept = top >= -1022 ? 53 : top + 1075;
    if (kept < 0) {
        return 0.0; // below half the smallest subnormal
    }
    const auto dropped = static_cast<unsigned>(64 - kept);
    std::uint64_t result = dropped >= 64 ? 0 : mantissa >> dropped;
    const std::uint64_t rest = dropped >= 64 ? mantissa : mantissa & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    if (rest > half || (rest == half && (sticky || (result & 1) != 0))) {
        ++result; // a carry to 2^kept stays exact below
    }
    // Exact: result has at most 54 bits and the scale keeps it within double's range, or overflows
    // to infinity when rounding carried past the largest finite value.
    return std::ldexp(static_cast<double>(result), static_cast<int>(top - kept + 1));
}

} // namespace

std::FILE* openReadable(const char* path, const char* mode) {
    if (path == nullptr) {
        return nullptr;
    }
    std::FILE* stream = std::fopen(path, mode);
    if (stream == nullptr) {
        return nullptr;
    }
    // An empty file reads as its end; a folder fails to read.
    if (std::fgetc(stream) == EOF && std::ferror(stream) != 0) {
        std::fclose(stream);
        return nullptr;
    }
    std::rewind(stream);
    return stream;
}

bool isReadableFile(const char* path) {
    std::FILE* stream = openReadable(path, "rb");
    if (stream == nullptr) {
        return false;
    }
    std::fclose(stream);
    return true;
}

// A whole text keeps the lines with the file's line ends already settled: a line that had "\r\n"
// ends in "\n", and one whose text a NUL ended ends in that NUL, its rest dropped. The reader then
// finds each line's end and hands out views of the text as it stands.
std::optional<std::string> readWholeText(std::FILE* stream, std::size_t limit) {
    if (stream == nullptr) {
        return std::nullopt;
    }
    // Most files end within a first read into a buffer of its own, and their text then takes
    // their size. Beyond it the text grows as the file turns out to need.
    std::array<char, 16 * 1024> first;
    const std::size_t wanted = std::min(limit + 1, first.size());
    std::size_t size = std::fread(first.data(), 1, wanted, stream);
    std::string text(first.data(), size);
    for (bool more = size == wanted; more;) {
        if (text.size() == size) {
            if (size > limit) {
                return std::nullopt;
            }
            text.resize(std::min(limit + 1, std::max<std::size_t>(16 * 1024, 2 * text.size())));
        }
        const std::size_t rest = text.size() - size;
        const std::size_t count = std::fread(text.data() + size, 1, rest, stream);
        size += count;
        more = count == rest;
    }
    if (size > limit || std::ferror(stream) != 0) {
        return std::nullopt;
    }
    text.resize(size);
    settleWholeText(text);
    return text;
}

bool settleWholeText(std::string& text) {
    const std::size_t size = text.size();
    // A file with LF line ends and no NUL (every file this build saves) stands as it is.
    const bool holdsNul = std::memchr(text.data(), '\0', size) != nullptr;
    if (!holdsNul && std::memchr(text.data(), '\r', size) == nullptr) {
        return false;
    }
    std::size_t out = 0;
    for (std::size_t in = 0; in < size;) {
        const char* start = text.data() + in;
        const auto* feed = static_cast<const char*>(std::memchr(start, '\n', size - in));
        const std::size_t length = feed != nullptr ? static_cast<std::size_t>(feed - start) : size - in;
        const auto* nul = static_cast<const char*>(std::memchr(start, '\0', length));
        const std::size_t kept = nul != nullptr ? static_cast<std::size_t>(nul - start) : length;
        if (out != in) {
            std::memmove(text.data() + out, start, kept);
        }
        out += kept;
        in += length + (feed != nullptr ? 1 : 0);
        if (nul != nullptr) {
            text[out++] = '\0';
        } else if (feed != nullptr) {
            if (kept > 0 && text[out - 1] == '\r') {
                text[out - 1] = '\n';
            } else {
                text[out++] = '\n';
            }
        }
    }
    text.resize(out);
    return holdsNul;
}

LineReader::LineReader(std::FILE* stream) : stream(stream) {
    if (stream == nullptr || std::fseek(stream, 0, SEEK_SET) != 0 || std::fgetpos(stream, &position) != 0) {
        exhausted = true;
    }
}

LineReader::LineReader(std::string_view wholeText)
    : LineReader(wholeText, wholeText.find('\0') != std::string_view::npos) {}

bool LineReader::refill() {
    // Another reader may have moved the stream since this one read from it.
    if (exhausted || std::fsetpos(stream, &position) != 0) {
        exhausted = true;
        return false;
    }
    constexpr std::size_t kChunk = 16 * 1024;
    chunk.resize(kChunk);
    const std::size_t count = std::fread(chunk.data(), 1, chunk.size(), stream);
    data = std::string_view(chunk.data(), count);
    begin = 0;
    // Without its place a reader cannot go on; it still takes what it has read.
    if (count == 0 || std::fgetpos(stream, &position) != 0) {
        exhausted = true;
    }
    return count != 0;
}

std::string_view LineReader::nextOfStream() {
    line.clear();
    bool any = false;
    bool cut = false; // a NUL ended the line's text
    while (begin < data.size() || refill()) {
        const char* start = data.data() + begin;
        const std::size_t available = data.size() - begin;
        const auto* feed = static_cast<const char*>(std::memchr(start, '\n', available));
        const std::size_t length = feed != nullptr ? static_cast<std::size_t>(feed - start) : available;
        const auto* nul = cut ? nullptr : static_cast<const char*>(std::memchr(start, '\0', length));
        if (!any && feed != nullptr && nul == nullptr && (length == 0 || start[length - 1] != '\r')) {
            // The whole line in this chunk, as the file has it.
            begin += length + 1;
            return std::string_view(start, length + 1);
        }
        any = true;
        if (!cut) {
            line.append(start, nul != nullptr ? static_cast<std::size_t>(nul - start) : length);
            cut = nul != nullptr;
        }
        if (feed == nullptr) {
            begin = data.size();
            continue;
        }
        begin += length + 1;
        if (!cut) {
            // Untouched by a NUL, the text is the file's bytes: a CR it ends with stood just before
            // the line feed.
            if (!line.empty() && line.back() == '\r') {
                line.back() = '\n';
            } else {
                line.push_back('\n');
            }
        }
        return std::string_view(line);
    }
    if (!any) {
        return {};
    }
    return std::string_view(line);
}

// Delimiter sets have a few characters: a plain comparison beats a search call per character.
std::optional<std::string_view> Tokenizer::next(std::string_view delimiters) {
    const auto isDelimiter = [delimiters](char c) {
        for (const char delimiter : delimiters) {
            if (c == delimiter) {
                return true;
            }
        }
        return false;
    };
    std::size_t start = 0;
    while (start < rest.size() && isDelimiter(rest[start])) {
        ++start;
    }
    if (start == rest.size()) {
        rest = {};
        return std::nullopt;
    }
    std::size_t end = start;
    while (end < rest.size() && !isDelimiter(rest[end])) {
        ++end;
    }
    const std::string_view token = rest.substr(start, end - start);
    rest = end == rest.size() ? std::string_view{} : rest.substr(end + 1);
    return token;
}

std::int32_t toInt32(std::string_view text) {
    // Nearly every value: a number of at most nine digits, perhaps with a minus, at the start.
    const bool negative = !text.empty() && text.front() == '-';
    const std::size_t first = negative ? 1 : 0;
    std::int32_t magnitude = 0;
    std::size_t at = first;
    for (; at < text.size() && at < first + 9 && isDigit(text[at]); ++at) {
        magnitude = magnitude * 10 + (text[at] - '0');
    }
    if (at > first && (at == text.size() || !isDigit(text[at]))) {
        return negative ? -magnitude : magnitude;
    }
    const std::int64_t value = toInt64(text);
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

std::int64_t toInt64(std::string_view text) {
    bool negative = false;
    bool overflow = false;
    const std::uint64_t magnitude = leadingMagnitude(skipBlanksAndSign(text, negative), overflow);
    constexpr auto maxPositive = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        if (magnitude > maxPositive) {
            return std::numeric_limits<std::int64_t>::min();
        }
        return -static_cast<std::int64_t>(magnitude);
    }
    return magnitude > maxPositive ? std::numeric_limits<std::int64_t>::max()
                                   : static_cast<std::int64_t>(magnitude);
}

std::uint64_t toUInt64(std::string_view text) {
    bool negative = false;
    bool overflow = false;
    const std::uint64_t magnitude = leadingMagnitude(skipBlanksAndSign(text, negative), overflow);
    if (overflow) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return negative ? 0 - magnitude : magnitude;
}

double toDouble(std::string_view text) {
    bool negative = false;
    const std::string_view number = skipBlanksAndSign(text, negative);
    if (number.empty() || number.front() == '-' || number.front() == '+') {
        return 0.0;
    }
    if (const std::optional<double> hex = hexadecimalValue(number)) {
        return negative ? -*hex : *hex;
    }
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        value = decimalMagnitude(number) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc{}) {
        return 0.0;
    }
    return negative ? -value : value;
}

std::string formatInt(std::int64_t value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string formatUInt(std::uint64_t value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string formatDouble12(double value) {
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 12);
    return std::string(text, result.ptr);
}

std::string formatDoubleRoundTrip(double value) {
    constexpr int kShortest = 12;
    constexpr int kEnough = std::numeric_limits<double>::max_digits10;
    char text[40];
    for (int precision = kShortest;; ++precision) {
        const auto result =
            std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision);
        double readBack = 0.0;
        const auto parsed = std::from_chars(text, result.ptr, readBack);
        // NaN never compares equal to itself; it ends at the precision that suffices for every value.
        if (precision == kEnough || (parsed.ec == std::errc{} && readBack == value)) {
            return std::string(text, result.ptr);
        }
    }
}

} // namespace kalt::files

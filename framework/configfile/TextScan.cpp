#include "configfile/TextScan.h"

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
    for (char c : digits) {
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

LineText::LineText(std::FILE* stream) {
    if (stream == nullptr) {
        return;
    }
    std::rewind(stream);
    constexpr std::size_t kChunk = 64 * 1024;
    std::vector<char> chunk(kChunk);
    bool lineOpen = false;   // bytes of a line without its line feed yet
    bool cut = false;        // the line met a NUL: the rest up to its line feed is dropped
    bool pendingCr = false;  // a carriage return that is dropped if a line feed follows
    for (;;) {
        const std::size_t count = std::fread(chunk.data(), 1, chunk.size(), stream);
        if (count == 0) {
            break;
        }
        // Each byte gives at most two (a line feed its NUL, a held carriage return itself).
        std::size_t length = text.size();
        text.resize(length + 2 * count + 1);
        char* out = text.data();
        for (std::size_t i = 0; i < count; ++i) {
            const char c = chunk[i];
            if (c == '\n') {
                if (!cut) {
                    out[length++] = '\n';
                }
                out[length++] = '\0';
                lineOpen = cut = pendingCr = false;
                continue;
            }
            lineOpen = true;
            if (cut) {
                continue;
            }
            if (pendingCr) {
                out[length++] = '\r';
                pendingCr = false;
            }
            if (c == '\r') {
                pendingCr = true;
            } else if (c == '\0') {
                cut = true;
            } else {
                out[length++] = c;
            }
        }
        text.resize(length);
    }
    if (lineOpen) {
        if (pendingCr && !cut) {
            text.push_back('\r');
        }
        text.push_back('\0');
    }
}

std::string_view LineText::lineAt(std::size_t start) const {
    const std::size_t stop = text.find('\0', start);
    return std::string_view(text).substr(start, stop - start);
}

std::size_t LineText::nextLine(std::size_t start) const {
    const std::size_t stop = text.find('\0', start);
    return stop == std::string::npos ? text.size() : stop + 1;
}

std::size_t LineText::findLineContaining(std::string_view part, std::size_t from) const {
    if (from >= text.size() || part.find('\0') != std::string_view::npos) {
        return npos;
    }
    const std::size_t found = text.find(part, from);
    if (found == std::string::npos) {
        return npos;
    }
    const std::size_t before = found == 0 ? std::string::npos : text.rfind('\0', found - 1);
    return before == std::string::npos ? 0 : before + 1;
}

std::optional<std::string_view> Tokenizer::next(std::string_view delimiters) {
    const std::size_t start = rest.find_first_not_of(delimiters);
    if (start == std::string_view::npos) {
        rest = {};
        return std::nullopt;
    }
    rest.remove_prefix(start);
    const std::size_t end = rest.find_first_of(delimiters);
    const std::string_view token = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return token;
}

std::int32_t toInt32(std::string_view text) {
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

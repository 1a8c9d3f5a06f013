#include "configfile/TextScan.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

namespace kalt::files {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips leading blanks and one sign; reports whether the sign was a minus.
std::string_view skipBlanksAndSign(std::string_view text, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return text.substr(i);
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

} // namespace

LineReader::LineReader(std::FILE* stream) : stream(stream), buffer{} {}

std::optional<std::string_view> LineReader::next() {
    if (stream == nullptr || std::fgets(buffer, sizeof buffer, stream) == nullptr) {
        return std::nullopt;
    }
    std::size_t length = std::strlen(buffer);
    if (length >= 2 && buffer[length - 2] == '\r' && buffer[length - 1] == '\n') {
        buffer[length - 2] = '\n';
        buffer[--length] = '\0';
    }
    return std::string_view(buffer, length);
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

// Numbers as the host program and the applet client read and write them: decimal or 0x
// hexadecimal integers of an exact width, doubles in the shortest form that reads back the same.
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace kalt::host {

// Parses the whole text as an integer of type T (an optional '-', then decimal digits or 0x and
// hexadecimal digits). False when the text is no such number or the number does not fit T.
template <class T> bool parseInteger(const std::string& text, T& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    bool negative = false;
    if (first != last && *first == '-') {
        negative = true;
        ++first;
    }
    int base = 10;
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        base = 16;
        first += 2;
    }
    std::uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(first, last, magnitude, base);
    if (ec != std::errc() || end != last || first == last) {
        return false;
    }
    if (negative) {
        if constexpr (std::is_signed_v<T>) {
            if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + 1) {
                return false;
            }
            out = static_cast<T>(-static_cast<std::int64_t>(magnitude - 1) - 1);
            return true;
        } else {
            return false;
        }
    }
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
        return false;
    }
    out = static_cast<T>(magnitude);
    return true;
}

// Whether the text is an integer at all, of whatever size: "99999999999999999999" is one.
inline bool looksInteger(const std::string& text) {
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    bool hex = text.size() > i + 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
    if (hex) {
        i += 2;
    }
    if (i == text.size()) {
        return false;
    }
    for (; i < text.size(); ++i) {
        const char c = text[i];
        const bool digit =
            (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        if (!digit) {
            return false;
        }
    }
    return true;
}

inline bool parseDouble(const std::string& text, double& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

inline std::string doubleText(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

} // namespace kalt::host

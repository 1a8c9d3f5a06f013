// Locale-aware helpers for narrow strings: case-insensitive comparison with a literal, trimming
// of the locale's space class and upper-casing. Callers pass the process's global locale
// (std::locale()).
#pragma once

#include <cstddef>
#include <locale>
#include <string>

namespace kalt::tools {

// True when s has the literal's length and every character equals the literal's after toupper
// of the locale's ctype<char> facet on both.
template <std::size_t N>
bool equalsIgnoreCase(const std::string& s, const char (&literal)[N], const std::locale& locale) {
    constexpr std::size_t length = N - 1;
    if (s.size() != length) {
        return false;
    }
    const auto& ctype = std::use_facet<std::ctype<char>>(locale);
    for (std::size_t i = 0; i < length; ++i) {
        if (ctype.toupper(s[i]) != ctype.toupper(literal[i])) {
            return false;
        }
    }
    return true;
}

void trimLeft(std::string& s, const std::locale& locale);
void trimRight(std::string& s, const std::locale& locale);
void trim(std::string& s, const std::locale& locale);
std::string trimCopy(const std::string& s, const std::locale& locale);
std::string toUpperCopy(const std::string& s, const std::locale& locale);

} // namespace kalt::tools

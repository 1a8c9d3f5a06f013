/*
 * Trims and upper-cases narrow strings with the given locale's ctype<char> facet, classifying or
 * mapping one char at a time.
 */
#include "strings/string_utils.h"

namespace kalt::tools {

namespace {
bool isSpace(const std::ctype<char>& ctype, char c) {
    return ctype.is(std::ctype_base::space, c);
}
} // namespace

void trimLeft(std::string& s, const std::locale& locale) {
    const auto& ctype = std::use_facet<std::ctype<char>>(locale);
    std::size_t first = 0;
    // In an all-space string first reaches the size, so the erase empties it.
    while (first < s.size() && isSpace(ctype, s[first])) {
        ++first;
    }
    s.erase(0, first);
}

void trimRight(std::string& s, const std::locale& locale) {
    const auto& ctype = std::use_facet<std::ctype<char>>(locale);
    std::size_t end = s.size();
    while (end > 0 && isSpace(ctype, s[end - 1])) {
        --end;
    }
    s.erase(end);
}

void trim(std::string& s, const std::locale& locale) {
    // Trimming the right end first means the left erase shifts only the characters that remain.
    trimRight(s, locale);
    trimLeft(s, locale);
}

std::string trimCopy(const std::string& s, const std::locale& locale) {
    std::string copy = s;
    trim(copy, locale);
    return copy;
}

std::string toUpperCopy(const std::string& s, const std::locale& locale) {
    const auto& ctype = std::use_facet<std::ctype<char>>(locale);
    std::string upper = s;
    for (char& c : upper) {
        // Characters that have no upper-case form in the locale come back from toupper unchanged.
        c = ctype.toupper(c);
    }
    return upper;
}

} // namespace kalt::tools

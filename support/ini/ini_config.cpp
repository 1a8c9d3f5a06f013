/*
 * Parses INI-style text into an ordered map and serves lookups from it, with every access to the
 * map made under the recursive mutex. storedKey is the single point where keys are normalised:
 * load, get and set all pass keys through it, so a store that is not case-sensitive matches
 * "cam::gain" and "CAM::GAIN" alike. In a sectioned store, load joins the current section and each
 * name with "::", and set and namesInSection split keys at the first "::".
 */
#include "ini/ini_config.h"

#include "strings/string_utils.h"

#include <fstream>
#include <locale>

namespace kalt::tools {

using kalt::templates::platform::RecursiveMutexGuard;

namespace {
// Two characters long, which is why the name part starts at separator + 2 below.
constexpr const char* kSectionSeparator = "::";
} // namespace

IniConfig::IniConfig(bool sectioned, bool caseSensitive)
    : sectioned_(sectioned), caseSensitive_(caseSensitive) {}

// Upper-cases with the global locale; values never pass through here.
std::string IniConfig::storedKey(const std::string& key) const {
    return caseSensitive_ ? key : toUpperCopy(key, std::locale());
}

bool IniConfig::load(const std::string& path, bool keepExisting, bool overwrite) {
    RecursiveMutexGuard guard(&mutex_);
    std::ifstream file(path);
    if (!file.is_open()) {
        return false;
    }
    if (!keepExisting) {
        entries_.clear();
    }
    const std::locale locale;
    std::string section;
    std::string line;
    while (std::getline(file, line)) {
        // A '#' anywhere cuts the rest of the line, inside a value too: "path = a#b" stores "a".
        auto comment = line.find('#');
        if (comment != std::string::npos) {
            line.erase(comment);
        }
        trim(line, locale);
        if (line.empty()) {
            continue;
        }
        if (sectioned_ && line.front() == '[') {
            // "[]" and any other two-character line such as "[a" are skipped before any section
            // change.
            if (line.size() <= 2) {
                continue;
            }
            if (line.back() == ']') {
                section = trimCopy(line.substr(1, line.size() - 2), locale);
                if (!caseSensitive_) {
                    section = toUpperCopy(section, locale);
                }
                continue;
            }
            // An unclosed bracket line is read as a key line.
        }
        // In a sectioned store, key lines before the first section header are dropped.
        if (sectioned_ && section.empty()) {
            continue;
        }
        // Splits at the first '=', so "a = b=c" gives name "a" and value "b=c".
        auto equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        std::string name = trimCopy(line.substr(0, equals), locale);
        std::string value = trimCopy(line.substr(equals + 1), locale);
        // For section "Cam" and line "Gain = 4" in a store that is not case-sensitive, the key is
        // "CAM::GAIN".
        std::string key = storedKey(sectioned_ ? section + kSectionSeparator + name : name);
        if (!overwrite && entries_.count(key) != 0) {
            continue;
        }
        entries_[key] = value;
    }
    return true;
}

const std::string& IniConfig::get(const std::string& key, bool* found) const {
    RecursiveMutexGuard guard(&mutex_);
    auto entry = entries_.find(storedKey(key));
    bool present = entry != entries_.end();
    if (found != nullptr) {
        *found = present;
    }
    // Absent keys get a reference to the member empty_, so the returned reference never dangles
    // for a live store.
    return present ? entry->second : empty_;
}

bool IniConfig::set(const std::string& key, const std::string& value) {
    RecursiveMutexGuard guard(&mutex_);
    if (key.empty()) {
        return false;
    }
    if (sectioned_) {
        auto separator = key.find(kSectionSeparator);
        // Rejects "gain" (no separator), "::gain" (separator 0) and "cam::" (separator + 2 equals
        // the size 5).
        if (separator == std::string::npos || separator == 0 || separator + 2 == key.size()) {
            return false;
        }
    }
    entries_[storedKey(key)] = value;
    return true;
}

std::set<std::string> IniConfig::namesInSection(const std::string& section) const {
    std::set<std::string> names;
    if (!sectioned_) {
        return names;
    }
    RecursiveMutexGuard guard(&mutex_);
    std::string wanted = storedKey(section);
    for (const auto& [key, value] : entries_) {
        auto separator = key.find(kSectionSeparator);
        // Matches only when everything before the first "::" equals the wanted section, so
        // "CAM::GAIN" is returned as "GAIN" for section "cam".
        if (separator != std::string::npos && key.compare(0, separator, wanted) == 0) {
            names.insert(key.substr(separator + 2));
        }
    }
    return names;
}

std::map<std::string, std::string> IniConfig::entries() const {
    RecursiveMutexGuard guard(&mutex_);
    // The copy is made while the lock is held.
    return entries_;
}

} // namespace kalt::tools

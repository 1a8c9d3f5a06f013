// A thread-safe key/value store filled from an INI-style text file. In a sectioned store keys
// have the form "section::name"; a store that is not case-sensitive upper-cases every key
// (never a value).
#pragma once

#include "locks/recursive_mutex.h"

#include <map>
#include <set>
#include <string>

namespace kalt::tools {

class IniConfig {
public:
    IniConfig(bool sectioned, bool caseSensitive);
    IniConfig(const IniConfig&) = delete;
    IniConfig& operator=(const IniConfig&) = delete;

    // Reads the file into the store. keepExisting false first removes every entry; overwrite
    // false keeps the value of a key already present. False, with the store unchanged, when
    // the file cannot be opened; true otherwise, whatever the file holds.
    bool load(const std::string& path, bool keepExisting, bool overwrite);

    // The stored value, or an empty string when the key is absent; found (when not null) tells
    // which. The reference stays valid until the entry is replaced or the store cleared.
    const std::string& get(const std::string& key, bool* found = nullptr) const;

    // Stores a value. False, storing nothing, for an empty key and, in a sectioned store, for a
    // key without a section part or without a name part.
    bool set(const std::string& key, const std::string& value);

    // The names of a section's keys; empty for a store that is not sectioned.
    std::set<std::string> namesInSection(const std::string& section) const;

    // A copy of every entry, keys in stored form.
    std::map<std::string, std::string> entries() const;

private:
    std::string storedKey(const std::string& key) const;

    std::map<std::string, std::string> entries_;
    bool sectioned_;
    bool caseSensitive_;
    mutable kalt::templates::platform::RecursiveMutex mutex_;
    const std::string empty_;
};

} // namespace kalt::tools

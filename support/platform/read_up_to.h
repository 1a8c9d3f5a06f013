// The reading loop of readFile, alike on every system, around the system's own read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

namespace kalt::os::detail {

enum class ReadEnd { Whole, Larger, Failed };

// Reads into whole until readSome finds no more, or until whole holds more than limit bytes
// (Larger). readSome(buffer, wanted, offset, more) reads up to wanted bytes at offset (the bytes
// read so far) into buffer and answers their count, or -1 when the file cannot be read; it sets
// more when a further read may find more. knownSize() answers the file's size where the system
// tells it reliably (nullopt where not); it is asked once, when the first read did not reach
// the end.
template <class ReadSome, class KnownSize>
ReadEnd readUpTo(std::size_t limit, std::string& whole, ReadSome&& readSome, KnownSize&& knownSize) {
    // Most files end within a first read into a buffer of its own; their text then takes their
    // size, without a larger one cleared first.
    char first[16 * 1024];
    const std::size_t firstWanted = limit < sizeof first ? limit + 1 : sizeof first;
    bool more = false;
    std::ptrdiff_t count = readSome(first, firstWanted, std::size_t{0}, more);
    if (count < 0) {
        return ReadEnd::Failed;
    }
    if (!more) {
        whole.assign(first, static_cast<std::size_t>(count));
        return whole.size() <= limit ? ReadEnd::Whole : ReadEnd::Larger;
    }
    // A larger file: one whose size is known to exceed the limit is not read on (a file of 100 MB
    // would otherwise be read a mebibyte into memory first); else the text grows as it needs, at
    // once to the known size.
    const std::optional<std::size_t> size = knownSize();
    if (size && *size > limit) {
        return ReadEnd::Larger;
    }
    whole.assign(first, static_cast<std::size_t>(count));
    while (more && whole.size() <= limit) {
        const std::size_t read = whole.size();
        const std::size_t grown = size && *size >= read ? *size + 1 : 2 * read;
        whole.resize(std::min(limit + 1, std::max(sizeof first, grown)));
        count = readSome(whole.data() + read, whole.size() - read, read, more);
        if (count < 0) {
            return ReadEnd::Failed;
        }
        whole.resize(read + static_cast<std::size_t>(count));
    }
    return whole.size() <= limit ? ReadEnd::Whole : ReadEnd::Larger;
}

} // namespace kalt::os::detail

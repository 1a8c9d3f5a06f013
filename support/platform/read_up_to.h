// The reading loop of readFile, alike on every system, around the system's own read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

namespace kalt::os::detail {

enum class ReadEnd { Whole, Larger, Failed };

// Reads into whole until readSome finds no more, or until whole holds more than limit bytes
// (Larger). readSome(buffer, wanted, offset, more) reads up to wanted bytes at offset (the bytes
// read so far) into buffer and answers their count, or -1 when the file cannot be read; it sets
// more when a further read may find more.
template <class ReadSome> ReadEnd readUpTo(std::size_t limit, std::string& whole, ReadSome&& readSome) {
    // Most files end within a first read into a buffer of its own; their text then takes their
    // size, without a larger one cleared first. Beyond it the text grows as the file needs.
    char first[16 * 1024];
    const std::size_t firstWanted = limit < sizeof first ? limit + 1 : sizeof first;
    bool more = false;
    std::ptrdiff_t count = readSome(first, firstWanted, std::size_t{0}, more);
    if (count < 0) {
        return ReadEnd::Failed;
    }
    whole.assign(first, static_cast<std::size_t>(count));
    while (more && whole.size() <= limit) {
        const std::size_t size = whole.size();
        whole.resize(std::min(limit + 1, std::max(sizeof first, 2 * size)));
        count = readSome(whole.data() + size, whole.size() - size, size, more);
        if (count < 0) {
            return ReadEnd::Failed;
        }
        whole.resize(size + static_cast<std::size_t>(count));
    }
    return whole.size() <= limit ? ReadEnd::Whole : ReadEnd::Larger;
}

} // namespace kalt::os::detail

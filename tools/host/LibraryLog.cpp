/*
 * Finds the logging dispatcher library in the program's directory, resolves its line-count and
 * line-read functions, and prints the lines it keeps. open must succeed first: until then
 * lineCount_ stays null and printNew does nothing. next_ marks the first line not yet printed.
 */
#include "LibraryLog.h"

#include "AppletClient.h"
#include "platform/platform.h"

#include <vector>

namespace kalt::host {

bool LibraryLog::open(std::string& problem) {
    const std::string path =
        programDirectory() + kalt::os::pathSeparator() + "murmur-relay" + kalt::os::librarySuffix();
    std::uint32_t code = 0;
    // Never unloaded: the libraries' logging keeps calling it until the process ends.
    void* module = kalt::os::loadLibrary(path.c_str(), &code);
    if (module == nullptr) {
        problem = "no logging dispatcher: cannot load " + path + ": " + kalt::os::systemErrorText(code);
        return false;
    }
    lineCount_ =
        reinterpret_cast<MurmurRelayLineCountFn>(kalt::os::resolveSymbol(module, kMurmurRelayLineCount));
    line_ = reinterpret_cast<MurmurRelayLineFn>(kalt::os::resolveSymbol(module, kMurmurRelayLine));
    if (lineCount_ == nullptr || line_ == nullptr) {
        // Clearing lineCount_ keeps printNew a no-op when only one of the two symbols resolved.
        lineCount_ = nullptr;
        problem = path + " does not let the lines it keeps be read";
        return false;
    }
    // Starting at the current count leaves out the lines recorded before open.
    next_ = lineCount_();
    return true;
}

void LibraryLog::printNew(std::ostream& out) {
    if (lineCount_ == nullptr) {
        return;
    }
    for (const std::uint32_t count = lineCount_(); next_ < count; ++next_) {
        std::uint32_t level = 0;
        // A first call with no buffer asks only for the length, and the buffer below adds one byte
        // for the terminator. A line answering with a negative length is skipped.
        const std::int32_t length = line_(next_, nullptr, &level, nullptr, 0);
        if (length < 0) {
            continue;
        }
        std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
        line_(next_, nullptr, &level, text.data(), static_cast<std::uint32_t>(text.size()));
        out << "log (level " << level << "): " << text.data() << "\n";
    }
    out.flush();
}

} // namespace kalt::host

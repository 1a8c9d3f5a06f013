// Placeholder for the image trigger's image-height window, which the line's height and y offset
// move, until the line-scan trigger is built in: it writes nothing. The line-scan trigger's own
// configureImageHeight makes a call through the applet ambiguous, so this file goes when it comes.
#pragma once

#include <cstdint>

namespace plover {

template <class Applet> class PendingImageHeight {
public:
    void configureImageHeight(std::uint32_t, std::uint32_t, std::int32_t) {}
};

} // namespace plover

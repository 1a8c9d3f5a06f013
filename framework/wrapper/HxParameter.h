// A design parameter as an applet's code names it, Applet::Hx::<design name>: the position of its
// row in the applet's design-parameter table (wrapper/HxAccessors.inc), of a type that says what
// the row lets the applet do with it. Only a parameter the applet writes becomes an HxWritable and
// only one it reads an HxReadable, and the applet's setHx and getHx take nothing else: writing a
// parameter the applet only reads, or naming one its design lacks, does not compile.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kalt::framework {

// The access column of a design-parameter row.
enum class HxAccess : std::uint8_t { GET, SET, GETSET };

struct HxWritable {
    std::size_t index;
};
struct HxReadable {
    std::size_t index;
};

template <HxAccess Access> struct HxParameter {
    std::size_t index;

    constexpr operator HxWritable() const requires(Access != HxAccess::GET) { return {index}; }
    constexpr operator HxReadable() const requires(Access != HxAccess::SET) { return {index}; }
};

} // namespace kalt::framework

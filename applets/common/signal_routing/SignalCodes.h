// The three translations between the codes of the line-scan trigger signals: an SDK signal code
// with its polarity becomes the design's select index and invert flag; a legacy camera-control
// code (FG_CCSEL*) becomes a signal code and polarity; and a signal code with its polarity becomes
// the legacy code again. They hold no state and are the same for every line-scan applet.
#pragma once

#include "wrapper/CommonSdkHandlers.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kalt::applets {

namespace signal {

inline constexpr std::int32_t kGnd = 4;
inline constexpr std::int32_t kVcc = 5;
inline constexpr std::int32_t kExsync = 2000;
inline constexpr std::int32_t kExsync2 = 2001;
inline constexpr std::int32_t kFlash = 2002;
inline constexpr std::int32_t kLval = 2007;
inline constexpr std::int32_t kFval = 2008;
inline constexpr std::int32_t kLineStart = 2100;

// Polarities of routed signals at the SDK.
inline constexpr std::int32_t kLow = 0;
inline constexpr std::int32_t kHigh = 1;

// The legacy code of a selection no legacy code describes, and the selection that writes nothing.
inline constexpr std::int32_t kOther = -1;

// GPI n is 1001 + 10n, front GPI n 1081 + 10n.
constexpr std::int32_t gpi(std::int32_t n) {
    return 1001 + 10 * n;
}
constexpr std::int32_t frontGpi(std::int32_t n) {
    return 1081 + 10 * n;
}

struct SelectIndexRow {
    std::int32_t code;
    std::uint32_t select;
};

// Every signal a routed target can select and the design's index of it. Both constant levels use
// index 0; the invert flag tells them apart.
inline constexpr SelectIndexRow kSelectIndices[] = {
    {kGnd, 0},    {kVcc, 0},         {kExsync, 1},      {kExsync2, 2},     {kFlash, 3},       {kLval, 4},
    {kFval, 5},   {2100, 33},        {2101, 34},        {2102, 35},        {2103, 36},        {gpi(0), 21},
    {gpi(1), 22}, {gpi(2), 23},      {gpi(3), 24},      {gpi(4), 25},      {gpi(5), 26},      {gpi(6), 27},
    {gpi(7), 28}, {frontGpi(0), 29}, {frontGpi(1), 30}, {frontGpi(2), 31}, {frontGpi(3), 32},
};

struct LegacyCcRow {
    std::int32_t legacy;
    std::int32_t code;
    std::int32_t polarity;
};

// The legacy camera-control codes other than FG_OTHER: source and polarity in one value.
// "Prescaler" (1, 7) stands for ExSync2 and "strobe pulse" (2, 8) for the flash signal; the
// constant levels come with the high polarity.
inline constexpr LegacyCcRow kLegacyCc[] = {
    {0, kExsync, kHigh},
    {6, kExsync, kLow},
    {1, kExsync2, kHigh},
    {7, kExsync2, kLow},
    {2, kFlash, kHigh},
    {8, kFlash, kLow},
    {4, kGnd, kHigh},
    {5, kVcc, kHigh},
    {gpi(0), gpi(0), kHigh},
    {gpi(0) - 1, gpi(0), kLow},
    {gpi(1), gpi(1), kHigh},
    {gpi(1) - 1, gpi(1), kLow},
    {gpi(2), gpi(2), kHigh},
    {gpi(2) - 1, gpi(2), kLow},
    {gpi(3), gpi(3), kHigh},
    {gpi(3) - 1, gpi(3), kLow},
    {gpi(4), gpi(4), kHigh},
    {gpi(4) - 1, gpi(4), kLow},
    {gpi(5), gpi(5), kHigh},
    {gpi(5) - 1, gpi(5), kLow},
    {gpi(6), gpi(6), kHigh},
    {gpi(6) - 1, gpi(6), kLow},
    {gpi(7), gpi(7), kHigh},
    {gpi(7) - 1, gpi(7), kLow},
    {frontGpi(0), frontGpi(0), kHigh},
    {frontGpi(0) - 1, frontGpi(0), kLow},
    {frontGpi(1), frontGpi(1), kHigh},
    {frontGpi(1) - 1, frontGpi(1), kLow},
    {frontGpi(2), frontGpi(2), kHigh},
    {frontGpi(2) - 1, frontGpi(2), kLow},
    {frontGpi(3), frontGpi(3), kHigh},
    {frontGpi(3) - 1, frontGpi(3), kLow},
};

} // namespace signal

// What the design receives for a routed signal.
struct DesignSignalSelection {
    std::uint32_t select;
    std::uint32_t invert;
    bool operator==(const DesignSignalSelection&) const = default;
};

// A routed signal as the SDK names it.
struct SignalSelection {
    std::int32_t source;
    std::int32_t polarity;
    bool operator==(const SignalSelection&) const = default;
};

// The select index and invert flag of a signal code with its polarity; -2031 for a code no target
// can select. A constant level keeps its level whatever the polarity: Gnd is never inverted and
// Vcc always is.
constexpr DesignSignalSelection mapSignalSourceToDesign(std::int32_t code, std::int32_t polarity) {
    for (const signal::SelectIndexRow& row : signal::kSelectIndices) {
        if (row.code != code) {
            continue;
        }
        if (code == signal::kGnd) {
            return {row.select, 0};
        }
        if (code == signal::kVcc) {
            return {row.select, 1};
        }
        return {row.select, polarity == signal::kLow ? 1u : 0u};
    }
    throw kalt::framework::codes::kRuntimeFailed;
}

// The signal code and polarity of a legacy camera-control code; no value for FG_OTHER, which
// selects nothing; -2031 for any code outside the legacy table.
constexpr std::optional<SignalSelection> mapLegacyCcSelection(std::int32_t legacy) {
    if (legacy == signal::kOther) {
        return std::nullopt;
    }
    for (const signal::LegacyCcRow& row : signal::kLegacyCc) {
        if (row.legacy == legacy) {
            return SignalSelection{row.code, row.polarity};
        }
    }
    throw kalt::framework::codes::kRuntimeFailed;
}

// The legacy code that describes a routing, FG_OTHER when none does (LVAL, FVAL, the transfer
// signals). A constant level is described by its own code whatever the polarity; any polarity
// but high counts as low.
constexpr std::int32_t mapSignalSourceToLegacyCc(std::int32_t code, std::int32_t polarity) {
    if (code == signal::kGnd || code == signal::kVcc) {
        return code;
    }
    const std::int32_t wanted = polarity == signal::kHigh ? signal::kHigh : signal::kLow;
    for (const signal::LegacyCcRow& row : signal::kLegacyCc) {
        if (row.code == code && row.polarity == wanted) {
            return row.legacy;
        }
    }
    return signal::kOther;
}

} // namespace kalt::applets

// The pixel format of the output image and where the processed bits land in it.
//
// The design's output stage has one input per format it can deliver, each optionally with a trash
// switch that discards it (found at start-up). Setting the format selects the matching input,
// discards every other one and sets the dynamic shift that moves the ProcessingBits processed bits
// into place; the alignment and the custom shift act only by applying the format again.
#pragma once

#include "SharedHandlers.h"
#include "wrapper/NodeAccess.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>

namespace kalt::applets {

// ---- links: what the output format calls on its neighbours, through neighbours() ----
// The inputs of the design's output-format stage and its widest output, as discovery found them
// (Discovery, discovery/Discovery.h).
template <class A>
concept OutputFormatNeighbours = requires(A& a, std::size_t i) {
    { a.outputFormatInputCount } -> std::convertible_to<std::int64_t>;
    { a.outputFormatMaxBits } -> std::convertible_to<std::int64_t>;
    { a.outputFormatInputs.size() } -> std::convertible_to<std::size_t>;
    { a.outputFormatInputs[i].format } -> std::convertible_to<std::int32_t>;
    { a.outputFormatInputs[i].bitsPerComponent } -> std::convertible_to<std::int32_t>;
    { a.outputFormatInputs[i].hasTrashSwitch } -> std::convertible_to<bool>;
    { a.outputFormatInputs[i].trashEnableId } -> std::convertible_to<std::int32_t>;
};

namespace output_format {

// Bits per component of an output format code.
struct FormatBits {
    std::int32_t format;
    std::int32_t bits;
};
inline constexpr FormatBits kFormatBits[] = {
    {1, 16}, {2, 8},  {3, 8},   {4, 32},  {5, 10},  {6, 16},  {7, 12},
    {8, 1},  {9, 14}, {20, 32}, {21, 10}, {22, 12}, {23, 14}, {50, 8},
};

// The bits per component of a format; -2031 for a code that is none.
inline std::int32_t bitsOfFormat(std::int32_t format) {
    for (const FormatBits& row : kFormatBits) {
        if (row.format == format) {
            return row.bits;
        }
    }
    throw kalt::framework::codes::kRuntimeFailed;
}

inline constexpr std::int32_t kRightAligned = 0;
inline constexpr std::int32_t kLeftAligned = 1;
inline constexpr std::int32_t kCustomShift = 2;

} // namespace output_format

template <class Applet, std::int32_t ProcessingBits> class OutputFormat {
public:
    // The matching input is found before anything is written: a format no input delivers leaves
    // every trash switch as it was, instead of discarding all inputs. The custom shift's maximum
    // follows the format's bits.
    static constexpr LimitUpdater<Applet> kFormatRefreshes[] = {
        refresh<&Applet::updateLimits_FG_CUSTOM_BIT_SHIFT_RIGHT>};
    void set_FG_FORMAT(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        std::size_t match = 0;
        std::int32_t bits = 0;
        bool done = kalt::framework::runSetter(
            a.sdkShadow.FG_FORMAT, value, throwOnError,
            [&] {
                if (!kalt::framework::isAllowed(Applet::Allowed::FG_FORMAT, value)) {
                    throw kRefused;
                }
                bool found = false;
                for (std::size_t i = 0; i < inputCount(); ++i) {
                    const auto& input = neighbours().outputFormatInputs[i];
                    if (input.format == value) {
                        match = i;
                        bits = input.bitsPerComponent;
                        found = true;
                    }
                }
                if (!found) {
                    throw kRefused;
                }
            },
            [&] {
                for (std::size_t i = 0; i < inputCount(); ++i) {
                    const auto& input = neighbours().outputFormatInputs[i];
                    if (!input.hasTrashSwitch) {
                        continue;
                    }
                    std::uint32_t trash = input.format == a.sdkShadow.FG_FORMAT ? 0 : 1;
                    if (a.runtimeSetParameterWithType(input.trashEnableId, &trash, 0, 2) != 0) {
                        throw kalt::framework::codes::kRuntimeFailed;
                    }
                }
                const std::int32_t alignment = a.sdkShadow.FG_BITALIGNMENT;
                configureDynamicShift(
                    alignment == output_format::kCustomShift ? a.sdkShadow.FG_CUSTOM_BIT_SHIFT_RIGHT : 0,
                    alignment, bits);
                auto source = static_cast<std::uint32_t>(match);
                a.setHx(Applet::Hx::Device1_Process0_OutputFormat_FG_FORMAT_SelectSource, &source, 0, 2,
                        true);
            });
        if (done) {
            refreshLimits<kFormatRefreshes>(a);
        }
    }

    void set_FG_BITALIGNMENT(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        kalt::framework::runSetter(
            a.sdkShadow.FG_BITALIGNMENT, value, throwOnError,
            [&] {
                if (!kalt::framework::isAllowed(Applet::Allowed::FG_BITALIGNMENT, value)) {
                    throw kRefused;
                }
            },
            [&] { a.set_FG_FORMAT(a.sdkShadow.FG_FORMAT, true); });
    }
    void get_FG_BITALIGNMENT(std::int32_t* out) {
        *kalt::framework::checkedOut(out) = self().sdkShadow.FG_BITALIGNMENT;
    }

    // At most one bit less than a component of the stored format has.
    void set_FG_CUSTOM_BIT_SHIFT_RIGHT(std::uint32_t value, bool throwOnError) {
        Applet& a = self();
        kalt::framework::runSetter(
            a.sdkShadow.FG_CUSTOM_BIT_SHIFT_RIGHT, value, throwOnError,
            [&] {
                const std::int32_t bits = output_format::bitsOfFormat(a.sdkShadow.FG_FORMAT);
                if (value > static_cast<std::uint32_t>(bits - 1)) {
                    throw kRefused;
                }
            },
            [&] { a.set_FG_BITALIGNMENT(a.sdkShadow.FG_BITALIGNMENT, true); });
    }
    void get_FG_CUSTOM_BIT_SHIFT_RIGHT(std::uint32_t* out) {
        *kalt::framework::checkedOut(out) = self().sdkShadow.FG_CUSTOM_BIT_SHIFT_RIGHT;
    }

    void get_FG_PIXELDEPTH(std::uint32_t* out) { *kalt::framework::checkedOut(out) = ProcessingBits; }

    // The right shift from the widest output (maxBits) to the chosen alignment of a component of
    // `bits` bits.
    void configureDynamicShift(std::uint32_t customShift, std::int32_t alignment, std::int32_t bits) {
        Applet& a = self();
        const std::int64_t maxBits = neighbours().outputFormatMaxBits;
        std::int64_t shift = 0;
        switch (alignment) {
        case output_format::kRightAligned:
            shift = maxBits - std::min(bits, ProcessingBits);
            break;
        case output_format::kLeftAligned:
            shift = maxBits - bits;
            break;
        case output_format::kCustomShift:
            shift = std::int64_t{customShift} + maxBits - bits;
            if (shift < 0 || shift > maxBits - 1) {
                throw kRefused;
            }
            break;
        default:
            throw kalt::framework::codes::kRuntimeFailed;
        }
        auto written = static_cast<std::uint32_t>(shift);
        a.setHx(Applet::Hx::Device1_Process0_OutputFormat_DynamicShift_Shift_Value, &written, 0, 2, true);
    }

    void updateLimits_FG_CUSTOM_BIT_SHIFT_RIGHT() {
        try {
            const std::int32_t bits = output_format::bitsOfFormat(self().sdkShadow.FG_FORMAT);
            kalt::framework::setNodeMax(self(), sdk::FG_CUSTOM_BIT_SHIFT_RIGHT,
                                        static_cast<std::uint32_t>(bits - 1));
        } catch (...) {
        }
    }

private:
    static constexpr std::int32_t kRefused = kalt::framework::codes::kValueNotAllowed;

    Applet& self() { return static_cast<Applet&>(*this); }

    // The port to what OutputFormatNeighbours names, checked where the applet class is complete:
    // a handler's body is compiled with the applet's tables.
    Applet& neighbours() {
        static_assert(OutputFormatNeighbours<Applet>);
        return self();
    }

    // The inputs discovery found, never more than the table holds.
    std::size_t inputCount() {
        const auto tableSize = static_cast<std::int64_t>(neighbours().outputFormatInputs.size());
        return static_cast<std::size_t>(
            std::clamp<std::int64_t>(neighbours().outputFormatInputCount, 0, tableSize));
    }
};

} // namespace kalt::applets

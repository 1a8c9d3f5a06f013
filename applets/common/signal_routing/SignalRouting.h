// Where the line-scan trigger signals go: each of the 18 routed targets (camera-control lines CC1
// to CC4, general-purpose outputs 0 to 7, front outputs 0 and 1, signal analyzers 0 and 1, custom
// signal events 0 and 1) selects one signal with a polarity. Around them: the legacy camera-control
// codes (FG_CCSEL*), the legacy digital output and input, and the analyzers' measurements.
// Plover and Avocet build this same code in; it reaches its applet only through self() (stored
// values in sdkShadow, allowed values in Applet::Allowed, the design accessors).
//
// A camera-control line keeps one copy of its routing. Every other target keeps two: the requested
// one in sdkShadow, which a configuration load may fill with anything, and the applied one here,
// which changes only when both design writes of a setter succeeded. Getters, the partner setter
// and the configuration save use the applied copy: it is what the design does.
#pragma once

#include "SharedHandlers.h"
#include "SignalCodes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace kalt::applets {

template <class Applet> class SignalRouting {
    using DesignWrite = HxWritable;
    using DesignRead = HxReadable;

    // One routed target: its stored source and polarity (the requested copy where there are two),
    // its applied copy (none for a camera-control line), its two design parameters and the
    // signals it may select.
    struct RoutedTarget {
        std::int32_t& source;
        std::int32_t& polarity;
        SignalSelection* applied;
        DesignWrite writeSelect;
        DesignWrite writeInvert;
        EnumValueTable sources;
        EnumValueTable polarities;
    };

public:
    // The routing last written to the design of general-purpose outputs 0 to 7, front outputs 0
    // and 1, signal analyzers 0 and 1 and custom signal events 0 and 1, in this order. It starts as
    // the requested routing does.
    std::array<SignalSelection, 14> appliedOutputRouting = {{
        {signal::kFlash, signal::kHigh},
        {signal::kExsync2, signal::kHigh},
        {signal::kExsync, signal::kHigh},
        {signal::kVcc, signal::kHigh},
        {signal::kVcc, signal::kHigh},
        {signal::kVcc, signal::kHigh},
        {signal::kVcc, signal::kHigh},
        {signal::kVcc, signal::kHigh},
        {signal::kFlash, signal::kHigh},
        {signal::kExsync2, signal::kHigh},
        {signal::kExsync, signal::kHigh},
        {signal::kLineStart, signal::kHigh},
        {signal::kExsync, signal::kHigh},
        {signal::kFlash, signal::kHigh},
    }};

// The four handlers of routed target INDEX (see routedTarget()), named as the dispatch table
// expects them.
#define KALT_ROUTED_TARGET_HANDLERS(INDEX, SOURCE, POLARITY)                                                 \
    void set_##SOURCE(std::int32_t value, bool throwOnError) {                                               \
        setRoutedSource(routedTarget(INDEX), value, throwOnError);                                           \
    }                                                                                                        \
    void get_##SOURCE(std::int32_t* out) {                                                                   \
        *checkedOut(out) = routingInEffect(routedTarget(INDEX)).source;                                      \
    }                                                                                                        \
    void set_##POLARITY(std::int32_t value, bool throwOnError) {                                             \
        setRoutedPolarity(routedTarget(INDEX), value, throwOnError);                                         \
    }                                                                                                        \
    void get_##POLARITY(std::int32_t* out) {                                                                 \
        *checkedOut(out) = routingInEffect(routedTarget(INDEX)).polarity;                                    \
    }

    KALT_ROUTED_TARGET_HANDLERS(0, FG_CC1_SOURCE, FG_CC1_POLARITY)
    KALT_ROUTED_TARGET_HANDLERS(1, FG_CC2_SOURCE, FG_CC2_POLARITY)
    KALT_ROUTED_TARGET_HANDLERS(2, FG_CC3_SOURCE, FG_CC3_POLARITY)
    KALT_ROUTED_TARGET_HANDLERS(3, FG_CC4_SOURCE, FG_CC4_POLARITY)
    KALT_ROUTED_TARGET_HANDLERS(4, FG_TRIGGEROUT_GPO_0_SOURCE, FG_TRIGGEROUT_GPO_0_POLARITY)
    KALT_ROUTED_TARGET_HANDLERS(5, FG_TRIGGEROUT_GPO_1_SOURCE, FG_TRIGGEROUT_GPO_1_POLARITY)
    KALT_ROUTED_TARGET_HANDLERS(6, FG_TRIGGEROUT_GPO_2_SOURCE, FG_TRIGGEROUT_GPO_2_POLARITY)
    KALT_ROUTED_TARGET_HANDLERS(7, FG_TRIGGEROUT_GPO_3_SOURCE, FG_TRIGGEROUT_GPO_3_POLARITY)
    KALT_ROUTED_TARGET_HANDLERS(8, FG_TRIGGEROUT_GPO_4_SOURCE, FG_TRIGGEROUT_GPO_4_POLARITY)
    KALT_ROUTED_TARGET_HANDLERS(9, FG_TRIGGEROUT_GPO_5_SOURCE, FG_TRIGGEROUT_GPO_5_POLARITY)
    KALT_ROUTED_TARGET_HANDLERS(10, FG_TRIGGEROUT_GPO_6_SOURCE, FG_TRIGGEROUT_GPO_6_POLARITY)
    KALT_ROUTED_TARGET_HANDLERS(11, FG_TRIGGEROUT_GPO_7_SOURCE, FG_TRIGGEROUT_GPO_7_POLARITY)
    KALT_ROUTED_TARGET_HANDLERS(12, FG_TRIGGEROUT_FRONT_GPO_0_SOURCE, FG_TRIGGEROUT_FRONT_GPO_0_POLARITY)
    KALT_ROUTED_TARGET_HANDLERS(13, FG_TRIGGEROUT_FRONT_GPO_1_SOURCE, FG_TRIGGEROUT_FRONT_GPO_1_POLARITY)
    KALT_ROUTED_TARGET_HANDLERS(14, FG_SIGNAL_ANALYZER_0_SOURCE, FG_SIGNAL_ANALYZER_0_POLARITY)
    KALT_ROUTED_TARGET_HANDLERS(15, FG_SIGNAL_ANALYZER_1_SOURCE, FG_SIGNAL_ANALYZER_1_POLARITY)
    KALT_ROUTED_TARGET_HANDLERS(16, FG_CUSTOM_SIGNAL_EVENT_0_SOURCE, FG_CUSTOM_SIGNAL_EVENT_0_POLARITY)
    KALT_ROUTED_TARGET_HANDLERS(17, FG_CUSTOM_SIGNAL_EVENT_1_SOURCE, FG_CUSTOM_SIGNAL_EVENT_1_POLARITY)
#undef KALT_ROUTED_TARGET_HANDLERS

    // ---- legacy camera-control codes ----

    // The stored legacy code is only kept; the getter describes the line as it is routed.
    void set_FG_CCSEL0(std::int32_t value, bool throwOnError) {
        setLegacyCc(0, self().sdkShadow.FG_CCSEL0, Applet::Allowed::FG_CCSEL0, value, throwOnError);
    }
    void get_FG_CCSEL0(std::int32_t* out) {
        *checkedOut(out) = legacyCcInEffect(0);
    }
    void set_FG_CCSEL1(std::int32_t value, bool throwOnError) {
        setLegacyCc(1, self().sdkShadow.FG_CCSEL1, Applet::Allowed::FG_CCSEL1, value, throwOnError);
    }
    void get_FG_CCSEL1(std::int32_t* out) {
        *checkedOut(out) = legacyCcInEffect(1);
    }
    void set_FG_CCSEL2(std::int32_t value, bool throwOnError) {
        setLegacyCc(2, self().sdkShadow.FG_CCSEL2, Applet::Allowed::FG_CCSEL2, value, throwOnError);
    }
    void get_FG_CCSEL2(std::int32_t* out) {
        *checkedOut(out) = legacyCcInEffect(2);
    }
    void set_FG_CCSEL3(std::int32_t value, bool throwOnError) {
        setLegacyCc(3, self().sdkShadow.FG_CCSEL3, Applet::Allowed::FG_CCSEL3, value, throwOnError);
    }
    void get_FG_CCSEL3(std::int32_t* out) {
        *checkedOut(out) = legacyCcInEffect(3);
    }

    // ---- legacy digital output and input ----

    // Bit 0 drives GPO 3 and bit 1 GPO 7 to a constant level; -1 leaves both as they are. Their
    // polarities stay: a polarity does not change a constant level.
    void set_FG_DIGIO_OUTPUT(std::int32_t value, bool throwOnError) {
        runSetter(
            self().sdkShadow.FG_DIGIO_OUTPUT, value, throwOnError,
            [&] {
                if (value < kDigitalOutputKeep || value > 3) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] {
                if (value == kDigitalOutputKeep) {
                    return;
                }
                setRoutedSource(routedTarget(kGpo3), constantLevel(value & 1), true);
                setRoutedSource(routedTarget(kGpo7), constantLevel(value & 2), true);
            });
    }
    // Rebuilt from what GPO 3 and GPO 7 carry; -1 when either carries a signal.
    void get_FG_DIGIO_OUTPUT(std::int32_t* out) {
        checkedOut(out);
        std::int32_t bits = 0;
        for (auto [target, bit] : {std::pair{kGpo3, 1}, std::pair{kGpo7, 2}}) {
            const std::int32_t source = routingInEffect(routedTarget(target)).source;
            if (source == signal::kVcc) {
                bits |= bit;
            } else if (source != signal::kGnd) {
                *out = kDigitalOutputKeep;
                return;
            }
        }
        *out = bits;
    }

    // Bits 0 to 7 the levels of GPI 0 to 7, bits 8 to 11 those of front GPI 0 to 3.
    void get_FG_DIGIO_INPUT(std::int32_t* out) {
        readDesign(Applet::Hx::Device1_Process1_Trigger_Inputs_InputStatus_Status, checkedOut(out), 2);
    }

    // ---- signal analyzers ----

    void get_FG_SIGNAL_ANALYZER_0_PERIOD_CURRENT(double* out) {
        readDesign(Applet::Hx::Device1_Process1_Trigger_Analyzer_Analyzer0_PeriodCurrent, checkedOut(out), 5);
    }
    void get_FG_SIGNAL_ANALYZER_0_PERIOD_MAX(double* out) {
        readDesign(Applet::Hx::Device1_Process1_Trigger_Analyzer_Analyzer0_PeriodMax, checkedOut(out), 5);
    }
    void get_FG_SIGNAL_ANALYZER_0_PERIOD_MIN(double* out) {
        readDesign(Applet::Hx::Device1_Process1_Trigger_Analyzer_Analyzer0_PeriodMin, checkedOut(out), 5);
    }
    void get_FG_SIGNAL_ANALYZER_0_PULSE_COUNT(std::int32_t* out) {
        readDesign(Applet::Hx::Device1_Process1_Trigger_Analyzer_Analyzer0_PulseCountSignal_Status,
                   checkedOut(out), 2);
    }
    void get_FG_SIGNAL_ANALYZER_1_PERIOD_CURRENT(double* out) {
        readDesign(Applet::Hx::Device1_Process1_Trigger_Analyzer_Analyzer1_PeriodCurrent, checkedOut(out), 5);
    }
    void get_FG_SIGNAL_ANALYZER_1_PERIOD_MAX(double* out) {
        readDesign(Applet::Hx::Device1_Process1_Trigger_Analyzer_Analyzer1_PeriodMax, checkedOut(out), 5);
    }
    void get_FG_SIGNAL_ANALYZER_1_PERIOD_MIN(double* out) {
        readDesign(Applet::Hx::Device1_Process1_Trigger_Analyzer_Analyzer1_PeriodMin, checkedOut(out), 5);
    }
    void get_FG_SIGNAL_ANALYZER_1_PULSE_COUNT(std::int32_t* out) {
        readDesign(Applet::Hx::Device1_Process1_Trigger_Analyzer_Analyzer1_PulseCountSignal_Status,
                   checkedOut(out), 2);
    }

    // Analyzer 0's count minus analyzer 1's, which the design holds in 33-bit two's complement.
    void get_FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE(std::int64_t* out) {
        checkedOut(out);
        std::uint64_t difference = 0;
        readDesign(Applet::Hx::Device1_Process1_Trigger_Analyzer_Difference_Status, &difference, 3);
        if ((difference & kDifferenceSignBit) != 0) {
            difference |= ~(kDifferenceSignBit - 1);
        }
        *out = static_cast<std::int64_t>(difference);
    }

    // Clears the periods and counts of both analyzers: a pulse on the clear input.
    void set_FG_SIGNAL_ANALYZER_CLEAR(std::int32_t value, bool throwOnError) {
        runSetter(
            self().sdkShadow.FG_SIGNAL_ANALYZER_CLEAR, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_SIGNAL_ANALYZER_CLEAR, value); },
            [&] {
                writeDesign(Applet::Hx::Device1_Process1_Trigger_Analyzer_Clear_Value, 1);
                writeDesign(Applet::Hx::Device1_Process1_Trigger_Analyzer_Clear_Value, 0);
            });
    }
    void get_FG_SIGNAL_ANALYZER_CLEAR(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_SIGNAL_ANALYZER_CLEAR;
    }

protected:
    Applet& self() {
        return static_cast<Applet&>(*this);
    }

private:
    static constexpr std::size_t kCameraControlLines = 4;
    static constexpr std::size_t kGpo3 = 7;
    static constexpr std::size_t kGpo7 = 11;
    static constexpr std::int32_t kDigitalOutputKeep = -1;
    static constexpr std::uint64_t kDifferenceSignBit = std::uint64_t{1} << 32;

    static constexpr std::int32_t constantLevel(std::int32_t bit) {
        return bit != 0 ? signal::kVcc : signal::kGnd;
    }

    // The routed targets in handler order: CC1 to CC4, GPO 0 to 7, front GPO 0 and 1, analyzers 0
    // and 1, events 0 and 1. Targets from index 4 on have entry index - 4 of appliedOutputRouting.
    RoutedTarget routedTarget(std::size_t index) {
        auto& stored = self().sdkShadow;
        using Shadow = std::remove_reference_t<decltype(stored)>;
        struct Row {
            std::int32_t Shadow::*source;
            std::int32_t Shadow::*polarity;
            DesignWrite writeSelect;
            DesignWrite writeInvert;
            EnumValueTable sources;
            EnumValueTable polarities;
        };
        using A = typename Applet::Allowed;
        // clang-format off
        static constexpr Row rows[] = {
            {&Shadow::FG_CC1_SOURCE, &Shadow::FG_CC1_POLARITY,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_CamTrigger0_CC1_SelectSignal_Select,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_CamTrigger0_CC1_Polarity_Invert,
             A::FG_CC1_SOURCE, A::FG_CC1_POLARITY},
            {&Shadow::FG_CC2_SOURCE, &Shadow::FG_CC2_POLARITY,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_CamTrigger0_CC2_SelectSignal_Select,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_CamTrigger0_CC2_Polarity_Invert,
             A::FG_CC2_SOURCE, A::FG_CC2_POLARITY},
            {&Shadow::FG_CC3_SOURCE, &Shadow::FG_CC3_POLARITY,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_CamTrigger0_CC3_SelectSignal_Select,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_CamTrigger0_CC3_Polarity_Invert,
             A::FG_CC3_SOURCE, A::FG_CC3_POLARITY},
            {&Shadow::FG_CC4_SOURCE, &Shadow::FG_CC4_POLARITY,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_CamTrigger0_CC4_SelectSignal_Select,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_CamTrigger0_CC4_Polarity_Invert,
             A::FG_CC4_SOURCE, A::FG_CC4_POLARITY},
            {&Shadow::FG_TRIGGEROUT_GPO_0_SOURCE, &Shadow::FG_TRIGGEROUT_GPO_0_POLARITY,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_SelectGPO_Select0_SelectSignal_Select,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_SelectGPO_Select0_Polarity_Invert,
             A::FG_TRIGGEROUT_GPO_0_SOURCE, A::FG_TRIGGEROUT_GPO_0_POLARITY},
            {&Shadow::FG_TRIGGEROUT_GPO_1_SOURCE, &Shadow::FG_TRIGGEROUT_GPO_1_POLARITY,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_SelectGPO_Select1_SelectSignal_Select,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_SelectGPO_Select1_Polarity_Invert,
             A::FG_TRIGGEROUT_GPO_1_SOURCE, A::FG_TRIGGEROUT_GPO_1_POLARITY},
            {&Shadow::FG_TRIGGEROUT_GPO_2_SOURCE, &Shadow::FG_TRIGGEROUT_GPO_2_POLARITY,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_SelectGPO_Select2_SelectSignal_Select,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_SelectGPO_Select2_Polarity_Invert,
             A::FG_TRIGGEROUT_GPO_2_SOURCE, A::FG_TRIGGEROUT_GPO_2_POLARITY},
            {&Shadow::FG_TRIGGEROUT_GPO_3_SOURCE, &Shadow::FG_TRIGGEROUT_GPO_3_POLARITY,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_SelectGPO_Select3_SelectSignal_Select,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_SelectGPO_Select3_Polarity_Invert,
             A::FG_TRIGGEROUT_GPO_3_SOURCE, A::FG_TRIGGEROUT_GPO_3_POLARITY},
            {&Shadow::FG_TRIGGEROUT_GPO_4_SOURCE, &Shadow::FG_TRIGGEROUT_GPO_4_POLARITY,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_SelectGPO_Select4_SelectSignal_Select,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_SelectGPO_Select4_Polarity_Invert,
             A::FG_TRIGGEROUT_GPO_4_SOURCE, A::FG_TRIGGEROUT_GPO_4_POLARITY},
            {&Shadow::FG_TRIGGEROUT_GPO_5_SOURCE, &Shadow::FG_TRIGGEROUT_GPO_5_POLARITY,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_SelectGPO_Select5_SelectSignal_Select,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_SelectGPO_Select5_Polarity_Invert,
             A::FG_TRIGGEROUT_GPO_5_SOURCE, A::FG_TRIGGEROUT_GPO_5_POLARITY},
            {&Shadow::FG_TRIGGEROUT_GPO_6_SOURCE, &Shadow::FG_TRIGGEROUT_GPO_6_POLARITY,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_SelectGPO_Select6_SelectSignal_Select,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_SelectGPO_Select6_Polarity_Invert,
             A::FG_TRIGGEROUT_GPO_6_SOURCE, A::FG_TRIGGEROUT_GPO_6_POLARITY},
            {&Shadow::FG_TRIGGEROUT_GPO_7_SOURCE, &Shadow::FG_TRIGGEROUT_GPO_7_POLARITY,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_SelectGPO_Select7_SelectSignal_Select,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_SelectGPO_Select7_Polarity_Invert,
             A::FG_TRIGGEROUT_GPO_7_SOURCE, A::FG_TRIGGEROUT_GPO_7_POLARITY},
            {&Shadow::FG_TRIGGEROUT_FRONT_GPO_0_SOURCE, &Shadow::FG_TRIGGEROUT_FRONT_GPO_0_POLARITY,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_SelectFrontGPO_Select0_SelectSignal_Select,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_SelectFrontGPO_Select0_Polarity_Invert,
             A::FG_TRIGGEROUT_FRONT_GPO_0_SOURCE, A::FG_TRIGGEROUT_FRONT_GPO_0_POLARITY},
            {&Shadow::FG_TRIGGEROUT_FRONT_GPO_1_SOURCE, &Shadow::FG_TRIGGEROUT_FRONT_GPO_1_POLARITY,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_SelectFrontGPO_Select1_SelectSignal_Select,
             Applet::Hx::Device1_Process1_Trigger_OutputMapping_SelectFrontGPO_Select1_Polarity_Invert,
             A::FG_TRIGGEROUT_FRONT_GPO_1_SOURCE, A::FG_TRIGGEROUT_FRONT_GPO_1_POLARITY},
            {&Shadow::FG_SIGNAL_ANALYZER_0_SOURCE, &Shadow::FG_SIGNAL_ANALYZER_0_POLARITY,
             Applet::Hx::Device1_Process1_Trigger_Analyzer_Analyzer0_Select_SelectSignal_Select,
             Applet::Hx::Device1_Process1_Trigger_Analyzer_Analyzer0_Select_Polarity_Invert,
             A::FG_SIGNAL_ANALYZER_0_SOURCE, A::FG_SIGNAL_ANALYZER_0_POLARITY},
            {&Shadow::FG_SIGNAL_ANALYZER_1_SOURCE, &Shadow::FG_SIGNAL_ANALYZER_1_POLARITY,
             Applet::Hx::Device1_Process1_Trigger_Analyzer_Analyzer1_Select_SelectSignal_Select,
             Applet::Hx::Device1_Process1_Trigger_Analyzer_Analyzer1_Select_Polarity_Invert,
             A::FG_SIGNAL_ANALYZER_1_SOURCE, A::FG_SIGNAL_ANALYZER_1_POLARITY},
            {&Shadow::FG_CUSTOM_SIGNAL_EVENT_0_SOURCE, &Shadow::FG_CUSTOM_SIGNAL_EVENT_0_POLARITY,
             Applet::Hx::Device1_Process1_Trigger_Events_SelectCustomSignalEvent0_SelectSignal_Select,
             Applet::Hx::Device1_Process1_Trigger_Events_SelectCustomSignalEvent0_Polarity_Invert,
             A::FG_CUSTOM_SIGNAL_EVENT_0_SOURCE, A::FG_CUSTOM_SIGNAL_EVENT_0_POLARITY},
            {&Shadow::FG_CUSTOM_SIGNAL_EVENT_1_SOURCE, &Shadow::FG_CUSTOM_SIGNAL_EVENT_1_POLARITY,
             Applet::Hx::Device1_Process1_Trigger_Events_SelectCustomSignalEvent1_SelectSignal_Select,
             Applet::Hx::Device1_Process1_Trigger_Events_SelectCustomSignalEvent1_Polarity_Invert,
             A::FG_CUSTOM_SIGNAL_EVENT_1_SOURCE, A::FG_CUSTOM_SIGNAL_EVENT_1_POLARITY},
        };
        // clang-format on
        static_assert(std::size(rows) ==
                      kCameraControlLines + std::tuple_size_v<decltype(appliedOutputRouting)>);
        const Row& row = rows[index];
        SignalSelection* applied =
            index < kCameraControlLines ? nullptr : &appliedOutputRouting[index - kCameraControlLines];
        return {stored.*row.source, stored.*row.polarity, applied,       row.writeSelect,
                row.writeInvert,    row.sources,          row.polarities};
    }

    // The routing the design carries: the applied copy, or the only one of a camera-control line.
    static SignalSelection routingInEffect(const RoutedTarget& target) {
        return target.applied != nullptr ? *target.applied : SignalSelection{target.source, target.polarity};
    }

    void setRoutedSource(const RoutedTarget& target, std::int32_t source, bool throwOnError) {
        runSetter(
            target.source, source, throwOnError, [&] { requireAllowed(target.sources, source); },
            [&] {
                writeRouting(target, {source, routingInEffect(target).polarity});
                if (target.applied != nullptr) {
                    target.applied->source = source;
                }
            });
    }

    void setRoutedPolarity(const RoutedTarget& target, std::int32_t polarity, bool throwOnError) {
        runSetter(
            target.polarity, polarity, throwOnError, [&] { requireAllowed(target.polarities, polarity); },
            [&] {
                writeRouting(target, {routingInEffect(target).source, polarity});
                if (target.applied != nullptr) {
                    target.applied->polarity = polarity;
                }
            });
    }

    // Select index first, then the invert flag; a failure of the second leaves the first written.
    void writeRouting(const RoutedTarget& target, SignalSelection selection) {
        const DesignSignalSelection design = mapSignalSourceToDesign(selection.source, selection.polarity);
        writeDesign(target.writeSelect, design.select);
        writeDesign(target.writeInvert, design.invert);
    }

    // The source is set first, with the line's old polarity, then the polarity. FG_OTHER is
    // accepted and routes nothing.
    void setLegacyCc(std::size_t line, std::int32_t& stored, EnumValueTable allowed, std::int32_t legacy,
                     bool throwOnError) {
        runSetter(
            stored, legacy, throwOnError, [&] { requireAllowed(allowed, legacy); },
            [&] {
                const std::optional<SignalSelection> selection = mapLegacyCcSelection(legacy);
                if (!selection) {
                    return;
                }
                setRoutedSource(routedTarget(line), selection->source, true);
                setRoutedPolarity(routedTarget(line), selection->polarity, true);
            });
    }

    std::int32_t legacyCcInEffect(std::size_t line) {
        const SignalSelection routing = routingInEffect(routedTarget(line));
        return mapSignalSourceToLegacyCc(routing.source, routing.polarity);
    }

    // Writes one 32-bit design value; a runtime failure is thrown as its code.
    void writeDesign(DesignWrite write, std::uint32_t value) {
        self().setHx(write, &value, 0, 2, true);
    }
    template <class T> void readDesign(DesignRead read, T* out, std::int32_t type) {
        self().getHx(read, out, 0, type, true);
    }
};

} // namespace kalt::applets

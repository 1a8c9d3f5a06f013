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
// Links: none.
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
    // One routed target: its stored source and polarity (the requested copy where there are two),
    // its applied copy (none for a camera-control line), its two design parameters and the
    // signals it may select.
    struct RoutedTarget {
        std::int32_t& source;
        std::int32_t& polarity;
        SignalSelection* applied;
        HxWritable writeSelect;
        HxWritable writeInvert;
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

    // The handlers of the routed targets, one family per kind of target, each serving every target
    // of its kind: a row of the dispatch or configuration table binds the number in the parameter's
    // name, so set_gpoSource<3> is the setter of FG_TRIGGEROUT_GPO_3_SOURCE and
    // get_cameraControlPolarity<1> the getter of FG_CC1_POLARITY.
    template <std::size_t Line> void set_cameraControlSource(std::int32_t value, bool throwOnError) {
        setRoutedSource(target<kCameraControlTargets, Line>(), value, throwOnError);
    }
    template <std::size_t Line> void get_cameraControlSource(std::int32_t* out) {
        *checkedOut(out) = routingInEffect(target<kCameraControlTargets, Line>()).source;
    }
    template <std::size_t Line> void set_cameraControlPolarity(std::int32_t value, bool throwOnError) {
        setRoutedPolarity(target<kCameraControlTargets, Line>(), value, throwOnError);
    }
    template <std::size_t Line> void get_cameraControlPolarity(std::int32_t* out) {
        *checkedOut(out) = routingInEffect(target<kCameraControlTargets, Line>()).polarity;
    }
    template <std::size_t Gpo> void set_gpoSource(std::int32_t value, bool throwOnError) {
        setRoutedSource(target<kGpoTargets, Gpo>(), value, throwOnError);
    }
    template <std::size_t Gpo> void get_gpoSource(std::int32_t* out) {
        *checkedOut(out) = routingInEffect(target<kGpoTargets, Gpo>()).source;
    }
    template <std::size_t Gpo> void set_gpoPolarity(std::int32_t value, bool throwOnError) {
        setRoutedPolarity(target<kGpoTargets, Gpo>(), value, throwOnError);
    }
    template <std::size_t Gpo> void get_gpoPolarity(std::int32_t* out) {
        *checkedOut(out) = routingInEffect(target<kGpoTargets, Gpo>()).polarity;
    }
    template <std::size_t Gpo> void set_frontGpoSource(std::int32_t value, bool throwOnError) {
        setRoutedSource(target<kFrontGpoTargets, Gpo>(), value, throwOnError);
    }
    template <std::size_t Gpo> void get_frontGpoSource(std::int32_t* out) {
        *checkedOut(out) = routingInEffect(target<kFrontGpoTargets, Gpo>()).source;
    }
    template <std::size_t Gpo> void set_frontGpoPolarity(std::int32_t value, bool throwOnError) {
        setRoutedPolarity(target<kFrontGpoTargets, Gpo>(), value, throwOnError);
    }
    template <std::size_t Gpo> void get_frontGpoPolarity(std::int32_t* out) {
        *checkedOut(out) = routingInEffect(target<kFrontGpoTargets, Gpo>()).polarity;
    }
    template <std::size_t Analyzer> void set_analyzerSource(std::int32_t value, bool throwOnError) {
        setRoutedSource(target<kAnalyzerTargets, Analyzer>(), value, throwOnError);
    }
    template <std::size_t Analyzer> void get_analyzerSource(std::int32_t* out) {
        *checkedOut(out) = routingInEffect(target<kAnalyzerTargets, Analyzer>()).source;
    }
    template <std::size_t Analyzer> void set_analyzerPolarity(std::int32_t value, bool throwOnError) {
        setRoutedPolarity(target<kAnalyzerTargets, Analyzer>(), value, throwOnError);
    }
    template <std::size_t Analyzer> void get_analyzerPolarity(std::int32_t* out) {
        *checkedOut(out) = routingInEffect(target<kAnalyzerTargets, Analyzer>()).polarity;
    }
    template <std::size_t Event> void set_signalEventSource(std::int32_t value, bool throwOnError) {
        setRoutedSource(target<kSignalEventTargets, Event>(), value, throwOnError);
    }
    template <std::size_t Event> void get_signalEventSource(std::int32_t* out) {
        *checkedOut(out) = routingInEffect(target<kSignalEventTargets, Event>()).source;
    }
    template <std::size_t Event> void set_signalEventPolarity(std::int32_t value, bool throwOnError) {
        setRoutedPolarity(target<kSignalEventTargets, Event>(), value, throwOnError);
    }
    template <std::size_t Event> void get_signalEventPolarity(std::int32_t* out) {
        *checkedOut(out) = routingInEffect(target<kSignalEventTargets, Event>()).polarity;
    }

    // ---- legacy camera-control codes ----

    // The legacy code of camera-control line N (0 to 3), FG_CCSEL<N>, one family: the stored code is
    // only kept; the getter describes the line as it is routed.
    template <std::size_t Line> void set_legacyCameraControl(std::int32_t value, bool throwOnError) {
        static_assert(Line < kCameraControlLines, "there are four camera-control lines, 0 to 3");
        setLegacyCc(Line, value, throwOnError);
    }
    template <std::size_t Line> void get_legacyCameraControl(std::int32_t* out) {
        static_assert(Line < kCameraControlLines, "there are four camera-control lines, 0 to 3");
        *checkedOut(out) = legacyCcInEffect(Line);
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

    // The measurements of signal analyzer N (0 or 1), one family each: a row binds N, so
    // get_analyzerPeriodMax<1> is the getter of FG_SIGNAL_ANALYZER_1_PERIOD_MAX.
    template <std::size_t N> void get_analyzerPeriodCurrent(double* out) {
        readDesign(analyzer<N>().periodCurrent, checkedOut(out), 5);
    }
    template <std::size_t N> void get_analyzerPeriodMax(double* out) {
        readDesign(analyzer<N>().periodMax, checkedOut(out), 5);
    }
    template <std::size_t N> void get_analyzerPeriodMin(double* out) {
        readDesign(analyzer<N>().periodMin, checkedOut(out), 5);
    }
    template <std::size_t N> void get_analyzerPulseCount(std::int32_t* out) {
        readDesign(analyzer<N>().pulseCount, checkedOut(out), 2);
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
    Applet& self() { return static_cast<Applet&>(*this); }

private:
    static constexpr std::size_t kCameraControlLines = 4;

    // Where the targets of one kind stand in the table of routedTarget(), and the number the first
    // of them carries in the names of its parameters.
    struct TargetKind {
        std::size_t first;
        std::size_t count;
        std::size_t firstNumber;
    };
    static constexpr TargetKind kCameraControlTargets{0, kCameraControlLines, 1};
    static constexpr TargetKind kGpoTargets{4, 8, 0};
    static constexpr TargetKind kFrontGpoTargets{12, 2, 0};
    static constexpr TargetKind kAnalyzerTargets{14, 2, 0};
    static constexpr TargetKind kSignalEventTargets{16, 2, 0};
    static constexpr std::size_t kGpo3 = kGpoTargets.first + 3;
    static constexpr std::size_t kGpo7 = kGpoTargets.first + 7;
    static constexpr std::int32_t kDigitalOutputKeep = -1;
    static constexpr std::uint64_t kDifferenceSignBit = std::uint64_t{1} << 32;

    static constexpr std::int32_t constantLevel(std::int32_t bit) {
        return bit != 0 ? signal::kVcc : signal::kGnd;
    }

    // Target Number of a kind, checked against the targets of that kind when a row binds it.
    template <TargetKind Kind, std::size_t Number> RoutedTarget target() {
        static_assert(Number >= Kind.firstNumber && Number - Kind.firstNumber < Kind.count,
                      "no routed target of this kind has that number");
        return routedTarget(Kind.first + (Number - Kind.firstNumber));
    }

    // The routed targets: CC1 to CC4, GPO 0 to 7, front GPO 0 and 1, analyzers 0
    // and 1, events 0 and 1. Targets from index 4 on have entry index - 4 of appliedOutputRouting.
    RoutedTarget routedTarget(std::size_t index) {
        auto& stored = self().sdkShadow;
        using Shadow = std::remove_reference_t<decltype(stored)>;
        struct Row {
            std::int32_t Shadow::*source;
            std::int32_t Shadow::*polarity;
            HxWritable writeSelect;
            HxWritable writeInvert;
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
    void setLegacyCc(std::size_t line, std::int32_t legacy, bool throwOnError) {
        auto& stored = self().sdkShadow;
        using Shadow = std::remove_reference_t<decltype(stored)>;
        using A = typename Applet::Allowed;
        struct Row {
            std::int32_t Shadow::*code;
            EnumValueTable allowed;
        };
        static constexpr Row rows[kCameraControlLines] = {
            {&Shadow::FG_CCSEL0, A::FG_CCSEL0},
            {&Shadow::FG_CCSEL1, A::FG_CCSEL1},
            {&Shadow::FG_CCSEL2, A::FG_CCSEL2},
            {&Shadow::FG_CCSEL3, A::FG_CCSEL3},
        };
        const Row& row = rows[line];
        runSetter(
            stored.*row.code, legacy, throwOnError, [&] { requireAllowed(row.allowed, legacy); },
            [&] {
                const std::optional<SignalSelection> selection = mapLegacyCcSelection(legacy);
                if (!selection) {
                    return;
                }
                setRoutedSource(routedTarget(line), selection->source, true);
                setRoutedPolarity(routedTarget(line), selection->polarity, true);
            });
    }

    // What the design measures of one signal analyzer.
    struct AnalyzerReadings {
        HxReadable periodCurrent;
        HxReadable periodMax;
        HxReadable periodMin;
        HxReadable pulseCount;
    };
    template <std::size_t N> static constexpr AnalyzerReadings analyzer() {
        static_assert(N < kAnalyzerTargets.count, "there are two signal analyzers, 0 and 1");
        constexpr AnalyzerReadings analyzers[] = {
            {Applet::Hx::Device1_Process1_Trigger_Analyzer_Analyzer0_PeriodCurrent,
             Applet::Hx::Device1_Process1_Trigger_Analyzer_Analyzer0_PeriodMax,
             Applet::Hx::Device1_Process1_Trigger_Analyzer_Analyzer0_PeriodMin,
             Applet::Hx::Device1_Process1_Trigger_Analyzer_Analyzer0_PulseCountSignal_Status},
            {Applet::Hx::Device1_Process1_Trigger_Analyzer_Analyzer1_PeriodCurrent,
             Applet::Hx::Device1_Process1_Trigger_Analyzer_Analyzer1_PeriodMax,
             Applet::Hx::Device1_Process1_Trigger_Analyzer_Analyzer1_PeriodMin,
             Applet::Hx::Device1_Process1_Trigger_Analyzer_Analyzer1_PulseCountSignal_Status},
        };
        return analyzers[N];
    }

    std::int32_t legacyCcInEffect(std::size_t line) {
        const SignalSelection routing = routingInEffect(routedTarget(line));
        return mapSignalSourceToLegacyCc(routing.source, routing.polarity);
    }

    // Writes one 32-bit design value; a runtime failure is thrown as its code.
    void writeDesign(HxWritable write, std::uint32_t value) { self().setHx(write, &value, 0, 2, true); }
    template <class T> void readDesign(HxReadable read, T* out, std::int32_t type) {
        self().getHx(read, out, 0, type, true);
    }
};

} // namespace kalt::applets

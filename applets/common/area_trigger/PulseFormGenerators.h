// The four pulse-form generators of the area trigger, which shape every trigger into the pulses
// of the outputs (downscale and phase, delay, width), and the frame rate of the trigger
// generator, whose period every generator's pulse must fit into.
// Links: none; the modes and the queue write the frame rate again and reset the generators.
#pragma once

#include "AreaTriggerDesign.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kalt::applets {

template <class Applet> class PulseFormGenerators {
    // A delay or width as the design holds it in ticks: written, and read back for the timing checks.
    using DesignTime = kalt::framework::HxParameter<kalt::framework::HxAccess::GETSET>;

    // One pulse-form generator: its stored values, design parameters and tree nodes.
    struct PulseFormGenerator {
        std::uint32_t& downscale;
        std::uint32_t& phase;
        double& delay;
        double& width;
        HxWritable designDownscale;
        HxWritable designSelectedPulse;
        DesignTime designDelay;
        DesignTime designWidth;
        std::int32_t downscaleId;
        std::int32_t phaseId;
    };
    static constexpr std::size_t kGenerators = 4;

public:
    // ---- frame rate ----

    void set_FG_TRIGGER_FRAMESPERSECOND(double framesPerSecond, bool throwOnError) {
        kalt::framework::runSetter(
            self().sdkShadow.FG_TRIGGER_FRAMESPERSECOND, framesPerSecond, throwOnError,
            [&] {
                if (!trigger::inRange(framesPerSecond, trigger::kMinFrameRate, trigger::kMaxFrameRate)) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] {
                if (!checkFrameRateTiming(framesPerSecond)) {
                    throw trigger::kTimingNotAchievable;
                }
                trigger::writeValue(
                    self(),
                    Applet::Hx::
                        Device1_Process1_Trigger_TriggerCam0_Generators_Generator_MinimumPeriod_Number,
                    trigger::generatorPeriodValue(framesPerSecond));
            });
    }
    // The rate the generator runs at: the stored one after the round trip through whole ticks.
    void get_FG_TRIGGER_FRAMESPERSECOND(double* out) {
        *trigger::checkedOut(out) = trigger::rederivedFrameRate(self().sdkShadow.FG_TRIGGER_FRAMESPERSECOND);
    }

    // Every pulse-form generator's delay and width, divided by its downscale, must stay below one
    // trigger period at the new rate.
    bool checkFrameRateTiming(double framesPerSecond) {
        double longest = 0.0;
        forEachPulseForm([&](const PulseFormGenerator& generator) {
            double downscale = static_cast<double>(generator.downscale);
            double delay = trigger::designMicroseconds(self(), generator.designDelay);
            double width = trigger::designMicroseconds(self(), generator.designWidth);
            longest = std::max(longest, width / downscale);
            longest = std::max(longest, delay / downscale);
        });
        return 1e6 / framesPerSecond > longest;
    }

    // ---- pulse-form generators ----

    // The handlers of generator N (0 to 3), each serving its parameter of all four generators: a
    // row of the dispatch or configuration table binds N, so set_pulseFormDelay<2> is the setter of
    // FG_TRIGGER_PULSEFORMGEN2_DELAY. Generator N's stored values and design parameters are row N
    // of the table in pulseForm(). A generator's downscale and phase bound each other: each setter
    // refreshes the other's limit of the same generator.
    template <std::size_t N>
    static constexpr LimitUpdater<Applet> kDownscaleRefreshes[] = {
        refresh<&Applet::template updateLimits_pulseFormPhase<N>>};
    template <std::size_t N> void set_pulseFormDownscale(std::uint32_t value, bool throwOnError) {
        if (setPulseFormDownscale(pulseForm<N>(), value, throwOnError)) {
            refreshLimits<kDownscaleRefreshes<N>>(self());
        }
    }
    template <std::size_t N> void get_pulseFormDownscale(std::uint32_t* out) {
        *trigger::checkedOut(out) = pulseForm<N>().downscale;
    }
    template <std::size_t N>
    static constexpr LimitUpdater<Applet> kPhaseRefreshes[] = {
        refresh<&Applet::template updateLimits_pulseFormDownscale<N>>};
    template <std::size_t N> void set_pulseFormPhase(std::uint32_t value, bool throwOnError) {
        if (setPulseFormPhase(pulseForm<N>(), value, throwOnError)) {
            refreshLimits<kPhaseRefreshes<N>>(self());
        }
    }
    template <std::size_t N> void get_pulseFormPhase(std::uint32_t* out) {
        *trigger::checkedOut(out) = pulseForm<N>().phase;
    }
    template <std::size_t N> void set_pulseFormDelay(double value, bool throwOnError) {
        setPulseFormDelay(pulseForm<N>(), value, throwOnError);
    }
    // The delay and width the design really applies.
    template <std::size_t N> void get_pulseFormDelay(double* out) {
        trigger::checkedOut(out);
        *out = trigger::designMicroseconds(self(), pulseForm<N>().designDelay);
    }
    template <std::size_t N> void set_pulseFormWidth(double value, bool throwOnError) {
        setPulseFormWidth(pulseForm<N>(), value, throwOnError);
    }
    template <std::size_t N> void get_pulseFormWidth(double* out) {
        trigger::checkedOut(out);
        *out = trigger::designMicroseconds(self(), pulseForm<N>().designWidth);
    }

    // One-shot pulses used when the trigger chain starts.
    void resetPulseFormGenerators() {
        trigger::writeValue(
            self(),
            Applet::Hx::Device1_Process1_Trigger_Monitoring_CheckForMissingFrame_Cam0_ResetMissing_Mode, 2);
        trigger::writeValue(
            self(), Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_Clear_Mode, 2);
    }

    // Writes the generator period again, from the rate the generator really runs at.
    void reapplyFrameRate() {
        double framesPerSecond = 0.0;
        get_FG_TRIGGER_FRAMESPERSECOND(&framesPerSecond);
        set_FG_TRIGGER_FRAMESPERSECOND(framesPerSecond, true);
    }

    // ---- limit updaters of generator N ----

    template <std::size_t N> void updateLimits_pulseFormDownscale() {
        const PulseFormGenerator generator = pulseForm<N>();
        kalt::framework::setNodeMin(self(), generator.downscaleId, generator.phase + 1u);
    }
    template <std::size_t N> void updateLimits_pulseFormPhase() {
        const PulseFormGenerator generator = pulseForm<N>();
        kalt::framework::setNodeMax(self(), generator.phaseId, generator.downscale - 1u);
    }

protected:
    Applet& self() { return static_cast<Applet&>(*this); }

private:
    // Generator N, checked against the number of generators when a row binds N.
    template <std::size_t N> PulseFormGenerator pulseForm() {
        static_assert(N < kGenerators, "there are four pulse-form generators, 0 to 3");
        return pulseForm(N);
    }

    // The four pulse-form generators, by number.
    PulseFormGenerator pulseForm(std::size_t number) {
        auto& stored = self().sdkShadow;
        using Shadow = std::remove_reference_t<decltype(stored)>;
        struct Row {
            std::uint32_t Shadow::*downscale;
            std::uint32_t Shadow::*phase;
            double Shadow::*delay;
            double Shadow::*width;
            HxWritable designDownscale;
            HxWritable designSelectedPulse;
            DesignTime designDelay;
            DesignTime designWidth;
            std::int32_t downscaleId;
            std::int32_t phaseId;
        };
        // clang-format off
        static constexpr Row rows[kGenerators] = {
            {&Shadow::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE, &Shadow::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE,
             &Shadow::FG_TRIGGER_PULSEFORMGEN0_DELAY, &Shadow::FG_TRIGGER_PULSEFORMGEN0_WIDTH,
             Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator0_Downscale_Downscale,
             Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator0_Downscale_SelectedPulse,
             Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator0_Delay_Delay_Width,
             Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator0_Width_Width,
             sdk::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE, sdk::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE},
            {&Shadow::FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE, &Shadow::FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE_PHASE,
             &Shadow::FG_TRIGGER_PULSEFORMGEN1_DELAY, &Shadow::FG_TRIGGER_PULSEFORMGEN1_WIDTH,
             Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator1_Downscale_Downscale,
             Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator1_Downscale_SelectedPulse,
             Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator1_Delay_Delay_Width,
             Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator1_Width_Width,
             sdk::FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE, sdk::FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE_PHASE},
            {&Shadow::FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE, &Shadow::FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE_PHASE,
             &Shadow::FG_TRIGGER_PULSEFORMGEN2_DELAY, &Shadow::FG_TRIGGER_PULSEFORMGEN2_WIDTH,
             Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator2_Downscale_Downscale,
             Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator2_Downscale_SelectedPulse,
             Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator2_Delay_Delay_Width,
             Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator2_Width_Width,
             sdk::FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE, sdk::FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE_PHASE},
            {&Shadow::FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE, &Shadow::FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE_PHASE,
             &Shadow::FG_TRIGGER_PULSEFORMGEN3_DELAY, &Shadow::FG_TRIGGER_PULSEFORMGEN3_WIDTH,
             Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator3_Downscale_Downscale,
             Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator3_Downscale_SelectedPulse,
             Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator3_Delay_Delay_Width,
             Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator3_Width_Width,
             sdk::FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE, sdk::FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE_PHASE},
        };
        // clang-format on
        const Row& row = rows[number];
        return {stored.*row.downscale, stored.*row.phase,
                stored.*row.delay,     stored.*row.width,
                row.designDownscale,   row.designSelectedPulse,
                row.designDelay,       row.designWidth,
                row.downscaleId,       row.phaseId};
    }

    template <class Use> void forEachPulseForm(Use&& use) {
        for (std::size_t number = 0; number < kGenerators; ++number) {
            use(pulseForm(number));
        }
    }

    // A pulse fits when its delay and width, each divided by the downscale, stay below one period
    // of the rate the generator runs at.
    bool pulseFitsPeriod(double widthShare, double delayShare) {
        double framesPerSecond = 0.0;
        get_FG_TRIGGER_FRAMESPERSECOND(&framesPerSecond);
        double longest = std::max(0.0, widthShare);
        longest = std::max(longest, delayShare);
        return 1e6 / framesPerSecond > longest;
    }

    bool setPulseFormDownscale(const PulseFormGenerator& generator, std::uint32_t downscale,
                               bool throwOnError) {
        return kalt::framework::runSetter(
            generator.downscale, downscale, throwOnError,
            [&] {
                if (downscale < generator.phase + 1u || downscale > 7u) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] {
                double divisor = static_cast<double>(downscale);
                if (!pulseFitsPeriod(trigger::designMicroseconds(self(), generator.designWidth) / divisor,
                                     trigger::designMicroseconds(self(), generator.designDelay) / divisor)) {
                    throw trigger::kDownscaleTimingNotAchievable;
                }
                trigger::writeValue(self(), generator.designDownscale, downscale);
            });
    }

    bool setPulseFormPhase(const PulseFormGenerator& generator, std::uint32_t phase, bool throwOnError) {
        return kalt::framework::runSetter(
            generator.phase, phase, throwOnError,
            [&] {
                if (phase > generator.downscale - 1u) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            // The design counts the selected pulse from 1.
            [&] { trigger::writeValue(self(), generator.designSelectedPulse, phase + 1u); });
    }

    void setPulseFormDelay(const PulseFormGenerator& generator, double microseconds, bool throwOnError) {
        kalt::framework::runSetter(
            generator.delay, microseconds, throwOnError,
            [&] {
                if (!trigger::inRange(microseconds, 0.0, 34000000.0)) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] {
                double divisor = static_cast<double>(generator.downscale);
                if (!pulseFitsPeriod(trigger::designMicroseconds(self(), generator.designWidth) / divisor,
                                     microseconds / divisor)) {
                    throw trigger::kTimingNotAchievable;
                }
                // The design cannot delay by less than one tick.
                std::uint32_t ticks = static_cast<std::uint32_t>(trigger::microsecondsToTicks(microseconds));
                trigger::writeValue(self(), generator.designDelay, ticks == 0 ? 1u : ticks);
            });
    }

    // A width whose tick count exceeds the design's 32 bits is refused rather than written
    // wrapped into a short pulse.
    void setPulseFormWidth(const PulseFormGenerator& generator, double microseconds, bool throwOnError) {
        kalt::framework::runSetter(
            generator.width, microseconds, throwOnError,
            [&] {
                if (!trigger::inRange(microseconds, 1.0, 68000000.0) ||
                    trigger::microsecondsToTicks(microseconds) > 0xFFFFFFFFu) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] {
                double divisor = static_cast<double>(generator.downscale);
                if (!pulseFitsPeriod(microseconds / divisor,
                                     trigger::designMicroseconds(self(), generator.designDelay) / divisor)) {
                    throw trigger::kTimingNotAchievable;
                }
                trigger::writeValue(self(), generator.designWidth,
                                    static_cast<std::uint32_t>(trigger::microsecondsToTicks(microseconds)));
            });
    }
};

} // namespace kalt::applets

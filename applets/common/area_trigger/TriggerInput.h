// The trigger input of the area trigger: which input feeds it and with what polarity, its
// debounce and downscale, the levels of the general-purpose inputs, and the statistics of a
// second selectable input (pulse count, frequency and its extremes).
// Links: none; the modes clear its downscaler when the trigger chain starts.
#pragma once

#include "AreaTriggerDesign.h"

#include <cstdint>

namespace kalt::applets {

// Each setter's first lambda rejects a value by throwing, and its second lambda writes the design.
// Applet derives from this template, and self() casts back to it, so the stored values live in the
// applet's sdkShadow.
template <class Applet> class TriggerInput {
public:
    void set_FG_TRIGGERIN_DEBOUNCE(double microseconds, bool throwOnError) {
        auto& stored = self().sdkShadow;
        // The validator and the design write are passed to runSetter as separate lambdas, so an
        // out-of-range value throws kValueNotAllowed before any register is touched.
        kalt::framework::runSetter(
            stored.FG_TRIGGERIN_DEBOUNCE, microseconds, throwOnError,
            [&] {
                // The debounce is given in microseconds; values outside 0.048 to 1.512 are
                // refused.
                if (!trigger::inRange(microseconds, 0.048, 1.512)) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] {
                // The microseconds become prescale steps through debounceSteps, and the getter
                // reads this register back rather than the shadow value.
                trigger::writeValue(
                    self(), Applet::Hx::Device1_Process1_Trigger_TriggerInput_Debounce8_Prescale_Period,
                    trigger::debounceSteps(microseconds));
            });
    }
    // The debounce the design really applies.
    void get_FG_TRIGGERIN_DEBOUNCE(double* out) {
        trigger::checkedOut(out);
        *out = trigger::debounceMicroseconds(trigger::readValue(
            self(), Applet::Hx::Device1_Process1_Trigger_TriggerInput_Debounce8_Prescale_Period));
    }

    // The trigger source and the statistics source share setInputSource, each with its own allowed
    // table and select register.
    void set_FG_TRIGGERIN_SRC(std::int32_t value, bool throwOnError) {
        setInputSource(self().sdkShadow.FG_TRIGGERIN_SRC, value, throwOnError,
                       Applet::Allowed::FG_TRIGGERIN_SRC,
                       Applet::Hx::Device1_Process1_Trigger_TriggerCam0_InputSelect_Select_Value);
    }
    // The selector getters answer the shadow value and do not read the design.
    void get_FG_TRIGGERIN_SRC(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGERIN_SRC;
    }

    void set_FG_TRIGGERIN_POLARITY(std::int32_t value, bool throwOnError) {
        trigger::setChoice(self(), self().sdkShadow.FG_TRIGGERIN_POLARITY, value, throwOnError,
                           Applet::Allowed::FG_TRIGGERIN_POLARITY,
                           Applet::Hx::Device1_Process1_Trigger_TriggerCam0_InputSelect_Polarity_Invert);
    }
    void get_FG_TRIGGERIN_POLARITY(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGERIN_POLARITY;
    }

    // The statistics input is chosen independently of the input that feeds the trigger, so its
    // pulses and frequency can be watched without changing the trigger source.
    void set_FG_TRIGGERIN_STATS_SOURCE(std::int32_t value, bool throwOnError) {
        setInputSource(self().sdkShadow.FG_TRIGGERIN_STATS_SOURCE, value, throwOnError,
                       Applet::Allowed::FG_TRIGGERIN_STATS_SOURCE,
                       Applet::Hx::Device1_Process1_Trigger_TriggerCam0_StatisticsSelect_Select_Value);
    }
    void get_FG_TRIGGERIN_STATS_SOURCE(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGERIN_STATS_SOURCE;
    }

    void set_FG_TRIGGERIN_STATS_POLARITY(std::int32_t value, bool throwOnError) {
        trigger::setChoice(self(), self().sdkShadow.FG_TRIGGERIN_STATS_POLARITY, value, throwOnError,
                           Applet::Allowed::FG_TRIGGERIN_STATS_POLARITY,
                           Applet::Hx::Device1_Process1_Trigger_TriggerCam0_StatisticsSelect_Polarity_Invert);
    }
    void get_FG_TRIGGERIN_STATS_POLARITY(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGERIN_STATS_POLARITY;
    }

    // The downscale and its phase bound each other: each setter refreshes the other's limit.
    static constexpr LimitUpdater<Applet> kDownscaleRefreshes[] = {
        refresh<&Applet::updateLimits_FG_TRIGGERIN_DOWNSCALE_PHASE>};
    void set_FG_TRIGGERIN_DOWNSCALE(std::uint32_t downscale, bool throwOnError) {
        auto& stored = self().sdkShadow;
        if (kalt::framework::runSetter(
                stored.FG_TRIGGERIN_DOWNSCALE, downscale, throwOnError,
                [&] {
                    // The downscale must exceed the phase and stay at or below 2147483647. For
                    // example, phase 2 needs a downscale of at least 3. Because the phase never
                    // exceeds downscale - 1, phase + 1u cannot wrap here.
                    if (downscale < stored.FG_TRIGGERIN_DOWNSCALE_PHASE + 1u || downscale > 2147483647u) {
                        throw kalt::framework::codes::kValueNotAllowed;
                    }
                },
                [&] {
                    trigger::writeValue(
                        self(),
                        Applet::Hx::Device1_Process1_Trigger_TriggerCam0_Downscale_Downscale_Downscale,
                        downscale);
                })) {
            // The phase's maximum is refreshed only when runSetter returns true, so a refused
            // downscale leaves the phase limit as it was.
            refreshLimits<kDownscaleRefreshes>(self());
        }
    }
    void get_FG_TRIGGERIN_DOWNSCALE(std::uint32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGERIN_DOWNSCALE;
    }

    static constexpr LimitUpdater<Applet> kDownscalePhaseRefreshes[] = {
        refresh<&Applet::updateLimits_FG_TRIGGERIN_DOWNSCALE>};
    void set_FG_TRIGGERIN_DOWNSCALE_PHASE(std::uint32_t phase, bool throwOnError) {
        auto& stored = self().sdkShadow;
        if (kalt::framework::runSetter(
                stored.FG_TRIGGERIN_DOWNSCALE_PHASE, phase, throwOnError,
                [&] {
                    // The phase picks one of the downscale pulses, counted from 0. With downscale
                    // 4 the phase may be 0 to 3, and phase 3 is written as selected pulse 4.
                    if (phase > stored.FG_TRIGGERIN_DOWNSCALE - 1u) {
                        throw kalt::framework::codes::kValueNotAllowed;
                    }
                },
                // The design counts the selected pulse from 1.
                [&] {
                    trigger::writeValue(
                        self(),
                        Applet::Hx::Device1_Process1_Trigger_TriggerCam0_Downscale_Downscale_SelectedPulse,
                        phase + 1u);
                })) {
            refreshLimits<kDownscalePhaseRefreshes>(self());
        }
    }
    void get_FG_TRIGGERIN_DOWNSCALE_PHASE(std::uint32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGERIN_DOWNSCALE_PHASE;
    }

    // The general-purpose input levels come live from the design's status register on every call;
    // nothing is stored.
    void get_FG_GPI(std::uint32_t* out) {
        trigger::readInto(self(), Applet::Hx::Device1_Process1_Trigger_TriggerInput_InputStatus_Status,
                          trigger::checkedOut(out));
    }
    void get_FG_FRONT_GPI(std::uint32_t* out) {
        trigger::readInto(self(),
                          Applet::Hx::Device1_Process1_Trigger_TriggerInput_InputStatusFrontGPI_Status,
                          trigger::checkedOut(out));
    }

    // ---- input statistics ----

    void get_FG_TRIGGERIN_STATS_PULSECOUNT(std::uint32_t* out) {
        // The pulse count is read from the design each time; it is reset only through the clear
        // pulse below.
        trigger::readInto(self(),
                          Applet::Hx::Device1_Process1_Trigger_TriggerCam0_InputStatistics_ReadPulses_Status,
                          trigger::checkedOut(out));
    }
    void set_FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR(std::int32_t value, bool throwOnError) {
        // sendClearPulse checks the value against the allowed table and drives the design's
        // clear-pulse register.
        trigger::sendClearPulse(
            self(), self().sdkShadow.FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR, value, throwOnError,
            Applet::Allowed::FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR,
            Applet::Hx::Device1_Process1_Trigger_TriggerCam0_InputStatistics_ClearPulses_Mode);
    }
    void get_FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR;
    }

    void get_FG_TRIGGERIN_STATS_FREQUENCY(double* out) {
        // The design reports a period, which frequencyOfPeriod turns into the frequency answered.
        trigger::checkedOut(out);
        *out = trigger::frequencyOfPeriod(trigger::readValue(
            self(), Applet::Hx::Device1_Process1_Trigger_TriggerCam0_InputStatistics_ReadPeriod_Status));
    }
    // The lowest frequency is that of the longest period, and the other way round.
    void get_FG_TRIGGERIN_STATS_MINFREQUENCY(double* out) {
        trigger::checkedOut(out);
        *out = trigger::frequencyOfPeriod(trigger::readValue(
            self(), Applet::Hx::Device1_Process1_Trigger_TriggerCam0_InputStatistics_ReadMax_Status));
    }
    void get_FG_TRIGGERIN_STATS_MAXFREQUENCY(double* out) {
        trigger::checkedOut(out);
        *out = trigger::frequencyOfPeriod(trigger::readValue(
            self(), Applet::Hx::Device1_Process1_Trigger_TriggerCam0_InputStatistics_ReadMin_Status));
    }

    // The design clears its minimum and maximum on every change of the register.
    void set_FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR(std::int32_t value, bool throwOnError) {
        // The given value is only checked against the allowed table. The design write ignores it
        // and toggles the register instead.
        kalt::framework::runSetter(
            self().sdkShadow.FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR, value); },
            [&] {
                // The current register value is read first so the write can flip it: 0 becomes 1,
                // and any other value becomes 0. This way every accepted write changes the
                // register and clears the extremes.
                std::uint32_t current = trigger::readValue(
                    self(),
                    Applet::Hx::Device1_Process1_Trigger_TriggerCam0_InputStatistics_ClearMinMax_Value);
                trigger::writeValue(
                    self(),
                    Applet::Hx::Device1_Process1_Trigger_TriggerCam0_InputStatistics_ClearMinMax_Value,
                    current == 0 ? 1u : 0u);
            });
    }
    void get_FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR;
    }

    // A clear pulse to the input's downscaler, when the trigger chain starts.
    void clearTriggerInputDownscale() {
        // The QueueStart step of the trigger modes calls this before the queued generator
        // restarts, so the downscaler begins counting from the start of the chain.
        trigger::writeValue(self(), Applet::Hx::Device1_Process1_Trigger_TriggerCam0_Downscale_Clear_Mode, 2);
    }

    void updateLimits_FG_TRIGGERIN_DOWNSCALE() {
        // This minimum mirrors the setter's check. With phase 5, the node refuses any downscale
        // below 6.
        kalt::framework::setNodeMin(self(), sdk::FG_TRIGGERIN_DOWNSCALE,
                                    self().sdkShadow.FG_TRIGGERIN_DOWNSCALE_PHASE + 1u);
    }
    void updateLimits_FG_TRIGGERIN_DOWNSCALE_PHASE() {
        // This maximum mirrors the phase setter's check. With downscale 8, the node allows phases
        // up to 7.
        kalt::framework::setNodeMax(self(), sdk::FG_TRIGGERIN_DOWNSCALE_PHASE,
                                    self().sdkShadow.FG_TRIGGERIN_DOWNSCALE - 1u);
    }

protected:
    Applet& self() { return static_cast<Applet&>(*this); }

private:
    // setInputSource validates the value against the given table, then maps it through
    // triggerInputSelectValue before writing, so the stored value and the design's select value
    // can differ in numbering.
    void setInputSource(std::int32_t& stored, std::int32_t value, bool throwOnError,
                        kalt::framework::EnumValueTable table, HxWritable write) {
        kalt::framework::runSetter(
            stored, value, throwOnError, [&] { requireAllowed(table, value); },
            [&] { trigger::writeValue(self(), write, trigger::triggerInputSelectValue(value)); });
    }
};

} // namespace kalt::applets

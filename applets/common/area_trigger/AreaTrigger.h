// The area-scan trigger system: where triggers come from (internal generator, trigger input or the
// application) and whether they flow, the trigger input with its statistics, the trigger queue,
// the four pulse-form generators that shape every trigger, and the outputs their pulses drive.
// Kestrel, Merlin and Godwit build this same code in: it reaches its applet only through self()
// (stored values in sdkShadow, the design accessors setHx_/getHx_, the parameter-information
// nodes) and assumes nothing else about it.
#pragma once

#include "AreaTriggerRules.h"
#include "SharedHandlers.h"
#include "strings/precise_sleep.h"
#include "wrapper/NodeAccess.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kalt::applets {

namespace trigger {
using kalt::framework::checkedOut;
}

template <class Applet> class AreaTrigger {
    using DesignWrite = void (Applet::*)(const void*, std::uint32_t, std::int32_t, bool);
    using DesignRead = void (Applet::*)(void*, std::uint32_t, std::int32_t, bool);

    // One pulse-form generator: its stored values, design parameters and tree nodes.
    struct PulseFormGenerator {
        std::uint32_t& downscale;
        std::uint32_t& phase;
        double& delay;
        double& width;
        DesignWrite writeDownscale;
        DesignWrite writeSelectedPulse;
        DesignWrite writeDelay;
        DesignWrite writeWidth;
        DesignRead readDelay;
        DesignRead readWidth;
        std::int32_t downscaleId;
        std::int32_t phaseId;
    };

    // One output multiplexer: its stored value, its two design parameters and, for the general-
    // purpose outputs, the entry of reportedTriggerOutSelect its getter answers.
    struct OutputSelector {
        std::int32_t& stored;
        DesignWrite writeSelect;
        DesignWrite writeInvert;
        std::int32_t reported; // kNotReported for the camera-control lines
        kalt::framework::EnumValueTable table;
    };
    static constexpr std::int32_t kNotReported = -1;

public:
    // What the getters of GPO 0..7 and front GPO 0..1 answer: the source last written, in the
    // numbering that names the camera port. Start-up discovery sets it.
    std::array<std::int32_t, 10> reportedTriggerOutSelect{};

    // ---- mode and state ----

    void set_FG_AREATRIGGERMODE(std::int32_t value, bool throwOnError) {
        auto& stored = self().sdkShadow;
        const std::int32_t oldMode = stored.FG_AREATRIGGERMODE;
        kalt::framework::runSetter(
            stored.FG_AREATRIGGERMODE, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_AREATRIGGERMODE, value); },
            [&] { sequenceAreaTrigger(oldMode, stored.FG_TRIGGERSTATE, value, stored.FG_TRIGGERSTATE); });
    }
    void get_FG_AREATRIGGERMODE(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_AREATRIGGERMODE;
    }

    void set_FG_TRIGGERSTATE(std::int32_t value, bool throwOnError) {
        auto& stored = self().sdkShadow;
        const std::int32_t oldState = stored.FG_TRIGGERSTATE;
        kalt::framework::runSetter(
            stored.FG_TRIGGERSTATE, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_TRIGGERSTATE, value); },
            [&] {
                sequenceAreaTrigger(stored.FG_AREATRIGGERMODE, oldState, stored.FG_AREATRIGGERMODE, value);
            });
    }
    void get_FG_TRIGGERSTATE(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGERSTATE;
    }

    // The design writes of one mode or state change, then the access the new mode gives the
    // trigger parameters. A failing step ends the change at once.
    void sequenceAreaTrigger(std::int32_t oldMode, std::int32_t oldState, std::int32_t newMode,
                             std::int32_t newState) {
        for (trigger::Step step : trigger::transitionSteps(oldMode, oldState, newMode, newState)) {
            runStep(step);
        }
        if (newMode == trigger::kModeExternal) {
            enableTriggerParameterAccessExternal();
        } else {
            enableTriggerParameterAccess();
        }
    }

    // Holds the generator and its queue cleared; with run, restarts it free-running at the stored
    // frame rate. Start-up calls it with false.
    void enableTriggerGenerator(bool run) {
        triggerWrite(&Applet::setHx_Device1_Process1_Trigger_TriggerCam0_Generators_ClearQueuePulse_Mode, 1);
        if (run) {
            startGenerator(0);
        }
    }

    // Restarts the generator driven by queued triggers (external or software).
    void enableQueuedTriggerGenerator() {
        triggerWrite(&Applet::setHx_Device1_Process1_Trigger_TriggerCam0_Generators_ClearQueuePulse_Mode, 1);
        startGenerator(1);
    }

    void enableTriggerParameterAccess() {
        for (std::int32_t id : trigger::kModeControlledIds) {
            kalt::framework::setNodeAccess(self(), id, trigger::kAccessReadWrite);
        }
    }

    // In External mode the application cannot send triggers.
    void enableTriggerParameterAccessExternal() {
        enableTriggerParameterAccess();
        kalt::framework::setNodeAccess(self(), sdk::FG_SENDSOFTWARETRIGGER, trigger::kAccessReadOnly);
    }

    // ---- software trigger ----

    void set_FG_SENDSOFTWARETRIGGER(std::uint32_t count, bool throwOnError) {
        auto& stored = self().sdkShadow;
        kalt::framework::runSetter(
            stored.FG_SENDSOFTWARETRIGGER, count, throwOnError,
            [&] {
                if (count == 0 || count > softwareTriggerLimit()) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] {
                if (stored.FG_AREATRIGGERMODE != trigger::kModeSoftware) {
                    throw trigger::kNotSoftwareMode;
                }
                if (stored.FG_TRIGGERSTATE != trigger::kStateActive) {
                    throw trigger::kTriggerNotStarted;
                }
                if (stored.FG_TRIGGERQUEUE_MODE == 0) {
                    std::uint32_t busy = 0;
                    get_FG_SOFTWARETRIGGER_IS_BUSY(&busy);
                    if (busy == 1) {
                        throw trigger::kSoftwareTriggerBusy;
                    }
                }
                // One pulse per write, a short busy wait apart.
                const kalt::tools::SleepDuration pause{0, 80};
                for (std::uint32_t i = 0; i < count; ++i) {
                    triggerWrite(
                        &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_TriggerMode_SoftwareTrigger_Mode,
                        2);
                    kalt::tools::preciseSleep(&pause);
                }
            });
    }

    void get_FG_SOFTWARETRIGGER_IS_BUSY(std::uint32_t* out) {
        trigger::checkedOut(out);
        if (self().sdkShadow.FG_AREATRIGGERMODE != trigger::kModeSoftware) {
            *out = 0;
            return;
        }
        std::uint32_t maximumReached = triggerRead(
            &Applet::getHx_Device1_Process1_Trigger_TriggerCam0_Generators_Generator_MaximumReached_Status);
        std::uint32_t queued =
            triggerRead(&Applet::getHx_Device1_Process1_Trigger_TriggerCam0_Generators_QueueValue_Status);
        *out = maximumReached == 0 || queued != 0 ? 1 : 0;
    }

    void get_FG_SOFTWARETRIGGER_QUEUE_FILLLEVEL(std::int32_t* out) {
        trigger::checkedOut(out);
        auto& stored = self().sdkShadow;
        if (stored.FG_AREATRIGGERMODE != trigger::kModeSoftware) {
            *out = 0;
            return;
        }
        std::uint32_t level = 0;
        get_FG_TRIGGERQUEUE_FILLLEVEL(&level);
        *out = static_cast<std::int32_t>(level * stored.FG_TRIGGER_MULTIPLY_PULSES);
    }

    // ---- period-limit monitor ----

    void get_FG_TRIGGER_EXCEEDED_PERIOD_LIMITS(std::int32_t* out) {
        trigger::checkedOut(out);
        if (self().sdkShadow.FG_AREATRIGGERMODE == trigger::kModeGenerator) {
            *out = 0;
            return;
        }
        *out = static_cast<std::int32_t>(queueStatus() & 1u);
    }
    void set_FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR(std::int32_t value, bool throwOnError) {
        sendClearPulse(self().sdkShadow.FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR, value, throwOnError,
                       Applet::Allowed::FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR,
                       &Applet::setHx_Device1_Process1_Trigger_Monitoring_ClearOverrideCam0_Mode);
    }
    void get_FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR;
    }

    // ---- trigger input ----

    void set_FG_TRIGGERIN_DEBOUNCE(double microseconds, bool throwOnError) {
        auto& stored = self().sdkShadow;
        kalt::framework::runSetter(
            stored.FG_TRIGGERIN_DEBOUNCE, microseconds, throwOnError,
            [&] {
                if (!trigger::inRange(microseconds, 0.048, 1.512)) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] {
                triggerWrite(&Applet::setHx_Device1_Process1_Trigger_TriggerInput_Debounce8_Prescale_Period,
                             trigger::debounceSteps(microseconds));
            });
    }
    // The debounce the design really applies.
    void get_FG_TRIGGERIN_DEBOUNCE(double* out) {
        trigger::checkedOut(out);
        *out = trigger::debounceMicroseconds(
            triggerRead(&Applet::getHx_Device1_Process1_Trigger_TriggerInput_Debounce8_Prescale_Period));
    }

    void set_FG_TRIGGERIN_SRC(std::int32_t value, bool throwOnError) {
        setInputSource(self().sdkShadow.FG_TRIGGERIN_SRC, value, throwOnError,
                       Applet::Allowed::FG_TRIGGERIN_SRC,
                       &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_InputSelect_Select_Value);
    }
    void get_FG_TRIGGERIN_SRC(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGERIN_SRC;
    }

    void set_FG_TRIGGERIN_POLARITY(std::int32_t value, bool throwOnError) {
        setPolarity(self().sdkShadow.FG_TRIGGERIN_POLARITY, value, throwOnError,
                    Applet::Allowed::FG_TRIGGERIN_POLARITY,
                    &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_InputSelect_Polarity_Invert);
    }
    void get_FG_TRIGGERIN_POLARITY(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGERIN_POLARITY;
    }

    void set_FG_TRIGGERIN_STATS_SOURCE(std::int32_t value, bool throwOnError) {
        setInputSource(self().sdkShadow.FG_TRIGGERIN_STATS_SOURCE, value, throwOnError,
                       Applet::Allowed::FG_TRIGGERIN_STATS_SOURCE,
                       &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_StatisticsSelect_Select_Value);
    }
    void get_FG_TRIGGERIN_STATS_SOURCE(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGERIN_STATS_SOURCE;
    }

    void set_FG_TRIGGERIN_STATS_POLARITY(std::int32_t value, bool throwOnError) {
        setPolarity(self().sdkShadow.FG_TRIGGERIN_STATS_POLARITY, value, throwOnError,
                    Applet::Allowed::FG_TRIGGERIN_STATS_POLARITY,
                    &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_StatisticsSelect_Polarity_Invert);
    }
    void get_FG_TRIGGERIN_STATS_POLARITY(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGERIN_STATS_POLARITY;
    }

    void set_FG_TRIGGERIN_DOWNSCALE(std::uint32_t downscale, bool throwOnError) {
        auto& stored = self().sdkShadow;
        if (kalt::framework::runSetter(
                stored.FG_TRIGGERIN_DOWNSCALE, downscale, throwOnError,
                [&] {
                    if (downscale < stored.FG_TRIGGERIN_DOWNSCALE_PHASE + 1u || downscale > 2147483647u) {
                        throw kalt::framework::codes::kValueNotAllowed;
                    }
                },
                [&] {
                    triggerWrite(
                        &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_Downscale_Downscale_Downscale,
                        downscale);
                })) {
            updateLimits_FG_TRIGGERIN_DOWNSCALE_PHASE();
        }
    }
    void get_FG_TRIGGERIN_DOWNSCALE(std::uint32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGERIN_DOWNSCALE;
    }

    void set_FG_TRIGGERIN_DOWNSCALE_PHASE(std::uint32_t phase, bool throwOnError) {
        auto& stored = self().sdkShadow;
        if (kalt::framework::runSetter(
                stored.FG_TRIGGERIN_DOWNSCALE_PHASE, phase, throwOnError,
                [&] {
                    if (phase > stored.FG_TRIGGERIN_DOWNSCALE - 1u) {
                        throw kalt::framework::codes::kValueNotAllowed;
                    }
                },
                // The design counts the selected pulse from 1.
                [&] {
                    triggerWrite(
                        &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_Downscale_Downscale_SelectedPulse,
                        phase + 1u);
                })) {
            updateLimits_FG_TRIGGERIN_DOWNSCALE();
        }
    }
    void get_FG_TRIGGERIN_DOWNSCALE_PHASE(std::uint32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGERIN_DOWNSCALE_PHASE;
    }

    void get_FG_GPI(std::uint32_t* out) {
        triggerReadInto(&Applet::getHx_Device1_Process1_Trigger_TriggerInput_InputStatus_Status,
                        trigger::checkedOut(out));
    }
    void get_FG_FRONT_GPI(std::uint32_t* out) {
        triggerReadInto(&Applet::getHx_Device1_Process1_Trigger_TriggerInput_InputStatusFrontGPI_Status,
                        trigger::checkedOut(out));
    }

    // ---- input statistics ----

    void get_FG_TRIGGERIN_STATS_PULSECOUNT(std::uint32_t* out) {
        triggerReadInto(&Applet::getHx_Device1_Process1_Trigger_TriggerCam0_InputStatistics_ReadPulses_Status,
                        trigger::checkedOut(out));
    }
    void set_FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR(std::int32_t value, bool throwOnError) {
        sendClearPulse(self().sdkShadow.FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR, value, throwOnError,
                       Applet::Allowed::FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR,
                       &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_InputStatistics_ClearPulses_Mode);
    }
    void get_FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR;
    }

    void get_FG_TRIGGERIN_STATS_FREQUENCY(double* out) {
        trigger::checkedOut(out);
        *out = trigger::frequencyOfPeriod(triggerRead(
            &Applet::getHx_Device1_Process1_Trigger_TriggerCam0_InputStatistics_ReadPeriod_Status));
    }
    // The lowest frequency is that of the longest period, and the other way round.
    void get_FG_TRIGGERIN_STATS_MINFREQUENCY(double* out) {
        trigger::checkedOut(out);
        *out = trigger::frequencyOfPeriod(
            triggerRead(&Applet::getHx_Device1_Process1_Trigger_TriggerCam0_InputStatistics_ReadMax_Status));
    }
    void get_FG_TRIGGERIN_STATS_MAXFREQUENCY(double* out) {
        trigger::checkedOut(out);
        *out = trigger::frequencyOfPeriod(
            triggerRead(&Applet::getHx_Device1_Process1_Trigger_TriggerCam0_InputStatistics_ReadMin_Status));
    }

    // The design clears its minimum and maximum on every change of the register.
    void set_FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR(std::int32_t value, bool throwOnError) {
        kalt::framework::runSetter(
            self().sdkShadow.FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR, value); },
            [&] {
                std::uint32_t current = triggerRead(
                    &Applet::getHx_Device1_Process1_Trigger_TriggerCam0_InputStatistics_ClearMinMax_Value);
                triggerWrite(
                    &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_InputStatistics_ClearMinMax_Value,
                    current == 0 ? 1u : 0u);
            });
    }
    void get_FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR;
    }

    // ---- pulse multiplication and queue ----

    // The sequence downscaler must never see a selected pulse above its downscale, so the order
    // of the two writes follows the direction of the change.
    void set_FG_TRIGGER_MULTIPLY_PULSES(std::uint32_t pulses, bool throwOnError) {
        auto& stored = self().sdkShadow;
        const std::uint32_t old = stored.FG_TRIGGER_MULTIPLY_PULSES;
        kalt::framework::runSetter(
            stored.FG_TRIGGER_MULTIPLY_PULSES, pulses, throwOnError,
            [&] {
                if (pulses < 1 || pulses > 65535) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] {
                if (old < pulses) {
                    triggerWrite(
                        &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_Generators_Sequence_Downscale,
                        pulses);
                    triggerWrite(
                        &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_Generators_Sequence_SelectedPulse,
                        pulses);
                } else {
                    triggerWrite(
                        &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_Generators_Sequence_SelectedPulse,
                        pulses);
                    triggerWrite(
                        &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_Generators_Sequence_Downscale,
                        pulses);
                }
                clearSequenceDownscale();
            });
    }
    void get_FG_TRIGGER_MULTIPLY_PULSES(std::uint32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGER_MULTIPLY_PULSES;
    }

    // In Generator mode the queue is not in the trigger path; the setting takes effect with the
    // next queue-mode call outside it.
    void set_FG_TRIGGERQUEUE_MODE(std::int32_t mode, bool throwOnError) {
        auto& stored = self().sdkShadow;
        if (kalt::framework::runSetter(
                stored.FG_TRIGGERQUEUE_MODE, mode, throwOnError,
                [&] { requireAllowed(Applet::Allowed::FG_TRIGGERQUEUE_MODE, mode); },
                [&] {
                    if (stored.FG_AREATRIGGERMODE == trigger::kModeGenerator) {
                        return;
                    }
                    std::uint32_t fullValue = 1;
                    std::uint32_t enable = 0;
                    if (mode == 0) {
                        triggerWrite(
                            &Applet::
                                setHx_Device1_Process1_Trigger_TriggerCam0_Generators_Generator_MinimumPeriod_Number,
                            10);
                    } else {
                        reapplyFrameRate();
                        fullValue = trigger::kQueueCapacity;
                        enable = 1;
                    }
                    triggerWrite(
                        &Applet::
                            setHx_Device1_Process1_Trigger_TriggerCam0_Generators_Queue_QueueFullValue_Number,
                        fullValue);
                    triggerWrite(
                        &Applet::
                            setHx_Device1_Process1_Trigger_TriggerCam0_Generators_Queue_QueueEnabled_Select,
                        enable);
                })) {
            updateLimits_FG_SENDSOFTWARETRIGGER();
        }
    }
    void get_FG_TRIGGERQUEUE_MODE(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGERQUEUE_MODE;
    }

    void get_FG_TRIGGERQUEUE_FILLLEVEL(std::uint32_t* out) {
        trigger::checkedOut(out);
        auto& stored = self().sdkShadow;
        if (stored.FG_AREATRIGGERMODE == trigger::kModeGenerator ||
            stored.FG_TRIGGERSTATE == trigger::kStateAsyncStop) {
            *out = 0;
            return;
        }
        if ((queueStatus() & 2u) != 0) {
            *out = trigger::kQueueCapacity;
            return;
        }
        std::uint32_t queued =
            triggerRead(&Applet::getHx_Device1_Process1_Trigger_TriggerCam0_Generators_QueueValue_Status);
        if (queued != 0) {
            *out = queued;
            return;
        }
        // An empty queue while the generator still works on a trigger counts that trigger.
        *out =
            triggerRead(
                &Applet::
                    getHx_Device1_Process1_Trigger_TriggerCam0_Generators_Generator_MaximumReached_Status) ==
                    0
                ? 1
                : 0;
    }

    void set_FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD(std::uint32_t level, bool throwOnError) {
        setQueueThreshold(self().sdkShadow.FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD, level, throwOnError,
                          &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_Hysteresis_OnLevel_Number);
    }
    void get_FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD(std::uint32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD;
    }
    void set_FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD(std::uint32_t level, bool throwOnError) {
        setQueueThreshold(self().sdkShadow.FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD, level,
                          throwOnError,
                          &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_Hysteresis_OffLevel_Number);
    }
    void get_FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD(std::uint32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD;
    }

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
                triggerWrite(
                    &Applet::
                        setHx_Device1_Process1_Trigger_TriggerCam0_Generators_Generator_MinimumPeriod_Number,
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
            double delay = designMicroseconds(generator.readDelay);
            double width = designMicroseconds(generator.readWidth);
            longest = std::max(longest, width / downscale);
            longest = std::max(longest, delay / downscale);
        });
        return 1e6 / framesPerSecond > longest;
    }

    // ---- pulse-form generators ----

// The handlers of generator N, set_/get_FG_TRIGGER_PULSEFORMGEN<N>_{DOWNSCALE, DOWNSCALE_PHASE,
// DELAY, WIDTH} and the two limit updaters, named as the dispatch table expects them. Which stored
// values and design parameters they reach is the table in pulseForm().
#define KALT_PULSE_FORM_HANDLERS(N)                                                                          \
    void set_FG_TRIGGER_PULSEFORMGEN##N##_DOWNSCALE(std::uint32_t value, bool throwOnError) {                \
        setPulseFormDownscale(pulseForm(N), value, throwOnError);                                            \
    }                                                                                                        \
    void get_FG_TRIGGER_PULSEFORMGEN##N##_DOWNSCALE(std::uint32_t* out) {                                    \
        *trigger::checkedOut(out) = pulseForm(N).downscale;                                                  \
    }                                                                                                        \
    void set_FG_TRIGGER_PULSEFORMGEN##N##_DOWNSCALE_PHASE(std::uint32_t value, bool throwOnError) {          \
        setPulseFormPhase(pulseForm(N), value, throwOnError);                                                \
    }                                                                                                        \
    void get_FG_TRIGGER_PULSEFORMGEN##N##_DOWNSCALE_PHASE(std::uint32_t* out) {                              \
        *trigger::checkedOut(out) = pulseForm(N).phase;                                                      \
    }                                                                                                        \
    void set_FG_TRIGGER_PULSEFORMGEN##N##_DELAY(double value, bool throwOnError) {                           \
        setPulseFormDelay(pulseForm(N), value, throwOnError);                                                \
    }                                                                                                        \
    void get_FG_TRIGGER_PULSEFORMGEN##N##_DELAY(double* out) {                                               \
        trigger::checkedOut(out);                                                                            \
        *out = designMicroseconds(pulseForm(N).readDelay);                                                   \
    }                                                                                                        \
    void set_FG_TRIGGER_PULSEFORMGEN##N##_WIDTH(double value, bool throwOnError) {                           \
        setPulseFormWidth(pulseForm(N), value, throwOnError);                                                \
    }                                                                                                        \
    void get_FG_TRIGGER_PULSEFORMGEN##N##_WIDTH(double* out) {                                               \
        trigger::checkedOut(out);                                                                            \
        *out = designMicroseconds(pulseForm(N).readWidth);                                                   \
    }                                                                                                        \
    void updateLimits_FG_TRIGGER_PULSEFORMGEN##N##_DOWNSCALE() {                                             \
        updateDownscaleMinimum(pulseForm(N));                                                                \
    }                                                                                                        \
    void updateLimits_FG_TRIGGER_PULSEFORMGEN##N##_DOWNSCALE_PHASE() {                                       \
        updatePhaseMaximum(pulseForm(N));                                                                    \
    }

    KALT_PULSE_FORM_HANDLERS(0)
    KALT_PULSE_FORM_HANDLERS(1)
    KALT_PULSE_FORM_HANDLERS(2)
    KALT_PULSE_FORM_HANDLERS(3)
#undef KALT_PULSE_FORM_HANDLERS

    // One-shot pulses used when the trigger chain starts.
    void resetPulseFormGenerators() {
        triggerWrite(
            &Applet::setHx_Device1_Process1_Trigger_Monitoring_CheckForMissingFrame_Cam0_ResetMissing_Mode,
            2);
        triggerWrite(&Applet::setHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_Clear_Mode, 2);
    }
    void clearTriggerInputDownscale() {
        triggerWrite(&Applet::setHx_Device1_Process1_Trigger_TriggerCam0_Downscale_Clear_Mode, 2);
    }
    void clearSequenceDownscale() {
        triggerWrite(&Applet::setHx_Device1_Process1_Trigger_TriggerCam0_Generators_ClearDownscale_Mode, 2);
    }

    // ---- outputs ----

    void set_FG_TRIGGERCC_SELECT0(std::int32_t value, bool throwOnError) {
        setOutputSelect(outputSelector(0), value, throwOnError);
    }
    void get_FG_TRIGGERCC_SELECT0(std::int32_t* out) {
        getOutputSelect(outputSelector(0), out);
    }
    void set_FG_TRIGGERCC_SELECT1(std::int32_t value, bool throwOnError) {
        setOutputSelect(outputSelector(1), value, throwOnError);
    }
    void get_FG_TRIGGERCC_SELECT1(std::int32_t* out) {
        getOutputSelect(outputSelector(1), out);
    }
    void set_FG_TRIGGERCC_SELECT2(std::int32_t value, bool throwOnError) {
        setOutputSelect(outputSelector(2), value, throwOnError);
    }
    void get_FG_TRIGGERCC_SELECT2(std::int32_t* out) {
        getOutputSelect(outputSelector(2), out);
    }
    void set_FG_TRIGGERCC_SELECT3(std::int32_t value, bool throwOnError) {
        setOutputSelect(outputSelector(3), value, throwOnError);
    }
    void get_FG_TRIGGERCC_SELECT3(std::int32_t* out) {
        getOutputSelect(outputSelector(3), out);
    }
    void set_FG_TRIGGEROUT_SELECT_GPO_0(std::int32_t value, bool throwOnError) {
        setOutputSelect(outputSelector(4), value, throwOnError);
    }
    void get_FG_TRIGGEROUT_SELECT_GPO_0(std::int32_t* out) {
        getOutputSelect(outputSelector(4), out);
    }
    void set_FG_TRIGGEROUT_SELECT_GPO_1(std::int32_t value, bool throwOnError) {
        setOutputSelect(outputSelector(5), value, throwOnError);
    }
    void get_FG_TRIGGEROUT_SELECT_GPO_1(std::int32_t* out) {
        getOutputSelect(outputSelector(5), out);
    }
    void set_FG_TRIGGEROUT_SELECT_GPO_2(std::int32_t value, bool throwOnError) {
        setOutputSelect(outputSelector(6), value, throwOnError);
    }
    void get_FG_TRIGGEROUT_SELECT_GPO_2(std::int32_t* out) {
        getOutputSelect(outputSelector(6), out);
    }
    void set_FG_TRIGGEROUT_SELECT_GPO_3(std::int32_t value, bool throwOnError) {
        setOutputSelect(outputSelector(7), value, throwOnError);
    }
    void get_FG_TRIGGEROUT_SELECT_GPO_3(std::int32_t* out) {
        getOutputSelect(outputSelector(7), out);
    }
    void set_FG_TRIGGEROUT_SELECT_GPO_4(std::int32_t value, bool throwOnError) {
        setOutputSelect(outputSelector(8), value, throwOnError);
    }
    void get_FG_TRIGGEROUT_SELECT_GPO_4(std::int32_t* out) {
        getOutputSelect(outputSelector(8), out);
    }
    void set_FG_TRIGGEROUT_SELECT_GPO_5(std::int32_t value, bool throwOnError) {
        setOutputSelect(outputSelector(9), value, throwOnError);
    }
    void get_FG_TRIGGEROUT_SELECT_GPO_5(std::int32_t* out) {
        getOutputSelect(outputSelector(9), out);
    }
    void set_FG_TRIGGEROUT_SELECT_GPO_6(std::int32_t value, bool throwOnError) {
        setOutputSelect(outputSelector(10), value, throwOnError);
    }
    void get_FG_TRIGGEROUT_SELECT_GPO_6(std::int32_t* out) {
        getOutputSelect(outputSelector(10), out);
    }
    void set_FG_TRIGGEROUT_SELECT_GPO_7(std::int32_t value, bool throwOnError) {
        setOutputSelect(outputSelector(11), value, throwOnError);
    }
    void get_FG_TRIGGEROUT_SELECT_GPO_7(std::int32_t* out) {
        getOutputSelect(outputSelector(11), out);
    }
    void set_FG_TRIGGEROUT_SELECT_FRONT_GPO_0(std::int32_t value, bool throwOnError) {
        setOutputSelect(outputSelector(12), value, throwOnError);
    }
    void get_FG_TRIGGEROUT_SELECT_FRONT_GPO_0(std::int32_t* out) {
        getOutputSelect(outputSelector(12), out);
    }
    void set_FG_TRIGGEROUT_SELECT_FRONT_GPO_1(std::int32_t value, bool throwOnError) {
        setOutputSelect(outputSelector(13), value, throwOnError);
    }
    void get_FG_TRIGGEROUT_SELECT_FRONT_GPO_1(std::int32_t* out) {
        getOutputSelect(outputSelector(13), out);
    }

    void set_FG_TRIGGEROUT_STATS_SOURCE(std::int32_t value, bool throwOnError) {
        setPulseGeneratorChoice(
            self().sdkShadow.FG_TRIGGEROUT_STATS_SOURCE, value, throwOnError,
            Applet::Allowed::FG_TRIGGEROUT_STATS_SOURCE,
            &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_OutputStatistics_Select_Select);
    }
    void get_FG_TRIGGEROUT_STATS_SOURCE(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGEROUT_STATS_SOURCE;
    }
    void get_FG_TRIGGEROUT_STATS_PULSECOUNT(std::uint32_t* out) {
        triggerReadInto(
            &Applet::getHx_Device1_Process1_Trigger_TriggerCam0_OutputStatistics_ReadPulses_Status,
            trigger::checkedOut(out));
    }
    void set_FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR(std::int32_t value, bool throwOnError) {
        sendClearPulse(self().sdkShadow.FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR, value, throwOnError,
                       Applet::Allowed::FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR,
                       &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_OutputStatistics_ClearPulses_Mode);
    }
    void get_FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR;
    }

    void set_FG_TRIGGER_OUTPUT_EVENT_SELECT(std::int32_t value, bool throwOnError) {
        setPulseGeneratorChoice(
            self().sdkShadow.FG_TRIGGER_OUTPUT_EVENT_SELECT, value, throwOnError,
            Applet::Allowed::FG_TRIGGER_OUTPUT_EVENT_SELECT,
            &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_OutputEvent_Select_Select);
    }
    void get_FG_TRIGGER_OUTPUT_EVENT_SELECT(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGER_OUTPUT_EVENT_SELECT;
    }

    // The missing-frame monitor reports in every mode.
    void get_FG_MISSING_CAMERA_FRAME_RESPONSE(std::int32_t* out) {
        trigger::checkedOut(out);
        *out = static_cast<std::int32_t>((queueStatus() >> 2) & 1u);
    }
    void set_FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR(std::int32_t value, bool throwOnError) {
        sendClearPulse(self().sdkShadow.FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR, value, throwOnError,
                       Applet::Allowed::FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR,
                       &Applet::setHx_Device1_Process1_Trigger_Monitoring_ClearMissingFrame_Cam0_Mode);
    }
    void get_FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR;
    }

    // ---- limit updaters ----

    void updateLimits_FG_TRIGGERIN_DOWNSCALE() {
        kalt::framework::setNodeMin(self(), sdk::FG_TRIGGERIN_DOWNSCALE,
                                    self().sdkShadow.FG_TRIGGERIN_DOWNSCALE_PHASE + 1u);
    }
    void updateLimits_FG_TRIGGERIN_DOWNSCALE_PHASE() {
        kalt::framework::setNodeMax(self(), sdk::FG_TRIGGERIN_DOWNSCALE_PHASE,
                                    self().sdkShadow.FG_TRIGGERIN_DOWNSCALE - 1u);
    }
    void updateLimits_FG_SENDSOFTWARETRIGGER() {
        kalt::framework::setNodeMax(self(), sdk::FG_SENDSOFTWARETRIGGER, softwareTriggerLimit());
    }

protected:
    Applet& self() {
        return static_cast<Applet&>(*this);
    }

private:
    // Writes one 32-bit design value; a runtime failure is thrown as its code.
    void triggerWrite(DesignWrite write, std::uint32_t value) {
        (self().*write)(&value, 0, 2, true);
    }
    std::uint32_t triggerRead(DesignRead read) {
        std::uint32_t value = 0;
        (self().*read)(&value, 0, 2, true);
        return value;
    }
    void triggerReadInto(DesignRead read, std::uint32_t* out) {
        (self().*read)(out, 0, 2, true);
    }
    std::uint32_t queueStatus() {
        return triggerRead(&Applet::getHx_Device1_Process1_Trigger_Monitoring_ReadQueueStatus_Status);
    }

    // A delay or width as the design holds it, in microseconds. The design transfers 32 bits into
    // the low half of the zeroed buffer.
    double designMicroseconds(DesignRead read) {
        std::uint64_t ticks = 0;
        (self().*read)(&ticks, 0, 2, true);
        return trigger::ticksToMicroseconds(ticks);
    }

    std::uint32_t softwareTriggerLimit() {
        return self().sdkShadow.FG_TRIGGERQUEUE_MODE == 1
                   ? static_cast<std::uint32_t>(trigger::kQueueCapacity)
                   : 1u;
    }

    void runStep(trigger::Step step) {
        using enum trigger::Step;
        switch (step) {
        case Hold:
            triggerWrite(&Applet::setHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_Clear_Mode,
                         1);
            return;
        case Release:
            triggerWrite(&Applet::setHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_Clear_Mode,
                         0);
            return;
        case ExtOn:
            triggerWrite(
                &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_TriggerMode_SelectExternal_Select, 1);
            return;
        case ExtOff:
            triggerWrite(
                &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_TriggerMode_SelectExternal_Select, 0);
            return;
        case Reset:
            resetPulseFormGenerators();
            return;
        case QueueStart:
            clearTriggerInputDownscale();
            enableQueuedTriggerGenerator();
            clearSequenceDownscale();
            resetPulseFormGenerators();
            return;
        case GenStart:
            enableTriggerGenerator(true);
            return;
        case GenStop:
            enableTriggerGenerator(false);
            return;
        }
    }

    // The generator is held cleared here; it starts on its release.
    void startGenerator(std::uint32_t queued) {
        triggerWrite(&Applet::setHx_Device1_Process1_Trigger_TriggerCam0_Generators_EnableQueue_Select,
                     queued);
        reapplyFrameRate();
        triggerWrite(&Applet::setHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_Enable_Select,
                     1);
        triggerWrite(&Applet::setHx_Device1_Process1_Trigger_TriggerCam0_Generators_ClearQueuePulse_Mode, 0);
    }

    // Writes the generator period again, from the rate the generator really runs at.
    void reapplyFrameRate() {
        double framesPerSecond = 0.0;
        get_FG_TRIGGER_FRAMESPERSECOND(&framesPerSecond);
        set_FG_TRIGGER_FRAMESPERSECOND(framesPerSecond, true);
    }

    // A parameter whose only value 1 sends one clear pulse to the design.
    void sendClearPulse(std::int32_t& stored, std::int32_t value, bool throwOnError,
                        kalt::framework::EnumValueTable table, DesignWrite write) {
        kalt::framework::runSetter(
            stored, value, throwOnError, [&] { requireAllowed(table, value); },
            [&] { triggerWrite(write, 2); });
    }

    void setInputSource(std::int32_t& stored, std::int32_t value, bool throwOnError,
                        kalt::framework::EnumValueTable table, DesignWrite write) {
        kalt::framework::runSetter(
            stored, value, throwOnError, [&] { requireAllowed(table, value); },
            [&] { triggerWrite(write, trigger::triggerInputSelectValue(value)); });
    }

    // The polarity value is the design's invert flag.
    void setPolarity(std::int32_t& stored, std::int32_t value, bool throwOnError,
                     kalt::framework::EnumValueTable table, DesignWrite write) {
        kalt::framework::runSetter(
            stored, value, throwOnError, [&] { requireAllowed(table, value); },
            [&] { triggerWrite(write, static_cast<std::uint32_t>(value)); });
    }

    void setQueueThreshold(std::uint32_t& stored, std::uint32_t level, bool throwOnError, DesignWrite write) {
        kalt::framework::runSetter(
            stored, level, throwOnError,
            [&] {
                if (level < 2 || level > 2047) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] { triggerWrite(write, level); });
    }

    void setPulseGeneratorChoice(std::int32_t& stored, std::int32_t value, bool throwOnError,
                                 kalt::framework::EnumValueTable table, DesignWrite write) {
        kalt::framework::runSetter(
            stored, value, throwOnError, [&] { requireAllowed(table, value); },
            [&] { triggerWrite(write, static_cast<std::uint32_t>(value)); });
    }

    // A camera-control line answers its stored value, a general-purpose output the source last
    // written to it.
    void getOutputSelect(const OutputSelector& output, std::int32_t* out) {
        *trigger::checkedOut(out) =
            output.reported == kNotReported ? output.stored : reportedTriggerOutSelect[output.reported];
    }

    // The reported source of a general-purpose output changes only with both design writes done;
    // when the second write fails, the first is taken back, so that getter and design agree.
    void setOutputSelect(const OutputSelector& output, std::int32_t value, bool throwOnError) {
        const std::int32_t previous =
            output.reported == kNotReported ? output.stored : reportedTriggerOutSelect[output.reported];
        kalt::framework::runSetter(
            output.stored, value, throwOnError, [&] { requireAllowed(output.table, value); },
            [&] {
                const std::int32_t source =
                    output.reported == kNotReported ? value : trigger::normalizeOutputSource(value);
                triggerWrite(output.writeSelect,
                             static_cast<std::uint32_t>(trigger::outputSourceSelectValue(source)));
                try {
                    triggerWrite(output.writeInvert,
                                 static_cast<std::uint32_t>(trigger::outputSourceInverted(source)));
                } catch (std::int32_t) {
                    try {
                        triggerWrite(output.writeSelect,
                                     static_cast<std::uint32_t>(trigger::outputSourceSelectValue(previous)));
                    } catch (std::int32_t) {
                        // The design no longer takes writes; the first failure is the one to report.
                    }
                    throw;
                }
                if (output.reported != kNotReported) {
                    reportedTriggerOutSelect[output.reported] = source;
                }
            });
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
            DesignWrite writeDownscale;
            DesignWrite writeSelectedPulse;
            DesignWrite writeDelay;
            DesignWrite writeWidth;
            DesignRead readDelay;
            DesignRead readWidth;
            std::int32_t downscaleId;
            std::int32_t phaseId;
        };
        // clang-format off
        static constexpr Row rows[] = {
            {&Shadow::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE, &Shadow::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE,
             &Shadow::FG_TRIGGER_PULSEFORMGEN0_DELAY, &Shadow::FG_TRIGGER_PULSEFORMGEN0_WIDTH,
             &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator0_Downscale_Downscale,
             &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator0_Downscale_SelectedPulse,
             &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator0_Delay_Delay_Width,
             &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator0_Width_Width,
             &Applet::getHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator0_Delay_Delay_Width,
             &Applet::getHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator0_Width_Width,
             sdk::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE, sdk::FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE_PHASE},
            {&Shadow::FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE, &Shadow::FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE_PHASE,
             &Shadow::FG_TRIGGER_PULSEFORMGEN1_DELAY, &Shadow::FG_TRIGGER_PULSEFORMGEN1_WIDTH,
             &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator1_Downscale_Downscale,
             &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator1_Downscale_SelectedPulse,
             &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator1_Delay_Delay_Width,
             &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator1_Width_Width,
             &Applet::getHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator1_Delay_Delay_Width,
             &Applet::getHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator1_Width_Width,
             sdk::FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE, sdk::FG_TRIGGER_PULSEFORMGEN1_DOWNSCALE_PHASE},
            {&Shadow::FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE, &Shadow::FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE_PHASE,
             &Shadow::FG_TRIGGER_PULSEFORMGEN2_DELAY, &Shadow::FG_TRIGGER_PULSEFORMGEN2_WIDTH,
             &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator2_Downscale_Downscale,
             &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator2_Downscale_SelectedPulse,
             &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator2_Delay_Delay_Width,
             &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator2_Width_Width,
             &Applet::getHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator2_Delay_Delay_Width,
             &Applet::getHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator2_Width_Width,
             sdk::FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE, sdk::FG_TRIGGER_PULSEFORMGEN2_DOWNSCALE_PHASE},
            {&Shadow::FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE, &Shadow::FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE_PHASE,
             &Shadow::FG_TRIGGER_PULSEFORMGEN3_DELAY, &Shadow::FG_TRIGGER_PULSEFORMGEN3_WIDTH,
             &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator3_Downscale_Downscale,
             &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator3_Downscale_SelectedPulse,
             &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator3_Delay_Delay_Width,
             &Applet::setHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator3_Width_Width,
             &Applet::getHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator3_Delay_Delay_Width,
             &Applet::getHx_Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_PulseFormGenerator3_Width_Width,
             sdk::FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE, sdk::FG_TRIGGER_PULSEFORMGEN3_DOWNSCALE_PHASE},
        };
        // clang-format on
        const Row& row = rows[number];
        return {stored.*row.downscale, stored.*row.phase,      stored.*row.delay, stored.*row.width,
                row.writeDownscale,    row.writeSelectedPulse, row.writeDelay,    row.writeWidth,
                row.readDelay,         row.readWidth,          row.downscaleId,   row.phaseId};
    }

    // The output multiplexers in handler order: camera-control lines 0 to 3, general-purpose
    // outputs 0 to 7, front outputs 0 and 1.
    OutputSelector outputSelector(std::size_t index) {
        auto& stored = self().sdkShadow;
        using Shadow = std::remove_reference_t<decltype(stored)>;
        struct Row {
            std::int32_t Shadow::*value;
            std::int32_t reported;
            kalt::framework::EnumValueTable table;
            DesignWrite writeSelect;
            DesignWrite writeInvert;
        };
        // clang-format off
        static constexpr Row rows[] = {
            {&Shadow::FG_TRIGGERCC_SELECT0, kNotReported, Applet::Allowed::FG_TRIGGERCC_SELECT0,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_CameraControl0_Select0_Select_Select_Value,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_CameraControl0_Select0_Polarity_Invert},
            {&Shadow::FG_TRIGGERCC_SELECT1, kNotReported, Applet::Allowed::FG_TRIGGERCC_SELECT1,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_CameraControl0_Select1_Select_Select_Value,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_CameraControl0_Select1_Polarity_Invert},
            {&Shadow::FG_TRIGGERCC_SELECT2, kNotReported, Applet::Allowed::FG_TRIGGERCC_SELECT2,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_CameraControl0_Select2_Select_Select_Value,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_CameraControl0_Select2_Polarity_Invert},
            {&Shadow::FG_TRIGGERCC_SELECT3, kNotReported, Applet::Allowed::FG_TRIGGERCC_SELECT3,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_CameraControl0_Select3_Select_Select_Value,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_CameraControl0_Select3_Polarity_Invert},
            {&Shadow::FG_TRIGGEROUT_SELECT_GPO_0, 0, Applet::Allowed::FG_TRIGGEROUT_SELECT_GPO_0,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select0_Select_Select_Value,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select0_Polarity_Invert},
            {&Shadow::FG_TRIGGEROUT_SELECT_GPO_1, 1, Applet::Allowed::FG_TRIGGEROUT_SELECT_GPO_1,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select1_Select_Select_Value,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select1_Polarity_Invert},
            {&Shadow::FG_TRIGGEROUT_SELECT_GPO_2, 2, Applet::Allowed::FG_TRIGGEROUT_SELECT_GPO_2,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select2_Select_Select_Value,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select2_Polarity_Invert},
            {&Shadow::FG_TRIGGEROUT_SELECT_GPO_3, 3, Applet::Allowed::FG_TRIGGEROUT_SELECT_GPO_3,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select3_Select_Select_Value,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select3_Polarity_Invert},
            {&Shadow::FG_TRIGGEROUT_SELECT_GPO_4, 4, Applet::Allowed::FG_TRIGGEROUT_SELECT_GPO_4,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select4_Select_Select_Value,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select4_Polarity_Invert},
            {&Shadow::FG_TRIGGEROUT_SELECT_GPO_5, 5, Applet::Allowed::FG_TRIGGEROUT_SELECT_GPO_5,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select5_Select_Select_Value,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select5_Polarity_Invert},
            {&Shadow::FG_TRIGGEROUT_SELECT_GPO_6, 6, Applet::Allowed::FG_TRIGGEROUT_SELECT_GPO_6,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select6_Select_Select_Value,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select6_Polarity_Invert},
            {&Shadow::FG_TRIGGEROUT_SELECT_GPO_7, 7, Applet::Allowed::FG_TRIGGEROUT_SELECT_GPO_7,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select7_Select_Select_Value,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select7_Polarity_Invert},
            {&Shadow::FG_TRIGGEROUT_SELECT_FRONT_GPO_0, 8, Applet::Allowed::FG_TRIGGEROUT_SELECT_FRONT_GPO_0,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_SelectFrontOutput_Select0_Select_Select_Value,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_SelectFrontOutput_Select0_Polarity_Invert},
            {&Shadow::FG_TRIGGEROUT_SELECT_FRONT_GPO_1, 9, Applet::Allowed::FG_TRIGGEROUT_SELECT_FRONT_GPO_1,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_SelectFrontOutput_Select1_Select_Select_Value,
             &Applet::setHx_Device1_Process1_Trigger_TriggerOutput_SelectFrontOutput_Select1_Polarity_Invert},
        };
        // clang-format on
        const Row& row = rows[index];
        return {stored.*row.value, row.writeSelect, row.writeInvert, row.reported, row.table};
    }

    template <class Use> void forEachPulseForm(Use&& use) {
        for (std::size_t number = 0; number < 4; ++number) {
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

    void setPulseFormDownscale(const PulseFormGenerator& generator, std::uint32_t downscale,
                               bool throwOnError) {
        if (kalt::framework::runSetter(
                generator.downscale, downscale, throwOnError,
                [&] {
                    if (downscale < generator.phase + 1u || downscale > 7u) {
                        throw kalt::framework::codes::kValueNotAllowed;
                    }
                },
                [&] {
                    double divisor = static_cast<double>(downscale);
                    if (!pulseFitsPeriod(designMicroseconds(generator.readWidth) / divisor,
                                         designMicroseconds(generator.readDelay) / divisor)) {
                        throw trigger::kDownscaleTimingNotAchievable;
                    }
                    triggerWrite(generator.writeDownscale, downscale);
                })) {
            updatePhaseMaximum(generator);
        }
    }

    void setPulseFormPhase(const PulseFormGenerator& generator, std::uint32_t phase, bool throwOnError) {
        if (kalt::framework::runSetter(
                generator.phase, phase, throwOnError,
                [&] {
                    if (phase > generator.downscale - 1u) {
                        throw kalt::framework::codes::kValueNotAllowed;
                    }
                },
                // The design counts the selected pulse from 1.
                [&] { triggerWrite(generator.writeSelectedPulse, phase + 1u); })) {
            updateDownscaleMinimum(generator);
        }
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
                if (!pulseFitsPeriod(designMicroseconds(generator.readWidth) / divisor,
                                     microseconds / divisor)) {
                    throw trigger::kTimingNotAchievable;
                }
                // The design cannot delay by less than one tick.
                std::uint32_t ticks = static_cast<std::uint32_t>(trigger::microsecondsToTicks(microseconds));
                triggerWrite(generator.writeDelay, ticks == 0 ? 1u : ticks);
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
                                     designMicroseconds(generator.readDelay) / divisor)) {
                    throw trigger::kTimingNotAchievable;
                }
                triggerWrite(generator.writeWidth,
                             static_cast<std::uint32_t>(trigger::microsecondsToTicks(microseconds)));
            });
    }

    void updateDownscaleMinimum(const PulseFormGenerator& generator) {
        kalt::framework::setNodeMin(self(), generator.downscaleId, generator.phase + 1u);
    }
    void updatePhaseMaximum(const PulseFormGenerator& generator) {
        kalt::framework::setNodeMax(self(), generator.phaseId, generator.downscale - 1u);
    }
};

} // namespace kalt::applets

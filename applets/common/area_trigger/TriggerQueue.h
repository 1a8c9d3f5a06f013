// The trigger queue of the area trigger and the pulse multiplication before it: whether triggers
// wait in the queue, how full it is, the fill levels that raise and clear its event, and how many
// pulses each trigger becomes.
#pragma once

#include "AreaTriggerDesign.h"

#include <cstdint>

namespace kalt::applets {

// ---- links: what the queue calls on the other parts of the area trigger, through neighbours() ----
// The frame rate written again (PulseFormGenerators.h) when the queue takes over, and the
// software trigger's maximum (SoftwareTrigger.h), which the queue mode sets.
template <class A>
concept TriggerQueueNeighbours = requires(A& a) {
    a.reapplyFrameRate();
    a.updateLimits_FG_SENDSOFTWARETRIGGER();
};

template <class Applet> class TriggerQueue {
public:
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
                    trigger::writeValue(
                        self(),
                        Applet::Hx::Device1_Process1_Trigger_TriggerCam0_Generators_Sequence_Downscale,
                        pulses);
                    trigger::writeValue(
                        self(),
                        Applet::Hx::Device1_Process1_Trigger_TriggerCam0_Generators_Sequence_SelectedPulse,
                        pulses);
                } else {
                    trigger::writeValue(
                        self(),
                        Applet::Hx::Device1_Process1_Trigger_TriggerCam0_Generators_Sequence_SelectedPulse,
                        pulses);
                    trigger::writeValue(
                        self(),
                        Applet::Hx::Device1_Process1_Trigger_TriggerCam0_Generators_Sequence_Downscale,
                        pulses);
                }
                clearSequenceDownscale();
            });
    }
    void get_FG_TRIGGER_MULTIPLY_PULSES(std::uint32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGER_MULTIPLY_PULSES;
    }

    // In Generator mode the queue is not in the trigger path; the setting takes effect with the
    // next queue-mode call outside it. How many pulses one software trigger may send follows the
    // mode.
    static constexpr LimitUpdater<Applet> kQueueModeRefreshes[] = {
        refresh<&Applet::updateLimits_FG_SENDSOFTWARETRIGGER>};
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
                        trigger::writeValue(
                            self(),
                            Applet::Hx::
                                Device1_Process1_Trigger_TriggerCam0_Generators_Generator_MinimumPeriod_Number,
                            10);
                    } else {
                        neighbours().reapplyFrameRate();
                        fullValue = trigger::kQueueCapacity;
                        enable = 1;
                    }
                    trigger::writeValue(
                        self(),
                        Applet::Hx::
                            Device1_Process1_Trigger_TriggerCam0_Generators_Queue_QueueFullValue_Number,
                        fullValue);
                    trigger::writeValue(
                        self(),
                        Applet::Hx::Device1_Process1_Trigger_TriggerCam0_Generators_Queue_QueueEnabled_Select,
                        enable);
                })) {
            refreshLimits<kQueueModeRefreshes>(neighbours());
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
        if ((trigger::queueStatus(self()) & 2u) != 0) {
            *out = trigger::kQueueCapacity;
            return;
        }
        std::uint32_t queued = trigger::readValue(
            self(), Applet::Hx::Device1_Process1_Trigger_TriggerCam0_Generators_QueueValue_Status);
        if (queued != 0) {
            *out = queued;
            return;
        }
        // An empty queue while the generator still works on a trigger counts that trigger.
        *out = trigger::readValue(
                   self(),
                   Applet::Hx::
                       Device1_Process1_Trigger_TriggerCam0_Generators_Generator_MaximumReached_Status) == 0
                   ? 1
                   : 0;
    }

    void set_FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD(std::uint32_t level, bool throwOnError) {
        setQueueThreshold(self().sdkShadow.FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD, level, throwOnError,
                          Applet::Hx::Device1_Process1_Trigger_TriggerCam0_Hysteresis_OnLevel_Number);
    }
    void get_FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD(std::uint32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD;
    }
    void set_FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD(std::uint32_t level, bool throwOnError) {
        setQueueThreshold(self().sdkShadow.FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD, level,
                          throwOnError,
                          Applet::Hx::Device1_Process1_Trigger_TriggerCam0_Hysteresis_OffLevel_Number);
    }
    void get_FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD(std::uint32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD;
    }

    // A clear pulse to the sequence downscaler that multiplies the pulses.
    void clearSequenceDownscale() {
        trigger::writeValue(
            self(), Applet::Hx::Device1_Process1_Trigger_TriggerCam0_Generators_ClearDownscale_Mode, 2);
    }

protected:
    Applet& self() { return static_cast<Applet&>(*this); }

private:
    // The port to what TriggerQueueNeighbours names, checked where the applet class is complete: a
    // handler's body is compiled with the applet's tables.
    Applet& neighbours() {
        static_assert(TriggerQueueNeighbours<Applet>);
        return self();
    }

    void setQueueThreshold(std::uint32_t& stored, std::uint32_t level, bool throwOnError, HxWritable write) {
        kalt::framework::runSetter(
            stored, level, throwOnError,
            [&] {
                if (level < 2 || level > 2047) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] { trigger::writeValue(self(), write, level); });
    }
};

} // namespace kalt::applets

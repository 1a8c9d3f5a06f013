// The software trigger: the application sends trigger pulses itself in the software mode, one
// at a time or, with the queue on, up to the queue's capacity in one call.
#pragma once

#include "AreaTriggerDesign.h"
#include "strings/precise_sleep.h"

#include <cstdint>

namespace kalt::applets {

// ---- links: what the software trigger calls on the other parts of the area trigger ----
// Through neighbours(): the queue's fill level (TriggerQueue.h).
template <class A>
concept SoftwareTriggerNeighbours = requires(A& a, std::uint32_t* out) {
    a.get_FG_TRIGGERQUEUE_FILLLEVEL(out);
};

template <class Applet> class SoftwareTrigger {
public:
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
                    trigger::writeValue(
                        self(),
                        Applet::Hx::Device1_Process1_Trigger_TriggerCam0_TriggerMode_SoftwareTrigger_Mode, 2);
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
        std::uint32_t maximumReached = trigger::readValue(
            self(),
            Applet::Hx::Device1_Process1_Trigger_TriggerCam0_Generators_Generator_MaximumReached_Status);
        std::uint32_t queued = trigger::readValue(
            self(), Applet::Hx::Device1_Process1_Trigger_TriggerCam0_Generators_QueueValue_Status);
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
        neighbours().get_FG_TRIGGERQUEUE_FILLLEVEL(&level);
        *out = static_cast<std::int32_t>(level * stored.FG_TRIGGER_MULTIPLY_PULSES);
    }

    void updateLimits_FG_SENDSOFTWARETRIGGER() {
        kalt::framework::setNodeMax(self(), sdk::FG_SENDSOFTWARETRIGGER, softwareTriggerLimit());
    }

protected:
    Applet& self() { return static_cast<Applet&>(*this); }

private:
    // The port to what SoftwareTriggerNeighbours names, checked where the applet class is
    // complete: a handler's body is compiled with the applet's tables.
    Applet& neighbours() {
        static_assert(SoftwareTriggerNeighbours<Applet>);
        return self();
    }

    // How many pulses one call may send: the queue's capacity while the queue is on, else one.
    std::uint32_t softwareTriggerLimit() {
        return self().sdkShadow.FG_TRIGGERQUEUE_MODE == 1
                   ? static_cast<std::uint32_t>(trigger::kQueueCapacity)
                   : 1u;
    }
};

} // namespace kalt::applets

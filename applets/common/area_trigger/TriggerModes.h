// The area trigger's mode (generator, external, software) and state (active, asynchronous or
// synchronous stop): each change runs the design steps of its transition, then gives the trigger
// parameters the access the new mode allows. Starting and holding the trigger generator belong
// here too.
#pragma once

#include "AreaTriggerDesign.h"

#include <cstdint>

namespace kalt::applets {

// ---- links: what the modes call on the other parts of the area trigger, through neighbours() ----
// The frame rate written again and the one-shot pulses of the pulse-form generators
// (PulseFormGenerators.h), the clear pulse of the trigger input's downscaler (TriggerInput.h) and
// of the queue's sequence downscaler (TriggerQueue.h), each when the trigger chain starts.
template <class A>
concept TriggerModesNeighbours = requires(A& a) {
    a.reapplyFrameRate();
    a.resetPulseFormGenerators();
    a.clearTriggerInputDownscale();
    a.clearSequenceDownscale();
};

template <class Applet> class TriggerModes {
public:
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
        trigger::writeValue(
            self(), Applet::Hx::Device1_Process1_Trigger_TriggerCam0_Generators_ClearQueuePulse_Mode, 1);
        if (run) {
            startGenerator(0);
        }
    }

    // Restarts the generator driven by queued triggers (external or software).
    void enableQueuedTriggerGenerator() {
        trigger::writeValue(
            self(), Applet::Hx::Device1_Process1_Trigger_TriggerCam0_Generators_ClearQueuePulse_Mode, 1);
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

protected:
    Applet& self() { return static_cast<Applet&>(*this); }

private:
    // The port to what TriggerModesNeighbours names, checked where the applet class is complete: a
    // handler's body is compiled with the applet's tables.
    Applet& neighbours() {
        static_assert(TriggerModesNeighbours<Applet>);
        return self();
    }

    void runStep(trigger::Step step) {
        using enum trigger::Step;
        Applet& a = self();
        switch (step) {
        case Hold:
            trigger::writeValue(
                a, Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_Clear_Mode, 1);
            return;
        case Release:
            trigger::writeValue(
                a, Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_Clear_Mode, 0);
            return;
        case ExtOn:
            trigger::writeValue(
                a, Applet::Hx::Device1_Process1_Trigger_TriggerCam0_TriggerMode_SelectExternal_Select, 1);
            return;
        case ExtOff:
            trigger::writeValue(
                a, Applet::Hx::Device1_Process1_Trigger_TriggerCam0_TriggerMode_SelectExternal_Select, 0);
            return;
        case Reset:
            neighbours().resetPulseFormGenerators();
            return;
        case QueueStart:
            neighbours().clearTriggerInputDownscale();
            enableQueuedTriggerGenerator();
            neighbours().clearSequenceDownscale();
            neighbours().resetPulseFormGenerators();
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
        Applet& a = self();
        trigger::writeValue(a, Applet::Hx::Device1_Process1_Trigger_TriggerCam0_Generators_EnableQueue_Select,
                            queued);
        neighbours().reapplyFrameRate();
        trigger::writeValue(
            a, Applet::Hx::Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_Enable_Select, 1);
        trigger::writeValue(
            a, Applet::Hx::Device1_Process1_Trigger_TriggerCam0_Generators_ClearQueuePulse_Mode, 0);
    }
};

} // namespace kalt::applets

// The area-scan trigger system: where triggers come from (internal generator, trigger input or the
// application) and whether they flow, the trigger input with its statistics, the trigger queue,
// the four pulse-form generators that shape every trigger, and the outputs their pulses drive.
// Kestrel, Merlin and Godwit build this same code in, as one mixin per part: each reaches its
// applet only through self() (stored values in sdkShadow, its design parameters Applet::Hx, the
// parameter-information nodes) and neighbours() (the members of the other parts that the concept
// at the top of its header names) and assumes nothing else about it.
#pragma once

#include "PulseFormGenerators.h"
#include "SoftwareTrigger.h"
#include "TriggerInput.h"
#include "TriggerModes.h"
#include "TriggerOutputs.h"
#include "TriggerQueue.h"

// The parts, for the mixin list of an applet class (wrapper/AppletMixins.h), where the area
// trigger stands as KALT_AREA_TRIGGER_MIXINS(X, FgHxWrapperImpl).
#define KALT_AREA_TRIGGER_MIXINS(X, Applet)                                                                  \
    X(kalt::applets::TriggerModes<Applet>)                                                                   \
    X(kalt::applets::SoftwareTrigger<Applet>)                                                                \
    X(kalt::applets::TriggerInput<Applet>)                                                                   \
    X(kalt::applets::TriggerQueue<Applet>)                                                                   \
    X(kalt::applets::PulseFormGenerators<Applet>)                                                            \
    X(kalt::applets::TriggerOutputs<Applet>)

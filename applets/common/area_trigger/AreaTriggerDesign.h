// What every part of the area trigger does to its design: one 32-bit write or read of a design
// parameter of the single process, the queue status, a delay or width as microseconds, and the
// setters whose whole work is one such write. A runtime failure is thrown as its code.
#pragma once

#include "AreaTriggerRules.h"
#include "SharedHandlers.h"

#include <cstdint>

namespace kalt::applets::trigger {

using kalt::framework::checkedOut;

template <class Applet> void writeValue(Applet& applet, HxWritable write, std::uint32_t value) {
    applet.setHx(write, &value, 0, 2, true);
}
template <class Applet> std::uint32_t readValue(Applet& applet, HxReadable read) {
    std::uint32_t value = 0;
    applet.getHx(read, &value, 0, 2, true);
    return value;
}
template <class Applet> void readInto(Applet& applet, HxReadable read, std::uint32_t* out) {
    applet.getHx(read, out, 0, 2, true);
}

// Bit 0 the exceeded period limits, bit 1 a full queue, bit 2 a missing camera frame.
template <class Applet> std::uint32_t queueStatus(Applet& applet) {
    return readValue(applet, Applet::Hx::Device1_Process1_Trigger_Monitoring_ReadQueueStatus_Status);
}

// A delay or width as the design holds it, in microseconds. The design transfers 32 bits into
// the low half of the zeroed buffer.
template <class Applet> double designMicroseconds(Applet& applet, HxReadable read) {
    std::uint64_t ticks = 0;
    applet.getHx(read, &ticks, 0, 2, true);
    return ticksToMicroseconds(ticks);
}

// A parameter whose only value 1 sends one clear pulse to the design.
template <class Applet>
void sendClearPulse(Applet& applet, std::int32_t& stored, std::int32_t value, bool throwOnError,
                    kalt::framework::EnumValueTable table, HxWritable write) {
    kalt::framework::runSetter(
        stored, value, throwOnError, [&] { requireAllowed(table, value); },
        [&] { writeValue(applet, write, 2); });
}

// A choice the design takes as it is: a polarity as the invert flag, a pulse-form generator by
// its number.
template <class Applet>
void setChoice(Applet& applet, std::int32_t& stored, std::int32_t value, bool throwOnError,
               kalt::framework::EnumValueTable table, HxWritable write) {
    kalt::framework::runSetter(
        stored, value, throwOnError, [&] { requireAllowed(table, value); },
        [&] { writeValue(applet, write, static_cast<std::uint32_t>(value)); });
}

} // namespace kalt::applets::trigger

// The stored values of the line-scan trigger, the signal routing and the analyzers, with the start
// values every line-scan applet (Plover, Avocet) gives them. An applet's SdkShadowValues derives
// from it and adds the values of its own image path. Times are in microseconds; the routing
// fields hold what was last requested.
#pragma once

#include <cstdint>

namespace kalt::applets {

// Holds the stored value of each trigger, routing and analyzer parameter, starting at the defaults
// the configuration rows give them. The trigger setters keep their values here, most getters
// answer from it, and exposure limits and parameter access are derived from these fields rather
// than read back from the design.
struct LineScanStoredValues {
    // Mode 1 is grabber controlled: the design gets 0, the line-input parameters are read only,
    // and the exposure may not exceed FG_LINEPERIODE.
    std::int32_t FG_LINETRIGGERMODE = 1;
    std::int32_t FG_EXSYNCON = 1;
    std::int32_t FG_LINETRIGGERINSRC = 1;
    std::int32_t FG_LINETRIGGERINPOLARITY = 0;
    // Also sets the prescale all inputs share: 0.112 * 125 / 3 + 0.5 = 5.17, counted as 5 steps.
    double FG_LINETRIGGERDEBOUNCING = 0.112;
    std::int32_t FG_LINE_DOWNSCALE = 1;
    std::int32_t FG_LINE_DOWNSCALEINIT = 1;
    std::int32_t FG_SHAFTENCODERON = 0;
    // Kept while the encoder is off; switching FG_SHAFTENCODERON to 1 writes it to the design.
    std::int32_t FG_SHAFTENCODERMODE = 1;
    std::int32_t FG_SHAFTENCODERINSRC = 2;
    std::int32_t FG_SHAFTENCODERLEADING = 0;
    std::int32_t FG_SHAFTENCODER_COMPENSATION_ENABLE = 1;
    // The getter reads the design's running count, so this field only holds the last value set.
    std::int32_t FG_SHAFTENCODER_COMPENSATION_COUNT = 0;
    // Caps FG_LINETRIGGERDELAY, and FG_LINEEXPOSURE in modes 1 and 6 (19.0 fits).
    double FG_LINEPERIODE = 200.0;
    double FG_LINEEXPOSURE = 19.0;
    // Written inverted: the stored 1 reaches the design as 0.
    std::int32_t FG_EXSYNCPOLARITY = 1;
    double FG_LINETRIGGERDELAY = 0.0;

    std::int32_t FG_IMGTRIGGERMODE = 0;
    std::int32_t FG_IMGTRIGGERON = 1;
    std::int32_t FG_FLASHON = 1;
    // The image length only in mode 8; other modes use the height or an unbounded length.
    std::int32_t FG_IMGTRIGGER_ASYNC_HEIGHT = 1024;
    std::int32_t FG_IMGTRIGGERINSRC = 0;
    std::int32_t FG_IMGTRIGGERINPOLARITY = 0;
    std::int32_t FG_IMGTRIGGERGATEDELAY = 0;
    double FG_IMGTRIGGERDEBOUNCING = 0.112;
    std::int32_t FG_FLASH_POLARITY = 1;
    std::int32_t FG_STROBEPULSEDELAY = 0;
    // Absent from the configuration rows, so never saved or loaded; each write of 1 fires one
    // pulse.
    std::uint32_t FG_SENDSOFTWARETRIGGER = 1;
    std::int32_t FG_SETSOFTWARETRIGGER = 0;

    std::int32_t FG_CC1_SOURCE = 2000;
    std::int32_t FG_CC1_POLARITY = 1;
    std::int32_t FG_CC2_SOURCE = 5;
    std::int32_t FG_CC2_POLARITY = 1;
    std::int32_t FG_CC3_SOURCE = 5;
    std::int32_t FG_CC3_POLARITY = 1;
    std::int32_t FG_CC4_SOURCE = 5;
    std::int32_t FG_CC4_POLARITY = 1;

    std::int32_t FG_TRIGGEROUT_GPO_0_SOURCE = 2002;
    std::int32_t FG_TRIGGEROUT_GPO_0_POLARITY = 1;
    std::int32_t FG_TRIGGEROUT_GPO_1_SOURCE = 2001;
    std::int32_t FG_TRIGGEROUT_GPO_1_POLARITY = 1;
    std::int32_t FG_TRIGGEROUT_GPO_2_SOURCE = 2000;
    std::int32_t FG_TRIGGEROUT_GPO_2_POLARITY = 1;
    std::int32_t FG_TRIGGEROUT_GPO_3_SOURCE = 5;
    std::int32_t FG_TRIGGEROUT_GPO_3_POLARITY = 1;
    std::int32_t FG_TRIGGEROUT_GPO_4_SOURCE = 5;
    std::int32_t FG_TRIGGEROUT_GPO_4_POLARITY = 1;
    std::int32_t FG_TRIGGEROUT_GPO_5_SOURCE = 5;
    std::int32_t FG_TRIGGEROUT_GPO_5_POLARITY = 1;
    std::int32_t FG_TRIGGEROUT_GPO_6_SOURCE = 5;
    std::int32_t FG_TRIGGEROUT_GPO_6_POLARITY = 1;
    std::int32_t FG_TRIGGEROUT_GPO_7_SOURCE = 5;
    std::int32_t FG_TRIGGEROUT_GPO_7_POLARITY = 1;
    std::int32_t FG_TRIGGEROUT_FRONT_GPO_0_SOURCE = 2002;
    std::int32_t FG_TRIGGEROUT_FRONT_GPO_0_POLARITY = 1;
    std::int32_t FG_TRIGGEROUT_FRONT_GPO_1_SOURCE = 2001;
    std::int32_t FG_TRIGGEROUT_FRONT_GPO_1_POLARITY = 1;

    std::int32_t FG_DIGIO_OUTPUT = 3;
    std::int32_t FG_SIGNAL_ANALYZER_0_SOURCE = 2000;
    std::int32_t FG_SIGNAL_ANALYZER_0_POLARITY = 1;
    std::int32_t FG_SIGNAL_ANALYZER_1_SOURCE = 2100;
    std::int32_t FG_SIGNAL_ANALYZER_1_POLARITY = 1;
    std::int32_t FG_SIGNAL_ANALYZER_CLEAR = 1;
    std::int32_t FG_CCSEL0 = 0;
    std::int32_t FG_CCSEL1 = 5;
    std::int32_t FG_CCSEL2 = 5;
    std::int32_t FG_CCSEL3 = 5;
    std::int32_t FG_CUSTOM_SIGNAL_EVENT_0_SOURCE = 2000;
    std::int32_t FG_CUSTOM_SIGNAL_EVENT_0_POLARITY = 1;
    std::int32_t FG_CUSTOM_SIGNAL_EVENT_1_SOURCE = 2002;
    std::int32_t FG_CUSTOM_SIGNAL_EVENT_1_POLARITY = 1;
};

} // namespace kalt::applets

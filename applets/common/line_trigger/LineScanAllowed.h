// The allowed values the line-scan applets (Plover, Avocet) share: the choices of the line-scan
// trigger, of the signal routing and of the legacy camera-control codes, one table per parameter
// (Applet::Allowed::FG_LINETRIGGERMODE). An applet's Allowed derives from LineScanAllowed and adds
// the tables of its own image path (camera formats, tap geometries, output formats).
#pragma once

#include "wrapper/EnumValueEntry.h"

#include <array>
#include <cstddef>

namespace kalt::applets {

namespace line_scan_detail {

using kalt::framework::EnumValueEntry;
using kalt::framework::EnumValueTable;

// The transfer signals (line and frame start and end, 2100 to 2103) exist inside the grabber only:
// analyzers and events can watch them, outputs cannot carry them. A count other than N does not
// compile.
template <std::size_t N>
constexpr std::array<EnumValueEntry, N> withoutTransferSignals(EnumValueTable sources) {
    std::array<EnumValueEntry, N> rows{};
    std::size_t count = 0;
    for (const EnumValueEntry& entry : sources) {
        if (entry.value < 2100 || entry.value > 2103) {
            rows.at(count++) = entry;
        }
    }
    return count == N ? rows : throw "the output table has another size";
}

// The table with one more entry at its end. A count other than N does not compile.
template <std::size_t N>
constexpr std::array<EnumValueEntry, N> withEntry(EnumValueTable table, EnumValueEntry last) {
    std::array<EnumValueEntry, N> rows{};
    std::size_t count = 0;
    for (const EnumValueEntry& entry : table) {
        rows.at(count++) = entry;
    }
    rows.at(count++) = last;
    return count == N ? rows : throw "the extended table has another size";
}

} // namespace line_scan_detail

// The tables of the parameters every applet handles alike come from EveryApplet.
struct LineScanAllowed : kalt::framework::allowed::EveryApplet {
    using EnumValueEntry = kalt::framework::EnumValueEntry;
    using EnumValueTable = kalt::framework::EnumValueTable;

    static constexpr EnumValueTable kTriggerInput = kalt::framework::allowed::kTriggerInput;
    static constexpr EnumValueTable kBusy = kalt::framework::allowed::kBusy;

    // ---- tables ----

    // A line is read out from the left or from the right.
    static constexpr EnumValueEntry kLineVantagePoint[] = {{"Top-Left", 0, "FG_VANTAGEPOINT_TOP_LEFT"},
                                                           {"Top-Right", 1, "FG_VANTAGEPOINT_TOP_RIGHT"}};

    static constexpr EnumValueEntry kLineTriggerMode[] = {
        {"Grabber controlled", 1, "GRABBER_CONTROLLED"},
        {"Async External Trigger", 2, "ASYNC_TRIGGER"},
        {"Gated, Grabber controlled", 6, "GRABBER_CONTROLLED_GATED"},
        {"Gated, External Triggered", 5, "ASYNC_GATED"},
    };

    // The line trigger and the shaft encoder take the twelve inputs; the image trigger can also
    // come from software.
    static constexpr std::array<EnumValueEntry, 13> kImageTriggerInput =
        line_scan_detail::withEntry<13>(kTriggerInput, {"Software Trigger", -1, "TRGINSOFTWARE"});

    // Trigger inputs reach the design unchanged: 1 is low active.
    static constexpr EnumValueEntry kInputPolarity[] = {{"Low Active", 1, "HIGH_ON_ZERO_LOW"},
                                                        {"High Active", 0, "HIGH_ON_ZERO_HIGH"}};

    static constexpr EnumValueEntry kShaftEncoderFilter[] = {
        {"Filter x1", 1, "FILTER_X1"}, {"Filter x2", 2, "FILTER_X2"}, {"Filter x4", 3, "FILTER_X4"}};

    static constexpr EnumValueEntry kLeadingSignal[] = {{"Source A", 0, "SOURCE_A"},
                                                        {"Source B", 1, "SOURCE_B"}};

    // Outputs and routed signals: 0 is low active, the design's invert flag the opposite.
    static constexpr EnumValueEntry kPolarity[] = {{"Low Active", 0, "FG_LOW"},
                                                   {"High Active", 1, "FG_HIGH"}};

    static constexpr EnumValueEntry kImageTriggerMode[] = {
        {"Free Run", 0, "FREE_RUN"},
        {"Async External Trigger", 2, "ASYNC_TRIGGER"},
        {"Async Multi Buffer External Trigger", 8, "ASYNC_TRIGGER_MULTIFRAME"},
        {"Gated, External Triggered", 5, "ASYNC_GATED"},
        {"Gated Multi Buffer, External Triggered", 6, "ASYNC_GATED_MULTIFRAME"},
        {"Camera FVAL Multiframe", 9, "CAMERA_FVAL_MULTIFRAME"},
    };

    // Every signal a routed target can select. GPI n is 1001 + 10n, front GPI n 1081 + 10n.
    static constexpr EnumValueEntry kEventSignalSource[] = {
        {"Gnd", 4, "GND"},
        {"Vcc", 5, "VCC"},
        {"Cam0 Exsync", 2000, "FG_SIGNAL_CAM0_EXSYNC"},
        {"Cam0 Exsync2", 2001, "FG_SIGNAL_CAM0_EXSYNC2"},
        {"Cam0 Flash", 2002, "FG_SIGNAL_CAM0_FLASH"},
        {"Cam0 LVAL", 2007, "FG_SIGNAL_CAM0_LVAL"},
        {"Cam0 FVAL", 2008, "FG_SIGNAL_CAM0_FVAL"},
        {"Cam0 Line Transfer Start", 2100, "FG_SIGNAL_CAM0_LINE_START"},
        {"Cam0 Line Transfer End", 2101, "FG_SIGNAL_CAM0_LINE_END"},
        {"Cam0 Frame Transfer Start", 2102, "FG_SIGNAL_CAM0_FRAME_START"},
        {"Cam0 Frame Transfer End", 2103, "FG_SIGNAL_CAM0_FRAME_END"},
        {"GPI 0", 1001, "FG_SIGNAL_GPI_0"},
        {"GPI 1", 1011, "FG_SIGNAL_GPI_1"},
        {"GPI 2", 1021, "FG_SIGNAL_GPI_2"},
        {"GPI 3", 1031, "FG_SIGNAL_GPI_3"},
        {"GPI 4", 1041, "FG_SIGNAL_GPI_4"},
        {"GPI 5", 1051, "FG_SIGNAL_GPI_5"},
        {"GPI 6", 1061, "FG_SIGNAL_GPI_6"},
        {"GPI 7", 1071, "FG_SIGNAL_GPI_7"},
        {"Front GPI 0", 1081, "FG_SIGNAL_FRONT_GPI_0"},
        {"Front GPI 1", 1091, "FG_SIGNAL_FRONT_GPI_1"},
        {"Front GPI 2", 1101, "FG_SIGNAL_FRONT_GPI_2"},
        {"Front GPI 3", 1111, "FG_SIGNAL_FRONT_GPI_3"},
    };
    static constexpr std::array<EnumValueEntry, 19> kOutputSignalSource =
        line_scan_detail::withoutTransferSignals<19>(kEventSignalSource);

    // The codes older applications use for a camera-control line: source and polarity in one
    // value. "Prescaler" stands for ExSync2 and "Flash" for the flash signal.
    static constexpr EnumValueEntry kLegacyCcSource[] = {
        {"Exsync", 0, "CC_EXSYNC"},
        {"!Exsync", 6, "CC_NOT_EXSYNC"},
        {"Prescaler", 1, "CC_PRESCALER"},
        {"!Prescaler", 7, "CC_NOT_PRESCALER"},
        {"Flash", 2, "CC_STROBEPULSE"},
        {"!Flash", 8, "CC_NOT_STROBEPULSE"},
        {"Gnd", 4, "CC_GND"},
        {"Vcc", 5, "CC_VCC"},
        {"Input 0", 1001, "CC_GPI_0"},
        {"Not Input 0", 1000, "CC_NOT_GPI_0"},
        {"Input 1", 1011, "CC_GPI_1"},
        {"Not Input 1", 1010, "CC_NOT_GPI_1"},
        {"Input 2", 1021, "CC_GPI_2"},
        {"Not Input 2", 1020, "CC_NOT_GPI_2"},
        {"Input 3", 1031, "CC_GPI_3"},
        {"Not Input 3", 1030, "CC_NOT_GPI_3"},
        {"Input 4", 1041, "CC_GPI_4"},
        {"Not Input 4", 1040, "CC_NOT_GPI_4"},
        {"Input 5", 1051, "CC_GPI_5"},
        {"Not Input 5", 1050, "CC_NOT_GPI_5"},
        {"Input 6", 1061, "CC_GPI_6"},
        {"Not Input 6", 1060, "CC_NOT_GPI_6"},
        {"Input 7", 1071, "CC_GPI_7"},
        {"Not Input 7", 1070, "CC_NOT_GPI_7"},
        {"Front Input 0", 1081, "CC_FRONT_GPI_0"},
        {"Not Front Input 0", 1080, "CC_NOT_FRONT_GPI_0"},
        {"Front Input 1", 1091, "CC_FRONT_GPI_1"},
        {"Not Front Input 1", 1090, "CC_NOT_FRONT_GPI_1"},
        {"Front Input 2", 1101, "CC_FRONT_GPI_2"},
        {"Not Front Input 2", 1100, "CC_NOT_FRONT_GPI_2"},
        {"Front Input 3", 1111, "CC_FRONT_GPI_3"},
        {"Not Front Input 3", 1110, "CC_NOT_FRONT_GPI_3"},
        {"Other", -1, "FG_OTHER"},
    };

    // ---- one table per parameter ----

    static constexpr EnumValueTable FG_VANTAGEPOINT = kLineVantagePoint;

    // Line trigger, ExSync and shaft encoder
    static constexpr EnumValueTable FG_LINETRIGGERMODE = kLineTriggerMode;
    static constexpr EnumValueTable FG_EXSYNCON = kOnOff;
    static constexpr EnumValueTable FG_LINETRIGGERINSRC = kTriggerInput;
    static constexpr EnumValueTable FG_LINETRIGGERINPOLARITY = kInputPolarity;
    static constexpr EnumValueTable FG_SHAFTENCODERON = kOnOff;
    static constexpr EnumValueTable FG_SHAFTENCODERMODE = kShaftEncoderFilter;
    static constexpr EnumValueTable FG_SHAFTENCODERINSRC = kTriggerInput;
    static constexpr EnumValueTable FG_SHAFTENCODERLEADING = kLeadingSignal;
    static constexpr EnumValueTable FG_SHAFTENCODER_COMPENSATION_ENABLE = kOnOff;
    static constexpr EnumValueTable FG_EXSYNCPOLARITY = kPolarity;

    // Image trigger, flash and software trigger
    static constexpr EnumValueTable FG_IMGTRIGGERMODE = kImageTriggerMode;
    static constexpr EnumValueTable FG_IMGTRIGGERON = kOnOff;
    static constexpr EnumValueTable FG_FLASHON = kOnOff;
    static constexpr EnumValueTable FG_IMGTRIGGER_IS_BUSY = kBusy;
    static constexpr EnumValueTable FG_IMGTRIGGERINSRC = kImageTriggerInput;
    static constexpr EnumValueTable FG_IMGTRIGGERINPOLARITY = kInputPolarity;
    static constexpr EnumValueTable FG_FLASH_POLARITY = kPolarity;
    static constexpr EnumValueTable FG_SENDSOFTWARETRIGGER = kApply;
    static constexpr EnumValueTable FG_SETSOFTWARETRIGGER = kPolarity;

    // Signal routing: camera-control lines, outputs, analyzers and custom events
    static constexpr EnumValueTable FG_CC1_SOURCE = kOutputSignalSource;
    static constexpr EnumValueTable FG_CC1_POLARITY = kPolarity;
    static constexpr EnumValueTable FG_CC2_SOURCE = kOutputSignalSource;
    static constexpr EnumValueTable FG_CC2_POLARITY = kPolarity;
    static constexpr EnumValueTable FG_CC3_SOURCE = kOutputSignalSource;
    static constexpr EnumValueTable FG_CC3_POLARITY = kPolarity;
    static constexpr EnumValueTable FG_CC4_SOURCE = kOutputSignalSource;
    static constexpr EnumValueTable FG_CC4_POLARITY = kPolarity;
    static constexpr EnumValueTable FG_TRIGGEROUT_GPO_0_SOURCE = kOutputSignalSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_GPO_0_POLARITY = kPolarity;
    static constexpr EnumValueTable FG_TRIGGEROUT_GPO_1_SOURCE = kOutputSignalSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_GPO_1_POLARITY = kPolarity;
    static constexpr EnumValueTable FG_TRIGGEROUT_GPO_2_SOURCE = kOutputSignalSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_GPO_2_POLARITY = kPolarity;
    static constexpr EnumValueTable FG_TRIGGEROUT_GPO_3_SOURCE = kOutputSignalSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_GPO_3_POLARITY = kPolarity;
    static constexpr EnumValueTable FG_TRIGGEROUT_GPO_4_SOURCE = kOutputSignalSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_GPO_4_POLARITY = kPolarity;
    static constexpr EnumValueTable FG_TRIGGEROUT_GPO_5_SOURCE = kOutputSignalSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_GPO_5_POLARITY = kPolarity;
    static constexpr EnumValueTable FG_TRIGGEROUT_GPO_6_SOURCE = kOutputSignalSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_GPO_6_POLARITY = kPolarity;
    static constexpr EnumValueTable FG_TRIGGEROUT_GPO_7_SOURCE = kOutputSignalSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_GPO_7_POLARITY = kPolarity;
    static constexpr EnumValueTable FG_TRIGGEROUT_FRONT_GPO_0_SOURCE = kOutputSignalSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_FRONT_GPO_0_POLARITY = kPolarity;
    static constexpr EnumValueTable FG_TRIGGEROUT_FRONT_GPO_1_SOURCE = kOutputSignalSource;
    static constexpr EnumValueTable FG_TRIGGEROUT_FRONT_GPO_1_POLARITY = kPolarity;
    static constexpr EnumValueTable FG_SIGNAL_ANALYZER_0_SOURCE = kEventSignalSource;
    static constexpr EnumValueTable FG_SIGNAL_ANALYZER_0_POLARITY = kPolarity;
    static constexpr EnumValueTable FG_SIGNAL_ANALYZER_1_SOURCE = kEventSignalSource;
    static constexpr EnumValueTable FG_SIGNAL_ANALYZER_1_POLARITY = kPolarity;
    static constexpr EnumValueTable FG_SIGNAL_ANALYZER_CLEAR = kApply;
    static constexpr EnumValueTable FG_CUSTOM_SIGNAL_EVENT_0_SOURCE = kEventSignalSource;
    static constexpr EnumValueTable FG_CUSTOM_SIGNAL_EVENT_0_POLARITY = kPolarity;
    static constexpr EnumValueTable FG_CUSTOM_SIGNAL_EVENT_1_SOURCE = kEventSignalSource;
    static constexpr EnumValueTable FG_CUSTOM_SIGNAL_EVENT_1_POLARITY = kPolarity;
    static constexpr EnumValueTable FG_CCSEL0 = kLegacyCcSource;
    static constexpr EnumValueTable FG_CCSEL1 = kLegacyCcSource;
    static constexpr EnumValueTable FG_CCSEL2 = kLegacyCcSource;
    static constexpr EnumValueTable FG_CCSEL3 = kLegacyCcSource;
};

} // namespace kalt::applets

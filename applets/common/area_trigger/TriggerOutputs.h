// The outputs of the area trigger and their monitoring: which pulse-form generator (or level)
// drives each camera-control line and general-purpose output, the statistics and the event of a
// chosen generator's output, and the monitors of missing camera frames and exceeded period limits.
// Links: none; discovery sets the outputs reported before any is set.
#pragma once

#include "AreaTriggerDesign.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

namespace kalt::applets {

template <class Applet> class TriggerOutputs {
    // One output multiplexer: its stored value, its two design parameters and, for the general-
    // purpose outputs, the entry of reportedTriggerOutSelect its getter answers.
    struct OutputSelector {
        std::int32_t& stored;
        HxWritable writeSelect;
        HxWritable writeInvert;
        std::int32_t reported; // kNotReported for the camera-control lines
        kalt::framework::EnumValueTable table;
    };
    static constexpr std::int32_t kNotReported = -1;

    // Where the outputs of one kind stand in the table of outputSelector().
    struct OutputKind {
        std::size_t first;
        std::size_t count;
    };
    static constexpr OutputKind kCameraControlLines{0, 4};
    static constexpr OutputKind kGpos{4, 8};
    static constexpr OutputKind kFrontGpos{12, 2};

public:
    // What the getters of GPO 0..7 and front GPO 0..1 answer: the source last written, in the
    // numbering that names the camera port. Start-up discovery sets it.
    std::array<std::int32_t, 10> reportedTriggerOutSelect{};

    // The handlers of the output multiplexers, one family per kind of output, each serving the
    // outputs of its kind: a row of the dispatch or configuration table binds the number in the
    // parameter's name, so set_gpoSelect<3> is the setter of FG_TRIGGEROUT_SELECT_GPO_3.
    template <std::size_t Line> void set_cameraControlSelect(std::int32_t value, bool throwOnError) {
        setOutputSelect(output<kCameraControlLines, Line>(), value, throwOnError);
    }
    template <std::size_t Line> void get_cameraControlSelect(std::int32_t* out) {
        getOutputSelect(output<kCameraControlLines, Line>(), out);
    }
    template <std::size_t Gpo> void set_gpoSelect(std::int32_t value, bool throwOnError) {
        setOutputSelect(output<kGpos, Gpo>(), value, throwOnError);
    }
    template <std::size_t Gpo> void get_gpoSelect(std::int32_t* out) {
        getOutputSelect(output<kGpos, Gpo>(), out);
    }
    template <std::size_t Gpo> void set_frontGpoSelect(std::int32_t value, bool throwOnError) {
        setOutputSelect(output<kFrontGpos, Gpo>(), value, throwOnError);
    }
    template <std::size_t Gpo> void get_frontGpoSelect(std::int32_t* out) {
        getOutputSelect(output<kFrontGpos, Gpo>(), out);
    }

    // ---- statistics and event of one generator's output ----

    void set_FG_TRIGGEROUT_STATS_SOURCE(std::int32_t value, bool throwOnError) {
        trigger::setChoice(self(), self().sdkShadow.FG_TRIGGEROUT_STATS_SOURCE, value, throwOnError,
                           Applet::Allowed::FG_TRIGGEROUT_STATS_SOURCE,
                           Applet::Hx::Device1_Process1_Trigger_TriggerCam0_OutputStatistics_Select_Select);
    }
    void get_FG_TRIGGEROUT_STATS_SOURCE(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGEROUT_STATS_SOURCE;
    }
    void get_FG_TRIGGEROUT_STATS_PULSECOUNT(std::uint32_t* out) {
        trigger::readInto(self(),
                          Applet::Hx::Device1_Process1_Trigger_TriggerCam0_OutputStatistics_ReadPulses_Status,
                          trigger::checkedOut(out));
    }
    void set_FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR(std::int32_t value, bool throwOnError) {
        trigger::sendClearPulse(
            self(), self().sdkShadow.FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR, value, throwOnError,
            Applet::Allowed::FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR,
            Applet::Hx::Device1_Process1_Trigger_TriggerCam0_OutputStatistics_ClearPulses_Mode);
    }
    void get_FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR;
    }

    void set_FG_TRIGGER_OUTPUT_EVENT_SELECT(std::int32_t value, bool throwOnError) {
        trigger::setChoice(self(), self().sdkShadow.FG_TRIGGER_OUTPUT_EVENT_SELECT, value, throwOnError,
                           Applet::Allowed::FG_TRIGGER_OUTPUT_EVENT_SELECT,
                           Applet::Hx::Device1_Process1_Trigger_TriggerCam0_OutputEvent_Select_Select);
    }
    void get_FG_TRIGGER_OUTPUT_EVENT_SELECT(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGER_OUTPUT_EVENT_SELECT;
    }

    // ---- monitoring ----

    // The missing-frame monitor reports in every mode.
    void get_FG_MISSING_CAMERA_FRAME_RESPONSE(std::int32_t* out) {
        trigger::checkedOut(out);
        *out = static_cast<std::int32_t>((trigger::queueStatus(self()) >> 2) & 1u);
    }
    void set_FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR(std::int32_t value, bool throwOnError) {
        trigger::sendClearPulse(self(), self().sdkShadow.FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR, value,
                                throwOnError, Applet::Allowed::FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR,
                                Applet::Hx::Device1_Process1_Trigger_Monitoring_ClearMissingFrame_Cam0_Mode);
    }
    void get_FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR;
    }

    // In generator mode no period limit can be exceeded.
    void get_FG_TRIGGER_EXCEEDED_PERIOD_LIMITS(std::int32_t* out) {
        trigger::checkedOut(out);
        if (self().sdkShadow.FG_AREATRIGGERMODE == trigger::kModeGenerator) {
            *out = 0;
            return;
        }
        *out = static_cast<std::int32_t>(trigger::queueStatus(self()) & 1u);
    }
    void set_FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR(std::int32_t value, bool throwOnError) {
        trigger::sendClearPulse(self(), self().sdkShadow.FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR, value,
                                throwOnError, Applet::Allowed::FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR,
                                Applet::Hx::Device1_Process1_Trigger_Monitoring_ClearOverrideCam0_Mode);
    }
    void get_FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR(std::int32_t* out) {
        *trigger::checkedOut(out) = self().sdkShadow.FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR;
    }

protected:
    Applet& self() { return static_cast<Applet&>(*this); }

private:
    // Output N of a kind, checked against the outputs of that kind when a row binds N.
    template <OutputKind Kind, std::size_t N> OutputSelector output() {
        static_assert(N < Kind.count, "no output of this kind has that number");
        return outputSelector(Kind.first + N);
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
                trigger::writeValue(self(), output.writeSelect,
                                    static_cast<std::uint32_t>(trigger::outputSourceSelectValue(source)));
                try {
                    trigger::writeValue(self(), output.writeInvert,
                                        static_cast<std::uint32_t>(trigger::outputSourceInverted(source)));
                } catch (std::int32_t) {
                    try {
                        trigger::writeValue(
                            self(), output.writeSelect,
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

    // The output multiplexers: camera-control lines 0 to 3, general-purpose outputs 0 to 7, front
    // outputs 0 and 1.
    OutputSelector outputSelector(std::size_t index) {
        auto& stored = self().sdkShadow;
        using Shadow = std::remove_reference_t<decltype(stored)>;
        struct Row {
            std::int32_t Shadow::*value;
            std::int32_t reported;
            kalt::framework::EnumValueTable table;
            HxWritable writeSelect;
            HxWritable writeInvert;
        };
        // clang-format off
        static constexpr Row rows[] = {
            {&Shadow::FG_TRIGGERCC_SELECT0, kNotReported, Applet::Allowed::FG_TRIGGERCC_SELECT0,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_CameraControl0_Select0_Select_Select_Value,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_CameraControl0_Select0_Polarity_Invert},
            {&Shadow::FG_TRIGGERCC_SELECT1, kNotReported, Applet::Allowed::FG_TRIGGERCC_SELECT1,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_CameraControl0_Select1_Select_Select_Value,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_CameraControl0_Select1_Polarity_Invert},
            {&Shadow::FG_TRIGGERCC_SELECT2, kNotReported, Applet::Allowed::FG_TRIGGERCC_SELECT2,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_CameraControl0_Select2_Select_Select_Value,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_CameraControl0_Select2_Polarity_Invert},
            {&Shadow::FG_TRIGGERCC_SELECT3, kNotReported, Applet::Allowed::FG_TRIGGERCC_SELECT3,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_CameraControl0_Select3_Select_Select_Value,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_CameraControl0_Select3_Polarity_Invert},
            {&Shadow::FG_TRIGGEROUT_SELECT_GPO_0, 0, Applet::Allowed::FG_TRIGGEROUT_SELECT_GPO_0,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select0_Select_Select_Value,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select0_Polarity_Invert},
            {&Shadow::FG_TRIGGEROUT_SELECT_GPO_1, 1, Applet::Allowed::FG_TRIGGEROUT_SELECT_GPO_1,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select1_Select_Select_Value,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select1_Polarity_Invert},
            {&Shadow::FG_TRIGGEROUT_SELECT_GPO_2, 2, Applet::Allowed::FG_TRIGGEROUT_SELECT_GPO_2,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select2_Select_Select_Value,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select2_Polarity_Invert},
            {&Shadow::FG_TRIGGEROUT_SELECT_GPO_3, 3, Applet::Allowed::FG_TRIGGEROUT_SELECT_GPO_3,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select3_Select_Select_Value,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select3_Polarity_Invert},
            {&Shadow::FG_TRIGGEROUT_SELECT_GPO_4, 4, Applet::Allowed::FG_TRIGGEROUT_SELECT_GPO_4,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select4_Select_Select_Value,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select4_Polarity_Invert},
            {&Shadow::FG_TRIGGEROUT_SELECT_GPO_5, 5, Applet::Allowed::FG_TRIGGEROUT_SELECT_GPO_5,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select5_Select_Select_Value,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select5_Polarity_Invert},
            {&Shadow::FG_TRIGGEROUT_SELECT_GPO_6, 6, Applet::Allowed::FG_TRIGGEROUT_SELECT_GPO_6,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select6_Select_Select_Value,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select6_Polarity_Invert},
            {&Shadow::FG_TRIGGEROUT_SELECT_GPO_7, 7, Applet::Allowed::FG_TRIGGEROUT_SELECT_GPO_7,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select7_Select_Select_Value,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_SelectOutput_Select7_Polarity_Invert},
            {&Shadow::FG_TRIGGEROUT_SELECT_FRONT_GPO_0, 8, Applet::Allowed::FG_TRIGGEROUT_SELECT_FRONT_GPO_0,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_SelectFrontOutput_Select0_Select_Select_Value,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_SelectFrontOutput_Select0_Polarity_Invert},
            {&Shadow::FG_TRIGGEROUT_SELECT_FRONT_GPO_1, 9, Applet::Allowed::FG_TRIGGEROUT_SELECT_FRONT_GPO_1,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_SelectFrontOutput_Select1_Select_Select_Value,
             Applet::Hx::Device1_Process1_Trigger_TriggerOutput_SelectFrontOutput_Select1_Polarity_Invert},
        };
        // clang-format on
        static_assert(std::size(rows) == kFrontGpos.first + kFrontGpos.count);
        const Row& row = rows[index];
        return {stored.*row.value, row.writeSelect, row.writeInvert, row.reported, row.table};
    }
};

} // namespace kalt::applets

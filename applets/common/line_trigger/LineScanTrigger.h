// The line-scan trigger system: the ExSync line trigger the board gives the camera (from its own
// period generator or an external input, free or gated by the image), the shaft-encoder filter on
// a second input, the image trigger that decides which lines form an image together with the
// image height window, the flash output and the software trigger.
// Plover and Avocet build this same code in; it reaches its applet only through self() (stored
// values in sdkShadow, allowed values in Applet::Allowed, the design accessors, the parameter-
// information nodes).
//
// Times stay microsecond doubles on their way to the design; only the debouncer prescale shared
// by all inputs is counted, in steps of 0.024 us. Which parameters are writable follows the line
// trigger mode, the shaft-encoder state and the image trigger mode; the access modes only
// describe the parameters to applications, no setter consults them.
//
// Links: none. The image trigger mode moves the height window with the image's stored lines
// (FG_HEIGHT, FG_YOFFSET); the line geometry moves it with the image trigger mode
// (configureImageHeight).
#pragma once

#include "SharedHandlers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace kalt::applets {

namespace linescan {

inline constexpr std::int32_t kAccessReadWrite = 7;
inline constexpr std::int32_t kAccessReadOnly = 1;

// The line-input parameters, whose access follows the line trigger mode, in the order changed.
inline constexpr std::array<std::int32_t, 6> kLineInputIds = {
    sdk::FG_LINETRIGGERINSRC, sdk::FG_LINETRIGGERINPOLARITY, sdk::FG_LINETRIGGERDEBOUNCING,
    sdk::FG_LINE_DOWNSCALE,   sdk::FG_LINE_DOWNSCALEINIT,    sdk::FG_SHAFTENCODERON,
};
// The shaft-encoder parameters, writable only while the encoder is on in an external mode.
inline constexpr std::array<std::int32_t, 5> kEncoderIds = {
    sdk::FG_SHAFTENCODERMODE,
    sdk::FG_SHAFTENCODERINSRC,
    sdk::FG_SHAFTENCODERLEADING,
    sdk::FG_SHAFTENCODER_COMPENSATION_ENABLE,
    sdk::FG_SHAFTENCODER_COMPENSATION_COUNT,
};
// The image-trigger input parameters, writable in the externally triggered image modes.
inline constexpr std::array<std::int32_t, 4> kImageTriggerInputIds = {
    sdk::FG_IMGTRIGGERINSRC,
    sdk::FG_IMGTRIGGERINPOLARITY,
    sdk::FG_IMGTRIGGERGATEDELAY,
    sdk::FG_IMGTRIGGERDEBOUNCING,
};

struct LineTriggerModeRow {
    std::int32_t mode;
    std::uint32_t design; // Device1_Process0_Trigger_Trigger_LineTriggerMode
    std::int32_t access;  // of the line-input parameters
};
inline constexpr LineTriggerModeRow kLineTriggerModes[] = {
    {1, 0, kAccessReadOnly},  // grabber controlled
    {2, 1, kAccessReadWrite}, // external trigger
    {6, 2, kAccessReadOnly},  // grabber controlled, gated
    {5, 3, kAccessReadWrite}, // external trigger, gated
};
constexpr const LineTriggerModeRow* lineTriggerMode(std::int32_t mode) {
    for (const LineTriggerModeRow& row : kLineTriggerModes) {
        if (row.mode == mode) {
            return &row;
        }
    }
    return nullptr;
}
// In the grabber-controlled modes the exposure must fit into one line period.
constexpr bool exposureWithinPeriod(std::int32_t lineTriggerMode) {
    return lineTriggerMode == 1 || lineTriggerMode == 6;
}

// How long an image is in lines, by image trigger mode.
enum class ImageLength : std::uint8_t { Height, AsyncHeight, Unbounded };
inline constexpr std::uint32_t kUnboundedImageLength = 0xFFFFFF;

struct ImageTriggerModeRow {
    std::int32_t mode;
    std::int32_t inputAccess;       // of the image-trigger input parameters
    std::int32_t asyncHeightAccess; // of FG_IMGTRIGGER_ASYNC_HEIGHT
    std::uint32_t fvalMode;         // Device1_Process0_Camera_FvalMode
    std::uint32_t fvalSelectSource; // Device1_Process0_Trigger_CameraFVALMode_SelectSource
    std::uint32_t design;           // Device1_Process0_Trigger_Trigger_ImgTriggerMode
    std::uint32_t maxGatedHeight;   // Device1_Process0_Trigger_Trigger_MaxGatedHeight
    ImageLength length;
};
// clang-format off
inline constexpr ImageTriggerModeRow kImageTriggerModes[] = {
    {0, kAccessReadOnly,  kAccessReadOnly,  1, 0, 0, 0, ImageLength::Height},      // free run
    {2, kAccessReadWrite, kAccessReadOnly,  1, 0, 1, 0, ImageLength::Height},      // external trigger
    {8, kAccessReadWrite, kAccessReadWrite, 1, 0, 1, 0, ImageLength::AsyncHeight}, // external, multi-buffer
    {5, kAccessReadWrite, kAccessReadOnly,  1, 0, 2, 0, ImageLength::Height},      // gated
    {6, kAccessReadWrite, kAccessReadOnly,  1, 0, 2, 1, ImageLength::Unbounded},   // gated, multi-buffer
    {9, kAccessReadOnly,  kAccessReadOnly,  0, 1, 0, 0, ImageLength::Unbounded},   // camera FVAL
};
// clang-format on
constexpr const ImageTriggerModeRow* imageTriggerMode(std::int32_t mode) {
    for (const ImageTriggerModeRow& row : kImageTriggerModes) {
        if (row.mode == mode) {
            return &row;
        }
    }
    return nullptr;
}
inline constexpr std::int32_t kAsyncMultiBufferMode = 8;

// The input a trigger source selects: GPI n (0 to 7) is input n, front GPI n (16 to 19) input
// 8 + n; the software trigger (-1) uses no pin and selects 0.
constexpr std::uint32_t inputSelect(std::int32_t source) {
    if (source >= 16) {
        return static_cast<std::uint32_t>(source - 8);
    }
    return source < 0 ? 0u : static_cast<std::uint32_t>(source);
}
// The source select of the image trigger: the input pin, or the software trigger.
inline constexpr std::int32_t kSoftwareTriggerSource = -1;
inline constexpr std::uint32_t kImageSourcePin = 2;
inline constexpr std::uint32_t kImageSourceSoftware = 4;
// The source selects of the line trigger (source A) and the shaft encoder's second input (B).
inline constexpr std::uint32_t kSourceA = 0;
inline constexpr std::uint32_t kSourceB = 1;

// Limits of the times, in microseconds.
inline constexpr double kMinDebounce = 0.008;
inline constexpr double kMaxDebounce = 30.0;
inline constexpr double kMinPeriod = 0.512;
inline constexpr double kMaxPeriod = 2097.144;
inline constexpr double kMinExposure = 0.512;
inline constexpr double kMaxExposure = 1048.568;

// True only for a number within both bounds: not-a-number fails every range.
constexpr bool inRange(double value, double lowest, double highest) {
    return value >= lowest && value <= highest;
}

// The debouncing time in steps of 0.024 us, rounded half up; for the times of the debouncer's
// range (0.008 gives 0, 30.0 gives 1250).
constexpr std::uint32_t debouncePrescale(double microseconds) {
    return static_cast<std::uint32_t>(microseconds * 125.0 / 3.0 + 0.5);
}

// A node maximum the tree can show for a period that is not above zero (or not a number).
constexpr double positiveMaximum(double value) {
    constexpr double smallest = std::numeric_limits<double>::min();
    return value > smallest ? value : smallest;
}

} // namespace linescan

template <class Applet> class LineScanTrigger {
    using DesignWrite = HxWritable;
    using DesignRead = HxReadable;

public:
    // ---- line trigger and ExSync ----

    // The exposure's maximum follows the mode, the period and the exposure itself: each setter
    // refreshes the limits its list names once the value is stored.
    static constexpr LimitUpdater<Applet> kLineTriggerModeRefreshes[] = {
        refresh<&Applet::updateLimits_FG_LINEEXPOSURE>};
    void set_FG_LINETRIGGERMODE(std::int32_t value, bool throwOnError) {
        auto& stored = self().sdkShadow;
        if (runSetter(
                stored.FG_LINETRIGGERMODE, value, throwOnError,
                [&] {
                    requireKnownMode(Applet::Allowed::FG_LINETRIGGERMODE, value, linescan::lineTriggerMode);
                },
                [&] {
                    const linescan::LineTriggerModeRow* row = linescan::lineTriggerMode(value);
                    setAccess(linescan::kLineInputIds, row->access);
                    if (stored.FG_SHAFTENCODERON == 1) {
                        setAccess(linescan::kEncoderIds, row->access);
                    }
                    writeCount(Applet::Hx::Device1_Process0_Trigger_Trigger_LineTriggerMode, row->design);
                })) {
            refreshLimits<kLineTriggerModeRefreshes>(self());
        }
    }
    void get_FG_LINETRIGGERMODE(std::int32_t* out) { *checkedOut(out) = self().sdkShadow.FG_LINETRIGGERMODE; }

    void set_FG_EXSYNCON(std::int32_t value, bool throwOnError) {
        setChoice(self().sdkShadow.FG_EXSYNCON, value, throwOnError, Applet::Allowed::FG_EXSYNCON,
                  Applet::Hx::Device1_Process0_Trigger_Trigger_ExsyncEnable, Written::Value);
    }
    void get_FG_EXSYNCON(std::int32_t* out) { *checkedOut(out) = self().sdkShadow.FG_EXSYNCON; }

    // The design counts the polarity as "low active".
    void set_FG_EXSYNCPOLARITY(std::int32_t value, bool throwOnError) {
        setChoice(self().sdkShadow.FG_EXSYNCPOLARITY, value, throwOnError, Applet::Allowed::FG_EXSYNCPOLARITY,
                  Applet::Hx::Device1_Process0_Trigger_Trigger_ExsyncPolarity, Written::Inverse);
    }
    void get_FG_EXSYNCPOLARITY(std::int32_t* out) { *checkedOut(out) = self().sdkShadow.FG_EXSYNCPOLARITY; }

    // A period below the stored exposure or delay is accepted; only their maxima follow it.
    static constexpr LimitUpdater<Applet> kLinePeriodRefreshes[] = {
        refresh<&Applet::updateLimits_FG_LINEEXPOSURE>, refresh<&Applet::updateLimits_FG_LINETRIGGERDELAY>};
    void set_FG_LINEPERIODE(double microseconds, bool throwOnError) {
        if (setTime(self().sdkShadow.FG_LINEPERIODE, microseconds, throwOnError, linescan::kMinPeriod,
                    linescan::kMaxPeriod, Applet::Hx::Device1_Process0_Trigger_Trigger_ExsyncPeriod)) {
            refreshLimits<kLinePeriodRefreshes>(self());
        }
    }
    void get_FG_LINEPERIODE(double* out) { *checkedOut(out) = self().sdkShadow.FG_LINEPERIODE; }

    static constexpr LimitUpdater<Applet> kLineExposureRefreshes[] = {
        refresh<&Applet::updateLimits_FG_LINEEXPOSURE>};
    void set_FG_LINEEXPOSURE(double microseconds, bool throwOnError) {
        if (setTime(self().sdkShadow.FG_LINEEXPOSURE, microseconds, throwOnError, linescan::kMinExposure,
                    exposureMaximum(), Applet::Hx::Device1_Process0_Trigger_Trigger_ExsyncExposure)) {
            refreshLimits<kLineExposureRefreshes>(self());
        }
    }
    void get_FG_LINEEXPOSURE(double* out) { *checkedOut(out) = self().sdkShadow.FG_LINEEXPOSURE; }

    // ExSync2 follows ExSync by this delay, at most one line period.
    void set_FG_LINETRIGGERDELAY(double microseconds, bool throwOnError) {
        setTime(self().sdkShadow.FG_LINETRIGGERDELAY, microseconds, throwOnError, 0.0,
                self().sdkShadow.FG_LINEPERIODE, Applet::Hx::Device1_Process0_Trigger_Trigger_Exsync2Delay);
    }
    void get_FG_LINETRIGGERDELAY(double* out) { *checkedOut(out) = self().sdkShadow.FG_LINETRIGGERDELAY; }

    // ---- line trigger input (source A) ----

    void set_FG_LINETRIGGERINSRC(std::int32_t value, bool throwOnError) {
        setInputSource(self().sdkShadow.FG_LINETRIGGERINSRC, value, throwOnError,
                       Applet::Allowed::FG_LINETRIGGERINSRC,
                       Applet::Hx::Device1_Process0_Trigger_Trigger_LineTrgInSourceA, linescan::kSourceA,
                       Applet::Hx::Device1_Process0_Trigger_InputSignal_LineTrgInSourceA_Input_Select);
    }
    void get_FG_LINETRIGGERINSRC(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_LINETRIGGERINSRC;
    }

    // Trigger inputs reach the design as they are: 1 is low active.
    void set_FG_LINETRIGGERINPOLARITY(std::int32_t value, bool throwOnError) {
        setChoice(self().sdkShadow.FG_LINETRIGGERINPOLARITY, value, throwOnError,
                  Applet::Allowed::FG_LINETRIGGERINPOLARITY,
                  Applet::Hx::Device1_Process0_Trigger_Trigger_LineTrgInPolarity, Written::Value);
    }
    void get_FG_LINETRIGGERINPOLARITY(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_LINETRIGGERINPOLARITY;
    }

    // The line input's own debouncing time, then the prescale of the debouncer all inputs share.
    void set_FG_LINETRIGGERDEBOUNCING(double microseconds, bool throwOnError) {
        runSetter(
            self().sdkShadow.FG_LINETRIGGERDEBOUNCING, microseconds, throwOnError,
            [&] { requireTimeInRange(microseconds, linescan::kMinDebounce, linescan::kMaxDebounce); },
            [&] {
                writeMicroseconds(Applet::Hx::Device1_Process0_Trigger_Trigger_LineTrgDebouncingTime,
                                  microseconds);
                writeCount(Applet::Hx::Device1_Process1_Trigger_Inputs_Debounce8_Prescale_Period,
                           linescan::debouncePrescale(microseconds));
            });
    }
    void get_FG_LINETRIGGERDEBOUNCING(double* out) {
        *checkedOut(out) = self().sdkShadow.FG_LINETRIGGERDEBOUNCING;
    }

    void set_FG_LINE_DOWNSCALE(std::int32_t value, bool throwOnError) {
        setCount(self().sdkShadow.FG_LINE_DOWNSCALE, value, throwOnError, 1, 255,
                 Applet::Hx::Device1_Process0_Trigger_Trigger_LineTrgDownscaler);
    }
    void get_FG_LINE_DOWNSCALE(std::int32_t* out) { *checkedOut(out) = self().sdkShadow.FG_LINE_DOWNSCALE; }

    void set_FG_LINE_DOWNSCALEINIT(std::int32_t value, bool throwOnError) {
        setCount(self().sdkShadow.FG_LINE_DOWNSCALEINIT, value, throwOnError, 1, 255,
                 Applet::Hx::Device1_Process0_Trigger_Trigger_LineTrgPhase);
    }
    void get_FG_LINE_DOWNSCALEINIT(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_LINE_DOWNSCALEINIT;
    }

    // ---- shaft encoder (source B) ----

    // Switched on, the encoder runs in the stored mode and its parameters take the access the
    // line trigger mode gave the switch itself; switched off, the design's mode is 0 and the
    // parameters are read only.
    void set_FG_SHAFTENCODERON(std::int32_t value, bool throwOnError) {
        auto& stored = self().sdkShadow;
        runSetter(
            stored.FG_SHAFTENCODERON, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_SHAFTENCODERON, value); },
            [&] {
                const bool on = value == 1;
                writeCount(Applet::Hx::Device1_Process0_Trigger_Trigger_EncoderABMode,
                           on ? static_cast<std::uint32_t>(stored.FG_SHAFTENCODERMODE) : 0u);
                setAccess(linescan::kEncoderIds, on ? encoderSwitchAccess() : linescan::kAccessReadOnly);
            });
    }
    void get_FG_SHAFTENCODERON(std::int32_t* out) { *checkedOut(out) = self().sdkShadow.FG_SHAFTENCODERON; }

    // Reaches the design only while the encoder is on; switching it on applies the stored mode.
    void set_FG_SHAFTENCODERMODE(std::int32_t value, bool throwOnError) {
        auto& stored = self().sdkShadow;
        runSetter(
            stored.FG_SHAFTENCODERMODE, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_SHAFTENCODERMODE, value); },
            [&] {
                if (stored.FG_SHAFTENCODERON != 0) {
                    writeCount(Applet::Hx::Device1_Process0_Trigger_Trigger_EncoderABMode,
                               static_cast<std::uint32_t>(value));
                }
            });
    }
    void get_FG_SHAFTENCODERMODE(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_SHAFTENCODERMODE;
    }

    void set_FG_SHAFTENCODERINSRC(std::int32_t value, bool throwOnError) {
        setInputSource(self().sdkShadow.FG_SHAFTENCODERINSRC, value, throwOnError,
                       Applet::Allowed::FG_SHAFTENCODERINSRC,
                       Applet::Hx::Device1_Process0_Trigger_Trigger_LineTrgInSourceB, linescan::kSourceB,
                       Applet::Hx::Device1_Process0_Trigger_InputSignal_LineTrgInSourceB_Input_Select);
    }
    void get_FG_SHAFTENCODERINSRC(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_SHAFTENCODERINSRC;
    }

    void set_FG_SHAFTENCODERLEADING(std::int32_t value, bool throwOnError) {
        setChoice(self().sdkShadow.FG_SHAFTENCODERLEADING, value, throwOnError,
                  Applet::Allowed::FG_SHAFTENCODERLEADING,
                  Applet::Hx::Device1_Process0_Trigger_Trigger_EncoderABLead, Written::Value);
    }
    void get_FG_SHAFTENCODERLEADING(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_SHAFTENCODERLEADING;
    }

    void set_FG_SHAFTENCODER_COMPENSATION_ENABLE(std::int32_t value, bool throwOnError) {
        setChoice(self().sdkShadow.FG_SHAFTENCODER_COMPENSATION_ENABLE, value, throwOnError,
                  Applet::Allowed::FG_SHAFTENCODER_COMPENSATION_ENABLE,
                  Applet::Hx::Device1_Process0_Trigger_Trigger_EncoderCompensation, Written::Value);
    }
    void get_FG_SHAFTENCODER_COMPENSATION_ENABLE(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_SHAFTENCODER_COMPENSATION_ENABLE;
    }

    // The design counts on from the value set; the getter answers its current count.
    void set_FG_SHAFTENCODER_COMPENSATION_COUNT(std::int32_t value, bool throwOnError) {
        setCount(self().sdkShadow.FG_SHAFTENCODER_COMPENSATION_COUNT, value, throwOnError, 0, 0xFFFFF,
                 Applet::Hx::Device1_Process0_Trigger_Trigger_EncoderCompensationCount);
    }
    void get_FG_SHAFTENCODER_COMPENSATION_COUNT(std::int32_t* out) {
        readDesign(Applet::Hx::Device1_Process0_Trigger_Trigger_EncoderCompensationCount, checkedOut(out));
    }

    // ---- image trigger ----

    void set_FG_IMGTRIGGERMODE(std::int32_t value, bool throwOnError) {
        auto& stored = self().sdkShadow;
        runSetter(
            stored.FG_IMGTRIGGERMODE, value, throwOnError,
            [&] { requireKnownMode(Applet::Allowed::FG_IMGTRIGGERMODE, value, linescan::imageTriggerMode); },
            [&] {
                const linescan::ImageTriggerModeRow* row = linescan::imageTriggerMode(value);
                setAccess(linescan::kImageTriggerInputIds, row->inputAccess);
                setNodeAccess(self(), sdk::FG_IMGTRIGGER_ASYNC_HEIGHT, row->asyncHeightAccess);
                writeCount(Applet::Hx::Device1_Process0_Camera_FvalMode, row->fvalMode);
                writeCount(Applet::Hx::Device1_Process0_Trigger_CameraFVALMode_SelectSource,
                           row->fvalSelectSource);
                writeCount(Applet::Hx::Device1_Process0_Trigger_Trigger_ImgTriggerMode, row->design);
                writeCount(Applet::Hx::Device1_Process0_Trigger_Trigger_MaxGatedHeight, row->maxGatedHeight);
                configureImageHeight(static_cast<std::uint32_t>(stored.FG_YOFFSET),
                                     static_cast<std::uint32_t>(stored.FG_HEIGHT), value);
            });
    }
    void get_FG_IMGTRIGGERMODE(std::int32_t* out) { *checkedOut(out) = self().sdkShadow.FG_IMGTRIGGERMODE; }

    // The design's image height window for a region and an image trigger mode: the window is
    // closed (offset 0) while its length changes, then moved to the offset. The geometry setters
    // call it with their new value and the stored mode, which a configuration load may have left
    // unknown: that gives -6000 before anything is written.
    void configureImageHeight(std::uint32_t yOffset, std::uint32_t height, std::int32_t imageTriggerMode) {
        const linescan::ImageTriggerModeRow* row = linescan::imageTriggerMode(imageTriggerMode);
        if (row == nullptr) {
            throw codes::kValueNotAllowed;
        }
        std::uint32_t length = height;
        if (row->length == linescan::ImageLength::AsyncHeight) {
            length = static_cast<std::uint32_t>(self().sdkShadow.FG_IMGTRIGGER_ASYNC_HEIGHT);
        } else if (row->length == linescan::ImageLength::Unbounded) {
            length = linescan::kUnboundedImageLength;
        }
        writeCount(Applet::Hx::Device1_Process0_Trigger_Trigger_YOffset, 0);
        writeCount(Applet::Hx::Device1_Process0_Trigger_Trigger_YLength, length);
        writeCount(Applet::Hx::Device1_Process0_Trigger_Trigger_YOffset, yOffset);
        writeCount(Applet::Hx::Device1_Process0_ImageHeight_ImageHeight, height);
    }

    void set_FG_IMGTRIGGERON(std::int32_t value, bool throwOnError) {
        setChoice(self().sdkShadow.FG_IMGTRIGGERON, value, throwOnError, Applet::Allowed::FG_IMGTRIGGERON,
                  Applet::Hx::Device1_Process0_Trigger_Trigger_ImgTriggerEnable, Written::Value);
    }
    void get_FG_IMGTRIGGERON(std::int32_t* out) { *checkedOut(out) = self().sdkShadow.FG_IMGTRIGGERON; }

    // The total height of a multi-buffer image; it reaches the design in that mode only, and the
    // next change to it applies the stored height.
    void set_FG_IMGTRIGGER_ASYNC_HEIGHT(std::int32_t value, bool throwOnError) {
        auto& stored = self().sdkShadow;
        runSetter(
            stored.FG_IMGTRIGGER_ASYNC_HEIGHT, value, throwOnError,
            [&] { requireCount(value, 1, 0x1000000); },
            [&] {
                if (stored.FG_IMGTRIGGERMODE != linescan::kAsyncMultiBufferMode) {
                    return;
                }
                writeCount(Applet::Hx::Device1_Process0_Trigger_Trigger_YOffset, 0);
                writeCount(Applet::Hx::Device1_Process0_Trigger_Trigger_YLength,
                           static_cast<std::uint32_t>(value));
                writeCount(Applet::Hx::Device1_Process0_Trigger_Trigger_YOffset,
                           static_cast<std::uint32_t>(stored.FG_YOFFSET));
            });
    }
    void get_FG_IMGTRIGGER_ASYNC_HEIGHT(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_IMGTRIGGER_ASYNC_HEIGHT;
    }

    void get_FG_IMGTRIGGER_IS_BUSY(std::int32_t* out) {
        readDesign(Applet::Hx::Device1_Process0_Trigger_Trigger_ImgTrgIsBusy, checkedOut(out));
    }

    // An input pin, or the software trigger, which uses no pin.
    void set_FG_IMGTRIGGERINSRC(std::int32_t value, bool throwOnError) {
        setInputSource(self().sdkShadow.FG_IMGTRIGGERINSRC, value, throwOnError,
                       Applet::Allowed::FG_IMGTRIGGERINSRC,
                       Applet::Hx::Device1_Process0_Trigger_Trigger_ImgTrgInSource,
                       value == linescan::kSoftwareTriggerSource ? linescan::kImageSourceSoftware
                                                                 : linescan::kImageSourcePin,
                       Applet::Hx::Device1_Process0_Trigger_InputSignal_ImgTrgInSource_Input_Select);
    }
    void get_FG_IMGTRIGGERINSRC(std::int32_t* out) { *checkedOut(out) = self().sdkShadow.FG_IMGTRIGGERINSRC; }

    void set_FG_IMGTRIGGERINPOLARITY(std::int32_t value, bool throwOnError) {
        setChoice(self().sdkShadow.FG_IMGTRIGGERINPOLARITY, value, throwOnError,
                  Applet::Allowed::FG_IMGTRIGGERINPOLARITY,
                  Applet::Hx::Device1_Process0_Trigger_Trigger_ImgTrgInPolarity, Written::Value);
    }
    void get_FG_IMGTRIGGERINPOLARITY(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_IMGTRIGGERINPOLARITY;
    }

    void set_FG_IMGTRIGGERGATEDELAY(std::int32_t lines, bool throwOnError) {
        setCount(self().sdkShadow.FG_IMGTRIGGERGATEDELAY, lines, throwOnError, 0, 65535,
                 Applet::Hx::Device1_Process0_Trigger_Trigger_ImgTrgDelay);
    }
    void get_FG_IMGTRIGGERGATEDELAY(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_IMGTRIGGERGATEDELAY;
    }

    // The image input's own debouncing time; the shared prescale follows the line input only.
    void set_FG_IMGTRIGGERDEBOUNCING(double microseconds, bool throwOnError) {
        setTime(self().sdkShadow.FG_IMGTRIGGERDEBOUNCING, microseconds, throwOnError, linescan::kMinDebounce,
                linescan::kMaxDebounce, Applet::Hx::Device1_Process0_Trigger_Trigger_ImgTrgDebouncingTime);
    }
    void get_FG_IMGTRIGGERDEBOUNCING(double* out) {
        *checkedOut(out) = self().sdkShadow.FG_IMGTRIGGERDEBOUNCING;
    }

    // ---- flash and software trigger ----

    void set_FG_FLASHON(std::int32_t value, bool throwOnError) {
        setChoice(self().sdkShadow.FG_FLASHON, value, throwOnError, Applet::Allowed::FG_FLASHON,
                  Applet::Hx::Device1_Process0_Trigger_Trigger_FlashEnable, Written::Value);
    }
    void get_FG_FLASHON(std::int32_t* out) { *checkedOut(out) = self().sdkShadow.FG_FLASHON; }

    // The design counts the polarity as "low active".
    void set_FG_FLASH_POLARITY(std::int32_t value, bool throwOnError) {
        setChoice(self().sdkShadow.FG_FLASH_POLARITY, value, throwOnError, Applet::Allowed::FG_FLASH_POLARITY,
                  Applet::Hx::Device1_Process0_Trigger_Trigger_FlashPolarity, Written::Inverse);
    }
    void get_FG_FLASH_POLARITY(std::int32_t* out) { *checkedOut(out) = self().sdkShadow.FG_FLASH_POLARITY; }

    void set_FG_STROBEPULSEDELAY(std::int32_t lines, bool throwOnError) {
        setCount(self().sdkShadow.FG_STROBEPULSEDELAY, lines, throwOnError, 0, 65535,
                 Applet::Hx::Device1_Process0_Trigger_Trigger_FlashDelay);
    }
    void get_FG_STROBEPULSEDELAY(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_STROBEPULSEDELAY;
    }

    // A level the software holds, as it is (not inverted).
    void set_FG_SETSOFTWARETRIGGER(std::int32_t value, bool throwOnError) {
        setChoice(self().sdkShadow.FG_SETSOFTWARETRIGGER, value, throwOnError,
                  Applet::Allowed::FG_SETSOFTWARETRIGGER,
                  Applet::Hx::Device1_Process0_Trigger_Trigger_SoftwareTrgInput, Written::Value);
    }
    void get_FG_SETSOFTWARETRIGGER(std::int32_t* out) {
        *checkedOut(out) = self().sdkShadow.FG_SETSOFTWARETRIGGER;
    }

    // One pulse per call: every write of 1 fires one, so nothing writes the request back to 0.
    // Its getter answers the stored request, which can only be 1.
    void set_FG_SENDSOFTWARETRIGGER(std::uint32_t value, bool throwOnError) {
        runSetter(
            self().sdkShadow.FG_SENDSOFTWARETRIGGER, value, throwOnError,
            [&] {
                requireAllowed(Applet::Allowed::FG_SENDSOFTWARETRIGGER, static_cast<std::int32_t>(value));
            },
            [&] { writeCount(Applet::Hx::Device1_Process0_Trigger_Trigger_SoftwareTrgPulse, value); });
    }

    // ---- limit updaters ----

    void updateLimits_FG_LINEEXPOSURE() {
        setNodeMaxDouble(self(), sdk::FG_LINEEXPOSURE, linescan::positiveMaximum(exposureMaximum()));
    }
    void updateLimits_FG_LINETRIGGERDELAY() {
        setNodeMaxDouble(self(), sdk::FG_LINETRIGGERDELAY,
                         linescan::positiveMaximum(self().sdkShadow.FG_LINEPERIODE));
    }

protected:
    Applet& self() { return static_cast<Applet&>(*this); }

private:
    // What a single-write setter gives the design: the value, or for the output polarities its
    // inverse (the design's 1 is low active).
    enum class Written : std::uint8_t { Value, Inverse };

    // The longest exposure: 1048.568 us, and in the grabber-controlled modes at most the stored
    // period. A period that is not a number admits no exposure there.
    double exposureMaximum() {
        const auto& stored = self().sdkShadow;
        double maximum = linescan::kMaxExposure;
        if (linescan::exposureWithinPeriod(stored.FG_LINETRIGGERMODE) &&
            !(stored.FG_LINEPERIODE >= maximum)) {
            maximum = stored.FG_LINEPERIODE;
        }
        return maximum;
    }

    // The access the line trigger mode gave the encoder switch, which its parameters take when it
    // is switched on. A tree without that node leaves them as the stored mode would.
    std::int32_t encoderSwitchAccess() {
        if (const ParameterInfoNode* node = kalt::framework::describedNode(self(), sdk::FG_SHAFTENCODERON)) {
            return node->access;
        }
        const linescan::LineTriggerModeRow* row =
            linescan::lineTriggerMode(self().sdkShadow.FG_LINETRIGGERMODE);
        return row != nullptr ? row->access : linescan::kAccessReadOnly;
    }

    template <std::size_t N> void setAccess(const std::array<std::int32_t, N>& ids, std::int32_t access) {
        for (std::int32_t id : ids) {
            setNodeAccess(self(), id, access);
        }
    }

    // Integer ranges are compared unsigned: a negative value fails every range from 0 or 1.
    static void requireCount(std::int32_t value, std::uint32_t lowest, std::uint32_t highest) {
        const auto unsignedValue = static_cast<std::uint32_t>(value);
        if (unsignedValue < lowest || unsignedValue > highest) {
            throw codes::kValueNotAllowed;
        }
    }
    // A mode of the applet's table that the mode rules above also know.
    template <class Rules>
    static void requireKnownMode(EnumValueTable allowed, std::int32_t mode, Rules rulesOf) {
        requireAllowed(allowed, mode);
        if (rulesOf(mode) == nullptr) {
            throw codes::kValueNotAllowed;
        }
    }
    static void requireTimeInRange(double microseconds, double lowest, double highest) {
        if (!linescan::inRange(microseconds, lowest, highest)) {
            throw codes::kValueNotAllowed;
        }
    }

    void setChoice(std::int32_t& stored, std::int32_t value, bool throwOnError, EnumValueTable allowed,
                   DesignWrite write, Written written) {
        runSetter(
            stored, value, throwOnError, [&] { requireAllowed(allowed, value); },
            [&] {
                const auto designValue = static_cast<std::uint32_t>(value);
                writeCount(write, written == Written::Inverse ? (designValue == 0 ? 1u : 0u) : designValue);
            });
    }

    void setCount(std::int32_t& stored, std::int32_t value, bool throwOnError, std::uint32_t lowest,
                  std::uint32_t highest, DesignWrite write) {
        runSetter(
            stored, value, throwOnError, [&] { requireCount(value, lowest, highest); },
            [&] { writeCount(write, static_cast<std::uint32_t>(value)); });
    }

    bool setTime(double& stored, double microseconds, bool throwOnError, double lowest, double highest,
                 DesignWrite write) {
        return runSetter(
            stored, microseconds, throwOnError, [&] { requireTimeInRange(microseconds, lowest, highest); },
            [&] { writeMicroseconds(write, microseconds); });
    }

    // The source select of the path, then the input pin it listens to.
    void setInputSource(std::int32_t& stored, std::int32_t value, bool throwOnError, EnumValueTable allowed,
                        DesignWrite writeSource, std::uint32_t source, DesignWrite writeInput) {
        runSetter(
            stored, value, throwOnError, [&] { requireAllowed(allowed, value); },
            [&] {
                writeCount(writeSource, source);
                writeCount(writeInput, linescan::inputSelect(value));
            });
    }

    // One design write; a runtime failure is thrown as its code.
    void writeCount(DesignWrite write, std::uint32_t value) { self().setHx(write, &value, 0, 2, true); }
    void writeMicroseconds(DesignWrite write, double microseconds) {
        self().setHx(write, &microseconds, 0, 5, true);
    }
    void readDesign(DesignRead read, std::int32_t* out) { self().getHx(read, out, 0, 2, true); }
};

} // namespace kalt::applets

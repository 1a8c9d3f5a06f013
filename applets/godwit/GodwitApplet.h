// The Godwit applet class: RGB area-scan Camera Link cameras taking one 24-bit pixel per clock, 8-bit
// processing per component with white balance and three 256-entry lookup tables, and the area
// trigger system (generator, external and software triggers, queue, pulse-form generators, trigger
// outputs). Godwit is built from shared parts: the area geometry, region of interest, area trigger
// and camera simulator Kestrel and Merlin have, with Godwit's frame-buffer rule and sorter layout,
// and the colour lookup tables. The generic part comes from AppletInstance; each area of the applet
// is a mixin over this class and reaches it through self(): the stored values below, the
// design-parameter accessors and, through the port
// neighbours() its header declares, the other areas' members.
#pragma once

#include "AllowedValues.h"
#include "AppletInfoData.h"
#include "ImagePath.h"
#include "area_trigger/AreaTrigger.h"
#include "discovery/Discovery.h"
#include "fill_level/FillLevel.h"
#include "simulator/CameraSimulator.h"
#include "wrapper/AppletInstance.h"
#include "wrapper/AppletMixins.h"
#include "wrapper/CommonSdkHandlers.h"
#include "wrapper/DebugSourceHandlers.h"

#include <array>
#include <cstdint>
#include <string>

namespace godwit {

// What the class is built from beside AppletInstance, in base-class order: each is a base and a
// friend (wrapper/AppletMixins.h).
#define KALT_GODWIT_MIXINS(X)                                                                                \
    X(kalt::framework::CommonSdkHandlers<FgHxWrapperImpl>)                                                   \
    X(kalt::framework::DebugSourceHandlers<FgHxWrapperImpl>)                                                 \
    X(godwit::ImagePath<FgHxWrapperImpl>)                                                                    \
    KALT_AREA_TRIGGER_MIXINS(X, FgHxWrapperImpl)                                                             \
    X(kalt::applets::CameraSimulator<FgHxWrapperImpl>)                                                       \
    X(kalt::applets::FillLevel<FgHxWrapperImpl>)                                                             \
    X(kalt::applets::Discovery<FgHxWrapperImpl>)

class FgHxWrapperImpl final : KALT_APPLET_BASES(FgHxWrapperImpl, KALT_GODWIT_MIXINS) {
    KALT_APPLET_FRIENDS(FgHxWrapperImpl, KALT_GODWIT_MIXINS)

public:
    static constexpr const char* kAppletName = info::kAppletName;
    static constexpr const char* kAppletVersion = info::kAppletInstanceVersion;
    static constexpr const char* kHapFileName = "Godwit.hap";
    static constexpr std::size_t kProcessCount = 1;
    // What the shared geometry parts leave to the applet: windows and sensors from 4 pixels in
    // steps of 1; a frame buffer of one bank whose line capacity is used as it is (its line span
    // counted in 32 bits) and asked from every vantage point, and a Camera Link input made for the
    // one RGB format; a sorter of four selects whose taps take their share of the line unrounded.
    static constexpr kalt::applets::RoiRules kRegionOfInterest{.minWidth = 4, .widthInFours = false};
    static constexpr kalt::applets::AreaGeometryRules kAreaGeometry{
        .minSensorWidth = 4,
        .frameBuffer = {.bankFactor = 1, .widthStep = 1, .narrowLineSpan = true},
        .cameraBaseMode = false,
        .sensorSizeAsksCapacityEverywhere = true};
    static constexpr kalt::applets::TapSorterRules kTapGeometrySorter{.selects = 4, .tapWidthInFours = false};
    // Three tables of 256 entries of 8 bits, one per component; the processing gain reaches 256.
    static constexpr kalt::applets::LutShape kLut = kalt::applets::kRgbLutShape;
    static constexpr std::size_t kLutSize = kLut.entries();
    // The most debug sources a Godwit design reports.
    static constexpr std::size_t kDebugSourceCapacity = 17;
    // The design's output stage passes the pixels on as they are and describes no inputs.
    static constexpr bool kDesignHasOutputFormatStage = false;
    // The frame buffer is one bank.
    static constexpr std::size_t kFillLevelBanks = 1;
    // The allowed values of the enumerated parameters, as the shared handlers check them.
    using Allowed = godwit::Allowed;
    // The camera simulator makes one pixel per 8 ns clock: just under 125 million pixels per
    // second. Its frame-rate bound takes the product of line period and height in 64 bits.
    static constexpr kalt::applets::CameraSimulatorTraits kCameraSimulator{
        1, 124999999.99999999, kalt::applets::CameraSimulatorTraits::RateProduct::exact};
    KALT_APPLET_MEMBERS(FgHxWrapperImpl)

#include "wrapper/AppletTables.inc"

public:
    // The state the design starts in once discovery has found what it offers, before the
    // defaults: the camera simulator, one clearing pulse of the trigger pulse-form generators and
    // the trigger outputs reported. These run even when the defaults are skipped. A failure leaves
    // the later steps undone.
    void setDesignStartState() {
        startCameraSimulator();
        clearPulseFormGenerators();
        setReportedTriggerOutputs();
    }
};
#undef KALT_GODWIT_MIXINS

} // namespace godwit

// The base's members are compiled once, beside the applet's tables (wrapper/AppletDefinition.inc).
extern template class kalt::framework::AppletInstance<godwit::FgHxWrapperImpl>;

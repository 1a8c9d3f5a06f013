// The Kestrel applet class: area-scan Camera Link cameras with a Bayer colour filter, 12-bit
// processing, demosaicing, white balance and three 4096-entry lookup tables. The generic part comes
// from AppletInstance; each area of the applet is a mixin over this class and reaches it through
// self(): the stored values below, the design-parameter accessors and, through the port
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
#include <cmath>
#include <cstdint>
#include <span>
#include <string>

namespace kestrel {

// What the class is built from beside AppletInstance, in base-class order: each is a base and a
// friend (wrapper/AppletMixins.h).
#define KALT_KESTREL_MIXINS(X)                                                                               \
    X(kalt::framework::CommonSdkHandlers<FgHxWrapperImpl>)                                                   \
    X(kalt::framework::DebugSourceHandlers<FgHxWrapperImpl>)                                                 \
    X(kestrel::ImagePath<FgHxWrapperImpl>)                                                                   \
    KALT_AREA_TRIGGER_MIXINS(X, FgHxWrapperImpl)                                                             \
    X(kalt::applets::CameraSimulator<FgHxWrapperImpl>)                                                       \
    X(kalt::applets::FillLevel<FgHxWrapperImpl>)                                                             \
    X(kalt::applets::Discovery<FgHxWrapperImpl>)

class FgHxWrapperImpl final : KALT_APPLET_BASES(FgHxWrapperImpl, KALT_KESTREL_MIXINS) {
    KALT_APPLET_FRIENDS(FgHxWrapperImpl, KALT_KESTREL_MIXINS)

public:
    static constexpr const char* kAppletName = info::kAppletName;
    static constexpr const char* kAppletVersion = info::kAppletInstanceVersion;
    static constexpr const char* kHapFileName = "Kestrel.hap";
    static constexpr std::size_t kProcessCount = 1;
    // What the shared image-path parts leave to the applet: windows and sensors from 8 pixels,
    // windows in steps of 4; a frame buffer of four banks, whose width bound is a multiple of 4 and
    // whose capacity the sensor size asks only from the bottom, where it bounds it; three tables of
    // 4096 entries of 12 bits.
    static constexpr kalt::applets::RoiRules kRegionOfInterest{.minWidth = 8, .widthInFours = true};
    static constexpr kalt::applets::AreaGeometryRules kAreaGeometry{
        .minSensorWidth = 8, .frameBuffer = {.bankFactor = 4, .widthStep = 4, .narrowLineSpan = false}};
    static constexpr kalt::applets::LutShape kLut{.inBits = 12, .outBits = 12, .maxGain = 4096.0};
    static constexpr std::size_t kLutSize = kLut.entries();
    // The most debug sources a Kestrel design reports.
    static constexpr std::size_t kDebugSourceCapacity = 16;
    // The design describes the inputs of its output-format stage.
    static constexpr bool kDesignHasOutputFormatStage = true;
    // The frame buffer has four banks; the fullest gives the fill level.
    static constexpr std::size_t kFillLevelBanks = 4;
    // The allowed values of the enumerated parameters, as the shared handlers check them.
    using Allowed = kestrel::Allowed;
    // The camera simulator makes 4 pixels per 8 ns clock: just under 500 million pixels per second.
    static constexpr kalt::applets::CameraSimulatorTraits kCameraSimulator{
        4, 499999999.99999994, kalt::applets::CameraSimulatorTraits::RateProduct::wrapsAt32Bits};
    KALT_APPLET_MEMBERS(FgHxWrapperImpl)

#include "wrapper/AppletTables.inc"

public:
    // The state the design starts in once discovery has found what it offers, before the
    // defaults: the camera simulator, the Bayer phase the design applies, one clearing pulse of the
    // trigger pulse-form generators and the trigger outputs reported. A failure leaves the later
    // steps undone.
    void setDesignStartState() {
        startCameraSimulator();
        appliedBayerPattern = 2;
        clearPulseFormGenerators();
        setReportedTriggerOutputs();
    }
};
#undef KALT_KESTREL_MIXINS

// The window's setters re-apply the Bayer phase only where they find it by name
// (WindowPhaseNeighbour, roi/RegionOfInterest.h): Kestrel's must be found.
static_assert(kalt::applets::WindowPhaseNeighbour<FgHxWrapperImpl>);

} // namespace kestrel

// The base's members are compiled once, beside the applet's tables (wrapper/AppletDefinition.inc).
extern template class kalt::framework::AppletInstance<kestrel::FgHxWrapperImpl>;

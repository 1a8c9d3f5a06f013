// The Avocet applet class: RGB line-scan Camera Link cameras taking one 24-bit pixel per clock, 8-bit
// processing per component with white balance and three 256-entry lookup tables, and the
// line-scan trigger system (line and image trigger, ExSync, shaft encoder, flash), the routing of
// trigger and camera signals to the camera-control lines and general-purpose outputs, and the
// signal analyzers. The generic part comes from AppletInstance; each area of the applet is a mixin
// over this class and reaches it through self(): the stored values below, the design-parameter
// accessors and, through the port
// neighbours() its header declares, the other areas' members.
#pragma once

#include "AllowedValues.h"
#include "AppletInfoData.h"
#include "ImagePath.h"
#include "discovery/Discovery.h"
#include "fill_level/FillLevel.h"
#include "line_trigger/LineScanTrigger.h"
#include "signal_routing/SignalRouting.h"
#include "simulator/CameraSimulator.h"
#include "wrapper/AppletInstance.h"
#include "wrapper/AppletMixins.h"
#include "wrapper/CommonSdkHandlers.h"
#include "wrapper/DebugSourceHandlers.h"

#include <array>
#include <cstdint>
#include <string>

namespace avocet {

// What the class is built from beside AppletInstance, in base-class order: each is a base and a
// friend (wrapper/AppletMixins.h).
#define KALT_AVOCET_MIXINS(X)                                                                                \
    X(kalt::framework::CommonSdkHandlers<FgHxWrapperImpl>)                                                   \
    X(kalt::framework::DebugSourceHandlers<FgHxWrapperImpl>)                                                 \
    X(kalt::applets::FillLevel<FgHxWrapperImpl>)                                                             \
    X(kalt::applets::CameraSimulator<FgHxWrapperImpl>)                                                       \
    X(avocet::ImagePath<FgHxWrapperImpl>)                                                                    \
    X(kalt::applets::LineScanTrigger<FgHxWrapperImpl>)                                                       \
    X(kalt::applets::SignalRouting<FgHxWrapperImpl>)                                                         \
    X(kalt::applets::Discovery<FgHxWrapperImpl>)

class FgHxWrapperImpl final : KALT_APPLET_BASES(FgHxWrapperImpl, KALT_AVOCET_MIXINS) {
    KALT_APPLET_FRIENDS(FgHxWrapperImpl, KALT_AVOCET_MIXINS)

public:
    static constexpr const char* kAppletName = info::kAppletName;
    static constexpr const char* kAppletVersion = info::kAppletInstanceVersion;
    static constexpr const char* kHapFileName = "Avocet.hap";
    static constexpr std::size_t kProcessCount = 1;
    // What the shared image-path parts leave to the applet: sensors and regions from 8 pixels on a
    // line of up to 65536, in steps of 1, and a Camera Link input made for the one RGB format; a
    // sorter of four selects whose taps take their share of the line unrounded; three tables of
    // 256 entries of 8 bits, one per component.
    static constexpr kalt::applets::LineGeometryRules kLineGeometry{.minSensorWidth = 8,
                                                                    .minWidth = 8,
                                                                    .longestLine = 65536,
                                                                    .widthInFours = false,
                                                                    .cameraBaseMode = false,
                                                                    .sensorMaxNeedsKnownFormat = true};
    static constexpr kalt::applets::TapSorterRules kTapGeometrySorter{.selects = 4, .tapWidthInFours = false};
    static constexpr kalt::applets::LutShape kLut = kalt::applets::kRgbLutShape;
    static constexpr std::size_t kLutSize = kLut.entries();
    // The most debug sources an Avocet design reports.
    static constexpr std::size_t kDebugSourceCapacity = 17;
    // The design's output stage passes the pixels on as they are and describes no inputs.
    static constexpr bool kDesignHasOutputFormatStage = false;
    // The image buffer is one bank.
    static constexpr std::size_t kFillLevelBanks = 1;
    // The camera simulator makes one pixel per 8 ns clock: just under 125 million pixels per
    // second. Its frame-rate bound takes the product of line period and height in 64 bits: one
    // cut to 32 bits could wrap a height loaded unchecked from a file into range, or to 0.
    static constexpr kalt::applets::CameraSimulatorTraits kCameraSimulator{
        1, 124999999.99999999, kalt::applets::CameraSimulatorTraits::RateProduct::exact};
    // The allowed values of the enumerated parameters, as the shared handlers check them.
    using Allowed = avocet::Allowed;
    KALT_APPLET_MEMBERS(FgHxWrapperImpl)

#include "wrapper/AppletTables.inc"

public:
    // The state the design starts in once discovery has found its debug sources, before the
    // defaults: the camera simulator at 1024 x 1024 without gaps, at 10 frames per second, at most
    // just under 125 MHz.
    void setDesignStartState() {
        startCameraSimulator();
    }
};
#undef KALT_AVOCET_MIXINS

} // namespace avocet

// The base's members are compiled once, beside the applet's tables (wrapper/AppletDefinition.inc).
extern template class kalt::framework::AppletInstance<avocet::FgHxWrapperImpl>;

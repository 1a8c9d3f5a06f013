// The Plover applet class: grey line-scan Camera Link cameras, 16-bit processing and one
// 4096-entry lookup table, with the line-scan trigger system (line and image trigger, ExSync,
// shaft encoder, flash), the routing of trigger and camera signals to the camera-control lines and
// general-purpose outputs, and the signal analyzers. The generic part comes from AppletInstance;
// each area of the applet is a mixin over this class and reaches it through self(): the stored
// values below, the design-parameter accessors and, through the port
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

namespace plover {

// What the class is built from beside AppletInstance, in base-class order: each is a base and a
// friend (wrapper/AppletMixins.h).
#define KALT_PLOVER_MIXINS(X)                                                                                \
    X(kalt::framework::CommonSdkHandlers<FgHxWrapperImpl>)                                                   \
    X(kalt::framework::DebugSourceHandlers<FgHxWrapperImpl>)                                                 \
    X(kalt::applets::FillLevel<FgHxWrapperImpl>)                                                             \
    X(plover::ImagePath<FgHxWrapperImpl>)                                                                    \
    X(kalt::applets::CameraSimulator<FgHxWrapperImpl>)                                                       \
    X(kalt::applets::LineScanTrigger<FgHxWrapperImpl>)                                                       \
    X(kalt::applets::SignalRouting<FgHxWrapperImpl>)                                                         \
    X(kalt::applets::Discovery<FgHxWrapperImpl>)

class FgHxWrapperImpl final : KALT_APPLET_BASES(FgHxWrapperImpl, KALT_PLOVER_MIXINS) {
    KALT_APPLET_FRIENDS(FgHxWrapperImpl, KALT_PLOVER_MIXINS)

public:
    static constexpr const char* kAppletName = info::kAppletName;
    static constexpr const char* kAppletVersion = info::kAppletInstanceVersion;
    static constexpr const char* kHapFileName = "Plover.hap";
    static constexpr std::size_t kProcessCount = 1;
    // What the shared image-path parts leave to the applet: sensors and regions from 4 pixels,
    // regions in steps of 4 up to 49140 pixels read from the left; one grey table of 4096 entries
    // of 16 bits.
    static constexpr kalt::applets::LineGeometryRules kLineGeometry{
        .minSensorWidth = 4, .minWidth = 4, .longestLine = 49140, .widthInFours = true};
    static constexpr kalt::applets::LutShape kLut = kalt::applets::kGreyLutShape;
    static constexpr std::size_t kLutSize = kLut.entries();
    // The most debug sources a Plover design reports.
    static constexpr std::size_t kDebugSourceCapacity = 16;
    // The design describes the inputs of its output-format stage.
    static constexpr bool kDesignHasOutputFormatStage = true;
    // The image buffer is one bank.
    static constexpr std::size_t kFillLevelBanks = 1;
    // The allowed values of the enumerated parameters, as the shared handlers check them.
    using Allowed = plover::Allowed;
    // The camera simulator makes 3 pixels per 8 ns clock: 375 million pixels per second; its
    // frame-rate bound takes the exact product of line and height.
    static constexpr kalt::applets::CameraSimulatorTraits kCameraSimulator{
        3, 375000000.0, kalt::applets::CameraSimulatorTraits::RateProduct::exact};
    KALT_APPLET_MEMBERS(FgHxWrapperImpl)

#include "wrapper/AppletTables.inc"

public:
    // The state the design starts in once discovery has found what it offers, before the
    // defaults: the camera simulator.
    void setDesignStartState() {
        startCameraSimulator();
    }
};
#undef KALT_PLOVER_MIXINS

} // namespace plover

// The base's members are compiled once, beside the applet's tables (wrapper/AppletDefinition.inc).
extern template class kalt::framework::AppletInstance<plover::FgHxWrapperImpl>;

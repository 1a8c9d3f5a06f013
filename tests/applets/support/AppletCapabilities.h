// Which applet libraries carry what the shared tests check. Each parameterised test runs once
// over every applet of its list; an applet joins a test by its name in the list here.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kalt_test {

// Every applet library: its exports under bad input, its configuration file round trip.
inline const std::vector<std::string> kEveryApplet = {"Kestrel", "Plover", "Merlin", "Avocet", "Godwit"};
// Every applet whose handlers are all built in: its configuration file round trip.
inline const std::vector<std::string> kEveryCompleteApplet = {"Kestrel", "Plover", "Merlin", "Avocet",
                                                              "Godwit"};
// The area trigger system (applets/common/area_trigger).
inline const std::vector<std::string> kAppletsWithAreaTrigger = {"Kestrel", "Merlin", "Godwit"};
// The area geometry: camera format, tap geometry and its sorter, sensor size, vantage point and
// frame buffer (applets/common/area_geometry).
inline const std::vector<std::string> kAppletsWithAreaGeometry = {"Kestrel", "Merlin", "Godwit"};
// The region of interest of the area-scan applets: the window on the sensor (applets/common/roi).
inline const std::vector<std::string> kAppletsWithRegionOfInterest = {"Kestrel", "Merlin", "Godwit"};
// The line geometry: camera format, tap geometry and its sorter, sensor width, vantage point and
// the region along the line (applets/common/line_geometry).
inline const std::vector<std::string> kAppletsWithLineGeometry = {"Plover", "Avocet"};
// The output format with its bit alignment and custom shift (applets/common/output_format).
inline const std::vector<std::string> kAppletsWithOutputFormat = {"Kestrel", "Plover", "Merlin"};
// The white balance: three gains below four (applets/common/bayer, WhiteBalance).
inline const std::vector<std::string> kAppletsWithWhiteBalance = {"Kestrel", "Avocet", "Godwit"};
// The Bayer phase that follows the window's position (applets/common/bayer, BayerPhase).
inline const std::vector<std::string> kAppletsWithBayerPhase = {"Kestrel"};
// The three colour lookup tables (applets/common/lut, RgbLookupTables): Kestrel's of 4096 entries
// of 12 bits, the RGB designs' of 256 entries of 8 bits.
inline const std::vector<std::string> kAppletsWithRgbLookupTables = {"Kestrel", "Avocet", "Godwit"};
// The camera simulator (applets/common/simulator), at the pixels per clock, highest pixel rate and
// start mode each applet gives it.
inline const std::vector<std::string> kAppletsWithCameraSimulator = {"Kestrel", "Plover", "Merlin", "Avocet",
                                                                     "Godwit"};
// The camera simulator at 4 pixels per 8 ns clock, started in frame-rate mode
// (applets/common/simulator).
inline const std::vector<std::string> kAppletsWithFourPixelSimulator = {"Kestrel", "Merlin"};
// The camera simulator at 3 pixels per 8 ns clock, started in line-rate mode.
inline const std::vector<std::string> kAppletsWithThreePixelSimulator = {"Plover"};
// The camera simulator whose frame-rate bound takes the product of line and height exactly, in
// 64 bits (the others take it as their 32-bit counters do).
inline const std::vector<std::string> kAppletsWithExactFrameRateProduct = {"Plover", "Avocet", "Godwit"};
// Where a capability's applets part ways: a window of any width from 4 on a sorter that leaves the
// taps' share unrounded, a design variant with a small frame buffer, a design variant whose output
// stage delivers only the narrow format.
inline const std::vector<std::string> kAppletsWithUnroundedWindow = {"Godwit"};
inline const std::vector<std::string> kAppletsWithSmallBufferVariant = {"Merlin"};
inline const std::vector<std::string> kAppletsWithNarrowOutputVariant = {"Kestrel"};
// The debug sources the design describes (framework/wrapper/DebugSourceHandlers.h), and the
// applets whose design has a variant without any (<Applet>_nodebug.hap).
inline const std::vector<std::string> kAppletsWithDebugSources = {"Kestrel", "Plover", "Merlin", "Avocet",
                                                                  "Godwit"};
inline const std::vector<std::string> kAppletsWithoutDebugSourcesVariant = {"Kestrel"};
// Every applet whose configuration table is built: creation applies its defaults, and
// configuration files save and load its values.
inline const std::vector<std::string> kAppletsWithConfigurationTable = {"Kestrel", "Plover", "Merlin",
                                                                        "Avocet", "Godwit"};
inline bool hasConfigurationTable(const std::string& applet) {
    return std::find(kAppletsWithConfigurationTable.begin(), kAppletsWithConfigurationTable.end(), applet) !=
           kAppletsWithConfigurationTable.end();
}
// The line-scan trigger system and signal routing (applets/common/line_trigger, signal_routing).
inline const std::vector<std::string> kAppletsWithLineScanTrigger = {"Plover", "Avocet"};
// The colour processing of the RGB designs: three 256-entry tables of 8 bits, white balance
// (applets/common/rgb).
inline const std::vector<std::string> kAppletsWithRgbProcessing = {"Avocet", "Godwit"};
// The camera simulator of the RGB designs (applets/common/simulator at one pixel per clock, just
// under 125 million pixels a second).
inline const std::vector<std::string> kAppletsWithRgbSimulator = {"Avocet", "Godwit"};
// The grey lookup table of 4096 entries of 16 bits that can be switched off
// (applets/common/lut, GreyLookupTable).
inline const std::vector<std::string> kAppletsWithGreyLookupTable = {"Plover", "Merlin"};

// The applet as the name of the test's instance: Suite.Test/Kestrel.
struct AppletName {
    std::string operator()(const ::testing::TestParamInfo<std::string>& info) const { return info.param; }
};

} // namespace kalt_test

// Runs the tests of a suite (TEST_P, parameter: the applet's name) over the applets of a list.
#define KALT_TEST_OVER_APPLETS(Suite, applets)                                                               \
    INSTANTIATE_TEST_SUITE_P(, Suite, ::testing::ValuesIn(applets), ::kalt_test::AppletName())

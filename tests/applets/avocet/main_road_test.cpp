// The Avocet library's own main road, through its exports on the simulated board: what creation
// writes and starts with, the parameter description (categories, nodes of every kind, the GenApi
// document), the debug sources its design describes and a discovery that stops early, and Avocet
// beside the other applets in one process, each answering from its own tables.
#include "AppletTestSupport.h"
#include "DescriptionSupport.h"

#include "kalt_sim/simctl.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace kalt_test;
using namespace kalt_test::description;
using namespace kalt::sdk;
using kalt::host::AppletInstance;

constexpr std::uint64_t kDevice = 0xA70C;

class AvocetMainRoad : public AppletFixture<::testing::Test> {
protected:
    std::string appletName() const override { return "Avocet"; }
    AppletInstance& open(std::uint32_t flags = 0) { return openOn(kDevice, flags); }
};

// The start values stand where the design and the stored values meet: the getters of stored
// values answer them without any design write.
TEST_F(AvocetMainRoad, WithoutTheDefaultsCreationWritesNothingAndStoredValuesAnswer) {
    open(kSkipDefaults);
    EXPECT_EQ(ksim_journalCount(), 0);
    struct Case {
        std::int32_t id;
        std::int32_t value;
    };
    for (const Case& c : {Case{FG_TIMEOUT, 1000000}, Case{FG_CAMERA_LINK_CAMTYPE, 500}, Case{FG_USEDVAL, 1},
                          Case{FG_TAPGEOMETRY, 0x1100000}, Case{FG_WIDTH, 1024}, Case{FG_HEIGHT, 1024},
                          Case{FG_FORMAT, 2}, Case{FG_LUT_TYPE, 3}, Case{FG_CAMERASIMULATOR_SELECT_MODE, 1},
                          Case{FG_CAMERASIMULATOR_PATTERN, 3}, Case{FG_DEBUGINSERT, 1}}) {
        std::int32_t value = -1;
        EXPECT_EQ(get(c.id, &value), 0) << c.id;
        EXPECT_EQ(value, c.value) << c.id;
    }
    double gain = 0.0;
    EXPECT_EQ(get(FG_PROCESSING_GAIN, &gain), 0);
    EXPECT_EQ(gain, 1.0);
    std::array<char, 32> hap{};
    EXPECT_EQ(get(FG_HAP_FILE, hap.data(), 6), 0);
    EXPECT_STREQ(hap.data(), "Avocet.hap");
    // The applet's own stored sensor width answers, not the design.
    std::uint32_t sensor = 0;
    EXPECT_EQ(get(FG_SENSORWIDTH, &sensor), 0);
    EXPECT_EQ(sensor, 1024u);
    EXPECT_EQ(get(FG_SENSORWIDTH, nullptr), kUnknown);
    // The routing in effect is the design's: GPO 0 carries the flash, high active.
    std::int32_t source = 0;
    EXPECT_EQ(get(FG_TRIGGEROUT_GPO_0_SOURCE, &source), 0);
    EXPECT_EQ(source, 2002);
    double red = 0.0;
    EXPECT_EQ(get(FG_SCALINGFACTOR_RED, &red), 0);
    EXPECT_EQ(red, 1.0);
    EXPECT_EQ(ksim_journalCount(), 0);
}

TEST_F(AvocetMainRoad, DescriptionHasItsCategoriesAndNodesOfEveryKind) {
    ScopedEnv dra("KALT_ENABLE_DRA", nullptr);
    ScopedEnv dhxa("KALT_ENABLE_DHXA", nullptr);
    DescribedTree tree = describe(open(kSkipDefaults));
    EXPECT_EQ(tree.categoryCount, 31);
    EXPECT_EQ(tree.parameterCount, 166);
    struct Case {
        std::int32_t id;
        std::int32_t kind;
        const char* path;
    };
    for (const Case& c :
         {Case{FG_DIGIO_OUTPUT, PARAMETER_INFO_INT32_SIGNED, "Digital I/O/GPO"},
          Case{FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE, PARAMETER_INFO_INT64_SECOND, "Signal Analyzer"},
          Case{FG_SCALINGFACTOR_GREEN, PARAMETER_INFO_DOUBLE, "White Balance"},
          Case{FG_LUT_VALUE_BLUE, PARAMETER_INFO_INT32_ARRAY, "Lookup Table"},
          Case{FG_LINE_DOWNSCALE, PARAMETER_INFO_INT32, "Line Trigger / ExSync/Line Trigger Input/Downscale"},
          Case{FG_CAMERA_LINK_CAMTYPE, PARAMETER_INFO_ENUMERATION, "Camera Link"},
          Case{FG_DEBUGWRITEPIXEL, PARAMETER_INFO_INT64, "Miscellaneous/Debug/Input"},
          Case{FG_DEBUGSAVECONFIG, PARAMETER_INFO_STRING, "Miscellaneous/Debug"}}) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(tree.nodes.count(c.id), 1u);
        EXPECT_EQ(tree.nodes.at(c.id)->kind, c.kind);
        EXPECT_EQ(tree.paths.at(c.id), c.path);
    }
    // One camera format and one output format, each with its constant.
    const auto& format = tree.nodes.at(FG_FORMAT)->value.enumeration;
    ASSERT_EQ(format.entryCount, 1);
    EXPECT_STREQ(format.entryNames[0], "Color 24bit");
    EXPECT_EQ(format.entryValues[0], 2);
    // The seven parameters the runtime answers have no node.
    for (std::int32_t id : {FG_NR_OF_DMAS, FG_NR_OF_CAMS, FG_NR_OF_PROCESSES, FG_DMA_PORT, FG_CAM_PORT,
                            FG_TRANSFER_LEN, FG_APC_STOP_TIMEOUT}) {
        EXPECT_EQ(tree.nodes.count(id), 0u) << id;
    }
}

TEST_F(AvocetMainRoad, GenApiDocumentIsWellFormed) {
    const std::string document = parameterInfoXml(open(kSkipDefaults));
    const std::size_t features =
        occurrences(document, "<Integer Name='") + occurrences(document, "<Enumeration Name='") +
        occurrences(document, "<StringReg Name=\"") + occurrences(document, "<Float Name=\"");
    EXPECT_GT(features, 100u);
    for (const char* present : {"FG_SCALINGFACTOR_RED", "FG_LINETRIGGERMODE", "ModelName"}) {
        EXPECT_NE(document.find(present), std::string::npos) << present;
    }
    EXPECT_NE(document.find("Avocet"), std::string::npos);
    // Arrays and 64-bit integers are left out.
    for (const char* absent :
         {"FG_LUT_VALUE_RED", "FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE", "FG_DEBUGWRITEPIXEL"}) {
        EXPECT_EQ(document.find(absent), std::string::npos) << absent;
    }
    expectWellFormed(document, "avocet");
}

TEST_F(AvocetMainRoad, RegistersAndDesignParametersAreDescribedWhenOffered) {
    ScopedEnv dra("KALT_ENABLE_DRA", "1");
    ScopedEnv dhxa("KALT_ENABLE_DHXA", "1");
    DescribedTree tree = describe(open(kSkipDefaults));
    ASSERT_GE(tree.topLevel.size(), 2u);
    EXPECT_EQ(tree.topLevel[0], "Direct HX Access");
    EXPECT_EQ(tree.topLevel[1], "Direct Register Access");
    // The 33-bit register is described as a 64-bit value, read-only.
    const std::int32_t encoder = 1012337;
    ASSERT_EQ(tree.nodes.count(encoder), 1u);
    EXPECT_STREQ(tree.nodes.at(encoder)->displayName, "EncoderPosition (33)");
    EXPECT_EQ(tree.nodes.at(encoder)->kind, PARAMETER_INFO_INT64);
    EXPECT_EQ(tree.nodes.at(encoder)->access, 1);
    EXPECT_EQ(tree.nodes.at(encoder)->value.uint64Limits.max, 8589934591u);
    const std::int32_t coefficient =
        2000000 + ksim_parameterId(nullptr, "Device1_Process0_WhiteBalance_White_BlueCoefficient");
    ASSERT_EQ(tree.nodes.count(coefficient), 1u);
    EXPECT_EQ(tree.nodes.at(coefficient)->kind, PARAMETER_INFO_DOUBLE);
    EXPECT_EQ(tree.paths.at(coefficient), "Direct HX Access/Device1/Process0/WhiteBalance/White");
}

TEST_F(AvocetMainRoad, DebugSourcesAreThoseTheDesignDescribes) {
    open(kSkipDefaults);
    struct Case {
        std::int32_t index;
        const char* name;
        std::int32_t outEnableAccess; // read-only for an injection point, else read-write
        std::uint32_t pixelMax;       // of the monitored pixel value; 0 without a monitor
    };
    for (const Case& c :
         {Case{1, "WhiteBalanceMonitor", kReadWrite, 0x3FFFFFFF}, Case{0, "CameraInject", kReadOnly, 0},
          Case{2, "LutOutputMonitor", kReadWrite, 0xFFFFFF}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(set(FG_DEBUGSOURCE, &c.index), 0);
        std::array<char, 128> name{};
        EXPECT_EQ(get(FG_DEBUGSOURCENAME, name.data(), 6), 0);
        EXPECT_STREQ(name.data(), c.name);
        EXPECT_EQ(instance->nodeOf(FG_DEBUGOUTENABLE)->access, c.outEnableAccess);
        EXPECT_EQ(instance->nodeOf(FG_DEBUGOUTPIXEL)->value.uint32Limits.max, c.pixelMax);
    }
    const std::int32_t beyond = 3;
    EXPECT_EQ(set(FG_DEBUGSOURCE, &beyond), kValueNotAllowed);
    std::uint32_t x = 0;
    EXPECT_EQ(get(FG_DEBUGOUTXPOS, &x), 0);
    EXPECT_EQ(x, 2040u);
}

// A source of a type the discovery does not know ends it there: the sources before it stay, the
// simulator keeps its description's limit.
TEST_F(AvocetMainRoad, DiscoveryThatStopsEarlyKeepsWhatItFound) {
    ksim_failRead("Device1_Process0_Debug_Type1", KSIM_ERR_UNKNOWN, KSIM_ONCE);
    open(kSkipDefaults);
    EXPECT_EQ(instance->nodeOf(FG_CAMERASIMULATOR_PIXEL_FREQUENCY)->value.doubleLimits.max, 4000.0);
    const std::int32_t first = 0;
    EXPECT_EQ(set(FG_DEBUGSOURCE, &first), 0);
    std::array<char, 128> name{};
    EXPECT_EQ(get(FG_DEBUGSOURCENAME, name.data(), 6), 0);
    EXPECT_STREQ(name.data(), "CameraInject");
    const std::int32_t beyond = 3;
    EXPECT_EQ(set(FG_DEBUGSOURCE, &beyond), kValueNotAllowed);
}

TEST_F(AvocetMainRoad, LongestDescriptionIsWrittenWhole) {
    open(kSkipDefaults);
    std::array<char, 1024> buffer{};
    std::strcpy(buffer.data(), "FG_SHAFTENCODER_COMPENSATION_ENABLE");
    EXPECT_EQ(get(FG_PARAM_DESCR, buffer.data(), 6), 0);
    EXPECT_EQ(std::strlen(buffer.data()), 880u);
    EXPECT_EQ(instance->description("FG_SHAFTENCODER_COMPENSATION_ENABLE"), buffer.data());
    EXPECT_EQ(instance->description("FG_SIGNAL_ANALYZER_1_SOURCE"),
              "Select the signal source analyzer module 0");
}

// Each library answers from its own tables: the same id carries another name, the same name
// another description, and each keeps the device of its own last initialisation.
TEST_F(AvocetMainRoad, BesideTheOtherAppletsEachAnswersFromItsOwnTables) {
    const kalt::host::AppletLibrary& kestrel = appletLibrary("Kestrel");
    const kalt::host::AppletLibrary& plover = appletLibrary("Plover");
    ASSERT_TRUE(kestrel.loaded()) << kestrel.error();
    ASSERT_TRUE(plover.loaded()) << plover.error();
    AppletInstance areaScan(kestrel, 0x1111, kSkipDefaults);
    AppletInstance grey(plover, 0x2222, kSkipDefaults);
    ASSERT_TRUE(areaScan.created());
    ASSERT_TRUE(grey.created());
    open(kSkipDefaults);

    struct Case {
        const char* name;
        std::int32_t kestrelId, avocetId;
    };
    for (const Case& c : {Case{"FG_TRIGGERIN_POLARITY", FG_TRIGGERIN_POLARITY, kUnknown},
                          Case{"FG_IMGTRIGGERINPOLARITY", kUnknown, FG_IMGTRIGGERINPOLARITY},
                          Case{"FG_TRIGGEROUT_SELECT_GPO_0", FG_TRIGGEROUT_SELECT_GPO_0, kUnknown},
                          Case{"FG_TRIGGEROUT_GPO_0_SOURCE", kUnknown, FG_TRIGGEROUT_GPO_0_SOURCE}}) {
        EXPECT_EQ(kestrel.exports().Fg_getParameterIdByName(areaScan.slot(), c.name), c.kestrelId) << c.name;
        EXPECT_EQ(exports().Fg_getParameterIdByName(instance->slot(), c.name), c.avocetId) << c.name;
    }
    EXPECT_EQ(instance->description("FG_TRIGGEROUT_GPO_0_SOURCE"),
              "Select the signal source for GPO 0 output");
    EXPECT_EQ(grey.description("FG_TRIGGEROUT_GPO_0_SOURCE"), "Select the output source for this GPO.");

    std::uint64_t device = 0;
    EXPECT_EQ(kestrel.exports().Info(4144, 0, 0, &device, nullptr), 0);
    EXPECT_EQ(device, 0x1111u);
    EXPECT_EQ(plover.exports().Info(4144, 0, 0, &device, nullptr), 0);
    EXPECT_EQ(device, 0x2222u);
    EXPECT_EQ(exports().Info(4144, 0, 0, &device, nullptr), 0);
    EXPECT_EQ(device, kDevice);
    EXPECT_EQ(exports().Info(4352, 0, 0, const_cast<char*>("FG_CL_RGB"), nullptr), 500);
    EXPECT_EQ(plover.exports().Info(4352, 0, 0, const_cast<char*>("FG_CL_RGB"), nullptr), kUnknown);
    EXPECT_EQ(exports().Fg_getNrOfParameter(instance->slot()), 173);
}

} // namespace

// The Plover library's own main road, through its exports on the simulated board: what creation
// writes, the parameter description (categories, nodes of every kind, the GenApi document), the
// debug sources and output-format inputs its design describes, and Plover beside Kestrel in one
// process.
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

constexpr std::uint64_t kDevice = 0x9107;

class PloverMainRoad : public AppletFixture<::testing::Test> {
protected:
    std::string appletName() const override { return "Plover"; }
    AppletInstance& open(std::uint32_t flags = 0) { return openOn(kDevice, flags); }
};

TEST_F(PloverMainRoad, WithoutTheDefaultsCreationWritesNothingAndStoredValuesAnswer) {
    open(kSkipDefaults);
    EXPECT_EQ(ksim_journalCount(), 0);
    std::uint32_t width = 0;
    EXPECT_EQ(get(FG_WIDTH, &width), 0);
    EXPECT_EQ(width, 1024u);
    std::array<char, 32> hap{};
    EXPECT_EQ(get(FG_HAP_FILE, hap.data(), 6), 0);
    EXPECT_STREQ(hap.data(), "Plover.hap");
    // The applet's own stored sensor width answers, not the design.
    std::uint32_t sensor = 0;
    EXPECT_EQ(get(FG_SENSORWIDTH, &sensor), 0);
    EXPECT_EQ(sensor, 1024u);
    EXPECT_EQ(get(FG_SENSORWIDTH, nullptr), kUnknown);
}

TEST_F(PloverMainRoad, DescriptionHasItsCategoriesAndNodesOfEveryKind) {
    ScopedEnv dra("KALT_ENABLE_DRA", nullptr);
    ScopedEnv dhxa("KALT_ENABLE_DHXA", nullptr);
    DescribedTree tree = describe(open(kSkipDefaults));
    EXPECT_EQ(tree.categoryCount, 30);
    EXPECT_EQ(tree.parameterCount, 164);
    struct Case {
        std::int32_t id;
        std::int32_t kind;
        const char* path;
    };
    for (const Case& c :
         {Case{FG_DIGIO_OUTPUT, PARAMETER_INFO_INT32_SIGNED, nullptr},
          Case{FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE, PARAMETER_INFO_INT64_SECOND, nullptr},
          Case{FG_LINEPERIODE, PARAMETER_INFO_DOUBLE, nullptr},
          Case{FG_LUT_VALUE, PARAMETER_INFO_INT32_ARRAY, nullptr},
          Case{FG_LINETRIGGERMODE, PARAMETER_INFO_ENUMERATION, nullptr},
          Case{FG_DEBUGFILE, PARAMETER_INFO_STRING, nullptr}}) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(tree.nodes.count(c.id), 1u);
        EXPECT_EQ(tree.nodes.at(c.id)->kind, c.kind);
    }
    // The legacy digital output reaches down to -1, its "other" value.
    const ParameterInfoNode* digio = tree.nodes.at(FG_DIGIO_OUTPUT);
    EXPECT_EQ(digio->value.int32Limits.min, -1);
    EXPECT_EQ(digio->value.int32Limits.max, 3);
    // Runtime-owned parameters have no node.
    EXPECT_EQ(tree.nodes.count(FG_NR_OF_DMAS), 0u);
}

TEST_F(PloverMainRoad, GenApiDocumentIsWellFormed) {
    const std::string document = parameterInfoXml(open(kSkipDefaults));
    const std::size_t features =
        occurrences(document, "<Integer Name='") + occurrences(document, "<Enumeration Name='") +
        occurrences(document, "<StringReg Name=\"") + occurrences(document, "<Float Name=\"");
    EXPECT_EQ(features, 160u); // every node but the lookup table and the three 64-bit values
    EXPECT_NE(document.find("FG_LINETRIGGERMODE"), std::string::npos);
    // Arrays and 64-bit integers are left out.
    for (const char* absent :
         {"FG_LUT_VALUE<", "FG_SIGNAL_ANALYZER_PULSE_COUNT_DIFFERENCE", "FG_DEBUGWRITEPIXEL"}) {
        EXPECT_EQ(document.find(absent), std::string::npos) << absent;
    }
    expectWellFormed(document, "plover");
}

TEST_F(PloverMainRoad, RegistersAndDesignParametersAreDescribedWhenOffered) {
    ScopedEnv dra("KALT_ENABLE_DRA", "1");
    ScopedEnv dhxa("KALT_ENABLE_DHXA", "1");
    DescribedTree tree = describe(open(kSkipDefaults));
    ASSERT_GE(tree.topLevel.size(), 2u);
    EXPECT_EQ(tree.topLevel[0], "Direct HX Access");
    EXPECT_EQ(tree.topLevel[1], "Direct Register Access");
    // The 33-bit register is described as a 64-bit value, read-only.
    const std::int32_t encoder = 1008241;
    ASSERT_EQ(tree.nodes.count(encoder), 1u);
    EXPECT_STREQ(tree.nodes.at(encoder)->displayName, "EncoderPosition (33)");
    EXPECT_EQ(tree.nodes.at(encoder)->kind, PARAMETER_INFO_INT64);
    EXPECT_EQ(tree.nodes.at(encoder)->access, 1);
    const std::int32_t period =
        2000000 + ksim_parameterId(nullptr, "Device1_Process0_Trigger_Trigger_ExsyncPeriod");
    ASSERT_EQ(tree.nodes.count(period), 1u);
    EXPECT_EQ(tree.nodes.at(period)->kind, PARAMETER_INFO_DOUBLE);
}

TEST_F(PloverMainRoad, DebugSourcesAreThoseTheDesignDescribes) {
    open(kSkipDefaults);
    struct Case {
        std::int32_t index;
        const char* name;
        std::int32_t outEnableAccess; // read-only for an injection point, else read-write
    };
    for (const Case& c :
         {Case{0, "CameraInject", 1}, Case{1, "LutInputMonitor", 7}, Case{2, "OutputMonitor", 7}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(set(FG_DEBUGSOURCE, &c.index), 0);
        std::array<char, 128> name{};
        EXPECT_EQ(get(FG_DEBUGSOURCENAME, name.data(), 6), 0);
        EXPECT_STREQ(name.data(), c.name);
        const ParameterInfoNode* node = describe(*instance).nodes.at(FG_DEBUGOUTENABLE);
        EXPECT_EQ(node->access, c.outEnableAccess);
    }
    const std::int32_t beyond = 3;
    EXPECT_EQ(set(FG_DEBUGSOURCE, &beyond), kValueNotAllowed);
}

// Each library keeps its own process-wide cells: the device of its last initialisation.
TEST_F(PloverMainRoad, BesideKestrelEachLibraryKeepsItsOwnState) {
    const kalt::host::AppletLibrary& kestrel = appletLibrary("Kestrel");
    ASSERT_TRUE(kestrel.loaded()) << kestrel.error();
    AppletInstance other(kestrel, 0x1111, kSkipDefaults);
    ASSERT_TRUE(other.created());
    open(kSkipDefaults);
    std::uint64_t device = 0;
    EXPECT_EQ(kestrel.exports().Info(4144, 0, 0, &device, nullptr), 0);
    EXPECT_EQ(device, 0x1111u);
    EXPECT_EQ(exports().Info(4144, 0, 0, &device, nullptr), 0);
    EXPECT_EQ(device, kDevice);
    // Each answers its own constants and names.
    EXPECT_EQ(exports().Info(4352, 0, 0, const_cast<char*>("FG_SIGNAL_CAM0_EXSYNC"), nullptr), 2000);
    EXPECT_EQ(kestrel.exports().Info(4352, 0, 0, const_cast<char*>("FG_SIGNAL_CAM0_EXSYNC"), nullptr),
              kUnknown);
    EXPECT_EQ(kestrel.exports().Fg_getNrOfParameter(other.slot()), 159);
    EXPECT_EQ(exports().Fg_getNrOfParameter(instance->slot()), 171);
}

} // namespace

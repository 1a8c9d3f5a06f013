// The Merlin library's own main road, through its exports on the simulated board: what creation
// writes with and without the defaults, the parameter description (categories, nodes, the GenApi
// document), the debug sources its design describes, the ids it serves under its own names only,
// and Merlin beside Kestrel and Plover in one process.
#include "DescriptionSupport.h"
#include "JournalLines.h"
#include "MerlinFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace merlin_test;
using namespace kalt_test::description;
using kalt::host::AppletInstance;

// Start-up clears the trigger pulse-form generators even without the defaults: one pulse, with
// the trigger generator held cleared in between; nothing else reaches the design.
TEST_F(MerlinTest, WithoutTheDefaultsCreationOnlyClearsThePulseFormGenerators) {
    open(kSkipDefaults);
    const std::vector<std::string> expected = {
        "Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_Clear_Mode 2 1 -> 0",
        "Device1_Process1_Trigger_TriggerCam0_Generators_ClearQueuePulse_Mode 2 1 -> 0",
        "Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_Clear_Mode 2 0 -> 0",
    };
    EXPECT_EQ(journal(), expected);
    std::array<char, 32> hap{};
    EXPECT_EQ(get(FG_HAP_FILE, hap.data(), kTypeText), 0);
    EXPECT_STREQ(hap.data(), "Merlin.hap");
    // The applet's own stored sensor width answers, not the design; the height has its getter.
    std::uint32_t sensor = 0;
    EXPECT_EQ(get(FG_SENSORWIDTH, &sensor, kTypeUInt32), 0);
    EXPECT_EQ(sensor, 1024u);
    EXPECT_EQ(get(FG_SENSORWIDTH, static_cast<std::uint32_t*>(nullptr), kTypeUInt32), kUnknown);
    EXPECT_EQ(get(FG_SENSORHEIGHT, &sensor, kTypeUInt32), 0);
    EXPECT_EQ(sensor, 1024u);
    // The trigger outputs report what start-up gave them.
    EXPECT_EQ(getInt(FG_TRIGGEROUT_SELECT_GPO_1), 61);
    EXPECT_EQ(getInt(FG_TRIGGEROUT_SELECT_FRONT_GPO_0), 60);
}

// With the defaults or without them the stored values are the same.
TEST_F(MerlinTest, DefaultsAndStartValuesAgree) {
    for (std::uint32_t flags : {0u, kSkipDefaults}) {
        SCOPED_TRACE(flags);
        open(flags);
        EXPECT_EQ(getInt(FG_CAMERASIMULATOR_SELECT_MODE), 2);
        EXPECT_EQ(getInt(FG_TRIGGERSTATE), 2);
        EXPECT_EQ(getInt(FG_AREATRIGGERMODE), 1);
        EXPECT_EQ(getInt(FG_FORMAT), 3);
        EXPECT_EQ(getInt(FG_TAPGEOMETRY), 0x1100110);
        EXPECT_EQ(getInt(FG_TRIGGEROUT_SELECT_GPO_0), 60);
    }
}

// Ids that only Kestrel or Plover serve are unknown here, both ways; ids that Plover gives other
// names are served with Merlin's meaning.
TEST_F(MerlinTest, OnlyItsOwnIdsAreServedUnderItsOwnNames) {
    open(kSkipDefaults);
    for (std::int32_t id : {FG_LINEPERIODE, FG_EXSYNCON, FG_BAYERINIT, FG_LUT_VALUE_RED, FG_SCALINGFACTOR_RED,
                            FG_SIGNAL_ANALYZER_0_SOURCE, FG_CCSEL0}) {
        SCOPED_TRACE(id);
        std::int32_t value = 1;
        EXPECT_EQ(set(id, &value, kTypeInt32), kUnknown);
        EXPECT_EQ(get(id, &value, kTypeInt32), kUnknown);
    }
    EXPECT_EQ(exports().Fg_getParameterIdByName(instance->slot(), "FG_IMGTRIGGERINPOLARITY"), kUnknown);
    EXPECT_EQ(exports().Fg_getParameterIdByName(instance->slot(), "FG_TRIGGERIN_POLARITY"),
              FG_TRIGGERIN_POLARITY);

    // The area trigger's input polarity (Plover: the image trigger's, FG_IMGTRIGGERINPOLARITY).
    ksim_journalClear();
    EXPECT_EQ(setInt(FG_TRIGGERIN_POLARITY, 1), 0);
    EXPECT_EQ(journal(), std::vector<std::string>{
                             "Device1_Process1_Trigger_TriggerCam0_InputSelect_Polarity_Invert 2 1 -> 0"});
    // GPO 0's area-trigger source (Plover: a routed signal, FG_TRIGGEROUT_GPO_0_SOURCE), pulse-form
    // generator 0 read back as the port's generator.
    EXPECT_EQ(setInt(FG_TRIGGEROUT_SELECT_GPO_0, 0), 0);
    EXPECT_EQ(getInt(FG_TRIGGEROUT_SELECT_GPO_0), 50);
    EXPECT_EQ(setInt(FG_TRIGGEROUT_SELECT_GPO_0, 2000), kValueNotAllowed); // Plover's ExSync code
    EXPECT_EQ(getInt(FG_TRIGGEROUT_SELECT_GPO_0), 50);
    // A read-only trigger result.
    EXPECT_EQ(setInt(FG_TRIGGERQUEUE_FILLLEVEL, 1), kFunctionMissing);
}

TEST_F(MerlinTest, DescriptionHasItsCategoriesAndNodes) {
    ScopedEnv dra("KALT_ENABLE_DRA", nullptr);
    ScopedEnv dhxa("KALT_ENABLE_DHXA", nullptr);
    DescribedTree tree = describe(open(kSkipDefaults));
    EXPECT_EQ(tree.categoryCount, 29);
    EXPECT_EQ(tree.parameterCount, 147);
    ASSERT_EQ(tree.topLevel.size(), 11u);
    EXPECT_EQ(tree.topLevel.front(), "Miscellaneous");
    EXPECT_EQ(tree.topLevel.back(), "Camera Link");
    struct Case {
        std::int32_t id;
        std::int32_t kind;
        const char* path;
    };
    for (const Case& c :
         {Case{FG_SENSORHEIGHT, PARAMETER_INFO_INT32, "Tap Geometry"},
          Case{FG_SENDSOFTWARETRIGGER, PARAMETER_INFO_INT32, "Trigger/Trigger Input/Software Trigger"},
          Case{FG_TRIGGER_FRAMESPERSECOND, PARAMETER_INFO_DOUBLE, "Trigger"},
          Case{FG_LUT_VALUE, PARAMETER_INFO_INT32_ARRAY, "Lookup Table"},
          Case{FG_LUT_ENABLE, PARAMETER_INFO_ENUMERATION, "Lookup Table"},
          Case{FG_DEBUGWRITEPIXEL, PARAMETER_INFO_INT64, "Miscellaneous/Debug/Input"}}) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(tree.nodes.count(c.id), 1u);
        EXPECT_EQ(tree.nodes.at(c.id)->kind, c.kind);
        EXPECT_EQ(tree.paths.at(c.id), c.path);
    }
    EXPECT_EQ(tree.nodes.count(FG_NR_OF_DMAS), 0u);
    // The simulator runs at 4 pixels per 8 ns clock: just below 500 MHz (Plover: 375 MHz).
    EXPECT_EQ(tree.nodes.at(FG_CAMERASIMULATOR_PIXEL_FREQUENCY)->value.doubleLimits.max, 499.99999999999994);
}

TEST_F(MerlinTest, GenApiDocumentIsWellFormed) {
    const std::string document = parameterInfoXml(open(kSkipDefaults));
    EXPECT_NE(document.find("FG_TRIGGER_OUTPUT_EVENT_SELECT"), std::string::npos);
    EXPECT_NE(document.find("FG_SENSORHEIGHT"), std::string::npos);
    // Arrays and 64-bit integers are left out.
    for (const char* absent : {"FG_LUT_VALUE<", "FG_DEBUGWRITEPIXEL", "FG_SYSTEMMONITOR_FPGA_DNA"}) {
        EXPECT_EQ(document.find(absent), std::string::npos) << absent;
    }
    expectWellFormed(document, "merlin");
}

TEST_F(MerlinTest, RegistersAndDesignParametersAreDescribedWhenOffered) {
    ScopedEnv dra("KALT_ENABLE_DRA", "1");
    ScopedEnv dhxa("KALT_ENABLE_DHXA", "1");
    DescribedTree tree = describe(open(kSkipDefaults));
    ASSERT_GE(tree.topLevel.size(), 2u);
    EXPECT_EQ(tree.topLevel[0], "Direct HX Access");
    EXPECT_EQ(tree.topLevel[1], "Direct Register Access");
    const std::int32_t frames = 1012337; // 48 bits: a 64-bit node, read-only
    ASSERT_EQ(tree.nodes.count(frames), 1u);
    EXPECT_EQ(tree.nodes.at(frames)->kind, PARAMETER_INFO_INT64);
    EXPECT_EQ(tree.nodes.at(frames)->access, 1);
    const std::int32_t enable =
        2000000 + ksim_parameterId(nullptr, "Device1_Process0_LookupTable_EnableLUT_Value");
    ASSERT_EQ(tree.nodes.count(enable), 1u);
    EXPECT_EQ(tree.nodes.at(enable)->kind, PARAMETER_INFO_INT32);
}

TEST_F(MerlinTest, DebugSourcesAreThoseTheDesignDescribes) {
    open(kSkipDefaults);
    struct Case {
        std::int32_t index;
        const char* name;
        std::int32_t outEnableAccess; // read-only for an injection point, else read-write
        std::uint32_t pixelMax;
    };
    for (const Case& c : {Case{0, "BufferInject", 1, 0}, Case{1, "LutMonitor", 7, 4095},
                          Case{2, "OutputMonitor", 7, 65535}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(setInt(FG_DEBUGSOURCE, c.index), 0);
        std::array<char, 128> name{};
        EXPECT_EQ(get(FG_DEBUGSOURCENAME, name.data(), kTypeText), 0);
        EXPECT_STREQ(name.data(), c.name);
        DescribedTree tree = describe(*instance);
        EXPECT_EQ(tree.nodes.at(FG_DEBUGOUTENABLE)->access, c.outEnableAccess);
        EXPECT_EQ(tree.nodes.at(FG_DEBUGOUTPIXEL)->value.uint32Limits.max, c.pixelMax);
    }
    EXPECT_EQ(setInt(FG_DEBUGSOURCE, 3), kValueNotAllowed);
    EXPECT_EQ(getInt(FG_DEBUGSOURCE), 2);
}

// Each library keeps its own process-wide cells and answers its own constants and names.
TEST_F(MerlinTest, BesideKestrelAndPloverEachLibraryKeepsItsOwnState) {
    struct Other {
        const char* name;
        std::uint64_t device;
        std::int32_t parameters;
    };
    const Other others[] = {{"Kestrel", 0x1111, 159}, {"Plover", 0x2222, 171}};
    std::vector<std::unique_ptr<AppletInstance>> instances;
    for (const Other& other : others) {
        const kalt::host::AppletLibrary& library = appletLibrary(other.name);
        ASSERT_TRUE(library.loaded()) << library.error();
        instances.push_back(std::make_unique<AppletInstance>(library, other.device, kSkipDefaults));
        ASSERT_TRUE(instances.back()->created()) << other.name;
    }
    open(kSkipDefaults);
    for (std::size_t i = 0; i < instances.size(); ++i) {
        SCOPED_TRACE(others[i].name);
        const auto& x = instances[i]->exports();
        std::uint64_t device = 0;
        EXPECT_EQ(x.Info(4144, 0, 0, &device, nullptr), 0);
        EXPECT_EQ(device, others[i].device);
        EXPECT_EQ(x.Fg_getNrOfParameter(instances[i]->slot()), others[i].parameters);
    }
    std::uint64_t device = 0;
    EXPECT_EQ(exports().Info(4144, 0, 0, &device, nullptr), 0);
    EXPECT_EQ(device, kDevice);
    EXPECT_EQ(exports().Fg_getNrOfParameter(instance->slot()), 154);
    EXPECT_EQ(exports().Info(4352, 0, 0, const_cast<char*>("TS_SYNC_STOP"), nullptr), 2);
    EXPECT_EQ(exports().Info(4352, 0, 0, const_cast<char*>("FG_GEOMETRY_1X"), nullptr), kUnknown);
    EXPECT_EQ(appletLibrary("Plover").exports().Info(4352, 0, 0, const_cast<char*>("TS_SYNC_STOP"), nullptr),
              kUnknown);
    EXPECT_EQ(exports().Info(2816, 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(appletLibrary("Plover").exports().Info(2816, 0, 0, nullptr, nullptr), 0);
    // The same id under each library's own meaning.
    EXPECT_EQ(exports().Fg_getParameterIdByName(instance->slot(), "FG_TRIGGEROUT_SELECT_GPO_0"),
              FG_TRIGGEROUT_SELECT_GPO_0);
    EXPECT_EQ(appletLibrary("Plover").exports().Fg_getParameterIdByName(instances[1]->slot(),
                                                                        "FG_TRIGGEROUT_SELECT_GPO_0"),
              kUnknown);
}

} // namespace

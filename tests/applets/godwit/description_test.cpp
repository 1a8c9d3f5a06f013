// Godwit's description and start-up through the exports: the fixed tree and its GenApi document,
// what debug-source discovery leaves when the defaults are skipped, and the colour tables the
// defaults compute.
#include "AppletTestSupport.h"
#include "DescriptionSupport.h"
#include "ScopedEnv.h"

#include "kalt_sim/simctl.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace kalt_test;
using namespace kalt_test::description;
using namespace kalt::sdk;

// Each test opens the Godwit library on device 0x6D18 through openOn, with the flags it needs:
// kSkipDefaults to see only what discovery leaves, or 0 to run the defaults as well.
class GodwitStartUp : public AppletFixture<::testing::Test> {
protected:
    std::string appletName() const override { return "Godwit"; }
    kalt::host::AppletInstance& open(std::uint32_t flags) { return openOn(0x6D18, flags); }
};

TEST_F(GodwitStartUp, DescriptionHasItsCategoriesAndOneRgbFormat) {
    // Both switches are given nullptr for this test's scope, so the expected counts below do not
    // depend on how the runner's environment sets KALT_ENABLE_DRA or KALT_ENABLE_DHXA.
    ScopedEnv dra("KALT_ENABLE_DRA", nullptr);
    ScopedEnv dhxa("KALT_ENABLE_DHXA", nullptr);
    DescribedTree tree = describe(open(kSkipDefaults));
    EXPECT_EQ(tree.categoryCount, 30);
    EXPECT_EQ(tree.parameterCount, 149);
    ASSERT_FALSE(tree.topLevel.empty());
    EXPECT_EQ(tree.topLevel.front(), "Miscellaneous");
    EXPECT_EQ(tree.topLevel.back(), "Camera Link");
    // The camera-type and format enumerations each offer a single entry, and the red table holds
    // 256 values; this is the one RGB format of the test's name.
    EXPECT_EQ(tree.nodes.at(FG_CAMERA_LINK_CAMTYPE)->value.enumeration.entryCount, 1);
    EXPECT_EQ(tree.nodes.at(FG_FORMAT)->value.enumeration.entryCount, 1);
    EXPECT_EQ(tree.nodes.at(FG_LUT_VALUE_RED)->value.int32Array.count, 256);
    EXPECT_EQ(tree.paths.at(FG_SENDSOFTWARETRIGGER), "Trigger/Trigger Input/Software Trigger");
    EXPECT_EQ(tree.paths.at(FG_SCALINGFACTOR_GREEN), "White Balance");
    // The GenApi document must leave out the Bayer and bit-alignment features and the plain table.
    // "FG_LUT_VALUE<" matches only an element name that ends there, so FG_LUT_VALUE_RED and its
    // siblings may still appear.
    const std::string document = parameterInfoXml(*instance);
    for (const char* absent : {"FG_BAYERINIT", "FG_BITALIGNMENT", "FG_LUT_VALUE<"}) {
        EXPECT_EQ(document.find(absent), std::string::npos) << absent;
    }
    // The whole document must still parse, checked under the name godwit.
    expectWellFormed(document, "godwit");
}

// Discovery clears the pulse-form generators once and reports the output selects the design
// starts with, defaults or not.
TEST_F(GodwitStartUp, DiscoveryClearsTheGeneratorsAndReportsTheSelects) {
    open(kSkipDefaults);
    std::vector<std::uint32_t> clears;
    for (const JournalWrite& write : journalWrites()) {
        // Only writes to this exact register name are kept; writes to every other register in the
        // journal are ignored.
        if (write.name == "Device1_Process1_Trigger_TriggerCam0_PulseFormGenerators_Clear_Mode") {
            clears.push_back(static_cast<std::uint32_t>(write.bits));
        }
    }
    // {1, 0} is a single clear: the mode is set and then released. A second clear would add
    // another 1, 0 pair.
    EXPECT_EQ(clears, (std::vector<std::uint32_t>{1, 0}));
    const std::array<std::int32_t, 10> ids = {
        FG_TRIGGEROUT_SELECT_GPO_0,      FG_TRIGGEROUT_SELECT_GPO_1, FG_TRIGGEROUT_SELECT_GPO_2,
        FG_TRIGGEROUT_SELECT_GPO_3,      FG_TRIGGEROUT_SELECT_GPO_4, FG_TRIGGEROUT_SELECT_GPO_5,
        FG_TRIGGEROUT_SELECT_GPO_6,      FG_TRIGGEROUT_SELECT_GPO_7, FG_TRIGGEROUT_SELECT_FRONT_GPO_0,
        FG_TRIGGEROUT_SELECT_FRONT_GPO_1};
    // Each position matches ids: GPO 0 and 1 and front GPO 0 and 1 read 60 and 61, and GPOs 2 to 7
    // read 5.
    const std::array<std::int32_t, 10> expected = {60, 61, 5, 5, 5, 5, 5, 5, 60, 61};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(getInt(ids[i]), expected[i]) << ids[i];
    }
    // The camera type, area trigger mode and trigger state read back as discovery left them, with
    // the defaults skipped.
    EXPECT_EQ(getInt(FG_CAMERA_LINK_CAMTYPE), 500);
    EXPECT_EQ(getInt(FG_AREATRIGGERMODE), 1);
    EXPECT_EQ(getInt(FG_TRIGGERSTATE), 2);
}

// The defaults compute the three tables of 256 entries of 8 bits: the identity.
TEST_F(GodwitStartUp, DefaultsComputeTheIdentityInEveryColour) {
    open(0);
    for (std::int32_t id : {FG_LUT_VALUE_RED, FG_LUT_VALUE_GREEN, FG_LUT_VALUE_BLUE}) {
        for (std::uint32_t index : {0u, 128u, 255u}) {
            // The value starts at 0xFFFF, so a read that leaves it untouched cannot pass as any
            // index from 0 to 255.
            std::array<std::uint32_t, 2> entry{0xFFFF, index}; // value, index
            // Each colour table is read at its first, middle and last entry. The identity means
            // entry i holds i, so index 128 returns 128.
            ASSERT_EQ(exports().Fg_getParameterWithType(instance->slot(), id, entry.data(), 0, 0x1002), 0);
            EXPECT_EQ(entry[0], index) << id;
        }
        // Index 256 is one past the end of a 256-entry table and must fail with kUnknown.
        std::array<std::uint32_t, 2> beyond{0, 256};
        EXPECT_EQ(exports().Fg_getParameterWithType(instance->slot(), id, beyond.data(), 0, 0x1002),
                  kUnknown);
    }
    std::uint32_t bits = 0;
    // Eight input bits give 2^8 = 256 entries per table, which matches the three tables read
    // above.
    ASSERT_EQ(exports().Fg_getParameterWithType(instance->slot(), FG_LUT_IN_BITS, &bits, 0, kTypeUInt32), 0);
    EXPECT_EQ(bits, 8u);
    // 256.0 is accepted and 256.5 is refused with kValueNotAllowed, so 256.0 lies inside the
    // gain's range and 256.5 does not.
    double gain = 256.0;
    EXPECT_EQ(exports().Fg_setParameterWithType(instance->slot(), FG_PROCESSING_GAIN, &gain, 0, kTypeDouble),
              0);
    gain = 256.5;
    EXPECT_EQ(exports().Fg_setParameterWithType(instance->slot(), FG_PROCESSING_GAIN, &gain, 0, kTypeDouble),
              kValueNotAllowed);
}

} // namespace

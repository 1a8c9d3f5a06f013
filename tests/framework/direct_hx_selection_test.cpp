// Design parameters offered for direct access by the inspect.conf beside the applet library. The
// executable lives in a folder of its own with a copy of the library, so the file it writes there
// is seen by no other test.
#include "MiniLibrary.h"

#include "kalt_sim/simctl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path ownFolder() {
    static int marker;
    return std::filesystem::path(kalt::os::modulePathOf(&marker)).parent_path();
}

TEST(InspectConf, SelectsDesignParametersOfTheLibrarysOwnSection) {
    std::filesystem::current_path(ownFolder());
    {
        std::ofstream file(ownFolder() / "inspect.conf");
        file << "[Mini]\n"
                "Device1_Process0_Test_Gain = YES\n"
                "Device1_Process0_Test_Signed = True\n"
                "Device1_Process0_Test_Label = oN\n"
                "Device1_Process0_Test_Unsigned = 1\n"
                "Device1_Process0_Test_Wide = no\n"
                "Device1_Process0_Test_WideUnsigned = 0\n"
                "Device1_Process0_Camera_DvalMode = y\n"
                "Device1_Process0_Camera_PixelClock =\n"
                "Device1_Process0_Test_NotInTheDesign = yes\n"
                "[mini]\n"
                "Device1_Process0_Test_Secret = yes\n";
    }
    ScopedEnv dra("KALT_ENABLE_DRA", "1");
    ksim_reset();
    MiniLibrary lib((ownFolder() / "Mini").string().c_str());
    Slot slot = lib.Std_entry(1, nullptr, 1);
    ASSERT_NE(slot, nullptr);

    constexpr std::int32_t kFirst = 13 + 7; // after the standard names and the registers
    const char* expected[] = {"DHXA_Device1_Process0_Test_Gain", "DHXA_Device1_Process0_Test_Label",
                              "DHXA_Device1_Process0_Test_Signed", "DHXA_Device1_Process0_Test_Unsigned"};
    EXPECT_EQ(lib.Fg_getNrOfParameter(&slot), kFirst + 4);
    for (std::int32_t i = 0; i < 4; ++i) {
        const char* name = lib.Fg_getParameterName(&slot, kFirst + i);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, expected[i]);
        EXPECT_EQ(lib.Fg_getParameterIdByName(&slot, name), kUnknown) << name;
    }
    double gain = 4.5;
    std::int32_t id = 2000000 + ksim_parameterId(nullptr, "Device1_Process0_Test_Gain");
    EXPECT_EQ(lib.Fg_setParameterWithType(&slot, id, &gain, 0, 5), 0);
    lib.Fg_FreeGrabber(&slot);
    std::filesystem::remove(ownFolder() / "inspect.conf");
}

} // namespace

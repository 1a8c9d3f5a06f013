// Design parameters offered for direct access by the inspect.conf beside the Kestrel library. The
// executable lives in a folder of its own with a copy of the library, so the file it writes there
// is seen by no other test.
#include "KestrelTestSupport.h"

#include "kalt_sim/simctl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace kestrel_test;

std::filesystem::path ownFolder() {
    static int marker;
    return std::filesystem::path(kalt::os::modulePathOf(&marker)).parent_path();
}

TEST(KestrelInspectConf, SelectsDesignParametersOfTheSectionNamedExactlyAfterTheLibrary) {
    std::filesystem::current_path(ownFolder());
    {
        std::ofstream file(ownFolder() / "inspect.conf");
        file << "[kestrel]\n"
                "Device1_Process0_Camera_PixelClock = yes\n"
                "[Kestrel]\n"
                "Device1_Process0_Camera_DvalMode = YES\n"
                "Device1_Process0_BoardStatus_FpgaTemperature = True\n"
                "Device1_Process0_AppletProperties_BuildTime = oN\n"
                "Device1_Process0_CameraSimulator_Enable_SelectSource = 1\n"
                "Device1_Process0_Overflow_OverflowOccurred = no\n"
                "Device1_Process0_BoardStatus_FpgaDNA = 0\n"
                "Device1_Process0_BoardStatus_PoCLStatePortA = y\n"
                "Device1_Process0_BoardStatus_PoCLStatePortB =\n"
                "device1_process0_camera_pixelclock = yes\n"
                "Device1_Process0_NotInTheDesign = yes\n";
    }
    ScopedEnv dra("KALT_ENABLE_DRA", "1");
    ksim_reset();
    kalt::host::AppletLibrary library("Kestrel", ownFolder().string());
    ASSERT_TRUE(library.loaded()) << library.error();
    kalt::host::AppletInstance instance(library, 1, 1);
    ASSERT_TRUE(instance.created()) << instance.creationError();
    const auto& x = library.exports();

    // After the standard names and the registers, in ascending order of the design names.
    constexpr std::int32_t kFirst = kStandardParameterCount + kRegisterCount;
    const std::vector<std::string> expected = {"DHXA_Device1_Process0_AppletProperties_BuildTime",
                                               "DHXA_Device1_Process0_BoardStatus_FpgaTemperature",
                                               "DHXA_Device1_Process0_CameraSimulator_Enable_SelectSource",
                                               "DHXA_Device1_Process0_Camera_DvalMode"};
    ASSERT_EQ(x.Fg_getNrOfParameter(instance.slot()), kFirst + static_cast<std::int32_t>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const char* name = x.Fg_getParameterName(instance.slot(), kFirst + static_cast<std::int32_t>(i));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name, expected[i]);
        EXPECT_EQ(x.Fg_getParameterIdByName(instance.slot(), name), kUnknown);
    }

    // Their ids reach the design directly, whatever the value's type.
    double temperature = 0;
    EXPECT_EQ(x.Fg_getParameterWithType(
                  instance.slot(),
                  2000000 + ksim_parameterId(nullptr, "Device1_Process0_BoardStatus_FpgaTemperature"),
                  &temperature, 0, 5),
              0);
    EXPECT_EQ(temperature, 47.25);
    char buildTime[128] = {};
    EXPECT_EQ(x.Fg_getParameterWithType(
                  instance.slot(),
                  2000000 + ksim_parameterId(nullptr, "Device1_Process0_AppletProperties_BuildTime"),
                  buildTime, 0, 6),
              0);
    EXPECT_STREQ(buildTime, "2026-11-30 16:42:07");

    instance.free();
    std::filesystem::remove(ownFolder() / "inspect.conf");
}

} // namespace

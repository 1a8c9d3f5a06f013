// The Kestrel library without its runtime library: this executable lives in a folder of its own
// with the library and the board libraries but without velcore5. Nothing ever initialises here,
// so it also sees Info before any initialisation and before any constant was asked for.
#include "KestrelTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace kestrel_test;

std::filesystem::path ownFolder() {
    static int marker;
    return std::filesystem::path(kalt::os::modulePathOf(&marker)).parent_path();
}

TEST(KestrelWithoutRuntime, CreationFailsAndInfoAnswersWithoutAnyInitialisation) {
    // Windows also searches the working directory, which holds the full build.
    std::filesystem::current_path(ownFolder());
    kalt::host::AppletLibrary library("Kestrel", ownFolder().string());
    ASSERT_TRUE(library.loaded()) << library.error();
    const auto& x = library.exports();

    EXPECT_EQ(x.Info(4352, 0, 0, nullptr, nullptr), kUnknown);
    std::uint64_t device = 7;
    void* hap = &device;
    EXPECT_EQ(x.Info(4144, 0, 0, &device, nullptr), 0);
    EXPECT_EQ(x.Info(4160, 0, 0, &hap, nullptr), 0);
    EXPECT_EQ(device, 0u);
    EXPECT_EQ(hap, nullptr);

    std::int32_t error = 0;
    EXPECT_EQ(x.Std_entry(1, &error, 0), nullptr);
    EXPECT_EQ(error, kRuntimeFailed);
    EXPECT_EQ(x.Info(4144, 0, 0, &device, nullptr), 0);
    EXPECT_EQ(device, 0u);
}

} // namespace

// An applet library whose runtime library cannot be found: this executable lives in a folder of
// its own with the applet and the board libraries but without velcore5.
#include "MiniLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::string ownFolder() {
    static int marker;
    std::filesystem::path self = kalt::os::modulePathOf(&marker);
    return self.parent_path().string();
}

TEST(NoRuntime, CreationFailsWithRuntimeFailure) {
    // Windows also searches the working directory, which holds the full build.
    std::filesystem::current_path(ownFolder());
    MiniLibrary lib((ownFolder() + kalt::os::pathSeparator() + "Mini").c_str());
    std::int32_t error = 0;
    EXPECT_EQ(lib.Std_entry(1, &error, 0), nullptr);
    EXPECT_EQ(error, kRuntimeFailed);
}

} // namespace

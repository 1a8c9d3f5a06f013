#include "platform/platform.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Platform, EnvironmentIsReadThroughTheSystem) {
    ASSERT_TRUE(kalt::os::setEnv("KALT_PLATFORM_TEST_VAR", "value"));
    EXPECT_EQ(kalt::os::getEnv("KALT_PLATFORM_TEST_VAR").value_or("<unset>"), "value");
    ASSERT_TRUE(kalt::os::setEnv("KALT_PLATFORM_TEST_VAR", ""));
    EXPECT_EQ(kalt::os::getEnv("KALT_PLATFORM_TEST_VAR").value_or("<unset>"), "");
    ASSERT_TRUE(kalt::os::setEnv("KALT_PLATFORM_TEST_VAR", nullptr));
    EXPECT_FALSE(kalt::os::getEnv("KALT_PLATFORM_TEST_VAR").has_value());
}

TEST(Platform, ModulePathOfOwnCodeIsAbsolute) {
    static int marker = 0;
    std::string path = kalt::os::modulePathOf(&marker);
    ASSERT_FALSE(path.empty());
    EXPECT_NE(path.find(kalt::os::pathSeparator()), std::string::npos);
}

TEST(Platform, MissingLibraryReportsAnErrorCodeAndText) {
    std::uint32_t code = 0;
    EXPECT_EQ(kalt::os::loadLibrary("kalt-no-such-library.dll", &code), nullptr);
    EXPECT_NE(code, 0u);
    EXPECT_FALSE(kalt::os::systemErrorText(code).empty());
}

TEST(Platform, LocalLibraryName) {
#if defined(_WIN32)
    EXPECT_EQ(kalt::os::localLibraryName("velcore5.dll"), "velcore5.dll");
#else
    EXPECT_EQ(kalt::os::localLibraryName("velcore5.dll"), "velcore5.so");
    EXPECT_EQ(kalt::os::localLibraryName("velcore5.DLL"), "velcore5.so");
    EXPECT_EQ(kalt::os::localLibraryName("velcore5"), "velcore5.so");
    EXPECT_EQ(kalt::os::localLibraryName("/a.b/velcore5"), "/a.b/velcore5.so");
    EXPECT_EQ(kalt::os::localLibraryName("x.so"), "x.so");
#endif
}

TEST(Platform, ThreadIdsDiffer) {
    std::uint32_t mine = kalt::os::currentThreadId();
    std::uint32_t other = 0;
    std::thread([&] { other = kalt::os::currentThreadId(); }).join();
    EXPECT_NE(mine, 0u);
    EXPECT_NE(mine, other);
}

} // namespace

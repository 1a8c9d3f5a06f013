// A Plover instance for tests that drive the library through its exports, over the helpers every
// applet's tests share (tests/applets/support).
#pragma once

#include "AppletTestSupport.h"
#include "DesignAccess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace plover_test {

using namespace kalt_test;

// One Plover instance, with its defaults unless a test opens it otherwise; the journal starts
// empty.
class PloverTest : public AppletFixture<::testing::Test> {
protected:
    std::string appletName() const override { return "Plover"; }

    void SetUp() override {
        AppletFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        open(0);
    }

    void open(std::uint32_t flags) {
        sdk.reset();
        ASSERT_TRUE(openOn(kDevice, flags).created());
        sdk = std::make_unique<SdkParameters>(*instance);
        ksim_journalClear();
    }

    void TearDown() override {
        sdk.reset();
        AppletFixture::TearDown();
    }

    static constexpr std::uint64_t kDevice = 0x9107;
    std::unique_ptr<SdkParameters> sdk;
};

} // namespace plover_test

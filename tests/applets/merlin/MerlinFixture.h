// A Merlin instance on the simulated board, opened through the library's exports (the typed set
// and get helpers are the applet fixture's).
#pragma once

#include "AppletTestSupport.h"

#include "kalt_sim/simctl.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace merlin_test {

using namespace kalt_test;
using namespace kalt::sdk;

inline constexpr std::uint64_t kDevice = 0x3E71;

class MerlinTest : public AppletFixture<::testing::Test> {
protected:
    std::string appletName() const override { return "Merlin"; }

    kalt::host::AppletInstance& open(std::uint32_t flags = 0) { return openOn(kDevice, flags); }

    // A design parameter's value as the simulated board holds it.
    static std::uint32_t design(const char* name) {
        std::uint32_t value = 0xDEADBEEF;
        EXPECT_EQ(ksim_getValue(nullptr, name, &value, KSIM_UINT32), 0) << name;
        return value;
    }
};

} // namespace merlin_test

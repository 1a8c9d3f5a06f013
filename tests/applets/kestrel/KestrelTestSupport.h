// The Kestrel library for tests that drive it through its exports, over the helpers every applet's
// tests share (tests/applets/support).
#pragma once

#include "AppletTestSupport.h"

#include <cstdint>
#include <string>

namespace kestrel_test {

using namespace kalt_test;

inline constexpr std::int32_t kStandardParameterCount = 159;
inline constexpr std::int32_t kRegisterCount = 9; // registers of the simulated Kestrel design

// The Kestrel library of the build, loaded once and kept for the life of the process.
inline const kalt::host::AppletLibrary& kestrelLibrary() {
    return appletLibrary("Kestrel");
}

// A test over the Kestrel library, with the life of every applet test.
class KestrelTest : public AppletFixture<::testing::Test> {
protected:
    std::string appletName() const override { return "Kestrel"; }
};

} // namespace kestrel_test

// A test of a shared capability over every applet that builds it in: the applet is the test's
// parameter, one of the list the suite runs over (AppletCapabilities.h), alone or with a row of a
// case table (one test per applet and row). Where an expected value differs between the applets,
// a case table holds one value per applet of that list, in the list's order (a PerApplet row),
// and the test takes its applet's column.
#pragma once

#include "AppletCapabilities.h"
#include "AppletTestSupport.h"
#include "DesignAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace kalt_test {

// One expected value per applet of a suite's list, in the list's order.
template <class T, std::size_t N> using PerApplet = std::array<T, N>;

// The parameter of a capability test: the applet's name, or the name and a case row.
template <class Row> struct CapabilityParam { using type = std::tuple<std::string, Row>; };
template <> struct CapabilityParam<void> { using type = std::string; };

template <const std::vector<std::string>& Applets, class Row = void>
class CapabilityTest : public AppletFixture<::testing::TestWithParam<typename CapabilityParam<Row>::type>> {
protected:
    using Base = AppletFixture<::testing::TestWithParam<typename CapabilityParam<Row>::type>>;

    const std::string& applet() const {
        if constexpr (std::is_void_v<Row>) {
            return this->GetParam();
        } else {
            return std::get<0>(this->GetParam());
        }
    }
    std::string appletName() const override { return applet(); }
    bool is(const char* name) const { return applet() == name; }

    // The test's applet's place in the suite's list.
    std::size_t column() const {
        const auto at = std::find(Applets.begin(), Applets.end(), applet());
        EXPECT_NE(at, Applets.end()) << applet() << " is not in the suite's list";
        return static_cast<std::size_t>(at - Applets.begin());
    }
    // The test's applet's value of a row of one value per applet.
    template <class T, std::size_t N> const T& of(const PerApplet<T, N>& values) const {
        EXPECT_EQ(N, Applets.size()) << "a row of the table has a value for " << N << " applets";
        return values.at(std::min(column(), N - 1));
    }
    template <class T> T of(std::initializer_list<T> values) const {
        EXPECT_EQ(values.size(), Applets.size()) << "a row of the table has a value for each applet";
        return *(values.begin() + std::min(column(), values.size() - 1));
    }

    // A new instance with the defaults (or the flags), its SDK parameters, and the journal empty.
    void start(std::uint64_t device, std::uint32_t flags = 0) {
        sdk.reset();
        ASSERT_TRUE(this->openOn(device, flags).created());
        sdk = std::make_unique<SdkParameters>(*this->instance);
        ksim_journalClear();
    }
    void TearDown() override {
        sdk.reset();
        Base::TearDown();
    }

    std::unique_ptr<SdkParameters> sdk;
};

// The applet and the row's name as the name of the test's instance: Suite.Test/Kestrel_Dual2X1Y.
struct AppletAndRowName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<std::tuple<std::string, Row>>& info) const {
        return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
    }
};

} // namespace kalt_test

// Runs the tests of a suite whose parameter is an applet and a row (CapabilityTest<list, Row>) over
// every applet of the list and every row of the table.
#define KALT_TEST_OVER_APPLETS_AND_ROWS(Suite, applets, rows)                                                \
    INSTANTIATE_TEST_SUITE_P(, Suite,                                                                        \
                             ::testing::Combine(::testing::ValuesIn(applets), ::testing::ValuesIn(rows)),    \
                             ::kalt_test::AppletAndRowName())

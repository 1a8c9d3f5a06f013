// The tap-geometry sorter of the line-scan applets (applets/common/line_geometry,
// LineTapGeometry.h) through the exports of every applet that builds it in, on the simulated
// board: every geometry from either end of the line, the order of the sorter's writes, and what a
// refused write leaves. The designs part ways as the area-scan ones do: Plover's sorter has
// sixteen selects, dummy taps and rounds each tap's share of the line up to a multiple of 4;
// Avocet's has the geometry's own four selects, no dummy taps, takes the share unrounded and
// sorts no 3X geometry. A row of a table gives each applet's value where they differ.
#include "CapabilityTest.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace kalt::sdk;
using namespace kalt_test;

constexpr std::uint64_t kDevice = 0x9108;
constexpr std::int32_t kInjected = -83; // a design write refused by the simulated runtime
constexpr std::int32_t kTopLeft = 0;
constexpr std::int32_t kTopRight = 1;

const std::string kSorter = "Device1_Process0_Buffer_0_TapGeometrySorter_";
const std::string kBuffer = "Device1_Process0_Buffer_0_DRAM_A_0_";

// Plover, Avocet.
template <class T> using PerLineApplet = PerApplet<T, 2>;

std::string selectName(std::size_t k) {
    return kSorter + "ParallelResort_Select" + std::to_string(k) + "_Select_Value";
}

using Four = std::array<std::uint32_t, 4>;

// What the sorter holds after a set-up; the selects as hexadecimal digits, select 0 first.
struct Sorter {
    std::uint32_t sorterWidth, tapWidth, tapCount, dummyTaps;
    Four order, mirror;
    std::string selects;
    bool operator==(const Sorter&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Sorter& s) {
    out << "width " << s.sorterWidth << " tap " << s.tapWidth << " taps " << s.tapCount << " dummy "
        << s.dummyTaps << " order";
    for (auto v : s.order) {
        out << ' ' << v;
    }
    out << " mirror";
    for (auto v : s.mirror) {
        out << ' ' << v;
    }
    return out << " selects " << s.selects;
}

class LineTapSorter : public CapabilityTest<kAppletsWithLineGeometry> {
protected:
    void SetUp() override {
        CapabilityTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        start(kDevice);
    }
    // Plover's sorter of sixteen selects with dummy taps, Avocet's of four without.
    std::size_t selectCount() const { return is("Plover") ? 16 : 4; }
    bool hasDummyTaps() const { return is("Plover"); }

    Sorter designSorter() const {
        static const char kDigits[] = "0123456789ABCDEF";
        Sorter s{designValue(kSorter + "SensorWidth"),
                 designValue(kSorter + "TapWidth"),
                 designValue(kSorter + "TapCount"),
                 hasDummyTaps() ? designValue(kSorter + "DummyTaps") : 0,
                 {},
                 {},
                 {}};
        const auto order = designArray(kSorter + "TapOrder", 4);
        const auto mirror = designArray(kSorter + "ReferenceTapMirror_Field", 4);
        std::copy(order.begin(), order.end(), s.order.begin());
        std::copy(mirror.begin(), mirror.end(), s.mirror.begin());
        for (std::size_t k = 0; k < selectCount(); ++k) {
            const std::uint32_t value = designValue(selectName(k));
            s.selects += value < 16 ? kDigits[value] : '?';
        }
        return s;
    }
    // The sorter's writes of one set-up, in the design's order.
    std::vector<std::string> sorterWrites() const {
        std::vector<std::string> names = {kSorter + "SensorWidth", kSorter + "TranslateVantagePoint_Value",
                                          kSorter + "TapWidth", kSorter + "TapCount"};
        if (hasDummyTaps()) {
            names.push_back(kSorter + "DummyTaps");
        }
        names.push_back(kSorter + "TapOrder");
        names.push_back(kSorter + "ReferenceTapMirror_Field");
        for (std::size_t k = 0; k < selectCount(); ++k) {
            names.push_back(selectName(k));
        }
        return names;
    }
};
KALT_TEST_OVER_APPLETS(LineTapSorter, kAppletsWithLineGeometry);

constexpr const char* kSelects1X = "0123456789ABCDEF";
constexpr const char* kSelects1XRight = "32107654BA98FEDC";
constexpr const char* kSelects3X = "048C159D26AE37BF";
constexpr const char* kSelects3XRight = "C840D951EA62FB73";
constexpr Four kInOrder = {0, 1, 2, 3};
constexpr Four kNoMirror = {0, 0, 0, 0};

// Sensor 1002 pixels, region 100 pixels from x offset 8: a single region read from the left
// needs the line only up to 108; Plover rounds every tap width up to a multiple of 4 in the
// sorter, Avocet takes it as it is. A geometry an applet does not sort has no sorter.
struct GeometryRow {
    const char* name;
    std::uint32_t code;
    PerLineApplet<std::optional<Sorter>> left, right;
};
const Sorter kOneRegionLeft{108, 108, 1, 0, kInOrder, kNoMirror, kSelects1X};
const Sorter kOneRegionRight{1004, 1002, 1, 0, kInOrder, {1, 0, 0, 0}, kSelects1XRight};
const Sorter kOneRegionLeftFour{108, 108, 1, 0, kInOrder, kNoMirror, "0123"};
const Sorter kOneRegionRightFour{1002, 1002, 1, 0, kInOrder, {1, 0, 0, 0}, "0123"};
const GeometryRow kGeometries[] = {
    {"1X", 0x1100000, {kOneRegionLeft, kOneRegionLeftFour}, {kOneRegionRight, kOneRegionRightFour}},
    {"1X2", 0x1200000, {kOneRegionLeft, kOneRegionLeftFour}, {kOneRegionRight, kOneRegionRightFour}},
    {"1X3", 0x1300000, {kOneRegionLeft, kOneRegionLeftFour}, {kOneRegionRight, kOneRegionRightFour}},
    {"1X4", 0x1400000, {kOneRegionLeft, kOneRegionLeftFour}, {kOneRegionRight, kOneRegionRightFour}},
    {"2X",
     0x2100000,
     {Sorter{1008, 501, 2, 0, kInOrder, kNoMirror, "024613578ACE9BDF"},
      Sorter{1002, 501, 2, 0, kInOrder, kNoMirror, "0123"}},
     {Sorter{1008, 501, 2, 0, {1, 0, 2, 3}, {1, 1, 0, 0}, "64207531ECA8FDB9"},
      Sorter{1002, 501, 2, 0, {1, 0, 2, 3}, {1, 1, 0, 0}, "0123"}}},
    {"2XE",
     0x2110000,
     {Sorter{1008, 501, 2, 0, kInOrder, {0, 1, 0, 0}, "024675318ACEFDB9"},
      Sorter{1002, 501, 2, 0, kInOrder, {0, 1, 0, 0}, "0123"}},
     {Sorter{1008, 501, 2, 0, {1, 0, 2, 3}, {1, 0, 0, 0}, "64201357ECA89BDF"},
      Sorter{1002, 501, 2, 0, {1, 0, 2, 3}, {1, 0, 0, 0}, "0123"}}},
    {"2XM",
     0x2120000,
     {Sorter{1008, 501, 2, 0, kInOrder, {1, 0, 0, 0}, "64201357ECA89BDF"},
      Sorter{1002, 501, 2, 0, kInOrder, {1, 0, 0, 0}, "0123"}},
     {Sorter{1008, 501, 2, 0, {1, 0, 2, 3}, {0, 1, 0, 0}, "024675318ACEFDB9"},
      Sorter{1002, 501, 2, 0, {1, 0, 2, 3}, {0, 1, 0, 0}, "0123"}}},
    {"2X2",
     0x2200000,
     {Sorter{1008, 501, 2, 0, kInOrder, kNoMirror, "0145236789CDABEF"},
      Sorter{1002, 501, 2, 0, kInOrder, kNoMirror, "0213"}},
     {Sorter{1008, 501, 2, 0, {1, 0, 2, 3}, {1, 1, 0, 0}, "54107632DC98FEBA"},
      Sorter{1002, 501, 2, 0, {1, 0, 2, 3}, {1, 1, 0, 0}, "0213"}}},
    {"2X2E",
     0x2210000,
     {Sorter{1008, 501, 2, 0, kInOrder, {0, 1, 0, 0}, "0145763289CDFEBA"},
      Sorter{1002, 501, 2, 0, kInOrder, {0, 1, 0, 0}, "0213"}},
     {Sorter{1008, 501, 2, 0, {1, 0, 2, 3}, {1, 0, 0, 0}, "54102367DC98ABEF"},
      Sorter{1002, 501, 2, 0, {1, 0, 2, 3}, {1, 0, 0, 0}, "0213"}}},
    {"2X2M",
     0x2220000,
     {Sorter{1008, 501, 2, 0, kInOrder, {1, 0, 0, 0}, "54102367DC98ABEF"},
      Sorter{1002, 501, 2, 0, kInOrder, {1, 0, 0, 0}, "0213"}},
     {Sorter{1008, 501, 2, 0, {1, 0, 2, 3}, {0, 1, 0, 0}, "0145763289CDFEBA"},
      Sorter{1002, 501, 2, 0, {1, 0, 2, 3}, {0, 1, 0, 0}, "0213"}}},
    // Three regions on four taps, the fourth a dummy; Avocet's design sorts no 3X geometry.
    {"3X",
     0x3100000,
     {Sorter{1344, 334, 4, 1, kInOrder, kNoMirror, kSelects3X}, std::nullopt},
     {Sorter{1344, 334, 4, 1, {2, 1, 0, 3}, {1, 1, 1, 0}, kSelects3XRight}, std::nullopt}},
    {"4X",
     0x4100000,
     {Sorter{1008, 250, 4, 0, kInOrder, kNoMirror, kSelects3X},
      Sorter{1000, 250, 4, 0, kInOrder, kNoMirror, "0123"}},
     {Sorter{1008, 250, 4, 0, {3, 2, 1, 0}, {1, 1, 1, 1}, kSelects3XRight},
      Sorter{1000, 250, 4, 0, {3, 2, 1, 0}, {1, 1, 1, 1}, "0123"}}},
};

TEST_P(LineTapSorter, TheSorterTakesEveryGeometryFromEitherEnd) {
    ASSERT_EQ(sdk->set(FG_SENSORWIDTH, 1002u), 0);
    ASSERT_EQ(sdk->set(FG_WIDTH, 100u), 0);
    ASSERT_EQ(sdk->set(FG_XOFFSET, 8u), 0);
    for (std::int32_t vantagePoint : {kTopLeft, kTopRight}) {
        ASSERT_EQ(sdk->set(FG_VANTAGEPOINT, vantagePoint), 0);
        for (const GeometryRow& row : kGeometries) {
            SCOPED_TRACE(std::string(row.name) + (vantagePoint == kTopLeft ? " top-left" : " top-right"));
            const std::optional<Sorter>& expected = of(vantagePoint == kTopLeft ? row.left : row.right);
            if (!expected) {
                const std::uint32_t before = sdk->get<std::uint32_t>(FG_TAPGEOMETRY);
                ksim_journalClear();
                EXPECT_EQ(sdk->set(FG_TAPGEOMETRY, row.code), kValueNotAllowed);
                EXPECT_EQ(sdk->get<std::uint32_t>(FG_TAPGEOMETRY), before);
                EXPECT_TRUE(writtenNames().empty());
                continue;
            }
            ASSERT_EQ(sdk->set(FG_TAPGEOMETRY, row.code), 0);
            EXPECT_EQ(sdk->get<std::uint32_t>(FG_TAPGEOMETRY), row.code);
            EXPECT_EQ(designSorter(), *expected);
            EXPECT_EQ(designValue(kSorter + "TranslateVantagePoint_Value"),
                      static_cast<std::uint32_t>(vantagePoint));
        }
    }
}

// One set-up writes the sorter in the design's order, each select on its own.
TEST_P(LineTapSorter, TheSorterIsWrittenInTheDesignsOrder) {
    const std::uint32_t fourRegions = 0x4100000;
    ASSERT_EQ(sdk->set(FG_TAPGEOMETRY, of<std::uint32_t>({0x3100000, fourRegions})), 0);
    EXPECT_EQ(writtenNames(), sorterWrites());
    // The worked example: 1024 pixels on three regions (Plover), on four (Avocet).
    EXPECT_EQ(designValue(kSorter + "TapWidth"), of<std::uint32_t>({341, 256}));
    EXPECT_EQ(designValue(kSorter + "SensorWidth"), of<std::uint32_t>({1376, 1024}));

    // Unknown geometries are refused before anything is written; so is a camera format that
    // would not change the sorter anyway.
    ksim_journalClear();
    EXPECT_EQ(sdk->set(FG_TAPGEOMETRY, 0x1100110u), kValueNotAllowed);
    EXPECT_EQ(sdk->set(FG_TAPGEOMETRY, 0x3200000u), kValueNotAllowed);
    EXPECT_TRUE(writtenNames().empty());
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_TAPGEOMETRY), of<std::uint32_t>({0x3100000, fourRegions}));
}

// A refused write ends the set-up there: what was written stays, the stored value returns and
// the limits keep what they showed.
TEST_P(LineTapSorter, ARefusedSorterWriteKeepsTheOldRegion) {
    ksim_failWrite((kSorter + "TapWidth").c_str(), kInjected, KSIM_ONCE);
    EXPECT_EQ(sdk->set(FG_WIDTH, 512u), kInjected);
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_WIDTH), 1024u);
    EXPECT_EQ(writtenNames(),
              (std::vector<std::string>{kSorter + "SensorWidth", kSorter + "TranslateVantagePoint_Value",
                                        kSorter + "TapWidth"}));
    EXPECT_EQ(designValue(kSorter + "SensorWidth"), 512u);
    EXPECT_EQ(designValue(kBuffer + "XLength"), 1024u);
    EXPECT_EQ(sdk->nodeMax(FG_XOFFSET), of<std::uint32_t>({49140, 65536}) - 1024u);
}

// The sorter from geometry, sensor, vantage point and region: a single region read from the left
// only up to the region's end; from the right the regions turn round and their mirror flags flip;
// Avocet's selects follow the geometry only, Plover's turn round within each group of four.
TEST_P(LineTapSorter, SorterOfEachSetUp) {
    struct Case {
        const char* name;
        std::uint32_t geometry, sensor, vantage, xOffset, width;
        PerLineApplet<std::uint32_t> sorterWidth, tapWidth;
        std::uint32_t tapCount, translate;
        std::vector<std::uint32_t> order, mirror;
        PerLineApplet<const char*> selects;
    };
    const Case cases[] = {
        {"1X from the left",
         0x1100000,
         1024,
         0,
         100,
         200,
         {300, 300},
         {300, 300},
         1,
         0,
         {0, 1, 2, 3},
         {0, 0, 0, 0},
         {kSelects1X, "0123"}},
        {"1X from the right",
         0x1100000,
         1024,
         1,
         100,
         200,
         {1024, 1024},
         {1024, 1024},
         1,
         1,
         {0, 1, 2, 3},
         {1, 0, 0, 0},
         {kSelects1XRight, "0123"}},
        {"4X from the right",
         0x4100000,
         1023,
         1,
         0,
         8,
         {1024, 1020},
         {255, 255},
         4,
         1,
         {3, 2, 1, 0},
         {1, 1, 1, 1},
         {kSelects3XRight, "0123"}},
        {"2XE from the right",
         0x2110000,
         4096,
         1,
         0,
         8,
         {4096, 4096},
         {2048, 2048},
         2,
         1,
         {1, 0, 2, 3},
         {1, 0, 0, 0},
         {"64201357ECA89BDF", "0123"}},
        {"2X2M from the left",
         0x2220000,
         1001,
         0,
         0,
         8,
         {1000, 1000},
         {500, 500},
         2,
         0,
         {0, 1, 2, 3},
         {1, 0, 0, 0},
         {"54102367DC98ABEF", "0213"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sdk->set(FG_VANTAGEPOINT, 0), 0);
        ASSERT_EQ(sdk->set(FG_XOFFSET, 0u), 0);
        ASSERT_EQ(sdk->set(FG_WIDTH, c.width), 0);
        ASSERT_EQ(sdk->set(FG_XOFFSET, c.xOffset), 0);
        ASSERT_EQ(sdk->set(FG_SENSORWIDTH, c.sensor), 0);
        ASSERT_EQ(sdk->set(FG_TAPGEOMETRY, c.geometry), 0);
        ksim_journalClear();
        ASSERT_EQ(sdk->set(FG_VANTAGEPOINT, static_cast<std::int32_t>(c.vantage)), 0);
        const Sorter sorter = designSorter();
        EXPECT_EQ(sorter.sorterWidth, of(c.sorterWidth));
        EXPECT_EQ(sorter.tapWidth, of(c.tapWidth));
        EXPECT_EQ(sorter.tapCount, c.tapCount);
        EXPECT_EQ(designValue(kSorter + "TranslateVantagePoint_Value"), c.translate);
        EXPECT_EQ(designArray(kSorter + "TapOrder", 4), c.order);
        EXPECT_EQ(designArray(kSorter + "ReferenceTapMirror_Field", 4), c.mirror);
        EXPECT_EQ(sorter.selects, of(c.selects));
        // The sorter's parameters, nothing else.
        EXPECT_EQ(writtenNames().size(), of<std::size_t>({23, 10}));
        EXPECT_EQ(writtenNames(), sorterWrites());
    }
}

} // namespace

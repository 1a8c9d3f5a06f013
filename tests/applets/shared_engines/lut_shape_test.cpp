// What a lookup-table shape lets a file bring: Kestrel's tables take no more entries than they
// hold and only values that fit; a shape may allow longer files (their start fills the table) and
// values as they come.
#include "lut/LookupTables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using kalt::applets::LutShape;

TEST(LutShape, FileLimitsFollowTheTableUnlessTheShapeWidensThem) {
    struct Case {
        const char* name;
        LutShape shape;
        std::uint32_t maxElements;
        std::int32_t minValue;
        std::int32_t maxValue;
    };
    const Case cases[] = {
        {"4096 entries of 12 bits", {.inBits = 12, .outBits = 12, .maxGain = 4096.0}, 4096, 0, 4095},
        {"256 entries of 8 bits", {.inBits = 8, .outBits = 8, .maxGain = 256.0}, 256, 0, 255},
        {"longer files", {.inBits = 8, .outBits = 8, .maxGain = 256.0, .fileMaxEntries = 4096}, 4096, 0, 255},
        {"values as they come",
         {.inBits = 12,
          .outBits = 16,
          .maxGain = 4096.0,
          .fileMaxEntries = 65536,
          .fileValuesInRange = false},
         65536,
         std::numeric_limits<std::int32_t>::min(),
         std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto limits = c.shape.fileLimits();
        EXPECT_EQ(limits.maxElements, c.maxElements);
        EXPECT_EQ(limits.minValue, c.minValue);
        EXPECT_EQ(limits.maxValue, c.maxValue);
    }
}

} // namespace

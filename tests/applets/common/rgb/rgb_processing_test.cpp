// The colour processing of the RGB designs (applets/common/rgb) through the exports of every
// applet that has it, on the simulated board: the three tables the processor computes, single-entry
// and block access at their bounds, the one output format and the constant bit depths (the white
// balance runs with Kestrel's, bayer/white_balance_test.cpp). Each test compares the applet's
// answers with what reached the design.
#include "AppletCapabilities.h"
#include "AppletTestSupport.h"
#include "DesignAccess.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kalt::sdk;
using namespace kalt_test;

constexpr std::uint64_t kDevice = 0x7C6;
// Each colour table has 256 entries, one for each 8-bit input, so a block of 200 + 56 ends exactly
// at the last entry and 200 + 57 runs one past it.
constexpr std::uint32_t kEntries = 256;
// Block records (FieldAccessRecord) go through kFieldAccess and single entries (FieldEntryRecord)
// through kEntryAccess; getRecord and setRecord take the matching selector.
constexpr std::int32_t kFieldAccess = KSIM_FIELD_ACCESS;
constexpr std::int32_t kEntryAccess = KSIM_FIELD_INT;

// Pairs a table's parameter id with the design array behind it, so a test can read the same table
// from both sides.
struct Channel {
    std::int32_t id;
    const char* table;
};
const Channel kChannels[] = {
    {FG_LUT_VALUE_RED, "Device1_Process0_LookupTable_R_LUTcontent"},
    {FG_LUT_VALUE_GREEN, "Device1_Process0_LookupTable_G_LUTcontent"},
    {FG_LUT_VALUE_BLUE, "Device1_Process0_LookupTable_B_LUTcontent"},
};

class RgbProcessing : public AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        open(kDevice, 0);
        ASSERT_TRUE(instance->created());
        sdk = std::make_unique<SdkParameters>(*instance);
        // Cleared after the open, so writtenNames() shows only the writes the test itself makes.
        ksim_journalClear();
    }

    // Reads the whole table as one block of element type 2 from entry 0. A failed read is
    // recorded, but the zero-filled vector is still returned and compared.
    std::vector<std::uint32_t> appletTable(const Channel& c) {
        std::vector<std::uint32_t> values(kEntries);
        FieldAccessRecord record{2, 0, kEntries, 0, values.data()};
        EXPECT_EQ(sdk->getRecord(c.id, &record, kFieldAccess), 0);
        return values;
    }
    static std::vector<std::uint32_t> designTable(const Channel& c) { return designArray(c.table, kEntries); }

    std::unique_ptr<SdkParameters> sdk;
};
KALT_TEST_OVER_APPLETS(RgbProcessing, kAppletsWithRgbProcessing);

// Entries at a few inputs: x = (i / 255 + offset) x gain, raised to 1 / gamma, inverted, then held
// to 8 bits.
TEST_P(RgbProcessing, TheProcessorFillsThreeEqualTables) {
    struct Curve {
        const char* name;
        double offset, gain, gamma;
        std::int32_t invert;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> entries; // input, output
    };
    // Gain 2, gamma 2, inverted, at input 64: 64 / 255 x 2 = 0.502, its square root 0.709, times
    // 255 gives 181, and 255 - 181 = 74. At input 128, x = 1.004 is clipped to 1 (255), which the
    // inversion turns into 0.
    const Curve curves[] = {
        {"start values: identity", 0.0, 1.0, 1.0, 0, {{0, 0}, {1, 1}, {128, 128}, {255, 255}}},
        {"gain 2, gamma 2, inverted: clipped before the inversion",
         0.0,
         2.0,
         2.0,
         1,
         {{0, 255}, {1, 232}, {64, 74}, {100, 29}, {128, 0}, {255, 0}}},
        {"gain 0.5", 0.0, 0.5, 1.0, 0, {{0, 0}, {64, 32}, {128, 64}, {255, 128}}},
        {"offset -0.25, gamma 0.5", -0.25, 1.0, 0.5, 0, {{0, 0}, {64, 0}, {100, 5}, {200, 73}, {255, 143}}},
        {"largest gain", 0.0, 256.0, 1.0, 0, {{0, 0}, {1, 255}, {255, 255}}},
    };
    for (const Curve& curve : curves) {
        SCOPED_TRACE(curve.name);
        // All four settings are made before any table is read, so every channel is checked against
        // the complete curve.
        ASSERT_EQ(sdk->set(FG_PROCESSING_OFFSET, curve.offset), 0);
        ASSERT_EQ(sdk->set(FG_PROCESSING_GAMMA, curve.gamma), 0);
        ASSERT_EQ(sdk->set(FG_PROCESSING_INVERT, curve.invert), 0);
        ASSERT_EQ(sdk->set(FG_PROCESSING_GAIN, curve.gain), 0);
        for (const Channel& c : kChannels) {
            const auto table = appletTable(c);
            // Applet and design are compared in full first; the listed entries then pin down a few
            // values of the curve itself.
            EXPECT_EQ(designTable(c), table) << c.table;
            for (const auto& [input, output] : curve.entries) {
                EXPECT_EQ(table[input], output) << c.table << " input " << input;
            }
        }
    }
    // Cleared so that the two refused gains below are checked for writes on their own.
    ksim_journalClear();
    // 256 is the largest gain taken (the last curve), so 256.5 lies just past it.
    EXPECT_EQ(sdk->set(FG_PROCESSING_GAIN, 256.5), kValueNotAllowed);
    EXPECT_EQ(sdk->set(FG_PROCESSING_GAIN, std::nan("")), kValueNotAllowed);
    EXPECT_TRUE(writtenNames().empty());
    // These depths stay at 8 whatever curve is set.
    for (std::int32_t id : {FG_LUT_IN_BITS, FG_LUT_OUT_BITS, FG_PIXELDEPTH}) {
        EXPECT_EQ(sdk->get<std::uint32_t>(id), 8u) << id;
    }
}

// Single entries and blocks at their bounds: a refused write changes neither table nor design.
TEST_P(RgbProcessing, EntryAndBlockWritesStayInsideTheTable) {
    struct Block {
        const char* name;
        std::uint32_t elementType, start, count;
        bool withValues;
        std::uint32_t third; // the third value of the block
        std::int32_t expected;
    };
    // The cases run in turn on one instance without a restart, so each expectation starts from the
    // table the cases before it left.
    const Block blocks[] = {
        {"the last 56 entries", 2, 200, 56, true, 7, 0},
        {"one past the end", 2, 200, 57, true, 7, kValueNotAllowed},
        {"start past the end", 2, 256, 0, true, 7, kValueNotAllowed},
        {"more than a table", 2, 0, 257, true, 7, kValueNotAllowed},
        {"a value of 9 bits", 2, 0, 4, true, 300, kValueNotAllowed},
        {"-1 compared unsigned", 1, 0, 4, true, 0xFFFFFFFF, kValueNotAllowed},
        {"an element type of no table", 3, 0, 4, true, 7, kUnknown},
        {"a count without values", 2, 0, 4, false, 7, kUnknown},
        {"an empty block without values", 2, 10, 0, false, 7, 0},
    };
    const Channel& c = kChannels[GetParam() == "Avocet" ? 1 : 2];
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.name);
        const auto before = appletTable(c);
        // Sized one more than the count, so the buffer is never empty and data() points at storage
        // even for a count of 0.
        std::vector<std::uint32_t> values(b.count + 1, 9);
        // Only a block of at least 3 entries carries the third value into the write.
        if (b.count > 2) {
            values[2] = b.third;
        }
        // With a null values pointer, a count of 4 is refused with kUnknown while a count of 0 is
        // taken.
        FieldAccessRecord record{b.elementType, b.start, b.count, 0, b.withValues ? values.data() : nullptr};
        ksim_journalClear();
        EXPECT_EQ(sdk->setRecord(c.id, &record, kFieldAccess), b.expected);
        auto after = before;
        // A block that is taken lands at its start and nothing else changes; a refused one must
        // leave no write in the journal.
        if (b.expected == 0) {
            std::copy_n(values.begin(), b.count, after.begin() + b.start);
        } else {
            EXPECT_TRUE(writtenNames().empty());
        }
        EXPECT_EQ(appletTable(c), after);
        EXPECT_EQ(designTable(c), after);
    }

    struct Entry {
        std::uint32_t index, value;
        std::int32_t expected;
    };
    // Index 255 is the last entry; index 256 is past the table; value 256 needs 9 bits.
    for (const Entry& e :
         {Entry{255, 255, 0}, Entry{256, 1, kValueNotAllowed}, Entry{0, 256, kValueNotAllowed}}) {
        // The value comes first in FieldEntryRecord, then the index.
        FieldEntryRecord record{e.value, e.index};
        EXPECT_EQ(sdk->setRecord(c.id, &record, kEntryAccess), e.expected) << e.index << " " << e.value;
    }
    EXPECT_EQ(designTable(c)[255], 255u);
    FieldEntryRecord entry{0, 255};
    ASSERT_EQ(sdk->getRecord(c.id, &entry, kEntryAccess), 0);
    EXPECT_EQ(entry.value, 255u);
    entry.index = 256;
    // A read past the end is answered with kUnknown, where a write past the end gets
    // kValueNotAllowed.
    EXPECT_EQ(sdk->getRecord(c.id, &entry, kEntryAccess), kUnknown);
    std::array<std::uint32_t, 57> read{};
    // A block read of 57 entries from 200 runs one entry past the end and is refused the same way.
    FieldAccessRecord tooLong{2, 200, 57, 0, read.data()};
    EXPECT_EQ(sdk->getRecord(c.id, &tooLong, kFieldAccess), kUnknown);
}

// One output format, 24-bit colour (the white balance is checked with Kestrel's in
// bayer/white_balance_test.cpp).
TEST_P(RgbProcessing, TheOneOutputFormatIsTwentyFourBitColour) {
    // Format 2 is taken and 3 refused; the stored format stays 2.
    EXPECT_EQ(sdk->set(FG_FORMAT, 2), 0);
    EXPECT_EQ(sdk->set(FG_FORMAT, 3), kValueNotAllowed);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_FORMAT), 2);
}

// A file's sections fill their own colour from the start (the count of the file's first header
// stands for every section): a short file keeps the rest of each table, a long one gives its first
// 256 values. With the processor selected the file waits.
TEST_P(RgbProcessing, FileSectionsFillTheirOwnColour) {
    ScopedWorkFolder folder("rgb-lut-" + GetParam());
    // Each colour gets its own pattern, so a section filling the wrong table shows up. At i = 3:
    // red 10, green 21, blue 997 % 256 = 229.
    const auto valueOf = [](std::uint32_t colour, std::uint32_t i) {
        return colour == 0 ? 10u : colour == 1 ? (i * 7) % 256 : (1000 - i) % 256;
    };
    const auto writeFile = [&](const char* path, std::uint32_t count) {
        std::ofstream out(path);
        out << "# Lut data file v1.1\n";
        const char* sections[] = {"red", "green", "blue"};
        for (std::uint32_t k = 0; k < 3; ++k) {
            out << "\n[" << sections[k] << "]\n\nid=" << k << ";\nnrOfElements=" << count
                << ";\nformat=0;\nnumber=0;\n";
            for (std::uint32_t i = 0; i < count; ++i) {
                out << i << "," << valueOf(k, i) << ";\n";
            }
        }
    };
    // The start table is the identity; later expectations keep its values wherever a file gives
    // none.
    const std::vector<std::uint32_t> identity = appletTable(kChannels[0]);
    ASSERT_EQ(identity[200], 200u);
    writeFile("short.lut", 100);
    writeFile("long.lut", 4096);
    ksim_journalClear();
    // While the start state is selected, naming a file writes nothing and leaves the table
    // unchanged.
    ASSERT_EQ(sdk->setText(FG_LUT_CUSTOM_FILE, "short.lut"), 0);
    EXPECT_TRUE(writtenNames().empty());
    EXPECT_EQ(appletTable(kChannels[0]), identity);

    struct Case {
        const char* path;
        std::uint32_t filled;
    };
    for (const Case& c : {Case{"short.lut", 100}, Case{"long.lut", kEntries}}) {
        SCOPED_TRACE(c.path);
        // Each case names its file under type 3, and the tables are read only after the switch to
        // type 0, which is where the file's values appear.
        ASSERT_EQ(sdk->set(FG_LUT_TYPE, 3), 0);
        ASSERT_EQ(sdk->setText(FG_LUT_CUSTOM_FILE, c.path), 0);
        ASSERT_EQ(sdk->set(FG_LUT_TYPE, 0), 0);
        for (std::uint32_t k = 0; k < 3; ++k) {
            // The short file sets entries 0 to 99 and leaves 100 to 255 as they were. The long
            // file's 4096 values set only entries 0 to 255.
            std::vector<std::uint32_t> expected = identity;
            for (std::uint32_t i = 0; i < c.filled; ++i) {
                expected[i] = valueOf(k, i);
            }
            EXPECT_EQ(appletTable(kChannels[k]), expected) << kChannels[k].table;
            EXPECT_EQ(designTable(kChannels[k]), expected) << kChannels[k].table;
        }
    }
}

} // namespace

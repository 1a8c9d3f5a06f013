// The three colour lookup tables (applets/common/lut, RgbLookupTables) through the exports of
// every applet that builds them in, on the simulated board: computed by the processor at their
// ends, written entry by entry and block by block, and their files. The tables differ in their
// size and the bits of an entry (Kestrel: 4096 of 12 bits, gains up to 4096; Avocet and Godwit:
// 256 of 8 bits, gains up to 256). Each test looks at what reached the simulated design.
#include "CapabilityTest.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kalt_test;

// Board number passed to start() for every instance of this file; the tests never read it back.
constexpr std::uint64_t kDevice = 0x1A6E;
// Return codes expected from the file parameters: kFileMissing when the custom file does not
// exist, kFileFailed when a save cannot be written or a file announces more entries than allowed.
constexpr std::int32_t kFileMissing = -2076;
constexpr std::int32_t kFileFailed = -5001;
constexpr std::int32_t kInjected = -77; // a design write refused by the simulated runtime

using namespace kalt::sdk;

// Type codes passed in place of a value type: with kFieldAccess the value pointer is a
// FieldParameterAccessRecord for a block of entries, with kEntryAccess a FieldParameterIntRecord
// for one entry by index.
constexpr std::int32_t kFieldAccess = 0x1000;
constexpr std::int32_t kEntryAccess = 0x1002;

// Design arrays of the red, green and blue tables in that order, so designTables()[0] is what
// FG_LUT_VALUE_RED reaches, [1] green and [2] blue; the block-record test also pairs these indices
// with its channel list.
const char* const kLutNames[] = {"Device1_Process0_LookupTable_R_LUTcontent",
                                 "Device1_Process0_LookupTable_G_LUTcontent",
                                 "Device1_Process0_LookupTable_B_LUTcontent"};

// Picks the type code passed with each value: double gives 5, any other 8-byte type 4, other
// signed types 1 and the rest 2, while texts use 6 directly. The double branch comes first because
// double is also 8 bytes and would otherwise get 4.
template <class T> constexpr std::int32_t typeOf() {
    if constexpr (std::is_same_v<T, double>) {
        return 5;
    } else if constexpr (sizeof(T) == 8) {
        return 4;
    } else if constexpr (std::is_signed_v<T>) {
        return 1;
    } else {
        return 2;
    }
}

// One instance with its defaults applied (the processor's identity tables); the journal starts
// empty.
class RgbLookupTables : public CapabilityTest<kAppletsWithRgbLookupTables> {
protected:
    // If the base setup failed fatally, the ASSERT only returns from SetUp, which keeps create()
    // from starting an instance on a broken fixture.
    void SetUp() override {
        CapabilityTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        create();
    }
    // Starts a fresh instance with the defaults applied. RangeAndEntryWritesCheckTheWholeRecord
    // calls it again for each case, so every case starts from the identity tables.
    void create() { start(kDevice); }

    // Exports of the current instance; every call below passes instance->slot() with it.
    const kalt::host::AppletExports& ex() { return instance->exports(); }

    // Takes the value by copy and passes its address with the code typeOf<T>() picks; these
    // helpers always pass DMA index 0.
    template <class T> std::int32_t set(std::int32_t id, T value) {
        return ex().Fg_setParameterWithType(instance->slot(), id, &value, 0, typeOf<T>());
    }
    std::int32_t setText(std::int32_t id, const std::string& text) {
        return ex().Fg_setParameterWithType(instance->slot(), id, text.c_str(), 0, 6);
    }
    // The value starts at zero, so a failed read returns 0; the failure is still recorded with the
    // id attached.
    template <class T> T get(std::int32_t id) {
        T value{};
        EXPECT_EQ(ex().Fg_getParameterWithType(instance->slot(), id, &value, 0, typeOf<T>()), 0) << id;
        return value;
    }
    // The buffer starts zeroed, so the text stays terminated as long as the export writes fewer
    // than 2048 characters.
    std::string getText(std::int32_t id) {
        char buffer[2048] = {};
        EXPECT_EQ(ex().Fg_getParameterWithType(instance->slot(), id, buffer, 0, 6), 0) << id;
        return buffer;
    }

    // The tables' entries, their largest value and the largest processing gain.
    std::uint32_t entries() const { return of<std::uint32_t>({4096, 256, 256}); }
    // Serves as both the largest entry value and the last index: 4095 on Kestrel, 255 on Avocet
    // and Godwit.
    std::uint32_t largest() const { return entries() - 1; }
    // Follows the same Kestrel, Avocet, Godwit order as entries(), so the values are 4096.0, 256.0
    // and 256.0.
    double largestGain() const { return of<double>({4096.0, 256.0, 256.0}); }

    // The three design tables as the design holds them.
    std::vector<std::vector<std::uint32_t>> designTables() const {
        // Reads entries() values of each table straight from the simulated design, which bypasses
        // the copy the applet keeps.
        std::vector<std::vector<std::uint32_t>> tables;
        for (const char* name : kLutNames) {
            tables.push_back(designArray(name, entries()));
        }
        return tables;
    }

    // Block record given with kFieldAccess. elementType selects how values are read: the tests use
    // 1 and 2 with 32-bit arrays, while 4 and kEntryAccess are refused. startIndex and count place
    // the block in the table. The export reads this struct through a void pointer, so the field
    // order and sizes have to match what it expects.
    struct FieldParameterAccessRecord {
        std::uint32_t elementType;
        std::uint32_t startIndex;
        std::uint32_t count;
        std::uint32_t unused;
        void* values;
    };
    // Single-entry record given with kEntryAccess: on a write both fields are input, and on a read
    // index is input and value is filled in.
    struct FieldParameterIntRecord {
        std::uint32_t value;
        std::uint32_t index;
    };
};
// Runs every TEST_P of this fixture for each applet in kAppletsWithRgbLookupTables.
KALT_TEST_OVER_APPLETS(RgbLookupTables, kAppletsWithRgbLookupTables);

// Entries 0, 1, the middle and the last of every table; the largest gain is the applet's.
TEST_P(RgbLookupTables, ProcessingTablesAtTheirEnds) {
    // Marks a case whose gain must be the applet's own largestGain(), which differs per applet and
    // so cannot be written into the table; no case uses a real gain of -1.
    constexpr double kLargestGain = -1.0;
    // Kestrel, Avocet, Godwit.
    using Entries = PerApplet<std::array<std::uint32_t, 4>, 3>;
    struct Case {
        const char* name;
        double offset, gain, gamma;
        std::int32_t invert;
        Entries at; // entries 0, 1, the middle and the last
    };
    // The expected values agree with largest·(i/largest)^(1/gamma), scaled by gain and rounded.
    // For example, with Kestrel and gamma 2, entry 1 gives √4095 ≈ 64 and the middle entry gives
    // √(2048·4095) ≈ 2896; on the 8-bit applets the same entries give √255 ≈ 16 and √(128·255) ≈
    // 181. Inverted tables read largest minus that value, so 4095 − 2048 = 2047. With a negative
    // gamma, entry 0 becomes 0 raised to a negative power, which is infinite and is pinned to the
    // largest value.
    const Case cases[] = {
        {"identity", 0, 1, 1, 0, {{{0, 1, 2048, 4095}, {0, 1, 128, 255}, {0, 1, 128, 255}}}},
        {"inverted", 0, 1, 1, 1, {{{4095, 4094, 2047, 0}, {255, 254, 127, 0}, {255, 254, 127, 0}}}},
        {"offset -1", -1, 1, 1, 0, {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}},
        {"offset -1 inverted",
         -1,
         1,
         1,
         1,
         {{{4095, 4095, 4095, 4095}, {255, 255, 255, 255}, {255, 255, 255, 255}}}},
        {"offset 1 saturates",
         1,
         1,
         1,
         0,
         {{{4095, 4095, 4095, 4095}, {255, 255, 255, 255}, {255, 255, 255, 255}}}},
        {"largest gain",
         0,
         kLargestGain,
         1,
         0,
         {{{0, 4095, 4095, 4095}, {0, 255, 255, 255}, {0, 255, 255, 255}}}},
        {"gain 0", 0, 0, 1, 0, {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}},
        {"gamma 2", 0, 1, 2, 0, {{{0, 64, 2896, 4095}, {0, 16, 181, 255}, {0, 16, 181, 255}}}},
        {"negative gamma pins infinity",
         0,
         1,
         -1,
         0,
         {{{4095, 4095, 4095, 4095}, {255, 255, 255, 255}, {255, 255, 255, 255}}}},
        {"negative gamma inverted", 0, 1, -1, 1, {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}},
    };
    // Gives 2048 on Kestrel and 128 on the 8-bit applets, matching the third column of each row.
    const std::uint32_t middle = entries() / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Selects this applet's row of expected entries.
        const auto& at = of(c.at);
        // Nothing is reset between cases, so each case sets all four values and its result does
        // not depend on the case before.
        ASSERT_EQ(set(FG_PROCESSING_OFFSET, c.offset), 0);
        ASSERT_EQ(set(FG_PROCESSING_GAIN, c.gain == kLargestGain ? largestGain() : c.gain), 0);
        ASSERT_EQ(set(FG_PROCESSING_GAMMA, c.gamma), 0);
        ASSERT_EQ(set(FG_PROCESSING_INVERT, c.invert), 0);
        // Processing applies the same to every channel, so all three design tables must show the
        // same four entries.
        for (const auto& table : designTables()) {
            EXPECT_EQ(table[0], at[0]);
            EXPECT_EQ(table[1], at[1]);
            EXPECT_EQ(table[middle], at[2]);
            EXPECT_EQ(table[largest()], at[3]);
        }
        // Reads the blue middle entry back through the export, which checks that the applet's
        // answer matches what reached the design.
        FieldParameterIntRecord entry{0, middle};
        ASSERT_EQ(ex().Fg_getParameterWithType(instance->slot(), FG_LUT_VALUE_BLUE, &entry, 0, kEntryAccess),
                  0);
        EXPECT_EQ(entry.value, at[2]);
    }
}

TEST_P(RgbLookupTables, ProcessingValuesAreRefusedOutsideTheirRanges) {
    struct Case {
        std::int32_t id;
        double value;
        std::int32_t expected;
    };
    // Accepted limits and the first refused value beyond them: gain from 0 to largestGain(),
    // offset from -1 to 1, and gamma down to -1000 but not 1000.5 or NaN.
    const Case cases[] = {
        {FG_PROCESSING_GAIN, largestGain(), 0},
        {FG_PROCESSING_GAIN, largestGain() + 0.5, kValueNotAllowed},
        {FG_PROCESSING_GAIN, -0.5, kValueNotAllowed},
        {FG_PROCESSING_OFFSET, -1.0, 0},
        {FG_PROCESSING_OFFSET, 1.0, 0},
        {FG_PROCESSING_OFFSET, 1.5, kValueNotAllowed},
        {FG_PROCESSING_GAMMA, -1000.0, 0},
        {FG_PROCESSING_GAMMA, 1000.5, kValueNotAllowed},
        {FG_PROCESSING_GAMMA, std::nan(""), kValueNotAllowed},
    };
    for (const Case& c : cases) {
        // The previous value is read before each set because the cases run in order on one
        // instance. For example, the refused largestGain() + 0.5 must leave the largestGain()
        // stored by the case before it.
        const double before = get<double>(c.id);
        EXPECT_EQ(set(c.id, c.value), c.expected) << c.id << " " << c.value;
        if (c.expected == 0) {
            // Checks for an exact match, so an accepted value must be stored as given, with no
            // rounding.
            EXPECT_EQ(get<double>(c.id), c.value);
        } else {
            EXPECT_EQ(get<double>(c.id), before);
        }
    }
    // The invert switch refuses 2.
    EXPECT_EQ(set(FG_PROCESSING_INVERT, std::int32_t{2}), kValueNotAllowed);
}

TEST_P(RgbLookupTables, FileTypeLeavesTablesToTheFileAndLocksTheProcessor) {
    // Type 0 hands the tables over to the custom file. After it, the file node's access becomes 7
    // and the gain's becomes 1, and type 3 swaps them back.
    ASSERT_EQ(set(FG_LUT_TYPE, std::int32_t{0}), 0);
    EXPECT_EQ(instance->nodeOf(FG_LUT_CUSTOM_FILE)->access, 7);
    EXPECT_EQ(instance->nodeOf(FG_PROCESSING_GAIN)->access, 1);
    // The journal is emptied so the count below covers only the two processing sets made under the
    // file type.
    ksim_journalClear();
    ASSERT_EQ(set(FG_PROCESSING_INVERT, std::int32_t{1}), 0);
    ASSERT_EQ(set(FG_PROCESSING_GAIN, 2.0), 0);
    // Both sets are accepted and stored, yet nothing reaches the design while the file type is
    // selected, so the red table stays the identity.
    EXPECT_EQ(ksim_journalCount(), 0);
    EXPECT_EQ(designTables()[0][largest()], largest());
    // Type 3 recomputes the tables from the invert 1 and gain 2 stored meanwhile. Entry 0 becomes
    // largest − 0 = largest, and the last entry becomes largest − min(2·largest, largest) = 0.
    ASSERT_EQ(set(FG_LUT_TYPE, std::int32_t{3}), 0); // computed from the values stored meanwhile
    EXPECT_EQ(designTables()[1][0], largest());
    EXPECT_EQ(designTables()[1][largest()], 0u);
    EXPECT_EQ(instance->nodeOf(FG_LUT_CUSTOM_FILE)->access, 1);
    EXPECT_EQ(instance->nodeOf(FG_PROCESSING_GAMMA)->access, 7);
    // Type 1 is refused.
    EXPECT_EQ(set(FG_LUT_TYPE, std::int32_t{1}), kValueNotAllowed);
}

TEST_P(RgbLookupTables, RangeAndEntryWritesCheckTheWholeRecord) {
    const std::uint32_t n = entries();
    // Every case refills the values with 7 and then sets the count-th element to lastValue, which
    // tests the check on the last value of a block.
    std::vector<std::uint32_t> values(n, 7);
    struct Case {
        const char* name;
        std::uint32_t elementType, start, count;
        std::uint32_t lastValue;
        std::int32_t expected;
    };
    // A block is checked as a whole before anything is stored. For example, starting at 1 with n
    // entries ends one past the table, and the signed case fails only because its fifth value, n,
    // exceeds largest(). In both cases the green table must stay equal to 'before'.
    const Case cases[] = {
        {"all entries from 0", 2, 0, n, 7, 0},
        {"all entries from 1", 2, 1, n, 7, kValueNotAllowed},
        {"start past the end", 2, n, 0, 7, kValueNotAllowed},
        {"last value one too large", 1, 10, 5, n, kValueNotAllowed},
        {"64-bit elements", 4, 0, 2, 7, kUnknown},
        {"last entry", 1, n - 1, 1, n - 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh instance per case makes 'before' the identity table whatever the previous case
        // stored.
        create();
        const auto before = designTables()[1];
        std::fill(values.begin(), values.end(), 7);
        // Guards the case with a count of 0, which would otherwise index element -1.
        if (c.count > 0) {
            values[c.count - 1] = c.lastValue;
        }
        FieldParameterAccessRecord record{c.elementType, c.start, c.count, 0, values.data()};
        EXPECT_EQ(
            ex().Fg_setParameterWithType(instance->slot(), FG_LUT_VALUE_GREEN, &record, 0, kFieldAccess),
            c.expected);
        auto expected = before;
        // Only an accepted block changes the expected table, at start..start+count.
        if (c.expected == 0) {
            std::copy_n(values.begin(), c.count, expected.begin() + c.start);
        }
        EXPECT_EQ(designTables()[1], expected);
        std::vector<std::uint32_t> copy(n);
        // Reads the whole green table back as an unsigned block, so the applet's copy must match
        // the design's copy.
        FieldParameterAccessRecord read{2, 0, n, 0, copy.data()};
        ASSERT_EQ(ex().Fg_getParameterWithType(instance->slot(), FG_LUT_VALUE_GREEN, &read, 0, kFieldAccess),
                  0);
        EXPECT_EQ(copy, expected);
    }
    struct EntryCase {
        std::uint32_t value, index;
        std::int32_t expected;
    };
    // Cases: value 5 at the last index is accepted, value n is too large by one, and index n lies
    // one past the table.
    for (const EntryCase& e :
         {EntryCase{5, n - 1, 0}, EntryCase{n, 0, kValueNotAllowed}, EntryCase{1, n, kValueNotAllowed}}) {
        FieldParameterIntRecord entry{e.value, e.index};
        EXPECT_EQ(ex().Fg_setParameterWithType(instance->slot(), FG_LUT_VALUE_RED, &entry, 0, kEntryAccess),
                  e.expected);
    }
    // Only the first entry case reached the red table, so entry 0 keeps its identity value 0.
    EXPECT_EQ(designTables()[0][n - 1], 5u);
    EXPECT_EQ(designTables()[0][0], 0u);
    FieldParameterIntRecord last{0, n - 1};
    ASSERT_EQ(ex().Fg_getParameterWithType(instance->slot(), FG_LUT_VALUE_RED, &last, 0, kEntryAccess), 0);
    EXPECT_EQ(last.value, 5u);
    // Reading one entry past the table gives kUnknown, whereas writing there gave
    // kValueNotAllowed.
    FieldParameterIntRecord outside{0, n};
    EXPECT_EQ(ex().Fg_getParameterWithType(instance->slot(), FG_LUT_VALUE_RED, &outside, 0, kEntryAccess),
              kUnknown);
    // A block read one entry past the end is also refused with kUnknown.
    FieldParameterAccessRecord tooFar{2, 1, n, 0, values.data()};
    EXPECT_EQ(ex().Fg_getParameterWithType(instance->slot(), FG_LUT_VALUE_RED, &tooFar, 0, kFieldAccess),
              kUnknown);
}

TEST_P(RgbLookupTables, RefusedTableWritesPutTheOldEntriesBack) {
    std::uint32_t values[3] = {1, 2, 3};
    FieldParameterAccessRecord range{2, 100, 3, 0, values};
    // The next write to the blue design array fails once with kInjected, and the export returns
    // that code unchanged.
    ksim_failWrite(kLutNames[2], kInjected, KSIM_ONCE);
    EXPECT_EQ(ex().Fg_setParameterWithType(instance->slot(), FG_LUT_VALUE_BLUE, &range, 0, kFieldAccess),
              kInjected);
    FieldParameterIntRecord entry{9, 101};
    // The failure is armed again because KSIM_ONCE consumed it on the block write.
    ksim_failWrite(kLutNames[2], kInjected, KSIM_ONCE);
    EXPECT_EQ(ex().Fg_setParameterWithType(instance->slot(), FG_LUT_VALUE_BLUE, &entry, 0, kEntryAccess),
              kInjected);
    // Reads the applet's copy of entries 100 to 102. Getting the identity values back shows that
    // neither failed write left its values (1, 2, 3 or 9) behind.
    std::uint32_t copy[3] = {};
    FieldParameterAccessRecord read{2, 100, 3, 0, copy};
    ASSERT_EQ(ex().Fg_getParameterWithType(instance->slot(), FG_LUT_VALUE_BLUE, &read, 0, kFieldAccess), 0);
    EXPECT_EQ(copy[0], 100u); // identity table of the defaults
    EXPECT_EQ(copy[1], 101u);
    EXPECT_EQ(copy[2], 102u);
}

// Each applet gets its own work folder, named after it, so the runs of different applets never
// share files.
class RgbLutFiles : public RgbLookupTables {
protected:
    ScopedWorkFolder folder{"rgb-lookup-tables-" + applet()};
    std::string path(const char* name) { return (folder.path() / name).string(); }
};
KALT_TEST_OVER_APPLETS(RgbLutFiles, kAppletsWithRgbLookupTables);

TEST_P(RgbLutFiles, SavedTablesLoadBackIntoEachChannel) {
    // Distinct channels: red inverted entry by entry, green and blue computed.
    std::vector<std::uint32_t> red(entries());
    // Red is written as the reverse of the identity while green and blue stay computed, so a load
    // that mixed up the channels would not reproduce 'saved'.
    for (std::uint32_t i = 0; i < entries(); ++i) {
        red[i] = largest() - i;
    }
    FieldParameterAccessRecord record{2, 0, entries(), 0, red.data()};
    ASSERT_EQ(ex().Fg_setParameterWithType(instance->slot(), FG_LUT_VALUE_RED, &record, 0, kFieldAccess), 0);
    // Takes the design tables just before the save; the load must restore exactly these.
    const auto saved = designTables();
    ASSERT_EQ(setText(FG_LUT_SAVE_FILE, path("saved.lut")), 0);
    EXPECT_EQ(getText(FG_LUT_SAVE_FILE), path("saved.lut"));
    std::ifstream written(path("saved.lut"));
    std::string magic;
    std::getline(written, magic);
    // The saved file must start with this header line.
    EXPECT_EQ(magic, "# Lut data file v1.1");

    // Gain 0 zeroes every table, so the values loaded later are visible.
    ASSERT_EQ(set(FG_PROCESSING_GAIN, 0.0), 0);                   // all tables 0
    // With the processor still selected, the path is only stored. Red entry 0, which was largest
    // in the file, stays 0.
    ASSERT_EQ(setText(FG_LUT_CUSTOM_FILE, path("saved.lut")), 0); // stored; the processor is still on
    EXPECT_EQ(designTables()[0][0], 0u);
    // Switching to the file type loads the stored path, which also shows that the stored path is
    // kept across the type change.
    ASSERT_EQ(set(FG_LUT_TYPE, std::int32_t{0}), 0);
    EXPECT_EQ(designTables(), saved);
    EXPECT_EQ(getText(FG_LUT_CUSTOM_FILE), path("saved.lut"));
}

TEST_P(RgbLutFiles, ShortFileReplacesOnlyTheStartOfEachTable) {
    {
        // Writes a header and three sections, each with 100 lines of "index,value;". Every entry
        // of a section gets the same value: 10 for red, 20 for green and 30 for blue.
        std::ofstream file(path("short.lut"));
        file << "# Lut data file v1.1\n";
        for (int c = 0; c < 3; ++c) {
            file << "\n\n" << (c == 0 ? "[red]" : c == 1 ? "[green]" : "[blue]") << "\n\n";
            file << "id=" << c << ";\nnrOfElements=100;\nformat=0;\nnumber=0;\n";
            for (int i = 0; i < 100; ++i) {
                file << i << "," << (c + 1) * 10 << ";\n";
            }
        }
    }
    // The file type is selected first, so setting the path loads it at once.
    ASSERT_EQ(set(FG_LUT_TYPE, std::int32_t{0}), 0);
    ASSERT_EQ(setText(FG_LUT_CUSTOM_FILE, path("short.lut")), 0);
    const auto tables = designTables();
    for (std::uint32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(tables[c][0], (c + 1) * 10);
        EXPECT_EQ(tables[c][99], (c + 1) * 10);
        // A file with 100 entries leaves entry 100 and beyond at the default identity values.
        EXPECT_EQ(tables[c][100], 100u); // identity table of the defaults
        EXPECT_EQ(tables[c][largest()], largest());
    }
}

TEST_P(RgbLutFiles, FilePathsAreRefusedAndKeptAsBefore) {
    ASSERT_EQ(set(FG_LUT_TYPE, std::int32_t{0}), 0);
    // Gives the save path a known value, so a refused save can be checked to keep "first.lut".
    ASSERT_EQ(setText(FG_LUT_SAVE_FILE, path("first.lut")), 0);
    struct Case {
        const char* name;
        std::int32_t id;
        std::string value;
        std::int32_t expected;
        std::string kept;
    };
    {
        // The file announces 5000 entries on Kestrel, which has 4096, and 70000 on the RGB
        // applets, which allow 65536.
        std::ofstream bad(path("bad.lut"));
        // More entries than a file may bring: Kestrel's as many as its tables hold, the RGB
        // applets' up to 65536, whose start fills the tables.
        bad << "# Lut data file v1.1\n\n[red]\n\nid=0;\nnrOfElements="
            << of<std::uint32_t>({5000, 70000, 70000}) << ";\n";
    }
    // Whenever a path is refused, the path stored before stays readable: "first.lut" for the save
    // path and an empty text for the custom file. path("") already ends with the separator, so the
    // longest path is exactly 1023 characters. That length passes the check that refuses 1024
    // characters, and the save itself then fails.
    const Case cases[] = {
        {"save into a missing folder", FG_LUT_SAVE_FILE, path("missing/x.lut"), kFileFailed,
         path("first.lut")},
        {"missing custom file", FG_LUT_CUSTOM_FILE, path("none.lut"), kFileMissing, ""},
        {"more entries than a file may bring", FG_LUT_CUSTOM_FILE, path("bad.lut"), kFileFailed, ""},
        {"path longer than a text answer", FG_LUT_CUSTOM_FILE, std::string(1024, 'a'), kValueNotAllowed, ""},
        {"longest path", FG_LUT_SAVE_FILE, path(std::string(1023 - path("").size(), 'b').c_str()),
         kFileFailed, path("first.lut")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(setText(c.id, c.value), c.expected);
        EXPECT_EQ(getText(c.id), c.kept);
    }
    // An empty custom path is accepted and loads nothing.
    EXPECT_EQ(setText(FG_LUT_CUSTOM_FILE, ""), 0); // an empty path loads nothing
}

// ---- lookup-table block records without values ----

// A block record that announces entries but carries no values is the interface's NULL value
// pointer, for writes and reads alike: -2070 after the checks of the record's place and element
// type, nothing stored and nothing sent to the design. An empty block needs no values.
TEST_P(RgbLookupTables, BlockRecordsWithoutValuesAreRefusedAsNullPointers) {
    struct Case {
        const char* name;
        std::uint32_t elementType, start, count;
        std::int32_t setExpected, getExpected;
    };
    // The place of the block is checked before the missing values. On a set, a block starting at
    // entries() therefore gives kValueNotAllowed, while a get reports kUnknown for it. An empty
    // block passes both calls, and its set still sends one write to the design array.
    const Case cases[] = {
        {"one entry", 2, 0, 1, kUnknown, kUnknown},
        {"signed entries at the end", 1, entries() - 96, 96, kUnknown, kUnknown},
        {"whole table of entry records", kEntryAccess, 0, entries(), kUnknown, kUnknown},
        {"outside the table first", 2, entries(), 1, kValueNotAllowed, kUnknown},
        {"empty block", 2, 10, 0, 0, 0},
    };
    // This list follows the order of kLutNames, so index c names the same channel in both.
    const std::int32_t channels[] = {FG_LUT_VALUE_RED, FG_LUT_VALUE_GREEN, FG_LUT_VALUE_BLUE};
    // Taken once: no case may change any table, so every channel must still match it at the end.
    const auto before = designTables();
    for (std::size_t c = 0; c < std::size(channels); ++c) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(kLutNames[c]) + ", " + k.name);
            FieldParameterAccessRecord record{k.elementType, k.start, k.count, 0, nullptr};
            // Clearing the journal for each case makes writesOf count only the set of this case.
            ksim_journalClear();
            EXPECT_EQ(ex().Fg_setParameterWithType(instance->slot(), channels[c], &record, 0, kFieldAccess),
                      k.setExpected);
            EXPECT_EQ(writesOf(kLutNames[c]), k.setExpected == 0 ? 1 : 0);
            EXPECT_EQ(ex().Fg_getParameterWithType(instance->slot(), channels[c], &record, 0, kFieldAccess),
                      k.getExpected);
        }
        // After the cases, the applet's copy of each channel must still equal the design's copy
        // taken before them.
        std::vector<std::uint32_t> copy(entries());
        FieldParameterAccessRecord read{2, 0, entries(), 0, copy.data()};
        ASSERT_EQ(ex().Fg_getParameterWithType(instance->slot(), channels[c], &read, 0, kFieldAccess), 0);
        EXPECT_EQ(copy, before[c]);
    }
    EXPECT_EQ(designTables(), before);
}

} // namespace

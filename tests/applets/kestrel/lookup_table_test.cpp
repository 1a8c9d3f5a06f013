// The Kestrel lookup tables through the exports on the simulated board: three tables of 4096
// entries of 12 bits, computed by the processor or written entry by entry and block by block, and
// their files. Each test looks at what reached the simulated design. (The rest of the image path
// runs over every applet that builds it in: tests/applets/common.)
#include "KestrelTestSupport.h"

#include "kalt_sim/simctl.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using kestrel_test::kUnknown;
using kestrel_test::kValueNotAllowed;

// Device handle that every instance in these tests is created with.
constexpr std::uint64_t kDevice = 0x1A6E;
// kFileMissing is returned when the custom file path does not exist. kFileFailed is returned when
// a file cannot be written or parsed, as the file cases below show.
constexpr std::int32_t kFileMissing = -2076;
constexpr std::int32_t kFileFailed = -5001;
constexpr std::int32_t kInjected = -77; // a design write refused by the simulated runtime

using namespace kalt::sdk;

// Type codes used in place of a value type. kFieldAccess passes a FieldParameterAccessRecord block
// and kEntryAccess passes one FieldParameterIntRecord. ksim_getValue takes kFieldAccess too.
constexpr std::int32_t kFieldAccess = 0x1000;
constexpr std::int32_t kEntryAccess = 0x1002;

// Design parameter names of the red, green and blue tables, in the order designTables returns
// them.
const char* const kLutNames[] = {"Device1_Process0_LookupTable_R_LUTcontent",
                                 "Device1_Process0_LookupTable_G_LUTcontent",
                                 "Device1_Process0_LookupTable_B_LUTcontent"};

// Maps a C++ type to the export's type code. Double is tested first because it is also 8 bytes;
// any other 8-byte type gives 4, a smaller signed type 1 and a smaller unsigned type 2. For
// example, int32_t gives 1 and uint32_t gives 2.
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

// One Kestrel instance with its defaults applied; the journal starts empty.
class KestrelLookupTables : public ::testing::Test {
protected:
    void SetUp() override {
        ksim_reset();
        create();
    }
    void TearDown() override {
        // The instance is destroyed before the reset, so its teardown runs against the simulator
        // state it was created in.
        instance.reset();
        ksim_reset();
    }

    void create() {
        // The old instance is released before the new one is made on the same device. Clearing the
        // journal afterwards keeps the writes made while applying defaults out of writesOf.
        instance.reset();
        instance = std::make_unique<kalt::host::AppletInstance>(kestrel_test::kestrelLibrary(), kDevice, 0);
        ASSERT_TRUE(instance->created()) << instance->creationError();
        ksim_journalClear();
    }

    const kalt::host::AppletExports& ex() { return instance->exports(); }

    template <class T> std::int32_t set(std::int32_t id, T value) {
        // Passes the address of the by-value copy and returns the export's status unchanged, so
        // callers can expect refusals.
        return ex().Fg_setParameterWithType(instance->slot(), id, &value, 0, typeOf<T>());
    }
    std::int32_t setText(std::int32_t id, const std::string& text) {
        return ex().Fg_setParameterWithType(instance->slot(), id, text.c_str(), 0, 6);
    }
    template <class T> T get(std::int32_t id) {
        T value{};
        // A failed read is reported as a test failure but still returns the zero-initialised
        // value.
        EXPECT_EQ(ex().Fg_getParameterWithType(instance->slot(), id, &value, 0, typeOf<T>()), 0) << id;
        return value;
    }
    std::string getText(std::int32_t id) {
        // The buffer is zeroed so that the returned string is terminated even if the export writes
        // less.
        char buffer[2048] = {};
        EXPECT_EQ(ex().Fg_getParameterWithType(instance->slot(), id, buffer, 0, 6), 0) << id;
        return buffer;
    }

    // Writes of the named design parameter since the journal was cleared.
    static int writesOf(const std::string& name) {
        int count = 0;
        // Walks every journal entry since the last clear and counts exact name matches.
        for (std::int32_t i = 0; i < ksim_journalCount(); ++i) {
            KsimWrite entry{};
            ksim_journalEntry(i, &entry);
            count += name == entry.name ? 1 : 0;
        }
        return count;
    }
    // Block record for kFieldAccess: element type, first index, entry count, and values pointing
    // at count elements. The tests accept element types 1 and 2 and refuse 4.
    struct FieldParameterAccessRecord {
        std::uint32_t elementType;
        std::uint32_t startIndex;
        std::uint32_t count;
        std::uint32_t unused;
        void* values;
    };
    // Single-entry record for kEntryAccess. On a read the export fills value for the given index.
    struct FieldParameterIntRecord {
        std::uint32_t value;
        std::uint32_t index;
    };

    std::unique_ptr<kalt::host::AppletInstance> instance;
};

// The three design tables as the design holds them.
std::vector<std::vector<std::uint32_t>> designTables() {
    std::vector<std::vector<std::uint32_t>> tables;
    for (const char* name : kLutNames) {
        std::vector<std::uint32_t> values(4096);
        // The fixture's record types are protected, so this free function declares a
        // layout-identical struct.
        struct {
            std::uint32_t elementType, startIndex, count, unused;
            void* values;
        } record{2, 0, 4096, 0, values.data()};
        // Reads straight from the simulated design with a null handle, bypassing the applet's
        // exports. The test thus sees what actually reached the design.
        EXPECT_EQ(ksim_getValue(nullptr, name, &record, kFieldAccess), 0);
        tables.push_back(values);
    }
    return tables;
}

TEST_F(KestrelLookupTables, ProcessingTablesAtTheirEnds) {
    struct Case {
        const char* name;
        double offset, gain, gamma;
        std::int32_t invert;
        std::uint32_t at0, at1, at2048, at4095;
    };
    const Case cases[] = {
        {"identity", 0, 1, 1, 0, 0, 1, 2048, 4095},
        {"inverted", 0, 1, 1, 1, 4095, 4094, 2047, 0},
        {"offset -1", -1, 1, 1, 0, 0, 0, 0, 0},
        {"offset -1 inverted", -1, 1, 1, 1, 4095, 4095, 4095, 4095},
        {"offset 1 saturates", 1, 1, 1, 0, 4095, 4095, 4095, 4095},
        {"gain 4096", 0, 4096, 1, 0, 0, 4095, 4095, 4095},
        {"gain 0", 0, 0, 1, 0, 0, 0, 0, 0},
        {"gamma 2", 0, 1, 2, 0, 0, 64, 2896, 4095},
        {"negative gamma pins infinity", 0, 1, -1, 0, 4095, 4095, 4095, 4095},
        {"negative gamma inverted", 0, 1, -1, 1, 0, 0, 0, 0},
    };
    // All three tables must hold the same four values. The gamma 2 row agrees with
    // 4095·(i/4095)^(1/2): index 2048 gives about 2896 and index 1 about 64. Offset ±1 drives
    // every entry to one end, and gain 4096 already saturates at index 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(set(FG_PROCESSING_OFFSET, c.offset), 0);
        ASSERT_EQ(set(FG_PROCESSING_GAIN, c.gain), 0);
        ASSERT_EQ(set(FG_PROCESSING_GAMMA, c.gamma), 0);
        ASSERT_EQ(set(FG_PROCESSING_INVERT, c.invert), 0);
        for (const auto& table : designTables()) {
            EXPECT_EQ(table[0], c.at0);
            EXPECT_EQ(table[1], c.at1);
            EXPECT_EQ(table[2048], c.at2048);
            EXPECT_EQ(table[4095], c.at4095);
        }
        // Reading one blue entry through the export confirms that the export's own copy matches
        // the design at index 2048.
        FieldParameterIntRecord entry{0, 2048};
        ASSERT_EQ(ex().Fg_getParameterWithType(instance->slot(), FG_LUT_VALUE_BLUE, &entry, 0, kEntryAccess),
                  0);
        EXPECT_EQ(entry.value, c.at2048);
    }
}

TEST_F(KestrelLookupTables, ProcessingValuesAreRefusedOutsideTheirRanges) {
    struct Case {
        std::int32_t id;
        double value;
        std::int32_t expected;
    };
    const Case cases[] = {
        {FG_PROCESSING_GAIN, 4096.0, 0},
        {FG_PROCESSING_GAIN, 4096.5, kValueNotAllowed},
        {FG_PROCESSING_GAIN, -0.5, kValueNotAllowed},
        {FG_PROCESSING_OFFSET, -1.0, 0},
        {FG_PROCESSING_OFFSET, 1.0, 0},
        {FG_PROCESSING_OFFSET, 1.5, kValueNotAllowed},
        {FG_PROCESSING_GAMMA, -1000.0, 0},
        {FG_PROCESSING_GAMMA, 1000.5, kValueNotAllowed},
        {FG_PROCESSING_GAMMA, std::nan(""), kValueNotAllowed},
    };
    for (const Case& c : cases) {
        // The value is read before the write, so a refused write can be shown to leave it
        // unchanged. The bounds pass at gain 4096, offset ±1 and gamma −1000; 4096.5, −0.5, 1.5,
        // 1000.5 and NaN are refused.
        const double before = get<double>(c.id);
        EXPECT_EQ(set(c.id, c.value), c.expected) << c.id << " " << c.value;
        if (c.expected == 0) {
            EXPECT_EQ(get<double>(c.id), c.value);
        } else {
            EXPECT_EQ(get<double>(c.id), before);
        }
    }
    EXPECT_EQ(set(FG_PROCESSING_INVERT, std::int32_t{2}), kValueNotAllowed);
}

TEST_F(KestrelLookupTables, FileTypeLeavesTablesToTheFileAndLocksTheProcessor) {
    // With LUT type 0, processing values are still stored but send nothing to the design: the
    // journal stays empty and the red table keeps its identity end.
    ASSERT_EQ(set(FG_LUT_TYPE, std::int32_t{0}), 0);
    EXPECT_EQ(instance->nodeOf(FG_LUT_CUSTOM_FILE)->access, 7);
    EXPECT_EQ(instance->nodeOf(FG_PROCESSING_GAIN)->access, 1);
    ksim_journalClear();
    ASSERT_EQ(set(FG_PROCESSING_INVERT, std::int32_t{1}), 0);
    ASSERT_EQ(set(FG_PROCESSING_GAIN, 2.0), 0);
    EXPECT_EQ(ksim_journalCount(), 0);
    EXPECT_EQ(designTables()[0][4095], 4095u);
    ASSERT_EQ(set(FG_LUT_TYPE, std::int32_t{3}), 0); // computed from the values stored meanwhile
    // Invert 1 with gain 2 gives 4095 at index 0 and 0 at index 4095, since the uninverted value
    // saturates at the top end.
    EXPECT_EQ(designTables()[1][0], 4095u);
    EXPECT_EQ(designTables()[1][4095], 0u);
    EXPECT_EQ(instance->nodeOf(FG_LUT_CUSTOM_FILE)->access, 1);
    EXPECT_EQ(instance->nodeOf(FG_PROCESSING_GAMMA)->access, 7);
    // Type 1 is refused among the types tried here.
    EXPECT_EQ(set(FG_LUT_TYPE, std::int32_t{1}), kValueNotAllowed);
}

TEST_F(KestrelLookupTables, RangeAndEntryWritesCheckTheWholeRecord) {
    std::vector<std::uint32_t> values(4096, 7);
    struct Case {
        const char* name;
        std::uint32_t elementType, start, count;
        std::uint32_t lastValue;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"all 4096 from 0", 2, 0, 4096, 7, 0},
        {"4096 from 1", 2, 1, 4096, 7, kValueNotAllowed},
        {"start 4096", 2, 4096, 0, 7, kValueNotAllowed},
        {"last value 4096", 1, 10, 5, 4096, kValueNotAllowed},
        {"64-bit elements", 4, 0, 2, 7, kUnknown},
        {"last entry", 1, 4095, 1, 4095, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh instance per case means a refused record is compared against untouched defaults.
        // A record is applied only if its whole range fits in 0..4095 and every value fits in 12
        // bits. Otherwise nothing is stored: start 1 with count 4096 runs past the end, and a last
        // value of 4096 sinks the block even though the rest are 7.
        create();
        const auto before = designTables()[1];
        std::fill(values.begin(), values.end(), 7);
        // Only the last element of the block carries the edge value; the guard avoids indexing
        // with count 0.
        if (c.count > 0) {
            values[c.count - 1] = c.lastValue;
        }
        FieldParameterAccessRecord record{c.elementType, c.start, c.count, 0, values.data()};
        EXPECT_EQ(
            ex().Fg_setParameterWithType(instance->slot(), FG_LUT_VALUE_GREEN, &record, 0, kFieldAccess),
            c.expected);
        auto expected = before;
        if (c.expected == 0) {
            // On success, the expected table is the old one with the block copied in at start.
            std::copy_n(values.begin(), c.count, expected.begin() + c.start);
        }
        EXPECT_EQ(designTables()[1], expected);
        std::vector<std::uint32_t> copy(4096);
        FieldParameterAccessRecord read{2, 0, 4096, 0, copy.data()};
        // The export's read-back must agree with the design after both accepted and refused
        // writes.
        ASSERT_EQ(ex().Fg_getParameterWithType(instance->slot(), FG_LUT_VALUE_GREEN, &read, 0, kFieldAccess),
                  0);
        EXPECT_EQ(copy, expected);
    }
    struct EntryCase {
        std::uint32_t value, index;
        std::int32_t expected;
    };
    // Value 4096 and index 4096 are both refused. Only the first entry write changes red, at index
    // 4095, while index 0 keeps its default 0.
    for (const EntryCase& e : {EntryCase{5, 4095, 0}, EntryCase{4096, 0, kValueNotAllowed},
                               EntryCase{1, 4096, kValueNotAllowed}}) {
        FieldParameterIntRecord entry{e.value, e.index};
        EXPECT_EQ(ex().Fg_setParameterWithType(instance->slot(), FG_LUT_VALUE_RED, &entry, 0, kEntryAccess),
                  e.expected);
    }
    EXPECT_EQ(designTables()[0][4095], 5u);
    EXPECT_EQ(designTables()[0][0], 0u);
    FieldParameterIntRecord last{0, 4095};
    ASSERT_EQ(ex().Fg_getParameterWithType(instance->slot(), FG_LUT_VALUE_RED, &last, 0, kEntryAccess), 0);
    EXPECT_EQ(last.value, 5u);
    // Out-of-range reads return kUnknown, both for entry index 4096 and for a block starting at 1
    // with 4096 entries, whereas out-of-range writes returned kValueNotAllowed.
    FieldParameterIntRecord outside{0, 4096};
    EXPECT_EQ(ex().Fg_getParameterWithType(instance->slot(), FG_LUT_VALUE_RED, &outside, 0, kEntryAccess),
              kUnknown);
    FieldParameterAccessRecord tooFar{2, 1, 4096, 0, values.data()};
    EXPECT_EQ(ex().Fg_getParameterWithType(instance->slot(), FG_LUT_VALUE_RED, &tooFar, 0, kFieldAccess),
              kUnknown);
}

TEST_F(KestrelLookupTables, RefusedTableWritesPutTheOldEntriesBack) {
    std::uint32_t values[3] = {1, 2, 3};
    FieldParameterAccessRecord range{2, 100, 3, 0, values};
    // KSIM_ONCE makes only the next design write fail, so the failure is armed again before the
    // entry write. Both calls return the injected code. The read afterwards shows the identity
    // defaults, so the export's copy was put back too.
    ksim_failWrite(kLutNames[2], kInjected, KSIM_ONCE);
    EXPECT_EQ(ex().Fg_setParameterWithType(instance->slot(), FG_LUT_VALUE_BLUE, &range, 0, kFieldAccess),
              kInjected);
    FieldParameterIntRecord entry{9, 101};
    ksim_failWrite(kLutNames[2], kInjected, KSIM_ONCE);
    EXPECT_EQ(ex().Fg_setParameterWithType(instance->slot(), FG_LUT_VALUE_BLUE, &entry, 0, kEntryAccess),
              kInjected);
    std::uint32_t copy[3] = {};
    FieldParameterAccessRecord read{2, 100, 3, 0, copy};
    ASSERT_EQ(ex().Fg_getParameterWithType(instance->slot(), FG_LUT_VALUE_BLUE, &read, 0, kFieldAccess), 0);
    EXPECT_EQ(copy[0], 100u); // identity table of the defaults
    EXPECT_EQ(copy[1], 101u);
    EXPECT_EQ(copy[2], 102u);
}

class KestrelLutFiles : public KestrelLookupTables {
protected:
    // Each test gets its own work folder as a member; path builds names inside it.
    kestrel_test::ScopedWorkFolder folder{"kestrel-image-path-luts"};
    std::string path(const char* name) { return (folder.path() / name).string(); }
};

TEST_F(KestrelLutFiles, SavedTablesLoadBackIntoEachChannel) {
    // Distinct channels: red inverted entry by entry, green and blue computed.
    std::vector<std::uint32_t> red(4096);
    for (std::uint32_t i = 0; i < 4096; ++i) {
        red[i] = 4095 - i;
    }
    // Red is written inverted entry by entry while green and blue stay computed, so a file that
    // mixed up channels would not load back equal.
    FieldParameterAccessRecord record{2, 0, 4096, 0, red.data()};
    ASSERT_EQ(ex().Fg_setParameterWithType(instance->slot(), FG_LUT_VALUE_RED, &record, 0, kFieldAccess), 0);
    const auto saved = designTables();
    ASSERT_EQ(setText(FG_LUT_SAVE_FILE, path("saved.lut")), 0);
    EXPECT_EQ(getText(FG_LUT_SAVE_FILE), path("saved.lut"));
    std::ifstream written(path("saved.lut"));
    std::string magic;
    std::getline(written, magic);
    // The saved file must start with this header line.
    EXPECT_EQ(magic, "# Lut data file v1.1");

    ASSERT_EQ(set(FG_PROCESSING_GAIN, 0.0), 0);                   // all tables 0
    // The custom file is stored while the processor type is active but not applied: table 0 still
    // holds the zeros from gain 0. Switching to type 0 loads it.
    ASSERT_EQ(setText(FG_LUT_CUSTOM_FILE, path("saved.lut")), 0); // stored; the processor is still on
    EXPECT_EQ(designTables()[0][0], 0u);
    ASSERT_EQ(set(FG_LUT_TYPE, std::int32_t{0}), 0);
    EXPECT_EQ(designTables(), saved);
    EXPECT_EQ(getText(FG_LUT_CUSTOM_FILE), path("saved.lut"));
}

TEST_F(KestrelLutFiles, ShortFileReplacesOnlyTheStartOfEachTable) {
    {
        // Each channel section is blank lines, the bracketed name, a blank line, four header
        // fields, then 100 "index,value;" lines giving 10, 20 or 30.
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
    ASSERT_EQ(set(FG_LUT_TYPE, std::int32_t{0}), 0);
    ASSERT_EQ(setText(FG_LUT_CUSTOM_FILE, path("short.lut")), 0);
    const auto tables = designTables();
    for (std::uint32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(tables[c][0], (c + 1) * 10);
        EXPECT_EQ(tables[c][99], (c + 1) * 10);
        // The file declares 100 elements, so entries from index 100 keep the identity defaults.
        EXPECT_EQ(tables[c][100], 100u); // identity table of the defaults
        EXPECT_EQ(tables[c][4095], 4095u);
    }
}

TEST_F(KestrelLutFiles, FilePathsAreRefusedAndKeptAsBefore) {
    ASSERT_EQ(set(FG_LUT_TYPE, std::int32_t{0}), 0);
    // Each refused path must leave the previous one readable: first.lut for save, and empty for
    // the custom file, which was never set.
    ASSERT_EQ(setText(FG_LUT_SAVE_FILE, path("first.lut")), 0);
    struct Case {
        const char* name;
        std::int32_t id;
        std::string value;
        std::int32_t expected;
        std::string kept;
    };
    {
        std::ofstream bad(path("bad.lut"));
        // The declared count of 5000 exceeds a 4096-entry table, so loading fails before any entry
        // is read.
        bad << "# Lut data file v1.1\n\n[red]\n\nid=0;\nnrOfElements=5000;\n";
    }
    // The longest path is sized so that folder plus name is 1023 characters, one under the 1024
    // refused above. It passes the length check and fails only when written.
    const Case cases[] = {
        {"save into a missing folder", FG_LUT_SAVE_FILE, path("missing/x.lut"), kFileFailed,
         path("first.lut")},
        {"missing custom file", FG_LUT_CUSTOM_FILE, path("none.lut"), kFileMissing, ""},
        {"more entries than a table holds", FG_LUT_CUSTOM_FILE, path("bad.lut"), kFileFailed, ""},
        {"path longer than a text answer", FG_LUT_CUSTOM_FILE, std::string(1024, 'a'), kValueNotAllowed, ""},
        {"longest path", FG_LUT_SAVE_FILE, path(std::string(1023 - path("").size(), 'b').c_str()),
         kFileFailed, path("first.lut")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(setText(c.id, c.value), c.expected);
        EXPECT_EQ(getText(c.id), c.kept);
    }
    // Setting an empty custom path succeeds.
    EXPECT_EQ(setText(FG_LUT_CUSTOM_FILE, ""), 0); // an empty path loads nothing
}

// ---- lookup-table block records without values ----

// A block record that announces entries but carries no values is the interface's NULL value
// pointer, for writes and reads alike: -2070 after the checks of the record's place and element
// type, nothing stored and nothing sent to the design. An empty block needs no values.
TEST_F(KestrelLookupTables, BlockRecordsWithoutValuesAreRefusedAsNullPointers) {
    struct Case {
        const char* name;
        std::uint32_t elementType, start, count;
        std::int32_t setExpected, getExpected;
    };
    const Case cases[] = {
        {"one entry", 2, 0, 1, kUnknown, kUnknown},
        {"signed entries at the end", 1, 4000, 96, kUnknown, kUnknown},
        {"whole table of entry records", kEntryAccess, 0, 4096, kUnknown, kUnknown},
        {"outside the table first", 2, 4096, 1, kValueNotAllowed, kUnknown},
        {"empty block", 2, 10, 0, 0, 0},
    };
    const std::int32_t channels[] = {FG_LUT_VALUE_RED, FG_LUT_VALUE_GREEN, FG_LUT_VALUE_BLUE};
    const auto before = designTables();
    for (std::size_t c = 0; c < std::size(channels); ++c) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(kLutNames[c]) + ", " + k.name);
            // The values pointer is null in every case. The outside-the-table case hits the place
            // check first, so the write returns kValueNotAllowed while the read returns kUnknown.
            FieldParameterAccessRecord record{k.elementType, k.start, k.count, 0, nullptr};
            ksim_journalClear();
            EXPECT_EQ(ex().Fg_setParameterWithType(instance->slot(), channels[c], &record, 0, kFieldAccess),
                      k.setExpected);
            // Only the accepted empty block reaches the design, as exactly one write. Every
            // refused record sends nothing.
            EXPECT_EQ(writesOf(kLutNames[c]), k.setExpected == 0 ? 1 : 0);
            EXPECT_EQ(ex().Fg_getParameterWithType(instance->slot(), channels[c], &record, 0, kFieldAccess),
                      k.getExpected);
        }
        std::vector<std::uint32_t> copy(4096);
        // After all cases, a full read through the export must still show the channel's original
        // table.
        FieldParameterAccessRecord read{2, 0, 4096, 0, copy.data()};
        ASSERT_EQ(ex().Fg_getParameterWithType(instance->slot(), channels[c], &read, 0, kFieldAccess), 0);
        EXPECT_EQ(copy, before[c]);
    }
    EXPECT_EQ(designTables(), before);
}

} // namespace

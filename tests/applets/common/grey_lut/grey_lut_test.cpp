// The grey lookup table of 4096 entries of 16 bits (applets/common/lut, GreyLookupTable) through
// the exports of every applet that has it, on the simulated board: the table the processor
// computes, the switch and its effect on which processing values can be edited, single-entry and
// range access at their bounds, and lookup-table files written, read back and refused. Each test
// compares the applet's answers with the table that reached the design.
#include "AppletCapabilities.h"
#include "AppletTestSupport.h"
#include "DesignAccess.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kalt::sdk;
using namespace kalt_test;

constexpr std::uint64_t kDevice = 0x6E7;
constexpr std::uint32_t kEntries = 4096;
constexpr std::int32_t kFieldAccess = KSIM_FIELD_ACCESS;
constexpr std::int32_t kEntryAccess = KSIM_FIELD_INT;
constexpr std::int32_t kFileMissing = -2076;
constexpr std::int32_t kFileFailed = -5001;
constexpr std::int32_t kInjected = -91; // a design write refused by the simulated runtime
constexpr std::int32_t kCustom = 0;
constexpr std::int32_t kProcessing = 3;

const std::string kTable = "Device1_Process0_LookupTable_LookupTable_LUTcontent";
const std::int32_t kProcessingIds[] = {FG_PROCESSING_GAIN, FG_PROCESSING_GAMMA, FG_PROCESSING_OFFSET,
                                       FG_PROCESSING_INVERT};

// An instance with its defaults: the processor's table of the start values.
class GreyLut : public AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        open(kDevice, 0);
        ASSERT_TRUE(instance->created());
        sdk = std::make_unique<SdkParameters>(*instance);
        ksim_journalClear();
    }

    // The applet's whole table, read as one range.
    std::vector<std::uint32_t> appletTable() {
        std::vector<std::uint32_t> values(kEntries);
        FieldAccessRecord record{2, 0, kEntries, 0, values.data()};
        EXPECT_EQ(sdk->getRecord(FG_LUT_VALUE, &record, kFieldAccess), 0);
        return values;
    }
    static std::vector<std::uint32_t> designTable() { return designArray(kTable, kEntries); }

    std::int32_t writeRange(std::uint32_t elementType, std::uint32_t start,
                            std::vector<std::uint32_t>& values) {
        FieldAccessRecord record{elementType, start, static_cast<std::uint32_t>(values.size()), 0,
                                 values.data()};
        return sdk->setRecord(FG_LUT_VALUE, &record, kFieldAccess);
    }

    void expectProcessingAccess(std::int32_t access) {
        for (std::int32_t id : kProcessingIds) {
            EXPECT_EQ(sdk->nodeAccess(id), access) << id;
        }
    }

    std::unique_ptr<SdkParameters> sdk;
};

// Entries of the processor's table at a few inputs, for offset, gain, gamma and invert.
struct Curve {
    const char* name;
    double offset, gain, gamma;
    std::int32_t invert;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> entries; // input, output
};

TEST_P(GreyLut, TheProcessorMapsTwelveBitInputsToSixteenBitOutputs) {
    // The defaults compute the table from the start values.
    EXPECT_EQ(designTable()[2048], 32776u);
    EXPECT_EQ(appletTable()[1], 16u);
    const Curve curves[] = {
        {"start values: a straight line",
         0.0,
         1.0,
         1.0,
         0,
         {{0, 0}, {1, 16}, {1000, 16004}, {2048, 32776}, {4095, 65535}}},
        {"gamma 2", 0.0, 1.0, 2.0, 0, {{1, 1024}, {1000, 32385}, {2048, 46346}, {4095, 65535}}},
        {"gamma 0.5", 0.0, 1.0, 0.5, 0, {{1, 0}, {1000, 3908}, {2048, 16392}, {4095, 65535}}},
        {"offset -0.5: the lower half black",
         -0.5,
         1.0,
         1.0,
         0,
         {{0, 0}, {2047, 0}, {2048, 8}, {3000, 15243}, {4095, 32768}}},
        {"gain 2: the upper half clipped",
         0.0,
         2.0,
         1.0,
         0,
         {{1, 32}, {1000, 32007}, {2047, 65519}, {2048, 65535}, {4095, 65535}}},
        {"inverted", 0.0, 1.0, 1.0, 1, {{0, 65535}, {1, 65519}, {2048, 32759}, {4095, 0}}},
        {"inverted with gain 0: all white",
         0.0,
         0.0,
         1.0,
         1,
         {{0, 65535}, {1, 65535}, {2048, 65535}, {4095, 65535}}},
        {"all four", 0.25, 1.0, 2.0, 1, {{0, 32767}, {1000, 19464}, {3071, 2}, {4095, 0}}},
    };
    for (const Curve& c : curves) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sdk->set(FG_PROCESSING_OFFSET, c.offset), 0);
        ASSERT_EQ(sdk->set(FG_PROCESSING_GAMMA, c.gamma), 0);
        ASSERT_EQ(sdk->set(FG_PROCESSING_INVERT, c.invert), 0);
        ASSERT_EQ(sdk->set(FG_PROCESSING_GAIN, c.gain), 0);
        const auto table = appletTable();
        EXPECT_EQ(designTable(), table);
        for (const auto& [input, output] : c.entries) {
            EXPECT_EQ(table[input], output) << "input " << input;
            FieldEntryRecord entry{0, input};
            ASSERT_EQ(sdk->getRecord(FG_LUT_VALUE, &entry, kEntryAccess), 0);
            EXPECT_EQ(entry.value, output) << "input " << input;
        }
    }
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_LUT_IN_BITS), 12u);
    EXPECT_EQ(sdk->get<std::uint32_t>(FG_LUT_OUT_BITS), 16u);
}

// The processing values shape the table only with the processor selected; set in between, they
// are only kept.
TEST_P(GreyLut, ProcessingValuesWaitForTheProcessor) {
    ASSERT_EQ(sdk->set(FG_LUT_TYPE, kCustom), 0);
    ksim_journalClear();
    const auto before = designTable();
    ASSERT_EQ(sdk->set(FG_PROCESSING_INVERT, 1), 0);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_PROCESSING_INVERT), 1);
    EXPECT_TRUE(writtenNames().empty());
    EXPECT_EQ(appletTable(), before);
    ASSERT_EQ(sdk->set(FG_LUT_TYPE, kProcessing), 0);
    EXPECT_EQ(designTable()[0], 65535u);
    EXPECT_EQ(appletTable()[4095], 0u);
    // Out of range, not a number: refused, nothing recomputed.
    ksim_journalClear();
    EXPECT_EQ(sdk->set(FG_PROCESSING_GAIN, 4096.5), kValueNotAllowed);
    EXPECT_EQ(sdk->set(FG_PROCESSING_GAMMA, std::nan("")), kValueNotAllowed);
    EXPECT_EQ(sdk->set(FG_PROCESSING_OFFSET, -1.01), kValueNotAllowed);
    EXPECT_EQ(sdk->set(FG_PROCESSING_INVERT, 2), kValueNotAllowed);
    EXPECT_TRUE(writtenNames().empty());
}

// The switch reaches the design; the processing values are editable only while the processor
// fills a table that is on, and the file only with the file type.
TEST_P(GreyLut, TheSwitchAndTheTypeDecideWhatCanBeEdited) {
    const std::string enable = "Device1_Process0_LookupTable_EnableLUT_Value";
    EXPECT_EQ(sdk->get<std::int32_t>(FG_LUT_ENABLE), 0);
    expectProcessingAccess(kReadOnly);
    ASSERT_EQ(sdk->set(FG_LUT_ENABLE, 1), 0);
    EXPECT_EQ(designValue(enable), 1u);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_LUT_ENABLE), 1);
    expectProcessingAccess(kReadWrite);
    EXPECT_EQ(sdk->nodeAccess(FG_LUT_CUSTOM_FILE), kReadOnly);

    // With an empty file path, the file type changes neither the table nor the design.
    const auto table = designTable();
    ksim_journalClear();
    ASSERT_EQ(sdk->set(FG_LUT_TYPE, kCustom), 0);
    EXPECT_TRUE(writtenNames().empty());
    EXPECT_EQ(appletTable(), table);
    EXPECT_EQ(sdk->nodeAccess(FG_LUT_CUSTOM_FILE), kReadWrite);
    expectProcessingAccess(kReadOnly);
    // Switched on again with the file type: the processing values stay read-only.
    ASSERT_EQ(sdk->set(FG_LUT_ENABLE, 0), 0);
    ASSERT_EQ(sdk->set(FG_LUT_ENABLE, 1), 0);
    expectProcessingAccess(kReadOnly);
    ASSERT_EQ(sdk->set(FG_LUT_TYPE, kProcessing), 0);
    expectProcessingAccess(kReadWrite);
    EXPECT_EQ(sdk->nodeAccess(FG_LUT_CUSTOM_FILE), kReadOnly);

    EXPECT_EQ(sdk->set(FG_LUT_ENABLE, 2), kValueNotAllowed);
    EXPECT_EQ(sdk->set(FG_LUT_TYPE, 1), kValueNotAllowed);
    // A refused switch keeps the stored value; the access already follows the new one.
    ksim_failWrite(enable.c_str(), kInjected, KSIM_ONCE);
    EXPECT_EQ(sdk->set(FG_LUT_ENABLE, 0), kInjected);
    EXPECT_EQ(sdk->get<std::int32_t>(FG_LUT_ENABLE), 1);
    EXPECT_EQ(designValue(enable), 1u);
    expectProcessingAccess(kReadOnly);
}

// Range writes: the record must lie inside the table and carry values of 16 bits; a refused
// record changes neither the applet's table nor the design's.
TEST_P(GreyLut, RangeWritesStayInsideTheTable) {
    struct Case {
        const char* name;
        std::uint32_t elementType, start, count;
        std::uint32_t lastValue;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"the last 96 entries", 2, 4000, 96, 65535, 0},
        {"97 entries from 4000", 2, 4000, 97, 7, kValueNotAllowed},
        {"nothing at the last entry", 2, 4095, 0, 0, 0},
        {"start 4096", 2, 4096, 0, 0, kValueNotAllowed},
        {"all 4096 entries, signed elements", 1, 0, 4096, 12345, 0},
        {"4097 entries", 2, 0, 4097, 7, kValueNotAllowed},
        {"last value above 16 bits", 2, 10, 5, 65536, kValueNotAllowed},
        {"64-bit elements", 4, 0, 2, 7, kUnknown},
        // The applet's copy cannot take elements of the one-entry type, so neither may the design.
        {"elements of the one-entry type", kEntryAccess, 0, 2, 7, kUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = designTable();
        std::vector<std::uint32_t> values(c.count, 7);
        if (c.count > 0) {
            values.back() = c.lastValue;
        }
        ksim_journalClear();
        EXPECT_EQ(writeRange(c.elementType, c.start, values), c.expected);
        auto expected = before;
        if (c.expected == 0) {
            std::copy(values.begin(), values.end(), expected.begin() + c.start);
        }
        EXPECT_EQ(writtenNames().size(), c.expected == 0 ? 1u : 0u);
        EXPECT_EQ(designTable(), expected);
        EXPECT_EQ(appletTable(), expected);
    }
    // A range the design refuses leaves the applet's table as it was.
    const auto before = appletTable();
    std::vector<std::uint32_t> values(8, 99);
    ksim_failWrite(kTable.c_str(), kInjected, KSIM_ONCE);
    EXPECT_EQ(writeRange(2, 100, values), kInjected);
    EXPECT_EQ(appletTable(), before);
    EXPECT_EQ(designTable(), before);
}

TEST_P(GreyLut, EntryAccessStaysInsideTheTable) {
    struct Case {
        std::uint32_t value, index;
        std::int32_t expected;
    };
    for (const Case& c : {Case{65535, 4095, 0}, Case{0, 0, 0}, Case{65536, 0, kValueNotAllowed},
                          Case{1, 4096, kValueNotAllowed}}) {
        SCOPED_TRACE(std::to_string(c.value) + " at " + std::to_string(c.index));
        const auto before = designTable();
        FieldEntryRecord entry{c.value, c.index};
        EXPECT_EQ(sdk->setRecord(FG_LUT_VALUE, &entry, kEntryAccess), c.expected);
        auto expected = before;
        if (c.expected == 0) {
            expected[c.index] = c.value;
        }
        EXPECT_EQ(designTable(), expected);
        EXPECT_EQ(appletTable(), expected);
    }
    FieldEntryRecord outside{0, 4096};
    EXPECT_EQ(sdk->getRecord(FG_LUT_VALUE, &outside, kEntryAccess), kUnknown);
    std::vector<std::uint32_t> values(97);
    FieldAccessRecord tooLong{2, 4000, 97, 0, values.data()};
    EXPECT_EQ(sdk->getRecord(FG_LUT_VALUE, &tooLong, kFieldAccess), kUnknown);
    // A refused entry write puts the old entry back.
    ksim_failWrite(kTable.c_str(), kInjected, KSIM_ONCE);
    FieldEntryRecord entry{5, 2048};
    EXPECT_EQ(sdk->setRecord(FG_LUT_VALUE, &entry, kEntryAccess), kInjected);
    EXPECT_EQ(appletTable()[2048], 32776u);
}

// ---- files ----

class GreyLutFiles : public GreyLut {
protected:
    void SetUp() override {
        GreyLut::SetUp();
        folder = std::make_unique<ScopedWorkFolder>("grey-lut-" + GetParam());
    }
    void TearDown() override {
        folder.reset();
        GreyLut::TearDown();
    }

    // A file of the grey form: the header values and "index,value;" lines.
    static void writeFile(const std::string& path, std::int32_t declared,
                          const std::vector<std::int64_t>& values) {
        std::ofstream out(path);
        out << "# Lut data file v1.1\n\n\n\n[gray]\n\nid=3;\nnrOfElements=" << declared
            << ";\nformat=0;\nnumber=0;\n";
        for (std::size_t i = 0; i < values.size(); ++i) {
            out << i << "," << values[i] << ";\n";
        }
    }
    std::int32_t load(const std::string& path) {
        if (sdk->get<std::int32_t>(FG_LUT_TYPE) != kCustom) {
            EXPECT_EQ(sdk->set(FG_LUT_TYPE, kCustom), 0);
        }
        return sdk->setText(FG_LUT_CUSTOM_FILE, path);
    }
    std::string storedPath() {
        char buffer[1100] = {};
        EXPECT_EQ(sdk->getRecord(FG_LUT_CUSTOM_FILE, buffer, KSIM_TEXT), 0);
        return buffer;
    }

    std::unique_ptr<ScopedWorkFolder> folder;
};

TEST_P(GreyLutFiles, ASavedTableReadsBackUnchanged) {
    std::vector<std::uint32_t> ramp(kEntries);
    for (std::uint32_t i = 0; i < kEntries; ++i) {
        ramp[i] = (i * 37u) % 65536u;
    }
    ASSERT_EQ(writeRange(2, 0, ramp), 0);
    ASSERT_EQ(sdk->setText(FG_LUT_SAVE_FILE, "saved.lut"), 0);

    std::ifstream in("saved.lut");
    std::stringstream text;
    text << in.rdbuf();
    const std::string file = text.str();
    EXPECT_NE(file.find("[gray]"), std::string::npos);
    EXPECT_NE(file.find("id=3;"), std::string::npos);
    EXPECT_NE(file.find("nrOfElements=4096;"), std::string::npos);
    EXPECT_NE(file.find("\n4095,20443;"), std::string::npos); // 4095 * 37 mod 65536

    ASSERT_EQ(sdk->set(FG_LUT_TYPE, kProcessing), 0);
    ASSERT_NE(appletTable(), ramp);
    ksim_journalClear();
    ASSERT_EQ(load("saved.lut"), 0);
    EXPECT_EQ(appletTable(), ramp);
    EXPECT_EQ(designTable(), ramp);
    EXPECT_EQ(storedPath(), "saved.lut");
}

// A short file replaces the start of the table, a long one fills all of it from its start; values
// beyond 16 bits come as they are.
TEST_P(GreyLutFiles, FilesFillTheTableFromItsStart) {
    const auto before = appletTable();
    writeFile("short.lut", 100, std::vector<std::int64_t>(100, 70000));
    ASSERT_EQ(load("short.lut"), 0);
    auto expected = before;
    std::fill_n(expected.begin(), 100, 70000u);
    EXPECT_EQ(appletTable(), expected);
    EXPECT_EQ(designTable(), expected);

    std::vector<std::int64_t> long_(5000);
    for (std::size_t i = 0; i < long_.size(); ++i) {
        long_[i] = static_cast<std::int64_t>(i);
    }
    writeFile("long.lut", 5000, long_);
    ASSERT_EQ(load("long.lut"), 0);
    std::vector<std::uint32_t> identity(kEntries);
    for (std::uint32_t i = 0; i < kEntries; ++i) {
        identity[i] = i;
    }
    EXPECT_EQ(appletTable(), identity);
    EXPECT_EQ(designTable(), identity);
}

// A file that is missing (a folder is no file) or cannot be read changes nothing and keeps the
// old path; so does a save that cannot be written.
TEST_P(GreyLutFiles, BadFilesAreRefused) {
    writeFile("good.lut", 2, {1, 2});
    ASSERT_EQ(load("good.lut"), 0);
    const auto before = appletTable();
    writeFile("huge.lut", 70000, {1, 2});
    std::filesystem::create_directories("folder.lut");
    struct Case {
        const char* path;
        std::int32_t expected;
    };
    for (const Case& c :
         {Case{"missing.lut", kFileMissing}, Case{"folder.lut", kFileMissing}, Case{"huge.lut", kFileFailed}}) {
        SCOPED_TRACE(c.path);
        ksim_journalClear();
        EXPECT_EQ(load(c.path), c.expected);
        EXPECT_TRUE(writtenNames().empty());
        EXPECT_EQ(appletTable(), before);
        EXPECT_EQ(storedPath(), "good.lut");
    }
    const std::string unwritable = (folder->path() / "no-such-folder" / "x.lut").string();
    EXPECT_EQ(sdk->setText(FG_LUT_SAVE_FILE, unwritable), kFileFailed);
    char saved[1100] = {};
    ASSERT_EQ(sdk->getRecord(FG_LUT_SAVE_FILE, saved, KSIM_TEXT), 0);
    EXPECT_STREQ(saved, "");
}

KALT_TEST_OVER_APPLETS(GreyLut, kAppletsWithGreyLookupTable);
KALT_TEST_OVER_APPLETS(GreyLutFiles, kAppletsWithGreyLookupTable);

} // namespace

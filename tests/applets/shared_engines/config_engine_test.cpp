// The configuration engine over a table that uses what Kestrel's does not: saved values taken from
// the stored value and from an applied copy, signed and unsigned 64-bit values, a text loaded into
// its stored value only, a status value saved from a getter the applet has no setter for. The
// probe applet records its setter calls, so each test sees what the engine called, in which order.
#include "config/ConfigMapping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace config = kalt::applets::config;

// Holds the values the engine reads and writes through the getters and setters that the table rows
// name. Each setter appends "NAME value" to calls before it does anything else.
class Probe {
public:
    // These are the stored values. FromStored rows save from here. Stored rows are loaded into
    // here with no setter call, and the first load pass fills width and offset here before any
    // setter runs.
    struct {
        std::uint32_t FG_WIDTH = 1024;
        std::int64_t FG_OFFSET = 0;
        std::uint64_t FG_MASK = 0;
        std::string FG_PATH;
        double FG_RATE = 1.0;
    } sdkShadow;
    // What the design was last given: differs from the stored width after a refused load.
    std::uint32_t appliedWidth = 1024;
    // Records setter calls in the order they were made. std::to_string writes a double with six
    // decimals, so a rate of 0.125 is recorded as "0.125000".
    std::vector<std::string> calls;
    // When set, get_FG_MASK throws. The engine then saves FG_MASK as empty text and carries on
    // with the next row.
    bool maskUnreadable = false;
    // When set, set_FG_OFFSET throws after its call is recorded. A failed call therefore still
    // shows in calls.
    bool offsetEscapes = false;

    // Every call is recorded, but only widths of 8 or more are kept. For example, 3 leaves both
    // the stored width and appliedWidth at their old values.
    void set_FG_WIDTH(std::uint32_t value, bool) {
        calls.push_back("FG_WIDTH " + std::to_string(value));
        if (value >= 8) {
            sdkShadow.FG_WIDTH = value;
            appliedWidth = value;
        }
    }
    void set_FG_OFFSET(std::int64_t value, bool) {
        calls.push_back("FG_OFFSET " + std::to_string(value));
        if (offsetEscapes) {
            throw std::int32_t{-2031};
        }
        sdkShadow.FG_OFFSET = value;
    }
    void set_FG_MASK(std::uint64_t value, bool) {
        calls.push_back("FG_MASK " + std::to_string(value));
        sdkShadow.FG_MASK = value;
    }
    void get_FG_MASK(std::uint64_t* out) {
        if (maskUnreadable) {
            throw std::int32_t{-2031};
        }
        *out = sdkShadow.FG_MASK;
    }
    void set_FG_RATE(double value, bool) {
        calls.push_back("FG_RATE " + std::to_string(value));
        sdkShadow.FG_RATE = value;
    }
    // Always answers 42. The FG_STATUS row has no setter, so it is saved from this getter but
    // never loaded.
    void get_FG_STATUS(std::int32_t* out) { *out = 42; }
    // Only records the call. FG_CLEAR is neither saved nor loaded, so only applyDefaults reaches
    // it, with its default of 1.
    void set_FG_CLEAR(std::int32_t value, bool) { calls.push_back("FG_CLEAR " + std::to_string(value)); }
};

using namespace config::columns;

// clang-format off
constexpr auto kRows = config::table<Probe>(
    KALT_CONFIG_ROW(FG_WIDTH, Int32, savedFrom([](const Probe& probe) { return probe.appliedWidth; }), StoredAndApplied, 1024, get_FG_WIDTH, set_FG_WIDTH),
    KALT_CONFIG_ROW(FG_OFFSET, Int64, FromStored, StoredAndApplied, -5, get_FG_OFFSET, set_FG_OFFSET),
    KALT_CONFIG_ROW(FG_MASK, UInt64, FromGetter, StoredAndApplied, NoDefault, get_FG_MASK, set_FG_MASK),
    KALT_CONFIG_ROW(FG_PATH, Text, FromStored, Stored, NoDefault, get_FG_PATH, set_FG_PATH),
    KALT_CONFIG_ROW(FG_RATE, Double, FromStored, Applied, 2.5, get_FG_RATE, set_FG_RATE),
    KALT_CONFIG_ROW(FG_STATUS, Int32, FromGetter, NotLoaded, NoDefault, get_FG_STATUS),
    KALT_CONFIG_ROW(FG_CLEAR, Int32, NotSaved, NotLoaded, 1, get_FG_CLEAR, set_FG_CLEAR));
// clang-format on
static_assert(config::countRows(kRows) ==
              config::RowCounts{.saved = 6, .stored = 4, .applied = 4, .defaults = 4});

// These are the extremes of signed and unsigned 64-bit values. A narrowing to 32 bits or a lost
// sign on the way through the file text would change them.
constexpr std::int64_t kSignedExtreme = std::numeric_limits<std::int64_t>::min();
constexpr std::uint64_t kUnsignedExtreme = std::numeric_limits<std::uint64_t>::max();

class ConfigEngine : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // A random suffix gives each test its own file in the shared temp folder.
        path = std::filesystem::temp_directory_path() / ("kalt_engine_" + std::to_string(random()) + ".rqc");
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps TearDown from throwing when a test never wrote the file.
        std::filesystem::remove(path, ignored);
    }

    // If setSaveFile fails, ASSERT_TRUE returns from this function, so saveValues never runs.
    void save(Probe& probe) {
        Fg_ConfigFileParser parser;
        ASSERT_TRUE(parser.setSaveFile(path.string().c_str()));
        config::saveValues<Probe>(probe, parser, kRows);
    }
    bool load(Probe& probe) {
        Fg_ConfigFileParser parser(path.string().c_str());
        return config::loadValues<Probe>(probe, parser, kRows);
    }
    // The file's lines, line ends of either kind removed.
    std::vector<std::string> lines() {
        // Binary mode keeps any '\r', which the loop below strips. The comparisons therefore hold
        // for either kind of line end.
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> found;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            found.push_back(line);
        }
        return found;
    }
    void write(const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }

    std::filesystem::path path;
};

// A probe whose stored width was refused by the design (3 < 8): the applied copy is what the design
// runs with, and what a file must restore.
Probe probeWithValues() {
    Probe probe;
    probe.appliedWidth = 640;
    probe.sdkShadow.FG_WIDTH = 3;
    // These values go into the stored fields only, so a save that reads them shows they came from
    // the stored source.
    probe.sdkShadow.FG_OFFSET = kSignedExtreme;
    probe.sdkShadow.FG_MASK = kUnsignedExtreme;
    probe.sdkShadow.FG_PATH = "C:\\luts\\gamma.lut";
    probe.sdkShadow.FG_RATE = 0.125;
    return probe;
}

// The file starts with an empty line and the section "[Port A]". The width is saved as 640 from
// the applied copy, not the stored 3. Text is written in single quotes. FG_CLEAR, being NotSaved,
// is absent, and saving calls no setter.
TEST_F(ConfigEngine, EachSavedValueComesFromItsRowsSource) {
    Probe probe = probeWithValues();
    save(probe);
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"", "[Port A]", "FG_WIDTH=640;", "FG_OFFSET=-9223372036854775808;",
                                        "FG_MASK=18446744073709551615;", "FG_PATH='C:\\luts\\gamma.lut';",
                                        "FG_RATE=0.125;", "FG_STATUS=42;"}));
    EXPECT_TRUE(probe.calls.empty());
}

// The width comes back as 640 through its setter because it is StoredAndApplied. The path reaches
// its stored value with no call.
TEST_F(ConfigEngine, SixtyFourBitValuesRoundTripAndPassesRunInTableOrder) {
    Probe saved = probeWithValues();
    save(saved);

    Probe loaded;
    ASSERT_TRUE(load(loaded));
    EXPECT_EQ(loaded.sdkShadow.FG_OFFSET, kSignedExtreme);
    EXPECT_EQ(loaded.sdkShadow.FG_MASK, kUnsignedExtreme);
    EXPECT_EQ(loaded.sdkShadow.FG_PATH, "C:\\luts\\gamma.lut");
    EXPECT_EQ(loaded.appliedWidth, 640u);
    // Pass 2 only: the text is stored without its setter, the rate applied without being stored
    // first.
    EXPECT_EQ(loaded.calls, (std::vector<std::string>{"FG_WIDTH 640", "FG_OFFSET -9223372036854775808",
                                                      "FG_MASK 18446744073709551615", "FG_RATE 0.125000"}));
}

// Index 4 is FG_MASK: the empty line, the section, the width and the offset come before it. Eight
// lines mean no row was dropped.
TEST_F(ConfigEngine, ValueThatCannotBeObtainedIsSavedAsEmptyTextAndTheNextRowFollows) {
    Probe probe = probeWithValues();
    probe.maskUnreadable = true;
    save(probe);
    std::vector<std::string> saved = lines();
    ASSERT_EQ(saved.size(), 8u);
    EXPECT_EQ(saved[4], "FG_MASK='';");
    EXPECT_EQ(saved[5], "FG_PATH='C:\\luts\\gamma.lut';");
}

// FG_MASK is missing. The first pass stores the width and the offset in table order, then stops at
// the mask, so the path stays empty and no setter runs.
TEST_F(ConfigEngine, FirstMissingKeyEndsTheLoadBeforeAnySetter) {
    write("\n[Port A]\nFG_WIDTH=640;\nFG_OFFSET=-7;\nFG_PATH='x';\nFG_RATE=2;\n");
    Probe probe;
    EXPECT_FALSE(load(probe));
    EXPECT_EQ(probe.sdkShadow.FG_WIDTH, 640u);
    EXPECT_EQ(probe.sdkShadow.FG_OFFSET, -7);
    EXPECT_EQ(probe.sdkShadow.FG_PATH, "");
    EXPECT_TRUE(probe.calls.empty());
}

// FG_RATE is missing but is only applied, so the first pass succeeds. The second pass calls the
// setters for width, offset and mask, then fails at the rate.
TEST_F(ConfigEngine, KeyReadOnlyByTheSecondPassEndsTheLoadAfterTheSettersBeforeIt) {
    write("\n[Port A]\nFG_WIDTH=640;\nFG_OFFSET=-7;\nFG_MASK=9;\nFG_PATH='x';\n");
    Probe probe;
    EXPECT_FALSE(load(probe));
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"FG_WIDTH 640", "FG_OFFSET -7", "FG_MASK 9"}));
}

// Only the four rows with a default run. The mask, path and status rows have NoDefault. The throw
// from FG_OFFSET does not stop FG_RATE and FG_CLEAR.
TEST_F(ConfigEngine, DefaultsRunInTableOrderAndAnEscapingErrorCostsOnlyItsRow) {
    Probe probe;
    probe.offsetEscapes = true;
    config::applyDefaults<Probe>(probe, kRows);
    EXPECT_EQ(probe.calls,
              (std::vector<std::string>{"FG_WIDTH 1024", "FG_OFFSET -5", "FG_RATE 2.500000", "FG_CLEAR 1"}));
}

// The thrown int32 ends the load right after FG_OFFSET, so the mask and rate setters are never
// called.
TEST_F(ConfigEngine, ErrorEscapingASetterEndsTheLoadWithFalse) {
    Probe saved = probeWithValues();
    save(saved);
    Probe probe;
    probe.offsetEscapes = true;
    EXPECT_FALSE(load(probe));
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"FG_WIDTH 640", "FG_OFFSET -9223372036854775808"}));
}

} // namespace

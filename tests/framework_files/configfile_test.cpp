/*
 * Tests the configuration-file parser and the text-scanning helpers it is built on. They check the
 * exact bytes written, the values read back, and the lookup rules for keys, sections, line ends,
 * NULs and damaged input. Each test writes a file into TempFolder's scratch folder, either through
 * the parser's write methods or byte for byte with writeBytes, then opens a fresh parser to look
 * values up. Several tests compare the reader against plain models: the expected line split, the C
 * library's strtod and atoi, and the SearchRules class, which rescans its lines for every lookup.
 * Padded files past a mebibyte drive the chunked reading path, so that it and whole-file reading
 * are held to the same answers.
 */
#include "configfile/Fg_ConfigFileParser.h"
#include "configfile/TextScan.h"

#include "TempFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using files_test::nativeLineEnds;
using files_test::readBytes;
using files_test::writeBytes;
using ::testing::AnyOf;

// It has no members of its own; each test gets TempFolder's fresh scratch folder and its pathOf
// helper.
class ConfigFileTest : public files_test::TempFolder {};

// One value for each kind of writer, so a save, load and save round trip covers int32, double,
// text and both 64-bit integer kinds.
struct SavedValues {
    std::int32_t timeout;
    double gain;
    std::string file;
    std::uint64_t mask;
    std::int64_t offset;
};

// Writes a complete header and then port A's keys in a fixed order; the first test compares bytes,
// so this order is part of the expected text.
void writeSample(Fg_ConfigFileParser& parser, const SavedValues& v) {
    parser.writeConfigFileHeader();
    parser.writeConfigFile("Hersteller", "Torvane GmbH");
    parser.writeConfigFile("Typ", "Kestrel");
    parser.writeConfigFile("Version", "1.7");
    parser.writeConfigFileIntKey("LoadAppletId", 0);
    parser.writeConfigFileIntKey("AktivePort", 0);
    parser.writePortSection(0);
    parser.writeConfigFileIntKey("FG_TIMEOUT", v.timeout);
    parser.writeConfigFileDoubleKey("FG_GAIN", v.gain);
    parser.writeConfigFile("FG_FILE", v.file.c_str());
    parser.writeConfigFileUInt64Key("FG_MASK", v.mask);
    parser.writeConfigFileUInt64Key("FG_OFFSET", v.offset);
}

TEST_F(ConfigFileTest, WritesTheFileLayoutExactlyAndReadsItBackByteForByte) {
    // These are extremes for each field: a large negative int, a double with no exact binary form,
    // backslashes inside text, and the 64-bit limits.
    const SavedValues saved{-1000000, 0.1, "C:\\luts\\gamma.lut", std::numeric_limits<std::uint64_t>::max(),
                            std::numeric_limits<std::int64_t>::min()};
    const std::string first = pathOf("first.rqc");
    {
        Fg_ConfigFileParser parser;
        ASSERT_TRUE(parser.setSaveFile(first.c_str()));
        writeSample(parser, saved);
    }
    EXPECT_EQ(readBytes(first), nativeLineEnds("[Kamerasektion]\n"
                                               "\n"
                                               "ConfigFileVersion=2.0;\n"
                                               "Hersteller='Torvane GmbH';\n"
                                               "Typ='Kestrel';\n"
                                               "Version='1.7';\n"
                                               "LoadAppletId=0;\n"
                                               "AktivePort=0;\n"
                                               "\n"
                                               "[Port A]\n"
                                               "FG_TIMEOUT=-1000000;\n"
                                               "FG_GAIN=0.1;\n"
                                               "FG_FILE='C:\\luts\\gamma.lut';\n"
                                               "FG_MASK=18446744073709551615;\n"
                                               "FG_OFFSET=-9223372036854775808;\n"));

    SavedValues loaded{};
    // Sixty-four bytes hold the 17-character path and its NUL with room to spare.
    char file[64];
    {
        Fg_ConfigFileParser parser(first.c_str(), true);
        ASSERT_TRUE(parser.isOpen());
        ASSERT_EQ(parser.parsePortIntKey(0, "FG_TIMEOUT", &loaded.timeout), 0);
        ASSERT_EQ(parser.parsePortDoubleKey(0, "FG_GAIN", &loaded.gain), 0);
        ASSERT_EQ(parser.parsePortKey(0, "FG_FILE", file, sizeof file), 0);
        // parsePortIntKey takes uint64 and int64 pointers as well as int32, so each value is read
        // into its own type.
        ASSERT_EQ(parser.parsePortIntKey(0, "FG_MASK", &loaded.mask), 0);
        ASSERT_EQ(parser.parsePortIntKey(0, "FG_OFFSET", &loaded.offset), 0);
        loaded.file = file;
    }
    EXPECT_EQ(loaded.timeout, saved.timeout);
    EXPECT_EQ(loaded.gain, saved.gain);
    EXPECT_EQ(loaded.file, saved.file);
    EXPECT_EQ(loaded.mask, saved.mask);
    EXPECT_EQ(loaded.offset, saved.offset);

    const std::string second = pathOf("second.rqc");
    {
        Fg_ConfigFileParser parser;
        ASSERT_TRUE(parser.setSaveFile(second.c_str()));
        writeSample(parser, loaded);
    }
    // Writing the loaded values again gives identical bytes, so no written value, 0.1 included,
    // changes on the way through a read.
    EXPECT_EQ(readBytes(second), readBytes(first));
}

TEST_F(ConfigFileTest, DoublesHaveTwelveSignificantDigitsAndADecimalPoint) {
    // The texts match what printf's %.12g prints: 0.0291038304567337 is cut to 0.0291038304567,
    // 123456789012345 needs an exponent as 1.23456789012e+14, 1e-7 gets a two-digit exponent, and
    // whole values such as 1.0 have no point.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {1.0, "1"},
        {0.0, "0"},
        {-2.5, "-2.5"},
        {0.0291038304567337, "0.0291038304567"},
        {125000000.0, "125000000"},
        {3.9990234375, "3.9990234375"},
        {1e-7, "1e-07"},
        {123456789012345.0, "1.23456789012e+14"},
    };
    const std::string path = pathOf("doubles.rqc");
    // With no header written, the file starts with the blank line and section line that
    // writePortSection emits.
    std::string expected = "\n[Port A]\n";
    {
        Fg_ConfigFileParser parser;
        ASSERT_TRUE(parser.setSaveFile(path.c_str()));
        parser.writePortSection(0);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const std::string key = "D" + std::to_string(i);
            parser.writeConfigFileDoubleKey(key.c_str(), cases[i].value);
            expected += key + "=" + cases[i].text + ";\n";
        }
    }
    EXPECT_EQ(readBytes(path), nativeLineEnds(expected));
    Fg_ConfigFileParser parser(path.c_str());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        double read = -1;
        ASSERT_EQ(parser.parsePortDoubleKey(0, ("D" + std::to_string(i)).c_str(), &read), 0);
        // The read value is compared with strtod of the expected text, not with the original,
        // because cut values such as 0.0291038304567 no longer equal what was written.
        EXPECT_EQ(read, std::strtod(cases[i].text, nullptr)) << cases[i].text;
    }
}

// Numbers must not follow the process locale: a decimal comma would make files unreadable elsewhere.
TEST_F(ConfigFileTest, NumbersIgnoreACommaLocale) {
    // It is copied into a string because a later setlocale call may overwrite the buffer that
    // setlocale returned.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* commaLocale = nullptr;
    // Locale names differ between platforms; the first one that can be set and reports a comma as
    // its decimal point is kept.
    for (const char* candidate : {"de_DE.UTF-8", "de_DE.utf8", "German_Germany.1252", "German", "de-DE"}) {
        if (std::setlocale(LC_ALL, candidate) != nullptr &&
            std::string(std::localeconv()->decimal_point) == ",") {
            commaLocale = candidate;
            break;
        }
    }
    // The locale is restored before skipping, since GTEST_SKIP leaves the test and later tests
    // would otherwise run under the comma locale.
    if (commaLocale == nullptr) {
        std::setlocale(LC_ALL, previous.c_str());
        GTEST_SKIP() << "no locale with a decimal comma on this system";
    }
    const std::string path = pathOf("comma.rqc");
    {
        Fg_ConfigFileParser parser;
        ASSERT_TRUE(parser.setSaveFile(path.c_str()));
        parser.writePortSection(0);
        parser.writeConfigFileDoubleKey("FG_GAIN", 1.25);
    }
    double read = 0;
    Fg_ConfigFileParser parser(path.c_str());
    const int result = parser.parsePortDoubleKey(0, "FG_GAIN", &read);
    const std::string text = readBytes(path);
    // Writing, reading and the byte read all run under the comma locale; it is restored before any
    // result is checked.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(text, nativeLineEnds("\n[Port A]\nFG_GAIN=1.25;\n"));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read, 1.25);
}

TEST_F(ConfigFileTest, FileTypeIsRecognisedByRqcAnywhereInThePath) {
    // ".rqc" counts anywhere in the path, but only in lower case: camera.RQC, camera.rq and the
    // empty path are refused.
    const struct {
        const char* path;
        bool accepted;
    } cases[] = {
        {"camera.rqc", true},  {"camera.txt", false}, {"folder.rqc/camera.txt", true},
        {"camera.RQC", false}, {"camera.rq", false},  {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Fg_ConfigFileParser::checkFileType(c.path), c.accepted) << c.path;
    }
    EXPECT_FALSE(Fg_ConfigFileParser::checkFileType(nullptr));
    Fg_ConfigFileParser parser;
    // A refused file type creates no file at all.
    EXPECT_FALSE(parser.setSaveFile(pathOf("camera.txt").c_str()));
    EXPECT_FALSE(std::filesystem::exists(folder / "camera.txt"));
    // A path into a folder that does not exist cannot be opened, so the save file is refused.
    EXPECT_FALSE(parser.setSaveFile(pathOf("missing/camera.rqc").c_str()));
#if !defined(_WIN32)
    // Created, but nothing can be written (a full disk): the parser reports it.
    std::error_code noLink;
    // On Linux /dev/full can be opened but fails every write; the symlink gives it a name ending
    // in .rqc. If the link cannot be made, the check is skipped.
    std::filesystem::create_symlink("/dev/full", folder / "full.rqc", noLink);
    if (!noLink && parser.setSaveFile(pathOf("full.rqc").c_str())) {
        // No failure is reported before anything is written; it shows only once the header write
        // has been attempted.
        EXPECT_FALSE(parser.writeFailed());
        parser.writeConfigFileHeader();
        EXPECT_TRUE(parser.writeFailed());
    }
#endif
    EXPECT_EQ(Fg_ConfigFileParser::getPortSection(0), "[Port A]");
    EXPECT_EQ(Fg_ConfigFileParser::getPortSection(1), "[Port B]");
}

// The key search rules that files written by other tools rely on, for LF and CRLF line ends.
TEST_F(ConfigFileTest, KeysAreFoundByTheLenientSearchRulesWithEitherLineEnd) {
    // The header's Typ value has no apostrophes, and several port lines break the format: one has
    // no semicolon, one no "=", one no value, and one key holds "=" or ";".
    const std::string text = "[Kamerasektion]\n"
                             "\n"
                             "ConfigFileVersion=2.0;\n"
                             "Hersteller='Torvane GmbH';\n"
                             "Typ=Kestrel;\n"
                             "AktivePort=0;\n"
                             "\n"
                             "[Port A]\n"
                             "FG_WIDTHX=5;\n"
                             "FG_WIDTH=1024;\n"
                             "FG_TWICE=1;\n"
                             "FG_TWICE=2;\n"
                             "FG_EQ=IN=7;\n"
                             "FG_SEMI;X=3;\n"
                             "FG_EMPTY='';\n"
                             "FG_BLANKS=  12;\n"
                             "FG_TEXT='a b';\n"
                             "FG_NOSEMI=77\n"
                             "FG_NOEQUALS 5;\n"
                             "FG_BARE=\n"
                             "\n"
                             "[Port B]\n"
                             "FG_ONLY_B=42;\n"
                             "FG_WIDTH=2048;\n";
    const struct {
        int port;
        const char* key;
        int result;
        const char* value;
    } cases[] = {
        {0, "FG_WIDTH", 0, "1024"},
        {0, "FG_WIDTHX", 0, "5"},
        {0, "FG_TWICE", 0, "1"}, // the first of two equal keys
        {0, "FG_EQ=IN", 0, "IN"}, // values end at "=", ";" and apostrophes, keys too
        {0, "FG_EQ", 0, "IN"},
        {0, "FG_SEMI;X", 0, "X"},
        {0, "FG_EMPTY", 0, ""},
        {0, "FG_BLANKS", 0, "  12"},
        {0, "FG_TEXT", 0, "a b"},
        {0, "FG_NOSEMI", 0, "77\n"},
        {0, "FG_BARE", 0, ""},
        {0, "FG_NOEQUALS", Fg_ConfigFileParser::keyNotFound, "Error"},
        {0, "FG_ONLY_B", 0, "42"}, // the search runs on into later sections
        {1, "FG_WIDTH", 0, "2048"},
        {1, "FG_WIDTHX", Fg_ConfigFileParser::keyNotFound, "Error"},
        {2, "FG_WIDTH", Fg_ConfigFileParser::keyNotFound, "Error"},
    };
    // A file of more than a mebibyte is read in chunks instead of whole: the same answers. Its
    // padding (lines of 97 characters, so that lines cross the chunks' ends) holds no key.
    std::string padding;
    // Each padding line has 10 + 86 + 1 = 97 characters; 12,372 of them make 1,200,084 bytes, past
    // the mebibyte (1,048,576 bytes) above which the file is read in chunks.
    while (padding.size() < 1'200'000) {
        padding += "# padding " + std::string(86, '-') + "\n";
    }
    const struct {
        bool padded;
        bool crlf;
    } variants[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& variant : variants) {
        SCOPED_TRACE(variant.crlf ? "CRLF" : "LF");
        SCOPED_TRACE(variant.padded ? "padded" : "small");
        const std::string content = (variant.padded ? padding : std::string()) + text;
        const std::string path = pathOf("search.rqc");
        writeBytes(path, variant.crlf ? files_test::withCrLf(content) : content);
        Fg_ConfigFileParser parser(path.c_str());
        ASSERT_TRUE(parser.isOpen());
        for (const auto& c : cases) {
            std::string value;
            // The std::string overload also fills in the value on failure, with "Error" in the
            // not-found cases.
            EXPECT_EQ(parser.parsePortKey(c.port, c.key, value), c.result) << c.key;
            EXPECT_EQ(value, c.value) << c.key;
        }
        std::int32_t number = -1;
        EXPECT_EQ(parser.parsePortIntKey(0, "FG_BLANKS", &number), 0);
        EXPECT_EQ(number, 12);
        // FG_NOSEMI's value "77\n" still reads as 77, because integer reading stops at the first
        // character that is not a digit.
        EXPECT_EQ(parser.parsePortIntKey(0, "FG_NOSEMI", &number), 0);
        EXPECT_EQ(number, 77);
        EXPECT_EQ(parser.parsePortIntKey(0, "FG_NOEQUALS", &number), -1);
        // A null key is refused with -1, the same code the integer lookup gives for a missing key.
        EXPECT_EQ(parser.parsePortIntKey(0, nullptr, &number), -1);
        EXPECT_EQ(parser.parseIntKeyFromHeader("AktivePort", &number), 0);
        EXPECT_EQ(number, 0);

        std::string value;
        EXPECT_EQ(parser.parseKeyFromLine("Hersteller", value), 0);
        EXPECT_EQ(value, "Torvane GmbH");
        // Without apostrophes the rest of the line is the value, which then matches no applet name.
        EXPECT_EQ(parser.parseKeyFromLine("Typ", value), 0);
        EXPECT_EQ(value, "Kestrel;\n");
        EXPECT_EQ(parser.parseKeyFromLine("Nothing", value), Fg_ConfigFileParser::keyNotFound);
        EXPECT_EQ(value, "Error");
    }
}

TEST_F(ConfigFileTest, NumbersBeyondTheirTypeSaturate) {
    const std::string path = pathOf("huge.rqc");
    // Every value lies far past its type's range. D_LONG is 200 nines, about 1e200, which a double
    // can hold, and D_JUNK starts with a letter.
    writeBytes(path, "[Port A]\n"
                     "I_BIG=99999999999999999999;\nI_SMALL=-99999999999999999999;\n"
                     "U_BIG=999999999999999999999999;\nU_NEG=-1;\n"
                     "L_BIG=99999999999999999999;\nL_SMALL=-99999999999999999999;\n"
                     "D_BIG=1e99999;\nD_TINY=1e-99999;\nD_LONG=" +
                         std::string(200, '9') + ";\nD_JUNK=x1.5;\n");
    Fg_ConfigFileParser parser(path.c_str());
    std::int32_t i32 = 0;
    std::uint64_t u64 = 0;
    std::int64_t i64 = 0;
    double d = -1;
    EXPECT_EQ(parser.parsePortIntKey(0, "I_BIG", &i32), 0);
    EXPECT_EQ(i32, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(parser.parsePortIntKey(0, "I_SMALL", &i32), 0);
    EXPECT_EQ(i32, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(parser.parsePortIntKey(0, "U_BIG", &u64), 0);
    EXPECT_EQ(u64, std::numeric_limits<std::uint64_t>::max());
    // -1 read into an unsigned 64-bit value gives the maximum, the same as an overlarge positive
    // text.
    EXPECT_EQ(parser.parsePortIntKey(0, "U_NEG", &u64), 0);
    EXPECT_EQ(u64, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(parser.parsePortIntKey(0, "L_BIG", &i64), 0);
    EXPECT_EQ(i64, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(parser.parsePortIntKey(0, "L_SMALL", &i64), 0);
    EXPECT_EQ(i64, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parser.parsePortDoubleKey(0, "D_BIG", &d), 0);
    EXPECT_TRUE(std::isinf(d) && d > 0);
    EXPECT_EQ(parser.parsePortDoubleKey(0, "D_TINY", &d), 0);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(parser.parsePortDoubleKey(0, "D_LONG", &d), 0);
    // EXPECT_DOUBLE_EQ allows a few units in the last place for the conversion of 200 digits.
    EXPECT_DOUBLE_EQ(d, 1e200);
    EXPECT_EQ(parser.parsePortDoubleKey(0, "D_JUNK", &d), 0);
    EXPECT_EQ(d, 0.0);
}

// Double values read as the C library's atof reads them, hexadecimal floating text included, the
// same on every build: sign and blanks, "0x" or "0X", hex digits with a point, a binary exponent,
// and the number ends at the first character that does not belong to it.
TEST(NumberText, DoublesReadAsAtofReadsThem) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        // Worked values: 0xA.8P-2 is 10.5 / 4 = 2.625; 0x1e2 is 256 + 224 + 2 = 482;
        // 0xffffffffffffffffffff is 2^80 - 1, which needs 80 bits and rounds up to 2^80. In
        // 0x1.00000000000008 the 14th hex digit sits just below the 52 kept bits and is exactly
        // half, so it rounds to the even 1.0, while 0x1.00000000000018 rounds up to
        // 0x1.0000000000002.
        double value;
    } cases[] = {
        {"0x10", 16.0},
        {"0X10", 16.0},
        {"0x1p7", 128.0},
        {" \t-0x1p7", -128.0},
        {"+0x1.8p1", 3.0},
        {"0x.8", 0.5},
        {"0xA.8P-2", 2.625},
        {"0x1e2", 482.0}, // e is a hex digit
        {"0x10;", 16.0},
        {"0x1.8p3x", 12.0},
        {"0x1p", 1.0},     // an exponent needs a digit
        {"0x1p+", 1.0},
        {"0x1p-x", 1.0},
        {"0x", 0.0},       // no hex digit: the 0 before the x
        {"0xg1", 0.0},
        {"0x.", 0.0},
        {"0x.p1", 0.0},
        {"-0x0p99999", -0.0},
        {"0x0000000000000000000000001p0", 1.0},
        {"0x0.0000000000000000000000001p100", 0x1p0},
        {"0xffffffffffffffffffff", 0x1p80},                  // rounded to 53 bits
        {"0x1.00000000000008p0", 1.0},                       // a tie goes to the even neighbour
        {"0x1.00000000000018p0", 0x1.0000000000002p0},
        {"0x1.000000000000080000000000001p0", 0x1.0000000000001p0}, // a digit beyond 64 bits decides
        {"0x1.fffffffffffffp1023", std::numeric_limits<double>::max()},
        {"0x1.fffffffffffff8p1023", inf}, // rounds past the largest double
        {"0x1p1024", inf},
        {"-0x1p99999999999999999999", -inf},
        {"0x1p-1022", std::numeric_limits<double>::min()},
        {"0x1p-1074", std::numeric_limits<double>::denorm_min()},
        {"0x1.8p-1074", 2 * std::numeric_limits<double>::denorm_min()}, // a subnormal tie, to even
        {"0x1p-1075", 0.0},                                             // half the smallest: to even
        {"0x1.0000000000001p-1075", std::numeric_limits<double>::denorm_min()},
        {"0x1p-99999999999999999999", 0.0},
        {"0x1.0000000000001p-1060", 0x1p-1060}, // subnormal: fewer bits kept
        {"12.5abc", 12.5},
        {"  -1e3", -1000.0},
        {"1e", 1.0},
        {".5", 0.5},
        {"inf", inf},
        {"x1", 0.0},
        {"", 0.0},
    };
    for (const auto& c : cases) {
        const double read = kalt::files::toDouble(c.text);
        EXPECT_EQ(read, c.value) << c.text;
        // The sign bit is checked separately because EXPECT_EQ counts -0.0 equal to 0.0, and
        // "-0x0p99999" must keep its minus.
        EXPECT_EQ(std::signbit(read), std::signbit(c.value)) << c.text;
    }
    // NaN never equals itself, so it gets a check of its own.
    EXPECT_TRUE(std::isnan(kalt::files::toDouble("nan")));
    // However many digits the exponent has to make up for.
    EXPECT_EQ(kalt::files::toDouble("0x0." + std::string(30000, '0') + "1p120004"), 1.0);
#if !defined(_WIN32)
    // Against the C library where it reads hexadecimal text correctly rounded (glibc), on texts of
    // every length, point position and exponent.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // strtod follows LC_NUMERIC, so the C locale is set for the comparison and the previous one is
    // restored afterwards.
    std::setlocale(LC_NUMERIC, "C");
    // A fixed seed makes every run test the same 20,000 texts, so a difference can be reproduced.
    std::mt19937 random(20261214);
    const char* digits = "0123456789abcdefABCDEF";
    int differences = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text = random() % 2 ? "0x" : "-0X";
        const std::size_t count = 1 + random() % 40;
        // point runs from 0 to count + 1, and d never reaches count or count + 1, so two of the
        // count + 2 choices give a text with no point.
        const std::size_t point = random() % (count + 2);
        for (std::size_t d = 0; d < count; ++d) {
            if (d == point) {
                text += '.';
            }
            text += digits[random() % 22];
        }
        if (random() % 4 != 0) {
            // Exponents run from -1250 to 1149, across the subnormal range and, with up to 40 hex
            // digits, past overflow.
            text += "p" + std::to_string(static_cast<int>(random() % 2400) - 1250);
        }
        const double expected = std::strtod(text.c_str(), nullptr);
        const double read = kalt::files::toDouble(text);
        // The bytes are compared so that -0.0 and 0.0 count as different; all differences are
        // counted, but only the first five are reported.
        if (std::memcmp(&read, &expected, sizeof read) != 0 && ++differences <= 5) {
            ADD_FAILURE() << text << ": " << read << " instead of " << expected;
        }
    }
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(differences, 0);
#endif
}

// Integer values read as atoi reads them: blanks and one sign, decimal digits only ("0x10" is 0).
TEST(NumberText, IntegersReadAsAtoiReadsThem) {
    // All these values fit in 32 bits, so atoi is the reference for both toInt32 and toInt64.
    for (const char* text : {"12", "  -12abc", "+5", "\t\n\v\f\r 7", "0x10", "0X1F", "- 5", "+-5", "12 34",
                             "", "abc", "007", "-0", "2147483647", "-2147483648", "1e3", "1.9"}) {
        EXPECT_EQ(kalt::files::toInt32(text), std::atoi(text)) << text;
        EXPECT_EQ(kalt::files::toInt64(text), std::atoi(text)) << text;
    }
}

// The lines of a file as the readers take them, by the rules a plain reading of the bytes gives:
// a line ends after a line feed or at the end, a CR just before the line feed is dropped, a NUL
// ends the line's text. Read in chunks and read whole, on texts full of line ends, CRs and NULs
// and with lines longer than a chunk.
TEST_F(ConfigFileTest, LinesReadAlikeInChunksAndWhole) {
    // Worked example: "ab\r\n\0x\nc" gives "ab\n", then "" because the NUL ends that line's text,
    // then "c" without a line feed because it ends the file.
    const auto expectedLines = [](const std::string& bytes) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < bytes.size()) {
            const std::size_t feed = bytes.find('\n', start);
            const std::size_t end = feed == std::string::npos ? bytes.size() : feed;
            std::string line = bytes.substr(start, end - start);
            // A NUL cuts the line, and no line feed is added back even when one followed it.
            if (const std::size_t nul = line.find('\0'); nul != std::string::npos) {
                line.resize(nul);
            } else if (feed != std::string::npos) {
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                line += '\n';
            }
            lines.push_back(line);
            start = feed == std::string::npos ? bytes.size() : feed + 1;
        }
        return lines;
    };
    std::mt19937 random(7);
    const char pieces[] = {'\n', '\r', '\0', 'a', 'b', '='};
    for (int round = 0; round < 30; ++round) {
        std::string bytes;
        // One round in three is a tiny file of up to 63 bytes; the others grow to at least 20,000
        // and up to 79,999 bytes before the last piece, plus any long run.
        const std::size_t size = random() % 3 == 0 ? random() % 64 : 20000 + random() % 60000;
        while (bytes.size() < size) {
            if (random() % 50 == 0) {
                bytes += std::string(random() % 40000, 'x'); // longer than a chunk
            }
            bytes += pieces[random() % sizeof pieces];
        }
        const std::string path = pathOf("lines.txt");
        writeBytes(path, bytes);
        // One stream serves both readers: it is read in chunks, rewound, then read whole under a
        // limit of 1 << 20 = 1,048,576 bytes, which no file here reaches.
        std::FILE* stream = std::fopen(path.c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        std::vector<std::string> inChunks;
        kalt::files::LineReader chunked(stream);
        while (const auto line = chunked.next()) {
            inChunks.emplace_back(*line);
        }
        std::rewind(stream);
        const std::optional<std::string> whole = kalt::files::readWholeText(stream, 1 << 20);
        std::fclose(stream);
        ASSERT_TRUE(whole.has_value());
        std::vector<std::string> fromWhole;
        kalt::files::LineReader wholeReader(*whole);
        while (const auto line = wholeReader.next()) {
            fromWhole.emplace_back(*line);
        }
        const std::vector<std::string> expected = expectedLines(bytes);
        EXPECT_EQ(inChunks, expected) << "round " << round;
        EXPECT_EQ(fromWhole, expected) << "round " << round;
    }
}

// A line is read whole whatever its length: a value of thousands of characters comes back whole,
// and a long line's tail is no line of its own.
TEST_F(ConfigFileTest, LinesOfAnyLengthAreReadWhole) {
    const std::string longText(5000, 't');
    const std::string longKey = "FG_" + std::string(400, 'K');
    // The tail follows "FG_PAD=" on the same line after 300 blanks, so FG_TAIL never starts a line
    // and must not be found.
    const std::string tail = std::string(300, ' ') + "FG_TAIL=5;";
    for (const bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CRLF" : "LF");
        // The 1000 '#' characters put "[Port A]" in the middle of a line; the port lookups below
        // still find their keys.
        const std::string text = "[Kamerasektion]\nHersteller='" + longText + "';\nAktivePort=0;\n" +
                                 std::string(1000, '#') + "[Port A]\n" + "FG_TEXT='" + longText + "';\n" +
                                 longKey + "=17;\n" + "FG_PAD=" + tail + "\n";
        const std::string path = pathOf("long.rqc");
        writeBytes(path, crlf ? files_test::withCrLf(text) : text);
        Fg_ConfigFileParser parser(path.c_str());
        std::string value;
        EXPECT_EQ(parser.parseKeyFromLine("Hersteller", value), 0);
        EXPECT_EQ(value, longText);
        EXPECT_EQ(parser.parsePortKey(0, "FG_TEXT", value), 0);
        EXPECT_EQ(value, longText);
        std::int32_t number = 0;
        EXPECT_EQ(parser.parsePortIntKey(0, longKey.c_str(), &number), 0);
        EXPECT_EQ(number, 17);
        EXPECT_EQ(parser.parsePortKey(0, "FG_TAIL", value), Fg_ConfigFileParser::keyNotFound);
        std::vector<char> buffer(1024, 'x');
        // A 1024-byte buffer takes the first 1023 characters of the 5000-character value and the
        // NUL.
        EXPECT_EQ(parser.parsePortKey(0, "FG_TEXT", buffer.data(), buffer.size()), 0);
        EXPECT_EQ(std::string(buffer.data()), longText.substr(0, 1023));
    }
}

TEST_F(ConfigFileTest, DamagedFilesGiveErrorCodesNeverACrash) {
    const std::string valid = "[Kamerasektion]\n\nConfigFileVersion=2.0;\nHersteller='Torvane GmbH';\n"
                              "Typ='Kestrel';\nAktivePort=0;\n\n[Port A]\nFG_TIMEOUT=1000;\nFG_GAIN=0.5;\n"
                              "FG_FILE='a.lut';\n";
    std::vector<std::string> damaged;
    // The valid text is cut every second byte from empty to complete, and each prefix must still
    // answer every lookup with a code.
    for (std::size_t length = 0; length <= valid.size(); length += 2) {
        damaged.push_back(valid.substr(0, length)); // truncated anywhere, the empty file included
    }
    damaged.push_back("[Kamerasektion]\nHersteller\nTyp\nAktivePort\n[Port A]\nFG_TIMEOUT\nFG_GAIN 0.5\n");
    damaged.push_back("[Port A]\nFG_TIMEOUT====;;;'''\nFG_GAIN=;\nFG_FILE='\n");
    damaged.push_back(std::string(1000, 'A') + "[Port A]" + std::string(1000, '=') + "\nFG_TIMEOUT=" +
                      std::string(700, '1') + "\nFG_FILE='" + std::string(900, 'f') + "';\n");
    // The explicit length of 36 keeps the embedded NUL and the bytes after it, which construction
    // from a plain C string would drop.
    damaged.push_back(std::string("[Port A]\nFG_TIMEOUT=1\0\xff;\nFG_GAIN=\x01\x02\n", 36));
    const std::string path = pathOf("damaged.rqc");
    for (const std::string& text : damaged) {
        writeBytes(path, text);
        Fg_ConfigFileParser parser(path.c_str());
        std::string value;
        std::int32_t number = 0;
        double real = 0;
        // Eight bytes are far fewer than the 900-character FG_FILE value in one damaged text, so
        // the value must be cut to fit.
        char small[8];
        // A damaged file may or may not still hold a key; each lookup is only required to answer
        // with one of its known codes.
        EXPECT_THAT(parser.parseKeyFromLine("Typ", value), AnyOf(0, Fg_ConfigFileParser::keyNotFound));
        EXPECT_THAT(parser.parseIntKeyFromHeader("AktivePort", &number), AnyOf(0, -1));
        EXPECT_THAT(parser.parsePortIntKey(0, "FG_TIMEOUT", &number), AnyOf(0, -1));
        EXPECT_THAT(parser.parsePortDoubleKey(0, "FG_GAIN", &real), AnyOf(0, -1));
        EXPECT_THAT(parser.parsePortKey(0, "FG_FILE", small, sizeof small),
                    AnyOf(0, Fg_ConfigFileParser::keyNotFound));
        EXPECT_LT(std::char_traits<char>::length(small), sizeof small);
    }
}

// Two instances may load their configurations at the same time: the readers keep no shared state.
TEST_F(ConfigFileTest, ParsersOnTwoThreadsReadTheirOwnFiles) {
    const std::string paths[] = {pathOf("one.rqc"), pathOf("two.rqc")};
    writeBytes(paths[0], "[Port A]\nFG_WIDTH=111;\nFG_TEXT='first file';\nFG_GAIN=0.25;\n");
    writeBytes(paths[1], "[Port A]\nFG_WIDTH=222;\nFG_TEXT='second';\nFG_GAIN=4.5;\n");
    const struct {
        std::int32_t width;
        const char* text;
        double gain;
    } expected[] = {{111, "first file", 0.25}, {222, "second", 4.5}};
    // It is atomic because both threads count into it.
    std::atomic<int> mismatches{0};
    auto reader = [&](int which) {
        // Each of the 200 rounds on each thread opens a new parser, so openings and reads of the
        // two files overlap many times.
        for (int round = 0; round < 200; ++round) {
            Fg_ConfigFileParser parser(paths[which].c_str());
            std::int32_t width = 0;
            std::string text;
            double gain = 0;
            parser.parsePortIntKey(0, "FG_WIDTH", &width);
            parser.parsePortKey(0, "FG_TEXT", text);
            parser.parsePortDoubleKey(0, "FG_GAIN", &gain);
            if (width != expected[which].width || text != expected[which].text ||
                gain != expected[which].gain) {
                ++mismatches;
            }
        }
    };
    std::thread first(reader, 0);
    std::thread second(reader, 1);
    first.join();
    second.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// The search rules written out plainly, line by line from the start for every lookup, against the
// reader's answers on random files (duplicate keys, keys holding "=" or ";", lines without "=",
// sections named inside other lines, CR, NUL) and random orders of lookups: in file order, as a
// load asks, and at random. Small files are read whole, larger ones in chunks: the same answers.
class SearchRules {
public:
    // The bytes are split into lines by the same rules as expectedLines in
    // LinesReadAlikeInChunksAndWhole.
    explicit SearchRules(const std::string& bytes) {
        std::size_t start = 0;
        while (start < bytes.size()) {
            const std::size_t feed = bytes.find('\n', start);
            const std::size_t end = feed == std::string::npos ? bytes.size() : feed;
            std::string line = bytes.substr(start, end - start);
            if (const std::size_t nul = line.find('\0'); nul != std::string::npos) {
                line.resize(nul);
            } else if (feed != std::string::npos) {
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                line += '\n';
            }
            lines.push_back(line);
            start = feed == std::string::npos ? bytes.size() : feed + 1;
        }
    }

    // The first line containing the text.
    std::optional<std::size_t> lineWith(const std::string& text) const {
        // found caches earlier answers, including an absent text as an empty optional, so a
        // repeated lookup skips the scan.
        const auto known = found.find(text);
        if (known != found.end()) {
            return known->second;
        }
        std::optional<std::size_t> line;
        for (std::size_t i = 0; i < lines.size() && !line; ++i) {
            if (lines[i].find(text) != std::string::npos) {
                line = i;
            }
        }
        // The assignment stores the answer and returns it in one step; found is mutable so that
        // this const method can fill it.
        return found[text] = line;
    }

    // parseKeyFromLine's answer.
    std::pair<int, std::string> header(const std::string& key) const {
        const auto found = lineWith(key);
        if (!found) {
            return {Fg_ConfigFileParser::keyNotFound, "Error"};
        }
        // The first token, up to "=" or an apostrophe, is the line's key and is skipped, and the
        // second is the value, so "Typ=K;\n" gives "K;\n". With no second token the value is
        // empty.
        kalt::files::Tokenizer tokens(lines[*found]);
        tokens.next("='");
        return {0, std::string(tokens.next("='").value_or(std::string_view{}))};
    }

    // parseKey's answer: the first line after the section's line that begins with the key and "=".
    std::pair<int, std::string> value(const std::string& section, const std::string& key) const {
        const auto sectionLine = lineWith(section);
        // With no section line the loop starts past the end and the key is not found; otherwise
        // every later line is searched, other sections included.
        for (std::size_t i = sectionLine ? *sectionLine + 1 : lines.size(); i < lines.size(); ++i) {
            const std::string& line = lines[i];
            // A line matches only if it starts with the key followed by "=", so "FG_A" does not
            // match "FG_AB=1;".
            if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != '=') {
                continue;
            }
            kalt::files::Tokenizer tokens(line);
            // A plain key is skipped by its length. A key holding "=" or ";" would be split by the
            // tokenizer, so the line's first token is skipped instead, which is why "FG_EQ=IN"
            // answers "IN" on "FG_EQ=IN=7;".
            if (!key.empty() && key.find_first_of("=;") == std::string::npos) {
                tokens = kalt::files::Tokenizer(std::string_view(line).substr(key.size() + 1));
            } else {
                tokens.next("=;");
            }
            const auto token = tokens.next("=;'");
            // A missing or empty token, or one that starts at the line end, reads as an empty
            // value; this is how "FG_BARE=" and "FG_EMPTY='';" give "".
            if (!token || token->empty() || token->front() == '\r' || token->front() == '\n') {
                return {0, ""};
            }
            return {0, std::string(*token)};
        }
        return {Fg_ConfigFileParser::keyNotFound, "Error"};
    }

private:
    std::vector<std::string> lines;
    mutable std::map<std::string, std::optional<std::size_t>> found; // a padded file's long line is searched once
};

TEST_F(ConfigFileTest, LookupsInAnyOrderAnswerAsTheSearchRulesSay) {
    std::mt19937 random(20261215);
    // Short names and long ones that differ only in their last or first eight characters, each kind
    // with "=" and ";" inside.
    const std::vector<std::string> names = {"FG_A",
                                            "FG_AB",
                                            "FG_B",
                                            "FG_E=Q",
                                            "FG_S;X",
                                            "",
                                            "FG_T'",
                                            "X",
                                            "FG_CAMERA_LINK_CAMTYPE",
                                            "FG_CAMERA_LINK_CAMTYPF",
                                            "GG_CAMERA_LINK_CAMTYPE",
                                            "FG_CAMERA_LINK_CAMTYPE_RED",
                                            "FG_SEMICOLON;AFTER_EIGHT",
                                            "FG_EQUALS_AFTER_EIGHT=X"};
    const std::vector<std::string> sections = {"[Port A]", "[Port B]", "[Kamerasektion]"};
    const auto pick = [&random](const auto& from) { return from[random() % from.size()]; };
    const auto randomValue = [&random]() {
        // Some values start with "=" or an apostrophe, lack a semicolon, leave an apostrophe open
        // or contain "Error", which the integer check below treats as unreadable.
        const char* values[] = {"1", "  -12", "0x10", "2.5e3", "'text'", "''", "Error", "=7", "';x'", "", "9;", "'a b"};
        return std::string(values[random() % std::size(values)]);
    };
    for (int round = 0; round < 200; ++round) {
        // Mostly key lines, each section a few times, and some odd lines between them.
        std::string text;
        const int lineCount = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < lineCount; ++i) {
            // Each of cases 0 to 4 makes one kind of odd line, and the remaining seven of the
            // twelve make ordinary key lines.
            switch (random() % 12) {
            case 0:
                text += pick(sections);
                break;
            case 1:
                text += "x" + pick(sections) + "=1;"; // a section named inside a key line
                break;
            case 2:
                text += pick(names); // no "="
                break;
            case 3:
                text += random() % 2 == 0 ? "Hersteller='Torvane';" : "AktivePort=" + randomValue();
                break;
            case 4:
                // Text after the NUL must be ignored, since the NUL ends the line's text.
                text += pick(names) + "=" + randomValue() + std::string(1, '\0') + "=junk";
                break;
            default:
                text += pick(names) + "=" + randomValue() + ";";
                break;
            }
            text += random() % 5 == 0 ? "\r\n" : "\n";
        }
        if (random() % 4 == 0) {
            // This removes the last line feed; after a "\r\n" ending it leaves a lone CR, which
            // then stays part of the last line.
            text.pop_back(); // a last line without its line feed
        }
        // Now and then more than a mebibyte, read in chunks.
        if (round == 0 || round == 101) {
            std::string padding;
            while (padding.size() < 1'100'000) {
                // 11,341 lines of 97 bytes make 1,100,077 bytes, past a mebibyte, so rounds 0 and
                // 101 are read in chunks.
                padding += "# padding " + std::string(86, '-') + "\n";
            }
            text = padding + text;
        }
        const SearchRules rules(text);
        const std::string path = pathOf("rules.rqc");
        writeBytes(path, text);
        Fg_ConfigFileParser parser(path.c_str());
        ASSERT_TRUE(parser.isOpen());

        // The keys of the file in its order, then at random; every lookup answers by the rules.
        std::vector<std::pair<int, std::string>> lookups;
        // Three passes over every name in list order on port 0 come first, then 40 random pairs of
        // port 0 to 2 and name.
        for (int i = 0; i < 3; ++i) {
            for (const std::string& name : names) {
                lookups.emplace_back(0, name);
            }
        }
        for (int i = 0; i < 40; ++i) {
            lookups.emplace_back(static_cast<int>(random() % 3), pick(names));
        }
        // Odd rounds shuffle the lookups, so they are also asked out of file order.
        if (round % 2 == 1) {
            std::shuffle(lookups.begin(), lookups.end(), random);
        }
        for (const auto& [port, key] : lookups) {
            SCOPED_TRACE("round " + std::to_string(round) + ", port " + std::to_string(port) + ", key " + key);
            const auto [result, expected] = rules.value(Fg_ConfigFileParser::getPortSection(port), key);
            std::string value;
            ASSERT_EQ(parser.parsePortKey(port, key.c_str(), value), result);
            ASSERT_EQ(value, expected);
            std::int32_t number = -1;
            // An integer is read only from a found value that does not contain "Error"; otherwise
            // the integer lookup must answer -1.
            const bool readable = result == 0 && expected.find("Error") == std::string::npos;
            ASSERT_EQ(parser.parsePortIntKey(port, key.c_str(), &number), readable ? 0 : -1);
            if (readable) {
                ASSERT_EQ(number, kalt::files::toInt32(expected));
            }
            if (random() % 4 == 0) {
                // The empty name is replaced by "Hersteller" for the header lookup.
                const auto [headerResult, headerValue] = rules.header(key.empty() ? "Hersteller" : key);
                ASSERT_EQ(parser.parseKeyFromLine(key.empty() ? "Hersteller" : key.c_str(), value), headerResult);
                ASSERT_EQ(value, headerValue);
                // The expected header integer comes from the value rules applied to the header
                // section, so that section line must be present for a find.
                const auto [activeResult, activeValue] = rules.value(Fg_ConfigFileParser::headerSection, "AktivePort");
                const bool activeReadable = activeResult == 0 && activeValue.find("Error") == std::string::npos;
                ASSERT_EQ(parser.parseIntKeyFromHeader("AktivePort", &number), activeReadable ? 0 : -1);
                if (activeReadable) {
                    ASSERT_EQ(number, kalt::files::toInt32(activeValue));
                }
            }
        }
    }
}

TEST_F(ConfigFileTest, TextValuesAreCutToTheCallersBuffer) {
    const std::string path = pathOf("text.rqc");
    writeBytes(path, "[Port A]\nFG_FILE='abcdefghij';\n");
    Fg_ConfigFileParser parser(path.c_str());
    // Five bytes take four characters and the NUL, so "abcdefghij" comes back as "abcd".
    char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(parser.parsePortKey(0, "FG_FILE", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "abcd");
    // A null buffer is refused with -1 whatever size is passed.
    EXPECT_EQ(parser.parsePortKey(0, "FG_FILE", nullptr, 10), -1);
}

} // namespace

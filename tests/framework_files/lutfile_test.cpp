/*
 * Tests a LutFile object that writes and reads lookup tables as text files. Colour files hold red,
 * green and blue sections and grey files hold a single [gray] section. Each test works in its own
 * temporary folder. Some files are written by LutFile and others are built by hand with tableText
 * and writeBytes; they are then read back against a LutLimits and checked by table values or raw
 * bytes. One LutFile is reused across reads and writes, and it is closed after each write before
 * the bytes are compared. Reads and writes return 0 on success and -1 when the file cannot be
 * opened, and reads return LutFile::unreadable when a count or value falls outside the limits.
 */
#include "lutfile/LutFile.h"

#include "TempFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

using files_test::nativeLineEnds;
using files_test::readBytes;
using files_test::writeBytes;
using ::testing::AnyOf;
using ::testing::Each;
using ::testing::ElementsAre;

// Limits that fit a full 4096-entry table of values 0 to 4095; the eightBitOfFour cases further
// down show the field order as entry count, lowest value, highest value.
constexpr LutLimits twelveBit{4096, 0, 4095};

// Format and number default to 0, so a table built here matches the header lines that tableText
// writes.
LutTable tableOf(std::vector<std::int32_t> values, std::int32_t id, std::int32_t format = 0,
                 std::int32_t number = 0) {
    LutTable table;
    table.values = std::move(values);
    table.id = id;
    table.format = format;
    table.number = number;
    return table;
}

// Builds one section body as the writer lays it out: four header lines, then one "index,value;"
// line per entry; for example, tableText(1, {6, 7}) gives
// "id=1;\nnrOfElements=2;\nformat=0;\nnumber=0;\n0,6;\n1,7;\n". Callers add the section name and
// the blank lines around it.
std::string tableText(std::int32_t id, const std::vector<std::int32_t>& values) {
    std::string text = "id=" + std::to_string(id) + ";\nnrOfElements=" + std::to_string(values.size()) +
                       ";\nformat=0;\nnumber=0;\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += std::to_string(i) + "," + std::to_string(values[i]) + ";\n";
    }
    return text;
}

// Gives each test its own folder; pathOf names a file inside it.
class LutFileTest : public files_test::TempFolder {};

// The expected bytes fix the layout: version line, blank line, bracketed section name, blank line,
// body, and two blank lines between sections; the grey file has three blank lines before its only
// section. Line ends are expected in the platform's native form.
TEST_F(LutFileTest, WritesTheThreeColourAndGreyLayoutsExactly) {
    LutFile file;
    const std::string rgbPath = pathOf("colour.lut");
    // The blue table carries format 3 and number 4, so the expected text shows that each section
    // is written with its own header fields.
    ASSERT_EQ(file.writeRgbLut(rgbPath.c_str(), tableOf({0, 1, 2}, 0), tableOf({5, 6, 7}, 1),
                               tableOf({9, 8, -7}, 2, 3, 4)),
              0);
    file.close();
    EXPECT_EQ(readBytes(rgbPath),
              nativeLineEnds("# Lut data file v1.1\n"
                             "\n"
                             "[red]\n"
                             "\n"
                             "id=0;\nnrOfElements=3;\nformat=0;\nnumber=0;\n0,0;\n1,1;\n2,2;\n"
                             "\n\n"
                             "[green]\n"
                             "\n"
                             "id=1;\nnrOfElements=3;\nformat=0;\nnumber=0;\n0,5;\n1,6;\n2,7;\n"
                             "\n\n"
                             "[blue]\n"
                             "\n"
                             "id=2;\nnrOfElements=3;\nformat=3;\nnumber=4;\n0,9;\n1,8;\n2,-7;\n"));

    const std::string greyPath = pathOf("grey.lut");
    ASSERT_EQ(file.writeGrayLut(greyPath.c_str(), tableOf({3, 2}, 0)), 0);
    file.close();
    EXPECT_EQ(readBytes(greyPath),
              nativeLineEnds("# Lut data file v1.1\n\n\n\n[gray]\n\n"
                             "id=0;\nnrOfElements=2;\nformat=0;\nnumber=0;\n0,3;\n1,2;\n"));
}

// A full round trip: three 4096-entry tables are written, read back with twelveBit and rewritten,
// and the second file must match the first byte for byte.
TEST_F(LutFileTest, FullTablesReadBackAndRewriteByteForByte) {
    std::vector<std::int32_t> red(4096), green(4096), blue(4096);
    for (std::int32_t i = 0; i < 4096; ++i) {
        red[i] = i;
        // Because 7 and 4096 share no factor, this gives every value 0 to 4095 once; for example,
        // i = 0 gives 13 and i = 4095 gives 28678 % 4096 = 6.
        green[i] = (i * 7 + 13) % 4096;
        blue[i] = 4095 - i;
    }
    const std::string first = pathOf("first.lut");
    LutFile writer;
    ASSERT_EQ(writer.writeRgbLut(first.c_str(), tableOf(red, 0), tableOf(green, 1), tableOf(blue, 2)), 0);
    writer.close();

    LutFile reader;
    LutTable r, g, b;
    ASSERT_EQ(reader.readRgbLut(first.c_str(), r, g, b, twelveBit), 0);
    reader.close();
    EXPECT_EQ(r.values, red);
    EXPECT_EQ(g.values, green);
    EXPECT_EQ(b.values, blue);
    // The header values of every table come from the first table in the file.
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(g.id, 0);
    EXPECT_EQ(b.id, 0);

    // Reading copied the first table's id into all three tables, so ids 1 and 2 are set back
    // before rewriting; without this the second file would differ from the first.
    g.id = 1;
    b.id = 2;
    const std::string second = pathOf("second.lut");
    ASSERT_EQ(writer.writeRgbLut(second.c_str(), r, g, b), 0);
    writer.close();
    EXPECT_EQ(readBytes(second), readBytes(first));
}

TEST_F(LutFileTest, MissingEntriesAndSectionsAreFilledAsFilesHaveAlwaysBeenRead) {
    std::vector<std::int32_t> red(4096, 1), green(4096, 2), blue(4096, 3);
    // Every red entry is 1, every green entry is 2 and every blue entry is 3, so the value of any
    // read entry shows which section it came from.
    std::string text = "# Lut data file v1.1\n\n[red]\n\n" + tableText(0, red) + "\n\n[green]\n\n";
    // The green section stops after entry 3999.
    std::string greenText = tableText(1, green);
    // Cutting at "4000," keeps green entries 0 to 3999 and drops 4000 to 4095.
    greenText.resize(greenText.find("4000,"));
    text += greenText + "\n\n[blue]\n\n" + tableText(2, blue);
    const std::string path = pathOf("short_green.lut");
    writeBytes(path, text);

    LutFile file;
    LutTable r, g, b;
    ASSERT_EQ(file.readRgbLut(path.c_str(), r, g, b, twelveBit), 0);
    ASSERT_EQ(g.values.size(), 4096u);
    EXPECT_THAT(std::vector<std::int32_t>(g.values.begin(), g.values.begin() + 4000), Each(2));
    // The dropped green entries come back as 3, the values the blue section holds at those
    // indices, and not as 2 or 0.
    EXPECT_THAT(std::vector<std::int32_t>(g.values.begin() + 4000, g.values.end()), Each(3));

    // A grey file read as a colour section: grey header values, all entries 0.
    const std::string grey = pathOf("grey.lut");
    // The grey header fields are all non-zero and distinct, so the checks below can tell where
    // each one came from.
    writeBytes(grey, "# Lut data file v1.1\n\n\n\n[gray]\n\nid=7;\nnrOfElements=3;\nformat=1;\nnumber=2;\n"
                     "0,10;\n1,11;\n2,12;\n");
    LutTable table;
    ASSERT_EQ(file.readLutSection(grey.c_str(), table, "[gray]", twelveBit), 0);
    EXPECT_THAT(table.values, ElementsAre(10, 11, 12));
    // Asking for a section the file lacks still returns 0; the table is sized from the file's
    // nrOfElements (3), every entry is 0, and the header fields are those of the section that is
    // there.
    ASSERT_EQ(file.readLutSection(grey.c_str(), table, "[red]", twelveBit), 0);
    EXPECT_THAT(table.values, ElementsAre(0, 0, 0));
    EXPECT_EQ(table.id, 7);
    EXPECT_EQ(table.format, 1);
    EXPECT_EQ(table.number, 2);

    // Without nrOfElements every table is empty and the read succeeds.
    const std::string noCount = pathOf("no_count.lut");
    // Without an nrOfElements line the read returns 0 and all three tables are empty, even though
    // entry lines follow.
    writeBytes(noCount, "# Lut data file v1.1\n\n[red]\n\nid=0;\nformat=0;\nnumber=0;\n0,1;\n1,2;\n");
    ASSERT_EQ(file.readRgbLut(noCount.c_str(), r, g, b, twelveBit), 0);
    EXPECT_TRUE(r.values.empty() && g.values.empty() && b.values.empty());

    file.close();
    EXPECT_FALSE(file.isOpen());
}

// The same text written with \n and with \r\n line ends must give equal tables.
TEST_F(LutFileTest, CrLfFileReadsLikeLfFile) {
    const std::string text = "# Lut data file v1.1\n\n[red]\n\n" + tableText(0, {4, 5}) + "\n\n[green]\n\n" +
                             tableText(1, {6, 7}) + "\n\n[blue]\n\n" + tableText(2, {8, 9});
    const std::string lf = pathOf("lf.lut");
    const std::string crlf = pathOf("crlf.lut");
    writeBytes(lf, text);
    writeBytes(crlf, files_test::withCrLf(text));
    LutFile file;
    LutTable r1, g1, b1, r2, g2, b2;
    ASSERT_EQ(file.readRgbLut(lf.c_str(), r1, g1, b1, twelveBit), 0);
    ASSERT_EQ(file.readRgbLut(crlf.c_str(), r2, g2, b2, twelveBit), 0);
    EXPECT_THAT(r2.values, ElementsAre(4, 5));
    EXPECT_THAT(b2.values, ElementsAre(8, 9));
    EXPECT_EQ(r1.values, r2.values);
    EXPECT_EQ(g1.values, g2.values);
    EXPECT_EQ(b1.values, b2.values);
}

// A Ctrl-Z byte is a byte like any other on every build (Windows' text mode used to end the file
// there): the entries after it are read.
TEST_F(LutFileTest, ControlZEndsNoFile) {
    const std::string path = pathOf("ctrlz.lut");
    // The Ctrl-Z byte sits on its own line between entries 0 and 1, inside a CRLF file.
    writeBytes(path, files_test::withCrLf("# Lut data file v1.1\n\n\n\n[gray]\n\nid=0;\nnrOfElements=3;\nformat=0;\n"
                                          "number=0;\n0,5;\n\x1a\n1,6;\n2,7;\n"));
    LutFile file;
    LutTable table;
    ASSERT_EQ(file.readLutSection(path.c_str(), table, "[gray]", twelveBit), 0);
    EXPECT_THAT(table.values, ElementsAre(5, 6, 7));
}

// A file must not decide how much is allocated or put values into a table that cannot hold them.
TEST_F(LutFileTest, CountsAndValuesOutsideTheTableMakeTheFileUnreadable) {
    // With at most 4 entries of 0 to 255, each bound can be tested just inside and just outside.
    const LutLimits eightBitOfFour{4, 0, 255};
    struct Case {
        const char* what;
        const char* header;
        const char* entries;
        int expected;
        // The size the table must have after the read: the entry count on success and 0 on
        // failure.
        std::size_t size;
    };
    // The huge counts and values exceed every 32-bit integer, so a parser that wrapped around
    // could turn them into a small count or value that fits.
    const Case cases[] = {
        {"fits", "nrOfElements=4;", "0,0;\n1,255;\n2,7;\n3,8;\n", 0, 4},
        {"fewer entries than the table", "nrOfElements=2;", "0,1;\n1,2;\n", 0, 2},
        {"zero entries", "nrOfElements=0;", "", 0, 0},
        {"negative count", "nrOfElements=-1;", "0,1;\n", LutFile::unreadable, 0},
        {"count above the table", "nrOfElements=5;", "0,1;\n", LutFile::unreadable, 0},
        {"huge count", "nrOfElements=99999999999999999999999;", "0,1;\n", LutFile::unreadable, 0},
        {"hugely negative count", "nrOfElements=-99999999999999999999999;", "", LutFile::unreadable, 0},
        {"value above the range", "nrOfElements=2;", "0,1;\n1,256;\n", LutFile::unreadable, 0},
        {"value below the range", "nrOfElements=2;", "0,-1;\n1,2;\n", LutFile::unreadable, 0},
        {"huge value", "nrOfElements=1;", "0,99999999999999999999;\n", LutFile::unreadable, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = pathOf("limits.lut");
        writeBytes(path, std::string("# Lut data file v1.1\n\n\n\n[gray]\n\nid=0;\n") + c.header +
                             "\nformat=0;\nnumber=0;\n" + c.entries);
        LutFile file;
        LutTable table;
        // With 3 entries of 99 already in the table, a success must leave exactly the read entries
        // (2 in "fewer entries than the table") and a failure must leave none.
        table.values.assign(3, 99); // whatever was there before is released
        EXPECT_EQ(file.readLutSection(path.c_str(), table, "[gray]", eightBitOfFour), c.expected);
        EXPECT_EQ(table.values.size(), c.size);
    }
}

// A missing file, a null path, a folder or a path in a missing folder must each give false from
// checkFileExist or -1 from a read or write.
TEST_F(LutFileTest, FilesThatCannotBeOpenedFail) {
    LutFile file;
    LutTable r, g, b;
    EXPECT_FALSE(LutFile::checkFileExist(pathOf("missing.lut").c_str()));
    EXPECT_FALSE(LutFile::checkFileExist(nullptr));
    EXPECT_EQ(file.readRgbLut(pathOf("missing.lut").c_str(), r, g, b, twelveBit), -1);
    // A folder is no file, though some systems open it.
    std::filesystem::create_directories(folder / "folder.lut");
    EXPECT_FALSE(LutFile::checkFileExist(pathOf("folder.lut").c_str()));
    EXPECT_EQ(file.readLutSection(pathOf("folder.lut").c_str(), r, "[gray]", twelveBit), -1);
    EXPECT_EQ(file.writeGrayLut(pathOf("no/such/folder/x.lut").c_str(), r), -1);
    EXPECT_EQ(file.writeRgbLut(nullptr, r, g, b), -1);
#if !defined(_WIN32)
    // Created, but nothing can be written: a full disk is a failed save, not a success.
    if (LutFile::checkFileExist("/dev/full")) {
        EXPECT_EQ(file.writeRgbLut("/dev/full", tableOf({1}, 0), tableOf({1}, 1), tableOf({1}, 2)), -1);
        file.close();
    }
#endif
}

// Damaged input must never crash the reader: the result is always 0 or unreadable, and no table
// grows past the 4096 entries that twelveBit allows.
TEST_F(LutFileTest, DamagedFilesNeverBreakTheReader) {
    std::string valid = "# Lut data file v1.1\n\n[red]\n\n" + tableText(0, {1, 2, 3, 4, 5, 6, 7, 8}) +
                        "\n\n[green]\n\n" + tableText(1, {8, 7, 6, 5, 4, 3, 2, 1}) + "\n\n[blue]\n\n" +
                        tableText(2, {0, 0, 0, 0, 9, 9, 9, 9});
    std::vector<std::string> damaged;
    // A prefix is taken every 3 bytes, from length 0 up to at most the full text.
    for (std::size_t length = 0; length <= valid.size(); length += 3) {
        damaged.push_back(valid.substr(0, length)); // truncated anywhere, the empty file included
    }
    damaged.push_back("nrOfElements 4\n0 1\n1 2\n");               // no "=" and no ","
    damaged.push_back("[red]\nnrOfElements=4\n0,1\n1,2\n2\n3,\n"); // no ";", entries without values
    damaged.push_back("[red]\nnrOfElements='4';\n,0,1;\n1,,2;\n"); // delimiters doubled
    // The line of 5000 bytes has no structure, and the 300-digit count overflows any integer type.
    damaged.push_back(std::string(5000, 'x') + "\nnrOfElements=" + std::string(300, '7') + ";\n");
    damaged.push_back("[red]\nnrOfElements=3;\n0," + std::string(600, '9') + ";\n1,1" +
                      std::string(400, ' ') + "\n2,2;\n");
    // The explicit length of 32 keeps the embedded zero byte and cuts the last line just before
    // its ";\n" (the literal has 34 characters).
    damaged.push_back(std::string("[red]\nnrOfElements=2;\n0,1\0;\n\x01\xff,2;\n", 32));
    for (const std::string& text : damaged) {
        const std::string path = pathOf("damaged.lut");
        writeBytes(path, text);
        LutFile file;
        LutTable r, g, b;
        EXPECT_THAT(file.readRgbLut(path.c_str(), r, g, b, twelveBit), AnyOf(0, LutFile::unreadable));
        for (const LutTable* table : {&r, &g, &b}) {
            EXPECT_LE(table->values.size(), 4096u);
        }
    }
}

} // namespace

/*
 * Tests ParameterInfoBuilderXML, which turns a ParameterInfoStore tree of categories and features
 * into an XML register description. Helpers fill a store, and documentOf builds the document into
 * a string. Tests then compare the whole text, or pick out limits and the category list. The tests
 * cover which node kinds are written or skipped, text escaping, the number format of integer and
 * double limits, and renaming of categories whose names clash. They also cover handing out the
 * same text through a caller buffer with the static writeToBuffer, including a size query. Changes
 * made to nodes between two builds must show in the second document.
 */
#include "paraminfo/ParameterInfoBuilderXML.h"
#include "paraminfo/ParameterInfoStore.h"
#include "wrapper/SdkIds.h"

#include "TempFiles.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// The document head for a model name, as every document starts.
std::string head(const std::string& modelName) {
    // The model name is inserted as given; the builder escapes it, so the expected head is passed
    // an escaped name such as "Test&amp;Co".
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "\n"
           "<RegisterDescription\n"
           "ModelName=\"" +
           modelName +
           "\"\n"
           "VendorName=\"Torvane\"\n"
           "StandardNameSpace=\"None\"\n"
           "SchemaMajorVersion=\"1\"\n"
           "SchemaMinorVersion=\"0\"\n"
           "SchemaSubMinorVersion=\"1\"\n"
           "MajorVersion=\"1\"\n"
           "MinorVersion=\"0\"\n"
           "SubMinorVersion=\"0\"\n"
           "ProductGuid=\"0\"\n"
           "VersionGuid=\"0\"\n"
           "xmlns=\"http://www.genicam.org/GenApi/Version_1_0\"\n"
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
           "xsi:schemaLocation=\"http://www.genicam.org/GenApi/Version_1_0 GenApiSchema_Version_1_0.xsd\">\n";
}

// Expected documents are written one line per line; [CR] stands for the carriage return that
// starts the line after each feature.
std::string lines(std::string_view text) {
    // Copies text one character at a time and replaces each four-character "[CR]" with '\r'; for
    // example, "a\n[CR]<b" becomes "a\n\r<b".
    std::string converted;
    for (std::size_t at = 0; at < text.size();) {
        if (text.substr(at, 4) == "[CR]") {
            converted += '\r';
            at += 4;
        } else {
            converted += text[at++];
        }
    }
    return converted;
}

std::string documentOf(const ParameterInfoStore& store, const char* modelName, int port = 0) {
    // Because the output starts with other text, an exact match shows that build replaces the
    // string's content instead of appending to it.
    std::string out = "stale text";
    ParameterInfoBuilderXML(store, modelName, port).build(out);
    return out;
}

// One category with a yes/no enumeration and an integer: the smallest complete document.
void fillCameraLink(ParameterInfoStore& store) {
    ParameterInfoNode* cameraLink = store.addCategory(0, nullptr, "Camera Link");
    // The expected document lists the entries in value order (FG_NO = 0 before FG_YES = 1), not in
    // the order they are set below.
    ParameterInfoNode* dval = store.addEnumeration(cameraLink, "Use DVAL", "FG_USEDVAL", 2, 7, 1, 1, nullptr,
                                                   kalt::sdk::FG_USEDVAL, 0);
    store.setEnumerationEntry(dval, 0, "Yes", 1, "FG_YES");
    store.setEnumerationEntry(dval, 1, "No", 0, "FG_NO");
    // For this integer the expected document puts the IntReg before the Integer, while the
    // enumeration's IntReg follows its Enumeration after a blank line.
    store.addInteger(cameraLink, "Camera Link Core Reset", "FG_CAMERA_LINK_CORE_RESET", 0, 1, 1, 7, 1, 1,
                     nullptr, kalt::sdk::FG_CAMERA_LINK_CORE_RESET, 0);
}

// Every node kind: written kinds, skipped kinds (arrays, 64-bit integers, invisible nodes, direct
// register access), nested and equally named categories, escaping, limit widening.
void fillEveryKind(ParameterInfoStore& store) {
    // In the expected document each category that holds features is listed directly under Root, in
    // name order and with spaces removed, nested ones included. The two categories named
    // "Statistics" are merged into one.
    ParameterInfoNode* trigger = store.addCategory(0, nullptr, "Trigger");
    ParameterInfoNode* triggerStats = store.addCategory(0, trigger, "Statistics");
    // Written with Min -1 and AccessMode RO; in these tests the fourth number after the limits
    // gives the access: 1 is RO, 2 is WO, 7 is RW and 0 gives an empty AccessMode.
    store.addIntegerKind11(triggerStats, "Pulse Count", "FG_STAT_COUNT", -1, 100, 0, 1, 2, 1, nullptr, 20, 0);
    // The description is written escaped as "Mode &amp; &lt;Type&gt;". Of the entries sharing a
    // value, only one is written: FG_EXT_ALIAS for 2 and FG_SOFT for 1, and the nameless entry is
    // left out.
    ParameterInfoNode* mode =
        store.addEnumeration(trigger, "Mode & <Type>", "FG_TRIGGERMODE", 5, 3, 1, 1, nullptr, 21, 0);
    store.setEnumerationEntry(mode, 0, "Free", 0, "FG_FREE");
    store.setEnumerationEntry(mode, 1, "Ext", 2, "FG_EXT");
    store.setEnumerationEntry(mode, 2, "Alias", 2, "FG_EXT_ALIAS");
    store.setEnumerationEntry(mode, 3, "Nameless", 1, nullptr);
    store.setEnumerationEntry(mode, 4, "Soft", 1, "FG_SOFT");
    // Neither this category nor DRA_X appears in the document, and neither do DNA (64-bit) or
    // Hidden (its last flag before the unit is 0).
    ParameterInfoNode* dra = store.addCategory(0, trigger, "Direct Register Access");
    store.addInteger(dra, "DRA_X", "DRA_X", 0, 1, 1, 7, 1, 1, nullptr, 1000001, 0);
    store.addInteger64(trigger, "DNA", "FG_DNA", 0, 1, 1, 1, 1, 1, nullptr, 24, 0);
    store.addInteger(trigger, "Hidden", "FG_HIDDEN", 0, 1, 1, 7, 1, 0, nullptr, 25, 0);
    // Written WO, with Max "125000000" and without a trailing ".0"; the Float has no Inc element.
    store.addDouble(trigger, "Frame Rate", "FG_RATE", 0.0291038304567337, 125000000.0, 0.5, 2, 2, 1, "Hz", 22,
                    0);

    ParameterInfoNode* format = store.addCategory(0, nullptr, "Image Format 0");
    store.addInteger(format, "Width", "FG_WIDTH", 8, 4294967294u, 4, 7, 2, 1, "pixel", kalt::sdk::FG_WIDTH,
                     0);
    // With an empty description and increment 0, the Integer has no Description or Inc element,
    // and its register has no Address, Length 8 and an empty AccessMode.
    store.addInteger(format, "", "FG_TRANSFER_LEN", 0, 10, 0, 0, 1, 1, nullptr, 0, 0);
    // A string is written as a single StringReg with Length 4096, with no separate value element.
    store.addString(format, "Load File", "FG_LUT_FILE", "*.lut", 7, 1, 1, nullptr,
                    kalt::sdk::FG_LUT_CUSTOM_FILE, 0);
    // The integer array is absent from the document.
    store.addIntegerArray(format, "LUT", "FG_LUT_VALUE", 4096, 0, 4095, 1, 7, 1, 1, nullptr, 26, 0);
    ParameterInfoNode* formatStats = store.addCategory(0, format, "Statistics");
    store.addDouble(formatStats, "Other", "FG_OTHER_STAT", -1.5, 1.0, 0.0, 1, 1, 1, nullptr, 23, 0);
}

TEST(ParameterInfoXml, SmallestTreeGivesTheExactDocument) {
    ParameterInfoStore store(1);
    fillCameraLink(store);
    EXPECT_EQ(documentOf(store, "Kestrel"), head("Kestrel") + lines(R"(<Enumeration Name='FG_USEDVAL'>
<Description>Use DVAL</Description>
<EnumEntry Name="FG_NO">
<Value>0</Value>
</EnumEntry>
<EnumEntry Name="FG_YES">
<Value>1</Value>
</EnumEntry>
<pValue>FG_USEDVAL_Reg</pValue>
</Enumeration>

<IntReg Name="FG_USEDVAL_Reg">
<Address>5025</Address>
<Length>4</Length>
<AccessMode>RW</AccessMode>
<pPort>DevicePort</pPort>
<Sign>Unsigned</Sign>
<Endianess>LittleEndian</Endianess>
</IntReg>
[CR]<IntReg Name="FG_CAMERA_LINK_CORE_RESET_Reg">
<Address>11012</Address>
<Length>4</Length>
<AccessMode>RW</AccessMode>
<pPort>DevicePort</pPort>
<Sign>Signed</Sign>
<Endianess>LittleEndian</Endianess>
</IntReg>
<Integer Name='FG_CAMERA_LINK_CORE_RESET'>
<Description>Camera Link Core Reset</Description>
<pValue>FG_CAMERA_LINK_CORE_RESET_Reg</pValue>
<Min>0</Min>
<Max>1</Max>
<Inc>1</Inc>
</Integer>
[CR]<Category Name='Root' NameSpace='Standard' >
<pFeature>CameraLink</pFeature>
</Category>
<Category Name='CameraLink'  >
<pFeature>FG_USEDVAL</pFeature>
<pFeature>FG_CAMERA_LINK_CORE_RESET</pFeature>
</Category>
<Port Name="DevicePort"></Port>
</RegisterDescription>
)"));
}

TEST(ParameterInfoXml, EveryNodeKindGivesTheExactDocument) {
    ParameterInfoStore store(1);
    fillEveryKind(store);
    // The model name "Test&Co" shows that the builder escapes the ampersand in the head. Features
    // appear grouped by category, in the category order of the root list.
    EXPECT_EQ(documentOf(store, "Test&Co"), head("Test&amp;Co") + lines(R"(<IntReg Name="FG_WIDTH_Reg">
<Address>100</Address>
<Length>4</Length>
<AccessMode>RW</AccessMode>
<pPort>DevicePort</pPort>
<Sign>Signed</Sign>
<Endianess>LittleEndian</Endianess>
</IntReg>
<Integer Name='FG_WIDTH'>
<Description>Width</Description>
<pValue>FG_WIDTH_Reg</pValue>
<Min>8</Min>
<Max>4294967294</Max>
<Inc>4</Inc>
</Integer>
[CR]<IntReg Name="FG_TRANSFER_LEN_Reg">
<Length>8</Length>
<AccessMode></AccessMode>
<pPort>DevicePort</pPort>
<Sign>Signed</Sign>
<Endianess>LittleEndian</Endianess>
</IntReg>
<Integer Name='FG_TRANSFER_LEN'>
<pValue>FG_TRANSFER_LEN_Reg</pValue>
<Min>0</Min>
<Max>10</Max>
</Integer>
[CR]<StringReg Name="FG_LUT_FILE">
<Description>Load File</Description>
<Address>300000</Address>
<Length>4096</Length>
<AccessMode>RW</AccessMode>
<pPort>DevicePort</pPort>
</StringReg>
[CR]<FloatReg Name="FG_OTHER_STAT_Reg">
<Address>23</Address>
<Length>8</Length>
<AccessMode>RO</AccessMode>
<pPort>DevicePort</pPort>
<Endianess>LittleEndian</Endianess>
</FloatReg>
<Float Name="FG_OTHER_STAT">
<Description>Other</Description>
<pValue>FG_OTHER_STAT_Reg</pValue>
<Min>-1.5</Min>
<Max>1</Max>
</Float>
[CR]<IntReg Name="FG_STAT_COUNT_Reg">
<Address>20</Address>
<Length>4</Length>
<AccessMode>RO</AccessMode>
<pPort>DevicePort</pPort>
<Sign>Signed</Sign>
<Endianess>LittleEndian</Endianess>
</IntReg>
<Integer Name='FG_STAT_COUNT'>
<Description>Pulse Count</Description>
<pValue>FG_STAT_COUNT_Reg</pValue>
<Min>-1</Min>
<Max>100</Max>
</Integer>
[CR]<Enumeration Name='FG_TRIGGERMODE'>
<Description>Mode &amp; &lt;Type&gt;</Description>
<EnumEntry Name="FG_FREE">
<Value>0</Value>
</EnumEntry>
<EnumEntry Name="FG_SOFT">
<Value>1</Value>
</EnumEntry>
<EnumEntry Name="FG_EXT_ALIAS">
<Value>2</Value>
</EnumEntry>
<pValue>FG_TRIGGERMODE_Reg</pValue>
</Enumeration>

<IntReg Name="FG_TRIGGERMODE_Reg">
<Address>21</Address>
<Length>4</Length>
<AccessMode>RW</AccessMode>
<pPort>DevicePort</pPort>
<Sign>Unsigned</Sign>
<Endianess>LittleEndian</Endianess>
</IntReg>
[CR]<FloatReg Name="FG_RATE_Reg">
<Address>22</Address>
<Length>8</Length>
<AccessMode>WO</AccessMode>
<pPort>DevicePort</pPort>
<Endianess>LittleEndian</Endianess>
</FloatReg>
<Float Name="FG_RATE">
<Description>Frame Rate</Description>
<pValue>FG_RATE_Reg</pValue>
<Min>0.0291038304567337</Min>
<Max>125000000</Max>
</Float>
[CR]<Category Name='Root' NameSpace='Standard' >
<pFeature>ImageFormat0</pFeature>
<pFeature>Statistics</pFeature>
<pFeature>Trigger</pFeature>
</Category>
<Category Name='ImageFormat0'  >
<pFeature>FG_WIDTH</pFeature>
<pFeature>FG_TRANSFER_LEN</pFeature>
<pFeature>FG_LUT_FILE</pFeature>
</Category>
<Category Name='Statistics'  >
<pFeature>FG_OTHER_STAT</pFeature>
<pFeature>FG_STAT_COUNT</pFeature>
</Category>
<Category Name='Trigger'  >
<pFeature>FG_TRIGGERMODE</pFeature>
<pFeature>FG_RATE</pFeature>
</Category>
<Port Name="DevicePort"></Port>
</RegisterDescription>
)"));
}

// The text between the first "<Min>" and "<Max>" after the feature's opening tag and their ends.
std::pair<std::string, std::string> limitsOf(const std::string& document, const std::string& openingTag) {
    // Finds the feature's opening tag, then the first <Min> and <Max> after it; if the tag is
    // missing it records a failure and returns two empty strings.
    const std::size_t feature = document.find(openingTag);
    if (feature == std::string::npos) {
        ADD_FAILURE() << openingTag << " not in the document";
        return {};
    }
    auto between = [&](const std::string& open, const std::string& close) {
        const std::size_t start = document.find(open, feature) + open.size();
        return document.substr(start, document.find(close, start) - start);
    };
    return {between("<Min>", "</Min>"), between("<Max>", "</Max>")};
}

// GenApi integers are signed 64-bit: each integer kind's limits are written as the numbers they
// are, so a signed limit of -1 is not read as a huge positive minimum above the maximum.
TEST(ParameterInfoXml, IntegerLimitsAreWrittenAsSignedNumbers) {
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    ParameterInfoStore store(1);
    ParameterInfoNode* io = store.addCategory(0, nullptr, "IO");
    store.addIntegerKind11(io, "Output", "FG_OUT", -1, 3, 1, 7, 1, 1, nullptr, 1, 0);
    store.addIntegerKind11(io, "Offset", "FG_OFFSET", kLowest, -2, 0, 7, 1, 1, nullptr, 2, 0);
    // The unsigned kind with a minimum of 0xFFFFFFFF, above its maximum, must keep that minimum as
    // 4294967295 and not write -1.
    store.addInteger(io, "Width", "FG_WIDTH", 0xFFFFFFFFu, 4294967294u, 2, 7, 1, 1, nullptr, 3, 0);
    const std::string document = documentOf(store, "Kestrel");
    const struct {
        const char* name;
        const char* min;
        const char* max;
    } cases[] = {
        {"FG_OUT", "-1", "3"},
        {"FG_OFFSET", "-2147483648", "-2"},
        {"FG_WIDTH", "4294967295", "4294967294"}, // unsigned kind: never negative
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [min, max] = limitsOf(document, "<Integer Name='" + std::string(c.name) + "'>");
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(max, c.max);
    }
    // 18446744073709551615 is what -1 becomes when it is taken as an unsigned 64-bit number, so it
    // must appear nowhere.
    EXPECT_EQ(document.find("18446744073709551615"), std::string::npos);
}

// Double limits read back as the very same double (a client that sets the minimum it read must
// not fall below the true one), with no more digits than the value needs beyond the 12 that
// values like 0.5 and 125000000 have always been written with.
TEST(ParameterInfoXml, DoubleLimitsReadBackExactly) {
    // Each limit is written with the fewest digits that read back to the same double: for example,
    // 0.5 stays "0.5", while 1.0 / 3.0 needs the 16 digits of "0.3333333333333333".
    constexpr double kLargest = std::numeric_limits<double>::max();
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},
        {125000000.0, "125000000"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.0291038304567337, "0.0291038304567337"},
        {499.99999999999994, "499.99999999999994"}, // the largest double below 500
        {124.99999999999999, "124.99999999999999"},
        {kLargest, "1.7976931348623157e+308"},
        {-kLargest, "-1.7976931348623157e+308"},
        {1e-300, "1e-300"},
        {-0.0, "-0"},
    };
    ParameterInfoStore store(1);
    ParameterInfoNode* limits = store.addCategory(0, nullptr, "Limits");
    int id = 1;
    for (const auto& c : cases) {
        const std::string name = "FG_D" + std::to_string(id);
        // Minimum and maximum are both set to the case's value, so each Float's Min and Max must
        // be the same text; features are named FG_D1 to FG_D10 in case order.
        store.addDouble(limits, "D", name.c_str(), c.value, c.value, 0.0, 7, 1, 1, nullptr, id++, 0);
    }
    const std::string document = documentOf(store, "Kestrel");
    id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto [min, max] = limitsOf(document, "<Float Name=\"FG_D" + std::to_string(id++) + "\">");
        EXPECT_EQ(min, c.text);
        EXPECT_EQ(max, c.text);
        double readBack = 0.0;
        // Since -0.0 equals 0.0 as a double, only the text check above catches a lost sign on
        // "-0".
        std::from_chars(min.data(), min.data() + min.size(), readBack);
        EXPECT_EQ(readBack, c.value);
    }
}

// A client looks nodes up by name: a category named like a feature would hide the feature, so it
// takes a suffix (a further number where that name is taken too), in its own element and in the
// root's list alike. Other categories keep their names.
TEST(ParameterInfoXml, CategoriesNamedLikeAFeatureTakeASuffix) {
    // Checks how categories are renamed when their names clash with features, registers or the
    // root.
    ParameterInfoStore store(1);
    ParameterInfoNode* settings = store.addCategory(0, nullptr, "Settings");
    store.addInteger(settings, "Format", "FG_FORMAT", 0, 3, 1, 7, 1, 1, nullptr, 1, 0);
    store.addDouble(settings, "Rate", "FG_RATE", 0.0, 1.0, 0.0, 7, 1, 1, nullptr, 2, 0);
    ParameterInfoNode* design = store.addCategory(0, nullptr, "Design");
    // This category clashes with the integer FG_FORMAT. The name FG_FORMAT_Category is already
    // taken by the category below, so this one becomes FG_FORMAT_Category2.
    ParameterInfoNode* format = store.addCategory(0, design, "FG_FORMAT");
    store.addInteger(format, "Mode", "FG_FORMAT_MODE", 0, 1, 1, 7, 1, 1, nullptr, 3, 0);
    ParameterInfoNode* taken = store.addCategory(0, design, "FG_FORMAT_Category");
    store.addInteger(taken, "Other", "FG_OTHER", 0, 1, 1, 7, 1, 1, nullptr, 4, 0);
    // This category clashes with the register element FG_RATE_Reg and becomes
    // FG_RATE_Reg_Category; one named "Root" becomes Root_Category. "Design" holds only categories
    // and is not listed.
    ParameterInfoNode* registerNamed = store.addCategory(0, design, "FG_RATE_Reg");
    store.addInteger(registerNamed, "Bits", "FG_BITS", 0, 1, 1, 7, 1, 1, nullptr, 5, 0);
    ParameterInfoNode* root = store.addCategory(0, design, "Root");
    store.addInteger(root, "Deep", "FG_DEEP", 0, 1, 1, 7, 1, 1, nullptr, 6, 0);

    const std::string document = documentOf(store, "Kestrel");
    // Everything from the root category to the end of the document. The root list follows the
    // categories' own names, so FG_FORMAT_Category2 comes first.
    const std::string categories = document.substr(document.find("<Category Name='Root'"));
    EXPECT_EQ(categories, R"(<Category Name='Root' NameSpace='Standard' >
<pFeature>FG_FORMAT_Category2</pFeature>
<pFeature>FG_FORMAT_Category</pFeature>
<pFeature>FG_RATE_Reg_Category</pFeature>
<pFeature>Root_Category</pFeature>
<pFeature>Settings</pFeature>
</Category>
<Category Name='FG_FORMAT_Category2'  >
<pFeature>FG_FORMAT_MODE</pFeature>
</Category>
<Category Name='FG_FORMAT_Category'  >
<pFeature>FG_OTHER</pFeature>
</Category>
<Category Name='FG_RATE_Reg_Category'  >
<pFeature>FG_BITS</pFeature>
</Category>
<Category Name='Root_Category'  >
<pFeature>FG_DEEP</pFeature>
</Category>
<Category Name='Settings'  >
<pFeature>FG_FORMAT</pFeature>
<pFeature>FG_RATE</pFeature>
</Category>
<Port Name="DevicePort"></Port>
</RegisterDescription>
)");
}

class ParameterInfoXmlFile : public files_test::TempFolder {};

TEST_F(ParameterInfoXmlFile, DocumentsAreWellFormedXml) {
#if defined(_WIN32)
    GTEST_SKIP() << "xmllint is checked on the Linux build";
#else
    // std::system returns a non-zero status when the xmllint command cannot run, so the test is
    // skipped instead of failed.
    if (std::system("xmllint --version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xmllint is not installed";
    }
    ParameterInfoStore store(1);
    fillEveryKind(store);
    fillCameraLink(store);
    ParameterInfoNode* odd = store.addCategory(0, nullptr, "9 'Quotes' & \"More\" <here>");
    // Quotes, ampersands and angle brackets go into a category name, a description, a feature
    // name, an enumeration entry name and the model name, and each must come out escaped.
    store.addString(odd, "It's \"quoted\" & <tagged>", "FG_ODD'NAME\"<&>", nullptr, 1, 1, 1, nullptr, -5, 0);
    ParameterInfoNode* oddEnum = store.addEnumeration(odd, "E", "FG_E", 1, 1, 1, 1, nullptr, 6, 0);
    store.setEnumerationEntry(oddEnum, 0, "x", -3, "FG_<'&\">");
    const std::string path = pathOf("document.xml");
    files_test::writeBytes(path, documentOf(store, "Model \"<&>'"));
    // The path is quoted for the shell, and an exit status of 0 from xmllint means the document
    // parsed.
    EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);
#endif
}

TEST(ParameterInfoXml, DocumentIsHandedOutThroughTheCallersBuffer) {
    ParameterInfoStore store(1);
    fillCameraLink(store);
    const std::string document = documentOf(store, "Kestrel");
    const std::uint64_t length = document.size();

    // Size query.
    std::uint64_t size = 0;
    // A null buffer asks only for the size, which comes back as the text length plus 1 for the
    // terminating zero.
    EXPECT_EQ(ParameterInfoBuilderXML::writeToBuffer(store, "Kestrel", 0, nullptr, &size), 0);
    EXPECT_EQ(size, length + 1);

    // A buffer smaller than length + 1 gives -500 and leaves both the size and the buffer
    // untouched.
    const struct {
        const char* what;
        std::uint64_t size;
        int result;
    } cases[] = {
        {"no room at all", 0, -500},
        {"no room for the terminator", length, -500},
        {"exact", length + 1, 0},
        {"larger", length + 16, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The buffer is filled with '#' and is always length + 16 long, so bytes the call must not
        // touch can be told from bytes it wrote.
        std::vector<char> buffer(length + 16, '#');
        size = c.size;
        EXPECT_EQ(ParameterInfoBuilderXML::writeToBuffer(store, "Kestrel", 0, buffer.data(), &size),
                  c.result);
        if (c.result != 0) {
            EXPECT_EQ(size, c.size);
            EXPECT_EQ(buffer[0], '#'); // nothing copied
            continue;
        }
        EXPECT_EQ(size, length + 1);
        EXPECT_EQ(std::string(buffer.data()), document);
        // From the end of the text up to the given size, every byte is zero; for example, with
        // size length + 16 all 16 bytes after the text are '\0', and bytes from the given size
        // onward are untouched.
        for (std::uint64_t i = length; i < c.size; ++i) {
            EXPECT_EQ(buffer[i], '\0') << i;
        }
        for (std::uint64_t i = c.size; i < buffer.size(); ++i) {
            EXPECT_EQ(buffer[i], '#') << i;
        }
    }

    ParameterInfoStore empty(1);
    char buffer[16];
    // Port 1, port -1 and an empty store each give -2075 and leave the size as it was.
    for (const auto& [tree, port] : {std::pair{&store, 1}, std::pair{&store, -1}, std::pair{&empty, 0}}) {
        size = sizeof buffer;
        EXPECT_EQ(ParameterInfoBuilderXML::writeToBuffer(*tree, "Kestrel", port, buffer, &size), -2075);
        EXPECT_EQ(size, sizeof buffer);
    }
    // A null size pointer gives -2070.
    EXPECT_EQ(ParameterInfoBuilderXML::writeToBuffer(store, "Kestrel", 0, buffer, nullptr), -2070);
}

TEST(ParameterInfoXml, ChangedLimitsAndAccessShowInTheNextDocument) {
    ParameterInfoStore store(1);
    ParameterInfoNode* category = store.addCategory(0, nullptr, "ROI");
    ParameterInfoNode* width =
        store.addInteger(category, "Width", "FG_WIDTH", 8, 1024, 4, 7, 2, 1, nullptr, kalt::sdk::FG_WIDTH, 0);
    const std::string before = documentOf(store, "Kestrel");
    // Changing the node's uint32 maximum and its access (1 is RO) between builds must change the
    // next document.
    width->value.uint32Limits.max = 2048;
    width->access = 1;
    const std::string after = documentOf(store, "Kestrel");
    EXPECT_NE(before.find("<Max>1024</Max>"), std::string::npos);
    EXPECT_NE(after.find("<Max>2048</Max>"), std::string::npos);
    EXPECT_NE(after.find("<AccessMode>RO</AccessMode>"), std::string::npos);
}

} // namespace

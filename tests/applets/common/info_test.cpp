// Every applet library's Info export: fixed answers, texts, the icon and the embedded image, the
// handles of the last initialisation and the SDK constants by name. What differs between the
// applets is a row of kFacts.
#include "AppletCapabilities.h"
#include "AppletTestSupport.h"

#include "kalt_sim/simctl.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kalt_test;

struct Constant {
    const char* name;
    std::int32_t value;
};
// Each KALT_SDK_CONSTANT(NAME, VALUE) row of the applet's .def file expands to one entry here:
// #NAME turns the identifier into its name string, and the value is cast to 32 bits. The same
// pattern repeats for each applet, so every table mirrors its .def file entry for entry.
constexpr Constant kKestrelConstants[] = {
#define KALT_SDK_CONSTANT(NAME, VALUE) {#NAME, static_cast<std::int32_t>(VALUE)},
#include "kestrel/SdkConstants.def"
#undef KALT_SDK_CONSTANT
};
constexpr Constant kPloverConstants[] = {
#define KALT_SDK_CONSTANT(NAME, VALUE) {#NAME, static_cast<std::int32_t>(VALUE)},
#include "plover/SdkConstants.def"
#undef KALT_SDK_CONSTANT
};
constexpr Constant kMerlinConstants[] = {
#define KALT_SDK_CONSTANT(NAME, VALUE) {#NAME, static_cast<std::int32_t>(VALUE)},
#include "merlin/SdkConstants.def"
#undef KALT_SDK_CONSTANT
};
constexpr Constant kAvocetConstants[] = {
#define KALT_SDK_CONSTANT(NAME, VALUE) {#NAME, static_cast<std::int32_t>(VALUE)},
#include "avocet/SdkConstants.def"
#undef KALT_SDK_CONSTANT
};

constexpr Constant kGodwitConstants[] = {
#define KALT_SDK_CONSTANT(NAME, VALUE) {#NAME, static_cast<std::int32_t>(VALUE)},
#include "godwit/SdkConstants.def"
#undef KALT_SDK_CONSTANT
};

// One expected text for an Info key, compared by content with strcmp-style equality rather than by
// pointer.
struct TextAnswer {
    std::int32_t key;
    const char* text;
};

// What one applet's Info answers beyond what every applet answers alike.
struct InfoFacts {
    std::int32_t key848; // 1 only for the RGB applets
    std::int32_t key2816; // cameras of the applet's kind it serves (1 or 0)
    // Answer for key 4704 at index 0; the fixed-answers test also checks that index 1 is refused
    // with kUnknown.
    std::int32_t key4704;
    std::vector<TextAnswer> texts;
    // The whole .def table of this applet; each name must come back from key 4352 with its value.
    std::vector<Constant> constants;
    // Expected size of constants. Adding or removing a row in the .def file fails
    // SdkConstantsByExactName until this count follows, e.g. 137 for Kestrel.
    std::size_t constantCount;
    std::vector<Constant> samples; // names of this applet's own tables and their values
};

// Keyed by the same applet names the tests take as parameters; facts() uses at(), so an applet
// without a row throws std::out_of_range instead of testing against empty facts.
const std::map<std::string, InfoFacts> kFacts = {
    {"Kestrel",
     {0,
      1,
      10,
      {{4096,
        "Advanced Snapforge with 12Bit image processing, high quality extended Bayer (Ruvel) demosaicing, "
        "white balancing and lookup table for two Camera Link BASE configuration grayscale area scan "
        "cameras with Bayer CFA and high resolution sensor."},
       {4112, "Snapforge:Area"},
       {4128, "class=standard,family=acquisition,type=single,sensortype=area,color=bayer,interface=cl-base"},
       {4176, "Kestrel"},
       {4192, "2.1.1.7"},
       {4208, "2.1.1.7.20180718.090844"},
       {1043, "5e1f0c3a-7b24-4d8e-9a61-2c3b4d5e6f70"},
       {1044, "a9b8c7d6-e5f4-4a3b-8c2d-1e0f9a8b7c6d"}},
      {std::begin(kKestrelConstants), std::end(kKestrelConstants)},
      137,
      {{"FG_GEOMETRY_1X_1Y", 17826064},
       {"GreenFollowedByRed", 3},
       {"FG_CL_DUALTAP_12_BIT", 112},
       {"NOT_PULSEGEN3", 9},
       {"FG_SIGNAL_CAM0_EXSYNC", kUnknown}}}},
    {"Plover",
     {0,
      0,
      9,
      {{4096, "Advanced Snapforge with 16Bit image processing and lookup table for two Camera Link BASE "
              "configuration monochrome line scan cameras."},
       {4112, "Snapforge:Line"},
       {4128, "class=standard,family=acquisition,type=single,sensortype=line,color=gray,interface=cl-base"},
       {4176, "Plover"},
       {4192, "2.1.2.6"},
       {4208, "2.1.2.6.20180718.091119"},
       {1043, "c3d9a1f2-6b47-4e05-8d2a-7f1e90b3c5a8"},
       {1044, "0f8e7d6c-5b4a-4392-a1b0-c9d8e7f6a5b4"}},
      {std::begin(kPloverConstants), std::end(kPloverConstants)},
      147,
      {{"FG_GEOMETRY_1X", 0x1100000},
       {"FG_SIGNAL_CAM0_EXSYNC", 2000},
       {"CC_EXSYNC", 0},
       {"FG_GRAY16", 1},
       {"GreenFollowedByRed", kUnknown}}}},
    {"Merlin",
     {0,
      1,
      9,
      {{4096, "Advanced Snapforge with 16Bit image processing and lookup table for two Camera Link BASE "
              "configuration monochrome area scan cameras and high resolution sensor."},
       {4112, "Snapforge:Area"},
       {4128, "class=standard,family=acquisition,type=single,sensortype=area,color=gray,interface=cl-base"},
       {4176, "Merlin"},
       {4192, "2.1.1.6"},
       {4208, "2.1.1.6.20180718.090938"},
       {1043, "7d2e4b91-c3a8-4f06-b5e2-9a1c8d7f3e64"},
       {1044, "e4a1f7c2-3b9d-4e58-a6c0-5f2d8b1e9a37"}},
      {std::begin(kMerlinConstants), std::end(kMerlinConstants)},
      133,
      {{"TS_SYNC_STOP", 2},
       {"CAM_A_NOT_PULSEGEN1", 61},
       {"FG_GRAY16", 1},
       {"FG_GEOMETRY_2XM_2YE", 0x2120211},
       {"FG_GEOMETRY_1X", kUnknown},
       {"GreenFollowedByRed", kUnknown},
       {"FG_SIGNAL_CAM0_EXSYNC", kUnknown}}}},
    {"Avocet",
     {1,
      0,
      8,
      {{4096, "Advanced Snapforge with 8Bit image processing per component and lookup table for two Camera "
              "Link BASE configuration RGB line scan cameras."},
       {4112, "Snapforge:Line"},
       {4128, "class=standard,family=acquisition,type=single,sensortype=line,color=rgb,interface=cl-base"},
       {4176, "Avocet"},
       {4192, "2.1.1.8"},
       {4208, "2.1.1.8.20180718.091208"},
       {1043, "7a4c2e91-3f58-4b6d-9e07-b1c5d8f2a634"},
       {1044, "e2d4f6a8-1b3c-4d5e-8f70-9a1b2c3d4e5f"}},
      {std::begin(kAvocetConstants), std::end(kAvocetConstants)},
      134,
      {{"FG_CL_RGB", 500},
       {"fg_cl_rgb", kUnknown},
       {"FG_OTHER", -1},
       {"FG_COL24", 2},
       {"FG_GEOMETRY_4X", 0x4100000},
       {"TRGINSOFTWARE", -1},
       // Constants of the other applets' tables that Avocet does not offer.
       {"FG_GEOMETRY_3X", kUnknown},
       {"FG_GRAY", kUnknown},
       {"FG_CL_DUALTAP_8_BIT", kUnknown},
       {"FG_LEFT_ALIGNED", kUnknown}}}},
    {"Godwit",
     {1,
      1,
      8,
      {{4096, "Advanced Snapforge with 8Bit image processing per component and lookup table for two Camera "
              "Link BASE configuration RGB area scan cameras and high resolution sensor."},
       {4112, "Snapforge:Area"},
       {4128, "class=standard,family=acquisition,type=single,sensortype=area,color=rgb,interface=cl-base"},
       {4176, "Godwit"},
       {4192, "2.1.1.8"},
       {4208, "2.1.1.8.20180718.091029"},
       {1043, "8b3e6d21-4c9f-4a57-b0e8-d1f27c5a9e34"},
       {1044, "e4d3c2b1-a0f9-4e8d-9c7b-6a5f4e3d2c1b"}},
      {std::begin(kGodwitConstants), std::end(kGodwitConstants)},
      121,
      {{"FG_CL_RGB", 500},
       {"fg_cl_rgb", kUnknown},
       {"FG_GEOMETRY_1X_1Y", 17826064},
       {"CAM_A_NOT_PULSEGEN1", 61},
       {"FG_COL48", kUnknown},
       {"GreenFollowedByRed", kUnknown}}}},
};

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty vector, which
// the icon test rejects before comparing.
std::vector<unsigned char> fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class AppletInfo : public ::testing::TestWithParam<std::string> {
protected:
    // Every test needs the library's exports, so a load failure stops the test and prints the
    // loader's error.
    void SetUp() override { ASSERT_TRUE(library().loaded()) << library().error(); }
    const kalt::host::AppletLibrary& library() const { return appletLibrary(GetParam()); }
    const InfoFacts& facts() const { return kFacts.at(GetParam()); }
    // Passes straight through to the library's Info export; value and text are the two
    // out-pointers the answers may fill.
    std::int32_t info(std::int32_t key, std::int32_t index, std::uint32_t flag, void* value,
                      const void** text) {
        return library().exports().Info(key, index, flag, value, text);
    }
};
KALT_TEST_OVER_APPLETS(AppletInfo, kEveryApplet);

TEST_P(AppletInfo, FixedAnswersAndTheirIndexAndFlagChecks) {
    struct Case {
        std::int32_t key;
        std::int32_t index;
        std::uint32_t flag;
        std::int32_t result;
    };
    // Fixed answers come back as the return value. Keys outside Info's set give kNotAvailable,
    // while a known key with a bad index or flag gives kUnknown: 4624 accepts index 0 with flag 7
    // but refuses index 1, and 4656 refuses flag 1.
    const Case cases[] = {
        {848, 0, 0, facts().key848},
        {1040, 3, 1, 0},
        {1045, 0, 0, 1},
        {1792, 0, 0, 1},
        {2048, 0, 0, 131073},
        {2176, 0, 0, 30017},
        {2816, 0, 0, facts().key2816},
        {4608, 9, 9, 1},
        {4624, 0, 7, 1},
        {4624, 1, 0, kUnknown},
        {4640, -1, 0, kUnknown},
        {4688, 0, 0, 1},
        {4656, 0, 0, 0},
        {4656, 0, 1, kUnknown},
        {4672, 1, 0, kUnknown},
        {4704, 0, 0, facts().key4704},
        {4704, 1, 0, kUnknown},
        {9999, 0, 0, kNotAvailable},
        {0, 0, 0, kNotAvailable},
        {4353, 0, 0, kNotAvailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " index " << c.index << " flag " << c.flag);
        // A recognisable pattern preloaded into value, with text pointing at it, so any write
        // through either out-pointer would show.
        std::uint64_t value = 0xA5A5A5A5A5A5A5A5ull;
        const void* text = &value;
        EXPECT_EQ(info(c.key, c.index, c.flag, &value, &text), c.result);
        // Fixed answers must leave both out-pointers untouched; only the return value carries
        // them.
        EXPECT_EQ(value, 0xA5A5A5A5A5A5A5A5ull);
        EXPECT_EQ(text, &value);
    }
    // Key 2304 also stores a 32-bit 0.
    std::uint64_t value = ~std::uint64_t{0};
    EXPECT_EQ(info(2304, 0, 0, &value, nullptr), 0);
    // Only four bytes are cleared and the rest stay all ones. The expected pattern holds where the
    // first four bytes are the low half, as on a little-endian host.
    EXPECT_EQ(value, 0xFFFFFFFF00000000ull);
}

TEST_P(AppletInfo, Texts) {
    for (const TextAnswer& c : facts().texts) {
        SCOPED_TRACE(c.key);
        const void* text = nullptr;
        std::uint64_t value = 42;
        // A text answer goes out through text only; value keeps its 42.
        EXPECT_EQ(info(c.key, 0, 0, &value, &text), 0);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(static_cast<const char*>(text), c.text);
        EXPECT_EQ(value, 42u);
        // The text keys also answer with both out-pointers null.
        EXPECT_EQ(info(c.key, 0, 0, nullptr, nullptr), 0);
    }
}

TEST_P(AppletInfo, IconAndHardwareAppletImageAreTheBytesTheLibraryCarries) {
    struct Case {
        std::int32_t key;
        std::filesystem::path file;
    };
    // The applet name is lowercased to find its source folder, e.g. Kestrel becomes kestrel.
    std::string folder = GetParam(); // the applet's source folder holds its icon
    std::transform(folder.begin(), folder.end(), folder.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const Case& c : {Case{1041, std::filesystem::path(KALT_APPLETS_FOLDER) / folder / "icon.png"},
                          Case{1042, programFolder() / (GetParam() + ".hap")}}) {
        SCOPED_TRACE(c.key);
        std::vector<unsigned char> expected = fileBytes(c.file);
        ASSERT_FALSE(expected.empty()) << c.file;
        std::uint64_t size = 0;
        const void* bytes = nullptr;
        // Index 3 and flag 1, as in the key 1040 case, still return 0. The size goes through value
        // and the bytes through text.
        EXPECT_EQ(info(c.key, 3, 1, &size, &bytes), 0);
        ASSERT_EQ(size, expected.size());
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::memcmp(bytes, expected.data(), expected.size()), 0);
    }
    // The icon is a 32 x 32 PNG.
    const void* icon = nullptr;
    std::uint64_t size = 0;
    // The result is not checked here; the size and signature checks below carry the test.
    info(1041, 0, 0, &size, &icon);
    // The comparisons below read 12 bytes from offset 12, so at least 24 bytes must be present.
    ASSERT_GE(size, 24u);
    const auto* png = static_cast<const unsigned char*>(icon);
    EXPECT_EQ(std::memcmp(png, "\x89PNG\r\n\x1a\n", 8), 0);
    // Under the PNG format, the 8-byte signature and the 4-byte chunk length come first, so the
    // IHDR chunk type starts at byte 12. Width and height follow as big-endian 32-bit words, each
    // 0x20.
    EXPECT_EQ(std::memcmp(png + 12, "IHDR\0\0\0\x20\0\0\0\x20", 12), 0);
}

TEST_P(AppletInfo, HandlesOfTheLastInitialisation) {
    // Resetting before and after keeps instances of other tests from being the last initialisation
    // and leaves no simulator state behind.
    ksim_reset();
    for (std::uint64_t device : {std::uint64_t{0x1111}, std::uint64_t{0x2222}}) {
        SCOPED_TRACE(device);
        // Each new instance becomes the last initialisation, so the second pass expects 0x2222
        // rather than 0x1111.
        kalt::host::AppletInstance instance(library(), device, 1);
        ASSERT_TRUE(instance.created());
        std::uint64_t stored = 0;
        void* hap = nullptr;
        EXPECT_EQ(info(4144, 0, 0, &stored, nullptr), 0);
        EXPECT_EQ(info(4160, 0, 0, &hap, nullptr), 0);
        EXPECT_EQ(stored, device);
        // The stored applet pointer must equal the simulator's hardware-applet handle for the
        // instance just created.
        EXPECT_EQ(hap, ksim_handleHardwareApplet(ksim_currentHandle()));

        // The first identifier is the one the open design reports.
        char designId[128] = {};
        // Reads the open design's applet id as text into designId, which key 1043 must then
        // reproduce exactly.
        EXPECT_EQ(instance.exports().Fg_getParameterWithType(instance.slot(), kalt::sdk::FG_APPLET_ID,
                                                             designId, 0, 6),
                  0);
        const void* text = nullptr;
        info(1043, 0, 0, nullptr, &text);
        EXPECT_STREQ(static_cast<const char*>(text), designId);
    }
    ksim_reset();
}

TEST_P(AppletInfo, SdkConstantsByExactName) {
    const std::vector<Constant>& constants = facts().constants;
    // Guards the row count, so a truncated or grown .def table cannot pass unnoticed.
    EXPECT_EQ(constants.size(), facts().constantCount);
    // Concurrent first requests, each through every name.
    std::vector<std::thread> threads;
    // One counter per thread, so the threads never write the same slot and need no lock. All must
    // stay 0.
    std::vector<int> wrong(8, 0);
    for (std::size_t t = 0; t < wrong.size(); ++t) {
        // Each of the 8 threads looks up every name, so first requests race with each other.
        threads.emplace_back([&wrong, &constants, this, t] {
            for (const Constant& constant : constants) {
                // The name travels through Info's value pointer, which is non-const, hence the
                // const_cast.
                if (library().exports().Info(4352, 0, 0, const_cast<char*>(constant.name), nullptr) !=
                    constant.value) {
                    ++wrong[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(8, 0));

    std::vector<Constant> cases = facts().samples;
    // Lookups are exact: a lowercase name, a trailing space, an empty name and a name absent from
    // the tables all give kUnknown.
    for (const char* name : {"fg_yes", "FG_YES ", "", "FG_WIDTH"}) {
        cases.push_back({name, kUnknown});
    }
    for (const Constant& c : cases) {
        EXPECT_EQ(info(4352, 0, 0, const_cast<char*>(c.name), nullptr), c.value) << c.name;
    }
    // A null name is refused with kUnknown rather than read.
    EXPECT_EQ(info(4352, 0, 0, nullptr, nullptr), kUnknown);
}

} // namespace

// The Kestrel library's Info export: fixed answers, texts, the icon and the embedded image, the
// handles of the last initialisation and the SDK constants by name.
#include "KestrelTestSupport.h"

#include "kalt_sim/simctl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kestrel_test;

// Forwards straight to the library's Info export. Every test here queries through this one call,
// passing a key, an index, a flag, an out value and an out text pointer.
std::int32_t info(std::int32_t key, std::int32_t index, std::uint32_t flag, void* value, const void** text) {
    return kestrelLibrary().exports().Info(key, index, flag, value, text);
}

// Reads the whole file in binary mode into a byte vector. A missing or unreadable file gives an
// empty vector, which the icon test rejects before comparing.
std::vector<unsigned char> fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class KestrelInfo : public ::testing::Test {
protected:
    // An ASSERT in SetUp skips the test body, so no test runs its calls against a library that
    // failed to load, and the load error is printed.
    void SetUp() override { ASSERT_TRUE(kestrelLibrary().loaded()) << kestrelLibrary().error(); }
};

TEST_F(KestrelInfo, FixedAnswersAndTheirIndexAndFlagChecks) {
    struct Case {
        std::int32_t key;
        std::int32_t index;
        std::uint32_t flag;
        std::int32_t result;
    };
    // Some keys appear twice: the plain call answers, while a nonzero index, a nonzero flag or a
    // negative index on the same key returns kUnknown. Keys the export does not know (9999, 0,
    // 4353) return kNotAvailable.
    const Case cases[] = {
        {848, 0, 0, 0},           {1040, 3, 1, 0},
        {1045, 0, 0, 1},          {1792, 0, 0, 1},
        {2048, 0, 0, 131073},     {2176, 0, 0, 30017},
        {2816, 0, 0, 1},          {4608, 9, 9, 1},
        {4624, 0, 7, 1},          {4624, 1, 0, kUnknown},
        {4640, -1, 0, kUnknown},  {4688, 0, 0, 1},
        {4656, 0, 0, 0},          {4656, 0, 1, kUnknown},
        {4672, 1, 0, kUnknown},   {4704, 0, 0, 10},
        {4704, 1, 0, kUnknown},   {9999, 0, 0, kNotAvailable},
        {0, 0, 0, kNotAvailable}, {4353, 0, 0, kNotAvailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " index " << c.index << " flag " << c.flag);
        // Value is preset to a pattern and text points at value itself. The checks after the call
        // therefore prove that these keys write neither out parameter.
        std::uint64_t value = 0xA5A5A5A5A5A5A5A5ull;
        const void* text = &value;
        EXPECT_EQ(info(c.key, c.index, c.flag, &value, &text), c.result);
        EXPECT_EQ(value, 0xA5A5A5A5A5A5A5A5ull);
        EXPECT_EQ(text, &value);
    }
    // Key 2304 also stores a 32-bit 0.
    std::uint64_t value = ~std::uint64_t{0};
    // A null text pointer is accepted here.
    EXPECT_EQ(info(2304, 0, 0, &value, nullptr), 0);
    // Starting from all ones, only the low half is cleared, so exactly four of the eight bytes
    // were overwritten.
    EXPECT_EQ(value, 0xFFFFFFFF00000000ull);
}

TEST_F(KestrelInfo, Texts) {
    struct Case {
        std::int32_t key;
        const char* text;
    };
    const Case cases[] = {
        {4096,
         "Advanced Snapforge with 12Bit image processing, high quality extended Bayer (Ruvel) demosaicing, "
         "white balancing and lookup table for two Camera Link BASE configuration grayscale area scan "
         "cameras with Bayer CFA and high resolution sensor."},
        {4112, "Snapforge:Area"},
        {4128, "class=standard,family=acquisition,type=single,sensortype=area,color=bayer,interface=cl-base"},
        {4176, "Kestrel"},
        {4192, "2.1.1.7"},
        {4208, "2.1.1.7.20180718.090844"},
        {1043, "5e1f0c3a-7b24-4d8e-9a61-2c3b4d5e6f70"},
        {1044, "a9b8c7d6-e5f4-4a3b-8c2d-1e0f9a8b7c6d"},
    };
    // Each text key returns 0, points text at a terminated string and leaves value at 42. A second
    // call with both out pointers null must still return 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const void* text = nullptr;
        std::uint64_t value = 42;
        EXPECT_EQ(info(c.key, 0, 0, &value, &text), 0);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(static_cast<const char*>(text), c.text);
        EXPECT_EQ(value, 42u);
        EXPECT_EQ(info(c.key, 0, 0, nullptr, nullptr), 0);
    }
}

TEST_F(KestrelInfo, IconAndHardwareAppletImageAreTheBytesTheLibraryCarries) {
    struct Case {
        std::int32_t key;
        std::filesystem::path file;
    };
    // Size comes back through value and a pointer to the bytes through text. Index 3 and flag 1
    // are passed to show these keys ignore them. The icon path is a build define; the image is
    // read from the program folder.
    for (const Case& c : {Case{1041, KESTREL_ICON_FILE}, Case{1042, programFolder() / "Kestrel.hap"}}) {
        SCOPED_TRACE(c.key);
        std::vector<unsigned char> expected = fileBytes(c.file);
        // An empty vector means the reference file could not be read, so the test stops instead of
        // comparing zero bytes.
        ASSERT_FALSE(expected.empty()) << c.file;
        std::uint64_t size = 0;
        const void* bytes = nullptr;
        EXPECT_EQ(info(c.key, 3, 1, &size, &bytes), 0);
        ASSERT_EQ(size, expected.size());
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::memcmp(bytes, expected.data(), expected.size()), 0);
    }
    // The icon is a 32 x 32 PNG.
    const void* icon = nullptr;
    std::uint64_t size = 0;
    info(1041, 0, 0, &size, &icon);
    // Twenty-four bytes cover what the two comparisons read: the 8-byte signature, then the first
    // chunk's length, type, width and height.
    ASSERT_GE(size, 24u);
    const auto* png = static_cast<const unsigned char*>(icon);
    EXPECT_EQ(std::memcmp(png, "\x89PNG\r\n\x1a\n", 8), 0);
    // Offset 12 holds the first chunk's type, followed by its 4-byte big-endian width and height,
    // each expected to be 32.
    EXPECT_EQ(std::memcmp(png + 12, "IHDR\0\0\0\x20\0\0\0\x20", 12), 0);
}

TEST_F(KestrelInfo, HandlesOfTheLastInitialisation) {
    // Resetting the simulator before and after keeps its current handle from carrying over between
    // tests.
    ksim_reset();
    for (std::uint64_t device : {std::uint64_t{0x1111}, std::uint64_t{0x2222}}) {
        SCOPED_TRACE(device);
        // The instance lives for one loop pass only. Keys 4144 and 4160 must therefore report the
        // second device and handle after the second creation, not the first.
        kalt::host::AppletInstance instance(kestrelLibrary(), device, 1);
        ASSERT_TRUE(instance.created());
        std::uint64_t stored = 0;
        void* hap = nullptr;
        EXPECT_EQ(info(4144, 0, 0, &stored, nullptr), 0);
        EXPECT_EQ(info(4160, 0, 0, &hap, nullptr), 0);
        EXPECT_EQ(stored, device);
        EXPECT_EQ(hap, ksim_handleHardwareApplet(ksim_currentHandle()));

        // The first identifier is the one the open design reports.
        char designId[128] = {};
        // Parameter 24010 is read as text (type 6) into a zeroed buffer. Key 1043 must return the
        // same string.
        EXPECT_EQ(instance.exports().Fg_getParameterWithType(instance.slot(), 24010, designId, 0, 6), 0);
        const void* text = nullptr;
        info(1043, 0, 0, nullptr, &text);
        EXPECT_STREQ(static_cast<const char*>(text), designId);
    }
    ksim_reset();
}

TEST_F(KestrelInfo, SdkConstantsByExactName) {
    struct Constant {
        const char* name;
        std::int32_t value;
    };
    // The X-macro turns each entry of the def file into a stringized exact name and its value. The
    // count check catches entries added to or dropped from that file.
    static constexpr Constant constants[] = {
#define KALT_SDK_CONSTANT(NAME, VALUE) {#NAME, static_cast<std::int32_t>(VALUE)},
#include "SdkConstants.def"
#undef KALT_SDK_CONSTANT
    };
    EXPECT_EQ(std::size(constants), 137u);
    // Concurrent first requests, each through every name.
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (std::size_t t = 0; t < wrong.size(); ++t) {
        // Eight threads run through every name at once, so any lazy first-time setup of the name
        // lookup runs concurrently. Each thread counts mismatches only in its own slot, so no
        // counter is shared.
        threads.emplace_back([&wrong, t] {
            for (const Constant& constant : constants) {
                if (info(4352, 0, 0, const_cast<char*>(constant.name), nullptr) != constant.value) {
                    ++wrong[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(8, 0));

    struct Case {
        const char* name;
        std::int32_t result;
    };
    // Lookup is exact. Another case, a trailing space, the empty string and a name absent from the
    // table all give kUnknown.
    for (const Case& c :
         {Case{"FG_GEOMETRY_1X_1Y", 17826064}, Case{"GreenFollowedByRed", 3},
          Case{"FG_CL_DUALTAP_12_BIT", 112}, Case{"NOT_PULSEGEN3", 9}, Case{"fg_yes", kUnknown},
          Case{"FG_YES ", kUnknown}, Case{"", kUnknown}, Case{"FG_WIDTH", kUnknown}}) {
        EXPECT_EQ(info(4352, 0, 0, const_cast<char*>(c.name), nullptr), c.result) << c.name;
    }
    // A null name pointer also returns kUnknown.
    EXPECT_EQ(info(4352, 0, 0, nullptr, nullptr), kUnknown);
}

} // namespace

// The simulated platform through the interfaces its consumers use: brimrt and kalt_hw linked,
// velcore5 loaded by name, the test-control interface for set-up and checks.
#include "kalt_design_mini_image.h"
#include "kalt_design_mini_variant_image.h"
#include "runtime_binding.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using kalt::sim::test::Runtime;
using namespace kalt::sdk;

const Runtime& runtime() {
    static const Runtime r = Runtime::load();
    return r;
}

constexpr uint64_t kDevice = 0x5EED0001;

const char* eventName(const HapEventDescriptor* d) {
    const char* name;
    std::memcpy(&name, reinterpret_cast<const char*>(d) + 8, sizeof name);
    return name;
}

uint32_t eventKind(const HapEventDescriptor* d) {
    uint32_t kind;
    std::memcpy(&kind, reinterpret_cast<const char*>(d) + 20, sizeof kind);
    return kind;
}

// An inner runtime handle on the embedded mini design, as an applet instance creates it.
class SimBoard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(rt.module, nullptr);
        ASSERT_NE(rt.Fg_InitHandleSlaveAware, nullptr);
        hap = hapLoadMemory(kalt::design::mini::kalt_design_image, kalt::design::mini::kalt_design_image_size,
                            1);
        ASSERT_NE(hap, nullptr);
        handle = rt.Fg_InitHandleSlaveAware("Mini.hap", kDevice, hap, 0);
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override {
        if (handle != nullptr) {
            EXPECT_EQ(rt.Fg_FreeGrabber(handle), 0);
        }
        EXPECT_EQ(hapRelease(hap), 0);
        ksim_reset();
        EXPECT_EQ(ksim_liveHandleCount(), 0);
        EXPECT_EQ(ksim_openHardwareAppletCount(), 0);
    }

    int32_t id(const char* name) const { return rt.Fg_getParameterIdByName(handle, name); }

    template <class T> int32_t set(const char* name, T value, int32_t type) {
        return rt.Fg_setParameterWithType(handle, id(name), &value, 0, type);
    }
    template <class T> T get(const char* name, int32_t type, int32_t* rc = nullptr) {
        T value{};
        const int32_t r = rt.Fg_getParameterWithType(handle, id(name), &value, 0, type);
        if (rc != nullptr) {
            *rc = r;
        }
        return value;
    }

    const Runtime& rt = runtime();
    HapHandle hap = nullptr;
    void* handle = nullptr;
};

// ---- the hardware-applet image ----

struct RegisterRow {
    const char* name;
    uint32_t id;
    int32_t width;
    bool writable;
    uint64_t reset;
};
constexpr RegisterRow kMiniRegisters[] = {
    {"Flag", 101, 1, true, 0},
    {"Control", 102, 12, true, 0x800},
    {"Status", 103, 16, false, 0xBEEF},
    {"Counter", 104, 32, true, 0xFFFFFFFF},
    {"Address", 105, 40, false, 0xFF00000001},
    {"Timestamp", 106, 64, true, 0x8000000000000001},
    {"Version", 107, 32, false, 0x00010007},
};

struct EventRow {
    const char* name;
    uint32_t kind;
};
constexpr EventRow kMiniEvents[] = {
    {"MiniFrameStart", 1}, {"MiniFrameEnd", 1}, {"MiniTriggerLost", 1},
    {"MiniInternal", 2},   {"MiniOverflow", 1},
};

void expectMiniDesign(HapHandle h) {
    ASSERT_EQ(hapRegisterCount(h), static_cast<int32_t>(std::size(kMiniRegisters)));
    int32_t number = 1;
    for (const auto& r : kMiniRegisters) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(hapRegisterName(h, number), nullptr);
        EXPECT_STREQ(hapRegisterName(h, number), r.name);
        EXPECT_EQ(hapRegisterId(h, r.name), static_cast<int32_t>(r.id));
        EXPECT_NE(r.id, static_cast<uint32_t>(number));
        EXPECT_EQ(hapRegisterWidth(h, r.id), r.width);
        EXPECT_EQ(hapRegisterWritable(h, r.id) != 0, r.writable);
        ++number;
    }
    EXPECT_EQ(hapRegisterName(h, 0), nullptr);
    EXPECT_EQ(hapRegisterName(h, number), nullptr);
    EXPECT_EQ(hapRegisterId(h, "flag"), 0);
    EXPECT_EQ(hapRegisterWidth(h, 1), 0);

    int32_t index = 0;
    for (const auto& e : kMiniEvents) {
        const HapEventDescriptor* d = hapEventDescriptor(h, index++);
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(eventName(d), e.name);
        EXPECT_EQ(eventKind(d), e.kind);
    }
    EXPECT_EQ(hapEventDescriptor(h, index), nullptr);
    EXPECT_EQ(hapEventDescriptor(h, -1), nullptr);
}

TEST(SimImage, FileAndEmbeddedImageDescribeTheSameDesign) {
    // Tests run in bin/, where the build writes Mini.hap beside the libraries.
    HapHandle fromFile = hapLoadFile("Mini.hap", 30017, 1);
    ASSERT_NE(fromFile, nullptr);
    HapHandle fromMemory =
        hapLoadMemory(kalt::design::mini::kalt_design_image, kalt::design::mini::kalt_design_image_size, 1);
    ASSERT_NE(fromMemory, nullptr);
    expectMiniDesign(fromFile);
    expectMiniDesign(fromMemory);

    std::ifstream file("Mini.hap", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.size(), kalt::design::mini::kalt_design_image_size);
    EXPECT_EQ(std::memcmp(bytes.data(), kalt::design::mini::kalt_design_image, bytes.size()), 0);

    EXPECT_EQ(hapRelease(fromFile), 0);
    EXPECT_EQ(hapRelease(fromMemory), 0);
    EXPECT_EQ(hapRelease(fromMemory), KSIM_ERR_INVALID_HANDLE);
}

TEST(SimImage, RefusesWhatIsNoValidImageOfTheBoard) {
    const std::vector<unsigned char> good(kalt::design::mini::kalt_design_image,
                                          kalt::design::mini::kalt_design_image +
                                              kalt::design::mini::kalt_design_image_size);
    auto flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    auto badMagic = good;
    badMagic[0] = 'X';
    struct Case {
        const char* what;
        std::vector<unsigned char> image;
        std::size_t size;
    } cases[] = {
        {"a flipped byte", flipped, good.size()},
        {"a wrong magic", badMagic, good.size()},
        {"a truncated image", good, good.size() - 1},
        {"the header alone", good, 28},
        {"nothing", good, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hapLoadMemory(c.image.data(), c.size, 1), nullptr);
    }
    EXPECT_EQ(hapLoadMemory(nullptr, good.size(), 1), nullptr);
    EXPECT_EQ(hapLoadFile("Mini.hap", 30018, 1), nullptr);
    EXPECT_EQ(hapLoadFile("NoSuchDesign.hap", 30017, 1), nullptr);
    EXPECT_EQ(hapLoadFile(nullptr, 30017, 1), nullptr);

    ksim_failHardwareAppletOpen(KSIM_ONCE);
    EXPECT_EQ(hapLoadMemory(good.data(), good.size(), 1), nullptr);
    HapHandle h = hapLoadMemory(good.data(), good.size(), 1);
    EXPECT_NE(h, nullptr);
    EXPECT_EQ(hapRelease(h), 0);
    EXPECT_EQ(ksim_openHardwareAppletCount(), 0);
}

TEST(SimImage, VariantDesignIncludesOverridesAndDrops) {
    HapHandle h = hapLoadMemory(kalt::design::mini_variant::kalt_design_image,
                                kalt::design::mini_variant::kalt_design_image_size, 1);
    ASSERT_NE(h, nullptr);
    expectMiniDesign(h); // registers and events come from the included base
    void* inner = runtime().Fg_InitHandleSlaveAware("MiniVariant.hap", kDevice + 1, h, 0);
    ASSERT_NE(inner, nullptr);

    char text[KSIM_TEXT_CAPACITY] = {};
    EXPECT_EQ(ksim_getValue(inner, "Device1_Process0_Debug_Entries", text, KSIM_TEXT), 0);
    EXPECT_STREQ(text, "0");
    double gain = 0;
    EXPECT_EQ(ksim_getValue(inner, "Device1_Process0_Test_Gain", &gain, KSIM_DOUBLE), 0);
    EXPECT_EQ(gain, 2.0);
    for (const char* dropped : {"Device1_Process0_Debug_Name0", "Device1_Process0_Monitor_PixelValue",
                                "Device1_Process0_Monitor_Inject_WritePixel"}) {
        EXPECT_LT(runtime().Fg_getParameterIdByName(inner, dropped), 1) << dropped;
    }
    // The replaced row keeps its place: the ids of the rows around it are those of the base.
    EXPECT_EQ(ksim_parameterId(inner, "Device1_Process0_Test_Gain"),
              ksim_parameterId(inner, "Device1_Process0_Test_WideUnsigned") + 1);

    EXPECT_EQ(runtime().Fg_FreeGrabber(inner), 0);
    EXPECT_EQ(hapRelease(h), 0);
    ksim_reset();
}

// ---- design parameters by name and id ----

TEST_F(SimBoard, ResolvesDesignNamesExactlyToIdsOutsideTheRuntimeRange) {
    const std::set<int32_t> runtimeIds = {
        FG_TIMEOUT,         FG_APC_STOP_TIMEOUT, FG_CAMSTATUS_EXTENDED, FG_NR_OF_DMAS,   FG_NR_OF_CAMS,
        FG_NR_OF_PROCESSES, FG_DMA_PORT,         FG_CAM_PORT,           FG_TRANSFER_LEN, FG_DMASTATUS};
    std::set<int32_t> seen;
    for (const char* name : {"Device1_Process0_Test_Signed", "Device1_Process0_Test_Table",
                             "Device1_Process0_Test_Nested_Deep_Leaf", "Device1_Process0_Monitor_PixelValue",
                             "Device1_Process0_AppletProperties_AppletUid"}) {
        const int32_t i = id(name);
        EXPECT_GE(i, 1) << name;
        EXPECT_LT(i, 2147483647 - 2000000) << name;
        EXPECT_EQ(runtimeIds.count(i), 0u) << name;
        EXPECT_TRUE(seen.insert(i).second) << name;
        EXPECT_EQ(rt.Fg_getLastErrorNumber(handle), 0);
    }
    for (const char* name : {"device1_process0_test_signed", "Device1_Process0_Test",
                             "Device1_Process0_Test_Signed ", "Test_Signed", ""}) {
        EXPECT_LT(id(name), 1) << '"' << name << '"';
        EXPECT_EQ(rt.Fg_getLastErrorNumber(handle), KSIM_ERR_UNKNOWN);
    }
    EXPECT_LT(id(nullptr), 1);
    EXPECT_EQ(rt.Fg_getParameterIdByName(nullptr, "Device1_Process0_Test_Signed"), KSIM_ERR_INVALID_HANDLE);
}

struct ScalarCase {
    const char* name;
    int32_t type;
    uint64_t written; // the value bytes, low 4 of them for 32-bit codes
    int32_t result;
    uint64_t readBack; // what a read with the same code gives afterwards
};

uint64_t bitsOf(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

TEST_F(SimBoard, EveryScalarTypeCodeRoundTripsWithinTypeAndLimits) {
    const ScalarCase cases[] = {
        {"Device1_Process0_Test_Signed", KSIM_INT32, static_cast<uint32_t>(-7), 0, static_cast<uint32_t>(-7)},
        {"Device1_Process0_Test_Signed", KSIM_INT32, 1001, KSIM_ERR_RANGE, static_cast<uint32_t>(-5)},
        {"Device1_Process0_Test_Signed", KSIM_INT32, static_cast<uint32_t>(-1001), KSIM_ERR_RANGE,
         static_cast<uint32_t>(-5)},
        {"Device1_Process0_Test_Signed", KSIM_INT64, 1000, 0, 1000},
        {"Device1_Process0_Test_Signed", KSIM_DOUBLE, bitsOf(1.0), KSIM_ERR_TYPE, static_cast<uint32_t>(-5)},
        {"Device1_Process0_Test_Unsigned", KSIM_UINT32, 0xFFFFFFFF, 0, 0xFFFFFFFF},
        {"Device1_Process0_Test_Unsigned", KSIM_UINT64, 0x100000000, KSIM_ERR_RANGE, 7},
        {"Device1_Process0_Test_Wide", KSIM_INT64, 0x8000000000000000, 0, 0x8000000000000000},
        {"Device1_Process0_Test_WideUnsigned", KSIM_UINT64, 0xFEDCBA9876543210, 0, 0xFEDCBA9876543210},
        {"Device1_Process0_Test_Gain", KSIM_DOUBLE, bitsOf(2.5), 0, bitsOf(2.5)},
        {"Device1_Process0_Test_Gain", KSIM_DOUBLE, bitsOf(8.5), KSIM_ERR_RANGE, bitsOf(1.0)},
        {"Device1_Process0_Test_Gain", KSIM_UINT32, 2, KSIM_ERR_TYPE, bitsOf(1.0)},
        {"Device1_Process0_BoardStatus_PcieCurrentLinkWidth", KSIM_UINT32, 8, KSIM_ERR_READ_ONLY, 4},
        {"Device1_Process0_Test_Secret", KSIM_UINT32, 9, 0, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(c.type) + " value " +
                     std::to_string(c.written));
        ksim_reset();
        const bool wide = c.type != KSIM_INT32 && c.type != KSIM_UINT32;
        unsigned char in[8] = {};
        std::memcpy(in, &c.written, wide ? 8 : 4);
        EXPECT_EQ(rt.Fg_setParameterWithType(handle, id(c.name), in, 0, c.type), c.result);
        EXPECT_EQ(rt.Fg_getLastErrorNumber(handle), c.result);
        const int32_t readType =
            c.result == KSIM_ERR_TYPE ? (c.type == KSIM_DOUBLE ? KSIM_INT32 : KSIM_DOUBLE) : c.type;
        const bool readWide = readType != KSIM_INT32 && readType != KSIM_UINT32;
        unsigned char out[8];
        std::memset(out, 0xAA, sizeof out);
        ASSERT_EQ(rt.Fg_getParameterWithType(handle, id(c.name), out, 0, readType), 0);
        uint64_t got = 0;
        std::memcpy(&got, out, readWide ? 8 : 4);
        EXPECT_EQ(got, c.readBack);
        if (!readWide) {
            EXPECT_EQ(out[4], 0xAA) << "a 32-bit read stores 4 bytes";
        }
    }
}

TEST_F(SimBoard, SignedValuesWidenAndNarrowAcrossIntegerCodes) {
    ASSERT_EQ(set<int32_t>("Device1_Process0_Test_Signed", -3, KSIM_INT32), 0);
    EXPECT_EQ(get<int64_t>("Device1_Process0_Test_Signed", KSIM_INT64), -3);
    EXPECT_EQ(get<uint32_t>("Device1_Process0_Test_Signed", KSIM_UINT32), 0xFFFFFFFDu);
    // A 32-bit pattern written as unsigned lands in a signed parameter bit for bit.
    ASSERT_EQ(set<uint32_t>("Device1_Process0_Test_Nested_Deep_Leaf", 0xFFFFFFFF, KSIM_UINT32), 0);
    EXPECT_EQ(get<int32_t>("Device1_Process0_Test_Nested_Deep_Leaf", KSIM_INT32), -1);
    EXPECT_EQ(set<int64_t>("Device1_Process0_Test_Nested_Deep_Leaf", int64_t{1} << 32, KSIM_INT64),
              KSIM_ERR_RANGE);
}

TEST_F(SimBoard, TextsAreBoundedAndHandedOutTextsAreReleasedOnce) {
    const std::string longest(127, 'x');
    EXPECT_EQ(
        rt.Fg_setParameterWithType(handle, id("Device1_Process0_Test_Label"), longest.c_str(), 0, KSIM_TEXT),
        0);
    char buffer[KSIM_TEXT_CAPACITY];
    ASSERT_EQ(rt.Fg_getParameterWithType(handle, id("Device1_Process0_Test_Label"), buffer, 0, KSIM_TEXT), 0);
    EXPECT_EQ(std::string(buffer), longest);

    const std::string tooLong(128, 'y');
    EXPECT_EQ(
        rt.Fg_setParameterWithType(handle, id("Device1_Process0_Test_Label"), tooLong.c_str(), 0, KSIM_TEXT),
        KSIM_ERR_RANGE);
    EXPECT_EQ(rt.Fg_setParameterWithType(handle, id("Device1_Process0_Test_Label"), "via 22", 0,
                                         KSIM_TEXT_HANDED_OUT),
              0);

    char* text = nullptr;
    ASSERT_EQ(
        rt.Fg_getParameterWithType(handle, id("Device1_Process0_Test_Label"), &text, 0, KSIM_TEXT_HANDED_OUT),
        0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "via 22");
    const int32_t labelId = id("Device1_Process0_Test_Label");
    EXPECT_EQ(rt.Fg_freeParameterStringWithType(handle, labelId, text, 0, KSIM_TEXT), KSIM_ERR_TYPE);
    EXPECT_EQ(rt.Fg_freeParameterStringWithType(handle, labelId, text, 0, KSIM_TEXT_HANDED_OUT), 0);
    EXPECT_EQ(rt.Fg_freeParameterStringWithType(handle, labelId, text, 0, KSIM_TEXT_HANDED_OUT),
              KSIM_ERR_UNKNOWN);

    // A text still handed out when the handle is freed goes with it (the leak check sees it).
    ASSERT_EQ(rt.Fg_getParameterWithType(handle, labelId, &text, 0, KSIM_TEXT_HANDED_OUT), 0);
    EXPECT_EQ(rt.Fg_getParameterWithType(handle, id("Device1_Process0_Test_Signed"), buffer, 0, KSIM_TEXT),
              KSIM_ERR_TYPE);
}

struct FieldAccess {
    uint32_t elementType;
    uint32_t startIndex;
    uint32_t count;
    uint32_t unused;
    void* values;
};
struct FieldInt {
    uint32_t value;
    uint32_t index;
};

TEST_F(SimBoard, ArraysTakeAccessRecordsAndSingleElements) {
    const int32_t table = id("Device1_Process0_Test_Table"); // 16 unsigned entries, max 4095
    uint32_t three[3] = {100, 4095, 7};
    FieldAccess write{2, 10, 3, 0, three};
    ASSERT_EQ(rt.Fg_setParameterWithType(handle, table, &write, 0, KSIM_FIELD_ACCESS), 0);

    uint32_t all[16];
    std::memset(all, 0xEE, sizeof all);
    FieldAccess read{2, 0, 16, 0, all};
    ASSERT_EQ(rt.Fg_getParameterWithType(handle, table, &read, 0, KSIM_FIELD_ACCESS), 0);
    for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t expected = i >= 10 && i < 13 ? three[i - 10] : 0;
        EXPECT_EQ(all[i], expected) << "entry " << i;
    }

    FieldInt one{77, 5};
    ASSERT_EQ(rt.Fg_setParameterWithType(handle, table, &one, 0, KSIM_FIELD_INT), 0);
    FieldInt back{0, 5};
    ASSERT_EQ(rt.Fg_getParameterWithType(handle, table, &back, 0, KSIM_FIELD_INT), 0);
    EXPECT_EQ(back.value, 77u);

    uint32_t tooBig[1] = {4096};
    struct Refusal {
        const char* what;
        FieldAccess record;
        int32_t result;
    } refusals[] = {
        {"past the end", {2, 14, 3, 0, three}, KSIM_ERR_RANGE},
        {"start beyond", {2, 0xFFFFFFFF, 2, 0, three}, KSIM_ERR_RANGE},
        {"above the maximum", {2, 0, 1, 0, tooBig}, KSIM_ERR_RANGE},
        {"64-bit elements", {4, 0, 1, 0, three}, KSIM_ERR_TYPE},
        {"no elements", {2, 0, 1, 0, nullptr}, KSIM_ERR_UNKNOWN},
    };
    for (auto& r : refusals) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(rt.Fg_setParameterWithType(handle, table, &r.record, 0, KSIM_FIELD_ACCESS), r.result);
    }
    FieldInt outside{1, 16};
    EXPECT_EQ(rt.Fg_setParameterWithType(handle, table, &outside, 0, KSIM_FIELD_INT), KSIM_ERR_RANGE);
    ASSERT_EQ(rt.Fg_getParameterWithType(handle, table, &read, 0, KSIM_FIELD_ACCESS), 0);
    EXPECT_EQ(all[14], 0u) << "a refused record changes nothing";

    int32_t signedElements[2] = {-3, -4};
    FieldAccess signedWrite{1, 6, 2, 0, signedElements};
    ASSERT_EQ(rt.Fg_setParameterWithType(handle, id("Device1_Process0_Test_Offsets"), &signedWrite, 0,
                                         KSIM_FIELD_ACCESS),
              0);
    FieldInt last{0, 7};
    ASSERT_EQ(
        rt.Fg_getParameterWithType(handle, id("Device1_Process0_Test_Offsets"), &last, 0, KSIM_FIELD_INT), 0);
    EXPECT_EQ(static_cast<int32_t>(last.value), -4);
    EXPECT_EQ(rt.Fg_setParameterWithType(handle, table, three, 0, KSIM_UINT32), KSIM_ERR_TYPE);
}

TEST_F(SimBoard, UnknownIdsAndMissingValuesAreRefused) {
    uint32_t v = 1;
    for (int32_t unknown : {0, -1, 1, 599, 65536, 0x7FFFFFFF}) {
        EXPECT_EQ(rt.Fg_setParameterWithType(handle, unknown, &v, 0, KSIM_UINT32), KSIM_ERR_UNKNOWN)
            << unknown;
        EXPECT_EQ(rt.Fg_getParameterWithType(handle, unknown, &v, 0, KSIM_UINT32), KSIM_ERR_UNKNOWN)
            << unknown;
    }
    EXPECT_EQ(
        rt.Fg_setParameterWithType(handle, id("Device1_Process0_Test_Unsigned"), nullptr, 0, KSIM_UINT32),
        KSIM_ERR_UNKNOWN);
    EXPECT_EQ(
        rt.Fg_getParameterWithType(handle, id("Device1_Process0_Test_Unsigned"), nullptr, 0, KSIM_UINT32),
        KSIM_ERR_UNKNOWN);
    EXPECT_EQ(rt.Fg_setParameterWithType(nullptr, id("Device1_Process0_Test_Unsigned"), &v, 0, KSIM_UINT32),
              KSIM_ERR_INVALID_HANDLE);
    int dummy = 0;
    EXPECT_EQ(rt.Fg_getParameterWithType(&dummy, id("Device1_Process0_Test_Unsigned"), &v, 0, KSIM_UINT32),
              KSIM_ERR_INVALID_HANDLE);
}

// ---- the runtime's own parameters ----

TEST_F(SimBoard, RuntimeOwnedIdsAnswerTheirValues) {
    struct Row {
        int32_t id;
        int32_t type;
        int64_t value;
    } rows[] = {
        {FG_TIMEOUT, KSIM_UINT32, 1000000},      {FG_APC_STOP_TIMEOUT, KSIM_UINT32, 0},
        {FG_CAMSTATUS_EXTENDED, KSIM_UINT32, 0}, {FG_NR_OF_DMAS, KSIM_INT32, 1},
        {FG_NR_OF_CAMS, KSIM_UINT32, 1},         {FG_DMA_PORT, KSIM_UINT32, 0},
        {FG_CAM_PORT, KSIM_UINT32, 0},           {FG_TRANSFER_LEN, KSIM_UINT64, 0},
        {FG_DMASTATUS, KSIM_UINT32, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        int64_t value = -1;
        ASSERT_EQ(rt.Fg_getParameterWithType(handle, r.id, &value, 0, r.type), 0);
        const int64_t got = r.type == KSIM_UINT64 ? value : static_cast<int32_t>(value);
        EXPECT_EQ(got, r.value);
        const uint32_t ignored = 5;
        if (r.id != FG_TIMEOUT) {
            EXPECT_EQ(rt.Fg_setParameterWithType(handle, r.id, &ignored, 0, KSIM_UINT32), KSIM_ERR_READ_ONLY);
        }
        char* text = nullptr;
        ASSERT_EQ(rt.Fg_getParameterWithType(handle, r.id, &text, 0, KSIM_TEXT_HANDED_OUT), 0);
        EXPECT_EQ(std::string(text), std::to_string(r.value));
        EXPECT_EQ(rt.Fg_freeParameterStringWithType(handle, r.id, text, 0, KSIM_TEXT_HANDED_OUT), 0);
    }

    const uint32_t timeout = 2147483646;
    ASSERT_EQ(rt.Fg_setParameterWithType(handle, FG_TIMEOUT, &timeout, 0, KSIM_UINT32), 0);
    uint32_t back = 0;
    ASSERT_EQ(rt.Fg_getParameterWithType(handle, FG_TIMEOUT, &back, 0, KSIM_UINT32), 0);
    EXPECT_EQ(back, timeout);

    const uint64_t length = uint64_t{1} << 40;
    ASSERT_EQ(ksim_setValue(handle, "FG_TRANSFER_LEN", &length, KSIM_UINT64), 0);
    uint64_t wide = 0;
    ASSERT_EQ(rt.Fg_getParameterWithType(handle, FG_TRANSFER_LEN, &wide, 0, KSIM_UINT64), 0);
    EXPECT_EQ(wide, length);

    ASSERT_EQ(rt.Fg_AcquireEx(handle, 0, 0, 0, 0), 0);
    ASSERT_EQ(rt.Fg_getParameterWithType(handle, FG_DMASTATUS, &back, 0, KSIM_UINT32), 0);
    EXPECT_EQ(back, 1u);
}

// ---- the parameter tree ----

const KsimParameterNode* findByName(const KsimParameterNode* n, const std::string& name,
                                    const KsimParameterNode** parent = nullptr,
                                    const KsimParameterNode* above = nullptr) {
    for (; n != nullptr; n = n->next) {
        if (n->name != nullptr && name == n->name) {
            if (parent != nullptr) {
                *parent = above;
            }
            return n;
        }
        if (n->kind == 0) {
            for (int32_t i = 0; i < n->value.category.childCount; ++i) {
                const KsimParameterNode* c = n->value.category.children[i];
                if (const KsimParameterNode* hit = findByName(c, name, parent, n); hit != nullptr) {
                    return hit;
                }
            }
        }
    }
    return nullptr;
}

// Walks every node, checking the shape invariants, and counts the parameter nodes.
int countParameters(const KsimParameterNode* n, int depth) {
    int count = 0;
    for (; n != nullptr; n = n->next) {
        if (n->kind != 0) {
            ++count;
            EXPECT_EQ(n->depth, 0);
            EXPECT_EQ(n->next, nullptr);
            continue;
        }
        EXPECT_EQ(n->depth, depth) << n->displayName;
        EXPECT_EQ(n->value.category.nextChildIndex, n->value.category.childCount);
        for (int32_t i = 0; i < n->value.category.childCount; ++i) {
            const KsimParameterNode* c = n->value.category.children[i];
            EXPECT_EQ(c->indexInParent, i);
            if (c->kind == 0) {
                EXPECT_STREQ(c->parentName, n->displayName);
            }
            EXPECT_EQ(c->previous, nullptr);
            count += countParameters(c, depth + 1);
            if (c->kind == 0) {
                EXPECT_EQ(c->next, nullptr);
            }
        }
        if (depth > 0) {
            break; // children are walked from their parent, not through next
        }
    }
    return count;
}

TEST_F(SimBoard, ParameterTreeFollowsThePathsInTheSharedRecordLayout) {
    const KsimParameterNode* root = rt.Fg_getParameterInfo(handle, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(rt.Fg_getParameterInfo(handle, 0), root) << "the tree stays while the handle lives";
    EXPECT_EQ(rt.Fg_getParameterInfo(handle, 1), nullptr);
    EXPECT_EQ(root->kind, 0);
    EXPECT_STREQ(root->displayName, "Device1");
    EXPECT_EQ(root->previous, nullptr);
    EXPECT_EQ(root->next, nullptr) << "every path of the mini design starts with Device1";
    EXPECT_EQ(countParameters(root, 0), 50) << "one node per design parameter";

    const KsimParameterNode* parent = nullptr;
    const KsimParameterNode* leaf = findByName(root, "Device1_Process0_Test_Nested_Deep_Leaf", &parent);
    ASSERT_NE(leaf, nullptr);
    ASSERT_NE(parent, nullptr);
    EXPECT_STREQ(parent->displayName, "Deep");
    EXPECT_STREQ(parent->name, "Device1_Process0_Test_Nested_Deep");
    EXPECT_EQ(parent->depth, 4);
    EXPECT_STREQ(parent->parentName, "Nested");
    EXPECT_STREQ(leaf->displayName, "Leaf");
    EXPECT_EQ(leaf->id, id("Device1_Process0_Test_Nested_Deep_Leaf"));
    EXPECT_EQ(leaf->variability, 1);
    EXPECT_EQ(leaf->visible, 1);
    EXPECT_EQ(leaf->port, 0);

    // Kinds, access and limits as an applet reads them, by byte offset.
    auto i32 = [](const KsimParameterNode* n, int offset) {
        int32_t v;
        std::memcpy(&v, reinterpret_cast<const char*>(n) + offset, sizeof v);
        return v;
    };
    auto u64 = [](const KsimParameterNode* n, int offset) {
        uint64_t v;
        std::memcpy(&v, reinterpret_cast<const char*>(n) + offset, sizeof v);
        return v;
    };
    auto f64 = [](const KsimParameterNode* n, int offset) {
        double v;
        std::memcpy(&v, reinterpret_cast<const char*>(n) + offset, sizeof v);
        return v;
    };
    struct Row {
        const char* name;
        int32_t kind;
        int32_t access;
    } rows[] = {
        {"Device1_Process0_Test_Signed", 11, 7},       {"Device1_Process0_Test_Unsigned", 1, 7},
        {"Device1_Process0_Test_Wide", 12, 7},         {"Device1_Process0_Test_WideUnsigned", 9, 7},
        {"Device1_Process0_Test_Gain", 6, 7},          {"Device1_Process0_Test_Label", 5, 7},
        {"Device1_Process0_Test_Table", 7, 7},         {"Device1_Process0_Test_Offsets", 13, 7},
        {"Device1_Process0_Monitor_PixelValue", 1, 1}, {"Device1_Process0_Test_Secret", 1, 6},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const KsimParameterNode* n = findByName(root, r.name);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(i32(n, 0), r.kind);
        EXPECT_EQ(i32(n, 24), r.access);
        EXPECT_EQ(i32(n, 36), id(r.name));
    }
    const KsimParameterNode* signedNode = findByName(root, "Device1_Process0_Test_Signed");
    EXPECT_EQ(i32(signedNode, 40), -1000);
    EXPECT_EQ(i32(signedNode, 44), 1000);
    EXPECT_EQ(i32(signedNode, 48), 1);
    EXPECT_EQ(i32(findByName(root, "Device1_Process0_Monitor_PixelValue"), 44), 4095);
    EXPECT_EQ(u64(findByName(root, "Device1_Process0_Test_WideUnsigned"), 48), UINT64_MAX);
    const KsimParameterNode* gain = findByName(root, "Device1_Process0_Test_Gain");
    EXPECT_EQ(f64(gain, 40), 0.0);
    EXPECT_EQ(f64(gain, 48), 8.0);
    const KsimParameterNode* table = findByName(root, "Device1_Process0_Test_Table");
    EXPECT_EQ(i32(table, 40), 0);
    EXPECT_EQ(i32(table, 44), 4095);
    EXPECT_EQ(i32(table, 48), 16);
    EXPECT_EQ(i32(table, 52), 0);
    EXPECT_EQ(i32(table, 56), 0);
    const KsimParameterNode* label = findByName(root, "Device1_Process0_Test_Label");
    EXPECT_STREQ(label->value.string.text, "mini");
    EXPECT_STREQ(findByName(root, "Device1_Process0_BoardStatus_FpgaVccInt")->unit, "V");
}

// ---- registers through kalt_hw ----

TEST_F(SimBoard, RegistersOfTheBoundDeviceHoldTheirWidth) {
    for (const auto& r : kMiniRegisters) {
        SCOPED_TRACE(r.name);
        uint64_t value = 0;
        ASSERT_EQ(hwReadRegister(kDevice, r.id, &value), 0);
        EXPECT_EQ(value, r.reset);
        const int32_t rc = hwWriteRegister(kDevice, r.id, ~uint64_t{0});
        EXPECT_EQ(rc, r.writable ? 0 : KSIM_ERR_READ_ONLY);
        ASSERT_EQ(hwReadRegister(kDevice, r.id, &value), 0);
        const uint64_t all = r.width == 64 ? ~uint64_t{0} : (uint64_t{1} << r.width) - 1;
        EXPECT_EQ(value, r.writable ? all : r.reset);
    }
    uint64_t value = 0x1234;
    EXPECT_EQ(hwReadRegister(kDevice, 1, &value), KSIM_ERR_UNKNOWN);
    EXPECT_EQ(hwReadRegister(kDevice + 99, 101, &value), KSIM_ERR_UNKNOWN);
    EXPECT_EQ(value, 0x1234u);
    EXPECT_EQ(hwReadRegister(kDevice, 101, nullptr), KSIM_ERR_UNKNOWN);
    EXPECT_EQ(hwWriteRegister(kDevice + 99, 101, 1), KSIM_ERR_UNKNOWN);

    EXPECT_EQ(ksim_setRegister(0, 103, 0x12345), 0) << "the control side writes read-only registers";
    EXPECT_EQ(ksim_getRegister(kDevice, 103, &value), 0);
    EXPECT_EQ(value, 0x2345u);

    ksim_failRegisterRead(105, -77, KSIM_ONCE);
    EXPECT_EQ(hwReadRegister(kDevice, 105, &value), -77);
    EXPECT_EQ(hwReadRegister(kDevice, 105, &value), 0);
    EXPECT_EQ(value, 0xFF00000001u);
    ksim_failRegisterWrite(106, -78, KSIM_ALWAYS);
    EXPECT_EQ(hwWriteRegister(kDevice, 106, 1), -78);
    EXPECT_EQ(hwWriteRegister(kDevice, 106, 1), -78);
    ksim_failRegisterWrite(106, 0, KSIM_ALWAYS);
    EXPECT_EQ(hwWriteRegister(kDevice, 106, 1), 0);

    ksim_reset();
    EXPECT_EQ(hwReadRegister(kDevice, 106, &value), 0);
    EXPECT_EQ(value, 0x8000000000000001u);
}

TEST_F(SimBoard, TheBoardOutlivesTheInnerHandleAndIsSharedByHandlesOfOneDevice) {
    ASSERT_EQ(hwWriteRegister(kDevice, 104, 42), 0);
    void* second = rt.Fg_InitHandleSlaveAware("Mini.hap", kDevice, hap, 0);
    ASSERT_NE(second, nullptr);
    uint64_t value = 0;
    ASSERT_EQ(hwReadRegister(kDevice, 104, &value), 0);
    EXPECT_EQ(value, 42u) << "a second handle on the same device and design keeps the registers";
    EXPECT_EQ(rt.Fg_FreeGrabber(second), 0);
    ASSERT_EQ(hwReadRegister(kDevice, 104, &value), 0);
    EXPECT_EQ(value, 42u);
}

// ---- the journal ----

TEST_F(SimBoard, JournalKeepsEveryWriteInOrderWithACopyOfItsValue) {
    ksim_journalClear();
    uint32_t entries[2] = {11, 12};
    FieldAccess record{2, 3, 2, 0, entries};
    const int32_t unsignedId = id("Device1_Process0_Test_Unsigned");
    ASSERT_EQ(set<uint32_t>("Device1_Process0_Test_Unsigned", 5, KSIM_UINT32), 0);
    ASSERT_EQ(
        rt.Fg_setParameterWithType(handle, id("Device1_Process0_Test_Table"), &record, 0, KSIM_FIELD_ACCESS),
        0);
    ASSERT_EQ(rt.Fg_setParameterWithType(handle, id("Device1_Process0_Test_Label"), "abc", 3, KSIM_TEXT), 0);
    EXPECT_EQ(set<double>("Device1_Process0_Test_Gain", 99.0, KSIM_DOUBLE), KSIM_ERR_RANGE);
    const uint32_t timeout = 7;
    ASSERT_EQ(rt.Fg_setParameterWithType(handle, FG_TIMEOUT, &timeout, 0, KSIM_UINT32), 0);
    entries[0] = 0; // the journal holds a copy, not the caller's memory

    ksim_journalEnable(0);
    ASSERT_EQ(set<uint32_t>("Device1_Process0_Test_Unsigned", 6, KSIM_UINT32), 0);
    ksim_journalEnable(1);

    ASSERT_EQ(ksim_journalCount(), 5);
    std::vector<KsimWrite> w(5);
    for (int32_t i = 0; i < 5; ++i) {
        ASSERT_EQ(ksim_journalEntry(i, &w[static_cast<std::size_t>(i)]), 0);
    }
    EXPECT_EQ(ksim_journalEntry(5, &w[0]), KSIM_ERR_UNKNOWN);

    EXPECT_STREQ(w[0].name, "Device1_Process0_Test_Unsigned");
    EXPECT_EQ(w[0].id, unsignedId);
    EXPECT_EQ(w[0].type, KSIM_UINT32);
    EXPECT_EQ(w[0].handle, handle);
    ASSERT_EQ(w[0].size, 4u);
    uint32_t u;
    std::memcpy(&u, w[0].data, 4);
    EXPECT_EQ(u, 5u);

    EXPECT_STREQ(w[1].name, "Device1_Process0_Test_Table");
    ASSERT_EQ(w[1].size, 24u + 8u);
    uint32_t copied[2];
    std::memcpy(copied, w[1].data + 24, 8);
    EXPECT_EQ(copied[0], 11u);
    EXPECT_EQ(copied[1], 12u);

    EXPECT_STREQ(w[2].name, "Device1_Process0_Test_Label");
    EXPECT_EQ(w[2].dmaIndex, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(w[2].data), w[2].size), std::string("abc", 4));

    EXPECT_STREQ(w[3].name, "Device1_Process0_Test_Gain");
    EXPECT_EQ(w[3].result, KSIM_ERR_RANGE);
    EXPECT_STREQ(w[4].name, "FG_TIMEOUT");
    EXPECT_EQ(w[4].id, FG_TIMEOUT);

    ksim_reset();
    EXPECT_EQ(ksim_journalCount(), 0);
}

// The 32-bit value of every entry held, oldest first.
std::vector<uint32_t> journalledValues() {
    std::vector<uint32_t> values;
    for (int32_t i = 0; i < ksim_journalCount(); ++i) {
        KsimWrite w{};
        EXPECT_EQ(ksim_journalEntry(i, &w), 0);
        uint32_t v = 0;
        if (w.size == 4) {
            std::memcpy(&v, w.data, 4);
        }
        values.push_back(v);
    }
    return values;
}

std::vector<uint32_t> counting(uint32_t from, uint32_t to) {
    std::vector<uint32_t> values;
    for (uint32_t v = from; v < to; ++v) {
        values.push_back(v);
    }
    return values;
}

TEST_F(SimBoard, JournalKeepsTheMostRecentWritesUpToItsLimitInOrder) {
    ASSERT_EQ(ksim_journalLimit(-1), KSIM_JOURNAL_DEFAULT_LIMIT) << "bounded without being asked";
    constexpr uint32_t kLimit = KSIM_JOURNAL_DEFAULT_LIMIT;
    constexpr uint32_t kWrites = kLimit + 100;
    for (uint32_t v = 0; v < kWrites; ++v) {
        ASSERT_EQ(set<uint32_t>("Device1_Process0_Test_Unsigned", v, KSIM_UINT32), 0);
    }
    EXPECT_EQ(ksim_journalCount(), static_cast<int32_t>(kLimit));
    EXPECT_EQ(ksim_journalDropped(), 100);
    EXPECT_EQ(journalledValues(), counting(100, kWrites)) << "the most recent ones, oldest first";

    // A smaller limit drops the oldest at once; keeping all lets the journal grow again.
    EXPECT_EQ(ksim_journalLimit(10), static_cast<int32_t>(kLimit));
    EXPECT_EQ(journalledValues(), counting(kWrites - 10, kWrites));
    EXPECT_EQ(ksim_journalDropped(), kWrites - 10);
    EXPECT_EQ(ksim_journalLimit(KSIM_JOURNAL_ALL), 10);
    for (uint32_t v = kWrites; v < kWrites + 20; ++v) {
        ASSERT_EQ(set<uint32_t>("Device1_Process0_Test_Unsigned", v, KSIM_UINT32), 0);
    }
    EXPECT_EQ(journalledValues(), counting(kWrites - 10, kWrites + 20));
    EXPECT_EQ(ksim_journalDropped(), kWrites - 10);

    // Clearing keeps the limit; a reset brings back the default.
    ksim_journalClear();
    EXPECT_EQ(ksim_journalDropped(), 0);
    EXPECT_EQ(ksim_journalBytes(), 0u);
    EXPECT_EQ(ksim_journalLimit(-1), KSIM_JOURNAL_ALL);
    ksim_reset();
    EXPECT_EQ(ksim_journalLimit(-1), KSIM_JOURNAL_DEFAULT_LIMIT);
}

TEST_F(SimBoard, JournalOfACreateAndFreeLoopStaysTheSameSize) {
    // Each cycle writes what an instance does on creation: scalars, a text, a table, a refusal.
    uint32_t table[16] = {};
    FieldAccess record{2, 0, 16, 0, table};
    auto cycle = [&](uint32_t n) {
        void* created = rt.Fg_InitHandleSlaveAware("Mini.hap", kDevice, hap, 0);
        ASSERT_NE(created, nullptr);
        auto write = [&](const char* name, const void* value, int32_t type) {
            rt.Fg_setParameterWithType(created, rt.Fg_getParameterIdByName(created, name), value, 0, type);
        };
        const double gain = 2.0;
        const double tooHigh = 99.0;
        table[0] = n % 4096;
        write("Device1_Process0_Test_Unsigned", &n, KSIM_UINT32);
        write("Device1_Process0_Test_WideUnsigned", &n, KSIM_UINT32);
        write("Device1_Process0_Test_Gain", &gain, KSIM_DOUBLE);
        write("Device1_Process0_Test_Gain", &tooHigh, KSIM_DOUBLE);
        write("Device1_Process0_Test_Label", "camera", KSIM_TEXT);
        write("Device1_Process0_Test_Table", &record, KSIM_FIELD_ACCESS);
        write("FG_TIMEOUT", &n, KSIM_UINT32);
        ASSERT_EQ(rt.Fg_FreeGrabber(created), 0);
    };
    ksim_journalClear();
    constexpr uint32_t kWritesPerCycle = 7;
    constexpr uint32_t kCyclesToFill = KSIM_JOURNAL_DEFAULT_LIMIT / kWritesPerCycle + 1;
    uint32_t n = 0;
    for (; n < kCyclesToFill / 2; ++n) {
        cycle(n);
    }
    const uint64_t halfFull = ksim_journalBytes();
    EXPECT_GT(halfFull, 0u);
    for (; n < kCyclesToFill; ++n) {
        cycle(n);
    }
    const uint64_t full = ksim_journalBytes();
    EXPECT_GT(full, halfFull) << "the measure follows the entries held";
    for (; n < 4 * kCyclesToFill; ++n) {
        cycle(n);
    }
    EXPECT_EQ(ksim_journalCount(), KSIM_JOURNAL_DEFAULT_LIMIT);
    EXPECT_EQ(ksim_journalDropped(), int64_t{n} * kWritesPerCycle - KSIM_JOURNAL_DEFAULT_LIMIT);
    EXPECT_EQ(ksim_journalBytes(), full) << "three times as many cycles, the same journal size";
}

// ---- failure injection ----

TEST_F(SimBoard, InjectedParameterFailuresHitTheNamedParameterOnceOrAlways) {
    const char* name = "Device1_Process0_Test_Unsigned";
    ksim_failWrite(name, -4711, KSIM_ONCE);
    EXPECT_EQ(set<uint32_t>(name, 8, KSIM_UINT32), -4711);
    EXPECT_EQ(rt.Fg_getLastErrorNumber(handle), -4711);
    EXPECT_EQ(get<uint32_t>(name, KSIM_UINT32), 7u) << "a failed write changes nothing";
    EXPECT_EQ(set<uint32_t>(name, 8, KSIM_UINT32), 0);
    EXPECT_EQ(rt.Fg_getLastErrorNumber(handle), 0);

    ksim_failRead(name, -4712, KSIM_ALWAYS);
    int32_t rc = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(get<uint32_t>(name, KSIM_UINT32, &rc), 0u);
        EXPECT_EQ(rc, -4712);
    }
    EXPECT_EQ(get<uint32_t>("Device1_Process0_Test_Signed", KSIM_UINT32, &rc), static_cast<uint32_t>(-5));
    EXPECT_EQ(rc, 0) << "other parameters are not affected";
    ksim_failRead(name, 0, KSIM_ALWAYS);
    EXPECT_EQ(get<uint32_t>(name, KSIM_UINT32, &rc), 8u);

    ksim_failWrite("FG_TIMEOUT", -4713, KSIM_ALWAYS);
    const uint32_t timeout = 9;
    EXPECT_EQ(rt.Fg_setParameterWithType(handle, FG_TIMEOUT, &timeout, 0, KSIM_UINT32), -4713);
    ksim_reset();
    EXPECT_EQ(rt.Fg_setParameterWithType(handle, FG_TIMEOUT, &timeout, 0, KSIM_UINT32), 0);
}

TEST_F(SimBoard, InjectedInitialisationFailureReportsItsLastErrorNumber) {
    for (int32_t code : {-2040, 0, 5}) {
        SCOPED_TRACE(code);
        ksim_failInit(code, KSIM_ONCE);
        EXPECT_EQ(rt.Fg_InitHandleSlaveAware("Mini.hap", kDevice, hap, 0), nullptr);
        EXPECT_EQ(rt.Fg_getLastErrorNumber(nullptr), code);
    }
    void* again = rt.Fg_InitHandle("Mini.hap", kDevice, hap);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ksim_handleInitFunction(again), 2);
    EXPECT_EQ(rt.Fg_FreeGrabber(again), 0);

    EXPECT_EQ(rt.Fg_InitHandleSlaveAware("Mini.hap", kDevice, nullptr, 0), nullptr);
    EXPECT_EQ(rt.Fg_getLastErrorNumber(nullptr), KSIM_ERR_INVALID_HANDLE);
}

TEST_F(SimBoard, InjectedCallFailureReturnsItsResultBesideADifferentLastError) {
    struct Case {
        const char* function;
        std::function<int64_t()> call;
    } cases[] = {
        {"Fg_AcquireEx", [&] { return int64_t{rt.Fg_AcquireEx(handle, 0, 0, 0, 0)}; }},
        {"Fg_stopAcquireEx", [&] { return int64_t{rt.Fg_stopAcquireEx(handle, 0, 0, 0)}; }},
        {"Fg_getStatusEx", [&] { return rt.Fg_getStatusEx(handle, 0, 0, 0, 0); }},
        {"Fg_getLastPicNumberEx", [&] { return rt.Fg_getLastPicNumberEx(handle, 0, 0); }},
        {"Fg_getLastPicNumberBlockingEx",
         [&] { return rt.Fg_getLastPicNumberBlockingEx(handle, 1, 0, 1, 0); }},
        {"Fg_getAppletId", [&] { return int64_t{rt.Fg_getAppletId(handle, 0)}; }},
        {"Fg_saveConfig", [&] { return int64_t{rt.Fg_saveConfig(handle, "unused.cfg")}; }},
        {"Fg_getParameterIdByName", [&] { return int64_t{id("Device1_Process0_Test_Signed")}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        ksim_failCall(c.function, -5, -2999, KSIM_ONCE);
        EXPECT_EQ(c.call(), -5);
        EXPECT_EQ(rt.Fg_getLastErrorNumber(handle), -2999);
        EXPECT_NE(c.call(), -5) << "once means once";
    }
    ksim_failCall("Fg_getParameterInfo", 0, -3, KSIM_ALWAYS);
    EXPECT_EQ(rt.Fg_getParameterInfo(handle, 0), nullptr);
    EXPECT_EQ(rt.Fg_getLastErrorNumber(handle), -3);
    ksim_failCall("Fg_getParameterInfo", 0, 0, -1);
    EXPECT_NE(rt.Fg_getParameterInfo(handle, 0), nullptr);

    ksim_failCall("Fg_FreeGrabber", -6, -6, KSIM_ONCE);
    EXPECT_EQ(rt.Fg_FreeGrabber(handle), -6);
    EXPECT_EQ(ksim_liveHandleCount(), 0) << "the handle is freed all the same";
    handle = nullptr;
}

// ---- acquisition and status ----

TEST_F(SimBoard, AcquisitionCountsPicturesUpToItsPictureCount) {
    EXPECT_EQ(rt.Fg_getAppletId(handle, 0), 4242);
    EXPECT_EQ(rt.Fg_stopAcquireEx(handle, 0, 0, 0), KSIM_ERR_NOT_RUNNING);
    EXPECT_EQ(rt.Fg_getLastErrorNumber(handle), KSIM_ERR_NOT_RUNNING);
    EXPECT_EQ(rt.Fg_getLastPicNumberBlockingEx(handle, 1, 0, 5, 0), KSIM_ERR_TIMEOUT);
    EXPECT_EQ(rt.Fg_AcquireEx(handle, 1, 0, 0, 0), KSIM_ERR_UNKNOWN);

    ASSERT_EQ(rt.Fg_AcquireEx(handle, 0, 3, 0, 0), 0);
    EXPECT_EQ(rt.Fg_AcquireEx(handle, 0, 3, 0, 0), KSIM_ERR_RUNNING);
    EXPECT_EQ(rt.Fg_getLastPicNumberEx(handle, 0, 0), 1);
    EXPECT_EQ(rt.Fg_getLastPicNumberEx(handle, 0, 0), 2);
    EXPECT_EQ(rt.Fg_getLastPicNumberBlockingEx(handle, 3, 0, 5, 0), 3);
    EXPECT_EQ(rt.Fg_getLastPicNumberEx(handle, 0, 0), 3) << "no further than the picture count";
    EXPECT_EQ(rt.Fg_getLastPicNumberBlockingEx(handle, 4, 0, 5, 0), KSIM_ERR_TIMEOUT);
    EXPECT_EQ(rt.Fg_getStatusEx(handle, 0, 0, 0, 0), 3);
    EXPECT_EQ(rt.Fg_getLastPicNumberEx(handle, 1, 0), KSIM_ERR_UNKNOWN);
    ASSERT_EQ(rt.Fg_stopAcquireEx(handle, 0, 0, 0), 0);
    EXPECT_EQ(rt.Fg_getLastErrorNumber(handle), 0);

    ASSERT_EQ(rt.Fg_AcquireEx(handle, 0, 0, 0, 0), 0) << "a new acquisition restarts the count";
    EXPECT_EQ(rt.Fg_getLastPicNumberBlockingEx(handle, 1000, 0, 5, 0), 1000);
    EXPECT_EQ(rt.Fg_FreeGrabber(handle), 0);
    EXPECT_EQ(rt.Fg_AcquireEx(handle, 0, 0, 0, 0), KSIM_ERR_INVALID_HANDLE);
    EXPECT_EQ(rt.Fg_getLastErrorNumber(handle), KSIM_ERR_INVALID_HANDLE);
    handle = nullptr;
}

TEST_F(SimBoard, SavedConfigurationListsEveryDesignValue) {
    ASSERT_EQ(set<int32_t>("Device1_Process0_Test_Signed", -12, KSIM_INT32), 0);
    const char* file = "sim_platform_test_saved.cfg";
    ASSERT_EQ(rt.Fg_saveConfig(handle, file), 0);
    std::ifstream in(file);
    std::map<std::string, std::string> values;
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) {
            values[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    in.close();
    std::remove(file);
    EXPECT_EQ(values.size(), 50u);
    EXPECT_EQ(values["Device1_Process0_Test_Signed"], "-12");
    EXPECT_EQ(values["Device1_Process0_Test_Label"], "mini");
    EXPECT_EQ(values["Device1_Process0_Test_Offsets"], "-1,-1,-1,-1,-1,-1,-1,-1");
    EXPECT_EQ(rt.Fg_saveConfig(handle, "no/such/folder/x.cfg"), KSIM_ERR_FILE);
}

// ---- the test-control side ----

TEST_F(SimBoard, ControlReadsAndWritesTheGivenOrMostRecentHandle) {
    void* second = rt.Fg_InitHandleSlaveAware("Mini.hap", kDevice + 1, hap, 0x11);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ksim_currentHandle(), second);
    EXPECT_EQ(ksim_liveHandleCount(), 2);
    EXPECT_EQ(ksim_handleFlags(second), 0x11u);
    EXPECT_EQ(ksim_handleInitFunction(second), 1);
    EXPECT_EQ(ksim_handleDevice(second), kDevice + 1);
    EXPECT_EQ(ksim_handleHardwareApplet(second), hap);

    const uint32_t pixel = 4000;
    ASSERT_EQ(ksim_setValue(nullptr, "Device1_Process0_Monitor_PixelValue", &pixel, KSIM_UINT32), 0)
        << "read-only for the runtime, settable by a test";
    uint32_t onSecond = 0;
    ASSERT_EQ(rt.Fg_getParameterWithType(second,
                                         ksim_parameterId(second, "Device1_Process0_Monitor_PixelValue"),
                                         &onSecond, 0, KSIM_UINT32),
              0);
    EXPECT_EQ(onSecond, pixel);
    EXPECT_EQ(get<uint32_t>("Device1_Process0_Monitor_PixelValue", KSIM_UINT32), 0u)
        << "each inner handle has its own values";

    const uint32_t outOfRange = 4096;
    EXPECT_EQ(ksim_setValue(handle, "Device1_Process0_Monitor_PixelValue", &outOfRange, KSIM_UINT32),
              KSIM_ERR_RANGE);
    EXPECT_EQ(ksim_setValue(handle, "NoSuchParameter", &outOfRange, KSIM_UINT32), KSIM_ERR_UNKNOWN);
    char* text = nullptr;
    ASSERT_EQ(ksim_getValue(handle, "Device1_Process0_Debug_Type0", &text, KSIM_TEXT_HANDED_OUT), 0);
    EXPECT_STREQ(text, "InjectMonitor");
    ksim_freeText(text);

    EXPECT_EQ(rt.Fg_FreeGrabber(second), 0);
    EXPECT_EQ(ksim_currentHandle(), handle);
    EXPECT_EQ(ksim_getValue(second, "Device1_Process0_Monitor_PixelValue", &onSecond, KSIM_UINT32),
              KSIM_ERR_INVALID_HANDLE);
}

TEST_F(SimBoard, ConcurrentAccessFromSeveralThreadsStaysConsistent) {
    const int32_t counterId = id("Device1_Process0_Test_WideUnsigned");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (uint64_t i = 0; i < 500; ++i) {
                const uint64_t v = (static_cast<uint64_t>(t) << 32) | i;
                EXPECT_EQ(rt.Fg_setParameterWithType(handle, counterId, &v, 0, KSIM_UINT64), 0);
                uint64_t back = 0;
                EXPECT_EQ(rt.Fg_getParameterWithType(handle, counterId, &back, 0, KSIM_UINT64), 0);
                EXPECT_LT(back & 0xFFFFFFFF, 500u);
                EXPECT_EQ(hwWriteRegister(kDevice, 106, v), 0);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(ksim_journalCount(), 2000);
    EXPECT_EQ(ksim_registerWriteCount(), 2000);
}

} // namespace

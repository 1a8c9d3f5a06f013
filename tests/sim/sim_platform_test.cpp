// The simulated platform through the interfaces its consumers use: brimrt and kalt_hw linked,
// velcore5 loaded by name, the test-control interface for set-up and checks. Here the
// hardware-applet image, the design parameters by name and id, the runtime's own parameters and
// the parameter tree; the board itself in sim_board_test.cpp.
#include "SimBoardFixture.h"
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

using namespace kalt_sim_test;

// ---- the hardware-applet image ----

struct EventRow {
    // One event row: the event's name and the kind number that eventKind must report.
    const char* name;
    uint32_t kind;
};
// The events of the mini design, in descriptor order from index 0.
constexpr EventRow kMiniEvents[] = {
    {"MiniFrameStart", 1}, {"MiniFrameEnd", 1}, {"MiniTriggerLost", 1},
    {"MiniInternal", 2},   {"MiniOverflow", 1},
};

void expectMiniDesign(HapHandle h) {
    // Registers are looked up by their 1-based number for names, and by id for width and access.
    // Ids never equal numbers, so a lookup that mixes the two fails here.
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
    // Numbers 0 and N + 1 have no name. The name "flag" resolves to id 0, and id 1, which is only
    // a number, has width 0.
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
    // Indices past the last event, and -1, have no descriptor.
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

    // The file and the embedded array must be equal byte for byte, not only describe the same
    // design.
    std::ifstream file("Mini.hap", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.size(), kalt::design::mini::kalt_design_image_size);
    EXPECT_EQ(std::memcmp(bytes.data(), kalt::design::mini::kalt_design_image, bytes.size()), 0);

    EXPECT_EQ(hapRelease(fromFile), 0);
    EXPECT_EQ(hapRelease(fromMemory), 0);
    // A handle can be released only once.
    EXPECT_EQ(hapRelease(fromMemory), KSIM_ERR_INVALID_HANDLE);
}

TEST(SimImage, RefusesWhatIsNoValidImageOfTheBoard) {
    const std::vector<unsigned char> good(kalt::design::mini::kalt_design_image,
                                          kalt::design::mini::kalt_design_image +
                                              kalt::design::mini::kalt_design_image_size);
    auto flipped = good;
    // Flipping a single middle byte is refused, so the loader checks more than the header.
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
    // A null image, a wrong second argument, a missing file and a null path are all refused.
    EXPECT_EQ(hapLoadMemory(nullptr, good.size(), 1), nullptr);
    EXPECT_EQ(hapLoadFile("Mini.hap", 30018, 1), nullptr);
    EXPECT_EQ(hapLoadFile("NoSuchDesign.hap", 30017, 1), nullptr);
    EXPECT_EQ(hapLoadFile(nullptr, 30017, 1), nullptr);

    // The armed open failure hits only the next load. The load after it succeeds, and after its
    // release no hardware applet is left open.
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
    // The variant image is opened on kDevice + 1 under its own file name.
    void* inner = runtime().Fg_InitHandleSlaveAware("MiniVariant.hap", kDevice + 1, h, 0);
    ASSERT_NE(inner, nullptr);

    char text[KSIM_TEXT_CAPACITY] = {};
    // These values come from the variant's overrides. Debug_Entries reads "0", and Gain reads 2.0
    // where the base default is 1.0 (see the scalar cases).
    EXPECT_EQ(ksim_getValue(inner, "Device1_Process0_Debug_Entries", text, KSIM_TEXT), 0);
    EXPECT_STREQ(text, "0");
    double gain = 0;
    EXPECT_EQ(ksim_getValue(inner, "Device1_Process0_Test_Gain", &gain, KSIM_DOUBLE), 0);
    EXPECT_EQ(gain, 2.0);
    for (const char* dropped : {"Device1_Process0_Debug_Name0", "Device1_Process0_Monitor_PixelValue",
                                "Device1_Process0_Monitor_Inject_WritePixel"}) {
        // A dropped row has no id: the lookup returns below 1.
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
    // Design ids must avoid every one of these runtime-owned ids.
    const std::set<int32_t> runtimeIds = {
        FG_TIMEOUT,         FG_APC_STOP_TIMEOUT, FG_CAMSTATUS_EXTENDED, FG_NR_OF_DMAS,   FG_NR_OF_CAMS,
        FG_NR_OF_PROCESSES, FG_DMA_PORT,         FG_CAM_PORT,           FG_TRANSFER_LEN, FG_DMASTATUS};
    std::set<int32_t> seen;
    for (const char* name : {"Device1_Process0_Test_Signed", "Device1_Process0_Test_Table",
                             "Device1_Process0_Test_Nested_Deep_Leaf", "Device1_Process0_Monitor_PixelValue",
                             "Device1_Process0_AppletProperties_AppletUid"}) {
        // Each id is at least 1, below 2147483647 - 2000000, not runtime-owned, and distinct from
        // the others. A successful lookup leaves the last error at 0.
        const int32_t i = id(name);
        EXPECT_GE(i, 1) << name;
        EXPECT_LT(i, 2147483647 - 2000000) << name;
        EXPECT_EQ(runtimeIds.count(i), 0u) << name;
        EXPECT_TRUE(seen.insert(i).second) << name;
        EXPECT_EQ(rt.Fg_getLastErrorNumber(handle), 0);
    }
    // Only an exact match resolves. Another case, a prefix, a trailing space, a suffix and the
    // empty name all fail with KSIM_ERR_UNKNOWN.
    for (const char* name : {"device1_process0_test_signed", "Device1_Process0_Test",
                             "Device1_Process0_Test_Signed ", "Test_Signed", ""}) {
        EXPECT_LT(id(name), 1) << '"' << name << '"';
        EXPECT_EQ(rt.Fg_getLastErrorNumber(handle), KSIM_ERR_UNKNOWN);
    }
    EXPECT_LT(id(nullptr), 1);
    // A null handle is refused before the name is looked at.
    EXPECT_EQ(rt.Fg_getParameterIdByName(nullptr, "Device1_Process0_Test_Signed"), KSIM_ERR_INVALID_HANDLE);
}

// One scalar case: write `written` with type code `type`, expect `result`, then read `readBack`.
struct ScalarCase {
    const char* name;
    int32_t type;
    uint64_t written; // the value bytes, low 4 of them for 32-bit codes
    int32_t result;
    uint64_t readBack; // what a read with the same code gives afterwards
};

uint64_t bitsOf(double d) {
    // The raw bits of a double let double cases share the uint64_t fields. memcpy avoids
    // type-punning through pointers.
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

TEST_F(SimBoard, EveryScalarTypeCodeRoundTripsWithinTypeAndLimits) {
    // A refused case must read back the default: -5 for Signed, 7 for Unsigned, 1.0 for Gain, 4
    // for the link width. Signed accepts -1000 to 1000 inclusive, so INT64 1000 passes and 1001
    // fails.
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
        // Reset before each case, so a refusal reads the default rather than the previous case's
        // value.
        ksim_reset();
        const bool wide = c.type != KSIM_INT32 && c.type != KSIM_UINT32;
        unsigned char in[8] = {};
        std::memcpy(in, &c.written, wide ? 8 : 4);
        EXPECT_EQ(rt.Fg_setParameterWithType(handle, id(c.name), in, 0, c.type), c.result);
        EXPECT_EQ(rt.Fg_getLastErrorNumber(handle), c.result);
        // After a type refusal, the read uses a code the parameter accepts: INT32 when a double
        // was refused on Signed, DOUBLE when UINT32 was refused on Gain.
        const int32_t readType =
            c.result == KSIM_ERR_TYPE ? (c.type == KSIM_DOUBLE ? KSIM_INT32 : KSIM_DOUBLE) : c.type;
        const bool readWide = readType != KSIM_INT32 && readType != KSIM_UINT32;
        unsigned char out[8];
        // 0xAA filler shows whether a 32-bit read wrote past its 4 bytes.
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
    // -3 widens to -3 as INT64 and reads as UINT32 0xFFFFFFFD. Writing 0xFFFFFFFF as UINT32 into a
    // signed parameter reads back as -1. Writing 2^32 as INT64 is refused as out of range.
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
    // 127 characters are stored whole, and 128 are refused with KSIM_ERR_RANGE.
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
    // A text can also be written with the handed-out code.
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
    // A handed-out text must be freed with the code it was handed out under. A second free of the
    // same pointer is unknown.
    EXPECT_EQ(rt.Fg_freeParameterStringWithType(handle, labelId, text, 0, KSIM_TEXT), KSIM_ERR_TYPE);
    EXPECT_EQ(rt.Fg_freeParameterStringWithType(handle, labelId, text, 0, KSIM_TEXT_HANDED_OUT), 0);
    EXPECT_EQ(rt.Fg_freeParameterStringWithType(handle, labelId, text, 0, KSIM_TEXT_HANDED_OUT),
              KSIM_ERR_UNKNOWN);

    // A text still handed out when the handle is freed goes with it (the leak check sees it).
    ASSERT_EQ(rt.Fg_getParameterWithType(handle, labelId, &text, 0, KSIM_TEXT_HANDED_OUT), 0);
    // A text read of a signed parameter is refused as a type error.
    EXPECT_EQ(rt.Fg_getParameterWithType(handle, id("Device1_Process0_Test_Signed"), buffer, 0, KSIM_TEXT),
              KSIM_ERR_TYPE);
}

TEST_F(SimBoard, ArraysTakeAccessRecordsAndSingleElements) {
    const int32_t table = id("Device1_Process0_Test_Table"); // 16 unsigned entries, max 4095
    uint32_t three[3] = {100, 4095, 7};
    // Three unsigned elements are written starting at entry 10, so entries 10 to 12 change and the
    // rest stay 0.
    FieldAccess write{2, 10, 3, 0, three};
    ASSERT_EQ(rt.Fg_setParameterWithType(handle, table, &write, 0, KSIM_FIELD_ACCESS), 0);

    uint32_t all[16];
    // 0xEE filler shows any entry the full read fails to write.
    std::memset(all, 0xEE, sizeof all);
    FieldAccess read{2, 0, 16, 0, all};
    ASSERT_EQ(rt.Fg_getParameterWithType(handle, table, &read, 0, KSIM_FIELD_ACCESS), 0);
    for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t expected = i >= 10 && i < 13 ? three[i - 10] : 0;
        EXPECT_EQ(all[i], expected) << "entry " << i;
    }

    // FieldInt carries the value first and the entry index second: 77 goes to entry 5.
    FieldInt one{77, 5};
    ASSERT_EQ(rt.Fg_setParameterWithType(handle, table, &one, 0, KSIM_FIELD_INT), 0);
    FieldInt back{0, 5};
    ASSERT_EQ(rt.Fg_getParameterWithType(handle, table, &back, 0, KSIM_FIELD_INT), 0);
    EXPECT_EQ(back.value, 77u);

    uint32_t tooBig[1] = {4096};
    // Each refusal is a record that must be rejected with the given result. Past the end is 14 + 3
    // = 17 > 16. Start 0xFFFFFFFF plus 2 would wrap to 1 in 32-bit arithmetic, and it is still
    // refused. 4096 is above the maximum, element code 4 is refused as a type, and null elements
    // are unknown.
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
    // Index 16 is one past the 16 entries.
    EXPECT_EQ(rt.Fg_setParameterWithType(handle, table, &outside, 0, KSIM_FIELD_INT), KSIM_ERR_RANGE);
    ASSERT_EQ(rt.Fg_getParameterWithType(handle, table, &read, 0, KSIM_FIELD_ACCESS), 0);
    // Entry 14 is still 0, so the refused records did not write even the entries that fit.
    EXPECT_EQ(all[14], 0u) << "a refused record changes nothing";

    int32_t signedElements[2] = {-3, -4};
    // Element code 1 carries signed values: -3 and -4 go to entries 6 and 7, and entry 7 reads
    // back as -4.
    FieldAccess signedWrite{1, 6, 2, 0, signedElements};
    ASSERT_EQ(rt.Fg_setParameterWithType(handle, id("Device1_Process0_Test_Offsets"), &signedWrite, 0,
                                         KSIM_FIELD_ACCESS),
              0);
    FieldInt last{0, 7};
    ASSERT_EQ(
        rt.Fg_getParameterWithType(handle, id("Device1_Process0_Test_Offsets"), &last, 0, KSIM_FIELD_INT), 0);
    EXPECT_EQ(static_cast<int32_t>(last.value), -4);
    // A plain scalar write to an array parameter is refused.
    EXPECT_EQ(rt.Fg_setParameterWithType(handle, table, three, 0, KSIM_UINT32), KSIM_ERR_TYPE);
}

TEST_F(SimBoard, UnknownIdsAndMissingValuesAreRefused) {
    uint32_t v = 1;
    // None of 0, -1, 1, 599, 65536 or 0x7FFFFFFF is an id of the mini design or the runtime.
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
    // A pointer that is not a handle is refused like a null one.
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
        // value starts as -1, so for 32-bit codes the upper 4 bytes stay 0xFF. Casting to int32_t
        // keeps only the 4 bytes written, which on a little-endian host are the low ones.
        int64_t value = -1;
        ASSERT_EQ(rt.Fg_getParameterWithType(handle, r.id, &value, 0, r.type), 0);
        const int64_t got = r.type == KSIM_UINT64 ? value : static_cast<int32_t>(value);
        EXPECT_EQ(got, r.value);
        const uint32_t ignored = 5;
        // Only FG_TIMEOUT accepts writes among the runtime-owned ids.
        if (r.id != FG_TIMEOUT) {
            EXPECT_EQ(rt.Fg_setParameterWithType(handle, r.id, &ignored, 0, KSIM_UINT32), KSIM_ERR_READ_ONLY);
        }
        char* text = nullptr;
        // Every runtime-owned value is also handed out as its decimal text.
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
    // The control side sets read-only FG_TRANSFER_LEN, here to 2^40, which needs the 64-bit code.
    ASSERT_EQ(ksim_setValue(handle, "FG_TRANSFER_LEN", &length, KSIM_UINT64), 0);
    uint64_t wide = 0;
    ASSERT_EQ(rt.Fg_getParameterWithType(handle, FG_TRANSFER_LEN, &wide, 0, KSIM_UINT64), 0);
    EXPECT_EQ(wide, length);

    // FG_DMASTATUS reads 1 once an acquisition runs.
    ASSERT_EQ(rt.Fg_AcquireEx(handle, 0, 0, 0, 0), 0);
    ASSERT_EQ(rt.Fg_getParameterWithType(handle, FG_DMASTATUS, &back, 0, KSIM_UINT32), 0);
    EXPECT_EQ(back, 1u);
}

// ---- the parameter tree ----

const KsimParameterNode* findByName(const KsimParameterNode* n, const std::string& name,
                                    const KsimParameterNode** parent = nullptr,
                                    const KsimParameterNode* above = nullptr) {
    // Depth-first over siblings through next and into each category's children, returning the
    // first node named `name`. When `parent` is given, it receives the enclosing category, or
    // nullptr at the top level.
    for (; n != nullptr; n = n->next) {
        if (n->name != nullptr && name == n->name) {
            if (parent != nullptr) {
                *parent = above;
            }
            return n;
        }
        // Kind 0 marks a category; only its `value.category` is read.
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
        // A parameter node must have depth 0 and no next; only categories carry depth and order.
        if (n->kind != 0) {
            ++count;
            EXPECT_EQ(n->depth, 0);
            EXPECT_EQ(n->next, nullptr);
            continue;
        }
        EXPECT_EQ(n->depth, depth) << n->displayName;
        // A finished category has handed out all its child slots, so nextChildIndex equals
        // childCount.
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
    // A second call returns the same pointer, so the tree is built once per handle.
    EXPECT_EQ(rt.Fg_getParameterInfo(handle, 0), root) << "the tree stays while the handle lives";
    // Only index 0 yields a tree.
    EXPECT_EQ(rt.Fg_getParameterInfo(handle, 1), nullptr);
    EXPECT_EQ(root->kind, 0);
    EXPECT_STREQ(root->displayName, "Device1");
    EXPECT_EQ(root->previous, nullptr);
    EXPECT_EQ(root->next, nullptr) << "every path of the mini design starts with Device1";
    // 50 parameter nodes, matching the 50 values saveConfig writes.
    EXPECT_EQ(countParameters(root, 0), 50) << "one node per design parameter";

    const KsimParameterNode* parent = nullptr;
    const KsimParameterNode* leaf = findByName(root, "Device1_Process0_Test_Nested_Deep_Leaf", &parent);
    ASSERT_NE(leaf, nullptr);
    ASSERT_NE(parent, nullptr);
    EXPECT_STREQ(parent->displayName, "Deep");
    EXPECT_STREQ(parent->name, "Device1_Process0_Test_Nested_Deep");
    // The category Deep sits at depth 4, under Device1, Process0, Test and Nested.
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
        // Offset 0 holds the kind, 24 the access, and 36 the id, which must equal the id resolved
        // by name.
        EXPECT_EQ(i32(n, 0), r.kind);
        EXPECT_EQ(i32(n, 24), r.access);
        EXPECT_EQ(i32(n, 36), id(r.name));
    }
    const KsimParameterNode* signedNode = findByName(root, "Device1_Process0_Test_Signed");
    // The signed node holds -1000 and 1000 at offsets 40 and 44, the range the scalar cases
    // enforce.
    EXPECT_EQ(i32(signedNode, 40), -1000);
    EXPECT_EQ(i32(signedNode, 44), 1000);
    EXPECT_EQ(i32(signedNode, 48), 1);
    EXPECT_EQ(i32(findByName(root, "Device1_Process0_Monitor_PixelValue"), 44), 4095);
    EXPECT_EQ(u64(findByName(root, "Device1_Process0_Test_WideUnsigned"), 48), UINT64_MAX);
    const KsimParameterNode* gain = findByName(root, "Device1_Process0_Test_Gain");
    // Gain's doubles at offsets 40 and 48 are 0.0 and 8.0. 8.5 and 99.0 lie above 8.0 and are
    // refused.
    EXPECT_EQ(f64(gain, 40), 0.0);
    EXPECT_EQ(f64(gain, 48), 8.0);
    const KsimParameterNode* table = findByName(root, "Device1_Process0_Test_Table");
    EXPECT_EQ(i32(table, 40), 0);
    EXPECT_EQ(i32(table, 44), 4095);
    // The table's 16 at offset 48 matches its 16 entries, and 4095 at 44 matches the maximum that
    // refuses 4096.
    EXPECT_EQ(i32(table, 48), 16);
    EXPECT_EQ(i32(table, 52), 0);
    EXPECT_EQ(i32(table, 56), 0);
    const KsimParameterNode* label = findByName(root, "Device1_Process0_Test_Label");
    // A text parameter's default, "mini", is reached through value.string.text, as saveConfig
    // writes it.
    EXPECT_STREQ(label->value.string.text, "mini");
    EXPECT_STREQ(findByName(root, "Device1_Process0_BoardStatus_FpgaVccInt")->unit, "V");
}

} // namespace

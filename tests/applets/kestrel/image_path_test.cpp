// The Kestrel image path through the exports on the simulated board: the common handlers, the
// tap-geometry sorter, the region of interest and its limits, output format and bit alignment,
// the lookup tables with their files, the Bayer phase and the white balance. Each test looks at
// what reached the simulated design.
#include "KestrelTestSupport.h"

#include "kalt_sim/simctl.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using kestrel_test::kRuntimeFailed;
using kestrel_test::kUnknown;
using kestrel_test::kValueNotAllowed;

// Board handle handed, with slot 0, to every AppletInstance built in this file; no test reads it
// back.
constexpr std::uint64_t kDevice = 0x1A6E;
// Return codes that the tests compare as they stand: kNotMultipleOfFour for widths and x offsets
// not divisible by 4, and kFileMissing and kFileFailed for lookup-table file paths.
constexpr std::int32_t kNotMultipleOfFour = -7080;
constexpr std::int32_t kFileMissing = -2076;
constexpr std::int32_t kFileFailed = -5001;
// Passed to ksim_failWrite so that one design write returns it. Most setters hand this same code
// back, but a refused trash switch of the output format comes back as kRuntimeFailed instead.
constexpr std::int32_t kInjected = -77; // a design write refused by the simulated runtime

using namespace kalt::sdk;

// Type codes that change what the value pointer means. With kFieldAccess it points to a
// FieldParameterAccessRecord (a block of entries); with kEntryAccess it points to a
// FieldParameterIntRecord (one value at one index). Both the exports and ksim_getValue take them.
constexpr std::int32_t kFieldAccess = 0x1000;
constexpr std::int32_t kEntryAccess = 0x1002;

// Every buffer and sorter parameter name is built from these prefixes, so a change here renames
// every design value those tests read.
const std::string kBuffer = "Device1_Process0_Buffer_0_";
const std::string kSorter = kBuffer + "TapGeometrySorter_";
// Channel order red, green, blue. designTables and the channels array in the last test both index
// this by the same position.
const char* const kLutNames[] = {"Device1_Process0_LookupTable_R_LUTcontent",
                                 "Device1_Process0_LookupTable_G_LUTcontent",
                                 "Device1_Process0_LookupTable_B_LUTcontent"};

// Maps a C++ type to the interface's type code. The 8-byte test comes before the signedness test,
// so std::int64_t and std::uint64_t both give 4, while double is caught first and gives 5. For
// example, std::int32_t gives 1 and std::uint32_t gives 2, the same codes that design() and
// designSigned() pass to ksim_getValue.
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
class KestrelImagePath : public ::testing::Test {
protected:
    // The simulator is reset before the instance exists, so every test starts from the design's
    // defaults rather than from what the previous test wrote.
    void SetUp() override {
        ksim_reset();
        create();
    }
    // The instance is destroyed before the simulator is reset, so no applet state outlives the
    // reset into the next test.
    void TearDown() override {
        instance.reset();
        ksim_reset();
    }

    // Tests that need several independent starting points call this again inside their loops.
    void create() {
        // Without this reset, the new instance would be constructed while the old one still held
        // the slot, because the unique_ptr assignment only releases the old object after
        // construction.
        instance.reset();
        instance = std::make_unique<kalt::host::AppletInstance>(kestrel_test::kestrelLibrary(), kDevice, 0);
        // ASSERT in a void helper only returns from create(). The calling test carries on, but
        // gtest has already marked it failed.
        ASSERT_TRUE(instance->created()) << instance->creationError();
        // Clearing the journal here drops the writes made while the defaults are applied. Checks
        // such as ksim_journalCount() == 0 therefore see only what the test itself caused.
        ksim_journalClear();
    }

    const kalt::host::AppletExports& ex() { return instance->exports(); }

    // T is deduced from the argument, so callers pick the type code by writing std::int32_t{1},
    // std::uint32_t{...} or 2.0. For example, set(FG_PROCESSING_GAIN, 2.0) sends code 5, and a
    // Case field of type std::uint32_t sends code 2. The value goes by address of the local copy,
    // at index 0.
    template <class T> std::int32_t set(std::int32_t id, T value) {
        return ex().Fg_setParameterWithType(instance->slot(), id, &value, 0, typeOf<T>());
    }
    std::int32_t setText(std::int32_t id, const std::string& text) {
        // Type code 6 sends the text as a NUL-terminated C string.
        return ex().Fg_setParameterWithType(instance->slot(), id, text.c_str(), 0, 6);
    }
    template <class T> T get(std::int32_t id) {
        T value{};
        // EXPECT rather than ASSERT: a failed read records the id and returns the
        // value-initialised T (0 or 0.0), so the calling loop keeps checking the other cases.
        EXPECT_EQ(ex().Fg_getParameterWithType(instance->slot(), id, &value, 0, typeOf<T>()), 0) << id;
        return value;
    }
    std::string getText(std::int32_t id) {
        // The buffer starts zeroed, so the returned string ends at the first NUL even if the
        // export writes fewer bytes. Its size matches the 2048-character text answers the
        // file-path test relies on.
        char buffer[2048] = {};
        EXPECT_EQ(ex().Fg_getParameterWithType(instance->slot(), id, buffer, 0, 6), 0) << id;
        return buffer;
    }

    // The design's current values.
    static std::uint32_t design(const std::string& name) {
        // Reads straight from the simulator with type code 2, bypassing the applet. This is how
        // the tests see what actually reached the design, as opposed to the applet's stored value.
        std::uint32_t value = 0;
        EXPECT_EQ(ksim_getValue(nullptr, name.c_str(), &value, 2), 0) << name;
        return value;
    }
    static std::int32_t designSigned(const std::string& name) {
        std::int32_t value = 0;
        EXPECT_EQ(ksim_getValue(nullptr, name.c_str(), &value, 1), 0) << name;
        return value;
    }
    static double designDouble(const std::string& name) {
        double value = 0;
        EXPECT_EQ(ksim_getValue(nullptr, name.c_str(), &value, 5), 0) << name;
        return value;
    }
    // Reads count entries from index 0 of a design field. Element type 1 is requested for signed T
    // and 2 otherwise, as the StepLine check with std::int32_t needs, because its entries can be
    // -1.
    template <class T = std::uint32_t>
    static std::vector<T> designArray(const std::string& name, std::uint32_t count) {
        std::vector<T> values(count);
        // FieldParameterAccessRecord is declared further down in the class. The name is still
        // usable here because member function bodies see the complete class.
        FieldParameterAccessRecord record{std::is_signed_v<T> ? 1u : 2u, 0, count, 0, values.data()};
        EXPECT_EQ(ksim_getValue(nullptr, name.c_str(), &record, kFieldAccess), 0) << name;
        return values;
    }
    // ASSERT here aborts only setDesign. A rejected simulator write is reported with the parameter
    // name.
    static void setDesign(const std::string& name, std::uint32_t value) {
        ASSERT_EQ(ksim_setValue(nullptr, name.c_str(), &value, 2), 0) << name;
    }
    // Writes of the named design parameter since the journal was cleared.
    static int writesOf(const std::string& name) {
        // Counts matches by name only, whatever size or value the write carried.
        int count = 0;
        for (std::int32_t i = 0; i < ksim_journalCount(); ++i) {
            KsimWrite entry{};
            ksim_journalEntry(i, &entry);
            count += name == entry.name ? 1 : 0;
        }
        return count;
    }
    // The values written to the named parameter since the journal was cleared, in order.
    static std::vector<std::uint32_t> writtenValues(const std::string& name) {
        std::vector<std::uint32_t> values;
        for (std::int32_t i = 0; i < ksim_journalCount(); ++i) {
            KsimWrite entry{};
            ksim_journalEntry(i, &entry);
            // Only 4-byte entries are taken, so wider writes to the same name, such as whole-field
            // blocks, do not appear in the list.
            if (name == entry.name && entry.size == 4) {
                std::uint32_t value = 0;
                // memcpy copies the raw journal bytes into an aligned integer instead of
                // reinterpreting the data pointer.
                std::memcpy(&value, entry.data, 4);
                values.push_back(value);
            }
        }
        return values;
    }

    // Reads the current maximum that the parameter description advertises. The maxima tests use it
    // to check limits without trying to set each value.
    std::uint32_t nodeMax(std::int32_t id) {
        const ParameterInfoNode* node = instance->nodeOf(id);
        EXPECT_NE(node, nullptr) << id;
        // When the node is missing, the expectation above already failed, and 0 is returned so
        // that the comparison that follows fails too.
        return node != nullptr ? node->value.uint32Limits.max : 0;
    }

    // Layout of a kFieldAccess record: element type, first index, number of entries, an unused
    // word, then a pointer to count entries of that element type.
    struct FieldParameterAccessRecord {
        std::uint32_t elementType;
        std::uint32_t startIndex;
        std::uint32_t count;
        std::uint32_t unused;
        void* values;
    };
    // Layout of a kEntryAccess record. On writes both fields are inputs; on reads, index is the
    // input and value is filled in.
    struct FieldParameterIntRecord {
        std::uint32_t value;
        std::uint32_t index;
    };

    // Owned by the fixture. create() replaces it and TearDown releases it before the simulator
    // reset.
    std::unique_ptr<kalt::host::AppletInstance> instance;
};

// ---- common handlers ----

TEST_F(KestrelImagePath, CommonSettersAcceptTheirRangesAndPassThemOn) {
    // target names the value that must change together with the stored one. For FG_TIMEOUT this is
    // the runtime's own parameter, read through ksim_getValue like a design value.
    struct Case {
        std::int32_t id;
        std::uint32_t value;
        std::int32_t expected;
        const char* target; // design or runtime parameter that receives an accepted value
    };
    const Case cases[] = {
        {FG_TIMEOUT, 1, kValueNotAllowed, "FG_TIMEOUT"},
        {FG_TIMEOUT, 2, 0, "FG_TIMEOUT"},
        {FG_TIMEOUT, 2147483646, 0, "FG_TIMEOUT"},
        {FG_TIMEOUT, 2147483647, kValueNotAllowed, "FG_TIMEOUT"},
        {FG_USEDVAL, 2, kValueNotAllowed, "Device1_Process0_Camera_DvalMode"},
        {FG_USEDVAL, 0, 0, "Device1_Process0_Camera_DvalMode"},
        {FG_CAMERA_LINK_CORE_RESET, 2, kValueNotAllowed, "Device1_Process0_Camera_CameraLinkCoreReset"},
        {FG_CAMERA_LINK_CORE_RESET, 1, 0, "Device1_Process0_Camera_CameraLinkCoreReset"},
        {FG_IMG_SELECT_PERIOD, 0, kValueNotAllowed,
         "Device1_Process0_ImageSelector_FG_IMG_SELECT_PERIOD_Divisor"},
        {FG_IMG_SELECT_PERIOD, 257, kValueNotAllowed,
         "Device1_Process0_ImageSelector_FG_IMG_SELECT_PERIOD_Divisor"},
        {FG_IMG_SELECT_PERIOD, 0xFFFFFFFF, kValueNotAllowed,
         "Device1_Process0_ImageSelector_FG_IMG_SELECT_PERIOD_Divisor"},
    };
    // The cases run in order on one instance, so before and designBefore carry earlier results.
    // For example, after 2147483646 is accepted, the refused 2147483647 must leave 2147483646 in
    // both places.
    for (const Case& c : cases) {
        const std::uint32_t before = get<std::uint32_t>(c.id);
        const std::uint32_t designBefore = design(c.target);
        EXPECT_EQ(set(c.id, c.value), c.expected) << c.id << " " << c.value;
        // For a refused value, both the getter and the design must still show what was there
        // before the call.
        const std::uint32_t now = c.expected == 0 ? c.value : before;
        EXPECT_EQ(get<std::uint32_t>(c.id), now) << c.id << " " << c.value;
        EXPECT_EQ(design(c.target), c.expected == 0 ? c.value : designBefore) << c.target;
    }
}

// The phase must stay below the period: growing both needs the period first, shrinking both the
// phase first; a refused value leaves stored value and design as they were.
TEST_F(KestrelImagePath, ImageSelectorKeepsThePhaseBelowThePeriod) {
    const std::string period = "Device1_Process0_ImageSelector_FG_IMG_SELECT_PERIOD_Divisor";
    const std::string phase = "Device1_Process0_ImageSelector_FG_IMG_SELECT_PHASE_Number";
    struct Step {
        std::int32_t id;
        std::uint32_t value;
        std::int32_t expected;
        std::uint32_t period;
        std::uint32_t phase;
    };
    // Traced: the start is period 1, phase 0. Phase 3 is refused because it is not below 1. Period
    // 4 is accepted, then phase 3. Period 3 is refused because phase 3 would not be below it.
    // Phase 255 is refused under period 4. Period 256, the upper limit, makes room for phase 255.
    // Phase 256 equals the period and is refused. Period 2 is refused until phase 1 is set, after
    // which period 2 is accepted.
    const Step steps[] = {
        {FG_IMG_SELECT, 3, kValueNotAllowed, 1, 0},
        {FG_IMG_SELECT_PERIOD, 4, 0, 4, 0},
        {FG_IMG_SELECT, 3, 0, 4, 3},
        {FG_IMG_SELECT_PERIOD, 3, kValueNotAllowed, 4, 3},
        {FG_IMG_SELECT, 255, kValueNotAllowed, 4, 3},
        {FG_IMG_SELECT_PERIOD, 256, 0, 256, 3},
        {FG_IMG_SELECT, 255, 0, 256, 255},
        {FG_IMG_SELECT, 256, kValueNotAllowed, 256, 255},
        {FG_IMG_SELECT_PERIOD, 2, kValueNotAllowed, 256, 255},
        {FG_IMG_SELECT, 1, 0, 256, 1},
        {FG_IMG_SELECT_PERIOD, 2, 0, 2, 1},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(set(s.id, s.value), s.expected) << s.id << " " << s.value;
        EXPECT_EQ(get<std::uint32_t>(FG_IMG_SELECT_PERIOD), s.period);
        EXPECT_EQ(get<std::uint32_t>(FG_IMG_SELECT), s.phase);
        EXPECT_EQ(design(period), s.period);
        EXPECT_EQ(design(phase), s.phase);
    }
}

// Fill classes 0 to 3 in bits 6 and 7, the overflow in bit 5, the simulator's clock in bit 0.
TEST_F(KestrelImagePath, CameraStatusMergesFillLevelOverflowAndSimulator) {
    struct Case {
        std::uint32_t fill;
        std::uint32_t overflow;
        std::uint32_t runtimeStatus;
        std::uint32_t fillLevel;
        std::uint32_t extended;
    };
    // Together the cases place the class boundaries at 25, 50 and 75: 24 gives class 0, 25 and 49
    // give class 1, 50 gives 2, 75 and 100 give 3. FG_FILLLEVEL returns the design fill value
    // unchanged. The runtime status 0xFF contributes only 0x1F, so bits 5 to 7 come from the
    // design alone.
    const Case cases[] = {
        {24, 0, 0, 24, 0}, // the largest bank counts, here the second
        {25, 0, 0, 25, 1u << 6},
        {49, 0, 0, 49, 1u << 6},
        {50, 0, 0xFF, 50, 0x1F | 2u << 6},
        {75, 0, 0, 75, 3u << 6},
        {100, 1, 0, 100, 3u << 6 | 1u << 5},
    };
    // The fill level, overflow and runtime status are all set before the getters are called, so
    // each case checks the merge of all three at once.
    for (const Case& c : cases) {
        setDesign(kBuffer + "DRAM_A_0_DRAM_A_1_FillLevel", c.fill);
        setDesign("Device1_Process0_Overflow_OverflowOccurred", c.overflow);
        ASSERT_EQ(ksim_setValue(nullptr, "FG_CAMSTATUS_EXTENDED", &c.runtimeStatus, 2), 0);
        EXPECT_EQ(get<std::uint32_t>(FG_FILLLEVEL), c.fillLevel) << c.fill;
        EXPECT_EQ(get<std::uint32_t>(FG_CAMSTATUS_EXTENDED), c.extended) << c.fill;
        // FG_CAMSTATUS is bit 0 of the extended status, which in these cases is 0 because every
        // runtime status has bit 0 clear, apart from 0xFF at fill 50.
        EXPECT_EQ(get<std::uint32_t>(FG_CAMSTATUS), c.extended & 1u) << c.fill;
    }
    // The last case left the runtime status at 0, so the 1 read afterwards can only come from the
    // enabled camera simulator.
    ASSERT_EQ(set(FG_CAMERASIMULATOR_ENABLE, std::int32_t{1}), 0);
    EXPECT_EQ(get<std::uint32_t>(FG_CAMSTATUS), 1u);
    EXPECT_EQ(get<std::uint32_t>(FG_CAMSTATUS_EXTENDED) & 1u, 1u);
}

TEST_F(KestrelImagePath, BoardStatusGettersReadTheDesign) {
    // Read as a 64-bit value, which typeOf sends with type code 4. The expected constant is the
    // simulated design's default.
    EXPECT_EQ(get<std::uint64_t>(FG_SYSTEMMONITOR_FPGA_DNA), 0x00A1B2C3D4E5F607u);
    EXPECT_EQ(get<std::uint32_t>(FG_ALTERNATIVE_BOARD_DETECTION), 0u);
    // A design value of 0 reads back as 1, so the getter does not pass the design value through
    // unchanged.
    setDesign("Device1_Process0_BoardStatus_AlternativeBoardDetection", 0);
    EXPECT_EQ(get<std::uint32_t>(FG_ALTERNATIVE_BOARD_DETECTION), 1u);
    setDesign("Device1_Process0_BoardStatus_AlternativeBoardDetection", 2);
    // Starts at 7 so the test can see that the getter writes 0 into the output even when it fails
    // on the design value 2.
    std::uint32_t value = 7;
    EXPECT_EQ(ex().Fg_getParameterWithType(instance->slot(), FG_ALTERNATIVE_BOARD_DETECTION, &value, 0, 2),
              kRuntimeFailed);
    EXPECT_EQ(value, 0u);
}

// ---- tap-geometry sorter ----

struct SorterExpectation {
    // Names the test instance, through PrintTo and the naming lambda of the instantiation.
    const char* name;
    // The tap geometry code passed to FG_TAPGEOMETRY.
    std::uint32_t geometry;
    std::int32_t vantagePoint;
    std::uint32_t sensorWidth, sensorHeight, width, height, xOffset, yOffset;
    // sorterWidth, tapWidth and tapCount go to the sorter, and regions goes to the line address
    // generator. In all five cases, sorterWidth is the sensor width times regions, and tapWidth is
    // sorterWidth divided by tapCount. For example, SplitEnd2X2YE has 2048 × 2 = 4096 and 4096 / 4
    // = 1024.
    std::uint32_t sorterWidth, translate, tapWidth, tapCount, regions;
    // Expected values of the buffer's window, frame height, operation mode and interleave line
    // length. In every case frameHeight equals the sensor height and lineLength the sensor width.
    std::uint32_t yLength, yOffsetWritten, frameHeight, mode, lineLength;
    // Entry k is the sorter's tap order and tap mirror for tap k. The mirror is set on exactly the
    // tapCount taps in use whenever translate is 1, and on none otherwise.
    std::array<std::uint32_t, 4> order, mirror;
    // First line and line step of each region's walk. For example, bottom-up reading of 1000 lines
    // starts at 999 with step -1.
    std::array<std::uint32_t, 2> start;
    std::array<std::int32_t, 2> step;
    std::uint64_t selects; // select 0 in the top nibble
};

// gtest calls this to print a parameter, so failure messages show the case name instead of the
// struct's raw bytes.
void PrintTo(const SorterExpectation& expectation, std::ostream* out) {
    *out << expectation.name;
}

// Same fixture as the other tests, with a SorterExpectation as the test parameter.
class KestrelSorter : public KestrelImagePath, public ::testing::WithParamInterface<SorterExpectation> {};

// Sensor, window and vantage point in an order every step of which is accepted.
TEST_P(KestrelSorter, WritesTheSettingsOfGeometrySensorWindowAndVantagePoint) {
    const SorterExpectation& e = GetParam();
    // The sensor is set before the window and the vantage point is set last. Right and bottom
    // vantage points refuse a window that does not fit the sensor, so any other order could fail
    // at an earlier step.
    ASSERT_EQ(set(FG_SENSORWIDTH, e.sensorWidth), 0);
    ASSERT_EQ(set(FG_SENSORHEIGHT, e.sensorHeight), 0);
    ASSERT_EQ(set(FG_TAPGEOMETRY, e.geometry), 0);
    ASSERT_EQ(set(FG_WIDTH, e.width), 0);
    ASSERT_EQ(set(FG_HEIGHT, e.height), 0);
    ASSERT_EQ(set(FG_XOFFSET, e.xOffset), 0);
    ASSERT_EQ(set(FG_YOFFSET, e.yOffset), 0);
    ASSERT_EQ(set(FG_VANTAGEPOINT, e.vantagePoint), 0);
    EXPECT_EQ(design(kSorter + "SensorWidth"), e.sorterWidth);
    EXPECT_EQ(design(kSorter + "TranslateVantagePoint_Value"), e.translate);
    EXPECT_EQ(design(kSorter + "TapWidth"), e.tapWidth);
    EXPECT_EQ(design(kSorter + "TapCount"), e.tapCount);
    EXPECT_EQ(design(kBuffer + "LineAddrGen_Taps"), e.regions);
    EXPECT_EQ(design(kBuffer + "DRAM_A_0_YLength"), e.yLength);
    EXPECT_EQ(design(kBuffer + "DRAM_A_0_YOffset"), e.yOffsetWritten);
    EXPECT_EQ(design(kBuffer + "DRAM_A_0_InputFrameHeight"), e.frameHeight);
    EXPECT_EQ(design(kBuffer + "DRAM_A_0_OperationMode"), e.mode);
    EXPECT_EQ(design(kBuffer + "InterleaveLines_LineLength"), e.lineLength);
    EXPECT_EQ(designArray(kSorter + "TapOrder", 4),
              std::vector<std::uint32_t>(e.order.begin(), e.order.end()));
    EXPECT_EQ(designArray(kSorter + "ReferenceTapMirror_Field", 4),
              std::vector<std::uint32_t>(e.mirror.begin(), e.mirror.end()));
    EXPECT_EQ(designArray(kBuffer + "LineAddrGen_StartLine", 2),
              std::vector<std::uint32_t>(e.start.begin(), e.start.end()));
    EXPECT_EQ(designArray<std::int32_t>(kBuffer + "LineAddrGen_StepLine", 2),
              std::vector<std::int32_t>(e.step.begin(), e.step.end()));
    // Each of the 16 selects is one nibble of e.selects, select 0 first. For k = 0 the shift is 60
    // (top nibble), for k = 15 it is 0. StartUp's 0x0123456789ABCDEF therefore expects select k to
    // equal k.
    for (int k = 0; k < 16; ++k) {
        const std::string select = kSorter + "ParallelResort_Select" + std::to_string(k) + "_Select_Value";
        EXPECT_EQ(design(select), (e.selects >> (60 - 4 * k)) & 0xF) << "select " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Geometries, KestrelSorter,
    ::testing::Values(SorterExpectation{"StartUp1X1YTopLeft",
                                        0x1100110,
                                        0,
                                        1024,
                                        1024,
                                        1024,
                                        1024,
                                        0,
                                        0,
                                        1024,
                                        0,
                                        1024,
                                        1,
                                        1,
                                        1024,
                                        0,
                                        1024,
                                        1,
                                        1024,
                                        {0, 1, 2, 3},
                                        {0, 0, 0, 0},
                                        {0, 0},
                                        {1, 1},
                                        0x0123456789ABCDEF},
                      // Selects reversed within each group of four.
                      SorterExpectation{"Plain1X1YTopRight",
                                        0x1100110,
                                        1,
                                        1024,
                                        1024,
                                        1024,
                                        1024,
                                        0,
                                        0,
                                        1024,
                                        1,
                                        1024,
                                        1,
                                        1,
                                        1024,
                                        0,
                                        1024,
                                        1,
                                        1024,
                                        {0, 1, 2, 3},
                                        {1, 0, 0, 0},
                                        {0, 0},
                                        {1, 1},
                                        0x32107654BA98FEDC},
                      SorterExpectation{"Dual2X1YBottomRight",
                                        0x2100110,
                                        3,
                                        2048,
                                        1000,
                                        1024,
                                        800,
                                        0,
                                        100,
                                        2048,
                                        1,
                                        1024,
                                        2,
                                        1,
                                        800,
                                        100,
                                        1000,
                                        0,
                                        2048,
                                        {1, 0, 2, 3},
                                        {1, 1, 0, 0},
                                        {999, 0},
                                        {-1, 1},
                                        0x64207531ECA8FDB9},
                      // Two halves read downwards: from the bottom both walks turn round.
                      SorterExpectation{"Split1X2YBottomLeft",
                                        0x1100210,
                                        2,
                                        1024,
                                        1000,
                                        1024,
                                        1000,
                                        0,
                                        0,
                                        2048,
                                        0,
                                        1024,
                                        2,
                                        2,
                                        1000,
                                        0,
                                        1000,
                                        0,
                                        1024,
                                        {1, 0, 2, 3},
                                        {0, 0, 0, 0},
                                        {499, 999},
                                        {-1, -1},
                                        0x024613578ACE9BDF},
                      // Two halves read towards each other keep their walks at every vantage point.
                      SorterExpectation{"SplitEnd2X2YEBottomRight",
                                        0x2100211,
                                        3,
                                        2048,
                                        1000,
                                        1024,
                                        1000,
                                        0,
                                        0,
                                        4096,
                                        1,
                                        1024,
                                        4,
                                        2,
                                        1000,
                                        0,
                                        1000,
                                        0,
                                        2048,
                                        {3, 2, 1, 0},
                                        {1, 1, 1, 1},
                                        {0, 999},
                                        {1, -1},
                                        0xC840D951EA62FB73}),
    [](const ::testing::TestParamInfo<SorterExpectation>& info) { return std::string(info.param.name); });

TEST_F(KestrelImagePath, UnknownTapGeometryIsRefusedBeforeAnyDesignWrite) {
    // 0x1100111 is refused before anything reaches the design, so the journal cleared by create()
    // stays empty, and the default geometry 0x1100110 is kept.
    EXPECT_EQ(set(FG_TAPGEOMETRY, std::uint32_t{0x1100111}), kValueNotAllowed);
    EXPECT_EQ(ksim_journalCount(), 0);
    EXPECT_EQ(get<std::uint32_t>(FG_TAPGEOMETRY), 0x1100110u);
}

// The sorter keeps the buffer window inside the frame the camera delivers; the setter's own write
// then stores the window as asked, until the next sorter run.
TEST_F(KestrelImagePath, BufferWindowIsClampedToTheDeliveredFrame) {
    // The geometry of Split1X2Y, whose delivered frame height equals the sensor height. With the
    // sensor set to 1000, that is the limit the sorter clamps to.
    ASSERT_EQ(set(FG_TAPGEOMETRY, std::uint32_t{0x1100210}), 0);
    ASSERT_EQ(set(FG_SENSORHEIGHT, std::uint32_t{1000}), 0);
    ksim_journalClear();
    ASSERT_EQ(set(FG_HEIGHT, std::uint32_t{1024}), 0);
    // Two writes in order: the sorter's run clamps 1024 to the delivered 1000, then the height
    // setter writes the asked 1024 itself.
    EXPECT_EQ(writtenValues(kBuffer + "DRAM_A_0_YLength"), (std::vector<std::uint32_t>{1000, 1024}));
    ksim_journalClear();
    ASSERT_EQ(set(FG_WIDTH, std::uint32_t{512}), 0);
    // A width change runs the sorter again, which writes 1000 once more. Unlike the height setter,
    // the width setter adds no YLength write of its own.
    EXPECT_EQ(writtenValues(kBuffer + "DRAM_A_0_YLength"), (std::vector<std::uint32_t>{1000}));
    // Buffer held while the window changes.
    EXPECT_EQ(writtenValues(kBuffer + "DRAM_A_0_OperationMode"), (std::vector<std::uint32_t>{1, 0}));
}

// ---- region of interest ----

struct WindowCase {
    // Names the case through SCOPED_TRACE, so a failing expectation shows which limit broke.
    const char* name;
    std::int32_t vantagePoint;
    std::uint32_t sensorWidth, sensorHeight;
    std::int32_t id;
    std::uint32_t value;
    std::int32_t expected;
};

TEST_F(KestrelImagePath, WindowSettersRefuseWhatDoesNotFit) {
    // Traces of the edges: x offset 15360 + width 1024 = 16384 is accepted, while 15364 + 1024 =
    // 16388 is refused. y offset 64511 + 1024 = 65535 is accepted, while 64512 gives 65536. At the
    // right vantage point, on a 2048-wide sensor, x offset 1024 + 1024 reaches exactly 2048, and
    // 1028 goes past it.
    const WindowCase cases[] = {
        {"width not a multiple of 4", 0, 1024, 1024, FG_WIDTH, 1022, kNotMultipleOfFour},
        {"width below 8", 0, 1024, 1024, FG_WIDTH, 4, kValueNotAllowed},
        {"width 8", 0, 1024, 1024, FG_WIDTH, 8, 0},
        {"left edge 16384", 0, 1024, 1024, FG_XOFFSET, 15360, 0},
        {"left edge 16388", 0, 1024, 1024, FG_XOFFSET, 15364, kValueNotAllowed},
        {"x offset not a multiple of 4", 0, 1024, 1024, FG_XOFFSET, 2, kNotMultipleOfFour},
        {"top edge 65535", 0, 1024, 1024, FG_YOFFSET, 64511, 0},
        {"top edge 65536", 0, 1024, 1024, FG_YOFFSET, 64512, kValueNotAllowed},
        {"top height 65535", 0, 1024, 1024, FG_HEIGHT, 65535, 0},
        {"top left ignores the sensor", 0, 512, 512, FG_WIDTH, 2048, 0},
        {"right fits the sensor", 1, 2048, 1024, FG_XOFFSET, 1024, 0},
        {"right beyond the sensor", 1, 2048, 1024, FG_XOFFSET, 1028, kValueNotAllowed},
        {"right width beyond the sensor", 1, 2048, 1024, FG_WIDTH, 2052, kValueNotAllowed},
        {"bottom fits the sensor", 2, 1024, 2048, FG_YOFFSET, 1024, 0},
        {"bottom beyond the sensor", 2, 1024, 2048, FG_YOFFSET, 1025, kValueNotAllowed},
        {"bottom height beyond the sensor", 3, 1024, 2048, FG_HEIGHT, 2049, kValueNotAllowed},
        {"sensor width 7", 0, 1024, 1024, FG_SENSORWIDTH, 7, kValueNotAllowed},
        {"sensor height 0", 0, 1024, 1024, FG_SENSORHEIGHT, 0, kValueNotAllowed},
        {"right sensor narrower than the window", 1, 2048, 1024, FG_SENSORWIDTH, 1020, kValueNotAllowed},
        {"bottom sensor width at capacity", 2, 1024, 1024, FG_SENSORWIDTH, 15432, 0},
        {"bottom sensor width above capacity", 2, 1024, 1024, FG_SENSORWIDTH, 15436, kValueNotAllowed},
        {"bottom sensor height at capacity", 3, 1024, 1024, FG_SENSORHEIGHT, 15434, 0},
        {"bottom sensor height above capacity", 3, 1024, 1024, FG_SENSORHEIGHT, 15435, kValueNotAllowed},
        {"top sensor width 16384", 0, 1024, 1024, FG_SENSORWIDTH, 16384, 0},
        {"top sensor width 16388", 0, 1024, 1024, FG_SENSORWIDTH, 16388, kValueNotAllowed},
    };
    // Each case builds a fresh instance, so no value accepted in one case shifts the limits seen
    // by the next.
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        create();
        ASSERT_EQ(set(FG_SENSORWIDTH, c.sensorWidth), 0);
        ASSERT_EQ(set(FG_SENSORHEIGHT, c.sensorHeight), 0);
        ASSERT_EQ(set(FG_VANTAGEPOINT, c.vantagePoint), 0);
        const std::uint32_t before = get<std::uint32_t>(c.id);
        // The journal is cleared after the sensor and vantage point are set, so the refused cases
        // below prove that the refused value itself caused no design write.
        ksim_journalClear();
        EXPECT_EQ(set(c.id, c.value), c.expected);
        // An accepted value must read back as given, and a refused one must leave the previous
        // value.
        EXPECT_EQ(get<std::uint32_t>(c.id), c.expected == 0 ? c.value : before);
        if (c.expected != 0) {
            EXPECT_EQ(ksim_journalCount(), 0);
        }
    }
}

TEST_F(KestrelImagePath, VantagePointMustKeepTheWindowOnTheSensor) {
    ASSERT_EQ(set(FG_SENSORWIDTH, std::uint32_t{1000}), 0);
    // The default window is 1024 wide, and the right vantage point would need it to fit on the
    // 1000-wide sensor. 4 is out of the vantage point's range altogether.
    EXPECT_EQ(set(FG_VANTAGEPOINT, std::int32_t{1}), kValueNotAllowed); // window 1024 wide
    EXPECT_EQ(set(FG_VANTAGEPOINT, std::int32_t{4}), kValueNotAllowed);
    EXPECT_EQ(get<std::int32_t>(FG_VANTAGEPOINT), 0);
    // Refused vantage points must not reach the sorter, whose translation flag stays 0.
    EXPECT_EQ(design(kSorter + "TranslateVantagePoint_Value"), 0u);
    EXPECT_EQ(set(FG_VANTAGEPOINT, std::int32_t{2}), 0); // the sensor height still fits
}

// The limits in the parameter description follow every change.
TEST_F(KestrelImagePath, WindowAndSensorMaximaFollowEachChange) {
    struct Step {
        const char* name;
        std::int32_t id;
        std::int32_t value;
        std::uint32_t width, xOffset, height, yOffset, sensorWidth, sensorHeight;
    };
    // The maxima are worked from each other. Width max = 16384 − x offset and x offset max = 16384
    // − width at the left. At the right they become 2048 − 16 = 2032 and 2048 − 1024 = 1024. At
    // the bottom, height max = 1024 and y offset max = 1024 − height, so 0, then 24 after height
    // 1000. The top-left step gives y offset max 65535 − 1000 = 64535.
    const Step steps[] = {
        {"start", 0, 0, 16384 - 0, 16384 - 1024, 65535, 65535 - 1024, 16384, 65535},
        {"x offset 1024", FG_XOFFSET, 1024, 15360, 15360, 65535, 64511, 16384, 65535},
        {"sensor 2048 wide", FG_SENSORWIDTH, 2048, 15360, 15360, 65535, 64511, 16384, 65535},
        {"x offset 16", FG_XOFFSET, 16, 16368, 15360, 65535, 64511, 16384, 65535},
        {"top right", FG_VANTAGEPOINT, 1, 2032, 1024, 65535, 64511, 16384, 65535},
        {"bottom right: the buffer bounds the sensor", FG_VANTAGEPOINT, 3, 2032, 1024, 1024, 0, 15432, 7947},
        {"12-bit camera", FG_CAMERA_LINK_CAMTYPE, 12, 2032, 1024, 1024, 0, 10288, 5298},
        {"height 1000", FG_HEIGHT, 1000, 2032, 1024, 1024, 24, 10288, 5298},
        {"bottom left", FG_VANTAGEPOINT, 2, 16368, 15360, 1024, 24, 10288, 5298},
        {"top left", FG_VANTAGEPOINT, 0, 16368, 15360, 65535, 64535, 16384, 65535},
    };
    // The steps share one instance, so each row's maxima depend on every earlier step; the "start"
    // row with id 0 only reads the defaults.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.id != 0) {
            ASSERT_EQ(set(s.id, s.value), 0);
        }
        EXPECT_EQ(nodeMax(FG_WIDTH), s.width);
        EXPECT_EQ(nodeMax(FG_XOFFSET), s.xOffset);
        EXPECT_EQ(nodeMax(FG_HEIGHT), s.height);
        EXPECT_EQ(nodeMax(FG_YOFFSET), s.yOffset);
        EXPECT_EQ(nodeMax(FG_SENSORWIDTH), s.sensorWidth);
        EXPECT_EQ(nodeMax(FG_SENSORHEIGHT), s.sensorHeight);
    }
}

// From the bottom the frame buffer bounds the sensor by the bits per pixel of the camera format.
TEST_F(KestrelImagePath, SensorMaximaFollowTheCameraFormatsBitDepth) {
    ASSERT_EQ(set(FG_VANTAGEPOINT, std::int32_t{3}), 0);
    struct Case {
        std::int32_t format;
        std::uint32_t sensorWidth, sensorHeight;
    };
    // The width maxima follow the bit depth: 15432 × 8, 10288 × 12 and 7716 × 16 all give 123456.
    // The other depths round down to a multiple of 4, for example 123456 / 10 = 12345.6 → 12344.
    // Formats 108, 110, 112 and 120 get the same maxima as 8, 10, 12 and 8.
    const Case cases[] = {{8, 15432, 15434},   {10, 12344, 12347},  {12, 10288, 10289},
                          {14, 8816, 8819},    {16, 7716, 7717},    {108, 15432, 15434},
                          {110, 12344, 12347}, {112, 10288, 10289}, {120, 15432, 15434}};
    for (const Case& c : cases) {
        ASSERT_EQ(set(FG_CAMERA_LINK_CAMTYPE, c.format), 0);
        EXPECT_EQ(nodeMax(FG_SENSORWIDTH), c.sensorWidth) << c.format;
        EXPECT_EQ(nodeMax(FG_SENSORHEIGHT), c.sensorHeight) << c.format;
        // One step of 4 above the advertised maximum is refused, so the setter enforces the limit
        // it reports.
        EXPECT_EQ(set(FG_SENSORWIDTH, c.sensorWidth + 4), kValueNotAllowed) << c.format;
    }
    // Format 24 is refused; the design's base mode reads 8 afterwards.
    EXPECT_EQ(set(FG_CAMERA_LINK_CAMTYPE, std::int32_t{24}), kValueNotAllowed);
    EXPECT_EQ(design("Device1_Process0_Camera_BaseMode"), 8u);
}

// A design write refused in the second stage puts the stored value back and moves no limit.
TEST_F(KestrelImagePath, RefusedDesignWriteRestoresTheStoredValue) {
    struct Case {
        std::int32_t id;
        std::uint32_t value;
        const char* failing;
    };
    // Each failing name is a design write made after the stored value has already changed. For
    // example, the x offset reaches the sorter's TapWidth, and the sensor height reaches the Bayer
    // phase.
    const Case cases[] = {
        {FG_WIDTH, 512, "Device1_Process0_Buffer_0_DRAM_A_0_XLength"},
        {FG_XOFFSET, 64, "Device1_Process0_Buffer_0_TapGeometrySorter_TapWidth"},
        {FG_SENSORHEIGHT, 2000, "Device1_Process0_Bayer_Bayer_BayerInit"},
        {FG_CAMERA_LINK_CAMTYPE, 8, "Device1_Process0_Camera_BaseMode"},
        {FG_IMG_SELECT_PERIOD, 8, "Device1_Process0_ImageSelector_FG_IMG_SELECT_PERIOD_Divisor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        const std::uint32_t before = get<std::uint32_t>(c.id);
        // The width maximum is recorded first so the test can see that the failed set left the
        // advertised limits where they were.
        const std::uint32_t widthMax = nodeMax(FG_WIDTH);
        ksim_failWrite(c.failing, kInjected, KSIM_ONCE);
        // The injected code comes back unchanged through the setter.
        EXPECT_EQ(set(c.id, c.value), kInjected);
        EXPECT_EQ(get<std::uint32_t>(c.id), before);
        EXPECT_EQ(nodeMax(FG_WIDTH), widthMax);
        ksim_failWrite(c.failing, 0, KSIM_ONCE);
    }
}

// ---- output format and bit alignment ----

TEST_F(KestrelImagePath, FormatAlignmentAndCustomShiftSetTheDynamicShift) {
    const std::string shift = "Device1_Process0_OutputFormat_DynamicShift_Shift_Value";
    const std::string source = "Device1_Process0_OutputFormat_FG_FORMAT_SelectSource";
    struct Case {
        std::int32_t format;
        std::int32_t alignment;
        std::uint32_t customShift;
        std::int32_t expected; // of the custom shift
        std::uint32_t written; // shift (MaxBits 16)
        std::uint32_t input;
        std::uint32_t shiftMax;
    };
    // Shift traces: format 2 aligns to 8 for alignments 1 and 0; format 6 gives 0 for alignment 1
    // and 4 for alignment 0. In alignment 2, the custom shift is added to the alignment-1 value: 8
    // + 7 = 15 for format 2, and 0 + 15 = 15 for format 6. The custom maximum is 7 for format 2
    // and 15 for format 6, so custom 8 is refused and the shift stays 8.
    const Case cases[] = {
        {2, 1, 0, 0, 8, 0, 7},
        {2, 0, 0, 0, 8, 0, 7},
        {2, 2, 0, 0, 8, 0, 7},
        {2, 2, 7, 0, 15, 0, 7},
        {2, 2, 8, kValueNotAllowed, 8, 0, 7},
        {6, 1, 0, 0, 0, 1, 15},
        {6, 0, 0, 0, 4, 1, 15},
        {6, 2, 15, 0, 15, 1, 15},
        {6, 0, 15, 0, 4, 1, 15}, // the custom shift counts only in its own mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + "/" + std::to_string(c.alignment) + "/" +
                     std::to_string(c.customShift));
        // A fresh instance per case, so the format, alignment and custom shift start from their
        // defaults every time.
        create();
        ASSERT_EQ(set(FG_FORMAT, c.format), 0);
        ASSERT_EQ(set(FG_BITALIGNMENT, c.alignment), 0);
        EXPECT_EQ(set(FG_CUSTOM_BIT_SHIFT_RIGHT, c.customShift), c.expected);
        EXPECT_EQ(design(shift), c.written);
        EXPECT_EQ(design(source), c.input);
        // The converter that is not selected as the source gets its trash switch set, and only the
        // selected one has it cleared.
        EXPECT_EQ(design("Device1_Process0_OutputFormat_Convert0_VirtualTrash_EnableTrash_Value"),
                  c.input == 0 ? 0u : 1u);
        EXPECT_EQ(design("Device1_Process0_OutputFormat_Convert1_VirtualTrash_EnableTrash_Value"),
                  c.input == 1 ? 0u : 1u);
        EXPECT_EQ(nodeMax(FG_CUSTOM_BIT_SHIFT_RIGHT), c.shiftMax);
    }
    // These run on the instance of the last case, where format 6 and alignment 0 are set.
    EXPECT_EQ(set(FG_FORMAT, std::int32_t{3}), kValueNotAllowed);
    EXPECT_EQ(set(FG_BITALIGNMENT, std::int32_t{3}), kValueNotAllowed);
}

TEST_F(KestrelImagePath, FailedFormatWritesKeepTheStoredFormat) {
    // Armed for one write: the format setter returns the injected code, and the default format 2
    // stays stored.
    ksim_failWrite("Device1_Process0_OutputFormat_FG_FORMAT_SelectSource", kInjected, KSIM_ONCE);
    EXPECT_EQ(set(FG_FORMAT, std::int32_t{6}), kInjected);
    EXPECT_EQ(get<std::int32_t>(FG_FORMAT), 2);
    // A refused trash switch is reported as a failure of the design access.
    ksim_failWrite("Device1_Process0_OutputFormat_Convert0_VirtualTrash_EnableTrash_Value", kInjected,
                   KSIM_ONCE);
    EXPECT_EQ(set(FG_FORMAT, std::int32_t{6}), kRuntimeFailed);
    EXPECT_EQ(get<std::int32_t>(FG_FORMAT), 2);
    // A failing re-application puts the alignment back as well.
    ksim_failWrite("Device1_Process0_OutputFormat_DynamicShift_Shift_Value", kInjected, KSIM_ONCE);
    EXPECT_EQ(set(FG_BITALIGNMENT, std::int32_t{0}), kInjected);
    EXPECT_EQ(get<std::int32_t>(FG_BITALIGNMENT), 1);
}

// A design whose output stage delivers only 24-bit colour: 48-bit colour is refused and every
// trash switch stays as it was.
TEST(KestrelImagePathCol24, FormatNoInputDeliversLeavesTheTrashSwitches) {
    // This test does not use the fixture, so it resets the simulator itself at the start and the
    // end.
    ksim_reset();
    kestrel_test::ScopedWorkFolder folder("kestrel-image-path-col24");
    // The applet is made to use the 24-bit-colour design: it is copied under the name Kestrel.hap
    // into the scoped work folder, and __KALT_FORCE_EXTERNAL_HAP is set.
    std::filesystem::copy_file(kestrel_test::programFolder() / "Kestrel_col24.hap",
                               folder.path() / "Kestrel.hap");
    kestrel_test::ScopedEnv external("__KALT_FORCE_EXTERNAL_HAP", "1");
    {
        // The instance lives in an inner scope, so it is destroyed before the closing ksim_reset.
        kalt::host::AppletInstance instance(kestrel_test::kestrelLibrary(), kDevice, 0);
        ASSERT_TRUE(instance.created()) << instance.creationError();
        const std::string trash = "Device1_Process0_OutputFormat_Convert0_VirtualTrash_EnableTrash_Value";
        std::uint32_t value = 9;
        ASSERT_EQ(ksim_getValue(nullptr, trash.c_str(), &value, 2), 0);
        // Before the refused format, the Convert0 trash switch is cleared; the check after the
        // refusal compares against this same 0.
        EXPECT_EQ(value, 0u);
        ksim_journalClear();
        std::int32_t format = 6;
        EXPECT_EQ(instance.exports().Fg_setParameterWithType(instance.slot(), FG_FORMAT, &format, 0, 1),
                  kValueNotAllowed);
        // The refusal happens before any design write, so the journal cleared just above stays
        // empty.
        EXPECT_EQ(ksim_journalCount(), 0);
        ASSERT_EQ(ksim_getValue(nullptr, trash.c_str(), &value, 2), 0);
        EXPECT_EQ(value, 0u);
        EXPECT_EQ(instance.exports().Fg_getParameterWithType(instance.slot(), FG_FORMAT, &format, 0, 1), 0);
        EXPECT_EQ(format, 2);
    }
    ksim_reset();
}

// ---- lookup tables ----

// The three design tables as the design holds them.
std::vector<std::vector<std::uint32_t>> designTables() {
    // FieldParameterAccessRecord is a protected member of the fixture, which this free function
    // cannot name, so an unnamed struct of the same layout is declared in its place.
    std::vector<std::vector<std::uint32_t>> tables;
    for (const char* name : kLutNames) {
        // 4096 entries per table, the index range 0 to 4095 that the range and entry tests check
        // against.
        std::vector<std::uint32_t> values(4096);
        struct {
            std::uint32_t elementType, startIndex, count, unused;
            void* values;
        } record{2, 0, 4096, 0, values.data()};
        EXPECT_EQ(ksim_getValue(nullptr, name, &record, kFieldAccess), 0);
        tables.push_back(values);
    }
    return tables;
}

TEST_F(KestrelImagePath, ProcessingTablesAtTheirEnds) {
    struct Case {
        const char* name;
        double offset, gain, gamma;
        std::int32_t invert;
        std::uint32_t at0, at1, at2048, at4095;
    };
    // Worked gamma case: entries follow 4095 × (x / 4095)^(1/gamma), rounded. For gamma 2, 4095 ×
    // (1 / 4095)^0.5 ≈ 64, and 4095 × (2048 / 4095)^0.5 ≈ 2896. Offset ±1 moves every entry by the
    // full range, and gain 4096 makes entry 1 saturate at 4095.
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
    // All four settings are set in every case, so nothing carries over from the previous case on
    // the shared instance.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(set(FG_PROCESSING_OFFSET, c.offset), 0);
        ASSERT_EQ(set(FG_PROCESSING_GAIN, c.gain), 0);
        ASSERT_EQ(set(FG_PROCESSING_GAMMA, c.gamma), 0);
        ASSERT_EQ(set(FG_PROCESSING_INVERT, c.invert), 0);
        // All three channel tables must hold the same values, since the computed tables do not
        // depend on the channel.
        for (const auto& table : designTables()) {
            EXPECT_EQ(table[0], c.at0);
            EXPECT_EQ(table[1], c.at1);
            EXPECT_EQ(table[2048], c.at2048);
            EXPECT_EQ(table[4095], c.at4095);
        }
        // Index 2048 is the input; value is overwritten by the read and must match what the design
        // tables hold.
        FieldParameterIntRecord entry{0, 2048};
        ASSERT_EQ(ex().Fg_getParameterWithType(instance->slot(), FG_LUT_VALUE_BLUE, &entry, 0, kEntryAccess),
                  0);
        EXPECT_EQ(entry.value, c.at2048);
    }
}

TEST_F(KestrelImagePath, ProcessingValuesAreRefusedOutsideTheirRanges) {
    struct Case {
        std::int32_t id;
        double value;
        std::int32_t expected;
    };
    // Ranges as traced: gain 0 to 4096, offset −1 to 1, gamma up to 1000, with −1000 still
    // accepted. NaN fails the range comparison and is refused.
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
    // The cases share one instance, so before is the last accepted value of the same parameter.
    for (const Case& c : cases) {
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

TEST_F(KestrelImagePath, FileTypeLeavesTablesToTheFileAndLocksTheProcessor) {
    // Type 0 hands the tables over to a file. The access values of the custom-file and processing
    // nodes swap between 7 and 1, and switch back under type 3.
    ASSERT_EQ(set(FG_LUT_TYPE, std::int32_t{0}), 0);
    EXPECT_EQ(instance->nodeOf(FG_LUT_CUSTOM_FILE)->access, 7);
    EXPECT_EQ(instance->nodeOf(FG_PROCESSING_GAIN)->access, 1);
    ksim_journalClear();
    ASSERT_EQ(set(FG_PROCESSING_INVERT, std::int32_t{1}), 0);
    ASSERT_EQ(set(FG_PROCESSING_GAIN, 2.0), 0);
    // While the type is 0, the processing values are stored but nothing is computed or written to
    // the design.
    EXPECT_EQ(ksim_journalCount(), 0);
    // The red table still holds the identity, not the inverted doubled table.
    EXPECT_EQ(designTables()[0][4095], 4095u);
    ASSERT_EQ(set(FG_LUT_TYPE, std::int32_t{3}), 0); // computed from the values stored meanwhile
    // The values stored meanwhile (invert 1, gain 2) give: entry 0 → 0 × 2 = 0, inverted 4095;
    // entry 4095 → 8190, saturated to 4095, inverted 0.
    EXPECT_EQ(designTables()[1][0], 4095u);
    EXPECT_EQ(designTables()[1][4095], 0u);
    EXPECT_EQ(instance->nodeOf(FG_LUT_CUSTOM_FILE)->access, 1);
    EXPECT_EQ(instance->nodeOf(FG_PROCESSING_GAMMA)->access, 7);
    EXPECT_EQ(set(FG_LUT_TYPE, std::int32_t{1}), kValueNotAllowed);
}

TEST_F(KestrelImagePath, RangeAndEntryWritesCheckTheWholeRecord) {
    // The values all start at 7; each case refills them and then puts its lastValue in the last
    // entry of its block.
    std::vector<std::uint32_t> values(4096, 7);
    struct Case {
        const char* name;
        std::uint32_t elementType, start, count;
        std::uint32_t lastValue;
        std::int32_t expected;
    };
    // A block is valid only when start + count ≤ 4096 and start < 4096, even for an empty block.
    // Every value must be ≤ 4095, and 64-bit elements are not accepted.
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
        // A fresh instance per case, so the expected table is the one before this single write.
        create();
        const auto before = designTables()[1];
        std::fill(values.begin(), values.end(), 7);
        if (c.count > 0) {
            values[c.count - 1] = c.lastValue;
        }
        FieldParameterAccessRecord record{c.elementType, c.start, c.count, 0, values.data()};
        EXPECT_EQ(
            ex().Fg_setParameterWithType(instance->slot(), FG_LUT_VALUE_GREEN, &record, 0, kFieldAccess),
            c.expected);
        auto expected = before;
        // A refused record stores nothing. In "last value 4096", the first four values are valid
        // but are not written either.
        if (c.expected == 0) {
            std::copy_n(values.begin(), c.count, expected.begin() + c.start);
        }
        EXPECT_EQ(designTables()[1], expected);
        std::vector<std::uint32_t> copy(4096);
        FieldParameterAccessRecord read{2, 0, 4096, 0, copy.data()};
        // The applet's own read must give back the same table that the design holds.
        ASSERT_EQ(ex().Fg_getParameterWithType(instance->slot(), FG_LUT_VALUE_GREEN, &read, 0, kFieldAccess),
                  0);
        EXPECT_EQ(copy, expected);
    }
    struct EntryCase {
        std::uint32_t value, index;
        std::int32_t expected;
    };
    // These run on the instance of the last range case. Value 4096 and index 4096 are both one
    // above the table's range.
    for (const EntryCase& e : {EntryCase{5, 4095, 0}, EntryCase{4096, 0, kValueNotAllowed},
                               EntryCase{1, 4096, kValueNotAllowed}}) {
        FieldParameterIntRecord entry{e.value, e.index};
        EXPECT_EQ(ex().Fg_setParameterWithType(instance->slot(), FG_LUT_VALUE_RED, &entry, 0, kEntryAccess),
                  e.expected);
    }
    EXPECT_EQ(designTables()[0][4095], 5u);
    // The refused value 4096 at index 0 left the identity entry 0 in place.
    EXPECT_EQ(designTables()[0][0], 0u);
    FieldParameterIntRecord last{0, 4095};
    ASSERT_EQ(ex().Fg_getParameterWithType(instance->slot(), FG_LUT_VALUE_RED, &last, 0, kEntryAccess), 0);
    EXPECT_EQ(last.value, 5u);
    FieldParameterIntRecord outside{0, 4096};
    // Reads outside the table return kUnknown, where writes of the same place return
    // kValueNotAllowed.
    EXPECT_EQ(ex().Fg_getParameterWithType(instance->slot(), FG_LUT_VALUE_RED, &outside, 0, kEntryAccess),
              kUnknown);
    // Start 1 with 4096 entries would end one past the table, so the read is refused.
    FieldParameterAccessRecord tooFar{2, 1, 4096, 0, values.data()};
    EXPECT_EQ(ex().Fg_getParameterWithType(instance->slot(), FG_LUT_VALUE_RED, &tooFar, 0, kFieldAccess),
              kUnknown);
}

TEST_F(KestrelImagePath, RefusedTableWritesPutTheOldEntriesBack) {
    // The range covers entries 100 to 102, and the entry write below targets 101 inside it.
    std::uint32_t values[3] = {1, 2, 3};
    FieldParameterAccessRecord range{2, 100, 3, 0, values};
    // Armed once per write, so the range write and the entry write each meet a failure.
    ksim_failWrite(kLutNames[2], kInjected, KSIM_ONCE);
    EXPECT_EQ(ex().Fg_setParameterWithType(instance->slot(), FG_LUT_VALUE_BLUE, &range, 0, kFieldAccess),
              kInjected);
    FieldParameterIntRecord entry{9, 101};
    ksim_failWrite(kLutNames[2], kInjected, KSIM_ONCE);
    EXPECT_EQ(ex().Fg_setParameterWithType(instance->slot(), FG_LUT_VALUE_BLUE, &entry, 0, kEntryAccess),
              kInjected);
    std::uint32_t copy[3] = {};
    FieldParameterAccessRecord read{2, 100, 3, 0, copy};
    // After both failures the applet's stored entries must be the old ones, not the values it
    // tried to send.
    ASSERT_EQ(ex().Fg_getParameterWithType(instance->slot(), FG_LUT_VALUE_BLUE, &read, 0, kFieldAccess), 0);
    EXPECT_EQ(copy[0], 100u); // identity table of the defaults
    EXPECT_EQ(copy[1], 101u);
    EXPECT_EQ(copy[2], 102u);
}

class KestrelLutFiles : public KestrelImagePath {
protected:
    // A member, so each test of this fixture gets its own folder, created along with the fixture.
    kestrel_test::ScopedWorkFolder folder{"kestrel-image-path-luts"};
    std::string path(const char* name) { return (folder.path() / name).string(); }
};

TEST_F(KestrelLutFiles, SavedTablesLoadBackIntoEachChannel) {
    // Distinct channels: red inverted entry by entry, green and blue computed.
    std::vector<std::uint32_t> red(4096);
    for (std::uint32_t i = 0; i < 4096; ++i) {
        red[i] = 4095 - i;
    }
    FieldParameterAccessRecord record{2, 0, 4096, 0, red.data()};
    ASSERT_EQ(ex().Fg_setParameterWithType(instance->slot(), FG_LUT_VALUE_RED, &record, 0, kFieldAccess), 0);
    // Snapshot of all three design tables: red inverted, green and blue still the computed
    // identity.
    const auto saved = designTables();
    ASSERT_EQ(setText(FG_LUT_SAVE_FILE, path("saved.lut")), 0);
    EXPECT_EQ(getText(FG_LUT_SAVE_FILE), path("saved.lut"));
    std::ifstream written(path("saved.lut"));
    std::string magic;
    std::getline(written, magic);
    EXPECT_EQ(magic, "# Lut data file v1.1");

    // With the processor still computing, gain 0 overwrites every table with 0. Only loading the
    // file can bring the saved values back.
    ASSERT_EQ(set(FG_PROCESSING_GAIN, 0.0), 0);                   // all tables 0
    // While the type is computed, the path is only stored, which the 0 in red's first entry just
    // below shows.
    ASSERT_EQ(setText(FG_LUT_CUSTOM_FILE, path("saved.lut")), 0); // stored; the processor is still on
    EXPECT_EQ(designTables()[0][0], 0u);
    // Switching to type 0 loads the stored file, and all three tables equal the snapshot.
    ASSERT_EQ(set(FG_LUT_TYPE, std::int32_t{0}), 0);
    EXPECT_EQ(designTables(), saved);
    EXPECT_EQ(getText(FG_LUT_CUSTOM_FILE), path("saved.lut"));
}

TEST_F(KestrelLutFiles, ShortFileReplacesOnlyTheStartOfEachTable) {
    {
        std::ofstream file(path("short.lut"));
        // Each channel section gives its name, id, 100 elements, then "index,value;" lines. Red
        // gets 10, green 20 and blue 30, that is (c + 1) × 10.
        file << "# Lut data file v1.1\n";
        for (int c = 0; c < 3; ++c) {
            file << "\n\n" << (c == 0 ? "[red]" : c == 1 ? "[green]" : "[blue]") << "\n\n";
            file << "id=" << c << ";\nnrOfElements=100;\nformat=0;\nnumber=0;\n";
            for (int i = 0; i < 100; ++i) {
                file << i << "," << (c + 1) * 10 << ";\n";
            }
        }
    }
    // The type is set to 0 first, so setting the path loads the file at once.
    ASSERT_EQ(set(FG_LUT_TYPE, std::int32_t{0}), 0);
    ASSERT_EQ(setText(FG_LUT_CUSTOM_FILE, path("short.lut")), 0);
    const auto tables = designTables();
    for (std::uint32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(tables[c][0], (c + 1) * 10);
        // Entries 0 to 99 come from the file, and entry 100 onward keeps what the defaults
        // computed.
        EXPECT_EQ(tables[c][99], (c + 1) * 10);
        EXPECT_EQ(tables[c][100], 100u); // identity table of the defaults
        EXPECT_EQ(tables[c][4095], 4095u);
    }
}

TEST_F(KestrelLutFiles, FilePathsAreRefusedAndKeptAsBefore) {
    ASSERT_EQ(set(FG_LUT_TYPE, std::int32_t{0}), 0);
    // A successful save gives the save path a known previous value, which the refused saves below
    // must keep.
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
        // nrOfElements 5000 exceeds the 4096 entries of a table, so loading fails although the
        // file exists.
        bad << "# Lut data file v1.1\n\n[red]\n\nid=0;\nnrOfElements=5000;\n";
    }
    // Length traces: 1024 characters is refused as text before any file access. For the last case,
    // path("") is the folder with a trailing separator, and appending 1023 − that size characters
    // makes a path of exactly 1023, which passes the length check and fails only when the file is
    // written.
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
        // The getter must return the kept path: the previous save path, or the empty custom path.
        EXPECT_EQ(setText(c.id, c.value), c.expected);
        EXPECT_EQ(getText(c.id), c.kept);
    }
    EXPECT_EQ(setText(FG_LUT_CUSTOM_FILE, ""), 0); // an empty path loads nothing
}

// ---- Bayer phase and white balance ----

TEST_F(KestrelImagePath, BayerPhaseFollowsPatternWindowAndVantagePoint) {
    struct Step {
        const char* name;
        std::int32_t id;
        std::uint32_t value;
        std::int32_t phase;
    };
    // Margins traced: after width and height 1000 at x offset 4 and y offset 3 on 1024 × 1024, the
    // right margin is 1024 − 4 − 1000 = 20 and the bottom margin 1024 − 3 − 1000 = 21. The
    // 1025-wide sensor makes the right margin 21, which is odd.
    const Step steps[] = {
        {"pattern 0 at 0, 0", FG_BAYERINIT, 0, 0},
        {"y offset 3", FG_YOFFSET, 3, 2},
        {"x offset 4", FG_XOFFSET, 4, 2},
        {"x offset 8: same parity", FG_XOFFSET, 8, 2},
        {"x offset back to 4", FG_XOFFSET, 4, 2},
        {"y offset 4 flips bit 1", FG_YOFFSET, 4, 0},
        {"y offset 3", FG_YOFFSET, 3, 2},
        {"window 1000 wide", FG_WIDTH, 1000, 2},
        {"window 1000 high", FG_HEIGHT, 1000, 2},
        {"bottom right of 1024 x 1024", FG_VANTAGEPOINT, 3, 1},
        {"top right: the right margin 20 counts", FG_VANTAGEPOINT, 1, 3},
        {"sensor 1025 wide flips bit 0", FG_SENSORWIDTH, 1025, 2},
        {"pattern 3", FG_BAYERINIT, 3, 1},
    };
    // Pattern 1 is set first, so the first step's pattern 0 is a real change that must be applied.
    ASSERT_EQ(set(FG_BAYERINIT, std::int32_t{1}), 0);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(set(s.id, s.value), 0);
        // The white-balance stage and the Bayer stage must always receive the same phase.
        EXPECT_EQ(designSigned("Device1_Process0_Bayer_White_BayerInit"), s.phase);
        EXPECT_EQ(designSigned("Device1_Process0_Bayer_Bayer_BayerInit"), s.phase);
    }
    EXPECT_EQ(get<std::int32_t>(FG_BAYERINIT), 3); // the pattern, not the phase
    EXPECT_EQ(set(FG_BAYERINIT, std::int32_t{4}), kValueNotAllowed);
    ksim_failWrite("Device1_Process0_Bayer_Bayer_BayerInit", kInjected, KSIM_ONCE);
    // The failing Bayer write makes the set return the injected code, while the getter still
    // reports pattern 3.
    EXPECT_EQ(set(FG_BAYERINIT, std::int32_t{0}), kInjected);
    EXPECT_EQ(get<std::int32_t>(FG_BAYERINIT), 3);
    // The pattern counts as applied all the same: the next window change applies it.
    ASSERT_EQ(set(FG_YOFFSET, std::uint32_t{3}), 0);
    // 2 is the phase of pattern 0 at this window and vantage point; pattern 3 gave 1 two steps
    // earlier.
    EXPECT_EQ(designSigned("Device1_Process0_Bayer_Bayer_BayerInit"), 2);
}

TEST_F(KestrelImagePath, WhiteBalanceGainsStayBelowFour) {
    struct Case {
        std::int32_t id;
        const char* coefficient;
        double value;
        std::int32_t expected;
    };
    // Gains range from 0 up to one step of 1/1024 below 4. 3.9990234375 is 4 − 1/1024 and is
    // accepted; −1/1024 and 4.0 are refused.
    const Case cases[] = {
        {FG_SCALINGFACTOR_GREEN, "Device1_Process0_Bayer_White_GreenCoefficient", 3.9990234375, 0},
        {FG_SCALINGFACTOR_GREEN, "Device1_Process0_Bayer_White_GreenCoefficient", 4.0, kValueNotAllowed},
        {FG_SCALINGFACTOR_RED, "Device1_Process0_Bayer_White_RedCoefficient", 0.0, 0},
        {FG_SCALINGFACTOR_RED, "Device1_Process0_Bayer_White_RedCoefficient", -0.0009765625,
         kValueNotAllowed},
        {FG_SCALINGFACTOR_BLUE, "Device1_Process0_Bayer_White_BlueCoefficient", 2.5, 0},
        {FG_SCALINGFACTOR_BLUE, "Device1_Process0_Bayer_White_BlueCoefficient", std::nan(""),
         kValueNotAllowed},
    };
    for (const Case& c : cases) {
        const double before = get<double>(c.id);
        EXPECT_EQ(set(c.id, c.value), c.expected) << c.coefficient << " " << c.value;
        const double now = c.expected == 0 ? c.value : before;
        EXPECT_EQ(get<double>(c.id), now);
        // An accepted gain reaches the design coefficient exactly as given; a refused one leaves
        // both the getter and the design at the value before.
        EXPECT_EQ(designDouble(c.coefficient), now);
    }
}

// ---- lookup-table block records without values ----

// A block record that announces entries but carries no values is the interface's NULL value
// pointer, for writes and reads alike: -2070 after the checks of the record's place and element
// type, nothing stored and nothing sent to the design. An empty block needs no values.
TEST_F(KestrelImagePath, BlockRecordsWithoutValuesAreRefusedAsNullPointers) {
    struct Case {
        const char* name;
        std::uint32_t elementType, start, count;
        std::int32_t setExpected, getExpected;
    };
    // The element type and place are checked before the missing pointer. Start 4096 is therefore
    // refused as out of range on writes, and kUnknown is returned on reads. An element type equal
    // to kEntryAccess is unknown in a block record.
    const Case cases[] = {
        {"one entry", 2, 0, 1, kUnknown, kUnknown},
        {"signed entries at the end", 1, 4000, 96, kUnknown, kUnknown},
        {"whole table of entry records", kEntryAccess, 0, 4096, kUnknown, kUnknown},
        {"outside the table first", 2, 4096, 1, kValueNotAllowed, kUnknown},
        {"empty block", 2, 10, 0, 0, 0},
    };
    // The same cases run against each channel, and after each channel the whole table is read
    // back.
    const std::int32_t channels[] = {FG_LUT_VALUE_RED, FG_LUT_VALUE_GREEN, FG_LUT_VALUE_BLUE};
    const auto before = designTables();
    for (std::size_t c = 0; c < std::size(channels); ++c) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(kLutNames[c]) + ", " + k.name);
            // The values pointer is null on purpose. The same record is reused for the read below.
            FieldParameterAccessRecord record{k.elementType, k.start, k.count, 0, nullptr};
            ksim_journalClear();
            EXPECT_EQ(ex().Fg_setParameterWithType(instance->slot(), channels[c], &record, 0, kFieldAccess),
                      k.setExpected);
            // Only the empty block reaches the design, with exactly one write to that channel's
            // table; every refused record writes nothing.
            EXPECT_EQ(writesOf(kLutNames[c]), k.setExpected == 0 ? 1 : 0);
            EXPECT_EQ(ex().Fg_getParameterWithType(instance->slot(), channels[c], &record, 0, kFieldAccess),
                      k.getExpected);
        }
        std::vector<std::uint32_t> copy(4096);
        FieldParameterAccessRecord read{2, 0, 4096, 0, copy.data()};
        ASSERT_EQ(ex().Fg_getParameterWithType(instance->slot(), channels[c], &read, 0, kFieldAccess), 0);
        // Neither the refused records nor the empty block changed any entry the applet reports.
        EXPECT_EQ(copy, before[c]);
    }
    EXPECT_EQ(designTables(), before);
}

} // namespace

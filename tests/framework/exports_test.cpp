// The framework driven end to end through the test applet's exports on the simulated board.
#include "MiniLibrary.h"

#include "kalt_sim/simctl.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Device value that open() hands to Std_entry for every fixture instance; the Info test uses two
// values of its own so that it can tell its two instances apart.
constexpr std::uint64_t kDevice = 0x5A17;
using namespace kalt::sdk;
// The test applet's one grey table answers at the id of the first of the colour tables.
constexpr std::int32_t FG_LUT_VALUE_GRAY = kalt::sdk::FG_LUT_VALUE_RED;
// Id of a test handler whose set is slow and whose get answers the largest number of sets it saw
// running at once; the lock test depends on that answer.
constexpr std::int32_t FG_TEST_SLOW = 700001;
// Id of a test handler that calls back into the library from inside its set; it is also the last
// of the standard rows (index 12 in the lookup test).
constexpr std::int32_t FG_TEST_REENTER = 700002;
// Rows listed with no direct access switched on. Register rows and design rows start at this
// index, and an index equal to it is past the end when neither kind is enabled.
constexpr std::int32_t kStandardParameterCount = 13;

// Record passed by pointer for table access with type code 0x1000. startIndex and count pick a
// window of the table, and values points to count elements; with a count of zero, values may be
// null.
struct FieldAccess {
    std::uint32_t elementType;
    std::uint32_t startIndex;
    std::uint32_t count;
    std::uint32_t unused;
    void* values;
};
// Single-entry record for type code 0x1002: index picks the table entry and value receives it.
struct FieldInt {
    std::uint32_t value;
    std::uint32_t index;
};

// Reads a design value through the simulator as 64 bits and narrows it to 32. A failed read counts
// as a test failure, and the function then returns 0.
std::int32_t designInt(const char* name) {
    std::int64_t value = 0;
    EXPECT_EQ(ksim_getValue(nullptr, name, &value, KSIM_INT64), 0) << name;
    return static_cast<std::int32_t>(value);
}

// Every test starts and ends on a freshly reset simulator. A test that stops early on a failed
// ASSERT still has its instance freed here, so it cannot leak handles or counts into the next
// test.
class Exports : public ::testing::Test {
protected:
    void SetUp() override { ksim_reset(); }
    // The instance is freed before the reset, so it releases its handles on the simulator state it
    // was created on.
    void TearDown() override {
        if (slot != nullptr) {
            lib.Fg_FreeGrabber(&slot);
        }
        ksim_reset();
    }
    // Because ASSERT returns only from this helper, a failed open ends open() but not the calling
    // test; the later checks then run against a null slot and report their own failures.
    void open(std::uint32_t flags = 0) {
        // Preset to a nonzero value so that the check below proves Std_entry wrote 0 and did not
        // simply leave the variable alone.
        std::int32_t error = 1;
        slot = lib.Std_entry(kDevice, &error, flags);
        ASSERT_NE(slot, nullptr);
        ASSERT_EQ(error, 0);
    }
    // Sends a 32-bit int with type code 1. DMA index 0 is the default because the dispatch test
    // shows that SDK ids refuse any other index with kUnknown.
    std::int32_t setInt(std::int32_t id, std::int32_t value, std::uint32_t dma = 0) {
        return lib.Fg_setParameterWithType(&slot, id, &value, dma, 1);
    }
    std::int32_t lastError() { return lib.Fg_getLastErrorNumber(&slot); }

    // One library object per test; slot stays null until open() or a direct Std_entry call sets
    // it.
    MiniLibrary lib;
    Slot slot = nullptr;
};

// ---- handle checks ----

TEST_F(Exports, EveryExportAnswersItsBadSlotResultForNullPointerAndNullSlot) {
    Slot empty = nullptr;
    // Covers both bad inputs: a null Slot* and a valid pointer to a null slot. Every export must
    // answer its bad-slot result for each of them.
    for (Slot* bad : {static_cast<Slot*>(nullptr), &empty}) {
        // Real storage is passed wherever an export takes some, so any refusal below must come
        // from the handle check and not from a missing buffer.
        char buffer[16] = {};
        std::uint64_t size = sizeof buffer;
        std::int32_t value = 0;
        EXPECT_EQ(lib.Fg_AcquireEx(bad, 0, 1, 0, 0), kInvalidHandle);
        // Exports that return pointers answer null for a bad slot, Fg_getEventMask answers 0, and
        // the 64-bit exports answer kInvalidHandle widened to 64 bits.
        EXPECT_EQ(lib.Fg_AllocShading(bad, 0, 0), nullptr);
        EXPECT_EQ(lib.Fg_FreeGrabber(bad), kInvalidHandle);
        EXPECT_EQ(lib.Fg_FreeShading(bad, nullptr), kInvalidHandle);
        EXPECT_EQ(lib.Fg_freeParameterStringWithType(bad, 1, buffer, 0, 22), kInvalidHandle);
        EXPECT_EQ(lib.Fg_getAppletId(bad, 0), kInvalidHandle);
        EXPECT_EQ(lib.Fg_getEventMask(bad, "FG_TEST_FRAME_START"), 0u);
        EXPECT_EQ(lib.Fg_getEventName(bad, 1), nullptr);
        EXPECT_EQ(lib.Fg_getLastErrorNumber(bad), kInvalidHandle);
        EXPECT_EQ(lib.Fg_getLastPicNumberBlockingEx(bad, 1, 0, 1, 0), std::int64_t{kInvalidHandle});
        EXPECT_EQ(lib.Fg_getLastPicNumberEx(bad, 0, 0), std::int64_t{kInvalidHandle});
        EXPECT_EQ(lib.Fg_getNrOfParameter(bad), kInvalidHandle);
        EXPECT_EQ(lib.Fg_getParameterId(bad, 0), kInvalidHandle);
        EXPECT_EQ(lib.Fg_getParameterIdByName(bad, "FG_WIDTH"), kInvalidHandle);
        EXPECT_EQ(lib.Fg_getParameterInfo(bad, 0), nullptr);
        EXPECT_EQ(lib.Fg_getParameterInfoXML(bad, 0, buffer, &size), kInvalidHandle);
        EXPECT_EQ(lib.Fg_getParameterName(bad, 0), nullptr);
        EXPECT_EQ(lib.Fg_getParameterWithType(bad, FG_WIDTH, &value, 0, 1), kInvalidHandle);
        EXPECT_EQ(lib.Fg_getStatusEx(bad, 0, 0, 0, 0), std::int64_t{kInvalidHandle});
        EXPECT_EQ(lib.Fg_loadConfig(bad, "x.rqc"), kInvalidHandle);
        EXPECT_EQ(lib.Fg_saveConfig(bad, "x.rqc"), kInvalidHandle);
        EXPECT_EQ(lib.Fg_setParameterWithType(bad, FG_WIDTH, &value, 0, 1), kInvalidHandle);
        EXPECT_EQ(lib.Fg_stopAcquireEx(bad, 0, 0, 0), kInvalidHandle);
        EXPECT_EQ(lib.Shad_FreeAccess(bad, nullptr), kInvalidHandle);
        EXPECT_EQ(lib.Shad_GetAccess(bad, nullptr), kInvalidHandle);
        EXPECT_EQ(lib.Shad_GetMaxLine(bad, nullptr), kInvalidHandle);
        EXPECT_EQ(lib.Shad_SetFixedPatternNoiseLine(bad, nullptr, 0, 0, 0), kInvalidHandle);
        EXPECT_EQ(lib.Shad_SetMultValueLine(bad, nullptr, 0, 0, 1.0f), kInvalidHandle);
        EXPECT_EQ(lib.Shad_SetSubValueLine(bad, nullptr, 0, 0, 1.0f), kInvalidHandle);
        EXPECT_EQ(lib.Shad_WriteActLine(bad, nullptr, 0), kInvalidHandle);
    }
}

TEST_F(Exports, ShadingIsNotAvailableAndRecordsItsResult) {
    open();
    // The allocator returns null and records -1, whereas the other shading calls record
    // kNotAvailable.
    EXPECT_EQ(lib.Fg_AllocShading(&slot, 0, 0), nullptr);
    EXPECT_EQ(lastError(), -1);
    struct Case {
        const char* name;
        std::int32_t (*call)(MiniLibrary&, Slot*);
    };
    const Case cases[] = {
        {"Fg_FreeShading", [](MiniLibrary& l, Slot* s) { return l.Fg_FreeShading(s, nullptr); }},
        {"Shad_FreeAccess", [](MiniLibrary& l, Slot* s) { return l.Shad_FreeAccess(s, nullptr); }},
        {"Shad_GetAccess", [](MiniLibrary& l, Slot* s) { return l.Shad_GetAccess(s, nullptr); }},
        {"Shad_GetMaxLine", [](MiniLibrary& l, Slot* s) { return l.Shad_GetMaxLine(s, nullptr); }},
        {"Shad_SetFixedPatternNoiseLine",
         [](MiniLibrary& l, Slot* s) { return l.Shad_SetFixedPatternNoiseLine(s, nullptr, 1, 2, 3); }},
        {"Shad_SetMultValueLine",
         [](MiniLibrary& l, Slot* s) { return l.Shad_SetMultValueLine(s, nullptr, 1, 2, 3.0f); }},
        {"Shad_SetSubValueLine",
         [](MiniLibrary& l, Slot* s) { return l.Shad_SetSubValueLine(s, nullptr, 1, 2, 3.0f); }},
        {"Shad_WriteActLine", [](MiniLibrary& l, Slot* s) { return l.Shad_WriteActLine(s, nullptr, 1); }},
    };
    for (const Case& c : cases) {
        // A successful set first clears the last error to 0, so the check after the call proves
        // that the shading call recorded kNotAvailable itself and did not leave an older value
        // behind.
        ASSERT_EQ(setInt(FG_WIDTH, 64), 0);
        EXPECT_EQ(c.call(lib, &slot), kNotAvailable) << c.name;
        EXPECT_EQ(lastError(), kNotAvailable) << c.name;
    }
}

// ---- creation ----

TEST_F(Exports, CreationWithoutErrorPointerAppliesDefaultsUnlessFlagBitZero) {
    // A null error pointer is accepted. With flags 0 the default setters run, which is why
    // FG_WIDTH's default of 1024 is found in Test_Unsigned, the design parameter that FG_WIDTH
    // writes.
    slot = lib.Std_entry(kDevice, nullptr, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(lastError(), 0);
    EXPECT_EQ(designInt("Device1_Process0_Test_Unsigned"), 1024); // FG_WIDTH's default reached the design
    // The flags and the init function the runtime handle was created with, as the simulator
    // recorded them.
    EXPECT_EQ(ksim_handleFlags(ksim_currentHandle()), 0u);
    EXPECT_EQ(ksim_handleInitFunction(ksim_currentHandle()), 1);
    lib.Fg_FreeGrabber(&slot);

    // The reset empties the journal, so the count below covers only the second creation.
    ksim_reset();
    open(1);
    EXPECT_EQ(ksim_journalCount(), 0) << "no setter runs with flags bit 0";
    EXPECT_EQ(ksim_handleFlags(ksim_currentHandle()), 1u);
}

// For every failure, Std_entry must return null, store the code, and leave the counts of open
// hardware applets and live handles as they were before.
TEST_F(Exports, FailedCreationStoresItsCodeAndLeavesNothingBehind) {
    struct Case {
        const char* what;
        void (*arrange)();
        std::int32_t expected;
    };
    const Case cases[] = {
        {"hardware applet not opened", [] { ksim_failHardwareAppletOpen(KSIM_ONCE); }, kNotOpened},
        {"runtime reports its own number", [] { ksim_failInit(-777, KSIM_ONCE); }, -777},
        {"runtime reports no error", [] { ksim_failInit(0, KSIM_ONCE); }, kNotOpened},
        {"runtime reports a positive number", [] { ksim_failInit(5, KSIM_ONCE); }, kNotOpened},
    };
    for (const Case& c : cases) {
        // Each case starts from a reset simulator, so the counts taken next and the single armed
        // failure belong to this case alone.
        ksim_reset();
        std::int32_t openBefore = ksim_openHardwareAppletCount();
        std::int32_t handlesBefore = ksim_liveHandleCount();
        c.arrange();
        std::int32_t error = 1;
        EXPECT_EQ(lib.Std_entry(kDevice, &error, 0), nullptr) << c.what;
        EXPECT_EQ(error, c.expected) << c.what;
        EXPECT_EQ(ksim_openHardwareAppletCount(), openBefore) << c.what << ": hardware applet released";
        EXPECT_EQ(ksim_liveHandleCount(), handlesBefore) << c.what;
    }
}

TEST_F(Exports, ExternalHardwareAppletFileIsOpenedByName) {
    // Setting this variable makes open() load the hardware applet from its file. The count is then
    // 1 while the instance lives and 0 once it is freed.
    ScopedEnv external("__KALT_FORCE_EXTERNAL_HAP", "");
    open(); // Mini.hap lies in the working directory, beside the libraries
    EXPECT_EQ(ksim_openHardwareAppletCount(), 1);
    lib.Fg_FreeGrabber(&slot);
    EXPECT_EQ(ksim_openHardwareAppletCount(), 0);
}

TEST_F(Exports, InfoReportsTheLastInitialisationAlsoAfterItsInstanceIsFreed) {
    std::int32_t error = 0;
    // Flags 1 skip the default setters. The second instance's hardware applet is captured while
    // its handle is still the current one.
    Slot first = lib.Std_entry(0x1111, &error, 1);
    Slot second = lib.Std_entry(0x2222, &error, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    void* secondHap = ksim_handleHardwareApplet(ksim_currentHandle());
    lib.Fg_FreeGrabber(&second);
    std::uint64_t device = 0;
    void* hap = nullptr;
    // Both Info queries succeed after the second instance is freed and still report that
    // instance's device (0x2222) and hardware applet, not the first one's, which is still open.
    EXPECT_EQ(lib.Info(4144, 0, 0, &device, nullptr), 0);
    EXPECT_EQ(lib.Info(4160, 0, 0, &hap, nullptr), 0);
    EXPECT_EQ(device, 0x2222u);
    EXPECT_EQ(hap, secondHap);
    lib.Fg_FreeGrabber(&first);
}

TEST_F(Exports, FreeGrabberFreesTheInnerHandleAndClearsTheSlot) {
    open();
    std::int32_t handles = ksim_liveHandleCount();
    Slot* held = &slot;
    // A successful free clears the caller's slot through the pointer, so a second free through the
    // same pointer meets a null slot and answers kInvalidHandle.
    EXPECT_EQ(lib.Fg_FreeGrabber(held), 0);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(ksim_liveHandleCount(), handles - 1);
    EXPECT_EQ(lib.Fg_FreeGrabber(held), kInvalidHandle);

    open();
    // The runtime's failed free returns -42, and the slot is cleared all the same, so the instance
    // cannot be freed twice.
    ksim_failCall("Fg_FreeGrabber", -42, -43, KSIM_ONCE);
    EXPECT_EQ(lib.Fg_FreeGrabber(&slot), -42);
    EXPECT_EQ(slot, nullptr);
}

// ---- forwarding ----

TEST_F(Exports, ForwardedCallsReturnTheRuntimeResultAndRecordItsLastError) {
    open();
    struct Case {
        const char* function;
        std::int64_t (*call)(MiniLibrary&, Slot*);
    };
    const Case cases[] = {
        {"Fg_AcquireEx",
         [](MiniLibrary& l, Slot* s) -> std::int64_t { return l.Fg_AcquireEx(s, 0, 10, 0, 0); }},
        {"Fg_stopAcquireEx",
         [](MiniLibrary& l, Slot* s) -> std::int64_t { return l.Fg_stopAcquireEx(s, 0, 0, 0); }},
        {"Fg_getStatusEx", [](MiniLibrary& l, Slot* s) { return l.Fg_getStatusEx(s, 0, 0, 0, 0); }},
        {"Fg_getLastPicNumberEx", [](MiniLibrary& l, Slot* s) { return l.Fg_getLastPicNumberEx(s, 0, 0); }},
        {"Fg_getLastPicNumberBlockingEx",
         [](MiniLibrary& l, Slot* s) { return l.Fg_getLastPicNumberBlockingEx(s, 1, 0, 10, 0); }},
        {"Fg_getAppletId", [](MiniLibrary& l, Slot* s) -> std::int64_t { return l.Fg_getAppletId(s, 0); }},
    };
    for (const Case& c : cases) {
        // A negative result (-5) is returned as it stands, while the last error takes the
        // runtime's own number (-9). A non-negative result such as 7 is also returned, but the
        // last error is cleared to 0.
        ksim_failCall(c.function, -5, -9, KSIM_ONCE);
        EXPECT_EQ(c.call(lib, &slot), -5) << c.function;
        EXPECT_EQ(lastError(), -9) << c.function << ": the runtime's own number, not the result";
        ksim_failCall(c.function, 7, -9, KSIM_ONCE);
        EXPECT_EQ(c.call(lib, &slot), 7) << c.function;
        EXPECT_EQ(lastError(), 0) << c.function;
    }
    // With nothing armed, the simulator answers by itself: applet id 4242, one picture after an
    // acquire, and a second acquire refused with KSIM_ERR_RUNNING, which is also recorded.
    EXPECT_EQ(lib.Fg_getAppletId(&slot, 0), 4242);
    EXPECT_EQ(lib.Fg_AcquireEx(&slot, 0, 0, 0, 0), 0);
    EXPECT_EQ(lib.Fg_getLastPicNumberEx(&slot, 0, 0), 1);
    EXPECT_EQ(lib.Fg_AcquireEx(&slot, 0, 0, 0, 0), KSIM_ERR_RUNNING);
    EXPECT_EQ(lastError(), KSIM_ERR_RUNNING);
}

// ---- routing ----

TEST_F(Exports, DesignParameterIdsGoStraightToTheRuntime) {
    open();
    // Design ids are the simulator's parameter id plus 2000000 and are forwarded without any SDK
    // handler. The name must be known to the simulator, hence the ASSERT.
    std::int32_t designId = ksim_parameterId(nullptr, "Device1_Process0_Test_Signed");
    ASSERT_GT(designId, 0);
    std::int32_t value = -321;
    EXPECT_EQ(lib.Fg_setParameterWithType(&slot, 2000000 + designId, &value, 0, 1), 0);
    EXPECT_EQ(designInt("Device1_Process0_Test_Signed"), -321);
    std::int32_t read = 0;
    EXPECT_EQ(lib.Fg_getParameterWithType(&slot, 2000000 + designId, &read, 0, 1), 0);
    EXPECT_EQ(read, -321);

    value = 5000; // outside the design's limits
    // The runtime's range refusal is returned unchanged and recorded as the last error.
    std::int32_t refused = lib.Fg_setParameterWithType(&slot, 2000000 + designId, &value, 0, 1);
    EXPECT_EQ(refused, KSIM_ERR_RANGE);
    EXPECT_EQ(lastError(), KSIM_ERR_RANGE);
}

// gtest constructs the member dra before SetUp runs, so open() already sees KALT_ENABLE_DRA=yes;
// the variable is restored when the fixture object is destroyed, after TearDown.
class DirectRegisterAccess : public Exports {
protected:
    void SetUp() override {
        Exports::SetUp();
        open();
    }
    ScopedEnv dra{"KALT_ENABLE_DRA", "yes"};
};

TEST_F(Exports, DirectRegisterAccessIsEnabledOnlyByTheAcceptedWords) {
    struct Case {
        const char* value;
        bool enabled;
    };
    // Accepted words are yes, on, true and 1 in any mix of case, with no surrounding space.
    // Anything else, including an empty value, leaves direct register access off.
    const Case cases[] = {{"yes", true},      {"Yes", true}, {"ON", true},    {"true", true},
                          {"TrUe", true},     {"1", true},   {" yes", false}, {"yes ", false},
                          {"enabled", false}, {"0", false},  {"no", false},   {"", false}};
    for (const Case& c : cases) {
        // The variable is set before the reset and the open because it is read when the instance
        // is created; it is restored at the end of each pass.
        ScopedEnv dra("KALT_ENABLE_DRA", c.value);
        ksim_reset();
        open(1);
        std::int32_t value = 0x123;
        // Register ids are 1000000 plus the register number. With access off the id is an unknown
        // SDK id, and register 102 keeps the simulator's 0x800.
        std::int32_t rc = setInt(1000000 + 102, value);
        std::uint64_t reg = 0;
        ksim_getRegister(0, 102, &reg);
        if (c.enabled) {
            EXPECT_EQ(rc, 0) << "'" << c.value << "'";
            EXPECT_EQ(reg, 0x123u) << "'" << c.value << "'";
            // Enabling access adds seven register rows to the parameter count.
            EXPECT_EQ(lib.Fg_getNrOfParameter(&slot), kStandardParameterCount + 7) << c.value;
        } else {
            EXPECT_EQ(rc, kUnknown) << "'" << c.value << "': an unknown SDK id";
            EXPECT_EQ(reg, 0x800u) << "'" << c.value << "'";
            EXPECT_EQ(lib.Fg_getNrOfParameter(&slot), kStandardParameterCount) << c.value;
        }
        lib.Fg_FreeGrabber(&slot);
    }
}

TEST_F(DirectRegisterAccess, ReadsStoreFourOrEightBytesByRegisterWidth) {
    struct Case {
        std::uint32_t registerId;
        std::uint64_t expected;
        std::size_t bytes;
    };
    // Registers up to 32 bits wide get exactly 4 bytes written and 64-bit registers get 8,
    // whatever the type code (2 for all of them here). 0xFFFFFFFF is the widest 4-byte case and
    // 0xFF00000001 the narrowest that needs 8.
    const Case cases[] = {
        {101, 0x0, 4},        {102, 0x800, 4},        {103, 0xBEEF, 4},
        {104, 0xFFFFFFFF, 4}, {105, 0xFF00000001, 8}, {106, 0x8000000000000001, 8},
    };
    for (const Case& c : cases) {
        unsigned char buffer[12];
        // The 0xAA fill exposes any write beyond the register's width; twelve bytes leave room to
        // check the byte just after an 8-byte store.
        std::memset(buffer, 0xAA, sizeof buffer);
        EXPECT_EQ(lib.Fg_getParameterWithType(&slot, 1000000 + static_cast<std::int32_t>(c.registerId),
                                              buffer, 0, 2),
                  0);
        std::uint64_t read = 0;
        std::memcpy(&read, buffer, c.bytes);
        EXPECT_EQ(read, c.expected) << "register " << c.registerId;
        EXPECT_EQ(buffer[c.bytes], 0xAA)
            << "register " << c.registerId << ": nothing past " << c.bytes << " bytes";
    }
}

TEST_F(DirectRegisterAccess, WritesReadFourOrEightBytesByRegisterWidth) {
    // Exactly sized heap cells: reading past them is caught by the address sanitizer.
    auto narrow = std::make_unique<std::uint32_t>(0x7FF);
    // Four bytes are read for the narrow register 102 and eight for register 106, matching their
    // widths.
    EXPECT_EQ(lib.Fg_setParameterWithType(&slot, 1000000 + 102, narrow.get(), 0, 2), 0);
    auto wide = std::make_unique<std::uint64_t>(0x1234567890ABCDEFull);
    EXPECT_EQ(lib.Fg_setParameterWithType(&slot, 1000000 + 106, wide.get(), 0, 4), 0);
    std::uint64_t reg = 0;
    ksim_getRegister(0, 102, &reg);
    EXPECT_EQ(reg, 0x7FFu);
    ksim_getRegister(0, 106, &reg);
    EXPECT_EQ(reg, 0x1234567890ABCDEFull);
    EXPECT_EQ(lastError(), 0);
}

TEST_F(DirectRegisterAccess, BoardFailuresAreReturnedAndRecordedAndStoreNothing) {
    // A failed board read is returned and recorded, and the caller's value (0x55) keeps its
    // contents.
    ksim_failRegisterRead(104, -4711, KSIM_ONCE);
    std::uint32_t value = 0x55;
    EXPECT_EQ(lib.Fg_getParameterWithType(&slot, 1000000 + 104, &value, 0, 2), -4711);
    EXPECT_EQ(value, 0x55u);
    EXPECT_EQ(lastError(), -4711);

    // Register 103 refuses writes; the board's read-only code is returned and recorded.
    EXPECT_EQ(lib.Fg_setParameterWithType(&slot, 1000000 + 103, &value, 0, 2), KSIM_ERR_READ_ONLY);
    EXPECT_EQ(lastError(), KSIM_ERR_READ_ONLY);

    // 2000000 is register 1000000 (unknown to the board); 1000000 is an SDK id.
    EXPECT_EQ(lib.Fg_setParameterWithType(&slot, 2000000, &value, 0, 2), KSIM_ERR_UNKNOWN);
    // Without the 2000000 offset, 1000000 itself is not a register id; it goes to SDK dispatch and
    // is unknown there.
    EXPECT_EQ(setInt(1000000, 1), kUnknown);
}

TEST_F(DirectRegisterAccess, RegistersAreListedAfterTheStandardParameters) {
    // Register rows follow the standard ones: DRA_Flag comes first, DRA_Version is the seventh and
    // last, and the second row carries register 102's id. Name lookup finds them too, unlike
    // design rows.
    EXPECT_STREQ(lib.Fg_getParameterName(&slot, kStandardParameterCount), "DRA_Flag");
    EXPECT_STREQ(lib.Fg_getParameterName(&slot, kStandardParameterCount + 6), "DRA_Version");
    EXPECT_EQ(lib.Fg_getParameterId(&slot, kStandardParameterCount + 1), 1000000 + 102);
    EXPECT_EQ(lib.Fg_getParameterIdByName(&slot, "DRA_Timestamp"), 1000000 + 106);
}

// ---- SDK dispatch ----

TEST_F(Exports, SdkRequestsReachTheirHandlersAndRecordTheResult) {
    open();
    // FG_WIDTH's handler writes the design parameter Test_Unsigned.
    EXPECT_EQ(setInt(FG_WIDTH, 640), 0);
    EXPECT_EQ(designInt("Device1_Process0_Test_Unsigned"), 640);

    // The handler refuses 5000 before touching the design and records kValueNotAllowed.
    EXPECT_EQ(setInt(FG_WIDTH, 5000), kValueNotAllowed);
    EXPECT_EQ(lastError(), kValueNotAllowed);
    // Filling with all ones first proves the 32-bit answer cleared the upper half rather than
    // leaving it as it was.
    std::uint64_t wide = ~0ull;
    EXPECT_EQ(lib.Fg_getParameterWithType(&slot, FG_WIDTH, &wide, 0, 4), 0);
    EXPECT_EQ(wide, 640u) << "a 32-bit answer to a 64-bit request has a clean upper half";
    EXPECT_EQ(lastError(), 0);

    // The design's -33 is returned, and the width read back afterwards still shows 640 and not
    // 800.
    ksim_failWrite("Device1_Process0_Test_Unsigned", -33, KSIM_ONCE);
    EXPECT_EQ(setInt(FG_WIDTH, 800), -33);
    std::uint32_t width = 0;
    EXPECT_EQ(lib.Fg_getParameterWithType(&slot, FG_WIDTH, &width, 0, 2), 0);
    EXPECT_EQ(width, 640u) << "a failed design write restores the stored value";

    double gain = 2.5; // the handler's representation, whatever the type code says
    EXPECT_EQ(lib.Fg_setParameterWithType(&slot, FG_PROCESSING_GAIN, &gain, 0, 1), 0);
    double designGain = 0;
    ksim_getValue(nullptr, "Device1_Process0_Test_Gain", &designGain, KSIM_DOUBLE);
    EXPECT_EQ(designGain, 2.5);

    std::uint64_t pixel = 0xFEDCBA9876543210ull;
    // A 64-bit value (type code 4) reaches the design unchanged in all its bits.
    EXPECT_EQ(lib.Fg_setParameterWithType(&slot, FG_DEBUGWRITEPIXEL, &pixel, 0, 4), 0);
    std::uint64_t designPixel = 0;
    ksim_getValue(nullptr, "Device1_Process0_Monitor_Inject_WritePixel", &designPixel, KSIM_UINT64);
    EXPECT_EQ(designPixel, pixel);

    // FG_TIMEOUT is stored in the runtime's own value, not in a design parameter.
    EXPECT_EQ(setInt(FG_TIMEOUT, 12345), 0);
    std::int64_t runtimeTimeout = 0;
    ksim_getValue(nullptr, "FG_TIMEOUT", &runtimeTimeout, KSIM_INT64);
    EXPECT_EQ(runtimeTimeout, 12345);

    EXPECT_EQ(setInt(FG_USEDVAL, 0), 0);
    EXPECT_EQ(designInt("Device1_Process0_Camera_DvalMode"), 0);
}

TEST_F(Exports, DispatchRefusesBadRequestsWithTheirCodes) {
    open();
    struct Case {
        const char* what;
        std::int32_t id;
        std::uint32_t dma;
        bool set;
        std::int32_t expected;
    };
    // For SDK ids only DMA index 0 is served. Sets of read-only or unlisted ids answer
    // kFunctionMissing, unknown ids kUnknown, and a register id is unknown while direct access is
    // off.
    const Case cases[] = {
        {"set with DMA index 1", FG_WIDTH, 1, true, kUnknown},
        {"get with DMA index 1", FG_WIDTH, 1, false, kUnknown},
        {"set of a read-only id", FG_NR_OF_DMAS, 0, true, kFunctionMissing},
        {"set of the unlisted description id", FG_PARAM_DESCR, 0, true, kFunctionMissing},
        {"set of an unknown id", 12345, 0, true, kUnknown},
        {"get of an unknown id", 12345, 0, false, kUnknown},
        {"set of a register id without direct access", 1000102, 0, true, kUnknown},
    };
    for (const Case& c : cases) {
        std::int32_t value = 1;
        std::int32_t rc = c.set ? lib.Fg_setParameterWithType(&slot, c.id, &value, c.dma, 1)
                                : lib.Fg_getParameterWithType(&slot, c.id, &value, c.dma, 1);
        EXPECT_EQ(rc, c.expected) << c.what;
        EXPECT_EQ(lastError(), c.expected) << c.what;
    }
    // A null value pointer is refused with kUnknown for both set and get.
    EXPECT_EQ(lib.Fg_setParameterWithType(&slot, FG_WIDTH, nullptr, 0, 1), kUnknown);
    EXPECT_EQ(lib.Fg_getParameterWithType(&slot, FG_WIDTH, nullptr, 0, 1), kUnknown);
}

TEST_F(Exports, ProcessCountAndRuntimeOwnedValuesAreAnswered) {
    open();
    // The process count is answered for any DMA index, including 1 and 7, which other SDK ids
    // refuse.
    for (std::uint32_t dma : {0u, 1u, 7u}) {
        std::int32_t processes = 0;
        EXPECT_EQ(lib.Fg_getParameterWithType(&slot, FG_NR_OF_PROCESSES, &processes, dma, 5), 0);
        EXPECT_EQ(processes, 1);
    }
    std::int32_t dmas = 0;
    // FG_NR_OF_DMAS is answered by the runtime, so a type it does not accept returns the runtime's
    // own code.
    EXPECT_EQ(lib.Fg_getParameterWithType(&slot, FG_NR_OF_DMAS, &dmas, 0, 2), 0);
    EXPECT_EQ(dmas, 1);
    double wrongType = 0;
    EXPECT_EQ(lib.Fg_getParameterWithType(&slot, FG_NR_OF_DMAS, &wrongType, 0, 5), KSIM_ERR_TYPE)
        << "the runtime's code for a type it does not accept";
}

TEST_F(Exports, LookupTableRecordsCopyIntoAndOutOfTheTable) {
    open();
    std::int32_t values[3] = {100, 200, 300};
    FieldAccess write{2, 10, 3, 0, values};
    // Writes 100, 200, 300 into entries 10 to 12; the full read below then shows every other entry
    // still 0.
    EXPECT_EQ(lib.Fg_setParameterWithType(&slot, FG_LUT_VALUE_GRAY, &write, 0, 0x1000), 0);
    std::int32_t all[16] = {};
    FieldAccess read{2, 0, 16, 0, all};
    EXPECT_EQ(lib.Fg_getParameterWithType(&slot, FG_LUT_VALUE_GRAY, &read, 0, 0x1000), 0);
    const std::int32_t expected[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 200, 300, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(all, expected, sizeof all));

    FieldInt one{0, 11};
    // The single-entry record reads entry 11, the second value written.
    EXPECT_EQ(lib.Fg_getParameterWithType(&slot, FG_LUT_VALUE_GRAY, &one, 0, 0x1002), 0);
    EXPECT_EQ(one.value, 200u);

    // Entries 14 + 3 = 17 reach past a table that the full read shows to hold 16, so the whole
    // write is refused.
    FieldAccess pastTheEnd{2, 14, 3, 0, values};
    EXPECT_EQ(lib.Fg_setParameterWithType(&slot, FG_LUT_VALUE_GRAY, &pastTheEnd, 0, 0x1000),
              kValueNotAllowed);

    // An empty record needs no values: nothing is copied either way (UBSan watches the copy).
    FieldAccess empty{2, 4, 0, 0, nullptr};
    EXPECT_EQ(lib.Fg_setParameterWithType(&slot, FG_LUT_VALUE_GRAY, &empty, 0, 0x1000), 0);
    EXPECT_EQ(lib.Fg_getParameterWithType(&slot, FG_LUT_VALUE_GRAY, &empty, 0, 0x1000), 0);
}

// ---- lock ----

TEST_F(Exports, RequestsOfOneInstanceWaitForEachOther) {
    open();
    std::vector<std::thread> threads;
    // Four threads make five slow sets each. Had any two overlapped inside the handler, the count
    // read afterwards would be above 1.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(setInt(FG_TEST_SLOW, 1), 0);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::int32_t mostAtOnce = 0;
    EXPECT_EQ(lib.Fg_getParameterWithType(&slot, FG_TEST_SLOW, &mostAtOnce, 0, 1), 0);
    EXPECT_EQ(mostAtOnce, 1);
}

TEST_F(Exports, ReentryFromAHandlerIsRefusedWithoutLeavingTheLockHeld) {
    open();
    // The handler's nested call into the library is refused, and the outer set returns and records
    // kRuntimeFailed.
    EXPECT_EQ(setInt(FG_TEST_REENTER, 64), kRuntimeFailed);
    EXPECT_EQ(lastError(), kRuntimeFailed);
    // A set from another thread and then one from this thread both succeed, which shows the
    // refused re-entry released the lock.
    std::thread other([&] { EXPECT_EQ(setInt(FG_WIDTH, 64), 0); });
    other.join();
    EXPECT_EQ(setInt(FG_WIDTH, 128), 0);
}

// ---- texts ----

TEST_F(Exports, TextsAreHandedOutOnceEachAndReleasedOnce) {
    open();
    char* first = nullptr;
    char* second = nullptr;
    // Each request with type code 22 hands out its own copy, so the two pointers differ and each
    // must be released separately.
    EXPECT_EQ(lib.Fg_getParameterWithType(&slot, FG_APPLET_ID, &first, 0, 22), 0);
    EXPECT_EQ(lib.Fg_getParameterWithType(&slot, FG_APPLET_ID, &second, 0, 22), 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_STREQ(first, "mini-uid-0001");

    // Puts a known nonzero last error in place, so that the check two lines below can show a wrong
    // type code leaves it alone.
    EXPECT_EQ(setInt(FG_WIDTH, 5000), kValueNotAllowed);
    EXPECT_EQ(lib.Fg_freeParameterStringWithType(&slot, FG_APPLET_ID, first, 0, 6), kWrongStringType);
    EXPECT_EQ(lastError(), kValueNotAllowed) << "a wrong type leaves the last error";
    // A text is released only with DMA index 0 and type code 22. A second release of the same
    // text, or the release of a string that was never handed out, answers kUnknown.
    EXPECT_EQ(lib.Fg_freeParameterStringWithType(&slot, FG_APPLET_ID, first, 1, 22), kUnknown);
    EXPECT_EQ(lib.Fg_freeParameterStringWithType(&slot, FG_APPLET_ID, first, 0, 22), 0);
    EXPECT_EQ(lib.Fg_freeParameterStringWithType(&slot, FG_APPLET_ID, first, 0, 22), kUnknown);
    EXPECT_EQ(lastError(), kUnknown);
    char notHandedOut[] = "mini-uid-0001";
    EXPECT_EQ(lib.Fg_freeParameterStringWithType(&slot, FG_APPLET_ID, notHandedOut, 0, 22), kUnknown);
    // second stays handed out: the instance frees it (the leak checker watches).

    char buffer[64] = {};
    // Type code 6 copies the text into the caller's buffer instead of handing out a pointer.
    EXPECT_EQ(lib.Fg_getParameterWithType(&slot, FG_APPLET_ID, buffer, 0, 6), 0);
    EXPECT_STREQ(buffer, "mini-uid-0001");
}

TEST_F(Exports, TextsOfTheRuntimeAreReleasedByTheRuntime) {
    open();
    char* count = nullptr;
    // A text produced by the runtime is released by the runtime: the release succeeds and leaves
    // the last error alone.
    ASSERT_EQ(lib.Fg_getParameterWithType(&slot, FG_NR_OF_DMAS, &count, 0, 22), 0);
    ASSERT_NE(count, nullptr);
    EXPECT_STREQ(count, "1");
    EXPECT_EQ(setInt(FG_WIDTH, 5000), kValueNotAllowed);
    EXPECT_EQ(lib.Fg_freeParameterStringWithType(&slot, FG_NR_OF_DMAS, count, 0, 22), 0);
    EXPECT_EQ(lastError(), kValueNotAllowed) << "releasing a runtime text records nothing";

    std::int32_t label = 2000000 + ksim_parameterId(nullptr, "Device1_Process0_Test_Label");
    char* text = nullptr;
    ASSERT_EQ(lib.Fg_getParameterWithType(&slot, label, &text, 0, 22), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "mini");
    EXPECT_EQ(setInt(FG_WIDTH, 5000), kValueNotAllowed);
    // Releasing a design parameter's text records the runtime's result, 0 here, replacing the
    // kValueNotAllowed set just before.
    EXPECT_EQ(lib.Fg_freeParameterStringWithType(&slot, label, text, 0, 22), 0);
    EXPECT_EQ(lastError(), 0) << "a design parameter's release records the runtime's result";
}

TEST_F(Exports, DescriptionsAreAnsweredByName) {
    open();
    struct Case {
        const char* name;
        const char* answer;
    };
    // The buffer carries the name in and the answer out. Known names without a text answer an
    // empty string, while unlisted names, register rows and the empty name all answer "-".
    const Case cases[] = {{"FG_WIDTH", "Width of the region of interest."},
                          {"FG_NR_OF_DMAS", ""},
                          {"FG_PARAM_DESCR", "-"},
                          {"DRA_Flag", "-"},
                          {"", "-"}};
    for (const Case& c : cases) {
        char buffer[128] = {};
        std::strcpy(buffer, c.name);
        EXPECT_EQ(lib.Fg_getParameterWithType(&slot, FG_PARAM_DESCR, buffer, 0, 6), 0) << c.name;
        EXPECT_STREQ(buffer, c.answer) << c.name;

        // With type code 22, the name goes in at the start of the buffer and the text pointer
        // comes back in its first bytes. memcpy reads the pointer out without relying on the char
        // buffer's alignment.
        char handed[sizeof(char*) + 64] = {};
        std::strcpy(handed, c.name);
        EXPECT_EQ(lib.Fg_getParameterWithType(&slot, FG_PARAM_DESCR, handed, 0, 22), 0) << c.name;
        char* text = nullptr;
        std::memcpy(&text, handed, sizeof text);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.answer) << c.name;
        EXPECT_EQ(lib.Fg_freeParameterStringWithType(&slot, FG_PARAM_DESCR, text, 0, 22), 0);
    }
}

// ---- lookups ----

TEST_F(Exports, ParametersAreFoundByNameAndIndex) {
    open();
    EXPECT_EQ(lib.Fg_getNrOfParameter(&slot), kStandardParameterCount);
    struct Case {
        std::int32_t index;
        const char* name;
        std::int32_t id;
    };
    // Row order is fixed: FG_TIMEOUT at 0, FG_WIDTH at 7 and FG_TEST_REENTER at 12. Index, id and
    // name lookups all agree on each row.
    const Case cases[] = {{0, "FG_TIMEOUT", kalt::sdk::FG_TIMEOUT},
                          {7, "FG_WIDTH", kalt::sdk::FG_WIDTH},
                          {12, "FG_TEST_REENTER", 700002}};
    for (const Case& c : cases) {
        EXPECT_STREQ(lib.Fg_getParameterName(&slot, c.index), c.name);
        EXPECT_EQ(lib.Fg_getParameterId(&slot, c.index), c.id);
        EXPECT_EQ(lib.Fg_getParameterIdByName(&slot, c.name), c.id);
        EXPECT_EQ(lastError(), 0);
    }
    struct Miss {
        const char* what;
        std::int32_t (*call)(MiniLibrary&, Slot*);
    };
    // Name lookup matches case exactly and rejects empty and null names. FG_PARAM_DESCR is served
    // but has no row, and indices outside 0 to 12 are misses; each miss records kUnknown.
    const Miss misses[] = {
        {"empty name", [](MiniLibrary& l, Slot* s) { return l.Fg_getParameterIdByName(s, ""); }},
        {"null name", [](MiniLibrary& l, Slot* s) { return l.Fg_getParameterIdByName(s, nullptr); }},
        {"other case", [](MiniLibrary& l, Slot* s) { return l.Fg_getParameterIdByName(s, "fg_width"); }},
        {"unlisted name",
         [](MiniLibrary& l, Slot* s) { return l.Fg_getParameterIdByName(s, "FG_PARAM_DESCR"); }},
        {"index past the end",
         [](MiniLibrary& l, Slot* s) { return l.Fg_getParameterId(s, kStandardParameterCount); }},
        {"negative index", [](MiniLibrary& l, Slot* s) { return l.Fg_getParameterId(s, -1); }},
    };
    for (const Miss& m : misses) {
        EXPECT_EQ(m.call(lib, &slot), kUnknown) << m.what;
        EXPECT_EQ(lastError(), kUnknown) << m.what;
    }
    EXPECT_EQ(lib.Fg_getParameterName(&slot, kStandardParameterCount), nullptr);
    EXPECT_EQ(lastError(), kUnknown);
}

TEST_F(Exports, DesignParametersOfferedForDirectAccessAreListedButNotFoundByName) {
    // Enabled by the word On. Design rows follow the standard ones, sorted by name, and have no
    // id; array parameters get no row.
    ScopedEnv dhxa("KALT_ENABLE_DHXA", "On");
    open();
    std::int32_t count = lib.Fg_getNrOfParameter(&slot);
    ASSERT_GT(count, kStandardParameterCount);
    std::vector<std::string> names;
    for (std::int32_t i = kStandardParameterCount; i < count; ++i) {
        names.emplace_back(lib.Fg_getParameterName(&slot, i));
        EXPECT_EQ(lib.Fg_getParameterId(&slot, i), kUnknown) << names.back();
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_NE(std::find(names.begin(), names.end(), "DHXA_Device1_Process0_Test_Gain"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "DHXA_Device1_Process0_Test_Offsets"), names.end())
        << "arrays are not offered";
    // Design rows can be listed but are not found by name.
    EXPECT_EQ(lib.Fg_getParameterIdByName(&slot, "DHXA_Device1_Process0_Test_Gain"), kUnknown);
}

TEST_F(Exports, EventsAreFoundByNameAndMask) {
    open();
    struct Case {
        const char* name;
        std::uint64_t mask;
    };
    // Both an event's SDK name and its design name give its mask. A design name whose event is
    // bound by its SDK name gives 0, as do unknown names, and a 0 mask records kUnknown.
    const Case cases[] = {
        {"FG_TEST_FRAME_START", 1},
        {"MiniFrameStart", 1}, // the design name keeps its own entry
        {"MiniFrameEnd", 2},
        {"FG_TEST_INTERNAL", 8}, // bound by its SDK name although its kind is not
                                 // 1
        {"MiniInternal", 0},
        {"FG_TEST_MISSING", 0},
        {"NoSuchEvent", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lib.Fg_getEventMask(&slot, c.name), c.mask) << c.name;
        EXPECT_EQ(lastError(), c.mask != 0 ? 0 : kUnknown) << c.name;
    }
    // Mask 1 is named by its SDK name, mask 2 only by its design name, and mask 3 names no single
    // event, so it gives null and kUnknown.
    EXPECT_STREQ(lib.Fg_getEventName(&slot, 1), "FG_TEST_FRAME_START");
    EXPECT_STREQ(lib.Fg_getEventName(&slot, 2), "MiniFrameEnd");
    EXPECT_EQ(lib.Fg_getEventName(&slot, 3), nullptr);
    EXPECT_EQ(lastError(), kUnknown);
    EXPECT_EQ(lib.Fg_getEventMask(&slot, nullptr), 0u);
}

TEST_F(Exports, ParameterInfoIsHandedOutPerPort) {
    open();
    // Port 0 has a tree whose head category holds FG_WIDTH as its one child; port 1 has no tree.
    ParameterInfoNode* head = lib.Fg_getParameterInfo(&slot, 0);
    ASSERT_NE(head, nullptr);
    EXPECT_STREQ(head->displayName, "Image Format Control");
    ASSERT_EQ(head->value.category.childCount, 1);
    EXPECT_STREQ(head->value.category.children[0]->name, "FG_WIDTH");
    EXPECT_EQ(lib.Fg_getParameterInfo(&slot, 1), nullptr);
}

} // namespace

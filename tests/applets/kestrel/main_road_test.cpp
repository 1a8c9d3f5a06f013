// The Kestrel library's main road, driven through its exports on the simulated board: creation and
// its failures, the parameter registry with direct register and design-parameter access, events,
// and the set/get dispatch with its text hand-out.
#include "KestrelTestSupport.h"

#include "kalt_sim/simctl.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kestrel_test;
using kalt::host::AppletExports;
using kalt::host::AppletInstance;

// Device number passed to every creation in this file; the first test checks that the simulated
// handle records exactly this value.
constexpr std::uint64_t kDevice = 0x4B35;
using namespace kalt::sdk;
// The text FG_APPLET_ID is expected to hand out, compared character for character.
constexpr const char* kHapIdentifier = "5e1f0c3a-7b24-4d8e-9a61-2c3b4d5e6f70";

// The helpers use the slot of the fixture's current instance, so each test calls open before set,
// get, lastError or names.
class KestrelMainRoad : public KestrelTest {
protected:
    static const AppletExports& x() { return kestrelLibrary().exports(); }
    // The new instance is built before the assignment releases the old one, so for a short time
    // both exist; loops therefore reset the instance themselves before the next open.
    void** open(std::uint32_t flags = 0) {
        instance = std::make_unique<AppletInstance>(kestrelLibrary(), kDevice, flags);
        // EXPECT rather than ASSERT, so a failed creation still returns the slot and prints the
        // creation error.
        EXPECT_TRUE(instance->created()) << instance->creationError();
        return instance->slot();
    }
    // The type code goes to the export unchanged. The tests show 22 handing out text, 6 writing
    // text into the caller's buffer, and 4 reading 64 bits.
    std::int32_t set(std::int32_t id, const void* value, std::uint32_t dma = 0, std::int32_t type = 2) {
        return x().Fg_setParameterWithType(instance->slot(), id, value, dma, type);
    }
    std::int32_t get(std::int32_t id, void* value, std::uint32_t dma = 0, std::int32_t type = 2) {
        return x().Fg_getParameterWithType(instance->slot(), id, value, dma, type);
    }
    // Reads the code the last call on this slot stored; a successful call stores 0.
    std::int32_t lastError() { return x().Fg_getLastErrorNumber(instance->slot()); }
    // Collects names in index order. A null name becomes an empty string so positions still match
    // indices; the count is asked for again on each pass.
    std::vector<std::string> names() {
        std::vector<std::string> result;
        for (std::int32_t i = 0; i < x().Fg_getNrOfParameter(instance->slot()); ++i) {
            const char* name = x().Fg_getParameterName(instance->slot(), i);
            result.push_back(name != nullptr ? name : "");
        }
        return result;
    }
};

// The names of the design and runtime parameters written so far, in order.
std::vector<std::string> journalNames() {
    std::vector<std::string> names;
    // Entries whose fetch fails are skipped rather than recorded, so the result can be shorter
    // than the journal count.
    for (std::int32_t i = 0; i < ksim_journalCount(); ++i) {
        KsimWrite entry{};
        if (ksim_journalEntry(i, &entry) == 0) {
            names.push_back(entry.name);
        }
    }
    return names;
}

// Counts the journal writes to one id, which shows whether a setter passed its value on to the
// runtime.
std::int32_t journalWritesOf(std::int32_t id) {
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < ksim_journalCount(); ++i) {
        KsimWrite entry{};
        if (ksim_journalEntry(i, &entry) == 0 && entry.id == id) {
            ++count;
        }
    }
    return count;
}

// ---- creation ----

TEST_F(KestrelMainRoad, FlagsBitZeroSkipsTheDefaultsAndReachesTheInitialisation) {
    struct Case {
        std::uint32_t flags;
        bool defaultsWritten;
    };
    // Flags 1 and 0x81 both set bit zero, so both skip the defaults. The remaining bits do not
    // change this, yet they still reach the handle unchanged.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{0x81, false}}) {
        SCOPED_TRACE(c.flags);
        // Resetting the simulation for each case makes the journal count start at zero and gives a
        // fresh current handle.
        ksim_reset();
        open(c.flags);
        void* handle = ksim_currentHandle();
        EXPECT_EQ(ksim_handleFlags(handle), c.flags);
        EXPECT_EQ(ksim_handleDevice(handle), kDevice);
        // Initialisation function 1 runs whether or not the defaults were written.
        EXPECT_EQ(ksim_handleInitFunction(handle), 1);
        // The timeout's setter passes the stored value on to the runtime; without the defaults it
        // does not run.
        EXPECT_EQ(journalWritesOf(FG_TIMEOUT), c.defaultsWritten ? 1 : 0);
        // Even when the defaults were skipped, the timeout still reads 1000000.
        std::int32_t timeout = 0;
        EXPECT_EQ(get(FG_TIMEOUT, &timeout), 0);
        EXPECT_EQ(timeout, 1000000);
        // Released here so that the next case's open does not overlap with this instance.
        instance.reset();
    }
}

// Creation with no error pointer must still succeed. Fg_FreeGrabber takes the slot's address and
// afterwards leaves no handle and no open hardware applet.
TEST_F(KestrelMainRoad, CreationWithoutAnErrorPointer) {
    void* slot = x().Std_entry(kDevice, nullptr, 1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(x().Fg_FreeGrabber(&slot), 0);
    EXPECT_EQ(ksim_liveHandleCount(), 0);
    EXPECT_EQ(ksim_openHardwareAppletCount(), 0);
}

// Each failure is armed for one call only, after a reset. A negative runtime code such as -2001
// passes through unchanged, while 0 or a positive number is replaced by kNotOpened.
TEST_F(KestrelMainRoad, EveryCreationFailureStoresItsCodeAndLeavesNothingBehind) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::int32_t code;
    };
    const Case cases[] = {
        {"hardware applet not opened", [] { ksim_failHardwareAppletOpen(KSIM_ONCE); }, kNotOpened},
        {"initialisation fails with the runtime's code", [] { ksim_failInit(-2001, KSIM_ONCE); }, -2001},
        {"initialisation fails without a code", [] { ksim_failInit(0, KSIM_ONCE); }, kNotOpened},
        {"initialisation fails with a positive number", [] { ksim_failInit(5, KSIM_ONCE); }, kNotOpened},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ksim_reset();
        c.arrange();
        // The sentinel proves that the failing call overwrote the error.
        std::int32_t error = 12345;
        EXPECT_EQ(x().Std_entry(kDevice, &error, 0), nullptr);
        EXPECT_EQ(error, c.code);
        EXPECT_EQ(ksim_openHardwareAppletCount(), 0);
        EXPECT_EQ(ksim_liveHandleCount(), 0);
    }
}

// Forcing the external image makes creation look in the working folder. Before the image is copied
// in, creation fails with kNotOpened and leaves no handle.
TEST_F(KestrelMainRoad, ExternalImageIsOpenedFromTheWorkingDirectoryWhenForced) {
    ScopedEnv force("__KALT_FORCE_EXTERNAL_HAP", "1");
    ScopedWorkFolder folder("kestrel-external-hap");

    std::int32_t error = 0;
    EXPECT_EQ(x().Std_entry(kDevice, &error, 0), nullptr);
    EXPECT_EQ(error, kNotOpened);
    EXPECT_EQ(ksim_liveHandleCount(), 0);

    // The variant lacks the DVAL mode: it is the file's design that is open, with that id unresolved.
    std::filesystem::copy_file(programFolder() / "Kestrel_missing.hap", folder.path() / "Kestrel.hap");
    // With the copied variant, creation succeeds, but the DVAL mode id does not resolve. The set
    // is refused, while the get still succeeds and answers 1.
    open(0);
    EXPECT_EQ(ksim_parameterId(nullptr, "Device1_Process0_Camera_DvalMode"), KSIM_ERR_UNKNOWN);
    std::int32_t dval = 0;
    EXPECT_NE(set(FG_USEDVAL, &dval), 0);
    EXPECT_EQ(get(FG_USEDVAL, &dval), 0);
    EXPECT_EQ(dval, 1);
}

// ---- registry ----

TEST_F(KestrelMainRoad, StandardParametersByIndexNameAndId) {
    // Flags 1 and no DRA or DHXA variable, so only the standard parameters are counted.
    open(1);
    ASSERT_EQ(x().Fg_getNrOfParameter(instance->slot()), kStandardParameterCount);
    struct Row {
        std::int32_t index;
        const char* name;
        std::int32_t id;
    };
    // Sampled rows tie index, name and id together; the tables test checks the same indices
    // against registration order.
    for (const Row& row : {Row{0, "FG_TIMEOUT", 600}, Row{23, "FG_TRANSFER_LEN", 5210},
                           Row{51, "FG_WIDTH", 100}, Row{158, "FG_TRIGGER_OUTPUT_EVENT_SELECT", 300242}}) {
        ASSERT_NE(x().Fg_getParameterName(instance->slot(), row.index), nullptr);
        EXPECT_STREQ(x().Fg_getParameterName(instance->slot(), row.index), row.name);
        EXPECT_EQ(x().Fg_getParameterId(instance->slot(), row.index), row.id);
    }
    // Every listed name finds the id of its index.
    for (std::int32_t i = 0; i < kStandardParameterCount; ++i) {
        const char* name = x().Fg_getParameterName(instance->slot(), i);
        ASSERT_NE(name, nullptr) << i;
        EXPECT_EQ(x().Fg_getParameterIdByName(instance->slot(), name),
                  x().Fg_getParameterId(instance->slot(), i))
            << name;
    }
    // One past the last index gives a null name and stores kUnknown. A negative index returns
    // kUnknown directly as the id.
    EXPECT_EQ(x().Fg_getParameterName(instance->slot(), kStandardParameterCount), nullptr);
    EXPECT_EQ(lastError(), kUnknown);
    EXPECT_EQ(x().Fg_getParameterId(instance->slot(), -1), kUnknown);
    // Name lookup is exact. Lowercase, empty, FG_PARAM_DESCR (answered by id only) and a DHXA name
    // all miss.
    for (const char* unknown : {"FG_PARAM_DESCR", "fg_width", "", "DHXA_Device1_Process0_Camera_DvalMode"}) {
        EXPECT_EQ(x().Fg_getParameterIdByName(instance->slot(), unknown), kUnknown) << unknown;
    }
}

TEST_F(KestrelMainRoad, RegistersAreOfferedOnlyWhenDirectRegisterAccessIsSwitchedOn) {
    struct Case {
        const char* value;
        bool enabled;
    };
    // The values show the switch is matched case-insensitively and without trimming: "Yes", "ON"
    // and "1" switch it on, while " yes" and "enabled" do not.
    for (const Case& c : {Case{"Yes", true}, Case{"ON", true}, Case{"1", true}, Case{" yes", false},
                          Case{"enabled", false}}) {
        SCOPED_TRACE(c.value);
        ScopedEnv dra("KALT_ENABLE_DRA", c.value);
        // The ScopedEnv lives in the loop body, so each case's variable is restored before the
        // next one starts.
        ksim_reset();
        open(1);
        EXPECT_EQ(x().Fg_getNrOfParameter(instance->slot()),
                  kStandardParameterCount + (c.enabled ? kRegisterCount : 0));
        EXPECT_EQ(x().Fg_getParameterIdByName(instance->slot(), "DRA_Scratch64"),
                  c.enabled ? 1004224 : kUnknown);
        if (c.enabled) {
            EXPECT_STREQ(x().Fg_getParameterName(instance->slot(), 159), "DRA_CameraLinkReset");
            EXPECT_EQ(x().Fg_getParameterId(instance->slot(), 159), 1004097);
            EXPECT_STREQ(x().Fg_getParameterName(instance->slot(), 167), "DRA_Scratch64");
            EXPECT_EQ(instance->description("DRA_Scratch64"), "-");
        } else {
            // Without it an id in the register range is an unknown SDK id.
            std::uint32_t value = 1;
            // With the switch off, an id in the register range is treated like any other unknown
            // SDK id.
            EXPECT_EQ(set(1004160, &value), kUnknown);
        }
        instance.reset();
    }
}

TEST_F(KestrelMainRoad, RegisterIdsRouteToTheBoardByWidth) {
    ScopedEnv dra("KALT_ENABLE_DRA", "true");
    open(1);
    // Preset to all ones so the test can see how many bytes the read wrote.
    std::uint64_t cell = ~std::uint64_t{0};
    // A 32-bit register writes only 4 bytes. On a little-endian host the high half keeps its ones.
    EXPECT_EQ(get(1004160, &cell), 0); // Scratch32: 4 bytes
    EXPECT_EQ(cell, 0xFFFFFFFF00000000ull | 0xDEADBEEFull);
    cell = 0;
    // The 40-bit counter needs 8 bytes, so the whole cell is replaced.
    EXPECT_EQ(get(1004176, &cell), 0); // FrameCounter, 40 bits: 8 bytes
    EXPECT_EQ(cell, 0x123456789Aull);
    std::uint64_t written = 0x0102030405060708ull;
    EXPECT_EQ(set(1004224, &written), 0);
    std::uint64_t board = 0;
    // The write to 1004224 reaches board address 1004224 − 1000000 = 4224 with all 64 bits.
    EXPECT_EQ(ksim_getRegister(kDevice, 4224, &board), 0);
    EXPECT_EQ(board, written);
}

TEST_F(KestrelMainRoad, DesignParametersAreOfferedWhenAllAreSwitchedOn) {
    ScopedEnv dra("KALT_ENABLE_DRA", "1");
    ScopedEnv dhxa("KALT_ENABLE_DHXA", "True");
    open(1);
    std::vector<std::string> all = names();
    // Design parameters come after the standard names and the registers.
    constexpr std::size_t kFirst = kStandardParameterCount + kRegisterCount;
    ASSERT_GT(all.size(), kFirst);
    for (std::size_t i = kFirst; i < all.size(); ++i) {
        SCOPED_TRACE(all[i]);
        ASSERT_EQ(all[i].rfind("DHXA_", 0), 0u);
        if (i > kFirst) {
            // Strictly ascending, so the names are sorted and contain no duplicates.
            EXPECT_LT(all[i - 1], all[i]);
        }
        // Skipping the 5 characters of "DHXA_" leaves the design name, which must resolve to an id
        // of 1 or more.
        EXPECT_GE(ksim_parameterId(nullptr, all[i].c_str() + 5), 1);
        // Only the names are offered: neither the name nor the index yields an id.
        EXPECT_EQ(x().Fg_getParameterIdByName(instance->slot(), all[i].c_str()), kUnknown);
        EXPECT_EQ(x().Fg_getParameterId(instance->slot(), static_cast<std::int32_t>(i)), kUnknown);
    }
    auto offered = [&](const char* name) { return std::find(all.begin(), all.end(), name) != all.end(); };
    EXPECT_TRUE(offered("DHXA_Device1_Process0_Camera_DvalMode"));
    EXPECT_TRUE(offered("DHXA_Device1_Process0_BoardStatus_FpgaTemperature"));
    EXPECT_FALSE(offered("DHXA_Device1_Process0_Buffer_0_TapGeometrySorter_TapOrder")); // an array

    // Their ids (design id + 2000000) reach the design directly.
    std::int32_t id = 2000000 + ksim_parameterId(nullptr, "Device1_Process0_Camera_DvalMode");
    std::uint32_t mode = 0;
    EXPECT_EQ(set(id, &mode), 0);
    // Preset to 7 so that reading 0 proves the set reached the design.
    std::uint32_t design = 7;
    EXPECT_EQ(ksim_getValue(nullptr, "Device1_Process0_Camera_DvalMode", &design, KSIM_UINT32), 0);
    EXPECT_EQ(design, 0u);
}

TEST_F(KestrelMainRoad, EventsByNameAndMask) {
    open(1);
    struct Event {
        const char* name;
        const char* designName;
    };
    // Built from the same event list the library uses, in its order. Event i's mask is 1 << i.
    static constexpr Event events[] = {
#define KALT_SDK_EVENT(NAME, DESIGN) {#NAME, DESIGN},
#include "SdkEvents.def"
#undef KALT_SDK_EVENT
    };
    ASSERT_EQ(std::size(events), 32u);
    // The simulated design describes the bound events in binding order from index 0.
    for (std::size_t i = 0; i < std::size(events); ++i) {
        std::uint64_t mask = std::uint64_t{1} << i;
        EXPECT_EQ(x().Fg_getEventMask(instance->slot(), events[i].name), mask) << events[i].name;
        EXPECT_EQ(x().Fg_getEventMask(instance->slot(), events[i].designName), mask) << events[i].designName;
        // A mask maps back to the SDK name, not to the design name.
        const char* name = x().Fg_getEventName(instance->slot(), mask);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, events[i].name);
    }
    // Index 32 is an event of another kind: not under its own name.
    EXPECT_EQ(x().Fg_getEventMask(instance->slot(), "Device1_Process0_Debug_InjectDone"), 0u);
    // A failed mask lookup stores kUnknown.
    EXPECT_EQ(lastError(), kUnknown);
    EXPECT_EQ(x().Fg_getEventName(instance->slot(), std::uint64_t{1} << 32), nullptr);
    EXPECT_EQ(x().Fg_getEventMask(instance->slot(), "FG_NO_SUCH_EVENT"), 0u);
    // Mask 3 has two bits set and names no event, so only single-bit masks are answered.
    EXPECT_EQ(x().Fg_getEventName(instance->slot(), 3), nullptr);
}

// ---- dispatch ----

TEST_F(KestrelMainRoad, ReadOnlyAndUnknownIdsAreRefusedWithoutReachingTheRuntime) {
    open(1);
    // Cleared after open so that writes made during creation are not counted.
    ksim_journalClear();
    struct Case {
        std::int32_t id;
        std::int32_t code;
    };
    // Read-only ids answer kFunctionMissing. Unknown ids, including 0, negatives, and 1000001
    // while DRA is off, answer kUnknown. The last error matches in each case.
    for (const Case& c :
         {Case{FG_NR_OF_DMAS, kFunctionMissing}, Case{FG_NR_OF_PROCESSES, kFunctionMissing},
          Case{FG_PARAM_DESCR, kFunctionMissing}, Case{FG_APPLET_VERSION, kFunctionMissing},
          Case{12345, kUnknown}, Case{1000001, kUnknown}, Case{0, kUnknown}, Case{-5, kUnknown}}) {
        SCOPED_TRACE(c.id);
        std::uint32_t value = 1;
        EXPECT_EQ(set(c.id, &value), c.code);
        EXPECT_EQ(lastError(), c.code);
    }
    // An empty journal shows that no refused set reached the runtime.
    EXPECT_EQ(journalNames(), std::vector<std::string>{});
    std::uint32_t value = 0;
    EXPECT_EQ(get(12345, &value), kUnknown);
    // A null value pointer is refused in both directions.
    EXPECT_EQ(set(FG_TIMEOUT, nullptr), kUnknown);
    EXPECT_EQ(get(FG_TIMEOUT, nullptr), kUnknown);
    EXPECT_EQ(get(FG_TIMEOUT, &value), 0);
    // The successful get just before this clears the stored error.
    EXPECT_EQ(lastError(), 0);
}

TEST_F(KestrelMainRoad, OnlyDmaIndexZeroIsAcceptedButTheProcessCountIsAnsweredForAny) {
    open(1);
    std::int32_t value = 5000;
    // Only DMA index 0 is served; index 1 and index 2 are refused with kUnknown.
    EXPECT_EQ(set(FG_TIMEOUT, &value, 1), kUnknown);
    EXPECT_EQ(get(FG_TIMEOUT, &value, 1), kUnknown);
    EXPECT_EQ(get(FG_NR_OF_DMAS, &value, 2), kUnknown);
    // The process count answers 1 for any DMA index and any type, including types 1 and 99, which
    // are used nowhere else here.
    for (std::int32_t type : {1, 2, 22, 99}) {
        std::int32_t processes = 0;
        EXPECT_EQ(get(FG_NR_OF_PROCESSES, &processes, 7, type), 0);
        EXPECT_EQ(processes, 1);
    }
}

TEST_F(KestrelMainRoad, RuntimeOwnedIdsAreReadFromTheRuntimeWithTheCallersType) {
    open(1);
    std::uint32_t dmas = 0;
    EXPECT_EQ(get(FG_NR_OF_DMAS, &dmas), 0);
    EXPECT_EQ(dmas, 1u);
    std::uint64_t length = 0x100000005ull;
    // A length above 32 bits is stored in the runtime, so reading it with type 4 must bring back
    // all 64 bits, which shows the caller's type is passed through.
    ASSERT_EQ(ksim_setValue(nullptr, "FG_TRANSFER_LEN", &length, KSIM_UINT64), 0);
    std::uint64_t read = 0;
    EXPECT_EQ(get(FG_TRANSFER_LEN, &read, 0, 4), 0);
    EXPECT_EQ(read, length);
    // A text the runtime hands out goes back to the runtime.
    char* text = nullptr;
    EXPECT_EQ(get(FG_NR_OF_DMAS, &text, 0, 22), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "1");
    // A runtime text is freed through the same export, with its id, DMA index and type.
    EXPECT_EQ(x().Fg_freeParameterStringWithType(instance->slot(), FG_NR_OF_DMAS, text, 0, 22), 0);
}

TEST_F(KestrelMainRoad, TextsAreHandedOutAsCopiesForTypeTwentyTwoAndWrittenInPlaceOtherwise) {
    open(1);
    struct Case {
        std::int32_t id;
        const char* text;
    };
    for (const Case& c : {Case{FG_HAP_FILE, "Kestrel.hap"}, Case{FG_APPLET_ID, kHapIdentifier}}) {
        SCOPED_TRACE(c.text);
        char* first = nullptr;
        char* second = nullptr;
        ASSERT_EQ(get(c.id, &first, 0, 22), 0);
        ASSERT_EQ(get(c.id, &second, 0, 22), 0);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // Type 22 hands out a fresh copy on each call, so the two pointers differ.
        EXPECT_NE(first, second);
        EXPECT_STREQ(first, c.text);
        EXPECT_STREQ(second, c.text);
        // A free with DMA index 1 is refused. The first free with index 0 succeeds, and a second
        // free of the same pointer is refused.
        EXPECT_EQ(x().Fg_freeParameterStringWithType(instance->slot(), c.id, first, 1, 22), kUnknown);
        EXPECT_EQ(x().Fg_freeParameterStringWithType(instance->slot(), c.id, first, 0, 22), 0);
        EXPECT_EQ(x().Fg_freeParameterStringWithType(instance->slot(), c.id, first, 0, 22), kUnknown);
        EXPECT_EQ(x().Fg_freeParameterStringWithType(instance->slot(), c.id, second, 0, 22), 0);

        std::array<char, 256> buffer{};
        // Type 6 writes the text into the caller's buffer instead.
        EXPECT_EQ(get(c.id, buffer.data(), 0, 6), 0);
        EXPECT_STREQ(buffer.data(), c.text);
    }
    // A number with type 22 is written as the number: nothing is handed out.
    std::array<std::int32_t, 2> width{-1, -1};
    EXPECT_EQ(get(FG_TIMEOUT, width.data(), 0, 22), 0);
    EXPECT_EQ(width[0], 1000000);
    EXPECT_EQ(width[1], -1);
}

TEST_F(KestrelMainRoad, ParameterDescriptionsByName) {
    open(1);
    struct Case {
        const char* name;
        const char* description;
    };
    for (const Case& c :
         {Case{"FG_WIDTH", "Image width of the acquisition ROI."}, Case{"FG_TRANSFER_LEN", ""},
          Case{"FG_PARAM_DESCR", "-"}, Case{"DRA_Scratch32", "-"}, Case{"", "-"}, Case{"fg_width", "-"}}) {
        SCOPED_TRACE(c.name);
        std::array<char, 256> buffer{};
        // The buffer carries the name in and the description out.
        std::strcpy(buffer.data(), c.name);
        EXPECT_EQ(get(FG_PARAM_DESCR, buffer.data(), 0, 6), 0);
        EXPECT_STREQ(buffer.data(), c.description);
        EXPECT_EQ(instance->description(c.name), c.description); // type 22, freed again
    }
}

} // namespace

// Every applet library's main road, driven through its exports on the simulated board: creation
// and its failures, the parameter registry with direct register and design-parameter access,
// events, and the set/get dispatch with its text hand-out. What differs between the applets (the
// counts, the registers of their designs, their identifiers) is a row of kFacts.
#include "AppletCapabilities.h"
#include "AppletTestSupport.h"

#include "kalt_sim/simctl.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kalt_test;
using kalt::host::AppletExports;
using kalt::host::AppletInstance;

// Device number that every open() passes; the flags test checks that the runtime handle carries
// it.
constexpr std::uint64_t kDevice = 0x4B35;
using namespace kalt::sdk;

// One registry entry as the tests expect it: its index in the parameter list, its name and its SDK
// id.
struct StandardRow {
    std::int32_t index;
    const char* name;
    std::int32_t id;
};
// Name and id of a design register as the registry offers it. Subtracting 1000000 from the id
// gives the board register number, as RegisterIdsRouteToTheBoardByWidth does.
struct Register {
    const char* name;
    std::int32_t id;
};
// One event under its SDK name and its design event name.
struct EventRow {
    const char* sdkName;
    const char* designName;
};

// The X-macro turns each KALT_SDK_EVENT(NAME, DESIGN) line of the applet's .def file into a row,
// with NAME as text. The #undef lets the next table define the macro again.
constexpr EventRow kKestrelEvents[] = {
#define KALT_SDK_EVENT(NAME, DESIGN) {#NAME, DESIGN},
#include "kestrel/SdkEvents.def"
#undef KALT_SDK_EVENT
};
constexpr EventRow kPloverEvents[] = {
#define KALT_SDK_EVENT(NAME, DESIGN) {#NAME, DESIGN},
#include "plover/SdkEvents.def"
#undef KALT_SDK_EVENT
};
constexpr EventRow kMerlinEvents[] = {
#define KALT_SDK_EVENT(NAME, DESIGN) {#NAME, DESIGN},
#include "merlin/SdkEvents.def"
#undef KALT_SDK_EVENT
};
constexpr EventRow kAvocetEvents[] = {
#define KALT_SDK_EVENT(NAME, DESIGN) {#NAME, DESIGN},
#include "avocet/SdkEvents.def"
#undef KALT_SDK_EVENT
};

constexpr EventRow kGodwitEvents[] = {
#define KALT_SDK_EVENT(NAME, DESIGN) {#NAME, DESIGN},
#include "godwit/SdkEvents.def"
#undef KALT_SDK_EVENT
};

// What one applet's main road answers, from its tables and its simulated design.
struct MainRoadFacts {
    // Text expected from FG_HAP_FILE; it is also the file name under which the external-image test
    // copies the variant design.
    const char* hapFile;
    // Text expected from FG_APPLET_ID.
    const char* hapIdentifier;
    // Parameter count while neither direct register access nor design parameters are switched on.
    std::int32_t standardCount;
    std::vector<StandardRow> standardRows; // samples, the last registered one among them
    std::int32_t registerCount;            // registers of the simulated design
    Register firstRegister, lastRegister;  // in the order the design lists them
    Register register32;                   // a 32-bit register and its reset value
    std::uint32_t register32Value;
    Register registerWide; // wider than 32 bits, read as 8 bytes
    std::uint64_t registerWideValue;
    Register register64; // writable, 64 bits
    std::vector<EventRow> events;
    const char* unboundEvent; // a design event of another kind, not offered under its name
};

// Keyed by the test parameter, that is the applet name. Register ids are the board register number
// plus 1000000; for example, Kestrel's DRA_Scratch64 at 1004224 is board register 4224. The
// register64 entry of every row is the same register as lastRegister.
const std::map<std::string, MainRoadFacts> kFacts = {
    {"Kestrel",
     {"Kestrel.hap",
      "5e1f0c3a-7b24-4d8e-9a61-2c3b4d5e6f70",
      159,
      {{0, "FG_TIMEOUT", FG_TIMEOUT},
       {23, "FG_TRANSFER_LEN", FG_TRANSFER_LEN},
       {51, "FG_WIDTH", FG_WIDTH},
       {158, "FG_TRIGGER_OUTPUT_EVENT_SELECT", FG_TRIGGER_OUTPUT_EVENT_SELECT}},
      9,
      {"DRA_CameraLinkReset", 1004097},
      {"DRA_Scratch64", 1004224},
      {"DRA_Scratch32", 1004160},
      0xDEADBEEF,
      {"DRA_FrameCounter", 1004176},
      0x123456789Aull,
      {"DRA_Scratch64", 1004224},
      {std::begin(kKestrelEvents), std::end(kKestrelEvents)},
      "Device1_Process0_Debug_InjectDone"}},
    {"Plover",
     {"Plover.hap",
      "c3d9a1f2-6b47-4e05-8d2a-7f1e90b3c5a8",
      171,
      {{0, "FG_TIMEOUT", FG_TIMEOUT},
       {23, "FG_TRANSFER_LEN", FG_TRANSFER_LEN},
       {50, "FG_WIDTH", FG_WIDTH},
       {170, "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY", FG_CUSTOM_SIGNAL_EVENT_1_POLARITY}},
      5,
      {"DRA_ExsyncControl", 1008193},
      {"DRA_Scratch64", 1008257},
      {"DRA_Scratch32", 1008225},
      0x5A5AA5A5,
      {"DRA_EncoderPosition", 1008241},
      0x100000001ull,
      {"DRA_Scratch64", 1008257},
      {std::begin(kPloverEvents), std::end(kPloverEvents)},
      "Device1_Process0_Debug_InjectDone"}},
    {"Merlin",
     {"Merlin.hap",
      "7d2e4b91-c3a8-4f06-b5e2-9a1c8d7f3e64",
      154,
      {{0, "FG_TIMEOUT", FG_TIMEOUT},
       {23, "FG_TRANSFER_LEN", FG_TRANSFER_LEN},
       {49, "FG_SENSORHEIGHT", FG_SENSORHEIGHT},
       {51, "FG_WIDTH", FG_WIDTH},
       {99, "FG_TRIGGERIN_POLARITY", FG_TRIGGERIN_POLARITY},
       {153, "FG_TRIGGER_OUTPUT_EVENT_SELECT", FG_TRIGGER_OUTPUT_EVENT_SELECT}},
      5,
      {"DRA_CameraLinkReset", 1012289},
      {"DRA_Scratch64", 1012353},
      {"DRA_Scratch32", 1012321},
      0x600DF00D,
      {"DRA_FrameCounter", 1012337},
      0x00ABCDEF0123ull,
      {"DRA_Scratch64", 1012353},
      {std::begin(kMerlinEvents), std::end(kMerlinEvents)},
      "Device1_Process0_Debug_InjectDone"}},
    {"Avocet",
     {"Avocet.hap",
      "7a4c2e91-3f58-4b6d-9e07-b1c5d8f2a634",
      173,
      {{0, "FG_TIMEOUT", FG_TIMEOUT},
       {23, "FG_TRANSFER_LEN", FG_TRANSFER_LEN},
       {50, "FG_WIDTH", FG_WIDTH},
       {75, "FG_SCALINGFACTOR_RED", FG_SCALINGFACTOR_RED},
       {114, "FG_IMGTRIGGERINPOLARITY", FG_IMGTRIGGERINPOLARITY},
       {129, "FG_TRIGGEROUT_GPO_0_SOURCE", FG_TRIGGEROUT_GPO_0_SOURCE},
       {172, "FG_CUSTOM_SIGNAL_EVENT_1_POLARITY", FG_CUSTOM_SIGNAL_EVENT_1_POLARITY}},
      5,
      {"DRA_ExsyncControl", 1012289},
      {"DRA_Scratch64", 1012353},
      {"DRA_Scratch32", 1012321},
      0xC3A5965A,
      {"DRA_EncoderPosition", 1012337},
      0x1FFFFFFFEull,
      {"DRA_Scratch64", 1012353},
      {std::begin(kAvocetEvents), std::end(kAvocetEvents)},
      "Device1_Process0_Debug_InjectDone"}},
    {"Godwit",
     {"Godwit.hap",
      "8b3e6d21-4c9f-4a57-b0e8-d1f27c5a9e34",
      156,
      {{0, "FG_TIMEOUT", FG_TIMEOUT},
       {23, "FG_TRANSFER_LEN", FG_TRANSFER_LEN},
       {49, "FG_SENSORHEIGHT", FG_SENSORHEIGHT},
       {51, "FG_WIDTH", FG_WIDTH},
       {89, "FG_SCALINGFACTOR_RED", FG_SCALINGFACTOR_RED},
       {104, "FG_SENDSOFTWARETRIGGER", FG_SENDSOFTWARETRIGGER},
       {140, "FG_TRIGGEROUT_SELECT_GPO_0", FG_TRIGGEROUT_SELECT_GPO_0},
       {155, "FG_TRIGGER_OUTPUT_EVENT_SELECT", FG_TRIGGER_OUTPUT_EVENT_SELECT}},
      9,
      {"DRA_CameraLinkReset", 1004097},
      {"DRA_Scratch64", 1004224},
      {"DRA_Scratch32", 1004160},
      0xDEADBEEF,
      {"DRA_FrameCounter", 1004176},
      0x123456789Aull,
      {"DRA_Scratch64", 1004224},
      {std::begin(kGodwitEvents), std::end(kGodwitEvents)},
      "Device1_Process0_Debug_InjectDone"}},
};

class AppletMainRoad : public AppletTest {
protected:
    // std::map::at throws if the applet under test has no row, instead of silently using an empty
    // one.
    const MainRoadFacts& facts() const { return kFacts.at(GetParam()); }
    const AppletExports& x() const { return exports(); }
    // Flags 0 applies the defaults; most tests pass 1 to skip them.
    void** open(std::uint32_t flags = 0) { return AppletTest::open(kDevice, flags); }
    // Defaults to DMA 0 and type 2; tests pass other DMA indices and types to reach the refusals
    // and the text hand-out.
    std::int32_t set(std::int32_t id, const void* value, std::uint32_t dma = 0, std::int32_t type = 2) {
        return x().Fg_setParameterWithType(instance->slot(), id, value, dma, type);
    }
    std::int32_t get(std::int32_t id, void* value, std::uint32_t dma = 0, std::int32_t type = 2) {
        return x().Fg_getParameterWithType(instance->slot(), id, value, dma, type);
    }
    std::int32_t lastError() { return x().Fg_getLastErrorNumber(instance->slot()); }
    // A missing name is stored as an empty text, which keeps the position in the result equal to
    // the registry index.
    std::vector<std::string> names() {
        std::vector<std::string> result;
        for (std::int32_t i = 0; i < x().Fg_getNrOfParameter(instance->slot()); ++i) {
            const char* name = x().Fg_getParameterName(instance->slot(), i);
            result.push_back(name != nullptr ? name : "");
        }
        return result;
    }
};
KALT_TEST_OVER_APPLETS(AppletMainRoad, kEveryApplet);

// The names of the design and runtime parameters written so far, in order.
std::vector<std::string> journalNames() {
    // Skips entries that ksim_journalEntry cannot return.
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < ksim_journalCount(); ++i) {
        KsimWrite entry{};
        if (ksim_journalEntry(i, &entry) == 0) {
            names.push_back(entry.name);
        }
    }
    return names;
}

// Counts the journal writes carrying this id; entries that cannot be read are skipped.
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

TEST_P(AppletMainRoad, FlagsBitZeroSkipsTheDefaultsAndReachesTheInitialisation) {
    struct Case {
        std::uint32_t flags;
        bool defaultsWritten;
    };
    // Flags 0 writes the defaults only on applets with a configuration table. Flags 1 and 0x81
    // both have bit zero set, so neither writes them.
    for (const Case& c : {Case{0, hasConfigurationTable(GetParam())}, Case{1, false}, Case{0x81, false}}) {
        SCOPED_TRACE(c.flags);
        // The simulator is reset per case, so the handle, its flags and the journal belong to this
        // open alone.
        ksim_reset();
        open(c.flags);
        void* handle = ksim_currentHandle();
        EXPECT_EQ(ksim_handleFlags(handle), c.flags);
        EXPECT_EQ(ksim_handleDevice(handle), kDevice);
        // The initialisation is reached for every flags value, defaults or not.
        EXPECT_EQ(ksim_handleInitFunction(handle), 1);
        // The timeout's setter passes the stored value on to the runtime; without the defaults it
        // does not run.
        EXPECT_EQ(journalWritesOf(FG_TIMEOUT), c.defaultsWritten ? 1 : 0);
        std::int32_t timeout = 0;
        EXPECT_EQ(get(FG_TIMEOUT, &timeout), 0);
        // The timeout still reads 1000000 when the defaults were skipped, so the value is held by
        // the instance and not only written by the defaults.
        EXPECT_EQ(timeout, 1000000);
        // The instance is closed before the next case resets the simulator.
        instance.reset();
    }
}

TEST_P(AppletMainRoad, CreationWithoutAnErrorPointer) {
    // A null error pointer is accepted, and the handle it returns frees with 0 and leaves no
    // handle or hardware applet open.
    void* slot = x().Std_entry(kDevice, nullptr, 1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(x().Fg_FreeGrabber(&slot), 0);
    EXPECT_EQ(ksim_liveHandleCount(), 0);
    EXPECT_EQ(ksim_openHardwareAppletCount(), 0);
}

TEST_P(AppletMainRoad, EveryCreationFailureStoresItsCodeAndLeavesNothingBehind) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::int32_t code;
    };
    // A negative code from the initialisation is passed through unchanged, while 0 or a positive
    // number is reported as kNotOpened.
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
        // The error starts at a value no case expects, which shows that Std_entry overwrites it.
        std::int32_t error = 12345;
        EXPECT_EQ(x().Std_entry(kDevice, &error, 0), nullptr);
        EXPECT_EQ(error, c.code);
        EXPECT_EQ(ksim_openHardwareAppletCount(), 0);
        EXPECT_EQ(ksim_liveHandleCount(), 0);
    }
}

TEST_P(AppletMainRoad, ExternalImageIsOpenedFromTheWorkingDirectoryWhenForced) {
    // Forces the design image to be opened from the working directory. In an empty work folder
    // there is none, so creation fails with kNotOpened.
    ScopedEnv force("__KALT_FORCE_EXTERNAL_HAP", "1");
    ScopedWorkFolder folder(GetParam() + "-external-hap");

    std::int32_t error = 0;
    EXPECT_EQ(x().Std_entry(kDevice, &error, 0), nullptr);
    EXPECT_EQ(error, kNotOpened);
    EXPECT_EQ(ksim_liveHandleCount(), 0);

    // The variant lacks the DVAL mode: it is the file's design that is open, with that id unresolved.
    std::filesystem::copy_file(programFolder() / (GetParam() + "_missing.hap"),
                               folder.path() / facts().hapFile);
    open(0);
    EXPECT_EQ(ksim_parameterId(nullptr, "Device1_Process0_Camera_DvalMode"), KSIM_ERR_UNKNOWN);
    std::int32_t dval = 0;
    // Setting the unresolved DVAL mode fails, while reading FG_USEDVAL still answers 1.
    EXPECT_NE(set(FG_USEDVAL, &dval), 0);
    EXPECT_EQ(get(FG_USEDVAL, &dval), 0);
    EXPECT_EQ(dval, 1);
}

// ---- registry ----

TEST_P(AppletMainRoad, StandardParametersByIndexNameAndId) {
    // Flags 1 skips the defaults; the registry does not depend on them.
    open(1);
    const std::int32_t count = facts().standardCount;
    ASSERT_EQ(x().Fg_getNrOfParameter(instance->slot()), count);
    for (const StandardRow& row : facts().standardRows) {
        ASSERT_NE(x().Fg_getParameterName(instance->slot(), row.index), nullptr);
        EXPECT_STREQ(x().Fg_getParameterName(instance->slot(), row.index), row.name);
        EXPECT_EQ(x().Fg_getParameterId(instance->slot(), row.index), row.id);
    }
    // Every listed name finds the id of its index.
    for (std::int32_t i = 0; i < count; ++i) {
        const char* name = x().Fg_getParameterName(instance->slot(), i);
        ASSERT_NE(name, nullptr) << i;
        EXPECT_EQ(x().Fg_getParameterIdByName(instance->slot(), name),
                  x().Fg_getParameterId(instance->slot(), i))
            << name;
    }
    // Asking for the name one past the list gives null and sets the last error to kUnknown.
    EXPECT_EQ(x().Fg_getParameterName(instance->slot(), count), nullptr);
    EXPECT_EQ(lastError(), kUnknown);
    EXPECT_EQ(x().Fg_getParameterId(instance->slot(), -1), kUnknown);
    // Names are matched exactly, including case. With design parameters off, even a DHXA_ name of
    // an existing design parameter is unknown, and so is the empty name.
    for (const char* unknown : {"FG_PARAM_DESCR", "fg_width", "", "DHXA_Device1_Process0_Camera_DvalMode"}) {
        EXPECT_EQ(x().Fg_getParameterIdByName(instance->slot(), unknown), kUnknown) << unknown;
    }
}

TEST_P(AppletMainRoad, RegistersAreOfferedOnlyWhenDirectRegisterAccessIsSwitchedOn) {
    struct Case {
        const char* value;
        bool enabled;
    };
    const MainRoadFacts& f = facts();
    // "Yes", "ON" and "1" switch registers on. A leading space or a word like "enabled" does not.
    for (const Case& c : {Case{"Yes", true}, Case{"ON", true}, Case{"1", true}, Case{" yes", false},
                          Case{"enabled", false}}) {
        SCOPED_TRACE(c.value);
        ScopedEnv dra("KALT_ENABLE_DRA", c.value);
        // Each case resets the simulator and opens a new instance, because the variable is read
        // when the instance is created.
        ksim_reset();
        open(1);
        EXPECT_EQ(x().Fg_getNrOfParameter(instance->slot()),
                  f.standardCount + (c.enabled ? f.registerCount : 0));
        EXPECT_EQ(x().Fg_getParameterIdByName(instance->slot(), f.register64.name),
                  c.enabled ? f.register64.id : kUnknown);
        if (c.enabled) {
            const std::int32_t first = f.standardCount;
            const std::int32_t last = f.standardCount + f.registerCount - 1;
            EXPECT_STREQ(x().Fg_getParameterName(instance->slot(), first), f.firstRegister.name);
            EXPECT_EQ(x().Fg_getParameterId(instance->slot(), first), f.firstRegister.id);
            EXPECT_STREQ(x().Fg_getParameterName(instance->slot(), last), f.lastRegister.name);
            EXPECT_EQ(x().Fg_getParameterId(instance->slot(), last), f.lastRegister.id);
            // Registers have no description and answer "-".
            EXPECT_EQ(instance->description(f.register64.name), "-");
        } else {
            // Without it an id in the register range is an unknown SDK id.
            std::uint32_t value = 1;
            // Without direct register access, a register id falls back to being an unknown SDK id.
            EXPECT_EQ(set(f.register32.id, &value), kUnknown);
        }
        instance.reset();
    }
}

TEST_P(AppletMainRoad, RegisterIdsRouteToTheBoardByWidth) {
    ScopedEnv dra("KALT_ENABLE_DRA", "true");
    const MainRoadFacts& f = facts();
    open(1);
    // The cell starts all ones. A 32-bit register fills only four bytes, and the expectation puts
    // the value in the low half with the upper half still all ones, as a little-endian host stores
    // the first four bytes.
    std::uint64_t cell = ~std::uint64_t{0};
    EXPECT_EQ(get(f.register32.id, &cell), 0); // 4 bytes
    EXPECT_EQ(cell, 0xFFFFFFFF00000000ull | f.register32Value);
    cell = 0;
    // A register wider than 32 bits is read as eight bytes, so the whole cell is replaced.
    EXPECT_EQ(get(f.registerWide.id, &cell), 0); // above 32 bits: 8 bytes
    EXPECT_EQ(cell, f.registerWideValue);
    std::uint64_t written = 0x0102030405060708ull;
    EXPECT_EQ(set(f.register64.id, &written), 0);
    std::uint64_t board = 0;
    // Reads the written register from the board by its number, the id minus 1000000.
    EXPECT_EQ(ksim_getRegister(kDevice, static_cast<std::uint32_t>(f.register64.id - 1000000), &board), 0);
    EXPECT_EQ(board, written);
}

TEST_P(AppletMainRoad, DesignParametersAreOfferedWhenAllAreSwitchedOn) {
    ScopedEnv dra("KALT_ENABLE_DRA", "1");
    ScopedEnv dhxa("KALT_ENABLE_DHXA", "True");
    open(1);
    std::vector<std::string> all = names();
    // Design parameters follow the standard parameters and the registers.
    const std::size_t kFirst = facts().standardCount + facts().registerCount;
    ASSERT_GT(all.size(), kFirst);
    for (std::size_t i = kFirst; i < all.size(); ++i) {
        SCOPED_TRACE(all[i]);
        // Each design parameter is listed with a DHXA_ prefix and in strictly ascending name
        // order. Skipping the 5-character prefix gives a name the design knows.
        ASSERT_EQ(all[i].rfind("DHXA_", 0), 0u);
        if (i > kFirst) {
            EXPECT_LT(all[i - 1], all[i]);
        }
        EXPECT_GE(ksim_parameterId(nullptr, all[i].c_str() + 5), 1);
        // Listed names resolve neither by name nor by index, so their ids are only reachable as
        // computed below.
        EXPECT_EQ(x().Fg_getParameterIdByName(instance->slot(), all[i].c_str()), kUnknown);
        EXPECT_EQ(x().Fg_getParameterId(instance->slot(), static_cast<std::int32_t>(i)), kUnknown);
    }
    auto offered = [&](const char* name) { return std::find(all.begin(), all.end(), name) != all.end(); };
    EXPECT_TRUE(offered("DHXA_Device1_Process0_Camera_DvalMode"));
    EXPECT_TRUE(offered("DHXA_Device1_Process0_BoardStatus_FpgaTemperature"));
    // Array parameters of the design are not listed.
    EXPECT_FALSE(offered("DHXA_Device1_Process0_Buffer_0_TapGeometrySorter_TapOrder")); // an array

    // Their ids (design id + 2000000) reach the design directly.
    std::int32_t id = 2000000 + ksim_parameterId(nullptr, "Device1_Process0_Camera_DvalMode");
    std::uint32_t mode = 0;
    EXPECT_EQ(set(id, &mode), 0);
    std::uint32_t design = 7;
    EXPECT_EQ(ksim_getValue(nullptr, "Device1_Process0_Camera_DvalMode", &design, KSIM_UINT32), 0);
    EXPECT_EQ(design, 0u);
}

TEST_P(AppletMainRoad, EventsByNameAndMask) {
    open(1);
    const MainRoadFacts& f = facts();
    // Each SDK event has the one-bit mask of its design event's position, under either name.
    std::uint64_t seen = 0;
    for (const EventRow& event : f.events) {
        SCOPED_TRACE(event.sdkName);
        const std::uint64_t mask = x().Fg_getEventMask(instance->slot(), event.sdkName);
        // Each mask has exactly one bit set.
        ASSERT_EQ(std::popcount(mask), 1);
        EXPECT_EQ(seen & mask, 0u);
        seen |= mask;
        // Both the design name and the SDK name give the same mask, and the name answered for a
        // mask is the SDK name.
        EXPECT_EQ(x().Fg_getEventMask(instance->slot(), event.designName), mask);
        const char* name = x().Fg_getEventName(instance->slot(), mask);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, event.sdkName);
    }
    // An event of another kind is not offered under its own name.
    EXPECT_EQ(x().Fg_getEventMask(instance->slot(), f.unboundEvent), 0u);
    EXPECT_EQ(lastError(), kUnknown);
    EXPECT_EQ(x().Fg_getEventMask(instance->slot(), "FG_NO_SUCH_EVENT"), 0u);
    // Mask 3 has two bits set, so no single event answers it.
    EXPECT_EQ(x().Fg_getEventName(instance->slot(), 3), nullptr);
}

// ---- dispatch ----

TEST_P(AppletMainRoad, ReadOnlyAndUnknownIdsAreRefusedWithoutReachingTheRuntime) {
    open(1);
    // The journal is cleared so the check below covers only the refused sets.
    ksim_journalClear();
    struct Case {
        std::int32_t id;
        std::int32_t code;
    };
    // Read-only ids are refused with kFunctionMissing and unknown ids with kUnknown. The unknown
    // ids include 1000001, which lies in the register range while registers are off, as well as 0
    // and negative ids. Each refusal also becomes the last error.
    for (const Case& c :
         {Case{FG_NR_OF_DMAS, kFunctionMissing}, Case{FG_NR_OF_PROCESSES, kFunctionMissing},
          Case{FG_PARAM_DESCR, kFunctionMissing}, Case{FG_APPLET_VERSION, kFunctionMissing},
          Case{12345, kUnknown}, Case{1000001, kUnknown}, Case{0, kUnknown}, Case{-5, kUnknown}}) {
        SCOPED_TRACE(c.id);
        std::uint32_t value = 1;
        EXPECT_EQ(set(c.id, &value), c.code);
        EXPECT_EQ(lastError(), c.code);
    }
    EXPECT_EQ(journalNames(), std::vector<std::string>{});
    std::uint32_t value = 0;
    EXPECT_EQ(get(12345, &value), kUnknown);
    // A null value pointer is refused with kUnknown for both set and get.
    EXPECT_EQ(set(FG_TIMEOUT, nullptr), kUnknown);
    EXPECT_EQ(get(FG_TIMEOUT, nullptr), kUnknown);
    EXPECT_EQ(get(FG_TIMEOUT, &value), 0);
    // A successful get sets the last error back to 0.
    EXPECT_EQ(lastError(), 0);
}

TEST_P(AppletMainRoad, OnlyDmaIndexZeroIsAcceptedButTheProcessCountIsAnsweredForAny) {
    open(1);
    std::int32_t value = 5000;
    // Any DMA index other than 0 is refused for an ordinary parameter and for FG_NR_OF_DMAS.
    EXPECT_EQ(set(FG_TIMEOUT, &value, 1), kUnknown);
    EXPECT_EQ(get(FG_TIMEOUT, &value, 1), kUnknown);
    EXPECT_EQ(get(FG_NR_OF_DMAS, &value, 2), kUnknown);
    // The process count answers 1 for DMA 7 and for any of these types.
    for (std::int32_t type : {1, 2, 22, 99}) {
        std::int32_t processes = 0;
        EXPECT_EQ(get(FG_NR_OF_PROCESSES, &processes, 7, type), 0);
        EXPECT_EQ(processes, 1);
    }
}

TEST_P(AppletMainRoad, RuntimeOwnedIdsAreReadFromTheRuntimeWithTheCallersType) {
    open(1);
    std::uint32_t dmas = 0;
    EXPECT_EQ(get(FG_NR_OF_DMAS, &dmas), 0);
    EXPECT_EQ(dmas, 1u);
    // The length is set in the runtime above 32 bits, so reading it with type 4 must return all
    // eight bytes.
    std::uint64_t length = 0x100000005ull;
    ASSERT_EQ(ksim_setValue(nullptr, "FG_TRANSFER_LEN", &length, KSIM_UINT64), 0);
    std::uint64_t read = 0;
    EXPECT_EQ(get(FG_TRANSFER_LEN, &read, 0, 4), 0);
    EXPECT_EQ(read, length);
    // A text the runtime hands out goes back to the runtime.
    char* text = nullptr;
    // With type 22 the runtime hands out a pointer to text. It must go back through
    // Fg_freeParameterStringWithType rather than be freed by the caller.
    EXPECT_EQ(get(FG_NR_OF_DMAS, &text, 0, 22), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "1");
    EXPECT_EQ(x().Fg_freeParameterStringWithType(instance->slot(), FG_NR_OF_DMAS, text, 0, 22), 0);
}

TEST_P(AppletMainRoad, TextsAreHandedOutAsCopiesForTypeTwentyTwoAndWrittenInPlaceOtherwise) {
    open(1);
    struct Case {
        std::int32_t id;
        const char* text;
    };
    for (const Case& c : {Case{FG_HAP_FILE, facts().hapFile}, Case{FG_APPLET_ID, facts().hapIdentifier}}) {
        SCOPED_TRACE(c.text);
        char* first = nullptr;
        char* second = nullptr;
        // Two type-22 reads give distinct copies of the same text, and each copy must be freed on
        // its own.
        ASSERT_EQ(get(c.id, &first, 0, 22), 0);
        ASSERT_EQ(get(c.id, &second, 0, 22), 0);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first, second);
        EXPECT_STREQ(first, c.text);
        EXPECT_STREQ(second, c.text);
        // Freeing with DMA 1 is refused. Freeing the same copy twice is refused the second time,
        // so the instance tracks which copies are still out.
        EXPECT_EQ(x().Fg_freeParameterStringWithType(instance->slot(), c.id, first, 1, 22), kUnknown);
        EXPECT_EQ(x().Fg_freeParameterStringWithType(instance->slot(), c.id, first, 0, 22), 0);
        EXPECT_EQ(x().Fg_freeParameterStringWithType(instance->slot(), c.id, first, 0, 22), kUnknown);
        EXPECT_EQ(x().Fg_freeParameterStringWithType(instance->slot(), c.id, second, 0, 22), 0);

        std::array<char, 256> buffer{};
        // Type 6 writes the text into the caller's buffer.
        EXPECT_EQ(get(c.id, buffer.data(), 0, 6), 0);
        EXPECT_STREQ(buffer.data(), c.text);
    }
    // A number with type 22 is written as the number: nothing is handed out.
    std::array<std::int32_t, 2> width{-1, -1};
    // A number read with type 22 fills only the first int and leaves the second at -1.
    EXPECT_EQ(get(FG_TIMEOUT, width.data(), 0, 22), 0);
    EXPECT_EQ(width[0], 1000000);
    EXPECT_EQ(width[1], -1);
}

TEST_P(AppletMainRoad, ParameterDescriptionsByName) {
    open(1);
    struct Case {
        const char* name;
        const char* description;
    };
    // The name travels in the buffer and the answer overwrites it. FG_TRANSFER_LEN has an empty
    // description. FG_PARAM_DESCR itself, registers, the empty name and names in the wrong case
    // all answer "-".
    for (const Case& c :
         {Case{"FG_WIDTH", "Image width of the acquisition ROI."}, Case{"FG_TRANSFER_LEN", ""},
          Case{"FG_PARAM_DESCR", "-"}, Case{"DRA_Scratch32", "-"}, Case{"", "-"}, Case{"fg_width", "-"}}) {
        SCOPED_TRACE(c.name);
        std::array<char, 256> buffer{};
        std::strcpy(buffer.data(), c.name);
        EXPECT_EQ(get(FG_PARAM_DESCR, buffer.data(), 0, 6), 0);
        EXPECT_STREQ(buffer.data(), c.description);
        EXPECT_EQ(instance->description(c.name), c.description); // type 22, freed again
    }
}

} // namespace

// The simulated platform through the interfaces its consumers use (sim_platform_test.cpp): the
// board's registers through kalt_hw, the write journal, failure injection, acquisition and
// status, and the test-control side.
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

// ---- registers through kalt_hw ----

TEST_F(SimBoard, RegistersOfTheBoundDeviceHoldTheirWidth) {
    // For each register of the mini design, the test reads the reset value, writes all ones, and
    // reads back. A writable register must then hold exactly its low `width` bits. A read-only one
    // must refuse with KSIM_ERR_READ_ONLY and still read its reset value.
    for (const auto& r : kMiniRegisters) {
        SCOPED_TRACE(r.name);
        uint64_t value = 0;
        ASSERT_EQ(hwReadRegister(kDevice, r.id, &value), 0);
        EXPECT_EQ(value, r.reset);
        const int32_t rc = hwWriteRegister(kDevice, r.id, ~uint64_t{0});
        EXPECT_EQ(rc, r.writable ? 0 : KSIM_ERR_READ_ONLY);
        ASSERT_EQ(hwReadRegister(kDevice, r.id, &value), 0);
        // The 64-bit case is taken apart because shifting a 64-bit one left by 64 is undefined in
        // C++. For example, width 12 gives (1 << 12) - 1 = 0xFFF.
        const uint64_t all = r.width == 64 ? ~uint64_t{0} : (uint64_t{1} << r.width) - 1;
        EXPECT_EQ(value, r.writable ? all : r.reset);
    }
    uint64_t value = 0x1234;
    // Id 1 is not a register id of the mini design, since expectMiniDesign checks that no id
    // equals its 1-based number. A device of kDevice + 99 is unknown as well. Neither refused read
    // touches the caller's value, as the check of 0x1234 below shows.
    EXPECT_EQ(hwReadRegister(kDevice, 1, &value), KSIM_ERR_UNKNOWN);
    EXPECT_EQ(hwReadRegister(kDevice + 99, 101, &value), KSIM_ERR_UNKNOWN);
    EXPECT_EQ(value, 0x1234u);
    EXPECT_EQ(hwReadRegister(kDevice, 101, nullptr), KSIM_ERR_UNKNOWN);
    EXPECT_EQ(hwWriteRegister(kDevice + 99, 101, 1), KSIM_ERR_UNKNOWN);

    // The write made through device 0 is seen through kDevice, cut to the register's width:
    // 0x12345 reads back as 0x2345.
    EXPECT_EQ(ksim_setRegister(0, 103, 0x12345), 0) << "the control side writes read-only registers";
    EXPECT_EQ(ksim_getRegister(kDevice, 103, &value), 0);
    EXPECT_EQ(value, 0x2345u);

    // KSIM_ONCE fails only the next read, with the given code -77. The read after it succeeds and
    // returns the stored value.
    ksim_failRegisterRead(105, -77, KSIM_ONCE);
    EXPECT_EQ(hwReadRegister(kDevice, 105, &value), -77);
    EXPECT_EQ(hwReadRegister(kDevice, 105, &value), 0);
    EXPECT_EQ(value, 0xFF00000001u);
    // KSIM_ALWAYS fails every write until the same register is armed again with code 0, which
    // lifts the failure.
    ksim_failRegisterWrite(106, -78, KSIM_ALWAYS);
    EXPECT_EQ(hwWriteRegister(kDevice, 106, 1), -78);
    EXPECT_EQ(hwWriteRegister(kDevice, 106, 1), -78);
    ksim_failRegisterWrite(106, 0, KSIM_ALWAYS);
    EXPECT_EQ(hwWriteRegister(kDevice, 106, 1), 0);

    // ksim_reset brings registers back to their reset values, so register 106, written with 1
    // above, reads its reset pattern again.
    ksim_reset();
    EXPECT_EQ(hwReadRegister(kDevice, 106, &value), 0);
    EXPECT_EQ(value, 0x8000000000000001u);
}

TEST_F(SimBoard, TheBoardOutlivesTheInnerHandleAndIsSharedByHandlesOfOneDevice) {
    // The value 42 written here is the marker that must survive opening and freeing a second
    // handle on the same device and design.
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
    // Clearing first makes indices 0 to 4 exactly the five writes below.
    ksim_journalClear();
    uint32_t entries[2] = {11, 12};
    // As with the other records here, 2 selects unsigned 32-bit elements; this record writes two
    // of them starting at table entry 3.
    FieldAccess record{2, 3, 2, 0, entries};
    const int32_t unsignedId = id("Device1_Process0_Test_Unsigned");
    ASSERT_EQ(set<uint32_t>("Device1_Process0_Test_Unsigned", 5, KSIM_UINT32), 0);
    ASSERT_EQ(
        rt.Fg_setParameterWithType(handle, id("Device1_Process0_Test_Table"), &record, 0, KSIM_FIELD_ACCESS),
        0);
    ASSERT_EQ(rt.Fg_setParameterWithType(handle, id("Device1_Process0_Test_Label"), "abc", 3, KSIM_TEXT), 0);
    // The gain's maximum is 8.0, so 99.0 is refused. The refusal is still journalled, with its
    // result KSIM_ERR_RANGE, as w[3] checks.
    EXPECT_EQ(set<double>("Device1_Process0_Test_Gain", 99.0, KSIM_DOUBLE), KSIM_ERR_RANGE);
    const uint32_t timeout = 7;
    // Runtime-owned ids are journalled too, under their symbolic name, as w[4] shows.
    ASSERT_EQ(rt.Fg_setParameterWithType(handle, FG_TIMEOUT, &timeout, 0, KSIM_UINT32), 0);
    entries[0] = 0; // the journal holds a copy, not the caller's memory

    // While the journal is disabled, writes are not recorded: the write of 6 leaves the count at
    // 5.
    ksim_journalEnable(0);
    ASSERT_EQ(set<uint32_t>("Device1_Process0_Test_Unsigned", 6, KSIM_UINT32), 0);
    ksim_journalEnable(1);

    ASSERT_EQ(ksim_journalCount(), 5);
    std::vector<KsimWrite> w(5);
    for (int32_t i = 0; i < 5; ++i) {
        ASSERT_EQ(ksim_journalEntry(i, &w[static_cast<std::size_t>(i)]), 0);
    }
    // An index one past the last entry is refused.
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
    // A field-access entry holds the 24-byte record followed by its elements, 2 × 4 bytes. That is
    // why the elements are read from offset 24, and why setting entries[0] = 0 above left the copy
    // at 11.
    ASSERT_EQ(w[1].size, 24u + 8u);
    uint32_t copied[2];
    std::memcpy(copied, w[1].data + 24, 8);
    EXPECT_EQ(copied[0], 11u);
    EXPECT_EQ(copied[1], 12u);

    EXPECT_STREQ(w[2].name, "Device1_Process0_Test_Label");
    // The fourth argument of the text write, 3, is stored as the entry's dmaIndex. It is not a
    // length.
    EXPECT_EQ(w[2].dmaIndex, 3u);
    // The stored text is 4 bytes: "abc" plus its terminating NUL.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(w[2].data), w[2].size), std::string("abc", 4));

    EXPECT_STREQ(w[3].name, "Device1_Process0_Test_Gain");
    EXPECT_EQ(w[3].result, KSIM_ERR_RANGE);
    EXPECT_STREQ(w[4].name, "FG_TIMEOUT");
    EXPECT_EQ(w[4].id, FG_TIMEOUT);

    ksim_reset();
    // A reset empties the journal as well as the registers.
    EXPECT_EQ(ksim_journalCount(), 0);
}

// The 32-bit value of every entry held, oldest first.
std::vector<uint32_t> journalledValues() {
    // Entries whose size is not 4 contribute 0, so position i of the result is always journal
    // entry i.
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
    // Half-open range [from, to); for example, counting(3, 6) gives {3, 4, 5}.
    std::vector<uint32_t> values;
    for (uint32_t v = from; v < to; ++v) {
        values.push_back(v);
    }
    return values;
}

TEST_F(SimBoard, JournalKeepsTheMostRecentWritesUpToItsLimitInOrder) {
    // Passing -1 only queries. Every call returns the limit in force before it, as the calls with
    // 10 and KSIM_JOURNAL_ALL show.
    ASSERT_EQ(ksim_journalLimit(-1), KSIM_JOURNAL_DEFAULT_LIMIT) << "bounded without being asked";
    constexpr uint32_t kLimit = KSIM_JOURNAL_DEFAULT_LIMIT;
    constexpr uint32_t kWrites = kLimit + 100;
    for (uint32_t v = 0; v < kWrites; ++v) {
        ASSERT_EQ(set<uint32_t>("Device1_Process0_Test_Unsigned", v, KSIM_UINT32), 0);
    }
    EXPECT_EQ(ksim_journalCount(), static_cast<int32_t>(kLimit));
    // Of kLimit + 100 writes, the 100 oldest are dropped and values 100 to kWrites - 1 remain.
    EXPECT_EQ(ksim_journalDropped(), 100);
    EXPECT_EQ(journalledValues(), counting(100, kWrites)) << "the most recent ones, oldest first";

    // A smaller limit drops the oldest at once; keeping all lets the journal grow again.
    EXPECT_EQ(ksim_journalLimit(10), static_cast<int32_t>(kLimit));
    // Lowering the limit to 10 evicts at once. The dropped count grows from 100 to 100 + (kLimit -
    // 10) = kWrites - 10.
    EXPECT_EQ(journalledValues(), counting(kWrites - 10, kWrites));
    EXPECT_EQ(ksim_journalDropped(), kWrites - 10);
    // KSIM_JOURNAL_ALL lifts the bound. The 20 further writes are all kept, and the dropped count
    // does not move.
    EXPECT_EQ(ksim_journalLimit(KSIM_JOURNAL_ALL), 10);
    for (uint32_t v = kWrites; v < kWrites + 20; ++v) {
        ASSERT_EQ(set<uint32_t>("Device1_Process0_Test_Unsigned", v, KSIM_UINT32), 0);
    }
    EXPECT_EQ(journalledValues(), counting(kWrites - 10, kWrites + 20));
    EXPECT_EQ(ksim_journalDropped(), kWrites - 10);

    // Clearing keeps the limit; a reset brings back the default.
    ksim_journalClear();
    // Clearing zeroes the dropped count and the byte measure but leaves the limit at
    // KSIM_JOURNAL_ALL.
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
    // One cycle opens a handle, makes seven writes, and frees the handle. After each cycle nothing
    // of the freed handle may remain except its journal entries.
    auto cycle = [&](uint32_t n) {
        void* created = rt.Fg_InitHandleSlaveAware("Mini.hap", kDevice, hap, 0);
        ASSERT_NE(created, nullptr);
        auto write = [&](const char* name, const void* value, int32_t type) {
            rt.Fg_setParameterWithType(created, rt.Fg_getParameterIdByName(created, name), value, 0, type);
        };
        const double gain = 2.0;
        const double tooHigh = 99.0;
        // n % 4096 keeps the table entry within the table's maximum of 4095, so the table write is
        // accepted on every cycle.
        table[0] = n % 4096;
        write("Device1_Process0_Test_Unsigned", &n, KSIM_UINT32);
        write("Device1_Process0_Test_WideUnsigned", &n, KSIM_UINT32);
        write("Device1_Process0_Test_Gain", &gain, KSIM_DOUBLE);
        // The refused 99.0 stays in the cycle because refusals are journalled too. It counts as
        // one of the kWritesPerCycle writes.
        write("Device1_Process0_Test_Gain", &tooHigh, KSIM_DOUBLE);
        write("Device1_Process0_Test_Label", "camera", KSIM_TEXT);
        write("Device1_Process0_Test_Table", &record, KSIM_FIELD_ACCESS);
        write("FG_TIMEOUT", &n, KSIM_UINT32);
        ASSERT_EQ(rt.Fg_FreeGrabber(created), 0);
    };
    ksim_journalClear();
    constexpr uint32_t kWritesPerCycle = 7;
    // This is enough cycles to pass the default limit. For a limit L, 7 × (L / 7 + 1) exceeds L.
    constexpr uint32_t kCyclesToFill = KSIM_JOURNAL_DEFAULT_LIMIT / kWritesPerCycle + 1;
    uint32_t n = 0;
    for (; n < kCyclesToFill / 2; ++n) {
        cycle(n);
    }
    // The measure is taken while the journal is still below its limit, so the next comparison
    // shows the bytes growing with the entries held.
    const uint64_t halfFull = ksim_journalBytes();
    EXPECT_GT(halfFull, 0u);
    for (; n < kCyclesToFill; ++n) {
        cycle(n);
    }
    const uint64_t full = ksim_journalBytes();
    EXPECT_GT(full, halfFull) << "the measure follows the entries held";
    // Both byte measures are taken at a cycle boundary (7 × kCyclesToFill and 7 × 4 ×
    // kCyclesToFill writes). The L entries held therefore cover the same mix of entry kinds and
    // sizes, and the totals must match.
    for (; n < 4 * kCyclesToFill; ++n) {
        cycle(n);
    }
    EXPECT_EQ(ksim_journalCount(), KSIM_JOURNAL_DEFAULT_LIMIT);
    // Every write beyond the limit is dropped: n cycles × 7 writes, minus the default limit.
    EXPECT_EQ(ksim_journalDropped(), int64_t{n} * kWritesPerCycle - KSIM_JOURNAL_DEFAULT_LIMIT);
    EXPECT_EQ(ksim_journalBytes(), full) << "three times as many cycles, the same journal size";
}

// ---- failure injection ----

TEST_F(SimBoard, InjectedParameterFailuresHitTheNamedParameterOnceOrAlways) {
    const char* name = "Device1_Process0_Test_Unsigned";
    // A one-time write failure returns the injected code and sets it as the handle's last error
    // number. The parameter keeps its value 7, and the next write succeeds and resets the last
    // error to 0.
    ksim_failWrite(name, -4711, KSIM_ONCE);
    EXPECT_EQ(set<uint32_t>(name, 8, KSIM_UINT32), -4711);
    EXPECT_EQ(rt.Fg_getLastErrorNumber(handle), -4711);
    EXPECT_EQ(get<uint32_t>(name, KSIM_UINT32), 7u) << "a failed write changes nothing";
    EXPECT_EQ(set<uint32_t>(name, 8, KSIM_UINT32), 0);
    EXPECT_EQ(rt.Fg_getLastErrorNumber(handle), 0);

    // While a read failure is armed, each read yields the injected code, and get<> hands back 0.
    ksim_failRead(name, -4712, KSIM_ALWAYS);
    int32_t rc = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(get<uint32_t>(name, KSIM_UINT32, &rc), 0u);
        EXPECT_EQ(rc, -4712);
    }
    // Signed holds -5 by default; read as UINT32 it is the bit pattern 0xFFFFFFFB.
    EXPECT_EQ(get<uint32_t>("Device1_Process0_Test_Signed", KSIM_UINT32, &rc), static_cast<uint32_t>(-5));
    EXPECT_EQ(rc, 0) << "other parameters are not affected";
    // Arming with code 0 lifts the failure, and the read sees the 8 written earlier.
    ksim_failRead(name, 0, KSIM_ALWAYS);
    EXPECT_EQ(get<uint32_t>(name, KSIM_UINT32, &rc), 8u);

    // Runtime-owned parameters can be failed by name too, and ksim_reset lifts every injected
    // failure.
    ksim_failWrite("FG_TIMEOUT", -4713, KSIM_ALWAYS);
    const uint32_t timeout = 9;
    EXPECT_EQ(rt.Fg_setParameterWithType(handle, FG_TIMEOUT, &timeout, 0, KSIM_UINT32), -4713);
    ksim_reset();
    EXPECT_EQ(rt.Fg_setParameterWithType(handle, FG_TIMEOUT, &timeout, 0, KSIM_UINT32), 0);
}

TEST_F(SimBoard, InjectedInitialisationFailureReportsItsLastErrorNumber) {
    // Zero and positive codes also make initialisation fail. The last error number, asked with a
    // null handle, reports exactly the armed code.
    for (int32_t code : {-2040, 0, 5}) {
        SCOPED_TRACE(code);
        ksim_failInit(code, KSIM_ONCE);
        EXPECT_EQ(rt.Fg_InitHandleSlaveAware("Mini.hap", kDevice, hap, 0), nullptr);
        EXPECT_EQ(rt.Fg_getLastErrorNumber(nullptr), code);
    }
    void* again = rt.Fg_InitHandle("Mini.hap", kDevice, hap);
    ASSERT_NE(again, nullptr);
    // A handle made through Fg_InitHandle is recorded as init function 2; Fg_InitHandleSlaveAware
    // records 1 (see ControlReads...).
    EXPECT_EQ(ksim_handleInitFunction(again), 2);
    EXPECT_EQ(rt.Fg_FreeGrabber(again), 0);

    // A null hardware-applet handle is refused, and KSIM_ERR_INVALID_HANDLE is left as the last
    // error.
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
        // Each call is armed to return -5 while the last error becomes -2999. The call's result
        // and the last error number therefore differ, and each is checked.
        ksim_failCall(c.function, -5, -2999, KSIM_ONCE);
        EXPECT_EQ(c.call(), -5);
        EXPECT_EQ(rt.Fg_getLastErrorNumber(handle), -2999);
        // The second call is not failed, so its result must differ from -5.
        EXPECT_NE(c.call(), -5) << "once means once";
    }
    // For a pointer-returning call, a result of 0 shows as nullptr.
    ksim_failCall("Fg_getParameterInfo", 0, -3, KSIM_ALWAYS);
    EXPECT_EQ(rt.Fg_getParameterInfo(handle, 0), nullptr);
    EXPECT_EQ(rt.Fg_getLastErrorNumber(handle), -3);
    // After arming with mode -1, the call gives a tree again.
    ksim_failCall("Fg_getParameterInfo", 0, 0, -1);
    EXPECT_NE(rt.Fg_getParameterInfo(handle, 0), nullptr);

    // Freeing returns the injected -6, yet the live handle count drops to 0. The handle is cleared
    // because it no longer names a live handle.
    ksim_failCall("Fg_FreeGrabber", -6, -6, KSIM_ONCE);
    EXPECT_EQ(rt.Fg_FreeGrabber(handle), -6);
    EXPECT_EQ(ksim_liveHandleCount(), 0) << "the handle is freed all the same";
    handle = nullptr;
}

// ---- acquisition and status ----

TEST_F(SimBoard, AcquisitionCountsPicturesUpToItsPictureCount) {
    EXPECT_EQ(rt.Fg_getAppletId(handle, 0), 4242);
    // Stopping before any acquisition is refused and recorded as the last error. A blocking wait
    // with no acquisition times out.
    EXPECT_EQ(rt.Fg_stopAcquireEx(handle, 0, 0, 0), KSIM_ERR_NOT_RUNNING);
    EXPECT_EQ(rt.Fg_getLastErrorNumber(handle), KSIM_ERR_NOT_RUNNING);
    EXPECT_EQ(rt.Fg_getLastPicNumberBlockingEx(handle, 1, 0, 5, 0), KSIM_ERR_TIMEOUT);
    // DMA index 1 is refused; the board reports FG_NR_OF_DMAS as 1.
    EXPECT_EQ(rt.Fg_AcquireEx(handle, 1, 0, 0, 0), KSIM_ERR_UNKNOWN);

    // With a picture count of 3, each poll advances the last picture number by one, up to 3. A
    // wait for picture 4 then times out, and the status reports 3.
    ASSERT_EQ(rt.Fg_AcquireEx(handle, 0, 3, 0, 0), 0);
    // Starting a running acquisition again is refused with KSIM_ERR_RUNNING.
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

    // With picture count 0, a blocking wait for picture 1000 returns 1000.
    ASSERT_EQ(rt.Fg_AcquireEx(handle, 0, 0, 0, 0), 0) << "a new acquisition restarts the count";
    EXPECT_EQ(rt.Fg_getLastPicNumberBlockingEx(handle, 1000, 0, 5, 0), 1000);
    EXPECT_EQ(rt.Fg_FreeGrabber(handle), 0);
    // After freeing, the pointer no longer names a handle, and its last error still reports
    // KSIM_ERR_INVALID_HANDLE.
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
    // Each line of the saved file is read as name=value, splitting at the first '='. Lines without
    // '=' are skipped.
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) {
            values[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    in.close();
    std::remove(file);
    // 50 entries, one per design parameter; the parameter tree test also counts 50.
    EXPECT_EQ(values.size(), 50u);
    EXPECT_EQ(values["Device1_Process0_Test_Signed"], "-12");
    EXPECT_EQ(values["Device1_Process0_Test_Label"], "mini");
    // An unset signed array is saved as its entries joined by commas.
    EXPECT_EQ(values["Device1_Process0_Test_Offsets"], "-1,-1,-1,-1,-1,-1,-1,-1");
    // A path in a missing folder cannot be opened, so the call yields KSIM_ERR_FILE.
    EXPECT_EQ(rt.Fg_saveConfig(handle, "no/such/folder/x.cfg"), KSIM_ERR_FILE);
}

// ---- the test-control side ----

TEST_F(SimBoard, ControlReadsAndWritesTheGivenOrMostRecentHandle) {
    // The second handle, on kDevice + 1 with flags 0x11, becomes the current handle. Control calls
    // given nullptr act on it.
    void* second = rt.Fg_InitHandleSlaveAware("Mini.hap", kDevice + 1, hap, 0x11);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ksim_currentHandle(), second);
    EXPECT_EQ(ksim_liveHandleCount(), 2);
    EXPECT_EQ(ksim_handleFlags(second), 0x11u);
    EXPECT_EQ(ksim_handleInitFunction(second), 1);
    EXPECT_EQ(ksim_handleDevice(second), kDevice + 1);
    EXPECT_EQ(ksim_handleHardwareApplet(second), hap);

    const uint32_t pixel = 4000;
    // Passing nullptr writes to the most recent handle, here the second one.
    ASSERT_EQ(ksim_setValue(nullptr, "Device1_Process0_Monitor_PixelValue", &pixel, KSIM_UINT32), 0)
        << "read-only for the runtime, settable by a test";
    uint32_t onSecond = 0;
    ASSERT_EQ(rt.Fg_getParameterWithType(second,
                                         ksim_parameterId(second, "Device1_Process0_Monitor_PixelValue"),
                                         &onSecond, 0, KSIM_UINT32),
              0);
    EXPECT_EQ(onSecond, pixel);
    // The fixture's handle still reads 0, since values are kept per inner handle.
    EXPECT_EQ(get<uint32_t>("Device1_Process0_Monitor_PixelValue", KSIM_UINT32), 0u)
        << "each inner handle has its own values";

    const uint32_t outOfRange = 4096;
    // The control side still enforces the parameter's maximum, 4095: writing 4096 is refused.
    EXPECT_EQ(ksim_setValue(handle, "Device1_Process0_Monitor_PixelValue", &outOfRange, KSIM_UINT32),
              KSIM_ERR_RANGE);
    EXPECT_EQ(ksim_setValue(handle, "NoSuchParameter", &outOfRange, KSIM_UINT32), KSIM_ERR_UNKNOWN);
    char* text = nullptr;
    // A text handed out by ksim_getValue is released with ksim_freeText.
    ASSERT_EQ(ksim_getValue(handle, "Device1_Process0_Debug_Type0", &text, KSIM_TEXT_HANDED_OUT), 0);
    EXPECT_STREQ(text, "InjectMonitor");
    ksim_freeText(text);

    EXPECT_EQ(rt.Fg_FreeGrabber(second), 0);
    // Once the second handle is freed, the fixture's handle is current again, and the freed one is
    // refused.
    EXPECT_EQ(ksim_currentHandle(), handle);
    EXPECT_EQ(ksim_getValue(second, "Device1_Process0_Monitor_PixelValue", &onSecond, KSIM_UINT32),
              KSIM_ERR_INVALID_HANDLE);
}

TEST_F(SimBoard, ConcurrentAccessFromSeveralThreadsStaysConsistent) {
    const int32_t counterId = id("Device1_Process0_Test_WideUnsigned");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread writes values tagged with its index in the upper 32 bits and its loop
        // counter in the lower 32. Any value read back must therefore have a low half below 500,
        // whichever thread wrote it.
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
    // 4 threads × 500 writes each. None may be lost from the journal or the register write count.
    EXPECT_EQ(ksim_journalCount(), 2000);
    EXPECT_EQ(ksim_registerWriteCount(), 2000);
}

} // namespace

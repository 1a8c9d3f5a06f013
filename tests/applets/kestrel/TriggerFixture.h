// A Kestrel instance on the simulated board for the trigger tests. It is created without the
// defaults, so the journal holds only what a test itself makes the library write; helpers set
// and read SDK parameters through the exports and read the design's write journal with the
// trigger module's prefix Device1_Process1_Trigger_ left off.
#pragma once

#include "AppletClient.h"

#include "kalt_sim/simctl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace kestrel_trigger_test {

// The serial the instance is created on in SetUp.
inline constexpr std::uint64_t kDevice = 0x7A11;
// Codes the exports return, as the tests expect them. Every helper below treats 0 as success.
inline constexpr std::int32_t kValueNotAllowed = -6000;
inline constexpr std::int32_t kTimingNotAchievable = -2079;
inline constexpr std::int32_t kDownscaleTiming = -2078;
inline constexpr std::int32_t kNotSoftwareMode = -2140;
inline constexpr std::int32_t kNotStarted = -2141;
inline constexpr std::int32_t kBusy = -60;
inline constexpr std::int32_t kInjected = -7777; // a runtime failure the tests inject

// SDK ids.
inline constexpr std::int32_t FG_TRIGGER_FRAMESPERSECOND = 90;
inline constexpr std::int32_t FG_TRIGGERIN_SRC = 8110;
inline constexpr std::int32_t FG_TRIGGERIN_POLARITY = 8116;
inline constexpr std::int32_t FG_SENDSOFTWARETRIGGER = 8800;
inline constexpr std::int32_t FG_SOFTWARETRIGGER_QUEUE_FILLLEVEL = 8802;
inline constexpr std::int32_t FG_SOFTWARETRIGGER_IS_BUSY = 110075;
inline constexpr std::int32_t FG_GPI = 140100;
inline constexpr std::int32_t FG_FRONT_GPI = 200382;
inline constexpr std::int32_t FG_TRIGGEROUT_SELECT_GPO_0 = 200384;
inline constexpr std::int32_t FG_TRIGGEROUT_SELECT_FRONT_GPO_0 = 200392;
inline constexpr std::int32_t FG_TRIGGERIN_STATS_SOURCE = 200398;
inline constexpr std::int32_t FG_TRIGGERIN_STATS_POLARITY = 200399;
inline constexpr std::int32_t FG_AREATRIGGERMODE = 300200;
inline constexpr std::int32_t FG_TRIGGERSTATE = 300201;
inline constexpr std::int32_t FG_TRIGGER_EXCEEDED_PERIOD_LIMITS = 300202;
inline constexpr std::int32_t FG_TRIGGER_EXCEEDED_PERIOD_LIMITS_CLEAR = 300203;
inline constexpr std::int32_t FG_TRIGGERIN_DEBOUNCE = 300204;
inline constexpr std::int32_t FG_TRIGGERIN_DOWNSCALE = 300205;
inline constexpr std::int32_t FG_TRIGGERIN_DOWNSCALE_PHASE = 300206;
inline constexpr std::int32_t FG_TRIGGERIN_STATS_PULSECOUNT = 300207;
inline constexpr std::int32_t FG_TRIGGERIN_STATS_PULSECOUNT_CLEAR = 300208;
inline constexpr std::int32_t FG_TRIGGERIN_STATS_FREQUENCY = 300209;
inline constexpr std::int32_t FG_TRIGGERIN_STATS_MINFREQUENCY = 300210;
inline constexpr std::int32_t FG_TRIGGERIN_STATS_MAXFREQUENCY = 300211;
inline constexpr std::int32_t FG_TRIGGERIN_STATS_MINMAXFREQUENCY_CLEAR = 300212;
inline constexpr std::int32_t FG_TRIGGER_MULTIPLY_PULSES = 300213;
inline constexpr std::int32_t FG_TRIGGERQUEUE_MODE = 300214;
inline constexpr std::int32_t FG_TRIGGERQUEUE_FILLLEVEL = 300215;
inline constexpr std::int32_t FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE = 300216; // + 4 n per generator n
inline constexpr std::int32_t FG_TRIGGEROUT_STATS_SOURCE = 300236;
inline constexpr std::int32_t FG_TRIGGEROUT_STATS_PULSECOUNT = 300237;
inline constexpr std::int32_t FG_TRIGGEROUT_STATS_PULSECOUNT_CLEAR = 300238;
inline constexpr std::int32_t FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_ON_THRESHOLD = 300240;
inline constexpr std::int32_t FG_TRIGGER_QUEUE_FILLLEVEL_EVENT_OFF_THRESHOLD = 300241;
inline constexpr std::int32_t FG_TRIGGER_OUTPUT_EVENT_SELECT = 300242;
inline constexpr std::int32_t FG_MISSING_CAMERA_FRAME_RESPONSE = 300248;
inline constexpr std::int32_t FG_MISSING_CAMERA_FRAME_RESPONSE_CLEAR = 300249;
inline constexpr std::int32_t FG_TRIGGERCC_SELECT0 = 300250;

// The four parameters of pulse-form generator n.
constexpr std::int32_t pulseFormDownscale(int n) {
    // Generator n's four ids form a block starting at 300216 + 4n: generator 1 has downscale
    // 300220, phase 300221, delay 300222 and width 300223.
    return FG_TRIGGER_PULSEFORMGEN0_DOWNSCALE + 4 * n;
}
constexpr std::int32_t pulseFormPhase(int n) {
    return pulseFormDownscale(n) + 1;
}
constexpr std::int32_t pulseFormDelay(int n) {
    return pulseFormDownscale(n) + 2;
}
constexpr std::int32_t pulseFormWidth(int n) {
    return pulseFormDownscale(n) + 3;
}

// Values of FG_AREATRIGGERMODE.
inline constexpr std::int32_t kGenerator = 1;
inline constexpr std::int32_t kExternal = 2;
inline constexpr std::int32_t kSoftware = 4;
// Values of FG_TRIGGERSTATE.
inline constexpr std::int32_t kActive = 0;
inline constexpr std::int32_t kAsyncStop = 1;
inline constexpr std::int32_t kSyncStop = 2;

// One design write: the name below the trigger module and the value.
struct Write {
    // The register name with kTriggerPrefix removed. Names outside the trigger module keep their
    // full name.
    std::string name;
    // The written bytes copied into a zeroed 64-bit value. The value is 0 when there is no data or
    // the size is neither 4 nor 8.
    std::uint64_t value;
    // Defaulted equality lets a test compare a whole journal with EXPECT_EQ against a list of
    // expected writes.
    bool operator==(const Write&) const = default;
};
// Without this printer, gtest would show a failing Write as raw bytes; with it, each write appears
// as name:=value.
inline std::ostream& operator<<(std::ostream& out, const Write& write) {
    return out << write.name << ":=" << write.value;
}

inline const std::string kTriggerPrefix = "Device1_Process1_Trigger_";

class TriggerTest : public ::testing::Test {
protected:
    // The simulator is reset before the instance is created so nothing from an earlier test
    // remains. The journal is cleared after creation so the writes made while creating the
    // instance never reach a test.
    void SetUp() override {
        ksim_reset();
        ASSERT_TRUE(library.loaded()) << library.error();
        instance = std::make_unique<kalt::host::AppletInstance>(library, kDevice, 1u);
        ASSERT_TRUE(instance->created()) << instance->creationError();
        ksim_journalClear();
    }
    void TearDown() override {
        // The instance is destroyed first so that its teardown still runs against the simulated
        // board it was created on; only then is the board reset.
        instance.reset();
        ksim_reset();
    }

    const kalt::host::AppletExports& exports() { return library.exports(); }

    // The type code passed to the export decides how the pointer is read: 1 for int32, 2 for
    // uint32, 5 for double, the same codes the getters use. The export's return code comes back
    // unchanged so tests can compare it with kValueNotAllowed and the other codes above.
    std::int32_t setInt(std::int32_t id, std::int32_t value) {
        return exports().Fg_setParameterWithType(instance->slot(), id, &value, 0, 1);
    }
    std::int32_t setUInt(std::int32_t id, std::uint32_t value) {
        return exports().Fg_setParameterWithType(instance->slot(), id, &value, 0, 2);
    }
    std::int32_t setDouble(std::int32_t id, double value) {
        return exports().Fg_setParameterWithType(instance->slot(), id, &value, 0, 5);
    }
    template <class T> std::int32_t get(std::int32_t id, T* value, std::int32_t type) {
        return exports().Fg_getParameterWithType(instance->slot(), id, value, 0, type);
    }
    std::int32_t getInt(std::int32_t id) {
        // The sentinels -1, 0xDEADBEEF and -1.0 stay in place when the get fails. EXPECT_EQ
        // already records that failure, and the value is still returned so the test can go on.
        std::int32_t value = -1;
        EXPECT_EQ(get(id, &value, 1), 0) << "get " << id;
        return value;
    }
    std::uint32_t getUInt(std::int32_t id) {
        std::uint32_t value = 0xDEADBEEF;
        EXPECT_EQ(get(id, &value, 2), 0) << "get " << id;
        return value;
    }
    double getDouble(std::int32_t id) {
        double value = -1.0;
        EXPECT_EQ(get(id, &value, 5), 0) << "get " << id;
        return value;
    }

    // The design writes since the journal was last cleared.
    static std::vector<Write> journal() {
        std::vector<Write> writes;
        // The count is read again on each pass, and entries are read by index from 0.
        for (std::int32_t i = 0; i < ksim_journalCount(); ++i) {
            KsimWrite entry{};
            EXPECT_EQ(ksim_journalEntry(i, &entry), 0);
            std::string name = entry.name != nullptr ? entry.name : "";
            // rfind with position 0 tests only whether the name starts with the prefix.
            if (name.rfind(kTriggerPrefix, 0) == 0) {
                name = name.substr(kTriggerPrefix.size());
            }
            std::uint64_t value = 0;
            // Only 4- or 8-byte writes are copied. A 4-byte write fills the first four bytes, and
            // the rest of value stays zero.
            if (entry.data != nullptr && (entry.size == 4 || entry.size == 8)) {
                std::memcpy(&value, entry.data, entry.size);
            }
            writes.push_back({name, value});
        }
        return writes;
    }
    // Reading and clearing in one call means the next journal() sees only writes made after this
    // call.
    static std::vector<Write> takeJournal() {
        std::vector<Write> writes = journal();
        ksim_journalClear();
        return writes;
    }

    // A design value of the trigger module, by its name below the module.
    static std::uint32_t design(const std::string& name) {
        std::uint32_t value = 0;
        // Type code 2 reads the value as uint32, as in getUInt.
        EXPECT_EQ(ksim_getValue(nullptr, (kTriggerPrefix + name).c_str(), &value, 2), 0) << name;
        return value;
    }
    static void setDesign(const std::string& name, std::uint32_t value) {
        // An ASSERT inside a void helper returns from the helper only. The calling test goes on
        // unless it checks for fatal failures.
        ASSERT_EQ(ksim_setValue(nullptr, (kTriggerPrefix + name).c_str(), &value, 2), 0) << name;
    }
    // An injected write failure returns kInjected and by default fires once (KSIM_ONCE). A read
    // failure defaults to KSIM_ALWAYS.
    static void failWrite(const std::string& name, std::int32_t mode = KSIM_ONCE) {
        ksim_failWrite((kTriggerPrefix + name).c_str(), kInjected, mode);
    }
    static void failRead(const std::string& name, std::int32_t mode = KSIM_ALWAYS) {
        ksim_failRead((kTriggerPrefix + name).c_str(), kInjected, mode);
    }

    // From the start (Generator, Sync Stop) to the mode and state given, then a clear journal.
    void reach(std::int32_t mode, std::int32_t state) {
        // For Active, the state is set before the mode; for the stop states, the mode is set
        // before the state. Each ASSERT ends the helper at the first step the library refuses,
        // before the journal is cleared.
        if (state == kActive) {
            ASSERT_EQ(setInt(FG_TRIGGERSTATE, kActive), 0);
            ASSERT_EQ(setInt(FG_AREATRIGGERMODE, mode), 0);
        } else {
            ASSERT_EQ(setInt(FG_AREATRIGGERMODE, mode), 0);
            ASSERT_EQ(setInt(FG_TRIGGERSTATE, state), 0);
        }
        ksim_journalClear();
    }

    const ParameterInfoNode* node(std::int32_t id) { return instance->nodeOf(id); }

    // The text between <Max> and </Max> (or Min) of an integer feature in the GenApi document.
    std::string xmlLimit(const std::string& feature, const std::string& limit) {
        // The first call passes nullptr to learn the size, and the second fills a buffer of
        // exactly that size.
        std::uint64_t size = 0;
        EXPECT_EQ(exports().Fg_getParameterInfoXML(instance->slot(), 0, nullptr, &size), 0);
        std::string document(size, '\0');
        EXPECT_EQ(exports().Fg_getParameterInfoXML(instance->slot(), 0, document.data(), &size), 0);
        // The feature is looked up by its single-quoted Integer element. The limit tags are
        // searched only from that point on, so the first matching tag after the feature's start is
        // used.
        std::size_t at = document.find("<Integer Name='" + feature + "'>");
        if (at == std::string::npos) {
            return "(no feature " + feature + ")";
        }
        std::size_t open = document.find("<" + limit + ">", at);
        std::size_t close = document.find("</" + limit + ">", open);
        if (open == std::string::npos || close == std::string::npos) {
            return "(no " + limit + ")";
        }
        // This skips past the opening tag: the limit name plus 2 characters for the angle
        // brackets, so "Max" skips 5 characters.
        open += limit.size() + 2;
        return document.substr(open, close - open);
    }

    // The library is loaded by name when the fixture is built, and SetUp asserts that the load
    // succeeded before creating the instance.
    kalt::host::AppletLibrary library{"Kestrel"};
    std::unique_ptr<kalt::host::AppletInstance> instance;
};

} // namespace kestrel_trigger_test

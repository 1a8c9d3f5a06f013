// An instance of an applet with the area trigger system (the test's parameter names the applet)
// on the simulated board. It is created without the defaults, so the journal holds only what a
// test itself makes the library write; helpers set and read SDK parameters through the exports
// and read the design's write journal with the trigger module's prefix Device1_Process1_Trigger_
// left off.
#pragma once

#include "AppletCapabilities.h"
#include "AppletTestSupport.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace area_trigger_test {

using namespace kalt::sdk;
using kalt_test::kValueNotAllowed;

inline constexpr std::uint64_t kDevice = 0x7A11;
inline constexpr std::int32_t kTimingNotAchievable = -2079;
inline constexpr std::int32_t kDownscaleTiming = -2078;
inline constexpr std::int32_t kNotSoftwareMode = -2140;
inline constexpr std::int32_t kNotStarted = -2141;
inline constexpr std::int32_t kBusy = -60;
inline constexpr std::int32_t kInjected = -7777; // a runtime failure the tests inject

// The four parameters of pulse-form generator n.
constexpr std::int32_t pulseFormDownscale(int n) {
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

inline constexpr std::int32_t kGenerator = 1;
inline constexpr std::int32_t kExternal = 2;
inline constexpr std::int32_t kSoftware = 4;
inline constexpr std::int32_t kActive = 0;
inline constexpr std::int32_t kAsyncStop = 1;
inline constexpr std::int32_t kSyncStop = 2;

// One design write: the name below the trigger module and the value.
struct Write {
    std::string name;
    std::uint64_t value;
    bool operator==(const Write&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Write& write) {
    return out << write.name << ":=" << write.value;
}

inline const std::string kTriggerPrefix = "Device1_Process1_Trigger_";

class TriggerTest : public kalt_test::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        open(kDevice, 1u);
        ASSERT_TRUE(instance->created());
        ksim_journalClear();
    }

    // The design writes since the journal was last cleared.
    static std::vector<Write> journal() {
        std::vector<Write> writes;
        for (const kalt_test::JournalWrite& write : kalt_test::journalWrites()) {
            std::string name = write.name;
            if (name.rfind(kTriggerPrefix, 0) == 0) {
                name = name.substr(kTriggerPrefix.size());
            }
            writes.push_back({name, write.bits});
        }
        return writes;
    }
    static std::vector<Write> takeJournal() {
        std::vector<Write> writes = journal();
        ksim_journalClear();
        return writes;
    }

    // A design value of the trigger module, by its name below the module.
    static std::uint32_t design(const std::string& name) {
        std::uint32_t value = 0;
        EXPECT_EQ(ksim_getValue(nullptr, (kTriggerPrefix + name).c_str(), &value, 2), 0) << name;
        return value;
    }
    static void setDesign(const std::string& name, std::uint32_t value) {
        ASSERT_EQ(ksim_setValue(nullptr, (kTriggerPrefix + name).c_str(), &value, 2), 0) << name;
    }
    static void failWrite(const std::string& name, std::int32_t mode = KSIM_ONCE) {
        ksim_failWrite((kTriggerPrefix + name).c_str(), kInjected, mode);
    }
    static void failRead(const std::string& name, std::int32_t mode = KSIM_ALWAYS) {
        ksim_failRead((kTriggerPrefix + name).c_str(), kInjected, mode);
    }

    // From the start (Generator, Sync Stop) to the mode and state given, then a clear journal.
    void reach(std::int32_t mode, std::int32_t state) {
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
        std::uint64_t size = 0;
        EXPECT_EQ(exports().Fg_getParameterInfoXML(instance->slot(), 0, nullptr, &size), 0);
        std::string document(size, '\0');
        EXPECT_EQ(exports().Fg_getParameterInfoXML(instance->slot(), 0, document.data(), &size), 0);
        std::size_t at = document.find("<Integer Name='" + feature + "'>");
        if (at == std::string::npos) {
            return "(no feature " + feature + ")";
        }
        std::size_t open = document.find("<" + limit + ">", at);
        std::size_t close = document.find("</" + limit + ">", open);
        if (open == std::string::npos || close == std::string::npos) {
            return "(no " + limit + ")";
        }
        open += limit.size() + 2;
        return document.substr(open, close - open);
    }
};

} // namespace area_trigger_test

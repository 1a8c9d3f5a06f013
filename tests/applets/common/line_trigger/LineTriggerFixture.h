// An instance of an applet with the line-scan trigger system (the test's parameter names the
// applet) on the simulated board. It is created without the defaults, so the journal holds only
// what a test itself makes the library write; helpers set and read SDK parameters through the
// exports, read the design's write journal with the module prefixes left off, and read the
// access and limits of parameter-information nodes as Fg_getParameterInfo gives them.
#pragma once

#include "AppletCapabilities.h"
#include "AppletTestSupport.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace line_trigger_test {

using namespace kalt::sdk;
using kalt_test::kReadOnly;
using kalt_test::kReadWrite;
using kalt_test::kValueNotAllowed;

inline constexpr std::uint64_t kDevice = 0x11E5;
inline constexpr std::int32_t kInjected = -7777; // a runtime failure the tests inject

// One design write: the name without its module prefix, the type code and the value's bits.
struct Write {
    std::string name;
    std::int32_t type;
    std::uint64_t bits;
    bool operator==(const Write&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Write& write) {
    out << write.name << ":=";
    if (write.type == 5) {
        return out << std::bit_cast<double>(write.bits) << " (double)";
    }
    return out << write.bits;
}
// A 32-bit write (type 2) and a microsecond write (type 5), as the expectations name them.
inline Write u32(const std::string& name, std::uint32_t value) {
    return {name, 2, value};
}
inline Write us(const std::string& name, double microseconds) {
    return {name, 5, std::bit_cast<std::uint64_t>(microseconds)};
}

// The prefixes left off design names, longest first.
inline const std::vector<std::string> kPrefixes = {"Device1_Process0_Trigger_Trigger_",
                                                   "Device1_Process1_Trigger_", "Device1_Process0_"};
inline std::string shortName(std::string name) {
    for (const std::string& prefix : kPrefixes) {
        if (name.rfind(prefix, 0) == 0) {
            return name.substr(prefix.size());
        }
    }
    return name;
}
inline std::string fullName(const std::string& name) {
    for (const std::string& prefix : kPrefixes) {
        if (ksim_parameterId(nullptr, (prefix + name).c_str()) > 0) {
            return prefix + name;
        }
    }
    return name;
}

class LineTriggerTest : public kalt_test::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        open(kDevice, 1u);
        ASSERT_TRUE(instance->created());
        ksim_journalClear();
    }

    // A new instance that went through the defaults, then a clear journal.
    void openWithDefaults() {
        open(kDevice, 0u);
        ASSERT_TRUE(instance->created());
        ksim_journalClear();
    }

    // The design writes since the journal was last cleared.
    static std::vector<Write> journal() {
        std::vector<Write> writes;
        for (const kalt_test::JournalWrite& write : kalt_test::journalWrites()) {
            writes.push_back({shortName(write.name), write.type, write.bits});
        }
        return writes;
    }
    static std::vector<Write> takeJournal() {
        std::vector<Write> writes = journal();
        ksim_journalClear();
        return writes;
    }

    // A design value by its short name.
    template <class T> static T design(const std::string& name, std::int32_t type) {
        T value{};
        EXPECT_EQ(ksim_getValue(nullptr, fullName(name).c_str(), &value, type), 0) << name;
        return value;
    }
    template <class T> static void setDesign(const std::string& name, T value, std::int32_t type) {
        ASSERT_EQ(ksim_setValue(nullptr, fullName(name).c_str(), &value, type), 0) << name;
    }
    static void failWrite(const std::string& name, std::int32_t mode = KSIM_ONCE) {
        ksim_failWrite(fullName(name).c_str(), kInjected, mode);
    }
    static void failRead(const std::string& name, std::int32_t mode = KSIM_ALWAYS) {
        ksim_failRead(fullName(name).c_str(), kInjected, mode);
    }

    const ParameterInfoNode* node(std::int32_t id) {
        const ParameterInfoNode* found = instance->nodeOf(id);
        EXPECT_NE(found, nullptr) << "no node for " << id;
        return found;
    }
    std::int32_t access(std::int32_t id) {
        const ParameterInfoNode* found = node(id);
        return found != nullptr ? found->access : -1;
    }
    // The access of each node, in the order given.
    std::vector<std::int32_t> accessOf(std::initializer_list<std::int32_t> ids) {
        std::vector<std::int32_t> modes;
        for (std::int32_t id : ids) {
            modes.push_back(access(id));
        }
        return modes;
    }
    double maximum(std::int32_t id) {
        const ParameterInfoNode* found = node(id);
        return found != nullptr ? found->value.doubleLimits.max : -1.0;
    }
};

// The parameters whose access the line trigger mode, the encoder state and the image trigger mode
// decide, in the order the setters change them.
inline const std::initializer_list<std::int32_t> kLineInputIds = {
    FG_LINETRIGGERINSRC, FG_LINETRIGGERINPOLARITY, FG_LINETRIGGERDEBOUNCING,
    FG_LINE_DOWNSCALE,   FG_LINE_DOWNSCALEINIT,    FG_SHAFTENCODERON,
};
inline const std::initializer_list<std::int32_t> kEncoderIds = {
    FG_SHAFTENCODERMODE,
    FG_SHAFTENCODERINSRC,
    FG_SHAFTENCODERLEADING,
    FG_SHAFTENCODER_COMPENSATION_ENABLE,
    FG_SHAFTENCODER_COMPENSATION_COUNT,
};
inline const std::initializer_list<std::int32_t> kImageInputIds = {
    FG_IMGTRIGGERINSRC,
    FG_IMGTRIGGERINPOLARITY,
    FG_IMGTRIGGERGATEDELAY,
    FG_IMGTRIGGERDEBOUNCING,
};
inline std::vector<std::int32_t> all(std::int32_t access, std::size_t count) {
    return std::vector<std::int32_t>(count, access);
}

} // namespace line_trigger_test

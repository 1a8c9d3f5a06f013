// What a test of an applet's handlers reads and writes: SDK parameters of an instance through the
// exports, with the type code that fits the C++ type, and the simulated design's current values
// and write journal by design-parameter name.
#pragma once

#include "AppletClient.h"
#include "kalt_sim/simctl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace kalt_test {

// The type code of a value of type T.
template <class T> constexpr std::int32_t typeCodeOf() {
    if constexpr (std::is_same_v<T, double>) {
        return KSIM_DOUBLE;
    } else if constexpr (sizeof(T) == 8) {
        return std::is_signed_v<T> ? KSIM_INT64 : KSIM_UINT64;
    } else {
        return std::is_signed_v<T> ? KSIM_INT32 : KSIM_UINT32;
    }
}

// The SDK parameters of one instance.
class SdkParameters {
public:
    explicit SdkParameters(kalt::host::AppletInstance& instance) : instance_(instance) {}

    template <class T> std::int32_t set(std::int32_t id, T value) {
        return ex().Fg_setParameterWithType(instance_.slot(), id, &value, 0, typeCodeOf<T>());
    }
    std::int32_t setText(std::int32_t id, const std::string& text) {
        return ex().Fg_setParameterWithType(instance_.slot(), id, text.c_str(), 0, KSIM_TEXT);
    }
    // A value whose get must succeed.
    template <class T> T get(std::int32_t id) {
        T value{};
        EXPECT_EQ(ex().Fg_getParameterWithType(instance_.slot(), id, &value, 0, typeCodeOf<T>()), 0) << id;
        return value;
    }
    // Any record or buffer, with the caller's type code; the call's result.
    std::int32_t setRecord(std::int32_t id, const void* record, std::int32_t type) {
        return ex().Fg_setParameterWithType(instance_.slot(), id, record, 0, type);
    }
    std::int32_t getRecord(std::int32_t id, void* record, std::int32_t type) {
        return ex().Fg_getParameterWithType(instance_.slot(), id, record, 0, type);
    }

    // The maximum and the access of a parameter's description node.
    std::uint32_t nodeMax(std::int32_t id) {
        const ParameterInfoNode* node = instance_.nodeOf(id);
        EXPECT_NE(node, nullptr) << id;
        return node != nullptr ? node->value.uint32Limits.max : 0;
    }
    double nodeMaxDouble(std::int32_t id) {
        const ParameterInfoNode* node = instance_.nodeOf(id);
        EXPECT_NE(node, nullptr) << id;
        return node != nullptr ? node->value.doubleLimits.max : 0.0;
    }
    std::int32_t nodeAccess(std::int32_t id) {
        const ParameterInfoNode* node = instance_.nodeOf(id);
        EXPECT_NE(node, nullptr) << id;
        return node != nullptr ? node->access : -1;
    }

    // The text between <Max> and </Max> (or another limit) of an integer feature in the GenApi
    // document of port 0.
    std::string xmlLimit(const std::string& feature, const std::string& limit) {
        std::uint64_t size = 0;
        EXPECT_EQ(ex().Fg_getParameterInfoXML(instance_.slot(), 0, nullptr, &size), 0);
        std::string document(size, '\0');
        EXPECT_EQ(ex().Fg_getParameterInfoXML(instance_.slot(), 0, document.data(), &size), 0);
        const std::size_t at = document.find("<Integer Name='" + feature + "'>");
        if (at == std::string::npos) {
            return "(no feature " + feature + ")";
        }
        std::size_t open = document.find("<" + limit + ">", at);
        const std::size_t close = document.find("</" + limit + ">", open);
        if (open == std::string::npos || close == std::string::npos) {
            return "(no " + limit + ")";
        }
        open += limit.size() + 2;
        return document.substr(open, close - open);
    }

private:
    const kalt::host::AppletExports& ex() const { return instance_.exports(); }

    kalt::host::AppletInstance& instance_;
};

// The array-access record of the runtime (type code 0x1000) and its one-entry record (0x1002).
struct FieldAccessRecord {
    std::uint32_t elementType;
    std::uint32_t startIndex;
    std::uint32_t count;
    std::uint32_t unused;
    void* values;
};
struct FieldEntryRecord {
    std::uint32_t value;
    std::uint32_t index;
};

// ---- the simulated design ----

// A 32-bit design value, by name.
inline std::uint32_t designValue(const std::string& name) {
    std::uint32_t value = 0;
    EXPECT_EQ(ksim_getValue(nullptr, name.c_str(), &value, KSIM_UINT32), 0) << name;
    return value;
}

// A signed 32-bit or a double design value, by name.
inline std::int32_t designSignedValue(const std::string& name) {
    std::int32_t value = 0;
    EXPECT_EQ(ksim_getValue(nullptr, name.c_str(), &value, KSIM_INT32), 0) << name;
    return value;
}
inline double designDouble(const std::string& name) {
    double value = 0.0;
    EXPECT_EQ(ksim_getValue(nullptr, name.c_str(), &value, KSIM_DOUBLE), 0) << name;
    return value;
}

// A design value as the design itself would change it (a status, a fill level), by name.
inline void setDesignValue(const std::string& name, std::uint32_t value) {
    ASSERT_EQ(ksim_setValue(nullptr, name.c_str(), &value, KSIM_UINT32), 0) << name;
}

// The first count elements of a design array of unsigned or signed 32-bit elements, by name.
template <class T = std::uint32_t> std::vector<T> designArray(const std::string& name, std::uint32_t count) {
    std::vector<T> values(count);
    FieldAccessRecord record{std::is_signed_v<T> ? 1u : 2u, 0, count, 0, values.data()};
    EXPECT_EQ(ksim_getValue(nullptr, name.c_str(), &record, KSIM_FIELD_ACCESS), 0) << name;
    return values;
}

// The names of the design writes since the journal was cleared, in order, the refused ones too.
inline std::vector<std::string> writtenNames() {
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < ksim_journalCount(); ++i) {
        KsimWrite entry{};
        EXPECT_EQ(ksim_journalEntry(i, &entry), 0);
        names.emplace_back(entry.name != nullptr ? entry.name : "");
    }
    return names;
}

// How often one design parameter was written since the journal was cleared.
inline int writesOf(const std::string& name) {
    int count = 0;
    for (const std::string& written : writtenNames()) {
        count += written == name ? 1 : 0;
    }
    return count;
}

// The 32-bit values written to one design parameter since the journal was cleared, in order.
inline std::vector<std::uint32_t> writtenValues(const std::string& name) {
    std::vector<std::uint32_t> values;
    for (std::int32_t i = 0; i < ksim_journalCount(); ++i) {
        KsimWrite entry{};
        EXPECT_EQ(ksim_journalEntry(i, &entry), 0);
        if (entry.name != nullptr && name == entry.name && entry.size == 4) {
            std::uint32_t value = 0;
            std::memcpy(&value, entry.data, 4);
            values.push_back(value);
        }
    }
    return values;
}

} // namespace kalt_test

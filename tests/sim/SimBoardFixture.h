// The simulated platform's test fixture: the runtime loaded once, an inner runtime handle on the
// embedded mini design as an applet instance creates it, and the raw event descriptor fields.
#pragma once

#include "kalt_design_mini_image.h"
#include "runtime_binding.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace kalt_sim_test {

using kalt::sim::test::Runtime;
using namespace kalt::sdk;

inline const Runtime& runtime() {
    static const Runtime r = Runtime::load();
    return r;
}

inline constexpr uint64_t kDevice = 0x5EED0001;

// The registers of the mini design: name, id, width in bits, writable, value after reset.
struct RegisterRow {
    const char* name;
    uint32_t id;
    int32_t width;
    bool writable;
    uint64_t reset;
};
inline constexpr RegisterRow kMiniRegisters[] = {
    {"Flag", 101, 1, true, 0},
    {"Control", 102, 12, true, 0x800},
    {"Status", 103, 16, false, 0xBEEF},
    {"Counter", 104, 32, true, 0xFFFFFFFF},
    {"Address", 105, 40, false, 0xFF00000001},
    {"Timestamp", 106, 64, true, 0x8000000000000001},
    {"Version", 107, 32, false, 0x00010007},
};

// The array-access record of the runtime (type code 0x1000) and its one-element record (0x1002).
struct FieldAccess {
    uint32_t elementType;
    uint32_t startIndex;
    uint32_t count;
    uint32_t unused;
    void* values;
};
struct FieldInt {
    uint32_t value;
    uint32_t index;
};

inline const char* eventName(const HapEventDescriptor* d) {
    const char* name;
    std::memcpy(&name, reinterpret_cast<const char*>(d) + 8, sizeof name);
    return name;
}

inline uint32_t eventKind(const HapEventDescriptor* d) {
    uint32_t kind;
    std::memcpy(&kind, reinterpret_cast<const char*>(d) + 20, sizeof kind);
    return kind;
}
// An inner runtime handle on the embedded mini design, as an applet instance creates it.
class SimBoard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(rt.module, nullptr);
        ASSERT_NE(rt.Fg_InitHandleSlaveAware, nullptr);
        hap = hapLoadMemory(kalt::design::mini::kalt_design_image, kalt::design::mini::kalt_design_image_size,
                            1);
        ASSERT_NE(hap, nullptr);
        handle = rt.Fg_InitHandleSlaveAware("Mini.hap", kDevice, hap, 0);
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override {
        if (handle != nullptr) {
            EXPECT_EQ(rt.Fg_FreeGrabber(handle), 0);
        }
        EXPECT_EQ(hapRelease(hap), 0);
        ksim_reset();
        EXPECT_EQ(ksim_liveHandleCount(), 0);
        EXPECT_EQ(ksim_openHardwareAppletCount(), 0);
    }

    int32_t id(const char* name) const { return rt.Fg_getParameterIdByName(handle, name); }

    template <class T> int32_t set(const char* name, T value, int32_t type) {
        return rt.Fg_setParameterWithType(handle, id(name), &value, 0, type);
    }
    template <class T> T get(const char* name, int32_t type, int32_t* rc = nullptr) {
        T value{};
        const int32_t r = rt.Fg_getParameterWithType(handle, id(name), &value, 0, type);
        if (rc != nullptr) {
            *rc = r;
        }
        return value;
    }

    const Runtime& rt = runtime();
    HapHandle hap = nullptr;
    void* handle = nullptr;
};

} // namespace kalt_sim_test

// Every applet library under bad input, through its exports on the simulated board: a refused set
// leaves the parameter and the design as they were, no export lets an exception out whatever it
// is handed, and creating and freeing instances with every parameter touched leaves nothing
// behind.
#include "AppletCapabilities.h"
#include "AppletTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The AddressSanitizer runtime's count of the bytes allocated and not yet freed.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#define KESTREL_INVARIANTS_HEAP_COUNTER 1
#endif

namespace {

using namespace kalt_test;
using kalt::host::AppletExports;
using kalt::host::AppletInstance;

constexpr std::uint64_t kDevice = 0x1A7A;
// Larger than any representation a parameter reads or writes (the largest lookup table included).
constexpr std::size_t kValueBytes = 655361;
// Bytes of an answer compared and cleared between calls (answers of the scalar and text
// parameters fit; the rest of the buffer stays zero).
constexpr std::size_t kCompared = 4096;

// The type code that reads a parameter in the representation its node describes.
std::int32_t typeOf(const ParameterInfoNode* node) {
    switch (node != nullptr ? node->kind : -1) {
    case PARAMETER_INFO_INT32_SIGNED:
    case PARAMETER_INFO_ENUMERATION:
        return kTypeInt32;
    case PARAMETER_INFO_DOUBLE:
        return kTypeDouble;
    case PARAMETER_INFO_INT64:
        return kTypeUInt64;
    case PARAMETER_INFO_INT64_SECOND:
        return kTypeInt64;
    case PARAMETER_INFO_STRING:
        return kTypeText;
    default:
        return kTypeUInt32;
    }
}

bool isArray(const ParameterInfoNode* node) {
    return node != nullptr &&
           (node->kind == PARAMETER_INFO_INT32_ARRAY || node->kind == PARAMETER_INFO_DOUBLE_ARRAY ||
            node->kind == PARAMETER_INFO_INT32_ARRAY_SECOND);
}

// Design writes that reached the runtime and were taken, from journal entry `from` on.
std::vector<std::string> takenWritesSince(std::int32_t from) {
    std::vector<std::string> names;
    for (std::int32_t i = from; i < ksim_journalCount(); ++i) {
        KsimWrite entry{};
        if (ksim_journalEntry(i, &entry) == 0 && entry.result == 0) {
            names.push_back(entry.name);
        }
    }
    return names;
}

class AppletInvariants : public AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        folder = std::make_unique<ScopedWorkFolder>(GetParam() + "-invariants");
    }
    void TearDown() override {
        instance.reset();
        folder.reset();
        AppletTest::TearDown();
    }
    void** open(std::uint32_t flags = 0) { return AppletTest::open(kDevice, flags); }
    const AppletExports& x() const { return exports(); }

    std::vector<std::int32_t> registeredIds(void** slot) const {
        std::vector<std::int32_t> ids;
        for (std::int32_t i = 0; i < x().Fg_getNrOfParameter(slot); ++i) {
            ids.push_back(x().Fg_getParameterId(slot, i));
        }
        return ids;
    }
    void touchParameters(AppletInstance& instance, std::vector<unsigned char>& value,
                         std::size_t first) const;

    std::unique_ptr<ScopedWorkFolder> folder; // parameters that name files write them here
    std::vector<unsigned char> value = std::vector<unsigned char>(kValueBytes);
};
KALT_TEST_OVER_APPLETS(AppletInvariants, kEveryApplet);

// Values no parameter is likely to take in every representation the dispatch may read them in:
// the first eight bytes of the value buffer, the rest zero (an empty or short text).
struct BadValue {
    const char* what;
    unsigned char bytes[8];
};

template <class T> BadValue badValue(const char* what, T number) {
    BadValue bad{what, {}};
    std::memcpy(bad.bytes, &number, sizeof number);
    return bad;
}

const std::vector<BadValue>& badValues() {
    static const std::vector<BadValue> values = {
        badValue("int32 max", std::numeric_limits<std::int32_t>::max()),
        badValue("int32 min", std::numeric_limits<std::int32_t>::min()),
        badValue("uint32 max", std::numeric_limits<std::uint32_t>::max()),
        badValue("int64 max", std::numeric_limits<std::int64_t>::max()),
        badValue("int64 min", std::numeric_limits<std::int64_t>::min()),
        badValue("NaN", std::numeric_limits<double>::quiet_NaN()),
        badValue("infinity", std::numeric_limits<double>::infinity()),
        badValue("minus infinity", -std::numeric_limits<double>::infinity()),
        badValue("huge double", -1e300),
    };
    return values;
}

TEST_P(AppletInvariants, RefusedSetKeepsTheValueAndWritesNothingToTheDesign) {
    void** slot = open(0);
    std::vector<unsigned char> before(kValueBytes), after(kValueBytes);
    // The parameter as its getter answers it: the first bytes of the answer, the rest zero.
    auto read = [&](std::int32_t id, std::int32_t type, std::vector<unsigned char>& answer) {
        std::fill(answer.begin(), answer.begin() + kCompared, 0);
        return x().Fg_getParameterWithType(slot, id, answer.data(), 0, type);
    };
    std::vector<std::string> wroteBeforeRefusing;
    int refused = 0;
    for (std::int32_t id : registeredIds(slot)) {
        const ParameterInfoNode* node = instance->nodeOf(id);
        if (isArray(node)) {
            continue; // a whole table is read from the value: no short bad value exists
        }
        const std::int32_t own = typeOf(node);
        // The setter reads its own representation whatever the code says; a foreign code too.
        for (std::int32_t type : {own, own == kTypeDouble ? kTypeInt32 : kTypeDouble}) {
            for (const BadValue& bad : badValues()) {
                const std::int32_t readBefore = read(id, own, before);
                std::memcpy(value.data(), bad.bytes, sizeof bad.bytes);
                const std::int32_t journal = ksim_journalCount();
                const std::int32_t registers = ksim_registerWriteCount();
                if (x().Fg_setParameterWithType(slot, id, value.data(), 0, type) == 0) {
                    continue;
                }
                ++refused;
                SCOPED_TRACE(std::string(node != nullptr && node->name != nullptr ? node->name : "?") + " (" +
                             std::to_string(id) + ") set to " + bad.what + " with type " +
                             std::to_string(type));
                EXPECT_EQ(read(id, own, after), readBefore);
                EXPECT_TRUE(std::equal(before.begin(), before.begin() + kCompared, after.begin()));
                EXPECT_EQ(ksim_registerWriteCount(), registers);
                const std::vector<std::string> taken = takenWritesSince(journal);
                if (!taken.empty()) {
                    wroteBeforeRefusing.push_back(std::to_string(id) + ": " + taken.front());
                }
            }
        }
    }
    EXPECT_GT(refused, 100); // the bad values do meet the setters' checks
    EXPECT_TRUE(wroteBeforeRefusing.empty())
        << wroteBeforeRefusing.size() << ", the first " << wroteBeforeRefusing.front();
}

// Calls one export and reports whether an exception came out of it.
template <class Call> bool throws(Call&& call) {
    try {
        call();
        return false;
    } catch (...) {
        return true;
    }
}

TEST_P(AppletInvariants, NoExportLetsAnExceptionOut) {
    void** opened = open(1);
    ksim_journalEnable(0);
    void* empty = nullptr;
    void** const slots[] = {opened, &empty, nullptr};
    const std::int32_t types[] = {
        -1,         0,           kTypeInt32,  kTypeUInt32,
        kTypeInt64, kTypeUInt64, kTypeDouble, kTypeText,
        7,          21,          22,          23,
        0x1000,     0x1001,      0x1002,      std::numeric_limits<std::int32_t>::max()};
    const std::uint32_t dmaIndices[] = {0, 1, 0xFFFFFFFF};
    std::vector<std::int32_t> ids = registeredIds(opened);
    ids.insert(ids.end(), {0, -1, 1, 65537, std::numeric_limits<std::int32_t>::max(),
                           std::numeric_limits<std::int32_t>::min()});
    std::vector<std::string> thrown;
    auto check = [&](const std::string& what, auto&& call) {
        if (throws(call)) {
            thrown.push_back(what);
        }
    };
    // The same for the many parameter calls, whose description is built only when needed.
    auto checkParameter = [&](const char* what, std::int32_t id, std::int32_t type, std::uint32_t dma,
                              const char* on, auto&& call) {
        if (throws(call)) {
            thrown.push_back(std::string(what) + "(" + std::to_string(id) + ", type " + std::to_string(type) +
                             ", dma " + std::to_string(dma) + ")" + on);
        }
    };

    for (void** slot : slots) {
        const char* on = slot == opened    ? " on an instance"
                         : slot == nullptr ? " on no slot"
                                           : " on an empty slot";
        check("Fg_getNrOfParameter" + std::string(on), [&] { x().Fg_getNrOfParameter(slot); });
        check("Fg_getLastErrorNumber" + std::string(on), [&] { x().Fg_getLastErrorNumber(slot); });
        for (std::int32_t index : {-1, 0, 100000}) {
            check("Fg_getParameterName" + std::string(on), [&] { x().Fg_getParameterName(slot, index); });
            check("Fg_getParameterId" + std::string(on), [&] { x().Fg_getParameterId(slot, index); });
        }
        for (const char* name : {static_cast<const char*>(nullptr), "", "FG_WIDTH", "no such name"}) {
            check("Fg_getParameterIdByName" + std::string(on),
                  [&] { x().Fg_getParameterIdByName(slot, name); });
            check("Fg_getEventMask" + std::string(on), [&] { x().Fg_getEventMask(slot, name); });
            check("Fg_saveConfig" + std::string(on), [&] { x().Fg_saveConfig(slot, name); });
            check("Fg_loadConfig" + std::string(on), [&] { x().Fg_loadConfig(slot, name); });
        }
        for (std::uint64_t mask : {std::uint64_t{0}, std::uint64_t{1}, ~std::uint64_t{0}}) {
            check("Fg_getEventName" + std::string(on), [&] { x().Fg_getEventName(slot, mask); });
        }
        for (std::int32_t port : {-1, 0, 1, 1000}) {
            check("Fg_getParameterInfo" + std::string(on), [&] { x().Fg_getParameterInfo(slot, port); });
            std::uint64_t size = 0;
            check("Fg_getParameterInfoXML" + std::string(on),
                  [&] { x().Fg_getParameterInfoXML(slot, port, nullptr, nullptr); });
            check("Fg_getParameterInfoXML" + std::string(on),
                  [&] { x().Fg_getParameterInfoXML(slot, port, nullptr, &size); });
        }
        for (std::int32_t id : ids) {
            for (std::int32_t type : types) {
                for (std::uint32_t dma : dmaIndices) {
                    char unknownText[4] = "abc";
                    checkParameter("Fg_freeParameterStringWithType", id, type, dma, on, [&] {
                        x().Fg_freeParameterStringWithType(slot, id, unknownText, dma, type);
                    });
                    checkParameter("Fg_freeParameterStringWithType NULL", id, type, dma, on,
                                   [&] { x().Fg_freeParameterStringWithType(slot, id, nullptr, dma, type); });
                    if (type == 0x1000) {
                        continue; // the record is the caller's, trusted like any pointer it holds
                    }
                    std::fill(value.begin(), value.begin() + kCompared, 0);
                    checkParameter("Fg_getParameterWithType", id, type, dma, on,
                                   [&] { x().Fg_getParameterWithType(slot, id, value.data(), dma, type); });
                    if (type == 22 && slot == opened) {
                        char* text = nullptr;
                        std::memcpy(&text, value.data(), sizeof text);
                        if (text != nullptr) {
                            x().Fg_freeParameterStringWithType(slot, id, text, dma, type);
                        }
                    }
                    // Zeros, not what the get left: a text parameter that names a file must not
                    // be handed an arbitrary path.
                    std::fill(value.begin(), value.begin() + kCompared, 0);
                    checkParameter("Fg_setParameterWithType", id, type, dma, on,
                                   [&] { x().Fg_setParameterWithType(slot, id, value.data(), dma, type); });
                    checkParameter("Fg_getParameterWithType NULL", id, type, dma, on,
                                   [&] { x().Fg_getParameterWithType(slot, id, nullptr, dma, type); });
                    checkParameter("Fg_setParameterWithType NULL", id, type, dma, on,
                                   [&] { x().Fg_setParameterWithType(slot, id, nullptr, dma, type); });
                }
            }
        }
    }
    const void* text = nullptr;
    for (std::int32_t key : {-1, 0, 1, 1000, std::numeric_limits<std::int32_t>::max()}) {
        for (std::int32_t index : {-1, 0, 1000}) {
            check("Info " + std::to_string(key), [&] { x().Info(key, index, 0, nullptr, nullptr); });
            check("Info " + std::to_string(key), [&] { x().Info(key, index, 1, value.data(), &text); });
        }
    }
    check("Fg_FreeGrabber on an empty slot", [&] { x().Fg_FreeGrabber(&empty); });
    check("Fg_FreeGrabber on no slot", [&] { x().Fg_FreeGrabber(nullptr); });
    check("Fg_FreeGrabber", [&] { instance->free(); });
    EXPECT_TRUE(thrown.empty()) << thrown.size() << " calls threw, the first: " << thrown.front();
}

// Forgets the log lines the test build's logging dispatcher records, which grow by design;
// nothing when no dispatcher is there.
void forgetRecordedLogLines() {
    using Clear = void (*)();
    static const Clear clear = [] {
        const std::string path = (programFolder() / "murmur-relay").string() + kalt::os::librarySuffix();
        void* module = kalt::os::loadLibrary(path.c_str());
        return module != nullptr
                   ? reinterpret_cast<Clear>(kalt::os::resolveSymbol(module, "murmur_relay_clear"))
                   : nullptr;
    }();
    if (clear != nullptr) {
        clear();
    }
}

// Every tenth parameter from `first` on read, and set again to what it read where it can be set.
void AppletInvariants::touchParameters(AppletInstance& instance, std::vector<unsigned char>& value,
                                       std::size_t first) const {
    void** slot = instance.slot();
    const std::vector<std::int32_t> ids = registeredIds(slot);
    for (std::size_t i = first; i < ids.size(); i += 10) {
        const std::int32_t type = typeOf(instance.nodeOf(ids[i]));
        std::fill(value.begin(), value.begin() + kCompared, 0);
        if (x().Fg_getParameterWithType(slot, ids[i], value.data(), 0, type) == 0) {
            x().Fg_setParameterWithType(slot, ids[i], value.data(), 0, type);
        }
    }
}

TEST_P(AppletInvariants, ThousandInstancesWithEveryParameterTouchedLeaveNothingBehind) {
    constexpr int kCycles = 1000;
    [[maybe_unused]] constexpr int kWarmUp = 50;
    // What the heap may grow by from the warm-up to the end: far below one instance per cycle.
    [[maybe_unused]] constexpr std::size_t kGrowthAllowed = 64 * 1024;
    [[maybe_unused]] std::size_t afterWarmUp = 0;
    ksim_journalEnable(0); // the board's record of writes grows by design
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        AppletInstance created(library(), kDevice, static_cast<std::uint32_t>(cycle % 2));
        ASSERT_TRUE(created.created()) << "cycle " << cycle << ": " << created.creationError();
        // Each parameter on every tenth instance: all of them a hundred times, in little time.
        touchParameters(created, value, static_cast<std::size_t>(cycle % 10));
        ASSERT_EQ(created.free(), 0) << "cycle " << cycle;
        forgetRecordedLogLines();
#ifdef KESTREL_INVARIANTS_HEAP_COUNTER
        if (cycle == kWarmUp) {
            afterWarmUp = __sanitizer_get_current_allocated_bytes();
        }
#endif
    }
    EXPECT_EQ(ksim_liveHandleCount(), 0);
#ifdef KESTREL_INVARIANTS_HEAP_COUNTER
    const std::size_t atEnd = __sanitizer_get_current_allocated_bytes();
    EXPECT_LT(atEnd, afterWarmUp + kGrowthAllowed) << "grew from " << afterWarmUp << " to " << atEnd;
#endif
}

} // namespace

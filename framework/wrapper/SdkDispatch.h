// The SDK dispatch table of an applet: one row per handled SDK id, built from the applet's
// parameter table (a .def file of KALT_SDK_PARAMETER rows) by SdkTables.inc. Each row reaches the
// applet's handlers through small thunks that read the caller's value in the representation of
// the handler's own parameter, whatever the request's type code says.
#pragma once

#include "wrapper/HxParameter.h" // the design-parameter handles every applet class declares
#include "wrapper/SdkIds.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace kalt::framework {

// What a get of a row does.
enum class GetMode : std::uint8_t {
    Getter,       // get_<name>(value)
    Runtime,      // the runtime's own parameter of the same id
    Text,         // get_<name> into the caller's buffer, or handed out for type 22
    Lut,          // getField_<name> for type 0x1000, else get_<name>
    ProcessCount, // the number of processes, for any DMA index
    Description,  // the description of the SDK name in the caller's buffer
};

template <class Applet> struct SdkDispatchRow {
    std::int32_t id;
    const char* name;
    void (*set)(Applet& applet, const void* value, std::int32_t type); // NULL: read-only
    void (*get)(Applet& applet, void* value, std::int32_t type);       // NULL: answered by the engine
    GetMode getMode;
};

inline constexpr std::int32_t kTypeFieldAccess = 0x1000;

// Calls a setter (value, throwOnError) with the caller's value read as the setter's parameter:
// pointers (texts, lookup-table records) are passed as they are, numbers copied from the bytes.
template <class Object, class Owner, class T>
void callSetter(Object& object, void (Owner::*setter)(T, bool), const void* value) {
    using Value = std::remove_cvref_t<T>;
    if constexpr (std::is_pointer_v<Value>) {
        (object.*setter)(static_cast<Value>(const_cast<void*>(value)), true);
    } else {
        static_assert(std::is_trivially_copyable_v<Value>);
        Value parameter;
        std::memcpy(&parameter, value, sizeof parameter);
        (object.*setter)(parameter, true);
    }
}

template <class Object, class Owner, class T>
void callGetter(Object& object, void (Owner::*getter)(T*), void* value) {
    (object.*getter)(static_cast<T*>(value));
}

template <class Applet, std::size_t N>
constexpr std::array<SdkDispatchRow<Applet>, N> sortedById(std::array<SdkDispatchRow<Applet>, N> rows) {
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return rows;
}

template <class Applet, std::size_t N>
constexpr bool idsAreUnique(const std::array<SdkDispatchRow<Applet>, N>& rows) {
    for (std::size_t i = 1; i < N; ++i) {
        if (rows[i - 1].id == rows[i].id) {
            return false;
        }
    }
    return true;
}

template <std::size_t N> constexpr std::array<std::int32_t, N> sortedIds(std::array<std::int32_t, N> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Where each id of a dispatch table stands, found in one or two probes on every set and get: an
// open-addressing table over the ids, built at compile time with at most a quarter of its slots
// taken. A slot holds the id's position + 1; 0 is empty.
template <std::size_t Ids> struct SdkDispatchIndex {
    static constexpr std::size_t kSlots = std::bit_ceil(Ids * 4);
    static constexpr int kBits = std::countr_zero(kSlots);
    static_assert(Ids < 0xFFFF, "a slot holds a position below 65535");

    static constexpr std::size_t slotOf(std::int32_t id) {
        return static_cast<std::size_t>((static_cast<std::uint32_t>(id) * 0x9E3779B1u) >> (32 - kBits));
    }

    std::array<std::uint16_t, kSlots> slots{};
};

template <std::size_t N> constexpr SdkDispatchIndex<N> indexOfIds(const std::array<std::int32_t, N>& ids) {
    using Index = SdkDispatchIndex<N>;
    Index index;
    for (std::size_t position = 0; position < N; ++position) {
        std::size_t slot = Index::slotOf(ids[position]);
        while (index.slots[slot] != 0) {
            slot = (slot + 1) % Index::kSlots;
        }
        index.slots[slot] = static_cast<std::uint16_t>(position + 1);
    }
    return index;
}

// The position of an id, or N when the table has none.
template <std::size_t N>
std::size_t findId(const std::array<std::int32_t, N>& ids, const SdkDispatchIndex<N>& index,
                   std::int32_t id) {
    using Index = SdkDispatchIndex<N>;
    for (std::size_t slot = Index::slotOf(id);; slot = (slot + 1) % Index::kSlots) {
        const std::uint16_t entry = index.slots[slot];
        if (entry == 0) {
            return N;
        }
        if (ids[entry - 1] == id) {
            return entry - 1u;
        }
    }
}

} // namespace kalt::framework

// Row building blocks, selected by the SET and GET columns of a KALT_SDK_PARAMETER row.
#define KALT_SDK_SET_RW(Applet, NAME)                                                                        \
    [](Applet& applet, const void* value, std::int32_t) {                                                    \
        ::kalt::framework::callSetter(applet, &Applet::set_##NAME, value);                                   \
    }
#define KALT_SDK_SET_RO(Applet, NAME) nullptr
#define KALT_SDK_SET_LUT(Applet, NAME)                                                                       \
    [](Applet& applet, const void* value, std::int32_t type) {                                               \
        if (type == ::kalt::framework::kTypeFieldAccess) {                                                   \
            ::kalt::framework::callSetter(applet, &Applet::setField_##NAME, value);                          \
        } else {                                                                                             \
            ::kalt::framework::callSetter(applet, &Applet::set_##NAME, value);                               \
        }                                                                                                    \
    }
#define KALT_SDK_GET_GETTER(Applet, NAME)                                                                    \
    [](Applet& applet, void* value, std::int32_t) {                                                          \
        ::kalt::framework::callGetter(applet, &Applet::get_##NAME, value);                                   \
    }
#define KALT_SDK_GET_TEXT(Applet, NAME) KALT_SDK_GET_GETTER(Applet, NAME)
#define KALT_SDK_GET_LUT(Applet, NAME)                                                                       \
    [](Applet& applet, void* value, std::int32_t type) {                                                     \
        if (type == ::kalt::framework::kTypeFieldAccess) {                                                   \
            ::kalt::framework::callGetter(applet, &Applet::getField_##NAME, value);                          \
        } else {                                                                                             \
            ::kalt::framework::callGetter(applet, &Applet::get_##NAME, value);                               \
        }                                                                                                    \
    }
#define KALT_SDK_GET_RUNTIME(Applet, NAME) nullptr
#define KALT_SDK_GET_PROCESSES(Applet, NAME) nullptr
#define KALT_SDK_GET_DESCRIPTION(Applet, NAME) nullptr
#define KALT_SDK_GET_MODE_GETTER ::kalt::framework::GetMode::Getter
#define KALT_SDK_GET_MODE_TEXT ::kalt::framework::GetMode::Text
#define KALT_SDK_GET_MODE_LUT ::kalt::framework::GetMode::Lut
#define KALT_SDK_GET_MODE_RUNTIME ::kalt::framework::GetMode::Runtime
#define KALT_SDK_GET_MODE_PROCESSES ::kalt::framework::GetMode::ProcessCount
#define KALT_SDK_GET_MODE_DESCRIPTION ::kalt::framework::GetMode::Description

#define KALT_SDK_DISPATCH_ROW(Applet, NAME, ID, SET, GET)                                                    \
    ::kalt::framework::SdkDispatchRow<Applet> {                                                              \
        ID, #NAME, KALT_SDK_SET_##SET(Applet, NAME), KALT_SDK_GET_##GET(Applet, NAME),                       \
            KALT_SDK_GET_MODE_##GET                                                                          \
    }

// What every applet class declares beside its stored values and design-parameter accessors, in
// its public part: the embedded image, the constructor, the tables, the virtual slots 1, 2 and 8,
// the defaults of creation, the hardware-applet file's name and the values of design writes that
// release or set a pulse. wrapper/AppletDefinition.inc defines what is the same in every applet;
// the applet's own sources define loadConfigValues, saveConfigValues, applyDefaults
// (KALT_CONFIGURATION_OPERATIONS) and buildParameterInfoTree.
#define KALT_APPLET_MEMBERS(Applet)                                                                          \
    KALT_APPLET_TABLE_DECLARATIONS(Applet)                                                                   \
    static const void* hapImage();                                                                           \
    static std::uint64_t hapImageSize();                                                                     \
    explicit Applet(std::int32_t portCount);                                                                 \
    bool loadConfigValues(Fg_ConfigFileParser& parser) override;                                             \
    void saveConfigValues(Fg_ConfigFileParser& parser) override;                                             \
    void buildParameterInfoTree() override;                                                                  \
    void applyDefaults();                                                                                    \
    void get_FG_HAP_FILE(char* out);                                                                         \
    static constexpr std::int32_t constantZero = 0;                                                          \
    static constexpr std::int32_t constantOne = 1;

// Declarations an applet class makes for its tables (defined by SdkTables.inc).
#define KALT_APPLET_TABLE_DECLARATIONS(Applet)                                                               \
public:                                                                                                      \
    static std::span<const ::kalt::framework::SdkDispatchRow<Applet>> sdkDispatchTable();                    \
    static const ::kalt::framework::SdkDispatchRow<Applet>* findSdkDispatchRow(std::int32_t id);             \
    static std::span<const ::kalt::framework::SdkParameterEntry> standardParameters();                       \
    static std::span<const ::kalt::framework::SdkEventEntry> fixedEvents();

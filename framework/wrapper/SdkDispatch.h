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
    Getter,       // the row's getter
    Runtime,      // the runtime's own parameter of the same id
    Text,         // the row's getter into the caller's buffer, or handed out for type 22
    Lut,          // the row's getter of an array access record for type 0x1000, else its getter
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

// The columns of a KALT_SDK_PARAMETER row as SdkTables.inc spells them while it builds the dispatch
// table. A column names the handlers it calls, so that searching for a handler finds the rows that
// reach it; a handler serving a family of parameters is named with the index the row binds
// (set_pulseFormDelay<2>).
namespace column {
struct ReadOnly {};                                 // SET RO: a set answers -12
template <auto Handler> struct Through {};          // SET RW(setter), GET GETTER(getter)
template <auto Getter> struct TextThrough {};       // GET TEXT(getter): a text, handed out for type 22
template <auto Plain, auto Field> struct ByType {}; // LUT(handler, handler of an array access record)
struct Runtime {};                                  // GET RUNTIME
struct ProcessCount {};                             // GET PROCESSES
struct Description {};                              // GET DESCRIPTION
} // namespace column

// The thunks of the plain rows are on the set and get road, which is marked hot
// (AppletInstance.h).
template <class Applet, auto Setter>
[[gnu::hot]] void setThrough(Applet& applet, const void* value, std::int32_t) {
    callSetter(applet, Setter, value);
}
template <class Applet, auto Setter, auto FieldSetter>
void setByType(Applet& applet, const void* value, std::int32_t type) {
    if (type == kTypeFieldAccess) {
        callSetter(applet, FieldSetter, value);
    } else {
        callSetter(applet, Setter, value);
    }
}
template <class Applet, auto Getter> [[gnu::hot]] void getThrough(Applet& applet, void* value, std::int32_t) {
    callGetter(applet, Getter, value);
}
template <class Applet, auto Getter, auto FieldGetter>
void getByType(Applet& applet, void* value, std::int32_t type) {
    if (type == kTypeFieldAccess) {
        callGetter(applet, FieldGetter, value);
    } else {
        callGetter(applet, Getter, value);
    }
}

// What the SET column makes of a set; a column it cannot take (TEXT, RUNTIME, ...) does not compile.
template <class Applet> constexpr auto setterOf(column::ReadOnly) {
    return static_cast<void (*)(Applet&, const void*, std::int32_t)>(nullptr);
}
template <class Applet, auto Setter> constexpr auto setterOf(column::Through<Setter>) {
    return &setThrough<Applet, Setter>;
}
template <class Applet, auto Setter, auto FieldSetter>
constexpr auto setterOf(column::ByType<Setter, FieldSetter>) {
    return &setByType<Applet, Setter, FieldSetter>;
}

// What the GET column makes of a get: the getter the dispatch calls and how it answers.
template <class Applet> struct GetColumn {
    void (*get)(Applet& applet, void* value, std::int32_t type);
    GetMode mode;
};
template <class Applet, auto Getter> constexpr GetColumn<Applet> getterOf(column::Through<Getter>) {
    return {&getThrough<Applet, Getter>, GetMode::Getter};
}
template <class Applet, auto Getter> constexpr GetColumn<Applet> getterOf(column::TextThrough<Getter>) {
    return {&getThrough<Applet, Getter>, GetMode::Text};
}
template <class Applet, auto Getter, auto FieldGetter>
constexpr GetColumn<Applet> getterOf(column::ByType<Getter, FieldGetter>) {
    return {&getByType<Applet, Getter, FieldGetter>, GetMode::Lut};
}
template <class Applet> constexpr GetColumn<Applet> getterOf(column::Runtime) {
    return {nullptr, GetMode::Runtime};
}
template <class Applet> constexpr GetColumn<Applet> getterOf(column::ProcessCount) {
    return {nullptr, GetMode::ProcessCount};
}
template <class Applet> constexpr GetColumn<Applet> getterOf(column::Description) {
    return {nullptr, GetMode::Description};
}

// One row of the dispatch table from the columns of a KALT_SDK_PARAMETER row.
template <class Applet, class SetColumn, class GetColumnSpelling>
constexpr SdkDispatchRow<Applet> dispatchRow(std::int32_t id, const char* name, SetColumn set,
                                             GetColumnSpelling get) {
    const GetColumn<Applet> getter = getterOf<Applet>(get);
    return {id, name, setterOf<Applet>(set), getter.get, getter.mode};
}

} // namespace kalt::framework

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

// An applet's values in camera configuration files, and its start-up defaults, driven by one
// ordered table per applet. Each row names an SDK parameter and says, in four columns:
//
//   kind     the value's form in the file: Int32, Int64 (signed), UInt64, Double or Text;
//   saved    where saveValues takes the value from: FromGetter (the parameter's getter),
//            FromStored (its stored value, sdkShadow.<name>), savedFrom(accessor) (what a
//            captureless lambda of the applet answers, e.g. an applied copy the applet keeps), or
//            NotSaved;
//   loaded   what loadValues does with the key: Stored (pass 1 puts the file's value, unchecked,
//            into the stored value), Applied (pass 2 passes it to the setter), StoredAndApplied,
//            or NotLoaded;
//   default  the value applyDefaults passes to the setter, or NoDefault.
//
// Each operation takes the rows it uses in table order, so the order is part of the behaviour:
// the setters of pass 2 compute with the stored values of rows both before and after their own,
// and each setter runs the limit updaters of what it changed.
//
// A row is written KALT_CONFIG_ROW(NAME, kind, saved, loaded, default, getter, setter); it reaches
// sdkShadow.NAME and its handlers only where its columns need them, so a row that names a handler
// or stored value the applet lacks fails to compile, and a row that needs none of them (a status
// value saved from its getter) asks for nothing more.
#pragma once

#include "configfile/Fg_ConfigFileParser.h"
#include "wrapper/AppletInstance.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace kalt::applets::config {

enum class ValueKind : std::uint8_t { Int32, Int64, UInt64, Double, Text };
enum class SavedFrom : std::uint8_t { Nothing, Getter, Stored, Accessor };

// What a row can reach of the applet (the parts of KALT_CONFIG_ROW's access lambda).
enum class Part : std::uint8_t { Stored, Getter, Setter };
template <Part P> using PartTag = std::integral_constant<Part, P>;

// The column values. Each is of a type of its own, so that the engine instantiates exactly the
// handlers a row's columns use.
namespace columns {

template <ValueKind K> struct KindColumn { static constexpr ValueKind kind = K; };
inline constexpr KindColumn<ValueKind::Int32> Int32{};
inline constexpr KindColumn<ValueKind::Int64> Int64{};
inline constexpr KindColumn<ValueKind::UInt64> UInt64{};
inline constexpr KindColumn<ValueKind::Double> Double{};
inline constexpr KindColumn<ValueKind::Text> Text{};

template <SavedFrom S> struct SavedColumn {
    static constexpr SavedFrom from = S;
    using Accessor = void;
};
inline constexpr SavedColumn<SavedFrom::Nothing> NotSaved{};
inline constexpr SavedColumn<SavedFrom::Getter> FromGetter{};
inline constexpr SavedColumn<SavedFrom::Stored> FromStored{};
// The accessor is called with the applet and answers the value to save.
template <class AccessorLambda> struct SavedFromAccessor {
    static constexpr SavedFrom from = SavedFrom::Accessor;
    using Accessor = AccessorLambda;
    static_assert(std::is_default_constructible_v<Accessor>, "the accessor is a captureless lambda");
};
template <class Accessor> constexpr SavedFromAccessor<Accessor> savedFrom(Accessor) {
    return {};
}

template <bool IntoStored, bool ThroughSetter> struct LoadedColumn {
    static constexpr bool stored = IntoStored;
    static constexpr bool applied = ThroughSetter;
};
inline constexpr LoadedColumn<false, false> NotLoaded{};
inline constexpr LoadedColumn<true, false> Stored{};
inline constexpr LoadedColumn<false, true> Applied{};
inline constexpr LoadedColumn<true, true> StoredAndApplied{};

struct NoDefaultColumn {};
inline constexpr NoDefaultColumn NoDefault{};

} // namespace columns

// A default as the row gives it; the engine passes it on in the row's file form.
struct DefaultValue {
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double real = 0.0;
    const char* text = nullptr;
};

// A value as the first pass of a load read it, in its row's file form (nothing before). The second
// pass applies what the first read instead of reading the same key of the same file again.
using ReadValue = std::variant<std::monostate, std::int32_t, std::int64_t, std::uint64_t, double, std::vector<char>>;

// One row as the engine runs it. The operations are those of the row's columns; NULL where the
// row takes no part.
template <class Applet> struct Row {
    const char* key;
    ValueKind kind;
    SavedFrom savedFrom;
    bool stored;
    bool applied;
    bool hasDefault;
    DefaultValue defaultValue;
    void (*save)(Applet& applet, Fg_ConfigFileParser& parser, const char* key);
    bool (*store)(Applet& applet, Fg_ConfigFileParser& parser, const char* key, ReadValue& read);
    bool (*apply)(Applet& applet, Fg_ConfigFileParser& parser, const char* key, ReadValue& read);
    void (*applyDefault)(Applet& applet, const DefaultValue& value);
};

// Values of the applet stand in the section of port 0.
inline constexpr int kPort = 0;
// Texts read from a file pass through a buffer of this size (the reader cuts longer ones).
inline constexpr std::size_t kFileTextCapacity = 1024;

namespace detail {

template <ValueKind K> struct FileForm { using Type = std::int32_t; };
template <> struct FileForm<ValueKind::Int64> { using Type = std::int64_t; };
template <> struct FileForm<ValueKind::UInt64> { using Type = std::uint64_t; };
template <> struct FileForm<ValueKind::Double> { using Type = double; };
template <> struct FileForm<ValueKind::Text> { using Type = std::vector<char>; };
template <ValueKind K> using FileValue = typename FileForm<K>::Type;

template <class T> struct HandlerValue;
template <class Owner, class T> struct HandlerValue<void (Owner::*)(T*)> { using Type = T; };
template <class Owner, class T> struct HandlerValue<void (Owner::*)(T, bool)> { using Type = T; };

// ---- the file ----

template <ValueKind K, class V>
void writeValue(Fg_ConfigFileParser& parser, const char* key, const V& value) {
    if constexpr (K == ValueKind::Int32) {
        parser.writeConfigFileIntKey(key, static_cast<std::int32_t>(value));
    } else if constexpr (K == ValueKind::Int64) {
        parser.writeConfigFileUInt64Key(key, static_cast<std::int64_t>(value));
    } else if constexpr (K == ValueKind::UInt64) {
        parser.writeConfigFileUInt64Key(key, static_cast<std::uint64_t>(value));
    } else if constexpr (K == ValueKind::Double) {
        parser.writeConfigFileDoubleKey(key, static_cast<double>(value));
    } else if constexpr (std::is_convertible_v<const V&, const char*>) {
        parser.writeConfigFile(key, value);
    } else {
        parser.writeConfigFile(key, std::string(value).c_str());
    }
}

// False when the key is missing; the value starts as 0 (an empty text) whatever the reader does.
inline bool readValue(Fg_ConfigFileParser& parser, const char* key, std::int32_t& value) {
    value = 0;
    return parser.parsePortIntKey(kPort, key, &value) == 0;
}
inline bool readValue(Fg_ConfigFileParser& parser, const char* key, std::int64_t& value) {
    value = 0;
    return parser.parsePortIntKey(kPort, key, &value) == 0;
}
inline bool readValue(Fg_ConfigFileParser& parser, const char* key, std::uint64_t& value) {
    value = 0;
    return parser.parsePortIntKey(kPort, key, &value) == 0;
}
inline bool readValue(Fg_ConfigFileParser& parser, const char* key, double& value) {
    value = 0.0;
    return parser.parsePortDoubleKey(kPort, key, &value) == 0;
}
inline bool readValue(Fg_ConfigFileParser& parser, const char* key, std::vector<char>& text) {
    text.assign(kFileTextCapacity, '\0');
    return parser.parsePortKey(kPort, key, text.data(), text.size()) == 0;
}

// ---- the applet ----

// The file's value as it stands, unchecked, in the stored value.
template <class T, class V> void storeUnchecked(T& stored, const V& value) {
    if constexpr (std::is_same_v<V, std::vector<char>>) {
        stored = value.data();
    } else {
        stored = static_cast<T>(value);
    }
}

// A setter called with throwOnError clear: a value it refuses leaves its stored value. A code that
// escapes it all the same is not caught here: it ends a load with failure, and a default only its
// own row (applyDefaults catches per row).
template <class Applet, class Setter, class V>
void callSetter(Applet& applet, Setter setter, const V& value) {
    using Parameter = typename HandlerValue<Setter>::Type;
    if constexpr (std::is_same_v<V, std::vector<char>>) {
        (applet.*setter)(value.data(), false);
    } else {
        (applet.*setter)(static_cast<Parameter>(value), false);
    }
}

template <class Spec, class Applet>
void saveRow(Applet& applet, Fg_ConfigFileParser& parser, const char* key) {
    constexpr ValueKind kind = Spec::kind;
    typename Spec::Access access;
    if constexpr (Spec::savedFrom == SavedFrom::Getter) {
        auto getter = access(applet, PartTag<Part::Getter>{});
        if constexpr (kind == ValueKind::Text) {
            // As large as the get dispatch's buffer, so no getter can write past it.
            std::vector<char> text(kalt::framework::kTextAnswerCapacity + 1, '\0');
            (applet.*getter)(text.data());
            text.back() = '\0';
            parser.writeConfigFile(key, text.data());
        } else {
            typename HandlerValue<decltype(getter)>::Type value{};
            (applet.*getter)(&value);
            writeValue<kind>(parser, key, value);
        }
    } else if constexpr (Spec::savedFrom == SavedFrom::Stored) {
        writeValue<kind>(parser, key, access(applet, PartTag<Part::Stored>{}));
    } else {
        writeValue<kind>(parser, key, typename Spec::Accessor{}(applet));
    }
}

template <class Spec, class Applet>
bool storeRow(Applet& applet, Fg_ConfigFileParser& parser, const char* key, ReadValue& read) {
    FileValue<Spec::kind> value;
    if (!readValue(parser, key, value)) {
        return false;
    }
    storeUnchecked(typename Spec::Access{}(applet, PartTag<Part::Stored>{}), value);
    read = std::move(value);
    return true;
}

// The value the first pass read, or else the key read now.
template <class Spec, class Applet>
bool applyRow(Applet& applet, Fg_ConfigFileParser& parser, const char* key, ReadValue& read) {
    using Value = FileValue<Spec::kind>;
    if (!std::holds_alternative<Value>(read)) {
        Value value;
        if (!readValue(parser, key, value)) {
            return false;
        }
        read = std::move(value);
    }
    callSetter(applet, typename Spec::Access{}(applet, PartTag<Part::Setter>{}), std::get<Value>(read));
    return true;
}

// The default in the row's file form, as loading would pass it.
template <ValueKind K> auto defaultArgument(const DefaultValue& value) {
    if constexpr (K == ValueKind::Int32) {
        return static_cast<std::int32_t>(value.integer);
    } else if constexpr (K == ValueKind::Int64) {
        return value.integer;
    } else if constexpr (K == ValueKind::UInt64) {
        return value.unsignedInteger;
    } else if constexpr (K == ValueKind::Double) {
        return value.real;
    } else {
        return value.text;
    }
}

template <class Spec, class Applet> void applyDefaultRow(Applet& applet, const DefaultValue& value) {
    auto setter = typename Spec::Access{}(applet, PartTag<Part::Setter>{});
    using Parameter = typename HandlerValue<decltype(setter)>::Type;
    (applet.*setter)(static_cast<Parameter>(defaultArgument<Spec::kind>(value)), false);
}

template <ValueKind K, class Default> constexpr DefaultValue makeDefault(const Default& value) {
    DefaultValue made;
    if constexpr (K == ValueKind::Text) {
        made.text = value;
    } else if constexpr (K == ValueKind::Double) {
        made.real = static_cast<double>(value);
    } else if constexpr (K == ValueKind::UInt64) {
        made.unsignedInteger = static_cast<std::uint64_t>(value);
    } else {
        made.integer = static_cast<std::int64_t>(value);
    }
    return made;
}

// A row as its columns give it, before it is bound to the applet class.
template <ValueKind K, class Saved, class Loaded, bool HasDefault, class AccessLambda> struct RowSpec {
    static constexpr ValueKind kind = K;
    static constexpr SavedFrom savedFrom = Saved::from;
    static constexpr bool stored = Loaded::stored;
    static constexpr bool applied = Loaded::applied;
    static constexpr bool hasDefault = HasDefault;
    using Access = AccessLambda;
    using Accessor = typename Saved::Accessor;
    const char* key;
    DefaultValue defaultValue;
};

} // namespace detail

// One row; KALT_CONFIG_ROW writes the call.
template <ValueKind K, class Saved, class Loaded, class Default, class Access>
constexpr auto row(const char* key, columns::KindColumn<K>, Saved, Loaded, const Default& defaultValue,
                   Access) {
    constexpr bool hasDefault = !std::is_same_v<Default, columns::NoDefaultColumn>;
    DefaultValue made;
    if constexpr (hasDefault) {
        made = detail::makeDefault<K>(defaultValue);
    }
    return detail::RowSpec<K, Saved, Loaded, hasDefault, Access>{key, made};
}

// The applet's rows, in table order, each bound to the engine's operations for its columns.
template <class Applet, class... Specs>
constexpr std::array<Row<Applet>, sizeof...(Specs)> table(Specs... specs) {
    auto bind = []<class Spec>(const Spec& spec) {
        Row<Applet> bound{spec.key,         Spec::kind,        Spec::savedFrom, Spec::stored, Spec::applied,
                          Spec::hasDefault, spec.defaultValue, nullptr,         nullptr,      nullptr,
                          nullptr};
        if constexpr (Spec::savedFrom != SavedFrom::Nothing) {
            bound.save = &detail::saveRow<Spec, Applet>;
        }
        if constexpr (Spec::stored) {
            bound.store = &detail::storeRow<Spec, Applet>;
        }
        if constexpr (Spec::applied) {
            bound.apply = &detail::applyRow<Spec, Applet>;
        }
        if constexpr (Spec::hasDefault) {
            bound.applyDefault = &detail::applyDefaultRow<Spec, Applet>;
        }
        return bound;
    };
    return {bind(specs)...};
}

// How many rows each operation takes; an applet states its own to keep its table whole.
struct RowCounts {
    std::size_t saved = 0;
    std::size_t stored = 0;
    std::size_t applied = 0;
    std::size_t defaults = 0;
    friend constexpr bool operator==(const RowCounts&, const RowCounts&) = default;
};

template <class Applet, std::size_t N> constexpr RowCounts countRows(const std::array<Row<Applet>, N>& rows) {
    RowCounts counts;
    for (const Row<Applet>& row : rows) {
        counts.saved += row.savedFrom != SavedFrom::Nothing ? 1 : 0;
        counts.stored += row.stored ? 1 : 0;
        counts.applied += row.applied ? 1 : 0;
        counts.defaults += row.hasDefault ? 1 : 0;
    }
    return counts;
}

// Writes the port section and every saved row, each in a guard of its own: a value that cannot be
// obtained is saved as an empty text (so the file still holds the key) and the next row follows.
template <class Applet>
void saveValues(Applet& applet, Fg_ConfigFileParser& parser, std::span<const Row<Applet>> rows) {
    parser.writePortSection(kPort);
    for (const Row<Applet>& row : rows) {
        if (row.save == nullptr) {
            continue;
        }
        try {
            row.save(applet, parser, row.key);
        } catch (std::int32_t) {
            parser.writeConfigFile(row.key, "");
        }
    }
}

// Two passes: every stored value first, so that the setters of the second pass compute with the
// file's values of rows both before and after their own. The first key that cannot be read ends
// the load with false; so does an error code that escapes a setter. A key of both passes is read
// once: the file does not change during the load, so the second reading could only repeat the
// first.
template <class Applet>
bool loadValues(Applet& applet, Fg_ConfigFileParser& parser, std::span<const Row<Applet>> rows) {
    try {
        std::vector<ReadValue> read(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].store != nullptr && !rows[i].store(applet, parser, rows[i].key, read[i])) {
                return false;
            }
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].apply != nullptr && !rows[i].apply(applet, parser, rows[i].key, read[i])) {
                return false;
            }
        }
        return true;
    } catch (std::int32_t) {
        return false;
    }
}

// The setters of the rows with a default, in table order; a default a setter refuses is dropped
// and its stored value kept.
template <class Applet> void applyDefaults(Applet& applet, std::span<const Row<Applet>> rows) {
    for (const Row<Applet>& row : rows) {
        if (row.applyDefault == nullptr) {
            continue;
        }
        try {
            row.applyDefault(applet, row.defaultValue);
        } catch (std::int32_t) {
        }
    }
}

} // namespace kalt::applets::config

// A row of an applet's configuration table (see the top of this file), written by the parameter
// tables' expansion: KALT_CONFIG_ROW(NAME, kind, saved, loaded, default, getter[, setter]), the
// handlers named as members of the applet, with "template" before a member that serves a family
// (template get_pulseFormDelay<2>). A parameter that has no setter names its getter only. The
// lambda is the row's only reach into the applet: the engine asks it for the part a column needs.
#define KALT_CONFIG_ROW(NAME, KIND, SAVED, LOADED, DEFAULT, GETTER, ...)                                     \
    ::kalt::applets::config::row(#NAME, KIND, SAVED, LOADED, DEFAULT,                                        \
                                 [](auto& applet, auto part) -> decltype(auto) {                             \
                                     using Part_ = ::kalt::applets::config::Part;                            \
                                     using Applet_ = std::remove_cvref_t<decltype(applet)>;                  \
                                     if constexpr (decltype(part)::value == Part_::Stored) {                 \
                                         return (applet.sdkShadow.NAME);                                     \
                                     } else if constexpr (decltype(part)::value == Part_::Getter) {          \
                                         return &Applet_::GETTER;                                            \
                                     } else {                                                                \
                                         __VA_OPT__(return &Applet_::__VA_ARGS__;)                           \
                                     }                                                                       \
                                 })

// The applet's three operations on its configuration table: save, load (two passes) and the
// defaults of creation, where a default the setter refuses is dropped and its stored value kept.
#define KALT_CONFIGURATION_OPERATIONS(Applet, rows)                                                          \
    void Applet::saveConfigValues(Fg_ConfigFileParser& parser) {                                             \
        ::kalt::applets::config::saveValues<Applet>(*this, parser, rows);                                    \
    }                                                                                                        \
    bool Applet::loadConfigValues(Fg_ConfigFileParser& parser) {                                             \
        return ::kalt::applets::config::loadValues<Applet>(*this, parser, rows);                             \
    }                                                                                                        \
    void Applet::applyDefaults() {                                                                           \
        ::kalt::applets::config::applyDefaults<Applet>(*this, rows);                                         \
    }

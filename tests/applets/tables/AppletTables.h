// Every applet's tables expanded on their own (AppletTableRows.inc, one translation unit per
// applet: kestrel_tables.cpp and the others), as rows a table test can count and compare, with
// what the test expects of them (TableFacts). The table test runs the same checks over the five
// applets; where the applets differ, their facts say how.
#pragma once

#include "info/AppletInfo.h"
#include "paraminfo/ParameterInfoStore.h"
#include "tree/ParameterTree.h"
#include "wrapper/EnumValueEntry.h"
#include "wrapper/SdkIds.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kalt_test::tables {

namespace info = kalt::applets::info;
namespace tree = kalt::applets::tree;

// ---- rows of the applet's .def files ----

// A design parameter (HxParameters.def) and the accessors the applet class has of it.
enum class Access { GET, SET, GETSET };
struct HxRow {
    const char* name;
    Access access;
};

// An SDK parameter (SdkParameters.def): how the dispatch sets and gets it.
enum class Set { RW, RO, LUT };
enum class Get { GETTER, TEXT, LUT, RUNTIME, PROCESSES, DESCRIPTION };
struct SdkRow {
    const char* name;
    std::int32_t id;
    Set set;
    Get get;
    bool listed;
    const char* description;
};

// An SDK event (SdkEvents.def) and the design event it stands for.
struct EventRow {
    const char* sdkName;
    const char* designName;
};

using ConstantRow = info::SdkConstant;

// An enumerated parameter with the number of entries its tree node lists, over the applet's
// allowed-value table.
struct EnumeratedRow {
    const char* name;
    kalt::framework::EnumValueTable table;
    std::size_t entries;
};

// The ids (1000 + row) the applet class's accessors over its design-parameter table reached when
// called through their handles (each applet's translation unit makes the calls), in order.
struct ProbeResult {
    std::vector<std::int32_t> written;
    std::vector<std::int32_t> read;
};

// ---- what the table test expects of them ----

// An SDK parameter's name with its standard id: ID(FG_WIDTH).
#define KALT_TABLES_ID(NAME) #NAME, ::kalt::sdk::NAME

struct HxCase {
    std::size_t row;
    const char* name;
    std::optional<Access> access;
};
struct Range {
    std::size_t first, last; // positions from 1, both included
};
struct NamedId {
    const char* name;
    std::int32_t id;
};
struct IdCase {
    std::size_t index; // among the listed parameters: the order applications see
    const char* name;
    std::int32_t id;
};
struct TextCase {
    const char* name;
    const char* text;
};
struct HelpCase {
    const char* name;
    std::size_t length;
    const char* firstSentence;
};
struct EventCase {
    std::size_t index;
    const char* sdkName;    // nullptr: not compared
    const char* designName; // nullptr: not compared
};
struct ConstantCase {
    const char* name;
    std::int32_t value;
};
struct PositionCase {
    std::size_t index;
    const char* name;
};
struct AllowedCase {
    const char* parameter;
    std::ptrdiff_t entry; // -1: the last
    std::int32_t value;
    const char* displayName; // nullptr: not compared
};
struct InfoCase {
    std::int32_t key;
    std::int32_t result;
    info::InfoCheck check;
    info::InfoAnswer answer;
};
// An answer of the Info engine over the applet's rows: key, index, flag, the constant key 4352
// looks up, the result.
struct AnswerCase {
    std::int32_t key;
    std::int32_t index;
    std::uint32_t flag;
    const char* constant;
    std::int32_t result;
};
struct NodeCase {
    std::int32_t id;
    ParameterInfoKind kind;
    const char* displayName;
    const char* unit;
    std::int32_t access;
    std::int32_t variability;
};
enum class Limit {
    Int32Min,
    Int32Max,
    Int64Min,
    Int64Max,
    UInt32Min,
    UInt32Max,
    UInt32Inc,
    UInt64Max,
    DoubleMin,
    DoubleMax,
    DoubleInc,
    ArrayCount,
    ArrayMax,
    EntryCount,
};
struct LimitCase {
    std::int32_t id;
    Limit limit;
    std::variant<std::int64_t, std::uint64_t, double> value;
};
struct EntryCase {
    std::int32_t id;
    std::int32_t entry;
    const char* name;
    std::int32_t value;
    const char* description;
};

struct TableFacts {
    // Design parameters: rows, both accessors, writers and readers; the ids the probe reaches.
    std::size_t hxRows{};
    std::vector<std::size_t> bothAccessors{};
    std::size_t writers{}, readers{};
    std::vector<Range> writerPositions{}, readerPositions{}; // empty: not compared
    ProbeResult probed{};
    std::vector<HxCase> hxCases{};

    // SDK parameters: listed and registered rows, the ids' span, rows in order, descriptions.
    std::size_t listed{}, registered{};
    std::int32_t lowestId{}, highestId{};
    std::vector<IdCase> idCases{};
    std::vector<TextCase> descriptions{};
    std::vector<HelpCase> help{};
    std::size_t longestDescription{};
    // Beside the other applets: the names Kestrel does not register, the ids Plover registers under
    // other names, and the names whose descriptions are Plover's (with those that are not).
    std::optional<std::set<std::string>> notInKestrel{};
    std::vector<NamedId> ploverNamesOtherwise{};
    std::optional<std::size_t> descriptionsAsPlover{};
    std::set<std::string> descriptionsNotPlovers{};

    // The dispatch: setters by mode, the lookup-table getters, the read-only trigger parameters.
    std::size_t rw{}, lut{}, ro{};
    std::set<std::string> lutGetters{};
    std::set<std::string> readOnlyTriggers{};

    // Events and constants.
    std::size_t events{};
    std::vector<EventCase> eventCases{};
    std::vector<const char*> foreignEventWords{};
    std::size_t constants{};
    std::vector<ConstantCase> constantCases{};
    std::vector<const char*> absentConstants{};
    std::vector<PositionCase> constantPositions{};

    // The enumerated parameters by hand (empty: not listed) and entries of their allowed tables.
    std::size_t enumerated{};
    std::vector<AllowedCase> allowedCases{};

    // Info.
    std::vector<InfoCase> infoCases{};
    std::vector<std::int32_t> absentInfoKeys{};
    const char* family{};
    std::vector<AnswerCase> answers{};

    // The parameter description its tree rows build.
    std::size_t categories{}, parameters{};
    std::vector<std::string> topLevel{};
    const char* childrenOf{};
    std::vector<std::string> children{};
    std::vector<NodeCase> nodes{};
    std::vector<LimitCase> limits{};
    std::vector<EntryCase> entries{};
    std::vector<TextCase> units{}; // the unit text of a node, by the parameter's name
    bool unitsEverywhere{};        // every node carries a unit text, the empty one where it has none
    std::vector<ParameterInfoKind> absentKinds{};
    std::optional<std::set<std::int32_t>> accessThree{}; // the nodes of access 3, where stated
    std::optional<std::size_t> outputSelects{};          // enumerations of 42 entries, where stated
};

// One applet's tables and what the test expects of them.
struct AppletTables {
    std::string_view applet;
    std::span<const HxRow> hx;
    std::size_t hxAccessorCount;
    ProbeResult (*probe)();
    std::span<const SdkRow> sdk;
    std::span<const EventRow> events;
    std::span<const ConstantRow> constants;
    std::span<const EnumeratedRow> enumerated;
    std::span<const tree::TreeRow> tree;
    std::span<const info::InfoRow> info;
    const char* description;
    const char* version;
    const char* instanceVersion; // nullptr: the applet has none
    const char* buildVersion;
    const char* hapId;
    const char* hapMultiDataId;
    const TableFacts& facts;
};

const AppletTables& kestrelTables();
const AppletTables& ploverTables();
const AppletTables& merlinTables();
const AppletTables& avocetTables();
const AppletTables& godwitTables();

// The tables of an applet by its name.
const AppletTables& tablesOf(std::string_view applet);

} // namespace kalt_test::tables

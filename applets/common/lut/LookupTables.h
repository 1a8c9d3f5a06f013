// Lookup tables and the processing values they are computed from.
//
// A design passes each channel of its pixel stream through a table of 2^inBits entries of
// outBits each; the applet says which in Applet::kLut (LutShape) and keeps its own copy of every
// table, filled by the processor (offset, gain, gamma, invert through buildGammaLut) or from a
// lookup-table file. What the channels are is a channel set: RgbChannels (FG_LUT_VALUE_RED, _GREEN,
// _BLUE; the design's R, G and B tables; the file sections "[red]", "[green]", "[blue]") or
// GreyChannel (FG_LUT_VALUE; the design's one table; "[gray]").
//
// ProcessingParameters holds the offset, gain, gamma and invert setters; storing one recomputes
// the tables through the applet's computeProcessingLut(). LookupTables holds what every channel
// set shares: the table type, computing, loading and saving the tables, the file paths and the
// checks of single-entry and range access. RgbLookupTables and GreyLookupTable add the SDK
// handlers of their channels.
#pragma once

#include "SharedHandlers.h"
#include "lutfile/LutFile.h"
#include "wrapper/NodeAccess.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace kalt::applets {

// The tables of an applet: 2^inBits entries of outBits each, and the largest processing gain.
struct LutShape {
    std::uint32_t inBits;
    std::uint32_t outBits;
    double maxGain;
    // What a lookup-table file may bring: at most this many entries per section (0: the table's
    // entries; a longer table fills the start), and whether its values must fit outBits. A file
    // beyond these is unreadable (-5001).
    std::uint32_t fileMaxEntries = 0;
    bool fileValuesInRange = true;
    // Whether a range write may name the one-entry record type (0x1002) as its element type. The
    // applet's copy cannot take elements of that type, so a shape that refuses it (-2070) keeps
    // copy and design equal whatever the runtime would make of such a record.
    bool rangeTakesEntryElements = true;

    constexpr std::uint32_t entries() const { return std::uint32_t{1} << inBits; }
    constexpr std::uint32_t largestEntry() const { return (std::uint32_t{1} << outBits) - 1; }
    constexpr LutLimits fileLimits() const {
        return {fileMaxEntries != 0 ? fileMaxEntries : entries(),
                fileValuesInRange ? 0 : std::numeric_limits<std::int32_t>::min(),
                fileValuesInRange ? static_cast<std::int32_t>(largestEntry())
                                  : std::numeric_limits<std::int32_t>::max()};
    }
};

// ---- links: what the processing values and the tables call on their neighbours ----

// Through ProcessingParameters::neighbours(): the applet's tables, recomputed from the processing
// values (LookupTables below, as RgbLookupTables or GreyLookupTable).
template <class A>
concept ProcessingNeighbours = requires(A& a) {
    a.computeProcessingLut();
};

// Through LookupTables::neighbours(): the processor's curve and the longest text a path may have
// (the common handlers, wrapper/CommonSdkHandlers.h). The switch of a grey table
// (lutProcessingActive) is the table's own, asked where the channel set has one.
template <class A>
concept LookupTableNeighbours = requires(A& a, std::int32_t* table, std::uint32_t bits, double value,
                                         std::int32_t invert) {
    a.buildGammaLut(table, bits, bits, value, value, value, invert);
    { a.kMaxTextLength } -> std::convertible_to<std::size_t>;
};

template <class Applet> class ProcessingParameters {
public:
    void set_FG_PROCESSING_OFFSET(double value, bool throwOnError) {
        setProcessingValue(self().sdkShadow.FG_PROCESSING_OFFSET, value, -1.0, 1.0, throwOnError);
    }
    void set_FG_PROCESSING_GAIN(double value, bool throwOnError) {
        setProcessingValue(self().sdkShadow.FG_PROCESSING_GAIN, value, 0.0, Applet::kLut.maxGain,
                           throwOnError);
    }
    void set_FG_PROCESSING_GAMMA(double value, bool throwOnError) {
        setProcessingValue(self().sdkShadow.FG_PROCESSING_GAMMA, value, -1000.0, 1000.0, throwOnError);
    }
    void set_FG_PROCESSING_INVERT(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        runSetter(
            a.sdkShadow.FG_PROCESSING_INVERT, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_PROCESSING_INVERT, value); },
            [&] { neighbours().computeProcessingLut(); });
    }

private:
    Applet& self() { return static_cast<Applet&>(*this); }

    // The port to what ProcessingNeighbours names, checked where the applet class is complete: a
    // handler's body is compiled with the applet's tables.
    Applet& neighbours() {
        static_assert(ProcessingNeighbours<Applet>);
        return self();
    }

    // Bounds included; not-a-number is outside.
    void setProcessingValue(double& stored, double value, double lowest, double highest, bool throwOnError) {
        runSetter(
            stored, value, throwOnError,
            [&] {
                if (!(value >= lowest && value <= highest)) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] { neighbours().computeProcessingLut(); });
    }
};

namespace lookup_tables {

inline constexpr std::int32_t kCustom = 0;     // LUT_TYPE_CUSTOM
inline constexpr std::int32_t kProcessing = 3; // LUT_TYPE_PROCESSING
inline constexpr std::int32_t kFileMissing = -2076;
inline constexpr std::int32_t kFileFailed = -5001;
inline constexpr std::int32_t kAccessReadWrite = 7;
inline constexpr std::int32_t kAccessReadOnly = 1;
inline constexpr std::int32_t kIdsProcessing[] = {sdk::FG_PROCESSING_GAIN, sdk::FG_PROCESSING_GAMMA,
                                                  sdk::FG_PROCESSING_OFFSET, sdk::FG_PROCESSING_INVERT};

enum class Channel { Red, Green, Blue, Gray };

// Where a channel's table sits in a lookup-table file, and the id it is saved with.
struct FileSection {
    std::string_view name;
    std::int32_t id;
};
constexpr FileSection fileSectionOf(Channel channel) {
    switch (channel) {
    case Channel::Red:
        return {"[red]", 0};
    case Channel::Green:
        return {"[green]", 1};
    case Channel::Blue:
        return {"[blue]", 2};
    default:
        return {"[gray]", 3};
    }
}

// The three colour tables, each with its own stored copy and design table.
struct RgbChannels {
    static constexpr Channel kChannels[] = {Channel::Red, Channel::Green, Channel::Blue};

    template <class Applet> static auto& table(Applet& a, Channel channel) {
        switch (channel) {
        case Channel::Red:
            return a.sdkShadow.FG_LUT_VALUE_RED;
        case Channel::Green:
            return a.sdkShadow.FG_LUT_VALUE_GREEN;
        default:
            return a.sdkShadow.FG_LUT_VALUE_BLUE;
        }
    }
    template <class Applet>
    static void writeDesign(Applet& a, Channel channel, const void* record, std::int32_t type) {
        switch (channel) {
        case Channel::Red:
            a.setHx(Applet::Hx::Device1_Process0_LookupTable_R_LUTcontent, record, 0, type, true);
            break;
        case Channel::Green:
            a.setHx(Applet::Hx::Device1_Process0_LookupTable_G_LUTcontent, record, 0, type, true);
            break;
        default:
            a.setHx(Applet::Hx::Device1_Process0_LookupTable_B_LUTcontent, record, 0, type, true);
            break;
        }
    }
    static int save(LutFile& file, const char* path, const LutTable (&tables)[3]) {
        return file.writeRgbLut(path, tables[0], tables[1], tables[2]);
    }
};

// The one grey table.
struct GreyChannel {
    static constexpr Channel kChannels[] = {Channel::Gray};

    template <class Applet> static auto& table(Applet& a, Channel) { return a.sdkShadow.FG_LUT_VALUE; }
    template <class Applet>
    static void writeDesign(Applet& a, Channel, const void* record, std::int32_t type) {
        a.setHx(Applet::Hx::Device1_Process0_LookupTable_LookupTable_LUTcontent, record, 0, type, true);
    }
    static int save(LutFile& file, const char* path, const LutTable (&tables)[1]) {
        return file.writeGrayLut(path, tables[0]);
    }
};

} // namespace lookup_tables

template <class Applet, class Channels> class LookupTables {
protected:
    using Channel = lookup_tables::Channel;

    // Whether the processing values shape the tables under this type: with the processor type,
    // unless the applet adds a condition of its own (lutProcessingActive(type), e.g. a table that
    // can be switched off).
    bool processingEditable(std::int32_t type) {
        if constexpr (requires(Applet & a) { a.lutProcessingActive(type); }) {
            return self().lutProcessingActive(type);
        } else {
            return type == lookup_tables::kProcessing;
        }
    }

public:
    // ---- table type and files ----

    // Processor (3) or file (0): the tables are refilled at once, and the parameters of the other
    // way become read-only.
    void set_FG_LUT_TYPE(std::int32_t value, bool throwOnError) {
        using namespace lookup_tables;
        Applet& a = self();
        const bool done = runSetter(
            a.sdkShadow.FG_LUT_TYPE, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_LUT_TYPE, value); },
            [&] {
                if (a.sdkShadow.FG_LUT_TYPE == kCustom) {
                    loadCustomLut(a.sdkShadow.FG_LUT_CUSTOM_FILE.c_str());
                } else if (a.sdkShadow.FG_LUT_TYPE == kProcessing) {
                    a.computeProcessingLut();
                }
            });
        if (done) {
            setNodeAccess(a, sdk::FG_LUT_CUSTOM_FILE, value == kCustom ? kAccessReadWrite : kAccessReadOnly);
            showProcessingAccess(value);
        }
    }

    // Storing a file path loads it (with the file type) or writes it at once.
    void set_FG_LUT_CUSTOM_FILE(const char* path, bool throwOnError) {
        setPath(self().sdkShadow.FG_LUT_CUSTOM_FILE, path, throwOnError, [&] { loadCustomLut(path); });
    }
    void set_FG_LUT_SAVE_FILE(const char* path, bool throwOnError) {
        setPath(self().sdkShadow.FG_LUT_SAVE_FILE, path, throwOnError, [&] { saveLutFile(path); });
    }

    void get_FG_LUT_IN_BITS(std::uint32_t* out) { *checkedOut(out) = Applet::kLut.inBits; }
    void get_FG_LUT_OUT_BITS(std::uint32_t* out) { *checkedOut(out) = Applet::kLut.outBits; }

    // ---- computations ----

    // With the processor selected, equal tables from offset, gain, gamma and invert.
    void computeProcessingLut() {
        Applet& a = self();
        if (a.sdkShadow.FG_LUT_TYPE != lookup_tables::kProcessing) {
            return;
        }
        for (Channel channel : Channels::kChannels) {
            neighbours().buildGammaLut(table(channel).data(), Applet::kLut.inBits, Applet::kLut.outBits,
                                       a.sdkShadow.FG_PROCESSING_GAIN, a.sdkShadow.FG_PROCESSING_GAMMA,
                                       a.sdkShadow.FG_PROCESSING_OFFSET, a.sdkShadow.FG_PROCESSING_INVERT);
        }
        writeAllTables();
    }

    // With the file type selected, the start of each table from its section of the file; a file
    // with fewer entries leaves the rest of each table as it was.
    void loadCustomLut(const char* path) {
        if (self().sdkShadow.FG_LUT_TYPE != lookup_tables::kCustom || path == nullptr || *path == '\0') {
            return;
        }
        if (!LutFile::checkFileExist(path)) {
            throw lookup_tables::kFileMissing;
        }
        LutFile file;
        LutTable read[kChannelCount];
        const LutLimits limits = Applet::kLut.fileLimits();
        for (std::size_t c = 0; c < kChannelCount; ++c) {
            const auto section = lookup_tables::fileSectionOf(Channels::kChannels[c]).name;
            if (file.readLutSection(path, read[c], section, limits) != 0) {
                throw lookup_tables::kFileFailed;
            }
        }
        for (std::size_t c = 0; c < kChannelCount; ++c) {
            auto& target = table(Channels::kChannels[c]);
            const std::size_t count = std::min<std::size_t>(read[c].values.size(), target.size());
            std::copy_n(read[c].values.begin(), count, target.begin());
        }
        writeAllTables();
    }

    void saveLutFile(const char* path) {
        if (path == nullptr || *path == '\0') {
            return;
        }
        LutFile file;
        LutTable tables[kChannelCount];
        for (std::size_t c = 0; c < kChannelCount; ++c) {
            const auto& source = table(Channels::kChannels[c]);
            tables[c].values.assign(source.begin(), source.end());
            tables[c].id = lookup_tables::fileSectionOf(Channels::kChannels[c]).id;
        }
        if (Channels::save(file, path, tables) != 0) {
            throw lookup_tables::kFileFailed;
        }
    }

protected:
    // The processing values become read-only where they would not shape the tables.
    void showProcessingAccess(std::int32_t type) {
        using namespace lookup_tables;
        for (std::int32_t id : kIdsProcessing) {
            setNodeAccess(self(), id, processingEditable(type) ? kAccessReadWrite : kAccessReadOnly);
        }
    }

    // ---- single-entry and range access of one channel; reads answer the applet's copy ----

    void writeRange(Channel channel, const FieldParameterAccess* record, bool throwOnError) {
        try {
            checkRangeWrite(record);
        } catch (std::int32_t) {
            if (throwOnError) {
                throw;
            }
            return;
        }
        auto& entries = table(channel);
        const auto first = entries.begin() + record->startIndex;
        const std::vector<std::int32_t> kept(first, first + record->count);
        if (record->count > 0) { // an empty block may come without values
            kalt::framework::storeFieldValues(entries.data(), entries.size(), record);
        }
        try {
            Channels::writeDesign(self(), channel, record, kFieldAccess);
        } catch (std::int32_t) {
            std::copy(kept.begin(), kept.end(), first);
            if (throwOnError) {
                throw;
            }
        }
    }

    void writeEntry(Channel channel, const FieldParameterInt* record, bool throwOnError) {
        if (record == nullptr || record->index >= kEntries || record->value > kLargestEntry) {
            if (throwOnError) {
                throw codes::kValueNotAllowed;
            }
            return;
        }
        auto& entries = table(channel);
        const std::int32_t kept = entries[record->index];
        kalt::framework::storeFieldValue(entries.data(), entries.size(), record);
        try {
            Channels::writeDesign(self(), channel, record, kEntryAccess);
        } catch (std::int32_t) {
            entries[record->index] = kept;
            if (throwOnError) {
                throw;
            }
        }
    }

    void readRange(Channel channel, FieldParameterAccess* record) {
        checkedOut(record);
        if (!fitsTable(*record)) {
            throw codes::kUnknown;
        }
        requireValues(*record);
        const auto& entries = table(channel);
        if (record->count > 0) {
            kalt::framework::loadFieldValues(entries.data(), entries.size(), record);
        }
    }

    void readEntry(Channel channel, FieldParameterInt* record) {
        checkedOut(record);
        if (record->index >= kEntries) {
            throw codes::kUnknown;
        }
        const auto& entries = table(channel);
        kalt::framework::loadFieldValue(entries.data(), entries.size(), record);
    }

private:
    static constexpr std::int32_t kFieldAccess = 0x1000;
    static constexpr std::int32_t kEntryAccess = 0x1002;
    static constexpr std::uint32_t kEntries = Applet::kLut.entries();
    static constexpr std::uint32_t kLargestEntry = Applet::kLut.largestEntry();
    static constexpr std::size_t kChannelCount = std::size(Channels::kChannels);

    Applet& self() { return static_cast<Applet&>(*this); }

    // The port to what LookupTableNeighbours names, checked where the applet class is complete: a
    // handler's body is compiled with the applet's tables.
    Applet& neighbours() {
        static_assert(LookupTableNeighbours<Applet>);
        return self();
    }

    // The applet's copy of a channel, as large as the shape says.
    auto& table(Channel channel) {
        auto& entries = Channels::table(self(), channel);
        static_assert(std::tuple_size_v<std::remove_cvref_t<decltype(entries)>> == kEntries,
                      "a stored lookup table holds 2^inBits entries");
        return entries;
    }

    // Each channel from its own table.
    void writeAllTables() {
        for (Channel channel : Channels::kChannels) {
            FieldParameterAccess record{2, 0, kEntries, 0, table(channel).data()};
            Channels::writeDesign(self(), channel, &record, kFieldAccess);
        }
    }

    // A path no longer than the buffers that read it back; the old path returns when the load or
    // save fails.
    template <class Use> void setPath(std::string& stored, const char* path, bool throwOnError, Use&& use) {
        if (path == nullptr || std::strlen(path) > neighbours().kMaxTextLength) {
            if (throwOnError) {
                throw codes::kValueNotAllowed;
            }
            return;
        }
        runSetter(
            stored, std::string(path), throwOnError, [] {}, use);
    }

    static bool fitsTable(const FieldParameterAccess& record) {
        return record.startIndex < kEntries && record.count <= kEntries &&
               record.startIndex <= kEntries - record.count;
    }
    // Elements to copy need somewhere to be: a NULL value pointer is the interface's -2070.
    static void requireValues(const FieldParameterAccess& record) {
        if (record.count > 0 && record.values == nullptr) {
            throw codes::kUnknown;
        }
    }

    static void checkRangeWrite(const FieldParameterAccess* record) {
        if (record == nullptr || !fitsTable(*record)) {
            throw codes::kValueNotAllowed;
        }
        const bool entryElements =
            Applet::kLut.rangeTakesEntryElements && record->elementType == kEntryAccess;
        if (record->elementType != 1 && record->elementType != 2 && !entryElements) {
            throw codes::kUnknown;
        }
        requireValues(*record);
        const auto* values = static_cast<const unsigned char*>(record->values);
        for (std::uint32_t i = 0; i < record->count; ++i) {
            std::uint32_t value = 0;
            std::memcpy(&value, values + std::size_t{i} * 4, 4);
            if (value > kLargestEntry) {
                throw codes::kValueNotAllowed;
            }
        }
    }
};

// Red, green and blue, one family of handlers each.
template <class Applet> class RgbLookupTables : public LookupTables<Applet, lookup_tables::RgbChannels> {
    using Channel = lookup_tables::Channel;

public:
    void setField_FG_LUT_VALUE_RED(const FieldParameterAccess* record, bool throwOnError) {
        this->writeRange(Channel::Red, record, throwOnError);
    }
    void setField_FG_LUT_VALUE_GREEN(const FieldParameterAccess* record, bool throwOnError) {
        this->writeRange(Channel::Green, record, throwOnError);
    }
    void setField_FG_LUT_VALUE_BLUE(const FieldParameterAccess* record, bool throwOnError) {
        this->writeRange(Channel::Blue, record, throwOnError);
    }
    void set_FG_LUT_VALUE_RED(const FieldParameterInt* record, bool throwOnError) {
        this->writeEntry(Channel::Red, record, throwOnError);
    }
    void set_FG_LUT_VALUE_GREEN(const FieldParameterInt* record, bool throwOnError) {
        this->writeEntry(Channel::Green, record, throwOnError);
    }
    void set_FG_LUT_VALUE_BLUE(const FieldParameterInt* record, bool throwOnError) {
        this->writeEntry(Channel::Blue, record, throwOnError);
    }
    void getField_FG_LUT_VALUE_RED(FieldParameterAccess* record) { this->readRange(Channel::Red, record); }
    void getField_FG_LUT_VALUE_GREEN(FieldParameterAccess* record) {
        this->readRange(Channel::Green, record);
    }
    void getField_FG_LUT_VALUE_BLUE(FieldParameterAccess* record) { this->readRange(Channel::Blue, record); }
    void get_FG_LUT_VALUE_RED(FieldParameterInt* record) { this->readEntry(Channel::Red, record); }
    void get_FG_LUT_VALUE_GREEN(FieldParameterInt* record) { this->readEntry(Channel::Green, record); }
    void get_FG_LUT_VALUE_BLUE(FieldParameterInt* record) { this->readEntry(Channel::Blue, record); }
};

// The grey tables of the line- and area-scan grey designs: 12-bit pixels to 16-bit results. A
// file may bring a longer table (its start fills this one) and values as they are, which are kept
// and written unchanged.
inline constexpr LutShape kGreyLutShape{.inBits = 12,
                                        .outBits = 16,
                                        .maxGain = 4096.0,
                                        .fileMaxEntries = 65536,
                                        .fileValuesInRange = false,
                                        .rangeTakesEntryElements = false};

// The one grey table, which can be switched off: the pixels then pass it unchanged.
template <class Applet> class GreyLookupTable : public LookupTables<Applet, lookup_tables::GreyChannel> {
    using Channel = lookup_tables::Channel;

public:
    // The access of the processing values follows before the design is switched; a refused switch
    // puts the stored value back but leaves the access.
    void set_FG_LUT_ENABLE(std::int32_t value, bool throwOnError) {
        Applet& a = static_cast<Applet&>(*this);
        runSetter(
            a.sdkShadow.FG_LUT_ENABLE, value, throwOnError,
            [&] { requireAllowed(Applet::Allowed::FG_LUT_ENABLE, value); },
            [&] {
                this->showProcessingAccess(a.sdkShadow.FG_LUT_TYPE);
                auto enable = static_cast<std::uint32_t>(value);
                a.setHx(Applet::Hx::Device1_Process0_LookupTable_EnableLUT_Value, &enable, 0, 2, true);
            });
    }
    void get_FG_LUT_ENABLE(std::int32_t* out) {
        *checkedOut(out) = static_cast<Applet&>(*this).sdkShadow.FG_LUT_ENABLE;
    }

    // The processing values shape the table only while the processor fills it and it is on.
    bool lutProcessingActive(std::int32_t type) {
        return type == lookup_tables::kProcessing && static_cast<Applet&>(*this).sdkShadow.FG_LUT_ENABLE == 1;
    }

    void setField_FG_LUT_VALUE(const FieldParameterAccess* record, bool throwOnError) {
        this->writeRange(Channel::Gray, record, throwOnError);
    }
    void set_FG_LUT_VALUE(const FieldParameterInt* record, bool throwOnError) {
        this->writeEntry(Channel::Gray, record, throwOnError);
    }
    void getField_FG_LUT_VALUE(FieldParameterAccess* record) { this->readRange(Channel::Gray, record); }
    void get_FG_LUT_VALUE(FieldParameterInt* record) { this->readEntry(Channel::Gray, record); }
};

} // namespace kalt::applets

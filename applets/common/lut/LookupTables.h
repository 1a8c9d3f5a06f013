// Lookup tables and the processing values they are computed from.
//
// ProcessingParameters holds the offset, gain, gamma and invert setters every applet with a
// processor-computed lookup table has; storing one recomputes the tables through the applet's
// computeProcessingLut(). RgbLookupTables holds the Kestrel design's three 4096-entry tables of 12
// bits in and out: the applet's copy of them, filled by the processor or from a lookup-table file,
// single-entry and range access, and saving them to a file.
#pragma once

#include "SharedHandlers.h"
#include "lutfile/LutFile.h"
#include "wrapper/NodeAccess.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kalt::applets {

template <class Applet> class ProcessingParameters {
public:
    void set_FG_PROCESSING_OFFSET(double value, bool throwOnError) {
        setProcessingValue(self().sdkShadow.FG_PROCESSING_OFFSET, value, -1.0, 1.0, throwOnError);
    }
    void set_FG_PROCESSING_GAIN(double value, bool throwOnError) {
        setProcessingValue(self().sdkShadow.FG_PROCESSING_GAIN, value, 0.0, 4096.0, throwOnError);
    }
    void set_FG_PROCESSING_GAMMA(double value, bool throwOnError) {
        setProcessingValue(self().sdkShadow.FG_PROCESSING_GAMMA, value, -1000.0, 1000.0, throwOnError);
    }
    void set_FG_PROCESSING_INVERT(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        kalt::framework::runSetter(
            a.sdkShadow.FG_PROCESSING_INVERT, value, throwOnError,
            [&] {
                if (!kalt::framework::isAllowed(Applet::Allowed::FG_PROCESSING_INVERT, value)) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] { a.computeProcessingLut(); });
    }

private:
    Applet& self() { return static_cast<Applet&>(*this); }

    // Bounds included; not-a-number is outside.
    void setProcessingValue(double& stored, double value, double lowest, double highest, bool throwOnError) {
        kalt::framework::runSetter(
            stored, value, throwOnError,
            [&] {
                if (!(value >= lowest && value <= highest)) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] { self().computeProcessingLut(); });
    }
};

namespace lookup_tables {

inline constexpr std::uint32_t kEntries = 4096;
inline constexpr std::uint32_t kBits = 12;
inline constexpr std::int32_t kLargestEntry = 4095;
inline constexpr std::int32_t kCustom = 0;     // LUT_TYPE_CUSTOM
inline constexpr std::int32_t kProcessing = 3; // LUT_TYPE_PROCESSING
inline constexpr std::int32_t kFileMissing = -2076;
inline constexpr std::int32_t kFileFailed = -5001;
inline constexpr std::int32_t kAccessReadWrite = 7;
inline constexpr std::int32_t kAccessReadOnly = 1;
inline constexpr std::int32_t kIdsProcessing[] = {sdk::FG_PROCESSING_GAIN, sdk::FG_PROCESSING_GAMMA,
                                                  sdk::FG_PROCESSING_OFFSET, sdk::FG_PROCESSING_INVERT};

enum class Channel { Red, Green, Blue };
inline constexpr Channel kChannels[] = {Channel::Red, Channel::Green, Channel::Blue};

} // namespace lookup_tables

template <class Applet> class RgbLookupTables {
    using Channel = lookup_tables::Channel;

public:
    // ---- table type and files ----

    // Processor (3) or file (0): the tables are refilled at once, and the parameters of the other
    // way become read-only.
    void set_FG_LUT_TYPE(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        bool done = kalt::framework::runSetter(
            a.sdkShadow.FG_LUT_TYPE, value, throwOnError,
            [&] {
                if (!kalt::framework::isAllowed(Applet::Allowed::FG_LUT_TYPE, value)) {
                    throw kalt::framework::codes::kValueNotAllowed;
                }
            },
            [&] {
                if (a.sdkShadow.FG_LUT_TYPE == lookup_tables::kCustom) {
                    loadCustomLut(a.sdkShadow.FG_LUT_CUSTOM_FILE.c_str());
                } else if (a.sdkShadow.FG_LUT_TYPE == lookup_tables::kProcessing) {
                    a.computeProcessingLut();
                }
            });
        if (done) {
            using namespace lookup_tables;
            kalt::framework::setNodeAccess(a, sdk::FG_LUT_CUSTOM_FILE,
                                           value == kCustom ? kAccessReadWrite : kAccessReadOnly);
            for (std::int32_t id : kIdsProcessing) {
                kalt::framework::setNodeAccess(a, id,
                                               value == kProcessing ? kAccessReadWrite : kAccessReadOnly);
            }
        }
    }

    // Storing a file path loads it (with the file type) or writes it at once.
    void set_FG_LUT_CUSTOM_FILE(const char* path, bool throwOnError) {
        setPath(self().sdkShadow.FG_LUT_CUSTOM_FILE, path, throwOnError, [&] { loadCustomLut(path); });
    }
    void set_FG_LUT_SAVE_FILE(const char* path, bool throwOnError) {
        setPath(self().sdkShadow.FG_LUT_SAVE_FILE, path, throwOnError, [&] { saveLutFile(path); });
    }

    void get_FG_LUT_IN_BITS(std::uint32_t* out) { *kalt::framework::checkedOut(out) = lookup_tables::kBits; }
    void get_FG_LUT_OUT_BITS(std::uint32_t* out) { *kalt::framework::checkedOut(out) = lookup_tables::kBits; }

    // ---- entries: one family per channel ----

    void setField_FG_LUT_VALUE_RED(const FieldParameterAccess* record, bool throwOnError) {
        writeRange(Channel::Red, record, throwOnError);
    }
    void setField_FG_LUT_VALUE_GREEN(const FieldParameterAccess* record, bool throwOnError) {
        writeRange(Channel::Green, record, throwOnError);
    }
    void setField_FG_LUT_VALUE_BLUE(const FieldParameterAccess* record, bool throwOnError) {
        writeRange(Channel::Blue, record, throwOnError);
    }
    void set_FG_LUT_VALUE_RED(const FieldParameterInt* record, bool throwOnError) {
        writeEntry(Channel::Red, record, throwOnError);
    }
    void set_FG_LUT_VALUE_GREEN(const FieldParameterInt* record, bool throwOnError) {
        writeEntry(Channel::Green, record, throwOnError);
    }
    void set_FG_LUT_VALUE_BLUE(const FieldParameterInt* record, bool throwOnError) {
        writeEntry(Channel::Blue, record, throwOnError);
    }
    void getField_FG_LUT_VALUE_RED(FieldParameterAccess* record) { readRange(Channel::Red, record); }
    void getField_FG_LUT_VALUE_GREEN(FieldParameterAccess* record) { readRange(Channel::Green, record); }
    void getField_FG_LUT_VALUE_BLUE(FieldParameterAccess* record) { readRange(Channel::Blue, record); }
    void get_FG_LUT_VALUE_RED(FieldParameterInt* record) { readEntry(Channel::Red, record); }
    void get_FG_LUT_VALUE_GREEN(FieldParameterInt* record) { readEntry(Channel::Green, record); }
    void get_FG_LUT_VALUE_BLUE(FieldParameterInt* record) { readEntry(Channel::Blue, record); }

    // ---- computations ----

    // With the processor selected, three equal tables from offset, gain, gamma and invert.
    void computeProcessingLut() {
        Applet& a = self();
        if (a.sdkShadow.FG_LUT_TYPE != lookup_tables::kProcessing) {
            return;
        }
        for (Channel channel : lookup_tables::kChannels) {
            Applet::buildGammaLut(table(channel).data(), lookup_tables::kBits, lookup_tables::kBits,
                                  a.sdkShadow.FG_PROCESSING_GAIN, a.sdkShadow.FG_PROCESSING_GAMMA,
                                  a.sdkShadow.FG_PROCESSING_OFFSET, a.sdkShadow.FG_PROCESSING_INVERT);
        }
        writeAllTables();
    }

    // With the file type selected, the start of each table from the file; a file with fewer
    // entries leaves the rest of each table as it was.
    void loadCustomLut(const char* path) {
        if (self().sdkShadow.FG_LUT_TYPE != lookup_tables::kCustom || path == nullptr || *path == '\0') {
            return;
        }
        if (!LutFile::checkFileExist(path)) {
            throw lookup_tables::kFileMissing;
        }
        LutFile file;
        LutTable red;
        LutTable green;
        LutTable blue;
        green.id = 1;
        blue.id = 2;
        // The file fills tables of 12-bit entries.
        const LutLimits limits{lookup_tables::kEntries, 0, lookup_tables::kLargestEntry};
        if (file.readRgbLut(path, red, green, blue, limits) != 0) {
            throw lookup_tables::kFileFailed;
        }
        const LutTable* read[] = {&red, &green, &blue};
        for (std::size_t c = 0; c < std::size(lookup_tables::kChannels); ++c) {
            auto& target = table(lookup_tables::kChannels[c]);
            const std::size_t count = std::min<std::size_t>(read[c]->values.size(), target.size());
            std::copy_n(read[c]->values.begin(), count, target.begin());
        }
        writeAllTables();
    }

    void saveLutFile(const char* path) {
        if (path == nullptr || *path == '\0') {
            return;
        }
        LutFile file;
        LutTable tables[3];
        for (std::size_t c = 0; c < std::size(lookup_tables::kChannels); ++c) {
            const auto& source = table(lookup_tables::kChannels[c]);
            tables[c].values.assign(source.begin(), source.end());
            tables[c].id = static_cast<std::int32_t>(c);
        }
        if (file.writeRgbLut(path, tables[0], tables[1], tables[2]) != 0) {
            throw lookup_tables::kFileFailed;
        }
    }

private:
    Applet& self() { return static_cast<Applet&>(*this); }

    auto& table(Channel channel) {
        auto& s = self().sdkShadow;
        switch (channel) {
        case Channel::Red:
            return s.FG_LUT_VALUE_RED;
        case Channel::Green:
            return s.FG_LUT_VALUE_GREEN;
        default:
            return s.FG_LUT_VALUE_BLUE;
        }
    }

    void writeDesignTable(Channel channel, const void* record, std::int32_t type) {
        Applet& a = self();
        switch (channel) {
        case Channel::Red:
            a.setHx_Device1_Process0_LookupTable_R_LUTcontent(record, 0, type, true);
            break;
        case Channel::Green:
            a.setHx_Device1_Process0_LookupTable_G_LUTcontent(record, 0, type, true);
            break;
        case Channel::Blue:
            a.setHx_Device1_Process0_LookupTable_B_LUTcontent(record, 0, type, true);
            break;
        }
    }

    // Red, green, blue, each from its own table.
    void writeAllTables() {
        for (Channel channel : lookup_tables::kChannels) {
            FieldParameterAccess record{2, 0, lookup_tables::kEntries, 0, table(channel).data()};
            writeDesignTable(channel, &record, kFieldAccess);
        }
    }

    // A path no longer than the buffers that read it back; the old path returns when the load or
    // save fails.
    template <class Use> void setPath(std::string& stored, const char* path, bool throwOnError, Use&& use) {
        if (path == nullptr || std::strlen(path) > Applet::kMaxTextLength) {
            if (throwOnError) {
                throw kalt::framework::codes::kValueNotAllowed;
            }
            return;
        }
        kalt::framework::runSetter(
            stored, std::string(path), throwOnError, [] {}, use);
    }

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
        kalt::framework::storeFieldValues(entries.data(), entries.size(), record);
        try {
            writeDesignTable(channel, record, kFieldAccess);
        } catch (std::int32_t) {
            std::copy(kept.begin(), kept.end(), first);
            if (throwOnError) {
                throw;
            }
        }
    }

    static void checkRangeWrite(const FieldParameterAccess* record) {
        using lookup_tables::kEntries;
        if (record == nullptr || record->startIndex >= kEntries || record->count > kEntries ||
            record->startIndex > kEntries - record->count) {
            throw kalt::framework::codes::kValueNotAllowed;
        }
        if (record->elementType != 1 && record->elementType != 2 && record->elementType != kEntryAccess) {
            throw kalt::framework::codes::kUnknown;
        }
        if (record->count > 0 && record->values == nullptr) {
            throw kalt::framework::codes::kValueNotAllowed;
        }
        const auto* values = static_cast<const unsigned char*>(record->values);
        for (std::uint32_t i = 0; i < record->count; ++i) {
            std::uint32_t value = 0;
            std::memcpy(&value, values + std::size_t{i} * 4, 4);
            if (value > static_cast<std::uint32_t>(lookup_tables::kLargestEntry)) {
                throw kalt::framework::codes::kValueNotAllowed;
            }
        }
    }

    void writeEntry(Channel channel, const FieldParameterInt* record, bool throwOnError) {
        if (record == nullptr || record->index >= lookup_tables::kEntries ||
            record->value > static_cast<std::uint32_t>(lookup_tables::kLargestEntry)) {
            if (throwOnError) {
                throw kalt::framework::codes::kValueNotAllowed;
            }
            return;
        }
        auto& entries = table(channel);
        const std::int32_t kept = entries[record->index];
        kalt::framework::storeFieldValue(entries.data(), entries.size(), record);
        try {
            writeDesignTable(channel, record, kEntryAccess);
        } catch (std::int32_t) {
            entries[record->index] = kept;
            if (throwOnError) {
                throw;
            }
        }
    }

    // Reads answer the applet's copy, not the design.
    void readRange(Channel channel, FieldParameterAccess* record) {
        using lookup_tables::kEntries;
        kalt::framework::checkedOut(record);
        if (record->startIndex >= kEntries || record->count > kEntries ||
            record->startIndex > kEntries - record->count) {
            throw kalt::framework::codes::kUnknown;
        }
        const auto& entries = table(channel);
        kalt::framework::loadFieldValues(entries.data(), entries.size(), record);
    }
    void readEntry(Channel channel, FieldParameterInt* record) {
        kalt::framework::checkedOut(record);
        if (record->index >= lookup_tables::kEntries) {
            throw kalt::framework::codes::kUnknown;
        }
        const auto& entries = table(channel);
        kalt::framework::loadFieldValue(entries.data(), entries.size(), record);
    }

    static constexpr std::int32_t kFieldAccess = 0x1000;
    static constexpr std::int32_t kEntryAccess = 0x1002;
};

} // namespace kalt::applets

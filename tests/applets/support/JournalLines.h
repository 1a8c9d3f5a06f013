// The simulated runtime's journal of design writes as text lines, for tests that compare what
// reached the design with a reviewed record.
#pragma once

#include "kalt_sim/simctl.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace kalt_test {

// One design write of the journal as a line: name, type and value (arrays by count and checksum).
inline std::string journalLine(const KsimWrite& entry) {
    std::ostringstream line;
    line << entry.name << " " << entry.type << " ";
    if (entry.data == nullptr) {
        line << "-";
    } else if (entry.type == KSIM_TEXT || entry.type == KSIM_TEXT_HANDED_OUT) {
        line << "'" << reinterpret_cast<const char*>(entry.data) << "'";
    } else if (entry.type == KSIM_DOUBLE) {
        double value = 0;
        std::memcpy(&value, entry.data, 8);
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", value);
        line << text;
    } else if (entry.type == KSIM_FIELD_ACCESS) {
        std::uint32_t header[3] = {};
        std::memcpy(header, entry.data, sizeof header);
        std::uint32_t checksum = 2166136261u;
        for (std::uint32_t i = 24; i < entry.size; ++i) {
            checksum = (checksum ^ entry.data[i]) * 16777619u;
        }
        line << "elements " << header[0] << " start " << header[1] << " count " << header[2] << " fnv "
             << checksum;
    } else if (entry.size == 8) {
        std::uint64_t value = 0;
        std::memcpy(&value, entry.data, 8);
        line << value;
    } else {
        std::uint32_t value = 0;
        std::memcpy(&value, entry.data, std::min<std::uint32_t>(entry.size, 4));
        line << value;
    }
    line << " -> " << entry.result;
    return line.str();
}

inline std::vector<std::string> journal() {
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < ksim_journalCount(); ++i) {
        KsimWrite entry{};
        if (ksim_journalEntry(i, &entry) == 0) {
            lines.push_back(journalLine(entry));
        }
    }
    return lines;
}

} // namespace kalt_test

// The simulated design's journal of writes in tests: one line per write (name, type, value, the
// runtime's answer), and the comparison with a reviewed golden file of such lines.
#pragma once

#include "ConfigurationFiles.h"
#include "kalt_sim/simctl.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace kalt_test {

// One design write of the journal as a line: name, type and value (arrays by count and checksum).
inline std::string describeWrite(const KsimWrite& entry) {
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

// Every write since the journal was last cleared, as lines.
inline std::vector<std::string> journalLines() {
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < ksim_journalCount(); ++i) {
        KsimWrite entry{};
        if (ksim_journalEntry(i, &entry) == 0) {
            lines.push_back(describeWrite(entry));
        }
    }
    return lines;
}

// The lines against the reviewed golden file. With the environment variable `update` set the
// file is written from the lines first (review its diff after a deliberate change).
inline void expectGoldenJournal(const std::vector<std::string>& written, const std::filesystem::path& golden,
                                const char* update) {
    if (kalt::os::getEnv(update).has_value()) {
        std::string text;
        for (const std::string& line : written) {
            text += line + "\n";
        }
        writeFile(golden, text);
    }
    const std::vector<std::string> expected = linesOf(readFile(golden));
    ASSERT_FALSE(expected.empty()) << golden;
    EXPECT_EQ(written, expected);
}

} // namespace kalt_test

// The write journal: every Fg_setParameterWithType as it reached the runtime (also a refused or
// failed one), with a copy of its value, the most recent ones up to a limit.
#pragma once

#include "image.h"
#include "kalt_sim/simctl.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace kalt::sim {

class Journal {
public:
    void record(void* handle, const std::string& name, int32_t id, const ParamDef* p, const void* value,
                uint32_t dmaIndex, int32_t type, int32_t result);

    void enable(bool on) { on_ = on; }
    // Sets the limit (KSIM_JOURNAL_ALL: none), dropping the oldest entries beyond it at once.
    void limit(std::size_t entries);
    std::size_t limit() const { return limit_; }
    // Empties it; the limit and whether it records stay.
    void clear();
    // As after loading: empty, recording, the default limit.
    void reset();

    std::size_t count() const { return records_.size(); }
    int64_t dropped() const { return dropped_; }
    uint64_t bytes() const { return bytes_; }
    // Fills *entry with entry number index (0 = oldest held); false past the end.
    bool entry(int32_t index, KsimWrite* entry) const;

private:
    struct Record {
        KsimWrite entry{};
        std::string name;
        std::vector<unsigned char> data;
    };
    static uint64_t bytesOf(const Record& r);
    void trim();

    bool on_ = true;
    // A deque keeps each record in place while others come and go, so the pointers handed out
    // stay valid until their own record is dropped.
    std::deque<Record> records_;
    std::size_t limit_ = KSIM_JOURNAL_DEFAULT_LIMIT;
    uint64_t bytes_ = 0;
    int64_t dropped_ = 0;
};

} // namespace kalt::sim

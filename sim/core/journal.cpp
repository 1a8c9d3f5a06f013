/*
 * Keeps a bounded history of parameter writes. record appends a Record holding the KsimWrite
 * entry, the name and a byte copy of the value, adds to a running byte total, then trim drops the
 * oldest records beyond the limit and counts them. entry hands out pointers into the held record's
 * own name and data. bytes_ stays in step through bytesOf on every add and drop.
 */
#include "journal.h"

#include "values.h"

#include <cstring>

namespace kalt::sim {
namespace {

// The copy's size follows the type code, not the parameter: 4 bytes for 32-bit types, 8 for 64-bit
// and double. Unknown codes copy nothing.
void copyValue(std::vector<unsigned char>& out, const ParamDef* p, const void* value, int32_t type) {
    const auto* bytes = static_cast<const unsigned char*>(value);
    switch (type) {
    case KSIM_INT32:
    case KSIM_UINT32:
        out.assign(bytes, bytes + 4);
        break;
    case KSIM_INT64:
    case KSIM_UINT64:
    case KSIM_DOUBLE:
        out.assign(bytes, bytes + 8);
        break;
    case KSIM_TEXT:
    case KSIM_TEXT_HANDED_OUT: {
        const long n = boundedLength(value);
        // A negative length copies a full kTextCapacity (128) bytes; otherwise the text plus its
        // terminator, so length 5 copies 6 bytes.
        const std::size_t size = n < 0 ? kTextCapacity : static_cast<std::size_t>(n) + 1;
        out.assign(bytes, bytes + size);
        break;
    }
    case KSIM_FIELD_INT:
        out.assign(bytes, bytes + sizeof(FieldInt));
        break;
    case KSIM_FIELD_ACCESS: {
        // The FieldAccess record comes first, followed by the elements it points at: count 3
        // appends 12 bytes.
        out.assign(bytes, bytes + sizeof(FieldAccess));
        FieldAccess f;
        std::memcpy(&f, value, sizeof f);
        // The elements are read only where the record fits the array it addresses.
        if (p != nullptr && p->isArray() && fieldFits(*p, f) && f.count > 0) {
            const auto* e = static_cast<const unsigned char*>(f.values);
            out.insert(out.end(), e, e + f.count * sizeof(uint32_t));
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

void Journal::record(void* handle, const std::string& name, int32_t id, const ParamDef* p, const void* value,
                     uint32_t dmaIndex, int32_t type, int32_t result) {
    // While disabled, nothing is stored and nothing counts as dropped.
    if (!on_) {
        return;
    }
    Record& r = records_.emplace_back();
    r.name = name;
    if (value != nullptr) {
        copyValue(r.data, p, value, type);
    }
    r.entry.handle = handle;
    r.entry.id = id;
    r.entry.type = type;
    r.entry.dmaIndex = dmaIndex;
    r.entry.result = result;
    // The size of the copy, so 0 when value was null or the type unknown.
    r.entry.size = static_cast<uint32_t>(r.data.size());
    bytes_ += bytesOf(r);
    trim();
}

void Journal::limit(std::size_t entries) {
    limit_ = entries;
    trim();
}

void Journal::clear() {
    records_.clear();
    bytes_ = 0;
    dropped_ = 0;
}

void Journal::reset() {
    clear();
    on_ = true;
    limit_ = KSIM_JOURNAL_DEFAULT_LIMIT;
}

bool Journal::entry(int32_t index, KsimWrite* entry) const {
    // The index counts from the oldest record still held, so after drops index 0 is a later write
    // than at first.
    if (entry == nullptr || index < 0 || index >= static_cast<int32_t>(records_.size())) {
        return false;
    }
    const Record& r = records_[static_cast<std::size_t>(index)];
    *entry = r.entry;
    entry->name = r.name.c_str();
    entry->data = r.data.empty() ? nullptr : r.data.data();
    return true;
}

uint64_t Journal::bytesOf(const Record& r) {
    // Counts the struct plus the string and data lengths; unused capacity is not counted.
    return sizeof r + r.name.size() + r.data.size();
}

void Journal::trim() {
    // KSIM_JOURNAL_ALL disables trimming. A limit of 0 drops every record, and each drop is
    // counted.
    while (limit_ != KSIM_JOURNAL_ALL && records_.size() > limit_) {
        bytes_ -= bytesOf(records_.front());
        records_.pop_front();
        ++dropped_;
    }
}

} // namespace kalt::sim

/*
 * Writes a design's current parameter values as text: a bracketed line with the design name, then
 * one name=value line per parameter in design order, formatted by the parameter's type.
 */
#include "config.h"

#include <cstdio>
#include <fstream>

namespace kalt::sim {

int32_t saveConfiguration(const char* fileName, const Design& design, const ValueStore& values) {
    if (fileName == nullptr) {
        return KSIM_ERR_FILE;
    }
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) {
        return KSIM_ERR_FILE;
    }
    out << "[" << design.name << "]\n";
    for (std::size_t i = 0; i < design.params.size(); ++i) {
        const ParamDef& p = design.params[i];
        const Value& v = values.design[i];
        out << p.name << "=";
        switch (p.type) {
        case ParamType::Text:
            out << v.text;
            break;
        case ParamType::Double: {
            char buffer[64];
            // %.17g prints enough significant digits for the double to read back unchanged.
            std::snprintf(buffer, sizeof buffer, "%.17g", asDouble(v.bits));
            out << buffer;
            break;
        }
        case ParamType::Array32:
        case ParamType::UArray32:
            // Elements are comma-separated with no trailing comma; Array32 elements print as
            // signed 32-bit numbers, UArray32 elements as stored.
            for (std::size_t e = 0; e < v.elements.size(); ++e) {
                out << (e == 0 ? "" : ",");
                if (p.type == ParamType::Array32) {
                    out << static_cast<int32_t>(v.elements[e]);
                } else {
                    out << v.elements[e];
                }
            }
            break;
        default:
            // Every other type prints its bits, as a signed 64-bit number when the parameter is
            // signed, e.g. all-ones bits print as -1.
            if (p.isSigned()) {
                out << static_cast<int64_t>(v.bits);
            } else {
                out << v.bits;
            }
        }
        out << "\n";
    }
    // Closing flushes the stream, so a failure while flushing still shows in the check below.
    out.close();
    return out ? kOk : KSIM_ERR_FILE;
}

} // namespace kalt::sim

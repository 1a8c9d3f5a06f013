// The parameters of one open applet instance as the host program shows and takes them: found by
// name (with the closest names when there is none), read and written in the representation their
// parameter-information node gives, their limits or allowed values in words.
#pragma once

#include "AppletClient.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kalt::host {

struct Parameter {
    std::int32_t index = 0;
    std::int32_t id = 0;
    std::string name;
    const ParameterInfoNode* node = nullptr; // null when the tree does not describe it
};

struct ReadValue {
    std::int32_t code = 0;              // the getter's answer; the texts are empty unless it is 0
    std::string shown;                  // as the host prints it; a table shortened to its first entries
    std::string whole;                  // every entry of a table, for telling whether a value changed
    std::vector<std::uint32_t> entries; // a table's entries
};

// What a set from text came to: the host could not read the text as the parameter's type
// (hostError set, nothing called), or the setter's answer.
struct SetResult {
    std::string hostError;
    std::int32_t code = 0;
};

class HostParameters {
public:
    explicit HostParameters(AppletInstance& instance);

    // Every parameter in index order.
    std::vector<Parameter> all();
    // The parameter of exactly this name, or none.
    std::optional<Parameter> find(const std::string& name);
    // The names closest to one the applet does not have.
    std::vector<std::string> closest(const std::string& name);

    ReadValue read(const Parameter& parameter);
    SetResult set(const Parameter& parameter, const std::string& text);

    // The parameter's FG_PARAM_DESCR text, or "-".
    std::string description(const Parameter& parameter) { return instance_.description(parameter.name); }
    // The display names of the categories that hold the node, outermost first.
    std::vector<std::string> categoryPath(const Parameter& parameter);

private:
    AppletInstance& instance_;
};

// "integer (32-bit)", "enumeration", ... for a node; "unknown" without one.
std::string typeText(const ParameterInfoNode* node);
// "RW", "RO", "WO" or "-" for the list; "read/write", "read-only", ... for describe.
std::string accessCode(const ParameterInfoNode* node);
std::string accessText(const ParameterInfoNode* node);
// The limits ("600 to 1000000", "32 to 4096 in steps of 32") or the allowed values
// ("FG_NO (0, "No"), FG_YES (1, "Yes")") of a node; empty when it has neither.
std::string allowedText(const ParameterInfoNode* node);
// A text of the library for the terminal: UTF-8 as it stands, anything else read as Latin-1 (the
// units' "\xB5s") and written as UTF-8.
std::string terminalText(const char* text);
// An enumeration value as shown: its constant, number and display name.
std::string enumerationValueText(const ParameterInfoNode* node, std::int32_t value);

} // namespace kalt::host

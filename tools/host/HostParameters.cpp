/*
 * Reads and writes an applet instance's parameters through the Fg_ functions the instance exports,
 * and turns the parameter tree's nodes into text for a terminal. HostParameters lists parameters
 * by index or finds one by name. read and set then choose the typed library call from the kind of
 * the parameter's node, and fall back to the instance's own text helpers when the tree does not
 * describe the parameter. The free functions describe a node's type, access, allowed values and
 * enumeration entries. Quoted text passes through terminalText so that it reaches the terminal as
 * UTF-8.
 */
#include "HostParameters.h"

#include "CommandLine.h"
#include "NumberText.h"

#include <cctype>
#include <sstream>

namespace kalt::host {

namespace {

// A table shows this many entries unless all are asked for.
constexpr std::size_t kShownEntries = 8;

// Compares byte by byte ignoring letter case, and both texts must end together, so "Yes" does not
// match "Ye". A null a matches nothing, which lets callers pass entry names that are missing.
bool sameIgnoringCase(const char* a, const std::string& b) {
    if (a == nullptr) {
        return false;
    }
    std::size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return a[i] == '\0' && i == b.size();
}

// terminalText turns a null text into an empty one, so null shows as two quotes with nothing
// between.
std::string quotedText(const char* text) {
    std::string result(1, '"');
    result.append(terminalText(text)).push_back('"');
    return result;
}

// Accepts leading bytes of the forms 0xxxxxxx, 110xxxxx, 1110xxxx and 11110xxx, each followed by
// as many 10xxxxxx bytes as its form calls for. Any other leading byte, or a sequence cut off at
// the end, gives false. The empty text counts as UTF-8.
bool isUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// An inc of 0 or 1 adds nothing. For example, 0, 4096 and 16 give "0 to 4096 in steps of 16".
template <class T> std::string rangeText(T min, T max, T inc) {
    std::string text = std::to_string(min) + " to " + std::to_string(max);
    if (inc > 1) {
        text += " in steps of " + std::to_string(inc);
    }
    return text;
}

// What kind of number a parameter takes, for a text that does not fit it.
const char* numberKind(std::int32_t kind) {
    switch (kind) {
    case PARAMETER_INFO_INT32:
        return "an unsigned 32-bit integer";
    case PARAMETER_INFO_INT32_SIGNED:
        return "a 32-bit integer";
    case PARAMETER_INFO_INT64:
        return "an unsigned 64-bit integer";
    case PARAMETER_INFO_INT64_SECOND:
        return "a 64-bit integer";
    default:
        return "a number";
    }
}

// kind is the wording for the sort of number expected, such as "integer" or "floating point".
std::string notANumber(const std::string& text, const Parameter& parameter, const char* kind) {
    return "'" + text + "' is not a number for " + parameter.name + " (" + kind + ")";
}

// The message half of the result is non-empty only when the text is refused here. In that case the
// library is not called and the code is 0. Otherwise the message is empty and the code is the
// library's answer.
template <class T>
SetResult setInteger(AppletInstance& instance, const Parameter& parameter, const std::string& text,
                     std::int32_t type) {
    T value{};
    if (!parseInteger(text, value)) {
        // Text that looksInteger accepts but parseInteger refuses for T is reported as out of
        // range, naming the parameter's kind of number. Any other refused text is reported as not
        // a number.
        if (looksInteger(text)) {
            return {"'" + text + "' is out of range for " + parameter.name + ", " +
                        numberKind(parameter.node->kind),
                    0};
        }
        return {notANumber(text, parameter, "integer"), 0};
    }
    return {"", instance.exports().Fg_setParameterWithType(instance.slot(), parameter.id, &value, 0, type)};
}

template <class T>
std::string getInteger(AppletInstance& instance, std::int32_t id, std::int32_t type, std::int32_t& code) {
    T value{};
    code = instance.exports().Fg_getParameterWithType(instance.slot(), id, &value, 0, type);
    return code == 0 ? std::to_string(value) : std::string();
}

// The entry an enumeration text names: its constant, its number, its display name, or either
// name in other letter case when that names one value only.
std::optional<std::int32_t> enumerationValue(const ParameterInfoNode* node, const std::string& text) {
    // The order matters: an exact entryDescriptions text wins first, then any integer (even one no
    // entry has, which is left for the library to refuse), then an exact entryNames text, and only
    // then a match ignoring case. With entries FG_YES/"Yes" = 1 and FG_NO/"No" = 0, "yes" finds 1
    // and "2" gives 2.
    const auto& entries = node->value.enumeration;
    for (std::int32_t i = 0; i < entries.entryCount; ++i) {
        if (entries.entryDescriptions[i] != nullptr && text == entries.entryDescriptions[i]) {
            return entries.entryValues[i];
        }
    }
    std::int32_t number = 0;
    // Numbers are tried before display names, so a display name written in digits is read as a
    // number.
    if (parseInteger(text, number)) {
        return number;
    }
    for (std::int32_t i = 0; i < entries.entryCount; ++i) {
        if (entries.entryNames[i] != nullptr && text == entries.entryNames[i]) {
            return entries.entryValues[i];
        }
    }
    // Two matching entries with different values make the text ambiguous and give no value.
    // Several matches that share one value still count as one.
    std::optional<std::int32_t> found;
    for (std::int32_t i = 0; i < entries.entryCount; ++i) {
        if (sameIgnoringCase(entries.entryDescriptions[i], text) ||
            sameIgnoringCase(entries.entryNames[i], text)) {
            if (found && *found != entries.entryValues[i]) {
                return std::nullopt;
            }
            found = entries.entryValues[i];
        }
    }
    return found;
}

// Searches depth-first through category nodes, pushing each category's display name on the way
// down and popping it on the way back. On success path holds the categories above wanted,
// outermost first, without wanted's own name. On failure path is left as it was.
bool findPath(const ParameterInfoNode* node, const ParameterInfoNode* wanted,
              std::vector<std::string>& path) {
    // This is checked before the null and kind tests, so wanted may be a node of any kind.
    if (node == wanted) {
        return true;
    }
    if (node == nullptr || node->kind != PARAMETER_INFO_CATEGORY) {
        return false;
    }
    // A category without a display name still takes a place in the path, as an empty text.
    path.emplace_back(node->displayName != nullptr ? node->displayName : "");
    for (std::int32_t i = 0; i < node->value.category.childCount; ++i) {
        if (findPath(node->value.category.children[i], wanted, path)) {
            return true;
        }
    }
    path.pop_back();
    return false;
}

} // namespace

HostParameters::HostParameters(AppletInstance& instance) : instance_(instance) {}

// Walks indexes 0 to count-1 with one library call each for the name and the id. A null name
// becomes "?", and node stays null for an id the tree does not describe.
std::vector<Parameter> HostParameters::all() {
    const auto& exports = instance_.exports();
    std::vector<Parameter> parameters;
    const std::int32_t count = exports.Fg_getNrOfParameter(instance_.slot());
    for (std::int32_t index = 0; index < count; ++index) {
        Parameter parameter;
        parameter.index = index;
        const char* name = exports.Fg_getParameterName(instance_.slot(), index);
        parameter.name = name != nullptr ? name : "?";
        parameter.id = exports.Fg_getParameterId(instance_.slot(), index);
        parameter.node = instance_.nodeOf(parameter.id);
        parameters.push_back(std::move(parameter));
    }
    return parameters;
}

// A negative id means the library knows no such name. index is -1 because the lookup yields no
// listing position, and name keeps the caller's spelling.
std::optional<Parameter> HostParameters::find(const std::string& name) {
    const std::int32_t id = instance_.exports().Fg_getParameterIdByName(instance_.slot(), name.c_str());
    if (id < 0) {
        return std::nullopt;
    }
    Parameter parameter;
    parameter.index = -1;
    parameter.id = id;
    parameter.name = name;
    parameter.node = instance_.nodeOf(id);
    return parameter;
}

// Lists every parameter through all(), so each call costs a full listing; the matching itself is
// done by closestNames.
std::vector<std::string> HostParameters::closest(const std::string& name) {
    std::vector<std::string> names;
    for (const Parameter& parameter : all()) {
        names.push_back(parameter.name);
    }
    return closestNames(name, names);
}

// code is bound to result.code, so each branch's library answer lands in the result. When that
// answer is non-zero, shown and whole both end up empty.
ReadValue HostParameters::read(const Parameter& parameter) {
    ReadValue result;
    const ParameterInfoNode* node = parameter.node;
    const std::int32_t kind = node != nullptr ? node->kind : -1;
    std::int32_t& code = result.code;
    switch (kind) {
    case PARAMETER_INFO_INT32:
        // Each integer kind reads into its own C++ type with the matching type constant, so
        // unsigned values print unsigned.
        result.shown = getInteger<std::uint32_t>(instance_, parameter.id, kTypeUInt32, code);
        break;
    case PARAMETER_INFO_INT32_SIGNED:
        result.shown = getInteger<std::int32_t>(instance_, parameter.id, kTypeInt32, code);
        break;
    case PARAMETER_INFO_INT64:
        result.shown = getInteger<std::uint64_t>(instance_, parameter.id, kTypeUInt64, code);
        break;
    case PARAMETER_INFO_INT64_SECOND:
        result.shown = getInteger<std::int64_t>(instance_, parameter.id, kTypeInt64, code);
        break;
    case PARAMETER_INFO_ENUMERATION: {
        std::int32_t value = 0;
        // An enumeration is read as a 32-bit integer and shown through enumerationValueText, such
        // as FG_YES (1, "Yes").
        code = instance_.exports().Fg_getParameterWithType(instance_.slot(), parameter.id, &value, 0,
                                                           kTypeInt32);
        if (code == 0) {
            result.shown = enumerationValueText(node, value);
        }
        break;
    }
    case PARAMETER_INFO_DOUBLE: {
        double value = 0;
        code = instance_.exports().Fg_getParameterWithType(instance_.slot(), parameter.id, &value, 0,
                                                           kTypeDouble);
        if (code == 0) {
            result.shown = doubleText(value);
        }
        break;
    }
    case PARAMETER_INFO_STRING: {
        char* text = nullptr;
        // The library hands out a text that is given back through Fg_freeParameterStringWithType
        // after being copied into shown. It is freed only when the call succeeded and the text is
        // not null.
        code = instance_.exports().Fg_getParameterWithType(instance_.slot(), parameter.id, &text, 0,
                                                           kTypeTextHandedOut);
        if (code == 0 && text != nullptr) {
            result.shown = quotedText(text);
            instance_.exports().Fg_freeParameterStringWithType(instance_.slot(), parameter.id, text, 0,
                                                               kTypeTextHandedOut);
        }
        break;
    }
    case PARAMETER_INFO_INT32_ARRAY:
    case PARAMETER_INFO_INT32_ARRAY_SECOND: {
        const std::int32_t count = node->value.int32Array.count;
        // Room for count entries is made before the call, and the library fills it through access.
        // A count of zero or less asks for no entries.
        result.entries.assign(count > 0 ? static_cast<std::size_t>(count) : 0, 0);
        FieldParameterAccess access{2, 0, static_cast<std::uint32_t>(result.entries.size()), 0,
                                    result.entries.data()};
        code = instance_.exports().Fg_getParameterWithType(instance_.slot(), parameter.id, &access, 0,
                                                           kTypeFieldAccess);
        if (code != 0) {
            result.entries.clear();
            break;
        }
        // shown keeps the first kShownEntries values, and whole keeps all of them, each followed
        // by a blank. Entries 1 to 10 give "[10 entries: 1 2 3 4 5 6 7 8 ...]" and "1 2 3 4 5 6 7
        // 8 9 10 ".
        std::ostringstream shown;
        std::ostringstream whole;
        shown << "[" << count << " entries:";
        for (std::size_t i = 0; i < result.entries.size(); ++i) {
            whole << result.entries[i] << ' ';
            if (i < kShownEntries) {
                shown << ' ' << result.entries[i];
            }
        }
        shown << (result.entries.size() > kShownEntries ? " ...]" : "]");
        result.shown = shown.str();
        result.whole = whole.str();
        // Returns here so that whole is not overwritten by shown below.
        return result;
    }
    // valueText sets code through the pointer, so a failure on this path also empties shown below.
    default:
        // Not described by the tree: the client tries the integer, double and text answers.
        result.shown = instance_.valueText(parameter.id, &code);
        break;
    }
    if (code != 0) {
        result.shown.clear();
    }
    result.whole = result.shown;
    return result;
}

// Mirrors read: the node's kind decides how the text is parsed and which typed call receives it.
// The result follows the same message-or-code rule as setInteger.
SetResult HostParameters::set(const Parameter& parameter, const std::string& text) {
    const ParameterInfoNode* node = parameter.node;
    const auto& exports = instance_.exports();
    switch (node != nullptr ? node->kind : -1) {
    case PARAMETER_INFO_INT32:
        return setInteger<std::uint32_t>(instance_, parameter, text, kTypeUInt32);
    case PARAMETER_INFO_INT32_SIGNED:
        return setInteger<std::int32_t>(instance_, parameter, text, kTypeInt32);
    case PARAMETER_INFO_INT64:
        return setInteger<std::uint64_t>(instance_, parameter, text, kTypeUInt64);
    case PARAMETER_INFO_INT64_SECOND:
        return setInteger<std::int64_t>(instance_, parameter, text, kTypeInt64);
    case PARAMETER_INFO_ENUMERATION: {
        // An unknown or ambiguous text gives no value and is refused here without a library call.
        const std::optional<std::int32_t> value = enumerationValue(node, text);
        if (!value) {
            return {"'" + text + "' is not a value of " + parameter.name + " (enumeration)", 0};
        }
        return {"", exports.Fg_setParameterWithType(instance_.slot(), parameter.id, &*value, 0, kTypeInt32)};
    }
    case PARAMETER_INFO_DOUBLE: {
        double value = 0;
        // Text that parseDouble refuses is reported without calling the library.
        if (!parseDouble(text, value)) {
            return {notANumber(text, parameter, "floating point"), 0};
        }
        return {"", exports.Fg_setParameterWithType(instance_.slot(), parameter.id, &value, 0, kTypeDouble)};
    }
    case PARAMETER_INFO_STRING:
        // The text goes to the library as typed.
        return {"",
                exports.Fg_setParameterWithType(instance_.slot(), parameter.id, text.c_str(), 0, kTypeText)};
    case PARAMETER_INFO_INT32_ARRAY:
    case PARAMETER_INFO_INT32_ARRAY_SECOND:
    // Every table kind is refused before any library call, with a hint at get --all.
    case PARAMETER_INFO_DOUBLE_ARRAY:
        return {parameter.name + " is a table; the host program sets no tables (get " + parameter.name +
                    " --all shows its entries)",
                0};
    default:
        // Parameters the tree does not describe, and kinds not listed above, go to the instance's
        // setFromText, whose answer becomes the code.
        return {"", instance_.setFromText(parameter.id, text)};
    }
}

// Returns the category names above the parameter, outermost first. The path is empty when the
// parameter has no node, is not found, or sits at the top level.
std::vector<std::string> HostParameters::categoryPath(const Parameter& parameter) {
    std::vector<std::string> path;
    if (parameter.node == nullptr) {
        return path;
    }
    // The top-level nodes form a list linked through next. path is shared between attempts, which
    // works because findPath leaves it as it was when it fails.
    for (const ParameterInfoNode* top = instance_.exports().Fg_getParameterInfo(instance_.slot(), 0);
         top != nullptr; top = top->next) {
        if (findPath(top, parameter.node, path)) {
            return path;
        }
    }
    return {};
}

// A kind not named here shows as its number.
std::string typeText(const ParameterInfoNode* node) {
    if (node == nullptr) {
        return "not described by the parameter tree";
    }
    switch (node->kind) {
    case PARAMETER_INFO_INT32:
        return "integer (32-bit)";
    case PARAMETER_INFO_INT32_SIGNED:
        return "integer (32-bit, signed)";
    case PARAMETER_INFO_INT64:
        return "integer (64-bit)";
    case PARAMETER_INFO_INT64_SECOND:
        return "integer (64-bit, signed)";
    case PARAMETER_INFO_ENUMERATION:
        return "enumeration";
    case PARAMETER_INFO_STRING:
        return "text";
    case PARAMETER_INFO_DOUBLE:
        return "floating point";
    case PARAMETER_INFO_INT32_ARRAY:
    case PARAMETER_INFO_INT32_ARRAY_SECOND:
        return "table of " + std::to_string(node->value.int32Array.count) + " integers";
    case PARAMETER_INFO_DOUBLE_ARRAY:
        return "table of " + std::to_string(node->value.doubleArray.count) + " floating-point numbers";
    case PARAMETER_INFO_CATEGORY:
        return "category";
    default:
        return "kind " + std::to_string(node->kind);
    }
}

// The value 1 in access marks readable and 2 writable, as tested below. A null node counts as no
// access and gives "-".
std::string accessCode(const ParameterInfoNode* node) {
    const std::int32_t access = node != nullptr ? node->access : 0;
    const bool readable = (access & 1) != 0;
    const bool writable = (access & 2) != 0;
    return readable && writable ? "RW" : readable ? "RO" : writable ? "WO" : "-";
}

// Built on accessCode so that the two always agree.
std::string accessText(const ParameterInfoNode* node) {
    if (node == nullptr) {
        return "not described by the parameter tree";
    }
    const std::string code = accessCode(node);
    return code == "RW" ? "read/write" : code == "RO" ? "read-only" : code == "WO" ? "write-only" : "none";
}

// Integer limits show inc only above 1, while doubles show any non-zero inc. An enumeration lists
// every entry as enumerationValueText shows it, joined by ", ".
std::string allowedText(const ParameterInfoNode* node) {
    if (node == nullptr) {
        return "";
    }
    const ParameterInfoValueBlock& v = node->value;
    switch (node->kind) {
    case PARAMETER_INFO_INT32:
        return rangeText(v.uint32Limits.min, v.uint32Limits.max, v.uint32Limits.inc);
    case PARAMETER_INFO_INT32_SIGNED:
        return rangeText(v.int32Limits.min, v.int32Limits.max, v.int32Limits.inc);
    case PARAMETER_INFO_INT64:
        return rangeText(v.uint64Limits.min, v.uint64Limits.max, v.uint64Limits.inc);
    case PARAMETER_INFO_INT64_SECOND:
        return rangeText(v.int64Limits.min, v.int64Limits.max, v.int64Limits.inc);
    case PARAMETER_INFO_DOUBLE: {
        std::string text = doubleText(v.doubleLimits.min) + " to " + doubleText(v.doubleLimits.max);
        if (v.doubleLimits.inc != 0) {
            text += " in steps of " + doubleText(v.doubleLimits.inc);
        }
        return text;
    }
    case PARAMETER_INFO_ENUMERATION: {
        std::string text;
        for (std::int32_t i = 0; i < v.enumeration.entryCount; ++i) {
            text += (i > 0 ? ", " : "") + enumerationValueText(node, v.enumeration.entryValues[i]);
        }
        return text;
    }
    case PARAMETER_INFO_INT32_ARRAY:
    case PARAMETER_INFO_INT32_ARRAY_SECOND:
        return "entries of " + std::to_string(v.int32Array.min) + " to " + std::to_string(v.int32Array.max);
    case PARAMETER_INFO_DOUBLE_ARRAY:
        return "entries of " + doubleText(v.doubleArray.min) + " to " + doubleText(v.doubleArray.max);
    default:
        return "";
    }
}

// Valid UTF-8 passes unchanged. Otherwise each byte from 0x80 up is written as the two-byte UTF-8
// form of its value, as if the text were Latin-1, so 0xE9 becomes 0xC3 0xA9. The choice is made
// for the whole text at once.
std::string terminalText(const char* text) {
    std::string original = text != nullptr ? text : "";
    if (isUtf8(original)) {
        return original;
    }
    std::string converted;
    for (const char c : original) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            converted.push_back(c);
        } else {
            converted.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            converted.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return converted;
}

// node must not be null, and the first entry with the value decides. Constant FG_YES, display name
// Yes and value 1 give FG_YES (1, "Yes"); without a constant the text is 1 ("Yes"); a value no
// entry has shows as the number alone.
std::string enumerationValueText(const ParameterInfoNode* node, std::int32_t value) {
    const std::string number = std::to_string(value);
    const auto& entries = node->value.enumeration;
    for (std::int32_t i = 0; i < entries.entryCount; ++i) {
        if (entries.entryValues[i] != value) {
            continue;
        }
        const char* constant = entries.entryDescriptions[i];
        // entryDescriptions supplies what is shown here as the constant and entryNames the quoted
        // display name, the same roles enumerationValue gives them.
        const std::string shown = entries.entryNames[i] != nullptr ? quotedText(entries.entryNames[i]) : "";
        if (constant != nullptr) {
            return std::string(constant) + " (" + number + (shown.empty() ? "" : ", " + shown) + ")";
        }
        return shown.empty() ? number : number + " (" + shown + ")";
    }
    return number;
}

} // namespace kalt::host

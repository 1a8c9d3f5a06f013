/*
 * Loads an applet library, binds its exports by name, creates an instance through Std_entry, and
 * reads and writes its parameters as text. AppletLibrary owns the loaded module and the resolved
 * function pointers; AppletInstance keeps a reference to those exports, so the library must
 * outlive every instance made from it. valueText and setFromText find the parameter's node through
 * nodeOf and choose the value type from the node's kind, trying several types in turn when no node
 * exists. Text handed out by the library is copied and then given back through
 * Fg_freeParameterStringWithType.
 */
#include "AppletClient.h"

#include "NumberText.h"
#include "platform/platform.h"
#include "wrapper/SdkIds.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <type_traits>
#include <vector>

namespace kalt::host {

namespace {

constexpr std::int32_t kParamDescription = kalt::sdk::FG_PARAM_DESCR;
// Text answers of the applets are at most this long, with their terminator.
constexpr std::size_t kTextAnswerCapacity = 655361;

// Built by appending: g++ 12 warns falsely (-Wrestrict) on literal + temporary string.
std::string quoted(const char* text) {
    std::string result(1, '"');
    result.append(text).push_back('"');
    return result;
}

// Depth-first search: a non-category node matches only on its own id, and a category never
// compares its own id but searches its children in order, returning the first match; null children
// fall through the null check.
const ParameterInfoNode* findNode(const ParameterInfoNode* node, std::int32_t id) {
    if (node == nullptr) {
        return nullptr;
    }
    if (node->kind != PARAMETER_INFO_CATEGORY) {
        return node->id == id ? node : nullptr;
    }
    for (std::int32_t i = 0; i < node->value.category.childCount; ++i) {
        if (const auto* found = findNode(node->value.category.children[i], id)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

// Codes not listed, including positive ones, all read as "error".
const char* errorMeaning(std::int32_t code) {
    switch (code) {
    case 0: return "success";
    case -1: return "parse or lookup-table helper failure";
    case -12: return "runtime function or inner handle missing, or parameter is read-only";
    case -60: return "software trigger refused while a pulse is pending";
    case -100: return "hardware applet not opened or initialisation failed";
    case -500: return "buffer too small";
    case -2001: return "invalid handle";
    case -2031: return "runtime library or design access failed";
    case -2070: return "invalid value, unknown parameter, name, index, event or DMA index";
    case -2075: return "unknown port or mode";
    case -2076: return "file missing or of the wrong type";
    case -2078: return "wrong string type or downscale timing";
    case -2079: return "trigger timing not achievable";
    case -2130: return "operation not available";
    case -2140: return "software trigger outside software trigger mode";
    case -2141: return "software trigger while triggering is not started";
    case -5000: return "configuration file content not acceptable";
    case -5001: return "file could not be written or parsed";
    case -6000: return "value not allowed or out of range";
    case -7080: return "width or x offset not a multiple of 4";
    default: return "error";
    }
}

std::string programDirectory() {
    // This function's address lies in the running module, so its path is the program's file; the
    // folder is the text before the last / or \, e.g. "/opt/tool/bin/run" gives "/opt/tool/bin",
    // and "." when neither occurs.
    std::string path = kalt::os::modulePathOf(reinterpret_cast<const void*>(&programDirectory));
    auto separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string(".") : path.substr(0, separator);
}

AppletLibrary::AppletLibrary(const std::string& applet, const std::string& directory) {
    // An empty directory falls back to the program folder, so a name and no folder load the
    // library built beside the program.
    path_ = (directory.empty() ? programDirectory() : directory) + kalt::os::pathSeparator() + applet +
            kalt::os::librarySuffix();
    std::uint32_t code = 0;
    module_ = kalt::os::loadLibrary(path_.c_str(), &code);
    if (module_ == nullptr) {
        error_.append("cannot load ").append(path_).append(": ").append(kalt::os::systemErrorText(code));
        return;
    }
    // bind casts each resolved symbol to its member's pointer type; binding continues after a
    // miss, but error_ keeps only the first missing name.
    auto bind = [&](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(kalt::os::resolveSymbol(module_, name));
        if (entry == nullptr && error_.empty()) {
            error_ = std::string("export missing: ") + name;
        }
    };
#define KALT_BIND(name) bind(exports_.name, #name)
    KALT_BIND(Std_entry);
    KALT_BIND(Info);
    KALT_BIND(Fg_FreeGrabber);
    KALT_BIND(Fg_getLastErrorNumber);
    KALT_BIND(Fg_getNrOfParameter);
    KALT_BIND(Fg_getParameterName);
    KALT_BIND(Fg_getParameterId);
    KALT_BIND(Fg_getParameterIdByName);
    KALT_BIND(Fg_setParameterWithType);
    KALT_BIND(Fg_getParameterWithType);
    KALT_BIND(Fg_freeParameterStringWithType);
    KALT_BIND(Fg_getParameterInfo);
    KALT_BIND(Fg_getParameterInfoXML);
    KALT_BIND(Fg_saveConfig);
    KALT_BIND(Fg_loadConfig);
    KALT_BIND(Fg_getEventMask);
    KALT_BIND(Fg_getEventName);
#undef KALT_BIND
    // Any missing export unloads the module again, so loaded() reports false and error() names
    // that export.
    if (!error_.empty()) {
        kalt::os::freeLibrary(module_);
        module_ = nullptr;
    }
}

// Only a module that is still held is freed; a failed load has already let it go.
AppletLibrary::~AppletLibrary() {
    if (module_ != nullptr) {
        kalt::os::freeLibrary(module_);
    }
}

AppletInstance::AppletInstance(const AppletLibrary& library, std::uint64_t device, std::uint32_t flags)
    : exports_(library.exports()) {
    // Std_entry writes its error code into creationError_; without a loaded library the code is
    // -2031, no export is called, and created() stays false.
    if (library.loaded()) {
        slot_ = exports_.Std_entry(device, &creationError_, flags);
    } else {
        creationError_ = -2031;
    }
}

AppletInstance::~AppletInstance() { free(); }

// Calling free twice is allowed: the destructor calls it again after an explicit free, and the
// null slot then returns 0 without calling the export. The slot is cleared whatever Fg_FreeGrabber
// returns.
std::int32_t AppletInstance::free() {
    if (slot_ == nullptr) {
        return 0;
    }
    std::int32_t rc = exports_.Fg_FreeGrabber(&slot_);
    slot_ = nullptr;
    return rc;
}

const ParameterInfoNode* AppletInstance::nodeOf(std::int32_t id) {
    // Top-level nodes of port 0 are chained through next, and each is searched together with its
    // subtree; the first node that carries the id wins.
    for (const ParameterInfoNode* top = exports_.Fg_getParameterInfo(&slot_, 0); top != nullptr; top = top->next) {
        if (const auto* found = findNode(top, id)) {
            return found;
        }
    }
    return nullptr;
}

std::string AppletInstance::valueText(std::int32_t id, std::int32_t* rc) {
    const ParameterInfoNode* node = nodeOf(id);
    // -1, for an id without a node, selects the default branch.
    std::int32_t kind = node != nullptr ? node->kind : -1;
    // The zeroed buffer serves the numeric reads too, each number being written at its start.
    std::vector<char> buffer(kTextAnswerCapacity, '\0');
    void* value = buffer.data();
    // Each call stores its code in *rc, so after the default branch's fallbacks *rc holds the last
    // attempt's code.
    auto get = [&](std::int32_t type) { return *rc = exports_.Fg_getParameterWithType(&slot_, id, value, 0, type); };
    switch (kind) {
    case PARAMETER_INFO_INT32:
        return get(kTypeUInt32) == 0 ? std::to_string(*static_cast<std::uint32_t*>(value)) : "";
    case PARAMETER_INFO_INT32_SIGNED:
        return get(kTypeInt32) == 0 ? std::to_string(*static_cast<std::int32_t*>(value)) : "";
    case PARAMETER_INFO_ENUMERATION: {
        if (get(kTypeInt32) != 0) {
            return "";
        }
        std::int32_t number = *static_cast<std::int32_t*>(value);
        std::string text = std::to_string(number);
        const auto& entries = node->value.enumeration;
        // The number is shown with the first entry name that has its value, e.g. "3 (name)"; a
        // value without a name stays a bare number.
        for (std::int32_t i = 0; i < entries.entryCount; ++i) {
            if (entries.entryValues[i] == number && entries.entryNames[i] != nullptr) {
                return text.append(" (").append(entries.entryNames[i]).append(")");
            }
        }
        return text;
    }
    case PARAMETER_INFO_DOUBLE:
        return get(kTypeDouble) == 0 ? doubleText(*static_cast<double*>(value)) : "";
    case PARAMETER_INFO_INT64:
        return get(kTypeUInt64) == 0 ? std::to_string(*static_cast<std::uint64_t*>(value)) : "";
    case PARAMETER_INFO_INT64_SECOND:
        return get(kTypeInt64) == 0 ? std::to_string(*static_cast<std::int64_t*>(value)) : "";
    case PARAMETER_INFO_STRING: {
        char* text = nullptr;
        *rc = exports_.Fg_getParameterWithType(&slot_, id, &text, 0, kTypeTextHandedOut);
        if (*rc != 0 || text == nullptr) {
            return "";
        }
        std::string copy = quoted(text);
        exports_.Fg_freeParameterStringWithType(&slot_, id, text, 0, kTypeTextHandedOut);
        return copy;
    }
    case PARAMETER_INFO_INT32_ARRAY:
    case PARAMETER_INFO_INT32_ARRAY_SECOND: {
        // A negative count gives an empty table, and the request asks for unsigned 32-bit entries
        // from index 0 for the whole table.
        std::int32_t count = node->value.int32Array.count;
        std::vector<std::uint32_t> elements(count > 0 ? static_cast<std::size_t>(count) : 0);
        FieldParameterAccess access{2, 0, static_cast<std::uint32_t>(elements.size()), 0, elements.data()};
        *rc = exports_.Fg_getParameterWithType(&slot_, id, &access, 0, kTypeFieldAccess);
        if (*rc != 0) {
            return "";
        }
        std::ostringstream out;
        out << "[" << count << " entries:";
        // At most eight entries are shown, and " ...]" marks that more exist.
        for (std::size_t i = 0; i < elements.size() && i < 8; ++i) {
            out << ' ' << elements[i];
        }
        out << (elements.size() > 8 ? " ...]" : "]");
        return out.str();
    }
    default:
        // No description: try the integer, double and text representations in turn.
        if (get(kTypeUInt64) == 0) {
            return std::to_string(*static_cast<std::uint64_t*>(value));
        }
        // Clearing between attempts keeps a failed attempt's partial writes out of the next one,
        // which matters for the text read up to its first NUL.
        std::fill(buffer.begin(), buffer.end(), '\0');
        if (get(kTypeDouble) == 0) {
            return doubleText(*static_cast<double*>(value));
        }
        std::fill(buffer.begin(), buffer.end(), '\0');
        if (get(kTypeText) == 0) {
            // The text answer is written in place into the buffer.
            return quoted(buffer.data());
        }
        return "";
    }
}

std::int32_t AppletInstance::setFromText(std::int32_t id, const std::string& text) {
    const ParameterInfoNode* node = nodeOf(id);
    std::int32_t kind = node != nullptr ? node->kind : -1;
    auto set = [&](const void* value, std::int32_t type) {
        return exports_.Fg_setParameterWithType(&slot_, id, value, 0, type);
    };
    switch (kind) {
    case PARAMETER_INFO_INT32: {
        std::uint32_t value = 0;
        // Text that does not parse for the node's kind returns -6000 without calling the library.
        return parseInteger(text, value) ? set(&value, kTypeUInt32) : -6000;
    }
    case PARAMETER_INFO_INT32_SIGNED: {
        std::int32_t value = 0;
        return parseInteger(text, value) ? set(&value, kTypeInt32) : -6000;
    }
    case PARAMETER_INFO_ENUMERATION: {
        std::int32_t value = 0;
        // A number is taken as it is; otherwise the text must equal an entry name exactly, and the
        // first such entry gives the value.
        if (!parseInteger(text, value)) {
            const auto& entries = node->value.enumeration;
            bool named = false;
            for (std::int32_t i = 0; i < entries.entryCount && !named; ++i) {
                if (entries.entryNames[i] != nullptr && text == entries.entryNames[i]) {
                    value = entries.entryValues[i];
                    named = true;
                }
            }
            if (!named) {
                return -6000;
            }
        }
        return set(&value, kTypeInt32);
    }
    case PARAMETER_INFO_DOUBLE: {
        double value = 0;
        return parseDouble(text, value) ? set(&value, kTypeDouble) : -6000;
    }
    case PARAMETER_INFO_INT64: {
        std::uint64_t value = 0;
        return parseInteger(text, value) ? set(&value, kTypeUInt64) : -6000;
    }
    case PARAMETER_INFO_INT64_SECOND: {
        std::int64_t value = 0;
        return parseInteger(text, value) ? set(&value, kTypeInt64) : -6000;
    }
    case PARAMETER_INFO_STRING:
        return set(text.c_str(), kTypeText);
    case PARAMETER_INFO_INT32_ARRAY:
    case PARAMETER_INFO_INT32_ARRAY_SECOND:
        // Tables cannot be set from text; -2070 comes back without calling the library.
        return -2070;
    default: {
        std::uint64_t unsignedValue = 0;
        std::int64_t signedValue = 0;
        double doubleValue = 0;
        // The order matters: text taken as an unsigned integer is never tried as signed, double or
        // text.
        if (parseInteger(text, unsignedValue)) {
            return set(&unsignedValue, kTypeUInt64);
        }
        if (parseInteger(text, signedValue)) {
            return set(&signedValue, kTypeInt64);
        }
        if (parseDouble(text, doubleValue)) {
            return set(&doubleValue, kTypeDouble);
        }
        return set(text.c_str(), kTypeText);
    }
    }
}

std::string AppletInstance::description(const std::string& name) {
    // The request carries the name in the buffer; the answer pointer is written over its start.
    std::vector<char> buffer(name.size() + 1 + sizeof(char*), '\0');
    std::memcpy(buffer.data(), name.c_str(), name.size() + 1);
    if (exports_.Fg_getParameterWithType(&slot_, kParamDescription, buffer.data(), 0, kTypeTextHandedOut) != 0) {
        return "-";
    }
    char* text = nullptr;
    // Copying the bytes reads the pointer without assuming the char buffer's alignment.
    std::memcpy(&text, buffer.data(), sizeof text);
    if (text == nullptr) {
        return "-";
    }
    std::string copy = text;
    // The text belongs to the library, so it is copied first and then given back.
    exports_.Fg_freeParameterStringWithType(&slot_, kParamDescription, text, 0, kTypeTextHandedOut);
    return copy;
}

} // namespace kalt::host

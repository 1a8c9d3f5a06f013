// Drives a built applet library through its exports, as the frame-grabber runtime does: load the
// library by name, create an instance with Std_entry, keep the instance slot, pass the slot to
// every other export, free the instance.
#pragma once

#include "paraminfo/ParameterInfoStore.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kalt::host {

// The value types of Fg_setParameterWithType and Fg_getParameterWithType.
inline constexpr std::int32_t kTypeInt32 = 1;
inline constexpr std::int32_t kTypeUInt32 = 2;
inline constexpr std::int32_t kTypeInt64 = 3;
inline constexpr std::int32_t kTypeUInt64 = 4;
inline constexpr std::int32_t kTypeDouble = 5;
inline constexpr std::int32_t kTypeText = 6;
inline constexpr std::int32_t kTypeTextHandedOut = 22;   // a text the library hands out, given back
inline constexpr std::int32_t kTypeFieldAccess = 0x1000; // a range of a table's entries

// The request of a kTypeFieldAccess call: `count` entries from `startIndex` into `values`.
struct FieldParameterAccess {
    std::uint32_t elementType; // 2: unsigned 32-bit entries
    std::uint32_t startIndex;
    std::uint32_t count;
    std::uint32_t unused;
    void* values;
};

// The exports of an applet library, resolved by name.
struct AppletExports {
    using Slot = void**;
    void* (*Std_entry)(std::uint64_t device, std::int32_t* error, std::uint32_t flags) = nullptr;
    std::int32_t (*Info)(std::int32_t key, std::int32_t index, std::uint32_t flag, void* value,
                         const void** text) = nullptr;
    std::int32_t (*Fg_FreeGrabber)(Slot) = nullptr;
    std::int32_t (*Fg_getLastErrorNumber)(Slot) = nullptr;
    std::int32_t (*Fg_getNrOfParameter)(Slot) = nullptr;
    const char* (*Fg_getParameterName)(Slot, std::int32_t index) = nullptr;
    std::int32_t (*Fg_getParameterId)(Slot, std::int32_t index) = nullptr;
    std::int32_t (*Fg_getParameterIdByName)(Slot, const char* name) = nullptr;
    std::int32_t (*Fg_setParameterWithType)(Slot, std::int32_t id, const void* value, std::uint32_t dma,
                                            std::int32_t type) = nullptr;
    std::int32_t (*Fg_getParameterWithType)(Slot, std::int32_t id, void* value, std::uint32_t dma,
                                            std::int32_t type) = nullptr;
    std::int32_t (*Fg_freeParameterStringWithType)(Slot, std::int32_t id, char* text, std::uint32_t dma,
                                                   std::int32_t type) = nullptr;
    ParameterInfoNode* (*Fg_getParameterInfo)(Slot, std::int32_t port) = nullptr;
    std::int32_t (*Fg_getParameterInfoXML)(Slot, std::int32_t port, char* buffer, std::uint64_t* size) = nullptr;
    std::int32_t (*Fg_saveConfig)(Slot, const char* file) = nullptr;
    std::int32_t (*Fg_loadConfig)(Slot, const char* file) = nullptr;
    std::uint64_t (*Fg_getEventMask)(Slot, const char* name) = nullptr;
    const char* (*Fg_getEventName)(Slot, std::uint64_t mask) = nullptr;
};

// A short meaning of an error code of the applet libraries.
const char* errorMeaning(std::int32_t code);

// The folder of the running program (where the applet libraries are built).
std::string programDirectory();

class AppletLibrary {
public:
    // Loads <directory>/<applet><suffix>; directory empty: the program's own folder.
    explicit AppletLibrary(const std::string& applet, const std::string& directory = {});
    ~AppletLibrary();
    AppletLibrary(const AppletLibrary&) = delete;
    AppletLibrary& operator=(const AppletLibrary&) = delete;

    bool loaded() const { return module_ != nullptr; }
    const std::string& error() const { return error_; }
    const AppletExports& exports() const { return exports_; }
    const std::string& path() const { return path_; }

private:
    void* module_ = nullptr;
    std::string path_;
    std::string error_;
    AppletExports exports_;
};

// One applet instance on the simulated board, held in the slot the runtime would keep.
class AppletInstance {
public:
    AppletInstance(const AppletLibrary& library, std::uint64_t device, std::uint32_t flags);
    ~AppletInstance();
    AppletInstance(const AppletInstance&) = delete;
    AppletInstance& operator=(const AppletInstance&) = delete;

    bool created() const { return slot_ != nullptr; }
    std::int32_t creationError() const { return creationError_; }
    void** slot() { return &slot_; }
    const AppletExports& exports() const { return exports_; }
    std::int32_t free();

    // The parameter-information node of an SDK id, or null.
    const ParameterInfoNode* nodeOf(std::int32_t id);

    // A parameter's value as text, read in the representation its node gives; code through rc.
    std::string valueText(std::int32_t id, std::int32_t* rc);
    // Sets a parameter from text, in the representation its node gives.
    std::int32_t setFromText(std::int32_t id, const std::string& text);
    // The description of a named parameter (FG_PARAM_DESCR), or "-".
    std::string description(const std::string& name);

private:
    const AppletExports& exports_;
    void* slot_ = nullptr;
    std::int32_t creationError_ = 0;
};

} // namespace kalt::host

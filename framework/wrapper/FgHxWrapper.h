// The polymorphic applet-instance base. The exports reach an instance only through the virtual
// operations declared here, in this order; the instance owns its binding to the runtime.
#pragma once

#include "paraminfo/ParameterInfoStore.h"
#include "runtime/RuntimeLibraryBinding.h"

#include <cstdint>
#include <map>
#include <string>

namespace kalt::tools::logging {
class Logger;
}

class Fg_ConfigFileParser;

class FgHxWrapper {
public:
    using Logger = kalt::tools::logging::Logger;

    explicit FgHxWrapper(std::int32_t portCount);
    FgHxWrapper(const FgHxWrapper&) = delete;
    FgHxWrapper& operator=(const FgHxWrapper&) = delete;

    // ---- virtual operations, in slot order ----
    virtual Logger* getLogger();                                    // 0
    virtual bool loadConfigValues(Fg_ConfigFileParser& parser) = 0; // 1
    virtual void saveConfigValues(Fg_ConfigFileParser& parser) = 0; // 2
    virtual void processChannelToDma() = 0;                         // 3
    virtual void mapDmaToFormat() = 0;                              // 4
    virtual void setDmaAlignment() = 0;                             // 5
    virtual void getDmaAlignment() = 0;                             // 6
    virtual ~FgHxWrapper();                                         // 7
    virtual void buildParameterInfoTree() = 0;                      // 8
    virtual std::int32_t setParameterWithType(std::int32_t id, const void* value, std::uint32_t dmaIndex,
                                              std::int32_t type) = 0; // 9
    virtual std::int32_t getParameterWithType(std::int32_t id, void* value, std::uint32_t dmaIndex,
                                              std::int32_t type) = 0; // 10
    virtual std::int32_t freeParameterStringWithType(std::int32_t id, char* text, std::uint32_t dmaIndex,
                                                     std::int32_t type) = 0;            // 11
    virtual std::int32_t getParameterIdByName(const char* name) = 0;                    // 12
    virtual const char* getParameterName(std::int32_t index) = 0;                       // 13
    virtual std::int32_t getParameterId(std::int32_t index) = 0;                        // 14
    virtual std::int32_t getNrOfParameter() = 0;                                        // 15
    virtual std::int32_t saveConfig(RuntimeHandle runtimeHandle, const char* fileName); // 16
    virtual std::int32_t loadConfig(RuntimeHandle runtimeHandle, const char* fileName); // 17
    virtual std::int32_t getParameterInfoXML(FgHxWrapper** slot, std::int32_t port, char* buffer,
                                             std::uint64_t* size);   // 18
    virtual void* allocShading(std::int32_t set, std::int32_t port); // 19
    virtual std::int32_t freeShading(void* shading);                 // 20
    virtual std::int32_t shadSetSubValueLine(void* access, std::int32_t x, std::int32_t channel,
                                             float value); // 21
    virtual std::int32_t shadSetMultValueLine(void* access, std::int32_t x, std::int32_t channel,
                                              float value); // 22
    virtual std::int32_t shadSetFixedPatternNoiseLine(void* access, std::int32_t x, std::int32_t channel,
                                                      std::int32_t value);  // 23
    virtual std::int32_t shadGetMaxLine(void* access);                      // 24
    virtual std::int32_t shadGetAccess(void* shading);                      // 25
    virtual std::int32_t shadFreeAccess(void* shading);                     // 26
    virtual std::int32_t shadWriteActLine(void* access, std::int32_t line); // 27
    virtual std::uint64_t getEventMask(const char* name);                   // 28
    virtual const char* getEventName(std::uint64_t mask);                   // 29
    virtual const char* getVendorName() = 0;                                // 30
    virtual const char* getAppletName() = 0;                                // 31
    virtual const char* getAppletVersion() = 0;                             // 32
    virtual std::int32_t getLoadAppletId() = 0;                             // 33

    // ---- the binding ----

    // Loads the runtime library by name and resolves its functions; 0, or -2031 (recorded) when
    // the library cannot be loaded.
    std::int32_t loadRuntimeLibrary(const char* fileName);
    // Creates the inner runtime handle on the hardware applet; 0, or the failure recorded as the
    // last error number: -2031 without either initialisation function, else the runtime's own
    // error number, or -100 when the runtime reports none (nothing, zero or a positive number).
    std::int32_t initHandle(const char* hapName, std::uint64_t deviceHandle, HapHandle hardwareApplet,
                            std::uint32_t flags);
    void setDeviceAndHardwareApplet(std::uint64_t deviceHandle, HapHandle hardwareApplet);

    // The runtime's design-parameter id of a name (below 1: the design has none); -12 without the
    // runtime function.
    std::int32_t getHxParameterIdByName(const char* name);
    // Forwarders to the runtime function of the same name on the inner runtime handle; -12 when
    // the function or the handle is missing.
    std::int32_t runtimeSetParameterWithType(std::int32_t id, const void* value, std::uint32_t dmaIndex,
                                             std::int32_t type);
    std::int32_t runtimeGetParameterWithType(std::int32_t id, void* value, std::uint32_t dmaIndex,
                                             std::int32_t type);
    std::int32_t runtimeFreeParameterStringWithType(std::int32_t id, void* text, std::uint32_t dmaIndex,
                                                    std::int32_t type);
    // The root of the design's parameter tree of port 0, NULL without function or handle.
    ParameterInfoNode* runtimeGetParameterInfo();
    // The runtime's last error number of the inner handle; -12 without function or handle.
    std::int32_t runtimeGetLastErrorNumber();

    void setLastErrorNumber(std::int32_t value) { binding->lastErrorNumber.set(value); }
    LastErrorNumber& getLastErrorCell() { return binding->lastErrorNumber; }
    std::int32_t getLastErrorNumber() const { return binding->lastErrorNumber.get(); }

    const RuntimeFunctionTable* getRuntimeFunctions() const { return binding->functions; }
    RuntimeHandle getRuntimeHandle() const { return binding->runtimeHandle; }
    std::uint64_t getDeviceHandle() const { return binding->deviceHandle; }
    HapHandle getHardwareApplet() const { return binding->hardwareApplet; }
    ParameterInfoStore* getParameterInfoStore() const { return binding->parameterInfoStore; }
    ParameterInfoNode* getParameterInfoHead(std::int32_t port) const {
        return binding->parameterInfoStore->getHead(port);
    }

    // Depth-first search of a node chain for a parameter node (never a category) of the id.
    static ParameterInfoNode* findParameterNode(ParameterInfoNode* node, std::int32_t id);

    bool isDraEnabled() const { return draEnabled; }

protected:
    // Writes "thread-id=<id>|<text>" at the level when the instance's logger (slot 0) has it
    // enabled. The text is only composed by the caller's callback when the level is enabled.
    template <class Compose> void logIfEnabled(std::uint32_t level, Compose&& compose) {
        Logger* target = getLogger();
        if (target != nullptr && loggerEnabled(target, level)) {
            writeLog(target, level, compose());
        }
    }
    static bool loggerEnabled(Logger* logger, std::uint32_t level);
    static void writeLog(Logger* logger, std::uint32_t level, const std::string& text);

    Logger* logger = nullptr;
    RuntimeLibraryBinding* binding;

public:
    // Per process index, the parameter-information node of each SDK id; the nodes belong to the
    // store.
    std::map<std::int32_t, std::map<std::int32_t, ParameterInfoNode*>> parameterNodes;

protected:
    bool draEnabled = false;
};

// The codes used by the framework.
namespace kalt::framework::codes {
inline constexpr std::int32_t kFunctionMissing = -12;
inline constexpr std::int32_t kNotOpened = -100;
inline constexpr std::int32_t kInvalidHandle = -2001;
inline constexpr std::int32_t kRuntimeFailed = -2031;
inline constexpr std::int32_t kUnknown = -2070;
inline constexpr std::int32_t kWrongStringType = -2078;
inline constexpr std::int32_t kNotAvailable = -2130;
inline constexpr std::int32_t kValueNotAllowed = -6000;
// What an export answers for an exception that is no integer code (allocation failure, lock
// re-entry): the instance could not do its work.
inline constexpr std::int32_t kInternalFailure = kRuntimeFailed;
} // namespace kalt::framework::codes

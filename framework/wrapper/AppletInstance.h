// The generic part of every applet class. An applet library declares its class as
//
//     namespace kestrel {
//     class FgHxWrapperImpl final : public kalt::framework::AppletInstance<FgHxWrapperImpl>,
//                                   public kalt::framework::CommonSdkHandlers<FgHxWrapperImpl> { ... };
//     }
//
// and this template, compiled into that library against that class, supplies what is the same in
// every applet: routing of set/get by id range under the instance lock, the SDK dispatch engine
// over the applet's parameter table, text hand-out and release, the registry and its lookups,
// design-parameter id resolution, the creation sequence of Std_entry and the destruction order.
// Everything applet-specific is reached through the Applet class at compile time (see
// framework/README.md for the list), so a missing piece is a compile error, not a run-time fault.
#pragma once

#include "ini/ini_config.h"
#include "locks/critical_section.h"
#include "logging/logger.h"
#include "logging/logging.h"
#include "platform/platform.h"
#include "wrapper/FgHxWrapper.h"
#include "wrapper/SdkDispatch.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace kalt::framework {

// "yes", "true", "on" or "1" in any case, compared whole.
bool isAcceptedSwitch(const std::string& value);
// The environment variable is set to one of the accepted words.
bool environmentSwitch(const char* name);
// The file name of the module that holds this code, split into its directory and its name
// without extension; both empty when the module cannot be found.
struct ModuleLocation {
    std::string directory;
    std::string baseName;
};
ModuleLocation thisModuleLocation();

// Ids whose text answers come from the runtime, which also releases them.
constexpr bool isRuntimeOwnedTextId(std::int32_t id) {
    return id == 601 || id == 3050 || id == 3060 || id == 3070 || id == 3080 || id == 3090 || id == 5210;
}

// A standard SDK parameter of the registry, in registration order.
struct SdkParameterEntry {
    const char* name;
    std::int32_t id;
    const char* description;
};

// An SDK event bound to the mask of a design event.
struct SdkEventEntry {
    const char* sdkName;
    const char* designName;
};

inline constexpr std::int32_t kDesignParameterIdBase = 2000000; // DHXA_ ids: design id + this
inline constexpr std::int32_t kRegisterIdBase = 1000000;        // DRA_ ids: register id + this
inline constexpr std::size_t kTextAnswerCapacity = 655360;      // characters of one text answer
inline constexpr std::int32_t kTypeHandedOutText = 22;
inline constexpr std::uint32_t kLevelWarning = 4;

// The kinds of design parameters offered for direct access (and mirrored in the description):
// single values, not arrays.
constexpr bool isDirectAccessKind(std::int32_t kind) {
    switch (kind) {
    case PARAMETER_INFO_INT32:
    case PARAMETER_INFO_ENUMERATION:
    case PARAMETER_INFO_STRING:
    case PARAMETER_INFO_DOUBLE:
    case PARAMETER_INFO_INT64:
    case PARAMETER_INFO_INT32_SIGNED:
    case PARAMETER_INFO_INT64_SECOND:
        return true;
    default:
        return false;
    }
}

template <class Applet> class AppletInstance : public FgHxWrapper {
public:
    explicit AppletInstance(std::int32_t portCount);
    ~AppletInstance() noexcept override;

    // slot 0: the applet's own logger, "kalt.wrapper.<applet>".
    Logger* getLogger() override {
        if (appletLogger == nullptr) {
            appletLogger = kalt::tools::logging::Logging::getLogger(
                (std::string("kalt.wrapper.") + Applet::kAppletName).c_str());
        }
        return appletLogger;
    }

    // slots 3 to 6: no applet implements them and nothing calls them.
    void processChannelToDma() override {
        throw std::runtime_error("processChannelToDma() is not implemented.");
    }
    void mapDmaToFormat() override { throw std::runtime_error("mapDmaToFormat() is not implemented."); }
    void setDmaAlignment() override { throw std::runtime_error("setDmaAlignment() is not implemented."); }
    void getDmaAlignment() override { throw std::runtime_error("getDmaAlignment() is not implemented."); }

    std::int32_t setParameterWithType(std::int32_t id, const void* value, std::uint32_t dmaIndex,
                                      std::int32_t type) override;
    std::int32_t getParameterWithType(std::int32_t id, void* value, std::uint32_t dmaIndex,
                                      std::int32_t type) override;
    std::int32_t freeParameterStringWithType(std::int32_t id, char* text, std::uint32_t dmaIndex,
                                             std::int32_t type) override;
    // slots 16 to 18 under the instance lock, as set and get are: saving and the description read
    // what a set changes (stored values, node limits and access), loading stores values and runs
    // the setters. Loading calls the handlers directly, never set or get of the instance, so the
    // lock is not entered again.
    std::int32_t saveConfig(RuntimeHandle runtimeHandle, const char* fileName) override {
        kalt::templates::platform::CriticalSectionGuard guard(&parameterLock);
        return FgHxWrapper::saveConfig(runtimeHandle, fileName);
    }
    std::int32_t loadConfig(RuntimeHandle runtimeHandle, const char* fileName) override {
        kalt::templates::platform::CriticalSectionGuard guard(&parameterLock);
        return FgHxWrapper::loadConfig(runtimeHandle, fileName);
    }
    std::int32_t getParameterInfoXML(FgHxWrapper** slot, std::int32_t port, char* buffer,
                                     std::uint64_t* size) override {
        kalt::templates::platform::CriticalSectionGuard guard(&parameterLock);
        return FgHxWrapper::getParameterInfoXML(slot, port, buffer, size);
    }
    std::int32_t getParameterIdByName(const char* name) override;
    const char* getParameterName(std::int32_t index) override;
    std::int32_t getParameterId(std::int32_t index) override;
    std::int32_t getNrOfParameter() override { return static_cast<std::int32_t>(nameByIndex.size()); }
    std::uint64_t getEventMask(const char* name) override;
    const char* getEventName(std::uint64_t mask) override;
    const char* getVendorName() override { return "Torvane GmbH"; }
    const char* getAppletName() override { return Applet::kAppletName; }
    const char* getAppletVersion() override { return Applet::kAppletVersion; }
    std::int32_t getLoadAppletId() override { return 0; }

    // The process of a DMA index; throws -2070 for an index without one.
    std::int32_t processOfDma(std::uint32_t dmaIndex) const;

    // The SDK dispatch over the applet's parameter table; failures are thrown as int codes.
    void setSdkParameter(std::int32_t id, const void* value, std::uint32_t dmaIndex, std::int32_t type);
    void getSdkParameter(std::int32_t id, void* value, std::uint32_t dmaIndex, std::int32_t type);
    // The dispatch's refusals and its answers that are no plain getter call, kept off the road
    // of the common set and get.
    [[noreturn]] void refuseSdkParameter(const char* action, std::int32_t id, std::int32_t process,
                                         const SdkDispatchRow<Applet>* row);
    void getSdkParameterOtherwise(const SdkDispatchRow<Applet>& row, std::int32_t id, void* value,
                                  std::uint32_t dmaIndex, std::int32_t type);

    // Creation steps shared by every applet.
    void buildParameterRegistry();
    void resolveDesignParameterIds();

    // Collects a text answer through fill(buffer) and hands a copy to the caller: the pointer is
    // stored through value (a char**) and kept in handedOutStrings until it is released.
    template <class Fill> void handOutText(void* value, Fill&& fill);

protected:
    Applet& self() { return static_cast<Applet&>(*this); }

    // Design-parameter accessors: the runtime's functions on the inner handle with the resolved
    // id; a non-zero result is thrown when throwOnError is set.
    void writeHx(std::int32_t hxId, const void* value, std::uint32_t dmaIndex, std::int32_t type,
                 bool throwOnError);
    void readHx(std::int32_t hxId, void* value, std::uint32_t dmaIndex, std::int32_t type, bool throwOnError);

    Logger* appletLogger = nullptr;
    kalt::templates::platform::CriticalSection parameterLock;
    kalt::tools::IniConfig inspectConfig{true, true};
    std::string appletBaseName;
    std::set<char*> handedOutStrings;
    // Release runs without the parameter lock, so the set has its own.
    std::mutex handedOutMutex;
    std::unique_ptr<char[]> textAnswerBuffer;

    std::map<std::int32_t, std::int32_t> processByDma;
    // processByDma by DMA index, -1 where it has none: what every set and get looks up.
    std::vector<std::int32_t> processByDmaIndex;
    std::map<std::string, std::int32_t> idByName;
    std::map<std::string, std::int32_t> directIdByName;
    std::map<std::int32_t, std::string> nameByIndex;
    std::map<std::string, std::string> descriptionByName;
    std::map<std::string, std::uint64_t> eventMaskByName;
    std::map<std::uint64_t, std::string> eventNameByMask;

private:
    void logWarning(const std::string& text) {
        Logger* target = getLogger();
        if (target != nullptr && target->isEnabled(kLevelWarning)) {
            target->log(kLevelWarning, kalt::tools::logging::threadLine(text).c_str());
        }
    }
    template <class Design, class Register, class Sdk>
    std::int32_t routeParameter(std::int32_t id, const void* value, Design&& design, Register&& reg,
                                Sdk&& sdk);
    std::int32_t writeDirectRegister(std::uint32_t registerId, const void* value);
    std::int32_t readDirectRegister(std::uint32_t registerId, void* value);
    template <class Loader> void forSelectedDesignParameters(Loader&& use);
    // Calls use(hap, name) for each register of the hardware applet by its 1-based index, when
    // direct register access is on; name is NULL where the hardware applet has none.
    template <class Use> void forEachRegister(Use&& use) {
        if (!draEnabled) {
            return;
        }
        HapHandle hap = getHardwareApplet();
        std::int32_t count = hapRegisterCount(hap);
        for (std::int32_t i = 1; i <= count; ++i) {
            use(hap, hapRegisterName(hap, i));
        }
    }
    void selectEveryDesignValueParameter();
    void registerIds();
    void registerIndices();
    void registerEvents();
    void registerEvent(const char* name, std::uint64_t mask) {
        eventMaskByName[name] = mask;
        eventNameByMask[mask] = name;
    }
    const SdkDispatchRow<Applet>* findDispatchRow(std::int32_t id) const;
};

// The body of Std_entry for an applet class: create, bind the runtime, open the hardware applet,
// initialise the inner handle, build registry, ids, tree and debug sources, apply the defaults.
// Returns the instance or NULL with the code stored through error (which may be NULL).
template <class Applet>
FgHxWrapper* createInstance(std::uint64_t deviceHandle, std::int32_t* error, std::uint32_t flags);

// ---------------------------------------------------------------------------------------------

template <class Applet>
AppletInstance<Applet>::AppletInstance(std::int32_t portCount)
    : FgHxWrapper(portCount), textAnswerBuffer(new char[kTextAnswerCapacity + 1]) {
    draEnabled = environmentSwitch("KALT_ENABLE_DRA");
    appletBaseName = "none";
    ModuleLocation location = thisModuleLocation();
    if (!location.directory.empty() && !location.baseName.empty()) {
        appletBaseName = location.baseName;
        inspectConfig.load(location.directory + kalt::os::pathSeparator() + "inspect.conf", true, true);
    }
}

template <class Applet> AppletInstance<Applet>::~AppletInstance() noexcept {
    for (char* text : handedOutStrings) {
        delete[] text;
    }
    handedOutStrings.clear();
}

template <class Applet> std::int32_t AppletInstance<Applet>::processOfDma(std::uint32_t dmaIndex) const {
    if (dmaIndex >= processByDmaIndex.size() || processByDmaIndex[dmaIndex] < 0) {
        throw codes::kUnknown;
    }
    return processByDmaIndex[dmaIndex];
}

// Set and get take the same road by id range, under the instance lock: design parameters (DHXA_
// ids) to the runtime, registers (DRA_ ids) to the board when direct access is on, everything else
// to the SDK dispatch, whose thrown codes become the result. The result is also the last error.
template <class Applet>
template <class Design, class Register, class Sdk>
std::int32_t AppletInstance<Applet>::routeParameter(std::int32_t id, const void* value, Design&& design,
                                                    Register&& reg, Sdk&& sdk) {
    if (value == nullptr) {
        return getLastErrorCell().set(codes::kUnknown);
    }
    kalt::templates::platform::CriticalSectionGuard guard(&parameterLock);
    std::int32_t result = 0;
    if (id > kDesignParameterIdBase) {
        result = design(id - kDesignParameterIdBase);
    } else if (draEnabled && id > kRegisterIdBase) {
        result = reg(static_cast<std::uint32_t>(id - kRegisterIdBase));
    } else {
        try {
            sdk();
        } catch (std::int32_t code) {
            result = code;
        }
    }
    return getLastErrorCell().set(result);
}

// The set and get road (these two, the dispatch, the design access, the dispatch's thunks in
// SdkDispatch.h and the two exports) is marked hot: the linker keeps it together in one section,
// so its speed does not follow wherever unrelated code happens to move it.
template <class Applet>
[[gnu::hot]] std::int32_t AppletInstance<Applet>::setParameterWithType(std::int32_t id, const void* value,
                                                                       std::uint32_t dmaIndex,
                                                                       std::int32_t type) {
    return routeParameter(
        id, value,
        [&](std::int32_t designId) { return runtimeSetParameterWithType(designId, value, dmaIndex, type); },
        [&](std::uint32_t registerId) { return writeDirectRegister(registerId, value); },
        [&] { setSdkParameter(id, value, dmaIndex, type); });
}

template <class Applet>
[[gnu::hot]] std::int32_t AppletInstance<Applet>::getParameterWithType(std::int32_t id, void* value,
                                                                       std::uint32_t dmaIndex,
                                                                       std::int32_t type) {
    return routeParameter(
        id, value,
        [&](std::int32_t designId) { return runtimeGetParameterWithType(designId, value, dmaIndex, type); },
        [&](std::uint32_t registerId) { return readDirectRegister(registerId, value); },
        [&] { getSdkParameter(id, value, dmaIndex, type); });
}

// A register of more than 32 bits takes 64 bits from the caller, any other register 32.
template <class Applet>
std::int32_t AppletInstance<Applet>::writeDirectRegister(std::uint32_t registerId, const void* value) {
    std::uint64_t registerValue = 0;
    if (hapRegisterWidth(getHardwareApplet(), registerId) > 32) {
        std::memcpy(&registerValue, value, 8);
    } else {
        std::uint32_t narrow = 0;
        std::memcpy(&narrow, value, 4);
        registerValue = narrow;
    }
    return hwWriteRegister(getDeviceHandle(), registerId, registerValue);
}

// The caller receives 64 bits of a register of more than 32 bits, else 32; nothing on a failure.
template <class Applet>
std::int32_t AppletInstance<Applet>::readDirectRegister(std::uint32_t registerId, void* value) {
    std::uint64_t cell = 0;
    std::int32_t result = hwReadRegister(getDeviceHandle(), registerId, &cell);
    if (result == 0) {
        if (hapRegisterWidth(getHardwareApplet(), registerId) > 32) {
            std::memcpy(value, &cell, 8);
        } else {
            auto narrow = static_cast<std::uint32_t>(cell);
            std::memcpy(value, &narrow, 4);
        }
    }
    return result;
}

template <class Applet>
std::int32_t AppletInstance<Applet>::freeParameterStringWithType(std::int32_t id, char* text,
                                                                 std::uint32_t dmaIndex, std::int32_t type) {
    if (id > kDesignParameterIdBase) {
        return getLastErrorCell().set(
            runtimeFreeParameterStringWithType(id - kDesignParameterIdBase, text, dmaIndex, type));
    }
    auto process = processByDma.find(static_cast<std::int32_t>(dmaIndex));
    if (process == processByDma.end()) {
        return getLastErrorCell().set(codes::kUnknown);
    }
    if (process->second == 0 && isRuntimeOwnedTextId(id)) {
        return runtimeFreeParameterStringWithType(id, text, dmaIndex, type);
    }
    {
        std::lock_guard<std::mutex> lock(handedOutMutex);
        auto found = handedOutStrings.find(text);
        if (found != handedOutStrings.end()) {
            handedOutStrings.erase(found);
            delete[] text;
            return 0;
        }
    }
    return getLastErrorCell().set(codes::kUnknown);
}

template <class Applet> std::int32_t AppletInstance<Applet>::getParameterIdByName(const char* name) {
    if (name == nullptr || *name == '\0') {
        return getLastErrorCell().set(codes::kUnknown);
    }
    auto found = idByName.find(name);
    if (found == idByName.end()) {
        return getLastErrorCell().set(codes::kUnknown);
    }
    getLastErrorCell().set(0);
    return found->second;
}

template <class Applet> const char* AppletInstance<Applet>::getParameterName(std::int32_t index) {
    auto found = nameByIndex.find(index);
    if (found == nameByIndex.end()) {
        getLastErrorCell().set(codes::kUnknown);
        return nullptr;
    }
    getLastErrorCell().set(0);
    return found->second.c_str();
}

template <class Applet> std::int32_t AppletInstance<Applet>::getParameterId(std::int32_t index) {
    auto name = nameByIndex.find(index);
    if (name != nameByIndex.end()) {
        auto id = idByName.find(name->second);
        if (id != idByName.end()) {
            getLastErrorCell().set(0);
            return id->second;
        }
    }
    return getLastErrorCell().set(codes::kUnknown);
}

template <class Applet> std::uint64_t AppletInstance<Applet>::getEventMask(const char* name) {
    if (name != nullptr) {
        auto found = eventMaskByName.find(name);
        if (found != eventMaskByName.end()) {
            getLastErrorCell().set(0);
            return found->second;
        }
    }
    getLastErrorCell().set(codes::kUnknown);
    return 0;
}

template <class Applet> const char* AppletInstance<Applet>::getEventName(std::uint64_t mask) {
    auto found = eventNameByMask.find(mask);
    if (found == eventNameByMask.end()) {
        getLastErrorCell().set(codes::kUnknown);
        return nullptr;
    }
    getLastErrorCell().set(0);
    return found->second.c_str();
}

template <class Applet>
template <class Fill>
void AppletInstance<Applet>::handOutText(void* value, Fill&& fill) {
    char* buffer = textAnswerBuffer.get();
    buffer[0] = '\0';
    fill(buffer);
    buffer[kTextAnswerCapacity] = '\0';
    std::size_t length = std::strlen(buffer);
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), buffer, length + 1);
    {
        std::lock_guard<std::mutex> lock(handedOutMutex);
        handedOutStrings.insert(copy.get());
    }
    char* handedOut = copy.release();
    std::memcpy(value, &handedOut, sizeof handedOut);
}

template <class Applet>
const SdkDispatchRow<Applet>* AppletInstance<Applet>::findDispatchRow(std::int32_t id) const {
    return Applet::findSdkDispatchRow(id);
}

template <class Applet>
[[gnu::hot]] void AppletInstance<Applet>::setSdkParameter(std::int32_t id, const void* value,
                                                          std::uint32_t dmaIndex, std::int32_t type) {
    const std::int32_t process = processOfDma(dmaIndex);
    const SdkDispatchRow<Applet>* row = findDispatchRow(id);
    if (process != 0 || row == nullptr || row->set == nullptr) [[unlikely]] {
        refuseSdkParameter("set", id, process, row);
    }
    row->set(self(), value, type);
}

template <class Applet>
[[gnu::hot]] void AppletInstance<Applet>::getSdkParameter(std::int32_t id, void* value,
                                                          std::uint32_t dmaIndex, std::int32_t type) {
    const SdkDispatchRow<Applet>* row = findDispatchRow(id);
    if (row != nullptr && row->getMode == GetMode::Getter) [[likely]] {
        const std::int32_t process = processOfDma(dmaIndex);
        if (process != 0) [[unlikely]] {
            refuseSdkParameter("get", id, process, row);
        }
        row->get(self(), value, type);
        return;
    }
    if (row != nullptr && row->getMode == GetMode::ProcessCount) {
        // Answered before the DMA index is looked at: every applet has one image-processing
        // process.
        std::int32_t processes = static_cast<std::int32_t>(Applet::kProcessCount);
        std::memcpy(value, &processes, sizeof processes);
        return;
    }
    const std::int32_t process = processOfDma(dmaIndex);
    if (process != 0 || row == nullptr) {
        refuseSdkParameter("get", id, process, row);
    }
    getSdkParameterOtherwise(*row, id, value, dmaIndex, type);
}

// The process is looked at first, then the row, then (for a set) whether the row can be set.
template <class Applet>
void AppletInstance<Applet>::refuseSdkParameter(const char* action, std::int32_t id, std::int32_t process,
                                                const SdkDispatchRow<Applet>* row) {
    const std::string verb(action);
    if (process != 0) {
        logWarning("trying to " + verb + " SDK parameter '" + std::to_string(id) + "' on unknown process " +
                   std::to_string(process) + "!");
        throw codes::kUnknown;
    }
    if (row == nullptr) {
        logWarning("trying to " + verb + " unknown SDK parameter '" + std::to_string(id) + "' on process 0!");
        throw codes::kUnknown;
    }
    logWarning("trying to " + verb + " read-only SDK parameter '" + row->name + "' on process 0!");
    throw codes::kFunctionMissing;
}

template <class Applet>
void AppletInstance<Applet>::getSdkParameterOtherwise(const SdkDispatchRow<Applet>& row, std::int32_t id,
                                                      void* value, std::uint32_t dmaIndex, std::int32_t type) {
    switch (row.getMode) {
    case GetMode::Runtime: {
        std::int32_t rc = runtimeGetParameterWithType(id, value, dmaIndex, type);
        if (rc != 0) {
            throw rc;
        }
        return;
    }
    case GetMode::Text:
        if (type == kTypeHandedOutText) {
            handOutText(value, [&](char* buffer) { row.get(self(), buffer, type); });
        } else {
            row.get(self(), value, type);
        }
        return;
    case GetMode::Description: {
        std::string name(static_cast<const char*>(value));
        auto found = descriptionByName.find(name);
        std::string answer = found != descriptionByName.end() ? found->second : "-";
        if (type == kTypeHandedOutText) {
            handOutText(value, [&](char* buffer) {
                std::size_t length = std::min(answer.size(), kTextAnswerCapacity);
                std::memcpy(buffer, answer.data(), length);
                buffer[length] = '\0';
            });
        } else {
            std::memcpy(value, answer.c_str(), answer.size() + 1);
        }
        return;
    }
    case GetMode::Getter:
    case GetMode::Lut:
    case GetMode::ProcessCount:
        row.get(self(), value, type);
        return;
    }
}

template <class Applet>
[[gnu::hot]] void AppletInstance<Applet>::writeHx(std::int32_t hxId, const void* value,
                                                  std::uint32_t dmaIndex, std::int32_t type,
                                                  bool throwOnError) {
    if (value == nullptr) {
        if (throwOnError) {
            throw codes::kUnknown;
        }
        return;
    }
    auto function = getRuntimeFunctions()->Fg_setParameterWithType;
    std::int32_t rc = function != nullptr && getRuntimeHandle() != nullptr
                          ? function(getRuntimeHandle(), hxId, value, dmaIndex, type)
                          : codes::kFunctionMissing;
    if (rc != 0 && throwOnError) {
        throw rc;
    }
}

template <class Applet>
[[gnu::hot]] void AppletInstance<Applet>::readHx(std::int32_t hxId, void* value, std::uint32_t dmaIndex,
                                                 std::int32_t type, bool throwOnError) {
    if (value == nullptr) {
        if (throwOnError) {
            throw codes::kUnknown;
        }
        return;
    }
    auto function = getRuntimeFunctions()->Fg_getParameterWithType;
    std::int32_t rc = function != nullptr && getRuntimeHandle() != nullptr
                          ? function(getRuntimeHandle(), hxId, value, dmaIndex, type)
                          : codes::kFunctionMissing;
    if (rc != 0 && throwOnError) {
        throw rc;
    }
}

template <class Applet> void AppletInstance<Applet>::resolveDesignParameterIds() {
    auto& ids = self().hxParameterIds;
    for (std::size_t i = 0; i < Applet::kHxParameterCount; ++i) {
        const char* name = Applet::kHxParameterNames[i];
        ids[i] = getHxParameterIdByName(name);
        if (ids[i] < 1) {
            logWarning(std::string("cannot retrieve HX id for HX parameter: '") + name + "'");
        }
    }
}

// Calls use(name, id) for each design parameter that the configuration store selects for direct
// access, in ascending order of the names, with the id the runtime gives it.
template <class Applet>
template <class Loader>
void AppletInstance<Applet>::forSelectedDesignParameters(Loader&& use) {
    for (const std::string& name : inspectConfig.namesInSection(appletBaseName)) {
        if (!isAcceptedSwitch(inspectConfig.get(appletBaseName + "::" + name))) {
            continue;
        }
        std::int32_t id = getHxParameterIdByName(name.c_str());
        if (id < 1) {
            continue;
        }
        use(name, id);
    }
}

// The registry in the order its parts are filled: optionally every design value parameter
// selected, the one process, the ids, the indices, the descriptions and the events. The ids and
// the indices are two passes over the same sources, each asking the runtime afresh.
template <class Applet> void AppletInstance<Applet>::buildParameterRegistry() {
    if (environmentSwitch("KALT_ENABLE_DHXA")) {
        selectEveryDesignValueParameter();
    }
    processByDma[0] = 0; // one image-processing process, reached through DMA index 0
    for (const auto& [dma, process] : processByDma) {
        if (dma >= 0) {
            processByDmaIndex.resize(std::max(processByDmaIndex.size(), static_cast<std::size_t>(dma) + 1),
                                     -1);
            processByDmaIndex[static_cast<std::size_t>(dma)] = process;
        }
    }
    registerIds();
    registerIndices();
    for (const SdkParameterEntry& entry : Applet::standardParameters()) {
        descriptionByName[entry.name] = entry.description;
    }
    registerEvents();
}

// Marks every value parameter of the runtime's design tree as selected in the configuration store
// (in memory only), so that the DHXA_ passes offer them all. The tree is walked depth-first with
// a work list: categories are entered, a category's next sibling is entered when it is one.
template <class Applet> void AppletInstance<Applet>::selectEveryDesignValueParameter() {
    ParameterInfoNode* root = runtimeGetParameterInfo();
    if (root == nullptr) {
        return;
    }
    std::vector<ParameterInfoNode*> work{root};
    while (!work.empty()) {
        ParameterInfoNode* node = work.back();
        work.pop_back();
        if (node->kind != PARAMETER_INFO_CATEGORY) {
            continue;
        }
        const auto& block = node->value.category;
        for (std::int32_t i = 0; i < block.childCount; ++i) {
            ParameterInfoNode* child = block.children[i];
            if (child == nullptr) {
                continue;
            }
            if (child->kind == PARAMETER_INFO_CATEGORY) {
                work.push_back(child);
            } else if (isDirectAccessKind(child->kind) && child->name != nullptr) {
                inspectConfig.set(appletBaseName + "::" + child->name, "On");
            }
        }
        if (node->next != nullptr && node->next->kind == PARAMETER_INFO_CATEGORY) {
            work.push_back(node->next);
        }
    }
}

// Ids by name: the standard names, the DRA_ registers (when direct access is on) and the DHXA_
// design parameters (kept apart, in directIdByName).
template <class Applet> void AppletInstance<Applet>::registerIds() {
    for (const SdkParameterEntry& entry : Applet::standardParameters()) {
        idByName[entry.name] = entry.id;
    }
    forEachRegister([&](HapHandle hap, const char* name) {
        if (name != nullptr) {
            idByName[std::string("DRA_") + name] = hapRegisterId(hap, name) + kRegisterIdBase;
        }
    });
    forSelectedDesignParameters([&](const std::string& name, std::int32_t id) {
        directIdByName["DHXA_" + name] = id + kDesignParameterIdBase;
    });
}

// Names by index, from 0 without gaps: the standard names, the registers, the design parameters.
template <class Applet> void AppletInstance<Applet>::registerIndices() {
    std::int32_t next = 0;
    for (const SdkParameterEntry& entry : Applet::standardParameters()) {
        nameByIndex[next++] = entry.name;
    }
    forEachRegister([&](HapHandle, const char* name) {
        nameByIndex[next++] = std::string("DRA_") + (name != nullptr ? name : "");
    });
    forSelectedDesignParameters(
        [&](const std::string& name, std::int32_t) { nameByIndex[next++] = "DHXA_" + name; });
}

// The design events of kind 1 under their own names, then the applet's SDK events on the masks of
// the design events they are bound to. The event at descriptor index i has the mask 1 << i.
template <class Applet> void AppletInstance<Applet>::registerEvents() {
    HapHandle hap = getHardwareApplet();
    std::int32_t eventCount = 0;
    while (eventCount < 64 && hapEventDescriptor(hap, eventCount) != nullptr) {
        ++eventCount;
    }
    for (std::int32_t i = 0; i < eventCount; ++i) {
        const HapEventDescriptor* descriptor = hapEventDescriptor(hap, i);
        if (descriptor != nullptr && descriptor->kind == 1 && descriptor->name != nullptr) {
            registerEvent(descriptor->name, std::uint64_t{1} << i);
        }
    }
    for (const SdkEventEntry& event : Applet::fixedEvents()) {
        bool bound = false;
        for (std::int32_t i = 0; i < eventCount && !bound; ++i) {
            const HapEventDescriptor* descriptor = hapEventDescriptor(hap, i);
            if (descriptor != nullptr && descriptor->name != nullptr &&
                std::strcmp(descriptor->name, event.designName) == 0) {
                registerEvent(event.sdkName, std::uint64_t{1} << i);
                bound = true;
            }
        }
        if (!bound) {
            logWarning(std::string("cannot retrieve event id for internal event: '") + event.designName +
                       "'");
        }
    }
}

template <class Applet>
FgHxWrapper* createInstance(std::uint64_t deviceHandle, std::int32_t* error, std::uint32_t flags) {
    auto store = [error](std::int32_t code) {
        if (error != nullptr) {
            *error = code;
        }
    };
    Applet* instance = nullptr;
    HapHandle hap = nullptr;
    bool hapOwnedByInstance = false;
    try {
        instance = new Applet(1);
        std::int32_t rc = instance->loadRuntimeLibrary("velcore5.dll");
        store(rc);
        if (rc != 0) {
            delete instance;
            return nullptr;
        }
        if (kalt::os::getEnv("__KALT_FORCE_EXTERNAL_HAP").has_value()) {
            hap = hapLoadFile(Applet::kHapFileName, kBoardType, 1);
        } else {
            hap = hapLoadMemory(Applet::hapImage(), Applet::hapImageSize(), 1);
        }
        if (hap == nullptr) {
            store(codes::kNotOpened);
            delete instance;
            return nullptr;
        }
        rc = instance->initHandle(Applet::kHapFileName, deviceHandle, hap, flags);
        store(rc);
        if (rc != 0) {
            hapRelease(hap);
            delete instance;
            return nullptr;
        }
        instance->setDeviceAndHardwareApplet(deviceHandle, hap);
        hapOwnedByInstance = true;
        instance->buildParameterRegistry();
        instance->resolveDesignParameterIds();
        instance->buildParameterInfoTree();
        instance->discoverDesignCapabilities();
        if ((flags & 1u) == 0) {
            instance->applyDefaults();
        }
        return instance;
    } catch (...) {
        // Nothing a half-built instance holds may outlive it: the runtime library goes with the
        // instance, the hardware applet with it once it was handed over.
        if (instance != nullptr && instance->getRuntimeHandle() != nullptr &&
            instance->getRuntimeFunctions()->Fg_FreeGrabber != nullptr) {
            instance->getRuntimeFunctions()->Fg_FreeGrabber(instance->getRuntimeHandle());
        }
        if (hap != nullptr && !hapOwnedByInstance) {
            hapRelease(hap);
        }
        delete instance;
        store(codes::kInternalFailure);
        return nullptr;
    }
}

} // namespace kalt::framework

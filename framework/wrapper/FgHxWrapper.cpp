/*
 * Binds an applet instance to the runtime library and supplies the default bodies of several
 * virtual operations. loadRuntimeLibrary must run first: it stores the loaded module in the
 * binding and fills the shared function table. initHandle then reads that module to resolve the
 * initialisation functions and create the inner runtime handle. The forwarders call through the
 * table on that handle, and failures of loading and initialising are recorded as the binding's
 * last error number. Shading operations are stubs here, and event look-ups map event names to
 * single-bit masks through the hardware applet's event descriptors.
 */
#include "wrapper/FgHxWrapper.h"

#include "logging/logging.h"
#include "platform/platform.h"

#include <cstring>
#include <string>

using kalt::framework::codes::kFunctionMissing;
using kalt::framework::codes::kNotAvailable;
using kalt::framework::codes::kNotOpened;
using kalt::framework::codes::kRuntimeFailed;

namespace {
// Casts whatever address resolveSymbol reports for the name to the function-pointer type; the
// callers below treat a null result as a function the runtime lacks.
template <class Function> Function resolve(void* module, const char* name) {
    return reinterpret_cast<Function>(kalt::os::resolveSymbol(module, name));
}

// Logging levels passed to logIfEnabled: 5 when the runtime fails to create its handle, 6 when the
// library or an initialisation function cannot be found.
constexpr std::uint32_t kLevelInitFailure = 5;
constexpr std::uint32_t kLevelLoadFailure = 6;
} // namespace

// The instance owns the binding and deletes it in the destructor; copying is deleted so two
// instances never delete the same binding.
FgHxWrapper::FgHxWrapper(std::int32_t portCount) : binding(new RuntimeLibraryBinding(portCount)) {}

FgHxWrapper::~FgHxWrapper() {
    delete binding;
}

// The logger is fetched on first use and cached; while the lookup yields null it is retried on
// each call, and logIfEnabled skips logging for a null logger.
FgHxWrapper::Logger* FgHxWrapper::getLogger() {
    if (logger == nullptr) {
        logger = kalt::tools::logging::Logging::getLogger("kalt.wrapper.FgHxWrapper");
    }
    return logger;
}

bool FgHxWrapper::loggerEnabled(Logger* target, std::uint32_t level) {
    return target->isEnabled(level);
}

void FgHxWrapper::writeLog(Logger* target, std::uint32_t level, const std::string& text) {
    target->log(level, kalt::tools::logging::threadLine(text).c_str(), 0, 0);
}

std::int32_t FgHxWrapper::loadRuntimeLibrary(const char* fileName) {
    // The module is stored before the null check, so initHandle later reads whatever this load
    // produced.
    binding->runtimeModule = kalt::os::loadLibrary(fileName);
    void* module = binding->runtimeModule;
    if (module == nullptr) {
        logIfEnabled(kLevelLoadFailure, [&] { return "error opening dll '" + std::string(fileName) + "'"; });
        return binding->lastErrorNumber.set(kRuntimeFailed);
    }
    RuntimeFunctionTable& table = *binding->functions;
// KALT_RUNTIME_FUNCTIONS applies this macro to each runtime function, assigning the table entry
// from the exported symbol of the same name. Unresolved entries are kept as resolved and do not
// fail the load; the forwarders check them at call time.
#define KALT_RESOLVE_RUNTIME_FUNCTION(name, type)                                                            \
    table.name = resolve<kalt::framework::runtime_fn::type>(module, #name);
    KALT_RUNTIME_FUNCTIONS(KALT_RESOLVE_RUNTIME_FUNCTION)
#undef KALT_RESOLVE_RUNTIME_FUNCTION
    binding->parameterIdByNameFunction =
        resolve<kalt::framework::runtime_fn::GetParameterIdByName>(module, "Fg_getParameterIdByName");
    return 0;
}

std::int32_t FgHxWrapper::initHandle(const char* hapName, std::uint64_t deviceHandle,
                                     HapHandle hardwareApplet, std::uint32_t flags) {
    void* module = binding->runtimeModule;
    // Resolved on every call from the module of the last loadRuntimeLibrary, so that call must
    // come first.
    binding->initHandleSlaveAwareFunction =
        resolve<kalt::framework::runtime_fn::InitHandleSlaveAware>(module, "Fg_InitHandleSlaveAware");
    binding->initHandleFunction = resolve<kalt::framework::runtime_fn::InitHandle>(module, "Fg_InitHandle");
    binding->lastErrorNumberFunction =
        resolve<kalt::framework::runtime_fn::GetLastErrorNumber>(module, "Fg_getLastErrorNumber");

    if (binding->initHandleSlaveAwareFunction == nullptr && binding->initHandleFunction == nullptr) {
        logIfEnabled(kLevelLoadFailure, [] {
            return std::string("cannot resolve function 'Fg_InitHandle' and/or 'Fg_InitHandleSlaveAware'");
        });
        return binding->lastErrorNumber.set(kRuntimeFailed);
    }
    // The slave-aware variant is preferred when both exist; only it receives the flags, so they
    // are dropped when the plain Fg_InitHandle is used.
    bool slaveAware = binding->initHandleSlaveAwareFunction != nullptr;
    binding->runtimeHandle =
        slaveAware ? binding->initHandleSlaveAwareFunction(hapName, deviceHandle, hardwareApplet, flags)
                   : binding->initHandleFunction(hapName, deviceHandle, hardwareApplet);
    // On success 0 is returned and the last error number is left as it was.
    if (binding->runtimeHandle != nullptr) {
        storedDeviceHandle(deviceHandle);
        storedHardwareApplet(hardwareApplet);
        return 0;
    }
    logIfEnabled(kLevelInitFailure, [&] {
        return std::string("error calling '") + (slaveAware ? "Fg_InitHandleSlaveAware" : "Fg_InitHandle") +
               "' (hapName = '" + (hapName != nullptr ? hapName : "") + "')";
    });
    // The runtime is asked with a null handle because no handle was created. Example: it reports
    // -2001, which is recorded; it reports 0 or 5, so -100 is recorded instead.
    std::int32_t result = kNotOpened;
    if (binding->lastErrorNumberFunction != nullptr) {
        result = binding->lastErrorNumberFunction(nullptr);
    }
    // A failure the runtime reports as no error must still fail: an instance without an inner
    // runtime handle would answer -12 to every forwarded call.
    if (result >= 0) {
        result = kNotOpened;
    }
    return binding->lastErrorNumber.set(result);
}

void FgHxWrapper::setDeviceAndHardwareApplet(std::uint64_t deviceHandle, HapHandle hardwareApplet) {
    binding->deviceHandle = deviceHandle;
    binding->hardwareApplet = hardwareApplet;
}

std::int32_t FgHxWrapper::getHxParameterIdByName(const char* name) {
    if (binding->parameterIdByNameFunction == nullptr) {
        return kFunctionMissing;
    }
    return binding->parameterIdByNameFunction(binding->runtimeHandle, name);
}

std::int32_t FgHxWrapper::runtimeSetParameterWithType(std::int32_t id, const void* value,
                                                      std::uint32_t dmaIndex, std::int32_t type) {
    // Each forwarder below needs both the resolved function and the inner handle; without either
    // it returns -12 and records nothing.
    auto function = binding->functions->Fg_setParameterWithType;
    if (function == nullptr || binding->runtimeHandle == nullptr) {
        return kFunctionMissing;
    }
    return function(binding->runtimeHandle, id, value, dmaIndex, type);
}

std::int32_t FgHxWrapper::runtimeGetParameterWithType(std::int32_t id, void* value, std::uint32_t dmaIndex,
                                                      std::int32_t type) {
    auto function = binding->functions->Fg_getParameterWithType;
    if (function == nullptr || binding->runtimeHandle == nullptr) {
        return kFunctionMissing;
    }
    return function(binding->runtimeHandle, id, value, dmaIndex, type);
}

std::int32_t FgHxWrapper::runtimeFreeParameterStringWithType(std::int32_t id, void* text,
                                                             std::uint32_t dmaIndex, std::int32_t type) {
    auto function = binding->functions->Fg_freeParameterStringWithType;
    if (function == nullptr || binding->runtimeHandle == nullptr) {
        return kFunctionMissing;
    }
    return function(binding->runtimeHandle, id, text, dmaIndex, type);
}

ParameterInfoNode* FgHxWrapper::runtimeGetParameterInfo() {
    auto function = binding->functions->Fg_getParameterInfo;
    if (function == nullptr || binding->runtimeHandle == nullptr) {
        return nullptr;
    }
    // Always asks for the tree of port 0.
    return function(binding->runtimeHandle, 0);
}

std::int32_t FgHxWrapper::runtimeGetLastErrorNumber() {
    auto function = binding->functions->Fg_getLastErrorNumber;
    if (function == nullptr || binding->runtimeHandle == nullptr) {
        return kFunctionMissing;
    }
    return function(binding->runtimeHandle);
}

// Recursion descends into category children, and the loop follows each node's next chain, so a
// child's siblings linked by next are searched too. Stack depth grows with category nesting only.
ParameterInfoNode* FgHxWrapper::findParameterNode(ParameterInfoNode* node, std::int32_t id) {
    // The chains of a well-formed tree are short and acyclic; walk the next chain iteratively so
    // a long top-level chain costs no stack.
    for (; node != nullptr; node = node->next) {
        if (node->kind != PARAMETER_INFO_CATEGORY) {
            if (node->id == id) {
                return node;
            }
            continue;
        }
        const auto& block = node->value.category;
        for (std::int32_t i = 0; i < block.childCount; ++i) {
            // A null children array makes every slot count as empty, so childCount is still
            // honoured but nothing is read from the array.
            ParameterInfoNode* child = block.children != nullptr ? block.children[i] : nullptr;
            if (child == nullptr) {
                continue;
            }
            // A child is matched before recursing, so a direct parameter child wins over a deeper
            // node of the same id; a category with that id is never returned.
            if (child->id == id && child->kind != PARAMETER_INFO_CATEGORY) {
                return child;
            }
            if (ParameterInfoNode* found = findParameterNode(child, id)) {
                return found;
            }
        }
    }
    return nullptr;
}

// The shading operations are unavailable in the base: allocation yields NULL and the others return
// -2130 unless a derived applet overrides them.
void* FgHxWrapper::allocShading(std::int32_t, std::int32_t) {
    return nullptr;
}
std::int32_t FgHxWrapper::freeShading(void*) {
    return kNotAvailable;
}
std::int32_t FgHxWrapper::shadSetSubValueLine(void*, std::int32_t, std::int32_t, float) {
    return kNotAvailable;
}
std::int32_t FgHxWrapper::shadSetMultValueLine(void*, std::int32_t, std::int32_t, float) {
    return kNotAvailable;
}
std::int32_t FgHxWrapper::shadSetFixedPatternNoiseLine(void*, std::int32_t, std::int32_t, std::int32_t) {
    return kNotAvailable;
}
std::int32_t FgHxWrapper::shadGetMaxLine(void*) {
    return kNotAvailable;
}
std::int32_t FgHxWrapper::shadGetAccess(void*) {
    return kNotAvailable;
}
std::int32_t FgHxWrapper::shadFreeAccess(void*) {
    return kNotAvailable;
}
std::int32_t FgHxWrapper::shadWriteActLine(void*, std::int32_t) {
    return kNotAvailable;
}

// Event i owns bit i of the mask, and only indices 0 to 63 are tried; the first descriptor whose
// name matches wins. Example: a descriptor named "X" at index 3 gives 0x8. A null or unknown name
// gives 0.
std::uint64_t FgHxWrapper::getEventMask(const char* name) {
    if (name == nullptr) {
        return 0;
    }
    for (std::int32_t i = 0; i < 64; ++i) {
        const HapEventDescriptor* descriptor = hapEventDescriptor(binding->hardwareApplet, i);
        if (descriptor != nullptr && descriptor->name != nullptr &&
            std::strcmp(descriptor->name, name) == 0) {
            return std::uint64_t{1} << i;
        }
    }
    return 0;
}

// Only a mask with exactly one bit set matches an index. Example: 0x8 gives the name at index 3,
// while 0x9 or 0 give NULL, as does a missing descriptor.
const char* FgHxWrapper::getEventName(std::uint64_t mask) {
    for (std::int32_t i = 0; i < 64; ++i) {
        if (mask == (std::uint64_t{1} << i)) {
            const HapEventDescriptor* descriptor = hapEventDescriptor(binding->hardwareApplet, i);
            return descriptor != nullptr ? descriptor->name : nullptr;
        }
    }
    return nullptr;
}

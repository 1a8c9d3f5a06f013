// The velcore5 stand-in as a consumer sees it: loaded by name, functions resolved by name.
#pragma once

#include "kalt_sim/simctl.h"
#include "kalt_sim/stand_ins.h"
#include "platform/platform.h"

namespace kalt::sim::test {

// Holds the loaded library and one typed function pointer per listed name. The runtime() accessor
// keeps a single copy for the whole process, and SimBoard::SetUp asserts that module and
// Fg_InitHandleSlaveAware are non-null before using them.
struct Runtime {
    void* module = nullptr;
// Each name in this list is expanded twice: once to declare a field of type name_t, and once in
// load to resolve it. A new entry needs a matching name_t type and an exported symbol of exactly
// that name.
#define KSIM_RUNTIME_FUNCTIONS(X)                                                                            \
    X(Fg_InitHandleSlaveAware)                                                                               \
    X(Fg_InitHandle)                                                                                         \
    X(Fg_getLastErrorNumber)                                                                                 \
    X(Fg_getParameterIdByName)                                                                               \
    X(Fg_setParameterWithType)                                                                               \
    X(Fg_getParameterWithType)                                                                               \
    X(Fg_freeParameterStringWithType)                                                                        \
    X(Fg_getParameterInfo)                                                                                   \
    X(Fg_saveConfig)                                                                                         \
    X(Fg_AcquireEx)                                                                                          \
    X(Fg_stopAcquireEx)                                                                                      \
    X(Fg_getStatusEx)                                                                                        \
    X(Fg_getLastPicNumberEx)                                                                                 \
    X(Fg_getLastPicNumberBlockingEx)                                                                         \
    X(Fg_getAppletId)                                                                                        \
    X(Fg_FreeGrabber)
// Fields start null, so a default-constructed Runtime has nothing callable until load fills it.
#define KSIM_DECLARE(name) name##_t name = nullptr;
    KSIM_RUNTIME_FUNCTIONS(KSIM_DECLARE)
#undef KSIM_DECLARE

    // Loads the library under the name an applet uses and resolves every function it exports.
    static Runtime load(const char* name = "velcore5") {
        Runtime r;
        // The result is not checked here; callers detect a failed load through a null module.
        r.module = kalt::os::loadLibrary(name);
// #fn turns the field name into the symbol string, so the field name and the exported name must
// match exactly.
#define KSIM_RESOLVE(fn) r.fn = reinterpret_cast<fn##_t>(kalt::os::resolveSymbol(r.module, #fn));
        KSIM_RUNTIME_FUNCTIONS(KSIM_RESOLVE)
#undef KSIM_RESOLVE
        return r;
    }
};

} // namespace kalt::sim::test

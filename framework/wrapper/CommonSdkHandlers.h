// SDK-parameter handlers that every applet has in the same form. They are members of the applet
// class through this mixin, written once against what the applet declares: its stored values
// (applet.sdkShadow.FG_<name>) and its design-parameter accessors (setHx_/getHx_<design name>).
// A handler that an applet's dispatch table names is compiled for that applet only; when the
// applet lacks a stored value or accessor the handler uses, the library does not build.
#pragma once

#include "wrapper/FgHxWrapper.h"

#include <cstdint>
#include <cstring>

namespace kalt::framework {

// The two guarded stages of every setter. check() validates the new value alone (nothing changed
// yet); write() computes and writes what depends on the newly stored value. An integer code from
// either stage leaves the stored value as it was and is raised again only when throwOnError is
// set. Returns true when both stages completed, the point at which a setter runs its limit
// updaters.
template <class T, class Check, class Write>
bool runSetter(T& stored, const T& value, bool throwOnError, Check&& check, Write&& write) {
    try {
        check();
    } catch (std::int32_t) {
        if (throwOnError) {
            throw;
        }
        return false;
    }
    T kept = stored;
    stored = value;
    try {
        write();
    } catch (std::int32_t) {
        stored = kept;
        if (throwOnError) {
            throw;
        }
        return false;
    }
    return true;
}

// Refuses a NULL out pointer of a getter.
template <class T> T* checkedOut(T* out) {
    if (out == nullptr) {
        throw codes::kUnknown;
    }
    return out;
}

inline void throwIfFailed(std::int32_t rc) {
    if (rc != 0) {
        throw rc;
    }
}

template <class Applet> class CommonSdkHandlers {
public:
    // FG_TIMEOUT: 2 to 2147483646, passed on to the runtime as its own time-out.
    void set_FG_TIMEOUT(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        runSetter(
            a.sdkShadow.FG_TIMEOUT, value, throwOnError,
            [&] {
                auto v = static_cast<std::uint32_t>(value);
                if (v < 2 || v > 0x7FFFFFFEu) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] {
                std::uint32_t timeout = static_cast<std::uint32_t>(a.sdkShadow.FG_TIMEOUT);
                throwIfFailed(a.runtimeSetParameterWithType(kRuntimeTimeoutId, &timeout, 0, 2));
            });
    }
    void get_FG_TIMEOUT(std::int32_t* out) { *checkedOut(out) = self().sdkShadow.FG_TIMEOUT; }

    // FG_USEDVAL: yes (1) or no (0), the design's DVAL mode.
    void set_FG_USEDVAL(std::int32_t value, bool throwOnError) {
        Applet& a = self();
        runSetter(
            a.sdkShadow.FG_USEDVAL, value, throwOnError,
            [&] {
                if (value != 0 && value != 1) {
                    throw codes::kValueNotAllowed;
                }
            },
            [&] {
                std::uint32_t mode = static_cast<std::uint32_t>(a.sdkShadow.FG_USEDVAL);
                a.setHx_Device1_Process0_Camera_DvalMode(&mode, 0, 2, true);
            });
    }
    void get_FG_USEDVAL(std::int32_t* out) { *checkedOut(out) = self().sdkShadow.FG_USEDVAL; }

    void get_FG_APPLET_VERSION(std::int32_t* out) { *checkedOut(out) = 2; }
    void get_FG_APPLET_REVISION(std::int32_t* out) { *checkedOut(out) = 1; }

    // The design's identifier string, straight into the caller's buffer.
    void get_FG_APPLET_ID(char* out) {
        self().getHx_Device1_Process0_AppletProperties_AppletUid(checkedOut(out), 0, 6, true);
    }

private:
    static constexpr std::int32_t kRuntimeTimeoutId = 600;
    Applet& self() { return static_cast<Applet&>(*this); }
};

} // namespace kalt::framework

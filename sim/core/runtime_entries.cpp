// The C entry points behind the runtime stand-in velcore5. A function that fails sets the
// handle's last error number to its result, a success sets 0 (Handle::finish).
#include "board.h"
#include "config.h"

#include <algorithm>

using namespace kalt::sim;

namespace {

// What a set and a get by id share, once the id's name is known: a failure injected for the name
// stands, a missing value or an id that names nothing is refused; otherwise a design parameter p
// (its definition and stored value) goes to `design`, a runtime parameter to `runtime`.
template <class DesignAccess, class RuntimeAccess>
int32_t accessParameter(Handle& h, const std::string& name, const ParamDef* p, const void* value,
                        std::map<std::string, Injection>& failures, DesignAccess&& design,
                        RuntimeAccess&& runtime) {
    // Checked before the null-value test, so an injected failure is reported even for a null
    // value.
    if (int32_t injected; !name.empty() && Faults::take(failures, name, injected)) {
        return injected;
    }
    // An id that names nothing arrives with an empty name (see nameOfId), and gets the same result
    // as a missing value.
    if (value == nullptr || name.empty()) {
        return KSIM_ERR_UNKNOWN;
    }
    if (p != nullptr) {
        return design(*p, h.values[*p]);
    }
    // A non-empty name with no ParamDef is a runtime parameter.
    return runtime();
}

// One more picture while an acquisition runs, no further than its picture count.
void advance(Handle& h) {
    // A pictureLimit of 0 means no limit; with a limit of 3, pictures stop at 3.
    if (h.acquiring && (h.pictureLimit == 0 || h.picture < h.pictureLimit)) {
        ++h.picture;
    }
}

} // namespace

extern "C" void* ksimcore_initHandle(const char* hapName, uint64_t device, void* hap, uint32_t flags,
                                     int32_t initFunction) {
    (void)hapName;
    return locked([&](State& s) -> void* {
        // Without a handle there is nowhere to keep the error, so init failures go to
        // noHandleLastError, which getLastErrorNumber(nullptr) reports.
        if (s.faults.takeInit(s.noHandleLastError)) {
            return nullptr;
        }
        Hap* h = findHap(s, hap);
        if (h == nullptr) {
            s.noHandleLastError = KSIM_ERR_INVALID_HANDLE;
            return nullptr;
        }
        return createHandle(s, *h, device, flags, initFunction);
    });
}

extern "C" int32_t ksimcore_getLastErrorNumber(void* handle) {
    return locked([&](State& s) {
        if (handle == nullptr) {
            return s.noHandleLastError;
        }
        Handle* h = findHandle(s, handle);
        // An unknown handle yields KSIM_ERR_INVALID_HANDLE without changing any state.
        return h == nullptr ? KSIM_ERR_INVALID_HANDLE : h->lastError;
    });
}

extern "C" int32_t ksimcore_getParameterIdByName(void* handle, const char* name) {
    return onHandle("Fg_getParameterIdByName", handle, KSIM_ERR_INVALID_HANDLE, [&](State&, Handle& h) {
        const Target t = findTarget(*h.design, name);
        if (t.param != nullptr) {
            // Success sets lastError to 0 directly, because the value returned is an id rather
            // than a result code.
            h.lastError = 0;
            return t.param->id;
        }
        if (t.runtime != nullptr) {
            h.lastError = 0;
            return t.runtime->id;
        }
        return h.finish(KSIM_ERR_UNKNOWN);
    });
}

extern "C" int32_t ksimcore_setParameterWithType(void* handle, int32_t id, const void* value,
                                                 uint32_t dmaIndex, int32_t type) {
    return onHandle(nullptr, handle, KSIM_ERR_INVALID_HANDLE, [&](State& s, Handle& h) {
        const ParamDef* p = nullptr;
        // Leaves p null for a runtime parameter or an unknown id; the name tells those two apart.
        const std::string name = nameOfId(*h.design, id, p);
        const int32_t rc = accessParameter(
            h, name, p, value, s.faults.writes,
            [&](const ParamDef& def, Value& stored) {
                // Read-only parameters are refused before any conversion, so the stored value
                // stays unchanged.
                return def.access == Access::ReadOnly ? KSIM_ERR_READ_ONLY
                                                      : storeValue(def, stored, value, type);
            },
            [&] {
                const RuntimeParamDef* r = runtimeParam(id);
                return !r->writable ? KSIM_ERR_READ_ONLY
                                    : storeRuntimeValue(h.values.runtime[id], value, type);
            });
        // Every write is journaled with its result, refused and failed ones included, before the
        // result becomes lastError.
        s.journal.record(handle, name, id, p, value, dmaIndex, type, rc);
        return h.finish(rc);
    });
}

extern "C" int32_t ksimcore_getParameterWithType(void* handle, int32_t id, void* value, uint32_t dmaIndex,
                                                 int32_t type) {
    (void)dmaIndex;
    return onHandle(nullptr, handle, KSIM_ERR_INVALID_HANDLE, [&](State& s, Handle& h) {
        const ParamDef* p = nullptr;
        const std::string name = nameOfId(*h.design, id, p);
        const int32_t rc = accessParameter(
            h, name, p, value, s.faults.reads,
            [&](const ParamDef& def, Value& stored) {
                // Text that is handed out is registered in h.handedOut, so that
                // freeParameterStringWithType can release it later.
                return loadValue(&h.handedOut, def, stored, value, type);
            },
            [&] { return loadRuntimeValue(&h.handedOut, h.runtimeValue(id), value, type); });
        return h.finish(rc);
    });
}

extern "C" int32_t ksimcore_freeParameterStringWithType(void* handle, int32_t id, void* text,
                                                        uint32_t dmaIndex, int32_t type) {
    (void)id;
    (void)dmaIndex;
    return onHandle(nullptr, handle, KSIM_ERR_INVALID_HANDLE, [&](State&, Handle& h) {
        if (type != KSIM_TEXT_HANDED_OUT) {
            return h.finish(KSIM_ERR_TYPE);
        }
        // Only pointers that a get on this handle handed out and that are still held are freed; a
        // second free of the same pointer finds nothing and fails.
        const auto it = h.handedOut.find(static_cast<char*>(text));
        if (it == h.handedOut.end()) {
            return h.finish(KSIM_ERR_UNKNOWN);
        }
        delete[] * it;
        h.handedOut.erase(it);
        return h.finish(kOk);
    });
}

extern "C" KsimParameterNode* ksimcore_getParameterInfo(void* handle, int32_t port) {
    return onHandle("Fg_getParameterInfo", handle, static_cast<KsimParameterNode*>(nullptr),
                    [&](State&, Handle& h) -> KsimParameterNode* {
                        // Only port 0 has a tree.
                        if (port != 0) {
                            h.finish(KSIM_ERR_UNKNOWN);
                            return nullptr;
                        }
                        // The tree is built on the first call and kept by the handle, so later
                        // calls return the same nodes.
                        KsimParameterNode* root = h.tree.root(*h.design);
                        h.finish(kOk);
                        return root;
                    });
}

extern "C" int32_t ksimcore_saveConfig(void* handle, const char* fileName) {
    return onHandle("Fg_saveConfig", handle, KSIM_ERR_INVALID_HANDLE, [&](State&, Handle& h) {
        return h.finish(saveConfiguration(fileName, *h.design, h.values));
    });
}

extern "C" int32_t ksimcore_acquireEx(void* handle, int32_t dmaIndex, int64_t pictureCount, int32_t flags,
                                      int64_t memory) {
    (void)flags;
    (void)memory;
    return onHandle("Fg_AcquireEx", handle, KSIM_ERR_INVALID_HANDLE, [&](State&, Handle& h) {
        if (dmaIndex != 0) {
            return h.finish(KSIM_ERR_UNKNOWN);
        }
        // A second start without a stop is refused, and the picture count is left alone.
        if (h.acquiring) {
            return h.finish(KSIM_ERR_RUNNING);
        }
        h.acquiring = true;
        h.picture = 0;
        // A count of zero or less means acquire without limit, stored as pictureLimit 0.
        h.pictureLimit = pictureCount > 0 ? pictureCount : 0;
        return h.finish(kOk);
    });
}

extern "C" int32_t ksimcore_stopAcquireEx(void* handle, int32_t dmaIndex, int64_t memory, int32_t flags) {
    (void)memory;
    (void)flags;
    return onHandle("Fg_stopAcquireEx", handle, KSIM_ERR_INVALID_HANDLE, [&](State&, Handle& h) {
        if (dmaIndex != 0) {
            return h.finish(KSIM_ERR_UNKNOWN);
        }
        // Stopping keeps h.picture, so the count stays readable afterwards.
        if (!h.acquiring) {
            return h.finish(KSIM_ERR_NOT_RUNNING);
        }
        h.acquiring = false;
        return h.finish(kOk);
    });
}

extern "C" int64_t ksimcore_getStatusEx(void* handle, int32_t what, int64_t data, int32_t dmaIndex,
                                        int64_t memory) {
    (void)what;
    (void)data;
    (void)memory;
    return onHandle("Fg_getStatusEx", handle, int64_t{KSIM_ERR_INVALID_HANDLE},
                    [&](State&, Handle& h) -> int64_t {
                        if (dmaIndex != 0) {
                            return h.finish(KSIM_ERR_UNKNOWN);
                        }
                        h.finish(kOk);
                        // Reports the current picture count whatever `what` asks for.
                        return h.picture;
                    });
}

extern "C" int64_t ksimcore_getLastPicNumberEx(void* handle, int32_t dmaIndex, int64_t memory) {
    (void)memory;
    return onHandle("Fg_getLastPicNumberEx", handle, int64_t{KSIM_ERR_INVALID_HANDLE},
                    [&](State&, Handle& h) -> int64_t {
                        if (dmaIndex != 0) {
                            return h.finish(KSIM_ERR_UNKNOWN);
                        }
                        // Each call moves one picture ahead while acquiring: with a limit of 3,
                        // successive calls return 1, 2, 3, 3.
                        advance(h);
                        h.finish(kOk);
                        return h.picture;
                    });
}

extern "C" int64_t ksimcore_getLastPicNumberBlockingEx(void* handle, int64_t pictureNumber, int32_t dmaIndex,
                                                       int32_t timeout, int64_t memory) {
    (void)timeout;
    (void)memory;
    return onHandle("Fg_getLastPicNumberBlockingEx", handle, int64_t{KSIM_ERR_INVALID_HANDLE},
                    [&](State&, Handle& h) -> int64_t {
                        if (dmaIndex != 0) {
                            return h.finish(KSIM_ERR_UNKNOWN);
                        }
                        // Jumps straight to the requested picture, capped by the limit, without
                        // waiting.
                        if (h.acquiring && pictureNumber > h.picture) {
                            h.picture =
                                h.pictureLimit > 0 ? std::min(pictureNumber, h.pictureLimit) : pictureNumber;
                        }
                        // Only reached when the cap held it back or no acquisition runs. For
                        // example, limit 5 and request 8 leave picture 5, which times out.
                        if (h.picture < pictureNumber) {
                            return h.finish(KSIM_ERR_TIMEOUT);
                        }
                        h.finish(kOk);
                        return h.picture;
                    });
}

extern "C" int32_t ksimcore_getAppletId(void* handle, int64_t unused) {
    (void)unused;
    return onHandle("Fg_getAppletId", handle, KSIM_ERR_INVALID_HANDLE, [&](State&, Handle& h) {
        h.finish(kOk);
        return static_cast<int32_t>(h.design->appletId);
    });
}

// An injected failure changes the result only: the handle is freed all the same.
extern "C" int32_t ksimcore_freeGrabber(void* handle) {
    return onHandle(nullptr, handle, KSIM_ERR_INVALID_HANDLE, [&](State& s, Handle& h) {
        int64_t result = kOk;
        // Any injected failure only replaces the result; both containers lose the handle
        // regardless.
        s.faults.takeCall("Fg_FreeGrabber", result, h.lastError);
        std::erase(s.creationOrder, handle);
        s.handles.erase(handle);
        return static_cast<int32_t>(result);
    });
}

// Failure injection: the failures a test has asked for, each taken by the call it hits (and
// removed then, unless it stands for every call).
#pragma once

#include "kalt_sim/simctl.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>

namespace kalt::sim {

struct Injection {
    int32_t code = 0;
    bool always = false;
};

struct CallInjection {
    int64_t result = 0;
    int32_t lastError = 0;
    bool always = false;
};

struct Faults {
    std::map<std::string, Injection> writes;      // by parameter name
    std::map<std::string, Injection> reads;       // by parameter name
    std::optional<Injection> init;                // code: the last error number reported
    std::map<std::string, CallInjection> calls;   // by runtime function name
    std::optional<bool> hapOpen;                  // always?
    std::map<uint32_t, Injection> registerWrites; // by register id
    std::map<uint32_t, Injection> registerReads;  // by register id

    void clear();

    // The failure standing for a key: true with its code, removed when it was for once.
    template <class Key>
    static bool take(std::map<Key, Injection>& map, const std::type_identity_t<Key>& key, int32_t& code) {
        const auto it = map.find(key);
        if (it == map.end()) {
            return false;
        }
        code = it->second.code;
        if (!it->second.always) {
            map.erase(it);
        }
        return true;
    }
    // Asks for a failure with code for a key (KSIM_ONCE or KSIM_ALWAYS); code 0 removes it.
    template <class Key>
    static void arm(std::map<Key, Injection>& map, const std::type_identity_t<Key>& key, int32_t code,
                    int32_t mode) {
        if (code == 0) {
            map.erase(key);
        } else {
            map[key] = Injection{code, mode == KSIM_ALWAYS};
        }
    }

    bool takeInit(int32_t& lastError);
    bool takeCall(const std::string& function, int64_t& result, int32_t& lastError);
    bool takeHapOpen();
};

} // namespace kalt::sim

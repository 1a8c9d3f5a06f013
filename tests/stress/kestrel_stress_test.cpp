// Several threads setting and getting parameters of one Kestrel instance while others create and
// free instances of their own. Every call must succeed, every value read must be one that some
// thread wrote, and the board must be left with no handle but the shared one.
#include "KestrelTestSupport.h"

#include "kalt_sim/simctl.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using kalt::host::AppletInstance;
using kestrel_test::kestrelLibrary;

// Type codes passed as the last argument of the typed get and set calls; with the handed-out kind
// the get returns a text pointer through the argument, and that pointer must be given back with
// Fg_freeParameterStringWithType.
constexpr std::int32_t kTypeUInt32 = 2;
constexpr std::int32_t kTypeText = 6;
constexpr std::int32_t kTypeHandedOut = 22;
using kalt::sdk::FG_HAP_FILE;
using kalt::sdk::FG_TIMEOUT;
using kalt::sdk::FG_WIDTH;
using kalt::sdk::FG_XOFFSET;

// A parameter the setter threads write and the values they take turns with.
struct Contended {
    std::int32_t id;
    std::uint32_t values[2];
};
// Setters and getters walk this table by (t + round) modulo its size, so in each round the threads
// are spread over different parameters, and over the rounds every parameter is written and read by
// several threads.
constexpr Contended kContended[] = {
    {FG_WIDTH, {512, 1024}},
    {FG_XOFFSET, {0, 16}},
    {FG_TIMEOUT, {1000, 2000000}},
};

// Eight threads run at once: 3×400 sets, 3×400 pairs of a get and a text hand-out, and 2×12
// instances created and freed.
constexpr int kSetters = 3;
constexpr int kGetters = 3;
constexpr int kCreators = 2;
constexpr int kRounds = 400;
constexpr int kCreations = 12;

// A read passes only if it equals one of the two values a setter can write; values[0] is also the
// value seeded before the threads start, so an early read passes too.
bool isWrittenValue(const Contended& parameter, std::uint32_t value) {
    return value == parameter.values[0] || value == parameter.values[1];
}

TEST(KestrelStress, SharedInstanceWhileOthersComeAndGo) {
    // The board is reset first, because the live handle counts checked at the end count every
    // handle on it.
    ksim_reset();
    ASSERT_TRUE(kestrelLibrary().loaded()) << kestrelLibrary().error();
    const auto& x = kestrelLibrary().exports();
    AppletInstance shared(kestrelLibrary(), 0x5701, 0);
    ASSERT_TRUE(shared.created()) << shared.creationError();
    // Seeding each contended parameter with values[0] keeps the getter check valid from the very
    // first read.
    for (const Contended& parameter : kContended) {
        ASSERT_EQ(
            x.Fg_setParameterWithType(shared.slot(), parameter.id, &parameter.values[0], 0, kTypeUInt32), 0);
    }

    std::mutex failuresLock;
    std::vector<std::string> failures;
    // Threads record failures under a lock instead of asserting, and the main thread reports them
    // after the join.
    auto fail = [&](const std::string& what) {
        std::lock_guard<std::mutex> hold(failuresLock);
        failures.push_back(what);
    };
    // Every thread spins on this flag, so they all start working together once all of them exist.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kSetters; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int round = 0; round < kRounds; ++round) {
                const Contended& parameter = kContended[(t + round) % std::size(kContended)];
                // The value index alternates with the round; for example thread 1 in round 2 picks
                // kContended[(1+2)%3], FG_WIDTH, and values[(1+2)%2], 1024.
                const std::uint32_t value = parameter.values[(t + round) % 2];
                if (x.Fg_setParameterWithType(shared.slot(), parameter.id, &value, 0, kTypeUInt32) != 0) {
                    fail("set");
                }
            }
        });
    }
    for (int t = 0; t < kGetters; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int round = 0; round < kRounds; ++round) {
                const Contended& parameter = kContended[(t + round) % std::size(kContended)];
                std::uint32_t value = 0;
                if (x.Fg_getParameterWithType(shared.slot(), parameter.id, &value, 0, kTypeUInt32) != 0 ||
                    !isWrittenValue(parameter, value)) {
                    fail("get");
                }
                // A text handed out and given back while other threads use the same instance.
                char* text = nullptr;
                // The pointer is freed on the same instance while setters and creators run, so the
                // hand-out and give-back must not be disturbed by them.
                if (x.Fg_getParameterWithType(shared.slot(), FG_HAP_FILE, &text, 0, kTypeHandedOut) != 0 ||
                    text == nullptr ||
                    x.Fg_freeParameterStringWithType(shared.slot(), FG_HAP_FILE, text, 0, kTypeHandedOut) !=
                        0) {
                    fail("text hand-out");
                }
            }
        });
    }
    for (int t = 0; t < kCreators; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int round = 0; round < kCreations; ++round) {
                // The third argument alternates between 0 and 1 with the round's parity.
                AppletInstance own(kestrelLibrary(), 0x5800 + static_cast<std::uint64_t>(t), round % 2);
                if (!own.created()) {
                    fail("create");
                    // A creation that failed leaves nothing to free, so the round is skipped.
                    continue;
                }
                std::uint32_t width = 0;
                // The text kind writes into the caller's buffer, unlike the handed-out kind, which
                // returns a pointer.
                char hapFile[256] = {};
                if (x.Fg_getParameterWithType(own.slot(), FG_WIDTH, &width, 0, kTypeUInt32) != 0) {
                    fail("get on own instance");
                }
                if (x.Fg_getParameterWithType(own.slot(), FG_HAP_FILE, hapFile, 0, kTypeText) != 0) {
                    fail("text on own instance");
                }
                if (own.free() != 0) {
                    fail("free");
                }
            }
        });
    }
    go.store(true);
    for (std::thread& thread : threads) {
        thread.join();
    }

    // The message, and with it failures.front(), is only evaluated when the expectation fails, so
    // an empty list is never dereferenced.
    EXPECT_TRUE(failures.empty()) << failures.size() << " failed calls, the first: " << failures.front();
    // Only the shared handle may remain, so every instance a creator made must have been freed.
    EXPECT_EQ(ksim_liveHandleCount(), 1);
    for (const Contended& parameter : kContended) {
        std::uint32_t value = 0;
        EXPECT_EQ(x.Fg_getParameterWithType(shared.slot(), parameter.id, &value, 0, kTypeUInt32), 0);
        EXPECT_TRUE(isWrittenValue(parameter, value)) << parameter.id << ": " << value;
    }
    // With the shared instance freed, the board must hold no handle at all.
    EXPECT_EQ(shared.free(), 0);
    EXPECT_EQ(ksim_liveHandleCount(), 0);
}

} // namespace

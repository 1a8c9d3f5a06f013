// Concurrency of the applet libraries on the simulated board, each test over every applet:
// several threads setting and getting parameters of one instance while others create and free
// instances of their own (every call must succeed, every value read must be one that some thread
// wrote, the board must be left with no handle but the shared one); and all five libraries in one
// process, an instance of each on a thread of its own at once, each answering as when alone.
#include "AppletCapabilities.h"
#include "AppletTestSupport.h"
#include "ConfigurationFiles.h"

#include "kalt_sim/simctl.h"
#include "wrapper/SdkIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using kalt::host::AppletExports;
using kalt::host::AppletInstance;
using namespace kalt_test;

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
constexpr Contended kContended[] = {
    {FG_WIDTH, {512, 1024}},
    {FG_XOFFSET, {0, 16}},
    {FG_TIMEOUT, {1000, 2000000}},
};

constexpr int kSetters = 3;
constexpr int kGetters = 3;
constexpr int kCreators = 2;
constexpr int kRounds = 400;
constexpr int kCreations = 12;

bool isWrittenValue(const Contended& parameter, std::uint32_t value) {
    return value == parameter.values[0] || value == parameter.values[1];
}

class AppletStress : public AppletTest {};
KALT_TEST_OVER_APPLETS(AppletStress, kEveryApplet);

TEST_P(AppletStress, SharedInstanceWhileOthersComeAndGo) {
    const auto& x = exports();
    AppletInstance shared(library(), 0x5701, 0);
    ASSERT_TRUE(shared.created()) << shared.creationError();
    for (const Contended& parameter : kContended) {
        ASSERT_EQ(
            x.Fg_setParameterWithType(shared.slot(), parameter.id, &parameter.values[0], 0, kTypeUInt32), 0);
    }

    std::mutex failuresLock;
    std::vector<std::string> failures;
    auto fail = [&](const std::string& what) {
        std::lock_guard<std::mutex> hold(failuresLock);
        failures.push_back(what);
    };
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kSetters; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int round = 0; round < kRounds; ++round) {
                const Contended& parameter = kContended[(t + round) % std::size(kContended)];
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
                AppletInstance own(library(), 0x5800 + static_cast<std::uint64_t>(t), round % 2);
                if (!own.created()) {
                    fail("create");
                    continue;
                }
                std::uint32_t width = 0;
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

    EXPECT_TRUE(failures.empty()) << failures.size() << " failed calls, the first: " << failures.front();
    EXPECT_EQ(ksim_liveHandleCount(), 1);
    for (const Contended& parameter : kContended) {
        std::uint32_t value = 0;
        EXPECT_EQ(x.Fg_getParameterWithType(shared.slot(), parameter.id, &value, 0, kTypeUInt32), 0);
        EXPECT_TRUE(isWrittenValue(parameter, value)) << parameter.id << ": " << value;
    }
    EXPECT_EQ(shared.free(), 0);
    EXPECT_EQ(ksim_liveHandleCount(), 0);
}

// What one instance shows in each of the two states the setter threads below take it to: the
// width read back, the register description and the saved configuration file.
struct InstanceState {
    std::uint32_t width = 0;
    std::string document;
    std::string savedFile;
};

std::string documentOf(const AppletExports& x, void** slot, std::uint64_t capacity, std::int32_t* rc) {
    std::vector<char> buffer(capacity, '\0');
    std::uint64_t size = capacity;
    *rc = x.Fg_getParameterInfoXML(slot, 0, buffer.data(), &size);
    return *rc == 0 ? std::string(buffer.data()) : std::string();
}

std::string savedFileOf(const AppletExports& x, void** slot, const std::filesystem::path& file,
                        std::int32_t* rc) {
    *rc = x.Fg_saveConfig(slot, file.string().c_str());
    return *rc == 0 ? readFile(file) : std::string();
}

// The index of the state that shows this, or -1 for none of them.
template <class Field>
int stateShowing(const InstanceState (&states)[2], const Field InstanceState::*field, const Field& shown) {
    for (int i = 0; i < 2; ++i) {
        if (states[i].*field == shown) {
            return i;
        }
    }
    return -1;
}

// One instance, on several threads at once: setters alternating the width (whose limit updates
// change other parameters' limits in the tree), getters, the register description, saving and
// loading a configuration. Every call must answer what it answers in some serial order of the same
// calls: each instance state is one of the two the width selects, whichever call left it, and the
// instance must be in one of them, coherently, when all have finished.
TEST_P(AppletStress, OneInstanceSetsWhileDescribedSavedAndLoaded) {
    const auto& x = exports();
    ScopedWorkFolder folder("one-instance-" + GetParam());
    AppletInstance shared(library(), 0x5A01, 0);
    ASSERT_TRUE(shared.created()) << shared.creationError();
    constexpr std::uint32_t kWidths[2] = {512, 1024};

    // The two states, one after the other; then each reached again by a set and by a load.
    InstanceState states[2];
    std::uint64_t capacity = 0;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(x.Fg_setParameterWithType(shared.slot(), FG_WIDTH, &kWidths[i], 0, kTypeUInt32), 0);
        states[i].width = kWidths[i];
        std::uint64_t size = 0;
        ASSERT_EQ(x.Fg_getParameterInfoXML(shared.slot(), 0, nullptr, &size), 0);
        std::int32_t rc = 0;
        states[i].document = documentOf(x, shared.slot(), size, &rc);
        ASSERT_EQ(rc, 0);
        states[i].savedFile =
            savedFileOf(x, shared.slot(), folder.path() / ("state" + std::to_string(i) + ".rqc"), &rc);
        ASSERT_EQ(rc, 0);
        capacity = std::max(capacity, size);
    }
    ASSERT_NE(states[0].document, states[1].document) << "the width changes no limit in the tree";
    const auto expectState = [&](int i, const char* how) {
        std::uint32_t width = 0;
        std::int32_t rc = 0;
        EXPECT_EQ(x.Fg_getParameterWithType(shared.slot(), FG_WIDTH, &width, 0, kTypeUInt32), 0);
        EXPECT_EQ(width, states[i].width) << how;
        EXPECT_EQ(documentOf(x, shared.slot(), capacity, &rc), states[i].document) << how;
        EXPECT_EQ(savedFileOf(x, shared.slot(), folder.path() / "check.rqc", &rc), states[i].savedFile)
            << how;
    };
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(x.Fg_setParameterWithType(shared.slot(), FG_WIDTH, &kWidths[i], 0, kTypeUInt32), 0);
        expectState(i, "set again");
    }
    for (int i : {0, 1, 0}) {
        const std::string file = (folder.path() / ("state" + std::to_string(i) + ".rqc")).string();
        ASSERT_EQ(x.Fg_loadConfig(shared.slot(), file.c_str()), 0);
        expectState(i, "loaded");
    }
    if (HasFailure()) {
        return;
    }

    std::mutex failuresLock;
    std::vector<std::string> failures;
    auto fail = [&](const std::string& what) {
        std::lock_guard<std::mutex> hold(failuresLock);
        failures.push_back(what);
    };
    constexpr int kCalls = 24;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    auto start = [&](auto work) {
        threads.emplace_back([&go, work] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int call = 0; call < kCalls; ++call) {
                work(call);
            }
        });
    };
    for (int t = 0; t < 2; ++t) {
        start([&, t](int call) {
            if (x.Fg_setParameterWithType(shared.slot(), FG_WIDTH, &kWidths[(t + call) % 2], 0,
                                          kTypeUInt32) != 0) {
                fail("set");
            }
            std::uint32_t width = 0;
            if (x.Fg_getParameterWithType(shared.slot(), FG_WIDTH, &width, 0, kTypeUInt32) != 0 ||
                stateShowing(states, &InstanceState::width, width) < 0) {
                fail("get: " + std::to_string(width));
            }
        });
    }
    start([&](int) {
        std::int32_t rc = 0;
        std::string document = documentOf(x, shared.slot(), capacity, &rc);
        if (rc != 0 || stateShowing(states, &InstanceState::document, document) < 0) {
            fail("register description: " + std::to_string(rc));
        }
    });
    start([&](int) {
        std::int32_t rc = 0;
        std::string saved = savedFileOf(x, shared.slot(), folder.path() / "saved.rqc", &rc);
        if (rc != 0 || stateShowing(states, &InstanceState::savedFile, saved) < 0) {
            fail("save: " + std::to_string(rc));
        }
    });
    start([&](int call) {
        const std::string file = (folder.path() / ("state" + std::to_string(call % 2) + ".rqc")).string();
        if (x.Fg_loadConfig(shared.slot(), file.c_str()) != 0) {
            fail("load");
        }
    });
    go.store(true);
    for (std::thread& thread : threads) {
        thread.join();
    }

    EXPECT_TRUE(failures.empty()) << failures.size()
                                  << " calls answered what no serial order gives, the first: "
                                  << failures.front();
    std::uint32_t width = 0;
    ASSERT_EQ(x.Fg_getParameterWithType(shared.slot(), FG_WIDTH, &width, 0, kTypeUInt32), 0);
    const int last = stateShowing(states, &InstanceState::width, width);
    ASSERT_GE(last, 0) << width;
    expectState(last, "after all");
    EXPECT_EQ(shared.free(), 0);
}

// What one instance shows of itself after the same settings: its name, its parameter count and
// the configuration file it saves.
struct Answers {
    std::string name;
    std::int32_t parameters = 0;
    std::string savedFile;
    bool operator==(const Answers&) const = default;
};

Answers answersOf(AppletInstance& instance, const std::filesystem::path& file) {
    changeSettings(instance);
    Answers answers;
    const void* text = nullptr;
    if (instance.exports().Info(4176, 0, 0, nullptr, &text) == 0 && text != nullptr) {
        answers.name = static_cast<const char*>(text);
    }
    answers.parameters = instance.exports().Fg_getNrOfParameter(instance.slot());
    EXPECT_EQ(instance.exports().Fg_saveConfig(instance.slot(), file.string().c_str()), 0);
    answers.savedFile = readFile(file);
    return answers;
}

// Every library loaded into one process, an instance of each created, used and freed on a thread
// of its own at the same time, freed in the reverse order of creation and then in it: each
// answers as it does alone.
TEST(AllApplets, EachAnswersAsWhenAloneWhileAllRunAtOnce) {
    ksim_reset();
    // Loaded before the work folder becomes the current one: the program's folder may be given
    // relative to it.
    for (const std::string& applet : kEveryApplet) {
        ASSERT_TRUE(appletLibrary(applet).loaded()) << appletLibrary(applet).error();
    }
    ScopedWorkFolder folder("all-applets");
    const std::size_t count = kEveryApplet.size();
    std::vector<Answers> alone(count);
    for (std::size_t i = 0; i < count; ++i) {
        AppletInstance instance(appletLibrary(kEveryApplet[i]), 0x5900 + i, 0);
        ASSERT_TRUE(instance.created()) << kEveryApplet[i];
        alone[i] = answersOf(instance, folder.path() / (kEveryApplet[i] + "-alone.rqc"));
        EXPECT_EQ(alone[i].name, kEveryApplet[i]);
    }
    for (bool reverse : {true, false}) {
        SCOPED_TRACE(reverse ? "freed in reverse order" : "freed in order");
        std::vector<std::unique_ptr<AppletInstance>> instances(count);
        std::vector<Answers> together(count);
        std::atomic<std::size_t> created{0};
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < count; ++i) {
            threads.emplace_back([&, i] {
                instances[i] =
                    std::make_unique<AppletInstance>(appletLibrary(kEveryApplet[i]), 0x5900 + i, 0);
                created.fetch_add(1);
                while (created.load() < count) {
                    std::this_thread::yield(); // all five exist before any of them works
                }
                together[i] = answersOf(*instances[i], folder.path() / (kEveryApplet[i] + "-together.rqc"));
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        EXPECT_EQ(ksim_liveHandleCount(), static_cast<std::int32_t>(count));
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t i = reverse ? count - 1 - k : k;
            EXPECT_EQ(together[i], alone[i]) << kEveryApplet[i];
            EXPECT_EQ(instances[i]->free(), 0) << kEveryApplet[i];
        }
        EXPECT_EQ(ksim_liveHandleCount(), 0);
    }
}

} // namespace

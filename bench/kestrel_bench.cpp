// Benchmarks of the Kestrel library on the simulated board, driven through the library's exports
// the way the frame-grabber runtime drives it. Beside the applet's set and get of a parameter that
// makes one design write / read stands the runtime's own call for that design parameter on the
// instance's inner handle, so that the applet's overhead reads as a ratio. The simulated runtime's
// write journal is off throughout: it would otherwise dominate every write.
//
// scripts/bench builds the optimised build, runs this program with repetitions and prints the
// medians against the targets (bench/report.py).
#include "AppletClient.h"
#include "kalt_sim/simctl.h"
#include "platform/platform.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using kalt::host::AppletExports;
using kalt::host::AppletLibrary;

constexpr std::uint64_t kDevice = 0x4B35;
// Instances created inside the benchmarks use boards of their own.
constexpr std::uint64_t kChurnDevice = 0x4B36;
constexpr std::uint64_t kMemoryDevices = 0x4C00;

constexpr std::int32_t kUInt32 = 2;
constexpr std::int32_t kDouble = 5;

constexpr std::int32_t FG_USEDVAL = 5025;
constexpr std::int32_t FG_CAMERA_LINK_PIXEL_CLOCK = 11013;
constexpr std::int32_t FG_TAPGEOMETRY = 300111;
constexpr std::int32_t FG_PROCESSING_GAMMA = 300003;
constexpr std::int32_t FG_TRIGGERSTATE = 300201;

constexpr std::uint32_t kGeometry1X1Y = 0x1100110;
constexpr std::uint32_t kGeometry2X2YE = 0x2100211;
constexpr std::uint32_t kTriggerActive = 0;
constexpr std::uint32_t kTriggerSyncStop = 2;

// The design parameters behind FG_USEDVAL (written) and FG_CAMERA_LINK_PIXEL_CLOCK (read).
constexpr const char* kDvalMode = "Device1_Process0_Camera_DvalMode";
constexpr const char* kPixelClock = "Device1_Process0_Camera_PixelClock";

using RuntimeSet = std::int32_t (*)(void*, std::int32_t, const void*, std::uint32_t, std::int32_t);
using RuntimeGet = std::int32_t (*)(void*, std::int32_t, void*, std::uint32_t, std::int32_t);

// What every benchmark works on: the library, one instance created with the defaults, and the
// runtime's own set/get with the instance's inner handle.
struct Bench {
    const AppletLibrary* library = nullptr;
    void* slot = nullptr;
    void* innerHandle = nullptr;
    void* runtime = nullptr;
    RuntimeSet runtimeSet = nullptr;
    RuntimeGet runtimeGet = nullptr;
    std::int32_t dvalModeId = 0;
    std::int32_t pixelClockId = 0;
    std::filesystem::path configFile;
};
Bench bench;

const AppletExports& x() {
    return bench.library->exports();
}
void** slot() {
    return &bench.slot;
}

// Marks the benchmark failed when a call did not succeed; true then.
bool failed(benchmark::State& state, const char* what, std::int32_t rc) {
    if (rc == 0) {
        return false;
    }
    const std::string message =
        std::string(what) + " answered " + std::to_string(rc) + " (" + kalt::host::errorMeaning(rc) + ")";
    state.SkipWithError(message.c_str());
    return true;
}

// ---- creation ----

void createAndFree(benchmark::State& state, std::uint32_t flags) {
    for (auto _ : state) {
        std::int32_t error = 0;
        void* created = x().Std_entry(kChurnDevice, &error, flags);
        if (created == nullptr) {
            failed(state, "Std_entry", error != 0 ? error : -1);
            break;
        }
        x().Fg_FreeGrabber(&created);
    }
}

// ---- one design write / read: the applet against the bare runtime ----

double medianOf(std::vector<double>& values) {
    if (values.empty()) {
        return 0;
    }
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The applet's call and the runtime's, timed in alternating batches, so that both meet the same
// load of the machine; a batch that the system interrupted drops out through the median. Counters
// (nanoseconds per call): applet_ns, runtime_ns, and their ratio.
template <class AppletCall, class RuntimeCall>
void paired(benchmark::State& state, AppletCall&& applet, RuntimeCall&& runtime) {
    constexpr int kBatch = 128;
    using Clock = std::chrono::steady_clock;
    std::vector<double> appletBatches;
    std::vector<double> runtimeBatches;
    bool appletFirst = true;
    auto timed = [](auto&& call) {
        const auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            benchmark::DoNotOptimize(call(i & 1));
        }
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kBatch;
    };
    for (auto _ : state) {
        if (appletFirst) {
            appletBatches.push_back(timed(applet));
            runtimeBatches.push_back(timed(runtime));
        } else {
            runtimeBatches.push_back(timed(runtime));
            appletBatches.push_back(timed(applet));
        }
        appletFirst = !appletFirst;
    }
    const double appletNs = medianOf(appletBatches);
    const double runtimeNs = medianOf(runtimeBatches);
    state.counters["applet_ns"] = appletNs;
    state.counters["runtime_ns"] = runtimeNs;
    state.counters["ratio"] = runtimeNs > 0 ? appletNs / runtimeNs : 0;
}

// FG_USEDVAL writes the design's DVAL mode and nothing else; the runtime writes the same design
// parameter with the same values.
void setOneWrite(benchmark::State& state) {
    const std::uint32_t values[2] = {0, 1};
    if (failed(state, "set", x().Fg_setParameterWithType(slot(), FG_USEDVAL, &values[0], 0, kUInt32)) ||
        failed(state, "runtime set",
               bench.runtimeSet(bench.innerHandle, bench.dvalModeId, &values[0], 0, kUInt32))) {
        return;
    }
    paired(
        state, [&](int i) { return x().Fg_setParameterWithType(slot(), FG_USEDVAL, &values[i], 0, kUInt32); },
        [&](int i) { return bench.runtimeSet(bench.innerHandle, bench.dvalModeId, &values[i], 0, kUInt32); });
}

// FG_CAMERA_LINK_PIXEL_CLOCK reads the design's measured pixel clock and nothing else.
void getOneRead(benchmark::State& state) {
    std::uint32_t value = 0;
    if (failed(state, "get",
               x().Fg_getParameterWithType(slot(), FG_CAMERA_LINK_PIXEL_CLOCK, &value, 0, kUInt32)) ||
        failed(state, "runtime get",
               bench.runtimeGet(bench.innerHandle, bench.pixelClockId, &value, 0, kUInt32))) {
        return;
    }
    paired(
        state,
        [&](int) {
            return x().Fg_getParameterWithType(slot(), FG_CAMERA_LINK_PIXEL_CLOCK, &value, 0, kUInt32);
        },
        [&](int) { return bench.runtimeGet(bench.innerHandle, bench.pixelClockId, &value, 0, kUInt32); });
}

// ---- setters that compute and write much ----

// Alternates between two values, so that every call changes what it writes.
template <class T>
void appletSetAlternating(benchmark::State& state, std::int32_t id, std::int32_t type, T first, T second) {
    const T values[2] = {first, second};
    if (failed(state, "set", x().Fg_setParameterWithType(slot(), id, &values[0], 0, type)) ||
        failed(state, "set", x().Fg_setParameterWithType(slot(), id, &values[1], 0, type))) {
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x().Fg_setParameterWithType(slot(), id, &values[next], 0, type));
        next ^= 1;
    }
}

// ---- registry, description, configuration files ----

void parameterIdByName(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(x().Fg_getParameterIdByName(slot(), "FG_PROCESSING_GAMMA"));
    }
}

// The whole document into a buffer of exactly its size, as an application does after asking for
// the size.
void parameterInfoXml(benchmark::State& state) {
    std::uint64_t size = 0;
    if (failed(state, "size query", x().Fg_getParameterInfoXML(slot(), 0, nullptr, &size))) {
        return;
    }
    std::vector<char> buffer(size);
    for (auto _ : state) {
        std::uint64_t capacity = buffer.size();
        const std::int32_t rc = x().Fg_getParameterInfoXML(slot(), 0, buffer.data(), &capacity);
        if (rc != 0) {
            failed(state, "Fg_getParameterInfoXML", rc);
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
    state.counters["document_bytes"] = static_cast<double>(size);
}

void saveConfig(benchmark::State& state) {
    const std::string file = bench.configFile.string();
    for (auto _ : state) {
        const std::int32_t rc = x().Fg_saveConfig(slot(), file.c_str());
        if (rc != 0) {
            failed(state, "Fg_saveConfig", rc);
            break;
        }
    }
}

void loadConfig(benchmark::State& state) {
    const std::string file = bench.configFile.string();
    if (failed(state, "Fg_saveConfig", x().Fg_saveConfig(slot(), file.c_str()))) {
        return;
    }
    for (auto _ : state) {
        const std::int32_t rc = x().Fg_loadConfig(slot(), file.c_str());
        if (rc != 0) {
            failed(state, "Fg_loadConfig", rc);
            break;
        }
    }
}

// ---- memory ----

// Resident set and its peak (KiB) from /proc/self/status.
struct Resident {
    double currentKiB = 0;
    double peakKiB = 0;
};

Resident readResident() {
    Resident resident;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            resident.currentKiB = std::stod(line.substr(6));
        } else if (line.rfind("VmHWM:", 0) == 0) {
            resident.peakKiB = std::stod(line.substr(6));
        }
    }
    return resident;
}

// Restarts the peak of the resident set at the current size.
bool resetResidentPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

double heapInUseKiB() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

// Creates range(0) instances at once (one board each, with the defaults) and frees them. Counters:
// heap_KiB, the allocator's bytes in use (mallinfo2) with all instances alive less before; and
// peak_rss_KiB, the process's resident-set peak (VmHWM, restarted through clear_refs) while they
// are created less the resident set before. Both include the simulated runtime's and hardware
// applet's state for each instance, as a real runtime's would be.
void peakMemory(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<void*> slots(count, nullptr);
    double heap = 0;
    double peak = 0;
    for (auto _ : state) {
        // Freed pages of earlier benchmarks go back to the system first, so that the new instances
        // show in the resident set instead of reusing them.
        malloc_trim(0);
        const double heapBefore = heapInUseKiB();
        const bool peakKnown = resetResidentPeak();
        const Resident before = readResident();
        std::int32_t error = 0;
        for (std::size_t i = 0; i < count && error == 0; ++i) {
            slots[i] = x().Std_entry(kMemoryDevices + i, &error, 0);
        }
        heap = heapInUseKiB() - heapBefore;
        const Resident after = readResident();
        peak = peakKnown ? after.peakKiB - before.currentKiB : after.currentKiB - before.currentKiB;
        for (void*& created : slots) {
            if (created != nullptr) {
                x().Fg_FreeGrabber(&created);
            }
        }
        if (failed(state, "Std_entry", error)) {
            break;
        }
    }
    state.counters["heap_KiB"] = heap;
    state.counters["peak_rss_KiB"] = peak;
}

// ---- set-up ----

bool setUp() {
    bench.library = new AppletLibrary("Kestrel"); // kept for the process's life, as the runtime does
    if (!bench.library->loaded()) {
        std::fprintf(stderr, "Kestrel not loaded: %s\n", bench.library->error().c_str());
        return false;
    }
    // The library loads velcore5 on its first instance; a warm-up instance also creates what lives
    // once per process (logging singleton), which the memory figures must leave out.
    std::int32_t error = 0;
    void* warmUp = x().Std_entry(kChurnDevice, &error, 0);
    if (warmUp == nullptr) {
        std::fprintf(stderr, "Std_entry failed: %d (%s)\n", error, kalt::host::errorMeaning(error));
        return false;
    }
    x().Fg_FreeGrabber(&warmUp);

    bench.slot = x().Std_entry(kDevice, &error, 0);
    if (bench.slot == nullptr) {
        std::fprintf(stderr, "Std_entry failed: %d (%s)\n", error, kalt::host::errorMeaning(error));
        return false;
    }
    bench.innerHandle = ksim_currentHandle();
    // The same module the instance loaded: the name resolves to the library already loaded.
    bench.runtime = kalt::os::loadLibrary(kalt::os::localLibraryName("velcore5").c_str());
    bench.runtimeSet =
        reinterpret_cast<RuntimeSet>(kalt::os::resolveSymbol(bench.runtime, "Fg_setParameterWithType"));
    bench.runtimeGet =
        reinterpret_cast<RuntimeGet>(kalt::os::resolveSymbol(bench.runtime, "Fg_getParameterWithType"));
    bench.dvalModeId = ksim_parameterId(bench.innerHandle, kDvalMode);
    bench.pixelClockId = ksim_parameterId(bench.innerHandle, kPixelClock);
    if (bench.runtimeSet == nullptr || bench.runtimeGet == nullptr || bench.dvalModeId < 1 ||
        bench.pixelClockId < 1) {
        std::fprintf(stderr, "the runtime's set/get or the design parameters were not found\n");
        return false;
    }
    bench.configFile = std::filesystem::temp_directory_path() /
                       ("kestrel-bench-" + std::to_string(kalt::os::currentThreadId()) + ".rqc");
    ksim_journalEnable(0);
    return true;
}

void tearDown() {
    std::error_code ignored;
    std::filesystem::remove(bench.configFile, ignored);
    if (bench.slot != nullptr) {
        x().Fg_FreeGrabber(&bench.slot);
    }
    if (bench.runtime != nullptr) {
        kalt::os::freeLibrary(bench.runtime);
    }
}

void registerBenchmarks() {
    using benchmark::kMicrosecond;
    using benchmark::kNanosecond;
    benchmark::RegisterBenchmark("create_free/flags:0", createAndFree, 0u)->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("create_free/flags:1", createAndFree, 1u)->Unit(kMicrosecond);

    benchmark::RegisterBenchmark("set_one_write", setOneWrite)->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("get_one_read", getOneRead)->Unit(kMicrosecond);

    benchmark::RegisterBenchmark("set_heavy/FG_TAPGEOMETRY", appletSetAlternating<std::uint32_t>,
                                 FG_TAPGEOMETRY, kUInt32, kGeometry2X2YE, kGeometry1X1Y)
        ->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("set_heavy/FG_PROCESSING_GAMMA", appletSetAlternating<double>,
                                 FG_PROCESSING_GAMMA, kDouble, 2.2, 1.0)
        ->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("set_heavy/FG_TRIGGERSTATE", appletSetAlternating<std::uint32_t>,
                                 FG_TRIGGERSTATE, kUInt32, kTriggerActive, kTriggerSyncStop)
        ->Unit(kMicrosecond);

    benchmark::RegisterBenchmark("Fg_getParameterIdByName", parameterIdByName)->Unit(kNanosecond);
    benchmark::RegisterBenchmark("Fg_getParameterInfoXML", parameterInfoXml)->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("Fg_saveConfig", saveConfig)->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("Fg_loadConfig", loadConfig)->Unit(kMicrosecond);

    benchmark::RegisterBenchmark("peak_memory/instances", peakMemory)
        ->Arg(1)
        ->Arg(16)
        ->Iterations(1)
        ->Unit(kMicrosecond);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (!setUp()) {
        return 1;
    }
    registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tearDown();
    return 0;
}

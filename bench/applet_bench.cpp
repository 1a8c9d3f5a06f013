// Benchmarks of every applet library on the simulated board, driven through the library's exports
// the way the frame-grabber runtime drives it. Every benchmark is registered once per applet of
// kApplets ("Kestrel/set_one_write", "Plover/set_one_write", ...). Beside the applet's set and get
// of a parameter that makes one design write / read stands the runtime's own call for that design
// parameter on the instance's inner handle, so that the applet's overhead reads as a ratio. The
// simulated runtime's write journal is off throughout: it would otherwise dominate every write.
//
// A benchmark whose call fails (a handler not built yet, an applet that did not load) is marked
// failed and the run goes on, so that one applet's gap does not hide the others' figures.
//
// scripts/bench builds the optimised build, runs this program with repetitions and prints the
// medians against the targets (bench/report.py, which takes the applets and their heavy setters
// from the context this program writes into its JSON output).
#include "AppletClient.h"
#include "kalt_sim/simctl.h"
#include "platform/platform.h"
#include "wrapper/SdkIds.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using kalt::host::AppletExports;
using kalt::host::AppletLibrary;

constexpr std::int32_t kUInt32 = 2;
constexpr std::int32_t kDouble = 5;

using kalt::sdk::FG_CAMERA_LINK_PIXEL_CLOCK;
using kalt::sdk::FG_LINEPERIODE;
using kalt::sdk::FG_PROCESSING_GAMMA;
using kalt::sdk::FG_TAPGEOMETRY;
using kalt::sdk::FG_TRIGGERSTATE;
using kalt::sdk::FG_USEDVAL;

// The design parameters behind FG_USEDVAL (written) and FG_CAMERA_LINK_PIXEL_CLOCK (read); every
// applet's design has them under these names.
constexpr const char* kDvalMode = "Device1_Process0_Camera_DvalMode";
constexpr const char* kPixelClock = "Device1_Process0_Camera_PixelClock";

// A setter that computes and writes much, timed alternating between two values so that every call
// changes what it writes. Values of type kUInt32 are whole numbers, exact in a double.
struct HeavySetter {
    const char* parameter; // the FG_ name, part of the benchmark's name
    std::int32_t id;
    std::int32_t type; // kUInt32 or kDouble
    double values[2];
    const char* computes; // for the report's legend
};

struct AppletRow {
    const char* name; // the library's name (Kestrel.so)
    std::vector<HeavySetter> heavySetters;
};

// Heavy setters that several applets share, as they build in the same code.
const HeavySetter kAreaSorter{
    "FG_TAPGEOMETRY", FG_TAPGEOMETRY, kUInt32, {0x2100211, 0x1100110}, "area sorter (2X2YE / 1X1Y)"};
const HeavySetter kLineSorter{
    "FG_TAPGEOMETRY", FG_TAPGEOMETRY, kUInt32, {0x1100000, 0x2100000}, "line sorter (1X / 2X)"};
const HeavySetter kTriggerState{
    "FG_TRIGGERSTATE", FG_TRIGGERSTATE, kUInt32, {0, 2}, "trigger active / sync stop"};
const HeavySetter kLinePeriod{
    "FG_LINEPERIODE", FG_LINEPERIODE, kDouble, {100.0, 200.0}, "line trigger timing with limit updates"};
HeavySetter gamma(const char* what) {
    return {"FG_PROCESSING_GAMMA", FG_PROCESSING_GAMMA, kDouble, {2.2, 1.0}, what};
}

// The applets benchmarked (bench/CMakeLists.txt depends on every applet library that is built).
const std::vector<AppletRow> kApplets = {
    {"Kestrel", {kAreaSorter, gamma("three 4096-entry lookup tables"), kTriggerState}},
    {"Plover", {gamma("lookup table computation"), kLinePeriod, kLineSorter}},
    {"Merlin", {kAreaSorter, gamma("grey lookup table computation"), kTriggerState}},
    {"Avocet", {gamma("three 256-entry lookup tables"), kLinePeriod, kLineSorter}},
    {"Godwit", {kAreaSorter, gamma("three 256-entry lookup tables"), kTriggerState}},
};

using RuntimeSet = std::int32_t (*)(void*, std::int32_t, const void*, std::uint32_t, std::int32_t);
using RuntimeGet = std::int32_t (*)(void*, std::int32_t, void*, std::uint32_t, std::int32_t);

// The runtime's own set/get, shared by every applet (one velcore5 in the process).
struct Runtime {
    void* module = nullptr;
    RuntimeSet set = nullptr;
    RuntimeGet get = nullptr;
};
Runtime runtime;

// What the benchmarks of one applet work on: the library, one instance created with the defaults
// and its inner handle. Each applet has boards of its own: the benchmark instance's, one for
// instances created inside the benchmarks, and a range for the memory figures.
struct AppletBench {
    const AppletRow* row = nullptr;
    std::uint64_t boards = 0;
    const AppletLibrary* library = nullptr;
    void* slot = nullptr;
    void* innerHandle = nullptr;
    std::int32_t dvalModeId = 0;
    std::int32_t pixelClockId = 0;
    std::filesystem::path configFile;
    std::string setUpError; // empty when the applet is ready

    const AppletExports& x() const { return library->exports(); }
    void** instance() { return &slot; }
    std::uint64_t device() const { return boards; }
    std::uint64_t churnDevice() const { return boards + 1; }
    std::uint64_t loadDevice() const { return boards + 2; }
    std::uint64_t memoryDevice(std::size_t i) const { return boards + 0x100 + i; }
};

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

// Marks the benchmark failed when its applet could not be set up; true then.
bool notReady(benchmark::State& state, const AppletBench& a) {
    if (a.setUpError.empty()) {
        return false;
    }
    state.SkipWithError(a.setUpError.c_str());
    return true;
}

// ---- creation ----

void createAndFree(benchmark::State& state, AppletBench* a, std::uint32_t flags) {
    if (notReady(state, *a)) {
        return;
    }
    for (auto _ : state) {
        std::int32_t error = 0;
        void* created = a->x().Std_entry(a->churnDevice(), &error, flags);
        if (created == nullptr) {
            failed(state, "Std_entry", error != 0 ? error : -1);
            break;
        }
        a->x().Fg_FreeGrabber(&created);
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
void paired(benchmark::State& state, AppletCall&& applet, RuntimeCall&& runtimeCall) {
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
            runtimeBatches.push_back(timed(runtimeCall));
        } else {
            runtimeBatches.push_back(timed(runtimeCall));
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
void setOneWrite(benchmark::State& state, AppletBench* a) {
    const std::uint32_t values[2] = {0, 1};
    if (notReady(state, *a) ||
        failed(state, "set",
               a->x().Fg_setParameterWithType(a->instance(), FG_USEDVAL, &values[0], 0, kUInt32)) ||
        failed(state, "runtime set", runtime.set(a->innerHandle, a->dvalModeId, &values[0], 0, kUInt32))) {
        return;
    }
    paired(
        state,
        [&](int i) {
            return a->x().Fg_setParameterWithType(a->instance(), FG_USEDVAL, &values[i], 0, kUInt32);
        },
        [&](int i) { return runtime.set(a->innerHandle, a->dvalModeId, &values[i], 0, kUInt32); });
}

// FG_CAMERA_LINK_PIXEL_CLOCK reads the design's measured pixel clock and nothing else.
void getOneRead(benchmark::State& state, AppletBench* a) {
    std::uint32_t value = 0;
    if (notReady(state, *a) ||
        failed(
            state, "get",
            a->x().Fg_getParameterWithType(a->instance(), FG_CAMERA_LINK_PIXEL_CLOCK, &value, 0, kUInt32)) ||
        failed(state, "runtime get", runtime.get(a->innerHandle, a->pixelClockId, &value, 0, kUInt32))) {
        return;
    }
    paired(
        state,
        [&](int) {
            return a->x().Fg_getParameterWithType(a->instance(), FG_CAMERA_LINK_PIXEL_CLOCK, &value, 0,
                                                  kUInt32);
        },
        [&](int) { return runtime.get(a->innerHandle, a->pixelClockId, &value, 0, kUInt32); });
}

// ---- setters that compute and write much ----

template <class T> void setAlternating(benchmark::State& state, AppletBench& a, const HeavySetter& setter) {
    const T values[2] = {static_cast<T>(setter.values[0]), static_cast<T>(setter.values[1])};
    auto set = [&](std::size_t i) {
        return a.x().Fg_setParameterWithType(a.instance(), setter.id, &values[i], 0, setter.type);
    };
    if (failed(state, "set", set(0)) || failed(state, "set", set(1))) {
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(set(next));
        next ^= 1;
    }
}

void setHeavy(benchmark::State& state, AppletBench* a, const HeavySetter* setter) {
    if (notReady(state, *a)) {
        return;
    }
    if (setter->type == kDouble) {
        setAlternating<double>(state, *a, *setter);
    } else {
        setAlternating<std::uint32_t>(state, *a, *setter);
    }
}

// ---- registry, description, configuration files ----

void parameterIdByName(benchmark::State& state, AppletBench* a) {
    if (notReady(state, *a)) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(a->x().Fg_getParameterIdByName(a->instance(), "FG_PROCESSING_GAMMA"));
    }
}

// The whole document into a buffer of exactly its size, as an application does after asking for
// the size.
void parameterInfoXml(benchmark::State& state, AppletBench* a) {
    std::uint64_t size = 0;
    if (notReady(state, *a) ||
        failed(state, "size query", a->x().Fg_getParameterInfoXML(a->instance(), 0, nullptr, &size))) {
        return;
    }
    std::vector<char> buffer(size);
    for (auto _ : state) {
        std::uint64_t capacity = buffer.size();
        const std::int32_t rc = a->x().Fg_getParameterInfoXML(a->instance(), 0, buffer.data(), &capacity);
        if (failed(state, "Fg_getParameterInfoXML", rc)) {
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
    state.counters["document_bytes"] = static_cast<double>(size);
}

void saveConfig(benchmark::State& state, AppletBench* a) {
    const std::string file = a->configFile.string();
    if (notReady(state, *a)) {
        return;
    }
    for (auto _ : state) {
        if (failed(state, "Fg_saveConfig", a->x().Fg_saveConfig(a->instance(), file.c_str()))) {
            break;
        }
    }
}

void loadConfig(benchmark::State& state, AppletBench* a) {
    const std::string file = a->configFile.string();
    if (notReady(state, *a) ||
        failed(state, "Fg_saveConfig", a->x().Fg_saveConfig(a->instance(), file.c_str()))) {
        return;
    }
    for (auto _ : state) {
        if (failed(state, "Fg_loadConfig", a->x().Fg_loadConfig(a->instance(), file.c_str()))) {
            break;
        }
    }
}

// Fg_loadConfig of a file that a fresh instance with the defaults saved, into another instance with
// the defaults, against what applying the defaults costs at creation: creation with the defaults
// (flags 0) less creation without (flags 1). Each iteration times a batch of loads and then a batch
// of creation pairs (in turn with or without first), so that both meet the same load of the
// machine, and each call meets the caches as its kind of call leaves them; the medians count (of
// the loads, and of the pairs' differences). Counters (microseconds): load_us, defaults_us, their
// ratio, and the medians of the two creations.
void loadAgainstDefaults(benchmark::State& state, AppletBench* a) {
    if (notReady(state, *a)) {
        return;
    }
    constexpr int kBatch = 8;
    using Clock = std::chrono::steady_clock;
    const std::string file = a->configFile.string() + ".defaults.rqc";
    std::int32_t error = 0;
    void* loader = a->x().Std_entry(a->loadDevice(), &error, 0);
    if (loader == nullptr) {
        failed(state, "Std_entry", error != 0 ? error : -1);
        return;
    }
    auto create = [&](std::uint32_t flags) {
        void* created = a->x().Std_entry(a->churnDevice(), &error, flags);
        if (created == nullptr) {
            return false;
        }
        a->x().Fg_FreeGrabber(&created);
        return true;
    };
    auto micros = [](Clock::time_point start) {
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    };
    std::vector<double> loads;
    std::vector<double> with;
    std::vector<double> without;
    std::vector<double> differences;
    bool ok = !failed(state, "Fg_saveConfig", a->x().Fg_saveConfig(&loader, file.c_str()));
    for (auto _ : state) {
        if (!ok) {
            break;
        }
        for (int i = 0; i < kBatch && ok; ++i) {
            const auto start = Clock::now();
            ok = a->x().Fg_loadConfig(&loader, file.c_str()) == 0;
            loads.push_back(micros(start));
        }
        for (int i = 0; i < kBatch && ok; ++i) {
            double took[2] = {};
            for (const std::uint32_t flags : {i % 2 == 0 ? 0u : 1u, i % 2 == 0 ? 1u : 0u}) {
                const auto start = Clock::now();
                ok = ok && create(flags);
                took[flags] = micros(start);
            }
            with.push_back(took[0]);
            without.push_back(took[1]);
            differences.push_back(took[0] - took[1]);
        }
        if (!ok) {
            state.SkipWithError("Fg_loadConfig or Std_entry failed");
        }
    }
    a->x().Fg_FreeGrabber(&loader);
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    const double loadUs = medianOf(loads);
    const double defaultsUs = medianOf(differences);
    state.counters["load_us"] = loadUs;
    state.counters["defaults_us"] = defaultsUs;
    state.counters["ratio"] = defaultsUs > 0 ? loadUs / defaultsUs : 0;
    state.counters["with_us"] = medianOf(with);
    state.counters["without_us"] = medianOf(without);
}

// A saved file with range(0) MB of lines between its header and its port section: the load reads
// it once, so its time grows in proportion to the size.
void loadPadded(benchmark::State& state, AppletBench* a) {
    const std::string saved = a->configFile.string() + ".padded-source.rqc";
    const std::string file = a->configFile.string() + ".padded.rqc";
    if (notReady(state, *a) || failed(state, "Fg_saveConfig", a->x().Fg_saveConfig(a->instance(), saved.c_str()))) {
        return;
    }
    std::string text;
    {
        std::ifstream in(saved, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t port = text.find("[Port A]");
    const auto bytes = static_cast<std::size_t>(state.range(0)) * 1000 * 1000;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(port));
        std::string padding;
        for (std::size_t written = 0, line = 0; written < bytes; ++line) {
            padding = "FG_PADDING_" + std::to_string(line) + "=" + std::to_string(line * 7919 % 1000003) + ";\n";
            out.write(padding.data(), static_cast<std::streamsize>(padding.size()));
            written += padding.size();
        }
        out.write(text.data() + port, static_cast<std::streamsize>(text.size() - port));
    }
    for (auto _ : state) {
        if (failed(state, "Fg_loadConfig", a->x().Fg_loadConfig(a->instance(), file.c_str()))) {
            break;
        }
    }
    std::error_code ignored;
    std::filesystem::remove(saved, ignored);
    std::filesystem::remove(file, ignored);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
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

// Creates range(0) instances of the applet at once (one board each, with the defaults) and frees
// them. Counters: heap_KiB, the allocator's bytes in use (mallinfo2) with all instances alive less
// before; and peak_rss_KiB, the process's resident-set peak (VmHWM, restarted through clear_refs)
// while they are created less the resident set before. Both include the simulated runtime's and
// hardware applet's state for each instance, as a real runtime's would be. Measured per applet:
// the applets' instances differ in size (design, tables, buffers).
void peakMemory(benchmark::State& state, AppletBench* a) {
    if (notReady(state, *a)) {
        return;
    }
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
            slots[i] = a->x().Std_entry(a->memoryDevice(i), &error, 0);
        }
        heap = heapInUseKiB() - heapBefore;
        const Resident after = readResident();
        peak = peakKnown ? after.peakKiB - before.currentKiB : after.currentKiB - before.currentKiB;
        for (void*& created : slots) {
            if (created != nullptr) {
                a->x().Fg_FreeGrabber(&created);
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

std::string creationError(const char* what, std::int32_t error) {
    return std::string(what) + " answered " + std::to_string(error) + " (" + kalt::host::errorMeaning(error) +
           ")";
}

// Where the configuration files lie: in memory (/dev/shm) where there is such a folder, so that
// Fg_saveConfig measures the applet's work and not the disk's. Rewriting a file on ext4 starts its
// write-back at close, which with other builds on the disk made a save take ten times as long.
std::filesystem::path configDirectory() {
    std::error_code ignored;
    const std::filesystem::path memory = "/dev/shm";
    return std::filesystem::is_directory(memory, ignored) ? memory : std::filesystem::temp_directory_path();
}

// Loads the applet and creates its benchmark instance; the reason in setUpError when it cannot.
void setUp(AppletBench& a) {
    auto* library = new AppletLibrary(a.row->name); // kept for the process's life, as the runtime does
    a.library = library;
    if (!library->loaded()) {
        a.setUpError = std::string(a.row->name) + " not loaded: " + library->error();
        return;
    }
    // The library loads velcore5 on its first instance; a warm-up instance also creates what lives
    // once per library (logging singleton), which the memory figures must leave out.
    std::int32_t error = 0;
    void* warmUp = a.x().Std_entry(a.churnDevice(), &error, 0);
    if (warmUp == nullptr) {
        a.setUpError = creationError("warm-up Std_entry", error);
        return;
    }
    a.x().Fg_FreeGrabber(&warmUp);

    a.slot = a.x().Std_entry(a.device(), &error, 0);
    if (a.slot == nullptr) {
        a.setUpError = creationError("Std_entry", error);
        return;
    }
    a.innerHandle = ksim_currentHandle();
    a.dvalModeId = ksim_parameterId(a.innerHandle, kDvalMode);
    a.pixelClockId = ksim_parameterId(a.innerHandle, kPixelClock);
    if (a.dvalModeId < 1 || a.pixelClockId < 1) {
        a.setUpError = "the design parameters of the one write / read were not found";
        return;
    }
    a.configFile = configDirectory() / (std::string(a.row->name) + "-bench-" +
                                        std::to_string(kalt::os::currentThreadId()) + ".rqc");
}

bool setUpRuntime() {
    // The same module the instances loaded: the name resolves to the library already loaded.
    runtime.module = kalt::os::loadLibrary(kalt::os::localLibraryName("velcore5").c_str());
    if (runtime.module == nullptr) {
        return false;
    }
    runtime.set =
        reinterpret_cast<RuntimeSet>(kalt::os::resolveSymbol(runtime.module, "Fg_setParameterWithType"));
    runtime.get =
        reinterpret_cast<RuntimeGet>(kalt::os::resolveSymbol(runtime.module, "Fg_getParameterWithType"));
    return runtime.set != nullptr && runtime.get != nullptr;
}

void tearDown(std::deque<AppletBench>& benches) {
    for (AppletBench& a : benches) {
        std::error_code ignored;
        if (!a.configFile.empty()) {
            std::filesystem::remove(a.configFile, ignored);
        }
        if (a.slot != nullptr) {
            a.x().Fg_FreeGrabber(&a.slot);
        }
    }
    if (runtime.module != nullptr) {
        kalt::os::freeLibrary(runtime.module);
    }
}

std::string valueText(const HeavySetter& setter, double value) {
    char text[32];
    if (setter.type == kDouble) {
        std::snprintf(text, sizeof text, "%g", value);
    } else {
        std::snprintf(text, sizeof text, "0x%X", static_cast<std::uint32_t>(value));
    }
    return text;
}

// Registers every benchmark for one applet, under "<applet>/", and tells the report what the
// heavy setters compute.
void registerBenchmarks(AppletBench& a) {
    using benchmark::kMicrosecond;
    using benchmark::kNanosecond;
    const std::string prefix = std::string(a.row->name) + "/";
    auto add = [&](const std::string& name, auto function, auto... arguments) {
        return benchmark::RegisterBenchmark((prefix + name).c_str(), function, &a, arguments...)
            ->Unit(kMicrosecond);
    };
    add("create_free/flags:0", createAndFree, 0u);
    add("create_free/flags:1", createAndFree, 1u);

    add("set_one_write", setOneWrite);
    add("get_one_read", getOneRead);

    // For the report, in the row's order: "FG_X: what it computes, value / value; FG_Y: ...".
    std::string legend;
    for (const HeavySetter& setter : a.row->heavySetters) {
        add(std::string("set_heavy/") + setter.parameter, setHeavy, &setter);
        legend += (legend.empty() ? "" : "; ") + std::string(setter.parameter) + ": " + setter.computes +
                  ", " + valueText(setter, setter.values[0]) + " / " + valueText(setter, setter.values[1]);
    }
    benchmark::AddCustomContext(std::string("heavy:") + a.row->name, legend);

    add("Fg_getParameterIdByName", parameterIdByName)->Unit(kNanosecond);
    add("Fg_getParameterInfoXML", parameterInfoXml);
    add("Fg_saveConfig", saveConfig);
    add("Fg_loadConfig", loadConfig);
    add("Fg_loadConfig_vs_defaults", loadAgainstDefaults);
    add("Fg_loadConfig_padded_MB", loadPadded)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

    add("peak_memory/instances", peakMemory)->Arg(1)->Arg(16)->Iterations(1);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    std::deque<AppletBench> benches; // stable addresses: the benchmarks keep pointers
    std::string names;
    for (std::size_t i = 0; i < kApplets.size(); ++i) {
        AppletBench& a = benches.emplace_back();
        a.row = &kApplets[i];
        a.boards = 0x10000 * (i + 1);
        setUp(a);
        if (!a.setUpError.empty()) {
            std::fprintf(stderr, "%s: %s\n", a.row->name, a.setUpError.c_str());
        }
        names += (names.empty() ? "" : ",") + std::string(a.row->name);
    }
    if (!setUpRuntime()) {
        std::fprintf(stderr,
                     "the runtime's Fg_setParameterWithType / Fg_getParameterWithType were not found\n");
        return 1;
    }
    ksim_journalEnable(0);
    benchmark::AddCustomContext("applets", names);
    for (AppletBench& a : benches) {
        registerBenchmarks(a);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tearDown(benches);
    return 0;
}

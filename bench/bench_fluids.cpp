// Start-up costs of the fluid module: the interpreter start with the library import, and the
// catalogue build against the raw library calls of the same work in the same run. The
// catalogue benchmark reports its time as the counter "ratio" and its library calls per build
// as "calls".
#include "core/coolprop.h"
#include "core/fluids.h"

#include "bench_timing.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

using namespace kelvaris::core;
using kelvaris::bench::seconds_per_iteration;

namespace {

using Clock = std::chrono::steady_clock;

// The interpreter starts once per process and other benchmarks would start it on first use,
// so it is timed while the program's statics are set up, before any benchmark runs.
struct InterpreterStart {
    double seconds = 0;
    bool ok = false;
    InterpreterStart() {
        const auto t0 = Clock::now();
        try {
            start_property_library();
            ok = true;
        } catch (const std::exception&) {
            ok = false;
        }
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    }
};
const InterpreterStart kStart;

void BM_InterpreterStart(benchmark::State& st) {
    if (!kStart.ok) {
        st.SkipWithError("the property library could not be loaded");
        return;
    }
    for (auto _ : st)
        st.SetIterationTime(kStart.seconds);
}
BENCHMARK(BM_InterpreterStart)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

double g_raw_build_seconds = 0; // per build, from the baseline run

// Baseline: the library calls a catalogue build needs, made directly: the three lists and the
// aliases and formula of every Helmholtz-energy fluid.
void BM_CatalogBuildRaw(benchmark::State& st) {
    CountingLibrary lib(property_library());
    std::size_t calls = 0;
    g_raw_build_seconds = seconds_per_iteration(st, [&] {
        lib.clear();
        for (const auto& name : detail::split_list(lib.global_param_string("FluidsList"))) {
            benchmark::DoNotOptimize(lib.fluid_param_string(name, "aliases"));
            benchmark::DoNotOptimize(lib.fluid_param_string(name, "formula"));
        }
        benchmark::DoNotOptimize(lib.global_param_string("incompressible_list_pure"));
        benchmark::DoNotOptimize(lib.global_param_string("incompressible_list_solution"));
        calls = lib.count();
    });
    st.counters["calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_CatalogBuildRaw)->Unit(benchmark::kMillisecond);

// A fresh catalogue built and listed whole, as the start-up does once.
void BM_CatalogBuild(benchmark::State& st) {
    CountingLibrary lib(property_library());
    std::size_t entries = 0;
    const double seconds = seconds_per_iteration(st, [&] {
        lib.clear();
        FluidCatalog catalog(lib);
        entries = catalog.list().size();
    });
    st.counters["ratio"] = g_raw_build_seconds > 0 ? seconds / g_raw_build_seconds : 0.0;
    st.counters["calls"] = static_cast<double>(lib.count());
    st.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_CatalogBuild)->Unit(benchmark::kMillisecond);

} // namespace

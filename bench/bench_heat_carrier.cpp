// The freeze-protection search against one evaluation of a table row and against the raw
// library calls of the same search, in the same run. The search reports its time as the
// counters "ratio_row" and "ratio_raw" and its library calls per search as "calls".
#include "core/coolprop.h"
#include "core/heat_carrier.h"
#include "core/properties.h"

#include "bench_timing.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace kelvaris::core;
using kelvaris::bench::seconds_per_iteration;

namespace {

// −15 °C with a margin of 3 K: the search bisects, so it makes its full 75 calls.
const FreezeProtectionRequest kSearch{"MEG", 258.15, 3.0};

double g_row_seconds = 0; // one table row: a single-point evaluation of the solution
double g_raw_seconds = 0; // the search's library calls, made directly

void BM_FreezeTableRow(benchmark::State& st) {
    Engine& engine = default_engine();
    const FluidDescriptor fluid = carrier_fluid("MEG", 0.3);
    g_row_seconds = seconds_per_iteration(st, [&] {
        benchmark::DoNotOptimize(
            evaluate(fluid, "P", {kSearch.P}, "T", {kSearch.T_mean}, {"D", "CP", "MU"}, engine));
    });
}
BENCHMARK(BM_FreezeTableRow)->Unit(benchmark::kMicrosecond);

// The calls one search makes, recorded once and replayed against the library.
void BM_FreezeSearchRaw(benchmark::State& st) {
    CountingLibrary recorder(property_library());
    Engine recording(recorder);
    freeze_protection(kSearch, recording);
    const std::vector<LibraryCall> calls = recorder.calls();
    PropertyLibrary& lib = property_library();
    const std::vector<double> P{kSearch.P}, T{kSearch.T_mean};
    g_raw_seconds = seconds_per_iteration(st, [&] {
        for (const LibraryCall& call : calls) {
            if (call.operation == "props1")
                benchmark::DoNotOptimize(lib.props1(call.outputs[0], call.fluid));
            else
                benchmark::DoNotOptimize(lib.props_si(call.outputs, "P", P, "T", T, call.fluid));
        }
    });
    st.counters["calls"] = static_cast<double>(calls.size());
}
BENCHMARK(BM_FreezeSearchRaw)->Unit(benchmark::kMillisecond);

void BM_FreezeProtection(benchmark::State& st) {
    CountingLibrary lib(property_library());
    Engine engine(lib);
    const double seconds = seconds_per_iteration(st, [&] {
        lib.clear();
        benchmark::DoNotOptimize(freeze_protection(kSearch, engine));
    });
    st.counters["calls"] = static_cast<double>(lib.count());
    st.counters["ratio_row"] = g_row_seconds > 0 ? seconds / g_row_seconds : 0.0;
    st.counters["ratio_raw"] = g_raw_seconds > 0 ? seconds / g_raw_seconds : 0.0;
}
BENCHMARK(BM_FreezeProtection)->Unit(benchmark::kMillisecond);

} // namespace

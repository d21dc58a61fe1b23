// The fluid comparison of ten refrigerants on the default grid, along the saturated-liquid line
// and along an isobar, against the bare evaluation of the same points in the same run. Reports
// the comparison's time divided by the bare evaluation's as "ratio", and the library calls of
// one comparison on a fresh engine as "calls" and "calls_per_fluid".
#include "core/compare.h"
#include "core/coolprop.h"
#include "core/grids.h"
#include "core/properties.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

using namespace kelvaris::core;

namespace {

std::vector<FluidDescriptor> ten_refrigerants() {
    std::vector<FluidDescriptor> fluids;
    for (const char* name : {"R134a", "R1234yf", "R1234ze(E)", "R32", "R125", "R22", "R404A",
                             "R407C", "R410A", "R507A"})
        fluids.push_back({name, "HEOS", std::nullopt});
    return fluids;
}

// The comparison tab's default range, −30 °C to 60 °C on 300 points: the saturation pressure,
// or the density at 5 bar.
ComparisonRequest request(const char* mode, const char* prop) {
    ComparisonRequest r;
    r.fluids = ten_refrigerants();
    r.mode = mode;
    r.prop = prop;
    r.Tmin = 243.15;
    r.Tmax = 333.15;
    r.P = 5e5;
    return r;
}

// The same points through evaluate alone: one batch per fluid.
PropertyArrays bare(const ComparisonRequest& r, const FluidDescriptor& fluid,
                    const std::vector<double>& grid, Engine& engine) {
    if (r.mode == "isobar")
        return evaluate(fluid, "P", {r.P}, "T", grid, {r.prop}, engine);
    return evaluate(fluid, "T", grid, "Q", {0.0}, {r.prop}, engine);
}

// Processor time of one run of `body`: on a shared machine the wall clock also counts the others.
template <class F> double cpu_seconds(F&& body) {
    const std::clock_t start = std::clock();
    body();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// Both timed in the same iterations, so that the load of the machine falls on both alike.
void comparison_vs_bare(benchmark::State& st, const char* mode, const char* prop) {
    const ComparisonRequest r = request(mode, prop);
    const std::vector<double> grid = linspace(r.Tmin, r.Tmax, r.n);
    {
        // The calls of one comparison on a fresh engine, whose solver cache is empty.
        CountingLibrary lib(property_library());
        Engine fresh(lib);
        compare(r, fresh);
        st.counters["calls"] = static_cast<double>(lib.count());
        st.counters["calls_per_fluid"] =
            static_cast<double>(lib.count()) / static_cast<double>(r.fluids.size());
    }
    Engine engine(property_library());
    double compared = 0, evaluated = 0;
    for (auto _ : st) {
        compared += cpu_seconds([&] { benchmark::DoNotOptimize(compare(r, engine)); });
        evaluated += cpu_seconds([&] {
            for (const FluidDescriptor& fluid : r.fluids)
                benchmark::DoNotOptimize(bare(r, fluid, grid, engine));
        });
    }
    st.counters["ratio"] = evaluated > 0 ? compared / evaluated : 0.0;
}

BENCHMARK_CAPTURE(comparison_vs_bare, sat_liquid_P, "sat_liquid", "P")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(comparison_vs_bare, isobar_D, "isobar", "D")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

} // namespace

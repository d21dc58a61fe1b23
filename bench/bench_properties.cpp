// The property engine against the raw library in the same run. Each pair of benchmarks is a
// baseline (the library's own vectorised call for the same work) and the engine's operation;
// the engine's benchmark reports its time as the counter "ratio" and its library calls per
// operation as "calls".
#include "core/coolprop.h"
#include "core/grids.h"
#include "core/properties.h"

#include "bench_timing.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace kelvaris::core;
using kelvaris::bench::seconds_per_iteration;

namespace {

constexpr int kPoints = 1000;

FluidDescriptor heos(const std::string& name) { return {name, "HEOS", std::nullopt}; }

// Seconds per iteration of the last baseline run, by figure.
double& baseline_seconds(const std::string& figure) {
    static std::vector<std::pair<std::string, double>> seconds;
    for (auto& [name, s] : seconds)
        if (name == figure)
            return s;
    seconds.emplace_back(figure, 0.0);
    return seconds.back().second;
}

void report(benchmark::State& st, const std::string& figure, double seconds, double calls) {
    const double base = baseline_seconds(figure);
    st.counters["ratio"] = base > 0 ? seconds / base : 0.0;
    st.counters["calls"] = calls;
}

// The library outputs of all 20 keys (without the phase), as the engine asks for them.
const std::vector<std::string> kAllOutputs = {
    "Cpmass", "Cvmass", "Dmass", "Hmass", "P", "Prandtl", "Q", "Smass", "T", "Umass", "Z",
    "conductivity", "isobaric_expansion_coefficient", "speed_of_sound", "surface_tension",
    "viscosity"};

// --- evaluate of all 20 keys for 1000 PT points of water ---------------------------------------

const std::vector<double> kWaterP(kPoints, 1e6);
const std::vector<double> kWaterT = linspace(300, 700, kPoints);

void BM_Raw_Water_PT_AllOutputs(benchmark::State& st) {
    PropertyLibrary& lib = property_library();
    baseline_seconds("evaluate_pt") = seconds_per_iteration(st, [&] {
        benchmark::DoNotOptimize(lib.props_si(kAllOutputs, "P", kWaterP, "T", kWaterT,
                                              "HEOS::Water"));
    });
}
BENCHMARK(BM_Raw_Water_PT_AllOutputs)->Unit(benchmark::kMillisecond);

void BM_Evaluate_Water_PT_AllKeys(benchmark::State& st) {
    CountingLibrary lib(property_library());
    Engine engine(lib);
    const double s = seconds_per_iteration(st, [&] {
        benchmark::DoNotOptimize(evaluate(heos("Water"), "P", kWaterP, "T", kWaterT, {}, engine));
    });
    report(st, "evaluate_pt", s, static_cast<double>(lib.count()) / st.iterations());
}
BENCHMARK(BM_Evaluate_Water_PT_AllKeys)->Unit(benchmark::kMillisecond);

// --- PH for 1000 points of R134a: the detour against the library's own PH flash -------------

const std::vector<double> kR134aP(kPoints, 5e5);
// From subcooled liquid through the dome into superheated vapour at 5 bar.
const std::vector<double> kR134aH = linspace(1.8e5, 4.6e5, kPoints);

void BM_Raw_R134a_PH_AllOutputs(benchmark::State& st) {
    PropertyLibrary& lib = property_library();
    baseline_seconds("evaluate_ph") = seconds_per_iteration(st, [&] {
        benchmark::DoNotOptimize(lib.props_si(kAllOutputs, "P", kR134aP, "Hmass", kR134aH,
                                              "HEOS::R134a"));
    });
}
BENCHMARK(BM_Raw_R134a_PH_AllOutputs)->Unit(benchmark::kMillisecond);

// A fresh engine per iteration would time the solver each time; one engine over the run
// reports the steady state in which the saturation temperatures come from the cache, and a
// second figure reports a cold solve.
void BM_Evaluate_R134a_PH_Cached(benchmark::State& st) {
    CountingLibrary lib(property_library());
    Engine engine(lib);
    evaluate(heos("R134a"), "P", kR134aP, "H", kR134aH, {}, engine); // warm the caches
    lib.clear();
    const double s = seconds_per_iteration(st, [&] {
        benchmark::DoNotOptimize(evaluate(heos("R134a"), "P", kR134aP, "H", kR134aH, {}, engine));
    });
    report(st, "evaluate_ph", s, static_cast<double>(lib.count()) / st.iterations());
}
BENCHMARK(BM_Evaluate_R134a_PH_Cached)->Unit(benchmark::kMillisecond);

void BM_Evaluate_R134a_PH_Cold(benchmark::State& st) {
    CountingLibrary lib(property_library());
    std::size_t calls = 0;
    const double s = seconds_per_iteration(st, [&] {
        Engine engine(lib);
        lib.clear();
        benchmark::DoNotOptimize(evaluate(heos("R134a"), "P", kR134aP, "H", kR134aH, {}, engine));
        calls = lib.count();
    });
    report(st, "evaluate_ph", s, static_cast<double>(calls));
}
BENCHMARK(BM_Evaluate_R134a_PH_Cold)->Unit(benchmark::kMillisecond);

// --- state of water from PT against one raw call of the same outputs ---------------------------

void BM_Raw_Water_PT_OnePoint(benchmark::State& st) {
    PropertyLibrary& lib = property_library();
    std::vector<std::string> outputs = kAllOutputs;
    outputs.insert(outputs.begin() + 5, "Phase");
    const std::vector<double> p = {1e5}, T = {300};
    baseline_seconds("state_pt") = seconds_per_iteration(st, [&] {
        benchmark::DoNotOptimize(lib.props_si(outputs, "P", p, "T", T, "HEOS::Water"));
    });
}
BENCHMARK(BM_Raw_Water_PT_OnePoint)->Unit(benchmark::kMicrosecond);

void BM_State_Water_PT(benchmark::State& st) {
    CountingLibrary lib(property_library());
    Engine engine(lib);
    const StateRequest request{heos("Water"), "PT", {{"P", 1e5}, {"T", 300.0}}};
    state(request, engine); // the saturation temperature at 1 bar is then cached
    lib.clear();
    const double s =
        seconds_per_iteration(st, [&] { benchmark::DoNotOptimize(state(request, engine)); });
    report(st, "state_pt", s, static_cast<double>(lib.count()) / st.iterations());
}
BENCHMARK(BM_State_Water_PT)->Unit(benchmark::kMicrosecond);

} // namespace

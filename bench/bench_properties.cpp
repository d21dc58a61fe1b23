// The property engine against the raw library in the same run. Each pair of benchmarks is a
// baseline (the library's own vectorised call for the same work) and the engine's operation;
// the engine's benchmark reports its time as the counter "ratio" and its library calls per
// operation as "calls". Further baselines: the library's C table on one thread ("x_native")
// and a script's one-point call through the interpreter ("x_script").
#include "core/coolprop.h"
#include "core/grids.h"
#include "core/properties.h"

#include "bench_timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace kelvaris::core;
using kelvaris::bench::cpu_seconds;
using kelvaris::bench::LibraryWorkers;
using kelvaris::bench::seconds_per_iteration;
using kelvaris::bench::wall_seconds_of;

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

// The library outputs of every key of PROPERTIES (without the phase), as the engine asks for them.
const std::vector<std::string> kAllOutputs = {"Cpmass",
                                              "Cvmass",
                                              "Dmass",
                                              "Hmass",
                                              "P",
                                              "Prandtl",
                                              "Q",
                                              "Smass",
                                              "T",
                                              "Umass",
                                              "Z",
                                              "conductivity",
                                              "isobaric_expansion_coefficient",
                                              "speed_of_sound",
                                              "surface_tension",
                                              "viscosity"};

// --- evaluate of every key for 1000 PT points of water -----------------------------------------

const std::vector<double> kWaterP(kPoints, 1e6);
const std::vector<double> kWaterT = linspace(300, 700, kPoints);

void BM_Raw_Water_PT_AllOutputs(benchmark::State& st) {
    PropertyLibrary& lib = property_library();
    baseline_seconds("evaluate_pt") = seconds_per_iteration(st, [&] {
        benchmark::DoNotOptimize(
            lib.props_si(kAllOutputs, "P", kWaterP, "T", kWaterT, "HEOS::Water"));
    });
}
BENCHMARK(BM_Raw_Water_PT_AllOutputs)->Unit(benchmark::kMillisecond);

// The library's C table on one thread for the same points: the native baseline. It is also
// timed beside every evaluation below, in turn with it, so that both meet the same load.
void native_water_pt() {
    const LibraryWorkers one(1);
    benchmark::DoNotOptimize(
        property_library().props_si(kAllOutputs, "P", kWaterP, "T", kWaterT, "HEOS::Water"));
}

void BM_Native_Water_PT_AllOutputs(benchmark::State& st) {
    for (auto _ : st)
        native_water_pt();
}
BENCHMARK(BM_Native_Water_PT_AllOutputs)->Unit(benchmark::kMillisecond)->UseRealTime();

// "x_native": the evaluation's wall-clock time (its points spread over `workers` threads)
// against the native baseline's. Returns the evaluation's processor time per iteration.
double evaluate_water_pt(benchmark::State& st, std::size_t workers, CountingLibrary& lib) {
    Engine engine(lib);
    double cpu = 0, wall = 0, native = 0;
    for (auto _ : st) {
        const LibraryWorkers threads(workers);
        const double cpu_start = cpu_seconds();
        const double s = wall_seconds_of([&] {
            benchmark::DoNotOptimize(
                evaluate(heos("Water"), "P", kWaterP, "T", kWaterT, {}, engine));
        });
        cpu += cpu_seconds() - cpu_start;
        wall += s;
        st.SetIterationTime(s);
        native += wall_seconds_of(native_water_pt);
    }
    st.counters["x_native"] = native > 0 ? wall / native : 0.0;
    st.counters["workers"] = static_cast<double>(workers);
    return cpu / static_cast<double>(st.iterations());
}

// Also "ratio": processor time against the raw call, both over every worker.
void BM_Evaluate_Water_PT_AllKeys(benchmark::State& st) {
    CountingLibrary lib(property_library());
    const double cpu = evaluate_water_pt(st, library_workers(), lib);
    report(st, "evaluate_pt", cpu,
           static_cast<double>(lib.count()) / static_cast<double>(st.iterations()));
}
BENCHMARK(BM_Evaluate_Water_PT_AllKeys)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Evaluate_Water_PT_AllKeys_OneWorker(benchmark::State& st) {
    CountingLibrary lib(property_library());
    evaluate_water_pt(st, 1, lib);
}
BENCHMARK(BM_Evaluate_Water_PT_AllKeys_OneWorker)->Unit(benchmark::kMillisecond)->UseManualTime();

// --- PH for 1000 points of R134a: the detour against the library's own PH flash -------------

const std::vector<double> kR134aP(kPoints, 5e5);
// From subcooled liquid through the dome into superheated vapour at 5 bar.
const std::vector<double> kR134aH = linspace(1.8e5, 4.6e5, kPoints);

void BM_Raw_R134a_PH_AllOutputs(benchmark::State& st) {
    PropertyLibrary& lib = property_library();
    baseline_seconds("evaluate_ph") = seconds_per_iteration(st, [&] {
        benchmark::DoNotOptimize(
            lib.props_si(kAllOutputs, "P", kR134aP, "Hmass", kR134aH, "HEOS::R134a"));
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
    report(st, "evaluate_ph", s,
           static_cast<double>(lib.count()) / static_cast<double>(st.iterations()));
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

// The outputs of one state's point, as the engine asks for them.
const std::vector<std::string> kOnePointOutputs = [] {
    std::vector<std::string> outputs = kAllOutputs;
    outputs.insert(outputs.begin() + 5, "Phase");
    return outputs;
}();

void BM_Raw_Water_PT_OnePoint(benchmark::State& st) {
    PropertyLibrary& lib = property_library();
    const std::vector<double> p = {1e5}, T = {300};
    baseline_seconds("state_pt") = seconds_per_iteration(st, [&] {
        benchmark::DoNotOptimize(lib.props_si(kOnePointOutputs, "P", p, "T", T, "HEOS::Water"));
    });
}
BENCHMARK(BM_Raw_Water_PT_OnePoint)->Unit(benchmark::kMicrosecond);

// A script's point call: PropsSI with the list of outputs for one point, run by the
// interpreter in a loop of `calls` (so that compiling the loop's text costs next to nothing).
std::string script_point_loop(int calls) {
    std::string outputs;
    for (const std::string& o : kOnePointOutputs)
        outputs += (outputs.empty() ? "'" : ", '") + o + "'";
    return "from CoolProp.CoolProp import PropsSI\nfor _ in range(" + std::to_string(calls) +
           "):\n    PropsSI([" + outputs + "], 'P', 1e5, 'T', 300.0, 'HEOS::Water')\n";
}

void BM_Script_Water_PT_OnePoint(benchmark::State& st) {
    constexpr int kCalls = 200;
    const std::string loop = script_point_loop(kCalls);
    const double s = seconds_per_iteration(st, [&] { run_library_probe(loop); }) / kCalls;
    st.counters["us_per_call"] = s * 1e6;
}
BENCHMARK(BM_Script_Water_PT_OnePoint)->Unit(benchmark::kMillisecond);

// "ratio" against the raw one-point call; "x_script" against the script's point call, a hundred
// of each in turn (processor time: both run on one thread).
void BM_State_Water_PT(benchmark::State& st) {
    constexpr int kCalls = 100;
    const std::string loop = script_point_loop(kCalls);
    CountingLibrary lib(property_library());
    Engine engine(lib);
    const StateRequest request{heos("Water"), "PT", {{"P", 1e5}, {"T", 300.0}}};
    state(request, engine); // the saturation temperature at 1 bar is then cached
    lib.clear();
    double state_s = 0, script_s = 0;
    std::size_t calls = 0;
    for (auto _ : st) {
        const double t0 = cpu_seconds();
        for (int k = 0; k < kCalls; ++k)
            benchmark::DoNotOptimize(state(request, engine));
        const double s = (cpu_seconds() - t0) / kCalls;
        state_s += s;
        calls = lib.count();
        st.SetIterationTime(s);
        const double t1 = cpu_seconds();
        run_library_probe(loop);
        script_s += (cpu_seconds() - t1) / kCalls;
    }
    const double n = static_cast<double>(st.iterations()) * kCalls;
    report(st, "state_pt", state_s / static_cast<double>(st.iterations()),
           static_cast<double>(calls) / n);
    st.counters["x_script"] = script_s > 0 ? state_s / script_s : 0.0;
}
BENCHMARK(BM_State_Water_PT)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20);

} // namespace

namespace {

// A single state from its enthalpy and entropy against the same state from pressure and
// temperature, of the same fluid: "x_pt" is the H–S state's processor time over the P–T
// state's, "worst_ms" the slowest H–S state of the run. Each call takes a state a little away
// from the last, so that no saturation temperature the engine keeps serves it.
void BM_State_HS_Against_PT(benchmark::State& st, const std::string& name, double p, double T) {
    constexpr int kCalls = 20;
    Engine engine(property_library());
    const FluidDescriptor fluid = heos(name);
    const PropertyArrays base = evaluate(fluid, "P", {p}, "T", {T}, {"H", "S"}, engine);
    state({fluid, "HS", {{"H", base["H"][0]}, {"S", base["S"][0]}}}, engine); // the envelope
    double hs_s = 0, pt_s = 0, worst = 0;
    int run = 0;
    for (auto _ : st) {
        double hs_run = 0;
        for (int k = 0; k < kCalls; ++k, ++run) {
            const double shift = 1 + 1e-6 * run;
            const double t0 = cpu_seconds();
            benchmark::DoNotOptimize(
                state({fluid, "HS", {{"H", base["H"][0] * shift}, {"S", base["S"][0]}}}, engine));
            const double t1 = cpu_seconds();
            benchmark::DoNotOptimize(state({fluid, "PT", {{"P", p * shift}, {"T", T}}}, engine));
            const double t2 = cpu_seconds();
            hs_run += t1 - t0;
            pt_s += t2 - t1;
            worst = std::max(worst, t1 - t0);
        }
        hs_s += hs_run;
        st.SetIterationTime(hs_run / kCalls);
    }
    st.counters["x_pt"] = pt_s > 0 ? hs_s / pt_s : 0.0;
    st.counters["worst_ms"] = worst * 1e3;
    st.counters["goal_x_pt"] = 3;
}
// Liquid and steam of water, a gas and a refrigerant's liquid.
const bool kHsAgainstPtRegistered = [] {
    struct Case {
        const char* label;
        const char* fluid;
        double p, T; // [Pa], [K]
    };
    for (const Case& c :
         {Case{"Water_liquid", "Water", 1e5, 300.0}, Case{"Water_steam", "Water", 1e5, 450.0},
          Case{"Air", "Air", 1e5, 300.0}, Case{"R134a_liquid", "R134a", 1e6, 280.0}})
        benchmark::RegisterBenchmark(
            ("BM_State_HS_Against_PT/" + std::string(c.label)).c_str(),
            [c](benchmark::State& st) { BM_State_HS_Against_PT(st, c.fluid, c.p, c.T); })
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime()
            ->Iterations(5);
    return true;
}();

} // namespace

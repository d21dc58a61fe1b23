// Humid-air charts and the crosshair read-out against the raw library. Each benchmark reports
// its library calls per run as "calls" and its time as "ratio": the run's time divided by the
// time of the same number of raw scalar humid-air calls, measured in the same run.
#include "core/coolprop.h"
#include "core/humid_air.h"
#include "core/properties.h"

#include "../bench_timing.h"

#include <benchmark/benchmark.h>

using namespace kelvaris::core;
namespace ha = kelvaris::core::humid_air;
using kelvaris::bench::cpu_seconds;

namespace {

// Seconds of `calls` raw scalar evaluations of one ordinary state.
double raw_seconds(std::size_t calls) {
    PropertyLibrary& lib = property_library();
    const double t0 = cpu_seconds();
    double sink = 0;
    for (std::size_t i = 0; i < calls; ++i)
        sink += lib.ha_props_si_scalar("H", "T", 293.15 + 1e-3 * static_cast<double>(i % 100), "P",
                                       101325.0, "W", 0.008);
    benchmark::DoNotOptimize(sink);
    return cpu_seconds() - t0;
}

// `body(engine)` timed per run, with its library calls counted.
template <class F> void measure(benchmark::State& st, F&& body) {
    CountingLibrary counting(property_library()); // the interpreter start is not part of it
    Engine engine(counting);
    std::size_t runs = 0;
    double seconds = 0;
    for (auto _ : st) {
        const double t0 = cpu_seconds();
        body(engine);
        seconds += cpu_seconds() - t0;
        ++runs;
    }
    const std::size_t calls = counting.count();
    const double raw = raw_seconds(calls);
    st.counters["calls"] = static_cast<double>(calls) / static_cast<double>(runs);
    st.counters["ratio"] = raw > 0 ? seconds / raw : 0.0;
}

// The humid-air tab's default charts: Mollier −20…50 °C up to 25 g/kg with T, RH and H;
// psychrometric −10…50 °C up to 30 g/kg with all five families.
ha::ChartParams chart_params(const char* type, double Tmin, double Tmax, double Wmax) {
    ha::ChartParams p;
    p.type = type;
    p.P = 101325.0;
    p.Tmin = Tmin;
    p.Tmax = Tmax;
    p.Wmax = Wmax;
    return p;
}

void BM_MollierChart(benchmark::State& st) {
    const ha::ChartParams p = chart_params("mollier", 253.15, 323.15, 0.025);
    measure(st, [&](Engine& e) { benchmark::DoNotOptimize(ha::chart(p, e)); });
}
BENCHMARK(BM_MollierChart)->Unit(benchmark::kMillisecond);

void BM_PsychroChart(benchmark::State& st) {
    ha::ChartParams p = chart_params("psychro", 263.15, 323.15, 0.03);
    p.families = std::vector<std::string>{"RH", "H", "T", "V", "TWB"};
    measure(st, [&](Engine& e) { benchmark::DoNotOptimize(ha::chart(p, e)); });
}
BENCHMARK(BM_PsychroChart)->Unit(benchmark::kMillisecond);

// One crosshair read-out on the Mollier chart: a state from enthalpy and humidity ratio.
void BM_CrosshairState(benchmark::State& st) {
    const ha::StateParams s{101325.0, "H_W", {{ha::HaKey::H, 45000.0}, {ha::HaKey::W, 0.008}}};
    measure(st, [&](Engine& e) { benchmark::DoNotOptimize(ha::state(s, e)); });
}
BENCHMARK(BM_CrosshairState)->Unit(benchmark::kMicrosecond);

} // namespace

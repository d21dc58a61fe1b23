// The largest humid-air lists a project can hold (10 000 items) of each kind, written as the
// program writes the section and read back, then computed as opening the project computes
// them: seconds per list ("seconds", goal ≤ 10) with the library calls it made.
#include "core/coolprop.h"
#include "core/humid_air/items.h"
#include "core/humid_air/tab.h"
#include "core/properties.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

namespace core = kelvaris::core;
namespace ha = kelvaris::core::humid_air;
using ha::HaKey;

ha::PointItem point(const char* pair, HaKey k1, double v1, HaKey k2, double v2) {
    return {pair, {{{k1, v1}, {k2, v2}}}};
}

ha::ProcessItem process(const char* type, int from, double flow, bool linked) {
    ha::ProcessItem p;
    p.type = type;
    p.from = from;
    p.flow = flow;
    p.flow_auto = linked;
    return p;
}

// Each process of a chain starts from the point before it, with its flow taken over.
std::vector<ha::HumidAirItem> chain(const char* type) {
    constexpr int n = static_cast<int>(ha::MAX_HUMID_AIR_ITEMS);
    std::vector<ha::HumidAirItem> items = {point("T_RH", HaKey::T, 308.15, HaKey::RH, 0.2)};
    for (int i = 1; i < n; ++i) {
        const double f = static_cast<double>(i) / n;
        ha::ProcessItem p = process(type, i - 1, 1.0, true);
        const std::string t = type;
        if (t == "heat")
            p.params.T2 = 308.15 + 30.0 * f;
        else if (t == "cool_dehum") {
            p.params.T2 = 308.15 - 25.0 * f;
            p.params.TS = *p.params.T2 - 8.0;
        } else if (t == "mix") {
            p.mix = ha::MixInlet{0, 0.1, false};
        } else
            p.params.RH2 = 0.2 + 0.75 * f; // each a little more humid than the one before
        items.push_back(p);
    }
    return items;
}

std::vector<ha::HumidAirItem> points(double H0, double dH, double W) {
    std::vector<ha::HumidAirItem> items;
    for (std::size_t i = 0; i < ha::MAX_HUMID_AIR_ITEMS; ++i)
        items.push_back(point("H_W", HaKey::H, H0 + dH * static_cast<double>(i), HaKey::W, W));
    return items;
}

std::vector<ha::HumidAirItem> list_of(int kind) {
    switch (kind) {
    case 0: return points(60e3, 6.0, 0.04);  // fog by H–W
    case 1: return points(500e3, 0.0, 10.0); // H = 500 kJ/kg, W = 10
    case 2: return chain("heat");
    case 3: return chain("mix");
    case 4: return chain("steam");
    case 5: return chain("adiabatic");
    default: return chain("cool_dehum");
    }
}

void BM_LargestHumidAirList(benchmark::State& st) {
    ha::HumidAirTab tab;
    tab.items = list_of(static_cast<int>(st.range(0)));
    const ha::HumidAirTab read = ha::parse_humid_air_tab(ha::to_dict(tab)); // as written
    core::CountingLibrary counting{core::property_library()};
    core::Engine engine{counting};
    double seconds = 0;
    std::size_t computed = 0;
    for (auto _ : st) {
        std::vector<ha::HumidAirItem> items = read.items;
        counting.clear();
        const auto t0 = std::chrono::steady_clock::now();
        const ha::Recomputation r = ha::recompute(
            items, read.P, [](std::string_view t) { return std::string(t); }, engine);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        computed = r.points.size();
    }
    st.counters["seconds"] = seconds / static_cast<double>(st.iterations());
    st.counters["goal_seconds"] = 10.0;
    st.counters["calls"] = static_cast<double>(counting.count());
    st.counters["computed"] = static_cast<double>(computed);
}
// 0 fog points, 1 points at H = 500 kJ/kg and W = 10, 2 heat, 3 mix, 4 steam, 5 adiabatic and
// 6 cooling-with-dehumidification chains.
BENCHMARK(BM_LargestHumidAirList)->DenseRange(0, 6)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

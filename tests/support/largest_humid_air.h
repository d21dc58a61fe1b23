#pragma once
// The largest humid-air lists a project can hold (MAX_HUMID_AIR_ITEMS items) of each kind
// that once kept an opening window waiting: fog points by H–W, points at H = 500 kJ/kg and
// W = 10, and chains of heaters, mixes, steam and adiabatic humidifiers and cooling coils,
// each process starting from the point before it with its flow taken over.
#include "core/humid_air/document.h"
#include "core/humid_air/items.h"

#include <array>
#include <string>
#include <vector>

namespace kelvaris::testing {

namespace largest_humid_air {

namespace ha = kelvaris::core::humid_air;
using ha::HaKey;

inline constexpr auto KINDS = std::to_array<const char*>(
    {"fog points", "H 500 kJ/kg W 10", "heat", "mix", "steam", "adiabatic", "cool_dehum"});

inline ha::PointItem point(const char* pair, HaKey k1, double v1, HaKey k2, double v2) {
    return {pair, {{{k1, v1}, {k2, v2}}}};
}

inline ha::ProcessItem process(const char* type, int from, double flow, bool linked) {
    ha::ProcessItem p;
    p.type = type;
    p.from = from;
    p.flow = flow;
    p.flow_auto = linked;
    return p;
}

// Each process of a chain starts from the point before it, with its flow taken over.
inline std::vector<ha::HumidAirItem> chain(const char* type) {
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

inline std::vector<ha::HumidAirItem> points(double H0, double dH, double W) {
    std::vector<ha::HumidAirItem> items;
    for (std::size_t i = 0; i < ha::MAX_HUMID_AIR_ITEMS; ++i)
        items.push_back(point("H_W", HaKey::H, H0 + dH * static_cast<double>(i), HaKey::W, W));
    return items;
}

// The list of KINDS[kind].
inline std::vector<ha::HumidAirItem> list_of(std::size_t kind) {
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

} // namespace largest_humid_air

} // namespace kelvaris::testing

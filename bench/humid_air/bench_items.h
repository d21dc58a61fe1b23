#pragma once
// The humid-air list of the benchmarks: twenty items as the tab's project section holds them.
#include <nlohmann/json.hpp>

#include <utility>

namespace kelvaris::bench {

// Ten entered points and ten processes of every type, the later ones starting from earlier
// outlets with their flows taken over.
inline nlohmann::ordered_json twenty_humid_items() {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (int i = 0; i < 10; ++i)
        items.push_back({{"kind", "point"},
                         {"pair", "T_RH"},
                         {"values", {{"T", 283.15 + 2.0 * i}, {"RH", 0.35 + 0.03 * i}}}});
    auto process = [&](const char* type, int from, nlohmann::ordered_json params, bool linked) {
        items.push_back({{"kind", "process"},
                         {"type", type},
                         {"from", from},
                         {"flow", 0.5},
                         {"params", std::move(params)},
                         {"flow_auto", linked}});
    };
    auto mix = [&](int from, int from2) {
        process("mix", from, nlohmann::ordered_json::object(), true);
        items.back()["from2"] = from2;
        items.back()["flow2"] = 0.3;
        items.back()["flow2_auto"] = false;
    };
    process("heat", 0, {{"T2", 303.15}}, false);                     // 10
    process("cool_dehum", 1, {{"T2", 280.0}, {"TS", 275.0}}, false); // 11
    process("adiabatic", 10, {{"RH2", 0.6}}, true);                  // 12
    process("steam", 3, {{"RH2", 0.8}}, false);                      // 13
    mix(11, 4);                                                      // 14
    process("heat", 12, {{"T2", 313.15}}, true);                     // 15
    process("cool_dehum", 13, {{"T2", 284.0}, {"TS", 278.0}}, true); // 16
    process("adiabatic", 15, {{"RH2", 0.5}}, true);                  // 17
    process("steam", 14, {{"RH2", 0.9}}, true);                      // 18
    mix(16, 17);                                                     // 19
    return items;
}

} // namespace kelvaris::bench

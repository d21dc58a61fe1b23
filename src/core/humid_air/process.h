#pragma once
// The five air-handling processes at constant pressure, with their outlet states and their
// mass and energy balances.

#include "core/humid_air/state.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaris::core::humid_air {

// The parameters of a process; which ones a type reads, and which it needs, its entry in
// PROCESSES says.
struct ProcessParams {
    std::optional<double> T2;     // [K] outlet temperature (heat, cool_dehum)
    std::optional<double> TS;     // [K] coil surface temperature (cool_dehum)
    std::optional<double> RH2;    // [–] outlet relative humidity (adiabatic, steam)
    std::optional<double> TW;     // [K] spray water (adiabatic); none or 0: the inlet's TWB
    std::optional<double> TSTEAM; // [K] saturated steam (steam); none: 373.15 K
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
    bool operator==(const ProcessParams&) const = default;
};

struct ProcessRequest {
    std::string type;                 // a type of PROCESSES
    double P = 0;                     // [Pa]
    HumidAirProps in;                 // inlet state at P
    double flow = 0.0;                // [m³/s] volume flow at the inlet
    ProcessParams params;             // those of the type
    std::optional<HumidAirProps> in2; // second inlet (mix)
    double flow2 = 0.0;               // [m³/s] volume flow at the second inlet (mix)
};

// Mass flows [kg/s] and heat flows [W]; positive when supplied to the air.
struct ProcessBalance {
    double m_da = 0.0;           // [kg/s] dry air
    double Q = 0.0;              // [W]
    double Q_s = 0.0;            // [W] sensible part
    double Q_l = 0.0;            // [W] latent part
    double m_w = 0.0;            // [kg/s] water added (negative: condensate removed)
    std::optional<double> m_da1; // [kg/s] first stream (mix only)
    std::optional<double> m_da2; // [kg/s] second stream (mix only)
};

struct ProcessResult {
    HumidAirProps out;
    bool fog = false;
    ProcessBalance results;
    std::vector<std::string> warnings; // the outlet state's
};

// One parameter of a process type.
struct ProcessParameter {
    std::string_view key;                                    // its name in a project file
    std::optional<double> ProcessParams::*member;            // where a request holds it
    HaKey quantity;                                          // whose unit and input range it takes
    bool required;                                           // false: none takes the type's default
    std::optional<double> (*start)(const HumidAirProps& in); // [SI] a new process's value
};

// A process type: its calculation, given the request and the inlet's dry-air flow [kg/s],
// and its parameters in the order the panel shows them.
struct ProcessKind {
    std::string_view type;
    ProcessResult (*calculate)(const ProcessRequest& r, double m_da, Engine& engine);
    std::size_t count;
    std::array<ProcessParameter, 2> rows;
    constexpr std::span<const ProcessParameter> parameters() const { return {rows.data(), count}; }
};

namespace detail {
ProcessResult heating(const ProcessRequest& r, double m_da, Engine& engine);
ProcessResult cooling_coil(const ProcessRequest& r, double m_da, Engine& engine);
ProcessResult mixing(const ProcessRequest& r, double m_da, Engine& engine);
ProcessResult water_humidifier(const ProcessRequest& r, double m_da, Engine& engine);
ProcessResult steam_humidifier(const ProcessRequest& r, double m_da, Engine& engine);

inline constexpr double NO_VALUE = std::numeric_limits<double>::quiet_NaN();

// [K] Dry air has no dew point: the dry-bulb temperature stands in.
inline double dew_point(const HumidAirProps& in) {
    return in.TDP && *in.TDP != 0.0 ? *in.TDP : in.T.value_or(NO_VALUE);
}
} // namespace detail

// Every process type, in the order the interface lists them. The start values are about what
// a designer would try first from the inlet.
inline constexpr auto PROCESSES = std::to_array<ProcessKind>({
    {"heat",
     detail::heating,
     1,
     {{{"T2", &ProcessParams::T2, HaKey::T, true,
        [](const HumidAirProps& in) -> std::optional<double> {
            return in.T.value_or(detail::NO_VALUE) + 10.0;
        }}}}},
    {"cool_dehum",
     detail::cooling_coil,
     2,
     {{{"T2", &ProcessParams::T2, HaKey::T, true,
        [](const HumidAirProps& in) -> std::optional<double> {
            return std::max(in.T.value_or(detail::NO_VALUE) - 10.0, detail::dew_point(in) - 1.0);
        }},
       {"TS", &ProcessParams::TS, HaKey::T, true,
        [](const HumidAirProps& in) -> std::optional<double> {
            return detail::dew_point(in) - 6.0;
        }}}}},
    {"mix", detail::mixing, 0, {}},
    {"adiabatic",
     detail::water_humidifier,
     2,
     {{{"RH2", &ProcessParams::RH2, HaKey::RH, true,
        [](const HumidAirProps&) -> std::optional<double> { return 0.9; }},
       {"TW", &ProcessParams::TW, HaKey::T, false,
        [](const HumidAirProps& in) -> std::optional<double> { return in.TWB; }}}}},
    {"steam",
     detail::steam_humidifier,
     2,
     {{{"RH2", &ProcessParams::RH2, HaKey::RH, true,
        [](const HumidAirProps& in) -> std::optional<double> {
            return std::min(std::max(in.RH.value_or(0.0) + 0.2, 0.5), 0.95);
        }},
       {"TSTEAM", &ProcessParams::TSTEAM, HaKey::T, false,
        [](const HumidAirProps&) -> std::optional<double> { return 373.15; }}}}},
});

// The entry of a type; nullptr for an unknown one.
constexpr const ProcessKind* find_process(std::string_view type) {
    for (const ProcessKind& kind : PROCESSES)
        if (kind.type == type)
            return &kind;
    return nullptr;
}

// The parameters of a type; none for an unknown one.
inline std::span<const ProcessParameter> process_parameters(std::string_view type) {
    const ProcessKind* kind = find_process(type);
    return kind ? kind->parameters() : std::span<const ProcessParameter>{};
}

namespace detail {
struct ParamKeyList {
    std::array<std::string_view, 2 * PROCESSES.size()> keys{};
    std::size_t count = 0;
};

// The parameter keys of all types, each once, in table order.
constexpr ParamKeyList distinct_param_keys() {
    ParamKeyList list;
    for (const ProcessKind& kind : PROCESSES)
        for (const ProcessParameter& p : kind.parameters()) {
            const auto end = list.keys.begin() + static_cast<std::ptrdiff_t>(list.count);
            if (std::find(list.keys.begin(), end, p.key) == end)
                list.keys[list.count++] = p.key;
        }
    return list;
}

template <std::size_t N> constexpr std::array<std::string_view, N> first_keys(ParamKeyList list) {
    std::array<std::string_view, N> keys{};
    std::copy_n(list.keys.begin(), N, keys.begin());
    return keys;
}
} // namespace detail

// The parameter keys in the order they are written.
inline constexpr auto PARAM_KEYS =
    detail::first_keys<detail::distinct_param_keys().count>(detail::distinct_param_keys());

// The member of a parameter key of PARAM_KEYS; std::invalid_argument for any other key.
std::optional<double>& param(ProcessParams& params, std::string_view key);
const std::optional<double>& param(const ProcessParams& params, std::string_view key);

// One process at constant pressure. FluidError "condensation", "coil_temperatures",
// "invalid_input", "rh_target", "out_of_range" (also a water or steam temperature the library
// refuses; detail: its message), "unknown_process" (detail: the type), and those of the outlet
// state. A parameter the type requires but the request lacks is std::invalid_argument, as is
// a mix without its second inlet.
ProcessResult process(const ProcessRequest& params, Engine& engine = default_engine());

} // namespace kelvaris::core::humid_air

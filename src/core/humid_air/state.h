#pragma once
// Humid-air states on the property library's humid-air model (ASHRAE RP-1485): the key
// vocabulary, pressure from altitude, the property record of a state and the state from two
// inputs, fog included.
//
// Everything is SI and per kilogram of dry air; all states of one calculation share one total
// pressure P [Pa]. A value the model cannot give is NaN in an array and none in a record. The
// operations raise FluidError only with the codes listed at each; a caller's mistake (a key
// without a library name, arrays of different lengths, a missing required value) is
// std::invalid_argument. Every operation that reaches the library takes the engine as its last
// argument; nothing is kept between calls.

#include "core/engine.h"
#include "core/errors.h"

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvaris::core::humid_air {

// The quantities of a humid-air state; VHA (volume per kilogram of humid air) exists only to
// derive D and is never stored.
enum class HaKey { T, TWB, TDP, RH, W, WS, H, V, D, CP, PW, K, MU, VHA };

struct HaName {
    HaKey key;
    std::string_view name;
};

// Key -> the library's name for it, in this order; WS and D have none.
inline constexpr auto HA_NAMES = std::to_array<HaName>({{HaKey::T, "T"},
                                                        {HaKey::TWB, "B"},
                                                        {HaKey::TDP, "D"},
                                                        {HaKey::RH, "R"},
                                                        {HaKey::W, "W"},
                                                        {HaKey::H, "H"},
                                                        {HaKey::V, "Vda"},
                                                        {HaKey::CP, "C"},
                                                        {HaKey::PW, "P_w"},
                                                        {HaKey::K, "K"},
                                                        {HaKey::MU, "M"},
                                                        {HaKey::VHA, "Vha"}});

// The keys of a property record in display order.
inline constexpr auto STATE_KEYS =
    std::to_array<HaKey>({HaKey::T, HaKey::TWB, HaKey::TDP, HaKey::RH, HaKey::W, HaKey::WS,
                          HaKey::H, HaKey::V, HaKey::D, HaKey::CP, HaKey::PW, HaKey::K, HaKey::MU});

// Key -> unit quantity, in the order of STATE_KEYS. CP has no heat-capacity quantity of its
// own; "specific_entropy" has its units.
inline constexpr auto QUANTITY = std::to_array<HaName>({{HaKey::T, "temperature"},
                                                        {HaKey::TWB, "temperature"},
                                                        {HaKey::TDP, "temperature"},
                                                        {HaKey::RH, "relative_humidity"},
                                                        {HaKey::W, "humidity_ratio"},
                                                        {HaKey::WS, "humidity_ratio"},
                                                        {HaKey::H, "specific_energy"},
                                                        {HaKey::V, "specific_volume"},
                                                        {HaKey::D, "density"},
                                                        {HaKey::CP, "specific_entropy"},
                                                        {HaKey::PW, "pressure"},
                                                        {HaKey::K, "conductivity"},
                                                        {HaKey::MU, "dyn_viscosity"}});

struct HaInputPair {
    std::string_view name;
    HaKey k1;
    HaKey k2;
};

// The input pairs of a state, in offer order.
inline constexpr auto INPUT_PAIRS = std::to_array<HaInputPair>({{"T_RH", HaKey::T, HaKey::RH},
                                                                {"T_W", HaKey::T, HaKey::W},
                                                                {"T_TWB", HaKey::T, HaKey::TWB},
                                                                {"T_TDP", HaKey::T, HaKey::TDP},
                                                                {"T_H", HaKey::T, HaKey::H},
                                                                {"H_W", HaKey::H, HaKey::W},
                                                                {"H_RH", HaKey::H, HaKey::RH}});

// The text of a key ("T", "TWB", ..., "VHA") and back (none for an unknown text).
std::string_view key_name(HaKey key);
std::optional<HaKey> key_from_name(std::string_view name);
// The input pair of this name ("T_RH", ...); none for any other text.
const HaInputPair* find_input_pair(std::string_view name);
// The unit quantity of a key of STATE_KEYS; std::invalid_argument for VHA.
std::string_view quantity_of(HaKey key);

// The property record of one state. Every value is finite or none.
struct HumidAirProps {
    std::optional<double> T;     // [K] dry-bulb temperature
    std::optional<double> TWB;   // [K] wet-bulb temperature
    std::optional<double> TDP;   // [K] dew-point temperature
    std::optional<double> RH;    // [–] relative humidity 0..1
    std::optional<double> W;     // [kg/kg dry air] humidity ratio (total water for fog)
    std::optional<double> WS;    // [kg/kg dry air] humidity ratio of saturated air at T
    std::optional<double> H;     // [J/kg dry air] specific enthalpy
    std::optional<double> V;     // [m³/kg dry air] specific volume
    std::optional<double> D;     // [kg/m³] density of the humid air
    std::optional<double> CP;    // [J/(kg dry air·K)] specific heat capacity
    std::optional<double> PW;    // [Pa] partial pressure of the water vapour
    std::optional<double> K;     // [W/(m·K)] thermal conductivity
    std::optional<double> MU;    // [Pa·s] dynamic viscosity
    std::optional<double> W_LIQ; // [kg/kg dry air] liquid water of a fog state, else none

    // The value of a key of STATE_KEYS (none for VHA).
    std::optional<double> get(HaKey key) const;
    // Stores a value; a non-finite one becomes none. std::invalid_argument for VHA.
    void set(HaKey key, double value);
};

// ICAO standard atmosphere (troposphere) [Pa] at altitude z [m]. Unguarded: NaN from about
// 44.3 km up, which every caller's pressure check rejects.
double pressure_from_altitude(double z);

// Humidity ratio of saturated air [kg/kg] at T [K], NaN where saturation cannot be computed.
std::vector<double> saturation_w(std::span<const double> T, double p,
                                 Engine& engine = default_engine());
double saturation_w(double T, double p, Engine& engine = default_engine());

struct StateParams {
    double P = 0;                   // [Pa] total pressure
    std::string pair;               // a name of INPUT_PAIRS
    std::map<HaKey, double> values; // SI; must hold both keys of the pair
};

struct HumidAirState {
    HumidAirProps props;
    bool fog = false;
    std::vector<std::string> warnings; // empty, {"below_zero"} or {"fog"}
};

// The state of a request. FluidError "invalid_input" (P not > 0, a value not finite, W < 0),
// "rh_range" (RH outside 0..1), "supersaturated", "out_of_range". An unknown pair or a missing
// value is std::invalid_argument. A fog state (pair "H_W" beyond saturation) carries RH = 1
// exactly: its gas phase is saturated air.
HumidAirState state(const StateParams& params, Engine& engine = default_engine());

// One state of a batch: the state, or the FluidError `state` raises for it.
using StateOutcome = std::variant<HumidAirState, FluidError>;

// The states of many requests, each as `state` gives it, with the library asked once per
// output for all points of one pair and pressure (fog: once per step of the search). An
// unknown pair or a missing value is std::invalid_argument for the whole batch.
std::vector<StateOutcome> states(std::span<const StateParams> params,
                                 Engine& engine = default_engine());

// The building blocks of the humid-air module, shared by its states, processes and chart.
namespace detail {

// The humid-air routine over arrays: one array per output, in the order of `outputs`, each of
// the common length n of a1 and a2 (a length-1 array is repeated). NaN where a point cannot be
// computed. One library call per output; only when the library rejects the whole array is that
// output evaluated in smaller calls: point by point up to 16 points, longer arrays halved.
// std::invalid_argument for a key without a library name or for lengths that do not match.
std::vector<std::vector<double>> ha(std::span<const HaKey> outputs, HaKey k1,
                                    std::span<const double> a1, HaKey k2,
                                    std::span<const double> a2, double p,
                                    Engine& engine = default_engine());
// One output of `ha`.
std::vector<double> ha(HaKey output, HaKey k1, std::span<const double> a1, HaKey k2,
                       std::span<const double> a2, double p, Engine& engine = default_engine());
// One output at one point (NaN when it cannot be computed).
double ha(HaKey output, HaKey k1, double v1, HaKey k2, double v2, double p,
          Engine& engine = default_engine());

// Enthalpy [J/kg] of saturated liquid water ("liquid") or of dry saturated steam (any other
// text) at max(T, 273.16 K). The library's refusal (LibraryError) reaches the caller.
double water_h(double T, std::string_view phase = "liquid", Engine& engine = default_engine());

// All properties of the state (T, W), unsaturated or exactly saturated: eleven library
// evaluations. Never raises for a state the model cannot evaluate: what fails is none.
HumidAirProps full_state(double T, double W, double p, Engine& engine = default_engine());
// full_state over arrays (a length-1 array is repeated): the same eleven library calls for all.
std::vector<HumidAirProps> full_states(std::span<const double> T, std::span<const double> W,
                                       double p, Engine& engine = default_engine());
// full_states over arrays of one length whose saturation humidity ratios WS at T are known
// already: ten library calls.
std::vector<HumidAirProps> full_states(std::span<const double> T, std::span<const double> W,
                                       std::span<const double> WS, double p, Engine& engine);

// The state of two inputs of a pair, unchecked; only (H, W) turns water beyond saturation into
// a fog state. FluidError "supersaturated" or "out_of_range".
HumidAirState state_from(HaKey k1, double v1, HaKey k2, double v2, double p,
                         Engine& engine = default_engine());
HumidAirState hw_state(double H, double W, double p, Engine& engine = default_engine());

// Saturated air at the fog temperature carrying the rest of W as liquid: W and H as given,
// RH = 1, W_LIQ > 0. FluidError "out_of_range" when no fog temperature lies in
// 223.15..363.15 K. The temperature is the root of the energy balance in the first 1 K step of
// that span where the balance changes sign, narrowed to 1e-11 K.
HumidAirProps fog_state(double H, double W, double p, Engine& engine = default_engine());

} // namespace detail

} // namespace kelvaris::core::humid_air

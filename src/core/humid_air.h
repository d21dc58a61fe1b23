#pragma once
// Psychrometrics on the property library's humid-air model (ASHRAE RP-1485): properties over
// arrays, the full state from two inputs (fog included), the five air-handling processes with
// their balances, and the lines and coordinates of the Mollier h–x and psychrometric charts.
//
// Everything is SI and per kilogram of dry air; all states of one calculation share one total
// pressure P [Pa]. A value the model cannot give is NaN in an array and none in a record. The
// operations raise FluidError only with the codes listed at each; a caller's mistake (a key
// without a library name, arrays of different lengths, a missing required value) is
// std::invalid_argument. No state is kept between calls.

#include "core/diagrams.h"

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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
inline constexpr std::array<HaName, 12> HA_NAMES = {{{HaKey::T, "T"},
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
                                                     {HaKey::VHA, "Vha"}}};

// The keys of a property record in display order.
inline constexpr std::array<HaKey, 13> STATE_KEYS = {
    HaKey::T,  HaKey::TWB, HaKey::TDP, HaKey::RH, HaKey::W, HaKey::WS, HaKey::H,
    HaKey::V,  HaKey::D,   HaKey::CP,  HaKey::PW, HaKey::K, HaKey::MU};

// Key -> unit quantity, in the order of STATE_KEYS. CP has no heat-capacity quantity of its
// own; "specific_entropy" has its units.
inline constexpr std::array<HaName, 13> QUANTITY = {{{HaKey::T, "temperature"},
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
                                                     {HaKey::MU, "dyn_viscosity"}}};

struct HaInputPair {
    std::string_view name;
    HaKey k1;
    HaKey k2;
};

// The seven input pairs of a state, in offer order.
inline constexpr std::array<HaInputPair, 7> INPUT_PAIRS = {{{"T_RH", HaKey::T, HaKey::RH},
                                                            {"T_W", HaKey::T, HaKey::W},
                                                            {"T_TWB", HaKey::T, HaKey::TWB},
                                                            {"T_TDP", HaKey::T, HaKey::TDP},
                                                            {"T_H", HaKey::T, HaKey::H},
                                                            {"H_W", HaKey::H, HaKey::W},
                                                            {"H_RH", HaKey::H, HaKey::RH}}};

inline constexpr std::array<std::string_view, 5> PROCESS_TYPES = {"heat", "cool_dehum", "mix",
                                                                  "adiabatic", "steam"};
inline constexpr std::array<std::string_view, 2> CHART_TYPES = {"mollier", "psychro"};

// The text of a key ("T", "TWB", ..., "VHA") and back (none for an unknown text).
std::string_view key_name(HaKey key);
std::optional<HaKey> key_from_name(std::string_view name);
// The unit quantity of a key of STATE_KEYS; std::invalid_argument for VHA.
std::string_view quantity_of(HaKey key);

// The property record of one state. Every value is finite or none.
struct HumidAirProps {
    std::optional<double> T;   // [K] dry-bulb temperature
    std::optional<double> TWB; // [K] wet-bulb temperature
    std::optional<double> TDP; // [K] dew-point temperature
    std::optional<double> RH;  // [–] relative humidity 0..1
    std::optional<double> W;   // [kg/kg dry air] humidity ratio (total water for fog)
    std::optional<double> WS;  // [kg/kg dry air] humidity ratio of saturated air at T
    std::optional<double> H;   // [J/kg dry air] specific enthalpy
    std::optional<double> V;   // [m³/kg dry air] specific volume
    std::optional<double> D;   // [kg/m³] density of the humid air
    std::optional<double> CP;  // [J/(kg dry air·K)] specific heat capacity
    std::optional<double> PW;  // [Pa] partial pressure of the water vapour
    std::optional<double> K;   // [W/(m·K)] thermal conductivity
    std::optional<double> MU;  // [Pa·s] dynamic viscosity
    std::optional<double> W_LIQ; // [kg/kg dry air] liquid water of a fog state, else none

    // The value of a key of STATE_KEYS (none for VHA).
    std::optional<double> get(HaKey key) const;
    // Stores a value; a non-finite one becomes none. std::invalid_argument for VHA.
    void set(HaKey key, double value);
};

// ---- Property evaluation ---------------------------------------------------------------

// ICAO standard atmosphere (troposphere) [Pa] at altitude z [m]. Unguarded: NaN from about
// 44.3 km up, which every caller's pressure check rejects.
double pressure_from_altitude(double z);

// The humid-air routine over arrays: one array per output, in the order of `outputs`, each of
// the common length n of a1 and a2 (a length-1 array is repeated). NaN where a point cannot be
// computed. One library call per output; only when the library rejects the whole array is that
// output evaluated point by point. std::invalid_argument for a key without a library name or
// for lengths that do not match.
std::vector<std::vector<double>> _ha(std::span<const HaKey> outputs, HaKey k1,
                                     std::span<const double> a1, HaKey k2,
                                     std::span<const double> a2, double p);
// One output of `_ha`.
std::vector<double> _ha(HaKey output, HaKey k1, std::span<const double> a1, HaKey k2,
                        std::span<const double> a2, double p);
// One output at one point (NaN when it cannot be computed).
double _ha(HaKey output, HaKey k1, double v1, HaKey k2, double v2, double p);

// Humidity ratio of saturated air [kg/kg] at T [K], NaN where saturation cannot be computed.
std::vector<double> saturation_w(std::span<const double> T, double p);
double saturation_w(double T, double p);

// Enthalpy [J/kg] of saturated liquid water ("liquid") or of dry saturated steam (any other
// text) at max(T, 273.16 K). The library's refusal (LibraryError) reaches the caller.
double _water_h(double T, std::string_view phase = "liquid");

// All properties of the state (T, W), unsaturated or exactly saturated: eleven library
// evaluations. Never raises for a state the model cannot evaluate: what fails is none.
HumidAirProps _full_state(double T, double W, double p);

// ---- State from two inputs -------------------------------------------------------------

struct StateParams {
    double P = 0; // [Pa] total pressure
    std::string pair; // a name of INPUT_PAIRS
    std::map<HaKey, double> values; // SI; must hold both keys of the pair
};

struct HumidAirState {
    HumidAirProps props;
    bool fog = false;
    std::vector<std::string> warnings; // empty, {"below_zero"} or {"fog"}
};

// The state of a request. FluidError "invalid_input" (P not > 0, a value not finite, W < 0),
// "rh_range" (RH outside 0..1), "supersaturated", "out_of_range". An unknown pair or a missing
// value is std::invalid_argument.
HumidAirState state(const StateParams& params);

// The state of two inputs of a pair, unchecked; only (H, W) turns water beyond saturation into
// a fog state. FluidError "supersaturated" or "out_of_range".
HumidAirState _state_from(HaKey k1, double v1, HaKey k2, double v2, double p);
HumidAirState _hw_state(double H, double W, double p);

// Saturated air at the fog temperature carrying the rest of W as liquid: W and H as given,
// W_LIQ > 0. FluidError "out_of_range" when no fog temperature lies in 223.15..363.15 K.
HumidAirProps _fog_state(double H, double W, double p);

// ---- Air-handling processes ------------------------------------------------------------

struct ProcessRequest {
    std::string type; // one of PROCESS_TYPES
    double P = 0;     // [Pa]
    HumidAirProps in; // inlet state at P
    double flow = 0.0; // [m³/s] volume flow at the inlet
    std::optional<double> T2;     // [K] outlet temperature (heat, cool_dehum)
    std::optional<double> TS;     // [K] coil surface temperature (cool_dehum)
    std::optional<HumidAirProps> in2; // second inlet (mix)
    double flow2 = 0.0;           // [m³/s] volume flow at the second inlet (mix)
    std::optional<double> RH2;    // [–] outlet relative humidity (adiabatic, steam)
    std::optional<double> TW;     // [K] spray water (adiabatic); none or 0: the inlet's TWB
    std::optional<double> TSTEAM; // [K] saturated steam (steam); none: 373.15 K
};

// Mass flows [kg/s] and heat flows [W]; positive when supplied to the air.
struct ProcessBalance {
    double m_da = 0.0; // [kg/s] dry air
    double Q = 0.0;    // [W]
    double Q_s = 0.0;  // [W] sensible part
    double Q_l = 0.0;  // [W] latent part
    double m_w = 0.0;  // [kg/s] water added (negative: condensate removed)
    std::optional<double> m_da1; // [kg/s] first stream (mix only)
    std::optional<double> m_da2; // [kg/s] second stream (mix only)
};

struct ProcessResult {
    HumidAirProps out;
    bool fog = false;
    ProcessBalance results;
    std::vector<std::string> warnings; // the outlet state's
};

// One process at constant pressure. FluidError "condensation", "coil_temperatures",
// "invalid_input", "rh_target", "out_of_range", "unknown_process" (detail: the type), and
// those of the outlet state; the library's refusal of a water or steam temperature passes
// through. A value the type requires but the request lacks is std::invalid_argument.
ProcessResult process(const ProcessRequest& params);

// ---- Chart lines and coordinates -------------------------------------------------------

struct ChartParams {
    std::string type = "mollier"; // "mollier" or "psychro"
    double P = 0;    // [Pa]
    double Tmin = 0; // [K]
    double Tmax = 0; // [K]
    double Wmax = 0; // [kg/kg]
    // Any of "RH", "T", "H", "V", "TWB"; none: T, RH, H; empty: no lines.
    std::optional<std::vector<std::string>> families;
    double temp_step = 5.0;         // [K] aimed isotherm spacing
    double units_T_offset = -273.15; // [K] display temperature = T + offset
};

struct ChartCurve {
    std::vector<double> x;
    std::vector<double> y;
};

struct ChartRange {
    double Tmin = 0; // [K]
    double Tmax = 0; // [K]
    double Wmax = 0; // [kg/kg]
};

// A chart in SI chart coordinates: psychro x = T [K], y = W [kg/kg]; mollier x = W [kg/kg],
// y = h − shear·W [J/kg].
struct ChartData {
    std::string type;
    double P = 0;       // [Pa]
    double shear = 0.0; // [J/kg] Mollier skew, 0 for psychro
    ChartCurve sat;     // the saturation line
    std::vector<Isoline> lines; // families RH, T, H, V, TWB in this order, values ascending
    ChartRange range;
    // Mollier only: (y [J/kg], T [K]) where each isotherm meets W = 0.
    std::optional<std::vector<std::pair<double, double>>> Tticks;
};

// The lines of a chart. FluidError "bad_range" for a window that is not Tmin < Tmax,
// Wmax > 0, P > 0, for a temp_step that gives no isotherm count, and when the model gives no
// saturated state in the window or no finite Mollier skew.
ChartData chart(const ChartParams& params);

// The skew of the Mollier chart [J/kg]: the secant slope dh/dW of the 0 °C isotherm over its
// first 0.001 kg/kg at pressure p.
double mollier_shear(double p);

// A chart point as an input pair for `state` (P to be added by the caller).
struct ChartInput {
    std::string pair; // "T_W" (psychro) or "H_W" (mollier)
    std::map<HaKey, double> values;
};

// The chart position of a state; NaN for a coordinate whose value is none.
std::pair<double, double> to_chart_xy(const HumidAirProps& props, const ChartData& chart_data);
// The inverse of to_chart_xy.
ChartInput from_chart_xy(double x, double y, const ChartData& chart_data);

} // namespace kelvaris::core::humid_air

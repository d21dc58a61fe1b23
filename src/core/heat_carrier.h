#pragma once
// Heat carriers of hydronic circuits: water and aqueous solutions of monoethylene glycol (MEG)
// and monopropylene glycol (MPG). The balance sizes the flow that carries a duty between a
// supply and a return temperature, or the duty a volume flow carries, always through the
// enthalpy difference h(T_supply) − h(T_return), never c_p·Δt; the freeze-protection search
// finds the smallest glycol fraction that protects against a lowest temperature.
//
// Everything is SI: T [K], P [Pa], Q [W], ṁ [kg/s], V̇ [m³/s], pipe diameter [m], velocity
// [m/s]; glycol fractions are mass fractions 0–1. No state is kept between calls.

#include "core/errors.h"
#include "core/fluids.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvaris::core {

// The carrier kinds, in display order.
inline constexpr auto CARRIERS = std::to_array<std::string_view>({"water", "MEG", "MPG"});

// [–] The glycol fractions the calculator handles: the top of the freeze-protection search and
// of its table, and the range of the dialog's fraction input. Nothing clamps a fraction to it.
inline constexpr std::pair<double, double> FRACTION_RANGE{0.0, 0.6};

// The freezing point of water, which also stands for a solution without glycol.
inline constexpr double WATER_FREEZING_POINT = 273.15; // [K]

// [Pa] The highest system pressure a carrier is computed at: the top of water's reference
// equation, a hundred times the dialog's range. The glycol models have no pressure limit of
// their own and go on extrapolating (at 1e300 Pa a heat capacity of 1.7e294 J/(kg·K)).
inline constexpr double CARRIER_P_MAX = 1e9;

enum class CarrierMode {
    Duty, // the duty Q is given, the flow follows
    Flow, // the volume flow at the mean temperature is given, the duty follows
};

struct CarrierRequest {
    std::string kind;      // "water", "MEG" or "MPG"
    double fraction = 0.0; // [–] glycol fraction (0 also for "none"); water ignores it
    double P = 0.0;        // [Pa] system pressure
    double T_supply = 0.0; // [K]
    double T_return = 0.0; // [K]
    CarrierMode mode = CarrierMode::Duty;
    double Q = 0.0;    // [W] read in duty mode; its sign is ignored
    double flow = 0.0; // [m³/s] at the mean temperature, read in flow mode; sign ignored
    double D = 0.0;    // [m] inner pipe diameter; 0 means no pipe
};

// Every value is none where it is not finite.
struct CarrierResult {
    std::optional<double> T_mean;      // [K] 0.5·(T_supply + T_return)
    std::optional<double> dT;          // [K] |T_supply − T_return|
    std::optional<double> dh;          // [J/kg] |h(T_supply) − h(T_return)| at P
    std::optional<double> cp;          // [J/(kg·K)] mean heat capacity dh/dT
    std::optional<double> rho;         // [kg/m³] at T_mean
    std::optional<double> mu;          // [Pa·s] at T_mean
    std::optional<double> nu;          // [m²/s] at T_mean
    std::optional<double> lambda;      // [W/(m·K)] at T_mean
    std::optional<double> Pr;          // [–] at T_mean
    std::optional<double> Q;           // [W] never negative
    std::optional<double> m;           // [kg/s] never negative
    std::optional<double> V;           // [m³/s] ṁ/ρ(T_mean)
    std::optional<double> V_supply;    // [m³/s] ṁ/ρ(T_supply)
    std::optional<double> V_return;    // [m³/s] ṁ/ρ(T_return)
    std::optional<double> w;           // [m/s] mean velocity in the pipe; none without a pipe
    std::optional<double> Re;          // [–] w·d/ν; none without a pipe or without a usable ν
    std::vector<std::string> warnings; // "boiling" (water at or above its boiling temperature)
};

// The fluid of a carrier: water as "HEOS::Water" (the fraction ignored), a glycol as the
// library's incompressible solution at `fraction`. Raises FluidError "unknown_carrier" (detail:
// the kind) for any other kind.
FluidDescriptor carrier_fluid(std::string_view kind, double fraction = 0.0);

// [K] The freezing point of a carrier: 273.15 for water and for a fraction ≤ 0 without asking
// the library, else the library's "T_freeze" of the solution. None when the library refuses
// (a fraction outside its model) or gives no finite value, and for an unknown kind. A library
// failure other than a refusal passes on.
std::optional<double> freezing_point(std::string_view kind, double fraction,
                                     Engine& engine = default_engine());

// The balance of one circuit, with the carrier's properties at the mean temperature and, with a
// pipe, its velocity and Reynolds number. One three-point evaluation (supply, return, mean);
// water adds one boiling-temperature lookup (cached by the engine), a glycol one freezing point.
// Raises FluidError, the first failing check deciding:
//   "unknown_carrier" (detail: the kind), "invalid_input" (P, T_supply or T_return not finite
//   and > 0, P above CARRIER_P_MAX, or the duty or the flow the mode reads not finite),
//   "zero_dt" (|T_supply − T_return| < 1e-6 K), "carrier_frozen" (the colder temperature below
//   a known freezing point; detail: that point in K with two decimals, "273.15" for water),
//   "out_of_range" (an enthalpy or density not available, or no enthalpy difference).
// Water at or above its boiling temperature at P is computed on (with the library's vapour
// values) and warned about with "boiling".
CarrierResult heat_carrier(const CarrierRequest& request, Engine& engine = default_engine());

struct FreezeProtectionRequest {
    std::string kind;       // "MEG" or "MPG"
    double T_min = 0.0;     // [K] lowest temperature the system is exposed to
    double margin = 0.0;    // [K] the freezing point must not exceed T_min − margin
    double T_mean = 283.15; // [K] temperature of the table's properties
    double P = 300000.0;    // [Pa] pressure of the table's properties
};

struct FreezeTableRow {
    double fraction;                // [–] 0.10, 0.15, …, 0.60
    std::optional<double> T_freeze; // [K] none where the library gives none
    double rho;                     // [kg/m³] at T_mean and P; NaN where not available
    double cp;                      // [J/(kg·K)] likewise
    double mu;                      // [Pa·s] likewise
};

struct FreezeProtectionResult {
    double fraction = 0.0;             // [–] smallest protecting fraction; 0: no glycol needed
    std::optional<double> T_freeze;    // [K] at that fraction; 273.15 for 0
    std::vector<FreezeTableRow> table; // ascending fractions, 10 % to the top of FRACTION_RANGE
};

// The smallest glycol fraction whose freezing point is at or below T_min − margin, found by 50
// bisection steps on [0, 0.6] (the answer is the protecting end of the last bracket), and the
// solution's table at T_mean and P. A fraction without a known freezing point counts as not
// protecting. At most 75 library calls. Raises FluidError "unknown_carrier" (detail: the kind;
// also for "water"), "invalid_input" (T_min, margin, T_mean or P not finite, P not > 0 or above
// CARRIER_P_MAX; no library call) or "freeze_unreachable" (not even the top fraction protects).
FreezeProtectionResult freeze_protection(const FreezeProtectionRequest& request,
                                         Engine& engine = default_engine());

} // namespace kelvaris::core

#pragma once
// The five air-handling processes at constant pressure, with their outlet states and their
// mass and energy balances.

#include "core/humid_air/state.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaris::core::humid_air {

inline constexpr std::array<std::string_view, 5> PROCESS_TYPES = {"heat", "cool_dehum", "mix",
                                                                  "adiabatic", "steam"};

struct ProcessRequest {
    std::string type;                 // one of PROCESS_TYPES
    double P = 0;                     // [Pa]
    HumidAirProps in;                 // inlet state at P
    double flow = 0.0;                // [m³/s] volume flow at the inlet
    std::optional<double> T2;         // [K] outlet temperature (heat, cool_dehum)
    std::optional<double> TS;         // [K] coil surface temperature (cool_dehum)
    std::optional<HumidAirProps> in2; // second inlet (mix)
    double flow2 = 0.0;               // [m³/s] volume flow at the second inlet (mix)
    std::optional<double> RH2;        // [–] outlet relative humidity (adiabatic, steam)
    std::optional<double> TW;         // [K] spray water (adiabatic); none or 0: the inlet's TWB
    std::optional<double> TSTEAM;     // [K] saturated steam (steam); none: 373.15 K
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

// One process at constant pressure. FluidError "condensation", "coil_temperatures",
// "invalid_input", "rh_target", "out_of_range" (also a water or steam temperature the library
// refuses; detail: its message), "unknown_process" (detail: the type), and those of the outlet
// state. A value the type requires but the request lacks is std::invalid_argument.
ProcessResult process(const ProcessRequest& params, Engine& engine = default_engine());

} // namespace kelvaris::core::humid_air

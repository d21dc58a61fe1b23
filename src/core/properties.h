#pragma once
// The property engine: the property vocabulary, the vectorised evaluation with its detours
// around unreliable flash routines, the saturation-temperature solver and the single state.
// Property keys are texts ("T", "P", "D", "v", ...); a key outside the vocabulary is a caller's
// error (std::out_of_range or std::invalid_argument), never a FluidError.

#include "core/engine.h"
#include "core/errors.h"
#include "core/fluids.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvaris::core {

class PropertyLibrary;

// --- vocabulary --------------------------------------------------------------------------------

struct PropertyDef {
    std::string_view key;
    std::string_view library_name; // empty for the derived keys v, K, NU, A
    std::string_view quantity;     // unit quantity key
};

inline constexpr auto PROPERTIES = std::to_array<PropertyDef>({
    {"T", "T", "temperature"},
    {"P", "P", "pressure"},
    {"D", "Dmass", "density"},
    {"v", "", "specific_volume"},
    {"H", "Hmass", "specific_energy"},
    {"S", "Smass", "specific_entropy"},
    {"U", "Umass", "specific_energy"},
    {"CP", "Cpmass", "specific_entropy"},
    {"CV", "Cvmass", "specific_entropy"},
    {"K", "", "dimensionless"},
    {"W", "speed_of_sound", "speed"},
    {"MU", "viscosity", "dyn_viscosity"},
    {"NU", "", "kin_viscosity"},
    {"L", "conductivity", "conductivity"},
    {"A", "", "diffusivity"},
    {"PR", "Prandtl", "dimensionless"},
    {"BETA", "isobaric_expansion_coefficient", "expansion"},
    {"Z", "Z", "dimensionless"},
    {"Q", "Q", "dimensionless"},
    {"SIGMA", "surface_tension", "surface_tension"},
});

// The property keys in their order.
const std::vector<std::string>& property_keys();

// Index of a property key in PROPERTIES; throws std::out_of_range for any other key.
std::size_t property_index(std::string_view key);

// The unit quantity of a property key, or of the extra key "R" (latent heat). Throws
// std::out_of_range for any other key ("PHASE" included).
std::string quantity_of(std::string_view key);

struct InputPair {
    std::string_view code;
    std::string_view first;
    std::string_view second;
};

// clang-format off
inline constexpr auto INPUT_PAIRS = std::to_array<InputPair>({
    {"PT", "P", "T"}, {"PH", "P", "H"}, {"PS", "P", "S"},
    {"PQ", "P", "Q"}, {"TQ", "T", "Q"}, {"TD", "T", "D"},
    {"PD", "P", "D"}, {"HS", "H", "S"}, {"TS", "T", "S"},
});
// clang-format on

// The library's input name of each input key ("U" has one although no pair uses it).
// clang-format off
inline constexpr auto INPUT_NAMES = std::to_array<std::pair<std::string_view, std::string_view>>({
    {"T", "T"}, {"P", "P"}, {"H", "Hmass"}, {"S", "Smass"},
    {"D", "Dmass"}, {"Q", "Q"}, {"U", "Umass"},
});
// clang-format on

// The library's input name of an input key; throws std::out_of_range naming any other key.
std::string_view input_name(std::string_view key);

// The pair with this code; throws std::out_of_range for an unknown code.
const InputPair& input_pair(std::string_view code);
// The same, none for an unknown code.
const InputPair* find_input_pair(std::string_view code);

// Phase keys, in the order the display vocabulary lists them.
inline constexpr auto PHASE_KEYS = std::to_array<std::string_view>(
    {"liquid", "supercritical", "supercritical_gas", "supercritical_liquid", "critical_point",
     "gas", "twophase", "saturated_liquid", "saturated_vapor", "unknown"});

// ["PT"] for incompressible fluids, else the pair codes of INPUT_PAIRS in order.
std::vector<std::string> pairs_for(const FluidDescriptor& fluid);

// The phase key of a state from the library's phase number and the vapour quality.
std::string phase_key(const FluidDescriptor& fluid, std::optional<double> phase_index,
                      std::optional<double> quality = std::nullopt);

// --- vectorised evaluation ---------------------------------------------------------------------

// One array per requested key, in the order requested; element i belongs to input point i.
class PropertyArrays {
public:
    std::vector<std::pair<std::string, std::vector<double>>> entries;

    // The array of `key`; throws std::out_of_range when it was not requested.
    const std::vector<double>& operator[](std::string_view key) const;
    bool contains(std::string_view key) const;
};

// Evaluates properties of `fluid` at every point given by the inputs `in1`/`in2` (each one of
// "T", "P", "H", "S", "D", "Q", "U") with SI values `val1`/`val2`; a single value is repeated to
// the other input's length. `keys`: property keys, optionally with "PHASE"; empty means every
// key of PROPERTIES. NaN where a point cannot be computed; an H–S point outside the fluid's
// envelope (core/hs_envelope.h) is NaN without reaching the library, and one inside it is found
// by Newton's steps on (T, ρ) from the fluid's start grid where it lies in one phase, else by a
// search for its pressure on the (p, h) route (core/hs_search.h), whose outputs it takes. Raises
// no FluidError: an unknown key throws std::out_of_range, unequal lengths std::invalid_argument,
// both before any library call.
PropertyArrays evaluate(const FluidDescriptor& fluid, std::string_view in1,
                        const std::vector<double>& val1, std::string_view in2,
                        const std::vector<double>& val2, const std::vector<std::string>& keys = {},
                        Engine& engine = default_engine());

// Saturation temperature [K] of a Helmholtz-energy fluid at pressures `p` [Pa] and vapour
// qualities `q` [–] (a single value is repeated); NaN where it cannot be solved. Results are
// cached per fluid string and exact input values. Two longer sequences of unequal lengths
// throw std::invalid_argument; a fluid name the library does not know throws LibraryError.
inline constexpr int SAT_ITERATIONS = 50;      // refinement steps at the most
inline constexpr double SAT_TOLERANCE = 1e-10; // relative tolerance of the stopping test
std::vector<double>
saturation_temperature(const FluidDescriptor& fluid, const std::vector<double>& p,
                       const std::vector<double>& q, int iterations = SAT_ITERATIONS,
                       double tol = SAT_TOLERANCE, Engine& engine = default_engine());

namespace detail {

// The values of one vectorised library call: one column per output name, in their order.
struct RawResult {
    std::vector<std::string> outputs;
    std::vector<std::vector<double>> columns;

    // The column of `output`; throws std::out_of_range when it was not asked for.
    const std::vector<double>& operator[](std::string_view output) const;
    std::vector<double>& operator[](std::string_view output);
    bool contains(std::string_view output) const;
};

// Every output for every point in one library call. Input keys are those of INPUT_NAMES (an
// unknown one throws std::out_of_range naming it); a1 and a2 have equal lengths. An empty
// batch makes no call; a batch the library refuses is all NaN, and every non-finite value NaN.
RawResult raw(PropertyLibrary& library, const FluidDescriptor& fluid, std::string_view in1,
              std::span<const double> a1, std::string_view in2, std::span<const double> a2,
              const std::vector<std::string>& outputs);

// Element i of every entry, in order; none where the value is not finite.
std::vector<std::pair<std::string, std::optional<double>>> to_scalars(const PropertyArrays& arrays,
                                                                      std::size_t i = 0);

// The library's message of a refusal without the call it quotes (" : PropsSI(...)"), so that
// it can stand as the detail of a FluidError.
std::string refusal_reason(const LibraryError& refusal);

} // namespace detail

// --- single state ------------------------------------------------------------------------------

// The properties of one state, in PROPERTIES order; none where not finite.
struct PropertySet {
    std::array<std::optional<double>, PROPERTIES.size()> values;
    // The value of a property key; throws std::out_of_range for an unknown key.
    std::optional<double> operator[](std::string_view key) const;
};

struct Saturation {
    PropertySet liquid; // boiling liquid at the state's pressure
    PropertySet vapor;  // dew vapour at the state's pressure
};

struct StateRequest {
    FluidDescriptor fluid;
    std::string pair;                     // an input-pair code such as "PT"
    std::map<std::string, double> values; // the two SI inputs by input key
};

struct StateResult {
    PropertySet props;
    std::string phase; // a phase key
    std::optional<Saturation> saturation;
    std::vector<std::string> warnings; // "T_below_min", "T_above_max", "P_above_max", ...
};

// Bounds of the inputs that no state of a Helmholtz-energy fluid reaches, in the fluid's own
// scales: its specific gas constant R/M [J/(kg·K)], its highest temperature Tmax [K] and its
// critical density rhocrit [kg/m³]. An input beyond them is refused before the library is
// asked, whose flash routines search for seconds before giving up on such a pair.
inline constexpr double GAS_CONSTANT = 8.314462618; // [J/(mol·K)]
inline constexpr double ENERGY_BOUND = 1000;        // |H|, |U| up to this · R/M · Tmax
inline constexpr double ENTROPY_BOUND = 1000;       // |S| up to this · R/M
inline constexpr double DENSITY_BOUND = 100;        // D up to this · rhocrit

// One full state from two SI inputs: every property of PROPERTIES (the inputs exactly as
// given), the phase, the saturated liquid and vapour at the state's pressure (below the
// critical pressure of a Helmholtz-energy fluid) and the validity warnings. Raises FluidError
// "pair_not_supported" (detail: the pair), "invalid_input" (an input not finite, or T, P or D
// at or below 0), "quality_range" (Q outside [0, 1]) or "out_of_range" (an H, S, U or D input
// beyond the bounds above, or an H–S pair outside the fluid's envelope, detail empty, without
// a library call; or no T, P or D could be computed, detail: the library's own message, or
// empty, also for every H–S pair of a fluid with an envelope, whose flash is never asked). A
// missing input value throws std::out_of_range. The basic data and the envelope come from the
// engine's memo, so a state of a fluid seen before costs two library calls (the point, the two
// saturated points) plus those of a saturation temperature the engine has not solved yet; an
// H–S state costs the steps that find it instead of the point's one call, and the first H–S
// state of a fluid also samples its envelope and its start grid.
StateResult state(const StateRequest& request, Engine& engine = default_engine());

// Validity warnings of a state at T [K] and P [Pa].
std::vector<std::string> range_warnings(const FluidInfo& info, double T, double P);

} // namespace kelvaris::core

#pragma once
// Fluids: the descriptor that names a fluid, the library fluid string, the thin wrappers over
// the property library, the basic data of a fluid and the fluid catalogue.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kelvaris::core {

class PropertyLibrary;

// Names a fluid everywhere. A typed record always has a name, so "a descriptor without a name"
// cannot occur; an empty name simply gives a fluid string the library refuses.
struct FluidDescriptor {
    std::string name;                // the library's fluid name, used unchanged
    std::string backend = "HEOS";    // "HEOS" or "INCOMP"; compared exactly
    std::optional<double> fraction;  // [–] aqueous solutions only, 0..1 in the library's terms
    bool operator==(const FluidDescriptor&) const = default;
};

// "HEOS::Water", "INCOMP::MEG[0.3]" (fraction written as "%.6g" writes it), "INCOMP::DowQ".
std::string fluid_string(const FluidDescriptor& fluid);
bool is_incompressible(const FluidDescriptor& fluid); // backend == "INCOMP"
bool is_solution(const FluidDescriptor& fluid);       // incompressible and a fraction given

// Allowed fraction range [–] of the solution `name` (the bare library name); (0.0, 1.0) where
// the library gives none. Two library calls.
std::pair<double, double> fraction_limits(const std::string& name);
std::pair<double, double> fraction_limits(PropertyLibrary& library, const std::string& name);

// The property library's version text, unchanged.
std::string coolprop_version();
std::string coolprop_version(PropertyLibrary& library);

namespace detail {

// A fluid constant such as "Tcrit" of the fluid string `fluid_str`; none when the library
// refuses the request or gives a value that is not finite. Other library failures pass on.
std::optional<double> props1(PropertyLibrary& library, const std::string& key,
                             const std::string& fluid_str);

// A text parameter such as "aliases" of the fluid `name` (the bare library name, not a fluid
// string); "" when the library refuses the request. Other library failures pass on.
std::string param(PropertyLibrary& library, const std::string& name, const std::string& key);

} // namespace detail

// --- basic data --------------------------------------------------------------------------------

// Data of a Helmholtz-energy fluid.
struct HeosData {
    std::string formula;              // display form (subscript digits), "" when none
    std::string cas;
    std::vector<std::string> aliases;
    std::string ashrae34;             // "" when none or "UNKNOWN"
    bool pure = false;
    std::optional<double> M;          // [kg/mol]
    std::optional<double> Tcrit;      // [K]
    std::optional<double> pcrit;      // [Pa]
    std::optional<double> rhocrit;    // [kg/m³]
    std::optional<double> Ttriple;    // [K]
    std::optional<double> ptriple;    // [Pa]
    std::optional<double> pmax;       // [Pa]
    std::optional<double> gwp100;     // [–] none also when the library gives a negative value
    std::optional<double> odp;        // [–]
};

// Data of an incompressible liquid or solution.
struct IncompData {
    std::optional<double> T_freeze;   // [K]
    // Solutions only: (fraction_min, fraction_max) [–].
    std::optional<std::pair<double, double>> fraction_limits;
};

// Basic data of one fluid. Keys of the other kind of fluid are absent (the other variant
// alternative), never none.
struct FluidInfo {
    std::string name;
    std::string fluid_string;
    bool incompressible = false;
    std::optional<double> Tmin; // [K]
    std::optional<double> Tmax; // [K]
    std::variant<HeosData, IncompData> data;

    const HeosData* heos() const { return std::get_if<HeosData>(&data); }
    const IncompData* incomp() const { return std::get_if<IncompData>(&data); }
};

FluidInfo fluid_info(const FluidDescriptor& fluid);

// --- catalogue ---------------------------------------------------------------------------------

// Fluid categories in display order.
inline const std::vector<std::string> CATEGORIES = {
    "water", "refrigerant", "hydrocarbon", "gas", "other", "incomp_pure", "incomp_solution"};

struct CatalogEntry {
    std::string id;       // backend "::" name, solutions end in "[]"
    std::string name;
    std::string backend;
    std::string display;
    std::string category;
    std::vector<std::string> aliases;
    bool solution = false;
};

struct ListFluidsParams {
    std::optional<std::string> category; // none: every category
    std::optional<std::string> search;   // none: no filter
};

// The catalogue entries in catalogue order, filtered; the catalogue is built once per run.
std::vector<CatalogEntry> list_fluids(const ListFluidsParams& params = {});

// "C2H2F4" -> "C₂H₂F₄".
std::string pretty_formula(const std::string& formula);

} // namespace kelvaris::core

#pragma once
// Fluids: the descriptor that names a fluid, the library fluid string, the thin wrappers over
// the property library, the basic data of a fluid and the fluid catalogue.

#include "core/engine.h"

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
    std::string name;               // the library's fluid name, used unchanged
    std::string backend = "HEOS";   // "HEOS" or "INCOMP"; compared exactly
    std::optional<double> fraction; // [–] aqueous solutions only, 0..1 in the library's terms
    bool operator==(const FluidDescriptor&) const = default;
};

// "HEOS::Water", "INCOMP::MEG[0.3]" (fraction written as "%.6g" writes it), "INCOMP::DowQ".
std::string fluid_string(const FluidDescriptor& fluid);
bool is_incompressible(const FluidDescriptor& fluid); // backend == "INCOMP"
bool is_solution(const FluidDescriptor& fluid);       // incompressible and a fraction given

// Allowed fraction range [–] of the solution `name` (the bare library name); (0.0, 1.0) where
// the library gives none. Two library calls.
std::pair<double, double> fraction_limits(const std::string& name,
                                          Engine& engine = default_engine());

// The property library's version text, unchanged.
std::string coolprop_version(Engine& engine = default_engine());

namespace detail {

// A fluid constant such as "Tcrit" of the fluid string `fluid_str`; none when the library
// refuses the request or gives a value that is not finite. Other library failures pass on.
std::optional<double> props1(PropertyLibrary& library, const std::string& key,
                             const std::string& fluid_str);

// The freezing point [K] of an incompressible fluid string; none where the library gives none,
// and where its value is no physical temperature (at or below 1 K: LiBr gives a few 1e-10 K).
std::optional<double> freezing_point(PropertyLibrary& library, const std::string& fluid_str);

// A text parameter such as "aliases" of the fluid `name` (the bare library name, not a fluid
// string); "" when the library refuses the request. Other library failures pass on.
std::string param(PropertyLibrary& library, const std::string& name, const std::string& key);

} // namespace detail

// --- basic data --------------------------------------------------------------------------------

// Data of a Helmholtz-energy fluid.
struct HeosData {
    std::string formula; // display form (subscript digits), "" when none
    std::string cas;
    std::vector<std::string> aliases;
    std::string ashrae34; // "" when none or "UNKNOWN"
    bool pure = false;
    std::optional<double> M;       // [kg/mol]
    std::optional<double> Tcrit;   // [K]
    std::optional<double> pcrit;   // [Pa]
    std::optional<double> rhocrit; // [kg/m³]
    std::optional<double> Ttriple; // [K]
    std::optional<double> ptriple; // [Pa]
    std::optional<double> pmax;    // [Pa]
    std::optional<double> gwp100;  // [–] none also when the library gives a negative value
    std::optional<double> odp;     // [–]
};

// Data of an incompressible liquid or solution.
struct IncompData {
    std::optional<double> T_freeze; // [K]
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

// Basic data of `fluid`, straight from the library: 16 library calls for a Helmholtz-energy
// fluid, 3 for an incompressible liquid, 5 for a solution; nothing cached here (the engine's
// basic_data keeps them per fluid string). A value the library
// refuses or gives as not finite is none, a refused text "" (so a name the library does not
// know gives none and empty texts). Other library failures pass on.
FluidInfo fluid_info(const FluidDescriptor& fluid, Engine& engine = default_engine());

// The record's keys with their values in the order of the basic-data listing: name,
// fluid_string, incompressible, then for a solution fraction_min, fraction_max, then Tmin,
// Tmax, T_freeze; for a Helmholtz-energy fluid formula, cas, aliases, ashrae34, pure, Tmin,
// Tmax, M, Tcrit, pcrit, rhocrit, Ttriple, ptriple, pmax, gwp100, odp.
using FluidInfoValue =
    std::variant<std::string, bool, double, std::optional<double>, std::vector<std::string>>;
std::vector<std::pair<std::string, FluidInfoValue>> fluid_info_fields(const FluidInfo& info);

// --- catalogue ---------------------------------------------------------------------------------

// Fluid categories in display order.
inline const std::vector<std::string> CATEGORIES = {"water", "refrigerant", "hydrocarbon",    "gas",
                                                    "other", "incomp_pure", "incomp_solution"};

struct CatalogEntry {
    std::string id; // backend "::" name, solutions end in "[]"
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

// The catalogue of one property library: built from the library on the first request and
// reused afterwards. A build that fails (the library's error passes on) leaves no catalogue, so
// the next request builds it again. Hands out copies only.
class FluidCatalog {
public:
    explicit FluidCatalog(PropertyLibrary& library) : library_(library) {}

    // Entries in catalogue order whose category equals `category` (when given and not empty)
    // and whose lower-case display name or one of whose lower-case aliases contains the
    // trimmed, lower-case `search` (when not empty).
    std::vector<CatalogEntry> list(const ListFluidsParams& params = {});

private:
    PropertyLibrary& library_;
    std::optional<std::vector<CatalogEntry>> entries_;
};

// `FluidCatalog::list` of the engine's catalogue, built once per engine (for the program's own
// engine once per run).
std::vector<CatalogEntry> list_fluids(const ListFluidsParams& params = {},
                                      Engine& engine = default_engine());

// The library's formula notation in display form: "C_{2}F_{4}H_{2}" -> "C₂F₄H₂", a count of
// exactly "1" left out, text outside the element groups dropped; "" for "" and "N/A".
std::string pretty_formula(const std::string& formula);

namespace detail {

// The two refrigerant numbers beginning with R7 that still count as refrigerants.
inline const std::vector<std::string> INORGANIC_REFRIGERANTS = {"R717", "R744"};

// The items of a comma-separated list, exactly as written between the commas; empty items
// dropped, nothing trimmed.
std::vector<std::string> split_list(const std::string& text);

// The refrigerant number ("R134a", "R744") of a fluid: its name when the name has that form,
// else the first alias that has it, else "". Returned as written.
std::string r_number(const std::string& name, const std::vector<std::string>& aliases);

// The category key of a Helmholtz-energy fluid from its name, library formula and refrigerant
// number.
std::string classify(const std::string& name, const std::string& formula,
                     const std::string& r_number);

// Element symbol -> count (as written) of a formula in the library's notation "C_{2}H_{6}".
std::map<std::string, std::string> elements(const std::string& formula);

// Lower case without the characters that are not letters, digits or underscores.
std::string norm(const std::string& text);

// Every fluid of the library, in catalogue order. Library errors pass on.
std::vector<CatalogEntry> build_catalog(PropertyLibrary& library);

} // namespace detail

} // namespace kelvaris::core

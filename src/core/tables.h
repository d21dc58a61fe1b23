#pragma once
// Property tables of one fluid in SI: along saturation (stepped by temperature or pressure),
// along an isobar and along an isotherm. The whole grid is evaluated at once.

#include "core/fluids.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kelvaris::core {

// Limit on the regular points of a grid; with the stop appended a table holds up to 5001 rows.
inline constexpr std::size_t MAX_ROWS = 5000;

// The kinds offered for a fluid that has saturation, in this order.
const std::vector<std::string>& TABLE_KINDS();
// Column keys of a table whose request names none.
const std::vector<std::string>& DEFAULT_SAT_PROPS();
const std::vector<std::string>& DEFAULT_SINGLE_PROPS();
// Keys allowed in a saturation table (the property keys without T, P and Q, then "R", the
// latent heat) and in an isobar or isotherm table (the property keys without T and P).
const std::vector<std::string>& SAT_PROPS();
const std::vector<std::string>& SINGLE_PROPS();

struct PropertyTableRequest {
    FluidDescriptor fluid;
    std::string kind;                              // "sat_T", "sat_P", "isobar", "isotherm"
    double start = 0;                              // [K] or [Pa], by kind
    double stop = 0;                               // [K] or [Pa]
    double step = 0;                               // [K] or [Pa]
    std::optional<double> P;                       // [Pa] fixed pressure of an isobar
    std::optional<double> T;                       // [K] fixed temperature of an isotherm
    std::optional<std::vector<std::string>> props; // column keys; none: the kind's defaults
};

// Which side of the saturation a column belongs to: none, boiling liquid (x = 0) or dry
// vapour (x = 1).
enum class Side { None, L, V };

struct TableColumn {
    std::string key; // a property key or "R"
    Side side = Side::None;
    bool operator==(const TableColumn&) const = default;
};

struct PropertyTable {
    std::vector<TableColumn> columns;
    std::vector<std::vector<double>> values;       // rows × columns in SI, NaN where failed
    std::optional<std::vector<std::string>> phase; // a phase key per row; none for saturation
    std::size_t rows = 0;
};

// ["isobar"] for incompressible fluids, else the kinds of TABLE_KINDS.
std::vector<std::string> kinds_for(const FluidDescriptor& fluid);

// Raises FluidError "table_not_supported" (detail: the kind), "bad_range", "too_many_rows"
// (detail "5000") or "no_saturation", checked in this order.
PropertyTable property_table(const PropertyTableRequest& request,
                             Engine& engine = default_engine());

} // namespace kelvaris::core

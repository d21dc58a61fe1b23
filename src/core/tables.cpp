/*
 * Builds a property table by turning a request into a grid of points, evaluating every needed
 * property over the whole grid, and stacking the resulting arrays into rows. The entry point
 * checks the kind against the fluid, makes the grid, then branches to saturation or single-phase.
 * Both branches filter the column keys first and widen them with keys needed only internally, so
 * what is evaluated and what is shown are separate lists. Columns are gathered as pointers to
 * arrays owned by the branch, and these must stay alive and unresized until the rows are copied
 * out. Saturation tables drop grid points without a saturation state, whereas isobars and
 * isotherms keep every point.
 */
#include "core/tables.h"

#include "core/errors.h"
#include "core/properties.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvaris::core {

namespace {

std::vector<std::string> property_keys_without(std::initializer_list<std::string_view> left_out) {
    std::vector<std::string> keys;
    for (const auto& key : property_keys())
        if (std::find(left_out.begin(), left_out.end(), key) == left_out.end())
            keys.push_back(key);
    return keys;
}

bool contains(const std::vector<std::string>& list, std::string_view key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

// The request's keys that the kind allows, in the request's order, repeats kept.
std::vector<std::string> column_keys(const std::optional<std::vector<std::string>>& props,
                                     const std::vector<std::string>& defaults,
                                     const std::vector<std::string>& allowed) {
    // Keys outside the allowed list are dropped without an error. A request holding an empty list
    // is not the same as one without a list: it yields no property columns instead of the
    // defaults.
    std::vector<std::string> keys;
    for (const auto& key : props ? *props : defaults)
        if (contains(allowed, key))
            keys.push_back(key);
    return keys;
}

// Each key once, in sorted order.
std::vector<std::string> unique_sorted(std::vector<std::string> keys) {
    // Sorting must come first, since std::unique removes only neighbouring duplicates.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// start + step × i (multiplied, not summed), with stop appended when the last regular point
// falls short of it by more than a billionth of a step.
std::vector<double> grid(double start, double stop, double step) {
    // A start equal to stop is accepted and gives a single point.
    if (!std::isfinite(start) || !std::isfinite(stop) || !std::isfinite(step) || step <= 0 ||
        stop < start)
        throw FluidError("bad_range");
    // The 1e-9 lets a whole number of steps count its last point when the division falls a
    // little short (0.3 / 0.1). Compared in double before any integer conversion: a span that
    // overflows to infinity must not reach the cast.
    const double q = (stop - start) / step + 1e-9;
    // Written as a negation so that a NaN is refused along with a too large value. A span of
    // exactly 5000 steps is refused too, as it would need 5001 regular points.
    if (!(q < static_cast<double>(MAX_ROWS)))
        throw FluidError("too_many_rows", std::to_string(MAX_ROWS));
    // The extra one counts the start itself: 0 to 10 by 3 gives q of about 3.33, so n is 4 and the
    // regular points are 0, 3, 6 and 9.
    const auto n = static_cast<std::size_t>(std::floor(q)) + 1;
    std::vector<double> points;
    points.reserve(n + 1);
    // Multiplying keeps rounding errors from building up along the grid.
    for (std::size_t i = 0; i < n; ++i)
        points.push_back(start + step * static_cast<double>(i));
    // For 0 to 10 by 3 the last regular point is 9, so 10 is appended. For 0 to 0.3 by 0.1 the
    // last point is already 0.3 within rounding, and the tolerance prevents a near duplicate row.
    if (stop - points.back() > step * 1e-9)
        points.push_back(stop);
    return points;
}

bool is_pure(const FluidDescriptor& fluid, Engine& engine) {
    const FluidInfo info = fluid_info(fluid, engine);
    const HeosData* heos = info.heos();
    return !heos || heos->pure; // without the field a fluid counts as pure
}

// Stacks column arrays into rows, keeping the rows that `keep` selects.
std::vector<std::vector<double>> stack_rows(const std::vector<const std::vector<double>*>& cols,
                                            std::size_t n, const std::vector<bool>& keep) {
    std::vector<std::vector<double>> rows;
    for (std::size_t i = 0; i < n; ++i) {
        // The mask and every column need at least n entries, because neither is bounds-checked
        // here.
        if (!keep[i])
            continue;
        std::vector<double> row;
        row.reserve(cols.size());
        for (const auto* col : cols)
            row.push_back((*col)[i]);
        rows.push_back(std::move(row));
    }
    return rows;
}

PropertyTable saturation_table(const PropertyTableRequest& request,
                               const std::vector<double>& points, Engine& engine) {
    const auto keys = column_keys(request.props, DEFAULT_SAT_PROPS(), SAT_PROPS());
    const std::string variable = request.kind == "sat_T" ? "T" : "P";
    const std::string other = variable == "T" ? "P" : "T";
    const bool latent = contains(keys, "R");

    // "R" is not asked of the engine but computed below from "H", which is therefore evaluated
    // even when it is not a column. The other saturation variable is always needed, for its own
    // column and for the row filter. In a sat_T table, keys D and R become D, H and P.
    std::vector<std::string> evaluated;
    for (const auto& key : keys)
        if (key != "R")
            evaluated.push_back(key);
    evaluated.push_back(other);
    if (latent)
        evaluated.push_back("H");
    evaluated = unique_sorted(std::move(evaluated));

    // Quality 0 gives the boiling liquid and quality 1 the dry vapour, both over the same grid, so
    // index i means the same point in both results.
    const PropertyArrays liquid =
        evaluate(request.fluid, variable, points, "Q", std::vector<double>{0.0}, evaluated, engine);
    const PropertyArrays vapor =
        evaluate(request.fluid, variable, points, "Q", std::vector<double>{1.0}, evaluated, engine);
    const bool pure = is_pure(request.fluid, engine);

    // Declared outside the condition because the column list keeps a pointer to it until the rows
    // are stacked.
    std::vector<double> heat;
    if (latent) {
        const auto& h_l = liquid["H"];
        const auto& h_v = vapor["H"];
        heat.resize(points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            heat[i] = h_v[i] - h_l[i];
    }

    PropertyTable table;
    std::vector<const std::vector<double>*> arrays;
    auto add = [&](const std::string& key, Side side, const std::vector<double>& values) {
        table.columns.push_back({key, side});
        arrays.push_back(&values);
    };
    add(variable, Side::None, points);
    // A pure fluid boils and condenses at one pressure for a given temperature, so one column
    // serves both sides. A mixture has differing bubble and dew values and needs two.
    if (pure) {
        add(other, Side::None, liquid[other]);
    } else {
        add(other, Side::L, liquid[other]);
        add(other, Side::V, vapor[other]);
    }
    // Column order follows the request. For a pure fluid in a sat_T table, keys D and R give T, P,
    // D liquid, D vapour, R.
    for (const auto& key : keys) {
        if (key == "R") {
            add(key, Side::None, heat);
        } else {
            add(key, Side::L, liquid[key]);
            add(key, Side::V, vapor[key]);
        }
    }

    // A grid value without a saturation state has no finite other variable on one side; this
    // holds for pure fluids too, whose vapour side is not shown.
    const auto& other_l = liquid[other];
    const auto& other_v = vapor[other];
    std::vector<bool> keep(points.size());
    // Only the other saturation variable decides: a row whose requested property failed still
    // stays, with its non-finite value.
    for (std::size_t i = 0; i < points.size(); ++i)
        keep[i] = std::isfinite(other_l[i]) && std::isfinite(other_v[i]);
    table.values = stack_rows(arrays, points.size(), keep);
    if (table.values.empty())
        throw FluidError("no_saturation");
    // Counts the kept rows, which can be fewer than the grid points.
    table.rows = table.values.size();
    return table;
}

PropertyTable single_phase_table(const PropertyTableRequest& request,
                                 const std::vector<double>& points, Engine& engine) {
    const auto keys = column_keys(request.props, DEFAULT_SINGLE_PROPS(), SINGLE_PROPS());
    const bool isobar = request.kind == "isobar";
    const std::string variable = isobar ? "T" : "P";
    const std::string fixed_key = isobar ? "P" : "T";
    const std::optional<double>& fixed = isobar ? request.P : request.T;
    // A missing fixed value is reported as a caller's error, not as a FluidError.
    if (!fixed)
        throw std::invalid_argument("property table request without its fixed " + fixed_key);

    // Quality and phase index are needed to name the phase of each row. They go into the evaluated
    // list alone, so neither becomes a column unless requested.
    std::vector<std::string> evaluated = keys;
    evaluated.push_back("Q");
    evaluated = unique_sorted(std::move(evaluated));
    evaluated.push_back("PHASE");
    const PropertyArrays result = evaluate(request.fluid, fixed_key, std::vector<double>{*fixed},
                                           variable, points, evaluated, engine);

    PropertyTable table;
    std::vector<const std::vector<double>*> arrays;
    table.columns.push_back({variable, Side::None});
    arrays.push_back(&points);
    for (const auto& key : keys) {
        table.columns.push_back({key, Side::None});
        arrays.push_back(&result[key]);
    }
    // Nothing is filtered here, which keeps row i, grid point i and phase i aligned.
    table.values = stack_rows(arrays, points.size(), std::vector<bool>(points.size(), true));

    const auto& phase_index = result["PHASE"];
    const auto& quality = result["Q"];
    std::vector<std::string> phases;
    phases.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        phases.push_back(phase_key(request.fluid, phase_index[i], quality[i]));
    table.phase = std::move(phases);
    table.rows = points.size();
    return table;
}

} // namespace

const std::vector<std::string>& TABLE_KINDS() {
    static const std::vector<std::string> kinds = {"sat_T", "sat_P", "isobar", "isotherm"};
    return kinds;
}

const std::vector<std::string>& DEFAULT_SAT_PROPS() {
    static const std::vector<std::string> keys = {"D", "v", "H", "R", "S"};
    return keys;
}

const std::vector<std::string>& DEFAULT_SINGLE_PROPS() {
    static const std::vector<std::string> keys = {"D", "v", "H", "S", "CP", "MU", "L", "PR"};
    return keys;
}

// The list is built on the first call and then shared, so returned references stay valid.
const std::vector<std::string>& SAT_PROPS() {
    static const std::vector<std::string> keys = [] {
        auto k = property_keys_without({"T", "P", "Q"});
        k.push_back("R");
        return k;
    }();
    return keys;
}

// Unlike in a saturation table, Q is not excluded here.
const std::vector<std::string>& SINGLE_PROPS() {
    static const std::vector<std::string> keys = property_keys_without({"T", "P"});
    return keys;
}

std::vector<std::string> kinds_for(const FluidDescriptor& fluid) {
    // Incompressible liquids have no saturation, and no isotherm is offered for them either.
    if (is_incompressible(fluid))
        return {"isobar"};
    return TABLE_KINDS();
}

PropertyTable property_table(const PropertyTableRequest& request, Engine& engine) {
    // Passing this check leaves only four possible kinds, so whatever is not a saturation kind
    // below must be an isobar or an isotherm.
    if (!contains(kinds_for(request.fluid), request.kind))
        throw FluidError("table_not_supported", request.kind);
    const std::vector<double> points = grid(request.start, request.stop, request.step);
    if (request.kind == "sat_T" || request.kind == "sat_P")
        return saturation_table(request, points, engine);
    return single_phase_table(request, points, engine);
}

} // namespace kelvaris::core

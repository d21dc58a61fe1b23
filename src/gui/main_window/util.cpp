/*
 * Prepares plain values for the main window without touching its widgets: spin setups, default
 * inputs, the stored unit choice, the rows of a fluid's basic data and a project path from the
 * command line. The unit choice makes a round trip, written as JSON text by units_to_json_text and
 * read back by units_from_settings, and both pass it through core::resolve_units. Input that
 * cannot be used leads to a default or an empty result.
 */
#include "gui/main_window/util.h"

#include <nlohmann/json.hpp>

#include <QFileInfo>

#include <string>

namespace kelvaris::gui {

SpinSetup spin_setup(std::string_view quantity, std::string_view unit) {
    return find_spin_setup(SPIN_RANGES, quantity, unit, SPIN_FALLBACK);
}

// Values are in SI: 101325 Pa is one standard atmosphere and 293.15 K is 20 °C. Callers convert
// them for display and have to cope with an empty result for other keys.
std::optional<double> default_input(std::string_view key) {
    if (key == "P")
        return 101325.0;
    if (key == "T")
        return 293.15;
    if (key == "Q")
        return 1.0;
    return std::nullopt;
}

core::UnitChoice units_from_settings(const QVariant& stored) {
    // On INI stores a text comes back as QString; a list or anything else is not a choice.
    if (stored.isValid() && stored.userType() != QMetaType::QString)
        return core::resolve_units(std::nullopt);
    // An absent setting becomes an empty object and so takes the same path as a stored one.
    const std::string text = stored.isValid() ? stored.toString().toStdString() : "{}";
    const auto parsed = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
    // Damaged text parses to a discarded value instead of throwing, and that is no object either.
    if (!parsed.is_object())
        return core::resolve_units(std::nullopt);
    core::UnitChoice given;
    for (const auto& [quantity, label] : parsed.items()) {
        // A nested list or object rejects the whole choice, while a number, true or null drops
        // just its own entry: {"a": 5, "b": "x"} passes on b, {"a": [], "b": "x"} passes on
        // nothing.
        if (label.is_structured())
            return core::resolve_units(std::nullopt);
        if (label.is_string())
            given.set(quantity, label.get<std::string>());
    }
    return core::resolve_units(given);
}

QString units_to_json_text(const core::UnitChoice& units) {
    // The library writes each escaped text; only the separators are ours.
    const auto escaped = [](const std::string& text) {
        return nlohmann::ordered_json(text).dump(-1, ' ', /*ensure_ascii=*/true);
    };
    std::string out = "{";
    bool first = true;
    const core::UnitChoice complete = core::resolve_units(units); // DEFAULT_UNITS order
    for (const auto& [quantity, label] : complete.entries()) {
        if (!first)
            out += ", ";
        first = false;
        out += escaped(quantity) + ": " + escaped(label);
    }
    out += "}";
    return QString::fromStdString(out);
}

namespace {

// M, the critical density and pmax: a zero is as good as missing.
bool missing_or_zero(const std::optional<double>& v) { return !v || *v == 0.0; }

} // namespace

InfoRows info_rows(const core::FluidInfo& info, bool incompressible, const ValueText& fmt_t,
                   const ValueText& fmt_p, const QString& mixture_text) {
    InfoRows rows;
    // Has to be a named local, since h refers to it until the end when the fluid has no such data.
    const core::HeosData none;
    const core::HeosData& h = info.heos() ? *info.heos() : none;
    const std::optional<double> T_freeze = info.incomp() ? info.incomp()->T_freeze : std::nullopt;
    const QString dash = QStringLiteral("–");
    const auto text = [](const std::string& t) { return QString::fromStdString(t); };

    rows.formula.visible = !incompressible;
    rows.M.visible = !incompressible;
    rows.crit.visible = !incompressible;
    rows.triple.visible = !incompressible;
    // A solution always names its freezing point, "–" where the library has none for it.
    const bool solution = info.incomp() && info.incomp()->fraction_limits;
    rows.freeze.visible = incompressible && (T_freeze.has_value() || solution);
    rows.safety.visible = !incompressible && !h.ashrae34.empty();
    rows.gwp.visible = !incompressible && (h.gwp100 || h.odp);
    rows.cas.visible = !incompressible && !h.cas.empty() &&
                       !QString::fromStdString(h.cas).endsWith(QStringLiteral(".PPF"));

    rows.range = fmt_t(info.Tmin) + QStringLiteral(" … ") + fmt_t(info.Tmax);
    if (incompressible) {
        if (rows.freeze.visible)
            rows.freeze.text = fmt_t(T_freeze);
        return rows;
    }
    rows.formula.text = h.formula.empty() ? mixture_text : text(h.formula);
    // Converts kg/mol to g/mol: 0.018015 becomes 18.015.
    rows.M.text =
        missing_or_zero(h.M) ? dash : core::compact(*h.M * 1000, 6) + QStringLiteral(" g/mol");
    rows.crit.text = QStringLiteral("T = ") + fmt_t(h.Tcrit) + QStringLiteral("\np = ") +
                     fmt_p(h.pcrit) + QStringLiteral("\nρ = ") +
                     (missing_or_zero(h.rhocrit) ? dash : core::compact(h.rhocrit, 5)) +
                     QStringLiteral(" kg/m³");
    rows.triple.text =
        QStringLiteral("T = ") + fmt_t(h.Ttriple) + QStringLiteral("\np = ") + fmt_p(h.ptriple);
    rows.safety.text = h.ashrae34.empty() ? dash : text(h.ashrae34);
    // One known value is enough to show the row; the other half is then a dash.
    rows.gwp.text = (h.gwp100 ? core::compact(h.gwp100, 5) : dash) + QStringLiteral(" / ") +
                    (h.odp ? core::compact(h.odp, 3) : dash);
    rows.cas.text = h.cas.empty() ? dash : text(h.cas);
    if (!missing_or_zero(h.pmax))
        rows.range += QStringLiteral("\np ≤ ") + fmt_p(h.pmax);
    return rows;
}

std::optional<QString> pick_project_arg(const QStringList& arguments) {
    // Starts at 1 because argument 0 is the program itself; the first match wins.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // Lower-casing also accepts ".KVRS"; isFile turns away folders and paths that do not
        // exist.
        if (arg.toLower().endsWith(QStringLiteral(".kvrs")) && QFileInfo(arg).isFile())
            return arg;
    }
    return std::nullopt;
}

} // namespace kelvaris::gui

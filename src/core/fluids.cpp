#include "core/fluids.h"

#include "core/coolprop.h"
#include "core/engine.h"
#include "core/errors.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <regex>
#include <set>
#include <string_view>
#include <system_error>

namespace kelvaris::core {

// --- descriptor and fluid string ---------------------------------------------------------------

namespace {

// Six significant digits, fixed or exponent form by the rounded exponent, trailing zeros
// dropped: exactly what "%.6g" writes, without the locale's decimal separator.
std::string six_digits(double value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    if (ec != std::errc{})
        throw ValueError("cannot write the fraction of a fluid string");
    return std::string(buf, end);
}

} // namespace

std::string fluid_string(const FluidDescriptor& fluid) {
    if (is_solution(fluid))
        return "INCOMP::" + fluid.name + "[" + six_digits(*fluid.fraction) + "]";
    return fluid.backend + "::" + fluid.name;
}

bool is_incompressible(const FluidDescriptor& fluid) { return fluid.backend == "INCOMP"; }

bool is_solution(const FluidDescriptor& fluid) {
    return is_incompressible(fluid) && fluid.fraction.has_value();
}

// --- library wrappers --------------------------------------------------------------------------

namespace detail {

std::optional<double> props1(PropertyLibrary& library, const std::string& key,
                             const std::string& fluid_str) {
    double value;
    try {
        value = library.props1(key, fluid_str);
    } catch (const LibraryError&) {
        return std::nullopt;
    }
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> freezing_point(PropertyLibrary& library, const std::string& fluid_str) {
    constexpr double LOWEST = 1.0; // [K]
    const std::optional<double> T = props1(library, "T_freeze", fluid_str);
    return T && *T > LOWEST ? T : std::nullopt;
}

std::string param(PropertyLibrary& library, const std::string& name, const std::string& key) {
    try {
        return library.fluid_param_string(name, key);
    } catch (const LibraryError&) {
        return {};
    }
}

} // namespace detail

std::pair<double, double> fraction_limits(const std::string& name, Engine& engine) {
    // Any fraction makes this a solution's fluid string; the limits do not depend on it.
    const std::string s = "INCOMP::" + name + "[0.0]";
    const std::optional<double> lower = detail::props1(engine.library(), "fraction_min", s);
    const std::optional<double> upper = detail::props1(engine.library(), "fraction_max", s);
    return {lower.value_or(0.0), upper.value_or(1.0)};
}

std::string coolprop_version(Engine& engine) { return engine.library().version(); }

// --- basic data --------------------------------------------------------------------------------

namespace {

// Environmental figures below zero are the library's placeholders for "not known".
std::optional<double> non_negative(std::optional<double> value) {
    return value && *value < 0 ? std::nullopt : value;
}

// The text parameters, asked by the bare library name.
HeosData heos_texts(PropertyLibrary& library, const std::string& name) {
    HeosData d;
    d.formula = pretty_formula(detail::param(library, name, "formula")); // "N/A" gives ""
    d.cas = detail::param(library, name, "CAS");
    d.aliases = detail::split_list(detail::param(library, name, "aliases"));
    d.ashrae34 = detail::param(library, name, "ASHRAE34");
    if (d.ashrae34 == "UNKNOWN")
        d.ashrae34.clear();
    d.pure = detail::param(library, name, "pure") == "true";
    return d;
}

} // namespace

FluidInfo fluid_info(const FluidDescriptor& fluid, Engine& engine) {
    PropertyLibrary& library = engine.library();
    FluidInfo info;
    info.name = fluid.name;
    info.fluid_string = fluid_string(fluid);
    info.incompressible = is_incompressible(fluid);
    // Constants by the descriptor's own fluid string, so a solution's limits are those at its
    // fraction.
    const std::string& fs = info.fluid_string;
    auto constant = [&](const char* key) { return detail::props1(library, key, fs); };

    if (info.incompressible) {
        IncompData d;
        if (is_solution(fluid))
            d.fraction_limits = fraction_limits(fluid.name, engine);
        info.Tmin = constant("Tmin");
        info.Tmax = constant("Tmax");
        d.T_freeze = detail::freezing_point(library, fs); // at the solution's own fraction
        info.data = d;
        return info;
    }
    HeosData d = heos_texts(library, fluid.name);
    info.Tmin = constant("Tmin");
    info.Tmax = constant("Tmax");
    d.M = constant("M");
    d.Tcrit = constant("Tcrit");
    d.pcrit = constant("pcrit");
    d.rhocrit = constant("rhocrit");
    d.Ttriple = constant("Ttriple");
    d.ptriple = constant("ptriple");
    d.pmax = constant("pmax");
    d.gwp100 = non_negative(constant("GWP100"));
    d.odp = non_negative(constant("ODP"));
    info.data = std::move(d);
    return info;
}

std::vector<std::pair<std::string, FluidInfoValue>> fluid_info_fields(const FluidInfo& info) {
    std::vector<std::pair<std::string, FluidInfoValue>> f = {
        {"name", info.name},
        {"fluid_string", info.fluid_string},
        {"incompressible", info.incompressible},
    };
    if (const IncompData* d = info.incomp()) {
        if (d->fraction_limits) {
            f.emplace_back("fraction_min", d->fraction_limits->first);
            f.emplace_back("fraction_max", d->fraction_limits->second);
        }
        f.emplace_back("Tmin", info.Tmin);
        f.emplace_back("Tmax", info.Tmax);
        f.emplace_back("T_freeze", d->T_freeze);
        return f;
    }
    const HeosData& d = *info.heos();
    f.emplace_back("formula", d.formula);
    f.emplace_back("cas", d.cas);
    f.emplace_back("aliases", d.aliases);
    f.emplace_back("ashrae34", d.ashrae34);
    f.emplace_back("pure", d.pure);
    f.emplace_back("Tmin", info.Tmin);
    f.emplace_back("Tmax", info.Tmax);
    f.emplace_back("M", d.M);
    f.emplace_back("Tcrit", d.Tcrit);
    f.emplace_back("pcrit", d.pcrit);
    f.emplace_back("rhocrit", d.rhocrit);
    f.emplace_back("Ttriple", d.Ttriple);
    f.emplace_back("ptriple", d.ptriple);
    f.emplace_back("pmax", d.pmax);
    f.emplace_back("gwp100", d.gwp100);
    f.emplace_back("odp", d.odp);
    return f;
}

// --- catalogue ---------------------------------------------------------------------------------

namespace {

// The library's fluid names and aliases are ASCII; bytes of other characters pass unchanged
// (never handed to tolower, which a negative char would make undefined).
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), ascii_lower);
    return text;
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Matched against a whole text, without regard to case.
const std::regex& r_number_pattern() {
    static const std::regex re(R"(RC?\d{2,4}[A-Za-z0-9()]*)", std::regex::icase);
    return re;
}

// Matched anywhere in a formula, with regard to case.
const std::regex& element_pattern() {
    static const std::regex re(R"(([A-Z][a-z]?)_\{(\d+)\})");
    return re;
}

// What the category rules look at.
struct FluidFacts {
    const std::string& name;
    std::set<std::string> symbols;
    std::string r_upper; // the refrigerant number in upper case, "" when none
};

bool only_symbols(const FluidFacts& f, std::initializer_list<const char*> allowed) {
    return std::all_of(f.symbols.begin(), f.symbols.end(), [&](const std::string& s) {
        return std::find(allowed.begin(), allowed.end(), s) != allowed.end();
    });
}

struct CategoryRule {
    bool (*holds)(const FluidFacts&);
    const char* category;
};

// Tried in order; the first rule that holds gives the category. The element rule for
// hydrocarbons comes before the refrigerant number: R290 (propane) is a hydrocarbon.
const auto CATEGORY_RULES = std::to_array<CategoryRule>({
    {[](const FluidFacts& f) { return f.name == "Water"; }, "water"},
    {[](const FluidFacts& f) {
         return f.symbols == std::set<std::string>{"C", "H"};
     },
     "hydrocarbon"},
    {[](const FluidFacts& f) { return !f.r_upper.empty() && !f.r_upper.starts_with("R7"); },
     "refrigerant"},
    {[](const FluidFacts& f) {
         const auto& inorganic = detail::INORGANIC_REFRIGERANTS;
         return std::find(inorganic.begin(), inorganic.end(), f.r_upper) != inorganic.end();
     },
     "refrigerant"},
    {[](const FluidFacts& f) { return !f.r_upper.empty(); }, "gas"},
    {[](const FluidFacts& f) {
         return f.symbols.empty() &&
                (f.name.ends_with("Hydrogen") || f.name.ends_with("Deuterium"));
     },
     "gas"},
    {[](const FluidFacts& f) { return f.symbols.empty(); }, "other"},
    {[](const FluidFacts& f) { return !f.symbols.contains("C"); }, "gas"},
    {[](const FluidFacts& f) {
         return only_symbols(f, {"C", "O"});
     },
     "gas"},
    {[](const FluidFacts&) { return true; }, "other"},
});

std::size_t category_index(const std::string& category) {
    return static_cast<std::size_t>(std::find(CATEGORIES.begin(), CATEGORIES.end(), category) -
                                    CATEGORIES.begin());
}

// Python's str.strip(): ASCII white space and the Unicode blanks (next line, no-break space,
// the typographic spaces, line and paragraph separators, ideographic space), in UTF-8.
// clang-format off
constexpr auto BLANKS = std::to_array<std::string_view>({
    " ",            "\t",           "\n",           "\v",           "\f",
    "\r",           "\x1c",         "\x1d",         "\x1e",         "\x1f",
    "\xc2\x85",     "\xc2\xa0",     "\xe1\x9a\x80", "\xe2\x80\x80", "\xe2\x80\x81",
    "\xe2\x80\x82", "\xe2\x80\x83", "\xe2\x80\x84", "\xe2\x80\x85", "\xe2\x80\x86",
    "\xe2\x80\x87", "\xe2\x80\x88", "\xe2\x80\x89", "\xe2\x80\x8a", "\xe2\x80\xa8",
    "\xe2\x80\xa9", "\xe2\x80\xaf", "\xe2\x81\x9f", "\xe3\x80\x80"});
// clang-format on

std::string trim_blanks(std::string_view text) {
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (std::string_view b : BLANKS) {
            if (text.starts_with(b)) {
                text.remove_prefix(b.size());
                trimmed = true;
            }
            if (text.ends_with(b)) {
                text.remove_suffix(b.size());
                trimmed = true;
            }
        }
    }
    return std::string(text);
}

CatalogEntry heos_entry(PropertyLibrary& library, const std::string& name) {
    std::vector<std::string> aliases = detail::split_list(detail::param(library, name, "aliases"));
    const std::string number = detail::r_number(name, aliases);
    std::string display = name;
    if (!number.empty() && !detail::norm(name).starts_with(detail::norm(number)))
        display += " (" + number + ")";
    std::string category = detail::classify(name, detail::param(library, name, "formula"), number);
    return {"HEOS::" + name,    name, "HEOS", std::move(display), std::move(category),
            std::move(aliases), false};
}

// The incompressible names of one library list, without the library's examples.
std::vector<std::string> incompressible_names(PropertyLibrary& library, const std::string& list) {
    std::vector<std::string> names = detail::split_list(library.global_param_string(list));
    std::erase_if(names, [](const std::string& n) { return n.starts_with("Example"); });
    return names;
}

bool matches_search(const CatalogEntry& entry, const std::string& search) {
    if (lower(entry.display).find(search) != std::string::npos)
        return true;
    return std::any_of(entry.aliases.begin(), entry.aliases.end(), [&](const std::string& a) {
        return lower(a).find(search) != std::string::npos;
    });
}

} // namespace

namespace detail {

std::vector<std::string> split_list(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        if (comma > start)
            items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

std::string r_number(const std::string& name, const std::vector<std::string>& aliases) {
    if (std::regex_match(name, r_number_pattern()))
        return name;
    for (const auto& alias : aliases)
        if (std::regex_match(alias, r_number_pattern()))
            return alias;
    return {};
}

std::map<std::string, std::string> elements(const std::string& formula) {
    // Counts stay text: an absurdly long count must not abort the catalogue, and only the
    // symbols decide the category.
    std::map<std::string, std::string> found;
    for (std::sregex_iterator it(formula.begin(), formula.end(), element_pattern()), end; it != end;
         ++it)
        found[(*it)[1].str()] = (*it)[2].str();
    return found;
}

std::string classify(const std::string& name, const std::string& formula,
                     const std::string& r_number) {
    FluidFacts facts{name, {}, upper(r_number)};
    for (const auto& [symbol, count] : elements(formula))
        facts.symbols.insert(symbol);
    for (const auto& rule : CATEGORY_RULES)
        if (rule.holds(facts))
            return rule.category;
    return "other"; // not reached: the last rule always holds
}

std::string norm(const std::string& text) {
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes of non-ASCII characters are kept: the letters of every script count.
        if (u >= 0x80 || std::isalnum(u) || c == '_')
            out += ascii_lower(c);
    }
    return out;
}

std::vector<CatalogEntry> build_catalog(PropertyLibrary& library) {
    std::vector<CatalogEntry> entries;
    for (const auto& name : split_list(library.global_param_string("FluidsList")))
        entries.push_back(heos_entry(library, name));
    for (const auto& name : incompressible_names(library, "incompressible_list_pure"))
        entries.push_back({"INCOMP::" + name, name, "INCOMP", name, "incomp_pure", {}, false});
    for (const auto& name : incompressible_names(library, "incompressible_list_solution"))
        entries.push_back(
            {"INCOMP::" + name + "[]", name, "INCOMP", name, "incomp_solution", {}, true});
    // Stable: entries equal in both keys keep the library's order. Plain byte order of the
    // lower-case display names, never the locale's collation.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CatalogEntry& a, const CatalogEntry& b) {
                         const std::size_t ca = category_index(a.category);
                         const std::size_t cb = category_index(b.category);
                         if (ca != cb)
                             return ca < cb;
                         return lower(a.display) < lower(b.display);
                     });
    return entries;
}

} // namespace detail

std::vector<CatalogEntry> FluidCatalog::list(const ListFluidsParams& params) {
    if (!entries_)
        entries_ = detail::build_catalog(library_); // set only once the build has succeeded
    const std::string category = params.category.value_or("");
    const std::string search = lower(trim_blanks(params.search.value_or("")));
    std::vector<CatalogEntry> out;
    for (const auto& entry : *entries_) {
        if (!category.empty() && entry.category != category)
            continue;
        if (!search.empty() && !matches_search(entry, search))
            continue;
        out.push_back(entry);
    }
    return out;
}

std::vector<CatalogEntry> list_fluids(const ListFluidsParams& params, Engine& engine) {
    return engine.catalog().list(params);
}

std::string pretty_formula(const std::string& formula) {
    static constexpr auto SUBSCRIPT =
        std::to_array<std::string_view>({"\u2080", "\u2081", "\u2082", "\u2083", "\u2084", "\u2085",
                                         "\u2086", "\u2087", "\u2088", "\u2089"});
    std::string out;
    for (std::sregex_iterator it(formula.begin(), formula.end(), element_pattern()), end; it != end;
         ++it) {
        out += (*it)[1].str();
        const std::string count = (*it)[2].str();
        if (count == "1")
            continue;
        for (char digit : count)
            out += SUBSCRIPT[static_cast<std::size_t>(digit - '0')];
    }
    return out; // "" and "N/A" hold no element group, so they give ""
}

} // namespace kelvaris::core

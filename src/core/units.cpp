#include "core/units.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace kelvaris::core {

namespace {

// Display value = SI value × factor + offset. The first unit of each quantity is its SI unit.
std::vector<QuantityUnits> build_units() {
    // clang-format off
    return {
        {"temperature", {{"K", 1, 0}, {"°C", 1, -273.15}}, "°C"},
        {"pressure", {{"Pa", 1, 0}, {"kPa", 0.001, 0}, {"bar", 0.00001, 0}, {"MPa", 0.000001, 0}},
         "bar"},
        {"density", {{"kg/m³", 1, 0}}, "kg/m³"},
        {"specific_volume", {{"m³/kg", 1, 0}, {"dm³/kg", 1000, 0}}, "m³/kg"},
        {"specific_energy", {{"J/kg", 1, 0}, {"kJ/kg", 0.001, 0}}, "kJ/kg"},
        {"specific_entropy", {{"J/(kg·K)", 1, 0}, {"kJ/(kg·K)", 0.001, 0}}, "kJ/(kg·K)"},
        {"speed", {{"m/s", 1, 0}}, "m/s"},
        {"dyn_viscosity", {{"Pa·s", 1, 0}, {"mPa·s", 1000, 0}, {"µPa·s", 1000000, 0}}, "mPa·s"},
        {"kin_viscosity", {{"m²/s", 1, 0}, {"mm²/s", 1000000, 0}}, "mm²/s"},
        {"conductivity", {{"W/(m·K)", 1, 0}, {"mW/(m·K)", 1000, 0}}, "W/(m·K)"},
        {"diffusivity", {{"m²/s", 1, 0}, {"mm²/s", 1000000, 0}}, "mm²/s"},
        {"surface_tension", {{"N/m", 1, 0}, {"mN/m", 1000, 0}}, "mN/m"},
        {"expansion", {{"1/K", 1, 0}, {"10⁻³/K", 1000, 0}}, "10⁻³/K"},
        {"molar_mass", {{"kg/mol", 1, 0}, {"g/mol", 1000, 0}}, "g/mol"},
        {"dimensionless", {{"–", 1, 0}}, "–"},
        {"fraction", {{"–", 1, 0}, {"%", 100, 0}}, "–"},
        {"humidity_ratio", {{"kg/kg", 1, 0}, {"g/kg", 1000, 0}}, "g/kg"},
        {"relative_humidity", {{"–", 1, 0}, {"%", 100, 0}}, "%"},
        {"power", {{"W", 1, 0}, {"kW", 0.001, 0}}, "kW"},
        {"volume_flow", {{"m³/s", 1, 0}, {"m³/h", 3600, 0}}, "m³/h"},
        {"mass_flow", {{"kg/s", 1, 0}, {"kg/h", 3600, 0}}, "kg/h"},
    };
    // clang-format on
}

const QuantityUnits* find_quantity(std::string_view quantity) {
    const auto& table = UNITS();
    auto it = std::find_if(table.begin(), table.end(),
                           [&](const QuantityUnits& q) { return q.quantity == quantity; });
    return it == table.end() ? nullptr : &*it;
}

const QuantityUnits& quantity_entry(std::string_view quantity) {
    if (const auto* q = find_quantity(quantity))
        return *q;
    throw std::out_of_range("unknown quantity: " + std::string(quantity));
}

const UnitDef* find_unit(const QuantityUnits& q, std::string_view unit) {
    auto it = std::find_if(q.units.begin(), q.units.end(),
                           [&](const UnitDef& u) { return u.label == unit; });
    return it == q.units.end() ? nullptr : &*it;
}

const UnitDef& unit_entry(std::string_view quantity, std::string_view unit) {
    if (const auto* u = find_unit(quantity_entry(quantity), unit))
        return *u;
    throw std::out_of_range("unknown unit of " + std::string(quantity) + ": " + std::string(unit));
}

// A factor below one is stored as the double nearest 1/n (0.00001 for bar), a little off the
// true value: dividing by it turns 1 bar into 99999.99999999999 Pa and shows it as "1,000000".
// On the way to SI such a factor is applied as a multiplication by its whole inverse n, which
// rounds once from the exact result: 1 bar is 100000 Pa. (The way back multiplies by the factor,
// whose error stays below half a unit in the last place, so 100000 Pa is exactly 1 bar.)
std::optional<double> whole_inverse(double factor) {
    if (!(factor > 0 && factor < 1))
        return std::nullopt;
    const double n = std::round(1.0 / factor);
    return 1.0 / n == factor ? std::optional(n) : std::nullopt;
}

// Below this share of the SI value, a display value of a unit with an offset is only the
// rounding left by subtracting two nearly equal numbers (273.1499999984 K is "-1,6·10⁻⁹ °C").
constexpr double OFFSET_NOISE = 1e-9;

// The decimals of the shortest text that reads back as `v` ("0.01": 2), or none for a text
// in exponent form.
std::optional<int> written_decimals(double v) {
    std::array<char, 32> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    const std::string_view text(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
    if (text.find('e') != std::string_view::npos)
        return std::nullopt;
    const auto point = text.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

// a − b as the double nearest the exact difference of the two numbers as written: typed 0.01 °C
// is 273.16 K, where the plain subtraction gives 273.15999999999997 K, which shows back as
// "0,01000000". Worked in whole units of the last decimal, which stay exact while below 2⁵⁰;
// anything longer is subtracted plainly.
double written_difference(double a, double b) {
    constexpr double EXACT = 1125899906842624.0; // 2⁵⁰
    constexpr auto POWERS = std::to_array<double>(
        {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15});
    const auto da = written_decimals(a), db = written_decimals(b);
    if (!da || !db || std::max(*da, *db) >= static_cast<int>(POWERS.size()))
        return a - b;
    const double scale = POWERS[static_cast<std::size_t>(std::max(*da, *db))];
    const double ia = std::round(a * scale), ib = std::round(b * scale);
    if (!(std::fabs(ia) < EXACT && std::fabs(ib) < EXACT))
        return a - b;
    return (ia - ib) / scale;
}

// One unit's conversion, with the whole inverse looked up once for a whole array.
struct Scale {
    explicit Scale(const UnitDef& u)
        : factor(u.factor), offset(u.offset), inverse(whole_inverse(u.factor)) {}
    double factor, offset;
    std::optional<double> inverse;

    double delta_to_si(double value) const { return inverse ? value * *inverse : value / factor; }
    double delta_from_si(double value) const { return value * factor; }
    double to_si(double value) const {
        return delta_to_si(offset != 0 ? written_difference(value, offset) : value);
    }
    double from_si(double value) const {
        const double shown = value * factor + offset;
        if (offset != 0 && std::fabs(shown) < OFFSET_NOISE * std::fabs(value) * factor)
            return 0.0;
        return shown;
    }
};

template <typename F>
std::vector<double> convert_all(std::span<const double> values, const UnitDef& u, F f) {
    const Scale scale(u);
    std::vector<double> out;
    out.reserve(values.size());
    for (double v : values)
        out.push_back((scale.*f)(v));
    return out;
}

} // namespace

const std::vector<QuantityUnits>& UNITS() {
    static const std::vector<QuantityUnits> table = build_units();
    return table;
}

const std::string& UnitChoice::operator[](std::string_view quantity) const {
    for (const auto& [q, label] : entries_)
        if (q == quantity)
            return label;
    throw std::out_of_range("no unit chosen for " + std::string(quantity));
}

bool UnitChoice::contains(std::string_view quantity) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e.first == quantity; });
}

void UnitChoice::set(std::string_view quantity, std::string label) {
    for (auto& [q, l] : entries_)
        if (q == quantity) {
            l = std::move(label);
            return;
        }
    entries_.emplace_back(std::string(quantity), std::move(label));
}

const UnitChoice& DEFAULT_UNITS() {
    static const UnitChoice defaults = [] {
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto& q : UNITS())
            entries.emplace_back(q.quantity, q.default_unit);
        return UnitChoice(std::move(entries));
    }();
    return defaults;
}

std::vector<std::string> unit_choices(std::string_view quantity) {
    std::vector<std::string> labels;
    for (const auto& u : quantity_entry(quantity).units)
        labels.push_back(u.label);
    return labels;
}

UnitChoice resolve_units(const std::optional<UnitChoice>& units) {
    UnitChoice result = DEFAULT_UNITS();
    if (!units)
        return result;
    // Stored choices may hold quantities or labels this version does not know (or a label of
    // another quantity); those are dropped silently so an old settings file never fails.
    for (const auto& [quantity, label] : units->entries()) {
        const auto* q = find_quantity(quantity);
        if (q && find_unit(*q, label))
            result.set(quantity, label);
    }
    return result;
}

double from_si(double value, std::string_view quantity, std::string_view unit) {
    return Scale(unit_entry(quantity, unit)).from_si(value);
}

std::vector<double> from_si(std::span<const double> values, std::string_view quantity,
                            std::string_view unit) {
    return convert_all(values, unit_entry(quantity, unit), &Scale::from_si);
}

double to_si(double value, std::string_view quantity, std::string_view unit) {
    return Scale(unit_entry(quantity, unit)).to_si(value);
}

std::vector<double> to_si(std::span<const double> values, std::string_view quantity,
                          std::string_view unit) {
    return convert_all(values, unit_entry(quantity, unit), &Scale::to_si);
}

double delta_to_si(double value, std::string_view quantity, std::string_view unit) {
    return Scale(unit_entry(quantity, unit)).delta_to_si(value);
}

double delta_from_si(double value, std::string_view quantity, std::string_view unit) {
    return Scale(unit_entry(quantity, unit)).delta_from_si(value);
}

// --- number text -------------------------------------------------------------------------------

namespace {

constexpr std::string_view MISSING = "–";

// Superscript forms of the characters of a plain integer exponent.
std::string superscript(std::string_view digits) {
    static constexpr auto SUPERSCRIPT_DIGITS =
        std::to_array<std::string_view>({"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"});
    std::string out;
    for (char c : digits) {
        if (c == '-')
            out += "⁻";
        else if (c >= '0' && c <= '9')
            out += SUPERSCRIPT_DIGITS[static_cast<std::size_t>(c - '0')];
        else
            out += c;
    }
    return out;
}

// std::to_chars is locale-free and rounds correctly from the double's exact binary value (ties
// to even), which printf-style formatting under a comma locale would not give.
std::string chars(double value, std::chars_format format, int precision) {
    precision = std::max(precision, 0);
    // Room for every integer digit of the largest double in the fixed form, sign and point.
    std::string buf(static_cast<std::size_t>(precision) + 400, '\0');
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, format, precision);
    assert(res.ec == std::errc());
    buf.resize(static_cast<std::size_t>(res.ptr - buf.data()));
    return buf;
}

void replace_point(std::string& text, std::string_view decimal) {
    if (auto pos = text.find('.'); pos != std::string::npos)
        text.replace(pos, 1, decimal);
}

std::string exponent_form(double value, int sig, std::string_view decimal, bool excel) {
    // The exponent comes from the rounded text, so a carry (9.999996e-5 → 1.00000e-04) shows.
    std::string text = chars(value, std::chars_format::scientific, sig - 1);
    auto e = text.find('e');
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1); // sign and at least two digits
    replace_point(mantissa, decimal);
    if (excel)
        return mantissa + "E" + exponent;
    int exp_value = 0;
    const char* first = exponent.data() + (exponent[0] == '+' ? 1 : 0);
    std::from_chars(first, exponent.data() + exponent.size(), exp_value);
    std::array<char, 8> digits{};
    auto res = std::to_chars(digits.data(), digits.data() + digits.size(), exp_value);
    return mantissa + "·10" + superscript(std::string_view(digits.data(), res.ptr - digits.data()));
}

std::string_view trim_blanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\r\f\v";
    auto begin = text.find_first_not_of(blanks);
    if (begin == std::string_view::npos)
        return {};
    auto end = text.find_last_not_of(blanks);
    return text.substr(begin, end - begin + 1);
}

} // namespace

// std::from_chars also reads "nan" and "inf".
std::optional<double> parse_number(std::string_view text) {
    text = trim_blanks(text);
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ptr != text.data() + text.size())
        return std::nullopt;
    if (res.ec == std::errc::result_out_of_range) {
        // Still a number: too large is an infinity ("–"), too small a zero ("0").
        const auto e = text.find_first_of("eE");
        const std::string_view integer_part = text.substr(0, std::min(e, text.find('.')));
        const bool underflow = e != std::string_view::npos
                                   ? text.substr(e + 1).starts_with('-')
                                   : integer_part.find_first_not_of("-0") == std::string_view::npos;
        value = underflow ? 0.0 : HUGE_VAL;
        return text[0] == '-' ? -value : value;
    }
    if (res.ec != std::errc())
        return std::nullopt;
    return value;
}

namespace {

// `sig - 1` of INT_MIN overflows and a huge `sig` asks for gigabytes of digits: both are
// refused before any arithmetic, in release builds too.
void check_digits(int sig, int max_decimals) {
    if (sig < 1 || sig > MAX_SIG)
        throw std::invalid_argument("format_number: " + std::to_string(sig) +
                                    " significant digits; a double shows 1 to " +
                                    std::to_string(MAX_SIG));
    if (max_decimals < 0 || max_decimals > MAX_DECIMALS)
        throw std::invalid_argument("format_number: at most " + std::to_string(max_decimals) +
                                    " decimals; a double shows 0 to " +
                                    std::to_string(MAX_DECIMALS));
}

} // namespace

std::string format_number(double value, int sig, std::string_view decimal, int max_decimals,
                          bool excel) {
    check_digits(sig, max_decimals);
    if (!std::isfinite(value))
        return std::string(MISSING);
    const double magnitude = std::fabs(value);
    if (magnitude < 1e-12)
        return "0";
    // The form and the decimals are decided once from the unrounded value: 99.99999 at six
    // digits gives 100,0000, and a value just below 1e-4 keeps the exponent form.
    const int mag = static_cast<int>(std::floor(std::log10(magnitude)));
    if (mag < -4 || mag >= 9)
        return exponent_form(value, sig, decimal, excel);
    const int decimals = std::min(std::max(sig - 1 - mag, 0), max_decimals);
    std::string text = chars(value, std::chars_format::fixed, decimals);
    replace_point(text, decimal);
    return text;
}

std::string format_fixed(double value, int decimals, std::string_view decimal) {
    check_digits(1, decimals);
    if (!std::isfinite(value))
        return std::string(MISSING);
    std::string text = chars(value, std::chars_format::fixed, decimals);
    // -0.001 at two decimals reads "-0.00": a field showing a zero shows it without a sign.
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    replace_point(text, decimal);
    return text;
}

std::string format_number(std::optional<double> value, int sig, std::string_view decimal,
                          int max_decimals, bool excel) {
    check_digits(sig, max_decimals);
    if (!value)
        return std::string(MISSING);
    return format_number(*value, sig, decimal, max_decimals, excel);
}

std::string format_number(std::string_view text, int sig, std::string_view decimal,
                          int max_decimals, bool excel) {
    check_digits(sig, max_decimals);
    if (auto value = parse_number(text))
        return format_number(*value, sig, decimal, max_decimals, excel);
    return std::string(text);
}

// --- round value series ------------------------------------------------------------------------

std::vector<double> nice_linear(double lo, double hi, double n) {
    if (n > NICE_MAX_COUNT) // a whole series is allocated: a huge n would exhaust the memory
        throw std::invalid_argument("nice_linear: more than " +
                                    std::to_string(static_cast<int>(NICE_MAX_COUNT)) +
                                    " values asked");
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo) || !(n >= 1))
        return {};
    const double raw = (hi - lo) / n;
    // A span that overflows to infinity, or an ideal step that underflows, has no round series.
    if (!std::isfinite(raw) || !(raw > 0))
        return {};
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * mag;
    for (double m : {1.0, 2.0, 2.5, 5.0}) {
        if (m * mag >= raw) {
            step = m * mag;
            break;
        }
    }
    const double start = std::ceil(lo / step) * step;
    // A multiple of the step that lies at hi, or above it by less than a billionth of a step,
    // still counts.
    const double count = std::ceil((hi + step * 1e-9 - start) / step);
    // Compared in double before the conversion: casting a NaN or huge count is undefined.
    if (!std::isfinite(step) || !std::isfinite(start) || !(count < 9.0e15))
        return {};
    const auto total = count > 0 ? static_cast<std::size_t>(count) : std::size_t{0};
    std::vector<double> values;
    values.reserve(total);
    for (std::size_t i = 0; i < total; ++i)
        values.push_back(start + static_cast<double>(i) * step);
    if (values.size() <= 2)
        return values;
    std::vector<double> inner;
    for (double v : values)
        if (v > lo && v < hi)
            inner.push_back(v);
    return inner;
}

std::vector<double> nice_log(double lo, double hi, double n) {
    if (!(lo > 0) || !(hi > lo) || !std::isfinite(hi))
        return {};
    // Both bounds are finite and positive here, so the exponents stay within about ±324.
    const int k0 = static_cast<int>(std::floor(std::log10(lo)));
    const int k1 = static_cast<int>(std::ceil(std::log10(hi)));
    static const std::vector<std::vector<double>> SERIES = {{1, 2, 5}, {1, 3}, {1}};
    std::vector<double> kept;
    for (const auto& mantissas : SERIES) {
        kept.clear();
        for (int k = k0; k <= k1; ++k) {
            for (double m : mantissas) {
                // m × 10^k in double arithmetic: 3 × 10⁻¹ stays 0.30000000000000004.
                const double v = m * std::pow(10.0, k);
                if (lo <= v && v <= hi)
                    kept.push_back(v);
            }
        }
        if (static_cast<double>(kept.size()) <= n + 2)
            return kept;
    }
    std::vector<double> sparse;
    for (std::size_t i = 0; i < kept.size(); i += 2)
        sparse.push_back(kept[i]);
    return sparse;
}

QString compact(std::optional<double> value, int sig) {
    std::string text = format_number(value, sig);
    // Only fixed-point texts lose their trailing zeros: an exponent form keeps its mantissa.
    if (text.find(',') != std::string::npos && text.find("·") == std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == ',')
            text.pop_back();
    }
    return QString::fromStdString(text);
}

QString comma_formatter(double v) { return compact(v, 6); }

} // namespace kelvaris::core

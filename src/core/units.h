#pragma once
// Display units and SI conversion, the one number-to-text rule, and round value series.

#include <QString>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvaris::core {

struct UnitDef {
    std::string label; // as shown, stored and looked up ("°C", "bar", "kJ/kg", ...)
    double factor;     // display units per SI unit
    double offset;     // added after multiplying (only "°C")
};

struct QuantityUnits {
    std::string quantity;       // quantity key ("temperature", ...)
    std::vector<UnitDef> units; // in offer order; the first is the SI unit
    std::string default_unit;
};

// The quantities in table order.
const std::vector<QuantityUnits>& UNITS();

// A unit choice: quantity key -> unit label, kept in table order.
class UnitChoice {
public:
    UnitChoice() = default;
    explicit UnitChoice(std::vector<std::pair<std::string, std::string>> entries)
        : entries_(std::move(entries)) {}
    // The label of `quantity`; throws std::out_of_range when the choice has none.
    const std::string& operator[](std::string_view quantity) const;
    bool contains(std::string_view quantity) const;
    void set(std::string_view quantity, std::string label);
    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
    bool operator==(const UnitChoice&) const = default;

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

// The default unit of every quantity.
const UnitChoice& DEFAULT_UNITS();

// The unit labels of a quantity in table order; throws std::out_of_range for an unknown key.
std::vector<std::string> unit_choices(std::string_view quantity);

// Every quantity of UNITS(): the user's valid choices over the defaults.
UnitChoice resolve_units(const std::optional<UnitChoice>& units);

// SI -> display (value × factor + offset) and back ((value − offset) ÷ factor), so that an
// exactly typed display value gives the exact SI value: a factor that is the double nearest 1/n
// (kPa, bar, MPa, kJ/kg, ...) goes back as × n (1 bar is 100000 Pa, not 99999.99999999999), and
// the offset is taken off the value as written (0,01 °C is 273.16 K, not 273.15999999999997). A
// display value of an offset unit below 1e-9 of the SI value × factor is only rounding noise and
// comes back as 0 (273.1499999984 K is 0 °C). An unknown quantity or label throws
// std::out_of_range.
double from_si(double value, std::string_view quantity, std::string_view unit);
std::vector<double> from_si(std::span<const double> values, std::string_view quantity,
                            std::string_view unit);
double to_si(double value, std::string_view quantity, std::string_view unit);
std::vector<double> to_si(std::span<const double> values, std::string_view quantity,
                          std::string_view unit);
// A step or difference between display units and SI (by the factor alone, no offset).
double delta_to_si(double value, std::string_view quantity, std::string_view unit);
double delta_from_si(double value, std::string_view quantity, std::string_view unit);

// The most digits a double can show: 17 significant digits, and in the fixed form (from 1e-4
// up) 17 − 1 + 4 decimals.
inline constexpr int MAX_SIG = 17;
inline constexpr int MAX_DECIMALS = 20;

// The program's one number rule. None or non-finite: "–"; |value| < 1e-12: "0"; exponent form
// below 1e-4 or from 1e9 ("1,23·10⁻⁵", or "1,23E-05" with `excel`); else fixed form with
// min(max(sig − 1 − e, 0), max_decimals) decimals, trailing zeros kept. A `sig` outside
// 1..MAX_SIG or a `max_decimals` outside 0..MAX_DECIMALS is a caller's error:
// std::invalid_argument (also for the overloads below and for compact).
std::string format_number(std::optional<double> value, int sig = 6, std::string_view decimal = ",",
                          int max_decimals = 8, bool excel = false);
// The same for a plain number (also an integer or a boolean: true is 1, false 0), so that a call
// with an integer literal is not ambiguous.
std::string format_number(double value, int sig = 6, std::string_view decimal = ",",
                          int max_decimals = 8, bool excel = false);
// A text that reads as a decimal number (blanks around it and a leading "+" allowed; "nan" and
// "inf" give "–") is formatted as that number; any other text comes back unchanged.
std::string format_number(std::string_view text, int sig = 6, std::string_view decimal = ",",
                          int max_decimals = 8, bool excel = false);

// The text of a number field: `value` in the fixed form with exactly `decimals` decimals
// (0..MAX_DECIMALS, else std::invalid_argument) and `decimal` as the separator, never an
// exponent; a value that rounds to zero has no sign. A value that is not finite: "–".
std::string format_fixed(double value, int decimals, std::string_view decimal = ",");

// A text that is wholly one decimal number (blanks around it and a leading "+" allowed); none
// otherwise. "nan" and "inf" read as such: callers that need a finite value check it.
std::optional<double> parse_number(std::string_view text);

// The short number of diagram texts, titles, status lines and reports: format_number(value,
// sig) without trailing zeros and without a dangling decimal comma (only for fixed-point texts;
// exponent forms keep their mantissa).
QString compact(std::optional<double> value, int sig = 4);

// Tick label text of the diagram axes: compact(v, 6).
QString comma_formatter(double v);

// About n round, evenly spaced values inside [lo, hi]; empty for an invalid interval or an n
// below 1. An n above NICE_MAX_COUNT is a caller's error: std::invalid_argument.
inline constexpr double NICE_MAX_COUNT = 10000;
std::vector<double> nice_linear(double lo, double hi, double n = 10);
// About n values of a 1-2-5 (or sparser) series inside [lo, hi], lo > 0.
std::vector<double> nice_log(double lo, double hi, double n = 10);

} // namespace kelvaris::core

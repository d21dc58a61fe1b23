// Unit table, unit choices and SI conversion.
#include "core/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kelvaris::core;

namespace {

// Builds a label from numeric byte values, so the expectation does not depend on how the compiler
// reads this source file. The elements are unsigned char because values above 0x7F would be a
// narrowing error in a braced list of signed char.
std::string bytes(std::initializer_list<unsigned char> raw) {
    return std::string(raw.begin(), raw.end());
}

} // namespace

TEST(UnitsTable, QuantitiesInOrderWithSiUnitFirst) {
    const std::vector<std::string> order = {
        "temperature",     "pressure",          "density",       "specific_volume",
        "specific_energy", "specific_entropy",  "speed",         "dyn_viscosity",
        "kin_viscosity",   "conductivity",      "diffusivity",   "surface_tension",
        "expansion",       "molar_mass",        "dimensionless", "fraction",
        "humidity_ratio",  "relative_humidity", "power",         "volume_flow",
        "mass_flow"};
    // Fatal on purpose: the loop below indexes UNITS() by position and would read past its end if
    // the table were shorter.
    ASSERT_EQ(UNITS().size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        const auto& q = UNITS()[i];
        EXPECT_EQ(q.quantity, order[i]);
        ASSERT_FALSE(q.units.empty());
        // The first unit of each quantity is the SI unit, so converting to it changes nothing:
        // factor 1 and offset 0. The test of display units further down relies on this when it
        // counts all units but the first.
        EXPECT_EQ(q.units.front().factor, 1.0);
        EXPECT_EQ(q.units.front().offset, 0.0);
        // The default is one of the quantity's own labels.
        EXPECT_NO_THROW(to_si(1.0, q.quantity, q.default_unit));
        // Only temperature may have an offset. For every other quantity zero in SI is zero in
        // every unit.
        if (q.quantity != "temperature") {
            for (const auto& u : q.units)
                EXPECT_EQ(u.offset, 0.0) << u.label;
        }
    }
    EXPECT_EQ(DEFAULT_UNITS().entries().size(), order.size());
}

// One wrong byte in a label would make a stored user choice silently fall back to the default.
TEST(UnitsTable, LabelsAreTheExactUtf8Bytes) {
    struct Case {
        const char* quantity;
        std::string label;
    };
    const std::vector<Case> cases = {
        {"temperature", bytes({0xC2, 0xB0, 'C'})},
        {"density", bytes({'k', 'g', '/', 'm', 0xC2, 0xB3})},
        {"specific_volume", bytes({'d', 'm', 0xC2, 0xB3, '/', 'k', 'g'})},
        {"specific_entropy", bytes({'J', '/', '(', 'k', 'g', 0xC2, 0xB7, 'K', ')'})},
        {"specific_entropy", bytes({'k', 'J', '/', '(', 'k', 'g', 0xC2, 0xB7, 'K', ')'})},
        {"dyn_viscosity", bytes({'P', 'a', 0xC2, 0xB7, 's'})},
        {"dyn_viscosity", bytes({'m', 'P', 'a', 0xC2, 0xB7, 's'})},
        {"dyn_viscosity", bytes({0xC2, 0xB5, 'P', 'a', 0xC2, 0xB7, 's'})}, // micro sign U+00B5
        {"kin_viscosity", bytes({'m', 0xC2, 0xB2, '/', 's'})},
        {"kin_viscosity", bytes({'m', 'm', 0xC2, 0xB2, '/', 's'})},
        {"conductivity", bytes({'W', '/', '(', 'm', 0xC2, 0xB7, 'K', ')'})},
        {"conductivity", bytes({'m', 'W', '/', '(', 'm', 0xC2, 0xB7, 'K', ')'})},
        {"diffusivity", bytes({'m', 'm', 0xC2, 0xB2, '/', 's'})},
        {"expansion", bytes({'1', '0', 0xE2, 0x81, 0xBB, 0xC2, 0xB3, '/', 'K'})},
        {"dimensionless", bytes({0xE2, 0x80, 0x93})},
        {"fraction", bytes({0xE2, 0x80, 0x93})},
        {"relative_humidity", bytes({0xE2, 0x80, 0x93})},
        {"volume_flow", bytes({'m', 0xC2, 0xB3, '/', 's'})},
        {"volume_flow", bytes({'m', 0xC2, 0xB3, '/', 'h'})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + " " + c.label);
        // The labels are compared byte for byte, without any normalisation. A character that
        // merely looks the same, such as the Greek mu in place of the micro sign, would not be
        // found.
        const auto labels = unit_choices(c.quantity);
        EXPECT_NE(std::find(labels.begin(), labels.end(), c.label), labels.end());
    }
}

TEST(UnitsTable, UnitChoicesInOfferOrder) {
    // The SI unit leads the list even where another unit is the default: pressure starts with Pa
    // but is shown in bar.
    EXPECT_EQ(unit_choices("pressure"), (std::vector<std::string>{"Pa", "kPa", "bar", "MPa"}));
    EXPECT_EQ(unit_choices("temperature"), (std::vector<std::string>{"K", "°C"}));
    EXPECT_THROW(unit_choices("length"), std::out_of_range);
}

TEST(UnitsTable, DefaultUnits) {
    const auto& d = DEFAULT_UNITS();
    EXPECT_EQ(d["temperature"], "°C");
    EXPECT_EQ(d["pressure"], "bar");
    EXPECT_EQ(d["dyn_viscosity"], "mPa·s");
    EXPECT_EQ(d["kin_viscosity"], "mm²/s");
    EXPECT_EQ(d["expansion"], "10⁻³/K");
    EXPECT_EQ(d["relative_humidity"], "%");
    EXPECT_EQ(d["fraction"], "–");
    EXPECT_EQ(d["mass_flow"], "kg/h");
}

TEST(UnitsConversion, DocumentedExactResults) {
    // Exact comparison, not a tolerance: these are values a user sees or types, and a stray last
    // digit would show.
    EXPECT_EQ(from_si(293.15, "temperature", "°C"), 20.0);
    EXPECT_EQ(from_si(373.15, "temperature", "°C"), 100.0);
    EXPECT_EQ(to_si(20.0, "temperature", "°C"), 293.15);
    // Through the whole inverse 100000, not a division by the stored 0.00001 (which gives
    // 99999.99999999999 Pa).
    EXPECT_EQ(to_si(1.0, "pressure", "bar"), 100000.0);
    // A difference ignores the offset: a step of 5 °C is a step of 5 K, whereas a temperature of 5
    // °C is 278.15 K.
    EXPECT_EQ(delta_to_si(5.0, "temperature", "°C"), 5.0);
    EXPECT_EQ(delta_to_si(2.0, "specific_energy", "kJ/kg"), 2000.0);
    EXPECT_EQ(from_si(100000.0, "pressure", "bar"), 1.0);
}

TEST(UnitsConversion, ArraysElementByElement) {
    const std::vector<double> kelvin = {273.15, 373.15};
    EXPECT_EQ(from_si(kelvin, "temperature", "°C"), (std::vector<double>{0.0, 100.0}));
    EXPECT_TRUE(from_si(std::vector<double>{}, "temperature", "°C").empty());
    const std::vector<double> bar = {1.0, 2.0};
    // The array form is compared with the scalar form, so both have to round in the same way.
    EXPECT_EQ(to_si(bar, "pressure", "bar"),
              (std::vector<double>{to_si(1.0, "pressure", "bar"), to_si(2.0, "pressure", "bar")}));
}

// Every unit converts there and back within rounding: catches a wrong factor direction.
TEST(UnitsConversion, RoundTripEveryUnit) {
    for (const auto& q : UNITS())
        for (const auto& u : q.units) {
            SCOPED_TRACE(q.quantity + " " + u.label);
            for (double si : {0.0, 1.0, 123.456, 3.0e5}) {
                const double back = to_si(from_si(si, q.quantity, u.label), q.quantity, u.label);
                // The tolerance is relative for large values, 3e-7 at 3e5, with a small absolute
                // part added. The latter matters near zero, where a purely relative bound would
                // demand exact equality.
                EXPECT_NEAR(back, si, 1e-12 * std::max(1.0, std::fabs(si)) + 1e-9);
            }
        }
}

TEST(UnitsConversion, UnknownKeysNameTheKey) {
    struct Case {
        const char* quantity;
        const char* unit;
        const char* named;
    };
    // The message names whichever key failed. For length the quantity itself is unknown, so it is
    // named rather than the unit. In the last case g/kg does exist, but for humidity_ratio: labels
    // are valid only within their own quantity.
    for (const Case& c : {Case{"pressure", "psi", "psi"}, Case{"length", "m", "length"},
                          Case{"fraction", "g/kg", "g/kg"}}) {
        SCOPED_TRACE(c.named);
        // The three conversion functions must all reject unknown keys in the same way.
        for (int which = 0; which < 3; ++which) {
            try {
                if (which == 0)
                    from_si(1.0, c.quantity, c.unit);
                else if (which == 1)
                    to_si(1.0, c.quantity, c.unit);
                else
                    delta_to_si(1.0, c.quantity, c.unit);
                ADD_FAILURE() << "no error";
            } catch (const std::out_of_range& e) {
                EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
            }
        }
    }
}

TEST(UnitsResolve, NoneAndEmptyGiveTheDefaults) {
    EXPECT_EQ(resolve_units(std::nullopt), DEFAULT_UNITS());
    EXPECT_EQ(resolve_units(UnitChoice{}), DEFAULT_UNITS());
    // The result is an independent copy. Setting a unit in it must leave the shared defaults
    // untouched, which the next lines check.
    UnitChoice copy = resolve_units(std::nullopt);
    copy.set("pressure", "Pa");
    EXPECT_EQ(DEFAULT_UNITS()["pressure"], "bar");
}

TEST(UnitsResolve, ValidChoicesOverDefaultsOthersDropped) {
    // Two choices are valid and given in reverse table order. The other three fail for different
    // reasons: °F is not offered, g/kg belongs to another quantity, and length is no quantity at
    // all.
    const UnitChoice user({{"mass_flow", "kg/s"},
                           {"pressure", "kPa"},
                           {"temperature", "°F"},
                           {"fraction", "g/kg"},
                           {"length", "m"}});
    const UnitChoice result = resolve_units(user);
    // The result has one entry per quantity even though the user named only a few. The check is
    // fatal because the loop indexes both lists together.
    ASSERT_EQ(result.entries().size(), UNITS().size());
    for (std::size_t i = 0; i < UNITS().size(); ++i) {
        const auto& [quantity, label] = result.entries()[i];
        SCOPED_TRACE(quantity);
        EXPECT_EQ(quantity, UNITS()[i].quantity); // table order, whatever the input order
        if (quantity == "pressure")
            EXPECT_EQ(label, "kPa");
        else if (quantity == "mass_flow")
            EXPECT_EQ(label, "kg/s");
        else
            EXPECT_EQ(label, DEFAULT_UNITS()[quantity]);
    }
    // An unknown quantity is dropped entirely; it does not travel along as an extra entry.
    EXPECT_FALSE(result.contains("length"));
}

// One display unit expressed in SI by the unit's definition (1 kPa = 1000 Pa, 1 m³/h = 1/3600
// m³/s, ...): catches a factor stored the wrong way round or a decade off, which a round trip
// through the same factor cannot see.
TEST(UnitsConversion, EveryDisplayUnitByItsDefinition) {
    struct Case {
        const char* quantity;
        const char* unit;
        double si_of_one;
    };
    const std::vector<Case> cases = {
        {"temperature", "°C", 1.0}, // a step: the offset plays no part
        {"pressure", "kPa", 1e3},
        {"pressure", "bar", 1e5},
        {"pressure", "MPa", 1e6},
        {"specific_volume", "dm³/kg", 1e-3},
        {"specific_energy", "kJ/kg", 1e3},
        {"specific_entropy", "kJ/(kg·K)", 1e3},
        {"dyn_viscosity", "mPa·s", 1e-3},
        {"dyn_viscosity", "µPa·s", 1e-6},
        {"kin_viscosity", "mm²/s", 1e-6},
        {"conductivity", "mW/(m·K)", 1e-3},
        {"diffusivity", "mm²/s", 1e-6},
        {"surface_tension", "mN/m", 1e-3},
        {"expansion", "10⁻³/K", 1e-3},
        {"molar_mass", "g/mol", 1e-3},
        {"fraction", "%", 1e-2},
        {"humidity_ratio", "g/kg", 1e-3},
        {"relative_humidity", "%", 1e-2},
        {"power", "kW", 1e3},
        {"volume_flow", "m³/h", 1.0 / 3600},
        {"mass_flow", "kg/h", 1.0 / 3600},
    };
    // Counts the units after the first of each quantity, the first being the SI unit. A unit added
    // to the table without a row above makes the two counts differ, so its factor cannot go
    // unchecked.
    std::size_t non_si_units = 0;
    for (const auto& q : UNITS())
        non_si_units += q.units.size() - 1;
    EXPECT_EQ(cases.size(), non_si_units); // every unit beside the SI ones is listed here
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + " " + c.unit);
        // The step conversion is used so that °C fits the same scheme as the rest: one degree is 1
        // K. The tolerance scales with the expected value, as the factors run from 1e-6 to 1e6.
        EXPECT_NEAR(delta_to_si(1.0, c.quantity, c.unit), c.si_of_one, 1e-15 * c.si_of_one);
        // Subtracting the conversion of zero removes the offset: for °C this is -272.15 less
        // -273.15, which is 1. For units without an offset the second term is 0.
        EXPECT_NEAR(from_si(c.si_of_one, c.quantity, c.unit) - from_si(0.0, c.quantity, c.unit),
                    1.0, 1e-15);
    }
    EXPECT_EQ(from_si(0.0, "temperature", "°C"), -273.15);
}

// A value typed exactly in a decimal unit is the exact SI value, and that SI value shows as the
// typed value again (through the stored factor, within its rounding).
TEST(UnitsConversion, DecimalUnitsConvertExactly) {
    struct Case {
        const char* quantity;
        const char* unit;
        double shown;
        double si;
    };
    // Both the typed and the SI value are short decimals, so the expected result is the double
    // nearest to the decimal one: 1.01325 bar must be 101325 Pa with no trailing error.
    const Case cases[] = {
        {"pressure", "bar", 1.0, 100000.0},
        {"pressure", "bar", 1.01325, 101325.0},
        {"pressure", "bar", 0.3, 30000.0},
        {"pressure", "kPa", 2.5, 2500.0},
        {"pressure", "MPa", 0.7, 700000.0},
        {"specific_energy", "kJ/kg", 419.1, 419100.0},
        {"specific_entropy", "kJ/(kg·K)", 1.3, 1300.0},
        {"power", "kW", 150.5, 150500.0},
        {"dyn_viscosity", "mPa·s", 1.0, 0.001},
        {"volume_flow", "m³/h", 3600.0, 1.0},
        {"temperature", "°C", 20.0, 293.15},
        {"temperature", "°C", 0.01, 273.16}, // water's triple point, not 273.15999999999997
        {"temperature", "°C", -40.5, 232.65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + " " + c.unit + " " + std::to_string(c.shown));
        // The two directions are held to different standards. Towards SI the result must be exact;
        // back to the display unit it passes through the stored factor and only has to agree
        // within rounding.
        EXPECT_EQ(to_si(c.shown, c.quantity, c.unit), c.si);
        EXPECT_NEAR(from_si(c.si, c.quantity, c.unit), c.shown,
                    1e-12 * std::max(1.0, std::fabs(c.shown)));
        // A list of one element takes the array overload, which must give the same exact result as
        // the scalar one.
        const std::vector<double> one = {c.shown};
        EXPECT_EQ(to_si(one, c.quantity, c.unit), std::vector<double>{c.si});
    }
    // Steps likewise, both ways.
    EXPECT_EQ(delta_to_si(0.5, "pressure", "bar"), 50000.0);
    EXPECT_EQ(delta_from_si(50000.0, "pressure", "bar"), 0.5);
    EXPECT_EQ(delta_from_si(5.0, "temperature", "°C"), 5.0);
    // In this direction the factor is multiplied in directly, so one pascal gives exactly the
    // stored value.
    EXPECT_EQ(delta_from_si(1.0, "pressure", "bar"), 0.00001); // the stored factor itself
}

// A display value that is only the rounding of an offset conversion shows as 0; a real small
// value (the triple point of water, 0.01 °C) and any unit without an offset keep theirs.
TEST(UnitsConversion, OffsetNoiseShowsAsZero) {
    struct Case {
        const char* quantity;
        const char* unit;
        double si;
        double shown;
    };
    // The rows bracket the threshold for noise: 5e-8 K away from the offset is shown as 0, 1e-6 K
    // is kept. The first row lies about 1.6e-9 K below 273.15. Kept values are written as a
    // subtraction because 273.16 - 273.15 in doubles is not exactly 0.01, and the comparison below
    // is exact. The last two rows have no offset, so even 1e-12 K stays as it is.
    const Case cases[] = {
        {"temperature", "°C", 273.14999999837, 0.0}, // CO2's saturation at 0 °C, read back
        {"temperature", "°C", 273.15 + 5e-8, 0.0},
        {"temperature", "°C", 273.16, 273.16 - 273.15}, // about 0.01 °C, not noise
        {"temperature", "°C", 273.15 + 1e-6, (273.15 + 1e-6) - 273.15},
        {"temperature", "K", 1e-12, 1e-12},
        {"pressure", "bar", 1.0, 0.00001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.si));
        EXPECT_EQ(from_si(c.si, c.quantity, c.unit), c.shown);
        const std::vector<double> one = {c.si};
        EXPECT_EQ(from_si(one, c.quantity, c.unit), std::vector<double>{c.shown});
    }
    // Without the snap to zero, the tiny negative remainder would reach the formatter instead of a
    // plain 0.
    EXPECT_EQ(format_number(from_si(273.14999999837, "temperature", "°C")), "0");
    // The formatted text uses a decimal comma and six significant digits, which also hides the
    // rounding left by the subtraction.
    EXPECT_EQ(format_number(from_si(273.16, "temperature", "°C")), "0,0100000");
}

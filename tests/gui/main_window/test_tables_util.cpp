/*
 * Checks the helpers that propose a table's start, stop and step, store the choice of columns, and
 * turn names and integers into text. Most tests loop over a local array of cases, with a trace
 * naming the failing one. The tests of default values build a fluid in SI units, pass it to
 * table_defaults with a choice of display units, and convert the SI results back before comparing,
 * because the rounding is done in the unit the user sees.
 */
#include "gui/labels.h"
#include "gui/main_window/tables_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using kelvaris::core::FluidInfo;
using kelvaris::core::HeosData;
using kelvaris::core::IncompData;
using kelvaris::core::UnitChoice;
using namespace kelvaris::gui;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Quantities other than these two keep the units of DEFAULT_UNITS.
UnitChoice units_in(const std::string& temperature, const std::string& pressure) {
    UnitChoice units = kelvaris::core::DEFAULT_UNITS();
    units.set("temperature", temperature);
    units.set("pressure", pressure);
    return units;
}

// The basic data of water as the library gives them.
FluidInfo water_like() {
    FluidInfo info;
    info.name = "Water";
    info.Tmin = 273.16;
    info.Tmax = 2000.0;
    HeosData heos;
    heos.Ttriple = 273.16;
    heos.ptriple = 611.655;
    heos.Tcrit = 647.096;
    heos.pcrit = 22.064e6;
    info.data = heos;
    return info;
}

// An empty optional stands for a limit the library does not give, so a test can leave out each
// limit on its own.
FluidInfo incompressible(std::optional<double> t_min, std::optional<double> t_freeze,
                         std::optional<double> t_max) {
    FluidInfo info;
    info.incompressible = true;
    info.Tmin = t_min;
    info.Tmax = t_max;
    info.data = IncompData{t_freeze, std::nullopt};
    return info;
}

// Applies the full conversion, offset included. A temperature difference therefore needs shown(0)
// subtracted: 10 K in °C is (10 - 273.15) - (0 - 273.15) = 10.
double shown(double si, const char* quantity, const UnitChoice& units) {
    return kelvaris::core::from_si(si, quantity, units[quantity]);
}

// Equal up to the rounding of one conversion to SI and back.
void expect_shown(double got, double expected) {
    // The tolerance is relative above 1 and stays at 1e-12 below it, so an expected value near
    // zero does not demand an exact match.
    EXPECT_NEAR(got, expected, 1e-12 * std::max(1.0, std::fabs(expected)));
}

} // namespace

TEST(NiceRound, TwoSignificantDigitsTowardsEitherInfinity) {
    struct Case {
        double value;
        // Up means towards plus infinity, not away from zero: -103.3 becomes -100 up and -110
        // down.
        bool up;
        double expected;
    };
    // clang-format off
    const Case cases[] = {
        {373.946, true, 380}, {373.946, false, 370}, {-103.3, true, -100}, {-103.3, false, -110},
        {101, true, 110},     {101, false, 100},     {99.99, true, 100},   {99.99, false, 99},
        {0.0, true, 0.0},     {0.010000000000047748, true, 0.011},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << (c.up ? " up" : " down"));
        // The comparison is exact, so the rounding must end on the same double as the literal. The
        // last case is what 273.16 - 273.15 leaves in floating point: slightly above 0.01, so
        // rounding up moves on to 0.011.
        EXPECT_EQ(_nice_round(c.value, c.up), c.expected);
    }
    // NaN is unequal even to itself, so EXPECT_EQ could not check this result.
    EXPECT_TRUE(std::isnan(_nice_round(NaN, true)));
    EXPECT_EQ(_nice_round(INF, false), INF);
}

TEST(NiceStep, FirstRoundStepNotBelowTheRawStep) {
    struct Case {
        double span;
        double expected;
    };
    // The raw step is span / 40: 369.989 gives about 9.25 and so 10, while 100 gives exactly 2.5,
    // which is kept. A zero, negative or NaN span falls back to 1.
    const Case cases[] = {{369.989, 10}, {200, 5},  {100, 2.5}, {40, 1},
                          {0, 1.0},      {-5, 1.0}, {NaN, 1.0}, {219.99, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        EXPECT_EQ(nice_step(c.span, 40), c.expected);
    }
    // At most n intervals and more than n / 2.
    for (double span = 0.37; span < 4e6; span *= 1.37) {
        SCOPED_TRACE(span);
        const double intervals = span / nice_step(span, 40);
        EXPECT_LE(intervals, 40.0 * (1 + 1e-12));
        // Holds as long as the chosen step is less than twice the raw one. Raw 5.5 becomes 10,
        // which leaves 22 intervals.
        EXPECT_GT(intervals, 20.0);
    }
}

TEST(TableDefaults, WaterLikeDataRoundInTheDisplayUnits) {
    struct Case {
        const char* kind;
        const char* temperature;
        const char* pressure;
        std::optional<double> param, start, stop, step; // display units; step in K or the unit
    };
    // For the first isobar, 1.5 · 647.096 K is 970.644 K or 697.494 °C, below Tmax, and rounds
    // down to 690. The step follows from 689.989 / 40 = 17.2, hence 20.
    const Case cases[] = {
        {"sat_T", "°C", "bar", {}, 0.011, 370, 10},
        {"sat_P", "°C", "bar", {}, 0.01, 220, 10},
        {"isobar", "°C", "bar", 1.01325, 0.011, 690, 20},
        {"isotherm", "°C", "bar", 20, 1, 100, 5},
        {"sat_T", "K", "bar", {}, 280, 640, 10},
        {"isobar", "K", "bar", 1.01325, 280, 970, 20},
        {"sat_P", "°C", "MPa", {}, 0.001, 22, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.temperature << " " << c.pressure);
        const UnitChoice units = units_in(c.temperature, c.pressure);
        const TableDefaults d = table_defaults(c.kind, water_like(), units);
        const char* var = table_kind_spec(c.kind)->var == "T" ? "temperature" : "pressure";
        const char* fixed = var[0] == 't' ? "pressure" : "temperature";
        // The lines below dereference all three, so a missing value has to end the test here.
        ASSERT_TRUE(d.start && d.stop && d.step);
        expect_shown(shown(*d.start, var, units), *c.start);
        expect_shown(shown(*d.stop, var, units), *c.stop);
        // A step is a difference: shown by the factor alone.
        expect_shown(shown(*d.step, var, units) - shown(0, var, units), *c.step);
        EXPECT_EQ(d.param.has_value(), c.param.has_value());
        if (c.param) {
            expect_shown(shown(*d.param, fixed, units), *c.param);
        }
    }
}

TEST(TableDefaults, ExactValuesWhereTheyAreNotRounded) {
    const UnitChoice units = units_in("°C", "bar");
    const TableDefaults iso = table_defaults("isotherm", water_like(), units);
    EXPECT_EQ(iso.param, 293.15);
    EXPECT_EQ(iso.start, 100000.0);
    EXPECT_EQ(iso.stop, 10000000.0);
    // A fixed step, not one from nice_step: 9.9 MPa / 0.5 MPa is 19.8 intervals, below the 20 that
    // nice_step exceeds.
    EXPECT_EQ(iso.step, 500000.0);
    EXPECT_EQ(table_defaults("sat_T", water_like(), units).step, 10.0);
    // 0.011 °C is the SI value 273.161, just above the triple point.
    EXPECT_EQ(table_defaults("sat_T", water_like(), units).start, 0.011 + 273.15);
}

TEST(TableDefaults, IncompressibleFluidTakesItsLimitsUnrounded) {
    const UnitChoice units = units_in("°C", "bar");
    const TableDefaults d = table_defaults("isobar", incompressible(253.15, 258.15, 373.15), units);
    EXPECT_EQ(d.param, 101325.0);
    // The higher of the lower limit 253.15 and the freezing temperature 258.15 wins.
    EXPECT_EQ(d.start, 258.15);
    EXPECT_EQ(d.stop, 373.15);
    EXPECT_EQ(d.step, 10.0);
    const TableDefaults none = table_defaults("isobar", incompressible({}, {}, {}), units);
    EXPECT_EQ(none.start, 273.15);
    EXPECT_EQ(none.stop, 373.15);
    // A zero counts as missing.
    const TableDefaults zeros = table_defaults("isobar", incompressible(0.0, 0.0, 0.0), units);
    EXPECT_EQ(zeros.start, 273.15);
    EXPECT_EQ(zeros.stop, 373.15);
}

TEST(TableDefaults, MissingBasicDataTakeTheirSubstitutesOrLeaveNoValue) {
    const UnitChoice units = units_in("K", "bar");
    FluidInfo info = water_like();
    // A reference into info.data, so the changes made through it below reach table_defaults
    // without being assigned back.
    HeosData& heos = std::get<HeosData>(info.data);
    heos.ptriple = std::nullopt;
    info.Tmax = std::nullopt;
    // ptriple missing: the 1000 Pa floor; Tmax missing: 1.5·Tc.
    EXPECT_DOUBLE_EQ(shown(*table_defaults("sat_P", info, units).start, "pressure", units), 0.01);
    EXPECT_DOUBLE_EQ(*table_defaults("isobar", info, units).stop, 970.0);

    // With Tmax already removed, no upper temperature is left, and a pcrit of zero counts as
    // missing too. Even the isotherm then loses its stop.
    heos.Tcrit = std::nullopt;
    heos.pcrit = 0.0;
    for (const char* kind : {"sat_T", "sat_P", "isobar", "isotherm"}) {
        SCOPED_TRACE(kind);
        const TableDefaults d = table_defaults(kind, info, units);
        EXPECT_TRUE(d.start.has_value());
        EXPECT_FALSE(d.stop.has_value());
    }
    // This step is derived from the range, so it disappears with the stop, whereas the isotherm's
    // fixed step remains.
    EXPECT_FALSE(table_defaults("sat_T", info, units).step.has_value());
    EXPECT_EQ(table_defaults("isotherm", info, units).step, 500000.0);
}

TEST(ColumnChoice, OnlyAnArrayOfTextsCounts) {
    struct Case {
        const char* stored;
        std::vector<std::string> expected;
    };
    // One element that is not a text rejects the whole array rather than being skipped. Unknown
    // names such as "X" are kept, and bad input gives the same empty list as "[]".
    const Case cases[] = {
        {"[\"D\",\"H\",\"SIGMA\"]", {"D", "H", "SIGMA"}},
        {"[ \"v\" , \"X\" ]", {"v", "X"}},
        {"[]", {}},
        {"null", {}},
        {"", {}},
        {"[\"D\", 1]", {}},
        {"[\"D\", null]", {}},
        {"\"D\"", {}},
        {"{\"D\": true}", {}},
        {"[\"D\"", {}},
        {"garbage", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(parse_column_choice(QString::fromUtf8(c.stored)), c.expected);
    }
    EXPECT_EQ(column_choice_text({}), "[]");
    EXPECT_EQ(column_choice_text({"D", "v", "H"}), "[\"D\",\"v\",\"H\"]");
    // The parentheses around the expected vector keep the comma in its braces from splitting the
    // macro's arguments.
    EXPECT_EQ(parse_column_choice(column_choice_text({"CP", "MU"})),
              (std::vector<std::string>{"CP", "MU"}));
}

TEST(SafeFileName, KeepsLettersDigitsDashAndUnderscoreOfEveryScript) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // Each rejected character gives its own "_" and runs are not merged, so "]." becomes "__".
    // QString holds UTF-16, where characters outside the basic plane take two units that must be
    // judged together.
    const Case cases[] = {
        {"R1234ze(E)", "R1234ze_E_"},
        {"n-Butane", "n-Butane"},
        {"a b/c[d].e", "a_b_c_d__e"},
        {"čžš_Ђ", "čžš_Ђ"},
        {"𝐀1", "𝐀1"},   // a letter outside the basic plane stays one character
        {"x😀y", "x_y"}, // a symbol outside it becomes one "_"
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(safe_file_name(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected));
    }
}

TEST(IntegerText, PlainDigits) {
    EXPECT_EQ(integer_text(0), "0");
    EXPECT_EQ(integer_text(5001), "5001");
    EXPECT_EQ(integer_text(-12), "-12");
}

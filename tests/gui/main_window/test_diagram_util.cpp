/*
 * Checks the helpers that turn typed text, diagram axes and property values into numbers and
 * display texts, by comparing results with fixed expectations and opening no window. Property
 * values go in as SI, and the expected texts show them in the chosen units with a decimal comma.
 * The small builders at the top supply the states and the default units that the tests share.
 */
#include "gui/main_window/diagram_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using kelvaris::core::PropertyArrays;
using kelvaris::core::PropertySet;
using kelvaris::core::UnitChoice;
using namespace kelvaris::gui;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The expected texts hold characters outside ASCII, such as °, · and the dash, so they must be
// decoded as UTF-8 to compare equal.
QString u8(const char* text) { return QString::fromUtf8(text); }

// Keys left out keep what a default PropertySet holds, which is how a test describes a state
// without a quality.
PropertySet props_of(std::initializer_list<std::pair<const char*, double>> values) {
    PropertySet set;
    for (const auto& [key, value] : values)
        set.values[kelvaris::core::property_index(key)] = value;
    return set;
}

// A two-phase state in SI: 25 °C, 1 bar.
PropertySet two_phase() {
    // H is chosen to show rounding: 1234567 J/kg is 1234.567 kJ/kg and must appear as 1234,6.
    return props_of({{"T", 298.15}, {"P", 1e5}, {"H", 1234567.0}, {"S", 4321.0}, {"Q", 0.45}});
}

const UnitChoice& defaults() { return kelvaris::core::DEFAULT_UNITS(); }

} // namespace

TEST(NumberList, DecimalCommaSemicolonsAndStrictNumbers) {
    struct Case {
        const char* text;
        std::vector<double> expected;
    };
    // The comma is the decimal sign, so "1,2,3" is one malformed item and yields nothing. A bad
    // item is dropped without losing its neighbours, while order and duplicates are kept. 1e999
    // overflows a double and is dropped like text.
    const Case cases[] = {
        {"1,5; abc; -2; 0; 3", {1.5, -2, 0, 3}},
        {"1,2,3", {}},
        {"0,25;0,75", {0.25, 0.75}},
        {"0; 100", {0, 100}},
        {"   ", {}},
        {"abc", {}},
        {"", {}},
        {";;2;;", {2}},
        {".5; 5.; +2e3; -1.5E-2; 7 ;7", {0.5, 5, 2000, -0.015, 7, 7}},
        {"inf; nan; 1e999; 1_000; 1e; e5; 1 2; 0x10; ١٢", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_number_list(u8(c.text)), c.expected);
    }
}

TEST(DiagramTexts, MarkerPointAndQuantityParts) {
    UnitChoice kelvin = defaults();
    kelvin.set("temperature", "K");
    struct Case {
        const char* name;
        QString got;
        const char* expected;
    };
    // No Q is set, so the x part must be missing from the texts. 101325 Pa is 1.01325 bar,
    // expected as 1,0132.
    const PropertySet liquid =
        props_of({{"T", 293.15}, {"P", 101325.0}, {"H", 84011.0}, {"S", 296.5}});
    // With nothing known, the marker still shows T and p with a dash, but the list text shrinks to
    // its number. That number is the index plus one: 11 gives "12:".
    const Case cases[] = {
        {"two-phase marker", marker_text(two_phase(), defaults()),
         "T = 25 °C\np = 1 bar\nh = 1234,6 kJ/kg\ns = 4,321 kJ/(kg·K)\nx = 0,45"},
        {"single-phase marker", marker_text(liquid, defaults()),
         "T = 20 °C\np = 1,0132 bar\nh = 84,011 kJ/kg\ns = 0,2965 kJ/(kg·K)"},
        {"marker without values", marker_text(PropertySet{}, defaults()), "T = – °C\np = – bar"},
        {"list text", point_list_text(0, two_phase(), defaults()),
         "1:  T = 25 °C  p = 1 bar  h = 1234,6 kJ/kg  s = 4,321 kJ/(kg·K)  x = 0,45"},
        {"list text, single phase", point_list_text(11, liquid, kelvin),
         "12:  T = 293,15 K  p = 1,0132 bar  h = 84,011 kJ/kg  s = 0,2965 kJ/(kg·K)"},
        {"list text, nothing known", point_list_text(2, PropertySet{}, defaults()), "3:"},
        {"dimensionless part", quantity_part("Q", 1.0, defaults()), "x = 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, u8(c.expected));
    }
}

TEST(PointInputs, AxesGiveThePairWithTheYQuantityFirst) {
    UnitChoice units = defaults(); // °C, bar, kJ/kg, kJ/(kg·K)
    struct Case {
        const char* type;
        double x, y;
        const char* pair;
        const char* k1;
        double v1;
        const char* k2;
        double v2;
    };
    // For "pv" the x value is a specific volume and becomes a density: 0.5 gives 1 / 0.5 = 2.
    const Case cases[] = {
        {"ph", 250.0, 2.0, "PH", "P", 200000.0, "H", 250000.0},
        {"ts", 1.5, 20.0, "TS", "T", 293.15, "S", 1500.0},
        {"hs", 6.0, 2500.0, "HS", "H", 2500000.0, "S", 6000.0},
        {"pv", 0.5, 1.0, "PD", "P", 100000.0, "D", 2.0},
        {"pt", 20.0, 3.0, "PT", "P", 300000.0, "T", 293.15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const auto in = point_inputs(c.type, c.x, c.y, units);
        ASSERT_TRUE(in.has_value());
        EXPECT_EQ(in->pair, c.pair);
        EXPECT_EQ(in->values[0].first, c.k1);
        EXPECT_DOUBLE_EQ(in->values[0].second, c.v1);
        EXPECT_EQ(in->values[1].first, c.k2);
        EXPECT_DOUBLE_EQ(in->values[1].second, c.v2);
    }
    // These two types have no input pair, and a volume of zero or below gives no density, so the
    // result is empty.
    EXPECT_FALSE(point_inputs("prop_t", 20.0, 1000.0, units));
    EXPECT_FALSE(point_inputs("xy", 1.0, 1.0, units));
    EXPECT_FALSE(point_inputs("pv", 0.0, 1.0, units));
    EXPECT_FALSE(point_inputs("pv", -0.1, 1.0, units));
    // Another unit choice converts with it.
    units.set("pressure", "MPa");
    EXPECT_DOUBLE_EQ(point_inputs("ph", 250.0, 2.0, units)->values[0].second, 2e6);
}

TEST(ReadOut, LeavesOutTheAxesAndValuesThatAreNotFinite) {
    PropertyArrays values;
    values.entries = {
        {"T", {298.15}}, {"P", {1e5}}, {"H", {1234567.0}}, {"S", {4321.0}}, {"Q", {0.45}}};
    EXPECT_EQ(read_out_lines("H", "P", values, defaults()),
              u8("T = 25 °C\ns = 4,321 kJ/(kg·K)\nx = 0,45"));
    // "v" is not among the entries, so only P is left out and h stays.
    EXPECT_EQ(read_out_lines("v", "P", values, defaults()),
              u8("T = 25 °C\nh = 1234,6 kJ/kg\ns = 4,321 kJ/(kg·K)\nx = 0,45"));
    // Index 4 is Q by its position in the list above; reordering that list would blank another
    // property.
    values.entries[4].second = {NaN}; // single phase: no quality
    EXPECT_EQ(read_out_lines("S", "T", values, defaults()), u8("p = 1 bar\nh = 1234,6 kJ/kg"));
    for (auto& entry : values.entries)
        entry.second = {NaN};
    EXPECT_EQ(read_out_lines("H", "P", values, defaults()), QString());
}

// Diagram vocabulary, grids, the default window and the automatic isoline values.
#include "core/diagrams.h"

#include "core/coolprop.h"
#include "core/errors.h"
#include "core/grids.h"
#include "core/properties.h"

#include "diagrams_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace kelvaris::core;
using namespace diagrams_test;
namespace d = kelvaris::core::detail;

using Strings = std::vector<std::string>;

// The lists are compared as whole vectors, so the order of the chart types counts as well as their
// presence. A pure fluid and a mixture must give the same six, and an incompressible fluid gives
// one whether or not a concentration is passed.
TEST(DiagramTypes, IncompressibleFluidsGetOnlyThePropertyChart) {
    const Strings all = {"ph", "ts", "hs", "pv", "pt", "prop_t"};
    EXPECT_EQ(types_for(heos("Water")), all);
    EXPECT_EQ(types_for(heos("R407C")), all);
    EXPECT_EQ(types_for(incomp("DowQ")), Strings{"prop_t"});
    EXPECT_EQ(types_for(incomp("MEG", 0.3)), Strings{"prop_t"});
    // A fresh list each call.
    auto list = types_for(heos("Water"));
    list.clear();
    EXPECT_EQ(types_for(heos("Water")), all);
}

// Each expected list is what remains of the families once the chart's own axes are removed: "ph"
// loses P and H, and "pv" loses D along with P because a line of constant density is a line of
// constant volume. An unknown or empty type must give an empty list, not an error. Order matters
// here too.
TEST(DiagramTypes, FamiliesLeaveOutTheAxesAndDensityBesideVolume) {
    // clang-format off
    const std::vector<std::pair<std::string, Strings>> cases = {
        {"ph", {"T", "S", "Q", "D"}}, {"ts", {"P", "H", "Q", "D"}}, {"hs", {"T", "P", "Q", "D"}},
        {"pv", {"T", "H", "S", "Q"}}, {"pt", {"H", "S", "Q", "D"}}, {"prop_t", {}},
        {"xyz", {}},                  {"", {}},
    };
    // clang-format on
    for (const auto& [type, want] : cases) {
        SCOPED_TRACE(type);
        EXPECT_EQ(families_for(type), want);
    }
    // The preselected families must be a subset of the offered ones, otherwise a chart would start
    // with a family that its own list does not contain. The loop stops at def.count, so array
    // slots past it are not compared.
    for (const auto& def : DEFAULT_FAMILIES) {
        SCOPED_TRACE(std::string(def.type));
        const auto offered = families_for(def.type);
        for (std::size_t i = 0; i < def.count; ++i)
            EXPECT_NE(std::find(offered.begin(), offered.end(), def.families[i]), offered.end());
    }
}

// The ends are compared with EXPECT_EQ because callers rely on a grid starting and stopping
// exactly on the window's bounds. A geometric grid computed through logarithms or powers can miss
// its last value by a rounding error, which would put that point just outside the window.
TEST(DiagramGrids, EndsAreExactInBothDirections) {
    struct Case {
        bool geometric;
        double a, b;
        int n;
    };
    const std::vector<Case> cases = {
        {false, 0.0, 1.0, 41},     {false, 1.0, 0.0, 41},     {false, 273.16, 970.644, 240},
        {true, 5.5e7, 611.7, 240}, {true, 611.7, 5.5e7, 120}, {true, 0.1, 0.3, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " -> " + std::to_string(c.b));
        const auto g = c.geometric ? kelvaris::core::geomspace(c.a, c.b, c.n)
                                   : kelvaris::core::linspace(c.a, c.b, c.n);
        ASSERT_EQ(g.size(), static_cast<std::size_t>(c.n));
        EXPECT_EQ(g.front(), c.a);
        EXPECT_EQ(g.back(), c.b);
        EXPECT_TRUE(monotonic(g, c.b > c.a));
        // Even steps, or even ratios.
        const std::size_t m = g.size() / 2;
        // A geometric grid keeps the ratio of neighbours constant and a linear one their
        // difference, so one pair in the middle is compared with the first pair. For 0.1 to 0.3 in
        // 7 points the ratio is 3^(1/6), about 1.2009, and m is 3.
        if (c.geometric)
            EXPECT_TRUE(near(g[m] / g[m - 1], g[1] / g[0], 1e-9));
        else
            EXPECT_TRUE(near(g[m] - g[m - 1], g[1] - g[0], 1e-9));
    }
    const auto q = kelvaris::core::linspace(0.0, 1.0, 41);
    EXPECT_DOUBLE_EQ(q[1], 0.025);
}

// The expected numbers fit a distance to the critical temperature that shrinks with the cube of
// the remaining fraction. Over the span of 373.936 K and 299 steps, the first step is 373.936 × (1
// − (298/299)³), about 3.74 K, and the last is 373.936 / 299³, about 1.4e-05 K. Both ends carry
// the factor 0.9999999, which keeps the last point below the critical temperature itself.
TEST(DiagramGrids, DomeTemperaturesCrowdTowardsTheCriticalPoint) {
    const auto T = d::dome_temperatures(273.16, 647.096);
    ASSERT_EQ(T.size(), 300u);
    EXPECT_TRUE(near(T.front(), 0.9999999 * 273.16, 1e-13));
    EXPECT_TRUE(near(T.back(), 0.9999999 * 647.096, 1e-13));
    EXPECT_TRUE(near(T[1] - T[0], 3.74, 0.005));
    EXPECT_TRUE(near(T[299] - T[298], 1.4e-05, 0.05));
    EXPECT_TRUE(monotonic(T, true));
}

TEST(DiagramGrids, QualityLinePressuresRiseTowardsTheCriticalPressure) {
    const double pc = 4'000'000.0;
    const auto p = d::quality_line_pressures(pc, {250, 400, 100'000.0, 1e7});
    ASSERT_EQ(p.size(), 120u);
    EXPECT_TRUE(near(p[0], 99'999.9, 1e-9));
    EXPECT_TRUE(near(p[1], 197'495.2, 1e-6));
    EXPECT_TRUE(near(p[118], 3'999'993.7, 1e-7));
    EXPECT_TRUE(near(p[119], 3'999'996.0, 1e-9));
    EXPECT_TRUE(monotonic(p, true));
    // Below the critical pressure the window's upper edge cuts the grid before evaluation.
    const auto cut = d::quality_line_pressures(pc, {250, 400, 100'000.0, 2e6});
    ASSERT_FALSE(cut.empty());
    EXPECT_LT(cut.size(), 120u);
    EXPECT_LE(cut.back(), 2e6);
    // The shortened grid must be an exact prefix of the full one: lowering Pmax drops points and
    // does not respace the rest, so the spacing still aims at the critical pressure.
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), p.begin()));
}

namespace {

// Builds the fluid constants by hand so that a test can make up or leave out each one. The limits
// tmin and tmax belong to FluidInfo itself, the rest to HeosData. Saturation pressures do not come
// from here: the tests pass heos("Water") beside this record, and boiling states are those of real
// water whatever constants are given.
FluidInfo heos_info(std::optional<double> tc, std::optional<double> pc,
                    std::optional<double> ttriple, std::optional<double> tmin,
                    std::optional<double> tmax, std::optional<double> pmax) {
    HeosData h;
    h.Tcrit = tc;
    h.pcrit = pc;
    h.rhocrit = 322.0;
    h.Ttriple = ttriple;
    h.pmax = pmax;
    return {"Water", "HEOS::Water", false, tmin, tmax, h};
}

// The incompressible counterpart: a temperature range and a freezing point, each of which may be
// absent.
FluidInfo incomp_info(std::optional<double> tmin, std::optional<double> tmax,
                      std::optional<double> tfreeze) {
    return {"X", "INCOMP::X", true, tmin, tmax, IncompData{tfreeze, std::nullopt}};
}

} // namespace

// The upper temperature is 1.5 times the critical one but at least 573.15 K, then capped by the
// fluid's limit. For 300 K, 1.5 × 300 = 450 is too low and gives 573.15; for 500 K the result is
// 750, or 600 when the limit is 600. A limit of 0 counts as no limit, otherwise it would collapse
// the window.
TEST(DiagramDefaultRange, UpperTemperatureFromTheCriticalPointAndTheFluidLimit) {
    struct Case {
        double tc;
        std::optional<double> tmax;
        double want;
    };
    const std::vector<Case> cases = {
        {300, std::nullopt, 573.15}, {500, std::nullopt, 750}, {700, std::nullopt, 1050},
        {500, 600.0, 600},           {500, 0.0, 750},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tc);
        const auto rng =
            d::default_range(heos("Water"), heos_info(c.tc, 22.064e6, 273.16, 273.16, c.tmax, 1e9));
        EXPECT_TRUE(near(rng.Tmax, c.want, 1e-12));
    }
}

TEST(DiagramDefaultRange, LowerBoundsFromTriplePointAndCriticalPressure) {
    // The triple point 200 K and the lower limit 210 K: the larger, a hair above. Water cannot
    // boil at 210 K, so the lower pressure falls back on 2e-05 of the critical pressure.
    auto rng =
        d::default_range(heos("Water"), heos_info(647.096, 22.064e6, 200.0, 210.0, 2000.0, 1e9));
    EXPECT_TRUE(near(rng.Tmin, 210.00021, 1e-12));
    EXPECT_TRUE(near(rng.Pmin, 2e-05 * 22.064e6, 1e-12));
    EXPECT_TRUE(near(rng.Pmax, 2.5 * 22.064e6, 1e-12));

    // A boiling pressure below 2e-05 × pc also gives 2e-05 × pc.
    rng = d::default_range(heos("Water"), heos_info(647.096, 1e9, 273.16, 273.16, 2000.0, 1e10));
    EXPECT_TRUE(near(rng.Pmin, 2e4, 1e-12));
    EXPECT_TRUE(near(rng.Pmax, 2.5e9, 1e-12));
}

TEST(DiagramDefaultRange, MissingCriticalConstantsDropTheirTerms) {
    // No critical temperature: 573.15 K capped by the fluid's limit.
    auto rng = d::default_range(heos("Water"),
                                heos_info(std::nullopt, 22.064e6, 273.16, 273.16, 500.0, 1e9));
    EXPECT_DOUBLE_EQ(rng.Tmax, 500.0);
    // No critical pressure: Pmin is the boiling pressure, Pmax the fluid's own maximum, or 0.
    rng = d::default_range(heos("Water"),
                           heos_info(647.096, std::nullopt, 273.16, 273.16, 2000.0, 1e9));
    EXPECT_TRUE(near(rng.Pmin, 611.7, 1e-3));
    EXPECT_DOUBLE_EQ(rng.Pmax, 1e9);
    rng = d::default_range(heos("Water"),
                           heos_info(647.096, std::nullopt, 273.16, 273.16, 2000.0, std::nullopt));
    EXPECT_EQ(rng.Pmax, 0.0);
    // No triple point and no lower limit: Tmin 0, which the diagram computation rejects.
    rng = d::default_range(heos("Water"),
                           heos_info(647.096, 22.064e6, std::nullopt, 0.0, 2000.0, 1e9));
    EXPECT_EQ(rng.Tmin, 0.0);
}

// A missing or zero lower limit becomes 273.15 K, and the freezing point then raises the result if
// it is higher. A missing or zero upper limit becomes the final lower bound plus 100 K, so the
// order matters: freezing at 280 K gives 280 to 380, not 280 to 373.15.
TEST(DiagramDefaultRange, IncompressibleWindowFromLimitsAndFreezingPoint) {
    struct Case {
        std::optional<double> tmin, tmax, tfreeze;
        double want_tmin, want_tmax;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, 260.0, 273.15, 373.15},
        {std::nullopt, std::nullopt, 280.0, 280.0, 380.0},
        {0.0, 0.0, std::nullopt, 273.15, 373.15},
        {250.0, 400.0, 240.0, 250.0, 400.0},
        {250.0, 400.0, 255.0, 255.0, 400.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want_tmin);
        const auto rng = d::default_range(incomp("X"), incomp_info(c.tmin, c.tmax, c.tfreeze));
        EXPECT_DOUBLE_EQ(rng.Tmin, c.want_tmin);
        EXPECT_DOUBLE_EQ(rng.Tmax, c.want_tmax);
        EXPECT_EQ(rng.Pmin, 100000.0);
        EXPECT_EQ(rng.Pmax, 100000.0);
    }
}

TEST(DiagramDefaultRange, RealFluidsCoverTheDomeWithinTheirLimits) {
    // Water: triple point 273.16 K / 611.655 Pa, critical 647.096 K / 22.064 MPa (IAPWS-95).
    const auto w = default_range(heos("Water"));
    EXPECT_TRUE(near(w.Tmin, 273.16 * 1.000001, 1e-9));
    EXPECT_TRUE(near(w.Tmax, 1.5 * 647.096, 1e-9));
    EXPECT_TRUE(near(w.Pmin, 611.655, 1e-3));
    EXPECT_TRUE(near(w.Pmax, 2.5 * 22.064e6, 1e-9));
    // R134a: its upper limit of 455 K cuts the 573.15 K.
    const auto r = default_range(heos("R134a"));
    EXPECT_TRUE(near(r.Tmax, 455.0, 1e-12));
    EXPECT_TRUE(near(r.Pmax, 2.5 * 4.059276e6, 1e-6));
    EXPECT_TRUE(near(r.Pmin, 389.6, 5e-3)); // boiling pressure at 169.85 K
    // Incompressible: the property chart's one-pressure window.
    const auto m = default_range(incomp("MEG", 0.3));
    EXPECT_GT(m.Tmax, m.Tmin);
    EXPECT_EQ(m.Pmin, m.Pmax);
}

// The arguments are the given property, its value, the quality (0 for boiling liquid, 1 for dry
// vapour) and the wanted property. A state that cannot be computed comes back as an empty
// optional, so callers can fall back without catching an error.
TEST(DiagramSatScalar, GivesNoneWhereTheLibraryCannot) {
    const auto p = d::sat_scalar(heos("Water"), "T", 373.124, 0.0, "P");
    ASSERT_TRUE(p);
    EXPECT_TRUE(near(*p, 101325.0, 1e-4)); // normal boiling point
    const auto t = d::sat_scalar(heos("Water"), "P", 101325.0, 1.0, "T");
    ASSERT_TRUE(t);
    EXPECT_TRUE(near(*t, 373.124, 1e-5));
    EXPECT_FALSE(d::sat_scalar(heos("Water"), "T", 700.0, 0.0, "P")); // above critical
    EXPECT_FALSE(d::sat_scalar(heos("Water"), "P", 100.0, 0.0, "T")); // below triple
}

// --- automatic values ----------------------------------------------------------------------------

namespace {

UnitChoice units_with(std::vector<std::pair<std::string, std::string>> entries) {
    return resolve_units(UnitChoice(std::move(entries)));
}

// ASSERT_EQ leaves this helper when the sizes differ, which keeps the loop from reading past the
// shorter vector, but the calling test carries on. The small tolerances absorb rounding from
// converting display units to SI.
void expect_values(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(near(got[i], want[i], 1e-12, 1e-9)) << "value " << i;
}

// True when v is a whole multiple of step (both in display units).
bool on_step(double v, double step) {
    // The distance to the nearest integer is used because a quotient of decimals is rarely exact:
    // 0.3 / 0.1 gives 2.9999999999999996. A zero step yields a NaN difference and so returns
    // false.
    const double k = v / step;
    return std::abs(k - std::round(k)) < 1e-6;
}

} // namespace

// The requested count has no effect on this family, not even a count of 0.
TEST(DiagramAutoValues, QualityLinesAreFixed) {
    const DiagramRange rng{273.16, 900, 611.7, 5e7};
    for (int n : {0, 3, 10, 50}) {
        SCOPED_TRACE(n);
        expect_values(auto_values(heos("Water"), "Q", rng, DEFAULT_UNITS(), n),
                      {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9});
    }
}

// In °C the first window runs from 0.01 to 600, so a step of 100 gives 100 to 500, and the line on
// the upper edge is left out. In kelvin the same window gives 300 to 800. Pressures do include the
// edges, as 1e5 and 1e7 show. Their series depends on n: over 611.655 Pa to 55.16 MPa, 1-2-5 needs
// 15 values, which fits n = 20, while n = 10 gets the 10 values of 1-3.
TEST(DiagramAutoValues, IsothermsAndIsobarsAreRoundInTheDisplayUnit) {
    struct Case {
        std::string family, unit;
        DiagramRange rng;
        int n;
        std::vector<double> want; // SI
    };
    const std::vector<Case> cases = {
        {"T", "°C", {273.16, 873.15, 1e3, 1e6}, 10, {373.15, 473.15, 573.15, 673.15, 773.15}},
        {"T", "K", {273.16, 873.15, 1e3, 1e6}, 10, {300, 400, 500, 600, 700, 800}},
        {"T",
         "°C",
         {273.16, 373.15, 1e3, 1e6},
         10,
         {283.15, 293.15, 303.15, 313.15, 323.15, 333.15, 343.15, 353.15, 363.15}},
        {"P",
         "bar",
         {273.16, 900, 611.655, 55.16e6},
         10,
         {1e3, 3e3, 1e4, 3e4, 1e5, 3e5, 1e6, 3e6, 1e7, 3e7}},
        {"P",
         "bar",
         {273.16, 900, 611.655, 55.16e6},
         20,
         {1e3, 2e3, 5e3, 1e4, 2e4, 5e4, 1e5, 2e5, 5e5, 1e6, 2e6, 5e6, 1e7, 2e7, 5e7}},
        {"P", "MPa", {273.16, 900, 1e5, 1e7}, 10, {1e5, 2e5, 5e5, 1e6, 2e6, 5e6, 1e7}},
        {"P", "Pa", {273.16, 900, 1e5, 1e7}, 10, {1e5, 2e5, 5e5, 1e6, 2e6, 5e6, 1e7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family + " in " + c.unit + ", n = " + std::to_string(c.n));
        const auto q = quantity_of(c.family);
        expect_values(auto_values(heos("Water"), c.family, c.rng, units_with({{q, c.unit}}), c.n),
                      c.want);
    }
}

TEST(DiagramAutoValues, EnthalpyEntropyAndDensityLieBetweenTheCornersRoundInTheUnit) {
    const auto fluid = heos("Water");
    const auto rng = default_range(fluid);
    struct Case {
        std::string family, unit;
    };
    const std::vector<Case> cases = {
        {"H", "kJ/kg"}, {"H", "J/kg"}, {"S", "kJ/(kg·K)"}, {"S", "J/(kg·K)"}, {"D", "kg/m³"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family + " in " + c.unit);
        const auto q = quantity_of(c.family);
        const auto vals = auto_values(fluid, c.family, rng, units_with({{q, c.unit}}));
        ASSERT_GE(vals.size(), 3u);
        // The two vectors are paired element by element, giving two states: cold at high pressure
        // and hot at low pressure. Density is larger at the first corner, enthalpy and entropy at
        // the second, hence the min and max below.
        const auto corners = evaluate(fluid, "T", {rng.Tmin, rng.Tmax}, "P", {rng.Pmax, rng.Pmin},
                                      {c.family})[c.family];
        const double lo = std::min(corners[0], corners[1]);
        const double hi = std::max(corners[0], corners[1]);
        EXPECT_TRUE(monotonic(vals, true));
        for (double v : vals) {
            EXPECT_GE(v, lo);
            EXPECT_LE(v, hi);
            // Negative zero compares equal to 0.0, so the sign bit has to be checked separately; a
            // label could otherwise read "-0".
            EXPECT_FALSE(v == 0.0 && std::signbit(v)) << "negative zero";
        }
        std::vector<double> shown;
        for (double v : vals)
            shown.push_back(from_si(v, q, c.unit));
        if (c.family == "D") {
            for (double v : shown) {
                // The 1e-12 guards exact powers of ten: if the logarithm of 1000 came out just
                // under 3, floor would give 2 and the mantissa would be 10 instead of 1.
                const double mant = v / std::pow(10.0, std::floor(std::log10(v) + 1e-12));
                EXPECT_TRUE(near(mant, 1, 1e-9) || near(mant, 2, 1e-9) || near(mant, 3, 1e-9) ||
                            near(mant, 5, 1e-9))
                    << v;
            }
        } else {
            // Testing multiples of the step is stricter than testing even spacing: 150, 250, 350
            // is evenly spaced by 100 but would fail, since the values must also be anchored at
            // zero. The size check above guarantees that shown[1] exists.
            const double step = shown[1] - shown[0];
            for (double v : shown)
                EXPECT_TRUE(on_step(v, step)) << v << " step " << step;
            const double mant = step / std::pow(10.0, std::floor(std::log10(step) + 1e-12));
            EXPECT_TRUE(near(mant, 1, 1e-9) || near(mant, 2, 1e-9) || near(mant, 2.5, 1e-9) ||
                        near(mant, 5, 1e-9))
                << step;
        }
    }
}

// One failed corner is enough to empty H, S and D, although the hot, low-pressure corner can still
// be computed. T and P take their values from the window's bounds and Q from a fixed list, so they
// need no state.
TEST(DiagramAutoValues, AnUncomputableCornerEmptiesOnlyThePropertyFamilies) {
    // Water cannot be computed at 273 K and 10 GPa (beyond its melting line).
    const DiagramRange rng{273.16 * 1.000001, 970.0, 611.7, 1e10};
    const auto& units = DEFAULT_UNITS();
    for (const char* f : {"H", "S", "D"}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(auto_values(heos("Water"), f, rng, units).empty());
    }
    for (const char* f : {"T", "P", "Q"}) {
        SCOPED_TRACE(f);
        EXPECT_FALSE(auto_values(heos("Water"), f, rng, units).empty());
    }
}

TEST(DiagramAutoValues, OnlyThePropertyFamiliesAskTheLibraryOnceForTwoCorners) {
    const auto fluid = heos("R134a");
    const auto rng = default_range(fluid);
    for (const char* f : {"T", "P", "Q", "H", "S", "D"}) {
        SCOPED_TRACE(f);
        // A new counter and engine for each family keep calls or stored results of one family out
        // of the next one's count. The window is computed before them, with the default engine, so
        // its saturation lookups are not counted.
        CountingLibrary counting(property_library());
        Engine engine(counting);
        const auto vals = auto_values(fluid, f, rng, DEFAULT_UNITS(), 10, engine);
        EXPECT_FALSE(vals.empty());
        const bool needs_states =
            std::string(f) == "H" || std::string(f) == "S" || std::string(f) == "D";
        // Both corners must travel in a single vectorised call, so the expected count is 1 and not
        // 2.
        EXPECT_EQ(counting.count(), needs_states ? 1u : 0u);
    }
}

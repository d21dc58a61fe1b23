// The fluid comparison on the real library: request checks, the grid, labels, agreement with
// single states, the blanked two-phase stretch of an isobar, skipped saturation lines and the
// call budget per mode.
#include "core/compare.h"

#include "core/coolprop.h"
#include "core/errors.h"
#include "core/properties.h"

#include "test_properties_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kelvaris::core;
using namespace kelvaris::core::testing;

namespace {

// Leaves n and labels at the defaults of ComparisonRequest, so a test that needs another grid size
// or its own labels sets them on the returned request. P = 0 stands in the saturation requests,
// where temperature and quality fix the state; an isobar that has fluids must pass its pressure.
ComparisonRequest request(std::vector<FluidDescriptor> fluids, std::string mode, std::string prop,
                          double Tmin, double Tmax, double P = 0.0) {
    ComparisonRequest r;
    r.fluids = std::move(fluids);
    r.mode = std::move(mode);
    r.prop = std::move(prop);
    r.Tmin = Tmin;
    r.Tmax = Tmax;
    r.P = P;
    return r;
}

// The indices come out in rising order, so a test can compare the whole list with an expected one
// and so check both which points are NaN and that no others are.
std::vector<std::size_t> nan_indices(const std::vector<double>& y) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < y.size(); ++i)
        if (std::isnan(y[i]))
            out.push_back(i);
    return out;
}

// The bubble or dew temperature [K] the engine gives at p.
double saturation_T(const FluidDescriptor& fluid, double p, double q) {
    // One (P, Q) point: q = 0 gives the bubble and q = 1 the dew temperature. They coincide for a
    // pure fluid and differ by the glide for a zeotropic mixture.
    return evaluate(fluid, "P", {p}, "Q", {q}, {"T"})["T"][0];
}

// The tests on this fixture use its engine and its lib, which records the library calls made
// through that engine. A test that counts calls must pass engine to compare(), or the count says
// nothing about it.
class Compare : public EngineTest {};

} // namespace

TEST(CompareProps, SaturationModesOfferTheirKeysAndEverythingElseTheIsobarKeys) {
    // Compared as vectors, so the order of the keys is part of what is fixed here, not just which
    // keys are offered.
    const std::vector<std::string> sat = {"P", "R",  "D",  "v", "H",  "S",    "CP",
                                          "W", "MU", "NU", "L", "PR", "SIGMA"};
    const std::vector<std::string> isobar = {"D",  "v",  "H", "S", "CP", "CV",   "K", "W",
                                             "MU", "NU", "L", "A", "PR", "BETA", "Z"};
    for (const char* mode : {"sat_liquid", "sat_vapor"})
        EXPECT_EQ(props_for(mode), sat) << mode;
    // The match is exact: wrong case or a trailing blank falls through to the isobar list. That
    // fallback does not make a mode valid, since compare() refuses an empty or unknown mode with
    // bad_compare.
    for (const char* mode : {"isobar", "", "SAT_LIQUID", "sat_liquid "})
        EXPECT_EQ(props_for(mode), isobar) << mode;
    std::vector<std::string> mine = props_for("isobar");
    mine.clear();
    EXPECT_EQ(props_for("isobar"), isobar);
}

TEST_F(Compare, RejectsModePropertyAndRangeBeforeAnyLibraryCall) {
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* mode;
        const char* prop;
        double Tmin, Tmax;
        int n;
        const char* code;
    };
    // Rows that break two rules fix the order of the checks. "isobar" with "R" and a range of 0 to
    // 0 breaks both the property and the range rule and must give bad_compare, so the range is
    // judged last. NaN ends need rows of their own because a comparison with NaN is false, and a
    // plain Tmin >= Tmax test would let them through.
    const Case cases[] = {
        {"isobar", "P", 250, 300, 300, "bad_compare"},
        {"sat_vapor", "CV", 250, 300, 300, "bad_compare"},
        {"sat_liquid", "SIGMA ", 250, 300, 300, "bad_compare"},
        {"isochore", "D", 250, 300, 300, "bad_compare"},
        {"", "D", 250, 300, 300, "bad_compare"},
        {"isochore", "D", 300, 250, 300, "bad_compare"}, // the mode is checked first
        {"isobar", "R", 0, 0, 0, "bad_compare"},
        {"isobar", "D", 0, 300, 300, "bad_range"},
        {"isobar", "D", -10, 300, 300, "bad_range"},
        {"isobar", "D", 300, 300, 300, "bad_range"},
        {"sat_liquid", "P", 300, 250, 300, "bad_range"},
        {"sat_liquid", "P", NaN, 300, 300, "bad_range"},
        {"sat_liquid", "P", 250, NaN, 300, "bad_range"},
        {"isobar", "D", 250, 300, 0, "bad_range"},
        {"isobar", "D", 250, 300, -3, "bad_range"},
        {"isobar", "D", 250, inf, 300, "bad_range"}, // an infinite end: a grid of NaN steps
        {"sat_vapor", "P", inf, inf, 300, "bad_range"},
        {"sat_liquid", "P", -inf, 300, 300, "bad_range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " / " + c.prop + " / " + std::to_string(c.Tmin) +
                     " .. " + std::to_string(c.Tmax) + " n " + std::to_string(c.n));
        // The fluid and the pressure are good in all rows, so the refusal can come from nothing
        // but the fields under test.
        ComparisonRequest r = request({heos("R134a")}, c.mode, c.prop, c.Tmin, c.Tmax, 1e5);
        r.n = c.n;
        try {
            compare(r, engine);
            // Records a failure without throwing, so the handler below does not swallow it and the
            // remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const FluidError& e) {
            EXPECT_EQ(e.code, c.code);
            EXPECT_EQ(e.detail, "");
        }
        // The counter is not cleared between rows, so a call made by one row also fails the rows
        // after it; look at the first failing row.
        EXPECT_EQ(lib.count(), 0u);
    }
}

// The grid is bounded like the other counts: beyond it the caller's error, before any library
// call (a count of INT_MAX ran out of memory, a million points took 41 s); up to it a grid.
TEST_F(Compare, GridPointsAreBounded) {
    // The first count over the limit and the largest int. Too many points raise
    // std::invalid_argument, whereas the test above expects a FluidError with bad_range for zero
    // or negative n.
    for (int n : {MAX_COMPARE_POINTS + 1, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(n);
        ComparisonRequest r = request({heos("R134a")}, "sat_liquid", "P", 250, 300, 1e5);
        r.n = n;
        EXPECT_THROW(compare(r, engine), std::invalid_argument);
        EXPECT_EQ(lib.count(), 0u);
    }
    ComparisonRequest r = request({heos("R134a")}, "sat_liquid", "P", 250, 300, 1e5);
    // The limit itself is still allowed, and both the grid and the curve must have that full
    // length.
    r.n = MAX_COMPARE_POINTS;
    const ComparisonResult result = compare(r, engine);
    EXPECT_EQ(result.T.size(), static_cast<std::size_t>(MAX_COMPARE_POINTS));
    EXPECT_EQ(result.lines.at(0).y.size(), static_cast<std::size_t>(MAX_COMPARE_POINTS));
}

TEST_F(Compare, GridRunsFromTminToTmaxWithBothEndsExact) {
    struct Case {
        int n;
        std::size_t size;
    };
    for (const Case c : {Case{300, 300}, Case{1, 1}, Case{2, 2}, Case{31, 31}}) {
        SCOPED_TRACE(c.n);
        // Without fluids the request yields the bare grid, so many sizes can be tried at no
        // library cost.
        ComparisonRequest r = request({}, "sat_liquid", "P", 243.15, 333.15);
        r.n = c.n;
        const ComparisonResult res = compare(r, engine);
        ASSERT_EQ(res.T.size(), c.size);
        // Exact equality on purpose: a last point built by adding up steps could miss Tmax by a
        // rounding error. The steps in between need to agree only to 1e-9, for example 90 / 30 = 3
        // K for n = 31.
        EXPECT_EQ(res.T.front(), 243.15);
        // A single point is Tmin alone. It has no step, and 90 / (n - 1) would divide by zero.
        if (c.n > 1) {
            EXPECT_EQ(res.T.back(), 333.15);
            for (std::size_t i = 1; i < res.T.size(); ++i)
                ASSERT_TRUE(close(res.T[i] - res.T[i - 1], 90.0 / (c.n - 1), 1e-9)) << i;
        }
        EXPECT_TRUE(std::is_sorted(res.T.begin(), res.T.end()));
        EXPECT_EQ(res.mode, "sat_liquid");
        EXPECT_EQ(res.prop, "P");
        EXPECT_TRUE(res.lines.empty());
    }
    // The default grid, and no fluid means no call, also on an isobar without a pressure.
    const ComparisonResult iso = compare(request({}, "isobar", "D", 250, 300), engine);
    EXPECT_EQ(iso.T.size(), 300u);
    EXPECT_EQ(lib.count(), 0u);
}

TEST_F(Compare, LabelsDefaultToFluidNamesAndTheShorterListEndsThePairs) {
    const std::vector<FluidDescriptor> fluids = {heos("R134a"), heos("Propane"), heos("R32")};
    ComparisonRequest r = request(fluids, "sat_liquid", "P", 250, 300);
    r.n = 5;
    auto labels_of = [&](const ComparisonRequest& req) {
        std::vector<std::string> out;
        for (const ComparisonLine& l : compare(req, engine).lines)
            out.push_back(l.label);
        return out;
    };
    EXPECT_EQ(labels_of(r), (std::vector<std::string>{"R134a", "Propane", "R32"}));
    // Two labels for three fluids: R32 gets no line at all rather than one under its own name.
    // Names are used when the label list is empty, as in the check before. A fourth label without
    // a fluid is ignored in the same way.
    r.labels = {"Prvi", "Drugi"};
    EXPECT_EQ(labels_of(r), (std::vector<std::string>{"Prvi", "Drugi"}));
    r.labels = {"a", "b", "c", "d"};
    EXPECT_EQ(labels_of(r), (std::vector<std::string>{"a", "b", "c"}));
}

// The curves are the states a user would compute one by one.
TEST(CompareValues, CurvesAgreeWithSingleStatesAtSampledPoints) {
    const FluidDescriptor fluid = heos("R134a");
    struct Case {
        const char* mode;
        const char* prop;
        double P;
    };
    for (const Case c :
         {Case{"isobar", "D", 5e5}, Case{"isobar", "CP", 5e5}, Case{"isobar", "MU", 20e5},
          Case{"sat_liquid", "P", 0}, Case{"sat_vapor", "P", 0}, Case{"sat_vapor", "D", 0},
          Case{"sat_liquid", "L", 0}, Case{"sat_liquid", "R", 0}, Case{"sat_vapor", "R", 0}}) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.prop);
        const ComparisonResult res = compare(request({fluid}, c.mode, c.prop, 243.15, 333.15, c.P));
        ASSERT_EQ(res.lines.size(), 1u);
        const ComparisonLine& line = res.lines[0];
        EXPECT_FALSE(line.skipped);
        // Both ends of the default 300-point grid and three points inside it.
        for (std::size_t i : {0u, 37u, 150u, 226u, 299u}) {
            const double T = res.T[i];
            double expected = 0;
            if (std::string(c.mode) == "isobar") {
                // A blank sample is passed over here; which points may be blank is settled by the
                // CompareIsobar tests.
                if (std::isnan(line.y[i]))
                    continue; // the blanked point next to saturation
                expected = *state({fluid, "PT", {{"P", c.P}, {"T", T}}}).props[c.prop];
            } else if (std::string(c.prop) == "R") {
                // R is no key of a single state: it is the enthalpy at Q = 1 less that at Q = 0 at
                // the same temperature, whichever saturation mode asked for it.
                expected = *state({fluid, "TQ", {{"T", T}, {"Q", 1.0}}}).props["H"] -
                           *state({fluid, "TQ", {{"T", T}, {"Q", 0.0}}}).props["H"];
            } else {
                const double q = std::string(c.mode) == "sat_liquid" ? 0.0 : 1.0;
                expected = *state({fluid, "TQ", {{"T", T}, {"Q", q}}}).props[c.prop];
            }
            EXPECT_TRUE(close(line.y[i], expected, 1e-9)) << "T = " << T;
        }
    }
}

TEST(CompareValues, LatentHeatIsTheSameOnBothLinesAndVanishesTowardsTheCriticalPoint) {
    const FluidDescriptor fluid = heos("Water");
    const auto liquid = compare(request({fluid}, "sat_liquid", "R", 373.15, 640)).lines[0].y;
    const auto vapour = compare(request({fluid}, "sat_vapor", "R", 373.15, 640)).lines[0].y;
    // NaN is unequal to itself, so this equality also shows that neither curve has a gap.
    EXPECT_EQ(liquid, vapour);
    // IAPWS-95 at 100 °C: h″ − h′ = 2675.57 − 419.17 kJ/kg.
    EXPECT_TRUE(close(liquid[0], 2256.4e3, 2e-4));
    EXPECT_TRUE(std::is_sorted(liquid.rbegin(), liquid.rend()));
    EXPECT_LT(liquid.back(), 0.3 * liquid.front()); // 640 K, 7 K below the critical point
}

// The blanked points are exactly the two-phase stretch of the isobar.
TEST(CompareIsobar, BlanksExactlyTheTwoPhaseStretch) {
    struct Case {
        const char* name;
        const char* fluid;
        double P, Tmin, Tmax;
        const char* expect; // "one": only the first point above the bubble temperature;
                            // "none": nothing blanked; "glide": the whole glide
    };
    const Case cases[] = {
        {"pure, saturation between two grid points", "R134a", 5e5, 230, 330, "one"},
        {"pure, another fluid", "Propane", 10e5, 250, 320, "one"},
        {"vapour isobar: bubble point below the grid", "R134a", 1e5, 260, 330, "none"},
        {"liquid isobar: bubble point above the grid", "R134a", 20e5, 230, 330, "none"},
        {"at the critical pressure", "R134a", 4059280.0, 300, 420, "none"},
        {"above the critical pressure", "R134a", 50e5, 300, 420, "none"},
        {"zeotropic mixture", "R407C", 5e5, 220, 320, "glide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FluidDescriptor fluid = heos(c.fluid);
        const ComparisonResult res = compare(request({fluid}, "isobar", "D", c.Tmin, c.Tmax, c.P));
        const auto& T = res.T;
        const auto& y = res.lines.at(0).y;
        EXPECT_FALSE(res.lines[0].skipped);
        const std::vector<std::size_t> blanked = nan_indices(y);
        const std::string expect = c.expect;
        if (expect == "none") {
            // The message is evaluated only when the check fails, so blanked[0] is not read from
            // an empty list.
            EXPECT_TRUE(blanked.empty()) << blanked.size() << " blanked, first " << blanked[0];
            continue;
        }
        // Asked for only after the "none" cases have left the loop, because above the critical
        // pressure there is no saturation temperature to ask for.
        const double tl = saturation_T(fluid, c.P, 0.0);
        const double tv = saturation_T(fluid, c.P, 1.0);
        // With the bubble point above the first grid point and the dew point below the last,
        // first_above is at least 1 and lies inside the grid, so the reads at first_above and
        // first_above - 1 below are in bounds.
        ASSERT_GT(tl, T.front());
        ASSERT_LT(tv, T.back());
        const auto first_above =
            static_cast<std::size_t>(std::lower_bound(T.begin(), T.end(), tl) - T.begin());
        if (expect == "one") {
            // A pure fluid boils at one temperature, which falls between two grid points. No point
            // is two-phase, yet the first one above is blanked, which leaves a gap between the
            // liquid and the vapour branch.
            ASSERT_EQ(blanked, std::vector<std::size_t>{first_above});
            EXPECT_GT(T[first_above], tl);
            EXPECT_LT(T[first_above - 1], tl);
            // No grid point is close enough to saturation for the band to take it.
            EXPECT_GT(T[first_above], 1.000001 * tv);
        } else {
            // The grid step is 100 / 299 = 0.33 K, so a glide of more than 4 K covers at least 11
            // points, enough for the size check below.
            ASSERT_GT(tv - tl, 4.0);
            // The expected band reaches one millionth beyond both saturation temperatures, about
            // 0.0003 K near 270 K, so a point lying on either limit counts as two-phase despite
            // rounding.
            std::vector<std::size_t> glide;
            for (std::size_t i = 0; i < T.size(); ++i)
                if (T[i] > 0.999999 * tl && T[i] < 1.000001 * tv)
                    glide.push_back(i);
            EXPECT_GT(glide.size(), 10u);
            EXPECT_EQ(blanked, glide);
            EXPECT_EQ(glide.front(), first_above);
        }
    }
}

TEST(CompareIsobar, GridStartingOnTheBubblePointLosesThatPointOnly) {
    const FluidDescriptor fluid = heos("R134a");
    const double tl = saturation_T(fluid, 5e5, 0.0);
    // The first grid point equals the bubble temperature and the next is 40 / 299 = 0.13 K higher,
    // well outside the band, so index 0 is the one loss.
    const auto y = compare(request({fluid}, "isobar", "D", tl, tl + 40, 5e5)).lines[0].y;
    EXPECT_EQ(nan_indices(y), std::vector<std::size_t>{0});
}

TEST(CompareIsobar, IncompressibleLiquidIsNeverBlankedAndIsNaNOutsideItsRange) {
    // DowQ is described from 238.15 K; below that the library refuses the points.
    const ComparisonResult res =
        compare(request({incomp("DowQ")}, "isobar", "D", 200, 400, 101325.0));
    const auto& T = res.T;
    const auto& y = res.lines.at(0).y;
    EXPECT_FALSE(res.lines[0].skipped);
    // Checks both directions: the first 58 points, up to about 238.13 K, must be NaN, and the rest
    // up to 400 K must have values.
    for (std::size_t i = 0; i < T.size(); ++i)
        EXPECT_EQ(std::isnan(y[i]), T[i] < 238.15) << "T = " << T[i];
}

TEST(CompareIsobar, FluidWithoutAnyValueIsAnEmptyLineNotASkippedOne) {
    const ComparisonResult res =
        compare(request({heos("NoSuchFluid"), heos("R134a")}, "isobar", "D", 250, 300, 5e5));
    ASSERT_EQ(res.lines.size(), 2u);
    // The unknown fluid keeps a full-length line of NaN and does not stop the fluid after it. On a
    // saturation line the same fluid is marked skipped, as the next test shows.
    EXPECT_EQ(nan_indices(res.lines[0].y).size(), 300u);
    EXPECT_FALSE(res.lines[0].skipped);
    EXPECT_FALSE(res.lines[1].skipped);
}

TEST(CompareSaturation, LineWithoutAFiniteValueIsSkipped) {
    struct Case {
        const char* name;
        FluidDescriptor fluid;
        const char* prop;
        double Tmin, Tmax;
        bool skipped;
    };
    const Case cases[] = {
        {"incompressible liquid", incomp("DowQ"), "D", 250, 300, true},
        {"whole range above the critical temperature", heos("R134a"), "P", 380, 420, true},
        {"no surface-tension correlation", heos("R1233zd(E)"), "SIGMA", 250, 300, true},
        {"surface tension of R134a", heos("R134a"), "SIGMA", 250, 300, false},
        {"a fluid the library does not know", heos("NoSuchFluid"), "D", 250, 300, true},
        {"range crossing the critical temperature", heos("R134a"), "D", 300, 420, false},
    };
    for (const Case& c : cases) {
        for (const char* mode : {"sat_liquid", "sat_vapor"}) {
            SCOPED_TRACE(std::string(c.name) + " " + mode);
            const ComparisonLine line =
                compare(request({c.fluid}, mode, c.prop, c.Tmin, c.Tmax)).lines.at(0);
            EXPECT_EQ(line.skipped, c.skipped);
            // A skipped line still has one entry per grid point, so y can be read alongside T
            // without looking at the flag first.
            EXPECT_EQ(line.y.size(), 300u);
            const std::size_t blank = nan_indices(line.y).size();
            if (c.skipped)
                EXPECT_EQ(blank, 300u);
            else
                EXPECT_LT(blank, 300u);
        }
    }
}

// What the saturation lines rest on, checked against the library itself: (T, Q) states do not
// exist above the critical temperature, but below the triple point the library extrapolates
// the saturation curve instead of refusing it.
TEST(CompareSaturation, LibraryRefusesSaturationAboveCriticalButExtrapolatesBelowTriple) {
    const FluidDescriptor r134a = heos("R134a");
    // The single quality serves both temperatures, so the result has two points.
    const auto above = evaluate(r134a, "T", {375.0, 400.0}, "Q", {0.0}, {"P"})["P"];
    EXPECT_TRUE(std::isnan(above[0]) && std::isnan(above[1]));
    const auto below = evaluate(r134a, "T", {160.0}, "Q", {0.0}, {"P"})["P"];
    EXPECT_TRUE(std::isfinite(below[0])); // Ttriple 169.85 K
}

TEST_F(Compare, SaturationLineIsOneBatchPerFluidAndNoneForAnIncompressibleLiquid) {
    const std::vector<FluidDescriptor> fluids = {heos("R134a"), heos("R1234yf"), heos("R407C"),
                                                 incomp("DowQ")};
    struct Case {
        const char* mode;
        const char* prop;
        std::size_t batches_per_fluid;
    };
    for (const Case c :
         {Case{"sat_liquid", "P", 1}, Case{"sat_vapor", "D", 1}, Case{"sat_liquid", "R", 2}}) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.prop);
        // Cleared per case, so the count below belongs to this comparison alone.
        lib.clear();
        compare(request(fluids, c.mode, c.prop, 243.15, 333.15), engine);
        // Three fluids times one batch, or two for R, which needs the enthalpy of both phases: 3
        // or 6 calls. The incompressible liquid adds none, and the mixture costs no more than a
        // pure fluid.
        EXPECT_EQ(lib.count(), 3 * c.batches_per_fluid);
        for (const LibraryCall& call : lib.calls()) {
            EXPECT_EQ(call.operation, "props_si");
            EXPECT_EQ(call.points, 300u);
            EXPECT_NE(call.fluid, "INCOMP::DowQ");
        }
    }
}

TEST_F(Compare, IsobarIsOneBatchPerFluidPlusBasicDataAndTwoSaturationPoints) {
    const std::vector<FluidDescriptor> fluids = {heos("R134a"), heos("Propane"), incomp("DowQ")};
    compare(request(fluids, "isobar", "D", 243.15, 333.15, 5e5), engine);
    std::size_t grid_batches = 0;
    for (const LibraryCall& call : lib.calls()) {
        SCOPED_TRACE(call.operation + " " + call.fluid);
        if (call.points == 300) {
            ++grid_batches;
            EXPECT_EQ(call.in1 + call.in2, "PT");
        } else {
            // Never point by point over the grid: everything else is one point at a time.
            EXPECT_EQ(call.points, 1u);
        }
    }
    EXPECT_EQ(grid_batches, 3u);

    // The incompressible liquid costs its one batch only; the compressible fluids the same
    // calls as reading their basic data and their two saturation points on their own.
    CountingLibrary alone_lib(property_library());
    // A new engine on a counter of its own, so nothing the fixture's engine has already read can
    // lower the number compared below.
    Engine fresh(alone_lib);
    for (const FluidDescriptor& f : {fluids[0], fluids[1]}) {
        // Only the number of calls matters here, so one temperature repeated 300 times stands for
        // the grid.
        evaluate(f, "P", {5e5}, "T", std::vector<double>(300, 300.0), {"D"}, fresh);
        fluid_info(f, fresh);
        evaluate(f, "P", {5e5}, "Q", {0.0}, {"T"}, fresh);
        evaluate(f, "P", {5e5}, "Q", {1.0}, {"T"}, fresh);
    }
    evaluate(fluids[2], "P", {5e5}, "T", std::vector<double>(300, 300.0), {"D"}, fresh);
    // Comparing two counts avoids fixing how many calls the basic data take; a change in
    // fluid_info moves both sides together.
    EXPECT_EQ(lib.count(), alone_lib.count());
}

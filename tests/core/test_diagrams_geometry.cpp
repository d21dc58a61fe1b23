// Diagram geometry on the real library: isoline segments, the mixture bisection, isolines with
// their window and trimming, and the saturation dome.
#include "core/diagrams.h"

#include "core/coolprop.h"
#include "core/errors.h"
#include "core/properties.h"

#include "diagrams_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace kelvaris::core;
using namespace diagrams_test;
namespace d = kelvaris::core::detail;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct SegmentShape {
    std::string var;
    std::size_t size;
};

std::vector<SegmentShape> shape(const std::vector<d::IsolineSegment>& segs) {
    std::vector<SegmentShape> out;
    for (const auto& s : segs)
        out.push_back({s.var, s.grid.size()});
    return out;
}

void expect_shape(const std::vector<d::IsolineSegment>& segs,
                  const std::vector<SegmentShape>& want) {
    const auto got = shape(segs);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].var, want[i].var) << "segment " << i;
        EXPECT_EQ(got[i].size, want[i].size) << "segment " << i;
    }
}

const double TC_WATER = 647.096, PC_WATER = 22.064e6;
const double TC_R134A = 374.21;

} // namespace

TEST(DiagramSegments, IsothermsBelowAtAndAboveTheCriticalPoint) {
    struct Case {
        std::string fluid;
        double T, tc;
        DiagramRange rng;
        std::vector<SegmentShape> want;
    };
    const DiagramRange water{273.16, 970, 611.7, 55.16e6};
    const DiagramRange r134a{169.9, 455, 390, 10.1e6};
    const std::vector<Case> cases = {
        {"Water", 373.15, TC_WATER, water, {{"P", 120}, {"Q", 41}, {"P", 120}}},
        {"Water", TC_WATER, TC_WATER, water, {{"P", 240}}},
        {"Water", 800.0, TC_WATER, water, {{"P", 240}}},
        {"R134a", 273.15, TC_R134A, r134a, {{"P", 120}, {"Q", 41}, {"P", 120}}},
        {"R134a", 400.0, TC_R134A, r134a, {{"P", 240}}},
        // Dew pressure above Pmax: only vapour; bubble pressure below Pmin: only liquid.
        {"Water", 400.0, TC_WATER, {273.16, 970, 1e3, 2e5}, {{"P", 120}}},
        {"Water", 400.0, TC_WATER, {273.16, 970, 3e5, 1e7}, {{"P", 120}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fluid + " at " + std::to_string(c.T) + " K");
        const auto segs = d::segments_isotherm(heos(c.fluid), c.T, c.rng, c.tc);
        expect_shape(segs, c.want);
        // Pressure falls from Pmax to Pmin over the whole line.
        EXPECT_EQ(segs.front().grid.front(), c.rng.Pmax);
        EXPECT_EQ(segs.back().grid.back(), c.rng.Pmin);
        for (const auto& s : segs) {
            EXPECT_EQ(s.fixed, std::optional<std::string>("T"));
            EXPECT_EQ(s.fval, c.T);
            if (s.var == "P") {
                EXPECT_TRUE(monotonic(s.grid, false));
            }
        }
    }
}

TEST(DiagramSegments, SingleSegmentWithoutCriticalTemperature) {
    const DiagramRange rng{273.16, 970, 611.7, 55.16e6};
    expect_shape(d::segments_isotherm(heos("Water"), 373.15, rng, std::nullopt), {{"P", 240}});
    expect_shape(d::segments_isobar(heos("Water"), 1e5, rng, std::nullopt), {{"T", 240}});
}

TEST(DiagramSegments, PureIsothermTwoPhasePartIsTheQualityGridBetweenTheSaturationEnds) {
    const DiagramRange rng{273.16, 970, 611.7, 55.16e6};
    const double T = 373.15;
    const auto segs = d::segments_isotherm(heos("Water"), T, rng, TC_WATER);
    ASSERT_EQ(segs.size(), 3u);
    const auto psat = *d::sat_scalar(heos("Water"), "T", T, 0.0, "P");
    EXPECT_TRUE(near(segs[0].grid.back(), psat * 1.000001, 1e-12));
    EXPECT_TRUE(near(segs[2].grid.front(), psat * 0.999999, 1e-12));
    const auto& q = segs[1].grid;
    EXPECT_EQ(q.front(), 0.0);
    EXPECT_EQ(q.back(), 1.0);
    EXPECT_TRUE(near(q[1], 0.025, 1e-12));
}

TEST(DiagramSegments, IsobarsRiseInTemperatureAndCrossTheDomeByQuality) {
    struct Case {
        std::string fluid;
        double P, pc;
        std::vector<SegmentShape> want;
    };
    const DiagramRange rng{200.0, 900.0, 500.0, 5e7};
    const std::vector<Case> cases = {
        {"Water", 1e5, PC_WATER, {{"T", 120}, {"Q", 41}, {"T", 120}}},
        {"Water", PC_WATER, PC_WATER, {{"T", 240}}},
        {"Water", 3e7, PC_WATER, {{"T", 240}}},
        {"R407C", 5e5, 4.6317e6, {{"T", 120}, {"Q", 41}, {"T", 120}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fluid + " at " + std::to_string(c.P) + " Pa");
        const auto segs = d::segments_isobar(heos(c.fluid), c.P, rng, c.pc);
        expect_shape(segs, c.want);
        EXPECT_EQ(segs.front().grid.front(), rng.Tmin);
        EXPECT_EQ(segs.back().grid.back(), rng.Tmax);
        for (const auto& s : segs) {
            if (s.var == "T") {
                EXPECT_TRUE(monotonic(s.grid, true));
            }
        }
    }
}

TEST(DiagramSegments, MixtureIsothermUsesTheBisectionBetweenBubbleAndDew) {
    const auto fluid = heos("R407C");
    const DiagramRange rng{200.0, 500.0, 1e4, 1e7};
    const double T = 280.0;
    const auto pL = *d::sat_scalar(fluid, "T", T, 0.0, "P");
    const auto pV = *d::sat_scalar(fluid, "T", T, 1.0, "P");
    ASSERT_GT(pL - pV, 0.05 * pL); // a real glide: bubble and dew pressures differ

    const auto segs = d::segments_isotherm(fluid, T, rng, 359.345);
    expect_shape(segs, {{"P", 120}, {"PQ", 41}, {"P", 120}});
    const auto& tp = segs[1];
    EXPECT_FALSE(tp.fixed);
    ASSERT_EQ(tp.grid_q.size(), 41u);
    EXPECT_EQ(tp.grid_q.front(), 0.0);
    EXPECT_EQ(tp.grid_q.back(), 1.0);
    // The ends land on the bubble and the dew pressure, and pressure falls between them.
    EXPECT_TRUE(near(tp.grid.front(), pL, 1e-6));
    EXPECT_TRUE(near(tp.grid.back(), pV, 1e-6));
    EXPECT_TRUE(monotonic(tp.grid, false));
    // Every found (P, Q) state lies on the isotherm.
    const auto back = evaluate(fluid, "P", tp.grid, "Q", tp.grid_q, {"T"})["T"];
    for (std::size_t i = 0; i < back.size(); ++i)
        EXPECT_TRUE(near(back[i], T, 0, 1e-6)) << "quality " << tp.grid_q[i];
}

TEST(DiagramSegments, BisectionMakesFortyVectorisedCalls) {
    CountingLibrary counting(property_library());
    Engine engine(counting);
    engine.sat_limits("R407C"); // the flash reads the fluid's limits once per engine
    counting.clear();
    d::isotherm_twophase(heos("R407C"), 280.0, 7.05e5, 5.82e5, 41, 40, engine);
    EXPECT_EQ(counting.count(), 40u);
    EXPECT_EQ(counting.count("props_si"), 40u);
}

TEST(DiagramSegments, BisectionThatNeverEvaluatesEndsJustBelowTheUpperBracket) {
    // Far above the critical pressure no (P, Q) state exists: every quality counts as not too
    // hot, so each bracket climbs to its top.
    const auto [p, q] = d::isotherm_twophase(heos("R407C"), 280.0, 1e8, 1.1e8);
    ASSERT_EQ(p.size(), 41u);
    const double top = 1.1e8 * 1.0001;
    for (double e : p) {
        EXPECT_LT(e, top);
        EXPECT_TRUE(near(e, top, 1e-9));
    }
}

// --- isolines ------------------------------------------------------------------------------------

TEST(DiagramTrimNan, CutsOnlyTheEnds) {
    const double inf = std::numeric_limits<double>::infinity();
    using V = std::vector<double>;
    struct Case {
        V x, y;
        std::optional<std::pair<V, V>> want;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{NaN, 1, 2, NaN, 4, 5}, {0, 1, 2, 3, NaN, 5}, std::pair{V{1, 2, NaN, 4, 5}, V{1, 2, 3, NaN, 5}}},
        {{NaN, NaN}, {1, 2}, std::nullopt},
        {{}, {}, std::nullopt},
        {{inf, 3, -inf}, {1, 4, 1}, std::pair{V{3}, V{4}}},
        {{1, 2}, {1, 2}, std::pair{V{1, 2}, V{1, 2}}},
    };
    // clang-format on
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        const auto got = d::trim_nan(cases[k].x, cases[k].y);
        ASSERT_EQ(got.has_value(), cases[k].want.has_value());
        if (!got)
            continue;
        ASSERT_EQ(got->first.size(), cases[k].want->first.size());
        for (std::size_t i = 0; i < got->first.size(); ++i) {
            const double gx = got->first[i], wx = cases[k].want->first[i];
            const double gy = got->second[i], wy = cases[k].want->second[i];
            EXPECT_TRUE(gx == wx || (std::isnan(gx) && std::isnan(wx)));
            EXPECT_TRUE(gy == wy || (std::isnan(gy) && std::isnan(wy)));
        }
    }
}

TEST(DiagramIsoline, UnknownFamilyIsRefused) {
    const auto fluid = heos("Water");
    const auto info = fluid_info(fluid);
    try {
        d::isoline(fluid, "X", 1.0, "H", "P", default_range(fluid), info);
        FAIL() << "no error";
    } catch (const FluidError& e) {
        EXPECT_EQ(e.code, "unknown_family");
        EXPECT_EQ(e.detail, "X");
    }
}

TEST(DiagramIsoline, SegmentsMeetAtTheSaturationLine) {
    // Water isotherm at 100 °C on p–h: liquid, the saturated states and vapour follow one
    // another without a jump.
    const auto fluid = heos("Water");
    const auto info = fluid_info(fluid);
    const auto rng = default_range(fluid);
    const auto line = d::isoline(fluid, "T", 373.15, "H", "P", rng, info);
    ASSERT_TRUE(line);
    const auto& [h, p] = *line;
    ASSERT_EQ(h.size(), 281u);
    // The library refuses a (P, T) state within 1e-6 of the saturation pressure, which the
    // liquid end at 1.000001 × the boiling pressure may reach: at most that point is a break.
    EXPECT_GE(count_finite(h), 280u);
    const auto liq = evaluate(fluid, "T", {373.15}, "Q", {0.0}, {"H", "P"});
    const auto vap = evaluate(fluid, "T", {373.15}, "Q", {1.0}, {"H", "P"});
    const std::size_t last_liquid = std::isfinite(h[119]) ? 119 : 118;
    EXPECT_TRUE(near(h[last_liquid], liq["H"][0], 1e-4));
    EXPECT_TRUE(near(h[120], liq["H"][0], 1e-9));
    EXPECT_TRUE(near(p[120], liq["P"][0], 1e-9));
    EXPECT_TRUE(near(h[160], vap["H"][0], 1e-9));
    EXPECT_TRUE(near(h[161], vap["H"][0], 1e-4));
    EXPECT_TRUE(near(p[160], p[161], 2e-6));
    EXPECT_TRUE(monotonic(p, false));
    // Across the dome the enthalpy rises from the liquid to the vapour value in even steps.
    for (int i = 121; i <= 160; ++i)
        EXPECT_TRUE(near(h[i] - h[i - 1], (vap["H"][0] - liq["H"][0]) / 40, 1e-6));
}

TEST(DiagramIsoline, SinglePhaseEndsTheLibraryRefusesTakeTheSaturatedStateBesideThem) {
    // The library refuses (P, T) states within 1e-6 of the saturation pressure, where the
    // liquid end of an isotherm (and both ends of an isobar) often lie; the line must still run
    // on into the dome without a break, its end a hair from the saturated state.
    struct Case {
        std::string fluid, family;
        double value;
        std::string xk, yk;
    };
    const std::vector<Case> cases = {
        {"Water", "T", 373.15, "H", "P"}, {"R134a", "T", 273.15, "H", "P"},
        {"Water", "P", 3e6, "S", "T"},    {"R134a", "P", 1e6, "S", "T"},
        {"R407C", "T", 280.0, "H", "P"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fluid + " " + c.family + " = " + std::to_string(c.value));
        const auto fluid = heos(c.fluid);
        const auto info = fluid_info(fluid);
        const auto line =
            d::isoline(fluid, c.family, c.value, c.xk, c.yk, default_range(fluid), info);
        ASSERT_TRUE(line);
        const auto& [x, y] = *line;
        ASSERT_EQ(x.size(), 281u);
        EXPECT_EQ(count_finite(x), 281u);
        EXPECT_EQ(count_finite(y), 281u);
        // 120 and 160 are the saturated liquid and vapour; 119 and 161 the single-phase ends.
        const std::string& var = c.family == "T" ? "T" : "P";
        const auto liq = evaluate(fluid, var, {c.value}, "Q", {0.0}, {c.xk, c.yk});
        const auto vap = evaluate(fluid, var, {c.value}, "Q", {1.0}, {c.xk, c.yk});
        EXPECT_TRUE(near(x[120], liq[c.xk][0], 1e-9));
        EXPECT_TRUE(near(x[160], vap[c.xk][0], 1e-9));
        for (std::size_t i : {119u, 161u}) {
            SCOPED_TRACE(i);
            const auto& sat = i == 119u ? liq : vap;
            EXPECT_TRUE(near(x[i], sat[c.xk][0], 1e-5));
            EXPECT_TRUE(near(y[i], sat[c.yk][0], 1e-5));
        }
    }
}

TEST(DiagramIsoline, DirectionsOfEveryFamily) {
    const auto fluid = heos("R134a");
    const auto info = fluid_info(fluid);
    const auto rng = default_range(fluid);
    struct Case {
        std::string family;
        double value;
        std::string xk, yk;
        bool y_is_p; // check the pressure on y, else the temperature on x
        bool rising;
    };
    const std::vector<Case> cases = {
        {"T", 300.0, "H", "P", true, false}, {"T", 400.0, "H", "P", true, false},
        {"P", 1e6, "T", "P", false, true},   {"P", 6e6, "T", "P", false, true},
        {"H", 4e5, "H", "P", true, false},   {"S", 1.8e3, "H", "P", true, false},
        {"Q", 0.5, "H", "P", true, true},    {"D", 50.0, "T", "P", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family + " = " + std::to_string(c.value));
        const auto line = d::isoline(fluid, c.family, c.value, c.xk, c.yk, rng, info);
        ASSERT_TRUE(line);
        EXPECT_GT(count_finite(line->first), 50u);
        EXPECT_TRUE(monotonic(c.y_is_p ? line->second : line->first, c.rising));
    }
}

TEST(DiagramIsoline, DensityLineIsOneVectorisedCall) {
    // A density line (temperature and density, a pair the engine hands to the library
    // unchanged) is one call for the whole line, never one per point.
    struct Case {
        std::string fluid, family;
        double value;
    };
    const std::vector<Case> cases = {
        {"R134a", "D", 50.0}, {"R407C", "D", 50.0}, {"Water", "D", 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fluid + " " + c.family);
        const auto fluid = heos(c.fluid);
        const auto info = fluid_info(fluid);
        const auto rng = default_range(fluid);
        CountingLibrary counting(property_library());
        Engine engine(counting);
        EXPECT_TRUE(d::isoline(fluid, c.family, c.value, "H", "P", rng, info, engine));
        EXPECT_EQ(counting.count(), 1u);
    }
}

TEST(DiagramIsoline, QualityLineEndsBelowTheCriticalPressureOrAtPmax) {
    const auto fluid = heos("R134a");
    const auto info = fluid_info(fluid);
    const double pc = *info.heos()->pcrit;
    auto rng = default_range(fluid);
    auto line = d::isoline(fluid, "Q", 0.3, "H", "P", rng, info);
    ASSERT_TRUE(line);
    EXPECT_TRUE(near(line->second.back(), 0.999999 * pc, 1e-9));
    rng.Pmax = 1e6;
    line = d::isoline(fluid, "Q", 0.3, "H", "P", rng, info);
    ASSERT_TRUE(line);
    EXPECT_LE(line->second.back(), 1e6);
    EXPECT_GT(line->second.back(), 0.9e6);
    // A window wholly above the critical pressure has no quality line.
    rng.Pmin = 1.2 * pc;
    rng.Pmax = 2 * pc;
    EXPECT_FALSE(d::isoline(fluid, "Q", 0.3, "H", "P", rng, info));
    // Nor has a fluid without a critical pressure.
    auto no_pc = info;
    std::get<HeosData>(no_pc.data).pcrit.reset();
    EXPECT_FALSE(d::isoline(fluid, "Q", 0.3, "H", "P", default_range(fluid), no_pc));
}

TEST(DiagramIsoline, WindowCutsByTemperatureAndPressureOnTheMollierChart) {
    // On h–s neither axis is T or P; the water isobar at 1 bar must still stop where its
    // temperature leaves 300…600 K.
    const auto fluid = heos("Water");
    const auto info = fluid_info(fluid);
    const DiagramRange rng{300.0, 600.0, 611.7, 55.16e6};
    const auto line = d::isoline(fluid, "P", 1e5, "S", "H", rng, info);
    ASSERT_TRUE(line);
    const auto& [s, h] = *line;
    std::vector<double> hs;
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(std::isfinite(s[i]), std::isfinite(h[i])) << "blanked together, point " << i;
        if (std::isfinite(h[i]))
            hs.push_back(h[i]);
    }
    const auto T = evaluate(fluid, "P", {1e5}, "H", hs, {"T"})["T"];
    for (double t : T) {
        EXPECT_GE(t, 300.0 * 0.999999);
        EXPECT_LE(t, 600.0 * 1.000001);
    }
    // The ends are the window's edges.
    EXPECT_TRUE(near(T.front(), 300.0, 1e-6));
    EXPECT_TRUE(near(T.back(), 600.0, 1e-6));

    // An isentrope on h–s cut by the pressure window: the states at the ends lie on Pmin/Pmax.
    const DiagramRange prng{273.17, 970.0, 1e4, 1e6};
    const auto is = d::isoline(fluid, "S", 7000.0, "S", "H", prng, info);
    ASSERT_TRUE(is);
    const auto P =
        evaluate(fluid, "H", {is->second.front(), is->second.back()}, "S", {7000.0}, {"P"})["P"];
    EXPECT_TRUE(near(P[0], 1e6, 1e-4));
    EXPECT_TRUE(near(P[1], 1e4, 1e-4));
}

TEST(DiagramIsoline, WindowToleranceKeepsStatesAHairOutside) {
    const auto fluid = heos("Water");
    const auto info = fluid_info(fluid);
    const DiagramRange rng{300.0, 600.0, 1e4, 1e6};
    struct Case {
        std::string family;
        double value;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"T", 300.0 * 0.9999995, true}, {"T", 300.0 * 0.999998, false},
        {"T", 600.0 * 1.0000005, true}, {"T", 600.0 * 1.000002, false},
        {"P", 1e6 * 1.0000005, true},   {"P", 1e6 * 1.000002, false},
        {"P", 1e4 * 0.9999995, true},   {"P", 1e4 * 0.999998, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family + " = " + std::to_string(c.value));
        EXPECT_EQ(d::isoline(fluid, c.family, c.value, "H", "P", rng, info).has_value(), c.drawn);
    }
}

// --- dome ----------------------------------------------------------------------------------------

TEST(DiagramDome, OneFiniteLineThroughTheCriticalPoint) {
    const auto fluid = heos("Water");
    const auto info = fluid_info(fluid);
    const auto rng = default_range(fluid);
    const auto dome = saturation_dome(fluid, "H", "P", rng, info);
    ASSERT_TRUE(dome);
    ASSERT_EQ(dome->x.size(), 601u);
    ASSERT_EQ(dome->y.size(), 601u);
    EXPECT_EQ(count_finite(dome->x), 601u);
    EXPECT_EQ(count_finite(dome->y), 601u);
    ASSERT_TRUE(dome->crit);
    // IAPWS-95 critical point: 22.064 MPa, h about 2087.5 kJ/kg.
    EXPECT_TRUE(near(dome->crit->second, 22.064e6, 1e-4));
    EXPECT_TRUE(near(dome->crit->first, 2.0875e6, 2e-3));
    EXPECT_EQ(dome->x[300], dome->crit->first);
    EXPECT_EQ(dome->y[300], dome->crit->second);
    // Points 300 and 302 are liquid and vapour at 0.9999999 × Tc: the same pressure, enthalpy
    // on either side of the critical one.
    EXPECT_TRUE(near(dome->y[299], dome->y[301], 1e-9));
    EXPECT_LT(dome->x[299], dome->crit->first);
    EXPECT_GT(dome->x[301], dome->crit->first);
    // Up the liquid side, down the vapour side; the ends at the triple-point pressure.
    const std::vector<double> up(dome->y.begin(), dome->y.begin() + 301);
    const std::vector<double> down(dome->y.begin() + 300, dome->y.end());
    EXPECT_TRUE(monotonic(up, true));
    EXPECT_TRUE(monotonic(down, false));
    EXPECT_TRUE(near(dome->y.front(), 611.655 * 0.99999, 1e-4));
    EXPECT_TRUE(near(dome->y.front(), dome->y.back(), 1e-9));
}

TEST(DiagramDome, SpecificVolumeAxisAndPhaseDiagram) {
    const auto fluid = heos("R134a");
    const auto info = fluid_info(fluid);
    const auto rng = default_range(fluid);
    const auto pv = saturation_dome(fluid, "v", "P", rng, info);
    ASSERT_TRUE(pv && pv->crit);
    for (std::size_t i = 0; i < pv->x.size(); ++i) {
        EXPECT_GT(pv->x[i], 0.0);
        EXPECT_GT(pv->y[i], 0.0);
    }
    EXPECT_TRUE(near(pv->crit->first, 1.0 / *info.heos()->rhocrit, 1e-6));
    // p–T of a pure fluid: both lines are the vapour-pressure curve, so the ends coincide.
    const auto pt = saturation_dome(fluid, "T", "P", rng, info);
    ASSERT_TRUE(pt);
    EXPECT_TRUE(near(pt->x.front(), pt->x.back(), 1e-12));
    EXPECT_TRUE(near(pt->y.front(), pt->y.back(), 1e-6));
}

TEST(DiagramDome, ZeotropicBubbleAndDewLinesDifferOnThePhaseDiagram) {
    const auto fluid = heos("R407C");
    const auto info = fluid_info(fluid);
    const auto rng = default_range(fluid);
    const auto pt = saturation_dome(fluid, "T", "P", rng, info);
    ASSERT_TRUE(pt);
    const std::size_t n = pt->x.size();
    ASSERT_GT(n, 500u);
    // At the same temperature (first and last point) the bubble pressure lies above the dew one.
    EXPECT_TRUE(near(pt->x.front(), pt->x.back(), 1e-12));
    EXPECT_GT(pt->y.front(), pt->y.back() * 1.1);
    EXPECT_EQ(count_finite(pt->y), n);
}

TEST(DiagramDome, LowerTemperatureFollowsTheWindow) {
    const auto fluid = heos("Water");
    const auto info = fluid_info(fluid);
    // Pmin's boiling temperature above Tmin: the dome starts at that temperature.
    DiagramRange rng{280.0, 900.0, 1e5, 5e7};
    const double tsat = *d::sat_scalar(fluid, "P", 1e5, 0.0, "T");
    auto dome = saturation_dome(fluid, "T", "P", rng, info);
    ASSERT_TRUE(dome);
    EXPECT_TRUE(near(dome->x.front(), 0.9999999 * tsat, 1e-12));
    // Below Tmin, or not computable (a Pmin above the critical pressure): Tmin.
    for (double pmin : {1e3, 3e7}) {
        SCOPED_TRACE(pmin);
        rng = {300.0, 900.0, pmin, 5e7};
        dome = saturation_dome(fluid, "T", "P", rng, info);
        ASSERT_TRUE(dome);
        EXPECT_TRUE(near(dome->x.front(), 0.9999999 * 300.0, 1e-12));
    }
    // A window at or above the critical temperature, or a fluid without one: no dome.
    EXPECT_FALSE(saturation_dome(fluid, "H", "P", {647.096, 900.0, 1e3, 5e7}, info));
    auto no_tc = info;
    std::get<HeosData>(no_tc.data).Tcrit.reset();
    EXPECT_FALSE(saturation_dome(fluid, "H", "P", default_range(fluid), no_tc));
}

TEST(DiagramDome, WithoutCriticalDensityTheBranchesJoinDirectly) {
    const auto fluid = heos("Water");
    auto info = fluid_info(fluid);
    std::get<HeosData>(info.data).rhocrit.reset();
    const auto dome = saturation_dome(fluid, "S", "T", default_range(fluid), info);
    ASSERT_TRUE(dome);
    EXPECT_FALSE(dome->crit);
    EXPECT_EQ(dome->x.size(), 600u);
    EXPECT_TRUE(near(dome->y[299], dome->y[300], 1e-12));
}

TEST(DiagramDome, UncomputableStatesAreLeftOutNotKeptAsBreaks) {
    // From 200 K, below the lowest temperature of water, where no saturation state exists.
    const auto fluid = heos("Water");
    const auto info = fluid_info(fluid);
    const auto dome = saturation_dome(fluid, "T", "P", {200.0, 900.0, 1.0, 5e7}, info);
    ASSERT_TRUE(dome);
    EXPECT_LT(dome->x.size(), 601u);
    EXPECT_GT(dome->x.size(), 100u);
    EXPECT_EQ(count_finite(dome->x), dome->x.size());
    EXPECT_EQ(count_finite(dome->y), dome->y.size());
    EXPECT_TRUE(dome->crit);
}

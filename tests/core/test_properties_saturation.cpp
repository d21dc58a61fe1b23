// The saturation-temperature solver and its caches, on the real library.
#include "test_properties_support.h"

#include <string>
#include <vector>

using namespace kelvaris::core;
using namespace kelvaris::core::testing;

namespace {

using SaturationSolver = EngineTest;

// Solver calls are the single-output "P" evaluations from (T, Q).
std::size_t residual_calls(const CountingLibrary& lib) {
    std::size_t k = 0;
    for (const auto& c : lib.calls())
        k += c.operation == "props_si" && c.outputs == std::vector<std::string>{"P"} &&
             c.in1 == "T" && c.in2 == "Q";
    return k;
}

} // namespace

// IAPWS-95 saturation check values (Wagner & Pruss 2002, table 8), solved in one request.
TEST_F(SaturationSolver, WaterReferenceSaturationTemperatures) {
    const std::vector<double> p = {0.698451167e3, 0.932203564e6, 0.169082693e8};
    auto T = solve(heos("Water"), p, {0.0});
    ASSERT_EQ(T.size(), 3u);
    EXPECT_TRUE(close(T[0], 275.0, 1e-8));
    EXPECT_TRUE(close(T[1], 450.0, 1e-8));
    EXPECT_TRUE(close(T[2], 625.0, 1e-8));
    // All points together: the budget of one request, and in practice a few steps.
    EXPECT_LE(residual_calls(lib), 2u + 2u * 50u);
    EXPECT_LE(residual_calls(lib), 20u);
    EXPECT_EQ(residual_calls(lib), props_calls());
}

// Independent reference data: normal boiling points (NIST), ammonia at -40 °C (ASHRAE).
TEST_F(SaturationSolver, RefrigerantReferencePoints) {
    struct Case {
        const char* fluid;
        double p, T, tol;
    };
    const std::vector<Case> cases = {
        {"R134a", 101325, 247.08, 0.02},   {"R134a", 292800, 273.15, 0.02},
        {"Ammonia", 101325, 239.82, 0.03}, {"Ammonia", 71660, 233.15, 0.05},
        {"Propane", 101325, 231.04, 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fluid) + " at " + std::to_string(c.p));
        auto T = solve(heos(c.fluid), {c.p}, {0.0});
        ASSERT_EQ(T.size(), 1u);
        EXPECT_NEAR(T[0], c.T, c.tol);
        // Round trip: the library's saturation pressure at the solved temperature.
        double back = property_library().props_si_scalar("P", "T", T[0], "Q", 0,
                                                         "HEOS::" + std::string(c.fluid));
        EXPECT_TRUE(close(back, c.p, 1e-9));
    }
}

TEST_F(SaturationSolver, BubbleAndDewLines) {
    auto pure = solve(heos("Water"), {1e5, 1e5}, {0.0, 1.0});
    EXPECT_TRUE(close(pure[0], pure[1], 1e-9));
    // A zeotropic blend: the bubble point lies below the dew point, each on its own line.
    auto blend = solve(heos("R407C"), {5e5, 5e5}, {0.0, 1.0});
    EXPECT_LT(blend[0] + 3.0, blend[1]);
    for (int k = 0; k < 2; ++k) {
        double back = property_library().props_si_scalar("P", "T", blend[k], "Q", k, "HEOS::R407C");
        EXPECT_TRUE(close(back, 5e5, 1e-9)) << k;
    }
}

TEST_F(SaturationSolver, PointsWithoutASaturationTemperatureAreNaN) {
    const double pc = property_library().props1("pcrit", "HEOS::Water");
    auto T = solve(heos("Water"), {pc, 2 * pc, 0.0, -1e5, kNaN, 1.0, 1e5}, {0.0});
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(std::isnan(T[i])) << i; // 1 Pa lies below the triple-point pressure
    EXPECT_TRUE(close(T[6], 372.76, 1e-4));

    // A fluid string the library refuses for every temperature: NaN, not an error.
    auto refused = solve(FluidDescriptor{"Water", "incomp", std::nullopt}, {1e5}, {0.0});
    EXPECT_TRUE(std::isnan(refused[0]));
}

TEST_F(SaturationSolver, ShapesAndEmptyRequests) {
    EXPECT_EQ(solve(heos("Water"), {1e5}, {0.0}).size(), 1u);
    EXPECT_EQ(solve(heos("Water"), {1e5, 2e5, 3e5}, {1.0}).size(), 3u);
    EXPECT_THROW(solve(heos("Water"), {1e5, 2e5}, {0.0, 1.0, 0.0}), std::invalid_argument);

    Engine fresh(lib);
    lib.clear();
    auto none =
        saturation_temperature(heos("R134a"), {}, {0.0}, SAT_ITERATIONS, SAT_TOLERANCE, fresh);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(props_calls(), 0u);       // no saturation evaluation
    EXPECT_GT(lib.count("props1"), 0u); // but the limits are read
}

// A pressure exactly on the saturation pressure of an end of the bracket needs no refinement.
TEST_F(SaturationSolver, HitOnTheColdEnd) {
    const SatLimits lim = engine.sat_limits("Water");
    const double T_end = 1.0 / (1.0 / (1.000000001 * lim.t_lo));
    const double p_end = property_library().props_si_scalar("P", "T", T_end, "Q", 0, "HEOS::Water");
    lib.clear();
    auto T = solve(heos("Water"), {p_end}, {0.0});
    EXPECT_EQ(T[0], T_end);
    EXPECT_EQ(props_calls(), 2u); // the two ends only
}

TEST_F(SaturationSolver, NoIterationsGiveTheBracketMidpoint) {
    const SatLimits lim = engine.sat_limits("Water");
    const double x_a = 1.0 / (0.999999999 * lim.t_c), x_b = 1.0 / (1.000000001 * lim.t_lo);
    auto T = solve(heos("Water"), {1e5, 1e6}, {0.0}, 0);
    EXPECT_EQ(T[0], 2.0 / (x_a + x_b));
    EXPECT_EQ(T[1], 2.0 / (x_a + x_b));
    // The same request with other settings is served from the cache, unchanged.
    lib.clear();
    auto again = solve(heos("Water"), {1e5, 1e6}, {0.0}, 50, 1e-3);
    EXPECT_EQ(again, T);
    EXPECT_EQ(lib.count(), 0u);
}

// After one false-position step without convergence the answer is the midpoint in 1/T of the
// updated bracket (the step's point and the end it kept), not the step's own point.
TEST_F(SaturationSolver, UnconvergedResultIsTheMidpointOfTheUpdatedBracket) {
    const SatLimits lim = engine.sat_limits("Water");
    const double p = 1e5;
    auto f = [&](double x) {
        return std::log(
                   property_library().props_si_scalar("P", "T", 1.0 / x, "Q", 0, "HEOS::Water")) -
               std::log(p);
    };
    const double x_a = 1.0 / (0.999999999 * lim.t_c), x_b = 1.0 / (1.000000001 * lim.t_lo);
    const double f_a = f(x_a), f_b = f(x_b);
    const double xc = x_b - f_b * (x_b - x_a) / (f_b - f_a);
    ASSERT_TRUE(xc > x_a && xc < x_b);
    const double f_c = f(xc);
    ASSERT_GT(std::fabs(f_c), 1e-3); // one step is far from converged here
    const double expected = f_c > 0 ? 2.0 / (xc + x_b) : 2.0 / (x_a + xc);
    auto T = solve(heos("Water"), {p}, {0.0}, 1);
    EXPECT_TRUE(close(T[0], expected, 1e-13));
    EXPECT_FALSE(close(T[0], 1.0 / xc, 1e-6));
}

TEST_F(SaturationSolver, CacheHitsAreCopiesKeyedOnBroadcastValues) {
    auto first = solve(heos("Water"), {1e5, 2e5}, {0.0});
    lib.clear();
    auto same = solve(heos("Water"), {1e5, 2e5}, {0.0, 0.0});
    EXPECT_EQ(lib.count(), 0u);
    EXPECT_EQ(same, first);
    same[0] = -1;
    EXPECT_EQ(solve(heos("Water"), {1e5, 2e5}, {0.0}), first);
    // Another bit pattern is another request.
    solve(heos("Water"), {1e5, 2e5 + 1e-9}, {0.0});
    EXPECT_GT(lib.count(), 0u);
}

// The stored result belongs to the fluid string: a refused "incomp::Water" must not answer a
// later "HEOS::Water" request with its NaNs.
TEST_F(SaturationSolver, CacheKeyIsTheFluidString) {
    auto refused = solve(FluidDescriptor{"Water", "incomp", std::nullopt}, {1e5}, {0.0});
    ASSERT_TRUE(std::isnan(refused[0]));
    auto heos_T = solve(heos("Water"), {1e5}, {0.0});
    EXPECT_TRUE(close(heos_T[0], 372.76, 1e-4));
}

TEST_F(SaturationSolver, FirstInFirstOutAtSixtyFourEntries) {
    auto request = [&](int k) { return solve(heos("Water"), {1e5 + k}, {0.0}); };
    for (int k = 0; k < 64; ++k)
        request(k);
    lib.clear();
    request(0); // a hit does not make the entry younger
    EXPECT_EQ(lib.count(), 0u);
    request(64); // evicts entry 0
    ASSERT_GT(lib.count(), 0u);
    lib.clear();
    request(1);
    EXPECT_EQ(lib.count(), 0u);
    request(0);
    EXPECT_GT(lib.count(), 0u);
}

TEST_F(SaturationSolver, UnknownFluidRaisesAndIsAskedAgain) {
    EXPECT_THROW(solve(heos("NoSuchFluid"), {1e5}, {0.0}), LibraryError);
    EXPECT_EQ(lib.count(), 1u);
    EXPECT_THROW(solve(heos("NoSuchFluid"), {1e5}, {0.0}), LibraryError);
    EXPECT_EQ(lib.count(), 2u);
}

TEST_F(SaturationSolver, LimitsAreMemoisedLeastRecentlyUsedFirstOut) {
    const SatLimits water = engine.sat_limits("Water");
    EXPECT_TRUE(close(water.t_c, 647.096, 1e-9));
    EXPECT_TRUE(close(water.t_lo, 273.16, 1e-9));
    EXPECT_TRUE(water.pure);
    EXPECT_FALSE(engine.sat_limits("R404A").pure);

    Engine small(lib, Engine::RESULT_CACHE_SIZE, 2);
    small.sat_limits("Water");
    small.sat_limits("R134a");
    lib.clear();
    small.sat_limits("Water"); // a hit makes Water the most recent
    EXPECT_EQ(lib.count(), 0u);
    small.sat_limits("Ammonia"); // drops R134a
    lib.clear();
    small.sat_limits("Water");
    EXPECT_EQ(lib.count(), 0u);
    small.sat_limits("R134a");
    EXPECT_EQ(lib.count("props1"), 3u);
    EXPECT_EQ(lib.count("fluid_param_string"), 1u);
}

// Across the whole saturation curve of very different fluids the solve converges in a few
// steps (the Illinois halving keeps an end from sticking; without it helium needs twice as
// many), and the library's saturation pressure at the result is the requested one.
TEST_F(SaturationSolver, ConvergesInAFewStepsOverTheWholeCurve) {
    for (const char* f : {"Water", "R134a", "Ammonia", "CO2", "Helium", "D4", "1-Butene"}) {
        const std::string fs = std::string("HEOS::") + f;
        const SatLimits lim = engine.sat_limits(f);
        const double p_lo =
            property_library().props_si_scalar("P", "T", lim.t_lo * 1.00001, "Q", 0, fs);
        const double p_c = property_library().props1("pcrit", fs);
        for (double frac : {1e-6, 1e-3, 0.1, 0.5, 0.99, 0.999999}) {
            SCOPED_TRACE(std::string(f) + " at " + std::to_string(frac));
            const double p = std::exp(std::log(p_lo) + frac * (std::log(p_c) - std::log(p_lo)));
            lib.clear();
            auto T = solve(heos(f), {p}, {0.0});
            EXPECT_LE(props_calls(), 10u);
            ASSERT_TRUE(std::isfinite(T[0]));
            EXPECT_TRUE(
                close(property_library().props_si_scalar("P", "T", T[0], "Q", 0, fs), p, 1e-9));
        }
    }
}

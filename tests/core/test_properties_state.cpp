// The single state: request checks, the evaluated point, phase, saturation, warnings and the
// library's explanation of a failed state.
#include "fluids_fixture.h"
#include "test_properties_support.h"

#include <string>
#include <tuple>
#include <vector>

using namespace kelvaris::core;
using namespace kelvaris::core::testing;

namespace {

class State : public EngineTest {
protected:
    StateResult run(const FluidDescriptor& fluid, const std::string& pair, double v1, double v2) {
        std::string k1 = "P", k2 = "T"; // any keys for a code that is no pair
        for (const auto& p : INPUT_PAIRS)
            if (p.code == pair)
                k1 = p.first, k2 = p.second;
        return state({fluid, pair, {{k1, v1}, {k2, v2}}}, engine);
    }

    // The FluidError code of a request, or "" when it succeeds.
    std::string code_of(const FluidDescriptor& fluid, const std::string& pair, double v1,
                        double v2) {
        try {
            run(fluid, pair, v1, v2);
            return "";
        } catch (const FluidError& e) {
            return e.code;
        }
    }
};

} // namespace

TEST_F(State, RequestChecksInTheirOrder) {
    struct Case {
        FluidDescriptor fluid;
        const char* pair;
        double v1, v2;
        const char* code;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        {incomp("MEG", 0.3), "PH", kNaN, kNaN, "pair_not_supported"}, // before the values
        {heos("Water"), "XY", 1, 1, "pair_not_supported"},
        {heos("Water"), "PQ", 1e5, kNaN, "invalid_input"}, // finiteness before the range
        {heos("Water"), "PT", inf, 300, "invalid_input"},
        {heos("Water"), "TQ", -5, 2, "invalid_input"}, // the first input first
        {heos("Water"), "PQ", 1e5, 1.5, "quality_range"},
        {heos("Water"), "PQ", 1e5, 1.0000001, "quality_range"},
        {heos("Water"), "PQ", 1e5, -1e-12, "quality_range"},
        {heos("Water"), "PT", 0, 300, "invalid_input"},
        {heos("Water"), "PT", 1e5, 0, "invalid_input"},
        {heos("Water"), "TD", 300, 0, "invalid_input"},
        {heos("Water"), "PD", -1, 1000, "invalid_input"},
        {heos("Water"), "PQ", 1e5, 0.0, ""},
        {heos("Water"), "PQ", 1e5, 1.0, ""},
        {heos("Water"), "TS", 300, 0.0, ""},
        {incomp("MEG", 0.3), "PT", 1e5, 293.15, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pair) + " " + std::to_string(c.v1) + " " + std::to_string(c.v2));
        lib.clear();
        EXPECT_EQ(code_of(c.fluid, c.pair, c.v1, c.v2), c.code);
        if (*c.code) {
            EXPECT_EQ(lib.count(), 0u); // refused before any library call
        }
    }
    // Enthalpy and entropy take any finite value: never "invalid_input".
    EXPECT_NE(code_of(heos("R134a"), "PH", 1e5, -50000), "invalid_input");
    try {
        run(incomp("MEG", 0.3), "PH", 1e5, 1e5);
    } catch (const FluidError& e) {
        EXPECT_EQ(e.detail, "PH");
    }
    // A request without one of the pair's values is the caller's error.
    EXPECT_THROW(state({heos("Water"), "PT", {{"P", 1e5}}}, engine), std::out_of_range);
}

TEST_F(State, WaterLiquidStateWithSaturationAndInputsKeptExactly) {
    lib.clear();
    auto r = run(heos("Water"), "PT", 1e5, 300.0);
    EXPECT_EQ(r.props["T"], 300.0);
    EXPECT_EQ(r.props["P"], 1e5);
    EXPECT_EQ(r.phase, "liquid");
    EXPECT_TRUE(close(*r.props["D"], 996.5, 1e-4));
    EXPECT_FALSE(r.props["Q"].has_value()); // the library's -1 is no quality
    EXPECT_TRUE(r.warnings.empty());
    ASSERT_TRUE(r.saturation);
    const auto& liq = r.saturation->liquid;
    const auto& vap = r.saturation->vapor;
    EXPECT_TRUE(close(*liq["T"], 372.756, 1e-5));
    EXPECT_EQ(liq["T"], vap["T"]);
    EXPECT_EQ(liq["P"], 1e5);
    EXPECT_EQ(liq["Q"], 0.0);
    EXPECT_EQ(vap["Q"], 1.0);
    EXPECT_TRUE(close(*vap["H"] - *liq["H"], 2257.5e3, 1e-3)); // latent heat at 1 atm-ish
    EXPECT_TRUE(liq["CP"].has_value()); // the saturated ends are not two-phase points

    // Two evaluations: one point with every output, two saturated points; no diagnosis.
    std::size_t point_calls = 0, sat_calls = 0;
    for (const auto& c : lib.calls()) {
        if (c.operation != "props_si" || c.outputs == std::vector<std::string>{"P"})
            continue;
        point_calls += c.points == 1 && c.outputs.size() == 17;
        sat_calls += c.points == 2 && c.outputs.size() == 16;
    }
    EXPECT_EQ(point_calls, 1u);
    EXPECT_EQ(sat_calls, 1u);
    EXPECT_EQ(lib.count("props_si_scalar"), 0u);
}

// At the triple point the library's saturation pressure of T_triple lies a rounding away from
// its p_triple; the state there still has both saturated ends, as the library gives them at
// p_triple, and a pressure input at that saturation pressure is a state too.
TEST_F(State, SaturatedEndsAtTheTriplePoint) {
    struct Case {
        const char* fluid;
        const char* pair; // "TQ" at T_triple, "PQ" at the library's saturation pressure there
    };
    for (const Case& c : {Case{"Water", "TQ"}, Case{"CO2", "TQ"}, Case{"R134a", "TQ"},
                          Case{"Water", "PQ"}, Case{"R134a", "PQ"}}) {
        SCOPED_TRACE(std::string(c.fluid) + " " + c.pair);
        const std::string fs = std::string("HEOS::") + c.fluid;
        const double t_triple = lib.props1("Ttriple", fs), p_triple = lib.props1("ptriple", fs);
        const double input = std::string(c.pair) == "TQ"
                                 ? t_triple
                                 : lib.props_si_scalar("P", "T", t_triple, "Q", 0.0, fs);
        const StateResult r = run(heos(c.fluid), c.pair, input, 0.5);
        EXPECT_TRUE(close(*r.props["T"], t_triple, 1e-9));
        ASSERT_TRUE(r.saturation);
        for (const auto& [q, end] :
             {std::pair{0.0, r.saturation->liquid}, std::pair{1.0, r.saturation->vapor}}) {
            SCOPED_TRACE(q);
            // Near zero at the triple point: enthalpy and entropy also get an absolute part.
            for (const auto& [key, name, abs] :
                 {std::tuple{"T", "T", 0.0}, std::tuple{"P", "P", 0.0},
                  std::tuple{"D", "Dmass", 0.0}, std::tuple{"H", "Hmass", 1e-2},
                  std::tuple{"S", "Smass", 1e-4}}) {
                SCOPED_TRACE(key);
                ASSERT_TRUE(end[key]);
                EXPECT_TRUE(close(*end[key], lib.props_si_scalar(name, "P", p_triple, "Q", q, fs),
                                  1e-6, abs));
            }
        }
    }
}

TEST_F(State, PhaseRules) {
    struct Case {
        FluidDescriptor fluid;
        const char* pair;
        double v1, v2;
        const char* phase;
    };
    const std::vector<Case> cases = {
        {heos("Water"), "PQ", 1e5, 0.0, "saturated_liquid"},
        {heos("Water"), "PQ", 1e5, 1.0, "saturated_vapor"},
        {heos("Water"), "PQ", 1e5, 0.4, "twophase"},
        {heos("Water"), "TQ", 400, 0.4, "twophase"},
        {heos("Water"), "PT", 1e5, 300, "liquid"},
        {heos("Water"), "PT", 1e5, 500, "gas"},
        {heos("Water"), "PT", 3e7, 700, "supercritical"},
        {heos("R134a"), "PT", 1e5, 300, "gas"},
        {incomp("MEG", 0.3), "PT", 1e5, 293.15, "liquid"},
        {incomp("DowQ"), "PT", 1e5, 300, "liquid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fluid.name + " " + c.pair + " " + std::to_string(c.v2));
        EXPECT_EQ(run(c.fluid, c.pair, c.v1, c.v2).phase, c.phase);
    }
    // A two-phase state from (p, h) carries its quality and the masked keys as none.
    auto wet = run(heos("Water"), "PH", 1e5, 1.5e6);
    EXPECT_EQ(wet.phase, "twophase");
    EXPECT_FALSE(wet.props["CP"].has_value());
    EXPECT_TRUE(wet.props["SIGMA"].has_value());
}

TEST_F(State, SaturationOnlyBelowTheCriticalPressure) {
    const double pc = property_library().props1("pcrit", "HEOS::Water");
    EXPECT_FALSE(run(heos("Water"), "PT", pc, 700).saturation);
    EXPECT_FALSE(run(heos("Water"), "PT", 2 * pc, 700).saturation);
    auto below = run(heos("Water"), "PT", 0.99 * pc, 700);
    ASSERT_TRUE(below.saturation);
    EXPECT_LT(*below.saturation->liquid["H"], *below.saturation->vapor["H"]);
    EXPECT_FALSE(run(incomp("MEG", 0.3), "PT", 1e5, 293.15).saturation);
}

TEST_F(State, FailedStatesCarryTheLibrarysMessage) {
    try {
        run(heos("Water"), "PH", 1e5, -1e7);
        FAIL() << "no error";
    } catch (const FluidError& e) {
        EXPECT_EQ(e.code, "out_of_range");
        EXPECT_FALSE(e.detail.empty());
        EXPECT_EQ(e.detail.find(" : PropsSI("), std::string::npos) << e.detail;
        EXPECT_EQ(std::string(e.what()), "out_of_range: " + e.detail);
    }
    // Below the solver's range the detour finds nothing, while the library's own flash
    // extrapolates without complaint: the code alone.
    try {
        run(heos("Water"), "PQ", 611.0, 0.0);
        FAIL() << "no error";
    } catch (const FluidError& e) {
        EXPECT_EQ(e.code, "out_of_range");
        EXPECT_EQ(e.detail, "");
        EXPECT_STREQ(e.what(), "out_of_range");
    }
}

TEST_F(State, WarningsOfTheRealLimits) {
    const double Tmax = property_library().props1("Tmax", "HEOS::Water");
    const double pmax = property_library().props1("pmax", "HEOS::Water");
    auto hot = run(heos("Water"), "PT", 1e5, Tmax * 1.01);
    EXPECT_EQ(hot.warnings, std::vector<std::string>{"T_above_max"});
    auto both = run(heos("Water"), "PT", pmax * 1.1, Tmax * 1.01);
    EXPECT_EQ(both.warnings, (std::vector<std::string>{"T_above_max", "P_above_max"}));
}

TEST(RangeWarnings, TolerancesAndMissingLimits) {
    FluidInfo heos_info;
    heos_info.Tmin = 200.0;
    heos_info.Tmax = 400.0;
    HeosData data;
    data.pmax = 1e7;
    heos_info.data = data;
    FluidInfo no_limits;
    no_limits.data = HeosData{};
    FluidInfo solution;
    solution.incompressible = true;
    solution.data = IncompData{250.0, std::pair{0.0, 0.6}};

    struct Case {
        const FluidInfo* info;
        double T, P;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {&heos_info, 200.0, 1e5, {}},
        {&heos_info, 200.0 * (1 - 5e-10), 1e5, {}},
        {&heos_info, 200.0 * (1 - 2e-9), 1e5, {"T_below_min"}},
        {&heos_info, 400.0 * (1 + 5e-10), 1e7 * (1 + 5e-10), {}},
        {&heos_info, 401.0, 1.1e7, {"T_above_max", "P_above_max"}},
        {&heos_info, 100.0, 1.1e7, {"T_below_min", "P_above_max"}},
        {&no_limits, 1.0, 1e12, {}},
        {&solution, 250.0, 1e5, {}},
        {&solution, 249.99, 1e5, {"below_freezing"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.T) + " K, " + std::to_string(c.P) + " Pa");
        EXPECT_EQ(range_warnings(*c.info, c.T, c.P), c.expected);
    }
}

TEST(ToScalars, NonFiniteValuesAreNone) {
    PropertyArrays arrays;
    const double inf = std::numeric_limits<double>::infinity();
    arrays.entries = {{"T", {300.0, 310.0}}, {"v", {inf, 0.001}}, {"Q", {kNaN, -inf}}};
    auto first = detail::to_scalars(arrays);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].first, "T");
    EXPECT_EQ(first[0].second, 300.0);
    EXPECT_FALSE(first[1].second);
    EXPECT_FALSE(first[2].second);
    auto second = detail::to_scalars(arrays, 1);
    EXPECT_EQ(second[0].second, 310.0);
    EXPECT_EQ(second[1].second, 0.001);
    EXPECT_FALSE(second[2].second);
}

// The free functions run on the process's own engine and give the same answers.
TEST_F(State, FreeFunctionsUseTheDefaultEngine) {
    const StateRequest request{heos("Water"), "PH", {{"P", 1e5}, {"H", 1.5e6}}};
    const StateResult mine = state(request, engine);
    const StateResult shared = state(request);
    EXPECT_EQ(shared.props.values, mine.props.values);
    EXPECT_EQ(shared.phase, mine.phase);
    EXPECT_EQ(shared.warnings, mine.warnings);
    auto T = saturation_temperature(heos("Water"), {1e5}, {0.0});
    EXPECT_EQ(T[0], *mine.saturation->liquid["T"]);
    EXPECT_EQ(evaluate(heos("Water"), "P", {1e5}, "H", {1.5e6}, {"T"})["T"][0], *mine.props["T"]);
}

// The basic data are constants of the fluid string: the engine reads them once, so a state of
// a fluid seen before costs its two evaluations and nothing more.
TEST_F(State, BasicDataAreReadOncePerFluidString) {
    struct Case {
        FluidDescriptor fluid;
        const char* pair;
        double v1, v2;
        std::size_t first_read; // library calls of the basic data
        std::size_t again;      // library calls of a later state
    };
    const std::vector<Case> cases = {
        {heos("Water"), "PT", 1e5, 300, 16, 2},
        // Another state of a fluid already read; the pressure-enthalpy detour costs its own.
        {heos("Water"), "PH", 2e5, 1.5e6, 0, 5},
        {incomp("MEG", 0.3), "PT", 1e5, 293.15, 5, 1},
        {incomp("MEG", 0.4), "PT", 1e5, 293.15, 5, 1}, // another fraction, another fluid
        {incomp("DowQ"), "PT", 1e5, 300, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fluid_string(c.fluid) + " " + c.pair);
        lib.clear();
        run(c.fluid, c.pair, c.v1, c.v2);
        const std::size_t constants = lib.count("props1") + lib.count("fluid_param_string");
        // The saturation solver reads four limits of a Helmholtz-energy fluid it meets first.
        const bool limits_read = fluid_string(c.fluid) == "HEOS::Water" && c.first_read > 0;
        EXPECT_EQ(constants, c.first_read + (limits_read ? 4u : 0u));
        lib.clear();
        run(c.fluid, c.pair, c.v1, c.v2);
        EXPECT_EQ(lib.count(), c.again);
    }
}

TEST_F(State, FailedBasicDataReadIsNotKept) {
    kelvaris::core::testing::ScriptedLibrary scripted;
    Engine fresh(scripted);
    fresh.sat_limits("Water"); // the solver's limits, so that only the basic data are counted
    const StateRequest request{heos("Water"), "PT", {{"P", 1e5}, {"T", 300.0}}};
    scripted.faulty_key = "pmax"; // a broken installation while the data are read
    EXPECT_THROW(state(request, fresh), LibraryFault);
    scripted.faulty_key.reset();
    scripted.clear();
    const StateResult s = state(request, fresh);
    EXPECT_EQ(scripted.count("fluid_param_string") + scripted.count("props1"), 16u);
    EXPECT_EQ(s.phase, "liquid");
    scripted.clear();
    state(request, fresh);
    EXPECT_EQ(scripted.count(), 2u);
}

// States from enthalpy and entropy: found by a search for the pressure on the (p, h) route, in
// a moment of library time, agreeing with the library's own flash where that succeeds and
// giving back their entropy from (p, h) where it does not; pairs no state has refused fast.
#include "test_properties_support.h"

#include "core/grids.h"
#include "timed_library.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace kelvaris::core;
using namespace kelvaris::core::testing;

namespace {

constexpr double LIMIT_MS = 1000; // a hang guard for a shared machine, not a speed goal
constexpr double REL = 1e-9;

// The keys compared with the library's own flash: those the library gives directly (the single
// state's, but for the phase, whose number may differ on a border and which the state reads
// with the quality), and their library outputs in the same order.
const std::vector<std::string> OUR_KEYS = {"CP", "CV", "D", "H", "P",    "PR", "Q",     "S",
                                           "T",  "U",  "Z", "L", "BETA", "W",  "SIGMA", "MU"};
const std::vector<std::string> OUTPUTS = [] {
    std::vector<std::string> names;
    for (const std::string& key : OUR_KEYS)
        names.emplace_back(PROPERTIES[property_index(key)].library_name);
    return names;
}();

struct Real {
    std::string where;
    double P, T;             // the state the pair was taken from
    double Q = std::nan(""); // with a quality instead of T when finite: a saturated state
};

// Real states across each fluid's range, and beside its triple point, its critical point and
// inside and on its dome.
std::vector<Real> real_states(const FluidInfo& info) {
    const HeosData& d = *info.heos();
    std::vector<Real> states;
    for (double T : geomspace(*info.Tmin * 1.001, *info.Tmax * 0.999, 4))
        for (double P : geomspace(std::max(*d.ptriple * 2, 1.0), *d.pmax * 0.999, 4))
            states.push_back({"range", P, T});
    const double Tt = std::max(*info.Tmin, *d.Ttriple);
    states.push_back({"triple liquid", *d.ptriple * 3, Tt + 0.01});
    states.push_back({"triple gas", *d.ptriple * 0.5, Tt + 0.01});
    states.push_back({"supercritical", *d.pcrit * 1.001, *d.Tcrit * 1.001});
    states.push_back({"near critical gas", *d.pcrit * 0.99, *d.Tcrit * 1.001});
    if (d.pure) {
        states.push_back({"triple wet", 0, Tt + 0.01, 0.5});
        states.push_back({"dome, just inside", 0, 0.5 * (Tt + *d.Tcrit), 0.001});
        states.push_back({"dome, nearly dry", 0, 0.5 * (Tt + *d.Tcrit), 0.999});
        states.push_back({"near critical wet", 0, *d.Tcrit * 0.999, 0.5});
    }
    return states;
}

struct Generated {
    double H, S, P, T;
};

// H and S of a real state, with its pressure and temperature.
Generated generate(const FluidDescriptor& fluid, const Real& r, Engine& engine) {
    const std::vector<std::string> keys = {"H", "S", "P", "T"};
    const PropertyArrays a = std::isfinite(r.Q)
                                 ? evaluate(fluid, "T", {r.T}, "Q", {r.Q}, keys, engine)
                                 : evaluate(fluid, "P", {r.P}, "T", {r.T}, keys, engine);
    return {a["H"][0], a["S"][0], a["P"][0], a["T"][0]};
}

// How closely two computations of an output can agree: a part 1e-9 of its value, and of its
// scale where the value can be near zero (a quality is a part of one). A liquid's pressure is
// the small difference of terms of the size ρ·R·T, so a pair of H and S fixes it only to a
// part of that.
double tolerance(const std::string& output, double value, double R_s, double T, double D) {
    double scale = 0;
    if (output == "Hmass" || output == "Umass")
        scale = R_s * T;
    else if (output == "Smass")
        scale = R_s;
    else if (output == "P")
        scale = D * R_s * T;
    else if (output == "Z" || output == "Q")
        scale = 1;
    return REL * std::max(std::fabs(value), scale);
}

double gas_constant_of(const FluidInfo& info) { return GAS_CONSTANT / *info.heos()->M; }

} // namespace

TEST(HsSearch, RealStatesAreFoundAgreeingWithTheLibrarysFlashWhereItSucceeds) {
    TimedLibrary timed(property_library());
    Engine engine(timed);
    double slowest = 0;
    std::string slowest_state;
    std::size_t agreed = 0, missed = 0;
    for (const char* name : {"Water", "Air", "Nitrogen", "CarbonDioxide", "R134a", "Propane"}) {
        const FluidDescriptor fluid = heos(name);
        const FluidInfo info = engine.basic_data(fluid);
        const double R_s = gas_constant_of(info);
        engine.hs_envelope(fluid);
        for (const Real& r : real_states(info)) {
            const Generated g = generate(fluid, r, engine);
            if (!std::isfinite(g.H))
                continue; // beyond the melting line
            SCOPED_TRACE(std::string(name) + ", " + r.where + ": H = " + std::to_string(g.H) +
                         ", S = " + std::to_string(g.S));
            timed.reset();
            const PropertyArrays ours = evaluate(fluid, "H", {g.H}, "S", {g.S}, OUR_KEYS, engine);
            EXPECT_LT(timed.milliseconds(), LIMIT_MS);
            if (timed.milliseconds() > slowest)
                slowest_state = std::string(name) + ", " + r.where;
            slowest = std::max(slowest, timed.milliseconds());
            const double T = ours["T"][0], P = ours["P"][0], D = ours["D"][0];
            EXPECT_TRUE(close(T, g.T, REL));
            // The state the pair came from has its density solved from (p, T) to about 1e-9
            // of its pressure.
            EXPECT_TRUE(close(P, g.P, 0, 10 * tolerance("P", g.P, R_s, T, D)));
            // The entropy back from (p, h), whose flash is looser in a cold liquid and beside
            // the critical point (R134a: 4e-8 R/M).
            const double s_back = evaluate(fluid, "P", {P}, "H", {g.H}, {"S"}, engine)["S"][0];
            EXPECT_TRUE(close(s_back, g.S, REL, 1e-7 * R_s));

            const detail::RawResult flash =
                detail::raw(property_library(), fluid, "H", {&g.H, 1}, "S", {&g.S, 1}, OUTPUTS);
            if (!std::isfinite(flash["T"][0])) {
                ++missed;
                continue;
            }
            ++agreed;
            const double q = ours["Q"][0];
            const bool wet = q > 0 && q < 1; // where the single-phase keys are none
            // Just inside the dome a density follows the quality steeply, dρ/dx = −ρ²·(v″ − v′),
            // and the library's flash leaves the quality off by up to 4e-10 (propane, x = 0.001,
            // where the generated state says 0.001 exactly and ours within 1e-12).
            const double dx = std::fabs(q - flash["Q"][0]);
            const auto wet_D_Z_allowance = [&](const std::string& output, double value) {
                if (!wet || (output != "Dmass" && output != "Z"))
                    return 0.0;
                const PropertyArrays sat =
                    evaluate(fluid, "T", {T, T}, "Q", {0.0, 1.0}, {"v"}, engine);
                return 10 * dx * D * (sat["v"][1] - sat["v"][0]) * std::fabs(value);
            };
            for (std::size_t j = 0; j < OUTPUTS.size(); ++j) {
                const double theirs = flash[OUTPUTS[j]][0], own = ours.entries[j].second[0];
                if (OUTPUTS[j] == "Q" && !(theirs >= 0 && theirs <= 1))
                    continue; // one phase: the library's marker, none of ours
                if (wet && std::isnan(own))
                    continue;
                if (std::isnan(own) && std::isnan(theirs))
                    continue;
                EXPECT_TRUE(close(own, theirs, 0,
                                  tolerance(OUTPUTS[j], theirs, R_s, T, D) +
                                      wet_D_Z_allowance(OUTPUTS[j], theirs)))
                    << OUTPUTS[j];
            }
        }
    }
    std::printf("slowest H–S state: %.1f ms of library time (%s); %zu agreed with the "
                "library's flash, %zu it missed\n",
                slowest, slowest_state.c_str(), agreed, missed);
}

// The pairs on which the library's own flash searched for seconds: water just below the
// triple-point liquid (h = 0.61 J/kg, s = 0), where no state is, beside real liquid states at
// 273.16 K and about 1 000 Pa; a state just inside water's dome; air inside its two-phase
// band. Each is found or refused in a moment.
TEST(HsSearch, PairsThatKeptTheLibrarysFlashSearchingTakeAMoment) {
    TimedLibrary timed(property_library());
    Engine engine(timed);
    const PropertyArrays wet = evaluate(heos("Water"), "T", {300.0}, "Q", {0.001}, {"H", "S"});
    struct Case {
        const char* fluid;
        double H, S;
        double T; // [K] of the state, NaN where none has the pair
    };
    const double none = std::nan("");
    const std::vector<Case> cases = {
        {"Water", 0, 0, none},
        {"Water", -10, 0, none},
        {"Water", -1, 0.01, none},
        {"Water", 0.5, 0.005, none},
        {"Water", 1, 0.01, none},
        {"Water", 1, 0, 273.16},
        {"Water", 1, 0.001, 273.16},
        {"Water", wet["H"][0], wet["S"][0], 300},
        // Air is a pseudo-pure fluid: between its bubble and dew lines the library's (p, h)
        // and (h, s) flashes give different states (the latter 108.66 K); the state is the
        // one of the (p, h) route.
        {"Air", 1e5, 1000, 108.28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fluid) + " H = " + std::to_string(c.H) +
                     ", S = " + std::to_string(c.S));
        const FluidDescriptor fluid = heos(c.fluid);
        engine.hs_envelope(fluid);
        timed.reset();
        try {
            const StateResult r = state({fluid, "HS", {{"H", c.H}, {"S", c.S}}}, engine);
            EXPECT_LT(timed.milliseconds(), LIMIT_MS);
            ASSERT_FALSE(std::isnan(c.T)) << "a state at T = " << *r.props["T"];
            EXPECT_TRUE(close(*r.props["T"], c.T, 1e-4));
            const double s_back =
                evaluate(fluid, "P", {*r.props["P"]}, "H", {c.H}, {"S"}, engine)["S"][0];
            EXPECT_TRUE(close(s_back, c.S, REL, 1e-8 * gas_constant_of(engine.basic_data(fluid))));
        } catch (const FluidError& e) {
            EXPECT_LT(timed.milliseconds(), LIMIT_MS);
            EXPECT_TRUE(std::isnan(c.T));
            EXPECT_EQ(e.code, "out_of_range");
            EXPECT_EQ(e.detail, "");
        }
        std::printf("%s H = %g, S = %g: %.1f ms of library time\n", c.fluid, c.H, c.S,
                    timed.milliseconds());
    }
}

// A batch steps all its points together: one (p, h) call per step for all of them, so the
// batch asks as many as its slowest point alone, and each point comes out as it does alone.
TEST(HsSearch, ABatchTakesOneCallPerStepAndGivesEachPointAsAlone) {
    CountingLibrary lib(property_library());
    Engine engine(lib);
    const FluidDescriptor water = heos("Water");
    const FluidInfo info = engine.basic_data(water);
    engine.hs_envelope(water);
    std::vector<double> H, S;
    for (const Real& r : real_states(info)) {
        const Generated g = generate(water, r, engine);
        if (std::isfinite(g.H)) {
            H.push_back(g.H);
            S.push_back(g.S);
        }
    }
    H.push_back(0); // no state
    S.push_back(0);
    const auto ph_calls = [&] {
        std::size_t n = 0;
        for (const LibraryCall& call : lib.calls())
            n += call.in1 == "P" && call.in2 == "Hmass";
        return n;
    };
    std::size_t slowest = 0;
    std::vector<double> T_alone, P_alone;
    for (std::size_t i = 0; i < H.size(); ++i) {
        lib.clear();
        const PropertyArrays a = evaluate(water, "H", {H[i]}, "S", {S[i]}, {"T", "P"}, engine);
        slowest = std::max(slowest, ph_calls());
        T_alone.push_back(a["T"][0]);
        P_alone.push_back(a["P"][0]);
    }
    lib.clear();
    const PropertyArrays batch = evaluate(water, "H", H, "S", S, {"T", "P"}, engine);
    EXPECT_EQ(ph_calls(), slowest);
    for (std::size_t i = 0; i < H.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::isnan(batch["T"][i]), std::isnan(T_alone[i]));
        if (!std::isnan(T_alone[i])) {
            EXPECT_EQ(batch["T"][i], T_alone[i]);
            EXPECT_EQ(batch["P"][i], P_alone[i]);
        }
    }
}

// The enthalpy–entropy envelope: its rule on a border drawn by hand, its border sampled from
// the library once per fluid, every real state of every fluid inside it, and the pairs outside
// kept from the library's flash by the single state and by the evaluation over arrays.
#include "test_properties_support.h"

#include "core/grids.h"
#include "core/hs_envelope.h"
#include "core/hs_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace kelvaris::core;
using namespace kelvaris::core::testing;

namespace {

// A square of H and S from 0 to 10 with R/M = 1: the bottom side is the cold border, and the
// right side lies at T = 10, so that there an enthalpy step counts a tenth.
const std::vector<HsBorderPoint> SQUARE = {
    {0, 0, 1, true}, {10, 0, 10, true}, {10, 10, 10, false}, {0, 10, 1, false}};

std::size_t hs_calls(const CountingLibrary& lib) {
    std::size_t n = 0;
    for (const LibraryCall& call : lib.calls())
        n += (call.in1 == "Hmass" && call.in2 == "Smass") ||
             (call.in1 == "Smass" && call.in2 == "Hmass");
    return n;
}

// The error of a state that must fail.
FluidError refusal(const StateRequest& request, Engine& engine) {
    try {
        state(request, engine);
    } catch (const FluidError& e) {
        return e;
    }
    ADD_FAILURE() << "no error";
    return FluidError("");
}

} // namespace

TEST(HsEnvelopeRule, InsideNearAndOutsideByTheBordersAllowances) {
    const HsEnvelope square(SQUARE, 1.0, {});
    struct Case {
        double H, S;
        HsPlace place;
    };
    const std::vector<Case> cases = {
        {5, 5, HsPlace::inside},
        {5, 10 + 0.5 * HS_ALLOWANCE, HsPlace::near},
        {5, 10 + 2 * HS_ALLOWANCE, HsPlace::outside},
        {-0.5 * HS_ALLOWANCE, 5, HsPlace::near},
        {-2 * HS_ALLOWANCE, 5, HsPlace::outside},
        // Beyond the cold border only its own, far smaller allowance.
        {5, -0.5 * HS_COLD_ALLOWANCE, HsPlace::near},
        {5, -0.5 * HS_ALLOWANCE, HsPlace::outside},
        // At T = 10 an enthalpy step of 10 · allowance is the allowance.
        {10 + 5 * HS_ALLOWANCE, 5, HsPlace::near},
        {10 + 20 * HS_ALLOWANCE, 5, HsPlace::outside},
        {std::nan(""), 5, HsPlace::outside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.H) + ", " + std::to_string(c.S));
        EXPECT_EQ(square.place(c.H, c.S), c.place);
    }
}

// A landmark on the border may lie within its allowance; an enclosed one must be inside. One
// that disagrees, or that the library did not give, stops the envelope with a fault naming it.
TEST(HsEnvelopeRule, ALandmarkTheBorderDisagreesWithIsAFault) {
    struct Case {
        HsLandmark landmark;
        const char* fault; // nullptr: accepted
    };
    const double nan = std::nan("");
    const std::vector<Case> cases = {
        {{"the centre", 5, 5, true}, nullptr},
        {{"a corner", 10, 10, false}, nullptr},
        {{"a state beside the top", 5, 10 + 0.5 * HS_ALLOWANCE, false}, nullptr},
        {{"a state beside the top", 5, 10 + 0.5 * HS_ALLOWANCE, true},
         "the enthalpy–entropy border does not enclose a state beside the top (H = "
         "5.00000 J/kg, S = 10.0500 J/(kg·K))"},
        {{"a state above the top", 5, 10 + 2 * HS_ALLOWANCE, false},
         "the enthalpy–entropy border misses a state above the top (H = 5.00000 "
         "J/kg, S = 10.2000 J/(kg·K))"},
        {{"a refused state", nan, nan, false},
         "the enthalpy–entropy border misses a refused state (the library gave no such state)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.landmark.name) + (c.landmark.enclosed ? ", enclosed" : ""));
        // The faulty landmark comes after one that agrees.
        const std::vector<HsLandmark> landmarks = {{"the centre", 5, 5, true}, c.landmark};
        try {
            const HsEnvelope envelope(SQUARE, 1.0, landmarks);
            EXPECT_FALSE(c.fault) << "no fault";
        } catch (const HsBorderFault& e) {
            ASSERT_TRUE(c.fault) << e.what();
            EXPECT_STREQ(e.what(), c.fault);
        }
    }
}

// The oracle is the library itself: the states of every Helmholtz-energy fluid over its whole
// range, Tmin to Tmax between the envelope's lowest pressure and pmax, the liquid and gas at
// Tmin densely (the cold border, where the allowance is smallest) and the saturated states,
// are all accepted.
TEST(HsEnvelopeSampling, EveryRealStateOfEveryFluidIsAccepted) {
    Engine& engine = default_engine();
    std::size_t fluids = 0, states = 0;
    for (const CatalogEntry& entry : list_fluids({}, engine)) {
        if (entry.backend != "HEOS")
            continue;
        const FluidDescriptor fluid = heos(entry.name);
        const FluidInfo info = engine.basic_data(fluid);
        const HeosData& d = *info.heos();
        const std::shared_ptr<const HsEnvelope> envelope = engine.hs_envelope(fluid);
        ASSERT_TRUE(envelope) << entry.name;
        std::vector<double> T, P;
        for (double t : linspace(*info.Tmin, *info.Tmax, 25))
            for (double p : geomspace(HS_LOWEST_PRESSURE, *d.pmax, 25)) {
                T.push_back(t);
                P.push_back(p);
            }
        for (double p : geomspace(HS_LOWEST_PRESSURE, *d.pmax, 1000)) {
            T.push_back(*info.Tmin);
            P.push_back(p);
        }
        const PropertyArrays a = evaluate(fluid, "P", P, "T", T, {"H", "S"}, engine);
        std::vector<double> Ts, Q;
        for (double t : linspace(*info.Tmin, *d.Tcrit * 0.9999, 101))
            for (double q : d.pure ? std::vector{0.0, 0.01, 0.5, 1.0} : std::vector{0.0, 1.0}) {
                Ts.push_back(t);
                Q.push_back(q);
            }
        const PropertyArrays sat = evaluate(fluid, "T", Ts, "Q", Q, {"H", "S"}, engine);
        for (const PropertyArrays* r : {&a, &sat})
            for (std::size_t i = 0; i < (*r)["H"].size(); ++i) {
                const double H = (*r)["H"][i], S = (*r)["S"][i];
                if (!std::isfinite(H) || !std::isfinite(S))
                    continue;
                ++states;
                EXPECT_NE(envelope->place(H, S), HsPlace::outside)
                    << entry.name << " H = " << H << ", S = " << S;
            }
        ++fluids;
    }
    EXPECT_GT(fluids, 100u);
    std::printf("%zu real states of %zu fluids accepted\n", states, fluids);
}

// Two vectorised calls (the saturated states, the border), bisections of the melting line
// for a fluid whose library refuses beyond one, and three single states the border is checked
// against; none at all for an incompressible fluid, and nothing the second time.
TEST(HsEnvelopeSampling, SampledOncePerFluidInAFewCalls) {
    CountingLibrary lib(property_library());
    Engine engine(lib);
    struct Case {
        FluidDescriptor fluid;
        bool exists;
        std::size_t calls;
    };
    const std::vector<Case> cases = {
        {heos("R134a"), true, 5},
        {heos("Water"), true, 25}, // ices beyond 0.7 GPa at Tmin
        {incomp("MEG", 0.3), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fluid_string(c.fluid));
        engine.basic_data(c.fluid);
        lib.clear();
        EXPECT_EQ(engine.hs_envelope(c.fluid) != nullptr, c.exists);
        EXPECT_EQ(lib.count(), c.calls);
        EXPECT_EQ(lib.count(), lib.count("props_si"));
        lib.clear();
        engine.hs_envelope(c.fluid);
        EXPECT_EQ(lib.count(), 0u);
    }
}

// Pairs inside the scale bounds that no state of water has (the first two took over a second
// each in the library's flash): refused before the flash is asked, the code without detail.
TEST(HsEnvelopeState, PairsNoStateHasAreRefusedWithoutTheFlash) {
    CountingLibrary lib(property_library());
    Engine engine(lib);
    state({heos("Water"), "HS", {{"H", 2.5e6}, {"S", 7000}}}, engine); // the envelope sampled
    for (auto [H, S] : {std::pair{-1e5, -100.0}, std::pair{1e5, -500.0}, std::pair{7.8e6, -1e4},
                        std::pair{-1e6, 2e4}}) {
        SCOPED_TRACE(std::to_string(H) + ", " + std::to_string(S));
        lib.clear();
        const FluidError e = refusal({heos("Water"), "HS", {{"H", H}, {"S", S}}}, engine);
        EXPECT_EQ(e.code, "out_of_range");
        EXPECT_EQ(e.detail, "");
        EXPECT_EQ(lib.count(), 0u);
    }
}

// Steam a hair colder than Tmin at 1 Pa lies within the allowance: it is searched for on the
// (p, h) route, and its failure asks the library's H–S flash neither for the state nor for a
// message.
TEST(HsEnvelopeState, AFailedPairNearTheBorderNeverReachesTheFlash) {
    CountingLibrary lib(property_library());
    Engine engine(lib);
    const FluidInfo info = engine.basic_data(heos("Water"));
    const double Tmin = *info.Tmin, R_s = GAS_CONSTANT / *info.heos()->M;
    const PropertyArrays gas =
        evaluate(heos("Water"), "P", {1.0}, "T", {Tmin * (1 + 1e-9)}, {"H", "S"}, engine);
    const double H = gas["H"][0] - 0.5 * HS_ALLOWANCE * R_s * Tmin, S = gas["S"][0];
    ASSERT_EQ(engine.hs_envelope(heos("Water"))->place(H, S), HsPlace::near);
    lib.clear();
    const FluidError e = refusal({heos("Water"), "HS", {{"H", H}, {"S", S}}}, engine);
    EXPECT_EQ(e.code, "out_of_range");
    EXPECT_EQ(e.detail, "");
    EXPECT_EQ(hs_calls(lib), 0u);
    EXPECT_EQ(lib.count("props_si_scalar"), 0u);
}

// An array of H–S points, some of which no state has (the h–s diagram's read-out over a
// manual window with negative entropies): those are NaN without reaching the library, the
// others agree with the library's own flash, in either order of the inputs.
TEST(HsEnvelopeEvaluate, PointsOutsideAreNaNAndTheOthersAgreeWithTheFlash) {
    CountingLibrary lib(property_library());
    Engine engine(lib);
    const FluidDescriptor water = heos("Water");
    // Liquid, wet steam, supercritical and superheated states among the others.
    const std::vector<double> H = {2e5, -1e5, 1.6e6, 1e5, 3.2e6, 2.93e6};
    const std::vector<double> S = {650, -100, 4300, -500, 6000, 7950};
    const std::vector<bool> real = {true, false, true, false, true, true};
    engine.hs_envelope(water);
    const std::vector<std::string> keys = {"T", "P", "D", "Q", "PHASE"};
    for (bool h_first : {true, false}) {
        SCOPED_TRACE(h_first ? "H, S" : "S, H");
        lib.clear();
        const PropertyArrays r = h_first ? evaluate(water, "H", H, "S", S, keys, engine)
                                         : evaluate(water, "S", S, "H", H, keys, engine);
        ASSERT_EQ(hs_calls(lib), 0u);
        // The first Newton step on (T, ρ), for the four points that have a state.
        const auto first =
            std::find_if(lib.calls().begin(), lib.calls().end(), [](const LibraryCall& c) {
                return c.in2 == "Dmass" && c.outputs.front() == "Cvmass";
            });
        ASSERT_NE(first, lib.calls().end());
        EXPECT_EQ(first->points, 4u);
        std::vector<double> Hr, Sr;
        for (std::size_t i = 0; i < H.size(); ++i)
            if (real[i]) {
                Hr.push_back(H[i]);
                Sr.push_back(S[i]);
            }
        const detail::RawResult alone = detail::raw(property_library(), water, "H", Hr, "S", Sr,
                                                    {"T", "P", "Dmass", "Q", "Phase"});
        for (std::size_t i = 0, k = 0; i < H.size(); ++i) {
            SCOPED_TRACE(i);
            if (!real[i]) {
                for (const auto& [key, values] : r.entries)
                    EXPECT_TRUE(std::isnan(values[i])) << key;
                continue;
            }
            ASSERT_TRUE(std::isfinite(r["T"][i]));
            EXPECT_TRUE(close(r["T"][i], alone["T"][k], 1e-9));
            EXPECT_TRUE(close(r["P"][i], alone["P"][k], 1e-9));
            EXPECT_TRUE(close(r["D"][i], alone["Dmass"][k], 1e-9));
            EXPECT_EQ(r["PHASE"][i], alone["Phase"][k]);
            ++k;
        }
    }
}

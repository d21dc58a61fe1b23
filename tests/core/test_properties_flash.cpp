// The detours around the library's (p, Q), (p, h) and (p, s) flash routines, checked by their
// results (reference data, round trips) and by the library calls they make.
#include "test_properties_support.h"

#include <string>
#include <vector>

using namespace kelvaris::core;
using namespace kelvaris::core::testing;

namespace {

class Flash : public EngineTest {
protected:
    // Calls other than the solver's residuals (single "P" output from (T, Q)).
    std::vector<LibraryCall> route_calls() const {
        std::vector<LibraryCall> out;
        for (const auto& c : lib.calls())
            if (c.operation == "props_si" &&
                !(c.outputs == std::vector<std::string>{"P"} && c.in1 == "T" && c.in2 == "Q"))
                out.push_back(c);
        return out;
    }
};

} // namespace

TEST_F(Flash, QualityInputsGoThroughTheSolver) {
    const std::vector<double> p = {1e5, 1e6}, q = {0.0, 0.5};
    auto qp = evaluate(heos("Water"), "Q", q, "P", p, {"T", "P", "H", "Q"}, engine);
    auto calls = route_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].in1, "T");
    EXPECT_EQ(calls[0].in2, "Q");
    auto pq = evaluate(heos("Water"), "P", p, "Q", q, {"T", "P", "H", "Q"}, engine);
    for (const char* key : {"T", "P", "H", "Q"})
        EXPECT_EQ(qp[key], pq[key]) << key;
    EXPECT_EQ(pq["P"], p); // the input pressure, bit for bit
    EXPECT_TRUE(close(pq["T"][0], 372.756, 1e-5));
    EXPECT_TRUE(close(pq["T"][1], 453.03, 1e-4));

    // Other pairs reach the library in their own order.
    lib.clear();
    evaluate(heos("Water"), "T", {300}, "P", {1e5}, {"D"}, engine);
    ASSERT_EQ(lib.count(), 1u);
    EXPECT_EQ(lib.calls()[0].in1, "T");
    EXPECT_EQ(lib.calls()[0].in2, "P");
}

// The library's own (p, Q) flash once put ammonia at 0.67 bar near +2 °C; the solver's
// temperature must be the saturation temperature of independent data.
TEST_F(Flash, AmmoniaAtLowPressure) {
    auto r =
        evaluate(heos("Ammonia"), "P", {71660, 101325}, "Q", {0.0, 1.0}, {"T", "P", "D"}, engine);
    EXPECT_NEAR(r["T"][0], 233.15, 0.05);       // ASHRAE: -40 °C at 71.66 kPa
    EXPECT_NEAR(r["T"][1], 239.82, 0.03);       // NIST normal boiling point
    EXPECT_TRUE(close(r["D"][0], 690.2, 2e-3)); // saturated liquid at -40 °C
    // And through enthalpy: a two-phase point at 0.67 bar comes back at its quality.
    const double p = 67000;
    auto sat = evaluate(heos("Ammonia"), "P", {p}, "Q", {0.3}, {"T", "H", "S"}, engine);
    auto ph = evaluate(heos("Ammonia"), "P", {p}, "H", sat["H"], {"T", "Q", "P"}, engine);
    EXPECT_TRUE(close(ph["Q"][0], 0.3, 1e-9));
    EXPECT_TRUE(close(ph["T"][0], sat["T"][0], 1e-12));
    EXPECT_LT(ph["T"][0], 233.15);
    EXPECT_EQ(ph["P"][0], p);
}

TEST_F(Flash, RoundTripsAcrossPairs) {
    struct Case {
        const char* fluid;
        std::vector<double> p, T;
    };
    const std::vector<Case> cases = {
        {"Water", {1e5, 1e5, 5e6, 3e7}, {300, 500, 600, 700}},
        {"R134a", {1e5, 5e5, 2e6, 5e6}, {250, 300, 400, 380}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fluid);
        auto pt = evaluate(heos(c.fluid), "P", c.p, "T", c.T, {"H", "S", "D"}, engine);
        auto ph = evaluate(heos(c.fluid), "P", c.p, "H", pt["H"], {"T", "S"}, engine);
        auto ps = evaluate(heos(c.fluid), "S", pt["S"], "P", c.p, {"T", "H"}, engine);
        auto td = evaluate(heos(c.fluid), "T", c.T, "D", pt["D"], {"P"}, engine);
        for (std::size_t i = 0; i < c.p.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(close(ph["T"][i], c.T[i], 1e-9));
            EXPECT_TRUE(close(ph["S"][i], pt["S"][i], 1e-8, 1e-6));
            EXPECT_TRUE(close(ps["T"][i], c.T[i], 1e-9));
            EXPECT_TRUE(close(ps["H"][i], pt["H"][i], 1e-8, 1e-3));
            EXPECT_TRUE(close(td["P"][i], c.p[i], 1e-7));
        }
        // Inside the dome: qualities survive (p, Q) -> h, s -> (p, h), (p, s).
        const std::vector<double> p2 = {c.p[1], c.p[1], c.p[1]}, q = {0.0, 0.4, 1.0};
        auto pq = evaluate(heos(c.fluid), "P", p2, "Q", q, {"T", "H", "S"}, engine);
        auto back_h = evaluate(heos(c.fluid), "P", p2, "H", pq["H"], {"Q", "T"}, engine);
        auto back_s = evaluate(heos(c.fluid), "P", p2, "S", pq["S"], {"Q", "T"}, engine);
        for (std::size_t i = 0; i < q.size(); ++i) {
            SCOPED_TRACE("two-phase " + std::to_string(i));
            EXPECT_TRUE(close(back_h["Q"][i], q[i], 1e-9, 1e-9));
            EXPECT_TRUE(close(back_s["Q"][i], q[i], 1e-9, 1e-9));
            EXPECT_TRUE(close(back_h["T"][i], pq["T"][i], 1e-12));
        }
    }
}

// R134a (IIR reference state) saturated liquid at 0 °C: 292.80 kPa, 1294.8 kg/m³, 200 kJ/kg,
// 1 kJ/(kg·K) (NIST).
TEST_F(Flash, RefrigerantReferenceState) {
    auto r = evaluate(heos("R134a"), "P", {292800}, "Q", {0.0}, {"T", "D", "H", "S"}, engine);
    EXPECT_NEAR(r["T"][0], 273.15, 0.02);
    EXPECT_TRUE(close(r["D"][0], 1294.8, 1e-3));
    EXPECT_NEAR(r["H"][0], 200000, 100);
    EXPECT_NEAR(r["S"][0], 1000, 0.5);
}

TEST_F(Flash, EnthalpyRouteCallsAndEdges) {
    const double p = 1e5;
    auto sat = evaluate(heos("Water"), "P", {p, p}, "Q", {0.0, 1.0}, {"H", "T"}, engine);
    const double h_liq = sat["H"][0], h_vap = sat["H"][1];
    const double pc = property_library().props1("pcrit", "HEOS::Water");
    // Liquid just below h', exactly h', inside, exactly h'', vapour, and one above pcrit.
    const std::vector<double> P = {p, p, p, p, p, 2 * pc};
    const std::vector<double> h = {h_liq - 1.0, h_liq, 0.5 * (h_liq + h_vap), h_vap, 3.0e6, 2e6};
    std::vector<std::string> keys = {"T", "P", "Q", "H"};
    lib.clear();
    auto r = evaluate(heos("Water"), "P", P, "H", h, keys, engine);
    auto calls = route_calls();
    ASSERT_EQ(calls.size(), 4u); // plain, y', y'', recomputation
    EXPECT_EQ(calls[0].points, 6u);
    EXPECT_EQ(calls[1].points, 5u); // candidates: the points with a saturation temperature
    EXPECT_EQ(calls[1].outputs, std::vector<std::string>{"Hmass"});
    EXPECT_EQ(calls[2].points, 5u);
    EXPECT_EQ(calls[3].points, 3u); // x in [0, 1]
    EXPECT_EQ(calls[3].in1, "T");

    std::vector<double> plain_T(6);
    for (std::size_t i = 0; i < 6; ++i)
        plain_T[i] =
            property_library().props_si_scalar("T", "P", P[i], "Hmass", h[i], "HEOS::Water");
    EXPECT_EQ(r["T"][0], plain_T[0]); // outside the dome: the library's own answer
    EXPECT_EQ(r["T"][4], plain_T[4]);
    EXPECT_EQ(r["T"][5], plain_T[5]);
    EXPECT_EQ(r["Q"][1], 0.0);
    EXPECT_TRUE(close(r["Q"][2], 0.5, 1e-12));
    EXPECT_EQ(r["Q"][3], 1.0);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(r["T"][i], sat["T"][0]) << i;
        EXPECT_EQ(r["P"][i], p) << i;
    }
    EXPECT_TRUE(std::isnan(r["Q"][0])); // the library's -1 for a liquid

    // Above the critical pressure no point is a candidate: only the plain call on the route.
    lib.clear();
    auto above = evaluate(heos("Water"), "P", {2 * pc}, "S", {4000}, {"T"}, engine);
    EXPECT_EQ(route_calls().size(), 1u);
    EXPECT_EQ(above["T"][0],
              property_library().props_si_scalar("T", "P", 2 * pc, "Smass", 4000, "HEOS::Water"));
}

TEST_F(Flash, MixturesAndIncompressibles) {
    // Bubble and dew points of a blend stay on the detour...
    evaluate(heos("R407C"), "P", {5e5}, "Q", {0.0, 1.0, 0.0}, {"T"}, engine);
    auto calls = route_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].in1, "T");
    // ...inside its dome the library's own flash is the only way, for the whole batch.
    lib.clear();
    evaluate(heos("R407C"), "P", {5e5}, "Q", {0.0, 0.5}, {"T"}, engine);
    ASSERT_EQ(props_calls(), 1u);
    EXPECT_EQ(lib.calls().back().in1, "P");
    EXPECT_EQ(lib.calls().back().in2, "Q");
    // A blend's (p, h) is never detoured.
    lib.clear();
    evaluate(heos("R407C"), "P", {5e5}, "H", {3e5}, {"T"}, engine);
    EXPECT_EQ(props_calls(), 1u);

    // An incompressible fluid is put pressure first, then goes to the library as it is.
    lib.clear();
    evaluate(incomp("MEG", 0.3), "H", {0.0}, "P", {1e5}, {"T"}, engine);
    ASSERT_EQ(lib.count(), 1u);
    EXPECT_EQ(lib.calls()[0].in1, "P");
    EXPECT_EQ(lib.calls()[0].in2, "Hmass");
}

TEST_F(Flash, QualityRouteWritesBackOnlyFinitePressures) {
    const double pc = property_library().props1("pcrit", "HEOS::Water");
    auto r = evaluate(heos("Water"), "P", {1e5, 2 * pc}, "Q", {0.5}, {"P", "T"}, engine);
    EXPECT_EQ(r["P"][0], 1e5);
    EXPECT_TRUE(std::isnan(r["P"][1]));
    EXPECT_TRUE(std::isnan(r["T"][1]));
}

TEST_F(Flash, UnknownFluidOnADetourRaisesTheLibrarysError) {
    EXPECT_THROW(evaluate(heos("NoSuchFluid"), "P", {1e5}, "H", {1e5}, {}, engine), LibraryError);
    // On the plain route the refusal is NaN.
    auto r = evaluate(heos("NoSuchFluid"), "P", {1e5}, "T", {300}, {"D"}, engine);
    EXPECT_TRUE(std::isnan(r["D"][0]));
}

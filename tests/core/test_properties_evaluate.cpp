// The vectorised library call and the evaluation on the plain route, on the real library.
#include "test_properties_support.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace kelvaris::core;
using namespace kelvaris::core::testing;

namespace {

using RawEngine = EngineTest;

// Takes its argument by value, so the caller's list keeps its order. The comparison is by
// character code, which puts capitals first: Dmass comes before conductivity.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

// One library call per batch whatever its shape; a failing point is NaN (the library gives an
// infinity) and leaves its neighbours alone.
TEST_F(RawEngine, OneCallPerBatchAndNaNForAFailedPoint) {
    // Entry i of p and entry i of T together form one point.
    struct Case {
        std::vector<std::string> outputs;
        std::vector<double> p, T;
    };
    // The negative pressures are the points meant to fail. One sits between good points and one
    // comes first, so a failure is tried in both places.
    const std::vector<Case> cases = {
        {{"Dmass"}, {1e5}, {300}},
        {{"Hmass", "Dmass"}, {1e5}, {300}},
        {{"Dmass"}, {1e5, -1e5, 2e5}, {300, 300, 310}},
        {{"T", "Hmass", "Dmass"}, {-1e5, 1e5, 2e5}, {300, 350, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.size()) + " points x " + std::to_string(c.outputs.size()));
        // Forgets the calls of the previous case, so that the count below belongs to this batch
        // alone.
        lib.clear();
        auto r = detail::raw(lib, heos("Water"), "P", c.p, "T", c.T, c.outputs);
        // Fatal, since the next lines index the first recorded call.
        ASSERT_EQ(lib.count(), 1u);
        EXPECT_EQ(lib.calls()[0].in1, "P");
        EXPECT_EQ(lib.calls()[0].fluid, "HEOS::Water");
        // The columns follow the order the caller asked for, here Hmass before Dmass; nothing is
        // sorted at this level.
        ASSERT_EQ(r.outputs, c.outputs);
        // Columns are indexed by output first and by point second.
        for (std::size_t j = 0; j < c.outputs.size(); ++j) {
            ASSERT_EQ(r.columns[j].size(), c.p.size());
            for (std::size_t i = 0; i < c.p.size(); ++i) {
                if (c.p[i] < 0) {
                    EXPECT_TRUE(std::isnan(r.columns[j][i])) << i;
                    continue;
                }
                // The expected value is a scalar call for the same point, made on the library
                // directly and not through the counting wrapper, so it does not disturb the count.
                double want = property_library().props_si_scalar(c.outputs[j], "P", c.p[i], "T",
                                                                 c.T[i], "HEOS::Water");
                // Equal to within four units in the last place, which leaves no room for a
                // neighbour's failure to shift the value.
                EXPECT_DOUBLE_EQ(r.columns[j][i], want) << c.outputs[j] << " point " << i;
            }
        }
    }
}

TEST_F(RawEngine, RefusedBatchIsAllNaNEmptyBatchMakesNoCall) {
    // Every point is bad, so the batch has no good value to return. The result must still have its
    // full shape, one column per output with one NaN per point.
    std::vector<double> p = {-1e5, -2e5}, T = {300, 300};
    auto r = detail::raw(lib, heos("Water"), "P", p, "T", T, {"Dmass", "Hmass"});
    EXPECT_EQ(props_calls(), 1u); // not retried point by point
    for (const auto& col : r.columns) {
        ASSERT_EQ(col.size(), 2u);
        EXPECT_TRUE(std::isnan(col[0]) && std::isnan(col[1]));
    }
    // An unknown fluid is treated like failed points: NaN comes back and no exception is thrown.
    auto unknown = detail::raw(lib, heos("NoSuchFluid"), "P", p, "T", T, {"Dmass"});
    EXPECT_TRUE(std::isnan(unknown["Dmass"][0]));

    lib.clear();
    std::vector<double> none;
    // Without points the requested columns still exist, each of length zero, so callers can look
    // them up as usual.
    auto empty = detail::raw(lib, heos("Water"), "P", none, "T", none, {"Dmass", "T"});
    EXPECT_EQ(lib.count(), 0u);
    EXPECT_TRUE(empty["Dmass"].empty() && empty["T"].empty());
}

// A bad point is data and becomes NaN, but a bad key is a mistake in the program and throws. The
// message must contain the key, and the key is checked before the library is called.
TEST_F(RawEngine, UnknownInputKeyIsTheCallersError) {
    std::vector<double> a = {1e5};
    try {
        detail::raw(lib, heos("Water"), "X", a, "T", a, {"Dmass"});
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find('X'), std::string::npos);
    }
    EXPECT_EQ(lib.count(), 0u);
    // Input keys reach the library by their library names.
    std::vector<double> T = {300}, D = {996.556};
    // Here the key D is translated, while the output names are given as the library's own.
    detail::raw(lib, heos("Water"), "T", T, "D", D, {"P"});
    EXPECT_EQ(lib.calls().back().in2, "Dmass");
}

using Evaluate = EngineTest;

// IAPWS-95's own check values (Wagner & Pruss 2002, table 7) in one batch, with the derived
// keys against the identities that define them.
TEST_F(Evaluate, WaterReferenceStatesAndDerivedKeys) {
    // The three lists of inputs and the expected values run in parallel: index i is one state
    // throughout.
    const std::vector<double> T = {300, 500, 647}, D = {996.556, 0.435, 358};
    const std::vector<double> P = {0.992418352e5, 0.999679423e5, 0.220384756e8};
    const std::vector<double> S = {0.393062643e3, 0.794488271e4, 0.432092307e4};
    const std::vector<double> W = {0.150151914e4, 0.548314253e3, 0.252145078e3};
    // An empty key list asks for all property keys, which brings in the derived ones checked
    // below.
    auto r = evaluate(heos("Water"), "T", T, "D", D, {}, engine);
    EXPECT_EQ(props_calls(), 1u);
    for (std::size_t i = 0; i < T.size(); ++i) {
        SCOPED_TRACE(T[i]);
        EXPECT_TRUE(close(r["P"][i], P[i], 1e-8));
        EXPECT_TRUE(close(r["S"][i], S[i], 1e-8));
        EXPECT_TRUE(close(r["W"][i], W[i], 1e-8));
        // The tolerances tell two groups apart. v, K, NU and A are worked out from other columns
        // of the same result, so they agree to rounding. H, PR and Z are outputs of the library
        // itself, and comparing them with their defining formulas needs more room.
        EXPECT_TRUE(close(r["v"][i] * r["D"][i], 1.0, 1e-15));
        EXPECT_TRUE(close(r["K"][i], r["CP"][i] / r["CV"][i], 1e-15));
        EXPECT_TRUE(close(r["NU"][i], r["MU"][i] / r["D"][i], 1e-15));
        EXPECT_TRUE(close(r["A"][i], r["L"][i] / (r["D"][i] * r["CP"][i]), 1e-15));
        EXPECT_TRUE(close(r["H"][i], r["U"][i] + r["P"][i] * r["v"][i], 1e-12, 1e-6));
        EXPECT_TRUE(close(r["PR"][i], r["CP"][i] * r["MU"][i] / r["L"][i], 1e-9));
        // The compressibility factor is P / (D R T), with the number standing as water's specific
        // gas constant in J/(kg K).
        EXPECT_TRUE(close(r["Z"][i], r["P"][i] / (r["D"][i] * 461.51805 * T[i]), 1e-6));
    }
}

// The 20 property keys and PHASE make 21 entries but need only 17 outputs, because v, K, NU and A
// are computed from outputs already requested for other keys.
TEST_F(Evaluate, AllKeysInOrderFromSeventeenSortedOutputs) {
    std::vector<std::string> with_phase = property_keys();
    // PHASE is not one of the property keys and has to be asked for by name.
    with_phase.push_back("PHASE");
    auto r = evaluate(heos("Water"), "P", {1e5}, "T", {300}, with_phase, engine);
    ASSERT_EQ(lib.count(), 1u);
    const std::vector<std::string> expected_outputs = {"Cpmass",
                                                       "Cvmass",
                                                       "Dmass",
                                                       "Hmass",
                                                       "P",
                                                       "Phase",
                                                       "Prandtl",
                                                       "Q",
                                                       "Smass",
                                                       "T",
                                                       "Umass",
                                                       "Z",
                                                       "conductivity",
                                                       "isobaric_expansion_coefficient",
                                                       "speed_of_sound",
                                                       "surface_tension",
                                                       "viscosity"};
    EXPECT_EQ(lib.calls()[0].outputs, expected_outputs);
    ASSERT_EQ(r.entries.size(), 21u);
    // The sorting applies to the library call only. The entries keep the order of the request, so
    // PHASE is last here although Phase is sixth among the outputs.
    EXPECT_EQ(r.entries.back().first, "PHASE");
    EXPECT_EQ(r["PHASE"][0], 0.0); // liquid

    // No keys: the 20 property keys, in order, without PHASE.
    auto all = evaluate(heos("Water"), "P", {1e5}, "T", {300}, {}, engine);
    std::vector<std::string> got;
    for (const auto& e : all.entries)
        got.push_back(e.first);
    EXPECT_EQ(got, property_keys());
}

// Repeated keys are merged at their first place, so K, Q, K gives K, Q. Outputs needed by several
// keys are requested once: NU needs viscosity and Dmass, A needs conductivity, Dmass and Cpmass,
// and D and v need Dmass, which makes four outputs in all.
TEST_F(Evaluate, KeySelectionAndOutputs) {
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::string> entries;
        std::vector<std::string> outputs;
    };
    const std::vector<Case> cases = {
        {{"v"}, {"v"}, {"Dmass"}},
        {{"PHASE"}, {"PHASE"}, {"Phase"}},
        {{"T", "T"}, {"T"}, {"T"}},
        {{"NU", "D", "A", "v"},
         {"NU", "D", "A", "v"},
         {"Cpmass", "Dmass", "conductivity", "viscosity"}},
        {{"K", "Q", "K"}, {"K", "Q"}, {"Cpmass", "Cvmass", "Q"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.front() + "...");
        lib.clear();
        auto r = evaluate(heos("Water"), "P", {1e5}, "T", {300}, c.keys, engine);
        std::vector<std::string> got;
        for (const auto& e : r.entries)
            got.push_back(e.first);
        EXPECT_EQ(got, c.entries);
        ASSERT_EQ(lib.count(), 1u);
        EXPECT_EQ(lib.calls()[0].outputs, sorted(c.outputs));
    }
}

TEST_F(Evaluate, BroadcastAndLengths) {
    // An input with a single value is stretched to the length of the other, so one pressure serves
    // three temperatures.
    auto r = evaluate(heos("Water"), "P", {1e5}, "T", {300, 320, 340}, {"D", "P"}, engine);
    ASSERT_EQ(r["D"].size(), 3u);
    // The pressure column has the stretched length too, not the length of the input.
    for (double p : r["P"])
        EXPECT_TRUE(close(p, 1e5, 1e-9));
    // Density falls as the water warms, which shows that the results are in the order of the
    // temperatures.
    EXPECT_GT(r["D"][0], r["D"][2]);
    EXPECT_EQ(lib.calls()[0].points, 3u);

    lib.clear();
    auto empty = evaluate(heos("Water"), "P", {}, "T", {}, {"D", "T"}, engine);
    EXPECT_TRUE(empty["D"].empty() && empty["T"].empty());
    EXPECT_EQ(lib.count(), 0u);

    // Lengths 3 and 4 differ and neither is 1, so there is no way to pair them.
    EXPECT_THROW(
        evaluate(heos("Water"), "P", {1e5, 2e5, 3e5}, "T", {300, 310, 320, 330}, {}, engine),
        std::invalid_argument);
    try {
        // One unknown key refuses the whole request, although T beside it is valid.
        evaluate(heos("Water"), "T", {300}, "Q", {0.5}, {"T", "R"}, engine);
        FAIL() << "R accepted";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find('R'), std::string::npos);
    }
    EXPECT_THROW(evaluate(heos("Water"), "X", {1}, "T", {300}, {}, engine), std::out_of_range);
    // The count was last cleared before the empty batch, so this covers the empty batch and all
    // three refusals: none reached the library.
    EXPECT_EQ(lib.count(), 0u);
}

// The two-phase rules apply only when Q is requested.
TEST_F(Evaluate, QualityRulesOnlyWithQ) {
    // Saturated liquid, an even mixture by mass, and saturated vapour at one temperature.
    const std::vector<double> T = {373.15, 373.15, 373.15}, Q = {0.0, 0.5, 1.0};
    // Q is an input here but not a requested key, and only the requested keys decide whether the
    // rules apply.
    auto plain = evaluate(heos("Water"), "T", T, "Q", Q, {"CP", "PHASE"}, engine);
    EXPECT_TRUE(std::isfinite(plain["CP"][1])); // the library's mixed value, unchanged

    const std::vector<std::string>& all = property_keys();
    auto r = evaluate(heos("Water"), "T", T, "Q", Q, all, engine);
    // These have no single value for a mixture and become NaN at index 1. The end points 0 and 1
    // are saturated single phases and keep their values.
    for (const char* key : {"CP", "CV", "K", "W", "A", "PR", "BETA", "MU", "NU", "L"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(std::isnan(r[key][1]));
        EXPECT_TRUE(std::isfinite(r[key][0]));
        EXPECT_TRUE(std::isfinite(r[key][2]));
    }
    // These remain meaningful for the mixture as a whole, or for its surface, and must not be
    // blanked along with the others.
    for (const char* key : {"T", "P", "D", "v", "H", "S", "U", "Z", "Q", "SIGMA"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(std::isfinite(r[key][1]));
    }
    EXPECT_EQ(r["Q"], Q);

    // Single-phase points: the library's quality -1 is no quality; the rest stands.
    auto liquid = evaluate(heos("Water"), "P", {1e5}, "T", {300}, {"Q", "CP", "MU"}, engine);
    EXPECT_TRUE(std::isnan(liquid["Q"][0]));
    EXPECT_TRUE(std::isfinite(liquid["CP"][0]));
    EXPECT_TRUE(std::isfinite(liquid["MU"][0]));
}

TEST_F(Evaluate, IncompressibleSolutionOnThePlainRoute) {
    // The single pressure is stretched over both temperatures, and both points go out in one call.
    // The fraction travels inside the fluid's name, in brackets.
    auto r =
        evaluate(incomp("MEG", 0.3), "T", {293.15, 313.15}, "P", {1e5}, {"D", "CP", "Q"}, engine);
    EXPECT_EQ(lib.count(), 1u);
    EXPECT_EQ(lib.calls()[0].fluid, "INCOMP::MEG[0.3]");
    EXPECT_EQ(lib.calls()[0].in1, "T");        // (T, P) keeps its order
    EXPECT_TRUE(close(r["D"][0], 1040, 0.01)); // 30 % ethylene glycol at 20 °C
    EXPECT_GT(r["D"][0], r["D"][1]);
    EXPECT_TRUE(std::isfinite(r["CP"][0]));
}

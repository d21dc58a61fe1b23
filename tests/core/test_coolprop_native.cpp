// The vectorised call on the library's C table against the same call through the interpreter
// (the library's own vectorised PropsSI, as a script makes it): equal bit for bit, over every
// input pair and output of the program, every Helmholtz-energy fluid of the catalogue and a
// pure incompressible liquid, from many threads at once; and the library's rules for what fails
// where, each of which the table would get wrong if left to itself.
#include "core/coolprop.h"
#include "core/errors.h"
#include "core/fluids.h"
#include "core/properties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace kelvaris::core;

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Every library output the program asks for: the 20 property keys' and the phase number.
std::vector<std::string> all_outputs() {
    std::vector<std::string> outputs;
    for (const PropertyDef& def : PROPERTIES)
        if (!def.library_name.empty())
            outputs.emplace_back(def.library_name);
    outputs.emplace_back("Phase");
    return outputs;
}

// Every output name of the library that the table serves (aliases of one key included), in an
// order shuffled once: the differential test then meets every key, in no order that the
// program's own calls would favour.
const std::vector<std::string>& served_outputs() {
    static const std::vector<std::string> outputs = [] {
        std::vector<std::string> names;
        std::string list = property_library().global_param_string("parameter_list");
        for (std::size_t at = 0; at <= list.size();) {
            const std::size_t comma = std::min(list.find(',', at), list.size());
            const std::string name = list.substr(at, comma - at);
            if (serves_natively({name}, "P", "T", "HEOS::Water"))
                names.push_back(name);
            at = comma + 1;
        }
        std::shuffle(names.begin(), names.end(), std::mt19937(20261227));
        return names;
    }();
    return outputs;
}

// Whether the library counts a Helmholtz-energy fluid as pure (not a pseudo-pure mixture).
bool is_pure(const std::string& fluid) {
    return property_library().fluid_param_string(fluid, "pure") == "true";
}

// One vectorised call and what either route answered: the values, or the refusal's text.
struct Answer {
    std::vector<double> values;
    std::optional<std::string> refusal;
};

struct Batch {
    std::string fluid;
    std::string in1, in2; // library input names
    std::vector<double> a1, a2;
    std::vector<std::string> outputs;

    template <class Route> Answer answer(Route&& route) const {
        try {
            return {route(outputs, in1, a1, in2, a2, fluid), std::nullopt};
        } catch (const LibraryError& e) {
            return {{}, e.what()};
        }
    }
    Answer native() const {
        return answer([](auto&&... a) { return property_library().props_si(a...); });
    }
    Answer script() const {
        return answer([](auto&&... a) { return script_props_si(a...); });
    }
};

// The same bits, or both NaN.
bool equal_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
           (std::isnan(a) && std::isnan(b));
}

// The same values bit for bit, or the same refusal.
::testing::AssertionResult same(const Answer& got, const Answer& want) {
    if (got.refusal != want.refusal)
        return ::testing::AssertionFailure()
               << "refusal \"" << got.refusal.value_or("none") << "\" where the script's is \""
               << want.refusal.value_or("none") << "\"";
    if (got.values.size() != want.values.size())
        return ::testing::AssertionFailure()
               << got.values.size() << " values, not " << want.values.size();
    for (std::size_t k = 0; k < got.values.size(); ++k)
        if (!equal_bits(got.values[k], want.values[k]))
            return ::testing::AssertionFailure() << "value " << k << " is " << got.values[k]
                                                 << " where the script's is " << want.values[k];
    return ::testing::AssertionSuccess();
}

// States of one Helmholtz-energy fluid in every region the program meets: liquid, gas and
// supercritical points, saturated liquid, vapour and mixtures, points at and around the
// critical point. Each as its T, P, H, S, D and Q from the script's route.
struct StateTable {
    std::vector<std::vector<double>> by_input; // one column per input key, as kStateOutputs
};

const std::vector<std::string> kStateOutputs = {"T", "P", "Hmass", "Smass", "Dmass", "Q"};

std::size_t state_column(std::string_view input_key) {
    const auto it = std::find(kStateOutputs.begin(), kStateOutputs.end(), input_name(input_key));
    return static_cast<std::size_t>(it - kStateOutputs.begin());
}

StateTable heos_states(const std::string& fluid) {
    PropertyLibrary& lib = property_library();
    const auto constant = [&](const char* key) { return lib.props1(key, fluid); };
    const double t_lo = constant("Tmin"), t_hi = constant("Tmax"), tc = constant("Tcrit"),
                 pc = constant("pcrit"), p_max = constant("pmax");
    std::vector<double> pt_p, pt_t, tq_t, tq_q;
    for (double t :
         {t_lo + 0.1 * (tc - t_lo), t_lo + 0.6 * (tc - t_lo), std::min(1.2 * tc, t_hi), t_hi})
        for (double p : {0.01 * pc, 0.5 * pc, 0.9 * pc, std::min(2 * pc, p_max)}) {
            pt_t.push_back(t);
            pt_p.push_back(p);
        }
    pt_t.insert(pt_t.end(), {tc, 1.01 * tc});
    pt_p.insert(pt_p.end(), {pc, 1.01 * pc});
    for (double t : {t_lo + 0.2 * (tc - t_lo), 0.95 * tc, 0.999 * tc})
        for (double q : {0.0, 0.5, 1.0}) {
            tq_t.push_back(t);
            tq_q.push_back(q);
        }
    StateTable table{std::vector<std::vector<double>>(kStateOutputs.size())};
    const auto add = [&](const std::vector<double>& v, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < kStateOutputs.size(); ++j)
                table.by_input[j].push_back(v[i * kStateOutputs.size() + j]);
    };
    add(script_props_si(kStateOutputs, "P", pt_p, "T", pt_t, fluid), pt_p.size());
    add(script_props_si(kStateOutputs, "T", tq_t, "Q", tq_q, fluid), tq_t.size());
    return table;
}

// The batch of one fluid and input pair: every state of the table, then points the library
// refuses (a negative or absurd first input, a NaN, a quality outside [0, 1]).
Batch pair_batch(const std::string& fluid, const InputPair& pair, const StateTable& states) {
    Batch b{fluid,
            std::string(input_name(pair.first)),
            std::string(input_name(pair.second)),
            states.by_input[state_column(pair.first)],
            states.by_input[state_column(pair.second)],
            served_outputs()};
    const double v1 = b.a1.front(), v2 = b.a2.front();
    for (auto [x, y] : std::vector<std::pair<double, double>>{
             {-1.0, v2}, {v1, -1.0}, {kNaN, v2}, {v1, kNaN}, {1e30, v2}, {v1, 1.5}, {kInf, v2}}) {
        b.a1.push_back(x);
        b.a2.push_back(y);
    }
    return b;
}

// Every Helmholtz-energy fluid of the catalogue on every pair the table serves: all but (T, s),
// which stays with the interpreter (see TsStaysWithTheInterpreter). The (h, s) flash costs
// milliseconds a point, so every fourth fluid has it.
std::vector<Batch> differential_batches() {
    std::vector<Batch> batches;
    std::size_t heos = 0;
    for (const CatalogEntry& e : list_fluids()) {
        if (e.backend != "HEOS")
            continue;
        const std::string fluid = "HEOS::" + e.name;
        const StateTable states = heos_states(fluid);
        for (const InputPair& pair : INPUT_PAIRS)
            if (pair.code != "TS" && (pair.code != "HS" || heos % 4 == 0))
                batches.push_back(pair_batch(fluid, pair, states));
        ++heos;
    }
    // A pure incompressible liquid has the one pair PT; its range of validity is its Tmin to
    // Tmax, and points beyond it fail.
    const std::string liquid = "INCOMP::DowQ";
    const double t_lo = property_library().props1("Tmin", liquid);
    const double t_hi = property_library().props1("Tmax", liquid);
    Batch b{liquid, "P", "T", {}, {}, served_outputs()};
    for (double f : {-0.2, 0.0, 0.1, 0.5, 0.9, 1.0, 1.2})
        for (double p : {1e5, 2e6, -1.0}) {
            b.a1.push_back(p);
            b.a2.push_back(t_lo + f * (t_hi - t_lo));
        }
    batches.push_back(b);
    return batches;
}

} // namespace

// Every batch from four threads at once, twice over, against the script's answer computed
// once: the table's states are made and reused per thread, and a call's points are spread over
// the pool, so any dependence on which state or thread computed a point would show here. A
// value equals the script's for the same batch, or else the script's for that point alone: in
// a few regions (air near its critical point on the (p, h) and (p, s) flash) the library's
// vectorised call answers a point by the state its previous point left, where the table
// computes every point as on a state of its own.
TEST(NativeTable, EqualsTheScriptsPropsSIBitForBitOnEveryFluidPairAndOutput) {
    const std::vector<Batch> batches = differential_batches();
    std::vector<Answer> want;
    std::size_t points = 0;
    for (const Batch& b : batches) {
        // Except the (T, Q) calls of pseudo-pure fluids, which ask for energies that a kept state
        // answers from its history (see AnAnswerDoesNotDependOnWhatTheThreadComputedBefore).
        if (!(b.in2 == "Q" && !is_pure(b.fluid))) {
            ASSERT_TRUE(serves_natively(b.outputs, b.in1, b.in2, b.fluid))
                << b.fluid << " " << b.in1;
        }
        want.push_back(b.script());
        points += b.a1.size();
    }
    EXPECT_GT(points, 30000u);

    std::mutex alone_mutex;
    std::map<std::pair<std::size_t, std::size_t>, Answer> alone; // by batch and point
    const auto alone_value = [&](std::size_t i, std::size_t k) {
        const Batch& b = batches[i];
        const std::size_t m = b.outputs.size(), point = k / m;
        std::lock_guard lock(alone_mutex);
        auto it = alone.find({i, point});
        if (it == alone.end()) {
            Batch one{b.fluid, b.in1, b.in2, {b.a1[point]}, {b.a2[point]}, b.outputs};
            it = alone.emplace(std::pair{i, point}, one.script()).first;
        }
        return it->second.refusal ? kInf : it->second.values[k % m];
    };
    std::atomic<std::size_t> failures = 0;
    const auto check = [&](std::size_t i, const Answer& got) {
        const Batch& b = batches[i];
        std::string failure;
        if (got.refusal != want[i].refusal || got.values.size() != want[i].values.size())
            failure = "refusal \"" + got.refusal.value_or("none") + "\" where the script's is \"" +
                      want[i].refusal.value_or("none") + "\"";
        for (std::size_t k = 0; failure.empty() && k < got.values.size(); ++k)
            if (!equal_bits(got.values[k], want[i].values[k]) &&
                !equal_bits(got.values[k], alone_value(i, k)))
                failure = "point " + std::to_string(k / b.outputs.size()) + " " +
                          b.outputs[k % b.outputs.size()] + ": " + std::to_string(got.values[k]) +
                          " where the script's is " + std::to_string(want[i].values[k]);
        if (!failure.empty() && failures++ < 10)
            ADD_FAILURE() << b.fluid << " " << b.in1 << "/" << b.in2 << ", " << failure;
    };
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const std::size_t n = batches.size();
            for (std::size_t repeat = 0; repeat < 2; ++repeat)
                for (std::size_t k = 0; k < n; ++k) {
                    // Each thread in its own order, so fluids meet different neighbours.
                    const std::size_t start = (t * n / 4 + repeat * n / 2) % n;
                    const std::size_t i = (t % 2 ? start + n - k : start + k) % n;
                    check(i, batches[i].native());
                }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, 0u);
    // The points answered as alone rather than as in their batch stay the rare exception.
    ::testing::Test::RecordProperty("points_as_alone", static_cast<int>(alone.size()));
    EXPECT_LE(alone.size(), points / 1000) << "points answered as alone";
}

namespace {

// The number of threads a call may use, for the length of a test.
class Workers {
public:
    explicit Workers(std::size_t n) : before_(library_workers()) { set_library_workers(n); }
    ~Workers() { set_library_workers(before_); }

private:
    std::size_t before_;
};

// Enough points for the pool to take part, alternating between a good and a refused point.
Batch alternating(const std::vector<std::string>& outputs, double good_t, double bad_t) {
    Batch b{"HEOS::Water", "P", "T", {}, {}, outputs};
    for (int i = 0; i < 400; ++i) {
        b.a1.push_back(1e5);
        b.a2.push_back(i % 2 ? bad_t : good_t + 0.1 * i);
    }
    return b;
}

} // namespace

// A kept state answers as a new one, whatever the thread computed on it before. The (T, Q)
// update of a pseudo-pure fluid leaves the saturated phases of the last state in place, and the
// library reads a two-phase state's Gibbs and Helmholtz energies from them: on a new state
// those fail (as PropsSI's do), after other updates they would be what those left. Each call as
// a script's, which starts on a new state, after calls that leave other phases behind.
TEST(NativeTable, AnAnswerDoesNotDependOnWhatTheThreadComputedBefore) {
    PropertyLibrary& lib = property_library();
    for (const char* fluid :
         {"HEOS::Air", "HEOS::R404A", "HEOS::R407C", "HEOS::R410A", "HEOS::R507A", "HEOS::SES36"}) {
        const double tc = lib.props1("Tcrit", fluid), t_min = lib.props1("Tmin", fluid);
        const double t =
            fluid == std::string("HEOS::Air") ? 90.93091665018034 : t_min + 0.5 * (tc - t_min);
        for (const char* key : {"Gmass", "Gmolar", "Helmholtzmass", "Helmholtzmolar", "Hmass"})
            for (double q : {0.0, 1.0, 0.0, 0.5}) {
                SCOPED_TRACE(std::string(fluid) + " " + key + " q=" + std::to_string(q));
                const Batch b{fluid, "Q", "T", {q}, {t}, {key, "T"}};
                EXPECT_TRUE(same(b.native(), b.script()));
                // Another phase on this thread's state of the fluid before the next call.
                const Batch other{fluid,
                                  "P",
                                  "T",
                                  std::vector<double>(8, 1e5),
                                  std::vector<double>(8, 0.9 * tc),
                                  {"Dmass", "Gmass"}};
                EXPECT_TRUE(same(other.native(), other.script()));
            }
    }
}

// After a refused update the table's state still holds the last good one, and reading it
// raises no error: a refused T = -5 K would come back as T = -5 and the good point's density.
// Every output of such a point is +inf, as the library's vectorised PropsSI gives it, on one
// thread and spread over the pool.
TEST(NativeTable, ARefusedPointIsInfiniteInEveryOutputNotTheStateBeforeIt) {
    const Batch b = alternating({"T", "Dmass", "Hmass"}, 300, -5);
    for (std::size_t workers : {std::size_t{1}, library_workers()}) {
        SCOPED_TRACE(workers);
        const Workers w(workers);
        const Answer got = b.native();
        ASSERT_FALSE(got.refusal);
        for (std::size_t i = 0; i < b.a1.size(); ++i)
            for (std::size_t j = 0; j < 3; ++j) {
                const double v = got.values[i * 3 + j];
                if (i % 2)
                    EXPECT_EQ(v, kInf) << "point " << i << " " << b.outputs[j];
                else
                    EXPECT_TRUE(std::isfinite(v)) << "point " << i << " " << b.outputs[j];
            }
        EXPECT_TRUE(same(got, b.script()));
    }
}

// One output may fail while the others of the same point stand (surface tension exists only
// on the saturation line); the quality of a one-phase state is the library's -1.
TEST(NativeTable, OneOutputFailsAloneAndAOnePhaseQualityIsMinusOne) {
    const std::vector<std::string> outputs = {"surface_tension", "Dmass", "Q"};
    const Batch gas = alternating(outputs, 400, 500);    // vapour at 1 bar
    const Batch liquid = alternating(outputs, 300, 320); // liquid at 1 bar
    const Batch boiling{"HEOS::Water", "T", "Q", {373.0, 373.0}, {0.0, 0.4}, outputs};
    for (const Batch* b : {&gas, &liquid, &boiling}) {
        ASSERT_TRUE(serves_natively(b->outputs, b->in1, b->in2, b->fluid));
        const Answer got = b->native();
        ASSERT_FALSE(got.refusal);
        EXPECT_TRUE(same(got, b->script()));
        for (std::size_t i = 0; i < b->a1.size(); ++i) {
            const double sigma = got.values[3 * i], rho = got.values[3 * i + 1];
            const double q = got.values[3 * i + 2];
            EXPECT_TRUE(std::isfinite(rho));
            if (b == &boiling) {
                EXPECT_GT(sigma, 0.0);
                EXPECT_EQ(q, b->a2[i]);
            } else {
                EXPECT_EQ(sigma, kInf);
                EXPECT_EQ(q, -1.0);
            }
        }
    }
}

// A call refused as a whole (a name the library does not know, every point failing) is the
// library's refusal with its own message, whichever route the call began on.
TEST(NativeTable, RefusalsOfTheWholeCallCarryTheLibrarysOwnMessage) {
    // clang-format off
    const std::vector<Batch> cases = {
        {"HEOS::NoSuchFluid", "P", "T", {1e5}, {300}, {"Dmass"}},
        {"HEOS::Water", "P", "T", {1e5}, {300}, {"Dmass", "NoSuchOutput"}},
        {"HEOS::Water", "P", "X", {1e5}, {300}, {"Dmass"}},
        {"HEOS::Water", "P", "P", {1e5}, {2e5}, {"Dmass"}},
        {"HEOS::Water", "P", "T", {1e5, 1e5}, {-5, -6}, {"Dmass", "Hmass"}},
        {"HEOS::Water", "P", "T", {1e5}, {-5}, {"Dmass"}},
        {"HEOS::Water", "P", "T", {1e5}, {-5}, {"Dmass", "T"}},
        {"HEOS::Water", "P", "T", std::vector<double>(20, 1e5), std::vector<double>(20, -5),
         {"Dmass"}},
    };
    // clang-format on
    for (const Batch& b : cases) {
        SCOPED_TRACE(b.fluid + " " + b.in1 + "/" + b.in2 + " " + b.outputs.back() +
                     " n=" + std::to_string(b.a1.size()));
        const Answer want = b.script();
        ASSERT_TRUE(want.refusal);
        const Answer got = b.native();
        ASSERT_TRUE(got.refusal);
        EXPECT_EQ(*got.refusal, *want.refusal);
    }
}

// What the table cannot do or does not do as PropsSI does goes through the interpreter, with
// the script's answer: aqueous solutions (mass fractions), mixtures, a fluid without its
// backend, other backends, outputs that need no state or are no plain key, only inputs asked
// back, and the (T, s) pair. A pure incompressible liquid is the table's.
TEST(NativeTable, WhatTheTableDoesNotServeStaysWithTheInterpreter) {
    struct Case {
        Batch batch;
        bool native;
    };
    const std::vector<double> p = {1e5, 2e5}, T = {300, 310};
    const std::vector<Case> cases = {
        {{"INCOMP::MEG[0.3]", "P", "T", p, T, {"Dmass", "Cpmass"}}, false},
        {{"INCOMP::DowQ", "P", "T", p, T, {"Dmass", "Cpmass"}}, true},
        {{"HEOS::R32[0.5]&R125[0.5]", "P", "T", p, T, {"Dmass"}}, false},
        {{"Water", "P", "T", p, T, {"Dmass"}}, false},
        {{"INCOMP::Water", "P", "T", p, T, {"Dmass"}}, true},
        {{"IF97::Water", "P", "T", p, T, {"Dmass"}}, false},
        {{"HEOS::Water", "P", "T", p, T, {"Dmass", "M"}}, false},
        {{"HEOS::Water", "P", "T", p, T, {"d(Hmass)/d(T)|P"}}, false},
        {{"HEOS::Water", "P", "T", p, T, {"T", "P"}}, false},
        {{"HEOS::Water", "T", "Smass", T, {400, 500}, {"Dmass"}}, false},
        {{"HEOS::Water", "P", "T", p, T, {"H", "Dmass"}}, true},
    };
    for (const Case& c : cases) {
        const Batch& b = c.batch;
        SCOPED_TRACE(b.fluid + " " + b.in1 + "/" + b.in2 + " " + b.outputs.front());
        EXPECT_EQ(serves_natively(b.outputs, b.in1, b.in2, b.fluid), c.native);
        EXPECT_TRUE(same(b.native(), b.script()));
    }
}

// The reason (T, s) stays: on the table, MD3M at 235.6 K and s = -1 J/(kg·K) ends on a state
// whose entropy is -530 J/(kg·K), with no error; the library's PropsSI refuses the point.
TEST(NativeTable, TsStaysWithTheInterpreter) {
    PropertyLibrary& lib = property_library();
    const std::vector<std::string> outputs = {"T", "Smass", "Dmass"};
    const double liquid_s = lib.props_si_scalar("Smass", "T", 300, "P", 1e5, "HEOS::MD3M");
    const std::vector<double> T = {235.60000256535702, 300.0}, s = {-1.0, liquid_s};
    EXPECT_FALSE(serves_natively(outputs, "T", "Smass", "HEOS::MD3M"));
    const std::vector<double> got = lib.props_si(outputs, "T", T, "Smass", s, "HEOS::MD3M");
    EXPECT_EQ(got[0], kInf);
    EXPECT_EQ(got[1], kInf);
    EXPECT_NEAR(got[4], liquid_s, 1e-6 * std::abs(liquid_s));
}

// Many threads at once on the same fluids and on different ones, some of them met for the
// first time by every thread at once, with the pool shared between them and calls through the
// interpreter in between: no crash, and every answer the same as one thread's.
TEST(NativeTable, ManyThreadsAtOnceAnswerAsOneThread) {
    const std::vector<std::string> fluids = {"HEOS::Water", "HEOS::R134a",      "HEOS::Krypton",
                                             "HEOS::Neon",  "HEOS::R1233zd(E)", "HEOS::Propylene",
                                             "INCOMP::DowJ"};
    std::vector<Batch> batches;
    for (const std::string& fluid : fluids) {
        const bool liquid = fluid.starts_with("INCOMP");
        const double tc = liquid ? 400.0 : property_library().props1("Tcrit", fluid);
        for (std::size_t n : {1, 5, 40, 300}) {
            Batch b{
                fluid, "P", "T", std::vector<double>(n, 2e5), {}, {"Dmass", "Hmass", "viscosity"}};
            for (std::size_t i = 0; i < n; ++i)
                b.a2.push_back(tc * (0.7 + 0.6 * static_cast<double>(i) / 300.0));
            batches.push_back(std::move(b));
        }
    }
    const Batch solution{"INCOMP::MEG[0.3]", "P", "T", {1e5, 1e5}, {280, 300}, {"Dmass"}};
    std::vector<Answer> serial;
    {
        const Workers one(1);
        for (const Batch& b : batches)
            serial.push_back(b.native());
    }
    const Answer solution_serial = solution.script();

    std::atomic<std::size_t> failures = 0;
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 12; ++t)
        threads.emplace_back([&, t] {
            for (std::size_t round = 0; round < 10; ++round)
                for (std::size_t k = 0; k < batches.size(); ++k) {
                    const std::size_t i = (k + t * 5 + round) % batches.size();
                    if (!same(batches[i].native(), serial[i]))
                        ++failures;
                    if (k % 7 == t % 7 && !same(solution.native(), solution_serial))
                        ++failures;
                }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, 0u);
}

// Run alone in a fresh process by the test below, which sets KELVARIS_WORKERS.
TEST(NativeTable, DISABLED_WorkersAsTheEnvironmentSays) {
    const char* text = std::getenv("KELVARIS_WORKERS");
    ASSERT_NE(text, nullptr);
    const std::size_t expected = std::string(text) == "2" ? 2 : 0;
    if (expected)
        EXPECT_EQ(library_workers(), expected);
    else
        EXPECT_GE(library_workers(), 1u); // not a whole number from 1 up: the machine's
    const std::size_t read = library_workers();
    set_library_workers(read + 10);
    EXPECT_EQ(library_workers(), read);
    set_library_workers(0);
    EXPECT_EQ(library_workers(), 1u);
    // One worker: the call stays on this thread and still answers.
    const std::vector<double> p(50, 1e5), T(50, 300);
    EXPECT_EQ(property_library().props_si({"T"}, "P", p, "T", T, "HEOS::Water"), T);
}

namespace {

// Calls of every route the table takes, for a process with and one without it.
std::vector<Batch> table_batches() {
    const std::vector<double> p = {1e5, 2e6, 5e6}, T = {300, 450, 600}, q = {0, 0.5, 1};
    const std::vector<double> T_sat = {280, 300, 320};
    return {{"HEOS::Water", "P", "T", p, T, all_outputs()},
            {"HEOS::R134a", "T", "Q", T_sat, q, all_outputs()},
            {"HEOS::Air", "P", "T", p, T, all_outputs()},
            {"INCOMP::DowQ", "P", "T", p, T, {"Dmass", "Cpmass", "viscosity"}}};
}

// The values' bits as one text, one line per call.
std::string bits_text(const std::vector<Batch>& batches) {
    std::string text;
    for (const Batch& b : batches) {
        const Answer a = b.native();
        text += a.refusal ? "refused " + *a.refusal : "";
        for (double v : a.values)
            text += std::to_string(std::bit_cast<std::uint64_t>(v)) + " ";
        text += "\n";
    }
    return text;
}

} // namespace

// Run alone in a fresh process by the test below: the library's module is asked for a table it
// does not have, as a library without one would answer.
TEST(NativeTable, DISABLED_WithoutTheTable) {
    detail::native_table_attribute() = "_no_such_table";
    const std::string notice = native_table_notice();
    EXPECT_NE(notice.find("_no_such_table"), std::string::npos) << notice;
    for (const Batch& b : table_batches())
        EXPECT_FALSE(serves_natively(b.outputs, b.in1, b.in2, b.fluid)) << b.fluid;
    std::ofstream(std::getenv("KELVARIS_TABLE_TEST_OUT")) << bits_text(table_batches());
}

// A library without its C table still loads: every call takes the interpreter, with the same
// values bit for bit, and the log hears of it once.
TEST(NativeTable, WithoutTheTableEveryCallTakesTheInterpreterWithTheSameValues) {
    for (const Batch& b : table_batches())
        ASSERT_TRUE(serves_natively(b.outputs, b.in1, b.in2, b.fluid)) << b.fluid;
    EXPECT_EQ(native_table_notice(), "");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string out = ::testing::TempDir() + "kelvaris_without_table.txt";
    const std::string command =
        "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX KELVARIS_TABLE_TEST_OUT='" + out + "' '" +
        self +
        "' --gtest_also_run_disabled_tests --gtest_filter=NativeTable.DISABLED_WithoutTheTable "
        "> /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out);
    const std::string without(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(without, bits_text(table_batches()));
    std::filesystem::remove(out);
}

TEST(NativeTable, WorkerCountIsReadFromKelvarisWorkersOnce) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (const char* value : {"2", "0", "many"}) {
        SCOPED_TRACE(value);
        const std::string command =
            std::string("env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX KELVARIS_WORKERS=") +
            value + " '" + self +
            "' --gtest_also_run_disabled_tests "
            "--gtest_filter=NativeTable.DISABLED_WorkersAsTheEnvironmentSays > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
}

// Air-handling processes: every process must close its balances of dry air, water and energy,
// and meet the physics of its type (heat capacity of moist air, the coil line, the target
// humidity of a humidifier).
#include "core/humid_air.h"

#include "testing.h"

#include "core/coolprop.h"
#include "core/errors.h"

#include "core/arrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>

using namespace humid_air_testing;

namespace {

// Dry air, water and energy through the control volume: the inlet streams plus the reported
// heat (for humidifiers: the enthalpy of the water or steam added) leave as outlet air plus the
// condensate at enthalpy h_cond.
void expect_balances(const ha::ProcessRequest& r, const ha::ProcessResult& res,
                     double h_cond = 0.0) {
    const ha::ProcessBalance& b = res.results;
    const double m1 = b.m_da1.value_or(b.m_da);
    const double m2 = b.m_da2.value_or(0.0);
    EXPECT_DOUBLE_EQ(m1 + m2, b.m_da) << "dry air";
    EXPECT_DOUBLE_EQ(m1, r.flow / *r.in.V) << "dry air of the inlet";
    double water_in = m1 * *r.in.W;
    double energy_in = m1 * *r.in.H;
    if (b.m_da2) {
        EXPECT_TRUE(r.in2);
        if (!r.in2)
            return;
        EXPECT_DOUBLE_EQ(m2, r.flow2 / *r.in2->V) << "dry air of the second inlet";
        water_in += m2 * *r.in2->W;
        energy_in += m2 * *r.in2->H;
    }
    const double condensate = std::max(-b.m_w, 0.0);
    EXPECT_NEAR(water_in + b.m_w, b.m_da * *res.out.W, 1e-12 + 1e-9 * std::abs(water_in))
        << "water";
    EXPECT_NEAR(energy_in + b.Q, b.m_da * *res.out.H + condensate * h_cond,
                1e-6 + 1e-9 * std::abs(energy_in))
        << "energy";
    EXPECT_NEAR(b.Q_s + b.Q_l, b.Q, 1e-9 * std::abs(b.Q) + 1e-9);
}

// Every process type, from the start values a new process gets.
class EveryProcessType : public ::testing::TestWithParam<ha::ProcessKind> {};

// A process computed with its library calls counted: the calls and points that evaluate
// `output` from an enthalpy (the operating line's or the coil line's evaluations).
struct LineCounted {
    ha::ProcessResult result;
    std::size_t calls = 0, points = 0;
};

LineCounted process_counting_line(const ha::ProcessRequest& r, const std::string& output) {
    kelvaris::core::CountingLibrary counting(kelvaris::core::property_library());
    Engine engine(counting);
    LineCounted counted{ha::process(r, engine)};
    for (const auto& call : counting.calls())
        if (call.outputs == std::vector<std::string>{output} && call.in1 == "H") {
            ++counted.calls;
            counted.points += call.points;
        }
    return counted;
}

} // namespace

// The balances hold for each type over a warm humid and a cool dry inlet (a second stream
// offered to all; only a mix takes it), so a new type inherits them.
TEST_P(EveryProcessType, ClosesItsBalances) {
    const ha::ProcessKind& kind = GetParam();
    for (const ha::HumidAirProps& in : {air(303.15, 0.6), air(293.15, 0.3)}) {
        SCOPED_TRACE(*in.T);
        ha::ProcessRequest r = request(std::string(kind.type).c_str(), in, 1.5);
        for (const ha::ProcessParameter& p : kind.parameters())
            r.params.*p.member = p.start(in);
        r.in2 = air(278.15, 0.8);
        r.flow2 = 0.7;
        const ha::ProcessResult res = ha::process(r);
        // Condensate leaves as liquid at the coil surface's temperature.
        expect_balances(r, res, r.params.TS ? ha::detail::water_h(*r.params.TS) : 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(HumidAirProcess, EveryProcessType, ::testing::ValuesIn(ha::PROCESSES),
                         [](const auto& kind) { return std::string(kind.param.type); });

TEST(HumidAirProcess, HeatingFollowsTheHeatCapacityOfMoistAir) {
    const ha::HumidAirProps in = air(293.15, 0.5);
    ha::ProcessRequest r = request("heat", in, 2.0);
    r.params.T2 = 308.15;
    const ha::ProcessResult res = ha::process(r);
    const double m = 2.0 / *in.V;
    EXPECT_DOUBLE_EQ(res.results.m_da, m);
    EXPECT_EQ(*res.out.T, 308.15);
    EXPECT_EQ(*res.out.W, *in.W);
    expect_balances(r, res);
    // cp of moist air per kilogram of dry air: about 1006 + 1860·W J/(kg·K).
    EXPECT_NEAR(res.results.Q / (m * 15.0), 1006.0 + 1860.0 * *in.W, 5.0);
    EXPECT_EQ(res.results.Q_s, res.results.Q);
    EXPECT_EQ(res.results.Q_l, 0.0);
    EXPECT_EQ(res.results.m_w, 0.0);
    EXPECT_FALSE(res.results.m_da1);
    EXPECT_FALSE(res.fog);
}

TEST(HumidAirProcess, HeatChecksTheDewPoint) {
    const ha::HumidAirProps in = air(303.15, 0.5);
    ha::ProcessRequest r = request("heat", in);
    // Sensible cooling down to just above the dew point: negative and wholly sensible.
    r.params.T2 = *in.TDP + 0.5;
    const ha::ProcessResult cool = ha::process(r);
    expect_balances(r, cool);
    EXPECT_LT(cool.results.Q, 0.0);
    EXPECT_EQ(cool.results.Q_s, cool.results.Q);
    r.params.T2 = *in.TDP - 0.01;
    EXPECT_EQ(code_of([&] { ha::process(r); }), "condensation");
    // Air without a dew point is not compared with it.
    ha::ProcessRequest dry = request("heat", in);
    dry.in.TDP.reset();
    dry.params.T2 = 310.0;
    EXPECT_NO_THROW(ha::process(dry));
}

TEST(HumidAirProcess, OutletBelowFreezingCarriesItsWarning) {
    ha::ProcessRequest r = request("heat", air(278.15, 0.2));
    r.params.T2 = 268.15;
    const ha::ProcessResult res = ha::process(r);
    EXPECT_EQ(res.warnings, std::vector<std::string>{"below_zero"});
    expect_balances(r, res);
}

TEST(HumidAirProcess, CoolingCoilCondensesAlongTheCoilLine) {
    const ha::HumidAirProps in = air(303.15, 0.6);
    ha::ProcessRequest r = request("cool_dehum", in, 1.5);
    r.params.T2 = 288.15;
    r.params.TS = 281.15;
    ha::ProcessResult res;
    // The coil line of 201 points is one library call (the samples around a guess of the
    // outlet's step): saturation and enthalpy at the coil, the line, the outlet state (1 + 10),
    // the condensate's enthalpy and the dry-air enthalpy.
    EXPECT_EQ(calls_of([&](Engine& e) { res = ha::process(r, e); }), 16u);
    const double ws = ha::saturation_w(*r.params.TS, P0);
    expect_balances(r, res, ha::detail::water_h(*r.params.TS));
    EXPECT_EQ(*res.out.T, 288.15);
    EXPECT_GT(*res.out.W, ws);
    EXPECT_LT(*res.out.W, *in.W);
    EXPECT_LT(res.results.m_w, 0.0);
    EXPECT_LT(res.results.Q, 0.0);
    EXPECT_LT(res.results.Q_l, 0.0);
    EXPECT_FALSE(res.fog);
    // The outlet lies on the straight line from the inlet to saturated air at the coil.
    const double hs = ha::detail::ha(HaKey::H, HaKey::T, *r.params.TS, HaKey::W, ws, P0);
    const double slope = (hs - *in.H) / (ws - *in.W);
    EXPECT_NEAR((*res.out.H - *in.H) / (*res.out.W - *in.W), slope, 1e-3 * std::abs(slope));
    // The sensible part is the cooling of the inlet's humid air alone.
    const double m = res.results.m_da;
    EXPECT_NEAR(res.results.Q_s / (m * -15.0), 1006.0 + 1860.0 * *in.W, 5.0);
}

TEST(HumidAirProcess, CoilTemperatureChecks) {
    const ha::HumidAirProps in = air(303.15, 0.6);
    struct Case {
        double T2, TS;
    };
    for (const Case c :
         {Case{288.15, 288.15}, Case{303.15, 281.15}, Case{288.15, 290.0}, Case{310.0, 281.15}}) {
        SCOPED_TRACE(c.T2);
        ha::ProcessRequest r = request("cool_dehum", in);
        r.params.T2 = c.T2;
        r.params.TS = c.TS;
        EXPECT_EQ(code_of([&] { ha::process(r); }), "coil_temperatures");
    }
}

TEST(HumidAirProcess, DryCoilIsExactlyHeat) {
    const ha::HumidAirProps in = air(303.15, 0.3);
    ha::ProcessRequest r = request("cool_dehum", in, 1.2);
    r.params.T2 = 293.15;
    r.params.TS = *in.TDP + 1.0; // the surface stays above the dew point
    const ha::ProcessResult coil = ha::process(r);
    ha::ProcessRequest h = r;
    h.type = "heat";
    const ha::ProcessResult heat = ha::process(h);
    for (HaKey k : ha::STATE_KEYS) {
        SCOPED_TRACE(std::string(ha::key_name(k)));
        EXPECT_EQ(coil.out.get(k), heat.out.get(k));
    }
    EXPECT_EQ(coil.results.m_da, heat.results.m_da);
    EXPECT_EQ(coil.results.Q, heat.results.Q);
    EXPECT_EQ(coil.results.Q_s, coil.results.Q);
    EXPECT_EQ(coil.results.Q_l, 0.0);
    EXPECT_EQ(coil.results.m_w, 0.0);
    EXPECT_EQ(coil.warnings, heat.warnings);
    EXPECT_EQ(r.type, "cool_dehum"); // the request is not changed
}

TEST(HumidAirProcess, MixingConservesAirWaterAndEnthalpy) {
    ha::ProcessRequest r = request("mix", air(305.15, 0.5), 1.0);
    r.in2 = air(283.15, 0.7);
    r.flow2 = 3.0;
    const ha::ProcessResult res = ha::process(r);
    expect_balances(r, res);
    EXPECT_GT(*res.out.T, 283.15);
    EXPECT_LT(*res.out.T, 305.15);
    EXPECT_EQ(res.results.Q, 0.0);
    EXPECT_EQ(res.results.m_w, 0.0);
    EXPECT_FALSE(res.fog);
}

TEST(HumidAirProcess, MixingTwoNearlySaturatedStreamsGivesFog) {
    ha::ProcessRequest r = request("mix", air(275.15, 0.98), 1.0);
    r.in2 = air(308.15, 0.98);
    r.flow2 = 1.0;
    const ha::ProcessResult res = ha::process(r);
    ASSERT_TRUE(res.fog);
    EXPECT_EQ(res.warnings, std::vector<std::string>{"fog"});
    ASSERT_TRUE(res.out.W_LIQ);
    EXPECT_GT(*res.out.W_LIQ, 0.0);
    expect_balances(r, res);
}

TEST(HumidAirProcess, MixingWithOneStreamGivesTheOtherBack) {
    const ha::HumidAirProps a = air(305.15, 0.5);
    const ha::HumidAirProps b = air(283.15, 0.7);
    ha::ProcessRequest r = request("mix", a, 0.0);
    r.in2 = b;
    r.flow2 = 2.0;
    const ha::ProcessResult res = ha::process(r);
    EXPECT_EQ(*res.results.m_da1, 0.0);
    EXPECT_NEAR(*res.out.T, *b.T, 1e-6);
    EXPECT_NEAR(*res.out.W, *b.W, 1e-12);
    r.flow2 = 0.0;
    EXPECT_EQ(code_of([&] { ha::process(r); }), "invalid_input");
}

TEST(HumidAirProcess, FlowOverAnInletWithoutVolumeIsRefused) {
    // A flow through an inlet whose volume is unknown would give a silent zero balance.
    ha::HumidAirProps no_volume = air(293.15, 0.5);
    no_volume.V.reset();
    ha::ProcessRequest r = request("heat", no_volume, 1.0);
    r.params.T2 = 300.0;
    EXPECT_EQ(code_of([&] { ha::process(r); }), "out_of_range");
    // Without a flow the volume is not needed: the outlet comes with a zero balance.
    r.flow = 0.0;
    const ha::ProcessResult res = ha::process(r);
    EXPECT_EQ(*res.out.T, 300.0);
    EXPECT_EQ(res.results.m_da, 0.0);
    EXPECT_EQ(res.results.Q, 0.0);
    // The same for the second stream of a mixer.
    ha::ProcessRequest m = request("mix", air(300.0, 0.4), 1.0);
    m.in2 = no_volume;
    m.flow2 = 1.0;
    EXPECT_EQ(code_of([&] { ha::process(m); }), "out_of_range");
    m.flow2 = 0.0;
    EXPECT_NO_THROW(ha::process(m));
}

TEST(HumidAirProcess, AdiabaticHumidifierReachesItsTarget) {
    const ha::HumidAirProps in = air(308.15, 0.2);
    ha::ProcessRequest r = request("adiabatic", in, 1.0);
    r.params.RH2 = 0.8;
    const ha::ProcessResult res = ha::process(r);
    const double h_add = ha::detail::water_h(*in.TWB); // sprayed at the wet-bulb temperature
    expect_balances(r, res);
    EXPECT_NEAR(*res.out.RH, 0.8, 1e-6);
    EXPECT_NEAR(res.results.Q, res.results.m_w * h_add, 1e-9 * std::abs(res.results.Q));
    EXPECT_NEAR(*res.out.H - *in.H, (*res.out.W - *in.W) * h_add, 1e-6);
    EXPECT_LT(*res.out.T, *in.T); // evaporative cooling
    EXPECT_GT(*res.out.T, *in.TWB - 1e-6);
    EXPECT_GT(res.results.m_w, 0.0);
    // TW of zero means the wet bulb as well.
    r.params.TW = 0.0;
    EXPECT_EQ(*ha::process(r).out.W, *res.out.W);
    // Warmer spray water adds more enthalpy.
    r.params.TW = 330.0;
    EXPECT_GT(*ha::process(r).out.H, *res.out.H);
}

TEST(HumidAirProcess, SteamHumidifierAddsSaturatedSteam) {
    const ha::HumidAirProps in = air(293.15, 0.3);
    ha::ProcessRequest r = request("steam", in, 1.0);
    r.params.RH2 = 0.6;
    const ha::ProcessResult res = ha::process(r);
    expect_balances(r, res);
    EXPECT_NEAR(*res.out.RH, 0.6, 1e-6);
    // Saturated steam at 100 °C (IAPWS-95: 2675.6 kJ/kg).
    EXPECT_NEAR(res.results.Q / res.results.m_w, 2675.6e3, 0.5e3);
    EXPECT_GT(*res.out.T, *in.T); // steam warms the air a little
    EXPECT_LT(*res.out.T, *in.T + 2.0);
    r.params.TSTEAM = 393.15;
    EXPECT_GT(ha::process(r).results.Q, res.results.Q);
}

TEST(HumidAirProcess, HumidifierTargets) {
    const ha::HumidAirProps in = air(300.0, 0.4);
    for (const char* type : {"adiabatic", "steam"}) {
        SCOPED_TRACE(type);
        ha::ProcessRequest r = request(type, in);
        r.params.RH2 = *in.RH;
        EXPECT_EQ(code_of([&] { ha::process(r); }), "rh_target");
        r.params.RH2 = 1.01;
        EXPECT_EQ(code_of([&] { ha::process(r); }), "rh_target");
        r.params.RH2 = 1.0;
        const ha::ProcessResult sat = ha::process(r);
        EXPECT_NEAR(*sat.out.W, *sat.out.WS, 1e-6 * *sat.out.WS);
        expect_balances(r, sat);
        // An inlet without a relative humidity has no target to compare with.
        r.params.RH2 = 0.6;
        r.in.RH.reset();
        EXPECT_EQ(code_of([&] { ha::process(r); }), "out_of_range");
    }
    ha::ProcessRequest r = request("adiabatic", in);
    r.params.RH2 = 0.6;
    r.in.TWB.reset();
    EXPECT_EQ(code_of([&] { ha::process(r); }), "out_of_range");
}

TEST(HumidAirProcess, RequestErrors) {
    const ha::HumidAirProps in = air(300.0, 0.4);
    ha::ProcessRequest r = request("dry", in);
    try {
        ha::process(r);
        FAIL() << "no error";
    } catch (const FluidError& e) {
        EXPECT_EQ(e.code, "unknown_process");
        EXPECT_EQ(e.detail, "dry");
    }
    EXPECT_THROW(ha::process(request("heat", in)), std::invalid_argument);
    EXPECT_THROW(ha::process(request("mix", in)), std::invalid_argument);
    EXPECT_THROW(ha::process(request("steam", in)), std::invalid_argument);
    // Water or steam the library cannot describe (the temperatures come from the user or a
    // file): the calculation's own error with the library's reason, never a program fault.
    const struct {
        const char* type;
        std::optional<double> ha::ProcessParams::*temperature;
        double value; // [K]
    } refused[] = {
        {"steam", &ha::ProcessParams::TSTEAM, 700.0}, {"steam", &ha::ProcessParams::TSTEAM, 1e300},
        {"adiabatic", &ha::ProcessParams::TW, 700.0}, {"adiabatic", &ha::ProcessParams::TW, 647.1},
        {"adiabatic", &ha::ProcessParams::TW, 1e300},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.value));
        ha::ProcessRequest hot = request(c.type, in);
        hot.params.RH2 = 0.6;
        hot.params.*c.temperature = c.value;
        try {
            ha::process(hot);
            ADD_FAILURE() << "no error";
        } catch (const FluidError& e) {
            EXPECT_EQ(e.code, "out_of_range");
            EXPECT_FALSE(e.detail.empty());
            EXPECT_EQ(e.detail.find("PropsSI("), std::string::npos) << e.detail;
        }
    }
    // An inlet without enthalpy is outside the model, not a zero.
    ha::ProcessRequest no_h = request("heat", in);
    no_h.params.T2 = 310.0;
    no_h.in.H.reset();
    EXPECT_EQ(code_of([&] { ha::process(no_h); }), "out_of_range");
}

TEST(HumidAirProcess, NegativeFlowReversesTheBalance) {
    ha::ProcessRequest r = request("heat", air(293.15, 0.5), 1.0);
    r.params.T2 = 303.15;
    const double q = ha::process(r).results.Q;
    r.flow = -1.0;
    EXPECT_DOUBLE_EQ(ha::process(r).results.Q, -q);
}

// Both humidifiers find the outlet where the operating line meets the target humidity: the
// humidity crosses the target within a hair of the outlet's W, in about a dozen library
// evaluations of the line rather than sixty.
TEST(HumidAirProcess, HumidifierOutletIsTheTargetCrossing) {
    const struct Case {
        const char* type;
        double T, RH, RH2;
    } cases[] = {{"adiabatic", 308.15, 0.2, 0.8},
                 {"steam", 293.15, 0.3, 0.6},
                 {"steam", 283.15, 0.5, 1.0},
                 {"adiabatic", 300.0, 0.1, 0.35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.RH2));
        const ha::HumidAirProps in = air(c.T, c.RH);
        ha::ProcessRequest r = request(c.type, in, 1.0);
        r.params.RH2 = c.RH2;
        const auto [res, line_calls, line_points] = process_counting_line(r, "R");
        // A target of saturation lies where the model stops: only halvings close in on it.
        EXPECT_LE(line_calls, c.RH2 < 1.0 ? 20u : 65u) << line_calls;
        const double h_add = std::string(c.type) == "steam" ? ha::detail::water_h(373.15, "vapor")
                                                            : ha::detail::water_h(*in.TWB);
        auto rh = [&](double w) {
            const double v =
                ha::detail::ha(HaKey::RH, HaKey::H, *in.H + (w - *in.W) * h_add, HaKey::W, w, P0);
            return std::isfinite(v) ? v : 2.0;
        };
        const double hair = 1e-12 * *res.out.W;
        EXPECT_LT(rh(*res.out.W - hair), c.RH2);
        EXPECT_GE(rh(*res.out.W + hair), c.RH2);
    }
}

// The coil's outlet is the interpolation between the two of the coil line's 201 samples that
// enclose T2, exactly as over the whole line evaluated at once, wherever T2 falls among them:
// next to either end, at low pressure, on hot humid air. Where the guess of that step holds,
// the line costs the library four samples or fewer, not the strided search's seventeen; where
// it misses, the strided search finds the same step.
TEST(HumidAirProcess, CoilOutletInterpolatesTheWholeLine) {
    const struct Case {
        double T1, RH1, T2, TS, P;
        std::size_t most_samples = 4; // of the line, where the guess holds
    } cases[] = {{303.15, 0.6, 288.15, 281.15, P0},
                 {308.15, 0.5, 300.0, 285.0, P0},
                 {303.15, 0.6, 295.0, 283.15, P0},
                 {313.15, 0.3, 296.0, 280.5, P0},
                 {300.15, 0.7, 293.0, 283.0, P0},
                 {303.15, 0.6, 303.149, 285.0, P0},    // at the inlet's end
                 {303.15, 0.6, 285.0005, 285.0, P0},   // at the surface's end
                 {343.15, 0.5, 335.0, 320.0, P0},      // hot and humid
                 {303.15, 0.6, 290.0, 280.0, 60000.0}, // high up
                 {283.15, 0.9, 280.0, 273.5, P0},
                 // so humid that the guess misses: the strided search follows
                 {345.15, 0.9, 338.413, 322.693, 50000.0, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.T1);
        SCOPED_TRACE(c.T2);
        const ha::HumidAirProps in = air(c.T1, c.RH1, c.P);
        ha::ProcessRequest r = request("cool_dehum", in, 1.0);
        r.P = c.P;
        r.params.T2 = c.T2;
        r.params.TS = c.TS;
        const auto [res, line_calls, line_samples] = process_counting_line(r, "T");
        EXPECT_LE(line_samples, c.most_samples);
        const double ws = ha::saturation_w(c.TS, c.P);
        const double hs = ha::detail::ha(HaKey::H, HaKey::T, c.TS, HaKey::W, ws, c.P);
        std::vector<double> f(201), h(201), w(201);
        for (std::size_t i = 0; i < f.size(); ++i) {
            f[i] = i == 200 ? 1.0 : 0.005 * static_cast<double>(i);
            h[i] = *in.H + f[i] * (hs - *in.H);
            w[i] = *in.W + f[i] * (ws - *in.W);
        }
        std::vector<double> t = ha::detail::ha(HaKey::T, HaKey::H, h, HaKey::W, w, c.P);
        std::reverse(t.begin(), t.end());
        std::reverse(f.begin(), f.end());
        const double f2 = kelvaris::core::arrays::interp(c.T2, t, f);
        EXPECT_EQ(*res.out.W, *in.W + f2 * (ws - *in.W));
    }
}

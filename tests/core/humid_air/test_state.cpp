// Humid-air properties and states against published psychrometric data (ASHRAE Handbook of
// Fundamentals, chapter 1, tables 1 to 3 and example 2), round trips across input pairs and
// the fog balance.
#include "core/humid_air.h"

#include "testing.h"

#include "core/coolprop.h"
#include "core/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

using namespace humid_air_testing;
using kelvaris::core::LibraryError;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

ha::HumidAirState state_of(const char* pair, HaKey k1, double v1, HaKey k2, double v2,
                           double P = P0) {
    return ha::state({P, pair, {{k1, v1}, {k2, v2}}});
}

} // namespace

// ---- Property evaluation ------------------------------------------------------------------

TEST(HumidAirEvaluation, StandardAtmosphereMatchesAshraeTable) {
    struct Case {
        double z;   // [m]
        double kPa; // ASHRAE table 1
    };
    const Case cases[] = {{-500, 107.478}, {1000, 89.875}, {1500, 84.556},
                          {2000, 79.495},  {5000, 54.020}, {11000, 22.632}};
    EXPECT_EQ(ha::pressure_from_altitude(0.0), 101325.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        expect_rel(ha::pressure_from_altitude(c.z), c.kPa * 1000.0, 3e-5);
    }
    // Above the formula's reach the result is no number, which every pressure check rejects.
    EXPECT_TRUE(std::isnan(ha::pressure_from_altitude(50000.0)));
    EXPECT_EQ(code_of([] {
                  state_of("T_RH", HaKey::T, 293.15, HaKey::RH, 0.5,
                           ha::pressure_from_altitude(50000.0));
              }),
              "invalid_input");
}

TEST(HumidAirEvaluation, SaturatedAirMatchesAshraeTable) {
    struct Case {
        double t;  // [°C]
        double Ws; // [kg/kg]
        double hs; // [kJ/kg dry air]
        double vs; // [m³/kg dry air]
    };
    const Case cases[] = {{0, 0.003789, 9.475, 0.7781},
                          {20, 0.014758, 57.555, 0.8497},
                          {25, 0.020170, 76.50, 0.8716},
                          {30, 0.027329, 100.00, 0.8961},
                          {40, 0.049141, 166.7, 0.9567}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        const ha::HumidAirState s = state_of("T_RH", HaKey::T, c.t + 273.15, HaKey::RH, 1.0);
        expect_rel(*s.props.W, c.Ws, 5e-4);
        expect_rel(*s.props.WS, c.Ws, 5e-4);
        expect_rel(*s.props.H / 1000.0, c.hs, 5e-4);
        expect_rel(*s.props.V, c.vs, 2e-4);
        // Exactly at saturation the library may refuse RH itself (a result a hair above 1).
        if (s.props.RH) {
            EXPECT_NEAR(*s.props.RH, 1.0, 1e-6);
        }
        EXPECT_NEAR(*s.props.TDP, c.t + 273.15, 1e-3);
        EXPECT_NEAR(*s.props.TWB, c.t + 273.15, 1e-3);
    }
}

TEST(HumidAirEvaluation, AshraeWetBulbExample) {
    // 40 °C dry bulb, 20 °C wet bulb at 101.325 kPa: W 0.00646, h 56.9 kJ/kg, φ 14 %.
    const ha::HumidAirState s = state_of("T_TWB", HaKey::T, 313.15, HaKey::TWB, 293.15);
    expect_rel(*s.props.W, 0.00646, 0.01);
    expect_rel(*s.props.H / 1000.0, 56.9, 0.005);
    EXPECT_NEAR(*s.props.RH, 0.140, 0.002);
    EXPECT_EQ(*s.props.T, 313.15);
}

TEST(HumidAirEvaluation, SaturationAtAltitudeFollowsAshraeRelation) {
    // W_s = 0.621945·f·p_ws / (p − f·p_ws) with p_ws(20 °C) = 2.3392 kPa (table 3) and the
    // enhancement factor f ≈ 1.004 of the table's 20 °C row; 1500 m of standard atmosphere.
    const double p = ha::pressure_from_altitude(1500.0);
    const double pws = 2339.2 * 1.004;
    expect_rel(ha::saturation_w(293.15, p), 0.621945 * pws / (p - pws), 1e-3);
    const ha::HumidAirState s = state_of("T_RH", HaKey::T, 293.15, HaKey::RH, 0.5, p);
    // At lower pressure the same air holds more water per kilogram of dry air.
    EXPECT_GT(*s.props.W, state_of("T_RH", HaKey::T, 293.15, HaKey::RH, 0.5).props.W.value());
    expect_rel(*s.props.PW, 0.5 * pws, 2e-3);
}

TEST(HumidAirEvaluation, HaBroadcastsAndCallsOncePerOutput) {
    const std::vector<double> T = {283.15, 293.15, 303.15};
    const double rh = 0.5;
    const HaKey outs[] = {HaKey::W, HaKey::H};
    std::vector<std::vector<double>> r;
    EXPECT_EQ(calls_of([&](Engine& e) {
                  r = ha::detail::ha(outs, HaKey::T, T, HaKey::RH, std::span<const double>(&rh, 1),
                                     P0, e);
              }),
              2u);
    ASSERT_EQ(r.size(), 2u);
    for (std::size_t i = 0; i < T.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(r[0][i], ha::detail::ha(HaKey::W, HaKey::T, T[i], HaKey::RH, 0.5, P0));
        EXPECT_DOUBLE_EQ(r[1][i], ha::detail::ha(HaKey::H, HaKey::T, T[i], HaKey::RH, 0.5, P0));
    }
    // Two numbers give arrays of one element.
    const double t1 = 293.15;
    EXPECT_EQ(ha::detail::ha(outs, HaKey::T, std::span<const double>(&t1, 1), HaKey::RH,
                             std::span<const double>(&rh, 1), P0)[1]
                  .size(),
              1u);
}

TEST(HumidAirEvaluation, HaKeepsValidPointsWhenOneFails) {
    const std::vector<double> T = {293.15, 293.15, 303.15, 293.15};
    const std::vector<double> RH = {0.3, 1.5, 0.6, 0.9}; // the second point is outside
    std::vector<double> w;
    // One refused array call, then one call per point.
    EXPECT_EQ(calls_of([&](Engine& e) {
                  w = ha::detail::ha(HaKey::W, HaKey::T, T, HaKey::RH, RH, P0, e);
              }),
              5u);
    ASSERT_EQ(w.size(), 4u);
    EXPECT_TRUE(std::isnan(w[1]));
    for (std::size_t i : {0u, 2u, 3u}) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(w[i], ha::detail::ha(HaKey::W, HaKey::T, T[i], HaKey::RH, RH[i], P0));
    }
    EXPECT_TRUE(std::isnan(ha::detail::ha(HaKey::W, HaKey::T, 293.15, HaKey::RH, 1.5, P0)));
}

TEST(HumidAirEvaluation, HaRejectsCallerErrorsWithoutCalling) {
    const std::vector<double> two = {290.0, 300.0};
    const std::vector<double> three = {0.1, 0.2, 0.3};
    const std::vector<double> none;
    EXPECT_EQ(calls_of([&](Engine& e) {
                  EXPECT_THROW(ha::detail::ha(HaKey::W, HaKey::T, two, HaKey::RH, three, P0, e),
                               std::invalid_argument);
                  EXPECT_THROW(ha::detail::ha(HaKey::WS, HaKey::T, two, HaKey::RH, two, P0, e),
                               std::invalid_argument);
                  EXPECT_THROW(ha::detail::ha(HaKey::W, HaKey::D, two, HaKey::RH, two, P0, e),
                               std::invalid_argument);
                  EXPECT_TRUE(
                      ha::detail::ha(HaKey::W, HaKey::T, none, HaKey::RH, none, P0, e).empty());
              }),
              0u);
}

TEST(HumidAirEvaluation, WaterEnthalpies) {
    // IAPWS-95 at 100 °C: h' = 419.17 kJ/kg, h'' = 2675.6 kJ/kg.
    expect_rel(ha::detail::water_h(373.15), 419.17e3, 2e-4);
    expect_rel(ha::detail::water_h(373.15, "vapor"), 2675.6e3, 2e-4);
    // Below the triple point the liquid is taken at 273.16 K.
    EXPECT_EQ(ha::detail::water_h(250.0), ha::detail::water_h(273.16));
    EXPECT_NEAR(ha::detail::water_h(273.16), 0.0, 1.0);
    // Above water's critical point the library's refusal reaches the caller.
    EXPECT_THROW(ha::detail::water_h(700.0), LibraryError);
    EXPECT_THROW(ha::detail::water_h(NaN), LibraryError);
    // Bit for bit the library's own PropsSI, over water's whole saturation line.
    auto& library = kelvaris::core::property_library();
    for (double T = 273.16; T < 647.0; T += 11.3)
        for (const auto& [phase, q] : {std::pair{"liquid", 0.0}, std::pair{"vapor", 1.0}}) {
            SCOPED_TRACE(T);
            EXPECT_EQ(ha::detail::water_h(T, phase),
                      library.props_si_scalar("H", "T", T, "Q", q, "Water"));
        }
}

TEST(HumidAirEvaluation, FullStateIsElevenEvaluationsAndConsistent) {
    ha::HumidAirProps p;
    EXPECT_EQ(calls_of([&](Engine& e) { p = ha::detail::full_state(298.15, 0.01, P0, e); }), 11u);
    for (HaKey k : ha::STATE_KEYS) {
        SCOPED_TRACE(std::string(ha::key_name(k)));
        EXPECT_TRUE(p.get(k).has_value());
    }
    EXPECT_FALSE(p.W_LIQ);
    EXPECT_EQ(*p.T, 298.15);
    EXPECT_EQ(*p.W, 0.01);
    // Humid-air density: (1 + W) kilograms in the volume of one kilogram of dry air.
    expect_rel(*p.D, (1.0 + *p.W) / *p.V, 1e-9);
    // Dalton: the vapour's share of the pressure follows its mole fraction.
    const double x = *p.W / (*p.W + 0.621945);
    expect_rel(*p.PW, x * P0, 5e-3);
    EXPECT_LT(*p.TDP, *p.TWB);
    EXPECT_LT(*p.TWB, *p.T);
}

TEST(HumidAirEvaluation, FullStateOutsideTheModelIsNoneNotAnError) {
    const ha::HumidAirProps p = ha::detail::full_state(900.0, 0.01, P0);
    EXPECT_EQ(*p.T, 900.0);
    EXPECT_EQ(*p.W, 0.01);
    EXPECT_FALSE(p.H);
    EXPECT_FALSE(p.WS);
    EXPECT_FALSE(p.D);
    const ha::HumidAirProps q = ha::detail::full_state(NaN, 0.01, P0);
    EXPECT_FALSE(q.T);
    EXPECT_FALSE(q.H);
}

TEST(HumidAirEvaluation, KeyTables) {
    EXPECT_EQ(ha::quantity_of(HaKey::CP), "specific_entropy");
    EXPECT_EQ(ha::quantity_of(HaKey::RH), "relative_humidity");
    EXPECT_THROW(ha::quantity_of(HaKey::VHA), std::invalid_argument);
    for (HaKey k : ha::STATE_KEYS)
        EXPECT_EQ(ha::key_from_name(ha::key_name(k)), k);
    EXPECT_FALSE(ha::key_from_name("W_LIQ"));
    ha::HumidAirProps p;
    p.set(HaKey::H, std::numeric_limits<double>::infinity());
    EXPECT_FALSE(p.H);
    EXPECT_THROW(p.set(HaKey::VHA, 1.0), std::invalid_argument);
}

// ---- States from two inputs ---------------------------------------------------------------

TEST(HumidAirState, EveryInputPairReturnsToTheSameState) {
    const ha::HumidAirProps ref = state_of("T_RH", HaKey::T, 303.15, HaKey::RH, 0.4).props;
    for (const auto& pair : ha::INPUT_PAIRS) {
        SCOPED_TRACE(std::string(pair.name));
        const ha::HumidAirState s = state_of(std::string(pair.name).c_str(), pair.k1,
                                             *ref.get(pair.k1), pair.k2, *ref.get(pair.k2));
        EXPECT_FALSE(s.fog);
        EXPECT_TRUE(s.warnings.empty());
        if (pair.k1 == HaKey::T) {
            EXPECT_EQ(*s.props.T, *ref.T); // the given temperature itself
        } else {
            EXPECT_NEAR(*s.props.T, *ref.T, 1e-4);
        }
        expect_rel(*s.props.W, *ref.W, 1e-5);
        expect_rel(*s.props.H, *ref.H, 1e-5);
        EXPECT_NEAR(*s.props.RH, 0.4, 1e-5);
    }
}

TEST(HumidAirState, InputChecksInOrder) {
    struct Case {
        const char* name;
        double P;
        const char* pair;
        HaKey k1;
        double v1;
        HaKey k2;
        double v2;
        const char* code;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"zero pressure", 0.0, "T_RH", HaKey::T, 293.15, HaKey::RH, 0.5, "invalid_input"},
        {"negative pressure", -1.0, "T_RH", HaKey::T, 293.15, HaKey::RH, 0.5, "invalid_input"},
        {"NaN pressure", NaN, "T_RH", HaKey::T, 293.15, HaKey::RH, 0.5, "invalid_input"},
        {"NaN pressure first", NaN, "T_RH", HaKey::T, NaN, HaKey::RH, 7.0, "invalid_input"},
        {"RH above one", P0, "T_RH", HaKey::T, 293.15, HaKey::RH, 1.0000001, "rh_range"},
        {"RH below zero", P0, "H_RH", HaKey::H, 40000, HaKey::RH, -0.01, "rh_range"},
        {"negative W", P0, "T_W", HaKey::T, 293.15, HaKey::W, -1e-6, "invalid_input"},
        {"infinite T", P0, "T_W", HaKey::T, inf, HaKey::W, 0.01, "invalid_input"},
        {"first value first", P0, "T_RH", HaKey::T, NaN, HaKey::RH, 2.0, "invalid_input"},
        {"NaN second", P0, "H_W", HaKey::H, 40000, HaKey::W, NaN, "invalid_input"},
        {"dew point above T", P0, "T_TDP", HaKey::T, 293.15, HaKey::TDP, 300.0, "supersaturated"},
        {"wet bulb above T", P0, "T_TWB", HaKey::T, 293.15, HaKey::TWB, 300.0, "out_of_range"},
        {"T outside the model", P0, "T_RH", HaKey::T, 900.0, HaKey::RH, 0.5, "out_of_range"},
        {"dry air far too hot", P0, "T_H", HaKey::T, 293.15, HaKey::H, 5e6, "supersaturated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(code_of([&] { state_of(c.pair, c.k1, c.v1, c.k2, c.v2, c.P); }), c.code);
    }
    // The ends of the ranges are accepted.
    EXPECT_NEAR(*state_of("T_RH", HaKey::T, 293.15, HaKey::RH, 0.0).props.W, 0.0, 1e-12);
    EXPECT_NEAR(*state_of("T_RH", HaKey::T, 293.15, HaKey::RH, 1.0).props.RH, 1.0, 1e-6);
    EXPECT_EQ(*state_of("T_W", HaKey::T, 293.15, HaKey::W, 0.0).props.W, 0.0);
}

TEST(HumidAirState, CallerErrorsAreNotFluidErrors) {
    EXPECT_THROW(ha::state({P0, "T_X", {{HaKey::T, 293.15}, {HaKey::RH, 0.5}}}),
                 std::invalid_argument);
    EXPECT_THROW(ha::state({P0, "T_RH", {{HaKey::T, 293.15}}}), std::invalid_argument);
}

TEST(HumidAirState, SaturationLimitOfTheTemperaturePairs) {
    const double T = 298.15;
    const double ws = ha::saturation_w(T, P0);
    const ha::HumidAirState at = state_of("T_W", HaKey::T, T, HaKey::W, ws);
    EXPECT_FALSE(at.fog);
    EXPECT_NEAR(*at.props.RH, 1.0, 1e-6);
    EXPECT_FALSE(state_of("T_W", HaKey::T, T, HaKey::W, ws * 1.0000000005).fog);
    EXPECT_EQ(code_of([&] { state_of("T_W", HaKey::T, T, HaKey::W, ws * 1.001); }),
              "supersaturated");
}

TEST(HumidAirState, BelowZeroWarning) {
    EXPECT_EQ(state_of("T_RH", HaKey::T, 263.15, HaKey::RH, 0.5).warnings,
              std::vector<std::string>{"below_zero"});
    EXPECT_TRUE(state_of("T_RH", HaKey::T, 273.15, HaKey::RH, 0.5).warnings.empty());
}

TEST(HumidAirFog, FogStateBalancesTheGivenEnthalpy) {
    // Fog built from saturated air at a known temperature plus liquid water; the search must
    // find that temperature again and keep the given H and W.
    for (double Tf : {293.15, 263.15}) {
        SCOPED_TRACE(Tf);
        const double ws = ha::saturation_w(Tf, P0);
        const double liquid = 0.004;
        const double hs = ha::detail::ha(HaKey::H, HaKey::T, Tf, HaKey::W, ws, P0);
        const double H = hs + liquid * ha::detail::water_h(Tf);
        const double W = ws + liquid;
        const ha::HumidAirState s = state_of("H_W", HaKey::H, H, HaKey::W, W);
        ASSERT_TRUE(s.fog);
        EXPECT_EQ(s.warnings, std::vector<std::string>{"fog"}); // never "below_zero"
        EXPECT_NEAR(*s.props.T, Tf, 1e-6);
        EXPECT_EQ(*s.props.H, H);
        EXPECT_EQ(*s.props.W, W);
        ASSERT_TRUE(s.props.W_LIQ);
        EXPECT_GT(*s.props.W_LIQ, 0.0);
        EXPECT_NEAR(*s.props.W_LIQ, liquid, 1e-9);
        EXPECT_DOUBLE_EQ(*s.props.WS + *s.props.W_LIQ, W);
        if (s.props.RH) {
            EXPECT_NEAR(*s.props.RH, 1.0, 1e-5);
        }
        // The energy balance of fog: saturated air plus its liquid at the fog temperature.
        const double h_sat =
            ha::detail::ha(HaKey::H, HaKey::T, *s.props.T, HaKey::W, *s.props.WS, P0);
        EXPECT_NEAR(h_sat + *s.props.W_LIQ * ha::detail::water_h(*s.props.T), H, 1e-3);
    }
}

// The gas phase of fog is saturated air, so every fog state carries RH = 1 exactly, also where
// the library refuses RH at (T, W_s(T)) by a rounding hair.
TEST(HumidAirFog, FogStatesAlwaysCarrySaturation) {
    std::vector<ha::HumidAirState> fogs;
    // A mixture of two nearly saturated streams, warm and cold, lands in the fog.
    ha::ProcessRequest mix;
    mix.type = "mix";
    mix.P = P0;
    mix.in = state_of("T_RH", HaKey::T, 308.15, HaKey::RH, 0.95).props;
    mix.flow = 1.0;
    mix.in2 = state_of("T_RH", HaKey::T, 275.15, HaKey::RH, 0.95).props;
    mix.flow2 = 1.0;
    const ha::ProcessResult mixed = ha::process(mix);
    ASSERT_TRUE(mixed.fog);
    EXPECT_EQ(mixed.out.RH, std::optional<double>(1.0));
    // A fog point at which the library refuses the relative humidity of its saturated air.
    fogs.push_back(state_of("H_W", HaKey::H, 63951.73073944188, HaKey::W, 0.018257192193409495));
    // A sweep over the fog region, −20 °C to 60 °C with little and much liquid water.
    for (double t = -20.0; t <= 60.0; t += 2.5) {
        const double T = t + 273.15;
        const double ws = ha::saturation_w(T, P0);
        for (double liquid : {1e-5, 1e-3, 0.01}) {
            const double H = ha::detail::ha(HaKey::H, HaKey::T, T, HaKey::W, ws, P0) +
                             liquid * ha::detail::water_h(T);
            fogs.push_back(state_of("H_W", HaKey::H, H, HaKey::W, ws + liquid));
        }
    }
    for (const auto& s : fogs) {
        SCOPED_TRACE(*s.props.T);
        ASSERT_TRUE(s.fog);
        EXPECT_EQ(s.props.RH, std::optional<double>(1.0));
        EXPECT_GT(*s.props.W_LIQ, 0.0);
    }
}

TEST(HumidAirFog, NoFogTemperatureIsOutOfRange) {
    // Far more enthalpy than fog between −50 °C and 90 °C can hold.
    EXPECT_EQ(code_of([] { state_of("H_W", HaKey::H, 2e6, HaKey::W, 0.05); }), "out_of_range");
    // Only H_W gives fog; the same point by T and W is refused.
    const double ws = ha::saturation_w(293.15, P0);
    EXPECT_EQ(code_of([&] { state_of("T_W", HaKey::T, 293.15, HaKey::W, ws + 0.004); }),
              "supersaturated");
}

TEST(HumidAirFog, UnsaturatedPointNeverBecomesFogWithNegativeLiquid) {
    // An unsaturated (H, W): the residual's root is its wet bulb, where W < W_s.
    const ha::HumidAirProps air = state_of("T_RH", HaKey::T, 303.15, HaKey::RH, 0.3).props;
    EXPECT_EQ(code_of([&] { ha::detail::fog_state(*air.H, *air.W, P0); }), "out_of_range");
    // The same point by the public pair is a normal state.
    const ha::HumidAirState s = state_of("H_W", HaKey::H, *air.H, HaKey::W, *air.W);
    EXPECT_FALSE(s.fog);
    EXPECT_NEAR(*s.props.T, 303.15, 1e-4);
}

// The fog temperature is the root of the energy balance: the balance changes sign within a
// nanokelvin of it, at several pressures and amounts of liquid, and the search takes a few
// steps (three library calls each) after the shared 1 K grid.
TEST(HumidAirFog, FogTemperatureIsTheBalanceRootWithinANanokelvin) {
    const struct Case {
        double Tf, liquid, P;
    } cases[] = {{293.15, 0.004, P0},     {263.4, 0.001, P0},      {303.77, 0.02, 80000.0},
                 {278.5, 0.0002, P0},     {318.9, 0.05, 120000.0}, {253.3, 0.3, P0},
                 {288.123, 0.01, 60000.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Tf);
        const double ws = ha::saturation_w(c.Tf, c.P);
        const double H = ha::detail::ha(HaKey::H, HaKey::T, c.Tf, HaKey::W, ws, c.P) +
                         c.liquid * ha::detail::water_h(c.Tf);
        const double W = ws + c.liquid;
        ha::HumidAirProps fog;
        const std::size_t calls =
            calls_of([&](Engine& e) { fog = ha::detail::fog_state(H, W, c.P, e); });
        auto balance = [&](double T) {
            const double w = ha::saturation_w(T, c.P);
            return ha::detail::ha(HaKey::H, HaKey::T, T, HaKey::W, w, c.P) +
                   (W - w) * ha::detail::water_h(T) - H;
        };
        EXPECT_LT(balance(*fog.T - 1e-9), 0.0);
        EXPECT_GT(balance(*fog.T + 1e-9), 0.0);
        EXPECT_LE(calls, 3u + 3u * 16u + 12u)
            << calls; // grid, at most 16 steps, the saturated state
    }
}

// A batch gives every state exactly as `state` gives it alone, whatever the pair, and keeps
// each point's own refusal; a batch of many H–W points also sorts its clear fog apart.
TEST(HumidAirState, BatchAgreesWithEveryStateAlone) {
    std::vector<ha::StateParams> params;
    for (int i = 0; i < 20; ++i) {
        const double W = 0.004 + 0.0015 * i; // unsaturated, near saturation, fog
        params.push_back({P0, "H_W", {{HaKey::H, 45000.0 + 500.0 * i}, {HaKey::W, W}}});
    }
    params.push_back({P0, "H_W", {{HaKey::H, 2e6}, {HaKey::W, 0.05}}});     // no fog temperature
    params.push_back({P0, "T_RH", {{HaKey::T, 263.15}, {HaKey::RH, 0.5}}}); // below zero
    params.push_back({P0, "T_RH", {{HaKey::T, 293.15}, {HaKey::RH, 1.5}}}); // refused input
    params.push_back({P0, "T_W", {{HaKey::T, 293.15}, {HaKey::W, 0.05}}});  // supersaturated
    params.push_back({P0, "T_TWB", {{HaKey::T, 303.15}, {HaKey::TWB, 293.15}}});
    params.push_back({-1.0, "T_RH", {{HaKey::T, 293.15}, {HaKey::RH, 0.5}}});
    const std::vector<ha::StateOutcome> batch = ha::states(params);
    ASSERT_EQ(batch.size(), params.size());
    bool fog_seen = false, air_seen = false;
    for (std::size_t i = 0; i < params.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string alone_code = code_of([&] { ha::state(params[i]); });
        if (const auto* e = std::get_if<FluidError>(&batch[i])) {
            EXPECT_EQ(e->code, alone_code);
            continue;
        }
        ASSERT_EQ(alone_code, "no error");
        const ha::HumidAirState alone = ha::state(params[i]);
        const ha::HumidAirState& s = std::get<ha::HumidAirState>(batch[i]);
        EXPECT_EQ(s.fog, alone.fog);
        EXPECT_EQ(s.warnings, alone.warnings);
        for (HaKey k : ha::STATE_KEYS)
            EXPECT_EQ(s.props.get(k), alone.props.get(k)) << ha::key_name(k);
        EXPECT_EQ(s.props.W_LIQ, alone.props.W_LIQ);
        (s.fog ? fog_seen : air_seen) = true;
    }
    EXPECT_TRUE(fog_seen);
    EXPECT_TRUE(air_seen);
}

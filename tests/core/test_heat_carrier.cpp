// Heat-carrier balances and the freeze-protection search, on the real property library.
#include "core/heat_carrier.h"

#include "core/coolprop.h"
#include "fluids_fixture.h"
#include "test_properties_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using namespace kelvaris::core;
using kelvaris::core::testing::EngineTest;
using kelvaris::core::testing::kNaN;
using kelvaris::core::testing::ScriptedLibrary;
using kelvaris::testing::close;

namespace {

const double kInf = std::numeric_limits<double>::infinity();

// The worked example of a heating circuit: water, 100 kW from 70 °C down to 50 °C at 2 bar.
CarrierRequest heating_circuit() {
    CarrierRequest r;
    r.kind = "water";
    r.P = 2e5;
    r.T_supply = 343.15;
    r.T_return = 323.15;
    r.Q = 100000.0;
    return r;
}

double library_h(double P, double T, const std::string& fluid) {
    return property_library().props_si_scalar("Hmass", "P", P, "T", T, fluid);
}
double library_rho(double P, double T, const std::string& fluid) {
    return property_library().props_si_scalar("Dmass", "P", P, "T", T, fluid);
}

// The real library, with a test's change applied to the answers of its vectorised calls
// (values point by point, the outputs of one point together).
class AlteredBatches : public CountingLibrary {
public:
    AlteredBatches() : CountingLibrary(property_library()) {}
    std::function<void(const std::vector<std::string>& outputs, std::vector<double>& values)> alter;

    std::vector<double> props_si(const std::vector<std::string>& outputs, const std::string& in1,
                                 std::span<const double> a1, const std::string& in2,
                                 std::span<const double> a2, const std::string& fluid) override {
        std::vector<double> values = CountingLibrary::props_si(outputs, in1, a1, in2, a2, fluid);
        if (alter)
            alter(outputs, values);
        return values;
    }
};

// Index of `output` among a call's outputs.
std::size_t column(const std::vector<std::string>& outputs, const std::string& output) {
    return static_cast<std::size_t>(std::find(outputs.begin(), outputs.end(), output) -
                                    outputs.begin());
}

// `call` raises FluidError with `code` and `detail`.
template <class Call>
void expect_fluid_error(Call&& call, const std::string& code, const std::string& detail = {}) {
    try {
        call();
        ADD_FAILURE() << "no error, expected " << code;
    } catch (const FluidError& e) {
        EXPECT_EQ(e.code, code);
        EXPECT_EQ(e.detail, detail);
    }
}

using HeatCarrier = EngineTest;

} // namespace

// Q = ṁ·|h(70 °C) − h(50 °C)| with the library's own enthalpies; flows, velocity and Reynolds
// number from the densities and viscosity the balance names; and the whole against steam-table
// values that do not come from the library (saturated liquid at 50, 60 and 70 °C; the pressure
// changes them by far less than the tolerances).
TEST_F(HeatCarrier, WorkedWaterBalanceAgreesWithEnthalpiesAndSteamTables) {
    CarrierRequest request = heating_circuit();
    request.D = 0.05; // DN 50
    const CarrierResult r = heat_carrier(request, engine);

    const std::string water = "HEOS::Water";
    const double h70 = library_h(2e5, 343.15, water), h50 = library_h(2e5, 323.15, water);
    const double rho70 = library_rho(2e5, 343.15, water), rho50 = library_rho(2e5, 323.15, water);
    const double rho60 = library_rho(2e5, 333.15, water);
    const double mu60 =
        property_library().props_si_scalar("viscosity", "P", 2e5, "T", 333.15, water);
    const double m = 100000.0 / std::fabs(h70 - h50);
    ASSERT_TRUE(r.m && r.V && r.V_supply && r.V_return && r.w && r.Re && r.cp && r.dh);
    EXPECT_TRUE(close(*r.dh, h70 - h50, 1e-12));
    EXPECT_TRUE(close(*r.m, m, 1e-12));
    EXPECT_TRUE(close(*r.Q, 100000.0, 1e-12));
    EXPECT_TRUE(close(*r.V, m / rho60, 1e-12));
    EXPECT_TRUE(close(*r.V_supply, m / rho70, 1e-12));
    EXPECT_TRUE(close(*r.V_return, m / rho50, 1e-12));
    EXPECT_TRUE(close(*r.cp, (h70 - h50) / 20.0, 1e-9));
    const double area = std::numbers::pi * 0.05 * 0.05 / 4;
    EXPECT_TRUE(close(*r.w, m / rho60 / area, 1e-12));
    EXPECT_TRUE(close(*r.Re, *r.w * 0.05 / (mu60 / rho60), 1e-9));
    EXPECT_EQ(*r.T_mean, 333.15);
    EXPECT_EQ(*r.dT, 20.0);
    EXPECT_TRUE(r.warnings.empty());

    // Steam tables: h′ 293.07 and 209.34 kJ/kg, ρ(60 °C) 983.3 kg/m³, μ 0.467 mPa·s, λ 0.654
    // W/(m·K), c_p 4.185 kJ/(kg·K), Pr 2.99.
    const double dh_table = 293.07e3 - 209.34e3, m_table = 100000.0 / dh_table;
    EXPECT_TRUE(close(*r.dh, dh_table, 1e-3));
    EXPECT_TRUE(close(*r.m, m_table, 1e-3));
    EXPECT_TRUE(close(*r.rho, 983.3, 1e-3));
    EXPECT_TRUE(close(*r.V, m_table / 983.3, 2e-3));
    EXPECT_TRUE(close(*r.w, m_table / 983.3 / area, 2e-3));
    EXPECT_TRUE(close(*r.Re, m_table / 983.3 / area * 0.05 / (0.467e-3 / 983.3), 1e-2));
    EXPECT_TRUE(close(*r.mu, 0.467e-3, 5e-3));
    EXPECT_TRUE(close(*r.lambda, 0.654, 1e-2));
    EXPECT_TRUE(close(*r.cp, 4185.0, 2e-3));
    EXPECT_TRUE(close(*r.Pr, 2.99, 1e-2));
}

// One three-point batch per balance (supply, return, mean); water adds its boiling
// temperature, which the engine then keeps, a glycol one freezing point.
TEST_F(HeatCarrier, OneBatchPerBalance) {
    heat_carrier(heating_circuit(), engine);
    std::size_t batches = 0;
    for (const LibraryCall& call : lib.calls())
        batches += call.operation == "props_si" && call.points == 3;
    EXPECT_EQ(batches, 1u);
    lib.clear();
    heat_carrier(heating_circuit(), engine);
    ASSERT_EQ(lib.count(), 1u); // the boiling temperature comes from the engine's cache
    EXPECT_EQ(lib.calls()[0].points, 3u);
    EXPECT_EQ(lib.calls()[0].fluid, "HEOS::Water");

    lib.clear();
    CarrierRequest meg = heating_circuit();
    meg.kind = "MEG";
    meg.fraction = 0.3;
    heat_carrier(meg, engine);
    EXPECT_EQ(lib.count(), 2u);
    EXPECT_EQ(lib.count("props_si"), 1u);
    ASSERT_EQ(lib.count("props1"), 1u);
    for (const LibraryCall& call : lib.calls())
        EXPECT_EQ(call.fluid, "INCOMP::MEG[0.3]");
}

// Requests that must give the same magnitudes as the heating circuit.
TEST_F(HeatCarrier, SignsModeAndDirectionDoNotChangeTheMagnitudes) {
    const CarrierResult base = heat_carrier(heating_circuit(), engine);
    struct Case {
        const char* name;
        std::function<void(CarrierRequest&)> change;
        bool swapped; // supply and return exchanged: the two end flows change places
    };
    const std::vector<Case> cases = {
        {"negative duty", [](CarrierRequest& r) { r.Q = -r.Q; }, false},
        {"flow mode with the computed flow",
         [&](CarrierRequest& r) {
             r.mode = CarrierMode::Flow;
             r.flow = *base.V;
             r.Q = 0;
         },
         false},
        {"negative flow",
         [&](CarrierRequest& r) {
             r.mode = CarrierMode::Flow;
             r.flow = -*base.V;
         },
         false},
        {"cooling circuit", [](CarrierRequest& r) { std::swap(r.T_supply, r.T_return); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CarrierRequest request = heating_circuit();
        c.change(request);
        const CarrierResult r = heat_carrier(request, engine);
        EXPECT_TRUE(close(*r.Q, *base.Q, 1e-12));
        EXPECT_TRUE(close(*r.m, *base.m, 1e-12));
        EXPECT_TRUE(close(*r.V, *base.V, 1e-12));
        EXPECT_TRUE(close(*r.V_supply, c.swapped ? *base.V_return : *base.V_supply, 1e-12));
        EXPECT_TRUE(close(*r.V_return, c.swapped ? *base.V_supply : *base.V_return, 1e-12));
        EXPECT_EQ(r.dT, base.dT);
        EXPECT_EQ(r.rho, base.rho);
    }
    // Flow mode gives back exactly the flow it was given.
    CarrierRequest flow = heating_circuit();
    flow.mode = CarrierMode::Flow;
    flow.flow = -0.002;
    EXPECT_TRUE(close(*heat_carrier(flow, engine).V, 0.002, 1e-15));
}

// Each check in its order: the first that fails decides the code.
TEST_F(HeatCarrier, ErrorsInCheckOrderWithTheirDetails) {
    struct Case {
        const char* name;
        std::function<void(CarrierRequest&)> change;
        const char* code;
        const char* detail;
    };
    auto glycol = [](const char* kind, double fraction) {
        return [=](CarrierRequest& r) {
            r.kind = kind;
            r.fraction = fraction;
        };
    };
    const std::vector<Case> cases = {
        {"unknown kind before everything",
         [](CarrierRequest& r) {
             r.kind = "glycol";
             r.P = 0;
         },
         "unknown_carrier", "glycol"},
        {"zero pressure before equal temperatures",
         [](CarrierRequest& r) {
             r.P = 0;
             r.T_return = r.T_supply;
         },
         "invalid_input", ""},
        {"negative temperature", [](CarrierRequest& r) { r.T_return = -1; }, "invalid_input", ""},
        {"NaN temperature", [](CarrierRequest& r) { r.T_supply = kNaN; }, "invalid_input", ""},
        {"NaN pressure", [](CarrierRequest& r) { r.P = kNaN; }, "invalid_input", ""},
        {"infinite pressure", [](CarrierRequest& r) { r.P = kInf; }, "invalid_input", ""},
        {"glycol far beyond any circuit's pressure",
         [&](CarrierRequest& r) {
             glycol("MEG", 0.3)(r);
             r.P = 1e300;
         },
         "invalid_input", ""},
        {"water above its equation's pressure",
         [](CarrierRequest& r) { r.P = std::nextafter(CARRIER_P_MAX, kInf); }, "invalid_input", ""},
        {"infinite temperature", [](CarrierRequest& r) { r.T_supply = kInf; }, "invalid_input", ""},
        {"infinite duty", [](CarrierRequest& r) { r.Q = kInf; }, "invalid_input", ""},
        {"NaN duty", [](CarrierRequest& r) { r.Q = kNaN; }, "invalid_input", ""},
        {"infinite flow",
         [](CarrierRequest& r) {
             r.mode = CarrierMode::Flow;
             r.flow = -kInf;
         },
         "invalid_input", ""},
        {"NaN flow",
         [](CarrierRequest& r) {
             r.mode = CarrierMode::Flow;
             r.flow = kNaN;
         },
         "invalid_input", ""},
        {"equal temperatures, also below freezing",
         [](CarrierRequest& r) { r.T_supply = r.T_return = 260; }, "zero_dt", ""},
        {"difference below 1e-6 K", [](CarrierRequest& r) { r.T_return = r.T_supply - 0.5e-6; },
         "zero_dt", ""},
        {"water return below 0 °C", [](CarrierRequest& r) { r.T_return = 273.14; },
         "carrier_frozen", "273.15"},
        {"water supply below 0 °C in a cooling circuit",
         [](CarrierRequest& r) {
             r.T_supply = 270;
             r.T_return = 285;
         },
         "carrier_frozen", "273.15"},
        {"MEG 30 % below its freezing point",
         [&](CarrierRequest& r) {
             glycol("MEG", 0.3)(r);
             r.T_return = 250;
         },
         "carrier_frozen", "258.57"},
        {"MPG 30 % below its freezing point, before the range check",
         [&](CarrierRequest& r) {
             glycol("MPG", 0.3)(r);
             r.T_return = 250;
             r.T_supply = 500;
         },
         "carrier_frozen", "260.36"},
        {"MEG above the model's fractions: no freezing point, no state", glycol("MEG", 0.7),
         "out_of_range", ""},
        {"MEG above the model's temperatures",
         [&](CarrierRequest& r) {
             glycol("MEG", 0.3)(r);
             r.T_supply = 400;
         },
         "out_of_range", ""},
        // The library puts the freezing point of the solution without glycol a hair above
        // 273.15 K and refuses 0 °C, though the freezing check passes it.
        {"MEG without glycol at 0 °C",
         [&](CarrierRequest& r) {
             glycol("MEG", 0.0)(r);
             r.T_return = 273.15;
         },
         "out_of_range", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CarrierRequest request = heating_circuit();
        c.change(request);
        expect_fluid_error([&] { heat_carrier(request, engine); }, c.code, c.detail);
    }
}

TEST_F(HeatCarrier, EdgesThatPass) {
    struct Case {
        const char* name;
        std::function<void(CarrierRequest&)> change;
    };
    const std::vector<Case> cases = {
        {"difference of 2e-6 K", [](CarrierRequest& r) { r.T_return = r.T_supply - 2e-6; }},
        {"water return exactly at 0 °C", [](CarrierRequest& r) { r.T_return = 273.15; }},
        {"MEG without glycol just above 0 °C",
         [](CarrierRequest& r) {
             r.kind = "MEG";
             r.T_return = 274.15;
         }},
        {"MEG at exactly its freezing point",
         [&](CarrierRequest& r) {
             r.kind = "MEG";
             r.fraction = 0.3;
             r.T_return = *freezing_point("MEG", 0.3, engine);
         }},
        // The mode reads one of the two; the other is never looked at.
        {"duty mode with a flow that is no number", [](CarrierRequest& r) { r.flow = kNaN; }},
        {"flow mode with a duty that is no number",
         [](CarrierRequest& r) {
             r.mode = CarrierMode::Flow;
             r.flow = 0.001;
             r.Q = kInf;
         }},
        {"water at the top of its equation's pressure",
         [](CarrierRequest& r) { r.P = CARRIER_P_MAX; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CarrierRequest request = heating_circuit();
        c.change(request);
        const CarrierResult r = heat_carrier(request, engine);
        EXPECT_TRUE(r.m && *r.m > 0);
    }
}

// Water at or above its boiling temperature is computed on and warned about; glycols are not
// checked for boiling.
TEST_F(HeatCarrier, BoilingWater) {
    struct Case {
        double P, T_supply, T_return;
        bool boiling;
    };
    const double T_boil =
        saturation_temperature(carrier_fluid("water"), {2e5}, {0.0}, 50, 1e-10, engine)[0];
    const Case cases[] = {{2e5, 343.15, 323.15, false}, {2e5, 403.15, 323.15, true},
                          {2e5, 323.15, 403.15, true},  {2e5, T_boil + 0.01, 323.15, true},
                          {1e5, 373.15, 353.15, true},  {3e5, 383.15, 353.15, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.P) + " Pa, " + std::to_string(c.T_supply) + " K");
        CarrierRequest request = heating_circuit();
        request.P = c.P;
        request.T_supply = c.T_supply;
        request.T_return = c.T_return;
        const CarrierResult r = heat_carrier(request, engine);
        EXPECT_EQ(r.warnings,
                  c.boiling ? std::vector<std::string>{"boiling"} : std::vector<std::string>{});
        EXPECT_TRUE(r.m.has_value());
    }
    // Above the boiling point the supply is steam: its flow is far larger than the return's.
    CarrierRequest steam = heating_circuit();
    steam.T_supply = 403.15;
    const CarrierResult r = heat_carrier(steam, engine);
    EXPECT_GT(*r.V_supply, 100 * *r.V_return);

    CarrierRequest hot_glycol = heating_circuit();
    hot_glycol.kind = "MPG";
    hot_glycol.fraction = 0.3;
    hot_glycol.P = 1e5;
    hot_glycol.T_supply = 372.0;
    EXPECT_TRUE(heat_carrier(hot_glycol, engine).warnings.empty());
}

TEST_F(HeatCarrier, PipeVelocityAndReynoldsNumber) {
    const CarrierResult no_pipe = heat_carrier(heating_circuit(), engine);
    EXPECT_FALSE(no_pipe.w);
    EXPECT_FALSE(no_pipe.Re);

    CarrierRequest piped = heating_circuit();
    piped.kind = "MPG";
    piped.fraction = 0.4;
    piped.D = 0.2;
    const CarrierResult r = heat_carrier(piped, engine);
    ASSERT_TRUE(r.w && r.Re && r.nu);
    EXPECT_TRUE(close(*r.w, *r.V / (std::numbers::pi * 0.04 / 4), 1e-12));
    EXPECT_TRUE(close(*r.Re, *r.w * 0.2 / *r.nu, 1e-12));
}

// Without a viscosity the velocity is still given, the Reynolds number is not.
TEST(HeatCarrierAltered, NoViscosityGivesVelocityWithoutReynoldsNumber) {
    AlteredBatches lib;
    lib.alter = [](const std::vector<std::string>& outputs, std::vector<double>& values) {
        const std::size_t m = outputs.size(), mu = column(outputs, "viscosity");
        if (mu == m)
            return;
        for (std::size_t i = mu; i < values.size(); i += m)
            values[i] = kNaN;
    };
    Engine engine(lib);
    CarrierRequest request = heating_circuit();
    request.D = 0.05;
    const CarrierResult r = heat_carrier(request, engine);
    EXPECT_FALSE(r.mu);
    EXPECT_FALSE(r.nu);
    EXPECT_TRUE(r.w.has_value());
    EXPECT_FALSE(r.Re);
    EXPECT_TRUE(r.Pr.has_value());
}

// Equal enthalpies at supply and return would carry any duty with an infinite flow: refused in
// both modes rather than reported as a result without flows.
TEST(HeatCarrierAltered, NoEnthalpyDifferenceIsOutOfRange) {
    AlteredBatches lib;
    lib.alter = [](const std::vector<std::string>& outputs, std::vector<double>& values) {
        const std::size_t m = outputs.size(), h = column(outputs, "Hmass");
        if (h < m && values.size() >= 2 * m)
            values[m + h] = values[h]; // the return's enthalpy equals the supply's
    };
    Engine engine(lib);
    for (CarrierMode mode : {CarrierMode::Duty, CarrierMode::Flow}) {
        CarrierRequest request = heating_circuit();
        request.mode = mode;
        request.flow = 0.001;
        expect_fluid_error([&] { heat_carrier(request, engine); }, "out_of_range");
    }
}

TEST_F(HeatCarrier, CarrierFluids) {
    EXPECT_EQ(carrier_fluid("water", 0.4), (FluidDescriptor{"Water", "HEOS", std::nullopt}));
    EXPECT_EQ(fluid_string(carrier_fluid("MEG", 0.3)), "INCOMP::MEG[0.3]");
    EXPECT_EQ(fluid_string(carrier_fluid("MPG")), "INCOMP::MPG[0]");
    EXPECT_EQ(fluid_string(carrier_fluid("MPG", 0.75)), "INCOMP::MPG[0.75]"); // not clamped
    expect_fluid_error([] { carrier_fluid("Water"); }, "unknown_carrier", "Water");
}

TEST_F(HeatCarrier, FreezingPoints) {
    EXPECT_EQ(freezing_point("water", 0.5, engine), 273.15);
    EXPECT_EQ(freezing_point("MEG", 0.0, engine), 273.15);
    EXPECT_EQ(freezing_point("MPG", -0.1, engine), 273.15);
    EXPECT_EQ(lib.count(), 0u); // none of these asks the library

    // The library's own nearly-pure-water values are not 273.15.
    EXPECT_TRUE(close(*freezing_point("MEG", 1e-6, engine), 273.150, 0, 1e-3));
    EXPECT_TRUE(close(*freezing_point("MPG", 1e-6, engine), 273.125, 0, 1e-3));
    // Falling with the fraction, well below 0 °C at the top of the range.
    double previous = 273.15;
    for (double x : {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}) {
        const double T = *freezing_point("MEG", x, engine);
        EXPECT_LT(T, previous) << x;
        previous = T;
    }
    EXPECT_LT(previous, 233.15);
    EXPECT_FALSE(freezing_point("MEG", 0.7, engine)); // outside the model: refused
    EXPECT_FALSE(freezing_point("glycol", 0.3, engine));
    EXPECT_FALSE(freezing_point("MEG", kNaN, engine));
}

// The fraction reaches the library with a decimal point: a comma is refused, which would
// silently skip every freezing check.
TEST_F(HeatCarrier, LibraryReadsTheFractionOnlyWithADecimalPoint) {
    EXPECT_TRUE(detail::props1(lib, "T_freeze", "INCOMP::MEG[0.3]").has_value());
    EXPECT_FALSE(detail::props1(lib, "T_freeze", "INCOMP::MEG[0,3]").has_value());
}

TEST(HeatCarrierScripted, FreezingPointWithoutAFiniteValueIsNoneAndFaultsPassOn) {
    ScriptedLibrary lib;
    Engine engine(lib);
    lib.constants[{"T_freeze", "INCOMP::MEG[0.3]"}] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(freezing_point("MEG", 0.3, engine));
    lib.faulty_key = "T_freeze";
    EXPECT_THROW(freezing_point("MEG", 0.3, engine), LibraryFault);
    CarrierRequest request = heating_circuit();
    request.kind = "MEG";
    request.fraction = 0.3;
    EXPECT_THROW(heat_carrier(request, engine), LibraryFault);
}

// --- freeze protection ----------------------------------------------------------------------

using FreezeProtection = EngineTest;

// The answer protects, and a visibly smaller fraction does not.
TEST_F(FreezeProtection, AnswerIsTheSmallestProtectingFraction) {
    struct Case {
        const char* kind;
        std::vector<double> targets;
    };
    for (const Case& c : {Case{"MEG", {272.0, 268.0, 263.15, 258.15, 250.0, 240.0, 230.0, 223.0}},
                          Case{"MPG", {272.5, 268.0, 263.15, 255.0, 245.0, 235.0, 224.0}}}) {
        for (double target : c.targets) {
            SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(target));
            const FreezeProtectionResult r = freeze_protection({c.kind, target}, engine);
            ASSERT_GT(r.fraction, 0.0);
            ASSERT_LE(r.fraction, 0.6);
            EXPECT_LE(*freezing_point(c.kind, r.fraction, engine), target);
            EXPECT_GT(*freezing_point(c.kind, r.fraction - 1e-4, engine), target);
            EXPECT_EQ(r.T_freeze, freezing_point(c.kind, r.fraction, engine));
        }
    }
}

TEST_F(FreezeProtection, MarginLowersTheTarget) {
    const FreezeProtectionResult plain = freeze_protection({"MEG", 258.15}, engine);
    const FreezeProtectionResult with_margin = freeze_protection({"MEG", 263.15, 5.0}, engine);
    EXPECT_EQ(with_margin.fraction, plain.fraction);
    EXPECT_GT(plain.fraction, freeze_protection({"MEG", 263.15}, engine).fraction);
}

// A search makes at most 75 calls: both bracket ends, 50 midpoints, 11 table rows of one
// point and one freezing point each, and the answer's freezing point.
TEST_F(FreezeProtection, CallBudget) {
    freeze_protection({"MPG", 258.15}, engine);
    EXPECT_EQ(lib.count(), 75u);
    EXPECT_EQ(lib.count("props1"), 64u);
    ASSERT_EQ(lib.count("props_si"), 11u);
    for (const LibraryCall& call : lib.calls()) {
        if (call.operation == "props_si") {
            EXPECT_EQ(call.points, 1u);
        }
    }

    lib.clear();
    const FreezeProtectionResult none_needed = freeze_protection({"MPG", 280.0}, engine);
    EXPECT_EQ(none_needed.fraction, 0.0);
    EXPECT_EQ(lib.count(), 24u); // two probes and the table
}

TEST_F(FreezeProtection, NoGlycolNeeded) {
    const FreezeProtectionResult r = freeze_protection({"MEG", 275.0, 1.0}, engine);
    EXPECT_EQ(r.fraction, 0.0);
    EXPECT_EQ(r.T_freeze, 273.15);
    EXPECT_EQ(r.table.size(), 11u);
}

TEST_F(FreezeProtection, TopOfTheRange) {
    const double T_top = *freezing_point("MEG", 0.6, engine);
    // Exactly the freezing point at 60 %: protected by the top fraction, or by one that the
    // library reads as 60 % too.
    const FreezeProtectionResult top = freeze_protection({"MEG", T_top}, engine);
    EXPECT_NEAR(top.fraction, 0.6, 1e-6);
    EXPECT_EQ(top.T_freeze, T_top);
    struct Case {
        FreezeProtectionRequest request;
        const char* code;
        const char* detail;
    };
    for (const Case& c : {Case{{"MEG", T_top - 0.01}, "freeze_unreachable", ""},
                          Case{{"MEG", T_top + 1.0, 1.5}, "freeze_unreachable", ""},
                          Case{{"water", 280.0}, "unknown_carrier", "water"},
                          Case{{"glycol", 280.0}, "unknown_carrier", "glycol"}}) {
        SCOPED_TRACE(c.request.kind + " " + std::to_string(c.request.T_min));
        expect_fluid_error([&] { freeze_protection(c.request, engine); }, c.code, c.detail);
    }
}

// Numbers that are no temperature or pressure are the request's error, found before the
// library is asked; a NaN target used to pass for one that no fraction reaches.
TEST_F(FreezeProtection, InputsThatAreNoNumbersAreInvalid) {
    struct Case {
        const char* name;
        FreezeProtectionRequest request;
    };
    const Case cases[] = {
        {"NaN lowest temperature", {"MEG", kNaN}},
        {"NaN margin", {"MPG", 260.0, kNaN}},
        {"infinite margin", {"MEG", 260.0, kInf}},
        {"infinite lowest temperature", {"MEG", -kInf}},
        {"NaN table temperature", {"MEG", 260.0, 3.0, kNaN}},
        {"NaN table pressure", {"MEG", 260.0, 3.0, 283.15, kNaN}},
        {"table pressure beyond any circuit", {"MEG", 260.0, 3.0, 283.15, 1e300}},
        {"no table pressure", {"MEG", 260.0, 3.0, 283.15, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lib.clear();
        expect_fluid_error([&] { freeze_protection(c.request, engine); }, "invalid_input");
        EXPECT_EQ(lib.count(), 0u);
    }
    // The kind is still checked first.
    expect_fluid_error(
        [&] {
            freeze_protection({"water", kNaN}, engine);
        },
        "unknown_carrier", "water");
}

// Fractions 10 % to 60 % exactly; the properties at the table's state, by default 10 °C and
// 3 bar; a row below its freezing point has no properties but keeps its freezing point.
TEST_F(FreezeProtection, Table) {
    const FreezeProtectionResult r = freeze_protection({"MEG", 250.0}, engine);
    const std::vector<double> fractions = {0.1, 0.15, 0.2, 0.25, 0.3, 0.35,
                                           0.4, 0.45, 0.5, 0.55, 0.6};
    ASSERT_EQ(r.table.size(), fractions.size());
    for (std::size_t i = 0; i < fractions.size(); ++i) {
        const FreezeTableRow& row = r.table[i];
        SCOPED_TRACE(row.fraction);
        EXPECT_EQ(row.fraction, fractions[i]);
        const std::string fluid = fluid_string(carrier_fluid("MEG", row.fraction));
        auto library = [&](const char* output) {
            return property_library().props_si_scalar(output, "P", 3e5, "T", 283.15, fluid);
        };
        EXPECT_EQ(row.rho, library("Dmass"));
        EXPECT_EQ(row.cp, library("Cpmass"));
        EXPECT_EQ(row.mu, library("viscosity"));
        EXPECT_EQ(row.T_freeze, freezing_point("MEG", row.fraction, engine));
    }

    const FreezeProtectionResult cold = freeze_protection({"MPG", 250.0, 0.0, 263.15, 2e5}, engine);
    EXPECT_TRUE(std::isnan(cold.table[0].rho)); // 10 % freezes at about −3 °C
    EXPECT_TRUE(std::isnan(cold.table[0].cp));
    EXPECT_TRUE(cold.table[0].T_freeze.has_value());
    EXPECT_TRUE(std::isfinite(cold.table[4].rho)); // 30 % does not
}

// A fraction whose freezing point the library does not give does not count as protecting,
// wherever the search meets it.
TEST(FreezeProtectionScripted, MissingFreezingPointDoesNotProtect) {
    struct Case {
        const char* name;
        const char* fluid; // whose freezing point is missing
        double T_min;
        std::function<void(const FreezeProtectionResult&)> check;
    };
    const std::vector<Case> cases = {
        {"probe near 0: the search bisects", "INCOMP::MEG[1e-06]", 280.0,
         [](const FreezeProtectionResult& r) {
             EXPECT_GT(r.fraction, 0.0);
             EXPECT_LT(r.fraction, 1e-12);
         }},
        {"a midpoint: the bracket moves above it", "INCOMP::MEG[0.3]", 265.0,
         [](const FreezeProtectionResult& r) {
             EXPECT_GT(r.fraction, 0.3);
             EXPECT_LT(r.fraction, 0.3001);
             ASSERT_TRUE(r.T_freeze); // above every fraction that writes as "0.3"
             EXPECT_LE(*r.T_freeze, 265.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLibrary lib;
        Engine engine(lib);
        lib.constants[{"T_freeze", c.fluid}] = kNaN;
        c.check(freeze_protection({"MEG", c.T_min}, engine));
    }

    ScriptedLibrary lib;
    Engine engine(lib);
    lib.constants[{"T_freeze", "INCOMP::MEG[0.6]"}] = kNaN;
    expect_fluid_error([&] { freeze_protection({"MEG", 300.0}, engine); }, "freeze_unreachable");
}

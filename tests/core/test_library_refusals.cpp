// Numbers from a file or a field that the property library refuses: in every calculation that
// hands such a number to the library they end as the calculation's own error (a FluidError with
// its code) or as a value that is missing, never as the library's refusal or fault, which would
// reach the user as an internal error.
#include "core/compare.h"
#include "core/diagrams.h"
#include "core/errors.h"
#include "core/heat_carrier.h"
#include "core/humid_air.h"
#include "core/tables.h"
#include "test_properties_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace kelvaris::core;
using kelvaris::core::testing::heos;
namespace ha = kelvaris::core::humid_air;
using ha::HaKey;

namespace {

// Finite, so a check for NaN or infinity lets it through, yet close enough to the top of a double
// (about 1.8e308) that multiplying it by 1e10 already overflows to infinity. The cases use it with
// both signs.
constexpr double HUGE_VALUE = 1e300;

// One calculation to try: run is called only in the loop at the end of the test, and name labels
// its failures there. What the calculation returns is dropped, so a case is judged solely by how
// run ends.
struct Case {
    std::string name;
    std::function<void()> run;
};

// A state of humid air with one input replaced.
ha::HumidAirProps room_air() {
    // Ordinary air at 20 °C and 30 % relative humidity, valid so that a process built on it has
    // just the one absurd number its case sets.
    return ha::state({101325.0, "T_RH", {{HaKey::T, 293.15}, {HaKey::RH, 0.3}}}).props;
}

// 100 kW of a carrier from T_supply [K] down to 50 °C at 3 bar.
CarrierRequest heating(const char* kind, double fraction, double T_supply) {
    CarrierRequest r;
    r.kind = kind;
    r.fraction = fraction;
    r.P = 3e5;
    r.T_supply = T_supply;
    r.T_return = 323.15;
    r.Q = 1e5;
    return r;
}

// Fills in what the process cases share and leaves params to the caller. The inlet state is
// computed here, and the cases call this inside run, so that calculation too happens under the
// loop's try.
ha::ProcessRequest process(const char* type) {
    ha::ProcessRequest r;
    r.type = type;
    r.P = 101325.0;
    r.in = room_air();
    r.flow = 1.0;
    return r;
}

} // namespace

// Collects the cases first and runs them all in one loop, so that one set of handlers decides what
// counts as an acceptable end. To cover another calculation, add a case; the loop needs no change.
TEST(LibraryRefusals, EndAsTheCalculationsOwnErrorsOrMissingValues) {
    std::vector<Case> cases;
    // Humid-air states: every input pair with an absurd value, and an absurd pressure.
    for (const ha::HaInputPair& pair : ha::INPUT_PAIRS)
        for (double value : {HUGE_VALUE, -HUGE_VALUE, 1e-300}) {
            // The first input stays moderate, 293.15 for a temperature and 40000 for any other
            // key, so that the second one carries the absurd value.
            std::map<HaKey, double> values = {{pair.k1, pair.k1 == HaKey::T ? 293.15 : 40000.0},
                                              {pair.k2, value}};
            // to_string prints six decimals, so 1e-300 appears as 0.000000 in the case's name,
            // while 1e300 is written out in full.
            cases.push_back(
                {std::string(pair.name) + " second input " + std::to_string(value), [=] {
                     // The captures are copies because the lambda runs after these loops have
                     // ended; references to value or values would dangle by then.
                     ha::state({101325.0, std::string(pair.name), values});
                 }});
            // Here the roles are swapped: both inputs are fixed, 293.15 and 0.5 whatever their
            // keys, and the absurd value goes in as the pressure.
            cases.push_back({std::string(pair.name) + " at pressure " + std::to_string(value), [=] {
                                 std::map<HaKey, double> v = {{pair.k1, 293.15}, {pair.k2, 0.5}};
                                 ha::state({value, std::string(pair.name), v});
                             }});
        }
    // Processes: the temperatures and the target a file or the tab hands on.
    cases.push_back({"heating to a huge temperature", [] {
                         ha::ProcessRequest r = process("heat");
                         r.params.T2 = HUGE_VALUE;
                         ha::process(r);
                     }});
    cases.push_back({"coil far below absolute zero", [] {
                         ha::ProcessRequest r = process("cool_dehum");
                         // Below the inlet's 293.15 K, an ordinary cooling target, which leaves
                         // the coil temperature as the only absurd number.
                         r.params.T2 = 285.0;
                         r.params.TS = -HUGE_VALUE;
                         ha::process(r);
                     }});
    // 700 K is a plausible-looking number but lies above water's critical temperature of about 647
    // K, where no saturated liquid or vapour exists; the other two are absurd at any pressure.
    for (double t : {700.0, HUGE_VALUE, -HUGE_VALUE}) {
        cases.push_back({"spray water at " + std::to_string(t), [=] {
                             ha::ProcessRequest r = process("adiabatic");
                             // Above the inlet's 0.3, so the process has moisture to add and the
                             // water temperature matters.
                             r.params.RH2 = 0.8;
                             r.params.TW = t;
                             ha::process(r);
                         }});
        cases.push_back({"steam at " + std::to_string(t), [=] {
                             ha::ProcessRequest r = process("steam");
                             r.params.RH2 = 0.8;
                             r.params.TSTEAM = t;
                             ha::process(r);
                         }});
    }
    cases.push_back({"psychrometric chart up to a huge temperature", [] {
                         ha::ChartParams p;
                         p.type = "psychro";
                         p.P = 101325.0;
                         p.Tmin = 263.15;
                         p.Tmax = 1e6;
                         p.Wmax = 0.03;
                         // Grows with the range: from 263.15 to 1e6 K makes about ten steps, where
                         // a step of a few kelvin would make hundreds of thousands.
                         p.temp_step = 1e5;
                         p.families = std::vector<std::string>{"RH", "T", "H", "V", "TWB"};
                         ha::chart(p);
                     }});
    // Heat carriers: fractions and temperatures outside every model.
    for (double fraction : {5.0, -0.5, HUGE_VALUE})
        cases.push_back({"glycol fraction " + std::to_string(fraction),
                         [=] { heat_carrier(heating("MEG", fraction, 343.15)); }});
    // The return stays at 323.15 K, so the temperature drop is itself about 1e300, unlike the 20 K
    // of the glycol cases.
    cases.push_back({"water far above any supply temperature",
                     [] { heat_carrier(heating("water", 0.0, HUGE_VALUE)); }});
    cases.push_back({"freeze table at a huge temperature", [] {
                         freeze_protection({"MEG", 260.0, 3.0, HUGE_VALUE, 3e5});
                     }});
    // Comparison, tables and diagrams: pressures, ranges and isoline values.
    cases.push_back(
        {"isobar at a huge pressure", [] {
             compare(
                 {{heos("Water"), heos("R134a")}, {}, "isobar", "D", HUGE_VALUE, 250.0, 400.0, 50});
         }});
    cases.push_back(
        {"saturation up to a huge temperature", [] {
             compare({{heos("Water")}, {}, "sat_liquid", "P", 0, 250.0, HUGE_VALUE, 50});
         }});
    cases.push_back({"isobar table at a huge pressure", [] {
                         PropertyTableRequest r;
                         r.fluid = heos("Water");
                         r.kind = "isobar";
                         r.start = 300.0;
                         r.stop = 400.0;
                         r.step = 10.0;
                         r.P = HUGE_VALUE;
                         property_table(r);
                     }});
    cases.push_back({"saturation table by huge pressures", [] {
                         PropertyTableRequest r;
                         r.fluid = heos("Water");
                         r.kind = "sat_P";
                         r.start = 1e290;
                         r.stop = 1e300;
                         // The step must be of the range's own size: about ten of these reach from
                         // 1e290 to 1e300, whereas adding 1 to 1e290 leaves a double unchanged and
                         // would never advance.
                         r.step = 1e299;
                         property_table(r);
                     }});
    cases.push_back({"p-h diagram with absurd isolines and window", [] {
                         DiagramRequest r;
                         r.fluid = heos("Water");
                         r.type = "ph";
                         r.values = {{"T", std::vector<double>{HUGE_VALUE, 1e-300}},
                                     {"S", std::vector<double>{-HUGE_VALUE}},
                                     {"Q", std::vector<double>{HUGE_VALUE}}};
                         // The ratio of these bounds, 1e600, overflows a double, although each
                         // bound is finite and positive and so has an ordinary logarithm.
                         r.range = RangeOverrides{1e-300, HUGE_VALUE, 1e-300, HUGE_VALUE};
                         compute_diagram(r);
                     }});
    cases.push_back({"property against temperature at huge pressures", [] {
                         DiagramRequest r;
                         r.fluid = heos("R134a");
                         r.type = "prop_t";
                         // One pressure far above and one far below any real state, in the same
                         // request, so both extremes pass through a single calculation.
                         r.pressures = {HUGE_VALUE, 1e-300};
                         compute_diagram(r);
                     }});

    // A case passes by returning normally, with missing values or not, or by throwing FluidError.
    // The failures recorded below are non-fatal, so the remaining cases still run; an exception of
    // any other type leaves the test body and ends the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.run();
        } catch (const FluidError&) {
            // the calculation's own answer
        } catch (const LibraryError& e) {
            ADD_FAILURE() << "the library's refusal passed through: " << e.what();
        } catch (const LibraryFault& e) {
            ADD_FAILURE() << "a library fault: " << e.what();
        }
    }
}

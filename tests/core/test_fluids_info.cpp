// Basic fluid data on the real library: the key set of each kind, reference values, the
// neutral values of what the library does not give, and the library calls made.
#include "core/coolprop.h"
#include "core/errors.h"
#include "core/fluids.h"
#include "core/properties.h"
#include "fluids_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace kelvaris::core;
using kelvaris::core::testing::ScriptedLibrary;

namespace {

// Keeps the keys in the order in which fluid_info_fields yields them, so comparing the result with
// an expected vector checks the order as well as the set.
std::vector<std::string> keys_of(const FluidInfo& info) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : fluid_info_fields(info))
        keys.push_back(key);
    return keys;
}

const FluidDescriptor WATER{"Water", "HEOS", std::nullopt};
const FluidDescriptor R134A{"R134a", "HEOS", std::nullopt};

} // namespace

// Runs a table of fluids through fluid_info. NoSuchFluid expects the same list as Water, because
// the keys follow the kind of fluid and not what the library knows about it. MEG gains
// fraction_min and fraction_max when it is given a fraction and lacks them without one.
TEST(FluidInfoRecord, KeySetsAndOrderOfEachKind) {
    using V = std::vector<std::string>;
    struct Case {
        FluidDescriptor fluid;
        V keys;
    };
    const V heos = {"name",    "fluid_string", "incompressible", "formula", "cas",
                    "aliases", "ashrae34",     "pure",           "Tmin",    "Tmax",
                    "M",       "Tcrit",        "pcrit",          "rhocrit", "Ttriple",
                    "ptriple", "pmax",         "gwp100",         "odp"};
    const std::vector<Case> cases = {
        {WATER, heos},
        {{"NoSuchFluid", "HEOS", std::nullopt}, heos},
        {{"MEG", "INCOMP", 0.3},
         {"name", "fluid_string", "incompressible", "fraction_min", "fraction_max", "Tmin", "Tmax",
          "T_freeze"}},
        {{"MEG", "INCOMP", std::nullopt},
         {"name", "fluid_string", "incompressible", "Tmin", "Tmax", "T_freeze"}},
        {{"DowQ", "INCOMP", std::nullopt},
         {"name", "fluid_string", "incompressible", "Tmin", "Tmax", "T_freeze"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fluid_string(c.fluid));
        const FluidInfo info = fluid_info(c.fluid);
        EXPECT_EQ(keys_of(info), c.keys);
        // Both sides are booleans, so this fails if a solution carries HEOS data as well as if a
        // HEOS fluid lacks it.
        EXPECT_EQ(info.heos() != nullptr, !is_incompressible(c.fluid));
        EXPECT_EQ(info.name, c.fluid.name);
        EXPECT_EQ(info.fluid_string, fluid_string(c.fluid));
        EXPECT_EQ(info.incompressible, is_incompressible(c.fluid));
    }
}

// IAPWS-95 values of water's critical and triple points and molar mass.
TEST(FluidInfoRecord, WaterReferenceData) {
    const FluidInfo info = fluid_info(WATER);
    const HeosData* d = info.heos();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(info.fluid_string, "HEOS::Water");
    EXPECT_FALSE(info.incompressible);
    EXPECT_EQ(d->formula, "H\xe2\x82\x82O");
    EXPECT_EQ(d->cas, "7732-18-5");
    EXPECT_EQ(d->aliases, (std::vector<std::string>{"water", "WATER", "H2O", "h2o", "R718"}));
    EXPECT_EQ(d->ashrae34, "A1");
    EXPECT_TRUE(d->pure);
    // Tests that the optionals hold a value, not that the value is nonzero: a stored 0.0 would
    // pass. ASSERT ends the test here, before the dereferences below could touch an empty
    // optional.
    ASSERT_TRUE(d->Tcrit && d->pcrit && d->rhocrit && d->Ttriple && d->ptriple && d->M);
    EXPECT_NEAR(*d->Tcrit, 647.096, 1e-9);
    EXPECT_NEAR(*d->pcrit, 22.064e6, 1e-3);
    EXPECT_NEAR(*d->rhocrit, 322.0, 1e-5);
    EXPECT_NEAR(*d->Ttriple, 273.16, 1e-9);
    EXPECT_NEAR(*d->ptriple, 611.655, 0.01);
    EXPECT_NEAR(*d->M, 0.018015268, 1e-12);
    ASSERT_TRUE(info.Tmin && info.Tmax && d->pmax);
    // The lower limit is the same 273.16 K as the triple point above, while the upper limits are
    // only held to a lower bound.
    EXPECT_NEAR(*info.Tmin, 273.16, 1e-9);
    EXPECT_GT(*info.Tmax, 1000.0);
    EXPECT_GE(*d->pmax, 1e8);
    EXPECT_FALSE(d->gwp100.has_value()); // the library gives none for water
}

TEST(FluidInfoRecord, RefrigerantData) {
    const FluidInfo info = fluid_info(R134A);
    const HeosData* d = info.heos();
    ASSERT_NE(d, nullptr);
    // The literal is split because a hex escape takes in every hex digit that follows it. F is
    // one, so "\x82F" would be read as a single escape too large for a char. Water's formula needs
    // no split, as O is not a hex digit.
    EXPECT_EQ(d->formula, "C\xe2\x82\x82"
                          "F\xe2\x82\x84"
                          "H\xe2\x82\x82");
    EXPECT_EQ(d->cas, "811-97-2");
    ASSERT_TRUE(d->Tcrit && d->pcrit && d->M && d->gwp100);
    EXPECT_NEAR(*d->Tcrit, 374.21, 0.01);
    EXPECT_NEAR(*d->pcrit, 4.0593e6, 1e3);
    EXPECT_NEAR(*d->M, 0.102032, 1e-6);
    EXPECT_EQ(*d->gwp100, 1430.0); // IPCC AR4
}

// A freezing point is a temperature: the few 1e-10 K the library gives some solutions (LiBr,
// sea water) are none, as is a refusal; a real one stays as the library gives it.
TEST(FluidInfoRecord, FreezingPointIsATemperatureOrNone) {
    struct Case {
        FluidDescriptor fluid;
        bool known;
    };
    for (const Case& c :
         {Case{{"LiBr", "INCOMP", 0.3}, false}, Case{{"MITSW", "INCOMP", 0.05}, false},
          Case{{"IceEA", "INCOMP", 0.2}, false}, Case{{"MEG", "INCOMP", 0.3}, true},
          Case{{"MPG", "INCOMP", 0.4}, true}}) {
        SCOPED_TRACE(fluid_string(c.fluid));
        // Copies the optional out within the statement, since the FluidInfo is a temporary that
        // ends with it. incomp() is dereferenced unchecked, which relies on the table holding
        // INCOMP fluids only.
        const std::optional<double> T = fluid_info(c.fluid).incomp()->T_freeze;
        // A mismatch ends the whole test, so later rows of the table are then not run.
        ASSERT_EQ(T.has_value(), c.known);
        if (T) {
            // Exact equality on purpose: rounding or converting the library's number on the way
            // would fail here.
            EXPECT_EQ(*T, property_library().props1("T_freeze", fluid_string(c.fluid)));
        }
    }
}

TEST(FluidInfoRecord, SolutionDataAreThoseAtItsFraction) {
    const FluidInfo info = fluid_info({"MEG", "INCOMP", 0.3});
    const IncompData* d = info.incomp();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(info.fluid_string, "INCOMP::MEG[0.3]");
    EXPECT_TRUE(info.incompressible);
    ASSERT_TRUE(d->fraction_limits.has_value());
    EXPECT_EQ(*d->fraction_limits, std::make_pair(0.0, 0.6));
    ASSERT_TRUE(d->T_freeze.has_value());
    // 30 % ethylene glycol freezes near -15 °C; a weaker solution closer to 0 °C.
    EXPECT_NEAR(*d->T_freeze, 258.6, 1.0);
    const FluidInfo weak = fluid_info({"MEG", "INCOMP", 0.1});
    ASSERT_TRUE(weak.incomp()->T_freeze.has_value());
    // Shows that the fraction reaches the library. With 258.6 K at 30 %, the 10 % solution must
    // freeze above about 263.6 K; if the fraction were ignored, both values would be equal.
    EXPECT_GT(*weak.incomp()->T_freeze, *d->T_freeze + 5);
    EXPECT_TRUE(info.Tmin && info.Tmax);

    const FluidInfo liquid = fluid_info({"DowQ", "INCOMP", std::nullopt});
    EXPECT_FALSE(liquid.incomp()->fraction_limits.has_value());
    ASSERT_TRUE(liquid.Tmin && liquid.Tmax);
    EXPECT_LT(*liquid.Tmin, *liquid.Tmax);
}

TEST(FluidInfoRecord, UnknownFluidGivesNeutralValues) {
    const FluidInfo info = fluid_info({"NoSuchFluid", "HEOS", std::nullopt});
    const HeosData* d = info.heos();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->formula, "");
    EXPECT_EQ(d->cas, "");
    EXPECT_TRUE(d->aliases.empty());
    EXPECT_EQ(d->ashrae34, "");
    EXPECT_FALSE(d->pure);
    // Walks the fields instead of naming them, so a numeric field added later is covered too.
    // get_if returns null for the text, list and flag fields, which the checks above handle.
    for (const auto& [key, value] : fluid_info_fields(info)) {
        if (const auto* number = std::get_if<std::optional<double>>(&value)) {
            SCOPED_TRACE(key);
            EXPECT_FALSE(number->has_value());
        }
    }
    // Real fluids without a formula (a pseudo-pure mixture) or safety class.
    const FluidInfo air_info = fluid_info({"Air", "HEOS", std::nullopt});
    const HeosData* air = air_info.heos();
    EXPECT_EQ(air->formula, "");  // the library says "N/A"
    EXPECT_EQ(air->ashrae34, ""); // the library says "UNKNOWN"
    EXPECT_FALSE(air->pure);      // the library says "false"
}

TEST(FluidInfoRecord, TextAndNumberRules) {
    ScriptedLibrary lib;
    Engine engine(lib);
    // Split at the commas this gives "", "", " a", "", "b", "". The empty pieces are dropped and
    // the space before a is kept, so two aliases remain.
    lib.params[{"R134a", "aliases"}] = ",, a,,b,";
    lib.params[{"R134a", "ASHRAE34"}] = "B2L";
    // The match is case-sensitive: "True" with a capital does not count as pure.
    lib.params[{"R134a", "pure"}] = "True";
    // A negative GWP or ODP means no value, but zero is a real one. The ODP of 0.0 below must
    // therefore survive, which a test for positive numbers would break.
    lib.constants[{"GWP100", "HEOS::R134a"}] = -1.0;
    lib.constants[{"ODP", "HEOS::R134a"}] = 0.0;
    // Infinity of either sign and NaN must all come out as no value, so three different constants
    // carry one of them each.
    lib.constants[{"Tcrit", "HEOS::R134a"}] = std::numeric_limits<double>::infinity();
    lib.constants[{"pcrit", "HEOS::R134a"}] = -std::numeric_limits<double>::infinity();
    lib.constants[{"rhocrit", "HEOS::R134a"}] = std::numeric_limits<double>::quiet_NaN();
    // Takes a copy of the data, because a pointer kept from the temporary FluidInfo could dangle
    // after this line.
    const HeosData d = *fluid_info(R134A, engine).heos();
    EXPECT_EQ(d.aliases, (std::vector<std::string>{" a", "b"}));
    EXPECT_EQ(d.ashrae34, "B2L");
    EXPECT_FALSE(d.pure);
    EXPECT_FALSE(d.gwp100.has_value());
    EXPECT_EQ(d.odp, std::optional<double>(0.0));
    EXPECT_FALSE(d.Tcrit.has_value());
    EXPECT_FALSE(d.pcrit.has_value());
    EXPECT_FALSE(d.rhocrit.has_value());

    // Changes the script under the same engine. The ODP turning from 0.0 to none shows that the
    // second fluid_info asks the library again and does not reuse its first answers.
    lib.params[{"R134a", "pure"}] = "";
    lib.constants[{"ODP", "HEOS::R134a"}] = -0.5;
    const HeosData e = *fluid_info(R134A, engine).heos();
    EXPECT_FALSE(e.pure);
    EXPECT_FALSE(e.odp.has_value());
}

TEST(FluidInfoRecord, LibraryCallsOfEachKind) {
    CountingLibrary lib(property_library());
    Engine engine(lib);
    // Returns the calls made since the last time and then clears the log, so it must run once
    // after each fluid_info. An entry reads operation, first output, fluid, as in "props1 Tmin
    // HEOS::Water".
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& c : lib.calls())
            out.push_back(c.operation + " " + c.outputs.at(0) + " " + c.fluid);
        lib.clear();
        return out;
    };
    using V = std::vector<std::string>;
    // Of the 19 keys, name, fluid_string and incompressible come from the descriptor, which leaves
    // 16 calls. The five text parameters are asked with the bare name, the eleven numbers with the
    // prefixed fluid string.
    fluid_info(WATER, engine);
    EXPECT_EQ(
        names(),
        (V{"fluid_param_string formula Water", "fluid_param_string CAS Water",
           "fluid_param_string aliases Water", "fluid_param_string ASHRAE34 Water",
           "fluid_param_string pure Water", "props1 Tmin HEOS::Water", "props1 Tmax HEOS::Water",
           "props1 M HEOS::Water", "props1 Tcrit HEOS::Water", "props1 pcrit HEOS::Water",
           "props1 rhocrit HEOS::Water", "props1 Ttriple HEOS::Water", "props1 ptriple HEOS::Water",
           "props1 pmax HEOS::Water", "props1 GWP100 HEOS::Water", "props1 ODP HEOS::Water"}));
    // The fraction limits are asked at fraction 0.0 whatever the solution's own fraction is; the
    // other three values are asked at 0.3.
    fluid_info({"MEG", "INCOMP", 0.3}, engine);
    EXPECT_EQ(names(), (V{"props1 fraction_min INCOMP::MEG[0.0]",
                          "props1 fraction_max INCOMP::MEG[0.0]", "props1 Tmin INCOMP::MEG[0.3]",
                          "props1 Tmax INCOMP::MEG[0.3]", "props1 T_freeze INCOMP::MEG[0.3]"}));
    // Without a fraction the two limit calls are left out, so three calls remain of five.
    fluid_info({"DowQ", "INCOMP", std::nullopt}, engine);
    EXPECT_EQ(names(), (V{"props1 Tmin INCOMP::DowQ", "props1 Tmax INCOMP::DowQ",
                          "props1 T_freeze INCOMP::DowQ"}));
}

TEST(FluidInfoRecord, OtherLibraryFailuresPassOn) {
    // One key from each route to the library: CAS is read as a text parameter, pcrit as a number
    // through props1.
    for (std::string key : {"CAS", "pcrit"}) {
        SCOPED_TRACE(key);
        // A fresh library and engine for each key, so that nothing from the previous round can
        // affect the next.
        ScriptedLibrary lib;
        Engine engine(lib);
        lib.faulty_key = key;
        EXPECT_THROW(fluid_info(WATER, engine), LibraryFault);
    }
    ScriptedLibrary lib;
    Engine engine(lib);
    // The same rule on the INCOMP branch: a refused freezing point becomes none, but a
    // LibraryFault must reach the caller and not be turned into a missing value.
    lib.faulty_key = "T_freeze";
    EXPECT_THROW(fluid_info({"MEG", "INCOMP", 0.3}, engine), LibraryFault);
}

// The property vocabulary: keys, quantities, pairs, phase keys and the result lookups.
#include "core/properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace kelvaris::core;

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const FluidDescriptor kWater{"Water", "HEOS", std::nullopt};
// An INCOMP fluid with a fraction. The tests below also build DowQ without one, so both forms of
// an incompressible fluid are exercised.
const FluidDescriptor kMeg{"MEG", "INCOMP", 0.3};
} // namespace

TEST(PropertyVocabulary, PropertyKeysInTheirOrder) {
    // The order is part of the contract, not just the set of keys: property_index gives the
    // position in this list, and PropertySet::values is indexed with it. Inserting a key in the
    // middle shifts the slot of every key after it.
    const std::vector<std::string> expected = {"T",  "P",  "D",    "v", "H",  "S",    "U",
                                               "CP", "CV", "K",    "W", "MU", "NU",   "L",
                                               "A",  "PR", "BETA", "Z", "Q",  "SIGMA"};
    EXPECT_EQ(property_keys(), expected);
    // Index and list must agree position by position, so T gives 0 and SIGMA, the last of the
    // twenty, gives 19.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(property_index(expected[i]), i);
    // R has a quantity (next test) and a column in the saturation tables, yet it is not a property
    // key and therefore has no index.
    EXPECT_THROW(property_index("R"), std::out_of_range);
    EXPECT_THROW(property_index("t"), std::out_of_range); // keys are case-sensitive
}

TEST(PropertyVocabulary, QuantityOfKeys) {
    // Keys with the same physical dimension share one quantity and so one unit choice: the heat
    // capacities go with entropy, and H, U and R are all specific energies.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"T", "temperature"},     {"CP", "specific_entropy"}, {"CV", "specific_entropy"},
        {"H", "specific_energy"}, {"U", "specific_energy"},   {"R", "specific_energy"},
        {"v", "specific_volume"}, {"NU", "kin_viscosity"},    {"A", "diffusivity"},
        {"BETA", "expansion"},    {"Q", "dimensionless"},     {"SIGMA", "surface_tension"},
    };
    for (const auto& [key, quantity] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(quantity_of(key), quantity);
    }
    // PHASE appears as a key in result arrays but has no quantity, hence no unit. The empty string
    // and the lower-case r show that the lookup neither falls back to a default nor folds case.
    for (const char* bad : {"PHASE", "X", "", "r"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(quantity_of(bad), std::out_of_range);
    }
    // The loop above already settles that PHASE throws; this block looks at the message, which has
    // to name the key that was not found.
    try {
        quantity_of("PHASE");
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("PHASE"), std::string::npos);
    }
}

TEST(PropertyVocabulary, InputNamesAndPairs) {
    EXPECT_EQ(input_name("H"), "Hmass");
    EXPECT_EQ(input_name("U"), "Umass");
    EXPECT_EQ(input_name("D"), "Dmass");
    EXPECT_THROW(input_name("X"), std::out_of_range);
    // The letters of a pair name give the order of its two inputs. SH is therefore not accepted as
    // another spelling of HS.
    EXPECT_EQ(input_pair("HS").first, "H");
    EXPECT_EQ(input_pair("HS").second, "S");
    EXPECT_THROW(input_pair("SH"), std::out_of_range);
}

TEST(PropertyVocabulary, PairsForEachKindOfFluid) {
    // Vector equality also fixes the order in which the pairs are listed.
    const std::vector<std::string> all = {"PT", "PH", "PS", "PQ", "TQ", "TD", "PD", "HS", "TS"};
    EXPECT_EQ(pairs_for(kWater), all);
    EXPECT_EQ(pairs_for(kMeg), std::vector<std::string>{"PT"});
    EXPECT_EQ(pairs_for(FluidDescriptor{"DowQ", "INCOMP", std::nullopt}),
              std::vector<std::string>{"PT"});
    // Only the exact backend "INCOMP" is incompressible.
    EXPECT_EQ(pairs_for(FluidDescriptor{"Water", "incomp", std::nullopt}), all);
    // The caller owns the list it gets.
    auto mine = pairs_for(kWater);
    mine.clear();
    EXPECT_EQ(pairs_for(kWater), all);
}

TEST(PropertyVocabulary, PhaseKeyRules) {
    struct Case {
        std::optional<double> phase;
        std::optional<double> quality;
        const char* expected;
    };
    // A quality that is present and not NaN decides before the phase number: 0 or less is
    // saturated liquid, 1 or more saturated vapor, anything between is two-phase. So phase 5 with
    // quality 0 is saturated_liquid, not gas. Otherwise the phase number is rounded to the nearest
    // integer: 4.4 becomes 4 and -0.4 becomes 0. Infinity and 1e300 have to be caught before any
    // conversion to an integer type, which would be undefined for them.
    const std::vector<Case> cases = {
        {5.0, 0.0, "saturated_liquid"},
        {5.0, 1.0, "saturated_vapor"},
        {0.0, 0.5, "twophase"},
        {0.0, -1.0, "saturated_liquid"},
        {0.0, 1.5, "saturated_vapor"},
        {0.0, kNaN, "liquid"},
        {5.0, std::nullopt, "gas"},
        {6.0, std::nullopt, "twophase"},
        {7.0, std::nullopt, "unknown"},
        {8.0, std::nullopt, "unknown"},
        {9.0, std::nullopt, "unknown"},
        {-1.0, std::nullopt, "unknown"},
        {std::nullopt, std::nullopt, "unknown"},
        {kNaN, std::nullopt, "unknown"},
        {std::numeric_limits<double>::infinity(), std::nullopt, "unknown"},
        {1e300, std::nullopt, "unknown"},
        {4.4, std::nullopt, "critical_point"},
        {2.5, std::nullopt, "supercritical_gas"}, // halves go to the even neighbour
        {3.5, std::nullopt, "critical_point"},
        {1.0, std::nullopt, "supercritical"},
        {3.0, std::nullopt, "supercritical_liquid"},
        {-0.4, std::nullopt, "liquid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.expected) + " phase " +
                     (c.phase ? std::to_string(*c.phase) : "none") + " quality " +
                     (c.quality ? std::to_string(*c.quality) : "none"));
        EXPECT_EQ(phase_key(kWater, c.phase, c.quality), c.expected);
    }
    // For an incompressible fluid neither argument counts: phase 6 with quality 0.5 would be
    // two-phase for water, but is liquid here.
    EXPECT_EQ(phase_key(kMeg, 6.0, 0.5), "liquid");
    EXPECT_EQ(phase_key(FluidDescriptor{"DowQ", "INCOMP", std::nullopt}, std::nullopt), "liquid");
}

TEST(PropertyVocabulary, ResultLookups) {
    PropertyArrays arrays;
    // Each key holds one value per point, and the phase travels as plain numbers beside the
    // properties.
    arrays.entries = {{"T", {300.0, 310.0}}, {"PHASE", {0.0, 5.0}}};
    EXPECT_TRUE(arrays.contains("PHASE"));
    EXPECT_FALSE(arrays.contains("P"));
    EXPECT_EQ(arrays["T"][1], 310.0);
    EXPECT_THROW(arrays["P"], std::out_of_range);

    PropertySet set;
    // A set has a fixed slot per property key. A known key without a value reads as an empty
    // optional, while a key outside the vocabulary, such as PHASE, throws.
    set.values[property_index("SIGMA")] = 0.07;
    EXPECT_EQ(set["SIGMA"], 0.07);
    EXPECT_FALSE(set["T"].has_value());
    EXPECT_THROW(set["PHASE"], std::out_of_range);
}

TEST(FluidErrorText, CodeAndDetail) {
    // Without a detail, what() is the bare code, with no trailing colon.
    FluidError plain("invalid_input");
    EXPECT_STREQ(plain.what(), "invalid_input");
    EXPECT_EQ(plain.detail, "");
    FluidError detailed("pair_not_supported", "HS");
    EXPECT_STREQ(detailed.what(), "pair_not_supported: HS");
    EXPECT_EQ(detailed.code, "pair_not_supported");
    EXPECT_EQ(detailed.detail, "HS");
    // A FluidError is caught by a handler of invalid values.
    EXPECT_THROW(throw FluidError("x"), ValueError);
}

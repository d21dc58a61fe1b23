// The fluid descriptor, its library fluid string and the thin wrappers over the library.
#include "core/coolprop.h"
#include "core/errors.h"
#include "core/fluids.h"
#include "core/properties.h"
#include "fluids_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace kelvaris::core;

namespace {

struct DescriptorCase {
    FluidDescriptor fluid;
    std::string fluid_string;
    bool incompressible;
    bool solution;
};

} // namespace

TEST(FluidDescriptor, FluidStringAndKind) {
    const std::vector<DescriptorCase> cases = {
        {{"Water", "HEOS", std::nullopt}, "HEOS::Water", false, false},
        {{"Water", "HEOS", std::nullopt}, "HEOS::Water", false, false},
        {{"MEG", "INCOMP", 0.3}, "INCOMP::MEG[0.3]", true, true},
        {{"MEG", "INCOMP", 0.30000000000000004}, "INCOMP::MEG[0.3]", true, true},
        {{"MEG", "INCOMP", 0.0}, "INCOMP::MEG[0]", true, true}, // a fraction of 0 counts
        {{"MEG", "INCOMP", std::nullopt}, "INCOMP::MEG", true, false},
        {{"MEG", "INCOMP", 0.123456789}, "INCOMP::MEG[0.123457]", true, true},
        {{"MEG", "INCOMP", 0.9999999}, "INCOMP::MEG[1]", true, true},
        {{"MEG", "INCOMP", 0.00001}, "INCOMP::MEG[1e-05]", true, true},
        {{"DowQ", "INCOMP", std::nullopt}, "INCOMP::DowQ", true, false},
        // A fraction on a Helmholtz-energy fluid is ignored.
        {{"Water", "HEOS", 0.5}, "HEOS::Water", false, false},
        // The backend is compared exactly and otherwise inserted as it is.
        {{"Water", "incomp", 0.5}, "incomp::Water", false, false},
        {{"", "INCOMP", std::nullopt}, "INCOMP::", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fluid_string);
        EXPECT_EQ(fluid_string(c.fluid), c.fluid_string);
        EXPECT_EQ(is_incompressible(c.fluid), c.incompressible);
        EXPECT_EQ(is_solution(c.fluid), c.solution);
    }
    FluidDescriptor no_backend;
    no_backend.name = "Water";
    EXPECT_EQ(fluid_string(no_backend), "HEOS::Water");
    EXPECT_FALSE(is_incompressible(no_backend));
}

// The fraction must read exactly as the C library's "%.6g" writes it, across the switch
// between fixed and exponent form and across rounding to the next power of ten.
TEST(FluidDescriptor, FractionIsWrittenAsSixSignificantDigits) {
    const std::vector<double> values = {0.5,          0.25,  1.0 / 3,  0.0001,   0.00009999995,
                                        0.0001234567, 1e-5,  2.5e-7,   0.999999, 0.9999995,
                                        1.0,          12.5,  123456.4, 999999.5, 1234567.0,
                                        -0.2,         1e300, 5e-324,   0.1 + 0.2};
    for (double x : values) {
        char want[64];
        std::snprintf(want, sizeof want, "%.6g", x);
        SCOPED_TRACE(want);
        EXPECT_EQ(fluid_string({"MEG", "INCOMP", x}), std::string("INCOMP::MEG[") + want + "]");
    }
}

TEST(FluidLibraryWrappers, FractionLimitsOfASolutionAndOfAnUnknownName) {
    // MEG is defined up to 60 % mass fraction in the library's solution data.
    auto [lo, hi] = fraction_limits("MEG");
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 0.6);
    auto [lo2, hi2] = fraction_limits("NoSuchSolution");
    EXPECT_EQ(lo2, 0.0);
    EXPECT_EQ(hi2, 1.0);
}

TEST(FluidLibraryWrappers, FractionLimitsAskTwoConstantsOfAnyFractionsFluidString) {
    CountingLibrary lib(property_library());
    Engine engine(lib);
    fraction_limits("MPG", engine);
    ASSERT_EQ(lib.count(), 2u);
    EXPECT_EQ(lib.calls()[0].operation, "props1");
    EXPECT_EQ(lib.calls()[0].outputs, std::vector<std::string>{"fraction_min"});
    EXPECT_EQ(lib.calls()[1].outputs, std::vector<std::string>{"fraction_max"});
    EXPECT_EQ(lib.calls()[0].fluid, "INCOMP::MPG[0.0]");
    EXPECT_EQ(lib.calls()[1].fluid, "INCOMP::MPG[0.0]");
}

TEST(FluidLibraryWrappers, RefusalsBecomeNoneOrEmptyText) {
    PropertyLibrary& lib = property_library();
    // Water's critical temperature, IAPWS-95.
    std::optional<double> tc = detail::props1(lib, "Tcrit", "HEOS::Water");
    ASSERT_TRUE(tc.has_value());
    EXPECT_NEAR(*tc, 647.096, 1e-9);
    EXPECT_FALSE(detail::props1(lib, "Tcrit", "HEOS::NoSuchFluid").has_value());
    EXPECT_FALSE(detail::props1(lib, "no_such_constant", "HEOS::Water").has_value());
    // A constant the model does not have: an incompressible liquid has no critical point.
    EXPECT_FALSE(detail::props1(lib, "Tcrit", "INCOMP::DowQ").has_value());

    EXPECT_EQ(detail::param(lib, "Water", "CAS"), "7732-18-5");
    EXPECT_EQ(detail::param(lib, "NoSuchFluid", "CAS"), "");
    EXPECT_EQ(detail::param(lib, "Water", "no_such_key"), "");
}

TEST(FluidLibraryWrappers, NonFiniteConstantsAreNoneAndFaultsPassOn) {
    kelvaris::core::testing::ScriptedLibrary lib;
    Engine engine(lib);
    const double inf = std::numeric_limits<double>::infinity();
    lib.constants[{"Tcrit", "HEOS::Water"}] = inf;
    lib.constants[{"pcrit", "HEOS::Water"}] = -inf;
    EXPECT_FALSE(detail::props1(lib, "Tcrit", "HEOS::Water").has_value());
    EXPECT_FALSE(detail::props1(lib, "pcrit", "HEOS::Water").has_value());
    // Only the library's refusal is absorbed; a broken installation is not a missing value.
    lib.faulty_key = "fraction_min";
    EXPECT_THROW(fraction_limits("MEG", engine), LibraryFault);
    lib.faulty_key = "CAS";
    EXPECT_THROW(detail::param(lib, "Water", "CAS"), LibraryFault);
}

TEST(FluidLibraryWrappers, VersionIsTheLibrarysOwn) { EXPECT_EQ(coolprop_version(), "8.0.0"); }

#pragma once
// Shared by the property-engine tests: a fresh engine over a call-counting library, and one
// closeness check with relative and absolute parts.
#include "core/coolprop.h"
#include "core/properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace kelvaris::core::testing {

inline const double kNaN = std::numeric_limits<double>::quiet_NaN();

inline FluidDescriptor heos(const std::string& name) { return {name, "HEOS", std::nullopt}; }
inline FluidDescriptor incomp(const std::string& name, std::optional<double> fraction = {}) {
    return {name, "INCOMP", fraction};
}

// |actual - expected| <= rel·|expected| + abs
inline ::testing::AssertionResult close(double actual, double expected, double rel,
                                        double abs = 0.0) {
    if (std::fabs(actual - expected) <= rel * std::fabs(expected) + abs)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual << " is not within " << rel << " (rel) + " << abs << " (abs) of "
           << expected;
}

// Every test gets empty caches and its own call record.
class EngineTest : public ::testing::Test {
protected:
    CountingLibrary lib{property_library()};
    Engine engine{lib};

    std::size_t props_calls() const { return lib.count("props_si"); }
};

} // namespace kelvaris::core::testing

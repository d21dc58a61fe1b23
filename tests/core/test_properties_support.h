#pragma once
// Shared by the property-engine tests: a fresh engine over a call-counting library, and the
// closeness check of the core tests.
#include "closeness.h"
#include "core/coolprop.h"
#include "core/properties.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kelvaris::core::testing {

inline const double kNaN = std::numeric_limits<double>::quiet_NaN();

inline FluidDescriptor heos(const std::string& name) { return {name, "HEOS", std::nullopt}; }
inline FluidDescriptor incomp(const std::string& name, std::optional<double> fraction = {}) {
    return {name, "INCOMP", fraction};
}

using kelvaris::testing::close;

// Every test gets empty caches and its own call record.
class EngineTest : public ::testing::Test {
protected:
    CountingLibrary lib{property_library()};
    Engine engine{lib};

    std::size_t props_calls() const { return lib.count("props_si"); }

    // The saturation solver on this test's engine.
    std::vector<double> solve(const FluidDescriptor& fluid, const std::vector<double>& p,
                              const std::vector<double>& q, int iterations = SAT_ITERATIONS,
                              double tol = SAT_TOLERANCE) {
        return saturation_temperature(fluid, p, q, iterations, tol, engine);
    }
};

} // namespace kelvaris::core::testing

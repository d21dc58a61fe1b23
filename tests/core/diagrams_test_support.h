#pragma once
// Small helpers shared by the diagram tests.

#include "closeness.h"
#include "core/diagrams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace diagrams_test {

inline kelvaris::core::FluidDescriptor heos(const std::string& name) {
    return {name, "HEOS", std::nullopt};
}

inline kelvaris::core::FluidDescriptor incomp(const std::string& name,
                                              std::optional<double> fraction = std::nullopt) {
    return {name, "INCOMP", fraction};
}

// |a − b| within rel·|b| + abs.
inline ::testing::AssertionResult near(double a, double b, double rel, double abs = 0.0) {
    return kelvaris::testing::close(a, b, rel, abs);
}

inline std::size_t count_finite(const std::vector<double>& v) {
    std::size_t n = 0;
    for (double e : v)
        n += std::isfinite(e) ? 1 : 0;
    return n;
}

// True when the finite values never rise (or never fall, with `rising`), NaN ignored.
inline bool monotonic(const std::vector<double>& v, bool rising) {
    double last = std::nan("");
    for (double e : v) {
        if (!std::isfinite(e))
            continue;
        if (std::isfinite(last) && (rising ? e < last : e > last))
            return false;
        last = e;
    }
    return true;
}

} // namespace diagrams_test

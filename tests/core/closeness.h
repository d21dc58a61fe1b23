#pragma once
// The one closeness check of the core tests: within a relative part of the expected value
// plus an absolute part, with both numbers in the failure message.
#include <gtest/gtest.h>

#include <cmath>

namespace kelvaris::testing {

// |actual - expected| <= rel·|expected| + abs
inline ::testing::AssertionResult close(double actual, double expected, double rel,
                                        double abs = 0.0) {
    if (std::fabs(actual - expected) <= rel * std::fabs(expected) + abs)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual << " is not within " << rel << " (rel) + " << abs << " (abs) of " << expected;
}

} // namespace kelvaris::testing

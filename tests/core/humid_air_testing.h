#pragma once
// Small helpers shared by the humid-air tests.

#include "closeness.h"
#include "core/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace humid_air_testing {

inline constexpr double P0 = 101325.0; // [Pa] standard pressure

// The code of the FluidError that f raises, or "no error".
inline std::string code_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const kelvaris::core::FluidError& e) {
        return e.code;
    }
    return "no error";
}

inline void expect_rel(double actual, double expected, double rel) {
    EXPECT_TRUE(kelvaris::testing::close(actual, expected, rel));
}

} // namespace humid_air_testing

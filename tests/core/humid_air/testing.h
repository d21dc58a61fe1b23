#pragma once
// Small helpers shared by the humid-air tests, which take them with
// `using namespace humid_air_testing;`.

#include "../closeness.h"
#include "core/coolprop.h"
#include "core/errors.h"
#include "core/properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <string>

#include "core/humid_air.h"

namespace humid_air_testing {

namespace ha = kelvaris::core::humid_air;
using ha::HaKey;
using kelvaris::core::Engine;
using kelvaris::core::FluidError;

inline constexpr double P0 = 101325.0; // [Pa] standard pressure

// The code of the FluidError that f raises, or "no error".
inline std::string code_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const FluidError& e) {
        return e.code;
    }
    return "no error";
}

// Air at T [K] and RH [–], at standard pressure unless P [Pa] is given.
inline ha::HumidAirProps air(double T, double RH, double P = P0) {
    return ha::state({P, "T_RH", {{HaKey::T, T}, {HaKey::RH, RH}}}).props;
}

// A process request at standard pressure; the type's parameters are the caller's.
inline ha::ProcessRequest request(const char* type, const ha::HumidAirProps& in,
                                  double flow = 1.0) {
    ha::ProcessRequest r;
    r.type = type;
    r.P = P0;
    r.in = in;
    r.flow = flow;
    return r;
}

// The library calls that f makes when it is handed an engine of its own.
template <class F> std::size_t calls_of(F&& f) {
    kelvaris::core::CountingLibrary counting(kelvaris::core::property_library());
    Engine engine(counting);
    f(engine);
    return counting.count();
}

inline void expect_rel(double actual, double expected, double rel) {
    EXPECT_TRUE(kelvaris::testing::close(actual, expected, rel));
}

} // namespace humid_air_testing

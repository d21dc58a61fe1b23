#pragma once
// Evenly and geometrically spaced grids of doubles, shared by the diagram and humid-air
// geometry.

#include <vector>

namespace kelvaris::core {

// n evenly spaced values from a to b (falling when a > b), both ends exact: start + i·step,
// the last one b itself. Empty for n <= 0; {a} for n == 1.
std::vector<double> linspace(double a, double b, int n);

// n geometrically spaced values from a to b (both > 0), both ends exact.
std::vector<double> geomspace(double a, double b, int n);

} // namespace kelvaris::core

// Round value series for axes and isolines.
#include "core/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kelvaris::core;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct SeriesCase {
    const char* name;
    // The count is a double like the limits, so that NaN, infinity and huge counts can be passed
    // too.
    double lo, hi, n;
    std::vector<double> expected;
};

// Makes a failed comparison readable; with six decimals, a difference in the last bits doesn't
// show here.
std::string show(const std::vector<double>& v) {
    std::string s;
    for (double x : v)
        s += std::to_string(x) + " ";
    return s;
}

} // namespace

TEST(NiceLinear, DocumentedSeries) {
    // The ideal step, span / n, goes up to a round one: 30 / 10 = 3 becomes 5, and 4000 / 14,
    // about 286, becomes 500. Values are multiples of the step, so 0.1..0.9 with step 1 holds
    // none. The ends are left out in the other rows, but 0..1 with n 1 keeps both.
    const std::vector<SeriesCase> cases = {
        {"0..100", 0, 100, 10, {10, 20, 30, 40, 50, 60, 70, 80, 90}},
        {"-40..60", -40, 60, 10, {-30, -20, -10, 0, 10, 20, 30, 40, 50}},
        {"0..30", 0, 30, 10, {5, 10, 15, 20, 25}},
        {"0..70", 0, 70, 10, {10, 20, 30, 40, 50, 60}},
        {"0..7", 0, 7, 10, {1, 2, 3, 4, 5, 6}},
        {"0..4000 n14", 0, 4000, 14, {500, 1000, 1500, 2000, 2500, 3000, 3500}},
        {"0..1 n2", 0, 1, 2, {0.5}},
        {"0..1 n1", 0, 1, 1, {0, 1}},
        {"0.1..0.9 n1", 0.1, 0.9, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = nice_linear(c.lo, c.hi, c.n);
        EXPECT_EQ(got, c.expected) << show(got);
    }
}

// The values are start + i × step in doubles, with their rounding, never cleaned.
TEST(NiceLinear, CarriesDoubleRounding) {
    const auto got = nice_linear(0.5, 0.9);
    // Compared exactly: the last value is 0.55 + 6 × 0.05, which comes out just above 0.85 in
    // doubles.
    EXPECT_EQ(got, (std::vector<double>{0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.8500000000000001}))
        << show(got);
}

TEST(NiceLinear, InvalidIntervalsGiveEmpty) {
    // Unusable limits, and counts that are zero, negative or NaN, give an empty series and no
    // exception; only a count that is too large throws.
    const std::vector<SeriesCase> cases = {
        {"equal", 1, 1, 10, {}},
        {"falling", 2, 1, 10, {}},
        {"n 0", 0, 1, 0, {}},
        {"n negative", 0, 1, -3, {}},
        {"n NaN", 0, 1, NaN, {}},
        {"lo NaN", NaN, 1, 10, {}},
        {"hi NaN", 0, NaN, 10, {}},
        {"lo -inf", -Inf, 1, 10, {}},
        {"hi inf", 0, Inf, 10, {}},
        // The span overflows to infinity; the ideal step underflows below the smallest double.
        {"overflowing span", -1e308, 1e308, 10, {}},
        {"subnormal span", 0, 4.9406564584124654e-324, 10, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nice_linear(c.lo, c.hi, c.n), c.expected);
    }
}

// The whole series is built, so a count no chart could draw is refused as a caller's error
// instead of exhausting the memory.
TEST(NiceLinear, CountsBeyondTheLimitAreRefused) {
    for (double n : {NICE_MAX_COUNT + 1, 1e9, 1e300, Inf}) {
        SCOPED_TRACE(n);
        EXPECT_THROW(nice_linear(0, 1, n), std::invalid_argument);
        // The count is checked before the limits, since a NaN limit alone would give an empty
        // series.
        EXPECT_THROW(nice_linear(NaN, 1, n), std::invalid_argument);
    }
    // The limit itself is still accepted. With both ends included, n steps make n + 1 values,
    // hence the upper bound.
    const auto most = nice_linear(0, 1, NICE_MAX_COUNT);
    EXPECT_GT(most.size(), 1000u);
    EXPECT_LE(most.size(), static_cast<std::size_t>(NICE_MAX_COUNT) + 1);
}

TEST(NiceLinear, ExtremeFiniteIntervals) {
    // Large but finite spans still give a sane series.
    const auto big = nice_linear(0, 1e300);
    ASSERT_FALSE(big.empty());
    EXPECT_LE(big.size(), 12u);
    // The span is only a few thousand times the spacing of doubles near 1, so rounding could push
    // a value past an end. An empty series would pass here.
    const auto tiny = nice_linear(1.0, 1.0 + 1e-12);
    EXPECT_LE(tiny.size(), 12u);
    for (double v : tiny)
        EXPECT_TRUE(v >= 1.0 && v <= 1.0 + 1e-12);
}

TEST(NiceLog, DocumentedSeries) {
    // Built with std::pow, because the comparison below is exact and a last-bit difference would
    // fail it.
    std::vector<double> decades, every_second;
    for (int k = 0; k <= 10; ++k)
        decades.push_back(std::pow(10.0, k));
    for (int k = 0; k <= 20; k += 2)
        every_second.push_back(std::pow(10.0, k));
    // The wider the interval, the fewer values each decade gets: 1, 2, 5 over two decades, 1, 3
    // over five, 1 over ten, and every second decade over twenty. Limits that are themselves such
    // values are kept, unlike in most linear rows. A lower limit of zero or less has no logarithm
    // and gives an empty series.
    const std::vector<SeriesCase> cases = {
        {"1e5..1e7", 1e5, 1e7, 10, {1e5, 2e5, 5e5, 1e6, 2e6, 5e6, 1e7}},
        {"0.01..1000",
         0.01,
         1000,
         10,
         {0.01, 3 * std::pow(10.0, -2), 0.1, 0.30000000000000004, 1, 3, 10, 30, 100, 300, 1000}},
        {"1..1e10", 1, 1e10, 10, decades},
        {"1..1e20", 1, 1e20, 10, every_second},
        {"1..1e6 n3", 1, 1e6, 3, {1, 100, 10000, 1000000}},
        {"3..7", 3, 7, 10, {5}},
        {"0..10", 0, 10, 10, {}},
        {"1..1", 1, 1, 10, {}},
        {"hi inf", 1, Inf, 10, {}},
        {"lo NaN", NaN, 10, 10, {}},
        {"lo negative", -1, 10, 10, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = nice_log(c.lo, c.hi, c.n);
        EXPECT_EQ(got, c.expected) << show(got);
    }
    // Index 3 is 3 × 0.1 with its rounding, pinned here for the default count as well.
    EXPECT_EQ(nice_log(0.01, 1000)[3], 0.30000000000000004);
}

TEST(NiceLog, WholeDoubleRangeStaysBounded) {
    // From the smallest subnormal to the largest double there are over 630 decades, so staying
    // within 400 values means skipping some. At the ends a power of ten can underflow to 0 or
    // overflow to infinity, which the loop rules out.
    const auto got = nice_log(5e-324, 1.7976931348623157e308);
    ASSERT_FALSE(got.empty());
    EXPECT_LE(got.size(), 400u);
    for (double v : got)
        EXPECT_TRUE(std::isfinite(v) && v > 0);
}

// compute_diagram end to end on the real library: request completion, errors, families and
// values, logarithmic axes, and the property-against-temperature chart.
#include "core/diagrams.h"

#include "core/coolprop.h"
#include "core/errors.h"
#include "core/properties.h"

#include "diagrams_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kelvaris::core;
using namespace diagrams_test;

namespace {

// Fed in as a range bound and as a pressure, because ordered comparisons with NaN are false and a
// plain "min above max" test would let it pass.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Sets only the fluid and the diagram type. The other fields keep their defaults, so each test
// shows exactly which option it changes.
DiagramRequest request(const FluidDescriptor& fluid, const std::string& type) {
    DiagramRequest r;
    r.fluid = fluid;
    r.type = type;
    return r;
}

// Merges only neighbouring lines of one family, so the result also checks grouping: lines T, T, S
// give {T, S}, but T, S, T gives {T, S, T} and fails a comparison with {T, S}.
std::vector<std::string> families_of(const DiagramData& d) {
    std::vector<std::string> out;
    for (const auto& l : d.isolines)
        if (out.empty() || out.back() != l.family)
            out.push_back(l.family);
    return out;
}

// Keeps the drawing order and any duplicates, so comparing the result with a list checks order and
// repetition as well as the values.
std::vector<double> values_of(const DiagramData& d, const std::string& family) {
    std::vector<double> out;
    for (const auto& l : d.isolines)
        if (l.family == family)
            out.push_back(l.value);
    return out;
}

// Both fields must match exactly, so an empty detail demands an empty detail. Only FluidError is
// caught; an exception of another type leaves the helper and fails the calling test.
void expect_error(const DiagramRequest& r, const std::string& code, const std::string& detail) {
    try {
        compute_diagram(r);
        ADD_FAILURE() << "no error, expected " << code;
    } catch (const FluidError& e) {
        EXPECT_EQ(e.code, code);
        EXPECT_EQ(e.detail, detail);
    }
}

} // namespace

// A request without families, values or range must fall back to the defaults. In the Celsius
// check, adding 1000 keeps the fmod argument positive for isotherms below 0 °C: -10 °C becomes
// 990, remainder 0. A remainder near 5 is accepted too, because rounding can leave a multiple of 5
// slightly short, such as 4.9999999999.
TEST(DiagramCompute, DefaultPhDiagramHasDomeAndDefaultFamilies) {
    const auto d = compute_diagram(request(heos("R134a"), "ph"));
    EXPECT_EQ(d.type, "ph");
    EXPECT_EQ(d.x, "H");
    EXPECT_EQ(d.y, "P");
    EXPECT_FALSE(d.xlog);
    EXPECT_TRUE(d.ylog);
    // Fatal on failure, because the next check dereferences the dome.
    ASSERT_TRUE(d.dome);
    EXPECT_TRUE(d.dome->crit);
    EXPECT_EQ(families_of(d), (std::vector<std::string>{"T", "S", "Q"}));
    EXPECT_EQ(values_of(d, "Q").size(), 9u);
    const auto def = default_range(heos("R134a"));
    EXPECT_EQ(d.range.Tmin, def.Tmin);
    EXPECT_EQ(d.range.Pmax, def.Pmax);
    for (const auto& l : d.isolines) {
        ASSERT_EQ(l.x.size(), l.y.size());
        ASSERT_FALSE(l.x.empty());
        // Only the ends must be finite. Points inside a line may be NaN, which marks a gap, but a
        // line must not start or end with one.
        EXPECT_TRUE(std::isfinite(l.x.front()) && std::isfinite(l.y.front()));
        EXPECT_TRUE(std::isfinite(l.x.back()) && std::isfinite(l.y.back()));
    }
    // Isotherms in °C (the default unit): round in Celsius.
    for (double T : values_of(d, "T"))
        EXPECT_TRUE(near(std::fmod(T - 273.15 + 1000.0, 5.0), 0.0, 0, 1e-9) ||
                    near(std::fmod(T - 273.15 + 1000.0, 5.0), 5.0, 0, 1e-9))
            << T;
}

TEST(DiagramCompute, FamiliesNoneEmptyOrNotOffered) {
    auto r = request(heos("R134a"), "ph");
    // An explicit empty list differs from leaving the field unset: unset draws the default
    // families, empty draws no isolines and keeps the dome.
    r.families = std::vector<std::string>{};
    auto d = compute_diagram(r);
    EXPECT_TRUE(d.isolines.empty());
    EXPECT_TRUE(d.dome);

    // A family that the diagram type does not offer yields no lines and no error, whereas an
    // unknown diagram type is refused.
    for (const auto& [type, fam] : std::vector<std::pair<std::string, std::string>>{
             {"pv", "D"}, {"ph", "X"}, {"ph", "H"}, {"ts", "T"}}) {
        SCOPED_TRACE(testing::Message() << type << '/' << fam);
        r = request(heos("R134a"), type);
        r.families = std::vector<std::string>{fam};
        EXPECT_TRUE(compute_diagram(r).isolines.empty());
    }
}

TEST(DiagramCompute, CustomValuesInTheirOrderAutomaticOtherwise) {
    const auto fluid = heos("Water");
    struct Case {
        std::string name;
        std::vector<std::string> families;
        // Each family has several possible states: a list of values is drawn as given, an empty
        // list draws nothing, and nullopt gives the automatic values.
        std::vector<std::pair<std::string, std::optional<std::vector<double>>>> values;
        std::vector<double> want_T; // empty: automatic (compared with auto_values)
        bool auto_T;
        std::size_t n_P; // isobars wanted; SIZE_MAX: automatic
    };
    // Marks "same count as auto_values"; 0 cannot serve, since it is a real expectation for cases
    // that draw no isobars.
    const auto automatic = std::numeric_limits<std::size_t>::max();
    // clang-format off
    const std::vector<Case> cases = {
        {"custom T, automatic P", {"T", "P"}, {{"T", std::vector<double>{350.0, 300.0}}},
         {350.0, 300.0}, false, automatic},
        {"empty T", {"T", "P"}, {{"T", std::vector<double>{}}}, {}, false, automatic},
        {"none T", {"T"}, {{"T", std::nullopt}}, {}, true, 0},
        {"P values not drawn", {"T"}, {{"P", std::vector<double>{1e5}}}, {}, true, 0},
    };
    // clang-format on
    const auto rng = default_range(fluid);
    // The requests below set neither range nor units, so the default range and default units must
    // reproduce the automatic values exactly.
    const auto autoT = auto_values(fluid, "T", rng, DEFAULT_UNITS());
    const auto autoP = auto_values(fluid, "P", rng, DEFAULT_UNITS());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = request(fluid, "hs"); // offers both T and P
        r.families = c.families;
        r.values = c.values;
        const auto d = compute_diagram(r);
        // Exact comparison: 350 stays ahead of 300, so custom values are neither sorted nor
        // rounded.
        EXPECT_EQ(values_of(d, "T"), c.auto_T ? autoT : c.want_T);
        // The last case supplies a P value but asks only for T, so it expects 0 isobars: values
        // alone do not switch a family on.
        EXPECT_EQ(values_of(d, "P").size(), c.n_P == automatic ? autoP.size() : c.n_P);
    }
}

TEST(DiagramCompute, RangeOverridesKeepTheDefaultsTheyDoNotName) {
    auto r = request(heos("Water"), "ts");
    RangeOverrides o;
    // Only Tmax is named; the other three bounds must come out equal to the defaults, bit for bit.
    o.Tmax = 500.0;
    r.range = o;
    const auto d = compute_diagram(r);
    const auto def = default_range(heos("Water"));
    EXPECT_EQ(d.range.Tmin, def.Tmin);
    EXPECT_EQ(d.range.Tmax, 500.0);
    EXPECT_EQ(d.range.Pmin, def.Pmin);
    EXPECT_EQ(d.range.Pmax, def.Pmax);
}

TEST(DiagramCompute, ErrorCodes) {
    struct Case {
        std::string name;
        FluidDescriptor fluid;
        std::string type;
        RangeOverrides range;
        std::string code, detail;
    };
    // Lets the table state the four bounds in the order Tmin, Tmax, Pmin, Pmax, with none for a
    // bound left at its default.
    auto R = [](std::optional<double> tmin, std::optional<double> tmax, std::optional<double> pmin,
                std::optional<double> pmax) {
        return RangeOverrides{tmin, tmax, pmin, pmax};
    };
    const auto none = std::nullopt;
    const std::vector<Case> cases = {
        {"incompressible p-h", incomp("MEG", 0.3), "ph", {}, "diagram_not_supported", "ph"},
        {"unknown type", heos("Water"), "xyz", {}, "diagram_not_supported", "xyz"},
        {"Tmin above Tmax", heos("Water"), "ph", R(400.0, 300.0, none, none), "bad_range", ""},
        {"Pmin zero", heos("Water"), "ph", R(none, none, 0.0, none), "bad_range", ""},
        {"Pmin equals Pmax", heos("Water"), "ph", R(none, none, 1e5, 1e5), "bad_range", ""},
        {"Pmin above Pmax", heos("Water"), "prop_t", R(none, none, 2e5, 1e5), "bad_range", ""},
        {"Tmin negative", heos("Water"), "prop_t", R(-5.0, none, none, none), "bad_range", ""},
        {"NaN Tmax", heos("Water"), "ts", R(none, NaN, none, none), "bad_range", ""},
        {"infinite Pmax", heos("Water"), "ph", R(none, none, none, INF), "bad_range", ""},
        {"infinite Tmax", heos("Water"), "prop_t", R(none, INF, none, none), "bad_range", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = request(c.fluid, c.type);
        // The {} entries give a range that is present but names no bound, so the first two cases
        // fail on the type alone.
        r.range = c.range;
        expect_error(r, c.code, c.detail);
    }
}

TEST(DiagramCompute, LineCountsBeyondTheLimitAreRefusedBeforeAnyLibraryCall) {
    CountingLibrary counting(property_library());
    Engine engine(counting);
    // Covers the first refused count and the largest int, where arithmetic such as n + 1 would
    // overflow if it ran before the limit check.
    for (int n : {MAX_LINES_PER_FAMILY + 1, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(n);
        auto r = request(heos("R134a"), "ph");
        r.n_lines = n;
        EXPECT_THROW(compute_diagram(r, engine), std::invalid_argument);
    }
    // Must come before the accepted request below, which uses the same counting engine.
    EXPECT_EQ(counting.count(), 0u);
    auto r = request(heos("R134a"), "ts");
    r.families = std::vector<std::string>{"P"};
    // The limit itself is still allowed.
    r.n_lines = MAX_LINES_PER_FAMILY;
    EXPECT_FALSE(compute_diagram(r, engine).isolines.empty());
}

TEST(DiagramCompute, LogarithmicAxesHoldOnlyPositiveCoordinates) {
    auto r = request(heos("Water"), "pv");
    r.families = std::vector<std::string>{"T", "H", "S", "Q"};
    const auto d = compute_diagram(r);
    ASSERT_FALSE(d.isolines.empty());
    for (const auto& l : d.isolines)
        for (std::size_t i = 0; i < l.x.size(); ++i) {
            // Written as "not <= 0" rather than "> 0" so that NaN gap points pass: every ordered
            // comparison with NaN is false.
            EXPECT_FALSE(l.x[i] <= 0) << l.family << " " << l.value;
            EXPECT_FALSE(l.y[i] <= 0) << l.family << " " << l.value;
        }
}

TEST(DiagramCompute, EveryTypeWorksForPureAndZeotropicFluids) {
    for (const char* name : {"Water", "R134a", "R407C", "R410A", "R404A"}) {
        for (const char* type : {"ph", "ts", "hs", "pv", "pt"}) {
            SCOPED_TRACE(std::string(name) + " " + type);
            const auto d = compute_diagram(request(heos(name), type));
            ASSERT_TRUE(d.dome);
            EXPECT_GT(d.dome->x.size(), 500u);
            EXPECT_FALSE(d.isolines.empty());
            // Gaps are allowed here, but a line made up entirely of NaN is not.
            for (const auto& l : d.isolines)
                EXPECT_GT(count_finite(l.x), 0u);
        }
    }
}

TEST(DiagramCompute, DefaultIsothermsAndIsobarsMeetTheDomeWithoutBreaks) {
    // Where every state of the window can be computed, no line has a gap at the saturation line.
    struct Case {
        std::string fluid, type, family;
    };
    const std::vector<Case> cases = {
        {"R134a", "ph", "T"}, {"Water", "ts", "P"}, {"CO2", "ts", "P"}, {"R134a", "ts", "P"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fluid + " " + c.type + " " + c.family);
        auto r = request(heos(c.fluid), c.type);
        r.families = std::vector<std::string>{c.family};
        const auto d = compute_diagram(r);
        // Keeps the loop below from passing on an empty or nearly empty set of lines.
        ASSERT_GT(d.isolines.size(), 3u);
        for (const auto& l : d.isolines) {
            SCOPED_TRACE(l.value);
            EXPECT_EQ(count_finite(l.x), l.x.size());
            EXPECT_EQ(count_finite(l.y), l.y.size());
        }
    }
}

TEST(DiagramCompute, ZeotropicIsothermCrossesTheDomeOnPh) {
    // R407C at 280 K on p–h: the pressure falls from the bubble to the dew pressure across the
    // dome instead of staying flat.
    auto r = request(heos("R407C"), "ph");
    r.families = std::vector<std::string>{"T"};
    r.values = {{"T", std::vector<double>{280.0}}};
    const auto d = compute_diagram(r);
    ASSERT_EQ(d.isolines.size(), 1u);
    const auto& p = d.isolines[0].y;
    // Fixes the sampling that the indices below rely on: 120 and 160 are the two ends of the dome
    // crossing, with 120 points before it (0 to 119) and 120 after it (161 to 280).
    ASSERT_EQ(p.size(), 281u);
    EXPECT_TRUE(near(p[120], 7.054e5, 1e-3));
    EXPECT_TRUE(near(p[160], 5.817e5, 1e-3));
    EXPECT_TRUE(monotonic(p, false));
}

// --- property against temperature -------------------------------------------------------------

namespace {

// Leaves Pmin and Pmax unset, so a test that needs them fills them in on the returned request.
DiagramRequest prop_t_request(const FluidDescriptor& fluid, std::vector<double> pressures,
                              double tmin, double tmax, std::string prop = "CP") {
    auto r = request(fluid, "prop_t");
    r.pressures = std::move(pressures);
    r.prop = std::move(prop);
    r.range = RangeOverrides{tmin, tmax, std::nullopt, std::nullopt};
    return r;
}

} // namespace

TEST(DiagramPropT, RecordFormAndPressureList) {
    struct Case {
        std::vector<double> pressures;
        std::vector<double> want;
    };
    // An empty list falls back to 1e5. Zero, negative and NaN entries are dropped, while the rest
    // keep their order and duplicates: {1e5, NaN, -3e5, 1e5} leaves {1e5, 1e5}.
    const std::vector<Case> cases = {
        {{}, {1e5}},
        {{2e5, 0.0, 1e5}, {2e5, 1e5}},
        {{1e5, NaN, -3e5, 1e5}, {1e5, 1e5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressures.size());
        const auto d = compute_diagram(prop_t_request(heos("Water"), c.pressures, 300, 500));
        EXPECT_EQ(d.type, "prop_t");
        EXPECT_EQ(d.x, "T");
        EXPECT_EQ(d.y, "CP");
        EXPECT_FALSE(d.xlog || d.ylog);
        EXPECT_FALSE(d.dome);
        EXPECT_EQ(d.range.Tmin, 300.0);
        EXPECT_EQ(d.range.Tmax, 500.0);
        EXPECT_EQ(values_of(d, "P"), c.want);
    }
}

TEST(DiagramPropT, ErrorsBeforeAnythingIsComputed) {
    for (const char* prop : {"T", "P", "Q", "SIGMA", "XX"}) {
        SCOPED_TRACE(prop);
        // The pressure list {0.0} would itself be refused as bad_range, so getting
        // unknown_property shows that the property is checked first.
        expect_error(prop_t_request(heos("Water"), {0.0}, 300, 500, prop), "unknown_property",
                     prop);
    }
    // A list whose entries are all unusable is an error, unlike an empty list, which takes the
    // default pressure.
    expect_error(prop_t_request(heos("Water"), {0.0, -1e5}, 300, 500), "bad_range", "");
    expect_error(prop_t_request(heos("Water"), {NaN}, 300, 500), "bad_range", "");
    // Pmin = Pmax is a valid window for this chart.
    auto r = prop_t_request(heos("Water"), {1e5}, 300, 500);
    r.range->Pmin = 1e5;
    r.range->Pmax = 1e5;
    EXPECT_EQ(compute_diagram(r).isolines.size(), 1u);
}

TEST(DiagramPropT, PureFluidBreaksAtTheBoilingPointOnly) {
    const auto fluid = heos("Water");
    auto d = compute_diagram(prop_t_request(fluid, {1e5, 3e7}, 300, 500, "H"));
    ASSERT_EQ(d.isolines.size(), 2u);
    // Below the critical pressure: 361 points, one NaN at the boiling temperature.
    const auto& sub = d.isolines[0];
    ASSERT_EQ(sub.x.size(), 361u);
    // The break is carried by y alone; x stays finite at every point, including the boiling
    // temperature.
    EXPECT_EQ(count_finite(sub.x), 361u);
    const double tb = *detail::sat_scalar(fluid, "P", 1e5, 0.0, "T");
    std::size_t nan_at = 0, nans = 0;
    for (std::size_t i = 0; i < sub.y.size(); ++i)
        if (std::isnan(sub.y[i])) {
            ++nans;
            nan_at = i;
        }
    EXPECT_EQ(nans, 1u);
    EXPECT_EQ(sub.x[nan_at], tb);
    EXPECT_LT(sub.x[nan_at - 1], tb);
    // Not strict, because a regular sample may fall exactly on the boiling temperature and then
    // follows the inserted NaN point.
    EXPECT_GE(sub.x[nan_at + 1], tb);
    // Liquid enthalpy below, vapour enthalpy above: the jump is the latent heat.
    EXPECT_LT(sub.y[nan_at - 1], 5e5);
    EXPECT_GT(sub.y[nan_at + 1], 2.6e6);
    // Above the critical pressure: 360 points, no break.
    const auto& sup = d.isolines[1];
    EXPECT_EQ(sup.x.size(), 360u);
    EXPECT_EQ(count_finite(sup.y), 360u);
}

TEST(DiagramPropT, BoilingPointOutsideTheWindowIsTrimmed) {
    // Water boils near 280 K at 1 kPa, below the window: the curve starts at Tmin.
    const auto d = compute_diagram(prop_t_request(heos("Water"), {1e3}, 300, 500));
    ASSERT_EQ(d.isolines.size(), 1u);
    // No boiling point is inserted, so the count is 360 rather than 361.
    EXPECT_EQ(d.isolines[0].x.size(), 360u);
    EXPECT_EQ(d.isolines[0].x.front(), 300.0);
    EXPECT_EQ(count_finite(d.isolines[0].y), 360u);
}

TEST(DiagramPropT, ZeotropicGlideIsBlankedWhole) {
    const auto fluid = heos("R407C");
    const auto d = compute_diagram(prop_t_request(fluid, {5e5}, 220, 320, "D"));
    ASSERT_EQ(d.isolines.size(), 1u);
    const auto& l = d.isolines[0];
    // Quality 0 gives the bubble temperature and quality 1 the dew temperature; for this blend
    // they differ at constant pressure, and the span between them is the glide.
    const double tl = *detail::sat_scalar(fluid, "P", 5e5, 0.0, "T");
    const double tv = *detail::sat_scalar(fluid, "P", 5e5, 1.0, "T");
    ASSERT_GT(tv - tl, 4.0);
    ASSERT_EQ(l.x.size(), 361u);
    std::size_t inside = 0;
    for (std::size_t i = 0; i < l.x.size(); ++i) {
        // The band is widened by one part in a million on each side, so samples lying practically
        // on either saturation temperature count as inside.
        const bool glide = tl * 0.999999 < l.x[i] && l.x[i] < tv * 1.000001;
        if (glide)
            ++inside;
        // Checks both directions: each point in the glide must be NaN and each point outside it
        // must have a value.
        EXPECT_EQ(std::isnan(l.y[i]), glide || l.x[i] == tl) << "T = " << l.x[i];
    }
    // Guards against a glide that holds hardly any samples. 360 temperatures spread evenly over
    // 100 K lie about 0.28 K apart, so more than 4 K holds at least 14.
    EXPECT_GT(inside, 10u);
}

TEST(DiagramPropT, IncompressibleLiquidHasNoBreak) {
    const auto fluid = incomp("MEG", 0.3);
    const auto rng = default_range(fluid);
    auto r = request(fluid, "prop_t");
    const auto d = compute_diagram(r);
    ASSERT_EQ(d.isolines.size(), 1u);
    const auto& l = d.isolines[0];
    // The curve may have fewer than 360 points but not more, since no break point is added, and
    // those that remain must all have values.
    EXPECT_LE(l.x.size(), 360u);
    EXPECT_GT(l.x.size(), 300u);
    EXPECT_EQ(count_finite(l.y), l.y.size());
    EXPECT_EQ(d.range.Tmin, rng.Tmin);
    EXPECT_EQ(d.y, "CP");
}

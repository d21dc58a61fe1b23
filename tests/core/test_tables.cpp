// Property tables against the real property library.
#include "core/tables.h"

#include "core/coolprop.h"
#include "core/errors.h"
#include "core/properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace kelvaris::core;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

const FluidDescriptor WATER{"Water", "HEOS", std::nullopt};
// A zeotropic blend: at one temperature its bubble and dew pressures differ, which gives the
// saturation table separate pressure columns for the two sides.
const FluidDescriptor R407C{"R407C", "HEOS", std::nullopt};
const FluidDescriptor MEG{"MEG", "INCOMP", 0.3};

// Fills both P and T so that one helper serves every kind; an isobar holds P and an isotherm holds
// T. For props, no value means the default columns, while the {{}} passed by many tests is an
// empty list, which leaves only the fixed leading columns.
PropertyTableRequest request(const FluidDescriptor& fluid, std::string kind, double start,
                             double stop, double step,
                             std::optional<std::vector<std::string>> props = std::nullopt) {
    PropertyTableRequest r;
    r.fluid = fluid;
    r.kind = std::move(kind);
    r.start = start;
    r.stop = stop;
    r.step = step;
    r.P = 101325.0;
    r.T = 300.0;
    r.props = std::move(props);
    return r;
}

std::vector<double> column(const PropertyTable& t, std::size_t c) {
    std::vector<double> out;
    for (const auto& row : t.values)
        out.push_back(row[c]);
    return out;
}

// ADD_FAILURE is used because the fatal assertions of GoogleTest need a function returning void.
// The test runs on after a miss, so the 0 returned is merely an index that can still be read.
std::size_t index_of(const PropertyTable& t, const std::string& key, Side side) {
    for (std::size_t c = 0; c < t.columns.size(); ++c)
        if (t.columns[c] == TableColumn{key, side})
            return c;
    ADD_FAILURE() << "no column " << key;
    return 0;
}

// Checks code and detail together. Only FluidError is caught; any other exception leaves the
// helper and fails the test through GoogleTest.
void expect_error(const PropertyTableRequest& r, const std::string& code,
                  const std::string& detail) {
    try {
        property_table(r);
        ADD_FAILURE() << "no error";
    } catch (const FluidError& e) {
        EXPECT_EQ(e.code, code);
        EXPECT_EQ(e.detail, detail);
    }
}

std::vector<std::string> keys_of(const std::vector<TableColumn>& columns) {
    std::vector<std::string> keys;
    for (const auto& c : columns)
        keys.push_back(c.key);
    return keys;
}

} // namespace

TEST(TablesConstants, KeyListsFollowTheVocabulary) {
    // The two lists differ at the end: saturation has R, which needs both the liquid and the vapor
    // side, and leaves out Q, which is constant on each side. Single-phase tables have Q and no R.
    // T and P are in neither list, because the table places them itself.
    EXPECT_EQ(SAT_PROPS(),
              (std::vector<std::string>{"D", "v", "H", "S", "U", "CP", "CV", "K", "W", "MU", "NU",
                                        "L", "A", "PR", "BETA", "Z", "SIGMA", "R"}));
    EXPECT_EQ(SINGLE_PROPS(),
              (std::vector<std::string>{"D", "v", "H", "S", "U", "CP", "CV", "K", "W", "MU", "NU",
                                        "L", "A", "PR", "BETA", "Z", "Q", "SIGMA"}));
    EXPECT_EQ(kinds_for(WATER), TABLE_KINDS());
    EXPECT_EQ(kinds_for(MEG), std::vector<std::string>{"isobar"});
    EXPECT_EQ(MAX_ROWS, 5000u);
}

// The grid, seen through the first column of an isobar without property columns.
TEST(TablesGrid, PointsAndCounts) {
    struct Case {
        const char* name;
        double start, stop, step;
        std::vector<double> expected;
    };
    // Points are start + i × step, and stop is appended when the steps do not reach it: 0 to 1 by
    // 0.3 gives four points and then 1. In the last case 0.3 / 0.1 comes out just below 3, so
    // plain truncation would lose a step. The count has to tolerate that, and the final point is
    // then 0.1 × 3 as computed, with no second point for stop.
    const std::vector<Case> cases = {
        {"start = stop", 1000, 1000, 10, {1000}},
        {"stop appended", 0, 1, 0.3, {0, 0.3, 0.6, 3 * 0.3, 1}},
        {"step beyond span", 1000, 1500, 1e6, {1000, 1500}},
        {"short division still counts", 0, 0.3, 0.1, {0, 0.1, 0.2, 0.1 * 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Many of these temperatures are far from any usable state. That does not disturb the
        // grid, because an isobar keeps the rows of failed points.
        const auto t = property_table(request(MEG, "isobar", c.start, c.stop, c.step, {{}}));
        EXPECT_EQ(column(t, 0), c.expected);
        EXPECT_EQ(t.rows, c.expected.size());
    }
    EXPECT_NE(0.3 * 3, 0.9); // the fourth point is 3 × 0.3, just below 0.9, as computed
}

// Pressures of liquid water, so that the 5000 points evaluate quickly.
TEST(TablesGrid, RowLimit) {
    // From 1e5 to 1e5 + 4999 in steps of 1 there are exactly 5000 points, the most allowed.
    auto t = property_table(request(WATER, "isotherm", 1e5, 1e5 + 4999, 1, {{}}));
    EXPECT_EQ(t.rows, 5000u);
    // The limit applies to the stepped points, before stop is appended. Half a step more still
    // gives 5000 of them, plus the appended stop, so the table may have 5001 rows.
    t = property_table(request(WATER, "isotherm", 1e5, 1e5 + 4999.5, 1, {{}}));
    EXPECT_EQ(t.rows, 5001u);
    EXPECT_EQ(t.values.back()[0], 1e5 + 4999.5);
    EXPECT_EQ(t.phase->size(), 5001u);
    // One whole step more makes 5001 stepped points, which is refused.
    expect_error(request(WATER, "isotherm", 1e5, 1e5 + 5000, 1, {{}}), "too_many_rows", "5000");
}

TEST(TablesGrid, BadAndEnormousRanges) {
    struct Case {
        const char* name;
        double start, stop, step;
        const char* code;
    };
    const double tiny = std::numeric_limits<double>::denorm_min();
    // Finite inputs can still overflow: the span from -1.7e308 to 1.7e308 is infinite, and so is
    // 1e300 divided by the smallest double. These count as too many rows, not as a bad range. The
    // comparison with the limit has to be made in floating point, since converting such a value to
    // an integer is undefined. In the last case the quotient is 5000, which means 5001 points.
    const std::vector<Case> cases = {
        {"step 0", 0, 1, 0, "bad_range"},
        {"negative step", 0, 1, -1, "bad_range"},
        {"falling", 2, 1, 0.1, "bad_range"},
        {"NaN start", NaN, 1, 0.1, "bad_range"},
        {"NaN stop", 0, NaN, 0.1, "bad_range"},
        {"NaN step", 0, 1, NaN, "bad_range"},
        {"infinite stop", 0, Inf, 1, "bad_range"},
        {"infinite start", -Inf, 1, 1, "bad_range"},
        {"infinite step", 0, 1, Inf, "bad_range"},
        {"span overflows", -1.7e308, 1.7e308, 1, "too_many_rows"},
        {"quotient overflows", 0, 1e300, tiny, "too_many_rows"},
        {"huge count", 0, 1e30, 1, "too_many_rows"},
        {"just over", 0, 5000 * 0.1, 0.1, "too_many_rows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The detail carries the row limit for too_many_rows and stays empty for bad_range.
        expect_error(request(WATER, "isotherm", c.start, c.stop, c.step), c.code,
                     std::string(c.code) == "too_many_rows" ? "5000" : "");
    }
}

TEST(TablesErrors, KindCheckedFirstThenRange) {
    // Kind and range are both wrong here, and the kind must be the one reported.
    expect_error(request(WATER, "bogus", NaN, NaN, NaN), "table_not_supported", "bogus");
    expect_error(request(MEG, "sat_T", 300, 310, 1), "table_not_supported", "sat_T");
    expect_error(request(MEG, "isotherm", 1e5, 2e5, 1e4), "table_not_supported", "isotherm");
    expect_error(request(MEG, "isobar", 300, 0, 1), "bad_range", "");
    // The limit is tested on the requested grid, not on the rows that would survive: nearly all
    // these temperatures lie above the critical point and would drop out anyway.
    expect_error(request(WATER, "sat_T", 0, 1e9, 1), "too_many_rows", "5000");
    const auto t = property_table(request(MEG, "isobar", 280, 300, 10));
    EXPECT_EQ(t.rows, 3u);
    for (const auto& phase : *t.phase)
        EXPECT_EQ(phase, "liquid");
}

TEST(TablesSaturation, WaterByTemperatureDefaultColumns) {
    const auto t = property_table(request(WATER, "sat_T", 353.15, 373.15, 10));
    // Two-sided properties take a liquid column followed by a vapor column. R belongs to both
    // sides, so it has a single column, placed straight after the two H columns it is computed
    // from.
    const std::vector<TableColumn> expected = {
        {"T", Side::None}, {"P", Side::None}, {"D", Side::L}, {"D", Side::V},
        {"v", Side::L},    {"v", Side::V},    {"H", Side::L}, {"H", Side::V},
        {"R", Side::None}, {"S", Side::L},    {"S", Side::V}};
    EXPECT_EQ(t.columns, expected);
    // Saturation tables carry no phase list, because the side of each column already tells the
    // phase.
    EXPECT_FALSE(t.phase);
    ASSERT_EQ(t.rows, 3u);
    const auto& last = t.values.back();
    EXPECT_EQ(last[0], 373.15);
    EXPECT_NEAR(last[1], 101418, 50); // IAPWS-95 saturation pressure at 100 °C
    EXPECT_NEAR(last[2], 958.35, 0.1);
    for (const auto& row : t.values) {
        EXPECT_NEAR(row[4] * row[2], 1.0, 1e-12); // v = 1 / D on each side
        EXPECT_NEAR(row[5] * row[3], 1.0, 1e-12);
        // Exact equality is intended: R must be the difference of the two values in this very row,
        // not a separately computed quantity.
        EXPECT_EQ(row[8], row[7] - row[6]); // latent heat = H″ − H′
        EXPECT_NEAR(row[10] - row[9], row[8] / row[0], 1e-6 * row[8] / row[0]); // s″ − s′ = r / T
    }
}

TEST(TablesSaturation, ByPressureHasPressureFirst) {
    const auto t = property_table(request(WATER, "sat_P", 101325, 201325, 50000, {{"H"}}));
    // T and P swap places when the table runs over pressure, so the variable being stepped is
    // always the first column.
    EXPECT_EQ(t.columns,
              (std::vector<TableColumn>{
                  {"P", Side::None}, {"T", Side::None}, {"H", Side::L}, {"H", Side::V}}));
    ASSERT_EQ(t.rows, 3u);
    EXPECT_NEAR(t.values[0][1], 373.124, 0.01);
}

TEST(TablesSaturation, ColumnFilteringRepeatsAndEmpty) {
    // T and P are already fixed columns, Q is no saturation property and X is unknown, so all four
    // are dropped without an error. A repeated D is kept and gives its pair of columns twice.
    auto t = property_table(request(WATER, "sat_T", 300, 300, 1, {{"T", "P", "Q", "X", "D", "D"}}));
    EXPECT_EQ(t.columns, (std::vector<TableColumn>{{"T", Side::None},
                                                   {"P", Side::None},
                                                   {"D", Side::L},
                                                   {"D", Side::V},
                                                   {"D", Side::L},
                                                   {"D", Side::V}}));
    EXPECT_EQ(t.values[0][2], t.values[0][4]);
    t = property_table(request(WATER, "sat_T", 300, 300, 1, {{}}));
    EXPECT_EQ(keys_of(t.columns), (std::vector<std::string>{"T", "P"}));
}

TEST(TablesSaturation, RowsWithoutSaturationDropOut) {
    // Above the critical temperature (647.096 K) there is no saturation state.
    const auto t = property_table(request(WATER, "sat_T", 600, 700, 10));
    EXPECT_EQ(column(t, 0), (std::vector<double>{600, 610, 620, 630, 640}));
    // When every row drops out the result is an error, not an empty table.
    expect_error(request(WATER, "sat_T", 700, 800, 10), "no_saturation", "");
}

TEST(TablesSaturation, MixtureShowsBubbleAndDewPoints) {
    const auto t = property_table(request(R407C, "sat_T", 260, 280, 10));
    // One column more than the eleven of water, because P is split into a liquid and a vapor side.
    ASSERT_EQ(t.columns.size(), 12u);
    EXPECT_EQ(t.columns[1], (TableColumn{"P", Side::L}));
    EXPECT_EQ(t.columns[2], (TableColumn{"P", Side::V}));
    // The columns are looked up by key, since the extra pressure column shifts the positions used
    // in the water test.
    const auto h_l = index_of(t, "H", Side::L);
    const auto h_v = index_of(t, "H", Side::V);
    const auto r = index_of(t, "R", Side::None);
    for (const auto& row : t.values) {
        EXPECT_GT(row[1], row[2]); // a zeotropic blend boils above its dew pressure
        EXPECT_EQ(row[r], row[h_v] - row[h_l]);
    }
}

TEST(TablesSingle, IsobarDefaultColumnsAndPhases) {
    const auto t = property_table(request(WATER, "isobar", 300, 400, 50));
    EXPECT_EQ(keys_of(t.columns),
              (std::vector<std::string>{"T", "D", "v", "H", "S", "CP", "MU", "L", "PR"}));
    for (const auto& c : t.columns)
        EXPECT_EQ(c.side, Side::None);
    ASSERT_EQ(t.rows, 3u);
    // At 101325 Pa water boils near 373.1 K, so 300 K and 350 K are liquid and 400 K is gas.
    EXPECT_EQ(*t.phase, (std::vector<std::string>{"liquid", "liquid", "gas"}));
    EXPECT_NEAR(t.values[0][1], 996.5, 0.1);
    for (const auto& row : t.values)
        EXPECT_NEAR(row[2] * row[1], 1.0, 1e-12);
}

TEST(TablesSingle, IsothermAndEmptyColumns) {
    // T is dropped even though the first column is P: the isotherm holds it constant. Q is a valid
    // column here, unlike in saturation tables, and a repeated H stays.
    auto t = property_table(request(WATER, "isotherm", 1e5, 3e5, 1e5, {{"Q", "T", "H", "H"}}));
    EXPECT_EQ(keys_of(t.columns), (std::vector<std::string>{"P", "Q", "H", "H"}));
    EXPECT_EQ(column(t, 0), (std::vector<double>{1e5, 2e5, 3e5}));
    t = property_table(request(WATER, "isobar", 300, 310, 5, {{}}));
    EXPECT_EQ(t.columns.size(), 1u);
    // The phase list does not depend on the columns asked for; it has one entry per row even when
    // only T is shown.
    EXPECT_EQ(t.phase->size(), 3u);
}

TEST(TablesSingle, FailedPointsStayAsNaNRows) {
    // 100 K is far below water's triple point: no state, but the row stays with a phase.
    const auto t = property_table(request(WATER, "isobar", 100, 300, 100));
    ASSERT_EQ(t.rows, 3u);
    // Unlike a saturation table, which drops such rows, an isobar keeps the stepped temperature
    // and puts NaN in the property columns.
    EXPECT_TRUE(std::isnan(t.values[0][1]));
    EXPECT_EQ(t.values[0][0], 100.0);
    EXPECT_EQ(t.phase->size(), 3u);
    EXPECT_FALSE(std::isnan(t.values[2][1]));
}

// A table costs the same number of library calls whatever its length: never one per row.
TEST(TablesSingle, LibraryCallsDoNotGrowWithRows) {
    struct Case {
        const char* kind;
        double start, step;
    };
    for (const Case& c :
         {Case{"isobar", 300, 0.5}, Case{"sat_T", 300, 0.5}, Case{"sat_P", 1e5, 1000}}) {
        SCOPED_TRACE(c.kind);
        CountingLibrary counting(property_library());
        // The engine lives outside the lambda, so its caches last across the calls. It works on
        // the counting library, which must therefore be declared first and outlive it.
        Engine engine(counting);
        auto calls = [&](int rows) {
            // Clears the call record only; the engine's caches stay warm.
            counting.clear();
            // The stop is chosen so that the grid has exactly the wanted rows: 400 rows from 300 K
            // by 0.5 K end at 499.5 K, still below water's critical temperature.
            property_table(request(WATER, c.kind, c.start, c.start + c.step * (rows - 1), c.step),
                           engine);
            return counting.count();
        };
        calls(2); // warms the saturation caches
        // The order in which the two arguments are evaluated is unspecified. That does no harm, as
        // each call clears the record first and the caches are already warm.
        EXPECT_EQ(calls(20), calls(400));
    }
}

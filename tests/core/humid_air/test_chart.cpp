// Chart lines and coordinates: every line is checked against the library's own value of its
// family at its points, the Mollier skew against its definition, and the coordinate
// transforms by round trips through `state`.
#include "core/humid_air.h"

#include "testing.h"

#include "core/coolprop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace humid_air_testing;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

ha::ChartParams params(const char* type, double Tmin = 263.15, double Tmax = 323.15,
                       double Wmax = 0.03) {
    ha::ChartParams p;
    p.type = type;
    p.P = P0;
    p.Tmin = Tmin;
    p.Tmax = Tmax;
    p.Wmax = Wmax;
    return p;
}

std::vector<const kelvaris::core::Isoline*> family(const ha::ChartData& c, const char* f) {
    std::vector<const kelvaris::core::Isoline*> out;
    for (const auto& l : c.lines)
        if (l.family == f)
            out.push_back(&l);
    return out;
}

std::vector<double> values_in_celsius(const ha::ChartData& c, const char* f) {
    std::vector<double> v;
    for (const auto* l : family(c, f))
        v.push_back(std::round((l->value - 273.15) * 1e6) / 1e6);
    return v;
}

} // namespace

TEST(HumidAirChart, BadWindowsAreRefused) {
    struct Case {
        const char* name;
        double Tmin, Tmax, Wmax, P, step;
    };
    const Case cases[] = {
        {"equal temperatures", 300, 300, 0.02, P0, 5},
        {"reversed temperatures", 310, 300, 0.02, P0, 5},
        {"no humidity", 263.15, 323.15, 0.0, P0, 5},
        {"no pressure", 263.15, 323.15, 0.02, 0.0, 5},
        {"NaN temperature", NaN, 323.15, 0.02, P0, 5},
        {"NaN pressure beyond the atmosphere", 263.15, 323.15, 0.02,
         ha::pressure_from_altitude(50000.0), 5},
        {"zero isotherm step", 263.15, 323.15, 0.02, P0, 0.0},
        {"NaN isotherm step", 263.15, 323.15, 0.02, P0, NaN},
        {"isotherm step for millions of lines", 263.15, 323.15, 0.02, P0, 1e-6},
        {"window above boiling", 400, 450, 0.02, P0, 5},
        // No saturated air at all, and no finite Mollier skew.
        {"pressure below the vapour pressure", 263.15, 323.15, 0.02, 100.0, 5},
    };
    for (const char* type : {"mollier", "psychro"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(type) + ": " + c.name);
            ha::ChartParams p = params(type, c.Tmin, c.Tmax, c.Wmax);
            p.P = c.P;
            p.temp_step = c.step;
            EXPECT_EQ(code_of([&] { ha::chart(p); }), "bad_range");
        }
    }
}

TEST(HumidAirChart, IsothermsAreRoundInTheDisplayScale) {
    ha::ChartParams p = params("psychro", 263.15, 323.15);
    p.families = std::vector<std::string>{"T"};
    EXPECT_EQ(values_in_celsius(ha::chart(p), "T"),
              (std::vector<double>{-5, 0, 5, 10, 15, 20, 25, 30, 35, 40, 45}));
    // 323.15 − 253.15 is a hair below 70 in doubles: 13 intervals aimed at, so a step of 10.
    p.Tmin = 253.15;
    EXPECT_EQ(values_in_celsius(ha::chart(p), "T"), (std::vector<double>{-10, 0, 10, 20, 30, 40}));
    // In kelvin the round values are whole kelvins.
    p.units_T_offset = 0.0;
    const ha::ChartData kelvin = ha::chart(p); // held: family() points into it
    for (const auto* l : family(kelvin, "T"))
        EXPECT_EQ(std::fmod(l->value, 10.0), 0.0);
}

TEST(HumidAirChart, MollierSkewAndEnthalpyLines) {
    const ha::ChartParams p = params("mollier", 253.15, 323.15, 0.025);
    const ha::ChartData c = ha::chart(p);
    // The definition of the skew: the 0 °C isotherm is level over its first 0.001 kg/kg.
    const double h0 = ha::detail::ha(HaKey::H, HaKey::T, 273.15, HaKey::W, 0.0, P0);
    const double h1 = ha::detail::ha(HaKey::H, HaKey::T, 273.15, HaKey::W, 0.001, P0);
    EXPECT_DOUBLE_EQ(c.shear, (h1 - h0) / 0.001);
    EXPECT_DOUBLE_EQ(c.shear, ha::mollier_shear(P0));
    expect_rel(c.shear, 2.501e6, 2e-3); // the latent heat of water at 0 °C
    ha::HumidAirProps a, b;
    a.W = 0.0;
    a.H = h0;
    b.W = 0.001;
    b.H = h1;
    EXPECT_NEAR(ha::to_chart_xy(a, c).second, ha::to_chart_xy(b, c).second, 1e-6);

    const auto H = family(c, "H");
    ASSERT_GT(H.size(), 5u);
    for (const auto* l : H) {
        SCOPED_TRACE(l->value);
        ASSERT_EQ(l->x.size(), 25u);
        EXPECT_EQ(std::fmod(l->value, 1000.0), 0.0); // stepped in kJ/kg
        for (std::size_t i = 0; i < l->x.size(); ++i) {
            EXPECT_NEAR(l->y[i] + c.shear * l->x[i], l->value, 1e-6);
            EXPECT_GE(l->x[i], 0.0);
            EXPECT_LE(l->x[i], p.Wmax);
        }
        // It ends on saturation or on the upper edge, never beyond saturation.
        const double w_end = l->x.back();
        const double T_end = ha::detail::ha(HaKey::T, HaKey::H, l->value, HaKey::W, w_end, P0);
        if (std::isfinite(T_end)) {
            EXPECT_LE(w_end, ha::saturation_w(T_end, P0) * 1.01);
        }
    }
    ASSERT_TRUE(c.Tticks);
    ASSERT_EQ(c.Tticks->size(), family(c, "T").size());
    for (const auto& [y, T] : *c.Tticks) {
        SCOPED_TRACE(T);
        EXPECT_DOUBLE_EQ(y, ha::detail::ha(HaKey::H, HaKey::T, T, HaKey::W, 0.0, P0));
    }
    EXPECT_TRUE(std::is_sorted(c.Tticks->begin(), c.Tticks->end()));
    EXPECT_TRUE(family(c, "V").empty());
}

TEST(HumidAirChart, VolumeAndWetBulbLinesBelongToThePsychrometricChart) {
    // Asked for on a Mollier chart they give no lines, while the chart itself is complete.
    ha::ChartParams p = params("mollier", 253.15, 323.15, 0.025);
    p.families = std::vector<std::string>{"V", "TWB"};
    const ha::ChartData c = ha::chart(p);
    EXPECT_TRUE(c.lines.empty());
    EXPECT_FALSE(c.sat.x.empty());
    ASSERT_TRUE(c.Tticks);
    EXPECT_FALSE(c.Tticks->empty());
}

TEST(HumidAirChart, EveryLineHoldsItsValue) {
    ha::ChartParams p = params("psychro");
    p.families = std::vector<std::string>{"TWB", "V", "H", "T", "RH"};
    const ha::ChartData c = ha::chart(p);
    EXPECT_EQ(c.shear, 0.0);
    EXPECT_FALSE(c.Tticks);
    // Families in the fixed order, each ascending, whatever the order asked for.
    const std::vector<std::string> order = {"RH", "T", "H", "V", "TWB"};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        while (pos < order.size() && c.lines[i].family != order[pos])
            ++pos;
        ASSERT_LT(pos, order.size()) << "line " << i << " out of order";
        if (i > 0 && c.lines[i - 1].family == c.lines[i].family) {
            EXPECT_LT(c.lines[i - 1].value, c.lines[i].value);
        }
    }
    struct Check {
        const char* family;
        HaKey key;
        double rel; // linear models of H, V and the wet bulb are close, not exact
        double abs;
        std::size_t min_points;
    };
    const Check checks[] = {{"RH", HaKey::RH, 1e-5, 0, 3},
                            {"H", HaKey::H, 1e-3, 5.0, 2},
                            {"V", HaKey::V, 1e-3, 0, 2},
                            {"TWB", HaKey::TWB, 5e-4, 0, 2}};
    for (const auto& ch : checks) {
        const auto lines = family(c, ch.family);
        ASSERT_FALSE(lines.empty()) << ch.family;
        for (const auto* l : lines) {
            SCOPED_TRACE(std::string(ch.family) + " " + std::to_string(l->value));
            ASSERT_EQ(l->x.size(), l->y.size());
            EXPECT_GE(l->x.size(), ch.min_points);
            const std::vector<double> actual =
                ha::detail::ha(ch.key, HaKey::T, l->x, HaKey::W, l->y, P0);
            double tol = ch.rel * std::abs(l->value) + ch.abs;
            // At and below 0 °C the lines book the water as liquid at 273.16 K, while the
            // library takes the wet bulb over ice.
            if (ch.key == HaKey::TWB && l->value <= 273.16)
                tol = 1.0;
            for (std::size_t i = 0; i < l->x.size(); ++i) {
                EXPECT_NEAR(actual[i], l->value, tol);
                EXPECT_GE(l->y[i], 0.0);
                EXPECT_LE(l->y[i], p.Wmax);
                EXPECT_LE(l->y[i], ha::saturation_w(l->x[i], P0) * (1 + 1e-9));
                if (ch.key == HaKey::TWB) {
                    EXPECT_GE(l->x[i], l->value); // never colder than its wet bulb
                }
            }
        }
    }
    for (const auto* l : family(c, "T")) {
        ASSERT_EQ(l->x.size(), 40u);
        EXPECT_TRUE(std::all_of(l->x.begin(), l->x.end(), [&](double x) { return x == l->value; }));
        EXPECT_EQ(l->y.front(), 0.0);
        EXPECT_DOUBLE_EQ(l->y.back(), std::min(ha::saturation_w(l->value, P0), p.Wmax));
    }
}

TEST(HumidAirChart, SaturationLineReachesTheUpperEdgeWithinItsTolerance) {
    ha::ChartParams p = params("psychro", 263.15, 323.15);
    // Put the upper edge just below the saturation humidity of one grid temperature.
    const double step = (p.Tmax - p.Tmin) / 399.0;
    const double Tk = p.Tmin + 300 * step;
    p.Wmax = ha::saturation_w(Tk, P0) / 1.00005;
    p.families = std::vector<std::string>{};
    const ha::ChartData c = ha::chart(p);
    EXPECT_TRUE(c.lines.empty());
    ASSERT_EQ(c.sat.x.size(), 301u);
    EXPECT_NEAR(c.sat.x.back(), Tk, 1e-9);
    EXPECT_GT(c.sat.y.back(), p.Wmax);
    EXPECT_LE(c.sat.y.back(), p.Wmax * 1.0001);
    EXPECT_EQ(c.sat.x.front(), p.Tmin);
    EXPECT_EQ(c.range.Wmax, p.Wmax);
}

TEST(HumidAirChart, EmptyFamiliesStillGiveSaturationAndTicks) {
    ha::ChartParams p = params("mollier", 253.15, 323.15, 0.025);
    p.families = std::vector<std::string>{};
    const ha::ChartData c = ha::chart(p);
    EXPECT_TRUE(c.lines.empty());
    EXPECT_FALSE(c.sat.x.empty());
    ASSERT_TRUE(c.Tticks);
    EXPECT_FALSE(c.Tticks->empty());
    // Saturation in Mollier coordinates: y + shear·x is the saturated enthalpy.
    const std::size_t i = c.sat.x.size() / 2;
    const double H = c.sat.y[i] + c.shear * c.sat.x[i];
    const double T = ha::detail::ha(HaKey::T, HaKey::H, H, HaKey::W, c.sat.x[i], P0);
    EXPECT_NEAR(ha::saturation_w(T, P0), c.sat.x[i], 1e-6 * c.sat.x[i]);
}

TEST(HumidAirChart, WholeLinesAreEvaluatedAsArrays) {
    // A default Mollier chart: a few dozen array calls, not one per point.
    ha::ChartData c;
    const std::size_t calls =
        calls_of([&](Engine& e) { c = ha::chart(params("mollier", 253.15, 323.15, 0.025), e); });
    EXPECT_LT(calls, 100u);
    std::size_t points = 0;
    for (const auto& l : c.lines)
        points += l.x.size();
    EXPECT_GT(points, 10 * calls);
}

TEST(HumidAirCoordinates, RoundTripsThroughState) {
    const ha::HumidAirProps s =
        ha::state({P0, "T_RH", {{HaKey::T, 298.15}, {HaKey::RH, 0.45}}}).props;
    for (const char* type : {"mollier", "psychro"}) {
        SCOPED_TRACE(type);
        const ha::ChartData c = ha::chart(params(type, 253.15, 323.15, 0.025));
        const auto [x, y] = ha::to_chart_xy(s, c);
        const ha::ChartInput in = ha::from_chart_xy(x, y, c);
        const ha::HumidAirState back = ha::state({P0, in.pair, in.values});
        EXPECT_NEAR(*back.props.T, *s.T, 1e-6);
        EXPECT_NEAR(*back.props.W, *s.W, 1e-12);
        if (std::string(type) == "psychro") {
            EXPECT_EQ(in.pair, "T_W");
            EXPECT_EQ(in.values.at(HaKey::T), *s.T);
            EXPECT_EQ(in.values.at(HaKey::W), *s.W);
        } else {
            EXPECT_EQ(in.pair, "H_W");
            EXPECT_NEAR(in.values.at(HaKey::H), *s.H, 1e-8 * *s.H);
            EXPECT_EQ(in.values.at(HaKey::W), *s.W);
        }
    }
}

TEST(HumidAirCoordinates, PointsWithoutValues) {
    ha::ChartData mollier;
    mollier.type = "mollier";
    mollier.shear = 2.5e6;
    // The axis W = 0 is dry air of enthalpy y.
    const ha::ChartInput dry = ha::from_chart_xy(0.0, 30000.0, mollier);
    EXPECT_EQ(dry.pair, "H_W");
    EXPECT_EQ(dry.values.at(HaKey::H), 30000.0);
    EXPECT_EQ(dry.values.at(HaKey::W), 0.0);
    ha::HumidAirProps no_h;
    no_h.T = 300.0;
    no_h.W = 0.01;
    const auto [x, y] = ha::to_chart_xy(no_h, mollier);
    EXPECT_EQ(x, 0.01);
    EXPECT_TRUE(std::isnan(y));
    ha::HumidAirProps no_w = no_h;
    no_w.W.reset();
    no_w.H = 50000.0;
    EXPECT_TRUE(std::isnan(ha::to_chart_xy(no_w, mollier).first));
    // Another type without skew: x = W and y = H.
    ha::ChartData plain;
    plain.type = "other";
    ha::HumidAirProps s = no_h;
    s.H = 50000.0;
    EXPECT_EQ(ha::to_chart_xy(s, plain), std::make_pair(0.01, 50000.0));
    // Psychrometric: T and W pass on, NaN for none.
    ha::ChartData psychro;
    psychro.type = "psychro";
    const auto [t, w] = ha::to_chart_xy(no_w, psychro);
    EXPECT_EQ(t, 300.0);
    EXPECT_TRUE(std::isnan(w));
}

TEST(HumidAirCoordinates, FogIsReachedThroughTheMollierChart) {
    // A point right of saturation on the Mollier chart is a fog state; on the psychrometric
    // chart the same air is refused.
    const ha::ChartData c = ha::chart(params("mollier", 253.15, 323.15, 0.025));
    const double ws = ha::saturation_w(288.15, P0);
    ha::HumidAirProps fog;
    fog.W = ws + 0.003;
    fog.H = ha::detail::ha(HaKey::H, HaKey::T, 288.15, HaKey::W, ws, P0) +
            0.003 * ha::detail::water_h(288.15);
    const auto [x, y] = ha::to_chart_xy(fog, c);
    const ha::ChartInput in = ha::from_chart_xy(x, y, c);
    const ha::HumidAirState s = ha::state({P0, in.pair, in.values});
    EXPECT_TRUE(s.fog);
    EXPECT_NEAR(*s.props.T, 288.15, 1e-5);
    ha::ChartData psychro;
    psychro.type = "psychro";
    const ha::ChartInput back = ha::from_chart_xy(*s.props.T, *s.props.W, psychro);
    EXPECT_EQ(code_of([&] { ha::state({P0, back.pair, back.values}); }), "supersaturated");
}

// A kept chart serves a redraw of the same window without a library call, also with fewer
// families and after another chart in between; its lines are those of a chart computed anew.
TEST(HumidAirChart, KeptChartsAreRedrawnWithoutTheLibrary) {
    kelvaris::core::CountingLibrary counting(kelvaris::core::property_library());
    Engine engine(counting);
    ha::ChartMemo memo;
    auto with = [](ha::ChartParams p, std::vector<std::string> families, double P = P0) {
        p.families = std::move(families);
        p.P = P;
        return p;
    };
    const ha::ChartParams all = with(params("psychro"), {"RH", "T", "H", "V", "TWB"});
    const struct Case {
        const char* what;
        ha::ChartParams asked;
        bool computed;
    } cases[] = {
        {"first drawing", all, true},
        {"the same again", all, false},
        {"one family off", with(params("psychro"), {"RH", "H", "V", "TWB"}), false},
        {"no family", with(params("psychro"), {}), false},
        {"the other chart", with(params("mollier"), {"RH", "T"}), true},
        {"switched back", with(params("psychro"), {"T", "RH"}), false},
        {"another pressure", with(params("psychro"), {"T"}, 90000.0), true},
        {"a wider window", with(params("psychro", 263.15, 333.15), {"T"}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        counting.clear();
        const ha::ChartData kept = memo.chart(c.asked, engine);
        EXPECT_EQ(counting.count() > 0, c.computed);
        const ha::ChartData fresh = ha::chart(c.asked);
        ASSERT_EQ(kept.lines.size(), fresh.lines.size());
        for (std::size_t i = 0; i < fresh.lines.size(); ++i) {
            EXPECT_EQ(kept.lines[i].family, fresh.lines[i].family);
            EXPECT_EQ(kept.lines[i].value, fresh.lines[i].value);
            EXPECT_EQ(kept.lines[i].y, fresh.lines[i].y);
        }
        EXPECT_EQ(kept.sat.y, fresh.sat.y);
    }
}

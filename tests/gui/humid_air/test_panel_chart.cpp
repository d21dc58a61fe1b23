// The humid-air chart: the chart record built from real chart data (lines, legend, texts,
// points where the tables say they are, arrows, axes), the drawing and its controls, saving the
// picture, and the pointer (crosshair read-out and double-click) on the real chart.
#include "panel_fixture.h"

#include "../unit_change_case.h"

#include "../plot/widget_probe.h"
#include "core/coolprop.h"
#include "core/humid_air.h"
#include "core/properties.h"
#include "gui/humid_air/chart_drawing.h"
#include "gui/labels.h"

#define QCUSTOMPLOT_USE_LIBRARY
#include <qcustomplot.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <cmath>
#include <limits>
#include <set>

using namespace humid_panel_test;
using gui::ChartSpec;

namespace {

constexpr double P0 = 101325.0;

// Calculates a chart directly, without the tab, over the ranges the tab starts with: −20 to 50 °C
// and 25 g/kg for Mollier, −10 to 50 °C and 30 g/kg for the psychrometric chart. The type is
// compared as a std::string, since == on two char pointers would compare addresses.
ha::ChartData chart_of(const char* type, std::vector<std::string> families) {
    ha::ChartParams p;
    p.type = type;
    p.P = P0;
    p.Tmin = type == std::string("psychro") ? 263.15 : 253.15;
    p.Tmax = 323.15;
    p.Wmax = type == std::string("psychro") ? 0.03 : 0.025;
    p.families = std::move(families);
    return ha::chart(p);
}

// Two points, a heater from the first and a mix of the heated air with the second.
ha::Recomputation computed() {
    std::vector<ha::HumidAirItem> items = {
        ha::PointItem{"T_RH", {{{HaKey::T, 303.15}, {HaKey::RH, 0.4}}}},
        ha::PointItem{"T_RH", {{{HaKey::T, 283.15}, {HaKey::RH, 0.8}}}}};
    ha::ProcessItem heat;
    heat.type = "heat";
    // Indices count from 0 and run over the points, process outlets included. The heater therefore
    // starts from the 10 °C, 80 % point and its outlet at 25 °C becomes point 2. The mix joins
    // point 0 with point 2 and gives point 3. The arrow checks further down rely on this
    // numbering.
    heat.from = 1;
    heat.flow = 1.0;
    heat.params.T2 = 298.15;
    items.push_back(heat);
    ha::ProcessItem mix;
    mix.type = "mix";
    mix.from = 0;
    mix.flow = 1.0;
    mix.mix = ha::MixInlet{2, 0.5, false};
    items.push_back(mix);
    // The callback hands every text back unchanged, so no translation enters the results.
    return ha::recompute(items, P0, [](std::string_view t) { return std::string(t); });
}

// Gathers the legend entries in drawing order. A family that named itself on more than one line
// would appear here more than once.
std::vector<QString> legends(const ChartSpec& figure) {
    std::vector<QString> out;
    for (const auto& c : figure.curves)
        if (!c.legend.isEmpty())
            out.push_back(c.legend);
    return out;
}

// std::get throws if the table cell holds something other than a number, so an empty cell ends the
// test instead of being compared as 0.
double number(const core::Cell& c) { return std::get<double>(c); }

} // namespace

TEST(HumidAirChartSpec, MollierLinesLegendTextsAndTicks) {
    // The families are asked for in the order H, T, RH, while the legend below is expected as RH,
    // T, H. That shows the request decides what is drawn but not in which order.
    const ha::ChartData data = chart_of("mollier", {"H", "T", "RH"});
    const ha::Recomputation r = computed();
    const auto& units = core::DEFAULT_UNITS();
    const ChartSpec figure = gui::humid_air::chart_spec(data, units, {r.points, r.procs, P0, true});

    ASSERT_EQ(figure.curves.size(), data.lines.size() + 1);
    // The calculation's line order, each family's name once, saturation last.
    EXPECT_EQ(legends(figure), (std::vector<QString>{"Relativna vlažnost φ", "Izoterme t",
                                                     "Entalpija h", "Zasićenje (φ = 100 %)"}));
    const ChartSpec::Curve& sat = figure.curves.back();
    EXPECT_EQ(sat.color, QColor("#1a2a6c"));
    EXPECT_EQ(sat.lw, 2.0);
    EXPECT_EQ(sat.zorder, 5);
    // Curve i belongs to line i; the extra curve at the end is the saturation line checked above.
    // Labels are made from SI values: RH 0.4 reads "40 %" and 40000 J/kg reads "40".
    for (std::size_t i = 0; i < data.lines.size(); ++i) {
        SCOPED_TRACE(i);
        const core::Isoline& line = data.lines[i];
        const ChartSpec::Curve& c = figure.curves[i];
        EXPECT_EQ(c.lw, line.family == "T" ? 0.9 : 0.8);
        EXPECT_EQ(c.zorder, 2);
        EXPECT_EQ(c.alpha, 0.9);
        if (line.family == "T") {
            EXPECT_EQ(c.color, QColor("#d64545"));
            EXPECT_TRUE(c.text.isEmpty()); // named by the y ticks
            EXPECT_EQ(c.pos, 0.85);
        } else if (line.family == "RH") {
            EXPECT_EQ(c.text, core::compact(line.value * 100, 3) + " %");
            EXPECT_EQ(c.pos, 0.9);
        } else {
            EXPECT_EQ(c.text, core::compact(line.value / 1000, 4));
            EXPECT_EQ(c.pos, 0.45);
        }
        // Each axis converted on its own: the shear stays in the values.
        EXPECT_EQ(c.x.front(), line.x.front() * 1000);
        // EXPECT_EQ compares doubles exactly, so the factor is written as a multiplication by
        // 0.001; a division by 1000 can round differently in the last digit.
        EXPECT_EQ(c.y.front(), line.y.front() * 0.001);
    }
    ASSERT_TRUE(data.Tticks);
    ASSERT_EQ(figure.yticks.size(), data.Tticks->size());
    // A tick pairs a position on the sheared enthalpy axis in J/kg with a temperature in kelvin.
    // The position goes to kJ/kg and the text to °C, so 293.15 K is written "20".
    for (std::size_t i = 0; i < figure.yticks.size(); ++i) {
        EXPECT_EQ(figure.yticks[i].first, (*data.Tticks)[i].first / 1000);
        EXPECT_EQ(figure.yticks[i].second, core::compact((*data.Tticks)[i].second - 273.15, 4));
    }
    // The y axis holds the window's temperatures: the −20 °C isotherm, which falls from dry to
    // saturated air, at its foot, and the 50 °C isotherm up to the window's top (25 g/kg).
    ASSERT_TRUE(figure.ylim);
    // Height of a state on the Mollier chart in kJ/kg: its enthalpy less shear times humidity
    // ratio. Any check of a y coordinate on this chart needs the same subtraction.
    const auto y_at = [](double T, double W) {
        return (ha::detail::ha(HaKey::H, HaKey::T, T, HaKey::W, W, P0) -
                ha::mollier_shear(P0) * W) /
               1000;
    };
    EXPECT_NEAR(figure.ylim->first, y_at(253.15, ha::saturation_w(253.15, P0)), 1e-9);
    // Confirms that the saturated end is the lower one. Starting the axis at the dry end of the
    // −20 °C isotherm would cut off its foot.
    EXPECT_LT(figure.ylim->first, y_at(253.15, 0.0));
    EXPECT_NEAR(figure.ylim->second, y_at(323.15, 0.025), 1e-9);
    EXPECT_EQ(figure.xlim, (std::pair{0.0, 25.0}));
    EXPECT_EQ(figure.x_label, "Sadržaj vlage x [g/kg]");
    EXPECT_EQ(figure.y_label, "Temperatura t [°C]");
    // The title writes 1.01325 bar as 1,0132, one digit shorter than the tab's status text does.
    EXPECT_EQ(figure.title, "Mollier h–x dijagram — p = 1,0132 bar");
}

TEST(HumidAirChartSpec, PsychrometricTextsAndNoTicks) {
    const ha::ChartData data = chart_of("psychro", {"RH", "H", "T", "V", "TWB"});
    const ha::Recomputation r = computed();
    const ChartSpec figure =
        gui::humid_air::chart_spec(data, core::DEFAULT_UNITS(), {r.points, r.procs, P0, true});
    // Five families plus the saturation curve.
    EXPECT_EQ(legends(figure).size(), 6u);
    for (std::size_t i = 0; i < data.lines.size(); ++i) {
        const core::Isoline& line = data.lines[i];
        const QString text = figure.curves[i].text;
        // The isotherms carry their unit here, as in "20 °C", because this chart has no
        // temperature ticks on the y axis to name them. The wet-bulb lines show the bare number,
        // which also tells the two families apart.
        if (line.family == "T") {
            EXPECT_EQ(text, core::compact(line.value - 273.15, 4) + " °C");
        }
        if (line.family == "TWB") {
            EXPECT_EQ(text, core::compact(line.value - 273.15, 4));
        }
        if (line.family == "V") {
            EXPECT_EQ(text, core::compact(line.value, 3));
        }
    }
    EXPECT_TRUE(figure.yticks.empty());
    EXPECT_EQ(figure.xlim, (std::pair{-10.0, 50.0}));
    EXPECT_NEAR(figure.ylim->second, 30.0, 1e-12);
    EXPECT_EQ(figure.x_label, "Temperatura t [°C]");

    // Labels off: no texts, the same legend.
    const ChartSpec plain =
        gui::humid_air::chart_spec(data, core::DEFAULT_UNITS(), {r.points, r.procs, P0, false});
    EXPECT_EQ(legends(plain), legends(figure));
    for (const auto& c : plain.curves)
        EXPECT_TRUE(c.text.isEmpty());
}

// Every point sits where the points table says it is, and each inlet of a process gives one
// arrow to its outlet, the first stream's first.
TEST(HumidAirChartSpec, PointsSitWhereTheTablesSayAndArrowsJoinThem) {
    // The points table serves as the reference because it converts the same results on its own
    // path. Columns 1, 3 and 4 hold t, x and h in display units.
    const ha::Recomputation r = computed();
    const auto& units = core::DEFAULT_UNITS();
    const gui::humid_air::TableData table = gui::humid_air::point_table_data(r.points, units);
    for (const char* type : {"psychro", "mollier"}) {
        SCOPED_TRACE(type);
        const ha::ChartData data = chart_of(type, {});
        const ChartSpec figure =
            gui::humid_air::chart_spec(data, units, {r.points, r.procs, P0, true});
        ASSERT_EQ(figure.points.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            const auto& row = table.rows[i];
            const double t = number(row[1]), x = number(row[3]), h = number(row[4]);
            const ChartSpec::Point& p = figure.points[i];
            // Names count from 1 while process indices count from 0, so the point named "3" is
            // index 2.
            EXPECT_EQ(p.name, QString::number(i + 1));
            if (std::string(type) == "psychro") {
                EXPECT_NEAR(p.x, t, 1e-9);
                EXPECT_NEAR(p.y, x, 1e-9);
            } else {
                EXPECT_NEAR(p.x, x, 1e-9);
                // Both divisions by 1000 are conversions: the shear goes from J/kg to kJ/kg and x
                // from g/kg to kg/kg. For h = 40 and x = 20 the height is 40 − shear/1000 · 0.02.
                EXPECT_NEAR(p.y, h - data.shear / 1000 * x / 1000, 1e-9); // h − shear·W in kJ/kg
            }
        }
        ASSERT_EQ(figure.segments.size(), 3u); // heat: one; mix: two
        // Ends are compared exactly, because an arrow must start and finish on the very
        // coordinates of its points. The indices work here because all four points are drawn; with
        // one left out, positions in figure.points would shift.
        auto joins = [&](const ChartSpec::Segment& s, int from, int to) {
            return s.x == std::pair{figure.points[from].x, figure.points[to].x} &&
                   s.y == std::pair{figure.points[from].y, figure.points[to].y};
        };
        EXPECT_TRUE(joins(figure.segments[0], 1, 2));
        EXPECT_TRUE(joins(figure.segments[1], 0, 3));
        EXPECT_TRUE(joins(figure.segments[2], 2, 3));
    }
}

// A point without a chart position is left out with its arrows; the others keep theirs.
TEST(HumidAirChartSpec, PointWithoutAPositionIsLeftOut) {
    const ha::ChartData data = chart_of("psychro", {});
    std::vector<ha::HumidAirPoint> points(3);
    for (int i = 0; i < 3; ++i) {
        points[i].name = std::to_string(i + 1);
        points[i].props.T = 290.0 + i;
        points[i].props.W = 0.005 + 0.001 * i;
    }
    // Without a humidity ratio the middle point has no y coordinate. The second process starts
    // from it and must vanish with it, while the first runs from point 0 to point 2, past the gap.
    points[1].props.W.reset();
    std::vector<ha::HumidAirProcess> procs(2);
    procs[0].from = 0;
    procs[0].to = 2;
    procs[1].from = 1;
    procs[1].to = 2;
    const ChartSpec figure =
        gui::humid_air::chart_spec(data, core::DEFAULT_UNITS(), {points, procs, P0, true});
    ASSERT_EQ(figure.points.size(), 2u);
    // The third point keeps its name although it is now second in the figure. Its arrow must
    // likewise be found by the original index 2, which no longer exists in the shortened list.
    EXPECT_EQ(figure.points[1].name, "3");
    ASSERT_EQ(figure.segments.size(), 1u);
    // 290 K is shown as 16.85 °C and 292 K as 18.85 °C.
    EXPECT_NEAR(figure.segments[0].x.first, 290.0 - 273.15, 1e-9);
    EXPECT_NEAR(figure.segments[0].x.second, 292.0 - 273.15, 1e-9);
}

TEST(HumidAirChartSpec, NoFamiliesLeaveTheSaturationCurve) {
    const ha::ChartData data = chart_of("mollier", {});
    EXPECT_TRUE(data.lines.empty());
    const std::vector<ha::HumidAirPoint> none;
    const std::vector<ha::HumidAirProcess> no_procs;
    const ChartSpec figure =
        gui::humid_air::chart_spec(data, core::DEFAULT_UNITS(), {none, no_procs, P0, true});
    EXPECT_EQ(legends(figure), (std::vector<QString>{"Zasićenje (φ = 100 %)"}));
    EXPECT_TRUE(figure.points.empty());
    EXPECT_TRUE(figure.segments.empty());
    EXPECT_FALSE(figure.yticks.empty()); // the isotherm temperatures even without isotherms
}

// With SI display units each factor is 1, so the figure must repeat the calculated numbers
// exactly. A factor of 1000 or a shift of 273.15 fixed anywhere in the chart record would show up
// here.
TEST(HumidAirChartSpec, DisplayUnitsReachEveryCoordinate) {
    const ha::ChartData data = chart_of("mollier", {"H"});
    const std::vector<ha::HumidAirPoint> none;
    const std::vector<ha::HumidAirProcess> no_procs;
    const auto units = core::resolve_units(choice({{"humidity_ratio", "kg/kg"},
                                                   {"specific_energy", "J/kg"},
                                                   {"temperature", "K"},
                                                   {"pressure", "Pa"}}));
    const ChartSpec figure = gui::humid_air::chart_spec(data, units, {none, no_procs, P0, true});
    EXPECT_EQ(figure.curves[0].x.back(), data.lines[0].x.back());
    EXPECT_EQ(figure.curves[0].y.back(), data.lines[0].y.back());
    EXPECT_EQ(figure.curves[0].text, core::compact(data.lines[0].value, 4));
    EXPECT_EQ(figure.xlim, (std::pair{0.0, 0.025}));
    EXPECT_EQ(figure.yticks[0].second, core::compact((*data.Tticks)[0].second, 4));
    EXPECT_EQ(figure.title, "Mollier h–x dijagram — p = 101325 Pa");
    EXPECT_EQ(figure.y_label, "Temperatura t [K]");
}

// --- drawing and controls in the tab ---------------------------------------------------------

TEST_F(HumidPanel, FailedDrawingKeepsThePreviousChart) {
    click(u"buttonHaDraw");
    ASSERT_TRUE(panel->has_chart());
    EXPECT_EQ(gui::settings()->value("humid/chart").toString(), "mollier");
    // Both chart types end at 50 °C by default, so this value still holds after the switch to the
    // psychrometric chart and can be compared after the failed drawings.
    const double tmax = panel->chart_data()->data.range.Tmax;
    select(u"comboChart", "psychro"); // redraws: a chart is shown
    EXPECT_EQ(panel->chart_data()->data.type, "psychro");
    EXPECT_EQ(gui::settings()->value("humid/chart").toString(), "psychro");

    // Two ranges that cannot be drawn: a temperature span of zero (50 to 50 °C) and a highest
    // humidity ratio of zero.
    for (auto [tmin, tmax_shown, wmax] :
         {std::tuple{50.0, 50.0, 30.0}, std::tuple{-10.0, 50.0, 0.0}}) {
        spin(u"spinHaTmin")->setValue(tmin);
        spin(u"spinHaTmax")->setValue(tmax_shown);
        spin(u"spinHaWmax")->setValue(wmax);
        click(u"buttonHaDraw");
        EXPECT_EQ(message(), "Opseg nije ispravan (provjeri početak, kraj i korak).");
        // No override cursor may remain after a failure; one left behind would stay on the whole
        // application.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(panel->chart_data()->data.type, "psychro");
        EXPECT_EQ(panel->chart_data()->data.range.Tmax, tmax);
        EXPECT_TRUE(plot()->has_plot());
    }
}

// SetUp has removed the tab's keys, so the key could come from this test alone. Choosing a type
// with no chart shown does not store it, and neither does a drawing that fails.
TEST_F(HumidPanel, FailedDrawingStoresNoChartType) {
    select(u"comboChart", "psychro");
    spin(u"spinHaWmax")->setValue(0.0);
    click(u"buttonHaDraw");
    EXPECT_FALSE(panel->has_chart());
    EXPECT_FALSE(gui::settings()->contains("humid/chart"));
}

// Isotherms are aimed 5 K apart up to a shown span of 80, 10 K beyond, in either unit.
TEST_F(HumidPanel, IsothermSpacingFollowsTheShownSpan) {
    select(u"comboChart", "psychro");
    auto isotherms = [](const ha::ChartData& d) {
        std::vector<double> t;
        for (const auto& l : d.lines)
            if (l.family == "T")
                t.push_back(l.value);
        return t;
    };
    for (const char* unit : {"°C", "K"}) {
        SCOPED_TRACE(unit);
        panel->set_units(choice({{"temperature", unit}}));
        // The lower end is read in the shown unit, −10 or 263.15, and the span is added to it. A
        // span is the same number in °C and K, so both units must switch at the same place: 80
        // still gives 5 K, 80.5 gives 10 K.
        const double lo = spin(u"spinHaTmin")->value();
        for (auto [span, step] : {std::pair{80.0, 5.0}, std::pair{80.5, 10.0}}) {
            spin(u"spinHaTmax")->setValue(lo + span);
            click(u"buttonHaDraw");
            const ha::ChartData& drawn = panel->chart_data()->data;
            // The reference is calculated directly from the range that was really drawn, so
            // rounding in the input fields cannot cause a difference. The offset of −273.15 lets
            // the lines fall on round °C values; in kelvin it is 0.
            ha::ChartParams p;
            p.type = "psychro";
            p.P = drawn.P;
            p.Tmin = drawn.range.Tmin;
            p.Tmax = drawn.range.Tmax;
            p.Wmax = drawn.range.Wmax;
            p.families = std::vector<std::string>{"T"};
            p.units_T_offset = std::string(unit) == "K" ? 0.0 : -273.15;
            p.temp_step = step;
            EXPECT_EQ(isotherms(drawn), isotherms(ha::chart(p))) << span;
        }
    }
}

TEST_F(HumidPanel, VolumeAndWetBulbOnlyOnThePsychrometricChart) {
    // Both boxes are ticked while the Mollier chart is selected. Their marks must have no effect
    // there, yet count as soon as the type changes.
    child<QCheckBox>(u"checkHaV")->setChecked(true);
    child<QCheckBox>(u"checkHaTwb")->setChecked(true);
    click(u"buttonHaDraw");
    auto families = [&] {
        std::set<std::string> f;
        for (const auto& l : panel->chart_data()->data.lines)
            f.insert(l.family);
        return f;
    };
    EXPECT_EQ(families(), (std::set<std::string>{"RH", "T", "H"}));
    select(u"comboChart", "psychro");
    EXPECT_EQ(families(), (std::set<std::string>{"RH", "T", "H", "V", "TWB"}));
    // Each change of a box redraws the shown chart without a click on the draw button. With the
    // last one cleared no family is left, and an empty choice must stay empty and not bring back a
    // default set.
    for (const char* box : {"checkHaRH", "checkHaH", "checkHaT", "checkHaV", "checkHaTwb"})
        child<QCheckBox>(QString(box))->setChecked(false);
    EXPECT_TRUE(families().empty());
}

TEST_F(HumidPanel, ChartTypeSetsItsDefaultRange) {
    // The range is kept in kelvin: to the shown digits, for the last digits of the conversion.
    auto range = [&] {
        // Rounds to nine decimals so that the tuples can be compared exactly: −9.9999999999996
        // becomes −10.
        const auto shown = [&](QStringView name) { return std::round(spin(name)->value() * 1e9); };
        return std::tuple{shown(u"spinHaTmin") / 1e9, shown(u"spinHaTmax") / 1e9,
                          shown(u"spinHaWmax") / 1e9};
    };
    EXPECT_EQ(range(), (std::tuple{-20.0, 50.0, 25.0}));
    child<QCheckBox>(u"checkHaV")->setChecked(true);
    select(u"comboChart", "psychro");
    EXPECT_EQ(range(), (std::tuple{-10.0, 50.0, 30.0}));
    EXPECT_TRUE(child<QCheckBox>(u"checkHaV")->isEnabled());
    EXPECT_FALSE(panel->has_chart()); // only the inputs changed
    select(u"comboChart", "mollier");
    EXPECT_EQ(range(), (std::tuple{-20.0, 50.0, 25.0}));
    EXPECT_FALSE(child<QCheckBox>(u"checkHaTwb")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(u"checkHaV")->isChecked()); // its mark stays

    // A typed range waits for the next drawing.
    click(u"buttonHaDraw");
    // Setting the field leaves the drawn range at −20 °C (253.15 K). The label box then redraws
    // with the inputs as they stand, and the new −5 °C (268.15 K) comes into force.
    spin(u"spinHaTmin")->setValue(-5.0);
    EXPECT_NEAR(panel->chart_data()->data.range.Tmin, 253.15, 1e-9);
    child<QCheckBox>(u"checkHaLabels")->setChecked(false);
    EXPECT_NEAR(panel->chart_data()->data.range.Tmin, 268.15, 1e-9);
}

// The Mollier chart shows the temperatures typed for it: points near both ends of the range are
// drawn, and a higher "do" reaches its own temperature.
TEST_F(HumidPanel, MollierAxisHoldsTheTypedTemperatures) {
    // The axis ranges are read from the live plot widget, so the window has to be on screen first.
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    struct Case {
        double Tmax;                                   // [°C] the range "od −20 do Tmax"
        std::vector<std::pair<double, double>> points; // (t [°C], x [g/kg])
    };
    for (const Case& c : {Case{50.0, {{45.0, 15.0}, {-18.0, 0.5}, {49.5, 24.0}}},
                          Case{60.0, {{58.0, 20.0}, {-19.5, 0.3}}}}) {
        SCOPED_TRACE(c.Tmax);
        // An empty document removes the previous case's points; otherwise the count checked after
        // the drawing would include them.
        panel->from_dict(core::humid_air::HumidAirDocument{});
        select(u"comboChart", "mollier");
        type_into(u"spinHaTmin", -20.0);
        type_into(u"spinHaTmax", c.Tmax);
        for (const auto& [t, x] : c.points)
            add_point("T_W", t, x);
        click(u"buttonHaDraw");
        // A refused point leaves its reason in the message label, which is printed if the count is
        // short.
        ASSERT_EQ(panel->points().size(), c.points.size()) << message().toStdString();
        const auto& drawn = *panel->chart_data();
        EXPECT_NEAR(drawn.data.range.Tmax, c.Tmax + 273.15, 1e-9);
        const auto [x0, x1] = PlotWidgetProbe::xrange(*plot());
        const auto [y0, y1] = PlotWidgetProbe::yrange(*plot());
        for (const ha::HumidAirPoint& point : panel->points()) {
            // Repeats the chart's own two steps: first the SI position, with the shear taken off
            // on this chart, then the display units of the drawn axes. The point must lie strictly
            // inside the frame, not on its edge.
            const auto [xs, ys] = ha::to_chart_xy(point.props, drawn.data);
            const auto [x, y] = drawn.axes.to_display(xs, ys);
            SCOPED_TRACE(std::to_string(x) + " g/kg, " + std::to_string(y) + " kJ/kg");
            EXPECT_TRUE(x > x0 && x < x1) << x0 << " … " << x1;
            EXPECT_TRUE(y > y0 && y < y1) << y0 << " … " << y1;
        }
        // Writes the picture for viewing by eye if the environment variable names a folder.
        // Nothing is checked on it.
        if (const QByteArray dir = qgetenv("KELVARIS_RENDER_DIR"); !dir.isEmpty())
            plot()->save(QDir(QString::fromLocal8Bit(dir))
                             .filePath(QStringLiteral("humid_mollier_range_%1.png")
                                           .arg(static_cast<int>(c.Tmax))));
    }
}

// Every field that carries a unit holds a physical value: a unit change shows it in the new
// unit, and changing back shows the typed number again.
TEST_F(HumidPanel, UnitChangesKeepTheValueOfEveryField) {
    struct Case {
        const char* combo; // the combo whose choice shows the field, or none
        const char* choice;
        // Names the field, its quantity and the other unit, then the typed number and what it must
        // become, for example 1800 m³/h to 0.5 m³/s or 0.95 bar to 95 kPa.
        UnitChangeCase change;
    };
    // clang-format off
    const Case cases[] = {
        {nullptr, nullptr, {"spinHaTmin", "temperature", "K", 5.0, 278.15}},
        {nullptr, nullptr, {"spinHaTmax", "temperature", "K", 45.0, 318.15}},
        {nullptr, nullptr, {"spinHaWmax", "humidity_ratio", "kg/kg", 30.0, 0.03}},
        {"comboHaPair", "T_W", {"spinHaIn1", "temperature", "K", 21.5, 294.65}},
        {"comboHaPair", "T_W", {"spinHaIn2", "humidity_ratio", "kg/kg", 8.5, 0.0085}},
        {"comboHaPair", "H_W", {"spinHaIn1", "specific_energy", "J/kg", 45.5, 45500.0}},
        {"comboHaPair", "T_RH", {"spinHaIn2", "relative_humidity", "–", 35.0, 0.35}},
        {"comboProcess", "heat", {"spinParam1", "temperature", "K", 35.0, 308.15}},
        {"comboProcess", "steam", {"spinParam1", "relative_humidity", "–", 60.0, 0.6}},
        {"comboProcess", "steam", {"spinParam2", "temperature", "K", 110.0, 383.15}},
        {"comboProcess", "heat", {"spinFlow", "volume_flow", "m³/s", 1800.0, 0.5}},
        {"comboProcess", "mix", {"spinFlow2", "volume_flow", "m³/s", 900.0, 0.25}},
        {nullptr, nullptr, {"spinHaP", "pressure", "kPa", 0.95, 95.0}},
    };
    // clang-format on
    for (const Case& row : cases) {
        const UnitChangeCase& c = row.change;
        SCOPED_TRACE(std::string(c.field) + " " + c.quantity);
        // Each row starts with a new panel, so neither the pair or process chosen in the row
        // before nor its units carry over.
        make_panel(std::nullopt);
        if (row.combo)
            select(QString(row.combo), row.choice);
        QDoubleSpinBox* field = spin(QString(c.field));
        field->setValue(c.typed);
        // A snapshot of the document's range after the value is typed. The document holds it in
        // SI, so a change of display unit must leave it alone even when the field itself belongs
        // to the range.
        const std::optional<ha::HumidAirRange> range = panel->document().range;
        panel->set_units(choice({{c.quantity, c.other_unit}}));
        EXPECT_NEAR(field->value(), c.converted, 1e-9);
        ASSERT_TRUE(panel->document().range);
        EXPECT_NEAR(*panel->document().range->Tmin, *range->Tmin, 1e-9);
        EXPECT_NEAR(*panel->document().range->Tmax, *range->Tmax, 1e-9);
        EXPECT_NEAR(*panel->document().range->Wmax, *range->Wmax, 1e-12);
        // No choice means the default units, which brings the field back to the unit it was typed
        // in and tests the way there and back.
        panel->set_units(std::nullopt);
        EXPECT_NEAR(field->value(), c.typed, 1e-9);
    }
    EXPECT_EQ(child<QLabel>(u"labelHaWUnit")->text(), "g/kg");
    panel->set_units(choice({{"temperature", "K"}, {"humidity_ratio", "kg/kg"}}));
    EXPECT_EQ(child<QLabel>(u"labelHaTUnit")->text(), "K");
    EXPECT_EQ(child<QLabel>(u"labelHaWUnit")->text(), "kg/kg");
}

TEST_F(HumidPanel, UnitChangeRedrawsAShownChartWithoutMarkingTheProject) {
    add_point("T_RH", 20.0, 50.0);
    // Created after the point is added, so that edit's own signal is not counted. Adding the point
    // has also drawn the chart, which is why no click on the draw button is needed here.
    QSignalSpy changed(panel.get(), &HumidAirPanel::changed);
    panel->set_units(choice({{"humidity_ratio", "kg/kg"}, {"specific_energy", "J/kg"}}));
    EXPECT_EQ(panel->chart_data()->axes.x_unit, "kg/kg");
    EXPECT_EQ(panel->chart_data()->axes.y_unit, "J/kg");
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(panel->points().size(), 1u);
}

// The tab writes its picture to the path it is given; its button leaves the file dialog and
// the messages to the host's save command, and asks nothing before a chart is drawn.
TEST_F(HumidPanel, SavingThePicture) {
    QTemporaryDir dir;
    QSignalSpy requested(panel.get(), &HumidAirPanel::saveChartRequested);
    // With no chart the call writes no file, and the button click sends no request to the host.
    panel->save_chart(dir.filePath("early.png"));
    click(u"buttonHaSave");
    EXPECT_EQ(requested.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("early.png")));

    click(u"buttonHaDraw");
    panel->save_chart(dir.filePath("direct.svg"));
    // The file suffix selects the format. The size check tells a real picture from an empty or
    // nearly empty file.
    EXPECT_TRUE(QFileInfo(dir.filePath("direct.svg")).size() > 1000);
    click(u"buttonHaSave");
    EXPECT_EQ(requested.count(), 1);
    EXPECT_TRUE(prompt.calls.empty());
    // Still one file, the one saved directly: the button asked the host and wrote nothing itself.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// --- pointer -----------------------------------------------------------------------------------

namespace {

// Adds pointer input to the tab fixture. Tests give positions in display units, and these are
// turned into pixels of the plot and sent to its canvas as mouse events. That needs real geometry,
// so the window is shown and exposed in SetUp, and each drawing is allowed to settle before a
// position is converted.
class HumidPointer : public HumidPanel {
protected:
    void SetUp() override {
        HumidPanel::SetUp();
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    void draw(const QString& chart) {
        select(u"comboChart", chart);
        click(u"buttonHaDraw");
        PlotWidgetProbe::settle();
    }
    QCustomPlot* canvas() { return PlotWidgetProbe::plot(*plot()); }
    QPointF at(double x, double y) { return PlotWidgetProbe::to_pixel(*plot(), x, y); }
    // The read-out at a display position, as the status bar receives it.
    QString read_out(double x, double y) {
        QSignalSpy moved(plot(), &PlotWidget::cursorMoved);
        const QPointF pos = at(x, y);
        QMouseEvent e(QEvent::MouseMove, pos, canvas()->mapToGlobal(pos), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &e);
        return moved.isEmpty() ? QStringLiteral("<none>") : moved.last().at(0).toString();
    }
    void double_click(double x, double y) {
        const QPointF pos = at(x, y);
        // The event sequence of a real double-click: press, release, double-click, release. On a
        // release the set of held buttons is already empty, hence the different argument.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, pos, canvas()->mapToGlobal(pos), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
            QApplication::sendEvent(canvas(), &e);
        }
        PlotWidgetProbe::settle(); // the point is added from the queued signal
    }
};

// Separates the fields of the read-out; the tests split on it and find relative humidity at index
// 1.
const QString SEP = QStringLiteral("    ");

} // namespace

TEST_F(HumidPointer, ReadOutBelowSaturationOnThePsychrometricChart) {
    draw("psychro");
    const QString text = read_out(25.0, 10.0);
    const QStringList lines = text.split(SEP);
    ASSERT_EQ(lines.size(), 6) << text.toStdString();
    // The reference state is calculated for exactly 25 °C and 10 g/kg. The pixel position is
    // fractional, not rounded to whole pixels, so the relative humidity can be compared to five
    // digits.
    const ha::HumidAirState s =
        ha::state({panel->pressure(), "T_W", {{HaKey::T, 298.15}, {HaKey::W, 0.010}}});
    EXPECT_TRUE(lines[0].startsWith("t = 25"));
    EXPECT_EQ(lines[1], "φ = " + core::compact(*s.props.RH * 100, 5) + " %");
    EXPECT_TRUE(lines[2].startsWith("x = ") && lines[2].endsWith(" g/kg"));
    EXPECT_TRUE(lines[5].startsWith("t_r = "));
    EXPECT_FALSE(text.contains("magla"));
    EXPECT_EQ(read_out(20.0, 25.0), "izvan područja"); // above saturation
}

TEST_F(HumidPointer, ReadOutOnTheMollierChart) {
    draw("mollier");
    const auto& d = panel->chart_data()->data;
    // x = 20 g/kg at an enthalpy of 40 kJ/kg lies far beyond saturation: fog.
    const double W = 0.020, H = 40000.0;
    // The y axis shows enthalpy less shear times W, so the wanted 40 kJ/kg must be sheared before
    // it can be pointed at.
    const QString fog = read_out(W * 1000, (H - d.shear * W) / 1000);
    EXPECT_TRUE(fog.endsWith(SEP + "magla")) << fog.toStdString();
    EXPECT_TRUE(fog.startsWith("t = "));
    // Zoomed out, the pointer reaches a negative humidity ratio.
    const QPointF centre = canvas()->axisRect()->rect().center();
    // One wheel notch backwards at the centre zooms out. The drawn range starts at x = 0, so
    // without this step x = −1 would lie outside the visible axis.
    QWheelEvent wheel(centre, canvas()->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas(), &wheel);
    PlotWidgetProbe::settle();
    EXPECT_EQ(read_out(-1.0, 20.0), "izvan područja");
}

// The read-out uses the tab's pressure now, also when the chart on screen was drawn at another.
TEST_F(HumidPointer, ReadOutUsesThePressureOfTheTab) {
    draw("psychro");
    const QString before = read_out(25.0, 10.0);
    spin(u"spinHaWmax")->setValue(0.0); // the redraw after the pressure edit fails
    type_into(u"spinHaP", 0.8);
    // Makes sure the redraw really failed. Had it succeeded, the chart and the tab would agree on
    // the pressure, and the comparison below would prove nothing.
    ASSERT_NEAR(panel->chart_data()->data.P, 101325.0, 1e-6); // still the old picture
    const QString after = read_out(25.0, 10.0);
    EXPECT_NE(before.split(SEP)[1], after.split(SEP)[1]); // another relative humidity
}

TEST_F(HumidPointer, DoubleClickAddsThePointUnderThePointer) {
    draw("psychro");
    QSignalSpy changed(panel.get(), &HumidAirPanel::changed);
    double_click(24.0, 8.0);
    ASSERT_EQ(panel->items().size(), 1u) << message().toStdString();
    const auto& item = std::get<ha::PointItem>(panel->items()[0]);
    EXPECT_EQ(item.pair, "T_W");
    // The chart spans 60 °C across its width and 30 g/kg over its height, so dividing by the size
    // in pixels gives a tolerance of one pixel on each axis.
    const double px_x = 60.0 / canvas()->axisRect()->width(); // one pixel in °C
    EXPECT_NEAR(item.values[0].second, 297.15, px_x);
    EXPECT_NEAR(item.values[1].second, 0.008, 30.0 / 1000 / canvas()->axisRect()->height());
    EXPECT_EQ(changed.count(), 1);

    // Above saturation: refused with the calculation's message.
    double_click(20.0, 25.0);
    EXPECT_EQ(panel->items().size(), 1u);
    EXPECT_EQ(message(), gui::labels::error_messages().value(u"supersaturated"));
    EXPECT_EQ(changed.count(), 1);

    // On the Mollier chart beyond saturation: a fog point.
    draw("mollier");
    const double shear = panel->chart_data()->data.shear;
    // The height is read as enthalpy here, so the point is stored as the pair H_W and not T_W. At
    // 20 g/kg and 40 kJ/kg it lies beyond saturation, which this chart accepts as fog where the
    // psychrometric one refused.
    double_click(20.0, (40000.0 - shear * 0.020) / 1000);
    ASSERT_EQ(panel->items().size(), 2u) << message().toStdString();
    EXPECT_EQ(std::get<ha::PointItem>(panel->items()[1]).pair, "H_W");
    EXPECT_TRUE(panel->points()[1].fog);
}

// After a failed redraw and a unit change, the picture on screen is still in the old units:
// the pointer is converted with them, so the point lands under the pointer.
TEST_F(HumidPointer, PointerUsesTheUnitsOfThePictureOnScreen) {
    draw("psychro");
    spin(u"spinHaWmax")->setValue(0.0);
    panel->set_units(choice({{"humidity_ratio", "kg/kg"}})); // its redraw fails
    // Guards the premise: the tab is already in kg/kg while the picture is not. Read in the new
    // unit, the height 8 would mean 8 kg/kg and not 0.008. The tolerance below is 0.2 g/kg.
    ASSERT_EQ(panel->chart_data()->axes.y_unit, "g/kg");
    double_click(24.0, 8.0);
    ASSERT_EQ(panel->items().size(), 1u) << message().toStdString();
    EXPECT_NEAR(std::get<ha::PointItem>(panel->items()[0]).values[1].second, 0.008, 2e-4);
}

// --- library calls ---------------------------------------------------------------------------

// A pressure edit with a chart shown costs what the recomputation and the chart cost called
// directly: one state or process per item and one chart, nothing cached, nothing twice. A
// crosshair read-out costs one state.
TEST(HumidPanelCalls, EveryCalculationGoesThroughTheTabsEngine) {
    clear_tab_settings();
    // The counting library wraps the real one and reaches the panel through its engine. Declared
    // in this order, the panel is destroyed first and the library last.
    core::CountingLibrary counting(core::property_library());
    core::Engine engine(counting);
    HumidAirPanel panel(nullptr, engine);
    panel.resize(1200, 850);
    panel.set_units(std::nullopt);
    // Four items in SI values, each giving one point: a point, a heater from it, a fog point, and
    // a mix of the two with its flow taken over. The edit below thus runs through ordinary, fog
    // and linked states.
    panel.from_dict(nlohmann::ordered_json::parse(R"({"items": [
        {"kind": "point", "pair": "T_RH", "values": {"T": 303.15, "RH": 0.4}},
        {"kind": "process", "type": "heat", "from": 0, "flow": 1, "params": {"T2": 313.15}},
        {"kind": "point", "pair": "H_W", "values": {"H": 40000, "W": 0.02}},
        {"kind": "process", "type": "mix", "from": 1, "flow": 1, "params": {},
         "from2": 2, "flow2": 0.5, "flow_auto": true}]})"));
    ASSERT_EQ(panel.points().size(), 4u);
    // Shows that the panel uses the engine it was given; the counts compared later would otherwise
    // say nothing about it.
    EXPECT_GT(counting.count(), 0u);

    // Loading has already cost calls, so the counter starts again just before the edit.
    counting.clear();
    auto* p = gui::ui_child<QDoubleSpinBox>(&panel, u"spinHaP");
    p->setValue(0.9);
    QTest::keyClick(p, Qt::Key_Return);
    const std::size_t edit = counting.count();

    core::CountingLibrary direct_counting(core::property_library());
    core::Engine direct(direct_counting);
    // A copy, because recompute is given a list it can change, and the panel's own items should
    // stay as they are.
    std::vector<ha::HumidAirItem> items = panel.items();
    ha::recompute(
        items, panel.pressure(), [](std::string_view t) { return std::string(t); }, direct);
    const ha::ChartData& drawn = panel.chart_data()->data;
    ha::ChartParams c;
    c.type = drawn.type;
    c.P = drawn.P;
    c.Tmin = drawn.range.Tmin;
    c.Tmax = drawn.range.Tmax;
    c.Wmax = drawn.range.Wmax;
    // The three families ticked when the tab starts. The direct chart needs the same lines as the
    // tab's, or the two counts would differ.
    c.families = std::vector<std::string>{"RH", "H", "T"};
    ha::chart(c, direct);
    EXPECT_EQ(edit, direct_counting.count());

    // The read-out of one pointer position.
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    PlotWidgetProbe::settle();
    auto* plot = gui::ui_child<PlotWidget>(&panel, u"plotHa");
    QCustomPlot* canvas = PlotWidgetProbe::plot(*plot);
    const QPointF pos = PlotWidgetProbe::to_pixel(*plot, 8.0, 30.0);
    // Cleared after the window is shown and settled, so that calls made on the way are not charged
    // to the read-out.
    counting.clear();
    QMouseEvent move(QEvent::MouseMove, pos, canvas->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    const std::size_t read_out = counting.count();
    direct_counting.clear();
    // The position is read back from the axes instead of using 8 and 30, so the direct call works
    // with the coordinates the tab sees. Both go to SI, and the shear is added back to get the
    // enthalpy.
    const double W = canvas->xAxis->pixelToCoord(pos.x()) / 1000;
    const double y = canvas->yAxis->pixelToCoord(pos.y()) * 1000;
    ha::state({panel.pressure(), "H_W", {{HaKey::H, y + drawn.shear * W}, {HaKey::W, W}}}, direct);
    // Two counts of zero would also be equal, so the read-out must first be shown to calculate
    // something.
    EXPECT_GT(read_out, 0u);
    EXPECT_EQ(read_out, direct_counting.count());
}

// The diagram tab of the main window on the real property library: type, families and window
// per fluid; the request the controls make; the drawing with its marker and points; the
// points list and report table; the read-out and the state picked by a double click.
#include "tabs_fixture.h"

#include "../plot/widget_probe.h"
#include "core/coolprop.h"
#include "core/diagrams.h"
#include "core/properties.h"
#include "gui/plot_widget.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <set>

using namespace kelvaris::test; // the window fixture and its helpers

namespace {

// The family keys whose check box is enabled, and those checked.
std::pair<QStringList, QStringList> families(const MainWindow& w) {
    QStringList enabled, checked;
    for (const auto& [key, check] : w._family_checks()) {
        if (check->isEnabled())
            enabled.append(QString::fromUtf8(key.data(), qsizetype(key.size())));
        if (check->isChecked())
            checked.append(QString::fromUtf8(key.data(), qsizetype(key.size())));
    }
    return {enabled, checked};
}

void uncheck_all_families(MainWindow& w) {
    for (const auto& [key, check] : w._family_checks())
        check->setChecked(false);
}

std::set<double> family_values(const core::DiagramData& d, const char* family) {
    std::set<double> values;
    for (const core::Isoline& line : d.isolines)
        if (line.family == family)
            values.insert(line.value);
    return values;
}

// The names written beside the marked points (texts that are whole numbers).
QStringList point_names(PlotWidget& plot) {
    QStringList names;
    QCustomPlot* p = PlotWidgetProbe::plot(plot);
    for (int i = 0; i < p->itemCount(); ++i)
        if (auto* t = dynamic_cast<QCPItemText*>(p->item(i))) {
            bool ok = false;
            t->text().toInt(&ok);
            if (ok && t->visible())
                names.append(t->text());
        }
    names.sort();
    return names;
}

void set_state(MainWindow& w, const char* pair, double first, double second) {
    choose(w.ui.comboPair, pair);
    w.ui.spinIn1->setValue(first);
    w.ui.spinIn2->setValue(second);
    w.calculate_state();
    ASSERT_TRUE(w.state_result);
}

} // namespace

TEST_F(TabsWindowTest, DiagramTypesFamiliesAndWindowFollowTheFluid) {
    auto w = window(); // water
    EXPECT_EQ(combo_keys(w->ui.comboDiagram),
              QStringList({"ph", "ts", "hs", "pv", "pt", "prop_t"}));
    EXPECT_EQ(w->ui.comboDiagram->currentData(), "ph");
    EXPECT_EQ(families(*w),
              std::pair(QStringList({"T", "S", "Q", "D"}), QStringList({"T", "S", "Q"})));
    EXPECT_EQ(w->ui.labelIsoTUnit->text(), u8("°C"));
    EXPECT_EQ(w->ui.labelIsoPUnit->text(), "bar");
    EXPECT_EQ(w->ui.labelIsoHUnit->text(), "kJ/kg");
    EXPECT_EQ(w->ui.labelIsoSUnit->text(), u8("kJ/(kg·K)"));
    EXPECT_EQ(w->ui.labelIsoQUnit->text(), u8("–"));
    EXPECT_EQ(w->ui.labelIsoDUnit->text(), u8("kg/m³"));
    EXPECT_EQ(w->ui.labelPmaxUnit->text(), "bar");
    EXPECT_EQ(w->ui.labelTminUnit->text(), u8("°C"));
    // Automatic window: locked and showing the fluid's default window.
    const core::DiagramRange rng = core::default_range({"Water", "HEOS", std::nullopt});
    EXPECT_FALSE(w->ui.spinTmin->isEnabled());
    EXPECT_NEAR(w->ui.spinTmin->value(), w->disp("T", rng.Tmin), 0.005);
    EXPECT_NEAR(w->ui.spinTmax->value(), w->disp("T", rng.Tmax), 0.005);
    EXPECT_NEAR(w->ui.spinPmax->value(), w->disp("P", rng.Pmax), 0.000005);
    EXPECT_TRUE(w->_diagram_dirty);

    struct Case {
        const char* type;
        QStringList enabled, checked;
    };
    const Case cases[] = {
        {"ts", {"P", "H", "Q", "D"}, {"P", "H", "Q"}},
        {"hs", {"T", "P", "Q", "D"}, {"T", "P", "Q"}},
        {"pv", {"T", "H", "S", "Q"}, {"T", "S", "Q"}},
        {"pt", {"H", "S", "Q", "D"}, {"D"}},
        {"prop_t", {}, {}},
        {"ph", {"T", "S", "Q", "D"}, {"T", "S", "Q"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        w->ui.checkIsoD->setChecked(true); // the user's ticks give way to the type's defaults
        choose(w->ui.comboDiagram, c.type);
        EXPECT_EQ(families(*w), std::pair(c.enabled, c.checked));
        const bool prop_t = std::string(c.type) == "prop_t";
        EXPECT_EQ(w->ui.groupIsolines->isHidden(), prop_t);
        EXPECT_EQ(w->ui.spinPmin->isHidden(), prop_t);
        EXPECT_EQ(w->ui.labelDiagramHint->isHidden(), prop_t);
        EXPECT_EQ(w->ui.comboDiagProp->isHidden(), !prop_t);
        EXPECT_EQ(w->ui.editPressures->isHidden(), !prop_t);
        EXPECT_EQ(w->ui.checkLogY->isHidden(), !prop_t);
        EXPECT_FALSE(w->ui.spinTmin->isHidden());
    }
    // The first prop_t chart got the standard pressure in the display unit.
    EXPECT_EQ(w->ui.editPressures->text(), "1,01325");

    // A solution offers only prop_t; a pure fluid after it stays on prop_t.
    ASSERT_TRUE(w->_select_fluid_id("INCOMP::MEG[]"));
    EXPECT_EQ(combo_keys(w->ui.comboDiagram), QStringList({"prop_t"}));
    EXPECT_TRUE(w->ui.groupIsolines->isHidden());
    ASSERT_TRUE(w->_select_fluid_id("HEOS::R134a"));
    EXPECT_EQ(w->ui.comboDiagram->currentData(), "prop_t");
    choose(w->ui.comboDiagram, "ph");
    EXPECT_EQ(families(*w).second, QStringList({"T", "S", "Q"}));
}

TEST_F(TabsWindowTest, DiagramFirstFillTakesTheStoredType) {
    for (const auto& [stored, expected] :
         {std::pair{"ts", "ts"}, std::pair{"prop_t", "prop_t"}, std::pair{"xy", "ph"}}) {
        SCOPED_TRACE(stored);
        gui::settings()->setValue("diagram/type", stored);
        auto w = window();
        EXPECT_EQ(w->ui.comboDiagram->currentData(), expected);
    }
}

TEST_F(TabsWindowTest, AutomaticWindowLocksAndRefillsTheSpins) {
    auto w = window();
    w->ui.checkAutoRange->setChecked(false);
    EXPECT_TRUE(w->ui.spinTmin->isEnabled());
    w->ui.spinTmin->setValue(50.0);
    // A manual window survives a change of type and of fluid, within the unit's limits.
    choose(w->ui.comboDiagram, "ts");
    ASSERT_TRUE(w->_select_fluid_id("HEOS::R134a"));
    EXPECT_DOUBLE_EQ(w->ui.spinTmin->value(), 50.0);
    w->ui.checkAutoRange->setChecked(true);
    EXPECT_FALSE(w->ui.spinTmin->isEnabled());
    const core::DiagramRange rng = core::default_range({"R134a", "HEOS", std::nullopt});
    EXPECT_NEAR(w->ui.spinTmin->value(), w->disp("T", rng.Tmin), 0.005);
}

// What the program wrote holds a value and follows a new pressure unit: the standard pressure
// of the property-against-temperature chart and a manual window that still shows the default
// window. What the user typed keeps its digits, with the unit label following. Both directions.
TEST_F(TabsWindowTest, ProgramTextsFollowANewPressureUnitAndTypedOnesKeepTheirDigits) {
    struct Case {
        const char* from;
        const char* to;
        const char* standard_from; // the standard pressure as filled in `from`
        const char* standard_to;   // and as shown after the change
    };
    const core::DiagramRange rng = core::default_range({"Water", "HEOS", std::nullopt});
    for (const Case& c :
         {Case{"bar", "kPa", "1,01325", "101,325"}, Case{"kPa", "bar", "101,325", "1,01325"}}) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        gui::settings()->clear(); // the type drawn in the case before is remembered
        auto w = window();        // water, on p–h
        if (std::string(c.from) != "bar")
            change_units(*w, {{"pressure", c.from}});
        choose(w->ui.comboDiagram, "ts");
        QTest::keyClicks(w->ui.editIsoP, "2; 5"); // typed isobars
        choose(w->ui.comboDiagram, "prop_t");
        EXPECT_EQ(w->ui.editPressures->text(), u8(c.standard_from));
        // A manual window starting from the default window; the user then types a lower bound.
        w->ui.checkAutoRange->setChecked(false);
        w->ui.spinPmin->setValue(2.0);

        change_units(*w, {{"pressure", c.to}});
        EXPECT_EQ(w->ui.editPressures->text(), u8(c.standard_to));
        EXPECT_EQ(w->ui.labelPressuresUnit->text(), c.to);
        EXPECT_NEAR(w->si("P", w->ui.spinPmax->value()), rng.Pmax, 1e-6 * rng.Pmax);
        EXPECT_DOUBLE_EQ(w->ui.spinPmin->value(), 2.0);
        EXPECT_EQ(w->ui.editIsoP->text(), "2; 5");
        EXPECT_EQ(w->ui.labelIsoPUnit->text(), c.to);
        w->draw_diagram();
        ASSERT_TRUE(w->diagram_result);
        const std::set<double> drawn = family_values(*w->diagram_result, "P");
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_NEAR(*drawn.begin(), 101325.0, 1e-9);

        // A pressure list the user typed keeps its digits under the next unit.
        w->ui.editPressures->clear();
        QTest::keyClicks(w->ui.editPressures, "3");
        change_units(*w, {{"pressure", c.from}});
        EXPECT_EQ(w->ui.editPressures->text(), "3");
        // Emptied, the field gets the standard pressure again, in the unit of the moment.
        w->ui.editPressures->clear();
        choose(w->ui.comboDiagram, "ph");
        choose(w->ui.comboDiagram, "prop_t");
        EXPECT_EQ(w->ui.editPressures->text(), u8(c.standard_from));
    }
}

TEST_F(TabsWindowTest, TypedPressuresAndIsolineValuesBecomeSIValues) {
    auto w = window(); // °C, bar
    w->ui.editPressures->setText("1,5; abc; -2; 0; 3");
    const std::vector<double> p = w->_parse_pressures();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_DOUBLE_EQ(p[0], 150000.0);
    EXPECT_DOUBLE_EQ(p[1], 300000.0);
    w->ui.editPressures->setText("1,2,3");
    EXPECT_TRUE(w->_parse_pressures().empty());

    w->ui.editIsoT->setText("0; 100");
    w->ui.editIsoP->setText("5"); // P is not offered on p–h: still read, never drawn
    w->ui.editIsoH->setText("   ");
    w->ui.editIsoS->setText("abc");
    w->ui.editIsoQ->setText("0,25;0,75");
    const gui::IsoValues values = w->_iso_values();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].first, "T");
    EXPECT_DOUBLE_EQ(values[0].second.at(0), 273.15);
    EXPECT_DOUBLE_EQ(values[0].second.at(1), 373.15);
    EXPECT_EQ(values[1].first, "P");
    EXPECT_DOUBLE_EQ(values[1].second.at(0), 500000.0);
    EXPECT_EQ(values[2], (std::pair<std::string, std::vector<double>>{"Q", {0.25, 0.75}}));
}

TEST_F(TabsWindowTest, DrawingSendsWhatTheControlsSay) {
    auto w = window();
    w->ui.editIsoT->setText("10; 50");
    w->ui.editIsoP->setText("5");
    w->ui.checkIsoS->setChecked(false);
    w->draw_diagram();
    ASSERT_TRUE(w->diagram_result);
    EXPECT_FALSE(w->_diagram_dirty);
    EXPECT_EQ(w->settings->value("diagram/type").toString(), "ph");
    EXPECT_EQ(family_values(*w->diagram_result, "T"), (std::set<double>{283.15, 323.15}));
    EXPECT_TRUE(family_values(*w->diagram_result, "P").empty());
    EXPECT_TRUE(family_values(*w->diagram_result, "S").empty());
    EXPECT_FALSE(family_values(*w->diagram_result, "Q").empty());
    EXPECT_TRUE(w->ui.plotWidget->has_plot());

    // No family ticked: the dome alone.
    uncheck_all_families(*w);
    w->draw_diagram();
    EXPECT_TRUE(w->diagram_result->isolines.empty());
    EXPECT_TRUE(w->diagram_result->dome.has_value());

    // A manual window that is not one keeps the drawing, the flag and the stored type.
    choose(w->ui.comboDiagram, "ts");
    const core::DiagramData before = *w->diagram_result;
    w->ui.checkAutoRange->setChecked(false);
    w->ui.spinTmin->setValue(300.0);
    w->ui.spinTmax->setValue(100.0);
    prompt.calls.clear();
    w->draw_diagram();
    ASSERT_EQ(prompt.of_kind("warning").size(), 1u);
    EXPECT_EQ(prompt.calls.back().text,
              u8("Opseg nije ispravan (provjeri početak, kraj i korak)."));
    EXPECT_EQ(w->diagram_result->type, before.type);
    EXPECT_TRUE(w->_diagram_dirty);
    EXPECT_EQ(w->settings->value("diagram/type").toString(), "ph");

    // prop_t: only the temperatures of a manual window are sent, and an unusable pressure
    // field gives the standard pressure.
    choose(w->ui.comboDiagram, "prop_t");
    w->ui.spinTmin->setValue(20.0);
    w->ui.spinTmax->setValue(80.0);
    w->ui.spinPmin->setValue(10.0);
    w->ui.spinPmax->setValue(1.0);
    w->ui.editPressures->setText("abc; -1");
    w->draw_diagram();
    ASSERT_EQ(w->diagram_result->type, "prop_t");
    EXPECT_EQ(family_values(*w->diagram_result, "P"), std::set<double>{101325.0});
    EXPECT_DOUBLE_EQ(w->diagram_result->range.Tmin, 293.15);
    EXPECT_EQ(w->diagram_result->y, "D");
}

TEST_F(TabsWindowTest, MarkerFollowsTheStateAndItsCheckBox) {
    auto w = window(); // water at 20 °C and 1.01325 bar
    w->draw_diagram();
    auto marker = w->_state_point();
    ASSERT_TRUE(marker);
    EXPECT_DOUBLE_EQ(marker->x, *w->state_result->r.props["H"]);
    EXPECT_DOUBLE_EQ(marker->y, *w->state_result->r.props["P"]);
    EXPECT_EQ(marker->text,
              u8("T = 20 °C\np = 1,0132 bar\nh = 84,007 kJ/kg\ns = 0,29646 kJ/(kg·K)"));
    EXPECT_NE(PlotWidgetProbe::state_marker(*w->ui.plotWidget), nullptr);

    // A two-phase state: its quality line ends with the number; the marker moves with it.
    set_state(*w, "TQ", 100.0, 0.5);
    marker = w->_state_point();
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->text.endsWith("\nx = 0,5")) << marker->text.toStdString();
    EXPECT_EQ(marker->text.count(u'\n'), 4);

    // Unticked: no marker for new drawings, the drawn one stays until then.
    w->ui.checkShowState->setChecked(false);
    EXPECT_FALSE(w->_state_point());
    w->draw_diagram();
    EXPECT_EQ(PlotWidgetProbe::state_marker(*w->ui.plotWidget), nullptr);

    // prop_t: the marker sits at the state's temperature and its value of the chart's property.
    w->ui.checkShowState->setChecked(true);
    set_state(*w, "PT", 1.01325, 20.0);
    choose(w->ui.comboDiagram, "prop_t");
    w->draw_diagram();
    marker = w->_state_point();
    ASSERT_TRUE(marker);
    EXPECT_DOUBLE_EQ(marker->y, *w->state_result->r.props["D"]);
}

TEST_F(TabsWindowTest, PointsAreKeptListedNumberedAndMarkTheProject) {
    auto w = window();
    EXPECT_FALSE(w->_dirty);
    // With no drawing, a point only goes to the list.
    w->add_point();
    EXPECT_TRUE(w->_dirty);
    EXPECT_FALSE(w->diagram_result);
    set_state(*w, "TQ", 100.0, 0.5);
    w->add_point();
    set_state(*w, "PT", 1.01325, 150.0);
    w->add_point();
    ASSERT_EQ(w->fluid_points.size(), 3u);
    // Values from the computed state, in the pair's order.
    EXPECT_EQ(w->fluid_points[1].pair, "TQ");
    EXPECT_EQ(w->fluid_points[1].values[0].first, "T");
    EXPECT_DOUBLE_EQ(w->fluid_points[1].values[0].second, *w->fluid_points[1].props["T"]);
    EXPECT_EQ(w->fluid_points[1].values[1].first, "Q");
    const QStringList texts = list_texts(w->ui.listPoints);
    EXPECT_EQ(texts[0],
              u8("1:  T = 20 °C  p = 1,0132 bar  h = 84,007 kJ/kg  s = 0,29646 kJ/(kg·K)"));
    EXPECT_TRUE(texts[1].startsWith(u8("2:  T = 100 °C  p = 1,0142 bar")))
        << texts[1].toStdString();
    EXPECT_TRUE(texts[1].endsWith("  x = 0,5"));
    EXPECT_TRUE(texts[2].startsWith(u8("3:  T = 150 °C")));

    // On a chart of cp the two-phase point has no value: it is left out and the third keeps
    // its number.
    choose(w->ui.comboDiagram, "prop_t");
    w->ui.comboDiagProp->setCurrentIndex(w->ui.comboDiagProp->findData("CP"));
    w->draw_diagram();
    ASSERT_FALSE(w->fluid_points[1].props["CP"].has_value());
    EXPECT_EQ(point_names(*w->ui.plotWidget), QStringList({"1", "3"}));

    // Deleting point 2 of 3 renumbers the third, in the list and on the diagram.
    w->ui.listPoints->setCurrentRow(1);
    w->delete_point();
    ASSERT_EQ(w->fluid_points.size(), 2u);
    EXPECT_TRUE(list_texts(w->ui.listPoints)[1].startsWith(u8("2:  T = 150 °C")));
    EXPECT_EQ(point_names(*w->ui.plotWidget), QStringList({"1", "2"}));

    // Nothing selected: nothing deleted.
    w->ui.listPoints->setCurrentRow(-1);
    w->delete_point();
    EXPECT_EQ(w->fluid_points.size(), 2u);

    // Clearing marks the project; clearing an empty list does not.
    w->_dirty = false;
    w->clear_points();
    EXPECT_TRUE(w->fluid_points.empty());
    EXPECT_TRUE(w->_dirty);
    EXPECT_EQ(w->ui.listPoints->count(), 0);
    w->_dirty = false;
    w->clear_points();
    EXPECT_FALSE(w->_dirty);

    // Without a state there is nothing to keep.
    w->state_result.reset();
    w->add_point();
    ASSERT_EQ(prompt.of_kind("information").size(), 1u);
    EXPECT_EQ(prompt.calls.back().text, u8("Prvo izračunaj stanje."));
    EXPECT_TRUE(w->fluid_points.empty());
}

TEST_F(TabsWindowTest, PointsFollowUnitsAndFluid) {
    auto w = window();
    w->add_point();
    kelvaris::test::change_units(*w, {{"temperature", "K"}});
    EXPECT_TRUE(list_texts(w->ui.listPoints)[0].startsWith(u8("1:  T = 293,15 K  p")));
    // A fluid change empties them.
    ASSERT_TRUE(w->_select_fluid_id("HEOS::R134a"));
    EXPECT_TRUE(w->fluid_points.empty());
    EXPECT_EQ(w->ui.listPoints->count(), 0);
}

TEST_F(TabsWindowTest, PointsReportTable) {
    auto w = window();
    EXPECT_FALSE(w->_points_report_table());
    w->add_point();
    set_state(*w, "TQ", 100.0, 0.5);
    w->add_point();
    const auto table = w->_points_report_table();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->heading, u8("Tačke na dijagramu"));
    EXPECT_EQ(table->headers,
              (std::vector<QString>{u8("Tačka"), "T", "p", "h", "s", "x", u8("ρ")}));
    EXPECT_EQ(table->units, (std::vector<QString>{"", u8("°C"), "bar", "kJ/kg", u8("kJ/(kg·K)"),
                                                  u8("–"), u8("kg/m³")}));
    EXPECT_EQ(table->text_cols, std::vector<int>{0});
    ASSERT_EQ(table->rows.size(), 2u);
    EXPECT_EQ(std::get<std::string>(table->rows[0][0]), "1");
    EXPECT_EQ(std::get<std::string>(table->rows[1][0]), "2");
    EXPECT_DOUBLE_EQ(std::get<double>(table->rows[0][1]),
                     w->disp("T", *w->fluid_points[0].props["T"]));
    EXPECT_DOUBLE_EQ(std::get<double>(table->rows[0][2]),
                     w->disp("P", *w->fluid_points[0].props["P"]));
    // A single-phase state has no quality: an empty cell.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(table->rows[0][5]));
    EXPECT_DOUBLE_EQ(std::get<double>(table->rows[1][5]), 0.5);
}

TEST_F(TabsWindowTest, ReadOutAddsTheQuantitiesOffTheAxesOneEvaluationPerMove) {
    core::CountingLibrary counting(core::property_library());
    core::Engine engine(counting);
    auto w = window(engine);
    // Before any drawing: nothing to add, no library call.
    std::size_t calls = counting.count();
    EXPECT_EQ(w->_crosshair_info(2000.0, 1.0), "");
    EXPECT_EQ(counting.count(), calls);

    w->draw_diagram(); // p–h
    // Inside the dome at 1 bar: T, s and x; x without a unit.
    const QString inside = w->_crosshair_info(2000.0, 1.0);
    const QStringList lines = inside.split('\n');
    ASSERT_EQ(lines.size(), 3) << inside.toStdString();
    EXPECT_EQ(lines[0], u8("T = 99,606 °C"));
    EXPECT_TRUE(lines[1].startsWith("s = ") && lines[1].endsWith(u8(" kJ/(kg·K)")));
    EXPECT_TRUE(lines[2].startsWith("x = 0,7"));
    // No cache: the same point costs the same again.
    calls = counting.count();
    w->_crosshair_info(2000.0, 1.0);
    const std::size_t per_move = counting.count() - calls;
    EXPECT_GT(per_move, 0u);
    w->_crosshair_info(2000.0, 1.0);
    EXPECT_EQ(counting.count() - calls, 2 * per_move);
    // Superheated vapour: no x line. Outside the fluid's range: nothing.
    EXPECT_EQ(w->_crosshair_info(3000.0, 1.0).count('\n'), 1);
    EXPECT_EQ(w->_crosshair_info(-50000.0, 1.0), "");

    // p–v: no density at x <= 0, and no call for it.
    choose(w->ui.comboDiagram, "pv");
    w->draw_diagram();
    calls = counting.count();
    EXPECT_EQ(w->_crosshair_info(0.0, 1.0), "");
    EXPECT_EQ(w->_crosshair_info(-1.0, 1.0), "");
    EXPECT_EQ(counting.count(), calls);
    EXPECT_EQ(w->_crosshair_info(2.0, 1.0).count('\n'), 2); // T, h, s of superheated vapour

    // The property chart adds nothing.
    choose(w->ui.comboDiagram, "prop_t");
    w->draw_diagram();
    calls = counting.count();
    EXPECT_EQ(w->_crosshair_info(50.0, 990.0), "");
    EXPECT_EQ(counting.count(), calls);
}

// On h–s a manual window can reach pairs that no state has, such as negative entropies: the
// read-out there is empty without asking the library for a state, where its H–S flash searched
// for a second and more at every such mouse move; a real state is searched for on the (p, h)
// route.
TEST_F(TabsWindowTest, ReadOutOnHsAsksNothingForPairsNoStateHas) {
    core::CountingLibrary counting(core::property_library());
    core::Engine engine(counting);
    auto w = window(engine);
    choose(w->ui.comboDiagram, "hs");
    w->draw_diagram();
    auto hs_calls = [&] {
        std::size_t n = 0;
        for (const core::LibraryCall& call : counting.calls())
            n += call.in2 == "Smass" || call.in2 == "Hmass";
        return n;
    };
    EXPECT_EQ(w->_crosshair_info(6.0, 2500.0).count('\n'), 2); // T, p and x of wet steam
    const std::size_t before = hs_calls();
    EXPECT_GT(before, 0u);
    for (auto [s, h] : {std::pair{-0.5, -100.0}, std::pair{-0.1, 100.0}, std::pair{-10.0, 7800.0}})
        EXPECT_EQ(w->_crosshair_info(s, h), "") << s << " " << h;
    EXPECT_EQ(hs_calls(), before);
}

TEST_F(TabsWindowTest, DoubleClickMakesThePickedStateCurrent) {
    core::CountingLibrary counting(core::property_library());
    core::Engine engine(counting);
    auto w = window(engine);
    w->draw_diagram(); // p–h while the pair is PT
    ASSERT_EQ(w->ui.comboPair->currentData(), "PT");
    w->ui.checkShowState->setChecked(false);
    w->_dirty = false;

    const std::size_t before = counting.count();
    w->_on_diagram_point(2000.123456, 1.5);
    const std::size_t used = counting.count() - before;
    EXPECT_EQ(w->ui.comboPair->currentData(), "PH");
    ASSERT_TRUE(w->state_result);
    EXPECT_EQ(w->state_result->pair, "PH");
    // The inputs hold the picked point (shown rounded to the spins' decimals), and the state
    // shown is computed from them: the picked state itself.
    EXPECT_DOUBLE_EQ(w->ui.spinIn1->value(), 1.5);
    EXPECT_DOUBLE_EQ(w->ui.spinIn2->value(), 2000.123456);
    EXPECT_DOUBLE_EQ(*w->state_result->r.props["H"], 2000123.456);
    EXPECT_TRUE(w->ui.checkShowState->isChecked());
    EXPECT_TRUE(w->_dirty);
    EXPECT_DOUBLE_EQ(w->_state_point()->x, 2000123.456);
    // Two states: the picked one and the one from the inputs; the pair change itself
    // calculated nothing.
    core::CountingLibrary alone(core::property_library());
    core::Engine fresh(alone);
    core::state({*w->fluid, "PT", {{"P", 101325.0}, {"T", 293.15}}}, fresh); // the fluid's limits
    const std::size_t primed = alone.count();
    const double p = w->si("P", 1.5);
    core::state({*w->fluid, "PH", {{"P", p}, {"H", w->si("H", 2000.123456)}}}, fresh);
    EXPECT_EQ(used, 2 * (alone.count() - primed));

    // A point the library cannot compute: the message in the status bar, nothing else changes.
    const std::string pair_before = w->state_result->pair;
    w->_on_diagram_point(-50000.0, 1.0);
    EXPECT_EQ(w->ui.statusbar->currentMessage(),
              u8("Stanje nije moguće izračunati — zadate vrijednosti su van opsega važenja "
                 "jednačine stanja ili ne opisuju realno stanje fluida."));
    EXPECT_EQ(w->state_result->pair, pair_before);
    EXPECT_DOUBLE_EQ(w->ui.spinIn2->value(), 2000.123456);

    // The property chart ignores double clicks.
    choose(w->ui.comboDiagram, "prop_t");
    w->draw_diagram();
    const std::size_t calls = counting.count();
    w->_on_diagram_point(50.0, 990.0);
    EXPECT_EQ(counting.count(), calls);
    EXPECT_EQ(w->state_result->pair, "PH");
}

TEST_F(TabsWindowTest, ReadOutReachesTheStatusBar) {
    auto w = window();
    w->_on_cursor("T = 20 °C");
    EXPECT_EQ(w->ui.statusbar->currentMessage(), u8("T = 20 °C"));
    w->_on_cursor(QString()); // the cursor left the plot: the last read-out stays
    EXPECT_EQ(w->ui.statusbar->currentMessage(), u8("T = 20 °C"));
}

TEST_F(TabsWindowTest, UnitChangeRedrawsTheDiagramWithoutComputing) {
    core::CountingLibrary counting(core::property_library());
    core::Engine engine(counting);
    auto w = window(engine);
    w->draw_diagram();
    const std::size_t calls = counting.count();
    kelvaris::test::change_units(*w, {{"pressure", "MPa"}, {"temperature", "K"}});
    EXPECT_EQ(counting.count(), calls);
    EXPECT_FALSE(w->_diagram_dirty);
    EXPECT_EQ(PlotWidgetProbe::unit_text(*w->ui.plotWidget).second, "MPa");
    EXPECT_EQ(w->ui.labelIsoTUnit->text(), "K");
    EXPECT_EQ(w->_state_point()->text.split('\n').at(1), u8("p = 0,10132 MPa"));
}

// Typed lists keep their digits under a new unit and are read in it: the diagram drawn at the
// unit change shows what the fields now say, as Draw does.
TEST_F(TabsWindowTest, UnitChangeDrawsWhatTheTypedFieldsNowSay) {
    struct Case {
        const char* type;
        QLineEdit* gui::MainWindowUi::*field;
        const char* family;
        const char* to;
        std::set<double> drawn; // [Pa]
    };
    const Case cases[] = {
        {"prop_t", &gui::MainWindowUi::editPressures, "P", "kPa", {1000.0, 5000.0, 20000.0}},
        {"ts", &gui::MainWindowUi::editIsoP, "P", "MPa", {1e6, 5e6, 20e6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        gui::settings()->clear();
        auto w = window(); // water, bar
        choose(w->ui.comboDiagram, c.type);
        QLineEdit* field = w->ui.*c.field;
        field->clear();
        QTest::keyClicks(field, "1; 5; 20");
        w->draw_diagram();
        ASSERT_EQ(family_values(*w->diagram_result, c.family), (std::set<double>{1e5, 5e5, 20e5}));

        change_units(*w, {{"pressure", c.to}});
        EXPECT_EQ(field->text(), "1; 5; 20");
        EXPECT_EQ(family_values(*w->diagram_result, c.family), c.drawn);
        EXPECT_FALSE(w->_diagram_dirty);
        QTest::mouseClick(w->ui.buttonDraw, Qt::LeftButton);
        EXPECT_EQ(family_values(*w->diagram_result, c.family), c.drawn);
    }
}

// The default table and diagram of several kinds of fluid, spot-checked against single states.
TEST_F(TabsWindowTest, TablesAndDiagramsOfSeveralFluidsAgreeWithSingleStates) {
    auto w = window();
    for (const char* id : {"HEOS::R134a", "HEOS::CarbonDioxide", "HEOS::R407C", "INCOMP::MEG[]"}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(w->_select_fluid_id(id));
        const core::FluidDescriptor fluid = *w->fluid;
        const bool solution = fluid.backend == "INCOMP";

        choose(w->ui.comboTableKind, solution ? "isobar" : "sat_T");
        w->generate_table();
        ASSERT_TRUE(w->table_result);
        const core::PropertyTable& table = w->table_result->table;
        const std::size_t row = table.rows / 2;
        const double T = table.values[row][0];
        if (solution) {
            // Isobar: enthalpy column against the state at the row's temperature.
            const auto s = core::state({fluid, "PT", {{"P", 101325.0}, {"T", T}}}).props;
            ASSERT_EQ(table.columns[3].key, "H");
            EXPECT_NEAR(table.values[row][3], *s["H"], 1e-6 * std::fabs(*s["H"]) + 1e-6);
        } else {
            // Saturation: the boiling pressure (p′ for a blend) at the row's temperature.
            const auto s = core::state({fluid, "TQ", {{"T", T}, {"Q", 0.0}}}).props;
            EXPECT_NEAR(table.values[row][1], *s["P"], 1e-6 * *s["P"]);
        }

        w->draw_diagram(); // the first type offered: p–h, or the property chart of a solution
        ASSERT_TRUE(w->diagram_result);
        const core::DiagramData& d = *w->diagram_result;
        const char* family = solution ? "P" : "T";
        const auto line = std::find_if(d.isolines.begin(), d.isolines.end(),
                                       [&](const core::Isoline& l) { return l.family == family; });
        ASSERT_NE(line, d.isolines.end());
        std::size_t i = line->x.size() / 2;
        while (i < line->x.size() && !(std::isfinite(line->x[i]) && std::isfinite(line->y[i])))
            ++i;
        ASSERT_LT(i, line->x.size());
        if (solution) {
            // prop_t of density: (T, ρ) on the 1 atm curve.
            const auto s =
                core::state({fluid, "PT", {{"P", line->value}, {"T", line->x[i]}}}).props;
            EXPECT_NEAR(line->y[i], *s["D"], 1e-6 * *s["D"]);
        } else {
            // An isotherm on p–h: the state at (h, p) has the line's temperature.
            const auto s = core::state({fluid, "PH", {{"P", line->y[i]}, {"H", line->x[i]}}}).props;
            EXPECT_NEAR(*s["T"], line->value, 1e-4);
        }
    }
}

TEST_F(TabsWindowTest, TypeChangeOnTheOpenTabDrawsOnlyAtTheNextVisit) {
    auto w = window();
    w->ui.tabWidget->setCurrentWidget(w->ui.tabDiagram);
    PlotWidgetProbe::settle(); // the first visit draws
    ASSERT_TRUE(w->diagram_result);
    EXPECT_EQ(w->diagram_result->type, "ph");
    choose(w->ui.comboDiagram, "ts");
    PlotWidgetProbe::settle();
    EXPECT_EQ(w->diagram_result->type, "ph");
    EXPECT_TRUE(w->_diagram_dirty);
    w->ui.tabWidget->setCurrentWidget(w->ui.tabTables);
    w->ui.tabWidget->setCurrentWidget(w->ui.tabDiagram);
    PlotWidgetProbe::settle();
    EXPECT_EQ(w->diagram_result->type, "ts");
    EXPECT_FALSE(w->_diagram_dirty);
}

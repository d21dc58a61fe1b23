// The humid-air tab's item list driven through its inputs: points from every input pair,
// refused additions, warnings, deleting and clearing, the "from point" choices, and the points
// and processes tables.
#include "panel_fixture.h"

#include "core/humid_air.h"
#include "gui/labels.h"

#include <QTabWidget>

#include <cmath>

using namespace humid_panel_test;

namespace {

// Looks up the panel's own label table, so the tests below compare with the text the user reads
// and stay valid when its wording changes.
QString error_text(const char* code) {
    return gui::labels::error_messages().value(QString::fromLatin1(code));
}

} // namespace

TEST_F(HumidPanel, StartValuesOfThePointInputs) {
    // Builds the object names from the row number and returns label, unit and value as one tuple,
    // so a single comparison covers a whole input row.
    auto row = [&](int i) {
        const QString n = QString::number(i);
        return std::tuple{child<QLabel>(QString("labelHaIn" + n))->text(),
                          child<QLabel>(QString("labelHaUnit" + n))->text(),
                          spin(QString("spinHaIn" + n))->value()};
    };
    EXPECT_EQ(row(1), (std::tuple{QString("Temperatura t:"), QString("°C"), 20.0}));
    EXPECT_EQ(row(2), (std::tuple{QString("Relativna vlažnost φ:"), QString("%"), 50.0}));
    select(u"comboHaPair", "T_W");
    EXPECT_EQ(row(2), (std::tuple{QString("Sadržaj vlage x:"), QString("g/kg"), 7.3}));
    EXPECT_EQ(spin(u"spinHaIn2")->decimals(), 3);
    select(u"comboHaPair", "H_RH");
    EXPECT_EQ(row(1), (std::tuple{QString("Entalpija h₁₊ₓ h:"), QString("kJ/kg"), 38.6}));

    // The point's 30 °C must replace the starting 20 °C when the pair changes, and the second
    // input must take the dew point computed for that point. The state holds kelvin, hence the
    // 273.15; the 0.005 tolerance is half a unit of the second decimal.
    add_point("T_RH", 30.0, 40.0);
    select(u"comboHaPair", "T_TDP");
    EXPECT_DOUBLE_EQ(spin(u"spinHaIn1")->value(), 30.0);
    EXPECT_NEAR(spin(u"spinHaIn2")->value(), *panel->points()[0].props.TDP - 273.15, 0.005);

    // A change of unit converts the limits along with the value: 30 °C becomes 303.15 K, and the
    // minimum of 173.15 K is -100 °C.
    panel->set_units(choice({{"temperature", "K"}}));
    EXPECT_DOUBLE_EQ(spin(u"spinHaIn1")->minimum(), 173.15);
    EXPECT_DOUBLE_EQ(spin(u"spinHaIn1")->value(), 303.15);
}

// Every input pair gives the state the humid-air calculation gives for the same SI inputs.
TEST_F(HumidPanel, PointFromEveryInputPair) {
    // Each row pairs what is typed with the SI values the item must store: 25 °C and 60 % become
    // 298.15 K and 0.6, 10 g/kg becomes 0.01, and 50 kJ/kg becomes 50000 J/kg.
    const struct {
        const char* pair;
        double v1, v2; // display values
        HaKey k1, k2;
        double si1, si2;
    } cases[] = {
        {"T_RH", 25.0, 60.0, HaKey::T, HaKey::RH, 298.15, 0.6},
        {"T_W", 25.0, 10.0, HaKey::T, HaKey::W, 298.15, 0.01},
        {"T_TWB", 25.0, 18.0, HaKey::T, HaKey::TWB, 298.15, 291.15},
        {"T_TDP", 25.0, 12.0, HaKey::T, HaKey::TDP, 298.15, 285.15},
        {"T_H", 25.0, 50.0, HaKey::T, HaKey::H, 298.15, 50000.0},
        {"H_W", 50.0, 9.0, HaKey::H, HaKey::W, 50000.0, 0.009},
        {"H_RH", 50.0, 40.0, HaKey::H, HaKey::RH, 50000.0, 0.4},
    };
    std::size_t n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pair);
        add_point(c.pair, c.v1, c.v2);
        // Exactly one item must be added per pass. This has to be an ASSERT, because after a
        // refusal back() would be the previous pair's item, or undefined on an empty list.
        ASSERT_EQ(panel->items().size(), ++n) << message().toStdString();
        const auto& item = std::get<ha::PointItem>(panel->items().back());
        EXPECT_EQ(item.pair, c.pair);
        EXPECT_EQ(item.values[0].first, c.k1);
        EXPECT_NEAR(item.values[0].second, c.si1, 1e-9);
        EXPECT_EQ(item.values[1].first, c.k2);
        // Much tighter than the check on the first value: near 50000 neighbouring doubles lie
        // about 7e-12 apart, so for the T_H case the stored number must be exactly 50000.
        EXPECT_NEAR(item.values[1].second, c.si2, 1e-12);
        // The reference state is computed from the stored values, not from the table's literals,
        // so rounding in the unit conversion cannot disturb the exact comparisons that follow.
        const ha::HumidAirState s =
            ha::state({panel->pressure(), c.pair, {item.values[0], item.values[1]}});
        EXPECT_EQ(*panel->points().back().props.H, *s.props.H);
        EXPECT_EQ(*panel->points().back().props.W, *s.props.W);
    }
}

TEST_F(HumidPanel, RefusedAdditionLeavesTheListAsItWas) {
    add_point("T_RH", 20.0, 50.0);
    const auto chart_before = panel->chart_data()->data.lines.size();
    spin(u"spinHaTmax")->setValue(45.0); // a redraw would show in the chart data
    // Created after the first point and the axis change, so it counts just what the refused
    // addition emits.
    QSignalSpy changed(panel.get(), &HumidAirPanel::changed);
    // Air at 0 °C holds only about 4 g/kg of vapour at normal pressure, so 500 g/kg has no valid
    // state for this pair.
    add_point("T_W", 0.0, 500.0);
    EXPECT_EQ(panel->items().size(), 1u);
    EXPECT_EQ(panel->points().size(), 1u);
    EXPECT_EQ(message(), error_text("supersaturated"));
    EXPECT_EQ(changed.count(), 0);
    // 323.15 K is 50 °C, the limit in force before the spin box was changed; a redraw would have
    // brought 318.15 K.
    EXPECT_DOUBLE_EQ(panel->chart_data()->data.range.Tmax, 323.15);
    EXPECT_EQ(panel->chart_data()->data.lines.size(), chart_before);
    EXPECT_EQ(cell(u"tableHaPoints", 0, 0), "1");
    EXPECT_EQ(child<QTableWidget>(u"tableHaPoints")->rowCount(), 1);
}

// Bad input in every process field ends in the calculation's message, never a state.
TEST_F(HumidPanel, RefusedProcessesShowTheirMessage) {
    add_point("T_RH", 30.0, 50.0);
    // The inlet is 30 °C at 50 %, with a dew point near 18 °C. That is why heating to 10 °C is
    // refused as condensation and a 40 % target counts as drier than the inlet.
    const struct {
        const char* type;
        double p1, p2;
        const char* code;
    } cases[] = {
        {"heat", 10.0, 0.0, "condensation"},             // below the dew point
        {"cool_dehum", 20.0, 25.0, "coil_temperatures"}, // coil above the outlet
        {"adiabatic", 40.0, 15.0, "rh_target"},          // drier than the inlet
        {"steam", 100.0, 100.0, "no error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Taken anew in every pass, so each case is measured against the list as the case before
        // left it.
        const std::size_t before = panel->items().size();
        add_process(c.type, 0, c.p1, c.p2);
        // "no error" is a marker of this table, not a code to look up: it selects the branch where
        // the process must be accepted.
        if (std::string(c.code) == "no error") {
            EXPECT_EQ(panel->items().size(), before + 1);
        } else {
            EXPECT_EQ(panel->items().size(), before);
            EXPECT_EQ(message(), error_text(c.code));
        }
    }
}

TEST_F(HumidPanel, AddingAProcessNeedsAPoint) {
    QSignalSpy changed(panel.get(), &HumidAirPanel::changed);
    click(u"buttonAddProcess");
    EXPECT_EQ(message(), "Prvo dodaj bar jednu tačku.");
    EXPECT_TRUE(panel->items().empty());
    EXPECT_EQ(changed.count(), 0);
}

// Messages of the points' warnings appear once each, sorted by their text.
TEST_F(HumidPanel, WarningsAreShownOnceAndSorted) {
    add_point("T_RH", -5.0, 50.0);
    add_point("T_RH", -8.0, 60.0);
    add_point("H_W", 40.0, 25.0); // beyond saturation: fog
    ASSERT_EQ(panel->items().size(), 3u) << message().toStdString();
    const gui::TextMap w = gui::labels::warning_messages();
    // Three points give two lines: both points below zero raise the same warning, which is shown
    // once.
    EXPECT_EQ(message(), w.value(u"below_zero") + "\n" + w.value(u"fog"));
}

TEST_F(HumidPanel, DeleteAndClearKeepTheRestConsistent) {
    QSignalSpy changed(panel.get(), &HumidAirPanel::changed);
    add_point("T_RH", 20.0, 50.0);
    add_point("T_RH", 30.0, 30.0);
    add_process("mix", 0);
    ASSERT_EQ(panel->items().size(), 3u);
    EXPECT_EQ(changed.count(), 3);
    // Two entered points plus the outlet of the mix, which can itself be the start of a further
    // process.
    EXPECT_EQ(combo(u"comboFromPoint")->count(), 3);

    click(u"buttonHaDeleteLast");
    EXPECT_EQ(panel->items().size(), 2u);
    EXPECT_EQ(panel->procs().size(), 0u);
    EXPECT_EQ(changed.count(), 4);
    // Deleting the process takes its outlet point out of the choices too.
    EXPECT_EQ(combo(u"comboFromPoint")->count(), 2);

    // The answer is queued before the click, because the panel asks its question while the click
    // is being handled. Answering No must leave both the list and the signal count unchanged.
    prompt.question_answers = {QMessageBox::No};
    click(u"buttonHaClear");
    ASSERT_EQ(prompt.of_kind("question").size(), 1u);
    const auto q = prompt.of_kind("question")[0];
    EXPECT_EQ(q.title, "Vlažan vazduh");
    EXPECT_EQ(q.text, "Obrisati sve tačke i procese?");
    EXPECT_EQ(q.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(q.default_button, QMessageBox::NoButton);
    EXPECT_EQ(panel->items().size(), 2u);
    EXPECT_EQ(changed.count(), 4);

    prompt.question_answers = {QMessageBox::Yes};
    click(u"buttonHaClear");
    EXPECT_TRUE(panel->items().empty());
    EXPECT_EQ(changed.count(), 5);
    EXPECT_EQ(combo(u"comboFromPoint")->currentIndex(), -1);
    EXPECT_TRUE(panel->has_chart()); // drawn without points
    EXPECT_TRUE(panel->chart_data()->data.lines.size() > 0);

    // An empty list: no question, still drawn and marked.
    click(u"buttonHaClear");
    // The prompt's record accumulates over the test, so a count still at two, one for No and one
    // for Yes, shows that clearing an empty list did not ask.
    EXPECT_EQ(prompt.of_kind("question").size(), 2u);
    EXPECT_EQ(changed.count(), 6);
    click(u"buttonHaDeleteLast"); // nothing to delete
    EXPECT_EQ(changed.count(), 6);
}

TEST_F(HumidPanel, FromPointChoicesFollowTheList) {
    QComboBox* from = combo(u"comboFromPoint");
    QComboBox* from2 = combo(u"comboFromPoint2");
    add_point("T_RH", 20.0, 50.0);
    EXPECT_EQ(from->currentIndex(), 0);
    EXPECT_EQ(from2->currentIndex(), 0);
    EXPECT_EQ(from->itemText(0), "1: t = 20 °C, φ = 50 %");
    add_point("T_RH", 30.0, 40.0);
    EXPECT_EQ(from->currentIndex(), 0);
    EXPECT_EQ(from2->currentIndex(), 0); // both on the first point: they stay
    // Both boxes are moved to the second point on purpose. After the next addition the first box
    // keeps index 1 and the second falls back to index 0, unlike the case above, where both stood
    // on the first point.
    from->setCurrentIndex(1);
    from2->setCurrentIndex(1);
    add_point("T_RH", 25.0, 45.0);
    EXPECT_EQ(from->currentIndex(), 1);
    EXPECT_EQ(from2->currentIndex(), 0); // never the same point twice
    // Selects the third point, which the deletion then removes; two entries remain, so the last
    // one has index 1.
    from->setCurrentIndex(2);
    click(u"buttonHaDeleteLast");
    EXPECT_EQ(from->currentIndex(), 1); // the remembered entry is gone: the last one
}

TEST_F(HumidPanel, PointsTableInDisplayUnits) {
    auto* table = child<QTableWidget>(u"tableHaPoints");
    auto* tabs = child<QTabWidget>(u"tabsHaTables");
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(tabs->tabText(0), "Tačke (0)");
    EXPECT_EQ(tabs->tabText(1), "Procesi (0)");
    QStringList headers;
    for (int c = 0; c < table->columnCount(); ++c)
        headers << table->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers,
              (QStringList{"Tačka", "t\n[°C]", "φ\n[%]", "x\n[g/kg]", "h\n[kJ/kg]", "t_vt\n[°C]",
                           "t_r\n[°C]", "v\n[m³/kg]", "ρ\n[kg/m³]", "p_w\n[bar]", "Napomena"}));
    add_point("T_RH", 20.0, 50.0);
    EXPECT_EQ(cell(u"tableHaPoints", 0, 1), "20,0000");
    EXPECT_EQ(cell(u"tableHaPoints", 0, 2), "50,0000");
    EXPECT_EQ(cell(u"tableHaPoints", 0, 10), "");
    EXPECT_EQ(table->item(0, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(tabs->tabText(0), "Tačke (1)");

    // With the dimensionless unit the header loses its line break and bracket, and 50 % is shown
    // as the fraction 0,500000. Both forms have six significant digits.
    panel->set_units(choice({{"relative_humidity", "–"}}));
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), "φ");
    EXPECT_EQ(cell(u"tableHaPoints", 0, 2), "0,500000");
}

TEST_F(HumidPanel, FogNotesNameTheLiquidWater) {
    // As vapour, 25 g/kg would alone need about 62 kJ/kg, more than the 40 kJ/kg given, so part of
    // the water must be liquid.
    add_point("H_W", 40.0, 25.0); // entered beyond saturation
    ASSERT_EQ(panel->points().size(), 1u);
    EXPECT_EQ(cell(u"tableHaPoints", 0, 10),
              "magla, tečna voda " + core::compact(*panel->points()[0].props.W_LIQ * 1000, 3) +
                  " g/kg");
    // Cold and warm nearly saturated air mixed: the mixture lies in the fog region.
    add_point("T_RH", 0.0, 95.0);
    add_point("T_RH", 35.0, 95.0);
    select(u"comboProcess", "mix");
    // Indices count from zero over all points, the fog point included: the second stream is the 35
    // °C point at index 2, and the process call below starts from the 0 °C point at index 1.
    combo(u"comboFromPoint2")->setCurrentIndex(2);
    add_process("mix", 1);
    ASSERT_EQ(panel->points().size(), 4u) << message().toStdString();
    const auto& fog = panel->points()[3];
    ASSERT_TRUE(fog.fog);
    // A point made by a process names its origin first, then the fog note after a semicolon; the
    // entered point above shows the fog note alone. W_LIQ is in kg/kg, so the factor 1000 gives
    // g/kg.
    EXPECT_EQ(cell(u"tableHaPoints", 3, 10),
              QString::fromStdString(fog.origin) + "; magla, tečna voda " +
                  core::compact(*fog.props.W_LIQ * 1000, 3) + " g/kg");
}

TEST_F(HumidPanel, ProcessesTableSumsTheStreamsOfAMix) {
    add_point("T_RH", 30.0, 30.0);
    add_point("T_RH", 10.0, 80.0);
    select(u"comboProcess", "mix");
    spin(u"spinFlow")->setValue(1000.0);
    spin(u"spinFlow2")->setValue(500.0);
    // The process call passes just the first stream's index, so the second stream and both flows
    // are set beforehand.
    combo(u"comboFromPoint2")->setCurrentIndex(1);
    add_process("mix", 0);
    // Index 2 is the outlet of the mix, so this process is chained to the one before and its row
    // names point 3 as the start.
    add_process("heat", 2, 35.0);
    ASSERT_EQ(panel->procs().size(), 2u) << message().toStdString();
    EXPECT_EQ(cell(u"tableHaProcesses", 0, 0), "Miješanje dvije struje");
    EXPECT_EQ(cell(u"tableHaProcesses", 0, 1), "1 + 2");
    EXPECT_EQ(cell(u"tableHaProcesses", 0, 2), "3");
    EXPECT_EQ(cell(u"tableHaProcesses", 0, 3), "1500,00");
    // The flows are volumes, so each is divided by the specific volume of its own stream before
    // adding; the volumes themselves add up to the 1500 checked above.
    const double m_da =
        (1000.0 / *panel->points()[0].props.V + 500.0 / *panel->points()[1].props.V);
    EXPECT_EQ(cell(u"tableHaProcesses", 0, 4), QString::fromStdString(core::format_number(m_da)));
    // Mixing exchanges neither heat nor water with the surroundings, so these columns must read a
    // plain zero.
    for (int c : {5, 6, 7, 8})
        EXPECT_EQ(cell(u"tableHaProcesses", 0, c), "0");
    EXPECT_EQ(cell(u"tableHaProcesses", 1, 1), "3");
    EXPECT_EQ(cell(u"tableHaProcesses", 1, 7), "0"); // heating: no latent heat
    EXPECT_EQ(cell(u"tableHaProcesses", 1, 8), "0");
    EXPECT_EQ(child<QTabWidget>(u"tabsHaTables")->tabText(1), "Procesi (2)");
    EXPECT_EQ(child<QTabWidget>(u"tabsHaTables")->tabText(0), "Tačke (4)");
}

// A cooling coil below the dew point condenses water: negative water flow.
TEST_F(HumidPanel, CoolingWithCondensationRemovesWater) {
    // The dew point of this air is about 21 °C; a coil colder than that takes water out of it.
    add_point("T_RH", 30.0, 60.0);
    add_process("cool_dehum", 0);
    ASSERT_EQ(panel->procs().size(), 1u) << message().toStdString();
    EXPECT_LT(panel->procs()[0].results.m_w, 0.0);
    EXPECT_TRUE(cell(u"tableHaProcesses", 0, 8).startsWith("-"));
}

// Whatever is typed into the inputs, the tab computes a real state or shows why it cannot:
// texts that are no number, an empty field, NaN and infinities, a negative flow, a relative
// humidity above 100 %.
TEST_F(HumidPanel, TypedGarbageNeverMakesAState) {
    // Focus and key events need a window that is really shown.
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    // Goes through key events instead of setValue(), so the spin box's own validation and its
    // handling of half-typed text take part. Backspace empties the field, Return commits it, and
    // the value is read after that.
    auto type_text = [&](QStringView name, const QString& text) {
        QDoubleSpinBox* s = spin(name);
        s->setFocus();
        s->selectAll();
        QTest::keyClick(s, Qt::Key_Backspace);
        QTest::keyClicks(s, text);
        QTest::keyClick(s, Qt::Key_Return);
        return s->value();
    };
    const QString inputs[] = {"abc", "", "nan", "inf", "-inf", "1e999", "150", "-5"};
    for (const QString& text : inputs) {
        SCOPED_TRACE(text.toStdString());
        const std::size_t before = panel->items().size();
        for (QStringView field : {u"spinHaIn1", u"spinHaIn2"}) {
            const double v = type_text(field, text);
            EXPECT_TRUE(std::isfinite(v));
            EXPECT_GE(v, spin(field)->minimum());
            EXPECT_LE(v, spin(field)->maximum());
        }
        click(u"buttonHaAddPoint");
        // Both outcomes are allowed, but not a silent one: an accepted point must hold finite
        // values, and a refused one must leave a message.
        if (panel->items().size() > before) {
            const auto& item = std::get<ha::PointItem>(panel->items().back());
            EXPECT_TRUE(std::isfinite(item.values[0].second) &&
                        std::isfinite(item.values[1].second));
            // The pair is not changed in this test, so the second value is relative humidity; a
            // typed 150 must not be stored as 1.5.
            EXPECT_LE(item.values[1].second, 1.0); // RH as a fraction
        } else {
            EXPECT_FALSE(message().isEmpty());
        }
        const double flow = type_text(u"spinFlow", text);
        EXPECT_TRUE(std::isfinite(flow));
        EXPECT_GE(flow, 0.0);
        // Pressure is typed last in the pass, so the next text is tried under whatever pressure
        // this one left behind.
        const double p = type_text(u"spinHaP", text);
        EXPECT_TRUE(std::isfinite(p));
        EXPECT_TRUE(std::isfinite(panel->pressure()));
    }
    for (const ha::HumidAirPoint& point : panel->points())
        EXPECT_TRUE(point.props.T && std::isfinite(*point.props.T));
}

TEST_F(HumidPanel, LoadedRelativeHumidityAbove100PercentShowsItsMessage) {
    // A document holds SI values, so 1.2 means 120 %. Loading does not go through the limits of
    // the input fields, which leaves the calculation to refuse the value.
    panel->from_dict(nlohmann::ordered_json::parse(
        R"({"items": [{"kind": "point", "pair": "T_RH", "values": {"T": 293.15, "RH": 1.2}}]})"));
    EXPECT_TRUE(panel->points().empty());
    EXPECT_EQ(message(), error_text("rh_range"));
}

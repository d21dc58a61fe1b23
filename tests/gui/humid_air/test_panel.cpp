// The humid-air tab's frame, pressure and restored settings: construction state, the unit
// change, the status text, the two pressure modes and what a pressure edit sets off.
#include "panel_fixture.h"

#include "core/humid_air.h"
#include "gui/humid_air/display.h"

#include <cmath>

using namespace humid_panel_test;

// Uses plain TEST because the fixture's SetUp already calls set_units. Here the panel is built
// bare, so the checks see what the constructor alone leaves behind. For the same reason the test
// has to empty the tab's settings itself, before the panel exists.
TEST(HumidPanelFrame, BeforeTheFirstUnitChoice) {
    clear_tab_settings();
    HumidAirPanel panel;
    EXPECT_FALSE(panel.has_items());
    EXPECT_FALSE(panel.has_chart());
    // Collects a combo's item data in order, together with its current index, so one comparison
    // covers the keys, their sequence and the preselected entry.
    auto keys = [&](QStringView name) {
        QStringList out;
        auto* c = gui::ui_child<QComboBox>(&panel, name);
        for (int i = 0; i < c->count(); ++i)
            out << c->itemData(i).toString();
        return std::pair{out, c->currentIndex()};
    };
    EXPECT_EQ(keys(u"comboHaPair"),
              (std::pair{QStringList{"T_RH", "T_W", "T_TWB", "T_TDP", "T_H", "H_W", "H_RH"}, 0}));
    EXPECT_EQ(keys(u"comboProcess"),
              (std::pair{QStringList{"heat", "cool_dehum", "mix", "adiabatic", "steam"}, 0}));
    EXPECT_EQ(keys(u"comboChart"), (std::pair{QStringList{"mollier", "psychro"}, 0}));
    EXPECT_FALSE(gui::ui_child<QLabel>(&panel, u"labelHaMessage")->isVisibleTo(&panel));
    EXPECT_FALSE(gui::ui_child<PlotWidget>(&panel, u"plotHa")->has_plot()); // the hint
    EXPECT_TRUE(gui::ui_child<QRadioButton>(&panel, u"radioPressure")->isChecked());
    EXPECT_DOUBLE_EQ(panel.pressure(), 101325.0);
}

// The four rows describe one physical field. The limits are 10 kPa and 2 MPa (0.1 to 20 bar), the
// step is 1 kPa (0.01 bar) and the last shown digit is 1 Pa: 3 decimals in kPa, 0 in Pa, 6 in MPa,
// 5 in bar. A change to one row has to be carried into the other three.
TEST_F(HumidPanel, UnitChoiceSetsUpThePressureInput) {
    struct Case {
        const char* unit;
        double shown;
        int decimals;
        double lowest, highest, step;
        const char* status;
    };
    const Case cases[] = {
        {"kPa", 101.325, 3, 10, 2000, 1, "Vlažan vazduh: p = 101,325 kPa, tačaka: 0, procesa: 0"},
        {"Pa", 101325, 0, 10000, 2000000, 1000,
         "Vlažan vazduh: p = 101325 Pa, tačaka: 0, procesa: 0"},
        {"MPa", 0.101325, 6, 0.01, 2, 0.001,
         "Vlažan vazduh: p = 0,101325 MPa, tačaka: 0, procesa: 0"},
        {"bar", 1.01325, 5, 0.1, 20, 0.01, "Vlažan vazduh: p = 1,01325 bar, tačaka: 0, procesa: 0"},
    };
    // Created after SetUp has made its own set_units call, so the count covers the changes in the
    // loop alone. It must stay 0, because another display unit is no edit of the project.
    QSignalSpy changed(panel.get(), &HumidAirPanel::changed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        // The same panel passes through the units one after another, so a pressure lost to
        // rounding in one unit would show up in the next case as well.
        panel->set_units(choice({{"pressure", c.unit}}));
        QDoubleSpinBox* p = spin(u"spinHaP");
        EXPECT_DOUBLE_EQ(p->value(), c.shown);
        EXPECT_EQ(p->decimals(), c.decimals);
        EXPECT_DOUBLE_EQ(p->minimum(), c.lowest);
        EXPECT_DOUBLE_EQ(p->maximum(), c.highest);
        EXPECT_DOUBLE_EQ(p->singleStep(), c.step);
        EXPECT_EQ(child<QLabel>(u"labelHaPUnit")->text(), c.unit);
        EXPECT_EQ(panel->status_text(), c.status);
        // The same pressure in every unit, within the rounding of the shown digits.
        EXPECT_NEAR(panel->pressure(), 101325.0, 1e-6);
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(panel->has_chart()); // nothing drawn: the hint stays
    EXPECT_FALSE(plot()->has_plot());
}

// Three ways to name no usable unit: no choice, an empty choice, and a choice with an unknown
// pressure unit and an unknown quantity. In each the resolved units equal the defaults, and the
// pressure label reads bar.
TEST_F(HumidPanel, UnknownOrMissingUnitsKeepTheDefaults) {
    for (const std::optional<core::UnitChoice>& units :
         {std::optional<core::UnitChoice>{}, std::optional(choice({})),
          std::optional(choice({{"pressure", "psi"}, {"nonsense", "x"}}))}) {
        panel->set_units(units);
        EXPECT_EQ(panel->units(), core::DEFAULT_UNITS());
        EXPECT_EQ(child<QLabel>(u"labelHaPUnit")->text(), "bar");
    }
}

TEST_F(HumidPanel, StatusTextDropsTrailingZeros) {
    panel->set_units(choice({{"pressure", "bar"}}));
    // The field has five decimals in bar, so 1.0 has to appear in the status text as "1 bar" and
    // not as "1,00000 bar".
    type_into(u"spinHaP", 1.0);
    EXPECT_EQ(panel->status_text(), "Vlažan vazduh: p = 1 bar, tačaka: 0, procesa: 0");
}

TEST_F(HumidPanel, AltitudeModeInformationLine) {
    const struct {
        double z;
        const char* unit;
        const char* info;
        double kPa;
    } cases[] = {
        {0, "bar", "p = 1,01325 bar (standardna atmosfera ICAO / ISO 2533)", 101.325},
        {1000, "bar", "p = 0,898746 bar (standardna atmosfera ICAO / ISO 2533)", 89.87456},
        {11000, "bar", "p = 0,22632 bar (standardna atmosfera ICAO / ISO 2533)", 22.63203},
        {-400, "bar", "p = 1,06223 bar (standardna atmosfera ICAO / ISO 2533)", 106.22343},
        {1000, "kPa", "p = 89,8746 kPa (standardna atmosfera ICAO / ISO 2533)", 89.87456},
    };
    QTest::mouseClick(child<QRadioButton>(u"radioAltitude"), Qt::LeftButton);
    ASSERT_TRUE(child<QRadioButton>(u"radioAltitude")->isChecked());
    EXPECT_FALSE(spin(u"spinHaP")->isEnabled());
    EXPECT_TRUE(spin(u"spinHaAlt")->isEnabled());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        // The unit is set before the altitude is typed, so the line is read after both have taken
        // effect. The last row leaves the altitude at 1000 m, which the checks after the loop
        // depend on.
        panel->set_units(choice({{"pressure", c.unit}}));
        type_into(u"spinHaAlt", c.z);
        EXPECT_EQ(child<QLabel>(u"labelHaPInfo")->text(), c.info);
        EXPECT_NEAR(panel->pressure() / 1000, c.kPa, 5e-6);
    }
    // The disabled pressure input holds the altitude's pressure after a unit change, with the
    // digits it does not show.
    panel->set_units(choice({{"pressure", "bar"}}));
    EXPECT_NEAR(spin(u"spinHaP")->value(), 0.898745604, 1e-9); // 1000 m, ICAO
    // The text is rounded to the field's five decimals, while value() above still gives
    // 0.898745604. Code that reads the text back would lose the difference.
    EXPECT_EQ(spin(u"spinHaP")->text(), "0,89875");
    // Back in pressure mode the same label gives the sea-level pressure for reference, and the
    // input can be edited again.
    QTest::mouseClick(child<QRadioButton>(u"radioPressure"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(u"labelHaPInfo")->text(),
              "Standardni pritisak na nivou mora: 1,01325 bar");
    EXPECT_TRUE(spin(u"spinHaP")->isEnabled());
}

TEST_F(HumidPanel, PressureEditStoresTheSettingsAndRecomputesOnlyWithItems) {
    QSignalSpy changed(panel.get(), &HumidAirPanel::changed);
    // A chart is drawn first, while the tab has no items, so that the redraw after a pressure edit
    // can be seen apart from a recomputation. The drawing itself emits no changed signal: the
    // count after the first edit is 1.
    click(u"buttonHaDraw");
    type_into(u"spinHaP", 0.95);
    EXPECT_EQ(changed.count(), 1); // no items, a stored pressure
    type_into(u"spinHaP", 0.95);
    EXPECT_EQ(changed.count(), 1);                           // the same pressure
    EXPECT_NEAR(panel->chart_data()->data.P, 95000.0, 1e-6); // a shown chart is redrawn
    EXPECT_NEAR(gui::settings()->value("humid/P").toDouble(), 95000.0, 1e-6);
    EXPECT_EQ(gui::settings()->value("humid/by_altitude").toString(), "false");

    add_point("T_RH", 25.0, 50.0);
    ASSERT_EQ(changed.count(), 2);
    // Despite its name, h holds the humidity ratio W of the first point, taken before the pressure
    // drops.
    const double h = *panel->points()[0].props.W;
    type_into(u"spinHaP", 0.80);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_NE(*panel->points()[0].props.W, h); // the same RH holds more water at lower pressure
    // A mere visit of the field recomputes and marks the project again.
    QTest::keyClick(spin(u"spinHaP"), Qt::Key_Return);
    EXPECT_EQ(changed.count(), 4);

    // Switching the mode counts as a pressure edit: with an item present it emits changed once
    // more and stores both the mode and the pressure that the altitude gives.
    QTest::mouseClick(child<QRadioButton>(u"radioAltitude"), Qt::LeftButton);
    EXPECT_EQ(changed.count(), 5);
    EXPECT_EQ(gui::settings()->value("humid/by_altitude").toString(), "true");
    EXPECT_EQ(gui::settings()->value("humid/P").toDouble(), panel->pressure());
}

// A heating process, then a second one from its outlet with the flow left as taken over: a
// pressure change carries through the link into the stored item (and the saved project).
TEST_F(HumidPanel, PressureChangeCarriesThroughLinkedFlows) {
    add_point("T_RH", 20.0, 50.0);
    // The flow is typed in m³/h and stored in m³/s, so 1000 becomes 1000/3600, about 0.278. The
    // next process passes no flow and so keeps the one the tab offers for its inlet.
    add_process("heat", 0, 30.0, std::nullopt, 1000.0);
    add_process("heat", 1, 40.0);
    ASSERT_EQ(panel->items().size(), 3u);
    // Index 0 is the point, so only 1 and 2 are valid here: std::get throws if the item is not a
    // process.
    auto flow = [&](int i) {
        return std::get<ha::ProcessItem>(panel->items()[static_cast<std::size_t>(i)]).flow;
    };
    // Point 1 is the outlet of the first heater. The linked flow is its dry-air mass flow times
    // its volume, worked out anew at each call, so the same lambda serves before and after the
    // pressure change.
    auto expected = [&] { return *panel->points()[1].m_da * *panel->points()[1].props.V; };
    EXPECT_TRUE(std::get<ha::ProcessItem>(panel->items()[2]).flow_auto);
    EXPECT_EQ(flow(2), expected());
    const double before = flow(2);
    type_into(u"spinHaP", 0.85);
    EXPECT_EQ(flow(2), expected());
    EXPECT_NE(flow(2), before); // the same RH carries more water at the lower pressure
    EXPECT_DOUBLE_EQ(flow(1), 1000.0 / 3600.0); // typed
    // Checks the serialised item too: a linked flow updated in the points alone would save the old
    // number.
    EXPECT_EQ(panel->to_dict()["items"][2]["flow"], flow(2));
}

TEST_F(HumidPanel, RestoresTheSettingsOfThePreviousRun) {
    struct Case {
        QVariant by_altitude;
        QVariant P;
        QVariant altitude;
        QVariant chart;
        bool altitude_mode;
        double shown_p;   // [bar]
        double shown_alt; // [m]
        const char* chart_key;
    };
    // The rows mix types and bad values. "True" and a real true select altitude mode; "1" and
    // "yes" do not. "95000" as text is accepted as 0.95 bar, 5e6 Pa is held to 20 bar and 20000 m
    // to 11000 m. "abc" and "nan" fall back to 1.01325 bar and 0 m, and "sketch" to the Mollier
    // chart.
    const Case cases[] = {
        // In altitude mode the first unit choice shows the altitude's pressure.
        {"True", 90000.0, 1000.0, "psychro", true, 0.898745604, 1000, "psychro"},
        {true, 90000.0, 1000.0, "mollier", true, 0.898745604, 1000, "mollier"},
        {"1", "95000", "250", "sketch", false, 0.95, 250, "mollier"},
        {"yes", 5e6, 20000.0, {}, false, 20.0, 11000, "mollier"},
        {"false", "abc", "nan", {}, false, 1.01325, 0, "mollier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.by_altitude.toString().toStdString() + " " + c.P.toString().toStdString());
        clear_tab_settings();
        {
            auto store = gui::settings();
            store->setValue("humid/by_altitude", c.by_altitude);
            store->setValue("humid/P", c.P);
            store->setValue("humid/altitude", c.altitude);
            // An empty QVariant leaves the key out altogether, so the last two rows test a missing
            // chart type and not an empty one.
            if (c.chart.isValid())
                store->setValue("humid/chart", c.chart);
        }
        // The panel from SetUp was built on an emptied store, so a new one is needed after the
        // values are written.
        make_panel(std::nullopt);
        EXPECT_EQ(child<QRadioButton>(u"radioAltitude")->isChecked(), c.altitude_mode);
        EXPECT_EQ(spin(u"spinHaP")->isEnabled(), !c.altitude_mode);
        EXPECT_NEAR(spin(u"spinHaP")->value(), c.shown_p, 1e-9);
        EXPECT_DOUBLE_EQ(spin(u"spinHaAlt")->value(), c.shown_alt);
        EXPECT_EQ(combo(u"comboChart")->currentData().toString(), c.chart_key);
        // The chart type's default range.
        const bool psychro = QString(c.chart_key) == "psychro";
        // Kept in kelvin: °C but for the last digits of the conversion.
        EXPECT_NEAR(spin(u"spinHaTmin")->value(), psychro ? -10.0 : -20.0, 1e-12);
        EXPECT_DOUBLE_EQ(spin(u"spinHaWmax")->value(), psychro ? 30.0 : 25.0);
        // The volume lines exist on the psychrometric chart alone, so their check box has to
        // follow the restored chart type, not just a choice made by hand.
        EXPECT_EQ(child<QCheckBox>(u"checkHaV")->isEnabled(), psychro);
    }
}

// Here kPa is the panel's first unit choice, not a change from bar. The starting 101325 Pa must be
// converted to 101.325 and not taken over as a number in another unit.
TEST_F(HumidPanel, StartUpInAnotherPressureUnitKeepsThePressure) {
    make_panel(choice({{"pressure", "kPa"}}));
    EXPECT_DOUBLE_EQ(spin(u"spinHaP")->value(), 101.325);
    EXPECT_DOUBLE_EQ(panel->pressure(), 101325.0);
}

TEST(HumidPanelUnits, ConversionsAndFieldSetUps) {
    namespace hd = gui::humid_air;
    const core::UnitChoice& d = core::DEFAULT_UNITS();
    EXPECT_DOUBLE_EQ(*hd::disp(d, HaKey::T, 293.15), 20.0);
    EXPECT_DOUBLE_EQ(*hd::disp(d, HaKey::RH, 0.5), 50.0);
    EXPECT_DOUBLE_EQ(*hd::disp(d, HaKey::W, 0.0073), 7.3);
    EXPECT_DOUBLE_EQ(*hd::disp(d, HaKey::H, 38600.0), 38.6);
    // A missing value stays missing through the conversion; it does not turn into 0 or into
    // −273.15.
    EXPECT_FALSE(hd::disp(d, HaKey::T, std::nullopt));
    EXPECT_DOUBLE_EQ(hd::si(d, HaKey::RH, 50.0), 0.5);
    EXPECT_DOUBLE_EQ(hd::si(d, HaKey::T, 20.0), 293.15);
    // With the unit "–" relative humidity is shown as a plain fraction, so 0.5 stays 0.5, where
    // the default percent display would turn 50 into 0.5.
    const auto fraction = core::resolve_units(choice({{"relative_humidity", "–"}}));
    EXPECT_DOUBLE_EQ(hd::si(fraction, HaKey::RH, 0.5), 0.5);
    EXPECT_EQ(hd::unit(fraction, HaKey::RH), "–");
    EXPECT_EQ(hd::unit(d, HaKey::PW), "bar");

    auto same = [](hd::SpinSetup a, hd::SpinSetup b) {
        return a.minimum == b.minimum && a.maximum == b.maximum && a.decimals == b.decimals &&
               a.step == b.step;
    };
    EXPECT_TRUE(same(hd::spin_setup("pressure", "kPa"), {10.0, 2000.0, 3, 1.0}));
    EXPECT_TRUE(same(hd::spin_setup("pressure", "Pa"), {10000.0, 2000000.0, 0, 1000.0}));
    // The upper limit is 10 000 000 m³/h divided by 3600, which gives 2777.77777778 m³/s. The
    // comparison is exact, so the set-up has to hold these very digits.
    EXPECT_TRUE(same(hd::spin_setup("volume_flow", "m³/s"), {0.0, 2777.77777778, 4, 0.01}));
    // A quantity without a set-up of its own and a unit not listed for its quantity both get the
    // fallback.
    EXPECT_TRUE(same(hd::spin_setup("density", "kg/m³"), hd::FALLBACK_SPIN_SETUP));
    EXPECT_TRUE(same(hd::spin_setup("temperature", "°F"), hd::FALLBACK_SPIN_SETUP));
}

// The humid-air tab's process inputs: rows per process type, start values from the inlet
// point, and flows taken over from the process that produced the inlet.
#include "panel_fixture.h"

#include "core/units.h"

#include <cmath>
#include <functional>

using namespace humid_panel_test;

namespace {

// Tells whether the widget would be visible if the panel were, so the check works without showing
// the panel on screen.
bool shown(HumidAirPanel* panel, QStringView name) {
    return gui::ui_child<QWidget>(panel, name)->isVisibleTo(panel);
}

} // namespace

TEST_F(HumidPanel, RowsOfEachProcessType) {
    const struct {
        const char* type;
        bool row1, row2, second_inlet;
        // A null caption belongs to a row that is hidden for that type, so its text is left
        // unchecked.
        const char* caption1;
        const char* caption2;
    } cases[] = {
        {"heat", true, false, false, "Izlazna temperatura t₂:", nullptr},
        {"cool_dehum", true, true, false, "Izlazna temperatura t₂:", "Temp. površine hladnjaka:"},
        {"mix", false, false, true, nullptr, nullptr},
        {"adiabatic", true, true, false, "Izlazna vlažnost φ₂:", "Temperatura vode:"},
        {"steam", true, true, false, "Izlazna vlažnost φ₂:", "Temperatura pare:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        select(u"comboProcess", c.type);
        // The label, the spin box and the unit of a row must appear and disappear together; a
        // stray unit label would fail here.
        for (const char* w : {"labelParam1", "spinParam1", "labelParam1Unit"})
            EXPECT_EQ(shown(panel.get(), QString(w)), c.row1) << w;
        for (const char* w : {"labelParam2", "spinParam2", "labelParam2Unit"})
            EXPECT_EQ(shown(panel.get(), QString(w)), c.row2) << w;
        for (const char* w :
             {"labelFromPoint2", "comboFromPoint2", "labelFlow2", "spinFlow2", "labelFlow2Unit"})
            EXPECT_EQ(shown(panel.get(), QString(w)), c.second_inlet) << w;
        if (c.caption1) {
            EXPECT_EQ(child<QLabel>(u"labelParam1")->text(), c.caption1);
        }
        if (c.caption2) {
            EXPECT_EQ(child<QLabel>(u"labelParam2")->text(), c.caption2);
        }
        // The flow gets a number only when a second stream has a flow field of its own.
        EXPECT_EQ(child<QLabel>(u"labelFlow")->text(), c.second_inlet ? "Protok 1:" : "Protok:");
    }
}

// The parameter spins start from the chosen inlet (SI values, shown in °C and %).
TEST_F(HumidPanel, ParameterStartValuesFromTheInlet) {
    struct Case {
        const char* name;
        std::function<void()> inlet;
        const char* type;
        // An empty value means no fixed expectation. The adiabatic water temperature is such a
        // case and is compared with the calculated wet bulb below.
        std::optional<double> p1, p2; // expected display values
    };
    // Cooling takes the higher of two candidates: 30 °C with dew point 20 gives max(20, 19) = 20,
    // and with dew point 25 gives max(20, 24) = 24. The steam cases fit 20 % above the inlet, held
    // between 50 and 95: 40 gives 60, 10 would give 30 and is raised to 50, 80 would give 100 and
    // is lowered to 95.
    const Case cases[] = {
        {"heat", [&] { add_point("T_RH", 20.0, 50.0); }, "heat", 30.0, {}},
        {"cool, T − 10 K wins", [&] { add_point("T_TDP", 30.0, 20.0); }, "cool_dehum", 20.0, 14.0},
        {"cool, dew point − 1 K wins", [&] { add_point("T_TDP", 30.0, 25.0); }, "cool_dehum", 24.0,
         19.0},
        {"steam from 40 %", [&] { add_point("T_RH", 20.0, 40.0); }, "steam", 60.0, 100.0},
        {"steam from 10 %", [&] { add_point("T_RH", 20.0, 10.0); }, "steam", 50.0, 100.0},
        {"steam from 80 %", [&] { add_point("T_RH", 20.0, 80.0); }, "steam", 95.0, 100.0},
        {"adiabatic", [&] { add_point("T_RH", 30.0, 30.0); }, "adiabatic", 90.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.inlet();
        select(u"comboProcess", c.type);
        // Points pile up over the cases, so the inlet just added is the last entry.
        combo(u"comboFromPoint")->setCurrentIndex(static_cast<int>(panel->points().size()) - 1);
        // Pick the point again so its defaults run even when the index did not change.
        select(u"comboProcess", "mix");
        select(u"comboProcess", c.type);
        if (c.p1) {
            // Half a unit of the second decimal, the most that rounding to two decimals can shift
            // a value.
            EXPECT_NEAR(spin(u"spinParam1")->value(), *c.p1, 0.005);
        }
        if (c.p2) {
            EXPECT_NEAR(spin(u"spinParam2")->value(), *c.p2, 0.005);
        }
        if (std::string(c.type) == "adiabatic") {
            // The point stores kelvin and the box shows °C, hence the subtraction.
            EXPECT_NEAR(spin(u"spinParam2")->value(), *panel->points().back().props.TWB - 273.15,
                        0.005);
        }
    }
}

TEST_F(HumidPanel, UnitChangeRewritesTheStartValues) {
    add_point("T_RH", 20.0, 50.0);
    select(u"comboProcess", "heat");
    // The limits move with the value: -100 °C becomes 173.15 K, and the start value of 20 + 10 =
    // 30 °C becomes 303.15 K.
    panel->set_units(choice({{"temperature", "K"}}));
    EXPECT_DOUBLE_EQ(spin(u"spinParam1")->minimum(), 173.15);
    EXPECT_NEAR(spin(u"spinParam1")->value(), 303.15, 0.005);
    EXPECT_EQ(child<QLabel>(u"labelParam1Unit")->text(), "K");
}

// A flow of 0 becomes 1000 m³/h at the next set-up of the inputs, in either unit, and the field
// holds 1000 m³/h with the digits it does not show.
TEST_F(HumidPanel, EmptiedFlowStartsAgainAtItsDefault) {
    struct Case {
        const char* unit;
        double held;
        const char* shown;
    };
    // In m³/s the default is 1000 / 3600 = 0.27777…, shown as 0,2778. Holding the shown value
    // instead would turn it into 1000.08 m³/h.
    for (const Case& c : {Case{"m³/h", 1000.0, "1000,0"}, Case{"m³/s", 1000.0 / 3600, "0,2778"}}) {
        SCOPED_TRACE(c.unit);
        panel->set_units(choice({{"volume_flow", c.unit}}));
        EXPECT_EQ(child<QLabel>(u"labelFlowUnit")->text(), QString::fromUtf8(c.unit));
        spin(u"spinFlow")->setValue(0.0);
        // Changing the process type is what sets the inputs up again; the zero alone would stay.
        select(u"comboProcess", "cool_dehum");
        EXPECT_DOUBLE_EQ(spin(u"spinFlow")->value(), c.held);
        EXPECT_EQ(spin(u"spinFlow")->text(), c.shown);
        // Goes back to heating so that the next round's selection of the coil is again a real
        // change.
        select(u"comboProcess", "heat");
    }
}

TEST_F(HumidPanel, EnteredInletKeepsTheTypedFlow) {
    // An entered point has no process behind it, so there is no flow to take over: the caption is
    // plain and the tooltip empty.
    add_point("T_RH", 20.0, 50.0);
    EXPECT_EQ(child<QLabel>(u"labelFlow")->text(), "Protok:");
    EXPECT_EQ(spin(u"spinFlow")->toolTip(), "");
    add_process("heat", 0, 30.0, std::nullopt, 750.0);
    const auto& item = std::get<ha::ProcessItem>(panel->items()[1]);
    EXPECT_FALSE(item.flow_auto);
    // Items store SI values: 750 m³/h is 0.20833 m³/s, and 30 °C is 303.15 K.
    EXPECT_DOUBLE_EQ(item.flow, 750.0 / 3600.0);
    EXPECT_EQ(item.params.T2, 303.15);
    // Heating fills in T2 alone; parameters of other process types stay unset.
    EXPECT_FALSE(item.params.TS);
    EXPECT_FALSE(item.mix);
}

TEST_F(HumidPanel, FlowTakenOverFromTheProducingProcess) {
    add_point("T_RH", 20.0, 50.0);
    add_point("T_RH", 25.0, 40.0);
    add_process("heat", 0, 30.0, std::nullopt, 3000.0);
    ASSERT_EQ(panel->points().size(), 3u);
    select(u"comboProcess", "heat");
    combo(u"comboFromPoint")->setCurrentIndex(2);
    // Mass flow of dry air times volume per kg of dry air gives the outlet's volume flow. It
    // exceeds the 3000 m³/h entered at the inlet because the air expands when heated from 20 to 30
    // °C.
    const double outlet = *panel->points()[2].m_da * *panel->points()[2].props.V;
    EXPECT_EQ(child<QLabel>(u"labelFlow")->text(), "Protok (preuzet):");
    // Users see points counted from one, so index 2 is point 3. The space after the number keeps
    // 30 from matching.
    EXPECT_TRUE(
        spin(u"spinFlow")->toolTip().startsWith("Preuzeto iz procesa koji je dao tačku 3 "));
    EXPECT_NEAR(spin(u"spinFlow")->value(), outlet * 3600, 0.05);

    // Changed in its last decimal: the user's flow.
    spin(u"spinFlow")->setValue(spin(u"spinFlow")->value() + 0.1);
    click(u"buttonAddProcess");
    // Fetches the last item afresh at each call, because the items change between the checks.
    auto item = [&] { return std::get<ha::ProcessItem>(panel->items().back()); };
    EXPECT_FALSE(item().flow_auto);
    // Removes the trial process and its outlet, so that index 2 is again the last point.
    click(u"buttonHaDeleteLast");

    // Left as taken over: linked, and stored as the exact outlet flow.
    combo(u"comboFromPoint")->setCurrentIndex(2);
    click(u"buttonAddProcess");
    EXPECT_TRUE(item().flow_auto);
    // Exact equality: the stored flow comes from the outlet itself, not from the one decimal
    // shown.
    EXPECT_EQ(item().flow, outlet);

    // Mixing a taken-over stream with an entered one.
    select(u"comboProcess", "mix");
    combo(u"comboFromPoint")->setCurrentIndex(2);
    // Index 1 is an entered point, so the second stream keeps a typed flow. Each stream carries
    // its own link flag.
    combo(u"comboFromPoint2")->setCurrentIndex(1);
    EXPECT_EQ(child<QLabel>(u"labelFlow")->text(), "Protok 1 (preuzet):");
    EXPECT_EQ(child<QLabel>(u"labelFlow2")->text(), "Protok 2:");
    click(u"buttonAddProcess");
    EXPECT_TRUE(item().flow_auto);
    ASSERT_TRUE(item().mix);
    EXPECT_FALSE(item().mix->flow2_auto);
    EXPECT_EQ(item().mix->from2, 1);
    // A mix has no parameters, and none may be left over from the heating chosen before.
    EXPECT_TRUE(item().params == ha::ProcessParams{});
}

// In m³/s the shown flow is rounded to four decimals; the field holds, and the item stores, the
// exact outlet flow.
TEST_F(HumidPanel, TakenOverFlowIsStoredExactlyNotAsShown) {
    add_point("T_RH", 20.0, 50.0);
    // The entered flow comes to about 821.9 m³/h, chosen so that the heated outlet lands near 850,
    // which is checked below.
    add_process("heat", 0, 30.0, std::nullopt, 850.0 * 0.8417 / 0.8705);
    // The unit is set before the inlet is chosen, so the flow is taken over directly in m³/s.
    panel->set_units(choice({{"volume_flow", "m³/s"}}));
    combo(u"comboFromPoint")->setCurrentIndex(1);
    const double outlet = *panel->points()[1].m_da * *panel->points()[1].props.V;
    EXPECT_NEAR(outlet * 3600, 850.0, 1.0);
    EXPECT_EQ(spin(u"spinFlow")->text(), QString::fromStdString(core::format_fixed(outlet, 4)));
    // Near 0.2361 m³/s, four decimals can be off by 0.00005, which is 0.18 m³/h. The field's value
    // must therefore carry more digits than its text, or the item would store the rounded flow.
    EXPECT_DOUBLE_EQ(spin(u"spinFlow")->value(), outlet);
    click(u"buttonAddProcess");
    const auto& item = std::get<ha::ProcessItem>(panel->items().back());
    EXPECT_TRUE(item.flow_auto);
    EXPECT_EQ(item.flow, outlet);
}

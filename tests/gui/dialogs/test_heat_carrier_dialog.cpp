// The heat-carrier dialog: inputs in display units with their ranges and stored values, the
// calculation on every trigger, the result table with its messages, the stored inputs and the
// copied text.
#include "../scripted_prompt.h"
#include "../unit_change_case.h"
#include "heat_carrier_fixture.h"

#include "core/errors.h"
#include "core/heat_carrier.h"
#include "gui/labels.h"
#include "gui/paths.h"
#include "gui/prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>

using kelvaris::core::UnitChoice;
using kelvaris::test::HeatCarrierTest;
namespace core = kelvaris::core;
namespace gui = kelvaris::gui;

namespace {

const char* const kSpins[] = {"spinFraction", "spinP", "spinTs",   "spinTr",    "spinQ",
                              "spinFlow",     "spinD", "spinTmin", "spinMargin"};

UnitChoice units_of(std::vector<std::pair<std::string, std::string>> entries) {
    return UnitChoice(std::move(entries));
}

QString clipboard() { return QGuiApplication::clipboard()->text(); }

QString error_text(const char* code) {
    return gui::labels::error_messages().value(QString::fromLatin1(code));
}

} // namespace

// The first opening, in the default units, with nothing stored: water at 3 bar from 70 °C to
// 50 °C and 100 kW, computed at once and stored.
TEST_F(HeatCarrierTest, FirstOpeningShowsTheDefaultsComputed) {
    open();
    EXPECT_EQ(carrier()->currentData().toString(), "water");
    EXPECT_EQ(carrier()->count(), 3);
    struct Expected {
        const char* spin;
        double value;
        int decimals;
    };
    for (const Expected& e :
         {Expected{"spinFraction", 30, 1}, Expected{"spinP", 3, 3}, Expected{"spinTs", 70, 2},
          Expected{"spinTr", 50, 2}, Expected{"spinQ", 100, 3}, Expected{"spinD", 0, 1},
          Expected{"spinTmin", -15, 2}, Expected{"spinMargin", 3, 1}}) {
        SCOPED_TRACE(e.spin);
        EXPECT_DOUBLE_EQ(spin(e.spin)->value(), e.value); // kept in SI
        EXPECT_EQ(spin(e.spin)->decimals(), e.decimals);
    }
    for (const char* name : {"labelTsUnit", "labelTrUnit", "labelTminUnit"})
        EXPECT_EQ(label(name)->text(), QString::fromUtf8("°C"));
    EXPECT_EQ(label("labelPUnit")->text(), "bar");
    EXPECT_EQ(label("labelQUnit")->text(), "kW");
    EXPECT_EQ(label("labelFlowUnit")->text(), QString::fromUtf8("m³/h"));

    // Water: no fraction and no freeze protection; duty given, flow computed.
    for (const char* name : {"labelFraction", "spinFraction", "labelFractionUnit", "groupFreeze"})
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    EXPECT_TRUE(child<QRadioButton>("radioQ")->isChecked());
    EXPECT_TRUE(spin("spinQ")->isEnabled());
    EXPECT_FALSE(spin("spinFlow")->isEnabled());
    EXPECT_EQ(table("tableResult")->rowCount(), 15);
    EXPECT_GT(spin("spinFlow")->value(), 4.0); // about 4.3 m³/h
    EXPECT_TRUE(label("labelWarnings")->isHidden());
    EXPECT_EQ(balances(), 2u); // the carrier handler, then the closing calculation

    // The inputs as computed are stored, in SI.
    struct Stored {
        const char* key;
        QVariant value;
    };
    for (const Stored& s :
         {Stored{"kind", "water"}, Stored{"fraction", 30.0}, Stored{"P", 300000.0},
          Stored{"Ts", 343.15}, Stored{"Tr", 323.15}, Stored{"Q", 100000.0}, Stored{"D_mm", 0.0},
          Stored{"Tmin", 258.15}, Stored{"margin", 3.0}}) {
        SCOPED_TRACE(s.key);
        if (s.value.userType() == QMetaType::Double)
            EXPECT_NEAR(stored(s.key).toDouble(), s.value.toDouble(), 1e-9);
        else
            EXPECT_EQ(stored(s.key), s.value);
    }
    EXPECT_FALSE(gui::settings()->contains("carrier/mode"));
    EXPECT_FALSE(gui::settings()->contains("carrier/flow"));
}

// Ranges, decimals and steps follow the display unit, and the stored SI values show in it.
TEST_F(HeatCarrierTest, InputsFollowTheDisplayUnits) {
    struct Case {
        UnitChoice units;
        double t_lo, t_hi, Ts, Tmin;
        double p_lo, p_hi, p_step, P;
        int p_decimals;
        double Q;
        const char* flow_unit;
    };
    // clang-format off
    const Case cases[] = {
        {units_of({{"temperature", "K"}, {"pressure", "Pa"}, {"power", "W"},
                     {"volume_flow", "m³/s"}}),
         213.15, 473.15, 343.15, 258.15, 10000, 10000000, 50000, 300000, 0, 100000, "m³/s"},
        {units_of({{"pressure", "kPa"}}), -60, 200, 70, -15, 10, 10000, 50, 300, 1, 100,
         "m³/h"},
        {units_of({{"pressure", "MPa"}, {"temperature", "°F"}, {"nonsense", "x"}}), -60, 200,
         70, -15, 0.01, 10, 0.05, 0.3, 4, 100, "m³/h"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flow_unit + std::string(" ") + c.units.entries().front().second);
        open(c.units);
        for (const char* name : {"spinTs", "spinTr", "spinTmin"}) {
            EXPECT_EQ(spin(name)->minimum(), c.t_lo) << name;
            EXPECT_EQ(spin(name)->maximum(), c.t_hi) << name;
        }
        EXPECT_EQ(spin("spinTs")->value(), c.Ts);
        EXPECT_EQ(spin("spinTmin")->value(), c.Tmin);
        EXPECT_EQ(spin("spinP")->minimum(), c.p_lo);
        EXPECT_EQ(spin("spinP")->maximum(), c.p_hi);
        EXPECT_EQ(spin("spinP")->singleStep(), c.p_step);
        EXPECT_EQ(spin("spinP")->decimals(), c.p_decimals);
        EXPECT_DOUBLE_EQ(spin("spinP")->value(), c.P);
        EXPECT_EQ(spin("spinQ")->value(), c.Q);
        EXPECT_EQ(label("labelFlowUnit")->text(), QString::fromUtf8(c.flow_unit));
        EXPECT_EQ(table("tableResult")->rowCount(), 15);
    }
}

// A value the dialog stores holds its physical value: the next opening in another unit shows
// it converted, one in the first unit shows the typed number again. The flow is computed from
// the duty and shows in either unit.
TEST_F(HeatCarrierTest, StoredValuesKeepTheirValueInAnotherUnit) {
    const UnitChangeCase cases[] = {
        {"spinTs", "temperature", "K", 65.5, 338.65},
        {"spinTr", "temperature", "K", 45.25, 318.4},
        {"spinTmin", "temperature", "K", -12.5, 260.65},
        {"spinP", "pressure", "kPa", 2.5, 250.0},
        {"spinP", "pressure", "Pa", 4.125, 412500.0},
        {"spinP", "pressure", "MPa", 6.5, 0.65},
        {"spinQ", "power", "W", 80.5, 80500.0},
    };
    for (const UnitChangeCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.other_unit);
        gui::settings()->clear();
        open();
        enter(c.field, c.typed);
        QTest::mouseClick(button("buttonCalc"), Qt::LeftButton); // stores every input
        const double flow = spin("spinFlow")->value();           // m³/h
        open(units_of({{c.quantity, c.other_unit}}));
        EXPECT_NEAR(spin(c.field)->value(), c.converted, 1e-9);
        open(units_of({{"volume_flow", "m³/s"}}));
        EXPECT_NEAR(spin("spinFlow")->value(), flow / 3600, 5e-7);
        open();
        EXPECT_NEAR(spin(c.field)->value(), c.typed, 1e-9);
        EXPECT_NEAR(spin("spinFlow")->value(), flow, 5e-4);
    }
}

// Stored values pass through their spin box's range and keep the digits it does not show; a
// value that cannot be read as a number gives the key's default, so the dialog still opens.
TEST_F(HeatCarrierTest, StoredInputsAreClampedAndUnreadableOnesGiveTheDefault) {
    struct Case {
        const char* key;
        QVariant value;
        const char* shown_in;
        double held;
        const char* shown;
    };
    const Case cases[] = {
        {"fraction", 75.0, "spinFraction", 60, "60,0"},
        {"fraction", 12.34, "spinFraction", 12.34, "12,3"},
        {"P", 2e7, "spinP", 100, "100,000"},
        // a stored text, read in the C locale
        {"P", QStringLiteral("250000.5"), "spinP", 2.500005, "2,500"},
        {"P", QStringLiteral("2,5"), "spinP", 3, "3,000"},
        {"P", QStringLiteral("abc"), "spinP", 3, "3,000"},
        {"Ts", QStringLiteral("nan"), "spinTs", 70, "70,00"},
        {"Tr", QStringLiteral("inf"), "spinTr", 50, "50,00"},
        {"Q", QStringLiteral(""), "spinQ", 100, "100,000"},
        {"Q", QVariantList{1, 2}, "spinQ", 100, "100,000"},
        {"D_mm", QStringLiteral("1e400"), "spinD", 0, "0,0"},
        {"Tmin", QStringLiteral("x"), "spinTmin", -15, "-15,00"},
        {"margin", 99.0, "spinMargin", 20, "20,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.toString().toStdString());
        gui::settings()->clear();
        store(c.key, c.value);
        open();
        EXPECT_DOUBLE_EQ(spin(c.shown_in)->value(), c.held);
        EXPECT_EQ(spin(c.shown_in)->text(), c.shown);
        EXPECT_EQ(table("tableResult")->rowCount(), 15);
    }
}

TEST_F(HeatCarrierTest, StoredCarrierSelectsItsItem) {
    struct Case {
        const char* stored;
        const char* selected;
        bool glycol_inputs;
    };
    for (const Case& c : {Case{"MPG", "MPG", true}, Case{"MEG", "MEG", true},
                          Case{"glycol", "water", false}, Case{"", "water", false}}) {
        SCOPED_TRACE(c.stored);
        gui::settings()->clear();
        store("kind", c.stored);
        open();
        EXPECT_EQ(carrier()->currentData().toString(), c.selected);
        for (const char* name :
             {"labelFraction", "spinFraction", "labelFractionUnit", "groupFreeze"})
            EXPECT_EQ(child<QWidget>(name)->isEnabled(), c.glycol_inputs) << name;
    }
}

// What runs a calculation and what does not, counted in balances.
TEST_F(HeatCarrierTest, CalculationTriggers) {
    open();
    auto* radioFlow = child<QRadioButton>("radioFlow");
    struct Case {
        const char* name;
        std::function<void()> act;
        std::size_t balances;
    };
    const std::vector<Case> cases = {
        {"supply edited", [&] { enter("spinTs", 75); }, 1},
        {"return edited", [&] { enter("spinTr", 55); }, 1},
        {"duty edited", [&] { enter("spinQ", 80); }, 1},
        {"flow edited", [&] { enter("spinFlow", 2); }, 1},
        {"diameter edited", [&] { enter("spinD", 40); }, 1},
        {"pressure edited", [&] { enter("spinP", 4); }, 1},
        {"fraction edited", [&] { enter("spinFraction", 25); }, 1},
        {"lowest temperature edited", [&] { enter("spinTmin", -20); }, 0},
        {"margin edited", [&] { enter("spinMargin", 2); }, 0},
        {"value changed by the arrows", [&] { spin("spinTs")->stepUp(); }, 0},
        {"mode switched", [&] { radioFlow->setChecked(true); }, 0},
        {"mode switched back", [&] { child<QRadioButton>("radioQ")->setChecked(true); }, 0},
        {"Calculate clicked", [&] { QTest::mouseClick(button("buttonCalc"), Qt::LeftButton); }, 1},
        {"carrier chosen", [&] { choose("MEG"); }, 1},
        {"carrier chosen again", [&] { choose("water"); }, 1},
        {"copy", [&] { QTest::mouseClick(button("buttonCopy"), Qt::LeftButton); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lib.clear();
        c.act();
        EXPECT_EQ(balances(), c.balances);
    }
}

TEST_F(HeatCarrierTest, ModeSwitchEnablesOneInputAndTheNextCalculationUsesIt) {
    open();
    const double flow_before = spin("spinFlow")->value();
    child<QRadioButton>("radioFlow")->setChecked(true);
    EXPECT_FALSE(spin("spinQ")->isEnabled());
    EXPECT_TRUE(spin("spinFlow")->isEnabled());
    EXPECT_EQ(spin("spinFlow")->value(), flow_before);
    EXPECT_EQ(spin("spinQ")->value(), 100);

    // Twice the flow carries twice the duty (up to the three decimals of the typed flow); the
    // duty stored is the one given before.
    const double doubled = std::round(2 * flow_before * 1000) / 1000;
    enter("spinFlow", doubled);
    EXPECT_NEAR(spin("spinQ")->value(), 200, 0.05);
    EXPECT_NEAR(result(8), spin("spinQ")->value(), 0.0005);
    EXPECT_NEAR(result(11), doubled, 1e-9);
    EXPECT_EQ(stored("Q").toDouble(), 100000.0);
    const double duty_shown = spin("spinQ")->value();
    enter("spinTs", 80);
    EXPECT_EQ(stored("Q").toDouble(), core::to_si(duty_shown, "power", "kW"));
    EXPECT_NE(spin("spinQ")->value(), duty_shown);
}

// Display units of the rows: temperatures and the heat capacity, viscosities and conductivity
// in the user's units, the temperature difference in kelvin, flows always in kg/h, kg/s, m³/h
// and l/s.
TEST_F(HeatCarrierTest, ResultRowsInTheirUnits) {
    struct Case {
        UnitChoice units;
        QStringList unit_column;
        const char* T_mean;
    };
    const QString dash = QStringLiteral("–");
    const QStringList fixed_flows = {"kg/h",
                                     "kg/s",
                                     QString::fromUtf8("m³/h"),
                                     "l/s",
                                     QString::fromUtf8("m³/h"),
                                     QString::fromUtf8("m³/h")};
    // clang-format off
    const Case cases[] = {
        {UnitChoice{},
         QStringList{QString::fromUtf8("°C"), "K", QString::fromUtf8("kg/m³"),
                     QString::fromUtf8("kJ/(kg·K)"), QString::fromUtf8("mPa·s"),
                     QString::fromUtf8("mm²/s"), QString::fromUtf8("W/(m·K)"), dash, "kW"} +
             fixed_flows,
         "60,0000"},
        {units_of({{"temperature", "K"}, {"specific_entropy", "J/(kg·K)"},
                     {"dyn_viscosity", "Pa·s"}, {"kin_viscosity", "m²/s"},
                     {"conductivity", "mW/(m·K)"}, {"power", "W"}, {"volume_flow", "m³/s"},
                     {"mass_flow", "kg/s"}}),
         QStringList{"K", "K", QString::fromUtf8("kg/m³"), QString::fromUtf8("J/(kg·K)"),
                     QString::fromUtf8("Pa·s"), QString::fromUtf8("m²/s"),
                     QString::fromUtf8("mW/(m·K)"), dash, "W"} +
             fixed_flows,
         "333,150"},
    };
    // clang-format on
    const gui::TextMap names = gui::labels::carrier_result_names();
    QStringList name_column;
    for (const char* key : {"T_mean", "dT", "rho", "cp", "mu", "nu", "lambda", "Pr", "Q", "m", "m",
                            "V", "V", "V_supply", "V_return"})
        name_column.append(names.value(QString::fromLatin1(key)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.T_mean);
        open(c.units);
        const auto rows = cells(table("tableResult"));
        ASSERT_EQ(rows.size(), 15u);
        QStringList units, row_names;
        for (const QStringList& row : rows) {
            row_names.append(row[0]);
            units.append(row[2]);
        }
        EXPECT_EQ(units, c.unit_column);
        EXPECT_EQ(row_names, name_column);
        EXPECT_EQ(rows[0][1], c.T_mean);
        EXPECT_EQ(rows[1][1], "20,0000");
        EXPECT_TRUE(rows[2][1].startsWith("983,")); // kg/m³ whatever the units
        // Mass flows, volume flows and the duty agree with each other.
        EXPECT_NEAR(result(9), 3600 * result(10), 1e-5 * result(9));
        EXPECT_NEAR(result(11), 3.6 * result(12), 1e-5 * result(11));
        const bool si = c.units.contains("specific_entropy");
        const double cp_kJ = si ? result(3) / 1000 : result(3);
        EXPECT_NEAR(result(10), 100 / (cp_kJ * 20), 1e-5 * result(10));
        EXPECT_GT(result(13), result(14)); // the hot supply is less dense
        const double flow_shown =
            core::from_si(result(12) / 1000, "volume_flow", si ? "m³/s" : "m³/h");
        EXPECT_NEAR(spin("spinFlow")->value(), flow_shown, 0.0005);
    }
}

// The table, the counterpart input, the stored values and the messages after each outcome.
TEST_F(HeatCarrierTest, StateAfterEachOutcome) {
    open();
    enter("spinD", 50);
    ASSERT_EQ(table("tableResult")->rowCount(), 17);
    const double flow = spin("spinFlow")->value();

    // A calculation error: empty table, the message, nothing stored, the flow kept.
    gui::settings()->clear();
    enter("spinTr", 70);
    EXPECT_EQ(table("tableResult")->rowCount(), 0);
    EXPECT_EQ(table("tableResult")->columnCount(), 3); // the header stays
    EXPECT_FALSE(label("labelWarnings")->isHidden());
    EXPECT_EQ(label("labelWarnings")->text(), error_text("zero_dt"));
    EXPECT_EQ(spin("spinFlow")->value(), flow);
    EXPECT_TRUE(gui::settings()->allKeys().isEmpty());
    // The copy no longer pairs the carrier with numbers of other inputs.
    QTest::mouseClick(button("buttonCopy"), Qt::LeftButton);
    EXPECT_EQ(clipboard(), QString::fromUtf8("Voda"));

    // Success again: the error message goes, a turbulent flow has no note.
    enter("spinTr", 50);
    EXPECT_EQ(table("tableResult")->rowCount(), 17);
    EXPECT_TRUE(label("labelWarnings")->isHidden());
    EXPECT_EQ(stored("Tr").toDouble(), 323.15);

    // No carrier chosen: nothing read, shown or stored.
    gui::settings()->clear();
    const auto shown = cells(table("tableResult"));
    carrier()->clear();
    lib.clear();
    enter("spinTs", 20);
    QTest::mouseClick(button("buttonCalc"), Qt::LeftButton);
    EXPECT_EQ(lib.count(), 0u);
    EXPECT_EQ(cells(table("tableResult")), shown);
    EXPECT_TRUE(label("labelWarnings")->isHidden());
    EXPECT_TRUE(gui::settings()->allKeys().isEmpty());
}

// Every calculation error shows its message without the detail, and nothing else.
TEST_F(HeatCarrierTest, CalculationErrorsShowTheirMessage) {
    struct Case {
        const char* name;
        const char* kind;
        double fraction, Ts, Tr;
        const char* code;
    };
    const Case cases[] = {
        {"equal temperatures", "water", 0, 60, 60, "zero_dt"},
        {"water below 0 °C", "water", 0, 20, -5, "carrier_frozen"},
        {"MEG below its freezing point", "MEG", 20, 20, -12, "carrier_frozen"},
        {"MEG beyond its model", "MEG", 30, 120, 50, "out_of_range"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choose(c.kind);
        spin("spinFraction")->setValue(c.fraction);
        spin("spinTs")->setValue(c.Ts);
        enter("spinTr", c.Tr);
        EXPECT_EQ(table("tableResult")->rowCount(), 0);
        EXPECT_EQ(label("labelWarnings")->text(), error_text(c.code));
    }
}

// The warnings first, then the note on laminar flow; 15 rows without a pipe, 17 with one.
TEST_F(HeatCarrierTest, WarningsAndTheLaminarNote) {
    const QString boiling = gui::labels::warning_messages().value(u"boiling");
    const QString laminar = QString::fromUtf8("Laminarno strujanje (Re < 2300).");
    struct Case {
        const char* name;
        double P, Ts, Q, D;
        int rows;
        QStringList messages;
    };
    const std::vector<Case> cases = {
        {"no pipe", 3, 70, 100, 0, 15, {}},
        {"turbulent", 3, 70, 100, 50, 17, {}},
        {"laminar", 3, 70, 1, 200, 17, {laminar}},
        {"boiling, no pipe", 1, 110, 100, 0, 15, {boiling}},
        {"boiling and laminar", 1, 110, 1, 100, 17, {boiling, laminar}},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spin("spinP")->setValue(c.P);
        spin("spinTs")->setValue(c.Ts);
        spin("spinQ")->setValue(c.Q);
        enter("spinD", c.D);
        EXPECT_EQ(table("tableResult")->rowCount(), c.rows);
        EXPECT_EQ(label("labelWarnings")->isHidden(), c.messages.isEmpty());
        EXPECT_EQ(label("labelWarnings")->text(), c.messages.join('\n'));
        if (c.rows == 17) {
            EXPECT_NE(table("tableResult")->item(15, 1)->text(), QString::fromUtf8("–")); // w
            EXPECT_EQ(table("tableResult")->item(15, 2)->text(), "m/s");
            const double Re = result(16);
            EXPECT_EQ(Re < 2300, c.messages.contains(laminar)) << Re;
        }
    }
}

// Clipboard text: the carrier line, then the rows with a TAB between name, value ("E" form,
// six digits, decimal comma) and unit; no line break at the end.
TEST_F(HeatCarrierTest, CopyGivesTheCarrierAndTheRows) {
    open(units_of({{"kin_viscosity", "m²/s"}}));
    enter("spinD", 50);
    QTest::mouseClick(button("buttonCopy"), Qt::LeftButton);
    QStringList lines = clipboard().split('\n');
    ASSERT_EQ(lines.size(), 18);
    EXPECT_EQ(lines[0], QString::fromUtf8("Voda"));
    const auto rows = cells(table("tableResult"));
    for (int i = 0; i < 17; ++i) {
        SCOPED_TRACE(i);
        const QStringList parts = lines[i + 1].split('\t');
        ASSERT_EQ(parts.size(), 3);
        EXPECT_EQ(parts[0], rows[i][0]);
        EXPECT_EQ(parts[2], rows[i][2]);
    }
    // ν in m²/s is small: "E" form on the clipboard, "·10" on screen.
    const QStringList nu = lines[6].split('\t');
    EXPECT_TRUE(nu[1].contains(QRegularExpression("^[0-9],[0-9]{5}E-07$"))) << nu[1].toStdString();
    EXPECT_TRUE(rows[5][1].contains(QString::fromUtf8("·10⁻⁷")));
    EXPECT_EQ(lines[1], QString::fromUtf8("Srednja temperatura\t60,0000\t°C"));
    EXPECT_FALSE(clipboard().endsWith('\n'));

    struct Case {
        const char* kind;
        double fraction;
        const char* first_line;
    };
    const Case glycols[] = {{"MEG", 30, "Monoetilen glikol (MEG) — vodeni rastvor 30 %"},
                            {"MPG", 12.5, "Monopropilen glikol (MPG) — vodeni rastvor 12,5 %"}};
    for (const Case& c : glycols) {
        SCOPED_TRACE(c.kind);
        choose(c.kind);
        enter("spinFraction", c.fraction);
        QTest::mouseClick(button("buttonCopy"), Qt::LeftButton);
        lines = clipboard().split('\n');
        EXPECT_EQ(lines[0], QString::fromUtf8(c.first_line));
        EXPECT_EQ(lines.size(), 18);
    }
}

// Nothing computed yet (the stored inputs fail): the carrier line alone.
TEST_F(HeatCarrierTest, CopyBeforeAnyResultGivesTheCarrierLineAlone) {
    store("Ts", 330.0);
    store("Tr", 330.0);
    open();
    EXPECT_EQ(table("tableResult")->rowCount(), 0);
    EXPECT_EQ(label("labelWarnings")->text(), error_text("zero_dt"));
    QTest::mouseClick(button("buttonCopy"), Qt::LeftButton);
    EXPECT_EQ(clipboard(), QString::fromUtf8("Voda"));
}

// Enter in an input finishes the edit and clicks Calculate, never Copy, the search or Close.
TEST_F(HeatCarrierTest, EnterCalculatesAndTriggersNothingElse) {
    store("kind", "MEG");
    open();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
        EXPECT_EQ(b->isDefault(), b->objectName() == "buttonCalc") << b->objectName().toStdString();
    }
    QGuiApplication::clipboard()->setText("untouched");
    for (const char* name : kSpins) {
        SCOPED_TRACE(name);
        QDoubleSpinBox* box = spin(name);
        if (!box->isEnabled()) // the computed one of duty and flow
            continue;
        box->setFocus();
        lib.clear();
        QTest::keyClick(box, Qt::Key_Return);
        const bool freeze_input = QString(name) == "spinTmin" || QString(name) == "spinMargin";
        EXPECT_EQ(balances(), freeze_input ? 1u : 2u); // the finished edit, then Calculate
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(clipboard(), "untouched");
        EXPECT_TRUE(label("labelFreezeResult")->text().isEmpty());
    }
}

// The flow mode's duty, and flows in m³/s and duties in W through the constructor's units
// (the units dialog offers neither).
TEST_F(HeatCarrierTest, FlowModeInSiUnits) {
    open(units_of({{"power", "W"}, {"volume_flow", "m³/s"}}));
    EXPECT_NEAR(spin("spinFlow")->value(), result(12) / 1000, 5e-8); // about 1.2 l/s
    child<QRadioButton>("radioFlow")->setChecked(true);
    enter("spinFlow", 0.002);
    EXPECT_NEAR(result(12), 2.0, 1e-9); // l/s
    const double Q = spin("spinQ")->value();
    EXPECT_NEAR(Q, result(8), 1.0);
    EXPECT_NEAR(Q, 0.002 * result(2) * result(3) * 1000 * 20, 1e-5 * Q); // V·ρ·c_p·Δt
    EXPECT_EQ(stored("Q").toDouble(), 100000.0);
}

// A fault that is not a calculation error leaves the constructor (no dialog opens) and, later,
// reaches the error handler through the slot's guard.
TEST_F(HeatCarrierTest, OtherFailuresAreNotShownAsCalculationErrors) {
    struct FaultyLibrary : core::CountingLibrary {
        FaultyLibrary() : CountingLibrary(core::property_library()) {}
        bool broken = false;
        std::vector<double> props_si(const std::vector<std::string>& o, const std::string& i1,
                                     std::span<const double> a1, const std::string& i2,
                                     std::span<const double> a2, const std::string& f) override {
            if (broken)
                throw core::LibraryFault("broken installation");
            return CountingLibrary::props_si(o, i1, a1, i2, a2, f);
        }
    } faulty;
    core::Engine faulty_engine(faulty);
    faulty.broken = true;
    EXPECT_THROW(HeatCarrierDialog(std::nullopt, nullptr, faulty_engine), core::LibraryFault);

    faulty.broken = false;
    HeatCarrierDialog d(std::nullopt, nullptr, faulty_engine);
    kelvaris::test::ScriptedPrompt prompt;
    gui::ScopedPrompt scoped(prompt);
    faulty.broken = true;
    QTest::mouseClick(gui::ui_child<QPushButton>(&d, u"buttonCalc"), Qt::LeftButton);
    EXPECT_EQ(prompt.of_kind("critical").size(), 1u);
    EXPECT_TRUE(gui::ui_child<QLabel>(&d, u"labelWarnings")->isHidden());
}

TEST_F(HeatCarrierTest, MissingLayoutLeavesTheConstructor) {
    QTemporaryDir elsewhere;
    gui::paths::init_from(QDir(elsewhere.path()).filePath("kelvaris"));
    EXPECT_THROW(HeatCarrierDialog(std::nullopt, nullptr, engine), gui::FileNotFoundError);
    gui::paths::init();
}

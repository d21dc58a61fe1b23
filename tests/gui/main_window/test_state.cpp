// The state tab on the real library: input pairs and their starting values, the calculation
// and its errors, the state table, the status-bar summary and the copied text.
#include "fixture.h"

#include "core/errors.h"
#include "core/units.h"
#include "gui/humid_air_panel.h"
#include "gui/labels.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>

#include <cmath>

using main_window_test::MainWindowTest;
namespace gui = kelvaris::gui;
namespace core = kelvaris::core;

namespace {

// Collects the keys held as item data, not the labels shown, so the comparisons do not depend on
// display text. The list keeps the combo's order, so a test comparing it also fixes the order of
// the pairs.
QStringList pairs_offered(const MainWindow& w) {
    QStringList keys;
    for (int i = 0; i < w.ui.comboPair->count(); ++i)
        keys << w.ui.comboPair->itemData(i).toString();
    return keys;
}

// The row of the state table whose name column reads the property name of `key`.
int row_of(const MainWindow& w, const char* key) {
    // The table shows names instead of keys, so the key is translated first. Each row walked must
    // have an item in column 0. When nothing matches the result is -1, which cell() turns into
    // "(none)", so a missing row fails as a readable mismatch.
    const QString name = gui::labels::property_names().value(QString::fromLatin1(key));
    for (int r = 0; r < w.ui.tableState->rowCount(); ++r)
        if (w.ui.tableState->item(r, 0)->text() == name)
            return r;
    return -1;
}

QString cell(const MainWindow& w, int row, int column) {
    // item() gives null for a cell without an item and for an index outside the table. The marker
    // "(none)" keeps that apart from an empty cell and from the dash shown for a missing value.
    const QTableWidgetItem* item = w.ui.tableState->item(row, column);
    return item ? item->text() : QStringLiteral("(none)");
}

// Formats an expected value with the library's own formatter, so the latent heat and enthalpy
// checks compare text with text and need no rounding tolerance.
QString number(std::optional<double> v) { return QString::fromStdString(core::format_number(v)); }

} // namespace

// --- pairs and inputs --------------------------------------------------------------------------

TEST_F(MainWindowTest, PairsFollowTheFluidAndAChosenPairSurvivesWhereAllowed) {
    MainWindow& w = window();
    // The comparison is ordered: PT has to come first, not merely be present.
    EXPECT_EQ(pairs_offered(w),
              (QStringList{"PT", "PH", "PS", "PQ", "TQ", "TD", "PD", "HS", "TS"}));
    choose_pair(QStringLiteral("PH"));
    pick(QStringLiteral("INCOMP::MEG[]"));
    EXPECT_EQ(pairs_offered(w), QStringList{"PT"});
    // PH was lost when the incompressible liquid left PT as the sole pair. Going back to a fluid
    // with more pairs does not bring PH back, because PT is by then the current choice and is
    // allowed.
    pick(QStringLiteral("HEOS::R134a"));
    EXPECT_EQ(w.ui.comboPair->currentData().toString(), "PT"); // the choice was not empty
}

TEST_F(MainWindowTest, FirstFluidTakesTheStoredPairWhenItIsAllowed) {
    struct Case {
        const char* stored;
        const char* selected;
    };
    // TS is a pair water offers and is taken as stored. XY is not offered and the empty string
    // names no pair, so both fall back to PT.
    for (const Case& c : {Case{"TS", "TS"}, Case{"XY", "PT"}, Case{"", "PT"}}) {
        SCOPED_TRACE(c.stored);
        // The pair has to be stored before the window is built, because the constructor fills the
        // combo. Hence each case makes its own window instead of using the fixture's.
        store(QStringLiteral("state/pair"), QString::fromLatin1(c.stored));
        MainWindow w(engine);
        EXPECT_EQ(w.ui.comboPair->currentData().toString(), c.selected);
    }
}

TEST_F(MainWindowTest, StartingValuesComeFromStateStoreDefaultsOrAGuessInThatOrder) {
    struct Case {
        const char* name;
        const char* key; // stored under "state/" + key
        QVariant stored;
        const char* pair;
        double expected_second; // spinIn2, display units
    };
    // Quality from a stored zero, from an unreadable or non-finite store (the default 1).
    const Case cases[] = {
        {"stored zero is a value", "Q", 0.0, "PQ", 0.0},
        {"unreadable store gives the default", "Q", QStringLiteral("abc"), "PQ", 1.0},
        {"infinite store gives the default", "Q", QStringLiteral("inf"), "PQ", 1.0},
        {"nan store gives the default", "Q", QStringLiteral("nan"), "PQ", 1.0},
        {"absent store gives the default", "X", 0.0, "PQ", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, a quality stored by an earlier case would still be there. The last
        // case writes the unrelated key "state/X" and relies on "state/Q" being absent.
        gui::settings()->clear();
        store(QStringLiteral("state/pair"), QString::fromLatin1(c.pair));
        store(QStringLiteral("state/") + QString::fromLatin1(c.key), c.stored);
        MainWindow w(engine);
        // The second letter of PQ is the quality, so spinIn2 holds it. Quality has no unit
        // conversion, and 0 and 1 are exact doubles, so plain equality is enough.
        EXPECT_EQ(w.ui.spinIn2->value(), c.expected_second);
    }

    // Without any stored h and s, the pair HS starts from the fluid at 1 atm and 20 °C.
    gui::settings()->clear();
    // The pair is stored again because clear() removed it too. With HS selected and neither h nor
    // s stored, the window has to compute both starting values.
    store(QStringLiteral("state/pair"), QStringLiteral("HS"));
    MainWindow w(engine);
    // The reference comes straight from the core at 101325 Pa and 293.15 K. It is in J/kg and
    // J/(kg·K) while the boxes hold kJ, hence the division by 1000; the tolerances leave room for
    // the boxes' rounding.
    const core::StateResult ref =
        core::state({{"Water", "HEOS", std::nullopt}, "PT", {{"P", 101325.0}, {"T", 293.15}}});
    EXPECT_NEAR(w.ui.spinIn1->value(), *ref.props["H"] / 1000.0, 1e-3);
    EXPECT_NEAR(w.ui.spinIn2->value(), *ref.props["S"] / 1000.0, 1e-5);
}

TEST_F(MainWindowTest, ANewPairDescribesTheSameState) {
    MainWindow& w = window();
    type_inputs(1.0, 20.0);
    // The enthalpy is copied out before the pair changes, because choosing PH replaces
    // state_result with a newly computed state.
    const double h = *w.state_result->r.props["H"];
    choose_pair(QStringLiteral("PH"));
    EXPECT_EQ(w.ui.labelIn1->text(), QStringLiteral("Pritisak p:"));
    EXPECT_EQ(w.ui.labelIn2->text(), QStringLiteral("Specifična entalpija h:"));
    EXPECT_EQ(w.ui.labelUnit2->text(), QStringLiteral("kJ/kg"));
    EXPECT_NEAR(w.ui.spinIn2->value(), h / 1000.0, 0.0005); // rounded to the spin's decimals
    ASSERT_TRUE(w.state_result.has_value());
    EXPECT_EQ(w.state_result->pair, "PH");
    // The temperature comes back from a rounded enthalpy. An error of 0.0005 kJ/kg is 0.5 J/kg,
    // which at water's heat capacity of about 4180 J/(kg·K) shifts T by some 0.00012 K, well
    // inside the tolerance of 0.001 K.
    EXPECT_NEAR(*w.state_result->r.props["T"], 293.15, 1e-3);
}

TEST_F(MainWindowTest, InputsAreReadBackInSi) {
    MainWindow& w = window();
    choose_pair(QStringLiteral("TQ"));
    w.ui.spinIn1->setValue(25.0);
    w.ui.spinIn2->setValue(0.5);
    // The values come back in the order of the pair's letters, T and then Q. 25 °C becomes 25 +
    // 273.15 = 298.15 K and the quality passes unchanged; the comparisons are exact, so a
    // conversion that adds round-off would fail.
    const gui::InputValues values = w._input_values();
    EXPECT_EQ(values[0].first, "T");
    EXPECT_EQ(values[0].second, 298.15);
    EXPECT_EQ(values[1].first, "Q");
    EXPECT_EQ(values[1].second, 0.5);
}

// --- calculation -------------------------------------------------------------------------------

TEST_F(MainWindowTest, WaterAtOneBarAndTwentyDegreesIsStoredAndShown) {
    MainWindow& w = window();
    type_inputs(1.0, 20.0);
    ASSERT_TRUE(w.state_result.has_value());
    EXPECT_EQ(w.state_result->pair, "PT");
    EXPECT_EQ(w.state_result->r.phase, "liquid");
    // A successful calculation stores its inputs in SI units: the box says 1 bar and the store
    // holds pascals, just as 20 °C is kept as 293.15. That way the stored numbers do not depend on
    // the display units.
    EXPECT_EQ(gui::settings()->value(QStringLiteral("state/P")).toDouble(), w.si("P", 1.0));
    EXPECT_EQ(gui::settings()->value(QStringLiteral("state/T")).toDouble(), 293.15);
    EXPECT_EQ(w.ui.labelPhase->text(), QStringLiteral("Tečnost"));
    EXPECT_TRUE(w.ui.labelWarnings->isHidden());
    // IAPWS-95: 998.2 kg/m³ at 0.1 MPa and 293.15 K.
    EXPECT_EQ(cell(w, row_of(w, "D"), 2), QStringLiteral("998,207"));
    // Column 2 holds the value of the state itself. Numbers have six significant digits and a
    // decimal comma, so trailing zeros are part of the expected text.
    EXPECT_EQ(cell(w, row_of(w, "T"), 2), QStringLiteral("20,0000"));
    // The summary uses the compact form without trailing zeros, "20" and "1", unlike the table.
    // The enthalpy is taken from the result, converted to kJ/kg and shortened to six digits.
    EXPECT_EQ(w.ui.statusbar->currentMessage(),
              QStringLiteral("Water (R718): T = 20 °C, p = 1 bar, h = ") +
                  core::compact(*w.state_result->r.props["H"] / 1000.0, 6) +
                  QStringLiteral(" kJ/kg"));
}

// Round-off is never shown as a value: 1 bar typed is 100000 Pa and reads "1,00000" (not
// "1,000000" from 99999.99999999999 Pa); CO2's saturation at 0 °C, read back a few 1e-9 K off,
// reads 0 (not "-1,63254·10⁻⁹"); water's triple point keeps its real 0,01 °C. At the triple
// point, whose saturation pressure the library puts a rounding off its p_triple, the state
// still has both saturated ends and the latent heat.
TEST_F(MainWindowTest, TypedValuesAndSaturationShowWithoutRoundOff) {
    struct Case {
        const char* fluid;
        const char* pair;
        double in1, in2;
        const char* key;
        const char* value;
        const char* saturated; // both saturation columns; none where the state has none
    };
    const Case cases[] = {
        {"HEOS::Water", "PT", 1.0, 20.0, "P", "1,00000", "1,00000"},
        {"HEOS::CarbonDioxide", "TQ", 0.0, 1.0, "T", "0", "0"},
        {"HEOS::Water", "TQ", 0.01, 0.0, "T", "0,0100000", "0,0100000"},
        {"HEOS::Water", "TQ", 0.01, 0.5, "T", "0,0100000", "0,0100000"},
        {"HEOS::R134a", "TQ", -103.3, 0.5, "T", "-103,300", "-103,300"},
    };
    // One window runs through all the cases, so the order in the loop matters: the fluid decides
    // which pairs are offered, and the pair decides what the two boxes mean.
    MainWindow& w = window();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fluid) + " " + c.pair);
        pick(QString::fromLatin1(c.fluid));
        choose_pair(QString::fromLatin1(c.pair));
        type_inputs(c.in1, c.in2);
        ASSERT_TRUE(w.state_result.has_value());
        const int row = row_of(w, c.key);
        EXPECT_EQ(cell(w, row, 2), QString::fromUtf8(c.value));
        // This has to be an ASSERT, since the saturation is dereferenced below and an empty
        // optional must stop the test here.
        ASSERT_EQ(w.state_result->r.saturation.has_value(), c.saturated != nullptr);
        if (c.saturated) {
            // Column 3 is the boiling liquid and column 4 the dry vapour. These are pure fluids,
            // so at saturation both ends share one temperature and one pressure and the same text
            // is expected twice.
            EXPECT_EQ(cell(w, row, 3), QString::fromUtf8(c.saturated));
            EXPECT_EQ(cell(w, row, 4), QString::fromUtf8(c.saturated));
            const core::Saturation& ends = *w.state_result->r.saturation;
            // The latent heat is the vapour enthalpy minus the liquid enthalpy, in J/kg, shown in
            // kJ/kg in the vapour column.
            EXPECT_EQ(cell(w, row_of(w, "R"), 4),
                      number((*ends.vapor["H"] - *ends.liquid["H"]) / 1000.0));
        }
    }
    // The typed bar is stored as the exact pascal value.
    pick(QStringLiteral("HEOS::Water"));
    choose_pair(QStringLiteral("PT"));
    type_inputs(1.0, 20.0);
    // Exact equality is intended. A tolerance would let 99999.99999999999 Pa through, which is the
    // round-off this test guards against.
    EXPECT_EQ(w.state_result->r.props["P"], 100000.0);
    EXPECT_EQ(gui::settings()->value(QStringLiteral("state/P")).toDouble(), 100000.0);
}

TEST_F(MainWindowTest, FailedCalculationShowsItsMessageAndKeepsTheLastGoodInputs) {
    MainWindow& w = window();
    type_inputs(1.0, 20.0);
    // The summary of the good state is kept for comparison, because a failed calculation is
    // expected to leave the status bar alone.
    const QString summary = w.ui.statusbar->currentMessage();
    // Both modes must fail in the same visible way. The second pass starts from the already failed
    // state, so it also shows that failing twice in a row changes nothing further.
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        w.ui.spinIn1->setValue(0.0); // p = 0
        // The result, phase and table rows are cleared, but the stored pressure stays at 1 bar:
        // inputs reach the settings after a success, not after a failure.
        w.calculate_state(quiet);
        EXPECT_FALSE(w.state_result.has_value());
        EXPECT_EQ(w.ui.labelPhase->text(), QStringLiteral("–"));
        EXPECT_FALSE(w.ui.labelWarnings->isHidden());
        EXPECT_EQ(w.ui.labelWarnings->text(),
                  gui::labels::error_messages().value(QStringLiteral("invalid_input")));
        EXPECT_EQ(w.ui.tableState->rowCount(), 0);
        EXPECT_EQ(gui::settings()->value(QStringLiteral("state/P")).toDouble(), w.si("P", 1.0));
        EXPECT_EQ(w.ui.statusbar->currentMessage(), summary);
    }
    EXPECT_TRUE(prompt.calls.empty()); // never a box
    // Changing the tab makes the window build the status text again. There is no result any more,
    // so the old summary finally gives way to an empty message.
    w.ui.tabWidget->setCurrentWidget(w.ui.tabTables);
    EXPECT_EQ(w.ui.statusbar->currentMessage(), QString());
}

TEST_F(MainWindowTest, OutOfRangeShowsTheLibrarysDetailOnASecondLine) {
    MainWindow& w = window();
    choose_pair(QStringLiteral("PH"));
    w.ui.spinIn1->setValue(1.0);
    w.ui.spinIn2->setValue(-99000.0); // kJ/kg: far below any liquid
    std::optional<core::FluidError> expected;
    // The same request goes directly to the core to obtain the library's own wording, so the test
    // does not hard-code a text that may differ between library versions. The window takes -99000
    // kJ/kg, the core -99000.0e3 J/kg.
    try {
        core::state({*w.fluid, "PH", {{"P", w.si("P", 1.0)}, {"H", -99000.0e3}}});
    } catch (const core::FluidError& e) {
        expected = e;
    }
    // These checks make sure the chosen input really produces an out_of_range error with a detail.
    // Otherwise the comparison below would not be testing the second line at all.
    ASSERT_TRUE(expected.has_value());
    ASSERT_EQ(expected->code, "out_of_range");
    ASSERT_FALSE(expected->detail.empty());
    w.calculate_state();
    EXPECT_EQ(w.ui.labelWarnings->text(),
              gui::labels::error_messages().value(QStringLiteral("out_of_range")) +
                  QStringLiteral("\nDetalj: ") + QString::fromStdString(expected->detail));
}

TEST_F(MainWindowTest, ErrorTextsAddTheDetailOnlyForLibraryFailures) {
    MainWindow& w = window();
    const gui::TextMap messages = gui::labels::error_messages();
    struct Case {
        const char* code;
        const char* detail;
        QString expected;
    };
    // The detail appears for out_of_range and coolprop, and there only if it is not empty.
    // quality_range and pair_not_supported carry a detail that stays hidden, and a code without a
    // message is shown as the code itself.
    const Case cases[] = {
        {"invalid_input", "", messages.value(QStringLiteral("invalid_input"))},
        {"out_of_range", "", messages.value(QStringLiteral("out_of_range"))},
        {"out_of_range", "lib says no",
         messages.value(QStringLiteral("out_of_range")) + QStringLiteral("\nDetalj: lib says no")},
        {"coolprop", "broken",
         messages.value(QStringLiteral("coolprop")) + QStringLiteral("\nDetalj: broken")},
        {"quality_range", "1.5", messages.value(QStringLiteral("quality_range"))},
        {"pair_not_supported", "PH", messages.value(QStringLiteral("pair_not_supported"))},
        {"unheard_of", "x", QStringLiteral("unheard_of")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " / " + c.detail);
        // The error is handed over directly, so codes that are hard to provoke through the inputs
        // can be covered without a calculation.
        w._show_state_error(core::FluidError(c.code, c.detail));
        EXPECT_EQ(w.ui.labelWarnings->text(), c.expected);
        EXPECT_FALSE(w.ui.labelWarnings->isHidden());
    }
}

TEST_F(MainWindowTest, NothingIsComputedWithoutAPair) {
    MainWindow& w = window();
    // With signals on, emptying the combo would already run the pair handler. Blocking them leaves
    // the two explicit calls below as the things being tested.
    w.ui.comboPair->blockSignals(true);
    w.ui.comboPair->clear();
    w.ui.comboPair->blockSignals(false);
    // Building the window has already used the library, so the counter starts again from zero
    // here.
    counting.clear();
    w.calculate_state();
    w._on_pair_changed(false);
    EXPECT_EQ(counting.count(), 0u);
}

// --- the state table ---------------------------------------------------------------------------

TEST_F(MainWindowTest, TableWithSaturationHasSixColumnsAndTheLatentHeatLast) {
    MainWindow& w = window();
    type_inputs(1.0, 20.0);
    // This reference points into state_result and is valid until the next calculation. The test
    // computes nothing after this point.
    const core::StateResult& r = w.state_result->r;
    ASSERT_TRUE(r.saturation.has_value());
    EXPECT_FALSE(w.ui.tableState->isColumnHidden(3));
    EXPECT_EQ(w.ui.tableState->horizontalHeaderItem(3)->text(),
              QStringLiteral("Ključala tečnost (x = 0) pri 1 bar"));
    EXPECT_EQ(w.ui.tableState->horizontalHeaderItem(4)->text(),
              QStringLiteral("Suva para (x = 1) pri 1 bar"));

    // The latent heat is found by position, since its place as the last row is part of what is
    // checked. It describes the change between the two saturated ends, so the state and liquid
    // columns hold a dash.
    const int last = w.ui.tableState->rowCount() - 1;
    EXPECT_EQ(cell(w, last, 0), QStringLiteral("Toplota isparavanja"));
    EXPECT_EQ(cell(w, last, 1), QStringLiteral("r"));
    EXPECT_EQ(cell(w, last, 2), QStringLiteral("–"));
    EXPECT_EQ(cell(w, last, 3), QStringLiteral("–"));
    EXPECT_EQ(cell(w, last, 4),
              number((*r.saturation->vapor["H"] - *r.saturation->liquid["H"]) / 1000.0));
    EXPECT_EQ(cell(w, last, 5), QStringLiteral("kJ/kg"));
    EXPECT_FALSE(w.ui.tableState->item(last, 0)->font().bold());

    // The quality has no value in a liquid, but the saturation states have one.
    const int q = row_of(w, "Q");
    ASSERT_GE(q, 0);
    EXPECT_EQ(cell(w, q, 2), QStringLiteral("–"));
    EXPECT_EQ(cell(w, q, 3), QStringLiteral("0"));

    // Temperature and pressure are bold across all six columns, the density and the latent heat
    // are not. The key and column are streamed so that a failure names its cell.
    for (const char* key : {"T", "P"})
        for (int c = 0; c < 6; ++c)
            EXPECT_TRUE(w.ui.tableState->item(row_of(w, key), c)->font().bold()) << key << c;
    EXPECT_FALSE(w.ui.tableState->item(row_of(w, "D"), 0)->font().bold());
    EXPECT_EQ(w.ui.tableState->item(row_of(w, "D"), 2)->textAlignment(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(cell(w, row_of(w, "H"), 3), number(*r.saturation->liquid["H"] / 1000.0));
}

TEST_F(MainWindowTest, TableWithoutSaturationHidesItsColumnsAndEmptyRows) {
    MainWindow& w = window();
    pick(QStringLiteral("INCOMP::MEG[]"));
    const core::StateResult& r = w.state_result->r;
    ASSERT_FALSE(r.saturation.has_value());
    // The saturation columns are hidden, not removed, so the unit stays in column 5 and column
    // numbers mean the same with and without saturation.
    EXPECT_TRUE(w.ui.tableState->isColumnHidden(3));
    EXPECT_TRUE(w.ui.tableState->isColumnHidden(4));
    int with_value = 0;
    // has_value() adds 1 for a property that is present and 0 otherwise. The expected row count
    // therefore comes from the result and need not be changed when the library gives more or fewer
    // properties.
    for (const std::string& key : core::property_keys())
        with_value += r.props[key].has_value();
    EXPECT_EQ(w.ui.tableState->rowCount(), with_value); // no latent heat, no empty rows
    EXPECT_EQ(row_of(w, "R"), -1);
    EXPECT_EQ(row_of(w, "Q"), -1);
}

TEST_F(MainWindowTest, StateCopyIsTheVisibleTableAsTabSeparatedText) {
    MainWindow& w = window();
    type_inputs(1.0, 20.0);
    w._copy_state();
    const QString text = QGuiApplication::clipboard()->text();
    const QStringList lines = text.split(u'\n');
    // A trailing newline would make split() return one more, empty line and upset the count of
    // rows plus header.
    EXPECT_FALSE(text.endsWith(u'\n'));
    ASSERT_EQ(lines.size(), w.ui.tableState->rowCount() + 1);
    EXPECT_EQ(lines[0].split(u'\t').size(), 6);
    EXPECT_EQ(lines[1], QStringList({cell(w, 0, 0), cell(w, 0, 1), cell(w, 0, 2), cell(w, 0, 3),
                                     cell(w, 0, 4), cell(w, 0, 5)})
                            .join(u'\t'));
    EXPECT_EQ(w.ui.statusbar->currentMessage(), QStringLiteral("Tabela stanja je kopirana."));

    pick(QStringLiteral("INCOMP::MEG[]")); // four visible columns
    w._copy_state();
    EXPECT_EQ(QGuiApplication::clipboard()->text().split(u'\n')[1].split(u'\t').size(), 4);

    w.ui.spinIn1->setValue(0.0);
    w.calculate_state(); // fails: the header line alone
    // The columns hidden for the incompressible liquid stay hidden after the failure, so the
    // header that remains has four names, not six.
    w._copy_state();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringList({QStringLiteral("Veličina"), QStringLiteral("Oznaka"),
                           QStringLiteral("Vrijednost"), QStringLiteral("Jedinica")})
                  .join(u'\t'));
}

TEST_F(MainWindowTest, HumidAirTabShowsThePanelsSummaryInsteadOfTheFluids) {
    MainWindow& w = window();
    w.ui.tabWidget->setCurrentWidget(w.ui.tabHumidAir);
    w._refresh_status();
    EXPECT_EQ(w.ui.statusbar->currentMessage(), w.ui.humidPanel->status_text());
    // Here no explicit refresh is needed: switching back to the state tab has to bring the fluid's
    // summary by itself.
    w.ui.tabWidget->setCurrentWidget(w.ui.tabState);
    EXPECT_TRUE(w.ui.statusbar->currentMessage().startsWith(QStringLiteral("Water (R718): T = ")));
}

TEST_F(MainWindowTest, SameStateInEveryTemperatureAndPressureUnit) {
    struct Case {
        const char* t_unit;
        const char* p_unit;
        double t_in, p_in;  // 20 °C and 1 bar, typed in the chosen units
        const char* t_cell; // the temperature row as shown
        const char* p_cell; // the pressure row as shown
    };
    const Case cases[] = {
        // 1 bar is exactly 100000 Pa and back exactly 1 bar: six digits like any other value.
        {"°C", "bar", 20.0, 1.0, "20,0000", "1,00000"},
        {"K", "Pa", 293.15, 100000.0, "293,150", "100000"},
        {"K", "kPa", 293.15, 100.0, "293,150", "100,000"},
        {"°C", "MPa", 20.0, 0.1, "20,0000", "0,100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.t_unit) + " " + c.p_unit);
        // The units are read while the window is built, so they are stored first. Clearing also
        // drops the inputs saved by the previous case, which keeps the starting pair at PT and
        // makes spinIn1 the pressure.
        gui::settings()->clear();
        store(QStringLiteral("ui/units"),
              QStringLiteral("{\"temperature\": \"%1\", \"pressure\": \"%2\"}")
                  .arg(QString::fromUtf8(c.t_unit), QString::fromUtf8(c.p_unit)));
        MainWindow w(engine);
        w.ui.spinIn1->setValue(c.p_in);
        w.ui.spinIn2->setValue(c.t_in);
        w.calculate_state();
        ASSERT_TRUE(w.state_result.has_value());
        // All four cases describe one state, so the SI result must agree whatever unit was typed;
        // the tolerances allow for the conversion's round-off alone.
        EXPECT_NEAR(*w.state_result->r.props["T"], 293.15, 1e-9);
        EXPECT_NEAR(*w.state_result->r.props["P"], 1e5, 1e-6);
        EXPECT_EQ(cell(w, row_of(w, "T"), 2), QString::fromUtf8(c.t_cell));
        EXPECT_EQ(cell(w, row_of(w, "P"), 2), QString::fromUtf8(c.p_cell));
        EXPECT_EQ(cell(w, row_of(w, "T"), 5), QString::fromUtf8(c.t_unit));
        EXPECT_EQ(cell(w, row_of(w, "D"), 2), QStringLiteral("998,207")); // unit-free
    }
}

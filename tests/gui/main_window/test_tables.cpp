// The table tab of the main window on the real property library: kinds, default ranges and
// column choice per fluid, generated tables checked against single states, their display in
// display units, and the export and copy of the current tab's table.
#include "../../support/venv_python.h"
#include "tabs_fixture.h"

#include "core/fluids.h"
#include "core/properties.h"
#include "gui/compare_panel.h"
#include "gui/humid_air_panel.h"
#include "gui/main_window/util.h"
#include "gui/table_model.h"

#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <unistd.h>

#include <cmath>

using namespace kelvaris::test; // the window fixture and its helpers

namespace {

// qobject_cast gives null both when the view has no model and when the model is of another type.
// Throwing ends the running test with a clear message instead of dereferencing null.
const NumericTableModel& model_of(const MainWindow& w) {
    const auto* model = qobject_cast<const NumericTableModel*>(w.ui.tableView->model());
    if (!model)
        throw std::runtime_error("no table model");
    return *model;
}

// Column `c` of the shown table as display numbers (NaN for an empty cell).
double cell(const MainWindow& w, int row, int c) {
    // Reads through export_rows(), so the tests see the same display-unit numbers that an export
    // would write. at() throws on a row or column outside the table. A text cell also comes back
    // as NaN, which fails a later comparison.
    const core::Cell value = model_of(w).export_rows().at(std::size_t(row)).at(std::size_t(c));
    if (const double* d = std::get_if<double>(&value))
        return *d;
    return std::nan("");
}

// For the phase column: std::get throws if the cell holds a number or is empty, so a wrong column
// cannot pass unnoticed.
QString text_cell(const MainWindow& w, int row, int c) {
    return QString::fromStdString(
        std::get<std::string>(model_of(w).export_rows().at(std::size_t(row)).at(std::size_t(c))));
}

// Finds a column by its exact header, including the prime marks of the saturated ends, so the
// tests survive a different column order. It throws because -1 converted to std::size_t would be a
// huge index.
int column_of(const MainWindow& w, const char* header) {
    const int c = int(model_of(w).headers().indexOf(u8(header)));
    if (c < 0)
        throw std::runtime_error(std::string("no column ") + header);
    return c;
}

// The tolerance is relative for large values and absolute below 1. With rel = 1e-7, an expected
// 2600 allows 2.6e-4, while an expected 0.001 allows 1e-7 instead of a vanishing 1e-10.
void expect_close(double got, double expected, double rel = 1e-9) {
    EXPECT_NEAR(got, expected, rel * std::max(1.0, std::fabs(expected)));
}

// Computes a reference state of water directly in the core, with inputs in SI units, so table
// cells are checked against a path that bypasses the window.
core::StateResult state_of(const char* pair, std::map<std::string, double> values) {
    return core::state({{"Water", "HEOS", std::nullopt}, pair, std::move(values)});
}

// Every cell of every sheet, as JSON: [{"name", "rows": [[...], ...]}].
QJsonArray read_workbook(const QString& path, const QTemporaryDir& dir) {
    // The workbook is read back with openpyxl, which is independent of the code that wrote it.
    // values_only yields plain values, and JSON keeps numbers and texts apart, so a number stored
    // as text can be noticed.
    const QByteArray reader =
        "import json, sys, openpyxl\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "print(json.dumps([{'name': ws.title, 'rows': [[c for c in r] for r in "
        "ws.iter_rows(values_only=True)]} for ws in wb.worksheets]))\n";
    // If the script prints something that is not JSON, the document is null and its array empty,
    // so the callers' check on the number of sheets fails.
    return QJsonDocument::fromJson(kelvaris::testing::run_venv_python(reader, {path}, dir)).array();
}

// For a save dialog the recorded call carries the caption as its title, the file filter as its
// text and the proposed file as its path.
void expect_save_dialog(const kelvaris::test::PromptCall& call, const char* caption,
                        const char* filter, const QString& proposed) {
    EXPECT_EQ(call.title, caption);
    EXPECT_EQ(call.text, filter);
    EXPECT_EQ(call.path, proposed);
    EXPECT_EQ(call.default_suffix, ""); // the name is taken as typed
}

// A file that cannot be opened reads as an empty string, so a caller that needs to tell it from an
// empty file has to check that separately.
QString read_text(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

TEST_F(TabsWindowTest, TableKindsDefaultsAndColumnsFollowTheFluidAndKind) {
    auto w = window(); // water, °C and bar
    EXPECT_EQ(combo_keys(w->ui.comboTableKind),
              QStringList({"sat_T", "sat_P", "isobar", "isotherm"}));
    EXPECT_EQ(w->ui.comboTableKind->currentData(), "sat_T");
    // isHidden() reports the widget's own flag, so the check holds even if the window is not on
    // the screen, where isVisible() would be false for everything.
    EXPECT_TRUE(w->ui.spinTableParam->isHidden());
    // Water's triple point lies at 0.01 °C and its critical point near 373.95 °C, so the default
    // range ends at 370, the last full ten below the critical temperature.
    EXPECT_DOUBLE_EQ(w->ui.spinFrom->value(), 0.01);
    EXPECT_DOUBLE_EQ(w->ui.spinTo->value(), 370.0);
    EXPECT_DOUBLE_EQ(w->ui.spinStep->value(), 10.0);
    EXPECT_EQ(w->ui.labelFromUnit->text(), u8("°C"));
    EXPECT_EQ(w->ui.labelStepUnit->text(), "K");
    EXPECT_EQ(w->ui.listColumns->count(), int(core::SAT_PROPS().size()));
    EXPECT_EQ(w->ui.listColumns->item(0)->text(), u8("ρ — Gustina"));
    EXPECT_EQ(w->_checked_columns(), (std::vector<std::string>{"D", "v", "H", "S", "R"}));

    struct Case {
        const char* kind;
        // Empty for the saturation kind, which has no fixed quantity; the isobar holds a pressure
        // and the isotherm a temperature, both in display units.
        std::optional<double> param;
        double from, to, step;
        const char* step_unit;
        std::vector<std::string> checked;
    };
    const Case cases[] = {
        {"sat_P", {}, 0.01, 220, 10, "bar", {"D", "v", "H", "S", "R"}},
        {"isobar", 1.01325, 0.01, 690, 20, "K", {"D", "v", "H", "S", "CP", "MU", "L", "PR"}},
        {"isotherm", 20, 1, 100, 5, "bar", {"D", "v", "H", "S", "CP", "MU", "L", "PR"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        choose(w->ui.comboTableKind, c.kind);
        // The parameter box is shown exactly when the kind has a fixed quantity.
        EXPECT_EQ(!w->ui.spinTableParam->isHidden(), c.param.has_value());
        if (c.param) {
            EXPECT_DOUBLE_EQ(w->ui.spinTableParam->value(), *c.param);
        }
        EXPECT_DOUBLE_EQ(w->ui.spinFrom->value(), c.from);
        EXPECT_DOUBLE_EQ(w->ui.spinTo->value(), c.to);
        EXPECT_DOUBLE_EQ(w->ui.spinStep->value(), c.step);
        EXPECT_EQ(w->ui.labelStepUnit->text(), c.step_unit);
        EXPECT_EQ(w->_checked_columns(), c.checked);
    }
    // This depends on the loop ending with the isotherm, whose fixed quantity is the temperature.
    EXPECT_EQ(w->ui.labelTableParam->text(), u8("Temperatura T:"));
    EXPECT_EQ(w->ui.labelTableParamUnit->text(), u8("°C"));
    // The smallest step a temperature step accepts is 0.01 K.
    choose(w->ui.comboTableKind, "sat_T");
    EXPECT_DOUBLE_EQ(w->ui.spinStep->minimum(), 0.01);

    // An incompressible liquid offers the isobar alone, with its own limits unrounded.
    choose(w->ui.comboTableKind, "isobar");
    // The isobar is chosen before the switch, so the kind survives both the move to a liquid that
    // offers nothing else and the way back to water.
    ASSERT_TRUE(w->_select_fluid_id("INCOMP::DowQ"));
    EXPECT_EQ(combo_keys(w->ui.comboTableKind), QStringList({"isobar"}));
    const core::FluidInfo dowq = core::fluid_info({"DowQ", "INCOMP", std::nullopt});
    // The box shows two decimals, so the library's limit may differ from it by at most half of the
    // last digit, 0.005.
    EXPECT_NEAR(w->ui.spinFrom->value(), w->disp("T", *dowq.Tmin), 0.005);
    EXPECT_NEAR(w->ui.spinTo->value(), w->disp("T", *dowq.Tmax), 0.005);
    EXPECT_DOUBLE_EQ(w->ui.spinStep->value(), 10.0);
    // Back on water the kind is kept.
    ASSERT_TRUE(w->_select_fluid_id("HEOS::Water"));
    EXPECT_EQ(w->ui.comboTableKind->currentData(), "isobar");
    // The kind is kept but the range is not: the limits are preset again for water and do not stay
    // at those of the liquid.
    EXPECT_DOUBLE_EQ(w->ui.spinTo->value(), 690.0);
}

TEST_F(TabsWindowTest, TableFirstFillTakesTheStoredKindAndColumnChoice) {
    struct Case {
        const char* kind;
        const char* columns_sat;
        const char* expected_kind;
        std::vector<std::string> expected_columns; // of the group shown
    };
    // An unknown kind falls back to sat_T. In the second case T is dropped because it is not a
    // selectable column and the repeated CP counts once, leaving CP and SIGMA. An empty list,
    // broken JSON and a JSON object all lead to the default columns.
    const Case cases[] = {
        {"isotherm", nullptr, "isotherm", {"D", "v", "H", "S", "CP", "MU", "L", "PR"}},
        {"sat_X", R"(["CP","SIGMA","T","CP"])", "sat_T", {"CP", "SIGMA"}},
        {"sat_P", "[]", "sat_P", {"D", "v", "H", "S", "R"}},
        {"sat_P", "not json", "sat_P", {"D", "v", "H", "S", "R"}},
        {"sat_T", R"({"D": 1})", "sat_T", {"D", "v", "H", "S", "R"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto store = gui::settings();
        store->clear();
        store->setValue("table/kind", c.kind);
        // A null pointer leaves the key unset, which is a different case from storing an empty
        // list.
        if (c.columns_sat)
            store->setValue("table/columns_sat", c.columns_sat);
        // The test lets go of its settings object before the window is built, since the
        // constructor is what reads the stored kind and columns.
        store.reset();
        auto w = window();
        EXPECT_EQ(w->ui.comboTableKind->currentData(), c.expected_kind);
        EXPECT_EQ(w->_checked_columns(), c.expected_columns);
    }
}

TEST_F(TabsWindowTest, SaturationTableMatchesSingleStatesAndStoresItsChoice) {
    auto w = window();
    w->generate_table();
    ASSERT_TRUE(w->table_result);
    // 0.01 °C to 370 °C by 10 K: 37 steps and the end appended.
    EXPECT_EQ(w->table_result->table.rows, 38u);
    // The title carries the fluid, the kind and the row count: 0.01, 10.01 and so on to 360.01
    // make 37 rows, and 370 is the 38th.
    EXPECT_EQ(w->ui.labelTableTitle->text(),
              u8("Water (R718) — Zasićenje — po temperaturi  (38 redova)"));
    const NumericTableModel& m = model_of(*w);
    // T and p appear once, because a pure fluid has one saturation pressure at a given
    // temperature. The chosen properties follow as a liquid and a vapour column each, and the
    // latent heat r closes the table as a single column.
    EXPECT_EQ(m.headers(),
              QStringList({"T", "p", u8("ρ′"), u8("ρ″"), "v′", "v″", "h′", "h″", "s′", "s″", "r"}));
    EXPECT_EQ(m.units().at(0), u8("°C"));
    EXPECT_EQ(m.units().at(2), u8("kg/m³"));
    EXPECT_EQ(m.headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(),
              u8("Gustina — ključala tečnost"));
    EXPECT_EQ(m.headerData(10, Qt::Horizontal, Qt::ToolTipRole).toString(),
              u8("Toplota isparavanja"));

    // Each row against the boiling and the dew state at its temperature.
    for (const int row : {0, 10, 37}) {
        SCOPED_TRACE(row);
        // The shown temperature is converted back to kelvin, so the reference state is computed
        // for exactly the row on display.
        const double T = w->si("T", cell(*w, row, 0));
        const core::PropertySet liquid = state_of("TQ", {{"T", T}, {"Q", 0.0}}).props;
        const core::PropertySet vapour = state_of("TQ", {{"T", T}, {"Q", 1.0}}).props;
        expect_close(cell(*w, row, column_of(*w, "p")), w->disp("P", *liquid["P"]), 1e-7);
        expect_close(cell(*w, row, column_of(*w, "ρ′")), w->disp("D", *liquid["D"]), 1e-7);
        expect_close(cell(*w, row, column_of(*w, "ρ″")), w->disp("D", *vapour["D"]), 1e-7);
        expect_close(cell(*w, row, column_of(*w, "h″")), w->disp("H", *vapour["H"]), 1e-7);
        // The latent heat has a wider tolerance because it is the difference of two enthalpies: as
        // they approach each other towards the critical point, the same absolute error weighs more
        // in the result.
        expect_close(cell(*w, row, column_of(*w, "r")), w->disp("H", *vapour["H"] - *liquid["H"]),
                     1e-6);
    }
    // Row 10 is 0.01 + 10 · 10 = 100.01 °C. The last row is the range's end itself, 370, and not
    // the next regular step of 370.01.
    EXPECT_DOUBLE_EQ(cell(*w, 10, 0), 100.01);
    EXPECT_DOUBLE_EQ(cell(*w, 37, 0), 370.0);

    EXPECT_EQ(w->settings->value("table/kind").toString(), "sat_T");
    EXPECT_EQ(w->settings->value("table/columns_sat").toString(), R"(["D","v","H","S","R"])");
    // Generating a table records the ticked columns for its own group. No single-phase table was
    // made, so that group's choice is still empty.
    EXPECT_EQ(w->_column_choice.sat, (std::vector<std::string>{"D", "v", "H", "S", "R"}));
    EXPECT_TRUE(w->_column_choice.single.empty());
    // Tables are not part of the project.
    EXPECT_FALSE(w->_dirty);
}

TEST_F(TabsWindowTest, IsobarTableEndsWithThePhaseColumn) {
    auto w = window();
    choose(w->ui.comboTableKind, "isobar");
    // With the preset step of 20 K this gives 0.01 to 280.01 °C in 15 rows, and the end 300
    // appended as the 16th, the count shown in the title.
    w->ui.spinTo->setValue(300.0);
    w->generate_table();
    ASSERT_TRUE(w->table_result);
    EXPECT_EQ(w->ui.labelTableTitle->text(),
              u8("Water (R718) — Izobara (promjenljiva temperatura), p = 1,01325 bar  "
                 "(16 redova)"));
    const NumericTableModel& m = model_of(*w);
    // The phase is the last column whatever properties are ticked. It holds text, has no unit, and
    // is read with text_cell().
    const int phase = int(m.headers().size()) - 1;
    EXPECT_EQ(m.headers().at(phase), "Faza");
    EXPECT_EQ(m.units().at(phase), "");
    // Accepts a missing tooltip as well as an empty one; what must not appear is a tooltip with
    // text.
    EXPECT_FALSE(m.headerData(phase, Qt::Horizontal, Qt::ToolTipRole).isValid() &&
                 !m.headerData(phase, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
    EXPECT_EQ(text_cell(*w, 0, phase), u8("tečnost"));
    EXPECT_EQ(text_cell(*w, 15, phase), "para/gas");
    // The 200 °C row against the state there.
    const int row = 10;
    // 0.01 + 10 · 20 = 200.01 °C. The reference below uses that temperature and 101325 Pa, the
    // preset 1.01325 bar.
    EXPECT_DOUBLE_EQ(cell(*w, row, 0), 200.01);
    const core::PropertySet s = state_of("PT", {{"P", 101325.0}, {"T", w->si("T", 200.01)}}).props;
    expect_close(cell(*w, row, column_of(*w, "h")), w->disp("H", *s["H"]), 1e-7);
    expect_close(cell(*w, row, column_of(*w, "cp")), w->disp("CP", *s["CP"]), 1e-7);
    // The isobar writes to the key of the single-phase group, separate from the saturation tables'
    // key, so the two choices do not overwrite each other.
    EXPECT_EQ(w->settings->value("table/columns_single").toString(),
              R"(["D","v","H","S","CP","MU","L","PR"])");
}

TEST_F(TabsWindowTest, TableWithoutColumnsAndTheChoiceOfEachGroup) {
    auto w = window();
    for (int i = 0; i < w->ui.listColumns->count(); ++i)
        w->ui.listColumns->item(i)->setCheckState(Qt::Unchecked);
    w->generate_table();
    ASSERT_TRUE(w->table_result);
    // The temperature and pressure columns are not part of the list, so they remain when nothing
    // is ticked and the table is still generated.
    EXPECT_EQ(model_of(*w).headers(), QStringList({"T", "p"}));
    EXPECT_EQ(w->settings->value("table/columns_sat").toString(), "[]");
    // Nothing ticked counts as no choice: the next list shows the defaults.
    choose(w->ui.comboTableKind, "sat_P");
    EXPECT_EQ(w->_checked_columns(), (std::vector<std::string>{"D", "v", "H", "S", "R"}));

    // A group's last choice comes back for that group only.
    for (int i = 0; i < w->ui.listColumns->count(); ++i) {
        QListWidgetItem* item = w->ui.listColumns->item(i);
        // The item is recognised by its key in the user data, not by its label, and the others are
        // unticked, so CP is the whole choice.
        item->setCheckState(item->data(Qt::UserRole) == "CP" ? Qt::Checked : Qt::Unchecked);
    }
    // Generating is what records the choice. The isotherm belongs to the other group and shows its
    // defaults, while sat_T shares the group of sat_P and so shows CP alone.
    w->generate_table();
    choose(w->ui.comboTableKind, "isotherm");
    EXPECT_EQ(w->_checked_columns(),
              (std::vector<std::string>{"D", "v", "H", "S", "CP", "MU", "L", "PR"}));
    choose(w->ui.comboTableKind, "sat_T");
    EXPECT_EQ(w->_checked_columns(), std::vector<std::string>{"CP"});
}

TEST_F(TabsWindowTest, FailedGenerationKeepsTheTableButStoresTheChoice) {
    auto w = window();
    w->generate_table();
    ASSERT_TRUE(w->table_result);
    const QString title = w->ui.labelTableTitle->text();
    // The model's address is kept because a failed run must leave the very same object in the
    // view, not rebuild an equal one.
    const auto* model = w->ui.tableView->model();
    struct Case {
        const char* kind;
        double from, to, step;
        const char* message;
    };
    // Three ways to fail: a start above the end; a step of 0.01 K, which from 0.01 to 370 °C would
    // mean 37000 rows; and a range above water's critical temperature of about 373.95 °C, where no
    // saturation exists.
    const Case cases[] = {
        {"isobar", 200, 100, 10, "Opseg nije ispravan (provjeri početak, kraj i korak)."},
        {"sat_T", 0.01, 370, 0.01, "Tabela bi imala previše redova — povećaj korak."},
        {"sat_T", 380, 390, 1,
         "U zadatom opsegu nema stanja zasićenja (provjeri trojnu i kritičnu tačku fluida)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        prompt.calls.clear();
        // The kind has to be chosen before the range is typed, because choosing a kind presets the
        // boxes and would overwrite the values.
        choose(w->ui.comboTableKind, c.kind);
        w->ui.spinFrom->setValue(c.from);
        w->ui.spinTo->setValue(c.to);
        w->ui.spinStep->setValue(c.step);
        w->generate_table();
        // The calls were cleared at the start of the case, so this counts the warnings of this run
        // alone and back() is the message just shown.
        ASSERT_EQ(prompt.of_kind("warning").size(), 1u);
        EXPECT_EQ(prompt.calls.back().title, "Kelvaris");
        EXPECT_EQ(prompt.calls.back().text, u8(c.message));
        EXPECT_EQ(w->table_result->table.rows, 38u);
        EXPECT_EQ(w->ui.tableView->model(), model);
        EXPECT_EQ(w->ui.labelTableTitle->text(), title);
        // The choice is stored before the outcome is known, so even a failed run leaves its kind
        // in the settings.
        EXPECT_EQ(w->settings->value("table/kind").toString(), c.kind);
    }
}

TEST_F(TabsWindowTest, UnitChangeShowsTheKeptTableAgainWithoutComputing) {
    // The wrapper counts the calls that reach the real library. Both it and the engine are
    // declared before the window, so they are destroyed after it and outlive its use of them.
    core::CountingLibrary counting(core::property_library());
    core::Engine engine(counting);
    auto w = window(engine);
    choose(w->ui.comboTableKind, "isotherm");
    w->generate_table();
    ASSERT_TRUE(w->table_result);
    EXPECT_TRUE(w->ui.labelTableTitle->text().contains(u8(", T = 20 °C  (")));
    const double first_p = cell(*w, 0, 0);
    EXPECT_DOUBLE_EQ(first_p, 1.0);
    // The count is taken after the table was generated. If it is unchanged after the switch of
    // units, the new display came from the kept result and not from a new calculation.
    const std::size_t calls = counting.count();
    kelvaris::test::change_units(*w, {{"temperature", "K"}, {"pressure", "kPa"}});
    EXPECT_EQ(counting.count(), calls);
    EXPECT_TRUE(w->ui.labelTableTitle->text().contains(u8(", T = 293,15 K  (")));
    // The same first row: 1 bar is 100 kPa. The title's fixed temperature changes with it, from 20
    // °C to 293.15 K.
    EXPECT_DOUBLE_EQ(cell(*w, 0, 0), 100.0);
    EXPECT_EQ(model_of(*w).units().at(0), "kPa");
    // The tab's inputs are preset again in the new units.
    EXPECT_DOUBLE_EQ(w->ui.spinTableParam->value(), 293.15);
    // The isotherm's preset step of 5 bar is 500 kPa.
    EXPECT_DOUBLE_EQ(w->ui.spinStep->value(), 500.0);
    EXPECT_EQ(w->ui.labelStepUnit->text(), "kPa");
}

TEST_F(TabsWindowTest, PressureUnitChangeRoundsTheSaturationDefaultsInTheNewUnit) {
    auto w = window();
    // The unit is changed before the kind is chosen, so the presets are made in MPa from the
    // start: 0.01 bar is 0.001, 220 bar is 22 and the step of 10 bar is 1.
    kelvaris::test::change_units(*w, {{"pressure", "MPa"}});
    choose(w->ui.comboTableKind, "sat_P");
    EXPECT_DOUBLE_EQ(w->ui.spinFrom->value(), 0.001);
    EXPECT_DOUBLE_EQ(w->ui.spinTo->value(), 22.0);
    EXPECT_DOUBLE_EQ(w->ui.spinStep->value(), 1.0);
    EXPECT_EQ(w->ui.labelStepUnit->text(), "MPa");
    // The smallest pressure step, 0.000001 MPa, is 1 Pa.
    EXPECT_DOUBLE_EQ(w->ui.spinStep->minimum(), 0.000001);
}

TEST_F(TabsWindowTest, SaturationTableStartsAtTheTripleTemperatureShownRounded) {
    // 0.011 °C shows as 0.01 at two decimals, which is 273.16 K: the library's saturation
    // routine must still give the first row.
    auto w = window();
    EXPECT_DOUBLE_EQ(w->si("T", w->ui.spinFrom->value()), 273.16);
    w->generate_table();
    ASSERT_TRUE(w->table_result);
    // The result keeps SI values, so the first temperature is in kelvin, while the window shows it
    // as 0.01 °C.
    EXPECT_DOUBLE_EQ(w->table_result->table.values.at(0).at(0), 273.16);
    // A finite value is demanded because a failed saturation lookup at the very edge of the range
    // could leave the cell without a number.
    EXPECT_TRUE(std::isfinite(w->table_result->table.values.at(0).at(1)));
}

TEST_F(TabsWindowTest, ExportWithoutATableTellsTheUserAndOpensNoDialog) {
    auto w = window();
    // A marker text: if the copy command touched the clipboard although there is no table, the
    // check after the loop would notice.
    QGuiApplication::clipboard()->setText("before");
    // The three commands share a signature, so they are called through member pointers and held to
    // the same message.
    for (auto command :
         {&MainWindow::export_excel, &MainWindow::export_csv, &MainWindow::_copy_table}) {
        prompt.calls.clear();
        (w.get()->*command)();
        ASSERT_EQ(prompt.calls.size(), 1u);
        EXPECT_EQ(prompt.calls[0].kind, "information");
        EXPECT_EQ(prompt.calls[0].title, "Kelvaris");
        EXPECT_EQ(prompt.calls[0].text, u8("Prvo napravi tabelu na kartici „Tabele“."));
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    // Also right after a fluid change: the table is gone.
    w->generate_table();
    // A table belongs to the fluid it was computed for, so another fluid drops the result and
    // takes the model out of the view. Exporting then behaves as if no table had been made.
    ASSERT_TRUE(w->_select_fluid_id("HEOS::R134a"));
    EXPECT_FALSE(w->table_result);
    EXPECT_EQ(w->ui.tableView->model(), nullptr);
    prompt.calls.clear();
    w->export_csv();
    EXPECT_TRUE(prompt.of_kind("save").empty());
}

TEST_F(TabsWindowTest, PropertyTableGoesToWorkbookCsvAndClipboard) {
    QTemporaryDir dir;
    auto w = window();
    choose(w->ui.comboTableKind, "isobar");
    w->ui.spinTo->setValue(100.0);
    w->generate_table();
    ASSERT_TRUE(w->table_result);
    const QString title = w->ui.labelTableTitle->text();
    const QString today = QDate::currentDate().toString("dd.MM.yyyy.");

    const QString xlsx = dir.filePath("tabela.xlsx");
    // The answers stand for the files the user would pick, and a save dialog takes one from the
    // list.
    prompt.file_answers = {xlsx};
    w->export_excel();
    ASSERT_EQ(prompt.of_kind("save").size(), 1u);
    // No folder has been used yet, so the proposal lies in the home directory and its name comes
    // from the fluid. After the save, the chosen file's folder is remembered for the next dialog.
    expect_save_dialog(prompt.of_kind("save")[0], "Izvoz u Excel", "Excel (*.xlsx)",
                       QDir(QDir::homePath()).filePath("Kelvaris_Water.xlsx"));
    EXPECT_EQ(w->ui.statusbar->currentMessage(), "Snimljeno: " + xlsx);
    EXPECT_EQ(w->settings->value("io/last_dir").toString(), dir.path());

    const QJsonArray book = read_workbook(xlsx, dir);
    ASSERT_EQ(book.size(), 1);
    EXPECT_EQ(book[0]["name"].toString(), "Water");
    // The sheet starts with the title, followed by label and value pairs for the fluid, the
    // property library and the date.
    const QJsonArray rows = book[0]["rows"].toArray();
    EXPECT_EQ(rows[0][0].toString(), title);
    EXPECT_EQ(rows[1][0].toString(), "Fluid");
    EXPECT_EQ(rows[1][1].toString(), "Water (R718)");
    EXPECT_EQ(rows[2][0].toString(), "Biblioteka svojstava");
    EXPECT_EQ(rows[2][1].toString(),
              "CoolProp " + QString::fromStdString(core::coolprop_version()));
    EXPECT_EQ(rows[3][0].toString(), "Datum");
    EXPECT_EQ(rows[3][1].toString(), today);
    bool found_head = false, found_value = false;
    // The rows are searched instead of addressed by number, so the test does not depend on how
    // many lines precede the heads. Column 9 is the phase: T, eight properties, then the phase.
    for (const auto& r : rows) {
        found_head = found_head || (r[1].toString() == u8("ρ") && r[9].toString() == "Faza");
        // Numbers stay numbers, in display units.
        const auto same = [](double a, double b) {
            return std::fabs(a - b) <= 1e-12 * std::fabs(b);
        };
        // isDouble() makes sure that the cell is a real number and not formatted text. The
        // relative tolerance of 1e-12 allows for the trip through the file and JSON, but not for
        // rounding to the displayed digits.
        found_value = found_value ||
                      (r[0].isDouble() && same(r[0].toDouble(), cell(*w, 0, 0)) &&
                       same(r[2].toDouble(), cell(*w, 0, 2)) && r[9].toString() == u8("tečnost"));
    }
    EXPECT_TRUE(found_head);
    EXPECT_TRUE(found_value);

    // The next dialog starts in the folder chosen last.
    const QString csv = dir.filePath("tabela.csv");
    prompt.file_answers = {csv};
    w->export_csv();
    ASSERT_EQ(prompt.of_kind("save").size(), 2u);
    expect_save_dialog(prompt.of_kind("save")[1], "Izvoz u CSV", "CSV (*.csv)",
                       dir.filePath("Kelvaris_Water.csv"));
    QFile csv_file(csv);
    ASSERT_TRUE(csv_file.open(QIODevice::ReadOnly));
    const QByteArray csv_bytes = csv_file.readAll();
    EXPECT_TRUE(csv_bytes.startsWith("\xEF\xBB\xBF")); // UTF-8 with a byte-order mark
    // Accepts both line endings. fromUtf8() drops the leading byte-order mark, so the first line
    // can be compared with the title directly.
    const QStringList lines = QString::fromUtf8(csv_bytes).split(QRegularExpression("\r?\n"));
    EXPECT_EQ(lines[0], title);
    // The CSV separates fields by semicolons, and each head with a unit carries it in square
    // brackets. On failure the whole file is printed.
    EXPECT_TRUE(lines.contains(u8("T [°C];ρ [kg/m³];v [m³/kg];h [kJ/kg];s [kJ/(kg·K)];"
                                  "cp [kJ/(kg·K)];μ [mPa·s];λ [W/(m·K)];Pr [–];Faza")))
        << read_text(csv).toStdString();

    w->_copy_table();
    EXPECT_EQ(w->ui.statusbar->currentMessage(), u8("Tabela je kopirana."));
    const QStringList copied = QGuiApplication::clipboard()->text().split("\n");
    // The clipboard gets one line of heads and one line per row, without the title and the lines
    // about fluid, library and date that the files contain.
    EXPECT_EQ(copied.size(), 1 + int(w->table_result->table.rows));
    EXPECT_EQ(copied[0], u8("T [°C]\tρ [kg/m³]\tv [m³/kg]\th [kJ/kg]\ts [kJ/(kg·K)]\t"
                            "cp [kJ/(kg·K)]\tμ [mPa·s]\tλ [W/(m·K)]\tPr [–]\tFaza"));
    EXPECT_TRUE(copied[1].startsWith(u8("0,01000000\t999,84"))) << copied[1].toStdString();
    EXPECT_TRUE(copied[1].endsWith(u8("\ttečnost")));

    // A cancelled dialog changes nothing, not even the remembered folder.
    const QString status = w->ui.statusbar->currentMessage();
    // The folder is set to a recognisable value first. Both file answers are used up by now, so
    // the next dialog counts as cancelled and must not write over it.
    w->settings->setValue("io/last_dir", "/nowhere");
    w->export_excel();
    EXPECT_EQ(w->settings->value("io/last_dir").toString(), "/nowhere");
    EXPECT_EQ(w->ui.statusbar->currentMessage(), status);
}

TEST_F(TabsWindowTest, FailedExportWarnsWithTheSystemsReasonAndKeepsTheEarlierFile) {
    QTemporaryDir dir;
    auto w = window();
    w->generate_table();
    // A marker: the "saved" message must not replace it when an export fails.
    w->ui.statusbar->showMessage("before");

    // A folder that does not exist: the folder is remembered all the same.
    const QString missing = dir.filePath("no/such/folder/t.csv");
    prompt.file_answers = {missing};
    w->export_csv();
    auto warnings = prompt.of_kind("warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].text.startsWith(u8("Fajl nije snimljen:\n") + missing))
        << warnings[0].text.toStdString();
    EXPECT_TRUE(warnings[0].text.contains("No such file or directory"));
    EXPECT_EQ(w->ui.statusbar->currentMessage(), "before");
    // The folder is stored once the dialog is answered, before writing succeeds or fails.
    EXPECT_EQ(w->settings->value("io/last_dir").toString(), dir.filePath("no/such/folder"));

    // A file of a read-only file system, which binds the superuser too: it stays as it was.
    const QString proc = "/proc/version";
    // The content is read beforehand because the check is that the file is unchanged, not that it
    // has some known text.
    const QString proc_before = read_text(proc);
    prompt.file_answers = {proc};
    w->export_csv();
    warnings = prompt.of_kind("warning");
    // The recorded calls are not cleared in this test, so the counts run on: one, two and, further
    // down, three warnings.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(warnings[1].text.startsWith(u8("Fajl nije snimljen:\n")));
    EXPECT_EQ(read_text(proc), proc_before);
    EXPECT_EQ(w->ui.statusbar->currentMessage(), "before");

    // The superuser may write into a read-only folder, so the remaining part could not fail as
    // intended. Skipping ends the test here, with the checks above already done.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const QString folder = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString earlier = folder + "/t.xlsx";
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier");
    f.close();
    // The folder loses its write permission while t.xlsx itself keeps its own. The export is
    // expected to fail all the same, so saving has to need a new file in the folder; overwriting
    // in place would have succeeded.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    prompt.file_answers = {earlier};
    w->export_excel();
    // Write permission is restored before the assertions, because a failing ASSERT leaves the test
    // at once and the temporary directory could then not be removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    warnings = prompt.of_kind("warning");
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_TRUE(warnings[2].text.startsWith(u8("Fajl nije snimljen:\n")));
    EXPECT_EQ(read_text(earlier), "earlier");
    EXPECT_EQ(w->ui.statusbar->currentMessage(), "before");
}

TEST_F(TabsWindowTest, TheCurrentTabDecidesWhichTableIsExported) {
    auto w = window();
    w->generate_table();
    // From the diagram tab the property table is exported.
    w->ui.tabWidget->setCurrentWidget(w->ui.tabDiagram);
    // With no answer the dialog counts as cancelled. That is enough here, since the proposed file
    // name already tells which table would have been exported.
    prompt.file_answers = {};
    w->export_excel();
    ASSERT_EQ(prompt.of_kind("save").size(), 1u);
    EXPECT_TRUE(prompt.of_kind("save")[0].path.endsWith("Kelvaris_Water.xlsx"));
    EXPECT_EQ(w->_safe_name(), "Water");
    // The panels answer for their own tabs: without their tables they say so themselves, and
    // no dialog opens.
    struct Case {
        QWidget* tab;
        const char* safe_name;
        const char* title;
        const char* text;
    };
    // Neither panel has computed anything yet. The commands are the window's own, but the title
    // and text of the message must be those of the panel on the current tab.
    for (const Case& c :
         {Case{w->ui.tabHumidAir, "vlazan_vazduh", "Vlažan vazduh", "Nema tačaka za izvoz."},
          Case{w->ui.tabCompare, "poredjenje", "Poređenje", "Prvo klikni „Uporedi“."}}) {
        SCOPED_TRACE(c.safe_name);
        w->ui.tabWidget->setCurrentWidget(c.tab);
        EXPECT_EQ(w->_safe_name(), c.safe_name);
        prompt.calls.clear();
        w->export_excel();
        w->export_csv();
        w->_copy_table();
        EXPECT_TRUE(prompt.of_kind("save").empty());
        // Three commands give three messages, and together with the empty list of save dialogs
        // this shows that none of them went further.
        ASSERT_EQ(prompt.calls.size(), 3u);
        for (const auto& call : prompt.calls) {
            EXPECT_EQ(call.title, u8(c.title));
            EXPECT_EQ(call.text, u8(c.text));
        }
    }
}

TEST_F(TabsWindowTest, SafeNameOfFluidsWithBracketsAndSpaces) {
    auto w = window();
    ASSERT_TRUE(w->_select_fluid_id("HEOS::R1234ze(E)"));
    // The backend prefix is left out and both brackets become underscores, the closing one too,
    // hence the trailing underscore.
    EXPECT_EQ(w->_safe_name(), "R1234ze_E_");
}

TEST_F(TabsWindowTest, ComparisonTableGoesThroughTheWindowsExport) {
    QTemporaryDir dir;
    auto w = window();
    w->ui.tabWidget->setCurrentWidget(w->ui.tabCompare);
    gui::ui_child<QPushButton>(w->ui.comparePanel, u"buttonCompare")->click();
    // The comparison has to have succeeded first, because export_params() is dereferenced on the
    // next line.
    ASSERT_TRUE(w->ui.comparePanel->has_chart());
    const core::ExportTable expected = *w->ui.comparePanel->export_params();
    const QString xlsx = dir.filePath("cmp.xlsx");
    // Drops whatever the comparison itself may have recorded, so the count of save dialogs below
    // belongs to the button alone.
    prompt.calls.clear();
    prompt.file_answers = {xlsx};
    // The panel's own workbook button runs the window's export.
    gui::ui_child<QPushButton>(w->ui.comparePanel, u"buttonCmpExcel")->click();
    ASSERT_EQ(prompt.of_kind("save").size(), 1u);
    EXPECT_EQ(prompt.of_kind("save")[0].path,
              QDir(QDir::homePath()).filePath("Kelvaris_poredjenje.xlsx"));
    const QJsonArray book = read_workbook(xlsx, dir);
    ASSERT_EQ(book.size(), 1);
    // A comparison covers several fluids, so its sheet is not named after one of them as the
    // property table's sheet is.
    EXPECT_EQ(book[0]["name"].toString(), "Kelvaris");
    const QJsonArray rows = book[0]["rows"].toArray();
    EXPECT_EQ(rows[0][0].toString(), QString::fromStdString(expected.title));
    // No meta rows: the column heads follow the title and its blank row.
    EXPECT_EQ(rows[2][0].toString(), QString::fromStdString(expected.headers.at(0)));

    w->_copy_table();
    const QStringList copied = QGuiApplication::clipboard()->text().split("\n");
    // As with the property table, the copied text is the heads plus one line per row; the title
    // stays out.
    EXPECT_EQ(copied.size(), 1 + int(expected.rows.size()));
    EXPECT_TRUE(copied[0].startsWith(QString::fromStdString(expected.headers.at(0))));
}

TEST_F(TabsWindowTest, BlendSaturationTableHasBoilingAndDewPressures) {
    auto w = window();
    ASSERT_TRUE(w->_select_fluid_id("HEOS::R407C"));
    w->generate_table();
    ASSERT_TRUE(w->table_result);
    const NumericTableModel& m = model_of(*w);
    // For a blend the single p column is replaced by two, because at one temperature the boiling
    // liquid and the dew vapour have different pressures. The property columns therefore start at
    // index 3 instead of 2.
    EXPECT_EQ(m.headers().mid(0, 3), QStringList({"T", u8("p′"), u8("p″")}));
    EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(),
              u8("Pritisak — ključala tečnost"));
    EXPECT_EQ(m.headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(),
              u8("Pritisak — suva para"));
    // A zeotropic blend boils above its dew pressure at the same temperature.
    EXPECT_GT(cell(*w, 5, 1), cell(*w, 5, 2));
}

TEST_F(TabsWindowTest, HumidAirTablesGoThroughTheWindowsExport) {
    QTemporaryDir dir;
    auto w = window();
    w->ui.tabWidget->setCurrentWidget(w->ui.tabHumidAir);
    HumidAirPanel* panel = w->ui.humidPanel;
    // These helpers find the panel's widgets by object name and pick combo entries by key, so the
    // steps below do not depend on the displayed language or on the order of the entries.
    const auto combo = [&](const char16_t* name, const char* key) {
        auto* c = gui::ui_child<QComboBox>(panel, QStringView(name));
        c->setCurrentIndex(c->findData(QString::fromLatin1(key)));
    };
    const auto spin = [&](const char16_t* name, double value) {
        gui::ui_child<QDoubleSpinBox>(panel, QStringView(name))->setValue(value);
    };
    // The pair is chosen before the numbers are typed, since it decides what the two boxes mean:
    // here 25 and 50 are entered for T_RH.
    combo(u"comboHaPair", "T_RH");
    spin(u"spinHaIn1", 25.0);
    spin(u"spinHaIn2", 50.0);
    gui::ui_child<QPushButton>(panel, u"buttonHaAddPoint")->click();
    combo(u"comboProcess", "heat");
    // The starting point can be chosen only after it was added above, as the combo lists the
    // existing points. The process then needs its parameter before the add button is pressed.
    gui::ui_child<QComboBox>(panel, u"comboFromPoint")->setCurrentIndex(0);
    spin(u"spinParam1", 35.0);
    gui::ui_child<QPushButton>(panel, u"buttonAddProcess")->click();
    // Taken before the export and used as the reference for the copied rows. Its two sheets are
    // the points and the processes, and its plain rows are those of the points.
    const core::ExportTable expected = *panel->export_params();
    ASSERT_EQ(expected.sheets.size(), 2u);

    const QString xlsx = dir.filePath("ha.xlsx");
    const QString csv = dir.filePath("ha.csv");
    prompt.calls.clear();
    // Two answers in the order of the two exports: the first dialog takes the workbook's path, the
    // second the CSV's.
    prompt.file_answers = {xlsx, csv};
    w->export_excel();
    w->export_csv();
    ASSERT_EQ(prompt.of_kind("save").size(), 2u);
    EXPECT_TRUE(prompt.of_kind("save")[0].path.endsWith("/Kelvaris_vlazan_vazduh.xlsx"));
    EXPECT_TRUE(prompt.of_kind("save")[1].path.endsWith("/Kelvaris_vlazan_vazduh.csv"));
    // The workbook holds both tables; CSV and the clipboard only the points.
    const QJsonArray book = read_workbook(xlsx, dir);
    ASSERT_EQ(book.size(), 2);
    EXPECT_EQ(book[0]["name"].toString(), u8("Tačke"));
    EXPECT_EQ(book[1]["name"].toString(), "Procesi");
    EXPECT_EQ(book[1]["rows"].toArray()[0][0].toString(), u8("Vlažan vazduh — procesi"));
    // read_text() decodes with fromUtf8(), which removes a leading byte-order mark, so the text
    // starts with the title of the points table.
    EXPECT_TRUE(read_text(csv).startsWith(u8("Vlažan vazduh — tačke")))
        << read_text(csv).left(60).toStdString();
    w->_copy_table();
    const QStringList copied = QGuiApplication::clipboard()->text().split("\n");
    // The count is the heads plus the points; if the process table were copied as well, there
    // would be more lines.
    EXPECT_EQ(copied.size(), 1 + int(expected.rows.size()));
}

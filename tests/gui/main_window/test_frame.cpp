// The main window's frame: its layout contract, construction, unit helpers and the unit
// change, the language menu, tab switching, diagram image commands, close and the dirty mark.
#include "../program_folder.h"
#include "fixture.h"

#include "core/version.h"
#include "gui/compare_panel.h"
#include "gui/dialogs/about_dialog.h"
#include "gui/dialogs/heat_carrier_dialog.h"
#include "gui/dialogs/help_dialog.h"
#include "gui/dialogs/units_dialog.h"
#include "gui/humid_air_panel.h"
#include "gui/main_window/util.h"
#include "gui/number_spin_box.h"
#include "gui/paths.h"
#include "gui/plot_widget.h"
#include "gui/splash.h"
#include "gui/ui_loader.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

using main_window_test::MainWindowTest;
using main_window_test::on_modal;
namespace gui = kelvaris::gui;
namespace core = kelvaris::core;

namespace {

// Title of a window whose project has no file yet. Tests add " *" to it for unsaved changes, and
// TitleNamesTheProjectFile repeats the "Kelvaris 1.0.0 — " part in its own literal, so a new
// version number has to be entered in both places.
const QString NEW_TITLE = QStringLiteral("Kelvaris 1.0.0 — Novi projekat");

// A loaded layout and the children its widget's code binds.
struct Layout {
    // All three members only refer to data held elsewhere, so the widgets and the CHILDREN arrays
    // have to outlive the Layout. The name serves the failure trace alone.
    std::string_view name;
    const QWidget* form;
    std::span<const gui::LayoutChild> children;
};

} // namespace

// --- layout ------------------------------------------------------------------------------------

// Every layout the program loads, in the widget it is loaded into, against the list of
// children that widget's code binds.
TEST_F(MainWindowTest, LayoutHasEveryNamedChildWithItsClass) {
    MainWindow& w = window();
    const AboutDialog about(&w);
    const HelpDialog help(&w);
    const UnitsDialog units(std::nullopt, &w);
    const HeatCarrierDialog carrier(std::nullopt, &w, engine);
    const SplashScreen splash;
    // The two panels are taken from the main window, which already holds them; the dialogs and the
    // splash screen are built above just for this check.
    const std::vector<Layout> layouts = {
        {"main_window", &w, gui::MainWindowUi::CHILDREN},
        {"humid_air_panel", w.ui.humidPanel, gui::HumidAirPanelUi::CHILDREN},
        {"compare_panel", w.ui.comparePanel, gui::ComparePanelUi::CHILDREN},
        {"about", &about, gui::AboutDialogUi::CHILDREN},
        {"help_dialog", &help, gui::HelpDialogUi::CHILDREN},
        {"units_dialog", &units, gui::UnitsDialogUi::CHILDREN},
        {"heat_carrier_dialog", &carrier, gui::HeatCarrierDialogUi::CHILDREN},
        {"splash", &splash, gui::SplashScreenUi::CHILDREN},
    };
    for (const Layout& layout : layouts)
        for (const gui::LayoutChild& child : layout.children) {
            // The object name is a string_view, which need not end in a null character, so its
            // length is passed along with the pointer.
            const QString name =
                QString::fromLatin1(child.object_name.data(), qsizetype(child.object_name.size()));
            SCOPED_TRACE(std::string(layout.name) + ": " + name.toStdString());
            QObject* object = gui::ui_object(layout.form, name);
            // Fatal, because the next line dereferences the object.
            ASSERT_NE(object, nullptr);
            // inherits() also accepts a subclass, so a layout may use a class derived from the
            // listed one. The std::string copy supplies the terminating null that inherits()
            // needs.
            EXPECT_TRUE(object->inherits(std::string(child.class_name).c_str()));
        }
    EXPECT_EQ(w.ui.tableState->columnCount(), 6);
    for (int c = 0; c < 6; ++c)
        EXPECT_NE(w.ui.tableState->horizontalHeaderItem(c), nullptr) << c;
    // Other tests address cells by fixed position, such as item(4, 2) for the enthalpy value;
    // sorting would move the rows under them.
    EXPECT_FALSE(w.ui.tableState->isSortingEnabled());
    EXPECT_EQ(w.ui.tabWidget->currentWidget(), w.ui.tabState);
    // With tracking off, valueChanged waits until the typed number is finished. Otherwise each
    // keystroke in the fraction field would reach the window's handler as a value of its own.
    EXPECT_FALSE(w.ui.spinFraction->keyboardTracking());
    // Library and vocabulary texts must never be read as markup.
    for (QLabel* label : {w.ui.labelPhase, w.ui.labelWarnings, w.ui.valueName, w.ui.valueFormula,
                          w.ui.valueM, w.ui.valueCrit, w.ui.valueTriple, w.ui.valueFreeze,
                          w.ui.valueSafety, w.ui.valueGwp, w.ui.valueCas, w.ui.valueRange})
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

TEST_F(MainWindowTest, LayoutWithoutANamedChildStopsTheConstructionNamingIt) {
    QByteArray layout = ProgramFolder::original(QStringLiteral("ui/main_window.ui"));
    // The file stays valid XML and the button still exists, only under another name, so it is the
    // lookup by name that has to fail and not the parsing. The closing quote in the pattern keeps
    // longer names that begin the same way from matching.
    layout.replace("name=\"buttonDraw\"", "name=\"buttonDrawn\"");
    const ProgramFolder folder({{QStringLiteral("ui/main_window.ui"), layout}});
    const UsingProgramFolder use(folder);
    try {
        MainWindow w(engine);
        // FAIL() records the failure and returns instead of throwing, so the handler below cannot
        // swallow it.
        FAIL() << "built without buttonDraw";
    } catch (const std::runtime_error& e) {
        // The message has to give the class as well as the name, which tells whoever edits the
        // layout what kind of widget to put back.
        EXPECT_NE(std::string(e.what()).find("QPushButton buttonDraw"), std::string::npos)
            << e.what();
    }
}

// The same stop for every other widget that binds a layout: its construction fails, naming
// the layout file and the child, when a child of its list is missing.
TEST_F(MainWindowTest, EveryLayoutWithoutABoundChildStopsItsConstructionNamingIt) {
    struct Case {
        const char* layout;
        const char* class_name;
        const char* object_name;
        // Construction is wrapped in a function so that it happens inside the try block, after the
        // altered folder has been put in use, and not while the table is being filled.
        std::function<void()> build;
    };
    // Each row breaks one child only, as a sample of its list; the full lists are checked in
    // LayoutHasEveryNamedChildWithItsClass. The class name has to be the one the error message
    // prints.
    const std::vector<Case> cases = {
        {"humid_air_panel", "QLabel", "labelHaMessage", [] { HumidAirPanel panel; }},
        {"compare_panel", "PlotWidget", "plotCmp",
         [] { ComparePanel panel(nullptr, ComparePanel::ListLater{}); }},
        {"about", "QLabel", "label_engine", [] { AboutDialog dialog; }},
        {"help_dialog", "QTextBrowser", "textHelp", [] { HelpDialog dialog; }},
        {"units_dialog", "QComboBox", "comboHumidity", [] { UnitsDialog dialog(std::nullopt); }},
        {"heat_carrier_dialog", "QLabel", "labelFreezeResult",
         [this] { HeatCarrierDialog dialog(std::nullopt, nullptr, engine); }},
        {"splash", "QLabel", "label_status", [] { SplashScreen splash; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        const QString file = QStringLiteral("ui/%1.ui").arg(QLatin1String(c.layout));
        const QByteArray attribute = QByteArray("name=\"") + c.object_name + '"';
        QByteArray layout = ProgramFolder::original(file);
        // One match exactly: with none, the replacement would do nothing and the widget would
        // build normally; with several, more than the intended child would be renamed. For the
        // splash row, name="label_status" becomes name="label_statusRenamed".
        ASSERT_EQ(layout.count(attribute), 1);
        layout.replace(attribute, QByteArray("name=\"") + c.object_name + "Renamed\"");
        const ProgramFolder folder({{file, layout}});
        // Declared after the folder it refers to, so it is destroyed first, and both end with the
        // loop pass before the next case reads its original layout.
        const UsingProgramFolder use(folder);
        try {
            c.build();
            // Non-fatal, unlike FAIL(), so the remaining layouts are still tried.
            ADD_FAILURE() << "built without " << c.object_name;
        } catch (const std::runtime_error& e) {
            // For the about row this gives "about.ui lacks QLabel label_engine". The text is
            // searched for within the message, so the message may carry more around it.
            const std::string expected =
                std::string(c.layout) + ".ui lacks " + c.class_name + " " + c.object_name;
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
}

TEST_F(MainWindowTest, MissingLayoutFileStopsTheConstruction) {
    // The empty braces stand for a file that is absent, not for a layout without children, hence
    // the file-not-found exception expected below.
    const ProgramFolder folder({{QStringLiteral("ui/main_window.ui"), {}}});
    const UsingProgramFolder use(folder);
    EXPECT_THROW(MainWindow w(engine), gui::FileNotFoundError);
}

// --- construction ------------------------------------------------------------------------------

TEST_F(MainWindowTest, StartsCleanWithTheStoredFluidComputed) {
    MainWindow& w = window();
    EXPECT_EQ(w.windowTitle(), NEW_TITLE);
    // Filling the widgets during construction must not count as editing. A _loading flag left on
    // would be just as wrong, since _mark_dirty ignores changes while it is set and the first real
    // edit would go unnoticed.
    EXPECT_FALSE(w._dirty);
    EXPECT_FALSE(w._loading);
    ASSERT_TRUE(w.entry.has_value());
    EXPECT_EQ(w.entry->id, "HEOS::Water");
    ASSERT_TRUE(w.state_result.has_value());
    EXPECT_EQ(w.state_result->pair, "PT");
    EXPECT_TRUE(w.fluid_points.empty());
    EXPECT_FALSE(w.table_result.has_value());
    EXPECT_FALSE(w.diagram_result.has_value());
    // Nothing has been drawn yet, so the diagram starts out marked as out of date alongside its
    // empty result.
    EXPECT_TRUE(w._diagram_dirty);
    EXPECT_FALSE(w.project_path.has_value());
    // The splitter shares out its width only once the window is laid out, so the window is sized,
    // shown and given its events before the sizes are read. The expected share is 320 / 1420,
    // about 0.225, and the tolerance of 0.01 absorbs the handle and rounding to whole pixels.
    w.resize(1440, 900);
    w.show();
    QCoreApplication::processEvents();
    const QList<int> sizes = w.ui.splitter->sizes(); // 320 : 1100, scaled to the window
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_NEAR(double(sizes[0]) / (sizes[0] + sizes[1]), 320.0 / 1420.0, 0.01);
    EXPECT_TRUE(w.ui.statusbar->currentMessage().startsWith(QStringLiteral("Water")));
    // isHidden() reports that the label itself was hidden. isVisible() would also be false merely
    // because some parent is not on screen.
    EXPECT_TRUE(w.ui.labelWarnings->isHidden());

    // The first change the user makes is an unsaved change.
    type_inputs(2.0, 30.0);
    EXPECT_TRUE(w._dirty);
    EXPECT_EQ(w.windowTitle(), NEW_TITLE + QStringLiteral(" *"));
}

TEST_F(MainWindowTest, FixedListsCarryKeysWhateverTheirTexts) {
    MainWindow& w = window();
    // The keys come from the item data, so rewording or translating the visible texts cannot break
    // this comparison. The order of the entries is checked too.
    QStringList categories;
    for (int i = 0; i < w.ui.comboCategory->count(); ++i)
        categories << w.ui.comboCategory->itemData(i).toString();
    EXPECT_EQ(categories, (QStringList{"", "water", "refrigerant", "hydrocarbon", "gas", "other",
                                       "incomp_pure", "incomp_solution"}));
    EXPECT_EQ(w.ui.comboCategory->currentIndex(), 0);
    ASSERT_EQ(w.ui.comboDiagProp->count(), 16);
    EXPECT_EQ(w.ui.comboDiagProp->itemText(0), QStringLiteral("Gustina (ρ)"));
    // Index 15 is the last of the 16 entries; with the check of entry 0 it pins both ends of the
    // list.
    EXPECT_EQ(w.ui.comboDiagProp->itemData(15).toString(), "Z");
    const QHeaderView* header = w.ui.tableState->horizontalHeader();
    for (int c = 0; c <= 4; ++c)
        EXPECT_EQ(header->sectionResizeMode(c), QHeaderView::ResizeToContents) << c;
    // Column 5, which holds the unit, is the one column not sized to its contents.
    EXPECT_NE(header->sectionResizeMode(5), QHeaderView::ResizeToContents);
    EXPECT_EQ(w.ui.tableState->verticalHeader()->defaultSectionSize(), 26);
    EXPECT_EQ(w.ui.tableView->verticalHeader()->defaultSectionSize(), 24);
    EXPECT_EQ(w.ui.tableView->horizontalHeader()->defaultAlignment(), Qt::AlignCenter);
}

TEST_F(MainWindowTest, FailedFirstStateLeavesTheLibraryVersionInTheStatusBar) {
    // Stored before window() is called, because the settings are read while the window is being
    // constructed.
    store(QStringLiteral("state/P"), 0.0); // a stored zero is a value, and an invalid one
    MainWindow& w = window();
    EXPECT_FALSE(w.state_result.has_value());
    EXPECT_EQ(w.ui.statusbar->currentMessage(),
              QStringLiteral("CoolProp ") + QString::fromStdString(core::coolprop_version()));
    // Falling back after a failed calculation is not a change by the user.
    EXPECT_FALSE(w._dirty);
}

TEST_F(MainWindowTest, StoredUnitChoiceIsReadAndNeverRewrittenAtStart) {
    struct Case {
        const char* stored;
        const char* temperature;
        const char* pressure;
    };
    // The rows run from usable to unusable text. Good entries are kept one by one: in the second
    // row the refused pressure unit falls back to bar while the K beside it still applies. JSON
    // that is not an object, and text that is not JSON, give the defaults throughout.
    const Case cases[] = {
        {R"({"temperature": "K"})", "K", "bar"},
        {R"({"temperature": "K", "pressure": "psi", "colour": "red"})", "K", "bar"},
        {"[1, 2]", "°C", "bar"},
        {"not json", "°C", "bar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store(QStringLiteral("ui/units"), QString::fromUtf8(c.stored));
        // A new window for each case, since the choice is read at construction and the fixture's
        // window would keep the first one.
        MainWindow w(engine);
        EXPECT_EQ(w.units["temperature"], c.temperature);
        EXPECT_EQ(w.units["pressure"], c.pressure);
        // The same number of entries as the defaults shows that quantities missing from the text
        // were filled in and that the unknown "colour" was not added.
        EXPECT_EQ(w.units.entries().size(), core::DEFAULT_UNITS().entries().size());
        // Even text that could not be used has to stay in the store exactly as it was.
        EXPECT_EQ(gui::settings()->value(QStringLiteral("ui/units")).toString(),
                  QString::fromUtf8(c.stored));
    }
}

TEST_F(MainWindowTest, StoredFluidTheCatalogueLacksGivesTheFirstEntry) {
    store(QStringLiteral("fluid/id"), QStringLiteral("HEOS::Unobtainium"));
    MainWindow& w = window();
    ASSERT_TRUE(w.entry.has_value());
    // The expected id is read from the catalogue, so the test holds whichever fluid comes first
    // there.
    EXPECT_EQ(w.entry->id, core::list_fluids().front().id);
    EXPECT_FALSE(w._dirty);
}

// --- unit helpers ------------------------------------------------------------------------------

TEST_F(MainWindowTest, ConversionsFollowTheUnitChoice) {
    MainWindow& w = window();
    // disp() takes an optional, a plain number or a span. A missing value stays missing and NaN
    // stays NaN, so neither turns into a number that looks real.
    EXPECT_FALSE(w.disp("T", std::optional<double>()).has_value());
    EXPECT_TRUE(std::isnan(w.disp("T", std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(w.disp("T", 273.15), 0.0);
    EXPECT_EQ(w.si("T", 0.0), 273.15);
    const std::vector<double> si = {273.15, 373.15};
    EXPECT_EQ(w.disp("T", std::span<const double>(si)), (std::vector<double>{0.0, 100.0}));
    // The factor covers the size of the unit only, without an offset. A degree Celsius is as large
    // as a kelvin, hence 1.0, while 250000 Pa times 1e-5 gives 2.5 bar.
    EXPECT_EQ(w.units_factor("temperature"), 1.0);
    EXPECT_EQ(w.units_factor("pressure"), 1e-5);
    EXPECT_EQ(w.unit("R"), QStringLiteral("kJ/kg"));
    // A quantity without a unit shows an en dash instead of an empty text, and the axis label
    // below repeats it in brackets.
    EXPECT_EQ(w.unit("Q"), QStringLiteral("–"));
    EXPECT_EQ(w._label("P"), QStringLiteral("Pritisak p:"));
    EXPECT_EQ(w._axis_label("H"), QStringLiteral("Specifična entalpija h [kJ/kg]"));
    EXPECT_TRUE(w._axis_label("Q").endsWith(QStringLiteral(" [–]")));
}

TEST_F(MainWindowTest, SpinSetUpAndFillingNeverNotify) {
    MainWindow& w = window();
    gui::NumberSpinBox spin;
    QSignalSpy changed(&spin, &QDoubleSpinBox::valueChanged);
    // The range is widened first so that 9000 is accepted. That value lies above the 5000 °C limit
    // on purpose, which forces _setup_spin to move it. Clearing the spy drops the signals of this
    // preparation, so the final count covers the helpers alone.
    spin.setRange(0, 1e6);
    spin.setValue(9000.0);
    changed.clear();
    w._setup_spin(&spin, "T");       // °C: -273.15 … 5000
    EXPECT_EQ(spin.value(), 5000.0); // pulled to the nearer bound
    EXPECT_EQ(spin.minimum(), -273.15);
    // A temperature difference has no offset and may not be zero, so the lower bound becomes 0.01
    // instead of -273.15.
    w._setup_spin(&spin, "T", /*delta=*/true);
    EXPECT_EQ(spin.minimum(), 0.01);
    EXPECT_EQ(spin.maximum(), 5000.0);
    w._setup_spin(&spin, "v"); // no set-up of its own
    EXPECT_EQ(spin.decimals(), 6);
    EXPECT_EQ(spin.minimum(), -1e12);
    EXPECT_EQ(spin.singleStep(), 1.0);
    w._set_spin_si(&spin, "T", 300.0);
    // An exact comparison: 300 K converts to about 26.850000000000023 °C, and a field that rounded
    // to its displayed decimals would fail here.
    EXPECT_EQ(spin.value(), w.disp("T", 300.0)); // with the conversion's last digits
    // Missing, NaN and infinite values are skipped and the field keeps the last number it was
    // given.
    for (std::optional<double> odd :
         {std::optional<double>(), std::optional<double>(NAN), std::optional<double>(INFINITY),
          std::optional<double>(-INFINITY)})
        w._set_spin_si(&spin, "T", odd);
    EXPECT_EQ(spin.value(), w.disp("T", 300.0));
    // Neither the forced move to 5000 nor the later filling may send valueChanged; the window's
    // handlers would take it for an edit by the user.
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(MainWindowTest, UnitChangeKeepsThePhysicalInputsAndComputesNothing) {
    MainWindow& w = window();
    type_inputs(1.0, 25.0); // bar, °C
    // Row 4 is the enthalpy and column 2 its value. Its unit is left alone below, so the cell text
    // must survive the change.
    const QString shown_h = w.ui.tableState->item(4, 2)->text();
    // Drops the engine calls made by the set-up, so the count below belongs to edit_units alone.
    counting.clear();
    // Set up before edit_units() is called, because that call does not return until the dialog is
    // closed.
    on_modal<UnitsDialog>([](UnitsDialog& d) {
        gui::ui_child<QComboBox>(&d, u"comboTemperature")->setCurrentText(QStringLiteral("K"));
        gui::ui_child<QComboBox>(&d, u"comboPressure")->setCurrentText(QStringLiteral("kPa"));
        d.accept();
    });
    w.edit_units();
    // The state already held is converted anew for display. A new calculation here would mean that
    // changing units can alter results.
    EXPECT_EQ(counting.count(), 0u);
    EXPECT_EQ(w.units["temperature"], "K");
    // Compared with a tolerance of a few last digits, since the number has passed through a unit
    // conversion.
    EXPECT_DOUBLE_EQ(w.ui.spinIn1->value(), 100.0);  // 1 bar in kPa
    EXPECT_DOUBLE_EQ(w.ui.spinIn2->value(), 298.15); // 25 °C in K
    EXPECT_EQ(w.ui.labelUnit2->text(), QStringLiteral("K"));
    EXPECT_EQ(w.ui.tableState->item(0, 2)->text(), QStringLiteral("298,150"));
    EXPECT_EQ(w.ui.tableState->item(0, 5)->text(), QStringLiteral("K"));
    EXPECT_EQ(w.ui.tableState->item(4, 2)->text(), shown_h); // enthalpy unit unchanged
    // The header of this column names the pressure, so it has to follow the new unit as well: 1
    // bar reads as 100 kPa.
    EXPECT_TRUE(
        w.ui.tableState->horizontalHeaderItem(3)->text().endsWith(QStringLiteral("pri 100 kPa")));
    EXPECT_TRUE(w.ui.valueCrit->text().startsWith(QStringLiteral("T = 647,096 K")));
    EXPECT_EQ(gui::settings()->value(QStringLiteral("ui/units")).toString(),
              gui::units_to_json_text(w.units));
}

TEST_F(MainWindowTest, CancelledUnitChangeChangesNothing) {
    MainWindow& w = window();
    const QString cell = w.ui.tableState->item(0, 2)->text();
    on_modal<UnitsDialog>([](UnitsDialog& d) {
        // The selection is really changed before the rejection; otherwise the test would pass even
        // if cancelling applied the dialog's contents.
        gui::ui_child<QComboBox>(&d, u"comboTemperature")->setCurrentText(QStringLiteral("K"));
        d.reject();
    });
    w.edit_units();
    EXPECT_EQ(w.units, core::DEFAULT_UNITS());
    // The key must be absent altogether; writing the default units on cancel would also be a
    // failure.
    EXPECT_FALSE(gui::settings()->contains(QStringLiteral("ui/units")));
    EXPECT_EQ(w.ui.tableState->item(0, 2)->text(), cell);
}

// --- language menu -----------------------------------------------------------------------------

TEST_F(MainWindowTest, LanguageMenuListsTranslatedLanguagesAndStoresAChoiceForTheNextStart) {
    MainWindow& w = window();
    const QList<QAction*> actions = w.ui.menuLanguage->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("&Crnogorski"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("&English"));
    // Nothing is stored yet, so the first language is the current one and carries the mark.
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_FALSE(actions[0]->icon().isNull());

    actions[0]->trigger(); // the stored language again: nothing
    EXPECT_TRUE(prompt.calls.empty());
    EXPECT_FALSE(gui::settings()->contains(QStringLiteral("ui/language")));

    actions[1]->trigger();
    EXPECT_EQ(gui::current_language(), QStringLiteral("en"));
    ASSERT_EQ(prompt.of_kind(QStringLiteral("information")).size(), 1u);
    EXPECT_EQ(prompt.calls.back().title, QStringLiteral("Jezik"));
    EXPECT_EQ(prompt.calls.back().text,
              QStringLiteral("Jezik će biti promijenjen nakon ponovnog pokretanja programa."));
    // The mark moves to the stored choice at once, while the window's texts stay as they are until
    // the next start.
    EXPECT_TRUE(actions[1]->isChecked());
    EXPECT_EQ(w.ui.buttonCalculate->text(), QStringLiteral("Izračunaj")); // not translated now
}

TEST_F(MainWindowTest, LanguageChoiceTheStoreCannotKeepIsSaidAndNotShownAsChosen) {
    MainWindow& w = window();
    QTemporaryDir dir;
    // QSettings::setPath affects only objects created afterwards. The window already exists, so
    // its start read the ordinary store, and only the saving of the choice meets the blocked one.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    ASSERT_TRUE(QDir().mkpath(gui::settings()->fileName())); // the store's file is a folder
    const QList<QAction*> actions = w.ui.menuLanguage->actions();
    actions[1]->trigger();
    // Put back before the first assertion, since a failing ASSERT leaves the test at once and
    // would leave later tests pointing at a deleted folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       qEnvironmentVariable("XDG_CONFIG_HOME"));
    ASSERT_EQ(prompt.calls.size(), 1u);
    EXPECT_EQ(prompt.calls[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(prompt.calls[0].title, QStringLiteral("Jezik"));
    EXPECT_EQ(prompt.calls[0].text,
              QStringLiteral("Izbor jezika nije sačuvan: podešavanja se ne mogu upisati."));
    // The mark has to return to the language still in force, or the menu would promise a change
    // that the next start does not make.
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_FALSE(actions[1]->isChecked());
}

TEST_F(MainWindowTest, StoredLanguageWithoutItsTranslationIsNotOffered) {
    // The stored choice stays "en" while its translation file is absent, so the menu has one entry
    // and that entry is not the stored language.
    store(QStringLiteral("ui/language"), QStringLiteral("en"));
    const ProgramFolder folder({{QStringLiteral("resources/i18n/kelvaris_en.qm"), {}}});
    const UsingProgramFolder use(folder);
    MainWindow w(engine);
    const QList<QAction*> actions = w.ui.menuLanguage->actions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_FALSE(actions[0]->isChecked());
    // Unlike a click on the language already stored, this is a real change: it writes the code
    // "bs" and shows the restart message once.
    actions[0]->trigger();
    EXPECT_EQ(gui::settings()->value(QStringLiteral("ui/language")).toString(), "bs");
    EXPECT_EQ(prompt.of_kind(QStringLiteral("information")).size(), 1u);
}

// --- tabs, images ------------------------------------------------------------------------------

TEST_F(MainWindowTest, LeftPanelAndStatusBarFollowTheTab) {
    MainWindow& w = window();
    // isVisible() is false for every child of a window that is not shown, so without this the
    // negative checks would prove nothing and the last one would fail.
    w.show();
    // Kept from the state tab, to show later that leaving the humid-air tab brings the fluid
    // summary back.
    const QString summary = w.ui.statusbar->currentMessage();
    w.ui.tabWidget->setCurrentWidget(w.ui.tabHumidAir);
    EXPECT_FALSE(w.ui.leftPanel->isVisible());
    EXPECT_EQ(w.ui.statusbar->currentMessage(), w.ui.humidPanel->status_text());
    w.ui.tabWidget->setCurrentWidget(w.ui.tabCompare);
    EXPECT_FALSE(w.ui.leftPanel->isVisible());
    EXPECT_EQ(w.ui.statusbar->currentMessage(), summary); // an ordinary tab for the summary
    w.ui.tabWidget->setCurrentWidget(w.ui.tabTables);
    EXPECT_TRUE(w.ui.leftPanel->isVisible());
    EXPECT_EQ(w._active_plot(), nullptr); // no diagram drawn yet
}

TEST_F(MainWindowTest, ImageCommandsWithoutAChartSayWhereTheyMust) {
    MainWindow& w = window();
    w.save_diagram(); // a fluid tab without a diagram
    ASSERT_EQ(prompt.calls.size(), 1u);
    EXPECT_EQ(prompt.calls[0].kind, QStringLiteral("information"));
    EXPECT_EQ(prompt.calls[0].title, QStringLiteral("Kelvaris"));
    EXPECT_EQ(prompt.calls[0].text,
              QStringLiteral("Prvo nacrtaj dijagram na kartici „Dijagrami“."));

    // Emptied so that the check below sees only what the two tabs without a fluid diagram add,
    // which must be nothing.
    prompt.calls.clear();
    w.ui.tabWidget->setCurrentWidget(w.ui.tabHumidAir);
    w.save_diagram(); // no chart on the humid-air tab: no box, no dialog
    w.ui.tabWidget->setCurrentWidget(w.ui.tabCompare);
    w.save_diagram();
    EXPECT_TRUE(prompt.calls.empty());

    // Still on the comparison tab, where saving stays silent: copying does answer, and with a text
    // about this tab instead of the one about drawing a diagram first.
    w.copy_diagram();
    ASSERT_EQ(prompt.calls.size(), 1u);
    EXPECT_EQ(prompt.calls[0].text, QStringLiteral("Na ovoj kartici nema nacrtanog dijagrama."));
}

// --- signal wiring -----------------------------------------------------------------------------

// Each tab wires its own widgets and the menu commands it answers; none may be left unwired
// when one tab's wiring changes. A signal is wired when disconnecting it from its receiver
// finds a connection.
TEST_F(MainWindowTest, EveryWidgetAndCommandIsWired) {
    MainWindow& w = window();
    const gui::MainWindowUi& ui = w.ui;
    // The plots belong to the panels' own layouts and are not members of the main window's ui, so
    // they are looked up by name.
    auto* plot_cmp = ui.comparePanel->findChild<PlotWidget*>(QStringLiteral("plotCmp"));
    auto* plot_ha = ui.humidPanel->findChild<PlotWidget*>(QStringLiteral("plotHa"));
    ASSERT_NE(plot_cmp, nullptr);
    ASSERT_NE(plot_ha, nullptr);
    // QMetaMethod gives signals of different classes one common type, so they can share a single
    // table and go to the same disconnect call.
    const auto clicked = QMetaMethod::fromSignal(&QAbstractButton::clicked);
    const auto toggled = QMetaMethod::fromSignal(&QAbstractButton::toggled);
    const auto triggered = QMetaMethod::fromSignal(&QAction::triggered);
    const auto index_changed = QMetaMethod::fromSignal(&QComboBox::currentIndexChanged);
    const auto value_changed = QMetaMethod::fromSignal(&QDoubleSpinBox::valueChanged);
    const auto editing_finished = QMetaMethod::fromSignal(&QAbstractSpinBox::editingFinished);
    const auto read_out = QMetaMethod::fromSignal(&PlotWidget::cursorMoved);
    struct Wire {
        const QObject* sender;
        QMetaMethod signal;
        const QObject* receiver;
    };
    // A new widget or command needs its row here. The receiver is the window in all rows but
    // buttonResetView, whose click goes straight to the plot. No row may repeat the same sender,
    // signal and receiver: the first check removes the connection and the second would then find
    // none.
    std::vector<Wire> wires = {
        // fluid
        {ui.comboCategory, index_changed, &w},
        {ui.editSearch, QMetaMethod::fromSignal(&QLineEdit::textChanged), &w},
        {ui.listFluids, QMetaMethod::fromSignal(&QListWidget::currentItemChanged), &w},
        {ui.spinFraction, value_changed, &w},
        // state
        {ui.comboPair, index_changed, &w},
        {ui.buttonCalculate, clicked, &w},
        {ui.spinIn1, editing_finished, &w},
        {ui.spinIn2, editing_finished, &w},
        {ui.buttonCopyState, clicked, &w},
        // tables
        {ui.comboTableKind, index_changed, &w},
        {ui.buttonGenerate, clicked, &w},
        {ui.buttonTableExcel, clicked, &w},
        {ui.buttonTableCsv, clicked, &w},
        {ui.buttonTableCopy, clicked, &w},
        {ui.actionExportExcel, triggered, &w},
        {ui.actionExportCsv, triggered, &w},
        // diagram
        {ui.comboDiagram, index_changed, &w},
        {ui.checkAutoRange, toggled, &w},
        {ui.spinTmin, value_changed, &w},
        {ui.spinTmax, value_changed, &w},
        {ui.spinPmin, value_changed, &w},
        {ui.spinPmax, value_changed, &w},
        {ui.buttonDraw, clicked, &w},
        {ui.buttonResetView, clicked, ui.plotWidget},
        {ui.plotWidget, QMetaMethod::fromSignal(&PlotWidget::pointDoubleClicked), &w},
        {ui.plotWidget, read_out, &w},
        {ui.buttonAddPoint, clicked, &w},
        {ui.buttonDeletePoint, clicked, &w},
        {ui.buttonClearPoints, clicked, &w},
        {ui.checkConnectPoints, toggled, &w},
        // frame
        {ui.tabWidget, QMetaMethod::fromSignal(&QTabWidget::currentChanged), &w},
        {ui.buttonSaveDiagram, clicked, &w},
        {ui.actionSaveDiagram, triggered, &w},
        {ui.actionCopyDiagram, triggered, &w},
        {ui.actionAbout, triggered, &w},
        {ui.actionHeatCarrier, triggered, &w},
        {ui.actionHelp, triggered, &w},
        {plot_cmp, read_out, &w},
        {plot_ha, read_out, &w},
        // report, units, project
        {ui.actionReportPdf, triggered, &w},
        {ui.actionUnits, triggered, &w},
        {ui.actionNewProject, triggered, &w},
        {ui.actionOpenProject, triggered, &w},
        {ui.actionSaveProject, triggered, &w},
        {ui.actionSaveProjectAs, triggered, &w},
        {ui.humidPanel, QMetaMethod::fromSignal(&HumidAirPanel::changed), &w},
    };
    // Every number field, the panels' too, says why it kept its value.
    const QList<gui::NumberSpinBox*> number_fields = w.findChildren<gui::NumberSpinBox*>();
    // With an empty list the loop below would add no rows, and the refusal messages would pass
    // unchecked.
    ASSERT_FALSE(number_fields.isEmpty());
    for (gui::NumberSpinBox* spin : number_fields)
        wires.push_back({spin, QMetaMethod::fromSignal(&gui::NumberSpinBox::inputRefused), &w});

    // The empty QMetaMethod matches any slot of the receiver. The check really takes the
    // connections away, so it has to be the last thing done with this window.
    for (const Wire& wire : wires)
        EXPECT_TRUE(QObject::disconnect(wire.sender, wire.signal, wire.receiver, QMetaMethod()))
            << wire.sender->objectName().toStdString() << " " << wire.signal.name().toStdString();
}

// --- close and the next start ------------------------------------------------------------------

TEST_F(MainWindowTest, CloseStoresWhatTheNextStartRestores) {
    MainWindow& w = window();
    w.show();
    pick(QStringLiteral("HEOS::R134a"));
    choose_pair(QStringLiteral("PH"));
    w.ui.splitter->setSizes({250, 1170});
    // The state is read back from the splitter, not derived from 250 and 1170, because the
    // splitter may adjust the sizes it is asked for.
    const QByteArray splitter = w.ui.splitter->saveState();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(gui::settings()->value(QStringLiteral("fluid/id")).toString(), "HEOS::R134a");
    EXPECT_EQ(gui::settings()->value(QStringLiteral("state/pair")).toString(), "PH");
    EXPECT_EQ(gui::settings()->value(QStringLiteral("ui/splitter")).toByteArray(), splitter);
    EXPECT_TRUE(gui::settings()->contains(QStringLiteral("ui/geometry")));

    // A second window on the same engine plays the next start; it can learn of the choices only
    // through the settings that close() wrote.
    MainWindow next(engine);
    EXPECT_EQ(next.entry->id, "HEOS::R134a");
    EXPECT_EQ(next.ui.comboPair->currentData().toString(), "PH");
    EXPECT_EQ(next.ui.splitter->saveState(), splitter);
}

// --- the dirty mark ----------------------------------------------------------------------------

TEST_F(MainWindowTest, DirtyMarkIgnoresBulkChangesAndKeepsTheHumidSummaryCurrent) {
    struct Case {
        const char* name;
        // These three are the situation set up before the call; the two fields after them are the
        // expected outcome.
        bool loading, dirty, humid_tab;
        bool dirty_after;
        bool status_refreshed;
    };
    // The two effects are independent. While loading, the project stays clean even on the humid
    // tab, yet the status bar there is still refreshed; on the state tab an edit marks the project
    // and leaves the message alone.
    const Case cases[] = {
        {"clean edit", false, false, false, true, false},
        {"already dirty", false, true, false, true, false},
        {"while loading", true, false, false, false, false},
        {"humid tab, clean", false, false, true, true, true},
        {"humid tab, loading", true, false, true, false, true},
        {"humid tab, dirty", false, true, true, true, true},
    };
    MainWindow& w = window();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Switching tabs writes to the status bar itself, so it comes first and the marker last.
        // After that, only _mark_dirty can have replaced the message.
        w.ui.tabWidget->setCurrentWidget(c.humid_tab ? w.ui.tabHumidAir : w.ui.tabState);
        w._loading = c.loading;
        w._dirty = c.dirty;
        // Setting _dirty directly does not touch the title. Without this refresh the window would
        // still show the title of the previous case.
        w._update_title();
        w.ui.statusbar->showMessage(QStringLiteral("marker"));
        w._mark_dirty();
        EXPECT_EQ(w._dirty, c.dirty_after);
        EXPECT_EQ(w.windowTitle(), NEW_TITLE + (c.dirty_after ? QStringLiteral(" *") : QString()));
        EXPECT_EQ(w.ui.statusbar->currentMessage() != QStringLiteral("marker"), c.status_refreshed);
    }
    // Leaves the window out of loading mode whichever case ends the table.
    w._loading = false;
}

TEST_F(MainWindowTest, TitleNamesTheProjectFile) {
    MainWindow& w = window();
    // Only the file name with its extension appears in the title, not the folder. The path is
    // merely assigned and nothing is opened, so the file need not exist.
    w.project_path = QStringLiteral("/home/user/plant.kvrs");
    w._dirty = true;
    w._update_title();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kelvaris 1.0.0 — plant.kvrs *"));
}

TEST_F(MainWindowTest, HumidAirChangesMarkTheProject) {
    MainWindow& w = window();
    // Emitted directly, with no humid-air value edited, so this tests the link from the panel to
    // the window. The state tab is in front, which shows that the mark does not depend on the open
    // tab.
    emit w.ui.humidPanel->changed();
    EXPECT_TRUE(w._dirty);
}

// The one list of stored settings: a whole session with the real window, its tabs and its
// dialogs leaves in the settings file only keys of that list, and every key of it.
#include "main_window/fixture.h"

#include "gui/compare_panel.h"
#include "gui/dialogs/heat_carrier_dialog.h"
#include "gui/dialogs/units_dialog.h"
#include "gui/humid_air_panel.h"
#include "gui/main_window/tables_util.h"
#include "gui/settings_keys.h"
#include "gui/ui_loader.h"

#include <QAction>
#include <QMenu>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>

#include <optional>

using main_window_test::MainWindowTest;
using main_window_test::on_modal;
namespace core = kelvaris::core;
namespace gui = kelvaris::gui;
namespace keys = kelvaris::gui::settings_keys;

namespace {

// Lets the zero-delay drawings of a tab switch run.
void run_deferred() {
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}

// Every name the two prefixed keys can take.
QStringList built_names() {
    QStringList names;
    for (const core::InputPair& pair : core::INPUT_PAIRS)
        names << keys::state_input(pair.first).name << keys::state_input(pair.second).name;
    for (const gui::TableKindSpec& kind : gui::TABLE_KIND_SPECS)
        names << keys::table_columns(kind.group).name;
    names.removeDuplicates();
    return names;
}

// What a user does in one run, tab by tab, ending with the window's close.
void run_session(MainWindow& w, kelvaris::test::ScriptedPrompt& prompt, const QTemporaryDir& dir) {
    w.resize(1400, 900);
    w.show();
    QTest::mouseClick(w.ui.buttonCalculate, Qt::LeftButton); // the state

    // A table of each column group, and one exported (the folder is kept).
    w.ui.tabWidget->setCurrentWidget(w.ui.tabTables);
    for (const char* kind : {"sat_T", "isobar"}) {
        w.ui.comboTableKind->setCurrentIndex(
            w.ui.comboTableKind->findData(QString::fromLatin1(kind)));
        QTest::mouseClick(w.ui.buttonGenerate, Qt::LeftButton);
    }
    prompt.file_answers = {dir.filePath(QStringLiteral("table.csv"))};
    QTest::mouseClick(w.ui.buttonTableCsv, Qt::LeftButton);

    w.ui.tabWidget->setCurrentWidget(w.ui.tabDiagram);
    run_deferred(); // the diagram

    w.ui.tabWidget->setCurrentWidget(w.ui.tabHumidAir);
    run_deferred(); // the chart
    w.ui.humidPanel->findChild<QRadioButton*>(QStringLiteral("radioAltitude"))->click();

    w.ui.tabWidget->setCurrentWidget(w.ui.tabCompare);
    w.ui.comparePanel->findChild<QPushButton*>(QStringLiteral("buttonCompare"))->click();

    on_modal<HeatCarrierDialog>([](HeatCarrierDialog& d) {
        gui::ui_child<QPushButton>(&d, u"buttonCalc")->click();
        d.accept();
    });
    w.ui.actionHeatCarrier->trigger();

    on_modal<UnitsDialog>([](UnitsDialog& d) {
        gui::ui_child<QComboBox>(&d, u"comboPressure")->setCurrentText(QStringLiteral("kPa"));
        d.accept();
    });
    w.ui.actionUnits->trigger();

    w.ui.menuLanguage->actions().at(1)->trigger();
    EXPECT_TRUE(prompt.of_kind(QStringLiteral("warning")).empty());
    EXPECT_TRUE(w.close());
}

} // namespace

TEST_F(MainWindowTest, SessionStoresOnlyListedKeysAndEveryFixedOne) {
    QTemporaryDir dir;
    {
        MainWindow w(engine);
        run_session(w, prompt, dir);
    } // every settings object of the window, its tabs and dialogs has written the file now

    const QSettings file(gui::settings()->fileName(), QSettings::IniFormat);
    const QStringList stored = file.allKeys();
    const QStringList fixed = keys::fixed_names();
    const QStringList built = built_names();
    for (const QString& key : stored)
        EXPECT_TRUE(fixed.contains(key) || built.contains(key)) << key.toStdString();
    for (const QString& key : fixed)
        EXPECT_TRUE(stored.contains(key)) << key.toStdString();
    for (const QString& key : {keys::state_input("P").name, keys::state_input("T").name,
                               keys::table_columns("sat").name, keys::table_columns("single").name})
        EXPECT_TRUE(stored.contains(key)) << key.toStdString();
    EXPECT_EQ(fixed.size(), QSet<QString>(fixed.begin(), fixed.end()).size()); // no name twice
}

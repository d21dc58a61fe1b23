// What a number field shows is what the commands use, through the real window, its tabs and
// the heat-carrier dialog, key by key, in both languages: a field keeps the exact value the
// program or the user put into it, and a command that reads a field showing a refused text
// does not run.
#include "shown_window_fixture.h"

#include "core/project.h"
#include "gui/compare_panel.h"
#include "gui/dialogs/heat_carrier_dialog.h"
#include "gui/dialogs/units_dialog.h"
#include "gui/humid_air_panel.h"
#include "gui/number_spin_box.h"
#include "gui/ui_loader.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>

using main_window_test::on_modal;
using main_window_test::ShownWindowTest;
namespace gui = kelvaris::gui;
namespace core = kelvaris::core;

namespace {

class FieldValues : public ShownWindowTest {
protected:
    void TearDown() override {
        carrier_.reset();
        ShownWindowTest::TearDown();
    }

    // Clicks into the field without typing and presses `key`.
    static void click_and_press(QDoubleSpinBox* spin, Qt::Key key) {
        QLineEdit* edit = spin->findChild<QLineEdit*>();
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        QTest::keyClick(edit, key);
    }

    // The state's inputs of every pair the round trip passes [SI].
    std::vector<double> state_values() {
        const core::PropertySet& p = window().state_result->r.props;
        return {*p["P"], *p["T"], *p["H"], *p["S"]};
    }

    HeatCarrierDialog& carrier() {
        if (!carrier_) {
            carrier_ = std::make_unique<HeatCarrierDialog>(window().units, &window(), engine);
            carrier_->show();
            carrier_->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(carrier_.get()));
        }
        return *carrier_;
    }

    template <class T> T* humid(QStringView name) {
        return gui::ui_child<T>(window().ui.humidPanel, name);
    }

    std::unique_ptr<HeatCarrierDialog> carrier_;
};

// Equal but for the last digits of a double (a unit conversion and back).
bool near(double a, double b) { return std::abs(a - b) <= 1e-12 * std::abs(b); }

} // namespace

// Switching the pair fills the fields from the state with more digits than they show: each
// field holds the state's value itself, and the round trip p–T → T–s → p–h → p–T stays on the
// typed state, liquid and vapour. What is left between the states is the library's own
// iteration for the T–s and p–h inputs (up to 3e-8 in the pressure of a liquid); the fields'
// rounding moved R134a from 10 to 9,98288 bar.
TEST_P(FieldValues, PairRoundTripKeepsTheState) {
    struct Case {
        const char* fluid;
        const char* p; // bar
        const char* t; // °C
        const char* phase;
    };
    const Case cases[] = {{"HEOS::R134a", "10", "20", "liquid"},
                          {"HEOS::R134a", "1", "20", "gas"},
                          {"HEOS::Water", "1", "40", "liquid"},
                          {"HEOS::Water", "1", "150", "gas"}};
    MainWindow& w = window();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fluid) + " " + c.p + " bar " + c.t + " °C");
        pick(QString::fromLatin1(c.fluid));
        choose_pair(QStringLiteral("PT"));
        type(w.ui.spinIn1, QString::fromLatin1(c.p), Qt::Key_Tab);
        type(w.ui.spinIn2, QString::fromLatin1(c.t));
        ASSERT_TRUE(w.state_result);
        EXPECT_EQ(w.state_result->r.phase, c.phase);
        const std::vector<double> typed = state_values();
        for (const char* pair : {"TS", "PH", "PT"}) {
            SCOPED_TRACE(pair);
            const core::PropertySet before = w.state_result->r.props;
            choose_pair(QString::fromLatin1(pair));
            const core::InputPair& keys = core::input_pair(pair);
            EXPECT_PRED2(near, w.si(keys.first, w.ui.spinIn1->value()), *before[keys.first]);
            EXPECT_PRED2(near, w.si(keys.second, w.ui.spinIn2->value()), *before[keys.second]);
            ASSERT_TRUE(w.state_result);
            const std::vector<double> now = state_values();
            for (std::size_t i = 0; i < typed.size(); ++i)
                EXPECT_NEAR(now[i], typed[i], 1e-7 * std::abs(typed[i])) << i;
        }
    }
}

// The other ways the program refills the state inputs keep what they were given: a unit
// change (bar → kPa and °C → K, fewer decimals) and a saved project opened again.
TEST_P(FieldValues, StateInputsKeepTheirDigitsThroughAUnitChangeAndAProject) {
    MainWindow& w = window(); // water, pair p and T
    type(w.ui.spinIn1, QStringLiteral("1.23456789"), Qt::Key_Tab);
    type(w.ui.spinIn2, QStringLiteral("20.123456789"));
    const std::vector<double> typed = {123456.789, 293.273456789};
    const auto inputs_kept = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(w.state_result);
        const core::PropertySet& p = w.state_result->r.props;
        EXPECT_PRED2(near, *p["P"], typed[0]);
        EXPECT_PRED2(near, *p["T"], typed[1]);
    };
    inputs_kept("typed");

    on_modal<UnitsDialog>([](UnitsDialog& d) {
        gui::ui_child<QComboBox>(&d, u"comboTemperature")->setCurrentText(QStringLiteral("K"));
        gui::ui_child<QComboBox>(&d, u"comboPressure")->setCurrentText(QStringLiteral("kPa"));
        d.accept();
    });
    w.edit_units();
    w.calculate_state();
    inputs_kept("after the unit change");

    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("digits.kvrs"));
    prompt.file_answers.push_back(path);
    w.ui.actionSaveProject->trigger();
    type(w.ui.spinIn2, QStringLiteral("350")); // K
    prompt.question_answers.push_back(QMessageBox::Discard);
    prompt.file_answers.push_back(path);
    w.ui.actionOpenProject->trigger();
    inputs_kept("after opening the project");
}

// A typed value with more digits than the field shows stays in use; Enter or leaving the field
// without an edit keeps it; typing the shown text is an edit and gives that number.
TEST_P(FieldValues, FieldKeepsTheDigitsItDoesNotShow) {
    struct Case {
        bool first; // the pressure field, else the temperature field
        const char* typed;
        double si; // the state's input [SI]
        const char* shown;
        double retyped_si; // after typing the shown text
    };
    const Case cases[] = {{false, "20.125", 293.275, "20,12", 293.27},
                          {true, "1.2345E-5", 1.2345, "0,00001", 1.0}};
    MainWindow& w = window(); // water, pair p and T
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QDoubleSpinBox* spin = c.first ? w.ui.spinIn1 : w.ui.spinIn2;
        const char* key = c.first ? "P" : "T";
        type(spin, QString::fromLatin1(c.typed));
        ASSERT_TRUE(w.state_result);
        EXPECT_NEAR(*w.state_result->r.props[key], c.si, 1e-12 * c.si);
        EXPECT_EQ(spin->text(), QString::fromLatin1(c.shown));
        for (const Qt::Key key_pressed : {Qt::Key_Return, Qt::Key_Tab}) {
            click_and_press(spin, key_pressed);
            ASSERT_TRUE(w.state_result);
            EXPECT_NEAR(*w.state_result->r.props[key], c.si, 1e-12 * c.si);
            EXPECT_EQ(spin->text(), QString::fromLatin1(c.shown));
        }
        type(spin, QString::fromLatin1(c.shown));
        ASSERT_TRUE(w.state_result);
        EXPECT_NEAR(*w.state_result->r.props[key], c.retyped_si, 1e-12 * c.retyped_si);
    }
}

// Values the program keeps in SI and puts into fields when a tab or dialog opens (stored
// settings, the default diagram window) have more digits than the fields show: the command that
// reads the fields runs on them and stores them again unchanged, where the rounded display
// turned a stored 12,34 % into 12,3 % and the water's triple-point pressure into 610 Pa.
TEST_P(FieldValues, ValuesTheProgramFillsInRunAndAreStoredWithAllTheirDigits) {
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QVariant>> stored; // settings before the window is built
        std::function<void()> command;
        std::function<std::vector<double>()> used; // what the command ran on [SI]
        std::vector<double> expected;
    };
    const auto humid_click = [this](QStringView button) {
        window().ui.tabWidget->setCurrentWidget(window().ui.tabHumidAir);
        QTest::mouseClick(humid<QPushButton>(button), Qt::LeftButton);
    };
    const auto setting = [](const QString& key) { return gui::settings()->value(key).toDouble(); };
    const Case cases[] = {
        {"comparison range and pressure",
         {{"compare/Tmin", 250.123}, {"compare/Tmax", 300.4567}, {"compare/P", 101325.0}},
         [this] {
             window().ui.tabWidget->setCurrentWidget(window().ui.tabCompare);
             QTest::mouseClick(
                 gui::ui_child<QPushButton>(window().ui.comparePanel, u"buttonCompare"),
                 Qt::LeftButton);
             ASSERT_TRUE(window().ui.comparePanel->has_chart());
         },
         [&] {
             return std::vector{setting("compare/Tmin"), setting("compare/Tmax"),
                                setting("compare/P")};
         },
         {250.123, 300.4567, 101325.0}},
        {"humid-air pressure",
         {{"humid/P", 101234.5}},
         [&] { humid_click(u"buttonHaAddPoint"); },
         [&] {
             EXPECT_EQ(window().ui.humidPanel->items().size(), 1u);
             return std::vector{window().ui.humidPanel->pressure(), setting("humid/P")};
         },
         {101234.5, 101234.5}},
        {"heat carrier",
         {{"carrier/kind", "MEG"},
          {"carrier/fraction", 12.34},
          {"carrier/P", 250000.5},
          {"carrier/Ts", 343.456}},
         [this] {
             carrier();
             counting.clear();
             QTest::mouseClick(gui::ui_child<QPushButton>(&carrier(), u"buttonCalc"),
                               Qt::LeftButton);
             bool glycol = false;
             for (const core::LibraryCall& call : counting.calls())
                 glycol |= call.fluid == "INCOMP::MEG[0.1234]";
             EXPECT_TRUE(glycol);
         },
         [&] {
             return std::vector{setting("carrier/fraction"), setting("carrier/P"),
                                setting("carrier/Ts")};
         },
         {12.34, 250000.5, 343.456}},
        {"the default diagram window, drawn by hand",
         {},
         [this] {
             MainWindow& w = window();
             w.ui.tabWidget->setCurrentWidget(w.ui.tabDiagram);
             w.ui.checkAutoRange->setChecked(false);
             QTest::mouseClick(w.ui.buttonDraw, Qt::LeftButton);
             ASSERT_TRUE(w.diagram_result);
         },
         [this] {
             const core::DiagramRange& drawn = window().diagram_result->range;
             return std::vector{drawn.Tmin, drawn.Tmax, drawn.Pmin, drawn.Pmax};
         },
         {}}, // the automatic window: water from its triple point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        carrier_.reset();
        close_window();
        gui::settings()->clear();
        for (const auto& [key, value] : c.stored)
            store(key, value);
        MainWindow& w = window();
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        std::vector<double> expected = c.expected;
        if (expected.empty()) {
            const core::DiagramRange auto_window = core::default_range(*w.fluid, engine);
            expected = {auto_window.Tmin, auto_window.Tmax, auto_window.Pmin, auto_window.Pmax};
        }
        c.command();
        const std::vector<double> used = c.used();
        ASSERT_EQ(used.size(), expected.size());
        for (std::size_t i = 0; i < used.size(); ++i)
            EXPECT_PRED2(near, used[i], expected[i]) << i;
    }
}

// A humid-air section with more digits than its fields show is opened on them: its items are
// computed at the pressure the field holds, and the section is saved again as it was opened.
TEST_P(FieldValues, HumidAirSectionOpenedAndSavedAgainKeepsItsDigits) {
    MainWindow& w = window();
    w.ui.tabWidget->setCurrentWidget(w.ui.tabHumidAir);
    type(humid<gui::NumberSpinBox>(u"spinHaP"), QStringLiteral("1.0123456"));
    type(humid<gui::NumberSpinBox>(u"spinHaTmin"), QStringLiteral("-18.123456"));
    type(humid<gui::NumberSpinBox>(u"spinHaWmax"), QStringLiteral("21.123456"));
    QTest::mouseClick(humid<QPushButton>(u"buttonHaAddPoint"), Qt::LeftButton);
    const QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("first.kvrs"));
    const QString second = folder.filePath(QStringLiteral("second.kvrs"));
    prompt.file_answers.push_back(first);
    w.ui.actionSaveProject->trigger();
    const auto section = [](const QString& path) {
        return core::read_project_data(core::load_project({path}).data).humid_air;
    };
    const auto saved = section(first);
    EXPECT_PRED2(near, saved.P, 101234.56);
    ASSERT_TRUE(saved.range && saved.range->Tmin && saved.range->Wmax);
    EXPECT_PRED2(near, *saved.range->Tmin, 255.026544);
    EXPECT_PRED2(near, *saved.range->Wmax, 0.021123456);

    type(humid<gui::NumberSpinBox>(u"spinHaP"), QStringLiteral("0.9"));
    prompt.question_answers.push_back(QMessageBox::Discard);
    prompt.file_answers.push_back(first);
    w.ui.actionOpenProject->trigger();
    QTest::mouseClick(humid<QPushButton>(u"buttonHaAddPoint"), Qt::LeftButton);
    EXPECT_PRED2(near, w.ui.humidPanel->pressure(), saved.P);
    // The opened point and the one added after it, from the same inputs.
    const auto& points = w.ui.humidPanel->points();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].props.W, points[1].props.W);
    prompt.file_answers.push_back(second);
    w.ui.actionSaveProjectAs->trigger();
    const auto again = section(second);
    EXPECT_EQ(again.P, saved.P);
    EXPECT_EQ(again.range, saved.range);
}

// One table of commands, each with a field it reads showing a refused text: the command does
// not run (no item, result or file from the value that stays), the field gets the focus where
// it can be seen, and its reason stays shown until the field is mended.
TEST_P(FieldValues, CommandWithARefusedFieldDoesNotRun) {
    struct Case {
        const char* name;
        std::function<gui::NumberSpinBox*()> prepare; // shows the tab, returns the field
        const char* typed;
        std::function<void()> command;
        std::function<int()> outcome; // a count of items, results or files
        std::function<QString()> reason_shown;
        bool named = true; // the reason is shown after the field's name
        const char* mended = "20";
    };
    MainWindow& w = window();
    const auto status = [this] { return refusal_shown(); };
    const auto on_tab = [&w](QWidget* tab) { w.ui.tabWidget->setCurrentWidget(tab); };
    const auto click = [](QAbstractButton* button) {
        return [button] { QTest::mouseClick(button, Qt::LeftButton); };
    };
    const QTemporaryDir folder;
    const QString report = folder.filePath(QStringLiteral("report.pdf"));
    const auto state_count = [&w] { return w.state_result ? 1 : 0; };
    const auto humid_items = [&w] { return int(w.ui.humidPanel->items().size()); };
    const auto carrier_warnings = [this] {
        return gui::ui_child<QLabel>(&carrier(), u"labelWarnings")->text();
    };
    const auto carrier_rows = [this](QStringView table) {
        return [this, table] { return gui::ui_child<QTableWidget>(&carrier(), table)->rowCount(); };
    };
    const auto carrier_click = [this](QStringView button) {
        return [this, button] {
            QTest::mouseClick(gui::ui_child<QPushButton>(&carrier(), button), Qt::LeftButton);
        };
    };
    const auto carrier_field = [this](QStringView name, const char* kind) {
        return [this, name, kind] {
            auto* combo = gui::ui_child<QComboBox>(&carrier(), u"comboCarrier");
            combo->setCurrentIndex(combo->findData(QString::fromLatin1(kind)));
            return gui::ui_child<gui::NumberSpinBox>(&carrier(), name);
        };
    };
    // A field of the humid-air tab after choosing `item` in `combo`; a point to start from is
    // added once.
    const auto humid_field = [&](QStringView combo, const char* item, QStringView name) {
        return [&, combo, item, name] {
            on_tab(w.ui.tabHumidAir);
            if (w.ui.humidPanel->items().empty())
                QTest::mouseClick(humid<QPushButton>(u"buttonHaAddPoint"), Qt::LeftButton);
            auto* choice = humid<QComboBox>(combo);
            choice->setCurrentIndex(choice->findData(QString::fromLatin1(item)));
            return humid<gui::NumberSpinBox>(name);
        };
    };
    const Case cases[] = {
        {"Calculate, T",
         [&] {
             on_tab(w.ui.tabState);
             type(w.ui.spinIn1, QStringLiteral("1"), Qt::Key_Tab); // on to T
             w.state_result.reset();
             return static_cast<gui::NumberSpinBox*>(w.ui.spinIn2);
         },
         "abc", click(w.ui.buttonCalculate), state_count, status},
        {"Enter in p while T is refused",
         [&] {
             on_tab(w.ui.tabState);
             w.state_result.reset();
             return static_cast<gui::NumberSpinBox*>(w.ui.spinIn2);
         },
         "1e9", [&] { type(w.ui.spinIn1, QStringLiteral("5")); }, state_count, status},
        {"Generate, step",
         [&] {
             on_tab(w.ui.tabTables);
             return static_cast<gui::NumberSpinBox*>(w.ui.spinStep);
         },
         "abc", click(w.ui.buttonGenerate), [&w] { return w.table_result ? 1 : 0; }, status},
        {"Draw, manual window",
         [&] {
             on_tab(w.ui.tabDiagram);
             w.ui.checkAutoRange->setChecked(false);
             return static_cast<gui::NumberSpinBox*>(w.ui.spinTmax);
         },
         "x", click(w.ui.buttonDraw), [&w] { return w.diagram_result ? 1 : 0; }, status},
        {"Report, p",
         [&] {
             on_tab(w.ui.tabState);
             type(w.ui.spinIn1, QStringLiteral("1"));
             return static_cast<gui::NumberSpinBox*>(w.ui.spinIn1);
         },
         "abc",
         [&] {
             prompt.file_answers.push_back(report);
             w.ui.actionReportPdf->trigger();
         },
         [&] { return QFile::exists(report) ? 1 : 0; }, status},
        {"Add point, φ", humid_field(u"comboHaPair", "T_RH", u"spinHaIn2"), "150",
         click(humid<QPushButton>(u"buttonHaAddPoint")), humid_items, status},
        {"Add point, t", humid_field(u"comboHaPair", "T_RH", u"spinHaIn1"), "abc",
         click(humid<QPushButton>(u"buttonHaAddPoint")), humid_items, status},
        {"Add process, heating t₂", humid_field(u"comboProcess", "heat", u"spinParam1"), "abc",
         click(humid<QPushButton>(u"buttonAddProcess")), humid_items, status},
        {"Add process, steam φ₂", humid_field(u"comboProcess", "steam", u"spinParam1"), "150",
         click(humid<QPushButton>(u"buttonAddProcess")), humid_items, status},
        {"Draw the humid-air chart, t from",
         [&] {
             on_tab(w.ui.tabHumidAir);
             return humid<gui::NumberSpinBox>(u"spinHaTmin");
         },
         "abc", click(humid<QPushButton>(u"buttonHaDraw")),
         [&w] { return w.ui.humidPanel->chart_data() ? 1 : 0; }, status},
        {"Compare, T from",
         [&] {
             on_tab(w.ui.tabCompare);
             return gui::ui_child<gui::NumberSpinBox>(w.ui.comparePanel, u"spinCmpTmin");
         },
         "abc", click(gui::ui_child<QPushButton>(w.ui.comparePanel, u"buttonCompare")),
         [&w] { return w.ui.comparePanel->has_chart() ? 1 : 0; }, status},
        {"Heat carrier, supply temperature", carrier_field(u"spinTs", "water"), "abc",
         carrier_click(u"buttonCalc"), carrier_rows(u"tableResult"), carrier_warnings, false, "70"},
        {"Heat carrier, freeze search", carrier_field(u"spinTmin", "MEG"), "abc",
         carrier_click(u"buttonFreeze"), carrier_rows(u"tableFreeze"), carrier_warnings, false,
         "-20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gui::NumberSpinBox* field = c.prepare();
        ASSERT_NE(field, nullptr);
        const int before = c.outcome();
        QWidget* window_of_field = field->window(); // the dialog's, or the window's
        window_of_field->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor(
            [window_of_field] { return QApplication::activeWindow() == window_of_field; }));
        type(field, QString::fromUtf8(c.typed), Qt::Key_Tab);
        ASSERT_TRUE(field->refused());
        counting.clear();
        c.command();
        EXPECT_EQ(c.outcome(), before);
        EXPECT_EQ(counting.count(), 0u); // nothing computed from the value that stays
        EXPECT_TRUE(field->hasFocus());
        const QString reason = c.reason_shown();
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.typed))) << reason.toStdString();
        if (c.named) {
            EXPECT_TRUE(reason.startsWith(field->label_text() + u':')) << reason.toStdString();
        }
        // Mended by the user, the reason goes.
        type(field, QString::fromLatin1(c.mended));
        QCoreApplication::processEvents();
        EXPECT_FALSE(field->refused());
        EXPECT_FALSE(c.reason_shown().contains(QString::fromUtf8(c.typed)))
            << c.reason_shown().toStdString();
    }
}

// Saving is never refused: the project holds the value in use, and the window says which field
// shows a refused text.
TEST_P(FieldValues, SaveWithARefusedFieldKeepsTheValueInUseAndNamesTheField) {
    MainWindow& w = window(); // water, pair p and T
    type(w.ui.spinIn1, QStringLiteral("2"), Qt::Key_Tab);
    type(w.ui.spinIn2, QStringLiteral("30.125"));
    type(w.ui.spinIn2, QStringLiteral("abc"), Qt::Key_Tab);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("refused.kvrs"));
    prompt.file_answers.push_back(path);
    w.ui.actionSaveProject->trigger();
    ASSERT_TRUE(QFile::exists(path));
    const core::ProjectData saved = core::read_project_data(core::load_project({path}).data);
    ASSERT_TRUE(saved.state);
    const std::vector<std::pair<std::string, double>> expected = {{"P", 200000.0}, {"T", 303.275}};
    ASSERT_EQ(saved.state->values.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(saved.state->values[i].first, expected[i].first);
        EXPECT_NEAR(saved.state->values[i].second, expected[i].second, 1e-9);
    }
    const QString message = w.ui.statusbar->currentMessage();
    EXPECT_TRUE(message.contains(qobject_cast<gui::NumberSpinBox*>(w.ui.spinIn2)->label_text()))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("refused.kvrs"))) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, FieldValues, ::testing::Values("bs", "en"));

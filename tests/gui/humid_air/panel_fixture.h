#pragma once
// A humid-air tab as the main window sets it up (constructed, then set_units), driven through
// its widgets as a user would, with scripted message boxes and file dialogs and a settings
// store emptied of the tab's keys before each test.

#include "../scripted_prompt.h"
#include "gui/humid_air_panel.h"
#include "gui/i18n.h"
#include "gui/plot_widget.h"
#include "gui/prompt.h"
#include "gui/ui_loader.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <optional>
#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace humid_panel_test {

namespace core = kelvaris::core;
namespace gui = kelvaris::gui;
namespace ha = kelvaris::core::humid_air;
using ha::HaKey;

inline void clear_tab_settings() {
    auto store = gui::settings();
    store->remove(QStringLiteral("humid"));
    store->sync();
}

inline core::UnitChoice choice(std::initializer_list<std::pair<std::string, std::string>> e) {
    return core::UnitChoice(std::vector<std::pair<std::string, std::string>>(e));
}

class HumidPanel : public ::testing::Test {
protected:
    void SetUp() override {
        clear_tab_settings();
        make_panel(std::nullopt);
    }

    void make_panel(const std::optional<core::UnitChoice>& units) {
        panel.reset();
        panel = std::make_unique<HumidAirPanel>();
        panel->resize(1200, 850);
        panel->set_units(units);
    }

    template <class T> T* child(QStringView name) { return gui::ui_child<T>(panel.get(), name); }
    QDoubleSpinBox* spin(QStringView name) { return child<QDoubleSpinBox>(name); }
    QComboBox* combo(QStringView name) { return child<QComboBox>(name); }
    PlotWidget* plot() { return child<PlotWidget>(u"plotHa"); }
    QString message() {
        auto* label = child<QLabel>(u"labelHaMessage");
        return label->isVisibleTo(panel.get()) ? label->text() : QString();
    }

    void click(QStringView button) {
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    }
    void select(QStringView name, const QString& data) {
        QComboBox* c = combo(name);
        const int i = c->findData(data);
        ASSERT_GE(i, 0) << data.toStdString();
        c->setCurrentIndex(i);
    }
    // Types a value as the user would and leaves the field with Enter.
    void type_into(QStringView name, double value) {
        QDoubleSpinBox* s = spin(name);
        s->setValue(value);
        QTest::keyClick(s, Qt::Key_Return);
    }
    // A point from two display values of a pair.
    void add_point(const QString& pair, double v1, double v2) {
        select(u"comboHaPair", pair);
        spin(u"spinHaIn1")->setValue(v1);
        spin(u"spinHaIn2")->setValue(v2);
        click(u"buttonHaAddPoint");
    }
    // A process from point `from` (counted from 0) with the parameters shown now, unless given.
    void add_process(const QString& type, int from, std::optional<double> p1 = std::nullopt,
                     std::optional<double> p2 = std::nullopt,
                     std::optional<double> flow = std::nullopt) {
        select(u"comboProcess", type);
        combo(u"comboFromPoint")->setCurrentIndex(from);
        if (p1)
            spin(u"spinParam1")->setValue(*p1);
        if (p2)
            spin(u"spinParam2")->setValue(*p2);
        if (flow)
            spin(u"spinFlow")->setValue(*flow);
        click(u"buttonAddProcess");
    }
    QString cell(QStringView table, int row, int column) {
        QTableWidgetItem* item = child<QTableWidget>(table)->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }

    kelvaris::test::ScriptedPrompt prompt;
    gui::ScopedPrompt scoped{prompt};
    std::unique_ptr<HumidAirPanel> panel;
};

} // namespace humid_panel_test

#pragma once
// A main window on the real property library, with the settings store emptied before it is
// built, boxes and file dialogs answered by a script, and its library calls counted; a test
// may make the basic data of one fluid unreadable.

#include "../scripted_prompt.h"
#include "core/coolprop.h"
#include "core/properties.h"
#include "gui/i18n.h"
#include "gui/main_window.h"
#include "gui/number_spin_box.h"
#include "gui/prompt.h"
#include "unreadable_fluid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <memory>

namespace main_window_test {

namespace core = kelvaris::core;
namespace gui = kelvaris::gui;

// Runs `body` on the modal dialog of the next command, once it is showing.
template <class Dialog, class Body> void on_modal(Body body) {
    QTimer::singleShot(0, [body] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        body(*dialog);
    });
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { gui::settings()->clear(); }
    void TearDown() override {
        window_.reset();
        gui::settings()->clear();
    }

    // Writes a setting before the window is built.
    static void store(const QString& key, const QVariant& value) {
        gui::settings()->setValue(key, value);
    }

    // The window, built on first use.
    MainWindow& window() {
        if (!window_)
            window_ = std::make_unique<MainWindow>(engine);
        return *window_;
    }
    // Closes the window, so that the next window() builds one from the settings then stored.
    void close_window() { window_.reset(); }

    // Makes the catalogue entry `id` current as a user's pick in the unfiltered list.
    void pick(const QString& id) {
        QListWidget* list = window().ui.listFluids;
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).toString() == id) {
                list->setCurrentRow(row);
                return;
            }
        FAIL() << "not listed: " << id.toStdString();
    }

    // Selects the input pair `key` as the user would.
    void choose_pair(const QString& key) {
        QComboBox* combo = window().ui.comboPair;
        const int index = combo->findData(key);
        ASSERT_GE(index, 0) << key.toStdString();
        combo->setCurrentIndex(index);
    }

    // Types the two inputs (display units) and presses Calculate.
    void type_inputs(double first, double second) {
        window().ui.spinIn1->setValue(first);
        window().ui.spinIn2->setValue(second);
        QTest::mouseClick(window().ui.buttonCalculate, Qt::LeftButton);
    }

    kelvaris::test::UnreadableFluid counting; // reads every fluid until told otherwise
    core::Engine engine{counting};
    kelvaris::test::ScriptedPrompt prompt;
    gui::ScopedPrompt scoped_prompt{prompt};

private:
    std::unique_ptr<MainWindow> window_;
};

} // namespace main_window_test

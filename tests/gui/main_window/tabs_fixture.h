#pragma once
// A main window for the tests of its table and diagram tabs: built on the real calculation
// layer with fresh settings and a scripted prompt, shown offscreen at a working size.

#include "../scripted_prompt.h"
#include "core/coolprop.h"
#include "core/properties.h"
#include "gui/dialogs/units_dialog.h"
#include "gui/i18n.h"
#include "gui/main_window.h"
#include "gui/number_spin_box.h"
#include "gui/prompt.h"
#include "gui/ui_loader.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QSettings>
#include <QTimer>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Failed comparisons of texts print the text, not its UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace kelvaris::test {

namespace core = kelvaris::core;
namespace gui = kelvaris::gui;

inline QString u8(const char* text) { return QString::fromUtf8(text); }

class TabsWindowTest : public ::testing::Test {
protected:
    ScriptedPrompt prompt;

    void SetUp() override { gui::settings()->clear(); }

    // A window as the program builds it; `engine` serves its state and read-out calls.
    std::unique_ptr<MainWindow> window(core::Engine& engine = core::default_engine()) {
        auto w = std::make_unique<MainWindow>(engine);
        w->resize(1400, 900);
        w->show();
        QCoreApplication::processEvents();
        return w;
    }

private:
    gui::ScopedPrompt scoped_{prompt};
};

// Selects the entry whose item data is `key`, as a user's pick (the handler runs).
inline void choose(QComboBox* combo, const QString& key) {
    const int row = combo->findData(key);
    ASSERT_GE(row, 0) << key.toStdString();
    combo->setCurrentIndex(row);
}

inline QStringList combo_keys(const QComboBox* combo) {
    QStringList keys;
    for (int i = 0; i < combo->count(); ++i)
        keys.append(combo->itemData(i).toString());
    return keys;
}

inline QStringList list_texts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Accepts the display-units dialog with these units changed, as a user would.
inline void change_units(MainWindow& w,
                         std::initializer_list<std::pair<const char*, const char*>> choice) {
    const std::vector<std::pair<const char*, const char*>> wanted(choice);
    QTimer::singleShot(0, &w, [&w, wanted] {
        auto* dialog = w.findChild<UnitsDialog*>();
        ASSERT_NE(dialog, nullptr);
        for (const auto& [quantity, unit] : wanted)
            for (const UnitCombo& c : UNIT_COMBOS)
                if (std::string(c.quantity) == quantity)
                    gui::ui_child<QComboBox>(dialog, QString::fromLatin1(c.combo))
                        ->setCurrentText(QString::fromUtf8(unit));
        dialog->accept();
    });
    w.edit_units();
}

} // namespace kelvaris::test

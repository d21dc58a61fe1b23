#pragma once
// The main window shown and active under the program's own locale, in the language the test is
// run with ("bs" or "en"), with typing into its fields key by key as a person types.

#include "main_window/fixture.h"
#include "translation_scope.h"

#include <QLabel>
#include <QLocale>
#include <QStatusBar>

#include <optional>

namespace main_window_test {

class ShownWindowTest : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // As the program runs: under this locale the toolkit's own spin boxes read "." as a
        // group separator.
        QLocale::setDefault(QLocale(QLocale::Bosnian, QLocale::BosniaAndHerzegowina));
        english_ = QString::fromLatin1(GetParam()) == u"en";
        translation_.emplace(QString::fromLatin1(GetParam()));
        MainWindow& w = window();
        w.resize(1400, 860);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    void TearDown() override {
        translation_.reset();
        QLocale::setDefault(QLocale::c());
        MainWindowTest::TearDown();
    }

    // Replaces the field's text key by key, as a person does, and leaves it with `leave`.
    static void type(QDoubleSpinBox* spin, const QString& text, Qt::Key leave = Qt::Key_Return) {
        spin->setFocus();
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Backspace);
        QTest::keyClicks(spin, text);
        QTest::keyClick(spin, leave);
    }

    // The reason the status bar keeps while a field of the window is refused; empty without.
    QString refusal_shown() {
        auto* label = window().ui.statusbar->findChild<QLabel*>(QStringLiteral("labelRefusal"));
        return label && label->isVisibleTo(&window()) ? label->text() : QString();
    }

    bool english_ = false;
    std::optional<kelvaris::test::TranslationScope> translation_;
};

} // namespace main_window_test

// The keyboard mnemonics of the window's menus and of the message boxes' button rows: every
// entry has one, and no two entries of one menu or row share it, in either language.
#include "fixture.h"

#include "../translation_scope.h"
#include "gui/prompt.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include <map>

using main_window_test::MainWindowTest;
namespace gui = kelvaris::gui;

namespace {

// The mnemonic letter of a text ("&&" is a literal ampersand), lower case; none without one.
std::optional<QChar> mnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return text[i + 1].toLower();
        ++i;
    }
    return std::nullopt;
}

// Every text of one row has a mnemonic, and each letter stands once.
void expect_unique_mnemonics(const QString& row, const QStringList& texts) {
    SCOPED_TRACE(row.toStdString());
    std::map<QChar, QString> seen;
    for (const QString& text : texts) {
        const std::optional<QChar> letter = mnemonic(text);
        EXPECT_TRUE(letter) << text.toStdString();
        if (!letter)
            continue;
        const auto [at, fresh] = seen.emplace(*letter, text);
        EXPECT_TRUE(fresh) << text.toStdString() << " and " << at->second.toStdString();
    }
}

QStringList action_texts(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions)
        if (!action->isSeparator())
            texts << (action->menu() ? action->menu()->title() : action->text());
    return texts;
}

class Mnemonics : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    kelvaris::test::TranslationScope language_{QString::fromLatin1(GetParam())};
};

} // namespace

TEST_P(Mnemonics, EveryMenuHasOneLetterPerEntry) {
    MainWindow& w = window();
    expect_unique_mnemonics(QStringLiteral("menu bar"), action_texts(w.menuBar()->actions()));
    const QList<QMenu*> menus = w.menuBar()->findChildren<QMenu*>();
    ASSERT_GE(menus.size(), 4);
    for (const QMenu* menu : menus)
        expect_unique_mnemonics(menu->title(), action_texts(menu->actions()));
}

TEST_P(Mnemonics, EveryQuestionRowHasOneLetterPerButton) {
    const QMessageBox::StandardButtons rows[] = {
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
        QMessageBox::Yes | QMessageBox::No,
    };
    for (const QMessageBox::StandardButtons buttons : rows) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Kelvaris"), QString(), buttons);
        gui::name_standard_buttons(box);
        QStringList texts;
        for (const QAbstractButton* button : box.buttons())
            texts << button->text();
        expect_unique_mnemonics(texts.join(QStringLiteral(" / ")), texts);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Mnemonics, ::testing::Values("bs", "en"));

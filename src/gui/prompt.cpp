/*
 * Shows the program's modal boxes and file dialogs as Qt widgets and hands URLs to the desktop.
 * Callers go through prompt(), which follows one shared pointer; ScopedPrompt swaps that pointer,
 * so a replacement serves the calls made while its scope lasts. The boxes that take a parent share
 * plain_box, which fixes the order in which a box is set up.
 */
#include "gui/prompt.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <utility>

namespace kelvaris::gui {

void name_standard_buttons(QMessageBox& box) {
    // Qt's own texts of these carry no mnemonic in either language.
    static const std::pair<QMessageBox::StandardButton, const char*> names[] = {
        {QMessageBox::Save, QT_TRANSLATE_NOOP("Prompt", "&Snimi")},
        {QMessageBox::Discard, QT_TRANSLATE_NOOP("Prompt", "&Odbaci")},
        {QMessageBox::Cancel, QT_TRANSLATE_NOOP("Prompt", "O&tkaži")},
        {QMessageBox::Yes, QT_TRANSLATE_NOOP("Prompt", "&Da")},
        {QMessageBox::No, QT_TRANSLATE_NOOP("Prompt", "&Ne")},
    };
    // button() gives null for a button the box does not have, so one table serves every
    // combination. The table only marks its texts for translation; the lookup happens here, at
    // each call, in the language then installed.
    for (const auto& [which, text] : names)
        if (QAbstractButton* button = box.button(which))
            button->setText(QCoreApplication::translate("Prompt", text));
}

namespace {

QMessageBox::StandardButton plain_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                      const QString& text, QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton default_button) {
    // The box starts with an empty text, and the real one is set only after the format is plain,
    // so it never passes through Qt's automatic detection of rich text.
    QMessageBox box(icon, title, QString(), buttons, parent);
    name_standard_buttons(box);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setDefaultButton(default_button);
    // The cast holds because the box has standard buttons only, for which exec() returns the
    // button's own value.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

class WidgetPrompt : public Prompt {
public:
    bool critical_with_action(const QString& title, const QString& text, const QString& details,
                              const QString& action) override {
        QMessageBox box;
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(title);
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        box.setDetailedText(details);
        QPushButton* action_button = box.addButton(action, QMessageBox::ActionRole);
        box.addButton(QMessageBox::Ok);
        box.exec();
        // An added button has no standard value to compare with exec()'s result, so the clicked
        // pointer decides. The box owns the button, so this must happen before the box goes out of
        // scope.
        return box.clickedButton() == action_button;
    }

    void open_url(const QUrl& url) override { QDesktopServices::openUrl(url); }

    void information(QWidget* parent, const QString& title, const QString& text) override {
        plain_box(parent, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
    }

    void warning(QWidget* parent, const QString& title, const QString& text) override {
        plain_box(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
    }

    QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton default_button) override {
        return plain_box(parent, QMessageBox::Question, title, text, buttons, default_button);
    }

    QString save_file_name(QWidget* parent, const QString& caption, const QString& path,
                           const QString& filter, const QString& default_suffix) override {
        // A dialog object is used because the static getSaveFileName takes no default suffix.
        QFileDialog dialog(parent, caption, path, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!default_suffix.isEmpty())
            dialog.setDefaultSuffix(default_suffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().first();
    }

    QString open_file_name(QWidget* parent, const QString& caption, const QString& path,
                           const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, caption, path, filter);
    }

    bool open_document(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

// Returns a reference to the pointer itself, so ScopedPrompt can assign through it. Both statics
// are built on first use, with the widget prompt first because the pointer takes its address.
Prompt*& current() {
    static WidgetPrompt widgets;
    static Prompt* prompt = &widgets;
    return prompt;
}

} // namespace

Prompt& prompt() { return *current(); }

// The old pointer is saved before the new one is set. Only the replacement's address is kept, so
// it must outlive this object, and nested scopes must end in reverse order.
ScopedPrompt::ScopedPrompt(Prompt& replacement) : previous_(current()) { current() = &replacement; }

ScopedPrompt::~ScopedPrompt() { current() = previous_; }

} // namespace kelvaris::gui

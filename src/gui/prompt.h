#pragma once
// The one door to modal message boxes, file dialogs and the system's file browser and document
// viewer, so that tests can replace it and drive every command on the offscreen platform
// without a modal box. Every box shows its text as plain text: paths, library messages and file
// contents are outside text and never interpreted as markup.

#include <QMessageBox>
#include <QString>

class QUrl;
class QWidget;

namespace kelvaris::gui {

class Prompt {
public:
    virtual ~Prompt() = default;
    // A parentless critical box with `text`, `details` behind the details button, a button
    // `action` and OK. True when the action button closed it.
    virtual bool critical_with_action(const QString& title, const QString& text,
                                      const QString& details, const QString& action) = 0;
    // Opens a URL (a folder: in the system's file browser); the outcome is not reported.
    virtual void open_url(const QUrl& url) = 0;

    // Message boxes with an OK button.
    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    // A question with the given buttons; the button that closed it (Escape gives the box's
    // escape button: Cancel when offered, else No).
    virtual QMessageBox::StandardButton question(QWidget* parent, const QString& title,
                                                 const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton default_button) = 0;
    // The file dialogs; an empty text when cancelled. `path` is the folder, or the folder and a
    // proposed file name. `default_suffix` (without a dot) is added by the save dialog to a
    // name typed without one, before its overwrite question.
    virtual QString save_file_name(QWidget* parent, const QString& caption, const QString& path,
                                   const QString& filter, const QString& default_suffix = {}) = 0;
    virtual QString open_file_name(QWidget* parent, const QString& caption, const QString& path,
                                   const QString& filter) = 0;
    // Opens a finished document in the user's viewer; false when the system could not.
    virtual bool open_document(const QUrl& url) = 0;
};

// Gives the box's Save, Discard, Cancel, Yes and No buttons the program's texts, each with a
// mnemonic of its own in either language. The real boxes all pass through it.
void name_standard_buttons(QMessageBox& box);

// The prompt in force: the real boxes unless a test has replaced them.
Prompt& prompt();

// Replaces the prompt for its lifetime (tests).
class ScopedPrompt {
public:
    explicit ScopedPrompt(Prompt& replacement);
    ~ScopedPrompt();
    ScopedPrompt(const ScopedPrompt&) = delete;
    ScopedPrompt& operator=(const ScopedPrompt&) = delete;

private:
    Prompt* previous_;
};

} // namespace kelvaris::gui

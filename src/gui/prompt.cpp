#include "gui/prompt.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace kelvaris::gui {
namespace {

class WidgetPrompt : public Prompt {
public:
    bool critical_with_action(const QString& title, const QString& text, const QString& details,
                              const QString& action) override {
        QMessageBox box;
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(title);
        // Paths and library messages are outside text: never interpreted as markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        box.setDetailedText(details);
        QPushButton* action_button = box.addButton(action, QMessageBox::ActionRole);
        box.addButton(QMessageBox::Ok);
        box.exec();
        return box.clickedButton() == action_button;
    }

    void open_url(const QUrl& url) override { QDesktopServices::openUrl(url); }
};

Prompt*& current() {
    static WidgetPrompt widgets;
    static Prompt* prompt = &widgets;
    return prompt;
}

} // namespace

Prompt& prompt() { return *current(); }

ScopedPrompt::ScopedPrompt(Prompt& replacement) : previous_(current()) {
    current() = &replacement;
}

ScopedPrompt::~ScopedPrompt() { current() = previous_; }

} // namespace kelvaris::gui

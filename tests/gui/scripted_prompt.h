#pragma once
// A prompt for tests: records every box and dialog it is asked for and answers from a script,
// so commands run on the offscreen platform without a modal box.

#include "gui/prompt.h"

#include <QMessageBox>
#include <QString>
#include <QUrl>

#include <deque>
#include <vector>

namespace kelvaris::test {

struct PromptCall {
    QString kind; // "critical", "information", "warning", "question", "save", "open", "url",
                  // "document"
    QString title;
    QString text; // the box's text, or the dialog's filter
    QString path; // the proposed path of a file dialog, or the URL opened
    QString default_suffix;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
};

class ScriptedPrompt : public gui::Prompt {
public:
    std::vector<PromptCall> calls;
    // Answers of the file dialogs in turn; none left (or "") cancels.
    std::deque<QString> file_answers;
    // Answers of the questions in turn; none left gives the question's default button.
    std::deque<QMessageBox::StandardButton> question_answers;
    bool choose_action = false;
    bool open_document_result = true;

    bool critical_with_action(const QString& title, const QString& text, const QString&,
                              const QString&) override {
        calls.push_back({"critical", title, text, {}, {}, {}, {}});
        return choose_action;
    }
    void open_url(const QUrl& url) override {
        calls.push_back({"url", {}, {}, url.toString(), {}, {}, {}});
    }
    void information(QWidget*, const QString& title, const QString& text) override {
        calls.push_back({"information", title, text, {}, {}, {}, {}});
    }
    void warning(QWidget*, const QString& title, const QString& text) override {
        calls.push_back({"warning", title, text, {}, {}, {}, {}});
    }
    QMessageBox::StandardButton question(QWidget*, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton default_button) override {
        calls.push_back({"question", title, text, {}, {}, buttons, default_button});
        if (question_answers.empty())
            return default_button;
        const QMessageBox::StandardButton answer = question_answers.front();
        question_answers.pop_front();
        return answer;
    }
    QString save_file_name(QWidget*, const QString& caption, const QString& path,
                           const QString& filter, const QString& default_suffix) override {
        calls.push_back({"save", caption, filter, path, default_suffix, {}, {}});
        return next_file();
    }
    QString open_file_name(QWidget*, const QString& caption, const QString& path,
                           const QString& filter) override {
        calls.push_back({"open", caption, filter, path, {}, {}, {}});
        return next_file();
    }
    bool open_document(const QUrl& url) override {
        calls.push_back({"document", {}, {}, url.toString(), {}, {}, {}});
        return open_document_result;
    }

    // The calls of one kind, in order.
    std::vector<PromptCall> of_kind(const QString& kind) const {
        std::vector<PromptCall> out;
        for (const PromptCall& c : calls)
            if (c.kind == kind)
                out.push_back(c);
        return out;
    }

private:
    QString next_file() {
        if (file_answers.empty())
            return {};
        QString answer = file_answers.front();
        file_answers.pop_front();
        return answer;
    }
};

} // namespace kelvaris::test

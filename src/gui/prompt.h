#pragma once
// The one door to modal message boxes and to the system's file browser, so that tests can
// replace it and drive every command on the offscreen platform without a modal box.

#include <QString>

#include <memory>

class QUrl;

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
};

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

#pragma once
// Diagnostics: the rotating log file "kelvaris.log", the crash log "kelvaris_crash.log" for
// fatal signals, and the handler of every error that no code of the program catches.
//
// No exception may cross a Qt frame. Every slot, lambda, timer callback and event override
// that can throw runs its body inside `guarded` (or is wrapped with `guard`), which hands the
// error to `report`; `GuardedApplication::notify` is the backstop; `install` also routes
// std::terminate to the log and other threads' bodies go through `run_thread_body`.

#include <QApplication>
#include <QMutex>
#include <QString>

#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

class QFile;

namespace kelvaris::gui {

// The folder "logs" in the per-user local application-data folder, native form; created on
// every call when it is missing.
QString log_dir();
// "kelvaris.log" in log_dir(), native form.
QString log_path();

// A log file that rotates before an entry would make it reach `limit` bytes, keeping
// `backups` old files "<path>.1" (newest) ... "<path>.<backups>" (oldest). Entries are
// "yyyy-MM-dd HH:mm:ss,zzz LEVEL kelvaris: message" with the platform's line endings, UTF-8
// without a byte-order mark; one entry at a time across threads.
class LogFile {
public:
    explicit LogFile(QString path, std::int64_t limit = 1'000'000, int backups = 3);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool is_open() const;
    // Writes one entry; false when the file could not be written.
    bool write(const QString& level, const QString& message);
    // The exact bytes of one entry as it goes into the file.
    static QByteArray entry_bytes(const QString& level, const QString& message);

private:
    void rotate();
    QString path_;
    std::int64_t limit_;
    int backups_;
    std::unique_ptr<QFile> file_;
    QMutex mutex_;
};

// Opens the log (start line with the versions of Qt, CoolProp and the system), the crash log,
// and installs the handlers. A log folder or file that cannot be opened does not stop the
// start: entries then go to the error stream. With `with_library` false nothing here waits for
// the property library, which may still be loading on another thread: the start line and the
// interpreter's part of the crash log follow with library_ready().
void install(const QString& app_name, const QString& version, bool with_library = true);
// Writes the start line and hooks the interpreter's fault handler into the crash log, after an
// install() without the library, once the library has loaded (or failed to load).
void library_ready();

// Writes one entry to the program's log (the error stream when there is no log file).
void log_entry(const QString& level, const QString& message);

// The trace text of an error: its type, message and the guard's context, one or more lines
// ending in a line break.
QString trace_text(std::exception_ptr error, const QString& context);

// The handler of one uncaught error: an ERROR entry, a copy on the error stream and, on the
// user-interface thread (queued there from other threads), one critical box at a time.
void report(std::exception_ptr error, const QString& context = {}) noexcept;

// True while the handler's box is open.
bool box_showing();

// Runs `body`; an exception goes to `report` instead of leaving. `context` (a literal) names
// the place in the trace.
template <class F> void guarded(const char* context, F&& body) noexcept {
    try {
        std::forward<F>(body)();
    } catch (...) {
        report(std::current_exception(), QString::fromUtf8(context));
    }
}

// A callable for connect() / QTimer that runs `f` inside `guarded`.
template <class F> auto guard(const char* context, F f) {
    // Constrained, so that connect() can count the arguments the slot takes.
    return [ context, f = std::move(f) ](
        auto&&... args) mutable requires std::invocable<F&, decltype(args)...> {
        guarded(context, [&] { f(std::forward<decltype(args)>(args)...); });
    };
}

// The body of any thread the program starts: an exception that would end it is reported.
void run_thread_body(const std::function<void()>& body, const QString& context) noexcept;

// Opens `path` for appending and makes it the target of the reports of fatal signals (the
// signal and the native call stack), the embedded interpreter's fault handler included when
// `with_library` is set. False when the file could not be opened.
bool install_crash_log(const QString& path, bool with_library = true);

// Delivers one event through QApplication::notify; an exception goes to `report` and the
// event counts as not handled.
bool deliver_guarded(QApplication* app, QObject* receiver, QEvent* event) noexcept;

// The application object of the program: its event delivery is the last guard.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace kelvaris::gui

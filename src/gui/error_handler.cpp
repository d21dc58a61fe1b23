#include "gui/error_handler.h"

#include "core/coolprop.h"
#include "core/fluids.h"
#include "gui/error_message.h"
#include "gui/labels.h"
#include "gui/prompt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <utility>

#ifndef _WIN32
#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace kelvaris::gui {
namespace {

#ifdef _WIN32
constexpr const char* LINE_END = "\r\n";
#else
constexpr const char* LINE_END = "\n";
#endif

QByteArray with_line_ends(const QString& text) {
    QByteArray bytes = text.toUtf8();
    bytes.replace("\n", LINE_END);
    return bytes;
}

// The program's one logger; it has no output until install().
struct Logger {
    std::unique_ptr<LogFile> file;
    bool installed = false;
};

Logger& logger() {
    static Logger instance;
    return instance;
}

bool showing = false; // the handler's box is open (user-interface thread only)

// Clears the flag however the box ends.
struct ShowingGuard {
    ShowingGuard() { showing = true; }
    ~ShowingGuard() { showing = false; }
};

void write_stderr(const QString& text) noexcept {
    const QByteArray bytes = text.toUtf8();
    // A closed or broken error stream is ignored.
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

QString demangled(const char* name) {
#ifndef _WIN32
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status == 0 && readable) {
        QString text = QString::fromUtf8(readable);
        std::free(readable);
        return text;
    }
#endif
    return QString::fromUtf8(name);
}

void append_error(QString& text, std::exception_ptr error, int depth) {
    const QString indent(qsizetype{2} * depth, u' ');
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        text += indent + demangled(typeid(e).name()) + QStringLiteral(": ") +
                QString::fromUtf8(e.what()) + u'\n';
        try {
            std::rethrow_if_nested(e);
        } catch (...) {
            text += indent + QStringLiteral("Caused by:\n");
            append_error(text, std::current_exception(), depth + 1);
        }
    } catch (...) {
#ifndef _WIN32
        const std::type_info* type = abi::__cxa_current_exception_type();
        text +=
            indent + (type ? demangled(type->name()) : QStringLiteral("unknown exception")) + u'\n';
#else
        text += indent + QStringLiteral("unknown exception\n");
#endif
    }
}

void show_box(const QString& trace) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || showing)
        return;
    ShowingGuard guard;
    const QString title = QCoreApplication::translate("ErrorHandler", "Neočekivana greška");
    const QString text = fill_placeholders(error_box_message(), {log_path()});
    const QString open = QCoreApplication::translate("ErrorHandler", "Otvori folder sa logom");
    // The log holds the whole trace already.
    if (prompt().critical_with_action(title, text, shortened(trace), open))
        prompt().open_url(QUrl::fromLocalFile(log_dir()));
}

void show_box_noexcept(const QString& trace) noexcept {
    try {
        show_box(trace);
    } catch (...) {
        // The handler never throws (an escape would end the process); the error that the box
        // was about is in the log already, and this one goes to the error stream.
        try {
            write_stderr(QStringLiteral("Error while showing the error box:\n") +
                         trace_text(std::current_exception(), QStringLiteral("error box")));
        } catch (...) {
        }
    }
}

[[noreturn]] void on_terminate() {
    if (std::exception_ptr error = std::current_exception()) {
        try {
            const QString trace = trace_text(error, QStringLiteral("std::terminate"));
            log_entry(QStringLiteral("ERROR"), QStringLiteral("Neuhvaćen izuzetak:\n") + trace);
            write_stderr(trace);
        } catch (...) {
        }
    }
    std::abort(); // into the crash log
}

QString library_version() {
    try {
        return QString::fromStdString(core::coolprop_version());
    } catch (...) {
        return QStringLiteral("?");
    }
}

#ifndef _WIN32
int crash_fd = -1;
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void write_fd(const char* text) {
    if (crash_fd >= 0)
        (void)!::write(crash_fd, text, std::strlen(text));
}

const char* signal_name(int sig) {
    switch (sig) {
    case SIGSEGV: return "SIGSEGV (segmentation fault)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (floating-point exception)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGABRT: return "SIGABRT (abort)";
    default: return "fatal signal";
    }
}

// Only async-signal-safe calls: write() and backtrace_symbols_fd() (backtrace() was called
// once at installation, so it needs no allocation here).
void on_fatal_signal(int sig) {
    write_fd("\nFatal signal: ");
    write_fd(signal_name(sig));
    write_fd("\nNative call stack of the faulting thread:\n");
    void* frames[128];
    const int n = backtrace(frames, 128);
    if (crash_fd >= 0)
        backtrace_symbols_fd(frames, n, crash_fd);
    write_fd("\n");
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}
#endif

} // namespace

// --- log file ---------------------------------------------------------------------------------

LogFile::LogFile(QString path, std::int64_t limit, int backups)
    : path_(std::move(path)), limit_(limit), backups_(backups),
      file_(std::make_unique<QFile>(path_)) {
    // Binary mode: the line endings are already the platform's (entry_bytes).
    file_->open(QIODevice::WriteOnly | QIODevice::Append);
}

LogFile::~LogFile() = default;

bool LogFile::is_open() const { return file_->isOpen(); }

QByteArray LogFile::entry_bytes(const QString& level, const QString& message) {
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss,zzz"));
    return with_line_ends(stamp + u' ' + level + QStringLiteral(" kelvaris: ") + message + u'\n');
}

bool LogFile::write(const QString& level, const QString& message) {
    const QByteArray entry = entry_bytes(level, message);
    QMutexLocker lock(&mutex_);
    if (!file_->isOpen() && !file_->open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    if (file_->size() + entry.size() >= limit_)
        rotate();
    const bool written = file_->write(entry) == entry.size();
    return file_->flush() && written;
}

void LogFile::rotate() {
    file_->close();
    // The log is moved aside first: when it cannot be moved (another process holds it), the
    // old files stay as they are, the entry is appended to the log and the next entry tries
    // again. Never truncate, never drop an entry.
    const QString moving = path_ + QStringLiteral(".rotating");
    QFile::remove(moving); // left over from an interrupted rotation
    if (QFile::rename(path_, moving)) {
        auto numbered = [&](int i) { return path_ + u'.' + QString::number(i); };
        // An old file is replaced only by the one moving up into its place.
        for (int i = backups_ - 1; i >= 1; --i)
            if (QFile::exists(numbered(i))) {
                QFile::remove(numbered(i + 1));
                QFile::rename(numbered(i), numbered(i + 1));
            }
        // ".1" still taken (an old file could not move up): the log goes back in place and
        // keeps growing, rather than waiting aside where the next rotation would delete it.
        if (!QFile::rename(moving, numbered(1)))
            QFile::rename(moving, path_);
    }
    file_->open(QIODevice::WriteOnly | QIODevice::Append);
}

// --- folders ----------------------------------------------------------------------------------

QString log_dir() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QString dir = QDir::cleanPath(QDir(base).filePath(QStringLiteral("logs")));
    QDir().mkpath(dir);
    return QDir::toNativeSeparators(dir);
}

QString log_path() {
    return QDir::toNativeSeparators(
        QDir::cleanPath(QDir(QDir::fromNativeSeparators(log_dir())).filePath("kelvaris.log")));
}

// --- handler ----------------------------------------------------------------------------------

void log_entry(const QString& level, const QString& message) {
    Logger& log = logger();
    if (!log.installed)
        return;
    if (!log.file || !log.file->write(level, message))
        write_stderr(QString::fromUtf8(LogFile::entry_bytes(level, message)));
}

namespace {

// The application's name and version for the start line that library_ready() writes.
QString pending_start;

QString crash_log_path() {
    return QDir(QDir::fromNativeSeparators(log_dir()))
        .filePath(QStringLiteral("kelvaris_crash.log"));
}

} // namespace

void install(const QString& app_name, const QString& version, bool with_library) {
    Logger& log = logger();
    log.file.reset();
    log.installed = true;
    try {
        auto file = std::make_unique<LogFile>(log_path());
        if (file->is_open())
            log.file = std::move(file);
    } catch (...) {
        // An unwritable folder never stops the start; entries go to the error stream.
    }
    pending_start = app_name + u' ' + version;
    try {
        // The interpreter's part is hooked by library_ready().
        install_crash_log(crash_log_path(), /*with_library=*/false);
    } catch (...) {
    }
    std::set_terminate(on_terminate);
    if (with_library)
        library_ready();
}

void library_ready() {
    const QString start = QStringLiteral("Start ") + pending_start + QStringLiteral(" | Qt ") +
                          QString::fromLatin1(qVersion()) + QStringLiteral(" | CoolProp ") +
                          library_version() + QStringLiteral(" | ") +
                          QSysInfo::prettyProductName() + u' ' + QSysInfo::kernelType() + u' ' +
                          QSysInfo::kernelVersion();
    log_entry(QStringLiteral("INFO"), start);
    try {
        if (const std::string notice = core::native_table_notice(); !notice.empty())
            log_entry(QStringLiteral("WARNING"), QString::fromStdString(notice));
    } catch (...) { // a library that did not load has said so already
    }
#ifndef _WIN32
    if (crash_fd >= 0) {
        try {
            core::enable_library_fault_handler(crash_fd);
        } catch (...) {
        }
    }
#endif
}

QString trace_text(std::exception_ptr error, const QString& context) {
    QString text;
    if (!context.isEmpty())
        text += QStringLiteral("In: ") + context + u'\n';
    append_error(text, std::move(error), 0);
    return text;
}

void report(std::exception_ptr error, const QString& context) noexcept {
    try {
        const QString trace = trace_text(std::move(error), context);
        log_entry(QStringLiteral("ERROR"), QStringLiteral("Neuhvaćen izuzetak:\n") + trace);
        write_stderr(trace);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        if (QThread::currentThread() != app->thread()) {
            QMetaObject::invokeMethod(
                app, [trace] { show_box_noexcept(trace); }, Qt::QueuedConnection);
            return;
        }
        show_box_noexcept(trace);
    } catch (...) {
        write_stderr(QStringLiteral("kelvaris: the error handler failed\n"));
    }
}

bool box_showing() { return showing; }

void run_thread_body(const std::function<void()>& body, const QString& context) noexcept {
    try {
        body();
    } catch (...) {
        report(std::current_exception(), context);
    }
}

bool install_crash_log(const QString& path, bool with_library) {
#ifndef _WIN32
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    if (crash_fd >= 0)
        ::close(crash_fd);
    crash_fd = fd;

    // A stack overflow leaves no stack to run the handler on.
    static char alt_stack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = alt_stack;
    ss.ss_size = sizeof alt_stack;
    sigaltstack(&ss, nullptr);
    void* warm_up[1];
    backtrace(warm_up, 1); // loads libgcc now, not inside the signal handler

    struct sigaction action {};
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK | SA_NODEFER;
    for (int sig : FATAL_SIGNALS)
        sigaction(sig, &action, nullptr);
    int library_fd = crash_fd;
#else
    const int library_fd = -1;
    if (!QFile(path).open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
#endif
    if (with_library && library_fd >= 0) {
        try {
            // The interpreter's handler dumps every Python thread, then hands the signal on
            // to the handler above.
            core::enable_library_fault_handler(library_fd);
        } catch (...) {
        }
    }
    return true;
}

bool deliver_guarded(QApplication* app, QObject* receiver, QEvent* event) noexcept {
    try {
        return app->QApplication::notify(receiver, event);
    } catch (...) {
        report(std::current_exception(), QStringLiteral("event delivery"));
        return false;
    }
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    return deliver_guarded(this, receiver, event);
}

} // namespace kelvaris::gui

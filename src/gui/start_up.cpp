#include "gui/start_up.h"

#include "core/coolprop.h"
#include "core/fluids.h"
#include "core/properties.h"
#include "core/version.h"
#include "gui/error_handler.h"
#include "gui/i18n.h"
#include "gui/main_window.h"
#include "gui/main_window/util.h"
#include "gui/paths.h"
#include "gui/splash.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLocale>
#include <QStringDecoder>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <future>
#include <memory>

#ifdef Q_OS_WIN
#include <shobjidl.h>
#endif

namespace kelvaris::gui {
namespace {

// Loading the library costs seconds (its first call reads every fluid); the catalogue is built
// right after it, on the same thread, so the interface thread never waits for either.
void load_library() {
    core::start_property_library();
    (void)core::list_fluids();
}

// Waits for `work` while the interface keeps painting and answering events.
void wait_answering_events(std::future<void>& work) {
    using namespace std::chrono_literals;
    while (work.wait_for(5ms) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

void prepare_process() {
    // numpy otherwise starts one thread per core when it is imported.
    qputenv("OPENBLAS_NUM_THREADS", "1");
#ifdef Q_OS_WIN
    // The result is of no interest: without its own identity the program still runs.
    SetCurrentProcessExplicitAppUserModelID(
        (QString::fromUtf8(core::APP_NAME) + u'.' + QString::fromUtf8(core::VERSION))
            .toStdWString()
            .c_str());
#endif
    paths::init();
}

bool load_stylesheet(QApplication& app) {
    const QString path = paths::resource_path(QStringLiteral("style.qss"));
    QString reason;
    QString text;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = path + QStringLiteral(": ") + file.errorString();
    } else {
        const QByteArray bytes = file.readAll();
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8(bytes);
        if (file.error() != QFileDevice::NoError)
            reason = path + QStringLiteral(": ") + file.errorString();
        else if (utf8.hasError())
            reason = path + QStringLiteral(": not valid UTF-8 text");
    }
    if (!reason.isEmpty()) {
        // Not through the log: a message handler might send a log line elsewhere.
        std::fputs(("Upozorenje: stil nije učitan (" + reason + ")\n").toUtf8().constData(),
                   stderr);
        return false;
    }
    text.replace(QStringLiteral("@ICONS@"), QDir::fromNativeSeparators(paths::icons_dir()));
    app.setStyleSheet(text);
    return true;
}

int run_program(QApplication& app) { return run_program(app, load_library); }

int run_program(QApplication& app, const std::function<void()>& load) {
    // The application object sets LC_ALL from the environment; numbers must not follow it,
    // and the library may read numbers with the C library. Before the worker starts.
    std::setlocale(LC_NUMERIC, "C");
    std::future<void> library = std::async(std::launch::async, load);

    const QString app_name = QString::fromUtf8(core::APP_NAME);
    const QString version = QString::fromUtf8(core::VERSION);
    QApplication::setApplicationName(app_name);
    QApplication::setApplicationVersion(version);
    QApplication::setOrganizationName(app_name);
    QApplication::setWindowIcon(QIcon(paths::icon_path(QStringLiteral("app_icon.png"))));
    install(app_name, version, /*with_library=*/false);

    std::unique_ptr<SplashScreen> splash;
    std::unique_ptr<MainWindow> window;
    try {
        QLocale::setDefault(QLocale(QLocale::Bosnian, QLocale::BosniaAndHerzegowina));
        load_stylesheet(app);
        install_translators(&app);
        splash = std::make_unique<SplashScreen>();
        splash->show();
        splash->step(
            QCoreApplication::translate("SplashScreen", "Učitavanje biblioteke CoolProp..."), 30);
        // The window's widgets are built while the worker loads the library; the splash
        // answers events between the steps.
        std::exception_ptr window_failure;
        try {
            window = std::make_unique<MainWindow>(MainWindow::WidgetsFirst{},
                                                  [] { QCoreApplication::processEvents(); });
        } catch (...) {
            window_failure = std::current_exception();
        }
        // A window that could not be built is reported once the load has ended, as when the
        // window came after the load: a failed load is the one reported, and the log's start
        // line comes first.
        wait_answering_events(library);
        library_ready();
        library.get(); // a failed load leaves here
        if (window_failure)
            std::rethrow_exception(window_failure);
        splash->step(QCoreApplication::translate("SplashScreen", "Priprema glavnog prozora..."),
                     70);
        window->attach_engine(core::default_engine());
        splash->step(QCoreApplication::translate("SplashScreen", "Spremno."), 100);
        window->showMaximized();
        splash->finish();
        splash.reset();
    } catch (...) {
        // The splash stays on top of everything: close it, or the error box hides behind it.
        if (splash)
            splash->close();
        report(std::current_exception(), QStringLiteral("start-up"));
        return 1;
    }
    // Closed while the splash was still waiting: nothing is left to run the loop for.
    if (window->isHidden())
        return 0;
    // Opened in the shown window, with no question (it has no changes yet); a file that is no
    // project gets the window's own warning and the program runs on.
    if (const std::optional<QString> project = pick_project_arg(QCoreApplication::arguments()))
        guarded("MainWindow: command-line project", [&] { window->open_project(*project); });
    return app.exec();
}

} // namespace kelvaris::gui

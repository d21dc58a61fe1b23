// The program's start, each in a fresh process: the splash steps in order, the window shown
// and closed with exit status 0, a project named on the command line in the shown window, a
// layout or a library that cannot load ending with its box and status 1, the window's widgets
// built without the library, and the built program itself without its style sheet.
#include "child_process.h"
#include "core/errors.h"
#include "core/properties.h"
#include "core/version.h"
#include "gui/compare_panel.h"
#include "gui/i18n.h"
#include "gui/main_window.h"
#include "gui/paths.h"
#include "gui/splash.h"
#include "gui/start_up.h"
#include "gui/ui_loader.h"
#include "program_folder.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <functional>

namespace gui = kelvaris::gui;

namespace {

template <class T> T* visible_top_level() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// Calls `check` after every event the application delivers, while it lives.
class EveryEvent : public QObject {
public:
    explicit EveryEvent(std::function<void()> check) : check_(std::move(check)) {
        qApp->installEventFilter(this);
    }
    ~EveryEvent() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent*) override {
        check_();
        return false;
    }

private:
    std::function<void()> check_;
};

// Notes, when the error box comes, whether the splash is still in front, and the box's trace.
struct ErrorBoxPrompt : kelvaris::test::ScriptedPrompt {
    bool splash_in_front = false;
    QString trace;
    bool critical_with_action(const QString& title, const QString& text, const QString& details,
                              const QString& action) override {
        splash_in_front = visible_top_level<SplashScreen>() != nullptr;
        trace = details;
        return ScriptedPrompt::critical_with_action(title, text, details, action);
    }
};

// Whether the property library has been loaded into this process: its extension module is
// then among the process's mappings.
bool library_loaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
    return maps.readAll().contains("/CoolProp/");
}

// The texts of a list's rows with their check marks.
QStringList rows_of(const QListWidget* list) {
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows << list->item(row)->text() + (list->item(row)->checkState() == Qt::Checked
                                               ? QStringLiteral(" [x]")
                                               : QString());
    return rows;
}

} // namespace

// --- run in child processes by the tests below --------------------------------------------------

TEST(StartUp, DISABLED_StepsThroughTheSplashToTheWindowAndEndsWithZero) {
    kelvaris::test::ScriptedPrompt prompt;
    gui::ScopedPrompt scoped(prompt);
    QStringList steps;
    bool window_before_splash_closed = false;
    bool window_built_while_loading = false;
    const EveryEvent watch([&] {
        if (SplashScreen* splash = visible_top_level<SplashScreen>()) {
            const QString text = gui::ui_child<QLabel>(splash, u"label_status")->text();
            if (!text.isEmpty() && (steps.isEmpty() || steps.back() != text))
                steps << text;
            // Top-level widgets include hidden ones: the window under construction.
            if (steps.size() == 1)
                for (QWidget* w : QApplication::topLevelWidgets())
                    window_built_while_loading =
                        window_built_while_loading || qobject_cast<MainWindow*>(w) != nullptr;
            window_before_splash_closed =
                window_before_splash_closed || visible_top_level<MainWindow>() != nullptr;
        } else if (MainWindow* window = visible_top_level<MainWindow>()) {
            QTimer::singleShot(0, window, [window] { window->close(); });
        }
    });
    EXPECT_EQ(gui::run_program(*qApp), 0);
    EXPECT_EQ(steps, (QStringList{QString::fromUtf8("Učitavanje biblioteke CoolProp..."),
                                  QStringLiteral("Priprema glavnog prozora..."),
                                  QStringLiteral("Spremno.")}));
    EXPECT_TRUE(window_before_splash_closed); // shown maximised behind the splash
    EXPECT_TRUE(window_built_while_loading);
    EXPECT_TRUE(prompt.calls.empty());
}

TEST(StartUp, DISABLED_WindowClosedWhileTheSplashWaitsEndsTheProgram) {
    const EveryEvent watch([] {
        if (visible_top_level<SplashScreen>())
            if (MainWindow* window = visible_top_level<MainWindow>())
                window->close();
    });
    // Without the check after the splash, the event loop would run on with no window.
    EXPECT_EQ(gui::run_program(*qApp), 0);
}

TEST(StartUp, DISABLED_LayoutThatCannotLoadEndsWithOneAfterTheErrorBox) {
    ErrorBoxPrompt prompt;
    gui::ScopedPrompt scoped(prompt);
    const ProgramFolder folder({{QStringLiteral("ui/main_window.ui"), {}}});
    const UsingProgramFolder use(folder);
    EXPECT_EQ(gui::run_program(*qApp), 1);
    EXPECT_EQ(prompt.of_kind(QStringLiteral("critical")).size(), 1u);
    EXPECT_FALSE(prompt.splash_in_front);
}

// Started with a project file among its arguments (after gtest's own): the shown window holds
// the project once the start is over.
TEST(StartUp, DISABLED_ProjectOnTheCommandLineIsInTheShownWindow) {
    kelvaris::test::ScriptedPrompt prompt;
    gui::ScopedPrompt scoped(prompt);
    bool seen = false;
    // Looked at from the event loop, once the open that named the project has returned.
    const auto look_at = [&](MainWindow* window) {
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Kelvaris ") +
                                             QString::fromUtf8(kelvaris::core::VERSION) +
                                             QString::fromUtf8(" — plant.kvrs"));
        ASSERT_TRUE(window->entry);
        EXPECT_EQ(window->entry->id, "HEOS::R134a");
        EXPECT_EQ(window->ui.valueName->text(), QStringLiteral("R134a"));
        EXPECT_EQ(window->ui.listFluids->currentItem()->text(), QStringLiteral("R134a"));
        ASSERT_TRUE(window->state_result);
        EXPECT_NEAR(*window->state_result->r.props["T"], 300.0, 1e-9);
        EXPECT_NEAR(*window->state_result->r.props["P"], 5e5, 1e-6);
        ASSERT_EQ(window->fluid_points.size(), 1u);
        EXPECT_EQ(window->fluid_points[0].values[0], (std::pair<std::string, double>{"P", 2e5}));
        ASSERT_EQ(window->ui.listPoints->count(), 1);
        EXPECT_TRUE(window->ui.listPoints->item(0)->text().startsWith(
            QString::fromUtf8("1:  T = 6,85 °C  p = 2 bar")))
            << window->ui.listPoints->item(0)->text().toStdString();
    };
    const EveryEvent watch([&] {
        MainWindow* window = visible_top_level<MainWindow>();
        if (seen || visible_top_level<SplashScreen>() || !window || !window->project_path)
            return;
        seen = true;
        QTimer::singleShot(0, window, [&look_at, window] {
            look_at(window);
            window->close();
        });
    });
    // A window that never gets the project still ends the run.
    QTimer::singleShot(60000, qApp, [] {
        if (MainWindow* window = visible_top_level<MainWindow>())
            window->close();
    });
    EXPECT_EQ(gui::run_program(*qApp), 0);
    EXPECT_TRUE(seen) << "the window never held the project";
    EXPECT_TRUE(prompt.calls.empty());
}

TEST(StartUp, DISABLED_LibraryThatCannotLoadEndsWithOneAfterItsErrorBox) {
    ErrorBoxPrompt prompt;
    gui::ScopedPrompt scoped(prompt);
    const char* reason = "cannot load the property library: No module named 'CoolProp'";
    EXPECT_EQ(gui::run_program(*qApp, [reason] { throw kelvaris::core::LibraryFault(reason); }), 1);
    EXPECT_EQ(prompt.of_kind(QStringLiteral("critical")).size(), 1u);
    // The handler's own text for an error that escapes the start, with the load's message.
    EXPECT_TRUE(prompt.trace.startsWith(QStringLiteral("In: start-up\n")))
        << prompt.trace.toStdString();
    EXPECT_TRUE(prompt.trace.contains(QString::fromLatin1(reason))) << prompt.trace.toStdString();
    EXPECT_FALSE(prompt.splash_in_front);
    EXPECT_EQ(visible_top_level<MainWindow>(), nullptr);
}

// The start's two parts against the window built whole, over the same stored choices: the
// first part reaches no library, and after the second the two windows show the same.
TEST(StartUp, DISABLED_WindowBuiltInTwoPartsMatchesTheWholeOneAndItsFirstPartNeedsNoLibrary) {
    QSplitter splitter;
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    splitter.setSizes({250, 1170});
    QWidget sized;
    sized.setGeometry(40, 60, 900, 700);
    {
        const std::unique_ptr<QSettings> stored = gui::settings();
        stored->setValue(QStringLiteral("fluid/id"), QStringLiteral("HEOS::R134a"));
        stored->setValue(QStringLiteral("state/pair"), QStringLiteral("PH"));
        stored->setValue(QStringLiteral("state/P"), 5e5);
        stored->setValue(QStringLiteral("state/H"), 4.2e5);
        stored->setValue(QStringLiteral("ui/units"),
                         QStringLiteral(R"({"temperature": "K", "pressure": "kPa"})"));
        stored->setValue(QStringLiteral("compare/fluids"),
                         QStringLiteral(R"(["HEOS::R32", "HEOS::Water"])"));
        stored->setValue(QStringLiteral("ui/splitter"), splitter.saveState());
        stored->setValue(QStringLiteral("ui/geometry"), sized.saveGeometry());
    }
    ASSERT_FALSE(library_loaded()) << "loaded before the test: it would prove nothing";

    int steps = 0;
    MainWindow parts(MainWindow::WidgetsFirst{}, [&steps] { ++steps; });
    EXPECT_FALSE(library_loaded());
    EXPECT_GE(steps, 4); // the layout, each panel, the set-up
    EXPECT_EQ(parts.units["temperature"], "K");
    const QByteArray restored_splitter = parts.ui.splitter->saveState();
    const QRect restored_geometry = parts.geometry();
    parts.attach_engine(kelvaris::core::default_engine());
    EXPECT_TRUE(library_loaded());

    MainWindow whole;
    ASSERT_TRUE(parts.entry && parts.state_result);
    EXPECT_EQ(parts.entry->id, "HEOS::R134a");
    EXPECT_EQ(parts.ui.comboPair->currentData().toString(), QStringLiteral("PH"));
    EXPECT_EQ(parts.entry->id, whole.entry->id);
    const gui::StateRows shown = parts._state_rows();
    EXPECT_EQ(shown.headers, whole._state_rows().headers);
    EXPECT_EQ(shown.rows, whole._state_rows().rows);
    EXPECT_EQ(parts.ui.statusbar->currentMessage(), whole.ui.statusbar->currentMessage());
    EXPECT_EQ(parts.ui.listFluids->count(), whole.ui.listFluids->count());
    EXPECT_EQ(restored_geometry, whole.geometry());
    EXPECT_EQ(restored_splitter, whole.ui.splitter->saveState());
    EXPECT_EQ(parts.windowTitle(), whole.windowTitle());
    EXPECT_FALSE(parts._dirty);
    EXPECT_FALSE(parts._loading);
    const auto* compared = gui::ui_child<QListWidget>(parts.ui.comparePanel, u"listCmpFluids");
    EXPECT_GT(compared->count(), 100);
    EXPECT_EQ(rows_of(compared),
              rows_of(gui::ui_child<QListWidget>(whole.ui.comparePanel, u"listCmpFluids")));
    EXPECT_EQ(rows_of(compared).filter(QStringLiteral(" [x]")).size(), 2);
    EXPECT_EQ(gui::ui_child<QLabel>(parts.ui.comparePanel, u"labelCmpSelected")->text(),
              gui::ui_child<QLabel>(whole.ui.comparePanel, u"labelCmpSelected")->text());
}

// --- the parents -------------------------------------------------------------------------------

TEST(StartUp, SplashStepsWindowAndExitStatusZero) {
    const ChildResult child = run_child_test(QStringLiteral("StartUp.DISABLED_") +
                                             "StepsThroughTheSplashToTheWindowAndEndsWithZero");
    EXPECT_EQ(child.exit_code, 0) << child.out.toStdString() << child.err.toStdString();
}

TEST(StartUp, WindowClosedDuringTheSplashEndsWithZero) {
    const ChildResult child = run_child_test(QStringLiteral("StartUp.DISABLED_") +
                                             "WindowClosedWhileTheSplashWaitsEndsTheProgram");
    EXPECT_EQ(child.exit_code, 0) << child.out.toStdString() << child.err.toStdString();
}

TEST(StartUp, BrokenLayoutEndsWithStatusOne) {
    const ChildResult child = run_child_test(QStringLiteral("StartUp.DISABLED_") +
                                             "LayoutThatCannotLoadEndsWithOneAfterTheErrorBox");
    EXPECT_EQ(child.exit_code, 0) << child.out.toStdString() << child.err.toStdString();
}

TEST(StartUp, ProjectNamedOnTheCommandLineOpensInTheShownWindow) {
    QTemporaryDir dir;
    QFile project(dir.filePath(QStringLiteral("plant.kvrs")));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write(R"({"app": "Kelvaris", "schema": 1, "data": {
        "fluid": {"id": "HEOS::R134a"},
        "state": {"pair": "PT", "values": {"P": 500000.0, "T": 300.0}},
        "fluid_points": [{"pair": "PT", "values": {"P": 200000.0, "T": 280.0}}]}})");
    project.close();
    const ChildResult child = run_child_test(
        QStringLiteral("StartUp.DISABLED_ProjectOnTheCommandLineIsInTheShownWindow"), {}, {},
        {QStringLiteral("--no-such-option"), dir.filePath(QStringLiteral("missing.kvrs")),
         project.fileName()});
    EXPECT_EQ(child.exit_code, 0) << child.out.toStdString() << child.err.toStdString();
}

TEST(StartUp, LibraryThatCannotLoadEndsWithStatusOne) {
    const ChildResult child = run_child_test(QStringLiteral("StartUp.DISABLED_") +
                                             "LibraryThatCannotLoadEndsWithOneAfterItsErrorBox");
    EXPECT_EQ(child.exit_code, 0) << child.out.toStdString() << child.err.toStdString();
}

TEST(StartUp, WindowBuiltInTwoPartsMatchesTheWholeOne) {
    const ChildResult child =
        run_child_test(QStringLiteral("StartUp.DISABLED_") +
                       "WindowBuiltInTwoPartsMatchesTheWholeOneAndItsFirstPartNeedsNoLibrary");
    EXPECT_EQ(child.exit_code, 0) << child.out.toStdString() << child.err.toStdString();
}

// The built program, copied with its folders but without its style sheet and started with a
// project file: it says once on the error stream that the style is missing, starts anyway and
// opens the project, which stores the project's fluid and its folder in the settings.
TEST(StartUp, ProgramWithoutItsStyleSheetWarnsOnceAndStarts) {
    const ProgramFolder folder({{QStringLiteral("resources/style.qss"), {}}});
    const QString program = folder.path(QStringLiteral("kelvaris"));
    ASSERT_TRUE(
        QFile::copy(QDir(gui::paths::base_dir()).filePath(QStringLiteral("kelvaris")), program));
    QFile project(folder.path(QStringLiteral("plant.kvrs")));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write(R"({"app": "Kelvaris", "schema": 1, "data": {"fluid": {"id": "HEOS::R134a"}}})");
    project.close();

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* key : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                            "XDG_RUNTIME_DIR"}) {
        const QString dir = home.filePath(QString::fromLatin1(key));
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QString::fromLatin1(key), dir);
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(program, {project.fileName()});
    ASSERT_TRUE(child.waitForStarted());

    // The settings reach their file once the running program is idle.
    const QString stored_settings = QDir(home.filePath(QStringLiteral("XDG_CONFIG_HOME")))
                                        .filePath(QStringLiteral("Kelvaris/Kelvaris.conf"));
    const QByteArray opened = "last_dir=" + QFileInfo(project.fileName()).absolutePath().toUtf8();
    QElapsedTimer clock;
    clock.start();
    QByteArray stored;
    while (clock.elapsed() < 90000 && !stored.contains(opened)) {
        child.waitForFinished(200);
        QFile file(stored_settings);
        if (file.open(QIODevice::ReadOnly))
            stored = file.readAll();
        if (child.state() == QProcess::NotRunning)
            break;
    }
    const bool still_running = child.state() == QProcess::Running;
    child.kill();
    child.waitForFinished();
    EXPECT_TRUE(still_running) << "the program ended early";
    EXPECT_TRUE(stored.contains(opened)) << stored.toStdString();
    EXPECT_TRUE(stored.contains("id=HEOS::R134a")) << stored.toStdString();

    int warnings = 0;
    for (const QString& line : QString::fromUtf8(child.readAllStandardError()).split(u'\n'))
        if (line.startsWith(QString::fromUtf8("Upozorenje: stil nije učitan ("))) {
            ++warnings;
            EXPECT_TRUE(line.contains(folder.path(QStringLiteral("resources/style.qss"))));
            EXPECT_TRUE(line.endsWith(u')'));
        }
    EXPECT_EQ(warnings, 1);
}

// The program's start, each in a fresh process: the splash steps in order, the window shown
// and closed with exit status 0, a layout that cannot load ending with its box and status 1,
// and the built program itself without its style sheet.
#include "child_process.h"
#include "core/version.h"
#include "gui/main_window.h"
#include "gui/paths.h"
#include "gui/splash.h"
#include "gui/start_up.h"
#include "gui/ui_loader.h"
#include "program_folder.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <functional>

namespace gui = kelvaris::gui;

namespace {

template <class T>
T* visible_top_level() {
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

} // namespace

// --- run in child processes by the tests below --------------------------------------------------

TEST(StartUp, DISABLED_StepsThroughTheSplashToTheWindowAndEndsWithZero) {
    kelvaris::test::ScriptedPrompt prompt;
    gui::ScopedPrompt scoped(prompt);
    QStringList steps;
    bool window_before_splash_closed = false;
    const EveryEvent watch([&] {
        if (SplashScreen* splash = visible_top_level<SplashScreen>()) {
            const QString text = gui::ui_child<QLabel>(splash, u"label_status")->text();
            if (!text.isEmpty() && (steps.isEmpty() || steps.back() != text))
                steps << text;
            window_before_splash_closed = window_before_splash_closed ||
                                          visible_top_level<MainWindow>() != nullptr;
        } else if (MainWindow* window = visible_top_level<MainWindow>()) {
            QTimer::singleShot(0, window, [window] { window->close(); });
        }
    });
    EXPECT_EQ(gui::run_program(*qApp), 0);
    EXPECT_EQ(steps, (QStringList{QString::fromUtf8("Učitavanje biblioteke CoolProp..."),
                                  QStringLiteral("Priprema glavnog prozora..."),
                                  QStringLiteral("Spremno.")}));
    EXPECT_TRUE(window_before_splash_closed); // shown maximised behind the splash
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
    struct Prompt : kelvaris::test::ScriptedPrompt {
        bool splash_in_front = false;
        bool critical_with_action(const QString& title, const QString& text, const QString& d,
                                  const QString& a) override {
            splash_in_front = visible_top_level<SplashScreen>() != nullptr;
            return ScriptedPrompt::critical_with_action(title, text, d, a);
        }
    } prompt;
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
        EXPECT_EQ(window->windowTitle(),
                  QString::fromUtf8("Kelvaris ") + QString::fromUtf8(kelvaris::core::VERSION) +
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

// --- the parents -------------------------------------------------------------------------------

TEST(StartUp, SplashStepsWindowAndExitStatusZero) {
    const ChildResult child =
        run_child_test(QStringLiteral("StartUp.DISABLED_") + "StepsThroughTheSplashToTheWindowAndEndsWithZero");
    EXPECT_EQ(child.exit_code, 0) << child.out.toStdString() << child.err.toStdString();
}

TEST(StartUp, WindowClosedDuringTheSplashEndsWithZero) {
    const ChildResult child =
        run_child_test(QStringLiteral("StartUp.DISABLED_") + "WindowClosedWhileTheSplashWaitsEndsTheProgram");
    EXPECT_EQ(child.exit_code, 0) << child.out.toStdString() << child.err.toStdString();
}

TEST(StartUp, BrokenLayoutEndsWithStatusOne) {
    const ChildResult child =
        run_child_test(QStringLiteral("StartUp.DISABLED_") + "LayoutThatCannotLoadEndsWithOneAfterTheErrorBox");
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

// The built program, copied with its folders but without its style sheet and started with a
// project file: it says once on the error stream that the style is missing, starts anyway and
// opens the project, which stores the project's fluid and its folder in the settings.
TEST(StartUp, ProgramWithoutItsStyleSheetWarnsOnceAndStarts) {
    const ProgramFolder folder({{QStringLiteral("resources/style.qss"), {}}});
    const QString program = folder.path(QStringLiteral("kelvaris"));
    ASSERT_TRUE(QFile::copy(QDir(gui::paths::base_dir()).filePath(QStringLiteral("kelvaris")),
                            program));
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

// A child of the start-up benchmark (bench_start_up.cpp): one fresh process per measurement,
// because the property library loads once per process.
//   kelvaris_start_up_child bare      the bare library load: the interpreter, the CoolProp
//                                     import and its first call, which reads every fluid
//   kelvaris_start_up_child program   the program's own start up to the shown main window
// Each prints its figures as name=value on one line.
#include "core/coolprop.h"
#include "gui/error_handler.h"
#include "gui/main_window.h"
#include "gui/paths.h"
#include "gui/splash.h"
#include "gui/start_up.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

namespace core = kelvaris::core;
namespace gui = kelvaris::gui;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

int bare(Clock::time_point t0) {
    qputenv("OPENBLAS_NUM_THREADS", "1"); // as the program starts it
    core::start_property_library();
    (void)core::property_library().props_si_scalar("Dmass", "P", 1e5, "T", 300, "HEOS::Water");
    std::printf("load_s=%.6f\n", seconds_since(t0));
    return 0;
}

// Watches the start: the moment the main window is shown, and the longest gap between two
// ticks of a 2 ms timer while the splash is up and the window not yet shown. Timer ticks come
// only from the event loop, so a gap is a stretch in which the interface thread answered no
// event (events sent directly while building widgets do not count as answering).
class StartWatch : public QObject {
public:
    explicit StartWatch(Clock::time_point t0) : t0_(t0) {
        qApp->installEventFilter(this);
        connect(&heartbeat_, &QTimer::timeout, this, [this] {
            const Clock::time_point now = Clock::now();
            if (splash_seen_ && window_s_ == 0)
                longest_ = std::max(longest_, std::chrono::duration<double>(now - last_).count());
            last_ = now;
        });
        heartbeat_.start(2);
    }
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() != QEvent::Show)
            return false;
        if (!splash_seen_ && qobject_cast<SplashScreen*>(target)) {
            splash_seen_ = true;
            last_ = Clock::now();
        }
        if (window_s_ == 0 && qobject_cast<MainWindow*>(target)) {
            window_s_ = seconds_since(t0_);
            // The stretch that ends with the window shown counts too.
            longest_ =
                std::max(longest_, std::chrono::duration<double>(Clock::now() - last_).count());
        }
        return false;
    }
    double window_s() const { return window_s_; }
    double longest_s() const { return longest_; }

private:
    Clock::time_point t0_;
    Clock::time_point last_ = Clock::now();
    QTimer heartbeat_;
    bool splash_seen_ = false;
    double window_s_ = 0;
    double longest_ = 0;
};

int program(int argc, char** argv, Clock::time_point t0) {
    gui::prepare_process();
    gui::paths::init_from(QString::fromUtf8(KELVARIS_BIN_DIR "/kelvaris"));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    gui::GuardedApplication app(argc, argv);
    StartWatch watch(t0);
    QTimer closer; // the window closes once the splash has gone, ending the event loop
    QObject::connect(&closer, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<SplashScreen*>(w) && w->isVisible())
                return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(w) && w->isVisible())
                w->close();
    });
    closer.start(50);
    const int status = gui::run_program(app);
    std::printf("window_s=%.6f longest_ms=%.3f\n", watch.window_s(), watch.longest_s() * 1e3);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    const Clock::time_point t0 = Clock::now();
    if (argc >= 2 && std::strcmp(argv[1], "bare") == 0)
        return bare(t0);
    if (argc >= 2 && std::strcmp(argv[1], "program") == 0)
        return program(argc, argv, t0);
    std::fputs("usage: kelvaris_start_up_child bare|program\n", stderr);
    return 2;
}

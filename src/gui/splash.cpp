/*
 * Builds a frameless, topmost start-up dialog from a loaded layout and drives it from blocking
 * code: no event loop runs here, so step() and finish() pump the event queue themselves. The
 * layout must be loaded before the bind, which looks its children up by name.
 */
#include "gui/splash.h"

#include "core/version.h"
#include "gui/labels.h"
#include "gui/ui_loader.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>

void kelvaris::gui::SplashScreenUi::bind(const QWidget* form) {
    KELVARIS_UI_BIND_CHILDREN(KELVARIS_SPLASH_CHILDREN, form);
}

SplashScreen::SplashScreen()
    : QDialog(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    kelvaris::gui::load_ui("splash", this);
    ui.bind(this);
    ui.label_version->setText(kelvaris::gui::fill_placeholders(
        tr("Verzija {0}"), {QString::fromUtf8(kelvaris::core::VERSION)}));
    ui.progressBar->setRange(0, 100);
    timer_.start();
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashScreen::step(const QString& message, int value) {
    ui.label_status->setText(message);
    ui.progressBar->setValue(value);
    QApplication::processEvents();
}

void SplashScreen::finish() {
    ui.progressBar->setValue(100);
    QApplication::processEvents();
    // A start that took 1500 ms spends about 300 ms in this loop; one over 1800 ms skips it.
    while (timer_.elapsed() < MIN_DURATION_MS) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    close();
}

#include "gui/splash.h"

#include "core/version.h"
#include "gui/labels.h"
#include "gui/ui_loader.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>

SplashScreen::SplashScreen()
    : QDialog(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    using kelvaris::gui::ui_child;
    kelvaris::gui::load_ui("splash", this);
    label_status_ = ui_child<QLabel>(this, u"label_status");
    progress_ = ui_child<QProgressBar>(this, u"progressBar");
    ui_child<QLabel>(this, u"label_version")
        ->setText(kelvaris::gui::fill_placeholders(tr("Verzija {0}"),
                                                   {QString::fromUtf8(kelvaris::core::VERSION)}));
    progress_->setRange(0, 100);
    timer_.start();
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashScreen::step(const QString& message, int value) {
    label_status_->setText(message);
    progress_->setValue(value);
    QApplication::processEvents();
}

void SplashScreen::finish() {
    progress_->setValue(100);
    QApplication::processEvents();
    while (timer_.elapsed() < MIN_DURATION_MS) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    close();
}

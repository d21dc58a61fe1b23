#pragma once
// The start-up window: logo, version, progress and a status line. It repaints at once although
// the start-up work keeps the thread busy, and stays up at least MIN_DURATION_MS.

#include "gui/splash_ui.h"

#include <QDialog>
#include <QElapsedTimer>

class SplashScreen : public QDialog {
    Q_OBJECT
public:
    static constexpr int MIN_DURATION_MS = 1800;

    SplashScreen();

    // Shows `message` (already translated) and the percentage `value`, painted before return.
    void step(const QString& message, int value);
    // Sets 100 %, waits (answering events) until the splash has been up MIN_DURATION_MS,
    // then closes it.
    void finish();

private:
    QElapsedTimer timer_;
    kelvaris::gui::SplashScreenUi ui;
};

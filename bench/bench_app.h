#pragma once
// The one application object of the benchmarks that draw (the bench entry has none): made on
// the offscreen platform on first use and shared by every benchmark file; and a pointer move
// over a plot.
#define QCUSTOMPLOT_USE_LIBRARY
#include <qcustomplot.h>

#include <QApplication>
#include <QMouseEvent>

#include <clocale>

namespace kelvaris::bench {

inline QApplication& gui_application() {
    static int argc = 1;
    static char name[] = "kelvaris_bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: it must outlive every widget the benchmarks leave behind at exit.
    static QApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        return a;
    }();
    return *instance;
}

// One pointer move over the plot area, its crosshair redrawn at once; `step` walks the area.
inline void move_mouse(QCustomPlot* plot, int step) {
    const QRect area = plot->axisRect()->rect();
    const QPointF pos(area.left() + 10 + (step * 37) % (area.width() - 20),
                      area.top() + 10 + (step * 23) % (area.height() - 20));
    QMouseEvent move(QEvent::MouseMove, pos, plot->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    QApplication::sendPostedEvents(plot, QEvent::UpdateRequest);
}

} // namespace kelvaris::bench

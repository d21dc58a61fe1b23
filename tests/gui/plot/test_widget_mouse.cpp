// The diagram widget under the mouse: crosshair read-out, wheel zoom, reset and double click,
// driven with hand-built events on a shown widget.
#include "../scripted_prompt.h"
#include "widget_fixture.h"

#include "gui/error_handler.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <stdexcept>

using namespace plot_test;

namespace {

// A linear 0..100 × 0..100 chart in display units.
ChartSpec square_chart() {
    ChartSpec chart;
    ChartSpec::Curve c;
    c.x = {0, 50, 100};
    c.y = {0, 50, 100};
    chart.curves.push_back(c);
    chart.xlim = std::pair{0.0, 100.0};
    chart.ylim = std::pair{0.0, 100.0};
    return chart;
}

class Mouse : public ShownPlot {
protected:
    QPointF at(double x, double y) { return Probe::to_pixel(*w, x, y); }
    void move(QPointF pos) {
        QMouseEvent e(QEvent::MouseMove, pos, plot()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(plot(), &e);
    }
    void press(QPointF pos, Qt::MouseButton b, QEvent::Type type = QEvent::MouseButtonPress) {
        QMouseEvent e(type, pos, plot()->mapToGlobal(pos), b, b, Qt::NoModifier);
        QApplication::sendEvent(plot(), &e);
        QMouseEvent r(QEvent::MouseButtonRelease, pos, plot()->mapToGlobal(pos), b, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(plot(), &r);
    }
    void double_click(QPointF pos, Qt::MouseButton b) {
        press(pos, b);
        press(pos, b, QEvent::MouseButtonDblClick);
    }
    void wheel(QPointF pos, int dy) {
        QWheelEvent e(pos, plot()->mapToGlobal(pos), QPoint(), QPoint(0, dy), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot(), &e);
    }
    QString last(const QSignalSpy& spy) { return spy.last().at(0).toString(); }
};

} // namespace

TEST_F(Mouse, DiagramReadOutShowsAxesAndProviderLines) {
    PlotOptions opts;
    opts.x_symbol = "h";
    opts.y_symbol = "p";
    w->plot_diagram(ph_diagram(), units(), opts);
    Probe::settle();
    QSignalSpy moved(w.get(), &PlotWidget::cursorMoved);

    move(at(300, 10));
    ASSERT_EQ(moved.count(), 1);
    QStringList parts = last(moved).split("    ");
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(parts[0].startsWith("h = 30")) << parts[0].toStdString(); // about 300 kJ/kg
    EXPECT_TRUE(parts[0].endsWith(" kJ/kg"));
    EXPECT_TRUE(parts[1].startsWith("p = ")) << parts[1].toStdString();
    EXPECT_TRUE(parts[1].endsWith(" bar"));
    EXPECT_TRUE(Probe::crosshair_visible(*w));

    // The provider gets display units and adds its own lines below.
    double px = 0, py = 0;
    w->set_info_provider([&](double x, double y) {
        px = x;
        py = y;
        return QString("s = 1,2\nT = 5 °C");
    });
    move(at(300, 10));
    EXPECT_NEAR(px, 300, 1.0);
    EXPECT_NEAR(py, 10, 0.1);
    parts = last(moved).split("    ");
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[2], "s = 1,2");
    EXPECT_EQ(parts[3], "T = 5 °C");

    w->set_info_provider([](double, double) { return QString(); });
    move(at(300, 10));
    EXPECT_EQ(last(moved).split("    ").size(), 2);

    w->set_info_provider({});
}

// A provider that throws is a fault of the program: the error handler logs it and shows its
// box once, while the crosshair stays as it was and every move stays silent.
TEST_F(Mouse, FailingProviderIsReportedOnceAndLeavesTheCrosshair) {
    kelvaris::gui::install("Kelvaris", "1.0.0");
    kelvaris::test::ScriptedPrompt prompt;
    kelvaris::gui::ScopedPrompt scoped(prompt);
    w->plot_diagram(ph_diagram(), units(), {});
    Probe::settle();
    QSignalSpy moved(w.get(), &PlotWidget::cursorMoved);
    move(at(300, 10));
    ASSERT_EQ(moved.count(), 1);

    w->set_info_provider([](double, double) -> QString { throw std::runtime_error("boom"); });
    move(at(400, 20));
    move(at(450, 30));
    EXPECT_EQ(moved.count(), 1);
    EXPECT_NEAR(Probe::crosshair_point(*w).x(), 300, 1.0);
    EXPECT_EQ(prompt.of_kind("critical").size(), 1u);
    QFile log(kelvaris::gui::log_path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("PlotWidget crosshair read-out\nstd::runtime_error: boom"))
        << text.right(400).toStdString();

    // A new drawing reports a still failing provider again, once.
    w->plot_diagram(ph_diagram(), units(), {});
    Probe::settle();
    move(at(400, 20));
    move(at(450, 30));
    EXPECT_EQ(prompt.of_kind("critical").size(), 2u);
    w->set_info_provider({});
}

TEST_F(Mouse, DimensionlessAxisCarriesNoUnit) {
    auto data = simple_diagram("ts", "Q", "T", false, false, {0.1, 0.9}, {250, 400});
    data.type = "ts";
    PlotOptions opts;
    opts.x_symbol = "x";
    opts.y_symbol = "T";
    w->plot_diagram(data, units(), opts);
    Probe::settle();
    QSignalSpy moved(w.get(), &PlotWidget::cursorMoved);
    move(at(0.5, 50));
    ASSERT_EQ(moved.count(), 1);
    const QStringList parts = last(moved).split("    ");
    ASSERT_EQ(parts.size(), 2);
    EXPECT_FALSE(parts[0].endsWith(' ')) << parts[0].toStdString();
    EXPECT_TRUE(parts[0].startsWith("x = 0,5"));
}

TEST_F(Mouse, NoCrosshairWithoutDrawingOrPlot) {
    QSignalSpy moved(w.get(), &PlotWidget::cursorMoved);
    // Right after a new plot, before its first full draw: an empty read-out, no crosshair.
    w->plot_diagram(simple_diagram("prop_t", "T", "CP", false, false, {250, 400}, {1e3, 3e3}),
                    units(), {});
    move(QPointF(plot()->width() / 2.0, plot()->height() / 2.0));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(last(moved), "");
    EXPECT_FALSE(Probe::crosshair_visible(*w));

    // A message: every move says nothing.
    w->show_message("Poruka");
    Probe::settle();
    move(QPointF(plot()->width() / 2.0, plot()->height() / 2.0));
    EXPECT_EQ(last(moved), "");
    EXPECT_FALSE(Probe::crosshair_visible(*w));
}

TEST_F(Mouse, GenericChartBoxComesFromProvider) {
    w->plot_generic(square_chart());
    Probe::settle();
    QSignalSpy moved(w.get(), &PlotWidget::cursorMoved);
    move(at(30, 30));
    EXPECT_EQ(last(moved), "–");
    w->set_info_provider([](double, double) { return QString("φ = 50 %\nh = 40 kJ/kg"); });
    move(at(30, 30));
    EXPECT_EQ(last(moved), "φ = 50 %    h = 40 kJ/kg");
    // The provider survives a new drawing.
    w->plot_generic(square_chart());
    Probe::settle();
    move(at(30, 30));
    EXPECT_EQ(last(moved), "φ = 50 %    h = 40 kJ/kg");
    w->set_info_provider({});
}

TEST_F(Mouse, PropertyCurvesSnapToTheNearestCurve) {
    DiagramData data;
    data.type = "prop_t";
    data.x = "T";
    data.y = "CP";
    data.isolines.push_back(line("P", 1e5, 273.15, 373.15, 1000, 2000, false, 11));
    data.isolines.push_back(line("P", 2e5, 273.15, 373.15, 3000, 4000, false, 11));
    Isoline broken = line("P", 3e5, 273.15, 373.15, 0, 0, false, 11);
    for (double& y : broken.y)
        y = std::numeric_limits<double>::quiet_NaN(); // never chosen
    data.isolines.push_back(broken);
    PlotOptions opts;
    opts.x_symbol = "T";
    opts.y_symbol = "cp";
    opts.legend_labels = {"prva", "druga", "treća"};
    w->plot_diagram(data, units(), opts);
    Probe::settle();
    QSignalSpy moved(w.get(), &PlotWidget::cursorMoved);

    // Near the upper curve at 52 °C: the crosshair jumps to its sample at 50 °C.
    move(at(52, 3.4));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_DOUBLE_EQ(Probe::crosshair_point(*w).x(), 50.0);
    EXPECT_DOUBLE_EQ(Probe::crosshair_point(*w).y(), 3.5);
    EXPECT_EQ(last(moved), "T = 50 °C    cp = 3,5 kJ/(kg·K)    druga");
    // Halfway between the two: the curve drawn first wins.
    move(at(50, 2.5));
    EXPECT_TRUE(last(moved).endsWith("prva")) << last(moved).toStdString();
    // The box side follows the cursor: in the right 40 % it lies to the left of the point.
    move(at(95, 1.6));
    EXPECT_TRUE(Probe::crosshair_box(*w)->positionAlignment() & Qt::AlignRight);
    move(at(5, 1.6));
    EXPECT_TRUE(Probe::crosshair_box(*w)->positionAlignment() & Qt::AlignLeft);
}

TEST_F(Mouse, LeavingHidesSilentlyAndPicturesNeverShowTheCrosshair) {
    w->plot_diagram(ph_diagram(), units(), {});
    Probe::settle();
    QTemporaryDir dir;
    w->save(dir.filePath("clean.png"));
    move(at(300, 10));
    ASSERT_TRUE(Probe::crosshair_visible(*w));
    w->save(dir.filePath("moved.png"));
    EXPECT_FALSE(Probe::crosshair_visible(*w));
    EXPECT_EQ(QImage(dir.filePath("clean.png")), QImage(dir.filePath("moved.png")));

    QSignalSpy moved(w.get(), &PlotWidget::cursorMoved);
    move(at(300, 10));
    ASSERT_TRUE(Probe::crosshair_visible(*w));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(plot(), &leave);
    EXPECT_FALSE(Probe::crosshair_visible(*w));
    EXPECT_EQ(moved.count(), 1); // the move only; leaving says nothing

    // Off the plot area (over the tick labels): hidden, and an empty read-out.
    move(at(300, 10));
    move(QPointF(2, plot()->height() / 2.0));
    EXPECT_FALSE(Probe::crosshair_visible(*w));
    EXPECT_EQ(last(moved), "");

    // A full draw leaves a shown crosshair off the picture until the next move.
    move(at(300, 10));
    plot()->replot();
    EXPECT_FALSE(Probe::crosshair_layer(*w)->visible());
    move(at(310, 10));
    EXPECT_TRUE(Probe::crosshair_layer(*w)->visible());
}

TEST_F(Mouse, WheelZoomsAboutTheCursor) {
    struct Case {
        double c;
        int delta;
        std::pair<double, double> from, to;
    };
    const Case cases[] = {
        {50, 120, {0, 100}, {10, 90}}, {50, -120, {10, 90}, {0, 100}}, {10, 120, {0, 100}, {2, 82}},
        {50, 1, {0, 100}, {10, 90}}, // one event is one step, whatever its size
        {50, 0, {0, 100}, {0, 100}}, // a zero vertical delta is no step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.c) + " " + std::to_string(c.delta));
        ChartSpec chart = square_chart();
        chart.xlim = c.from;
        chart.ylim = c.from;
        w->plot_generic(chart);
        Probe::settle();
        wheel(at(c.c, c.c), c.delta);
        EXPECT_NEAR(Probe::xrange(*w).first, c.to.first, 1e-9);
        EXPECT_NEAR(Probe::xrange(*w).second, c.to.second, 1e-9);
        EXPECT_NEAR(Probe::yrange(*w).first, c.to.first, 1e-9);
        EXPECT_NEAR(Probe::yrange(*w).second, c.to.second, 1e-9);
    }
}

TEST_F(Mouse, WheelZoomsLogAxesByDecadesAndIgnoresTheRest) {
    w->plot_diagram(simple_diagram("pv", "v", "P", true, true, {1e-3, 1}, {1e4, 1e7}), units(), {});
    Probe::settle();
    plot()->xAxis->setRange(1, 10000);
    plot()->yAxis->setRange(1, 10000);
    plot()->replot();
    wheel(at(100, 100), 120);
    EXPECT_NEAR(Probe::xrange(*w).first, std::pow(10.0, 0.4), 1e-9);
    EXPECT_NEAR(Probe::xrange(*w).second, std::pow(10.0, 3.6), 1e-6);
    EXPECT_NEAR(Probe::yrange(*w).first, 2.512, 1e-3);
    EXPECT_NEAR(Probe::yrange(*w).second, 3981, 1.0);

    // Over the tick labels outside the plot area, or on a message: nothing.
    const auto before = Probe::xrange(*w);
    wheel(QPointF(2, plot()->height() / 2.0), 120);
    EXPECT_EQ(Probe::xrange(*w), before);
    w->show_message("Poruka");
    const auto message = Probe::xrange(*w);
    wheel(QPointF(plot()->width() / 2.0, plot()->height() / 2.0), 120);
    EXPECT_EQ(Probe::xrange(*w), message);
}

TEST_F(Mouse, ResetRestoresTheDrawnViewExactly) {
    w->plot_diagram(ph_diagram(), units(), {});
    Probe::settle();
    const auto home_x = Probe::xrange(*w), home_y = Probe::yrange(*w);
    const QPointF centre = at(400, 5);
    for (int i = 0; i < 3; ++i)
        wheel(centre, 120);
    ASSERT_NE(Probe::xrange(*w), home_x);
    w->reset_view();
    EXPECT_EQ(Probe::xrange(*w), home_x);
    EXPECT_EQ(Probe::yrange(*w), home_y);

    // A right press resets; so does each press of a right double click.
    wheel(centre, 120);
    press(centre, Qt::RightButton);
    EXPECT_EQ(Probe::xrange(*w), home_x);
    wheel(centre, 120);
    press(centre, Qt::RightButton, QEvent::MouseButtonDblClick);
    EXPECT_EQ(Probe::xrange(*w), home_x);
    // A middle click does nothing.
    wheel(centre, 120);
    const auto zoomed = Probe::xrange(*w);
    press(centre, Qt::MiddleButton);
    EXPECT_EQ(Probe::xrange(*w), zoomed);
    // Labels keep their data places through zoom and reset.
    EXPECT_FALSE(Probe::texts_at(*w, 7).empty());

    w->show_message("Poruka");
    const auto message = Probe::xrange(*w);
    w->reset_view();
    EXPECT_EQ(Probe::xrange(*w), message);
}

TEST_F(Mouse, LeftDoubleClickReportsDisplayUnits) {
    w->plot_generic(square_chart());
    Probe::settle();
    QSignalSpy clicked(w.get(), &PlotWidget::pointDoubleClicked);
    double_click(at(25, 75), Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1); // once, on the second press
    EXPECT_NEAR(clicked.last().at(0).toDouble(), 25, 1e-9);
    EXPECT_NEAR(clicked.last().at(1).toDouble(), 75, 1e-9);
    press(at(25, 75), Qt::LeftButton); // a single press: nothing
    EXPECT_EQ(clicked.count(), 1);
    double_click(QPointF(2, 2), Qt::LeftButton); // outside the plot area
    EXPECT_EQ(clicked.count(), 1);

    // On a message the coordinates mean nothing: no signal.
    w->show_message("Poruka");
    Probe::settle();
    double_click(QPointF(plot()->width() / 2.0, plot()->height() / 2.0), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

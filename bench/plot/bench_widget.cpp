// The diagram widget's drawing speed: the default p–h diagram of R134a with its isoline labels,
// and one crosshair move over it, each against a plain QCustomPlot replot of the same curves
// without labels in the same run.
#include "core/diagrams.h"
#include "core/properties.h"
#include "core/units.h"
#include "gui/plot_widget.h"

#include "../bench_app.h"

#include <benchmark/benchmark.h>

#define QCUSTOMPLOT_USE_LIBRARY
#include <qcustomplot.h>

#include <QApplication>
#include <QMouseEvent>

#include <clocale>
#include <ctime>
#include <memory>

namespace {

namespace core = kelvaris::core;

QApplication& app() { return kelvaris::bench::gui_application(); }

// The default p–h diagram of R134a, as the diagram tab asks for it.
const core::DiagramData& r134a_ph() {
    static const core::DiagramData data = [] {
        core::DiagramRequest request;
        request.fluid.name = "R134a";
        request.type = "ph";
        request.units = core::DEFAULT_UNITS();
        return core::compute_diagram(request);
    }();
    return data;
}

kelvaris::gui::PlotOptions options(bool labels) {
    kelvaris::gui::PlotOptions opts;
    opts.title = "R134a";
    opts.x_label = "h [kJ/kg]";
    opts.y_label = "p [bar]";
    opts.x_symbol = "h";
    opts.y_symbol = "p";
    opts.family_names = {{"T", "T"}, {"P", "p"}, {"Q", "x"}, {"S", "s"}};
    opts.dome_label = QString("zasićenje");
    opts.labels = labels;
    return opts;
}

std::unique_ptr<PlotWidget> shown_widget() {
    app();
    auto w = std::make_unique<PlotWidget>();
    w->resize(1000, 700);
    w->show();
    QCoreApplication::processEvents();
    return w;
}

// Baseline: the same curves in display units on a bare, shown QCustomPlot.
std::unique_ptr<QCustomPlot> plain_plot() {
    app();
    const core::DiagramData& d = r134a_ph();
    auto plot = std::make_unique<QCustomPlot>();
    plot->resize(1000, 700);
    plot->show();
    QCoreApplication::processEvents();
    auto add = [&](const std::vector<double>& x, const std::vector<double>& y) {
        auto* c = new QCPCurve(plot->xAxis, plot->yAxis);
        QVector<double> xs, ys;
        for (std::size_t i = 0; i < x.size(); ++i) {
            xs << core::from_si(x[i], "specific_energy", "kJ/kg");
            ys << core::from_si(y[i], "pressure", "bar");
        }
        c->setData(xs, ys);
    };
    for (const auto& l : d.isolines)
        add(l.x, l.y);
    add(d.dome->x, d.dome->y);
    plot->yAxis->setScaleType(QCPAxis::stLogarithmic);
    plot->yAxis->setTicker(QSharedPointer<QCPAxisTickerLog>::create());
    plot->rescaleAxes();
    return plot;
}

void BM_PlainReplot(benchmark::State& state) {
    auto plot = plain_plot();
    for (auto _ : state)
        plot->replot(QCustomPlot::rpImmediateRefresh);
}
BENCHMARK(BM_PlainReplot)->Unit(benchmark::kMillisecond);

// The whole drawing, with or without labels, until its final redraw has happened.
void BM_PlotDiagram(benchmark::State& state) {
    auto w = shown_widget();
    const core::DiagramData& d = r134a_ph();
    const auto opts = options(state.range(0) != 0);
    auto* plot = w->findChild<QCustomPlot*>();
    for (auto _ : state) {
        w->plot_diagram(d, core::DEFAULT_UNITS(), opts);
        plot->replot(QCustomPlot::rpImmediateRefresh); // the final deferred redraw, done now
    }
}
BENCHMARK(BM_PlotDiagram)->Arg(1)->Arg(0)->ArgName("labels")->Unit(benchmark::kMillisecond);

// A full redraw of the drawn diagram (what a zoom step or resize costs), for comparison with
// the crosshair move.
void BM_FullRedraw(benchmark::State& state) {
    auto w = shown_widget();
    w->plot_diagram(r134a_ph(), core::DEFAULT_UNITS(), options(true));
    auto* plot = w->findChild<QCustomPlot*>();
    for (auto _ : state)
        plot->replot(QCustomPlot::rpImmediateRefresh);
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

// One mouse move over the full diagram: the crosshair layer alone is redrawn.
void BM_CrosshairMove(benchmark::State& state) {
    auto w = shown_widget();
    w->plot_diagram(r134a_ph(), core::DEFAULT_UNITS(), options(true));
    auto* plot = w->findChild<QCustomPlot*>();
    plot->replot(QCustomPlot::rpImmediateRefresh);
    int step = 0;
    for (auto _ : state)
        kelvaris::bench::move_mouse(plot, step++);
}
BENCHMARK(BM_CrosshairMove)->Unit(benchmark::kMillisecond);

// The two figures as ratios in one run: the labelled drawing and one crosshair move, each over
// a plain replot of the same curves measured between them (processor time).
void BM_WidgetRatios(benchmark::State& state) {
    auto plain = plain_plot();
    auto w = shown_widget();
    const auto opts = options(true);
    auto* plot = w->findChild<QCustomPlot*>();
    auto cpu = [] { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; };
    double draw = 0, move = 0, base = 0;
    int step = 0;
    for (auto _ : state) {
        const double t0 = cpu();
        w->plot_diagram(r134a_ph(), core::DEFAULT_UNITS(), opts);
        plot->replot(QCustomPlot::rpImmediateRefresh);
        const double t1 = cpu();
        for (int i = 0; i < 20; ++i)
            kelvaris::bench::move_mouse(plot, step++);
        const double t2 = cpu();
        plain->replot(QCustomPlot::rpImmediateRefresh);
        const double t3 = cpu();
        draw += t1 - t0;
        move += (t2 - t1) / 20;
        base += t3 - t2;
    }
    state.counters["draw_ratio"] = base > 0 ? draw / base : 0;
    state.counters["move_ratio"] = base > 0 ? move / base : 0;
}
BENCHMARK(BM_WidgetRatios)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

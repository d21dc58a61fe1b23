// The main window's table and diagram tabs against the bare calculation in the same run:
// generating and showing a 5000-row table against `property_table` of the same request; the
// default p–h diagram of R134a drawn from the tab against `compute_diagram` plus
// `plot_diagram`; one crosshair read-out against the bare evaluation of its point; and the
// program's peak memory once every diagram type has been drawn. Ratios are in "ratio"; the two
// tabs with every worker against one worker in "x_one_worker".
#include "core/diagrams.h"
#include "core/properties.h"
#include "core/tables.h"
#include "gui/main_window.h"
#include "gui/number_spin_box.h"
#include "gui/paths.h"
#include "gui/plot_widget.h"

#include "../bench_app.h"
#include "../bench_timing.h"
#include "../bench_window.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <memory>

namespace {

namespace core = kelvaris::core;
namespace gui = kelvaris::gui;
using kelvaris::bench::gui_application;
using kelvaris::bench::shown_window;

template <class F> double seconds_of(F&& body) {
    const double start = kelvaris::bench::cpu_seconds();
    body();
    return kelvaris::bench::cpu_seconds() - start;
}

// "x_one_worker": the wall-clock time of the same work with every worker against one worker,
// the two runs taken in turn.
class WorkerFigure {
public:
    template <class F> void time(F&& body) {
        all_ += kelvaris::bench::wall_seconds_of(body);
        const kelvaris::bench::LibraryWorkers one(1);
        one_ += kelvaris::bench::wall_seconds_of(body);
    }
    void report(benchmark::State& st) const {
        st.counters["x_one_worker"] = one_ > 0 ? all_ / one_ : 0.0;
        st.counters["workers"] = static_cast<double>(core::library_workers());
    }

private:
    double all_ = 0;
    double one_ = 0;
};

void choose(QComboBox* combo, const char* key) {
    combo->setCurrentIndex(combo->findData(QString::fromLatin1(key)));
}

void BM_TableTab_5000Rows_VsPropertyTable(benchmark::State& st) {
    auto w = shown_window();
    w->ui.tabWidget->setCurrentWidget(w->ui.tabTables);
    choose(w->ui.comboTableKind, "isobar");
    // 6.85 °C (280 K) by 0.1 K: 5000 rows of water at 1 atm.
    w->ui.spinFrom->setValue(6.85);
    w->ui.spinTo->setValue(6.85 + 0.1 * 4999);
    w->ui.spinStep->setValue(0.1);
    w->generate_table();
    const core::PropertyTableRequest request = w->table_result->params;
    const auto generate = [&] {
        w->generate_table();
        QCoreApplication::processEvents(); // the view paints its first screen
    };
    double tab_s = 0, bare_s = 0;
    WorkerFigure workers;
    for (auto _ : st) {
        tab_s += seconds_of(generate);
        bare_s += seconds_of([&] { benchmark::DoNotOptimize(core::property_table(request)); });
        workers.time(generate);
    }
    st.counters["rows"] = double(w->table_result->table.rows);
    st.counters["ratio"] = bare_s > 0 ? tab_s / bare_s : 0.0;
    workers.report(st);
}
BENCHMARK(BM_TableTab_5000Rows_VsPropertyTable)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DiagramTab_DefaultPhR134a_VsComputeAndPlot(benchmark::State& st) {
    auto w = shown_window();
    w->ui.tabWidget->setCurrentWidget(w->ui.tabDiagram);
    w->_select_fluid_id(QStringLiteral("HEOS::R134a"));
    choose(w->ui.comboDiagram, "ph");
    w->draw_diagram();
    // The baseline draws the same request on a widget of the tab's size.
    core::DiagramRequest request;
    request.fluid = *w->fluid;
    request.type = "ph";
    request.units = w->units;
    request.families = std::vector<std::string>{"T", "S", "Q"};
    PlotWidget bare;
    bare.resize(w->ui.plotWidget->size());
    bare.show();
    gui::PlotOptions opts;
    opts.title = QStringLiteral("R134a — p–h");
    opts.x_label = QStringLiteral("h [kJ/kg]");
    opts.y_label = QStringLiteral("p [bar]");
    QCoreApplication::processEvents();
    const auto draw = [&] {
        w->draw_diagram();
        QCoreApplication::processEvents();
    };
    double tab_s = 0, bare_s = 0;
    WorkerFigure workers;
    for (auto _ : st) {
        tab_s += seconds_of(draw);
        bare_s += seconds_of([&] {
            bare.plot_diagram(core::compute_diagram(request), w->units, opts);
            QCoreApplication::processEvents();
        });
        workers.time(draw);
    }
    st.counters["ratio"] = bare_s > 0 ? tab_s / bare_s : 0.0;
    workers.report(st);
}
BENCHMARK(BM_DiagramTab_DefaultPhR134a_VsComputeAndPlot)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_DiagramTab_ReadOut_VsEvaluate(benchmark::State& st) {
    auto w = shown_window();
    w->draw_diagram(); // water, p–h
    // Inside the dome at 1 bar, 2000 kJ/kg.
    const auto inputs = *w->_point_inputs(2000.0, 1.0);
    double tab_s = 0, bare_s = 0;
    for (auto _ : st) {
        tab_s += seconds_of([&] { benchmark::DoNotOptimize(w->_crosshair_info(2000.0, 1.0)); });
        bare_s += seconds_of([&] {
            benchmark::DoNotOptimize(core::evaluate(
                *w->fluid, inputs.values[0].first, {inputs.values[0].second},
                inputs.values[1].first, {inputs.values[1].second}, {"T", "P", "H", "S", "Q"}));
        });
    }
    st.counters["us_per_move"] = st.iterations() ? tab_s / double(st.iterations()) * 1e6 : 0.0;
    st.counters["ratio"] = bare_s > 0 ? tab_s / bare_s : 0.0;
}
BENCHMARK(BM_DiagramTab_ReadOut_VsEvaluate)->Unit(benchmark::kMicrosecond)->Iterations(200);

// Run alone (--benchmark_filter=PeakMemory) for the program's own figure.
void BM_DiagramTab_PeakMemoryAfterEveryType(benchmark::State& st) {
    for (auto _ : st) {
        auto w = shown_window();
        w->ui.tabWidget->setCurrentWidget(w->ui.tabDiagram);
        for (const char* id :
             {"HEOS::Water", "HEOS::R134a", "HEOS::CarbonDioxide", "HEOS::R407C"}) {
            w->_select_fluid_id(QString::fromLatin1(id));
            for (int t = 0; t < w->ui.comboDiagram->count(); ++t) {
                w->ui.comboDiagram->setCurrentIndex(t);
                w->draw_diagram();
                QCoreApplication::processEvents();
            }
        }
        w->_select_fluid_id(QStringLiteral("INCOMP::MEG[]"));
        w->draw_diagram();
        QCoreApplication::processEvents();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    st.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}
BENCHMARK(BM_DiagramTab_PeakMemoryAfterEveryType)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// The humid-air tab with 20 items (10 points, 10 processes) on a shown Mollier chart:
// - a pressure edit to a new pressure (the whole list recomputed, the tables refilled and the
//   chart redrawn; goal: at most 277 calls, half of the 555 an edit once cost, and ratio ≤ 1.2),
//   against the bare humid-air calls for the same items and the same chart, timed in the same
//   iterations ("ratio"), with the library calls of each ("calls", "bare_calls");
// - one crosshair move with its read-out, against one full replot of the drawn chart ("ratio",
//   and the library calls per move).
#include "core/coolprop.h"
#include "core/humid_air.h"
#include "core/humid_air/items.h"
#include "core/properties.h"
#include "gui/humid_air_panel.h"

#include "gui/paths.h"

#include "../bench_app.h"
#include "bench_items.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

namespace core = kelvaris::core;
namespace ha = kelvaris::core::humid_air;
using ha::HaKey;
using json = nlohmann::ordered_json;

// The panel writes settings and loads its layout: a settings store of the bench's own, so no
// bench writes the user's settings, and the layout folder beside the program and the tests.
void start_panels() {
    static const bool started = [] {
        static char settings_dir[] = "/tmp/kelvaris-bench-XXXXXX";
        if (!mkdtemp(settings_dir))
            std::abort();
        setenv("XDG_CONFIG_HOME", settings_dir, 1);
        kelvaris::bench::gui_application();
        kelvaris::gui::paths::init_from(
            QDir(QCoreApplication::applicationDirPath()).filePath("../bin/kelvaris_bench"));
        return true;
    }();
    (void)started;
}

double cpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The tab on an engine that counts its library calls; the bare calls get one of their own.
struct ShownTab {
    core::CountingLibrary counting{core::property_library()};
    core::Engine engine{counting};
    core::CountingLibrary bare_counting{core::property_library()};
    core::Engine bare_engine{bare_counting};
    std::unique_ptr<HumidAirPanel> panel;
    QCustomPlot* canvas = nullptr;

    ShownTab() {
        start_panels();
        panel = std::make_unique<HumidAirPanel>(nullptr, engine);
        panel->resize(1200, 850);
        panel->set_units(std::nullopt);
        panel->show();
        panel->from_dict(json{{"items", kelvaris::bench::twenty_humid_items()}});
        if (panel->points().size() != 20)
            std::abort(); // the bench list must compute whole
        canvas = panel->findChild<QCustomPlot*>();
        canvas->replot(QCustomPlot::rpImmediateRefresh);
    }
};

// The bare humid-air calls of the same items and the same chart.
void bare_calls(const std::vector<ha::HumidAirItem>& stored, double P, const ha::ChartData& drawn,
                core::Engine& engine) {
    std::vector<ha::HumidAirItem> items = stored;
    benchmark::DoNotOptimize(ha::recompute(
        items, P, [](std::string_view t) { return std::string(t); }, engine));
    ha::ChartParams c;
    c.type = drawn.type;
    c.P = P;
    c.Tmin = drawn.range.Tmin;
    c.Tmax = drawn.range.Tmax;
    c.Wmax = drawn.range.Wmax;
    c.families = std::vector<std::string>{"RH", "H", "T"};
    benchmark::DoNotOptimize(ha::chart(c, engine));
}

void BM_PanelRecomputeAndRedraw(benchmark::State& st) {
    ShownTab tab;
    auto* spin = tab.panel->findChild<QDoubleSpinBox*>(QStringLiteral("spinHaP"));
    double panel_s = 0, bare_s = 0;
    std::size_t panel_calls = 0, bare_n = 0, runs = 0;
    for (auto _ : st) {
        tab.counting.clear();
        tab.bare_counting.clear();
        // A new pressure every time: a pressure drawn before would come from the kept charts.
        spin->setValue(0.9 + 0.0001 * static_cast<double>(runs % 1000));
        const double t0 = cpu();
        emit spin->editingFinished(); // what leaving the pressure field sets off
        tab.canvas->replot(QCustomPlot::rpImmediateRefresh); // the deferred final redraw
        const double t1 = cpu();
        bare_calls(tab.panel->items(), tab.panel->pressure(), tab.panel->chart_data()->data,
                   tab.bare_engine);
        const double t2 = cpu();
        panel_calls += tab.counting.count();
        bare_n += tab.bare_counting.count();
        panel_s += t1 - t0;
        bare_s += t2 - t1;
        ++runs;
    }
    st.counters["calls"] = static_cast<double>(panel_calls) / static_cast<double>(runs);
    st.counters["bare_calls"] = static_cast<double>(bare_n) / static_cast<double>(runs);
    st.counters["ratio"] = bare_s > 0 ? panel_s / bare_s : 0.0;
}
BENCHMARK(BM_PanelRecomputeAndRedraw)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The library calls of the tab's edits that need no new chart, on the shown Mollier chart of
// the 20 items (goal: 0 for each), and of adding a point (goal: that point's own calls, which
// the bare state of the same inputs makes: "add_point_calls" = "add_point_bare_calls").
void BM_PanelEditsFromKeptData(benchmark::State& st) {
    ShownTab tab;
    auto* rh = tab.panel->findChild<QCheckBox*>(QStringLiteral("checkHaRH"));
    auto* chart = tab.panel->findChild<QComboBox*>(QStringLiteral("comboChart"));
    auto calls_of = [&](auto&& edit) {
        tab.counting.clear();
        edit();
        return static_cast<double>(tab.counting.count());
    };
    for (auto _ : st) {
        st.counters["toggle_off_calls"] = calls_of([&] { rh->setChecked(false); });
        st.counters["toggle_on_calls"] = calls_of([&] { rh->setChecked(true); });
        calls_of([&] { chart->setCurrentIndex(chart->findData(QStringLiteral("psychro"))); });
        st.counters["switch_back_calls"] =
            calls_of([&] { chart->setCurrentIndex(chart->findData(QStringLiteral("mollier"))); });
        st.counters["switch_again_calls"] =
            calls_of([&] { chart->setCurrentIndex(chart->findData(QStringLiteral("psychro"))); });
        chart->setCurrentIndex(chart->findData(QStringLiteral("mollier")));
        const std::size_t before = tab.panel->items().size();
        st.counters["add_point_calls"] = calls_of([&] { tab.panel->add_point(); });
        if (tab.panel->items().size() != before + 1)
            std::abort();
        std::vector<ha::HumidAirItem> added = {tab.panel->items().back()};
        tab.bare_counting.clear();
        benchmark::DoNotOptimize(ha::recompute(
            added, tab.panel->pressure(), [](std::string_view t) { return std::string(t); },
            tab.bare_engine));
        st.counters["add_point_bare_calls"] = static_cast<double>(tab.bare_counting.count());
        st.counters["delete_last_calls"] = calls_of([&] { tab.panel->delete_last(); });
    }
}
BENCHMARK(BM_PanelEditsFromKeptData)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CrosshairMoveVsReplot(benchmark::State& st) {
    ShownTab tab;
    double move_s = 0, replot_s = 0;
    std::size_t calls = 0, moves = 0;
    int step = 0;
    for (auto _ : st) {
        tab.counting.clear();
        const double t0 = cpu();
        for (int i = 0; i < 20; ++i)
            kelvaris::bench::move_mouse(tab.canvas, step++);
        const double t1 = cpu();
        calls += tab.counting.count();
        tab.canvas->replot(QCustomPlot::rpImmediateRefresh);
        const double t2 = cpu();
        move_s += (t1 - t0) / 20;
        replot_s += t2 - t1;
        moves += 20;
    }
    st.counters["calls_per_move"] = static_cast<double>(calls) / static_cast<double>(moves);
    st.counters["ratio"] = replot_s > 0 ? move_s / replot_s : 0.0;
}
BENCHMARK(BM_CrosshairMoveVsReplot)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

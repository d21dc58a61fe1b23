// Saving and opening a project of 100 diagram points and 20 humid-air items through the
// window's commands, against recomputing the same states bare in the same iterations: the 100
// point states, the current state and the 20 humid-air items ("ratio" for save and open
// together, "save_ratio" and "open_ratio" apart), with the library calls of each.
#include "core/coolprop.h"
#include "core/humid_air/items.h"
#include "core/project.h"
#include "core/properties.h"
#include "gui/humid_air_panel.h"
#include "gui/main_window.h"

#include "bench_timing.h"
#include "bench_window.h"
#include "humid_air/bench_items.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <vector>

namespace {

namespace core = kelvaris::core;
namespace gui = kelvaris::gui;
namespace ha = kelvaris::core::humid_air;
using kelvaris::bench::cpu_seconds;

// Water from 1 to 100 bar at 300 to 795 K: liquid, vapour and supercritical points.
std::vector<core::StateRequest> hundred_points() {
    std::vector<core::StateRequest> points;
    points.reserve(100);
    for (int i = 0; i < 100; ++i)
        points.push_back({{"Water", "HEOS", std::nullopt},
                          "PT",
                          {{"P", 1e5 * (1 + i)}, {"T", 300.0 + 5.0 * i}}});
    return points;
}

void BM_Project_SaveAndOpen_VsRecompute(benchmark::State& st) {
    core::CountingLibrary counting{core::property_library()};
    core::Engine engine{counting};
    core::CountingLibrary bare_counting{core::property_library()};
    core::Engine bare_engine{bare_counting};
    auto w = kelvaris::bench::shown_window(engine);
    // The benchmarks share their settings, so an earlier one may have left another fluid.
    if (!w->_select_fluid_id(QStringLiteral("HEOS::Water")) || !w->state_result)
        std::abort();

    const std::vector<core::StateRequest> requests = hundred_points();
    for (const core::StateRequest& r : requests) {
        const core::StateResult result = core::state(r, engine);
        w->fluid_points.push_back(
            {r.pair, {{{"P", r.values.at("P")}, {"T", r.values.at("T")}}}, result.props});
    }
    w->_fill_points();
    w->ui.humidPanel->from_dict(
        nlohmann::ordered_json{{"items", kelvaris::bench::twenty_humid_items()}});
    if (w->ui.humidPanel->points().size() != 20)
        std::abort(); // the bench list must compute whole
    const gui::InputValues inputs = w->_input_values();
    const core::StateRequest current{
        {"Water", "HEOS", std::nullopt}, w->state_result->pair, {inputs.begin(), inputs.end()}};

    QTemporaryDir dir;
    w->project_path = dir.filePath("bench.kvrs");
    double save_s = 0, open_s = 0, bare_s = 0;
    std::size_t calls = 0, bare_calls = 0, runs = 0;
    for (auto _ : st) {
        counting.clear();
        bare_counting.clear();
        const double t0 = cpu_seconds();
        if (!w->save_project())
            std::abort();
        const double t1 = cpu_seconds();
        w->open_project(*w->project_path);
        const double t2 = cpu_seconds();
        for (const core::StateRequest& r : requests)
            benchmark::DoNotOptimize(core::state(r, bare_engine));
        benchmark::DoNotOptimize(core::state(current, bare_engine));
        std::vector<ha::HumidAirItem> items = w->ui.humidPanel->items();
        benchmark::DoNotOptimize(ha::recompute(
            items, w->ui.humidPanel->pressure(), [](std::string_view t) { return std::string(t); },
            bare_engine));
        const double t3 = cpu_seconds();
        if (w->fluid_points.size() != requests.size() || w->_dirty)
            std::abort(); // every point back, the project clean
        save_s += t1 - t0;
        open_s += t2 - t1;
        bare_s += t3 - t2;
        calls += counting.count();
        bare_calls += bare_counting.count();
        ++runs;
    }
    st.counters["ratio"] = bare_s > 0 ? (save_s + open_s) / bare_s : 0.0;
    st.counters["save_ratio"] = bare_s > 0 ? save_s / bare_s : 0.0;
    st.counters["open_ratio"] = bare_s > 0 ? open_s / bare_s : 0.0;
    st.counters["calls"] = static_cast<double>(calls) / static_cast<double>(runs);
    st.counters["bare_calls"] = static_cast<double>(bare_calls) / static_cast<double>(runs);
    st.counters["bytes"] = static_cast<double>(QFileInfo(*w->project_path).size());
}
BENCHMARK(BM_Project_SaveAndOpen_VsRecompute)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

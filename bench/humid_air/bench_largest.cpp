// The largest humid-air lists a project can hold (10 000 items) of each kind, written as the
// program writes the section and read back, then computed as opening the project computes
// them: seconds per list ("seconds", goal ≤ 10) with the library calls it made. Then the same
// lists as projects of the program's writing, opened through the shown window: the seconds
// from the command to the filled tab and its chart ("seconds", goal ≤ 10).
#include "core/coolprop.h"
#include "core/humid_air/document.h"
#include "core/humid_air/items.h"
#include "core/project.h"
#include "core/properties.h"
#include "gui/humid_air_panel.h"
#include "gui/main_window.h"

#include "../../tests/support/largest_humid_air.h"
#include "../bench_window.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

namespace core = kelvaris::core;
namespace ha = kelvaris::core::humid_air;

void BM_LargestHumidAirList(benchmark::State& st) {
    ha::HumidAirDocument document;
    document.items =
        kelvaris::testing::largest_humid_air::list_of(static_cast<std::size_t>(st.range(0)));
    const ha::HumidAirDocument read =
        ha::parse_humid_air_document(ha::to_dict(document)); // as written
    core::CountingLibrary counting{core::property_library()};
    core::Engine engine{counting};
    double seconds = 0;
    std::size_t computed = 0;
    for (auto _ : st) {
        std::vector<ha::HumidAirItem> items = read.items;
        counting.clear();
        const auto t0 = std::chrono::steady_clock::now();
        const ha::Recomputation r = ha::recompute(
            items, read.P, [](std::string_view t) { return std::string(t); }, engine);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        computed = r.points.size();
    }
    st.counters["seconds"] = seconds / static_cast<double>(st.iterations());
    st.counters["goal_seconds"] = 10.0;
    st.counters["calls"] = static_cast<double>(counting.count());
    st.counters["computed"] = static_cast<double>(computed);
}
// 0 fog points, 1 points at H = 500 kJ/kg and W = 10, 2 heat, 3 mix, 4 steam, 5 adiabatic and
// 6 cooling-with-dehumidification chains.
BENCHMARK(BM_LargestHumidAirList)->DenseRange(0, 6)->Iterations(1)->Unit(benchmark::kSecond);

void BM_LargestHumidAirProjectOpen(benchmark::State& st) {
    const std::vector<ha::HumidAirItem> items =
        kelvaris::testing::largest_humid_air::list_of(static_cast<std::size_t>(st.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("largest.kvrs"));
    core::ProjectData project;
    project.humid_air.items = items;
    core::save_project({path, core::to_json(project)});
    auto w = kelvaris::bench::shown_window();
    double seconds = 0;
    for (auto _ : st) {
        const auto t0 = std::chrono::steady_clock::now();
        w->open_project(path);
        QCoreApplication::processEvents(); // what the opening left for the event loop
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (w->ui.humidPanel->points().size() != items.size())
            std::abort(); // the list must open whole
    }
    st.counters["seconds"] = seconds / static_cast<double>(st.iterations());
    st.counters["goal_seconds"] = 10.0;
}
// The kinds of BM_LargestHumidAirList.
BENCHMARK(BM_LargestHumidAirProjectOpen)->DenseRange(0, 6)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

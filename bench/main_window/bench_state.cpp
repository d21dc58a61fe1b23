// The main window's state road: one state calculation with its whole display (state table,
// phase, warnings, status bar, dirty mark) against the bare `state` call of the same request in
// the same run. The window's benchmark reports its time as "ratio".
#include "core/properties.h"
#include "gui/i18n.h"
#include "gui/main_window.h"
#include "gui/paths.h"

#include "../bench_timing.h"
#include "../bench_window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

namespace core = kelvaris::core;
using kelvaris::bench::seconds_per_iteration;

double g_bare_state_seconds = 0;

// Water at 1 bar and 20 °C, as the window computes it from its default inputs.
const core::StateRequest kWater{{"Water", "HEOS", std::nullopt}, "PT", {{"P", 1e5}, {"T", 293.15}}};

void BM_State_Water_PT_Bare(benchmark::State& st) {
    g_bare_state_seconds =
        seconds_per_iteration(st, [] { benchmark::DoNotOptimize(core::state(kWater)); });
}
BENCHMARK(BM_State_Water_PT_Bare)->Unit(benchmark::kMicrosecond);

void BM_MainWindow_CalculateAndShowState(benchmark::State& st) {
    // Shown, as the user has it: a visible state table costs what a hidden one does not.
    const auto window = kelvaris::bench::shown_window();
    if (!window->_select_fluid_id(QStringLiteral("HEOS::Water")))
        std::abort(); // the benchmarks share their settings
    const double s = seconds_per_iteration(st, [&] { window->calculate_state(); });
    st.counters["ratio"] = g_bare_state_seconds > 0 ? s / g_bare_state_seconds : 0.0;
}
BENCHMARK(BM_MainWindow_CalculateAndShowState)->Unit(benchmark::kMicrosecond);

} // namespace

// The main window's state road: one state calculation with its whole display (state table,
// phase, warnings, status bar, dirty mark) against the bare `state` call of the same request in
// the same run. The window's benchmark reports its time as "ratio".
#include "core/properties.h"
#include "gui/i18n.h"
#include "gui/main_window.h"
#include "gui/paths.h"

#include "bench_app.h"
#include "bench_timing.h"

#include <benchmark/benchmark.h>

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace {

namespace core = kelvaris::core;
using kelvaris::bench::gui_application;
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
    gui_application();
    // The window reads its layout beside the program and writes its settings into a folder
    // of its own, never the user's.
    kelvaris::gui::paths::init_from(QString::fromUtf8(KELVARIS_BIN_DIR "/kelvaris"));
    static QTemporaryDir settings_dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_dir.path());
    MainWindow window;
    const double s = seconds_per_iteration(st, [&] { window.calculate_state(); });
    st.counters["ratio"] = g_bare_state_seconds > 0 ? s / g_bare_state_seconds : 0.0;
}
BENCHMARK(BM_MainWindow_CalculateAndShowState)->Unit(benchmark::kMicrosecond);

} // namespace

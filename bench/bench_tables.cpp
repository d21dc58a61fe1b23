// Property tables against the raw evaluation of the same points and keys, and the time per row
// of writing such a table as a workbook and as CSV.
#include "core/export.h"
#include "core/properties.h"
#include "core/tables.h"
#include "core/units.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace kelvaris::core;

namespace {

constexpr int kRows = 5000;

PropertyTableRequest isobar_request() {
    PropertyTableRequest r;
    r.fluid = FluidDescriptor{"Water", "HEOS", std::nullopt};
    r.kind = "isobar";
    r.start = 280.0;
    r.step = 0.1;
    r.stop = r.start + r.step * (kRows - 1);
    r.P = 101325.0;
    return r;
}

template <class F> double seconds_of(F&& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    return d.count();
}

// Both measured in the same iterations, so the ratio does not depend on the order of runs.
void BM_IsobarTableVsEvaluate(benchmark::State& st) {
    const PropertyTableRequest request = isobar_request();
    const PropertyTable probe = property_table(request);
    std::vector<double> grid;
    for (const auto& row : probe.values)
        grid.push_back(row[0]);
    std::vector<std::string> keys = DEFAULT_SINGLE_PROPS();
    keys.push_back("Q");
    std::sort(keys.begin(), keys.end());
    keys.push_back("PHASE");
    double table_s = 0, raw_s = 0;
    for (auto _ : st) {
        table_s += seconds_of([&] { benchmark::DoNotOptimize(property_table(request)); });
        raw_s += seconds_of([&] {
            benchmark::DoNotOptimize(
                evaluate(request.fluid, "P", std::vector<double>{*request.P}, "T", grid, keys));
        });
    }
    st.counters["rows"] = static_cast<double>(probe.rows);
    st.counters["ratio"] = raw_s > 0 ? table_s / raw_s : 0.0;
}
BENCHMARK(BM_IsobarTableVsEvaluate)->Unit(benchmark::kMillisecond)->Iterations(5);

// The table as the table tab exports it: display units, a phase text column.
ExportTable export_of(const PropertyTable& t, const std::string& path) {
    ExportTable e;
    e.path = path;
    e.title = "Izobara";
    e.meta = {{"Fluid", "Water"}, {"CoolProp", coolprop_version()}};
    for (const auto& c : t.columns)
        e.headers.push_back(c.key);
    e.headers.push_back("Faza");
    for (std::size_t r = 0; r < t.rows; ++r) {
        std::vector<Cell> row;
        for (double v : t.values[r])
            row.push_back(number_cell(v));
        row.push_back(text_cell((*t.phase)[r]));
        e.rows.push_back(std::move(row));
    }
    return e;
}

template <class Write> void bench_writer(benchmark::State& st, const char* name, Write write) {
    QTemporaryDir dir;
    const ExportTable table =
        export_of(property_table(isobar_request()), (dir.path() + "/" + name).toStdString());
    double seconds = 0;
    std::size_t files = 0;
    for (auto _ : st) {
        seconds += seconds_of([&] { benchmark::DoNotOptimize(write(table)); });
        ++files;
    }
    // Wall-clock time, since writing a file is mostly not CPU time.
    st.counters["us_per_row"] =
        files ? seconds * 1e6 / static_cast<double>(files * table.rows.size()) : 0.0;
}

void BM_WriteXlsx(benchmark::State& st) { bench_writer(st, "table.xlsx", export_xlsx); }
void BM_WriteCsv(benchmark::State& st) { bench_writer(st, "table.csv", export_csv); }
BENCHMARK(BM_WriteXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCsv)->Unit(benchmark::kMillisecond);

} // namespace

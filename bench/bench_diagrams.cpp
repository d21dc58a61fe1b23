// Diagram data: the default p–h diagram of R134a and the default T–s diagram of water, against
// one raw vectorised library call over the same number of points.
//
// Counters: `library_calls` per diagram, `points` the states the diagram asks for (segments,
// bisection, dome, corners and saturation values), and `x_raw` the diagram's time divided by
// the time of one raw call over that many points, measured in the same run: the library's
// vectorised PropsSI as a script calls it, on one thread. Wall-clock times, since the
// diagram's calls spread their points over `workers` threads.
#include "core/coolprop.h"
#include "core/diagrams.h"
#include "core/fluids.h"
#include "core/properties.h"

#include "bench_timing.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

using namespace kelvaris::core;
namespace d = kelvaris::core::detail;
using kelvaris::bench::wall_seconds_of;

namespace {

std::size_t segment_points(const std::vector<d::IsolineSegment>& segs) {
    std::size_t n = 2;         // the two saturation values that decide the segments
    for (const auto& s : segs) // a quality line: 40 bisection calls + the evaluation
        n += s.var == "PQ" ? std::size_t{41} * 41 : s.grid.size();
    return n;
}

// The states one diagram asks the library for, rebuilt from its parts.
std::size_t diagram_points(const DiagramRequest& req) {
    const auto info = fluid_info(req.fluid);
    const auto rng = default_range(req.fluid);
    const auto units = resolve_units(req.units);
    std::size_t n = 1 + 300 * 2 + 1 + 1; // window, dome (two branches, critical point, t_lo)
    for (const auto& def : DEFAULT_FAMILIES) {
        if (def.type != req.type)
            continue;
        for (std::size_t k = 0; k < def.count; ++k) {
            const std::string fam(def.families[k]);
            if (fam == "H" || fam == "S" || fam == "D")
                n += 2; // the corners
            for (double v : auto_values(req.fluid, fam, rng, units, req.n_lines)) {
                if (fam == "T")
                    n +=
                        segment_points(d::segments_isotherm(req.fluid, v, rng, info.heos()->Tcrit));
                else if (fam == "P")
                    n += segment_points(d::segments_isobar(req.fluid, v, rng, info.heos()->pcrit));
                else if (fam == "Q")
                    n += d::quality_line_pressures(*info.heos()->pcrit, rng).size();
                else
                    n += 240;
            }
        }
    }
    return n;
}

// One raw vectorised call over n single-phase (P, T) points.
struct RawCall {
    std::string fluid;
    std::vector<std::string> outputs;
    std::vector<double> P, T;

    RawCall(std::string fluid_, std::vector<std::string> outputs_, std::size_t n, double p,
            double t_lo, double t_hi)
        : fluid(std::move(fluid_)), outputs(std::move(outputs_)), P(n, p), T(n) {
        for (std::size_t i = 0; i < n; ++i)
            T[i] = t_lo + (t_hi - t_lo) * static_cast<double>(i) / static_cast<double>(n);
    }
    double seconds() const {
        return wall_seconds_of(
            [&] { benchmark::DoNotOptimize(script_props_si(outputs, "P", P, "T", T, fluid)); });
    }
};

void run_diagram(benchmark::State& state, const std::string& name, const std::string& type,
                 std::vector<std::string> raw_outputs, double raw_p, double raw_tlo,
                 double raw_thi) {
    DiagramRequest req;
    req.fluid = {name, "HEOS", std::nullopt};
    req.type = type;
    CountingLibrary counting(property_library());
    Engine engine(counting);
    compute_diagram(req, engine); // loads the library and warms the engine's caches
    const std::size_t points = diagram_points(req);

    const RawCall raw_call("HEOS::" + name, std::move(raw_outputs), points, raw_p, raw_tlo,
                           raw_thi);
    std::size_t calls = 0;
    double seconds = 0, raw = 0;
    for (auto _ : state) {
        counting.clear();
        const double s =
            wall_seconds_of([&] { benchmark::DoNotOptimize(compute_diagram(req, engine)); });
        seconds += s;
        state.SetIterationTime(s);
        calls = counting.count();
        raw += raw_call.seconds(); // in turn with the diagram, so that both meet the same load
    }
    state.counters["library_calls"] = static_cast<double>(calls);
    state.counters["points"] = static_cast<double>(points);
    state.counters["x_raw"] = seconds / raw;
    state.counters["workers"] = static_cast<double>(library_workers());
}

void BM_DiagramPhR134a(benchmark::State& state) {
    run_diagram(state, "R134a", "ph", {"Hmass", "P", "T"}, 1e5, 250.0, 450.0);
}

void BM_DiagramTsWater(benchmark::State& state) {
    run_diagram(state, "Water", "ts", {"P", "Smass", "T"}, 1e5, 380.0, 960.0);
}

} // namespace

BENCHMARK(BM_DiagramPhR134a)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_DiagramTsWater)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

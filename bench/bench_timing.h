#pragma once
// Timing shared by the benchmarks that report their time as a ratio to a baseline run.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <ctime>

namespace kelvaris::bench {

// Processor time so far [s]: on a shared machine the wall clock also counts the others.
inline double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Processor time per iteration.
template <class F> double seconds_per_iteration(benchmark::State& st, F&& body) {
    std::size_t n = 0;
    const std::clock_t start = std::clock();
    for (auto _ : st) {
        body();
        ++n;
    }
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    return n ? seconds / static_cast<double>(n) : 0.0;
}

} // namespace kelvaris::bench

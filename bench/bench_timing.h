#pragma once
// Timing shared by the benchmarks that report their time as a ratio to a baseline run.
#include "core/coolprop.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <ctime>

namespace kelvaris::bench {

// Processor time so far [s]: on a shared machine the wall clock also counts the others.
inline double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Wall-clock time so far [s]: what the user waits for once a call spreads its points over
// several threads, whose processor times would add up.
inline double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Wall-clock time of one run of `body`.
template <class F> double wall_seconds_of(F&& body) {
    const double start = wall_seconds();
    body();
    return wall_seconds() - start;
}

// Sets the threads a vectorised call may use for as long as it lives.
class LibraryWorkers {
public:
    explicit LibraryWorkers(std::size_t n) : before_(kelvaris::core::library_workers()) {
        kelvaris::core::set_library_workers(n);
    }
    ~LibraryWorkers() { kelvaris::core::set_library_workers(before_); }
    LibraryWorkers(const LibraryWorkers&) = delete;
    LibraryWorkers& operator=(const LibraryWorkers&) = delete;

private:
    std::size_t before_;
};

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

// Entry of the benchmarks. Every benchmark that claims a speed has a baseline in the same run
// (the raw library call for the same work), so what it reports is a ratio.
#include "core/coolprop.h"

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {
// As the program starts: numpy otherwise keeps one spinning thread per core, whose processor
// time the benchmarks' clocks would count. Some benchmarks' statics load the library, so this
// runs before every other static of the binary.
struct SingleThreadedBlas {
    SingleThreadedBlas() { setenv("OPENBLAS_NUM_THREADS", "1", 1); }
};
__attribute__((init_priority(101))) const SingleThreadedBlas single_threaded_blas;
} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The threads a vectorised call spreads its points over (KELVARIS_WORKERS sets them).
    std::printf("workers=%zu\n", kelvaris::core::library_workers());
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}

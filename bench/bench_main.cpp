// Entry of the benchmarks. Every benchmark that claims a speed has a baseline in the same run
// (the raw library call for the same work), so what it reports is a ratio.
#include <benchmark/benchmark.h>

#include <clocale>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}

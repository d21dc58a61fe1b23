// Start-up, measured in fresh processes (kelvaris_start_up_child), each against the bare
// library load in the same run:
// - "window_s": from the top of main to the main window shown; "ratio" is that time over the
//   bare load (the interpreter start, the CoolProp import and its first call, which reads
//   every fluid), each the best of ten runs (the bare load alone varies by half from one run
//   to the next on a shared machine; the best of ten comes close to its floor);
// - "longest_ms": the longest (over the ten runs) stretch in which the interface thread
//   answered no event between the splash appearing and the window shown (a 2 ms heartbeat
//   timer keeps events coming whenever the thread is free).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A folder of their own for the children's settings and logs, never the user's.
const std::string& private_home() {
    static const std::string home = [] {
        char pattern[] = "/tmp/kelvaris-start-up-XXXXXX";
        return std::string(mkdtemp(pattern) ? pattern : "/tmp");
    }();
    return home;
}

// The figures one child printed, by name.
std::vector<std::pair<std::string, double>> run_child(const std::string& kind) {
    const std::string& home = private_home();
    const std::string command = "XDG_CONFIG_HOME='" + home + "/config' XDG_DATA_HOME='" + home +
                                "/data' XDG_CACHE_HOME='" + home + "/cache' XDG_STATE_HOME='" +
                                home + "/state' '" KELVARIS_START_UP_CHILD "' " + kind +
                                " 2>/dev/null";
    std::vector<std::pair<std::string, double>> figures;
    if (FILE* out = popen(command.c_str(), "r")) {
        std::array<char, 256> line{};
        while (std::fgets(line.data(), int(line.size()), out)) {
            for (char* field = std::strtok(line.data(), " \n"); field;
                 field = std::strtok(nullptr, " \n"))
                if (const char* eq = std::strchr(field, '='))
                    figures.emplace_back(std::string(field, std::size_t(eq - field)),
                                         std::atof(eq + 1));
        }
        pclose(out);
    }
    return figures;
}

double figure(const std::vector<std::pair<std::string, double>>& figures, const char* name) {
    for (const auto& [key, value] : figures)
        if (key == name)
            return value;
    return 0;
}

// The best of several runs: on a shared machine the other processes only ever add time.
double best(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

void BM_StartUp_WindowShownVsBareLibraryLoad(benchmark::State& st) {
    std::vector<double> load, window, longest;
    for (auto _ : st)
        for (int run = 0; run < 10; ++run) {
            load.push_back(figure(run_child("bare"), "load_s"));
            const auto program = run_child("program");
            window.push_back(figure(program, "window_s"));
            longest.push_back(figure(program, "longest_ms"));
        }
    st.counters["load_s"] = best(load);
    st.counters["window_s"] = best(window);
    st.counters["ratio"] = best(load) > 0 ? best(window) / best(load) : 0.0;
    st.counters["longest_ms"] = *std::max_element(longest.begin(), longest.end());
    std::filesystem::remove_all(private_home());
}
BENCHMARK(BM_StartUp_WindowShownVsBareLibraryLoad)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

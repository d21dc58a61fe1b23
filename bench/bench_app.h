#pragma once
// The application object of the interface benchmarks, on the offscreen platform.
#include <QApplication>

#include <clocale>

namespace kelvaris::bench {

// Made on first use; never destroyed: it must outlive every widget the benchmarks leave behind
// at exit.
inline QApplication& app() {
    static int argc = 1;
    static char name[] = "kelvaris_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        return a;
    }();
    return *instance;
}

} // namespace kelvaris::bench

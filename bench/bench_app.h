#pragma once
// The one application object of the benchmarks that draw (the bench entry has none): made on
// the offscreen platform on first use and shared by every benchmark file.
#include <QApplication>

#include <clocale>

namespace kelvaris::bench {

inline QApplication& gui_application() {
    static int argc = 1;
    static char name[] = "kelvaris_bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: it must outlive every widget the benchmarks leave behind at exit.
    static QApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        return a;
    }();
    return *instance;
}

} // namespace kelvaris::bench

// Entry of the interface tests: one QApplication on the offscreen platform for the whole run.
#include "../support/skip_report.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <clocale>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication sets LC_ALL from the environment; numbers must not depend on it.
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return kelvaris::test_support::exit_status(RUN_ALL_TESTS());
}

// Entry of the report tests: one QGuiApplication on the offscreen platform, which the report
// fonts need.
#include "../support/skip_report.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <clocale>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The application object sets LC_ALL from the environment; numbers must not depend on it.
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return kelvaris::test_support::exit_status(RUN_ALL_TESTS());
}

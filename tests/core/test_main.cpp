// Entry of the calculation-layer tests. The property library is the real one; it starts on
// first use.
#include "../support/skip_report.h"

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::setlocale(LC_ALL, "C");
    return kelvaris::test_support::exit_status(RUN_ALL_TESTS());
}

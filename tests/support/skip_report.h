#pragma once
// Skipped tests made visible under CTest, which counts a GoogleTest skip as a pass. When a run
// under CTest (KELVARIS_SKIP_LOG names a file) passed with skipped tests, each of them is listed
// with its reason, on the output and in that file, and the process ends with SKIP_EXIT_CODE,
// which CTest reports as "Skipped". A failure keeps the failing status, and so does a crash
// after the tests: a skip never hides a failure of the same process. (CTest's skip expression
// on the output would: a match wins over the exit status.)

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace kelvaris::test_support {

inline constexpr int SKIP_EXIT_CODE = 77; // the tests' SKIP_RETURN_CODE in tests/CMakeLists.txt

// The skipped tests of the finished run, a line each: "Suite.Name: reason".
inline std::string skipped_tests() {
    std::ostringstream out;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(t);
            const ::testing::TestResult& result = *info.result();
            if (!info.should_run() || !result.Skipped())
                continue;
            std::string reason;
            for (int i = 0; i < result.total_part_count(); ++i)
                if (result.GetTestPartResult(i).skipped())
                    reason = result.GetTestPartResult(i).message();
            for (char& c : reason)
                if (c == '\n')
                    c = ' ';
            out << suite.name() << '.' << info.name() << ": "
                << (reason.empty() ? "no reason given" : reason) << '\n';
        }
    }
    return out.str();
}

// What main returns for RUN_ALL_TESTS's `status`.
inline int exit_status(int status) {
    const char* log = std::getenv("KELVARIS_SKIP_LOG");
    if (status != 0 || log == nullptr || *log == '\0' ||
        ::testing::UnitTest::GetInstance()->skipped_test_count() == 0)
        return status;
    const std::string list = skipped_tests();
    std::cout << "Skipped, every other test passed:\n" << list << std::flush;
    const std::filesystem::path path(log);
    std::error_code ignored; // without the file only the list at the end of the run is missing
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream(path) << list;
    return SKIP_EXIT_CODE;
}

} // namespace kelvaris::test_support

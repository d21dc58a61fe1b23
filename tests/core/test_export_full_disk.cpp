// The exports on a file system that is full or read-only: the user reads the system's own
// reason, and an existing file stays as it was.
#include "core/export.h"

#include "../support/scratch_mount.h"
#include "core/errors.h"
#include "test_export_sample.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

using namespace kelvaris::core;
using namespace kelvaris::core::testing;

namespace {

std::string os_text(int error) { return std::generic_category().message(error); }

// A table of some hundred kilobytes: more than the small disks below have room for.
ExportTable big_table(const std::string& path) {
    ExportTable t = table_of(sample_sheet(), path);
    for (int i = 0; i < 6000; ++i)
        t.rows.push_back({number_cell(20.0 + i), number_cell(1.01325 * i), text_cell("text")});
    return t;
}

using Writer = ExportResult (*)(const ExportTable&);

// The reason of the FileError that writing `path` raises, or "written".
std::string failure_of(Writer write, const std::string& path) {
    try {
        write(big_table(path));
    } catch (const FileError& e) {
        EXPECT_EQ(e.path, path);
        return e.reason;
    }
    return "written";
}

const std::vector<std::pair<const char*, Writer>> TARGETS = {{"old.csv", export_csv},
                                                             {"new.csv", export_csv},
                                                             {"old.xlsx", export_xlsx},
                                                             {"new.xlsx", export_xlsx}};

// Every target fails with the system's reason `os_error`, and the old files stay.
void expect_refusals(const kelvaris::testing::ScratchMount& disk, int os_error) {
    for (const auto& [name, writer] : TARGETS) {
        SCOPED_TRACE(name);
        const std::string reason = failure_of(writer, disk.file(name));
        EXPECT_NE(reason.find(os_text(os_error)), std::string::npos) << reason;
    }
    EXPECT_EQ(read_file(disk.file("old.csv")), "old");
    EXPECT_EQ(read_file(disk.file("old.xlsx")), "old");
}

} // namespace

// A disk full before the write starts, and one that fills up while it runs (where the system
// reports a short write, which no writer turns into a reason of its own).
TEST(ExportOnAFullDisk, ReasonIsNoSpaceAndTheOldFileStays) {
    for (const bool full_before : {true, false}) {
        SCOPED_TRACE(full_before ? "full before" : "fills up");
        kelvaris::testing::ScratchMount disk(32);
        if (!disk.skip_reason().empty())
            GTEST_SKIP() << disk.skip_reason();
        write_file(disk.file("old.csv"), "old");
        write_file(disk.file("old.xlsx"), "old");
        if (full_before)
            disk.fill();
        expect_refusals(disk, ENOSPC);
    }
}

TEST(ExportOnAReadOnlyDisk, ReasonIsTheReadOnlyFileSystem) {
    kelvaris::testing::ScratchMount disk(256);
    if (!disk.skip_reason().empty())
        GTEST_SKIP() << disk.skip_reason();
    write_file(disk.file("old.csv"), "old");
    write_file(disk.file("old.xlsx"), "old");
    ASSERT_TRUE(disk.make_read_only());
    expect_refusals(disk, EROFS);
}

#pragma once
// One check for every writer that must be whole or nothing: on a disk that is full and on one
// mounted read-only, writing over an old file and writing a new one both fail with the system's
// own reason, the old file keeps its bytes and no new file appears.
#include "scratch_mount.h"

#include "core/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace kelvaris::testing {

// `write(path)` writes one file; `ext` is the extension of its files (".pdf"). Returns why the
// disks could not be made (for GTEST_SKIP), or an empty text once both were checked.
template <class Write>
std::string expect_refusing_disks_keep_old_file(int kilobytes, const std::string& ext,
                                                Write&& write) {
    const struct {
        const char* name;
        int error;
    } cases[] = {{"full", ENOSPC}, {"read-only", EROFS}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchMount disk(kilobytes);
        if (!disk.skip_reason().empty())
            return disk.skip_reason();
        const std::string old_file = disk.file("old" + ext), new_file = disk.file("new" + ext);
        std::ofstream(old_file, std::ios::binary) << "old";
        if (c.error == ENOSPC)
            disk.fill();
        else if (!disk.make_read_only()) {
            ADD_FAILURE() << "the disk cannot be made read-only";
            continue;
        }
        for (const std::string& target : {old_file, new_file}) {
            try {
                write(target);
                ADD_FAILURE() << target << " was written";
            } catch (const core::FileError& e) {
                EXPECT_NE(e.reason.find(std::generic_category().message(c.error)),
                          std::string::npos)
                    << e.reason;
            }
        }
        std::ifstream old(old_file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
        EXPECT_FALSE(std::filesystem::exists(new_file));
    }
    return {};
}

} // namespace kelvaris::testing

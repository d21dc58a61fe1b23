#pragma once
// For tests of a save whose last step fails: while one of these lives, the whole-or-nothing
// writer's sync of a folder fails with `error` (the rename before it has happened, so the target
// is the new file), and every other system call is the system's own.
#include "core/pending_file.h"

#include <cerrno>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelvaris::testing {

#ifndef _WIN32
class FailingFolderSync {
public:
    explicit FailingFolderSync(int error = EIO) : saved_(core::detail::file_calls()) {
        error_ = error;
        core::detail::file_calls().fsync = [](int fd) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
                errno = error_;
                return -1;
            }
            return ::fsync(fd);
        };
    }
    ~FailingFolderSync() { core::detail::file_calls() = saved_; }
    FailingFolderSync(const FailingFolderSync&) = delete;
    FailingFolderSync& operator=(const FailingFolderSync&) = delete;

private:
    core::detail::FileCalls saved_;
    static inline int error_ = EIO;
};
#endif

} // namespace kelvaris::testing

#pragma once
// Whole-or-nothing file writing, shared by every writer of the program (projects, table
// exports, diagram images, reports): the new content goes to a temporary file beside the
// target, which replaces the target only once it is complete and on the disk, so a failure (a
// full disk, a dropped share, a writer's error, an error the system reports only when the file
// is synced or closed) leaves an existing file as it was.

#include <QIODevice>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kelvaris::core {

class CheckedFileDevice;

// The target path rules: a symbolic link is written through to the file it names and stays a
// link (a loop is refused with the system's "too many levels of symbolic links"); a folder, a
// target that is no regular file (a FIFO, a device, a socket, also behind a link) or a file
// that may not be written is refused before anything is written (replacing it by renaming
// would bypass its protection, or turn a device into a file; the reason for what is no regular
// file is NOT_A_REGULAR_FILE). A new file gets the permissions
// an ordinary new file gets under the user's file-creation mask, a replaced one keeps its own.
//
// commit() takes these steps in order: every byte is written (a short write is continued, an
// error ends it), the file is synced to the disk, closed (a failing close counts), renamed over
// the target, and the folder is synced so that the rename lasts. A failure before the rename
// keeps the old file and removes the temporary one; a failure to sync the folder comes after
// the rename and is raised all the same, since the save cannot be confirmed, as UnconfirmedWrite
// (the target is the new file then).
//
// The temporary file is "<target's name>.<12 random letters and digits>.tmp" beside the target
// (the target's name shortened where the whole would be too long), created exclusively and
// private to its owner. Once the new file has replaced the target, the temporary files of the
// same target that earlier saves left behind (a killed program) are removed; those of other
// targets, and one that another save is still writing, are kept. (Two names that are both cut
// to the same beginning count as the same target here: the leftovers of either are removed.)
//
// Every failure is a FileError with the path as the caller gave it and the system's reason
// ("No space left on device", "Read-only file system", ...), never a writer's generic text
// where the system's can be found.
class PendingFile {
public:
    explicit PendingFile(const std::string& target);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // The temporary file, open for writing, for writers that take a device. A write through it
    // is whole or fails, and its first failure is kept for commit(), so a writer that does not
    // check its writes (the SVG generator's text stream) cannot leave a cut file behind.
    QIODevice& device();
    // Its name, for writers that open the file by name and write it whole themselves.
    std::string temp_path() const { return temp_; }

    // Appends `bytes`.
    void write(std::string_view bytes);

    // Replaces the target by the complete temporary file, by the steps above.
    void commit();

    // Raises the FileError of a write that failed with `writer_text` as the writer's own words
    // and `os_error` as the errno of the failing call (0: not known). The system's reason wins:
    // the errno, else that of the device's failed write, else what the target's file system
    // says of itself now (full, read-only); the writer's text only when none of them tells.
    [[noreturn]] void fail(const std::string& writer_text, int os_error = 0) const;

private:
    std::string resolved_link(const std::string& path) const;
    void sync_folder() const;

    std::string target_; // the path as the caller gave it, for messages
    std::string file_;   // the file that is replaced
    std::string temp_;   // the temporary file beside it
    int fd_ = -1;        // open until the close step
    unsigned mode_ = 0;  // the permissions the new file gets
    std::unique_ptr<CheckedFileDevice> device_;
    bool renamed_ = false; // the temporary file is the target now
};

namespace detail {

// The system calls of the writer's steps that real disks fail only rarely, so that tests can
// inject those failures (a short write, an error of the file's or the folder's sync, of the
// close). They are the system's own unless a test replaces them.
struct FileCalls {
    std::ptrdiff_t (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
};
FileCalls& file_calls();

} // namespace detail

} // namespace kelvaris::core

#pragma once
// Whole-or-nothing file writing, shared by every writer of the program (table exports, diagram
// images, reports): the new content goes to a temporary file beside the target, which replaces
// the target only once it is complete, so a failure (a full disk, a dropped share, a writer's
// error) leaves an existing file as it was.

#include <QTemporaryFile>

#include <string>
#include <string_view>

namespace kelvaris::core {

// The target path rules: a symbolic link is written through to the file it names and stays a
// link (a loop is refused with the system's "too many levels of symbolic links"); a folder, or
// a file that may not be written, is refused before anything is written (replacing it by
// renaming would bypass its protection). A new file gets the permissions an ordinary new file
// gets under the user's file-creation mask, a replaced one keeps its own.
//
// Every failure is a FileError with the path as the caller gave it and the system's reason
// ("No space left on device", "Read-only file system", ...), never a writer's generic text
// where the system's can be found.
class PendingFile {
public:
    explicit PendingFile(const std::string& target);
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // The temporary file, open for writing, for writers that take a device.
    QFileDevice& device() { return temp_; }
    // Its name, for writers that open the file by name: close() the device first.
    std::string temp_path() const;
    void close() { temp_.close(); }

    // Appends `bytes`.
    void write(std::string_view bytes);

    // Replaces the target by the complete temporary file.
    void commit();

    // Raises the FileError of a write that failed with `writer_text` as the writer's own words
    // and `os_error` as the errno of the failing call (0: not known). The system's reason wins:
    // the errno, else what the target's file system says of itself now (full, read-only), else
    // the device's error; the writer's text only when none of them tells.
    [[noreturn]] void fail(const std::string& writer_text, int os_error = 0) const;

private:
    std::string resolved_link(const std::string& path) const;

    std::string target_; // the path as the caller gave it, for messages
    std::string file_;   // the file that is replaced
    QTemporaryFile temp_; // removed again unless committed
};

} // namespace kelvaris::core

// The whole-or-nothing writer itself: targets it refuses, and the failures a real disk gives
// only rarely (a short write, an error of sync or close), injected through its system calls.
#include "core/pending_file.h"

#include "core/errors.h"
#include "test_export_sample.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace kelvaris::core;
using kelvaris::core::testing::read_file;
using kelvaris::core::testing::write_file;
namespace fs = std::filesystem;

#ifndef _WIN32
namespace {

std::string os_text(int error) { return std::generic_category().message(error); }

// The temporary files left in `folder`.
QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList({"*.tmp"}, QDir::Files | QDir::Hidden);
}

// Writes `text` through the device the way the SVG generator does: a text stream that never
// looks at what its writes returned.
void write_unchecked(PendingFile& file, const std::string& text) {
    QTextStream out(&file.device());
    out << QString::fromStdString(text);
}

// --- injected system calls ------------------------------------------------------------------

// Which call fails, how, and what the writer did up to then.
struct Injection {
    std::string fails = {};  // "write", "short write", "file sync", "close", "folder sync"
    int error = EIO;         // the errno of the failing call
    std::string target = {}; // the file being replaced, looked at during the steps
    std::vector<std::string> steps = {};
    std::string target_at_close = {}, target_at_folder_sync = {};
    int writes = 0;
};
Injection* injection = nullptr;

bool is_folder(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

std::ptrdiff_t injected_write(int fd, const void* data, std::size_t size) {
    Injection& in = *injection;
    ++in.writes;
    if (in.steps.empty() || in.steps.back() != "write")
        in.steps.push_back("write");
    if (in.fails == "write") {
        errno = in.error;
        return -1;
    }
    // A disk that takes a few bytes at a time, as a full one does before it refuses.
    const std::size_t part = std::min<std::size_t>(size, 5);
    if (in.fails == "short write" && in.writes > 1) {
        errno = in.error;
        return -1;
    }
    return ::write(fd, data, part);
}

int injected_fsync(int fd) {
    Injection& in = *injection;
    const bool folder = is_folder(fd);
    in.steps.push_back(folder ? "folder sync" : "file sync");
    if (folder)
        in.target_at_folder_sync = read_file(in.target);
    if (in.fails == in.steps.back()) {
        errno = in.error;
        return -1;
    }
    return ::fsync(fd);
}

int injected_close(int fd) {
    Injection& in = *injection;
    in.steps.push_back("close");
    in.target_at_close = read_file(in.target);
    const int result = ::close(fd); // closed whatever the answer, as the system does
    if (in.fails == "close") {
        errno = in.error;
        return -1;
    }
    return result;
}

// Puts the injected calls in place for one scope.
class InjectedCalls {
public:
    explicit InjectedCalls(Injection& in) : saved_(detail::file_calls()) {
        injection = &in;
        detail::file_calls() = {injected_write, injected_fsync, injected_close};
    }
    ~InjectedCalls() {
        detail::file_calls() = saved_;
        injection = nullptr;
    }
    InjectedCalls(const InjectedCalls&) = delete;
    InjectedCalls& operator=(const InjectedCalls&) = delete;

private:
    detail::FileCalls saved_;
};

} // namespace

// Every step in its order, and a failure at any of them before the rename keeps the old file
// and leaves no temporary file; a failure to sync the folder comes after the rename and is
// still raised. The writes go through a stream that never checks them.
TEST(PendingFileSteps, AFailureAtAnyStepIsRaisedWithTheSystemsReason) {
    const std::vector<std::string> all_steps = {"write", "file sync", "close", "folder sync"};
    const struct {
        const char* fails;
        int error;
        bool raised;   // a FileError with the error's text
        bool replaced; // the target holds the new text afterwards
        std::vector<std::string> steps;
    } cases[] = {
        {"", 0, false, true, all_steps},
        {"write", ENOSPC, true, false, {}},
        {"short write", ENOSPC, true, false, {}},
        {"file sync", EIO, true, false, {"write", "file sync"}},
        {"close", EIO, true, false, {"write", "file sync", "close"}},
        {"folder sync", EIO, true, true, all_steps},
        // A file system that cannot sync a folder answers EINVAL: the save stands.
        {"folder sync", EINVAL, false, true, all_steps},
    };
    const std::string text(1000, 'n');
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fails) + " " + os_text(c.error));
        QTemporaryDir dir;
        const std::string target = dir.filePath("old.txt").toStdString();
        write_file(target, "old");
        Injection in{.fails = c.fails, .error = c.error, .target = target};
        std::string reason = "saved";
        {
            const InjectedCalls injected(in);
            try {
                PendingFile file(target);
                write_unchecked(file, text);
                file.commit();
            } catch (const FileError& e) {
                EXPECT_EQ(e.path, target);
                reason = e.reason;
            }
        }
        EXPECT_EQ(reason, c.raised ? os_text(c.error) : "saved");
        EXPECT_EQ(read_file(target), c.replaced ? text : "old");
        EXPECT_TRUE(leftovers(dir.path()).isEmpty())
            << leftovers(dir.path()).join(' ').toStdString();
        if (!c.steps.empty()) {
            EXPECT_EQ(in.steps, c.steps);
        }
        // The file is whole and closed before it replaces the old one, which the folder's sync
        // then finds replaced.
        if (!in.target_at_close.empty()) {
            EXPECT_EQ(in.target_at_close, "old");
        }
        if (!in.target_at_folder_sync.empty()) {
            EXPECT_EQ(in.target_at_folder_sync, text);
        }
    }
}

// A disk that takes a few bytes per write but takes them all ends in the whole file.
TEST(PendingFileSteps, ShortWritesAreContinued) {
    QTemporaryDir dir;
    const std::string target = dir.filePath("new.txt").toStdString();
    Injection in{.target = target};
    const std::string text = "a text longer than one write of five bytes";
    {
        const InjectedCalls injected(in);
        PendingFile file(target);
        file.write(text);
        file.commit();
    }
    EXPECT_GT(in.writes, 5);
    EXPECT_EQ(read_file(target), text);
}

// The temporary file is named after its target and visible; once a save has replaced the
// target, what earlier saves of the same target left is gone, and everything else stays: other
// targets' temporaries, names that only look alike, and one that another save still writes.
TEST(PendingFileTemporaries, ASaveRemovesTheLeftoversOfItsTargetOnly) {
    const std::string long_name = std::string(240, 'l') + ".kvrs";
    const struct {
        std::string target;
        std::vector<std::string> removed, kept;
    } cases[] = {
        {"plant.kvrs",
         {"plant.kvrs.0123456789az.tmp", "plant.kvrs.zzzzzzzzzzzz.tmp"},
         {"other.kvrs.0123456789az.tmp", "plant.kvrs.backup.tmp", "plant.kvrs.0123456789AZ.tmp",
          "plant.kvrs.0123456789az.tmp.old", "xplant.kvrs.0123456789az.tmp", ".kelvaris-AbC123.tmp",
          "plant.kvrs.in-use-abcde.tmp"}},
        // A name too long for the suffixes: its temporaries take the name's first 238 bytes.
        {long_name, {std::string(238, 'l') + ".000000000000.tmp"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.substr(0, 20));
        QTemporaryDir dir;
        const auto at = [&](const std::string& name) {
            return dir.filePath(QString::fromStdString(name)).toStdString();
        };
        for (const auto& names : {c.removed, c.kept})
            for (const std::string& name : names)
                write_file(at(name), "left");
        write_file(at(c.target), "old");
        // Another save of the same target, still writing (it holds the lock).
        const std::string in_use = at(c.target.substr(0, 238) + ".inuse0inuse0.tmp");
        write_file(in_use, "busy");
        const int busy = ::open(in_use.c_str(), O_RDONLY);
        ASSERT_GE(busy, 0);
        ASSERT_EQ(::flock(busy, LOCK_EX), 0);

        PendingFile file(at(c.target));
        const std::string temp = file.temp_path();
        EXPECT_EQ(fs::path(temp).parent_path(), fs::path(at(c.target)).parent_path());
        const std::string temp_name = fs::path(temp).filename().string();
        EXPECT_EQ(temp_name.rfind(c.target.substr(0, 238) + ".", 0), 0u) << temp_name;
        EXPECT_TRUE(temp_name.ends_with(".tmp")) << temp_name;
        EXPECT_LE(temp_name.size(), 255u);
        struct stat st {};
        ASSERT_EQ(::stat(temp.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777u, 0600u);
        file.write("new");
        file.commit();

        EXPECT_EQ(read_file(at(c.target)), "new");
        for (const std::string& name : c.removed)
            EXPECT_FALSE(fs::exists(at(name))) << name;
        for (const std::string& name : c.kept)
            EXPECT_EQ(read_file(at(name)), "left") << name;
        EXPECT_EQ(read_file(in_use), "busy");
        ::close(busy);
    }
}

// A FIFO, a socket or a device is never replaced by a regular file, neither named directly nor
// behind a link; a folder is refused as before. Nothing is left behind.
TEST(PendingFileTargets, WhatIsNoRegularFileIsRefused) {
    QTemporaryDir dir;
    const auto at = [&](const char* name) { return dir.filePath(name).toStdString(); };
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = at("socket");
    ASSERT_LT(socket_path.size(), sizeof(address.sun_path));
    socket_path.copy(address.sun_path, socket_path.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    fs::create_symlink("pipe", at("link-to-pipe"));
    fs::create_symlink("/dev/null", at("link-to-device"));
    fs::create_directory(at("folder"));

    const struct {
        const char* name;
        fs::file_type kind; // of what the name leads to, before and after
        std::string reason;
    } cases[] = {
        {"pipe", fs::file_type::fifo, NOT_A_REGULAR_FILE},
        {"socket", fs::file_type::socket, NOT_A_REGULAR_FILE},
        {"link-to-pipe", fs::file_type::fifo, NOT_A_REGULAR_FILE},
        {"link-to-device", fs::file_type::character, NOT_A_REGULAR_FILE},
        {"folder", fs::file_type::directory, os_text(EISDIR)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(fs::status(at(c.name)).type(), c.kind);
        try {
            PendingFile file(at(c.name));
            ADD_FAILURE() << "accepted";
        } catch (const FileError& e) {
            EXPECT_EQ(e.reason, c.reason);
            EXPECT_EQ(e.path, at(c.name));
        }
        EXPECT_EQ(fs::status(at(c.name)).type(), c.kind);
    }
    EXPECT_TRUE(fs::is_symlink(at("link-to-device")));
    EXPECT_TRUE(leftovers(dir.path()).isEmpty());
    ::close(sock);
}
#endif

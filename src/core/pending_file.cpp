#include "core/pending_file.h"

#include "core/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <type_traits>
#include <utility>
#ifndef _WIN32
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>
#else
#include <algorithm>
#include <climits>
#include <io.h>
#include <share.h>
#endif

namespace kelvaris::core {

namespace {

std::filesystem::path native_path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The file `utf8` names, from the root.
std::filesystem::path absolute_file(const std::string& utf8) {
    return native_path(QFileInfo(QString::fromUtf8(utf8)).absoluteFilePath().toStdString());
}

QByteArray native_name(const std::string& utf8) {
    return QFile::encodeName(QString::fromUtf8(utf8));
}

#ifndef _WIN32
std::ptrdiff_t system_write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}
int system_fsync(int fd) { return ::fsync(fd); }
int system_close(int fd) { return ::close(fd); }
#else
std::ptrdiff_t system_write(int fd, const void* data, std::size_t size) {
    return ::_write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}
int system_fsync(int fd) { return ::_commit(fd); }
int system_close(int fd) { return ::_close(fd); }
#endif

// A system call that an interrupting signal may cut short is tried again.
template <class Call> int retried(Call&& call) {
    int result;
    while ((result = call()) != 0 && errno == EINTR) {
    }
    return result;
}

// rw-rw-rw- less the process's file-creation mask, as open() would give a new file.
unsigned new_file_mode() {
#ifndef _WIN32
    const mode_t mask = ::umask(0); // umask can only be read by setting it
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
#else
    return 0;
#endif
}

// The permissions the new file gets: those of the file it replaces, or those of a new file
// when there is none. Throws the refusal of a target that may not be replaced: a folder
// (EISDIR), anything else that is no regular file, and a file that may not be written (the
// system's answer of access(): EROFS on a read-only file system, EACCES for the file's own
// protection).
unsigned mode_of_target(const std::string& target, const std::string& file) {
#ifndef _WIN32
    struct stat st {};
    if (::stat(native_name(file).constData(), &st) != 0) {
        if (errno == ENOENT)
            return new_file_mode();
        throw FileError(target, system_reason(errno));
    }
    if (S_ISDIR(st.st_mode))
        throw FileError(target, system_reason(EISDIR));
    if (!S_ISREG(st.st_mode))
        throw FileError(target, NOT_A_REGULAR_FILE);
    if (::access(native_name(file).constData(), W_OK) != 0)
        throw FileError(target, system_reason(errno));
    return static_cast<unsigned>(st.st_mode) & 0777u;
#else
    const QFileInfo info(QString::fromUtf8(file));
    if (!info.exists())
        return 0;
    if (info.isDir())
        throw FileError(target, system_reason(EISDIR));
    if (!info.isFile())
        throw FileError(target, NOT_A_REGULAR_FILE);
    if (!info.isWritable())
        throw FileError(target, system_reason(EACCES));
    return 0;
#endif
}

// The temporary file of a target is named after it, "<name>.<random>.tmp" beside it: a
// temporary that a killed save left behind says whose it is, stays visible in a file manager,
// and the next save of the same target can find and remove it.
constexpr std::size_t kRandomLength = 12;
constexpr std::string_view kRandomAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kTemporarySuffix = ".tmp";
// The longest name a folder entry may have on the file systems the program meets.
constexpr std::size_t kLongestName = 255;

using NativeName = std::filesystem::path::string_type;

// A code unit of a name as a number (a UTF-8 byte, or a UTF-16 unit on Windows).
unsigned unit_at(const NativeName& name, std::size_t at) {
    return static_cast<std::make_unsigned_t<NativeName::value_type>>(name[at]);
}

// "<name>." of the temporary files of `file`: its name, shortened where the random part and the
// suffix would make the entry too long (on a whole character), so that a long name can still be
// saved.
NativeName temporary_prefix(const std::filesystem::path& file) {
    NativeName name = file.filename().native();
    const std::size_t room = kLongestName - 1 - kRandomLength - kTemporarySuffix.size();
    if (name.size() > room) {
        std::size_t cut = room;
        // The bytes of a UTF-8 character (or a UTF-16 surrogate pair) stay together.
        const auto inside_character = [&](std::size_t at) {
            const unsigned unit = unit_at(name, at);
            return sizeof(name[at]) == 1 ? (unit & 0xC0u) == 0x80u
                                         : unit >= 0xDC00u && unit <= 0xDFFFu;
        };
        while (cut > 0 && inside_character(cut))
            --cut;
        name.resize(cut);
    }
    name.push_back('.');
    return name;
}

// Whether the folder entry `name` is a temporary file of the target with `prefix`, as
// temporary_prefix gives it: the prefix, exactly kRandomLength characters of the alphabet and
// the suffix.
bool is_temporary_of(const NativeName& name, const NativeName& prefix) {
    const std::size_t length = prefix.size() + kRandomLength + kTemporarySuffix.size();
    if (name.size() != length || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t k = 0; k < kRandomLength; ++k) {
        const unsigned unit = unit_at(name, prefix.size() + k);
        if (unit > 0x7fu || kRandomAlphabet.find(static_cast<char>(unit)) == std::string_view::npos)
            return false;
    }
    for (std::size_t k = 0; k < kTemporarySuffix.size(); ++k)
        if (name[prefix.size() + kRandomLength + k] != kTemporarySuffix[k])
            return false;
    return true;
}

std::string random_part() {
    std::string part(kRandomLength, '0');
    for (char& c : part)
        c = kRandomAlphabet[QRandomGenerator::system()->bounded(
            static_cast<quint32>(kRandomAlphabet.size()))];
    return part;
}

// Creates a new temporary file of `file`, private to its owner, and opens it for writing;
// `path` gets its name. -1 with errno set when that fails. While it is open it holds a lock,
// which tells a save of the same target in another process that it is still being written.
int create_temporary(const std::filesystem::path& file, std::string& path) {
    const std::filesystem::path folder = file.parent_path();
    const NativeName prefix = temporary_prefix(file);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string random = random_part() + std::string(kTemporarySuffix);
        const std::filesystem::path name =
            folder / (prefix + NativeName(random.begin(), random.end()));
#ifndef _WIN32
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            (void)::flock(fd, LOCK_EX | LOCK_NB); // a lock is a courtesy, as on a FAT disk
#else
        int fd = -1;
        ::_wsopen_s(&fd, name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYNO,
                    _S_IREAD | _S_IWRITE);
#endif
        if (fd >= 0 || errno != EEXIST) {
            const std::u8string utf8 = name.u8string();
            path.assign(utf8.begin(), utf8.end());
            return fd;
        }
    }
    return -1;
}

// Whether another save still writes the temporary file `path` (it holds the lock). One that a
// killed save left has no holder.
bool being_written(const std::filesystem::path& path) {
#ifndef _WIN32
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno != ENOENT;
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
#else
    (void)path;
    return false; // an open file cannot be removed there
#endif
}

// Removes the temporary files of `file` that earlier saves left behind (a killed program, a
// lost power), and nothing else: no other target's, no other file, none still being written.
void remove_leftover_temporaries(const std::filesystem::path& file) {
    const NativeName prefix = temporary_prefix(file);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(file.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& entry = it->path();
        std::error_code ignored;
        if (is_temporary_of(entry.filename().native(), prefix) &&
            it->symlink_status(ignored).type() == std::filesystem::file_type::regular &&
            !being_written(entry))
            std::filesystem::remove(entry, ignored);
    }
}

// What the file system of `folder` says of itself after a failed write: full (ENOSPC),
// mounted read-only (EROFS), or 0 when neither. A write that failed without an errno (a
// writer's own buffered write) leaves this the only place its reason can come from.
int file_system_state(const QString& folder) {
#ifndef _WIN32
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0)
        return 0;
    if (st.f_flag & ST_RDONLY)
        return EROFS;
    // The superuser may also use the blocks reserved for it.
    if ((::geteuid() == 0 ? st.f_bfree : st.f_bavail) == 0)
        return ENOSPC;
#else
    (void)folder;
#endif
    return 0;
}

} // namespace

namespace detail {

FileCalls& file_calls() {
    static FileCalls calls{system_write, system_fsync, system_close};
    return calls;
}

} // namespace detail

// A write-only device on the temporary file's descriptor that writes every byte it is given or
// fails. A short write is continued; an error ends it and stays, since some writers go on after
// a failed write and never look back. (Qt's own file device reports a short write that ends in
// an error as a success of fewer bytes, which the SVG generator's text stream ignores.)
class CheckedFileDevice final : public QIODevice {
public:
    explicit CheckedFileDevice(int fd) : fd_(fd) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool failed() const { return failed_; }
    int error_number() const { return error_; } // 0: the system gave no reason
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (failed_)
            return -1;
        for (qint64 done = 0; done < size;) {
            errno = 0;
            const std::ptrdiff_t n =
                detail::file_calls().write(fd_, data + done, static_cast<std::size_t>(size - done));
            if (n > 0) {
                done += n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                failed_ = true;
                error_ = n < 0 ? errno : 0; // a write of nothing tells no reason
                if (error_ != 0)
                    setErrorString(QString::fromStdString(system_reason(error_)));
                return -1;
            }
        }
        return size;
    }

private:
    int fd_;
    bool failed_ = false;
    int error_ = 0;
};

PendingFile::PendingFile(const std::string& target)
    : target_(target), file_(resolved_link(target)), mode_(mode_of_target(target_, file_)) {
    fd_ = create_temporary(absolute_file(file_), temp_);
    if (fd_ < 0) {
        const int error = errno;
        fail("the temporary file could not be created", error);
    }
    device_ = std::make_unique<CheckedFileDevice>(fd_);
}

PendingFile::~PendingFile() {
    device_.reset();
    if (fd_ >= 0) // a save that failed before its close step
        system_close(fd_);
    if (!renamed_) {
        std::error_code ignored;
        std::filesystem::remove(native_path(temp_), ignored);
    }
}

QIODevice& PendingFile::device() { return *device_; }

void PendingFile::write(std::string_view bytes) {
    const auto size = static_cast<qint64>(bytes.size());
    if (device_->write(bytes.data(), size) != size)
        fail("the file could not be written");
}

void PendingFile::commit() {
    if (device_->failed())
        fail("the file could not be written");
#ifndef _WIN32
    // The temporary file is private to its owner. Permissions are a courtesy: a file system
    // without them (FAT) refuses the call, which is no reason to lose the save.
    (void)::fchmod(fd_, static_cast<mode_t>(mode_));
#endif
    if (retried([&] { return detail::file_calls().fsync(fd_); }) != 0) {
        const int error = errno;
        fail("the file could not be synced", error);
    }
    // The descriptor is gone whatever close answers; asking twice could close another file's.
    // An interrupted close has closed it, and the data are synced already.
    if (detail::file_calls().close(std::exchange(fd_, -1)) != 0 && errno != EINTR) {
        const int error = errno;
        fail("the file could not be closed", error);
    }
    std::error_code ec;
    std::filesystem::rename(native_path(temp_), native_path(file_), ec);
    if (ec)
        throw FileError(target_, ec.message());
    renamed_ = true;
    // Removed before the folder's sync, which then makes their removal last as well.
    remove_leftover_temporaries(absolute_file(file_));
    sync_folder();
}

// The rename is an entry of the folder, which lasts a crash only once the folder is synced. A
// folder that cannot be opened for reading (write and search permission only), or a file
// system that cannot sync a folder (EINVAL, as some network and FUSE file systems answer),
// leaves it to the system; any other error of the sync is raised as the new file's unconfirmed
// lasting.
void PendingFile::sync_folder() const {
#ifndef _WIN32
    const QByteArray folder = QFile::encodeName(QFileInfo(QString::fromUtf8(file_)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const int result = retried([&] { return detail::file_calls().fsync(fd); });
    const int error = result != 0 ? errno : 0;
    ::close(fd);
    if (error != 0 && error != EINVAL && error != ENOTSUP && error != ENOSYS)
        throw UnconfirmedWrite(target_, system_reason(error));
#endif
}

void PendingFile::fail(const std::string& writer_text, int os_error) const {
    if (os_error == 0 && device_ && device_->failed())
        os_error = device_->error_number();
    if (os_error != 0)
        throw FileError(target_, system_reason(os_error));
    if (const int state = file_system_state(QFileInfo(QString::fromUtf8(file_)).absolutePath()))
        throw FileError(target_, system_reason(state));
    throw FileError(target_, writer_text);
}

// A symbolic link is written through, as opening the path would: the rename then replaces the
// file it names, and the link itself stays.
std::string PendingFile::resolved_link(const std::string& path) const {
    QString file = QString::fromUtf8(path);
    for (int hops = 0; QFileInfo(file).isSymbolicLink(); ++hops) {
        if (hops == 40)
            throw FileError(target_, system_reason(ELOOP));
        file = QFileInfo(file).symLinkTarget();
    }
    return file.toStdString();
}

} // namespace kelvaris::core

#include "core/pending_file.h"

#include "core/errors.h"

#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <filesystem>
#include <system_error>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace kelvaris::core {

namespace {

std::filesystem::path native_path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string os_text(int error) { return std::error_code(error, std::generic_category()).message(); }

// rw-rw-rw- less the process's file-creation mask, as open() would give a new file.
QFileDevice::Permissions new_file_permissions() {
    QFileDevice::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                   QFile::WriteUser | QFile::ReadGroup | QFile::WriteGroup |
                                   QFile::ReadOther | QFile::WriteOther;
#ifndef _WIN32
    const mode_t mask = ::umask(0); // umask can only be read by setting it
    ::umask(mask);
    if (mask & S_IWGRP)
        all &= ~QFileDevice::Permissions(QFile::WriteGroup);
    if (mask & S_IRGRP)
        all &= ~QFileDevice::Permissions(QFile::ReadGroup);
    if (mask & S_IWOTH)
        all &= ~QFileDevice::Permissions(QFile::WriteOther);
    if (mask & S_IROTH)
        all &= ~QFileDevice::Permissions(QFile::ReadOther);
    if (mask & S_IWUSR)
        all &= ~QFileDevice::Permissions(QFile::WriteOwner | QFile::WriteUser);
    if (mask & S_IRUSR)
        all &= ~QFileDevice::Permissions(QFile::ReadOwner | QFile::ReadUser);
#endif
    return all;
}

// Why an existing file may not be written: EISDIR, the system's answer of access() (EROFS on a
// read-only file system, EACCES for the file's own protection), or 0 when it may.
int refusal_of_existing(const QFileInfo& info) {
    if (info.isDir())
        return EISDIR;
#ifndef _WIN32
    if (::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) != 0)
        return errno;
    return 0;
#else
    return info.isWritable() ? 0 : EACCES;
#endif
}

// What the file system of `folder` says of itself after a failed write: full (ENOSPC),
// mounted read-only (EROFS), or 0 when neither. A partial write sets no error of its own, so
// this is the only place its reason can come from.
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

PendingFile::PendingFile(const std::string& target)
    : target_(target), file_(resolved_link(target)) {
    const QFileInfo info(QString::fromUtf8(file_));
    if (info.exists())
        if (const int refusal = refusal_of_existing(info))
            throw FileError(target_, os_text(refusal));
    temp_.setFileTemplate(info.absolutePath() + "/.kelvaris-XXXXXX.tmp");
    errno = 0;
    if (!temp_.open())
        fail(temp_.errorString().toStdString(), errno);
}

std::string PendingFile::temp_path() const { return temp_.fileName().toStdString(); }

void PendingFile::write(std::string_view bytes) {
    errno = 0;
    const auto written = temp_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size()) || !temp_.flush())
        fail(temp_.errorString().toStdString(), errno);
}

void PendingFile::commit() {
    errno = 0;
    temp_.close();
    if (temp_.error() != QFileDevice::NoError)
        fail(temp_.errorString().toStdString(), errno);
    // The temporary file is private to its owner; give it the permissions the target had, or
    // those an ordinary new file gets under the user's file-creation mask.
    const QString target = QString::fromUtf8(file_);
    temp_.setPermissions(QFile::exists(target) ? QFile::permissions(target)
                                               : new_file_permissions());
    std::error_code ec;
    std::filesystem::rename(native_path(temp_path()), native_path(file_), ec);
    if (ec)
        throw FileError(target_, ec.message());
    temp_.setAutoRemove(false); // it is the target now
}

void PendingFile::fail(const std::string& writer_text, int os_error) const {
    if (os_error != 0)
        throw FileError(target_, os_text(os_error));
    if (const int state = file_system_state(QFileInfo(QString::fromUtf8(file_)).absolutePath()))
        throw FileError(target_, os_text(state));
    if (temp_.error() != QFileDevice::NoError)
        throw FileError(target_, temp_.errorString().toStdString());
    throw FileError(target_, writer_text);
}

// A symbolic link is written through, as opening the path would: the rename then replaces the
// file it names, and the link itself stays.
std::string PendingFile::resolved_link(const std::string& path) const {
    QString file = QString::fromUtf8(path);
    for (int hops = 0; QFileInfo(file).isSymbolicLink(); ++hops) {
        if (hops == 40)
            throw FileError(target_, os_text(ELOOP));
        file = QFileInfo(file).symLinkTarget();
    }
    return file.toStdString();
}

} // namespace kelvaris::core

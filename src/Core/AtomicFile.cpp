#include "Core/AtomicFile.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qsizetype kMaxPlainNameLength = 64;
constexpr auto kAtomicFolderPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto kAtomicFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool isPlainName(const QString &id)
{
    if (id.isEmpty() || id.size() > kMaxPlainNameLength)
        return false;
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
                        || u == u'-' || u == u'_';
        if (!ok)
            return false;
    }
    return true;
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

/** The reason of a failed step, from the errno it left and the file's own error. */
AtomicFile::WriteError failureOf(int error, const QFileDevice &file)
{
    // Qt reports a write that found no space as a resource error; a quota is only in errno.
    if (error == ENOSPC || error == EDQUOT || file.error() == QFileDevice::ResourceError)
        return AtomicFile::WriteError::DiskFull;
    return AtomicFile::WriteError::Failed;
}

/** Writes the new contents beside the file, checks every step, and renames it over the file. */
AtomicFile::WriteError replaceFile(const QString &path, const AtomicFile::Filler &fill)
{
    using AtomicFile::WriteError;
    errno = 0;
    if (!AtomicFile::makeFolder(folderOf(path)))
        return errno == ENOSPC || errno == EDQUOT ? WriteError::DiskFull : WriteError::Failed;
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failureOf(errno, file);
    // Narrow before any byte is written: the content is never readable by others.
    file.setPermissions(kAtomicFilePermissions);
    errno = 0;
    const bool filled = fill(file);
    if (!filled || file.error() != QFileDevice::NoError)
        return failureOf(errno, file); // QSaveFile drops what was written: the old file stays
    // commit() flushes its buffer without looking at the outcome and ignores a failed sync, then
    // renames whatever reached the disk (with no space left, nothing): both are checked first.
    errno = 0;
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return failureOf(errno, file);
    errno = 0;
    if (::fsync(file.handle()) != 0 && errno != EINVAL)
        return failureOf(errno, file);
    errno = 0;
    if (!file.commit())
        return failureOf(errno, file);
    // The rename is only durable once the folder is synced, else a power loss can bring the
    // previous save back.
    errno = 0;
    if (!AtomicFile::syncFolder(folderOf(path)))
        return errno == ENOSPC || errno == EDQUOT ? WriteError::DiskFull : WriteError::Failed;
    return WriteError::None;
}

} // namespace

QString AtomicFile::safeName(const QString &id)
{
    if (isPlainName(id))
        return id;
    return QString::fromLatin1(QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool AtomicFile::makeFolder(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    if (info.exists() || !makeFolder(info.absolutePath()))
        return false;
    // The parent exists now: make this level alone, so its permissions are ours to set.
    if (!QDir().mkdir(path) && !QFileInfo(path).isDir())
        return false;
    return QFile::setPermissions(path, kAtomicFolderPermissions);
}

std::optional<QByteArray> AtomicFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString AtomicFile::failureText(WriteError error, const QString &otherwise)
{
    return error == WriteError::DiskFull ? kDiskFullText : otherwise;
}

bool AtomicFile::write(const QString &path, const QByteArray &bytes, WriteError *error)
{
    return write(path, [&bytes](QIODevice &file) { return file.write(bytes) == bytes.size(); }, error);
}

bool AtomicFile::write(const QString &path, const Filler &fill, WriteError *error)
{
    const WriteError outcome = replaceFile(path, fill);
    if (error)
        *error = outcome;
    return outcome == WriteError::None;
}

bool AtomicFile::writeUserFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // As in replaceFile: commit() would rename a file whose buffered bytes never reached the disk.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError)
        return false;
    if ((::fsync(file.handle()) != 0 && errno != EINVAL) || !file.commit())
        return false;
    return syncFolder(QFileInfo(path).absolutePath());
}

bool AtomicFile::remove(const QString &path)
{
    if (!QFile::remove(path) && QFileInfo::exists(path))
        return false;
    (void)syncFolder(folderOf(path));
    return true;
}

bool AtomicFile::rename(const QString &from, const QString &to)
{
    if (!QFile::rename(from, to) && !QDir().rename(from, to))
        return false;
    const QString source = folderOf(from), target = folderOf(to);
    const bool synced = syncFolder(target);
    return (source == target || syncFolder(source)) && synced;
}

bool AtomicFile::syncFolder(const QString &folder)
{
    const QByteArray native = QFile::encodeName(folder);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A file system that cannot sync a folder (EINVAL) keeps its entries by other means.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

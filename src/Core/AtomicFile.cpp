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

bool AtomicFile::write(const QString &path, const QByteArray &bytes)
{
    return write(path, [&bytes](QIODevice &file) { return file.write(bytes) == bytes.size(); });
}

bool AtomicFile::write(const QString &path, const Filler &fill)
{
    if (!makeFolder(folderOf(path)))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Narrow before any byte is written: the content is never readable by others.
    file.setPermissions(kAtomicFilePermissions);
    if (!fill(file))
        return false; // QSaveFile drops what was written: the old file stays
    // commit() syncs the data before the rename; the rename itself is only durable once the
    // folder is synced, else a power loss can bring the previous save back.
    if (!file.commit())
        return false;
    return syncFolder(folderOf(path));
}

bool AtomicFile::writeUserFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size() || !file.commit())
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

#include "Core/PrivateFolder.h"

#include "Core/AtomicFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

void PrivateFolder::prepare(const QString &folder)
{
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) {
        if (errno != ENOENT || !AtomicFile::makeFolder(QFileInfo(folder).absolutePath()))
            throw PrivateFolderError("folder cannot be made");
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
            throw PrivateFolderError("folder cannot be made");
        if (::lstat(path.constData(), &info) != 0)
            throw PrivateFolderError("folder cannot be read");
    }
    // Checked on the entry itself: a link planted in its place is never followed.
    if (S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        throw PrivateFolderError("folder is not the user's own");
    if ((info.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        throw PrivateFolderError("folder cannot be narrowed");
}

QString PrivateFolder::write(const QString &folder, const QString &name, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        throw PrivateFolderError("empty document");
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(QChar(0)))
        throw PrivateFolderError("not a file name");
    prepare(folder);
    const QString path = QDir(folder).filePath(name);
    if (!AtomicFile::write(path, bytes))
        throw PrivateFolderError("document cannot be written");
    return path;
}

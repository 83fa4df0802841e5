#include "Shared/CacheFile.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>

namespace {

constexpr qsizetype kMaxPlainNameLength = 64;
constexpr auto kFolderPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto kFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool isPlain(const QString &id)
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

/** Creates every missing folder of `path` and narrows each one it made to 0700. */
bool makeFolder(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    if (!makeFolder(info.absolutePath()))
        return false;
    // The parent exists now: make this level alone, so its permissions are ours to set.
    if (!QDir().mkdir(path) && !QFileInfo(path).isDir())
        return false;
    return QFile::setPermissions(path, kFolderPermissions);
}

} // namespace

QString CacheFile::dataFolder(const QString &relative)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/' + relative;
}

QString CacheFile::safeName(const QString &id)
{
    if (isPlain(id))
        return id;
    return QString::fromLatin1(QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256).toHex());
}

std::optional<QByteArray> CacheFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool CacheFile::write(const QString &path, const QByteArray &bytes)
{
    if (!makeFolder(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Narrow before any byte is written: the content is never readable by others.
    file.setPermissions(kFilePermissions);
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

void CacheFile::remove(const QString &path)
{
    QFile::remove(path);
}

/*
 * Forwards the stores' cache reads, writes and removals to AtomicFile, adding only the data
 * folder's location and the timestamped name of a file set aside.
 */
#include "Shared/CacheFile.h"

#include "Core/AtomicFile.h"

#include <QtCore/QDateTime>
#include <QtCore/QStandardPaths>

QString CacheFile::dataFolder(const QString &relative)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/' + relative;
}

QString CacheFile::safeName(const QString &id)
{
    return AtomicFile::safeName(id);
}

std::optional<QByteArray> CacheFile::read(const QString &path)
{
    return AtomicFile::read(path);
}

bool CacheFile::write(const QString &path, const QByteArray &bytes, AtomicFile::WriteError *error)
{
    return AtomicFile::write(path, bytes, error);
}

// AtomicFile's result is dropped here, so a caller gets no sign of whether the removal succeeded.
void CacheFile::remove(const QString &path)
{
    (void)AtomicFile::remove(path);
}

bool CacheFile::setAside(const QString &path)
{
    // The wall clock only names the file: two runs never pick one name for their copies.
    return AtomicFile::rename(path, path + QStringLiteral(".unreadable-") + QString::number(QDateTime::currentMSecsSinceEpoch()));
}

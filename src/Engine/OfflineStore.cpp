#include "Engine/OfflineStore.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

OfflineStore::OfflineStore(QString root, QObject *parent)
    : QObject(parent)
    , m_root(std::move(root))
{
}

OfflineStore &OfflineStore::shared()
{
    static OfflineStore *instance = new OfflineStore(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Offline"));
    return *instance;
}

QString OfflineStore::blobStoreFolder() const
{
    return m_root + QStringLiteral("/blobs");
}

void OfflineStore::wipeWeather()
{
    const QDir blobs(blobStoreFolder());
    for (const QString &store : blobs.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        QDir(blobs.filePath(store)).removeRecursively(); // a folder that resists stays: nothing to report
    ++m_weatherRevision;
    Q_EMIT weatherRevisionChanged();
    recomputeBytesUsed();
}

void OfflineStore::recomputeBytesUsed()
{
    qint64 total = 0;
    QDirIterator it(m_root, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    setBytesUsed(total);
}

void OfflineStore::setBytesUsed(qint64 bytes)
{
    if (m_bytesUsed == bytes)
        return;
    m_bytesUsed = bytes;
    Q_EMIT bytesUsedChanged();
}

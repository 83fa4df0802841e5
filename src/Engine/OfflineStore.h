#pragma once

#include "Core/AtomicFile.h"
#include "Core/StorageRoot.h"
#include "Engine/EngineReply.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "Core/JSONValue.h"

struct EngineRequest;

/**
 * The offline storage root: one folder per feature under the user's data folder, and the
 * map page's blob store under "store" with its stores "meta", "blobs" and "grids". A blob
 * is one file named after the SHA-256 of its key, holding its key, kind and encoding on a
 * first JSON line and then its bytes, so data and labels change together or not at all.
 * Files are 0600 in 0700 folders. Main thread only; reads, writes, listings and removals (the
 * page's requests among them), the usage count, the wipe and the free space do their file work
 * on the storage root's file thread (Core/StorageRoot), one at a time in the order they came,
 * and come back to the main thread with the result.
 */
class OfflineStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap usage READ usageMap NOTIFY usageChanged)
    Q_PROPERTY(qint64 weatherBytes READ weatherBytes NOTIFY usageChanged)
    /** The last free-space reading in bytes; null until one is taken or when the volume cannot tell. */
    Q_PROPERTY(QVariant lastFreeSpace READ lastFreeSpaceValue NOTIFY freeSpaceChanged)

public:
    /** A blob read back. */
    struct Record
    {
        QByteArray data;
        QString kind;
        QString encoding;
    };

    static constexpr char16_t kStorageFullText[] = u"Espace de stockage insuffisant sur cet appareil.";

    /** Replaces a file at once with what the filler writes (write, sync, rename, sync the folder); false when nothing changed. */
    using FileWriter = std::function<bool(const QString &path, const AtomicFile::Filler &fill)>;

    /** Over a storage root of its own at `root` (tests). */
    explicit OfflineStore(QString root, QObject *parent = nullptr);
    /** Over `storage`, whose file thread it shares with the other stores of the root. */
    explicit OfflineStore(StorageRoot &storage, QObject *parent = nullptr);
    /** Tests make writes fail with their own writer; the store's is AtomicFile::write. Called on the file thread. */
    void setFileWriter(FileWriter writer) { m_writeFile = std::move(writer); }

    /** The program's instance, created on first use. */
    [[nodiscard]] static OfflineStore &shared();
    /** The store names the page may address: "meta", "blobs", "grids". */
    [[nodiscard]] static QStringList storeNames();

    /** The storage root the store keeps its blobs under, with its file thread. */
    [[nodiscard]] StorageRoot &storage() const { return *m_storage; }
    [[nodiscard]] QString root() const { return m_storage->root(); }
    /** StorageRoot::directory. */
    [[nodiscard]] QString directory(const QString &relative) const { return m_storage->directory(relative); }
    /** StorageRoot::onFileThread. */
    template<typename Work>
    [[nodiscard]] auto onFileThread(Work work) const
    {
        return m_storage->onFileThread(std::move(work));
    }
    /** StorageRoot::fileTask. */
    template<typename Work>
    [[nodiscard]] auto fileTask(Work work) const
    {
        return m_storage->fileTask(std::move(work));
    }
    /** Bytes of every file under `folder`, recursively; 0 when it cannot be read. */
    [[nodiscard]] static qint64 size(const QString &folder);
    /** Bytes free on the volume of the blob store; none when unknown. Asked on the file thread. */
    [[nodiscard]] QCoro::Task<std::optional<qint64>> freeSpace() const;
    /** The reading of the last refreshFreeSpace(); none before the first or when unknown. */
    [[nodiscard]] std::optional<qint64> lastFreeSpace() const { return m_lastFreeSpace; }
    [[nodiscard]] QVariant lastFreeSpaceValue() const;
    /** Takes a new free-space reading on the file thread; freeSpaceChanged tells when it changed. */
    QCoro::Task<> refreshFreeSpace();
    /** The file name of a key: the SHA-256 of its UTF-8 in lower-case hex. */
    [[nodiscard]] static QString fileName(const QString &key);

    /** Stores a blob on the file thread; throws APIError.transport (storage full) when nothing was stored. */
    QCoro::Task<> write(QString store, QString key, QByteArray data, QString kind, QString encoding);
    /** The blob of `key`, read on the file thread; none when missing or unreadable. */
    [[nodiscard]] QCoro::Task<std::optional<Record>> read(QString store, QString key) const;
    /** The blob's bytes as JSON; none when missing or not JSON. */
    [[nodiscard]] QCoro::Task<std::optional<JSONValue>> readJSON(QString store, QString key) const;
    /** The keys of a store, in the folder's order, listed on the file thread. */
    [[nodiscard]] QCoro::Task<QStringList> keys(QString store) const;
    /** Forgets a blob on the file thread; never fails. */
    QCoro::Task<> remove(QString store, QString key);

    /** Bytes used per store name; empty until the first refreshUsage(). */
    [[nodiscard]] const std::map<QString, qint64> &usage() const { return m_usage; }
    [[nodiscard]] QVariantMap usageMap() const;
    [[nodiscard]] qint64 weatherBytes() const;
    /** Recomputes the usage of every store from the disk on the file thread; usageChanged tells when it changed. */
    QCoro::Task<> refreshUsage();
    /** Deletes the blob store's contents on the file thread; the three stores are then empty. */
    QCoro::Task<> wipeWeather();

    /**
     * Answers "/__store/<path>" of the origin server, its file work off the main thread;
     * throws APIError when a write fails.
     */
    [[nodiscard]] QCoro::Task<EngineReply> handle(EngineRequest request, QString path);

Q_SIGNALS:
    void usageChanged();
    void freeSpaceChanged();

private:
    [[nodiscard]] QString blobPath(const QString &store, const QString &key) const;
    void setUsage(std::map<QString, qint64> usage);
    /** Takes a blob's old data size off the usage of `store` and adds `newSize`. */
    void accountFor(const QString &store, qint64 oldSize, qint64 newSize);

    FileWriter m_writeFile;
    std::map<QString, qint64> m_usage;
    std::optional<qint64> m_lastFreeSpace;
    StorageRoot *m_storage;
    /** A root of its own, last so that its destruction waits for the file work first. */
    std::unique_ptr<StorageRoot> m_ownStorage;
};

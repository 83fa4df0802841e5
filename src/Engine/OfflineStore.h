#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

/**
 * The offline storage root: one folder per feature under the user's data folder, among
 * them the map page's blob store (one folder per store of the page). Main thread only.
 */
class OfflineStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int weatherRevision READ weatherRevision NOTIFY weatherRevisionChanged)
    Q_PROPERTY(qint64 bytesUsed READ bytesUsed NOTIFY bytesUsedChanged)

public:
    /** `root` is the storage root; the program's is "Offline" under the user's data folder. */
    explicit OfflineStore(QString root, QObject *parent = nullptr);

    /** The program's instance, created on first use. */
    [[nodiscard]] static OfflineStore &shared();

    [[nodiscard]] QString root() const { return m_root; }
    /** The map page's blob store, "blobs" under the root. */
    [[nodiscard]] QString blobStoreFolder() const;

    /**
     * Deletes every store folder of the blob store (errors ignored), moves the weather
     * revision on and recomputes the space used.
     */
    void wipeWeather();
    /** Sums the sizes of every file under the root. */
    void recomputeBytesUsed();

    /** Moves on each time the offline weather changed on disk; views reload then. */
    [[nodiscard]] int weatherRevision() const { return m_weatherRevision; }
    [[nodiscard]] qint64 bytesUsed() const { return m_bytesUsed; }

Q_SIGNALS:
    void weatherRevisionChanged();
    void bytesUsedChanged();

private:
    void setBytesUsed(qint64 bytes);

    QString m_root;
    int m_weatherRevision = 0;
    qint64 m_bytesUsed = 0;
};

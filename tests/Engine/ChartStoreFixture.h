#pragma once

#include "EngineSchemeFixture.h"

#include "Engine/ChartStore.h"

#include <QtCore/QUrl>

/**
 * An origin server with a chart store serving its "/charts/" routes, its storage in a
 * private folder, and the server address pointed at a loopback test server.
 */
class ChartStoreFixture : public EngineSchemeFixture
{
public:
    /** `size` bytes of a PMTiles archive whose header places its tile data up to the last byte. */
    [[nodiscard]] static QByteArray archiveBytes(qsizetype size, char fill = 't');

protected:
    void TearDown() override;

    /** Points the program at `base` and makes a fresh store over the same folders. */
    void pointAt(const QUrl &base);
    /** A fresh store over the same folders; `settled`: once it has read them. */
    void makeStore(bool settled = true);
    /** Runs the event loop until the store's file work is done (real-time guard). */
    [[nodiscard]] bool settle();
    /** Writes a file under the storage root ("charts/index.json", "charts/files/a.pmtiles"). */
    void writeStoreFile(const QString &relative, const QByteArray &bytes);
    [[nodiscard]] QByteArray readStoreFile(const QString &relative) const;
    [[nodiscard]] bool hasStoreFile(const QString &relative) const;
    /** Runs the event loop until the transfer of `name` ends (real-time guard). */
    [[nodiscard]] bool waitForEnd(const QString &name);

    [[nodiscard]] static ChartArchive archiveNamed(const QString &pmtiles);
    /** A catalogue document of the archives, with one extra top-level key. */
    [[nodiscard]] static QByteArray catalogue(const std::vector<ChartArchive> &archives);

    std::unique_ptr<ChartStore> store;
    QStringList ended;
};

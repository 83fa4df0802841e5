/*
 * Builds and replaces the chart store that the chart tests share, and gives them files and sample
 * data to work on. pointAt rebuilds client, scheme and store in that order; makeStore replaces the
 * store alone, so files written before it are read by the new store. The names of ended transfers
 * gather in one list that outlives a replaced store.
 */
#include "ChartStoreFixture.h"

#include "Core/AppConfig.h"
#include "Core/Clock.h"
#include "Core/JSONEncode.h"

#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

void ChartStoreFixture::TearDown()
{
    // The store uses the client, the offline store and the network object, so it has to go before
    // the base class takes its part down.
    store.reset();
    EngineSchemeFixture::TearDown();
}

void ChartStoreFixture::pointAt(const QUrl &base)
{
    ASSERT_TRUE(AppConfig::setBaseURL(base.toString()));
    // Replacing the client destroys the old one, so the store and the scheme built on it go first.
    store.reset();
    scheme.reset();
    client = std::make_unique<APIClient>();
    scheme = std::make_unique<EngineScheme>(
        EngineScheme::Services{*client, *offline, network, Clock::shared(), pageDir.path()});
    makeStore();
}

void ChartStoreFixture::makeStore(bool settled)
{
    // Reset before make_unique, or the old store would still be alive while the new one starts on
    // the same folders.
    store.reset();
    store = std::make_unique<ChartStore>(ChartStore::Services{*client, *offline, network});
    store->serve(*scheme);
    QObject::connect(store.get(), &ChartStore::transferEnded, store.get(),
                     [this](const QString &name) { ended.append(name); });
    if (settled) {
        ASSERT_TRUE(settle());
    }
}

bool ChartStoreFixture::settle()
{
    return TestAsync::spinUntil([this] { return store->isSettled(); });
}

void ChartStoreFixture::writeStoreFile(const QString &relative, const QByteArray &bytes)
{
    const QString path = offline->root() + u'/' + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray ChartStoreFixture::readStoreFile(const QString &relative) const
{
    QFile file(offline->root() + u'/' + relative);
    // A missing file and an empty one look the same here; hasStoreFile tells them apart.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ChartStoreFixture::hasStoreFile(const QString &relative) const
{
    return QFileInfo::exists(offline->root() + u'/' + relative);
}

bool ChartStoreFixture::waitForEnd(const QString &name)
{
    // Only ends after this call count: one already recorded is not enough, and the wait then runs
    // to its limit.
    const qsizetype before = ended.count(name);
    return TestAsync::spinUntil([&] { return ended.count(name) > before; });
}

ChartArchive ChartStoreFixture::archiveNamed(const QString &pmtiles)
{
    ChartArchive archive;
    archive.id = QFileInfo(pmtiles).completeBaseName();
    archive.kind = QStringLiteral("marine");
    archive.title = QStringLiteral("Carte ") + archive.id;
    archive.bounds = {-5, 46, -2, 48};
    archive.minzoom = 0;
    archive.maxzoom = 12;
    archive.pmtiles = pmtiles;
    archive.attribution = QStringLiteral("Essai");
    return archive;
}

QByteArray ChartStoreFixture::catalogue(const std::vector<ChartArchive> &archives)
{
    return JSONEncode::object({{"archives", JSONEncode::value(archives)}, {"note", "gardée"}}).data();
}

QByteArray ChartStoreFixture::archiveBytes(qsizetype size, char fill)
{
    // Eight bytes of magic and version and eight 8-byte numbers make 72; zeros fill up to 127. The
    // size must be at least 127. For 300 bytes the tile data is 173 long.
    constexpr qsizetype kHeader = 127;
    QByteArray bytes = QByteArrayLiteral("PMTiles\x03");
    const auto put = [&bytes](quint64 value) {
        for (int i = 0; i < 8; ++i)
            bytes.append(char((value >> (8 * i)) & 0xff));
    };
    put(kHeader); // root directory, metadata and leaf directories: empty
    put(0);
    put(kHeader);
    put(0);
    put(kHeader);
    put(0);
    put(kHeader); // tile data: the rest of the file
    put(quint64(size - kHeader));
    bytes.append(kHeader - bytes.size(), '\0');
    bytes.append(size - kHeader, fill);
    return bytes;
}

// A load tool, not a test: the devserver cuts the chart archive's body after a different
// number of bytes each round, and the chart store downloads it. A cut download must never be
// installed; resumed, it must end with the server's bytes. Prints the figures and exits 1 on
// any installed cut or wrong resume. Loopback only, bounded in rounds and in time.
//   chart_cut_loop [rounds (1-1000, default 200)]
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/NetworkMonitor.h"
#include "Engine/ChartStore.h"
#include "Engine/OfflineStore.h"

#include "Support/DevServer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <cstdio>

namespace {

constexpr int kDefaultRounds = 200;
constexpr int kMostRounds = 1000;
constexpr std::chrono::seconds kWholeRunLimit{600};
constexpr std::chrono::seconds kTransferLimit{30};

/** Runs the loop until the store ends a transfer, or the limit passes: false then. */
bool cutLoopWaitForEnd(ChartStore &store)
{
    QEventLoop loop;
    bool ended = false;
    const auto connection = QObject::connect(&store, &ChartStore::transferEnded, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QTimer::singleShot(kTransferLimit, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return ended;
}

QByteArray cutLoopWhole(const QUrl &url)
{
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kTransferLimit, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->isFinished() && reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    delete reply;
    return body;
}

QByteArray cutLoopRead(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path())); // settings and data of this run only
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QCoreApplication::setOrganizationName(QStringLiteral("PelorinLinkChartCutLoop"));
    const int rounds = argc > 1 ? std::clamp(QByteArray(argv[1]).toInt(), 1, kMostRounds) : kDefaultRounds;

    DevServer devserver;
    if (!AppConfig::setBaseURL(devserver.baseUrl().toString()))
        return 2;
    ChartStore::setWifiOnly(false);
    const QByteArray whole = cutLoopWhole(devserver.url(QStringLiteral("/charts/essai-monde.pmtiles")));
    if (whole.size() < 1000) {
        std::fprintf(stderr, "the devserver served no archive\n");
        return 2;
    }
    ChartArchive archive;
    archive.pmtiles = QStringLiteral("essai-monde.pmtiles");

    const QDeadlineTimer deadline(kWholeRunLimit);
    int done = 0, installed = 0, paused = 0, dropped = 0, resumedWhole = 0, badResumes = 0, timeouts = 0;
    for (int round = 0; round < rounds && !deadline.hasExpired(); ++round) {
        QTemporaryDir folder;
        NetworkMonitor network;
        APIClient client;
        OfflineStore offline(folder.filePath(QStringLiteral("offline")));
        ChartStore store({client, offline, network});
        // Cuts spread over the whole body, the header included.
        const qint64 cut = 1 + (qint64(round) * 7919) % (whole.size() - 1);
        devserver.callTestHook(QStringLiteral("faults"), {{QStringLiteral("path"), QStringLiteral("/charts/essai-monde.pmtiles")},
                                                          {QStringLiteral("method"), QStringLiteral("GET")},
                                                          {QStringLiteral("cutAfterBytes"), double(cut)}});
        store.download(archive);
        if (!cutLoopWaitForEnd(store)) {
            ++timeouts;
            continue;
        }
        ++done;
        const QString target = store.files() + QStringLiteral("/essai-monde.pmtiles");
        if (QFile::exists(target))
            ++installed;
        if (store.paused().contains(archive.pmtiles))
            ++paused;
        else
            ++dropped;
        // The fault is used up: the resumed (or restarted) transfer gets the rest.
        store.download(archive);
        if (!cutLoopWaitForEnd(store)) {
            ++timeouts;
            continue;
        }
        if (cutLoopRead(target) == whole)
            ++resumedWhole;
        else
            ++badResumes;
    }
    std::printf("chart cut loop: %d rounds of %d run (archive %lld bytes): %d cut downloads installed, "
                "%d kept for resume, %d dropped; after the second download %d whole, %d wrong; %d timed out\n",
                done, rounds, static_cast<long long>(whole.size()), installed, paused, dropped, resumedWhole,
                badResumes, timeouts);
    return installed == 0 && badResumes == 0 && timeouts == 0 && done == rounds ? 0 : 1;
}

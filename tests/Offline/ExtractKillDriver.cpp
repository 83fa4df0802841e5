// Killed with SIGKILL by the extract tests while it installs extracts: it cuts two zones of the
// chart at the given address in turn into one destination, writing "moving" just before each
// rename into place (which waits a moment first, so the kill can land around it) and
// "installed" after it.
//   extract-kill-driver <chart URL> <storage root> <destination>
#include "Offline/PMTilesExtractor.h"

#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Engine/OfflineStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QThread>

#include <cstdio>

namespace {

ChartExtractRequest killDriverZone(const QUrl &remote, double west, double south, double east, double north)
{
    ChartExtractRequest request;
    request.remote = remote;
    request.userAgent = QStringLiteral("extract-kill-driver");
    request.west = west;
    request.south = south;
    request.east = east;
    request.north = north;
    request.minZoom = 6;
    request.maxZoom = 12;
    request.allowsExpensive = true;
    return request;
}

QCoro::Task<> killDriverLoop(QUrl remote, QString root, QString destination)
{
    OfflineStore offline(root);
    APIClient client;
    const PMTilesExtractor::FileMover move = [](const QString &from, const QString &to) {
        std::fputs("moving\n", stdout);
        std::fflush(stdout);
        QThread::msleep(20);
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    };
    const PMTilesExtractor::Services services{client, offline, Clock::shared(), move};
    QCoro::Task<ChartExtractPlan> planningA =
        PMTilesExtractor::plan(services, killDriverZone(remote, -4.12, 47.66, -3.88, 47.78));
    const ChartExtractPlan a = co_await std::move(planningA);
    QCoro::Task<ChartExtractPlan> planningB = PMTilesExtractor::plan(services, killDriverZone(remote, -5, 47, -3, 48.5));
    const ChartExtractPlan b = co_await std::move(planningB);
    for (int round = 0;; ++round) {
        QCoro::Task<std::uint64_t> running = PMTilesExtractor::run(services, round % 2 ? b : a, destination, {});
        co_await std::move(running);
        std::fputs("installed\n", stdout);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("PelorinLinkTests"));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: extract-kill-driver <chart URL> <storage root> <destination>\n", stderr);
        return 2;
    }
    [](QUrl remote, QString root, QString destination) -> QCoro::Task<> {
        try {
            QCoro::Task<> looping = killDriverLoop(std::move(remote), std::move(root), std::move(destination));
            co_await std::move(looping);
        } catch (...) {
            std::fputs("the driver failed\n", stderr);
            QCoreApplication::exit(1);
        }
    }(QUrl(arguments[1]), arguments[2], arguments[3]);
    return QCoreApplication::exec();
}

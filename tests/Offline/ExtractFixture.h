#pragma once

#include "Offline/PMTilesExtractor.h"

#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Engine/OfflineStore.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

/** Extracts in virtual time, their work under a private storage root. */
class ExtractFixture : public ::testing::Test
{
protected:
    ExtractFixture()
        : offline(home.path())
    {
    }

    [[nodiscard]] PMTilesExtractor::Services services(PMTilesExtractor::FileMover move = {})
    {
        return {APIClient::shared(), offline, Clock::shared(), std::move(move)};
    }

    [[nodiscard]] static ChartExtractRequest request(const QUrl &remote, double west, double south, double east,
                                                     double north, int minZoom, int maxZoom)
    {
        ChartExtractRequest asked;
        asked.remote = remote;
        asked.userAgent = QStringLiteral("PelorinLink-test");
        asked.west = west;
        asked.south = south;
        asked.east = east;
        asked.north = north;
        asked.minZoom = minZoom;
        asked.maxZoom = maxZoom;
        asked.allowsExpensive = true;
        return asked;
    }

    /**
     * Runs the event loop until `done` (real-time guard), moving virtual time on by a second
     * every 10 ms of real time: a loopback read takes far less than its 60 s limit, a wait
     * between attempts or a stalled read passes in a few hundred milliseconds.
     */
    bool spinAdvancing(const std::function<bool()> &done)
    {
        QElapsedTimer paced;
        paced.start();
        return TestAsync::spinUntil([&] {
            if (done())
                return true;
            if (paced.elapsed() >= 10) {
                paced.restart();
                time.advance(std::chrono::seconds(1));
            }
            return done();
        });
    }

    /** The "extract-" work folders left in the charts folder. */
    [[nodiscard]] QStringList workFolders() const
    {
        return QDir(offline.directory(QStringLiteral("charts")))
            .entryList({QStringLiteral("extract-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    [[nodiscard]] std::string readFile(const QString &path) const;
    /** A byte-range answer of `archive` to `request`, with `etag` when not empty (206, or 416 out of range). */
    [[nodiscard]] static ScriptedReply rangeReply(const std::string &archive, const RecordedRequest &request,
                                                  const QByteArray &etag);

    TestAsync::VirtualTime time;
    QTemporaryDir home;
    OfflineStore offline;
};

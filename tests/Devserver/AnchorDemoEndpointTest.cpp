// The demo's anchoring scenario: the demo vessel lies at anchor, swinging, then drags, and a
// watch armed on it through the anchor endpoints warns of the drag before the boat leaves its
// circle, as the program sees it through the same server.

#include "ApiCall.h"

#include "Support/DevServer.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

constexpr qint64 kAnchorDemoMinuteMs = 60'000;

/** The demo account signed in on a server whose vessel lies at anchor, and calls on its anchor watch. */
class AnchorDemoEndpointTest : public ::testing::Test
{
protected:
    AnchorDemoEndpointTest()
    {
        cookie = ApiCall::signIn(server, network, server.demoEmail(), server.demoPassword());
        vessel = call("GET", QStringLiteral("/api/v1/auth/me")).json()[u"user"].toObject()[u"vessels"].toArray()[0].toObject()[u"id"].toString();
        anchorPath = u"/api/v1/vessels/"_qs + vessel + u"/anchor"_qs;
    }
    ApiReply call(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        return ApiCall::send(network, method, server.url(path),
                             body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact),
                             {{"Cookie", cookie}, {"Content-Type", "application/json"}});
    }
    /** The server's clock `ms` after the test began. */
    void atMs(qint64 ms)
    {
        (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), started + ms}});
    }
    void at(qint64 minutes) { atMs(minutes * kAnchorDemoMinuteMs); }
    /** Lets go where the boat lies, with a circle of 30 m and a reading every half hour. */
    ApiReply armWhereTheBoatLies()
    {
        const QJsonObject latest = call("GET", u"/api/v1/vessels/"_qs + vessel + u"/latest"_qs).json();
        EXPECT_TRUE(latest.contains(u"lat"));
        return call("POST", anchorPath,
                    {{QStringLiteral("lat"), latest[u"lat"]},
                     {QStringLiteral("lng"), latest[u"lng"]},
                     {QStringLiteral("settings"),
                      QJsonObject{{QStringLiteral("radiusM"), 30},
                                  {QStringLiteral("confirmFixes"), 2},
                                  {QStringLiteral("gpsLostMin"), 10},
                                  {QStringLiteral("logStepMin"), 30}}}});
    }

    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    DevServer server{QStringList{QStringLiteral("--anchor-demo"), QStringLiteral("10")}};
    QNetworkAccessManager network;
    QByteArray cookie;
    QString vessel;
    QString anchorPath;
};

TEST_F(AnchorDemoEndpointTest, ArmedWatchWarnsOfTheDragThenSoundsWhenTheBoatLeavesItsCircle)
{
    // The crew lets go where the boat lies, five minutes in.
    at(5);
    const ApiReply armed = armWhereTheBoatLies();
    ASSERT_EQ(armed.status, 200) << armed.body.toStdString();

    std::optional<qint64> warned;
    std::optional<qint64> sounded;
    double swingMax = 0;
    for (qint64 minute = 6; minute <= 30; ++minute) {
        at(minute);
        const QJsonObject view = call("GET", anchorPath).json();
        const QJsonObject evaluation = view[u"watch"].toObject()[u"evaluation"].toObject();
        if (minute <= 10)
            swingMax = std::max(swingMax, evaluation[u"lastDistanceM"].toDouble());
        if (!warned && evaluation[u"warning"].toString() == u"dragging")
            warned = minute;
        if (!sounded && evaluation[u"alarm"].toObject()[u"kind"].toString() == u"outside")
            sounded = minute;
        EXPECT_TRUE(view[u"online"].toBool()) << "minute " << minute;
    }
    EXPECT_GT(swingMax, 3.0) << "the boat swings at anchor";
    EXPECT_LT(swingMax, 30.0) << "and stays in its circle until the drag";
    ASSERT_TRUE(warned && sounded) << "warned " << warned.value_or(-1) << ", sounded " << sounded.value_or(-1);
    EXPECT_GT(*warned, 10);
    EXPECT_LT(*warned, *sounded);

    QStringList kinds;
    for (const QJsonValue &event : call("GET", anchorPath).json()[u"events"].toArray())
        kinds << event[u"kind"].toString();
    EXPECT_TRUE(kinds.contains(u"warning_dragging"_qs)) << kinds.join(u',').toStdString();
    EXPECT_TRUE(kinds.contains(u"alarm_outside"_qs)) << kinds.join(u',').toStdString();
}

// Armed between two of the boat's readings, before any fix of its own: the journal's first
// reading says the wind the view shows, not "unknown".
TEST_F(AnchorDemoEndpointTest, TheFirstReadingOfAWatchRecordsTheWindTheViewShows)
{
    atMs(5 * kAnchorDemoMinuteMs + 5'000 - (started + 5 * kAnchorDemoMinuteMs) % 5'000 + 2'000); // 2 s after a reading
    const ApiReply armed = armWhereTheBoatLies();
    ASSERT_EQ(armed.status, 200) << armed.body.toStdString();
    const QJsonObject view = call("GET", anchorPath).json();
    const QJsonObject latest = view[u"latest"].toObject();
    ASSERT_TRUE(latest[u"tws"].isDouble()) << "the demo boat reads its wind";
    const QJsonArray events = view[u"events"].toArray();
    const auto log = std::find_if(events.begin(), events.end(), [](const QJsonValue &e) { return e[u"kind"] == u"log"_qs; });
    ASSERT_NE(log, events.end());
    const QJsonObject detail = (*log)[u"detail"].toObject();
    EXPECT_EQ(detail[u"tws"].toDouble(), latest[u"tws"].toDouble());
    EXPECT_EQ(detail[u"twd"].toDouble(), latest[u"twd"].toDouble());
}

// A watch of days at the tracker's fast cadence: the view's track is its newest points, in order,
// never the whole watch in one reply.
TEST_F(AnchorDemoEndpointTest, AViewHoldsTheNewestPointsOfALongWatch)
{
    at(5);
    const ApiReply armed = armWhereTheBoatLies();
    ASSERT_EQ(armed.status, 200) << armed.body.toStdString();
    const QJsonObject anchor = armed.json()[u"watch"].toObject()[u"anchor"].toObject();
    const qint64 first = started + 5 * kAnchorDemoMinuteMs + 1'000;
    QJsonArray uploads;
    for (qint64 s = 0; s < 21'000; ++s)
        uploads.append(QJsonObject{{QStringLiteral("ts"), first + s * 1'000},
                                   {QStringLiteral("lat"), anchor[u"lat"]},
                                   {QStringLiteral("lng"), anchor[u"lng"]}});
    (void)server.callTestHook(QStringLiteral("anchor-points"), {{QStringLiteral("vesselId"), vessel}, {QStringLiteral("points"), uploads}});
    const qint64 newest = first + 20'999 * 1'000;
    atMs(newest - started);

    const ApiReply reply = call("GET", anchorPath);
    ASSERT_EQ(reply.status, 200) << reply.body.left(300).toStdString();
    const QJsonArray track = reply.json()[u"track"].toArray();
    ASSERT_EQ(track.size(), 20'000);
    EXPECT_EQ(track.last().toArray()[0].toInteger(), newest);
    EXPECT_GT(track.first().toArray()[0].toInteger(), first);
    for (qsizetype i = 1; i < track.size(); ++i)
        ASSERT_LT(track[i - 1].toArray()[0].toInteger(), track[i].toArray()[0].toInteger()) << i;
}

} // namespace

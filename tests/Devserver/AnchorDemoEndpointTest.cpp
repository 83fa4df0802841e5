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

#include <optional>

namespace {

constexpr qint64 kAnchorDemoMinuteMs = 60'000;

TEST(AnchorDemoEndpointTest, ArmedWatchWarnsOfTheDragThenSoundsWhenTheBoatLeavesItsCircle)
{
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    DevServer server({QStringLiteral("--anchor-demo"), QStringLiteral("10")});
    QNetworkAccessManager network;
    const QByteArray cookie = ApiCall::signIn(server, network, server.demoEmail(), server.demoPassword());
    const auto call = [&](const QByteArray &method, const QString &path, const QJsonObject &body = {}) {
        return ApiCall::send(network, method, server.url(path),
                             body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact),
                             {{"Cookie", cookie}, {"Content-Type", "application/json"}});
    };
    const auto at = [&](qint64 minutes) {
        (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), started + minutes * kAnchorDemoMinuteMs}});
    };
    const QString vessel =
        call("GET", QStringLiteral("/api/v1/auth/me")).json()[u"user"].toObject()[u"vessels"].toArray()[0].toObject()[u"id"].toString();
    const QString anchorPath = u"/api/v1/vessels/"_qs + vessel + u"/anchor"_qs;

    // The crew lets go where the boat lies, five minutes in.
    at(5);
    const QJsonObject latest = call("GET", u"/api/v1/vessels/"_qs + vessel + u"/latest"_qs).json();
    ASSERT_TRUE(latest.contains(u"lat"));
    const ApiReply armed = call("POST", anchorPath,
                                {{QStringLiteral("lat"), latest[u"lat"]},
                                 {QStringLiteral("lng"), latest[u"lng"]},
                                 {QStringLiteral("settings"),
                                  QJsonObject{{QStringLiteral("radiusM"), 30},
                                              {QStringLiteral("confirmFixes"), 2},
                                              {QStringLiteral("gpsLostMin"), 10},
                                              {QStringLiteral("logStepMin"), 30}}}});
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

} // namespace

/*
 * Checks the devserver's two wind observation routes: the stations in a box and the history of one
 * station. Each test starts its own server, sets its clock to a known instant and then signs in,
 * so reading times can be compared with exact numbers. Requests go through get(), which can leave
 * the session out. Good answers are checked for shape, range and time, bad requests for their
 * status.
 */
#include "ApiCall.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Divided by 600,000 ms this gives exactly 3,000,000, and it is a whole half hour as well. The
// History test relies on that, as its 30-minute series has to end at this very instant.
constexpr qint64 kObsTestNow = 1'800'000'000'000; // a whole ten minutes

class WindObservationEndpointTest : public ::testing::Test
{
protected:
    // The clock is set first, so the sign-in already happens at the test's time and not at the
    // machine's.
    void SetUp() override
    {
        server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), kObsTestNow}});
        cookie = ApiCall::signIn(server, network, server.demoEmail(), QStringLiteral("Brise-de-mer-7"));
    }

    ApiReply get(const QString &path, const QList<std::pair<QString, QString>> &items, bool withCookie = true)
    {
        QUrl url = server.url(QStringLiteral("/api/v1/") + path);
        QUrlQuery query;
        for (const auto &[name, value] : items)
            query.addQueryItem(name, value);
        url.setQuery(query);
        ApiCall::Headers headers;
        if (withCookie)
            headers.append({"Cookie", cookie});
        return ApiCall::send(network, "GET", url, {}, headers);
    }
    // The box reads west, south, east, north: "-5,47,-3,48" spans longitudes -5 to -3 and
    // latitudes 47 to 48.
    ApiReply stations(const QString &bbox) { return get(QStringLiteral("weather/observations/wind"), {{u"bbox"_qs, bbox}}); }

    DevServer server{{QStringLiteral("--demo-password"), QStringLiteral("Brise-de-mer-7"), QStringLiteral("--test-hooks")}};
    QNetworkAccessManager network;
    QByteArray cookie;
};

// The id is compared without the provider, and the first match wins. No match gives an empty
// object, which the box test reads as "not listed".
QJsonObject obsStationNamed(const QJsonArray &stations, const QString &id)
{
    for (const QJsonValue &value : stations) {
        if (value.toObject().value(u"id"_qs).toString() == id)
            return value.toObject();
    }
    return {};
}

} // namespace

TEST_F(WindObservationEndpointTest, BothPathsNeedASession)
{
    // Both queries are well formed, so the refusal is about the missing session and not about a
    // bad parameter.
    EXPECT_EQ(get(u"weather/observations/wind"_qs, {{u"bbox"_qs, u"-5,47,-3,48"_qs}}, false).status, 401);
    EXPECT_EQ(get(u"weather/observations/wind/history"_qs,
                  {{u"provider"_qs, u"synth-cotes"_qs}, {u"station"_qs, u"concarneau"_qs}, {u"hours"_qs, u"6"_qs}}, false)
                  .status,
              401);
}

TEST_F(WindObservationEndpointTest, StationsInTheBoxWithTheClientsShape)
{
    const ApiReply around = stations(u"-4.2000,47.6000,-3.7000,47.9000"_qs);
    ASSERT_EQ(around.status, 200);
    const QJsonArray list = around.json().value(u"stations"_qs).toArray();
    ASSERT_GE(list.size(), 4) << "the voyage's waters have stations";
    for (const QJsonValue &value : list) {
        const QJsonObject station = value.toObject();
        SCOPED_TRACE(station.value(u"id"_qs).toString().toStdString());
        for (const char *key : {"provider", "id", "name"})
            EXPECT_FALSE(station.value(QLatin1String(key)).toString().isEmpty()) << key;
        for (const char *key : {"lat", "lon", "observedAt", "speedMs"})
            EXPECT_TRUE(station.value(QLatin1String(key)).isDouble()) << key;
        // A station must lie inside the box asked for: here the south edge at 47.6 and the east
        // edge at -3.7. The check on penmarch below covers the west.
        EXPECT_GE(station.value(u"lat"_qs).toDouble(), 47.6);
        EXPECT_LE(station.value(u"lon"_qs).toDouble(), -3.7);
        EXPECT_LE(station.value(u"observedAt"_qs).toInteger(), kObsTestNow);
        const double speed = station.value(u"speedMs"_qs).toDouble();
        EXPECT_TRUE(speed > 0 && speed < 20) << speed;
        // Direction is optional. When given it lies in [0, 360), so north is 0 and never 360.
        if (station.contains(u"direction"_qs)) {
            const double direction = station.value(u"direction"_qs).toDouble();
            EXPECT_TRUE(direction >= 0 && direction < 360) << direction;
        }
    }
    EXPECT_TRUE(obsStationNamed(list, u"penmarch"_qs).isEmpty()) << "west of the box";
    EXPECT_FALSE(around.json().value(u"providers"_qs).toArray().isEmpty());

    // the network shows a station without a vane and a stale buoy
    const QJsonArray wide = stations(u"-5.0000,47.0000,-3.0000,48.5000"_qs).json().value(u"stations"_qs).toArray();
    // The key itself must be absent: contains() would be true for a null or a 0.
    EXPECT_FALSE(obsStationNamed(wide, u"port-manech"_qs).contains(u"direction"_qs));
    EXPECT_EQ(obsStationNamed(wide, u"birvideaux"_qs).value(u"freshness"_qs).toString(), u"stale"_qs);
    EXPECT_EQ(obsStationNamed(wide, u"glenan"_qs).value(u"freshness"_qs).toString(), u"recent"_qs);

    // far away: none
    EXPECT_TRUE(stations(u"5.2000,43.1000,5.9000,43.4000"_qs).json().value(u"stations"_qs).toArray().isEmpty());
}

TEST_F(WindObservationEndpointTest, ReadingsFollowTheServersClock)
{
    const QString box = u"-4.2000,47.6000,-3.7000,47.9000"_qs;
    const QJsonObject before = obsStationNamed(stations(box).json().value(u"stations"_qs).toArray(), u"glenan"_qs);
    // Three hours are 10,800,000 ms, or 18 steps of ten minutes, so a reading time that falls on
    // such a step moves by exactly the same amount.
    server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), 3 * 3'600'000}});
    const QJsonObject after = obsStationNamed(stations(box).json().value(u"stations"_qs).toArray(), u"glenan"_qs);
    EXPECT_EQ(after.value(u"observedAt"_qs).toInteger() - before.value(u"observedAt"_qs).toInteger(), 3 * 3'600'000);
    // One fixed speed sent with a new time would pass the line above and fail here.
    EXPECT_NE(after.value(u"speedMs"_qs).toDouble(), before.value(u"speedMs"_qs).toDouble());
}

TEST_F(WindObservationEndpointTest, History)
{
    const ApiReply reply = get(u"weather/observations/wind/history"_qs,
                               {{u"provider"_qs, u"synth-bouees"_qs}, {u"station"_qs, u"glenan"_qs}, {u"hours"_qs, u"6"_qs}});
    ASSERT_EQ(reply.status, 200);
    const QJsonArray points = reply.json().value(u"points"_qs).toArray();
    // Six hours hold 12 gaps of 30 minutes; counting both ends gives 12 + 1 = 13.
    ASSERT_EQ(points.size(), 13) << "every 30 minutes over 6 hours, both ends";
    // Starting at 0 spares the first point a special case. After the loop this holds the time of
    // the last point, which must be the server's now: the series runs from oldest to newest.
    qint64 previous = 0;
    for (const QJsonValue &value : points) {
        const qint64 at = value.toObject().value(u"at"_qs).toInteger();
        EXPECT_GT(at, previous);
        previous = at;
        EXPECT_TRUE(value.toObject().value(u"speedMs"_qs).isDouble());
    }
    EXPECT_EQ(previous, kObsTestNow);

    struct Refused
    {
        const char *provider;
        const char *station;
        const char *hours;
        int status;
    };
    // The station glenan exists under synth-bouees, so the 404 under synth-cotes shows that a
    // station is looked up within its provider. Hours that are no number, or 0, are a bad request
    // instead. Each element names its type, as a range-for cannot deduce one from bare braces.
    for (const Refused &refused : {Refused{"synth-bouees", "nowhere", "6", 404}, Refused{"synth-cotes", "glenan", "6", 404},
                                   Refused{"synth-bouees", "glenan", "abc", 400}, Refused{"synth-bouees", "glenan", "0", 400}}) {
        SCOPED_TRACE(std::string(refused.provider) + "/" + refused.station + " " + refused.hours);
        EXPECT_EQ(get(u"weather/observations/wind/history"_qs, {{u"provider"_qs, QString::fromLatin1(refused.provider)},
                                                                {u"station"_qs, QString::fromLatin1(refused.station)},
                                                                {u"hours"_qs, QString::fromLatin1(refused.hours)}})
                      .status,
                  refused.status);
    }
}

TEST_F(WindObservationEndpointTest, BadBoxesAreRefused)
{
    for (const QString &box : {u""_qs, u"1,2,3"_qs, u"a,b,c,d"_qs, u"-4,48,-3,47"_qs, u"-4,47,-3,48,5"_qs, u"nan,47,-3,48"_qs}) {
        SCOPED_TRACE(box.toStdString());
        EXPECT_EQ(stations(box).status, 400);
    }
}

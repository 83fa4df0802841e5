// The stand-in server's simulated fleet: the ranking, the gaps and the distances to the next
// mark checked against the course's distances worked out independently on the WGS84 ellipsoid
// with GeographicLib, at several instants of the server's clock; the state as a pure function
// of that clock; the fleet before the gun and at the end; and the boat that goes offline.
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Regatta/RaceModels.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kStart = 1'783'238'400'000; // 2026-07-05 08:00 UTC
constexpr qint64 kMinute = 60'000;
constexpr int kBoats = 12;

double geodesicNm(double lat1, double lng1, double lat2, double lng2)
{
    double metres = 0;
    GeographicLib::Geodesic::WGS84().Inverse(lat1, lng1, lat2, lng2, metres);
    return metres / 1852;
}

/** The targets of the course as the boats sail them: the marks, then the middle of the finish line. */
std::vector<RacePoint> targets(const RaceCourse &course)
{
    std::vector<RacePoint> points;
    for (const RaceMark &mark : course.marks)
        points.push_back({mark.lat, mark.lng});
    const RaceLine &finish = course.finishUsesStart ? course.startLine : course.finishLine;
    points.push_back({(finish.a.lat + finish.b.lat) / 2, (finish.a.lng + finish.b.lng) / 2});
    return points;
}

/** What is left of the course for a boat: to its next target, then every later leg. */
double remainingNm(const RegattaBoat &boat, const std::vector<RacePoint> &points)
{
    if (boat.finishedAt)
        return 0;
    const auto next = size_t(boat.progressIndex);
    double left = geodesicNm(*boat.lat, *boat.lng, points[next].lat, points[next].lng);
    for (size_t j = next + 1; j < points.size(); ++j)
        left += geodesicNm(points[j - 1].lat, points[j - 1].lng, points[j].lat, points[j].lng);
    return left;
}

/** The sphere and the ellipsoid differ by a few tenths of a percent at this latitude. */
double tolerance(double nm)
{
    return 0.006 * nm + 0.003;
}

class RegattaFleetTest : public ::testing::Test
{
protected:
    RegattaFleetTest()
    {
        EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        const PLUser demo = TestAsync::await(client.login(server.demoEmail(), server.demoPassword()));
        QJsonArray members{demo.id};
        for (int i = 1; i < kBoats; ++i) {
            const QJsonObject made = server.callTestHook(
                u"users"_s, {{u"email"_s, u"barreur-%1@example.test"_s.arg(i)},
                             {u"password"_s, u"Brise-de-mer-1"_s},
                             {u"vessels"_s, QJsonArray{u"Voilier %1"_s.arg(i)}}});
            members.append(made[u"user"_s].toObject()[u"id"_s].toString());
        }
        raceId = server.callTestHook(u"regattas"_s, {{u"name"_s, u"Régate d’essai"_s},
                                                     {u"owner"_s, demo.id},
                                                     {u"startsAt"_s, double(kStart)},
                                                     {u"members"_s, members}})[u"id"_s]
                     .toString();
        EXPECT_FALSE(raceId.isEmpty());
    }

    RaceState stateAt(qint64 ms)
    {
        (void)server.callTestHook(u"clock"_s, {{u"nowMs"_s, double(ms)}});
        return TestAsync::await(client.raceState(raceId));
    }

    DevServer server;
    APIClient client;
    QString raceId;
};

} // namespace

TEST_F(RegattaFleetTest, TheRankingFollowsTheDistancesLeftOnTheCourse)
{
    int finishedSeen = 0, roundedSeen = 0;
    for (const qint64 minutes : {20, 45, 70, 100, 130, 160, 200}) {
        const qint64 now = kStart + minutes * kMinute;
        const RaceState state = stateAt(now);
        ASSERT_EQ(state.boats.size(), size_t(kBoats));
        const std::vector<RacePoint> points = targets(state.regatta.course);
        std::vector<double> left;
        for (const RegattaBoat &boat : state.boats) {
            ASSERT_TRUE(boat.lat && boat.lng && boat.timestamp) << minutes << " min: " << boat.name.toStdString();
            left.push_back(remainingNm(boat, points));
        }
        const double leaderLeft = left.front();
        for (size_t i = 0; i < state.boats.size(); ++i) {
            const RegattaBoat &boat = state.boats[i];
            const std::string where = std::to_string(minutes) + " min, rank " + std::to_string(i + 1);
            EXPECT_EQ(boat.rank, qint64(i + 1)) << where;
            ASSERT_GE(boat.progressIndex, 0);
            ASSERT_LE(size_t(boat.progressIndex), points.size());
            EXPECT_EQ(boat.finishedAt.has_value(), size_t(boat.progressIndex) == points.size()) << where;
            EXPECT_NEAR(*boat.gapToLeaderNm, left[i] - leaderLeft, tolerance(left[i])) << where;
            if (boat.finishedAt) {
                ++finishedSeen;
                EXPECT_LE(*boat.finishedAt, now);
                EXPECT_FALSE(boat.nextTarget);
            } else {
                ASSERT_TRUE(boat.nextTarget) << where;
                const RacePoint &next = points[size_t(boat.progressIndex)];
                EXPECT_NEAR(*boat.nextTarget->distanceNm, geodesicNm(*boat.lat, *boat.lng, next.lat, next.lng),
                            tolerance(*boat.nextTarget->distanceNm))
                    << where;
                EXPECT_EQ(boat.nextTarget->kind, size_t(boat.progressIndex) < state.regatta.course.marks.size()
                                                     ? u"mark"_s
                                                     : u"finish"_s);
                roundedSeen += boat.progressIndex > 0;
            }
            if (i == 0)
                continue;
            const RegattaBoat &ahead = state.boats[i - 1];
            if (ahead.finishedAt && boat.finishedAt) {
                EXPECT_LE(*ahead.finishedAt, *boat.finishedAt) << where << ": finishers in their order";
            } else if (ahead.finishedAt || boat.finishedAt) {
                EXPECT_TRUE(ahead.finishedAt) << where << ": finishers first";
            } else if (ahead.progressIndex != boat.progressIndex) {
                EXPECT_GT(ahead.progressIndex, boat.progressIndex) << where << ": more marks rounded first";
            } else {
                EXPECT_LE(left[i - 1], left[i] + tolerance(left[i])) << where << ": less left to sail first";
            }
        }
    }
    EXPECT_GT(roundedSeen, 0) << "some boats were seen past a mark";
    EXPECT_GT(finishedSeen, 0) << "some boats were seen finished";
}

TEST_F(RegattaFleetTest, TheStateIsAFunctionOfTheServersClock)
{
    const RaceState first = stateAt(kStart + 33 * kMinute);
    const RaceState again = stateAt(kStart + 33 * kMinute);
    EXPECT_EQ(first.toJSON().data(), again.toJSON().data()) << "the same instant, the same fleet";
    const RaceState later = stateAt(kStart + 43 * kMinute);
    int moved = 0;
    for (const RegattaBoat &boat : later.boats) {
        EXPECT_GE(*boat.sog, 0);
        EXPECT_LT(*boat.sog, 10) << "a cruiser-racer's speeds";
        EXPECT_GE(*boat.cog, 0);
        EXPECT_LT(*boat.cog, 360);
        EXPECT_NEAR(*boat.lat, 47.79, 0.1) << "on the course off Concarneau";
        EXPECT_NEAR(*boat.lng, -3.98, 0.1);
        for (const RegattaBoat &before : first.boats) {
            if (before.vesselId == boat.vesselId && boat.online && before.online) {
                const double sailed = geodesicNm(*before.lat, *before.lng, *boat.lat, *boat.lng);
                EXPECT_LT(sailed, 10 * 10.0 / 60) << "no faster than 10 knots";
                moved += sailed > 0.1;
            }
        }
    }
    EXPECT_GT(moved, kBoats / 2) << "ten minutes on, the fleet has sailed";
}

TEST_F(RegattaFleetTest, BoatsAreOnTheWaterBeforeTheGunAndMooredAfterTheFinish)
{
    for (const RegattaBoat &boat : stateAt(kStart - 10 * kMinute).boats) {
        EXPECT_FALSE(boat.online) << "not yet on the water";
        EXPECT_FALSE(boat.lat);
        EXPECT_EQ(boat.progressIndex, 0);
    }
    for (const RegattaBoat &boat : stateAt(kStart - 2 * kMinute).boats) {
        EXPECT_TRUE(boat.online);
        EXPECT_TRUE(boat.lat);
        EXPECT_EQ(boat.progressIndex, 0);
        EXPECT_EQ(boat.nextTarget->kind, u"mark"_s);
    }
    const RaceState over = stateAt(kStart + 8 * 60 * kMinute);
    for (const RegattaBoat &boat : over.boats) {
        ASSERT_TRUE(boat.finishedAt) << boat.name.toStdString();
        EXPECT_GT(*boat.finishedAt, kStart + 30 * kMinute);
        EXPECT_EQ(boat.gapToLeaderNm, 0.0);
        EXPECT_EQ(boat.sog, 0.0);
    }
}

TEST_F(RegattaFleetTest, ABoatGoesOfflineForAWhileAndComesBack)
{
    // The third boat to join goes quiet at some point between a quarter of an hour and 78 min.
    std::map<QString, int> quietMinutes;
    bool backAfter = false;
    const auto tracks = [&](qint64 now) {
        (void)server.callTestHook(u"clock"_s, {{u"nowMs"_s, double(now)}});
        return TestAsync::await(client.raceTracks(raceId, 0));
    };
    for (qint64 minutes = 14; minutes <= 80; ++minutes) {
        const qint64 now = kStart + minutes * kMinute;
        for (const RegattaBoat &boat : stateAt(now).boats) {
            if (boat.online) {
                EXPECT_EQ(*boat.timestamp, now) << "a boat online has a fresh fix";
                if (quietMinutes.contains(boat.vesselId))
                    backAfter = true;
                continue;
            }
            ++quietMinutes[boat.vesselId];
            EXPECT_LT(*boat.timestamp, now) << "its last fix stays where it went quiet";
        }
    }
    EXPECT_EQ(quietMinutes.size(), 2u) << "one boat in five of twelve";
    for (const auto &[vesselId, minutes] : quietMinutes) {
        EXPECT_GE(minutes, 7) << "for a while";
        EXPECT_LE(minutes, 19);
    }
    EXPECT_TRUE(backAfter) << "and back again";
    const auto all = tracks(kStart + 90 * kMinute);
    for (const RaceTrack &track : all) {
        double longestGap = 0;
        for (size_t i = 1; i < track.points.size(); ++i)
            longestGap = std::max(longestGap, track.points[i].timestamp - track.points[i - 1].timestamp);
        if (quietMinutes.contains(track.vesselId))
            EXPECT_GE(longestGap, 7 * kMinute) << "its track has a hole";
        else
            EXPECT_EQ(longestGap, 10'000) << "a fix every 10 s";
    }
}

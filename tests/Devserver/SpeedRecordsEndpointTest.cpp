// The speed records: sustained speeds only (a single point's spike never makes a record), per UTC
// day from 0.5 kn, of the same points as the history, under the owner's session.

#include "ApiCall.h"

#include "devserver/Accounts.h"
#include "devserver/Database.h"
#include "devserver/IngestedTrack.h"
#include "devserver/Schema.h"
#include "devserver/SpeedRecords.h"

#include "LoopbackSocket.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr qint64 kRecordsDayMs = 86'400'000;
/** 2023-11-14T22:13:20Z; the hand-made track sails the day before and the early hours of this one. */
constexpr qint64 kRecordsNowMs = 1'700'000'000'000;

// One point of a track: its time in milliseconds since the Unix epoch and its speed, empty when
// the point carries none.
struct RecordSample
{
    qint64 ts;
    std::optional<double> sog;
};

/** The best window of every kind, found by trying each run of three points on its own. */
SpeedRecords::Summary bruteForceRecords(const std::vector<RecordSample> &samples, qint64 nowMs)
{
    // Shares no code with the Tracker beyond its types, its limit and its day format, so comparing
    // the two results means something. Speeds of 6, 7 and 6.5 kn at 0, 5 and 10 s give one window:
    // 6 kn, dated at 5 s.
    SpeedRecords::Summary best;
    std::map<std::string, SpeedRecords::Record> days;
    // A NaN fails too, because each comparison with it is false.
    const auto plausible = [](const RecordSample &s) { return s.sog && *s.sog >= 0 && *s.sog <= SpeedRecords::kMostPlausibleKn; };
    // Written as i + 2 because the size is unsigned: with fewer than three samples, size() - 2
    // would wrap round to a huge number.
    for (size_t i = 0; i + 2 < samples.size(); ++i) {
        bool valid = true;
        double sustained = std::numeric_limits<double>::infinity();
        for (size_t j = i; j < i + 3; ++j) {
            // Times must rise strictly, by at most 15 s, the limit included. A repeated time
            // spoils every window that holds it, whereas the tracker skips the repeat and goes on,
            // so tracks given to this function must have no repeated times.
            valid = valid && plausible(samples[j])
                    && (j == i || (samples[j].ts > samples[j - 1].ts && samples[j].ts - samples[j - 1].ts <= 15'000));
            // Read only while valid holds, which guarantees that the sample has a speed.
            if (valid)
                sustained = std::min(sustained, *samples[j].sog);
        }
        if (!valid || sustained < 0.5)
            continue;
        // A window counts for its slowest point and is dated by its middle one. One that lies
        // across midnight therefore belongs to the day of its middle point.
        const SpeedRecords::Record record{sustained, samples[i + 1].ts, SpeedRecords::utcDay(samples[i + 1].ts)};
        // Strictly greater, here and below: of equal windows the earliest stays the record.
        if (!best.allTime || sustained > best.allTime->sog)
            best.allTime = record;
        // A window whose middle is exactly 24 hours old is already out.
        if (record.ts > nowMs - kRecordsDayMs && (!best.last24Hours || sustained > best.last24Hours->sog))
            best.last24Hours = record;
        // Inserts only when the day has no record yet. Otherwise it leaves the map alone and gives
        // back the existing entry, which is then compared.
        auto [day, added] = days.try_emplace(record.day, record);
        if (!added && sustained > day->second.sog)
            day->second = record;
    }
    // The map is ordered by its key, and days written like 2023-11-13 sort by date, so the list
    // runs from the oldest day to the latest.
    for (const auto &[day, record] : days)
        best.daily.push_back(record);
    return best;
}

// Times go out as doubles, the number type of JSON. Milliseconds of this size are far below 2^53,
// so they stay exact and whole objects can be compared.
QJsonObject expectedRecordJson(const SpeedRecords::Record &r)
{
    return {{QStringLiteral("sog"), r.sog}, {QStringLiteral("ts"), double(r.ts)}, {QStringLiteral("day"), QString::fromStdString(r.day)}};
}

// The points fed to the tracker in order, and the all-time record they must give, empty when no
// window counts.
struct TrackerCase
{
    const char *name;
    std::vector<RecordSample> samples;
    std::optional<double> allTime;
    friend void PrintTo(const TrackerCase &c, std::ostream *os) { *os << c.name; }
};

class SpeedRecordsTrackerTest : public ::testing::TestWithParam<TrackerCase> {};

TEST_P(SpeedRecordsTrackerTest, CountsOnlySustainedPlausibleSpeeds)
{
    const TrackerCase &c = GetParam();
    SpeedRecords::Tracker tracker(kRecordsNowMs);
    for (const RecordSample &s : c.samples)
        tracker.add(s.ts, s.sog);
    const auto &allTime = tracker.summary().allTime;
    // Stops the test when only one side has a record, so the expected value is not read below
    // while empty.
    ASSERT_EQ(allTime.has_value(), c.allTime.has_value());
    if (allTime) {
        EXPECT_DOUBLE_EQ(allTime->sog, *c.allTime);
    }
}

constexpr qint64 kRecordsT0 = kRecordsNowMs - 3'600'000;
const double kRecordsNaN = std::numeric_limits<double>::quiet_NaN();

// The spike gives the windows 6, 45, 6.2 and 45, 6.2, 6.1, whose slowest points are 6 and 6.1, so
// the record is 6.1. The gap is 20 s, over the 15 s allowed, and leaves two runs of two points.
// The speeds of 70 and -1 leave runs of two, one and one. With repeated times the first speed of
// each time counts, which makes 6, 6, 6.
INSTANTIATE_TEST_SUITE_P(SpeedRecords, SpeedRecordsTrackerTest, ::testing::Values(
    TrackerCase{"ThreePointsMakeAWindow", {{kRecordsT0, 6}, {kRecordsT0 + 5'000, 7}, {kRecordsT0 + 10'000, 6.5}}, 6},
    TrackerCase{"TwoPointsDoNot", {{kRecordsT0, 6}, {kRecordsT0 + 5'000, 7}}, std::nullopt},
    TrackerCase{"ASpikeIsNeverTheRecord", {{kRecordsT0, 6}, {kRecordsT0 + 5'000, 45}, {kRecordsT0 + 10'000, 6.2}, {kRecordsT0 + 15'000, 6.1}}, 6.1},
    TrackerCase{"AGapEndsTheRun", {{kRecordsT0, 6}, {kRecordsT0 + 5'000, 6}, {kRecordsT0 + 25'000, 6}, {kRecordsT0 + 30'000, 6}}, std::nullopt},
    TrackerCase{"ImplausibleSpeedsEndTheRun",
                {{kRecordsT0, 6}, {kRecordsT0 + 5'000, 6}, {kRecordsT0 + 10'000, 70}, {kRecordsT0 + 15'000, 6}, {kRecordsT0 + 20'000, -1}, {kRecordsT0 + 25'000, 6}}, std::nullopt},
    TrackerCase{"NaNEndsTheRun", {{kRecordsT0, 6}, {kRecordsT0 + 5'000, kRecordsNaN}, {kRecordsT0 + 10'000, 6}, {kRecordsT0 + 15'000, 6}}, std::nullopt},
    TrackerCase{"RepeatedTimesAddNothing", {{kRecordsT0, 6}, {kRecordsT0, 9}, {kRecordsT0 + 5'000, 6}, {kRecordsT0 + 5'000, 9}, {kRecordsT0 + 10'000, 6}}, 6},
    TrackerCase{"BelowHalfAKnotIsNoise", {{kRecordsT0, 0.4}, {kRecordsT0 + 5'000, 0.4}, {kRecordsT0 + 10'000, 0.45}}, std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

/** A user with one vessel, its device key and its session, on a server at kRecordsNowMs. */
class SpeedRecordsEndpointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock is set first, so that the account, its session and the uploads after it all
        // meet the same present.
        server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(kRecordsNowMs)}});
        const QJsonObject created = server.callTestHook(QStringLiteral("users"),
                                                        {{QStringLiteral("email"), QStringLiteral("bord@example.test")},
                                                         {QStringLiteral("password"), QStringLiteral("x")},
                                                         {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Bro")}}});
        const QJsonObject keys = created.value(QStringLiteral("deviceKeys")).toObject();
        // The keys are an object from vessel id to device key. With a single vessel, the first key
        // and begin() are the same entry.
        vesselId = keys.keys().constFirst();
        deviceKey = keys.begin()->toString().toUtf8();
        cookie = ApiCall::signIn(server, network, QStringLiteral("bord@example.test"), QStringLiteral("x"));
    }

    // Uploads the samples in order, at most 200 to a request: 540 of them go as 200, 200 and 140.
    // A failed assertion here leaves only this helper, so the test itself goes on, marked as
    // failed.
    void ingest(const std::vector<RecordSample> &samples)
    {
        for (size_t from = 0; from < samples.size(); from += 200) {
            QByteArray points;
            for (size_t i = from; i < std::min(samples.size(), from + 200); ++i) {
                if (!points.isEmpty())
                    points += ',';
                points += "{\"ts\":" + QByteArray::number(samples[i].ts) + ",\"lat\":47.7,\"lng\":-3.9";
                // Seventeen significant digits bring a double back exactly. With fewer, the
                // server's records would differ in the last digits from those computed here, and
                // the exact comparisons would fail. A sample without a speed sends no sog at all.
                if (samples[i].sog)
                    points += ",\"sog\":" + QByteArray::number(*samples[i].sog, 'g', 17);
                points += '}';
            }
            QUrl url = server.url(QStringLiteral("/api/v1/ingest"));
            url.setQuery(QUrlQuery{{QStringLiteral("vessel"), vesselId}});
            ASSERT_EQ(ApiCall::send(network, "POST", url, R"({"points":[)" + points + R"(],"status":{},"fw":"t"})",
                                    {{"X-Device-Key", deviceKey}, {"Content-Type", "application/json"}})
                          .status,
                      200);
        }
    }

    // Asks for the records of a vessel under the given session cookie. An empty one asks without a
    // session.
    ApiReply records(const QString &vessel, const QByteArray &session)
    {
        return ApiCall::send(network, "GET", server.url(QStringLiteral("/api/v1/vessels/") + vessel + QStringLiteral("/speed-records")),
                             {}, {{"Cookie", session}});
    }

    DevServer server;
    QNetworkAccessManager network;
    QString vesselId;
    QByteArray deviceKey;
    QByteArray cookie;
};

} // namespace

TEST_F(SpeedRecordsEndpointTest, AHandMadeTrackGivesTheBruteForceBestOfItsValidatedWindows)
{
    // Two outings: one two days back ending before the last 24 hours, one astride the UTC
    // midnight within them; a spike of 42 kn, an implausible 90 kn, a gap and a rest at 0.3 kn.
    std::vector<RecordSample> track;
    // 22:13:20Z on 12 November, then 300 points 5 s apart: about 25 minutes, all on one UTC day.
    const qint64 first = kRecordsNowMs - 2 * kRecordsDayMs;
    for (int i = 0; i < 300; ++i)
        track.push_back({first + i * 5'000, 5 + std::sin(i / 9.0) * 1.5});
    // A spike within the plausible range: it stays in its windows, where the slower neighbours
    // decide the speed.
    track[120].sog = 42;
    // Above the plausible limit, so the three windows that hold it don't count at all.
    track[200].sog = 90;
    const qint64 second = kRecordsNowMs - 23 * 3'600'000 + 45 * 60'000; // 23:58:20Z the day before now
    // The first 20 points fall before midnight and the rest after it. From the point at index 100
    // on, times are a minute later, so one step lasts 65 s and ends the run.
    for (int i = 0; i < 240; ++i)
        track.push_back({second + i * 5'000 + (i >= 100 ? 60'000 : 0), 6 + std::cos(i / 7.0)});
    // The second outing starts at index 300, after the points of the first.
    track[300 + 40].sog = 33;
    // A rest inside the last 24 hours. All its windows are below 0.5 kn, so none becomes a record.
    for (int i = 0; i < 40; ++i)
        track.push_back({kRecordsNowMs - 3'600'000 + i * 5'000, 0.3});
    ingest(track);

    const ApiReply reply = records(vesselId, cookie);
    ASSERT_EQ(reply.status, 200) << reply.body.constData();
    const SpeedRecords::Summary expected = bruteForceRecords(track, kRecordsNowMs);
    ASSERT_TRUE(expected.allTime && expected.last24Hours);
    ASSERT_EQ(expected.daily.size(), 3u) << "two outings, the second astride midnight; the rest is no day";
    // Checks the reference itself: the outings reach 6.5 and 7 kn at most, so a higher value would
    // mean that it had taken a spike.
    EXPECT_LT(expected.allTime->sog, 7) << "neither spike";
    const QJsonObject got = reply.json();
    EXPECT_EQ(got[QStringLiteral("vesselId")].toString(), vesselId);
    EXPECT_EQ(got[QStringLiteral("allTime")].toObject(), expectedRecordJson(*expected.allTime));
    EXPECT_EQ(got[QStringLiteral("last24Hours")].toObject(), expectedRecordJson(*expected.last24Hours));
    QJsonArray daily;
    for (const SpeedRecords::Record &r : expected.daily)
        daily.append(expectedRecordJson(r));
    // Comparing the whole array also checks the order of the days and that there is no extra one.
    EXPECT_EQ(got[QStringLiteral("daily")].toArray(), daily);
}

TEST_F(SpeedRecordsEndpointTest, ASecondByTrackIsReadWholeAndALaterUploadOfATimeWins)
{
    // Two hours at 1 Hz: a burst of 9 kn over a few seconds in the middle, then a fresh upload
    // of the burst's middle second at 2 kn, which breaks every window of three 9 kn points.
    std::vector<RecordSample> track;
    const qint64 first = kRecordsNowMs - 3 * 3'600'000;
    for (int i = 0; i < 7'200; ++i)
        track.push_back({first + i * 1'000, 5 + 0.5 * std::sin(i / 50.0)});
    // Five points at 9 kn, from index 3,598 to 3,602. Uploads hold 200 points each, so the burst
    // lies across the border between two of them.
    for (int i = 3'598; i <= 3'602; ++i)
        track[size_t(i)].sog = 9;
    ingest(track);
    ASSERT_EQ(records(vesselId, cookie).json()[QStringLiteral("allTime")].toObject()[QStringLiteral("sog")].toDouble(), 9);

    // The burst becomes 9, 9, 2, 9, 9, with no three fast points in a row. The local track is
    // changed together with the upload, so that the reference sees what the server should now
    // hold.
    track[3'600].sog = 2;
    ingest({track[3'600]});
    const QJsonObject got = records(vesselId, cookie).json();
    // By hand: the best left is the sine's top, 5.5 kn less what three seconds around it lose.
    const double best = got[QStringLiteral("allTime")].toObject()[QStringLiteral("sog")].toDouble();
    // A step of one second moves the sine by 0.02 rad. The three points nearest its top lie within
    // 0.03 rad of it and lose about 0.0002 kn, so the bounds leave ample room.
    EXPECT_GT(best, 5.49);
    EXPECT_LE(best, 5.5);
    EXPECT_EQ(got[QStringLiteral("allTime")].toObject(), expectedRecordJson(*bruteForceRecords(track, kRecordsNowMs).allTime));
}

TEST(SpeedRecordsWalkTest, AWalkToldToStopReadsNoFurtherPage)
{
    // What the endpoint does once its client has left: the next page is never read.
    Database db;
    db.migrate(Schema::migrations());
    const std::string user = Accounts::createUser(db, {"walk@example.test", "x", "A", "B", {}});
    const std::string vessel = Accounts::addVessel(db, user, "Bro");
    // One transaction for all the points, so there is one commit instead of 10,000.
    db.transaction([&] {
        for (int i = 0; i < 10'000; ++i)
            IngestedTrack::store(db, vessel, {{"ts", kRecordsNowMs - 20'000'000 + i * 1'000}, {"lat", 47.7}, {"lng", -3.9}, {"sog", 6}},
                                 kRecordsNowMs);
    });
    int asked = 0;
    // The first question is answered yes, as 1 < 2, and the second no, as 2 < 2. The walk must
    // then give up by throwing, so that a partial result can't be taken for a whole one.
    EXPECT_THROW((void)SpeedRecords::compute(db, vessel, kRecordsNowMs, std::nullopt, false, [&] { return ++asked < 2; }),
                 SpeedRecords::Abandoned);
    EXPECT_EQ(asked, 2) << "asked before each page, and not again once told to stop";
    asked = 0;
    const SpeedRecords::Summary whole = SpeedRecords::compute(db, vessel, kRecordsNowMs, std::nullopt, false, [&] {
        ++asked;
        return true;
    });
    ASSERT_TRUE(whole.allTime);
    // Every point sails at 6 kn, so the record also shows that windows are found in a track read
    // in pages.
    EXPECT_EQ(whole.allTime->sog, 6);
    EXPECT_GE(asked, 5) << "10,000 uploads are read a page at a time";
}

TEST_F(SpeedRecordsEndpointTest, AVesselWithoutMovementHasEmptyDaysAndNoRecords)
{
    const ApiReply reply = records(vesselId, cookie);
    ASSERT_EQ(reply.status, 200);
    const QJsonObject got = reply.json();
    // Without a record the member is left out, so a client has to test for its presence.
    EXPECT_FALSE(got.contains(QStringLiteral("allTime")));
    EXPECT_FALSE(got.contains(QStringLiteral("last24Hours")));
    // Tested apart from emptiness, because toArray() also gives an empty array for a missing
    // member.
    EXPECT_TRUE(got[QStringLiteral("daily")].isArray());
    EXPECT_TRUE(got[QStringLiteral("daily")].toArray().isEmpty());
}

TEST_F(SpeedRecordsEndpointTest, OnlyTheOwnerReadsThem)
{
    EXPECT_EQ(records(vesselId, {}).status, 401);
    const QByteArray demo = ApiCall::signIn(server, network, server.demoEmail(), server.demoPassword());
    // Another account's vessel answers as an unknown one: nobody learns which ids exist.
    const ApiReply others = records(vesselId, demo);
    const ApiReply unknown = records(QStringLiteral("no-such-vessel"), cookie);
    EXPECT_EQ(others.status, 404);
    EXPECT_EQ(unknown.status, 404);
    // The bodies must match as well as the statuses, or the text would tell the two cases apart.
    EXPECT_EQ(others.body, unknown.body);
}

TEST_F(SpeedRecordsEndpointTest, TheDemoVesselsRecordsFollowTheSimulatedVoyage)
{
    const QByteArray demo = ApiCall::signIn(server, network, server.demoEmail(), server.demoPassword());
    const QJsonArray vessels = ApiCall::send(network, "GET", server.url(QStringLiteral("/api/v1/auth/me")), {}, {{"Cookie", demo}})
                                   .json()[QStringLiteral("user")]
                                   .toObject()[QStringLiteral("vessels")]
                                   .toArray();
    // The demo account's first vessel is the one whose voyage is checked here.
    const QString sailing = vessels[0].toObject()[QStringLiteral("id")].toString();
    const ApiReply reply = records(sailing, demo);
    ASSERT_EQ(reply.status, 200);
    const QJsonObject allTime = reply.json()[QStringLiteral("allTime")].toObject();
    EXPECT_GT(allTime[QStringLiteral("sog")].toDouble(), 5);
    EXPECT_LT(allTime[QStringLiteral("sog")].toDouble(), 8);
    EXPECT_EQ(reply.json()[QStringLiteral("last24Hours")].toObject(), allTime) << "the voyage holds the last day";
    const QJsonArray daily = reply.json()[QStringLiteral("daily")].toArray();
    // The day that ends at 22:13:20Z on the 14th began at the same time on the 13th, hence the two
    // dates below.
    ASSERT_EQ(daily.size(), 2) << "the last 24 hours cross one UTC midnight";
    EXPECT_EQ(daily[0].toObject()[QStringLiteral("day")].toString(), QStringLiteral("2023-11-13"));
    EXPECT_EQ(daily[1].toObject()[QStringLiteral("day")].toString(), QStringLiteral("2023-11-14"));
}

namespace {

/** Uploads of the vessel a second apart from `first`, through the test hook: walked in several pages. */
void uploadSeconds(DevServer &server, const QString &vessel, qint64 first, int count)
{
    // Speeds climb from 4 to 10 kn over seven seconds and start again, so the best window is 8, 9,
    // 10 and the record 8 kn. All the points go in a single call of the hook.
    QJsonArray points;
    for (int s = 0; s < count; ++s)
        points.append(QJsonObject{{QStringLiteral("ts"), first + s * 1000}, {QStringLiteral("lat"), 47.7},
                                  {QStringLiteral("lng"), -3.9}, {QStringLiteral("sog"), 4.0 + s % 7}});
    server.callTestHook(QStringLiteral("anchor-points"), {{QStringLiteral("vesselId"), vessel}, {QStringLiteral("points"), points}});
}

/** How the pieces of work named `what` ended so far, by the server's count. */
qint64 workCount(DevServer &server, const QString &what)
{
    // A kind of work that has not happened yet may be missing from the reply, and then counts as
    // 0.
    return qint64(server.callTestHook(QStringLiteral("work")).value(what).toDouble());
}

} // namespace

TEST_F(SpeedRecordsEndpointTest, AClientThatHalfClosesAfterItsRequestGetsTheWholeAnswer)
{
    uploadSeconds(server, vesselId, kRecordsNowMs - 3 * 3'600'000, 10'000);
    // The same request over an ordinary connection gives the answer to compare with.
    const ApiReply whole = records(vesselId, cookie);
    ASSERT_EQ(whole.status, 200);
    LoopbackSocket connection(server.port());
    connection.send("GET /api/v1/vessels/" + vesselId.toStdString() + "/speed-records HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                    "Connection: close\r\nCookie: " + cookie.toStdString() + "\r\n\r\n");
    // Ends only the sending side. The server sees the end of its input, but must not take that for
    // a client that has left, since this one is still reading.
    connection.halfClose();
    const std::string received = connection.receive(std::chrono::seconds(60));
    // An interim reply may come first: the final one is the last head.
    const auto head = received.rfind("HTTP/1.1 ");
    ASSERT_NE(head, std::string::npos) << received;
    EXPECT_EQ(received.substr(head, received.find("\r\n", head) - head), "HTTP/1.1 200 OK");
    // Searched from the final head on, so the blank line that ends an interim reply is not taken
    // for the start of the body.
    const auto bodyAt = received.find("\r\n\r\n", head);
    ASSERT_NE(bodyAt, std::string::npos);
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(received.substr(bodyAt + 4))).object(), whole.json());
}

TEST_F(SpeedRecordsEndpointTest, AClientThatHangsUpStopsTheWalk)
{
    // Five pages of uploads; the request waits on the virtual clock until its client has gone.
    uploadSeconds(server, vesselId, kRecordsNowMs - 5 * 3'600'000, 10'000);
    const QString path = QStringLiteral("/api/v1/vessels/") + vesselId + QStringLiteral("/speed-records");
    server.addFault(DevServerFault(path).delayMs(1'000));
    {
        LoopbackSocket connection(server.port());
        connection.send("GET " + path.toStdString() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + cookie.toStdString()
                        + "\r\n\r\n");
        // The connection may close only once the server holds the request. Closed sooner, it might
        // be gone before the request was read, and no walk would be there to stop.
        ASSERT_TRUE(server.holds(1));
    } // closed: the client hung up
    // Releases the held request after the client has left, so the walk begins with nobody waiting
    // for it.
    server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), 1'000}});
    // Waits for either ending. A walk that wrongly ran to its end then fails on the counts below,
    // instead of using up the whole wait.
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        return workCount(server, QStringLiteral("speed-records.abandoned")) + workCount(server, QStringLiteral("speed-records.answered")) > 0;
    }));
    EXPECT_EQ(workCount(server, QStringLiteral("speed-records.abandoned")), 1);
    EXPECT_EQ(workCount(server, QStringLiteral("speed-records.answered")), 0) << "nobody was there to read them";
}

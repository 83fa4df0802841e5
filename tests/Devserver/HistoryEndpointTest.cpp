// The unpaged history: written a slice at a time as the client reads, never held whole, and
// the same points as one piece would have been, uploads merged in at their place.

#include "ApiCall.h"
#include "LoopbackSocket.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>


#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <vector>
#include <string>

namespace {

// Seeds a development server through its test hooks, asks it for vessel history over plain sockets
// and checks the replies point by point. Signing in fills the cookie and the two vessel ids that
// later requests are built from, so it comes before any of them. `reply` writes the request by
// hand, splits head from body, takes off the chunk framing and parses the JSON; `history` narrows
// that to the array of points. Most windows are counted back from this constant, which one fixture
// also sets as the server's clock, while the demo outing fixture leaves the clock alone. A
// brute-force thinning at the end of the file serves as a second opinion on long windows.
constexpr qint64 kNowMs = 1'700'000'000'000;

/** The whole reply to `request` on a connection of its own, read until the server closes it. */
std::string exchangeWhole(quint16 port, const std::string &request)
{
    // The read ends when the server closes, so a request passed here should carry "Connection:
    // close": HTTP/1.1 otherwise keeps the connection open after the reply.
    LoopbackSocket connection(port);
    connection.send(request);
    return connection.receive(std::chrono::seconds(60));
}

/** The body of a chunked reply, its framing removed; empty when the framing does not read. */
std::string dechunked(const std::string &body)
{
    std::string out;
    // The loop has no condition of its own. It leaves with the collected text at the chunk of size
    // zero, or empty-handed when no further size line is found, so a reply cut short never passes
    // for a whole one.
    for (std::size_t at = 0;;) {
        const auto lineEnd = body.find("\r\n", at);
        if (lineEnd == std::string::npos)
            return {};
        // The size line is hexadecimal: "1a" announces 26 bytes.
        const std::size_t size = std::stoul(body.substr(at, lineEnd - at), nullptr, 16);
        if (size == 0)
            return out;
        // `substr` takes what is there when the chunk is shorter than announced. The next position
        // then lies past the end, the search for a line end fails and the partial text is dropped.
        out += body.substr(lineEnd + 2, size);
        // Steps over the line end after the size, the data and the line end after the data. In
        // "5\r\nhello\r\n0\r\n\r\n" the first line end is at 1, so the next size is read at 1 + 2
        // + 5 + 2 = 10, where the "0" stands.
        at = lineEnd + 2 + size + 2;
    }
}

/** The demo account signed in, with its vessels' history read straight off the socket. */
class HistoryEndpointSession : public ::testing::Test
{
protected:
    void signIn()
    {
        // Kept as a plain string because the requests for history are put together as text,
        // without the network manager.
        cookie = ApiCall::signIn(server, network, server.demoEmail(), server.demoPassword()).toStdString();
        const QJsonArray vessels = ApiCall::send(network, "GET", server.url(QStringLiteral("/api/v1/auth/me")), {},
                                                 {{"Cookie", QByteArray::fromStdString(cookie)}})
                                       .json()[QStringLiteral("user")]
                                       .toObject()[QStringLiteral("vessels")]
                                       .toArray();
        // The order of the account's vessels matters: the first is the one with the simulated
        // voyage, the second has none and gives the tests a vessel whose points are just what they
        // upload.
        vesselId = vessels[0].toObject()[QStringLiteral("id")].toString().toStdString();
        otherVesselId = vessels[1].toObject()[QStringLiteral("id")].toString().toStdString();
    }

    /** The reply's head and its body, dechunked. */
    std::pair<std::string, QJsonDocument> reply(const std::string &query, const std::string &vessel)
    {
        // Written by hand so that the framing stays visible: a network manager would hand over the
        // body already dechunked. "Connection: close" is what lets `exchangeWhole` know where the
        // reply ends.
        const std::string whole = exchangeWhole(server.port(), "GET /api/v1/vessels/" + vessel + "/history?" + query
                                                                   + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nCookie: "
                                                                   + cookie + "\r\n\r\n");
        // The first blank line ends the head. Without one, `substr` up to `npos` puts everything
        // received into the head, where a failing check prints it, and the body stays empty.
        const auto split = whole.find("\r\n\r\n");
        const std::string head = whole.substr(0, split);
        const std::string body = split == std::string::npos ? std::string() : whole.substr(split + 4);
        const bool chunked = head.find("Transfer-Encoding: chunked") != std::string::npos;
        // Text that is not whole JSON, the empty string included, parses to a null document, which
        // is how a broken-off reply shows.
        return {head, QJsonDocument::fromJson(QByteArray::fromStdString(chunked ? dechunked(body) : body))};
    }

    /** The reply's head and its points, of the demo vessel unless told. */
    std::pair<std::string, QJsonArray> history(const std::string &query, const std::string &vessel = {})
    {
        // An empty `vessel` stands for the demo vessel, since a default argument cannot name a
        // non-static member.
        auto [head, document] = reply(query, vessel.empty() ? vesselId : vessel);
        // `array()` is empty for anything but an array, so an error object or a page reads as no
        // points here. Tests of those use `reply` and look at the document.
        return {head, document.array()};
    }

    // Declared before the network manager, so it is destroyed after it: the manager's connections
    // go while the server still exists.
    DevServer server;
    QNetworkAccessManager network;
    std::string cookie;
    std::string vesselId;
    std::string otherVesselId;
};

class HistoryEndpointTest : public HistoryEndpointSession
{
protected:
    void SetUp() override
    {
        // The clock is set before signing in, so the session and the data both belong to the same
        // fixed time, and a window such as the last hour holds the same points on every run.
        server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), kNowMs}});
        signIn();
    }

    /** Stores recorded logbook points of `vessel` at `times`, all at one place far from the simulated voyage. */
    void addLogbookPoints(const std::string &vessel, const std::vector<qint64> &times)
    {
        // The place is what marks these points: `atLogbookPlace` looks for exactly this latitude
        // and longitude to tell them from simulated ones.
        QJsonArray points;
        for (const qint64 ts : times)
            points.append(QJsonObject{{QStringLiteral("ts"), ts}, {QStringLiteral("lat"), 47.6}, {QStringLiteral("lng"), -3.5},
                                      {QStringLiteral("sog"), 6.5}, {QStringLiteral("twd"), 250}});
        server.callTestHook(QStringLiteral("logbook-points"),
                            {{QStringLiteral("vesselId"), QString::fromStdString(vessel)}, {QStringLiteral("points"), points}});
    }
};

qint64 historyTime(const QJsonValue &point)
{
    // A missing or non-integer "ts" reads as 0, which the comparisons with real times then reject.
    return point.toObject()[QStringLiteral("ts")].toInteger();
}

bool atLogbookPlace(const QJsonValue &point)
{
    // Comparing doubles exactly is right here: the same decimal literals were sent, and nothing is
    // computed from them on this side.
    return point.toObject()[QStringLiteral("lat")].toDouble() == 47.6 && point.toObject()[QStringLiteral("lng")].toDouble() == -3.5;
}

} // namespace

// The window opens at 0, long before the voyage, so the number of points comes from the voyage and
// not from the window. One second is finer than its step, so nothing may be thinned: 24 hours of
// 720 points make 17,280, give or take one for the ends.
TEST_F(HistoryEndpointTest, TheWholeDayAtOneSecondIsStreamedInOrder)
{
    const auto [head, points] = history("start=0&end=" + std::to_string(kNowMs) + "&resolution=1s");
    EXPECT_NE(head.find("Transfer-Encoding: chunked"), std::string::npos) << head;
    // A day of the voyage at its own step of 5 s, oldest first, nothing twice.
    ASSERT_GE(points.size(), 24 * 720 - 1);
    EXPECT_LE(points.size(), 24 * 720 + 1);
    for (qsizetype i = 1; i < points.size(); ++i) {
        const qint64 before = points[i - 1].toObject()[QStringLiteral("ts")].toInteger();
        const qint64 ts = points[i].toObject()[QStringLiteral("ts")].toInteger();
        // One exact difference covers three faults at once: a gap where two slices meet gives more
        // than 5,000, a point sent twice gives 0 and a wrong order gives a negative number.
        ASSERT_EQ(ts - before, 5'000) << i;
    }
    EXPECT_LE(points.last().toObject()[QStringLiteral("ts")].toInteger(), kNowMs);
}

TEST_F(HistoryEndpointTest, UploadsTakeTheirPlaceAcrossSlices)
{
    // Uploads an hour apart: the simulated voyage steps aside around each, every slice keeps its order.
    QJsonArray uploaded;
    // The newest upload comes first in the batch, so the history has to sort them. The extra 1,234
    // ms puts them off the whole second.
    for (qint64 hour = 1; hour <= 3; ++hour)
        uploaded.append(QJsonObject{{QStringLiteral("ts"), kNowMs - hour * 3'600'000 + 1'234},
                                    {QStringLiteral("lat"), 47.7}, // far from the simulated voyage
                                    {QStringLiteral("lng"), -3.9}});
    server.callTestHook(QStringLiteral("anchor-points"),
                        {{QStringLiteral("vesselId"), QString::fromStdString(vesselId)}, {QStringLiteral("points"), uploaded}});
    const auto [head, points] = history("start=" + std::to_string(kNowMs - 4 * 3'600'000) + "&end="
                                        + std::to_string(kNowMs) + "&resolution=10s");
    // Counted so that the checks inside the loop cannot pass merely because no upload was served.
    int trackerPoints = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QJsonObject point = points[i].toObject();
        if (point[QStringLiteral("lat")].toDouble() == 47.7 && point[QStringLiteral("lng")].toDouble() == -3.9) {
            // Looks at up to five points before the upload and four after. In an ordered history
            // the nearest neighbours are also the nearest in time, so a simulated point that came
            // too close would be among them. The other uploads are about an hour away and pass the
            // same test.
            ++trackerPoints;
            // Nothing simulated within ten minutes of an upload.
            for (qsizetype j = std::max<qsizetype>(0, i - 5); j < std::min(points.size(), i + 5); ++j)
                EXPECT_TRUE(j == i || std::abs(points[j].toObject()[QStringLiteral("ts")].toInteger()
                                               - point[QStringLiteral("ts")].toInteger()) > 10 * 60'000);
        }
        if (i > 0) {
            // Strictly less, so a point repeated where one slice ends and the next begins fails as
            // well as one out of order.
            ASSERT_LT(points[i - 1].toObject()[QStringLiteral("ts")].toInteger(), point[QStringLiteral("ts")].toInteger())
                << i;
        }
    }
    EXPECT_EQ(trackerPoints, 3);
}

TEST_F(HistoryEndpointTest, RawWithoutAPageSizeIsTheWholeWindowAsOneArray)
{
    const qint64 start = kNowMs - 3 * 3'600'000;
    const auto [head, points] = history("start=" + std::to_string(start) + "&end=" + std::to_string(kNowMs)
                                        + "&resolution=raw&source=auto");
    EXPECT_NE(head.find("Transfer-Encoding: chunked"), std::string::npos) << head;
    // Three hours of the voyage at its own step of 5 s, across many slices, nothing left out.
    ASSERT_GE(points.size(), 3 * 720);
    // 10,800 seconds at a step of 5 make 2,160 points, and one more when both ends of the window
    // fall on a step.
    EXPECT_LE(points.size(), 3 * 720 + 1);
    EXPECT_GE(historyTime(points.first()), start);
    for (qsizetype i = 1; i < points.size(); ++i)
        ASSERT_EQ(historyTime(points[i]) - historyTime(points[i - 1]), 5'000) << i;
}

TEST_F(HistoryEndpointTest, RawWithAPageSizeKeepsItsPages)
{
    // Uses `reply`, since a page is an object with its points and a cursor, not a bare array. The
    // hour holds some 720 points, so a page of 100 is full and leaves more to fetch, which is why
    // a cursor must be there.
    const auto [head, document] = reply("start=" + std::to_string(kNowMs - 3'600'000) + "&end=" + std::to_string(kNowMs)
                                            + "&resolution=raw&source=auto&pageSize=100",
                                        vesselId);
    ASSERT_TRUE(document.isObject()) << head;
    EXPECT_EQ(document[QStringLiteral("points")].toArray().size(), 100);
    EXPECT_TRUE(document[QStringLiteral("nextCursor")].isString());
}

TEST_F(HistoryEndpointTest, RawUploadsAreNeverThinned)
{
    // Uploads a second apart: the raw history keeps each of them, the one-minute history one a minute.
    QJsonArray uploaded;
    // 3,000 uploads a second apart fill 50 minutes without a break, so the simulated voyage has no
    // room between them and the counts below are of uploads alone.
    const qint64 first = kNowMs - 3'600'000;
    for (qint64 s = 0; s < 3000; ++s)
        uploaded.append(QJsonObject{{QStringLiteral("ts"), first + s * 1000}, {QStringLiteral("lat"), 47.7},
                                    {QStringLiteral("lng"), -3.9}});
    server.callTestHook(QStringLiteral("anchor-points"),
                        {{QStringLiteral("vesselId"), QString::fromStdString(vesselId)}, {QStringLiteral("points"), uploaded}});
    // Ends exactly on the last upload, 2,999 seconds after the first: the end of the window
    // belongs to it.
    const std::string window = "start=" + std::to_string(first) + "&end=" + std::to_string(first + 2999 * 1000);
    const auto [head, raw] = history(window + "&resolution=raw");
    ASSERT_EQ(raw.size(), 3000) << head;
    for (qsizetype i = 0; i < raw.size(); ++i)
        ASSERT_EQ(historyTime(raw[i]), first + i * 1000) << i;
    // The minutes are counted from the start of the window. `first` lies 20 seconds into a clock
    // minute, so whole clock minutes would touch 51 of them; counted from `first`, 3,000 seconds
    // are exactly 50.
    EXPECT_EQ(history(window + "&resolution=1m").second.size(), 50);
}

TEST_F(HistoryEndpointTest, AMinuteHistoryOfDenseUploadsHasEveryMinute)
{
    // Ten hours at 1 Hz: a slice of 500 minutes holds 30,000 uploads, far more than a page of them.
    const qint64 first = kNowMs - 11 * 3'600'000;
    constexpr qint64 kSeconds = 10 * 3'600;
    // Six batches of 6,000 uploads. The seconds run on from one batch to the next, so together
    // they form one unbroken series.
    for (qint64 from = 0; from < kSeconds; from += 6'000) {
        QJsonArray uploaded;
        // "sog" carries the second within the minute counted from `first`, so a served point tells
        // which upload of its minute was picked: 0 is the first, 59 the last.
        for (qint64 s = from; s < std::min(kSeconds, from + 6'000); ++s)
            uploaded.append(QJsonObject{{QStringLiteral("ts"), first + s * 1000}, {QStringLiteral("lat"), 47.7},
                                        {QStringLiteral("lng"), -3.9}, {QStringLiteral("sog"), double(s % 60)}});
        server.callTestHook(QStringLiteral("anchor-points"),
                            {{QStringLiteral("vesselId"), QString::fromStdString(vesselId)}, {QStringLiteral("points"), uploaded}});
    }
    const auto [head, points] = history("start=" + std::to_string(first) + "&end=" + std::to_string(first + (kSeconds - 1) * 1000)
                                        + "&resolution=1m");
    // 36,000 seconds make 600 minutes, more than one slice of 500, so the seam between two slices
    // is covered too.
    ASSERT_EQ(points.size(), 600) << head;
    for (qsizetype i = 0; i < points.size(); ++i) {
        ASSERT_EQ(historyTime(points[i]), first + i * 60'000) << i;
        ASSERT_EQ(points[i].toObject()[QStringLiteral("sog")].toDouble(), 0) << "each minute's first upload, " << i;
    }
}

TEST_F(HistoryEndpointTest, TheDemoVesselsLogbookPointsArePartOfItsHistory)
{
    const qint64 at = kNowMs - 2 * 3'600'000;
    addLogbookPoints(vesselId, {at, at + 60'000, at + 120'000});
    // The other vessel gets a point as well, so that its empty history at the end of the test says
    // something: there was a point that could have been served.
    addLogbookPoints(otherVesselId, {at});
    // The three points are a minute apart, and the window starts a whole hour before the first, so
    // even at one minute each falls into a step of its own and none is thinned away.
    for (const char *resolution : {"raw", "10s", "1m"}) {
        const auto [head, points] = history("start=" + std::to_string(at - 3'600'000) + "&end=" + std::to_string(kNowMs)
                                            + "&resolution=" + resolution);
        std::vector<qint64> recorded;
        for (qsizetype i = 0; i < points.size(); ++i) {
            // The last logbook point is two minutes after `at`, so the ten minutes kept free
            // around the points reach from ten minutes before `at` to twelve after it.
            if (atLogbookPlace(points[i])) {
                recorded.push_back(historyTime(points[i]));
                EXPECT_EQ(points[i].toObject()[QStringLiteral("sog")].toDouble(), 6.5);
            } else {
                // The simulated voyage steps aside where the logbook recorded the vessel.
                EXPECT_TRUE(historyTime(points[i]) < at - 10 * 60'000 || historyTime(points[i]) > at + 12 * 60'000)
                    << resolution << " " << historyTime(points[i]) - at;
            }
            if (i > 0) {
                ASSERT_LT(historyTime(points[i - 1]), historyTime(points[i])) << resolution << " " << i;
            }
        }
        // Comparing the whole list checks number, order and times together, and fails when no
        // logbook point was served.
        EXPECT_EQ(recorded, (std::vector<qint64>{at, at + 60'000, at + 120'000})) << resolution;
    }
    // Another vessel of the account has no history of its own: its logbook points do not make one.
    EXPECT_TRUE(history("start=0&end=" + std::to_string(kNowMs) + "&resolution=raw", otherVesselId).second.isEmpty());
}

TEST_F(HistoryEndpointTest, AnUploadWinsOverALogbookPointOfTheSameTime)
{
    const qint64 at = kNowMs - 3'600'000;
    addLogbookPoints(vesselId, {at});
    server.callTestHook(QStringLiteral("anchor-points"),
                        {{QStringLiteral("vesselId"), QString::fromStdString(vesselId)},
                         {QStringLiteral("points"), QJsonArray{QJsonObject{{QStringLiteral("ts"), at},
                                                                           {QStringLiteral("lat"), 47.7},
                                                                           {QStringLiteral("lng"), -3.9}}}}});
    // Start and end are the same instant, which still holds the point at that time. One point may
    // come back, and its latitude tells which: 47.7 is the upload, 47.6 the logbook.
    const auto [head, points] = history("start=" + std::to_string(at) + "&end=" + std::to_string(at) + "&resolution=raw");
    ASSERT_EQ(points.size(), 1) << head;
    EXPECT_EQ(points[0].toObject()[QStringLiteral("lat")].toDouble(), 47.7);
}

class DemoOutingHistoryTest : public HistoryEndpointSession
{
protected:
    // Unlike the fixture above, it signs in without touching the clock, so the outings are those
    // of the server as it starts.
    void SetUp() override { signIn(); }
};

TEST_F(DemoOutingHistoryTest, EveryOutingOfTheDemoLogbookHasItsDetailedHistory)
{
    QUrl url = server.url(QString::fromStdString("/api/v1/vessels/" + vesselId + "/logbook"));
    url.setQuery(QStringLiteral("days=30"));
    const QJsonDocument days = QJsonDocument::fromJson(
        ApiCall::send(network, "GET", url, {}, {{"Cookie", QByteArray::fromStdString(cookie)}}).body);
    // An empty logbook would skip the loop below and let the test pass without checking anything.
    ASSERT_FALSE(days.array().isEmpty());
    for (const QJsonValue &day : days.array()) {
        const QJsonObject outing = day.toObject();
        const qint64 start = outing[QStringLiteral("startTs")].toInteger();
        const qint64 end = outing[QStringLiteral("endTs")].toInteger();
        const QJsonArray trace = outing[QStringLiteral("trace")].toArray();
        // The outing's own first and last times serve as the window. Both ends have to be included
        // for the number of points to match the count in the logbook.
        const auto [head, points] = history("start=" + std::to_string(start) + "&end=" + std::to_string(end)
                                            + "&resolution=raw&source=auto");
        // Every recorded point, first and last where the outing's trace begins and ends.
        ASSERT_EQ(points.size(), outing[QStringLiteral("pointCount")].toInt()) << head;
        EXPECT_EQ(historyTime(points.first()), start);
        EXPECT_EQ(historyTime(points.last()), end);
        EXPECT_EQ(points.first().toObject()[QStringLiteral("lat")].toDouble(), trace.first().toObject()[QStringLiteral("lat")].toDouble());
        EXPECT_EQ(points.last().toObject()[QStringLiteral("lng")].toDouble(), trace.last().toObject()[QStringLiteral("lng")].toDouble());
    }
}

TEST_F(HistoryEndpointTest, ACutFaultBreaksTheStreamedHistoryOff)
{
    server.callTestHook(QStringLiteral("faults"), {{QStringLiteral("path"), QString::fromStdString("/api/v1/vessels/" + vesselId + "/history")},
                                                  {QStringLiteral("cutAfterBytes"), 100}});
    const std::string query = "start=" + std::to_string(kNowMs - 3'600'000) + "&end=" + std::to_string(kNowMs) + "&resolution=raw";
    const auto [head, cut] = reply(query, vesselId);
    // The head still arrives whole, so the client has been promised a stream before the cut falls
    // into it.
    EXPECT_NE(head.find("Transfer-Encoding: chunked"), std::string::npos) << head;
    // The closing chunk of size zero never came, so `dechunked` returns nothing and the document
    // is null.
    EXPECT_TRUE(cut.isNull()) << "no whole array arrives";
    // The same request again, now answered in full: an hour at a step of 5 seconds has at least
    // 720 points.
    EXPECT_GE(history(query).second.size(), 720) << "the fault was for one request";
}

namespace {

/** One upload as the brute force keeps it: its time and a mark telling which upload of that time it was. */
struct BruteUpload
{
    qint64 ts = 0;
    // Travels in the "sog" member of the uploaded point and is read back from there.
    double mark = 0;
};

/** The first time of each window of `step` from `start` within [`start`, `end`], each with the mark of its last upload. */
std::vector<BruteUpload> bruteStepped(const std::map<qint64, double> &byTime, qint64 start, qint64 end, qint64 step)
{
    std::vector<BruteUpload> kept;
    // Starts empty, not at 0: window 0 is a real window, and its first point must not count as
    // already kept.
    std::optional<quint64> lastWindow;
    // The map is sorted and holds each time once, so the first entry met in a window is its
    // earliest. Both ends of the range are included.
    for (auto it = byTime.lower_bound(start); it != byTime.end() && it->first <= end; ++it) {
        // From the lowest start, 2^63 below zero, the signed difference to a present time would
        // overflow; the unsigned one fits. With a start of 0 and a step of 60,000, times 0 to
        // 59,999 are window 0 and 60,000 opens window 1.
        const quint64 window = (quint64(it->first) - quint64(start)) / quint64(step); // no overflow from the lowest start
        if (window == lastWindow)
            continue;
        lastWindow = window;
        kept.push_back({it->first, it->second});
    }
    return kept;
}

std::vector<BruteUpload> servedUploads(const QJsonArray &points)
{
    std::vector<BruteUpload> got;
    for (const QJsonValue &point : points)
        got.push_back({historyTime(point), point.toObject()[QStringLiteral("sog")].toDouble()});
    return got;
}

bool operator==(const BruteUpload &a, const BruteUpload &b)
{
    // Exact equality is enough: the marks are quarters and whole numbers, which a double holds
    // without rounding.
    return a.ts == b.ts && a.mark == b.mark;
}

// GoogleTest finds this by the type of its argument, so a failed comparison prints time and mark
// instead of raw bytes.
void PrintTo(const BruteUpload &upload, std::ostream *out)
{
    *out << upload.ts << "/" << upload.mark;
}

} // namespace

TEST_F(HistoryEndpointTest, LongWindowsAnswerWhatABruteForceComputes)
{
    // Four days of a vessel without a simulated voyage: 1 Hz bursts of random lengths hours
    // apart, sent in shuffled batches, some times sent twice (the later upload wins).
    std::mt19937 random(185);
    const qint64 first = kNowMs - 4 * 86'400'000;
    std::map<qint64, double> byTime;
    std::vector<std::pair<qint64, double>> uploads;
    double mark = 0;
    for (qint64 at = first; at < kNowMs - 3'600'000;) {
        // Between 20 and 1,519 seconds, so some bursts fit within a minute and others run across
        // many. Plain remainders of the generator are used because the standard library's
        // distributions may differ between implementations, while its raw numbers do not.
        const qint64 burst = 20 + qint64(random() % 1'500);
        for (qint64 s = 0; s < burst; ++s) {
            // Marks climb by a quarter up to 90 and start again at 0, so neighbouring uploads
            // differ. Marks of second sendings lie from 95 to 99, outside that range, so the two
            // sendings of one time can be told apart.
            uploads.emplace_back(at + s * 1000, mark = mark + 0.25 > 90 ? 0 : mark + 0.25);
            if (random() % 10 == 0) // sent again later, with another mark
                uploads.emplace_back(at + s * 1000, 95 + double(random() % 5));
        }
        // Moves past the burst, then leaves a gap of 0 to 390 minutes in steps of ten. Up to 996
        // ms more shift the next burst off the whole second, and bursts never overlap.
        at += burst * 1000 + qint64(random() % 40) * 600'000 + qint64(random() % 997);
    }
    std::vector<std::pair<qint64, double>> shuffled = uploads;
    for (std::size_t i = shuffled.size(); i > 1; --i) // a fixed shuffle: the same on every library
        std::swap(shuffled[i - 1], shuffled[random() % i]);
    // Repeats after their first sending keep their order: the one sent last wins.
    std::map<qint64, int> sent;
    for (std::size_t from = 0; from < shuffled.size(); from += 4'000) {
        QJsonArray batch;
        for (std::size_t i = from; i < std::min(shuffled.size(), from + 4'000); ++i) {
            batch.append(QJsonObject{{QStringLiteral("ts"), shuffled[i].first}, {QStringLiteral("lat"), 47.7},
                                     {QStringLiteral("lng"), -3.9}, {QStringLiteral("sog"), shuffled[i].second}});
            // Overwrites in the order of sending, as the server is expected to do. Where a time
            // was sent twice, the shuffle decides which sending is last, and the map ends up with
            // that one.
            byTime[shuffled[i].first] = shuffled[i].second;
        }
        server.callTestHook(QStringLiteral("anchor-points"),
                            {{QStringLiteral("vesselId"), QString::fromStdString(otherVesselId)}, {QStringLiteral("points"), batch}});
    }
    struct WindowCase
    {
        qint64 start;
        qint64 end;
        const char *resolution;
        // The resolution in milliseconds, for the brute force; it must say the same as the text
        // beside it. For "raw" it is 1, which gives each distinct time a window of its own and so
        // thins nothing.
        qint64 step;
    };
    // The starts lie before, inside and far ahead of the data, several of them off the whole
    // second, since windows are counted from the start. The lowest possible start with the largest
    // step tries the arithmetic at its limit.
    const WindowCase cases[] = {
        {first - 1'234, kNowMs, "1m", 60'000},
        {first + 7'777, kNowMs - 86'400'000, "10s", 10'000},
        {first - 86'400'000, kNowMs, "1h", 3'600'000},
        {std::numeric_limits<qint64>::min(), kNowMs, "1000000h", 3'600'000'000'000},
        {first + 3'333, first + 2 * 86'400'000, "raw", 1},
    };
    for (const WindowCase &window : cases) {
        const auto [head, points] = history("start=" + std::to_string(window.start) + "&end=" + std::to_string(window.end)
                                            + "&resolution=" + window.resolution,
                                            otherVesselId);
        const std::vector<BruteUpload> expected = bruteStepped(byTime, window.start, window.end, window.step);
        // Without this, an empty reply would match an empty expectation.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(servedUploads(points), expected) << window.resolution << " from " << window.start << "\n" << head;
    }
}

TEST_F(HistoryEndpointTest, TimeBoundariesAreRefusedInFrenchOrAnsweredRight)
{
    QJsonArray uploaded;
    // Five uploads within four seconds, on the vessel without a voyage, so the expected counts
    // below are of these alone.
    for (qint64 s = 0; s < 5; ++s)
        uploaded.append(QJsonObject{{QStringLiteral("ts"), kNowMs - 3'600'000 + s * 1000}, {QStringLiteral("lat"), 47.7},
                                    {QStringLiteral("lng"), -3.9}});
    server.callTestHook(QStringLiteral("anchor-points"),
                        {{QStringLiteral("vesselId"), QString::fromStdString(otherVesselId)}, {QStringLiteral("points"), uploaded}});
    const std::string lowest = std::to_string(std::numeric_limits<qint64>::min());
    const std::string highest = std::to_string(std::numeric_limits<qint64>::max());
    struct BoundaryCase
    {
        std::string query;
        int status;
        std::string error; ///< the French text of a 400
        qsizetype points; ///< of a 200: the array's length, or the page's
    };
    // The accepted rows use the extreme values themselves, the refused ones mostly the first value
    // beyond them: 2^63 for a start or a cursor, one below the lowest for an end, 1,000,001 hours.
    // At 10 s from the lowest start the five uploads lie 5,808 to 9,808 ms into one window, hence
    // a single point. An end before the start is answered with no points, not refused.
    const BoundaryCase cases[] = {
        {"start=" + lowest + "&end=" + highest + "&resolution=1000000h", 200, "", 1},
        {"start=" + lowest + "&end=" + highest + "&resolution=10s", 200, "", 1},
        {"start=" + lowest + "&end=" + highest + "&resolution=raw", 200, "", 5},
        {"start=" + highest + "&end=" + lowest + "&resolution=1m", 200, "", 0},
        {"start=" + lowest + "&end=" + lowest + "&resolution=1m", 200, "", 0},
        {"start=" + lowest + "&end=" + highest + "&resolution=raw&pageSize=2", 200, "", 2},
        {"start=" + lowest + "&end=" + highest + "&resolution=raw&after=c-" + highest, 200, "", 0},
        {"start=" + lowest + "&end=" + highest + "&resolution=raw&after=c-" + lowest, 200, "", 5},
        {"start=9223372036854775808&end=0&resolution=1m", 400, "Paramètre « start » invalide.", 0},
        {"start=0&end=-9223372036854775809&resolution=1m", 400, "Paramètre « end » invalide.", 0},
        {"start=0&end=1&resolution=1000001h", 400, "Résolution inconnue.", 0},
        {"start=0&end=1&resolution=9223372036854775807s", 400, "Résolution inconnue.", 0},
        {"start=0&end=1&resolution=0m", 400, "Résolution inconnue.", 0},
        {"start=0&end=1&resolution=raw&after=c-9223372036854775808", 400, "Curseur invalide.", 0},
    };
    for (const BoundaryCase &boundary : cases) {
        const auto [head, document] = reply(boundary.query, otherVesselId);
        EXPECT_EQ(head.substr(0, head.find("\r\n")), boundary.status == 200 ? "HTTP/1.1 200 OK" : "HTTP/1.1 400 Bad Request")
            << boundary.query;
        if (boundary.status == 400) {
            EXPECT_EQ(document[QStringLiteral("error")].toString().toStdString(), boundary.error) << boundary.query;
            continue;
        }
        // A request with a page size or a cursor may be answered by an object that holds the
        // points, the others by a bare array.
        const QJsonArray points = document.isArray() ? document.array() : document[QStringLiteral("points")].toArray();
        EXPECT_EQ(points.size(), boundary.points) << boundary.query;
        if (!points.isEmpty()) {
            // Thinning keeps the first upload of a window and a page begins with the oldest, so
            // the earliest upload leads in every answer that has points.
            EXPECT_EQ(historyTime(points.first()), kNowMs - 3'600'000) << boundary.query;
        }
    }
}

TEST_F(HistoryEndpointTest, AClientThatHalfClosesAfterItsRequestGetsTheWholeHistory)
{
    const std::string query = "start=" + std::to_string(kNowMs - 86'400'000) + "&end=" + std::to_string(kNowMs) + "&resolution=10s";
    // The same window asked for in the ordinary way first, as the measure for the half-closed
    // connection. A day at 10 s is about 8,640 points, enough for many slices.
    const QJsonArray whole = history(query).second;
    ASSERT_GT(whole.size(), 8'000);
    LoopbackSocket connection(server.port());
    connection.send("GET /api/v1/vessels/" + vesselId + "/history?" + query
                    + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nCookie: " + cookie + "\r\n\r\n");
    // Ends the sending side and keeps the receiving one. The server sees the end of the input
    // while the client still waits, and must not take that for a hang-up.
    connection.halfClose();
    const std::string received = connection.receive(std::chrono::seconds(60));
    const auto split = received.find("\r\n\r\n");
    // Has to stop the test here: with `npos`, `split + 4` would wrap round to 3 and read the head
    // as a body.
    ASSERT_NE(split, std::string::npos) << received;
    EXPECT_EQ(received.substr(0, received.find("\r\n")), "HTTP/1.1 200 OK");
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(dechunked(received.substr(split + 4)))).array(), whole);
}

TEST_F(HistoryEndpointTest, AClientThatHangsUpStopsTheSlices)
{
    // A day at 10 s is many slices; the request waits on the virtual clock until its client has gone.
    const std::string path = "/api/v1/vessels/" + vesselId + "/history";
    // Holds the request for a second of the server's clock, which moves only when the test
    // advances it, so the hang-up surely comes before the first slice.
    server.addFault(DevServerFault(QString::fromStdString(path)).delayMs(1'000));
    {
        LoopbackSocket connection(server.port());
        connection.send("GET " + path + "?start=" + std::to_string(kNowMs - 86'400'000) + "&end=" + std::to_string(kNowMs)
                        + "&resolution=10s HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + cookie + "\r\n\r\n");
        // Waits until the server has the request in hand; closing earlier could end the connection
        // before there was anything to stop.
        ASSERT_TRUE(server.holds(1));
    } // closed: the client hung up
    // Releases the held request, whose client is gone by now.
    server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), 1'000}});
    // Reads one of the server's work counters; a counter that is not there reads as 0.
    const auto count = [&](const char *what) {
        return qint64(server.callTestHook(QStringLiteral("work")).value(QLatin1String(what)).toDouble());
    };
    // Every end of the stream is counted once: stopped for the hang-up, cut by a failed write, or whole.
    ASSERT_TRUE(TestAsync::spinUntil(
        [&] { return count("history.abandoned") + count("history.cut") + count("history.answered") > 0; }));
    EXPECT_LE(count("history.slices"), 1) << "at most the slice whose write met the hang-up";
    // The wait above also ends on a whole answer, so a server that carried on regardless fails
    // here with a clear number and not by running out of time.
    EXPECT_EQ(count("history.answered"), 0);
}

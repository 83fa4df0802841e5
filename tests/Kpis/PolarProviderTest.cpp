// The polar provider against the stand-in server in virtual time: the demo vessel's polar,
// the refresh every 600 s, the device copy per vessel, and the replies it takes, empties
// on or refuses.

#include "Kpis/PolarProvider.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/JSONEncode.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtNetwork/QNetworkAccessManager>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <string>

using namespace std::chrono_literals;

namespace {

// Drives a PolarProvider through an APIClient signed in to a DevServer, with the provider, the
// client and the server's held requests on virtual clocks. The fixture signs in and keeps the ids
// of two vessels; a test then starts the provider on one of them, queues a fault where it needs
// another reply than the server's own, moves the clock and waits on the loading time or on the
// count of replies. The small builders make the JSON of polars and sail charts, well formed or
// not, from which the table of replies is put together. Each row of that table starts from the
// same good load, so its outcome is judged against the polar, the loading time and the device copy
// that were there before.
constexpr qint64 kPolarNow = 1'800'000'000'000;

// For axes written out value by value, such as a single wind speed or the repeated 10 in 6, 10,
// 10, 14, 18, which no even step can give.
QJsonArray polarNumbers(std::initializer_list<double> values)
{
    QJsonArray array;
    for (const double v : values)
        array.append(v);
    return array;
}

/** A grid of `rows` rows of `columns` speeds, each 1 + row + column / 10. */
QJsonArray polarGrid(int rows, int columns)
{
    QJsonArray grid;
    for (int i = 0; i < rows; ++i) {
        QJsonArray row;
        // Row 2, column 3 gets 1 + 2 + 0.3 = 3.3. The smallest speed is 1, at row 0 and column 0,
        // so a plain grid holds no negative speed and a case that wants one has to put it in.
        for (int j = 0; j < columns; ++j)
            row.append(1 + i + j / 10.0);
        grid.append(row);
    }
    return grid;
}

// Evenly spaced values: polarAxis(5, 6, 4) gives 6, 10, 14, 18, 22. A negative step gives a
// falling axis, as polarAxis(7, 160, -20) does for the refused angles.
QJsonArray polarAxis(int count, double first, double step)
{
    QJsonArray axis;
    for (int i = 0; i < count; ++i)
        axis.append(first + i * step);
    return axis;
}

// The three arrays are not checked against each other, so that a malformed polar can be built on
// purpose. Rows go with the wind speeds and columns with the angles: five speeds and seven angles
// need polarGrid(5, 7), and polarGrid(7, 5) must be refused.
QJsonObject polarOf(QJsonArray tws, QJsonArray twa, QJsonArray speeds)
{
    return {{QStringLiteral("name"), QStringLiteral("Essai")},
            {QStringLiteral("source"), QStringLiteral("test")},
            {QStringLiteral("tws"), tws},
            {QStringLiteral("twa"), twa},
            {QStringLiteral("speeds"), speeds}};
}

/** A sail chart of `rows` rows of `columns` cells, each carrying the one sail "GV". */
QJsonObject sailChartOf(int rows, int columns)
{
    QJsonArray cells;
    for (int i = 0; i < rows; ++i) {
        QJsonArray row;
        for (int j = 0; j < columns; ++j)
            row.append(QJsonArray{QStringLiteral("GV")});
        cells.append(row);
    }
    // The one sail listed has the id that the cells name, so a chart made here can be wrong only
    // by its shape.
    return {{QStringLiteral("name"), QStringLiteral("Jeu")},
            {QStringLiteral("sails"), QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("GV")},
                                                             {QStringLiteral("name"), QStringLiteral("Grand-voile")}}}},
            {QStringLiteral("cells"), cells}};
}

// Puts the workspace one level down, beside a revision, as the body the provider reads. Compact
// output keeps the text on one line.
QString replyOf(const QJsonObject &workspace)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("workspace"), workspace},
                                                       {QStringLiteral("revision"), 4}})
                                 .toJson(QJsonDocument::Compact));
}

QString replyOfPolar(const QJsonObject &polar, std::optional<QJsonObject> sailchart = std::nullopt)
{
    // The "other" member goes into each reply built here, the accepted ones included, so the
    // provider has to put up with members it does not use.
    QJsonObject workspace{{QStringLiteral("polar"), polar}, {QStringLiteral("other"), 1}};
    // Without a chart the member is left out, not written as null. The SquareGrid row shows that a
    // polar on its own is taken.
    if (sailchart)
        workspace.insert(QStringLiteral("sailchart"), *sailchart);
    return replyOf(workspace);
}

// Signs in on a server of its own for each test. The demo account has two vessels: `sailing`, for
// which the server has a polar and a sail chart, and `inPort`, which has no workspace until a
// fault gives it one.
class PolarProviderServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The address has to be set before the client's first request, which is the login below.
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        // The server's clock is virtual too: a held request waits for it, not for real time.
        (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(kPolarNow)}});
        const PLUser user = TestAsync::await(client.login(server.demoEmail(), server.demoPassword()));
        // The ids are read by index just below, so another number of vessels has to end the test
        // here.
        ASSERT_EQ(user.vessels.size(), 2u);
        sailing = user.vessels[0].id;
        inPort = user.vessels[1].id;
    }

    // Faults are matched on this path, so it has to be the one the provider requests.
    [[nodiscard]] QString performancePath(const QString &vesselId) const
    {
        return QStringLiteral("/api/v1/vessels/") + vesselId + QStringLiteral("/performance");
    }

    /** The next request for the vessel's workspace gets `status` and `body`, after `delayMs` of the server's clock. */
    void addFault(const QString &vesselId, int status, const QString &body, int delayMs = 0)
    {
        server.addFault(DevServerFault(performancePath(vesselId)).status(status).body(body).delayMs(delayMs));
    }

    // Calls the clock hook without an advance, just to read how many requests it keeps waiting.
    [[nodiscard]] int requestsHeld() { return server.callTestHook(QStringLiteral("clock"), {}).value(QStringLiteral("waiting")).toInt(); }
    // Moves the server's clock alone, by the 1000 ms that the held replies are given as their
    // delay. The provider's clock stays where it is, so a reply released here is still stamped
    // with the time the test has set.
    void releaseHeld() { (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), 1000}}); }

    // loadedAt() is empty before a first load, hence the check before it is read. The wait tells a
    // new load from an earlier one only if the test has moved the clock between the two.
    [[nodiscard]] bool waitForLoadAt(PolarProvider &p, qint64 ms)
    {
        return TestAsync::spinUntil([&] { return p.loadedAt() && p.loadedAt()->toMSecsSinceEpoch() == ms; });
    }

    /** Runs the event loop until the client has had `count` replies in all, and taken the last one. */
    [[nodiscard]] bool waitForReplies(int count)
    {
        const bool done = TestAsync::spinUntil([&] { return replies.count() >= count; });
        // The spy counts a reply as the network manager finishes it, which may be before the
        // provider has acted on it; one more turn of the loop lets it do so. The equality after it
        // also fails when more replies came than expected.
        TestAsync::spin();
        return done && replies.count() == count;
    }

    // Reads the setting directly, so a test sees what is on the device and not what the provider
    // holds in memory. A key never written gives an empty array, which differs from the "{}" kept
    // for a vessel without a polar.
    [[nodiscard]] static QByteArray stored(const QString &vesselId)
    {
        return QSettings().value(QString::fromUtf16(PolarProvider::kCachePrefix) + vesselId).toByteArray();
    }

    // The order of these members matters: the client needs the clock of `time`, the provider needs
    // the client, and the spy looks up the network manager inside the client. They are destroyed
    // in reverse, so the users go before what they use.
    DevServer server;
    TestAsync::VirtualTime time{kPolarNow};
    APIClient client{time.clock()};
    PolarProvider provider{client, time.clock()};
    /** Every reply the client's network manager finished, the sign-in's included. */
    QSignalSpy replies{client.findChild<QNetworkAccessManager *>(), &QNetworkAccessManager::finished};
    QString sailing;
    QString inPort;
};

TEST_F(PolarProviderServerTest, TheDemoVesselHasARealPolarAndSailChart)
{
    provider.start(sailing);
    ASSERT_TRUE(waitForLoadAt(provider, kPolarNow));
    ASSERT_TRUE(provider.polar() && provider.sailchart());
    const KpdOdaza &polar = *provider.polar();
    EXPECT_TRUE(polar.isUsable());
    EXPECT_EQ(polar.tws.size(), 8u);
    EXPECT_EQ(polar.twa.size(), 13u);
    EXPECT_TRUE(provider.sailchart()->fits(polar));
    EXPECT_EQ(provider.sailchart()->sails.size(), 5u);
    // A cruising sloop: fastest broad reaching in a breeze, slower close-hauled and dead downwind.
    const double beam = *KpiMath::polarSpeedSmooth(polar, 12, 90);
    EXPECT_NEAR(beam, 7.1, 1e-9);
    EXPECT_LT(*KpiMath::polarSpeedSmooth(polar, 12, 45), beam);
    EXPECT_LT(*KpiMath::polarSpeedSmooth(polar, 12, 180), beam);
    EXPECT_LT(*KpiMath::polarSpeedSmooth(polar, 7, 90), beam);
    // The cells are indexed like the speeds, wind speed first: this is the third wind speed and
    // the seventh angle. The order of the sails counts too, since the lists are compared whole.
    EXPECT_EQ(provider.sailchart()->cells[2][6], QStringList({QStringLiteral("GV"), QStringLiteral("GN")}));
    // Compared byte for byte with a fresh encoding of what the provider shows, so a change of
    // member names or number format fails here.
    EXPECT_EQ(stored(sailing), (JSONEncode::object({{"polar", polar}, {"sailchart", *provider.sailchart()}}).data()));

    TestAsync::spin();
    // The loading time is kept across a change of vessel, so the clock has to move for the second
    // load to be told from the first: 1 s later it reads kPolarNow + 1000.
    time.advance(1s);
    provider.start(inPort);
    EXPECT_FALSE(provider.polar()) << "no device copy of the other vessel yet";
    EXPECT_EQ(provider.loadedAt()->toMSecsSinceEpoch(), kPolarNow) << "kept across the change";
    ASSERT_TRUE(waitForLoadAt(provider, kPolarNow + 1000));
    EXPECT_FALSE(provider.polar() || provider.sailchart());
    EXPECT_EQ(stored(inPort), QByteArray("{}")) << "no workspace: an empty record";
}

TEST_F(PolarProviderServerTest, RefreshesEvery600sAndOnceForTheSameVessel)
{
    // The first reply is held, so a second start that restarted would be seen: its own
    // request would bring the demo polar instead.
    addFault(sailing, 200, replyOfPolar(polarOf(polarAxis(5, 6, 4), polarAxis(7, 40, 20), polarGrid(5, 7))), 1000);
    provider.start(sailing);
    // A request held by the server proves that the first start is still waiting for its reply when
    // the second start comes.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return requestsHeld() == 1; }));
    provider.start(sailing);
    releaseHeld();
    ASSERT_TRUE(waitForLoadAt(provider, kPolarNow));
    ASSERT_TRUE(provider.polar());
    EXPECT_EQ(provider.polar()->tws.size(), 5u) << "the one request's reply";
    // The loading time can be seen before the provider has begun its wait for the next refresh.
    // This turn lets the wait begin at kPolarNow, from which the 599 s and the last second are
    // counted.
    TestAsync::spin();

    time.advance(599s);
    TestAsync::spin();
    EXPECT_EQ(provider.loadedAt()->toMSecsSinceEpoch(), kPolarNow);
    // 599 + 1 = 600 s brings the second request. The fault was used up by the first, so the
    // server's own polar of 8 wind speeds now replaces the one of 5.
    time.advance(1s);
    ASSERT_TRUE(waitForLoadAt(provider, kPolarNow + 600'000));
    EXPECT_EQ(provider.polar()->tws.size(), 8u) << "the server's polar";
}

TEST_F(PolarProviderServerTest, ChangingVesselShowsItsDeviceCopyAtOnceAndDropsTheLateReply)
{
    provider.start(sailing);
    ASSERT_TRUE(waitForLoadAt(provider, kPolarNow));
    // A copy, because the provider drops this polar as soon as the vessel changes.
    const KpdOdaza demo = *provider.polar();
    // The other vessel's first reply is held until the provider has gone back.
    addFault(inPort, 200, replyOfPolar(polarOf(polarAxis(5, 6, 4), polarAxis(7, 40, 20), polarGrid(5, 7))), 1000);
    provider.start(inPort);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return requestsHeld() == 1; }));
    EXPECT_FALSE(provider.polar());
    // Gives the load after the return a time of its own, kPolarNow + 1000, that the first load
    // cannot be taken for.
    time.advance(1s);
    provider.start(sailing);
    EXPECT_EQ(provider.polar(), demo) << "its device copy, before any reply";
    // The held reply carries a well-formed polar of 5 wind speeds, so nothing but the change of
    // vessel can keep it from being shown or stored.
    releaseHeld();
    ASSERT_TRUE(waitForLoadAt(provider, kPolarNow + 1000));
    // The late reply may come in after the load just waited for; this turn gives it the chance to
    // be acted on before the checks.
    TestAsync::spin();
    EXPECT_EQ(provider.polar(), demo);
    EXPECT_TRUE(stored(inPort).isEmpty()) << "the late reply stores nothing";

    // Forgets the vessel, its data and the loading time in memory, but leaves the settings alone,
    // which is what lets `later` below show a polar before any reply.
    provider.reset();
    EXPECT_FALSE(provider.polar() || provider.sailchart() || provider.loadedAt() || provider.vesselId());
    EXPECT_FALSE(stored(sailing).isEmpty()) << "device copies stay";
    provider.start(std::nullopt);
    EXPECT_FALSE(provider.vesselId());

    // A later run whose first refresh fails shows the device copy and no time of loading.
    PolarProvider later(client, time.clock());
    addFault(sailing, 500, QStringLiteral(R"({"error":"Panne."})"));
    // The spy has counted the sign-in and the loads so far, so the failing reply is waited for as
    // one more than this.
    const int before = replies.count();
    later.start(sailing);
    // No turn of the event loop lies between start() and this check, so the polar can only come
    // from the device copy.
    EXPECT_EQ(later.polar(), demo);
    ASSERT_TRUE(waitForReplies(before + 1));
    EXPECT_EQ(later.polar(), demo);
    EXPECT_FALSE(later.loadedAt());
}

TEST_F(PolarProviderServerTest, AnUnreadableDeviceCopyShowsNothingUntilTheFirstReply)
{
    // Valid JSON, but with a text where the list of wind speeds belongs. It has to be written
    // before start(), which is when the copy is read.
    QSettings().setValue(QString::fromUtf16(PolarProvider::kCachePrefix) + sailing, QByteArray(R"({"polar":{"tws":"x"}})"));
    provider.start(sailing);
    EXPECT_FALSE(provider.polar() || provider.sailchart());
    ASSERT_TRUE(waitForLoadAt(provider, kPolarNow));
    EXPECT_TRUE(provider.polar());
}

// Taken: the new polar is shown, timed and stored. Emptied: the reply counts as a load and moves
// the time, but leaves no polar or sail chart and stores "{}". Refused: polar, sail chart, loading
// time and device copy stay as they were.
enum class PolarOutcome { Taken, Emptied, Refused };

struct PolarReplyCase
{
    // Becomes the test's name, so it has to be unique in the table and made of letters, digits or
    // underscores, as googletest requires.
    std::string name;
    int status;
    QString body;
    PolarOutcome outcome;
    // googletest finds this by its name and prints the row by it when a check fails.
    friend void PrintTo(const PolarReplyCase &c, std::ostream *os) { *os << c.name; }
};

class PolarProviderReplyTest : public PolarProviderServerTest, public ::testing::WithParamInterface<PolarReplyCase> {};
TEST_P(PolarProviderReplyTest, TakesEmptiesOnOrRefusesTheReply)
{
    const auto &c = GetParam();
    provider.start(sailing);
    ASSERT_TRUE(waitForLoadAt(provider, kPolarNow));
    const KpdOdaza demo = *provider.polar();
    const KpiSailChart demoSails = *provider.sailchart();
    const QByteArray demoStored = stored(sailing);
    // Queued after the first load, or that load would use it up and there would be no demo polar
    // to compare with.
    addFault(sailing, c.status, c.body);
    const int before = replies.count();
    TestAsync::spin();
    time.advance(600s);
    // Waits on the count of replies and not on the loading time, because a refused reply leaves
    // that time at kPolarNow and could not be seen to have arrived.
    ASSERT_TRUE(waitForReplies(before + 1));
    switch (c.outcome) {
    case PolarOutcome::Taken:
        ASSERT_TRUE(provider.polar());
        // The accepted grids are 5 by 7 and 6 by 6 and the demo's is 8 by 13, so a polar equal to
        // the demo's means the reply was not taken.
        EXPECT_NE(provider.polar(), demo);
        EXPECT_EQ(provider.loadedAt()->toMSecsSinceEpoch(), kPolarNow + 600'000);
        EXPECT_NE(stored(sailing), demoStored);
        break;
    case PolarOutcome::Emptied:
        EXPECT_FALSE(provider.polar() || provider.sailchart());
        EXPECT_EQ(provider.loadedAt()->toMSecsSinceEpoch(), kPolarNow + 600'000);
        EXPECT_EQ(stored(sailing), QByteArray("{}"));
        break;
    case PolarOutcome::Refused:
        EXPECT_EQ(provider.polar(), demo) << "the last good polar stays";
        EXPECT_EQ(provider.sailchart(), demoSails);
        EXPECT_EQ(provider.loadedAt()->toMSecsSinceEpoch(), kPolarNow);
        EXPECT_EQ(stored(sailing), demoStored);
        break;
    }
}

// Changes one cell of an otherwise good 5 by 7 polar, so `row` must be 0 to 4 and `column` 0 to 6.
// The speed is a JSON value and not a number, which lets a text or a null be put in.
QJsonObject polarWithSpeed(int row, int column, const QJsonValue &speed)
{
    QJsonArray grid = polarGrid(5, 7);
    // A row taken out of a QJsonArray is a copy, so it has to be written back after the change or
    // the grid would keep the old speed.
    QJsonArray changed = grid[row].toArray();
    changed[column] = speed;
    grid[row] = changed;
    return polarOf(polarAxis(5, 6, 4), polarAxis(7, 40, 20), grid);
}

/** Five rows of seven speeds but for the fourth, which has six. */
QJsonObject raggedPolar()
{
    // The number of rows still agrees with the five wind speeds and the first row is whole, so the
    // fault shows only when the length of each row is checked.
    QJsonArray grid = polarGrid(5, 7);
    QJsonArray shorter = grid[3].toArray();
    shorter.removeLast();
    grid[3] = shorter;
    return polarOf(polarAxis(5, 6, 4), polarAxis(7, 40, 20), grid);
}

// One wind speed or one angle is well formed but too little to use, so it empties. A wrong shape,
// order or number refuses the whole reply: even a good polar is turned down when the sail chart
// beside it is 7 by 5 instead of 5 by 7.
INSTANTIATE_TEST_SUITE_P(KpiPolar, PolarProviderReplyTest, ::testing::Values(
    PolarReplyCase{"FiveWindSpeedsBySevenAngles", 200,
                   replyOfPolar(polarOf(polarAxis(5, 6, 4), polarAxis(7, 40, 20), polarGrid(5, 7)), sailChartOf(5, 7)),
                   PolarOutcome::Taken},
    PolarReplyCase{"SquareGrid", 200, replyOfPolar(polarOf(polarAxis(6, 4, 4), polarAxis(6, 30, 30), polarGrid(6, 6))),
                   PolarOutcome::Taken},
    PolarReplyCase{"SingleWindSpeed", 200,
                   replyOfPolar(polarOf(polarNumbers({10}), polarAxis(7, 40, 20), polarGrid(1, 7)), sailChartOf(1, 7)),
                   PolarOutcome::Emptied},
    PolarReplyCase{"SingleAngle", 200, replyOfPolar(polarOf(polarAxis(5, 6, 4), polarNumbers({90}), polarGrid(5, 1))),
                   PolarOutcome::Emptied},
    PolarReplyCase{"NullWorkspace", 200, QStringLiteral(R"({"workspace":null,"revision":2})"), PolarOutcome::Emptied},
    PolarReplyCase{"NoWorkspace", 200, QStringLiteral(R"({"revision":2})"), PolarOutcome::Emptied},
    PolarReplyCase{"SailChartWithoutPolar", 200, replyOf({{QStringLiteral("sailchart"), sailChartOf(5, 7)}}),
                   PolarOutcome::Emptied},
    PolarReplyCase{"RowsByAngle", 200, replyOfPolar(polarOf(polarAxis(5, 6, 4), polarAxis(7, 40, 20), polarGrid(7, 5))),
                   PolarOutcome::Refused},
    PolarReplyCase{"RaggedRow", 200, replyOfPolar(raggedPolar()), PolarOutcome::Refused},
    PolarReplyCase{"WindSpeedsNotIncreasing", 200,
                   replyOfPolar(polarOf(polarNumbers({6, 10, 10, 14, 18}), polarAxis(7, 40, 20), polarGrid(5, 7))),
                   PolarOutcome::Refused},
    PolarReplyCase{"AnglesDecreasing", 200,
                   replyOfPolar(polarOf(polarAxis(5, 6, 4), polarAxis(7, 160, -20), polarGrid(5, 7))), PolarOutcome::Refused},
    PolarReplyCase{"NegativeSpeed", 200, replyOfPolar(polarWithSpeed(2, 3, -0.5)), PolarOutcome::Refused},
    PolarReplyCase{"SailChartOffTheGrid", 200,
                   replyOfPolar(polarOf(polarAxis(5, 6, 4), polarAxis(7, 40, 20), polarGrid(5, 7)), sailChartOf(7, 5)),
                   PolarOutcome::Refused},
    PolarReplyCase{"SpeedAsText", 200, replyOfPolar(polarWithSpeed(1, 1, QStringLiteral("5"))), PolarOutcome::Refused},
    PolarReplyCase{"NullSpeed", 200, replyOfPolar(polarWithSpeed(1, 1, QJsonValue::Null)), PolarOutcome::Refused},
    PolarReplyCase{"NotJSON", 200, QStringLiteral("<html>"), PolarOutcome::Refused},
    PolarReplyCase{"ServerError", 500, QStringLiteral(R"({"error":"Panne."})"), PolarOutcome::Refused}),
    [](const auto &row) { return row.param.name; });

} // namespace

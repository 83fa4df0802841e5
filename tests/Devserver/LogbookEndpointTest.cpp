// The logbook on the stand-in server: who may call it, outings computed from recorded points,
// entries kept once per client id, revisions that archive every replaced version, journals
// whose periodic positions only ever repeat a fix already made.

#include "ApiCall.h"

#include "devserver/HttpError.h"
#include "devserver/Logbook.h"
#include "devserver/Schema.h"

#include "Support/DevServer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Tests make variants by replacing "e-1", "1000" and "moteur" in a copy of this text. Each occurs
// once; if one were reworded here, the replacement would silently change nothing and the test
// would send the original again.
const QByteArray kLogbookEntry =
    R"({"id":"e-1","category":"engine","action":"start","occurredAt":1000,"lat":47.5,"lng":-3.2,"note":"moteur","details":{"hourMeter":12}})";

/** The server's URL of a path that may carry a query. */
QUrl logbookUrl(DevServer &server, const QString &pathAndQuery)
{
    // Only the part before the first question mark goes to server.url(); the rest is set as the
    // query. "/logbook?days=30" gives the path "/logbook" and the query "days=30".
    const qsizetype mark = pathAndQuery.indexOf(u'?');
    QUrl url = server.url(mark < 0 ? pathAndQuery : pathAndQuery.left(mark));
    if (mark >= 0)
        url.setQuery(pathAndQuery.mid(mark + 1));
    return url;
}

// Runs a server for each test with two accounts: the demo user, whose session is the default for
// call(), and a neighbour who owns another vessel. Access tests use the neighbour's vessel as the
// foreign one, while the outing and journal tests sign in as the neighbour and record points on
// it.
class LogbookEndpointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QJsonObject other = server.callTestHook(
            QStringLiteral("users"), {{QStringLiteral("email"), QStringLiteral("voisin@pelorinlink.test")},
                                      {QStringLiteral("password"), QStringLiteral("Voisin-passe-1")},
                                      {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Voisine")}}});
        // Ids are given by the server, so they are read from its replies instead of being written
        // in the tests.
        otherVessel = other[u"user"].toObject()[u"vessels"].toArray()[0].toObject()[u"id"].toString();
        cookie = ApiCall::signIn(server, network, server.demoEmail(), server.demoPassword());
        // Must come after the sign-in: call() falls back on the cookie member, which is what makes
        // this reply describe the demo user.
        const ApiReply me = call("GET", QStringLiteral("/api/v1/auth/me"));
        vessel = me.json()[u"user"].toObject()[u"vessels"].toArray()[0].toObject()[u"id"].toString();
    }

    ApiReply call(const QByteArray &method, const QString &path, const QByteArray &body = {},
                  const QByteArray &session = {})
    {
        // An empty session stands for the demo user's cookie, so a request without any session
        // cannot be made through here; the 401 check calls ApiCall::send directly.
        return ApiCall::send(network, method, logbookUrl(server, path), body,
                             {{"Cookie", session.isEmpty() ? cookie : session}, {"Content-Type", "application/json"}});
    }
    [[nodiscard]] QString entries(const QString &v) const { return u"/api/v1/vessels/"_qs + v + u"/logbook/entries"_qs; }

    // Declared before the network manager, and so destroyed after it: the client side goes away
    // while the server still exists.
    DevServer server;
    QNetworkAccessManager network;
    QByteArray cookie;
    QString vessel;
    QString otherVessel;
};

struct LogbookAccessCase
{
    std::string name;
    QByteArray method;
    QString path;
    // GoogleTest finds this overload by argument-dependent lookup and shows the case by its name
    // in failure messages.
    friend void PrintTo(const LogbookAccessCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookAccessTest : public LogbookEndpointTest, public ::testing::WithParamInterface<LogbookAccessCase>
{
};

} // namespace

TEST_P(LogbookAccessTest, NeedsTheOwnersSession)
{
    // One path template gives three requests that differ only in the vessel id, so a difference in
    // status can come only from the vessel or the session.
    const QString path = u"/api/v1/vessels/{v}"_qs + GetParam().path;
    QString own = path, others = path, unknown = path;
    own.replace(u"{v}"_qs, vessel);
    others.replace(u"{v}"_qs, otherVessel);
    unknown.replace(u"{v}"_qs, u"v-inconnu"_qs);
    // No Cookie header is sent, hence 401 even though the vessel exists. With a session, a vessel
    // of someone else gives the same 404 as an id that does not exist, so the status does not
    // reveal which ids are taken. The entry body goes to every path, whether it suits it or not:
    // these answers must not depend on it.
    EXPECT_EQ(ApiCall::send(network, GetParam().method, logbookUrl(server, own), kLogbookEntry).status, 401);
    EXPECT_EQ(call(GetParam().method, others, kLogbookEntry).status, 404);
    EXPECT_EQ(call(GetParam().method, unknown, kLogbookEntry).status, 404);
}

// The last argument turns each case name into the test's suffix, which is why the names are unique
// and made of letters only.
INSTANTIATE_TEST_SUITE_P(
    Paths, LogbookAccessTest,
    ::testing::Values(LogbookAccessCase{"Days", "GET", u"/logbook?days=30"_qs},
                      LogbookAccessCase{"Navigations", "GET", u"/logbook/navigations"_qs},
                      LogbookAccessCase{"CreateEntry", "POST", u"/logbook/entries"_qs},
                      LogbookAccessCase{"ListEntries", "GET", u"/logbook/entries?start=0&end=10"_qs},
                      LogbookAccessCase{"Revisions", "GET", u"/logbook/entries/e-1/revisions"_qs},
                      LogbookAccessCase{"Journal", "GET", u"/logbook/journal?start=0&end=10&cadence=6"_qs},
                      LogbookAccessCase{"Profile", "PUT", u"/logbook/profile"_qs},
                      LogbookAccessCase{"Voyage", "PUT", u"/logbook/voyage?scope=day:x"_qs},
                      LogbookAccessCase{"PositionConfig", "GET", u"/position-config"_qs}),
    [](const auto &info) { return info.param.name; });

TEST_F(LogbookEndpointTest, AnEntryIsStoredOncePerClientId)
{
    const ApiReply first = call("POST", entries(vessel), kLogbookEntry);
    ASSERT_EQ(first.status, 201) << first.body.constData();
    QByteArray changed = kLogbookEntry;
    changed.replace("moteur", "autre texte");
    // Sends the same client id with another note. The reply is 200 instead of 201 and carries the
    // first note, so a client may repeat a request whose answer it lost without creating a second
    // entry or altering the first.
    const ApiReply again = call("POST", entries(vessel), changed);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.json()[u"entry"].toObject()[u"note"].toString(), u"moteur"_qs);
    // The same id for another vessel is not this entry.
    server.callTestHook(QStringLiteral("vessels"), {{QStringLiteral("email"), server.demoEmail()},
                                                    {QStringLiteral("name"), QStringLiteral("Deuxième")}});
    const ApiReply me = call("GET", QStringLiteral("/api/v1/auth/me"));
    // Takes the last vessel of the list, relying on the one just added by the hook being listed
    // after the existing one.
    const QString second = me.json()[u"user"].toObject()[u"vessels"].toArray().last().toObject()[u"id"].toString();
    // The id e-1 is already held by the first vessel. The reply is neither a 201 nor the stored
    // entry, which would show one vessel's record under another.
    const ApiReply elsewhere = call("POST", entries(second), kLogbookEntry);
    EXPECT_EQ(elsewhere.status, 404) << "another vessel's id is told apart from no unknown one";
    EXPECT_EQ(elsewhere.json()[u"error"].toString(), u"Entrée introuvable."_qs);
}

namespace {

/** A stored text of the logbook: where it is sent, the body with TEXT where the text goes, the field named. */
struct LogbookTextCase
{
    std::string name;
    QByteArray method;
    QString path;
    QByteArray body;
    QString field;
    friend void PrintTo(const LogbookTextCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookTextRuleTest : public LogbookEndpointTest, public ::testing::WithParamInterface<LogbookTextCase>
{
};

} // namespace

TEST_P(LogbookTextRuleTest, AStoredTextKeepsTheOneTextRule)
{
    const LogbookTextCase &row = GetParam();
    const QString path = u"/api/v1/vessels/"_qs + vessel + row.path;
    // Copies the row's body before each replacement, because QByteArray::replace changes the array
    // in place and the next text would find no TEXT left.
    const auto send = [&](const QByteArray &text) {
        QByteArray body = row.body;
        return call(row.method, path, body.replace("TEXT", text));
    };
    // JSON escapes: the server reads the characters themselves
    for (const QByteArray &text : {QByteArray(R"(Hou\u0000at)"), QByteArray(R"(Hou\nat)"), QByteArray(R"(Hou\u202eat)"),
                                   QByteArray(R"(Hou\u2028at)"), QByteArray(R"(\ufeffHouat)"), QByteArray(R"(\u200b)"),
                                   QByteArray(R"(Hou\u2066at)")}) {
        // In order: a NUL, a line feed, a right-to-left override, a line separator, a leading byte
        // order mark, a zero-width space alone and a left-to-right isolate. The raw strings keep
        // the escapes as plain ASCII, so the NUL does not cut the QByteArray short and the JSON
        // stays valid; the refusal comes from the decoded character.
        const ApiReply refused = send(text);
        EXPECT_EQ(refused.status, 400) << text.constData();
        EXPECT_EQ(refused.json()[u"error"].toString(),
                  u"Le champ « "_qs + row.field + u" » contient des caractères non autorisés."_qs)
            << text.constData();
    }
    // Commas, spaces and hyphens pass. The bound of 300 accepts both the 201 of a created entry
    // and the 200 of an update, and the body must return the text unchanged.
    const ApiReply kept = send("Port-Tudy, Groix");
    EXPECT_LT(kept.status, 300) << kept.body.constData();
    EXPECT_TRUE(kept.body.contains("Port-Tudy, Groix"));
}

// Each row places TEXT in one field and fills its neighbours with acceptable values where it has
// them, so that the error can name only that field. Members of the crew list are named with a
// dotted path, as in crew.name.
INSTANTIATE_TEST_SUITE_P(
    Fields, LogbookTextRuleTest,
    ::testing::Values(
        LogbookTextCase{"ProfileName", "PUT", u"/logbook/profile"_qs, R"({"name":"TEXT"})", u"name"_qs},
        LogbookTextCase{"ProfileHomePort", "PUT", u"/logbook/profile"_qs, R"({"name":"Noroît","homePort":"TEXT"})",
                        u"homePort"_qs},
        LogbookTextCase{"ProfileMmsi", "PUT", u"/logbook/profile"_qs, R"({"mmsi":"TEXT"})", u"mmsi"_qs},
        LogbookTextCase{"VoyageSkipper", "PUT", u"/logbook/voyage?scope=day:x"_qs, R"({"skipper":"TEXT"})",
                        u"skipper"_qs},
        LogbookTextCase{"VoyageDeparture", "PUT", u"/logbook/voyage?scope=day:x"_qs, R"({"departurePort":"TEXT"})",
                        u"departurePort"_qs},
        LogbookTextCase{"VoyageDestination", "PUT", u"/logbook/voyage?scope=day:x"_qs, R"({"destination":"TEXT"})",
                        u"destination"_qs},
        LogbookTextCase{"CrewName", "PUT", u"/logbook/voyage?scope=day:x"_qs,
                        R"({"crew":[{"name":"TEXT","role":"Équipière"}]})", u"crew.name"_qs},
        LogbookTextCase{"CrewRole", "PUT", u"/logbook/voyage?scope=day:x"_qs, R"({"crew":[{"name":"Anne","role":"TEXT"}]})",
                        u"crew.role"_qs},
        LogbookTextCase{"EntryAction", "POST", u"/logbook/entries"_qs,
                        R"({"id":"e-9","category":"engine","action":"TEXT","occurredAt":1000,"note":"","details":{}})",
                        u"action"_qs}),
    [](const auto &info) { return info.param.name; });

TEST(LogbookListBoundsTest, AWindowOfMoreThanAReplyHoldsIsA413)
{
    Database db;
    db.migrate(Schema::migrations());
    db.execute("INSERT INTO users (id, email, password_hash, first_name, last_name, display_name, created_ms)"
               " VALUES ('u', 'u@example.test', '-', 'A', 'B', 'A B', 0)");
    db.execute("INSERT INTO vessels (id, owner_id, name, created_ms) VALUES ('v', 'u', 'Noroît', 0)");
    // A single transaction spares a commit per row. The 5,001 entries occur at 0 to 5,000 ms, one
    // per millisecond, so the end of a window decides exactly how many it holds.
    db.transaction([&] {
        for (std::int64_t i = 0; i < 5'001; ++i)
            db.execute("INSERT INTO logbook_entries (id, vessel_id, category, action, occurred_ms, note, details, origin,"
                       " revision, created_ms, updated_ms) VALUES (?, 'v', 'watch', 'start', ?, '', '{}', 'manual', 1, 0, 0)",
                       {"e-" + std::to_string(i), i});
    });
    db.transaction([&] {
        // Outing i runs from i to i + 1 ms. The first one ends at 1, exactly where the window
        // queried below starts.
        for (std::int64_t i = 0; i < 1'001; ++i)
            db.execute("INSERT INTO logbook_navigations (id, vessel_id, name, start_ms, end_ms, created_ms, updated_ms)"
                       " VALUES (?, 'v', 'Sortie', ?, ?, 0, 0)",
                       {"n-" + std::to_string(i), i, i + 1});
    });
    // Both ends of the window count: 0 to 4,999 holds 5,000 entries and is answered in full, while
    // moving the end to 5,000 adds one more and is refused below.
    EXPECT_EQ(Logbook::entries(db, "v", 0, 4'999, false).size(), 5'000u) << "a full reply";
    try {
        (void)Logbook::navigations(db, "v", 1, 10'000);
        ADD_FAILURE() << "answered";
    } catch (const HttpError &error) {
        EXPECT_EQ(error.status(), 413);
    }
    // The listing and the journal must refuse the same window with the same message, instead of
    // cutting the list short without telling the caller.
    for (const auto &call : std::vector<std::function<void()>>{
             [&] { (void)Logbook::entries(db, "v", 0, 5'000, false); },
             [&] { (void)Logbook::journal(db, "v", 0, 5'000, 24, std::nullopt, 10'000); }}) {
        try {
            call();
            ADD_FAILURE() << "answered";
        } catch (const HttpError &error) {
            EXPECT_EQ(error.status(), 413);
            EXPECT_EQ(error.message(), "Trop d'entrées dans cette période : choisissez une période plus courte.");
        }
    }

    // an entry corrected without end: its own list, and a journal of a few entries, stay bounded
    db.transaction([&] {
        // Gives the entry e-1, which occurs at 1 ms, 20,001 archived versions, so that a window of
        // few entries can still carry too many revisions.
        for (std::int64_t i = 0; i < 20'001; ++i)
            db.execute("INSERT INTO logbook_revisions (entry_id, revision, change, archived_ms, reason, entry)"
                       " VALUES ('e-1', ?, 'update', ?, '', '{}')",
                       {i, i});
    });
    // The window 2 to 10 leaves out e-1 and its revisions, and returns its 9 entries. Starting at
    // 0 instead, as below, brings e-1 in and turns the same journal into a 413.
    EXPECT_EQ(Logbook::journal(db, "v", 2, 10, 24, std::nullopt, 10'000)["entries"].size(), 9u);
    for (const auto &call : std::vector<std::function<void()>>{
             [&] { (void)Logbook::revisions(db, "v", "e-1"); },
             [&] { (void)Logbook::journal(db, "v", 0, 10, 24, std::nullopt, 10'000); }}) {
        try {
            call();
            ADD_FAILURE() << "answered";
        } catch (const HttpError &error) {
            EXPECT_EQ(error.status(), 413);
            EXPECT_EQ(error.message(), "Trop de corrections pour une seule réponse : choisissez une période plus courte.");
        }
    }
}

TEST_F(LogbookEndpointTest, TheListingHoldsTheWindowAndArchivedEntriesOnlyWhenAsked)
{
    ASSERT_EQ(call("POST", entries(vessel), kLogbookEntry).status, 201);
    QByteArray later = kLogbookEntry;
    later.replace("e-1", "e-2").replace("1000", "5000");
    ASSERT_EQ(call("POST", entries(vessel), later).status, 201);
    // The deletion only marks e-1: the row remains, and the queries below see it or not depending
    // on the deleted parameter.
    ASSERT_EQ(call("DELETE", entries(vessel) + u"/e-1"_qs, R"({"reason":"Fausse alerte"})").status, 200);
    const auto ids = [&](const QString &query) {
        QStringList found;
        for (const auto &entry : call("GET", entries(vessel) + query).json()[u"entries"].toArray())
            found << entry.toObject()[u"id"].toString();
        return found;
    };
    // Entries come in order of occurrence, e-1 at 1,000 and then e-2 at 5,000; the comparison of
    // the lists depends on that order.
    EXPECT_EQ(ids(u"?start=0&end=10000&deleted=1"_qs), (QStringList{u"e-1"_qs, u"e-2"_qs}));
    EXPECT_EQ(ids(u"?start=0&end=10000"_qs), QStringList{u"e-2"_qs});
    // Starting one millisecond after e-1 leaves it out although deleted entries are asked for, and
    // e-2 stays because the end, 5,000, is included.
    EXPECT_EQ(ids(u"?start=1001&end=5000&deleted=1"_qs), QStringList{u"e-2"_qs});
    // A window that ends before it starts and a window without a start are both refused, not
    // answered with an empty list.
    EXPECT_EQ(call("GET", entries(vessel) + u"?start=10&end=5"_qs).status, 400);
    EXPECT_EQ(call("GET", entries(vessel) + u"?end=5"_qs).status, 400);
}

TEST_F(LogbookEndpointTest, CorrectionsNeedTheCurrentRevisionAndArchiveThePrevious)
{
    ASSERT_EQ(call("POST", entries(vessel), kLogbookEntry).status, 201);
    // Left open after expectedRevision so that each request can append its number and the closing
    // brace, as in correction + "1}".
    const QByteArray correction =
        R"({"category":"engine","action":"stop","occurredAt":2000,"lat":null,"lng":null,"note":"arrêt","details":{},"expectedRevision":)";
    // The entry is at revision 1, so a correction that expects 2 is a conflict. It must also
    // archive nothing, which the count of two revisions below confirms.
    EXPECT_EQ(call("PUT", entries(vessel) + u"/e-1"_qs, correction + "2}").status, 409);
    const ApiReply corrected = call("PUT", entries(vessel) + u"/e-1"_qs, correction + "1}");
    ASSERT_EQ(corrected.status, 200) << corrected.body.constData();
    EXPECT_EQ(corrected.json()[u"entry"].toObject()[u"revision"].toInt(), 2);
    const ApiReply deleted = call("DELETE", entries(vessel) + u"/e-1"_qs, R"({"reason":"doublon"})");
    EXPECT_TRUE(deleted.json()[u"entry"].toObject().contains(u"deletedAt"));
    // Deleting again succeeds but changes nothing: the reason "encore" does not appear among the
    // archived revisions. The correction that follows is refused because the entry is deleted.
    EXPECT_EQ(call("DELETE", entries(vessel) + u"/e-1"_qs, R"({"reason":"encore"})").status, 200);
    EXPECT_EQ(call("PUT", entries(vessel) + u"/e-1"_qs, correction + "3}").status, 409);
    const QJsonArray revisions = call("GET", entries(vessel) + u"/e-1/revisions"_qs).json()[u"revisions"].toArray();
    // Oldest first: the version with the note "moteur", archived by the correction from revision 1
    // to 2, then the corrected version, archived by the deletion with its reason.
    ASSERT_EQ(revisions.size(), 2);
    EXPECT_EQ(revisions[0].toObject()[u"change"].toString(), u"update"_qs);
    EXPECT_EQ(revisions[0].toObject()[u"entry"].toObject()[u"note"].toString(), u"moteur"_qs);
    EXPECT_EQ(revisions[1].toObject()[u"reason"].toString(), u"doublon"_qs);
    // A deleted entry stays in the journal.
    const ApiReply journal = call("GET", u"/api/v1/vessels/"_qs + vessel + u"/logbook/journal?start=0&end=5000&cadence=6"_qs);
    // Unlike the listing, the journal needs no deleted parameter to include the entry, and its
    // revisions are grouped under the entry's id.
    ASSERT_EQ(journal.json()[u"entries"].toArray().size(), 1);
    EXPECT_EQ(journal.json()[u"revisions"].toObject()[u"e-1"].toArray().size(), 2);
}

TEST_F(LogbookEndpointTest, RefusesEntriesThatDoNotRead)
{
    // Complete bodies with an unacceptable value get 422: an unknown category, a latitude of 95
    // beyond the limit of 90, and a latitude without its longitude. A body that lacks required
    // fields gets 400 instead.
    for (const QByteArray &body : {QByteArray(R"({"id":"x","category":"boat","action":"","occurredAt":1,"note":"","details":{}})"),
                                   QByteArray(R"({"id":"x","category":"sails","action":"","occurredAt":1,"note":"","details":{},"lat":95,"lng":0})"),
                                   QByteArray(R"({"id":"x","category":"sails","action":"","occurredAt":1,"note":"","details":{},"lat":45})")})
        EXPECT_EQ(call("POST", entries(vessel), body).status, 422) << body.constData();
    EXPECT_EQ(call("POST", entries(vessel), R"({"id":"x","category":"sails"})").status, 400);
}

TEST_F(LogbookEndpointTest, OutingsComeFromTheRecordedPoints)
{
    // An hour from yesterday's noon (UTC): the server groups outings by UTC day, and an hour
    // just before the run would cross midnight when the run starts past it.
    const qint64 start = QDateTime(QDateTime::currentDateTimeUtc().date().addDays(-1), QTime(12, 0), Qt::UTC)
                             .toMSecsSinceEpoch();
    QJsonArray points;
    // One point a minute from minute 0 to minute 59, each 0.001° north of the last, which makes 60
    // points but only 59 legs.
    for (int i = 0; i < 60; ++i)
        points.append(QJsonObject{{QStringLiteral("ts"), start + i * 60'000},
                                  {QStringLiteral("lat"), 46.0 + i * 0.001},
                                  {QStringLiteral("lng"), -1.0},
                                  {QStringLiteral("sog"), 6.0}});
    server.callTestHook(QStringLiteral("logbook-points"), {{QStringLiteral("vesselId"), otherVessel}, {QStringLiteral("points"), points}});
    const QByteArray voisin = ApiCall::signIn(server, network, QStringLiteral("voisin@pelorinlink.test"), QStringLiteral("Voisin-passe-1"));
    const ApiReply days = call("GET", u"/api/v1/vessels/"_qs + otherVessel + u"/logbook?days=7"_qs, {}, voisin);
    // This endpoint replies with a bare array, so the body is parsed here as an array.
    const QJsonArray list = QJsonDocument::fromJson(days.body).array();
    ASSERT_GE(list.size(), 1);
    int pointCount = 0;
    double distance = 0;
    // Sums over the days returned, so the check does not depend on which item holds the outing.
    for (const auto &day : list)
        pointCount += day.toObject()[u"pointCount"].toInt(), distance += day.toObject()[u"distanceNm"].toDouble();
    EXPECT_EQ(pointCount, 60);
    // The 59 legs of 0.06 NM make 3.54 NM; the tolerance is less than one leg, so a missing leg
    // fails the test.
    EXPECT_NEAR(distance, 59 * 0.06, 0.05); // 0.001° of latitude is 0.06 NM

    // The window of one hour covers the last point, at 59 minutes, so the named outing must count
    // the same 60 points.
    const ApiReply created = call("POST", u"/api/v1/vessels/"_qs + otherVessel + u"/logbook/navigations"_qs,
                                  QJsonDocument(QJsonObject{{QStringLiteral("name"), QStringLiteral("Traversée")},
                                                            {QStringLiteral("startTs"), start},
                                                            {QStringLiteral("endTs"), start + 3'600'000}}).toJson(), voisin);
    ASSERT_EQ(created.status, 201) << created.body.constData();
    EXPECT_EQ(created.json()[u"pointCount"].toInt(), 60);
    EXPECT_EQ(created.json()[u"name"].toString(), u"Traversée"_qs);
}

namespace {

constexpr qint64 kHourMs = 3'600'000;
constexpr qint64 kDayMs = 24 * kHourMs;

/** A journal window relative to the recorded hour, which starts on the hour `t0`. */
struct JournalWindowCase
{
    const char *name;
    // Functions instead of values: cases are built when the tests are registered, while t0 and now
    // are known only once a test runs. Lambdas without captures convert to these pointers.
    qint64 (*start)(qint64 t0, qint64 now);
    qint64 (*end)(qint64 t0, qint64 now);
    int slots; ///< periodic positions expected at a one-hour cadence
    friend void PrintTo(const JournalWindowCase &row, std::ostream *out) { *out << row.name; }
};

class JournalFixture : public LogbookEndpointTest
{
protected:
    void SetUp() override
    {
        // Must run first: it creates the neighbour's account, without which the sign-in below
        // would fail.
        LogbookEndpointTest::SetUp();
        voisin = ApiCall::signIn(server, network, QStringLiteral("voisin@pelorinlink.test"), QStringLiteral("Voisin-passe-1"));
    }

    void record(const QJsonArray &points)
    {
        server.callTestHook(QStringLiteral("logbook-points"),
                            {{QStringLiteral("vesselId"), otherVessel}, {QStringLiteral("points"), points}});
    }

    ApiReply journal(qint64 start, qint64 end, int cadence)
    {
        return call("GET", u"/api/v1/vessels/"_qs + otherVessel + u"/logbook/journal?start=%1&end=%2&cadence=%3"_qs
                               .arg(start).arg(end).arg(cadence),
                    {}, voisin);
    }

    QByteArray voisin;
};

class JournalBoundsTest : public JournalFixture, public ::testing::WithParamInterface<JournalWindowCase>
{
};

} // namespace

TEST_P(JournalBoundsTest, PeriodicPositionsStopAtTheNewestFix)
{
    const JournalWindowCase &row = GetParam();
    // An hour of fixes, one a minute, from the hour that began at least three hours ago.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Integer division rounds down to a whole hour: at 10:25 this gives 7:00, and the last fix is
    // at 7:59. The newest fix is therefore more than two hours old, and windows that reach now or
    // later extend well beyond it.
    const qint64 t0 = (now - 3 * kHourMs) / kHourMs * kHourMs;
    QJsonArray points;
    for (int i = 0; i < 60; ++i)
        points.append(QJsonObject{{QStringLiteral("ts"), t0 + i * 60'000},
                                  {QStringLiteral("lat"), 47.0 + i * 0.001},
                                  {QStringLiteral("lng"), -3.0}});
    record(points);
    const ApiReply reply = journal(row.start(t0, now), row.end(t0, now), 1);
    ASSERT_EQ(reply.status, 200) << reply.body.left(300).toStdString();
    const QJsonArray periodic = reply.json()[u"periodic"].toArray();
    // The slot at t0 is the only one up to the newest fix, at t0 + 59 min; the next would fall at
    // t0 + 60 min. Windows that reach further ahead must not add slots repeating the last
    // position.
    EXPECT_EQ(periodic.size(), row.slots);
    for (const auto &position : periodic) {
        EXPECT_LE(position.toObject()[u"slotTs"].toInteger(), t0 + 59 * 60'000) << "no slot after the newest fix";
        EXPECT_EQ(position.toObject()[u"ts"].toInteger(), t0) << "the fix made at the slot";
    }
}

// The extreme windows test the arithmetic as well: the length of the whole signed range does not
// fit in 64 bits, and rounding up to the next hour from the last one would pass the largest
// integer. The last window starts after the newest fix and so expects no slot.
INSTANTIATE_TEST_SUITE_P(
    Windows, JournalBoundsTest,
    ::testing::Values(
        JournalWindowCase{"TheRecordedHour", [](qint64 t0, qint64) { return t0; },
                          [](qint64 t0, qint64) { return t0 + kHourMs; }, 1},
        JournalWindowCase{"EndingTwelveHoursAhead", [](qint64, qint64 now) { return now - kDayMs; },
                          [](qint64, qint64 now) { return now + 12 * kHourMs; }, 1},
        JournalWindowCase{"EndingAThousandYearsAhead", [](qint64, qint64 now) { return now - kDayMs; },
                          [](qint64, qint64 now) { return now + 1000 * 365 * kDayMs; }, 1},
        JournalWindowCase{"TheWholeSignedRange",
                          [](qint64, qint64) { return std::numeric_limits<qint64>::min(); },
                          [](qint64, qint64) { return std::numeric_limits<qint64>::max(); }, 1},
        JournalWindowCase{"AtTheEndOfTheIntegers",
                          [](qint64, qint64) { return std::numeric_limits<qint64>::max() - 1000; },
                          [](qint64, qint64) { return std::numeric_limits<qint64>::max(); }, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(JournalFixture, RefusesMoreSlotsThanAJournalHolds)
{
    // Two fixes 4,001 days apart, the first at midnight UTC.
    const qint64 first = 11'574 * kDayMs;
    record(QJsonArray{QJsonObject{{QStringLiteral("ts"), first}, {QStringLiteral("lat"), 47.0}, {QStringLiteral("lng"), -3.0}},
                      QJsonObject{{QStringLiteral("ts"), first + 4'001 * kDayMs},
                                  {QStringLiteral("lat"), 47.1},
                                  {QStringLiteral("lng"), -3.0}}});
    // An hourly cadence over 4,001 days asks for 4,001 × 24 + 1 = 96,025 slots, and is refused
    // before any list is returned.
    const ApiReply hourly = journal(first, first + 4'001 * kDayMs, 1);
    EXPECT_EQ(hourly.status, 400);
    EXPECT_EQ(hourly.error(), QStringLiteral("Période trop longue pour cette cadence : choisissez une cadence plus espacée."));
    // The same window passes with a slot every 24 hours, so the limit bears on the number of slots
    // and not on the length of the period.
    const ApiReply daily = journal(first, first + 4'001 * kDayMs, 24);
    ASSERT_EQ(daily.status, 200) << daily.body.left(300).toStdString();
    // Both ends have a slot, hence 4,001 + 1. Only two fixes exist, so the slots between them
    // repeat the first one instead of being left out.
    EXPECT_EQ(daily.json()[u"periodic"].toArray().size(), 4'002);
}

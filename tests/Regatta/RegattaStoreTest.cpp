// The regatta store against the stand-in server in virtual time: the list and its cache per
// account, the membership operations with their busy gate and French failures, late replies,
// and following one race: the state and tracks refreshed together every 3 s with the track
// cursor, failures, closing in the middle of a refresh and opening another race.
#include "Regatta/RegattaStore.h"

#include "Account/AuthStoreFixture.h"
#include "Core/APIClient.h"
#include "Core/Clock.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QSettings>

#include <cmath>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kStoreNow = 1'783'238'400'000; // 2026-07-05 08:00 UTC

/** A store operation started without waiting; `result` fills in when it ends. */
struct Pending
{
    std::shared_ptr<std::optional<bool>> result = std::make_shared<std::optional<bool>>();
    [[nodiscard]] bool done() const { return result->has_value(); }
};

Pending startOperation(QCoro::Task<bool> task)
{
    Pending pending;
    [](QCoro::Task<bool> inner, std::shared_ptr<std::optional<bool>> result) -> QCoro::Task<> {
        *result = co_await std::move(inner);
    }(std::move(task), pending.result);
    return pending;
}

RaceCourse storeCourse()
{
    return {{{47.80, -3.94}, {47.80, -3.933}},
            {{47.80, -3.94}, {47.80, -3.933}},
            true,
            false,
            {{std::nullopt, u"Au vent"_s, 47.805, -4.03, u"port"_s}}};
}

class RegattaStoreTest : public AuthStoreFixture
{
protected:
    void SetUp() override
    {
        AuthStoreFixture::SetUp();
        server = std::make_unique<DevServer>();
        (void)server->callTestHook(u"clock"_s, {{u"nowMs"_s, double(kStoreNow)}});
        makeStore(server->baseUrl());
        signIn(server->demoEmail(), server->demoPassword());
    }

    void TearDown() override
    {
        regattas.reset();
        server.reset();
        AuthStoreFixture::TearDown();
    }

    [[nodiscard]] std::unique_ptr<RegattaStore> makeRegattas()
    {
        return std::make_unique<RegattaStore>(RegattaStore::Services{*client, Clock::shared(), *store, network});
    }

    /** Arms one failure of the next `method` request on `path` (under /api/v1/). */
    void fault(const QString &path, const QString &method, int status, const QString &body = {}, int delayMs = 0)
    {
        (void)server->callTestHook(u"faults"_s, {{u"path"_s, QString(u"/api/v1/"_s + path)},
                                                 {u"method"_s, method},
                                                 {u"status"_s, status},
                                                 {u"delayMs"_s, delayMs},
                                                 {u"body"_s, body}});
    }

    /** A race under way for ten minutes whose fleet is the demo account and `others`. */
    RaceSummary raceUnderWay(const QStringList &others = {})
    {
        QJsonArray members{store->user()->id};
        for (const QString &id : others)
            members.append(id);
        const QString id = server->callTestHook(u"regattas"_s, {{u"members"_s, members},
                                                                {u"owner"_s, store->user()->id},
                                                                {u"startsAt"_s, double(kStoreNow - 600'000)}})
                               .value(u"id"_s)
                               .toString();
        TestAsync::await(regattas->loadRaces());
        const auto &races = regattas->races();
        const auto it = std::find_if(races.begin(), races.end(), [&](const RaceSummary &r) { return r.id == id; });
        EXPECT_NE(it, races.end());
        return it == races.end() ? RaceSummary{} : *it;
    }

    /** Once a request is held by a delayed fault, moves the server's clock `ms` on to let it go. */
    void releaseHeld(qint64 ms)
    {
        ASSERT_TRUE(TestAsync::spinUntil(
            [&] { return server->callTestHook(u"clock"_s, {}).value(u"waiting"_s).toInt() > 0; }));
        serverNow += ms;
        (void)server->callTestHook(u"clock"_s, {{u"nowMs"_s, double(serverNow)}});
    }

    /** Moves the server's clock and the program's on together. */
    void advanceBoth(qint64 ms)
    {
        serverNow += ms;
        (void)server->callTestHook(u"clock"_s, {{u"nowMs"_s, double(serverNow)}});
        time.advance(std::chrono::milliseconds(ms));
    }

    /** Waits until the followed race's refresh in flight has ended. */
    void settle(int &stateSignals, int before)
    {
        ASSERT_TRUE(TestAsync::spinUntil([&] { return stateSignals > before || regattas->error(); }));
        TestAsync::spin();
    }

    TestAsync::VirtualTime time{kStoreNow};
    qint64 serverNow = kStoreNow;
    std::unique_ptr<DevServer> server;
    std::unique_ptr<RegattaStore> regattas;
};

} // namespace

TEST_F(RegattaStoreTest, TheListIsCachedPerAccountAndGoesAtSignOut)
{
    const QString demoId = store->user()->id;
    regattas = makeRegattas();
    EXPECT_TRUE(regattas->races().empty()) << "nothing cached yet";
    int racesSignals = 0;
    QObject::connect(regattas.get(), &RegattaStore::racesChanged, [&] { ++racesSignals; });
    TestAsync::await(regattas->loadRaces());
    ASSERT_EQ(regattas->races().size(), 2u) << "the demo account's seeded races";
    EXPECT_EQ(racesSignals, 1);
    TestAsync::await(regattas->loadRaces());
    EXPECT_EQ(racesSignals, 1) << "an unchanged list notifies nobody";
    EXPECT_FALSE(QSettings().contains(u"pl.regatta.races"_s)) << "never under a key shared by every account";
    const QByteArray cached = QSettings().value(RegattaStore::racesKey(demoId)).toByteArray();
    EXPECT_EQ(JSONDecode::list<RaceSummary>(cached), regattas->races());

    // The next run of the program shows the cached list before any request.
    const std::vector<RaceSummary> known = regattas->races();
    regattas = makeRegattas();
    EXPECT_EQ(regattas->races(), known);

    // Another account signed in on this computer never sees the demo account's list, even
    // when the demo account's copy is still there (the program quit without signing out).
    (void)server->callTestHook(u"users"_s, {{u"email"_s, u"equipiere@example.test"_s},
                                            {u"password"_s, u"Brise-de-mer-1"_s},
                                            {u"vessels"_s, QJsonArray{u"Ar Men"_s}}});
    makeStore(server->baseUrl());
    signIn(u"equipiere@example.test"_s, u"Brise-de-mer-1"_s);
    regattas = makeRegattas();
    EXPECT_TRUE(regattas->races().empty());
    TestAsync::await(regattas->loadRaces());
    EXPECT_TRUE(regattas->races().empty());
    EXPECT_TRUE(QSettings().contains(RegattaStore::racesKey(demoId)));

    // Sign-out empties the list and removes the signed-out account's copy only.
    const QString memberId = store->user()->id;
    EXPECT_TRUE(QSettings().contains(RegattaStore::racesKey(memberId)));
    TestAsync::await(store->logout());
    EXPECT_TRUE(regattas->races().empty());
    EXPECT_FALSE(QSettings().contains(RegattaStore::racesKey(memberId)));
    EXPECT_TRUE(QSettings().contains(RegattaStore::racesKey(demoId)));

    signIn(server->demoEmail(), server->demoPassword());
    TestAsync::await(regattas->loadRaces());
    EXPECT_EQ(regattas->races().size(), 2u);
    TestAsync::await(store->logout());
    EXPECT_TRUE(regattas->races().empty());
    EXPECT_FALSE(QSettings().contains(RegattaStore::racesKey(demoId)));
}

TEST_F(RegattaStoreTest, AListReplyForTheAccountSignedOutIsDropped)
{
    const QString demoId = store->user()->id;
    regattas = makeRegattas();
    fault(u"account/regattas"_s, u"GET"_s, 0, {}, 2000);
    Pending load = startOperation([](RegattaStore &s) -> QCoro::Task<bool> {
        co_await s.loadRaces();
        co_return true;
    }(*regattas));
    TestAsync::await(store->logout());
    releaseHeld(2000);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return load.done(); }));
    EXPECT_TRUE(regattas->races().empty());
    EXPECT_FALSE(QSettings().contains(RegattaStore::racesKey(demoId)));
}

TEST_F(RegattaStoreTest, AFailedLoadKeepsTheListKnownAndSaysWhy)
{
    regattas = makeRegattas();
    TestAsync::await(regattas->loadRaces());
    const std::vector<RaceSummary> known = regattas->races();
    ASSERT_FALSE(known.empty());

    struct Row
    {
        const char *name;
        bool online;
        int status;
        QString body;
        QString error;
    };
    const Row rows[] = {
        {"server message", true, 500, u"{\"error\":\"Base indisponible.\"}"_s, u"Base indisponible."_s},
        {"undecodable reply", true, 200, u"{\"regattas\":[{\"id\":1}]}"_s, u"Réponse inattendue du serveur."_s},
        {"offline", false, 503, {}, RegattaStore::kOfflineListText},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        NetworkReading reading;
        reading.reachability = row.online ? QNetworkInformation::Reachability::Online
                                          : QNetworkInformation::Reachability::Disconnected;
        network.apply(reading);
        fault(u"account/regattas"_s, u"GET"_s, row.status, row.body);
        TestAsync::await(regattas->loadRaces());
        EXPECT_EQ(regattas->errorText(), row.error);
        EXPECT_EQ(regattas->races(), known);
    }
    NetworkReading online;
    online.reachability = QNetworkInformation::Reachability::Online;
    network.apply(online);
    TestAsync::await(regattas->loadRaces());
    EXPECT_FALSE(regattas->error()) << "a good load clears the error";

    // A cached copy that does not read starts the list empty and stays where it is.
    QSettings().setValue(RegattaStore::racesKey(store->user()->id), QByteArrayLiteral("[{\"id\":"));
    regattas = makeRegattas();
    EXPECT_TRUE(regattas->races().empty());
    EXPECT_TRUE(QSettings().contains(RegattaStore::racesKey(store->user()->id)));
}

TEST_F(RegattaStoreTest, MembershipOperationsReportTheirOutcome)
{
    regattas = makeRegattas();
    TestAsync::await(regattas->loadRaces());
    const qsizetype seeded = qsizetype(regattas->races().size());
    int busySignals = 0;
    QObject::connect(regattas.get(), &RegattaStore::busyChanged, [&] { ++busySignals; });

    // Nothing selected: the operations on the selected race do nothing and say nothing.
    EXPECT_FALSE(TestAsync::await(regattas->update(RaceEdit{})));
    EXPECT_FALSE(TestAsync::await(regattas->leave()));
    EXPECT_FALSE(TestAsync::await(regattas->closeRace()));
    EXPECT_FALSE(regattas->error());
    EXPECT_EQ(busySignals, 0);

    // A start that is no time is refused in French before anything is sent.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(TestAsync::await(regattas->create(u"Coupe"_s, nan, std::nullopt, storeCourse(), {})));
    EXPECT_EQ(regattas->errorText(), u"Date de la régate invalide."_s);
    EXPECT_FALSE(TestAsync::await(regattas->create(u"Coupe"_s, double(kStoreNow), nan, storeCourse(), {})));
    EXPECT_FALSE(regattas->busy());
    EXPECT_EQ(qsizetype(regattas->races().size()), seeded);

    // The server's refusal is the error; the list and the following stay.
    EXPECT_FALSE(TestAsync::await(regattas->create(u"  "_s, double(kStoreNow), std::nullopt, storeCourse(), {})));
    EXPECT_FALSE(regattas->errorText().isEmpty());
    EXPECT_FALSE(regattas->hasSelection());

    // Made: first in the list and followed.
    ASSERT_TRUE(TestAsync::await(regattas->create(u"Coupe d’essai"_s, double(kStoreNow), double(kStoreNow + 3'600'000),
                                                  storeCourse(), u"VHF 72"_s)))
        << regattas->errorText().toStdString();
    EXPECT_FALSE(regattas->error());
    EXPECT_FALSE(regattas->busy());
    ASSERT_TRUE(regattas->selected());
    const RaceSummary made = *regattas->selected();
    EXPECT_EQ(regattas->races().front(), made);
    EXPECT_EQ(made.endsAt, double(kStoreNow + 3'600'000));
    EXPECT_TRUE(regattas->isFollowing());

    // Edited: the new notice is in the state when the edit returns.
    RaceEdit edit;
    edit.notice = u"Bouée déplacée"_s;
    ASSERT_TRUE(TestAsync::await(regattas->update(edit))) << regattas->errorText().toStdString();
    ASSERT_TRUE(regattas->state());
    EXPECT_EQ(regattas->state()->regatta.notice, u"Bouée déplacée"_s);

    // A refused edit keeps everything as it was.
    fault(u"account/regattas/"_s + made.id, u"PATCH"_s, 409, u"{\"error\":\"Régate clôturée.\"}"_s);
    EXPECT_FALSE(TestAsync::await(regattas->update(edit)));
    EXPECT_EQ(regattas->errorText(), u"Régate clôturée."_s);
    EXPECT_EQ(regattas->selected(), made);

    // Closed: the closing time comes back in the list and the selection.
    ASSERT_TRUE(TestAsync::await(regattas->closeRace())) << regattas->errorText().toStdString();
    EXPECT_TRUE(regattas->races().front().closedAt);
    EXPECT_TRUE(regattas->selected()->closedAt);
    EXPECT_FALSE(regattas->error());

    // Left: out of the list, no longer followed.
    ASSERT_TRUE(TestAsync::await(regattas->leave())) << regattas->errorText().toStdString();
    EXPECT_FALSE(regattas->hasSelection());
    EXPECT_FALSE(regattas->isFollowing());
    EXPECT_TRUE(std::none_of(regattas->races().begin(), regattas->races().end(),
                             [&](const RaceSummary &r) { return r.id == made.id; }));
}

TEST_F(RegattaStoreTest, AJoinCodeGoesAsTypedAndTheServerDecides)
{
    const QString code = server->callTestHook(u"regattas"_s, {{u"members"_s, QJsonArray{}}}).value(u"code"_s).toString();
    ASSERT_EQ(code.size(), 6);
    regattas = makeRegattas();
    struct Row
    {
        QString typed;
        QString outcome;
    };
    const Row rows[] = {
        {code.toLower() == code ? u"ZZZZZZ"_s : code.toLower(), u"Aucune régate ne porte ce code."_s},
        {u"   "_s, u"Aucune régate ne porte ce code."_s},
        {u"  "_s + code + u" "_s, u"ok"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        const bool joined = TestAsync::await(regattas->join(row.typed));
        EXPECT_EQ(joined ? u"ok"_s : regattas->errorText(), row.outcome);
        EXPECT_FALSE(regattas->busy());
    }
    ASSERT_TRUE(regattas->selected());
    EXPECT_EQ(regattas->selected()->code, code);
    EXPECT_EQ(regattas->races().front().code, code);
}

TEST_F(RegattaStoreTest, OneMembershipOperationAtATime)
{
    const QString code = server->callTestHook(u"regattas"_s, {{u"members"_s, QJsonArray{}}}).value(u"code"_s).toString();
    regattas = makeRegattas();
    fault(u"account/regattas/join"_s, u"POST"_s, 0, {}, 1000);
    Pending first = startOperation(regattas->join(code));
    EXPECT_TRUE(regattas->busy());
    EXPECT_FALSE(TestAsync::await(regattas->create(u"Coupe"_s, double(kStoreNow), std::nullopt, storeCourse(), {})));
    EXPECT_FALSE(TestAsync::await(regattas->join(code)));
    EXPECT_FALSE(regattas->error());
    releaseHeld(1000);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return first.done(); }));
    EXPECT_TRUE(**first.result);
    EXPECT_FALSE(regattas->busy());
    EXPECT_EQ(regattas->races().size(), 1u) << "the joined race, nothing made";
}

TEST_F(RegattaStoreTest, AMembershipReplyAfterAnotherRaceWasOpenedChangesNothingOfIt)
{
    const QString code = server->callTestHook(u"regattas"_s, {{u"members"_s, QJsonArray{}}}).value(u"code"_s).toString();
    regattas = makeRegattas();
    TestAsync::await(regattas->loadRaces());
    const RaceSummary other = regattas->races().front();

    fault(u"account/regattas/join"_s, u"POST"_s, 0, {}, 1000);
    Pending joining = startOperation(regattas->join(code));
    regattas->open(other);
    releaseHeld(1000);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return joining.done(); }));
    EXPECT_TRUE(**joining.result);
    EXPECT_EQ(regattas->selected(), other) << "the race opened meanwhile is still followed";
    EXPECT_EQ(regattas->races().front().code, code) << "the joined race is in the list";

    // Leaving the joined race while the other one is followed: the other goes on.
    regattas->close();
    regattas->open(regattas->races().front());
    const QString joinedId = regattas->selected()->id;
    fault(u"account/regattas/"_s + joinedId + u"/membership"_s, u"DELETE"_s, 0, {}, 1000);
    Pending leaving = startOperation(regattas->leave());
    regattas->open(other);
    releaseHeld(1000);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return leaving.done(); }));
    EXPECT_TRUE(**leaving.result);
    EXPECT_EQ(regattas->selected(), other);
    EXPECT_TRUE(regattas->isFollowing());
    EXPECT_TRUE(std::none_of(regattas->races().begin(), regattas->races().end(),
                             [&](const RaceSummary &r) { return r.id == joinedId; }));
}

TEST_F(RegattaStoreTest, WithoutAVesselNothingIsMadeOrJoined)
{
    (void)server->callTestHook(u"users"_s, {{u"email"_s, u"sans-bateau@example.test"_s},
                                            {u"password"_s, u"Brise-de-mer-1"_s}});
    makeStore(server->baseUrl());
    signIn(u"sans-bateau@example.test"_s, u"Brise-de-mer-1"_s);
    ASSERT_FALSE(store->selectedVessel());
    regattas = makeRegattas();
    EXPECT_FALSE(TestAsync::await(regattas->create(u"Coupe"_s, double(kStoreNow), std::nullopt, storeCourse(), {})));
    EXPECT_EQ(regattas->errorText(), u"Aucun bateau associé"_s);
    EXPECT_FALSE(TestAsync::await(regattas->join(u"ABCDEF"_s)));
    EXPECT_EQ(regattas->errorText(), u"Aucun bateau associé"_s);
    EXPECT_FALSE(regattas->busy());
}

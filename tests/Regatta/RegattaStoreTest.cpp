// The regatta store against the stand-in server in virtual time: the list and its cache per
// account, the membership operations with their busy gate and French failures, late replies,
// and following one race: the state and tracks refreshed together every 3 s with the track
// cursor, failures, closing in the middle of a refresh and opening another race.
#include "Regatta/RegattaStore.h"

#include "Account/AuthStoreFixture.h"
#include "Chat/ChatStore.h"
#include "Core/APIClient.h"
#include "Core/Clock.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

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
        chats.clear();
        server.reset();
        AuthStoreFixture::TearDown();
    }

    [[nodiscard]] std::unique_ptr<RegattaStore> makeRegattas()
    {
        AuthStore *auth = store.get();
        auto chatOf = [this, auth](const ChatChannel &channel) -> ChatStore & {
            auto &held = chats[channel];
            if (!held)
                held = std::make_shared<ChatStore>(channel, ChatStore::Services{*client, Clock::shared(),
                                                                                [auth] { return auth->user(); },
                                                                                outboxDir.path()});
            return *held;
        };
        return std::make_unique<RegattaStore>(RegattaStore::Services{*client, Clock::shared(), *store, network, chatOf});
    }

    /** Arms one failure of the next `method` request on `path` (under /api/v1/). */
    void fault(const QString &path, const QString &method, int status, const QString &body = {}, int delayMs = 0)
    {
        server->addFault(DevServerFault(QString(u"/api/v1/"_s + path))
            .method(method)
            .status(status)
            .body(body)
            .delayMs(delayMs));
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
    QTemporaryDir outboxDir;
    /** The chat stores of the channels the store asked for, kept for the test. */
    QHash<ChatChannel, std::shared_ptr<ChatStore>> chats;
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

// Following a race.

namespace {

/** Counts the store's new states (close() clears the state, which is no refresh). */
struct Refreshes
{
    explicit Refreshes(RegattaStore &store)
    {
        QObject::connect(&store, &RegattaStore::stateChanged, [this, &store] {
            if (store.state())
                ++count;
        });
    }
    int count = 0;
};

} // namespace

TEST_F(RegattaStoreTest, AFollowedRaceRefreshesStateAndTracksEveryThreeSecondsFromItsCursor)
{
    regattas = makeRegattas();
    EXPECT_EQ(regattas->colorHex(u"personne"_s), u"#de8173"_s) << "without a state, the first colour";
    const RaceSummary race = raceUnderWay();
    Refreshes refreshes(*regattas);
    regattas->open(race);
    EXPECT_EQ(regattas->selected(), race);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return refreshes.count == 1; })) << "the first refresh goes at once";
    ASSERT_EQ(regattas->tracks().size(), 1u);
    const RaceTrack track = regattas->tracks().front();
    EXPECT_GE(track.points.size(), 50u) << "the whole track of ten minutes at one fix every 10 s";
    EXPECT_EQ(regattas->latestTrack(), track.points.back().timestamp);
    EXPECT_EQ(regattas->trackCursor(), regattas->latestTrack() - 10'000);
    EXPECT_EQ(regattas->state()->regatta.id, race.id);
    EXPECT_EQ(regattas->colorHex(track.vesselId), u"#de8173"_s);

    // The fleet moves on the server's clock; the next refresh comes 3 s after the end of the last.
    const double before = regattas->latestTrack();
    const size_t points = track.points.size();
    serverNow += 10'000;
    (void)server->callTestHook(u"clock"_s, {{u"nowMs"_s, double(serverNow)}});
    time.advance(std::chrono::milliseconds(2999));
    TestAsync::spin();
    EXPECT_EQ(refreshes.count, 1);
    time.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return refreshes.count == 2; }));
    EXPECT_EQ(regattas->latestTrack(), before + 10'000);
    EXPECT_EQ(regattas->tracks().front().points.size(), points + 1) << "the overlap merged by time, one new fix";

    // Nothing moved: the cursor stays and nothing is published.
    int tracksSignals = 0;
    QObject::connect(regattas.get(), &RegattaStore::tracksChanged, [&] { ++tracksSignals; });
    TestAsync::await(regattas->refresh());
    EXPECT_EQ(refreshes.count, 2);
    EXPECT_EQ(tracksSignals, 0);
    EXPECT_EQ(regattas->latestTrack(), before + 10'000);
    EXPECT_EQ(regattas->tracks().front().points.size(), points + 1);
    serverNow += 10'000;
    (void)server->callTestHook(u"clock"_s, {{u"nowMs"_s, double(serverNow)}});
    time.advance(RegattaStore::kPollInterval);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return refreshes.count == 3; }));
    EXPECT_EQ(tracksSignals, 1);

    // Opening the race followed changes nothing; the replay time and hidden boats stay.
    regattas->setPlaybackAt(before);
    regattas->setHiddenVessels({track.vesselId});
    regattas->open(race);
    EXPECT_EQ(regattas->playbackAt(), before);
    EXPECT_EQ(regattas->hiddenVessels().size(), 1);
    TestAsync::spin();
    EXPECT_EQ(refreshes.count, 3) << "no request either";

    regattas->close();
    EXPECT_FALSE(regattas->hasSelection());
    EXPECT_FALSE(regattas->state());
    EXPECT_TRUE(regattas->tracks().empty());
    EXPECT_FALSE(regattas->playbackAt());
    EXPECT_TRUE(regattas->hiddenVessels().empty());
    EXPECT_EQ(regattas->latestTrack(), 0);
    time.advance(std::chrono::seconds(30));
    TestAsync::spin();
    EXPECT_EQ(refreshes.count, 3) << "the loop ended";
}

TEST_F(RegattaStoreTest, AFailedRefreshAppliesNothingAndSaysSo)
{
    regattas = makeRegattas();
    Refreshes refreshes(*regattas);
    struct Row
    {
        const char *name;
        QString path;
    };
    const Row rows[] = {{"state refused", u"state"_s}, {"tracks refused", u"tracks"_s}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row follows a race of its own: a refused state cancels the tracks request beside
        // it, which the server may still serve once the next row's fault is armed, and on the
        // same race it would take that fault in place of the request the row is about.
        const RaceSummary race = raceUnderWay();
        fault(u"account/regattas/"_s + race.id + u'/' + row.path, u"GET"_s, 500);
        regattas->open(race);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return regattas->error().has_value(); }));
        TestAsync::spin();
        EXPECT_EQ(regattas->errorText(), RegattaStore::kPositionsText);
        EXPECT_FALSE(regattas->state());
        EXPECT_TRUE(regattas->tracks().empty()) << "not even the request that succeeded";
        EXPECT_EQ(regattas->latestTrack(), 0);
        const int before = refreshes.count;
        time.advance(RegattaStore::kPollInterval);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return refreshes.count == before + 1; }));
        EXPECT_FALSE(regattas->error()) << "a good refresh clears it";
        EXPECT_FALSE(regattas->tracks().empty());
        regattas->close();
    }
}

TEST_F(RegattaStoreTest, RepliesAfterCloseOrForAnotherRaceChangeNothing)
{
    regattas = makeRegattas();
    const RaceSummary first = raceUnderWay();
    const RaceSummary second = raceUnderWay();
    Refreshes refreshes(*regattas);

    // Closed in the middle of a refresh: no error, the cleared fields stay cleared.
    fault(u"account/regattas/"_s + first.id + u"/state"_s, u"GET"_s, 0, {}, 1000);
    regattas->open(first);
    ASSERT_TRUE(TestAsync::spinUntil(
        [&] { return server->callTestHook(u"clock"_s, {}).value(u"waiting"_s).toInt() > 0; }));
    regattas->close();
    releaseHeld(0);
    TestAsync::spin();
    EXPECT_FALSE(regattas->error());
    EXPECT_FALSE(regattas->state());
    EXPECT_TRUE(regattas->tracks().empty());
    EXPECT_EQ(regattas->latestTrack(), 0);

    // The first race's held reply comes after the second was opened: the second's cursor and data are its own.
    regattas->open(first);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return refreshes.count == 1; }));
    EXPECT_GT(regattas->latestTrack(), 0);
    fault(u"account/regattas/"_s + first.id + u"/tracks"_s, u"GET"_s, 0, {}, 1000);
    time.advance(RegattaStore::kPollInterval);
    ASSERT_TRUE(TestAsync::spinUntil(
        [&] { return server->callTestHook(u"clock"_s, {}).value(u"waiting"_s).toInt() > 0; }));
    regattas->open(second);
    EXPECT_EQ(regattas->latestTrack(), 0) << "the cursor belongs to the race followed";
    EXPECT_FALSE(regattas->state());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return regattas->state().has_value(); }));
    const double secondLatest = regattas->latestTrack();
    const int count = refreshes.count;
    releaseHeld(1000);
    TestAsync::spin();
    TestAsync::spin();
    EXPECT_EQ(refreshes.count, count);
    EXPECT_EQ(regattas->state()->regatta.id, second.id);
    EXPECT_EQ(regattas->latestTrack(), secondLatest);
    EXPECT_FALSE(regattas->error());

    // Signing out stops the following.
    TestAsync::await(store->logout());
    EXPECT_FALSE(regattas->hasSelection());
    EXPECT_FALSE(regattas->isFollowing());
    time.advance(std::chrono::seconds(30));
    TestAsync::spin();
    EXPECT_EQ(refreshes.count, count);
}

TEST_F(RegattaStoreTest, TheRaceChatIsTheChatStoreOfItsChannel)
{
    regattas = makeRegattas();
    const RaceSummary race = raceUnderWay();
    EXPECT_FALSE(regattas->chat());
    EXPECT_FALSE(TestAsync::await(regattas->send(u"Personne"_s))) << "nothing followed, nothing sent";

    (void)TestAsync::await(client->sendRegattaMessage(race.id, u"Départ dans 5 minutes"_s));
    regattas->open(race);
    ChatStore *chat = regattas->chat();
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->channel(), ChatChannel::regatta(race.id));
    EXPECT_TRUE(chat->isPolling());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return regattas->messages().size() == 1; }));
    EXPECT_EQ(regattas->messages().front().body(), u"Départ dans 5 minutes"_s);

    // Refused by the server: kept as failed, delivered once the server answers again.
    fault(u"account/regattas/"_s + race.id + u"/messages"_s, u"POST"_s, 503);
    EXPECT_FALSE(TestAsync::await(regattas->send(u"Bouée 2 en vue"_s)));
    ASSERT_EQ(regattas->messages().size(), 2u);
    const ChatEntry failed = regattas->messages().back();
    EXPECT_EQ(failed.delivery.state(), ChatDelivery::State::Failed);
    // Messages are stored at the server's time: one second later, so the thread's order is known.
    serverNow += 1000;
    (void)server->callTestHook(u"clock"_s, {{u"nowMs"_s, double(serverNow)}});
    EXPECT_TRUE(TestAsync::await(chat->retry(failed.id)));
    time.advance(ChatStore::kPollInterval);
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        return regattas->messages().size() == 2 && regattas->messages().back().delivery.state() == ChatDelivery::State::Sent;
    }));
    EXPECT_EQ(regattas->messages().back().body(), u"Bouée 2 en vue"_s);
    EXPECT_EQ(TestAsync::await(client->regattaMessages(race.id, 0)).size(), 2u) << "stored once";

    regattas->close();
    EXPECT_FALSE(regattas->chat());
    EXPECT_TRUE(regattas->messages().empty());
    EXPECT_FALSE(chat->isPolling()) << "no chat poll once the race is closed";
}

TEST_F(RegattaStoreTest, ABigFleetStaysWithinTheMergeCapsAndItsColoursIgnoreTheRanking)
{
    regattas = makeRegattas();
    regattas->open(raceUnderWay());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return regattas->state().has_value(); }));
    regattas->close(); // the loop stops; the store is fed by hand from here
    constexpr int kFleet = 133;
    RaceState state;
    std::vector<RaceTrack> received;
    for (int boat = 0; boat < kFleet; ++boat) {
        RegattaBoat row;
        row.vesselId = u"v-%1"_s.arg(boat, 3, 10, QChar(u'0'));
        row.name = u"Voilier %1"_s.arg(boat);
        state.boats.push_back(row);
        RaceTrack track{row.vesselId, {}};
        for (int i = 0; i < 1000; ++i)
            track.points.push_back({double(kStoreNow) + i * 10'000.0, 47.8, -3.9, std::nullopt, std::nullopt});
        received.push_back(std::move(track));
    }
    int stateSignals = 0;
    QObject::connect(regattas.get(), &RegattaStore::stateChanged, [&] { ++stateSignals; });
    regattas->adoptRefresh(state, received);
    ASSERT_EQ(regattas->tracks().size(), size_t(kFleet));
    for (const RaceTrack &track : regattas->tracks()) {
        ASSERT_EQ(track.points.size(), 300u) << "40000 / 133 points at most per boat";
        EXPECT_EQ(track.points.front().timestamp, double(kStoreNow));
        EXPECT_EQ(track.points.back().timestamp, double(kStoreNow) + 999 * 10'000.0);
    }
    EXPECT_EQ(regattas->latestTrack(), double(kStoreNow) + 999 * 10'000.0);
    const QString first = regattas->colorHex(u"v-000"_s);
    const QString last = regattas->colorHex(u"v-132"_s);
    EXPECT_EQ(first, u"#de8173"_s);

    // The boats come in another order each poll: a new state, the same colours.
    std::reverse(state.boats.begin(), state.boats.end());
    regattas->adoptRefresh(state, {});
    EXPECT_EQ(stateSignals, 2);
    EXPECT_EQ(regattas->state()->boats.front().vesselId, u"v-132"_s);
    EXPECT_EQ(regattas->colorHex(u"v-000"_s), first);
    EXPECT_EQ(regattas->colorHex(u"v-132"_s), last);
    regattas->adoptRefresh(state, {});
    EXPECT_EQ(stateSignals, 2) << "the same state again publishes nothing";
}

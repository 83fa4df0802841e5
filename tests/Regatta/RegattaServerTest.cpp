// The race calls against the stand-in server: the demo account's seeded races, a race made,
// joined, changed, shared and closed by its organiser, the organiser's actions refused to a
// member with the server's French reason, leaving, and the tracks after a given time.
#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Regatta/RaceModels.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include "RegattaTestOutcome.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Milliseconds since the epoch. The tests pass it on as a double, which is exact here because the
// value is far below 2^53, so times can be compared with EXPECT_EQ and no tolerance.
constexpr qint64 kNow = 1'783'238'400'000; // 2026-07-05 08:00 UTC

// A client and the user its login returned. Each account has its own client, so the organiser and
// the member stay logged in side by side.
struct Account
{
    std::unique_ptr<APIClient> client = std::make_unique<APIClient>();
    PLUser user;
};

// A course the server accepts, with one mark. Tests that need a bad course spoil a copy of it.
RaceCourse testCourse()
{
    // The same line is given twice, both ends at latitude 47.80 and 0.007 degrees of longitude
    // apart, roughly 520 m. The mark goes out without an id, which lets a test check that the
    // server gives it one.
    return {{{47.80, -3.94}, {47.80, -3.933}},
            {{47.80, -3.94}, {47.80, -3.933}},
            true,
            false,
            {{std::nullopt, u"Au vent"_s, 47.805, -4.03, u"port"_s}}};
}

// Every test gets its own server, clock and two logged-in accounts, so races made in one test
// can't alter the counts another expects.
class RegattaServerTest : public ::testing::Test
{
protected:
    // The order matters: address, then clock, then logins, with the member's account created
    // before it logs in. GoogleTest's ASSERT macros can't be used in a constructor, hence the
    // EXPECT.
    RegattaServerTest()
    {
        // Both clients already exist at this point, since members are built before the constructor
        // body runs, but neither has sent a request yet. The address must be set before the first
        // login.
        EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        (void)server.callTestHook(u"clock"_s, {{u"nowMs"_s, double(kNow)}});
        // The returned user is kept because the tests take vessel ids from it. The demo account
        // has at least two vessels, the equipiere account just one.
        owner.user = TestAsync::await(owner.client->login(server.demoEmail(), server.demoPassword()));
        (void)server.callTestHook(u"users"_s, {{u"email"_s, u"equipiere@example.test"_s},
                                               {u"password"_s, u"Brise-de-mer-1"_s},
                                               {u"vessels"_s, QJsonArray{u"Ar Men"_s}}});
        member.user = TestAsync::await(member.client->login(u"equipiere@example.test"_s, u"Brise-de-mer-1"_s));
    }

    /** A race of the demo account with its first vessel, starting at kNow. */
    RaceSummary createRace(std::optional<double> endsAt = std::nullopt)
    {
        // The vessel id must belong to the account that posts, here the demo account. Without
        // endsAt the race has no planned end.
        const RaceCreateBody body{u"Coupe d’essai"_s, owner.user.vessels.front().id, double(kNow), testCourse(),
                                  u"VHF 72"_s, endsAt};
        return TestAsync::await(owner.client->post<RaceEnvelope>(u"account/regattas"_s, body.toJSON())).regatta;
    }

    /** The status and French reason of a refused call, sent as the member. */
    std::pair<int, std::optional<QString>> refusal(const QByteArray &method, const QString &path, const QByteArray &body)
    {
        // Built by hand and sent through relay so that the raw status and body come back. The
        // typed calls such as updateRace report a 403 only as "Accès refusé.", which hides the
        // server's own reason.
        APIClient::Request request = member.client->makeRequest(method, path, {}, true);
        request.request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.body = body;
        const APIClient::Reply reply = TestAsync::await(member.client->relay(std::move(request)));
        return {reply.status, APIClient::message(reply.body)};
    }

    // Declared before the accounts, so it is built first and destroyed last: the server outlives
    // both clients.
    DevServer server;
    Account owner;
    Account member;
};

} // namespace

TEST_F(RegattaServerTest, TheDemoAccountSailsInOneSeededRaceAndOrganisesAnother)
{
    const auto races = TestAsync::await(owner.client->get<RacesEnvelope>(u"account/regattas"_s)).regattas;
    // An ASSERT, as the searches below make sense only with exactly one race of each kind.
    ASSERT_EQ(races.size(), 2u);
    const auto organised = std::find_if(races.begin(), races.end(), [](const RaceSummary &r) { return r.owner == true; });
    const auto sailed = std::find_if(races.begin(), races.end(), [](const RaceSummary &r) { return r.owner == false; });
    ASSERT_NE(organised, races.end());
    ASSERT_NE(sailed, races.end());
    EXPECT_GT(organised->startsAt, sailed->startsAt) << "the one it organises starts later";
    EXPECT_EQ(sailed->vesselId, owner.user.vessels[0].id);
    // The two seeded races use different vessels of the account: the first sails, the second is
    // entered in the organised race.
    EXPECT_EQ(organised->vesselId, owner.user.vessels[1].id);
    EXPECT_GE(sailed->memberCount.value_or(0), 6) << "a fleet";
    const RaceState state = TestAsync::await(owner.client->raceState(sailed->id));
    EXPECT_EQ(qsizetype(state.boats.size()), *sailed->memberCount) << "every member races a vessel";
    EXPECT_FALSE(state.regatta.course.marks.empty());
    // A newly made account starts with no races, so the seeded ones belong to the demo account
    // alone.
    EXPECT_TRUE(TestAsync::await(member.client->get<RacesEnvelope>(u"account/regattas"_s)).regattas.empty());
}

TEST_F(RegattaServerTest, AnOrganiserMakesJoinsChangesAndClosesARace)
{
    const RaceSummary made = createRace();
    EXPECT_EQ(made.code.size(), 6);
    EXPECT_EQ(made.owner, true);
    // The organiser's vessel counts as a member from the start, which is why the join below brings
    // the count to 2.
    EXPECT_EQ(made.memberCount, 1);
    EXPECT_EQ(made.vesselId, owner.user.vessels.front().id);
    EXPECT_EQ(made.startsAt, double(kNow));
    EXPECT_FALSE(made.endsAt);

    // The answer is written from the caller's side: the same race id, but owner is false and
    // vesselId is the member's own.
    const RaceSummary joined = TestAsync::await(member.client->joinRace(made.code, member.user.vessels.front().id));
    EXPECT_EQ(joined.id, made.id);
    EXPECT_EQ(joined.owner, false);
    EXPECT_EQ(joined.memberCount, 2);
    EXPECT_EQ(joined.vesselId, member.user.vessels.front().id);
    // Six characters, as long as a real code, so it is refused for being unknown and not for its
    // length. The 1000-character code below must get the same answer.
    EXPECT_EQ(regattaOutcome(member.client->joinRace(u"ZZZZZZ"_s, member.user.vessels.front().id)), u"Aucune régate ne porte ce code."_s);
    EXPECT_EQ(regattaOutcome(member.client->joinRace(QString(1000, u'Z'), member.user.vessels.front().id)),
              u"Aucune régate ne porte ce code."_s);
    EXPECT_EQ(regattaOutcome(member.client->joinRace(made.code, owner.user.vessels.front().id)), u"Bateau introuvable."_s)
        << "a member races one of its own vessels; another's answers as an unknown one";

    RaceEdit edit;
    edit.notice = u"Bouée déplacée"_s;
    // The flag tells "set the end" from "leave it alone". With it, endsAt holds either a time or,
    // when empty, a null that clears the end. Here the end is two hours after the start.
    edit.setEndsAt = true;
    edit.endsAt = double(kNow + 7'200'000);
    const RaceSummary changed = TestAsync::await(owner.client->updateRace(made.id, edit));
    EXPECT_EQ(changed.endsAt, double(kNow + 7'200'000));
    EXPECT_EQ(changed.name, made.name) << "what the edit leaves out stays";
    RaceState state = TestAsync::await(member.client->raceState(made.id));
    EXPECT_EQ(state.regatta.notice, u"Bouée déplacée"_s);
    ASSERT_EQ(state.regatta.course.marks.size(), 1u);
    EXPECT_TRUE(state.regatta.course.marks[0].id) << "the server names the marks";
    EXPECT_EQ(state.boats.size(), 2u);
    RaceEdit clear;
    clear.setEndsAt = true;
    EXPECT_FALSE(TestAsync::await(owner.client->updateRace(made.id, clear)).endsAt) << "null clears the end";
    RaceEdit backwards;
    backwards.setEndsAt = true;
    // One millisecond before the start. The creation test covers an end equal to the start, which
    // is refused too.
    backwards.endsAt = double(kNow - 1);
    EXPECT_EQ(regattaOutcome(owner.client->updateRace(made.id, backwards)), u"La fin prévue doit suivre le départ."_s);

    // Asked for by the member: any boat in the race may fetch the public link, while removing it
    // is left to the organiser.
    const QUrl link = TestAsync::await(member.client->createRaceLink(made.id));
    EXPECT_EQ(link.scheme(), u"http"_s);
    EXPECT_EQ(link.host(), server.baseUrl().host());
    EXPECT_TRUE(link.path().startsWith(u"/regatta/"_s)) << link.toString().toStdString();
    EXPECT_EQ(TestAsync::await(owner.client->createRaceLink(made.id)), link) << "the same link again";
    // Removal must retire the old address. If the next request gave the same link again, anyone
    // holding the old one would be back in.
    TestAsync::await(owner.client->deleteRaceLink(made.id));
    EXPECT_NE(TestAsync::await(owner.client->createRaceLink(made.id)), link) << "a removed link is gone for good";

    (void)server.callTestHook(u"clock"_s, {{u"advanceMs"_s, 600'000}});
    // The clock moves only when told to, so ten minutes on, closedAt is exactly kNow + 600'000.
    const RaceSummary closed = TestAsync::await(owner.client->closeRace(made.id));
    EXPECT_EQ(closed.closedAt, double(kNow + 600'000));
    EXPECT_EQ(closed.endAt, closed.closedAt);
    state = TestAsync::await(owner.client->raceState(made.id));
    EXPECT_EQ(state.regatta.ended, true);
    (void)server.callTestHook(u"clock"_s, {{u"advanceMs"_s, 600'000}});
    // The clock now stands at kNow + 1'200'000, so a boat still moving would show a time past the
    // close. A boat with no time counts as 0 and passes.
    for (const RegattaBoat &boat : TestAsync::await(owner.client->raceState(made.id)).boats)
        EXPECT_LE(boat.timestamp.value_or(0), kNow + 600'000) << "a closed race stays as it was at its close";
    EXPECT_EQ(regattaOutcome(member.client->joinRace(made.code, member.user.vessels.front().id)), u"Cette régate est clôturée."_s);
}

TEST_F(RegattaServerTest, OnlyTheOrganiserChangesClosesOrUnsharesARace)
{
    // The member joins first, so the refusals below are about its role. An account outside the
    // race is refused even the race's state.
    const RaceSummary made = createRace();
    (void)TestAsync::await(member.client->joinRace(made.code, member.user.vessels.front().id));
    const QString path = u"account/regattas/"_s + made.id;
    EXPECT_EQ(refusal("PATCH", path, R"({"name":"Volée"})"),
              std::pair(403, std::optional(u"Seul l’organisateur peut modifier la régate."_s)));
    EXPECT_EQ(refusal("POST", path + u"/close"_s, ""),
              std::pair(403, std::optional(u"Seul l’organisateur peut clôturer la régate."_s)));
    EXPECT_EQ(refusal("DELETE", path + u"/share"_s, ""),
              std::pair(403, std::optional(u"Seul l’organisateur peut retirer le lien public de la régate."_s)));
    RaceEdit edit;
    edit.name = u"Volée"_s;
    // The same refusals through the typed calls, where the client's general wording replaces the
    // server's reason.
    EXPECT_EQ(regattaOutcome(member.client->updateRace(made.id, edit)), u"Accès refusé."_s);
    EXPECT_EQ(regattaOutcome(member.client->closeRace(made.id)), u"Accès refusé."_s);
    // Read back as the organiser, since a refusal message alone doesn't prove that the race was
    // left unchanged.
    const auto listed = TestAsync::await(owner.client->get<RacesEnvelope>(u"account/regattas"_s)).regattas;
    const auto mine = std::find_if(listed.begin(), listed.end(), [&](const RaceSummary &r) { return r.id == made.id; });
    ASSERT_NE(mine, listed.end());
    EXPECT_EQ(mine->name, made.name);
    EXPECT_FALSE(mine->closedAt) << "nothing above reached the race";

    TestAsync::await(member.client->leaveRace(made.id));
    EXPECT_TRUE(TestAsync::await(member.client->get<RacesEnvelope>(u"account/regattas"_s)).regattas.empty());
    EXPECT_EQ(regattaOutcome(member.client->raceState(made.id)), u"Accès refusé."_s) << "a boat that left sees the race no more";
    // An unknown race and one the caller may not see get different answers: "Régate introuvable."
    // here, "Accès refusé." above.
    EXPECT_EQ(regattaOutcome(member.client->raceState(u"r-0000000000000000"_s)), u"Régate introuvable."_s);
    EXPECT_EQ(regattaOutcome(member.client->raceState(made.id + u"/../.."_s)), u"Ressource introuvable."_s)
        << "an id that would climb stays one segment";
}

TEST_F(RegattaServerTest, TracksAnswerAfterTheirSince)
{
    const RaceSummary made = createRace();
    (void)TestAsync::await(member.client->joinRace(made.code, member.user.vessels.front().id));
    // Ten minutes after the gun: before any boat may go offline.
    (void)server.callTestHook(u"clock"_s, {{u"nowMs"_s, double(kNow + 10 * 60'000)}});
    const auto all = TestAsync::await(owner.client->raceTracks(made.id, 0));
    ASSERT_EQ(all.size(), 2u);
    for (const RaceTrack &track : all) {
        // From five minutes before the start to ten after is 900 s, so 90 steps of 10 s and 91
        // fixes with both ends counted. The ASSERT also guards the front() and back() calls below.
        ASSERT_EQ(track.points.size(), 91u) << "five minutes before the gun and ten since, a fix each 10 s";
        EXPECT_EQ(track.points.front().timestamp, double(kNow - 5 * 60'000));
        for (size_t i = 1; i < track.points.size(); ++i)
            ASSERT_GT(track.points[i].timestamp, track.points[i - 1].timestamp);
        EXPECT_EQ(track.points.back().timestamp, double(kNow + 10 * 60'000));
        EXPECT_TRUE(track.points.back().sog && track.points.back().cog);
    }
    // Track 0 is compared across calls from here on, which relies on the server listing the boats
    // in the same order each time.
    const double last = all[0].points.back().timestamp;
    EXPECT_TRUE(TestAsync::await(owner.client->raceTracks(made.id, last))[0].points.empty()) << "nothing after the last fix";
    // With last at kNow + 600'000, since is kNow + 540'000.5 and becomes kNow + 540'000. The fix
    // at exactly that time is left out, so those from 550'000 to 600'000 remain: six.
    const auto fromMiddle = TestAsync::await(owner.client->raceTracks(made.id, last - 59'999.5));
    ASSERT_EQ(fromMiddle[0].points.size(), 6u) << "strictly after since (its fraction dropped): the fixes of the last minute";
    EXPECT_EQ(fromMiddle[0].points.back(), all[0].points.back()) << "the same fixes on every call";
    // A time before the epoch is accepted and gives the whole track, as 0 does.
    EXPECT_EQ(TestAsync::await(owner.client->raceTracks(made.id, -5))[0].points, all[0].points);
    (void)server.callTestHook(u"clock"_s, {{u"advanceMs"_s, 60'000}});
    EXPECT_EQ(TestAsync::await(owner.client->raceTracks(made.id, last))[0].points.size(), 6u)
        << "the tracks follow the server's clock";
    // Far beyond what a qint64 can hold. It must count as a very late time and not wrap round to
    // an early one, which would return the whole track.
    EXPECT_TRUE(TestAsync::await(owner.client->raceTracks(made.id, 1e300))[0].points.empty()) << "since the end of time";
    const JSONValue fromTheStart = TestAsync::await(owner.client->get<JSONValue>(
        u"account/regattas/"_s + made.id + u"/tracks"_s, {{u"since"_s, u"-9223372036854775808"_s}}));
    // The 91 fixes from before plus the six of the minute added since: 97.
    EXPECT_EQ((*(*(*fromTheStart["tracks"]).asArray())[0]["points"]).asArray()->size(), 97u)
        << "the whole track for the smallest since";
}

TEST_F(RegattaServerTest, ARaceNeedsANameOneOfTheAccountsVesselsAndASoundCourse)
{
    // Posts the body as the demo account and returns the outcome as text, "ok" or the French
    // reason, so each case below is one comparison.
    const auto create = [this](RaceCreateBody body) {
        return regattaOutcome(owner.client->post<RaceEnvelope>(u"account/regattas"_s, body.toJSON()));
    };
    // The accepted body comes first. Each later case copies it and spoils one field, so a refusal
    // can only come from that field.
    const RaceCreateBody good{u"Coupe"_s, owner.user.vessels.front().id, double(kNow), testCourse(), u""_s, std::nullopt};
    EXPECT_EQ(create(good), u"ok"_s);
    RaceCreateBody blank = good;
    blank.name = u"   "_s;
    EXPECT_EQ(create(blank), u"Le nom de la régate est vide."_s);
    RaceCreateBody theirs = good;
    // This vessel exists but belongs to the other account, and the answer doesn't give that away.
    theirs.vesselId = member.user.vessels.front().id;
    EXPECT_EQ(create(theirs), u"Bateau introuvable."_s);
    RaceCreateBody polar = good;
    // Still a real latitude, below 90, yet too near the pole to be accepted.
    polar.course.marks[0].lat = 89.5;
    EXPECT_EQ(create(polar), u"Parcours invalide."_s);
    RaceCreateBody crowded = good;
    // Each mark is the one accepted above, so it is the list of 41 that is refused, not a
    // position.
    crowded.course.marks.assign(41, testCourse().marks[0]);
    EXPECT_EQ(create(crowded), u"Parcours invalide."_s);
    RaceCreateBody backwards = good;
    // Equal to the start: the end has to be strictly later.
    backwards.endsAt = double(kNow);
    EXPECT_EQ(create(backwards), u"La fin prévue doit suivre le départ."_s);
    // Refused bodies must leave nothing behind, so the count is 2 + 1.
    EXPECT_EQ(TestAsync::await(owner.client->get<RacesEnvelope>(u"account/regattas"_s)).regattas.size(), 3u)
        << "the two seeded races and the good one";
}

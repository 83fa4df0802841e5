// Route plans kept in the waypoint library, and a route handed over to navigation: saved first
// when it is not yet, built from its request, and read back by navigation's route state.
#include "RoutingModelHarness.h"

#include "Core/AppConfig.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/RtNavigationRouteBuilder.h"
#include "Shared/CacheFile.h"
#include "Shared/NavDataStore.h"
#include "Waypoints/NavRouteState.h"
#include "Waypoints/RouteRelauncher.h"
#include "Waypoints/RoutingHandoff.h"

#include "Support/DevServer.h"

#include <QtCore/QSettings>

using namespace std::chrono_literals;

namespace {

// The selected route in most of these tests. A sent id that starts with it directly means the
// route left under its own id; after a save the id starts with the saved routing's display id
// instead.
const QString kHandoffFirst = QStringLiteral("gfs-aaaaaaaa-r1");
const QString kHandoffSecond = QStringLiteral("gfs-aaaaaaaa-r2");

// The longitude is fixed at 5.5, so points differ by latitude and name. Without a kind and radius
// the point is a plain passage point.
RouteWaypoint handoffPoint(double lat, const char *name, std::optional<QString> kind = std::nullopt,
                           std::optional<double> radius = std::nullopt)
{
    return {lat, 5.5, QString::fromUtf8(name), std::move(kind), radius};
}

/** A zone whose JSON text is far over what a navigation route's settings keep. */
RoutingExclusionZone largeZone()
{
    RoutingExclusionZone zone{QStringLiteral("Réserve"), {}};
    // The points run from 43.0, 5.0 to 43.399, 5.399. It is their number that makes the JSON long,
    // so a much smaller count could fit in the settings and the tests on zones left out would no
    // longer hold.
    for (int i = 0; i < 400; ++i)
        zone.points.push_back({43.0 + i * 0.001, 5.0 + i * 0.001});
    return zone;
}

// Gives plans that differ by id and name alone, with no start. The fixed fields let a test compare
// whole lists of plans before and after an action.
WaypointRoutePlan namedPlan(const QString &id, const QString &name)
{
    WaypointRoutePlan plan;
    plan.id = id;
    plan.name = name;
    plan.destination = {42.0, 9.0, QStringLiteral("Calvi"), std::nullopt, std::nullopt};
    plan.updatedAt = 1;
    return plan;
}

class RoutingHandoffTest : public RoutingModelFixture
{
protected:
    // Puts the store in the state a finished calculation leaves: form, request, two routes, a
    // selection and names. The arrival goes in first because the optional from buildRequest is
    // dereferenced without a check.
    RoutingHandoffTest()
    {
        setArrival();
        RoutingRequest request = *model->buildRequest(std::nullopt);
        // The passage points go into the request and not into the form. A sent route that carries
        // them therefore took them from the request it was calculated with.
        request.waypoints = std::vector<RouteWaypoint>{handoffPoint(43.1, "A", u"soft"_qs, 0.4), handoffPoint(43.05, "B")};
        model->currentRequest.set(request);
        RtOptimizedRoute first = serviceRoute(kHandoffFirst, QStringLiteral("2026-05-01T12:00:00.000Z"));
        first.weatherModel = QStringLiteral("gfs");
        // serviceRoute gives a route with its start point alone. The added end makes two points,
        // which is the number of waypoints the sent route is expected to have.
        RtRoutePoint end = first.points.front();
        end.lat = 43.0;
        end.lon = 6.0;
        end.time = first.arrival;
        first.points.push_back(end);
        // Copied once the end point is in place, so both routes have two points and differ by id
        // and arrival.
        RtOptimizedRoute second = first;
        second.id = kHandoffSecond;
        second.arrival = QStringLiteral("2026-05-01T14:00:00.000Z");
        model->result.set(serviceResult({first, second}));
        model->selectedRouteId.set(kHandoffFirst);
        model->routeNames.set({{kHandoffFirst, QStringLiteral("Vers Porquerolles")}, {kHandoffSecond, QStringLiteral("Par le large")}});
    }

    // Starts the send without waiting for its end, so a test can look at the store while the save
    // is still pending. With no delay scripted the tests assert right after this call; with a
    // delay they advance the virtual time first.
    void send() { TestAsync::start<std::exception>(model->sendToNavigation()); }

    // Keeps the order of the library, so a comparison checks the order of the plans as well as
    // their names.
    std::vector<QString> planNames() const
    {
        std::vector<QString> names;
        for (const WaypointRoutePlan &plan : model->routePlans())
            names.push_back(plan.name);
        return names;
    }

    // Signs a user in and scripts a successful account save. The record copies the current request
    // and the first route at this moment, so a change made to the store afterwards is not in it. A
    // test that wants the save to fail must clear createAnswer.value after this call, since it is
    // filled here.
    void signIn()
    {
        signedIn = true;
        userId = QStringLiteral("u1");
        RtSavedRoute record;
        record.id = QStringLiteral("sr-9");
        record.name = QStringLiteral("Vers Porquerolles");
        record.request = *model->currentRequest.peek();
        record.result = serviceResult({model->result.peek()->routes.front()});
        createAnswer.value = record;
    }
};

TEST_F(RoutingHandoffTest, APlanOfTheSameNameReplacesTheOlderOneAndGoesFirst)
{
    // The two names differ by the case of one letter. Saving "Corse" drops p1, puts a new plan in
    // front and keeps p2, so the list still has two plans.
    library.routes = std::vector<WaypointRoutePlan>{namedPlan(u"p1"_qs, u"Corse"_qs), namedPlan(u"p2"_qs, u"corse"_qs)};
    // The last argument asks for the start to be kept in the plan; with false, the plan has no
    // origin.
    model->saveRoutePlan(QStringLiteral("Corse"), true);
    const std::vector<WaypointRoutePlan> plans = model->routePlans();
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[0].name, QStringLiteral("Corse"));
    EXPECT_NE(plans[0].id, QStringLiteral("p1"));
    // The harness hands out UUIDs in upper case, so this holds only if the store lowers the id
    // before it keeps it.
    EXPECT_EQ(plans[0].id, plans[0].id.toLower());
    EXPECT_EQ(plans[1].id, QStringLiteral("p2")) << "another letter case is another name";
    EXPECT_EQ(plans[0].updatedAt, time.clock().epochMs());
    ASSERT_TRUE(plans[0].origin);
    EXPECT_EQ(plans[0].origin->name, model->origin.peek().name);
    EXPECT_FALSE(plans[0].origin->kind);
    EXPECT_EQ(plans[0].destination.name, QStringLiteral("Porquerolles"));
    EXPECT_EQ(model->status.peek(), QStringLiteral("Parcours « Corse » enregistré"));
    // Removing the older plan and adding the new one must happen in a single edit of the library.
    EXPECT_EQ(libraryEdits, 1);
}

TEST_F(RoutingHandoffTest, WithoutAnArrivalNoPlanIsSavedAndNothingIsSaid)
{
    model->destination.set(std::nullopt);
    // The stamp is compared and not the text, because the same message given twice would leave the
    // text unchanged.
    const int stamp = model->statusStamp.peek();
    model->saveRoutePlan(QStringLiteral("Corse"), false);
    EXPECT_TRUE(model->routePlans().empty());
    EXPECT_EQ(libraryEdits, 0);
    EXPECT_EQ(model->statusStamp.peek(), stamp);
}

// One row of the table below: a passage point as the form holds it, and the kind and radius
// expected in the stored plan. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct PlanPointCase
{
    const char *name;
    std::optional<QString> kind;
    std::optional<double> radius;
    std::optional<QString> storedKind;
    std::optional<double> storedRadius;
};

class RoutingPlanPointTest : public RoutingHandoffTest, public ::testing::WithParamInterface<PlanPointCase>
{
};

TEST_P(RoutingPlanPointTest, APassagePointIsStoredAsThePlansAcceptIt)
{
    // Replaces the points of the form, because a plan is saved from the form and not from the
    // calculated request.
    model->waypoints.set({{43.1, 5.5, QStringLiteral("A"), GetParam().kind, GetParam().radius}});
    model->saveRoutePlan(QStringLiteral("Plan"), false);
    const WaypointRoutePlan plan = model->routePlans().front();
    ASSERT_EQ(plan.waypoints.size(), 1u);
    EXPECT_EQ(plan.waypoints[0].kind, GetParam().storedKind);
    EXPECT_EQ(plan.waypoints[0].radiusNm, GetParam().storedRadius);
    model->loadRoutePlan(plan, true);
    EXPECT_EQ(model->waypoints.peek()[0].kind, GetParam().storedKind) << "it loads back as stored";
    EXPECT_EQ(model->waypoints.peek()[0].radiusNm, GetParam().storedRadius);
}

// A kind is kept only when it is exactly "soft". Its radius is rounded to a tenth and held between
// 0.2 and 3.0: 0.26 gives 0.3, 0.05 gives 0.2 and 5.0 gives 3.0. A missing or NaN radius gives
// 0.2. With another kind, or none, both fields are stored empty.
const PlanPointCase kPlanPointCases[] = {
    {"soft_without_radius", u"soft"_qs, std::nullopt, u"soft"_qs, 0.2},
    {"soft_too_small", u"soft"_qs, 0.05, u"soft"_qs, 0.2},
    {"soft_rounded_to_a_tenth", u"soft"_qs, 0.26, u"soft"_qs, 0.3},
    {"soft_capped", u"soft"_qs, 5.0, u"soft"_qs, 3.0},
    {"soft_not_finite", u"soft"_qs, std::numeric_limits<double>::quiet_NaN(), u"soft"_qs, 0.2},
    {"hard_loses_kind_and_radius", u"hard"_qs, 1.0, std::nullopt, std::nullopt},
    {"another_kind_too", u"Soft"_qs, 1.0, std::nullopt, std::nullopt},
    {"no_kind", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingPlanPointTest, ::testing::ValuesIn(kPlanPointCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RoutingHandoffTest, APlanWithoutStartFollowsTheBoatWhenItsPositionIsKnown)
{
    model->saveRoutePlan(QStringLiteral("Sans départ"), false);
    const WaypointRoutePlan plan = model->routePlans().front();
    EXPECT_FALSE(plan.origin);
    // Another start than the one the plan was saved with, so that a load which changed the start
    // would show.
    model->setOrigin({43.5, 7.0, QStringLiteral("Nice")}, false);
    model->loadRoutePlan(plan, false);
    EXPECT_EQ(model->origin.peek().name, QStringLiteral("Nice")) << "no position: the start stays";
    EXPECT_FALSE(model->originFollowsBoat.peek());
    // The store reads the boat through a service on demand, so setting these two fields is enough
    // for the next load to see a position.
    boat.lat = 43.2;
    boat.lon = 5.8;
    model->loadRoutePlan(plan, false);
    EXPECT_TRUE(model->originFollowsBoat.peek());
    EXPECT_EQ(model->origin.peek().lat, 43.2);
}

TEST_F(RoutingHandoffTest, TouchingOrDeletingAPlanNotInTheLibraryLeavesEveryPlan)
{
    library.routes = std::vector<WaypointRoutePlan>{namedPlan(u"p1"_qs, u"Corse"_qs), namedPlan(u"p2"_qs, u"Elbe"_qs)};
    // A copy of the whole list, so that a plan changed in place by the load would be noticed, not
    // just one added or lost.
    const std::vector<WaypointRoutePlan> before = *library.routes;
    model->loadRoutePlan(namedPlan(u"gone"_qs, u"Ailleurs"_qs), true);
    model->deleteRoutePlan(QStringLiteral("gone"));
    EXPECT_EQ(*library.routes, before);
    model->deleteRoutePlan(QStringLiteral("p1"));
    EXPECT_EQ(planNames(), std::vector<QString>{QStringLiteral("Elbe")});
}

TEST_F(RoutingHandoffTest, SignedOutARouteIsSavedOnThisDeviceThenSentAndNavigationShows)
{
    send();
    ASSERT_EQ(sentRoutes.size(), 1u);
    const ActiveNavigationRoute &sent = sentRoutes.front();
    ASSERT_EQ(model->savedRoutes.peek().size(), 1u);
    // Signed out, the saved routing gets its id from the store itself, so the test reads that id
    // back and does not assume its form.
    const QString savedId = RoutingModel::savedDisplayId(model->savedRoutes.peek().front().id, kHandoffFirst);
    // The sent id is the display id of the saved route, a hyphen and the time in milliseconds. The
    // virtual clock has not moved since the send, so the exact value can be computed here.
    EXPECT_EQ(sent.id, savedId + u'-' + QString::number(time.clock().epochMs()));
    EXPECT_EQ(sent.name, QStringLiteral("Vers Porquerolles"));
    EXPECT_EQ(sent.createdAt, time.clock().epochMs());
    // These are the two points of the route's own track. The passage points asked for by the user
    // travel separately, in passagePoints.
    EXPECT_EQ(sent.waypoints.size(), 2u);
    EXPECT_EQ(sent.passagePoints, model->currentRequest.peek()->passagePoints());
    ASSERT_TRUE(sent.settings);
    EXPECT_TRUE(sent.settings->asObject());
    EXPECT_EQ(model->status.peek(), RoutingModel::kSentText);
    EXPECT_EQ(navigationShown, 1);
}

TEST_F(RoutingHandoffTest, SignedInTheSendWaitsForTheAccountSave)
{
    signIn();
    // Three seconds of virtual time hold the save open, so the state in between can be checked:
    // nothing sent yet and the saving message shown.
    createAnswer.delay = 3s;
    send();
    EXPECT_TRUE(sentRoutes.empty());
    EXPECT_EQ(model->status.peek(), QStringLiteral("Enregistrement…"));
    time.advance(3s);
    ASSERT_EQ(sentRoutes.size(), 1u);
    // With the record sr-9 the id reads saved:sr-9:gfs-aaaaaaaa-r1- followed by the time, so it
    // comes from the server's record and not from an id made on the device.
    EXPECT_TRUE(sentRoutes.front().id.startsWith(QStringLiteral("saved:sr-9:") + kHandoffFirst + u'-'));
    EXPECT_EQ(model->status.peek(), RoutingModel::kSentText);
}

// A save that fails in one of two ways. With a refusal, the scripted save throws that APIError and
// its text is expected as the status. Without one, it throws a plain runtime error, and the
// store's general message is expected.
struct FailedSaveCase
{
    const char *name;
    std::optional<APIError> refusal;
    QString status;
};

class RoutingHandoffFailedSaveTest : public RoutingHandoffTest, public ::testing::WithParamInterface<FailedSaveCase>
{
};

TEST_P(RoutingHandoffFailedSaveTest, AFailedSaveKeepsItsStatusAndTheRouteIsSentUnderItsOwnId)
{
    signIn();
    // The value is cleared only when there is no refusal. The harness waits for the answer before
    // it throws the refusal, so an empty value would throw the runtime error first and the
    // refusal's text would never be seen.
    if (!GetParam().refusal)
        createAnswer.value.reset();
    createRefusal = GetParam().refusal;
    send();
    ASSERT_EQ(sentRoutes.size(), 1u);
    // No saved routing exists to refer to, so the id is built from the route's own id.
    EXPECT_TRUE(sentRoutes.front().id.startsWith(kHandoffFirst + u'-'));
    EXPECT_EQ(model->status.peek(), GetParam().status);
    EXPECT_EQ(navigationShown, 1);
}

const FailedSaveCase kFailedSaveCases[] = {
    {"described", APIError::transport(QStringLiteral("Serveur injoignable.")), QStringLiteral("Serveur injoignable.")},
    {"undescribed", std::nullopt, QStringLiteral("Enregistrement impossible")},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingHandoffFailedSaveTest, ::testing::ValuesIn(kFailedSaveCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct AccountChangeCase
{
    const char *name;
    bool signedOut;
};

// The account changes while the save is still waiting, so the store must compare the account it
// started with to the one present when the answer arrives.
class RoutingHandoffAccountChangeTest : public RoutingHandoffTest, public ::testing::WithParamInterface<AccountChangeCase>
{
};

TEST_P(RoutingHandoffAccountChangeTest, AnAccountChangeDuringTheSaveSendsNothingAndWritesNothing)
{
    signIn();
    createAnswer.delay = 3s;
    send();
    // Signing out clears the user id along with the flag; the other case stays signed in and
    // changes the id alone.
    if (GetParam().signedOut) {
        signedIn = false;
        userId.reset();
    } else {
        userId = QStringLiteral("u2");
    }
    time.advance(3s);
    EXPECT_TRUE(sentRoutes.empty());
    EXPECT_EQ(navigationShown, 0);
    EXPECT_EQ(model->status.peek(), RoutingModel::kAccountChangedText);
    // The harness counts writes of saved routes and of the view file in this same map, so empty
    // means that neither writer was called.
    EXPECT_TRUE(fileWrites.empty()) << "neither the other account's cache nor the device's";
    EXPECT_TRUE(model->savedRoutes.peek().empty());
}

const AccountChangeCase kAccountChangeCases[] = {
    {"another_account_signs_in", false},
    {"the_account_signs_out", true},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingHandoffAccountChangeTest, ::testing::ValuesIn(kAccountChangeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RoutingHandoffTest, AFailedSaveAndZonesLeftOutSayBoth)
{
    signIn();
    // Must follow signIn, which fills this value.
    createAnswer.value.reset();
    RoutingRequest request = *model->currentRequest.peek();
    request.exclusionZones = std::vector<RoutingExclusionZone>{largeZone()};
    model->currentRequest.set(request);
    send();
    // The failure message stands where the sent message would be, and the note on the zones is
    // joined to it with a middle dot. Neither may overwrite the other.
    EXPECT_EQ(model->status.peek(),
              QStringLiteral("Enregistrement impossible · ") + RoutingModel::kZonesLeftOutText);
    EXPECT_EQ(sentRoutes.size(), 1u);
}

TEST_F(RoutingHandoffTest, AStarredOrSavedRouteIsNotSavedAgain)
{
    // An entry for the route in this map is enough to skip the save, although savedRoutes holds no
    // routing with that id. Other tests here use the same line to keep the save out of the way.
    model->starredRouteIds.set({{kHandoffFirst, QStringLiteral("local-1-x")}});
    send();
    EXPECT_TRUE(model->savedRoutes.peek().empty());
    ASSERT_EQ(sentRoutes.size(), 1u);
    EXPECT_TRUE(sentRoutes.front().id.startsWith(kHandoffFirst + u'-'));
    EXPECT_EQ(model->status.peek(), RoutingModel::kSentText);
}

TEST_F(RoutingHandoffTest, ARouteOfASavedRoutingTakesItsRequestButNeedsAnArrivalInTheForm)
{
    // Ends, passage point, boat and name all differ from those of the form and the current
    // request, so each expectation below shows which source was used.
    RtSavedRoute saved;
    saved.id = QStringLiteral("sr-4");
    saved.name = QStringLiteral("Sortie");
    saved.request = *model->currentRequest.peek();
    saved.request.origin = {42.7, 9.45, QStringLiteral("Bastia")};
    saved.request.destination = {43.0, 9.8, QStringLiteral("Capraia")};
    saved.request.waypoints = std::vector<RouteWaypoint>{handoffPoint(42.9, "C")};
    saved.request.boat = QStringLiteral("first_31");
    saved.result = serviceResult({model->result.peek()->routes.front()});
    model->savedRoutes.set({saved});
    // The saved routing is made visible as well as selected; its route is then addressed by the
    // display id, which joins the saved routing's id and the route's.
    model->visibleSavedRouteIds.set({{saved.id, true}});
    model->selectedRouteId.set(RoutingModel::savedDisplayId(saved.id, kHandoffFirst));

    model->destination.set(std::nullopt);
    send();
    EXPECT_TRUE(sentRoutes.empty()) << "no arrival in the form";
    EXPECT_EQ(model->status.peek(), RoutingModel::kNoArrivalText) << "and the user is told why";
    // Selected again so that the export starts from this route, whatever the first send left
    // selected.
    model->selectedRouteId.set(RoutingModel::savedDisplayId(saved.id, kHandoffFirst));
    // The refused export gives the same text as the refused send, so only a higher stamp proves
    // that the message was given again.
    const int stamp = model->statusStamp.peek();
    EXPECT_FALSE(model->gpxFile());
    EXPECT_EQ(model->status.peek(), RoutingModel::kNoArrivalText);
    EXPECT_GT(model->statusStamp.peek(), stamp);
    // Sets Porquerolles, yet the sent route ends at Capraia: the form's arrival only has to be
    // there, while the ends come from the saved request.
    setArrival();
    send();
    ASSERT_EQ(sentRoutes.size(), 1u);
    const ActiveNavigationRoute &sent = sentRoutes.front();
    EXPECT_EQ(sent.origin.name, QStringLiteral("Bastia"));
    EXPECT_EQ(sent.destination.name, QStringLiteral("Capraia"));
    EXPECT_EQ(sent.passagePoints, saved.request.passagePoints());
    EXPECT_EQ(sent.name, QStringLiteral("Sortie"));
    EXPECT_EQ((*sent.settings)["boat"]->asString(), QStringLiteral("first_31"));
    // Still the one routing set above, so sending a route that is already saved adds no second
    // copy.
    EXPECT_EQ(model->savedRoutes.peek().size(), 1u);
}

TEST_F(RoutingHandoffTest, WithoutARequestTheFormGivesTheEndsAndNothingElse)
{
    model->currentRequest.set(std::nullopt);
    send();
    ASSERT_EQ(sentRoutes.size(), 1u);
    EXPECT_EQ(sentRoutes.front().origin, model->origin.peek());
    EXPECT_EQ(sentRoutes.front().destination, *model->destination.peek());
    // Absent, not empty: with no request there is nothing to say about passage points or settings.
    EXPECT_FALSE(sentRoutes.front().passagePoints);
    EXPECT_FALSE(sentRoutes.front().settings);
}

TEST_F(RoutingHandoffTest, WithoutASelectionTheFirstRouteShownIsSentAndTwiceGivesTwoIds)
{
    model->selectedRouteId.set(std::nullopt);
    model->starredRouteIds.set({{kHandoffFirst, QStringLiteral("local-1-x")}});
    send();
    // The id ends with the time in milliseconds and the virtual clock moves only when told to.
    // Without this step both sends would give the same id.
    time.advance(1ms);
    send();
    ASSERT_EQ(sentRoutes.size(), 2u);
    EXPECT_TRUE(sentRoutes[0].id.startsWith(kHandoffFirst + u'-'));
    EXPECT_NE(sentRoutes[0].id, sentRoutes[1].id);
}

TEST_F(RoutingHandoffTest, ZonesTooLargeForTheSettingsAreSaidToBeLeftOutOfARecalculation)
{
    RoutingRequest request = *model->currentRequest.peek();
    request.exclusionZones = std::vector<RoutingExclusionZone>{largeZone()};
    model->currentRequest.set(request);
    // Keeps the save from running, so the status starts with the sent message.
    model->starredRouteIds.set({{kHandoffFirst, QStringLiteral("local-1-x")}});
    send();
    ASSERT_EQ(sentRoutes.size(), 1u);
    // The settings themselves are still there, and only this key is missing from them.
    EXPECT_FALSE((*sentRoutes.front().settings)["exclusionZones"]);
    EXPECT_EQ(model->status.peek(), RoutingModel::kSentText + QStringLiteral(" · ") + RoutingModel::kZonesLeftOutText);
}

TEST_F(RoutingHandoffTest, ARouteNavigationRefusesIsNotSaidToBeSent)
{
    // The scripted navigation still records the route in sentRoutes but answers false, so the
    // status and the screen must depend on that answer and not on the call having been made.
    sendAccepted = false;
    model->starredRouteIds.set({{kHandoffFirst, QStringLiteral("local-1-x")}});
    send();
    EXPECT_EQ(model->status.peek(), RoutingModel::kNotSentText);
    EXPECT_EQ(navigationShown, 0);
}

TEST_F(RoutingHandoffTest, NothingShownNothingSent)
{
    // The selected id and the request are still set, so this covers a selection that no longer
    // points to a shown route.
    model->result.set(std::nullopt);
    const int stamp = model->statusStamp.peek();
    send();
    EXPECT_TRUE(sentRoutes.empty());
    EXPECT_EQ(model->statusStamp.peek(), stamp);
}

/**
 * The owner signed in on the stand-in server: routes saved on the account and sent to a
 * navigation store of the account, read back by another computer's navigation.
 */
class RoutingHandoffServerTest : public RoutingHandoffTest
{
protected:
    // The base class has already built and filled a store over scripted services. This one
    // replaces it, so the earlier form, request, result and names are gone: the arrival is set
    // again here and calculated() gives the rest. The login comes before the navigation store,
    // which needs the owner's id for its account and folder.
    RoutingHandoffServerTest()
    {
        EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        owner = TestAsync::await(client->login(server.demoEmail(), server.demoPassword())).id;
        // From here the harness sends its calls for saved routes to this client's server instead
        // of to the scripted answers.
        accountClient = client.get();
        signedIn = true;
        userId = owner;
        navigation = navigationStore(QStringLiteral("here"));
        TestAsync::await(navigation->sync());
        RoutingModel::Services own = services();
        // Only the sending is replaced, so the route goes into a real navigation store; the other
        // services stay those of the harness.
        own.sendRoute = [this](const ActiveNavigationRoute &route) { return navigation->sendRoute(route); };
        model = std::make_unique<RoutingModel>(own);
        setArrival();
    }

    // Makes the navigation store of one computer of the owner. The folder's name joins the running
    // test's name and the computer's, so two computers share no files, and a route sent from one
    // can reach the other only through the account. The owner's id is copied into the callback.
    std::unique_ptr<NavDataStore> navigationStore(const QString &computer)
    {
        const QString id = owner;
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::make_unique<NavDataStore>(NavDataStore::Services{
            *client, Clock::shared(), [id]() -> std::optional<QString> { return id; },
            CacheFile::dataFolder(CacheFile::safeName(QString::fromUtf8(info->name()) + u'-' + computer))});
    }

    /** The fixture's form and result, in the store built for the server; the request comes back. */
    RoutingRequest calculated()
    {
        // Needs the arrival that the constructor has set, as the optional is dereferenced without
        // a check.
        RoutingRequest request = *model->buildRequest(std::nullopt);
        request.waypoints = std::vector<RouteWaypoint>{handoffPoint(43.1, "A", u"soft"_qs, 0.4), handoffPoint(43.05, "B")};
        model->currentRequest.set(request);
        RtOptimizedRoute route = serviceRoute(kHandoffFirst, QStringLiteral("2026-05-01T12:00:00.000Z"));
        RtRoutePoint end = route.points.front();
        end.lat = 43.0;
        end.lon = 6.0;
        end.time = route.arrival;
        route.points.push_back(end);
        model->result.set(serviceResult({route}));
        model->routeNames.set({{kHandoffFirst, QStringLiteral("Vers Porquerolles")}});
        return request;
    }

    // Members are destroyed in reverse order, so the navigation store goes first, then the client
    // it was given, then the server.
    DevServer server;
    std::unique_ptr<APIClient> client = std::make_unique<APIClient>();
    QString owner;
    std::unique_ptr<NavDataStore> navigation;
};

TEST_F(RoutingHandoffServerTest, ARouteSentIsSavedOnTheAccountAndNavigationElsewhereReadsItBack)
{
    const RoutingRequest request = calculated();
    TestAsync::await(model->sendToNavigation());
    ASSERT_EQ(model->status.peek(), RoutingModel::kSentText);
    const std::vector<RtSavedRoute> onServer = TestAsync::await(RoutingService::savedRoutes(*client));
    ASSERT_EQ(onServer.size(), 1u);
    ASSERT_FALSE(navigation->activeRoutes().empty());
    const ActiveNavigationRoute sent = navigation->activeRoutes().front();
    EXPECT_TRUE(sent.id.startsWith(QStringLiteral("saved:") + onServer.front().id + u':'));
    // Brings the sent route to the account; the other computer's sync below reads it from there.
    TestAsync::await(navigation->sync());

    // another computer of the owner: its navigation gets the route from the account
    std::unique_ptr<NavDataStore> elsewhere = navigationStore(QStringLiteral("elsewhere"));
    TestAsync::await(elsewhere->sync());
    ASSERT_FALSE(elsewhere->activeRoutes().empty());
    const ActiveNavigationRoute read = elsewhere->activeRoutes().front();
    EXPECT_EQ(read.id, sent.id);
    EXPECT_EQ(read.name, QStringLiteral("Vers Porquerolles"));
    EXPECT_EQ(read.passagePoints, request.passagePoints());

    // its route state follows the route's passage points and hands them back to routing
    QSettings().remove(NavRouteState::kSettingsKey);
    NavRouteState state(NavRouteState::Services{*elsewhere, Clock::shared(), [] { return BoatState(); }, [] { return JSONValue(); }, {}, {}});
    // With no boat position and no remembered target, both passage points are still ahead, so the
    // remaining list equals the full list of the request.
    EXPECT_EQ(NavRouteState::remainingPassagePoints(read, state.targetIndex(read)), request.passagePoints());
    const JSONValue relaunch = RouteRelauncher::buildRequest(read, {43.2, 5.3}, state.targetIndex(read),
                                                             NavRouteState::kBoatName, time.clock().now(), JSONValue());
    EXPECT_EQ(relaunch["boat"]->asString(), request.boat);
    state.openInRouting(read);
    // The handoff is one object shared by the whole process, so the relaunch is taken out here,
    // with the same clock the test runs on.
    const std::optional<RoutingRelaunch> handed = RoutingHandoff::shared().take(time.clock().now());
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->destination, request.destination);
    EXPECT_EQ(handed->routeName, QStringLiteral("Vers Porquerolles"));
    EXPECT_EQ(handed->waypoints.size(), 2u);
}

TEST_F(RoutingHandoffServerTest, ASaveTheServerRefusesKeepsItsMessageAndTheRouteStillReachesNavigation)
{
    calculated();
    (void)server.callTestHook(QStringLiteral("faults"), {{QStringLiteral("path"), QStringLiteral("/api/v1/account/routes")},
                                                         {QStringLiteral("method"), QStringLiteral("POST")},
                                                         {QStringLiteral("status"), 503},
                                                         {QStringLiteral("body"), QStringLiteral("{}")}});
    // The fault applies to POST on the saved routes alone and its body holds no message. The
    // checks below therefore do not fix the wording: the status must be neither empty, nor the
    // sent message, nor the one shown while saving.
    TestAsync::await(model->sendToNavigation());
    const QString refused = model->status.peek();
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_NE(refused, RoutingModel::kSentText);
    EXPECT_NE(refused, QStringLiteral("Enregistrement…"));
    // This reads with another method than POST, so the fault leaves it alone and the answer is the
    // account's real content.
    EXPECT_TRUE(TestAsync::await(RoutingService::savedRoutes(*client)).empty());
    ASSERT_FALSE(navigation->activeRoutes().empty());
    EXPECT_TRUE(navigation->activeRoutes().front().id.startsWith(kHandoffFirst + u'-'));
    EXPECT_TRUE(model->savedRoutes.peek().empty());
}

} // namespace

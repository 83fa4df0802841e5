// The selected route taken out of the program: the chartplotter GPX and the Windy share, whose
// page is opened outside only when it is an encrypted web page.

#include "RoutingModelHarness.h"

#include "Core/GPXText.h"
#include "Routing/Wire/RtISO8601.h"
#include "Support/DevServer.h"

#include "Core/AppConfig.h"

using namespace std::chrono_literals;

namespace {

// Checks what leaves the model for the selected route: the GPX text with its file name, and the
// share that opens a Windy page. calculated() puts a route and its request straight into the
// model, so no calculation runs. Each test then bends the request, the form or the share's answer,
// and reads the file, the recorded shares and opened pages, or the status. The status stamp tells
// a new notice from an unchanged one. The last fixture swaps the recorded share for a real client
// talking to a local server.
class RoutingModelExportsTest : public RoutingModelFixture
{
protected:
    /** A route of `count` points a minute apart from 43.2 N 5.3 E, heading south-east. */
    static RtOptimizedRoute sailedRoute(const QString &id, int count, double fromLat = 43.2)
    {
        // The service route supplies the id and arrival; its points are replaced by a straight
        // line. With 40 points the last one has i = 39: latitude 43.161, longitude 5.3507, 39
        // minutes after the first.
        RtOptimizedRoute route = serviceRoute(id, QStringLiteral("2026-05-01T12:00:00.000Z"));
        route.points.clear();
        for (int i = 0; i < count; ++i) {
            RtRoutePoint point;
            point.lat = fromLat - 0.001 * i;
            point.lon = 5.3 + 0.0013 * i;
            point.time = RtISO8601::string(qint64(1'777'622'400'000) + qint64(i) * 60'000);
            point.cogDeg = 135;
            point.sogKn = 6;
            point.sail = QStringLiteral("GV + génois");
            route.points.push_back(point);
        }
        return route;
    }

    /** The latest calculation holds `route`, from the form as it stands. */
    void calculated(RtOptimizedRoute route)
    {
        // The arrival must be in the form first, because buildRequest() reads the form. Clearing
        // the selection at the end leaves the model to fall back on the route of the latest
        // result, which the export tests rely on.
        setArrival();
        model->currentRequest.set(model->buildRequest(std::nullopt));
        model->result.set(serviceResult({std::move(route)}));
        model->selectedRouteId.set(std::nullopt);
    }

    // Formats the numbers with the GPXText helpers, so the search follows their rounding, and
    // expects the latitude directly before the longitude.
    static bool holds(const QString &gpx, double lat, double lon)
    {
        return gpx.contains(QStringLiteral("lat=\"") + GPXText::degrees(lat) + QStringLiteral("\" lon=\"") + GPXText::longitude(lon));
    }
};

TEST_F(RoutingModelExportsTest, TheGpxOfTheLatestRouteRunsFromTheRequestsStartToItsArrival)
{
    calculated(sailedRoute(QStringLiteral("r1"), 40));
    // the form moved since the calculation: the file follows the request
    model->destination.set(RouteLocation{42.5, 7.5, QStringLiteral("Ailleurs")});
    // Taken before the export: a file that succeeds must not raise a notice, so the stamp has to
    // stay the same.
    const int stamp = model->statusStamp.peek();
    const auto file = model->gpxFile();
    ASSERT_TRUE(file) << model->status.peek().toStdString();
    EXPECT_EQ(file->first.contentType, RoutingTextFile::ContentType::gpx);
    EXPECT_TRUE(file->second.startsWith(QStringLiteral("pelorin-")));
    EXPECT_TRUE(file->second.endsWith(QStringLiteral(".gpx")));
    EXPECT_TRUE(holds(file->first.text, 43.0, 6.0));
    EXPECT_FALSE(holds(file->first.text, 42.5, 7.5));
    EXPECT_EQ(model->statusStamp.peek(), stamp);
}

TEST_F(RoutingModelExportsTest, ASavedRoutingsGpxTakesItsOwnRequestWhileAnotherCalculationIsCurrent)
{
    calculated(sailedRoute(QStringLiteral("r1"), 40));
    RtSavedRoute saved;
    saved.id = QStringLiteral("sr-9");
    saved.name = QStringLiteral("Vers Bandol");
    // Starts from the current request, which calculated() has just set, then changes the ends and
    // passage points so that the two requests can be told apart in the file.
    saved.request = *model->currentRequest.peek();
    saved.request.origin = {43.25, 5.25, QStringLiteral("Estaque")};
    saved.request.destination = {43.13, 5.75, QStringLiteral("Bandol")};
    saved.request.waypoints = std::vector<RouteWaypoint>{{43.18, 5.45, QStringLiteral("Riou"), {}, {}}};
    saved.result = serviceResult({sailedRoute(QStringLiteral("s1"), 30, 43.21)});
    model->savedRoutes.set({saved});
    model->visibleSavedRouteIds.set({{saved.id, true}});
    // A saved route is selected by an id built from both the routing's id and the route's own, not
    // by the bare route id.
    model->selectedRouteId.set(RoutingModel::savedDisplayId(saved.id, QStringLiteral("s1")));
    const auto file = model->gpxFile();
    ASSERT_TRUE(file);
    EXPECT_TRUE(holds(file->first.text, 43.25, 5.25));
    EXPECT_TRUE(holds(file->first.text, 43.13, 5.75));
    EXPECT_TRUE(file->first.text.contains(QStringLiteral("Riou")));
    // 43.0, 6.0 is the arrival of the current calculation, which must not slip into the saved
    // routing's file.
    EXPECT_FALSE(holds(file->first.text, 43.0, 6.0));
}

// calculated() is not used, so there is a result but no current request. The ends then come from
// the form, while the form's passage point stays out of the file.
TEST_F(RoutingModelExportsTest, WithoutARequestTheFormsEndsAndNoPassagePoints)
{
    setArrival();
    model->waypoints.set({{43.1, 5.6, QStringLiteral("Planier"), {}, {}}});
    model->result.set(serviceResult({sailedRoute(QStringLiteral("r1"), 40)}));
    const auto file = model->gpxFile();
    ASSERT_TRUE(file);
    EXPECT_TRUE(holds(file->first.text, model->origin.peek().lat, model->origin.peek().lon));
    EXPECT_TRUE(holds(file->first.text, 43.0, 6.0));
    EXPECT_FALSE(file->first.text.contains(QStringLiteral("Planier")));
}

struct NoGpxCase
{
    const char *name;
    // When false, calculated() is skipped and the model has no result.
    bool route;
    // When false, the form's arrival is cleared after the calculation. The request still holds
    // one, yet the export is refused.
    bool arrival;
    bool partial;
    /** The status that says why; none when there is nothing to export at all. */
    std::optional<QString> status;
};

class RoutingModelNoGpxTest : public RoutingModelExportsTest, public ::testing::WithParamInterface<NoGpxCase>
{
};

TEST_P(RoutingModelNoGpxTest, NoFileAndTheStatusSaysWhy)
{
    RtOptimizedRoute route = sailedRoute(QStringLiteral("r1"), 40);
    route.incomplete = GetParam().partial;
    if (GetParam().route)
        calculated(route);
    if (!GetParam().arrival) {
        model->destination.set(std::nullopt);
    }
    // Read after the set-up, so that only a notice raised by gpxFile() itself can move it. The row
    // without a route expects no notice at all, which the text alone could not show.
    const int stamp = model->statusStamp.peek();
    EXPECT_FALSE(model->gpxFile());
    if (GetParam().status) {
        EXPECT_EQ(model->status.peek(), *GetParam().status);
    } else {
        EXPECT_EQ(model->statusStamp.peek(), stamp);
    }
}

// Each row takes away one condition of an exportable route. In the first, neither set-up step runs
// and the model keeps its initial state.
const NoGpxCase kNoGpxCases[] = {
    {"no_route", false, true, false, std::nullopt},
    {"no_arrival", true, false, false, RoutingModel::kNoArrivalText},
    {"a_partial_route", true, true, true, RoutingModel::kIncompleteGpxText},
};
// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, RoutingModelNoGpxTest, ::testing::ValuesIn(kNoGpxCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RoutingModelExportsTest, AGpxTheBuilderRefusesSaysWhy)
{
    calculated(sailedRoute(QStringLiteral("r1"), 40));
    RoutingRequest request = *model->currentRequest.peek();
    // Latitudes end at 90, so 95 is refused. Only the request is changed; the form stays valid,
    // which shows that the file is built from the request.
    request.origin.lat = 95;
    model->currentRequest.set(request);
    EXPECT_FALSE(model->gpxFile());
    EXPECT_EQ(model->status.peek(), QStringLiteral("Les coordonnées de départ ou d’arrivée sont invalides."));
}

TEST_F(RoutingModelExportsTest, ASavedGpxIsToldWithTheSameWordsForOnePoint)
{
    model->gpxExported(1);
    EXPECT_EQ(model->status.peek(), QStringLiteral("GPX téléchargé · 1 points pour traceur"));
    model->gpxExported(87);
    EXPECT_EQ(model->status.peek(), QStringLiteral("GPX téléchargé · 87 points pour traceur"));
    // Each call raises its own notice, so two exports move the stamp from 0 to 2.
    EXPECT_EQ(model->statusStamp.peek(), 2);
}

TEST_F(RoutingModelExportsTest, ASharedRouteOpensItsPageAndClearsTheStatusWithoutANewNotice)
{
    RtOptimizedRoute partial = sailedRoute(QStringLiteral("r1"), 40);
    // An incomplete route is refused as GPX but may be shared, with its incomplete mark kept.
    partial.incomplete = true;
    calculated(partial);
    RoutingRequest request = *model->currentRequest.peek();
    // The share takes its marker interval from the request's isochrone interval; 45 must come back
    // below.
    request.options.isochroneIntervalMinutes = 45;
    model->currentRequest.set(request);
    model->routeNames.set({{QStringLiteral("r1"), QStringLiteral("Par Riou")}});
    model->setStatus(QStringLiteral("Ancien avis"));
    // Taken after the old notice was set. Success empties the text without moving the stamp, so
    // clearing does not count as a new notice.
    const int stamp = model->statusStamp.peek();
    TestAsync::await(model->openInWindy());
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_TRUE(shares[0].route.incomplete.value_or(false));
    EXPECT_EQ(shares[0].name, QStringLiteral("Par Riou"));
    EXPECT_EQ(shares[0].markerIntervalMinutes, 45);
    EXPECT_FALSE(shares[0].liveVesselId);
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral("https://www.windy.com/routes/share-1"))});
    EXPECT_TRUE(model->status.peek().isEmpty());
    EXPECT_EQ(model->statusStamp.peek(), stamp);
}

// Counterpart of the previous test, where nobody is signed in and the share has no vessel id.
TEST_F(RoutingModelExportsTest, SignedInWithABoatTheShareCarriesItsVessel)
{
    calculated(sailedRoute(QStringLiteral("r1"), 40));
    signedIn = true;
    userId = QStringLiteral("u1");
    vesselId = QStringLiteral("v-7");
    TestAsync::await(model->openInWindy());
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].liveVesselId, QStringLiteral("v-7"));
}

TEST_F(RoutingModelExportsTest, NoSelectedRouteSharesNothing)
{
    TestAsync::await(model->openInWindy());
    EXPECT_TRUE(shares.empty());
    // The stamp still at 0 shows that a call without a route ends silently, not with a failure
    // notice.
    EXPECT_EQ(model->statusStamp.peek(), 0);
}

// One way for the share to fail: either the call is refused, or it answers a page that must not be
// opened.
struct ShareFailureCase
{
    const char *name;
    /** The page the share answers, or none for a refusal. */
    const char *page;
    /** The refusal's message; empty for one without words. */
    const char *refusal;
    // The exact French status expected. An unsuitable page has a different text from a refusal
    // without words.
    const char *status;
};

class RoutingModelShareFailureTest : public RoutingModelExportsTest, public ::testing::WithParamInterface<ShareFailureCase>
{
};

TEST_P(RoutingModelShareFailureTest, NothingOpensAndTheStatusSaysWhy)
{
    calculated(sailedRoute(QStringLiteral("r1"), 40));
    // A null page selects the refusal branch; the two are exclusive, so a row with a page ignores
    // its refusal text.
    if (GetParam().page) {
        shareAnswer.value = QUrl(QString::fromUtf8(GetParam().page));
    } else {
        RoutingFailure failure;
        failure.message = QString::fromUtf8(GetParam().refusal);
        shareRefusal = failure;
    }
    TestAsync::await(model->openInWindy());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(model->status.peek(), QString::fromUtf8(GetParam().status));
    // One failure raises one notice, even when a page was answered and then turned down.
    EXPECT_EQ(model->statusStamp.peek(), 1);
}

// The first two rows cover the refusal, with its own words or the general text. The other three
// answer a page: http and file have the wrong scheme, while "https:share-1" has the right scheme
// but no host, so checking the scheme alone would not do.
const ShareFailureCase kShareFailureCases[] = {
    {"the_servers_words", nullptr, "Le service Windy est indisponible.", "Le service Windy est indisponible."},
    {"a_refusal_without_words", nullptr, "", "Envoi vers Windy impossible."},
    {"a_page_in_clear", "http://www.windy.com/routes/share-1", "", "Envoi du routage vers Windy impossible."},
    {"a_page_run_outside_the_browser", "file:///home/user/.bashrc", "", "Envoi du routage vers Windy impossible."},
    {"a_page_without_a_host", "https:share-1", "", "Envoi du routage vers Windy impossible."},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingModelShareFailureTest, ::testing::ValuesIn(kShareFailureCases),
                         [](const auto &info) { return std::string(info.param.name); });

/** The share made by the real call, against the stand-in server. */
class RoutingModelShareServerTest : public RoutingModelExportsTest
{
protected:
    // The base URL has to be set before the login, which is sent to that server. accountClient
    // only borrows the pointer; the unique_ptr below keeps ownership.
    RoutingModelShareServerTest()
    {
        EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        (void)TestAsync::await(client->login(server.demoEmail(), server.demoPassword()));
        accountClient = client.get();
    }

    // Declared before the client, so it is started first and destroyed last, and outlives the
    // client that talks to it.
    DevServer server;
    std::unique_ptr<APIClient> client = std::make_unique<APIClient>();
};

TEST_F(RoutingModelShareServerTest, TheServersPageIsOpenedAndAnOverlongRouteIsRefusedInFrench)
{
    calculated(sailedRoute(QStringLiteral("r1"), 60));
    TestAsync::await(model->openInWindy());
    ASSERT_EQ(opened.size(), 1u) << model->status.peek().toStdString();
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("https"));
    EXPECT_TRUE(model->status.peek().isEmpty());

    // One point over the limit of 10,000. The last point lies near 33.2 N 18.3 E, still a valid
    // position, so the length is the only reason to refuse. opened keeps the earlier page, hence a
    // size still at 1.
    calculated(sailedRoute(QStringLiteral("r2"), 10'001));
    TestAsync::await(model->openInWindy());
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(model->status.peek(), QStringLiteral("Le routage doit contenir entre 2 et 10 000 positions."));

    // times out of order are refused before anything is sent
    RtOptimizedRoute shuffled = sailedRoute(QStringLiteral("r3"), 20);
    // Point 4 now carries minute 9 and point 5 keeps minute 5, so time runs backwards between
    // them.
    std::swap(shuffled.points[4].time, shuffled.points[9].time);
    calculated(shuffled);
    TestAsync::await(model->openInWindy());
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(model->status.peek(), QStringLiteral("Le routage contient des positions ou des heures invalides."));
}

} // namespace

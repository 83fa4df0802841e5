// Editing the routing form: map presses by pick mode, the boat as start, the library, a stored
// request put back, the passage-point defaults and their three sources, and the direct distance.
#include "Core/Fmt.h"
#include "RoutingModelHarness.h"

#include "Routing/RoutingCatalog.h"
#include "Routing/RoutingDeparture.h"
#include "Routing/Wire/RtISO8601.h"

using namespace std::chrono_literals;

namespace {

// Drives the form side of the model: presses on the map, the boat as start, library points,
// swapped ends and a stored request put back. Most edits must drop the shown result, so tests
// plant one with giveResult() and look whether it survives. The passage-point defaults are read
// from three stores filled by the tests, and the position label from a boat state and a server
// point. Nothing is calculated except where a best start is applied.
class RoutingFormTest : public RoutingModelFixture
{
protected:
    // Plants a result as a marker: an edit that counts as a change clears it, one that is ignored
    // leaves it. It has to be planted again after each clearing.
    void giveResult()
    {
        RoutingResult shown;
        shown.routes.push_back(serviceRoute(QStringLiteral("r"), QStringLiteral("2026-05-01T18:00:00Z")));
        model->result.set(shown);
    }
    // Replaces the whole list through the field, past the model's own limit and defaults. A count
    // of 6 gives P0 to P5 at longitudes 5.00 to 5.05.
    void fillWaypoints(int count)
    {
        std::vector<RouteWaypoint> points;
        for (int i = 0; i < count; ++i)
            points.push_back({43.0, 5.0 + i * 0.01, QStringLiteral("P%1").arg(i), std::nullopt, std::nullopt});
        model->waypoints.set(points);
    }
};

// The pick mode is left unset, so the press must touch neither the result nor the start.
TEST_F(RoutingFormTest, APressWithoutPickModeChangesNothing)
{
    giveResult();
    model->pick(43.1, 5.2);
    EXPECT_TRUE(model->result.peek());
    EXPECT_EQ(model->origin.peek().name, QStringLiteral("Vieux-Port, Marseille"));
}

TEST_F(RoutingFormTest, PickingTheStartStopsFollowingTheBoat)
{
    giveResult();
    model->pickMode.set(RoutingPickMode::origin);
    model->pick(43.296, 5.37);
    EXPECT_FALSE(model->originFollowsBoat.peek());
    // A picked start has no place name, so its formatted coordinates serve as the name.
    EXPECT_EQ(model->origin.peek(), (RouteLocation{43.296, 5.37, Fmt::coordinate(43.296, 5.37)}));
    // A single press uses up the start mode, unlike the passage-point mode, which stays on for
    // further points.
    EXPECT_FALSE(model->pickMode.peek());
    EXPECT_FALSE(model->result.peek());
}

TEST_F(RoutingFormTest, WaypointPicksStayOnUntilEightPoints)
{
    fillWaypoints(6);
    model->pickMode.set(RoutingPickMode::waypoint);
    model->pick(43.5, 5.25);
    ASSERT_EQ(model->waypoints.peek().size(), 7u);
    // The number is the new size of the list: six points before, so this is the seventh. 43.5
    // reads as 43°30 and 5.25 as 5°15.
    EXPECT_EQ(model->waypoints.peek().back().name, QStringLiteral("Point 7 · 43°30,000 N  005°15,000 E"));
    EXPECT_EQ(model->waypoints.peek().back().kind, QStringLiteral("hard"));
    EXPECT_FALSE(model->waypoints.peek().back().radiusNm);
    EXPECT_EQ(model->pickMode.peek(), RoutingPickMode::waypoint);
    model->pick(43.6, 5.3);
    EXPECT_EQ(model->waypoints.peek().size(), 8u);
    // The eighth point fills the list, and the mode ends with that press.
    EXPECT_FALSE(model->pickMode.peek());
    giveResult();
    model->pickMode.set(RoutingPickMode::waypoint);
    // With eight points already there, the press adds nothing but still ends the mode and drops
    // the result.
    model->pick(43.7, 5.4);
    EXPECT_EQ(model->waypoints.peek().size(), 8u);
    EXPECT_FALSE(model->pickMode.peek());
    EXPECT_FALSE(model->result.peek());
}

struct WaypointPreferenceCase
{
    const char *name;
    // Which store the row's JSON goes into. The order of precedence is account, then settings
    // pane, then device.
    enum { Account, Pane, Device, Nowhere } source;
    QByteArray json;
    const char *kind;
    // The radius expected on the point; none for a hard point, even when the preference gives one.
    std::optional<double> radius;
};

// GoogleTest finds this by its name and signature and prints the row's name in place of the raw
// bytes of the struct.
void PrintTo(const WaypointPreferenceCase &row, std::ostream *out)
{
    *out << row.name;
}

class RoutingWaypointPreferenceTest : public RoutingModelFixture,
                                      public ::testing::WithParamInterface<WaypointPreferenceCase>
{
};

TEST_P(RoutingWaypointPreferenceTest, GivesThePickedPointItsKindAndRadius)
{
    const WaypointPreferenceCase &row = GetParam();
    // The account and pane rows also fill a store of lower rank with a conflicting value, so they
    // pass only if the order of precedence holds.
    switch (row.source) {
    case WaypointPreferenceCase::Account:
        // from() is dereferenced unchecked, so the account rows must hold valid JSON. The row with
        // text that is not JSON goes to the device store, which takes raw bytes.
        preferences[RoutingModel::kWaypointPreferenceKey] = *JSONValue::from(row.json);
        uiState[RoutingModel::kWaypointStateKey] = QStringLiteral(R"({"defaultKind":"soft","softRadiusNm":2})");
        break;
    case WaypointPreferenceCase::Pane:
        uiState[RoutingModel::kWaypointStateKey] = QString::fromUtf8(row.json);
        device[RoutingModel::kWaypointStateKey] = R"({"defaultKind":"hard"})";
        break;
    case WaypointPreferenceCase::Device:
        device[RoutingModel::kWaypointStateKey] = row.json;
        break;
    case WaypointPreferenceCase::Nowhere:
        break;
    }
    model->pickMode.set(RoutingPickMode::waypoint);
    model->pick(43.5, 5.25);
    const RouteWaypoint &point = model->waypoints.peek().back();
    EXPECT_EQ(point.kind, QString::fromLatin1(row.kind));
    EXPECT_EQ(point.radiusNm, row.radius);
}

// Soft radii are rounded to a tenth and kept between 0.2 and 3: 0.46 gives 0.5, 1.25 gives 1.3, 7
// gives 3 and 0.1 gives 0.2. A missing radius gives 0.2, a missing kind gives hard. An account
// value that is a plain string still wins over the pane, but reads as the defaults.
const WaypointPreferenceCase kWaypointPreferenceCases[] = {
    {"soft_0_46_is_0_5", WaypointPreferenceCase::Account, R"({"defaultKind":"soft","softRadiusNm":0.46})", "soft", 0.5},
    {"soft_7_is_3", WaypointPreferenceCase::Account, R"({"defaultKind":"soft","softRadiusNm":7})", "soft", 3.0},
    {"soft_0_1_is_0_2", WaypointPreferenceCase::Account, R"({"defaultKind":"soft","softRadiusNm":0.1})", "soft", 0.2},
    {"hard_has_no_radius", WaypointPreferenceCase::Account, R"({"defaultKind":"hard","softRadiusNm":1})", "hard", std::nullopt},
    {"no_kind_is_hard", WaypointPreferenceCase::Account, R"({"softRadiusNm":1})", "hard", std::nullopt},
    {"an_account_value_of_another_kind_wins_as_defaults", WaypointPreferenceCase::Account, R"("soft")", "hard", std::nullopt},
    {"the_settings_pane_choice_comes_before_the_device", WaypointPreferenceCase::Pane,
     R"({"defaultKind":"soft","softRadiusNm":1.25})", "soft", 1.3},
    {"the_device_value_comes_last", WaypointPreferenceCase::Device, R"({"defaultKind":"soft"})", "soft", 0.2},
    {"device_text_that_is_not_json", WaypointPreferenceCase::Device, "soft", "hard", std::nullopt},
    {"nowhere_is_hard", WaypointPreferenceCase::Nowhere, "", "hard", std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingWaypointPreferenceTest, ::testing::ValuesIn(kWaypointPreferenceCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The defaults hold a radius of 0.2 even for the hard kind; it is dropped only when a point is
// made from them.
TEST_F(RoutingFormTest, NoPreferenceAnywhereGivesHardAndTwoTenths)
{
    EXPECT_EQ(model->waypointPreferences(), (RoutingModel::WaypointDefaults{QStringLiteral("hard"), 0.2}));
}

TEST_F(RoutingFormTest, SwappingWithoutArrivalDoesNothing)
{
    giveResult();
    model->swapEndpoints();
    EXPECT_TRUE(model->result.peek());
    // The token counts requests to fit the map, so a swap that does nothing must leave it at 0;
    // the real swap below moves it to 1.
    EXPECT_EQ(model->fitToken.peek(), 0);
    setArrival();
    giveResult();
    model->swapEndpoints();
    EXPECT_EQ(model->origin.peek().name, QStringLiteral("Porquerolles"));
    EXPECT_EQ(model->destination.peek()->name, QStringLiteral("Vieux-Port, Marseille"));
    EXPECT_FALSE(model->originFollowsBoat.peek());
    EXPECT_FALSE(model->result.peek());
    EXPECT_EQ(model->fitToken.peek(), 1);
}

// Three things hold the start in place: a shown result, a current request and a closed form. The
// test lifts them one after the other, and the start moves to the boat only once all are gone.
TEST_F(RoutingFormTest, FollowingTheBoatStopsOnceACalculationOrTheClosedFormSaysSo)
{
    boat.lat = 43.1;
    boat.lon = 5.9;
    boat.positionOrigin = TelemetryOrigin::NMEA;
    giveResult();
    model->followBoatIfNeeded();
    EXPECT_EQ(model->origin.peek().lat, 43.2941);
    model->result.set(std::nullopt);
    // An empty request is enough; its presence counts, not its content.
    model->currentRequest.set(RoutingRequest{});
    model->followBoatIfNeeded();
    EXPECT_EQ(model->origin.peek().lat, 43.2941);
    model->currentRequest.set(std::nullopt);
    model->routingFormOpen.set(false);
    model->followBoatIfNeeded();
    EXPECT_EQ(model->origin.peek().lat, 43.2941);
    model->routingFormOpen.set(true);
    model->followBoatIfNeeded();
    EXPECT_EQ(model->origin.peek(), (RouteLocation{43.1, 5.9, QStringLiteral("Position du bateau")}));
}

TEST_F(RoutingFormTest, ABoatExactlyAtTheStartChangesNothingWhateverTheName)
{
    boat.lat = 43.2941;
    boat.lon = 5.3723;
    // The observer runs once on start(). A second run would mean that the start was written again,
    // even with the same coordinates.
    RtObserver observer([this] { (void)model->origin.get(); });
    observer.start();
    model->followBoatIfNeeded();
    TestAsync::spin();
    EXPECT_EQ(observer.runs(), 1);
    // The old name stays although the boat is at that point: equal coordinates alone decide that
    // there is nothing to do.
    EXPECT_EQ(model->origin.peek().name, QStringLiteral("Vieux-Port, Marseille"));
}

TEST_F(RoutingFormTest, AnUnreadableBestStartLeavesTheDepartureAndCalculatesNothing)
{
    setArrival();
    // Kept for comparison, because text that cannot be read as a date must leave the departure as
    // it was and start no calculation.
    const QDateTime before = model->departure.peek();
    model->applyBestStartDeparture(QStringLiteral("demain matin"));
    TestAsync::spin();
    EXPECT_EQ(model->departure.peek(), before);
    EXPECT_TRUE(calls.empty());
    model->applyBestStartDeparture(QStringLiteral("2026-05-02T06:00:00Z"));
    TestAsync::spin();
    EXPECT_EQ(model->departure.peek(), *RtISO8601::date(QStringLiteral("2026-05-02T06:00:00Z")));
    // Applying a readable start calculates at once, without a separate call. The request carries
    // the same instant, written with milliseconds.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front().departure, QStringLiteral("2026-05-02T06:00:00.000Z"));
}

TEST_F(RoutingFormTest, AStoredRequestComesBackIntoTheFormWithinTheFormsChoices)
{
    RoutingRequest request;
    request.origin = {47.6, -3.5, QStringLiteral("Groix")};
    request.destination = {47.3, -3.05, QStringLiteral("Le Palais")};
    // Uses the single waypoint field rather than the list; passagePoints() turns it into the list
    // that the form is compared with.
    request.waypoint = RouteWaypoint{47.5, -3.3, QStringLiteral("Bouée"), QStringLiteral("soft"), 0.5};
    // Cannot be read as a date, so with no departure passed in, the form falls back to the next
    // full hour of the clock.
    request.departure = QStringLiteral("not a date");
    request.boat = QStringLiteral("B");
    // Above the form's ceiling: 1.3 comes back as 1.0.
    request.efficiency = 1.3;
    request.profiles = {RtRouteProfile::fastest};
    // Not among the form's choices: 20 minutes comes back as 30. In the same way, the weather
    // model on the next line is replaced by ecmwf_ifs.
    request.options.isochroneIntervalMinutes = 20;
    request.options.weatherModel = QStringLiteral("meteofrance_seamless");
    request.options.customPolarSpeeds = RoutingUserPresets::PolarMatrix{{9}};
    RoutingUserPresets presets = model->settings();
    // Two boats have stored polars, so the checks can show that only the request's boat B gets the
    // new one, {{9}}, while A keeps {{1}}.
    presets.customPolarSpeeds[QStringLiteral("A")] = {{1}};
    presets.customPolarSpeeds[QStringLiteral("B")] = {{2}};
    model->setSettings(presets);
    giveResult();

    model->applyRequestToForm(request, std::nullopt);
    const RoutingUserPresets &now = model->settings();
    EXPECT_FALSE(model->originFollowsBoat.peek());
    EXPECT_EQ(model->origin.peek(), request.origin);
    EXPECT_EQ(model->waypoints.peek(), request.passagePoints());
    EXPECT_EQ(model->departure.peek(), RoutingDeparture::nextHour(time.clock()));
    EXPECT_EQ(now.isochroneIntervalMinutes, 30);
    EXPECT_EQ(now.sails, RoutingUserPresets::defaultSails());
    EXPECT_EQ(now.selectedWeatherModels, (std::vector<QString>{QStringLiteral("ecmwf_ifs")}));
    EXPECT_EQ(now.efficiency, 1.0);
    // The fastest profile alone maps to engine and sail, which also allows the engine. The empty
    // profile list further down gives both.
    EXPECT_EQ(now.propulsionMode, RoutingPropulsionMode::engineSail);
    EXPECT_TRUE(now.allowEngine);
    EXPECT_TRUE(now.customPolarEnabled);
    EXPECT_EQ(now.customPolarSpeeds.at(QStringLiteral("A")), (RoutingUserPresets::PolarMatrix{{1}}));
    EXPECT_EQ(now.customPolarSpeeds.at(QStringLiteral("B")), (RoutingUserPresets::PolarMatrix{{9}}));
    EXPECT_TRUE(model->result.peek()) << "the result is left alone";

    // 0.3 lies within the form's range and is kept, so only the value above 1 was changed.
    request.efficiency = 0.3;
    request.profiles = {};
    // The request still holds the unreadable date; a departure passed in takes precedence over it
    // and over the next hour.
    const QDateTime given = QDateTime::fromMSecsSinceEpoch(1'780'000'000'000);
    model->applyRequestToForm(request, given);
    EXPECT_EQ(model->settings().efficiency, 0.3);
    EXPECT_EQ(model->settings().propulsionMode, RoutingPropulsionMode::both);
    EXPECT_EQ(model->departure.peek(), given);
}

TEST_F(RoutingFormTest, TheBoatAsStartNeedsBothCoordinates)
{
    // Only the latitude is known. Half a position counts as none, so useBoatAsOrigin() changes
    // nothing and the planted result survives.
    boat.lat = 43.1;
    EXPECT_FALSE(model->boatLocation());
    giveResult();
    model->useBoatAsOrigin();
    EXPECT_TRUE(model->result.peek());
    boat.lon = 5.2;
    model->setOrigin({43, 5, QStringLiteral("Ailleurs")}, false);
    giveResult();
    model->useBoatAsOrigin();
    EXPECT_TRUE(model->originFollowsBoat.peek());
    EXPECT_EQ(model->origin.peek().lat, 43.1);
    EXPECT_FALSE(model->result.peek());
    // One step in all from a new model's 0: the refused call did not ask for the map to be fitted.
    EXPECT_EQ(model->fitToken.peek(), 1);
}

struct PositionLabelCase
{
    const char *name;
    TelemetryOrigin origin;
    std::optional<QString> provider;
    std::optional<QString> source;
    // When false, serverPoint stays unset, and provider and source are not used.
    bool hasPoint;
    const char *label;
};

void PrintTo(const PositionLabelCase &row, std::ostream *out)
{
    *out << row.name;
}

class RoutingPositionLabelTest : public RoutingModelFixture, public ::testing::WithParamInterface<PositionLabelCase>
{
};

// The label depends on two inputs: the origin in the state passed in, and the server point held by
// the fixture, which gives provider and source.
TEST_P(RoutingPositionLabelTest, NamesWhereThePositionComesFrom)
{
    const PositionLabelCase &row = GetParam();
    BoatState state;
    state.positionOrigin = row.origin;
    if (row.hasPoint) {
        TelemetryPoint point;
        point.provider = row.provider;
        point.source = row.source;
        serverPoint = point;
    }
    EXPECT_EQ(model->positionLabel(state), QString::fromUtf8(row.label));
}

// Local instruments win over any server point, so the provider in the first row is ignored. For a
// server position, a known provider decides before the source; without one, the source "ais" gives
// the general AIS label. Another provider with another source gets the last label.
const PositionLabelCase kPositionLabelCases[] = {
    {"local_instruments", TelemetryOrigin::NMEA, QStringLiteral("pelyr"), std::nullopt, true, "Position du bateau"},
    {"server_without_point", TelemetryOrigin::Server, std::nullopt, std::nullopt, false, "Position du bateau"},
    {"pelyr", TelemetryOrigin::Server, QStringLiteral("pelyr"), QStringLiteral("ais"), true, "Position AIS · Pelyr"},
    {"aisstream", TelemetryOrigin::Server, QStringLiteral("aisstream"), std::nullopt, true, "Position AIS · AISStream"},
    {"shipfinder", TelemetryOrigin::Server, QStringLiteral("shipfinder"), std::nullopt, true, "Position AIS · ShipFinder"},
    {"ais_without_provider", TelemetryOrigin::Server, std::nullopt, QStringLiteral("ais"), true, "Position AIS"},
    {"anything_else", TelemetryOrigin::Server, QStringLiteral("other"), QStringLiteral("gps"), true, "Position Zav Aravori"},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingPositionLabelTest, ::testing::ValuesIn(kPositionLabelCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RoutingFormTest, TheDirectDistanceFollowsTheCourse)
{
    // Without an arrival there is no course, and the distance is 0 rather than an error.
    EXPECT_EQ(model->directDistanceNm(), 0);
    model->setOrigin({43, 5, QStringLiteral("A")}, false);
    model->setDestination({43, 6, QStringLiteral("B")}, false);
    // One degree of longitude at 43 N is about 60 × cos 43° = 60 × 0.731 = 43.9 nautical miles.
    EXPECT_NEAR(model->directDistanceNm(), 43.9, 0.05);
    model->setDestination({43, 5, QStringLiteral("A")}, false); // same point as the start
    EXPECT_EQ(model->directDistanceNm(), 0);
}

TEST_F(RoutingFormTest, ALibraryPointTakesTheDefaultsAndClearsTheSelection)
{
    // Only the device store is filled, so its soft kind and radius of 1 must reach the library
    // point as they would a picked one.
    device[RoutingModel::kWaypointStateKey] = R"({"defaultKind":"soft","softRadiusNm":1})";
    model->selectedRouteId.set(QStringLiteral("r"));
    giveResult();
    model->addLibraryWaypoint({43.2, 5.1, QStringLiteral("Planier")});
    ASSERT_EQ(model->waypoints.peek().size(), 1u);
    EXPECT_EQ(model->waypoints.peek().front().name, QStringLiteral("Planier"));
    EXPECT_EQ(model->waypoints.peek().front().radiusNm, 1.0);
    EXPECT_FALSE(model->selectedRouteId.peek());
    EXPECT_FALSE(model->result.peek());
    // A full list refuses a library point as well: the size stays at 8.
    fillWaypoints(8);
    model->addLibraryWaypoint({43.2, 5.1, QStringLiteral("Planier")});
    EXPECT_EQ(model->waypoints.peek().size(), 8u);
}

} // namespace

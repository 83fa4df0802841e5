// The texts of the target bar: the choice of its target, the target card from the boat, the
// metric strip at instants of a route, the long-press menu and the cards of what was clicked
// on the map (waypoint, zone, route point, planned position).
#include "Core/Fmt.h"
#include "NavLayerFixture.h"

#include "Waypoints/RouteMetric.h"
#include "Waypoints/TargetBarTexts.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr double kBarNaN = std::numeric_limits<double>::quiet_NaN();
constexpr auto kBarRowName = [](const auto &row) { return std::string(row.param.name); };
/** 12:00 in Paris, summer time. */
const QDateTime kBarNoon = QDateTime::fromString(u"2026-06-01T10:00:00Z"_s, Qt::ISODate);

// Flattens the readings to "label=value | label=value", so one string comparison covers their
// order, labels, values and number.
QString barReadingsText(const std::vector<TargetBarTexts::Reading> &readings)
{
    QStringList parts;
    for (const auto &r : readings)
        parts.append(r.label + u'=' + r.value);
    return parts.join(u" | ");
}

/** Two points an hour apart from noon, the wind building from 10 to 20 kn, the second under engine. */
ActiveNavigationRoute barTwoPointRoute()
{
    ActiveNavigationRoute route = eastboundRoute(u"r"_s, 2, kBarNoon.toMSecsSinceEpoch());
    route.name = u"Groix"_s;
    auto &a = route.waypoints[0];
    auto &b = route.waypoints[1];
    a.sogKn = 4;
    b.sogKn = 6;
    a.twsKn = 10;
    b.twsKn = 20;
    // Negative angles put the wind on the port side. The TWA texts drop the sign (40, not -40),
    // while the apparent wind derived from it keeps a side letter.
    a.twaDeg = -40;
    b.twaDeg = -60;
    a.stwKn = 5;
    b.stwKn = 5;
    // Only the first point has a gust, which lets the strip show what happens when a value is
    // known at one end of a leg and not at the other.
    a.gustKn = 14;
    a.waveM = 1.2;
    b.waveM = 1.6;
    // The first point has a sail and the second runs the engine, so the sail metric must change
    // from one to the other along the leg.
    b.engine = true;
    a.sail = u"Génois"_s;
    return route;
}

// The choice of the target.

TEST(TargetBarChoiceTest, GotoFirstThenTheFollowedRoutesPointInsideIt)
{
    const ActiveNavigationRoute route = barTwoPointRoute();
    const SavedWaypoint wp{u"w"_s, u"Roche"_s, 47.5, -3};
    // The route and a valid index are given as well, so this shows that an active goto wins over
    // the followed route.
    const auto gotoTarget = TargetBarTexts::chooseTarget(wp, &route, 1);
    ASSERT_TRUE(gotoTarget);
    EXPECT_EQ(*gotoTarget, (TargetBarTexts::Target{u"Roche"_s, 47.5, -3, true, std::nullopt}));
    const auto point = TargetBarTexts::chooseTarget(std::nullopt, &route, 1);
    ASSERT_TRUE(point);
    // A point without a name of its own is called by its place counted from one, in two digits:
    // index 1 is "WP 02". The flag is false because this is no goto, and the route's name comes
    // along.
    EXPECT_EQ(*point, (TargetBarTexts::Target{u"WP 02"_s, 47, -3.9, false, u"Groix"_s}));
    EXPECT_FALSE(TargetBarTexts::chooseTarget(std::nullopt, nullptr, 0));
    EXPECT_FALSE(TargetBarTexts::chooseTarget(std::nullopt, &route, std::nullopt));
    // Valid indexes for two points are 0 and 1. An index equal to the size and a negative one give
    // no target instead of reading outside the list.
    EXPECT_FALSE(TargetBarTexts::chooseTarget(std::nullopt, &route, 2));
    EXPECT_FALSE(TargetBarTexts::chooseTarget(std::nullopt, &route, -1));
}

// The target card: the target lies 0.5° north of the boat, 30.0 NM away.

struct TargetCardCase
{
    const char *name;
    BoatState boat;
    bool compact;
    // The expected readings as barReadingsText writes them.
    const char *readings;
};

// With position false the coordinates stay unset, which is how a boat without a fix is described;
// speed and course can still be known.
BoatState barBoat(std::optional<double> sog, std::optional<double> cog, bool position = true)
{
    BoatState boat;
    if (position) {
        boat.lat = 47;
        boat.lon = -3;
    }
    boat.sog = sog;
    boat.cog = cog;
    boat.date = kBarNoon;
    return boat;
}

class TargetCardTest : public ::testing::TestWithParam<TargetCardCase>
{
};

TEST_P(TargetCardTest, ReadsBearingDistanceArrivalAndVmg)
{
    // 0.5° of latitude at 60 NM per degree is 30 NM, on the same meridian as the boat, so the
    // bearing is due north.
    const TargetBarTexts::Target target{u"Roche"_s, 47.5, -3, true, std::nullopt};
    const auto card = TargetBarTexts::targetCard(target, GetParam().boat, kBarNoon, GetParam().compact, 0);
    EXPECT_EQ(card.caption, u"GOTO"_s);
    EXPECT_EQ(card.name, u"Roche"_s);
    EXPECT_EQ(barReadingsText(card.readings).toStdString(), GetParam().readings);
}

// The arrival comes from the speed towards the target: 30 NM at 6 kn is 5 h, and noon plus 5 h is
// 17:00. Heading south at 0.8 kn gives a VMG of -0.8 and no arrival. At 0.05 kn the boat does
// close in and the VMG rounds to 0,1 kn, yet that is too slow for an arrival to be given. Without
// a position nothing can be computed; without speed or course the bearing and distance remain.
INSTANTIATE_TEST_SUITE_P(
    Rows, TargetCardTest,
    ::testing::Values(
        TargetCardCase{"NoPosition", barBoat(6, 0, false), false, "BRG=— | DTW=— | ETA=— | VMG=—"},
        TargetCardCase{"NoSpeed", barBoat(std::nullopt, 0), false, "BRG=000° | DTW=30,0 NM | ETA=— | VMG=—"},
        TargetCardCase{"NaNCourse", barBoat(6, kBarNaN), false, "BRG=000° | DTW=30,0 NM | ETA=— | VMG=—"},
        TargetCardCase{"Closing", barBoat(6, 0), false, "BRG=000° | DTW=30,0 NM | ETA=5 h · 17:00 | VMG=6,0 kn"},
        TargetCardCase{"DriftingAway", barBoat(0.8, 180), false, "BRG=000° | DTW=30,0 NM | ETA=— | VMG=-0,8 kn"},
        TargetCardCase{"BarelyClosing", barBoat(0.05, 0), false, "BRG=000° | DTW=30,0 NM | ETA=— | VMG=0,1 kn"},
        TargetCardCase{"CompactHasNoVmg", barBoat(6, 0), true, "BRG=000° | DTW=30,0 NM | ETA=5 h · 17:00"}),
    kBarRowName);

TEST(TargetBarMinutesTest, TheArrivalFollowsTheRoundedMinutes)
{
    // Builds a navigation result whose duration and arrival date agree, both counted from noon.
    const auto nav = [](double minutes) {
        return NavGeo::WaypointNavigation{1, 0, 1, minutes, kBarNoon.addSecs(qint64(minutes * 60))};
    };
    EXPECT_EQ(TargetBarTexts::minutesLabel(nav(42)), u"42 min · 12:42"_s);
    EXPECT_EQ(TargetBarTexts::minutesLabel(nav(125)), u"2 h 05 · 14:05"_s);
    EXPECT_EQ(TargetBarTexts::minutesLabel(nav(0.3)), u"0 min · 12:00"_s);
    // 59.6 min rounds to 60 and reads "1 h", while the arrival at 12:59:36 is shown as 12:59. The
    // duration is rounded but the clock time drops its seconds, so the two can differ by a minute.
    EXPECT_EQ(TargetBarTexts::minutesLabel(nav(59.6)), u"1 h · 12:59"_s);
    // A known distance with no duration gives the same dash as having no navigation at all.
    EXPECT_EQ(TargetBarTexts::minutesLabel(NavGeo::WaypointNavigation{1, 0, 0, std::nullopt, std::nullopt}), u"—"_s);
    EXPECT_EQ(TargetBarTexts::minutesLabel(std::nullopt), u"—"_s);
}

// The metric strip: the stored preference read, the values at an instant of the route.

struct MetricStripCase
{
    const char *name;
    /** The stored preference as JSON text; empty for none. */
    const char *stored;
    /** Seconds after the first point. */
    qint64 at;
    // The chips joined as "label=value unit"; empty when no chip is expected.
    const char *chips;
};

class MetricStripTest : public ::testing::TestWithParam<MetricStripCase>
{
};

// Goes from the stored JSON to the valid keys, then from the keys and the interpolated instant to
// the chips, so a row can fail on either the preference or the values.
TEST_P(MetricStripTest, ShowsTheChosenMetricsAtTheInstant)
{
    const ActiveNavigationRoute route = barTwoPointRoute();
    const auto instant = RouteInstant::at(route.waypoints, kBarNoon.addSecs(GetParam().at));
    ASSERT_TRUE(instant);
    // Left without a value when the row's text is empty, which stands for a user who never chose
    // and gets the default metrics. This is not the same as "[]", a choice of no metric, which
    // shows an empty strip.
    std::optional<JSONValue> stored;
    if (*GetParam().stored)
        stored = JSONValue::from(QByteArray(GetParam().stored));
    QStringList texts;
    for (const auto &chip : TargetBarTexts::metricChips(*instant, RouteMetric::validKeys(stored)))
        texts.append(chip.label + u'=' + chip.value + (chip.unit.isEmpty() ? QString() : u' ' + chip.unit));
    EXPECT_EQ(texts.join(u" | ").toStdString(), GetParam().chips);
}

// Halfway, at 1800 s of 3600, the values are averages: SOG (4 + 6) / 2 = 5, TWS 15, TWA 50. The
// gust has no second value and keeps its 14. Times outside the route take the nearest end. From
// ["tws","tws","eta",3,"aws"] the repeat, the unknown key and the number go, leaving two chips.
// The AWS comes from TWS 10, TWA -40 and STW 5: 6.43 kn across and 12.66 ahead make 14.2 kn at 27°
// to port. At 2000 s the second point is the nearer one, hence "Moteur".
INSTANTIATE_TEST_SUITE_P(
    Rows, MetricStripTest,
    ::testing::Values(
        MetricStripCase{"DefaultAtDeparture", "", 0, "SOG=4,0 kn | TWS=10,0 kn | Rafale=14,0 kn | TWA=40 ° | Mer=1,2 m"},
        MetricStripCase{"HalfWay", "", 1800, "SOG=5,0 kn | TWS=15,0 kn | Rafale=14,0 kn | TWA=50 ° | Mer=1,4 m"},
        MetricStripCase{"BeforeDeparture", "", -7200, "SOG=4,0 kn | TWS=10,0 kn | Rafale=14,0 kn | TWA=40 ° | Mer=1,2 m"},
        MetricStripCase{"AfterArrival", "", 86400, "SOG=6,0 kn | TWS=20,0 kn | Rafale=— | TWA=60 ° | Mer=1,6 m"},
        MetricStripCase{"RepeatsAndUnknownDropped", R"(["tws","tws","eta",3,"aws"])", 0, "TWS=10,0 kn | AWS=14,2 kn"},
        MetricStripCase{"CutAtEight",
                        R"(["sog","tws","gust","twa","wave","cog","cap","stw","twd","awa"])", 0,
                        "SOG=4,0 kn | TWS=10,0 kn | Rafale=14,0 kn | TWA=40 ° | Mer=1,2 m | COG=090 ° | Cap=— | STW=5,0 kn"},
        MetricStripCase{"EmptyArrayShowsNone", "[]", 0, ""},
        MetricStripCase{"TextIsNotAList", R"("sog")", 0,
                        "SOG=4,0 kn | TWS=10,0 kn | Rafale=14,0 kn | TWA=40 ° | Mer=1,2 m"},
        MetricStripCase{"ApparentWindToPort", R"(["awa"])", 0, "AWA=27 B °"},
        MetricStripCase{"SailThenEngine", R"(["sail"])", 0, "Voile=Génois"},
        MetricStripCase{"UnderEngineAfterHalfWay", R"(["sail"])", 2000, "Voile=Moteur"}),
    kBarRowName);

TEST(MetricStripTest, MissingValuesShowADashWithoutUnit)
{
    ActiveNavigationRoute route = eastboundRoute(u"r"_s, 2, kBarNoon.toMSecsSinceEpoch());
    // This NaN has to be treated like the wind, gust and sea values the route doesn't have.
    route.waypoints[0].sogKn = kBarNaN;
    const auto instant = RouteInstant::at(route.waypoints, kBarNoon);
    ASSERT_TRUE(instant);
    const auto chips = TargetBarTexts::metricChips(*instant, RouteMetric::defaultKeys());
    // Stops the test if the list has another size; with an empty list the loop below would check
    // nothing and pass.
    ASSERT_EQ(chips.size(), 5u);
    for (const auto &chip : chips) {
        EXPECT_EQ(chip.value, u"—"_s) << chip.key.toStdString();
        EXPECT_TRUE(chip.unit.isEmpty()) << chip.key.toStdString();
    }
}

// The long-press menu.

TEST(TargetBarLongPressTest, PositionInDecimalDegreesAndZoneActionBelowTheMaximum)
{
    // Compared with Fmt::coordinate instead of a literal, so the menu must follow the shared
    // format wherever that goes.
    EXPECT_EQ(TargetBarTexts::position(43.123456, 5.987654), Fmt::coordinate(43.123456, 5.987654));
    EXPECT_EQ(TargetBarTexts::position(47.382914, -3.012449), Fmt::coordinate(47.382914, -3.012449));
    // One unusable coordinate is enough to replace the whole position by a dash.
    EXPECT_EQ(TargetBarTexts::position(kBarNaN, 1), u"—"_s);
    WaypointLibrary library;
    // No zone list at all counts as room for a zone.
    library.zones.reset();
    EXPECT_TRUE(TargetBarTexts::offersZone(library));
    // Makes 29 default zones. One more can still be added, and the 30 reached after emplace_back
    // is the maximum, where the action goes away.
    library.zones.emplace(29);
    EXPECT_TRUE(TargetBarTexts::offersZone(library));
    library.zones->emplace_back();
    EXPECT_FALSE(TargetBarTexts::offersZone(library));
}

// The waypoint and zone cards.

TEST(TargetBarWaypointCardTest, RangeAndCornerFollowTheBoatAndTheGoto)
{
    // An unnamed waypoint that is the active goto, so the title has to fall back on "Waypoint" and
    // the button has to offer to stop.
    SavedWaypoint wp{u"w"_s, QString(), 47.5, -3, true, WaypointSymbol::Anchor};
    // Without the boat's position there is no range, and a sentence takes its place. The corner
    // then shows the symbol's name even though the goto is active.
    auto card = TargetBarTexts::waypointCard(wp, barBoat(std::nullopt, std::nullopt, false), kBarNoon);
    EXPECT_EQ(card.title, u"Waypoint"_s);
    EXPECT_TRUE(card.range.empty());
    EXPECT_EQ(card.noRangeText, u"Position du bateau inconnue."_s);
    EXPECT_EQ(card.corner, u"Mouillage"_s);
    EXPECT_EQ(card.gotoLabel, u"Stop GOTO"_s);
    EXPECT_EQ(card.position, u"47°30,000 N  003°00,000 W"_s);

    // With a position, the corner of an active waypoint becomes its duration and arrival: 30 NM at
    // 6 kn, 5 h after noon.
    card = TargetBarTexts::waypointCard(wp, barBoat(6, 0), kBarNoon);
    EXPECT_EQ(barReadingsText(card.range), u"Distance=30,0 NM | Relèvement=000°"_s);
    EXPECT_TRUE(card.noRangeText.isEmpty());
    EXPECT_EQ(card.corner, u"5 h · 17:00"_s);
    // The position is known but the speed isn't. The corner shows a dash for the arrival and does
    // not go back to the symbol.
    card = TargetBarTexts::waypointCard(wp, barBoat(std::nullopt, 0), kBarNoon);
    EXPECT_EQ(card.corner, u"—"_s);

    // Once the waypoint is no longer the goto, the corner names the symbol again, although an
    // arrival could be computed for this boat.
    wp.active = false;
    wp.name = u"Roche"_s;
    card = TargetBarTexts::waypointCard(wp, barBoat(6, 0), kBarNoon);
    EXPECT_EQ(card.title, u"Roche"_s);
    EXPECT_EQ(card.corner, u"Mouillage"_s);
    EXPECT_EQ(card.gotoLabel, u"GOTO"_s);
}

TEST(TargetBarZoneCardTest, CommentListAndCorners)
{
    WaypointLibrary library;
    // The zone below points to the second list, so taking the first or default one would fail.
    library.zoneLists = std::vector<ZoneList>{{u"default"_s, u"Mes zones"_s, true}, {u"l2"_s, u"Parcs"_s, true}};
    ExclusionZone zone;
    // An unnamed zone keeps an empty title, unlike a waypoint, which gets a generic one.
    zone.name = QString();
    zone.listId = u"l2"_s;
    zone.points.resize(6);
    auto card = TargetBarTexts::zoneCard(zone, library);
    EXPECT_EQ(card.title, QString());
    EXPECT_EQ(card.comment, u"Pas de commentaire."_s);
    // Tells the placeholder sentence from a comment the user wrote, since both arrive in the same
    // text field.
    EXPECT_TRUE(card.commentMissing);
    EXPECT_EQ(card.listName, u"Parcs"_s);
    EXPECT_EQ(card.corners, u"6 points"_s);
    zone.comment = u"Réserve"_s;
    // A list id the library doesn't know leaves the list name empty; the card is still built.
    zone.listId = u"gone"_s;
    card = TargetBarTexts::zoneCard(zone, library);
    EXPECT_EQ(card.comment, u"Réserve"_s);
    EXPECT_FALSE(card.commentMissing);
    EXPECT_TRUE(card.listName.isEmpty());
}

// The route point card.

struct RoutePointCase
{
    const char *name;
    // Applied to the first waypoint after the shared wind and speed values are set, so a row
    // states only what differs from the plain case.
    std::function<void(NavigationRouteWaypoint &)> edit;
    const char *when;
    const char *relative;
    const char *readings;
    const char *details;
};

class RoutePointCardTest : public ::testing::TestWithParam<RoutePointCase>
{
};

// The plain apparent wind comes from TWS 12, TWA 110 and STW 6: 11.28 kn across and 6 - 4.10 =
// 1.90 ahead give 80.4°, shown as "80° tribord". The badge counts from one, so index 0 reads "1".
TEST_P(RoutePointCardTest, TimesReadingsAndDetails)
{
    ActiveNavigationRoute route = eastboundRoute(u"r"_s, 2, kBarNoon.toMSecsSinceEpoch());
    // A reference into the route's own list: the edits reach the card because it is built from the
    // same route, and the list must not grow while the reference is in use.
    NavigationRouteWaypoint &p = route.waypoints[0];
    p.twsKn = 12;
    p.twdFromDeg = 245;
    p.twaDeg = 110;
    p.stwKn = 6;
    GetParam().edit(p);
    const auto card = TargetBarTexts::routePointCard(route, 0, false, kBarNoon);
    EXPECT_EQ(card.badge, u"1"_s);
    EXPECT_EQ(card.when.toStdString(), GetParam().when);
    EXPECT_EQ(card.relative.toStdString(), GetParam().relative);
    EXPECT_EQ(barReadingsText(card.readings).toStdString(), GetParam().readings);
    EXPECT_EQ(card.details.toStdString(), GetParam().details);
}

// ETAs are given in UTC and shown in Paris time, so 08:30Z reads 10:30. The relative text rounds
// to the nearest minute, which makes 29 s "maintenant" and 30 s "dans 1 min". An unreadable ETA
// gives a dash for the date and an empty relative text.
INSTANTIATE_TEST_SUITE_P(
    Rows, RoutePointCardTest,
    ::testing::Values(
        RoutePointCase{"Plain", [](auto &) {}, "lun. 01/06 12:00", "maintenant",
                       "Cap=090° | SOG=4,0 kn | Vent=12 kn 245°", "AWA 80° tribord · TWA 110° · Largue · Voile"},
        RoutePointCase{"TwentyNineSeconds", [](auto &p) { p.eta = u"2026-06-01T10:00:29Z"_s; }, "lun. 01/06 12:00",
                       "maintenant", "Cap=090° | SOG=4,0 kn | Vent=12 kn 245°", "AWA 80° tribord · TWA 110° · Largue · Voile"},
        RoutePointCase{"ThirtySeconds", [](auto &p) { p.eta = u"2026-06-01T10:00:30Z"_s; }, "lun. 01/06 12:00",
                       "dans 1 min", "Cap=090° | SOG=4,0 kn | Vent=12 kn 245°", "AWA 80° tribord · TWA 110° · Largue · Voile"},
        RoutePointCase{"NinetyMinutesAgo", [](auto &p) { p.eta = u"2026-06-01T08:30:00.000Z"_s; }, "lun. 01/06 10:30",
                       "il y a 1 h 30", "Cap=090° | SOG=4,0 kn | Vent=12 kn 245°",
                       "AWA 80° tribord · TWA 110° · Largue · Voile"},
        RoutePointCase{"TwoHoursAhead", [](auto &p) { p.eta = u"2026-06-01T12:00:00Z"_s; }, "lun. 01/06 14:00",
                       "dans 2 h", "Cap=090° | SOG=4,0 kn | Vent=12 kn 245°", "AWA 80° tribord · TWA 110° · Largue · Voile"},
        RoutePointCase{"UnreadableEta", [](auto &p) { p.eta = u"demain"_s; }, "—", "",
                       "Cap=090° | SOG=4,0 kn | Vent=12 kn 245°", "AWA 80° tribord · TWA 110° · Largue · Voile"},
        RoutePointCase{"NoWindShowsTheHint",
                       [](auto &p) {
                           // Without a true wind speed the details are empty as a whole, so the
                           // gust and the wave height set here must not appear.
                           p.twsKn.reset();
                           p.gustKn = 20;
                           p.waveM = 1;
                       },
                       "lun. 01/06 12:00", "maintenant", "Cap=090° | SOG=4,0 kn | Vent=—", ""},
        RoutePointCase{"WindWithoutDirection", [](auto &p) { p.twdFromDeg.reset(); }, "lun. 01/06 12:00", "maintenant",
                       "Cap=090° | SOG=4,0 kn | Vent=12 kn", "AWA 80° tribord · TWA 110° · Largue · Voile"},
        RoutePointCase{"EngineTwice",
                       [](auto &p) {
                           // The engine word replaces both the point of sail and the sail, which
                           // is why it appears twice. With TWA -30 the triangle gives 6 kn across
                           // and 16.4 ahead, about 20° to port.
                           p.engine = true;
                           p.twaDeg = -30;
                       },
                       "lun. 01/06 12:00", "maintenant", "Cap=090° | SOG=4,0 kn | Vent=12 kn 245°",
                       "AWA 20° bâbord · TWA 30° · Moteur · Moteur"},
        RoutePointCase{"EverythingAndAGybe",
                       [](auto &p) {
                           // 21.5 rounds up to 22 in the details, where gusts are whole knots,
                           // while waves and current keep one decimal.
                           p.gustKn = 21.5;
                           p.waveM = 1.5;
                           p.currentKn = 0.8;
                           p.sail = u"Spi"_s;
                           // The manoeuvre need not be exactly "gybe" to be read as one.
                           p.manoeuvre = u"gybe-ish"_s;
                           // Rounds to 360 and must wrap to "000°".
                           p.headingDeg = 359.6;
                       },
                       "lun. 01/06 12:00", "maintenant", "Cap=000° | SOG=4,0 kn | Vent=12 kn 245°",
                       "AWA 80° tribord · TWA 110° · Rafales 22 kn · Mer 1,5 m · Courant 0,8 kn · Largue · Spi · Empannage"},
        RoutePointCase{"TackAndNegativeHeading",
                       [](auto &p) {
                           p.manoeuvre = u"tack"_s;
                           p.headingDeg = -10;
                           // With no speed through the water the apparent wind can't be computed,
                           // and its part is left out of the details instead of showing a dash.
                           p.stwKn.reset();
                       },
                       "lun. 01/06 12:00", "maintenant", "Cap=350° | SOG=4,0 kn | Vent=12 kn 245°",
                       "TWA 110° · Largue · Voile · Virement"},
        RoutePointCase{"DeadAheadApparentWindIsStarboard",
                       [](auto &p) {
                           // Nothing comes from the side here, so the angle is 0 and the side is
                           // starboard by convention, as for a wind from dead aft.
                           p.twaDeg = 0;
                       },
                       "lun. 01/06 12:00", "maintenant", "Cap=090° | SOG=4,0 kn | Vent=12 kn 245°",
                       "AWA 0° tribord · TWA 0° · Près · Voile"},
        RoutePointCase{"NotFiniteValues",
                       [](auto &p) {
                           // The heading and speed have fixed places on the card and turn into
                           // dashes; the gust is an optional detail and disappears.
                           p.sogKn = kBarNaN;
                           p.headingDeg = kBarNaN;
                           p.gustKn = kBarNaN;
                       },
                       "lun. 01/06 12:00", "maintenant", "Cap=— | SOG=— | Vent=12 kn 245°",
                       "AWA 80° tribord · TWA 110° · Largue · Voile"}),
    kBarRowName);

// Being the target shows both in the flag and in the label, where "Point visé" takes the place of
// the action that would aim at the point.
TEST(RoutePointCardTest, TheTargetSaysSoTwice)
{
    const ActiveNavigationRoute route = barTwoPointRoute();
    const auto target = TargetBarTexts::routePointCard(route, 1, true, kBarNoon);
    EXPECT_EQ(target.badge, u"2"_s);
    EXPECT_EQ(target.routeName, u"Groix"_s);
    EXPECT_TRUE(target.isTarget);
    EXPECT_EQ(target.actionLabel, u"Point visé"_s);
    EXPECT_EQ(TargetBarTexts::routePointCard(route, 1, false, kBarNoon).actionLabel, u"Aller à ce point"_s);
}

// The planned-position card.

TEST(ShadowCardTest, OneRowWithoutWindFourWithIt)
{
    ActiveNavigationRoute route = eastboundRoute(u"r"_s, 2, kBarNoon.toMSecsSinceEpoch());
    route.name = u"Groix"_s;
    auto instant = RouteInstant::at(route.waypoints, kBarNoon);
    ASSERT_TRUE(instant);
    // The route has no wind, so only two cells remain. Neither a heading nor a speed through the
    // water is known, and these double cells then show a single value without a slash.
    auto card = TargetBarTexts::shadowCard(route, *instant);
    EXPECT_EQ(card.title, u"Position prévue · Groix"_s);
    EXPECT_EQ(card.when, u"lun. 01/06 12:00"_s);
    EXPECT_EQ(barReadingsText(card.cells), u"Cap / COG=090° | STW / SOG=4,0 kn"_s);
    EXPECT_TRUE(card.details.isEmpty());

    // The instant is changed by hand, so its values no longer agree with one another. The card
    // must print them as they stand and not work the apparent wind out again from the triangle.
    instant->capDeg = 250;
    instant->stwKn = 6.2;
    instant->sogKn = 6.5;
    instant->twsKn = 14;
    instant->twdFromDeg = 245;
    instant->twaDeg = -110;
    // Zero has to pick a side too and reads "T" for starboard.
    instant->awaDeg = 0;
    instant->awsKn = 14.4;
    instant->detailed = true;
    instant->sail = u"Génois"_s;
    instant->manoeuvre = u"tack"_s;
    card = TargetBarTexts::shadowCard(route, *instant);
    EXPECT_EQ(barReadingsText(card.cells),
              u"Cap / COG=250° / 090° | STW / SOG=6,2 / 6,5 kn | Vent (TWS)=14,0 kn · 245° | Rafale=— | TWA=110° | "
              u"AWA / AWS=0° T · 14 kn | Mer=— | Courant=—"_s);
    EXPECT_EQ(card.details, u"Largue · Génois · Virement"_s);
    instant->awaDeg = -32;
    // Without its speed the AWA / AWS cell keeps the angle alone.
    instant->awsKn.reset();
    instant->engine = true;
    // Removing the true angle turns its cell into a dash and takes the point of sail out of the
    // details. The engine set just above replaces the sail, leaving "Moteur" and the manoeuvre.
    instant->twaDeg.reset();
    card = TargetBarTexts::shadowCard(route, *instant);
    // The cells keep a fixed order whatever is known: index 4 is the TWA and index 5 the AWA / AWS
    // pair.
    EXPECT_EQ(card.cells[5].value, u"32° B"_s);
    EXPECT_EQ(card.cells[4].value, u"—"_s);
    EXPECT_EQ(card.details, u"Moteur · Virement"_s);
}

} // namespace

// What the form's place blocks show: the library picker's groups and hints, the suggestions
// while typing, the places' names, the passage cards' texts and the route plans' summaries.
#include "Routing/UI/RtPlacesTexts.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// By default a visible waypoint of the list "default", the id that library() gives to its first
// list.
SavedWaypoint waypoint(const QString &id, const QString &name, double lat, double lng, const QString &list = u"default"_s,
                       bool visible = true)
{
    SavedWaypoint w;
    w.id = id;
    w.name = name;
    w.lat = lat;
    w.lng = lng;
    w.listId = list;
    w.visible = visible;
    return w;
}

WaypointList list(const QString &id, const QString &name, bool visible = true)
{
    WaypointList l;
    l.id = id;
    l.name = name;
    l.visible = visible;
    return l;
}

/** A library of two lists, one hidden, with a waypoint of an unknown list and unusable ones. */
WaypointLibrary library()
{
    WaypointLibrary lib;
    // "Bretagne" is hidden, and so is the waypoint "Étel" in it; both are still expected in the
    // picker, which does not look at visibility. The last three waypoints contain "Port" in their
    // names, so that a search for it would bring them up if their positions were not checked.
    lib.lists = {list(u"default"_s, u"Mes waypoints"_s), list(u"bzh"_s, u"Bretagne"_s, false)};
    lib.waypoints = {
        waypoint(u"a"_s, u"Port-Tudy"_s, 47.6447, -3.4462),
        waypoint(u"b"_s, u"Étel"_s, 47.6500, -3.2000, u"bzh"_s, false),
        waypoint(u"c"_s, u"Le Palais"_s, 47.3480, -3.1530, u"bzh"_s),
        waypoint(u"d"_s, u"Ailleurs"_s, 47.0, -3.0, u"gone"_s),
        waypoint(u"e"_s, u"Port sans position"_s, kNaN, -3.0),
        waypoint(u"f"_s, u"Port hors carte"_s, 91.0, -3.0),
        waypoint(u"g"_s, u"Port trop à l’est"_s, 47.0, 181.0),
    };
    return lib;
}

// Turns rows into short texts that a case can list: "# " for a caption, "✓ " for a waypoint
// already added, "+ " for one that can be added.
QStringList rowsOf(const RtPlacesTexts::PickerContent &content)
{
    QStringList rows;
    for (const RtPlacesTexts::PickerRow &row : content.rows)
        rows << (row.caption ? u"# "_s : row.added ? u"✓ "_s : u"+ "_s) + row.name;
    return rows;
}

// One search in library(). The hint is left empty in the cases that find rows, and added holds the
// places the form already uses.
struct PickerCase
{
    const char *name;
    QString query;
    QStringList rows;
    QString hint = {};
    std::vector<RouteLocation> added = {};
};

class PickerContentTest : public ::testing::TestWithParam<PickerCase>
{
};

TEST_P(PickerContentTest, GroupsByListAndMatchesTheSearch)
{
    const PickerCase &c = GetParam();
    const RtPlacesTexts::PickerContent content = RtPlacesTexts::pickerContent(library(), c.query, c.added);
    EXPECT_EQ(rowsOf(content), c.rows);
    EXPECT_EQ(content.hint, c.hint);
}

// "port " is trimmed to "port" and would match four waypoints, of which one has a usable position.
// A place counts as added when both coordinates differ by less than a millionth of a degree:
// 0.9e-6 on each axis passes under another name, while 1.01e-6 on one axis alone fails even under
// the same name.
INSTANTIATE_TEST_SUITE_P(
    Rows, PickerContentTest,
    ::testing::Values(
        PickerCase{"EveryListHiddenOnesToo", u""_s,
                   {u"# Mes waypoints"_s, u"+ Port-Tudy"_s, u"# Bretagne"_s, u"+ Étel"_s, u"+ Le Palais"_s}},
        PickerCase{"CaseIgnored", u"PORT"_s, {u"# Mes waypoints"_s, u"+ Port-Tudy"_s}},
        PickerCase{"SpacesAroundIgnored", u" \t port-tudy\u00a0 "_s, {u"# Mes waypoints"_s, u"+ Port-Tudy"_s}},
        PickerCase{"AccentsKept", u"etel"_s, {}, RtPlacesTexts::kNoResultText},
        PickerCase{"AccentMatchesItself", u"ÉTEL"_s, {u"# Bretagne"_s, u"+ Étel"_s}},
        PickerCase{"AListLeftEmptyLosesItsCaption", u"palais"_s, {u"# Bretagne"_s, u"+ Le Palais"_s}},
        PickerCase{"NothingMatches", u"zzz"_s, {}, RtPlacesTexts::kNoResultText},
        PickerCase{"WaypointOfNoListNeverShown", u"ailleurs"_s, {}, RtPlacesTexts::kNoResultText},
        PickerCase{"NaNAndOutOfRangeNeverOffered", u"port "_s, {u"# Mes waypoints"_s, u"+ Port-Tudy"_s}},
        PickerCase{"AddedBelowAMillionthOfADegree", u"tudy"_s, {u"# Mes waypoints"_s, u"✓ Port-Tudy"_s}, {},
                   {{47.6447 + 0.9e-6, -3.4462 - 0.9e-6, u"autre nom"_s}}},
        PickerCase{"AMillionthOfADegreeAwayIsNotAdded", u"tudy"_s, {u"# Mes waypoints"_s, u"+ Port-Tudy"_s}, {},
                   {{47.6447 + 1.01e-6, -3.4462, u"Port-Tudy"_s}, {47.6447, -3.4462 + 1.01e-6, u"Port-Tudy"_s}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PickerContent, AnEmptyLibraryAndOneWithoutItsListsSayDifferentThings)
{
    WaypointLibrary empty;
    // Emptied explicitly, so the test does not depend on what a new library starts with.
    empty.waypoints.clear();
    for (const QString &query : {u""_s, u"brest"_s})
        EXPECT_EQ(RtPlacesTexts::pickerContent(empty, query, {}).hint, RtPlacesTexts::kEmptyLibraryText);

    WaypointLibrary orphans;
    orphans.lists.clear();
    orphans.waypoints = {waypoint(u"a"_s, u"Port-Tudy"_s, 47.6, -3.4)};
    // There is a waypoint, so the library is not empty, but no list to show it under: the hint is
    // the one of a search without result, even with no search text.
    EXPECT_EQ(RtPlacesTexts::pickerContent(orphans, {}, {}).hint, RtPlacesTexts::kNoResultText);
    // A list exists now, but the waypoint belongs to "default" and not to "other", so it still has
    // no group.
    orphans.lists = {list(u"other"_s, u"Autre"_s)};
    EXPECT_EQ(RtPlacesTexts::pickerContent(orphans, {}, {}).hint, RtPlacesTexts::kNoResultText);
}

// One state of a location field: the text typed, the name of the value it already holds, and
// whether it has the focus.
struct SuggestionCase
{
    const char *name;
    QString query;
    QString valueName;
    bool focused;
    QStringList shown;
};

class SuggestionTest : public ::testing::TestWithParam<SuggestionCase>
{
};

TEST_P(SuggestionTest, FirstFiveOfTheLibraryWhileFocused)
{
    const SuggestionCase &c = GetParam();
    WaypointLibrary lib = library();
    // Six moorings, one more than the field suggests, added after the library's own waypoints.
    for (int i = 1; i <= 6; ++i)
        lib.waypoints.push_back(waypoint(u"m%1"_s.arg(i), u"Mouillage %1"_s.arg(i), 47.0 + i / 100.0, -3.0));
    // The lower-case names go by the same indices as lib.waypoints, so they are built after the
    // last waypoint is added.
    std::vector<QString> lower;
    for (const SavedWaypoint &w : lib.waypoints)
        lower.push_back(w.name.toLower());
    QStringList shown;
    // suggestions() returns indices into the waypoints, not copies of them.
    for (int i : RtPlacesTexts::suggestions(lower, lib.waypoints, c.query, c.valueName, c.focused))
        shown << lib.waypoints[size_t(i)].name;
    EXPECT_EQ(shown, c.shown);
}

// Suggestions stop when the text equals the value's own name without regard to case, and come back
// when it is one letter short: "le palai" against "Le Palais". The moorings come in library order,
// and the sixth is cut. A text of combining marks alone suggests nothing, like a blank one.
INSTANTIATE_TEST_SUITE_P(
    Rows, SuggestionTest,
    ::testing::Values(
        SuggestionCase{"NoneWithoutFocus", u"port"_s, {}, false, {}},
        SuggestionCase{"NoneForAnEmptyText", u"  "_s, {}, true, {}},
        SuggestionCase{"NoneWhileShowingTheValuesOwnName", u"le palais"_s, u"Le Palais"_s, true, {}},
        SuggestionCase{"OneMoreLetterBringsThemBack", u"le palai"_s, u"Le Palai"_s + u"s"_s, true, {u"Le Palais"_s}},
        SuggestionCase{"HiddenListSuggested", u"étel"_s, {}, true, {u"Étel"_s}},
        SuggestionCase{"UnusablePositionsNeverSuggested", u"port"_s, {}, true, {u"Port-Tudy"_s}},
        SuggestionCase{"FiveAtMost", u"mouillage"_s, {}, true,
                       {u"Mouillage 1"_s, u"Mouillage 2"_s, u"Mouillage 3"_s, u"Mouillage 4"_s, u"Mouillage 5"_s}},
        SuggestionCase{"OnlyCombiningMarks", u"\u0301\u0301"_s, {}, true, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// The name takes the region but not the country, which appears in the subtitle alone; a part that
// is missing leaves no separator behind.
TEST(PlaceTexts, NameTakesTheRegionSubtitleTheRegionAndCountry)
{
    RtGeocodingResult place;
    place.name = u"Brest"_s;
    EXPECT_EQ(RtPlacesTexts::placeName(place), u"Brest"_s);
    EXPECT_EQ(RtPlacesTexts::placeSubtitle(place), QString());
    place.country = u"France"_s;
    EXPECT_EQ(RtPlacesTexts::placeName(place), u"Brest"_s);
    EXPECT_EQ(RtPlacesTexts::placeSubtitle(place), u"France"_s);
    place.admin1 = u"Bretagne"_s;
    EXPECT_EQ(RtPlacesTexts::placeName(place), u"Brest, Bretagne"_s);
    EXPECT_EQ(RtPlacesTexts::placeSubtitle(place), u"Bretagne · France"_s);
}

TEST(PassageTexts, CounterKindAndRadius)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(RtPlacesTexts::passageCounter(0), u"Facultatif"_s);
    EXPECT_EQ(RtPlacesTexts::passageCounter(3), u"3/8"_s);
    EXPECT_EQ(RtPlacesTexts::passageHint(0), u"La route passe dans l’ordre par chaque point : exactement dessus (passage "
                                             u"exact) ou en traversant sa zone de 0,2 à 3 NM (zone de passage)."_s);
    RouteWaypoint point;
    // A point whose kind was not set is an exact passage.
    EXPECT_FALSE(RtPlacesTexts::isSoft(point));
    point.kind = u"Soft"_s;
    EXPECT_FALSE(RtPlacesTexts::isSoft(point));
    point.kind = u"soft"_s;
    EXPECT_TRUE(RtPlacesTexts::isSoft(point));
    // A zone without a radius shows the smallest one, 0.2.
    EXPECT_EQ(RtPlacesTexts::radiusText(point), u"0,2 NM"_s);
    // Above the range of 0.2 to 3 NM, so the text shows the upper end.
    point.radiusNm = 5;
    EXPECT_EQ(RtPlacesTexts::radiusText(point), u"3,0 NM"_s);
    // Rounded to a tenth, with a half going up: 0.25 gives 0.3, while 1.04 goes down to 1.0.
    EXPECT_DOUBLE_EQ(RtPlacesTexts::roundedRadius(0.25), 0.3);
    EXPECT_DOUBLE_EQ(RtPlacesTexts::roundedRadius(1.04), 1.0);
}

// A plan from Marseille, or from no fixed origin, to Porquerolles, with all its points at the same
// cape. Without a name of its own it takes its id as name.
WaypointRoutePlan plan(const QString &id, qint64 updatedAt, bool withOrigin, int points, const QString &name = {})
{
    WaypointRoutePlan p;
    p.id = id;
    p.name = name.isEmpty() ? id : name;
    if (withOrigin)
        p.origin = RoutePlanPoint{43.2941, 5.3723, u"Marseille, Vieux-Port"_s, {}, {}};
    for (int i = 0; i < points; ++i)
        p.waypoints.push_back(RoutePlanPoint{43.1, 5.9, u"Cap"_s, u"soft"_s, 0.5});
    p.destination = RoutePlanPoint{43.0, 6.2, u"Porquerolles, Hyères"_s, {}, {}};
    p.updatedAt = updatedAt;
    return p;
}

TEST(PlanTexts, SummariesNamesAndOrder)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(RtPlacesTexts::firstPart(u"Porquerolles, Hyères"_s), u"Porquerolles"_s);
    EXPECT_EQ(RtPlacesTexts::firstPart(u"Groix"_s), u"Groix"_s);

    // The same three positions that plan() uses, measured with the program's own functions: the
    // summary's wording is checked here, the distance itself further down.
    const QString distance = RtPlacesTexts::distanceText(
        RtPlacesTexts::legsNm({{43.2941, 5.3723}, {43.1, 5.9}, {43.0, 6.2}}));
    EXPECT_EQ(RtPlacesTexts::planSummary(plan(u"a"_s, 1, true, 1)),
              u"Marseille → Porquerolles · 1 point · "_s + distance + u" NM"_s);
    // Without an origin the length is unknown, so the summary has no distance; with no points
    // either it says "direct".
    EXPECT_EQ(RtPlacesTexts::planSummary(plan(u"a"_s, 1, false, 0)), u"Depuis la position → Porquerolles · direct"_s);
    EXPECT_EQ(RtPlacesTexts::planSummary(plan(u"a"_s, 1, false, 3)), u"Depuis la position → Porquerolles · 3 points"_s);
    // A single position makes no leg, so the length is zero and not an error.
    EXPECT_EQ(RtPlacesTexts::legsNm({{43.0, 5.0}}), 0.0);
    // A position that is not a number spoils the sum, and the text shows a dash in place of a
    // figure.
    EXPECT_EQ(RtPlacesTexts::distanceText(RtPlacesTexts::legsNm({{kNaN, 5.0}, {43.0, 6.0}})), u"—"_s);

    // the haversine over one degree of latitude
    EXPECT_NEAR(RtPlacesTexts::legsNm({{43.0, 5.0}, {44.0, 5.0}}), 6880.13 * std::atan2(std::sin(M_PI / 360), std::cos(M_PI / 360)), 1e-9);

    const RouteLocation origin{43.2941, 5.3723, u"Marseille"_s};
    const RouteLocation arrival{43.0, 6.2, u"Porquerolles"_s};
    EXPECT_TRUE(RtPlacesTexts::saveSummary(origin, {}, arrival).startsWith(u"0 points · "_s));
    EXPECT_TRUE(RtPlacesTexts::saveSummary(origin, {}, arrival).endsWith(u" NM direct"_s));
    // For a live start the first argument decides and the origin's name is not used: cutting it at
    // the comma would have given "Position GPS".
    EXPECT_EQ(RtPlacesTexts::defaultPlanName(true, u"Position GPS, bateau"_s, u"Porquerolles, Hyères"_s),
              u"Position → Porquerolles"_s);
    EXPECT_EQ(RtPlacesTexts::defaultPlanName(false, u"Marseille, Vieux-Port"_s, u"Porquerolles"_s),
              u"Marseille → Porquerolles"_s);

    // tie1 and tie2 have the same time and must keep the order they came in, so that equal plans
    // do not change places in the list.
    const std::vector<WaypointRoutePlan> sorted =
        RtPlacesTexts::newestFirst({plan(u"old"_s, 10, true, 0), plan(u"tie1"_s, 20, true, 0), plan(u"tie2"_s, 20, true, 0),
                                    plan(u"new"_s, 30, true, 0)});
    QStringList ids;
    for (const WaypointRoutePlan &p : sorted)
        ids << p.id;
    EXPECT_EQ(ids, (QStringList{u"new"_s, u"tie1"_s, u"tie2"_s, u"old"_s}));

    EXPECT_EQ(RtPlacesTexts::replaceQuestion(u"Tour"_s, 1), u"Remplacer le parcours « Tour » ?"_s);
    EXPECT_EQ(RtPlacesTexts::replaceQuestion(u"Tour"_s, 2), u"Remplacer les 2 parcours « Tour » ?"_s);
    // Tabs and wide spaces at the ends are cut, but a line break is not horizontal space and
    // stays.
    EXPECT_EQ(RtPlacesTexts::trimmedHorizontal(u"\t Tour \u2003"_s), u"Tour"_s);
    EXPECT_EQ(RtPlacesTexts::trimmedHorizontal(u"Tour\n"_s), u"Tour\n"_s);
}

TEST(PassageLocate, ByPlaceAndNameAtItsPositionFirst)
{
    const RouteWaypoint a{47.0, -3.0, u"A"_s, {}, {}};
    const RouteWaypoint b{47.1, -3.1, u"B"_s, {}, {}};
    const RouteWaypoint c{47.2, -3.2, u"C"_s, {}, {}};
    // Same place and name as b but another kind: a card drawn before its kind was changed must
    // still find its point.
    RouteWaypoint bSoft = b;
    bSoft.kind = u"soft"_s;
    // The index is where the card was drawn and is looked at first. When another point stands
    // there, as with {c, a, b}, the whole list is searched and b is found at 2.
    EXPECT_EQ(RtPlacesTexts::locate({a, b, c}, 1, b), 1u);
    EXPECT_EQ(RtPlacesTexts::locate({c, a, b}, 1, b), 2u);
    EXPECT_EQ(RtPlacesTexts::locate({a, bSoft}, 1, b), 1u);
    EXPECT_EQ(RtPlacesTexts::locate({a, c}, 1, b), std::nullopt);
    // Two identical points: the remembered index decides, so the second card gets 1 and not the
    // first match at 0.
    EXPECT_EQ(RtPlacesTexts::locate({a, a}, 1, a), 1u);
}

} // namespace

// The rules of the exclusion zones panel and the zone draft editor, as tables: the search, the
// typed list names, the texts, the box a zone is centred on, and the library edits.
#include "Waypoints/ZoneRules.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// These tables and tests pin down the ZoneRules functions, which work on plain values with no
// store, map or window. Two builders supply the input: one makes a zone with a fixed stamp, the
// other a library with a known order of lists and zones. The edit table applies a change to a
// library and compares the whole result with an expected one, so an unintended change fails as
// well. The remaining tests feed zones, drafts and typed text to the rules and compare the French
// texts, flags, boxes and shortened drafts that come back.
ExclusionZone zoneRulesZone(const QString &id, const QString &name, const QString &listId = u"default"_s,
                            bool visible = true, const QString &comment = {})
{
    ExclusionZone zone;
    zone.id = id;
    zone.name = name;
    zone.comment = comment;
    zone.visible = visible;
    zone.listId = listId;
    // Three corners, the smallest number that hasEnoughCorners() accepts, and the count seen in
    // the "3 points" detail texts.
    zone.points = {{47.0, -3.0}, {47.2, -3.0}, {47.2, -3.3}};
    // A fixed stamp, so that an edit which touches it by mistake shows up when libraries are
    // compared.
    zone.updatedAt = 100;
    return zone;
}

// The query is given as typed; the test normalizes it before matching, so a row covers both steps
// together.
struct ZoneQueryCase
{
    std::string name;
    QString query;
    QString zoneName;
    QString comment;
    bool matches;
    friend void PrintTo(const ZoneQueryCase &c, std::ostream *os) { *os << c.name; }
};

class ZoneQueryTest : public ::testing::TestWithParam<ZoneQueryCase>
{
};

TEST_P(ZoneQueryTest, FindsByNameOrCommentWithoutCase)
{
    const ZoneQueryCase &c = GetParam();
    const ExclusionZone zone = zoneRulesZone(u"z"_s, c.zoneName, u"default"_s, true, c.comment);
    // matches() gets a query already passed through normalizedQuery(). For example "\t glénan  "
    // loses its outer blanks and is then found inside "Banc des Glénan" despite the capital. Only
    // spaces and tabs are trimmed: "banc\n" keeps its line feed and finds nothing.
    EXPECT_EQ(ZoneRules::matches(zone, ZoneRules::normalizedQuery(c.query)), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZoneQueryTest,
    ::testing::Values(ZoneQueryCase{"EmptyMatchesAll", u""_s, u"Banc"_s, u""_s, true},
                      ZoneQueryCase{"BlankMatchesAll", u" \t "_s, u"Banc"_s, u""_s, true},
                      ZoneQueryCase{"NameWithoutCase", u"BANC"_s, u"Banc des Glénan"_s, u""_s, true},
                      ZoneQueryCase{"SpacesAndTabsTrimmed", u"\t glénan  "_s, u"Banc des Glénan"_s, u""_s, true},
                      ZoneQueryCase{"CommentOnly", u"dangereux"_s, u"Zone 1"_s, u"Fonds dangereux"_s, true},
                      ZoneQueryCase{"NoAccentFolding", u"glenan"_s, u"Banc des Glénan"_s, u""_s, false},
                      ZoneQueryCase{"LineFeedNotTrimmed", u"banc\n"_s, u"Banc"_s, u""_s, false},
                      ZoneQueryCase{"InnerSpaceKept", u"banc des"_s, u"Banc des Glénan"_s, u""_s, true},
                      ZoneQueryCase{"Absent", u"parc"_s, u"Banc"_s, u"roches"_s, false}),
    [](const auto &info) { return info.param.name; });

// `stored` is what the library would keep for `typed`; an all-blank name gives an empty text, not
// a default one.
struct ZoneListNameCase
{
    std::string name;
    QString typed;
    QString stored;
    friend void PrintTo(const ZoneListNameCase &c, std::ostream *os) { *os << c.name; }
};

class ZoneListNameTest : public ::testing::TestWithParam<ZoneListNameCase>
{
};

// The limit counts characters, not QChar units. After 59 letters the anchor takes one unit and the
// fish two, yet either one is the sixtieth character: "a" × 59 plus the fish is kept whole at 61
// units, and what follows is dropped.
TEST_P(ZoneListNameTest, TrimsSpacesAndTabsAndKeepsSixtyCharacters)
{
    EXPECT_EQ(ZoneRules::listName(GetParam().typed), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZoneListNameTest,
    ::testing::Values(ZoneListNameCase{"Plain", u"Glénan"_s, u"Glénan"_s},
                      ZoneListNameCase{"Blank", u"   \t "_s, u""_s},
                      ZoneListNameCase{"Trimmed", u"\t  Parcs  "_s, u"Parcs"_s},
                      ZoneListNameCase{"TrailingLineFeedKept", u"Parcs\n"_s, u"Parcs\n"_s},
                      ZoneListNameCase{"SeventyCut", QString(70, u'a'), QString(60, u'a')},
                      // a character outside the basic plane is never cut in half
                      ZoneListNameCase{"SymbolsCutWhole", QString(59, u'a') + u"⚓🐟🐟"_s, QString(59, u'a') + u"⚓"_s},
                      ZoneListNameCase{"FishCutWhole", QString(59, u'a') + u"🐟⚓"_s, QString(59, u'a') + u"🐟"_s}),
    [](const auto &info) { return info.param.name; });

// The rows sit on both sides of the three-corner minimum, where the text changes from what is
// missing to how to go on.
struct ZoneCornerCase
{
    std::string name;
    qsizetype count;
    QString text;
    bool enough;
    friend void PrintTo(const ZoneCornerCase &c, std::ostream *os) { *os << c.name; }
};

class ZoneCornerTest : public ::testing::TestWithParam<ZoneCornerCase>
{
};

TEST_P(ZoneCornerTest, SaysWhatIsStillNeeded)
{
    const ZoneCornerCase &c = GetParam();
    // Below three corners the text gives the remainder, 3 minus the count: one corner needs 2
    // more, two need 1 more. Zero has its own invitation, and one takes the singular "point".
    EXPECT_EQ(ZoneRules::cornerText(c.count), c.text);
    ZoneDraft draft;
    // Only the number of corners matters to the rule, so default points are enough.
    draft.points.resize(size_t(c.count));
    EXPECT_EQ(ZoneRules::hasEnoughCorners(draft), c.enough);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZoneCornerTest,
    ::testing::Values(ZoneCornerCase{"None", 0, u"Cliquez sur la carte pour poser les coins de la zone"_s, false},
                      ZoneCornerCase{"One", 1, u"1 point · encore 2 au minimum"_s, false},
                      ZoneCornerCase{"Two", 2, u"2 points · encore 1 au minimum"_s, false},
                      ZoneCornerCase{"Three", 3,
                                     u"3 points · cliquez pour en ajouter, glissez un point pour le déplacer"_s, true},
                      ZoneCornerCase{"Twelve", 12,
                                     u"12 points · cliquez pour en ajouter, glissez un point pour le déplacer"_s,
                                     true}),
    [](const auto &info) { return info.param.name; });

/** A library with two lists (one hidden) and three zones, one of them in the hidden list. */
WaypointLibrary zoneRulesLibrary()
{
    // The order is part of the contract: the expected libraries below reach zone "b" and list "l2"
    // by index 1, and the first zone by begin(). Zones "a" and "b" are visible by their own flag
    // and "c" is not, while "b" belongs to the hidden list.
    WaypointLibrary library;
    library.zoneLists = std::vector<ZoneList>{WaypointLibrary::defaultZoneList(), {u"l2"_s, u"Parcs"_s, false}};
    library.zones = std::vector<ExclusionZone>{zoneRulesZone(u"a"_s, u"Banc"_s),
                                               zoneRulesZone(u"b"_s, u"Parc A"_s, u"l2"_s),
                                               zoneRulesZone(u"c"_s, u"Roches"_s, u"default"_s, false)};
    return library;
}

// `before` and `after` are functions, so each test builds its own libraries when it runs and no
// row can see another's edits.
struct ZoneEditCase
{
    std::string name;
    std::function<WaypointLibrary()> before;
    std::function<void(WaypointLibrary &)> edit;
    std::function<WaypointLibrary()> after;
    friend void PrintTo(const ZoneEditCase &c, std::ostream *os) { *os << c.name; }
};

class ZoneEditTest : public ::testing::TestWithParam<ZoneEditCase>
{
};

TEST_P(ZoneEditTest, ChangesOnlyWhatTheEditNames)
{
    WaypointLibrary library = GetParam().before();
    GetParam().edit(library);
    // Whole libraries are compared, so the zones, lists and stamps that the edit doesn't name must
    // come through unchanged.
    EXPECT_EQ(library, GetParam().after());
}

// Removes the lists themselves, not just their entries: `zoneLists` is an optional, and some edits
// must cope with it being absent. Zone "b" still names "l2", which no longer has a list.
WaypointLibrary zoneRulesWithoutLists()
{
    WaypointLibrary library = zoneRulesLibrary();
    library.zoneLists.reset();
    return library;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZoneEditTest,
    ::testing::Values(
        ZoneEditCase{"ZoneToggleStampsOnlyThatZone", zoneRulesLibrary,
                     [](WaypointLibrary &l) {
                         // The last argument is the time to stamp. Zone "b" goes from visible to
                         // hidden and from 100 to 777, while "a" and "c" keep 100.
                         ZoneRules::patchZone(l, u"b"_s, [](ExclusionZone &z) { z.visible = !z.visible; }, 777);
                     },
                     [] {
                         WaypointLibrary l = zoneRulesLibrary();
                         (*l.zones)[1].visible = false;
                         (*l.zones)[1].updatedAt = 777;
                         return l;
                     }},
        ZoneEditCase{"ZonePatchOnAbsentZonesLeavesAnEmptyArray",
                     [] {
                         WaypointLibrary l;
                         // With the zones absent and an id that matches nothing, the patch must
                         // still leave the library equal to a default one.
                         l.zones.reset();
                         return l;
                     },
                     [](WaypointLibrary &l) { ZoneRules::patchZone(l, u"x"_s, [](ExclusionZone &) {}, 1); },
                     [] { return WaypointLibrary(); }},
        ZoneEditCase{"ListToggleWithoutListsStoresTheDefault", zoneRulesWithoutLists,
                     [](WaypointLibrary &l) {
                         // With no lists stored, the default list is first added and then patched,
                         // so its visible flag goes from true to false and the change has
                         // somewhere to be kept.
                         ZoneRules::patchList(l, u"default"_s, [](ZoneList &z) { z.visible = !z.visible; });
                     },
                     [] {
                         WaypointLibrary l = zoneRulesLibrary();
                         l.zoneLists = std::vector<ZoneList>{{u"default"_s, u"Mes zones"_s, false}};
                         return l;
                     }},
        ZoneEditCase{"ListRenameChangesNoZoneStamp", zoneRulesLibrary,
                     [](WaypointLibrary &l) {
                         // patchList() takes no time argument: renaming a list is not an edit of
                         // its zones, so "b" keeps its stamp of 100.
                         ZoneRules::patchList(l, u"l2"_s, [](ZoneList &z) { z.name = u"Réserves"_s; });
                     },
                     [] {
                         WaypointLibrary l = zoneRulesLibrary();
                         (*l.zoneLists)[1].name = u"Réserves"_s;
                         return l;
                     }},
        ZoneEditCase{"NewListAfterTheDefaultWhenNoneStored", zoneRulesWithoutLists,
                     [](WaypointLibrary &l) { ZoneRules::appendList(l, {u"n"_s, u"Neuve"_s, true}); },
                     [] {
                         WaypointLibrary l = zoneRulesLibrary();
                         l.zoneLists = std::vector<ZoneList>{WaypointLibrary::defaultZoneList(), {u"n"_s, u"Neuve"_s, true}};
                         return l;
                     }},
        ZoneEditCase{"ListDeleteMovesItsZonesUnchanged", zoneRulesLibrary,
                     [](WaypointLibrary &l) { ZoneRules::removeList(l, u"l2"_s); },
                     [] {
                         WaypointLibrary l = zoneRulesLibrary();
                         l.zoneLists = std::vector<ZoneList>{WaypointLibrary::defaultZoneList()};
                         (*l.zones)[1].listId = u"default"_s; // its stamp stays 100
                         return l;
                     }},
        ZoneEditCase{"DefaultListIsNeverDeleted", zoneRulesLibrary,
                     [](WaypointLibrary &l) { ZoneRules::removeList(l, u"default"_s); }, zoneRulesLibrary},
        ZoneEditCase{"ZoneRemoved", zoneRulesLibrary, [](WaypointLibrary &l) { ZoneRules::removeZone(l, u"a"_s); },
                     [] {
                         WaypointLibrary l = zoneRulesLibrary();
                         // Zone "a" is the first in the builder's order; the lists and the other
                         // two zones stay.
                         l.zones->erase(l.zones->begin());
                         return l;
                     }}),
    [](const auto &info) { return info.param.name; });

TEST(ZoneRulesTest, PanelTextsFollowTheLibraryAndTheDraft)
{
    WaypointLibrary library = zoneRulesLibrary();
    // the hidden list's visible zone counts as shown: the subtitle counts the zones' own flag
    EXPECT_EQ(ZoneRules::panelSubtitle(library), u"3 zones · 2 affichées"_s);
    EXPECT_EQ(ZoneRules::panelTitle(std::nullopt), u"Zones d’exclusion"_s);
    EXPECT_EQ(ZoneRules::panelTitle(ZoneDraft{}), u"Nouvelle zone"_s);
    // The draft's id alone separates the two titles: an empty draft is a new zone, one that
    // carries an id is an edit.
    EXPECT_EQ(ZoneRules::panelTitle(ZoneDraft{u"a"_s, {}, {}, {}, {}}), u"Modifier la zone"_s);
    // No text is needed while zones exist and nothing is searched. A search without a result and a
    // library without zones each have their own message.
    EXPECT_EQ(ZoneRules::emptyText(library, u""_s), QString());
    EXPECT_EQ(ZoneRules::emptyText(library, u"zzz"_s), u"Aucune zone trouvée."_s);
    EXPECT_EQ(ZoneRules::emptyText(WaypointLibrary(), u""_s),
              u"Aucune zone. Créez-en une en cliquant sur la carte pour poser ses coins."_s);

    const ExclusionZone hiddenList = (*library.zones)[1];
    // The second argument says whether the zone's list is shown. This zone is visible by its own
    // flag, so the result depends on the list: hidden, the zone is ignored; shown, the routing
    // avoids it.
    EXPECT_FALSE(ZoneRules::isActive(hiddenList, false));
    EXPECT_EQ(ZoneRules::zoneDetail(hiddenList, false), u"3 points · masquée, ignorée"_s);
    EXPECT_EQ(ZoneRules::zoneDetail(hiddenList, true), u"3 points · affichée, évitée par le routage"_s);
    EXPECT_EQ(ZoneRules::zoneDetail(zoneRulesZone(u"x"_s, u"X"_s, u"default"_s, true, u"Parc à huîtres"_s), true),
              u"Parc à huîtres"_s);

    // 29 zones leave room for one more, whatever their visibility; 30 do not
    library.zones->clear();
    // Even numbers are visible, so 15 of the 29 are shown and 14 hidden; a limit that counted only
    // shown zones would not be reached below.
    for (int i = 0; i < 29; ++i)
        library.zones->push_back(zoneRulesZone(QString::number(i), u"Z"_s, u"default"_s, i % 2 == 0));
    EXPECT_TRUE(ZoneRules::canAddZone(library));
    EXPECT_EQ(ZoneRules::newZoneText(library), u"Nouvelle zone d’exclusion"_s);
    // The thirtieth zone is hidden and in another list, and it still uses up the last place.
    library.zones->push_back(zoneRulesZone(u"last"_s, u"Z"_s, u"l2"_s, false));
    EXPECT_FALSE(ZoneRules::canAddZone(library));
    EXPECT_EQ(ZoneRules::newZoneText(library), u"Maximum atteint"_s);
    // An id is not enough to make a draft an edit: it must still be in the library. A draft whose
    // zone has gone counts as new, as does one without an id.
    EXPECT_FALSE(ZoneRules::isNewZone(ZoneDraft{u"last"_s, {}, {}, {}, {}}, library));
    EXPECT_TRUE(ZoneRules::isNewZone(ZoneDraft{u"gone"_s, {}, {}, {}, {}}, library));
    EXPECT_TRUE(ZoneRules::isNewZone(ZoneDraft{}, library));
}

TEST(ZoneRulesTest, CentringFitsTheBoxOfTheCorners)
{
    // Without corners there is no box, so callers must test the result before using it.
    EXPECT_FALSE(ZoneRules::bounds({}));
    const auto box = ZoneRules::bounds({{47.5, -3.2}, {47.1, -2.9}, {47.3, -3.6}});
    ASSERT_TRUE(box);
    // The order is south, west, north, east. Each side may come from a different corner: here 47.1
    // and -2.9 come from the second, -3.6 from the third and 47.5 from the first.
    EXPECT_EQ(*box, (ZoneRules::Bounds{47.1, -3.6, 47.5, -2.9}));
    EXPECT_EQ(ZoneRules::fitBoundsArguments(*box),
              JSONValue::object({{"south", 47.1}, {"west", -3.6}, {"north", 47.5}, {"east", -2.9}, {"padding", 60}}));
}

TEST(ZoneRulesTest, DraftCornersAndListChoice)
{
    ZoneDraft draft{std::nullopt, u"Banc"_s, u"Roches"_s, std::nullopt, {{1, 1}, {2, 2}, {3, 3}}};
    // A draft without a list shows the default one in the picker, so the choice is never blank.
    EXPECT_EQ(ZoneRules::pickerValue(draft), u"default"_s);
    draft.listId = u"l2"_s;
    EXPECT_EQ(ZoneRules::pickerValue(draft), u"l2"_s);
    // The shortened draft is returned and the argument keeps its three corners, so the next call
    // starts from the full draft again.
    const ZoneDraft shorter = ZoneRules::withoutLastCorner(draft);
    EXPECT_EQ(shorter.points, (std::vector<ZonePoint>{{1, 1}, {2, 2}}));
    const ZoneDraft cleared = ZoneRules::withoutCorners(draft);
    EXPECT_TRUE(cleared.points.empty());
    // Clearing the corners must not cost the user the rest of the form: name, comment and list
    // stay.
    EXPECT_EQ(cleared.name, u"Banc"_s);
    EXPECT_EQ(cleared.comment, u"Roches"_s);
    EXPECT_EQ(cleared.listId, u"l2"_s);
    // Removing a corner when none is left is allowed and changes nothing.
    EXPECT_TRUE(ZoneRules::withoutLastCorner(cleared).points.empty());
    // Qt reads a single "&" in a menu text as the mark of a shortcut letter and hides it; doubling
    // it makes the list's name show as typed.
    EXPECT_EQ(ZoneRules::menuText(u"Ports & abris"_s), u"Ports && abris"_s);
}

} // namespace

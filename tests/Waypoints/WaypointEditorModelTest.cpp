// The waypoint editor over a real navigation store and map layer: each control writes the
// layer's draft and reads it back, the typed position is checked only when saving, the
// placeholder and delete label come from the library, and saving, saving with GOTO and
// deleting close the draft.
#include "NavLayerFixture.h"

#include "Waypoints/WaypointEditorModel.h"

#include <QtTest/QSignalSpy>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Drives the editor the way a form would and checks the result in three places: the layer's draft,
// the store's library and the editor's own getters. A typical test opens a draft through the layer
// with newWaypoint or edit, changes it through the editor, then ends it with save, remove or
// cancelEditing. Editor, layer and store are shared by the whole fixture, so a test can also
// change the library behind the editor and see what it then reports. Signal spies are created
// after the setup steps, so that they count just the signals of the action under test.
class WaypointEditorModelTest : public NavLayerFixture
{
protected:
    // Dereferences layer and store while the fixture is being constructed, so the base constructor
    // has to fill them; SetUp would run too late.
    WaypointEditorModelTest()
        : editor(*layer, *store)
    {
    }

    // Looks the waypoint up by id at each call and returns null when it is absent. The pointer
    // refers to an element of the library's vector, so call again after a change to the library
    // instead of keeping it.
    [[nodiscard]] const SavedWaypoint *saved(const QString &id) const
    {
        for (const SavedWaypoint &waypoint : store->library().waypoints) {
            if (waypoint.id == id)
                return &waypoint;
        }
        return nullptr;
    }

    WaypointEditorModel editor;
};

// One edit made twice: edit goes through the editor, expect applies the intended effect to a plain
// copy of the draft. Comparing whole drafts also catches a control that disturbs another field.
struct EditorFieldCase
{
    // Ends up in the test's name, so it must be unique in the suite and hold letters, digits or
    // underscores only.
    const char *name;
    std::function<void(WaypointEditorModel &)> edit;
    /** The draft the layer should hold after the edit, from the one it held before. */
    std::function<void(WaypointDraft &)> expect;
    /** How many times the draft changes on the way. */
    int changes = 1;
};

// Adds only the parameter interface, because the fixture already brings in ::testing::Test and
// TestWithParam would add it a second time.
class WaypointEditorFieldTest : public WaypointEditorModelTest, public ::testing::WithParamInterface<EditorFieldCase>
{
};

TEST_P(WaypointEditorFieldTest, EachControlWritesTheWholeDraftToTheLayer)
{
    // The list l2 has to be in the library before the List row chooses it.
    store->updateLibrary([](WaypointLibrary &library) { library.lists.push_back({u"l2"_s, u"Mouillages"_s}); });
    layer->newWaypoint(47.5, -3.25);
    WaypointDraft expected = *layer->waypointDraft();
    // Created after newWaypoint, so opening the draft is not counted among the changes.
    QSignalSpy changed(&editor, &WaypointEditorModel::draftChanged);

    GetParam().edit(editor);
    GetParam().expect(expected);

    // Stops the test here if the draft is gone, since the next line dereferences the optional.
    ASSERT_TRUE(layer->waypointDraft());
    EXPECT_EQ(*layer->waypointDraft(), expected);
    EXPECT_EQ(editor.draft(), expected);
    EXPECT_EQ(changed.count(), GetParam().changes);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, WaypointEditorFieldTest,
    ::testing::Values(
        EditorFieldCase{"Name", [](WaypointEditorModel &e) { e.setName(u"Les Glénan"_s); },
                        [](WaypointDraft &d) { d.name = u"Les Glénan"_s; }},
        EditorFieldCase{"LatitudeKeptAsTyped", [](WaypointEditorModel &e) { e.setLat(u" 47,25 "_s); },
                        [](WaypointDraft &d) { d.lat = u" 47,25 "_s; }},
        EditorFieldCase{"LongitudeEvenUnreadable", [](WaypointEditorModel &e) { e.setLng(u"ouest"_s); },
                        [](WaypointDraft &d) { d.lng = u"ouest"_s; }},
        EditorFieldCase{"Symbol", [](WaypointEditorModel &e) { e.chooseSymbol(u"harbor"_s); },
                        [](WaypointDraft &d) { d.symbol = WaypointSymbol::Harbor; }},
        EditorFieldCase{"UnknownSymbolIsThePin",
                        [](WaypointEditorModel &e) {
                            // Moves away from the pin first. Without this step, ending on the pin
                            // could not be told from a choice that was ignored; it is also why
                            // this row expects two changes.
                            e.chooseSymbol(u"fish"_s);
                            e.chooseSymbol(u"baleine"_s);
                        },
                        [](WaypointDraft &d) { d.symbol = WaypointSymbol::Pin; }, 2},
        EditorFieldCase{"List", [](WaypointEditorModel &e) { e.chooseList(u"l2"_s); },
                        [](WaypointDraft &d) { d.listId = u"l2"_s; }}),
    [](const auto &info) { return std::string(info.param.name); });

// Covers the getters both without a draft, where they fall back to the pin and the default list,
// and with one.
TEST_F(WaypointEditorModelTest, ReadsTheDraftSymbolAndListsFromTheLayerAndLibrary)
{
    EXPECT_FALSE(editor.hasDraft());
    EXPECT_EQ(editor.symbol(), u"pin"_s) << "no draft reads as an empty one";
    EXPECT_EQ(editor.listId(), u"default"_s);

    // Added next to the default list, hence the two entries expected below, with the default one
    // first.
    store->updateLibrary([](WaypointLibrary &library) { library.lists.push_back({u"l2"_s, u"Mouillages"_s}); });
    layer->newWaypoint(std::nullopt, std::nullopt);
    editor.chooseSymbol(u"harbor"_s);
    EXPECT_TRUE(editor.hasDraft());
    EXPECT_EQ(editor.symbol(), u"harbor"_s);
    EXPECT_EQ(editor.symbolCaption(), u"Picto · Port"_s) << "before any save";
    const QVariantList lists = editor.lists();
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[0].toMap().value(u"id"_s), u"default"_s);
    EXPECT_EQ(lists[0].toMap().value(u"name"_s), u"Mes waypoints"_s);
    EXPECT_EQ(lists[1].toMap().value(u"name"_s), u"Mouillages"_s);
    QStringList symbols;
    for (const QVariant &symbol : editor.symbols())
        symbols << symbol.toMap().value(u"value"_s).toString();
    // Compares the order as well as the content, so adding or moving a symbol means updating this
    // list.
    EXPECT_EQ(symbols, (QStringList{u"pin"_s, u"anchor"_s, u"harbor"_s, u"flag"_s, u"buoy"_s, u"danger"_s,
                                    u"fish"_s, u"star"_s}));
}

// A typed position and the outcome of saving it; coordinates are text because the editor keeps
// what was typed until the save.
struct EditorSaveCase
{
    const char *name;
    QString lat;
    QString lng;
    bool picking;
    /** None when the draft is saved. */
    std::optional<QString> error;
};

class WaypointEditorSaveTest : public WaypointEditorModelTest, public ::testing::WithParamInterface<EditorSaveCase>
{
};

// Uses one body for both outcomes: a refusal must leave draft, library and done signal untouched,
// while a success must close the draft, stop the picking, store one waypoint and emit done once.
TEST_P(WaypointEditorSaveTest, ThePositionIsCheckedOnlyWhenSaving)
{
    const EditorSaveCase &row = GetParam();
    layer->newWaypoint(std::nullopt, std::nullopt);
    // Comes after newWaypoint, because opening a draft without a position already sets the layer
    // waiting for a tap and would override the row's value.
    layer->setPicking(row.picking);
    editor.setLat(row.lat);
    editor.setLng(row.lng);
    EXPECT_TRUE(editor.error().isEmpty()) << "nothing is checked while typing";
    // Copied after typing, so a refused save can be shown to keep the exact text, spaces included.
    const WaypointDraft typed = *layer->waypointDraft();
    QSignalSpy done(&editor, &WaypointEditorModel::done);

    const bool savedOk = editor.save(false);

    if (row.error) {
        EXPECT_FALSE(savedOk);
        EXPECT_EQ(editor.error(), *row.error);
        ASSERT_TRUE(layer->waypointDraft()) << "the form stays open";
        EXPECT_EQ(*layer->waypointDraft(), typed);
        EXPECT_TRUE(store->library().waypoints.empty());
        EXPECT_EQ(done.count(), 0);
    } else {
        EXPECT_TRUE(savedOk);
        EXPECT_TRUE(editor.error().isEmpty());
        EXPECT_FALSE(layer->waypointDraft());
        EXPECT_FALSE(layer->picking());
        ASSERT_EQ(store->library().waypoints.size(), 1U);
        // No name was typed, so the first waypoint of an empty library is numbered 1.
        EXPECT_EQ(store->library().waypoints[0].name, u"Waypoint 1"_s);
        EXPECT_EQ(done.count(), 1);
    }
}

// The limits themselves are accepted: -90 and 180 pass, 91 and -180.5 do not. The text "nan" gets
// the range message and not the unreadable one. An empty latitude is also a range error when the
// layer is not picking, whereas two empty fields while picking ask for the point to be placed. A
// hemisphere is read as a letter, N or O, but not as the word Nord.
INSTANTIATE_TEST_SUITE_P(
    Positions, WaypointEditorSaveTest,
    ::testing::Values(EditorSaveCase{"DecimalCommaWithSpaces", u" 47,25 "_s, u"-3.5"_s, false, std::nullopt},
                      EditorSaveCase{"Limits", u"-90"_s, u"180"_s, false, std::nullopt},
                      EditorSaveCase{"PlacedOnTheMapWhilePicking", u"47.1"_s, u"-3.1"_s, true, std::nullopt},
                      EditorSaveCase{"LatitudeAbove90", u"91"_s, u"-3.5"_s, false, NavDataLayer::kRangeText},
                      EditorSaveCase{"LongitudeBelow180", u"47"_s, u"-180.5"_s, false, NavDataLayer::kRangeText},
                      EditorSaveCase{"Word", u"nord"_s, u"-3.5"_s, false, NavDataLayer::kUnreadableText},
                      EditorSaveCase{"NotANumber", u"nan"_s, u"-3.5"_s, false, NavDataLayer::kRangeText},
                      EditorSaveCase{"DegreesAndMinutes", u"47°15'N"_s, u"-3.5"_s, false, std::nullopt},
                      EditorSaveCase{"DegreesAndMinutesSpaced", u"46° 12.5' N"_s, u"3° 20' O"_s, false, std::nullopt},
                      EditorSaveCase{"HemisphereAsAWord", u"46° 12.5' Nord"_s, u"-3.5"_s, false,
                                     NavDataLayer::kUnreadableText},
                      EditorSaveCase{"EmptyLatitude", u""_s, u"-3.5"_s, false, NavDataLayer::kRangeText},
                      EditorSaveCase{"NotPlacedYet", u""_s, u""_s, true, NavDataLayer::kPlaceText}),
    [](const auto &info) { return std::string(info.param.name); });

// Follows the number in the default name: with 12 waypoints a new draft shows 13 and an edited one
// 12.
TEST_F(WaypointEditorModelTest, PlaceholderCountsTheNewWaypointAndFocusWaitsForMapPicking)
{
    for (int i = 1; i <= 12; ++i)
        addWaypoint(QString::number(i), 47, -3);

    layer->newWaypoint(47.2, -3.2);
    EXPECT_EQ(editor.namePlaceholder(), u"Waypoint 13"_s);
    EXPECT_TRUE(editor.focusesName());
    EXPECT_FALSE(editor.canDelete());
    EXPECT_TRUE(editor.deleteLabel().isEmpty());
    // Replaces the open draft with one that has no position, which turns the name focus off.
    layer->newWaypoint(std::nullopt, std::nullopt);
    EXPECT_FALSE(editor.focusesName()) << "the map is waiting for a tap";

    layer->edit(*saved(u"4"_s));
    EXPECT_EQ(editor.namePlaceholder(), u"Waypoint 12"_s);
    EXPECT_FALSE(editor.focusesName());
    // Spaces alone count as no name, so the save falls back to a numbered one.
    editor.setName(u"   "_s);
    ASSERT_TRUE(editor.save(false));
    EXPECT_EQ(saved(u"4"_s)->name, u"Waypoint 13"_s) << "the saved name counts one more, as for a new one";
    // Still 12, because saving an edited waypoint replaces it in place.
    EXPECT_EQ(store->library().waypoints.size(), 12U);
}

TEST_F(WaypointEditorModelTest, SaveWithGotoLeavesOnlyTheSavedWaypointActive)
{
    // Starts out active, so the save with GOTO has something to switch off.
    addWaypoint(u"a"_s, 47, -3, true);
    addWaypoint(u"b"_s, 47.1, -3.1);
    layer->newWaypoint(47.3, -3.3);
    // The surrounding spaces are dropped on saving, as the name compared below shows.
    editor.setName(u"  Île de Sein  "_s);
    editor.chooseSymbol(u"danger"_s);

    ASSERT_TRUE(editor.save(true));

    std::vector<QString> active;
    for (const SavedWaypoint &waypoint : store->library().waypoints) {
        if (waypoint.active)
            active.push_back(waypoint.name);
    }
    EXPECT_EQ(active, std::vector<QString>{u"Île de Sein"_s});
    // A new waypoint is appended, so back() is the one just saved.
    EXPECT_EQ(store->library().waypoints.back().symbol, WaypointSymbol::Danger);
    EXPECT_DOUBLE_EQ(store->library().waypoints.back().lat, 47.3);
}

TEST_F(WaypointEditorModelTest, DeleteNamesTheWaypointAsSavedAndClosesTheDraft)
{
    addWaypoint(u"a"_s, 47, -3);
    addWaypoint(u"b"_s, 47.1, -3.1);
    layer->edit(*saved(u"a"_s));
    // Changes the draft only; the delete label must go on showing the name held in the library,
    // "Point a".
    editor.setName(u"Renommé"_s);
    EXPECT_TRUE(editor.canDelete());
    EXPECT_EQ(editor.deleteLabel(), u"Supprimer Point a"_s);
    QSignalSpy done(&editor, &WaypointEditorModel::done);

    editor.remove();

    EXPECT_EQ(saved(u"a"_s), nullptr);
    EXPECT_NE(saved(u"b"_s), nullptr);
    EXPECT_FALSE(layer->waypointDraft());
    EXPECT_EQ(done.count(), 1);
}

TEST_F(WaypointEditorModelTest, WaypointGoneMeanwhileHasNoDeleteAndIsSavedBackAsANewOne)
{
    addWaypoint(u"a"_s, 47, -3);
    layer->edit(*saved(u"a"_s));
    // Empties the library while the draft stays open, as a deletion from elsewhere would.
    store->updateLibrary([](WaypointLibrary &library) { library.waypoints.clear(); });
    EXPECT_FALSE(editor.canDelete());
    EXPECT_TRUE(editor.deleteLabel().isEmpty());

    ASSERT_TRUE(editor.save(false));

    // under a fresh id: the deleted one is remembered for the sync, which would drop it again
    ASSERT_EQ(store->library().waypoints.size(), 1U);
    EXPECT_NE(store->library().waypoints[0].id, u"a"_s);
    EXPECT_EQ(store->library().waypoints[0].name, u"Point a"_s);
}

TEST_F(WaypointEditorModelTest, RefusalStaysUntilTheNextSaveAndEndsWithTheDraft)
{
    layer->newWaypoint(std::nullopt, std::nullopt);
    layer->setPicking(false);
    editor.setLat(u"91"_s);
    editor.setLng(u"-3"_s);
    // Counts two signals over the whole test: one when the save is refused and one when cancelling
    // clears the message. Editing and the final successful save add none.
    QSignalSpy errorChanged(&editor, &WaypointEditorModel::errorChanged);
    EXPECT_FALSE(editor.save(false));
    EXPECT_EQ(editor.error(), NavDataLayer::kRangeText);

    editor.setLat(u"47"_s);
    EXPECT_EQ(editor.error(), NavDataLayer::kRangeText) << "editing does not clear it";
    editor.setLat(u"95"_s);
    layer->cancelEditing();
    EXPECT_TRUE(editor.error().isEmpty()) << "the next draft starts without it";

    layer->newWaypoint(47.5, -3.5);
    EXPECT_TRUE(editor.error().isEmpty());
    EXPECT_TRUE(editor.save(false));
    EXPECT_EQ(errorChanged.count(), 2);
}

// With no draft there is nothing to refuse, so save returns true and still emits done, even with
// GOTO asked for.
TEST_F(WaypointEditorModelTest, SaveWithoutDraftReportsNothingAndIsDone)
{
    QSignalSpy done(&editor, &WaypointEditorModel::done);
    EXPECT_TRUE(editor.save(true));
    EXPECT_TRUE(editor.error().isEmpty());
    EXPECT_EQ(done.count(), 1);
    EXPECT_TRUE(store->library().waypoints.empty());
}

} // namespace

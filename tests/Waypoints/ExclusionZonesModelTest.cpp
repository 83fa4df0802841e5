// The exclusion zones panel and the zone draft editor over a real navigation store and map
// layer: the lines they show, the library updates their actions make, the panel count, and
// the draft they edit together.
#include "NavLayerFixture.h"

#include "Waypoints/ExclusionZonesModel.h"
#include "Waypoints/ZoneDraftModel.h"
#include "Waypoints/ZoneRules.h"

#include <QtTest/QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Drives the panel's model and its draft editor against the store and map layer of the base
// fixture, with no window. Edits go in through the model, the layer or the store, and the checks
// then read the model's rows and texts or the library itself. Rows are flattened to text by
// lines(), so one comparison covers their order, folding, counts and state. Model and layer share
// a single draft: corners are added on the layer, names and texts in the editor, and saving files
// the zone in the store.
class ExclusionZonesModelTest : public NavLayerFixture
{
protected:
    // Dereferences store and layer while the test object is being built, so the base fixture has
    // to fill both in its own constructor; a SetUp() would run too late.
    ExclusionZonesModelTest()
        : model(*store, *layer)
    {
    }

    /** One line per row: "# list · N", "- empty" or "zone (active|idle)", folded headers marked "+". */
    QStringList lines() const
    {
        QStringList result;
        for (const ExclusionZonesModel::Row &row : model.rows()) {
            switch (row.kind) {
            case ExclusionZonesModel::Row::Kind::header:
                // countText brings its own "· ", as only a space is added here: "Parcs" with two
                // zones gives "# Parcs · 2".
                result.append((row.folded ? u"+ "_s : u"# "_s) + row.title + u' ' + row.countText);
                break;
            case ExclusionZonesModel::Row::Kind::listEmpty:
                result.append(u"- "_s + row.title);
                break;
            case ExclusionZonesModel::Row::Kind::zone:
                // active is the combined state: a zone whose own flag is on still reads "(idle)"
                // when its list is hidden.
                result.append(row.title + (row.active ? u" (active)"_s : u" (idle)"_s));
                break;
            }
        }
        return result;
    }
    // Relies on addZone() appending, since the second step edits back(). It writes the list and
    // comment directly and leaves updatedAt alone. The library is updated again after the zone is
    // filed, so a test that counts updates must call this before it starts its spy.
    void addZoneTo(const QString &id, const QString &name, const QString &listId, const QString &comment = {})
    {
        addZone(id, name);
        store->updateLibrary([&](WaypointLibrary &library) {
            library.zones->back().listId = listId;
            library.zones->back().comment = comment;
        });
    }
    void addList(const QString &id, const QString &name, bool visible = true)
    {
        store->updateLibrary([&](WaypointLibrary &library) { ZoneRules::appendList(library, {id, name, visible}); });
    }
    // The reference points into the store's library, so read the field at once and don't hold it
    // across an update. The library must already have a zones array, because it is dereferenced
    // without a check.
    [[nodiscard]] const ExclusionZone &zone(const QString &id) const
    {
        for (const ExclusionZone &z : *store->library().zones) {
            if (z.id == id)
                return z;
        }
        // Static, so that the returned reference stays valid after the call. A function that
        // returns a value can't use ASSERT, so the failure is recorded and the test runs on with
        // an empty zone.
        static const ExclusionZone none;
        ADD_FAILURE() << "no zone " << id.toStdString();
        return none;
    }

    // Declared in the derived class, so it is destroyed before the store and layer it was built
    // on.
    ExclusionZonesModel model;
};

TEST_F(ExclusionZonesModelTest, ListsSectionsSearchesAndFolds)
{
    // With no list array at all, the panel still has to show the default list and its empty line.
    store->updateLibrary([](WaypointLibrary &library) { library.zoneLists.reset(); });
    EXPECT_EQ(lines(), (QStringList{u"# Mes zones · 0"_s, u"- Aucune zone dans cette liste."_s}));
    EXPECT_EQ(model.emptyText(), u"Aucune zone. Créez-en une en cliquant sur la carte pour poser ses coins."_s);

    addList(u"l2"_s, u"Parcs"_s, false);
    addZoneTo(u"a"_s, u"Banc"_s, u"default"_s);
    addZoneTo(u"b"_s, u"Parc A"_s, u"l2"_s);
    addZoneTo(u"c"_s, u"Filières"_s, u"l2"_s, u"Parc à moules"_s);
    EXPECT_EQ(lines(), (QStringList{u"# Mes zones · 1"_s, u"Banc (active)"_s, u"# Parcs · 2"_s, u"Parc A (idle)"_s,
                                    u"Filières (idle)"_s}));
    // Rows count headers too: 0 is "Mes zones", 1 Banc, 2 "Parcs", 3 Parc A and 4 Filières. A
    // zone's comment takes the place of the corner count and state that row 3 shows.
    EXPECT_EQ(model.rows()[4].detail, u"Parc à moules"_s);
    EXPECT_EQ(model.rows()[3].detail, u"3 points · masquée, ignorée"_s);
    EXPECT_TRUE(model.rows()[3].zoneVisible) << "its own flag, for the eye";
    EXPECT_EQ(model.data(model.index(3), ExclusionZonesModel::VisibilityLabelRole).toString(), u"Masquer Parc A"_s);
    // The label names what a click will do: the list is hidden, so it offers to show it, while
    // Parc A above, visible by its own flag, offers to hide.
    EXPECT_EQ(model.data(model.index(2), ExclusionZonesModel::VisibilityLabelRole).toString(), u"Afficher la liste"_s);
    EXPECT_FALSE(model.rows()[0].deletable);
    EXPECT_TRUE(model.rows()[2].deletable);
    // The second number counts the zones' own flags, so the two zones in the hidden list are
    // included although both are idle.
    EXPECT_EQ(model.subtitle(), u"3 zones · 3 affichées"_s);

    model.toggleFolded(u"l2"_s);
    EXPECT_EQ(lines(), (QStringList{u"# Mes zones · 1"_s, u"Banc (active)"_s, u"+ Parcs · 2"_s}));
    // a search unfolds, drops lists without matches, and headers keep the list's whole count
    model.setQuery(u"  MOULES\t"_s);
    // The query is trimmed and matched without regard to case. It finds "Parc à moules" in the
    // comment of Filières, whose name doesn't contain the word.
    EXPECT_EQ(lines(), (QStringList{u"# Parcs · 2"_s, u"Filières (idle)"_s}));
    EXPECT_EQ(model.emptyText(), QString());
    model.setQuery(u"nothing"_s);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(model.emptyText(), u"Aucune zone trouvée."_s);
    model.setQuery(QString());
    // The search opened the list only for its own duration: the fold set before it is back.
    EXPECT_EQ(lines(), (QStringList{u"# Mes zones · 1"_s, u"Banc (active)"_s, u"+ Parcs · 2"_s}));
}

TEST_F(ExclusionZonesModelTest, EditsAreOneLibraryUpdateEach)
{
    addList(u"l2"_s, u"Parcs"_s);
    addZoneTo(u"a"_s, u"Banc"_s, u"default"_s);
    addZoneTo(u"b"_s, u"Parc A"_s, u"l2"_s);
    addZoneTo(u"c"_s, u"Parc B"_s, u"l2"_s);
    addZoneTo(u"d"_s, u"Parc C"_s, u"l2"_s);
    // Created after the set-up, so it counts only the edits below.
    QSignalSpy updates(store.get(), &NavDataStore::libraryChanged);

    time.advance(5s);
    model.toggleZoneVisible(u"b"_s);
    EXPECT_FALSE(zone(u"b"_s).visible);
    // Only the toggled zone gets a new stamp; its neighbour keeps the 1 it was filed with.
    EXPECT_EQ(zone(u"b"_s).updatedAt, store->nowMs());
    EXPECT_EQ(zone(u"c"_s).updatedAt, 1);
    model.toggleListVisible(u"l2"_s);
    EXPECT_FALSE((*store->library().zoneLists)[1].visible);
    EXPECT_EQ(zone(u"c"_s).updatedAt, 1) << "a list carries no stamp, nor do its zones";
    EXPECT_EQ(updates.size(), 2);

    // swipe-deleting two lines of a section: each its own update, by the places shown
    model.removeMembers(u"l2"_s, {2, 0});
    EXPECT_EQ(updates.size(), 4);
    // The places {2, 0} refer to b, c, d as shown before the call, so d and b go and c stays. If 0
    // were removed first and 2 then looked up in the shortened list, d would be missed.
    EXPECT_EQ(lines(), (QStringList{u"# Mes zones · 1"_s, u"Banc (active)"_s, u"# Parcs · 1"_s, u"Parc B (idle)"_s}));
    EXPECT_TRUE(store->deletedWaypoints().contains(u"b"_s));
    EXPECT_TRUE(store->deletedWaypoints().contains(u"d"_s));

    // deleting a list keeps its zones in "default" with their stamps
    const qint64 stamp = zone(u"c"_s).updatedAt;
    model.deleteList(u"l2"_s);
    // Parc B turns active because only its list was hidden, and that list is gone.
    EXPECT_EQ(lines(), (QStringList{u"# Mes zones · 2"_s, u"Banc (active)"_s, u"Parc B (active)"_s}));
    EXPECT_EQ(zone(u"c"_s).updatedAt, stamp);
    // The default list can't be deleted: the call leaves the one remaining list in place.
    model.deleteList(u"default"_s);
    EXPECT_EQ(store->library().zoneLists->size(), 1u);

    model.removeZone(u"a"_s);
    EXPECT_EQ(lines(), (QStringList{u"# Mes zones · 1"_s, u"Parc B (active)"_s}));
}

TEST_F(ExclusionZonesModelTest, ListsAreCreatedAndRenamedFromTypedNames)
{
    store->updateLibrary([](WaypointLibrary &library) { library.zoneLists.reset(); });
    model.setCreatingList(true);
    model.setListName(u" \t "_s);
    EXPECT_FALSE(model.canCreateList());
    model.createList();
    EXPECT_TRUE(model.creatingList()) << "a blank name keeps the row open";
    // The refused creation wrote nothing, not even the default list.
    EXPECT_FALSE(store->library().zoneLists);

    model.setListName(u"  Réserves  "_s);
    EXPECT_TRUE(model.canCreateList());
    model.createList();
    EXPECT_FALSE(model.creatingList());
    EXPECT_EQ(model.listName(), QString());
    // A copy, because the renames below change the library while the ids are still read from here.
    const std::vector<ZoneList> lists = *store->library().zoneLists;
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0], WaypointLibrary::defaultZoneList()) << "the default list is stored first";
    EXPECT_EQ(lists[1].name, u"Réserves"_s);
    EXPECT_TRUE(lists[1].visible);
    // fromString() gives a null id for text that isn't a UUID, so this checks the form of the new
    // id.
    EXPECT_FALSE(QUuid::fromString(lists[1].id).isNull());
    EXPECT_EQ(lists[1].id, lists[1].id.toLower());

    model.beginRename(lists[1].id);
    EXPECT_TRUE(model.renaming());
    EXPECT_EQ(model.renameText(), u"Réserves"_s);
    model.setRenameText(u"   "_s);
    model.commitRename();
    // A blank rename closes the alert and keeps the old name, unlike a blank new name, which
    // leaves its row open.
    EXPECT_FALSE(model.renaming());
    EXPECT_EQ((*store->library().zoneLists)[1].name, u"Réserves"_s);
    model.beginRename(lists[1].id);
    model.setRenameText(QString(70, u'r'));
    model.commitRename();
    // Names are cut to 60 characters: 70 typed, 60 stored.
    EXPECT_EQ((*store->library().zoneLists)[1].name, QString(60, u'r'));
    model.beginRename(u"default"_s);
    model.setRenameText(u"Autres"_s);
    model.cancelRename();
    EXPECT_EQ((*store->library().zoneLists)[0].name, u"Mes zones"_s);
}

TEST_F(ExclusionZonesModelTest, DraftSwitchesTheTitleAndTheHeightAndTheEditorSavesIt)
{
    model.setStandalone(true);
    model.appeared();
    model.appeared();
    // Two appeared() calls in a row count as one open panel.
    EXPECT_EQ(layer->panelsOpen(), 1);
    EXPECT_EQ(model.title(), u"Zones d’exclusion"_s);
    EXPECT_FALSE(model.compactHeight());

    ZoneDraftModel &editor = *model.draftModel();
    model.startZone();
    EXPECT_TRUE(model.hasDraft());
    EXPECT_EQ(model.title(), u"Nouvelle zone"_s);
    EXPECT_TRUE(model.compactHeight());
    EXPECT_EQ(editor.saveTitle(), u"Créer la zone"_s);
    EXPECT_EQ(editor.listId(), u"default"_s);
    layer->addZonePoint(47.0, -3.0);
    layer->addZonePoint(47.1, -3.0);
    EXPECT_EQ(editor.cornerText(), u"2 points · encore 1 au minimum"_s);
    EXPECT_FALSE(editor.canSave());
    layer->addZonePoint(47.1, -3.2);
    EXPECT_TRUE(editor.canSave());
    // Takes off the last corner, 3 down to 2, which is below the minimum of three for saving.
    editor.takeBack();
    EXPECT_FALSE(editor.canSave());
    layer->addZonePoint(47.1, -3.2);
    editor.setName(u"Banc"_s);
    editor.setComment(u"Roches"_s);
    editor.chooseList(u"default"_s);
    editor.clearCorners();
    // Clearing removes the corners only; the name, comment and list already chosen stay in the
    // draft.
    EXPECT_EQ(layer->zoneDraft(), (ZoneDraft{std::nullopt, u"Banc"_s, u"Roches"_s, u"default"_s, {}}));
    for (const ZonePoint &corner : std::vector<ZonePoint>{{47.0, -3.0}, {47.1, -3.0}, {47.1, -3.2}})
        layer->addZonePoint(corner.lat, corner.lng);
    editor.save();
    EXPECT_FALSE(model.hasDraft());
    EXPECT_FALSE(model.compactHeight());
    ASSERT_EQ(store->library().zones->size(), 1u);
    const ExclusionZone saved = store->library().zones->front();
    EXPECT_EQ(saved.name, u"Banc"_s);
    EXPECT_EQ(saved.comment, u"Roches"_s);

    model.editZone(saved.id);
    EXPECT_EQ(model.title(), u"Modifier la zone"_s);
    EXPECT_EQ(editor.saveTitle(), u"Enregistrer"_s);
    editor.cancel();
    // Cancelling an edit leaves the stored zone equal to the copy taken before it.
    EXPECT_EQ(store->library().zones->front(), saved);

    model.disappeared();
    model.disappeared();
    // The second disappeared() must not take the count below zero.
    EXPECT_EQ(layer->panelsOpen(), 0);
    model.setStandalone(false);
    model.appeared();
    EXPECT_EQ(layer->panelsOpen(), 0) << "only the standalone panel counts";
}

TEST_F(ExclusionZonesModelTest, NoZonePastTheMaximumIsFiled)
{
    // Fills the library to its limit, so the next new zone would be one too many.
    for (int i = 0; i < int(WaypointLibrary::kMaxZones); ++i)
        addZone(u"z"_s + QString::number(i), u"Zone"_s);
    EXPECT_FALSE(model.canAddZone());
    EXPECT_EQ(model.newZoneText(), u"Maximum atteint"_s);
    model.startZone();
    EXPECT_FALSE(layer->zoneDraft()) << "the button is disabled";

    // a zone started from the map: the editor refuses it, and so does the layer
    ZoneDraftModel &editor = *model.draftModel();
    layer->startZone(ZonePoint{47.0, -3.0});
    layer->addZonePoint(47.1, -3.0);
    layer->addZonePoint(47.1, -3.2);
    // The draft has three corners, one from startZone() and two added, so only the zone limit can
    // be what blocks saving.
    EXPECT_FALSE(editor.canSave());
    EXPECT_EQ(editor.saveTitle(), u"Maximum atteint"_s);
    // Called past the editor, to show that the layer checks the limit itself.
    layer->saveZoneDraft();
    EXPECT_EQ(store->library().zones->size(), size_t(WaypointLibrary::kMaxZones));
    EXPECT_TRUE(layer->zoneDraft()) << "the corners drawn stay";

    // an existing zone is still saved
    layer->editZone(store->library().zones->front());
    // Saving an edited zone replaces it and adds none to the total, so the limit doesn't apply.
    // The fourth corner makes the saved change visible.
    layer->addZonePoint(47.3, -3.1);
    EXPECT_TRUE(editor.canSave());
    editor.save();
    EXPECT_EQ(store->library().zones->front().points.size(), 4u);
}

TEST_F(ExclusionZonesModelTest, CentringFitsTheMapToTheZone)
{
    RecordingEngine map;
    JSONValue fitted;
    // Stands in for the map page: it keeps the arguments of fitBounds and answers true to whatever
    // it is asked.
    map.engine.setPageCall([&fitted](QString function, JSONValue arguments) -> QCoro::Task<JSONValue> {
        if (function == QLatin1String("fitBounds"))
            fitted = arguments;
        co_return JSONValue(true);
    });
    addZone(u"a"_s, u"Banc"_s);
    model.centreZone(u"a"_s);
    // Gives a call that was queued the chance to run, so that a null result below means none was
    // made.
    TestAsync::spin();
    EXPECT_TRUE(fitted.isNull()) << "no map yet";
    model.setEngine(&map.engine);
    model.centreZone(u"a"_s);
    // The page call is a coroutine and may run after centreZone() has returned, hence the wait.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !fitted.isNull(); }));
    EXPECT_EQ(fitted,
              JSONValue::object({{"south", 47.0}, {"west", -3.3}, {"north", 47.2}, {"east", -3.0}, {"padding", 60}}));
}

} // namespace

// The waypoint library panel's state and actions over a navigation store and map data layer:
// folding, selection, lists, the GOTO, drafts, renaming, the plans and GPX saving.
#include "Core/Fmt.h"
#include "NavLayerFixture.h"
#include "WaypointGpxSchema.h"

#include "Waypoints/GPXReader.h"
#include "Waypoints/RoutingHandoff.h"
#include "Waypoints/WaypointLibraryModel.h"

#include "Core/AtomicFile.h"
#include "Support/FullDisk.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <limits>

namespace {

using namespace Qt::StringLiterals;

// Flattens the rows to one string each, so a single comparison covers order, counts, folding and
// placeholders. A folded list of two reads "# Escales · 2 (replié)", a waypoint is its bare title,
// and a placeholder starts with "- ".
QStringList libraryRowTexts(const WaypointListsModel &lists)
{
    QStringList texts;
    for (const auto &row : lists.rows()) {
        switch (row.kind) {
        case WaypointListsModel::Row::Kind::header:
            texts.append(u"# "_s + row.title + u' ' + row.countText + (row.folded ? u" (replié)"_s : QString()));
            break;
        case WaypointListsModel::Row::Kind::waypoint:
            texts.append(row.title);
            break;
        case WaypointListsModel::Row::Kind::empty:
            texts.append(u"- "_s + row.title);
            break;
        }
    }
    return texts;
}

// The model over a real store and layer, with its outside services replaced: calls to show routing
// are counted, and a request for a file name is recorded and held until the test answers it.
class WaypointLibraryModelTest : public NavLayerFixture
{
protected:
    WaypointLibraryModelTest()
    {
        // The boat is read through the fixture each time the model asks, so a test can move it
        // after construction and then call refreshBoat.
        model = std::make_unique<WaypointLibraryModel>(WaypointLibraryModel::Services{
            *store, *layer, handoff, Clock::shared(), [this] { return boat; }, [this] { ++routingShown; },
            [this](const QString &title, const QString &suggested, const QStringList &filters, FileDialogs::Done done) {
                // A request becomes "title|suggested name|filters", so tests can compare the whole
                // of it as one string.
                asked.append(title + u'|' + suggested + u'|' + filters.join(u';'));
                pendingSave = std::move(done);
            }});
    }
    // Destroys the model while the store, the layer and the handoff it refers to are still there.
    ~WaypointLibraryModelTest() override { model.reset(); }

    /** Two lists: "default" holding Roche and Abri, "l1" Escales holding WP10 and WP2. */
    void addLibrary()
    {
        // Tests rely on these positions: the default list is already lists[0], so Escales becomes
        // lists[1], and the waypoints stand as r, w10, a, w2 at 0 to 3. That order matches neither
        // the names nor the distances used below, so sorting shows.
        store->updateLibrary([](WaypointLibrary &library) {
            library.lists.push_back({u"l1"_s, u"Escales"_s, true});
            library.waypoints = {{u"r"_s, u"Roche"_s, 47.3, -3.1},
                                 {u"w10"_s, u"WP10"_s, 47.1, -3.2, false, WaypointSymbol::Anchor, u"l1"_s},
                                 {u"a"_s, u"Abri"_s, 47.2, -3.3},
                                 {u"w2"_s, u"WP2"_s, 47.4, -3.4, false, WaypointSymbol::Harbor, u"l1"_s}};
        });
    }
    /** Answers the save panel that is open. */
    void answerSave(const std::optional<QString> &path)
    {
        ASSERT_TRUE(pendingSave);
        // The callback is taken out before it runs, so a second answer without a new request fails
        // the assertion above, and a request made from inside the callback would not be
        // overwritten. An empty path stands for a cancelled panel.
        auto done = std::exchange(pendingSave, nullptr);
        done(path);
    }

    // Declared before the model, which holds on to it, because members are destroyed in reverse
    // order.
    RoutingHandoff handoff;
    int routingShown = 0;
    QStringList asked;
    FileDialogs::Done pendingSave;
    std::unique_ptr<WaypointLibraryModel> model;
};

TEST_F(WaypointLibraryModelTest, ListsSectionsByListThenFoldsOnlyWithoutSearch)
{
    addLibrary();
    // Without a boat the rows go by name, with numbers compared as numbers: WP2 comes before WP10,
    // though the library holds them the other way round.
    EXPECT_EQ(libraryRowTexts(*model->lists()),
              (QStringList{u"# Mes waypoints · 2"_s, u"Abri"_s, u"Roche"_s, u"# Escales · 2"_s, u"WP2"_s, u"WP10"_s}));

    model->toggleFolded(u"l1"_s);
    EXPECT_EQ(libraryRowTexts(*model->lists()),
              (QStringList{u"# Mes waypoints · 2"_s, u"Abri"_s, u"Roche"_s, u"# Escales · 2 (replié)"_s}));

    // A search opens every list and counts stay whole; spaces alone are no search.
    model->setSearch(u"wp1"_s);
    // "wp1" finds WP10 whatever the case and leaves out WP2. The default list has no match, so it
    // shows a placeholder, yet its header still counts 2.
    EXPECT_EQ(libraryRowTexts(*model->lists()),
              (QStringList{u"# Mes waypoints · 2"_s, u"- Aucun résultat."_s, u"# Escales · 2"_s, u"WP10"_s}));
    model->setSearch(u"  "_s);
    // The fold made before the search was only set aside, and it is back once the search is blank.
    EXPECT_EQ(libraryRowTexts(*model->lists()),
              (QStringList{u"# Mes waypoints · 2"_s, u"Abri"_s, u"Roche"_s, u"# Escales · 2 (replié)"_s}));

    // With a boat the distance order applies inside each list.
    model->setSearch({});
    model->toggleFolded(u"l1"_s);
    // Roche is 0.15° of latitude from here and Abri 0.25°, so they swap places compared with the
    // order by name. WP2, 0.05° away, stays ahead of WP10 at 0.35°.
    boat.lat = 47.45;
    boat.lon = -3.4;
    model->refreshBoat();
    EXPECT_TRUE(model->boatKnown());
    EXPECT_EQ(libraryRowTexts(*model->lists()),
              (QStringList{u"# Mes waypoints · 2"_s, u"Roche"_s, u"Abri"_s, u"# Escales · 2"_s, u"WP2"_s, u"WP10"_s}));
    // Choosing the name order wins even though the boat's position is still known.
    model->setSort(WaypointLibraryModel::Sort::name);
    EXPECT_EQ(libraryRowTexts(*model->lists()),
              (QStringList{u"# Mes waypoints · 2"_s, u"Abri"_s, u"Roche"_s, u"# Escales · 2"_s, u"WP2"_s, u"WP10"_s}));
}

TEST_F(WaypointLibraryModelTest, LargeLibraryKeepsEveryWaypointInItsListThroughAListDeletion)
{
    // The default list plus 199 new ones make 200. Spreading 5,000 waypoints by i % 200 puts 25 in
    // each, the default list included.
    store->updateLibrary([](WaypointLibrary &library) {
        for (int l = 1; l < 200; ++l)
            library.lists.push_back({u"l"_s + QString::number(l), u"Liste "_s + QString::number(l), true});
        for (int i = 0; i < 5'000; ++i)
            library.waypoints.push_back({u"w"_s + QString::number(i), u"WP"_s + QString::number(i), 47 + i * 1e-4,
                                         -3, false, WaypointSymbol::Pin, library.lists[size_t(i % 200)].id});
    });
    // One header row per list plus one row per waypoint, as nothing is folded.
    EXPECT_EQ(model->lists()->rowCount(), 200 + 5'000);
    model->setSearch(u"wp49"_s);
    EXPECT_EQ(model->lists()->orderedIds().size(), 111u); // WP49, WP490…WP499, WP4900…WP4999
    model->setSearch({});
    // The 25 waypoints of l7 join the 25 of the default list, which gives the 50 in its header.
    // Only one header row goes, so the waypoint rows still number 5,000.
    model->deleteList(u"l7"_s);
    EXPECT_EQ(model->lists()->rowCount(), 199 + 5'000);
    EXPECT_EQ(model->lists()->rows().front().countText, u"· 50"_s);
}

TEST_F(WaypointLibraryModelTest, RowsSayWhyAWaypointIsHidden)
{
    addLibrary();
    model->toggleWaypointVisible(u"a"_s);
    model->toggleListVisible(u"l1"_s);
    // Keyed by id because headers share the row numbering with waypoints.
    std::map<QString, WaypointListsModel::Row> rows;
    for (const auto &row : model->lists()->rows())
        if (row.kind == WaypointListsModel::Row::Kind::waypoint)
            rows[row.waypointId] = row;
    EXPECT_EQ(rows[u"r"_s].detail, Fmt::coordinate(47.3, -3.1));
    EXPECT_EQ(rows[u"a"_s].detail, u"Masqué"_s);
    EXPECT_FALSE(rows[u"a"_s].shown);
    // Hidden through its list, w2 keeps its own flag on. The detail names the list as the cause,
    // whereas a, switched off by itself, just reads "Masqué".
    EXPECT_EQ(rows[u"w2"_s].detail, u"Masqué par la liste"_s);
    EXPECT_TRUE(rows[u"w2"_s].waypointVisible);
    EXPECT_FALSE(rows[u"w2"_s].hasRange);

    // Hiding a waypoint of a hidden list changes its own flag only.
    model->toggleWaypointVisible(u"w2"_s);
    EXPECT_FALSE(store->library().waypoints[3].visible);
    EXPECT_FALSE(store->library().lists[1].visible);
    const auto &rowsAfter = model->lists()->rows();
    const auto w2 = std::find_if(rowsAfter.begin(), rowsAfter.end(), [](const auto &row) { return row.waypointId == u"w2"_s; });
    ASSERT_NE(w2, rowsAfter.end());
    // With both the waypoint and its list hidden, the list is still the reason given.
    EXPECT_EQ(w2->detail, u"Masqué par la liste"_s);
    // The label follows the waypoint's own flag, now off, so it offers to show WP2 although the
    // list would go on hiding it.
    EXPECT_EQ(model->lists()->data(model->lists()->index(int(w2 - rowsAfter.begin())), WaypointListsModel::VisibilityLabelRole),
              u"Afficher WP2"_s);
}

// One deletion from start to end: what is selected, how deletion is asked for, the question if
// there is one, the answer, and what remains.
struct LibraryDeletionCase
{
    std::string name;
    QStringList selected;
    /** The id right-clicked, or empty for the Delete key on the selection. */
    QString clicked;
    /** The question asked before several waypoints go; empty when one goes at once. */
    QString question;
    /** The answer to it: confirm, or cancel. */
    bool confirm;
    // Ids in the order the library holds them, which a deletion must not disturb.
    QStringList expectedLeft;
    // Not in the order of selecting: r, a, w2 selected in turn are expected back as a, r, w2.
    QStringList expectedSelection;
    friend void PrintTo(const LibraryDeletionCase &c, std::ostream *os) { *os << c.name; }
};
class WaypointLibraryDeletionTest : public WaypointLibraryModelTest,
                                    public ::testing::WithParamInterface<LibraryDeletionCase> {};

TEST_P(WaypointLibraryDeletionTest, DeletesTheMenusIdsAndLeavesTheSelection)
{
    addLibrary();
    // True adds to the selection, so the loop builds it up one id at a time.
    for (const QString &id : GetParam().selected)
        model->select(id, true);
    const QSignalSpy asked(model.get(), &WaypointLibraryModel::deletionChanged);
    // The Delete key acts on the selection. The menu first asks menuIds which waypoints a
    // right-click covers: the whole selection if the clicked row belongs to it, otherwise that row
    // alone.
    if (GetParam().clicked.isEmpty())
        model->deleteSelection();
    else
        model->deleteWaypoints(model->menuIds(GetParam().clicked));
    // Reads the store afresh at each call, as it is needed both before and after the answer.
    const auto left = [this] {
        QStringList ids;
        for (const SavedWaypoint &w : store->library().waypoints)
            ids.append(w.id);
        return ids;
    };
    EXPECT_EQ(model->confirmsDeletion(), !GetParam().question.isEmpty());
    if (model->confirmsDeletion()) {
        EXPECT_EQ(model->deletionTitle(), GetParam().question);
        EXPECT_EQ(left().size(), 4) << "nothing goes before the answer";
        if (GetParam().confirm)
            model->confirmDeletion();
        else
            model->cancelDeletion();
        EXPECT_FALSE(model->confirmsDeletion());
        // One signal when the question appears and one when it is answered, whichever the answer.
        EXPECT_EQ(asked.count(), 2);
    }
    EXPECT_EQ(left(), GetParam().expectedLeft);
    EXPECT_EQ(model->selectionList(), GetParam().expectedSelection);
}

// A question is expected only when two or more waypoints would go. In RowOutsideSelectionAlone, w2
// is clicked while r and a are selected: w2 goes at once, and the selection stays as it was.
INSTANTIATE_TEST_SUITE_P(Library, WaypointLibraryDeletionTest, ::testing::Values(
    LibraryDeletionCase{"RowInSelectionTakesTheSelection", {u"r"_s, u"a"_s, u"w2"_s}, u"a"_s,
                        u"Supprimer ces 3 waypoints ?"_s, true, {u"w10"_s}, {}},
    LibraryDeletionCase{"CancelKeepsThemAndTheSelection", {u"r"_s, u"a"_s, u"w2"_s}, u"a"_s,
                        u"Supprimer ces 3 waypoints ?"_s, false, {u"r"_s, u"w10"_s, u"a"_s, u"w2"_s},
                        {u"a"_s, u"r"_s, u"w2"_s}},
    LibraryDeletionCase{"RowOutsideSelectionAlone", {u"r"_s, u"a"_s}, u"w2"_s, {}, true, {u"r"_s, u"w10"_s, u"a"_s},
                        {u"a"_s, u"r"_s}},
    LibraryDeletionCase{"DeleteKeyTakesTheSelection", {u"w10"_s, u"a"_s}, {}, u"Supprimer ces 2 waypoints ?"_s, true,
                        {u"r"_s, u"w2"_s}, {}},
    LibraryDeletionCase{"OneSelectedGoesAtOnce", {u"a"_s}, {}, {}, true, {u"r"_s, u"w10"_s, u"w2"_s}, {}},
    LibraryDeletionCase{"DeleteKeyWithNothingSelected", {}, {}, {}, true, {u"r"_s, u"w10"_s, u"a"_s, u"w2"_s}, {}}),
    [](const auto &row) { return row.param.name; });

TEST_F(WaypointLibraryModelTest, ContextMenuOffersWaypointItemsForOneKnownWaypointOnly)
{
    addLibrary();
    EXPECT_TRUE(model->singleWaypoint(model->menuIds(u"r"_s)));
    model->select(u"r"_s, false);
    model->select(u"a"_s, true);
    // r belongs to a selection of two, so the menu covers both and the items meant for one
    // waypoint do not apply.
    EXPECT_FALSE(model->singleWaypoint(model->menuIds(u"r"_s)));
    // A single id is not enough: it must also be in the library.
    EXPECT_FALSE(model->singleWaypoint({u"gone"_s}));
    // An empty id yields nothing, even though two waypoints are selected at this point.
    EXPECT_TRUE(model->menuIds({}).isEmpty());
}

TEST_F(WaypointLibraryModelTest, GotoTogglesTheOneActiveWaypointAndDeletingItEndsIt)
{
    addLibrary();
    model->toggleGoto(u"a"_s);
    EXPECT_EQ(store->activeWaypointId(), u"a"_s);
    EXPECT_EQ(model->subtitle(), u"4 repères · 1 en GOTO"_s);
    // Starting a GOTO on r takes it away from a, while the same toggle repeated on r ends it and
    // leaves no active waypoint.
    model->toggleGoto(u"r"_s);
    EXPECT_EQ(store->activeWaypointId(), u"r"_s);
    EXPECT_FALSE(model->isActive(u"a"_s));
    model->toggleGoto(u"r"_s);
    EXPECT_EQ(store->activeWaypointId(), std::nullopt);

    model->toggleGoto(u"w2"_s);
    // A single id is deleted without a question, so the GOTO has ended by the next line.
    model->deleteWaypoints({u"w2"_s});
    EXPECT_EQ(store->activeWaypointId(), std::nullopt);
    EXPECT_EQ(model->subtitle(), u"3 repères"_s);
}

TEST_F(WaypointLibraryModelTest, NewListIsTrimmedAndBlankNamesWait)
{
    model->setCreatingList(true);
    model->setNewListName(u" \t "_s);
    EXPECT_FALSE(model->canCreateList());
    // A blank name makes this call do nothing: the form stays open and the default list remains
    // the only one.
    model->createList();
    EXPECT_TRUE(model->creatingList());
    EXPECT_EQ(store->library().lists.size(), 1u);

    model->setNewListName(u"  Escales  "_s);
    // The spy has to exist before createList, or the signal would be missed.
    QSignalSpy created(model.get(), &WaypointLibraryModel::listCreated);
    model->createList();
    ASSERT_EQ(store->library().lists.size(), 2u);
    // the view is told the new list's header row, to keep it in sight
    ASSERT_EQ(created.count(), 1);
    // The signal carries an index into all the rows, headers and placeholders included, not the
    // list's place among the lists.
    const int header = created.at(0).at(0).toInt();
    ASSERT_LT(header, int(model->lists()->rows().size()));
    EXPECT_EQ(model->lists()->rows()[size_t(header)].listId, store->library().lists.back().id);
    EXPECT_EQ(model->lists()->rows()[size_t(header)].kind, WaypointListsModel::Row::Kind::header);
    const WaypointList &made = store->library().lists.back();
    EXPECT_EQ(made.name, u"Escales"_s);
    EXPECT_TRUE(made.visible);
    EXPECT_EQ(made.id, made.id.toLower());
    EXPECT_EQ(made.id.size(), 36);
    EXPECT_FALSE(model->creatingList());
    EXPECT_TRUE(model->newListName().isEmpty());
    EXPECT_EQ(libraryRowTexts(*model->lists()).back(), u"- Liste vide."_s);
}

TEST_F(WaypointLibraryModelTest, DeletingAListMovesItsWaypointsToTheDefaultListKeepingTheGoto)
{
    addLibrary();
    model->toggleGoto(u"w10"_s);
    // The default list cannot be deleted, so both lists are still there afterwards.
    model->deleteList(WaypointLibrary::kDefaultId);
    EXPECT_EQ(store->library().lists.size(), 2u);
    model->deleteList(u"l1"_s);
    const WaypointLibrary &library = store->library();
    ASSERT_EQ(library.lists.size(), 1u);
    ASSERT_EQ(library.waypoints.size(), 4u);
    // Moving to the default list changes only the list id: w10 keeps its place at index 1 and
    // stays the active waypoint.
    EXPECT_EQ(library.waypoints[1].id, u"w10"_s);
    EXPECT_EQ(library.waypoints[1].listId, WaypointLibrary::kDefaultId);
    EXPECT_TRUE(library.waypoints[1].active);
    // Deleted lists are recorded here under their id as well, despite the name; the plans test
    // below finds a plan's id there too.
    EXPECT_TRUE(store->deletedWaypoints().contains(u"l1"_s));
}

TEST_F(WaypointLibraryModelTest, RenameAppliesToTheListAsTheLibraryHoldsItOnConfirm)
{
    addLibrary();
    model->beginRenameList(u"l1"_s);
    EXPECT_TRUE(model->renamingList());
    EXPECT_EQ(model->renameText(), u"Escales"_s);
    // meanwhile a sync hides the list
    store->updateLibrary([](WaypointLibrary &library) { library.lists[1].visible = false; });
    model->setRenameText(u"  Groix  "_s);
    model->commitRename();
    EXPECT_FALSE(model->renamingList());
    // Comparing the whole list shows that confirming changes the name alone, trimmed, and keeps
    // the hidden flag set while the rename was open.
    EXPECT_EQ(store->library().lists[1], (WaypointList{u"l1"_s, u"Groix"_s, false}));
    EXPECT_TRUE(model->notice().isEmpty());
}

TEST_F(WaypointLibraryModelTest, RenameOfAListRemovedMeanwhileWritesNothingAndSaysSo)
{
    addLibrary();
    model->beginRenameList(u"l1"_s);
    store->updateLibrary([](WaypointLibrary &library) { library = library.removingList(u"l1"_s); });
    // Copied after the list is gone, so the equality below proves that confirming neither wrote
    // anything nor brought the list back.
    const WaypointLibrary before = store->library();
    model->setRenameText(u"Groix"_s);
    model->commitRename();
    EXPECT_EQ(store->library(), before);
    EXPECT_EQ(model->notice(), WaypointLibraryModel::kListGoneText);
    EXPECT_FALSE(model->renamingList());
}

TEST_F(WaypointLibraryModelTest, RenameOfAPlanKeepsWhatASyncChangedAndStampsIt)
{
    WaypointRoutePlan plan;
    plan.id = u"p1"_s;
    plan.name = u"Groix"_s;
    plan.destination = {47.6, -3.4, u"Port-Tudy"_s, {}, {}};
    // An old stamp, so that the new one set by the rename can be told apart from it.
    plan.updatedAt = 5;
    store->updateLibrary([&](WaypointLibrary &library) { library.routes = std::vector{plan}; });
    model->beginRenamePlan(u"p1"_s);
    EXPECT_TRUE(model->renamingPlan());
    EXPECT_EQ(model->renameText(), u"Groix"_s);
    // The plan gains a point while its rename is open. Confirming must start from the plan as it
    // now stands, or this point would be lost.
    store->updateLibrary([](WaypointLibrary &library) {
        library.routes->front().waypoints.push_back({47.5, -3.3, u"Bouée"_s, {}, {}});
    });
    // the same name again still stamps the plan
    model->commitRename();
    const WaypointRoutePlan &renamed = store->library().routes->front();
    EXPECT_EQ(renamed.name, u"Groix"_s);
    EXPECT_EQ(renamed.waypoints.size(), 1u);
    EXPECT_EQ(renamed.updatedAt, Clock::shared().epochMs());

    model->beginRenamePlan(u"p1"_s);
    // Empties the vector but keeps the optional set, so the plan is gone while routes can still be
    // dereferenced below.
    store->updateLibrary([](WaypointLibrary &library) { library.routes->clear(); });
    model->setRenameText(u"Belle-Île"_s);
    model->commitRename();
    EXPECT_TRUE(store->library().routes->empty());
    EXPECT_EQ(model->notice(), WaypointLibraryModel::kPlanGoneText);
}

TEST_F(WaypointLibraryModelTest, BlankRenameOrCancelChangesNothing)
{
    addLibrary();
    const WaypointLibrary before = store->library();
    model->beginRenameList(u"l1"_s);
    model->setRenameText(u" \t"_s);
    // Nothing is left of the name once trimmed, so the rename is dropped without a notice, unlike
    // one whose list has disappeared.
    model->commitRename();
    model->beginRenameList(u"l1"_s);
    model->setRenameText(u"Groix"_s);
    model->cancelRename();
    EXPECT_FALSE(model->renamingList());
    EXPECT_EQ(store->library(), before);
    EXPECT_TRUE(model->notice().isEmpty());
}

TEST_F(WaypointLibraryModelTest, PlansOpenInRoutingAndDelete)
{
    WaypointRoutePlan first;
    first.id = u"p1"_s;
    first.name = u"Étape 1"_s;
    first.destination = {47.6, -3.4, u"Port-Tudy"_s, {}, {}};
    // A copy that differs only by its id, so opening p2 cannot succeed by matching the name or the
    // destination.
    WaypointRoutePlan second = first;
    second.id = u"p2"_s;
    store->updateLibrary([&](WaypointLibrary &library) { library.routes = std::vector{first, second}; });
    ASSERT_EQ(model->plans()->rowCount(), 2);

    // typing a search leaves the plans alone
    model->setSearch(u"zzz"_s);
    EXPECT_EQ(model->plans()->rowCount(), 2);

    model->openPlan(u"p2"_s);
    EXPECT_EQ(handoff.pendingPlan(), second);
    EXPECT_EQ(routingShown, 1);

    model->deletePlans({u"p1"_s, u"p2"_s});
    // Deleting the last plan leaves an empty vector, not an absent one.
    ASSERT_TRUE(store->library().routes);
    EXPECT_TRUE(store->library().routes->empty());
    EXPECT_EQ(model->plans()->rowCount(), 0);
    EXPECT_TRUE(store->deletedWaypoints().contains(u"p1"_s));
}

TEST_F(WaypointLibraryModelTest, HeaderFollowsDraftsAndBackClosesTheWaypointDraftOnly)
{
    model->setSection(WaypointLibraryModel::Section::zones);
    // Without coordinates the draft waits for a tap on the map: the panel shrinks and the section
    // stays behind it. Given coordinates, as at the end of this test, the editor takes the place
    // of the section.
    layer->newWaypoint(std::nullopt, std::nullopt);
    EXPECT_EQ(model->content(), u"zones"_s);
    EXPECT_EQ(model->title(), u"Nouveau waypoint"_s);
    EXPECT_FALSE(model->browsing());
    EXPECT_TRUE(model->compactHeight());
    // Going back drops the draft and the picking together but leaves the section, so zones is
    // still shown.
    model->back();
    EXPECT_FALSE(layer->waypointDraft());
    EXPECT_FALSE(layer->picking());
    EXPECT_FALSE(model->compactHeight());
    EXPECT_EQ(model->content(), u"zones"_s);
    EXPECT_TRUE(model->browsing());

    model->setSection(WaypointLibraryModel::Section::plans);
    EXPECT_EQ(model->content(), u"plans"_s);
    layer->newWaypoint(47, -3);
    EXPECT_EQ(model->content(), u"editor"_s);
    EXPECT_FALSE(model->compactHeight());
}

TEST_F(WaypointLibraryModelTest, PanelsOpenCountsOncePerPanelAndNeverBelowZero)
{
    // The panel counts itself once however often it is told it appeared, and the same holds when
    // it goes. A second disappearance must not take the layer's count to -1.
    model->appeared();
    model->appeared();
    EXPECT_EQ(layer->panelsOpen(), 1);
    model->disappeared();
    model->disappeared();
    EXPECT_EQ(layer->panelsOpen(), 0);
    model->appeared();
    // Destroying a panel that is still open gives its count back, so the layer does not go on
    // believing a panel is there.
    model.reset();
    EXPECT_EQ(layer->panelsOpen(), 0);
}

// A reply of the page to the camera request and the draft it should lead to. Empty coordinates go
// with picking, where the user has to place the point.
struct LibraryCameraCase
{
    std::string name;
    /** The reply to "getCamera"; none makes the call fail. */
    std::optional<JSONValue> reply;
    QString lat;
    QString lng;
    bool picking;
    friend void PrintTo(const LibraryCameraCase &c, std::ostream *os) { *os << c.name; }
};
class WaypointLibraryCameraTest : public WaypointLibraryModelTest,
                                  public ::testing::WithParamInterface<LibraryCameraCase> {};

TEST_P(WaypointLibraryCameraTest, StartsTheDraftAtTheMapCentreOrUnplaced)
{
    MapEngine map(u"map"_s);
    QStringList calls;
    // The function and its arguments are taken by value, so the coroutine keeps its own copies for
    // as long as it runs.
    map.setPageCall([&](QString function, JSONValue arguments) -> QCoro::Task<JSONValue> {
        calls.append(function + QString::fromUtf8(arguments.data()));
        // Thrown inside the coroutine, the error travels in the task and reaches whoever awaits
        // it, as a failed page call would.
        if (function == u"getCamera"_s && !GetParam().reply)
            throw std::runtime_error("no camera");
        co_return GetParam().reply.value_or(JSONValue());
    });
    model->setEngine(&map);
    // Asked before the map is ready, the request must be held: no draft appears until setReady,
    // and then the camera is read exactly once.
    model->addAtMapCenter();
    TestAsync::spin();
    EXPECT_FALSE(layer->waypointDraft()) << "waits for the map";
    map.setReady(true);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return layer->waypointDraft().has_value(); }));
    EXPECT_EQ(calls, QStringList{u"getCamera{}"_s});
    EXPECT_EQ(layer->waypointDraft()->lat, GetParam().lat);
    EXPECT_EQ(layer->waypointDraft()->lng, GetParam().lng);
    EXPECT_EQ(layer->waypointDraft()->id, std::nullopt);
    EXPECT_EQ(layer->waypointDraft()->listId, WaypointLibrary::kDefaultId);
    EXPECT_EQ(layer->picking(), GetParam().picking);
    EXPECT_EQ(model->content(), u"editor"_s);
}

// Only two real numbers place the draft. The text "47" is refused although it could be parsed, and
// its valid longitude is dropped with it. An array or a failed call also ends in an unplaced
// draft, not in an error.
INSTANTIATE_TEST_SUITE_P(Library, WaypointLibraryCameraTest, ::testing::Values(
    LibraryCameraCase{"Centre", JSONValue::object({{"lat", 47.1}, {"lon", -3.2}, {"zoom", 9}}), u"47.1"_s, u"-3.2"_s, false},
    LibraryCameraCase{"LatitudeNotANumber", JSONValue::object({{"lat", u"47"_s}, {"lon", -3.2}}), {}, {}, true},
    LibraryCameraCase{"NotAnObject", JSONValue::array({47.1, -3.2}), {}, {}, true},
    LibraryCameraCase{"CallFails", std::nullopt, {}, {}, true}),
    [](const auto &row) { return row.param.name; });

TEST_F(WaypointLibraryModelTest, CentreSendsExactlyTheCameraKeys)
{
    addLibrary();
    MapEngine map(u"map"_s);
    QStringList calls;
    map.setPageCall([&](QString function, JSONValue arguments) -> QCoro::Task<JSONValue> {
        calls.append(function + QString::fromUtf8(arguments.data()));
        co_return JSONValue(true);
    });
    map.setReady(true);
    model->setEngine(&map);
    model->centreOn(u"a"_s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !calls.isEmpty(); }));
    // Compared as text, so an extra key such as a zoom would fail the test. The coordinates are
    // those of Abri, waypoint a.
    EXPECT_EQ(calls, QStringList{u"camera{\"animate\":true,\"lat\":47.2,\"lon\":-3.3}"_s});
}

TEST_F(WaypointLibraryModelTest, NewWaypointAtTheBoatOrByTap)
{
    model->addAtBoat();
    EXPECT_FALSE(layer->waypointDraft()) << "no boat";
    boat.lat = 47.123456789;
    boat.lon = -3.5;
    model->refreshBoat();
    model->addAtBoat();
    ASSERT_TRUE(layer->waypointDraft());
    // The draft holds text rounded to six decimals: 47.123456789 becomes 47.123457.
    EXPECT_EQ(layer->waypointDraft()->lat, u"47.123457"_s);
    EXPECT_FALSE(layer->picking());
    // Replaces the draft placed at the boat by an unplaced one, so its old latitude must not
    // linger.
    model->addByTap();
    EXPECT_TRUE(layer->waypointDraft()->lat.isEmpty());
    EXPECT_TRUE(layer->picking());
}

TEST_F(WaypointLibraryModelTest, ImportMessageCountsAndClosesTheSheet)
{
    model->setImporting(true);
    model->noteImported(12);
    EXPECT_EQ(model->feedback(), u"12 waypoints importés."_s);
    EXPECT_FALSE(model->importing());
}

TEST_F(WaypointLibraryModelTest, SavedLibraryHoldsEveryWaypointAndReadsBackEqual)
{
    EXPECT_FALSE(model->canExport());
    // With an empty library not even the save panel is opened.
    model->exportLibrary();
    EXPECT_TRUE(asked.isEmpty()) << "nothing to save";

    addLibrary();
    // A hidden list, a hidden waypoint and a search matching only Roche are all in force during
    // the export, and none of them may keep a waypoint out of the file.
    model->toggleListVisible(u"l1"_s);
    model->toggleWaypointVisible(u"a"_s);
    model->setSearch(u"roche"_s);
    QTemporaryDir dir;
    model->exportLibrary();
    EXPECT_TRUE(model->exporting());
    ASSERT_EQ(asked, QStringList{u"Enregistrer en GPX|pelorin-mes-waypoints.gpx|Fichiers GPX (*.gpx)"_s});
    const QString path = dir.filePath(u"pelorin-mes-waypoints.gpx"_s);
    answerSave(path);
    EXPECT_FALSE(model->exporting());
    EXPECT_TRUE(model->notice().isEmpty());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Comparing the error text with an empty string makes a failure print what the schema check
    // found.
    EXPECT_EQ(waypointGpxSchemaErrors(QString::fromUtf8(bytes)).toStdString(), "");
    const auto rows = GPXReader::rows(bytes);
    ASSERT_EQ(rows.size(), store->library().waypoints.size());
    // The rows are matched by index, so the file must follow the library's order rather than the
    // panel's sorting. The coordinates are compared exactly, so writing them must lose no digits.
    for (size_t i = 0; i < rows.size(); ++i) {
        const SavedWaypoint &w = store->library().waypoints[i];
        EXPECT_EQ(rows[i].name, w.name);
        EXPECT_EQ(GPXReader::number(rows[i].lat), w.lat);
        EXPECT_EQ(GPXReader::number(rows[i].lng), w.lng);
    }
}

TEST_F(WaypointLibraryModelTest, SavedListAndPlanAreNamedAfterThem)
{
    addLibrary();
    WaypointRoutePlan plan;
    plan.id = u"p1"_s;
    plan.name = u"Étape 1"_s;
    plan.origin = RoutePlanPoint{47.7, -3.4, u"Lorient"_s, {}, {}};
    plan.waypoints = {{47.65, -3.45, u"Bouée"_s, {}, {}}};
    plan.destination = {47.6, -3.5, u"Port-Tudy"_s, {}, {}};
    store->updateLibrary([&](WaypointLibrary &library) { library.routes = std::vector{plan}; });
    QTemporaryDir dir;

    model->shareList(u"l1"_s);
    // Each request is answered before the next is made, as the fixture holds only one pending
    // callback.
    answerSave(dir.filePath(u"list.gpx"_s));
    model->sharePlan(u"p1"_s);
    answerSave(dir.filePath(u"plan.gpx"_s));
    // The suggested names come from the titles in lower case, without accents and with hyphens for
    // spaces: "Étape 1" gives etape-1.
    EXPECT_EQ(asked, (QStringList{u"Enregistrer en GPX|pelorin-escales.gpx|Fichiers GPX (*.gpx)"_s,
                                  u"Enregistrer en GPX|pelorin-etape-1.gpx|Fichiers GPX (*.gpx)"_s}));

    QFile list(dir.filePath(u"list.gpx"_s));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QByteArray listBytes = list.readAll();
    EXPECT_EQ(waypointGpxSchemaErrors(QString::fromUtf8(listBytes)).toStdString(), "");
    const auto listRows = GPXReader::rows(listBytes);
    ASSERT_EQ(listRows.size(), 2u);
    // In library order, WP10 comes first, where the panel would show WP2 first.
    EXPECT_EQ(listRows[0].name, u"WP10"_s);
    EXPECT_EQ(listRows[1].name, u"WP2"_s);

    QFile planFile(dir.filePath(u"plan.gpx"_s));
    ASSERT_TRUE(planFile.open(QIODevice::ReadOnly));
    const QByteArray planBytes = planFile.readAll();
    EXPECT_EQ(waypointGpxSchemaErrors(QString::fromUtf8(planBytes)).toStdString(), "");
    const auto planRows = GPXReader::rows(planBytes);
    // The origin, the one waypoint on the way and the destination, in sailing order.
    ASSERT_EQ(planRows.size(), 3u);
    EXPECT_EQ(planRows[0].name, u"Lorient"_s);
    EXPECT_EQ(planRows[1].name, u"Bouée"_s);
    EXPECT_EQ(planRows[2].name, u"Port-Tudy"_s);
}

TEST_F(WaypointLibraryModelTest, CancelledOrUnwritableSaveLeavesTheLibrary)
{
    addLibrary();
    const WaypointLibrary before = store->library();
    model->exportLibrary();
    // Cancelling is not a failure, so it ends the export without a notice.
    answerSave(std::nullopt);
    EXPECT_FALSE(model->exporting());
    EXPECT_TRUE(model->notice().isEmpty());

    // a folder where the file should be cannot be replaced by it
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"taken.gpx"_s));
    model->exportLibrary();
    answerSave(dir.filePath(u"taken.gpx"_s));
    EXPECT_EQ(model->notice(), WaypointLibraryModel::kWriteFailedText);
    EXPECT_EQ(store->library(), before);
    EXPECT_FALSE(model->exporting());
}

TEST_F(WaypointLibraryModelTest, AGpxOnAFullDiskIsSaidInFrenchAndTheOldFileStays)
{
    FullDisk disk(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/gpx-full"_s, 128 * 1024);
    // Skips the test where such a disk cannot be mounted, since a pass would then prove nothing.
    if (!disk.isMounted())
        GTEST_SKIP() << "no full disk to write on: " << disk.whyNot().toStdString();
    addLibrary();
    const QString path = disk.folder() + u"/pelorin-mes-waypoints.gpx"_s;
    // The old file has to be written before the disk is filled, as there would be no room for it
    // afterwards.
    ASSERT_TRUE(AtomicFile::writeUserFile(path, "ancien"));
    ASSERT_TRUE(disk.fill());
    model->exportLibrary();
    answerSave(path);
    EXPECT_EQ(model->notice(), WaypointLibraryModel::kWriteFailedText);
    EXPECT_EQ(AtomicFile::read(path), QByteArray("ancien")) << "never an empty or short GPX in place of the old one";
    EXPECT_FALSE(model->exporting());

    disk.free();
    // The same path works once there is room again, and the success also clears the earlier
    // notice.
    model->exportLibrary();
    answerSave(path);
    EXPECT_TRUE(model->notice().isEmpty());
    // If the read fails, value_or turns it into empty bytes, so the count differs and the test
    // fails instead of dereferencing an empty optional.
    EXPECT_EQ(GPXReader::rows(AtomicFile::read(path).value_or(QByteArray())).size(), store->library().waypoints.size());
}

TEST_F(WaypointLibraryModelTest, SaveAnsweredAfterThePanelWentStillWritesTheFile)
{
    addLibrary();
    model->exportLibrary();
    // Takes the callback out by hand instead of using answerSave, because the model has to be
    // destroyed between the request and its answer.
    auto done = std::exchange(pendingSave, nullptr);
    model.reset();
    QTemporaryDir dir;
    // The callback runs with the model already gone, so it must carry what it needs to write the
    // file and not reach back into the panel.
    done(dir.filePath(u"late.gpx"_s));
    EXPECT_TRUE(QFile::exists(dir.filePath(u"late.gpx"_s)));
}

} // namespace

/*
 * Turns the waypoint panel's gestures into changes of the shared store and map layer, and turns
 * their signals back into rows and header text. Setters compare first, store the value, then emit,
 * so repeated values from bindings end there. Actions on the library don't touch the rows
 * themselves: the store's libraryChanged leads to onLibraryChanged(), which refreshes both row
 * models and the header. Search, sort, folding and the boat feed the list rows through
 * rebuildLists(). The drafts belong to the layer, so title, content and browsing are computed from
 * it on each read. Ids handed in by the view are looked up again before use, since the library can
 * change between showing a row and acting on it.
 */
#include "Waypoints/WaypointLibraryModel.h"

#include "Core/Async.h"
#include "Shared/NavDataStore.h"
#include "Shared/TelemetryStore.h"
#include "Waypoints/GPXWriter.h"
#include "Waypoints/NavDataLayer.h"
#include "Waypoints/NavRouteState.h"
#include "Waypoints/RoutingHandoff.h"

#include <QtCore/QUuid>

#include <algorithm>
#include <utility>

namespace {

// Gives no value when the reply is not an object, lacks the key or holds something other than a
// number there, so the caller needs no checks of its own.
std::optional<double> libraryCameraNumber(const JSONValue &reply, const char *key)
{
    const JSONValue *member = reply.asObject() ? reply[QLatin1StringView(key)] : nullptr;
    return member ? member->asDouble() : std::nullopt;
}

} // namespace

// Only this constructor follows the telemetry. A model built from its own Services must have
// refreshBoat() called whenever its boat changes.
WaypointLibraryModel::WaypointLibraryModel(QObject *parent)
    : WaypointLibraryModel(Services{NavDataStore::shared(), NavDataLayer::shared(), RoutingHandoff::shared(),
                                    Clock::shared(), [] { return TelemetryStore::shared().boat(); },
                                    [] { NavRouteState::openRoutingModule(); }, FileDialogs::saveOne},
                           parent)
{
    connect(&TelemetryStore::shared(), &TelemetryStore::boatChanged, this, &WaypointLibraryModel::refreshBoat);
}

// The editor is built from m_services, not from the moved-from parameter, so m_services has to
// stay declared ahead of m_editor in the class: members are initialised in declaration order.
WaypointLibraryModel::WaypointLibraryModel(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_lists(this), m_plans(this)
    , m_editor(m_services.layer, m_services.store)
{
    // The boat is read before rebuildLists() below, which passes it on to the rows. An empty
    // `boat` function leaves a default BoatState.
    m_boat = m_services.boat ? m_services.boat() : BoatState{};
    m_editor.setBoat(m_boat);
    // Records the starting state without touching the compact height: a panel created while the
    // map already takes the taps starts at full height, and only a later change to capturing
    // lowers it.
    m_capturing = m_services.layer.isCapturingTaps();
    connect(&m_services.store, &NavDataStore::libraryChanged, this, &WaypointLibraryModel::onLibraryChanged);
    connect(&m_services.layer, &NavDataLayer::waypointDraftChanged, this, &WaypointLibraryModel::headerChanged);
    connect(&m_services.layer, &NavDataLayer::zoneDraftChanged, this, &WaypointLibraryModel::headerChanged);
    // Capturing has no signal of its own here, so both signals that may alter it lead to the same
    // check, which ignores those that changed nothing.
    connect(&m_services.layer, &NavDataLayer::zoneDraftChanged, this, &WaypointLibraryModel::onCapturingChanged);
    connect(&m_services.layer, &NavDataLayer::pickingChanged, this, &WaypointLibraryModel::onCapturingChanged);
    rebuildLists();
    m_plans.update(m_services.store.library());
}

WaypointLibraryModel::~WaypointLibraryModel()
{
    // Gives back this panel's place in the layer's count when the view goes without reporting it;
    // does nothing if disappeared() already ran.
    disappeared();
}

void WaypointLibraryModel::setEngine(MapEngine *engine)
{
    if (m_engine == engine)
        return;
    m_engine = engine;
    // The editor keeps its own reference to the engine, so both must change together, before the
    // signal lets bindings read the new one.
    m_editor.setEngine(engine);
    Q_EMIT engineChanged();
}

void WaypointLibraryModel::setSection(Section section)
{
    if (m_section == section)
        return;
    m_section = section;
    Q_EMIT sectionChanged();
    // Title, subtitle and content all depend on the section, and they notify through headerChanged
    // alone.
    Q_EMIT headerChanged();
}

void WaypointLibraryModel::setSectionIndex(int index)
{
    // Indexes from the view are checked before the cast; one out of range is ignored and the
    // section stays. This relies on waypoints and plans being the lowest and highest values of the
    // enum.
    if (index >= int(Section::waypoints) && index <= int(Section::plans))
        setSection(Section(index));
}

void WaypointLibraryModel::setSearch(const QString &search)
{
    if (m_search == search)
        return;
    m_search = search;
    Q_EMIT searchChanged();
    rebuildLists();
}

void WaypointLibraryModel::setSort(Sort sort)
{
    if (m_sort == sort)
        return;
    m_sort = sort;
    Q_EMIT sortChanged();
    rebuildLists();
}

void WaypointLibraryModel::setSortIndex(int index)
{
    // Accepts the two known orders by name rather than by range, so another order has to be added
    // here before the view can choose it.
    if (index == int(Sort::distance) || index == int(Sort::name))
        setSort(Sort(index));
}

QString WaypointLibraryModel::title() const
{
    const auto &zone = m_services.layer.zoneDraft();
    const auto &draft = m_services.layer.waypointDraft();
    using DraftId = std::optional<std::optional<QString>>;
    // The two optionals say different things: the outer one is empty when no draft is open, the
    // inner one when the open draft has no id. Flattening them would make a draft without an id
    // look like no draft.
    return WaypointLibraryRules::title(m_section, zone ? DraftId(zone->id) : std::nullopt,
                                       draft ? DraftId(draft->id) : std::nullopt);
}

QString WaypointLibraryModel::subtitle() const
{
    const auto &draft = m_services.layer.waypointDraft();
    return WaypointLibraryRules::subtitle(m_services.store.library(), m_section,
                                          m_services.layer.zoneDraft().has_value(),
                                          draft ? std::optional(draft->listId) : std::nullopt);
}

QString WaypointLibraryModel::content() const
{
    // The order of the tests is the precedence. A zone draft shows the zones whatever the tab, and
    // the zones tab wins over a waypoint draft; that draft then covers the lists and the plans,
    // but not the zones.
    if (m_services.layer.zoneDraft() || m_section == Section::zones)
        return QStringLiteral("zones");
    if (m_services.layer.waypointDraft())
        return QStringLiteral("editor");
    return m_section == Section::plans ? QStringLiteral("plans") : QStringLiteral("lists");
}

bool WaypointLibraryModel::hasWaypointDraft() const
{
    return m_services.layer.waypointDraft().has_value();
}

bool WaypointLibraryModel::browsing() const
{
    return !m_services.layer.waypointDraft() && !m_services.layer.zoneDraft();
}

bool WaypointLibraryModel::canExport() const
{
    // Announced by headerChanged, which onLibraryChanged() emits, so the button follows the
    // library.
    return !m_services.store.library().waypoints.empty();
}

bool WaypointLibraryModel::boatKnown() const
{
    return WaypointLibraryRules::boatKnown(m_boat);
}

QString WaypointLibraryModel::footer() const
{
    return WaypointLibraryRules::footer(boatKnown());
}

QStringList WaypointLibraryModel::selectionList() const
{
    QStringList ids(m_selection.begin(), m_selection.end());
    // A QSet has no stable order; sorting gives the view the same list for the same selection.
    ids.sort();
    return ids;
}

void WaypointLibraryModel::setCreatingList(bool creating)
{
    if (m_creatingList == creating)
        return;
    m_creatingList = creating;
    Q_EMIT creatingListChanged();
}

void WaypointLibraryModel::setNewListName(const QString &name)
{
    if (m_newListName == name)
        return;
    m_newListName = name;
    Q_EMIT newListNameChanged();
}

bool WaypointLibraryModel::canCreateList() const
{
    // Uses the same trimming as createList(), so the button is enabled exactly when creation would
    // go through.
    return !WaypointLibraryRules::trimBlanks(m_newListName).isEmpty();
}

void WaypointLibraryModel::setRenameText(const QString &text)
{
    if (m_renameText == text)
        return;
    m_renameText = text;
    Q_EMIT renameTextChanged();
}

void WaypointLibraryModel::setImporting(bool importing)
{
    if (m_importing == importing)
        return;
    m_importing = importing;
    // A new wizard each time the sheet opens, over the panel's own store; the one that closes
    // goes once the view that shows it has let it go.
    if (m_import)
        m_import->deleteLater();
    m_import = importing ? new WaypointImportModel(m_services.store, this) : nullptr;
    if (m_import) {
        connect(m_import, &WaypointImportModel::imported, this, &WaypointLibraryModel::noteImported);
        // The wizard itself emits this signal, so setImporting(false) runs inside its emission.
        // That is why the old wizard is released with deleteLater(): a plain delete would destroy
        // the sender during its own signal.
        connect(m_import, &WaypointImportModel::closed, this, [this] { setImporting(false); });
    }
    Q_EMIT importingChanged();
}

void WaypointLibraryModel::setExporting(bool exporting)
{
    if (m_exporting == exporting)
        return;
    m_exporting = exporting;
    Q_EMIT exportingChanged();
}

void WaypointLibraryModel::setNotice(const QString &text)
{
    if (m_notice == text)
        return;
    m_notice = text;
    Q_EMIT noticeChanged();
}

void WaypointLibraryModel::setSelection(QSet<QString> selection)
{
    if (m_selection == selection)
        return;
    m_selection = std::move(selection);
    Q_EMIT selectionChanged();
}

// The pointer leads into the store's own vector: use it at once and don't keep it across an update
// of the library, which can move or remove the element.
const SavedWaypoint *WaypointLibraryModel::waypoint(const QString &id) const
{
    const auto &waypoints = m_services.store.library().waypoints;
    const auto found = std::find_if(waypoints.begin(), waypoints.end(), [&id](const SavedWaypoint &w) { return w.id == id; });
    return found == waypoints.end() ? nullptr : &*found;
}

void WaypointLibraryModel::rebuildLists()
{
    // Gathers everything the rows depend on in one place. Whatever changes the search, the order,
    // the folded lists or the boat must call this afterwards, or the rows stay as they were.
    m_lists.update(m_services.store.library(), {m_search, m_sort, m_collapsed, m_boat});
}

void WaypointLibraryModel::onLibraryChanged()
{
    rebuildLists();
    m_plans.update(m_services.store.library());
    Q_EMIT headerChanged();
}

void WaypointLibraryModel::onCapturingChanged()
{
    const bool capturing = m_services.layer.isCapturingTaps();
    // Acts only when capturing starts or stops.
    if (capturing == m_capturing)
        return;
    m_capturing = capturing;
    // Can already be equal: if the panel was created during a capture, the height was never
    // lowered, and the end of that capture has nothing to restore or announce.
    if (m_compactHeight != capturing) {
        m_compactHeight = capturing;
        Q_EMIT compactHeightChanged();
    }
}

void WaypointLibraryModel::refreshBoat()
{
    // Taken before m_boat is replaced, since boatKnown() reads m_boat; this lets the signal go out
    // only when the answer flips, not at each telemetry update.
    const bool known = boatKnown();
    m_boat = m_services.boat ? m_services.boat() : BoatState{};
    m_editor.setBoat(m_boat);
    if (known != boatKnown())
        Q_EMIT boatKnownChanged();
    rebuildLists();
}

// The waypoint lists.

void WaypointLibraryModel::toggleFolded(const QString &listId)
{
    // remove() tells whether the id was there, so a folded list unfolds and any other folds with a
    // single test.
    if (!m_collapsed.remove(listId))
        m_collapsed.insert(listId);
    rebuildLists();
}

void WaypointLibraryModel::toggleListVisible(const QString &listId)
{
    m_services.store.updateLibrary([&listId](WaypointLibrary &library) {
        for (WaypointList &list : library.lists)
            if (list.id == listId)
                list.visible = !list.visible;
    });
}

void WaypointLibraryModel::beginRenameList(const QString &listId)
{
    const auto &lists = m_services.store.library().lists;
    const auto found = std::find_if(lists.begin(), lists.end(), [&listId](const WaypointList &l) { return l.id == listId; });
    if (found == lists.end())
        return;
    setNotice({});
    // The text is in place before renamingChanged opens the alert, so it opens with the current
    // name.
    setRenameText(found->name);
    // At most one of the two rename ids is set; commitRename() and the two flags for the alerts
    // count on it.
    m_renamingPlan.reset();
    m_renamingList = listId;
    Q_EMIT renamingChanged();
}

void WaypointLibraryModel::shareList(const QString &listId)
{
    const WaypointLibrary &library = m_services.store.library();
    const auto found = std::find_if(library.lists.begin(), library.lists.end(),
                                    [&listId](const WaypointList &l) { return l.id == listId; });
    if (found == library.lists.end())
        return;
    std::vector<SavedWaypoint> members;
    // Goes by list alone: waypoints that are hidden on the map are saved too.
    for (const SavedWaypoint &w : library.waypoints)
        if (w.listId == listId)
            members.push_back(w);
    saveGpx(found->name, GPXWriter::document(found->name, members, {}, m_services.clock.now()));
}

void WaypointLibraryModel::deleteList(const QString &listId)
{
    // The default list is refused here, before the store is touched.
    if (listId == WaypointLibrary::kDefaultId)
        return;
    m_services.store.updateLibrary([&listId](WaypointLibrary &library) { library = library.removingList(listId); });
}

void WaypointLibraryModel::createList()
{
    const QString name = WaypointLibraryRules::trimBlanks(m_newListName);
    if (name.isEmpty())
        return;
    // The id is made before the update so that the header row can be found by it afterwards.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    m_services.store.updateLibrary([&](WaypointLibrary &library) { library.lists.push_back({id, name, true}); });
    setNewListName({});
    setCreatingList(false);
    const std::vector<WaypointListsModel::Row> &rows = m_lists.rows();
    // The new header is found only if the update has already led to onLibraryChanged() and rebuilt
    // the rows. When it isn't among them, the list still exists but listCreated is not emitted.
    const auto header = std::find_if(rows.begin(), rows.end(), [&id](const WaypointListsModel::Row &row) {
        return row.kind == WaypointListsModel::Row::Kind::header && row.listId == id;
    });
    if (header != rows.end())
        Q_EMIT listCreated(int(header - rows.begin()));
}

void WaypointLibraryModel::cancelNewList()
{
    setCreatingList(false);
    setNewListName({});
}

void WaypointLibraryModel::select(const QString &waypointId, bool toggle)
{
    if (!toggle) {
        setSelection({waypointId});
        return;
    }
    // Works on a copy so that setSelection() can compare it with the old selection and emit. With
    // a and b selected, a toggle on b leaves a, and a toggle on c gives a, b and c.
    QSet<QString> selection = m_selection;
    if (!selection.remove(waypointId))
        selection.insert(waypointId);
    setSelection(std::move(selection));
}

QStringList WaypointLibraryModel::menuIds(const QString &waypointId) const
{
    if (waypointId.isEmpty())
        return {};
    // With b and c selected, a menu on b acts on both, while a menu on a acts on a alone. The
    // selection itself doesn't change.
    return m_selection.contains(waypointId) ? selectionList() : QStringList{waypointId};
}

bool WaypointLibraryModel::singleWaypoint(const QStringList &ids) const
{
    return ids.size() == 1 && waypoint(ids.front()) != nullptr;
}

bool WaypointLibraryModel::isActive(const QString &waypointId) const
{
    const SavedWaypoint *found = waypoint(waypointId);
    return found && found->active;
}

void WaypointLibraryModel::deleteWaypoints(const QStringList &ids)
{
    // A set of ids the library still holds, so duplicates and vanished waypoints don't count
    // towards the question. The ids a, a and x, with x unknown, make one waypoint, which goes
    // without asking.
    QSet<QString> known;
    for (const QString &id : ids) {
        if (waypoint(id))
            known.insert(id);
    }
    if (known.size() > 1) {
        m_pendingDeletion = known;
        Q_EMIT deletionChanged();
        return;
    }
    removeWaypoints(known);
}

void WaypointLibraryModel::removeWaypoints(const QSet<QString> &gone)
{
    // Leaves the library without an update when no given id was known.
    if (gone.isEmpty())
        return;
    m_services.store.updateLibrary([&gone](WaypointLibrary &library) {
        std::erase_if(library.waypoints, [&gone](const SavedWaypoint &w) { return gone.contains(w.id); });
    });
    setSelection(m_selection - gone);
}

void WaypointLibraryModel::confirmDeletion()
{
    // The pending set is emptied before the signal, so confirmsDeletion already reads false and
    // the question closes before the waypoints go.
    const QSet<QString> gone = std::exchange(m_pendingDeletion, {});
    Q_EMIT deletionChanged();
    removeWaypoints(gone);
}

void WaypointLibraryModel::cancelDeletion()
{
    if (m_pendingDeletion.isEmpty())
        return;
    m_pendingDeletion.clear();
    Q_EMIT deletionChanged();
}

QString WaypointLibraryModel::deletionTitle() const
{
    // The plural always fits while the question is open, because deleteWaypoints() asks only for
    // two waypoints or more.
    return QStringLiteral("Supprimer ces %1 waypoints ?").arg(m_pendingDeletion.size());
}

void WaypointLibraryModel::deleteSelection()
{
    deleteWaypoints(selectionList());
}

void WaypointLibraryModel::openSelection()
{
    // With several waypoints selected, which one opens is not defined, as a QSet has no order.
    if (!m_selection.isEmpty())
        edit(*m_selection.begin());
}

void WaypointLibraryModel::edit(const QString &waypointId)
{
    if (const SavedWaypoint *found = waypoint(waypointId))
        m_services.layer.edit(*found);
}

void WaypointLibraryModel::toggleGoto(const QString &waypointId)
{
    const std::optional<QString> current = m_services.store.activeWaypointId();
    // With no target, `current` is empty and differs from any id, so the waypoint becomes the
    // target. The store holds a single target, so choosing another replaces it.
    m_services.store.setActiveWaypointId(current == waypointId ? std::nullopt : std::optional(waypointId));
}

void WaypointLibraryModel::centreOn(const QString &waypointId)
{
    const SavedWaypoint *found = waypoint(waypointId);
    if (!found || !m_engine)
        return;
    m_engine->send(QStringLiteral("camera"),
                   JSONValue::object({{"lat", found->lat}, {"lon", found->lng}, {"animate", true}}));
}

void WaypointLibraryModel::toggleWaypointVisible(const QString &waypointId)
{
    m_services.store.updateLibrary([&waypointId](WaypointLibrary &library) {
        for (SavedWaypoint &w : library.waypoints)
            if (w.id == waypointId)
                w.visible = !w.visible;
    });
}

void WaypointLibraryModel::addAtMapCenter()
{
    // The lambda captures nothing and takes what it needs as parameters, which are kept in the
    // coroutine's frame; captures would be lost with the temporary closure at the first
    // suspension. It doesn't use the model either, so the draft still opens if the panel goes
    // meanwhile, provided the layer outlives the wait.
    Async::spawn(
        [](QPointer<MapEngine> engine, NavDataLayer &layer) -> QCoro::Task<> {
            std::optional<double> lat;
            std::optional<double> lon;
            try {
                // A map that cannot answer, or goes meanwhile, leaves the waypoint to be placed by hand.
                if (engine) {
                    MapEngine *map = engine.data();
                    co_await map->ready();
                    // The engine may have been destroyed during the wait for ready(), so the
                    // QPointer is tested again before it is used.
                    if (engine) {
                        const JSONValue reply = co_await engine->raw(QStringLiteral("getCamera"), JSONValue::object({}));
                        lat = libraryCameraNumber(reply, "lat");
                        lon = libraryCameraNumber(reply, "lon");
                    }
                }
            } catch (...) {
                // A failure part-way must not leave one coordinate without the other.
                lat.reset();
                lon.reset();
            }
            layer.newWaypoint(lat, lon);
        }(m_engine, m_services.layer),
        [](std::exception_ptr) {});
}

void WaypointLibraryModel::addAtBoat()
{
    // The position is used only when it is known; otherwise no draft is started.
    if (boatKnown())
        m_services.layer.newWaypoint(m_boat.lat, m_boat.lon);
}

void WaypointLibraryModel::addByTap()
{
    m_services.layer.newWaypoint(std::nullopt, std::nullopt);
}

// The header.

void WaypointLibraryModel::back()
{
    m_services.layer.setWaypointDraft(std::nullopt);
    // Tested after the draft is closed, so picking is switched off only if it is still on.
    if (m_services.layer.picking())
        m_services.layer.setPicking(false);
}

void WaypointLibraryModel::exportLibrary()
{
    const auto &waypoints = m_services.store.library().waypoints;
    if (waypoints.empty())
        return;
    const QString &name = WaypointLibraryRules::kLibraryDocumentName;
    // Only waypoints go into this file: the plans argument is empty, whereas sharePlan() passes
    // one plan and no waypoints.
    saveGpx(name, GPXWriter::document(name, waypoints, {}, m_services.clock.now()));
}

void WaypointLibraryModel::noteImported(int count)
{
    // French keeps the singular for zero as well as one: 0 gives "0 waypoint importé.", 2 gives "2
    // waypoints importés."
    const QString text = count < 2 ? QString::number(count) + QStringLiteral(" waypoint importé.")
                                   : QString::number(count) + QStringLiteral(" waypoints importés.");
    if (m_feedback != text) {
        m_feedback = text;
        Q_EMIT feedbackChanged();
    }
    setImporting(false);
}

void WaypointLibraryModel::saveGpx(const QString &documentName, const QString &text)
{
    // One save panel at a time: a second request is dropped while the first is open, and so is any
    // request when no save function was given.
    if (m_exporting || !m_services.saveFile)
        return;
    setNotice({});
    // Set before the panel is asked for, so that an answer given during the call itself would
    // still end with the flag cleared.
    setExporting(true);
    // The file the user chose is written even when the panel went meanwhile.
    QPointer<WaypointLibraryModel> self(this);
    // The text was composed before the panel opened and is held by value, so changes made to the
    // library while the user picks a file are not in it.
    m_services.saveFile(kSaveTitle, GPXWriter::fileName(documentName), {kGpxFilter},
                        [self, text](const std::optional<QString> &path) {
                            // No path means the user cancelled, which counts as success: nothing
                            // is written and no failure is shown.
                            const bool written = !path || GPXWriter::save(*path, text);
                            if (!self)
                                return;
                            self->setExporting(false);
                            if (!written)
                                self->setNotice(kWriteFailedText);
                        });
}

// The route plans.

void WaypointLibraryModel::openPlan(const QString &planId)
{
    const auto &plans = m_plans.plans();
    const auto found = std::find_if(plans.begin(), plans.end(), [&planId](const WaypointRoutePlan &p) { return p.id == planId; });
    if (found == plans.end())
        return;
    // The plan is handed over before the routing module is shown, so it is already there when the
    // module comes up.
    m_services.handoff.setPendingPlan(*found);
    if (m_services.showRouting)
        m_services.showRouting();
}

void WaypointLibraryModel::beginRenamePlan(const QString &planId)
{
    const auto &plans = m_plans.plans();
    const auto found = std::find_if(plans.begin(), plans.end(), [&planId](const WaypointRoutePlan &p) { return p.id == planId; });
    if (found == plans.end())
        return;
    setNotice({});
    setRenameText(found->name);
    // Mirrors beginRenameList(): clearing the list id keeps the two alerts exclusive.
    m_renamingList.reset();
    m_renamingPlan = planId;
    Q_EMIT renamingChanged();
}

void WaypointLibraryModel::sharePlan(const QString &planId)
{
    const auto &plans = m_plans.plans();
    const auto found = std::find_if(plans.begin(), plans.end(), [&planId](const WaypointRoutePlan &p) { return p.id == planId; });
    if (found == plans.end())
        return;
    saveGpx(found->name, GPXWriter::document(found->name, {}, {*found}, m_services.clock.now()));
}

void WaypointLibraryModel::deletePlans(const QStringList &planIds)
{
    const QSet<QString> gone(planIds.begin(), planIds.end());
    m_services.store.updateLibrary([&gone](WaypointLibrary &library) {
        // The routes are optional in the library. Missing ones are treated as empty, and the
        // assignment below then leaves an empty vector in their place.
        std::vector<WaypointRoutePlan> plans = library.routes.value_or(std::vector<WaypointRoutePlan>{});
        std::erase_if(plans, [&gone](const WaypointRoutePlan &p) { return gone.contains(p.id); });
        library.routes = std::move(plans);
    });
}

// Renaming.

void WaypointLibraryModel::commitRename()
{
    const QString name = WaypointLibraryRules::trimBlanks(m_renameText);
    // Both ids are taken and cleared before the signal, so the alert closes whatever follows, even
    // with a blank name, and a second call finds nothing to rename.
    const std::optional<QString> listId = std::exchange(m_renamingList, std::nullopt);
    const std::optional<QString> planId = std::exchange(m_renamingPlan, std::nullopt);
    Q_EMIT renamingChanged();
    if (name.isEmpty())
        return;
    const WaypointLibrary &library = m_services.store.library();
    // The list is checked first so that the user is told when it has gone; the update alone would
    // match nothing and end silently.
    if (listId) {
        // The list as the library holds it now: a sync may have changed or removed it meanwhile.
        if (std::none_of(library.lists.begin(), library.lists.end(), [&](const WaypointList &l) { return l.id == *listId; })) {
            setNotice(kListGoneText);
            return;
        }
        m_services.store.updateLibrary([&](WaypointLibrary &edited) {
            for (WaypointList &list : edited.lists)
                if (list.id == *listId)
                    list.name = name;
        });
    } else if (planId) {
        // Stands in for missing routes, so that the search below finds no plan and the notice is
        // shown.
        const std::vector<WaypointRoutePlan> none;
        const auto &plans = library.routes ? *library.routes : none;
        if (std::none_of(plans.begin(), plans.end(), [&](const WaypointRoutePlan &p) { return p.id == *planId; })) {
            setNotice(kPlanGoneText);
            return;
        }
        const qint64 now = m_services.clock.epochMs();
        m_services.store.updateLibrary([&](WaypointLibrary &edited) {
            std::vector<WaypointRoutePlan> renamed = edited.routes.value_or(std::vector<WaypointRoutePlan>{});
            for (WaypointRoutePlan &plan : renamed)
                if (plan.id == *planId) {
                    plan.name = name;
                    // A renamed plan also gets a new update time, unlike a list, where only the
                    // name changes.
                    plan.updatedAt = now;
                }
            edited.routes = std::move(renamed);
        });
    }
}

void WaypointLibraryModel::cancelRename()
{
    // Nothing is emitted when no alert is open, so a dismissal that follows commitRename() has no
    // effect.
    if (!m_renamingList && !m_renamingPlan)
        return;
    m_renamingList.reset();
    m_renamingPlan.reset();
    Q_EMIT renamingChanged();
}

// Presence.

void WaypointLibraryModel::appeared()
{
    // The count is shared through the layer, so this panel may add itself only once: with one
    // other panel open, two calls in a row give 2, not 3.
    if (m_counted)
        return;
    m_counted = true;
    m_services.layer.setPanelsOpen(m_services.layer.panelsOpen() + 1);
}

void WaypointLibraryModel::disappeared()
{
    // Takes away only what appeared() added. Without this test, the destructor's call after a
    // normal closing would lower the count a second time.
    if (!m_counted)
        return;
    m_counted = false;
    m_services.layer.setPanelsOpen(m_services.layer.panelsOpen() - 1);
}

/*
 * Flattens the store's zone lists and zones into the rows a QML list shows, and sends the panel's
 * edits back to the store. Library edits go through updateLibrary() and leave the rows alone;
 * these follow when the store signals libraryChanged, which runs rebuild(). The search text and
 * the folds live here, so their setters call rebuild() themselves. The zone being drawn belongs to
 * the layer, whose zoneDraftChanged drives the title and the low height. While on screen, a
 * standalone panel also holds one unit of the layer's open-panel count, returned at the latest on
 * destruction.
 */
#include "Waypoints/ExclusionZonesModel.h"

#include "Shared/NavDataStore.h"
#include "Waypoints/NavDataLayer.h"
#include "Waypoints/ZoneRules.h"

#include <QtCore/QUuid>

#include <algorithm>
#include <tuple>

ExclusionZonesModel::ExclusionZonesModel(QObject *parent)
    : ExclusionZonesModel(NavDataStore::shared(), NavDataLayer::shared(), parent)
{
}

// m_hadDraft starts from the layer's present state, so a draft already open now is not mistaken
// later for one that has just begun. The store and the layer are held by reference and must
// outlive the model.
ExclusionZonesModel::ExclusionZonesModel(NavDataStore &store, NavDataLayer &layer, QObject *parent)
    : SectionedRowsModel(parent)
    , m_store(store)
    , m_layer(layer)
    , m_draftModel(layer, store)
    , m_hadDraft(layer.zoneDraft().has_value())
{
    connect(&m_store, &NavDataStore::libraryChanged, this, &ExclusionZonesModel::rebuild);
    connect(&m_layer, &NavDataLayer::zoneDraftChanged, this, &ExclusionZonesModel::onDraftChanged);
    rebuild();
}

ExclusionZonesModel::~ExclusionZonesModel()
{
    // Returns the panel's unit of the layer's count when it was destroyed while still on screen;
    // does nothing if it was not counted.
    disappeared();
}

// A role that does not apply to a row's kind gives the field's default, such as -1 for the member
// index of a header.
QVariant ExclusionZonesModel::data(const QModelIndex &index, int role) const
{
    const Row *found = rowAt(index);
    if (!found)
        return {};
    const Row &row = *found;
    switch (role) {
    case KindRole:
        switch (row.kind) {
        case Row::Kind::header:
            return QStringLiteral("header");
        case Row::Kind::listEmpty:
            return QStringLiteral("listEmpty");
        case Row::Kind::zone:
            return QStringLiteral("zone");
        }
        return {};
    case ListIdRole:
        return row.listId;
    case TitleRole:
        return row.title;
    case DetailRole:
        return row.detail;
    case CountTextRole:
        return row.countText;
    case FoldedRole:
        return row.folded;
    case ListVisibleRole:
        return row.listVisible;
    case DeletableRole:
        return row.deletable;
    case ZoneIdRole:
        return row.zoneId;
    case ActiveRole:
        return row.active;
    case ZoneVisibleRole:
        return row.zoneVisible;
    case MemberIndexRole:
        return row.memberIndex;
    case EditLabelRole:
        // The explicit QString matters where Qt's string builder is enabled: the sum is then a
        // proxy type, not a QString that a QVariant can be made from.
        return QString(QStringLiteral("Modifier ") + row.title);
    case VisibilityLabelRole:
        // The label names what a press will do, not the present state: a visible zone "Nord" gives
        // "Masquer Nord".
        if (row.kind == Row::Kind::header)
            return row.listVisible ? QStringLiteral("Masquer la liste") : QStringLiteral("Afficher la liste");
        return QString((row.zoneVisible ? QStringLiteral("Masquer ") : QStringLiteral("Afficher ")) + row.title);
    case ListMenuLabelRole:
        return QString(QStringLiteral("Actions de la liste ") + row.title);
    default:
        return {};
    }
}

QHash<int, QByteArray> ExclusionZonesModel::roleNames() const
{
    // QML delegates bind to these names as text, so a changed name breaks them at run time, not at
    // build time.
    return {{KindRole, "kind"},
            {ListIdRole, "listId"},
            {TitleRole, "title"},
            {DetailRole, "detail"},
            {CountTextRole, "countText"},
            {FoldedRole, "folded"},
            {ListVisibleRole, "listVisible"},
            {DeletableRole, "deletable"},
            {ZoneIdRole, "zoneId"},
            {ActiveRole, "active"},
            {ZoneVisibleRole, "zoneVisible"},
            {MemberIndexRole, "memberIndex"},
            {EditLabelRole, "editLabel"},
            {VisibilityLabelRole, "visibilityLabel"},
            {ListMenuLabelRole, "listMenuLabel"}};
}

void ExclusionZonesModel::rebuild()
{
    const WaypointLibrary &library = m_store.library();
    const std::vector<ExclusionZone> &zones = ZoneRules::zones(library);
    const QString normalized = ZoneRules::normalizedQuery(m_query);
    std::vector<Row> rows;
    for (const ZoneList &list : ZoneRules::shownLists(library)) {
        // Pointers into the library's zones, good for this pass because nothing changes the
        // library before the rows are copied out.
        std::vector<const ExclusionZone *> members;
        qsizetype total = 0;
        for (const ExclusionZone &zone : zones) {
            if (zone.listId != list.id)
                continue;
            // Counted before the search test, so a list of 5 zones with 2 found still shows "· 5".
            ++total;
            if (ZoneRules::matches(zone, normalized))
                members.push_back(&zone);
        }
        // During a search a list with nothing found disappears, header included; without one, an
        // empty list keeps its header and gets its empty line.
        if (!normalized.isEmpty() && members.empty())
            continue;
        Row header;
        header.kind = Row::Kind::header;
        header.listId = list.id;
        header.title = list.name;
        header.countText = QStringLiteral("· ") + QString::number(total);
        // A search overrides the folds so that found zones can be seen. m_collapsed is left as it
        // was, and the folds return once the search is cleared.
        header.folded = normalized.isEmpty() && m_collapsed.contains(list.id);
        header.listVisible = list.visible;
        // Keeps the same rule as the guard in deleteList().
        header.deletable = list.id != WaypointLibrary::kDefaultId;
        rows.push_back(header);
        if (header.folded)
            continue;
        if (members.empty()) {
            Row empty;
            empty.kind = Row::Kind::listEmpty;
            empty.listId = list.id;
            empty.title = QStringLiteral("Aucune zone dans cette liste.");
            empty.listVisible = list.visible;
            rows.push_back(empty);
        }
        // Places count the found zones, not the whole list: with A, B and C in the list and a
        // search finding A and C, C has place 1. removeMembers() relies on this numbering.
        for (size_t i = 0; i < members.size(); ++i) {
            const ExclusionZone &zone = *members[i];
            Row row;
            row.kind = Row::Kind::zone;
            row.listId = list.id;
            row.title = zone.name;
            row.listVisible = list.visible;
            row.zoneId = zone.id;
            // Must be set before the detail, which is worded from it.
            row.active = ZoneRules::isActive(zone, list.visible);
            row.detail = ZoneRules::zoneDetail(zone, row.active);
            row.zoneVisible = zone.visible;
            row.memberIndex = int(i);
            rows.push_back(row);
        }
    }
    // Two rows are the same one when kind, list and zone agree, whatever their texts and flags. A
    // renamed list keeps its header's identity; a zone moved to another list is a different row.
    replaceRows(std::move(rows), [](const Row &a, const Row &b) {
        return a.kind == b.kind && a.listId == b.listId && a.zoneId == b.zoneId;
    });
    // Sent even when the rows came out equal, because the subtitle, the list choices and other
    // texts read the library directly.
    Q_EMIT contentChanged();
}

void ExclusionZonesModel::onDraftChanged()
{
    const bool has = m_layer.zoneDraft().has_value();
    // The height changes only when a draft appears or goes, not while it is edited. A draft open
    // since construction left the height normal, so its end signals nothing here; the next draft
    // lowers the panel.
    if (has != m_hadDraft) {
        m_hadDraft = has;
        if (m_compactHeight != has) {
            m_compactHeight = has;
            Q_EMIT compactHeightChanged();
        }
    }
    // Sent for every change of the draft, since the title depends on its content and not just on
    // its presence.
    Q_EMIT draftChanged();
}

// The engine is not owned. If it is destroyed, the QPointer reads null without engineChanged being
// sent, hence the test in centreZone().
void ExclusionZonesModel::setEngine(MapEngine *engine)
{
    if (m_engine == engine)
        return;
    m_engine = engine;
    Q_EMIT engineChanged();
}

// Turning this on counts nothing by itself: appeared() has to come afterwards, as it is ignored
// while the panel is not standalone. Turning it off gives back a unit still held.
void ExclusionZonesModel::setStandalone(bool standalone)
{
    if (m_standalone == standalone)
        return;
    if (!standalone)
        disappeared();
    m_standalone = standalone;
    Q_EMIT standaloneChanged();
}

void ExclusionZonesModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    rebuild();
}

bool ExclusionZonesModel::hasDraft() const
{
    return m_layer.zoneDraft().has_value();
}

QString ExclusionZonesModel::title() const
{
    return ZoneRules::panelTitle(m_layer.zoneDraft());
}

QString ExclusionZonesModel::subtitle() const
{
    return ZoneRules::panelSubtitle(m_store.library());
}

QString ExclusionZonesModel::newZoneText() const
{
    return ZoneRules::newZoneText(m_store.library());
}

bool ExclusionZonesModel::canAddZone() const
{
    return ZoneRules::canAddZone(m_store.library());
}

QString ExclusionZonesModel::emptyText() const
{
    return ZoneRules::emptyText(m_store.library(), ZoneRules::normalizedQuery(m_query));
}

QList<WaypointListChoice> ExclusionZonesModel::lists() const
{
    QList<WaypointListChoice> result;
    for (const ZoneList &list : ZoneRules::shownLists(m_store.library()))
        result.append({.id = list.id, .name = list.name, .menuText = ZoneRules::menuText(list.name)});
    return result;
}

void ExclusionZonesModel::setCreatingList(bool creating)
{
    if (m_creatingList == creating)
        return;
    m_creatingList = creating;
    Q_EMIT creatingListChanged();
}

void ExclusionZonesModel::setListName(const QString &name)
{
    if (m_listName == name)
        return;
    m_listName = name;
    Q_EMIT listNameChanged();
}

// Applies the same listName() cleaning as createList(), so the two agree on which names count as
// blank.
bool ExclusionZonesModel::canCreateList() const
{
    return !ZoneRules::listName(m_listName).isEmpty();
}

void ExclusionZonesModel::setRenameText(const QString &text)
{
    if (m_renameText == text)
        return;
    m_renameText = text;
    Q_EMIT renameTextChanged();
}

// The property is a plain yes or no, so passing from one list's rename straight to another's sends
// no renamingChanged; the new name reaches the field through renameTextChanged.
void ExclusionZonesModel::setRenaming(std::optional<ZoneList> list)
{
    const bool was = m_renaming.has_value();
    m_renaming = std::move(list);
    if (was != m_renaming.has_value())
        Q_EMIT renamingChanged();
}

void ExclusionZonesModel::toggleFolded(const QString &listId)
{
    // remove() returns false when the id was absent, so a single lookup both unfolds a folded list
    // and detects one to fold.
    if (!m_collapsed.remove(listId))
        m_collapsed.insert(listId);
    rebuild();
}

void ExclusionZonesModel::toggleZoneVisible(const QString &zoneId)
{
    const qint64 now = m_store.nowMs();
    m_store.updateLibrary([&](WaypointLibrary &library) {
        // Flips the value found in the library during the update, not the copy in a row.
        ZoneRules::patchZone(library, zoneId, [](ExclusionZone &zone) { zone.visible = !zone.visible; }, now);
    });
}

void ExclusionZonesModel::toggleListVisible(const QString &listId)
{
    m_store.updateLibrary([&](WaypointLibrary &library) {
        // Flips the list's flag and not those of its zones, so their own choices are back when the
        // list is shown again.
        ZoneRules::patchList(library, listId, [](ZoneList &list) { list.visible = !list.visible; });
    });
}

void ExclusionZonesModel::startZone()
{
    if (canAddZone())
        m_layer.startZone(std::nullopt);
}

void ExclusionZonesModel::editZone(const QString &zoneId)
{
    for (const ExclusionZone &zone : ZoneRules::zones(m_store.library())) {
        if (zone.id == zoneId) {
            m_layer.editZone(zone);
            return;
        }
    }
}

void ExclusionZonesModel::centreZone(const QString &zoneId)
{
    if (!m_engine)
        return;
    for (const ExclusionZone &zone : ZoneRules::zones(m_store.library())) {
        if (zone.id != zoneId)
            continue;
        // A zone for which bounds() gives no box leaves the map where it is.
        if (const std::optional<ZoneRules::Bounds> box = ZoneRules::bounds(zone.points))
            m_engine->frameForUser(ZoneRules::fitBoundsArguments(*box));
        return;
    }
}

void ExclusionZonesModel::removeZone(const QString &zoneId)
{
    m_store.updateLibrary([&](WaypointLibrary &library) { ZoneRules::removeZone(library, zoneId); });
}

// Reads the rows and not the library, so that position i here is the zone shown with member index
// i. A folded list has no zone rows and gives no ids.
std::vector<QString> ExclusionZonesModel::memberIds(const QString &listId) const
{
    std::vector<QString> ids;
    for (const Row &row : rows()) {
        if (row.kind == Row::Kind::zone && row.listId == listId)
            ids.push_back(row.zoneId);
    }
    return ids;
}

void ExclusionZonesModel::removeMembers(const QString &listId, const QList<int> &indices)
{
    // All places are turned into ids before the first removal, since a removal can rebuild the
    // rows and shift them. For A, B, C and places 2, 0, 2, the sorted places 0, 2 remove A and C;
    // looked up after A had gone, 2 would be past the end.
    const std::vector<QString> ids = memberIds(listId);
    QList<int> sorted = indices;
    std::sort(sorted.begin(), sorted.end());
    // unique() drops only neighbouring repeats, which is why the sort comes first.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (const int i : sorted) {
        if (i >= 0 && i < int(ids.size()))
            removeZone(ids[size_t(i)]);
    }
}

void ExclusionZonesModel::beginRename(const QString &listId)
{
    for (const ZoneList &list : ZoneRules::shownLists(m_store.library())) {
        if (list.id == listId) {
            // Filled before the rename opens, so a listener of renamingChanged already finds the
            // list's name in the field.
            setRenameText(list.name);
            setRenaming(list);
            return;
        }
    }
}

void ExclusionZonesModel::commitRename()
{
    const QString name = ZoneRules::listName(m_renameText);
    if (m_renaming && !name.isEmpty()) {
        // Copied so that the update does not depend on m_renaming staying set while the store
        // changes.
        const QString id = m_renaming->id;
        m_store.updateLibrary([&](WaypointLibrary &library) {
            ZoneRules::patchList(library, id, [&](ZoneList &list) { list.name = name; });
        });
    }
    setRenaming(std::nullopt);
}

void ExclusionZonesModel::cancelRename()
{
    setRenaming(std::nullopt);
}

void ExclusionZonesModel::deleteList(const QString &listId)
{
    // Repeated here because QML can call this with any id, whatever the row's deletable flag says.
    if (listId == WaypointLibrary::kDefaultId)
        return;
    m_store.updateLibrary([&](WaypointLibrary &library) { ZoneRules::removeList(library, listId); });
}

void ExclusionZonesModel::createList()
{
    const QString name = ZoneRules::listName(m_listName);
    if (name.isEmpty())
        return;
    const ZoneList list{QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(), name, true};
    m_store.updateLibrary([&](WaypointLibrary &library) { ZoneRules::appendList(library, list); });
    // Cleared only after a list was added; the early return on a blank name leaves both the text
    // and the open row untouched.
    setListName(QString());
    setCreatingList(false);
}

void ExclusionZonesModel::cancelNewList()
{
    setCreatingList(false);
    setListName(QString());
}

void ExclusionZonesModel::appeared()
{
    // m_counted makes repeated calls harmless: two in a row raise the layer's count by one.
    if (!m_standalone || m_counted)
        return;
    m_counted = true;
    m_layer.setPanelsOpen(m_layer.panelsOpen() + 1);
}

void ExclusionZonesModel::disappeared()
{
    // Tests m_counted rather than m_standalone, so only a unit really taken is given back, and
    // only once, whether the call comes from QML, setStandalone() or the destructor.
    if (!m_counted)
        return;
    m_counted = false;
    m_layer.setPanelsOpen(m_layer.panelsOpen() - 1);
}

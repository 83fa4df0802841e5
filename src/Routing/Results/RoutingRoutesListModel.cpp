#include "Routing/Results/RoutingRoutesListModel.h"

#include "Core/Async.h"

#include <algorithm>

namespace {

QCoro::Task<> listTask(QCoro::Task<> task, QPointer<RoutingRoutesListModel> list, std::function<void()> after)
{
    co_await std::move(task);
    if (list && after)
        after();
}

const RtSavedRoute *savedIn(const std::vector<RtSavedRoute> &routes, const QString &id)
{
    const auto found = std::find_if(routes.begin(), routes.end(), [&id](const RtSavedRoute &r) { return r.id == id; });
    return found == routes.end() ? nullptr : &*found;
}

/** The name the store makes of a typed one. */
QString storedFormOf(const QString &typed)
{
    const QString clean = typed.trimmed();
    return clean.isEmpty() ? QStringLiteral("Routage sans titre") : clean;
}

} // namespace

RoutingRoutesListModel::RoutingRoutesListModel(RoutingModel &store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
{
    m_observer = std::make_unique<RtObserver>([this] { rebuild(); });
    m_observer->start();
}

RoutingRoutesListModel::~RoutingRoutesListModel()
{
    m_observer->stop();
}

std::vector<RoutingRoutesListModel::Row> RoutingRoutesListModel::buildRows(const RoutingModel &store)
{
    const std::vector<RoutingListItem> items = store.listItems();
    const std::optional<RtOptimizedRoute> selected = store.selected();
    const QString activeId = selected ? selected->id : QString();
    const auto &stars = store.starredRouteIds.get();
    const auto &visible = store.visibleSavedRouteIds.get();
    const bool compare = store.comparisonSelectionOpen.get();
    const std::vector<QString> &ticks = store.selectedComparisonIds.get();
    const std::optional<QString> &recalculating = store.recalculatingRouteId.get();
    const std::optional<RtWeatherModelUpdates> &updates = store.weatherModelUpdates.get();

    std::vector<Row> rows;
    rows.reserve(items.size());
    for (const RoutingListItem &item : items) {
        Row row;
        row.rowId = item.id();
        if (item.saved) {
            row.colorId = RoutingModel::savedDisplayId(item.saved->id, item.route.id);
            row.comparisonId = row.colorId;
            row.indicator = row.colorId;
            row.editId = item.saved->id;
            row.name = RoutingModel::displayedName(item.saved->name, item.route);
            const auto shown = visible.find(item.saved->id);
            row.visible = shown != visible.end() && shown->second;
        } else {
            row.colorId = item.route.id;
            row.comparisonId = QStringLiteral("current:") + item.route.id;
            row.indicator = item.route.id;
            row.editId = item.route.id;
            row.name = store.displayName(item.route);
            row.starred = stars.contains(item.route.id);
        }
        row.color = RoutingResultTexts::routeColor(row.colorId);
        row.active = selected && row.colorId == activeId;
        row.ticked = compare && std::find(ticks.begin(), ticks.end(), row.comparisonId) != ticks.end();
        row.recalculating = recalculating && *recalculating == row.indicator;
        row.newerWeather = RoutingResultTexts::newerWeatherAvailable(updates, item.route);
        row.subtitle = RoutingResultTexts::subtitle(item.route);
        row.item = item;
        rows.push_back(std::move(row));
    }
    return rows;
}

void RoutingRoutesListModel::rebuild()
{
    std::vector<Row> rows = buildRows(m_store);
    const bool sameRows = rows.size() == m_rows.size() &&
                          std::equal(rows.begin(), rows.end(), m_rows.begin(),
                                     [](const Row &a, const Row &b) { return a.rowId == b.rowId; });
    if (sameRows) {
        m_rows = std::move(rows);
        if (!m_rows.empty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
    } else {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

    const bool compareMode = m_store.comparisonSelectionOpen.get();
    const RoutingResultTexts::CompareButton compare = RoutingResultTexts::compareButton(
        compareMode, qsizetype(m_store.selectedComparisonEntries().size()), qsizetype(m_store.comparisonEntries().size()));
    const bool loading = m_store.loading.get();
    if (compare != m_compare || compareMode != m_compareMode || loading != m_loading) {
        m_compare = compare;
        m_compareMode = compareMode;
        m_loading = loading;
        Q_EMIT headerChanged();
    }
}

int RoutingRoutesListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RoutingRoutesListModel::data(const QModelIndex &index, int role) const
{
    const Row *row = at(index.row());
    if (!row)
        return {};
    switch (role) {
    case RowIdRole:
        return row->rowId;
    case CurrentRole:
        return row->item.isCurrent();
    case EditIdRole:
        return row->editId;
    case ColorRole:
        return row->color;
    case NameRole:
        return row->name;
    case StoredNameRole:
        return row->item.saved ? row->item.saved->name : row->name;
    case ActiveRole:
        return row->active;
    case VisibleRole:
        return row->visible;
    case TickedRole:
        return row->ticked;
    case RecalculatingRole:
        return row->recalculating;
    case NewerWeatherRole:
        return row->newerWeather;
    case StarredRole:
        return row->starred;
    case PivotRole:
        return row->subtitle.pivot;
    case EngineRole:
        return row->subtitle.engine;
    case PartialRole:
        return row->subtitle.partial;
    case ArrivalRole:
        return row->subtitle.arrivalText;
    case RefreshHelpRole:
        return RoutingResultTexts::refreshHelp(row->recalculating, row->newerWeather);
    case RefreshLabelRole:
        return RoutingResultTexts::refreshLabel(row->recalculating);
    case ActionLabelsRole: {
        QVariantMap labels;
        if (row->item.saved) {
            const QString &stored = row->item.saved->name;
            const QString visibility = row->visible ? QStringLiteral("Masquer ") + stored + QStringLiteral(" de la carte")
                                                    : QStringLiteral("Afficher ") + stored + QStringLiteral(" sur la carte");
            labels[QStringLiteral("visibility")] = visibility;
            labels[QStringLiteral("remove")] = QString(QStringLiteral("Supprimer ") + stored);
        } else {
            labels[QStringLiteral("remove")] = QString(QStringLiteral("Supprimer le résultat ") + row->name);
            labels[QStringLiteral("save")] = QStringLiteral("Enregistrer ce routage");
        }
        return labels;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> RoutingRoutesListModel::roleNames() const
{
    return {
        {RowIdRole, "rowId"},
        {CurrentRole, "current"},
        {EditIdRole, "editId"},
        {ColorRole, "dotColor"},
        {NameRole, "name"},
        {StoredNameRole, "storedName"},
        {ActiveRole, "active"},
        {VisibleRole, "shownOnMap"},
        {TickedRole, "ticked"},
        {RecalculatingRole, "recalculating"},
        {NewerWeatherRole, "newerWeather"},
        {StarredRole, "starred"},
        {PivotRole, "pivot"},
        {EngineRole, "engine"},
        {PartialRole, "partial"},
        {ArrivalRole, "arrivalText"},
        {RefreshHelpRole, "refreshHelp"},
        {RefreshLabelRole, "refreshLabel"},
        {ActionLabelsRole, "actionLabels"},
    };
}

const RoutingRoutesListModel::Row *RoutingRoutesListModel::at(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? &m_rows[size_t(row)] : nullptr;
}

void RoutingRoutesListModel::setDraft(const QString &draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    Q_EMIT editingChanged();
}

void RoutingRoutesListModel::setNotice(const QString &text)
{
    if (text == m_notice)
        return;
    m_notice = text;
    Q_EMIT noticeChanged();
}

void RoutingRoutesListModel::dismissNotice()
{
    setNotice(QString());
}

void RoutingRoutesListModel::run(QCoro::Task<> task, std::function<void()> after)
{
    Async::spawn(listTask(std::move(task), QPointer(this), std::move(after)));
}

void RoutingRoutesListModel::tap(int row)
{
    const Row *r = at(row);
    if (!r)
        return;
    if (r->item.saved)
        m_store.showSavedRoute(*r->item.saved, r->item.route.id);
    else
        m_store.selectRoute(r->item.route.id);
    Q_EMIT shown();
}

void RoutingRoutesListModel::startRename(int row, bool fromMenu)
{
    const Row *r = at(row);
    if (!r)
        return;
    m_editing = r->editId;
    m_draft = fromMenu && r->item.saved ? r->item.saved->name : r->name;
    Q_EMIT editingChanged();
}

void RoutingRoutesListModel::commitRename()
{
    if (!m_editing)
        return;
    const QString id = *m_editing;
    const QString typed = m_draft;
    m_editing.reset();
    Q_EMIT editingChanged();
    // the row is found again by its edit id: the list may have changed while the name was typed
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [&id](const Row &r) { return r.editId == id; });
    if (found == m_rows.end())
        return;
    if (!found->item.saved) {
        run(m_store.renameCurrent(id, typed), {});
        return;
    }
    const RtSavedRoute saved = *found->item.saved;
    const int stamp = m_store.statusStamp.peek();
    run(m_store.renameSaved(saved, typed), [this, id, typed, stamp] {
        // the store kept another name and said why
        const RtSavedRoute *now = savedIn(m_store.savedRoutes.peek(), id);
        if (now && now->name != storedFormOf(typed) && m_store.statusStamp.peek() != stamp)
            setNotice(m_store.status.peek());
    });
}

void RoutingRoutesListModel::toggleStar(int row)
{
    if (const Row *r = at(row); r && r->item.isCurrent())
        run(m_store.toggleStar(r->item.route), {});
}

void RoutingRoutesListModel::discard(int row)
{
    if (const Row *r = at(row); r && r->item.isCurrent() && !m_store.loading.peek())
        m_store.discardCurrentRoute(r->item.route.id);
}

void RoutingRoutesListModel::toggleVisibility(int row)
{
    if (const Row *r = at(row); r && r->item.saved)
        m_store.toggleSavedVisibility(*r->item.saved);
}

void RoutingRoutesListModel::askDelete(int row)
{
    if (const Row *r = at(row); r && r->item.saved) {
        m_confirmDelete = r->item.saved;
        m_dialogRouting = r->item.saved;
        Q_EMIT confirmChanged();
    }
}

void RoutingRoutesListModel::confirmDelete()
{
    if (!m_dialogRouting)
        return;
    const QString id = m_dialogRouting->id;
    m_dialogRouting.reset();
    if (m_confirmDelete) {
        m_confirmDelete.reset();
        Q_EMIT confirmChanged();
    }
    const int stamp = m_store.statusStamp.peek();
    run(m_store.forgetSavedRoute(id), [this, id, stamp] {
        // the routing is still there and the store said why
        if (savedIn(m_store.savedRoutes.peek(), id) && m_store.statusStamp.peek() != stamp)
            setNotice(m_store.status.peek());
    });
}

void RoutingRoutesListModel::cancelDelete()
{
    if (!m_confirmDelete)
        return;
    m_confirmDelete.reset();
    Q_EMIT confirmChanged();
}

void RoutingRoutesListModel::refresh(int row)
{
    const Row *r = at(row);
    if (!r || m_store.loading.peek())
        return;
    RtRefreshTarget target;
    target.route = r->item.route;
    target.request = r->item.saved ? std::optional(r->item.saved->request) : m_store.currentRequest.peek();
    target.indicatorId = r->indicator;
    target.name = r->name;
    target.newerWeather = r->newerWeather;
    m_store.refreshTarget.set(std::move(target));
}

void RoutingRoutesListModel::toggleComparison(int row)
{
    if (const Row *r = at(row))
        m_store.toggleComparison(r->comparisonId);
}

void RoutingRoutesListModel::pressCompare()
{
    if (!m_store.comparisonSelectionOpen.peek()) {
        m_store.selectedComparisonIds.set({});
        m_store.comparisonSelectionOpen.set(true);
        return;
    }
    if (m_store.selectedComparisonEntries().size() >= 2)
        setComparisonOpen(true);
}

void RoutingRoutesListModel::setComparisonOpen(bool open)
{
    if (open == m_comparisonOpen)
        return;
    m_comparisonOpen = open;
    Q_EMIT comparisonOpenChanged();
}

void RoutingRoutesListModel::cancelCompare()
{
    m_store.comparisonSelectionOpen.set(false);
    m_store.selectedComparisonIds.set({});
}

void RoutingRoutesListModel::applySettings(int row)
{
    const Row *r = at(row);
    if (!r || !r->item.saved)
        return;
    m_store.applyRequestToForm(r->item.saved->request, std::nullopt);
    m_store.routingFormOpen.set(true);
}

/*
 * Lists the current calculation's routes and the saved routings as one table sorted by arrival,
 * and carries the presses on its rows back to the store. The observer and the theme's palette
 * signal both run rebuild(), which has buildRows() make a fresh set of rows, swaps it in, then
 * works out the header with its compare button. Rows hold ids and display values, not pointers to
 * routes: an action takes a row number, finds the row with at(), and looks the route or routing up
 * again in the store through routeOf() or savedOf(). Slow store tasks go through run(), whose
 * follow-up is dropped if the list has been destroyed meanwhile.
 */
#include "Routing/Results/RoutingRoutesListModel.h"

#include "Core/Async.h"
#include "Design/Theme.h"
#include "Routing/Wire/RtISO8601.h"

#include <QtCore/QSet>

#include <algorithm>
#include <limits>

namespace {

// Awaits a store task, then runs `after` if there is one. The follow-ups capture the list as a
// bare `this`, so the guarded pointer is tested after the wait, when the list may already be gone.
// The arguments are taken by value so that they live in the coroutine for as long as it is
// suspended.
QCoro::Task<> listTask(QCoro::Task<> task, QPointer<RoutingRoutesListModel> list, std::function<void()> after)
{
    co_await std::move(task);
    if (list && after)
        after();
}

// The result points into `routes`, so it holds only until that vector changes; null when no
// routing has the id.
const RtSavedRoute *savedIn(const std::vector<RtSavedRoute> &routes, const QString &id)
{
    const auto found = std::find_if(routes.begin(), routes.end(), [&id](const RtSavedRoute &r) { return r.id == id; });
    return found == routes.end() ? nullptr : &*found;
}

/** The name the store makes of a typed one. */
QString storedFormOf(const QString &typed)
{
    // "  Brest " gives "Brest"; a name of spaces alone gives "Routage sans titre". commitRename()
    // compares the kept name with this form, so it has to follow the store's own rule.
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
    // the dots take the colours of the list's ground
    connect(&Theme::shared(), &Theme::paletteChanged, this, [this] { rebuild(); });
}

RoutingRoutesListModel::~RoutingRoutesListModel()
{
    // Stopped first, since the callback would otherwise reach a list being destroyed.
    m_observer->stop();
}

// Works in three passes: gather one entry per row while finding the active route, sort the
// entries, then fill in the rows. The entries point into the store's values, so nothing in here
// may change the store.
std::vector<RoutingRoutesListModel::Row> RoutingRoutesListModel::buildRows(const RoutingModel &store, ArrivalCache &cache)
{
    // a cache only ever grows with the arrivals seen: start again past a generous size
    if (cache.keys.size() > 20'000 || cache.runs.size() > 20'000)
        cache = {};
    // The sort key is the arrival in milliseconds. An arrival that cannot be read counts as
    // infinitely late, which puts it at the end and keeps the comparison a valid order. The
    // failure is cached too, so the text is not parsed again at each rebuild.
    const auto arrivalKey = [&cache](const RtOptimizedRoute &route) {
        const auto found = cache.keys.constFind(route.arrival);
        if (found != cache.keys.cend())
            return *found;
        const std::optional<qint64> ms = RtISO8601::epochMs(route.arrival);
        const double key = ms ? double(*ms) : std::numeric_limits<double>::infinity();
        cache.keys.insert(route.arrival, key);
        return key;
    };
    // The cache holds optionals, so a run time that cannot be read is remembered as such; a route
    // without a run time never reaches the cache.
    const auto runOf = [&cache](const RtOptimizedRoute &route) -> std::optional<qint64> {
        if (!route.weatherModelRunAt)
            return std::nullopt;
        const auto found = cache.runs.constFind(*route.weatherModelRunAt);
        if (found != cache.runs.cend())
            return *found;
        const std::optional<qint64> ms = RtISO8601::epochMs(route.weatherModelRunAt);
        cache.runs.insert(*route.weatherModelRunAt, ms);
        return ms;
    };

    const std::optional<RoutingResult> &result = store.result.get();
    const std::vector<RtSavedRoute> &savedRoutes = store.savedRoutes.get();
    const auto &visible = store.visibleSavedRouteIds.get();
    // An id missing from the map counts as hidden.
    const auto isVisible = [&visible](const QString &savedId) {
        const auto shown = visible.find(savedId);
        return shown != visible.end() && shown->second;
    };

    // The selected route as the store picks it: the displayed route of the selected id, else
    // the displayed route arriving first (current routes before saved ones on a tie).
    QString activeId;
    bool anyDisplayed = false;
    double firstKey = std::numeric_limits<double>::infinity();
    const std::optional<QString> &selectedId = store.selectedRouteId.get();
    bool selectedShown = false;
    const auto consider = [&](const QString &id, const RtOptimizedRoute &route) {
        if (selectedId && *selectedId == id)
            selectedShown = true;
        const double key = arrivalKey(route);
        // The first route is taken whatever its key, because an infinite key is not below the
        // infinite start value. After that only a strictly earlier arrival wins: with keys
        // infinity, 500, 500 the second route is kept.
        if (!anyDisplayed || key < firstKey) {
            anyDisplayed = true;
            firstKey = key;
            activeId = id;
        }
    };

    // One future row. A null `saved` marks a route of the current calculation; the key is stored
    // so that sorting needs no cache lookups.
    struct Entry
    {
        const RtOptimizedRoute *route;
        const RtSavedRoute *saved;
        double key;
    };
    std::vector<Entry> entries;
    entries.reserve((result ? result->routes.size() : 0) + savedRoutes.size());
    if (result)
        for (const RtOptimizedRoute &route : result->routes) {
            entries.push_back({&route, nullptr, arrivalKey(route)});
            consider(route.id, route);
        }
    // a saved routing refreshed has its new calculation's row in place of its own
    const std::set<QString> &replaced = store.replacedSavedRouteIds.get();
    for (const RtSavedRoute &saved : savedRoutes) {
        // A saved routing has a single row, for its first route; one without routes has none.
        if (!saved.result.routes.empty() && !replaced.contains(saved.id))
            entries.push_back({&saved.result.routes.front(), &saved, arrivalKey(saved.result.routes.front())});
        // Here all the routes of a shown routing compete to be the active one, including those of
        // a replaced routing. When the winner has no row of its own, no row is marked active.
        if (isVisible(saved.id))
            for (const RtOptimizedRoute &route : saved.result.routes)
                consider(RoutingModel::savedDisplayId(saved.id, route.id), route);
    }
    // An explicit selection wins over the earliest arrival, but only if that route is displayed.
    if (selectedShown)
        activeId = *selectedId;
    // The stable sort keeps entries with equal keys as they were gathered: current routes first,
    // then saved ones, each in the store's order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.key < b.key; });

    const auto &stars = store.starredRouteIds.get();
    const std::map<QString, QString> colors = store.routeColors(Theme::shared().isDark());
    const bool compare = store.comparisonSelectionOpen.get();
    const std::vector<QString> &ticks = store.selectedComparisonIds.get();
    const std::optional<QString> &recalculating = store.recalculatingRouteId.get();
    const std::optional<RtWeatherModelUpdates> &updates = store.weatherModelUpdates.get();

    std::vector<Row> rows;
    rows.reserve(entries.size());
    for (const Entry &entry : entries) {
        const RtOptimizedRoute &route = *entry.route;
        Row row;
        row.routeId = route.id;
        // The two kinds of row use different ids. For a current route "r1", the row is "r1" and
        // its comparison id "current:r1". For a saved routing "s1", the row is "saved:s1", it is
        // edited as "s1", and the colour, comparison and progress ids all come from
        // savedDisplayId().
        if (entry.saved) {
            const RtSavedRoute &saved = *entry.saved;
            row.current = false;
            row.savedId = saved.id;
            row.rowId = QStringLiteral("saved:") + saved.id;
            row.colorId = RoutingModel::savedDisplayId(saved.id, route.id);
            row.comparisonId = row.colorId;
            row.indicator = row.colorId;
            row.editId = saved.id;
            row.storedName = saved.name;
            row.name = RoutingModel::displayedName(saved.name, route);
            row.visible = isVisible(saved.id);
        } else {
            row.rowId = route.id;
            row.colorId = route.id;
            row.comparisonId = QStringLiteral("current:") + route.id;
            row.indicator = route.id;
            row.editId = route.id;
            row.name = store.displayName(route);
            row.storedName = row.name;
            row.starred = stars.contains(route.id);
        }
        const auto color = colors.find(row.colorId);
        // An id the colour map lacks has its colour asked for singly.
        row.color = color != colors.end() ? color->second : store.routeColor(row.colorId, Theme::shared().isDark());
        row.active = anyDisplayed && row.colorId == activeId;
        // Ticks left in the store are not shown outside compare mode.
        row.ticked = compare && std::find(ticks.begin(), ticks.end(), row.comparisonId) != ticks.end();
        row.recalculating = recalculating && *recalculating == row.indicator;
        // The run time is passed already read, from the cache, so that no date is parsed again
        // here.
        row.newerWeather = RoutingResultTexts::newerWeatherAvailable(updates, route.weatherModel, runOf(route));
        row.subtitle = RoutingResultTexts::subtitle(route);
        rows.push_back(std::move(row));
    }
    return rows;
}

void RoutingRoutesListModel::rebuild()
{
    std::vector<Row> rows = buildRows(m_store, m_cache);
    // The same row ids in the same order mean only contents changed, and dataChanged lets views
    // keep their delegates and scroll position. Going from A, B to B, A, or adding a row, takes
    // the full reset.
    const bool sameRows = rows.size() == m_rows.size() &&
                          std::equal(rows.begin(), rows.end(), m_rows.begin(),
                                     [](const Row &a, const Row &b) { return a.rowId == b.rowId; });
    if (sameRows) {
        m_rows = std::move(rows);
        // An empty list has no last row to name in the signal.
        if (!m_rows.empty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
    } else {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

    const bool compareMode = m_store.comparisonSelectionOpen.get();
    // every route of the calculation and of every saved routing can be compared, shown or not
    const std::optional<RoutingResult> &result = m_store.result.get();
    // This counts routes, not rows: two current routes and saved routings of three and one routes
    // make six, though the list has four rows.
    qsizetype total = result ? qsizetype(result->routes.size()) : 0;
    QSet<QString> comparable;
    for (const RtSavedRoute &saved : m_store.savedRoutes.peek())
        total += qsizetype(saved.result.routes.size());
    const std::vector<QString> &ticks = m_store.selectedComparisonIds.get();
    // The set of comparable ids serves only to check ticks, so it is not built when there are
    // none.
    if (!ticks.empty()) {
        if (result)
            for (const RtOptimizedRoute &route : result->routes)
                comparable.insert(QStringLiteral("current:") + route.id);
        for (const RtSavedRoute &saved : m_store.savedRoutes.peek())
            for (const RtOptimizedRoute &route : saved.result.routes)
                comparable.insert(RoutingModel::savedDisplayId(saved.id, route.id));
    }
    // The set drops repeated ticks, and the count below skips ids whose route no longer exists:
    // "current:a" twice plus a vanished "current:b" counts as one.
    const QSet<QString> ticked(ticks.begin(), ticks.end());
    const qsizetype selected = std::count_if(ticked.begin(), ticked.end(), [&](const QString &id) { return comparable.contains(id); });
    const RoutingResultTexts::CompareButton compare = RoutingResultTexts::compareButton(compareMode, selected, total);
    const bool loading = m_store.loading.get();
    // headerChanged goes out only on a real difference, as rebuild() also runs for changes that
    // touch rows alone.
    if (compare != m_compare || compareMode != m_compareMode || loading != m_loading) {
        m_compare = compare;
        m_compareMode = compareMode;
        m_loading = loading;
        Q_EMIT headerChanged();
    }
}

int RoutingRoutesListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RoutingRoutesListModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, for which at() gives null and the answer is an empty value.
    const Row *row = at(index.row());
    if (!row)
        return {};
    switch (role) {
    case RowIdRole:
        return row->rowId;
    case CurrentRole:
        return row->current;
    case EditIdRole:
        return row->editId;
    case ColorRole:
        return row->color;
    case NameRole:
        return row->name;
    case StoredNameRole:
        return row->storedName;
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
    // The keys depend on the kind of row: "visibility" and "remove" for a saved routing, "remove"
    // and "save" for a current route. A delegate must expect the other key to be missing.
    case ActionLabelsRole: {
        QVariantMap labels;
        if (!row->current) {
            const QString &stored = row->storedName;
            const QString visibility = row->visible ? QStringLiteral("Masquer ") + stored + QStringLiteral(" de la carte")
                                                    : QStringLiteral("Afficher ") + stored + QStringLiteral(" sur la carte");
            labels[QStringLiteral("visibility")] = visibility;
            // The explicit QString matters when Qt's string builder is on: `+` then gives a
            // temporary type that is not a string yet.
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

// Delegates bind to these strings, so changing one breaks them without a compile error. Two differ
// from the Row fields: `color` goes out as "dotColor" and `visible` as "shownOnMap".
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

// Null outside the list. The pointer leads into m_rows, which rebuild() replaces, so it must not
// be kept across a change of the list.
const RoutingRoutesListModel::Row *RoutingRoutesListModel::at(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? &m_rows[size_t(row)] : nullptr;
}

// Null for a current route, and also for a saved row whose routing has left the store; callers
// that must tell these apart test `current` as well.
const RtSavedRoute *RoutingRoutesListModel::savedOf(const Row &row) const
{
    return row.current ? nullptr : savedIn(m_store.savedRoutes.peek(), row.savedId);
}

// For a saved row this is the routing's first route, the same one buildRows() drew the row from.
// Null when the route is gone.
const RtOptimizedRoute *RoutingRoutesListModel::routeOf(const Row &row) const
{
    if (!row.current) {
        const RtSavedRoute *saved = savedOf(row);
        return saved && !saved->result.routes.empty() ? &saved->result.routes.front() : nullptr;
    }
    const std::optional<RoutingResult> &result = m_store.result.peek();
    if (!result)
        return nullptr;
    const auto found = std::find_if(result->routes.begin(), result->routes.end(),
                                    [&row](const RtOptimizedRoute &route) { return route.id == row.routeId; });
    return found == result->routes.end() ? nullptr : &*found;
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
    // savedOf() is null both for a current row and for a vanished routing, hence the second test;
    // in the vanished case shown() is not emitted.
    if (const RtSavedRoute *saved = savedOf(*r))
        m_store.showSavedRoute(*saved, r->routeId);
    else if (r->current)
        m_store.selectRoute(r->routeId);
    else
        return;
    Q_EMIT shown();
}

void RoutingRoutesListModel::startRename(int row, bool fromMenu)
{
    const Row *r = at(row);
    if (!r)
        return;
    // The edit id is kept rather than the row number, which a new sort could give to another
    // route.
    m_editing = r->editId;
    // From the menu the draft starts with the stored name, otherwise with the name on display; the
    // two can differ only for saved routings.
    m_draft = fromMenu ? r->storedName : r->name;
    Q_EMIT editingChanged();
}

void RoutingRoutesListModel::commitRename()
{
    if (!m_editing)
        return;
    // The id and text are copied and the editing state is closed before the store is called, so a
    // second commit finds nothing to do.
    const QString id = *m_editing;
    const QString typed = m_draft;
    m_editing.reset();
    Q_EMIT editingChanged();
    // the row is found again by its edit id: the list may have changed while the name was typed
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [&id](const Row &r) { return r.editId == id; });
    if (found == m_rows.end())
        return;
    if (found->current) {
        run(m_store.renameCurrent(id, typed), {});
        return;
    }
    const RtSavedRoute *held = savedOf(*found);
    if (!held)
        return;
    // `held` points into the store's list, which the rename may change; the task is given this
    // copy instead.
    const RtSavedRoute saved = *held;
    // Taken before the rename, so that a status message published by it can be told from an older
    // one.
    const int stamp = m_store.statusStamp.peek();
    run(m_store.renameSaved(saved, typed), [this, id, typed, stamp] {
        // the store kept another name and said why
        const RtSavedRoute *now = savedIn(m_store.savedRoutes.peek(), id);
        // Both signs are needed. After typing " Brest ", a kept "Brest" is the expected form and
        // stays silent; a kept "Brest 2" with a new stamp shows the store's message.
        if (now && now->name != storedFormOf(typed) && m_store.statusStamp.peek() != stamp)
            setNotice(m_store.status.peek());
    });
}

void RoutingRoutesListModel::toggleStar(int row)
{
    if (const Row *r = at(row); r && r->current)
        if (const RtOptimizedRoute *route = routeOf(*r))
            run(m_store.toggleStar(*route), {});
}

void RoutingRoutesListModel::discard(int row)
{
    // Nothing is discarded while a calculation is loading.
    if (const Row *r = at(row); r && r->current && !m_store.loading.peek())
        m_store.discardCurrentRoute(r->routeId);
}

void RoutingRoutesListModel::toggleVisibility(int row)
{
    if (const Row *r = at(row))
        if (const RtSavedRoute *saved = savedOf(*r))
            m_store.toggleSavedVisibility(*saved);
}

void RoutingRoutesListModel::askDelete(int row)
{
    const Row *r = at(row);
    // Two copies with different lives: m_confirmDelete is cleared by cancelDelete(), while
    // m_dialogRouting stays until confirmDelete() uses it. confirmDelete() goes by m_dialogRouting
    // alone, so it still knows the routing when m_confirmDelete has been cleared first.
    if (const RtSavedRoute *saved = r ? savedOf(*r) : nullptr) {
        m_confirmDelete = *saved;
        m_dialogRouting = *saved;
        Q_EMIT confirmChanged();
    }
}

void RoutingRoutesListModel::confirmDelete()
{
    if (!m_dialogRouting)
        return;
    // The id is copied before the reset that destroys its owner; the reset also makes a second
    // confirmation do nothing.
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

// Starts no calculation itself: it describes the row to the store through refreshTarget. Ignored
// while one is loading or when the route is gone.
void RoutingRoutesListModel::refresh(int row)
{
    const Row *r = at(row);
    if (!r || m_store.loading.peek())
        return;
    RtRefreshTarget target;
    const RtOptimizedRoute *route = routeOf(*r);
    if (!route)
        return;
    const RtSavedRoute *saved = savedOf(*r);
    target.route = *route;
    // A saved routing is refreshed with the request saved with it, a current route with the
    // request of the current calculation.
    target.request = saved ? std::optional(saved->request) : m_store.currentRequest.peek();
    // The same id that buildRows() compares with recalculatingRouteId to mark the row as busy.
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

// The button has two steps: the first press opens compare mode with no ticks, cleared beforehand
// so that old ones do not reappear. Later presses open the comparison once the store finds at
// least two entries; with one, nothing happens.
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

// Leaves compare mode and forgets the ticks; comparisonOpen has its own setter and is not touched.
void RoutingRoutesListModel::cancelCompare()
{
    m_store.comparisonSelectionOpen.set(false);
    m_store.selectedComparisonIds.set({});
}

void RoutingRoutesListModel::applySettings(int row)
{
    const Row *r = at(row);
    const RtSavedRoute *saved = r ? savedOf(*r) : nullptr;
    if (!saved)
        return;
    // The form is filled before it is opened. Current rows are passed over, as only a saved
    // routing carries its own request.
    m_store.applyRequestToForm(saved->request, std::nullopt);
    m_store.routingFormOpen.set(true);
}

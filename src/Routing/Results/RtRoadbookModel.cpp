/*
 * Serves the selected route's roadbook to a table and a list from one Qt model, and exports the
 * route as CSV. While the model is active, its observer calls `rebuild`, which takes a copy of the
 * route, samples it into markers and resets the model. `data` makes a row's texts on demand from
 * those markers and keeps the last row made. An export works on the route held at its start,
 * whatever the model shows later.
 */
#include "Routing/Results/RtRoadbookModel.h"

#include "Design/FileExport.h"
#include "Design/PLSizeClass.h"
#include "Routing/RtRoadbookCsv.h"
#include "Routing/Store/RtObservation.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>

using namespace Qt::StringLiterals;


// The observer is not started here: until `setActive(true)` the model has no rows and the fixed
// column widths.
RtRoadbookModel::RtRoadbookModel(RoutingModel &store, Services services, QObject *parent)
    : QAbstractTableModel(parent)
    , m_store(store)
    , m_services(std::move(services))
    , m_observer(std::make_unique<RtObserver>([this] { rebuild(); }))
    , m_columnChars(RtRoadbook::columnChars({}))
{
}

RtRoadbookModel::~RtRoadbookModel()
{
    // The markers and other members declared after the observer are destroyed before it, so
    // `rebuild` must not run from here on.
    m_observer->stop();
}

int RtRoadbookModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_markers.size());
}

int RtRoadbookModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : RtRoadbook::kColumnCount;
}

const std::array<RtRoadbook::Cell, RtRoadbook::kColumnCount> &RtRoadbookModel::rowCells(int row) const
{
    // A table row asks for 16 texts and 16 colours, and the cache makes that one call of `cells`
    // instead of 32. The returned reference holds this row only until another one is asked for.
    // The caller checks the range.
    if (row != m_cachedRow) {
        m_cachedCells = RtRoadbook::cells(m_markers[size_t(row)]);
        m_cachedRow = row;
    }
    return m_cachedCells;
}

QVariant RtRoadbookModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_markers.size()) || index.column() >= RtRoadbook::kColumnCount)
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return rowCells(row)[size_t(index.column())].text;
    case CellColorRole:
        return rowCells(row)[size_t(index.column())].color;
    // Answered from `m_expanded` and not from the cached list row, so `toggleExpanded` can leave
    // the cache alone.
    case ExpandedRole:
        return m_expanded.contains(row);
    default:
        break;
    }
    if (row != m_cachedListRow) {
        m_cachedList = RtRoadbook::listRow(m_markers[size_t(row)]);
        m_cachedListRow = row;
    }
    const RtRoadbook::ListRow &list = m_cachedList;
    switch (role) {
    case ElapsedRole:
        return list.elapsed;
    case DateRole:
        return list.date;
    case BarColorRole:
        return list.barColor;
    case LineRole:
        return QVariant::fromValue(QList<RtRoadbookCell>(list.line.begin(), list.line.end()));
    case FiguresRole:
        return QVariant::fromValue(QList<RtRoadbookFigure>(list.figures.begin(), list.figures.end()));
    case DetailsRole:
        return QVariant::fromValue(QList<RtLabelValue>(list.details.begin(), list.details.end()));
    default:
        return {};
    }
}

QHash<int, QByteArray> RtRoadbookModel::roleNames() const
{
    return {{Qt::DisplayRole, "display"},      {CellColorRole, "cellColor"}, {ElapsedRole, "elapsed"},
            {DateRole, "date"},                {BarColorRole, "barColor"},   {LineRole, "line"},
            {FiguresRole, "figures"},          {DetailsRole, "details"},     {ExpandedRole, "expanded"}};
}

void RtRoadbookModel::setActive(bool active)
{
    if (active == m_active)
        return;
    // Going inactive clears nothing: the last rows and route stay, and can still be exported.
    m_active = active;
    if (active)
        m_observer->start();
    else
        m_observer->stop();
    Q_EMIT activeChanged();
}

void RtRoadbookModel::rebuild()
{
    std::optional<RtOptimizedRoute> route = m_store.selected();
    const int interval = m_store.selectedIsochroneInterval();
    beginResetModel();
    // The markers must be made before the next line moves the route's contents away.
    m_markers = route ? RtRoadbook::markers(route->points, interval) : std::vector<RtRouteTimeMarker>{};
    m_route = route ? std::make_shared<const RtOptimizedRoute>(std::move(*route)) : nullptr;
    m_interval = interval;
    m_columnChars = RtRoadbook::columnChars(m_markers);
    m_expanded.clear();
    // Row numbers now stand for other markers. Both caches are dropped before `endResetModel`
    // makes the views ask again, or a cached row 3 would still show the old text.
    m_cachedRow = -1;
    m_cachedListRow = -1;
    endResetModel();
    Q_EMIT rowsChanged();
}

void RtRoadbookModel::setWidth(double width)
{
    if (width == m_width)
        return;
    const bool wasRegular = regular();
    m_width = width;
    // The signal marks a change of size class, not each new width: with the limit at 700, going
    // from 650 to 680 is silent and from 690 to 710 is not.
    if (regular() != wasRegular)
        Q_EMIT widthChanged();
}

bool RtRoadbookModel::regular() const
{
    return PLSizeClass::regular(m_width);
}

void RtRoadbookModel::setExport(bool exporting, const QString &error)
{
    if (exporting == m_exporting && error == m_exportError)
        return;
    m_exporting = exporting;
    m_exportError = error;
    Q_EMIT exportChanged();
}

void RtRoadbookModel::exportCsv()
{
    if (m_exporting || !m_route || !m_services.saveFile)
        return;
    setExport(true, QString());
    // The worker's lambda holds its own share of the route, so a `rebuild` during the export can
    // replace `m_route` without touching the text being made.
    FileExport::saveAndWrite(this, m_services.saveFile, kSaveTitle, RtRoadbookCsv::fileName(*m_route), {u"CSV (*.csv)"_s},
                             [route = m_route] { return RtRoadbookCsv::make(*route).text.toUtf8(); }, m_services.writeFile,
                             [this](std::optional<bool> written) {
                                 // An absent result counts as success here, so a cancelled panel
                                 // shows no error; only an explicit false sets the failure text.
                                 // Either way `exporting` ends and a new export can start.
                                 setExport(false, written.value_or(true) ? QString() : kWriteFailedText);
                             });
}

void RtRoadbookModel::dismissError()
{
    // Passes the current flag on, so dismissing an error does not end an export under way.
    setExport(m_exporting, QString());
}

void RtRoadbookModel::toggleExpanded(int row)
{
    if (row < 0 || row >= int(m_markers.size()))
        return;
    if (!m_expanded.remove(row))
        m_expanded.insert(row);
    const QModelIndex changed = index(row, 0);
    Q_EMIT dataChanged(changed, changed, {ExpandedRole});
}

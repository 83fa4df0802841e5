#include "WaypointImportListModel.h"

#include "Core/Fmt.h"
#include "Waypoints/WaypointImportParser.h"

namespace {

/**
 * One half of a row's position through the program's coordinate formatter when it reads, else
 * the text as found, which the user is to correct; "—" when there is none.
 */
QString importRowCoordinate(const QString &text, WaypointImportParser::Axis axis)
{
    if (const std::optional<double> value = WaypointImportParser::parseCoordinate(text, axis))
        return axis == WaypointImportParser::Axis::Latitude ? Fmt::latitude(*value) : Fmt::longitude(*value);
    return text.trimmed().isEmpty() ? QStringLiteral("—") : text;
}

} // namespace

WaypointImportListModel::WaypointImportListModel(QObject *parent) : QAbstractListModel(parent) {}

int WaypointImportListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant WaypointImportListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const WaypointImportRow &row = m_rows[size_t(index.row())];
    switch (role) {
    case RowIdRole: return row.id;
    case Qt::DisplayRole:
    case NameRole: return row.name;
    case LatRole: return row.lat;
    case LngRole: return row.lng;
    case PositionRole:
        return QString(importRowCoordinate(row.lat, WaypointImportParser::Axis::Latitude) + u"  " +
                       importRowCoordinate(row.lng, WaypointImportParser::Axis::Longitude));
    case SourceRole: return row.source;
    case WarningRole: return row.warning.value_or(QString());
    case SelectedRole: return row.selected;
    case ValidRole: return WaypointImportParser::rowValid(row);
    default: return {};
    }
}

QHash<int, QByteArray> WaypointImportListModel::roleNames() const
{
    return {{RowIdRole, "rowId"},       {NameRole, "name"},         {LatRole, "lat"},
            {LngRole, "lng"},           {PositionRole, "position"}, {SourceRole, "source"},
            {WarningRole, "warning"},   {SelectedRole, "selected"}, {ValidRole, "valid"}};
}

void WaypointImportListModel::setRows(std::vector<WaypointImportRow> rows)
{
    const int oldCount = count();
    const int oldSelected = selectedCount();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (count() != oldCount)
        Q_EMIT countChanged();
    if (selectedCount() != oldSelected)
        Q_EMIT selectedCountChanged();
}

int WaypointImportListModel::selectedCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const WaypointImportRow &row) { return row.selected; }));
}

QString WaypointImportListModel::importLabel() const
{
    const int selected = selectedCount();
    if (selected == 0)
        return QStringLiteral("Aucun waypoint sélectionné");
    return u"Importer " + QString::number(selected) + (selected == 1 ? QStringLiteral(" waypoint") : QStringLiteral(" waypoints"));
}

void WaypointImportListModel::setSelected(int row, bool selected)
{
    if (row < 0 || row >= count() || m_rows[size_t(row)].selected == selected)
        return;
    m_rows[size_t(row)].selected = selected;
    changed(row);
    Q_EMIT selectedCountChanged();
}

void WaypointImportListModel::edit(int row, const QString &name, const QString &lat, const QString &lng)
{
    if (row < 0 || row >= count())
        return;
    WaypointImportRow &target = m_rows[size_t(row)];
    if (target.name == name && target.lat == lat && target.lng == lng)
        return;
    target.name = name;
    target.lat = lat;
    target.lng = lng;
    changed(row);
}

void WaypointImportListModel::changed(int row)
{
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at);
}

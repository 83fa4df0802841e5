/*
 * Presents the rows of a waypoint import to a Qt view and lets the user correct, select, add and
 * remove them. m_rows and m_readings run in parallel: a reading caches a row's coordinate key and
 * validity, so the two vectors must change together and a reading must be renewed when its row's
 * texts change. Duplicates are found by looking up that key among the library's keys. Two running
 * totals, selected rows and selected invalid rows, are adjusted in place for single rows and
 * recounted after bulk changes. Mutators update this state first and emit edited() last.
 */
#include "WaypointImportListModel.h"

#include "Core/Fmt.h"
#include "Waypoints/WaypointImportParser.h"

#include <QtCore/QUuid>

#include <algorithm>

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
    // The list is flat: a valid parent is one of its rows, which has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant WaypointImportListModel::data(const QModelIndex &index, int role) const
{
    // Also refuses an index of another model or a row past the end, which the unchecked vector
    // access below relies on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int at = index.row();
    const WaypointImportRow &row = m_rows[size_t(at)];
    switch (role) {
    case RowIdRole: return row.id;
    case Qt::DisplayRole:
    case NameRole: return row.name;
    case LatRole: return row.lat;
    case LngRole: return row.lng;
    case PositionRole:
        // The explicit QString makes sure the variant holds a string even where + yields a string
        // builder expression.
        return QString(importRowCoordinate(row.lat, WaypointImportParser::Axis::Latitude) + u"  " +
                       importRowCoordinate(row.lng, WaypointImportParser::Axis::Longitude));
    case SourceRole: return row.source;
    case WarningRole: return row.warning.value_or(QString());
    case SelectedRole: return row.selected;
    case ValidRole: return valid(at);
    // Derived from the place in the list, not stored, which is why remove() has to announce this
    // role for the rows that move up.
    case NumberRole: return at + 1;
    case SourceLineRole: return row.manual ? kManualSource : row.source;
    case StatusRole: return status(at);
    case DuplicateRole: return duplicate(at);
    default: return {};
    }
}

QHash<int, QByteArray> WaypointImportListModel::roleNames() const
{
    // QML delegates bind to these names, so renaming one breaks its bindings without a compile
    // error.
    return {{RowIdRole, "rowId"},         {NameRole, "name"},         {LatRole, "lat"},
            {LngRole, "lng"},             {PositionRole, "position"}, {SourceRole, "source"},
            {WarningRole, "warning"},     {SelectedRole, "selected"}, {ValidRole, "valid"},
            {NumberRole, "number"},       {SourceLineRole, "sourceLine"}, {StatusRole, "status"},
            {DuplicateRole, "duplicate"}};
}

WaypointImportListModel::Reading WaypointImportListModel::read(const WaypointImportRow &row)
{
    using WaypointImportParser::Axis;
    const auto lat = WaypointImportParser::parseCoordinate(row.lat, Axis::Latitude);
    const auto lng = WaypointImportParser::parseCoordinate(row.lng, Axis::Longitude);
    Reading reading;
    // The key stays empty unless both halves read. A row with a good position but a refused name
    // therefore has a key and is still invalid, so it can count as a duplicate as well.
    if (lat && lng)
        reading.key = WaypointImportParser::coordinateKey(*lat, *lng);
    // what WaypointImportParser::rowValid() says, from the coordinates read just above
    reading.valid = !reading.key.isEmpty() && WaypointImportParser::nameValid(row.name);
    return reading;
}

void WaypointImportListModel::setRows(std::vector<WaypointImportRow> rows)
{
    // Taken before the rows are replaced, so that countChanged() is emitted only for a real change
    // of length.
    const int oldCount = count();
    beginResetModel();
    m_rows = std::move(rows);
    m_readings.clear();
    m_readings.reserve(m_rows.size());
    // Filled inside the reset: views query the model as soon as it ends, and data() indexes both
    // vectors with the same row.
    for (const WaypointImportRow &row : m_rows)
        m_readings.push_back(read(row));
    endResetModel();
    if (count() != oldCount)
        Q_EMIT countChanged();
    recount();
    Q_EMIT edited();
}

void WaypointImportListModel::setLibrary(const std::vector<SavedWaypoint> &waypoints)
{
    QSet<QString> keys;
    keys.reserve(qsizetype(waypoints.size()));
    for (const SavedWaypoint &waypoint : waypoints)
        keys.insert(WaypointImportParser::coordinateKey(waypoint.lat, waypoint.lng));
    // An unchanged set of positions, for instance after a waypoint was merely renamed, causes no
    // repaint. Library waypoints with the same key count once.
    if (keys == m_libraryKeys)
        return;
    m_libraryKeys = std::move(keys);
    // Validity does not depend on the library, so only these two roles are announced; the user's
    // selection is left as it is. The empty case is excluded because index(count() - 1) would be
    // invalid.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {StatusRole, DuplicateRole});
}

bool WaypointImportListModel::canAdd() const
{
    // Applied when a row is added by hand; setRows() takes its rows as given.
    return count() < WaypointImportParser::kMaxRows;
}

// Compares with the library only: two imported rows at the same position do not mark each other.
bool WaypointImportListModel::duplicate(int row) const
{
    if (row < 0 || row >= count())
        return false;
    const QString &key = m_readings[size_t(row)].key;
    return !key.isEmpty() && m_libraryKeys.contains(key);
}

bool WaypointImportListModel::valid(int row) const
{
    return row >= 0 && row < count() && m_readings[size_t(row)].valid;
}

QString WaypointImportListModel::status(int row) const
{
    if (row < 0 || row >= count())
        return {};
    // The first reason that applies is shown: invalid, then duplicate, then the reading's own
    // warning. A duplicate with a warning thus shows only that it is a duplicate.
    if (!valid(row))
        return kInvalidStatus;
    if (duplicate(row))
        return kDuplicateStatus;
    return m_rows[size_t(row)].warning.value_or(QString());
}

void WaypointImportListModel::setSelected(int row, bool selected)
{
    // Leaving when nothing changes also protects the totals below, which would otherwise count the
    // same row twice.
    if (row < 0 || row >= count() || m_rows[size_t(row)].selected == selected)
        return;
    m_rows[size_t(row)].selected = selected;
    // Selecting an invalid row is allowed and moves both totals: from 2 selected and 0 invalid to
    // 3 and 1. Deselecting it takes both back.
    const int step = selected ? 1 : -1;
    m_selectedCount += step;
    if (!m_readings[size_t(row)].valid)
        m_invalidSelected += step;
    changed(row);
    Q_EMIT selectionChanged();
    Q_EMIT edited();
}

void WaypointImportListModel::setName(int row, const QString &name)
{
    if (row >= 0 && row < count())
        edit(row, name, m_rows[size_t(row)].lat, m_rows[size_t(row)].lng);
}

void WaypointImportListModel::setLat(int row, const QString &lat)
{
    if (row >= 0 && row < count())
        edit(row, m_rows[size_t(row)].name, lat, m_rows[size_t(row)].lng);
}

void WaypointImportListModel::setLng(int row, const QString &lng)
{
    if (row >= 0 && row < count())
        edit(row, m_rows[size_t(row)].name, m_rows[size_t(row)].lat, lng);
}

// Common path of the three setters, which pass the row's own stored texts for the fields they
// leave alone. Those arguments refer into the row being changed, which works because each is
// assigned only to the field it came from.
void WaypointImportListModel::edit(int row, const QString &name, const QString &lat, const QString &lng)
{
    if (row < 0 || row >= count())
        return;
    WaypointImportRow &target = m_rows[size_t(row)];
    if (target.name == name && target.lat == lat && target.lng == lng)
        return;
    // the position corrected by hand: what the reading warned about is the user's to have seen
    if (target.lat != lat || target.lng != lng)
        target.warning.reset();
    // Assigned after the comparison above, which needs the old position; a change of name alone
    // keeps the warning.
    target.name = name;
    target.lat = lat;
    target.lng = lng;
    // Must follow the new texts and precede changed(), because views react by asking for validity
    // and status at once.
    reread(row);
    changed(row);
    Q_EMIT edited();
}

void WaypointImportListModel::remove(const QString &rowId)
{
    bool removed = false;
    // Goes backwards so that erasing a row does not shift those still to be visited; if several
    // rows share the id, all of them go.
    for (int at = count() - 1; at >= 0; --at) {
        if (m_rows[size_t(at)].id != rowId)
            continue;
        // Each removal has its own begin/end pair, with both vectors shortened inside it, so views
        // never see them at different lengths.
        beginRemoveRows({}, at, at);
        m_rows.erase(m_rows.begin() + at);
        m_readings.erase(m_readings.begin() + at);
        endRemoveRows();
        removed = true;
    }
    if (!removed)
        return;
    // the rows after it are numbered one less
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {NumberRole});
    Q_EMIT countChanged();
    // The removed rows may have been selected, so both totals are taken afresh.
    recount();
    Q_EMIT edited();
}

void WaypointImportListModel::addManual()
{
    if (!canAdd())
        return;
    WaypointImportRow row;
    row.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    row.manual = true;
    row.selected = true;
    beginInsertRows({}, count(), count());
    // Read before the row is moved into m_rows, since the move may leave its texts empty.
    m_readings.push_back(read(row));
    m_rows.push_back(std::move(row));
    endInsertRows();
    Q_EMIT countChanged();
    recount();
    Q_EMIT edited();
}

void WaypointImportListModel::selectValid()
{
    bool any = false;
    for (int at = 0; at < count(); ++at) {
        // Sets the selection in both directions: with a valid row, a duplicate and an invalid one,
        // only the first ends up selected, whatever was ticked before.
        const bool wanted = valid(at) && !duplicate(at);
        if (m_rows[size_t(at)].selected != wanted) {
            m_rows[size_t(at)].selected = wanted;
            any = true;
        }
    }
    if (!any)
        return;
    // One signal covers the whole list instead of one per changed row.
    Q_EMIT dataChanged(index(0), index(count() - 1), {SelectedRole});
    recount();
    Q_EMIT edited();
}

void WaypointImportListModel::reread(int row)
{
    const Reading before = m_readings[size_t(row)];
    m_readings[size_t(row)] = read(m_rows[size_t(row)]);
    // An unselected row is in neither total, so only a selected one can shift the count: turning
    // invalid adds 1, turning valid takes 1 away. Selection itself never changes here.
    if (m_rows[size_t(row)].selected && before.valid != m_readings[size_t(row)].valid) {
        m_invalidSelected += before.valid ? 1 : -1;
        Q_EMIT selectionChanged();
    }
}

// Rebuilds both totals from the rows after changes that touch several of them. The result must
// agree with the steps made in setSelected() and reread(); selectionChanged() is emitted only if a
// total differs.
void WaypointImportListModel::recount()
{
    int selected = 0;
    int invalidSelected = 0;
    for (size_t at = 0; at < m_rows.size(); ++at) {
        if (m_rows[at].selected) {
            ++selected;
            invalidSelected += m_readings[at].valid ? 0 : 1;
        }
    }
    if (selected == m_selectedCount && invalidSelected == m_invalidSelected)
        return;
    m_selectedCount = selected;
    m_invalidSelected = invalidSelected;
    Q_EMIT selectionChanged();
}

void WaypointImportListModel::changed(int row)
{
    const QModelIndex at = index(row);
    // Without a role list every role counts as changed, which an edit needs: one new coordinate
    // can alter the position, validity, status and duplicate mark together.
    Q_EMIT dataChanged(at, at);
}

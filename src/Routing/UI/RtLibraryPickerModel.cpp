/*
 * Keeps one flat list of rows made from the store's library, the search text and the caller's
 * locations. A change to one of these inputs ends in rebuild(), which composes the whole content
 * anew and swaps it in only when it differs from the one held. The setters store their input and
 * emit its signal before rebuilding, so a handler of queryChanged or addedChanged still reads the
 * former rows; contentChanged tells that rows, count and hint are new.
 */
#include "Routing/UI/RtLibraryPickerModel.h"

#include "Routing/Store/RoutingModel.h"

RtLibraryPickerModel::RtLibraryPickerModel(QObject *parent)
    : QAbstractListModel(parent)
{
    rebuild();
}

RtLibraryPickerModel::~RtLibraryPickerModel() = default;

QObject *RtLibraryPickerModel::store() const
{
    return m_store.model();
}

void RtLibraryPickerModel::setStore(QObject *store)
{
    setModel(qobject_cast<RoutingModel *>(store));
}

void RtLibraryPickerModel::setModel(RoutingModel *model)
{
    if (!m_store.set(model))
        return;
    // With the store gone, the library is emptied here and the rows rebuilt before storeChanged
    // goes out, so its handlers do not find the former store's waypoints.
    if (!model)
        follow();
    Q_EMIT storeChanged();
}

void RtLibraryPickerModel::follow()
{
    m_library = m_store.model() ? m_store.model()->library() : WaypointLibrary{};
    // Without a store no waypoint is listed, whatever a default WaypointLibrary holds.
    if (!m_store.model())
        m_library.waypoints.clear();
    rebuild();
}

void RtLibraryPickerModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    rebuild();
}

void RtLibraryPickerModel::setAdded(const QVariantList &added)
{
    // Not compared with the former list: each call emits addedChanged, and rebuild() alone decides
    // whether the rows change. A map lacking "lat" or "lon" reads as 0 there.
    m_added = added;
    std::vector<RouteLocation> locations;
    for (const QVariant &entry : added) {
        const QVariantMap map = entry.toMap();
        locations.push_back({map.value(QStringLiteral("lat")).toDouble(), map.value(QStringLiteral("lon")).toDouble(),
                             map.value(QStringLiteral("name")).toString()});
    }
    m_addedLocations = std::move(locations);
    Q_EMIT addedChanged();
    rebuild();
}

void RtLibraryPickerModel::setAddedLocations(std::vector<RouteLocation> added)
{
    QVariantList list;
    for (const RouteLocation &location : added)
        list.append(QVariantMap{{QStringLiteral("lat"), location.lat}, {QStringLiteral("lon"), location.lon},
                                {QStringLiteral("name"), location.name}});
    // Goes through setAdded() so that the maps QML reads and the locations the rows are matched
    // against stay the same list.
    setAdded(list);
}

void RtLibraryPickerModel::rebuild()
{
    // The ends given move with the boat every second, the rows seldom: a reset that changes
    // nothing would still rebuild the list's delegates and run its transitions, each one a frame
    // of the window even while the picker's screen is not shown.
    RtPlacesTexts::PickerContent content = RtPlacesTexts::pickerContent(m_library, m_query, m_addedLocations);
    if (content == m_content)
        return;
    // The content is replaced only between the two reset calls, as views may not see rows change
    // outside them.
    beginResetModel();
    m_content = std::move(content);
    endResetModel();
    Q_EMIT contentChanged();
}

int RtLibraryPickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_content.rows.size());
}

QVariant RtLibraryPickerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= int(m_content.rows.size()))
        return {};
    const RtPlacesTexts::PickerRow &row = m_content.rows[size_t(index.row())];
    switch (role) {
    case CaptionRole:
        return row.caption;
    case NameRole:
        return row.name;
    case PositionRole:
        // A caption has no place of its own, so it gives an empty text rather than formatted
        // coordinates.
        return row.caption ? QString() : RtPlacesTexts::position(row.lat, row.lon);
    case AddedRole:
        return row.added;
    case IdRole:
        return row.id;
    default:
        return {};
    }
}

QHash<int, QByteArray> RtLibraryPickerModel::roleNames() const
{
    // The id is exposed as "rowId" because "id" is reserved in QML.
    return {{CaptionRole, "caption"}, {NameRole, "name"}, {PositionRole, "position"}, {AddedRole, "added"}, {IdRole, "rowId"}};
}

QVariantMap RtLibraryPickerModel::location(int row) const
{
    if (row < 0 || row >= int(m_content.rows.size()) || m_content.rows[size_t(row)].caption)
        return {};
    const RtPlacesTexts::PickerRow &picked = m_content.rows[size_t(row)];
    return {{QStringLiteral("lat"), picked.lat}, {QStringLiteral("lon"), picked.lon}, {QStringLiteral("name"), picked.name}};
}

/*
 * Holds the current layout in memory and keeps it in step with the synced interface state. An edit
 * of a list copies it with readings(), changes the copy and hands it to write(), which replaces
 * the layout, signals the change and saves. reload() goes the other way, from the stored value
 * through sanitize into memory. The overloads taking a text orientation only translate it, fill in
 * the default size or colour, and forward to the typed ones.
 */
#include "Navigation/MapReadingsStore.h"

#include "Kpis/UiStateSync.h"
#include "Navigation/KpiBarSettings.h"
#include "Navigation/MapReadingRules.h"
#include "Navigation/NavUIState.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QVariantMap>

MapReadingsStore::MapReadingsStore(QObject *parent)
    : MapReadingsStore(UiStateSync::shared(), PreferencesStore::shared(), parent)
{
}

MapReadingsStore::MapReadingsStore(UiStateSync &sync, PreferencesStore &preferences, QObject *parent)
    : QObject(parent)
    , m_sync(sync)
    , m_preferences(preferences)
{
    connect(&m_sync, &UiStateSync::appliedRevisionChanged, this, &MapReadingsStore::reload);
    reload();
}

QString MapReadingsStore::key() const
{
    // The account is looked up at each call, so reads and saves follow whoever is signed in at
    // that moment.
    return NavKeys::mapReadings(m_sync.userId().value_or(QStringLiteral("anonymous")));
}

void MapReadingsStore::reload()
{
    const std::optional<MapReadingsLayout> stored = m_sync.decode<MapReadingsLayout>(key());
    // With nothing stored the layout goes back to an empty one, so readings of an earlier account
    // do not linger. The sanitised result stays in memory; it is written back only by the next
    // edit.
    setLayout(stored ? MapReadingRules::sanitize(*stored) : MapReadingsLayout{});
}

std::vector<MapReading> MapReadingsStore::readings(MapOrientation orientation) const
{
    const auto &own = orientation == MapOrientation::landscape ? m_layout.landscape : m_layout.portrait;
    const auto &other = orientation == MapOrientation::landscape ? m_layout.portrait : m_layout.landscape;
    // Tests for presence, not content: an own list that is empty is returned as such and does not
    // fall through to the other orientation.
    if (own)
        return *own;
    return other.value_or(std::vector<MapReading>{});
}

bool MapReadingsStore::add(const QString &kpi, double x, double y, MapOrientation orientation, double size)
{
    // This may be the other orientation's borrowed list; write() then stores it as this one's own.
    // With 3 landscape readings and no portrait list, adding in portrait stores 4 there and leaves
    // landscape at 3. From then on the two lists change separately.
    std::vector<MapReading> list = readings(orientation);
    if (list.size() >= size_t(MapReadingRules::kMaxReadings))
        return false;
    // Position is clamped but size is stored as given; the callers in this class pass kNewSize,
    // which is within the limits.
    list.push_back({MapReadingRules::newId(), kpi, MapReadingRules::clamp(x), MapReadingRules::clamp(y), size, {}});
    write(orientation, std::move(list));
    return true;
}

void MapReadingsStore::move(const QString &id, double x, double y, MapOrientation orientation)
{
    // An id that is not found leaves the readings as they were, yet the list is still written, so
    // a borrowed list becomes the orientation's own even then.
    std::vector<MapReading> list = readings(orientation);
    for (MapReading &reading : list) {
        if (reading.id == id) {
            reading.x = MapReadingRules::clamp(x);
            reading.y = MapReadingRules::clamp(y);
        }
    }
    write(orientation, std::move(list));
}

void MapReadingsStore::resize(const QString &id, double size, MapOrientation orientation)
{
    std::vector<MapReading> list = readings(orientation);
    for (MapReading &reading : list) {
        if (reading.id == id)
            reading.size = MapReadingRules::clampSize(size);
    }
    write(orientation, std::move(list));
}

void MapReadingsStore::recolor(const QString &id, const std::optional<QString> &color, MapOrientation orientation)
{
    std::vector<MapReading> list = readings(orientation);
    for (MapReading &reading : list) {
        if (reading.id == id)
            reading.color = color;
    }
    write(orientation, std::move(list));
}

void MapReadingsStore::remove(const QString &id, MapOrientation orientation)
{
    std::vector<MapReading> list = readings(orientation);
    // Removing the last reading leaves an empty list, not an absent one, so the orientation shows
    // nothing rather than borrowing again.
    std::erase_if(list, [&](const MapReading &reading) { return reading.id == id; });
    write(orientation, std::move(list));
}

void MapReadingsStore::setHidden(bool hidden)
{
    MapReadingsLayout layout = m_layout;
    // Showing again is stored as absence, the same form sanitize produces, so a reload of the
    // saved layout compares equal and signals nothing.
    layout.hidden = hidden ? std::optional<bool>(true) : std::nullopt;
    setLayout(std::move(layout));
    save();
}

bool MapReadingsStore::placeFromBar(const QString &kpi, double x, double y, MapOrientation orientation)
{
    if (!add(kpi, x, y, orientation, MapReadingRules::kNewSize)) {
        // Taking the KPI out of the bar now would leave it nowhere.
        setNotice(kFullText);
        return false;
    }
    // A successful move clears the message left by an earlier refusal.
    setNotice({});
    KpiBarSettings::removeFromBar(m_preferences, kpi);
    return true;
}

QList<NavReadingRow> MapReadingsStore::readingsFor(const QString &orientation) const
{
    QList<NavReadingRow> list;
    for (const MapReading &reading : readings(MapOrientations::fromRaw(orientation)))
        list.append({.id = reading.id,
                     .kpi = reading.kpi,
                     .x = reading.x,
                     .y = reading.y,
                     .size = reading.size,
                     .color = reading.color.value_or(QString())});
    return list;
}

bool MapReadingsStore::add(const QString &kpi, double x, double y, const QString &orientation)
{
    return add(kpi, x, y, MapOrientations::fromRaw(orientation), MapReadingRules::kNewSize);
}

void MapReadingsStore::move(const QString &id, double x, double y, const QString &orientation)
{
    move(id, x, y, MapOrientations::fromRaw(orientation));
}

void MapReadingsStore::resize(const QString &id, double size, const QString &orientation)
{
    resize(id, size, MapOrientations::fromRaw(orientation));
}

void MapReadingsStore::recolor(const QString &id, const QString &color, const QString &orientation)
{
    recolor(id, color.isEmpty() ? std::nullopt : std::optional<QString>(color), MapOrientations::fromRaw(orientation));
}

void MapReadingsStore::remove(const QString &id, const QString &orientation)
{
    remove(id, MapOrientations::fromRaw(orientation));
}

bool MapReadingsStore::placeFromBar(const QString &kpi, double x, double y, const QString &orientation)
{
    return placeFromBar(kpi, x, y, MapOrientations::fromRaw(orientation));
}

void MapReadingsStore::returnToBar(const QString &id, const QString &orientation)
{
    const MapOrientation which = MapOrientations::fromRaw(orientation);
    // The KPI is known only from the reading, so it must be docked before remove() below takes the
    // reading away.
    for (const MapReading &reading : readings(which)) {
        if (reading.id == id) {
            KpiBarSettings::dockIntoBar(m_preferences, reading.kpi, std::nullopt);
            break;
        }
    }
    remove(id, which);
}

double MapReadingsStore::scaleFor(double mapWidth, const QString &orientation)
{
    return MapReadingRules::scale(mapWidth, MapOrientations::fromRaw(orientation));
}

void MapReadingsStore::setLayout(MapReadingsLayout layout)
{
    // Equal layouts stop here, so a sync that brought nothing new for the readings does not make
    // the views rebuild.
    if (m_layout == layout)
        return;
    m_layout = std::move(layout);
    Q_EMIT layoutChanged();
}

void MapReadingsStore::write(MapOrientation orientation, std::vector<MapReading> list)
{
    // add() already refuses a full list; this cap holds for any list written, dropping readings
    // from the end.
    if (list.size() > size_t(MapReadingRules::kMaxReadings))
        list.resize(MapReadingRules::kMaxReadings);
    MapReadingsLayout layout = m_layout;
    (orientation == MapOrientation::landscape ? layout.landscape : layout.portrait) = std::move(list);
    // The order matters: save() writes m_layout, so the new layout must be in place first. Slots
    // of layoutChanged therefore run before the synced state has been given the new value.
    setLayout(std::move(layout));
    save();
}

void MapReadingsStore::save()
{
    m_sync.setEncodable(key(), m_layout);
}

void MapReadingsStore::setNotice(const QString &notice)
{
    if (m_notice == notice)
        return;
    m_notice = notice;
    Q_EMIT noticeChanged();
}

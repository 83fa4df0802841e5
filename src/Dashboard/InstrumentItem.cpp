/*
 * Turns instruments into QML maps and back, and runs the life cycle the dials share. A map set
 * from QML is parsed once into an instrument; a new map, a new engine or a change of the engine's
 * data leads to refresh(), where the subclass's read() decides whether to signal and repaint.
 * Nothing is read before componentComplete(), so QML may set the properties in any order.
 */
#include "Dashboard/InstrumentItem.h"

#include "Core/JSONValue.h"
#include "Dashboard/DashboardRules.h"
#include "Design/Theme.h"
#include "Kpis/KpiEngine.h"

namespace {

/** Booleans, numbers and texts as they are; anything else reads as null. */
JSONValue instrumentFieldValue(const QVariant &value)
{
    // The listed number types all end as a double, so an int 2 and a double 2.0 read alike; a list
    // or nested map keeps its key but holds null.
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    default:
        return nullptr;
    }
}

} // namespace

namespace InstrumentVariant {

std::optional<DashboardInstrument> read(const QVariantMap &map)
{
    JSONValue::Object object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.emplace(it.key(), instrumentFieldValue(it.value()));
    return DashboardRules::sanitizeInstrument(JSONValue(std::move(object)));
}

QVariantMap write(const DashboardInstrument &item)
{
    QVariantMap map{{QStringLiteral("id"), item.id},
                    {QStringLiteral("type"), InstrumentTypes::rawValue(item.type)},
                    {QStringLiteral("w"), item.w},
                    {QStringLiteral("h"), item.h}};
    // An unset optional gets no key, while one set to false or 0 is written, so `spark` unset and
    // `spark` false stay distinct in the map.
    const auto put = [&map](const char *key, const auto &value) {
        if (value)
            map.insert(QString::fromLatin1(key), QVariant::fromValue(*value));
    };
    put("x", item.x);
    put("y", item.y);
    put("kpi", item.kpi);
    put("spark", item.spark);
    put("color", item.color);
    put("windowMinutes", item.windowMinutes);
    put("smoothingSeconds", item.smoothingSeconds);
    put("windAngle", item.windAngle);
    put("boatSpeed", item.boatSpeed);
    put("sectors", item.sectors);
    put("waypointMarker", item.waypointMarker);
    put("course", item.course);
    put("autoHeight", item.autoHeight);
    return map;
}

} // namespace InstrumentVariant

DialItem::DialItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // A theme change alters colours, not figures, so it repaints without read(); `this` as context
    // ends the connection with the dial.
    connect(&Theme::shared(), &Theme::paletteChanged, this, [this] { update(); });
    connect(&Theme::shared(), &Theme::darkChanged, this, [this] { update(); });
}

void DialItem::setInstrument(const QVariantMap &map)
{
    if (m_map == map)
        return;
    m_map = map;
    // A map that describes no instrument gives a default one, while instrument() still returns the
    // map as set.
    m_item = InstrumentVariant::read(map).value_or(DashboardInstrument{});
    Q_EMIT instrumentChanged();
    if (m_complete)
        refresh();
}

void DialItem::setEngine(KpiEngine *engine)
{
    if (!m_engine.set(engine))
        return;
    Q_EMIT engineChanged();
    if (m_complete)
        m_engine.follow(this, &DialItem::refresh);
}

void DialItem::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    m_complete = true;
    // Done here and not in the constructor because refresh() calls the pure virtual read(), which
    // needs the subclass constructed.
    m_engine.follow(this, &DialItem::refresh);
}

void DialItem::refresh()
{
    // The engine changes each second, while a dial's figures, rounded as they are shown,
    // often stay: the same readings paint the same picture, so the dial keeps it.
    if (!read())
        return;
    Q_EMIT readingsChanged();
    update();
}

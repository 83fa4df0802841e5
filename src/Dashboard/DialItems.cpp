/*
 * Feeds the two dials from the KPI engine and turns taps into changed instrument settings. read()
 * builds new readings from the instrument and the engine, adds their age, and replaces the stored
 * readings only when something differs, which its return value reports. paint() works from that
 * stored copy, while the colours are resolved afresh at each paint. tapped() changes nothing
 * itself: it returns the altered instrument as a map, or an empty map when the tap hits nothing.
 */
#include "Dashboard/DialItems.h"

#include "Dashboard/DialPainting.h"
#include "Dashboard/DialPalette.h"
#include "Design/Theme.h"
#include "Kpis/KpiEngine.h"

#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

namespace {

DialPalette dialItemPalette()
{
    const Theme &theme = Theme::shared();
    return DialPalette::resolve(theme.isDark() ? ThemeStore::ColorScheme::Dark : ThemeStore::ColorScheme::Light,
                                theme.palette());
}

std::optional<double> dialItemWaypointBearing(KpiEngine &engine)
{
    if (const auto navigation = engine.waypoint())
        return navigation->bearing;
    return std::nullopt;
}

/** Marks `readings` with the age of the engine's readings once they are old. */
template<typename Readings>
void dialItemAge(Readings &readings, KpiEngine &engine)
{
    readings.age = engine.readingsAge();
    if (readings.age)
        readings.accessibilityLabel += u", mesurée "_s + *readings.age;
}

} // namespace

WindDial::WindDial(QQuickItem *parent)
    : DialItem(parent)
{
}

bool WindDial::read()
{
    KpiEngine &kpis = engine();
    DialReadings::WindReadings next =
        DialReadings::wind(item(), kpis.current(), kpis.history().samples, dialItemWaypointBearing(kpis));
    // Has to run before the comparison: stored old readings already carry their age and the longer
    // label, so comparing without them would report a change at each read.
    dialItemAge(next, kpis);
    if (next == m_readings)
        return false;
    m_readings = std::move(next);
    return true;
}

void WindDial::paint(QPainter *painter)
{
    DialPainting::paintWind(*painter, size(), m_readings, dialItemPalette());
}

QRectF WindDial::windSwitchArea() const
{
    return DialPainting::windSwitch(size());
}

QRectF WindDial::speedSwitchArea() const
{
    return DialPainting::boatSpeedSwitch(size());
}

void WindDial::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    DialItem::geometryChange(newGeometry, oldGeometry);
    // Both switch areas derive from the size alone, so a dial that merely moves emits nothing.
    if (newGeometry.size() != oldGeometry.size())
        Q_EMIT areasChanged();
}

QVariantMap WindDial::tapped(double x, double y) const
{
    const QPointF point(x, y);
    // The circle and the speed rectangle do not overlap: the rectangle's nearest corner lies about
    // 0.39 of the shorter side from the centre, the circle's radius is 0.275. The order of the two
    // tests therefore does not matter.
    if (DialPainting::hitsWindSwitch(size(), point))
        return InstrumentVariant::write(DialReadings::withOtherWind(item()));
    if (DialPainting::boatSpeedSwitch(size()).contains(point))
        return InstrumentVariant::write(DialReadings::withOtherBoatSpeed(item()));
    return {};
}

CompassDial::CompassDial(QQuickItem *parent)
    : DialItem(parent)
{
}

bool CompassDial::read()
{
    KpiEngine &kpis = engine();
    DialReadings::CompassReadings next = DialReadings::compass(item(), kpis.current(), dialItemWaypointBearing(kpis));
    dialItemAge(next, kpis);
    if (next == m_readings)
        return false;
    m_readings = std::move(next);
    return true;
}

void CompassDial::paint(QPainter *painter)
{
    DialPainting::paintCompass(*painter, size(), m_readings, dialItemPalette());
}

QVariantMap CompassDial::tapped(double x, double y) const
{
    if (!QRectF(QPointF(0, 0), size()).contains(QPointF(x, y)))
        return {};
    return InstrumentVariant::write(DialReadings::withOtherCourse(item()));
}

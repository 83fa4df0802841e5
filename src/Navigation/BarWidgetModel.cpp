/*
 * Turns the boat's state, its recent samples and the synced widget settings into the ready-made
 * texts, angle and points that a bar widget binds to. Store signals go through telemetryChanged,
 * which either waits for the pace's beat or refreshes at once, while a change of settings, of
 * widget id or of visibility calls refresh directly. refresh rebuilds the shown values together
 * and emits changed only if one of them differs, so the getters just return members and never read
 * the store.
 */
#include "Navigation/BarWidgetModel.h"

#include "Core/Fmt.h"

#include <tuple>

#include "Core/Clock.h"
#include "Navigation/NavBarWidgetPrefs.h"
#include "Navigation/NavMath.h"
#include "Navigation/NavUIState.h"
#include "Shared/TelemetryStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointF>

#include <cmath>

namespace {

QString dialAngleText(const std::optional<double> &angle)
{
    return Fmt::angle(angle);
}

} // namespace

BarWidgetModel::BarWidgetModel(QObject *parent)
    : QObject(parent)
{
    connect(&NavUIState::store(), &UiStateSync::valuesChanged, this, &BarWidgetModel::refresh);
    follow(&TelemetryStore::shared());
}

void BarWidgetModel::setWidgetId(const QString &id)
{
    if (m_widgetId == id)
        return;
    m_widgetId = id;
    Q_EMIT widgetIdChanged();
    refresh();
}

TelemetryStore *BarWidgetModel::telemetry() const
{
    return m_telemetry;
}

void BarWidgetModel::setTelemetry(TelemetryStore *telemetry)
{
    // Null means the shared store, so follow is never handed a null pointer.
    follow(telemetry ? telemetry : &TelemetryStore::shared());
}

void BarWidgetModel::follow(TelemetryStore *telemetry)
{
    if (m_telemetry == telemetry)
        return;
    // Both connections to the former store are cut first, otherwise its changes would go on
    // triggering refreshes for data no longer shown.
    disconnect(m_boatConnection);
    disconnect(m_recentConnection);
    m_telemetry = telemetry;
    m_boatConnection = connect(telemetry, &TelemetryStore::boatChanged, this, &BarWidgetModel::telemetryChanged);
    m_recentConnection = connect(telemetry, &TelemetryStore::recentChanged, this, &BarWidgetModel::telemetryChanged);
    refresh();
}

void BarWidgetModel::setPace(KpiFramePace *pace)
{
    if (pace == m_pace)
        return;
    disconnect(m_paceConnection);
    m_pace = pace;
    if (pace)
        m_paceConnection = connect(pace, &KpiPace::beat, this, &BarWidgetModel::refresh);
    Q_EMIT paceChanged();
}

void BarWidgetModel::telemetryChanged()
{
    // The pace is held weakly: once it is destroyed this test fails and changes refresh directly
    // again.
    if (m_pace)
        m_pace->later();
    else
        refresh();
}

QString BarWidgetModel::kind() const
{
    if (m_widgetId == u"widget_wind")
        return QStringLiteral("wind");
    if (m_widgetId == u"widget_compass")
        return QStringLiteral("compass");
    return QStringLiteral("chart");
}

QString BarWidgetModel::accessibleLabel() const
{
    // The four texts go to a single arg call, which fills the places in one pass, so a percent
    // sign inside a value is not taken for a place.
    return QStringLiteral("%1 %2, %3 %4").arg(m_caption, dialAngleText(m_angle), m_value, m_unit);
}

QString BarWidgetModel::chartTitle() const
{
    return QCoreApplication::translate("BarWidgetModel", "TWD · TWS %1 min").arg(m_minutes);
}

void BarWidgetModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    // On hiding, this returns at once and the last values stay; on showing, it catches up with
    // what changed meanwhile.
    refresh();
}

void BarWidgetModel::refresh()
{
    // A change in a hidden view would still have the whole window drawn again.
    if (!m_telemetry || !m_shown)
        return;
    const NavBarWidgetPrefs prefs = NavUIState::json<NavBarWidgetPrefs>(NavBarWidgetPrefs::kKey).value_or(NavBarWidgetPrefs{});
    const BoatState boat = m_telemetry->boat();
    // A tuple of references, which follows the members as they are rewritten below, while the next
    // line copies their present values. Comparing the two at the end therefore compares new with
    // old.
    const auto before = std::tie(m_caption, m_value, m_unit, m_angle, m_relative, m_minutes, m_twd, m_tws);
    const auto was = std::make_tuple(m_caption, m_value, m_unit, m_angle, m_relative, m_minutes, m_twd, m_tws);
    m_minutes = prefs.windChartMinutes;
    m_twd.clear();
    m_tws.clear();
    m_angle.reset();
    const QString which = kind();
    if (which == u"wind") {
        const bool apparent = prefs.wind.windAngle == u"apparent";
        m_angle = apparent ? boat.awa : boat.twa;
        const std::optional<double> speed = apparent ? boat.aws : boat.tws;
        m_caption = apparent ? QStringLiteral("AWA") : QStringLiteral("TWA");
        m_unit = (apparent ? QStringLiteral("AWS ") : QStringLiteral("TWS ")) + Fmt::kKnots;
        m_value = Fmt::decimal(speed, 1);
        m_relative = true;
    } else if (which == u"compass") {
        const bool heading = prefs.compass.course == u"heading";
        m_angle = heading ? boat.heading : boat.cog;
        m_caption = heading ? QStringLiteral("HDG") : QStringLiteral("COG");
        m_value = Fmt::bearing(m_angle);
        m_unit = boat.sog ? Fmt::speed(boat.sog) : QString();
        m_relative = false;
    } else {
        // With 5 minutes the cutoff is 300 s before now; a sample dated exactly then is kept.
        const QDateTime cutoff = Clock::shared().now().addSecs(-qint64(m_minutes) * 60);
        for (const BoatSample &sample : m_telemetry->recent()) {
            if (sample.date < cutoff)
                continue;
            const double t = double(sample.date.toMSecsSinceEpoch());
            if (sample.state.twd)
                m_twd.append(QPointF(t, *sample.state.twd));
            if (sample.state.tws)
                m_tws.append(QPointF(t, *sample.state.tws));
        }
    }
    // This also keeps the comparison below meaningful: NaN differs from itself, so a stored one
    // would count as a change at every refresh.
    if (m_angle && !std::isfinite(*m_angle))
        m_angle.reset(); // no needle for an angle that is not a number
    if (before == was)
        return; // nothing drawn changes: the dial is not drawn again
    Q_EMIT changed();
}

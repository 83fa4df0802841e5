#include "Kpis/KpiEngine.h"

#include "Account/AuthStore.h"
#include "Core/Clock.h"
#include "Kpis/KpiHistory.h"
#include "Kpis/PolarProvider.h"
#include "Kpis/UiStateSync.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Shared/MobTargetStore.h"
#include "Shared/NavDataStore.h"
#include "Shared/PreferencesStore.h"
#include "Shared/ReadingAge.h"
#include "Shared/TelemetryStore.h"

#include <QtCore/QMetaObject>

namespace {

KpiEngine::Services kpiEngineResolved(KpiEngine::Services s)
{
    if (!s.telemetry)
        s.telemetry = &TelemetryStore::shared();
    if (!s.local)
        s.local = &BoatDataStore::shared();
    if (!s.nav)
        s.nav = &NavDataStore::shared();
    if (!s.mob)
        s.mob = &MobTargetStore::shared();
    if (!s.preferences)
        s.preferences = &PreferencesStore::shared();
    if (!s.history)
        s.history = &KpiHistory::shared();
    if (!s.polar)
        s.polar = &PolarProvider::shared();
    if (!s.uiState)
        s.uiState = &UiStateSync::shared();
    if (!s.clock)
        s.clock = &Clock::shared();
    if (!s.selectedVessel)
        s.selectedVessel = []() -> std::optional<QString> {
            const auto &vessel = AuthStore::shared().selectedVessel();
            return vessel ? std::optional(vessel->id) : std::nullopt;
        };
    return s;
}

} // namespace

KpiEngine::KpiEngine(Services services, QObject *parent)
    : QObject(parent)
    , m_services(kpiEngineResolved(std::move(services)))
{
    const auto stale = [this] { markStale(); };
    TelemetryStore *telemetry = m_services.telemetry;
    connect(telemetry, &TelemetryStore::boatChanged, this, stale);
    connect(telemetry, &TelemetryStore::recentChanged, this, stale);
    connect(telemetry, &TelemetryStore::serverPointChanged, this, stale);
    connect(telemetry, &TelemetryStore::statusChanged, this, stale);
    connect(m_services.local, &BoatDataStore::plotterWaypointChanged, this, stale);
    connect(m_services.local, &BoatDataStore::gpsFixChanged, this, stale);
    connect(m_services.nav, &NavDataStore::libraryChanged, this, stale);
    connect(m_services.nav, &NavDataStore::activeRoutesChanged, this, stale);
    connect(m_services.mob, &MobTargetStore::targetChanged, this, stale);
    connect(m_services.preferences, &PreferencesStore::settingsChanged, this, stale);
    connect(m_services.history, &KpiHistory::samplesChanged, this, stale);
    // What a sample reads as may change with the polar and the sail chart, at the same address.
    const auto rereads = [this] {
        m_readingChanged = true;
        markStale();
    };
    connect(m_services.polar, &PolarProvider::polarChanged, this, rereads);
    connect(m_services.polar, &PolarProvider::sailchartChanged, this, rereads);
}

KpiEngine::~KpiEngine() = default;

namespace {
KpiEngine *kSharedKpiEngine = nullptr;
} // namespace

KpiEngine &KpiEngine::shared()
{
    if (!kSharedKpiEngine) {
        kSharedKpiEngine = new KpiEngine(Services{});
        // A sign-out or a change of vessel stops the services of the vessel left; the next
        // screen starts them again.
        AuthStore::shared().onReset([] { kSharedKpiEngine->reset(); });
        QObject::connect(&AuthStore::shared(), &AuthStore::selectedVesselChanged, kSharedKpiEngine,
                         &KpiEngine::followSelection);
    }
    return *kSharedKpiEngine;
}

void KpiEngine::activate()
{
    m_activated = true;
    const std::optional<QString> vessel = m_services.selectedVessel();
    if (vessel == m_activeVessel)
        return;
    m_activeVessel = vessel;
    m_services.history->start(vessel);
    m_services.polar->start(vessel);
    m_services.uiState->start();
}

void KpiEngine::followSelection()
{
    if (m_activated)
        activate();
}

void KpiEngine::reset()
{
    m_activeVessel.reset();
    m_services.history->start(std::nullopt);
    m_services.polar->reset();
    markStale();
}

std::optional<KpiSample> KpiEngine::current() const
{
    const BoatState &boat = m_services.telemetry->boat();
    if (!boat.hasPosition() && !boat.tws && !boat.aws && !boat.heading && boat.extras == NMEAExtras{})
        return std::nullopt;
    KpiSample sample = KpiSample::fromState(boat, boat.date ? *boat.date : m_services.clock->now());
    const auto &point = m_services.telemetry->serverPoint();
    if (boat.instrumentsOrigin == TelemetryOrigin::Server && point) {
        sample.windSource = point->windSource;
        sample.windModelName = point->windModelName;
    }
    return sample;
}

std::optional<KpiWaypointTarget> KpiEngine::waypointTarget() const
{
    // the alert's target outranks every GOTO and route while it lasts, as on the chart
    if (const auto &mob = m_services.mob->target())
        return KpiWaypointTarget{QString::fromUtf16(MobTargetStore::kName), mob->lat, mob->lng};
    const BoatState &boat = m_services.telemetry->boat();
    return KpiCompose::waypointTarget(m_services.nav->activeWaypoint(), m_services.nav->activeRoutes(), boat.lat,
                                      boat.lon, m_services.local->plotterWaypoint());
}

std::optional<KpiWaypointNavigation> KpiEngine::waypoint() const
{
    return KpiCompose::navigation(waypointTarget(), current());
}

KpiSettings KpiEngine::settings() const
{
    return KpiSettings::of(*m_services.preferences);
}

std::optional<bool> KpiEngine::gpsFix() const
{
    const auto origin = m_services.telemetry->boat().positionOrigin;
    if (!origin)
        return std::nullopt;
    switch (*origin) {
    case TelemetryOrigin::NMEA:
        return m_services.local->gpsFix();
    case TelemetryOrigin::Phone:
        return true;
    case TelemetryOrigin::Server: {
        const auto &status = m_services.telemetry->status();
        if (!status)
            return std::nullopt;
        if (status->status && status->status->fix)
            return status->status->fix;
        return status->hasFix;
    }
    }
    return std::nullopt;
}

void KpiEngine::markStale()
{
    m_stale = true;
    if (m_notifyPosted)
        return;
    const qint64 interval = kNotifyInterval.count();
    const qint64 now = m_services.clock->monotonicMs();
    // A timer of the clock still ahead tells this change too; one the clock dropped (a switch
    // of time base) is asked for again.
    if (m_notifyDueMs && now <= *m_notifyDueMs && now >= *m_notifyDueMs - interval)
        return;
    m_notifyDueMs.reset();
    const qint64 since = m_lastNotifyMs && now >= *m_lastNotifyMs ? now - *m_lastNotifyMs : interval;
    if (since >= interval) {
        m_notifyPosted = true;
        QMetaObject::invokeMethod(this, &KpiEngine::notifyDisplays, Qt::QueuedConnection);
        return;
    }
    m_notifyDueMs = *m_lastNotifyMs + interval;
    m_services.clock->schedule(std::chrono::milliseconds(*m_notifyDueMs - now), this, [this] { notifyDisplays(); });
}

void KpiEngine::notifyDisplays()
{
    m_notifyPosted = false;
    m_notifyDueMs.reset();
    m_lastNotifyMs = m_services.clock->monotonicMs();
    Q_EMIT displaysChanged();
}

void KpiEngine::renew()
{
    m_stale = false;
    ++m_renewals;
    m_cache.clear();
    m_settings = settings();
    m_current = current();
    m_inputs.settings = &m_settings;
    const KpiValueInputs before = m_inputs.values;
    m_inputs.values = {m_settings.calculatedWindowMinutes, m_settings.vmgTargetBearing,
                       m_services.polar->polar() ? &*m_services.polar->polar() : nullptr,
                       m_services.polar->sailchart() ? &*m_services.polar->sailchart() : nullptr, gpsFix()};
    m_inputs.history = &m_services.history->samples();
    const bool sameReading = !m_readingChanged && before.calculatedWindowMinutes == m_inputs.values.calculatedWindowMinutes
                             && before.vmgTargetBearing == m_inputs.values.vmgTargetBearing
                             && before.polar == m_inputs.values.polar && before.sailchart == m_inputs.values.sailchart
                             && before.gpsFix == m_inputs.values.gpsFix;
    m_readingChanged = false;
    // The running sums follow a history that grows at its end; one made again is another history.
    if (m_columnsRebuild != m_services.history->rebuilds()) {
        m_columns = {};
        m_columnsRebuild = m_services.history->rebuilds();
        ++m_historyVersion;
    } else if (!sameReading) {
        ++m_historyVersion;
    }
    m_columns.update(*m_inputs.history, m_settings.vmgTargetBearing);
    m_inputs.values.columns = &m_columns;
    m_inputs.target = waypointTarget();
    m_inputs.navigation = KpiCompose::navigation(m_inputs.target, m_current);
    m_readingsAge = m_current ? ReadingAge::staleText(m_services.telemetry->readingsMeasuredMs(), m_services.clock->epochMs())
                              : std::nullopt;
    followReadingsAge();
}

void KpiEngine::followReadingsAge()
{
    const qint64 now = m_services.clock->epochMs();
    const auto in = ReadingAge::nextChangeIn(m_services.telemetry->readingsMeasuredMs(), now);
    if (!in || (m_ageCheckDueMs && *m_ageCheckDueMs >= now && *m_ageCheckDueMs <= now + *in))
        return;
    m_ageCheckDueMs = now + *in;
    m_services.clock->schedule(std::chrono::milliseconds(*in), this, [this] {
        m_ageCheckDueMs.reset();
        const auto age = m_current ? ReadingAge::staleText(m_services.telemetry->readingsMeasuredMs(),
                                                           m_services.clock->epochMs())
                                   : std::nullopt;
        if (age != m_readingsAge)
            markStale();
        else
            followReadingsAge();
    });
}

KpiDisplay KpiEngine::display(const QString &id)
{
    if (m_stale)
        renew();
    const auto found = m_cache.constFind(id);
    if (found != m_cache.cend())
        return *found;
    KpiDisplay display = KpiCompose::display(id, m_current, m_inputs);
    if (display.hasValue())
        display.age = m_readingsAge;
    return *m_cache.insert(id, std::move(display));
}

std::optional<QString> KpiEngine::readingsAge()
{
    if (m_stale)
        renew();
    return m_readingsAge;
}

KpiEngine::HistoryView KpiEngine::history()
{
    if (m_stale)
        renew();
    return {*m_inputs.history, m_inputs.values, m_historyVersion};
}

QVariantMap KpiEngine::displayMap(const QString &id)
{
    const KpiDisplay d = display(id);
    return {
        {QStringLiteral("label"), d.label},
        {QStringLiteral("value"), d.value},
        {QStringLiteral("valueWithSuffix"), d.valueWithSuffix()},
        {QStringLiteral("hasValue"), d.hasValue()},
        {QStringLiteral("unit"), d.unit},
        {QStringLiteral("hint"), d.hint.value_or(QString())},
        {QStringLiteral("trend"), d.trend ? KpiTrends::rawValue(*d.trend) : QString()},
        {QStringLiteral("side"), !d.side                                  ? QString()
                                 : *d.side == KpiDisplay::Side::starboard ? QStringLiteral("starboard")
                                                                          : QStringLiteral("port")},
        {QStringLiteral("speedTrend"), d.speedTrend},
        {QStringLiteral("colorHex"), d.colorHex},
        {QStringLiteral("age"), d.age.value_or(QString())},
    };
}

#include "Shared/TelemetryStore.h"

#include "Core/APIClient.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/NetworkMonitor.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Shared/BoatMerge.h"
#include "Shared/ReadingAge.h"
#include "Shared/TelemetryAPI.h"

#include <QtCore/QPointer>
#include <QtCore/QSettings>

TelemetryStore::TelemetryStore(Services services, QObject *parent)
    : QObject(parent)
    , m_api(services.api)
    , m_local(services.local ? *services.local : BoatDataStore::shared())
    , m_phone(services.phone)
    , m_clock(services.clock ? *services.clock : Clock::shared())
    , m_network(services.network ? *services.network : NetworkMonitor::shared())
    , m_positionSource(QSettings().value(QString::fromUtf16(kPositionSourceKey), QStringLiteral("auto")).toString())
{
}

TelemetryStore::TelemetryStore(QObject *parent)
    : TelemetryStore(Services{}, parent)
{
}

TelemetryStore::~TelemetryStore()
{
    m_tasks.cancel();
}

// A reading turns old when the server's live stream would be held for gone.
static_assert(ReadingAge::kStaleAfter == TelemetryStore::kStreamIdleLimit);

std::optional<qint64> TelemetryStore::readingsMeasuredMs() const
{
    const std::optional<TelemetryOrigin> origin = m_boat.instrumentsOrigin ? m_boat.instrumentsOrigin : m_boat.positionOrigin;
    if (!origin)
        return std::nullopt;
    switch (*origin) {
    case TelemetryOrigin::NMEA:
        if (const auto &last = m_local.lastValidAt())
            return last->epochMs;
        break;
    case TelemetryOrigin::Server:
        if (m_serverPoint)
            return m_serverPoint->ts;
        break;
    case TelemetryOrigin::Phone:
        break;
    }
    return m_boat.date ? std::optional(m_boat.date->toMSecsSinceEpoch()) : std::nullopt;
}

TelemetryStore &TelemetryStore::shared()
{
    // Lives as long as the process.
    static TelemetryStore *instance = new TelemetryStore(
        {&APIClient::shared(), &BoatDataStore::shared(), &PhoneLocation::shared(), &Clock::shared(), &NetworkMonitor::shared()});
    return *instance;
}

void TelemetryStore::start(const QString &vesselId)
{
    if (m_isRunning && m_vesselId == vesselId)
        return; // already following this vessel: its work goes on undisturbed
    stop();
    setVesselId(vesselId);
    m_tasks = CancelToken();
    if (m_api) {
        Async::spawn(runStream(vesselId, m_positionSource, m_tasks));
        Async::spawn(runStatus(vesselId, m_tasks));
    }
    Async::spawn(runMerge(m_tasks));
    setIsRunning(true);
}

void TelemetryStore::stop()
{
    m_tasks.cancel();
    setIsRunning(false);
    setIsStreaming(false);
}

void TelemetryStore::reset()
{
    stop();
    setVesselId({});
    if (m_serverPoint) {
        m_serverPoint.reset();
        Q_EMIT serverPointChanged();
    }
    if (m_status) {
        m_status.reset();
        Q_EMIT statusChanged();
    }
    if (!m_recent.empty()) {
        m_recent.clear();
        ++m_recentResets;
        Q_EMIT recentChanged();
    }
    setBoat({});
}

void TelemetryStore::setPositionSource(const QString &source)
{
    QSettings().setValue(QString::fromUtf16(kPositionSourceKey), source);
    if (m_positionSource != source) {
        m_positionSource = source;
        Q_EMIT positionSourceChanged();
    }
    if (m_vesselId.isEmpty())
        return;
    // The streams ask the server for this source: they start again with the new one.
    const QString vesselId = m_vesselId;
    stop();
    start(vesselId);
}

void TelemetryStore::refresh()
{
    latestWallMs(); // reads the wall clock once a second, so a step back between two points is seen
    const NMEAInstant now = NMEAInstant::now(m_clock);
    static const std::optional<PhoneLocation::Fix> kNoFix;
    const BoatState state = BoatMerge::merge({m_local, m_phone ? m_phone->latest() : kNoFix, m_serverPoint, now});
    setBoat(state);
    record(m_boat, now.monotonicMs);
}

void TelemetryStore::takePoint(const TelemetryPoint &point)
{
    if (!point.isFinite() || point.ts > latestWallMs() + kFutureToleranceMs)
        return;
    if (m_serverPoint && point.ts < m_serverPoint->ts)
        return;
    if (m_serverPoint != point) {
        m_serverPoint = point;
        Q_EMIT serverPointChanged();
    }
    refresh();
}

qint64 TelemetryStore::latestWallMs()
{
    const qint64 monotonic = m_clock.monotonicMs();
    const qint64 offset = m_clock.epochMs() - monotonic;
    if (!m_latestWallOffset || offset > *m_latestWallOffset)
        m_latestWallOffset = offset;
    return monotonic + *m_latestWallOffset;
}

void TelemetryStore::setBoat(BoatState boat)
{
    if (m_boat == boat)
        return;
    m_boat = std::move(boat);
    Q_EMIT boatChanged();
}

void TelemetryStore::record(const BoatState &state, qint64 nowMs)
{
    if (!(state.lat && state.lon) && !state.tws)
        return;
    if (!m_recent.empty() && double(nowMs - m_lastRecordMs) / 1000.0 < kRecordSpacing)
        return;
    m_recent.push_back({m_clock.now(), state});
    ++m_recordedCount;
    m_lastRecordMs = nowMs;
    while (m_recent.size() > kRecentLimit)
        m_recent.pop_front();
    Q_EMIT recentChanged();
}

QCoro::Task<> TelemetryStore::runMerge(CancelToken token)
{
    const QPointer<TelemetryStore> self(this);
    Clock &clock = m_clock;
    while (self && !token.isCancelled()) {
        self->refresh();
        co_await clock.sleep(kMergeInterval, token);
    }
}

QCoro::Task<> TelemetryStore::runStatus(QString vesselId, CancelToken token)
{
    const QPointer<TelemetryStore> self(this);
    APIClient &api = *m_api;
    Clock &clock = m_clock;
    while (self && !token.isCancelled()) {
        try {
            VesselStatusFull status = co_await TelemetryAPI::vesselStatus(api, vesselId, token);
            if (self && !token.isCancelled()) {
                self->m_status = std::move(status);
                Q_EMIT self->statusChanged();
            }
        } catch (const APIError &) {
            // the previous status stays; the next turn asks again
        }
        co_await clock.sleep(kStatusInterval, token);
    }
}

void TelemetryStore::setVesselId(const QString &vesselId)
{
    if (m_vesselId == vesselId)
        return;
    m_vesselId = vesselId;
    Q_EMIT vesselIdChanged();
}

void TelemetryStore::setIsRunning(bool isRunning)
{
    if (m_isRunning == isRunning)
        return;
    m_isRunning = isRunning;
    Q_EMIT isRunningChanged();
}

void TelemetryStore::setIsStreaming(bool isStreaming)
{
    if (m_isStreaming == isStreaming)
        return;
    m_isStreaming = isStreaming;
    Q_EMIT isStreamingChanged();
}

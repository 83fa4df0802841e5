#include "Kpis/KpiHistory.h"

#include "Core/APIClient.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Shared/TelemetryAPI.h"
#include "Shared/TelemetryStore.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace {

bool kpiEarlier(const KpiSample &a, const KpiSample &b)
{
    return a.t < b.t;
}

} // namespace

KpiHistory::KpiHistory(APIClient &api, TelemetryStore &telemetry, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_telemetry(telemetry)
    , m_clock(clock)
{
    connect(&m_telemetry, &TelemetryStore::recentChanged, this, &KpiHistory::samplesChanged);
}

KpiHistory::~KpiHistory()
{
    m_task.cancel();
}

KpiHistory &KpiHistory::shared()
{
    // Lives as long as the process.
    static KpiHistory *instance = new KpiHistory(APIClient::shared(), TelemetryStore::shared(), Clock::shared());
    return *instance;
}

void KpiHistory::start(const std::optional<QString> &vesselId)
{
    if (vesselId == m_vesselId)
        return;
    m_task.cancel();
    m_vesselId = vesselId;
    setServerSamples({});
    forgetMerged();
    if (!vesselId)
        return;
    m_task = CancelToken();
    Async::spawn(run(*vesselId, m_task));
}

KpiHistory::Window KpiHistory::window(const QDateTime &now)
{
    const qint64 end = now.toMSecsSinceEpoch();
    const qint64 midnight = now.toLocalTime().date().startOfDay().toMSecsSinceEpoch();
    return {std::max(midnight, end - kLongestWindowMs), end};
}

QCoro::Task<> KpiHistory::run(QString vesselId, CancelToken token)
{
    const QPointer<KpiHistory> self(this);
    Clock &clock = m_clock;
    while (self && !token.isCancelled()) {
        co_await self->load(vesselId, token);
        try {
            co_await clock.sleep(kReloadInterval, token);
        } catch (const CancelledError &) {
            // the loop's check ends it
        }
    }
}

QCoro::Task<> KpiHistory::load(QString vesselId, CancelToken token)
{
    const QPointer<KpiHistory> self(this);
    const QDateTime now = m_clock.now();
    const Window span = window(now);
    std::vector<TelemetryPoint> points;
    try {
        points = co_await TelemetryAPI::historyPoints(m_api, vesselId, span.start, span.end, kResolution,
                                                      m_telemetry.positionSource(), token);
    } catch (const APIError &) {
        co_return; // the last samples stay; the next turn asks again
    }
    if (!self || self->m_vesselId != vesselId)
        co_return; // came after a change of vessel
    std::vector<KpiSample> samples;
    samples.reserve(points.size());
    for (const TelemetryPoint &point : points)
        samples.push_back(KpiSample::fromPoint(point));
    std::stable_sort(samples.begin(), samples.end(), kpiEarlier);
    self->setServerSamples(std::move(samples));
    self->setLoadedAt(now);
}

const std::vector<KpiSample> &KpiHistory::samples()
{
    const std::deque<BoatSample> &local = m_telemetry.recent();
    const MergedSync now{m_serverVersion, m_telemetry.recentResets(), m_telemetry.recordedCount()};
    // States out of time order (a wall clock set back) are merged in full until they are gone.
    const bool sameLocal = m_mergedSync && m_mergedInOrder && m_mergedSync->recentResets == now.recentResets
                           && now.recordedCount - m_mergedSync->recordedCount <= local.size();
    if (sameLocal && appendLocal(local, size_t(now.recordedCount - m_mergedSync->recordedCount))) {
        if (m_mergedSync->serverVersion != now.serverVersion || m_mergedLocal > local.size() + kKeptLocalLimit)
            rebase(local);
    } else {
        m_merged = merge(m_serverSamples, local);
        m_mergedLocal = local.size();
        m_mergedInOrder = std::is_sorted(local.begin(), local.end(), [](const BoatSample &a, const BoatSample &b) {
            return a.date.toMSecsSinceEpoch() < b.date.toMSecsSinceEpoch();
        });
        ++m_rebuilds;
    }
    m_mergedSync = now;
    return m_merged;
}

bool KpiHistory::appendLocal(const std::deque<BoatSample> &local, size_t added)
{
    if (added == 0)
        return true;
    // Without a local sample yet, the first one also cuts the server's samples off.
    if (m_mergedLocal == 0)
        return false;
    const qint64 last = m_merged.back().t;
    for (size_t i = local.size() - added; i < local.size(); ++i) {
        if (local[i].date.toMSecsSinceEpoch() < (i == local.size() - added ? last : local[i - 1].date.toMSecsSinceEpoch()))
            return false; // a wall clock set back: merge() puts them in order
    }
    for (size_t i = local.size() - added; i < local.size(); ++i)
        m_merged.push_back(KpiSample::fromState(local[i].state, local[i].date));
    m_mergedLocal += added;
    return true;
}

void KpiHistory::rebase(const std::deque<BoatSample> &local)
{
    // The last local.size() samples are the telemetry store's states, in time order.
    const auto kept = m_merged.end() - qsizetype(local.size());
    auto older = m_serverSamples.end();
    if (!local.empty())
        older = std::lower_bound(m_serverSamples.begin(), m_serverSamples.end(), kept->t,
                                 [](const KpiSample &sample, qint64 t) { return sample.t < t; });
    std::vector<KpiSample> merged;
    merged.reserve(size_t(older - m_serverSamples.begin()) + local.size());
    merged.insert(merged.end(), m_serverSamples.begin(), older);
    merged.insert(merged.end(), std::make_move_iterator(kept), std::make_move_iterator(m_merged.end()));
    m_merged = std::move(merged);
    m_mergedLocal = local.size();
    ++m_rebuilds;
}

void KpiHistory::forgetMerged()
{
    m_merged.clear();
    m_mergedLocal = 0;
    m_mergedSync.reset();
    ++m_rebuilds;
}

std::vector<KpiSample> KpiHistory::merge(const std::vector<KpiSample> &server, const std::deque<BoatSample> &local)
{
    // The local states in time order; a copy of their addresses only when they are out of it.
    const auto earlierState = [](const BoatSample *a, const BoatSample *b) {
        return a->date.toMSecsSinceEpoch() < b->date.toMSecsSinceEpoch();
    };
    std::vector<const BoatSample *> reordered;
    const bool ordered = std::is_sorted(local.begin(), local.end(), [&earlierState](const BoatSample &a, const BoatSample &b) {
        return earlierState(&a, &b);
    });
    if (!ordered) {
        reordered.reserve(local.size());
        for (const BoatSample &sample : local)
            reordered.push_back(&sample);
        std::stable_sort(reordered.begin(), reordered.end(), earlierState);
    }
    auto older = server.end();
    if (!local.empty()) {
        const qint64 cutOff = (ordered ? local.front() : *reordered.front()).date.toMSecsSinceEpoch();
        older = std::lower_bound(server.begin(), server.end(), cutOff,
                                 [](const KpiSample &sample, qint64 t) { return sample.t < t; });
    }
    std::vector<KpiSample> merged;
    merged.reserve(size_t(older - server.begin()) + local.size());
    merged.insert(merged.end(), server.begin(), older);
    if (ordered) {
        for (const BoatSample &sample : local)
            merged.push_back(KpiSample::fromState(sample.state, sample.date));
    } else {
        for (const BoatSample *sample : reordered)
            merged.push_back(KpiSample::fromState(sample->state, sample->date));
    }
    return merged;
}

void KpiHistory::setServerSamples(std::vector<KpiSample> samples)
{
    if (samples == m_serverSamples)
        return;
    m_serverSamples = std::move(samples);
    ++m_serverVersion;
    Q_EMIT serverSamplesChanged();
    Q_EMIT samplesChanged();
}

void KpiHistory::setLoadedAt(std::optional<QDateTime> loadedAt)
{
    if (loadedAt == m_loadedAt)
        return;
    m_loadedAt = std::move(loadedAt);
    Q_EMIT loadedAtChanged();
}

#include "Analytics/AnalyticsModel.h"

#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/AtomicFile.h"
#include "Core/Clock.h"
#include "Core/JSONEncode.h"
#include "Core/PoolWork.h"
#include "Kpis/KpiEngine.h"
#include "Kpis/KpiHistory.h"
#include "Kpis/KpiSettings.h"
#include "Shared/PreferencesStore.h"
#include "Shared/TelemetryAPI.h"
#include "Shared/TelemetryStore.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>

AnalyticsModel::Services AnalyticsModel::Services::program()
{
    Services s;
    s.api = &APIClient::shared();
    s.clock = &Clock::shared();
    s.selectedVesselId = [] {
        const auto &vessel = AuthStore::shared().selectedVessel();
        return vessel ? std::optional(vessel->id) : std::nullopt;
    };
    s.watchVessel = [](QObject *receiver, std::function<void()> changed) {
        QObject::connect(&AuthStore::shared(), &AuthStore::selectedVesselChanged, receiver, std::move(changed));
    };
    s.activateKpis = [] { KpiEngine::shared().activate(); };
    s.localSamples = [] { return KpiHistory::shared().samples(); };
    s.minTimeStep = [] { return KpiSettings::of(PreferencesStore::shared()).analyticsMinTimeStep; };
    s.positionSource = [] { return TelemetryStore::shared().positionSource(); };
    s.deviceValue = [](const QString &key) { return QSettings().value(key); };
    s.setDeviceValue = [](const QString &key, const QVariant &value) { QSettings().setValue(key, value); };
    s.cacheFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return s;
}

AnalyticsModel::AnalyticsModel(Services services, QObject *parent) : QObject(parent), m_services(std::move(services))
{
    m_fileWork.setMaxThreadCount(1);
    const QVariant selection = m_services.deviceValue(kMetricsKey);
    m_selectedRaw = selection.isValid() ? selection.toString() : AnalyticsSeries::kDefaultSelection;
    m_window = AnalyticsSeries::windowOf(m_services.deviceValue(kWindowKey));
    m_vesselId = m_services.selectedVesselId();
    if (m_services.watchVessel)
        m_services.watchVessel(this, [this] { vesselMayHaveChanged(); });
}

AnalyticsModel::~AnalyticsModel()
{
    m_loadToken.cancel();
    m_recordsToken.cancel();
    m_fileWork.waitForDone(); // a write in progress ends whole; nothing else waits on it
}

void AnalyticsModel::setSelectedRaw(const QString &raw)
{
    if (m_selectedRaw == raw)
        return;
    m_selectedRaw = raw;
    m_services.setDeviceValue(kMetricsKey, raw);
    Q_EMIT selectedRawChanged();
}

void AnalyticsModel::setWindow(int minutes)
{
    if (m_window == minutes || AnalyticsSeries::windowOf(minutes) != minutes)
        return;
    m_window = minutes;
    m_services.setDeviceValue(kWindowKey, minutes);
    Q_EMIT windowChanged();
    if (m_started)
        Async::spawn(load());
}

void AnalyticsModel::setRecordsOpen(bool open)
{
    if (m_recordsOpen == open)
        return;
    m_recordsOpen = open;
    Q_EMIT recordsOpenChanged();
}

void AnalyticsModel::start()
{
    if (m_started)
        return;
    m_started = true;
    Async::spawn(load());
    Async::spawn(loadRecords());
}

void AnalyticsModel::vesselMayHaveChanged()
{
    const std::optional<QString> vesselId = m_services.selectedVesselId();
    if (vesselId == m_vesselId)
        return;
    m_vesselId = vesselId;
    // Another boat's records are never shown under this one, not even until its reply comes.
    m_recordLoads.bump();
    m_recordsToken.cancel();
    setRecords(std::nullopt);
    setRecordsError(false);
    if (m_started) {
        Async::spawn(load());
        Async::spawn(loadRecords());
    }
}

void AnalyticsModel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void AnalyticsModel::setOffline(bool offline)
{
    if (m_offline == offline)
        return;
    m_offline = offline;
    Q_EMIT offlineChanged();
}

void AnalyticsModel::setPoints(std::vector<KpiSample> points)
{
    m_points = std::move(points);
    m_times.clear();
    m_times.reserve(m_points.size());
    for (const KpiSample &sample : m_points)
        m_times.push_back(sample.t);
    Q_EMIT pointsChanged();
}

void AnalyticsModel::setRecords(std::optional<SpeedRecordsSummary> records)
{
    if (m_records == records)
        return;
    m_records = std::move(records);
    Q_EMIT recordsChanged();
}

void AnalyticsModel::setRecordsError(bool error)
{
    if (m_recordsError == error)
        return;
    m_recordsError = error;
    Q_EMIT recordsErrorChanged();
}

QCoro::Task<> AnalyticsModel::load()
{
    // The newest load alone is adopted: the one running is stopped and its result dropped.
    // Bumped before the cancel: the stopped load resumes at once and must find itself stale.
    m_loads.bump();
    m_loadToken.cancel();
    m_loadToken = CancelToken();
    const Generation::Ticket ticket = m_loads.ticket();
    const CancelToken token = m_loadToken;
    const QPointer<AnalyticsModel> self(this);

    if (m_services.activateKpis)
        m_services.activateKpis();
    const std::optional<QString> vesselId = m_services.selectedVesselId();
    if (!vesselId) {
        setPoints(m_services.localSamples());
        setLoading(false); // a load for the vessel selected before was dropped: nothing loads now
        co_return;
    }
    setLoading(true);
    const int window = m_window;
    const AnalyticsSeries::Request request = AnalyticsSeries::request(window, m_services.clock->epochMs());
    const QString path = cacheURL(*vesselId, window);

    std::optional<std::vector<TelemetryPoint>> reply;
    try {
        reply = co_await TelemetryAPI::historyPoints(*m_services.api, *vesselId, request.start, request.end,
                                                     request.resolution, m_services.positionSource(), token);
    } catch (const std::exception &) {
        // any failure, a cancel included: the copy on the device stands in
    }
    if (!self || !m_loads.isCurrent(ticket))
        co_return;
    if (reply) {
        setOffline(false);
        std::vector<KpiSample> samples = AnalyticsSeries::samplesOf(*reply);
        setPoints(samples.empty() ? m_services.localSamples() : std::move(samples));
        setLoading(false);
        co_await writeCache(path, std::move(*reply));
        co_return;
    }
    setOffline(true);
    std::optional<std::vector<KpiSample>> cached = co_await readCache(path);
    if (!self || !m_loads.isCurrent(ticket))
        co_return;
    const std::vector<KpiSample> local = m_services.localSamples();
    setPoints(cached ? AnalyticsSeries::offlineMerge(std::move(*cached), local) : local);
    setLoading(false);
}

QCoro::Task<> AnalyticsModel::loadRecords()
{
    const std::optional<QString> vesselId = m_services.selectedVesselId();
    if (!vesselId)
        co_return;
    m_recordLoads.bump();
    m_recordsToken.cancel();
    m_recordsToken = CancelToken();
    const Generation::Ticket ticket = m_recordLoads.ticket();
    const CancelToken token = m_recordsToken;
    const QPointer<AnalyticsModel> self(this);
    const QString key = kRecordsKeyPrefix + *vesselId;
    if (!m_records) {
        const QVariant stored = m_services.deviceValue(key);
        if (stored.isValid())
            setRecords(SpeedRecordsSummary::fromBytes(stored.toByteArray()));
    }
    std::optional<SpeedRecordsSummary> reply;
    try {
        reply = co_await m_services.api->get<SpeedRecordsSummary>(
            QStringLiteral("vessels/") + APIClient::segment(*vesselId) + QStringLiteral("/speed-records"), {},
            kRecordsTimeout, token);
    } catch (const std::exception &) {
    }
    if (!self || !m_recordLoads.isCurrent(ticket))
        co_return;
    if (!reply) {
        setRecordsError(true);
        co_return;
    }
    setRecords(*reply);
    setRecordsError(false);
    try {
        m_services.setDeviceValue(key, APIClient::encode(reply->toJSON()));
    } catch (const APIError &) {
        // not encodable: the copy stays as it was, the reply is still shown
    }
}

QCoro::Task<> AnalyticsModel::refresh()
{
    co_await load();
    co_await loadRecords();
}

std::vector<KpiSample> AnalyticsModel::filtered() const
{
    return AnalyticsSeries::filtered(m_points, m_window, m_services.minTimeStep());
}

std::vector<AnalyticsSeries::Plot> AnalyticsModel::plots(std::span<const AnalyticsSeries::Metric> series) const
{
    return AnalyticsSeries::plots(filtered(), series);
}

std::optional<AnalyticsSeries::Stats> AnalyticsModel::stats(const AnalyticsSeries::Metric &metric) const
{
    // The same samples as filtered(), read in place: the grid asks once per series at each rebuild.
    return AnalyticsSeries::stats(m_points, AnalyticsSeries::kept(m_times, m_window, m_services.minTimeStep()), metric);
}

std::optional<AnalyticsSeries::Coverage> AnalyticsModel::coverage() const
{
    return AnalyticsSeries::coverage(filtered());
}

QString AnalyticsModel::cacheURL(const QString &vesselId, int window) const
{
    return QDir(m_services.cacheFolder).filePath(AnalyticsSeries::cacheFileName(vesselId, window));
}

QCoro::Task<std::optional<std::vector<KpiSample>>> AnalyticsModel::readCache(QString path)
{
    QCoro::Task<std::optional<std::vector<KpiSample>>> reading = PoolWork::run(
        [path]() -> std::optional<std::vector<KpiSample>> {
            if (QFileInfo(path).size() > AnalyticsSeries::kCacheLimitBytes)
                return std::nullopt; // never read whole: no window's copy is that large
            const std::optional<QByteArray> bytes = AtomicFile::read(path);
            if (!bytes)
                return std::nullopt;
            try {
                std::vector<TelemetryPoint> points = JSONDecode::list<TelemetryPoint>(*bytes);
                std::vector<KpiSample> samples;
                samples.reserve(points.size());
                for (const TelemetryPoint &point : points)
                    samples.push_back(KpiSample::fromPoint(point));
                return samples;
            } catch (const JSONDecodeError &) {
                return std::nullopt; // truncated or foreign: the local history alone
            }
        },
        &m_fileWork);
    co_return co_await std::move(reading);
}

QCoro::Task<> AnalyticsModel::writeCache(QString path, std::vector<TelemetryPoint> points)
{
    QCoro::Task<> writing = PoolWork::run(
        [path, points = std::move(points)] {
            // An empty reply (a tracker that did not report yet) leaves the last copy with points
            // in place, so that the window can still be shown offline.
            if (points.empty() && QFileInfo(path).size() > 2)
                return;
            const QByteArray bytes = JSONEncode::text(points);
            if (bytes.size() > AnalyticsSeries::kCacheLimitBytes) {
                (void)AtomicFile::remove(path); // too large to be read back: no stale copy either
                return;
            }
            (void)AtomicFile::write(path, bytes); // a failed write only ages the copy
        },
        &m_fileWork);
    co_await std::move(writing);
}

#pragma once

#include "Analytics/AnalyticsSeries.h"
#include "Analytics/SpeedRecord.h"
#include "Core/Async.h"
#include "Core/CancelToken.h"
#include "Kpis/KpiSample.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QThreadPool>
#include <QtCore/QVariant>

#include <functional>
#include <optional>
#include <vector>

class APIClient;
class Clock;

/**
 * The state of the telemetry analysis screen: the selected series and window (device-local
 * settings), the samples of the selected vessel over that window (the server's history, its
 * last copy in the cache folder and the local KPI history when the server gives nothing or
 * cannot be reached) and the vessel's speed records with their device copy. Only the newest
 * load of each kind is adopted: a new one cancels the one running, and a change of vessel
 * clears the records at once. Cache files are read and written off the main thread. The
 * computed values (`filtered`, `plots`, `stats`, `coverage`) are rebuilt at each call.
 * Main thread only.
 */
class AnalyticsModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString selectedRaw READ selectedRaw WRITE setSelectedRaw NOTIFY selectedRawChanged)
    Q_PROPERTY(int window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged)
    Q_PROPERTY(bool recordsError READ recordsError NOTIFY recordsErrorChanged)
    Q_PROPERTY(bool recordsOpen READ recordsOpen WRITE setRecordsOpen NOTIFY recordsOpenChanged)

public:
    static inline const QString kMetricsKey = QStringLiteral("pl.analytics.metrics");
    static inline const QString kWindowKey = QStringLiteral("pl.analytics.window");
    static inline const QString kRecordsKeyPrefix = QStringLiteral("pl.analytics.records.");
    static constexpr double kRecordsTimeout = 20;

    /** What the model reads and writes outside itself. */
    struct Services
    {
        APIClient *api = nullptr;
        Clock *clock = nullptr;
        /** The selected vessel's id; none without one. */
        std::function<std::optional<QString>()> selectedVesselId;
        /** Calls `changed` (in `receiver`'s life) whenever the selected vessel may have changed. */
        std::function<void(QObject *receiver, std::function<void()> changed)> watchVessel;
        /** Starts the local KPI history of the selected vessel when needed. */
        std::function<void()> activateKpis;
        /** The local KPI history, oldest first. */
        std::function<std::vector<KpiSample>()> localSamples;
        /** The KPI settings' minimum time step of the charts, seconds. */
        std::function<double()> minTimeStep;
        /** The vessel's server-side position source. */
        std::function<QString()> positionSource;
        /** The device-local setting under a key; invalid when absent. */
        std::function<QVariant(const QString &key)> deviceValue;
        std::function<void(const QString &key, const QVariant &value)> setDeviceValue;
        /** The folder of the cache files (the user's cache folder). */
        QString cacheFolder;

        /** Over the program's stores, the user's cache folder and QSettings. */
        [[nodiscard]] static Services program();
    };

    explicit AnalyticsModel(Services services, QObject *parent = nullptr);
    ~AnalyticsModel() override;

    [[nodiscard]] QString selectedRaw() const { return m_selectedRaw; }
    void setSelectedRaw(const QString &raw);
    [[nodiscard]] std::set<QString> selected() const { return AnalyticsSeries::selected(m_selectedRaw); }
    [[nodiscard]] int window() const { return m_window; }
    /** A window of the table (another value is refused); reloads once the screen has started. */
    void setWindow(int minutes);
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool offline() const { return m_offline; }
    [[nodiscard]] bool recordsError() const { return m_recordsError; }
    [[nodiscard]] bool recordsOpen() const { return m_recordsOpen; }
    void setRecordsOpen(bool open);

    [[nodiscard]] const std::vector<KpiSample> &points() const { return m_points; }
    [[nodiscard]] const std::optional<SpeedRecordsSummary> &records() const { return m_records; }

    /** The screen is shown: loads the samples and the records, and again when the vessel or window changes. */
    void start();
    /** Loads the samples of the selected vessel and window; see the class comment. */
    QCoro::Task<> load();
    /** Refreshes the speed records of the selected vessel, its device copy first when none is shown. */
    QCoro::Task<> loadRecords();
    /** The samples, then the records. */
    QCoro::Task<> refresh();

    [[nodiscard]] std::vector<KpiSample> filtered() const;
    [[nodiscard]] std::vector<AnalyticsSeries::Plot> plots(std::span<const AnalyticsSeries::Metric> series) const;
    [[nodiscard]] std::optional<AnalyticsSeries::Stats> stats(const AnalyticsSeries::Metric &metric) const;
    [[nodiscard]] std::optional<AnalyticsSeries::Coverage> coverage() const;
    /** The cache file of a vessel and window. */
    [[nodiscard]] QString cacheURL(const QString &vesselId, int window) const;

Q_SIGNALS:
    void selectedRawChanged();
    void windowChanged();
    void loadingChanged();
    void offlineChanged();
    void pointsChanged();
    void recordsChanged();
    void recordsErrorChanged();
    void recordsOpenChanged();

private:
    void vesselMayHaveChanged();
    void setLoading(bool loading);
    void setOffline(bool offline);
    void setPoints(std::vector<KpiSample> points);
    void setRecords(std::optional<SpeedRecordsSummary> records);
    void setRecordsError(bool error);
    /** The cached points of a file as samples, off the main thread; none when unreadable. */
    QCoro::Task<std::optional<std::vector<KpiSample>>> readCache(QString path);
    /** Replaces the file off the main thread; an empty reply never replaces a copy that holds points. */
    QCoro::Task<> writeCache(QString path, std::vector<TelemetryPoint> points);

    Services m_services;
    QString m_selectedRaw;
    int m_window = AnalyticsSeries::kDefaultWindow;
    bool m_loading = false;
    bool m_offline = false;
    bool m_recordsError = false;
    bool m_recordsOpen = false;
    bool m_started = false;
    std::optional<QString> m_vesselId;
    std::vector<KpiSample> m_points;
    /** The points' times, side by side: the window's samples are found without reading the samples. */
    std::vector<qint64> m_times;
    std::optional<SpeedRecordsSummary> m_records;
    Generation m_loads;
    CancelToken m_loadToken;
    Generation m_recordLoads;
    CancelToken m_recordsToken;
    /** One thread: the cache writes land in the order asked. */
    QThreadPool m_fileWork;
};

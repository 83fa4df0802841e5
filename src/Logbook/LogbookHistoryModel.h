#pragma once

#include "Core/Async.h"
#include "Core/CancelToken.h"
#include "Logbook/LogbookHistory.h"
#include "Logbook/LogbookJournal.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class APIClient;
class LogbookStore;

/**
 * The detailed history of one outing on its analysis page: loaded whole in one request at the
 * resolution its span and the vessel's position source call for, kept on disk per vessel,
 * window and source, and read back from there when the server fails or has nothing. The points
 * feed the page's track, charts and radar. A load replaced by a newer one, or cut short by the
 * page going, changes nothing. Main thread only.
 */
class LogbookHistoryModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the outing page for its outing.")
    Q_PROPERTY(QString vesselId READ vesselIdText WRITE setVesselIdText NOTIFY vesselIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(int pointCount READ pointCount NOTIFY pointsChanged)

public:
    static constexpr double kTimeout = 60;
    /**
     * The most bytes of a history reply: about 200,000 points with every member, weeks of
     * the finest step. A larger reply fails and the disk copy stands in.
     */
    static constexpr qint64 kReplyLimit = 48 * 1024 * 1024;
    static inline const QString kLoadFailedText =
        QStringLiteral("Impossible de charger les données détaillées de cette sortie.");

    struct Services
    {
        APIClient &client;
        /** Holds the vessel's position source. */
        LogbookStore &store;
        /** The logbook cache folder ("logbook" of the offline storage root). */
        QString cacheFolder;
        qint64 replyLimit = kReplyLimit;
    };

    /** A model with the program's client and logbook store. */
    explicit LogbookHistoryModel(LogbookOuting outing, QObject *parent = nullptr);
    LogbookHistoryModel(LogbookOuting outing, Services services, QObject *parent = nullptr);
    /** Cancels the load in flight: it ends without touching anything. */
    ~LogbookHistoryModel() override;

    /**
     * Loads the whole window, the disk copy standing in for a failed or empty reply; with
     * neither, `error` says so and the points stay. Nothing without a vessel. A newer load
     * cancels this one. Never throws.
     */
    QCoro::Task<> loadTrace();
    /** Cancels the load in flight, which then changes nothing; no longer loading. */
    void cancel();
    /** Starts loadTrace() for the page: shown, retried or its key changed. */
    Q_INVOKABLE void reload();

    [[nodiscard]] const LogbookOuting &outing() const { return m_outing; }
    /** The selected vessel, none while no vessel is selected. */
    [[nodiscard]] const std::optional<QString> &vesselId() const { return m_vesselId; }
    void setVesselId(std::optional<QString> vesselId);
    [[nodiscard]] QString vesselIdText() const { return m_vesselId.value_or(QString()); }
    /** An empty id selects no vessel. */
    void setVesselIdText(const QString &vesselId);

    [[nodiscard]] const std::vector<LogbookHistoryPoint> &points() const { return m_points; }
    [[nodiscard]] int pointCount() const { return int(m_points.size()); }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }

    /** The track the page maps: the outing's own trace of two points or more, else the loaded positions. */
    [[nodiscard]] std::vector<LogbookTracePoint> trace() const;
    /** Every chart series of the loaded points. */
    [[nodiscard]] std::vector<LogbookChartPoint> chartData() const;
    /** The cache file of the current vessel and source, under the cache folder. */
    [[nodiscard]] QString cacheFile(const QString &source) const;

Q_SIGNALS:
    void vesselIdChanged();
    void pointsChanged();
    void loadingChanged();
    void errorChanged();

private:
    void setPoints(std::vector<LogbookHistoryPoint> points);
    void setLoading(bool value);
    void setError(std::optional<QString> value);

    const LogbookOuting m_outing;
    Services m_services;
    std::optional<QString> m_vesselId;
    std::vector<LogbookHistoryPoint> m_points;
    bool m_loading = false;
    std::optional<QString> m_error;
    /** The load in flight: cancelled by the next one and by the page going. */
    CancelToken m_running;
};

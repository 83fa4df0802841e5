#pragma once

#include "Core/CancelToken.h"
#include "Engine/ChartRecords.h"
#include "Offline/OfflineModels.h"
#include "Offline/PMTilesExtractor.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class APIClient;
class ChartStore;
class Clock;
class OfflineStore;

/**
 * The regional extracts under way: one job per extract file, outliving the sheet that started
 * it, with its progress in tile bytes, the French text of a job that did not finish, cancel,
 * and the finished extract registered with the chart store. Main thread only; the planning and
 * the run are PMTilesExtractor's.
 *
 * A job's file is `ChartExtract::fileName` of the archive and the zone; when that file already
 * belongs to another zone whose name gives the same slug, the job takes the first free
 * numbered name ("…-2.pmtiles", "…-3.pmtiles"), so no extract ever replaces another zone's.
 */
class ChartExtractCenter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap jobs READ jobsMap NOTIFY jobsChanged)
    Q_PROPERTY(QVariantMap errors READ errorsMap NOTIFY errorsChanged)

public:
    static inline const QString kCancelledText = QStringLiteral("Extraction annulée.");

    /** Tile bytes written so far and the plan's total. */
    struct Job
    {
        std::uint64_t done = 0;
        std::uint64_t total = 0;
        friend bool operator==(const Job &, const Job &) = default;
    };

    struct Services
    {
        ChartStore &charts;
        APIClient &api;
        OfflineStore &offline;
        Clock &clock;
    };

    /** Removes the work folders a run killed with the program left behind. */
    explicit ChartExtractCenter(Services services, QObject *parent = nullptr);
    ~ChartExtractCenter() override;

    /** The program's centre over the program's chart store, created on first use. */
    [[nodiscard]] static ChartExtractCenter &shared();

    /** The request of an extract of `archive`: its address on the chart server, the zone, the zooms, the Wi-Fi rule. */
    [[nodiscard]] ChartExtractRequest request(const ChartArchive &archive, const ZoneBounds &bounds, int minZoom,
                                              int maxZoom) const;
    /** Plans that request; throws what PMTilesExtractor::plan throws. */
    QCoro::Task<ChartExtractPlan> plan(ChartArchive archive, ZoneBounds bounds, int minZoom, int maxZoom,
                                       CancelToken cancel = {});
    /**
     * Starts the job of the zone's extract and returns its file at once; a second start while
     * the same zone's job runs changes nothing. Empty when the archive's name is not a safe file name.
     */
    QString start(const ChartArchive &archive, const QString &zoneName, ChartExtractPlan plan);
    /** Cancels the job of `file`; nothing when none runs. */
    void cancel(const QString &file);
    /** The jobs of the archive's extracts, by file name. */
    [[nodiscard]] std::vector<std::pair<QString, Job>> jobsOf(const ChartArchive &archive) const;
    /** A job that did not finish: its file, its zone and the French text of why. */
    struct Failed
    {
        QString file;
        QString zoneName;
        QString text;
    };
    /** The archive's extracts that failed since the program started, by file name; cancelled ones are not failures. */
    [[nodiscard]] std::vector<Failed> failuresOf(const ChartArchive &archive) const;
    /** The French text of what a planning or a run threw. */
    [[nodiscard]] static QString failureText(std::exception_ptr error);

    [[nodiscard]] const std::map<QString, Job> &jobs() const { return m_jobs; }
    [[nodiscard]] const std::map<QString, QString> &errors() const { return m_errors; }
    [[nodiscard]] bool isRunning(const QString &file) const { return m_tasks.contains(file); }

Q_SIGNALS:
    void jobsChanged();
    void errorsChanged();
    /** A job ended: registered, failed or cancelled. */
    void jobEnded(const QString &file);

private:
    struct Task
    {
        CancelToken cancel;
        QString zoneName;
        quint64 serial = 0;
    };

    /** The file of the zone's extract: the slug's name, numbered when another zone holds it. */
    [[nodiscard]] QString fileFor(const QString &base, const QString &zoneName) const;
    QCoro::Task<> runJob(ChartArchive archive, QString zoneName, QString file, ChartExtractPlan plan, quint64 serial,
                         CancelToken cancel);
    void setJob(const QString &file, Job job);
    [[nodiscard]] PMTilesExtractor::Services extractor() const;

    Services m_services;
    std::map<QString, Job> m_jobs;
    std::map<QString, QString> m_errors;
    /** The zone of each file in m_errors. */
    std::map<QString, QString> m_errorZones;
    std::map<QString, Task> m_tasks;
    quint64 m_nextSerial = 0;

    [[nodiscard]] QVariantMap jobsMap() const;
    [[nodiscard]] QVariantMap errorsMap() const;
};

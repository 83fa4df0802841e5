#pragma once

#include "Engine/ChartRecords.h"
#include "Engine/EngineReply.h"
#include "Engine/EngineRequest.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class APIClient;
class BatteryMonitor;
class EngineScheme;
class NetworkMonitor;
class OfflineStore;
class QFile;
class QNetworkReply;

/**
 * The offline charts: the server's catalogue, the chart files on this computer, the
 * archive downloads with their progress and resume state, the regional extracts and the
 * accepted terms; it also answers the map page's "/charts/" routes. Every name used as a
 * file passes ChartFiles::isSafeName first. Main thread only: its file work (the folders and
 * their listing, the part files, the catalogue and extract files, the resume state, the
 * support cache) runs on the offline store's file thread, in the order it was asked, and its
 * result is taken back on the main thread. The saved catalogue, extracts and folders show
 * once read (`isSettled`).
 *
 * A download streams into "<name>.part" in the chart files folder and is moved over the
 * archive only once whole (as many bytes as announced, and as its PMTiles header places), so
 * an earlier file stays until the new one is in place. When a
 * transfer stops early and the server gave a validator (ETag or Last-Modified), the resume
 * file "<name>.resume" in the charts folder keeps it; the next download asks for the rest
 * with Range and If-Range, and starts over when the server answers with the whole file or
 * with a range that does not begin where the part file ends.
 */
class ChartStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList downloaded READ downloadedList NOTIFY downloadedChanged)
    Q_PROPERTY(QVariantMap progress READ progressMap NOTIFY progressChanged)
    Q_PROPERTY(QVariantMap receivedBytes READ receivedMap NOTIFY progressChanged)
    Q_PROPERTY(QVariantMap remoteSizes READ remoteSizesMap NOTIFY remoteSizesChanged)
    Q_PROPERTY(QStringList paused READ pausedList NOTIFY pausedChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)
    Q_PROPERTY(int indexRevision READ indexRevision NOTIFY indexRevisionChanged)
    Q_PROPERTY(QStringList acceptedTerms READ acceptedTerms WRITE setAcceptedTerms NOTIFY acceptedTermsChanged)

public:
    static constexpr char16_t kTermsKey[] = u"pl.chartTerms";
    static constexpr char16_t kWifiOnlyKey[] = u"pl.offline.wifiOnly";
    static constexpr double kRequestTimeout = 60;
    static constexpr char16_t kInterruptedText[] = u"Téléchargement interrompu : il reprendra où il s’est arrêté.";
    static constexpr char16_t kNotSavedText[] = u"La carte téléchargée n’a pas pu être enregistrée.";
    static constexpr char16_t kDamagedText[] = u"La carte reçue est illisible : elle n’a pas été installée.";
    /** The glyph files the map style needs, fetched in advance with every download. */
    static const QStringList kGlyphFonts;
    static const QStringList kGlyphRanges;

    /** Moves a finished download over its archive, on the file thread; tests make it fail. */
    using FileMover = std::function<bool(const QString &from, const QString &to)>;

    struct Services
    {
        APIClient &api;
        OfflineStore &offline;
        NetworkMonitor &network;
        /** The power profile; none counts as never in low-power mode. */
        BatteryMonitor *battery = nullptr;
    };

    /** Reads the accepted terms, and starts reading the saved catalogue and extracts and scanning the folders; no network. */
    explicit ChartStore(Services services, QObject *parent = nullptr);
    ~ChartStore() override;

    /** The program's store, created on first use; it answers the origin's "/charts/" routes. */
    [[nodiscard]] static ChartStore &shared();
    /** Installs this store as the "/charts/" handler of `scheme`. */
    void serve(EngineScheme &scheme);
    void setFileMover(FileMover mover) { m_moveFile = std::move(mover); }
    /** How a finished file replaces its archive or extract: one rename, on the file thread. */
    [[nodiscard]] FileMover fileMover() const { return m_moveFile; }
    /** The address of the file `name` on the chart server: its "charts" path under the server address. */
    [[nodiscard]] QUrl remoteURL(const QString &name) const;

    [[nodiscard]] QString folder() const;
    [[nodiscard]] QString files() const;

    [[nodiscard]] const std::vector<ChartArchive> &archives() const { return m_archives; }
    [[nodiscard]] const std::map<QString, qint64> &remoteSizes() const { return m_remoteSizes; }
    [[nodiscard]] const QSet<QString> &downloaded() const { return m_downloaded; }
    [[nodiscard]] const std::map<QString, double> &progress() const { return m_progress; }
    /** Bytes of each running transfer received for its part file (handed to the file thread), keyed like progress. */
    [[nodiscard]] const std::map<QString, qint64> &received() const { return m_received; }
    [[nodiscard]] QString lastError() const { return m_lastError; }
    [[nodiscard]] const QSet<QString> &paused() const { return m_paused; }
    [[nodiscard]] const std::vector<ChartExtract> &extracts() const { return m_extracts; }
    [[nodiscard]] int indexRevision() const { return m_indexRevision; }
    [[nodiscard]] QStringList acceptedTerms() const { return m_acceptedTerms; }
    /** Replaces the list and saves it, also when it did not change. */
    void setAcceptedTerms(const QStringList &terms);
    [[nodiscard]] bool isRunning(const QString &name) const { return m_tasks.contains(name); }
    /** True when none of the store's file work is under way or waiting to be taken back. */
    [[nodiscard]] bool isSettled() const { return m_fileJobs == 0; }

    /** Fetches "charts/index.json"; keeps the previous catalogue on any failure. Never throws. */
    QCoro::Task<> refreshIndex();
    /** The remote archive's size from a HEAD reply with a 2xx status; remembered. Never throws. */
    QCoro::Task<std::optional<qint64>> size(ChartArchive archive);

    /** Starts or resumes the archive's download; a second call while it runs does nothing. */
    void download(const ChartArchive &archive);
    /** Pauses a running download, keeping what arrived when it can be resumed. */
    void cancel(const ChartArchive &archive);
    /** Stops the download and removes the archive file and its resume state. */
    void remove(const ChartArchive &archive);
    /** Stops every download and removes every chart file, resume state and extract. */
    void removeAll();
    /** True unless set to false: downloads refuse an expensive or constrained network. */
    [[nodiscard]] static bool wifiOnly();
    static void setWifiOnly(bool wifiOnly);

    void registerExtract(const ChartExtract &extract);
    void deleteExtract(const ChartExtract &extract);
    [[nodiscard]] std::vector<ChartExtract> extractsOf(const ChartArchive &archive) const;
    /** Disk space of the whole archives present, measured on the file thread. */
    [[nodiscard]] QCoro::Task<qint64> archiveBytes() const;
    /** Disk space of the registered extracts, measured on the file thread. */
    [[nodiscard]] QCoro::Task<qint64> extractBytes() const;

    /** Answers "/charts/<path>" of the origin server; throws APIError when the server cannot be reached. */
    QCoro::Task<EngineReply> handle(EngineRequest request, QString path);
    /** The catalogue with one entry added per extract present without its whole archive. */
    [[nodiscard]] static QByteArray augmentedIndex(const QByteArray &data, const std::vector<ChartExtract> &extracts,
                                                   const QSet<QString> &downloaded);
    /** The cache file name of a support path: its non-empty pieces joined by "__". */
    [[nodiscard]] static QString cacheName(const QString &path);

Q_SIGNALS:
    void archivesChanged();
    void remoteSizesChanged();
    void downloadedChanged();
    void progressChanged();
    void lastErrorChanged();
    void pausedChanged();
    void extractsChanged();
    void indexRevisionChanged();
    void acceptedTermsChanged();
    /** A transfer ended: arrived, refused, failed or paused. */
    void transferEnded(const QString &name);

private:
    struct Transfer;
    struct Ending;
    struct FolderScan;

    /** Runs `work` on the offline store's file thread and hands its result back on this one. */
    template<typename Work>
    QCoro::Task<std::invoke_result_t<Work>> onFileThread(Work work) const;
    QCoro::Task<> load();
    /** Runs `work`, then lists the folders, on the file thread; takes the listing back. */
    QCoro::Task<> changeFiles(std::function<void()> work);
    void adoptScan(const FolderScan &scan);
    void saveExtracts();
    void setArchives(std::vector<ChartArchive> archives);
    void setLastError(const QString &text);
    void setExtracts(std::vector<ChartExtract> extracts);
    void raiseRevision();
    [[nodiscard]] QString partPath(const QString &name) const;
    [[nodiscard]] QString resumePath(const QString &name) const;
    [[nodiscard]] bool policyRefuses(bool wifiOnly) const;
    /** The running transfer of `name` started as `serial`, or null once it ended. */
    [[nodiscard]] Transfer *running(const QString &name, quint64 serial) const;

    QCoro::Task<> startTransfer(QString name, quint64 serial);
    void onData(const QString &name);
    void onFinished(const QString &name);
    /** Counts a chunk of the body as received and hands it (and, first, the opening of the part file) to the file thread. */
    void handToDisk(const QString &name, Transfer &transfer, const QByteArray &chunk, std::optional<bool> openToAppend);
    /** Writes a chunk on the file thread; a failed write ends the transfer. */
    QCoro::Task<> writeChunk(QString name, quint64 serial, QByteArray chunk, std::optional<bool> openToAppend);
    /**
     * Takes the transfer out at once; its file work (the install, the resume state or the
     * part's removal) follows on the file thread, then `transferEnded` when `announce`.
     */
    void endTransfer(const QString &name, Ending ending, bool announce);
    QCoro::Task<> finishOnDisk(QString name, std::unique_ptr<Transfer> transfer, Ending ending, bool announce);
    void failTransfer(const QString &name, const QString &text, bool keepResume);
    void stopForPolicy();

    QCoro::Task<std::optional<QByteArray>> cached(QString path);
    QCoro::Task<> cacheSupportFiles(ChartArchive archive);

    Services m_services;
    QPointer<EngineScheme> m_scheme;
    FileMover m_moveFile;
    std::vector<ChartArchive> m_archives;
    std::map<QString, qint64> m_remoteSizes;
    QSet<QString> m_downloaded;
    std::map<QString, double> m_progress;
    std::map<QString, qint64> m_received;
    QString m_lastError;
    QSet<QString> m_paused;
    std::vector<ChartExtract> m_extracts;
    int m_indexRevision = 0;
    QStringList m_acceptedTerms;
    std::map<QString, std::unique_ptr<Transfer>> m_tasks;
    quint64 m_nextSerial = 0;
    /** File work of the store under way; it counts until its result was taken back. */
    mutable int m_fileJobs = 0;
    /** A catalogue came from the server: the saved one read at start no longer counts. */
    bool m_catalogueFetched = false;
    /** The saved extracts were read; edits asked before wait in m_afterLoad. */
    bool m_loaded = false;
    std::vector<std::function<void()>> m_afterLoad;

    // Readers for QML.
    [[nodiscard]] QStringList downloadedList() const;
    [[nodiscard]] QVariantMap progressMap() const;
    [[nodiscard]] QVariantMap receivedMap() const;
    [[nodiscard]] QVariantMap remoteSizesMap() const;
    [[nodiscard]] QStringList pausedList() const;
};

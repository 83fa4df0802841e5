#pragma once

#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/TrackPost.h"
#include "Logbook/LogbookJournal.h"
#include "Logbook/LogbookMapImage.h"
#include "Logbook/LogbookPDFDocument.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class APIClient;
class LogbookOutbox;
class LogbookStore;

/** The defaults of an entry being written: its proposed time, the nearest recorded position and its instruments. */
struct LogbookEntryContext
{
    qint64 timestamp = 0;
    std::optional<double> lat;
    std::optional<double> lng;
    LogbookDetails snapshot;
    LogbookEntryOrigin origin = LogbookEntryOrigin::replay;
    friend bool operator==(const LogbookEntryContext &, const LogbookEntryContext &) = default;
};

/**
 * The journal of one outing (a sailed day or a navigation window) of the attached vessel:
 * shown at once from its disk copy, then from the server; kept and marked cached when the
 * server cannot be reached (a disk copy that does not decode is moved aside, and `error` says
 * so). The outbox's pending entries of the window join the server's,
 * and the vessel's track moments of the window come with it. Entries are written through
 * the outbox, corrected against their revision and archived with a reason; the vessel's
 * identity and the voyage sheet are patched into the journal, raw tree included. Only the
 * newest load adopts its reply. Main thread only.
 */
class LogbookJournalModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool isCached READ isCached NOTIFY isCachedChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(int cadence READ cadence NOTIFY cadenceChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool multiDay READ multiDay CONSTANT)

public:
    /** How near in time a recorded position must be to stand for an instant. */
    static constexpr qint64 kMatchToleranceMs = 3'600'000;
    static inline const QString kUnavailableText = QStringLiteral("Livre de bord indisponible.");
    static inline const QString kSaveFailedText = QStringLiteral("Enregistrement impossible.");
    static inline const QString kSetAsideText =
        QStringLiteral("Le livre de bord enregistré sur cet appareil était illisible : il a été mis de côté.");

    struct Services
    {
        APIClient &client;
        LogbookOutbox &outbox;
        LogbookStore &store;
        Clock &clock;
        /** The logbook cache folder ("logbook" of the offline storage root). */
        QString cacheFolder;
    };

    /** A written logbook document: its file, the fingerprint it prints and the status line to show. */
    struct ExportResult
    {
        QString path;
        QString fingerprint;
        QString status;
    };

    /** Where an export draws its map, lays out its document and writes its file; tests pass their own. */
    struct ExportServices
    {
        /** None: the model's client, the tile cache of the offline storage root and the tile service of the settings. */
        std::optional<LogbookMapImage::Services> map;
        /** Empty: "logbook-pdf" of the user's cache folder. */
        QString folder;
        /** Empty: LogbookPDF::build. Runs on a worker. */
        std::function<LogbookPDFDocument(const LogbookPDFInput &)> build;
    };

    /** A model with the program's stores. */
    explicit LogbookJournalModel(LogbookOuting outing, QObject *parent = nullptr);
    LogbookJournalModel(LogbookOuting outing, Services services, QObject *parent = nullptr);

    /** Binds the vessel (an empty id: none), the position source and the cadence, then loads the journal and the moments. */
    QCoro::Task<> attach(QString vesselId, QString source, int cadence);
    /** Drops the replies of the loads in flight and the moments an attach would still load: its page went. */
    void cancel();
    /** Loads the journal, from the disk copy first while none is shown; never throws. */
    QCoro::Task<> load();
    /** Loads the vessel's moments of the window, from their disk copy when the server fails; never throws. */
    QCoro::Task<> loadPosts();
    /** Another cadence: stored as the user's preference, and the journal loads again. */
    QCoro::Task<> setCadence(int hours);

    /** The proposed time (the window's end, or now when earlier) with the nearest recorded position. */
    [[nodiscard]] LogbookEntryContext context(const std::vector<LogbookHistoryPoint> &points) const;
    /**
     * Writes a new entry (through the outbox) or a correction (against its revision), then
     * reloads; none on success, else the French reason. An entry moved in time takes the
     * position and instruments of the recorded point nearest to its new time, or no position.
     */
    QCoro::Task<std::optional<QString>> save(LogbookEntryDraft draft, std::optional<LogbookEntry> editing,
                                             std::vector<LogbookHistoryPoint> points);
    /** Archives a delivered entry (throws the APIError) or drops a pending one from the outbox, then reloads. */
    QCoro::Task<> remove(LogbookEntry entry, QString reason);
    /** The archived versions of an entry; throws the APIError. */
    QCoro::Task<std::vector<LogbookEntryRevision>> revisions(LogbookEntry entry);
    /** Saves the vessel's identity and patches it into the journal; none on success, else the French reason. */
    QCoro::Task<std::optional<QString>> saveProfile(LogbookVesselProfile profile);
    /** Saves the voyage sheet (blank crew lines left out) and patches it into the journal; never fails. */
    QCoro::Task<> saveVoyage(LogbookVoyageSheet sheet);

    void setExportServices(ExportServices services) { m_exportServices = std::move(services); }
    /**
     * Writes the journal's PDF document: saves the voyage sheet, draws the route map of
     * `trace` and the entries, lays the document out on a worker and writes it atomically
     * (0600) into the export folder (0700, the user's own) under its file name, calling
     * `progress` on the main thread at each stage. Throws APIError.notFound without a journal
     * or a vessel (before any progress), LogbookPDFError or LogbookExportError when no
     * document could be written, CancelledError once `cancel` fired or the vessel changed:
     * nothing is written after that.
     */
    QCoro::Task<ExportResult> exportPDF(LogbookVoyageSheet sheet, std::vector<LogbookTracePoint> trace,
                                        std::function<void(const QString &)> progress, CancelToken cancel = {});

    [[nodiscard]] const LogbookOuting &outing() const { return m_outing; }
    [[nodiscard]] const std::optional<LogbookJournal> &journal() const { return m_journal; }
    [[nodiscard]] const std::vector<TrackPost> &posts() const { return m_posts; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool isCached() const { return m_isCached; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] int cadence() const { return m_cadence; }
    [[nodiscard]] const std::optional<QString> &vesselId() const { return m_vesselId; }

    /** "nav:" and the navigation id, else "day:" and the day key. */
    [[nodiscard]] QString scope() const;
    /** The window in epoch milliseconds: a navigation's own, a whole local day widened to the outing's track. */
    [[nodiscard]] std::pair<qint64, qint64> range() const;
    [[nodiscard]] bool multiDay() const;
    /** A sailed day not over yet: its window ends now, and an export fixes that end. */
    [[nodiscard]] bool underWay() const;
    /** The journal's entries, then the outbox's pending entries of the window that the journal does not hold. */
    [[nodiscard]] std::vector<LogbookEntry> entries() const;
    /** The outing's name, else its long date: the title printed on the PDF. */
    [[nodiscard]] QString title() const;
    /** The journal's cache file of the current vessel, scope and cadence. */
    [[nodiscard]] QString cacheFile() const;
    [[nodiscard]] QString postsFile() const;

Q_SIGNALS:
    void journalChanged();
    void postsChanged();
    void loadingChanged();
    void isCachedChanged();
    void errorChanged();
    void cadenceChanged();

private:
    [[nodiscard]] QString cacheFileFor(const QString &vesselId, int cadence) const;
    /** Where the end fixed by the last export of a day under way is kept. */
    [[nodiscard]] QString periodFileFor(const QString &vesselId, int cadence) const;
    void setJournal(std::optional<LogbookJournal> journal);
    void setPosts(std::vector<TrackPost> posts);
    void setLoading(bool value);
    void setIsCached(bool value);
    void setError(std::optional<QString> value);
    void setCadenceValue(int hours);
    [[nodiscard]] std::vector<TrackPost> postsInRange(std::vector<TrackPost> posts) const;

    const LogbookOuting m_outing;
    Services m_services;
    ExportServices m_exportServices;
    std::optional<LogbookJournal> m_journal;
    std::vector<TrackPost> m_posts;
    bool m_loading = true;
    bool m_isCached = false;
    std::optional<QString> m_error;
    int m_cadence = 6;
    std::optional<QString> m_vesselId;
    QString m_source = QStringLiteral("auto");
    /** Bumped by each journal load and each change of vessel: only the newest load adopts its reply. */
    Generation m_loads;
    Generation m_postLoads;
    /** Raised by cancel(): an attach in flight loads no moments after its journal. */
    Generation m_binds;
};

#pragma once

#include "Anchor/MobDrift.h"
#include "Anchor/MobRecords.h"
#include "Anchor/MobWeather.h"
#include "Core/Async.h"
#include "Core/CancelToken.h"
#include "Core/AtomicFile.h"
#include "Core/DurableQueue.h"
#include "Shared/BoatState.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class APIClient;
class MobTargetStore;
class Clock;

/**
 * The man-overboard episodes of the selected vessel and the drift of the one in progress.
 * An alert is a "safety"/"mob" entry of the vessel's logbook; it ends with its archiving
 * ("Fausse alerte") or a "mob_recovered" entry. Every entry made here goes first to the
 * vessel's outbox (a DurableQueue, 0600, in a folder of the signed-in account) and shows at
 * once as pending; deliveries post the drafts oldest first from memory, one request per draft
 * at a time, and a draft leaves the outbox only when the server accepted it or refused it for
 * good. A write that fails keeps the draft in memory (sent all the same), shows the save
 * error and is tried again each second; a file that does not read is never written over. A
 * refused draft stays shown, marked failed with the server's message, until the crew dismisses
 * it. The alert the server holds open is also kept on disk ("mob-open-"), shown at binding
 * before any request, until the server reports it closed, however old. An alert is live by
 * how it was raised (MobRules::activeMob), never by the clock; its age is taken from its own
 * stamp when the journal first sees it and runs on the monotonic clock from then on, so a step
 * of the wall clock moves neither its state, its elapsed time nor its drift, which are reckoned
 * on that age. Polls every 15 s (the last six hours and five minutes ahead, archived entries
 * included); samples the drift conditions every 30 s and asks the weather models every 120 s
 * while an alert is active. Times are epoch ms; the intervals run on the monotonic clock.
 * Main thread only.
 */
class MobJournal : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(bool showSar READ showSar WRITE setShowSar NOTIFY showSarChanged)

public:
    static constexpr qint64 kPollIntervalMs = 15'000;
    static constexpr qint64 kSampleIntervalMs = 30'000;
    static constexpr qint64 kWeatherIntervalMs = 120'000;
    static constexpr qint64 kWindowBackMs = 21'600'000;
    static constexpr qint64 kWindowAheadMs = 300'000;
    static constexpr double kPollTimeout = 20;
    static constexpr double kPostTimeout = 12;
    static constexpr double kDeleteTimeout = 20;
    static inline const QString kFalseAlarmNote = QStringLiteral("Fausse alerte");
    static inline const QString kPointRemovedReason = QStringLiteral("Point MOB retiré de la carte");
    static inline const QString kSaveFailedText = QStringLiteral("Enregistrement impossible.");
    static inline const QString kRemoveFailedText = QStringLiteral("Suppression impossible pour le moment.");
    static inline const QString kSamplesPrefix = QStringLiteral("pelorin-mob-drift-v1:");

    /** What the journal reads and drives; tests pass their own. */
    struct Services
    {
        APIClient *api = nullptr;
        Clock *clock = nullptr;
        std::function<std::optional<QString>()> userId;
        std::function<std::optional<QString>()> selectedVesselId;
        std::function<BoatState()> boat;
        /** The wind source of the server's last live point ("weather" for a model's wind). */
        std::function<std::optional<QString>()> serverWindSource;
        /** The weather-model vectors at a point and time. */
        std::function<QCoro::Task<MobWeather::Vectors>(AnchorPoint, double)> weather;
        /** Holds one folder per account (the program's: "logbook-outbox" under the data folder). */
        QString outboxFolder;
        /** Where the alert's target is published for the target bar and the instruments; none when null. */
        MobTargetStore *target = nullptr;
    };

    /** How one delivery of a draft ended. */
    enum class Delivery { Accepted, Waiting, Refused };

    explicit MobJournal(Services services, QObject *parent = nullptr);
    ~MobJournal() override;
    /** The program's journal; registers its reset with the account store. */
    [[nodiscard]] static MobJournal &shared();

    [[nodiscard]] const std::vector<MobJournalEntry> &entries() const { return m_entries; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] const std::optional<MobEstimate> &estimate() const { return m_estimate; }
    [[nodiscard]] bool showSar() const { return m_showSar; }
    void setShowSar(bool show);
    [[nodiscard]] const std::optional<MobJournalEntry> &pendingDeletion() const { return m_pendingDeletion; }
    void setPendingDeletion(std::optional<MobJournalEntry> entry);
    [[nodiscard]] const std::optional<QString> &vesselId() const { return m_vesselId; }
    [[nodiscard]] bool isPolling() const { return m_polling; }
    [[nodiscard]] const std::vector<MobConditions> *samples() const { return m_samples ? &m_samples->list : nullptr; }

    /** The alert in progress. */
    [[nodiscard]] std::optional<MobJournalEntry> activeMob() const;
    /**
     * Where the boat heads during the alert in progress: the drift estimate, else where the
     * person fell; none without an alert or a position.
     */
    [[nodiscard]] std::optional<AnchorPoint> target() const;
    /** How long ago the alert in progress was raised, in ms; 0 without one. */
    [[nodiscard]] qint64 alertAgeMs() const;
    /** The live "mob" entries with a position: the points drawn on the maps. */
    [[nodiscard]] std::vector<MobJournalEntry> mobPoints() const;

    /** Binds the selected vessel of the signed-in account and starts the loop. */
    void start();
    /** Raises an alert at the boat's position (one at a time); never waits for another request. */
    void trigger();
    /** Ends the active alert: archives a confirmed one as a false alarm, else records a "mob_recovered". */
    void close(bool falseAlarm);
    /** Removes a past episode from the journal and the maps. */
    void deletePoint(const MobJournalEntry &entry);
    /** Forgets a refused draft, at the crew's request. */
    void dismissRefused(const QString &id);
    /** The poll's "start" and "end" at `t`: the whole hour at or before six hours ago, and five minutes ahead. */
    [[nodiscard]] static std::pair<qint64, qint64> pollWindow(double t);
    /** Sends the outbox, then polls the server. */
    QCoro::Task<> refresh();
    /** Sign-out: stops the loop and forgets the vessel, the entries and the estimate. */
    void reset();

    /** The vessel's outbox file in the account's folder. */
    [[nodiscard]] QString outboxPath(const QString &vesselId) const;
    [[nodiscard]] QString refusedPath(const QString &vesselId) const;
    /** The confirmed open alert kept for the next launch. */
    [[nodiscard]] QString openPath(const QString &vesselId) const;
    /** The drafts in a file as it stands, oldest first; a missing or unreadable file reads as empty. */
    [[nodiscard]] static std::vector<MobJournalDraft> readOutbox(const QString &path);
    [[nodiscard]] static std::vector<MobRefusedDraft> readRefused(const QString &path);
    [[nodiscard]] static std::vector<MobJournalEntry> readOpen(const QString &path);
    /** The vessel's drafts as the journal holds them (the file's, and those it could not write). */
    [[nodiscard]] std::vector<MobJournalDraft> waitingDrafts(const QString &vesselId);
    /** Sends the vessel's outbox oldest first; stops at a draft that waits. Returns the number accepted. */
    QCoro::Task<int> flush(QString vesselId);
    /** Refused for good: 400, 404, 409, 422 or not found. */
    [[nodiscard]] static bool isDefinitive(std::exception_ptr error);
    [[nodiscard]] QString samplesKey(const MobJournalEntry &entry) const;
    /** The stored samples of the episode, or its initial sample alone. */
    [[nodiscard]] std::vector<MobConditions> readSamples(const MobJournalEntry &entry) const;
    /** The drift estimate and its samples, once per tick. */
    void updateDrift();

Q_SIGNALS:
    void entriesChanged();
    void busyChanged();
    void errorChanged();
    void estimateChanged();
    void showSarChanged();
    void pendingDeletionChanged();
    /** A post of a draft ended, whatever its outcome. */
    void deliverySettled();

private:
    struct Samples
    {
        QString id;
        std::vector<MobConditions> list;
    };
    struct Weather
    {
        QString id;
        MobWeather::Vectors vectors;
    };
    /** The alert's age when first seen, and the monotonic time of that sight. */
    struct AlertAge
    {
        QString id;
        qint64 atSightMs = 0;
        qint64 sightMonotonicMs = 0;
    };

    [[nodiscard]] double nowMs() const;
    /** The episode's own time: the alert's stamp plus its age, unmoved by a step of the wall clock. */
    [[nodiscard]] double episodeNowMs(const MobJournalEntry &alert) const;
    /** Starts the age of an alert seen for the first time, from its stamp; forgets it once none is active. */
    void followAlert();
    QCoro::Task<> loop(CancelToken cancel);
    QCoro::Task<> tick();
    /**
     * Posts the drafts of the outbox file oldest first until `target` is handled, stopping at
     * a passing failure or at a draft already being posted; a refused draft goes to `aside`.
     */
    QCoro::Task<Delivery> deliver(QString vesselId, QString target);
    QCoro::Task<> closeTask(QString vesselId, MobJournalEntry alert, bool falseAlarm);
    QCoro::Task<> deletePointTask(QString vesselId, MobJournalEntry target);
    QCoro::Task<> weatherTask(AnchorPoint point, double t, QString id);
    using Queue = DurableQueue<MobJournalDraft>;
    /** The vessel's outbox of the signed-in account, kept for the life of the journal. */
    Queue &queue(const QString &vesselId);
    /** Shows the save error while a file of the outbox is not as memory holds it; clears it once it is. */
    void showFileState(Queue &held);
    /** Writes again what did not reach the disk. */
    void saveAgain();
    /** Keeps the alert the server holds open on disk, or removes the copy once it closed. */
    void keepOpenAlert();
    [[nodiscard]] std::vector<MobJournalEntry> localEntries(const QString &vesselId);
    [[nodiscard]] MobDetails snapshot(const BoatState &boat) const;
    QCoro::Task<MobJournalEntry> deleteEntry(QString vesselId, QString id, QString reason);
    void upsert(const MobJournalEntry &entry);
    void setEntries(std::vector<MobJournalEntry> entries);
    void setBusy(bool busy);
    void setError(std::optional<QString> text);
    void setEstimate(std::optional<MobEstimate> estimate);
    /** Sets the published target to target(). */
    void publishTarget();

    Services m_services;
    Clock &m_clock;
    Generation m_generation;
    std::vector<MobJournalEntry> m_entries;
    bool m_busy = false;
    int m_busyCount = 0;
    std::optional<QString> m_error;
    std::optional<MobEstimate> m_estimate;
    bool m_showSar = false;
    std::optional<MobJournalEntry> m_pendingDeletion;
    std::optional<QString> m_vesselId;
    std::optional<QString> m_boundUser;
    std::optional<CancelToken> m_loop;
    std::optional<Samples> m_samples;
    std::optional<Weather> m_weather;
    std::optional<AlertAge> m_alertAge;
    /** Monotonic ms. */
    std::optional<qint64> m_lastSampleAt;
    std::optional<qint64> m_lastWeatherAt;
    std::optional<qint64> m_lastPollAt;
    bool m_polling = false;
    /** Polls started so far, and the last poll each entry changed during: a reply older than a change keeps it. */
    quint64 m_pollSerial = 0;
    std::map<QString, quint64> m_changedDuringPoll;
    /** Drafts whose post is under way: never posted a second time meanwhile. */
    std::set<QString> m_inFlight;
    /** The outboxes by file: alerts that could not be written live here until they are. */
    std::map<QString, std::unique_ptr<Queue>> m_queues;
    /** The open alert as last written to the vessel's copy, and how that write failed. */
    std::optional<MobJournalEntry> m_openKept;
    AtomicFile::WriteError m_openWrite = AtomicFile::WriteError::None;
};

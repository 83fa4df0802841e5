#pragma once

#include "Core/APIError.h"
#include "Core/Async.h"
#include "Core/CancelToken.h"
#include "Core/DurableQueue.h"
#include "Core/JSONDecode.h"
#include "Logbook/LogbookAPI.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class APIClient;
class Clock;
class NetworkMonitor;

/** One queued entry: its id (always the body's) and the body to send. */
struct LogbookOutboxItem
{
    QString id;
    LogbookCreateBody body;

    static LogbookOutboxItem decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const LogbookOutboxItem &, const LogbookOutboxItem &) = default;
};

/** An entry the server refused for good (400, 404, 409, 422, unreadable reply), kept with the server's message. */
struct LogbookRejectedItem
{
    LogbookOutboxItem item;
    QString message;

    static LogbookRejectedItem decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const LogbookRejectedItem &, const LogbookRejectedItem &) = default;
};

/** What became of a new entry: the server's entry, or the pending one that waits in the queue. */
struct LogbookCreateResult
{
    LogbookEntry entry;
    bool queued = false;
};

/** What became of a deletion: the archived entry, or the unchanged entry with the French reason it failed. */
struct LogbookDiscardResult
{
    LogbookEntry entry;
    bool deleted = false;
    std::optional<QString> error;
};

/**
 * The offline outbox of new logbook entries, one queue per vessel in one file per vessel,
 * under a folder of the signed-in account (a DurableQueue each). A new entry is written to its
 * queue file before it is first sent and leaves it only when the server accepted it or refused
 * it for good; a refused entry is kept aside with the server's message. A write that fails
 * keeps the entry in memory, says so and is tried again by the retry loop. While any
 * queue holds entries, one loop flushes every vessel's queue every 30 s when the network is
 * up; a 401 or 403 stops it until the next session. A queue file that does not read is moved
 * aside, never overwritten. Signing out stops the loop and drops the queues from memory;
 * replies that arrive afterwards change nothing. Main thread only.
 */
class LogbookOutbox : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isFlushing READ isFlushing NOTIFY isFlushingChanged)
    Q_PROPERTY(int deliveredRevision READ deliveredRevision NOTIFY deliveredRevisionChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
    Q_PROPERTY(bool isWaitingForSession READ isWaitingForSession NOTIFY isWaitingForSessionChanged)

public:
    static constexpr std::chrono::milliseconds kRetryInterval{30'000};
    static inline const QString kAnonymousScope = QStringLiteral("anonymous");
    static inline const QString kWriteFailedText =
        QStringLiteral("Impossible d'enregistrer les entrées du journal en attente sur cet appareil.");
    static inline const QString kUnreadableText = QStringLiteral(
        "Un fichier d'entrées du journal en attente était illisible : il a été mis de côté sans être effacé.");
    static inline const QString kWaitingForSessionText =
        QStringLiteral("Des entrées du journal attendent une nouvelle connexion pour être envoyées.");

    struct Services
    {
        APIClient &client;
        Clock &clock;
        NetworkMonitor &network;
        /** Holds one folder per account. */
        QString folder;
    };

    explicit LogbookOutbox(Services services, QObject *parent = nullptr);
    [[nodiscard]] static LogbookOutbox &shared();

    /**
     * The signed-in account (none when signed out). A change stops the retry loop, drops
     * every queue from memory and makes replies still in flight change nothing; the same
     * account again (a new session) resumes queues held back by a 401 or 403.
     */
    void setUser(const std::optional<QString> &userId);

    /** The current account's folder. */
    [[nodiscard]] QString directory() const;
    /** The vessel's queue file: "outbox-" and the vessel id made safe, ".json". */
    [[nodiscard]] QString queuePath(const QString &vesselId) const;
    [[nodiscard]] QString rejectedPath(const QString &vesselId) const;

    /** The vessel's queue; the file is read once per vessel and account. */
    [[nodiscard]] std::vector<LogbookOutboxItem> read(const QString &vesselId);
    /** The vessel's entries refused for good, with the server's messages. */
    [[nodiscard]] std::vector<LogbookRejectedItem> rejected(const QString &vesselId);
    /** Forgets a refused entry, at the user's request. */
    void dismissRejected(const QString &vesselId, const QString &id);

    /** The pending entry shown for a queued body. */
    [[nodiscard]] static LogbookEntry localEntry(const LogbookCreateBody &body, qint64 now);
    [[nodiscard]] std::vector<LogbookEntry> pendingEntries(const QString &vesselId);

    /**
     * Queues a new entry on disk, then sends it. A failure worth another try returns the
     * pending entry (queued); any other failure keeps the entry aside and is rethrown.
     * `queueFirst` is kept for callers: the entry is on disk before sending either way.
     */
    QCoro::Task<LogbookCreateResult> create(QString vesselId, LogbookEntryDraft draft, bool queueFirst);
    /** Sends the vessel's queue in order; returns the entries the server accepted. */
    QCoro::Task<std::vector<LogbookEntry>> flush(QString vesselId);
    /** Starts a flush of the vessel's queue when it holds entries. */
    void resume(const QString &vesselId);
    /** Archives an entry on the server (a queued one leaves the queue); never throws. */
    QCoro::Task<LogbookDiscardResult> discard(QString vesselId, LogbookEntry entry, QString reason);

    [[nodiscard]] bool isFlushing() const { return !m_flushing.empty(); }
    [[nodiscard]] int deliveredRevision() const { return m_deliveredRevision; }
    [[nodiscard]] bool isRetrying() const { return m_retrying; }
    [[nodiscard]] bool isWaitingForSession() const { return m_waitingForSession; }
    [[nodiscard]] const std::optional<QString> &lastError() const { return m_lastError; }
    [[nodiscard]] QString lastErrorText() const { return m_lastError.value_or(QString()); }

Q_SIGNALS:
    void isFlushingChanged();
    void deliveredRevisionChanged();
    void lastErrorChanged();
    void isWaitingForSessionChanged();
    /** A vessel's queue or refused entries changed. */
    void queueChanged(const QString &vesselId);

private:
    enum class Outcome { Delivered, Kept, Rejected };
    using Queue = DurableQueue<LogbookOutboxItem>;

    /** The vessel's queue of the current account, its files read on first use. */
    Queue &queue(const QString &vesselId);
    /** Shows what the last change did to the files, and tells the views. */
    void changed(const QString &vesselId);
    void showProblem(Queue &held);
    /** Moves a queued item aside with the server's message. */
    void reject(const QString &vesselId, const LogbookOutboxItem &item, const APIError &error);
    /** Sorts out a failed send: kept (retry later), waiting for a session, or aside. */
    Outcome settleFailure(const QString &vesselId, const LogbookOutboxItem &item, std::exception_ptr error);
    void scheduleRetry();
    QCoro::Task<> retryLoop(CancelToken cancel, quint64 ticket);
    [[nodiscard]] bool hasQueuedEntries();
    void stopRetry();
    void setFlushing(const QString &vesselId, bool flushing);
    void setWaitingForSession(bool waiting);
    void setLastError(std::optional<QString> text);

    Services m_services;
    std::optional<QString> m_user;
    Generation m_generation;
    std::map<QString, std::unique_ptr<Queue>> m_queues;
    std::set<QString> m_flushing;
    int m_deliveredRevision = 0;
    bool m_retrying = false;
    CancelToken m_retryCancel;
    bool m_waitingForSession = false;
    std::optional<QString> m_lastError;
};

#pragma once

#include "Carnet/PendingTrackPost.h"
#include "Chat/ChatRecords.h"
#include "Core/Async.h"
#include "Core/DurableQueue.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class APIClient;
class Clock;
class NetworkMonitor;
class TrackPostStore;

/**
 * The durable queue of moments waiting to be posted, per account (a DurableQueue):
 * "outbox.json", "refused.json" and one "<id>.bin" media file per moment in the account's
 * folder. A moment is on disk before enqueue() returns and leaves the queue only once the
 * server holds it (sent with its id as idempotency key, so a repeat after a crash returns the
 * stored moment) or when the user abandons it. At its fifth failure that was not the network's
 * or the server's (offline, transport, 5xx and a refused session never count) it is kept aside
 * with its medium and the French reason, shown in the list until the user abandons it. Sends
 * run one moment at a time, oldest first, only while the network is up, an account is signed
 * in and the tracker has no positions waiting; only the signed-in account's moments are ever
 * sent, and a change of account stops a run. A queue file that does not decode is moved aside
 * with its media files, never overwritten. Main thread only.
 */
class TrackPostOutbox : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY pendingChanged)
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged)
    Q_PROPERTY(bool isWaitingForTrack READ isWaitingForTrack NOTIFY isWaitingForTrackChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
    Q_PROPERTY(QString notice READ noticeText NOTIFY noticeChanged)

public:
    static constexpr qint64 kFailureLimit = 5;
    static inline const QString kAnonymousScope = QStringLiteral("anonymous");
    static inline const QString kQueueFileName = QStringLiteral("outbox.json");
    static inline const QString kSessionText = QStringLiteral("Reconnectez-vous pour envoyer les moments en attente.");
    static inline const QString kFailureText = QStringLiteral("Envoi impossible pour le moment.");
    static inline const QString kMediaWriteText = QStringLiteral(
        "Le média du moment n'a pas pu être enregistré sur cet ordinateur : le moment est gardé et partira sans lui.");
    static inline const QString kQueueWriteText =
        QStringLiteral("Les moments en attente n'ont pas pu être enregistrés sur cet ordinateur.");
    static inline const QString kUnreadableText = QStringLiteral(
        "Un fichier de moments en attente était illisible : il a été mis de côté avec ses médias, sans être effacé.");

    struct Services
    {
        APIClient &client;
        Clock &clock;
        NetworkMonitor &network;
        TrackPostStore &store;
        /** Holds one folder per account. */
        QString folder;
        /** The positions waiting in the tracker's queue. */
        std::function<qint64()> queuedPositions;
        /** Writes a media file; CacheFile::write when empty. */
        std::function<bool(const QString &path, const QByteArray &bytes)> writeMedia = {};
    };

    explicit TrackPostOutbox(Services services, QObject *parent = nullptr);
    [[nodiscard]] static TrackPostOutbox &shared();

    /** The signed-in account (none when signed out): its queue is read and a running send stops. */
    void setUser(const std::optional<QString> &userId);
    [[nodiscard]] const std::optional<QString> &user() const { return m_user; }
    /** The account's folder. */
    [[nodiscard]] QString directory() const;
    [[nodiscard]] QString queuePath() const;

    /** Writes the medium and the queue file; the moment is on disk when it returns. */
    PendingTrackPost enqueue(const QString &vesselId, const QString &title, const QString &body, qint64 capturedAtMs,
                             double lat, double lng, const std::optional<ChatOutgoingMedia> &media);
    /** Starts a send when nothing runs, moments wait, an account is signed in, the network is up and the track is sent. */
    Q_INVOKABLE void flush();
    /** Abandons a waiting or refused moment and its media file. */
    void discard(const PendingTrackPost &post);
    /** The tracker's queue count changed. */
    void trackQueueChanged();

    [[nodiscard]] const std::vector<PendingTrackPost> &pending() const { return m_pending; }
    [[nodiscard]] int count() const { return int(m_pending.size()); }
    /** The moments of one vessel, in queue order. */
    [[nodiscard]] std::vector<PendingTrackPost> pendingFor(const QString &vesselId) const;
    /** The moments of one vessel the server refused, with the French reason. */
    [[nodiscard]] std::vector<DurableQueue<PendingTrackPost>::Refused> refusedFor(const QString &vesselId) const;
    [[nodiscard]] bool isSending() const { return m_isSending; }
    [[nodiscard]] bool isWaitingForTrack() const;
    [[nodiscard]] const std::optional<QString> &lastError() const { return m_lastError; }
    [[nodiscard]] QString lastErrorText() const { return m_lastError.value_or(QString()); }
    /** What went wrong with the files on this computer; shown by the list. */
    [[nodiscard]] QString noticeText() const { return m_notice.value_or(QString()); }
    /** A run of the send loop: done when it ends (tests). */
    [[nodiscard]] bool isFlushing() const { return m_flushing; }

Q_SIGNALS:
    void pendingChanged();
    void isSendingChanged();
    void isWaitingForTrackChanged();
    void lastErrorChanged();
    void noticeChanged();

private:
    QCoro::Task<> send();
    void settleFailure(const PendingTrackPost &post, std::exception_ptr error);
    void removeEntry(const QString &id, const std::optional<QString> &mediaFile);
    void load();
    /** Mirrors the queue in `pending` and says what went wrong with its files. */
    void changed();
    /** Moves an unreadable file and the folder's media into "unreadable-<ms>/". */
    bool moveAside(const QString &path, qint64 ms) const;
    void setPending(std::vector<PendingTrackPost> pending);
    void setSending(bool value);
    void setLastError(std::optional<QString> text);
    void setNotice(std::optional<QString> text);

    Services m_services;
    std::optional<QString> m_user;
    Generation m_generation;
    std::unique_ptr<DurableQueue<PendingTrackPost>> m_queue;
    std::vector<PendingTrackPost> m_pending;
    std::vector<DurableQueue<PendingTrackPost>::Refused> m_refused;
    bool m_isSending = false;
    bool m_flushing = false;
    std::optional<QString> m_lastError;
    std::optional<QString> m_notice;
};

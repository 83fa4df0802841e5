#pragma once

#include "Chat/ChatRecords.h"
#include "Core/Async.h"
#include "Core/CancelToken.h"
#include "Core/DurableQueue.h"
#include "Core/PLUser.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class APIClient;
class Clock;

/**
 * The store of one chat channel: the thread in time order, polled every 5 s on the clock
 * while the channel is watched or shown, merged by message id; the read marker and unread
 * count kept per channel in the settings; and the sending side (send, retry, discard,
 * cancel, edit, delete) with one progress and one cancel token per running delivery. Messages
 * wait in a durable queue of the signed-in account (when the services name a folder), a photo,
 * film or sound as files beside it, until the server stored them or the user discards them, and
 * are sent again after a restart; the message, its file and its poster each carry a client key,
 * so that a repeat is not stored twice.
 * Which messages are this account's is decided only by the server's `own` flag. Main thread.
 */
class ChatStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged)
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY unreadCountChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(bool canModerate READ canModerate CONSTANT)

public:
    /** The services a store works with; tests pass their own. */
    struct Services
    {
        APIClient &client;
        Clock &clock;
        /** The signed-in account, none when nobody is signed in. */
        std::function<std::optional<PLUser>()> user;
        /** Holds one folder per account for the messages not yet sent; none keeps them in memory only. */
        QString outboxFolder = {};
    };

    static constexpr int bodyCharacterLimit = 2000;
    /** The vessel thread keeps its newest entries only. */
    static constexpr int kVesselThreadLimit = 200;
    static constexpr std::chrono::seconds kPollInterval{5};
    /** How often a queue file the disk refused is written again, until it is on disk. */
    static constexpr std::chrono::seconds kSaveRetryInterval{5};
    /** The error while the unsent messages could not be written (a full disk says so instead). */
    static inline const QString kOutboxWriteText =
        QStringLiteral("Les messages non envoyés n'ont pas pu être enregistrés sur cet ordinateur.");
    static constexpr double kRequestTimeout = 20;

    ChatStore(ChatChannel channel, Services services, QObject *parent = nullptr);
    ~ChatStore() override;

    /** The program's store of `channel`, created on first request and kept for the process. */
    [[nodiscard]] static ChatStore &shared(const ChatChannel &channel);

    // State.
    [[nodiscard]] const ChatChannel &channel() const { return m_channel; }
    [[nodiscard]] const std::vector<ChatEntry> &messages() const { return m_messages; }
    [[nodiscard]] qint64 lastSince() const { return m_lastSince; }
    [[nodiscard]] bool isSending() const { return !m_deliveries.empty(); }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool hasLoaded() const { return m_hasLoaded; }
    [[nodiscard]] int unreadCount() const { return m_unreadCount; }
    /** The progress of the newest running media send, none when no media is being sent. */
    [[nodiscard]] std::optional<ChatSendProgress> mediaProgress() const;
    /** The progress of the delivery of entry `id`, none when it sends no media or is not running. */
    [[nodiscard]] std::optional<ChatSendProgress> progress(const QString &id) const;
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    /** The user dismissed the error banner. */
    void clearError() { setError(std::nullopt); }
    [[nodiscard]] qint64 lastReadAt() const { return m_lastReadAt; }
    [[nodiscard]] qint64 changeCursor() const { return m_changeCursor; }
    [[nodiscard]] bool isPolling() const { return m_pollToken.has_value(); }
    [[nodiscard]] bool canModerate() const { return m_channel.vesselId().has_value(); }

    // Polling and read state.
    /** The communication layer watches the channel: polling starts. */
    void watch();
    /** No longer watched: polling stops unless a view shows the channel. */
    void unwatch();
    /** A view shows the channel: marks it read and polls. */
    void start();
    /** The view went away: polling stops unless the channel is watched. */
    void stop();
    /** Moves the read marker to the newest message of others and clears the unread count. */
    void markRead();
    /** Fetches and merges one batch of changes; a refresh already running makes it return at once. */
    QCoro::Task<> refresh();
    /** Merges a vessel batch (creations, edits, deletions) by id. */
    void mergeOnboard(const std::vector<OnboardMessage> &batch);
    /** Merges a regatta batch by id. */
    void merge(const std::vector<OnboardMessage> &batch);
    /** Ascending by creation time, then by id; stable. */
    void sortMessages();
    /** Stops polling and every delivery and forgets the thread; the stored markers stay. */
    void reset();

    // Sending.
    /** Blanks and line breaks collapsed to single spaces, cut to bodyCharacterLimit characters. */
    [[nodiscard]] static QString clean(const QString &text);
    /** The first bodyCharacterLimit characters of `text` as typed. */
    [[nodiscard]] static QString cutToLimit(const QString &text);
    /** Appends a local entry and delivers it; true once the server stored the message. */
    QCoro::Task<bool> send(QString body, std::optional<ChatOutgoingMedia> media = std::nullopt);
    /** Delivers a failed entry again. */
    QCoro::Task<bool> retry(QString id);
    /** Removes the failed entries with this id. */
    void discard(const QString &id);
    /** Cancels the newest running media send (the one `mediaProgress` shows). */
    void cancelSending();
    /** Cancels the delivery of entry `id`, leaving any other running. */
    void cancelSending(const QString &id);
    /** Replaces the text of a message of the vessel channel; true when the server accepted it. */
    QCoro::Task<bool> edit(QString id, QString body);
    /** Deletes a message of the vessel channel; true when the server deleted it. */
    QCoro::Task<bool> remove(QString id);

    /** The French text of any failure. */
    [[nodiscard]] static QString describe(std::exception_ptr error);

    /** The settings keys of the read marker and the unread count of `channel`. */
    [[nodiscard]] static QString readKey(const ChatChannel &channel);
    [[nodiscard]] static QString unreadKey(const ChatChannel &channel);

Q_SIGNALS:
    void messagesChanged();
    void lastSinceChanged();
    void isSendingChanged();
    void isLoadingChanged();
    void hasLoadedChanged();
    void unreadCountChanged();
    void mediaProgressChanged();
    void errorChanged();

private:
    /** One running delivery: its cancel token, its progress and when it started. */
    struct Delivery
    {
        CancelToken token;
        std::optional<ChatSendProgress> progress;
        quint64 order = 0;
    };
    struct Uploaded
    {
        QString media;
        std::optional<QString> poster;
    };

    void startPolling();
    void stopPolling();
    QCoro::Task<> pollLoop(CancelToken token);
    QCoro::Task<std::vector<OnboardMessage>> fetchChanges(CancelToken token);
    void refreshUnread();
    void trimThread();
    [[nodiscard]] ChatEntry *find(const QString &id);

    QCoro::Task<bool> deliver(QString id);
    /** Uploads the poster and the file; `clientKey` makes a repeat return the file already stored. */
    QCoro::Task<Uploaded> upload(QString localId, ChatOutgoingMedia media, std::optional<QString> existingPoster,
                                 CancelToken token, QString clientKey);
    /** Posts a message; `clientId` makes a repeat of the same entry return the message already stored. */
    QCoro::Task<ChatMessage> post(QString body, std::optional<QString> mediaId, CancelToken token, QString clientId);
    void adopt(const ChatMessage &message, const QString &localId);
    /** The signed-in account's queue of this channel; none without a folder or an account. */
    DurableQueue<ChatQueuedMessage> *outbox();
    /** Shows the messages a previous run left queued and sends them. */
    void resumeQueued();
    /** Takes a message out of the queue, and its medium's files once the queue file no longer names them. */
    void forgetQueued(DurableQueue<ChatQueuedMessage> &queue, const QString &id);
    /** Shows whether the queue reached the disk, and writes it again on the clock until it does. */
    void showOutboxState();
    /** The save error while the queue holds what its file does not. */
    [[nodiscard]] std::optional<QString> outboxProblem() const;
    QCoro::Task<> saveLoop(CancelToken token);
    /** Cancels every running delivery and lets them go. */
    void cancelDeliveries();
    void setProgress(const QString &localId, std::optional<ChatSendProgress> progress);
    void endDelivery(const QString &localId, quint64 order);
    ChatEntry makeLocalEntry(const QString &id, const QString &text, const std::optional<ChatOutgoingMedia> &media) const;

    void setMessages(std::vector<ChatEntry> messages);
    void setLastSince(qint64 value);
    void setIsLoading(bool value);
    void setHasLoaded(bool value);
    void setUnreadCount(int value);
    void setError(std::optional<QString> text);
    void setLastReadAt(qint64 value);

    ChatChannel m_channel;
    Services m_services;
    std::vector<ChatEntry> m_messages;
    qint64 m_lastSince = 0;
    bool m_isLoading = false;
    bool m_hasLoaded = false;
    int m_unreadCount = 0;
    std::optional<QString> m_error;
    std::optional<CancelToken> m_pollToken;
    /** The loop that writes a refused queue file again, while one runs. */
    std::optional<CancelToken> m_saveRetry;
    std::map<QString, Delivery> m_deliveries;
    quint64 m_nextDeliveryOrder = 0;
    bool m_isVisible = false;
    bool m_isWatched = false;
    qint64 m_changeCursor = 0;
    bool m_initialized = false;
    qint64 m_lastReadAt = 0;
    /** Bumped by reset(): a reply or a delivery of the thread before it is not adopted. */
    Generation m_generation;
    std::unique_ptr<DurableQueue<ChatQueuedMessage>> m_outbox;
    std::optional<QString> m_outboxUser;
    /** Where the queue keeps the files of the media it holds. */
    QString m_outboxMediaFolder;
};

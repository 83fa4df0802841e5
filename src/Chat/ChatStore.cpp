/*
 * Keeps one channel's thread current by polling the server and merging each reply into the entries
 * by id. watch() and start() share one poll loop, which runs refresh(); that fetches changes
 * through fetchChanges(), hands them to mergeOnboard() or merge() by channel kind, and these
 * re-sort the thread and recount what is unread. Requests are coroutines, so after a wait
 * refresh() checks that the store still exists and that its generation ticket is current before it
 * touches a member. Most state passes through setters that signal real changes only, while the
 * read marker and unread count are also written to the settings.
 */
#include "Chat/ChatStore.h"

#include "Chat/ChatStoreRegistry.h"
#include "Chat/MediaError.h"
#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/Clock.h"

#include <QtCore/QPointer>
#include <QtCore/QSettings>

#include <algorithm>

ChatStore::ChatStore(ChatChannel channel, Services services, QObject *parent)
    : QObject(parent), m_channel(std::move(channel)), m_services(std::move(services))
{
    // The stored marker and count are shown before the first poll answers. A marker of 0 means
    // nothing was ever marked read, which refreshUnread() relies on.
    const QSettings settings;
    m_lastReadAt = settings.value(readKey(m_channel), 0).toLongLong();
    m_unreadCount = settings.value(unreadKey(m_channel), 0).toInt();
}

ChatStore::~ChatStore()
{
    // Cancelling aborts a running request, and its reply resumes the waiting coroutine at once,
    // inside this destructor, where its guard still sees the store: the work is let go first
    // and the generation bumped, so that a resumed coroutine finds nothing to adopt or to end.
    // One that resumes later sees the store gone.
    m_generation.bump();
    if (std::optional<CancelToken> poll = std::exchange(m_pollToken, std::nullopt))
        poll->cancel();
    if (std::optional<CancelToken> saving = std::exchange(m_saveRetry, std::nullopt))
        saving->cancel();
    cancelDeliveries();
}

ChatStore &ChatStore::shared(const ChatChannel &channel)
{
    return ChatStoreRegistry::shared().store(channel);
}

QString ChatStore::readKey(const ChatChannel &channel)
{
    // The storage key starts with the kind, so a vessel and a regatta with the same id keep
    // separate markers: vessel 42 gives "pl.chat.read.vessel.42".
    return QStringLiteral("pl.chat.read.") + channel.storageKey();
}

QString ChatStore::unreadKey(const ChatChannel &channel)
{
    return QStringLiteral("pl.chat.unread.") + channel.storageKey();
}

void ChatStore::watch()
{
    m_isWatched = true;
    startPolling();
}

void ChatStore::unwatch()
{
    m_isWatched = false;
    // Two flags hold the one loop open: after watch(), start() and stop() it still runs for the
    // watcher, and only when both flags are down does it end.
    if (!m_isVisible)
        stopPolling();
}

void ChatStore::start()
{
    // Set before polling starts, so that each merge while the channel is shown ends in markRead()
    // instead of a new unread count.
    m_isVisible = true;
    markRead();
    startPolling();
}

void ChatStore::stop()
{
    m_isVisible = false;
    if (!m_isWatched)
        stopPolling();
}

void ChatStore::startPolling()
{
    // A held token means a loop is running; without this test, watch() followed by start() would
    // spawn two.
    if (m_pollToken)
        return;
    m_pollToken = CancelToken();
    Async::spawn(pollLoop(*m_pollToken));
}

void ChatStore::stopPolling()
{
    // The member is emptied before the cancel, because cancelling can resume the loop at once, and
    // by then isPolling() must already be false.
    if (std::optional<CancelToken> poll = std::exchange(m_pollToken, std::nullopt))
        poll->cancel();
}

QCoro::Task<> ChatStore::pollLoop(CancelToken token)
{
    // The store can be destroyed while the loop waits, so the guard is tested after each wait,
    // ahead of any use of a member.
    const QPointer<ChatStore> self(this);
    Clock &clock = m_services.clock;
    while (self && !token.isCancelled()) {
        co_await refresh();
        if (!self || token.isCancelled())
            co_return;
        co_await clock.sleep(kPollInterval, token); // the pause counts from the end of each refresh
    }
}

QCoro::Task<std::vector<OnboardMessage>> ChatStore::fetchChanges(CancelToken token)
{
    APIClient &client = m_services.client;
    // The server gives what came strictly after "since", and a message stored after this ask may
    // carry the very millisecond of the newest one it gives: each ask reaches one millisecond
    // back, and what comes again is merged by id.
    QString path;
    qint64 cursor = 0;
    if (m_channel.kind == ChatChannel::Kind::Regatta) {
        path = QStringLiteral("account/regattas/") + APIClient::segment(m_channel.id) + QStringLiteral("/messages");
        // A regatta asks by creation time. A vessel asks by change time, so that the edit or
        // deletion of an old message also comes in.
        cursor = m_lastSince;
    } else {
        path = QStringLiteral("vessels/") + APIClient::segment(m_channel.id) + QStringLiteral("/messages");
        cursor = m_changeCursor;
    }
    // A cursor of 5000 asks since 4999; a cursor of 0, as after reset(), stays 0 and does not turn
    // negative.
    const qint64 since = cursor > 0 ? cursor - 1 : 0;
    APIClient::Query query;
    query.append({QStringLiteral("since"), QString::number(since)});
    const OnboardMessagesEnvelope reply =
        co_await client.get<OnboardMessagesEnvelope>(path, std::move(query), kRequestTimeout, std::move(token));
    co_return reply.messages;
}

QCoro::Task<> ChatStore::refresh()
{
    // One request at a time: a second caller returns without waiting for the first one's result.
    if (m_isLoading)
        co_return;
    resumeQueued(); // what a previous run could not send goes out now
    const QPointer<ChatStore> self(this);
    const Generation::Ticket ticket = m_generation.ticket();
    setIsLoading(true);
    std::optional<std::vector<OnboardMessage>> batch;
    std::exception_ptr failure;
    try {
        // With the loop's token, stopPolling() also aborts the request in flight. A refresh called
        // while nothing polls gets a fresh token that stopPolling() does not reach.
        batch = co_await fetchChanges(m_pollToken.value_or(CancelToken()));
    } catch (...) {
        // The failure is only kept here, since reporting it touches members and must wait for the
        // check below.
        failure = std::current_exception();
    }
    if (!self || !m_generation.isCurrent(ticket))
        co_return; // reset() already put the store back to its empty state
    if (batch) {
        if (m_channel.kind == ChatChannel::Kind::Regatta)
            merge(*batch);
        else
            mergeOnboard(*batch);
        // Set after the merge, because refreshUnread() must still see the first load as such. An
        // empty first batch sets it too, so messages that arrive later count as unread.
        m_initialized = true;
        setError(std::nullopt);
    } else {
        try {
            std::rethrow_exception(failure);
        } catch (const APIError &error) {
            // A cancelled request clears the error, whereas a network failure leaves the shown
            // text as it was.
            if (error.kind() == APIError::Kind::Cancelled)
                setError(std::nullopt);
            else if (!error.isNetworkFailure()) // the next poll simply tries again
                setError(describe(failure));
        } catch (...) {
            setError(describe(failure));
        }
    }
    setIsLoading(false);
    // True after a failed attempt as well: it tells that a load ended, not that it succeeded.
    setHasLoaded(true);
}

// The pointer leads into m_messages and is valid only until setMessages() replaces the vector.
ChatEntry *ChatStore::find(const QString &id)
{
    const auto it = std::find_if(m_messages.begin(), m_messages.end(), [&](const ChatEntry &e) { return e.id == id; });
    return it == m_messages.end() ? nullptr : &*it;
}

void ChatStore::mergeOnboard(const std::vector<OnboardMessage> &batch)
{
    std::vector<ChatEntry> thread = m_messages;
    qint64 lastSince = m_lastSince;
    bool changed = false;
    for (const OnboardMessage &message : batch) {
        // Deletions advance the cursor too, or they would be asked for again at every poll. A
        // message created at 100 and edited at 250 moves it to 250, but moves lastSince only to
        // 100.
        m_changeCursor = std::max(m_changeCursor, message.changeTime());
        if (message.isDeleted()) {
            const auto removed = std::erase_if(thread, [&](const ChatEntry &e) { return e.id == message.id; });
            changed = changed || removed > 0;
            continue;
        }
        const auto it = std::find_if(thread.begin(), thread.end(), [&](const ChatEntry &e) { return e.id == message.id; });
        if (it != thread.end()) {
            // The server's version replaces the content and drops the preview and draft kept for
            // sending; isMine stays as it was when the entry was added.
            it->message = message.chatMessage();
            it->delivery = ChatDelivery::sent();
            it->localPreview.reset();
            it->draft.reset();
            it->own = message.isOwn();
            it->editedAt = message.editedAt;
        } else {
            // Only the server knows who wrote a message: a name or a role is anyone's to choose.
            thread.push_back({message.id, message.chatMessage(), ChatDelivery::sent(), message.isOwn(), std::nullopt,
                              std::nullopt, message.isOwn(), message.editedAt});
        }
        lastSince = std::max(lastSince, message.createdAt);
        changed = true;
    }
    if (changed) {
        setMessages(std::move(thread));
        sortMessages();
    }
    setLastSince(lastSince);
    // Trimming relies on the sorted order above, and comes before the recount so that dropped
    // entries are not counted as unread.
    trimThread();
    refreshUnread();
}

void ChatStore::merge(const std::vector<OnboardMessage> &batch)
{
    std::vector<ChatEntry> thread = m_messages;
    qint64 lastSince = m_lastSince;
    for (const OnboardMessage &message : batch) {
        const auto it = std::find_if(thread.begin(), thread.end(), [&](const ChatEntry &e) { return e.id == message.id; });
        if (it != thread.end()) {
            it->message = message.chatMessage();
            it->delivery = ChatDelivery::sent();
            it->localPreview.reset();
            it->draft.reset();
        } else {
            // In a regatta thread authorship goes into isMine alone; own and editedAt stay false
            // and none.
            thread.push_back({message.id, message.chatMessage(), ChatDelivery::sent(), message.isOwn(), std::nullopt,
                              std::nullopt, false, std::nullopt});
        }
        lastSince = std::max(lastSince, message.createdAt);
    }
    if (!batch.empty()) {
        setMessages(std::move(thread));
        sortMessages();
    }
    setLastSince(lastSince);
    refreshUnread();
}

void ChatStore::trimThread()
{
    if (m_messages.size() <= size_t(kVesselThreadLimit))
        return;
    // Drops from the front, where the oldest are: of 203 entries the first 3 go.
    std::vector<ChatEntry> kept(m_messages.end() - kVesselThreadLimit, m_messages.end());
    setMessages(std::move(kept));
}

void ChatStore::sortMessages()
{
    std::vector<ChatEntry> sorted = m_messages;
    std::stable_sort(sorted.begin(), sorted.end(), [](const ChatEntry &a, const ChatEntry &b) {
        if (a.createdAt() != b.createdAt())
            return a.createdAt() < b.createdAt();
        // Entries of the same millisecond are ordered by id, so their order does not depend on
        // which arrived first.
        return a.id < b.id;
    });
    setMessages(std::move(sorted));
}

void ChatStore::refreshUnread()
{
    if (!m_initialized && m_lastReadAt == 0 && !m_messages.empty()) {
        // Everything already in the thread at the first load counts as read.
        const auto newest = std::max_element(m_messages.begin(), m_messages.end(), [](const auto &a, const auto &b) {
            return a.createdAt() < b.createdAt();
        });
        setLastReadAt(newest->createdAt());
    }
    if (m_isVisible) {
        markRead();
        return;
    }
    const auto count = std::count_if(m_messages.begin(), m_messages.end(), [this](const ChatEntry &e) {
        // Entries still sending or failed do not count, and one exactly at the marker is read:
        // with the marker at 5000, messages of others at 5000 and 5001 give 1.
        return !e.isMine && e.delivery.state() == ChatDelivery::State::Sent && e.createdAt() > m_lastReadAt;
    });
    if (int(count) != m_unreadCount) {
        setUnreadCount(int(count));
        QSettings().setValue(unreadKey(m_channel), m_unreadCount);
    }
}

void ChatStore::markRead()
{
    qint64 newest = 0;
    bool any = false;
    for (const ChatEntry &entry : m_messages) {
        if (!entry.isMine) {
            newest = any ? std::max(newest, entry.createdAt()) : entry.createdAt();
            any = true;
        }
    }
    // The marker only moves forward here: if the newest message of others is at 4000 and the
    // marker at 5000, it stays.
    if (any && newest > m_lastReadAt)
        setLastReadAt(newest);
    if (m_unreadCount != 0) {
        setUnreadCount(0);
        QSettings().setValue(unreadKey(m_channel), 0);
    }
}

void ChatStore::reset()
{
    // Bumped before anything is cancelled, so that a refresh resumed by the cancel finds its
    // ticket outdated and merges nothing.
    m_generation.bump();
    stopPolling();
    if (std::optional<CancelToken> saving = std::exchange(m_saveRetry, std::nullopt))
        saving->cancel(); // the account's loops stop with it; the next change writes the queue again
    // Both values derive from the running deliveries, so they are read before these are let go,
    // and their signals wait until the whole store is empty.
    const bool wasSending = isSending();
    const bool hadProgress = mediaProgress().has_value();
    cancelDeliveries();
    m_isVisible = false;
    m_isWatched = false;
    m_changeCursor = 0;
    m_initialized = false;
    setMessages({});
    setLastSince(0);
    // The interrupted refresh() returns without clearing this flag; left true, it would block
    // every later refresh.
    setIsLoading(false);
    setHasLoaded(false);
    setError(std::nullopt);
    const QSettings settings;
    // Assigned directly, as setLastReadAt() would write the value just read back to the settings.
    m_lastReadAt = settings.value(readKey(m_channel), 0).toLongLong();
    setUnreadCount(settings.value(unreadKey(m_channel), 0).toInt());
    if (wasSending)
        Q_EMIT isSendingChanged();
    if (hadProgress)
        Q_EMIT mediaProgressChanged();
}

QString ChatStore::describe(std::exception_ptr error)
{
    // Rethrowing is how the type behind the pointer is found. A null pointer is not rethrown and
    // goes on to APIError::describe(), as does any exception other than MediaError.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const MediaError &media) {
        return media.message(); // a queued medium whose file is gone
    } catch (...) {
    }
    return APIError::describe(std::move(error));
}

void ChatStore::setMessages(std::vector<ChatEntry> messages)
{
    // Each poll reaches back one millisecond and often brings a known message again; comparing the
    // whole thread keeps such a poll from signalling.
    if (m_messages == messages)
        return;
    m_messages = std::move(messages);
    Q_EMIT messagesChanged();
}

void ChatStore::setLastSince(qint64 value)
{
    if (m_lastSince == value)
        return;
    m_lastSince = value;
    Q_EMIT lastSinceChanged();
}

void ChatStore::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void ChatStore::setHasLoaded(bool value)
{
    if (m_hasLoaded == value)
        return;
    m_hasLoaded = value;
    Q_EMIT hasLoadedChanged();
}

void ChatStore::setUnreadCount(int value)
{
    if (m_unreadCount == value)
        return;
    m_unreadCount = value;
    Q_EMIT unreadCountChanged();
}

// Passing none, as clearError() does, removes the text only when the queue has no save problem to
// report.
void ChatStore::setError(std::optional<QString> text)
{
    // A message that is not on disk is told until it is: a failed send says so on its own entry.
    if (std::optional<QString> problem = outboxProblem())
        text = std::move(problem);
    if (m_error == text)
        return;
    m_error = std::move(text);
    Q_EMIT errorChanged();
}

void ChatStore::setLastReadAt(qint64 value)
{
    m_lastReadAt = value;
    QSettings().setValue(readKey(m_channel), value);
}

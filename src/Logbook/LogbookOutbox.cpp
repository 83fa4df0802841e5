/*
 * Delivers new logbook entries through a queue on disk, one per vessel and account. create appends
 * an entry and posts it; what fails for now stays queued, and retryLoop hands it to flush later.
 * settleFailure decides for both whether a failed entry stays or is set aside. Coroutines take a
 * generation ticket before they wait and compare it afterwards, since setUser may have switched
 * the account and emptied the maps in between. After a queue is altered, changed has to be called
 * so that file problems and the views keep up.
 */
#include "Logbook/LogbookOutbox.h"

#include "Core/APIClient.h"
#include "Core/AtomicFile.h"
#include "Core/Clock.h"
#include "Core/JSONEncode.h"
#include "Core/NetworkMonitor.h"
#include "Shared/CacheFile.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QUuid>

#include <algorithm>

namespace {

bool holdsId(const std::vector<LogbookOutboxItem> &items, const QString &id)
{
    return std::any_of(items.begin(), items.end(), [&](const LogbookOutboxItem &item) { return item.id == id; });
}

} // namespace

LogbookOutboxItem LogbookOutboxItem::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("id"), o.required<LogbookCreateBody>("body")};
}

JSONValue LogbookOutboxItem::toJSON() const
{
    return JSONEncode::object({{"id", id}, {"body", body}});
}

LogbookRejectedItem LogbookRejectedItem::decode(const JSONDecode::Object &o)
{
    return {o.required<LogbookOutboxItem>("item"), o.required<QString>("message")};
}

JSONValue LogbookRejectedItem::toJSON() const
{
    return JSONEncode::object({{"item", item}, {"message", message}});
}

LogbookOutbox::LogbookOutbox(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

LogbookOutbox &LogbookOutbox::shared()
{
    static auto *instance = new LogbookOutbox(
        Services{APIClient::shared(), Clock::shared(), NetworkMonitor::shared(), CacheFile::dataFolder(QStringLiteral("logbook-outbox"))});
    return *instance;
}

void LogbookOutbox::setUser(const std::optional<QString> &userId)
{
    if (userId == m_user) {
        // The same account again is a new session: queues held back by a refusal go out now.
        if (m_user && m_waitingForSession) {
            // The flag is cleared before the flushes start, because flush stops at the first kept
            // item while it is set: a plain network failure would then pass for a refused session.
            setWaitingForSession(false);
            for (const auto &[vesselId, held] : m_queues)
                resume(vesselId);
        }
        return;
    }
    // Bumping the generation makes every ticket held by a waiting coroutine stale. Without it, a
    // late reply would call queue() and open a file in the new account's folder.
    m_generation.bump();
    stopRetry();
    m_user = userId;
    m_queues.clear();
    if (!m_flushing.empty()) {
        // A flush cut off by the account change returns without removing its own mark, so the
        // marks are dropped here. One left behind would make flush skip that vessel from then on.
        m_flushing.clear();
        Q_EMIT isFlushingChanged();
    }
    setWaitingForSession(false);
    setLastError(std::nullopt);
}

QString LogbookOutbox::directory() const
{
    return m_services.folder + u'/' + CacheFile::safeName(m_user.value_or(kAnonymousScope));
}

QString LogbookOutbox::queuePath(const QString &vesselId) const
{
    return directory() + QStringLiteral("/outbox-") + CacheFile::safeName(vesselId) + QStringLiteral(".json");
}

QString LogbookOutbox::rejectedPath(const QString &vesselId) const
{
    return directory() + QStringLiteral("/rejected-") + CacheFile::safeName(vesselId) + QStringLiteral(".json");
}

LogbookOutbox::Queue &LogbookOutbox::queue(const QString &vesselId)
{
    // The paths are worked out from m_user when the queue is first built and stay with it, which
    // is why m_queues must be emptied whenever the account changes.
    auto it = m_queues.find(vesselId);
    if (it == m_queues.end()) {
        DurableQueueOptions options;
        options.path = queuePath(vesselId);
        options.refusedPath = rejectedPath(vesselId);
        options.now = [&clock = m_services.clock] { return clock.epochMs(); };
        it = m_queues.emplace(vesselId, std::make_unique<Queue>(std::move(options))).first;
        (void)it->second->items(); // read now, so that an unreadable file says so at once
        showProblem(*it->second);
    }
    return *it->second;
}

void LogbookOutbox::changed(const QString &vesselId)
{
    showProblem(queue(vesselId));
    Q_EMIT queueChanged(vesselId);
}

void LogbookOutbox::showProblem(Queue &held)
{
    switch (held.problem()) {
    case DurableQueueFile::Problem::Blocked:
    case DurableQueueFile::Problem::MovedAside:
        setLastError(kUnreadableText);
        break;
    case DurableQueueFile::Problem::WriteFailed:
        setLastError(kWriteFailedText);
        break;
    case DurableQueueFile::Problem::DiskFull:
        setLastError(AtomicFile::kDiskFullText);
        break;
    case DurableQueueFile::Problem::None:
        // Only the two write errors are cleared by a queue without a problem. The unreadable-file
        // text stays until another text replaces it or the account changes, since the next good
        // write says nothing about the file that was moved aside.
        if (m_lastError == kWriteFailedText || m_lastError == AtomicFile::kDiskFullText)
            setLastError(std::nullopt);
        break;
    }
}

std::vector<LogbookOutboxItem> LogbookOutbox::read(const QString &vesselId)
{
    return queue(vesselId).items();
}

std::vector<LogbookRejectedItem> LogbookOutbox::rejected(const QString &vesselId)
{
    std::vector<LogbookRejectedItem> list;
    for (const auto &refused : queue(vesselId).refused())
        list.push_back({refused.item, refused.message});
    return list;
}

void LogbookOutbox::dismissRejected(const QString &vesselId, const QString &id)
{
    queue(vesselId).dismissRefused(id);
    changed(vesselId);
}

void LogbookOutbox::reject(const QString &vesselId, const LogbookOutboxItem &item, const APIError &error)
{
    queue(vesselId).markRefused(item.id, error.localizedDescription());
    changed(vesselId);
}

LogbookEntry LogbookOutbox::localEntry(const LogbookCreateBody &body, qint64 now)
{
    LogbookEntry entry;
    entry.id = body.id;
    entry.category = body.draft.category;
    entry.action = body.draft.action;
    entry.occurredAt = body.draft.occurredAt;
    entry.lat = body.draft.lat;
    entry.lng = body.draft.lng;
    entry.note = body.draft.note;
    entry.details = body.draft.details;
    entry.origin = body.draft.origin.value_or(LogbookEntryOrigin::manual);
    entry.revision = 1;
    entry.createdAt = now;
    entry.updatedAt = now;
    entry.pending = true;
    return entry;
}

std::vector<LogbookEntry> LogbookOutbox::pendingEntries(const QString &vesselId)
{
    std::vector<LogbookEntry> entries;
    for (const LogbookOutboxItem &item : read(vesselId))
        entries.push_back(localEntry(item.body, m_services.clock.epochMs()));
    return entries;
}

LogbookOutbox::Outcome LogbookOutbox::settleFailure(const QString &vesselId, const LogbookOutboxItem &item,
                                                    std::exception_ptr error)
{
    // The session test is reached only for retryable failures, so an entry that waits for a new
    // sign-in stays in the queue and is not set aside.
    const APIError failure = APIClient::mapped(error);
    if (!LogbookErrors::isRetryable(failure)) {
        reject(vesselId, item, failure);
        return Outcome::Rejected;
    }
    if (LogbookErrors::needsNewSession(failure))
        setWaitingForSession(true);
    return Outcome::Kept;
}

QCoro::Task<LogbookCreateResult> LogbookOutbox::create(QString vesselId, LogbookEntryDraft draft, bool queueFirst)
{
    Q_UNUSED(queueFirst) // the entry goes to disk before it is sent in every mode
    const QPointer<LogbookOutbox> self(this);
    const auto ticket = m_generation.ticket();
    // The id is made here once and is used for both the item and its body, so each resend carries
    // the same id and the reply can be matched to the queued item.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    const LogbookOutboxItem item{id, LogbookCreateBody{id, std::move(draft)}};
    // The append must come before the first wait: if the program stops during the request, the
    // entry is already in the queue file.
    queue(vesselId).append(item);
    changed(vesselId);
    try {
        LogbookEntry stored = co_await LogbookAPI::postEntry(m_services.client, vesselId, item.body);
        // self is tested first because m_generation is a member and cannot be read once the outbox
        // is gone.
        if (self && m_generation.isCurrent(ticket)) {
            queue(vesselId).remove(id);
            changed(vesselId);
            // An accepted post shows that the session works again, so the hold is lifted.
            if (m_waitingForSession)
                setWaitingForSession(false);
        }
        co_return LogbookCreateResult{std::move(stored), false};
    } catch (...) {
        if (!self || !m_generation.isCurrent(ticket))
            throw; // signed out meanwhile: the entry stays in that account's file
        if (settleFailure(vesselId, item, std::current_exception()) == Outcome::Rejected)
            throw;
    }
    // Reached only when the entry was kept. The caller gets a pending entry and no exception, and
    // the retry loop takes over the sending.
    scheduleRetry();
    co_return LogbookCreateResult{localEntry(item.body, m_services.clock.epochMs()), true};
}

QCoro::Task<std::vector<LogbookEntry>> LogbookOutbox::flush(QString vesselId)
{
    // The loop walks a copy, as the queue can change during each wait. With A, B and C in the copy
    // and B discarded while A is being sent, the test against the live queue skips B and goes on
    // to C.
    const std::vector<LogbookOutboxItem> list = read(vesselId);
    // One flush per vessel at a time; a second one would walk the same items and post them twice.
    if (list.empty() || m_flushing.contains(vesselId))
        co_return {};
    const QPointer<LogbookOutbox> self(this);
    const auto ticket = m_generation.ticket();
    setFlushing(vesselId, true);
    std::vector<LogbookEntry> delivered;
    for (const LogbookOutboxItem &item : list) {
        if (!holdsId(read(vesselId), item.id))
            continue; // discarded while an earlier item was being sent
        bool ok = false;
        std::exception_ptr failure;
        try {
            delivered.push_back(co_await LogbookAPI::postEntry(m_services.client, vesselId, item.body));
            ok = true;
        } catch (...) {
            failure = std::current_exception();
        }
        // The flushing mark is left alone here: setUser has already cleared it, and a flush for
        // the new account may have set it again for the same vessel.
        if (!self || !m_generation.isCurrent(ticket))
            co_return delivered; // signed out: that account's file keeps its items for its next session
        if (ok) {
            // Each delivery leaves the file at once, so a crash resends as little as possible.
            queue(vesselId).remove(item.id);
            changed(vesselId);
        } else if (settleFailure(vesselId, item, failure) == Outcome::Kept && m_waitingForSession) {
            // Other kept failures do not stop the loop, so one item that fails for now does not
            // hold back those behind it.
            break; // the session is refused: the next items would be too
        }
    }
    if (!delivered.empty()) {
        // The revision rises once per flush and not once per entry: three deliveries take it from
        // 4 to 5, and views reload once.
        ++m_deliveredRevision;
        Q_EMIT deliveredRevisionChanged();
        if (m_waitingForSession)
            setWaitingForSession(false);
    }
    setFlushing(vesselId, false);
    // The queue is read again because it may hold items that were kept as well as items appended
    // while the flush was waiting.
    if (!read(vesselId).empty())
        scheduleRetry();
    co_return delivered;
}

void LogbookOutbox::resume(const QString &vesselId)
{
    if (read(vesselId).empty())
        return;
    Async::spawn([](QPointer<LogbookOutbox> outbox, QString vessel) -> QCoro::Task<> {
        if (outbox)
            co_await outbox->flush(vessel);
    }(this, vesselId));
}

QCoro::Task<LogbookDiscardResult> LogbookOutbox::discard(QString vesselId, LogbookEntry entry, QString reason)
{
    const QPointer<LogbookOutbox> self(this);
    const auto ticket = m_generation.ticket();
    const std::vector<LogbookOutboxItem> queued = read(vesselId);
    const auto found = std::find_if(queued.begin(), queued.end(),
                                    [&](const LogbookOutboxItem &item) { return item.id == entry.id; });
    // The position is remembered with the item so that a failed deletion can restore the sending
    // order: an entry taken from index 1 goes back to index 1.
    std::optional<std::pair<qsizetype, LogbookOutboxItem>> taken;
    if (found != queued.end()) {
        taken.emplace(found - queued.begin(), *found);
        // Leaving the queue before the request keeps a running flush from sending the entry if it
        // has not reached it yet.
        queue(vesselId).remove(entry.id);
        changed(vesselId);
    }
    try {
        // The server is asked even for a queued entry, because an earlier send may have been
        // stored there although its reply was lost.
        LogbookEntry archived = co_await LogbookAPI::deleteEntry(m_services.client, vesselId, entry, reason);
        co_return LogbookDiscardResult{std::move(archived), true, std::nullopt};
    } catch (...) {
        const APIError failure = APIClient::mapped(std::current_exception());
        // Not found counts as success only for an entry that was in the queue. For any other
        // entry, the same answer is reported as a failed deletion.
        const bool onlyHere = taken && (failure.kind() == APIError::Kind::NotFound || failure.status() == 404);
        if (onlyHere) {
            // Never delivered: leaving the queue was the whole deletion.
            LogbookEntry deleted = entry;
            deleted.deletedAt = m_services.clock.epochMs();
            deleted.pending = false;
            co_return LogbookDiscardResult{std::move(deleted), true, std::nullopt};
        }
        if (taken && self && m_generation.isCurrent(ticket)) {
            // The deletion did not happen: the entry goes back to where it was in the queue.
            if (!queue(vesselId).contains(entry.id)) {
                queue(vesselId).insert(taken->first, taken->second);
                changed(vesselId);
                scheduleRetry();
            }
        }
        co_return LogbookDiscardResult{std::move(entry), false, failure.localizedDescription()};
    }
}

bool LogbookOutbox::hasQueuedEntries()
{
    // An empty queue still counts while its last change is unwritten; otherwise the loop would end
    // and the file would keep an entry already delivered. Only queues opened since the account was
    // set are looked at.
    return std::any_of(m_queues.begin(), m_queues.end(), [](const auto &pair) {
        return !pair.second->isEmpty() || pair.second->hasUnsavedChanges();
    });
}

void LogbookOutbox::scheduleRetry()
{
    // m_retrying keeps it to one loop for all vessels, so the call at the end of a flush started
    // by that loop does nothing.
    if (m_retrying || !m_user)
        return;
    m_retrying = true;
    Async::spawn(retryLoop(m_retryCancel, m_generation.ticket()));
}

void LogbookOutbox::stopRetry()
{
    // The running loop holds the old token, and a fresh one is needed so that the next loop does
    // not start cancelled. A cancelled loop leaves m_retrying untouched, hence the reset here.
    m_retryCancel.cancel();
    m_retryCancel = CancelToken();
    m_retrying = false;
}

QCoro::Task<> LogbookOutbox::retryLoop(CancelToken cancel, quint64 ticket)
{
    const QPointer<LogbookOutbox> self(this);
    Clock &clock = m_services.clock;
    for (;;) {
        // The wait comes first, as a send has just failed when the loop is started.
        co_await clock.sleep(kRetryInterval, cancel);
        if (!self || cancel.isCancelled() || !m_generation.isCurrent(ticket))
            co_return;
        // Vessel ids are gathered before any flush, because m_queues can change while a flush
        // waits.
        QStringList vessels;
        for (const auto &[vesselId, held] : m_queues) {
            // A file that could not be written is written again before anything else.
            if (held->hasUnsavedChanges() && held->save())
                changed(vesselId);
            if (!held->isEmpty())
                vessels << vesselId;
        }
        if (m_services.network.isOnline() && !m_waitingForSession) {
            for (const QString &vesselId : vessels) {
                co_await flush(vesselId);
                // Checked after each flush: following an account change, the remaining ids would
                // open queues under the new account.
                if (!self || cancel.isCancelled() || !m_generation.isCurrent(ticket))
                    co_return;
            }
        }
        // Being offline does not end the loop, it only skips the sending. Clearing m_retrying on
        // the way out lets a later scheduleRetry start a new loop.
        if (!hasQueuedEntries() || m_waitingForSession) {
            m_retrying = false;
            co_return;
        }
    }
}

void LogbookOutbox::setFlushing(const QString &vesselId, bool flushing)
{
    // The signal follows the whole set: with two vessels flushing, it is emitted when the first
    // starts and when the last ends, not in between.
    const bool was = isFlushing();
    if (flushing)
        m_flushing.insert(vesselId);
    else
        m_flushing.erase(vesselId);
    if (was != isFlushing())
        Q_EMIT isFlushingChanged();
}

void LogbookOutbox::setWaitingForSession(bool waiting)
{
    if (m_waitingForSession == waiting)
        return;
    m_waitingForSession = waiting;
    Q_EMIT isWaitingForSessionChanged();
}

void LogbookOutbox::setLastError(std::optional<QString> text)
{
    if (m_lastError == text)
        return;
    m_lastError = std::move(text);
    Q_EMIT lastErrorChanged();
}

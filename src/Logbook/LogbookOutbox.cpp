#include "Logbook/LogbookOutbox.h"

#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Core/JSONEncode.h"
#include "Core/NetworkMonitor.h"
#include "Shared/CacheFile.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QUuid>

#include <algorithm>

namespace {

template<typename T>
QByteArray outboxBytes(const std::vector<T> &items)
{
    return JSONEncode::value(items).data();
}

void removeId(std::vector<LogbookOutboxItem> &items, const QString &id)
{
    std::erase_if(items, [&](const LogbookOutboxItem &item) { return item.id == id; });
}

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
            setWaitingForSession(false);
            for (const auto &[vesselId, items] : m_items)
                resume(vesselId);
        }
        return;
    }
    m_generation.bump();
    stopRetry();
    m_user = userId;
    m_items.clear();
    m_rejected.clear();
    m_blockedFiles.clear();
    if (!m_flushing.empty()) {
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

template<typename T>
std::vector<T> LogbookOutbox::readFile(const QString &path)
{
    if (m_blockedFiles.contains(path) || !QFile::exists(path))
        return {};
    if (const auto bytes = CacheFile::read(path)) {
        try {
            return JSONDecode::list<T>(*bytes);
        } catch (const JSONDecodeError &) {
            // moved aside below: the entries in it are the crew's, never ours to drop
        }
    }
    const QString aside = path + QStringLiteral(".unreadable-") + QString::number(m_services.clock.epochMs());
    if (!QFile::rename(path, aside))
        m_blockedFiles.insert(path);
    setLastError(kUnreadableText);
    return {};
}

bool LogbookOutbox::writeFile(const QString &path, const QByteArray &bytes)
{
    if (m_blockedFiles.contains(path))
        return false;
    if (!CacheFile::write(path, bytes)) {
        setLastError(kWriteFailedText);
        return false;
    }
    if (m_lastError == kWriteFailedText)
        setLastError(std::nullopt);
    return true;
}

std::vector<LogbookOutboxItem> LogbookOutbox::read(const QString &vesselId)
{
    auto it = m_items.find(vesselId);
    if (it == m_items.end())
        it = m_items.emplace(vesselId, readFile<LogbookOutboxItem>(queuePath(vesselId))).first;
    return it->second;
}

std::vector<LogbookRejectedItem> LogbookOutbox::rejected(const QString &vesselId)
{
    auto it = m_rejected.find(vesselId);
    if (it == m_rejected.end())
        it = m_rejected.emplace(vesselId, readFile<LogbookRejectedItem>(rejectedPath(vesselId))).first;
    return it->second;
}

void LogbookOutbox::dismissRejected(const QString &vesselId, const QString &id)
{
    std::vector<LogbookRejectedItem> items = rejected(vesselId);
    std::erase_if(items, [&](const LogbookRejectedItem &r) { return r.item.id == id; });
    writeRejected(vesselId, std::move(items));
}

void LogbookOutbox::write(const QString &vesselId, std::vector<LogbookOutboxItem> items)
{
    const QString path = queuePath(vesselId);
    if (items.empty()) {
        if (!m_blockedFiles.contains(path))
            CacheFile::remove(path);
    } else {
        writeFile(path, outboxBytes(items));
    }
    m_items.insert_or_assign(vesselId, std::move(items));
    Q_EMIT queueChanged(vesselId);
}

void LogbookOutbox::writeRejected(const QString &vesselId, std::vector<LogbookRejectedItem> items)
{
    const QString path = rejectedPath(vesselId);
    if (items.empty()) {
        if (!m_blockedFiles.contains(path))
            CacheFile::remove(path);
    } else {
        writeFile(path, outboxBytes(items));
    }
    m_rejected.insert_or_assign(vesselId, std::move(items));
    Q_EMIT queueChanged(vesselId);
}

void LogbookOutbox::reject(const QString &vesselId, const LogbookOutboxItem &item, const APIError &error)
{
    // Aside first, then out of the queue: a crash between the two keeps it twice, never nowhere.
    std::vector<LogbookRejectedItem> aside = rejected(vesselId);
    std::erase_if(aside, [&](const LogbookRejectedItem &r) { return r.item.id == item.id; });
    aside.push_back({item, error.localizedDescription()});
    writeRejected(vesselId, std::move(aside));
    std::vector<LogbookOutboxItem> queue = read(vesselId);
    removeId(queue, item.id);
    write(vesselId, std::move(queue));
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
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    const LogbookOutboxItem item{id, LogbookCreateBody{id, std::move(draft)}};
    std::vector<LogbookOutboxItem> queue = read(vesselId);
    queue.push_back(item);
    write(vesselId, std::move(queue));
    try {
        LogbookEntry stored = co_await LogbookAPI::postEntry(m_services.client, vesselId, item.body);
        if (self && m_generation.isCurrent(ticket)) {
            std::vector<LogbookOutboxItem> rest = read(vesselId);
            removeId(rest, id);
            write(vesselId, std::move(rest));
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
    scheduleRetry();
    co_return LogbookCreateResult{localEntry(item.body, m_services.clock.epochMs()), true};
}

QCoro::Task<std::vector<LogbookEntry>> LogbookOutbox::flush(QString vesselId)
{
    const std::vector<LogbookOutboxItem> list = read(vesselId);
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
        if (!self || !m_generation.isCurrent(ticket))
            co_return delivered; // signed out: that account's file keeps its items for its next session
        if (ok) {
            // Each delivery leaves the file at once, so a crash resends as little as possible.
            std::vector<LogbookOutboxItem> rest = read(vesselId);
            removeId(rest, item.id);
            write(vesselId, std::move(rest));
        } else if (settleFailure(vesselId, item, failure) == Outcome::Kept && m_waitingForSession) {
            break; // the session is refused: the next items would be too
        }
    }
    if (!delivered.empty()) {
        ++m_deliveredRevision;
        Q_EMIT deliveredRevisionChanged();
        if (m_waitingForSession)
            setWaitingForSession(false);
    }
    setFlushing(vesselId, false);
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
    std::vector<LogbookOutboxItem> queue = read(vesselId);
    const auto queued = std::find_if(queue.begin(), queue.end(),
                                     [&](const LogbookOutboxItem &item) { return item.id == entry.id; });
    std::optional<std::pair<qsizetype, LogbookOutboxItem>> taken;
    if (queued != queue.end())
        taken.emplace(queued - queue.begin(), *queued);
    removeId(queue, entry.id);
    write(vesselId, std::move(queue));
    try {
        LogbookEntry archived = co_await LogbookAPI::deleteEntry(m_services.client, vesselId, entry, reason);
        co_return LogbookDiscardResult{std::move(archived), true, std::nullopt};
    } catch (...) {
        const APIError failure = APIClient::mapped(std::current_exception());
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
            std::vector<LogbookOutboxItem> back = read(vesselId);
            if (!holdsId(back, entry.id)) {
                back.insert(back.begin() + std::min<qsizetype>(taken->first, qsizetype(back.size())), taken->second);
                write(vesselId, std::move(back));
                scheduleRetry();
            }
        }
        co_return LogbookDiscardResult{std::move(entry), false, failure.localizedDescription()};
    }
}

bool LogbookOutbox::hasQueuedEntries()
{
    return std::any_of(m_items.begin(), m_items.end(), [](const auto &pair) { return !pair.second.empty(); });
}

void LogbookOutbox::scheduleRetry()
{
    if (m_retrying || !m_user)
        return;
    m_retrying = true;
    Async::spawn(retryLoop(m_retryCancel, m_generation.ticket()));
}

void LogbookOutbox::stopRetry()
{
    m_retryCancel.cancel();
    m_retryCancel = CancelToken();
    m_retrying = false;
}

QCoro::Task<> LogbookOutbox::retryLoop(CancelToken cancel, quint64 ticket)
{
    const QPointer<LogbookOutbox> self(this);
    Clock &clock = m_services.clock;
    for (;;) {
        co_await clock.sleep(kRetryInterval, cancel);
        if (!self || cancel.isCancelled() || !m_generation.isCurrent(ticket))
            co_return;
        if (m_services.network.isOnline() && !m_waitingForSession) {
            QStringList vessels;
            for (const auto &[vesselId, items] : m_items) {
                if (!items.empty())
                    vessels << vesselId;
            }
            for (const QString &vesselId : vessels) {
                co_await flush(vesselId);
                if (!self || cancel.isCancelled() || !m_generation.isCurrent(ticket))
                    co_return;
            }
        }
        if (!hasQueuedEntries() || m_waitingForSession) {
            m_retrying = false;
            co_return;
        }
    }
}

void LogbookOutbox::setFlushing(const QString &vesselId, bool flushing)
{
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

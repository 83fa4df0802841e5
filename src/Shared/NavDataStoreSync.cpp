// The sync cycle of NavDataStore: scheduling, the one run at a time, and the reconciliation
// of each kind with the server's revisioned document.

#include "Shared/NavDataStore.h"

#include "Core/APIClient.h"
#include "Core/JSONEncode.h"
#include "Shared/NavSyncMerge.h"

#include <QCoro/QCoroSignal>

namespace {

/** The server's read reply: the document, or none when the server holds none. */
struct RemoteDocument
{
    JSONValue json;
    qint64 revision = 0;

    static RemoteDocument decode(const JSONDecode::Object &o)
    {
        return {o.required<JSONValue>("json"), o.required<qint64>("revision")};
    }
};

struct DocumentEnvelope
{
    std::optional<RemoteDocument> document;

    static DocumentEnvelope decode(const JSONDecode::Object &o) { return {o.optional<RemoteDocument>("document")}; }
};

struct RevisionResponse
{
    qint64 revision = 0;

    static RevisionResponse decode(const JSONDecode::Object &o) { return {o.required<qint64>("revision")}; }
};

struct PushBody
{
    JSONValue json;
    qint64 baseRevision = 0;

    [[nodiscard]] JSONValue toJSON() const
    {
        return JSONEncode::object({{"json", json}, {"baseRevision", baseRevision}});
    }
};

bool isConflict(const APIError &error)
{
    return error.kind() == APIError::Kind::Server && error.status() == 409;
}

WaypointsSyncDocument merged(const WaypointsSyncDocument &local, const WaypointsSyncDocument &remote,
                             const std::optional<WaypointsSyncDocument> &base)
{
    return NavSyncMerge::waypoints(local, remote, base);
}

NavigationRoutesSyncDocument merged(const NavigationRoutesSyncDocument &local, const NavigationRoutesSyncDocument &remote,
                                    const std::optional<NavigationRoutesSyncDocument> &base)
{
    return NavSyncMerge::routes(local, remote, base);
}

} // namespace

void NavDataStore::markDirty(Kind kind)
{
    if (m_scope == kAnonymousScope)
        return; // signed out: the device's own data is never uploaded
    ++m_dirtySeq;
    m_meta[kind] = Meta{meta(kind).revision, true}; // written by the edit's own cache write
    m_queue.insert(kind);
    syncSoon(kEditSyncDelay);
}

void NavDataStore::syncSoon(Clock::Duration delay)
{
    if (m_stopped)
        return;
    m_debounce.cancel();
    m_debounce = CancelToken();
    Async::spawn(debounced(delay, m_debounce));
}

QCoro::Task<> NavDataStore::debounced(Clock::Duration delay, CancelToken cancel)
{
    const QPointer<NavDataStore> self(this);
    co_await m_clock.sleep(delay, cancel); // a newer request or reset() cancels it
    if (!self || cancel.isCancelled())
        co_return;
    if (delay < kFullSyncBelow)
        m_queue.insert(kKinds.begin(), kKinds.end());
    co_await run();
}

QCoro::Task<> NavDataStore::sync()
{
    const std::optional<QString> user = m_currentUser ? m_currentUser() : std::nullopt;
    const QString scope = user.value_or(kAnonymousScope);
    if (scope != m_scope)
        load(scope);
    if (!user)
        co_return;
    m_stopped = false;
    startPolling();
    m_queue.insert(kKinds.begin(), kKinds.end());
    co_await run();
}

void NavDataStore::reset()
{
    m_stopped = true;
    if (m_poll) {
        m_poll->cancel();
        m_poll.reset();
    }
    m_debounce.cancel();
    m_debounce = CancelToken();
    load(kAnonymousScope);
}

void NavDataStore::startPolling()
{
    if (m_poll)
        return;
    m_poll = CancelToken();
    Async::spawn(polling(*m_poll));
}

QCoro::Task<> NavDataStore::polling(CancelToken cancel)
{
    const QPointer<NavDataStore> self(this);
    while (!cancel.isCancelled()) {
        co_await m_clock.sleep(kPollInterval, cancel);
        if (!self || cancel.isCancelled() || m_stopped)
            co_return;
        m_queue.insert(kKinds.begin(), kKinds.end());
        co_await run();
        if (!self)
            co_return;
    }
}

QCoro::Task<> NavDataStore::run()
{
    const QPointer<NavDataStore> self(this);
    if (m_running) {
        m_again = true;
        co_await qCoro(this, &NavDataStore::runEnded);
        co_return;
    }
    m_running = true;
    setIsSyncing(true);
    co_await runPasses();
    if (!self)
        co_return;
    m_running = false;
    setIsSyncing(false);
    Q_EMIT runEnded();
    Q_EMIT synced();
}

QCoro::Task<> NavDataStore::runPasses()
{
    const QPointer<NavDataStore> self(this);
    retryFailedWrites();
    do {
        m_again = false;
        for (const Kind kind : kKinds) {
            if (!m_queue.contains(kind))
                continue;
            if (m_stopped)
                co_return;
            const Generation::Ticket ticket = m_generation.ticket();
            try {
                if (kind == Kind::waypoints)
                    co_await syncKind<WaypointsSyncDocument>(kind, ticket);
                else
                    co_await syncKind<NavigationRoutesSyncDocument>(kind, ticket);
                m_queue.erase(kind);
                setLastSyncError(std::nullopt);
            } catch (const StaleResult &) {
                if (!self)
                    co_return;
                // The scope changed meanwhile: the kind stays queued for the new one.
            } catch (const UnwritableDocument &) {
                if (!self)
                    co_return;
                setLastSyncError(kUnwritableDocumentText);
            } catch (const APIError &error) {
                if (!self)
                    co_return;
                if (!m_generation.isCurrent(ticket))
                    continue;
                if (error.isSessionExpired()) {
                    m_stopped = true;
                    co_return;
                }
                setLastSyncError(error.localizedDescription());
            } catch (...) {
                if (!self)
                    co_return;
                if (m_generation.isCurrent(ticket))
                    setLastSyncError(APIError::describe(std::current_exception()));
            }
        }
    } while (m_again && !m_stopped);
}

void NavDataStore::ensureCurrent(const QPointer<NavDataStore> &self, Generation::Ticket ticket) const
{
    if (!self || !m_generation.isCurrent(ticket))
        throw StaleResult{};
}

template<typename Document>
QCoro::Task<> NavDataStore::syncKind(Kind kind, Generation::Ticket ticket)
{
    const QPointer<NavDataStore> self(this);
    for (int attempt = 0; attempt < kMaxWrites; ++attempt) {
        const std::optional<Remote> remote = co_await pull(kind);
        ensureCurrent(self, ticket);
        std::optional<Document> document;
        qint64 base = 0;
        if (!remote) {
            if (isEmpty(kind)) {
                baseOf<Document>() = std::nullopt;
                saveMeta(kind, Meta{});
                co_return;
            }
            document = localDocument<Document>();
        } else {
            document = reconcile<Document>(kind, *remote);
            if (!document)
                co_return; // the server already holds the local state
            base = remote->revision;
        }
        const std::optional<qint64> known = meta(kind).revision;
        const Outcome outcome = co_await write(kind, std::move(*document), base, known, ticket);
        if (outcome == Outcome::Done)
            co_return;
    }
    // Another device kept writing in between: the local change stays dirty and queued, and
    // the conflict is what the user sees until a later run gets through.
    throw m_lastConflict.value_or(APIError::server(409, QStringLiteral("Erreur serveur (409).")));
}

template<typename Document>
std::optional<Document> NavDataStore::reconcile(Kind kind, const Remote &remote)
{
    const Meta m = meta(kind);
    Document server;
    try {
        server = JSONDecode::decode<Document>(remote.json.data());
    } catch (const JSONDecodeError &error) {
        if (m.dirty) // local edits wait: an unreadable server copy is no sync of them
            throw APIError::decoding(QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    const Document local = localDocument<Document>();
    const bool serverUnchanged = m.revision && *m.revision == remote.revision;
    Document result = local;
    if (!serverUnchanged) {
        // Unsent changes are merged with the server's copy, three ways against the copy last
        // reconciled. Anything else takes the server's copy: a clean copy the server moved
        // on from, and a kind with no record (a fresh device, or a cache that did not read),
        // whose local copy is never pushed over the server's.
        result = m.dirty ? merged(local, server, baseOf<Document>()) : server;
        if (!NavSyncMerge::same(local, result)) {
            adopt(result);
            persist(kind);
        }
    }
    if (NavSyncMerge::same(result, server)) {
        baseOf<Document>() = server;
        saveMeta(kind, Meta{remote.revision, false});
        return std::nullopt;
    }
    return result;
}

template<typename Document>
QCoro::Task<NavDataStore::Outcome> NavDataStore::write(Kind kind, Document document, qint64 baseRevision,
                                                       std::optional<qint64> knownRevision, Generation::Ticket ticket)
{
    const QPointer<NavDataStore> self(this);
    JSONValue json = encode(document);
    if (json.isNull())
        throw UnwritableDocument{};
    const qint64 seq = m_dirtySeq;
    const std::optional<qint64> revision = co_await push(kind, std::move(json), baseRevision);
    ensureCurrent(self, ticket);
    if (!revision) {
        if (baseRevision != 0)
            saveMeta(kind, Meta{knownRevision, true});
        co_return Outcome::Conflict;
    }
    // What the server now holds is the base of the next merge. An edit made while the write
    // was under way keeps the kind dirty; it has queued a sync.
    baseOf<Document>() = std::move(document);
    saveMeta(kind, Meta{*revision, seq != m_dirtySeq});
    co_return Outcome::Done;
}

QCoro::Task<std::optional<NavDataStore::Remote>> NavDataStore::pull(Kind kind)
{
    const QString path = u"account/sync/"_qs + rawValue(kind);
    const DocumentEnvelope envelope = co_await m_client.get<DocumentEnvelope>(path, {}, kReadTimeout);
    if (!envelope.document)
        co_return std::nullopt;
    co_return Remote{envelope.document->json, envelope.document->revision};
}

QCoro::Task<std::optional<qint64>> NavDataStore::push(Kind kind, JSONValue json, qint64 baseRevision)
{
    try {
        const QString path = u"account/sync/"_qs + rawValue(kind);
        JSONValue body = PushBody{std::move(json), baseRevision}.toJSON();
        const RevisionResponse reply =
            co_await m_client.post<RevisionResponse>(path, std::move(body), "PUT", {}, kWriteTimeout);
        co_return reply.revision;
    } catch (const APIError &error) {
        if (!isConflict(error))
            throw;
        m_lastConflict = error;
    }
    co_return std::nullopt;
}

void NavDataStore::setIsSyncing(bool isSyncing)
{
    if (m_isSyncing == isSyncing)
        return;
    m_isSyncing = isSyncing;
    Q_EMIT isSyncingChanged();
}

void NavDataStore::setLastSyncError(std::optional<QString> text)
{
    if (m_lastSyncError == text)
        return;
    m_lastSyncError = std::move(text);
    Q_EMIT lastSyncErrorChanged();
}

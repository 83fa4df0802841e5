#include "Shared/SyncDocument.h"

#include "Core/APIClient.h"
#include "Core/Async.h"
#include "Core/JSONEncode.h"
#include "Shared/CacheFile.h"
#include "Shared/CacheWriter.h"

#include <QtCore/QPointer>

namespace {

/** The cache entry: the document, its base revision and whether it waits for upload. */
struct CachedState
{
    std::optional<JSONValue> json;
    qint64 revision = 0;
    bool pending = false;

    static CachedState decode(const JSONDecode::Object &o)
    {
        return {o.optional<JSONValue>("json"), o.required<qint64>("revision"), o.required<bool>("pending")};
    }
    [[nodiscard]] JSONValue toJSON() const
    {
        return JSONEncode::object({{"json", json}, {"revision", revision}, {"pending", pending}});
    }
};

struct SyncEnvelope
{
    JSONValue json;
    qint64 revision = 0;

    static SyncEnvelope decode(const JSONDecode::Object &o)
    {
        // JSON null is a content like any other; the reader cannot tell it from a missing member.
        return {o.value<JSONValue>("json", JSONValue()), o.required<qint64>("revision")};
    }
};

struct DocumentResponse
{
    std::optional<SyncEnvelope> document;

    static DocumentResponse decode(const JSONDecode::Object &o) { return {o.optional<SyncEnvelope>("document")}; }
};

struct DocumentRevisionResponse
{
    qint64 revision = 0;

    static DocumentRevisionResponse decode(const JSONDecode::Object &o) { return {o.required<qint64>("revision")}; }
};

} // namespace

SyncDocument::SyncDocument(QString kind, APIClient &client, QString cacheFolder, QObject *parent)
    : QObject(parent)
    , m_kind(std::move(kind))
    , m_client(client)
    , m_cacheFolder(std::move(cacheFolder))
    , m_merge([](const JSONValue &pushing, const JSONValue &) { return pushing; })
{
    restore();
}

SyncDocument::SyncDocument(QString kind, QObject *parent)
    : SyncDocument(std::move(kind), APIClient::shared(), CacheFile::dataFolder(QStringLiteral("sync")), parent)
{
}

QString SyncDocument::cachePath() const
{
    return m_cacheFolder + u'/' + CacheFile::safeName(m_kind) + u".json";
}

void SyncDocument::restore()
{
    const std::optional<QByteArray> bytes = CacheWriter::shared().read(cachePath());
    if (!bytes)
        return;
    try {
        const CachedState state = JSONDecode::decode<CachedState>(*bytes);
        m_json = state.json;
        m_revision = state.revision;
        m_pendingUpload = state.pending;
    } catch (const JSONDecodeError &) {
        // Read as none, but moved aside first: it may hold a change the server never had.
        (void)CacheFile::setAside(cachePath());
    }
}

void SyncDocument::persist()
{
    const QByteArray bytes = CachedState{m_json, m_revision, m_pendingUpload}.toJSON().data();
    if (bytes == "null")
        return;
    // The document in memory stays as it is: a change not yet on the server is still sent,
    // and the next pull writes the file again.
    CacheWriter::shared().write(cachePath(), bytes, this, [this](AtomicFile::WriteError error) {
        setSaveError(CacheWriter::errorText(error, kWriteFailedText));
    });
}

void SyncDocument::save(JSONValue value)
{
    keep(value);
    // Not kept: a push runs to its end; a failure leaves the change pending for the next pull.
    Async::spawn(push(std::move(value), 0));
}

void SyncDocument::keep(JSONValue value)
{
    setJson(std::move(value));
    setPendingUpload(true);
    persist();
}

QCoro::Task<> SyncDocument::pull()
{
    const QPointer<SyncDocument> self(this);
    if (m_saveError)
        persist();
    if (m_pendingUpload && m_json) {
        co_await push(*m_json, 0);
        if (!self)
            co_return;
    }
    const std::optional<Envelope> server = co_await fetch();
    if (!self || !server || server->revision < m_revision)
        co_return;
    if (m_pendingUpload && m_json) {
        // The local change has not reached the server: fold the server's copy into it and
        // keep it pending, so the next pull or save sends it on the new base.
        setJson(m_merge(*m_json, server->json));
    } else {
        setJson(server->json);
    }
    setRevision(server->revision);
    persist();
}

QCoro::Task<std::optional<SyncDocument::Envelope>> SyncDocument::fetch()
{
    try {
        const QString path = u"account/sync/"_qs + m_kind;
        const DocumentResponse reply = co_await m_client.get<DocumentResponse>(path, {}, kTimeout);
        if (reply.document)
            co_return Envelope{reply.document->json, reply.document->revision};
    } catch (const APIError &) {
        // the document keeps what it holds; the next pull tries again
    }
    co_return std::nullopt;
}

QCoro::Task<> SyncDocument::push(JSONValue value, int attempt)
{
    const QPointer<SyncDocument> self(this);
    addPush(1);
    bool conflict = false;
    try {
        JSONValue::Object members;
        members.emplace(u"baseRevision"_qs, JSONValue(double(m_revision)));
        members.emplace(u"json"_qs, value);
        const JSONValue body(std::move(members));
        const QString path = u"account/sync/"_qs + m_kind;
        const DocumentRevisionResponse reply = co_await m_client.post<DocumentRevisionResponse>(path, body, "PUT", {}, kTimeout);
        if (!self)
            co_return;
        setRevision(reply.revision);
        // A newer save still on its way keeps the document pending until it lands itself.
        if (m_json == value)
            setPendingUpload(false);
        persist();
    } catch (const APIError &error) {
        conflict = error.kind() == APIError::Kind::Server && error.status() == 409 && attempt < kMaxRetries;
    }
    if (conflict && self) {
        const std::optional<Envelope> server = co_await fetch();
        if (self && server) {
            setRevision(server->revision);
            // The newest local value, not the one this push carried: a later save may have
            // replaced it meanwhile, and its own push may have failed.
            JSONValue merged = m_merge(m_json.value_or(value), server->json);
            setJson(merged);
            persist();
            co_await push(std::move(merged), attempt + 1);
        }
    }
    if (self)
        addPush(-1);
}

void SyncDocument::setJson(std::optional<JSONValue> json)
{
    if (m_json == json)
        return;
    m_json = std::move(json);
    Q_EMIT jsonChanged();
}

void SyncDocument::setRevision(qint64 revision)
{
    if (m_revision == revision)
        return;
    m_revision = revision;
    Q_EMIT revisionChanged();
}

void SyncDocument::setPendingUpload(bool pending)
{
    if (m_pendingUpload == pending)
        return;
    m_pendingUpload = pending;
    Q_EMIT pendingUploadChanged();
}

void SyncDocument::setSaveError(std::optional<QString> text)
{
    if (m_saveError == text)
        return;
    m_saveError = std::move(text);
    Q_EMIT saveErrorChanged();
}

void SyncDocument::addPush(int delta)
{
    const bool was = isSyncing();
    m_pushes += delta;
    if (was != isSyncing())
        Q_EMIT isSyncingChanged();
}

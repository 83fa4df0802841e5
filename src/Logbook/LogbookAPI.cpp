/*
 * Builds the paths, queries and JSON bodies of the logbook requests, sends them through the given
 * APIClient and turns the replies into logbook types. The calls are coroutines without shared
 * state: ids and bodies are taken by value, so they live in the coroutine's frame across a
 * suspension, while the client is held by reference and must outlive the task. Replies that wrap
 * their result under a key go through small envelope types, which are unwrapped before returning.
 * The functions at the end sort a failure into retry, give up or wait for a session.
 */
#include "Logbook/LogbookAPI.h"

#include "Core/JSONEncode.h"
#include "Core/PoolWork.h"

#include <algorithm>

namespace {

// Only the vessel id is escaped here; `rest` is appended as it stands, so it must bring its own
// leading slash and have any id in it already passed through segment().
QString logbookPath(const QString &vesselId, const QString &rest)
{
    return QStringLiteral("vessels/") + APIClient::segment(vesselId) + rest;
}

// For vessel "v1", entry "e7" and rest "/revisions" this gives
// "vessels/v1/logbook/entries/e7/revisions"; with the default rest the path ends at the entry
// itself.
QString entryPath(const QString &vesselId, const QString &entryId, const QString &rest = {})
{
    return logbookPath(vesselId, QStringLiteral("/logbook/entries/") + APIClient::segment(entryId) + rest);
}

APIClient::Query daysQuery(int rangeDays)
{
    return {{QStringLiteral("days"), LogbookAPI::daysValue(rangeDays)}};
}

// The replies to creating, correcting and archiving an entry share this shape, an object holding
// the entry under "entry".
struct LogbookEntryEnvelope
{
    LogbookEntry entry;
    static LogbookEntryEnvelope decode(const JSONDecode::Object &o) { return {o.required<LogbookEntry>("entry")}; }
};

struct LogbookRevisionsEnvelope
{
    std::vector<LogbookEntryRevision> revisions;
    static LogbookRevisionsEnvelope decode(const JSONDecode::Object &o)
    {
        return {o.required<std::vector<LogbookEntryRevision>>("revisions")};
    }
};

struct LogbookProfileEnvelope
{
    LogbookVesselProfile profile;
    static LogbookProfileEnvelope decode(const JSONDecode::Object &o)
    {
        return {o.required<LogbookVesselProfile>("profile")};
    }
};

// The source is read as optional, so a reply without it still decodes and positionSource() can put
// its default in place.
struct LogbookPositionConfig
{
    std::optional<QString> positionSource;
    static LogbookPositionConfig decode(const JSONDecode::Object &o)
    {
        return {o.optional<QString>("positionSource")};
    }
};

} // namespace

LogbookNavigationInput LogbookNavigationInput::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("name"), o.required<qint64>("startTs"), o.required<qint64>("endTs")};
}

JSONValue LogbookNavigationInput::toJSON() const
{
    return JSONEncode::object({{"name", name}, {"startTs", startTs}, {"endTs", endTs}});
}

// The draft is decoded from the same object as the id, not from a nested one, which mirrors the
// flat form toJSON() writes.
LogbookCreateBody LogbookCreateBody::decode(const JSONDecode::Object &o)
{
    QString id = o.required<QString>("id");
    return {std::move(id), LogbookEntryDraft::decode(o)};
}

JSONValue LogbookCreateBody::toJSON() const
{
    JSONValue::Object object;
    draft.writeInto(object);
    // Written after the draft's keys, so that this id wins should the draft ever write an "id" of
    // its own.
    object.insert_or_assign(QStringLiteral("id"), JSONValue(id));
    return JSONValue(std::move(object));
}

// Out-of-range input is pulled to the nearest bound rather than refused: 0 and -5 both give "1",
// 9000 gives "4000".
QString LogbookAPI::daysValue(int days)
{
    return QString::number(std::clamp(days, 1, kMaxDays));
}

APIClient::Query LogbookAPI::journalQuery(qint64 start, qint64 end, int cadence, const std::optional<QString> &source,
                                          const std::optional<QString> &scope)
{
    APIClient::Query query{{QStringLiteral("start"), QString::number(start)},
                           {QStringLiteral("end"), QString::number(end)},
                           {QStringLiteral("cadence"), QString::number(cadence)}};
    // Presence decides, not content: an optional holding an empty string is still sent as an item,
    // and only nullopt leaves the key out.
    if (source)
        query.push_back({QStringLiteral("source"), *source});
    if (scope)
        query.push_back({QStringLiteral("scope"), *scope});
    return query;
}

QCoro::Task<std::vector<LogbookOuting>> LogbookAPI::days(APIClient &api, QString vesselId, int rangeDays)
{
    const QString path = logbookPath(vesselId, QStringLiteral("/logbook"));
    co_return co_await api.get<std::vector<LogbookOuting>>(path, daysQuery(rangeDays), kListTimeout);
}

QCoro::Task<std::vector<LogbookOuting>> LogbookAPI::navigations(APIClient &api, QString vesselId, int rangeDays)
{
    const QString path = logbookPath(vesselId, QStringLiteral("/logbook/navigations"));
    co_return co_await api.get<std::vector<LogbookOuting>>(path, daysQuery(rangeDays), kListTimeout);
}

// The window's times are sent as given, with no check here that the start comes before the end.
// The returned outing is the one read from the reply, not one built from the input.
QCoro::Task<LogbookOuting> LogbookAPI::createNavigation(APIClient &api, QString vesselId, LogbookNavigationInput input)
{
    const QString path = logbookPath(vesselId, QStringLiteral("/logbook/navigations"));
    co_return co_await api.post<LogbookOuting>(path, input.toJSON(), "POST", {}, kNavigationWriteTimeout);
}

QCoro::Task<LogbookOuting> LogbookAPI::updateNavigation(APIClient &api, QString vesselId, QString id,
                                                        LogbookNavigationInput input)
{
    const QString path = logbookPath(vesselId, QStringLiteral("/logbook/navigations/") + APIClient::segment(id));
    co_return co_await api.post<LogbookOuting>(path, input.toJSON(), "PUT", {}, kNavigationWriteTimeout);
}

QCoro::Task<> LogbookAPI::deleteNavigation(APIClient &api, QString vesselId, QString id)
{
    const QString path = logbookPath(vesselId, QStringLiteral("/logbook/navigations/") + APIClient::segment(id));
    // No body is sent and the reply is not read; a failure reaches the caller as an exception, and
    // normal completion is the only sign of success.
    co_await api.call("DELETE", path, std::nullopt, {}, {}, kTimeout);
}

QCoro::Task<QString> LogbookAPI::positionSource(APIClient &api, QString vesselId)
{
    try {
        const QString path = logbookPath(vesselId, QStringLiteral("/position-config"));
        const auto config = co_await api.get<LogbookPositionConfig>(path, {}, kTimeout);
        // A reply that arrives without a source ends in the same "auto" as a failed call, so the
        // caller cannot tell the two apart.
        co_return config.positionSource.value_or(QStringLiteral("auto"));
    } catch (...) {
        // any failure, the session's end included, reads as the automatic choice
    }
    co_return QStringLiteral("auto");
}

// The id travels inside the body, so sending a kept body again repeats the same id instead of
// making a new one.
QCoro::Task<LogbookEntry> LogbookAPI::postEntry(APIClient &api, QString vesselId, LogbookCreateBody body)
{
    const QString path = logbookPath(vesselId, QStringLiteral("/logbook/entries"));
    const auto envelope = co_await api.post<LogbookEntryEnvelope>(path, body.toJSON(), "POST", {}, kCreateEntryTimeout);
    co_return envelope.entry;
}

QCoro::Task<LogbookEntry> LogbookAPI::updateEntry(APIClient &api, QString vesselId, LogbookEntry entry,
                                                  LogbookEntryDraft draft)
{
    JSONValue::Object body;
    draft.writeInto(body);
    // The revision comes from the entry passed in, so the caller must hand over the entry the
    // draft was based on. It is inserted after the draft's keys and would replace one of the same
    // name.
    body.insert_or_assign(QStringLiteral("expectedRevision"), JSONValue(entry.revision));
    const auto envelope = co_await api.post<LogbookEntryEnvelope>(entryPath(vesselId, entry.id), JSONValue(std::move(body)),
                                                                  "PUT", {}, kTimeout);
    co_return envelope.entry;
}

// Unlike deleteNavigation(), this DELETE carries a JSON body and reads a reply, which is why it
// goes through post() with the method given by name.
QCoro::Task<LogbookEntry> LogbookAPI::deleteEntry(APIClient &api, QString vesselId, LogbookEntry entry, QString reason)
{
    const QString path = entryPath(vesselId, entry.id);
    JSONValue body = JSONValue::object({{u"reason", JSONValue(reason)}});
    const auto envelope = co_await api.post<LogbookEntryEnvelope>(path, std::move(body), "DELETE", {}, kTimeout);
    co_return envelope.entry;
}

QCoro::Task<std::vector<LogbookEntryRevision>> LogbookAPI::revisions(APIClient &api, QString vesselId, QString entryId)
{
    const QString path = entryPath(vesselId, entryId, QStringLiteral("/revisions"));
    const auto envelope = co_await api.get<LogbookRevisionsEnvelope>(path, {}, kTimeout);
    co_return envelope.revisions;
}

QCoro::Task<std::pair<LogbookJournal, QByteArray>> LogbookAPI::journal(APIClient &api, QString vesselId, qint64 start,
                                                                       qint64 end, int cadence,
                                                                       std::optional<QString> source,
                                                                       std::optional<QString> scope)
{
    APIClient::SendOptions options;
    options.query = journalQuery(start, end, cadence, source, scope);
    options.timeout = kListTimeout;
    const QString path = logbookPath(vesselId, QStringLiteral("/logbook/journal"));
    // The raw bytes are fetched with send() because they are returned next to the decoded journal.
    // The lambda below captures its own QByteArray, which shares the data by reference count, so
    // the worker does not depend on this frame's variable.
    const QByteArray bytes = co_await api.send("GET", path, std::move(options));
    // a long journal takes a while to read: on the pool, never on the GUI thread
    QCoro::Task<LogbookJournal> reading = PoolWork::run([bytes] { return LogbookJournal::decode(bytes); });
    // Only the decoding is inside the try: errors from send() pass through unchanged, while an
    // unreadable journal is turned from a JSONDecodeError into an APIError, the type callers
    // already handle.
    try {
        LogbookJournal journal = co_await std::move(reading);
        co_return std::pair(std::move(journal), bytes);
    } catch (const JSONDecodeError &error) {
        throw APIError::decoding(QString::fromUtf8(error.what()));
    }
}

// The profile handed back is the one in the reply, which callers should keep in place of the one
// they sent.
QCoro::Task<LogbookVesselProfile> LogbookAPI::putProfile(APIClient &api, QString vesselId, LogbookVesselProfile profile)
{
    const QString path = logbookPath(vesselId, QStringLiteral("/logbook/profile"));
    const auto envelope = co_await api.post<LogbookProfileEnvelope>(path, profile.toJSON(), "PUT", {}, kTimeout);
    co_return envelope.profile;
}

QCoro::Task<std::pair<LogbookVoyageState, JSONValue>> LogbookAPI::putVoyage(APIClient &api, QString vesselId,
                                                                             QString scope, LogbookVoyageSheet sheet)
{
    APIClient::SendOptions options;
    options.query.push_back({QStringLiteral("scope"), scope});
    options.json = sheet.toJSON();
    options.timeout = kTimeout;
    const QString path = logbookPath(vesselId, QStringLiteral("/logbook/voyage"));
    const QByteArray bytes = co_await api.send("PUT", path, std::move(options));
    // The same bytes are read twice, first into the typed state and then into a plain tree. If the
    // typed read throws, nothing is returned; a null tree can therefore only accompany a state
    // that did decode.
    LogbookVoyageState state = APIClient::decode<LogbookVoyageState>(bytes);
    co_return std::pair(std::move(state), JSONValue::from(bytes).value_or(JSONValue()));
}

// Decides whether sending the same request again could end differently. Among server errors only
// the four listed statuses are final: 409 gives false, 503 gives true. Unauthorized and Forbidden
// fall into the default and give true as well, so a caller has to ask needsNewSession() too before
// it sets a retry timer.
bool LogbookErrors::isRetryable(const APIError &error)
{
    switch (error.kind()) {
    case APIError::Kind::Server: {
        const int status = error.status();
        return status != 400 && status != 404 && status != 409 && status != 422;
    }
    case APIError::Kind::Decoding:
    case APIError::Kind::NotFound:
        return false;
    default:
        return true;
    }
}

// Lets a catch block pass std::current_exception() directly: the client's mapping turns it into an
// APIError first, so both overloads follow one set of rules.
bool LogbookErrors::isRetryable(std::exception_ptr error)
{
    return isRetryable(APIClient::mapped(std::move(error)));
}

bool LogbookErrors::needsNewSession(const APIError &error)
{
    return error.kind() == APIError::Kind::Unauthorized || error.kind() == APIError::Kind::Forbidden;
}

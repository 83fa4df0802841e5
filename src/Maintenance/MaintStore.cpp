/*
 * Holds the maintenance log of one vessel at a time, in step with the server and copied to disk.
 * load() switches vessel, shows the cached copy when it reads, then puts the server's answer in
 * its place. Saves and deletions of records go through perform(), which queues writes on the same
 * record, sends the request and hands the accepted change to mutate(), which signals it and has
 * persist() write the file on the file thread. A generation ticket tells after a wait whether the
 * same vessel is still held, and a QPointer whether the store still exists.
 */
#include "Maintenance/MaintStore.h"

#include "Account/AuthStore.h"
#include "Core/APIError.h"
#include "Core/JSONDecode.h"
#include "Core/JSONEncode.h"
#include "Core/JSONWriter.h"
#include "Core/StorageRoot.h"
#include "Maintenance/MaintLogic.h"
#include "Maintenance/MaintVocabulary.h"
#include "Shared/CacheFile.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>

#include <algorithm>
#include <cmath>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

const QString kMaintCacheFolder = u"maintenance"_s;

/** What the file thread read of a vessel's cache. */
struct MaintCacheRead
{
    // Stays empty when the file is missing, too large, unreadable or does not decode; modified is
    // set only together with it.
    std::optional<MaintSnapshot> log;
    QDateTime modified;
};

/** Replaces, in place, every record whose key matches; true when one changed. */
template<typename T, typename Match>
bool maintReplace(std::vector<T> &list, const T &record, Match matches)
{
    bool changed = false;
    for (T &element : list) {
        // A record equal to the one held does not count as a change, so mutate() neither signals
        // nor, with the cache in order, writes the file again.
        if (matches(element) && !(element == record)) {
            element = record;
            changed = true;
        }
    }
    return changed;
}

// Matches on the id that was asked for. When no record has it any more, nothing is inserted and
// the result is false.
template<typename T>
bool maintReplaceId(std::vector<T> &list, const QString &id, const T &record)
{
    return maintReplace(list, record, [&](const T &element) { return element.id == id; });
}

template<typename T, typename Match>
bool maintRemove(std::vector<T> &list, Match matches)
{
    // False when nothing matched, so deleting a record the log no longer holds causes no signal.
    return std::erase_if(list, matches) > 0;
}

template<typename T>
bool maintRemoveId(std::vector<T> &list, const QString &id)
{
    return maintRemove(list, [&](const T &element) { return element.id == id; });
}

template<typename T>
bool maintInsertFront(std::vector<T> &list, T record)
{
    // New records go to the front of their list, and an insertion always counts as a change.
    list.insert(list.begin(), std::move(record));
    return true;
}


/** Waits for a cache write of the file thread and hands its outcome back on the main thread. */
QCoro::Task<> maintAwaitWrite(QFuture<AtomicFile::WriteError> writing, std::function<void(AtomicFile::WriteError)> done)
{
    // Both parameters are taken by value, because this coroutine runs on after the persist() call
    // that started it has returned.
    const AtomicFile::WriteError outcome = co_await writing;
    done(outcome);
}

} // namespace

MaintStore::MaintStore(APIClient &api, Clock &clock, StorageRoot &storage, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_clock(clock)
    , m_storage(storage)
    , m_writeFile([](const QString &path, const QByteArray &bytes, AtomicFile::WriteError *error) {
        return AtomicFile::write(path, bytes, error);
    })
{
}

MaintStore::~MaintStore()
{
    // The QPointers held by running tasks still point here until the QObject part is destroyed, so
    // it is the bumped generation that keeps tasks resumed by the cancels from changing the log.
    m_generation.bump();
    // The map is emptied before the loop because a resumed task calls endCall(), which erases from
    // m_calls and would disturb a walk over it.
    for (auto &[id, token] : std::exchange(m_calls, {}))
        token.cancel();
}

MaintStore &MaintStore::shared()
{
    // Made at the first call and not deleted here. The callback given to AuthStore empties the log
    // on each of its resets; its weak pointer makes it do nothing once the store is gone.
    static MaintStore *instance = [] {
        auto *created = new MaintStore(APIClient::shared(), Clock::shared(), StorageRoot::shared());
        QPointer<MaintStore> weak(created);
        AuthStore::shared().onReset([weak] {
            if (weak)
                weak->reset();
        });
        return created;
    }();
    return *instance;
}

// Gives an empty log when none is held, so readers need no test, but they cannot tell "not loaded"
// from "nothing recorded". The reference shows whatever the snapshot becomes, so an index or
// element taken from it does not outlast the next change.
const MaintSnapshot &MaintStore::data() const
{
    static const MaintSnapshot empty;
    return m_snapshot ? *m_snapshot : empty;
}

QString MaintStore::cachePath(const QString &vesselId) const
{
    // One file per vessel. The id passes through safeName() because it becomes part of a file
    // name.
    return m_storage.directory(kMaintCacheFolder) + u'/' + CacheFile::safeName(vesselId) + u".json"_s;
}

namespace {

// The cache is written straight to text, member by member in the records' order: a tree of the
// whole log would cost the file thread many times the writing itself. The text decodes as the
// records' toJSON() does: the same members, absent optionals left out.

void maintMember(JSONWriter &w, QStringView key, const QString &text)
{
    w.key(key);
    w.string(text);
}

void maintMember(JSONWriter &w, QStringView key, double number)
{
    w.key(key);
    w.number(number);
}

void maintMember(JSONWriter &w, QStringView key, bool flag)
{
    w.key(key);
    w.boolean(flag);
}

template<typename T>
void maintMember(JSONWriter &w, QStringView key, const std::optional<T> &value)
{
    // Neither key nor value is written for an absent optional: the key alone would leave the JSON
    // broken. A held value goes to the overload of its own type.
    if (value)
        maintMember(w, key, *value);
}

void maintWrite(JSONWriter &w, const MaintRequiredItem &i)
{
    w.beginObject();
    maintMember(w, u"id", i.id);
    maintMember(w, u"name", i.name);
    maintMember(w, u"acquired", i.acquired);
    maintMember(w, u"purchaseUrl", i.purchaseUrl);
    w.endObject();
}

void maintWrite(JSONWriter &w, const MaintTicket &t)
{
    w.beginObject();
    maintMember(w, u"id", t.id);
    maintMember(w, u"vesselId", t.vesselId);
    maintMember(w, u"title", t.title);
    maintMember(w, u"description", t.description);
    maintMember(w, u"category", MaintVocabulary::rawValue(t.category));
    maintMember(w, u"priority", MaintVocabulary::rawValue(t.priority));
    maintMember(w, u"status", MaintVocabulary::rawValue(t.status));
    maintMember(w, u"dueDate", t.dueDate);
    maintMember(w, u"dueEngineHours", t.dueEngineHours);
    maintMember(w, u"estimatedHours", t.estimatedHours);
    maintMember(w, u"actualHours", t.actualHours);
    // The cents held are written as an amount in euros, here and in the other records that carry
    // money.
    maintMember(w, u"estimatedCost", t.estimatedCost.euros());
    // The material is nested in its ticket, as in the record itself, and not listed apart.
    w.key(u"requiredItems");
    w.beginArray();
    for (const MaintRequiredItem &item : t.requiredItems)
        maintWrite(w, item);
    w.endArray();
    maintMember(w, u"createdAt", t.createdAt);
    maintMember(w, u"updatedAt", t.updatedAt);
    maintMember(w, u"completedAt", t.completedAt);
    w.endObject();
}

void maintWrite(JSONWriter &w, const MaintEvent &e)
{
    w.beginObject();
    maintMember(w, u"id", e.id);
    maintMember(w, u"vesselId", e.vesselId);
    maintMember(w, u"ticketId", e.ticketId);
    maintMember(w, u"title", e.title);
    maintMember(w, u"category", MaintVocabulary::rawValue(e.category));
    maintMember(w, u"performedAt", e.performedAt);
    maintMember(w, u"engineHours", e.engineHours);
    maintMember(w, u"laborHours", e.laborHours);
    maintMember(w, u"cost", e.cost.euros());
    maintMember(w, u"notes", e.notes);
    maintMember(w, u"createdAt", e.createdAt);
    w.endObject();
}

void maintWrite(JSONWriter &w, const MaintInvoice &i)
{
    w.beginObject();
    maintMember(w, u"id", i.id);
    maintMember(w, u"vesselId", i.vesselId);
    maintMember(w, u"ticketId", i.ticketId);
    maintMember(w, u"eventId", i.eventId);
    maintMember(w, u"vendor", i.vendor);
    maintMember(w, u"invoiceNumber", i.invoiceNumber);
    maintMember(w, u"invoiceDate", i.invoiceDate);
    maintMember(w, u"category", MaintVocabulary::rawValue(i.category));
    maintMember(w, u"amount", i.amount.euros());
    maintMember(w, u"family", MaintVocabulary::rawValue(i.family));
    maintMember(w, u"documentUrl", i.documentUrl);
    maintMember(w, u"notes", i.notes);
    maintMember(w, u"createdAt", i.createdAt);
    w.endObject();
}

void maintWrite(JSONWriter &w, const MaintShoppingItem &i)
{
    w.beginObject();
    maintMember(w, u"id", i.id);
    maintMember(w, u"vesselId", i.vesselId);
    maintMember(w, u"ticketId", i.ticketId);
    maintMember(w, u"name", i.name);
    maintMember(w, u"note", i.note);
    maintMember(w, u"acquired", i.acquired);
    maintMember(w, u"purchaseUrl", i.purchaseUrl);
    maintMember(w, u"createdAt", i.createdAt);
    maintMember(w, u"updatedAt", i.updatedAt);
    w.endObject();
}

void maintWrite(JSONWriter &w, const MaintBudget &b)
{
    w.beginObject();
    // The year is written directly: an int passed to maintMember() would convert equally well to
    // double or bool, and the call would be ambiguous.
    w.key(u"year");
    w.integer(b.year);
    maintMember(w, u"amount", b.amount.euros());
    maintMember(w, u"updatedAt", b.updatedAt);
    w.endObject();
}

void maintWrite(JSONWriter &w, const MaintBudgetLine &l)
{
    w.beginObject();
    w.key(u"year");
    w.integer(l.year);
    maintMember(w, u"family", MaintVocabulary::rawValue(l.family));
    maintMember(w, u"amount", l.amount.euros());
    maintMember(w, u"updatedAt", l.updatedAt);
    w.endObject();
}

// An empty list is written as an empty array, so its key is present in any case. The maintWrite()
// overload is picked by the record type.
template<typename T>
void maintWriteList(JSONWriter &w, QStringView key, const std::vector<T> &list)
{
    w.key(key);
    w.beginArray();
    for (const T &record : list)
        maintWrite(w, record);
    w.endArray();
}

} // namespace

// Runs on the file thread and reads nothing but the log passed in. An empty result means failure
// and never an empty log, which still encodes as an object with six empty arrays. The count of
// skipped records is not written.
QByteArray MaintStore::encodeCache(const MaintSnapshot &log)
{
    // An estimate of the text's length: 50 tickets, 30 events and 20 invoices give 60,000 + 20,000
    // + 1,024 = 81,024. The other lists have no term of their own.
    JSONWriter w(qsizetype(log.tickets.size()) * 1200 + qsizetype(log.events.size() + log.invoices.size()) * 400 + 1024);
    w.beginObject();
    maintWriteList(w, u"tickets", log.tickets);
    maintWriteList(w, u"events", log.events);
    maintWriteList(w, u"invoices", log.invoices);
    maintWriteList(w, u"shoppingItems", log.shoppingItems);
    maintWriteList(w, u"budgets", log.budgets);
    maintWriteList(w, u"budgetLines", log.budgetLines);
    w.endObject();
    // A number that is not finite makes the text "null": such a log is not written at all.
    return w.failed() ? QByteArray() : w.take();
}

// ---- State ----

void MaintStore::setVesselId(std::optional<QString> id)
{
    if (m_vesselId == id)
        return;
    m_vesselId = std::move(id);
    Q_EMIT vesselIdChanged();
}

void MaintStore::setSnapshot(std::optional<MaintSnapshot> snapshot)
{
    // The logs themselves are compared only when both sides hold one; two absent logs are equal. A
    // reload that brings back the same records therefore signals nothing, and the lists built on
    // the log are not reset.
    if (m_snapshot.has_value() == snapshot.has_value() && (!m_snapshot || *m_snapshot == *snapshot))
        return;
    m_snapshot = std::move(snapshot);
    Q_EMIT snapshotChanged();
}

void MaintStore::setStale(bool stale)
{
    if (m_isStale == stale)
        return;
    m_isStale = stale;
    Q_EMIT isStaleChanged();
}

void MaintStore::setCachedAt(const QDateTime &at)
{
    // Validity is compared as well, so going from a time to none, or back, always counts as a
    // change.
    if (m_cachedAt == at && m_cachedAt.isValid() == at.isValid())
        return;
    m_cachedAt = at;
    Q_EMIT cachedAtChanged();
}

void MaintStore::setError(const QString &text)
{
    if (m_error == text)
        return;
    m_error = text;
    Q_EMIT errorChanged();
}

void MaintStore::setSaveError(const QString &text)
{
    if (m_saveError == text)
        return;
    m_saveError = text;
    Q_EMIT saveErrorChanged();
}

// A count and not a flag, because loads can overlap when the vessel is switched during one: the
// count goes 1, 2, 1, 0. The signal goes out only when isLoading() flips, and max() keeps the
// count from going below zero.
void MaintStore::countLoad(int delta)
{
    const bool was = isLoading();
    m_loadCount = std::max(0, m_loadCount + delta);
    if (isLoading() != was)
        Q_EMIT isLoadingChanged();
}

void MaintStore::countBusy(int delta)
{
    // Counted in the same way as loads, but only for writes that perform() was asked to show as
    // busy.
    const bool was = busy();
    m_busyCount = std::max(0, m_busyCount + delta);
    if (busy() != was)
        Q_EMIT busyChanged();
}

CancelToken MaintStore::startCall(quint64 &id)
{
    // Each request gets an id of its own. The token copy kept in m_calls is the one cancelled by a
    // vessel switch, reset() or the destructor; the caller passes the other on to its request.
    id = ++m_nextCall;
    CancelToken token;
    m_calls.emplace(id, token);
    return token;
}

void MaintStore::endCall(quint64 id)
{
    // Erasing an id that is no longer there does nothing, so a task may call this after the map
    // was emptied.
    m_calls.erase(id);
}

void MaintStore::reset()
{
    // The running calls are taken out before they are cancelled: a cancel resumes their tasks at once.
    m_generation.bump();
    for (auto &[id, token] : std::exchange(m_calls, {}))
        token.cancel();
    // A failed cache write concerned the vessel being let go; there is nothing left to write
    // again.
    m_cacheDirty = false;
    setVesselId(std::nullopt);
    setSnapshot(std::nullopt);
    setError({});
    setSaveError({});
    setStale(false);
    setCachedAt({});
}

// ---- Loading and cache ----

void MaintStore::checkOwnership(const MaintSnapshot &log, const QString &vesselId)
{
    // One record of another vessel refuses the whole log. Budgets and budget lines are not
    // compared here.
    const auto foreign = [&](const auto &list) {
        return std::any_of(list.begin(), list.end(), [&](const auto &record) { return record.vesselId != vesselId; });
    };
    if (foreign(log.tickets) || foreign(log.events) || foreign(log.invoices) || foreign(log.shoppingItems))
        throw APIError::decoding(u"maintenance log of another vessel"_s);
    const bool empty = log.tickets.empty() && log.events.empty() && log.invoices.empty()
        && log.shoppingItems.empty() && log.budgets.empty() && log.budgetLines.empty();
    // An empty log is a valid answer unless records were skipped: none read and 3 skipped throws,
    // none read and none skipped passes, 1 read and 3 skipped passes too. Throwing makes load()
    // keep the log it holds instead of replacing it with nothing.
    if (empty && log.skipped > 0)
        throw APIError::decoding(u"maintenance log without one readable record"_s);
}

QCoro::Task<> MaintStore::loadCache(QString vesselId, Generation::Ticket ticket)
{
    const QPointer<MaintStore> self(this);
    // Worked out before the switch of threads, so the job below captures the path alone and never
    // touches the store, which may be gone when it runs.
    const QString path = cachePath(vesselId);
    QFuture<MaintCacheRead> reading = m_storage.onFileThread([path] {
        MaintCacheRead read;
        const QFileInfo info(path);
        if (!info.isFile())
            return read;
        // A file this large is no log of ours: it is moved aside, and the server's copy awaited.
        if (info.size() > kMaxCacheBytes) {
            CacheFile::setAside(path);
            return read;
        }
        const std::optional<QByteArray> bytes = CacheFile::read(path);
        if (!bytes)
            return read;
        try {
            read.log = JSONDecode::record<MaintSnapshot>(*bytes);
            // The file's own time becomes the age shown for the cached log.
            read.modified = info.lastModified();
        } catch (const std::exception &) {
            // Kept beside it for a look, never overwritten by the next write.
            CacheFile::setAside(path);
        }
        return read;
    });
    MaintCacheRead read = co_await reading;
    // The ticket is the caller's, taken before the read: a switch or a sign-out meanwhile makes it
    // outdated, and the log read is dropped.
    if (!self || !m_generation.isCurrent(ticket) || !read.log)
        co_return;
    // A fetch or a write that landed meanwhile is newer than the file.
    if (m_snapshot)
        co_return;
    // The stale flag is left alone; load() settles it once the server has answered or failed.
    setSnapshot(std::move(read.log));
    setCachedAt(read.modified);
}

QCoro::Task<> MaintStore::load(QString vesselId)
{
    const QPointer<MaintStore> self(this);
    // Each return below that finds the store alive has to count this load down again, or
    // isLoading() would stay on.
    countLoad(+1);
    if (!m_vesselId || *m_vesselId != vesselId) {
        // From here on, replies asked for under the previous vessel find their ticket outdated and
        // change nothing. The bump comes before the cancels, which resume those tasks at once.
        m_generation.bump();
        for (auto &[id, token] : std::exchange(m_calls, {}))
            token.cancel();
        m_cacheDirty = false;
        // The id changes before the log is emptied, so whoever listens to snapshotChanged already
        // reads the new vessel.
        setVesselId(vesselId);
        setSnapshot(std::nullopt);
        setError({});
        setSaveError({});
        // Awaited before the request is sent, so the cached log can be on screen during the whole
        // fetch.
        QCoro::Task<> reading = loadCache(vesselId, m_generation.ticket());
        co_await std::move(reading);
        if (!self)
            co_return;
    } else if (m_cacheDirty) {
        // Loading the same vessel again is also a new try at a cache write that failed.
        persist();
    }
    // Taken after the file read, so it would be current even if the vessel had changed during it.
    // That is why the ids are compared again just below.
    const Generation::Ticket ticket = m_generation.ticket();
    if (!m_vesselId || *m_vesselId != vesselId) {
        // Signed out or switched again while the file was read.
        countLoad(-1);
        co_return;
    }
    quint64 call = 0;
    const CancelToken cancel = startCall(call);
    std::optional<MaintSnapshot> fetched;
    std::optional<APIError> failure;
    try {
        MaintSnapshot log = co_await MaintAPI::fetch(m_api, vesselId, cancel);
        // Checked before anything held is touched: a refused log goes the way of a failed request,
        // and the current one stays.
        checkOwnership(log, vesselId);
        fetched = std::move(log);
    } catch (...) {
        failure = APIClient::mapped(std::current_exception());
    }
    if (!self)
        co_return;
    endCall(call);
    if (!m_generation.isCurrent(ticket)) {
        countLoad(-1);
        co_return;
    }
    if (fetched) {
        // The fetched log replaces the one held in full, and the load time comes from the store's
        // clock. Fresh data also takes away an earlier error text.
        setSnapshot(std::move(fetched));
        setStale(false);
        setCachedAt(QDateTime::fromMSecsSinceEpoch(m_clock.epochMs()));
        setError({});
        persist();
    } else if (failure->kind() != APIError::Kind::Cancelled) {
        // A cancelled fetch changes neither flag nor text. After any other failure the log is
        // stale if there is one; with nothing held there is nothing to be out of date.
        setStale(m_snapshot.has_value());
        // A network failure with a log on screen gives no error text, the stale flag being enough.
        // Without a log it gives kUnavailableText. Any other failure shows its own description, or
        // kUnavailableText when that is empty.
        if (!(m_snapshot && failure->isNetworkFailure())) {
            const QString description = failure->localizedDescription();
            setError(failure->isNetworkFailure() || description.isEmpty() ? kUnavailableText : description);
        }
    }
    countLoad(-1);
}

void MaintStore::persist()
{
    if (!m_vesselId || !m_snapshot)
        return;
    const QString folder = m_storage.directory(kMaintCacheFolder);
    const QString path = cachePath(*m_vesselId);
    // The copy shares its texts with the log held; encoding and writing happen on the file thread.
    auto log = std::make_shared<const MaintSnapshot>(*m_snapshot);
    // Copied, like the paths and the log, so that the job on the file thread needs nothing from
    // the store.
    const FileWriter writer = m_writeFile;
    // With writes 4 and 5 both under way, the outcome of 4 no longer matches m_persistCount and is
    // ignored; 5 alone decides whether the cache is dirty.
    const quint64 order = ++m_persistCount;
    const Generation::Ticket ticket = m_generation.ticket();
    QFuture<AtomicFile::WriteError> writing = m_storage.onFileThread([folder, path, log, writer] {
        // Starts as a failure, so that a folder that cannot be made or a log that cannot be
        // encoded is reported without further code.
        AtomicFile::WriteError error = AtomicFile::WriteError::Failed;
        if (!AtomicFile::makeFolder(folder))
            return error;
        const QByteArray bytes = encodeCache(*log);
        if (bytes.isEmpty())
            return error;
        // Cleared for the writer to fill in. A writer that returns false without naming a cause
        // still counts as failed.
        error = AtomicFile::WriteError::None;
        if (!writer(path, bytes, &error) && error == AtomicFile::WriteError::None)
            error = AtomicFile::WriteError::Failed;
        return error;
    });
    const QPointer<MaintStore> self(this);
    Async::spawn(maintAwaitWrite(std::move(writing), [self, order, ticket](AtomicFile::WriteError outcome) {
        // Only the latest write of the vessel still held tells: an older one was replaced by it.
        if (!self || order != self->m_persistCount || !self->m_generation.isCurrent(ticket))
            return;
        // A dirty cache makes the next accepted write, or the next load of this vessel, write the
        // file again even if the log did not change. A success clears the message of the earlier
        // failure.
        self->m_cacheDirty = outcome != AtomicFile::WriteError::None;
        self->setSaveError(self->m_cacheDirty ? AtomicFile::failureText(outcome, kSaveFailedText) : QString());
    }));
}

// ---- The write frame ----

std::optional<QString> MaintStore::writeFailureText(const APIError &error, const QString &failureText)
{
    // Server and offline errors speak for themselves, a cancelled request says nothing, and the
    // rest get the sentence of the action that failed. With no text returned, perform() leaves the
    // error shown as it is.
    switch (error.kind()) {
    case APIError::Kind::Server:
    case APIError::Kind::Offline:
        return error.localizedDescription();
    case APIError::Kind::Cancelled:
        return std::nullopt;
    default:
        return failureText;
    }
}

void MaintStore::mutate(const Change &change)
{
    // A write can be accepted while no log is held, for example after a failed first load. An
    // empty log is then created to take the change, and its creation alone counts as one.
    const bool created = !m_snapshot;
    if (created)
        m_snapshot.emplace();
    // The log is edited in place, so no comparison takes place here: a change that wrongly
    // returned false would leave the views and the file behind.
    const bool changed = change(*m_snapshot) || created;
    if (changed)
        Q_EMIT snapshotChanged();
    if (changed || m_cacheDirty)
        persist();
}

QCoro::Task<MaintSnapshot> MaintStore::refetch(QString vesselId)
{
    const QPointer<MaintStore> self(this);
    quint64 call = 0;
    const CancelToken cancel = startCall(call);
    std::optional<MaintSnapshot> log;
    std::exception_ptr failure;
    try {
        log = co_await MaintAPI::fetch(m_api, vesselId, cancel);
    } catch (...) {
        // Kept and thrown again further down, so that the call is unregistered on success and
        // failure alike.
        failure = std::current_exception();
    }
    if (self)
        endCall(call);
    if (failure)
        std::rethrow_exception(failure);
    checkOwnership(*log, vesselId);
    // The log is handed to the caller and not stored here: perform() applies it, after its own
    // check of the generation.
    co_return std::move(*log);
}

QCoro::Task<MaintStore::Step> MaintStore::reread(QString vesselId, Change accepted)
{
    std::optional<MaintSnapshot> log;
    try {
        log = co_await refetch(vesselId);
    } catch (...) {
        const APIError error = APIClient::mapped(std::current_exception());
        // A cancel ends the write without applying anything. Any other failure of the second fetch
        // is swallowed, because the write itself did succeed.
        if (error.kind() == APIError::Kind::Cancelled)
            throw error;
    }
    // The server's full state could not be had: the single accepted change is applied and the log
    // is marked stale.
    if (!log)
        co_return Step{std::move(accepted), true};
    // Shared, so that copies of the change all refer to one log. The log is moved out when it
    // differs from the one held, so the change is good for a single run, which is what perform()
    // gives it.
    auto whole = std::make_shared<MaintSnapshot>(std::move(*log));
    co_return Step{[whole](MaintSnapshot &s) {
                       if (s == *whole)
                           return false;
                       s = std::move(*whole);
                       return true;
                   },
                   false};
}

QCoro::Task<bool> MaintStore::perform(QString failureText, bool showBusy, QString chain, Body body)
{
    // Without a vessel nothing is sent, and no message is set.
    if (!m_vesselId)
        co_return false;
    const QPointer<MaintStore> self(this);
    const QString vesselId = *m_vesselId;
    const Generation::Ticket ticket = m_generation.ticket();
    if (showBusy)
        countBusy(+1);
    // Writes on one record go one after the other, each once the previous one ended.
    const QString chainKey = chain.isEmpty() ? QString() : QString::number(ticket) + u'|' + chain;
    // The key starts with the generation ticket, so writes for a newly chosen vessel do not queue
    // behind those of the previous one. Creations pass an empty chain and wait for no one.
    if (!chainKey.isEmpty()) {
        // first is the next turn to hand out, second the turn being served. Three writes on one
        // ticket get 0, 1 and 2; the end of the first makes second 1 and lets the next one in.
        // When second reaches 3, equal to first, the entry is erased.
        const quint64 turn = m_chains[chainKey].first++;
        // Woken by the end of each earlier write of the chain; a store gone wakes no one.
        while (m_chains[chainKey].second != turn) {
            ChainTurn next{this, &chainKey};
            co_await next;
        }
    }
    bool ok = false;
    std::optional<QString> failure;
    // The vessel may have changed during the wait for the turn. The request is then not sent at
    // all, but the turn must still be passed on below.
    if (m_generation.isCurrent(ticket)) {
        try {
            QCoro::Task<Step> running = body(vesselId);
            Step step = co_await std::move(running);
            // A write the server accepted for a vessel no longer held changes nothing here and
            // returns false.
            if (self && m_generation.isCurrent(ticket)) {
                mutate(step.change);
                // A step without a stale value leaves the flag as it was; only reread() gives one.
                if (step.stale)
                    setStale(*step.stale);
                ok = true;
            }
        } catch (...) {
            failure = writeFailureText(APIClient::mapped(std::current_exception()), failureText);
        }
    }
    if (!self)
        co_return false;
    if (!chainKey.isEmpty()) {
        auto &turns = m_chains[chainKey];
        // Reached after failures too: a turn not passed on would hold up the later writes on this
        // record for good.
        if (++turns.second == turns.first)
            m_chains.erase(chainKey);
        // Each waiter looks whether its turn came, and waits again if not. They are taken out
        // first: those that wait again register anew.
        std::vector<std::coroutine_handle<>> waiting;
        if (const auto found = m_chainWaiters.find(chainKey); found != m_chainWaiters.end()) {
            waiting = std::move(found->second);
            m_chainWaiters.erase(found);
        }
        // resume() runs the waiting write right here, up to its next suspension, and that code may
        // lead to the store's destruction; hence the test that follows.
        for (std::coroutine_handle<> each : waiting)
            each.resume();
        if (!self)
            co_return false;
    }
    // A reply for a vessel no longer held tells nothing about the one shown now.
    if (m_generation.isCurrent(ticket)) {
        if (ok)
            setError({});
        else if (failure)
            setError(*failure);
    }
    // Counted down even when the vessel has changed, because the matching +1 was counted
    // regardless of it.
    if (showBusy)
        countBusy(-1);
    co_return ok;
}

// ---- Tickets ----

QCoro::Task<bool> MaintStore::saveTicket(std::optional<QString> editing, MaintFields input)
{
    const QPointer<MaintStore> self(this);
    // A new ticket has no id to queue on, so creations are not chained.
    const QString chain = editing ? u"ticket:"_s + *editing : QString();
    Body body = [this, self, editing, input](QString vesselId) -> QCoro::Task<Step> {
        // Read at this write's turn: the state the writes before it left.
        std::optional<MaintStatus> previous;
        bool known = false;
        if (editing) {
            const auto &tickets = data().tickets;
            const auto it = std::find_if(tickets.begin(), tickets.end(),
                                         [&](const MaintTicket &t) { return t.id == *editing; });
            // known stays false when the edited ticket is not in the log, which keeps "status
            // unknown" apart from "was not done".
            if (it != tickets.end())
                previous = it->status, known = true;
        }
        MaintTicket saved;
        if (editing)
            saved = co_await MaintAPI::patchTicket(m_api, vesselId, *editing, input);
        else
            saved = co_await MaintAPI::createTicket(m_api, vesselId, input);
        // The code below goes on using this, so a store gone during the request has to end the
        // task here.
        if (!self)
            throw CancelledError();
        // The change to make in the log held: the server's version takes the place of the edited
        // ticket, or a new one goes in front.
        Change mirror;
        if (editing)
            mirror = [id = *editing, saved](MaintSnapshot &s) { return maintReplaceId(s.tickets, id, saved); };
        else
            mirror = [saved](MaintSnapshot &s) { return maintInsertFront(s.tickets, saved); };
        // A ticket that becomes done brings the whole log in again instead of this one record.
        // Open to done does so, as does a ticket created done or one whose earlier status is
        // unknown; done to done only replaces the record.
        if (saved.status == MaintStatus::done && (!known || previous != MaintStatus::done)) {
            QCoro::Task<Step> rereading = reread(vesselId, std::move(mirror));
            co_return co_await std::move(rereading);
        }
        co_return Step{std::move(mirror), std::nullopt};
    };
    QCoro::Task<bool> writing = perform(u"Impossible d’enregistrer le ticket."_s, true, chain, std::move(body));
    co_return co_await std::move(writing);
}

QCoro::Task<> MaintStore::updateTicketInline(MaintTicket ticket, MaintFields fields)
{
    const QPointer<MaintStore> self(this);
    bool becomesDone = false;
    if (const auto status = fields.find(u"status"_s); status != fields.end()) {
        const std::optional<QString> word = status->second.asString();
        if (const auto next = word ? MaintVocabulary::from<MaintStatus>(*word) : std::nullopt) {
            // Measured against the ticket as the caller passed it, not against the log at the
            // write's turn.
            becomesDone = ticket.status != MaintStatus::done && *next == MaintStatus::done;
            // The completion time always travels with the status: done keeps the time the ticket
            // already had, or takes the current one, and any other status sends null. A word that
            // is no known status leaves the fields as they are.
            fields.insert_or_assign(u"completedAt"_s,
                                    *next == MaintStatus::done
                                        ? JSONValue(ticket.completedAt.value_or(double(m_clock.epochMs())))
                                        : JSONValue(nullptr));
        }
    }
    Body body = [this, self, ticket, fields, becomesDone](QString vesselId) -> QCoro::Task<Step> {
        MaintTicket saved = co_await MaintAPI::patchTicket(m_api, vesselId, ticket.id, fields);
        if (!self)
            throw CancelledError();
        Change mirror = [id = ticket.id, saved](MaintSnapshot &s) { return maintReplaceId(s.tickets, id, saved); };
        if (becomesDone) {
            QCoro::Task<Step> rereading = reread(vesselId, std::move(mirror));
            co_return co_await std::move(rereading);
        }
        co_return Step{std::move(mirror), std::nullopt};
    };
    // Not shown as busy, but chained under the same key as saveTicket(), so an inline change and a
    // full save of one ticket reach the server in the order they were asked.
    QCoro::Task<bool> writing = perform(u"La mise à jour du ticket a échoué."_s, false, u"ticket:"_s + ticket.id,
                                        std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> MaintStore::advance(MaintTicket ticket)
{
    // Sends the status only; updateTicketInline() adds the completion time that goes with it.
    MaintFields fields{{u"status"_s, JSONValue(MaintVocabulary::rawValue(MaintLogic::nextStatus(ticket.status)))}};
    QCoro::Task<> updating = updateTicketInline(std::move(ticket), std::move(fields));
    co_await std::move(updating);
}

QCoro::Task<> MaintStore::reprioritize(MaintTicket ticket, MaintPriority priority)
{
    // Choosing the priority the ticket already has sends no request.
    if (priority == ticket.priority)
        co_return;
    MaintFields fields{{u"priority"_s, JSONValue(MaintVocabulary::rawValue(priority))}};
    QCoro::Task<> updating = updateTicketInline(std::move(ticket), std::move(fields));
    co_await std::move(updating);
}

QCoro::Task<> MaintStore::deleteTicket(QString ticketId)
{
    Body body = [this, ticketId](QString vesselId) -> QCoro::Task<Step> {
        co_await MaintAPI::deleteTicket(m_api, vesselId, ticketId);
        // Only the ticket leaves the log. Events, invoices and shopping items that name it keep
        // its id, and the shopping list then shows a dash for its title.
        co_return Step{[ticketId](MaintSnapshot &s) { return maintRemoveId(s.tickets, ticketId); }, std::nullopt};
    };
    QCoro::Task<bool> writing = perform(u"La suppression a échoué."_s, true, u"ticket:"_s + ticketId, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> MaintStore::setRequiredItem(MaintTicket ticket, MaintRequiredItem item, bool acquired)
{
    const QPointer<MaintStore> self(this);
    Body body = [this, self, ticket, item, acquired](QString vesselId) -> QCoro::Task<Step> {
        // From the ticket as the last accepted write left it, so quick ticks of several items all hold.
        std::vector<MaintRequiredItem> items = ticket.requiredItems;
        // The request carries the whole list of material. If a and b are ticked quickly, the write
        // for b starts after a's was applied, finds a already true here and sends both as true;
        // the list passed in would set a back to false. That list serves only when the ticket has
        // left the log.
        const auto &tickets = data().tickets;
        if (const auto held = std::find_if(tickets.begin(), tickets.end(),
                                           [&](const MaintTicket &t) { return t.id == ticket.id; });
            held != tickets.end())
            items = held->requiredItems;
        for (MaintRequiredItem &each : items) {
            if (each.id == item.id)
                each.acquired = acquired;
        }
        MaintFields fields{{u"requiredItems"_s, JSONEncode::value(items)}};
        MaintTicket saved = co_await MaintAPI::patchTicket(m_api, vesselId, ticket.id, std::move(fields));
        if (!self)
            throw CancelledError();
        co_return Step{[id = ticket.id, saved](MaintSnapshot &s) { return maintReplaceId(s.tickets, id, saved); },
                       std::nullopt};
    };
    QCoro::Task<bool> writing = perform(u"Impossible de mettre à jour le matériel du ticket."_s, false,
                                        u"ticket:"_s + ticket.id, std::move(body));
    co_await std::move(writing);
}

// ---- Interventions, invoices, shopping items, budgets ----

QCoro::Task<bool> MaintStore::saveEvent(std::optional<QString> editing, MaintFields input, bool completeTicket)
{
    const QPointer<MaintStore> self(this);
    Body body = [this, self, editing, input, completeTicket](QString vesselId) -> QCoro::Task<Step> {
        // Editing replaces the record alone: the ticket's hours and status are adjusted only when
        // an event is created.
        if (editing) {
            MaintEvent saved = co_await MaintAPI::patchEvent(m_api, vesselId, *editing, input);
            co_return Step{[id = *editing, saved](MaintSnapshot &s) { return maintReplaceId(s.events, id, saved); },
                           std::nullopt};
        }
        MaintFields fields = input;
        fields.insert_or_assign(u"completeTicket"_s, JSONValue(completeTicket));
        MaintEvent saved = co_await MaintAPI::createEvent(m_api, vesselId, std::move(fields));
        if (!self)
            throw CancelledError();
        const double now = double(m_clock.epochMs());
        co_return Step{[saved, now, completeTicket](MaintSnapshot &s) {
                           maintInsertFront(s.events, saved);
                           // The rest repeats on the linked ticket what the new event entails,
                           // without another fetch. An event without a ticket ends here, already
                           // inserted.
                           if (!saved.ticketId)
                               return true;
                           for (MaintTicket &ticket : s.tickets) {
                               if (ticket.id != *saved.ticketId)
                                   continue;
                               // A ticket with 2.5 hours and an event of 1.5 end at 4. Without
                               // completeTicket, a ticket already done stays done and any other
                               // goes to in progress.
                               ticket.actualHours += saved.laborHours;
                               ticket.updatedAt = now;
                               if (completeTicket) {
                                   ticket.status = MaintStatus::done;
                                   ticket.completedAt = now;
                               } else if (ticket.status != MaintStatus::done) {
                                   ticket.status = MaintStatus::inProgress;
                               }
                           }
                           return true;
                       },
                       std::nullopt};
    };
    const QString chain = editing ? u"event:"_s + *editing : QString();
    QCoro::Task<bool> writing = perform(u"L’enregistrement a échoué."_s, true, chain, std::move(body));
    co_return co_await std::move(writing);
}

QCoro::Task<> MaintStore::deleteEvent(QString eventId)
{
    Body body = [this, eventId](QString vesselId) -> QCoro::Task<Step> {
        co_await MaintAPI::deleteEvent(m_api, vesselId, eventId);
        co_return Step{[eventId](MaintSnapshot &s) { return maintRemoveId(s.events, eventId); }, std::nullopt};
    };
    QCoro::Task<bool> writing = perform(u"La suppression a échoué."_s, true, u"event:"_s + eventId, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<bool> MaintStore::saveInvoice(std::optional<QString> editing, MaintFields input, std::optional<Document> file)
{
    Body body = [this, editing, input, file](QString vesselId) -> QCoro::Task<Step> {
        MaintFields fields = input;
        if (file) {
            QString url;
            // A document that went up during an earlier, failed try is used again, provided it was
            // uploaded for this same vessel.
            if (file->uploaded && file->uploaded->vesselId == vesselId && !file->uploaded->url.isEmpty()) {
                url = file->uploaded->url;
            } else {
                url = co_await MaintAPI::uploadDocument(m_api, vesselId, file->data, file->contentType);
                // Noted before the invoice is sent, so the address survives a failure of that
                // request and the next try finds it. The holder is shared with the caller.
                if (file->uploaded)
                    *file->uploaded = Upload{vesselId, url};
            }
            // Takes the place of any document address already present in the fields.
            fields.insert_or_assign(u"documentUrl"_s, JSONValue(url));
        }
        if (editing) {
            MaintInvoice saved = co_await MaintAPI::patchInvoice(m_api, vesselId, *editing, std::move(fields));
            co_return Step{[id = *editing, saved](MaintSnapshot &s) { return maintReplaceId(s.invoices, id, saved); },
                           std::nullopt};
        }
        MaintInvoice saved = co_await MaintAPI::createInvoice(m_api, vesselId, std::move(fields));
        co_return Step{[saved](MaintSnapshot &s) { return maintInsertFront(s.invoices, saved); }, std::nullopt};
    };
    const QString chain = editing ? u"invoice:"_s + *editing : QString();
    QCoro::Task<bool> writing = perform(u"Impossible d’enregistrer la facture."_s, true, chain, std::move(body));
    co_return co_await std::move(writing);
}

void MaintStore::discardDocument(Upload upload)
{
    // The lambda captures nothing and receives its values as parameters, which the coroutine
    // keeps; captures would vanish with the temporary lambda at the end of this statement. The API
    // client is held by reference and has to outlive the request.
    Async::spawn([](APIClient &api, Upload document) -> QCoro::Task<> {
        try {
            co_await MaintAPI::deleteDocument(api, document.vesselId, document.url);
        } catch (const APIError &) {
            // Left on the server: nothing names it, and nothing is lost.
        }
    }(m_api, std::move(upload)));
}

QCoro::Task<> MaintStore::deleteInvoice(QString invoiceId)
{
    Body body = [this, invoiceId](QString vesselId) -> QCoro::Task<Step> {
        co_await MaintAPI::deleteInvoice(m_api, vesselId, invoiceId);
        co_return Step{[invoiceId](MaintSnapshot &s) { return maintRemoveId(s.invoices, invoiceId); }, std::nullopt};
    };
    QCoro::Task<bool> writing =
        perform(u"La suppression a échoué."_s, true, u"invoice:"_s + invoiceId, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<bool> MaintStore::addShoppingItem(QString name, QString note, QString purchaseUrl,
                                              std::optional<QString> ticketId)
{
    MaintFields fields{{u"name"_s, JSONValue(name)},
                       {u"note"_s, JSONValue(note)},
                       {u"purchaseUrl"_s, JSONValue(purchaseUrl)},
                       {u"ticketId"_s, ticketId ? JSONValue(*ticketId) : JSONValue(nullptr)},
                       {u"acquired"_s, JSONValue(false)}};
    Body body = [this, fields](QString vesselId) -> QCoro::Task<Step> {
        MaintShoppingItem saved = co_await MaintAPI::createShoppingItem(m_api, vesselId, fields);
        co_return Step{[saved](MaintSnapshot &s) { return maintInsertFront(s.shoppingItems, saved); }, std::nullopt};
    };
    // Shown as busy, which is what keeps the quick-add card from sending the same item twice.
    QCoro::Task<bool> writing = perform(u"Impossible d’ajouter l’article."_s, true, QString(), std::move(body));
    co_return co_await std::move(writing);
}

QCoro::Task<> MaintStore::updateShoppingItem(MaintShoppingItem item, MaintFields fields)
{
    Body body = [this, id = item.id, fields](QString vesselId) -> QCoro::Task<Step> {
        MaintShoppingItem saved = co_await MaintAPI::patchShoppingItem(m_api, vesselId, id, fields);
        co_return Step{[id, saved](MaintSnapshot &s) { return maintReplaceId(s.shoppingItems, id, saved); }, std::nullopt};
    };
    // Not busy, so ticking an item leaves the quick-add card usable. The chain makes a second tick
    // of the same item wait for the first.
    QCoro::Task<bool> writing =
        perform(u"Impossible de modifier l’article."_s, false, u"shopping:"_s + item.id, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> MaintStore::deleteShoppingItem(QString itemId)
{
    Body body = [this, itemId](QString vesselId) -> QCoro::Task<Step> {
        co_await MaintAPI::deleteShoppingItem(m_api, vesselId, itemId);
        co_return Step{[itemId](MaintSnapshot &s) { return maintRemoveId(s.shoppingItems, itemId); }, std::nullopt};
    };
    // Shares its chain with updateShoppingItem(), so a tick still on its way ends before the
    // deletion is sent.
    QCoro::Task<bool> writing =
        perform(u"Impossible de supprimer l’article."_s, true, u"shopping:"_s + itemId, std::move(body));
    co_await std::move(writing);
}

QCoro::Task<bool> MaintStore::saveBudget(int year, MaintMoney amount)
{
    // Refused before any request. Zero and kMaxCents itself are accepted; a negative amount or one
    // cent more is not.
    if (amount < MaintMoney() || amount.cents > MaintMoney::kMaxCents) {
        setError(kBudgetAmountText);
        co_return false;
    }
    Body body = [this, year, amount](QString vesselId) -> QCoro::Task<Step> {
        MaintBudget saved = co_await MaintAPI::putBudget(m_api, vesselId, year, amount);
        co_return Step{[year, saved](MaintSnapshot &s) {
                           // The year is the key here: the old budget is taken out before the new
                           // one goes in, so the log keeps one per year.
                           maintRemove(s.budgets, [&](const MaintBudget &b) { return b.year == year; });
                           return maintInsertFront(s.budgets, saved);
                       },
                       std::nullopt};
    };
    QCoro::Task<bool> writing = perform(u"Budget invalide."_s, true, u"budget:"_s + QString::number(year), std::move(body));
    co_return co_await std::move(writing);
}

QCoro::Task<bool> MaintStore::saveBudgetLine(int year, MaintExpenseFamily family, MaintMoney amount)
{
    if (amount < MaintMoney() || amount.cents > MaintMoney::kMaxCents) {
        setError(kBudgetAmountText);
        co_return false;
    }
    Body body = [this, year, family, amount](QString vesselId) -> QCoro::Task<Step> {
        MaintBudgetLine saved = co_await MaintAPI::putBudgetLine(m_api, vesselId, year, family, amount);
        co_return Step{[year, family, saved](MaintSnapshot &s) {
                           // A line is known by its year and family together; the year's other
                           // families stay untouched.
                           maintRemove(s.budgetLines, [&](const MaintBudgetLine &l) {
                               return l.year == year && l.family == family;
                           });
                           return maintInsertFront(s.budgetLines, saved);
                       },
                       std::nullopt};
    };
    // The family makes this chain differ from the one saveBudget() uses for the same year, so the
    // total and the lines do not wait for one another.
    const QString chain = u"budget:"_s + QString::number(year) + u':' + MaintVocabulary::rawValue(family);
    QCoro::Task<bool> writing = perform(u"Budget de catégorie invalide."_s, true, chain, std::move(body));
    co_return co_await std::move(writing);
}

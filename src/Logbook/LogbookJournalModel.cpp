/*
 * Holds the journal of one outing for a vessel and keeps it in step with the server, a disk copy
 * and the entries still waiting in the outbox. `attach` names the vessel and starts `load` and
 * then `loadPosts`; saves and removals that succeed load again, while profile and voyage changes
 * are patched into the held journal. Network and disk waits are coroutines, so the model may be
 * gone or bound to another vessel when one resumes: each checks a QPointer, then a ticket or the
 * vessel id, before touching members. State changes go through the setters at the end, which emit
 * the signals. `exportPDF` chains the voyage save, the map, the layout and the file writes.
 */
#include "Logbook/LogbookJournalModel.h"

#include "Core/APIClient.h"
#include "Core/APIError.h"
#include "Core/JSONEncode.h"
#include "Core/StorageRoot.h"
#include "Logbook/LogbookAPI.h"
#include "Logbook/LogbookExport.h"
#include "Logbook/LogbookOutbox.h"
#include "Logbook/LogbookRows.h"
#include "Logbook/LogbookRules.h"
#include "Logbook/LogbookStore.h"
#include "Core/AtomicFile.h"
#include "Core/PoolWork.h"
#include "Core/PrivateFolder.h"
#include "Shared/CacheFile.h"

#include <QtCore/QPointer>

#include <exception>

#include <algorithm>

namespace {

/** The French text of a failed write: the error's own, else the fallback. */
QString journalFailureText(std::exception_ptr error, const QString &fallback)
{
    const auto text = APIClient::mapped(std::move(error)).errorDescription();
    return text && !text->isEmpty() ? *text : fallback;
}

/** A crew line counts when its name holds more than spaces and tabs. */
bool hasCrewName(const LogbookCrewMember &member)
{
    // An empty name has no character to match, so it does not count either; "  " fails and " A"
    // passes.
    return std::any_of(member.name.begin(), member.name.end(), [](QChar c) { return c != u' ' && c != u'\t'; });
}

/** What the journal's disk copy gave. */
struct CachedJournalRead
{
    std::optional<LogbookJournal> journal;
    /** The copy was there but did not decode, and was moved aside. */
    bool setAside = false;
};

/**
 * The cached journal of `path`, read and decoded off the main thread; none when missing or not
 * a journal. One that does not decode is moved aside (CacheFile::setAside), never left for the
 * next reply to write over: it may be the only copy of a journal the server lost.
 */
QCoro::Task<CachedJournalRead> readCachedJournal(QString path)
{
    // Tasks are awaited from named locals: temporaries in an await expression are not safe with GCC 12.
    QCoro::Task<CachedJournalRead> reading = PoolWork::run([path]() -> CachedJournalRead {
        // A missing file and an empty one both return the default result, with no journal and
        // `setAside` false, so neither raises a notice.
        const auto bytes = AtomicFile::read(path);
        if (!bytes || bytes->isEmpty())
            return {}; // nothing worth keeping
        try {
            return {LogbookJournal::decode(*bytes)};
        } catch (...) {
            // `setAside` carries what the move reported, so the caller mentions a moved copy only
            // when there is one.
            return {std::nullopt, CacheFile::setAside(path)};
        }
    });
    CachedJournalRead read = co_await std::move(reading);
    co_return read;
}

/** Writes a cache file off the main thread; a failure leaves the old copy. */
QCoro::Task<> writeJournalCache(QString path, QByteArray bytes)
{
    // The write result is dropped on purpose with the cast: callers treat the cache as optional
    // and go on without it.
    QCoro::Task<> writing = PoolWork::run([path, bytes = std::move(bytes)] { (void)AtomicFile::write(path, bytes); });
    co_await std::move(writing);
}

} // namespace

// Delegates to the constructor below with the shared services, and with the "logbook" folder under
// the storage root as the cache folder.
LogbookJournalModel::LogbookJournalModel(LogbookOuting outing, QObject *parent)
    : LogbookJournalModel(std::move(outing),
                          Services{APIClient::shared(), LogbookOutbox::shared(), LogbookStore::shared(), Clock::shared(),
                                   StorageRoot::shared().root() + QStringLiteral("/logbook")},
                          parent)
{
}

LogbookJournalModel::LogbookJournalModel(LogbookOuting outing, Services services, QObject *parent)
    : QObject(parent)
    , m_outing(std::move(outing))
    , m_services(std::move(services))
{
}

// The outing's id, such as "nav:42" for a navigation window, else "day:" and the day key. It names
// the cache files and is sent with the journal and voyage requests, so changing its form would
// orphan the copies on disk.
QString LogbookJournalModel::scope() const
{
    return m_outing.id();
}

// The time window in epoch milliseconds that the journal, its entries and the posts share. A
// navigation window is taken as it is; a day is widened to its calendar bounds, but not past the
// present.
std::pair<qint64, qint64> LogbookJournalModel::range() const
{
    if (m_outing.navigationId)
        return {m_outing.startTs, m_outing.endTs};
    const auto dayStart = LogbookDates::dayDate(m_outing.day, 0, 0, 0, 0);
    const auto dayEnd = LogbookDates::dayDate(m_outing.day, 23, 59, 59, 999);
    // A day key that gives no date falls back to the outing's own start and end.
    if (!dayStart || !dayEnd)
        return {m_outing.startTs, m_outing.endTs};
    const qint64 now = m_services.clock.epochMs();
    // The outing's own times are never cut off. For an outing from 08:00 to 13:30 seen at 14:00,
    // the start is min(00:00, 08:00) = 00:00 and the end max(min(23:59:59.999, 14:00), 13:30) =
    // 14:00; seen the next day, the end is 23:59:59.999.
    return {std::min(LogbookDates::ms(*dayStart), m_outing.startTs),
            std::max(std::min(LogbookDates::ms(*dayEnd), now), m_outing.endTs)};
}

// Tells whether the end of the window still moves with the clock. A navigation window has a fixed
// end, and a day key without a date counts as finished.
bool LogbookJournalModel::underWay() const
{
    if (m_outing.navigationId)
        return false;
    const auto dayEnd = LogbookDates::dayDate(m_outing.day, 23, 59, 59, 999);
    return dayEnd && m_services.clock.epochMs() < LogbookDates::ms(*dayEnd);
}

bool LogbookJournalModel::multiDay() const
{
    const auto [start, end] = range();
    return !LogbookDates::sameDay(start, end);
}

// The held entries joined with the vessel's pending ones for the current window. It is computed on
// each call, so it follows the outbox and the clock; without a vessel there is no outbox to ask
// and the held entries come back as they are.
std::vector<LogbookEntry> LogbookJournalModel::entries() const
{
    static const std::vector<LogbookEntry> kNone;
    const std::vector<LogbookEntry> &held = m_journal ? m_journal->entries : kNone;
    if (!m_vesselId)
        return held;
    const auto [start, end] = range();
    return LogbookRows::entries(held, m_services.outbox.pendingEntries(*m_vesselId), start, end);
}

QString LogbookJournalModel::title() const
{
    return m_outing.name ? *m_outing.name : LogbookDates::longDate(m_outing.startTs);
}

// Vessel, scope and cadence are all part of the name, because the same outing read every 6 hours
// and every 4 hours gives two different journals. Vessel "v1", scope "nav:42" and cadence 6 give
// "journal-v1-nav:42-6.json".
QString LogbookJournalModel::cacheFileFor(const QString &vesselId, int cadence) const
{
    return LogbookCache::url(m_services.cacheFolder, QStringLiteral("journal-") + vesselId + u'-' + scope() + u'-'
                                                         + QString::number(cadence) + QStringLiteral(".json"));
}

// The file that keeps the end fixed by an export of a day under way. It has the same key as the
// journal's cache file, with its own prefix so that neither overwrites the other.
QString LogbookJournalModel::periodFileFor(const QString &vesselId, int cadence) const
{
    return LogbookCache::url(m_services.cacheFolder, QStringLiteral("export-") + vesselId + u'-' + scope() + u'-'
                                                         + QString::number(cadence) + QStringLiteral(".json"));
}

QString LogbookJournalModel::cacheFile() const
{
    return cacheFileFor(m_vesselId.value_or(QString()), m_cadence);
}

// Keyed by vessel alone: the file holds the vessel's whole list of posts, which other outings of
// that vessel can read too.
QString LogbookJournalModel::postsFile() const
{
    return LogbookCache::url(m_services.cacheFolder,
                             QStringLiteral("posts-") + m_vesselId.value_or(QString()) + QStringLiteral(".json"));
}

// Binds the model to a vessel, a source and a cadence, then loads the journal and the posts one
// after the other. An empty vessel id means no vessel, and both loads then end at once.
QCoro::Task<> LogbookJournalModel::attach(QString vesselId, QString source, int cadence)
{
    std::optional<QString> vessel = vesselId.isEmpty() ? std::nullopt : std::optional(vesselId);
    if (vessel != m_vesselId) {
        // Replies still on their way belong to the other vessel.
        m_loads.bump();
        m_postLoads.bump();
    }
    m_vesselId = std::move(vessel);
    m_source = std::move(source);
    setCadenceValue(cadence);
    const QPointer<LogbookJournalModel> self(this);
    // Taken before the first wait, so that a `cancel` during `load` keeps the posts from being
    // requested at all.
    const auto bind = m_binds.ticket();
    co_await load();
    if (self && m_binds.isCurrent(bind))
        co_await loadPosts();
}

// Makes the results of running loads stale instead of stopping their requests: a reply that still
// arrives is written to the cache but no longer changes the model. The third counter stops an
// `attach` that is between its two loads.
void LogbookJournalModel::cancel()
{
    m_loads.bump();
    m_postLoads.bump();
    m_binds.bump();
}

// Shows the disk copy first when nothing is held yet, then asks the server and replaces it. Of
// several overlapping loads only the last one started may change the model, since each bumps the
// counter before taking its ticket.
QCoro::Task<> LogbookJournalModel::load()
{
    if (!m_vesselId) {
        setLoading(false); // nothing to wait for: no spinner without end
        co_return;
    }
    const QPointer<LogbookJournalModel> self(this);
    m_loads.bump();
    const auto ticket = m_loads.ticket();
    // Vessel and cadence are copied before the first wait, because `attach` or `setCadence` may
    // change the members while this load is suspended.
    const QString vesselId = *m_vesselId;
    const int cadence = m_cadence;
    // The reply is kept under the cadence it was asked for, whatever is chosen meanwhile.
    const QString cacheFile = cacheFileFor(vesselId, cadence);
    setError(std::nullopt);
    std::optional<QString> asideText;
    // A journal already held is at least as useful as the disk copy, so a reload goes straight to
    // the server.
    if (!m_journal) {
        CachedJournalRead cached = co_await readCachedJournal(cacheFile);
        // The pointer is tested first: when the model is gone, `m_loads` must not be read.
        if (!self || !m_loads.isCurrent(ticket))
            co_return;
        if (cached.setAside) {
            asideText = kSetAsideText;
            // Shown while the request is still running. A successful reply does not clear it, so
            // the notice stays until the next load resets the error.
            setError(asideText);
        }
        // A copy of another cadence is not this journal.
        if (cached.journal && cached.journal->cadence == cadence && !m_journal) {
            // The copy is shown, marked as cached, while the server is asked.
            setJournal(std::move(cached.journal));
            setIsCached(true);
        }
    }
    // Worked out after the disk read, so the window of a day under way ends at the time of the
    // request.
    const auto [start, end] = range();
    const std::optional<QString> source = m_source;
    const QString scopeText = scope();
    std::optional<std::pair<LogbookJournal, QByteArray>> reply;
    std::exception_ptr failure;
    try {
        reply = co_await LogbookAPI::journal(m_services.client, vesselId, start, end, cadence, source, scopeText);
    } catch (...) {
        // Only kept here: a coroutine may not await inside a handler, and the model has to be
        // checked before the error is shown.
        failure = std::current_exception();
    }
    // Written before the ticket check, so a reply overtaken by a newer load still refreshes its
    // own file. Only locals are used up to the check, as the model may already be gone.
    if (reply)
        co_await writeJournalCache(cacheFile, reply->second);
    if (!self || !m_loads.isCurrent(ticket))
        co_return;
    if (reply) {
        setJournal(std::move(reply->first));
        setIsCached(false);
    } else if (m_journal) {
        // The journal shown stays and is marked as cached; the failure itself is not reported,
        // since there is something to read.
        setIsCached(true);
    } else {
        const QString text = journalFailureText(failure, kUnavailableText);
        // With nothing to show, the failure is reported, after the notice of the moved copy if
        // there was one, so that the second text does not hide the first.
        setError(asideText ? *asideText + u' ' + text : text);
    }
    // Reached only by the load whose ticket is current; an overtaken one has returned above and
    // leaves the flag to its successor.
    setLoading(false);
}

std::vector<TrackPost> LogbookJournalModel::postsInRange(std::vector<TrackPost> posts) const
{
    // Named members rather than a structured binding: clang 14 cannot capture one in a lambda.
    const auto window = range();
    // Both ends belong to the window: for 1000 to 2000, posts at 1000 and 2000 stay and one at
    // 2001 goes.
    std::erase_if(posts, [window](const TrackPost &post) {
        return post.capturedAt < window.first || post.capturedAt > window.second;
    });
    return posts;
}

// Fetches the vessel's posts, or reads their disk copy when the request fails, and keeps those of
// the outing's window. If both fail, the list becomes empty and no error is set.
QCoro::Task<> LogbookJournalModel::loadPosts()
{
    if (!m_vesselId)
        co_return;
    const QPointer<LogbookJournalModel> self(this);
    m_postLoads.bump();
    const auto ticket = m_postLoads.ticket();
    const QString file = postsFile();
    std::optional<std::vector<TrackPost>> fetched;
    try {
        fetched = co_await m_services.client.trackPosts(*m_vesselId);
    } catch (...) {
        // the moments come from their disk copy
    }
    std::vector<TrackPost> posts;
    if (fetched) {
        posts = std::move(*fetched);
        QByteArray bytes = JSONEncode::value(posts).data();
        // The list is stored before it is filtered; storing only this window's posts would empty
        // the copy for the vessel's other outings.
        co_await writeJournalCache(file, std::move(bytes));
    } else {
        QCoro::Task<std::vector<TrackPost>> reading = PoolWork::run([file]() -> std::vector<TrackPost> {
            const auto bytes = AtomicFile::read(file);
            if (!bytes)
                return {};
            try {
                return JSONDecode::list<TrackPost>(*bytes);
            } catch (...) {
                // An unreadable copy counts as no posts, and unlike the journal's it is left in
                // place.
                return {};
            }
        });
        posts = co_await std::move(reading);
    }
    if (!self || !m_postLoads.isCurrent(ticket))
        co_return;
    setPosts(postsInRange(std::move(posts)));
}

// Changes the cadence, remembers it in the store and loads the journal again; choosing the current
// value does nothing.
QCoro::Task<> LogbookJournalModel::setCadence(int hours)
{
    if (hours == m_cadence)
        co_return;
    setCadenceValue(hours);
    m_services.store.setCadence(hours);
    // `load` only ever lowers this flag, so it has to be raised here for the wait to show.
    setLoading(true);
    co_await load();
}

// The starting values for a new entry: the end of the window or the present, whichever is earlier,
// with the position and instruments of the nearest recorded point. With no point within the
// tolerance, the position stays unset and the snapshot is taken from a null point.
LogbookEntryContext LogbookJournalModel::context(const std::vector<LogbookHistoryPoint> &points) const
{
    LogbookEntryContext context;
    context.timestamp = std::min(range().second, m_services.clock.epochMs());
    const auto nearest = LogbookRules::nearestPoint(points, context.timestamp, kMatchToleranceMs);
    if (nearest) {
        context.lat = nearest->lat;
        context.lng = nearest->lng;
    }
    context.snapshot = LogbookRules::telemetrySnapshot(nearest ? &*nearest : nullptr);
    context.origin = LogbookEntryOrigin::replay;
    return context;
}

// Creates an entry through the outbox, or updates `editing` directly on the server. Returns
// nothing on success and the text to show on failure; without a vessel it does nothing and also
// returns nothing.
QCoro::Task<std::optional<QString>> LogbookJournalModel::save(LogbookEntryDraft draft,
                                                              std::optional<LogbookEntry> editing,
                                                              std::vector<LogbookHistoryPoint> points)
{
    if (!m_vesselId)
        co_return std::nullopt;
    const QPointer<LogbookJournalModel> self(this);
    const QString vesselId = *m_vesselId;
    // An edit is compared with the entry's own time, a new entry with the time `context` gives
    // now.
    const qint64 reference = editing ? editing->occurredAt : context(points).timestamp;
    if (draft.occurredAt != reference) {
        // Moved in time: the position and instruments are those recorded at the new time.
        const auto nearest = LogbookRules::nearestPoint(points, draft.occurredAt, kMatchToleranceMs);
        // Without a recorded point near the new time the position is cleared, as the old one would
        // belong to another moment.
        draft.lat = nearest ? std::optional(nearest->lat) : std::nullopt;
        draft.lng = nearest ? std::optional(nearest->lng) : std::nullopt;
        // Overwrites the snapshot's keys one by one; other details in the draft are kept.
        for (auto &[key, value] : LogbookRules::telemetrySnapshot(nearest ? &*nearest : nullptr))
            draft.details.insert_or_assign(key, std::move(value));
    }
    try {
        if (editing)
            (void)co_await LogbookAPI::updateEntry(m_services.client, vesselId, *editing, std::move(draft));
        else
            (void)co_await m_services.outbox.create(vesselId, std::move(draft), false);
    } catch (...) {
        co_return journalFailureText(std::current_exception(), kSaveFailedText);
    }
    // Reloads only if the model still shows the vessel that was written to; the write itself
    // stands either way.
    if (self && m_vesselId == vesselId)
        co_await load();
    co_return std::nullopt;
}

// Discards a pending entry through the outbox and deletes any other on the server. Unlike `save`
// it catches nothing: a failure reaches the caller, and the journal is not reloaded.
QCoro::Task<> LogbookJournalModel::remove(LogbookEntry entry, QString reason)
{
    if (!m_vesselId)
        co_return;
    const QPointer<LogbookJournalModel> self(this);
    const QString vesselId = *m_vesselId;
    if (entry.pending)
        (void)co_await m_services.outbox.discard(vesselId, std::move(entry), std::move(reason));
    else
        (void)co_await LogbookAPI::deleteEntry(m_services.client, vesselId, std::move(entry), std::move(reason));
    if (self && m_vesselId == vesselId)
        co_await load();
}

// Asks the server for the entry's revisions, whatever the held journal contains; failures reach
// the caller, and without a vessel the list is empty.
QCoro::Task<std::vector<LogbookEntryRevision>> LogbookJournalModel::revisions(LogbookEntry entry)
{
    if (!m_vesselId)
        co_return {};
    co_return co_await LogbookAPI::revisions(m_services.client, *m_vesselId, entry.id);
}

// Saves the vessel's profile and returns the text of a failure, or nothing. The journal is patched
// in place rather than loaded again.
QCoro::Task<std::optional<QString>> LogbookJournalModel::saveProfile(LogbookVesselProfile profile)
{
    if (!m_vesselId)
        co_return std::nullopt;
    const QPointer<LogbookJournalModel> self(this);
    const QString vesselId = *m_vesselId;
    LogbookVesselProfile stored;
    try {
        stored = co_await LogbookAPI::putProfile(m_services.client, vesselId, std::move(profile));
    } catch (...) {
        co_return journalFailureText(std::current_exception(), kSaveFailedText);
    }
    // The profile is already stored on the server, so a model that moved on still reports success
    // and just skips the patch.
    if (!self || m_vesselId != vesselId || !m_journal)
        co_return std::nullopt;
    LogbookJournal journal = *m_journal;
    journal.profile = stored;
    // The decoded field and the raw reply must change together, because an export writes the raw
    // data to the cache file. What the server returned is used, not what was sent.
    journal.raw.set(QStringLiteral("profile"), stored.toJSON());
    setJournal(std::move(journal));
    co_return std::nullopt;
}

// Saves the outing's voyage sheet. A failure does not reach the caller: the sheet goes into the
// held journal with `saved` false, so an export made offline still prints it.
QCoro::Task<> LogbookJournalModel::saveVoyage(LogbookVoyageSheet sheet)
{
    if (!m_vesselId)
        co_return;
    const QPointer<LogbookJournalModel> self(this);
    const QString vesselId = *m_vesselId;
    // Nameless crew lines are dropped before sending, so the server and the local fallback get the
    // same crew.
    std::erase_if(sheet.crew, [](const LogbookCrewMember &member) { return !hasCrewName(member); });
    std::optional<std::pair<LogbookVoyageState, JSONValue>> stored;
    const QString scopeText = scope();
    try {
        // The sheet is passed without a move, as the fallback below still needs it when the
        // request fails.
        stored = co_await LogbookAPI::putVoyage(m_services.client, vesselId, scopeText, sheet);
    } catch (...) {
        // kept on board: the journal shows the sheet as not saved
    }
    if (!self || m_vesselId != vesselId || !m_journal)
        co_return;
    LogbookJournal journal = *m_journal;
    if (stored)
        journal.setVoyage(stored->first, stored->second);
    else
        journal.setVoyage(LogbookVoyageState{std::move(sheet), false, std::nullopt}, std::nullopt);
    setJournal(std::move(journal));
}

QCoro::Task<LogbookJournalModel::ExportResult>
LogbookJournalModel::exportPDF(LogbookVoyageSheet sheet, std::vector<LogbookTracePoint> trace,
                               std::function<void(const QString &)> progress, CancelToken cancel)
{
    if (!m_journal || !m_vesselId)
        throw APIError::notFound();
    const QPointer<LogbookJournalModel> self(this);
    const QString vesselId = *m_vesselId;
    // The model, its vessel and the caller's wish are checked after every wait: a sheet closed,
    // a page left or a sign-out stops the export before anything else is touched or written.
    const auto goOn = [&self, &vesselId, &cancel] {
        if (!self || self->m_vesselId != vesselId || !self->m_journal)
            throw CancelledError();
        cancel.throwIfCancelled();
    };
    // Copied at the start, since the model may be gone when a later step needs these.
    const ExportServices services = m_exportServices;
    const auto report = [&progress](const QString &text) {
        if (progress)
            progress(text);
    };

    report(LogbookExport::kSavingText);
    co_await saveVoyage(std::move(sheet));
    goOn();

    report(LogbookExport::kMappingText);
    // A copy taken after the sheet was put in, so the map's markers and the document describe the
    // same journal even if a load replaces the held one meanwhile.
    const LogbookJournal journal = *m_journal;
    LogbookMapImage::Services map = services.map.value_or(LogbookMapImage::Services{
        &m_services.client, StorageRoot::shared().directory(LogbookMapImage::kCacheFolderName),
        LogbookTileSource::current()});
    std::optional<LogbookMapImage::Rendered> rendered;
    try {
        rendered = co_await LogbookMapImage::render(std::move(trace), LogbookExport::markers(journal.entries),
                                                    LogbookMapImage::kFrameWidth, LogbookMapImage::kFrameHeight,
                                                    LogbookMapImage::kReserveTop, std::move(map), cancel);
    } catch (const CancelledError &) {
        // Cancelling must end the export; without this handler the next one would treat it as a
        // missing map and go on.
        throw;
    } catch (...) {
        rendered.reset(); // the document goes without its map
    }
    goOn();

    report(LogbookExport::kLayingOutText);
    LogbookPDFInput input;
    input.title = title();
    input.journal = journal;
    if (rendered)
        input.mapImage = rendered->image;
    // Read once, so the date printed on the document and the time used to fix the end are the same
    // instant.
    const qint64 now = m_services.clock.epochMs();
    input.generatedAt = QDateTime::fromMSecsSinceEpoch(now);
    input.timeZone = QTimeZone::systemTimeZone();
    const QString folder = services.folder.isEmpty() ? LogbookExport::defaultFolder() : services.folder;
    const QString name = LogbookPDF::fileName(journal.profile.name, journal.start);
    const QString cacheFile = cacheFileFor(vesselId, journal.cadence);
    // A day under way ends "now": its end is fixed here, and kept for the next export.
    const std::optional<QString> periodFile = underWay() ? std::optional(periodFileFor(vesselId, journal.cadence))
                                                           : std::nullopt;
    // The worker's exception is thrown again here, as it was.
    struct Built
    {
        LogbookPDFDocument document;
        LogbookJournal journal;
    };
    QCoro::Task<Built> building = PoolWork::run([input = std::move(input), build = services.build, periodFile,
                                                 now]() mutable -> Built {
        if (periodFile) {
            const auto bytes = AtomicFile::read(*periodFile);
            const auto kept = bytes ? LogbookExportPeriod::read(*bytes) : std::nullopt;
            // Replaces the journal before the layout, so the document is built with the fixed end
            // and the same journal goes back to the caller.
            input.journal = LogbookExport::fixEnd(input.journal, input.title, kept, now).first;
        }
        // Braces evaluate their elements from left to right, so the document is built before the
        // journal is moved out of `input`.
        return {build ? build(input) : LogbookPDF::build(input), std::move(input.journal)};
    });
    Built built = co_await std::move(building);
    const LogbookPDFDocument &document = built.document;
    goOn();

    // The file is written off the main thread; nothing is written once the export was left.
    // The journal's cache then holds what the document printed (the sheet just saved, a fixed
    // end), so the cache file gives the printed fingerprint back.
    QCoro::Task<QString> writing =
        PoolWork::run([folder, name, data = document.data, cacheFile, periodFile, printed = built.journal.raw.data(),
                       kept = LogbookExportPeriod{built.journal.end, document.fingerprint}.encode()] {
            // The document goes first: if this throws, neither the journal's cache nor the kept
            // period is touched. The two writes after it are optional, and their results are
            // ignored.
            QString path = PrivateFolder::write(folder, name, data);
            (void)AtomicFile::write(cacheFile, printed);
            if (periodFile)
                (void)AtomicFile::write(*periodFile, kept);
            return path;
        });
    const QString path = co_await std::move(writing);
    // From here the file exists, so a change of vessel no longer fails the export; it only keeps
    // the printed journal out of the model.
    if (self && self->m_vesselId == vesselId)
        setJournal(std::move(built.journal));
    std::optional<double> coverage;
    // Stays empty when the map failed, which lets the status tell a missing map from one with a
    // known coverage.
    if (rendered)
        coverage = rendered->coverage;
    co_return ExportResult{path, document.fingerprint, LogbookExport::status(coverage)};
}

// Emits on every call, without comparing: a reload that brings an equal journal still notifies its
// listeners.
void LogbookJournalModel::setJournal(std::optional<LogbookJournal> journal)
{
    m_journal = std::move(journal);
    Q_EMIT journalChanged();
}

void LogbookJournalModel::setPosts(std::vector<TrackPost> posts)
{
    if (m_posts == posts)
        return;
    m_posts = std::move(posts);
    Q_EMIT postsChanged();
}

void LogbookJournalModel::setLoading(bool value)
{
    if (m_loading == value)
        return;
    m_loading = value;
    Q_EMIT loadingChanged();
}

void LogbookJournalModel::setIsCached(bool value)
{
    if (m_isCached == value)
        return;
    m_isCached = value;
    Q_EMIT isCachedChanged();
}

void LogbookJournalModel::setError(std::optional<QString> value)
{
    if (m_error == value)
        return;
    m_error = std::move(value);
    Q_EMIT errorChanged();
}

// Changes the value and notifies, nothing more. `attach` uses it so that binding a vessel does not
// write the cadence back to the store.
void LogbookJournalModel::setCadenceValue(int hours)
{
    if (m_cadence == hours)
        return;
    m_cadence = hours;
    Q_EMIT cadenceChanged();
}

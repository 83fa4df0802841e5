/*
 * Keeps the man-overboard entries of the selected vessel, gets alerts and closings to the server,
 * and follows the drift of the active alert. New drafts go to a queue on disk, then deliver posts
 * them oldest first, while a one-second loop retries saves, polls the server and updates the
 * estimate. Changes to the shown entries pass through setEntries, which also maintains the alert's
 * age and the stored copy of the open alert. A generation ticket taken before a wait tells whether
 * the account and vessel are still the same after it, and a QPointer tells whether the journal
 * still exists.
 */
#include "Anchor/MobJournal.h"

#include "Account/AuthStore.h"
#include "Core/APIClient.h"
#include "Core/AtomicFile.h"
#include "Core/Clock.h"
#include "Core/JSONEncode.h"
#include "Shared/CacheFile.h"
#include "Shared/MobTargetStore.h"
#include "Shared/TelemetryStore.h"

#include <QCoro/QCoroSignal>
#include <QtCore/QPointer>
#include <QtCore/QSettings>
#include <QtCore/QUuid>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The folder name used when nobody is signed in, so those drafts stay apart from any account's.
const QString kMobAnonymousScope = u"anonymous"_s;

bool holdsMobId(const std::vector<MobJournalEntry> &entries, const QString &id)
{
    return std::any_of(entries.begin(), entries.end(), [&](const MobJournalEntry &e) { return e.id == id; });
}

void sortMobEntries(std::vector<MobJournalEntry> &entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const MobJournalEntry &a, const MobJournalEntry &b) { return a.occurredAt < b.occurredAt; });
}

// A file that is absent and one that does not decode both give an empty list, so callers cannot
// tell them apart.
template<typename T>
std::vector<T> readMobFile(const QString &path)
{
    const auto bytes = CacheFile::read(path);
    if (!bytes)
        return {};
    try {
        return JSONDecode::list<T>(*bytes);
    } catch (const JSONDecodeError &) {
        return {};
    }
}

/** Half away from zero, to `decimals` places. */
double mobRounded(double value, int decimals)
{
    // For 12.34 and one decimal: 123.4 rounds to 123, giving 12.3.
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

} // namespace

MobJournal::MobJournal(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_clock(m_services.clock ? *m_services.clock : Clock::shared())
{
    // The target depends on both the entries and the estimate, so a change of either publishes it
    // again.
    connect(this, &MobJournal::entriesChanged, this, &MobJournal::publishTarget);
    connect(this, &MobJournal::estimateChanged, this, &MobJournal::publishTarget);
}

MobJournal::~MobJournal()
{
    if (m_loop)
        m_loop->cancel();
    // The target store can outlive this object, so the target is withdrawn here rather than left
    // pointing at an episode nobody follows.
    if (m_services.target)
        m_services.target->setTarget(std::nullopt);
}

MobJournal &MobJournal::shared()
{
    // Created on first use and not deleted by this function. The sign-out callback holds a weak
    // pointer, so it does nothing if the journal has gone.
    static MobJournal *journal = [] {
        Services services;
        services.api = &APIClient::shared();
        services.clock = &Clock::shared();
        services.userId = []() -> std::optional<QString> {
            const auto &user = AuthStore::shared().user();
            return user ? std::optional<QString>(user->id) : std::nullopt;
        };
        services.selectedVesselId = []() -> std::optional<QString> {
            const auto &vessel = AuthStore::shared().selectedVessel();
            return vessel ? std::optional<QString>(vessel->id) : std::nullopt;
        };
        services.boat = [] { return TelemetryStore::shared().boat(); };
        services.serverWindSource = []() -> std::optional<QString> {
            const auto &point = TelemetryStore::shared().serverPoint();
            return point ? point->windSource : std::nullopt;
        };
        services.weather = [](AnchorPoint point, double at) {
            return MobWeather::fetch(MobWeather::pageServices(), point, at);
        };
        services.outboxFolder = CacheFile::dataFolder(u"logbook-outbox"_s);
        services.target = &MobTargetStore::shared();
        auto *created = new MobJournal(std::move(services));
        QPointer<MobJournal> weak(created);
        AuthStore::shared().onReset([weak] {
            if (weak)
                weak->reset();
        });
        return created;
    }();
    return *journal;
}

double MobJournal::nowMs() const
{
    return double(m_clock.epochMs());
}

// The episode's own time: the alert's stamp plus its monotonic age. If the wall clock is set back
// an hour ten minutes after a noon alert, this still says 12:10, so drift and recovery times keep
// moving forward.
double MobJournal::episodeNowMs(const MobJournalEntry &alert) const
{
    return alert.occurredAt + double(alertAgeMs());
}

qint64 MobJournal::alertAgeMs() const
{
    // The age at first sight plus the monotonic time since. An alert first seen 30 000 ms old at
    // monotonic 5 000 is 90 000 ms old at monotonic 65 000. Without a followed alert the age is
    // zero.
    return m_alertAge ? m_alertAge->atSightMs + (m_clock.monotonicMs() - m_alertAge->sightMonotonicMs) : 0;
}

void MobJournal::followAlert()
{
    const std::optional<MobJournalEntry> alert = activeMob();
    if (!alert) {
        m_alertAge.reset();
        return;
    }
    if (m_alertAge && m_alertAge->id == alert->id)
        return; // the same alert, pending or accepted: its age runs on
    // One stamped ahead of this clock (another computer's) starts now.
    const qint64 age = std::max<qint64>(0, m_clock.epochMs() - qint64(std::llround(alert->occurredAt)));
    m_alertAge = AlertAge{alert->id, age, m_clock.monotonicMs()};
}

// MARK: State

void MobJournal::setShowSar(bool show)
{
    if (m_showSar == show)
        return;
    m_showSar = show;
    Q_EMIT showSarChanged();
}

void MobJournal::setPendingDeletion(std::optional<MobJournalEntry> entry)
{
    if (m_pendingDeletion == entry)
        return;
    m_pendingDeletion = std::move(entry);
    Q_EMIT pendingDeletionChanged();
}

void MobJournal::setEntries(std::vector<MobJournalEntry> entries)
{
    // Sorting comes before the comparison, so the same entries at distinct times in another order
    // cause no signal. The age and the stored open alert are brought up to date before the signal,
    // so listeners that ask for the episode's time get the one for the new entries.
    sortMobEntries(entries);
    if (m_entries == entries)
        return;
    m_entries = std::move(entries);
    followAlert();
    keepOpenAlert();
    Q_EMIT entriesChanged();
}

void MobJournal::setBusy(bool busy)
{
    // Alerts, closings and removals may overlap: busy until the last of them ends.
    m_busyCount = std::max(0, m_busyCount + (busy ? 1 : -1));
    if (m_busy == (m_busyCount > 0))
        return;
    m_busy = m_busyCount > 0;
    Q_EMIT busyChanged();
}

void MobJournal::setError(std::optional<QString> text)
{
    if (m_error == text)
        return;
    m_error = std::move(text);
    Q_EMIT errorChanged();
}

void MobJournal::setEstimate(std::optional<MobEstimate> estimate)
{
    if (m_estimate == estimate)
        return;
    m_estimate = std::move(estimate);
    Q_EMIT estimateChanged();
}

std::optional<AnchorPoint> MobJournal::target() const
{
    const auto active = activeMob();
    if (!active)
        return std::nullopt;
    // The drifted position takes precedence over the place where the alert was raised. An alert
    // with neither gives no target.
    if (m_estimate)
        return m_estimate->position;
    return active->position();
}

void MobJournal::publishTarget()
{
    if (!m_services.target)
        return;
    const auto at = target();
    m_services.target->setTarget(at ? std::optional(MobTarget{at->lat, at->lng}) : std::nullopt);
}

std::optional<MobJournalEntry> MobJournal::activeMob() const
{
    return MobRules::activeMob(m_entries);
}

std::vector<MobJournalEntry> MobJournal::mobPoints() const
{
    std::vector<MobJournalEntry> points;
    std::copy_if(m_entries.begin(), m_entries.end(), std::back_inserter(points),
                 [](const MobJournalEntry &e) { return e.isMob() && e.position(); });
    return points;
}

void MobJournal::upsert(const MobJournalEntry &entry)
{
    // Remembers which poll was the latest when this entry changed, so that refresh can keep it if
    // a reply prepared earlier does not contain it. The entry then replaces any with the same id,
    // which keeps ids unique after an upsert.
    m_changedDuringPoll[entry.id] = m_pollSerial;
    std::vector<MobJournalEntry> entries = m_entries;
    std::erase_if(entries, [&](const MobJournalEntry &e) { return e.id == entry.id; });
    entries.push_back(entry);
    setEntries(std::move(entries));
}

// MARK: Files

QString MobJournal::outboxPath(const QString &vesselId) const
{
    // The path has the form folder/user/mob-vessel.json. The user is asked for at each call, so
    // after a change of account the same vessel leads to another file.
    const QString user = m_services.userId ? m_services.userId().value_or(kMobAnonymousScope) : kMobAnonymousScope;
    return m_services.outboxFolder + u'/' + CacheFile::safeName(user) + u"/mob-"_s
        + CacheFile::safeName(vesselId) + u".json"_s;
}

QString MobJournal::refusedPath(const QString &vesselId) const
{
    QString path = outboxPath(vesselId);
    // The 5 is the length of "/mob-", so the word lands right after the prefix: mob-X.json becomes
    // mob-refused-X.json. Searching from the end keeps a similar folder name earlier in the path
    // from matching.
    return path.insert(path.lastIndexOf(u"/mob-"_s) + 5, u"refused-"_s);
}

QString MobJournal::openPath(const QString &vesselId) const
{
    QString path = outboxPath(vesselId);
    return path.insert(path.lastIndexOf(u"/mob-"_s) + 5, u"open-"_s);
}

std::vector<MobJournalDraft> MobJournal::readOutbox(const QString &path)
{
    return readMobFile<MobJournalDraft>(path);
}

std::vector<MobRefusedDraft> MobJournal::readRefused(const QString &path)
{
    return readMobFile<MobRefusedDraft>(path);
}

std::vector<MobJournalEntry> MobJournal::readOpen(const QString &path)
{
    return readMobFile<MobJournalEntry>(path);
}

MobJournal::Queue &MobJournal::queue(const QString &vesselId)
{
    // Queues are keyed by path, hence by user and vessel together. Each one lives behind its own
    // pointer, so the address that deliver and deletePointTask hold across a wait stays good when
    // other queues are added.
    const QString path = outboxPath(vesselId);
    auto it = m_queues.find(path);
    if (it == m_queues.end()) {
        DurableQueueOptions options;
        options.path = path;
        options.refusedPath = refusedPath(vesselId);
        options.refusedItemKey = "draft";
        options.now = [&clock = m_clock] { return clock.epochMs(); };
        it = m_queues.emplace(path, std::make_unique<Queue>(std::move(options))).first;
        (void)it->second->items(); // read at once: a file that does not read says so before any alert
        showFileState(*it->second);
    }
    return *it->second;
}

void MobJournal::showFileState(Queue &held)
{
    // Combines the state of the queue file with that of the open-alert file, since both share one
    // error text. Only the two save errors are cleared when writing works again; a message from
    // the server stays.
    const bool full = held.problem() == DurableQueueFile::Problem::DiskFull || m_openWrite == AtomicFile::WriteError::DiskFull;
    if (held.problem() != DurableQueueFile::Problem::None || m_openWrite != AtomicFile::WriteError::None)
        setError(full ? AtomicFile::kDiskFullText : kSaveFailedText);
    else if (m_error == kSaveFailedText || m_error == AtomicFile::kDiskFullText)
        setError(std::nullopt);
}

void MobJournal::saveAgain()
{
    // Runs on each tick, so a failed write is tried again about once a second between polls,
    // without waiting for the next change to the entries.
    if (m_openWrite != AtomicFile::WriteError::None)
        keepOpenAlert();
    for (const auto &[path, held] : m_queues) {
        if (held->hasUnsavedChanges()) {
            held->save();
            showFileState(*held);
        }
    }
}

void MobJournal::keepOpenAlert()
{
    // Without a bound vessel there is no path, and nothing on disk is touched. reset relies on
    // this to empty the journal without removing the stored alert.
    if (!m_vesselId)
        return;
    // Only what the server holds: pending and refused drafts are the outbox's.
    std::vector<MobJournalEntry> confirmed = m_entries;
    std::erase_if(confirmed, [](const MobJournalEntry &e) { return e.pending == true || e.failure; });
    const std::optional<MobJournalEntry> open = MobRules::activeMob(confirmed);
    // Skips the disk when the stored alert is unchanged, but only if the last write succeeded;
    // otherwise saveAgain could never repeat it.
    if (open == m_openKept && m_openWrite == AtomicFile::WriteError::None)
        return;
    const QString path = openPath(*m_vesselId);
    // Preset to a general failure because the remove call reports no reason of its own. When no
    // alert is open the file is removed instead of being written empty.
    AtomicFile::WriteError error = AtomicFile::WriteError::Failed;
    const bool saved = open ? CacheFile::write(path, JSONEncode::value(std::vector{*open}).data(), &error) : AtomicFile::remove(path);
    // Recorded even when the write failed: m_openKept says what should be on disk, and m_openWrite
    // says whether it got there.
    m_openKept = open;
    m_openWrite = saved ? AtomicFile::WriteError::None : error;
    showFileState(queue(*m_vesselId));
}

std::vector<MobJournalDraft> MobJournal::waitingDrafts(const QString &vesselId)
{
    return queue(vesselId).items();
}

std::vector<MobJournalEntry> MobJournal::localEntries(const QString &vesselId)
{
    const double now = nowMs();
    // Builds what can be shown without the server, in order of precedence: waiting drafts, then
    // refused ones, then the stored open alert. An id already present is skipped, so a waiting
    // draft wins over an older refusal of the same id.
    Queue &held = queue(vesselId);
    std::vector<MobJournalEntry> entries;
    for (const MobJournalDraft &draft : held.items())
        entries.push_back(draft.localEntry(now));
    for (const auto &refused : held.refused()) {
        if (holdsMobId(entries, refused.item.id))
            continue;
        MobJournalEntry entry = refused.item.localEntry(now);
        // A refused entry is no longer pending but carries the server's message. closeTask and
        // deletePointTask recognise it by that message.
        entry.pending = false;
        entry.failure = refused.message;
        entries.push_back(std::move(entry));
    }
    // The alert the server held open when last seen, until a reply says otherwise.
    for (MobJournalEntry &open : readOpen(openPath(vesselId))) {
        if (!holdsMobId(entries, open.id))
            entries.push_back(std::move(open));
    }
    return entries;
}

void MobJournal::dismissRefused(const QString &id)
{
    if (!m_vesselId)
        return;
    Queue &held = queue(*m_vesselId);
    held.dismissRefused(id);
    showFileState(held);
    std::vector<MobJournalEntry> entries = m_entries;
    // Only the failed copy is taken out of the list; an entry with the same id that carries no
    // failure stays.
    std::erase_if(entries, [&](const MobJournalEntry &e) { return e.id == id && e.failure; });
    setEntries(std::move(entries));
}

QString MobJournal::samplesKey(const MobJournalEntry &entry) const
{
    // Both vessel and alert are part of the key, so episodes do not share samples.
    return kSamplesPrefix + m_vesselId.value_or(QString()) + u':' + entry.id;
}

std::vector<MobConditions> MobJournal::readSamples(const MobJournalEntry &entry) const
{
    // A missing record yields no bytes, which ends at the initial sample like an unreadable one
    // does.
    const QByteArray bytes = QSettings().value(samplesKey(entry)).toByteArray();
    try {
        std::vector<MobConditions> list = JSONDecode::list<MobConditions>(bytes);
        // A list with a sample dated before the alert is rejected whole, as it cannot belong to
        // this episode.
        const bool sound = !list.empty()
            && std::all_of(list.begin(), list.end(), [&](const MobConditions &c) { return c.at >= entry.occurredAt; });
        if (sound)
            return list;
    } catch (const JSONDecodeError &) {
        // a corrupt record restarts the episode from its first sample
    }
    return {MobDrift::initial(entry)};
}

// MARK: Binding and loop

void MobJournal::start()
{
    const std::optional<QString> vessel = m_services.selectedVesselId ? m_services.selectedVesselId() : std::nullopt;
    const std::optional<QString> user = m_services.userId ? m_services.userId() : std::nullopt;
    // Rebinds when either the vessel or the account changed. Raising the generation makes replies
    // still under way count as outdated. The vessel must be set, and the stored open alert read,
    // before setEntries, because keepOpenAlert compares against them and would otherwise use the
    // wrong path or rewrite the file needlessly.
    if (vessel != m_vesselId || user != m_boundUser) {
        m_generation.bump();
        m_vesselId = vessel;
        m_boundUser = user;
        m_openKept.reset();
        m_openWrite = AtomicFile::WriteError::None;
        if (const auto kept = vessel ? readOpen(openPath(*vessel)) : std::vector<MobJournalEntry>{}; !kept.empty())
            m_openKept = kept.front();
        setEntries(vessel ? localEntries(*vessel) : std::vector<MobJournalEntry>{});
        // Forgetting the last poll makes the next tick poll at once instead of waiting out the
        // interval.
        m_lastPollAt.reset();
    }
    // At most one loop is held at a time, and none is started without a vessel. Calling start
    // again with the same binding therefore changes nothing.
    if (!m_loop && m_vesselId) {
        m_loop = CancelToken();
        Async::spawn(loop(*m_loop));
    }
}

void MobJournal::reset()
{
    if (m_loop)
        m_loop->cancel();
    m_loop.reset();
    m_generation.bump();
    // The vessel is cleared before the entries. In the reverse order keepOpenAlert would see an
    // empty journal for a bound vessel and delete the stored open alert. Queues and their files
    // are left as they are, so unsent drafts survive a sign-out.
    m_vesselId.reset();
    m_boundUser.reset();
    m_openKept.reset();
    m_openWrite = AtomicFile::WriteError::None;
    setEntries({});
    setEstimate(std::nullopt);
}

QCoro::Task<> MobJournal::loop(CancelToken cancel)
{
    const QPointer<MobJournal> self(this);
    while (self && !cancel.isCancelled()) {
        co_await tick();
        // The journal may have been destroyed or rebound during the tick, so both are checked
        // before any member is used again.
        if (!self || cancel.isCancelled())
            co_return;
        co_await m_clock.sleep(std::chrono::seconds(1), cancel);
    }
}

QCoro::Task<> MobJournal::tick()
{
    const std::optional<QString> vessel = m_services.selectedVesselId ? m_services.selectedVesselId() : std::nullopt;
    const std::optional<QString> user = m_services.userId ? m_services.userId() : std::nullopt;
    if (vessel != m_vesselId || user != m_boundUser) {
        // The old loop is dropped before start, which spawns a new one only when none is held.
        // This tick does no more work for the former binding.
        if (m_loop)
            m_loop->cancel();
        m_loop.reset();
        start();
        co_return;
    }
    const QPointer<MobJournal> self(this);
    saveAgain();
    // The poll interval is measured on the monotonic clock, so a change of the wall clock neither
    // delays nor hurries it.
    if (!m_lastPollAt || m_clock.monotonicMs() - *m_lastPollAt >= kPollIntervalMs)
        co_await refresh();
    // Runs on every tick, also after a failed poll, so the estimate does not depend on the
    // network.
    if (self)
        updateDrift();
}

// MARK: Wire

bool MobJournal::isDefinitive(std::exception_ptr error)
{
    const APIError failure = APIClient::mapped(std::move(error));
    if (failure.kind() == APIError::Kind::NotFound)
        return true;
    const int status = failure.status();
    // Separates a refusal for good from a passing failure. A 422 marks the draft refused, while a
    // server error such as 500 leaves it in the outbox for another attempt.
    return failure.kind() == APIError::Kind::Server && (status == 400 || status == 404 || status == 409 || status == 422);
}

std::pair<qint64, qint64> MobJournal::pollWindow(double t)
{
    // The start is rounded down to a full hour, the end is cut to a whole millisecond. If t less
    // the look-back is 7 500 000 ms, the window starts at 7 200 000, and it keeps that start until
    // the next hour is reached.
    return {qint64(std::floor((t - double(kWindowBackMs)) / 3'600'000.0)) * 3'600'000,
            qint64(std::trunc(t + double(kWindowAheadMs)))};
}

QCoro::Task<> MobJournal::refresh()
{
    if (!m_vesselId)
        co_return;
    const QPointer<MobJournal> self(this);
    // Copied because the member may change during the waits below.
    const QString vessel = *m_vesselId;
    const auto ticket = m_generation.ticket();
    // Set before the request, so the interval counts from the start of a poll and a failed poll
    // also waits its turn.
    m_lastPollAt = m_clock.monotonicMs();
    m_polling = true;
    // The serial is raised before the flush, so entries the flush gets accepted are marked with
    // this poll and survive a reply that lacks them.
    const quint64 serial = ++m_pollSerial;
    (void)co_await flush(vessel);
    if (!self)
        co_return;
    const double t = nowMs();
    auto [start, end] = pollWindow(t);
    if (m_openKept && m_openKept->occurredAt < double(start)) {
        // An alert still open from before the window: ask from its hour, so its end shows.
        start = pollWindow(m_openKept->occurredAt + double(kWindowBackMs)).first;
    }
    if (const auto alert = activeMob()) {
        // A wall clock stepped back leaves the episode ahead of it: ask as far as the episode's now.
        end = std::max(end, qint64(std::trunc(episodeNowMs(*alert) + double(kWindowAheadMs))));
    }
    const QString path = u"vessels/"_s + APIClient::segment(vessel) + u"/logbook/entries"_s;
    std::optional<MobEntriesEnvelope> reply;
    APIClient::Query query;
    query.append({u"start"_s, QString::number(start)});
    query.append({u"end"_s, QString::number(end)});
    query.append({u"deleted"_s, u"1"_s});
    try {
        reply = co_await m_services.api->get<MobEntriesEnvelope>(path, query, kPollTimeout);
    } catch (...) {
        // the journal keeps what it shows and adds what waits in the outbox
    }
    if (!self)
        co_return;
    m_polling = false;
    // The reply belongs to a vessel or account that is no longer bound, and merging it would show
    // another journal's entries.
    if (!m_generation.isCurrent(ticket))
        co_return;
    // Without a reply the shown entries are the base, so a lost network takes nothing off the
    // chart. The local entries are read after the wait, so a draft accepted meanwhile no longer
    // counts as waiting.
    std::vector<MobJournalEntry> entries = reply ? reply->entries : m_entries;
    std::vector<MobJournalEntry> local = localEntries(vessel);
    if (reply) {
        // What changed here after the poll went out is newer than the reply.
        for (const MobJournalEntry &entry : m_entries) {
            // During poll 7 a new alert is marked 7, and since 7 >= 7 it is kept when the reply
            // lacks it. One marked 6 changed before this poll began and gets no such protection.
            // Marks below the serial are dropped once a reply has been used.
            const auto changed = m_changedDuringPoll.find(entry.id);
            if (changed != m_changedDuringPoll.end() && changed->second >= serial && !holdsMobId(entries, entry.id))
                entries.push_back(entry);
        }
        std::erase_if(m_changedDuringPoll, [serial](const auto &pair) { return pair.second < serial; });
        // An alert still running when it left the window stays until it is closed.
        const auto active = MobRules::activeMob(m_entries);
        if (active && !active->pending && !active->failure && active->occurredAt < double(start)
            && !holdsMobId(entries, active->id))
            entries.push_back(*active);
    }
    // Local entries fill gaps only: where the base already has the id, its version stands.
    for (MobJournalEntry &entry : local) {
        if (!holdsMobId(entries, entry.id))
            entries.push_back(std::move(entry));
    }
    setEntries(std::move(entries));
}

QCoro::Task<int> MobJournal::flush(QString vesselId)
{
    int accepted = 0;
    const QPointer<MobJournal> self(this);
    // A draft that comes to the head a second time was not removed by its delivery. Remembering
    // the ids ends the loop there instead of posting it without pause.
    std::set<QString> handled;
    while (self) {
        const std::optional<MobJournalDraft> next = queue(vesselId).peek();
        if (!next || handled.contains(next->id))
            break; // empty, or a draft that could not leave the outbox: the next poll tries again
        handled.insert(next->id);
        const Delivery outcome = co_await deliver(vesselId, next->id);
        // A passing failure ends the run, since the drafts behind it would meet the same network.
        // A refused draft leaves the way clear for the next one but is not counted.
        if (outcome == Delivery::Waiting)
            break;
        if (outcome == Delivery::Accepted)
            ++accepted;
    }
    co_return accepted;
}

QCoro::Task<MobJournal::Delivery> MobJournal::deliver(QString vesselId, QString target)
{
    const QPointer<MobJournal> self(this);
    // Posts the waiting drafts in order of time until the target is settled. With A from 10:00 and
    // B from 10:05 and B as target, A goes first. If A is accepted or refused, B follows; if A
    // fails for now, the result is Waiting and B is not tried.
    const auto ticket = m_generation.ticket();
    // The outbox of the account that raised the alert, whatever happens to the binding meanwhile.
    Queue *held = &queue(vesselId);
    for (;;) {
        // Read afresh on each pass, because other deliveries and removals may have changed the
        // queue during the wait.
        std::vector<MobJournalDraft> drafts = held->items();
        if (!held->contains(target))
            co_return held->isRefused(target) ? Delivery::Refused : Delivery::Accepted; // settled by another delivery
        std::stable_sort(drafts.begin(), drafts.end(),
                         [](const MobJournalDraft &a, const MobJournalDraft &b) { return a.occurredAt < b.occurredAt; });
        const MobJournalDraft draft = drafts.front(); // the oldest: nothing goes out before it
        if (m_inFlight.contains(draft.id)) {
            // Its sender settles it; this one waits, so that no draft is posted twice or out of order.
            co_await qCoro(this, &MobJournal::deliverySettled);
            if (!self)
                co_return Delivery::Waiting;
            continue;
        }
        // Marked before the request suspends, so a second delivery that starts meanwhile finds the
        // draft taken and waits for the signal.
        m_inFlight.insert(draft.id);
        std::optional<MobJournalEntry> stored;
        std::exception_ptr failure;
        try {
            const QString url = u"vessels/"_s + APIClient::segment(vesselId) + u"/logbook/entries"_s;
            stored = (co_await m_services.api->post<MobEntryEnvelope>(url, draft.toJSON(), "POST", {}, kPostTimeout)).entry;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return Delivery::Waiting;
        m_inFlight.erase(draft.id);
        Delivery outcome = Delivery::Accepted;
        if (stored) {
            // The outbox is settled whatever the binding is now, but the shown journal changes
            // only if the ticket is still current. Otherwise an entry of the former vessel would
            // appear on the new one.
            held->remove(draft.id);
            showFileState(*held);
            if (m_generation.isCurrent(ticket))
                upsert(*stored);
        } else if (isDefinitive(failure)) {
            outcome = Delivery::Refused;
            const QString message = APIClient::mapped(failure).errorDescription().value_or(kSaveFailedText);
            // The draft moves to the refused list with the server's message, so it no longer
            // blocks those behind it and can still be shown as failed.
            held->markRefused(draft.id, message);
            if (m_generation.isCurrent(ticket)) {
                MobJournalEntry shown = draft.localEntry(nowMs());
                shown.pending = false;
                shown.failure = message;
                upsert(shown);
                setError(message);
            }
        } else {
            outcome = Delivery::Waiting;
        }
        // Sent only after the in-flight mark and the queue are up to date, because waiting
        // deliveries look at both as soon as they resume. It is sent after a passing failure too,
        // or they would wait on.
        Q_EMIT deliverySettled();
        if (outcome == Delivery::Waiting || draft.id == target)
            co_return outcome;
    }
}

QCoro::Task<MobJournalEntry> MobJournal::deleteEntry(QString vesselId, QString id, QString reason)
{
    const QString path = u"vessels/"_s + APIClient::segment(vesselId) + u"/logbook/entries/"_s
        + APIClient::segment(id);
    const JSONValue body = JSONValue::object({{u"reason"_s, JSONValue(reason)}});
    // The helper for posting is used with the DELETE method because the request carries a body
    // with the reason. A failure is thrown to the caller; success returns the entry as the server
    // now holds it.
    co_return (co_await m_services.api->post<MobEntryEnvelope>(path, body, "DELETE", {}, kDeleteTimeout)).entry;
}

// MARK: Alerts

MobDetails MobJournal::snapshot(const BoatState &boat) const
{
    MobDetails details;
    // Without a position no reading is recorded at all, not even speed or wind.
    if (!boat.hasPosition())
        return details;
    const auto add = [&](const char *key, const std::optional<double> &value, int decimals) {
        // Missing and non-finite values are left out rather than stored as null, and JSON has no
        // way to write the latter as numbers. A speed of 6.27 is stored as 6.3.
        if (value && std::isfinite(*value))
            details.insert_or_assign(QString::fromLatin1(key), JSONValue(mobRounded(*value, decimals)));
    };
    add("sogKn", boat.sog, 1);
    add("cogDeg", boat.cog, 0);
    add("twsKn", boat.tws, 1);
    add("twdDeg", boat.twd, 0);
    return details;
}

void MobJournal::trigger()
{
    // Binds to the current account and vessel first, so the check for an active alert and the
    // outbox below are those of the vessel selected now.
    start();
    // Nothing else the journal does holds an alert back: it only waits behind older drafts.
    if (!m_vesselId || activeMob())
        return;
    const QString vessel = *m_vesselId;
    const double t = nowMs();
    const BoatState boat = m_services.boat ? m_services.boat() : BoatState{};
    MobDetails details = snapshot(boat);
    // The alert is raised without a position too. It then has no coordinates, and the drift
    // estimate stays empty.
    const auto position = boat.hasPosition() ? std::optional(AnchorPoint{*boat.lat, *boat.lon}) : std::nullopt;
    details.insert_or_assign(u"mobFixTimestamp"_s,
                             position && boat.date ? JSONValue(double(boat.date->toMSecsSinceEpoch())) : JSONValue());
    const std::optional<QString> windSource = m_services.serverWindSource ? m_services.serverWindSource() : std::nullopt;
    // Recorded so that MobDrift::initial can later tell whether the wind in the details may start
    // the drift.
    details.insert_or_assign(u"mobWindInstrument"_s,
                             JSONValue(position && MobDrift::instrumentWind(boat, windSource, *position, t).has_value()));
    details.insert_or_assign(u"exercise"_s, JSONValue(false));
    MobJournalDraft draft{QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(),
                          u"safety"_s,
                          u"mob"_s,
                          t,
                          position ? std::optional(position->lat) : std::nullopt,
                          position ? std::optional(position->lng) : std::nullopt,
                          QString(),
                          std::move(details),
                          u"mob_button"_s};
    // On disk before any request: the alert survives a lost network and an ended process. When
    // the disk refuses it, it stays in memory, is sent all the same and the save error shows.
    Queue &held = queue(vessel);
    // The order matters: stored first, then shown, then sent. The entry shown comes from the same
    // draft and the same time as the one queued, so the server's copy replaces it by id.
    held.append(draft);
    showFileState(held);
    upsert(draft.localEntry(t));
    setBusy(true);
    // The lambda captures nothing and takes its values as parameters. Parameters are kept by the
    // coroutine, whereas captures would vanish with the temporary lambda at the first wait.
    Async::spawn([](QPointer<MobJournal> self, QString v, QString id) -> QCoro::Task<> {
        const Delivery outcome = co_await self->deliver(v, id);
        Q_UNUSED(outcome)
        if (self)
            self->setBusy(false);
    }(this, vessel, draft.id));
}

void MobJournal::close(bool falseAlarm)
{
    if (!m_vesselId)
        return;
    const auto alert = activeMob();
    // A second closing is refused while another action runs, so one alert does not get two
    // recoveries from repeated taps.
    if (!alert || m_busy)
        return;
    setBusy(true);
    Async::spawn(closeTask(*m_vesselId, *alert, falseAlarm));
}

QCoro::Task<> MobJournal::closeTask(QString vesselId, MobJournalEntry alert, bool falseAlarm)
{
    const QPointer<MobJournal> self(this);
    if (alert.failure) {
        // Never on the server: ending it is forgetting the refused draft.
        dismissRefused(alert.id);
        setError(std::nullopt);
        setBusy(false);
        co_return;
    }
    // Only an alert the server has accepted can be archived there as a false alarm. One still
    // waiting goes on below and is closed by a recovery entry that carries the false-alarm note.
    if (falseAlarm && alert.pending != true) {
        try {
            const MobJournalEntry archived = co_await deleteEntry(vesselId, alert.id, kFalseAlarmNote);
            if (!self)
                co_return;
            upsert(archived);
            setError(std::nullopt);
        } catch (...) {
            if (!self)
                co_return;
            setError(APIClient::mapped(std::current_exception()).errorDescription().value_or(kSaveFailedText));
        }
        setBusy(false);
        co_return;
    }
    // Dated on the episode's own time: a wall clock stepped back would put the recovery before
    // its alert, which would then run on.
    const double t = m_alertAge && m_alertAge->id == alert.id ? episodeNowMs(alert) : std::max(nowMs(), alert.occurredAt);
    const BoatState boat = m_services.boat ? m_services.boat() : BoatState{};
    const MobJournalDraft draft{QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(),
                                u"safety"_s,
                                u"mob_recovered"_s,
                                t,
                                boat.hasPosition() ? boat.lat : std::nullopt,
                                boat.hasPosition() ? boat.lon : std::nullopt,
                                falseAlarm ? kFalseAlarmNote : QString(),
                                snapshot(boat),
                                u"manual"_s};
    // The recovery joins the same outbox. If the alert itself is still waiting, deliver posts it
    // first, as the recovery is not dated before it. The recovery is shown at once, before the
    // server has answered.
    Queue &held = queue(vesselId);
    held.append(draft);
    showFileState(held);
    upsert(draft.localEntry(t));
    const Delivery outcome = co_await deliver(vesselId, draft.id);
    if (!self)
        co_return;
    // A refused recovery says so (deliver set the server's message); otherwise it is sent or on its way.
    if (outcome != Delivery::Refused)
        setError(std::nullopt);
    setBusy(false);
}

void MobJournal::deletePoint(const MobJournalEntry &entry)
{
    if (!m_vesselId)
        return;
    Async::spawn(deletePointTask(*m_vesselId, entry));
}

QCoro::Task<> MobJournal::deletePointTask(QString vesselId, MobJournalEntry target)
{
    const QPointer<MobJournal> self(this);
    // Removes every entry of the target's episode, one after the other, and stops as soon as the
    // binding changes.
    const auto ticket = m_generation.ticket();
    Queue *held = &queue(vesselId);
    for (const MobJournalEntry &member : MobRules::episode(m_entries, target)) {
        if (member.pending == true || member.failure) {
            // The draft may be waiting or already refused, so it is taken out of both lists. The
            // server is asked as well, since a post may have arrived although its reply was lost.
            held->remove(member.id);
            held->dismissRefused(member.id);
            showFileState(*held);
            std::optional<MobJournalEntry> archived;
            try {
                archived = co_await deleteEntry(vesselId, member.id, kPointRemovedReason);
            } catch (...) {
                // the server usually never had it
            }
            if (!self || !m_generation.isCurrent(ticket))
                co_return;
            // When the server has nothing to archive, a local copy is marked deleted. Replacing
            // the entry this way, rather than erasing it, leaves a record with its deletion time
            // in the list.
            if (!archived) {
                archived = member;
                archived->deletedAt = nowMs();
                archived->pending = false;
            }
            upsert(*archived);
            continue;
        }
        try {
            const MobJournalEntry archived = co_await deleteEntry(vesselId, member.id, kPointRemovedReason);
            if (!self || !m_generation.isCurrent(ticket))
                co_return;
            upsert(archived);
        } catch (...) {
            if (self && m_generation.isCurrent(ticket))
                setError(kRemoveFailedText);
            // The first failure stops the removal. Members already archived stay so, and the rest
            // remain as they were.
            co_return;
        }
    }
}

// MARK: Drift

void MobJournal::updateDrift()
{
    const auto alert = activeMob();
    // With the alert over, everything tied to it is dropped, so the next one cannot start with its
    // samples or weather.
    if (!alert) {
        setEstimate(std::nullopt);
        setShowSar(false);
        m_samples.reset();
        m_weather.reset();
        return;
    }
    // A new alert, or the first one after a start, takes up its stored samples. Clearing both
    // times makes the weather request and the first sample due in this same pass.
    if (!m_samples || m_samples->id != alert->id) {
        m_samples = Samples{alert->id, readSamples(*alert)};
        m_lastSampleAt.reset();
        m_lastWeatherAt.reset();
        setShowSar(false);
    }
    // Two times are in play: t dates the samples in the episode, while the monotonic clock spaces
    // the work.
    const double t = episodeNowMs(*alert);
    const qint64 now = m_clock.monotonicMs();
    if (alert->position() && (!m_lastWeatherAt || now - *m_lastWeatherAt >= kWeatherIntervalMs) && m_services.weather) {
        // Set before the request, so the following ticks do not send another while it runs.
        // Weather is asked for where the person is now thought to be, not where the alert was
        // raised.
        m_lastWeatherAt = now;
        const AnchorPoint point = m_estimate ? m_estimate->position : *alert->position();
        Async::spawn(weatherTask(point, t, alert->id));
    }
    // Between samples an existing estimate stays as it is; it is computed here only when there is
    // none yet.
    if (m_lastSampleAt && now - *m_lastSampleAt < kSampleIntervalMs) {
        if (!m_estimate)
            setEstimate(MobDrift::estimate(*alert, m_samples->list, t));
        return;
    }
    m_lastSampleAt = now;
    std::optional<DriftVector> instrument;
    // The samples so far give the present position, because the boat's wind counts only within
    // range of the person and not of the place of the alert.
    if (const auto current = MobDrift::estimate(*alert, m_samples->list, t)) {
        const BoatState boat = m_services.boat ? m_services.boat() : BoatState{};
        const auto source = m_services.serverWindSource ? m_services.serverWindSource() : std::nullopt;
        // The boat's readings carry wall times; the episode keeps its own, so their validity moves over.
        const double wall = nowMs();
        instrument = MobDrift::instrumentWind(boat, source, current->position, wall);
        // If the wall clock was set back an hour, t - wall is 3 600 000 ms, and a wind valid to
        // 12:02 by the wall clock is stored as valid to 13:02 in the episode.
        if (instrument)
            instrument->validUntil += t - wall;
    }
    // Vectors fetched for another alert are ignored by their id, which covers a reply that arrives
    // after the alert has changed.
    const MobWeather::Vectors model = m_weather && m_weather->id == alert->id ? m_weather->vectors : MobWeather::Vectors{};
    std::vector<MobConditions> list = m_samples->list;
    // Samples at or after t are dropped before the new one is added, so it ends the list and no
    // two share its time.
    std::erase_if(list, [t](const MobConditions &c) { return c.at >= t; });
    // Measured wind is preferred to the model's; the current comes from the model alone. With
    // neither available the sample is still recorded, and its time counts at full uncertainty.
    list.push_back({t, instrument ? instrument : model.wind, model.current});
    m_samples = Samples{alert->id, list};
    // Saved with each sample, so a restart during an episode continues the track through
    // readSamples instead of starting it over.
    QSettings().setValue(samplesKey(*alert), JSONEncode::value(list).data());
    setEstimate(MobDrift::estimate(*alert, list, t));
}

QCoro::Task<> MobJournal::weatherTask(AnchorPoint point, double t, QString id)
{
    const QPointer<MobJournal> self(this);
    const MobWeather::Vectors fetched = co_await m_services.weather(point, t);
    if (!self)
        co_return;
    const MobWeather::Vectors previous = m_weather && m_weather->id == id ? m_weather->vectors : MobWeather::Vectors{};
    // Wind and current are judged separately: a fresh value replaces the old one, and a missing
    // one leaves the old in place while it is valid beyond t. A failed fetch of one thus does not
    // discard the other.
    const auto keep = [t](const std::optional<DriftVector> &fresh, const std::optional<DriftVector> &old) {
        return fresh ? fresh : (old && old->validUntil > t ? old : std::nullopt);
    };
    m_weather = Weather{id, {keep(fetched.wind, previous.wind), keep(fetched.current, previous.current)}};
    // Makes the next tick take a sample at once, so the new vectors count without waiting for the
    // sample interval.
    m_lastSampleAt.reset();
}

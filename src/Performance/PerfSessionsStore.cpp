/*
 * Builds the list of sessions of one vessel, or the demo list, and loads the readings behind its
 * items. attach() starts the logbook and live requests together, turns to the cached lists when
 * both logbook requests fail, and hands the result to applyLists(), which makes and publishes the
 * items; refreshLive() repeats only the live part over the kept periods. loadPoints() goes from
 * memory to the network to the saved file. File work goes through m_fileThread and large copies to
 * the pool. After a suspension, a generation ticket and a QPointer tell whether a result may still
 * change the store.
 */
#include "Performance/PerfSessionsStore.h"

#include "Core/AtomicFile.h"
#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Core/JSONDecode.h"
#include "Core/PoolWork.h"
#include "Engine/OfflineStore.h"
#include "Performance/PerfCoding.h"
#include "Performance/PerfError.h"
#include "Performance/PerfMath.h"
#include "Performance/PerfSessions.h"
#include "Shared/CacheFile.h"

#include <QCoro/QCoroFuture>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QTimeZone>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString sessionsVesselPath(const QString &vesselId, const QString &leaf)
{
    return u"vessels/"_s + APIClient::segment(vesselId) + leaf;
}

/** Reads a file of at most `limit` bytes; none when missing, unreadable, larger or not a plain file. File thread. */
std::optional<QByteArray> sessionsReadBounded(const QString &path, qint64 limit)
{
    const QFileInfo info(path);
    // The size is checked before reading so that an oversized file is not loaded, and again on the
    // bytes read, because the file can grow in between.
    if (!info.isFile() || info.size() > limit)
        return std::nullopt;
    std::optional<QByteArray> bytes = AtomicFile::read(path);
    if (!bytes || bytes->size() > limit)
        return std::nullopt;
    return bytes;
}

/** The zone of the list being built; asking the system for it reads its files each time. */
thread_local const QTimeZone *tSessionsZone = nullptr;

// Outside a SessionsZoneScope the texts still come out right, but each call asks the system for
// the zone.
QTimeZone sessionsZone()
{
    return tSessionsZone ? *tSessionsZone : QTimeZone::systemTimeZone();
}

/** The user's zone, asked once, for the texts of every item built while it lives. */
class SessionsZoneScope
{
public:
    // Only the thread that makes the scope sees its zone. The destructor resets the pointer to
    // null, not to an earlier scope, so scopes do not nest, and no co_await may come while one
    // lives, since other code would then run on this thread with the pointer set.
    SessionsZoneScope() { tSessionsZone = &m_zone; }
    ~SessionsZoneScope() { tSessionsZone = nullptr; }
    SessionsZoneScope(const SessionsZoneScope &) = delete;
    SessionsZoneScope &operator=(const SessionsZoneScope &) = delete;

private:
    QTimeZone m_zone = QTimeZone::systemTimeZone();
};

/** The time of day in the short style of the user's locale. */
QString sessionsClock(double ms)
{
    return Fmt::InstantFormat::current("jmm", sessionsZone())(qint64(std::floor(ms)));
}

QDate sessionsDate(double ms)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(ms)), sessionsZone()).date();
}

/** The local calendar day "yyyy-MM-dd" of an instant. */
QString sessionsLocalDay(double ms)
{
    return sessionsDate(ms).toString(u"yyyy-MM-dd"_s);
}

// Compares local calendar dates, not elapsed time: 23:50 and 00:10 twenty minutes later are
// different days.
bool sessionsSameDay(double a, double b)
{
    return sessionsDate(a) == sessionsDate(b);
}

/** A speed in its shortest exact decimals, with at least one digit after the point. */
QString sessionsSpeedText(std::optional<double> sog)
{
    // The text becomes part of the live item's revision, so a missing speed gets a value that no
    // real speed has.
    if (!sog)
        return u"-1.0"_s;
    QString text = PerfMath::js(*sog);
    // A whole speed gets its decimal, "6" becoming "6.0", while "5.25", a text with an exponent
    // and non-finite values stay as they are.
    if (std::isfinite(*sog) && !text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_s;
    return text;
}

// The French text is both the lookup key and what is shown when no translation is found.
QString sessionsTr(const char *french)
{
    return QCoreApplication::translate("PerfSessionsStore", french);
}

// Stable, so items with the same start keep the order they were added in; in applyLists() that
// puts a navigation before a day that starts with it.
void sortLatestFirst(std::vector<PerfSessionItem> &items)
{
    std::stable_sort(items.begin(), items.end(), [](const PerfSessionItem &a, const PerfSessionItem &b) { return a.start > b.start; });
}

} // namespace

QString rawValue(PerfSessionKind kind)
{
    switch (kind) {
    case PerfSessionKind::live: return u"live"_s;
    case PerfSessionKind::navigation: return u"navigation"_s;
    case PerfSessionKind::day: return u"day"_s;
    case PerfSessionKind::demo: return u"demo"_s;
    }
    return {};
}

// Takes in the same fields as the defaulted operator==, so equal items hash alike.
size_t qHash(const PerfSessionItem &v, size_t seed)
{
    return PerfCoding::hashOf(seed, v.id, int(v.kind), v.title, v.subtitle, v.start, v.end, v.distanceNm, v.avgTws,
                              v.revision, v.isLive, v.trace);
}

// Members are collected as they are met, so their order in the file does not matter, and other
// keys are passed over. An exception while decoding makes readListCache() treat the file as
// absent.
PerfCachedLists PerfCachedLists::decode(const JSONDecode::Object &object)
{
    PerfCoding::Member<std::vector<PerfLogbookPeriod>> navigations, days;
    object.forEach([&](std::string_view key, const JSONDecode::Element &value) {
        if (key == "navigations")
            navigations.take(value);
        else if (key == "days")
            days.take(value);
    });
    PerfCachedLists lists;
    lists.navigations = std::move(navigations).strict(object, "navigations");
    lists.days = std::move(days).strict(object, "days");
    return lists;
}

// The two key names must stay those decode() looks for, as the cache file written here is read
// back through it.
void PerfCachedLists::write(JSONWriter &writer) const
{
    const auto list = [&writer](QStringView key, const std::vector<PerfLogbookPeriod> &periods) {
        writer.key(key);
        writer.beginArray();
        for (const PerfLogbookPeriod &period : periods)
            period.write(writer);
        writer.endArray();
    };
    writer.beginObject();
    list(u"navigations", navigations);
    list(u"days", days);
    writer.endObject();
}

PerfSessionsStore::PerfSessionsStore(APIClient &api, Clock &clock, QString folder, FileThread fileThread, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_clock(clock)
    , m_folder(std::move(folder))
    , m_fileThread(std::move(fileThread))
{
}

PerfSessionsStore::~PerfSessionsStore()
{
    // The timer goes first, so no tick can start another refresh. Bumping the generation makes the
    // tickets of running loads stale, and the token stops their requests; attach(), refreshLive()
    // and loadPoints() also test a QPointer before they use members again.
    m_clock.cancel(m_followTimer);
    m_generation.bump();
    CancelToken running = std::exchange(m_cancel, CancelToken());
    running.cancel();
}

PerfSessionsStore &PerfSessionsStore::shared()
{
    // Made on the first call and never deleted, so the reference stays valid for the life of the
    // process.
    static PerfSessionsStore *instance = [] {
        OfflineStore &offline = OfflineStore::shared();
        return new PerfSessionsStore(APIClient::shared(), Clock::shared(), offline.directory(u"performance"_s),
                                     [&offline](std::function<void()> work) { return offline.onFileThread(std::move(work)); });
    }();
    return *instance;
}

// ---- Observed fields ----

void PerfSessionsStore::setSessions(std::vector<PerfSessionItem> sessions)
{
    // Equal lists stop here, so a refresh that finds nothing new does not make views rebuild. The
    // member is assigned before the signal, as a slot may read it at once; the setters below
    // follow the same pattern.
    if (m_sessions == sessions)
        return;
    m_sessions = std::move(sessions);
    Q_EMIT sessionsChanged();
}

void PerfSessionsStore::setProgressSessions(std::vector<PerfSessionItem> sessions)
{
    if (m_progressSessions == sessions)
        return;
    m_progressSessions = std::move(sessions);
    Q_EMIT progressSessionsChanged();
}

void PerfSessionsStore::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void PerfSessionsStore::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void PerfSessionsStore::setDemo(bool demo)
{
    if (m_demo == demo)
        return;
    m_demo = demo;
    Q_EMIT demoChanged();
}

QString PerfSessionsStore::listCachePath() const
{
    return m_vesselId ? listCachePath(m_folder, *m_vesselId) : QString();
}

QString PerfSessionsStore::listCachePath(const QString &folder, const QString &vesselId)
{
    return folder + u"/sessions-"_s + CacheFile::safeName(vesselId) + u".json"_s;
}

// The key from trackKey() contains colons and ids, so it passes through safeName() before it
// becomes part of a file name.
QString PerfSessionsStore::trackPath(const QString &folder, const QString &key)
{
    return folder + u"/track-"_s + CacheFile::safeName(key) + u".json"_s;
}

// ---- Texts and items ----

QString PerfSessionsStore::dayTitle(double ms)
{
    return Fmt::InstantFormat::current("EEEEdMMMM", sessionsZone())(qint64(std::floor(ms)));
}

QString PerfSessionsStore::capitalized(const QString &text)
{
    if (text.isEmpty())
        return text;
    // A letter outside the basic plane is two code units: upper-case the whole first character.
    const qsizetype first = text.front().isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(first).toUpper() + text.mid(first);
}

QString PerfSessionsStore::timeRange(double start, double end)
{
    // Within one local day the text is just the two times, as in "09:10 → 12:40"; when the end
    // falls on another day, that day's title comes before the end time.
    QString text = sessionsClock(start) + u" → "_s;
    if (!sessionsSameDay(start, end))
        text += dayTitle(end) + u" · "_s;
    return text + sessionsClock(end);
}

std::vector<PerfLatLng> PerfSessionsStore::sampleTrace(const std::vector<PerfPoint> &points, qsizetype limit)
{
    std::vector<PerfLatLng> trace;
    const size_t count = points.size();
    // Also keeps the division below away from zero.
    if (limit <= 0)
        return trace;
    if (count <= size_t(limit)) {
        trace.reserve(count);
        for (const PerfPoint &p : points)
            trace.push_back({p.lat, p.lng});
        return trace;
    }
    trace.reserve(size_t(limit));
    // Takes evenly spaced readings, starting with the first. With 10 readings and a limit of 4 the
    // step is 2.5 and the indices are 0, 2, 5 and 7. The min() keeps a rounded-up product inside
    // the vector.
    const double step = double(count) / double(limit);
    for (qsizetype i = 0; i < limit; ++i) {
        const size_t index = std::min(count - 1, size_t(step * double(i)));
        trace.push_back({points[index].lat, points[index].lng});
    }
    return trace;
}

namespace {

/** An item of a logbook period: its span, distance, wind and trace as sent. */
PerfSessionItem sessionsPeriodItem(const PerfLogbookPeriod &period, PerfSessionKind kind)
{
    PerfSessionItem item;
    item.kind = kind;
    item.start = period.startTs;
    item.end = period.endTs;
    item.distanceNm = period.distanceNm;
    item.avgTws = period.avgTws;
    item.trace = period.trace.value_or(std::vector<PerfLatLng>{});
    return item;
}

} // namespace

PerfSessionItem PerfSessionsStore::navigationItem(const PerfLogbookPeriod &period)
{
    PerfSessionItem item = sessionsPeriodItem(period, PerfSessionKind::navigation);
    // The start time stands in for a missing id, so the item keeps its id over reloads as long as
    // its start does not change.
    item.id = u"nav-"_s + (period.id ? *period.id : PerfMath::js(period.startTs));
    item.title = period.name && !period.name->isEmpty() ? *period.name : dayTitle(period.startTs);
    item.subtitle = dayTitle(period.startTs) + u" · "_s + timeRange(period.startTs, period.endTs);
    return item;
}

PerfSessionItem PerfSessionsStore::dayItem(const PerfLogbookPeriod &period)
{
    PerfSessionItem item = sessionsPeriodItem(period, PerfSessionKind::day);
    // The logbook's own day is preferred; without one the day is derived from the start in the
    // user's zone.
    item.id = u"day-"_s + (period.day ? *period.day : sessionsLocalDay(period.startTs));
    item.title = capitalized(dayTitle(period.startTs));
    item.subtitle = sessionsTr("Sortie · ") + timeRange(period.startTs, period.endTs);
    return item;
}

// Demo readings come whole with the session, so the trace is thinned here, whereas logbook periods
// bring their own.
PerfSessionItem PerfSessionsStore::demoItem(const PerfDemoSession &session)
{
    PerfSessionItem item;
    item.id = session.id;
    item.kind = PerfSessionKind::demo;
    item.title = session.name;
    item.subtitle = capitalized(dayTitle(session.start)) + u" · "_s + session.detail;
    item.start = session.start;
    item.end = session.end;
    item.trace = sampleTrace(session.points, kTraceLimit);
    return item;
}

std::optional<std::pair<PerfSessionItem, std::vector<PerfPoint>>> PerfSessionsStore::detectLive(const std::vector<PerfPoint> &readings,
                                                                                               double nowMs)
{
    // A pause of 30 minutes separates sessions. No minimum of moving time is asked, so a session
    // just begun shows, and the idle tail is kept so that slice.end is the newest reading rather
    // than the last moving one. The two tests below depend on that end.
    std::vector<PerfSessionSlice> slices = PerfAnalysis::splitSessions(readings, 30, 0, false);
    if (slices.empty())
        return std::nullopt;
    PerfSessionSlice &slice = slices.back();
    // The first limit is on the age of the newest reading, the second on how long the boat had
    // been still by then. Both are needed: a moored boat that keeps sending readings passes only
    // the first.
    if (slice.points.empty() || nowMs - slice.end > kLiveStaleMs)
        return std::nullopt;
    const auto moving = std::find_if(slice.points.rbegin(), slice.points.rend(), PerfAnalysis::isMoving);
    if (moving == slice.points.rend() || slice.end - moving->t > kLiveStoppedMs)
        return std::nullopt;
    PerfSessionItem item;
    item.id = u"live"_s;
    item.kind = PerfSessionKind::live;
    item.title = sessionsTr("Séance en cours");
    item.subtitle = sessionsTr("Depuis ") + sessionsClock(slice.start);
    item.start = slice.start;
    item.end = slice.end;
    // An end of 1000 with 3 readings and a last speed of 6 gives "1000:3:6.0". A change in one of
    // them makes the item compare unequal, so setSessions() publishes the list again.
    item.revision = PerfMath::js(slice.end) + u':' + QString::number(slice.points.size()) + u':'
                    + sessionsSpeedText(slice.points.back().sog);
    // The trace and the revision are taken before the return below moves the points out.
    item.trace = sampleTrace(slice.points, kTraceLimit);
    return std::pair{std::move(item), std::move(slice.points)};
}

// Names one version of a session's readings, in memory and on disk. A finished session gives
// vessel, id, start, end and revision; logbook items have no revision, so their key ends with a
// colon. The "current:" mark keeps a running session's readings apart from those of the same span
// once it is over.
QString PerfSessionsStore::trackKey(const QString &vesselId, const PerfSessionItem &item)
{
    // a session under way is loaded again each time its end moves on, so its figures advance
    const QString tail = item.isLive ? QString(u"current:"_s + PerfMath::js(item.end))
                                     : QString(PerfMath::js(item.end) + u':' + item.revision.value_or(QString()));
    return vesselId + u':' + item.id + u':' + PerfMath::js(item.start) + u':' + tail;
}

QString PerfSessionsStore::resolution(double start, double end)
{
    // Longer spans ask for coarser readings: 12 hours are still raw, 13 and 72 hours give 10s, and
    // 73 hours give 1m. The negated test also sends a span that is not a number to raw.
    const double hours = (end - start) / 3'600'000;
    if (!(hours > 12))
        return u"raw"_s;
    return hours <= 72 ? u"10s"_s : u"1m"_s;
}

// ---- Files ----

QCoro::Task<std::optional<PerfCachedLists>> PerfSessionsStore::readListCache(QString path)
{
    // The result is shared with the file task, so it stays valid for the task even if this
    // coroutine goes first. It is read only after the await, when the task has finished. The file
    // holds two lists, each from a reply of at most kListReplyLimit bytes, hence twice that limit.
    auto read = std::make_shared<std::optional<PerfCachedLists>>();
    QFuture<void> reading = m_fileThread([path, read] {
        const std::optional<QByteArray> bytes = sessionsReadBounded(path, kListReplyLimit * 2);
        if (!bytes)
            return;
        try {
            *read = JSONDecode::record<PerfCachedLists>(*bytes);
        } catch (const std::exception &) {
            // An unreadable cache counts as none; it is left as it is.
        }
    });
    co_await reading;
    co_return std::move(*read);
}

void PerfSessionsStore::writeListCache(QString path, std::optional<std::vector<PerfLogbookPeriod>> navigations,
                                       std::optional<std::vector<PerfLogbookPeriod>> days)
{
    // The task captures copies and a shared holder, not the store, so it may finish after the
    // store is gone. Its future is dropped: nothing waits for the write.
    const QString folder = m_folder;
    auto lists = std::make_shared<std::pair<decltype(navigations), decltype(days)>>(std::move(navigations), std::move(days));
    (void)m_fileThread([folder, path, lists] {
        PerfCachedLists cached;
        // With both lists fresh the old file need not be read. Otherwise the fresh list is laid
        // over the old copy: if the days failed, the navigations are replaced and the days stay
        // those of the file.
        if (!lists->first || !lists->second) {
            // The list that failed keeps the copy it had, never an empty one.
            std::optional<PerfCachedLists> previous;
            if (const std::optional<QByteArray> bytes = sessionsReadBounded(path, kListReplyLimit * 2)) {
                try {
                    previous = JSONDecode::record<PerfCachedLists>(*bytes);
                } catch (const std::exception &) {
                }
            }
            if (previous) {
                cached.navigations = std::move(previous->navigations);
                cached.days = std::move(previous->days);
            }
        }
        if (lists->first)
            cached.navigations = std::move(*lists->first);
        if (lists->second)
            cached.days = std::move(*lists->second);
        // An encoding failure ends the task before the file is touched, so the previous cache
        // stays.
        try {
            const QByteArray bytes = PerfCoding::encode(cached);
            if (AtomicFile::makeFolder(folder))
                (void)AtomicFile::write(path, bytes);
        } catch (const PerfEncodeError &) {
        }
    });
}

QCoro::Task<std::optional<std::vector<PerfPoint>>> PerfSessionsStore::readTrack(QString path)
{
    // A missing, oversized or undecodable file gives none, and loadPoints() then reports the
    // network failure.
    auto read = std::make_shared<std::optional<std::vector<PerfPoint>>>();
    QFuture<void> reading = m_fileThread([path, read] {
        const std::optional<QByteArray> bytes = sessionsReadBounded(path, kHistoryReplyLimit);
        if (!bytes)
            return;
        try {
            *read = JSONDecode::list<PerfPoint>(*bytes);
        } catch (const std::exception &) {
        }
    });
    co_await reading;
    co_return std::move(*read);
}

// Takes the readings by shared pointer, so they are encoded on the file thread without another
// copy while loadPoints() goes on using the same vector.
void PerfSessionsStore::writeTrack(QString path, std::shared_ptr<const std::vector<PerfPoint>> kept)
{
    const QString folder = m_folder;
    (void)m_fileThread([folder, path, kept] {
        try {
            const QByteArray bytes = PerfCoding::encode(*kept);
            if (AtomicFile::makeFolder(folder))
                (void)AtomicFile::write(path, bytes);
        } catch (const PerfEncodeError &) {
        }
    });
}

// ---- Attach ----

QCoro::Task<std::optional<std::vector<PerfLogbookPeriod>>> PerfSessionsStore::fetchList(QString path, CancelToken cancel)
{
    const APIClient::Query query{{u"days"_s, QString::number(kListDays)}};
    // None means the request failed; a logbook with no entries gives an empty list instead.
    // attach() needs that difference to choose between the reply and the cache.
    std::optional<std::vector<PerfLogbookPeriod>> list;
    try {
        const QByteArray body = co_await m_api.data(std::move(path), query, kListTimeout, std::move(cancel), kListReplyLimit);
        list = APIClient::decode<std::vector<PerfLogbookPeriod>>(body);
    } catch (const std::exception &) {
        // Offline, refused, too slow or unreadable: the list is missing, the notice tells.
    }
    co_return list;
}

QCoro::Task<std::optional<std::pair<PerfSessionItem, std::vector<PerfPoint>>>> PerfSessionsStore::loadLive(QString vesselId,
                                                                                                           CancelToken cancel)
{
    // One look at the wall clock gives both the end of the window and the reference for the
    // readings' age in detectLive(). The monotonic time is noted before the request, so a failed
    // look counts too and follow() does not repeat it at once.
    const double now = double(m_clock.epochMs());
    m_liveLookedMs = m_clock.monotonicMs();
    std::optional<std::pair<PerfSessionItem, std::vector<PerfPoint>>> live;
    try {
        const std::vector<PerfPoint> readings = co_await fetchHistory(std::move(vesselId), now - kLiveWindowMs, now, u"raw"_s,
                                                                      std::move(cancel));
        live = detectLive(readings, now);
    } catch (const std::exception &) {
        // No history: no live session.
    }
    co_return live;
}

QCoro::Task<std::vector<PerfPoint>> PerfSessionsStore::fetchHistory(QString vesselId, double start, double end,
                                                                    QString resolution, CancelToken cancel)
{
    // The bounds widen to whole milliseconds so that the readings at both ends stay inside: 1000.4
    // to 2000.2 asks for 1000 to 2001. Errors pass to the caller; loadLive() and loadPoints() each
    // handle them in their own way.
    const APIClient::Query query{{u"start"_s, PerfMath::js(std::floor(start))},
                                 {u"end"_s, PerfMath::js(std::ceil(end))},
                                 {u"resolution"_s, std::move(resolution)}};
    const QByteArray body = co_await m_api.data(sessionsVesselPath(vesselId, u"/history"_s), query, kHistoryTimeout,
                                                std::move(cancel), kHistoryReplyLimit);
    co_return APIClient::decode<std::vector<PerfPoint>>(body);
}

QCoro::Task<> PerfSessionsStore::attach(std::optional<QString> vesselId, bool demo)
{
    // Attaching the same vessel and mode again costs nothing once there is a list; with an empty
    // one it loads again.
    if (vesselId == m_vesselId && demo == m_demo && !m_sessions.empty())
        co_return;
    // The load still running for the previous attach stops and changes nothing.
    m_generation.bump();
    // The new token is in place before the old one is cancelled, so code that runs during cancel()
    // finds the new one in m_cancel.
    CancelToken previous = std::exchange(m_cancel, CancelToken());
    previous.cancel();
    // Taken after the bump, so it belongs to this attach; a later attach or the destructor makes
    // it stale.
    const Generation::Ticket ticket = m_generation.ticket();
    const QPointer<PerfSessionsStore> self(this);
    m_vesselId = vesselId;
    setDemo(demo);
    m_cache.clear();
    setError({});

    if (demo || !vesselId) {
        // Without a vessel the demo list is shown even when `demo` is false. m_demoList is filled
        // before the items are published, since loadPoints() looks up their readings there by id.
        m_demoList = PerfDemo::sessions(m_clock.epochMs());
        const SessionsZoneScope zone;
        std::vector<PerfSessionItem> items;
        items.reserve(m_demoList.size());
        for (const PerfDemoSession &session : m_demoList)
            items.push_back(demoItem(session));
        m_navigationPeriods.clear();
        m_dayPeriods.clear();
        setSessions(items);
        setProgressSessions(std::move(items));
        setLoading(false); // a load this one overtook is not running any more
        co_return;
    }

    setLoading(true);
    const QString vessel = *vesselId;
    const CancelToken cancel = m_cancel;
    // A QCoro task starts running when it is made, so the three requests go out together and the
    // awaits below only collect them; the wait is that of the slowest.
    QCoro::Task<std::optional<std::vector<PerfLogbookPeriod>>> navigationsTask =
        fetchList(sessionsVesselPath(vessel, u"/logbook/navigations"_s), cancel);
    QCoro::Task<std::optional<std::vector<PerfLogbookPeriod>>> daysTask = fetchList(sessionsVesselPath(vessel, u"/logbook"_s), cancel);
    QCoro::Task<std::optional<std::pair<PerfSessionItem, std::vector<PerfPoint>>>> liveTask = loadLive(vessel, cancel);
    std::optional<std::vector<PerfLogbookPeriod>> navigations = co_await std::move(navigationsTask);
    std::optional<std::vector<PerfLogbookPeriod>> days = co_await std::move(daysTask);
    std::optional<std::pair<PerfSessionItem, std::vector<PerfPoint>>> live = co_await std::move(liveTask);
    // The self test must come first, as m_generation is a member of a store that may be gone. A
    // stale ticket means that a newer attach owns the state, the loading flag included, so nothing
    // is reset here.
    if (!self || !m_generation.isCurrent(ticket))
        co_return;

    // Only this vessel's cache is read or written, whatever was attached since the start.
    const QString cachePath = listCachePath(m_folder, vessel);
    QString notice;
    // The cache is read only when both lists failed. With one of them in hand, the other is shown
    // empty and named in the notice.
    if (!navigations && !days) {
        std::optional<PerfCachedLists> cached = co_await readListCache(cachePath);
        if (!self || !m_generation.isCurrent(ticket))
            co_return;
        if (cached) {
            navigations = std::move(cached->navigations);
            days = std::move(cached->days);
            notice = kOfflineText;
        }
    } else {
        writeListCache(cachePath, navigations, days);
    }
    // One notice at most. After a cache read both lists are set and the offline text stands; with
    // neither a reply nor a cache, the missing days are what is reported.
    if (!days && notice.isEmpty())
        notice = kDaysMissingText;
    if (!navigations && notice.isEmpty())
        notice = kNavigationsMissingText;
    setError(notice);

    std::optional<PerfSessionItem> liveItem;
    if (live) {
        // Set before applyLists() announces the sessions, because a slot may call loadPoints() for
        // the live item at once.
        m_livePoints = std::move(live->second);
        liveItem = std::move(live->first);
    }
    // Kept so that refreshLive() can rebuild the list without asking for the logbook again;
    // applyLists() works on its own copies.
    m_navigationPeriods = std::move(navigations).value_or(std::vector<PerfLogbookPeriod>{});
    m_dayPeriods = std::move(days).value_or(std::vector<PerfLogbookPeriod>{});
    applyLists(m_navigationPeriods, m_dayPeriods, std::move(liveItem));
    setLoading(false);
}

QCoro::Task<> PerfSessionsStore::refreshLive()
{
    // The demo has no live session to look for, attach() already looks for one while loading, and
    // one refresh runs at a time.
    if (m_demo || !m_vesselId || m_loading || m_refreshing)
        co_return;
    const QPointer<PerfSessionsStore> self(this);
    const Generation::Ticket ticket = m_generation.ticket();
    m_refreshing = true;
    std::optional<std::pair<PerfSessionItem, std::vector<PerfPoint>>> live = co_await loadLive(*m_vesselId, m_cancel);
    if (!self)
        co_return;
    // Cleared even when the ticket is stale, otherwise an attach during a refresh would block
    // every later refresh.
    m_refreshing = false;
    if (!m_generation.isCurrent(ticket))
        co_return;
    std::optional<PerfSessionItem> liveItem;
    if (live) {
        m_livePoints = std::move(live->second);
        liveItem = std::move(live->first);
    }
    // The items are made anew from the periods, so when no live session is found, the old one
    // disappears together with the marks it put on logbook items.
    applyLists(m_navigationPeriods, m_dayPeriods, std::move(liveItem));
}

void PerfSessionsStore::follow(QObject *watcher)
{
    // A new watcher replaces the previous one, and null stops the following. The old timer is
    // cancelled first, so two chains of ticks do not run side by side.
    m_watcher = watcher;
    m_clock.cancel(std::exchange(m_followTimer, 0));
    if (!watcher)
        return;
    // Looks at once only if the last look, the one by attach() included, is at least kLiveRefresh
    // old; the monotonic clock keeps changes of the system time out of this.
    if (!m_liveLookedMs || m_clock.monotonicMs() - *m_liveLookedMs >= kLiveRefresh.count())
        Async::spawn(refreshLive());
    scheduleFollow();
}

void PerfSessionsStore::scheduleFollow()
{
    // Each tick arms the next, so the chain lasts until m_followTimer is cancelled or the watcher
    // goes. A tick during a load or another refresh does nothing in refreshLive(), and the next
    // one tries again.
    m_followTimer = m_clock.schedule(kLiveRefresh, m_watcher, [this] {
        // the watcher is alive, or the clock would have dropped this
        Async::spawn(refreshLive());
        scheduleFollow();
    });
}

void PerfSessionsStore::applyLists(std::vector<PerfLogbookPeriod> navigations, std::vector<PerfLogbookPeriod> days,
                                   std::optional<PerfSessionItem> live)
{
    // Covers the titles and time ranges made below. This function does not suspend, which the
    // scope requires.
    const SessionsZoneScope zone;
    std::vector<PerfSessionItem> combined;
    combined.reserve(navigations.size() + days.size() + 1);
    for (const PerfLogbookPeriod &period : navigations)
        combined.push_back(navigationItem(period));
    std::vector<PerfSessionItem> dayItems;
    dayItems.reserve(days.size() + 1);
    for (const PerfLogbookPeriod &period : days)
        dayItems.push_back(dayItem(period));
    // The days are copied before any item is marked live: the progress list keeps them as the
    // logbook gave them, while the marks and later ends set below go to the combined list only.
    combined.insert(combined.end(), dayItems.begin(), dayItems.end());
    sortLatestFirst(combined);
    sortLatestFirst(dayItems);

    std::vector<PerfSessionItem> shown;
    shown.reserve(combined.size() + 1);
    if (live) {
        const double liveEnd = live->end;
        for (PerfSessionItem &item : combined) {
            // A day is matched by its date, as its entry may stop before the newest reading; a
            // navigation must contain that reading. For a day from 09:00 to 12:00 and a newest
            // reading at 12:20, the end becomes 12:20 and the distance is dropped.
            if (item.kind == PerfSessionKind::day && sessionsSameDay(item.start, liveEnd)) {
                item.isLive = true;
                if (liveEnd > item.end) {
                    // the day runs on to the newest reading: its times say so, and the logbook's
                    // distance, which covers less, gives way to the one its readings give
                    item.end = liveEnd;
                    item.subtitle = sessionsTr("Sortie · ") + timeRange(item.start, item.end);
                    item.distanceNm.reset();
                }
            } else if (item.kind == PerfSessionKind::navigation && item.start <= liveEnd && liveEnd <= item.end) {
                item.isLive = true;
            }
        }
        // The live item leads both lists whatever its start, which is why it is added after the
        // sorting.
        shown.push_back(*live);
        dayItems.insert(dayItems.begin(), *live);
    }
    shown.insert(shown.end(), std::make_move_iterator(combined.begin()), std::make_move_iterator(combined.end()));
    setSessions(std::move(shown));
    setProgressSessions(std::move(dayItems));
}

// ---- Readings ----

void PerfSessionsStore::remember(const QString &key, std::shared_ptr<const std::vector<PerfPoint>> points)
{
    // Makes room before adding: all but the newest kTrackCacheSize - 1 entries go, so the cache
    // ends at its limit. Entries leave in the order they were added, since a hit in loadPoints()
    // does not move them.
    if (m_cache.size() >= kTrackCacheSize) {
        const auto end = m_cache.begin() + qsizetype(m_cache.size() - kTrackCacheSize + 1);
        // Tens of thousands of readings with their texts take a while to free: not on this thread.
        std::vector<std::shared_ptr<const std::vector<PerfPoint>>> forgotten;
        for (auto it = m_cache.begin(); it != end; ++it)
            forgotten.push_back(std::move(it->second));
        m_cache.erase(m_cache.begin(), end);
        (void)PoolWork::start([forgotten = std::move(forgotten)]() mutable { forgotten.clear(); });
    }
    m_cache.emplace_back(key, std::move(points));
}

QCoro::Task<std::vector<PerfPoint>> PerfSessionsStore::copied(std::shared_ptr<const std::vector<PerfPoint>> points)
{
    // The caller's own copy is made on the pool, copying a long session holds a thread for a
    // while; it comes back shared, as a result handed by value would be copied again here.
    QCoro::Task<std::shared_ptr<std::vector<PerfPoint>>> copying =
        PoolWork::run([points] { return std::make_shared<std::vector<PerfPoint>>(*points); });
    // The lambda's shared pointer keeps the source alive if remember() evicts it during the copy.
    const std::shared_ptr<std::vector<PerfPoint>> copy = co_await std::move(copying);
    co_return std::move(*copy);
}

// Live and demo readings are already in memory. Other items are looked for in the cache, then on
// the network, then in the file of an earlier load; while the store lives, a network failure
// reaches the caller only if that file gives nothing either.
QCoro::Task<std::vector<PerfPoint>> PerfSessionsStore::loadPoints(PerfSessionItem item)
{
    if (item.kind == PerfSessionKind::live) {
        // A copy: handing the member itself to co_return would move the readings out of the store.
        std::vector<PerfPoint> copy = m_livePoints;
        co_return copy;
    }
    if (item.kind == PerfSessionKind::demo) {
        const auto found = std::find_if(m_demoList.begin(), m_demoList.end(),
                                        [&item](const PerfDemoSession &session) { return session.id == item.id; });
        co_return found == m_demoList.end() ? std::vector<PerfPoint>{} : found->points;
    }
    if (!m_vesselId)
        co_return std::vector<PerfPoint>{};
    const QString vessel = *m_vesselId;
    const QString key = trackKey(vessel, item);
    for (const auto &[cachedKey, cached] : m_cache) {
        if (cachedKey == key) {
            // Holds the readings on its own account: the loop's reference points into m_cache,
            // which can change during the await.
            const std::shared_ptr<const std::vector<PerfPoint>> hit = cached;
            QCoro::Task<std::vector<PerfPoint>> copying = copied(hit);
            co_return co_await std::move(copying);
        }
    }
    const QPointer<PerfSessionsStore> self(this);
    const Generation::Ticket ticket = m_generation.ticket();
    // Key and path are fixed before the request, so the result is filed under the vessel and span
    // asked for even if another attach comes meanwhile.
    const QString path = trackPath(m_folder, key);
    std::vector<PerfPoint> points;
    std::exception_ptr failure;
    try {
        points = co_await fetchHistory(vessel, item.start, item.end, resolution(item.start, item.end), m_cancel);
    } catch (...) {
        // C++ allows no co_await inside a catch block, so the exception is kept and the file is
        // tried further down.
        failure = std::current_exception();
    }
    // The caller still gets its readings or its error; there is just no store left to keep them
    // in.
    if (!self) {
        if (failure)
            std::rethrow_exception(failure);
        co_return points;
    }
    const bool current = m_generation.isCurrent(ticket);
    if (!failure) {
        auto kept = std::make_shared<const std::vector<PerfPoint>>(std::move(points));
        // The key of a running session changes as its end moves, so saving it would leave a file
        // for each end.
        if (!item.isLive)
            writeTrack(path, kept);
        // A stale load may still save its file, whose name includes its own vessel, but it stays
        // out of the memory cache that the newer attach has cleared.
        if (current)
            remember(key, kept);
        QCoro::Task<std::vector<PerfPoint>> copying = copied(kept);
        co_return co_await std::move(copying);
    }
    // Offline, refused, cancelled by a newer attach or unreadable: the file opened last time stands in.
    std::optional<std::vector<PerfPoint>> saved = co_await readTrack(path);
    if (!saved)
        std::rethrow_exception(failure);
    auto kept = std::make_shared<const std::vector<PerfPoint>>(std::move(*saved));
    // The file read suspended again, so the store and the ticket are tested a second time.
    if (self && m_generation.isCurrent(ticket))
        remember(key, kept);
    QCoro::Task<std::vector<PerfPoint>> copying = copied(kept);
    co_return co_await std::move(copying);
}

QCoro::Task<std::vector<PerfPoint>> PerfSessionsStore::allRecorded()
{
    if (m_demo || !m_vesselId) {
        std::vector<PerfPoint> joined;
        for (const PerfDemoSession &session : m_demoList)
            joined.insert(joined.end(), session.points.begin(), session.points.end());
        co_return joined;
    }
    const QString path = sessionsVesselPath(*m_vesselId, u"/history"_s);
    const CancelToken cancel = m_cancel;
    // The end is fixed once, so all pages cover the same range while new readings keep arriving.
    const double end = std::round(double(m_clock.epochMs()));
    const APIClient::Query base{{u"start"_s, u"0"_s},
                                {u"end"_s, PerfMath::js(end)},
                                {u"resolution"_s, u"raw"_s},
                                {u"source"_s, u"auto"_s},
                                {u"pageSize"_s, QString::number(kPageSize)}};
    std::vector<PerfPoint> gathered;
    // The cursors already received. One that comes back would make the loop ask for the same pages
    // for ever, so it ends with an error and the readings gathered so far are dropped.
    QSet<QString> cursors;
    std::optional<QString> cursor;
    for (;;) {
        APIClient::Query query = base;
        if (cursor)
            query.append({u"after"_s, *cursor});
        const QByteArray body = co_await m_api.data(path, query, kPageTimeout, cancel, kHistoryReplyLimit);
        std::optional<QString> next = appendRecorded(body, gathered);
        if (!next)
            co_return gathered;
        if (cursors.contains(*next))
            throw PerfError(kPaginationText);
        cursors.insert(*next);
        cursor = std::move(next);
    }
}

std::optional<QString> PerfSessionsStore::appendRecorded(const QByteArray &body, std::vector<PerfPoint> &gathered)
{
    // The first page's storage is taken over whole, and later pages are moved in after it.
    const auto append = [&gathered](std::vector<PerfPoint> &&points) {
        if (gathered.empty())
            gathered = std::move(points);
        else
            gathered.insert(gathered.end(), std::make_move_iterator(points.begin()), std::make_move_iterator(points.end()));
    };
    // The first character that is not JSON white space tells the two forms of reply apart: "["
    // opens a plain list, which ends the paging, and anything else is decoded as a page.
    const auto first = std::find_if(body.begin(), body.end(), [](char c) { return c != ' ' && c != '\n' && c != '\r' && c != '\t'; });
    if (first != body.end() && *first == '[') {
        append(APIClient::decode<std::vector<PerfPoint>>(body)); // not paged: the whole history at once
        return std::nullopt;
    }
    PerfHistoryPage page = APIClient::decode<PerfHistoryPage>(body);
    append(std::move(page.points));
    // A page without a cursor is the last one; allRecorded() stops on it.
    return std::move(page.nextCursor);
}
